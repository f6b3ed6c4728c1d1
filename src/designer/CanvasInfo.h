#pragma once
// The drawing context handed to every draw operation, the zoom conversions and
// the fonts the designer draws with. QtGui only: everything here also runs
// without a display.

#include "foundation/Colors.h"
#include "foundation/FontDesc.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>
#include <memory>

class QPainter;

// Output kinds of a drawing.
enum TCanvasFlag : uint8_t {
  ciPrint = 1,
  ciImage = 2,
  ciScreen = 4,
  ciGrid = 8,
  ciThumbnail = 16,
};

// scale(v) and unscale(p): both truncate toward zero.
int Scale(int Value, double ZoomFact);
int Unscale(int Value, double ZoomFact);
// Rounded scaling, for glyph sizes.
int ScaleRound(int Value, double ZoomFact);

struct TCanvasInfo {
  int OffsetX = 0;
  int OffsetY = 0;
  double ZoomFact = 100.0;
  int SelCount = 0;
  bool ObjectShadow = false;
  TColor ShadowColor = RGBColor(192, 192, 192);
  uint8_t Flags = ciScreen;
  // Held by the designer: the relationship tool is active.
  bool ConnectMode = false;
  // Screen area to draw; empty means everything.
  QRect ClipRect;

  bool Has(TCanvasFlag F) const { return (Flags & F) != 0; }
  bool Thumbnail() const { return Has(ciThumbnail); }
  int Sc(int Value) const { return Scale(Value, ZoomFact); }
  int X(int ModelX) const { return OffsetX + Scale(ModelX, ZoomFact); }
  int Y(int ModelY) const { return OffsetY + Scale(ModelY, ZoomFact); }
  QPoint ToScreen(QPoint P) const { return {X(P.x()), Y(P.y())}; }
  // Max(1, scale(1)) on a printer, 1 elsewhere.
  int UnitPenWidth() const;
  bool MeetsClip(const QRect& ScreenRect) const {
    return ClipRect.isEmpty() || ClipRect.intersects(ScreenRect);
  }
};

// A screen rectangle from edge coordinates as the model keeps them (right and
// bottom edges exclusive): QRect(L, T, R - L, B - T).
inline QRect EdgeRect(int L, int T, int R, int B) {
  return QRect(L, T, R - L, B - T);
}

// Font style letters "B", "I", "U" (and "S") as a set of flags.
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;
TFontStyles StylesFromLetters(const QString& Letters);

// The font of a description; a family the machine lacks falls back to a sans
// serif that fontconfig picks. A negative height is a pixel size.
QFont DesignFont(const TFontDesc& Desc);
// The same font with the given styles, its size scaled to the zoom factor.
QFont StyledFont(const QFont& Base, TFontStyles Styles, double ZoomFact = 100.0);

// Text in the painter's font, which is the zoom-100 font: the glyphs are scaled
// with the rest of the drawing, so text keeps to the widths measured at 100.
void DrawZoomText(QPainter& Painter, const QRect& ScreenRect, int Flags, const QString& Text,
                  double ZoomFact);

// Text whose glyphs would come out smaller than this many pixels is left out:
// boxes keep their fill, frame and header band, lines their route alone.
inline constexpr int kMinTextPixels = 3;
// The pixel size of a zoom-100 font on this screen.
int FontPixelSize(const QFont& Font);
// Whether text in a font of that pixel size (at zoom 100) is drawn at the zoom
// factor; an unknown size (0) is always drawn.
inline bool TextDrawn(int FontPixels, double ZoomFact) {
  return FontPixels <= 0 || FontPixels * ZoomFact >= kMinTextPixels * 100.0;
}

// Metrics per font and style, so a page of many tables measures with a handful
// of metric objects instead of one per line.
class TMetricsCache {
public:
  const QFontMetrics& Metrics(const QFont& Font);
  // Metrics(Font).horizontalAdvance(Text), remembered: column names and types
  // repeat across the tables of a page, and shaping them is what costs.
  int Advance(const QFont& Font, const QString& Text);
  // Metrics(Font).horizontalAdvance(Char), remembered.
  int CharAdvance(const QFont& Font, QChar Char);
  // The advances of Text's parts between Separator, remembered for the whole
  // text: a column line is the same in every table that has that column.
  QList<int> PartAdvances(const QFont& Font, const QString& Text, QChar Separator);
  // A width Advance(Font, Text) never exceeds, without shaping Text: the
  // shaped widths of its characters plus each pair's kerning where it widens
  // (printable ASCII only; other text answers INT_MAX). A line proven
  // narrower than its box's other lines needs no shaping of its own.
  int AdvanceBound(const QFont& Font, const QString& Text);
  void Clear() {
    FItems.clear();
    FRecent = {};
    FNextRecent = 0;
  }

private:
  struct TEntry {
    std::shared_ptr<QFontMetrics> Metrics;
    QHash<QString, int> Widths;
    QHash<QString, QList<int>> Parts;
    QHash<char16_t, int> Chars;
    std::shared_ptr<QFontMetricsF> MetricsF;
    std::array<double, 128> Ascii; // < 0 while unknown
    QHash<quint32, double> Kerning;
  };
  TEntry& Entry(const QFont& Font);

  QHash<QString, std::shared_ptr<TEntry>> FItems;
  // The fonts asked for last: a box's lines take turns between a few styles,
  // and comparing fonts is much cheaper than building a font's key.
  struct TRecent {
    QFont Font;
    TEntry* Entry = nullptr;
  };
  std::array<TRecent, 4> FRecent;
  size_t FNextRecent = 0;
};
TMetricsCache& SharedMetrics();

// The pen colour of a shadow is combined with what lies below (mask mode);
// only raster images support that, other devices get a plain pen.
void SetMaskMode(QPainter& Painter);
