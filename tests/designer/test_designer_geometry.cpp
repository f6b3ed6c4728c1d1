// The designer's arithmetic without a widget: zoom table, snapping, page
// placement, fitting, hit tests and moving a selection with its lines.

#include "DrawFixture.h"
#include "designer/DesignerGeometry.h"

#include <algorithm>
#include <functional>
#include <vector>

TEST(DesignerGeometry, ZoomTableAndSnapping) {
  EXPECT_EQ(ZoomLevelFactor(0), 300.0);
  EXPECT_EQ(ZoomLevelFactor(8), 100.0);
  EXPECT_EQ(ZoomLevelFactor(kHomeZoomLevel), 100.0);
  EXPECT_EQ(ZoomLevelFactor(3), 225.0);
  EXPECT_EQ(ZoomLevelFactor(18), 10.0);
  EXPECT_EQ(ClampZoomLevel(-1), 0);
  EXPECT_EQ(ClampZoomLevel(19), 18);
  struct {
    int v, g, want;
  } snaps[] = {{45, 20, 40}, {40, 20, 40}, {19, 20, 0}, {-45, 20, -40}, {-5, 20, 0}, {7, 0, 7}};
  for (const auto& c : snaps)
    EXPECT_EQ(SnapToGrid(c.v, c.g), c.want) << c.v << " by " << c.g;
}

TEST(DesignerGeometry, PlacingThePage) {
  const QSize client(800, 600);
  // Smaller than the client area: centred whatever the scroll position was.
  EXPECT_EQ(PlacePage(QRect(-300, 50, 400, 200), client), QRect(200, 200, 400, 200));
  EXPECT_EQ(ScrollRanges(QSize(400, 200), client), QSize(0, 0));
  // Larger: no gap beyond the right/bottom edge, none before the origin.
  EXPECT_EQ(PlacePage(QRect(-1500, -100, 2000, 1000), client), QRect(-1200, -100, 2000, 1000));
  EXPECT_EQ(PlacePage(QRect(30, 40, 2000, 1000), client), QRect(0, 0, 2000, 1000));
  EXPECT_EQ(ScrollRanges(QSize(2000, 1000), client), QSize(1200, 400));
}

TEST(DesignerGeometry, FitLevelIsTheLargestThatFits) {
  const QSize client(800, 600);
  EXPECT_EQ(FitZoomLevel(QRect(0, 0, 100, 100), client), 0);
  // 1000 units wide fits at 80 % (800 px) but not at 90 %.
  EXPECT_EQ(FitZoomLevel(QRect(0, 0, 1000, 100), client), 10);
  EXPECT_EQ(FitZoomLevel(QRect(0, 0, 100000, 100), client), -1);
}

class DesignerGeometryTest : public DrawTest {};

TEST_F(DesignerGeometryTest, HitTestFindsBoxesLinesAndNothing) {
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("*ID")}, 100, 100, 100, 60);
  TDbTable* b = AddTable(QStringLiteral("B"), {QStringLiteral("*ID")}, 500, 100, 100, 60);
  TDbRelation* r = Connect(a, b);
  GenerateLines(r);
  for (double zoom : {100.0, 50.0, 200.0}) {
    auto at = [&](int X, int Y) { return HitTest(Main(), Scale(X, zoom), Scale(Y, zoom), zoom); };
    EXPECT_EQ(at(150, 130), a) << zoom;
    EXPECT_EQ(at(550, 130), b) << zoom;
    EXPECT_EQ(at(1000, 1000), nullptr) << zoom;
    // A point on the line between the boxes.
    const QPoint mid = RouteMiddle(ConnectorRoute(r));
    EXPECT_EQ(at(mid.x(), mid.y()), r) << zoom;
  }
}

