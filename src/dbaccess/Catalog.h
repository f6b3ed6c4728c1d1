#pragma once
// Catalogue readers: plain records of what a live database holds (tables with
// their parts, foreign keys, views, routines, sequences, generators), the base
// reader over the provider's catalogue rowsets, the reader over the standard
// information schema, and the reader ids that connections store.

#include "dbaccess/DbAccess.h"
#include "foundation/Strings.h"
#include "schema/DataTypeDefs.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TSchema2;

enum TCatalogObjectType {
  cotDomain,
  cotTable,
  cotForeignKey,
  cotView,
  cotRoutine,
  cotTrigger,
  cotSequence,
  cotGenerator,
  cotCheckConstraint,
  cotTableComment
};

class TCatalogObjectTypes {
public:
  TCatalogObjectTypes() = default;
  TCatalogObjectTypes(std::initializer_list<TCatalogObjectType> Items) {
    for (auto t : Items)
      Include(t);
  }
  bool Contains(TCatalogObjectType t) const { return (FBits >> t) & 1u; }
  void Include(TCatalogObjectType t) { FBits |= 1u << t; }
  void Exclude(TCatalogObjectType t) { FBits &= ~(1u << t); }

private:
  unsigned FBits = 0;
};

// The one rule for catalogue text that stands for a truth value: YES, Y, T,
// TRUE (any case) or a non-zero number.
bool CatalogBoolean(const QVariant& Value);

// --- records ----------------------------------------------------------------

class TCatalogObject {
public:
  virtual ~TCatalogObject() = default;
  const QString& Name() const { return FName; }
  void SetName(const QString& Value) { FName = Value; }
  const QString& Script() const { return FScript; }
  virtual void SetScript(const QString& Value) { FScript = Value; }
  QString ObjectName() const;
  QString ObjectSchema() const;
  virtual void Assign(const TCatalogObject& Source);
  virtual std::unique_ptr<TCatalogObject> CopyInstance() const;

  QString FName;
  QString FScript;
};

class TCatalogColumn : public TCatalogObject {
public:
  void Assign(const TCatalogObject& Source) override;
  std::unique_ptr<TCatalogObject> CopyInstance() const override;
  void WriteStringProperty(const QString& Tag, const QString& Value) {
    FDataTypeProperties.Write(Tag, Value);
  }
  void WriteIntegerProperty(const QString& Tag, int Value) {
    if (Value != 0) FDataTypeProperties.Write(Tag, QString::number(Value));
  }
  QString GetDefaultValue() const { return FDataTypeProperties.GetValue(u"DEFAULT"); }

  QString FDataType;
  bool FNullable = false;
  QString FDescription;
  bool FPrimaryKey = false;
  int FOrdinalPosition = 0;
  bool FAutoIncrement = false;
  TInputFieldValues FDataTypeProperties;
  int ProviderType = 0;
};

class TCatalogIndex : public TCatalogObject {
public:
  void Assign(const TCatalogObject& Source) override;
  std::unique_ptr<TCatalogObject> CopyInstance() const override;
  bool Primary() const { return FPrimary; }
  void SetPrimary(bool Value) {
    FPrimary = Value;
    if (Value) FUnique = FConstraint = true;
  }
  void AppendColumn(const QString& Column) {
    if (!FColumns.contains(Column)) FColumns.append(Column);
  }

  QStringList FColumns;
  QStringList FKeyOrder;
  // Per column: how many leading characters are indexed, empty for all.
  QStringList FKeyLength;
  bool FPrimary = false;
  bool FUnique = false;
  bool FConstraint = false;
  QString FComment;
  QString FIndexType;
  TInputFieldValues FProperties;
};

class TCatalogCheckConstraint : public TCatalogObject {
public:
  void Assign(const TCatalogObject& Source) override;
  std::unique_ptr<TCatalogObject> CopyInstance() const override;
  QString FDefinition;
};

class TCatalogForeignKey : public TCatalogObject {
public:
  void Assign(const TCatalogObject& Source) override;
  std::unique_ptr<TCatalogObject> CopyInstance() const override;
  void RegisterColumns(const QString& SourceColumn, const QString& TargetColumn);
  int KeyCount() const { return static_cast<int>(FSourceCols.size()); }
  QString GetKey(int Index) const;
  bool KeyExists(const QString& Key) const;

