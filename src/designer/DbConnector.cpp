/*
 * Computes and edits the upright-and-level routes of connectors between boxes, and draws
 * relationships with their end symbols and labels. Routes are point lists in model units.
 * GenerateRoute and GenerateSelfRoute make new ones, UpdateRoute trims and re-anchors a route to
 * the box edges, and StraightenRoute drops redundant corners, all while TRouteSel indices keep
 * naming the selected points. Connector functions copy the draw points into a route, apply these
 * steps and write the points back. LayoutRelation places symbol ends and labels in model units,
 * and DrawLaidRelation then draws them at the zoom, clipped to what is visible.
 */
#include "designer/DbConnector.h"

#include "foundation/Strings.h"
#include "model/DbRelation.h"
#include "model/ERObject.h"
#include "model/Model.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

// ---------------------------------------------------------------- routes

QPoint TBoxEdges::Clamp(QPoint P) const {
  // The upper bound is raised to the lower one, so std::clamp keeps its precondition even when a
  // right or bottom edge lies before the left or top.
  return {std::clamp(P.x(), Left, std::max(Left, Right)),
          std::clamp(P.y(), Top, std::max(Top, Bottom))};
}

TBoxEdges BoxEdges(const TBoxObject* Box) {
  // Right and bottom are exclusive edges: a box at 10 that is 50 wide ends at 60.
  return {Box->Left(), Box->Top(), Box->Left() + Box->Width(), Box->Top() + Box->Height()};
}

QPoint ElbowPoint(QPoint Start, QPoint End) {
  // Gives the corner of an L that takes the longer axis first: Start (0,0) and End (10,4) give
  // (10,0), a level piece and then an upright one. Ties go level first.
  const int dx = End.x() - Start.x(), dy = End.y() - Start.y();
  return std::abs(dx) >= std::abs(dy) ? QPoint(End.x(), Start.y()) : QPoint(Start.x(), End.y());
}

bool SegmentVertical(QPoint A, QPoint B) {
  return A.x() == B.x();
}

QPoint BoxClickPoint(const TBoxObject* Box) {
  const TBoxEdges e = BoxEdges(Box);
  // A stored click point outside the box is replaced by the box centre.
  return e.Contains(Box->ClickPoint) ? Box->ClickPoint : QPoint(e.CenterX(), e.CenterY());
}

TRoute GenerateSelfRoute(const TBoxEdges& B) {
  // Leaves the bottom edge at a quarter of the width, loops 25 units below and to the right of the
  // box, and enters the right edge at a quarter of the height. A box from 0,0 to 100,80 gives
  // (25,80), (25,105), (125,105), (125,20), (100,20).
  const int w = B.Right - B.Left, h = B.Bottom - B.Top;
  return {{B.Left + w / 4, B.Bottom},
          {B.Left + w / 4, B.Bottom + 25},
          {B.Right + 25, B.Bottom + 25},
          {B.Right + 25, B.Top + h / 4},
          {B.Right, B.Top + h / 4}};
}

TRoute GenerateRoute(const TBoxEdges& Source, const TBoxEdges& Target, QPoint SourceClick,
                     QPoint TargetClick) {
  TRoute r{SourceClick};
  // An elbow is added only when the clicks share neither coordinate, so every piece is upright or
  // level. UpdateRoute then moves the ends from the click points out to the box edges.
  if (SourceClick.x() != TargetClick.x() && SourceClick.y() != TargetClick.y())
    r.push_back(ElbowPoint(SourceClick, TargetClick));
  r.push_back(TargetClick);
  UpdateRoute(r, Source, Target, false);
  return r;
}

namespace {
// A segment widened by one unit across its direction meets the box.
bool Touches(QPoint A, QPoint B, const TBoxEdges& E) {
  // The segment is widened only across its direction, never along it: an upright segment at x =
  // Left - 1 touches the box, while a level one ending at Left - 1 does not. The comparisons are
  // inclusive.
  int l = std::min(A.x(), B.x()), r = std::max(A.x(), B.x());
  int t = std::min(A.y(), B.y()), b = std::max(A.y(), B.y());
  if (SegmentVertical(A, B)) {
    --l;
    ++r;
  } else {
    --t;
    ++b;
  }
  return l <= E.Right && r >= E.Left && t <= E.Bottom && b >= E.Top;
}

void EraseIndex(TRoute& Route, int Index, TRouteSel* Sel, bool MovePick) {
  // Keeps the selection on the points it named. Later indices shift down by one. A selected point
  // that is itself erased becomes -1, or with MovePick moves to a neighbour: P1 to the point
  // before, P2 to the point that slides into Index. Any index left past the end becomes -1.
  Route.erase(Route.begin() + Index);
  if (!Sel) return;
  // A straightened-away pick moves to the neighbour that keeps the segment.
  if (Sel->P1 == Index)
    Sel->P1 = MovePick ? Index - 1 : -1;
  else if (Sel->P1 > Index)
    --Sel->P1;
  if (Sel->P2 == Index)
    Sel->P2 = MovePick ? Index : -1;
  else if (Sel->P2 > Index)
    --Sel->P2;
  for (int* p : {&Sel->P1, &Sel->P2})
    if (*p >= static_cast<int>(Route.size())) *p = -1;
}

void InsertIndex(TRoute& Route, int Index, QPoint P, TRouteSel* Sel) {
  // Indices at or after the insertion shift up, so they still name the same points.
  Route.insert(Route.begin() + Index, P);
  if (!Sel) return;
  for (int* p : {&Sel->P1, &Sel->P2})
    if (*p >= Index) ++*p;
}
} // namespace

