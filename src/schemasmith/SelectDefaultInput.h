#pragma once
// "Select Default Input": the lines of the default-descriptor library, each with
// a check box, sorted.

#include <QDialog>
#include <QStringList>

class QListWidget;

class TfrmSelectDefaultInput : public QDialog {
  Q_OBJECT
public:
  TfrmSelectDefaultInput(QWidget* Parent, const QStringList& DefaultInputs);
  // True when closed with OK; Selected() then holds the checked lines.
  bool Execute();
  const QStringList& Selected() const { return FSelected; }
  QListWidget* List() const { return FList; }

private:
  QStringList FSelected;
  QListWidget* FList;
};
