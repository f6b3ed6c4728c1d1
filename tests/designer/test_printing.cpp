// Printing a page tiled over printer pages: the preview's tiles and their
// preselection, and the pages a PDF printer writes, read back with poppler.

#include "designer/PagePainter.h"
#include "designer/PrintPreview.h"
#include "foundation/Errors.h"
#include "model/Annotations.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QString RunTool(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.start(Program, Args);
  EXPECT_TRUE(p.waitForFinished(60000)) << Program.toStdString();
  EXPECT_EQ(p.exitCode(), 0) << Program.toStdString() << " " << Args.join(' ').toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString& File) {
  for (const QString& line : RunTool(QStringLiteral("pdfinfo"), {File}).split(QLatin1Char('\n')))
    if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
  return -1;
}

// The text near the top-left corner of a page (the printable area starts
// inside the margins there).
QString CornerText(const QString& File, int Page) {
  const QString n = QString::number(Page);
  return RunTool(QStringLiteral("pdftotext"),
                 {QStringLiteral("-f"), n, QStringLiteral("-l"), n, QStringLiteral("-x"),
                  QStringLiteral("0"), QStringLiteral("-y"), QStringLiteral("0"),
                  QStringLiteral("-W"), QStringLiteral("90"), QStringLiteral("-H"),
                  QStringLiteral("60"), File, QStringLiteral("-")})
      .trimmed();
}

int CountColour(const QImage& Image, QColor Colour, int Tolerance = 6) {
  int n = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) {
      const QColor c = Image.pixelColor(x, y);
      if (std::abs(c.red() - Colour.red()) <= Tolerance &&
          std::abs(c.green() - Colour.green()) <= Tolerance &&
          std::abs(c.blue() - Colour.blue()) <= Tolerance)
        ++n;
    }
  return n;
}

const QColor kFill(255, 240, 200);

class PrintTest : public ::testing::Test {
protected:
  void SetUp() override {
    M.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
    M.SetActivePage(Main());
  }
  TDesignPage* Main() { return M.Pages()->MainPage(); }
  void AddShape(QRect R) {
    auto* s = new TDbShape(Main()->ObjectList());
    s->FFillColor = RGBColor(kFill.red(), kFill.green(), kFill.blue());
    s->SetBoundsRect(R);
  }
  TModelHolder M;
  TPagePainter Painter;
};
} // namespace

TEST_F(PrintTest, ObjectsWithinOnePrinterPageGiveOnePreselectedTile) {
  // 8 x 10 inches printable: 768 x 960 model units at 96 dpi and scale 100.
  const TPrinterPage printer{QSizeF(8 * 600, 10 * 600), 600};
  AddShape(QRect(50, 50, 300, 200));
  AddShape(QRect(400, 600, 300, 300));
  TPrintLayout layout;
  layout.Setup(Main(), Painter, QSize(600, 400), printer, 96);
  // The preview is at least 9 % of the 6000 x 4500 page: zoom 9.
  EXPECT_DOUBLE_EQ(layout.FZoomFact, 9.0);
  EXPECT_EQ(QSize(layout.FModelWidth, layout.FModelHeight), QSize(540, 405));
  EXPECT_EQ(QSize(layout.FPageWidth, layout.FPageHeight), QSize(69, 86));
  EXPECT_EQ(layout.HPages, 8);
  EXPECT_EQ(layout.VPages, 5);
  EXPECT_EQ(layout.FSelected, QStringList{QStringLiteral("1")});
  EXPECT_EQ(layout.Picture.size(), QSize(540, 405));

  // Tiles count row by row; a click toggles one.
  EXPECT_EQ(layout.TileAt(QPoint(70, 0)), 2);
  EXPECT_EQ(layout.TileAt(QPoint(0, 90)), 9);
  EXPECT_EQ(layout.TileAt(QPoint(539, 404)), 40);
  EXPECT_EQ(layout.TileAt(QPoint(-1, 5)), 0);
  layout.Toggle(9);
  layout.Toggle(1);
  EXPECT_EQ(layout.SelectedTiles(), QList<int>{9});
  layout.SelectAll();
  EXPECT_EQ(layout.SelectedTiles().size(), 40);
  layout.ClearSelected();
  layout.AutoSelect();
  EXPECT_EQ(layout.SelectedTiles(), QList<int>{1});

  // A bigger print scale makes the tiles larger and fewer.
  Main()->FPrintScale = 2.0;
  layout.Setup(Main(), Painter, QSize(600, 400), printer, 96);
  EXPECT_EQ(QSize(layout.FPageWidth, layout.FPageHeight), QSize(138, 173));
  EXPECT_EQ(layout.HPages * layout.VPages, 4 * 3);
  // No printer: nothing to tile or select.
  layout.Setup(Main(), Painter, QSize(600, 400), TPrinterPage{QSizeF(), 600}, 96);
  EXPECT_EQ(layout.TileCount(), 0);
  EXPECT_TRUE(layout.FSelected.isEmpty());
}

