#pragma once
// Shows what converting a model to another target changed or could not keep.

#include <QDialog>

class TConversionReport;
class QTreeWidget;

class TfrmConversionReport : public QDialog {
  Q_OBJECT

public:
  TfrmConversionReport(QWidget* Parent, const TConversionReport& Report);
  QTreeWidget* List() const { return FList; }

private:
  QTreeWidget* FList;
};
