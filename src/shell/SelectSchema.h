#pragma once
// The target selection dialog: every installed definition of the schema folder,
// one row each; the caller gives the caption.

#include <QDialog>

class QTreeWidget;
class TConfig;

class TfrmSelectSchema : public QDialog {
  Q_OBJECT

public:
  TfrmSelectSchema(QWidget* Parent, const QString& Caption, TConfig& Config);

  // The chosen short name; empty when cancelled.
  static QString Execute(QWidget* Parent, const QString& Caption, TConfig& Config);
  QString SelectedShortName() const;
  QTreeWidget* List() const { return FList; }

  void accept() override;

private:
  QTreeWidget* FList;
};

inline constexpr const char* kNoTemplateSelected = "No database template selected.";
