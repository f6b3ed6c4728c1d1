// Figures of notes, group boxes, stamps, images, shapes and bezier lines.

#include "DrawFixture.h"
#include "designer/AnnotationDrawing.h"

#include <QPainter>

namespace {
class AnnotationDrawTest : public DrawTest {
protected:
  // The object drawn on white with its top-left corner at (10, 10).
  template <typename F> QImage Paint(TBoxObject* Box, F Draw, uint8_t Flags = ciScreen) {
    // The image is the box size plus 30, so the box starts 10 pixels in from the top and left and
    // has 20 pixels to spare on the right and bottom for strokes that reach past its edges.
    QImage img(Box->Width() + 30, Box->Height() + 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    TCanvasInfo info;
    info.Flags = Flags;
    // Shifting by 10 minus the box's left edge puts the box's model left at image x 10, so later
    // pixel checks add 10 to model coordinates; a box at (0, 0) maps model (70, 110) to image (80,
    // 120).
    info.OffsetX = 10 - Box->Left();
    info.OffsetY = 10 - Box->Top();
    Draw(p, info);
    return img;
  }
  // Scans every pixel and returns true only if all of them are pure white, so it proves that
  // nothing at all was drawn.
  static bool Blank(const QImage& Img) {
    for (int y = 0; y < Img.height(); ++y)
      for (int x = 0; x < Img.width(); ++x)
        if (Img.pixelColor(x, y) != QColor(Qt::white)) return false;
    return true;
  }
};
} // namespace

// The diamond's right and bottom corners use R - 1 and B - 1 (89, 59), while the arrows reach R
// and B themselves (90, 60).
TEST(AnnotationFigures, ShapePolygons) {
  // L 0, T 0, R 90, B 60: W 90, H 60.
  EXPECT_EQ(ShapePolygon(stDiamond, 0, 0, 90, 60),
            QPolygon({QPoint(45, 0), QPoint(89, 30), QPoint(45, 59), QPoint(0, 30)}));
  EXPECT_EQ(ShapePolygon(stArrowLeft, 0, 0, 90, 60),
            QPolygon({QPoint(0, 30), QPoint(30, 0), QPoint(30, 15), QPoint(90, 15), QPoint(90, 45),
                      QPoint(30, 45), QPoint(30, 60)}));
  EXPECT_EQ(ShapePolygon(stArrowRight, 0, 0, 90, 60),
            QPolygon({QPoint(90, 30), QPoint(60, 0), QPoint(60, 15), QPoint(0, 15), QPoint(0, 45),
                      QPoint(60, 45), QPoint(60, 60)}));
  EXPECT_EQ(ShapePolygon(stArrowUp, 0, 0, 90, 60),
            QPolygon({QPoint(45, 0), QPoint(0, 20), QPoint(22, 20), QPoint(22, 60), QPoint(68, 60),
                      QPoint(68, 20), QPoint(90, 20)}));
  EXPECT_EQ(ShapePolygon(stArrowDown, 0, 0, 90, 60),
            QPolygon({QPoint(45, 60), QPoint(0, 40), QPoint(22, 40), QPoint(22, 0), QPoint(68, 0),
                      QPoint(68, 40), QPoint(90, 40)}));
  // An ellipse has no polygon; only the polygon shapes return points.
  EXPECT_TRUE(ShapePolygon(stEllipse, 0, 0, 90, 60).isEmpty());
  // A fold size of 10 cuts the top-right corner, replacing it with the points (90, 0) and (100,
  // 10).
  EXPECT_EQ(NoteOutline(0, 0, 100, 50, 10), QPolygon({QPoint(0, 0), QPoint(90, 0), QPoint(100, 10),
                                                      QPoint(100, 50), QPoint(0, 50)}));
}

// The head lies on the line through the two points: the side points sit 18 back from the tip and
// 10 to either side, and the middle point sits 10 back, so the back edge is notched.
TEST(AnnotationFigures, ArrowHeads) {
  // Tip at (100, 100) coming from the left, L = 10.
  EXPECT_EQ(ArrowHead({100, 100}, {0, 100}, 10),
            QPolygon({QPoint(100, 100), QPoint(82, 90), QPoint(90, 100), QPoint(82, 110)}));
  // Coming from below.
  EXPECT_EQ(ArrowHead({50, 50}, {50, 90}, 10),
            QPolygon({QPoint(50, 50), QPoint(40, 68), QPoint(50, 60), QPoint(60, 68)}));
  // With the two points equal there is no direction, so no head is made.
  EXPECT_TRUE(ArrowHead({5, 5}, {5, 5}, 10).isEmpty());
}

TEST_F(AnnotationDrawTest, NotesGroupBoxesAndStamps) {
  auto* note = new TDbNote(Main()->ObjectList());
  note->SetBoundsRect(QRect(0, 0, 200, 100));
  note->FText = QStringLiteral("Hello");
  note->FBorderColor = RGBColor(255, 0, 0);
  note->CalcBounds();
  QImage img = Paint(note, [&](QPainter& p, const TCanvasInfo& i) { DrawNote(p, note, i); });
  // The cut corner: the fold's corner point, and nothing beyond the diagonal.
  EXPECT_EQ(img.pixelColor(10 + 199 - 10, 10 + 5), QColor(255, 0, 0));
  // Model point (199, 1) lies beyond the cut diagonal, so it stays white.
  EXPECT_EQ(img.pixelColor(10 + 200 - 1, 10 + 1), QColor(Qt::white));
  // Image (10, 60) is model (0, 50), on the left border, which takes the border colour.
  EXPECT_EQ(img.pixelColor(10, 60), QColor(255, 0, 0));
  // Transparent without a border: nothing at all.
  note->FTransparent = true;
  note->FBorderVisible = false;
  note->FText.clear();
  // Bounds are computed again after the settings change and before the next paint.
  note->CalcBounds();
  EXPECT_TRUE(Blank(Paint(note, [&](QPainter& p, const TCanvasInfo& i) { DrawNote(p, note, i); })));

  auto* gb = new TDbGroupBox(Main()->ObjectList());
  gb->FText = QStringLiteral("Group");
  gb->FFillColor = RGBColor(0, 200, 0);
  gb->CalcBounds();
  // A group box given only text and a fill colour is 150 by 150 after CalcBounds.
  EXPECT_EQ(QSize(gb->Width(), gb->Height()), QSize(150, 150));
  img = Paint(gb, [&](QPainter& p, const TCanvasInfo& i) { DrawGroupBox(p, gb, i); });
  EXPECT_EQ(img.pixelColor(80, 120), QColor(0, 200, 0));
  // Image (10, 10) is the model corner itself, which the rounded outline leaves unpainted.
  EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::white)); // rounded corner

  // A stamp's rows: labels and values in two aligned columns, box as wide as the list.
  auto* stamp = new TDbStamp(Main()->ObjectList());
  stamp->FDisplayMask = QStringLiteral("73");
  stamp->CalcBounds();
  TTextList rows;
  const QFont font = DesignFont(ObjectFontDesc(stamp));
  BuildStampList(stamp, rows, font);
  ASSERT_EQ(rows.Count(), 2);
  EXPECT_TRUE(rows.Items(0).FText.startsWith(QStringLiteral("Author")));
  // The stamp takes its size from the measured row list: the list's width and its MaxHeight.
  EXPECT_EQ(QSize(stamp->Width(), stamp->Height()), QSize(rows.Width(), rows.MaxHeight()));
  const QFontMetrics fm(font);
  // The label column's width is the advance of the text "Modified" in the stamp's font.
  EXPECT_EQ(rows.FormatInfo().CellWidths[0], fm.horizontalAdvance(QStringLiteral("Modified")));
}

