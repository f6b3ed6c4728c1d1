#pragma once
// The CSV export dialog (layout, tables picked from a list filtered by page and
// search text, file name) and the CSV import dialog (layout, file, log, "Start
// Import >>"). The work itself is model/CsvTables.

#include "model/CsvTables.h"

#include <QDialog>
#include <QSet>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TDbTable;
class TTableData;
class TModelHolder;
class TShellPrompts;

inline constexpr const char* kCsvFilter = "Comma-separated Values (*.csv);;All Files (*)";

class TfrmCsvExport : public QDialog {
  Q_OBJECT

public:
  TfrmCsvExport(QWidget* Parent, TShellPrompts& Prompts, TModelHolder* Holder);

  QComboBox* LayoutList() const { return FLayout; }
  QComboBox* PageList() const { return FPage; }
  QLineEdit* SearchEdit() const { return FSearch; }
  QListWidget* Tables() const { return FTables; }
  QPushButton* ExportButton() const { return FExport; }

  // The ticked tables in list order.
  QList<TDbTable*> CheckedTables() const;
  void SetAllChecked(bool Value);
  // Asks for the file name and writes it; answers whether a file was written.
  bool Export();

private:
  void Refill();

  TShellPrompts& FPrompts;
  TModelHolder* FHolder;
  QComboBox* FLayout = nullptr;
  QComboBox* FPage = nullptr;
  QLineEdit* FSearch = nullptr;
  QListWidget* FTables = nullptr;
  QPushButton* FExport = nullptr;
  QList<TDbTable*> FListed;
  // Ticks outlive a change of page or search text; they belong to the table's
  // definition, which its copies on every page share.
  QSet<const TTableData*> FChecked;
};

class TfrmCsvImport : public QDialog {
  Q_OBJECT

public:
  TfrmCsvImport(QWidget* Parent, TShellPrompts& Prompts, TModelHolder* Holder);

  QComboBox* LayoutList() const { return FLayout; }
  QLineEdit* FileEdit() const { return FFile; }
  QPlainTextEdit* Log() const { return FLog; }
  QPushButton* StartButton() const { return FStart; }

  // "Start Import >>": imports the file, logging in the dialog; answers
  // whether the model was changed.
  bool StartImport();
  bool Imported() const { return FImported; }

private:
  TShellPrompts& FPrompts;
  TModelHolder* FHolder;
  QComboBox* FLayout = nullptr;
  QLineEdit* FFile = nullptr;
  QPlainTextEdit* FLog = nullptr;
  QPushButton* FStart = nullptr;
  bool FImported = false;
};
