// Pictures of a page: the size a zoom gives, every encoder read back by a
// decoder, the vector forms, and refusing pictures too large to hold.

#include "DrawFixture.h"
#include "designer/PngRows.h"
#include "designer/PrintImage.h"
#include "foundation/Errors.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <random>
#include <vector>
#include <zlib.h>

namespace {
// The bytes of a PNG's IDAT chunks inflated by zlib, which checks the
// stream's checksum (empty when the stream is broken).
QByteArray InflatedRows(const QByteArray& Png, qsizetype Expected) {
  QByteArray stream;
  for (qsizetype at = 8; at + 12 <= Png.size();) {
    const auto* p = reinterpret_cast<const uchar*>(Png.constData() + at);
    const qsizetype length = qsizetype(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    if (Png.mid(at + 4, 4) == "IDAT") stream += Png.mid(at + 8, length);
    at += length + 12;
  }
  QByteArray rows(Expected + 1, '\0');
  uLongf size = uLongf(rows.size());
  if (uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                 reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size())) != Z_OK)
    return {};
  rows.resize(qsizetype(size));
  return rows;
}

class PictureTest : public DrawTest {
protected:
  // Two shapes at the corners of 1000 x 600 model units, a table between.
  void BuildSpan() {
    for (QPoint at : {QPoint(100, 200), QPoint(1000, 700)}) {
      auto* shape = new TDbShape(Main()->ObjectList());
      shape->FFillColor = RGBColor(255, 240, 200);
      shape->SetBoundsRect(QRect(at, QSize(100, 100)));
    }
    AddTable(QStringLiteral("A"), {QStringLiteral("*ID")}, 400, 400);
  }
};
} // namespace

TEST_F(PictureTest, PictureCoversObjectsWithMarginAtZoom) {
  BuildSpan();
  TPagePainter painter;
  ASSERT_EQ(painter.ObjectsBounds(Main()), QRect(100, 200, 1000, 600));
  EXPECT_EQ(PictureSize(painter, Main(), 50), QSize(530, 330));
  const QImage half = PaintPageToBitmap(painter, Main(), 50);
  EXPECT_EQ(half.size(), QSize(530, 330));
  EXPECT_EQ(PaintPageToBitmap(painter, Main(), 100).size(), QSize(1060, 660));
  // The margin shows the page colour, the boxes are drawn inside it.
  EXPECT_EQ(half.pixelColor(2, 2), ToQColor(Main()->FPageColor));
  EXPECT_EQ(half.pixelColor(15 + 25, 15 + 25), QColor(255, 240, 200));
}

TEST_F(PictureTest, EmptyPageGivesNoPicture) {
  TPagePainter painter;
  EXPECT_TRUE(PaintPageToBitmap(painter, Main(), 100).isNull());
  EXPECT_THROW(EncodeImage(QImage(), ifPNG), EQvError);
  try {
    EncodeImage(QImage(), ifBMP);
  } catch (const EQvError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("No valid image available for saving."));
  }
}

TEST_F(PictureTest, EveryEncoderIsReadBackAtItsSize) {
  BuildSpan();
  TPagePainter painter;
  QTemporaryDir dir;
  struct Case {
    TImageFormat Format;
    const char* Decoder;
  };
  for (const Case& c :
       {Case{ifBMP, "bmp"}, Case{ifGIF, "gif"}, Case{ifJPEG, "jpeg"}, Case{ifPNG, "png"}}) {
    const QString file = dir.filePath(QStringLiteral("page.") + ImageFormatSuffix(c.Format));
    SavePagePicture(painter, Main(), 50, c.Format, file);
    QImageReader reader(file);
    EXPECT_EQ(reader.format(), QByteArray(c.Decoder)) << c.Decoder;
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull()) << c.Decoder << reader.errorString().toStdString();
    EXPECT_EQ(back.size(), QSize(530, 330)) << c.Decoder;
    // Lossless and palette formats keep the page colour in the margin.
    if (c.Format != ifJPEG) {
      EXPECT_EQ(back.pixelColor(3, 3).rgb(), ToQColor(Main()->FPageColor).rgb()) << c.Decoder;
    }
  }
  const QString svgFile = dir.filePath(QStringLiteral("page.svg"));
  SavePagePicture(painter, Main(), 50, ifSVG, svgFile);
  QSvgRenderer svg(svgFile);
  ASSERT_TRUE(svg.isValid());
  EXPECT_EQ(svg.viewBox(), QRect(0, 0, 530, 330));
  QImage drawn(svg.viewBox().size(), QImage::Format_RGB32);
  drawn.fill(Qt::black);
  QPainter p(&drawn);
  svg.render(&p);
  p.end();
  EXPECT_EQ(drawn.pixelColor(3, 3), ToQColor(Main()->FPageColor));
  EXPECT_EQ(drawn.pixelColor(15 + 25, 15 + 25), QColor(255, 240, 200));
}

