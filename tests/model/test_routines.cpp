/*
 * Exercises routine groups in the model: naming new routines, renaming clashing names, moving a
 * routine inside its group, export indexes, clashes with table names, the XML round trip and
 * translation to another target schema. Each test builds its groups with AddGroup, which places a
 * group on the main page's object list and fills it with routines named exactly as given.
 * RoutineNames reads the names back in list order so that one comparison checks both names and
 * order. TRoutineReport records the messages that a translation writes, so a test can compare them
 * as plain strings.
 */
#include "ModelFixture.h"
#include "foundation/XML.h"
#include "model/DbRoutine.h"
#include "model/WriterObject.h"

namespace {
// Records each message as the writer's object name, a colon and the message index, for example
// "G:705". It drops the message arguments, so the tests compare only who reported and which
// message.
class TRoutineReport : public TWriterObject {
public:
  void WriteMessage(int Index, const QStringList&) override {
    Messages.append(ObjectName() + QLatin1Char(':') + QString::number(Index));
  }
  QStringList Messages;
};

// Walks the group's routine list by index, so the result keeps the group's order.
QStringList RoutineNames(TDbRoutineGroup* g) {
  QStringList l;
  for (int i = 0; i < g->Routines()->Count(); ++i)
    l.append(g->Routines()->Items(i)->Name());
  return l;
}
} // namespace

class RoutineTest : public ModelTest {
protected:
  // AddGroup only sets the names it is given. It calls no validation, so a test can set up
  // clashing names on purpose and then check how a later step resolves them.
  TDbRoutineGroup* AddGroup(const QString& Name, const QStringList& Routines = {}) {
    auto* g = new TDbRoutineGroup(Main()->ObjectList());
    g->SetName(Name);
    for (const QString& r : Routines)
      g->Routines()->NewItem()->SetName(r);
    return g;
  }
};

// Names come from one sequence across the whole model: A, B and then A again get 1, 2 and 3, not a
// count per group.
TEST_F(RoutineTest, NewRoutinesAreNumberedAcrossTheModel) {
  TDbRoutineGroup* a = AddGroup(QStringLiteral("A"));
  TDbRoutineGroup* b = AddGroup(QStringLiteral("B"));
  EXPECT_EQ(a->Routines()->Count(), 0);
  EXPECT_EQ(a->GroupData()->CreateRoutine()->Name(), QStringLiteral("NEW_ROUTINE1"));
  EXPECT_EQ(b->GroupData()->CreateRoutine()->Name(), QStringLiteral("NEW_ROUTINE2"));
  EXPECT_EQ(a->GroupData()->CreateRoutine()->Name(), QStringLiteral("NEW_ROUTINE3"));
  // With schema "app" and template "P" the next name is "app.P1", not "app.P4". The number is the
  // first free one for the new prefix, not a running count.
  M.Model()->FDefaultSchema = QStringLiteral("app");
  M.Model()->FRoutineNameTPL = QStringLiteral("P");
  EXPECT_EQ(b->GroupData()->CreateRoutine()->Name(), QStringLiteral("app.P1"));
  // A routine created this way is typed PROCEDURE.
  EXPECT_EQ(a->Routines()->Items(0)->FRoutineType, QStringLiteral("PROCEDURE"));
}

// Names compare without regard to case. CALC clashes with OTHER's calc, and CALC2 is also taken,
// so it becomes CALC3. The later calc then clashes as well, with CALC3 now taken, so it gets 4.
// LOAD clashes with the later load and becomes LOAD2, after which load is unique and keeps its
// name. OTHER's routines are not renamed.
TEST_F(RoutineTest, ValidateRoutineNamesRenamesClashesFromTwo) {
  AddGroup(QStringLiteral("OTHER"), {QStringLiteral("calc"), QStringLiteral("CALC2")});
  TDbRoutineGroup* g =
      AddGroup(QStringLiteral("G"), {QStringLiteral("CALC"), QStringLiteral("calc"),
                                     QStringLiteral("LOAD"), QStringLiteral("load")});
  g->GroupData()->ValidateRoutineNames();
  EXPECT_EQ(RoutineNames(g), (QStringList{"CALC3", "calc4", "LOAD2", "load"}));
  // The cache holds every routine of the model, 2 from OTHER plus 4 from G, and its lookups ignore
  // case.
  TRoutineCache cache(&M);
  EXPECT_EQ(cache.Count(), 6);
  EXPECT_TRUE(cache.Exists(QStringLiteral("Calc3")));
  // Neither LOAD1 nor load1 exists, so with a start of 0 the first candidate, LOAD1, is returned.
  EXPECT_EQ(cache.GenerateName(QStringLiteral("LOAD"), 0), QStringLiteral("LOAD1"));
  TRoutine* load = g->Routines()->Items(3);
  // The routine being checked does not clash with itself: "LOAD" matches only load, which is that
  // routine. "load2" matches G's LOAD2 and is refused.
  EXPECT_TRUE(cache.ValidateName(load, QStringLiteral("LOAD")));
  EXPECT_FALSE(cache.ValidateName(load, QStringLiteral("load2")));
  EXPECT_EQ(cache.GetObjectByID(load->ObjectID()), load);
}

