// Whole pages as pictures: the example models and a sample model with every
// kind of object, kept in the build folder to be looked at.

#include "DrawFixture.h"
#include "designer/AnnotationDrawing.h"
#include "model/DbRoutine.h"
#include "model/DbView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>

#include <memory>

namespace {
QString ArtifactDir() {
  const QString dir = QStringLiteral(QV_RENDER_ARTIFACTS);
  QDir().mkpath(dir);
  return dir;
}

class RenderTest : public DrawTest {
protected:
  // Parent and child tables with relationships of every cardinality, a view,
  // a routine group and each kind of annotation.
  void BuildSample() {
    TDbTable* cust = AddTable(
        QStringLiteral("CUSTOMER"),
        {QStringLiteral("*CUSTOMER_ID"), QStringLiteral("NAME"), QStringLiteral("CITY")}, 40, 60);
    TDbTable* ord = AddTable(QStringLiteral("ORDERS"),
                             {QStringLiteral("*ORDER_NO"), QStringLiteral("ORDER_DATE")}, 560, 60);
    TDbTable* item = AddTable(QStringLiteral("ORDER_ITEM"),
                              {QStringLiteral("*LINE_NO"), QStringLiteral("QTY")}, 560, 330);
    TDbTable* emp = AddTable(QStringLiteral("EMPLOYEE"),
                             {QStringLiteral("*EMP_ID"), QStringLiteral("FIRST_NAME")}, 40, 330);
    ord->Columns()->ColumnByName(QStringLiteral("ORDER_DATE"))->SetDescription(QStringLiteral("x"));
    TDbRelation* r1 = Connect(cust, ord);
    r1->RelationData()->FCardinality = 0;
    r1->RelationData()->FParentRole = QStringLiteral("places");
    r1->RelationData()->FChildRole = QStringLiteral("placed by");
    r1->RelationData()->FUpdateRule = QStringLiteral("CASCADE");
    r1->RelationData()->FDeleteRule = QStringLiteral("SET NULL");
    TDbRelation* r2 = Connect(ord, item);
    r2->RelationData()->FCardinality = 1;
    item->Columns()->ColumnByName(QStringLiteral("ORDER_NO"))->SetPrimaryKey(true);
    TDbRelation* r3 = Connect(emp, emp);
    r3->RelationData()->FCardinality = 2;
    r3->RelationData()->FParentMandatory = false;
    TDbRelation* r4 = Connect(emp, cust);
    r4->RelationData()->FCardinality = 3;
    r4->RelationData()->FParentMandatory = false;
    // Optional parents: their foreign-key columns may be empty.
    cust->Columns()->ColumnByName(QStringLiteral("EMP_ID"))->SetRequired(false);
    emp->Columns()->ColumnByName(QStringLiteral("EMP_ID1"))->SetRequired(false);

    auto* view = new TDbView(Main()->ObjectList());
    view->SetName(QStringLiteral("V_ORDERS"));
    view->ViewData()->FSQL = QStringLiteral("SELECT ORDER_NO, ORDER_DATE FROM ORDERS");
    view->ViewData()->SQLExtractColumns();
    view->SetBoundsRect(QRect(960, 60, 100, 60));
    auto* group = new TDbRoutineGroup(Main()->ObjectList());
    group->SetName(QStringLiteral("BILLING"));
    group->GroupData()->CreateRoutine();
    group->GroupData()->CreateRoutine();
    group->SetBoundsRect(QRect(960, 330, 100, 60));

    auto* gb = new TDbGroupBox(Main()->ObjectList());
    gb->FText = QStringLiteral("Sales");
    gb->SetBoundsRect(QRect(10, 20, 900, 240));
    auto* note = new TDbNote(Main()->ObjectList());
    note->FText = QStringLiteral("Page: %PAGENAME%\nSecond line");
    note->SetBoundsRect(QRect(1300, 330, 150, 80));
    auto* stamp = new TDbStamp(Main()->ObjectList());
    stamp->SetBoundsRect(QRect(40, 560, 10, 10));
    int x = 320;
    for (TShapeType s : {stRectangle, stRoundRect, stEllipse, stDiamond, stArrowLeft, stArrowRight,
                         stArrowUp, stArrowDown}) {
      auto* shape = new TDbShape(Main()->ObjectList());
      shape->FShapeType = s;
      shape->FLineWidth = s == stEllipse ? 3 : 1;
      shape->FFillColor = RGBColor(255, 240, 200);
      shape->SetBoundsRect(QRect(x, 560, 100, 100));
      x += 120;
    }
    auto* img = new TDbImage(Main()->ObjectList());
    img->SetBoundsRect(QRect(1160, 60, 100, 100));
    auto* bz = new TDbBezierLine(Main()->ObjectList());
    bz->Link(QPoint(1100, 120), QPoint(1140, 250));
    bz->FArrow2 = true;
    auto* curve = new TDbBezierLine(Main()->ObjectList());
    curve->FDisableCurves = false;
    curve->Link(QPoint(1300, 450), QPoint(1380, 640));
    curve->SourcePtB()->Assign(QPoint(1420, 450));
    M.Pages()->UpdateAll();
  }

