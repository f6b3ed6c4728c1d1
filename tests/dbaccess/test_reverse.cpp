// Catalogue records turned into model objects, and the row layout that
// places them.

#include "dbaccess/ReverseEngineering.h"
#include "designer/AutoLayoutEngine.h"
#include "designer/PagePainter.h"
#include "foundation/Errors.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"

#include <gtest/gtest.h>

namespace {

// Fixture giving each test a model holder, whose main page receives imported objects, and a
// catalogue reader, whose record lists the tests fill by hand before running an import.
class ReverseTest : public ::testing::Test {
protected:
  // Loads the PostgreSQL 9 schema description before opening the reader on it, so that the reader
  // and the import see that target's type names, properties and rules.
  void SetUp() override {
    Holder.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
    Reader.Open(Holder.Schema2(), nullptr);
  }
  TDesignPage* Main() { return Holder.Pages()->MainPage(); }
  // Creates a named table box on the main page at the origin with the given size. RegisterObject
  // is not called here, so tests that need the page to find the box by name call it themselves.
  TDbTable* Box(const QString& Name, int W, int H) {
    auto* t = new TDbTable(Main()->ObjectList());
    t->SetName(Name);
    t->SetBoundsRect(QRect(0, 0, W, H));
    return t;
  }
  // Adds a catalogue record to the fixture reader from specs of the form "name TYPE" or "name TYPE
  // nn". For example, "id INTEGER nn" gives column id of type INTEGER that is not nullable.
  TCatalogTable* Table(const QString& Name, const QStringList& Columns) {
    TCatalogTable* t = Reader.FCatalogTables.Add(Name);
    for (const QString& c : Columns) {
      // The first space-separated word is the column name and the second is the data type;
      // anything after that is only searched for the marker.
      TCatalogColumn* col = t->FColumns.Add(c.section(QLatin1Char(' '), 0, 0));
      col->FDataType = c.section(QLatin1Char(' '), 1, 1);
      // A column is nullable unless its spec contains " nn", so "n NUMERIC" stays nullable.
      col->FNullable = !c.contains(QLatin1String(" nn"));
    }
    return t;
  }
  TModelHolder Holder;
  TCatalogAdo Reader;
};

} // namespace

TEST_F(ReverseTest, RowLayoutOrdersKindsAndWrapsAtThePageWidth) {
  TDbTable* b = Box(QStringLiteral("B"), 100, 40);
  TDbTable* a = Box(QStringLiteral("a"), 120, 70);
  TDbTable* c = Box(QStringLiteral("C"), 80, 30);
  auto* v = new TDbView(Main()->ObjectList());
  v->SetName(QStringLiteral("V"));
  v->SetBoundsRect(QRect(0, 0, 60, 20));
  // y is passed by reference: it gives the top of the first row and comes back as the bottom of
  // the last row laid out.
  int y = 50;
  // The arguments after the list read as the gap (100), the page width, the running y and the left
  // margin (50). A width of 10000 leaves room for all four boxes in one row.
  TAutoLayout::Horizontal(Main(), {b, a, c, v}, 100, 10000, y, 50);
  // views first, then tables by descending name
  auto at = [](TBoxObject* o) { return QRect(o->Left(), o->Top(), o->Width(), o->Height()); };
  // Views come first, then tables by name descending without regard to case: C, B, a. Each box
  // starts at the previous right edge plus the gap: 50+60+100 = 210, 210+80+100 = 390, 390+100+100
  // = 590.
  EXPECT_EQ(at(v), QRect(50, 50, 60, 20));
  EXPECT_EQ(at(c), QRect(210, 50, 80, 30));
  EXPECT_EQ(at(b), QRect(390, 50, 100, 40));
  EXPECT_EQ(at(a), QRect(590, 50, 120, 70));
  // The row's tallest box is a at 70, so y ends at 50 + 70 with no trailing gap.
  EXPECT_EQ(y, 120);

  y = 50;
  // With a width of 400, only c and b fit: c starts at 50 and b at 50+80+100 = 230. Box a would
  // start at 430 and end at 550.
  TAutoLayout::Horizontal(Main(), {b, a, c}, 100, 400, y, 50);
  EXPECT_EQ(QPoint(c->Left(), c->Top()), QPoint(50, 50));
  EXPECT_EQ(QPoint(b->Left(), b->Top()), QPoint(230, 50));
  // The new row starts at the previous row's top plus its tallest box (b, 40) plus the gap: 50 +
  // 40 + 100 = 190, back at the left margin.
  EXPECT_EQ(QPoint(a->Left(), a->Top()), QPoint(50, 50 + 40 + 100)); // 430 + 120 > 400
  // y again ends at the last row's top plus its tallest box: 190 + 70 = 260.
  EXPECT_EQ(y, 190 + 70);
}

