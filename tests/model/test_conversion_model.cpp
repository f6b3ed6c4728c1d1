/*
 * Tests TranslateModel, which converts a model in place to another database definition and writes
 * its findings to a TConversionReport. The helpers load definition files from the data folder,
 * build tables, columns and triggers, and BuildRichModel fills a model with one object of most
 * kinds for a given source; TFailingWriter throws from inside the report to stop a conversion part
 * way. The tests cover type mapping, carried-over type properties, money scale, auto-increment
 * sequences and triggers, domains, sequences versus generators, report lines and counts, rollback
 * after failure, and converted models reading back unchanged. Report lines are tab-separated:
 * severity, message number, object name, text.
 */
#include "ModelFixture.h"
#include "foundation/Errors.h"
#include "model/Annotations.h"
#include "model/Conversion.h"
#include "model/ConversionReport.h"
#include "model/DbRoutine.h"
#include "model/DbView.h"
#include "model/Domains.h"

#include <QDate>
#include <QDir>

#include <memory>

namespace {
QString SchemaFile(const QString& ShortName) {
  // Builds the data folder's schema path plus ShortName plus ".ini"; ShortName is the file's base
  // name, such as the ones the tests pass.
  return QStringLiteral(QV_SOURCE_DATA_DIR "/schema/") + ShortName + QStringLiteral(".ini");
}

// Returns a freshly loaded definition owned by the caller, separate from any model's own
// definition.
std::unique_ptr<TSchema2> LoadTarget(const QString& ShortName) {
  auto s = std::make_unique<TSchema2>();
  s->LoadFromFile(SchemaFile(ShortName));
  return s;
}

// Converts the model in place with a fresh report and returns only the report's text lines.
QStringList Convert(TModelHolder& M, TSchema2& Dest) {
  TConversionReport report;
  TranslateModel(M, Dest, &report);
  return report.Lines();
}

QStringList Convert(TModelHolder& M, const QString& ShortName) {
  // The temporary definition lives until the end of the full expression, so it outlasts the
  // TranslateModel call inside.
  return Convert(M, *LoadTarget(ShortName));
}

// Looks on the main page only.
TDbTable* Table(TModelHolder& M, const QString& Name) {
  return M.Pages()->MainPage()->GetTableByName(Name);
}

TColumn* Column(TModelHolder& M, const QString& TableName, const QString& ColumnName) {
  TDbTable* t = Table(M, TableName);
  // A missing table gives nullptr instead of a column lookup on it.
  return t ? t->Columns()->ColumnByName(ColumnName) : nullptr;
}

TDbTable* NewTable(TModelHolder& M, const QString& Name) {
  // Constructing the table with the main page's object list puts it on that page; only the name is
  // set afterwards.
  auto* t = new TDbTable(M.Pages()->MainPage()->ObjectList());
  t->SetName(Name);
  return t;
}

TColumn* AddColumn(TDbTable* T, const QString& Name, const QString& Type, bool PrimaryKey = false) {
  TColumn* c = T->Columns()->Add(Name, Type);
  c->SetPrimaryKey(PrimaryKey);
  // UpdatePrimaryKeyConstraint runs only for key columns, after the flag is set, so the table's
  // key constraint includes the new column.
  if (PrimaryKey) T->UpdatePrimaryKeyConstraint();
  return c;
}

// A text as a model file keeps it: line breaks read back as CR alone.
QString StoredText(QString Text) {
  // Only CR LF pairs are replaced: "a\r\nb" becomes "a\rb", while a lone LF is left as it is.
  return Text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
}

TTrigger* AddTrigger(TDbTable* T, const QString& Name) {
  // NewItem's result is cast to TTrigger; SetNameMask is followed by ParentNameChanged, the same
  // order used for the check constraint in BuildRichModel, and a minimal body is stored.
  auto* tr = static_cast<TTrigger*>(T->TableData()->Triggers()->NewItem());
  tr->SetNameMask(Name);
  tr->ParentNameChanged();
  tr->FCode = QStringLiteral("BEGIN END");
  return tr;
}

// Stops a conversion half way: raises at the given message.
class TFailingWriter : public TConversionReport {
public:
  explicit TFailingWriter(int FailAt) : FFailAt(FailAt) {}
  void WriteMessage(int Index, const QStringList& Args) override {
    // Every message is counted, so with FailAt 3 the first two are written to the base report and
    // the third throws before being written. FCount starts at 0 and is incremented first, so a
    // FailAt of 0 or less never throws.
    if (++FCount == FFailAt) throw EQvError(QStringLiteral("injected"));
    TConversionReport::WriteMessage(Index, Args);
  }

private:
  // The 1-based number of the message that throws.
  int FFailAt;
  // Messages seen so far, including the one that throws.
  int FCount = 0;
};

// A model of Source holding every data type of the definition, a domain,
// sequences, keys, checks, triggers, a relationship, a view, routines, a note
// and a second page.
void BuildRichModel(TModelHolder& M, const QString& Source) {
  // The source definition is loaded first, so the default type, the sequence and generator flags
  // and the type list below all come from it.
  M.Schema2()->LoadFromFile(SchemaFile(Source));
  TSchema2* s = M.Schema2();
  M.Domains()->Add(QStringLiteral("D_CODE"), s->DefaultDataType());
  // Sequence, generator, both or neither, depending on what the source definition uses.
  if (s->UseSequences()) M.Sequences()->Add(QStringLiteral("S_MAIN"), aitSequence);
  if (s->UseGenerators()) M.Sequences()->Add(QStringLiteral("G_MAIN"), aitGenerator);

  TDbTable* parent = NewTable(M, QStringLiteral("PARENT"));
  TColumn* id = AddColumn(parent, QStringLiteral("ID"), s->DefaultDataType(), true);
  QStringList types;
  s->GetDataTypeDefs(types);
  // Picks the first auto-increment type of the definition's list for ID: once the column is
  // flagged, the check fails for every later type. With no such type, ID keeps the default type
  // and is not auto-increment.
  for (const QString& type : types) {
    if (!id->AutoIncrement() && s->GetDataTypeDef(type)->IsAutoIncrement()) {
      id->SetDataTypeDef(type);
      id->SetAutoIncrement(true);
    }
  }
  // One extra column per data type, named C0, C1 and so on in the definition's list order.
  for (int i = 0; i < types.size(); ++i)
    AddColumn(parent, QStringLiteral("C%1").arg(i), types.at(i));
  // The "@" prefix refers to a domain by name, here the D_CODE domain added above.
  AddColumn(parent, QStringLiteral("CODE"), QStringLiteral("@D_CODE"));
  TIndexKey* ix = parent->TableData()->IndexKeys()->CreateIndex();
  ix->AddColumn(QStringLiteral("C0"), false);
  ix->AddColumn(QStringLiteral("C1"), true);
  auto* cc = static_cast<TCheckConstraint*>(parent->TableData()->CheckConstraints()->NewItem());
  cc->SetNameMask(QStringLiteral("CC_PARENT"));
  cc->ParentNameChanged();
  cc->FCondition = QStringLiteral("[ID] > 0");
  TTrigger* tr = AddTrigger(parent, QStringLiteral("TR_PARENT"));
  // The trigger is linked to the first sequence or generator when the model has one.
  if (M.Sequences()->Count() > 0) tr->FAI_Sequence = M.Sequences()->Items(0)->Name();

  TDbTable* child = NewTable(M, QStringLiteral("CHILD"));
  AddColumn(child, QStringLiteral("ID"), s->DefaultDataType(), true);
  // The relationship is named and linked before SynchronizeParentKey, given CASCADE and SET
  // DEFAULT rules for the conversion to check, and registered on the page last.
  auto* r = new TDbRelation(M.Pages()->MainPage()->ObjectList());
  r->MaskName(parent, child);
  r->Link(parent, child);
  r->SynchronizeParentKey();
  r->RelationData()->FUpdateRule = QStringLiteral("CASCADE");
  r->RelationData()->FDeleteRule = QStringLiteral("SET DEFAULT");
  M.Pages()->MainPage()->RegisterObject(r);

  auto* v = new TDbView(M.Pages()->MainPage()->ObjectList());
  v->SetName(QStringLiteral("V_PARENT"));
  v->ViewData()->FSQL = QStringLiteral("SELECT ID FROM PARENT");
  auto* g = new TDbRoutineGroup(M.Pages()->MainPage()->ObjectList());
  g->SetName(QStringLiteral("ROUTINES"));
  g->Routines()->NewItem()->SetName(QStringLiteral("DO_IT"));
  auto* note = new TDbNote(M.Pages()->MainPage()->ObjectList());
  note->SetName(QStringLiteral("NOTE"));
  // An empty second page, then a model-wide update so every object is consistent before the model
  // is used.
  M.Pages()->CreatePage();
  M.Pages()->UpdateAll();
}

// Every column type, own or through its domain, is a type of the model's
// current definition; so is every domain's type.
void ExpectTypesOfTarget(TModelHolder& M, const QString& Context) {
  // Domains are checked with DataTypeDefExists; columns with GetDataTypeDefObject, which must
  // resolve, including through a column's domain.
  const TSchema2* s = M.Schema2();
  for (int i = 0; i < M.Domains()->Count(); ++i)
    EXPECT_TRUE(s->DataTypeDefExists(M.Domains()->Items(i)->DataTypeDef()))
        << Context.toStdString() << " domain " << M.Domains()->Items(i)->Name().toStdString();
  for (int i = 0; i < M.TableList()->Count(); ++i) {
    auto* t = static_cast<TTableData*>(M.TableList()->Items(i));
    for (int c = 0; c < t->Columns()->Count(); ++c) {
      TColumn* col = t->Columns()->Items(c);
      EXPECT_NE(col->GetDataTypeDefObject(), nullptr)
          << Context.toStdString() << " " << t->Name().toStdString() << "."
          << col->Name().toStdString() << " " << col->DataTypeDef().toStdString();
    }
  }
}
} // namespace

