// Checks over the definition files and template catalogues the product ships.

#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "foundation/XML.h"
#include "schema/SchemaDefs.h"
#include "schema/SchemaVersion.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

const QString kDataDir = QStringLiteral(QV_SOURCE_DATA_DIR);

struct TTarget {
  const char* Short;
  const char* Name;
  const char* QuoteStart;
  const char* QuoteEnd;
  const char* Term;
  int MaxName;
  const char* DefaultType;
  bool LineComments = false; // "--" comments: the client knows no /* */
};

// The summary of every shipped target.
const TTarget kTargets[] = {
    {"DB2UD8", "IBM DB2 8", "\"", "\"", ";", 64, "VARCHAR", true},
    {"DB2UD9", "IBM DB2 9", "\"", "\"", ";", 64, "VARCHAR", true},
    {"DB2UD10", "IBM DB2 10", "\"", "\"", ";", 64, "VARCHAR"},
    {"FIREBIRD15", "Firebird 1.x", "", "", ";", 31, "VARCHAR"},
    {"FIREBIRD2", "Firebird 2", "", "", ";", 31, "VARCHAR"},
    {"INFORMIX10", "Informix 10", "", "", ";", 30, "VARCHAR"},
    {"INFORMIX11", "Informix 11", "", "", ";", 30, "VARCHAR"},
    {"INGRES10", "Ingres 10", "\"", "\"", "\r\n\\g", 32, "VARCHAR"},
    {"INTERBASE2007", "Interbase 2007", "\"", "\"", ";", 67, "VARCHAR"},
    {"INTERBASE2009", "Interbase 2009", "\"", "\"", ";", 67, "VARCHAR"},
    {"INTERBASEXE", "Interbase XE", "\"", "\"", ";", 67, "VARCHAR"},
    {"MAXDB7", "MaxDB 7", "\"", "\"", "\r\n//", 32, "VARCHAR"},
    {"MSACCESS2003", "Access 2003", "[", "]", ";", 64, "VARCHAR"},
    {"MSACCESS2007", "Access 2007", "[", "]", ";", 64, "VARCHAR"},
    {"MSACCESS2010", "Access 2010", "[", "]", ";", 64, "VARCHAR"},
    {"MSSQLSERVER2005", "SQL Server 2005", "[", "]", "\r\nGO", 128, "VARCHAR"},
    {"MSSQLSERVER2008", "SQL Server 2008", "[", "]", "\r\nGO", 128, "VARCHAR"},
    {"MSSQLSERVER2012", "SQL Server 2012", "[", "]", "\r\nGO", 128, "VARCHAR"},
    {"MYSQL3", "MySQL 3", "", "", ";", 64, "VARCHAR"},
    {"MYSQL4", "MySQL 4", "", "", ";", 64, "VARCHAR"},
    {"MYSQL5", "MySQL 5", "`", "`", ";", 64, "VARCHAR"},
    {"ORACLE9", "Oracle 9", "\"", "\"", "\r\n/", 30, "VARCHAR2", true},
    {"ORACLE10G", "Oracle 10g", "\"", "\"", "\r\n/", 30, "VARCHAR2", true},
    {"ORACLE11G", "Oracle 11g", "\"", "\"", "\r\n/", 30, "VARCHAR2", true},
    {"POSTGRESQL7", "PostgreSQL 7", "\"", "\"", ";", 31, "VARCHAR"},
    {"POSTGRESQL8", "PostgreSQL 8", "\"", "\"", ";", 63, "VARCHAR"},
    {"POSTGRESQL9", "PostgreSQL 9", "\"", "\"", ";", 63, "VARCHAR"},
    {"SQLITE3", "SQLite 3", "\"", "\"", ";", 120, "TEXT"},
};

const char* const kScriptTags[] = {
    "CREATE_DOMAIN",
    "DROP_DOMAIN",
    "COMMENT_DOMAIN",
    "CREATE_SEQUENCE",
    "DROP_SEQUENCE",
    "COMMENT_SEQUENCE",
    "CREATE_GENERATOR",
    "DROP_GENERATOR",
    "COMMENT_GENERATOR",
    "CREATE_TABLE",
    "DROP_TABLE",
    "COMMENT_TABLE",
    "TABLE_COLUMN",
    "TABLE_PRIMARYKEY",
    "TABLE_UNIQUECONSTRAINT",
    "TABLE_CHECKCONSTRAINT",
    "TABLE_FOREIGNKEYCONSTRAINT",
    "CREATE_TABLECOLUMN",
    "DROP_TABLECOLUMN",
    "CREATE_PRIMARYKEY",
    "DROP_PRIMARYKEY",
    "CREATE_UNIQUECONSTRAINT",
    "DROP_UNIQUECONSTRAINT",
    "CREATE_CHECKCONSTRAINT",
    "DROP_CHECKCONSTRAINT",
    "CREATE_INDEX",
    "DROP_INDEX",
    "COMMENT_INDEX",
    "CREATE_FOREIGNKEY",
    "DROP_FOREIGNKEY",
    "COMMENT_FOREIGNKEY",
    "CREATE_TRIGGER",
    "DROP_TRIGGER",
    "COMMENT_TRIGGER",
    "CREATE_VIEW",
    "DROP_VIEW",
    "COMMENT_VIEW",
    "CREATE_ROUTINE",
    "DROP_ROUTINE",
    "COMMENT_ROUTINE",
    "COMMENT_COLUMN",
};