  QString Save(const QImage& Image, const QString& Name) {
    const QString path = ArtifactDir() + QLatin1Char('/') + Name + QStringLiteral(".png");
    EXPECT_TRUE(Image.save(path)) << path.toStdString();
    return path;
  }
};
} // namespace

TEST_F(RenderTest, SampleModelInEveryNotation) {
  BuildSample();
  M.SetActivePage(Main());
  M.SaveToFile(ArtifactDir() + QStringLiteral("/sample.qvm"));
  for (int notation = 0; notation <= 4; ++notation) {
    Options()->FNotation = notation;
    TPagePainter painter;
    const QImage img = painter.RenderPage(Main(), 100);
    ASSERT_FALSE(img.isNull());
    const QRect b = painter.ObjectsBounds(Main());
    EXPECT_EQ(img.size(), QSize(b.width() + 60, b.height() + 60));
    Save(img, QStringLiteral("sample-notation%1").arg(notation));
  }
  TPagePainter painter;
  Save(painter.RenderPage(Main(), 50), QStringLiteral("sample-zoom50"));
  Save(painter.RenderPage(Main(), 225), QStringLiteral("sample-zoom225"));
}

TEST_F(RenderTest, ScreenBoxesCopiedFromPicturesMatchBoxesDrawnAfresh) {
  // Screen paints copy a box's inside from a picture made by an earlier paint
  // at a zoom the box came back to, wherever it lands: the pixels must be
  // those of drawing it afresh, also after the box changed.
  BuildSample();
  const auto paint = [this](TPagePainter& Painter, double Zoom, int Shift) {
    QImage img(1800, 1000, QImage::Format_RGB32);
    img.fill(ToQColor(Main()->FPageColor));
    QPainter p(&img);
    TCanvasInfo info;
    info.ZoomFact = Zoom;
    info.OffsetX = 7 + Shift;
    info.OffsetY = 5 + Shift / 2;
    info.ObjectShadow = true;
    info.ClipRect = img.rect();
    const QRect all(-100000, -100000, 200000, 200000);
    Painter.PaintArea(p, Main(), info, true, all);
    Painter.PaintArea(p, Main(), info, false, all);
    return img;
  };
  TPagePainter copied, fresh;
  fresh.SetBoxPictures(false);
  for (double zoom : {100.0, 90.0, 75.0, 150.0, 33.0})
    for (int shift : {0, 3, 0}) {
      SCOPED_TRACE(zoom * 10 + shift);
      EXPECT_TRUE(paint(copied, zoom, shift) == paint(fresh, zoom, shift));
    }
  EXPECT_GT(copied.BoxPictureBytes(), 0u);
  EXPECT_EQ(fresh.BoxPictureBytes(), 0u);
  TDbTable* cust = Main()->GetTableByName(QStringLiteral("CUSTOMER"));
  ASSERT_NE(cust, nullptr);
  // The same letters keep the box's size: only the invalidation tells. The
  // second paint at a zoom makes the pictures the third one would copy.
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(paint(copied, 100, 0) == paint(fresh, 100, 0));
  cust->Columns()->ColumnByName(QStringLiteral("NAME"))->SetName(QStringLiteral("MANE"));
  copied.Invalidate(cust);
  fresh.Invalidate(cust);
  EXPECT_TRUE(paint(copied, 100, 0) == paint(fresh, 100, 0));
  cust->FBackgroundColor = RGBColor(250, 240, 210);
  EXPECT_TRUE(paint(copied, 100, 0) == paint(fresh, 100, 0));
}

