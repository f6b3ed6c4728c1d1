// The first step of a drag draws the picture again only where the moving
// objects were, each place on its own, the lines crossing a place stroked
// only near it. What shows must be what a whole new picture shows: dashed
// and solid lines, upright and slanted, lines running off the picture, in
// every notation and at zooms whose scaling rounds differently, and far
// out, where lines are plain routes.

#include "DrawFixture.h"
#include "designer/DbDesigner.h"
#include "designer/DesignerGeometry.h"

#include <QApplication>
#include <QMouseEvent>

#include <memory>
#include <optional>
#include <vector>

namespace {

class DragPaintTest : public DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    M.SetActivePage(Main());
    D = std::make_unique<TDbDesigner>(&M);
    D->resize(820, 620);
    D->show();
    D->Settings().SnapToGrid = false;
  }
  void TearDown() override { D.reset(); }

  void Mouse(QEvent::Type Type, QPoint P, Qt::MouseButtons Buttons) {
    QWidget* vp = D->viewport();
    QMouseEvent e(Type, QPointF(P), vp->mapToGlobal(QPointF(P)),
                  Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
  }

  // A point of the box that a press picks, well inside the view.
  std::optional<QPoint> Grip(TBoxObject* Box) {
    const QRect inner = D->viewport()->rect().adjusted(10, 10, -10, -10);
    for (int dy : {3, 6, 12, 30, 60, 90})
      for (int dx : {5, 20, 45, 80, 120, 150}) {
        const QPoint client = D->ModelToClient(
            QPoint(Box->Left() + dx * Box->Width() / 170, Box->Top() + dy * Box->Height() / 110));
        const QPoint onPage = client - D->PageRect().topLeft();
        if (inner.contains(client) && HitTest(Main(), onPage.x(), onPage.y(), D->ZoomFact()) == Box)
          return client;
      }
    return std::nullopt;
  }

  std::unique_ptr<TDbDesigner> D;
};

// How many pixels differ and where, for the failure message.
std::string Differences(const QImage& A, const QImage& B) {
  if (A.size() != B.size()) return "sizes differ";
  QRect r;
  int n = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x)
      if (A.pixel(x, y) != B.pixel(x, y)) {
        ++n;
        r = r.united(QRect(x, y, 1, 1));
      }
  return std::to_string(n) + " pixels in " + std::to_string(r.x()) + "," + std::to_string(r.y()) +
         " " + std::to_string(r.width()) + "x" + std::to_string(r.height());
}

} // namespace

