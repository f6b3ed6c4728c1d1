// Far out, text too small to read is left out: boxes keep their fill, frame
// and header band, relationship lines their route without symbols or labels.

#include "DrawFixture.h"

#include <QFontInfo>
#include <QPainter>

#include <vector>

namespace {
class DetailTest : public DrawTest {
protected:
  // A table of long lines, a second one and a relationship with role labels
  // between them; no icons or index lines, so only text marks the box body.
  void SetUp() override {
    DrawTest::SetUp();
    Options()->FObjectImages = false;
    Options()->FIndexes = false;
    Options()->FDashLineNIR = false;
    QStringList cols{QStringLiteral("*ID")};
    for (int c = 0; c < 10; ++c)
      cols << QStringLiteral("COLUMN_NAME_%1").arg(c);
    Parent = AddTable(QStringLiteral("PARENT_TABLE"), cols, 0, 0);
    Child = AddTable(QStringLiteral("CHILD_TABLE"), {QStringLiteral("*NO")}, 800, 0);
    Parent->FCaptionFillColor = RGBColor(200, 220, 255);
    Rel = Connect(Parent, Child);
    Rel->RelationData()->FParentRole = QStringLiteral("has");
    Rel->RelationData()->FChildRole = QStringLiteral("belongs to");
    M.Pages()->UpdateAll();
    Painter.Measure(Main());
  }

  // The zoom factor at which the table font's glyphs come out Pixels high.
  double FactorFor(double Pixels) const { return 100.0 * Pixels / FontPixels(); }
  int FontPixels() const { return QFontInfo(DesignFont(ObjectFontDesc(Parent))).pixelSize(); }

  QImage Render(double ZoomFact) {
    TCanvasInfo info;
    info.ZoomFact = ZoomFact;
    info.OffsetX = info.OffsetY = 10;
    QImage img(info.X(1200), info.Y(Parent->Height()) + 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    Painter.Paint(p, Main(), info);
    Info = info;
    return img;
  }

  TDbTable* Parent = nullptr;
  TDbTable* Child = nullptr;
  TDbRelation* Rel = nullptr;
  TPagePainter Painter;
  TCanvasInfo Info;
};
} // namespace

TEST_F(DetailTest, TextSymbolsAndLabelsAppearOnlyWhereTheFontIsReadable) {
  ASSERT_EQ(QFontInfo(DesignFont(ObjectFontDesc(Rel))).pixelSize(), FontPixels());
  const TBoxDisplay* d = Painter.BoxDisplay(Parent);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->FontPixels, FontPixels());
  const TTextItem& caption = d->List.Items(0);
  struct {
    double Pixels; // glyph height at the zoom
    bool Detail;
  } cases[] = {{kMinTextPixels * 0.8, false},
               {kMinTextPixels * 1.5, true},
               {double(FontPixels()), true}}; // zoom 100
  for (const auto& c : cases) {
    const double zoom = FactorFor(c.Pixels);
    SCOPED_TRACE(zoom);
    EXPECT_EQ(TextDrawn(FontPixels(), zoom), c.Detail);
    const QImage img = Render(zoom);
    const QRect box = BoxScreenRect(Parent, Info);
    const int bandBottom = box.top() + 1 + Info.Sc(caption.FOffsetY + caption.FHeight);
    ASSERT_GT(box.height(), bandBottom - box.top() + 4);
    // Column lines below the header band, inside the frame.
    int ink = 0;
    for (int y = bandBottom + 1; y < box.top() + box.height() - 2; ++y)
      for (int x = box.left() + 2; x < box.left() + box.width() - 2; ++x)
        if (img.pixelColor(x, y) != ToQColor(Parent->FBackgroundColor)) ++ink;
    EXPECT_EQ(ink > 0, c.Detail);
    // The header band and the frame are always there.
    EXPECT_EQ(img.pixelColor(box.left() + box.width() - 3, box.top() + 2),
              ToQColor(Parent->FCaptionFillColor));
    EXPECT_EQ(img.pixelColor(box.left(), box.top() + box.height() / 2),
              ToQColor(Parent->FBorderColor));

    // The line between the boxes is drawn; symbols and labels off it only
    // where text is readable.
    const TRoute route = ConnectorRoute(Rel);
    ASSERT_EQ(route.size(), 2u);
    const int y = Info.Y(route.front().y());
    const int x0 = Info.X(route.front().x()) + 1, x1 = Info.X(route.back().x()) - 1;
    int line = 0, off = 0;
    for (int x = x0; x < x1; ++x) {
      if (img.pixelColor(x, y) != QColor(Qt::white)) ++line;
      for (int yy = std::max(0, y - 30); yy < y + 30; ++yy)
        if (yy != y && img.pixelColor(x, yy) != QColor(Qt::white)) ++off;
    }
    EXPECT_EQ(line, x1 - x0);
    EXPECT_EQ(off > 0, c.Detail);
  }
}

