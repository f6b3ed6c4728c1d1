#include "editors/RoutineEditor.h"

#include "editors/EditorSupport.h"
#include "foundation/Errors.h"
#include "model/DbRoutine.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "schema/Schema2.h"
#include "script/DDL.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

namespace {
QDialogButtonBox* AddOkCancel(QDialog* Dialog, QVBoxLayout* Layout) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, Dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, Dialog, &QDialog::reject);
  Layout->addWidget(buttons);
  return buttons;
}
} // namespace

// ---------------------------------------------------------------- routine

TfrmRoutineEditor::TfrmRoutineEditor(TRoutine* ARoutine, int Format, QWidget* Parent,
                                     TNameTaken NameTaken)
    : TObjectEditorDialog(ARoutine, Parent), FRoutine(ARoutine), FNameTaken(std::move(NameTaken)),
      FTabs(new QTabWidget(this)), FName(new QLineEdit(ARoutine->Name(), this)),
      FType(new QComboBox(this)), FScope(new QComboBox(this)),
      FExport(new QCheckBox(QStringLiteral("Generate"), this)), FCode(CreateCodeEditor(this)),
      FTemplates(nullptr), FDescription(new QPlainTextEdit(ARoutine->FDescription, this)),
      FComment(new QPlainTextEdit(ARoutine->FComments, this)) {
  setObjectName(QStringLiteral("frmRoutineEditor"));
  setWindowTitle(QStringLiteral("Routine"));
  resize(760, 560);
  FName->setObjectName(QStringLiteral("edName"));
  FType->setObjectName(QStringLiteral("cbRoutineType"));
  FScope->setObjectName(QStringLiteral("cbScope"));
  FCode->setObjectName(QStringLiteral("edCode"));
  FDescription->setObjectName(QStringLiteral("edDescription"));
  FComment->setObjectName(QStringLiteral("edComment"));
  const TSchema2* schema = ARoutine->DesignerSchema();
  if (schema) FType->addItems(schema->RoutineTypes());
  // A kind the target does not list stays as it is until changed.
  int typeIndex = FType->findText(ARoutine->FRoutineType, Qt::MatchFixedString);
  if (typeIndex < 0) {
    FType->addItem(ARoutine->FRoutineType);
    typeIndex = FType->count() - 1;
  }
  FType->setCurrentIndex(typeIndex);
  FScope->addItems({QStringLiteral("Default"), QStringLiteral("Global")});
  FScope->setCurrentIndex(ARoutine->FScope == rsGlobal ? 1 : 0);
  FExport->setChecked(ARoutine->FExportScript);
  FCode->setText(ARoutine->FCreateScript);
  FTemplates = new TTemplateList(this, schema ? schema->TemplateFile() : QString(),
                                 QStringLiteral("ROUTINES"), FCode);

  auto* general = new QWidget(FTabs);
  auto* form = new QFormLayout(general);
  form->addRow(QStringLiteral("Name:"), FName);
  form->addRow(QStringLiteral("Type:"), FType);
  form->addRow(QStringLiteral("Scope:"), FScope);
  form->addRow(FExport);
  auto* split = new QSplitter(Qt::Horizontal, general);
  split->addWidget(FCode);
  split->addWidget(FTemplates);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  form->addRow(split);
  FTabs->addTab(general, QStringLiteral("General"));
  FTabs->addTab(FDescription, QStringLiteral("Description"));
  FTabs->addTab(FComment, QStringLiteral("Comment"));
  FDDL = AddDDLPage(FTabs, [this] { RefreshDDL(); });
  if (Format > 0 && Format < FTabs->count()) FTabs->setCurrentIndex(Format);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FTabs, 1);
  AddOkCancel(this, layout);
}

void TfrmRoutineEditor::Store(TRoutine* Routine) const {
  Routine->SetName(FName->text().trimmed());
  Routine->FRoutineType = FType->currentText();
  Routine->FScope = FScope->currentIndex() == 1 ? rsGlobal : rsDefault;
  Routine->FExportScript = FExport->isChecked();
  Routine->FCreateScript = FCode->text();
  Routine->FDescription = FDescription->toPlainText();
  Routine->FComments = FComment->toPlainText();
}

void TfrmRoutineEditor::RefreshDDL() {
  ShowDDL(FDDL, [this] {
    // Built from a copy beside the routine, so the routine itself is untouched.
    auto* owner = static_cast<TRoutines*>(FRoutine->Owner());
    TRoutines scratch(FRoutine->Designer(), owner ? owner->GroupData() : nullptr);
    auto* copy = static_cast<TRoutine*>(scratch.NewItem());
    copy->Assign(FRoutine);
    Store(copy);
    return ObjectDDLText(copy);
  });
}

