/*
 * Paints notes, group boxes, stamps, images, shapes and Bézier lines onto a QPainter in screen
 * coordinates taken from TCanvasInfo. Each Draw function maps its object with BoxScreenRect and
 * returns early when that rect misses the clip. It brackets its drawing with save and restore, so
 * pen, brush and render hints do not leak to the next object. Plain geometry helpers build the
 * polygons for notes, shapes and arrow heads. BuildStampList must fill a TTextList before
 * DrawStamp, which only draws the rows it is handed.
 */
#include "designer/AnnotationDrawing.h"

#include "designer/BoxRendering.h"
#include "model/Annotations.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

// The top-right corner is cut off diagonally by Cut pixels; L 0, T 0, R 100, B 50, Cut 10 gives
// (0,0),(90,0),(100,10),(100,50),(0,50). With Cut 0 two points coincide and the outline is a plain
// rectangle.
QPolygon NoteOutline(int L, int T, int R, int B, int Cut) {
  return QPolygon(
      {QPoint(L, T), QPoint(R - Cut, T), QPoint(R, T + Cut), QPoint(R, B), QPoint(L, B)});
}

// R and B are exclusive edges here, which is why the diamond uses W-1 and H-1. Integer division
// floors: an arrow right with L 0, R 90, T 0, B 40 has its tip at (90,20), its head base at x 60
// and a shaft from y 10 to 30. An unknown type yields an empty polygon, which draws nothing.
QPolygon ShapePolygon(int ShapeType, int L, int T, int R, int B) {
  const int W = R - L, H = B - T;
  switch (ShapeType) {
  case stDiamond:
    return QPolygon({QPoint(L + W / 2, T), QPoint(L + W - 1, T + H / 2),
                     QPoint(L + W / 2, T + H - 1), QPoint(L, T + H / 2)});
  case stArrowLeft:
    return QPolygon({QPoint(L, T + H / 2), QPoint(L + W / 3, T), QPoint(L + W / 3, T + H / 4),
                     QPoint(R, T + H / 4), QPoint(R, T + H / 2 + H / 4),
                     QPoint(L + W / 3, T + H / 2 + H / 4), QPoint(L + W / 3, B)});
  case stArrowRight:
    return QPolygon({QPoint(R, T + H / 2), QPoint(R - W / 3, T), QPoint(R - W / 3, T + H / 4),
                     QPoint(L, T + H / 4), QPoint(L, T + H / 2 + H / 4),
                     QPoint(R - W / 3, T + H / 2 + H / 4), QPoint(R - W / 3, B)});
  case stArrowUp:
    return QPolygon({QPoint(L + W / 2, T), QPoint(L, T + H / 3), QPoint(L + W / 4, T + H / 3),
                     QPoint(L + W / 4, B), QPoint(R - W / 4, B), QPoint(R - W / 4, T + H / 3),
                     QPoint(R, T + H / 3)});
  case stArrowDown:
    return QPolygon({QPoint(L + W / 2, B), QPoint(L, B - H / 3), QPoint(L + W / 4, B - H / 3),
                     QPoint(L + W / 4, T), QPoint(R - W / 4, T), QPoint(R - W / 4, B - H / 3),
                     QPoint(R, B - H / 3)});
  default:
    return {};
  }
}

QPolygon ArrowHead(QPoint Tip, QPoint From, int Length) {
  const double dx = Tip.x() - From.x(), dy = Tip.y() - From.y();
  const double len = std::hypot(dx, dy);
  // Coincident points give no direction; callers test for the empty result and try another point.
  if (len <= 0) return {};
  const double ux = dx / len, uy = dy / len;
  const double nx = uy, ny = -ux;
  const double L = Length;
  auto pt = [&](double a, double b) {
    return QPoint(Tip.x() + static_cast<int>(std::lround(a * ux + b * nx)),
                  Tip.y() + static_cast<int>(std::lround(a * uy + b * ny)));
  };
  return QPolygon({Tip, pt(-1.75 * L, L), pt(-L, 0), pt(-1.75 * L, -L)});
}