void UpdateRoute(TRoute& Route, const TBoxEdges& Source, const TBoxEdges& Target, bool Self,
                 TRouteSel* Sel) {
  // With fewer than two points the route is rebuilt, either centre to centre or as a self loop,
  // and the selection is dropped. A fresh self loop is final, while a centre-to-centre line still
  // goes through the trimming below.
  if (Route.size() < 2) {
    Route = Self ? GenerateSelfRoute(Source)
                 : TRoute{QPoint(Source.CenterX(), Source.CenterY()),
                          QPoint(Target.CenterX(), Target.CenterY())};
    if (Sel) *Sel = {};
    if (Self) return;
  }
  // Source side: drop what lies before the last segment that meets the box.
  if (!Self || Source.ContainsInside(Route.front())) {
    // For a self route the start is trimmed only when Source.ContainsInside holds for its first
    // point. Every point up to the start of the last segment touching the source is erased, which
    // leaves that segment's end as the first point.
    int last = -1;
    for (int i = 0; i + 1 < static_cast<int>(Route.size()); ++i)
      if (Touches(Route[i], Route[i + 1], Source)) last = i;
    for (int i = 0; i <= last; ++i)
      EraseIndex(Route, 0, Sel, false);
  }
  if (!Route.empty()) {
    // The first point is pulled onto the box with Clamp, plus an elbow when both axes change.
    // Source 0..100 × 0..100, target 250..350 × 20..100, route (50,50), (300,50), (300,60):
    // trimming leaves (300,50), which clamps to (100,50). The target side then keeps only (100,50)
    // and appends its clamp (250,50).
    const QPoint first = Route.front(), anchor = Source.Clamp(first);
    if (anchor != first) {
      if (anchor.x() != first.x() && anchor.y() != first.y())
        InsertIndex(Route, 0, ElbowPoint(anchor, first), Sel);
      InsertIndex(Route, 0, anchor, Sel);
    }
  }
  // Target side, from the end backwards.
  if (!Self || (!Route.empty() && Target.ContainsInside(Route.back()))) {
    // Scanning backwards keeps the lowest-indexed segment that touches the target. Every point
    // after that segment's start is erased, so the route ends where it first reaches the target.
    int first = -1;
    for (int i = static_cast<int>(Route.size()) - 2; i >= 0; --i)
      if (Touches(Route[i], Route[i + 1], Target)) first = i;
    if (first >= 0)
      while (static_cast<int>(Route.size()) > first + 1)
        EraseIndex(Route, static_cast<int>(Route.size()) - 1, Sel, false);
  }
  if (!Route.empty()) {
    // Anchoring at the end works the same way; inserting at size() appends, so the elbow comes
    // before the anchor.
    const QPoint last = Route.back(), anchor = Target.Clamp(last);
    if (anchor != last) {
      if (anchor.x() != last.x() && anchor.y() != last.y())
        InsertIndex(Route, static_cast<int>(Route.size()), ElbowPoint(anchor, last), Sel);
      InsertIndex(Route, static_cast<int>(Route.size()), anchor, Sel);
    }
  }
  // A self route trimmed below four points is replaced by a fresh loop, and the selection is
  // dropped.
  if (Self && Route.size() < 4) {
    Route = GenerateSelfRoute(Source);
    if (Sel) *Sel = {};
    return;
  }
  if (Route.size() < 2) {
    // Boxes on top of each other: a short line from one edge to the other.
    Route = {Source.Clamp(QPoint(Target.CenterX(), Target.CenterY())),
             Target.Clamp(QPoint(Source.CenterX(), Source.CenterY()))};
    if (Sel) *Sel = {};
  }
  StraightenRoute(Route, Self, Sel);
}

void StraightenRoute(TRoute& Route, bool Self, TRouteSel* Sel) {
  // A self loop of four or fewer points is left as it is.
  if (Self && Route.size() < 5) return;
  int i = 1;
  // Removes each interior point whose neighbours share an x or a y, so the route runs straight
  // between them. After an erase i is not advanced, because the next point now sits at i and has
  // to be tested against its new neighbour. MovePick keeps a selected segment selected.
  while (i + 1 < static_cast<int>(Route.size())) {
    const QPoint a = Route[i - 1], b = Route[i + 1];
    if (a.x() == b.x() || a.y() == b.y())
      EraseIndex(Route, i, Sel, true);
    else
      ++i;
  }
}

int RouteEndSide(const TRoute& Route, const TBoxEdges& Box, bool AtStart) {
  if (Route.size() < 2) return esCenter;
  const QPoint p = AtStart ? Route[0] : Route[Route.size() - 1];
  const QPoint q = AtStart ? Route[1] : Route[Route.size() - 2];
  // The direction of the end piece decides the side. An upright piece leaves through the top or
  // bottom, depending on which half of the box its end lies in; a level piece leaves through the
  // left or right.
  if (SegmentVertical(p, q)) return p.y() < Box.CenterY() ? esTop : esBottom;
  return p.x() < Box.CenterX() ? esLeft : esRight;
}

int HitTolerance(double ZoomFact) {
  // Six units scaled, kept within 2 to 4 pixels: zoom 50 gives 3, zoom 100 gives 6 and so 4, and
  // zoom 25 gives 1 and so 2.
  return std::min(std::max(2, Scale(6, ZoomFact)), 4);
}

int HitSegment(const TRoute& ScreenRoute, QPoint P, int Tolerance) {
  for (int i = 0; i + 1 < static_cast<int>(ScreenRoute.size()); ++i) {
    const QPoint a = ScreenRoute[i], b = ScreenRoute[i + 1];
    // Tests the segment's bounding rectangle grown by Tolerance, so a slanted segment is hit
    // anywhere in that rectangle. The first matching segment wins.
    const QRect r(QPoint(std::min(a.x(), b.x()) - Tolerance, std::min(a.y(), b.y()) - Tolerance),
                  QPoint(std::max(a.x(), b.x()) + Tolerance, std::max(a.y(), b.y()) + Tolerance));
    if (r.contains(P)) return i;
  }
  return -1;
}

