/*
 * Tests how the model holder connects tables: a one-to-many relationship that copies the parent's
 * key into the child as foreign-key columns, and a many-to-many link that adds an associative
 * table with one relationship to each parent. The tests use the fixture's M, Main(), AddTable and
 * ColumnNames, plus two helpers here that scan a page's object list. Each test checks names,
 * columns, key flags, the page objects land on and the undo list, and some restore the undo step
 * to check the page's earlier contents come back. Refused connections must throw EQvError and
 * leave neither an undo step nor the modified flag.
 */
#include "ModelFixture.h"
#include "foundation/Errors.h"
#include "foundation/XML.h"
#include "model/Undo.h"

namespace {
// Adds two static scans over a page's object list, used after a connect to pick out or count what
// it created.
class ConnectTest : public ModelTest {
protected:
  // Relationships of a page whose child is Child, in list order.
  static QList<TDbRelation*> RelationsTo(TDesignPage* Page, TDbTable* Child) {
    QList<TDbRelation*> l;
    // dynamic_cast yields nullptr for tables, notes and other non-relationship objects, so only
    // relationships are tested; the match is by object ID, comparing TargetID with the child's
    // ObjectID.
    for (int i = 0; i < Page->ObjectList()->Count(); ++i)
      if (auto* r = dynamic_cast<TDbRelation*>(Page->ObjectList()->Items(i)))
        if (r->TargetID() == Child->ObjectID()) l.append(r);
    return l;
  }
  // Counts every object on the page whose ObjectType equals Kind; the undo checks use it to
  // confirm that relationships or tables are gone again.
  static int CountKind(TDesignPage* Page, TDesignObjectType Kind) {
    int n = 0;
    for (int i = 0; i < Page->ObjectList()->Count(); ++i)
      if (Page->ObjectList()->Items(i)->ObjectType() == Kind) ++n;
    return n;
  }
};
} // namespace

TEST_F(ConnectTest, RelationshipCreatesForeignKeyInChildUnderOneUndoStep) {
  TDbTable* cust =
      AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID"), QStringLiteral("NAME")});
  TDbTable* ord = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*NO")});
  // CUSTOMER's key column ID is appended to ORDERS after its own NO, giving {NO, ID}; the
  // relationship name puts the child first and the parent second, FK_ORDERS_CUSTOMER.
  TDbRelation* r = M.CreateRelationship(cust, ord);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Page(), Main());
  EXPECT_EQ(r->Name(), QStringLiteral("FK_ORDERS_CUSTOMER"));
  EXPECT_EQ(r->SourceTable(), cust);
  EXPECT_EQ(r->TargetTable(), ord);
  EXPECT_EQ(ColumnNames(ord), (QStringList{"NO", "ID"}));
  TColumn* fk = ord->Columns()->ColumnByName(QStringLiteral("ID"));
  // The copied column is required but does not join the child's primary key; the parent's columns
  // stay as they were.
  EXPECT_TRUE(fk->Required());
  EXPECT_FALSE(fk->PrimaryKey());
  EXPECT_TRUE(fk->ForeignKey()); // the page update recounted the child's keys
  EXPECT_EQ(ColumnNames(cust), (QStringList{"ID", "NAME"}));
  // Without the FAutoCreateFKIndex option (the next test turns it on), the relationship records no
  // auto index and the child has no index tied to its object ID.
  EXPECT_FALSE(r->RelationData()->FFKAutoIndex);
  EXPECT_EQ(ord->IndexKeys()->GetRelationshipIndex(r->ObjectID()), nullptr);
  EXPECT_TRUE(M.Modified());
  // Adding the column and the relationship together makes a single undo entry, named "Create
  // relationship".
  EXPECT_EQ(M.UndoList()->Count(), 1);
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Create relationship"));

  // After restoring, ORDERS is looked up again by name instead of through ord, and must be back to
  // its single column with no relationship left on the page.
  M.RestoreUndo();
  EXPECT_EQ(CountKind(Main(), dotRelationship), 0);
  TDbTable* ordBack = Main()->GetTableByName(QStringLiteral("ORDERS"));
  ASSERT_NE(ordBack, nullptr);
  EXPECT_EQ(ColumnNames(ordBack), (QStringList{"NO"}));
}

TEST_F(ConnectTest, AutoCreateFKIndexGivesTheChildAnIndex) {
  // With the option on, the relationship records FFKAutoIndex and the child gets an index found by
  // the relationship's object ID that holds the foreign-key column ID.
  M.Model()->FAutoCreateFKIndex = true;
  TDbTable* cust = AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID")});
  TDbTable* ord = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*NO")});
  TDbRelation* r = M.CreateRelationship(cust, ord);
  EXPECT_TRUE(r->RelationData()->FFKAutoIndex);
  TIndexKey* ix = ord->IndexKeys()->GetRelationshipIndex(r->ObjectID());
  ASSERT_NE(ix, nullptr);
  EXPECT_TRUE(ix->ContainsColumn(QStringLiteral("ID")));
}

