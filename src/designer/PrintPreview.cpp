#include "designer/PrintPreview.h"

#include "designer/CanvasInfo.h"
#include "designer/PagePainter.h"
#include "designer/PrintImage.h"
#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kScaleStep = 0.1;
constexpr double kScaleMin = 0.1;

int Round(double V) {
  return static_cast<int>(std::lround(V));
}
} // namespace

TPrinterPage TPrinterPage::Of(const QPrinter& Printer) {
  TPrinterPage p;
  p.Dpi = Printer.resolution();
  p.Printable = Printer.pageLayout().paintRectPixels(Printer.resolution()).size();
  return p;
}

// ---------------------------------------------------------------- layout

void TPrintLayout::Setup(TDesignPage* Page, TPagePainter& Painter, QSize Visible,
                         const TPrinterPage& Printer, double ScreenDpi) {
  FPage = Page;
  FPainter = &Painter;
  FPrinter = Printer;
  FScreenDpi = ScreenDpi > 0 ? ScreenDpi : 96;
  FSelected.clear();
  Picture = QImage();
  HPages = VPages = 0;
  if (!Page || Page->FPageWidth <= 0 || Page->FPageHeight <= 0) return;
  // At least the visible area and at least 9 % of the page.
  const int w = std::max(Visible.width(), Round(Page->FPageWidth * 0.09));
  const int h = std::max(Visible.height(), Round(Page->FPageHeight * 0.09));
  FZoomFact = std::min(double(w) / Page->FPageWidth * 100.0, double(h) / Page->FPageHeight * 100.0);
  FModelWidth = Scale(Page->FPageWidth, FZoomFact);
  FModelHeight = Scale(Page->FPageHeight, FZoomFact);
  Picture = QImage(std::max(1, FModelWidth), std::max(1, FModelHeight), QImage::Format_RGB32);
  if (!Picture.isNull()) {
    QPainter p(&Picture);
    PaintPageAt(p, Painter, Page, FZoomFact, QPoint(0, 0), ciPrint, Picture.rect());
  }
  const double toScreen = FScreenDpi / FPrinter.Dpi * FZoomFact / 100.0 * Page->FPrintScale;
  FPageWidth = Round(FPrinter.Printable.width() * toScreen);
  FPageHeight = Round(FPrinter.Printable.height() * toScreen);
  if (FPageWidth <= 0 || FPageHeight <= 0) {
    // No printer: nothing to tile.
    FPageWidth = FPageHeight = 0;
    return;
  }
  HPages = (FModelWidth + FPageWidth - 1) / FPageWidth;
  VPages = (FModelHeight + FPageHeight - 1) / FPageHeight;
  AutoSelect();
}

int TPrintLayout::TileAt(QPoint P) const {
  if (FPageWidth <= 0 || FPageHeight <= 0 || P.x() < 0 || P.y() < 0) return 0;
  const int col = P.x() / FPageWidth, row = P.y() / FPageHeight;
  if (col >= HPages || row >= VPages) return 0;
  return row * HPages + col + 1;
}

QRect TPrintLayout::TileRect(int Number) const {
  if (Number < 1 || Number > TileCount()) return {};
  const int col = (Number - 1) % HPages, row = (Number - 1) / HPages;
  return QRect(col * FPageWidth, row * FPageHeight, FPageWidth, FPageHeight);
}

void TPrintLayout::Toggle(int Number) {
  if (Number < 1 || Number > TileCount()) return;
  const QString n = QString::number(Number);
  if (!FSelected.removeOne(n)) FSelected << n;
}

void TPrintLayout::SelectAll() {
  FSelected.clear();
  for (int i = 1; i <= TileCount(); ++i)
    FSelected << QString::number(i);
}

void TPrintLayout::AutoSelect() {
  FSelected.clear();
  if (!FPage) return;
  FPainter->Measure(FPage);
  TDesignObjectList* list = FPage->ObjectList();
  std::vector<QRect> bounds;
  for (int i = 0; i < list->Count(); ++i) {
    const QRect b = list->Items(i)->GetBoundsRect().normalized();
    bounds.push_back(QRect(QPoint(Scale(b.left(), FZoomFact), Scale(b.top(), FZoomFact)),
                           QPoint(Scale(b.right(), FZoomFact), Scale(b.bottom(), FZoomFact))));
  }
  for (int n = 1; n <= TileCount(); ++n) {
    const QRect tile = TileRect(n);
    if (std::any_of(bounds.begin(), bounds.end(),
                    [&](const QRect& b) { return b.intersects(tile); }))
      FSelected << QString::number(n);
  }
}