bool TfrmRoutineEditor::ValidateInput() {
  const QString name = FName->text().trimmed();
  if (name.isEmpty()) {
    ShowMessage(QStringLiteral("A valid routine name is required."));
    return false;
  }
  if (FNameTaken && FNameTaken(name)) {
    ShowMessage(QStringLiteral("A routine named \"%1\" already exists.").arg(name));
    return false;
  }
  return true;
}

void TfrmRoutineEditor::Commit() {
  Store(FRoutine);
}

// ---------------------------------------------------------------- routine group

TfrmRoutineGroupEditor::TfrmRoutineGroupEditor(TDbRoutineGroup* AGroup, int Format, QWidget* Parent)
    : TObjectEditorDialog(AGroup, Parent), FGroup(AGroup),
      FRoutines(std::make_unique<TRoutines>(AGroup->Designer(), AGroup->GroupData())),
      FTabs(new QTabWidget(this)), FName(new QLineEdit(AGroup->Name(), this)),
      FComment(new QPlainTextEdit(AGroup->GroupData()->Comment(), this)),
      FGenerate(new QCheckBox(QStringLiteral("Generate"), this)),
      FCollapsed(new QCheckBox(QStringLiteral("Collapsed"), this)),
      FExportIndex(new QSpinBox(this)), FList(new QListWidget(this)) {
  setObjectName(QStringLiteral("frmRoutineGroupEditor"));
  setWindowTitle(QStringLiteral("Routine Group"));
  resize(560, 480);
  FName->setObjectName(QStringLiteral("edName"));
  FComment->setObjectName(QStringLiteral("edComment"));
  FList->setObjectName(QStringLiteral("lstRoutines"));
  FGenerate->setChecked(AGroup->FGenerateDB);
  FCollapsed->setChecked(AGroup->FCollapsed);
  FExportIndex->setObjectName(QStringLiteral("edExportIndex"));
  FExportIndex->setRange(0, 99999);
  FExportIndex->setValue(AGroup->GroupData()->FExportIndex);
  // The dialog works on a copy: identifiers included, so an unchanged copy
  // given back leaves the group as it was.
  FRoutines->Assign(AGroup->Routines());

  auto* general = new QWidget(FTabs);
  auto* form = new QFormLayout(general);
  form->addRow(QStringLiteral("Name:"), FName);
  form->addRow(QStringLiteral("Export order:"), FExportIndex);
  form->addRow(FGenerate);
  form->addRow(FCollapsed);
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(FList, 1);
  auto* commands = new QVBoxLayout;
  const auto addButton = [&](const QString& Name, const QString& Caption, auto Slot) {
    auto* b = new QPushButton(Caption, general);
    b->setObjectName(Name);
    connect(b, &QPushButton::clicked, this, [Slot] { RunEditorCommand(Slot); });
    commands->addWidget(b);
  };
  addButton(QStringLiteral("btnNewRoutine"), QStringLiteral("New Routine"),
            [this] { NewRoutine(); });
  addButton(QStringLiteral("btnEditRoutine"), QStringLiteral("Edit Routine"),
            [this] { EditRoutine(FList->currentRow()); });
  addButton(QStringLiteral("btnDeleteRoutine"), QStringLiteral("Delete Routine"),
            [this] { DeleteRoutine(FList->currentRow()); });
  addButton(QStringLiteral("btnMoveUp"), QStringLiteral("Move Up"),
            [this] { MoveRoutine(FList->currentRow(), -1); });
  addButton(QStringLiteral("btnMoveDown"), QStringLiteral("Move Down"),
            [this] { MoveRoutine(FList->currentRow(), 1); });
  commands->addStretch(1);
  listRow->addLayout(commands);
  form->addRow(listRow);
  connect(FList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* Item) {
    RunEditorCommand([&] { EditRoutine(FList->row(Item)); });
  });
  FTabs->addTab(general, QStringLiteral("General"));
  FTabs->addTab(FComment, QStringLiteral("Comment"));
  if (Format > 0 && Format < FTabs->count()) FTabs->setCurrentIndex(Format);
  LoadList(0);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FTabs, 1);
  AddOkCancel(this, layout);
}

TfrmRoutineGroupEditor::~TfrmRoutineGroupEditor() = default;