TEST_F(PrintTest, SelectionMarksAndGridInThePreview) {
  const TPrinterPage printer{QSizeF(8 * 600, 10 * 600), 600};
  AddShape(QRect(50, 50, 300, 200));
  TPrintLayout layout;
  layout.Setup(Main(), Painter, QSize(600, 400), printer, 96);
  const QImage img = layout.Decorated();
  // Tile 1 is selected: blue frame two pixels inside; grid lines grey.
  EXPECT_EQ(img.pixelColor(30, 2), QColor(0, 0, 255));
  EXPECT_EQ(img.pixelColor(69, 200), QColor(128, 128, 128));
  EXPECT_NE(img.pixelColor(69 + 30, 2), QColor(0, 0, 255));
  // On a blue page the marks are red.
  Main()->FPageColor = RGBColor(0, 0, 255);
  layout.Setup(Main(), Painter, QSize(600, 400), printer, 96);
  EXPECT_EQ(layout.Decorated().pixelColor(30, 2), QColor(255, 0, 0));
}

TEST_F(PrintTest, TwoOfFourTilesPrintWithTheirNumbers) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  const TPrinterPage page = TPrinterPage::Of(printer);
  // A diagram page one and a half printer pages wide and high: 2 x 2 tiles.
  const int tileW = int(page.Printable.width() * 96 / page.Dpi);
  const int tileH = int(page.Printable.height() * 96 / page.Dpi);
  Main()->FPageWidth = tileW * 3 / 2;
  Main()->FPageHeight = tileH * 3 / 2;
  AddShape(QRect(tileW * 11 / 10, tileH / 10, tileW / 4, tileH / 5));
  AddShape(QRect(tileW * 11 / 10, tileH * 11 / 10, tileW / 4, tileH / 5));
  TPrintLayout layout;
  layout.Setup(Main(), Painter, QSize(10, 10), page, 96);
  ASSERT_EQ(layout.HPages, 2);
  ASSERT_EQ(layout.VPages, 2);
  EXPECT_EQ(layout.SelectedTiles(), (QList<int>{2, 4}));

  TPrintOptions options;
  options.PageNumbers = true;
  options.PageBorder = true;
  options.Background = true;
  EXPECT_EQ(PrintTiles(printer, layout, Painter, options, QStringLiteral("model.qvm")), 2);
  EXPECT_TRUE(layout.FSelected.isEmpty());
  EXPECT_FALSE(layout.Printing);
  ASSERT_EQ(PdfPages(pdf), 2);
  EXPECT_EQ(CornerText(pdf, 1), QStringLiteral("2"));
  EXPECT_EQ(CornerText(pdf, 2), QStringLiteral("4"));

  // Each printed page shows its shape on the page colour, inside a black
  // border; outside the printable area the paper stays white.
  RunTool(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), pdf,
           dir.filePath(QStringLiteral("p"))});
  for (const char* name : {"p-1.png", "p-2.png"}) {
    const QImage img(dir.filePath(QLatin1String(name)));
    ASSERT_FALSE(img.isNull()) << name;
    EXPECT_GT(CountColour(img, kFill), 100) << name;
    EXPECT_GT(CountColour(img, QColor(230, 248, 255)), img.width() * img.height() / 2) << name;
    EXPECT_EQ(img.pixelColor(3, 3), QColor(Qt::white)) << name;
    // 10 mm margin at 40 dpi: the border runs about 16 pixels in.
    int dark = 0;
    for (int x = 14; x <= 18; ++x)
      if (img.pixelColor(x, img.height() / 2).lightness() < 80) ++dark;
    EXPECT_GT(dark, 0) << name;
  }

  // Nothing selected any more: refused with the message, no job.
  try {
    PrintTiles(printer, layout, Painter, options, QStringLiteral("model.qvm"));
    ADD_FAILURE() << "printed without a selection";
  } catch (const EQvError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("No pages selected to print."));
  }
}

TEST_F(PrintTest, CopiesAndNoBackground) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("copies.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  AddShape(QRect(50, 50, 300, 200));
  TPrintLayout layout;
  layout.Setup(Main(), Painter, QSize(600, 400), TPrinterPage::Of(printer), 96);
  ASSERT_EQ(layout.SelectedTiles(), QList<int>{1});
  layout.Toggle(2);
  TPrintOptions options;
  options.Copies = 2;
  const int pages = PrintTiles(printer, layout, Painter, options, QStringLiteral("m.qvm"));
  // The PDF printer makes no copies itself: they are printed one after another.
  ASSERT_FALSE(printer.supportsMultipleCopies());
  EXPECT_EQ(pages, 4);
  EXPECT_EQ(PdfPages(pdf), 4);
  EXPECT_TRUE(CornerText(pdf, 1).isEmpty());
  RunTool(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"), QStringLiteral("-f"),
           QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
           dir.filePath(QStringLiteral("c"))});
  const QImage img(dir.filePath(QStringLiteral("c-1.png")));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(CountColour(img, QColor(230, 248, 255)), 0);
  EXPECT_GT(CountColour(img, kFill), 20);
}