TEST_F(DetailTest, CachedLayoutFollowsTheRouteAndTheLabels) {
  // The labels are laid out once and again when the route or a label changes.
  Render(100);
  const QRect before = Rel->FTargetLabel.FBoundsRect;
  ASSERT_FALSE(before.isEmpty());
  Child->MoveDelta(0, 40);
  UpdateLines(Rel);
  Render(100);
  EXPECT_NE(Rel->FTargetLabel.FBoundsRect, before);
  const QRect moved = Rel->FTargetLabel.FBoundsRect;
  Rel->FTargetLabel.Offset = QPoint(5, 7);
  Render(100);
  EXPECT_EQ(Rel->FTargetLabel.FBoundsRect, moved.translated(5, 7));
  const int width = Rel->FTargetLabel.FBoundsRect.width();
  Rel->RelationData()->FChildRole = QStringLiteral("belongs to exactly one");
  Render(100);
  EXPECT_GT(Rel->FTargetLabel.FBoundsRect.width(), width);
}

TEST_F(DetailTest, AreaPaintsFollowObjectsThatMoveWithoutNotice) {
  // Once a paint has seen everything, later paints cull from what they noted;
  // an object that then moves into the area must still be drawn.
  TCanvasInfo info;
  const QRect area(0, 0, 700, 1000);
  QImage img(1200, 1000, QImage::Format_RGB32);
  const auto paint = [&] {
    img.fill(Qt::white);
    QPainter p(&img);
    Painter.PaintArea(p, Main(), info, true, area);
    Painter.PaintArea(p, Main(), info, false, area);
  };
  const int x = Parent->Left() + Parent->Width() + 100;
  const QPoint probe(x, Child->Top() + Child->Height() / 2);
  paint();
  paint();
  ASSERT_EQ(img.pixelColor(probe), QColor(Qt::white));
  Child->MoveDelta(x - Child->Left(), 0);
  paint();
  EXPECT_EQ(img.pixelColor(probe), ToQColor(Child->FBorderColor));
  // And one that leaves it is gone.
  Child->MoveDelta(900, 0);
  UpdateLines(Rel);
  paint();
  EXPECT_EQ(img.pixelColor(probe), QColor(Qt::white));
}

TEST_F(DetailTest, ClippedLinesMatchTheWholeLineInsideTheClip) {
  // A dashed line drawn only near the clip looks there as the whole line does,
  // dash phase included, for clips at either end and on a middle segment.
  Child->MoveDelta(0, 300);
  UpdateLines(Rel);
  TCanvasInfo info;
  info.ZoomFact = 400;
  info.OffsetX = info.OffsetY = 100;
  const TRoute route = ConnectorRoute(Rel);
  ASSERT_GE(route.size(), 2u);
  QRect all;
  for (const QPoint& p : route)
    all = all.united(QRect(info.ToScreen(p), QSize(1, 1)));
  const QSize size(all.right() + 200, all.bottom() + 200);
  const auto draw = [&](const QRect& Clip) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    TCanvasInfo i = info;
    i.ClipRect = Clip;
    DrawConnector(p, Rel, i, Qt::DashLine);
    return img;
  };
  const QImage whole = draw(QRect());
  const size_t mid = route.size() / 2;
  const QPoint centres[] = {info.ToScreen(route.front()), info.ToScreen(route.back()),
                            (info.ToScreen(route[mid - 1]) + info.ToScreen(route[mid])) / 2};
  for (const QPoint& centre : centres) {
    const QRect clip(centre - QPoint(50, 50), QSize(100, 100));
    SCOPED_TRACE(centre.x());
    const QImage part = draw(clip);
    int ink = 0, differ = 0;
    for (int y = clip.top(); y <= clip.bottom(); ++y)
      for (int x = clip.left(); x <= clip.right(); ++x) {
        if (whole.pixel(x, y) != qRgb(255, 255, 255)) ++ink;
        if (whole.pixel(x, y) != part.pixel(x, y)) ++differ;
      }
    EXPECT_GT(ink, 0);
    EXPECT_EQ(differ, 0);
  }
}

