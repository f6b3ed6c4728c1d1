#pragma once
// Connector geometry: routes between two boxes (generation, upkeep after a box
// moved, straightening), hit tests, the sides where lines meet their boxes, and
// the drawing of relationship lines with their notation symbols and labels.
// Works on a connector's draw points through its public interface; the route
// functions on plain point lists are what the connector operations use.

#include "designer/CanvasInfo.h"

#include <QFont>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;
class TBoxObject;
class TDbConnector;
class TDbRelation;
struct TDrawLabel;

using TRoute = std::vector<QPoint>;

// A box's edges in model units; Right and Bottom are Left + Width and Top + Height.
struct TBoxEdges {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int CenterX() const { return Left + (Right - Left) / 2; }
  int CenterY() const { return Top + (Bottom - Top) / 2; }
  bool Contains(QPoint P) const {
    return P.x() >= Left && P.x() <= Right && P.y() >= Top && P.y() <= Bottom;
  }
  bool ContainsInside(QPoint P) const {
    return P.x() > Left && P.x() < Right && P.y() > Top && P.y() < Bottom;
  }
  QPoint Clamp(QPoint P) const;
};
TBoxEdges BoxEdges(const TBoxObject* Box);

// Sides where a line meets a box.
enum TEndSide { esLeft = 0, esTop = 1, esRight = 2, esBottom = 3, esCenter = 4 };

// Indices of the picked segment's points in a route; -1 when none.
struct TRouteSel {
  int P1 = -1;
  int P2 = -1;
};

// The corner between two points that differ in x and y: horizontal first when
// |dx| >= |dy|, else vertical first.
QPoint ElbowPoint(QPoint Start, QPoint End);
bool SegmentVertical(QPoint A, QPoint B);
// The point the user clicked in the box, while it still lies inside; else the centre.
QPoint BoxClickPoint(const TBoxObject* Box);

TRoute GenerateSelfRoute(const TBoxEdges& Box);
TRoute GenerateRoute(const TBoxEdges& Source, const TBoxEdges& Target, QPoint SourceClick,
                     QPoint TargetClick);
void UpdateRoute(TRoute& Route, const TBoxEdges& Source, const TBoxEdges& Target, bool Self,
                 TRouteSel* Sel = nullptr);
void StraightenRoute(TRoute& Route, bool Self, TRouteSel* Sel = nullptr);
int RouteEndSide(const TRoute& Route, const TBoxEdges& Box, bool AtStart);
// Pixel tolerance of hit tests: min(max(2, scale(6)), 4).
int HitTolerance(double ZoomFact);
// Index of the first segment hit at the screen point (route in screen units), or -1.
int HitSegment(const TRoute& ScreenRoute, QPoint P, int Tolerance);
// The point halfway along the route, and whether the segment there is vertical.
QPoint RouteMiddle(const TRoute& Route, bool* Vertical = nullptr);

// Connector operations.
TRoute ConnectorRoute(const TDbConnector* Connector);
void SetConnectorRoute(TDbConnector* Connector, const TRoute& Route, TRouteSel Sel = {});
bool IsSelfConnector(const TDbConnector* Connector);
void GenerateLines(TDbConnector* Connector);
void UpdateLines(TDbConnector* Connector);
void StraightenLines(TDbConnector* Connector);
// Screen point relative to the page origin; picks the segment that was hit.
bool ConnectorClicked(TDbConnector* Connector, int X, int Y, double ZoomFact);
TEndSide ConnectorEndSide(const TDbConnector* Connector, bool AtStart);
// Drags the picked segment across its direction (a vertical one by DeltaX, a
// horizontal one by DeltaY); the ends stay on their boxes.
void MoveSelectedSegment(TDbConnector* Connector, int DeltaX, int DeltaY);
// Draws the route as a polyline in the connector's colour.
void DrawConnector(QPainter& Painter, const TDbConnector* Connector, const TCanvasInfo& Info,
                   Qt::PenStyle Style = Qt::SolidLine);

// Notations of relationship ends.
enum TNotation { ntNone = 0, ntCrowsFeet = 1, ntCardinality = 2, ntRefIntegrity = 3, ntIDEF1X = 4 };
inline constexpr int kSymbolLength = 20;
inline constexpr int kCrowsFootLength = 26;
// How far beyond its symbol the text at a line's end may reach.
inline constexpr int kEndTextReach = 100;
inline constexpr int kSymbolWidth = 12;

// Unit vector pointing away from the box at a side (left for the centre).
QPoint SideDirection(int Side);
// The symbol box at an end point: Length along the line outward, Width across it.
QRect SymbolBox(QPoint End, int Side, int Length, int Width);
// The two lines of a crow's foot: from a point on the line to the box corners at the edge.
QPolygon CrowsFootPolygon(QPoint End, int Side, int Length, int Width);
// Diamond with its corners at the middles of the symbol box's sides.
QPolygon DiamondPolygon(QPoint End, int Side, int Length, int Width);
QString CardinalityText(int Cardinality, bool ChildEnd, bool ParentMandatory);
QString RuleCode(const QString& Rule);
QString RefIntegrityText(const QString& UpdateRule, const QString& DeleteRule);
QString IDEF1XLetter(int Cardinality);

// Symbol points and label rectangles of a relationship, in model units.
void LayoutRelation(TDbRelation* Relation, const QFont& LabelFont);
// Lays the relationship out and draws it; where the label font is too small
// to read at the zoom (TextDrawn) only the line is drawn.
void DrawRelation(QPainter& Painter, TDbRelation* Relation, const TCanvasInfo& Info,
                  const QFont& LabelFont, TColor Background = clWhite);
// The route as one-pixel segments in the line colour, without dashes: the
// straight ones as filled rectangles, which stays quick with thousands of lines.
void DrawPlainRoute(QPainter& Painter, const TDbConnector* Connector, const TCanvasInfo& Info);
// Draws with the symbols and labels as last laid out; without Detail the line
// alone (a plain route on screen).
void DrawLaidRelation(QPainter& Painter, const TDbRelation* Relation, const TCanvasInfo& Info,
                      const QFont& LabelFont, TColor Background, bool Detail);
// Picks a visible label at the screen point (relative to the page origin).
bool LabelClicked(TDbRelation* Relation, int X, int Y, double ZoomFact);
void MoveSelectedLabel(TDbRelation* Relation, int DeltaX, int DeltaY);
// Everything the relationship draws, in model units.
QRect RelationBounds(const TDbRelation* Relation);
