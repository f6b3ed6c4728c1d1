#pragma once
// How notes, group boxes, stamps, images, shapes and bezier lines look on a
// canvas. Their data and measuring belong to the model; the figures here are
// computed in screen units so that any zoom draws crisp lines.

#include "designer/CanvasInfo.h"
#include "designer/DisplayList.h"

#include <QFont>
#include <QPoint>
#include <QPolygon>

class QPainter;
class TDbBezierLine;
class TDbGroupBox;
class TDbImage;
class TDbNote;
class TDbShape;
class TDbStamp;

// A note's outline with its top-right corner cut off by Cut.
QPolygon NoteOutline(int L, int T, int R, int B, int Cut);
// Polygon shapes (diamond and the four arrows) in the rectangle L, T, R, B;
// empty for the other shape types.
QPolygon ShapePolygon(int ShapeType, int L, int T, int R, int B);
// Arrow head with its tip at Tip, pointing along the direction From -> Tip.
// Empty when the direction has no length.
QPolygon ArrowHead(QPoint Tip, QPoint From, int Length);

// The stamp's rows as a text list (labels and values in aligned cells).
void BuildStampList(TDbStamp* Stamp, TTextList& List, const QFont& Font);

void DrawNote(QPainter& Painter, TDbNote* Note, const TCanvasInfo& Info);
void DrawGroupBox(QPainter& Painter, TDbGroupBox* Box, const TCanvasInfo& Info);
void DrawStamp(QPainter& Painter, TDbStamp* Stamp, const TTextList& Rows, const QFont& Font,
               const TCanvasInfo& Info);
void DrawImage(QPainter& Painter, TDbImage* Image, const TCanvasInfo& Info);
void DrawShape(QPainter& Painter, TDbShape* Shape, const TCanvasInfo& Info);
void DrawBezierLine(QPainter& Painter, TDbBezierLine* Line, const TCanvasInfo& Info);
