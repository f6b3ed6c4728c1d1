/*
 * Converts between model and screen units at a zoom factor and derives styled, zoomed fonts. Draws
 * text either at the font's own size or with zoom-100 layout and scaled glyphs. Keeps one
 * process-wide cache of font metrics. TMetricsCache gives each font one entry, found first through
 * a four-slot ring of recently asked fonts and then by the font's key. Advance, PartAdvances and
 * AdvanceBound all share that entry's table of widths.
 */
#include "designer/CanvasInfo.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

// Truncates toward zero rather than rounding: 7 at zoom 150 is 10.5, giving 10, and -7 gives -10.
int Scale(int Value, double ZoomFact) {
  return static_cast<int>(std::trunc(Value * ZoomFact / 100.0));
}

int Unscale(int Value, double ZoomFact) {
  // A zero or negative zoom would divide by zero or flip signs, so the value comes back unchanged.
  // Otherwise 10 at zoom 150 is 10 / 1.5 = 6.67, truncated to 6.
  if (ZoomFact <= 0) return Value;
  return static_cast<int>(std::trunc(Value / (ZoomFact / 100.0)));
}

int ScaleRound(int Value, double ZoomFact) {
  // Rounds half away from zero: 7 at zoom 150 is 10.5, giving 11 where Scale gives 10.
  return static_cast<int>(std::lround(Value * ZoomFact / 100.0));
}

int TCanvasInfo::UnitPenWidth() const {
  // On a printer the pen grows with the zoom, so Sc(1) at zoom 250 is 2; below zoom 100 Sc(1) is 0
  // and is raised to 1.
  return Has(ciPrint) ? std::max(1, Sc(1)) : 1;
}

TFontStyles StylesFromLetters(const QString& Letters) {
  TFontStyles s = 0;
  // Letters are matched without regard to case, unknown letters are ignored and repeats set the
  // same bit again, so "bib" is bold and italic.
  for (const QChar c : Letters) {
    switch (c.toUpper().unicode()) {
    case 'B':
      s |= fsBold;
      break;
    case 'I':
      s |= fsItalic;
      break;
    case 'U':
      s |= fsUnderline;
      break;
    case 'S':
      s |= fsStrikeOut;
      break;
    default:
      break;
    }
  }
  return s;
}

QFont DesignFont(const TFontDesc& Desc) {
  // The same font the model measures annotations with; a missing family is
  // substituted by fontconfig.
  return Desc.ToQFont();
}

QFont StyledFont(const QFont& Base, TFontStyles Styles, double ZoomFact) {
  QFont f = Base;
  // Each style flag is set or cleared, so a style Base has but Styles lacks is removed.
  f.setBold(Styles & fsBold);
  f.setItalic(Styles & fsItalic);
  f.setUnderline(Styles & fsUnderline);
  f.setStrikeOut(Styles & fsStrikeOut);
  if (ZoomFact != 100.0) {
    // A pixel-sized font stays pixel-sized: 13 px at zoom 150 is 19.5, rounded to 20 and never
    // below 1. A point-sized font scales its points, with a floor of 0.5.
    if (f.pixelSize() > 0)
      f.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pixelSize() * ZoomFact / 100.0))));
    else if (f.pointSizeF() > 0)
      f.setPointSizeF(std::max(0.5, f.pointSizeF() * ZoomFact / 100.0));
  }
  return f;
}