class ConversionTest : public ModelTest {};

// The message number is counted only for the column's own report entries; 104 is the "mapped to"
// hint and 105 is given when the first type of the target serves as fallback.
TEST_F(ConversionTest, ColumnTypesFollowTheTargetsMapping) {
  struct Case {
    const char* from;
    const char* to;
    const char* type;
    bool autoIncrement;
    const char* expected;
    int message; // 0: none
    bool autoIncrementAfter;
    bool blankDefault = false; // the target's default type cleared
  } cases[] = {
      {"MSSQLSERVER2008", "POSTGRESQL9", "NVARCHAR", false, "VARCHAR", 104, false},
      {"MSSQLSERVER2008", "POSTGRESQL9", "DATETIME", false, "TIMESTAMP", 104, false},
      {"MSSQLSERVER2008", "POSTGRESQL9", "UNIQUEIDENTIFIER", false, "UUID", 104, false},
      {"MSSQLSERVER2008", "POSTGRESQL9", "SQL_VARIANT", false, "TEXT", 104, false},
      {"MSSQLSERVER2008", "POSTGRESQL9", "MONEY", false, "MONEY", 0, false},
      // An identity column becomes the serial type of its mapped type.
      {"MSSQLSERVER2008", "POSTGRESQL9", "INT", true, "SERIAL", 104, true},
      {"MSSQLSERVER2008", "POSTGRESQL9", "BIGINT", true, "BIGSERIAL", 104, true},
      {"POSTGRESQL9", "MYSQL5", "BYTEA", false, "LONGBLOB", 104, false},
      {"POSTGRESQL9", "MYSQL5", "BOX", false, "POLYGON", 104, false},
      {"POSTGRESQL9", "MYSQL5", "DOUBLE PRECISION", false, "DOUBLE", 104, false},
      {"POSTGRESQL9", "MYSQL5", "SERIAL", false, "INTEGER", 104, true},
      {"POSTGRESQL9", "MYSQL5", "VARCHAR", false, "VARCHAR", 0, false},
      {"MYSQL5", "SQLITE3", "INT", false, "INTEGER", 104, false},
      {"MYSQL5", "SQLITE3", "ENUM", false, "TEXT", 104, false},
      {"MYSQL5", "SQLITE3", "DOUBLE", false, "REAL", 104, false},
      {"MYSQL5", "SQLITE3", "BLOB", false, "BLOB", 0, false},
      {"ORACLE11G", "FIREBIRD2", "VARCHAR2", false, "VARCHAR", 104, false},
      {"ORACLE11G", "FIREBIRD2", "NUMBER", false, "NUMERIC", 104, false},
      {"ORACLE11G", "FIREBIRD2", "XMLTYPE", false, "BLOB", 104, false},
      {"ORACLE11G", "FIREBIRD2", "DATE", false, "DATE", 0, false},
      // Mapped to nothing and no type of the target: the mapping gives the
      // default type; without one the first type is a fallback.
      {"ORACLE11G", "FIREBIRD2", "INTERVAL DAY TO SECOND", false, "VARCHAR", 104, false},
      {"ORACLE11G", "FIREBIRD2", "INTERVAL DAY TO SECOND", false, "BIGINT", 105, false, true},
  };
  // Notes on the cases: an auto-increment integer becomes the target's serial type of the mapped
  // size; a serial source type becomes INTEGER and the column gains the auto-increment flag; a
  // type with no mapping and no match falls to the target's default type, and with that default
  // cleared to the target's first type.
  for (const Case& c : cases) {
    const QString context = QStringLiteral("%1 %2 -> %3").arg(c.type, c.from, c.to);
    TModelHolder h;
    h.Schema2()->LoadFromFile(SchemaFile(QString::fromLatin1(c.from)));
    TColumn* col = AddColumn(NewTable(h, QStringLiteral("T")), QStringLiteral("C"),
                             QString::fromLatin1(c.type));
    // The type must exist in the source definition, or the case would test a different fallback.
    ASSERT_NE(col->DataTypeDefObject(), nullptr) << context.toStdString();
    if (c.autoIncrement) col->SetAutoIncrement(true);
    TConversionReport report;
    auto dest = LoadTarget(QString::fromLatin1(c.to));
    if (c.blankDefault) dest->SetDefaultDataType(QString());
    TranslateModel(h, *dest, &report);
    // The column is looked up again after converting rather than reusing the earlier pointer, as
    // in all tests here.
    col = Column(h, QStringLiteral("T"), QStringLiteral("C"));
    ASSERT_NE(col, nullptr) << context.toStdString();
    EXPECT_EQ(col->DataTypeDef(), QString::fromLatin1(c.expected)) << context.toStdString();
    EXPECT_NE(col->DataTypeDefObject(), nullptr) << context.toStdString();
    EXPECT_EQ(col->AutoIncrement(), c.autoIncrementAfter) << context.toStdString();
    QList<int> messages;
    // Only entries for "T.C" (table, dot, column) are collected, so each case expects exactly its
    // one message number or none.
    for (const TConversionReportItem& item : report.Items())
      if (item.ObjectName == u"T.C") messages.append(item.Index);
    EXPECT_EQ(messages, c.message ? QList<int>{c.message} : QList<int>{}) << context.toStdString();
  }
}

