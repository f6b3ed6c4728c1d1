/*
 * Shows one design page in a scroll area at a chosen zoom level. The inner canvas paints the page
 * through the view's painter, and the view sizes the canvas from the page size and the painter's
 * object bounds, scaled by the current zoom factor. The zoom index is clamped to the factor table
 * and stored back on the page. A page that asks to be fitted is fitted once it is visible, and
 * after a fit, resizes keep fitting until the zoom is set by hand.
 */
#include "shell/PageView.h"

#include "model/ERObject.h"
#include "shell/ShellSupport.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

class TPageView::TCanvas : public QWidget {
public:
  explicit TCanvas(TPageView* View) : QWidget(View), FView(View) {
    // With an opaque paint event Qt does not clear the background first, so paintEvent fills the
    // dirty rectangle itself in both branches.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

protected:
  void paintEvent(QPaintEvent* Event) override {
    QPainter painter(this);
    TDesignPage* page = FView->FPage;
    if (!page) {
      painter.fillRect(Event->rect(), palette().window());
      return;
    }
    painter.fillRect(Event->rect(), ToQColor(page->FPageColor));
    TCanvasInfo info;
    info.ZoomFact = FView->ZoomFact();
    info.ObjectShadow = page->FObjectShadow;
    info.ShadowColor = page->FObjectShadowColor;
    info.ClipRect = Event->rect();
    painter.setRenderHint(QPainter::Antialiasing, false);
    FView->FPainter.Paint(painter, page, info);
  }

private:
  TPageView* FView;
};

TPageView::TPageView(QWidget* Parent)
    : QScrollArea(Parent), FCanvas(new TCanvas(this)), FZoomIndex(kDefaultZoomIndex) {
  setWidget(FCanvas);
  setWidgetResizable(false);
  setBackgroundRole(QPalette::Dark);
}

double TPageView::ZoomFact() const {
  return kZoomFactors[static_cast<size_t>(FZoomIndex)];
}

void TPageView::SetPage(TDesignPage* Page) {
  FPage = Page;
  FAutoFit = false;
  if (FPage) {
    FPainter.Measure(FPage);
    // The page's stored index is clamped, so an index outside the factor table cannot reach
    // ZoomFact.
    FZoomIndex = std::clamp(FPage->FZoomIndex, 0, static_cast<int>(kZoomFactors.size()) - 1);
    if (FPage->ZoomToFit) {
      FPage->ZoomToFit = false;
      FPendingFit = true;
      FitIfPending();
      // When the fit ran, ZoomToFit has already resized the canvas and emitted the zoom; when the
      // view is hidden, the fit waits for showEvent.
      if (!FPendingFit) return;
    }
  }
  UpdateCanvasSize();
  emit zoomChanged(FZoomIndex);
}

void TPageView::SetZoomIndex(int Index) {
  // A manual zoom ends auto-fit, so later resizes no longer change the level.
  FAutoFit = false;
  Index = std::clamp(Index, 0, static_cast<int>(kZoomFactors.size()) - 1);
  // The index is stored on the page even when it is unchanged, so the page remembers the last
  // level asked for.
  if (FPage) FPage->FZoomIndex = Index;
  if (Index == FZoomIndex) return;
  FZoomIndex = Index;
  UpdateCanvasSize();
  emit zoomChanged(FZoomIndex);
}

void TPageView::ZoomToFit() {
  int index = kZoom100Index;
  if (FPage) {
    const QRect bounds = FPainter.ObjectsBounds(FPage);
    const QSize room = viewport()->size();
    // Starting at the 100% index, the index moves up until the objects' right and bottom edges
    // plus a margin of 30 fit the viewport at that factor, or the last factor is reached. An empty
    // page stays at the 100% index.
    if (!bounds.isEmpty())
      while (
          index + 1 < static_cast<int>(kZoomFactors.size()) &&
          (Scale(bounds.right() + 30, kZoomFactors[static_cast<size_t>(index)]) > room.width() ||
           Scale(bounds.bottom() + 30, kZoomFactors[static_cast<size_t>(index)]) > room.height()))
        ++index;
  }
  // Emit even when the level stays, so a selector showing it is in step.
  FZoomIndex = -1;
  SetZoomIndex(index);
  // Set after SetZoomIndex, which clears it, so that resizeEvent keeps fitting.
  FAutoFit = true;
}

void TPageView::FitIfPending() {
  if (!FPendingFit || !isVisible()) return;
  FPendingFit = false;
  ZoomToFit();
}

void TPageView::showEvent(QShowEvent* Event) {
  QScrollArea::showEvent(Event);
  FitIfPending();
}

void TPageView::resizeEvent(QResizeEvent* Event) {
  QScrollArea::resizeEvent(Event);
  if (FAutoFit && FPage && isVisible())
    ZoomToFit();
  else
    FitIfPending();
}

void TPageView::ModelChanged() {
  if (FPage) FPainter.Measure(FPage);
  UpdateCanvasSize();
  FCanvas->update();
}

void TPageView::Reset() {
  FPage = nullptr;
  FPendingFit = false;
  FAutoFit = false;
  FPainter.Clear();
  UpdateCanvasSize();
}

void TPageView::UpdateCanvasSize() {
  if (!FPage) {
    FCanvas->resize(viewport()->size());
    FCanvas->update();
    return;
  }
  const QRect bounds = FPainter.ObjectsBounds(FPage);
  // The canvas covers at least the page size and leaves 200 units past the farthest object, before
  // scaling. Example: page width 1000 and objects reaching 1100 give 1300.
  const int width = std::max(FPage->FPageWidth, bounds.right() + 200);
  const int height = std::max(FPage->FPageHeight, bounds.bottom() + 200);
  FCanvas->resize(Scale(width, ZoomFact()), Scale(height, ZoomFact()));
  FCanvas->update();
}
