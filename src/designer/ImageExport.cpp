/*
 * A dialog that paints one page of the model at a chosen zoom, shows the picture and its size, and
 * copies it to the clipboard or saves it to a file. The page list shows a thumbnail of each page.
 * Choosing a page or a zoom level calls Render, which repaints FPicture through the dialog's own
 * TPagePainter. Copy and Save both refuse a null picture. Save asks for a file name through the
 * replaceable AskFileName hook, writes through SaveToFile, and then remembers the chosen image
 * type in the configuration.
 */
#include "designer/ImageExport.h"

#include "designer/DesignerGeometry.h"
#include "designer/PagePainter.h"
#include "designer/PrintImage.h"
#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

#include <cmath>

namespace {
constexpr QSize kThumbnail(120, 90);

// A small picture of the page's objects, as the page list shows it.
QImage Thumbnail(TPagePainter& Painter, TDesignPage* Page) {
  QImage img(kThumbnail, QImage::Format_RGB32);
  img.fill(ToQColor(Page->FPageColor));
  const QRect area = PictureArea(Painter, Page);
  // An empty picture area leaves just the page colour.
  if (area.isEmpty()) return img;
  // The zoom fits the area into 120x90 and keeps its aspect ratio; for example, a 600x300 area
  // gives min(20, 30) = 20 percent.
  const double zoom = std::min(kThumbnail.width() * 100.0 / area.width(),
                               kThumbnail.height() * 100.0 / area.height());
  QPainter p(&img);
  PaintPageAt(p, Painter, Page, zoom, area.topLeft(), ciImage | ciThumbnail);
  return img;
}

// "Caption (*.x)|*.x|..." as Qt's file dialog writes filters.
QStringList DialogFilters(const QString& Filter) {
  const QStringList parts = Filter.split(QLatin1Char('|'));
  QStringList out;
  // Keeps the captions at even positions: "PNG (*.png)|*.png|BMP (*.bmp)|*.bmp" gives two entries,
  // and a trailing caption without a pattern is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2)
    out << parts[i];
  return out;
}
} // namespace