TEST_F(DesignerGeometryTest, DraggingMovesBoxesAndKeepsLinesAttached) {
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("*ID")}, 100, 100, 100, 60);
  TDbTable* b = AddTable(QStringLiteral("B"), {QStringLiteral("*ID")}, 500, 100, 100, 60);
  TDbTable* c = AddTable(QStringLiteral("C"), {QStringLiteral("*ID")}, 70, 400, 100, 60);
  TDbRelation* ab = Connect(a, b);
  TDbRelation* ac = Connect(a, c);
  GenerateLines(ab);
  GenerateLines(ac);
  const TRoute acBefore = ConnectorRoute(ac);

  // A and C move together: their line moves along unchanged; A's line to B,
  // which stays, is routed again and still touches both boxes.
  Main()->Select(a, true);
  Main()->Select(c, true);
  TDragSession drag;
  drag.Start(Main(), a);
  EXPECT_TRUE(drag.IsMoving(a) && drag.IsMoving(c) && drag.IsMoving(ab) && drag.IsMoving(ac));
  EXPECT_FALSE(drag.IsMoving(b));
  EXPECT_TRUE(a->Dragging());
  EXPECT_EQ(drag.Step(30, 250), QPoint(30, 250));
  EXPECT_EQ(QPoint(a->Left(), a->Top()), QPoint(130, 350));
  TRoute acAfter = ConnectorRoute(ac);
  ASSERT_EQ(acAfter.size(), acBefore.size());
  for (size_t i = 0; i < acAfter.size(); ++i)
    EXPECT_EQ(acAfter[i], acBefore[i] + QPoint(30, 250));
  const TRoute abAfter = ConnectorRoute(ab);
  EXPECT_TRUE(BoxEdges(a).Contains(abAfter.front()));
  EXPECT_TRUE(BoxEdges(b).Contains(abAfter.back()));

  // Nothing crosses the page's left or top edge.
  EXPECT_EQ(drag.Step(-1000, 0), QPoint(-100, 0));
  EXPECT_EQ(a->Left(), 30);
  EXPECT_EQ(c->Left(), 0);

  drag.AlignToGrid(20, 20);
  EXPECT_EQ(a->Left() % 20, 0);
  EXPECT_EQ(a->Top() % 20, 0);
  drag.End();
  EXPECT_FALSE(a->Dragging());
}

TEST_F(DesignerGeometryTest, AlignAndResizeTheSelection) {
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("*ID")}, 100, 100, 100, 60);
  TDbTable* b = AddTable(QStringLiteral("B"), {QStringLiteral("*ID")}, 330, 170, 150, 90);
  Main()->Select(a, true);
  Main()->Select(b, true);
  TAlignInfo align;
  align.Bounds = QRect(100, 100, 380, 160);
  align.HorzAlign = 1;
  align.VertAlign = 3;
  EXPECT_TRUE(AlignSelection(Main(), align));
  EXPECT_EQ(QPoint(a->Left(), a->Top()), QPoint(100, 200));
  EXPECT_EQ(QPoint(b->Left(), b->Top()), QPoint(100, 170));
  EXPECT_FALSE(AlignSelection(Main(), align)) << "aligned boxes stay";

  TPagePainter painter;
  TResizeInfo resize;
  resize.WidthMode = 2;
  resize.HeightMode = 1;
  EXPECT_TRUE(ResizeSelection(Main(), resize, painter));
  EXPECT_EQ(resize.MaxWidth, 150);
  EXPECT_EQ(resize.MinHeight, 60);
  EXPECT_EQ(QSize(a->Width(), a->Height()), QSize(150, 60));
  EXPECT_EQ(QSize(b->Width(), b->Height()), QSize(150, 60));
}

namespace {
// What a drag of the selection moves, by a walk of the whole page: the
// selected boxes, then the lines with both ends among them, then those with
// one, each kind in list order.
std::vector<TDesignObject*> MovingByWalk(TDesignPage* Page) {
  std::vector<TDesignObject*> boxes, both, one;
  for (TDesignObject* o : Page->SelectedObjects())
    if (!dynamic_cast<TDbConnector*>(o)) boxes.push_back(o);
  const auto moves = [&](const TDesignObject* O) {
    return std::find(boxes.begin(), boxes.end(), O) != boxes.end();
  };
  TDesignObjectList* list = Page->ObjectList();
  for (int i = 0; i < list->Count(); ++i)
    if (auto* c = dynamic_cast<TDbConnector*>(list->Items(i)); c && c->Valid()) {
      const bool s = moves(c->Source()), t = moves(c->Target());
      if (s && t)
        both.push_back(c);
      else if (s || t)
        one.push_back(c);
    }
  boxes.insert(boxes.end(), both.begin(), both.end());
  boxes.insert(boxes.end(), one.begin(), one.end());
  return boxes;
}
} // namespace

