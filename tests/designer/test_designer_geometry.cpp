// The designer's arithmetic without a widget: zoom table, snapping, page
// placement, fitting, hit tests and moving a selection with its lines.

#include "DrawFixture.h"
#include "designer/DesignerGeometry.h"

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