void TfrmRoutineGroupEditor::LoadList(int CurrentRow) {
  FList->clear();
  for (int i = 0; i < FRoutines->Count(); ++i) {
    const TRoutine* r = FRoutines->Items(i);
    FList->addItem(r->Name() + QStringLiteral(" (") + r->FRoutineType + QLatin1Char(')'));
  }
  if (FList->count() > 0) FList->setCurrentRow(qBound(0, CurrentRow, FList->count() - 1));
}

bool TfrmRoutineGroupEditor::RoutineNameTaken(const TRoutine* Except, const QString& Name) const {
  for (int i = 0; i < FRoutines->Count(); ++i)
    if (FRoutines->Items(i) != Except &&
        FRoutines->Items(i)->Name().compare(Name, Qt::CaseInsensitive) == 0)
      return true;
  // Other groups of the model; this group's own routines are the ones the
  // copy replaces.
  TDesignPages* pages = FGroup->Designer() ? FGroup->Designer()->Pages() : nullptr;
  TDesignPage* main = pages ? pages->MainPage() : nullptr;
  for (int i = 0; main && i < main->ObjectList()->Count(); ++i) {
    auto* g = dynamic_cast<TDbRoutineGroup*>(main->ObjectList()->Items(i));
    if (!g || !g->GroupData() || g->GroupData() == FGroup->GroupData()) continue;
    for (int k = 0; k < g->Routines()->Count(); ++k)
      if (g->Routines()->Items(k)->Name().compare(Name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

TRoutine* TfrmRoutineGroupEditor::NewRoutine() {
  const TModel* m = FGroup->DesignerOptions();
  const QString prefix =
      m ? JoinSchemaName(m->FDefaultSchema, m->FRoutineNameTPL) : QStringLiteral("NEW_ROUTINE");
  QString name;
  for (int index = 1;; ++index) {
    name = prefix + QString::number(index);
    if (!RoutineNameTaken(nullptr, name)) break;
  }
  auto* r = static_cast<TRoutine*>(FRoutines->NewItem());
  r->SetName(name);
  LoadList(FRoutines->Count() - 1);
  if (!EditRoutine(FRoutines->Count() - 1)) {
    delete r;
    LoadList(FRoutines->Count() - 1);
    return nullptr;
  }
  return r;
}

bool TfrmRoutineGroupEditor::EditRoutine(int Row) {
  if (Row < 0 || Row >= FRoutines->Count()) return false;
  TRoutine* r = FRoutines->Items(Row);
  TfrmRoutineEditor dialog(r, 0, this,
                           [this, r](const QString& Name) { return RoutineNameTaken(r, Name); });
  const bool ok = RunEditorDialog(&dialog);
  LoadList(Row);
  return ok;
}

void TfrmRoutineGroupEditor::DeleteRoutine(int Row) {
  if (Row < 0 || Row >= FRoutines->Count()) return;
  delete FRoutines->Items(Row);
  LoadList(Row);
}

void TfrmRoutineGroupEditor::MoveRoutine(int Row, int Delta) {
  if (Row < 0 || Row >= FRoutines->Count()) return;
  TRoutine* r = FRoutines->Items(Row);
  r->SetPosition(Row + Delta);
  LoadList(r->Position());
}

void TfrmRoutineGroupEditor::Commit() {
  FGroup->SetName(FName->text());
  FGroup->GroupData()->SetComment(FComment->toPlainText());
  FGroup->FGenerateDB = FGenerate->isChecked();
  FGroup->FCollapsed = FCollapsed->isChecked();
  FGroup->GroupData()->FExportIndex = FExportIndex->value();
  FGroup->Routines()->Assign(FRoutines.get());
}

bool EditRoutineGroup(TDbRoutineGroup* AGroup, int Format, QWidget* Parent) {
  if (!AGroup || !AGroup->GroupData()) return false;
  TfrmRoutineGroupEditor dialog(AGroup, Format, Parent);
  return RunEditorDialog(&dialog);
}

bool EditRoutine(TRoutine* ARoutine, int Format, QWidget* Parent) {
  if (!ARoutine) return false;
  TInterfaceControl* designer = ARoutine->Designer();
  TfrmRoutineEditor dialog(ARoutine, Format, Parent, [ARoutine, designer](const QString& Name) {
    auto* owner = static_cast<TRoutines*>(ARoutine->Owner());
    return !TRoutineCache(designer, owner ? owner->GroupData() : nullptr)
                .ValidateName(ARoutine, Name);
  });
  return RunEditorDialog(&dialog);
}