TEST_F(DesignerGeometryTest, DragsFindTheMovingBoxesLinesAfterEveryChangeOfThePage) {
  // The lines of the moving boxes come from an index kept between drags: it
  // must answer what a walk of the page answers after whatever changed, and
  // be made again only when something other than a drag changed the page.
  M.SetActivePage(Main());
  for (const char* name : {"A", "B", "C", "D"}) {
    const int i = name[0] - 'A';
    AddTable(QString::fromLatin1(name), {QStringLiteral("*ID")}, 100 + 300 * (i % 2),
             100 + 250 * (i / 2), 100, 60);
  }
  const auto table = [&](const char* Name) {
    return Main()->GetTableByName(QString::fromLatin1(Name));
  };
  const auto link = [&](const char* From, const char* To) {
    TDbRelation* r = Connect(table(From), table(To));
    GenerateLines(r);
    return r;
  };
  link("A", "B");
  link("A", "C");
  link("B", "C");
  link("C", "D");
  link("D", "D"); // a line on one box: found once, moving along
  M.Pages()->UpdateAll();
  TDbRelation* moved = nullptr;
  TDragSession drag;
  const struct {
    const char* Change;
    std::function<void()> Apply;
    std::vector<const char*> Selection;
    bool Made; // the index is made again for this drag
    bool Keep; // the drag ends as on release (else as when the model goes)
  } cases[] = {
      {"first drag", [] {}, {"A"}, true, true},
      {"the same box again", [] {}, {"A"}, false, true},
      {"two boxes with a line between them", [] {}, {"A", "C"}, false, true},
      {"a box with a line on itself", [] {}, {"D"}, false, false},
      {"after a drag that did not end on release", [] {}, {"B"}, true, true},
      {"a line added", [&] { moved = link("D", "A"); }, {"A"}, true, true},
      {"a line linked to other boxes in place",
       [&] {
         moved->Link(table("B"), table("D"));
         GenerateLines(moved);
       },
       {"A"},
       true,
       true},
      {"... and found at its new ends", [] {}, {"B"}, false, true},
      {"a box moved by something else", [&] { table("C")->MoveDelta(0, 40); }, {"B"}, true, true},
      {"a line deleted", [&] { delete moved; }, {"B", "D"}, true, true},
      {"a table and its line added",
       [&] {
         AddTable(QStringLiteral("E"), {QStringLiteral("*ID")}, 800, 600, 100, 60);
         link("E", "B");
       },
       {"B"},
       true,
       true},
      {"a table deleted under an undo step",
       [&] {
         M.SaveUndo(QStringLiteral("Delete"));
         Main()->ClearSelected();
         Main()->Select(table("C"), true);
         Main()->SelectDelete(true);
         M.Pages()->UpdateAll();
       },
       {"A"},
       true,
       true},
      {"... and undone", [&] { M.RestoreUndo(); }, {"A", "D"}, true, true},
      {"a table pasted with its line",
       [&] {
         Main()->ClearSelected();
         Main()->Select(table("A"), true);
         Main()->Select(table("C"), true);
         M.CopyToClipboard();
         M.PasteFromClipboard();
       },
       {"C"},
       true,
       true},
  };
  int builds = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Change);
    c.Apply();
    Main()->ClearSelected();
    for (const char* name : c.Selection) {
      ASSERT_NE(table(name), nullptr) << name;
      Main()->Select(table(name), true);
    }
    const std::vector<TDesignObject*> expected = MovingByWalk(Main());
    drag.Start(Main(), table(c.Selection.front()));
    EXPECT_EQ(drag.Moving(), expected);
    EXPECT_GT(expected.size(), c.Selection.size()) << "lines move too";
    builds += c.Made ? 1 : 0;
    EXPECT_EQ(drag.Lines().Builds(), builds);
    drag.Step(13, 7);
    drag.Step(-4, 9);
    for (TDesignObject* o : drag.Moving())
      if (auto* line = dynamic_cast<TDbConnector*>(o)) {
        const TRoute route = ConnectorRoute(line);
        EXPECT_TRUE(BoxEdges(line->Source()).Contains(route.front()));
        EXPECT_TRUE(BoxEdges(line->Target()).Contains(route.back()));
      }
    drag.End(c.Keep);
  }
  // Something else moved while a drag was under way: its end keeps nothing.
  Main()->ClearSelected();
  Main()->Select(table("A"), true);
  drag.Start(Main(), table("A"));
  drag.Step(5, 5);
  table("D")->MoveDelta(5, 0);
  drag.Step(5, 5);
  drag.End(true);
  drag.Start(Main(), table("A"));
  EXPECT_EQ(drag.Lines().Builds(), builds + 1);
  EXPECT_EQ(drag.Moving(), MovingByWalk(Main()));
  drag.End(true);
  // Idle time after a change makes the index current before the next drag,
  // and only while no drag runs.
  table("B")->MoveDelta(0, 5);
  EXPECT_FALSE(drag.LinesCurrent(Main()));
  drag.PrepareLines(Main());
  EXPECT_TRUE(drag.LinesCurrent(Main()));
  EXPECT_EQ(drag.Lines().Builds(), builds + 2);
  drag.Start(Main(), table("A"));
  EXPECT_EQ(drag.Lines().Builds(), builds + 2);
  EXPECT_EQ(drag.Moving(), MovingByWalk(Main()));
  table("D")->MoveDelta(5, 0);
  drag.PrepareLines(Main());
  EXPECT_EQ(drag.Lines().Builds(), builds + 2);
  drag.End(true);
}
