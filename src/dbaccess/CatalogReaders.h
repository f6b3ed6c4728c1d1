#pragma once
// Product readers on the information schema: PostgreSQL, MySQL and the SQL
// Server chain. Each replaces the general operations with queries on the
// product's own catalogue, read in bulk and joined in memory.

#include "dbaccess/Catalog.h"

class TCatalogPostgreSQL8 : public TCatalogInformationSchema {
public:
  TCatalogPostgreSQL8();
  // A column default that is the next value of the column's own (owned)
  // sequence, Sequence as pg_get_serial_sequence names it.
  static bool IsSerialDefault(const QString& Default, const QString& Sequence);
  // The highest value of a sequence of the data type (smallint, integer or
  // bigint): the bound PostgreSQL gives one that names none.
  static QString SequenceTypeMaximum(const QString& DataType);
  QString TranslateDataType(const QString& AType) override;
  void ResolveParentKeys() override {}
  void GetTableNames(QStringList& Names) override;
  void GetSequenceNames(QStringList& Names) override;
  void ReverseTableColumns() override;
  void ReversePrimaryKeys() override;
  void ReverseIndexes() override;
  void ReverseCheckConstraints() override;
  void ReverseUniqueConstraints() override;
  void ReverseTableComments() override;
  void ReverseForeignKeys() override;
  void ReverseViews() override;
  void ReverseRoutines() override;
  void ReverseSequences() override;

protected:
  // The routine scripts from the function definitions; names not found keep
  // their template.
  void ReadFunctionDefinitions();
};

class TCatalogPostgreSQL9 : public TCatalogPostgreSQL8 {
public:
  void ReverseRoutines() override;
};
class TCatalogPostgreSQL93 : public TCatalogPostgreSQL9 {};
class TCatalogPostgreSQL94 : public TCatalogPostgreSQL93 {};

class TCatalogMySQL5 : public TCatalogInformationSchema {
public:
  TCatalogMySQL5();
  QString TranslateDataType(const QString& AType) override;
  void ResolveParentKeys() override;
  void ReverseTableColumns() override;
  void ReversePrimaryKeys() override;
  void ReverseIndexes() override;
  void ReverseUniqueConstraints() override;
  void ReverseTableTriggers() override;
  void ReverseTableComments() override;
  void ReverseForeignKeys() override;
  void ReverseViews() override;
  void ReverseRoutines() override;
  // Backslashes in literals are escapes on this product.
  QString Quote(const QString& Value) const override { return SqlQuote(Value, true); }

  QString ShowCreate(const QString& Kind, const QString& Name);

protected:
  // Reads the common column fields; the variants differ in how lengths come.
  void ReadColumns(bool Version56);
};

class TCatalogMySQL56 : public TCatalogMySQL5 {
public:
  void ReverseTableColumns() override { ReadColumns(true); }
};

class TCatalogSQLServer2000 : public TCatalogInformationSchema {
public:
  TCatalogSQLServer2000();
  void ReverseTableColumns() override;
  void ReverseIndexes() override;
  void ReverseCheckConstraints() override;
  void ReverseTableTriggers() override;
  void ReverseForeignKeys() override;
  void ReverseViews() override;
  void ReverseRoutines() override;
  virtual QString GetColumnFormula(const QString& Schema, const QString& Table,
                                   const QString& Column);

protected:
  virtual int Version() const { return 2000; }
  QString ExtendedProperty(const QString& Schema, const QString& Table, const QString& Column);
  void ReadColumns(bool SchemaCondition);
  void ReadIndexes(bool Filter);
  void ReadTriggers(const QString& SchemaExpression);
  QString ModuleDefinition(const QString& QualifiedName);
};

class TCatalogSQLServer2005 : public TCatalogSQLServer2000 {
public:
  void ReverseTableColumns() override { ReadColumns(false); }
  void ReverseIndexes() override { ReadIndexes(false); }
  void ReverseTableTriggers() override;
  void ReverseViews() override;
  void ReverseRoutines() override;
  QString GetColumnFormula(const QString& Schema, const QString& Table,
                           const QString& Column) override;

protected:
  int Version() const override { return 2005; }
};

class TCatalogSQLServer2008 : public TCatalogSQLServer2005 {
protected:
  int Version() const override { return 2008; }
};

class TCatalogSQLServer2012 : public TCatalogSQLServer2008 {
public:
  TCatalogSQLServer2012();
  void GetSequenceNames(QStringList& Names) override;
  void ReverseIndexes() override { ReadIndexes(true); }
  void ReverseSequences() override;

protected:
  int Version() const override { return 2012; }
};

class TCatalogSQLServer2014 : public TCatalogSQLServer2012 {
protected:
  int Version() const override { return 2014; }
};

class TCatalogSQLServer2016 : public TCatalogSQLServer2014 {};