namespace {
// One unclipped line placed as the rectangle form places it, without the
// text layout that form runs for every call: boxes draw thousands of cells.
bool DrawLine(QPainter& Painter, const QRectF& Rect, int Flags, const QString& Text) {
  constexpr int kSimple = Qt::TextSingleLine | Qt::TextDontClip;
  // Answers false, so the caller uses drawText's rectangle form, unless the flags ask for one
  // unclipped, vertically centred line and the text has no newline, ampersand or tab, which that
  // form would interpret.
  if ((Flags & kSimple) != kSimple || !(Flags & Qt::AlignVCenter) ||
      Text.contains(QLatin1Char('\n')) || Text.contains(QLatin1Char('&')) ||
      Text.contains(QLatin1Char('\t')))
    return false;
  const QFontMetricsF fm(Painter.font(), Painter.device());
  double x = Rect.left();
  // Left alignment is the default. Right alignment puts the text's end at Rect.right(), and
  // centring splits the spare width evenly.
  if (Flags & (Qt::AlignRight | Qt::AlignHCenter)) {
    const double w = fm.horizontalAdvance(Text);
    x = (Flags & Qt::AlignRight) ? Rect.right() - w : Rect.left() + (Rect.width() - w) / 2;
  }
  // The font height is centred in the rectangle, and the baseline lies one ascent below the top of
  // that band.
  const double y = Rect.top() + (Rect.height() - fm.height()) / 2 + fm.ascent();
  Painter.drawText(QPointF(x, y), Text);
  return true;
}
} // namespace

void DrawZoomText(QPainter& Painter, const QRect& ScreenRect, int Flags, const QString& Text,
                  double ZoomFact) {
  // At zoom 100 no transform is needed, and a non-positive zoom cannot be scaled by, so it draws
  // the same way.
  if (ZoomFact == 100.0 || ZoomFact <= 0) {
    if (!DrawLine(Painter, QRectF(ScreenRect), Flags, Text))
      Painter.drawText(ScreenRect, Flags, Text);
    return;
  }
  const double f = ZoomFact / 100.0;
  const QTransform old = Painter.transform();
  // The corner becomes the origin and the painter scales, so the layout happens in zoom-100 units:
  // a 100-pixel-wide rectangle at zoom 200 is laid out 50 wide and comes out 100 pixels wide.
  Painter.translate(ScreenRect.topLeft());
  Painter.scale(f, f);
  const QRectF r(0, 0, ScreenRect.width() / f, ScreenRect.height() / f);
  if (!DrawLine(Painter, r, Flags, Text)) Painter.drawText(r, Flags, Text);
  // Restores the caller's transform so that later drawing is not scaled.
  Painter.setTransform(old);
}

int FontPixelSize(const QFont& Font) {
  // A point-sized font answers -1 to pixelSize, so its resolved size is asked of QFontInfo.
  return Font.pixelSize() > 0 ? Font.pixelSize() : QFontInfo(Font).pixelSize();
}

TMetricsCache::TEntry& TMetricsCache::Entry(const QFont& Font) {
  // The recent slots are compared by font equality first; a hit returns without building the key
  // string.
  for (const TRecent& r : FRecent)
    if (r.Entry && Font == r.Font) return *r.Entry;
  // Entries are held by shared_ptr, so a TEntry pointer kept in a recent slot stays valid while
  // the hash grows. Clear empties the slots together with the hash.
  const QString key = Font.key();
  auto it = FItems.find(key);
  if (it == FItems.end())
    it =
        FItems.insert(key, std::make_shared<TEntry>(TEntry{
                               std::make_shared<QFontMetrics>(Font), {}, {}, {}, nullptr, {}, {}}));
  // A miss overwrites the slots in turn, round-robin over the four.
  TRecent& slot = FRecent[FNextRecent];
  FNextRecent = (FNextRecent + 1) % FRecent.size();
  slot.Font = Font;
  slot.Entry = it.value().get();
  return *slot.Entry;
}

const QFontMetrics& TMetricsCache::Metrics(const QFont& Font) {
  return *Entry(Font).Metrics;
}

namespace {
// Bounded: a long session must not keep every text it ever measured.
constexpr qsizetype kMaxRemembered = 50000;
} // namespace

int TMetricsCache::Advance(const QFont& Font, const QString& Text) {
  TEntry& e = Entry(Font);
  auto it = e.Widths.constFind(Text);
  if (it != e.Widths.constEnd()) return *it;
  // At the bound the whole table is dropped rather than trimmed, and the new width is then
  // remembered afresh.
  if (e.Widths.size() >= kMaxRemembered) e.Widths.clear();
  const int w = e.Metrics->horizontalAdvance(Text);
  e.Widths.insert(Text, w);
  return w;
}