namespace {
QRect ScreenBox(const TBoxObject* Box, const TCanvasInfo& Info) {
  return BoxScreenRect(Box, Info);
}

// Lines of a note or group box inside the box shrunk by the text margins.
void DrawTextLines(QPainter& Painter, const QList<TNoteLine>& Lines, const QRect& Box, int Layout,
                   int Alignment, TColor Color, const QFont& Font, const TCanvasInfo& Info) {
  // Thumbnails show no text.
  if (Info.Thumbnail() || Lines.isEmpty()) return;
  // The full scaled margin applies left and right, half of it top and bottom.
  const int m = Info.Sc(8);
  const int left = Box.left() + m, right = Box.left() + Box.width() - m;
  const int top = Box.top() + m / 2, bottom = Box.top() + Box.height() - m / 2;
  int block = 0;
  for (const TNoteLine& l : Lines)
    block += Info.Sc(l.Height);
  // Layout 1 centres the block, 2 bottom-aligns it and anything else top-aligns it; top 4, bottom
  // 96 and block 40 give y 30 centred or 56 at the bottom. A block taller than the box starts
  // above top in both cases.
  int y = Layout == 1 ? top + (bottom - top - block) / 2 : Layout == 2 ? bottom - block : top;
  Painter.setFont(StyledFont(Font, 0));
  Painter.setPen(ToQColor(Color));
  // Alignment 1 is right, 2 is centre, and any other value is left.
  const int align = Alignment == 1   ? Qt::AlignRight
                    : Alignment == 2 ? Qt::AlignHCenter
                                     : Qt::AlignLeft;
  for (const TNoteLine& l : Lines) {
    const int h = Info.Sc(l.Height);
    // Empty lines draw nothing but still advance y by their height.
    if (!l.Text.isEmpty())
      DrawZoomText(Painter, QRect(left, y, std::max(1, right - left), h),
                   align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, l.Text,
                   Info.ZoomFact);
    y += h;
  }
}

QFont ObjectFont(const TDesignObject* Object) {
  return DesignFont(ObjectFontDesc(Object));
}
} // namespace

void BuildStampList(TDbStamp* Stamp, TTextList& List, const QFont& Font) {
  List.Clear();
  List.FLeftMargin = 8;
  List.FRightMargin = 16;
  List.FTopMargin = List.FBottomMargin = 0;
  List.FSpacing = Stamp->FRowSpacing;
  List.FCalculateTabOffset = false;
  // Rows are built on demand when the stamp has none yet.
  if (Stamp->FTextList.isEmpty()) Stamp->BuildRows();
  // One style taken from the font applies to every row; colour and divider line come from each
  // row.
  TFontStyles style = 0;
  if (Font.bold()) style |= fsBold;
  if (Font.italic()) style |= fsItalic;
  if (Font.underline()) style |= fsUnderline;
  for (const TStampRow& row : Stamp->FTextList) {
    TTextItem& item = List.Add(row.Text);
    item.FTextColor = row.TextColor;
    item.FTextStyle = style;
    item.FLineColor = row.LineColor;
    item.FDrawLine = row.DrawLine;
  }
  // Measured once, after all rows are in.
  List.Measure(Font);
}

void DrawNote(QPainter& Painter, TDbNote* Note, const TCanvasInfo& Info) {
  const QRect r = ScreenBox(Note, Info);
  if (!Info.MeetsClip(r)) return;
  Painter.save();
  // R and B are the last pixels inside r, so the outline stays within the box.
  const int L = r.left(), T = r.top(), R = L + r.width() - 1, B = T + r.height() - 1;
  // A transparent note without a border gets no outline or fill, but its text is still drawn.
  if (!Note->FTransparent || Note->FBorderVisible) {
    // The folded corner appears only with a border; without one the outline is a rectangle in the
    // fill colour.
    const int cut = Note->FBorderVisible ? Info.Sc(10) : 0;
    Painter.setBrush(Note->FTransparent ? QBrush(Qt::NoBrush) : QBrush(ToQColor(Note->FFillColor)));
    Painter.setPen(QPen(ToQColor(Note->FBorderVisible ? Note->FBorderColor : Note->FFillColor),
                        Info.UnitPenWidth()));
    Painter.drawPolygon(NoteOutline(L, T, R, B, cut));
    // The fold line runs from the cut's inner corner to the two ends of the diagonal.
    if (cut > 0) Painter.drawPolyline(QPolygon({{R - cut, T}, {R - cut, T + cut}, {R, T + cut}}));
  }
  DrawTextLines(Painter, Note->FTextList, r, Note->FLayout, Note->FAlignment, Note->FTextColor,
                ObjectFont(Note), Info);
  Painter.restore();
}

