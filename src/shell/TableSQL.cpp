#include "shell/TableSQL.h"

#include "foundation/UnitConfig.h"
#include "model/DbTable.h"
#include "script/DDL.h"
#include "shell/Prompts.h"
#include "shell/ScriptEditor.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace {
const QString kLaterTip = QStringLiteral("Not available in this version");

QString SQLFilter() {
  return QStringLiteral("SQL Files (*.sql);;Text Files (*.txt);;All Files (*.*)");
}
} // namespace

TfrmTableSQL::TfrmTableSQL(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                           const TDbTable* Table)
    : QDialog(Parent), FConfig(Config), FPrompts(Prompts),
      FTableName(Table ? Table->Name() : QString()) {
  setObjectName(QStringLiteral("frmTableSQL"));
  setWindowTitle(QStringLiteral("Table SQL \"%1\"").arg(FTableName));
  setSizeGripEnabled(true);
  resize(640, 480);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* toolbar = new QToolBar(this);
  toolbar->setObjectName(QStringLiteral("tbTableSQL"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  layout->addWidget(toolbar);

  FTabs = new QTabWidget(this);
  FTabs->setObjectName(QStringLiteral("tabStatements"));
  FTabs->setDocumentMode(true);
  layout->addWidget(FTabs, 1);
  const std::pair<QString, QString> statements[] = {
      {QStringLiteral("Select"), TableSelectSQL(Table)},
      {QStringLiteral("Insert"), TableInsertSQL(Table)},
      {QStringLiteral("Update"), TableUpdateSQL(Table)},
      {QStringLiteral("Delete"), TableDeleteSQL(Table)}};
  for (const auto& [caption, text] : statements) {
    // Editable: the user fills in the condition before saving or running.
    QsciScintilla* editor = MakeScriptEditor(this, FConfig, false);
    editor->setText(text);
    editor->setCursorPosition(0, 0);
    FTabs->addTab(editor, caption);
  }

  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  FMessage = new QLabel(status);
  FMessage->setObjectName(QStringLiteral("lblMessage"));
  status->addWidget(FMessage, 1);
  layout->addWidget(status);

  QAction* save = AddCommand(QStringLiteral("actSaveToFile"), QStringLiteral("Save to File"),
                             QKeySequence(Qt::CTRL | Qt::Key_S));
  QAction* copy =
      AddCommand(QStringLiteral("actCopyToClipboard"), QStringLiteral("Copy to Clipboard"),
                 QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
  QAction* execute = AddCommand(QStringLiteral("actExecuteSql"), QStringLiteral("Execute SQL"),
                                QKeySequence(Qt::Key_F9));
  // Enabled once an execute handler is given.
  execute->setEnabled(false);
  execute->setToolTip(kLaterTip);
  execute->setStatusTip(kLaterTip);
  toolbar->addAction(save);
  toolbar->addAction(copy);
  toolbar->addSeparator();
  toolbar->addAction(execute);
  connect(save, &QAction::triggered, this, [this] { SaveToFile(); });
  connect(copy, &QAction::triggered, this, [this] { CopyToClipboard(); });
}

QAction* TfrmTableSQL::AddCommand(const QString& Name, const QString& Text,
                                  const QKeySequence& Shortcut) {
  return AddWindowCommand(this, Name, Text, Shortcut);
}

QsciScintilla* TfrmTableSQL::Editor(int Index) const {
  return qobject_cast<QsciScintilla*>(FTabs->widget(Index));
}

QString TfrmTableSQL::ActiveText() const {
  const QsciScintilla* editor = Editor(FTabs->currentIndex());
  return editor ? editor->text() : QString();
}

QString TfrmTableSQL::ActiveCaption() const {
  return FTabs->tabText(FTabs->currentIndex());
}

QString TfrmTableSQL::MessageText() const {
  return FMessage->text();
}

QAction* TfrmTableSQL::Action(const QString& Name) const {
  return findChild<QAction*>(Name);
}

QString TfrmTableSQL::ProposedFileName() const {
  // A table name is not a path: separators in it must not leave the folder.
  QString table = FTableName;
  table.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
  return FConfig.FFolder.GetScriptPath() + QLatin1Char('/') + table + QLatin1Char('_') +
         ActiveCaption() + QStringLiteral(".sql");
}

bool TfrmTableSQL::SaveToFile() {
  return SaveScriptFile(this, FPrompts, ProposedFileName(), SQLFilter(), ActiveText(), FMessage);
}

void TfrmTableSQL::CopyToClipboard() {
  CopyScriptText(ActiveText(), FMessage);
}

void TfrmTableSQL::SetExecuteHandler(std::function<void(const QString&)> Handler) {
  QAction* execute = Action(QStringLiteral("actExecuteSql"));
  disconnect(execute, &QAction::triggered, this, nullptr);
  execute->setEnabled(bool(Handler));
  execute->setToolTip(QString());
  execute->setStatusTip(QString());
  if (Handler)
    connect(execute, &QAction::triggered, this,
            [this, Handler = std::move(Handler)] { Handler(ActiveText()); });
}