TEST_F(RenderTest, CopiedPainterDrawsTheSameWithoutMeasuringAndOutlivesTheOriginal) {
  // A copy paints on another thread while the original goes on: it takes the
  // measures along but nothing that points into the original.
  BuildSample();
  const auto paint = [this](TPagePainter& Painter) {
    QImage img(1800, 1000, QImage::Format_RGB32);
    img.fill(ToQColor(Main()->FPageColor));
    QPainter p(&img);
    TCanvasInfo info;
    info.ClipRect = img.rect();
    const QRect all(-100000, -100000, 200000, 200000);
    Painter.PaintArea(p, Main(), info, true, all);
    Painter.PaintArea(p, Main(), info, false, all);
    return img;
  };
  auto original = std::make_unique<TPagePainter>();
  QImage expected;
  for (int i = 0; i < 3; ++i) // the third paint copies box pictures
    expected = paint(*original);
  ASSERT_GT(original->BoxPictureBytes(), 0u);
  TPagePainter copy(*original);
  EXPECT_EQ(copy.BoxPictureBytes(), 0u);
  const int measured = copy.MeasureCount();
  original.reset();
  EXPECT_TRUE(paint(copy) == expected);
  EXPECT_TRUE(paint(copy) == expected);
  EXPECT_EQ(copy.MeasureCount(), measured);
}

TEST_F(RenderTest, PictureCoversObjectsPlusMarginScaled) {
  // Objects spanning 1000 x 600 units give 530 x 330 pixels at 50 %.
  auto* a = new TDbShape(Main()->ObjectList());
  a->SetBoundsRect(QRect(100, 200, 100, 100));
  auto* b = new TDbShape(Main()->ObjectList());
  b->SetBoundsRect(QRect(1000, 700, 100, 100));
  TPagePainter painter;
  EXPECT_EQ(painter.ObjectsBounds(Main()), QRect(100, 200, 1000, 600));
  const QImage img = painter.RenderPage(Main(), 50);
  EXPECT_EQ(img.size(), QSize(530, 330));
  // The margin keeps the page colour; the first shape starts 15 pixels in.
  EXPECT_EQ(img.pixelColor(5, 5), ToQColor(Main()->FPageColor));
  EXPECT_NE(img.pixelColor(15 + 20, 15 + 20), ToQColor(Main()->FPageColor));
}

TEST_F(RenderTest, MovingAPageKeepsLineLayoutsThatALayoutAfreshGives) {
  // Moved by the page fit, the lines keep their layout moved along; it must
  // be the layout the moved lines get when laid out from nothing.
  BuildSample();
  TPagePainter moved;
  moved.Measure(Main());
  const QRect before = moved.ObjectsBounds(Main());
  moved.MoveAll(Main(), 37, 21);
  const QRect after = moved.ObjectsBounds(Main());
  EXPECT_EQ(after, before.translated(37, 21));
  struct TLaid {
    QPoint Source, Target;
    QRect Labels[3];
    bool operator==(const TLaid&) const = default;
  };
  const auto laid = [this] {
    QList<TLaid> result;
    for (int i = 0; i < Main()->ObjectList()->Count(); ++i)
      if (auto* r = dynamic_cast<TDbRelation*>(Main()->ObjectList()->Items(i)))
        result.append(
            {r->FSourceSymbolPt,
             r->FTargetSymbolPt,
             {r->FSourceLabel.FBoundsRect, r->FTargetLabel.FBoundsRect, r->FCaption.FBoundsRect}});
    return result;
  };
  const QList<TLaid> kept = laid();
  ASSERT_EQ(kept.size(), 4);
  const QImage keptPicture = moved.RenderPage(Main(), 100);

  TPagePainter fresh;
  fresh.Measure(Main());
  EXPECT_EQ(fresh.ObjectsBounds(Main()), after);
  EXPECT_TRUE(kept == laid());
  EXPECT_EQ(fresh.RenderPage(Main(), 100), keptPicture);
}