void DrawGroupBox(QPainter& Painter, TDbGroupBox* Box, const TCanvasInfo& Info) {
  const QRect r = ScreenBox(Box, Info);
  if (!Info.MeetsClip(r)) return;
  Painter.save();
  Painter.setBrush(Box->FTransparent ? QBrush(Qt::NoBrush) : QBrush(ToQColor(Box->FFillColor)));
  Painter.setPen(Box->FBorderVisible ? QPen(ToQColor(Box->FBorderColor), Info.UnitPenWidth())
                                     : QPen(Qt::NoPen));
  // Shrunk by one so the right and bottom edges of the outline fall inside r.
  const QRect o = r.adjusted(0, 0, -1, -1);
  if (Box->FRoundRect) {
    const double rad = Info.Sc(10) / 2.0;
    Painter.setRenderHint(QPainter::Antialiasing, !Info.Has(ciPrint));
    // The half-pixel shift centres the unit pen on pixel rows.
    Painter.drawRoundedRect(QRectF(o).adjusted(0.5, 0.5, 0.5, 0.5), rad, rad);
    // Turned off again before the text is drawn.
    Painter.setRenderHint(QPainter::Antialiasing, false);
  } else {
    Painter.drawRect(o);
  }
  DrawTextLines(Painter, Box->FTextList, r, Box->FLayout, Box->FAlignment, Box->FTextColor,
                ObjectFont(Box), Info);
  Painter.restore();
}

void DrawStamp(QPainter& Painter, TDbStamp* Stamp, const TTextList& Rows, const QFont& Font,
               const TCanvasInfo& Info) {
  const QRect r = ScreenBox(Stamp, Info);
  if (!Info.MeetsClip(r)) return;
  Painter.save();
  // Fill first, then the rows, then the border on top of them.
  if (!Stamp->FTransparent) Painter.fillRect(r, ToQColor(Stamp->FFillColor));
  Rows.Draw(Painter, r, Font, Info);
  if (Stamp->FBorderVisible) {
    Painter.setPen(QPen(ToQColor(Stamp->FBorderColor), Info.UnitPenWidth()));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(r.adjusted(0, 0, -1, -1));
  }
  Painter.restore();
}

void DrawImage(QPainter& Painter, TDbImage* Image, const TCanvasInfo& Info) {
  const QRect r = ScreenBox(Image, Info);
  if (!Info.MeetsClip(r)) return;
  Painter.save();
  // Placeholder: a grey box with a hatch when there is no image; thumbnails always get the
  // placeholder, without the hatch.
  if (Image->FJPEGImage.isNull() || Info.Thumbnail()) {
    Painter.fillRect(r, QColor(192, 192, 192));
    if (!Info.Thumbnail()) Painter.fillRect(r, QBrush(QColor(128, 128, 128), Qt::BDiagPattern));
    Painter.setPen(QPen(QColor(128, 128, 128), Info.UnitPenWidth()));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(r.adjusted(0, 0, -1, -1));
  } else {
    // Smooth scaling, since the image is stretched to the screen rect.
    Painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Painter.drawImage(r, Image->FJPEGImage);
  }
  Painter.restore();
}

