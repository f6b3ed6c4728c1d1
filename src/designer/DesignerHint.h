#pragma once
// The small popup with information about the object under the mouse.

#include <QFrame>

class QLabel;

class TfrmDesignerHint : public QFrame {
  Q_OBJECT

public:
  explicit TfrmDesignerHint(QWidget* Parent);
  // Shows Text under Title with its top-left corner at a screen point.
  void ShowHint(const QString& Title, const QString& Text, QPoint ScreenPos);
  QString Title() const;
  QString Text() const;

private:
  QLabel* FTitle;
  QLabel* FText;
};