const char* const kAdoNames[] = {
    "adBigInt",          "adBinary",         "adBoolean",     "adBSTR",
    "adChapter",         "adChar",           "adCurrency",    "adDate",
    "adDBDate",          "adDBFileTime",     "adDBTime",      "adDBTimeStamp",
    "adDecimal",         "adDouble",         "adEmpty",       "adError",
    "adFileTime",        "adGUID",           "adIDispatch",   "adInteger",
    "adIUnknown",        "adLongVarBinary",  "adLongVarChar", "adLongVarWChar",
    "adNumeric",         "adPropVariant",    "adSingle",      "adSmallInt",
    "adTinyInt",         "adUnsignedBigInt", "adUnsignedInt", "adUnsignedSmallInt",
    "adUnsignedTinyInt", "adVarBinary",      "adVarChar",     "adVariant",
    "adWChar",
};

const char* const kCatalogues[] = {"MODEL_SCRIPT", "TABLE_SCRIPT", "TABLE_STORAGE", "INDEX_STORAGE",
                                   "TRIGGERS",     "ROUTINES",     "VIEWS"};

QStringList GlobalNames() {
  QFile f(kDataDir + QStringLiteral("/schemasmith.dtm"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList names;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QString name = QString::fromUtf8(line).trimmed();
    if (!name.isEmpty()) names.append(name);
  }
  return names;
}

QString SchemaFile(const char* shortName) {
  return kDataDir + QStringLiteral("/schema/") + QString::fromLatin1(shortName) +
         QStringLiteral(".ini");
}

std::unique_ptr<TSchema> Load(const char* shortName) {
  auto schema = std::make_unique<TSchema>();
  schema->LoadFromFile(SchemaFile(shortName));
  return schema;
}

QSet<QString> OwnTypes(const TSchema& schema) {
  QSet<QString> names;
  for (int i = 0; i < schema.DataTypeDefs().Count(); ++i)
    names.insert(UpperCase(schema.DataTypeDefs().Items(i)->Name()));
  return names;
}

} // namespace

TEST(ShippedDefinitions, ExactlyTheShippedTargets) {
  QStringList files = QDir(kDataDir + QStringLiteral("/schema"))
                          .entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
  QStringList expected;
  for (const TTarget& t : kTargets)
    expected << QString::fromLatin1(t.Short) + ".ini";
  SortNames(files);
  SortNames(expected);
  EXPECT_EQ(files, expected);
}

TEST(ShippedDefinitions, HeaderAndSharedSettings) {
  for (const TTarget& t : kTargets) {
    SCOPED_TRACE(t.Short);
    std::unique_ptr<TSchema> s;
    ASSERT_NO_THROW(s = Load(t.Short));
    EXPECT_EQ(s->Name(), QString::fromLatin1(t.Name));
    EXPECT_EQ(s->TemplateFile(), QString::fromLatin1(t.Short) + ".tpl");
    EXPECT_EQ(s->IdentQuoteStart(), QString::fromLatin1(t.QuoteStart));
    EXPECT_EQ(s->IdentQuoteEnd(), QString::fromLatin1(t.QuoteEnd));
    EXPECT_EQ(SchemaText::DecodeLineBreaks(s->ScriptTerm()), QString::fromLatin1(t.Term));
    EXPECT_EQ(s->MaxNameLength(), t.MaxName);
    EXPECT_EQ(s->DefaultDataType(), QString::fromLatin1(t.DefaultType));
    EXPECT_EQ(s->ScriptCommentBegin(), t.LineComments ? "--" : "/*");
    EXPECT_EQ(s->ScriptCommentEnd(), t.LineComments ? "" : "*/");
    EXPECT_EQ(s->AutoIncrementCount(), 1);
    EXPECT_TRUE(s->UseForeignKeys());
    EXPECT_TRUE(s->UseCheckConstraints());
    EXPECT_NE(s->DataTypeDefs().LocateDef(s->DefaultDataType()), nullptr);
    EXPECT_EQ(s->IniFile().ReadString(u"HEADER", u"schema_id", {}), QString::fromLatin1(t.Short));
  }
}