TEST_F(DragPaintTest, FirstStepShowsWhatAWholePictureShowsWhereLinesCrossTheMovingOnes) {
  // A table with lines to far tables on all four sides, and lines of other
  // tables crossing those: upright and level ones running off the picture,
  // square-routed ones, two straight at odd slopes and one with a slanted
  // piece among upright ones (each kept clear of the table, which a press on
  // it must pick). All lines are non-identifying: dashed when the model
  // says so.
  const auto table = [&](const char* Name, int X, int Y, int W = 120, int H = 80) {
    return AddTable(QString::fromLatin1(Name), {QStringLiteral("*ID"), QStringLiteral("NAME")}, X,
                    Y, W, H);
  };
  TDbTable* moved = table("MOVED", 2000, 1500, 170, 110);
  std::vector<TDbRelation*> lines;
  const auto link = [&](TDbTable* From, TDbTable* To) {
    lines.push_back(Connect(From, To));
    return lines.back();
  };
  link(moved, table("N", 2025, 200));
  link(table("S", 2025, 2900), moved);
  link(moved, table("E", 3400, 1515))->RelationData()->FCaptionText = QStringLiteral("east");
  link(table("W", 600, 1515), moved)->RelationData()->FParentRole = QStringLiteral("holds");
  TDbRelation* up = link(table("H", 1750, 200), table("I", 1750, 2900));
  TDbRelation* across = link(table("J", 500, 1800), table("K", 3500, 1800));
  link(table("F", 1000, 1900), table("G", 3000, 1300));
  TDbRelation* steep = link(table("C", 2300, 1700), table("D", 2500, 1350));
  TDbRelation* flat = link(table("A", 1500, 1260), table("B", 2400, 1420));
  TDbRelation* bent = link(table("L", 2240, 1150), table("Q", 1820, 1950));
  M.Pages()->UpdateAll();
  D->UpdateObject(nullptr, rmNone);
  D->viewport()->repaint(); // boxes measured, lines routed
  const auto at = [](TBoxObject* B, double Fx, double Fy) {
    return QPoint(B->Left() + int(B->Width() * Fx), B->Top() + int(B->Height() * Fy));
  };
  SetConnectorRoute(up, {at(up->Source(), 0.5, 1), at(up->Target(), 0.5, 0)});
  SetConnectorRoute(across, {at(across->Source(), 1, 0.5), at(across->Target(), 0, 0.5)});
  SetConnectorRoute(steep, {at(steep->Source(), 0.5, 0), at(steep->Target(), 0.5, 1)});
  SetConnectorRoute(flat, {at(flat->Source(), 1, 0.5), at(flat->Target(), 0, 0.5)});
  const QPoint b0 = at(bent->Source(), 0.5, 1);
  SetConnectorRoute(bent, {b0, b0 + QPoint(0, 50), QPoint(1880, 1440), at(bent->Target(), 0.5, 0)});
  D->UpdateObject(nullptr, rmNone);

  const struct {
    int Zoom;
    int Notation;
    bool Dashed;
    int Grid;
    QPoint By;
    bool All = false; // every table moves
  } cases[] = {{8, ntCrowsFeet, true, 0, {-23, 17}},   {9, ntIDEF1X, true, 2, {31, -13}},
               {7, ntCardinality, true, 1, {-7, 29}},  {11, ntRefIntegrity, true, 0, {19, 11}},
               {13, ntNone, true, 2, {-27, -9}},       {5, ntCrowsFeet, true, 0, {13, -21}},
               {10, ntCrowsFeet, false, 0, {-17, 23}}, {15, ntIDEF1X, true, 0, {11, 7}},
               {17, ntCrowsFeet, true, 0, {9, -6}},    {9, ntCrowsFeet, true, 2, {-15, 8}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoom level " << c.Zoom << " notation " << c.Notation
                                    << (c.Dashed ? " dashed" : " solid"));
    Options()->FNotation = c.Notation;
    Options()->FDashLineNIR = c.Dashed;
    D->Settings().GridStyle = c.Grid;
    D->SetZoomIndex(c.Zoom);
    D->UpdateObject(nullptr, rmNone);
    D->MoveToOrigin(moved->CenterX(), moved->CenterY());
    D->viewport()->repaint();
    const std::optional<QPoint> grip = Grip(moved);
    ASSERT_TRUE(grip);
    Main()->ClearSelected();
    if (c.All)
      for (TDbRelation* line : lines)
        for (TBoxObject* box : {line->Source(), line->Target()})
          Main()->Select(box, true);
    Mouse(QEvent::MouseButtonPress, *grip, Qt::LeftButton);
    QWidget* vp = D->viewport();
    const QImage before = vp->grab().toImage();
    ASSERT_EQ(D->PictureArea(), QRegion(vp->rect())) << "the picture before is whole";
    Mouse(QEvent::MouseMove, *grip + c.By, Qt::LeftButton);
    ASSERT_TRUE(D->Dragging());
    const QImage step = vp->grab().toImage();
    int drawn = 0;
    for (const QRect& r : D->PictureArea())
      drawn += r.width() * r.height();
    EXPECT_GT(drawn, 0);
    if (!c.All) {
      EXPECT_LT(drawn, vp->width() * vp->height()) << "drawn again in places only";
    }
    D->InvalidateControl();
    const QImage whole = vp->grab().toImage();
    EXPECT_TRUE(step == whole) << Differences(step, whole);
    EXPECT_FALSE(step == before) << "the table moved on the screen";
    Mouse(QEvent::MouseMove, *grip, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, *grip, Qt::NoButton);
  }
}