TEST_F(ConversionTest, PropertyValuesCarryOverToTheNewType) {
  struct Case {
    const char* from;
    const char* to;
    const char* type;
    QStringList values; // Name=Value set before
    const char* text;   // the new type with its values
    QStringList gone;   // properties the new type lacks
  } cases[] = {
      {"ORACLE11G",
       "MSSQLSERVER2008",
       "VARCHAR2",
       {"Length=40", "Length_semantics=CHAR"},
       "VARCHAR(40)",
       {"Length_semantics"}},
      {"MSSQLSERVER2008", "POSTGRESQL9", "NVARCHAR", {"Length=100"}, "VARCHAR(100)", {}},
      {"ORACLE11G", "FIREBIRD2", "NUMBER", {"Length=12", "Decimals=2"}, "NUMERIC(12,2)", {}},
      // No property in common: the new type's defaults.
      {"MYSQL5", "POSTGRESQL9", "ENUM", {"Elements='a','b'"}, "VARCHAR(40)", {"Elements"}},
  };
  // Properties of the same name carry over: Length=12 with Decimals=2 gives NUMERIC(12,2); a
  // property the new type lacks is dropped; with none in common the new type's defaults apply,
  // VARCHAR(40).
  for (const Case& c : cases) {
    const QString context = QStringLiteral("%1 %2 -> %3").arg(c.type, c.from, c.to);
    TModelHolder h;
    h.Schema2()->LoadFromFile(SchemaFile(QString::fromLatin1(c.from)));
    TColumn* col = AddColumn(NewTable(h, QStringLiteral("T")), QStringLiteral("C"),
                             QString::fromLatin1(c.type));
    // Values are written as Name=Value lines before converting.
    col->DataTypeDefValues().SetStrListValues(c.values);
    Convert(h, QString::fromLatin1(c.to));
    col = Column(h, QStringLiteral("T"), QStringLiteral("C"));
    ASSERT_NE(col, nullptr);
    EXPECT_EQ(col->DataTypeText(true), QString::fromLatin1(c.text)) << context.toStdString();
    // A negative index means the property's line is gone from the column's values.
    for (const QString& name : c.gone)
      EXPECT_LT(col->DataTypeDefValues().Lines().IndexOfName(name), 0)
          << context.toStdString() << " " << name.toStdString();
  }
}

