/*
 * Lays out and paints text lists. Measure walks the items once at zoom 100: it gives each item its
 * top offset and height, collects column widths for lines split by kCellSeparator and the width of
 * plain lines, and keeps the results in FFormatInfo, FWidth and FMaxHeight. Draw and DrawItem only
 * scale these stored numbers with the canvas's Sc. Measure must therefore run after any change to
 * items or margins and before drawing. Highlight and ClearHighlight only set flags that DrawItem
 * reads.
 */
#include "designer/DisplayList.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>

// Appends a default item and returns a reference for the caller to fill in. The next Add may
// reallocate the list and invalidate that reference.
TTextItem& TTextList::Add(const QString& Text) {
  FItems.append(TTextItem());
  FItems.last().FText = Text;
  return FItems.last();
}

// Compares margins, spacing, the tab-offset flag and every input field of each item. The measured
// fields FHeight, FOffsetY and FTabStops are left out, and FBitmap is compared by pointer.
bool TTextList::SameContent(const TTextList& Other) const {
  if (FLeftMargin != Other.FLeftMargin || FRightMargin != Other.FRightMargin ||
      FTopMargin != Other.FTopMargin || FBottomMargin != Other.FBottomMargin ||
      FSpacing != Other.FSpacing || FCalculateTabOffset != Other.FCalculateTabOffset ||
      FItems.size() != Other.FItems.size())
    return false;
  for (qsizetype i = 0; i < FItems.size(); ++i) {
    const TTextItem& a = FItems[i];
    const TTextItem& b = Other.FItems[i];
    if (a.FText != b.FText || a.FTextColor != b.FTextColor || a.FTextStyle != b.FTextStyle ||
        a.FAlignment != b.FAlignment || a.FFillColor != b.FFillColor ||
        a.FGradientColor != b.FGradientColor || a.FFillStyle != b.FFillStyle ||
        a.FDrawLine != b.FDrawLine || a.FLineColor != b.FLineColor || a.FRawName != b.FRawName ||
        a.FBitmap != b.FBitmap || a.FHighlight != b.FHighlight ||
        a.FHighlightFillColor != b.FHighlightFillColor ||
        a.FHighlightTextColor != b.FHighlightTextColor || a.FExtraHeight != b.FExtraHeight)
      return false;
  }
  return true;
}

QSize TTextList::Measure(const QFont& Font) {
  // Starts from a fresh TFormatInfo, so widths from an earlier measure never carry over.
  FFormatInfo = TFormatInfo();
  FFormatInfo.LeftMargin = FLeftMargin;
  FFormatInfo.RightMargin = FRightMargin;
  TMetricsCache& cache = SharedMetrics();
  // A list takes turns between a few styles: each one's font and line height
  // are made once per list, not once per line.
  struct TStyled {
    TFontStyles Style;
    QFont Font;
    int Height;
  };
  QVarLengthArray<TStyled, 4> styled;
  const auto styledFor = [&](TFontStyles Style) -> const TStyled& {
    // Only the four style bits that change the font form the key, so items differing in other bits
    // share one cached font.
    const TFontStyles key = Style & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
    for (const TStyled& s : styled)
      if (s.Style == key) return s;
    QFont font = StyledFont(Font, key);
    const int height = cache.Metrics(font).height();
    styled.append({key, std::move(font), height});
    return styled.last();
  };
  // With FCalculateTabOffset the gap after each used column is the advance of "Wa" in the base
  // font; otherwise the gap stays 0.
  if (FCalculateTabOffset) FFormatInfo.CellGap = cache.Advance(Font, QStringLiteral("Wa"));
  int y = FTopMargin;
  QVarLengthArray<const TTextItem*, 16> plain; // lines without cells, measured last
  for (TTextItem& item : FItems) {
    const TStyled& st = styledFor(item.FTextStyle);
    int iconHeight = 0;
    if (item.FBitmap && !item.FBitmap->isNull()) {
      // IconWidth is the widest bitmap plus the left margin, shared by all lines so that text
      // starts in one column.
      FFormatInfo.IconWidth = std::max(FFormatInfo.IconWidth, item.FBitmap->width() + FLeftMargin);
      iconHeight = item.FBitmap->height();
    }
    item.FTabStops = item.FText.contains(kCellSeparator);
    if (item.FTabStops) {
      const QList<int> cells = cache.PartAdvances(st.Font, item.FText, kCellSeparator);
      // Cells beyond kMaxCells are neither measured nor drawn.
      for (int i = 0; i < cells.size() && i < kMaxCells; ++i)
        FFormatInfo.CellWidths[i] = std::max(FFormatInfo.CellWidths[i], cells[i]);
    } else {
      plain.append(&item);
    }
    item.FOffsetY = y;
    // For example, a 15-pixel line with a 16-pixel icon and FSpacing 1 is max(15, 16) + 1 + 2 + 0
    // = 19 high, and the next item starts 19 lower.
    item.FHeight = std::max(st.Height, iconHeight) + FSpacing + 2 + item.FExtraHeight;
    y += item.FHeight;
  }
  FMaxHeight = y + FBottomMargin;
  int cellSum = 0;
  // Only columns that hold text on some line get the gap; unused columns stay 0. For example,
  // widths 40 and 25 with a gap of 12 give cellSum 52 + 37 = 89.
  for (int& w : FFormatInfo.CellWidths) {
    if (w > 0) w += FFormatInfo.CellGap;
    cellSum += w;
  }
  // Only the widest line counts: a plain line whose width is bounded within
  // the cells or a wider plain line is not shaped (a page of many tables
  // would shape every caption and index name).
  for (const TTextItem* item : plain) {
    const QFont& font = styledFor(item->FTextStyle).Font;
    if (cache.AdvanceBound(font, item->FText) <= std::max(cellSum, FFormatInfo.PlainWidth))
      continue;
    FFormatInfo.PlainWidth = std::max(FFormatInfo.PlainWidth, cache.Advance(font, item->FText));
  }
  // The width adds both margins and the icon column to the wider of the columns and the plain
  // lines.
  FWidth = std::max(cellSum, FFormatInfo.PlainWidth) + FLeftMargin + FRightMargin +
           FFormatInfo.IconWidth;
  return {FWidth, FMaxHeight};
}

