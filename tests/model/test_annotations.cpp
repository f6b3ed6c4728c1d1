/*
 * Checks the annotation objects (notes, group boxes, stamps, images, shapes and bezier lines) on a
 * ModelTest fixture: their defaults, XML round trips with each kind's child order, keeping their
 * page through model save and load, measuring, zoomed hit tests, bezier geometry and hex JPEG
 * image data. RoundTrip writes one object under a PAGE element, reads it into a fresh holder kept
 * in Other, and requires the copy to write the same text. ChildNames then lists that text's child
 * element names in order. Objects are made with new on a page's object list and are never deleted
 * by the tests.
 */
#include "ModelFixture.h"
#include "foundation/XML.h"
#include "model/Annotations.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QLocale>

namespace {
class AnnotationTest : public ModelTest {
protected:
  // The object's element as its page writes it, read back into a fresh object
  // of the same kind on a fresh model; answers that object's element.
  template <typename T> QString RoundTrip(T* Object, T** Copy = nullptr) {
    // Writes the object alone under a PAGE element, the shape its page's list reads back.
    TXMLDocument doc(QStringLiteral("PAGE"));
    Object->WriteXML(doc.Root());
    const QString text = doc.GetXML();
    // A new holder is made on each call and the previous one is released. A Copy from an earlier
    // call is therefore not used after the next call.
    Other = std::make_unique<TModelHolder>();
    TDesignObjectList* list = Other->Pages()->MainPage()->ObjectList();
    list->ReadXML(doc.Root());
    EXPECT_EQ(list->Count(), 1);
    // A wrong count or a wrong kind gives null, which the EXPECTs report.
    T* read = list->Count() == 1 ? dynamic_cast<T*>(list->Items(0)) : nullptr;
    EXPECT_NE(read, nullptr);
    if (Copy) *Copy = read;
    if (!read) return QString();
    EXPECT_EQ(read->ObjectID(), Object->ObjectID());
    TXMLDocument again(QStringLiteral("PAGE"));
    read->WriteXML(again.Root());
    // Writing the copy again must give the same text, so reading loses nothing that writing put
    // out.
    EXPECT_EQ(again.GetXML(), text);
    return text;
  }
  static QStringList ChildNames(const QString& Text) {
    TXMLDocument doc;
    doc.SetXML(Text);
    QStringList names;
    // Items(0) is the single object element under PAGE.
    TXMLNode* e = doc.Root()->Items(0);
    for (int i = 0; i < e->Count(); ++i)
      names.append(e->Items(i)->Name());
    return names;
  }
  // Position and size as the box keeps them.
  static QRect Box(TBoxObject* B) { return QRect(B->Left(), B->Top(), B->Width(), B->Height()); }
  // Uses the same font description the objects measure with, so expected sizes can be recomputed
  // here.
  static QFontMetrics Metrics(TDesignObject* O) {
    return QFontMetrics(ObjectFontDesc(O).ToQFont());
  }

  std::unique_ptr<TModelHolder> Other;
};

// Saves a one-colour W by H picture as JPEG file bytes in memory.
QByteArray JpegBytes(int W, int H) {
  QImage img(W, H, QImage::Format_RGB32);
  img.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "JPG");
  return bytes;
}
} // namespace