TEST_F(PictureTest, GifOfManyColoursKeepsItsSize) {
  // More colours than a palette holds: reduced, not refused.
  QImage image(300, 200, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgb(x % 256, y, (x * y) % 256));
  QByteArray bytes = EncodeGif(image);
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "gif");
  const QImage back = reader.read();
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.size(), image.size());
  // One colour: a palette of two entries still makes a valid file.
  QImage flat(17, 9, QImage::Format_RGB32);
  flat.fill(Qt::red);
  QByteArray flatBytes = EncodeGif(flat);
  EXPECT_EQ(QImage::fromData(flatBytes, "gif").pixelColor(16, 8), QColor(Qt::red));
}

TEST_F(PictureTest, TooLargePictureIsRefusedWithTheEncoderMessage) {
  AddTable(QStringLiteral("A"), {QStringLiteral("*ID")}, 0, 0);
  AddTable(QStringLiteral("B"), {QStringLiteral("*ID")}, 60000, 40000);
  TPagePainter painter;
  for (double zoom : {100.0, 1000.0}) {
    try {
      PaintPageToBitmap(painter, Main(), zoom);
      ADD_FAILURE() << "no error at " << zoom;
    } catch (const EQvError& e) {
      EXPECT_EQ(e.Message(), ImageTooLargeMessage());
    }
    EXPECT_THROW(PageToSvg(painter, Main(), zoom), EQvError);
  }
  EXPECT_EQ(ImageTooLargeMessage(),
            QStringLiteral("Error saving image. The final output image might be too large. "
                           "Try to decrease the zoom level."));
}

TEST_F(PictureTest, FormatsFollowTheFilterOrder) {
  EXPECT_EQ(ImageSaveFilter(), QStringLiteral("Bitmap (*.bmp)|*.bmp|GIF (*.gif)|*.gif|JPEG "
                                              "(*.jpg)|*.jpg|SVG (*.svg)|*.svg|PNG (*.png)|*.png"));
  struct Case {
    const char* Name;
    bool Known;
    TImageFormat Format;
  };
  for (const Case& c :
       {Case{"a.BMP", true, ifBMP}, Case{"b.gif", true, ifGIF}, Case{"c.jpeg", true, ifJPEG},
        Case{"d.jpg", true, ifJPEG}, Case{"e.svg", true, ifSVG}, Case{"f.Png", true, ifPNG},
        Case{"g.wmf", false, ifPNG}, Case{"noext", false, ifPNG}}) {
    TImageFormat f = ifPNG;
    EXPECT_EQ(ImageFormatFromFileName(QString::fromLatin1(c.Name), f), c.Known) << c.Name;
    if (c.Known) {
      EXPECT_EQ(f, c.Format) << c.Name;
    }
  }
}

TEST_F(PictureTest, PdfIsOnePageOfThePictureSize) {
  BuildSpan();
  TPagePainter painter;
  const QByteArray pdf = PageToPdf(painter, Main(), 50);
  ASSERT_TRUE(pdf.startsWith("%PDF-"));
  // 530 x 330 pixels at 96 per inch are 397.5 x 247.5 points.
  const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
  const auto boxes = box.globalMatch(QString::fromLatin1(pdf));
  int pages = 0;
  for (auto it = boxes; it.hasNext(); ++pages) {
    const auto m = it.next();
    EXPECT_NEAR(m.captured(1).toDouble(), 397.5, 1.0);
    EXPECT_NEAR(m.captured(2).toDouble(), 247.5, 1.0);
  }
  EXPECT_EQ(pages, 1);
}