// SetPosition moves the routine to that index within its own list and shifts the others. Positions
// 3 (equal to the count) and -1 leave the order as it was.
TEST_F(RoutineTest, PositionMovesOnlyWithinTheGroup) {
  TDbRoutineGroup* g = AddGroup(QStringLiteral("G"), {"A", "B", "C"});
  TRoutine* a = g->Routines()->Items(0);
  a->SetPosition(2);
  EXPECT_EQ(RoutineNames(g), (QStringList{"B", "C", "A"}));
  EXPECT_EQ(a->Position(), 2);
  a->SetPosition(3);
  a->SetPosition(-1);
  EXPECT_EQ(RoutineNames(g), (QStringList{"B", "C", "A"}));
  a->SetPosition(0);
  EXPECT_EQ(RoutineNames(g), (QStringList{"A", "B", "C"}));
}

// Returns one more than the largest export index on the main page, and 0 when there is none. With
// A = 1 and B = 4 the result is 5.
TEST_F(RoutineTest, NextExportIndexFollowsTheLargest) {
  EXPECT_EQ(TDbRoutineGroup::NextExportIndex(&M, nullptr), 0);
  AddGroup(QStringLiteral("A"))->GroupData()->FExportIndex = 1;
  TDbRoutineGroup* b = AddGroup(QStringLiteral("B"));
  b->GroupData()->FExportIndex = 4;
  TDbRoutineGroup* c = AddGroup(QStringLiteral("C"));
  EXPECT_EQ(TDbRoutineGroup::NextExportIndex(&M, c), 5);
  c->GroupData()->FExportIndex = TDbRoutineGroup::NextExportIndex(&M, c);
  // The browser text joins the name and the export index.
  EXPECT_EQ(c->BrowserText(), QStringLiteral("C: 5"));
  // Only the main page counts.
  TDesignPage* p = M.Pages()->CreatePage();
  auto* other = new TDbRoutineGroup(p->ObjectList());
  other->GroupData()->FExportIndex = 40;
  // The group on the second page, with index 40, is not counted, so the answer is 6 (after C's 5),
  // not 41.
  EXPECT_EQ(TDbRoutineGroup::NextExportIndex(&M, nullptr), 6);
}

TEST_F(RoutineTest, RoutineNamesClashWithTablesButTheGroupNameDoesNot) {
  AddTable(QStringLiteral("ORDERS"), {});
  TDbRoutineGroup* g = AddGroup(QStringLiteral("ORDERS"), {QStringLiteral("orders")});
  int count = 0;
  // The count has 2 entries, the table ORDERS and the routine "orders", matched without regard to
  // case.
  EXPECT_FALSE(M.NameIsUnique(QStringLiteral("ORDERS"), count));
  EXPECT_EQ(count, 2); // the table and the routine, not the group's name
  EXPECT_TRUE(g->CompareName(Main()->GetTableByName(QStringLiteral("ORDERS"))));
  // Renaming the group cannot end a clash through its routines; naming it
  // stops instead of counting on for ever.
  Main()->RegisterObject(g);
  // Registering g leaves its name as it is.
  EXPECT_EQ(g->Name(), QStringLiteral("ORDERS"));
  TDbRoutineGroup* h = AddGroup(QStringLiteral("orders"));
  // h has no routines and is renamed to the first numbered form, suffix 2.
  Main()->RegisterObject(h);
  EXPECT_EQ(h->Name(), QStringLiteral("orders2"));
}