  QString FSourceTable; // the parent (referenced) table
  QString FTargetTable; // the child (referencing) table
  QString FParentKey;
  QStringList FSourceCols;
  QStringList FTargetCols;
  QString FUpdateRule;
  QString FDeleteRule;
};

class TCatalogView : public TCatalogObject {
public:
  void SetScript(const QString& Value) override;
  void Assign(const TCatalogObject& Source) override;
  std::unique_ptr<TCatalogObject> CopyInstance() const override;
  QString FDescription;
};

class TCatalogRoutine : public TCatalogObject {
public:
  void SetScript(const QString& Value) override;
  void Assign(const TCatalogObject& Source) override;
  std::unique_ptr<TCatalogObject> CopyInstance() const override;
  QString FDescription;
  QString FRoutineType = QStringLiteral("PROCEDURE");
  QString ImportScript;
};

class TCatalogTrigger : public TCatalogObject {
public:
  void SetScript(const QString& Value) override;
  void Assign(const TCatalogObject& Source) override;
  std::unique_ptr<TCatalogObject> CopyInstance() const override;
  QString FDescription;
  QString FEvents;
  QString FCondition;
  QString FComment;
};

class TCatalogSequence : public TCatalogObject {
public:
  void Assign(const TCatalogObject& Source) override;
  std::unique_ptr<TCatalogObject> CopyInstance() const override;
  void Clear() {
    FName.clear();
    FProperties.Clear();
  }
  TInputFieldValues FProperties;
};

class TCatalogGenerator : public TCatalogSequence {
public:
  std::unique_ptr<TCatalogObject> CopyInstance() const override;
};

// Ordered, owning list of records.
template <typename T> class TCatalogCollection {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  T* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  T* Add(const QString& Name) {
    FItems.push_back(std::make_unique<T>());
    FItems.back()->SetName(Name);
    return FItems.back().get();
  }
  void Clear() { FItems.clear(); }
  void Reserve(int Count) { FItems.reserve(static_cast<size_t>(Count)); }
  void Remove(const T* Item) {
    std::erase_if(FItems, [Item](const std::unique_ptr<T>& p) { return p.get() == Item; });
  }
  T* LocateObject(QStringView Name) const {
    for (const auto& p : FItems)
      if (p->Name().compare(Name, Qt::CaseInsensitive) == 0) return p.get();
    return nullptr;
  }
  template <typename Less> void Sort(Less L) {
    std::stable_sort(
        FItems.begin(), FItems.end(),
        [&](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) { return L(*a, *b); });
  }

protected:
  std::vector<std::unique_ptr<T>> FItems;
};

class TCatalogColumns : public TCatalogCollection<TCatalogColumn> {
public:
  TCatalogColumn* ColumnByName(QStringView Name) const { return LocateObject(Name); }
  void AssignPrimaryKey(const QStringList& Columns);
  bool IsPrimaryKey(QStringView Name) const {
    const TCatalogColumn* c = ColumnByName(Name);
    return c && c->FPrimaryKey;
  }
};

class TCatalogIndexes : public TCatalogCollection<TCatalogIndex> {
public:
  TCatalogIndex* GetPrimaryKey() const;
  TCatalogIndex* GetIndexKey(const QString& Name);
};

using TCatalogCheckConstraints = TCatalogCollection<TCatalogCheckConstraint>;

class TCatalogTriggers : public TCatalogCollection<TCatalogTrigger> {
public:
  TCatalogTrigger* LocateByCondition(QStringView Name, QStringView Condition) const;
};

class TCatalogForeignKeys : public TCatalogCollection<TCatalogForeignKey> {
public:
  TCatalogForeignKey* GetConstraint(QStringView Name, QStringView ChildTable) const;
};

class TCatalogTable : public TCatalogObject {
public:
  void Assign(const TCatalogObject& Source) override;
  std::unique_ptr<TCatalogObject> CopyInstance() const override;
  // The primary key's columns become key columns and not nullable.
  void Validate();

  TCatalogColumns FColumns;
  TCatalogIndexes FIndexes;
  TCatalogTriggers FTriggers;
  TCatalogCheckConstraints FCheckConstraints;
  TCatalogForeignKeys FForeignKeys;
  QString FComments;
};

