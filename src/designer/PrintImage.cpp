#include "designer/PrintImage.h"

#include "designer/CanvasInfo.h"
#include "designer/PagePainter.h"
#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "model/ERObject.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <array>
#include <gif_lib.h>
#include <memory>

namespace {
struct TPictureFormat {
  const char* Caption;
  const char* Suffix;
  const char* QtFormat;
};
constexpr std::array<TPictureFormat, 5> kFormats{{
    {"Bitmap", "bmp", "bmp"},
    {"GIF", "gif", nullptr},
    {"JPEG", "jpg", "jpeg"},
    {"SVG", "svg", nullptr},
    {"PNG", "png", "png"},
}};

// Screen pixels per inch that a zoom-100 picture stands for.
constexpr int kPictureDpi = 96;

void CheckSize(QSize Size) {
  if (Size.width() > kMaxPictureSide || Size.height() > kMaxPictureSide ||
      qint64(Size.width()) * Size.height() > kMaxPicturePixels)
    throw EQvError(ImageTooLargeMessage());
}

int GifWrite(GifFileType* File, const GifByteType* Data, int Length) {
  static_cast<QByteArray*>(File->UserData)->append(reinterpret_cast<const char*>(Data), Length);
  return Length;
}
} // namespace

QString ImageSaveFilter() {
  QStringList parts;
  for (const TPictureFormat& f : kFormats) {
    const QString pattern = QStringLiteral("*.") + QLatin1String(f.Suffix);
    parts << QStringLiteral("%1 (%2)").arg(QLatin1String(f.Caption), pattern) << pattern;
  }
  return parts.join(QLatin1Char('|'));
}

bool ImageFormatFromFileName(const QString& FileName, TImageFormat& Format) {
  QString suffix = QFileInfo(FileName).suffix().toLower();
  if (suffix == QLatin1String("jpeg")) suffix = QStringLiteral("jpg");
  for (size_t i = 0; i < kFormats.size(); ++i)
    if (suffix == QLatin1String(kFormats[i].Suffix)) {
      Format = static_cast<TImageFormat>(i);
      return true;
    }
  return false;
}

QString ImageFormatSuffix(TImageFormat Format) {
  return QLatin1String(kFormats[static_cast<size_t>(Format)].Suffix);
}

QString NoValidImageMessage() {
  return QStringLiteral("No valid image available for saving.");
}

QString ImageTooLargeMessage() {
  return QStringLiteral("Error saving image. The final output image might be too large. Try to "
                        "decrease the zoom level.");
}

QRect PictureArea(TPagePainter& Painter, TDesignPage* Page) {
  const QRect bounds = Painter.ObjectsBounds(Page);
  if (bounds.isEmpty()) return {};
  return bounds.adjusted(-30, -30, 30, 30);
}

QSize PictureSize(TPagePainter& Painter, TDesignPage* Page, double ZoomFact) {
  const QRect area = PictureArea(Painter, Page);
  if (area.isEmpty()) return {};
  return {Scale(area.width(), ZoomFact), Scale(area.height(), ZoomFact)};
}

void PaintPageAt(QPainter& Target, TPagePainter& Painter, TDesignPage* Page, double ZoomFact,
                 QPoint Origin, uint8_t Flags, const QRect& Fill) {
  if (!Fill.isEmpty()) Target.fillRect(Fill, ToQColor(Page->FPageColor));
  TCanvasInfo info;
  info.ZoomFact = ZoomFact;
  info.OffsetX = -Scale(Origin.x(), ZoomFact);
  info.OffsetY = -Scale(Origin.y(), ZoomFact);
  info.Flags = Flags;
  info.ObjectShadow = Page->FObjectShadow;
  info.ShadowColor = Page->FObjectShadowColor;
  Target.setRenderHint(QPainter::TextAntialiasing);
  Painter.Paint(Target, Page, info);
}

QImage PaintPageToBitmap(TPagePainter& Painter, TDesignPage* Page, double ZoomFact) {
  if (!Page) return {};
  const QRect area = PictureArea(Painter, Page);
  const QSize size(Scale(area.width(), ZoomFact), Scale(area.height(), ZoomFact));
  if (size.width() <= 0 || size.height() <= 0) return {};
  CheckSize(size);
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) throw EQvError(ImageTooLargeMessage());
  QPainter p(&image);
  PaintPageAt(p, Painter, Page, ZoomFact, area.topLeft(), ciImage, image.rect());
  return image;
}