TEST_F(ReverseTest, TablesTakeTheirRecordsAndRelationshipsBindWithinTheImport) {
  TCatalogTable* parent = Table(QStringLiteral("s.parent"),
                                {QStringLiteral("id INTEGER nn"), QStringLiteral("code VARCHAR nn"),
                                 QStringLiteral("n NUMERIC")});
  parent->FComments = QStringLiteral("Parents");
  // Properties go in as generic tagged values. LENGTH and DECIMALS later show up in the expanded
  // type text, while NOSUCH is a tag the checks below never find in the result.
  parent->FColumns.Items(1)->WriteIntegerProperty(QStringLiteral("LENGTH"), 12);
  parent->FColumns.Items(1)->FDescription = QStringLiteral("the code");
  parent->FColumns.Items(2)->WriteIntegerProperty(QStringLiteral("LENGTH"), 9);
  parent->FColumns.Items(2)->WriteIntegerProperty(QStringLiteral("DECIMALS"), 3);
  parent->FColumns.Items(2)->WriteStringProperty(QStringLiteral("DEFAULT"), QStringLiteral("1.5"));
  parent->FColumns.Items(2)->WriteStringProperty(QStringLiteral("NOSUCH"), QStringLiteral("x"));
  TCatalogIndex* pk = parent->FIndexes.Add(QStringLiteral("parent_pkey"));
  pk->SetPrimary(true);
  pk->FColumns = {QStringLiteral("id")};
  TCatalogIndex* uq = parent->FIndexes.Add(QStringLiteral("parent_code_key"));
  uq->FUnique = uq->FConstraint = true;
  uq->FColumns = {QStringLiteral("code")};
  TCatalogIndex* ix = parent->FIndexes.Add(QStringLiteral("ix_n"));
  ix->FColumns = {QStringLiteral("n"), QStringLiteral("id")};
  ix->FKeyOrder = {QStringLiteral("DESC")}; // not one per column: not taken
  parent->FCheckConstraints.Add(QStringLiteral("ck_n"))->FDefinition = QStringLiteral("n > 0");
  parent->Validate();

  TCatalogTable* child = Table(QStringLiteral("s.child"),
                               {QStringLiteral("id INTEGER nn"), QStringLiteral("pcode VARCHAR")});
  TCatalogForeignKey* fk = child->FForeignKeys.Add(QStringLiteral("child_pcode_fkey"));
  fk->FSourceTable = QStringLiteral("s.parent");
  // The source is the referenced table and the target is the one holding the key, so this key runs
  // from s.parent to s.child, on column code to column pcode.
  fk->FTargetTable = QStringLiteral("s.child");
  fk->FParentKey = QStringLiteral("parent_code_key");
  fk->RegisterColumns(QStringLiteral("code"), QStringLiteral("pcode"));
  fk->FDeleteRule = QStringLiteral("CASCADE");
  // This update rule is not one the PostgreSQL schema lists. The relation is expected to end with
  // an empty update rule while keeping CASCADE for deletes.
  fk->FUpdateRule = QStringLiteral("NOT A RULE");
  TCatalogForeignKey* out = child->FForeignKeys.Add(QStringLiteral("child_x_fkey"));
  // s.elsewhere is not among the reader's records, so this key cannot be bound. It is expected to
  // be logged and counted as skipped instead of creating a relation.
  out->FSourceTable = QStringLiteral("s.elsewhere");
  out->FTargetTable = QStringLiteral("s.child");
  out->RegisterColumns(QStringLiteral("id"), QStringLiteral("id"));

  // The import reads from the fixture reader and writes into the holder's model; FCounts and FLog
  // are read after Import returns.
  TReverseEngineering re(Holder, Reader);
  re.Import();
  EXPECT_EQ(re.FCounts.Tables, 2);
  EXPECT_EQ(re.FCounts.Relationships, 1);
  EXPECT_EQ(re.FCounts.Skipped, 1);
  EXPECT_TRUE(re.FLog.contains(QStringLiteral(
      "[foreign key] child_x_fkey (s.child) not imported: table s.elsewhere is not part of this "
      "import")));

  TDbTable* p = Main()->GetTableByName(QStringLiteral("s.parent"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->TableData()->Comment(), QStringLiteral("Parents"));
  TColumns* cols = p->Columns();
  ASSERT_EQ(cols->Count(), 3);
  EXPECT_TRUE(cols->Items(0)->PrimaryKey());
  // Required mirrors the record's nullable flag: code was marked "nn" and n was not.
  EXPECT_TRUE(cols->Items(1)->Required());
  EXPECT_FALSE(cols->Items(2)->Required());
  EXPECT_EQ(cols->Items(1)->Description(), QStringLiteral("the code"));
  // LENGTH 12 on a VARCHAR expands to VARCHAR(12); LENGTH 9 with DECIMALS 3 on NUMERIC gives
  // NUMERIC(9,3).
  EXPECT_EQ(cols->Items(1)->DataTypeText(true), QStringLiteral("VARCHAR(12)"));
  EXPECT_EQ(cols->Items(2)->DataTypeText(true), QStringLiteral("NUMERIC(9,3)"));
  // The value was written under DEFAULT and is read here under Default, so this expectation relies
  // on the tag being matched whatever its case.
  EXPECT_EQ(cols->Items(2)->GetDataTypeDefValues().GetValue(u"Default"), QStringLiteral("1.5"));
  TIndexKeys* keys = p->IndexKeys();
  ASSERT_EQ(keys->Count(), 3);
  EXPECT_TRUE(keys->Items(0)->FPrimary); // sorted: primary, unique constraint, index
  EXPECT_EQ(keys->Items(1)->Name(), QStringLiteral("parent_code_key"));
  // Both columns of ix_n are kept in record order: n, then id.
  EXPECT_EQ(keys->Items(2)->FColumns, (QStringList{QStringLiteral("n"), QStringLiteral("id")}));
  EXPECT_NE(keys->Items(2)->FKeyOrder, QStringList{QStringLiteral("DESC")});
  ASSERT_EQ(p->TableData()->CheckConstraints()->Count(), 1);
  EXPECT_EQ(p->TableData()->CheckConstraints()->Items(0)->FCondition, QStringLiteral("n > 0"));
  // Names the import made in one go are indexed once it is done: the model-wide
  // index holds the new columns, and later renames are followed.
  const QList<TInterfaceObject*>* named =
      Holder.DataObjectNames().Find(TLookupIndex<TInterfaceObject>::Fold(QStringLiteral("code")));
  // Fold turns the name into the index's lookup key. A null result would mean the import left its
  // columns out of the model-wide index.
  ASSERT_NE(named, nullptr);
  EXPECT_TRUE(named->contains(cols->Items(1)));
  // Renaming after the import must update the table's own name lookup: the new name is found
  // ignoring case, and the old name no longer resolves.
  cols->Items(2)->SetName(QStringLiteral("amount"));
  EXPECT_EQ(cols->ColumnByName(QStringLiteral("AMOUNT")), cols->Items(2));
  EXPECT_EQ(cols->ColumnByName(QStringLiteral("n")), nullptr);

  TDbRelation* r = Main()->GetForeignKeyConstraint(QStringLiteral("child_pcode_fkey"),
                                                   QStringLiteral("s.child"));
  ASSERT_NE(r, nullptr);
  // SourceTable is the referenced parent, matching FSourceTable on the record.
  EXPECT_EQ(r->SourceTable(), p);
  EXPECT_EQ(r->TargetTable(), Main()->GetTableByName(QStringLiteral("s.child")));
  EXPECT_EQ(r->RelationData()->FParentKey, QStringLiteral("parent_code_key"));
  EXPECT_EQ(r->RelationData()->FTargetColumns, QStringList{QStringLiteral("pcode")});
  EXPECT_EQ(r->RelationData()->FDeleteRule, QStringLiteral("CASCADE"));
  EXPECT_EQ(r->RelationData()->FUpdateRule, QString()); // not a rule the target lists
  // The referencing column pcode was recorded without " nn", so it is nullable. The relation is
  // expected not to mark the parent as mandatory.
  EXPECT_FALSE(r->RelationData()->FParentMandatory);
}

// A new column reads its type's values from the record, in every table the
// same as a table read on its own gives them. A second column of the same
// name (ignoring case) reads over the first column's values instead.
TEST_F(ReverseTest, NewColumnsTakeTheRecordsTypeValuesInEveryTable) {
  using TProps = QList<QPair<QString, QString>>;
  // Each row is one column of the record: its name, type and tagged properties, followed by the
  // results expected after import.
  const struct {
    const char* Column;
    const char* Type;
    TProps Props;
    const char* Text;    // the expanded type; null: as a read gives it
    const char* Default; // the default the column ends with
  } cases[] = {
      {"code", "VARCHAR", {{"LENGTH", "12"}}, "VARCHAR(12)", "'x'"}, // "CODE" reads over it
      {"name", "VARCHAR", {}, nullptr, ""},
      {"amount",
       "NUMERIC",
       {{"LENGTH", "9"}, {"DECIMALS", "3"}, {"DEFAULT", "1.5"}},
       "NUMERIC(9,3)",
       "1.5"},
      {"plain", "NUMERIC", {}, "NUMERIC", ""},
      {"n", "INTEGER", {{"DEFAULT", "0"}}, "INTEGER", "0"},
      {"m", "integer", {}, "INTEGER", ""}, // same type, other properties
      {"odd", "VARCHAR", {{"LENGTH", "7"}, {"NOSUCH", "x"}}, "VARCHAR(7)", ""},
      {"CODE", "VARCHAR", {{"DEFAULT", "'x'"}}, "VARCHAR(12)", "'x'"},
      {"other", "NOSUCHTYPE", {{"LENGTH", "3"}}, "NOSUCHTYPE", ""},
  };
  // Writes every case, in order, as a nullable column of the given record table. The same helper
  // fills all three tables, so they differ only in how they are read.
  auto record = [&](TCatalogTable* t) {
    for (const auto& c : cases) {
      TCatalogColumn* col = t->FColumns.Add(QString::fromLatin1(c.Column));
      col->FDataType = QString::fromLatin1(c.Type);
      col->FNullable = true;
      for (const auto& [tag, value] : c.Props)
        col->WriteStringProperty(tag, value);
    }
  };
  // Read once on its own, then twice through the import, where the second
  // table meets every pair of type and properties again.
  auto* read = new TDbTable(Main()->ObjectList());
  TCatalogAdo single;
  TCatalogTable* alone = single.FCatalogTables.Add(QStringLiteral("alone"));
  record(alone);
  // This is the reference: one table turned into a model table directly from its own reader,
  // outside TReverseEngineering.
  ImportCatalogObject(read, *alone);
  // Two tables with identical records go through the import, so the second meets every type and
  // property pair the first already brought in.
  record(Reader.FCatalogTables.Add(QStringLiteral("first")));
  record(Reader.FCatalogTables.Add(QStringLiteral("second")));
  TReverseEngineering re(Holder, Reader);
  re.Import();

  for (const char* name : {"first", "second"}) {
    TDbTable* t = Main()->GetTableByName(QString::fromLatin1(name));
    ASSERT_NE(t, nullptr);
    // Each imported table must have as many columns as the direct read.
    ASSERT_EQ(t->Columns()->Count(), read->Columns()->Count()) << name;
    // Nine cases give eight columns because CODE merges into code. The merged column keeps LENGTH
    // 12 from code's record and takes DEFAULT 'x' from CODE, so it ends as VARCHAR(12) with
    // default 'x'.
    ASSERT_EQ(t->Columns()->Count(), 8) << name; // "CODE" is "code"
    for (const auto& c : cases) {
      const TColumn* got = t->Columns()->ColumnByName(QString::fromLatin1(c.Column));
      const TColumn* want = read->Columns()->ColumnByName(QString::fromLatin1(c.Column));
      ASSERT_NE(got, nullptr) << name << " " << c.Column;
      // The whole set of type values must match the direct read line for line, not just the type
      // text and the default.
      EXPECT_TRUE(got->GetDataTypeDefValues().Lines() == want->GetDataTypeDefValues().Lines())
          << name << " " << c.Column;
      EXPECT_EQ(got->DataTypeText(true), want->DataTypeText(true)) << name << " " << c.Column;
      // Rows with a null Text, such as name (a VARCHAR with no LENGTH), are checked only against
      // the direct read.
      if (c.Text) {
        EXPECT_EQ(got->DataTypeText(true), QString::fromLatin1(c.Text)) << name << " " << c.Column;
      }
      // A column without a DEFAULT tag reads back as an empty string. The lowercase integer of m
      // comes out as INTEGER, and the unknown type of other keeps the name it was given.
      EXPECT_EQ(got->GetDataTypeDefValues().GetValue(u"DEFAULT"), QString::fromLatin1(c.Default))
          << name << " " << c.Column;
    }
  }
}

// Every new table starts with a primary key of the model's name template. A
// record key of that name, or one whose name comes out as it, takes it over;
// otherwise it goes and only the record's keys remain.
TEST_F(ReverseTest, ANewTablesStarterKeyGoesUnlessARecordKeyTakesItOver) {
  // A record key to add: its name and whether it is primary.
  struct TKey {
    const char* Name;
    bool Primary;
  };
  // Expectations for each case: the key names after import and what became of the starter key.
  const struct {
    const char* Case;
    QList<TKey> Keys;
    QStringList Names;   // the table's keys afterwards, in order
    bool StarterKept;    // the starter object is among them
    bool StarterPrimary; // and then still a primary key
  } cases[] = {
      {"own primary key",
       {{"t_pkey", true}, {"ix_code", false}},
       {"t_pkey", "ix_code"},
       false,
       false},
      {"no keys", {}, {}, false, false},
      {"same name", {{"PK_t", false}}, {"PK_t"}, true, false},
      {"same name in other case", {{"pk_T", true}}, {"PK_t"}, true, true},
      {"mask that comes out as the name", {{"PK_%TABLE_NP%", false}}, {"PK_t", "PK_t"}, true, true},
  };
  for (const auto& c : cases) {
    // A fresh table is created for each case, so no case sees keys left by an earlier one.
    auto* t = new TDbTable(Main()->ObjectList());
    // A new table holds exactly one key before any import: the starter checked below.
    ASSERT_EQ(t->IndexKeys()->Count(), 1);
    TIndexKey* starter = t->IndexKeys()->Items(0);
    // The object ID, not the name, tells whether the starter survived, since record keys can carry
    // the same name.
    const QString starterID = starter->ObjectID();
    TCatalogAdo reader;
    TCatalogTable* rt = reader.FCatalogTables.Add(QStringLiteral("t"));
    TCatalogColumn* id = rt->FColumns.Add(QStringLiteral("id"));
    id->FDataType = QStringLiteral("INTEGER");
    TCatalogColumn* code = rt->FColumns.Add(QStringLiteral("code"));
    code->FDataType = QStringLiteral("INTEGER");
    for (const TKey& k : c.Keys) {
      TCatalogIndex* ri = rt->FIndexes.Add(QString::fromLatin1(k.Name));
      ri->SetPrimary(k.Primary);
      ri->FUnique = true;
      // Every record key is unique; a primary key covers id, and any other key covers code.
      ri->FColumns = {QString::fromLatin1(k.Primary ? "id" : "code")};
    }
    // Imports the record straight into this table, outside TReverseEngineering.
    ImportCatalogObject(t, *rt);

    TIndexKeys* keys = t->IndexKeys();
    QStringList names;
    TIndexKey* kept = nullptr;
    for (int i = 0; i < keys->Count(); ++i) {
      names.append(keys->Items(i)->Name());
      // kept ends as the key whose ID matches the starter's, or stays null if the starter was
      // removed.
      if (keys->Items(i)->ObjectID() == starterID) kept = keys->Items(i);
    }
    // In the case-only match the list shows PK_t, the starter's name, even though the record wrote
    // pk_T.
    EXPECT_EQ(names, c.Names) << c.Case;
    EXPECT_EQ(kept != nullptr, c.StarterKept) << c.Case;
    if (kept) {
      EXPECT_EQ(kept->FPrimary, c.StarterPrimary) << c.Case;
    }
    // The table is deleted at the end of each pass, and the next case creates a new one.
    delete t;
  }
}

// Mixes objects already on the page with new records of each kind, imports twice, then places what
// the first import created.
TEST_F(ReverseTest, ExistingObjectsAreSkippedViewsUpdatedAndEverythingPlacedBelow) {
  TDbTable* old = Box(QStringLiteral("s.old"), 200, 300);
  // The old table spans y 60 to 360, the lowest edge on the page.
  old->SetBoundsRect(QRect(40, 60, 200, 300));
  Main()->RegisterObject(old);
  auto* view = new TDbView(Main()->ObjectList());
  view->SetName(QStringLiteral("s.v"));
  view->ViewData()->FSQL = QStringLiteral("SELECT 0");
  Main()->RegisterObject(view);
  // The view spans y 100 to 150, above the old table's bottom.
  view->SetBoundsRect(QRect(300, 100, 100, 50));

  // This record differs from the existing s.old only in case. It is expected to be ignored, so the
  // name match does not depend on case.
  Table(QStringLiteral("S.OLD"), {QStringLiteral("x INTEGER")});
  Table(QStringLiteral("s.new"), {QStringLiteral("x INTEGER")});
  // s.v matches the view already on the page, while s.w gets no script.
  Reader.PrepareCatalogViews({QStringLiteral("s.v"), QStringLiteral("s.w")});
  Reader.GetCatalogView(QStringLiteral("s.v"))->SetScript(QStringLiteral("SELECT 1"));
  Reader.PrepareCatalogRoutines({QStringLiteral("s.f")});
  Reader.GetCatalogRoutine(QStringLiteral("s.f"))->SetScript(QStringLiteral("CREATE FUNCTION f"));
  Reader.GetCatalogRoutine(QStringLiteral("s.f"))->FRoutineType = QStringLiteral("FUNCTION");
  Reader.PrepareCatalogSequences({QStringLiteral("s.q")});
  TCatalogSequence* q = Reader.GetCatalogSequence(QStringLiteral("s.q"));
  q->FProperties.Write(QStringLiteral("STARTWITH"), QStringLiteral("7"));
  // CYCLE is recorded as 1 and is expected to come back as CYCLE; STARTWITH is expected to come
  // back as StartWith 7.
  q->FProperties.Write(QStringLiteral("CYCLE"), QStringLiteral("1"));

  TReverseEngineering re(Holder, Reader);
  re.Import();
  // Existing tables are left alone and logged, while the existing view has its SQL replaced.
  EXPECT_TRUE(re.FLog.contains(QStringLiteral("[table] S.OLD already exists, ignored")));
  EXPECT_TRUE(re.FLog.contains(QStringLiteral("[view] s.w: no script definition available")));
  EXPECT_EQ(view->ViewData()->FSQL, QStringLiteral("SELECT 1")); // updated in place
  auto* group = dynamic_cast<TDbRoutineGroup*>(
      Main()->GetObjectByName(QStringLiteral("RE_ROUTINEGROUP"), dotRoutineGroup));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->Routines()->Count(), 1);
  EXPECT_EQ(group->Routines()->Items(0)->FRoutineType, QStringLiteral("FUNCTION"));
  // The holder's sequence list is expected to hold the imported sequence first.
  TSequence* s = Holder.Sequences()->Items(0);
  EXPECT_EQ(s->Name(), QStringLiteral("s.q"));
  EXPECT_EQ(s->FProperties.GetValue(u"StartWith"), QStringLiteral("7"));
  EXPECT_EQ(s->FProperties.GetValue(u"Cycle"), QStringLiteral("CYCLE"));

  // A second run finds the routine and the sequence too.
  TReverseEngineering again(Holder, Reader);
  // A second import over the same reader finds the routine and sequence already in the model.
  again.Import();
  EXPECT_TRUE(again.FLog.contains(QStringLiteral("[routine] s.f already exists, ignored")));
  EXPECT_TRUE(again.FLog.contains(QStringLiteral("[sequence] s.q already exists, ignored")));

  TPagePainter painter;
  // Places the boxes the first import created, with a gap of 100 below the lowest existing edge.
  // That edge is max(360, 150) = 360, so each new box's top is 460.
  re.Place(painter, 100);
  // The new boxes (the group, the new view, the new table) start below the
  // old table and the old view.
  const int bottom = std::max(old->Top() + old->Height(), view->Top() + view->Height());
  for (TBoxObject* b : re.ImportedBoxes()) {
    EXPECT_EQ(b->Top(), bottom + 100) << b->Name().toStdString();
  }
  ASSERT_EQ(re.ImportedBoxes().size(), 3);
  // The group is the first box in the row and sits at the left margin of 50.
  EXPECT_EQ(group->Left(), 50);
}

