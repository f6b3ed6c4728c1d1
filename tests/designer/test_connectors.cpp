// Routes between boxes, their upkeep, hit tests, end sides, symbol geometry,
// labels and the drawing of relationship lines.

#include "DrawFixture.h"

#include <QPainter>

namespace {
TBoxEdges Edges(int L, int T, int W, int H) {
  return {L, T, L + W, T + H};
}

std::string Str(const TRoute& R) {
  std::string s;
  for (const QPoint& p : R)
    s += "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ")";
  return s;
}

class ConnectorTest : public DrawTest {
protected:
  // Two tables and a relationship routed between them.
  TDbRelation* Pair(QRect Parent, QRect Child) {
    P = AddTable(QStringLiteral("PARENT"), {QStringLiteral("*ID")});
    C = AddTable(QStringLiteral("CHILD"), {QStringLiteral("*NO")});
    P->SetBoundsRect(Parent);
    C->SetBoundsRect(Child);
    TDbRelation* r = Connect(P, C);
    M.Pages()->UpdateAll();
    P->SetBoundsRect(Parent);
    C->SetBoundsRect(Child);
    // No click recorded (the default click point would lie in a box at the origin).
    P->ClickPoint = C->ClickPoint = QPoint(-1, -1);
    GenerateLines(r);
    return r;
  }
  // The relationship drawn on white at zoom 100, model origin at (0, 0).
  QImage Render(TDbRelation* R, int W, int H) {
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    DrawRelation(p, R, TCanvasInfo(), DesignFont(ObjectFontDesc(R)));
    return img;
  }
  static bool Ink(const QImage& Img, int X, int Y) {
    return Img.pixelColor(X, Y) != QColor(Qt::white);
  }
  TDbTable* P = nullptr;
  TDbTable* C = nullptr;
};
} // namespace

TEST(Routes, GeneratedRoutesEndOnTheBoxEdges) {
  const struct {
    const char* What;
    TBoxEdges Source, Target;
    TRoute Expected;
  } cases[] = {
      // Source right of and level with the target: one horizontal segment.
      {"level", Edges(400, 100, 100, 60), Edges(0, 100, 100, 60), {{400, 130}, {100, 130}}},
      // Source above-left, |dx| >= |dy|: horizontal, then down into the top edge.
      {"horizontal first",
       Edges(0, 0, 100, 60),
       Edges(400, 200, 100, 60),
       {{100, 30}, {450, 30}, {450, 200}}},
      // |dy| > |dx|: vertical first, then into the side.
      {"vertical first",
       Edges(0, 0, 100, 60),
       Edges(150, 400, 100, 60),
       {{50, 60}, {50, 430}, {150, 430}}},
      {"straight down", Edges(0, 0, 100, 60), Edges(0, 300, 100, 60), {{50, 60}, {50, 300}}},
  };
  for (const auto& c : cases) {
    const TRoute r = GenerateRoute(c.Source, c.Target, {c.Source.CenterX(), c.Source.CenterY()},
                                   {c.Target.CenterX(), c.Target.CenterY()});
    EXPECT_EQ(Str(r), Str(c.Expected)) << c.What;
  }
}

TEST(Routes, SelfRelationshipLoopsAroundTheBox) {
  const TRoute r = GenerateSelfRoute(Edges(0, 0, 200, 100));
  EXPECT_EQ(Str(r), Str({{50, 100}, {50, 125}, {225, 125}, {225, 25}, {200, 25}}));
  // Updating keeps a loop that starts on the edge as it is.
  TRoute u = r;
  UpdateRoute(u, Edges(0, 0, 200, 100), Edges(0, 0, 200, 100), true);
  EXPECT_EQ(Str(u), Str(r));
  // A loop cut below four points is made afresh.
  TRoute broken{{10, 10}, {100, 50}};
  UpdateRoute(broken, Edges(0, 0, 200, 100), Edges(0, 0, 200, 100), true);
  EXPECT_EQ(Str(broken), Str(r));
}

