#include "shell/ModelScriptEditor.h"

#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "shell/ScriptEditor.h"
#include "shell/TemplateList.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace {
QString& BeginText(TModel& Model, TfrmModelScriptEditor::TScriptKind Kind) {
  return Kind == TfrmModelScriptEditor::skCreate ? Model.FBeginScript : Model.FBeginScriptDrop;
}
QString& EndText(TModel& Model, TfrmModelScriptEditor::TScriptKind Kind) {
  return Kind == TfrmModelScriptEditor::skCreate ? Model.FEndScript : Model.FEndScriptDrop;
}
} // namespace

TfrmModelScriptEditor::TfrmModelScriptEditor(QWidget* Parent, TConfig& Config,
                                             TShellPrompts& Prompts, const TModelHolder* Holder,
                                             TScriptKind Kind, TTemplateManager* Manager)
    : QDialog(Parent) {
  setObjectName(QStringLiteral("frmModelScriptEditor"));
  setWindowTitle(Kind == skCreate ? QStringLiteral("Model Create Script")
                                  : QStringLiteral("Model Drop Script"));
  setSizeGripEnabled(true);
  resize(820, 560);

  auto* layout = new QVBoxLayout(this);
  auto* toolbar = new QToolBar(this);
  toolbar->setObjectName(QStringLiteral("tbModelScript"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(toolbar);
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  layout->addWidget(splitter, 1);

  FTabs = new QTabWidget(splitter);
  FTabs->setObjectName(QStringLiteral("tabScripts"));
  TModel& model = *Holder->Model();
  FHeader = MakeScriptEditor(FTabs, Config, false);
  FHeader->setObjectName(QStringLiteral("edHeader"));
  FHeader->setText(BeginText(model, Kind));
  FFooter = MakeScriptEditor(FTabs, Config, false);
  FFooter->setObjectName(QStringLiteral("edFooter"));
  FFooter->setText(EndText(model, Kind));
  FTabs->addTab(FHeader, QStringLiteral("Header"));
  FTabs->addTab(FFooter, QStringLiteral("Footer"));

  FTemplates =
      new TScriptTemplateList(splitter, Config, Prompts, QStringLiteral("MODEL_SCRIPT"), Manager);
  FTemplates->Open(TemplateFilePath(Config, Holder->Schema2()));
  FTemplates->SetEditor(FHeader);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 1);
  // Templates go into the script of the tab the user looks at.
  connect(FTabs, &QTabWidget::currentChanged, this,
          [this](int Index) { FTemplates->SetEditor(Index == 1 ? FFooter : FHeader); });
  toolbar->addAction(FTemplates->Action(QStringLiteral("actSaveAsTemplate")));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

bool EditModelScript(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts, TModelHolder* Holder,
                     TfrmModelScriptEditor::TScriptKind Kind) {
  TfrmModelScriptEditor editor(Parent, Config, Prompts, Holder, Kind);
  if (editor.exec() != QDialog::Accepted) return false;
  Holder->SaveUndo(QString::fromLatin1(
      Kind == TfrmModelScriptEditor::skDrop ? kModelDropScriptUndo : kModelCreateScriptUndo));
  TModel& model = *Holder->Model();
  BeginText(model, Kind) = editor.Header()->text();
  EndText(model, Kind) = editor.Footer()->text();
  Holder->SetModified(true);
  return true;
}