TEST_F(PictureTest, PngKeepsEveryPixel) {
  // Odd sizes, every channel varying, and a row wider than the deflate buffer;
  // deflated in one piece, in pieces joined into one stream, and in more
  // pieces than there are rows.
  struct Case {
    QSize Size;
    int Pieces;
  };
  for (const Case& c :
       {Case{{1, 1}, 1}, Case{{1, 1}, 3}, Case{{301, 7}, 1}, Case{{301, 7}, 3}, Case{{301, 7}, 9},
        Case{{97, 600}, 0}, Case{{97, 600}, 5}, Case{{400000, 2}, 2}}) {
    QImage image(c.Size, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, y, qRgb((x * 7) % 256, (y * 13 + x) % 256, (x * y) % 256));
    const QByteArray png = EncodePng(image, c.Pieces);
    QImage back = QImage::fromData(png, "png");
    ASSERT_FALSE(back.isNull()) << c.Size.width() << " " << c.Pieces;
    const qsizetype rows = qsizetype(c.Size.height()) * (c.Size.width() * 3 + 1);
    EXPECT_EQ(InflatedRows(png, rows).size(), rows) << c.Size.width() << " " << c.Pieces;
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image)
        << c.Size.width() << " " << c.Pieces;
  }
}

TEST(PngRowsTest, FilterAndChecksumMatchTheirDefinitions) {
  // The vector forms against the definitions: widths around the four
  // pixels done at a time, unaligned data, and runs of 0xFF bytes long
  // enough that the sums must be reduced in time.
  std::mt19937 random(7);
  for (int width : {0, 1, 3, 4, 5, 8, 11, 1001}) {
    std::vector<QRgb> pixels(size_t(width) + 1);
    for (QRgb& p : pixels)
      p = QRgb(random());
    std::vector<unsigned char> out(size_t(width) * 3 + 4, 0xAA);
    FilterRowSub(pixels.data() + 1, width, out.data());
    for (int x = 0; x < width; ++x) {
      const QRgb now = pixels[size_t(x) + 1], left = x > 0 ? pixels[size_t(x)] : 0;
      const unsigned char expected[3] = {uchar(qRed(now) - qRed(left)),
                                         uchar(qGreen(now) - qGreen(left)),
                                         uchar(qBlue(now) - qBlue(left))};
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(out[size_t(x) * 3 + size_t(c)], expected[c]) << width << " " << x << " " << c;
    }
  }
  std::vector<unsigned char> data(400000);
  for (unsigned char& b : data)
    b = uchar(random());
  std::fill(data.begin() + 1000, data.begin() + 300000, 0xFF);
  for (size_t offset : {0, 1, 7})
    for (size_t length : {0, 1, 31, 32, 33, 5552, 5553, 200000, 399990}) {
      const uint32_t start = offset == 7 ? (4321u << 16 | 1234u) : 1; // carried on
      EXPECT_EQ(Adler32(start, data.data() + offset, length),
                uint32_t(adler32(start, data.data() + offset, uInt(length))))
          << offset << " " << length;
    }
}

namespace {
// A PNG drawn in bands against the whole picture, pixel for pixel; names the
// first pixel that differs.
void ExpectSamePicture(TPagePainter& Painter, TDesignPage* Page, double Zoom, int BandRows,
                       int Threads) {
  const QImage whole = PaintPageToBitmap(Painter, Page, Zoom);
  ASSERT_FALSE(whole.isNull());
  QByteArray png = PagePng(Painter, Page, Zoom, BandRows, Threads);
  QBuffer buffer(&png);
  QImageReader reader(&buffer, "png");
  reader.setAllocationLimit(0); // pictures of pages are large
  const QImage banded = reader.read().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(banded.size(), whole.size()) << "zoom " << Zoom << " rows " << BandRows;
  for (int y = 0; y < whole.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(banded.constScanLine(y));
    for (int x = 0; x < whole.width(); ++x)
      if ((a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF)) {
        ADD_FAILURE() << "zoom " << Zoom << " rows " << BandRows << " threads " << Threads
                      << ": pixel " << x << "," << y << " is " << std::hex << b[x] << " not "
                      << a[x];
        return;
      }
  }
}
} // namespace