void TTextList::Draw(QPainter& Painter, const QRect& Box, const QFont& Font,
                     const TCanvasInfo& Info) const {
  if (Info.Thumbnail()) return;
  for (const TTextItem& item : FItems)
    DrawItem(Painter, item, Box, Font, Info);
}

void TTextList::DrawItem(QPainter& Painter, const TTextItem& Item, const QRect& Box,
                         const QFont& Font, const TCanvasInfo& Info) const {
  // Items that have not been measured have height 0 and are skipped.
  if (Item.FHeight <= 0 || Info.Thumbnail()) return;
  const int top = Box.top() + Info.Sc(Item.FOffsetY);
  const int bottom = Box.top() + Info.Sc(Item.FOffsetY + Item.FHeight);
  int left = Box.left();
  int right = Box.left() + Box.width();
  const QRect band = EdgeRect(left, top, right, bottom);
  // The band spans the full box width, and an item outside the clip region returns before any
  // painting.
  if (!Info.MeetsClip(band)) return;

  // A highlight overrides any fill. Fill style 2 is a left-to-right gradient and 3 a top-to-bottom
  // one.
  if (Item.FHighlight) {
    Painter.fillRect(band, ToQColor(Item.FHighlightFillColor));
  } else if (Item.FFillStyle == 1) {
    Painter.fillRect(band, ToQColor(Item.FFillColor));
  } else if (Item.FFillStyle == 2 || Item.FFillStyle == 3) {
    QLinearGradient g = Item.FFillStyle == 2 ? QLinearGradient(left, 0, right, 0)
                                             : QLinearGradient(0, top, 0, bottom);
    g.setColorAt(0, ToQColor(Item.FFillColor));
    g.setColorAt(1, ToQColor(Item.FGradientColor));
    Painter.fillRect(band, g);
  }
  if (Item.FDrawLine) {
    Painter.setPen(QPen(ToQColor(Item.FLineColor), Info.UnitPenWidth()));
    // The line runs along the band's last pixel row.
    Painter.drawLine(left, bottom - 1, right - 1, bottom - 1);
  }
  left += Info.Sc(FLeftMargin);
  right -= Info.Sc(FRightMargin);
  if (Item.FBitmap && !Item.FBitmap->isNull()) {
    const int w = std::max(1, Info.Sc(Item.FBitmap->width()));
    const int h = std::max(1, Info.Sc(Item.FBitmap->height()));
    const QRect icon(left, top + (bottom - top - h) / 2, w, h);
    // When printing, the icon's area is filled with the item's fill colour first, so a transparent
    // picture shows that colour behind it.
    if (Info.Has(ciPrint)) Painter.fillRect(icon, ToQColor(Item.FFillColor));
    Painter.drawImage(icon, *Item.FBitmap);
  }
  // Text starts after the icon column whether or not this item has an icon, which keeps the lines
  // aligned.
  left += Info.Sc(FFormatInfo.IconWidth);

  Painter.setFont(StyledFont(Font, Item.FTextStyle));
  Painter.setPen(ToQColor(Item.FHighlight ? Item.FHighlightTextColor : Item.FTextColor));
  constexpr int kFlags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
  const int h = bottom - top;
  if (Item.FTabStops) {
    const QStringList cells = Item.FText.split(kCellSeparator);
    int x = left;
    for (int i = 0; i < cells.size() && i < kMaxCells; ++i) {
      const int w = Info.Sc(FFormatInfo.CellWidths[i]);
      if (!cells[i].isEmpty())
        DrawZoomText(Painter, QRect(x, top, std::max(w, 1), h), kFlags | Qt::AlignLeft, cells[i],
                     Info.ZoomFact);
      // x advances by the scaled column width even for an empty cell, so cells line up across
      // lines.
      x += w;
    }
  } else if (!Item.FText.isEmpty()) {
    const int align = Item.FAlignment == 1   ? Qt::AlignRight
                      : Item.FAlignment == 2 ? Qt::AlignHCenter
                                             : Qt::AlignLeft;
    DrawZoomText(Painter, QRect(left, top, std::max(right - left, 1), h), kFlags | align,
                 Item.FText, Info.ZoomFact);
  }
}

// For each name, only the first item whose FRawName equals it is marked, and empty names never
// match. The count is lower when names are not found; a repeated name marks the same item again
// and counts twice.
int TTextList::Highlight(const QStringList& Names) {
  int marked = 0;
  for (const QString& name : Names) {
    for (TTextItem& item : FItems) {
      if (!item.FRawName.isEmpty() && item.FRawName == name) {
        item.FHighlight = true;
        ++marked;
        break;
      }
    }
  }
  return marked;
}

void TTextList::ClearHighlight() {
  for (TTextItem& item : FItems)
    item.FHighlight = false;
}