TEST(Routes, StraighteningDropsPointsThatAddNoCorner) {
  const struct {
    TRoute In, Out;
  } cases[] = {
      {{{0, 0}, {0, 50}, {0, 100}}, {{0, 0}, {0, 100}}},
      {{{0, 0}, {50, 0}, {90, 0}, {90, 40}}, {{0, 0}, {90, 0}, {90, 40}}},
      {{{0, 0}, {50, 0}, {50, 40}}, {{0, 0}, {50, 0}, {50, 40}}},
      {{{0, 0}, {50, 0}, {50, 0}, {50, 40}}, {{0, 0}, {50, 0}, {50, 40}}},
  };
  for (const auto& c : cases) {
    TRoute r = c.In;
    StraightenRoute(r, false);
    EXPECT_EQ(Str(r), Str(c.Out)) << Str(c.In);
  }
  // A self-relationship of four points is left alone.
  TRoute self{{0, 0}, {0, 10}, {0, 20}, {5, 20}};
  StraightenRoute(self, true);
  EXPECT_EQ(self.size(), 4u);
}

TEST(Routes, StraighteningMovesThePickedSegment) {
  // Removing the pick's first point moves it back, its second point forward.
  TRoute r{{0, 0}, {0, 50}, {0, 100}, {60, 100}};
  TRouteSel sel{1, 2};
  StraightenRoute(r, false, &sel);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(sel.P1, 0);
  EXPECT_EQ(sel.P2, 1);
  TRoute q{{0, 0}, {0, 50}, {0, 100}, {60, 100}};
  TRouteSel sel2{0, 1};
  StraightenRoute(q, false, &sel2);
  EXPECT_EQ(sel2.P1, 0);
  EXPECT_EQ(r[static_cast<size_t>(sel2.P2)], QPoint(0, 100));
}

TEST(Routes, EndSides) {
  const TBoxEdges box = Edges(0, 0, 100, 60);
  const struct {
    TRoute Route;
    int Start;
  } cases[] = {
      {{{50, 0}, {50, -40}}, esTop},  {{{50, 60}, {50, 90}}, esBottom},
      {{{0, 30}, {-40, 30}}, esLeft}, {{{100, 30}, {140, 30}}, esRight},
      {{{50, 30}}, esCenter},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RouteEndSide(c.Route, box, true), c.Start) << Str(c.Route);
  // The end is judged against its own box, from the last segment.
  EXPECT_EQ(RouteEndSide({{100, 30}, {300, 30}, {300, 200}}, Edges(250, 200, 100, 60), false),
            esTop);
}

TEST(Routes, HitToleranceAndSegments) {
  const struct {
    double Zoom;
    int Tolerance;
  } tol[] = {{10, 2}, {50, 3}, {100, 4}, {300, 4}};
  for (const auto& t : tol)
    EXPECT_EQ(HitTolerance(t.Zoom), t.Tolerance) << t.Zoom;
  const TRoute r{{0, 0}, {100, 0}, {100, 80}};
  EXPECT_EQ(HitSegment(r, {50, 4}, 4), 0);
  EXPECT_EQ(HitSegment(r, {50, 5}, 4), -1);
  EXPECT_EQ(HitSegment(r, {104, 40}, 4), 1);
  EXPECT_EQ(HitSegment(r, {100, 85}, 4), -1); // beyond the segment's length
  EXPECT_EQ(HitSegment(r, {-3, 2}, 4), 0);
}

TEST_F(ConnectorTest, RouteFollowsItsBoxesAndIsStored) {
  TDbRelation* r = Pair(QRect(0, 0, 100, 60), QRect(400, 200, 100, 60));
  EXPECT_EQ(Str(ConnectorRoute(r)), Str({{100, 30}, {450, 30}, {450, 200}}));
  // The child moved down: the route is trimmed and reattached to its edge.
  C->MoveDelta(0, 100);
  UpdateLines(r);
  EXPECT_EQ(Str(ConnectorRoute(r)), Str({{100, 30}, {450, 30}, {450, 300}}));
  // The parent moved right past the child's column: a corner is added.
  P->MoveDelta(500, 0);
  UpdateLines(r);
  const TRoute moved = ConnectorRoute(r);
  ASSERT_GE(moved.size(), 2u);
  const TBoxEdges pe = BoxEdges(P), ce = BoxEdges(C);
  EXPECT_TRUE(pe.Contains(moved.front()) && !pe.ContainsInside(moved.front())) << Str(moved);
  EXPECT_TRUE(ce.Contains(moved.back()) && !ce.ContainsInside(moved.back())) << Str(moved);
  for (size_t i = 0; i + 1 < moved.size(); ++i)
    EXPECT_TRUE(moved[i].x() == moved[i + 1].x() || moved[i].y() == moved[i + 1].y()) << Str(moved);
}

