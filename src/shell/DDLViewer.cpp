#include "shell/DDLViewer.h"

#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "shell/Prompts.h"
#include "shell/ScriptEditor.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

namespace {
const QString kLaterTip = QStringLiteral("Not available in this version");

QString DDLFilter() {
  return QStringLiteral("DDL files (*.ddl);;SQL files (*.sql);;Text files (*.txt);;All files (*)");
}
} // namespace

TfrmDDLViewer::TfrmDDLViewer(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                             const QList<TDDLViewerTab>& Tabs, const QString& SchemaName,
                             const QString& ModelFileName)
    : QDialog(Parent), FConfig(Config), FPrompts(Prompts), FScripts(Tabs),
      FModelFileName(ModelFileName) {
  setObjectName(QStringLiteral("frmDDLViewer"));
  setWindowTitle(QStringLiteral("DDL Viewer"));
  setSizeGripEnabled(true);
  resize(820, 600);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* toolbar = new QToolBar(this);
  toolbar->setObjectName(QStringLiteral("tbDDLViewer"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  layout->addWidget(toolbar);

  FTabs = new QTabWidget(this);
  FTabs->setObjectName(QStringLiteral("tabScripts"));
  FTabs->setDocumentMode(true);
  layout->addWidget(FTabs, 1);
  for (const TDDLViewerTab& tab : Tabs)
    FTabs->addTab(MakeEditor(tab.Text), tab.Caption);
  // A second script without text has nothing to show.
  for (int i = 1; i < FScripts.size(); ++i)
    FTabs->setTabVisible(i, !FScripts.at(i).Text.trimmed().isEmpty());
  connect(FTabs, &QTabWidget::currentChanged, this, [this] { UpdatePosition(); });

  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  FPosition = new QLabel(status);
  FPosition->setObjectName(QStringLiteral("lblPosition"));
  FPosition->setMinimumWidth(80);
  FSchema = new QLabel(SchemaName, status);
  FSchema->setObjectName(QStringLiteral("lblSchema"));
  FMessage = new QLabel(status);
  FMessage->setObjectName(QStringLiteral("lblMessage"));
  status->addWidget(FPosition);
  status->addWidget(FSchema);
  status->addWidget(FMessage, 1);
  layout->addWidget(status);

  toolbar->addAction(AddCommand(QStringLiteral("actSaveToFile"), QStringLiteral("Save to File"),
                                QKeySequence(Qt::CTRL | Qt::Key_S)));
  toolbar->addAction(AddCommand(QStringLiteral("actCopyToClipboard"),
                                QStringLiteral("Copy to Clipboard"),
                                QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C)));
  toolbar->addAction(AddCommand(QStringLiteral("actPrintScript"), QStringLiteral("Print Script"),
                                QKeySequence(Qt::CTRL | Qt::Key_P)));
  toolbar->addSeparator();
  QAction* execute = AddCommand(QStringLiteral("actExecuteSql"), QStringLiteral("Execute SQL"),
                                QKeySequence(Qt::Key_F9));
  // Enabled once an execute handler is given.
  execute->setEnabled(false);
  execute->setToolTip(kLaterTip);
  execute->setStatusTip(kLaterTip);
  toolbar->addAction(execute);
  toolbar->addSeparator();
  QAction* close =
      AddCommand(QStringLiteral("actClose"), QStringLiteral("Close"), QKeySequence(Qt::Key_Escape));
  toolbar->addAction(close);
  connect(close, &QAction::triggered, this, &QDialog::reject);
  connect(Action(QStringLiteral("actSaveToFile")), &QAction::triggered, this,
          [this] { SaveToFile(); });
  connect(Action(QStringLiteral("actCopyToClipboard")), &QAction::triggered, this,
          [this] { CopyToClipboard(); });
  connect(Action(QStringLiteral("actPrintScript")), &QAction::triggered, this,
          [this] { PrintScript(); });
  UpdatePosition();
}

QAction* TfrmDDLViewer::AddCommand(const QString& Name, const QString& Text,
                                   const QKeySequence& Shortcut) {
  return AddWindowCommand(this, Name, Text, Shortcut);
}

QsciScintilla* TfrmDDLViewer::MakeEditor(const QString& Text) {
  QsciScintilla* editor = MakeScriptEditor(this, FConfig, true);
  editor->setText(Text);
  editor->setCursorPosition(0, 0);
  connect(editor, &QsciScintilla::cursorPositionChanged, this, [this] { UpdatePosition(); });
  editor->installEventFilter(this);
  return editor;
}

bool TfrmDDLViewer::eventFilter(QObject* Watched, QEvent* Event) {
  // The script editor claims Escape for itself; here it closes the viewer.
  if (Event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(Event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
      Event->ignore();
      return true;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

QsciScintilla* TfrmDDLViewer::Editor(int Index) const {
  return qobject_cast<QsciScintilla*>(FTabs->widget(Index));
}

QString TfrmDDLViewer::ActiveText() const {
  const int index = FTabs->currentIndex();
  return index >= 0 && index < FScripts.size() ? FScripts.at(index).Text : QString();
}

QString TfrmDDLViewer::ActiveCaption() const {
  const int index = FTabs->currentIndex();
  return index >= 0 && index < FScripts.size() ? FScripts.at(index).Caption : QString();
}

QString TfrmDDLViewer::PositionText() const {
  return FPosition->text();
}

QString TfrmDDLViewer::MessageText() const {
  return FMessage->text();
}

QAction* TfrmDDLViewer::Action(const QString& Name) const {
  return findChild<QAction*>(Name);
}

void TfrmDDLViewer::UpdatePosition() {
  QsciScintilla* editor = Editor(FTabs->currentIndex());
  if (!editor) {
    FPosition->clear();
    return;
  }
  int line = 0;
  int index = 0;
  editor->getCursorPosition(&line, &index);
  FPosition->setText(QStringLiteral("%1, %2").arg(index + 1).arg(line + 1));
}

QString TfrmDDLViewer::ProposedFileName() const {
  QString caption = ActiveCaption();
  caption.remove(QLatin1Char(' '));
  const QString name = QFileInfo(FModelFileName).completeBaseName() + QLatin1Char('_') +
                       caption.toLower() + QStringLiteral(".ddl");
  return FConfig.FFolder.GetScriptPath() + QLatin1Char('/') + name;
}

bool TfrmDDLViewer::SaveToFile() {
  return SaveScriptFile(this, FPrompts, ProposedFileName(), DDLFilter(), ActiveText(), FMessage);
}

void TfrmDDLViewer::CopyToClipboard() {
  CopyScriptText(ActiveText(), FMessage);
}

bool TfrmDDLViewer::PrintScript() {
  QsciPrinter printer;
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Print Script"));
  if (dialog.exec() != QDialog::Accepted) return false;
  return PrintTo(printer);
}

bool TfrmDDLViewer::PrintTo(QsciPrinter& Printer) {
  QsciScintilla* editor = Editor(FTabs->currentIndex());
  if (!editor) return false;
  Printer.setDocName(ActiveCaption());
  if (!Printer.printRange(editor)) {
    ReportError(QStringLiteral("The script could not be printed."));
    return false;
  }
  return true;
}

void TfrmDDLViewer::SetExecuteHandler(std::function<void(const QString&)> Handler) {
  QAction* execute = Action(QStringLiteral("actExecuteSql"));
  disconnect(execute, &QAction::triggered, this, nullptr);
  execute->setEnabled(bool(Handler));
  execute->setToolTip(QString());
  execute->setStatusTip(QString());
  if (Handler)
    connect(execute, &QAction::triggered, this,
            [this, Handler = std::move(Handler)] { Handler(ActiveText()); });
}