// SetOption matches keys regardless of case ("tableindexes" sets FTableIndexes) and accepts "1"
// and "false" as booleans. It throws EQvError on an unknown key or a value that is not boolean.
TEST(ReverseOptions, KeysOfTheSettingsSection) {
  TReverseEngineeringConfig c;
  c.SetOption(QStringLiteral("IgnoreCollationFlag"), QStringLiteral("1"));
  c.SetOption(QStringLiteral("tableindexes"), QStringLiteral("false"));
  EXPECT_TRUE(c.FIgnoreCollationFlag);
  EXPECT_FALSE(c.FTableIndexes);
  EXPECT_THROW(c.SetOption(QStringLiteral("nosuch"), QStringLiteral("1")), EQvError);
  EXPECT_THROW(c.SetOption(QStringLiteral("tabletriggers"), QStringLiteral("maybe")), EQvError);
  TSchema2 target;
  target.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
  TCatalogAdo reader;
  c.FAppendScriptTerminator = true;
  // ApplyTo copies the settings into the reader. The terminator comes from the target schema
  // because FAppendScriptTerminator is set, and TableIndexes becomes FExtractTableIndexes.
  c.ApplyTo(reader, target);
  EXPECT_EQ(reader.FScriptTerm, target.GetScriptTerminator());
  EXPECT_FALSE(reader.FExtractTableIndexes);
  EXPECT_TRUE(reader.FIgnoreCollationFlag);
}