TEST_F(RoutineTest, RoutineGroupRoundTripsThroughTheModelText) {
  TDbRoutineGroup* g = AddGroup(QStringLiteral("G"), {QStringLiteral("R1")});
  TRoutine* r = g->Routines()->Items(0);
  r->FCreateScript = QStringLiteral("CREATE PROCEDURE R1 AS BEGIN END");
  r->FDescription = QStringLiteral("d");
  r->FComments = QStringLiteral("c");
  r->FScope = rsGlobal;
  r->FExportScript = false;
  r->FRoutineType = QStringLiteral("FUNCTION");
  g->GroupData()->FExportIndex = 3;
  g->FCollapsed = true;
  g->FFooterFillColor = RGBColor(7, 8, 9);
  g->FBorderColor = RGBColor(1, 1, 1);

  // Writes the whole model as XML and loads it into a separate holder, so every value checked
  // below comes from the file.
  const QString xml = M.GetModelXML();
  TModelHolder copy;
  copy.SetModelXML(xml);
  auto* g2 = static_cast<TDbRoutineGroup*>(
      copy.Pages()->MainPage()->GetObjectByName(QStringLiteral("G"), dotRoutineGroup));
  ASSERT_NE(g2, nullptr);
  EXPECT_TRUE(g2->FCollapsed);
  EXPECT_EQ(g2->FFooterFillColor, RGBColor(7, 8, 9));
  // Only the footer fill colour comes back as set. The footer text colour and the border colour
  // read back as gray 128, 128, 128.
  EXPECT_EQ(g2->FFooterTextColor, RGBColor(128, 128, 128));
  EXPECT_EQ(g2->FBorderColor, RGBColor(128, 128, 128));
  EXPECT_EQ(g2->GroupData()->FExportIndex, 3);
  ASSERT_EQ(g2->Routines()->Count(), 1);
  TRoutine* r2 = g2->Routines()->Items(0);
  EXPECT_EQ(r2->FCreateScript, r->FCreateScript);
  EXPECT_EQ(r2->FDescription, QStringLiteral("d"));
  EXPECT_EQ(r2->FComments, QStringLiteral("c"));
  EXPECT_EQ(r2->FScope, rsGlobal);
  EXPECT_FALSE(r2->FExportScript);
  EXPECT_EQ(r2->FRoutineType, QStringLiteral("FUNCTION"));
  // Writing the copy gives the same text, so a second round trip changes nothing.
  EXPECT_EQ(copy.GetModelXML(), xml);

  // Missing values: scope and export index default to 0.
  TXMLDocument doc;
  doc.SetXML(QStringLiteral("<R><DATA><NAME>X</NAME><ROUTINES><ROUTINE><NAME>Q</NAME>"
                            "</ROUTINE></ROUTINES></DATA></R>"));
  // Reads the DATA element into the existing group. The routine list is replaced, so R1 is gone
  // and only Q remains.
  g2->GroupData()->ReadXML(doc.Root()->Items(0), false);
  EXPECT_EQ(g2->GroupData()->FExportIndex, 0);
  ASSERT_EQ(g2->Routines()->Count(), 1);
  EXPECT_EQ(g2->Routines()->Items(0)->FScope, rsDefault);
  EXPECT_EQ(g2->Routines()->Items(0)->FRoutineType, QStringLiteral("PROCEDURE"));
}

// The order of the cases matters: PostgreSQL comes first and keeps both of G's routines. The MySQL
// run then removes them, leaving 0. G reports 705 in the first run and 704 in the second. The
// routine-free group EMPTY reports nothing in either run.
TEST_F(RoutineTest, TranslateRemovesRoutinesWhereTheTargetHasNone) {
  TDbRoutineGroup* g = AddGroup(QStringLiteral("G"), {"A", "B"});
  AddGroup(QStringLiteral("EMPTY"));
  struct Case {
    const char* file;
    QStringList messages;
    int left;
  } cases[] = {{"POSTGRESQL9", {"G:705"}, 2}, {"MYSQL3", {"G:704"}, 0}};
  for (const Case& c : cases) {
    TSchema2 dest;
    // The path is built from the QV_SOURCE_DATA_DIR macro joined to the literal, plus the case's
    // file name and ".ini".
    dest.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/") + QString::fromLatin1(c.file) +
                      QStringLiteral(".ini"));
    TRoutineReport w;
    M.Pages()->Translate(&dest, &w);
    EXPECT_EQ(w.Messages, c.messages) << c.file;
    EXPECT_EQ(g->Routines()->Count(), c.left) << c.file;
  }
}