QByteArray EncodeGif(const QImage& Image) {
  if (Image.isNull() || Image.width() > 65535 || Image.height() > 65535)
    throw EQvError(ImageTooLargeMessage());
  QImage indexed = Image.convertToFormat(QImage::Format_Indexed8, Qt::AutoColor);
  if (indexed.isNull()) throw EQvError(ImageTooLargeMessage());
  // A GIF colour map holds a power of two entries.
  std::array<GifColorType, 256> colors{};
  const QList<QRgb> table = indexed.colorTable();
  int count = 2;
  while (count < table.size())
    count *= 2;
  for (qsizetype i = 0; i < table.size() && i < 256; ++i)
    colors[size_t(i)] = {GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                         GifByteType(qBlue(table[i]))};
  std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(
      GifMakeMapObject(count, colors.data()), GifFreeMapObject);
  QByteArray out;
  int error = 0;
  GifFileType* file = EGifOpen(&out, GifWrite, &error);
  if (!file || !map) throw EQvError(ImageTooLargeMessage());
  bool ok =
      EGifPutScreenDesc(file, indexed.width(), indexed.height(), 8, 0, map.get()) == GIF_OK &&
      EGifPutImageDesc(file, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < indexed.height(); ++y)
    ok = EGifPutLine(file, indexed.scanLine(y), indexed.width()) == GIF_OK;
  if (EGifCloseFile(file, &error) != GIF_OK) ok = false;
  if (!ok) throw EQvError(ImageTooLargeMessage());
  return out;
}

QByteArray EncodeImage(const QImage& Image, TImageFormat Format) {
  if (Image.isNull()) throw EQvError(NoValidImageMessage());
  if (Format == ifGIF) return EncodeGif(Image);
  const char* qtFormat = kFormats[static_cast<size_t>(Format)].QtFormat;
  if (!qtFormat) throw EQvError(ImageTooLargeMessage());
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, qtFormat);
  if (Format == ifJPEG) writer.setQuality(90);
  // Diagrams are large flat areas: the fastest compression level costs a few
  // per cent of size and saves most of the time on pages of thousands of tables.
  if (Format == ifPNG) writer.setQuality(80);
  if (!writer.write(Image)) throw EQvError(ImageTooLargeMessage());
  return bytes;
}

QByteArray PageToSvg(TPagePainter& Painter, TDesignPage* Page, double ZoomFact) {
  const QRect area = PictureArea(Painter, Page);
  const QSize size(Scale(area.width(), ZoomFact), Scale(area.height(), ZoomFact));
  if (size.width() <= 0 || size.height() <= 0) throw EQvError(NoValidImageMessage());
  CheckSize(size);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setResolution(kPictureDpi);
  svg.setTitle(Page->Name());
  QPainter p;
  if (!p.begin(&svg)) throw EQvError(ImageTooLargeMessage());
  PaintPageAt(p, Painter, Page, ZoomFact, area.topLeft(), ciImage, QRect(QPoint(0, 0), size));
  if (!p.end()) throw EQvError(ImageTooLargeMessage());
  return bytes;
}

QByteArray PageToPdf(TPagePainter& Painter, TDesignPage* Page, double ZoomFact) {
  const QRect area = PictureArea(Painter, Page);
  const QSize size(Scale(area.width(), ZoomFact), Scale(area.height(), ZoomFact));
  if (size.width() <= 0 || size.height() <= 0) throw EQvError(NoValidImageMessage());
  CheckSize(size);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  pdf.setResolution(kPictureDpi);
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setPageSize(
      QPageSize(QSizeF(size.width() * 72.0 / kPictureDpi, size.height() * 72.0 / kPictureDpi),
                QPageSize::Point, Page->Name(), QPageSize::ExactMatch));
  pdf.setTitle(Page->Name());
  QPainter p;
  if (!p.begin(&pdf)) throw EQvError(ImageTooLargeMessage());
  PaintPageAt(p, Painter, Page, ZoomFact, area.topLeft(), ciImage, QRect(QPoint(0, 0), size));
  if (!p.end()) throw EQvError(ImageTooLargeMessage());
  return bytes;
}

void SavePagePicture(TPagePainter& Painter, TDesignPage* Page, double ZoomFact, TImageFormat Format,
                     const QString& FileName, const QImage* Image) {
  QByteArray bytes;
  if (Format == ifSVG) {
    bytes = PageToSvg(Painter, Page, ZoomFact);
  } else if (Image) {
    bytes = EncodeImage(*Image, Format);
  } else {
    const QImage image = PaintPageToBitmap(Painter, Page, ZoomFact);
    bytes = EncodeImage(image, Format);
  }
  WriteFileAtomic(FileName, bytes);
}