QPoint RouteMiddle(const TRoute& Route, bool* Vertical) {
  if (Vertical) *Vertical = false;
  if (Route.empty()) return {};
  // Walks half the summed length. For (0,0), (100,0), (100,50) the total is 150, and 75 falls on
  // the first piece at (75,0), which is level. The last piece always answers, with t capped at 1.
  double total = 0;
  for (size_t i = 0; i + 1 < Route.size(); ++i)
    total += QLineF(Route[i], Route[i + 1]).length();
  double half = total / 2;
  for (size_t i = 0; i + 1 < Route.size(); ++i) {
    const QLineF seg(Route[i], Route[i + 1]);
    if (half <= seg.length() || i + 2 == Route.size()) {
      if (Vertical) *Vertical = SegmentVertical(Route[i], Route[i + 1]);
      const double t = seg.length() > 0 ? std::min(1.0, half / seg.length()) : 0;
      return seg.pointAt(t).toPoint();
    }
    half -= seg.length();
  }
  // Reached only with a single point, in which case Vertical stays false.
  return Route.front();
}

// ---------------------------------------------------------------- connectors

TRoute ConnectorRoute(const TDbConnector* Connector) {
  // A copy in model units; changing it leaves the connector as it is until SetConnectorRoute is
  // called.
  TRoute r;
  const TDrawPoints& pts = Connector->DrawPoints();
  r.reserve(static_cast<size_t>(pts.Count()));
  for (int i = 0; i < pts.Count(); ++i)
    r.push_back(pts.Items(i)->XY());
  return r;
}

namespace {
TRouteSel ConnectorSel(const TDbConnector* Connector) {
  // Indices of the connector's two selected points. A point that is not found leaves its field as
  // TRouteSel starts it.
  TRouteSel s;
  const TDrawPoints& pts = Connector->DrawPoints();
  for (int i = 0; i < pts.Count(); ++i) {
    if (pts.Items(i) == Connector->FSelPoint1) s.P1 = i;
    if (pts.Items(i) == Connector->FSelPoint2) s.P2 = i;
  }
  return s;
}
} // namespace

void SetConnectorRoute(TDbConnector* Connector, const TRoute& Route, TRouteSel Sel) {
  TDrawPoints& pts = Connector->DrawPoints();
  // Every draw point is recreated, so the old point pointers, the selection included, are replaced
  // here. Selection indices outside the new list become null.
  pts.Clear();
  for (const QPoint& p : Route)
    pts.CreatePoint(p);
  const auto at = [&pts](int i) { return i >= 0 && i < pts.Count() ? pts.Items(i) : nullptr; };
  Connector->FSelPoint1 = at(Sel.P1);
  Connector->FSelPoint2 = at(Sel.P2);
}

bool IsSelfConnector(const TDbConnector* Connector) {
  // Decided by IDs here, while UpdateLines and StraightenLines compare the box pointers.
  return Connector->SourceID() == Connector->TargetID();
}

void GenerateLines(TDbConnector* Connector) {
  TBoxObject* s = Connector->Source();
  TBoxObject* t = Connector->Target();
  // A connector missing either box keeps its points untouched.
  if (!s || !t) return;
  const TRoute r =
      s == t ? GenerateSelfRoute(BoxEdges(s))
             : GenerateRoute(BoxEdges(s), BoxEdges(t), BoxClickPoint(s), BoxClickPoint(t));
  SetConnectorRoute(Connector, r);
}

void UpdateLines(TDbConnector* Connector) {
  TBoxObject* s = Connector->Source();
  TBoxObject* t = Connector->Target();
  if (!s || !t) return;
  // With fewer than two stored points there is nothing to adjust, so a new route is generated from
  // the boxes' click points.
  if (Connector->DrawPoints().Count() < 2) {
    GenerateLines(Connector);
    return;
  }
  TRoute r = ConnectorRoute(Connector);
  // The selection travels as indices through UpdateRoute and is then turned back into point
  // pointers.
  TRouteSel sel = ConnectorSel(Connector);
  UpdateRoute(r, BoxEdges(s), BoxEdges(t), s == t, &sel);
  SetConnectorRoute(Connector, r, sel);
}

void StraightenLines(TDbConnector* Connector) {
  TRoute r = ConnectorRoute(Connector);
  TRouteSel sel = ConnectorSel(Connector);
  StraightenRoute(r, Connector->Source() && Connector->Source() == Connector->Target(), &sel);
  SetConnectorRoute(Connector, r, sel);
}

bool ConnectorClicked(TDbConnector* Connector, int X, int Y, double ZoomFact) {
  // Scales without the canvas offset, so X and Y are zoomed coordinates from the page origin. A
  // hit selects both ends of the hit segment, which MoveSelectedSegment then moves.
  TRoute screen = ConnectorRoute(Connector);
  for (QPoint& p : screen)
    p = QPoint(Scale(p.x(), ZoomFact), Scale(p.y(), ZoomFact));
  const int i = HitSegment(screen, QPoint(X, Y), HitTolerance(ZoomFact));
  if (i < 0) return false;
  Connector->FSelPoint1 = Connector->DrawPoints().Items(i);
  Connector->FSelPoint2 = Connector->DrawPoints().Items(i + 1);
  return true;
}

TEndSide ConnectorEndSide(const TDbConnector* Connector, bool AtStart) {
  TBoxObject* box = AtStart ? Connector->Source() : Connector->Target();
  if (!box) return esCenter;
  return static_cast<TEndSide>(RouteEndSide(ConnectorRoute(Connector), BoxEdges(box), AtStart));
}

void MoveSelectedSegment(TDbConnector* Connector, int DeltaX, int DeltaY) {
  TDrawPoint* a = Connector->FSelPoint1;
  TDrawPoint* b = Connector->FSelPoint2;
  if (!a || !b) return;
  // An upright segment moves only sideways and a level one only up or down, so its neighbours stay
  // upright or level. UpdateLines then re-anchors the ends and straightens the route.
  if (a->X() == b->X()) {
    a->MoveDelta(DeltaX, 0);
    b->MoveDelta(DeltaX, 0);
  } else {
    a->MoveDelta(0, DeltaY);
    b->MoveDelta(0, DeltaY);
  }
  UpdateLines(Connector);
}