TEST(ShippedDefinitions, RoundTripThroughTextAndModelForm) {
  for (const TTarget& t : kTargets) {
    SCOPED_TRACE(t.Short);
    std::unique_ptr<TSchema> s = Load(t.Short);
    TSchema viaText;
    viaText.LoadFromText(s->SaveToText());
    EXPECT_TRUE(viaText.SameContent(*s));
    EXPECT_EQ(viaText.SaveToText(), s->SaveToText());

    TXMLDocument doc(QStringLiteral("QUORVANE"));
    s->WriteXML(doc.Root());
    TXMLDocument back;
    back.SetXML(doc.GetXML());
    TSchema viaXml;
    viaXml.ReadXML(back.Root());
    EXPECT_TRUE(viaXml.SameContent(*s));
  }
}

TEST(ShippedDefinitions, TypeVocabularyIsTheGlobalList) {
  const QStringList global = GlobalNames();
  ASSERT_EQ(global.size(), 132);
  const QSet<QString> globalSet(global.begin(), global.end());
  QStringList sorted = global;
  SortNames(sorted);
  EXPECT_EQ(sorted, global) << "the global list is kept sorted";

  QSet<QString> all;
  for (const TTarget& t : kTargets) {
    SCOPED_TRACE(t.Short);
    std::unique_ptr<TSchema> s = Load(t.Short);
    const QSet<QString> own = OwnTypes(*s);
    for (const QString& name : own)
      EXPECT_TRUE(globalSet.contains(name)) << name.toStdString();
    all += own;

    // [DTM]: exactly the global names, each mapped to nothing or to an own type,
    // and every own type to itself.
    const TNameValueList& dtm = s->DataTypeMapping();
    EXPECT_EQ(dtm.Count(), 132);
    QSet<QString> keys;
    for (const TNameValue& nv : dtm.Items()) {
      keys.insert(nv.Name);
      EXPECT_TRUE(nv.Value.isEmpty() || own.contains(UpperCase(nv.Value)))
          << nv.Name.toStdString() << "=" << nv.Value.toStdString();
    }
    EXPECT_EQ(keys, globalSet);
    for (const QString& name : own)
      EXPECT_EQ(UpperCase(dtm.Values(name)), name);

    // [ADOTYPES]: exactly the ADO names, each mapped to nothing or an own type.
    const TNameValueList& ado = s->AdoTypes();
    EXPECT_EQ(ado.Count(), 37);
    for (const char* adoName : kAdoNames) {
      const QString name = QString::fromLatin1(adoName);
      EXPECT_TRUE(ado.Contains(name)) << adoName;
      const QString value = ado.Values(name);
      EXPECT_TRUE(value.isEmpty() || own.contains(UpperCase(value))) << adoName;
    }
  }
  EXPECT_EQ(all, globalSet);
}

TEST(ShippedDefinitions, TemplatesAndDescriptorsWork) {
  for (const TTarget& t : kTargets) {
    SCOPED_TRACE(t.Short);
    std::unique_ptr<TSchema> s = Load(t.Short);
    for (const char* tag : kScriptTags)
      EXPECT_TRUE(s->Scripts().Contains(QString::fromLatin1(tag))) << tag;
    for (int i = 0; i < s->DataTypeDefs().Count(); ++i) {
      const TDataTypeDef* def = s->DataTypeDefs().Items(i);
      TInputFieldValues values;
      def->InputFields().GetDefaultValues(values);
      EXPECT_NO_THROW(def->Format(values, ftTemplate)) << def->Name().toStdString();
      EXPECT_NO_THROW(def->Format(values, ftScript)) << def->Name().toStdString();
      EXPECT_FALSE(def->Format(values, ftScript).contains(u'%')) << def->Name().toStdString();
    }
    TInputFields fields;
    EXPECT_NO_THROW(fields.Decode(s->SequenceProperties().Encode()));
  }
}

TEST(ShippedDefinitions, TemplateCataloguesReadBack) {
  for (const TTarget& t : kTargets) {
    SCOPED_TRACE(t.Short);
    const QString file = kDataDir + QStringLiteral("/template/") + QString::fromLatin1(t.Short) +
                         QStringLiteral(".tpl");
    TXMLDocument doc;
    ASSERT_NO_THROW(doc.LoadFromFile(file));
    EXPECT_EQ(doc.Root()->Name(), "SCRIPT");
    for (const char* catalogue : kCatalogues) {
      const TXMLNode* node = doc.Root()->Find(QString::fromLatin1(catalogue));
      ASSERT_NE(node, nullptr) << catalogue;
      for (int i = 0; i < node->Count(); ++i) {
        EXPECT_EQ(node->Items(i)->Name(), "TEMPLATE");
        EXPECT_FALSE(node->Items(i)->ReadString(u"DESCRIPTION", {}).trimmed().isEmpty());
      }
    }
  }
}

TEST(ShippedDefinitions, CatalogueListsEveryTarget) {
  TSchemaList list;
  list.ScanFolder(kDataDir + QStringLiteral("/schema"));
  QStringList shortNames;
  list.GetShortFileNames(shortNames);
  EXPECT_EQ(shortNames.size(), static_cast<qsizetype>(std::size(kTargets)));
  QStringList unique;
  list.GetUniqueDataTypes(unique);
  EXPECT_EQ(unique.size(), 132);
}