TEST_F(ConnectTest, SecondRelationshipBetweenSameTablesIsMadeUnique) {
  TDbTable* cust = AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID")});
  TDbTable* ord = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*NO")});
  TDbRelation* r1 = M.CreateRelationship(cust, ord);
  // The second relationship between the same pair gets the suffix 2 on its name, and because
  // ORDERS already has an ID column from the first one, its foreign-key column becomes ID1. Each
  // create is a separate undo entry.
  TDbRelation* r2 = M.CreateRelationship(cust, ord);
  EXPECT_EQ(r1->Name(), QStringLiteral("FK_ORDERS_CUSTOMER"));
  EXPECT_EQ(r2->Name(), QStringLiteral("FK_ORDERS_CUSTOMER2"));
  EXPECT_EQ(r2->RelationData()->FTargetColumns, (QStringList{"ID1"}));
  EXPECT_EQ(M.UndoList()->Count(), 2);
}

TEST_F(ConnectTest, ManyToManyAddsCentredAssociativeTableAndTwoRelationships) {
  TDbTable* student = AddTable(QStringLiteral("STUDENT"), {QStringLiteral("*ID")});
  // Bounds are set so both centres are known; the new table must be placed at the midpoint of the
  // two centres.
  student->SetBoundsRect(QRect(0, 0, 100, 60));
  TDbTable* course = AddTable(QStringLiteral("COURSE"), {QStringLiteral("*CODE")});
  course->SetBoundsRect(QRect(300, 200, 140, 80));
  Main()->RegisterObject(student);
  Main()->RegisterObject(course);

  TDbTable* link = M.CreateManyToMany(student, course);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Page(), Main());
  // The associative table is named from the second table, an underscore and the first,
  // COURSE_STUDENT, which matches the template case "%TARGET%_%SOURCE%" in the next test.
  EXPECT_EQ(link->Name(), QStringLiteral("COURSE_STUDENT"));
  // Centres (50, 30) and (370, 240): the new table's centre is (210, 135).
  EXPECT_EQ(link->CenterX(), 210);
  EXPECT_EQ(link->CenterY(), 135);

  // The relationships come in argument order, STUDENT's first, and each is named FK_, the link
  // table's name, an underscore and the parent's name.
  const QList<TDbRelation*> rels = RelationsTo(Main(), link);
  ASSERT_EQ(rels.size(), 2);
  EXPECT_EQ(rels[0]->SourceTable(), student);
  EXPECT_EQ(rels[0]->Name(), QStringLiteral("FK_COURSE_STUDENT_STUDENT"));
  EXPECT_EQ(rels[1]->SourceTable(), course);
  EXPECT_EQ(rels[1]->Name(), QStringLiteral("FK_COURSE_STUDENT_COURSE"));
  EXPECT_EQ(CountKind(Main(), dotRelationship), 2);
  // The link table takes each parent's key in turn, ID then CODE, and both end as required
  // foreign-key columns.
  EXPECT_EQ(ColumnNames(link), (QStringList{"ID", "CODE"}));
  for (const QString& c : {QStringLiteral("ID"), QStringLiteral("CODE")}) {
    EXPECT_TRUE(link->Columns()->ColumnByName(c)->ForeignKey()) << c.toStdString();
    EXPECT_TRUE(link->Columns()->ColumnByName(c)->Required()) << c.toStdString();
  }

  // One step takes back the table and both relationships.
  EXPECT_EQ(M.UndoList()->Count(), 1);
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Create relationship"));
  // Restoring the single step leaves the two parent tables and removes the link table and both
  // relationships.
  M.RestoreUndo();
  EXPECT_EQ(CountKind(Main(), dotTable), 2);
  EXPECT_EQ(CountKind(Main(), dotRelationship), 0);
}