// A money type's scale is implicit; on a target where it becomes a plain
// decimal, the decimal must keep four places instead of defaulting to none.
TEST_F(ConversionTest, MoneyKeepsItsScaleOnEveryTarget) {
  struct Exact {
    const char* from;
    const char* to;
    const char* type;
    const char* text;
  } exact[] = {
      {"MSSQLSERVER2008", "FIREBIRD2", "MONEY", "DECIMAL(18,4)"},
      {"MSSQLSERVER2008", "FIREBIRD2", "SMALLMONEY", "DECIMAL(10,4)"},
      {"MSSQLSERVER2008", "ORACLE11G", "MONEY", "NUMBER(18,4)"},
      {"MSSQLSERVER2008", "SQLITE3", "MONEY", "NUMERIC(18,4)"},
      {"MSSQLSERVER2008", "POSTGRESQL9", "SMALLMONEY", "NUMERIC(10,4)"},
      {"MSSQLSERVER2008", "POSTGRESQL9", "MONEY", "MONEY"},
      {"POSTGRESQL9", "MYSQL5", "MONEY", "DECIMAL(18,4)"},
      // Precision and scale the source wrote carry over unchanged.
      {"INFORMIX11", "FIREBIRD2", "MONEY", "DECIMAL(18,4)"},
  };
  // The exact cases expect MONEY to become a decimal of precision 18 and SMALLMONEY one of 10,
  // both with scale 4, and MONEY to stay where the target has its own money type.
  for (const Exact& c : exact) {
    const QString context = QStringLiteral("%1 %2 -> %3").arg(c.type, c.from, c.to);
    TModelHolder h;
    h.Schema2()->LoadFromFile(SchemaFile(QString::fromLatin1(c.from)));
    AddColumn(NewTable(h, QStringLiteral("T")), QStringLiteral("C"), QString::fromLatin1(c.type));
    Convert(h, QString::fromLatin1(c.to));
    TColumn* col = Column(h, QStringLiteral("T"), QStringLiteral("C"));
    ASSERT_NE(col, nullptr) << context.toStdString();
    EXPECT_EQ(col->DataTypeText(true), QString::fromLatin1(c.text)) << context.toStdString();
  }
  {
    TModelHolder h;
    h.Schema2()->LoadFromFile(SchemaFile(QStringLiteral("INFORMIX11")));
    TColumn* col =
        AddColumn(NewTable(h, QStringLiteral("T")), QStringLiteral("C"), QStringLiteral("MONEY"));
    // Values written on the column win over the implicit ones: Length=12 and Decimals=2 give
    // DECIMAL(12,2), not (18,4).
    col->DataTypeDefValues().SetStrListValues({"Length=12", "Decimals=2"});
    Convert(h, QStringLiteral("FIREBIRD2"));
    EXPECT_EQ(Column(h, QStringLiteral("T"), QStringLiteral("C"))->DataTypeText(true),
              QStringLiteral("DECIMAL(12,2)"));
  }

  // Every shipped target, columns and domains: either a decimal with four
  // places or the target's own money type.
  const QDir folder(QStringLiteral(QV_SOURCE_DATA_DIR "/schema"));
  // Every ".ini" file in the schema folder is a target; chopped(4) strips the ".ini" to get the
  // short name.
  const QStringList targets = folder.entryList({QStringLiteral("*.ini")}, QDir::Files);
  ASSERT_FALSE(targets.isEmpty());
  for (const QString& file : targets) {
    const QString target = file.chopped(4);
    // The source definition itself is skipped, as converting onto it would test no mapping.
    if (target == u"MSSQLSERVER2008") continue;
    for (const char* type : {"MONEY", "SMALLMONEY"}) {
      const QString context = QString::fromLatin1(type) + QStringLiteral(" -> ") + target;
      TModelHolder h;
      h.Schema2()->LoadFromFile(SchemaFile(QStringLiteral("MSSQLSERVER2008")));
      AddColumn(NewTable(h, QStringLiteral("T")), QStringLiteral("C"), QString::fromLatin1(type));
      // A domain of the same money type is added so domain conversion is checked as well as column
      // conversion.
      h.Domains()->Add(QStringLiteral("D"), QString::fromLatin1(type));
      Convert(h, target);
      TColumn* col = Column(h, QStringLiteral("T"), QStringLiteral("C"));
      TDomain* domain = h.Domains()->Items(0);
      ASSERT_NE(col, nullptr) << context.toStdString();
      const std::pair<const TDataTypeDef*, const TInputFieldValues*> converted[] = {
          {col->DataTypeDefObject(), &col->DataTypeDefValues()},
          {domain->DataTypeDefObject(), &domain->DataTypeDefValues()}};
      for (const auto& [def, values] : converted) {
        ASSERT_NE(def, nullptr) << context.toStdString();
        // A target type with a Decimals field must hold "4"; a type without one must be a money
        // type of the target, judged by its name.
        if (def->InputFields().FindField(u"Decimals"))
          EXPECT_EQ(values->GetValue(u"Decimals"), QStringLiteral("4"))
              << context.toStdString() << " " << def->Name().toStdString();
        else
          EXPECT_TRUE(def->Name().contains(QStringLiteral("MONEY")))
              << context.toStdString() << " " << def->Name().toStdString();
      }
    }
  }
}