void DrawShape(QPainter& Painter, TDbShape* Shape, const TCanvasInfo& Info) {
  QRect r = ScreenBox(Shape, Info);
  if (!Info.MeetsClip(r)) return;
  Painter.save();
  const int w = Info.Thumbnail() ? 1 : std::max(1, Shape->FLineWidth);
  // The box shrinks by half the pen width so a thick border stays inside it; w 5 gives 2 on each
  // side.
  if (w > 1) r.adjust(w / 2, w / 2, -(w / 2), -(w / 2));
  Painter.setBrush(Shape->FTransparent ? QBrush(Qt::NoBrush) : QBrush(ToQColor(Shape->FFillColor)));
  Painter.setPen(Shape->FBorderVisible
                     ? QPen(ToQColor(Shape->FBorderColor), w * Info.UnitPenWidth(), Qt::SolidLine,
                            Qt::SquareCap, Qt::MiterJoin)
                     : QPen(Qt::NoPen));
  // R and B are exclusive here, unlike in DrawNote, which matches what ShapePolygon expects.
  const int L = r.left(), T = r.top(), R = r.left() + r.width(), B = r.top() + r.height();
  const QRect o(L, T, r.width() - 1, r.height() - 1);
  switch (Shape->FShapeType) {
  case stRectangle:
    Painter.drawRect(o);
    break;
  case stRoundRect: {
    // The integer division comes first; an 80×40 box gives 40/4 = 10, then a radius of 5.
    const double rad = std::min(r.width(), r.height()) / 4 / 2.0;
    Painter.setRenderHint(QPainter::Antialiasing, !Info.Has(ciPrint));
    Painter.drawRoundedRect(QRectF(o).adjusted(0.5, 0.5, 0.5, 0.5), rad, rad);
    break;
  }
  case stEllipse:
    Painter.setRenderHint(QPainter::Antialiasing, !Info.Has(ciPrint));
    Painter.drawEllipse(QRectF(o).adjusted(0.5, 0.5, 0.5, 0.5));
    break;
  default:
    // Diamonds and arrows come from ShapePolygon; an unknown type gives an empty polygon.
    Painter.drawPolygon(ShapePolygon(Shape->FShapeType, L, T, R, B));
    break;
  }
  Painter.restore();
}

void DrawBezierLine(QPainter& Painter, TDbBezierLine* Line, const TCanvasInfo& Info) {
  const QPoint s = Info.ToScreen(Line->SourcePt()->XY());
  const QPoint sb = Info.ToScreen(Line->SourcePtB()->XY());
  const QPoint t = Info.ToScreen(Line->TargetPt()->XY());
  const QPoint tb = Info.ToScreen(Line->TargetPtB()->XY());
  QPainterPath path(s);
  path.cubicTo(sb, tb, t);
  // The curve's bounds are widened by 20 pixels before the clip test, so the arrow heads and the
  // pen width at the ends still count.
  if (!Info.MeetsClip(path.boundingRect().toAlignedRect().adjusted(-20, -20, 20, 20))) return;
  Painter.save();
  Painter.setRenderHint(QPainter::Antialiasing, !Info.Has(ciPrint));
  const QColor c = ToQColor(Line->FLineColor);
  const int w = Info.Thumbnail() ? 1 : std::max(1, Line->FLineWidth);
  // Flat caps end the stroke exactly at s and t.
  Painter.setPen(QPen(c, w * Info.UnitPenWidth(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  Painter.setBrush(Qt::NoBrush);
  Painter.drawPath(path);
  // Heads are filled in the line colour with a unit pen.
  Painter.setPen(QPen(c, Info.UnitPenWidth()));
  Painter.setBrush(c);
  const int L = Info.Sc(10);
  // A control point on its tip gives no direction; the other end does.
  if (Line->FArrow1) {
    QPolygon head = ArrowHead(s, sb, L);
    if (head.isEmpty()) head = ArrowHead(s, t, L);
    if (!head.isEmpty()) Painter.drawPolygon(head);
  }
  if (Line->FArrow2) {
    QPolygon head = ArrowHead(t, tb, L);
    if (head.isEmpty()) head = ArrowHead(t, s, L);
    if (!head.isEmpty()) Painter.drawPolygon(head);
  }
  // A selected curve shows its control handles as dotted red lines, except when curves are
  // disabled or in thumbnails.
  if (Line->Selected() && !Line->FDisableCurves && !Info.Thumbnail()) {
    Painter.setPen(QPen(Qt::red, 1, Qt::DotLine));
    Painter.drawLine(s, sb);
    Painter.drawLine(t, tb);
  }
  Painter.restore();
}