TEST_F(RenderTest, ExampleModelsRenderEveryPage) {
  const QDir dir(QStringLiteral(QV_SOURCE_DATA_DIR "/examples"));
  const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.qvm")}, QDir::Files);
  if (files.isEmpty()) GTEST_SKIP() << "no example models yet";
  for (const QFileInfo& f : files) {
    SCOPED_TRACE(f.fileName().toStdString());
    TModelHolder holder;
    holder.LoadFromFile(f.absoluteFilePath());
    for (int i = 0; i < holder.Pages()->Count(); ++i) {
      TDesignPage* page = holder.Pages()->Items(i);
      holder.SetActivePage(page);
      TPagePainter painter;
      const QImage img = painter.RenderPage(page, 100);
      ASSERT_FALSE(img.isNull());
      // Every line of the page ends on the edge of its boxes.
      for (int k = 0; k < page->ObjectList()->Count(); ++k) {
        auto* r = dynamic_cast<TDbConnector*>(page->ObjectList()->Items(k));
        if (!r || !r->Valid() || r->Source() == r->Target()) continue;
        const TRoute route = ConnectorRoute(r);
        ASSERT_GE(route.size(), 2u);
        const TBoxEdges s = BoxEdges(r->Source()), t = BoxEdges(r->Target());
        // Boxes that overlap leave no edge to end on.
        if (s.Left <= t.Right && t.Left <= s.Right && s.Top <= t.Bottom && t.Top <= s.Bottom)
          continue;
        EXPECT_TRUE(s.Contains(route.front()) && !s.ContainsInside(route.front()))
            << r->Name().toStdString();
        EXPECT_TRUE(t.Contains(route.back()) && !t.ContainsInside(route.back()))
            << r->Name().toStdString() << " ends at " << route.back().x() << "," << route.back().y()
            << " box " << t.Left << "," << t.Top << "," << t.Right << "," << t.Bottom << " points "
            << route.size();
      }
      Save(img, f.completeBaseName() + QStringLiteral("-page%1").arg(page->PageID()));
    }
  }
}

TEST_F(RenderTest, LargePageIsMeasuredOnceAndPaintsQuickly) {
  // 400 tables of 12 columns and a relationship between neighbours.
  TDbTable* prev = nullptr;
  for (int i = 0; i < 400; ++i) {
    QStringList cols{QStringLiteral("*ID")};
    for (int c = 0; c < 11; ++c)
      cols << QStringLiteral("COLUMN_%1").arg(c);
    TDbTable* t = AddTable(QStringLiteral("T%1").arg(i), cols, (i % 20) * 260, (i / 20) * 320);
    if (prev && i % 20 != 0) Connect(prev, t);
    prev = t;
  }
  M.Pages()->UpdateAll();
  TPagePainter painter;
  painter.Measure(Main());
  const int measured = painter.MeasureCount();
  EXPECT_EQ(measured, 400);
  QImage img(1600, 1200, QImage::Format_RGB32);
  QElapsedTimer timer;
  timer.start();
  for (int k = 0; k < 3; ++k) {
    QPainter p(&img);
    TCanvasInfo info;
    info.ZoomFact = 50;
    info.ClipRect = img.rect();
    painter.Paint(p, Main(), info);
  }
  // Measured lists are kept: painting again does not rebuild them.
  EXPECT_EQ(painter.MeasureCount(), measured);
  painter.Invalidate(Main()->ObjectList()->Items(0));
  painter.Measure(Main());
  EXPECT_EQ(painter.MeasureCount(), measured + 1);
  EXPECT_LT(timer.elapsed(), 20000);
}