TEST_F(ConversionTest, AutoIncrementFollowsEachTargetsKind) {
  M.Schema2()->LoadFromFile(SchemaFile(QStringLiteral("POSTGRESQL9")));
  TDbTable* t = NewTable(M, QStringLiteral("ORDERS"));
  AddColumn(t, QStringLiteral("ID"), QStringLiteral("SERIAL"), true);
  ASSERT_TRUE(Column(M, QStringLiteral("ORDERS"), QStringLiteral("ID"))->AutoIncrement());

  // Onto a target without serial types: a sequence and a trigger stand in.
  QStringList lines = Convert(M, QStringLiteral("ORACLE11G"));
  TColumn* id = Column(M, QStringLiteral("ORDERS"), QStringLiteral("ID"));
  // The serial type maps to INTEGER, but the column keeps its auto-increment flag because the
  // sequence and trigger below provide the numbering.
  EXPECT_EQ(id->DataTypeDef(), QStringLiteral("INTEGER"));
  EXPECT_TRUE(id->AutoIncrement());
  // One sequence named SEQ_AI_ followed by the table name, and one trigger named TR_AI_ followed
  // by the table name, linked to the column and the sequence.
  ASSERT_EQ(M.Sequences()->Count(), 1);
  TSequence* s = M.Sequences()->Items(0);
  EXPECT_EQ(s->Name(), QStringLiteral("SEQ_AI_ORDERS"));
  EXPECT_EQ(s->CounterType(), aitSequence);
  EXPECT_EQ(s->FProperties.GetValue(u"StartWith"), QStringLiteral("1")); // Oracle's default
  TTriggers* triggers = Table(M, QStringLiteral("ORDERS"))->TableData()->Triggers();
  ASSERT_EQ(triggers->Count(), 1);
  TTrigger* tr = triggers->Items(0);
  EXPECT_EQ(tr->Name(), QStringLiteral("TR_AI_ORDERS"));
  EXPECT_TRUE(tr->FAI_Enabled);
  // Not user-defined marks the trigger as generated, so later conversions may rewrite or delete
  // it.
  EXPECT_FALSE(tr->FAI_UserDefined);
  EXPECT_EQ(tr->FAI_Column, QStringLiteral("ID"));
  EXPECT_EQ(tr->FAI_Sequence, QStringLiteral("SEQ_AI_ORDERS"));
  // After conversion M.Schema2() is the target, so the trigger's code is the target's template
  // with line breaks stored as CR.
  EXPECT_EQ(tr->FCode, StoredText(M.Schema2()->AutoIncrementTriggerCode()));
  EXPECT_FALSE(tr->FCode.isEmpty());
  EXPECT_EQ(lines, (QStringList{
                       "hint\t104\tORDERS.ID\tColumn datatype SERIAL mapped to INTEGER",
                       "hint\t509\tORDERS\tCreating auto-increment trigger \"TR_AI_ORDERS\" for "
                       "table \"ORDERS\"",
                   }));

  // A target with generators only: the sequence becomes a generator and the
  // trigger takes the target's code.
  lines = Convert(M, QStringLiteral("FIREBIRD15"));
  ASSERT_EQ(M.Sequences()->Count(), 1);
  EXPECT_EQ(M.Sequences()->Items(0)->CounterType(), aitGenerator);
  tr = Table(M, QStringLiteral("ORDERS"))->TableData()->Triggers()->Items(0);
  EXPECT_EQ(tr->FAI_Sequence, QStringLiteral("SEQ_AI_ORDERS"));
  EXPECT_EQ(tr->FCode, StoredText(M.Schema2()->AutoIncrementTriggerCode()));
  EXPECT_EQ(lines, (QStringList{
                       "hint\t709\tDatabase\tSequence \"SEQ_AI_ORDERS\" converted to generator",
                       "hint\t303\tORDERS.triggers\tCheck trigger syntax",
                       "hint\t510\tORDERS\tUpdating auto-increment trigger code \"TR_AI_ORDERS\" "
                       "for table \"ORDERS\"",
                   }));

  // A trigger the user wrote is left alone.
  tr->FAI_UserDefined = true;
  tr->FCode = QStringLiteral("mine");
  Convert(M, QStringLiteral("FIREBIRD15"));
  EXPECT_EQ(Table(M, QStringLiteral("ORDERS"))->TableData()->Triggers()->Items(0)->FCode,
            QStringLiteral("mine"));
  // The flag is cleared again so the next conversion treats the trigger as generated.
  Table(M, QStringLiteral("ORDERS"))->TableData()->Triggers()->Items(0)->FAI_UserDefined = false;

  // An identity target: trigger and generator go, the column stays
  // auto-increment.
  lines = Convert(M, QStringLiteral("MSSQLSERVER2008"));
  id = Column(M, QStringLiteral("ORDERS"), QStringLiteral("ID"));
  EXPECT_EQ(id->DataTypeDef(), QStringLiteral("INT"));
  EXPECT_TRUE(id->AutoIncrement());
  EXPECT_EQ(M.Sequences()->Count(), 0);
  EXPECT_EQ(Table(M, QStringLiteral("ORDERS"))->TableData()->Triggers()->Count(), 0);
  EXPECT_EQ(lines, (QStringList{
                       "warning\t706\tDatabase\tGenerators not supported (removed)",
                       "hint\t104\tORDERS.ID\tColumn datatype INTEGER mapped to INT",
                       "hint\t303\tORDERS.triggers\tCheck trigger syntax",
                       "warning\t306\tORDERS.triggers\tTrigger \"TR_AI_ORDERS\" is linked to an "
                       "unknown sequence \"SEQ_AI_ORDERS\" (removed)",
                       "hint\t511\tORDERS\tDeleting auto-increment trigger \"TR_AI_ORDERS\" from "
                       "table \"ORDERS\"",
                   }));
}

TEST_F(ConversionTest, DomainsStayOnATargetWithoutDomains) {
  M.Schema2()->LoadFromFile(SchemaFile(QStringLiteral("FIREBIRD2")));
  M.Domains()->Add(QStringLiteral("D_AMOUNT"), QStringLiteral("DOUBLE PRECISION"));
  TDomain* name = M.Domains()->Add(QStringLiteral("D_NAME"), QStringLiteral("VARCHAR"));
  name->DataTypeDefValues().Write(QStringLiteral("Length"), QStringLiteral("60"));
  TDbTable* t = NewTable(M, QStringLiteral("T"));
  AddColumn(t, QStringLiteral("A"), QStringLiteral("@D_AMOUNT"));
  AddColumn(t, QStringLiteral("N"), QStringLiteral("@D_NAME"));
  // X refers to a domain named GONE that the model does not have.
  AddColumn(t, QStringLiteral("X"), QStringLiteral("@GONE"));
  ASSERT_TRUE(M.Schema2()->UseDomains());
  ASSERT_FALSE(LoadTarget(QStringLiteral("MYSQL5"))->UseDomains());

  const QStringList lines = Convert(M, QStringLiteral("MYSQL5"));
  // Both domains are kept though the target has no domains; D_AMOUNT's type is mapped and D_NAME
  // keeps VARCHAR with its length 60.
  ASSERT_EQ(M.Domains()->Count(), 2);
  auto* amount = static_cast<TDomain*>(M.Domains()->LocateName(QStringLiteral("D_AMOUNT")));
  name = static_cast<TDomain*>(M.Domains()->LocateName(QStringLiteral("D_NAME")));
  ASSERT_TRUE(amount && name);
  EXPECT_EQ(amount->DataTypeDef(), QStringLiteral("DOUBLE"));
  EXPECT_EQ(name->DisplayText(), QStringLiteral("VARCHAR(60)"));
  // Columns keep their domains, which now resolve on the new target.
  TColumn* a = Column(M, QStringLiteral("T"), QStringLiteral("A"));
  EXPECT_EQ(a->DataTypeDef(), QStringLiteral("@D_AMOUNT"));
  ASSERT_NE(a->GetDataTypeDefObject(), nullptr);
  EXPECT_EQ(a->GetDataTypeDefObject()->Name(), QStringLiteral("DOUBLE"));
  // GetNativeDataType resolves through the column's domain to the domain's type name.
  EXPECT_EQ(Column(M, QStringLiteral("T"), QStringLiteral("N"))->GetNativeDataType(),
            QStringLiteral("VARCHAR"));
  // A column whose domain is missing takes the default type.
  EXPECT_EQ(Column(M, QStringLiteral("T"), QStringLiteral("X"))->DataTypeDef(),
            QStringLiteral("VARCHAR"));
  // Only D_AMOUNT's mapping and X's missing domain are reported; D_NAME's VARCHAR needs no
  // mapping, so it gives no line.
  EXPECT_EQ(lines, (QStringList{
                       "hint\t3\tD_AMOUNT\tDomain datatype DOUBLE PRECISION mapped to DOUBLE",
                       "warning\t102\tT.X\tColumn domain GONE unknown (set to VARCHAR)",
                   }));
}