TEST_F(AnnotationTest, KindsAndDefaults) {
  TDesignObjectList* list = Main()->ObjectList();
  auto* note = new TDbNote(list);
  auto* box = new TDbGroupBox(list);
  auto* stamp = new TDbStamp(list);
  auto* image = new TDbImage(list);
  auto* shape = new TDbShape(list);
  auto* bezier = new TDbBezierLine(list);
  // One row per kind. GroupBox alone has level 0, and only the osNameless kinds have an empty
  // default name.
  struct Row {
    TDesignObject* O;
    TDesignObjectType Type;
    const char* TypeName;
    int Level;
    TDesignObjectStyle Style;
    const char* Name;
  } rows[] = {
      {note, dotNote, "Note", 1, {osAutoSize}, "Note"},
      {box, dotGroupBox, "Groupbox", 0, {}, "Groupbox"},
      {stamp, dotStamp, "Stamp", 1, {osAutoSize, osNameless}, ""},
      {image, dotImage, "Image", 1, {osAutoSize, osNameless}, ""},
      {shape, dotShape, "Shape", 1, {osAutoSize, osNameless}, ""},
      {bezier, dotBezier, "Bezier", 1, {osAutoSize, osNameless}, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.TypeName);
    EXPECT_EQ(r.O->ObjectType(), r.Type);
    EXPECT_EQ(r.O->TypeName(), QString::fromLatin1(r.TypeName));
    EXPECT_EQ(r.O->Level(), r.Level);
    EXPECT_TRUE(r.O->ObjectStyle() == r.Style);
    EXPECT_EQ(r.O->Name(), QString::fromLatin1(r.Name));
    EXPECT_EQ(r.O->Data(), nullptr);
    EXPECT_TRUE(r.O->FontData().isEmpty());
  }
  EXPECT_EQ(note->FText, QStringLiteral("Enter your comments here..."));
  EXPECT_EQ(note->FLayout, 1);
  EXPECT_EQ(note->FAlignment, 2);
  EXPECT_EQ(note->FBorderColor, RGBColor(192, 192, 192));
  EXPECT_EQ(box->FFillColor, clInfoBk);
  EXPECT_TRUE(box->FRoundRect);
  EXPECT_EQ(stamp->FDisplayMask, QStringLiteral("1234567"));
  EXPECT_EQ(stamp->FRowSpacing, 4);
  EXPECT_EQ(Box(image), QRect(0, 0, 100, 100));
  EXPECT_EQ(shape->FShapeType, stRoundRect);
  EXPECT_EQ(shape->FBorderColor, RGBColor(128, 128, 128));
  EXPECT_TRUE(bezier->FArrow1);
  EXPECT_FALSE(bezier->FArrow2);
  EXPECT_TRUE(bezier->FDisableCurves);
  // A new bezier starts with four draw points: source, source control, target, target control.
  // POINTS below uses the same order.
  ASSERT_EQ(bezier->DrawPoints().Count(), 4);
  EXPECT_EQ(bezier->DrawPoints().Items(0), bezier->SourcePt());
  EXPECT_EQ(bezier->DrawPoints().Items(1), bezier->SourcePtB());
  EXPECT_EQ(bezier->DrawPoints().Items(2), bezier->TargetPt());
  EXPECT_EQ(bezier->DrawPoints().Items(3), bezier->TargetPtB());
  // Nameless kinds ignore a name; notes keep theirs.
  shape->SetName(QStringLiteral("S"));
  EXPECT_EQ(shape->Name(), QString());
  note->SetName(QStringLiteral("Remark"));
  EXPECT_EQ(note->Name(), QStringLiteral("Remark"));
}