TEST_F(DetailTest, LinesCutToABandKeepEveryPixelOfTheWholeLine) {
  // A picture drawn in bands strokes each line only near the band: the
  // pieces must come out as the whole line's, dashes included, on a route
  // that turns every way (a turn may take a pixel from the dash count or add
  // one) and on one with a slanted piece, with and without smoothing.
  const std::vector<std::vector<QPoint>> routes{
      {{100, 30},
       {100, 300},
       {40, 300},
       {40, 420},
       {300, 420},
       {300, 200},
       {420, 200},
       {420, 90},
       {200, 90},
       {200, 150},
       {260, 150},
       {260, 380}},
      {{30, 440}, {30, 60}, {200, 60}, {260, 160}, {260, 400}, {450, 400}}};
  TCanvasInfo info;
  info.ZoomFact = 100;
  const QSize size(480, 470);
  const auto draw = [&](const QRect& Clip, bool Smooth, Qt::PenStyle Style) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, Smooth);
    TCanvasInfo i = info;
    i.ClipRect = Clip;
    DrawConnector(p, Rel, i, Style);
    return img;
  };
  std::vector<QRect> clips;
  for (int at = 0; at < size.height(); at += 11)
    clips.push_back(QRect(0, at, size.width(), 1 + at % 37) & QRect(QPoint(), size));
  for (int at = 0; at < size.width(); at += 13)
    clips.push_back(QRect(at, 0, 1 + at % 29, size.height()) & QRect(QPoint(), size));
  for (size_t r = 0; r < routes.size(); ++r) {
    Rel->DrawPoints().Clear();
    for (const QPoint& p : routes[r])
      Rel->DrawPoints().CreatePoint(p);
    for (const bool smooth : {false, true})
      for (const Qt::PenStyle style : {Qt::DashLine, Qt::DashDotLine, Qt::SolidLine}) {
        const QImage whole = draw(QRect(), smooth, style);
        int ink = 0, differ = 0;
        for (const QRect& clip : clips) {
          const QImage part = draw(clip, smooth, style);
          for (int y = clip.top(); y <= clip.bottom(); ++y)
            for (int x = clip.left(); x <= clip.right(); ++x) {
              if (whole.pixel(x, y) != qRgb(255, 255, 255)) ++ink;
              if (whole.pixel(x, y) != part.pixel(x, y)) ++differ;
            }
        }
        EXPECT_GT(ink, 1000) << r << " " << smooth << " " << style;
        EXPECT_EQ(differ, 0) << r << " " << smooth << " " << style;
      }
  }
}

TEST(ZoomText, OneLineAtItsBaselineMatchesTheRectangleForm) {
  // The quick form must put every glyph where the rectangle form of Qt puts it.
  const QFont font = DesignFont(TFontDesc());
  for (int align : {int(Qt::AlignLeft), int(Qt::AlignRight), int(Qt::AlignHCenter)}) {
    SCOPED_TRACE(align);
    const int flags = align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    const QRect rect(7, 5, 180, 23);
    QImage quick(200, 40, QImage::Format_RGB32), plain(200, 40, QImage::Format_RGB32);
    for (QImage* img : {&quick, &plain}) {
      img->fill(Qt::white);
      QPainter p(img);
      p.setFont(font);
      p.setPen(Qt::black);
      if (img == &quick)
        DrawZoomText(p, rect, flags, QStringLiteral("CUSTOMER_ID  VARCHAR(40)"), 100.0);
      else
        p.drawText(rect, flags, QStringLiteral("CUSTOMER_ID  VARCHAR(40)"));
    }
    EXPECT_EQ(quick, plain);
    QImage blank(plain.size(), plain.format());
    blank.fill(Qt::white);
    EXPECT_NE(plain, blank) << "something was drawn";
  }
}
