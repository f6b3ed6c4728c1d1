// Automatic layout: rows, columns and levels of boxes, cycles between
// tables, and the command as one undo step that leaves annotations alone.

#include "designer/AutoLayoutEngine.h"
#include "designer/PagePainter.h"
#include "model/Annotations.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Undo.h"
#include "schema/Schema2.h"

#include <gtest/gtest.h>

namespace {

class AutoLayoutTest : public ::testing::Test {
protected:
  void SetUp() override {
    Holder.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
  }
  TDesignPage* Main() { return Holder.Pages()->MainPage(); }
  // Unlike the drawing fixture, this helper registers the table on the page and gives it no
  // columns, leaving it at the origin with the given size.
  TDbTable* Box(const QString& Name, int W = 100, int H = 40) {
    auto* t = new TDbTable(Main()->ObjectList());
    t->SetName(Name);
    t->SetBoundsRect(QRect(0, 0, W, H));
    Main()->RegisterObject(t);
    return t;
  }
  TDbRelation* Link(TDbTable* Parent, TDbTable* Child) {
    auto* r = new TDbRelation(Main()->ObjectList());
    r->SetName(Parent->Name() + QLatin1Char('_') + Child->Name());
    r->Link(Parent, Child);
    Main()->RegisterObject(r);
    return r;
  }
  // The box's top-left corner, which is what the layouts set.
  static QPoint At(const TBoxObject* b) { return {b->Left(), b->Top()}; }
  TModelHolder Holder;
};

} // namespace

TEST_F(AutoLayoutTest, ColumnsOrderLikeRowsAndWrapAtThePageHeight) {
  TDbTable* b = Box(QStringLiteral("B"), 100, 40);
  TDbTable* a = Box(QStringLiteral("A"), 120, 70);
  TDbTable* c = Box(QStringLiteral("c"), 80, 30);
  int x = 50;
  // The arguments are a spacing of 100, a page height of 10000, a start of 50, and x as the
  // column's left edge, which the call updates. The result is c at y 50, then B at 50 + 30 + 100 =
  // 180, then A at 180 + 40 + 100 = 320, whatever order they are passed in.
  TAutoLayout::Vertical(Main(), {b, a, c}, 100, 10000, 50, x);
  EXPECT_EQ(At(c), QPoint(50, 50));
  EXPECT_EQ(At(b), QPoint(50, 180));
  EXPECT_EQ(At(a), QPoint(50, 320));
  // After the call x is the column's left edge plus its widest box, 120.
  EXPECT_EQ(x, 50 + 120);

  x = 50;
  // With a page height of 300, A would end at 320 + 70 = 390, so it starts a new column at 50 +
  // 100 (the widest box so far, B) + 100 spacing = 250, back at y 50.
  TAutoLayout::Vertical(Main(), {b, a, c}, 100, 300, 50, x);
  EXPECT_EQ(At(c), QPoint(50, 50));
  EXPECT_EQ(At(b), QPoint(50, 180));
  EXPECT_EQ(At(a), QPoint(50 + 100 + 100, 50)); // 320 + 70 > 300
  EXPECT_EQ(x, 250 + 120);
}

TEST_F(AutoLayoutTest, LevelsFollowTheRelationships) {
  TDbTable* p = Box(QStringLiteral("P"), 100, 40);
  TDbTable* c1 = Box(QStringLiteral("C1"), 110, 60);
  TDbTable* c2 = Box(QStringLiteral("C2"), 90, 50);
  TDbTable* u = Box(QStringLiteral("U"), 70, 30);
  Link(p, c1);
  Link(p, c2);
  Link(c1, c1); // a self reference changes no level
  auto* v = new TDbView(Main()->ObjectList());
  v->SetName(QStringLiteral("V"));
  v->SetBoundsRect(QRect(900, 900, 60, 20));
  Main()->RegisterObject(v);

  // The view row comes first at y 50. Each table level's row then starts 100 further right than
  // the one before (150, 250, 350) and 100 below the tallest box of the level above.
  TAutoLayout::Hierarchical(Main(), 50, 100, 4500, 6000, 50);
  EXPECT_EQ(At(v), QPoint(50, 50)); // views first, in a row
  // Level 0 holds only U, which has no relationships.
  const int y0 = 50 + 20 + 100;     // below the view row, plus the offset
  EXPECT_EQ(At(u), QPoint(150, y0));
  // P is one level down: U's height 30 plus the 100 offset.
  EXPECT_EQ(At(p), QPoint(250, y0 + 30 + 100));
  // The children's row is below P's height of 40 plus the offset.
  const int y2 = y0 + 30 + 100 + 40 + 100;
  // Children take their parent's ordering key; among equal keys the
  // descending name order stays.
  EXPECT_EQ(At(c2), QPoint(350, y2));
  // C1 follows C2 in the row: 350 plus C2's width of 90 plus the spacing of 100.
  EXPECT_EQ(At(c1), QPoint(350 + 90 + 100, y2));
  EXPECT_EQ(u->AutoLevel(), 0);
  EXPECT_EQ(p->AutoLevel(), 1);
  EXPECT_EQ(c1->AutoLevel(), 2);
}