TEST_F(AnnotationTest, XmlRoundTripsInWritingOrder) {
  TDesignObjectList* list = Main()->ObjectList();
  auto* note = new TDbNote(list);
  note->SetBoundsRect(QRect(5, 6, 70, 80));
  note->FText = QStringLiteral("line 1\r\nline 2");
  note->FTransparent = true;
  note->FLayout = 2;
  note->FBorderVisible = false;
  note->SetFontData(QStringLiteral("Arial,9,B,0,0,-12,clNone"));
  QString text = RoundTrip(note);
  // The order of child elements is checked, not just their content. The nameless stamp and shape
  // write no NAME.
  EXPECT_EQ(ChildNames(text),
            QString("NAME OID X Y WIDTH HEIGHT TEXT FONTDATA TRANSPARENT BACKCOLOR TEXTCOLOR "
                    "BORDERCOLOR LAYOUT ALIGNMENT BORDERVISIBLE")
                .split(u' '));

  auto* box = new TDbGroupBox(list);
  box->FText = QStringLiteral("Billing");
  box->FRoundRect = false;
  box->FAlignment = 1;
  text = RoundTrip(box);
  EXPECT_EQ(ChildNames(text),
            QString("NAME OID X Y WIDTH HEIGHT TEXT FONTDATA TRANSPARENT ALIGNMENT LAYOUT "
                    "BACKCOLOR TEXTCOLOR BORDERCOLOR BORDERVISIBLE ROUNDRECT")
                .split(u' '));

  auto* stamp = new TDbStamp(list);
  stamp->FDisplayMask = QStringLiteral("25");
  stamp->FRowLineVisible = true;
  stamp->FRowSpacing = 9;
  text = RoundTrip(stamp);
  EXPECT_EQ(ChildNames(text),
            QString("OID X Y WIDTH HEIGHT MASK FONTDATA TRANSPARENT BACKCOLOR TEXTCOLOR "
                    "BORDERCOLOR BORDERVISIBLE ROWLINECOLOR ROWLINEVISIBLE ROWSPACING")
                .split(u' '));

  auto* shape = new TDbShape(list);
  shape->FShapeType = stArrowDown;
  shape->FLineWidth = 5;
  text = RoundTrip(shape);
  EXPECT_EQ(ChildNames(text),
            QString("OID X Y WIDTH HEIGHT FONTDATA TRANSPARENT BACKCOLOR BORDERCOLOR "
                    "BORDERVISIBLE LINEWIDTH SHAPETYPE")
                .split(u' '));

  auto* bezier = new TDbBezierLine(list);
  bezier->SetDisableCurves(false);
  bezier->Link({-7, 3}, {100, 41});
  bezier->SourcePtB()->Assign({1, 2});
  bezier->FArrow2 = true;
  bezier->FLineWidth = 3;
  TDbBezierLine* read = nullptr;
  text = RoundTrip(bezier, &read);
  EXPECT_EQ(ChildNames(text),
            QString("NAME OID POINTS DISABLECURVES FONTDATA LINECOLOR ARROW1 ARROW2 LINEWIDTH")
                .split(u' '));
  // Source (-7,3), its hand-set control (1,2), target (100,41), then the target control from Link:
  // (-7+3·100)/4 = 73.25 → 73 and (3+3·41)/4 = 31.5 → 31.
  EXPECT_TRUE(text.contains(QStringLiteral("<POINTS>-7;3;1;2;100;41;73;31</POINTS>")));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->SourcePtB()->XY(), QPoint(1, 2));
  EXPECT_FALSE(read->FDisableCurves);

  // Missing values: note text and shape type have their own defaults.
  TXMLDocument doc;
  // The first note has an empty TEXT and the first shape an unreadable SHAPETYPE. The last two
  // elements lack these children entirely.
  doc.SetXML(QStringLiteral("<PAGE><NOTE><TEXT></TEXT></NOTE><SHAPE><SHAPETYPE>x</SHAPETYPE>"
                            "</SHAPE><NOTE></NOTE><SHAPE></SHAPE></PAGE>"));
  TModelHolder fresh;
  TDesignObjectList* l = fresh.Pages()->MainPage()->ObjectList();
  l->ReadXML(doc.Root());
  ASSERT_EQ(l->Count(), 4);
  // Item 2 is the note without TEXT, and it gets the constructor's default text.
  EXPECT_EQ(static_cast<TDbNote*>(l->Items(2))->FText,
            QStringLiteral("Enter your comments here..."));
  EXPECT_EQ(static_cast<TDbShape*>(l->Items(1))->FShapeType, stRoundRect);
  EXPECT_EQ(static_cast<TDbShape*>(l->Items(3))->FShapeType, stRoundRect);
}

TEST_F(AnnotationTest, AnnotationsStayOnTheirPageThroughSaveAndLoad) {
  TDesignPage* p2 = M.Pages()->CreatePage();
  auto* note = new TDbNote(p2->ObjectList());
  note->SetBoundsRect(QRect(10, 20, 30, 40));
  new TDbBezierLine(p2->ObjectList());
  M.Pages()->UpdateAll();
  TModelHolder copy;
  copy.SetModelXML(M.GetModelXML());
  // The copy's page is looked up by the original's ID, so page IDs survive the model XML.
  TDesignPage* c2 = copy.Pages()->GetPage(p2->PageID());
  ASSERT_NE(c2, nullptr);
  ASSERT_EQ(c2->ObjectList()->Count(), 2);
  EXPECT_EQ(Box(static_cast<TBoxObject*>(c2->ObjectList()->Items(0))), QRect(10, 20, 30, 40));
  // No annotation moved to the copy's main page.
  EXPECT_EQ(copy.Pages()->MainPage()->ObjectList()->Count(), 0);
}

