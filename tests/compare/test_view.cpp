// The side-by-side view: scrolling stays within the text, whatever the size.

#include "compare/ui/TextCompareView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

void Key(QWidget* W, int K, Qt::KeyboardModifiers M = Qt::NoModifier) {
  QKeyEvent e(QEvent::KeyPress, K, M);
  QApplication::sendEvent(W, &e);
}

// Wheel events reach a scroll area through its viewport.
void Wheel(TTextCompareExt* W, int Delta, Qt::KeyboardModifiers M = Qt::NoModifier) {
  QWheelEvent e(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, Delta), Qt::NoButton, M,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(W->viewport(), &e);
}

} // namespace

TEST(TextCompareViewTest, KeysAndWheelMoveWithinTheRowsAndColumns) {
  TTextCompareExt view;
  view.resize(400, 200);
  QStringList left;
  QStringList right;
  for (int i = 0; i < 40; ++i) {
    left.append(QStringLiteral("line %1 ").arg(i) + QString(200, QLatin1Char('x')));
    right.append(i == 5 ? QStringLiteral("changed") : left.last());
  }
  view.Execute(left.join(QLatin1Char('\n')), right.join(QLatin1Char('\n')));
  ASSERT_EQ(view.Rows().LineCount, 40);
  Key(&view, Qt::Key_Down);
  EXPECT_EQ(view.TopLeft().y(), 1);
  Key(&view, Qt::Key_Up);
  Key(&view, Qt::Key_Up);
  EXPECT_EQ(view.TopLeft().y(), 0);
  for (int i = 0; i < 20; ++i)
    Key(&view, Qt::Key_PageDown);
  EXPECT_EQ(view.TopLeft().y(), 39);
  Key(&view, Qt::Key_End);
  EXPECT_EQ(view.TopLeft().x(), view.Rows().LineLength - view.Metrics().CharsPerLine);
  Key(&view, Qt::Key_Home);
  EXPECT_EQ(view.TopLeft().x(), 0);
  // Away from the user: towards the beginning, 6 rows a notch.
  view.SetTopRow(20);
  Wheel(&view, 120);
  EXPECT_EQ(view.TopLeft().y(), 14);
  Wheel(&view, -240);
  EXPECT_EQ(view.TopLeft().y(), 26);
  Wheel(&view, -120, Qt::ShiftModifier);
  EXPECT_EQ(view.TopLeft().x(), 6);
  EXPECT_EQ(view.verticalScrollBar()->value(), 26);
}

TEST(TextCompareViewTest, NarrowTextAndTinyWindowsKeepTheViewAtTheStart) {
  TTextCompareExt view;
  view.resize(600, 300);
  view.Execute(QStringLiteral("a"), QStringLiteral("b"));
  for (int k : {Qt::Key_End, Qt::Key_Right, Qt::Key_Home, Qt::Key_Down})
    Key(&view, k);
  EXPECT_EQ(view.TopLeft(), QPoint(0, 0));
  view.resize(1, 1);
  view.Execute(QStringLiteral("a\nb\nc"), QString());
  EXPECT_GE(view.Metrics().CharsPerLine, 0);
  view.grab(); // paints without dividing by zero or drawing a negative width
  Key(&view, Qt::Key_End);
  EXPECT_GE(view.TopLeft().x(), 0);
}
