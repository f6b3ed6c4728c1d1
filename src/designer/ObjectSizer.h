#pragma once
// The resize frame around a single selected box: eight handles, and the area
// between them passes clicks through to the designer so the box can be moved.

#include <QRect>
#include <QWidget>

#include <functional>

enum TSizeMode {
  smLeftTop,
  smLeftMiddle,
  smLeftBottom,
  smRightTop,
  smRightMiddle,
  smRightBottom,
  smUpperMiddle,
  smLowerMiddle,
  smNone
};
enum TSizeAttribute : int { saLeft = 1, saTop = 2, saWidth = 4, saHeight = 8 };

class TObjectSizer : public QWidget {
  Q_OBJECT

public:
  static constexpr int kHandle = 6;
  explicit TObjectSizer(QWidget* Parent);

  // Covers RefRect (client pixels) with the handles just outside it.
  void Place(const QRect& RefRect);
  QRect RefRect() const { return FRefRect; }
  TSizeMode Mode() const { return FMode; }
  bool Dragging() const { return FDragging; }
  // The handle at a point of the frame's own coordinates.
  TSizeMode HandleAt(QPoint P) const;
  // The rectangle a handle drag by (DX, DY) gives, and which edges changed.
  static QRect ResizedRect(const QRect& Ref, TSizeMode Mode, int DX, int DY, int& Attributes);

  // Raised on release after a handle drag, with the new client rectangle.
  std::function<void(QRect& Rect, int Attributes)> OnResize;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  QRect HandleRect(TSizeMode Mode) const;
  void UpdateMask();
  TSizeMode FMode = smNone;
  bool FDragging = false;
  int FMouseX = 0;
  int FMouseY = 0;
  QRect FRefRect;
  QRect FDragRect;
};
