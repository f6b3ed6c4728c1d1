/*
 * A tool-tip style popup frame holding a bold title label above a plain-text label. ShowHint fills
 * both labels, sizes the frame to fit them and shows it at a screen point without taking focus.
 * Title and Text read the labels back.
 */
#include "designer/DesignerHint.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmDesignerHint::TfrmDesignerHint(QWidget* Parent)
    : QFrame(Parent, Qt::ToolTip | Qt::FramelessWindowHint), FTitle(new QLabel(this)),
      FText(new QLabel(this)) {
  setObjectName(QStringLiteral("frmDesignerHint"));
  setFrameShape(QFrame::Box);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setBackgroundRole(QPalette::ToolTipBase);
  setAutoFillBackground(true);
  QFont bold = FTitle->font();
  bold.setBold(true);
  FTitle->setFont(bold);
  FText->setTextFormat(Qt::PlainText);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(2);
  layout->addWidget(FTitle);
  layout->addWidget(FText);
}

void TfrmDesignerHint::ShowHint(const QString& Title, const QString& Text, QPoint ScreenPos) {
  FTitle->setText(Title);
  FText->setText(Text);
  // adjustSize runs before move and show, so a longer text than last time is not clipped to the
  // previous size.
  adjustSize();
  move(ScreenPos);
  show();
}

QString TfrmDesignerHint::Title() const {
  return FTitle->text();
}

QString TfrmDesignerHint::Text() const {
  return FText->text();
}
