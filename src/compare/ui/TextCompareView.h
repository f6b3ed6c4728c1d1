#pragma once
// Side-by-side view of two texts, line against line: inserted rows light
// blue, removed rows light red, changed rows light green, a line-number
// gutter and two dividers.

#include "compare/TextDiff.h"

#include <QAbstractScrollArea>
#include <QColor>

class TTextCompareExt : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TTextCompareExt(QWidget* Parent = nullptr);

  void Execute(const QString& Text1, const QString& Text2);

  QColor IdleColor() const { return FIdleColor; }
  void SetIdleColor(const QColor& Value);
  QColor GutterColor() const { return FGutterColor; }
  void SetGutterColor(const QColor& Value);
  QColor DividerColor() const { return FDividerColor; }
  void SetDividerColor(const QColor& Value);
  int GutterWidth() const { return FMetrics.GutterWidth; }
  int DividerWidth() const { return FMetrics.Offset2 - 4; }

  // The first visible row and character column.
  QPoint TopLeft() const { return FTopLeft; }
  void SetTopRow(int Value);
  void SetLeftColumn(int Value);
  const TAlignedText& Rows() const { return FRows; }
  const TTextMetrics& Metrics() const { return FMetrics; }

protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;
  void scrollContentsBy(int Dx, int Dy) override;
  void changeEvent(QEvent* Event) override;

private:
  void UpdateMetrics();
  void UpdateScrollBars();

  TAlignedText FRows;
  TTextMetrics FMetrics;
  QPoint FTopLeft;
  QColor FIdleColor{192, 192, 192};
  QColor FGutterColor{192, 192, 192};
  QColor FDividerColor{128, 128, 128};
  bool FSyncing = false;
};
