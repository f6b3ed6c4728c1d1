#pragma once
// Boxes made of a text list: tables, views and routine groups. How each builds
// its list from the model and the display options, how the box size follows
// from it, and how a box, its shadow, its selection and highlighted key
// columns are drawn.

#include "designer/CanvasInfo.h"
#include "designer/DisplayList.h"

#include <QFont>
#include <QImage>
#include <QStringList>

class QPainter;
class TBoxObject;
class TColumn;
class TDbRoutineGroup;
class TDbTable;
class TDbView;
class TModel;

enum TObjectIcon {
  oiColumn,
  oiPrimaryKey,
  oiPrimaryForeignKey,
  oiForeignKey,
  oiIndexPrimary,
  oiIndexRelation,
  oiIndex,
  oiViewColumn,
  oiRoutine,
  oiIconCount
};
// Small pictures drawn at the left of lines, made once.
const QImage& ObjectIcon(TObjectIcon Icon);

// What a box shows, built and measured at zoom 100 and kept until the object
// changes.
struct TBoxDisplay {
  TTextList List;
  TTextList Footer; // routine groups only
  QFont Font;
  int FontPixels = 0; // pixel size of Font at zoom 100
  QSize Content;      // measured size of the lists, before the box margins
};

// The width added to a list's width and the height added to its height.
inline constexpr int kBoxExtraWidth = 22;
inline constexpr int kBoxExtraHeight = 2;
// A table that shows only its caption is at least this high when auto-sized.
inline constexpr int kCaptionOnlyMinHeight = 100;

// A column's line: name, then type and indicator cells by the display options.
QString ColumnDisplayText(const TColumn* Column, const TModel* Options);

void BuildTableList(TDbTable* Table, TTextList& List);
void BuildViewList(TDbView* View, TTextList& List);
void BuildRoutineGroupList(TDbRoutineGroup* Group, TTextList& List, TTextList& Footer);

// Builds and measures the object's lists and sets its size: exactly the
// content with auto size, otherwise never smaller than the content.
void CalcBoxBounds(TBoxObject* Box, TBoxDisplay& Display);
// As CalcBoxBounds for a Display measured before: when the box still shows
// the same lines in the same font, the measure is kept and only the size
// applied. Answers whether it was measured afresh.
bool RecalcBoxBounds(TBoxObject* Box, TBoxDisplay& Display);

// The box's screen rectangle.
QRect BoxScreenRect(const TBoxObject* Box, const TCanvasInfo& Info);
void DrawShadow(QPainter& Painter, const QRect& ScreenRect, const TCanvasInfo& Info);
// Where the font is too small to read at the zoom (TextDrawn), only the fill,
// the header band and the frame are drawn.
// Inside, when it has the size of the box on the screen, is copied in place of
// the fill, lines and frame (see RenderBoxInside).
void DrawBox(QPainter& Painter, TBoxObject* Box, const TBoxDisplay& Display,
             const TCanvasInfo& Info, bool WithShadow = true, const QImage* Inside = nullptr);
// Whether the inside of the box can be drawn once and copied on later paints
// at the same zoom: a detailed, opaque box without gradients, drawn on the
// screen picture (an unscaled RGB32 image).
bool BoxInsideCopyable(const QPainter& Painter, TBoxObject* Box, const TBoxDisplay& Display,
                       const TCanvasInfo& Info);
// The box's fill and frame colours as one key.
uint64_t BoxColorKey(TBoxObject* Box);
// The inside of the box as DrawBox draws it at its place on the screen, the
// same pixels wherever the copy is put.
QImage RenderBoxInside(const QPainter& Like, TBoxObject* Box, const TBoxDisplay& Display,
                       const TCanvasInfo& Info);
// Nested one-pixel frames in the highlight colour around a box.
void DrawSelectionFrames(QPainter& Painter, const QRect& ScreenRect, const TCanvasInfo& Info);
// Marks the lines of Names, draws the table over the picture without its
// shadow, clears the marks and frames the table.
void HighlightKeys(QPainter& Painter, TDbTable* Table, TBoxDisplay& Display,
                   const TCanvasInfo& Info, const QStringList& Names);