TEST_F(AutoLayoutTest, AnEmptyLevelStillAddsTheOffset) {
  // Only related tables: level 0 is empty.
  TDbTable* p = Box(QStringLiteral("P"), 100, 40);
  TDbTable* c = Box(QStringLiteral("C"), 100, 40);
  Link(p, c);
  TAutoLayout::Hierarchical(Main(), 50, 100, 4500, 6000, 50);
  // Without views or unrelated tables, P still lands at 50 + 100 + 100 = 250, and C at 250 + 40 +
  // 100 = 390, at x 350 as the second level.
  EXPECT_EQ(At(p), QPoint(250, 50 + 100 + 100));
  EXPECT_EQ(At(c), QPoint(350, 250 + 40 + 100));
}

TEST_F(AutoLayoutTest, CyclesTerminateWithOneTablePerLevel) {
  struct TCase {
    int Tables;
    bool Chord; // an extra edge back into the middle of the cycle
  };
  // The 2000-table ring checks that the level search ends on a long cycle as well as a short one.
  for (const TCase& k : {TCase{3, false}, TCase{3, true}, TCase{2000, false}}) {
    SCOPED_TRACE(k.Tables);
    TModelHolder holder;
    TDesignPage* page = holder.Pages()->MainPage();
    QList<TDbTable*> tables;
    for (int i = 0; i < k.Tables; ++i) {
      auto* t = new TDbTable(page->ObjectList());
      // The names are padded to four digits, so text order matches numeric order.
      t->SetName(QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0')));
      t->SetBoundsRect(QRect(0, 0, 100, 40));
      page->RegisterObject(t);
      tables.append(t);
    }
    auto link = [&](TDbTable* a, TDbTable* b) {
      auto* r = new TDbRelation(page->ObjectList());
      r->SetName(a->Name() + QLatin1Char('_') + b->Name());
      r->Link(a, b);
      page->RegisterObject(r);
    };
    // Each table links to the next and the last links back to the first, forming one ring.
    for (int i = 0; i < k.Tables; ++i)
      link(tables[i], tables[(i + 1) % k.Tables]);
    // The chord from T2 back to T1 makes a second cycle that shares an edge with the ring.
    if (k.Chord) link(tables[2], tables[1]);
    TAutoLayout::Hierarchical(page, 50, 100, 4500, 6000, 50);
    // Levels 1..n, each used once: the cycle is cut at one edge.
    QSet<int> levels;
    for (TDbTable* t : tables) {
      EXPECT_GE(t->AutoLevel(), 1);
      EXPECT_LE(t->AutoLevel(), k.Tables);
      levels.insert(t->AutoLevel());
      // Level 0 is empty and still adds the offset.
      EXPECT_EQ(t->Top(), 50 + 100 + 100 + 140 * (t->AutoLevel() - 1)) << t->Name().toStdString();
    }
    // n distinct levels, each between 1 and n, means every table got a level of its own.
    EXPECT_EQ(levels.size(), k.Tables);
  }
}

TEST_F(AutoLayoutTest, CommandIsOneUndoStepAndLeavesAnnotationsAlone) {
  TDbTable* b = Box(QStringLiteral("B"));
  TDbTable* a = Box(QStringLiteral("A"));
  Link(a, b);
  // Both tables are moved far from where any layout puts them, so each run changes the model.
  a->SetBoundsRect(QRect(3000, 3000, 100, 40));
  b->SetBoundsRect(QRect(700, 20, 100, 40));
  auto* note = new TDbNote(Main()->ObjectList());
  note->SetBoundsRect(QRect(400, 400, 150, 80));
  Main()->RegisterObject(note);
  TPagePainter painter;
  // The page is measured before Run, which receives the painter.
  painter.Measure(Main(), true);
  // The model XML is saved before the runs so the undo steps can be checked against it.
  const QString before = Holder.GetModelXML();
  const QRect noteBefore = note->GetBoundsRect();
  const int steps = Holder.UndoList()->Count();

  for (TAutoLayoutType type : {altHorizontal, altVertical, altHierarchical}) {
    TAutoLayout::Run(Holder, Main(), painter, type, 100);
    EXPECT_EQ(note->GetBoundsRect(), noteBefore);
    // For horizontal and vertical layouts B starts at x 50; in the hierarchical one it is A's
    // child on level 2, whose row starts at 350.
    EXPECT_EQ(At(Main()->GetTableByName(QStringLiteral("B"))).x(),
              type == altHierarchical ? 350 : 50);
  }
  EXPECT_TRUE(Holder.Modified());
  // Each of the three runs adds exactly one undo entry.
  EXPECT_EQ(Holder.UndoList()->Count(), steps + 3);
  EXPECT_EQ(Holder.UndoAction(), QStringLiteral("Auto layout"));
  for (int i = 0; i < 3; ++i)
    Holder.RestoreUndo();
  EXPECT_EQ(Holder.GetModelXML(), before);
}