QList<int> TPrintLayout::SelectedTiles() const {
  QList<int> out;
  for (const QString& s : FSelected) {
    bool ok = false;
    const int n = s.toInt(&ok);
    if (ok && n >= 1 && n <= TileCount() && !out.contains(n)) out << n;
  }
  std::sort(out.begin(), out.end());
  return out;
}

double TPrintLayout::TileModelWidth() const {
  return FZoomFact > 0 ? FPageWidth * 100.0 / FZoomFact : 0;
}

double TPrintLayout::TileModelHeight() const {
  return FZoomFact > 0 ? FPageHeight * 100.0 / FZoomFact : 0;
}

double TPrintLayout::PrintZoom() const {
  const double tile = TileModelWidth();
  if (tile <= 0) return 0;
  const double printableScreen = FPrinter.Printable.width() * FScreenDpi / FPrinter.Dpi;
  return std::ceil(printableScreen / tile * 100.0) * FPrinter.Dpi / FScreenDpi;
}

QPoint TPrintLayout::TileOrigin(int Number) const {
  if (Number < 1 || Number > TileCount()) return {};
  const int col = (Number - 1) % HPages, row = (Number - 1) / HPages;
  return QPoint(Round(col * TileModelWidth()), Round(row * TileModelHeight()));
}

QImage TPrintLayout::Decorated() const {
  QImage img = Picture;
  if (img.isNull()) return img;
  QPainter p(&img);
  p.setPen(QPen(QColor(128, 128, 128), 2));
  for (int c = 1; c < HPages; ++c)
    p.drawLine(c * FPageWidth, 0, c * FPageWidth, FModelHeight);
  for (int r = 1; r < VPages; ++r)
    p.drawLine(0, r * FPageHeight, FModelWidth, r * FPageHeight);
  p.drawRect(QRect(0, 0, FModelWidth, FModelHeight).adjusted(1, 1, -1, -1));
  const bool bluePage = FPage && ToQColor(FPage->FPageColor) == QColor(0, 0, 255);
  p.setPen(QPen(bluePage ? QColor(255, 0, 0) : QColor(0, 0, 255), 2));
  p.setBrush(Qt::NoBrush);
  for (int n : SelectedTiles())
    p.drawRect(TileRect(n).adjusted(2, 2, -2, -2));
  return img;
}

// ---------------------------------------------------------------- printing

int PrintTiles(QPrinter& Printer, TPrintLayout& Layout, TPagePainter& Painter,
               const TPrintOptions& Options, const QString& JobTitle) {
  const QList<int> tiles = Layout.SelectedTiles();
  if (tiles.isEmpty()) throw EQvError(QStringLiteral("No pages selected to print."));
  TDesignPage* page = Layout.Page();
  Printer.setDocName(JobTitle);
  const int copies = std::max(1, Options.Copies);
  // Where the print system makes the copies we ask it to; elsewhere we print them.
  int ownCopies = copies;
  if (Printer.supportsMultipleCopies()) {
    Printer.setCopyCount(copies);
    ownCopies = 1;
  }
  Layout.Printing = true;
  QPainter p;
  if (!p.begin(&Printer)) {
    Layout.Printing = false;
    throw EQvError(QStringLiteral("The printer \"%1\" cannot be used.").arg(Printer.printerName()));
  }
  const QRect area(QPoint(0, 0),
                   Layout.Page() ? Printer.pageLayout().paintRectPixels(Printer.resolution()).size()
                                 : QSize());
  const double zoom = Layout.PrintZoom();
  int written = 0;
  for (int copy = 0; copy < ownCopies; ++copy)
    for (int n : tiles) {
      if (written > 0) Printer.newPage();
      p.save();
      p.setClipRect(area);
      PaintPageAt(p, Painter, page, zoom, Layout.TileOrigin(n), ciPrint,
                  Options.Background ? area : QRect());
      p.restore();
      if (Options.PageBorder) {
        p.setPen(QPen(Qt::black, std::max(1.0, Printer.resolution() / 96.0)));
        p.setBrush(Qt::NoBrush);
        p.drawRect(area.adjusted(0, 0, -1, -1));
      }
      if (Options.PageNumbers) {
        QFont f(QStringLiteral("Arial"), 8);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::black);
        const QFontMetrics fm(f, &Printer);
        p.drawText(QPoint(5, 5 + fm.ascent()), QString::number(n));
      }
      ++written;
    }
  p.end();
  Layout.Printing = false;
  Layout.ClearSelected();
  return written;
}

