#pragma once
// Shows generated SQL read-only, one tab per script, and lets the user save,
// copy or print the script of the active tab.

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QPrinter;
class QTabWidget;
class QsciPrinter;
class QsciScintilla;
class TConfig;
class TShellPrompts;

// One script: the tab caption and its text.
struct TDDLViewerTab {
  QString Caption;
  QString Text;
};

class TfrmDDLViewer : public QDialog {
  Q_OBJECT

public:
  // SchemaName goes to the status line; ModelFileName names the proposed file.
  TfrmDDLViewer(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                const QList<TDDLViewerTab>& Tabs, const QString& SchemaName,
                const QString& ModelFileName);

  QTabWidget* Tabs() const { return FTabs; }
  QsciScintilla* Editor(int Index) const;
  QString ActiveText() const;
  QString ActiveCaption() const;
  // The caret position ("column, line") and the message part of the status line.
  QString PositionText() const;
  QString MessageText() const;
  QAction* Action(const QString& Name) const;
  // "Execute SQL" hands the active tab's text to Handler; without one it stays
  // disabled.
  void SetExecuteHandler(std::function<void(const QString&)> Handler);

  // The file name offered by Save to File, in the script folder.
  QString ProposedFileName() const;
  // The commands; each answers whether it was done.
  bool SaveToFile();
  void CopyToClipboard();
  bool PrintScript();
  // Prints the active tab on a printer that is already set up.
  bool PrintTo(QsciPrinter& Printer);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QsciScintilla* MakeEditor(const QString& Text);
  QAction* AddCommand(const QString& Name, const QString& Text, const QKeySequence& Shortcut);
  void UpdatePosition();

  TConfig& FConfig;
  TShellPrompts& FPrompts;
  QList<TDDLViewerTab> FScripts;
  QString FModelFileName;
  QTabWidget* FTabs = nullptr;
  QLabel* FPosition = nullptr;
  QLabel* FSchema = nullptr;
  QLabel* FMessage = nullptr;
};
