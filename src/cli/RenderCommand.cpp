// Draws one page of a model into a PNG picture.

#include "cli/CliSupport.h"
#include "designer/PagePainter.h"
#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"

#include <QBuffer>
#include <QImageWriter>

namespace qvcli {
namespace {

// Larger pictures would not fit in memory or in the encoder.
constexpr qint64 kMaxPixels = 400LL * 1000 * 1000;
constexpr int kMaxSide = 32767;

int Render(const TArgs& Args) {
  Args.Expect({"--page", "--zoom", "--output"}, 1);
  const QString output = Args.Value(QStringLiteral("--output"));
  if (output.isEmpty()) throw TUsageError();
  int pageID = 0;
  double zoom = 100.0;
  bool ok = true;
  if (Args.Has(QStringLiteral("--page"))) {
    pageID = Args.Value(QStringLiteral("--page")).toInt(&ok);
    if (!ok || pageID < 0) throw TUsageError();
  }
  if (Args.Has(QStringLiteral("--zoom"))) {
    zoom = Args.Value(QStringLiteral("--zoom")).toDouble(&ok);
    if (!ok || !(zoom > 0) || zoom > 1000) throw TUsageError();
  }
  TModelHolder holder;
  holder.LoadFromFile(Args.Positional.first());
  TDesignPage* page = holder.Pages()->GetPage(pageID);
  if (!page) throw EQvError(QStringLiteral("The model has no page %1.").arg(pageID));
  holder.SetActivePage(page);

  TPagePainter painter;
  const QRect bounds = painter.ObjectsBounds(page).adjusted(-30, -30, 30, 30);
  const qint64 w = Scale(bounds.width(), zoom), h = Scale(bounds.height(), zoom);
  const QString tooLarge = QStringLiteral("Error saving image. The final output image might be "
                                          "too large. Try to decrease the zoom level.");
  if (w > kMaxSide || h > kMaxSide || w * h > kMaxPixels) throw EQvError(tooLarge);
  const QImage image = painter.RenderPage(page, zoom);
  if (image.isNull()) throw EQvError(QStringLiteral("No valid image available for saving."));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(image)) throw EQvError(tooLarge);
  WriteFileAtomic(output, bytes);
  return kDone;
}

const TCommandRegistrar
    kRender("render",
            "render FILE.qvm [--page ID] [--zoom PERCENT] -o OUT.png   one page as a picture",
            Render);

} // namespace
} // namespace qvcli