// Routines come in the reader's call order (callees first), the rest by name;
// what the reader could not hold is logged and counted as skipped.
TEST_F(ReverseTest, RoutinesInCallOrderAndUnreadObjectsLogged) {
  // The routines are prepared in name order, and the reader's call order then rearranges them.
  Reader.PrepareCatalogRoutines(
      {QStringLiteral("a_caller"), QStringLiteral("b_callee"), QStringLiteral("c_alone")});
  // gone is in the call order but has no record. It yields no routine and, judging by the counts
  // below, no skipped entry.
  Reader.FRoutineOrder = {QStringLiteral("b_callee"), QStringLiteral("a_caller"),
                          QStringLiteral("gone")};
  // A reader-side skip line, expected to appear in the import log exactly as given.
  Reader.FSkipped = {QStringLiteral("[domain] d: domains are not read; its columns take its type")};
  TReverseEngineering re(Holder, Reader);
  re.Import();
  auto* group = dynamic_cast<TDbRoutineGroup*>(
      Main()->GetObjectByName(QStringLiteral("RE_ROUTINEGROUP"), dotRoutineGroup));
  ASSERT_NE(group, nullptr);
  QStringList order;
  for (int i = 0; i < group->Routines()->Count(); ++i)
    order.append(group->Routines()->Items(i)->Name());
  // c_alone is not in the call order, so it follows the ordered routines.
  EXPECT_EQ(order, (QStringList{QStringLiteral("b_callee"), QStringLiteral("a_caller"),
                                QStringLiteral("c_alone")}));
  EXPECT_TRUE(re.FLog.contains(Reader.FSkipped.first()));
  // The single skipped count comes from FSkipped, while the routine count covers all three.
  EXPECT_EQ(re.FCounts.Skipped, 1);
  EXPECT_EQ(re.FCounts.Routines, 3);
}