// Selected objects by qualified name, sorted ignoring case; each entry owns
// its record. Look-ups are logarithmic, as a catalogue may hold many thousand.
template <typename T> class TCatalogStringObjects {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  void Clear() { FItems.clear(); }
  T* Add(const QString& Name) {
    auto& slot = FItems[::UpperCase(Name)];
    slot = std::make_unique<T>();
    slot->SetName(Name);
    return slot.get();
  }
  T* Find(const QString& Name) const {
    const auto it = FItems.find(::UpperCase(Name));
    return it == FItems.end() ? nullptr : it->second.get();
  }
  template <typename F> void ForEach(F Fn) const {
    for (const auto& [key, value] : FItems)
      Fn(value.get());
  }
  QStringList Names() const {
    QStringList l;
    for (const auto& [key, value] : FItems)
      l.append(value->Name());
    return l;
  }

private:
  std::map<QString, std::unique_ptr<T>> FItems;
};

// Keys of parent tables that foreign keys may match, for ResolveParentKeys.
struct TKeyType {
  QString TableName;
  QString IndexName;
  QStringList Columns;
  bool Primary = false;
};

class TKeyTypes {
public:
  TKeyType* GetKey(QStringView Table, QStringView Index) const;
  void AddColumn(const QString& Table, const QString& Index, const QString& Column);
  // The first key of Table (exact) whose sorted columns equal the sorted
  // Columns, compared ignoring case.
  const TKeyType* GetKeyType(const QString& Table, const QStringList& Columns) const;
  int Count() const { return static_cast<int>(FItems.size()); }

private:
  std::vector<std::unique_ptr<TKeyType>> FItems;
  // Thousands of tables make a scan per column quadratic.
  QHash<QString, TKeyType*> FByName;               // folded "table\nindex"
  QHash<QString, std::vector<TKeyType*>> FByTable; // exact table name, in order
};

// A read query whose readers never raise: "*ERROR", empty text, 0 or false
// stand for a missing or unreadable field.
class TCatalogQuery {
public:
  explicit TCatalogQuery(std::unique_ptr<TDbRowset> Rows) : FRows(std::move(Rows)) {}
  bool Eof() const { return FRows->Eof(); }
  void Next() { FRows->Next(); }
  int RecordCount() const { return FRows->RecordCount(); }
  bool HasField(QStringView Field) const { return FRows->FindField(Field) >= 0; }
  bool IsNull(QStringView Field) const;
  QString StringValue(QStringView Field) const;
  QString NameValue(QStringView Field) const;
  int IntegerValue(QStringView Field) const;
  bool BooleanValue(QStringView Field) const;
  TDbRowset& Rowset() { return *FRows; }

private:
  std::unique_ptr<TDbRowset> FRows;
};

// --- the base reader ----------------------------------------------------------

using TCatalogProgressEvent = std::function<void(const QString& Text)>;

class TCatalogAdo {
public:
  TCatalogAdo();
  virtual ~TCatalogAdo();
  TCatalogAdo(const TCatalogAdo&) = delete;
  TCatalogAdo& operator=(const TCatalogAdo&) = delete;

  // Slots in the order of the reader family.
  virtual QString TranslateDataType(const QString& AType);
  virtual void ResolveParentKeys();
  virtual bool AcceptIndex(const QString& Name);
  virtual void GetSchemata(QStringList& Names);
  virtual void GetTableNames(QStringList& Names);
  virtual void GetViewNames(QStringList& Names);
  virtual void GetRoutineNames(QStringList& Names);
  virtual void GetSequenceNames(QStringList& Names);
  virtual void GetGeneratorNames(QStringList& Names);
  virtual void ReverseTableColumns();
  virtual void ReversePrimaryKeys();
  virtual void ReverseIndexes();
  virtual void ReverseCheckConstraints() {}
  virtual void ReverseUniqueConstraints();
  virtual void ReverseTableTriggers() {}
  virtual void ReverseTableComments() {}
  virtual void ReverseForeignKeys();
  virtual void ReverseViews();
  virtual void ReverseRoutines();
  virtual void ReverseSequences() {}
  virtual void ReverseGenerators() {}
  // After every table phase, before the tables are validated.
  virtual void FinishTables() {}

  void Open(TSchema2* DestSchema, TDbProvider* Connection);
  void PrepareCatalogTables(const QStringList& Names);
  void PrepareCatalogViews(const QStringList& Names);
  void PrepareCatalogRoutines(const QStringList& Names);
  void PrepareCatalogSequences(const QStringList& Names);
  void PrepareCatalogGenerators(const QStringList& Names);
  void PrepareReverseSchemata();
  void Execute();
  // The number of progress steps Execute reports with what is prepared.
  int PhaseCount() const;