TEST_F(AnnotationTest, StampRowsFollowTheFixedOrder) {
  M.Model()->FAuthor = QStringLiteral("Ann");
  // A fixed date keeps the expected Modified row independent of the day the test runs.
  M.Model()->FDateModified = QDateTime(QDate(2024, 3, 9), QTime(0, 0));
  auto* stamp = new TDbStamp(Main()->ObjectList());
  // The mask digits come as 7 then 3, yet the rows come out Author then Modified, in the stamp's
  // own order.
  stamp->FDisplayMask = QStringLiteral("73");
  stamp->FRowLineVisible = true;
  stamp->CalcBounds();
  ASSERT_EQ(stamp->FTextList.size(), 2);
  // Character 8 splits a label from its value. section(QChar(8), 1) below takes the value part
  // with its " : ".
  const QString sep = QString(QChar(8)) + QStringLiteral(" : ");
  EXPECT_EQ(stamp->FTextList[0].Text, QStringLiteral("Author") + sep + QStringLiteral("Ann"));
  EXPECT_EQ(stamp->FTextList[1].Text,
            QStringLiteral("Modified") + sep +
                QLocale().toString(QDate(2024, 3, 9), QLocale::ShortFormat));
  // Only the first row draws a line, so rows are separated and nothing follows the last one.
  EXPECT_TRUE(stamp->FTextList[0].DrawLine);
  EXPECT_FALSE(stamp->FTextList[1].DrawLine);
  // Label and value cells line up: width is the widest label plus the widest value.
  const QFontMetrics fm = Metrics(stamp);
  const int labels = std::max(fm.horizontalAdvance(QStringLiteral("Author")),
                              fm.horizontalAdvance(QStringLiteral("Modified")));
  const int values = std::max(fm.horizontalAdvance(QStringLiteral(" : Ann")),
                              fm.horizontalAdvance(stamp->FTextList[1].Text.section(QChar(8), 1)));
  // Widest label plus widest value plus 8 and 16 of padding. The empty stamp below comes to its
  // text width + 24 in the same way.
  EXPECT_EQ(stamp->Width(), labels + values + 8 + 16);
  // Each row takes the font height + 4 + 2, so two rows give 2·(h+6) and the NO DATA row alone
  // gives h+6.
  EXPECT_EQ(stamp->Height(), 2 * (fm.height() + 4 + 2));

  stamp->FDisplayMask.clear();
  stamp->CalcBounds();
  ASSERT_EQ(stamp->FTextList.size(), 1);
  EXPECT_EQ(stamp->FTextList[0].Text, QStringLiteral("< NO DATA >"));
  EXPECT_EQ(stamp->Width(), fm.horizontalAdvance(QStringLiteral("< NO DATA >")) + 24);
  EXPECT_EQ(stamp->Height(), fm.height() + 6);
}

TEST_F(AnnotationTest, NotesExpandPlaceholdersAndGrowOnly) {
  TDesignPage* p2 = M.Pages()->CreatePage();
  p2->SetName(QStringLiteral("Billing"));
  M.SetActivePage(p2);
  M.Model()->FTitle = QStringLiteral("Shop");
  auto* note = new TDbNote(p2->ObjectList());
  // %pagename%, %Title% and %DBMS% all expand despite their differing case, while the lone % in
  // "100%" stays as text.
  note->FText = QStringLiteral("%pagename% of %Title% on %DBMS%, 100%");
  note->SetBoundsRect(QRect(0, 0, 1000, 500));
  note->CalcBounds();
  EXPECT_EQ(note->FDisplayText,
            QStringLiteral("Billing of Shop on ") + M.Schema2()->Name() + QStringLiteral(", 100%"));
  // Text that fits in less keeps the given size.
  EXPECT_EQ(Box(note), QRect(0, 0, 1000, 500));

  note->SetBoundsRect(QRect(0, 0, 10, 10));
  note->FText = QStringLiteral("a rather long first line\n\nshort");
  note->CalcBounds();
  const QFontMetrics fm = Metrics(note);
  ASSERT_EQ(note->FTextList.size(), 3);
  // Width is the widest line + 16. Height is 3 rows × (h+2) + 8, with the blank middle line
  // counted as a row.
  EXPECT_EQ(note->Width(), fm.horizontalAdvance(QStringLiteral("a rather long first line")) + 16);
  EXPECT_EQ(note->Height(), 3 * (fm.height() + 2) + 8);

  auto* box = new TDbGroupBox(p2->ObjectList());
  box->FText = QStringLiteral("G");
  box->CalcBounds();
  EXPECT_EQ(Box(box).size(), QSize(150, 150));

  auto* shape = new TDbShape(p2->ObjectList());
  shape->SetBoundsRect(QRect(0, 0, 40, 300));
  shape->CalcBounds();
  // The width of 40 grows to 100 while the height of 300 stays.
  EXPECT_EQ(Box(shape).size(), QSize(100, 300));
}