int TMetricsCache::CharAdvance(const QFont& Font, QChar Char) {
  TEntry& e = Entry(Font);
  auto it = e.Chars.constFind(Char.unicode());
  // This table is not bounded; it holds at most one entry per 16-bit code unit.
  if (it != e.Chars.constEnd()) return *it;
  const int w = e.Metrics->horizontalAdvance(Char);
  e.Chars.insert(Char.unicode(), w);
  return w;
}

QList<int> TMetricsCache::PartAdvances(const QFont& Font, const QString& Text, QChar Separator) {
  TEntry& e = Entry(Font);
  // Keyed by the whole text, so a repeated line costs one lookup. The parts' widths also go into
  // the Widths table that Advance reads.
  auto it = e.Parts.constFind(Text);
  if (it != e.Parts.constEnd()) return *it;
  QList<int> widths;
  for (QStringView part : QStringView(Text).tokenize(Separator)) {
    // Each part through the text cache: the same name or type recurs in
    // other lines.
    const QString p = part.toString();
    auto w = e.Widths.constFind(p);
    if (w == e.Widths.constEnd()) {
      if (e.Widths.size() >= kMaxRemembered) e.Widths.clear();
      w = e.Widths.insert(p, e.Metrics->horizontalAdvance(p));
    }
    widths.append(*w);
  }
  if (e.Parts.size() >= kMaxRemembered) e.Parts.clear();
  e.Parts.insert(Text, widths);
  return widths;
}

int TMetricsCache::AdvanceBound(const QFont& Font, const QString& Text) {
  TEntry& e = Entry(Font);
  // An exactly measured width, when known, is returned as is, since it is its own bound.
  if (auto it = e.Widths.constFind(Text); it != e.Widths.constEnd()) return *it;
  // The float metrics and the ASCII table are made on first use, with every character marked
  // unknown (-1).
  if (!e.MetricsF) {
    e.MetricsF = std::make_shared<QFontMetricsF>(Font);
    e.Ascii.fill(-1);
  }
  // Characters and pairs are measured as text, the way Advance shapes them,
  // so that per-glyph rounding is the same.
  const auto width = [&e](char16_t C) {
    double& w = e.Ascii[C];
    if (w < 0) w = e.MetricsF->horizontalAdvance(QString(QChar(C)));
    return w;
  };
  // For "ab" with widths 7.4 and 6.3 and a pair width of 13.5, the kerning of -0.2 is dropped, the
  // sum 13.7 rounds up to 14, and the bound is 15.
  double sum = 0;
  char16_t prev = 0;
  for (QChar c : Text) {
    const char16_t u = c.unicode();
    // Control characters and anything past printable ASCII answer INT_MAX, so such text has to be
    // shaped.
    if (u < 0x20 || u >= 0x7F) return std::numeric_limits<int>::max();
    sum += width(u);
    if (prev) {
      // A pair's kerning is its shaped width minus its two characters measured alone, remembered
      // per pair of code units.
      const quint32 pair = (quint32(prev) << 16) | u;
      auto k = e.Kerning.constFind(pair);
      if (k == e.Kerning.constEnd()) {
        const QChar both[2] = {QChar(prev), QChar(u)};
        k = e.Kerning.insert(pair, e.MetricsF->horizontalAdvance(QString(both, 2)) - width(prev) -
                                       width(u));
      }
      // Only a widening pair is added; a narrowing one can only lower the real width.
      sum += std::max(0.0, *k);
    }
    prev = u;
  }
  // Advance rounds the shaped width; a pixel over any rounding of the sum.
  return static_cast<int>(std::ceil(sum)) + 1;
}

TMetricsCache& SharedMetrics() {
  // Built on the first call; every caller shares this one cache.
  static TMetricsCache cache;
  return cache;
}

void SetMaskMode(QPainter& Painter) {
  QPaintDevice* d = Painter.device();
  // Other devices keep the painter's current composition mode.
  if (d && d->devType() == QInternal::Image)
    Painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
}