  TCatalogTable* GetCatalogTable(const QString& Name) const { return FCatalogTables.Find(Name); }
  TCatalogView* GetCatalogView(const QString& Name) const { return FCatalogViews.Find(Name); }
  TCatalogRoutine* GetCatalogRoutine(const QString& Name) const {
    return FCatalogRoutines.Find(Name);
  }
  TCatalogSequence* GetCatalogSequence(const QString& Name) const {
    return FCatalogSequences.Find(Name);
  }
  TCatalogGenerator* GetCatalogGenerator(const QString& Name) const {
    return FCatalogGenerators.Find(Name);
  }

  // Helpers shared with the product readers.
  QString SchemaFilterClause(const QString& Prefix, const QString& Column) const;
  bool AcceptSchema(const QString& Schema) const;
  std::unique_ptr<TCatalogQuery> NewQuery(const QString& SqlText);
  std::unique_ptr<TCatalogQuery> NewDataSet(TSchemaInfo Kind, const QStringList& Restrictions);
  void DoProgress(const QString& Text);
  static QString QualifyName(const QString& Schema, const QString& Name);
  static QString NormalizeScript(const QString& Text);
  static QString StripQuotes(const QString& Text);
  static QString StripParentheses(const QString& Text);
  static QString AdoTypeName(int Code);
  // A value spliced into catalogue SQL, quotes doubled.
  virtual QString Quote(const QString& Value) const { return SqlQuote(Value); }

  TSchema2* FDestSchema = nullptr;
  TDbProvider* FConnection = nullptr;
  QStringList FSchemaFilter;
  bool FSaveAdoType = false;
  TCatalogStringObjects<TCatalogTable> FCatalogTables;
  TCatalogStringObjects<TCatalogView> FCatalogViews;
  TCatalogStringObjects<TCatalogRoutine> FCatalogRoutines;
  TCatalogStringObjects<TCatalogSequence> FCatalogSequences;
  TCatalogStringObjects<TCatalogGenerator> FCatalogGenerators;
  bool FExtractTableIndexes = true;
  bool FExtractTableCheckConstraints = true;
  bool FExtractTableTriggers = true;
  bool FExtractForeignKeys = true;
  bool FIgnoreForeignKeyNoAction = false;
  bool FIgnoreCollationFlag = false;
  // The product keeps a column's domain as its field source and the reader
  // gives the column the domain's default and check as its own.
  bool FColumnsTakeDomainParts = false;
  QString FScriptTerm;
  TCatalogProgressEvent FOnCatalogProgress;
  TCatalogObjectTypes FObjectTypes;

  // Phases that failed, with their messages, in order.
  QStringList FErrors;
  // Routines callees first, where the reader knows it; the rest follow by name.
  QStringList FRoutineOrder;
  // Objects of the catalogue that no model object can hold, each named with
  // the reason ("[kind] name: reason").
  QStringList FSkipped;

protected:
  void ReadForeignKeyRows(TCatalogQuery& Q);
  void ClearNoActionRules();
  void AppendScriptTerminators();
  // Reads the column properties every reader writes from the usual fields.
  void ReadLengths(TCatalogQuery& Q, TCatalogColumn* Column, bool DateTimePrecision = true);
  // One row of the column rowset into Table; Counter numbers rows without a
  // position.
  void ReadColumnRow(TCatalogQuery& Q, TCatalogTable* Table, int& Counter);
  void RunPhase(const QString& Caption, const std::function<void()>& Fn);
};

class TCatalogInformationSchema : public TCatalogAdo {
public:
  QString TranslateDataType(const QString& AType) override;
  void ResolveParentKeys() override {}
  void ReverseUniqueConstraints() override {}
  void GetSchemata(QStringList& Names) override;
  void GetTableNames(QStringList& Names) override;
  void GetViewNames(QStringList& Names) override;
  void GetRoutineNames(QStringList& Names) override;

protected:
  void ListNames(const QString& Sql, const QString& SchemaField, const QString& NameField,
                 QStringList& Names);
};

// A product's own catalogue schema (information_schema, pg_catalog, mysql...),
// left out of a read unless asked for.
bool IsSystemSchema(const QString& Name);

// The reader that suits a provider name of a connection string; 1 (the
// general-purpose reader) when none does.
int ReaderForProvider(const QString& Provider);

// Reader ids as connections store them.
QString CatalogName(int Id);
std::unique_ptr<TCatalogAdo> CreateCatalog(int Id);
// Every assigned id, ascending.
QList<int> CatalogIds();
