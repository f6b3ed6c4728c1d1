#pragma once
// The "Table SQL" window: select, insert, update and delete statements for one
// table, ready to be completed, saved or copied.

#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QTabWidget;
class QsciScintilla;
class TConfig;
class TDbTable;
class TShellPrompts;

class TfrmTableSQL : public QDialog {
  Q_OBJECT

public:
  TfrmTableSQL(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts, const TDbTable* Table);

  QTabWidget* Tabs() const { return FTabs; }
  QsciScintilla* Editor(int Index) const;
  // The text of the active tab's editor, with the user's changes.
  QString ActiveText() const;
  QString ActiveCaption() const;
  QString MessageText() const;
  QAction* Action(const QString& Name) const;
  // "Execute SQL" hands the active tab's text to Handler; without one it stays
  // disabled.
  void SetExecuteHandler(std::function<void(const QString&)> Handler);

  // The file name offered by Save to File, in the script folder.
  QString ProposedFileName() const;
  bool SaveToFile();
  void CopyToClipboard();

private:
  QAction* AddCommand(const QString& Name, const QString& Text, const QKeySequence& Shortcut);

  TConfig& FConfig;
  TShellPrompts& FPrompts;
  QString FTableName;
  QTabWidget* FTabs = nullptr;
  QLabel* FMessage = nullptr;
};