// ---------------------------------------------------------------- window

TfrmPrintPreview::TfrmPrintPreview(TDesignPage* Page, TConfig& Config, QString ModelFileName,
                                   QWidget* Parent)
    : QDialog(Parent), FPage(Page), FConfig(Config), FModelFileName(std::move(ModelFileName)),
      FPainter(std::make_unique<TPagePainter>()),
      FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
  setWindowTitle(QStringLiteral("Print Preview"));
  setObjectName(QStringLiteral("frmPrintPreview"));
  // The preview measures every box; one left for the screen to measure takes
  // its size here, and undo must keep it.
  if (auto* holder = Page ? dynamic_cast<TModelHolder*>(Page->ObjectList()->Designer()) : nullptr)
    FPainter->OnReshaped = [holder](TDesignObject* Object) { holder->GeometryNoted(Object); };
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    // No printer here: the pages go to a PDF file beside the model.
    QString folder = QFileInfo(FModelFileName).absolutePath();
    if (FModelFileName.isEmpty() || !QFileInfo(folder).isDir())
      folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    FPrinter->setOutputFormat(QPrinter::PdfFormat);
    FPrinter->setOutputFileName(QDir(folder).filePath(
        (FModelFileName.isEmpty() ? QStringLiteral("diagram")
                                  : QFileInfo(FModelFileName).completeBaseName()) +
        QStringLiteral(".pdf")));
  }
  FPrinter->setPageOrientation(Page && Page->FPrintOrientation == 1 ? QPageLayout::Landscape
                                                                    : QPageLayout::Portrait);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("scrPreview"));
  FPicture = new QLabel;
  FPicture->setObjectName(QStringLiteral("imgPreview"));
  FPicture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FPicture->installEventFilter(this);
  scroll->setWidget(FPicture);
  scroll->setWidgetResizable(false);

  auto* side = new QVBoxLayout;
  const auto button = [&](const char* Name, const QString& Text, auto Slot) {
    auto* b = new QPushButton(Text, this);
    b->setObjectName(QLatin1String(Name));
    connect(b, &QPushButton::clicked, this, Slot);
    side->addWidget(b);
    return b;
  };
  button("btnSetup", QStringLiteral("Printer Setup..."), [this] {
    QPageSetupDialog dlg(FPrinter.get(), this);
    if (dlg.exec() == QDialog::Accepted) {
      if (FPage)
        FPage->FPrintOrientation =
            FPrinter->pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
      Relayout();
    }
  });
  side->addSpacing(8);
  button("btnIncrease", QStringLiteral("Increase"), [this] { Increase(); });
  button("btnDecrease", QStringLiteral("Decrease"), [this] { Decrease(); });
  button("btnBack100", QStringLiteral("Back to 100%"), [this] { Back100(); });
  side->addSpacing(8);
  button("btnSelectAll", QStringLiteral("Select All"), [this] {
    FLayout.SelectAll();
    ShowPicture();
  });
  button("btnClearSelected", QStringLiteral("Clear Selected"), [this] {
    FLayout.ClearSelected();
    ShowPicture();
  });
  button("btnAutoSelect", QStringLiteral("Auto Select"), [this] {
    FLayout.AutoSelect();
    ShowPicture();
  });
  side->addSpacing(8);
  FBorder = new QCheckBox(QStringLiteral("Page border"), this);
  FBorder->setObjectName(QStringLiteral("chkBorder"));
  FBorder->setChecked(FConfig.FPrintPageBorder);
  FNumbers = new QCheckBox(QStringLiteral("Page numbers"), this);
  FNumbers->setObjectName(QStringLiteral("chkNumbers"));
  FNumbers->setChecked(FConfig.FPrintPageNumbers);
  FBackground = new QCheckBox(QStringLiteral("Background color"), this);
  FBackground->setObjectName(QStringLiteral("chkBackground"));
  FBackground->setChecked(FConfig.FPrintBackgroundColor);
  side->addWidget(FBorder);
  side->addWidget(FNumbers);
  side->addWidget(FBackground);
  auto* copiesRow = new QHBoxLayout;
  copiesRow->addWidget(new QLabel(QStringLiteral("Copies:"), this));
  FCopies = new QLineEdit(QStringLiteral("1"), this);
  FCopies->setObjectName(QStringLiteral("edtCopies"));
  copiesRow->addWidget(FCopies);
  side->addLayout(copiesRow);
  side->addStretch();
  FInfo = new QLabel(this);
  FInfo->setObjectName(QStringLiteral("lblInfo"));
  side->addWidget(FInfo);
  button("btnPrint", QStringLiteral("Start Printing"), [this] { StartPrinting(); });
  button("btnClose", QStringLiteral("Close"), [this] { reject(); });

  auto* main = new QHBoxLayout(this);
  main->addWidget(scroll, 1);
  main->addLayout(side);
  resize(900, 640);
  Confirm = [this](const QString& Question) {
    return QMessageBox::question(this, QStringLiteral("Print"), Question,
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
  };
}