TEST_F(AnnotationTest, BoxHitTestsScaleWithZoom) {
  auto* shape = new TDbShape(Main()->ObjectList());
  shape->SetBoundsRect(QRect(100, 100, 100, 50));
  EXPECT_TRUE(shape->Clicked(150, 120, 100));
  // Clicked works in screen coordinates at the given zoom. At 50 the box covers x 50..99 and y
  // 50..74, so (150,120) misses and (75,60) hits.
  EXPECT_FALSE(shape->Clicked(150, 120, 50));
  EXPECT_TRUE(shape->Clicked(75, 60, 50));
  EXPECT_FALSE(shape->Clicked(99, 120, 100));
}

TEST_F(AnnotationTest, BezierGeometry) {
  auto* b = new TDbBezierLine(Main()->ObjectList());
  // Midpoints truncate toward zero, also for negative sums.
  b->Link({-7, 0}, {0, 10});
  // The expected points lie a quarter and three quarters along the line, truncated. x =
  // (3·(-7)+0)/4 = -5.25 → -5 and y = 10/4 = 2.5 → 2. The target control is (-1.75, 7.5) → (-1,
  // 7).
  EXPECT_EQ(b->SourcePtB()->XY(), QPoint(-5, 2));
  EXPECT_EQ(b->TargetPtB()->XY(), QPoint(-1, 7));

  // POINTS with too few items and a non-number.
  TXMLDocument doc;
  doc.SetXML(QStringLiteral("<BEZIERLINE><POINTS>10;20;x</POINTS></BEZIERLINE>"));
  b->ReadXML(doc.Root());
  // Reading stops at "x". Source gets (10,20), and the other three points become (0,0) even though
  // Link had set them.
  EXPECT_EQ(b->SourcePt()->XY(), QPoint(10, 20));
  for (TDrawPoint* p : {b->SourcePtB(), b->TargetPt(), b->TargetPtB()})
    EXPECT_EQ(p->XY(), QPoint(0, 0));

  // "No curves": dragging an end keeps the control points at a quarter and
  // three quarters.
  b->Link({0, 0}, {400, 200});
  b->Select(true);
  ASSERT_TRUE(b->HandleClicked(400, 200, 100));
  EXPECT_EQ(b->SelPoint(), b->TargetPt());
  // Only the grabbed target moves, (400,200) → (200,400). The controls follow to (50,100) and
  // (150,300), a quarter and three quarters along the new line.
  b->MoveDelta(-200, 200);
  EXPECT_EQ(b->TargetPt()->XY(), QPoint(200, 400));
  EXPECT_EQ(b->SourcePt()->XY(), QPoint(0, 0));
  EXPECT_EQ(b->SourcePtB()->XY(), QPoint(50, 100));
  EXPECT_EQ(b->TargetPtB()->XY(), QPoint(150, 300));
  // Control points are no handles while curves are off.
  EXPECT_FALSE(b->HandleClicked(50, 100, 100));
  // A missed handle also clears the grabbed point.
  EXPECT_EQ(b->SelPoint(), nullptr);
  b->SetDisableCurves(false);
  EXPECT_TRUE(b->HandleClicked(50, 100, 100));
  EXPECT_EQ(b->SelPoint(), b->SourcePtB());
  b->Select(false);
  EXPECT_EQ(b->SelPoint(), nullptr);
  b->MoveDelta(10, 10); // nothing grabbed: the whole line moves
  EXPECT_EQ(b->SourcePt()->XY(), QPoint(10, 10));
  // Every point shifts by (10,10), so the target goes from (200,400) to (210,410).
  EXPECT_EQ(b->TargetPt()->XY(), QPoint(210, 410));

  // A curve: bounds are the flattened curve with the control handles, plus 1.
  b->Link({0, 0}, {300, 0});
  b->SourcePtB()->Assign({100, 200});
  b->TargetPtB()->Assign({200, 200});
  b->CalcBounds();
  EXPECT_EQ(b->FBezierCount, b->FBezierPoints.size());
  EXPECT_GT(b->FBezierCount, 4);
  EXPECT_EQ(b->FBezierPoints.first(), QPoint(0, 0));
  EXPECT_EQ(b->FBezierPoints.last(), QPoint(300, 0));
  // The curve peaks at y = 150 in the middle.
  EXPECT_NEAR(b->FBezierRect.bottom(), 150, 1);
  EXPECT_EQ(b->FBezierRect.left(), 0);
  EXPECT_EQ(b->FBezierRect.right(), 300);
  EXPECT_EQ(b->GetBoundsRect(), QRect(QPoint(-1, -1), QPoint(301, 204)));
  EXPECT_TRUE(b->Clicked(150, 150, 100));
  EXPECT_TRUE(b->Clicked(75, 75, 50));
  // (150,100) is inside the bounds but off the curve, so hits follow the curve, not the rectangle.
  EXPECT_FALSE(b->Clicked(150, 100, 100));
  EXPECT_TRUE(b->Intersect(QRect(140, 140, 20, 20)));
  EXPECT_FALSE(b->Intersect(QRect(140, 60, 20, 20)));

  // Drawn almost vertically, a line gets some width.
  b->LinkDragged({100, 0}, {102, 300});
  // A 2-pixel horizontal span is widened: the target's x becomes 160 while its y stays 300.
  EXPECT_EQ(b->TargetPt()->XY(), QPoint(160, 300));
}

