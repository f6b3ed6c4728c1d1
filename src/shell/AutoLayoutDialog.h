#pragma once
// "Auto Layout": the layout kind and the gap between boxes.

#include <QDialog>

class QButtonGroup;
class QComboBox;

class TfrmAutoLayout : public QDialog {
  Q_OBJECT
public:
  TfrmAutoLayout(QWidget* Parent, int Offset);
  int LayoutType() const; // 0 horizontal, 1 vertical, 2 hierarchical
  void SetLayoutType(int Value);
  int Offset() const;
  QButtonGroup* FTypes;
  QComboBox* cbOffset;
};
