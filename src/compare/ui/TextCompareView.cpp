#include "compare/ui/TextCompareView.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

QColor KindColor(TChangeKind Kind, const QColor& None) {
  switch (Kind) {
  case ckAdd:
    return QColor(170, 170, 255);
  case ckDelete:
    return QColor(255, 170, 170);
  case ckModify:
    return QColor(170, 255, 170);
  case ckNone:
    break;
  }
  return None;
}

} // namespace

TTextCompareExt::TTextCompareExt(QWidget* Parent) : QAbstractScrollArea(Parent) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(10);
  setFont(font);
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  viewport()->setAutoFillBackground(false);
  resize(300, 200);
  UpdateMetrics();
}

void TTextCompareExt::SetIdleColor(const QColor& Value) {
  if (Value == FIdleColor) return;
  FIdleColor = Value;
  viewport()->update();
}

void TTextCompareExt::SetGutterColor(const QColor& Value) {
  if (Value == FGutterColor) return;
  FGutterColor = Value;
  viewport()->update();
}

void TTextCompareExt::SetDividerColor(const QColor& Value) {
  if (Value == FDividerColor) return;
  FDividerColor = Value;
  viewport()->update();
}

void TTextCompareExt::Execute(const QString& Text1, const QString& Text2) {
  FRows.Execute(Text1, Text2);
  UpdateMetrics();
  FTopLeft = QPoint(0, 0);
  UpdateScrollBars();
  viewport()->update();
}

void TTextCompareExt::UpdateMetrics() {
  const QFontMetrics fm(font());
  const int rowNumbers = fm.horizontalAdvance(QString::number(FRows.LineCount));
  FMetrics = ComputeTextMetrics(viewport()->width(), viewport()->height(), fm.averageCharWidth(),
                                fm.height(), rowNumbers);
}

void TTextCompareExt::UpdateScrollBars() {
  FSyncing = true;
  QScrollBar* v = verticalScrollBar();
  const int vmax =
      FRows.LineCount >= 2 ? FRows.LineCount + FMetrics.VisibleLines - 2 : FMetrics.VisibleLines;
  v->setRange(0, std::max(vmax - FMetrics.VisibleLines, 0));
  v->setPageStep(std::max(FMetrics.VisibleLines, 1));
  v->setValue(FTopLeft.y());
  QScrollBar* h = horizontalScrollBar();
  h->setRange(0, std::max(FRows.LineLength - 1, 0));
  h->setPageStep(std::max(FMetrics.CharsPerLine, 1));
  h->setValue(FTopLeft.x());
  FSyncing = false;
}

void TTextCompareExt::SetTopRow(int Value) {
  Value = std::max(std::min(Value, FRows.LineCount - 1), 0);
  if (Value == FTopLeft.y()) return;
  FTopLeft.setY(Value);
  UpdateScrollBars();
  viewport()->update();
}

void TTextCompareExt::SetLeftColumn(int Value) {
  Value = std::max(std::min(Value, FRows.LineLength - FMetrics.CharsPerLine), 0);
  if (Value == FTopLeft.x()) return;
  FTopLeft.setX(Value);
  UpdateScrollBars();
  viewport()->update();
}

void TTextCompareExt::scrollContentsBy(int, int) {
  if (FSyncing) return;
  SetTopRow(verticalScrollBar()->value());
  SetLeftColumn(horizontalScrollBar()->value());
}

void TTextCompareExt::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  UpdateMetrics();
  UpdateScrollBars();
}

void TTextCompareExt::changeEvent(QEvent* Event) {
  QAbstractScrollArea::changeEvent(Event);
  if (Event->type() == QEvent::FontChange) {
    UpdateMetrics();
    UpdateScrollBars();
    viewport()->update();
  }
}

void TTextCompareExt::keyPressEvent(QKeyEvent* Event) {
  switch (Event->key()) {
  case Qt::Key_PageUp:
    SetTopRow(FTopLeft.y() - FMetrics.VisibleLines);
    break;
  case Qt::Key_PageDown:
    SetTopRow(FTopLeft.y() + FMetrics.VisibleLines);
    break;
  case Qt::Key_Up:
    SetTopRow(FTopLeft.y() - 1);
    break;
  case Qt::Key_Down:
    SetTopRow(FTopLeft.y() + 1);
    break;
  case Qt::Key_Left:
    SetLeftColumn(FTopLeft.x() - 1);
    break;
  case Qt::Key_Right:
    SetLeftColumn(FTopLeft.x() + 1);
    break;
  case Qt::Key_Home:
    SetLeftColumn(0);
    break;
  case Qt::Key_End:
    SetLeftColumn(FRows.LineLength);
    break;
  default:
    QAbstractScrollArea::keyPressEvent(Event);
    return;
  }
  Event->accept();
}

void TTextCompareExt::wheelEvent(QWheelEvent* Event) {
  const int notches =
      Event->angleDelta().y() != 0 ? Event->angleDelta().y() : Event->angleDelta().x();
  const int steps = -notches * 6 / 120;
  if (Event->modifiers() & Qt::ShiftModifier)
    SetLeftColumn(FTopLeft.x() + steps);
  else
    SetTopRow(FTopLeft.y() + steps);
  Event->accept();
}

void TTextCompareExt::focusInEvent(QFocusEvent* Event) {
  QAbstractScrollArea::focusInEvent(Event);
  viewport()->update();
}

void TTextCompareExt::focusOutEvent(QFocusEvent* Event) {
  QAbstractScrollArea::focusOutEvent(Event);
  viewport()->update();
}

void TTextCompareExt::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  const QColor base = palette().color(QPalette::Base);
  const int w = viewport()->width();
  const int h = viewport()->height();
  p.fillRect(0, 0, w, h, base);
  p.fillRect(0, 0, FMetrics.GutterWidth, h, FGutterColor);
  const QFontMetrics fm(font());
  const int lineHeight = std::max(fm.height(), 1);
  const QColor text = hasFocus() ? palette().color(QPalette::Text) : FIdleColor;
  for (int pos = 0; pos < FMetrics.VisibleLines; ++pos) {
    const int row = FTopLeft.y() + pos;
    if (row >= FRows.LineCount) break;
    const int y = pos * lineHeight;
    p.setPen(QColor(128, 128, 128));
    p.drawText(QRect(0, y, FMetrics.GutterWidth - 4, lineHeight), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(row + 1));
    const QString& a = FRows.Result1.at(row);
    const QString& b = FRows.Result2.at(row);
    p.fillRect(FMetrics.Offset1, y, w - FMetrics.Offset1, lineHeight,
               a == b ? base : KindColor(FRows.Kinds.at(row), base));
    p.setPen(text);
    const int baseline = y + fm.ascent();
    p.drawText(FMetrics.Offset1, baseline, a.mid(FTopLeft.x(), FMetrics.CharsPerLine));
    p.drawText(FMetrics.Offset2, baseline, b.mid(FTopLeft.x(), FMetrics.CharsPerLine));
  }
  p.setPen(FDividerColor);
  p.drawLine(FMetrics.GutterWidth, 0, FMetrics.GutterWidth, h);
  p.drawLine(FMetrics.Offset2 - 4, 0, FMetrics.Offset2 - 4, h);
}
