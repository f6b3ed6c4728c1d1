#pragma once
// The interactive SQL tool: an editor, the statements run one after another by
// a worker with its own connection, a result tab per statement that returns
// rows (filled while the rows arrive), a log with times and a status line.

#include "querytools/ExecuteThread.h"
#include "querytools/SQLToolSettings.h"

#include <QElapsedTimer>
#include <QHash>
#include <QWidget>

class QAction;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QsciScintilla;
class TConfig;
class TResultModel;
class TShellPrompts;

class TfrmSQLTool : public QWidget {
  Q_OBJECT

public:
  // ConnectionString is opened by the worker; it may hold a password, which
  // is kept in memory only.
  TfrmSQLTool(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
              const QString& ConnectionString, const QString& Script);
  ~TfrmSQLTool() override;

  QsciScintilla* Editor() const { return FEditor; }
  QTabWidget* Results() const { return FResults; }
  QPlainTextEdit* Log() const { return FLog; }
  QString StatusText() const;
  QString TimeText() const;
  QAction* Action(const QString& Name) const;
  TQSQLSettings& Settings() { return FSettings; }
  bool Running() const { return FRunning; }
  // The result grid of a result tab (1 and up; tab 0 is the log).
  TResultModel* ResultModel(int Tab) const;
  // How long closing waits for a running statement to end once cancelled.
  static constexpr int kCloseWaitMs = 5000;

  // Runs the selection, or the whole text; answers whether a queue started.
  bool Execute();
  void CancelQuery();
  bool Options();

signals:
  void queryCompleted(int Errors);

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  void StopWorker();
  void LogLines(const QStringList& Lines);
  void SetRunning(bool Value);
  void SaveSettings();

  TConfig& FConfig;
  TShellPrompts& FPrompts;
  TQSQLSettings FSettings;
  TQMExecuteThread* FWorker = nullptr;
  QsciScintilla* FEditor = nullptr;
  QTabWidget* FResults = nullptr;
  QPlainTextEdit* FLog = nullptr;
  QLabel* FStatus = nullptr;
  QLabel* FTime = nullptr;
  QElapsedTimer FTimer;
  int FErrors = 0;
  bool FRunning = false;
  struct TResultTab {
    TResultModel* Model = nullptr;
    QWidget* Page = nullptr;
  };
  QHash<int, TResultTab> FTabs;
};