TEST_F(ConnectTest, AssociativeTableNameFollowsTemplateAndDefaultSchema) {
  // Cases: qualified names S1.STUDENT and S2.COURSE lose their own prefixes and the default schema
  // APP is put in front; a "%" inside a table name is copied as text, so "A%TARGET%" is not
  // expanded again; "%source:L3%" takes the leftmost three letters of STUDENT, STU, and
  // "%TARGET:R3%" the rightmost three of COURSE, RSE; a template without variables gives LINK as
  // it stands, still prefixed by the default schema.
  struct Case {
    const char* Template;
    const char* Schema;
    const char* First;
    const char* Second;
    const char* Expected;
  } cases[] = {
      {"%TARGET%_%SOURCE%", "", "STUDENT", "COURSE", "COURSE_STUDENT"},
      {"%TARGET%_%SOURCE%", "APP", "S1.STUDENT", "S2.COURSE", "APP.COURSE_STUDENT"},
      // A "%" in a table name is text, not the start of a variable.
      {"%TARGET%_%SOURCE%", "", "A%TARGET%", "B%", "B%_A%TARGET%"},
      {"%source:L3%_%TARGET:R3%_LNK", "", "STUDENT", "COURSE", "STU_RSE_LNK"},
      {"LINK", "APP", "STUDENT", "COURSE", "APP.LINK"},
  };
  for (const Case& c : cases) {
    // Each case uses a fresh holder, so the template and default schema set for one case cannot
    // reach the next.
    TModelHolder h;
    h.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
    h.Model()->FAssociativeTableNameTPL = QString::fromUtf8(c.Template);
    h.Model()->FDefaultSchema = QString::fromUtf8(c.Schema);
    TDesignPage* main = h.Pages()->MainPage();
    // The third argument places the table on the local holder's main page rather than on the
    // fixture's Main().
    TDbTable* a = AddTable(QString::fromUtf8(c.First), {QStringLiteral("*A_ID")}, main);
    TDbTable* b = AddTable(QString::fromUtf8(c.Second), {QStringLiteral("*B_ID")}, main);
    TDbTable* link = h.CreateManyToMany(a, b);
    EXPECT_EQ(link->Name(), QString::fromUtf8(c.Expected)) << c.Template << " " << c.First;
    // The link table's columns are A_ID then B_ID in every case, whatever name the template gives
    // it.
    EXPECT_EQ(ColumnNames(link), (QStringList{"A_ID", "B_ID"})) << c.Template;
  }
}

TEST_F(ConnectTest, TakenAssociativeNameIsMadeUniqueBeforeRelationshipsAreNamed) {
  TDbTable* student = AddTable(QStringLiteral("STUDENT"), {QStringLiteral("*ID")});
  TDbTable* course = AddTable(QStringLiteral("COURSE"), {QStringLiteral("*CODE")});
  TDbTable* taken = AddTable(QStringLiteral("COURSE_STUDENT"), {QStringLiteral("X")});
  for (TDbTable* t : {student, course, taken})
    Main()->RegisterObject(t);

  // COURSE_STUDENT is already taken, so the new table becomes COURSE_STUDENT2, and both
  // relationships are named after that final name; the existing table keeps its name and its
  // single column X.
  TDbTable* link = M.CreateManyToMany(student, course);
  EXPECT_EQ(link->Name(), QStringLiteral("COURSE_STUDENT2"));
  EXPECT_EQ(taken->Name(), QStringLiteral("COURSE_STUDENT"));
  const QList<TDbRelation*> rels = RelationsTo(Main(), link);
  ASSERT_EQ(rels.size(), 2);
  EXPECT_EQ(rels[0]->Name(), QStringLiteral("FK_COURSE_STUDENT2_STUDENT"));
  EXPECT_EQ(rels[1]->Name(), QStringLiteral("FK_COURSE_STUDENT2_COURSE"));
  EXPECT_EQ(ColumnNames(taken), (QStringList{"X"}));
}

TEST_F(ConnectTest, ConnectionOnAnotherPageReachesTheMainPage) {
  TDesignPage* p2 = M.Pages()->CreatePage();
  // The second page is made active and holds both tables, so the connect happens away from the
  // main page.
  M.SetActivePage(p2);
  TDbTable* student = AddTable(QStringLiteral("STUDENT"), {QStringLiteral("*ID")}, p2);
  TDbTable* course = AddTable(QStringLiteral("COURSE"), {QStringLiteral("*CODE")}, p2);
  p2->RegisterObject(student);
  p2->RegisterObject(course);

  // The link table and both relationships are on p2, and the main page's list must hold objects
  // with the same object IDs: the table and a valid relationship for each.
  TDbTable* link = M.CreateManyToMany(student, course);
  EXPECT_EQ(link->Page(), p2);
  const QList<TDbRelation*> rels = RelationsTo(p2, link);
  ASSERT_EQ(rels.size(), 2);
  TDesignObjectList* main = Main()->ObjectList();
  EXPECT_TRUE(main->ContainsObjectID(link->ObjectID()));
  for (TDbRelation* r : rels) {
    auto* copy = dynamic_cast<TDbRelation*>(main->GetObjectID(r->ObjectID()));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Valid());
  }
  M.Pages()->UpdateAll(); // the copies resolve, so the update keeps them
  EXPECT_EQ(CountKind(Main(), dotRelationship), 2);
}