TEST_F(AnnotationTest, ImageDataIsHexJpeg) {
  EXPECT_EQ(TDbImage::EncodeHex(QByteArray("\x00\xAB\x7f", 3)), QStringLiteral("00AB7F"));
  // Lower-case digits are read too, and a trailing odd digit is dropped.
  EXPECT_EQ(TDbImage::DecodeHex(QStringLiteral("00ab7F1")), QByteArray("\x00\xAB\x7f", 3));
  // Decoding stops at the first bad pair; the rest stays zero.
  EXPECT_EQ(TDbImage::DecodeHex(QStringLiteral("41G24243")), QByteArray("A\0\0\0", 4));

  const QByteArray jpeg = JpegBytes(30, 20);
  const QString hex = TDbImage::EncodeHex(jpeg);
  auto* image = new TDbImage(Main()->ObjectList());
  TXMLDocument doc(QStringLiteral("IMAGE"));
  doc.Root()->WriteString(QStringLiteral("IMAGEDATA"), hex);
  image->ReadXML(doc.Root());
  ASSERT_FALSE(image->FJPEGImage.isNull());
  EXPECT_EQ(image->FJPEGImage.size(), QSize(30, 20));
  TDbImage* read = nullptr;
  RoundTrip(image, &read);
  ASSERT_NE(read, nullptr);
  // The hex text is kept as read, not re-encoded from the picture.
  EXPECT_EQ(read->FImageData, hex);
  EXPECT_EQ(read->FJPEGImage.size(), QSize(30, 20));

  // The same data is not decoded again.
  image->FJPEGImage.fill(Qt::red);
  image->ReadXML(doc.Root());
  // The IMAGEDATA is the same as the one already held, and the red fill stays, so no decode ran.
  EXPECT_EQ(image->FJPEGImage.pixelColor(0, 0), QColor(Qt::red));

  // Data that is no JPEG gives an empty picture and is written back as read.
  TXMLDocument bad(QStringLiteral("IMAGE"));
  bad.Root()->WriteString(QStringLiteral("IMAGEDATA"), QStringLiteral("DEADBEEF"));
  image->ReadXML(bad.Root());
  EXPECT_TRUE(image->FJPEGImage.isNull());
  // Undecodable data is kept as text and written back unchanged.
  EXPECT_EQ(image->FImageData, QStringLiteral("DEADBEEF"));
  TXMLDocument out(QStringLiteral("PAGE"));
  image->WriteXML(out.Root());
  EXPECT_EQ(out.Root()->Items(0)->ReadString(u"IMAGEDATA", QString()), QStringLiteral("DEADBEEF"));

  // Measuring: an empty picture is at least 100 x 100, a picture at least 24.
  image->SetBoundsRect(QRect(0, 0, 10, 10));
  image->CalcBounds();
  EXPECT_EQ(Box(image).size(), QSize(100, 100));
  // doc's data differs from DEADBEEF, so this read decodes again.
  image->ReadXML(doc.Root());
  image->SetBoundsRect(QRect(0, 0, 0, 10));
  image->CalcBounds();
  // The box takes the picture's 30 by 20, with the height raised to the minimum of 24.
  EXPECT_EQ(Box(image).size(), QSize(30, 24));

  // A picture set in the editor sizes the box and becomes JPEG text.
  image->FJPEGImage = QImage(12, 34, QImage::Format_RGB32);
  image->FJPEGImage.fill(Qt::white);
  // Changed() sizes the box to the picture and stores the picture as upper-case JPEG hex.
  image->Changed();
  EXPECT_EQ(Box(image).size(), QSize(12, 34));
  QImage back;
  ASSERT_TRUE(back.loadFromData(TDbImage::DecodeHex(image->FImageData), "JPG"));
  EXPECT_EQ(back.size(), QSize(12, 34));
  EXPECT_EQ(image->FImageData, image->FImageData.toUpper());
}
