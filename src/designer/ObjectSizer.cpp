#include "designer/ObjectSizer.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>

TObjectSizer::TObjectSizer(QWidget* Parent) : QWidget(Parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  hide();
}

void TObjectSizer::Place(const QRect& RefRect) {
  FRefRect = RefRect;
  setGeometry(RefRect.adjusted(-kHandle, -kHandle, kHandle, kHandle));
  UpdateMask();
  update();
}

QRect TObjectSizer::HandleRect(TSizeMode Mode) const {
  const int w = width(), h = height(), k = kHandle;
  const int mx = (w - k) / 2, my = (h - k) / 2;
  switch (Mode) {
  case smLeftTop:
    return {0, 0, k, k};
  case smLeftMiddle:
    return {0, my, k, k};
  case smLeftBottom:
    return {0, h - k, k, k};
  case smRightTop:
    return {w - k, 0, k, k};
  case smRightMiddle:
    return {w - k, my, k, k};
  case smRightBottom:
    return {w - k, h - k, k, k};
  case smUpperMiddle:
    return {mx, 0, k, k};
  case smLowerMiddle:
    return {mx, h - k, k, k};
  default:
    return {};
  }
}

// Only the handles take the mouse; the box itself stays the designer's.
void TObjectSizer::UpdateMask() {
  QRegion r;
  for (int m = smLeftTop; m < smNone; ++m)
    r += HandleRect(static_cast<TSizeMode>(m));
  setMask(r);
}

TSizeMode TObjectSizer::HandleAt(QPoint P) const {
  for (int m = smLeftTop; m < smNone; ++m)
    if (HandleRect(static_cast<TSizeMode>(m)).contains(P)) return static_cast<TSizeMode>(m);
  return smNone;
}

QRect TObjectSizer::ResizedRect(const QRect& Ref, TSizeMode Mode, int DX, int DY, int& Attributes) {
  int l = Ref.left(), t = Ref.top(), r = Ref.left() + Ref.width(), b = Ref.top() + Ref.height();
  Attributes = 0;
  const bool left = Mode == smLeftTop || Mode == smLeftMiddle || Mode == smLeftBottom;
  const bool right = Mode == smRightTop || Mode == smRightMiddle || Mode == smRightBottom;
  const bool top = Mode == smLeftTop || Mode == smRightTop || Mode == smUpperMiddle;
  const bool bottom = Mode == smLeftBottom || Mode == smRightBottom || Mode == smLowerMiddle;
  constexpr int kMin = 10;
  if (left) {
    l = std::min(l + DX, r - kMin);
    Attributes |= saLeft | saWidth;
  }
  if (right) {
    r = std::max(r + DX, l + kMin);
    Attributes |= saWidth;
  }
  if (top) {
    t = std::min(t + DY, b - kMin);
    Attributes |= saTop | saHeight;
  }
  if (bottom) {
    b = std::max(b + DY, t + kMin);
    Attributes |= saHeight;
  }
  return QRect(l, t, r - l, b - t);
}

void TObjectSizer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (FDragging) {
    p.setPen(QPen(QColor(Qt::black), 1, Qt::DotLine));
    p.drawRect(FDragRect.translated(-pos()).adjusted(0, 0, -1, -1));
  }
  for (int m = smLeftTop; m < smNone; ++m) {
    const QRect h = HandleRect(static_cast<TSizeMode>(m));
    p.fillRect(h, QColor(Qt::black));
    p.fillRect(h.adjusted(1, 1, -1, -1), QColor(Qt::white));
  }
}

void TObjectSizer::mousePressEvent(QMouseEvent* Event) {
  FMode = HandleAt(Event->position().toPoint());
  if (Event->button() != Qt::LeftButton || FMode == smNone) {
    Event->ignore();
    return;
  }
  FDragging = true;
  FMouseX = Event->globalPosition().toPoint().x();
  FMouseY = Event->globalPosition().toPoint().y();
  FDragRect = FRefRect;
  // Growing the box draws the outline outside the frame: clicks still only
  // reach the handles, but painting may use the whole parent.
  clearMask();
  setGeometry(parentWidget()->rect());
}

void TObjectSizer::mouseMoveEvent(QMouseEvent* Event) {
  if (!FDragging) {
    static const Qt::CursorShape shapes[] = {
        Qt::SizeFDiagCursor, Qt::SizeHorCursor,   Qt::SizeBDiagCursor, Qt::SizeBDiagCursor,
        Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeVerCursor};
    const TSizeMode m = HandleAt(Event->position().toPoint());
    if (m == smNone)
      unsetCursor();
    else
      setCursor(shapes[m]);
    return;
  }
  int attributes = 0;
  const QPoint g = Event->globalPosition().toPoint();
  FDragRect = ResizedRect(FRefRect, FMode, g.x() - FMouseX, g.y() - FMouseY, attributes);
  update();
}

void TObjectSizer::mouseReleaseEvent(QMouseEvent* Event) {
  if (!FDragging) {
    Event->ignore();
    return;
  }
  FDragging = false;
  int attributes = 0;
  const QPoint g = Event->globalPosition().toPoint();
  QRect r = ResizedRect(FRefRect, FMode, g.x() - FMouseX, g.y() - FMouseY, attributes);
  Place(FRefRect);
  if (r != FRefRect && OnResize) OnResize(r, attributes);
}