TEST_F(PictureTest, PngInBandsHasThePixelsOfTheWholePicture) {
  // Slanted and curved antialiased edges, a pattern brush, shadows, text and
  // lines crossing the band borders; bands of one row, of odd heights, of
  // more rows than one piece of the stream holds, and one band for the whole
  // picture, on one thread and on several.
  BuildSpan();
  TDbTable* a = AddTable(QStringLiteral("ORDERS"),
                         {QStringLiteral("*ID"), QStringLiteral("CUSTOMER"), QStringLiteral("DAY")},
                         300, 250, 120, 90);
  TDbTable* b = AddTable(QStringLiteral("ITEMS"),
                         {QStringLiteral("*ID"), QStringLiteral("ORDER_ID")}, 700, 520, 110, 70);
  a->FCaptionGradient = 1;
  a->FCaptionGradientColor = RGBColor(40, 90, 200);
  Connect(a, b);
  Main()->FObjectShadow = true;
  auto* image = new TDbImage(Main()->ObjectList());
  image->SetBoundsRect(QRect(150, 430, 97, 83));
  auto* ellipse = new TDbShape(Main()->ObjectList());
  ellipse->FShapeType = stEllipse;
  ellipse->FLineWidth = 3;
  ellipse->SetBoundsRect(QRect(520, 260, 130, 170));
  auto* diamond = new TDbShape(Main()->ObjectList());
  diamond->FShapeType = stDiamond;
  diamond->SetBoundsRect(QRect(860, 300, 90, 140));
  auto* note = new TDbNote(Main()->ObjectList());
  note->FText = QStringLiteral("Across\nthe bands");
  note->SetBoundsRect(QRect(880, 480, 150, 80));
  auto* curve = new TDbBezierLine(Main()->ObjectList());
  curve->FDisableCurves = false;
  curve->FArrow2 = true;
  curve->Link(QPoint(180, 260), QPoint(470, 760));
  curve->SourcePtB()->Assign(QPoint(420, 300));
  M.Pages()->UpdateAll();

  TPagePainter painter;
  for (double zoom : {100.0, 75.0, 150.0})
    for (int rows : {1, 7, 64, 300, 100000})
      for (int threads : {1, 3})
        ExpectSamePicture(painter, Main(), zoom, rows, threads);
}

// A large page measures boxes only when the screen shows them and keeps the
// size stored in the file until then; a picture measures every box first, so
// its size is the measured page's and two painting threads find nothing left
// to measure.
TEST_F(PictureTest, PngOfAPageMeasuredOnlyWhereShownMeasuresEveryBoxFirst) {
  BuildSpan();
  AddTable(QStringLiteral("LEFT_ONE"), {QStringLiteral("*ID")}, 100, 100, 120, 90);
  AddTable(QStringLiteral("AT_THE_EDGE_WITH_A_LONG_NAME"),
           {QStringLiteral("*ID"), QStringLiteral("A_RATHER_LONG_COLUMN_NAME")}, 900, 600, 20, 20);
  TPagePainter lazy;
  lazy.SetLazyFrom(1);
  QByteArray png = PagePng(lazy, Main(), 100, 16, 2);
  QBuffer buffer(&png);
  QImageReader reader(&buffer, "png");
  const QImage banded = reader.read().convertToFormat(QImage::Format_RGB32);
  TPagePainter fresh;
  const QImage whole = PaintPageToBitmap(fresh, Main(), 100).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(banded.size(), whole.size());
  EXPECT_TRUE(banded == whole);
}

TEST_F(PictureTest, PngInBandsOfTheExampleModels) {
  const QDir dir(QStringLiteral(QV_SOURCE_DATA_DIR "/examples"));
  const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.qvm")}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QFileInfo& f : files) {
    SCOPED_TRACE(f.fileName().toStdString());
    TModelHolder holder;
    holder.LoadFromFile(f.absoluteFilePath());
    for (int i = 0; i < holder.Pages()->Count(); ++i) {
      TDesignPage* page = holder.Pages()->Items(i);
      if (page->ObjectList()->Count() == 0) continue;
      holder.SetActivePage(page);
      TPagePainter painter;
      for (double zoom : {100.0, 150.0})
        ExpectSamePicture(painter, page, zoom, 53, 2);
    }
  }
}

TEST_F(PictureTest, PngInBandsOfAnEmptyOrHugePageFails) {
  TPagePainter painter;
  try {
    PagePng(painter, Main(), 100);
    ADD_FAILURE() << "an empty page gave a picture";
  } catch (const EQvError& e) {
    EXPECT_EQ(e.Message(), NoValidImageMessage());
  }
  AddTable(QStringLiteral("A"), {QStringLiteral("*ID")}, 0, 0);
  AddTable(QStringLiteral("B"), {QStringLiteral("*ID")}, 60000, 40000);
  try {
    PagePng(painter, Main(), 100);
    ADD_FAILURE() << "a picture too large to hold was encoded";
  } catch (const EQvError& e) {
    EXPECT_EQ(e.Message(), ImageTooLargeMessage());
  }
}
