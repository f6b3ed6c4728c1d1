// Draws one page of a model into a picture; the output's extension chooses
// the format: .png .jpg .bmp .gif .svg, or .pdf for a vector page.

#include "cli/CliSupport.h"
#include "designer/PagePainter.h"
#include "designer/PrintImage.h"
#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"

#include <QFileInfo>

namespace qvcli {
namespace {

// Options are checked before the model is read, so a bad format, page or zoom fails without
// loading anything.
int Render(const TArgs& Args) {
  Args.Expect({"--page", "--zoom", "--output"}, 1);
  const QString output = Args.Value(QStringLiteral("--output"));
  if (output.isEmpty()) throw TUsageError();
  // .pdf is matched without regard to case and bypasses the picture formats; format then keeps
  // ifPNG but is not used.
  const bool pdf =
      QFileInfo(output).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
  TImageFormat format = ifPNG;
  if (!pdf && !ImageFormatFromFileName(output, format))
    throw EQvError(QStringLiteral("Unknown picture format \"%1\": use .png, .jpg, .bmp, .gif, "
                                  ".svg or .pdf.")
                       .arg(QFileInfo(output).suffix()));
  // Without --page, the page with ID 0 is drawn, and at 100 percent without --zoom.
  int pageID = 0;
  double zoom = 100.0;
  bool ok = true;
  if (Args.Has(QStringLiteral("--page"))) {
    pageID = Args.Value(QStringLiteral("--page")).toInt(&ok);
    if (!ok || pageID < 0) throw TUsageError();
  }
  if (Args.Has(QStringLiteral("--zoom"))) {
    zoom = Args.Value(QStringLiteral("--zoom")).toDouble(&ok);
    // !(zoom > 0) also refuses NaN. Accepted zooms run from just above 0 up to 1000.
    if (!ok || !(zoom > 0) || zoom > 1000) throw TUsageError();
  }
  TModelHolder& holder = NewModelHolder();
  holder.LoadFromFile(Args.Positional.first());
  TDesignPage* page = holder.Pages()->GetPage(pageID);
  // A page ID the model lacks is an ordinary error (exit 1), not a usage error.
  if (!page) throw EQvError(QStringLiteral("The model has no page %1.").arg(pageID));
  holder.SetActivePage(page);

  TPagePainter painter;
  if (pdf) {
    WriteFileAtomic(output, PageToPdf(painter, page, zoom));
    return kDone;
  }
  QImage image;
  // PNG is drawn and encoded in bands, without the whole bitmap.
  if (format != ifSVG && format != ifPNG) {
    // Formats other than SVG and PNG get the whole bitmap painted here; a null image means it
    // could not be made.
    image = PaintPageToBitmap(painter, page, zoom);
    if (image.isNull()) throw EQvError(NoValidImageMessage());
  }
  // For SVG and PNG the image stays null and nullptr is passed, leaving the drawing to
  // SavePagePicture.
  SavePagePicture(painter, page, zoom, format, output, image.isNull() ? nullptr : &image);
  return kDone;
}

const TCommandRegistrar kRender("render",
                                "render FILE.qvm [--page ID] [--zoom PERCENT] "
                                "-o OUT.{png,jpg,bmp,gif,svg,pdf}   one page as a picture",
                                Render);

} // namespace
} // namespace qvcli