namespace {
// Where the dashes of each piece of a route begin as the one-pixel stroker
// of the raster engine counts them, which a line cut near the clip must
// start from to look as the whole line does: without smoothing it steps the
// pixels of each piece, leaving out the end pixel, one fewer where a piece
// starts on the pixel the one before ended on and one more where it fills
// the gap of a corner. Start[k] is the count before piece k, Shift[k] what
// its start took or added. False when a route has a piece counted otherwise
// (slanted, a pixel long, or turning back on itself without smoothing).
bool ThinDashStarts(const QPolygon& Poly, bool Smooth, std::vector<int>& Start,
                    std::vector<int>& Shift) {
  // The bits are chosen so that XOR with 3 swaps down and up and XOR with 12 swaps right and left;
  // this is the test for a piece that turns back.
  enum { kNone = 0, kDown = 1, kUp = 2, kRight = 4, kLeft = 8 };
  Start.assign(size_t(Poly.size()), 0);
  Shift.assign(size_t(Poly.size()), 0);
  if (Poly.size() > 2 && Poly.front() == Poly.back()) return false; // closed: counted apart
  QPoint lastPixel(-1, -1);
  int lastDir = kNone, count = 0;
  for (qsizetype k = 0; k + 1 < Poly.size(); ++k) {
    const QPoint a = Poly.at(k), b = Poly.at(k + 1);
    Start[size_t(k)] = count;
    const int dx = b.x() - a.x(), dy = b.y() - a.y();
    // A zero-length piece leaves the count alone, so its Start equals the next piece's.
    if (dx == 0 && dy == 0) continue;
    if (Smooth) {
      // With smoothing, each piece counts its longer axis, with no end-pixel adjustments.
      count += std::max(std::abs(dx), std::abs(dy));
      continue;
    }
    // Slanted pieces and pieces one step long are not counted here.
    if ((dx != 0 && dy != 0) || std::abs(dx) + std::abs(dy) < 2) return false;
    const bool vertical = dx == 0, back = vertical ? dy < 0 : dx < 0;
    const int dir = vertical ? (back ? kUp : kDown) : (back ? kLeft : kRight);
    if ((vertical && (lastDir ^ 3) == dir) || (!vertical && (lastDir ^ 12) == dir)) return false;
    // The first and last pixel stepped, in drawing order.
    const QPoint step = vertical ? QPoint(0, 1) : QPoint(1, 0);
    // Going backwards, the stepped pixels start one before a and end on b; going forwards, they
    // start on a and end one before b. From (10,0) to (0,0) that is 9 down to 0.
    const QPoint first = back ? a - step : a, last = back ? b : b - step;
    int shift = 0;
    // Take (10,0) to (0,0) and then down to (0,10). The first piece ends on pixel (0,0) and the
    // second starts there, so its shift is -1 and the count is 10 + 10 - 1 = 19. A turn whose
    // first pixel is not a side neighbour of the last one gets +1.
    if (lastPixel.x() >= 0) {
      if (first == lastPixel)
        shift = -1;
      else if (lastDir != dir &&
               ((lastPixel.x() != first.x() && lastPixel.y() != first.y()) ||
                std::abs(lastPixel.x() - first.x()) > 1 || std::abs(lastPixel.y() - first.y()) > 1))
        shift = 1;
    }
    Shift[size_t(k)] = shift;
    count += std::abs(dx) + std::abs(dy) + shift;
    lastPixel = last;
    lastDir = dir;
  }
  return true;
}
} // namespace

void DrawConnector(QPainter& Painter, const TDbConnector* Connector, const TCanvasInfo& Info,
                   Qt::PenStyle Style) {
  const TDrawPoints& pts = Connector->DrawPoints();
  if (pts.Count() < 2) return;
  QPolygon poly;
  poly.reserve(pts.Count());
  for (int i = 0; i < pts.Count(); ++i)
    poly.append(Info.ToScreen(pts.Items(i)->XY()));
  QPen pen(ToQColor(Connector->LineColor()), Info.UnitPenWidth(), Style, Qt::FlatCap,
           Qt::MiterJoin);
  Painter.setBrush(Qt::NoBrush);
  // The clip is widened by a margin that grows with the pen, so cut ends and the pen's width
  // around them fall outside the visible area.
  const int margin = 4 * Info.UnitPenWidth() + 8;
  QRect clip = Info.ClipRect.adjusted(-margin, -margin, margin, margin);
  // A one-pixel pen dashes by the pixels it steps (see ThinDashStarts); a
  // wider one by the length along the route.
  const bool thin = pen.widthF() <= 1 && Painter.transform().isIdentity();
  // The one-pixel stroker cuts lines at the edges of its device (one pixel
  // beyond) and counts dashes only from there: a line starting off the
  // device would dash from the edge when stroked whole but from the route's
  // start when cut nearer. Cut at those edges too, so that every stroke lies
  // on the device and dashes from where it lies along the route.
  if (thin && Painter.device())
    clip &= QRect(-1, -1, Painter.device()->width() + 2, Painter.device()->height() + 2);
  std::vector<int> start, shift;
  // Solid lines and wide or transformed pens need no pixel counting. When ThinDashStarts does not
  // run, start stays empty and dashes follow the length along the route.
  const bool counted =
      Style == Qt::SolidLine || !thin ||
      ThinDashStarts(poly, Painter.testRenderHint(QPainter::Antialiasing), start, shift);
  // The line is stroked whole when nothing is clipped, when its dash count cannot be rebuilt piece
  // by piece, or when the whole line lies within the widened clip.
  if (Info.ClipRect.isEmpty() || !counted || clip.contains(poly.boundingRect())) {
    Painter.setPen(pen);
    Painter.drawPolyline(poly);
    return;
  }
  // Zoomed in on a large page, or in a band of a large picture, a line may
  // run far beyond the clip: only the pieces near it are stroked, each dashed
  // from where it starts along the whole route so that the pattern neither
  // shifts while scrolling nor differs from the whole line. The cuts lie
  // outside the clip, where their ends cannot be seen. Only upright and level
  // pieces are cut: a slanted one cut at a rounded point would step other
  // pixels.
  double along = 0;
  QPolygon run;
  double runStart = 0;
  const auto flush = [&] {
    if (run.size() >= 2) {
      // Qt measures dash offsets in pen widths, so the distance along the route is divided by the
      // width.
      pen.setDashOffset(runStart / pen.widthF());
      Painter.setPen(pen);
      Painter.drawPolyline(run);
    }
    run.clear();
  };
  for (qsizetype i = 1; i < poly.size(); ++i) {
    const QPointF a = poly.at(i - 1), b = poly.at(i);
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    // Liang-Barsky against the clip.
    double t0 = 0, t1 = 1;
    bool visible = true;
    // For the left, right, top and bottom edges: a piece parallel to an edge (p is 0) is visible
    // only on its inner side. Otherwise t0 rises at entering edges and t1 falls at leaving ones.
    const double p[4] = {-d.x(), d.x(), -d.y(), d.y()};
    const double q[4] = {a.x() - clip.left(), clip.right() - a.x(), a.y() - clip.top(),
                         clip.bottom() - a.y()};
    for (int k = 0; k < 4 && visible; ++k) {
      if (p[k] == 0) {
        visible = q[k] >= 0;
      } else {
        const double t = q[k] / p[k];
        if (p[k] < 0)
          t0 = std::max(t0, t);
        else
          t1 = std::min(t1, t);
        visible = t0 <= t1;
      }
    }
    if (!visible) {
      flush();
    } else {
      // A visible slanted piece is kept whole.
      if (d.x() != 0 && d.y() != 0) {
        t0 = 0;
        t1 = 1;
      }
      const QPoint from = (a + d * t0).toPoint(), to = (a + d * t1).toPoint();
      if (from == to && (t0 > 0 || run.isEmpty())) {
        // Nothing to step: the next piece starts the run, counted from there.
        flush();
        along += length;
        continue;
      }
      // A piece cut at its start, or the first visible one, begins a new run. Its dash start is
      // the Manhattan distance to the cut added to the counted start and shift of that piece, or,
      // when uncounted, to the length before it.
      if (t0 > 0 || run.isEmpty()) {
        flush();
        run.append(from);
        const double into = (QPointF(from) - a).manhattanLength();
        runStart =
            start.empty() ? along + into : start[size_t(i - 1)] + into + shift[size_t(i - 1)];
      }
      run.append(to);
      // A piece cut at its end closes the run, so the next visible part starts a run of its own
      // with its own offset.
      if (t1 < 1) flush();
    }
    // The length is added for every piece, visible or not, so later runs keep their place in the
    // pattern.
    along += length;
  }
  flush();
}