TEST_F(ConversionTest, SequencesAndGeneratorsOnTargetsWithoutThem) {
  struct Case {
    const char* from;
    TCounterType kind;
    const char* to;
    TCounterType becomes; // aitUndefined: removed
    QStringList lines;
  } cases[] = {
      {"POSTGRESQL9",
       aitSequence,
       "MYSQL5",
       aitUndefined,
       {"warning\t707\tDatabase\tSequences not supported (removed)",
        "hint\t303\tT.triggers\tCheck trigger syntax",
        "warning\t306\tT.triggers\tTrigger \"TR_T\" is linked to an unknown sequence \"S1\" "
        "(removed)"}},
      {"FIREBIRD15",
       aitGenerator,
       "SQLITE3",
       aitUndefined,
       {"warning\t706\tDatabase\tGenerators not supported (removed)",
        "hint\t303\tT.triggers\tCheck trigger syntax",
        "warning\t306\tT.triggers\tTrigger \"TR_T\" is linked to an unknown sequence \"S1\" "
        "(removed)"}},
      {"FIREBIRD15",
       aitGenerator,
       "POSTGRESQL9",
       aitSequence,
       {"hint\t708\tDatabase\tGenerator \"S1\" converted to sequence",
        "hint\t303\tT.triggers\tCheck trigger syntax"}},
      {"POSTGRESQL9",
       aitSequence,
       "FIREBIRD15",
       aitGenerator,
       {"hint\t709\tDatabase\tSequence \"S1\" converted to generator",
        "hint\t303\tT.triggers\tCheck trigger syntax"}},
      {"FIREBIRD2",
       aitGenerator,
       "FIREBIRD2",
       aitGenerator,
       {"hint\t303\tT.triggers\tCheck trigger syntax"}},
  };
  // Removing the counter clears the trigger's FAI_Sequence and reports 306; switching kind keeps
  // the link and reports 708 or 709; the same kind gives no counter line. Every case has hint 303
  // because T has a trigger.
  for (const Case& c : cases) {
    const QString context = QStringLiteral("%1 -> %2").arg(c.from, c.to);
    TModelHolder h;
    h.Schema2()->LoadFromFile(SchemaFile(QString::fromLatin1(c.from)));
    h.Sequences()->Add(QStringLiteral("S1"), c.kind);
    TDbTable* t = NewTable(h, QStringLiteral("T"));
    AddColumn(t, QStringLiteral("ID"), QStringLiteral("INTEGER"), true);
    AddTrigger(t, QStringLiteral("TR_T"))->FAI_Sequence = QStringLiteral("S1");
    EXPECT_EQ(Convert(h, QString::fromLatin1(c.to)), c.lines) << context.toStdString();
    TTrigger* tr = Table(h, QStringLiteral("T"))->TableData()->Triggers()->Items(0);
    if (c.becomes == aitUndefined) {
      EXPECT_EQ(h.Sequences()->Count(), 0) << context.toStdString();
      EXPECT_TRUE(tr->FAI_Sequence.isEmpty()) << context.toStdString();
    } else {
      ASSERT_EQ(h.Sequences()->Count(), 1) << context.toStdString();
      EXPECT_EQ(h.Sequences()->Items(0)->CounterType(), c.becomes) << context.toStdString();
      EXPECT_EQ(tr->FAI_Sequence, QStringLiteral("S1")) << context.toStdString();
    }
  }
  // The new kind takes the target's properties for it.
  TModelHolder h;
  h.Schema2()->LoadFromFile(SchemaFile(QStringLiteral("FIREBIRD15")));
  h.Sequences()->Add(QStringLiteral("G"), aitGenerator);
  Convert(h, QStringLiteral("POSTGRESQL9"));
  ASSERT_EQ(h.Sequences()->Count(), 1);
  EXPECT_EQ(h.Sequences()->Items(0)->FProperties.GetValue(u"Increment"), QStringLiteral("1"));
}

