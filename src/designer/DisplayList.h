#pragma once
// Text lists: the vertical lists of lines that table, view, routine-group and
// stamp boxes are made of. Measured once at zoom 100, drawn at any zoom.

#include "designer/CanvasInfo.h"

#include <QImage>
#include <QList>
#include <QString>

#include <array>

class QPainter;

// Cells within a line are separated by this character and aligned across lines.
inline constexpr QChar kCellSeparator = QChar(8);
inline constexpr int kMaxCells = 10;

struct TTextItem {
  QString FText;
  int FHeight = 0;
  int FOffsetY = 0;
  TColor FTextColor = clBlack;
  TFontStyles FTextStyle = 0;
  int FAlignment = 0; // 0 left, 1 right, 2 centred
  TColor FFillColor = clWhite;
  TColor FGradientColor = clWhite;
  int FFillStyle = 0; // 0 none, 1 solid, 2 and 3 gradients
  bool FDrawLine = false;
  TColor FLineColor = clBlack;
  QString FRawName;
  const QImage* FBitmap = nullptr;
  bool FTabStops = false;
  bool FHighlight = false;
  TColor FHighlightFillColor = clHighlight;
  TColor FHighlightTextColor = clHighlightText;
  int FExtraHeight = 0;
};

struct TFormatInfo {
  // The widest line without cells where it is wider than the cells; lines
  // known to be narrower are not measured.
  int PlainWidth = 0;
  std::array<int, kMaxCells> CellWidths{};
  int LeftMargin = 0;
  int RightMargin = 0;
  int CellGap = 0;
  int IconWidth = 0;
};

class TTextList {
public:
  TTextItem& Add(const QString& Text);
  int Count() const { return static_cast<int>(FItems.size()); }
  TTextItem& Items(int Index) { return FItems[Index]; }
  const TTextItem& Items(int Index) const { return FItems[Index]; }
  TTextItem& Last() { return FItems.last(); }
  void Clear() { FItems.clear(); }
  void Reserve(int Count) { FItems.reserve(Count); }

  // The same items and margins, whatever was measured: the same measure.
  bool SameContent(const TTextList& Other) const;

  // Measures every item with Font (zoom 100) and gives the list's size.
  QSize Measure(const QFont& Font);
  int Width() const { return FWidth; }
  int MaxHeight() const { return FMaxHeight; }
  const TFormatInfo& FormatInfo() const { return FFormatInfo; }

  // Draws the items into the screen rectangle Box (the list's area).
  void Draw(QPainter& Painter, const QRect& Box, const QFont& Font, const TCanvasInfo& Info) const;
  void DrawItem(QPainter& Painter, const TTextItem& Item, const QRect& Box, const QFont& Font,
                const TCanvasInfo& Info) const;

  // Marks the first line standing for each name; answers how many were marked.
  int Highlight(const QStringList& Names);
  void ClearHighlight();

  int FLeftMargin = 0;
  int FRightMargin = 0;
  int FTopMargin = 0;
  int FBottomMargin = 0;
  int FSpacing = 0;
  bool FCalculateTabOffset = false;

private:
  QList<TTextItem> FItems;
  TFormatInfo FFormatInfo;
  int FMaxHeight = 0;
  int FWidth = 0;
};