TEST_F(AnnotationDrawTest, ImagesAndShapes) {
  auto* image = new TDbImage(Main()->ObjectList());
  image->CalcBounds();
  // No picture: grey placeholder with a hatch, plain grey in thumbnails.
  QImage img = Paint(image, [&](QPainter& p, const TCanvasInfo& i) { DrawImage(p, image, i); });
  // Image (10, 10) is the box's top-left corner, which the grey placeholder covers.
  EXPECT_EQ(img.pixelColor(10, 10), QColor(128, 128, 128));
  bool hatch = false;
  // Walks row 50 from x 12 looking for grey inside the box, so the check holds wherever the hatch
  // crosses that row.
  for (int x = 12; x < 100; ++x)
    hatch = hatch || img.pixelColor(x, 50) == QColor(128, 128, 128);
  EXPECT_TRUE(hatch);
  img = Paint(
      image, [&](QPainter& p, const TCanvasInfo& i) { DrawImage(p, image, i); }, ciThumbnail);
  // With the thumbnail flag the placeholder is filled with a lighter grey (192) instead of being
  // hatched.
  EXPECT_EQ(img.pixelColor(50, 50), QColor(192, 192, 192));
  // A 4 by 4 blue picture, far smaller than the box, so a blue pixel at (60, 60) shows that it was
  // stretched.
  image->FJPEGImage = QImage(4, 4, QImage::Format_RGB32);
  image->FJPEGImage.fill(QColor(0, 0, 255));
  img = Paint(image, [&](QPainter& p, const TCanvasInfo& i) { DrawImage(p, image, i); });
  EXPECT_EQ(img.pixelColor(60, 60), QColor(0, 0, 255)); // stretched over the box

  auto* shape = new TDbShape(Main()->ObjectList());
  shape->SetBoundsRect(QRect(0, 0, 100, 100));
  shape->FShapeType = stRectangle;
  shape->FFillColor = RGBColor(0, 0, 200);
  shape->FBorderColor = RGBColor(200, 0, 0);
  shape->FLineWidth = 5;
  img = Paint(shape, [&](QPainter& p, const TCanvasInfo& i) { DrawShape(p, shape, i); });
  EXPECT_EQ(img.pixelColor(60, 60), QColor(0, 0, 200));
  // A wide border lies inside the box: shrunk by w / 2 first.
  EXPECT_EQ(img.pixelColor(10, 60), QColor(200, 0, 0));
  // One pixel left of the box stays white, so a 5-wide border does not spill outside the box.
  EXPECT_EQ(img.pixelColor(9, 60), QColor(Qt::white));
  shape->FTransparent = true;
  shape->FBorderVisible = false;
  // Transparent with no border draws nothing.
  EXPECT_TRUE(
      Blank(Paint(shape, [&](QPainter& p, const TCanvasInfo& i) { DrawShape(p, shape, i); })));
}

