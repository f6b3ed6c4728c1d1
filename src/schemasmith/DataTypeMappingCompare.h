#pragma once
// "Test Mapping Definition": how the data types of another definition map onto
// the edited one, or the other way round.

#include "schema/SchemaDefs.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;

class TfrmDTMCompare : public QDialog {
  Q_OBJECT
public:
  TfrmDTMCompare(QWidget* Parent, const QString& TemplateFolder);
  void Execute(TSchema* ASchema);
  // Loads File as the definition compared with; a failure is shown and leaves
  // the dialog as it was.
  bool LoadFile(const QString& File);
  void SelectFile();
  void Switch();

  QTableWidget* Grid() const { return FGrid; }
  QPushButton* SwitchButton() const { return FSwitch; }
  QLabel* FileLabel() const { return FLabel; }

private:
  void Fill();
  TSchema* FSchema = nullptr;
  std::unique_ptr<TSchema> FDTMSchema;
  QString FTemplateFolder;
  bool FSource2Target = true;
  QPushButton* FSelect;
  QPushButton* FSwitch;
  QLabel* FLabel;
  QTableWidget* FGrid;
};