TEST_F(ConversionTest, ReportEntriesCarrySeverityNumberObjectAndText) {
  M.Schema2()->LoadFromFile(SchemaFile(QStringLiteral("MSSQLSERVER2008")));
  TDbTable* cust = NewTable(M, QStringLiteral("CUSTOMER"));
  AddColumn(cust, QStringLiteral("ID"), QStringLiteral("INT"), true);
  AddColumn(cust, QStringLiteral("NAME"), QStringLiteral("NVARCHAR"));
  TIndexKey* ix = cust->TableData()->IndexKeys()->CreateIndex();
  ix->FIndexType = QStringLiteral("XML");
  ix->AddColumn(QStringLiteral("NAME"), false);
  ix->AddColumn(QStringLiteral("ID"), true);
  auto* cc = static_cast<TCheckConstraint*>(cust->TableData()->CheckConstraints()->NewItem());
  cc->FCondition = QStringLiteral("[ID] > 0");
  AddTrigger(cust, QStringLiteral("TR_CUSTOMER"));
  TDbTable* orders = NewTable(M, QStringLiteral("ORDERS"));
  AddColumn(orders, QStringLiteral("ID"), QStringLiteral("INT"), true);
  // The foreign-key column name is generated by the connect, so it is read from the relationship
  // and built into the expected lines.
  TDbRelation* r = Connect(cust, orders);
  r->RelationData()->FUpdateRule = QStringLiteral("SET DEFAULT");
  r->RelationData()->FDeleteRule = QStringLiteral("SET DEFAULT");
  auto* v = new TDbView(Main()->ObjectList());
  v->SetName(QStringLiteral("V_CUSTOMER"));
  auto* g = new TDbRoutineGroup(Main()->ObjectList());
  g->SetName(QStringLiteral("PROCS"));
  g->Routines()->NewItem()->SetName(QStringLiteral("P1"));
  g->Routines()->NewItem()->SetName(QStringLiteral("P2"));
  const QString rel = r->Name();
  const QString fk = r->RelationData()->FTargetColumns.value(0);
  ASSERT_FALSE(fk.isEmpty());
  // The model is stored once as XML and each case loads a fresh copy, so one case's conversion
  // cannot affect another.
  const QString before = M.GetModelXML();

  struct Case {
    const char* to;
    bool checks; // the target's use_check_constraints
    QStringList lines;
  } cases[] = {
      {"FIREBIRD2",
       true,
       {
           "hint\t104\tCUSTOMER.ID\tColumn datatype INT mapped to INTEGER",
           "hint\t104\tCUSTOMER.NAME\tColumn datatype NVARCHAR mapped to VARCHAR",
           "warning\t203\tCUSTOMER\tIndex type XML not supported (set to default)",
           "warning\t204\tCUSTOMER\tIndex sort order on column level not supported, set to DESC",
           "hint\t404\tCUSTOMER\tCheck constraint syntax",
           "hint\t303\tCUSTOMER.triggers\tCheck trigger syntax",
           "hint\t104\tORDERS.ID\tColumn datatype INT mapped to INTEGER",
           "hint\t104\tORDERS." + fk + "\tColumn datatype INT mapped to INTEGER",
           "hint\t703\tV_CUSTOMER\tCheck view syntax",
           "hint\t705\tPROCS\tCheck routine syntax",
       }},
      {"MYSQL3",
       false,
       {
           "hint\t104\tCUSTOMER.NAME\tColumn datatype NVARCHAR mapped to VARCHAR",
           "warning\t203\tCUSTOMER\tIndex type XML not supported (set to default)",
           "warning\t403\tCUSTOMER\tCheck constraints not supported (removed)",
           "warning\t302\tCUSTOMER.triggers\tTriggers not supported (removed)",
           "warning\t606\t" + rel +
               "\tForeign key update rule \"SET DEFAULT\" not supported "
               "(disabled)",
           "warning\t607\t" + rel +
               "\tForeign key delete rule \"SET DEFAULT\" not supported "
               "(disabled)",
           "hint\t702\tV_CUSTOMER\tViews not supported (ignored)",
           "warning\t704\tPROCS\tRoutines not supported (removed)",
       }},
  };
  for (const Case& c : cases) {
    TModelHolder h;
    h.SetModelXML(before);
    auto dest = LoadTarget(QString::fromLatin1(c.to));
    // Setting the check-constraint option overrides the loaded file, so one case keeps the check
    // constraint (hint 404) and the other removes it (warning 403).
    dest->SetUseCheckConstraints(c.checks);
    TConversionReport report;
    TranslateModel(h, *dest, &report);
    EXPECT_EQ(report.Lines(), c.lines) << c.to;
    int hints = 0, warnings = 0;
    // Lines starting with "hint" count as hints and all others as warnings, as no case expects an
    // error.
    for (const QString& line : c.lines)
      (line.startsWith(u"hint") ? hints : warnings)++;
    EXPECT_EQ(report.Hints(), hints) << c.to;
    EXPECT_EQ(report.Warnings(), warnings) << c.to;
    EXPECT_EQ(report.Errors(), 0) << c.to;
    // Entries of the main page's objects name the page and the object.
    for (const TConversionReportItem& item : report.Items()) {
      // Every entry here is about an object of the main page, so PageID is 0 and the object ID is
      // set; the first entry is CUSTOMER's.
      EXPECT_EQ(item.PageID, 0) << item.Text.toStdString();
      EXPECT_FALSE(item.ObjectID.isEmpty()) << item.Text.toStdString();
    }
    EXPECT_EQ(report.Items().first().ObjectID, Table(h, QStringLiteral("CUSTOMER"))->ObjectID());
  }
  // The source model is not touched by converting its copies.
  EXPECT_EQ(M.GetModelXML(), before);
}

TEST_F(ConversionTest, ReportKeepsUnknownNumbersAsErrors) {
  TConversionReport report;
  report.SetObjectName(QStringLiteral("X"));
  // Number 9999 is unknown, so it is kept as an error with the text "Unknown error"; the line
  // break inside an argument is written as a space, "A\nB" as "A B".
  report.WriteMessage(9999, {QStringLiteral("a")});
  report.WriteMessage(4, {QStringLiteral("A\nB"), QStringLiteral("C")});
  EXPECT_EQ(report.Lines(), (QStringList{"error\t9999\tX\tUnknown error",
                                         "warning\t4\tX\tDomain datatype A B invalid (set to C)"}));
  EXPECT_EQ(report.Errors(), 1);
  EXPECT_EQ(report.Warnings(), 1);
  // With only an object name set, PageID stays -1.
  EXPECT_EQ(report.Items().at(0).PageID, -1);
  // Clear removes the entries and resets the counts.
  report.Clear();
  EXPECT_TRUE(report.IsEmpty());
  EXPECT_EQ(report.Errors(), 0);
}