TEST_F(RenderTest, MeasuringResizedBoxesReattachesTheirLines) {
  TDbTable* parent = AddTable(QStringLiteral("PARENT"), {QStringLiteral("*ID")}, 10, 10, 50, 30);
  TDbTable* child = AddTable(QStringLiteral("CHILD"), {QStringLiteral("*NO")}, 600, 10, 50, 30);
  TDbRelation* r = Connect(parent, child);
  M.Pages()->UpdateAll();
  parent->SetBoundsRect(QRect(10, 10, 50, 30));
  child->SetBoundsRect(QRect(600, 10, 50, 30));
  // A route stored for the boxes as they were in the file.
  SetConnectorRoute(r, {{60, 25}, {600, 25}});
  TPagePainter painter;
  painter.Measure(Main());
  ASSERT_GT(parent->Width(), 50); // auto size grew both boxes
  const TRoute route = ConnectorRoute(r);
  ASSERT_GE(route.size(), 2u);
  EXPECT_EQ(route.front().x(), parent->Left() + parent->Width());
  EXPECT_EQ(route.back().x(), child->Left());
  // A line without points is routed when it is first measured.
  SetConnectorRoute(r, {});
  painter.Invalidate(parent);
  painter.Measure(Main());
  EXPECT_GE(ConnectorRoute(r).size(), 2u);
}

TEST_F(RenderTest, RecheckMeasuresOnlyBoxesThatShowSomethingElse) {
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("*ID"), QStringLiteral("N")}, 10, 10);
  TDbTable* b = AddTable(QStringLiteral("B"), {QStringLiteral("*ID")}, 400, 10);
  TDbTable* c = AddTable(QStringLiteral("C"), {QStringLiteral("*ID")}, 800, 10);
  M.Pages()->UpdateAll();
  TPagePainter painter;
  painter.Measure(Main());
  const int measured = painter.MeasureCount();
  const QSize aSize(a->Width(), a->Height()), cSize(c->Width(), c->Height());

  // A longer column name in B, a bolder font in C: both measured afresh.
  // A's size is overwritten as a model read again would, and put right from
  // its kept measure.
  b->Columns()->Items(0)->SetName(QStringLiteral("A_MUCH_LONGER_COLUMN_NAME"));
  c->SetFontData(QStringLiteral("Verdana,30,B,0,0,-40,clNone"));
  a->SetBoundsRect(QRect(10, 10, 5, 5));
  painter.Recheck();
  painter.Measure(Main());
  EXPECT_EQ(painter.MeasureCount(), measured + 2);
  EXPECT_EQ(QSize(a->Width(), a->Height()), aSize);
  EXPECT_GT(b->Width(), Metrics(b).horizontalAdvance(QStringLiteral("A_MUCH_LONGER_COLUMN_NAME")));
  EXPECT_GT(c->Height(), cSize.height());
  ASSERT_NE(painter.BoxDisplay(b), nullptr);
  EXPECT_EQ(painter.BoxDisplay(b)->List.Items(1).FRawName,
            QStringLiteral("A_MUCH_LONGER_COLUMN_NAME"));

  // A recheck that finds everything the same measures nothing, and a box
  // drawn from a kept measure looks as one measured afresh.
  painter.Recheck();
  painter.Measure(Main());
  EXPECT_EQ(painter.MeasureCount(), measured + 2);
  auto render = [&](TPagePainter& P) {
    QImage img(1400, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    TCanvasInfo info;
    info.ClipRect = img.rect();
    P.Paint(p, Main(), info);
    return img;
  };
  TPagePainter fresh;
  EXPECT_TRUE(render(painter) == render(fresh));
}

