/*
 * A top-level window that runs SQL scripts through a background TQMExecuteThread created from a
 * connection string. Execute splits the editor text or its selection into statements, writes it to
 * the history, removes the previous run's result tabs and hands the queue to the worker. The
 * worker's signals then add a result tab for each row-returning statement, append fetched rows,
 * log each statement's outcome and finally report status and elapsed time. These handlers share
 * FTabs, which maps a statement index to its model and view page, along with the FErrors count.
 * SetRunning switches the commands between runs, and StopWorker detaches and ends the worker on
 * close or destruction.
 */
#include "querytools/ui/SQLTool.h"

#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "querytools/ResultModel.h"
#include "querytools/SQLParser.h"
#include "shell/Prompts.h"
#include "shell/ScriptEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTime>
#include <QToolBar>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace {
// For example, Rows = 250 gives "Result (250 rows)".
QString ResultCaption(qint64 Rows) {
  return QStringLiteral("Result (%1 rows)").arg(Rows);
}
} // namespace

TfrmSQLTool::TfrmSQLTool(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                         const QString& ConnectionString, const QString& Script)
    : QWidget(Parent, Qt::Window), FConfig(Config), FPrompts(Prompts) {
  setObjectName(QStringLiteral("frmSQLTool"));
  setWindowTitle(QStringLiteral("Execute SQL"));
  resize(900, 640);
  // Settings are read before anything uses them, such as the batch terminator in the tooltip
  // below.
  FSettings.Read(FConfig.Ini());
  // Remembered without its password.
  FSettings.ConnectionString = ConnectionString;
  // Written at once, so the connection string is stored even if nothing is ever run.
  SaveSettings();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* toolbar = new QToolBar(this);
  toolbar->setObjectName(QStringLiteral("tbSQLTool"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(toolbar);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  FEditor = MakeScriptEditor(splitter, FConfig, false);
  // A blank or whitespace-only script leaves the editor as MakeScriptEditor created it.
  if (!Script.trimmed().isEmpty()) FEditor->setText(Script);
  FResults = new QTabWidget(splitter);
  FResults->setObjectName(QStringLiteral("tabResults"));
  FResults->setDocumentMode(true);
  FLog = new QPlainTextEdit(FResults);
  FLog->setObjectName(QStringLiteral("memLog"));
  FLog->setReadOnly(true);
  FLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  FResults->addTab(FLog, QStringLiteral("Log"));
  splitter->addWidget(FEditor);
  splitter->addWidget(FResults);
  // Equal stretch factors give the editor and the results the same share of any extra height.
  splitter->setStretchFactor(0, 1);
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);

  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  FStatus = new QLabel(status);
  FStatus->setObjectName(QStringLiteral("lblStatus"));
  FTime = new QLabel(status);
  FTime->setObjectName(QStringLiteral("lblTime"));
  status->addWidget(FStatus, 1);
  status->addPermanentWidget(FTime);
  layout->addWidget(status);

  const auto add = [this, toolbar](const QString& Name, const QString& Text,
                                   const QKeySequence& Keys) {
    // Action() finds commands by these names via findChild, so SetRunning, Execute and the connect
    // handler depend on them staying as written.
    QAction* a = AddWindowCommand(this, Name, Text, Keys);
    toolbar->addAction(a);
    return a;
  };
  QAction* execute =
      add(QStringLiteral("actExecute"), QStringLiteral("Execute"), QKeySequence(Qt::Key_F9));
  QAction* cancel = add(QStringLiteral("actCancel"), QStringLiteral("Cancel"), {});
  QAction* batch = add(QStringLiteral("actBatchMode"), QStringLiteral("Batch Mode"), {});
  batch->setCheckable(true);
  // Batch mode starts on in every window and is not stored in the settings.
  batch->setChecked(true);
  batch->setToolTip(
      QStringLiteral("Split the script into statements at \"%1\"").arg(FSettings.BatchTerm));
  toolbar->addSeparator();
  QAction* open =
      add(QStringLiteral("actOpen"), QStringLiteral("Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
  QAction* save = add(QStringLiteral("actSaveToFile"), QStringLiteral("Save to File"),
                      QKeySequence(Qt::CTRL | Qt::Key_S));
  QAction* options = add(QStringLiteral("actOptions"), QStringLiteral("Options..."), {});
  // Cancel is enabled only while a run is active; SetRunning handles this.
  cancel->setEnabled(false);
  connect(execute, &QAction::triggered, this, [this] { Execute(); });
  connect(cancel, &QAction::triggered, this, [this] { CancelQuery(); });
  connect(options, &QAction::triggered, this, [this] { Options(); });
  connect(save, &QAction::triggered, this, [this] {
    // The proposed file is query.sql in the script folder, and SaveScriptFile reports its outcome
    // in the status label.
    SaveScriptFile(this, FPrompts,
                   QDir(FConfig.FFolder.GetScriptPath()).filePath(QStringLiteral("query.sql")),
                   QStringLiteral("SQL Files (*.sql);;Text Files (*.txt);;All Files (*.*)"),
                   FEditor->text(), FStatus);
  });
  connect(open, &QAction::triggered, this, [this] {
    const QString name = FPrompts.OpenFileName(
        this, FConfig.FFolder.GetScriptPath(),
        QStringLiteral("SQL Files (*.sql);;Text Files (*.txt);;All Files (*.*)"));
    if (name.isEmpty()) return;
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) {
      FStatus->setText(QStringLiteral("Cannot open \"%1\": %2").arg(name, f.errorString()));
      return;
    }
    // The file's bytes are read as UTF-8.
    FEditor->setText(QString::fromUtf8(f.readAll()));
    // The opened file moves to the front of the recent list without duplicates, and the list is
    // capped at ten. For example, reopening the third entry makes it first and leaves the size
    // unchanged.
    FSettings.Recent.removeAll(name);
    FSettings.Recent.prepend(name);
    while (FSettings.Recent.size() > 10)
      FSettings.Recent.removeLast();
    SaveSettings();
  });

  // The worker has no parent; StopWorker deletes it or arranges its deletion.
  FWorker = new TQMExecuteThread(ConnectionString);
  // An empty Error means the connection succeeded. On failure, Execute is disabled and the reason
  // is logged.
  connect(FWorker, &TQMExecuteThread::connected, this, [this](const QString& Error) {
    if (Error.isEmpty()) {
      FStatus->setText(QStringLiteral("Connected"));
      return;
    }
    FStatus->setText(QStringLiteral("Not connected: ") + Error);
    LogLines({QString(), QStringLiteral("Cannot connect: ") + Error});
    Action(QStringLiteral("actExecute"))->setEnabled(false);
  });
  // Each result set gets its own model and view. Tab positions differ from statement indexes
  // because the log is the first tab and statements without rows get no tab, so FTabs is keyed by
  // statement index.
  connect(FWorker, &TQMExecuteThread::resultStarted, this,
          [this](int Index, const QString&, const QStringList& Columns) {
            auto* model = new TResultModel(Columns, this);
            auto* view = new QTableView(FResults);
            view->setObjectName(QStringLiteral("grdResult%1").arg(Index + 1));
            view->setModel(model);
            view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            FResults->addTab(view, ResultCaption(0));
            // The first result of a run comes to the front; the log stays a click away.
            if (FTabs.isEmpty()) FResults->setCurrentWidget(view);
            FTabs.insert(Index, {model, view});
          });
  connect(FWorker, &TQMExecuteThread::rowsFetched, this, [this](int Index, const TRowBatch& Rows) {
    const auto it = FTabs.constFind(Index);
    // Rows for an index that has no tab are dropped.
    if (it == FTabs.constEnd()) return;
    it->Model->AppendRows(Rows);
    // The caption shows the running count after each batch, for example 500 and then 1000 rows.
    FResults->setTabText(FResults->indexOf(it->Page), ResultCaption(it->Model->rowCount()));
  });
  connect(FWorker, &TQMExecuteThread::statementDone, this,
          [this](int Index, const QString& Statement, qint64 Rows, bool HasRows) {
            // The statement's final row count replaces the running count in the caption.
            if (HasRows) {
              if (const auto it = FTabs.constFind(Index); it != FTabs.constEnd())
                FResults->setTabText(FResults->indexOf(it->Page), ResultCaption(Rows));
            }
            // This setting suppresses only success entries; failures are always logged.
            if (FSettings.LogErrorsOnly) return;
            LogLines({QString(), QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")),
                      Statement, QStringLiteral("Statement completed successfully")});
          });
  connect(FWorker, &TQMExecuteThread::statementFailed, this,
          [this](int, const QString& Statement, const QString& Message) {
            // FErrors is reset in Execute. It decides the completion status and is passed on with
            // queryCompleted.
            ++FErrors;
            LogLines({QString(), QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")),
                      Statement, Message});
          });
  connect(FWorker, &TQMExecuteThread::completed, this, [this](int) {
    FStatus->setText(FErrors == 0 ? QStringLiteral("Query completed successfully")
                                  : QStringLiteral("Query completed with errors..."));
    // FTimer was started in Execute, so this is the run's elapsed time in milliseconds.
    FTime->setText(QStringLiteral("Completed in %1 ms  ").arg(FTimer.elapsed()));
    SetRunning(false);
    emit queryCompleted(FErrors);
  });
  // The worker starts with the window, so the connection attempt begins at once and the connected
  // signal reports its result.
  FWorker->start();
  FEditor->setFocus();
}

TfrmSQLTool::~TfrmSQLTool() {
  // StopWorker clears FWorker, so after closeEvent has already run, this call returns immediately.
  StopWorker();
}

void TfrmSQLTool::closeEvent(QCloseEvent* Event) {
  StopWorker();
  QWidget::closeEvent(Event);
}

void TfrmSQLTool::StopWorker() {
  if (!FWorker) return;
  TQMExecuteThread* worker = FWorker;
  // Clearing FWorker first makes Execute and CancelQuery refuse any further work.
  FWorker = nullptr;
  // From here on nothing the worker reports reaches this window.
  disconnect(worker, nullptr, this, nullptr);
  worker->Terminate();
  // Waits at most kCloseWaitMs for the thread to end.
  if (worker->wait(kCloseWaitMs)) {
    delete worker;
    return;
  }
  // A driver that cannot be interrupted keeps the thread busy: it ends on its
  // own and frees itself then.
  connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  // The thread may have ended before the connection above was made, in which case finished has
  // already fired; this check covers that case.
  if (worker->isFinished()) delete worker;
}

QString TfrmSQLTool::StatusText() const {
  return FStatus->text();
}
QString TfrmSQLTool::TimeText() const {
  return FTime->text();
}

QAction* TfrmSQLTool::Action(const QString& Name) const {
  return findChild<QAction*>(Name);
}

// Maps a tab position to its model through the page widget. The log tab or an out-of-range
// position gives null.
TResultModel* TfrmSQLTool::ResultModel(int Tab) const {
  QWidget* page = FResults->widget(Tab);
  for (const TResultTab& t : FTabs)
    if (t.Page == page) return t.Model;
  return nullptr;
}

// Each string becomes its own line; an empty string gives the blank separator line the handlers
// use.
void TfrmSQLTool::LogLines(const QStringList& Lines) {
  for (const QString& line : Lines)
    FLog->appendPlainText(line);
}

void TfrmSQLTool::SetRunning(bool Value) {
  // FRunning guards Execute and CancelQuery.
  FRunning = Value;
  Action(QStringLiteral("actExecute"))->setEnabled(!Value);
  Action(QStringLiteral("actCancel"))->setEnabled(Value);
  Action(QStringLiteral("actOptions"))->setEnabled(!Value);
  Action(QStringLiteral("actOpen"))->setEnabled(!Value);
  // The editor is read-only during a run, so the script cannot change mid-run.
  FEditor->setReadOnly(Value);
}

void TfrmSQLTool::SaveSettings() {
  // Settings go into the in-memory ini first; writing the file to disk may throw.
  FSettings.Write(FConfig.Ini());
  try {
    FConfig.WriteIni();
  } catch (const EQvError&) {
    // The settings stay in memory; the main window reports an unwritable file.
  }
}

bool TfrmSQLTool::Execute() {
  if (FRunning || !FWorker) return false;
  // A selection takes priority over the whole script.
  const QString text = FEditor->hasSelectedText() ? FEditor->selectedText() : FEditor->text();
  QStringList queue;
  try {
    TSplitOptions options;
    options.BatchTerm = FSettings.BatchTerm;
    options.RemoveComments = FSettings.RemoveComments;
    options.BatchMode = Action(QStringLiteral("actBatchMode"))->isChecked();
    queue = SplitStatements(text, options);
  } catch (const EQvError& e) {
    // A split error ends the call before any tab or setting changes.
    FStatus->setText(e.Message());
    return false;
  }
  try {
    // A history write failure is logged but does not stop the run.
    WriteHistoryFile(HistoryFolder(FConfig.FFolder.GetUserConfigPath()), text,
                     QDateTime::currentDateTime());
  } catch (const EQvError& e) {
    LogLines({QString(), e.Message()});
  }
  // Results of the previous run make way for the new ones.
  for (const TResultTab& t : FTabs) {
    // The page is removed from the tab widget before deletion. The model is parented to this
    // window rather than the view, so it is deleted explicitly.
    FResults->removeTab(FResults->indexOf(t.Page));
    delete t.Page;
    delete t.Model;
  }
  FTabs.clear();
  FErrors = 0;
  FStatus->setText(QStringLiteral("Executing SQL"));
  FTime->clear();
  FTimer.start();
  SetRunning(true);
  // If the worker refuses the queue, the running state is reset; the old tabs are already gone.
  if (!FWorker->Execute(queue, FSettings.QueryTimeout, FSettings.CancelOnError)) {
    SetRunning(false);
    return false;
  }
  return true;
}

void TfrmSQLTool::CancelQuery() {
  // Does nothing unless a run is active.
  if (FWorker && FRunning) FWorker->Cancel();
}

bool TfrmSQLTool::Options() {
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("SQL Options"));
  auto* form = new QFormLayout(&dialog);
  auto* term = new QLineEdit(FSettings.BatchTerm, &dialog);
  auto* cancelOnError = new QCheckBox(QStringLiteral("Stop the batch at the first error"), &dialog);
  cancelOnError->setChecked(FSettings.CancelOnError);
  auto* removeComments = new QCheckBox(QStringLiteral("Remove comments"), &dialog);
  removeComments->setChecked(FSettings.RemoveComments);
  auto* errorsOnly = new QCheckBox(QStringLiteral("Log errors only"), &dialog);
  errorsOnly->setChecked(FSettings.LogErrorsOnly);
  auto* timeout = new QSpinBox(&dialog);
  // Accepts zero up to 86400 seconds, which is one day.
  timeout->setRange(0, 86400);
  timeout->setValue(FSettings.QueryTimeout);
  timeout->setSuffix(QStringLiteral(" s"));
  form->addRow(QStringLiteral("Batch terminator:"), term);
  form->addRow(QString(), cancelOnError);
  form->addRow(QString(), removeComments);
  form->addRow(QString(), errorsOnly);
  form->addRow(QStringLiteral("Query time-out:"), timeout);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Cancelling leaves every setting unchanged.
  if (dialog.exec() != QDialog::Accepted) return false;
  // A blank terminator keeps the current one. Input is trimmed, so " GO " is stored as "GO".
  if (!term->text().trimmed().isEmpty()) FSettings.BatchTerm = term->text().trimmed();
  FSettings.CancelOnError = cancelOnError->isChecked();
  FSettings.RemoveComments = removeComments->isChecked();
  FSettings.LogErrorsOnly = errorsOnly->isChecked();
  FSettings.QueryTimeout = timeout->value();
  // Settings are stored only when the dialog is accepted.
  SaveSettings();
  return true;
}