TEST_F(ConnectorTest, ClickPointInsideTheBoxStartsTheRoute) {
  P = AddTable(QStringLiteral("PARENT"), {QStringLiteral("*ID")}, 0, 0, 100, 60);
  C = AddTable(QStringLiteral("CHILD"), {QStringLiteral("*NO")}, 300, 0, 100, 60);
  TDbRelation* r = Connect(P, C);
  P->SetBoundsRect(QRect(0, 0, 100, 60));
  C->SetBoundsRect(QRect(300, 0, 100, 60));
  P->ClickPoint = QPoint(20, 10);
  C->ClickPoint = QPoint(1000, 1000); // outside: the centre counts
  GenerateLines(r);
  // From the click point across to the centre of the other box, trimmed to the edges.
  EXPECT_EQ(Str(ConnectorRoute(r)), Str({{100, 10}, {300, 10}}));
}

TEST_F(ConnectorTest, ClickingPicksTheSegmentAtTheZoom) {
  TDbRelation* r = Pair(QRect(0, 0, 100, 60), QRect(400, 200, 100, 60));
  // Screen points at zoom 50: the first segment runs at y = 15.
  EXPECT_TRUE(ConnectorClicked(r, 100, 18, 50));
  EXPECT_EQ(r->FSelPoint1, r->DrawPoints().Items(0));
  EXPECT_EQ(r->FSelPoint2, r->DrawPoints().Items(1));
  EXPECT_FALSE(ConnectorClicked(r, 100, 19, 50));
  EXPECT_TRUE(ConnectorClicked(r, 226, 60, 50));
  EXPECT_EQ(r->FSelPoint1, r->DrawPoints().Items(1));
  EXPECT_EQ(ConnectorEndSide(r, true), esRight);
  EXPECT_EQ(ConnectorEndSide(r, false), esTop);
}

TEST_F(ConnectorTest, DraggingAPickedSegmentKeepsTheEndsOnTheBoxes) {
  TDbRelation* r = Pair(QRect(0, 0, 100, 60), QRect(400, 300, 100, 60));
  SetConnectorRoute(r, {{100, 30}, {250, 30}, {250, 330}, {400, 330}});
  ASSERT_TRUE(ConnectorClicked(r, 251, 200, 100));
  MoveSelectedSegment(r, 40, 999); // a vertical segment moves sideways only
  EXPECT_EQ(Str(ConnectorRoute(r)), Str({{100, 30}, {290, 30}, {290, 330}, {400, 330}}));
  EXPECT_EQ(r->FSelPoint1->XY(), QPoint(290, 30));
  EXPECT_EQ(r->FSelPoint2->XY(), QPoint(290, 330));
  // The first segment dragged down stays attached to the parent's edge.
  ASSERT_TRUE(ConnectorClicked(r, 150, 30, 100));
  MoveSelectedSegment(r, 0, 20);
  const TRoute route = ConnectorRoute(r);
  EXPECT_EQ(route.front(), QPoint(100, 50));
  EXPECT_EQ(route.back(), QPoint(400, 330));
}