TEST_F(RenderTest, LazyPageMeasuresBoxesAsTheyAreDrawn) {
  TDbTable* near = AddTable(QStringLiteral("NEAR"), {QStringLiteral("*ID")}, 10, 10, 50, 30);
  TDbTable* far = AddTable(QStringLiteral("FAR"), {QStringLiteral("*NO")}, 5000, 10, 50, 30);
  TDbRelation* r = Connect(near, far);
  M.Pages()->UpdateAll();
  near->SetBoundsRect(QRect(10, 10, 50, 30));
  far->SetBoundsRect(QRect(5000, 10, 50, 30));
  SetConnectorRoute(r, {{60, 25}, {5000, 25}});
  TPagePainter painter;
  painter.SetLazyFrom(2);
  painter.MeasureShown(Main());
  EXPECT_EQ(painter.MeasureCount(), 0);
  EXPECT_EQ(near->Width(), 50); // sizes as read until drawn
  // Nor does a thumbnail, which shows no text, measure them.
  {
    QImage thumb(200, 100, QImage::Format_RGB32);
    QPainter p(&thumb);
    TCanvasInfo info;
    info.ZoomFact = 4;
    info.Flags = ciThumbnail;
    painter.Paint(p, Main(), info);
  }
  EXPECT_EQ(painter.MeasureCount(), 0);

  // Drawing the area of NEAR measures it alone and routes its line to the
  // new edge; the line may have been drawn before the box: paint again.
  QImage img(800, 300, QImage::Format_RGB32);
  {
    QPainter p(&img);
    TCanvasInfo info;
    info.ClipRect = img.rect();
    painter.PaintArea(p, Main(), info, true, QRect(0, 0, 800, 300));
    painter.PaintArea(p, Main(), info, false, QRect(0, 0, 800, 300));
  }
  EXPECT_EQ(painter.MeasureCount(), 1);
  EXPECT_GT(near->Width(), 50);
  EXPECT_EQ(far->Width(), 50);
  EXPECT_EQ(ConnectorRoute(r).front().x(), near->Left() + near->Width());
  EXPECT_TRUE(painter.TakeRepaintWanted());
  EXPECT_FALSE(painter.TakeRepaintWanted());

  // A full measure (pictures of the whole page, printing) measures the rest.
  painter.Measure(Main());
  EXPECT_EQ(painter.MeasureCount(), 2);
  EXPECT_GT(far->Width(), 50);
  EXPECT_EQ(ConnectorRoute(r).back().x(), far->Left());
}

TEST_F(RenderTest, ThumbnailsLeaveOutTextAndSymbols) {
  TDbTable* parent = AddTable(QStringLiteral("PARENT"), {QStringLiteral("*ID")}, 10, 10);
  TDbTable* child = AddTable(QStringLiteral("CHILD"), {QStringLiteral("*NO")}, 400, 10);
  TDbRelation* r = Connect(parent, child);
  r->RelationData()->FParentRole = QStringLiteral("role");
  M.Pages()->UpdateAll();
  Options()->FDashLineNIR = false;
  TPagePainter painter;
  painter.Measure(Main());
  auto ink = [&](uint8_t Flags) {
    QImage img(700, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
      QPainter p(&img);
      TCanvasInfo info;
      info.Flags = Flags;
      painter.Paint(p, Main(), info);
    }
    // Everything off the line between the boxes: symbols and labels.
    const int y = ConnectorRoute(r).front().y();
    const int x0 = parent->Left() + parent->Width() + 1, x1 = child->Left() - 1;
    int n = 0;
    for (int x = x0; x < x1; ++x)
      for (int yy = y - 25; yy < y + 25; ++yy)
        if (yy != y && img.pixelColor(x, yy) != QColor(Qt::white)) ++n;
    return n;
  };
  EXPECT_GT(ink(ciScreen), 0);
  EXPECT_EQ(ink(ciThumbnail), 0);
}