TfrmPrintPreview::~TfrmPrintPreview() {
  // The options stay for the next time.
  FConfig.FPrintPageBorder = FBorder->isChecked();
  FConfig.FPrintPageNumbers = FNumbers->isChecked();
  FConfig.FPrintBackgroundColor = FBackground->isChecked();
}

void TfrmPrintPreview::Relayout() {
  QWidget* viewport = FPicture->parentWidget();
  const QSize visible = viewport ? viewport->size() - QSize(4, 4) : QSize(600, 400);
  const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
  FLayout.Setup(FPage, *FPainter, visible, TPrinterPage::Of(*FPrinter), dpi);
  ShowPicture();
}

void TfrmPrintPreview::ShowPicture() {
  const QImage img = FLayout.Decorated();
  FPicture->setPixmap(QPixmap::fromImage(img));
  FPicture->resize(img.size());
  FInfo->setText(QStringLiteral("Scale: %1%\nPages: %2 x %3\nSelected: %4")
                     .arg(FPage ? Round(FPage->FPrintScale * 100) : 100)
                     .arg(FLayout.HPages)
                     .arg(FLayout.VPages)
                     .arg(FLayout.SelectedTiles().size()));
}

void TfrmPrintPreview::Increase() {
  if (!FPage) return;
  const double max = std::max(1, FConfig.FPrintScaleMax);
  FPage->FPrintScale = std::min(max, FPage->FPrintScale + kScaleStep);
  Relayout();
}

void TfrmPrintPreview::Decrease() {
  if (!FPage) return;
  FPage->FPrintScale = std::max(kScaleMin, FPage->FPrintScale - kScaleStep);
  Relayout();
}

void TfrmPrintPreview::Back100() {
  if (!FPage) return;
  FPage->FPrintScale = 1.0;
  Relayout();
}

bool TfrmPrintPreview::StartPrinting() {
  try {
    const int count = static_cast<int>(FLayout.SelectedTiles().size());
    if (count == 0) throw EQvError(QStringLiteral("No pages selected to print."));
    const QString printer = FPrinter->outputFormat() == QPrinter::PdfFormat
                                ? FPrinter->outputFileName()
                                : FPrinter->printerName();
    if (!Confirm(QStringLiteral("You are about to print ") + QString::number(count) +
                 QStringLiteral(" page(s) to \"") + printer +
                 QStringLiteral("\". Press OK to continue...")))
      return false;
    TPrintOptions options;
    options.PageBorder = FBorder->isChecked();
    options.PageNumbers = FNumbers->isChecked();
    options.Background = FBackground->isChecked();
    bool ok = false;
    options.Copies = FCopies->text().trimmed().toInt(&ok);
    if (!ok || options.Copies < 1) options.Copies = 1;
    PrintTiles(*FPrinter, FLayout, *FPainter, options, QFileInfo(FModelFileName).fileName());
    ShowPicture();
    return true;
  } catch (const EQvError& e) {
    ReportError(e.Message());
    ShowPicture();
    return false;
  }
}

bool TfrmPrintPreview::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FPicture && Event->type() == QEvent::MouseButtonPress) {
    const auto* me = static_cast<QMouseEvent*>(Event);
    if (me->button() == Qt::LeftButton) {
      FLayout.Toggle(FLayout.TileAt(me->position().toPoint()));
      ShowPicture();
      return true;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

void TfrmPrintPreview::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  // The first layout waits for the window to have its size.
  if (FLayout.Picture.isNull()) Relayout();
}