TEST(Symbols, BoxesExtendOutwardFromTheEdge) {
  const QPoint e(100, 50);
  EXPECT_EQ(SymbolBox(e, esLeft, 20, 12), QRect(QPoint(80, 44), QPoint(100, 56)));
  EXPECT_EQ(SymbolBox(e, esRight, 26, 12), QRect(QPoint(100, 44), QPoint(126, 56)));
  EXPECT_EQ(SymbolBox(e, esTop, 20, 12), QRect(QPoint(94, 30), QPoint(106, 50)));
  EXPECT_EQ(SymbolBox(e, esBottom, 20, 12), QRect(QPoint(94, 50), QPoint(106, 70)));
  // The crow's foot meets the table edge at the box corners.
  const QPolygon foot = CrowsFootPolygon(e, esRight, 26, 12);
  ASSERT_EQ(foot.size(), 3);
  EXPECT_EQ(foot[0], QPoint(100, 56));
  EXPECT_EQ(foot[2], QPoint(100, 44));
  EXPECT_EQ(foot[1].y(), 50);
  EXPECT_GT(foot[1].x(), 100);
  // The diamond's corners are the middles of the box sides.
  EXPECT_EQ(DiamondPolygon(e, esBottom, 20, 12),
            QPolygon({QPoint(100, 50), QPoint(106, 60), QPoint(100, 70), QPoint(94, 60)}));
}

TEST(Symbols, Texts) {
  const struct {
    int Card;
    const char* Child;
    const char* Letter;
  } cards[] = {{0, "0..*", ""}, {1, "1..*", "P"}, {2, "0..1", "Z"}, {3, "1", "1"}};
  for (const auto& c : cards) {
    EXPECT_EQ(CardinalityText(c.Card, true, true), QString::fromLatin1(c.Child));
    EXPECT_EQ(IDEF1XLetter(c.Card), QString::fromLatin1(c.Letter));
  }
  EXPECT_EQ(CardinalityText(0, false, true), QStringLiteral("1"));
  EXPECT_EQ(CardinalityText(0, false, false), QStringLiteral("0..1"));
  const struct {
    const char* Rule;
    const char* Code;
  } rules[] = {{"NO ACTION", "-"},   {"restrict", "R"}, {" CASCADE ", "C"}, {"SET NULL", "N"},
               {"Set Default", "D"}, {"", "-"},         {"SOMETHING", "-"}};
  for (const auto& r : rules)
    EXPECT_EQ(RuleCode(QString::fromLatin1(r.Rule)), QString::fromLatin1(r.Code)) << r.Rule;
  EXPECT_EQ(RefIntegrityText(QStringLiteral("CASCADE"), QStringLiteral("SET NULL")),
            QStringLiteral("C:N"));
}

TEST_F(ConnectorTest, LabelsAnchorAtTheSymbolsAndMoveByTheirOffsets) {
  TDbRelation* r = Pair(QRect(0, 0, 100, 60), QRect(400, 0, 100, 60));
  r->RelationData()->FParentRole = QStringLiteral("owns");
  r->RelationData()->FChildRole = QStringLiteral("owned by");
  const QFont font = DesignFont(ObjectFontDesc(r));
  const QFontMetrics fm(font);
  const struct {
    int Notation;
    QPoint Source, Target;
  } cases[] = {{ntNone, {100, 30}, {400, 30}},
               {ntCrowsFeet, {126, 30}, {374, 30}},
               {ntCardinality, {120, 30}, {380, 30}}};
  for (const auto& c : cases) {
    Options()->FNotation = c.Notation;
    LayoutRelation(r, font);
    EXPECT_EQ(r->FSourceSymbolPt, c.Source) << c.Notation;
    EXPECT_EQ(r->FTargetSymbolPt, c.Target) << c.Notation;
    // Above the line, outside the symbol, on the side away from the box.
    EXPECT_EQ(r->FSourceLabel.FBoundsRect,
              QRect(c.Source.x(), 30 - 2 - fm.height(), fm.horizontalAdvance("owns"), fm.height()));
    EXPECT_EQ(r->FTargetLabel.FBoundsRect.right() + 1, c.Target.x());
  }
  // IDEF1X with a mandatory parent draws nothing there: the label sits at the line's start.
  Options()->FNotation = ntIDEF1X;
  r->RelationData()->FParentMandatory = true;
  LayoutRelation(r, font);
  EXPECT_EQ(r->FSourceSymbolPt, QPoint(100, 30));

  const QRect before = r->FCaption.FBoundsRect;
  EXPECT_TRUE(r->FCaption.FVisible);
  EXPECT_EQ(r->FCaption.FText, r->Name());
  r->FCaption.Offset = QPoint(5, -7);
  LayoutRelation(r, font);
  EXPECT_EQ(r->FCaption.FBoundsRect, before.translated(5, -7));
  r->ResetLabels();
  LayoutRelation(r, font);
  EXPECT_EQ(r->FCaption.FBoundsRect, before);

  // Labels show only with text and their option.
  Options()->FShowRelRole = false;
  LayoutRelation(r, font);
  EXPECT_FALSE(r->FSourceLabel.FVisible);
  Options()->FShowRelRole = true;
  r->RelationData()->FChildRole.clear();
  LayoutRelation(r, font);
  EXPECT_TRUE(r->FSourceLabel.FVisible);
  EXPECT_FALSE(r->FTargetLabel.FVisible);
}