TEST_F(ConnectTest, TablesNotSharingAPageAreRefusedWithoutUndoStep) {
  TDbTable* cust = AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID")});
  TDesignPage* p2 = M.Pages()->CreatePage();
  TDbTable* other = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*NO")}, p2);
  // A second holder, so the ITEM table belongs to another model entirely.
  TModelHolder h;
  TDbTable* foreign = AddTable(QStringLiteral("ITEM"), {}, h.Pages()->MainPage());

  // A null child, tables on different pages of the same model, and a table of another model (even
  // paired with itself) must each throw.
  EXPECT_THROW(M.CreateRelationship(cust, nullptr), EQvError);
  EXPECT_THROW(M.CreateRelationship(cust, other), EQvError);
  EXPECT_THROW(M.CreateManyToMany(cust, other), EQvError);
  EXPECT_THROW(M.CreateManyToMany(foreign, foreign), EQvError);
  // No undo entry, no modified flag, only CUSTOMER on the main page and no column added to it:
  // each refusal happens before anything changes.
  EXPECT_EQ(M.UndoList()->Count(), 0);
  EXPECT_FALSE(M.Modified());
  EXPECT_EQ(Main()->ObjectList()->Count(), 1);
  EXPECT_EQ(ColumnNames(cust), (QStringList{"ID"}));
}

TEST_F(ConnectTest, NewObjectsTakeTheDefaultFormat) {
  TDbTable* student = AddTable(QStringLiteral("STUDENT"), {QStringLiteral("*ID")});
  TDbTable* course = AddTable(QStringLiteral("COURSE"), {QStringLiteral("*CODE")});
  // Formats as a style group keeps them: taken from styled objects.
  auto* styledTable = new TDbTable(Main()->ObjectList());
  styledTable->FBackgroundColor = RGBColor(1, 2, 3);
  const QString tableFormat = styledTable->GetFormatXML();
  // Only the format XML strings are kept, so the temporary styled objects can be deleted before
  // the callback runs.
  delete styledTable;
  auto* styledRel = new TDbRelation(Main()->ObjectList());
  styledRel->SetLineColor(RGBColor(200, 0, 0));
  const QString relFormat = styledRel->GetFormatXML();
  delete styledRel;
  // The callback is asked for each new object and answers by object kind: the table format for
  // tables, the relationship format for relationships, and a null string for anything else.
  M.OnDefaultFormat = [&](TDesignObject* o) {
    if (o->ObjectType() == dotTable) return tableFormat;
    if (o->ObjectType() == dotRelationship) return relFormat;
    return QString();
  };

  TDbTable* link = M.CreateManyToMany(student, course);
  EXPECT_EQ(link->FBackgroundColor, RGBColor(1, 2, 3));
  for (TDbRelation* r : RelationsTo(Main(), link))
    EXPECT_EQ(r->LineColor(), RGBColor(200, 0, 0));
  // Without a format the defaults stay.
  M.OnDefaultFormat = nullptr;
  TDbRelation* plain = M.CreateRelationship(student, course);
  // A relationship made with no callback keeps the default black line.
  EXPECT_EQ(plain->LineColor(), clBlack);
}

// A new relationship is in the state the next model-wide update would leave
// it in: its mandatory flag follows the foreign-key columns it has, so it is
// drawn the same before and after the model is saved and read back.
TEST_F(ConnectTest, NewRelationshipTakesTheMandatoryFlagItsColumnsGive) {
  struct Case {
    const char* Name;
    bool AutoCreateFK;
    bool ParentKey;
    bool Mandatory;
  };
  // Cases: with FAutoCreateFK on, the relationship is mandatory, also when the parent has no key
  // column; with it off no foreign-key columns are made and the flag is false.
  const Case cases[] = {
      {"foreign-key columns made", true, true, true},
      {"no foreign-key columns made", false, true, false},
      {"parent without a key", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A model of its own: the option changed here would reach the
    // relationships of the other cases at the next model-wide update.
    TModelHolder h;
    h.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
    h.Model()->FAutoCreateFK = c.AutoCreateFK;
    TDesignPage* page = h.Pages()->MainPage();
    TDbTable* parent = AddTable(QStringLiteral("P"),
                                {c.ParentKey ? QStringLiteral("*ID") : QStringLiteral("ID")}, page);
    TDbTable* child = AddTable(QStringLiteral("C"), {QStringLiteral("*NO")}, page);
    // Both a plain relationship and the first relationship of a many-to-many link are checked.
    for (TDbRelation* r : {h.CreateRelationship(parent, child),
                           RelationsTo(page, h.CreateManyToMany(parent, child)).first()}) {
      EXPECT_EQ(r->RelationData()->FParentMandatory, c.Mandatory);
      // The model's XML taken before the model-wide update must equal the XML after it, so
      // creating the relationship left nothing for the update to change.
      const QString text = h.GetModelXML();
      h.Pages()->UpdateAll();
      EXPECT_EQ(h.GetModelXML(), text);
    }
  }
}