// ---------------------------------------------------------------- symbols

QPoint SideDirection(int Side) {
  // Every side other than top, right and bottom, esCenter included, points left.
  switch (Side) {
  case esTop:
    return {0, -1};
  case esRight:
    return {1, 0};
  case esBottom:
    return {0, 1};
  default:
    return {-1, 0};
  }
}

namespace {
QPoint Across(int Side) {
  const QPoint d = SideDirection(Side);
  // The unit vector across a side's direction, always positive: (1,0) for top and bottom, (0,1)
  // for left and right.
  return {d.y() != 0 ? 1 : 0, d.x() != 0 ? 1 : 0};
}
} // namespace

QRect SymbolBox(QPoint End, int Side, int Length, int Width) {
  // Length runs outward from End and Width across it, with the odd pixel of an odd width on the
  // positive side. End (0,0), right, Length 10 and Width 7 give corners (0,-3) and (10,4).
  const QPoint d = SideDirection(Side), n = Across(Side);
  const QPoint outer = End + d * Length;
  const QPoint a = End - n * (Width / 2), b = outer + n * (Width - Width / 2);
  return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
               QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

QPolygon CrowsFootPolygon(QPoint End, int Side, int Length, int Width) {
  const QPoint d = SideDirection(Side), n = Across(Side);
  // Two prongs half the width either side of End, meeting half the length outward.
  const QPoint meet = End + d * (Length / 2);
  return QPolygon({End + n * (Width / 2), meet, End - n * (Width / 2)});
}

QPolygon DiamondPolygon(QPoint End, int Side, int Length, int Width) {
  const QPoint d = SideDirection(Side), n = Across(Side);
  const QPoint mid = End + d * (Length / 2);
  // The points in order: End, one side at half length, the tip at full Length, the other side.
  return QPolygon({End, mid + n * (Width / 2), End + d * Length, mid - n * (Width / 2)});
}

QString CardinalityText(int Cardinality, bool ChildEnd, bool ParentMandatory) {
  // At the parent end only mandatory matters: "1" or "0..1". At the child end, cardinalities 0, 1
  // and 2 give "0..*", "1..*" and "0..1", and any other value gives "1".
  if (!ChildEnd) return ParentMandatory ? QStringLiteral("1") : QStringLiteral("0..1");
  switch (Cardinality) {
  case 0:
    return QStringLiteral("0..*");
  case 1:
    return QStringLiteral("1..*");
  case 2:
    return QStringLiteral("0..1");
  default:
    return QStringLiteral("1");
  }
}

QString RuleCode(const QString& Rule) {
  // The rule is trimmed and compared with SameText; an empty or unknown rule gives "-".
  const QString r = Rule.trimmed();
  if (SameText(r, u"RESTRICT")) return QStringLiteral("R");
  if (SameText(r, u"CASCADE")) return QStringLiteral("C");
  if (SameText(r, u"SET NULL")) return QStringLiteral("N");
  if (SameText(r, u"SET DEFAULT")) return QStringLiteral("D");
  return QStringLiteral("-");
}

QString RefIntegrityText(const QString& UpdateRule, const QString& DeleteRule) {
  // The update rule comes first: CASCADE and SET NULL give "C:N".
  return RuleCode(UpdateRule) + QLatin1Char(':') + RuleCode(DeleteRule);
}

QString IDEF1XLetter(int Cardinality) {
  // Cardinality 0, or any value not listed, has no letter, and DrawSymbol then draws the dot
  // alone.
  switch (Cardinality) {
  case 1:
    return QStringLiteral("P");
  case 2:
    return QStringLiteral("Z");
  case 3:
    return QStringLiteral("1");
  default:
    return QString();
  }
}

// ---------------------------------------------------------------- relationships

namespace {
int Notation(const TDbRelation* Relation) {
  const TModel* m = Relation->DesignerOptions();
  // Without designer options, crow's feet are used.
  return m ? m->FNotation : ntCrowsFeet;
}

int SymbolLength(int Notation) {
  // Crow's feet use their own length; every other notation shares kSymbolLength.
  return Notation == ntCrowsFeet ? kCrowsFootLength : kSymbolLength;
}

// Where the symbol at one end ends, model units; the end point itself when
// nothing is drawn there.
QPoint SymbolPoint(const TRoute& Route, int Side, bool AtStart, int Notation, bool Drawn) {
  const QPoint end = AtStart ? Route.front() : Route.back();
  if (Notation == ntNone || !Drawn || Side == esCenter) return end;
  // The end moved outward along its side by the notation's symbol length.
  return end + SideDirection(Side) * SymbolLength(Notation);
}

QRect LabelRect(QPoint Anchor, int Side, QSize Size) {
  // Left and right ends put the label 2 units above the line, on the outer side of the anchor. Top
  // and bottom ends put it 3 units to the right, above or below the anchor. A centre end puts its
  // top-left corner on the anchor.
  const int w = Size.width(), h = Size.height();
  switch (Side) {
  case esLeft:
    return QRect(Anchor.x() - w, Anchor.y() - 2 - h, w, h);
  case esRight:
    return QRect(Anchor.x(), Anchor.y() - 2 - h, w, h);
  case esTop:
    return QRect(Anchor.x() + 3, Anchor.y() - h, w, h);
  case esBottom:
    return QRect(Anchor.x() + 3, Anchor.y(), w, h);
  default:
    return QRect(Anchor.x(), Anchor.y(), w, h);
  }
}

void SetLabel(TDrawLabel& Label, const QString& Text, bool Shown, const QFontMetrics& Fm,
              const std::function<QRect(QSize)>& Place) {
  Label.FText = Text;
  // A label is hidden when not shown or empty, yet its text, width and bounds are still updated.
  // The user's Offset is added after placing, so a dragged label keeps its displacement across
  // layouts.
  Label.FVisible = Shown && !Text.isEmpty();
  Label.FTextWidth = Fm.horizontalAdvance(Text);
  Label.FBoundsRect = Place(QSize(Label.FTextWidth, Fm.height())).translated(Label.Offset);
}

QRect ScreenRect(const QRect& ModelRect, const TCanvasInfo& Info) {
  // The left/top and the exclusive right/bottom edges are converted separately, so model
  // rectangles that touch still touch on screen after truncation.
  return EdgeRect(Info.X(ModelRect.left()), Info.Y(ModelRect.top()),
                  Info.X(ModelRect.left() + ModelRect.width()),
                  Info.Y(ModelRect.top() + ModelRect.height()));
}
} // namespace

void LayoutRelation(TDbRelation* Relation, const QFont& LabelFont) {
  // Everything is laid out in model units with the zoom-100 label font; DrawLaidRelation scales
  // the result when drawing.
  const TRoute route = ConnectorRoute(Relation);
  const TRelationshipData* d = Relation->RelationData();
  const TModel* m = Relation->DesignerOptions();
  const int notation = Notation(Relation);
  // Without relationship data the parent counts as mandatory.
  const bool parentMandatory = d ? d->FParentMandatory : true;
  if (route.empty()) {
    Relation->FSourceSymbolPt = Relation->FTargetSymbolPt = QPoint();
  } else {
    const int sSide = ConnectorEndSide(Relation, true);
    const int tSide = ConnectorEndSide(Relation, false);
    // The parent end has no symbol in reference-integrity notation, and in IDEF1X it has one only
    // when the parent is optional, which matches what DrawSymbol draws there.
    const bool sourceDrawn =
        notation != ntRefIntegrity && !(notation == ntIDEF1X && parentMandatory);
    Relation->FSourceSymbolPt = SymbolPoint(route, sSide, true, notation, sourceDrawn);
    Relation->FTargetSymbolPt = SymbolPoint(route, tSide, false, notation, true);
  }
  const QFontMetrics& fm = SharedMetrics().Metrics(LabelFont);
  // Without options, both roles and the caption are shown.
  const bool roles = !m || m->FShowRelRole;
  const int sSide = ConnectorEndSide(Relation, true), tSide = ConnectorEndSide(Relation, false);
  SetLabel(Relation->FSourceLabel, d ? d->FParentRole : QString(), roles, fm,
           [&](QSize s) { return LabelRect(Relation->FSourceSymbolPt, sSide, s); });
  SetLabel(Relation->FTargetLabel, d ? d->FChildRole : QString(), roles, fm,
           [&](QSize s) { return LabelRect(Relation->FTargetSymbolPt, tSide, s); });
  bool vertical = false;
  // The caption goes at the midpoint by length and is placed by the direction of the middle piece.
  const QPoint mid = RouteMiddle(route, &vertical);
  SetLabel(Relation->FCaption, Relation->CaptionDisplayText(), !m || m->FShowRelCaption, fm,
           [&](QSize s) {
             // Below a horizontal line: the role labels sit above the line.
             return vertical ? QRect(mid.x() + 3, mid.y() - s.height() / 2, s.width(), s.height())
                             : QRect(mid.x() - s.width() / 2, mid.y() + 2, s.width(), s.height());
           });
}

QRect RelationBounds(const TDbRelation* Relation) {
  QRect r;
  // Each route point is grown by the crow's foot length in every direction, and the visible labels
  // are added. With no points and no labels the rectangle stays null.
  for (const QPoint& p : ConnectorRoute(Relation))
    r = r.united(QRect(p, p).adjusted(-kCrowsFootLength, -kCrowsFootLength, kCrowsFootLength,
                                      kCrowsFootLength));
  for (const TDrawLabel* l :
       {&Relation->FSourceLabel, &Relation->FTargetLabel, &Relation->FCaption})
    if (l->FVisible) r = r.united(l->FBoundsRect);
  return r;
}

namespace {
void DrawTextNear(QPainter& Painter, QPoint End, int Side, int Length, const QString& Text,
                  const QFont& Font, double ZoomFact) {
  // Text symbols go on the other side of the line than the role labels.
  const QFontMetrics& fm = SharedMetrics().Metrics(Font);
  // Measured with the zoom-100 font and then scaled, as DrawZoomText scales the glyphs.
  const int w = Scale(fm.horizontalAdvance(Text), ZoomFact), h = Scale(fm.height(), ZoomFact);
  const QPoint d = SideDirection(Side);
  QRect r;
  // Beside a level line the text sits 2 below it. Pointing left, it starts Length or its width
  // plus 2 before End, whichever is more; pointing right, it starts 2 after End. Beside an upright
  // line it sits 3 to the left, above or below End.
  if (d.x() != 0) {
    const int x = d.x() < 0 ? End.x() - std::max(Length, w + 2) : End.x() + 2;
    r = QRect(x, End.y() + 2, w, h);
  } else {
    const int y = d.y() < 0 ? End.y() - 2 - h : End.y() + 2;
    r = QRect(End.x() - 3 - w, y, w, h);
  }
  Painter.setFont(Font);
  DrawZoomText(Painter, r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, Text, ZoomFact);
}

void DrawSymbol(QPainter& Painter, const TDbRelation* Relation, QPoint End, int Side, bool ChildEnd,
                bool Mandatory, bool Many, const TCanvasInfo& Info, const QFont& LabelFont,
                TColor Background) {
  const int notation = Notation(Relation);
  const TRelationshipData* d = Relation->RelationData();
  const QColor lc = ToQColor(Relation->LineColor());
  const int pw = Info.UnitPenWidth();
  // A width of at least 2 pixels and a length of at least 4 keep the glyphs visible at small
  // zooms.
  const int width = std::max(2, ScaleRound(kSymbolWidth, Info.ZoomFact));
  const QPoint dir = SideDirection(Side), n = Across(Side);
  Painter.setPen(QPen(lc, pw, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  Painter.setBrush(lc);
  switch (notation) {
  case ntCrowsFeet: {
    const int len = std::max(4, ScaleRound(kCrowsFootLength, Info.ZoomFact));
    // The bar or ring sits three quarters of the length out, beyond the point at half the length
    // where the prongs meet.
    const QPoint mark = End + dir * (len * 3 / 4);
    if (Mandatory) {
      Painter.drawLine(mark + n * (width / 2), mark - n * (width / 2));
    } else {
      // An optional end gets a ring filled with the background, which covers the line drawn
      // earlier.
      const int rad = std::max(2, width / 3);
      Painter.save();
      Painter.setRenderHint(QPainter::Antialiasing, !Info.Has(ciPrint));
      Painter.setBrush(ToQColor(Background));
      Painter.drawEllipse(mark, rad, rad);
      Painter.restore();
    }
    // The crow's foot is drawn as an open polyline.
    if (Many) Painter.drawPolyline(CrowsFootPolygon(End, Side, len, width));
    break;
  }
  case ntCardinality: {
    Painter.setPen(ToQColor(Relation->TextColor()));
    DrawTextNear(Painter, End, Side, ScaleRound(kSymbolLength, Info.ZoomFact),
                 CardinalityText(d ? d->FCardinality : 0, ChildEnd, Mandatory), LabelFont,
                 Info.ZoomFact);
    break;
  }
  case ntRefIntegrity:
    if (ChildEnd && d) {
      Painter.setPen(ToQColor(Relation->TextColor()));
      DrawTextNear(Painter, End, Side, ScaleRound(kSymbolLength, Info.ZoomFact),
                   RefIntegrityText(d->FUpdateRule, d->FDeleteRule), LabelFont, Info.ZoomFact);
    }
    break;
  case ntIDEF1X: {
    const int len = std::max(4, ScaleRound(kSymbolLength, Info.ZoomFact));
    Painter.save();
    // Smoothed glyphs on screen and in pictures; printers draw them directly.
    Painter.setRenderHint(QPainter::Antialiasing, !Info.Has(ciPrint));
    if (ChildEnd) {
      // A filled dot at the child end, its edge on End and its centre half its size outward.
      const int dot = std::max(3, width * 2 / 3);
      const QPointF c = QPointF(End) + QPointF(dir) * (dot / 2.0);
      Painter.drawEllipse(c, dot / 2.0, dot / 2.0);
      const QString letter = IDEF1XLetter(d ? d->FCardinality : 0);
      if (!letter.isEmpty()) {
        QFont f(QStringLiteral("Verdana"));
        f.setStyleHint(QFont::SansSerif);
        f.setPixelSize(std::max(1, ScaleRound(11, Info.ZoomFact)));
        const QFontMetrics& fm = SharedMetrics().Metrics(f);
        // The letter sits beside the line, half the symbol width plus one across it and three
        // quarters of the length out.
        const QPoint at = End + dir * (len * 3 / 4) + n * (width / 2 + 1);
        QRect r(at, QSize(fm.horizontalAdvance(letter), fm.height()));
        if (dir.x() != 0) r.moveBottom(End.y() - 2); // above a horizontal line
        Painter.setFont(f);
        Painter.setPen(lc);
        Painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, letter);
      }
    } else if (!Mandatory) {
      // An optional parent end gets a diamond filled with the background.
      Painter.setBrush(ToQColor(Background));
      Painter.drawPolygon(DiamondPolygon(End, Side, len, width));
    }
    Painter.restore();
    break;
  }
  default:
    break;
  }
}
} // namespace

void DrawRelation(QPainter& Painter, TDbRelation* Relation, const TCanvasInfo& Info,
                  const QFont& LabelFont, TColor Background) {
  // Layout runs on every draw, so labels follow the current route. Details are drawn only when the
  // label font is readable at the zoom.
  if (Relation->DrawPoints().Count() < 2) return;
  LayoutRelation(Relation, LabelFont);
  DrawLaidRelation(Painter, Relation, Info, LabelFont, Background,
                   TextDrawn(FontPixelSize(LabelFont), Info.ZoomFact));
}

void DrawPlainRoute(QPainter& Painter, const TDbConnector* Connector, const TCanvasInfo& Info) {
  const TDrawPoints& pts = Connector->DrawPoints();
  if (pts.Count() < 2) return;
  // A fast outline without dashes. Each upright or level piece is a fillRect one pixel thick,
  // since a QRect made from two corners includes both. Only slanted pieces use an unsmoothed pen,
  // which is set up once.
  const QColor color = ToQColor(Connector->LineColor());
  QPoint a = Info.ToScreen(pts.Items(0)->XY());
  bool saved = false;
  for (int i = 1; i < pts.Count(); ++i) {
    const QPoint b = Info.ToScreen(pts.Items(i)->XY());
    const QRect span(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                     QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    // A piece that misses the clip is skipped.
    if (Info.MeetsClip(span)) {
      if (a.x() == b.x() || a.y() == b.y()) {
        // Filled only within the clip: the same pixels there, whatever the length.
        Painter.fillRect(Info.ClipRect.isEmpty() ? span : span.intersected(Info.ClipRect), color);
      } else {
        if (!saved) {
          Painter.save();
          Painter.setRenderHint(QPainter::Antialiasing, false);
          Painter.setPen(QPen(color, 1));
          saved = true;
        }
        Painter.drawLine(a, b);
      }
    }
    a = b;
  }
  if (saved) Painter.restore();
}

void DrawLaidRelation(QPainter& Painter, const TDbRelation* Relation, const TCanvasInfo& Info,
                      const QFont& LabelFont, TColor Background, bool Detail) {
  const TRoute route = ConnectorRoute(Relation);
  if (route.size() < 2) return;
  // Skips the relation when its bounds, symbols and labels included, miss the clip even when grown
  // by a pixel.
  if (!Info.MeetsClip(ScreenRect(RelationBounds(Relation), Info).adjusted(-1, -1, 1, 1))) return;
  // Without detail and with a one-pixel pen, the plain route is enough; a wider printer pen goes
  // through DrawConnector, solid.
  if (!Detail && Info.UnitPenWidth() == 1) {
    DrawPlainRoute(Painter, Relation, Info);
    return;
  }
  const TModel* m = Relation->DesignerOptions();
  const TRelationshipData* d = Relation->RelationData();
  // A non-identifying relation is dashed when the option is set or when there are no options;
  // without detail the line is drawn solid.
  const bool dashed = !Relation->Identifying() && (!m || m->FDashLineNIR);
  Painter.save();
  Painter.setRenderHint(QPainter::Antialiasing, false);
  // The line goes first so that hollow glyphs cover it.
  DrawConnector(Painter, Relation, Info, dashed && Detail ? Qt::DashLine : Qt::SolidLine);
  if (!Detail) {
    Painter.restore();
    return;
  }
  // Symbols and labels off the screen are not drawn: laying out their text
  // is what costs, and long lines cross the screen with both ends outside.
  const int reach = std::max(40, Info.Sc(kCrowsFootLength + kEndTextReach));
  const auto nearScreen = [&](QPoint End) {
    return Info.MeetsClip(QRect(End, End).adjusted(-reach, -reach, reach, reach));
  };
  const int notation = Notation(Relation);
  if (notation != ntNone && !Info.Thumbnail()) {
    // The source end is the parent: never many, and mandatory by the data, which defaults to
    // mandatory. The target end is the child: mandatory for cardinality 1 or 3, and many for 0 or
    // 1.
    const int card = d ? d->FCardinality : 0;
    const bool parentMandatory = d ? d->FParentMandatory : true;
    const QPoint start = Info.ToScreen(route.front()), end = Info.ToScreen(route.back());
    if (nearScreen(start))
      DrawSymbol(Painter, Relation, start, ConnectorEndSide(Relation, true), false, parentMandatory,
                 false, Info, LabelFont, Background);
    if (nearScreen(end))
      DrawSymbol(Painter, Relation, end, ConnectorEndSide(Relation, false), true,
                 card == 1 || card == 3, card < 2, Info, LabelFont, Background);
  }
  // Thumbnails show neither symbols nor labels.
  if (!Info.Thumbnail()) {
    Painter.setFont(LabelFont);
    Painter.setPen(ToQColor(Relation->TextColor()));
    for (const TDrawLabel* l :
         {&Relation->FSourceLabel, &Relation->FTargetLabel, &Relation->FCaption}) {
      if (!l->FVisible) continue;
      const QRect r = ScreenRect(l->FBoundsRect, Info);
      if (Info.MeetsClip(r.adjusted(-4, -4, 4, 4)))
        DrawZoomText(Painter, r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, l->FText,
                     Info.ZoomFact);
    }
  }
  Painter.restore();
}

bool LabelClicked(TDbRelation* Relation, int X, int Y, double ZoomFact) {
  // A default canvas with only the zoom set, so X and Y are zoomed page coordinates without an
  // offset. The caption is tested first and wins where labels overlap, and a miss clears the
  // selected label.
  TCanvasInfo info;
  info.ZoomFact = ZoomFact;
  for (TDrawLabel* l : {&Relation->FCaption, &Relation->FSourceLabel, &Relation->FTargetLabel}) {
    if (l->FVisible && ScreenRect(l->FBoundsRect, info).contains(X, Y)) {
      Relation->FSelLabel = l;
      return true;
    }
  }
  Relation->FSelLabel = nullptr;
  return false;
}

void MoveSelectedLabel(TDbRelation* Relation, int DeltaX, int DeltaY) {
  if (!Relation->FSelLabel) return;
  TouchGeometry();
  // The deltas are in model units. Offset keeps the move for later layouts, and the bounds move
  // now so that hits and drawing agree before the next layout.
  Relation->FSelLabel->Offset += QPoint(DeltaX, DeltaY);
  Relation->FSelLabel->FBoundsRect.translate(DeltaX, DeltaY);
}