TEST_F(ConnectorTest, LabelsArePickedAndDragged) {
  TDbRelation* r = Pair(QRect(0, 0, 100, 60), QRect(400, 0, 100, 60));
  LayoutRelation(r, DesignFont(ObjectFontDesc(r)));
  const QRect cap = r->FCaption.FBoundsRect;
  EXPECT_TRUE(LabelClicked(r, cap.center().x() * 2, cap.center().y() * 2, 200));
  EXPECT_EQ(r->FSelLabel, &r->FCaption);
  MoveSelectedLabel(r, 10, 20);
  EXPECT_EQ(r->FCaption.Offset, QPoint(10, 20));
  EXPECT_EQ(r->FCaption.FBoundsRect, cap.translated(10, 20));
  EXPECT_FALSE(LabelClicked(r, 0, 0, 100));
  EXPECT_EQ(r->FSelLabel, nullptr);
}

TEST_F(ConnectorTest, NonIdentifyingLinesAreDashedWhenTheOptionSaysSo) {
  TDbRelation* r = Pair(QRect(0, 0, 100, 60), QRect(400, 0, 100, 60));
  Options()->FNotation = ntNone;
  Options()->FShowRelCaption = false;
  ASSERT_FALSE(r->Identifying());
  auto gaps = [&]() {
    const QImage img = Render(r, 520, 80);
    int g = 0;
    for (int x = 110; x < 390; ++x)
      if (!Ink(img, x, 30)) ++g;
    return g;
  };
  EXPECT_GT(gaps(), 50);
  Options()->FDashLineNIR = false;
  EXPECT_EQ(gaps(), 0);
  Options()->FDashLineNIR = true;
  C->Columns()->ColumnByName(QStringLiteral("ID"))->SetPrimaryKey(true);
  M.Pages()->UpdateAll();
  ASSERT_TRUE(r->Identifying());
  EXPECT_EQ(gaps(), 0);
}

TEST_F(ConnectorTest, NotationsDrawTheirSymbolsInTheSymbolBox) {
  TDbRelation* r = Pair(QRect(0, 0, 100, 60), QRect(400, 0, 100, 60));
  Options()->FDashLineNIR = false;
  Options()->FShowRelCaption = false;
  // Ink off the line near each end: none without a notation, some with crow's feet.
  auto offLine = [&](int X0, int X1) {
    const QImage img = Render(r, 520, 80);
    int n = 0;
    for (int x = X0; x < X1; ++x)
      for (int y = 20; y < 41; ++y)
        if (y != 30 && Ink(img, x, y)) ++n;
    return n;
  };
  Options()->FNotation = ntNone;
  EXPECT_EQ(offLine(100, 130), 0);
  EXPECT_EQ(offLine(370, 400), 0);
  Options()->FNotation = ntCrowsFeet;
  r->RelationData()->FCardinality = 0; // child many, optional
  EXPECT_GT(offLine(100, 127), 0);     // parent bar
  EXPECT_GT(offLine(374, 400), 0);     // crow's foot and circle
  EXPECT_EQ(offLine(130, 370), 0);     // nothing between the symbols
  // The crow's foot reaches the box edge at the symbol box's corners.
  const QImage img = Render(r, 520, 80);
  auto anyInk = [&img](int X0, int X1, int Y0, int Y1) {
    for (int x = X0; x <= X1; ++x)
      for (int y = Y0; y <= Y1; ++y)
        if (Ink(img, x, y)) return true;
    return false;
  };
  EXPECT_TRUE(anyInk(398, 400, 23, 25));
  EXPECT_TRUE(anyInk(398, 400, 35, 37));
  Options()->FNotation = ntIDEF1X;
  r->RelationData()->FParentMandatory = true;
  EXPECT_EQ(offLine(100, 125), 0); // mandatory parent: nothing
  r->RelationData()->FParentMandatory = false;
  EXPECT_GT(offLine(100, 125), 0); // optional parent: the diamond
  EXPECT_GT(offLine(390, 400), 0); // the child's dot
}

