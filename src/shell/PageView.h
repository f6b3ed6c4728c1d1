#pragma once
// A read-only picture of one design page in a scroll area, drawn by the page
// painter. The interactive designer control takes its place later.

#include "designer/PagePainter.h"

#include <QScrollArea>

class TDesignPage;

class TPageView : public QScrollArea {
  Q_OBJECT

public:
  explicit TPageView(QWidget* Parent = nullptr);

  void SetPage(TDesignPage* Page);
  TDesignPage* Page() const { return FPage; }
  // An index into kZoomFactors.
  void SetZoomIndex(int Index);
  int ZoomIndex() const { return FZoomIndex; }
  double ZoomFact() const;
  // The largest level up to 100% at which the page's objects fit the view.
  void ZoomToFit();
  // The model changed: measure again and repaint.
  void ModelChanged();
  // Everything cached refers to objects that are gone (model reloaded).
  void Reset();
  TPagePainter& Painter() { return FPainter; }

signals:
  void zoomChanged(int Index);

private:
  class TCanvas;
  void UpdateCanvasSize();
  void showEvent(QShowEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void FitIfPending();

  TPagePainter FPainter;
  TCanvas* FCanvas;
  TDesignPage* FPage = nullptr;
  int FZoomIndex;
  // Fitting needs the real size of the view, known once it is shown.
  bool FPendingFit = false;
  // The level was chosen by fitting, not by the user: a resize fits again.
  bool FAutoFit = false;
};