TfrmImageExport::TfrmImageExport(TModelHolder& Holder, TConfig& Config, int ZoomLevel,
                                 QWidget* Parent)
    : QDialog(Parent), FHolder(Holder), FConfig(Config),
      FPainter(std::make_unique<TPagePainter>()) {
  setWindowTitle(QStringLiteral("Save as Image"));
  setObjectName(QStringLiteral("frmImageExport"));
  // Pictures measure every box; one left for the screen to measure takes its
  // size here, and undo must keep it.
  FPainter->OnReshaped = [&Holder](TDesignObject* Object) { Holder.GeometryNoted(Object); };
  FPages = new QListWidget(this);
  FPages->setObjectName(QStringLiteral("lstPages"));
  FPages->setViewMode(QListView::IconMode);
  FPages->setIconSize(kThumbnail);
  FPages->setFlow(QListView::TopToBottom);
  FPages->setWrapping(false);
  FPages->setMovement(QListView::Static);
  FPages->setFixedWidth(kThumbnail.width() + 40);
  TDesignPages* pages = Holder.Pages();
  int active = 0;
  // A null page collection leaves the list empty, and active stays 0 when no page is active.
  for (int i = 0; pages && i < pages->Count(); ++i) {
    TDesignPage* page = pages->Items(i);
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(Thumbnail(*FPainter, page))),
                                     page->Name(), FPages);
    item->setData(Qt::UserRole, page->PageID());
    if (page == Holder.ActivePage()) active = i;
  }
  FZoom = new QComboBox(this);
  FZoom->setObjectName(QStringLiteral("cmbZoom"));
  for (int i = 0; i < kZoomLevelCount; ++i)
    FZoom->addItem(QString::number(std::lround(ZoomLevelFactor(i))) + QLatin1Char('%'));
  FZoom->setMaxVisibleItems(kZoomLevelCount);
  // This runs before currentIndexChanged is connected, so it does not render.
  FZoom->setCurrentIndex(ClampZoomLevel(ZoomLevel));
  FSize = new QLabel(this);
  FSize->setObjectName(QStringLiteral("lblSize"));
  FView = new QLabel;
  FView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(FView);
  scroll->setWidgetResizable(true);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Zoom:"), this));
  top->addWidget(FZoom);
  top->addWidget(FSize, 1);
  auto* copy = new QPushButton(QStringLiteral("Copy to Clipboard"), this);
  copy->setObjectName(QStringLiteral("btnCopy"));
  auto* save = new QPushButton(QStringLiteral("Save..."), this);
  save->setObjectName(QStringLiteral("btnSave"));
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  top->addWidget(copy);
  top->addWidget(save);
  top->addWidget(close);
  auto* right = new QVBoxLayout;
  right->addLayout(top);
  right->addWidget(scroll, 1);
  auto* main = new QHBoxLayout(this);
  main->addWidget(FPages);
  main->addLayout(right, 1);
  resize(900, 600);

  connect(copy, &QPushButton::clicked, this, [this] { CopyToClipboard(); });
  connect(save, &QPushButton::clicked, this, [this] { Save(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // The row is also set before its signal is connected, so FPage is set directly and the single
  // Render at the end draws it.
  FPages->setCurrentRow(active);
  if (pages && active < pages->Count()) FPage = pages->Items(active);
  connect(FPages, &QListWidget::currentRowChanged, this, [this](int Row) { SelectPage(Row); });
  connect(FZoom, &QComboBox::currentIndexChanged, this, [this] { Render(); });

  // The default hook shows a save dialog with one filter per image type. FilterIndex comes in as
  // the preferred type, falling back to PNG when out of range, and goes out as the index of the
  // filter chosen, which is -1 if none matches.
  AskFileName = [this](const QString& Folder, const QString& Proposed, int& FilterIndex) {
    const QStringList filters = DialogFilters(ImageSaveFilter());
    QString selected = filters.value(FilterIndex, filters.value(ifPNG));
    const QString name = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save As..."), QDir(Folder).filePath(Proposed),
        filters.join(QStringLiteral(";;")), &selected);
    FilterIndex = static_cast<int>(filters.indexOf(selected));
    return name;
  };
  Render();
}

TfrmImageExport::~TfrmImageExport() = default;

QString TfrmImageExport::SizeText() const {
  return QStringLiteral("Size: %1 x %2").arg(FPicture.width()).arg(FPicture.height());
}

int TfrmImageExport::ZoomLevel() const {
  return FZoom->currentIndex();
}

void TfrmImageExport::SelectPage(int Index) {
  TDesignPages* pages = FHolder.Pages();
  // Out-of-range rows, including -1 when the list empties, are ignored.
  if (!pages || Index < 0 || Index >= pages->Count()) return;
  FPage = pages->Items(Index);
  // A call from code moves the list's row to match; a call from the list already finds it there.
  if (FPages->currentRow() != Index) FPages->setCurrentRow(Index);
  Render();
}

void TfrmImageExport::SelectZoomLevel(int Level) {
  FZoom->setCurrentIndex(ClampZoomLevel(Level));
}

void TfrmImageExport::Render() {
  // FPicture is cleared first, so a failed render leaves a null picture, which Copy and Save then
  // refuse. Only EQvError is caught here.
  FPicture = QImage();
  try {
    if (FPage) FPicture = PaintPageToBitmap(*FPainter, FPage, ZoomLevelFactor(ZoomLevel()));
  } catch (const EQvError& e) {
    FPicture = QImage();
    ReportError(e.Message());
  }
  FView->setPixmap(QPixmap::fromImage(FPicture));
  FSize->setText(SizeText());
}

void TfrmImageExport::CopyToClipboard() {
  if (FPicture.isNull()) {
    ReportError(NoValidImageMessage());
    return;
  }
  QApplication::clipboard()->setImage(FPicture);
}

bool TfrmImageExport::Save() {
  if (FPicture.isNull()) {
    ReportError(NoValidImageMessage());
    return false;
  }
  // The remembered image type is the starting filter. The page name is proposed in the model
  // file's folder, or with no folder when the model has no file name.
  int filter = FConfig.FImagePreview.GetInteger(u"imagetype");
  const QString folder = QFileInfo(FHolder.FileName()).absolutePath();
  const QString name = AskFileName(FHolder.FileName().isEmpty() ? QString() : folder,
                                   FPage ? FPage->Name() : QString(), filter);
  // An empty name means the dialog was cancelled. A filter outside 0..ifPNG is refused too, and
  // then nothing is saved or remembered.
  if (name.isEmpty() || filter < 0 || filter > ifPNG) return false;
  try {
    SaveToFile(name, filter);
  } catch (const EQvError& e) {
    ReportError(e.Message());
    return false;
  }
  // The type is remembered only after a successful save.
  FConfig.FImagePreview.SetInteger(u"imagetype", filter);
  return true;
}

void TfrmImageExport::SaveToFile(const QString& FileName, int FilterIndex) {
  if (FPicture.isNull()) throw EQvError(NoValidImageMessage());
  // A name typed with a picture extension gets that format: "page.png" saved
  // through the first entry would otherwise hold a bitmap. The entry picks the
  // encoder for a name without a known extension.
  auto format = static_cast<TImageFormat>(FilterIndex);
  QString file = FileName;
  // For example, "diagram" with the PNG entry gets a dot and the PNG suffix added, while
  // "diagram.v1" keeps its name and is written in the entry's format.
  if (!ImageFormatFromFileName(file, format) && QFileInfo(file).suffix().isEmpty())
    file += QLatin1Char('.') + ImageFormatSuffix(format);
  // The encoders fail with the message that suggests a lower zoom level.
  SavePagePicture(*FPainter, FPage, ZoomLevelFactor(ZoomLevel()), format, file, &FPicture);
}