TEST_F(ConversionTest, ConvertedModelTakesTheTargetAndTodaysDates) {
  BuildRichModel(M, QStringLiteral("MSSQLSERVER2008"));
  // Both dates are set to a fixed past day, so resetting them to the current date is visible.
  M.Model()->FDateCreated = QDateTime(QDate(2001, 2, 3), QTime(0, 0));
  M.Model()->FDateModified = M.Model()->FDateCreated;
  // Page 1 is made active and the modified flag cleared, so the conversion's switch back to page 0
  // and setting of the flag can be seen.
  M.SetActivePage(M.Pages()->GetPage(1));
  ASSERT_EQ(M.ActivePage()->PageID(), 1);
  M.SetModified(false);
  Convert(M, QStringLiteral("ORACLE11G"));
  auto oracle = LoadTarget(QStringLiteral("ORACLE11G"));
  EXPECT_EQ(M.Schema2()->Name(), oracle->Name());
  // Field by field: the file form upper-cases the names of the embedded text.
  EXPECT_TRUE(M.Schema2()->SameContent(*oracle));
  EXPECT_EQ(M.Model()->FDateCreated.date(), QDate::currentDate());
  EXPECT_EQ(M.Model()->FDateModified.date(), QDate::currentDate());
  EXPECT_TRUE(M.Modified());
  EXPECT_EQ(M.ActivePage()->PageID(), 0);
  // The empty second page survives the conversion.
  EXPECT_EQ(M.Pages()->Count(), 2);
  ExpectTypesOfTarget(M, QStringLiteral("MSSQLSERVER2008 -> ORACLE11G"));
}

TEST_F(ConversionTest, FailedConversionLeavesTheModelAsItWas) {
  BuildRichModel(M, QStringLiteral("FIREBIRD2"));
  M.SetActivePage(M.Pages()->GetPage(1));
  M.SetModified(false);
  const QString before = M.GetModelXML();

  // A message raising half way, after domains, sequences and some tables
  // have been converted.
  for (int failAt : {1, 3, 8}) {
    auto dest = LoadTarget(QStringLiteral("MYSQL5"));
    TFailingWriter writer(failAt);
    // Each failing run must leave the model's XML, its active page and its modified flag as they
    // were.
    EXPECT_THROW(TranslateModel(M, *dest, &writer), EQvError) << failAt;
    EXPECT_EQ(M.GetModelXML(), before) << failAt;
    EXPECT_EQ(M.ActivePage()->PageID(), 1);
    EXPECT_FALSE(M.Modified());
  }

  // A definition without any data type fails as soon as a column needs the
  // fallback; the generator was converted before that.
  const QString text = LoadTarget(QStringLiteral("POSTGRESQL9"))->SaveToText();
  // The [DATATYPES] section is cut out: it runs to the next section header after a CR LF, and
  // mid(end + 2) skips that CR LF so the rest starts at the next "[".
  const qsizetype start = text.indexOf(QStringLiteral("[DATATYPES]"));
  const qsizetype end = text.indexOf(QStringLiteral("\r\n["), start + 1);
  ASSERT_TRUE(start >= 0 && end > start);
  TSchema2 empty;
  empty.LoadFromText(text.left(start) + text.mid(end + 2));
  // Without any data type, even the default type lookup throws.
  ASSERT_THROW(empty.DefaultDataTypeDef(), EQvError);
  // The domains are removed, so the failure comes from a column needing the fallback; the XML
  // taken afterwards is the state that must survive.
  M.Domains()->Clear();
  const QString noDomains = M.GetModelXML();
  // The report may be null; the failure must still leave the model unchanged.
  EXPECT_THROW(TranslateModel(M, empty, nullptr), EQvError);
  EXPECT_EQ(M.GetModelXML(), noDomains);

  // The same model converts once the target is sound.
  EXPECT_NO_THROW(Convert(M, QStringLiteral("MYSQL5")));
  EXPECT_EQ(M.Schema2()->Name(), LoadTarget(QStringLiteral("MYSQL5"))->Name());
}

// Every example model, and a model holding every type of several targets,
// converts to the common targets: each type lands on a type of the target,
// nothing is reported as an error, and the result reads back unchanged.
TEST_F(ConversionTest, ModelsConvertToTheCommonTargets) {
  QList<QPair<QString, QString>> sources; // name, model text
  const QDir examples(QStringLiteral(QV_SOURCE_DATA_DIR "/examples"));
  // Each example file is loaded and kept only as its XML text, so every target starts from a fresh
  // copy.
  for (const QString& file : examples.entryList({QStringLiteral("*.qvm")}, QDir::Files)) {
    TModelHolder h;
    h.LoadFromFile(examples.filePath(file));
    sources.append({file, h.GetModelXML()});
  }
  // Rich models built on six sources are added to the examples.
  for (const char* source :
       {"MSSQLSERVER2008", "ORACLE11G", "POSTGRESQL9", "MYSQL5", "FIREBIRD2", "SQLITE3"}) {
    TModelHolder h;
    BuildRichModel(h, QString::fromLatin1(source));
    sources.append({QString::fromLatin1(source), h.GetModelXML()});
  }
  for (const auto& [name, text] : sources) {
    for (const char* target : {"POSTGRESQL9", "MYSQL5", "SQLITE3", "FIREBIRD2"}) {
      const QString context = name + QStringLiteral(" -> ") + QString::fromLatin1(target);
      TModelHolder h;
      h.SetModelXML(text);
      // Table and relationship counts taken before converting must be unchanged after it.
      const int tables = h.TableList()->Count();
      const int relations = h.RelationList()->Count();
      TConversionReport report;
      auto dest = LoadTarget(QString::fromLatin1(target));
      ASSERT_NO_THROW(TranslateModel(h, *dest, &report)) << context.toStdString();
      EXPECT_EQ(report.Errors(), 0) << context.toStdString();
      EXPECT_EQ(h.TableList()->Count(), tables) << context.toStdString();
      EXPECT_EQ(h.RelationList()->Count(), relations) << context.toStdString();
      ExpectTypesOfTarget(h, context);
      const QString converted = h.GetModelXML();
      // The converted XML is loaded into a fresh holder and saved again; it must come out the
      // same.
      TModelHolder again;
      again.SetModelXML(converted);
      EXPECT_EQ(again.GetModelXML(), converted) << context.toStdString();
    }
  }
}