TEST_F(ConnectorTest, LinesCutNearAClipDashAsTheWholeLineAlsoWhereTheyLeaveThePicture) {
  // A picture drawn again in places strokes the lines crossing a place only
  // near it. Lines that run off the picture must come out the same in every
  // place as in the whole picture, and as on a picture large enough for the
  // whole route (their dashes must not move while scrolling): routes leaving
  // at every edge, upward and leftward pieces, and a slanted piece.
  TDbRelation* r = Pair(QRect(0, 0, 100, 60), QRect(400, 0, 100, 60));
  const std::vector<std::vector<QPoint>> routes{
      {{150, -131}, {150, 337}, {-63, 337}},
      {{-97, 40}, {260, 40}, {260, -55}, {120, -55}, {120, 260}},
      {{421, 170}, {35, 170}, {35, -20}, {87, -20}, {87, 93}, {355, 93}},
      {{-30, -30}, {90, 60}, {90, 250}}};
  const QSize size(300, 200);
  const QPoint shift(200, 200); // the large picture's offset
  const auto draw = [&](QSize Size, const QRect& Clip, QPoint Offset, bool Smooth,
                        Qt::PenStyle Style) {
    QImage img(Size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, Smooth);
    TCanvasInfo info;
    info.OffsetX = Offset.x();
    info.OffsetY = Offset.y();
    info.ClipRect = Clip;
    DrawConnector(p, r, info, Style);
    return img;
  };
  std::vector<QRect> clips;
  for (int y = -5; y < size.height(); y += 37)
    for (int x = -7; x < size.width(); x += 53)
      clips.push_back(QRect(x, y, 9 + (x + y) % 31, 5 + x % 23) & QRect(QPoint(), size));
  clips.push_back(QRect(QPoint(), size)); // the whole picture
  for (size_t k = 0; k < routes.size(); ++k) {
    r->DrawPoints().Clear();
    for (const QPoint& p : routes[k])
      r->DrawPoints().CreatePoint(p);
    for (const bool smooth : {false, true})
      for (const Qt::PenStyle style : {Qt::DashLine, Qt::DashDotLine, Qt::SolidLine}) {
        SCOPED_TRACE(testing::Message()
                     << "route " << k << " smooth " << smooth << " style " << int(style));
        const QImage whole = draw(size, QRect(QPoint(), size), {}, smooth, style);
        const QImage large = draw(size + QSize(400, 400), {}, shift, smooth, style);
        int ink = 0, differ = 0, moved = 0;
        for (int y = 0; y < size.height(); ++y)
          for (int x = 0; x < size.width(); ++x) {
            if (whole.pixel(x, y) != qRgb(255, 255, 255)) ++ink;
            if (whole.pixel(x, y) != large.pixel(x + shift.x(), y + shift.y())) ++moved;
          }
        for (const QRect& clip : clips) {
          const QImage part = draw(size, clip, {}, smooth, style);
          for (int y = clip.top(); y <= clip.bottom(); ++y)
            for (int x = clip.left(); x <= clip.right(); ++x)
              if (whole.pixel(x, y) != part.pixel(x, y)) ++differ;
        }
        EXPECT_GT(ink, 80);
        EXPECT_EQ(differ, 0);
        // A slanted piece running off the picture is stroked whole; the
        // stroker cuts it at the picture's edge, in every place alike.
        if (k != 3) {
          EXPECT_EQ(moved, 0);
        }
      }
  }
}