TEST_F(AnnotationDrawTest, BezierLinesWithArrowHeads) {
  auto* line = new TDbBezierLine(Main()->ObjectList());
  line->Link(QPoint(20, 50), QPoint(180, 50));
  line->FArrow1 = true;
  line->FArrow2 = false;
  line->FLineColor = RGBColor(0, 0, 0);
  line->CalcBounds();
  // A default TCanvasInfo has no offset, so image pixels are model coordinates here.
  QImage img(200, 100, QImage::Format_RGB32);
  auto paint = [&]() {
    img.fill(Qt::white);
    QPainter p(&img);
    DrawBezierLine(p, line, TCanvasInfo());
  };
  paint();
  // The head at the start spreads 10 units across the line; the end has none.
  EXPECT_NE(img.pixelColor(28, 46), QColor(Qt::white));
  EXPECT_NE(img.pixelColor(28, 54), QColor(Qt::white));
  // At x 172, 8 before the end at 180, there is no head while FArrow2 is off.
  EXPECT_EQ(img.pixelColor(172, 46), QColor(Qt::white));
  line->FArrow2 = true;
  paint();
  EXPECT_NE(img.pixelColor(172, 46), QColor(Qt::white));
  // Selected with curves allowed: red dotted lines to the control points.
  line->FDisableCurves = false;
  // Control point B is moved to (20, 90), straight below the start, so the dotted line to it runs
  // down x 20 and the search covers columns 19 to 21 over rows 55 to 89.
  line->SourcePtB()->Assign(QPoint(20, 90));
  Main()->Select(line, true);
  paint();
  bool red = false;
  for (int y = 55; y < 90; ++y)
    for (int x = 19; x <= 21; ++x) {
      const QColor c = img.pixelColor(x, y);
      // Only strongly red pixels count, which allows for the gaps of the dotted line.
      red = red || (c.red() > 200 && c.green() < 180);
    }
  EXPECT_TRUE(red);
}
