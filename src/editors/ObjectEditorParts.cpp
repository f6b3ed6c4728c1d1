#include "editors/ObjectEditorParts.h"

#include "editors/EditorSupport.h"
#include "foundation/Errors.h"
#include "model/ERObject.h"
#include "model/InterfaceObject.h"
#include "script/DDL.h"

#include <QTabWidget>
#include <Qsci/qsciscintilla.h>

// ---------------------------------------------------------------- dialog base

TObjectEditorDialog::TObjectEditorDialog(TInterfaceObject* AObject, QWidget* Parent)
    : QDialog(Parent), FObject(AObject), FSnapshot(AObject ? AObject->GetObjectXML() : QString()) {
  setSizeGripEnabled(true);
}

void TObjectEditorDialog::accept() {
  try {
    if (!ValidateInput()) return;
    Commit();
  } catch (const EQvError& e) {
    ReportError(e.Message());
    return;
  } catch (const EAbort&) {
    return;
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
    return;
  }
  QDialog::accept();
}

void TObjectEditorDialog::reject() {
  // The editors change nothing before OK; should a part have done so, an
  // object without a shared definition reads its text back. Re-reading one
  // with a definition would re-register it, so that is left to the caller's
  // undo step, which restores the whole model.
  try {
    const auto* design = dynamic_cast<TDesignObject*>(FObject);
    const bool shared = design && design->DataList();
    if (FObject && !shared && FObject->GetObjectXML() != FSnapshot)
      FObject->SetObjectXML(FSnapshot);
  } catch (const EQvError& e) {
    ReportError(e.Message());
  }
  QDialog::reject();
}

void RunEditorCommand(const std::function<void()>& Command) {
  try {
    Command();
  } catch (const EQvError& e) {
    ReportError(e.Message());
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
  }
}

void TObjectEditorDialog::ShowMessage(const QString& Text) const {
  ReportError(Text);
}

// ---------------------------------------------------------------- DDL page

QsciScintilla* AddDDLPage(QTabWidget* Tabs, std::function<void()> Refresh) {
  QsciScintilla* page = CreateCodeEditor(Tabs, true);
  page->setObjectName(QStringLiteral("edDDL"));
  Tabs->addTab(page, QStringLiteral("DDL"));
  QObject::connect(Tabs, &QTabWidget::currentChanged, page,
                   [Tabs, page, Refresh = std::move(Refresh)](int Index) {
                     if (Tabs->widget(Index) == page) Refresh();
                   });
  return page;
}

void ShowDDL(QsciScintilla* Page, const std::function<QString()>& Build) {
  QString text;
  try {
    text = Build();
  } catch (const EQvError& e) {
    text = e.Message();
  }
  Page->setReadOnly(false);
  Page->setText(text);
  Page->setReadOnly(true);
}

QString ObjectDDLText(TInterfaceObject* AObject) {
  TDDL ddl;
  GenerateDDL(AObject, ddl);
  return ReplaceModelDLL(AObject->Designer(), ddl.CreateDDL());
}
