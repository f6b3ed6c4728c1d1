#include "editors/DomainEditors.h"

#include "editors/EditorSupport.h"
#include "editors/PropertyEditor.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "schema/Schema2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
void AddOkCancel(QDialog* Dialog, QVBoxLayout* Layout) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, Dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, Dialog, &QDialog::reject);
  Layout->addWidget(buttons);
}

QPlainTextEdit* TextPage(const QString& Name, const QString& Text, QWidget* Parent) {
  auto* edit = new QPlainTextEdit(Text, Parent);
  edit->setObjectName(Name);
  edit->setProperty("shown", edit->toPlainText());
  return edit;
}

// A text field is written back only when the user changed what it showed, so
// that line breaks the widget would normalise survive an untouched OK.
void StoreText(const QPlainTextEdit* Edit, QString& Field) {
  if (Edit->toPlainText() != Edit->property("shown").toString()) Field = Edit->toPlainText();
}

// What every confirmed change of a model-wide object is followed by: the
// columns' domain references and the drawing catch up, the model is modified.
void ModelChanged(TModelHolder* Holder) {
  Holder->SetModified(true);
  Holder->Pages()->UpdateAll();
  Holder->NotifyChanged();
}
} // namespace

// ---------------------------------------------------------------- domain

TfrmDomainEditor::TfrmDomainEditor(TDomain* ADomain, QWidget* Parent)
    : TObjectEditorDialog(ADomain, Parent), FDomain(ADomain), FTypeName(ADomain->DataTypeDef()),
      FValues(ADomain->DataTypeDefValues()), FTabs(new QTabWidget(this)),
      FName(new QLineEdit(ADomain->Name(), this)), FDataType(new QComboBox(this)),
      FProperties(new TPropertyEditor(this)),
      FDescription(TextPage(QStringLiteral("edDescription"), ADomain->FDescription, this)),
      FComment(TextPage(QStringLiteral("edComment"), ADomain->FComments, this)),
      FGenerate(new QCheckBox(QStringLiteral("Generate"), this)) {
  setObjectName(QStringLiteral("frmDomainEditor"));
  setWindowTitle(QStringLiteral("Domain"));
  resize(520, 440);
  FName->setObjectName(QStringLiteral("edName"));
  FDataType->setObjectName(QStringLiteral("cbDataType"));
  FDataType->setEditable(true);
  // What is typed stays what is typed: no inline completion to a longer name.
  FDataType->setCompleter(nullptr);
  FDataType->setInsertPolicy(QComboBox::NoInsert);
  if (const TSchema2* schema = ADomain->DesignerSchema()) {
    QStringList types;
    schema->DataTypeDefs().ListTypes(types);
    FDataType->addItems(types);
  }
  FDataType->setCurrentText(DataTypeDisplay());
  FGenerate->setChecked(ADomain->FGenerateDB);
  LoadProperties();

  // A pick from the list takes that type; a typed text is read when the box
  // is left.
  connect(FDataType, &QComboBox::activated, this, [this](int Index) {
    RunEditorCommand([&] { SetDataTypeText(FDataType->itemText(Index)); });
  });
  connect(FDataType->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (FDataType->currentText() != DataTypeDisplay())
      RunEditorCommand([this] { SetDataTypeText(FDataType->currentText()); });
  });
  connect(FProperties, &TPropertyEditor::ValueChanged, this, [this] {
    FProperties->Save(FValues);
    FDataType->setCurrentText(DataTypeDisplay());
  });

  auto* general = new QWidget(FTabs);
  auto* form = new QFormLayout(general);
  form->addRow(QStringLiteral("Name:"), FName);
  form->addRow(QStringLiteral("Data type:"), FDataType);
  form->addRow(FProperties);
  form->addRow(FGenerate);
  FTabs->addTab(general, QStringLiteral("General"));
  FTabs->addTab(FDescription, QStringLiteral("Description"));
  FTabs->addTab(FComment, QStringLiteral("Comment"));
  FDDL = AddDDLPage(FTabs, [this] { RefreshDDL(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FTabs, 1);
  AddOkCancel(this, layout);
}

void TfrmDomainEditor::RefreshDDL() {
  ShowDDL(FDDL, [this] { return BuildDDL(); });
}

QString TfrmDomainEditor::BuildDDL() const {
  // Built from a copy in a list of its own, so no column follows a new name.
  TDomains scratch(FDomain->Designer());
  auto* copy = static_cast<TDomain*>(FDomain->CopyInstance(&scratch));
  Store(copy);
  return ObjectDDLText(copy);
}

const TDataTypeDef* TfrmDomainEditor::TypeDef() const {
  const TSchema2* schema = FDomain->DesignerSchema();
  return schema && !FTypeName.isEmpty() ? schema->GetDataTypeDef(FTypeName) : nullptr;
}

QString TfrmDomainEditor::DataTypeDisplay() const {
  const TDataTypeDef* def = TypeDef();
  if (!def) return FTypeName;
  try {
    return def->Format(FValues, ftTemplate);
  } catch (const EQvError&) {
    return FTypeName; // a template the definition cannot expand
  }
}

void TfrmDomainEditor::LoadProperties() {
  if (const TDataTypeDef* def = TypeDef())
    FProperties->Load(def->InputFields(), FValues);
  else
    FProperties->Clear();
}

bool TfrmDomainEditor::SetDataTypeText(const QString& Text) {
  const QString text = Text.trimmed();
  const TSchema2* schema = FDomain->DesignerSchema();
  TParsedDataType parsed;
  if (schema && !text.isEmpty()) parsed = ParseDataTypeText(text, schema->DataTypeDefs());
  if (!parsed.Def) {
    FDataType->setCurrentText(DataTypeDisplay());
    ReportError(QStringLiteral("\"%1\" is not a data type of the target database.").arg(text));
    return false;
  }
  const QString name = UpperCase(parsed.Def->Name());
  if (!SameText(name, FTypeName)) {
    FTypeName = name;
    FValues.CopyFrom(parsed.Def->InputFields());
  }
  FValues.SetStrListValues(parsed.Values);
  FValues.Validate(parsed.Def->InputFields());
  LoadProperties();
  FDataType->setCurrentText(DataTypeDisplay());
  return true;
}

bool TfrmDomainEditor::ValidateInput() {
  const QString name = FName->text().trimmed();
  if (name.isEmpty()) {
    ShowMessage(QStringLiteral("A valid domain name is required."));
    FName->setFocus();
    return false;
  }
  if (FDomain->Owner() && !FDomain->Owner()->CheckName(FDomain, name)) {
    ShowMessage(QStringLiteral("A domain named \"%1\" already exists.").arg(name));
    FName->setFocus();
    return false;
  }
  // A type typed but not yet confirmed by leaving the box.
  if (FDataType->currentText().trimmed() != DataTypeDisplay() &&
      !SetDataTypeText(FDataType->currentText())) {
    FDataType->setFocus();
    return false;
  }
  return true;
}

void TfrmDomainEditor::Store(TDomain* Target) const {
  const QString name = FName->text().trimmed();
  // The columns that use the domain follow its name.
  if (name != Target->Name()) Target->SetName(name);
  Target->SetDataTypeDef(FTypeName);
  if (Target->DataTypeDefValues() != FValues) Target->DataTypeDefValues() = FValues;
  StoreText(FDescription, Target->FDescription);
  StoreText(FComment, Target->FComments);
  Target->FGenerateDB = FGenerate->isChecked();
}

void TfrmDomainEditor::Commit() {
  const bool renamed = FName->text().trimmed() != FDomain->Name();
  Store(FDomain);
  if (renamed && FDomain->Owner()) FDomain->Owner()->SortItems();
}

bool EditDomain(TModelHolder* Holder, TDomain* Domain, QWidget* Parent) {
  if (!Holder || !Domain) return false;
  Holder->StartUndo(QStringLiteral("Edit Domain"));
  TfrmDomainEditor dialog(Domain, Parent);
  if (!RunEditorDialog(&dialog) || Domain->GetObjectXML() == dialog.Snapshot()) return false;
  Holder->CommitUndo();
  ModelChanged(Holder);
  return true;
}

namespace {
// A new item appended last to its list is shown in its editor under the undo
// step already started: confirmed, the list is sorted and the step committed;
// cancelled, the item goes again and the list is as it was.
template <typename TEditor, typename TItem>
TItem* ConfirmNewItem(TModelHolder* Holder, TInterfaceCollection* List, TItem* Item,
                      QWidget* Parent) {
  bool confirmed = false;
  try {
    TEditor dialog(Item, Parent);
    confirmed = RunEditorDialog(&dialog);
  } catch (...) {
    delete Item;
    throw;
  }
  if (!confirmed) {
    delete Item;
    return nullptr;
  }
  List->SortItems();
  Holder->CommitUndo();
  ModelChanged(Holder);
  return Item;
}
} // namespace

TDomain* CreateDomain(TModelHolder* Holder, QWidget* Parent) {
  TDomains* domains = Holder ? Holder->Domains() : nullptr;
  if (!domains) return nullptr;
  Holder->StartUndo(QStringLiteral("Create Domain"));
  const TModel* m = Holder->Model();
  QString prefix = m ? JoinSchemaName(m->FDefaultSchema, m->FDomainNameTPL) : QString();
  if (prefix.trimmed().isEmpty()) prefix = QStringLiteral("NEW_DOMAIN");
  const TSchema2* schema = Holder->Schema2();
  TDomain* domain = domains->Add(domains->GenerateName(prefix, 1),
                                 schema ? schema->DefaultDataType() : QString());
  return ConfirmNewItem<TfrmDomainEditor>(Holder, domains, domain, Parent);
}

// ---------------------------------------------------------------- sequence

namespace {
const TInputFields* CounterProperties(const TSequence* Sequence) {
  const TSchema2* schema = Sequence->DesignerSchema();
  if (!schema) return nullptr;
  switch (Sequence->CounterType()) {
  case aitGenerator:
    return &schema->GeneratorProperties();
  case aitSequence:
    return &schema->SequenceProperties();
  default:
    return nullptr;
  }
}
} // namespace

QString TfrmSequenceEditor::KindName(const TSequence* Sequence) {
  return Sequence && Sequence->CounterType() == aitGenerator ? QStringLiteral("Generator")
                                                             : QStringLiteral("Sequence");
}

TfrmSequenceEditor::TfrmSequenceEditor(TSequence* ASequence, QWidget* Parent)
    : TObjectEditorDialog(ASequence, Parent), FSequence(ASequence), FValues(ASequence->FProperties),
      FTabs(new QTabWidget(this)), FName(new QLineEdit(ASequence->Name(), this)),
      FKind(new QLabel(KindName(ASequence), this)), FProperties(new TPropertyEditor(this)),
      FDescription(TextPage(QStringLiteral("edDescription"), ASequence->FDescription, this)),
      FComment(TextPage(QStringLiteral("edComment"), ASequence->FComments, this)),
      FGenerate(new QCheckBox(QStringLiteral("Generate"), this)) {
  setObjectName(QStringLiteral("frmSequenceEditor"));
  setWindowTitle(KindName(ASequence));
  resize(480, 400);
  FName->setObjectName(QStringLiteral("edName"));
  FKind->setObjectName(QStringLiteral("lblKind"));
  FGenerate->setChecked(ASequence->FGenerateDB);
  // Shown on the target's properties of its kind, as the kind's setter keeps them.
  if (const TInputFields* fields = CounterProperties(ASequence)) {
    FValues.CopyFrom(*fields);
    FProperties->Load(*fields, FValues);
  }
  connect(FProperties, &TPropertyEditor::ValueChanged, this,
          [this] { FProperties->Save(FValues); });

  auto* general = new QWidget(FTabs);
  auto* form = new QFormLayout(general);
  form->addRow(QStringLiteral("Name:"), FName);
  form->addRow(QStringLiteral("Kind:"), FKind);
  form->addRow(FProperties);
  form->addRow(FGenerate);
  FTabs->addTab(general, QStringLiteral("General"));
  FTabs->addTab(FDescription, QStringLiteral("Description"));
  FTabs->addTab(FComment, QStringLiteral("Comment"));
  FDDL = AddDDLPage(FTabs, [this] { RefreshDDL(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FTabs, 1);
  AddOkCancel(this, layout);
}

void TfrmSequenceEditor::RefreshDDL() {
  ShowDDL(FDDL, [this] { return BuildDDL(); });
}

QString TfrmSequenceEditor::BuildDDL() const {
  TSequences scratch(FSequence->Designer());
  auto* copy = static_cast<TSequence*>(FSequence->CopyInstance(&scratch));
  Store(copy);
  return ObjectDDLText(copy);
}

bool TfrmSequenceEditor::ValidateInput() {
  const QString name = FName->text().trimmed();
  const QString kind = KindName(FSequence).toLower();
  if (name.isEmpty()) {
    ShowMessage(QStringLiteral("A valid %1 name is required.").arg(kind));
    FName->setFocus();
    return false;
  }
  // Sequences and generators share one list and one name space.
  if (FSequence->Owner() && !FSequence->Owner()->CheckName(FSequence, name)) {
    ShowMessage(QStringLiteral("A sequence or generator named \"%1\" already exists.").arg(name));
    FName->setFocus();
    return false;
  }
  return true;
}

void TfrmSequenceEditor::Store(TSequence* Target) const {
  const QString name = FName->text().trimmed();
  if (name != Target->Name()) Target->SetName(name);
  if (Target->FProperties != FValues) {
    Target->FProperties = FValues;
    Target->SetCounterType(Target->CounterType());
  }
  StoreText(FDescription, Target->FDescription);
  StoreText(FComment, Target->FComments);
  Target->FGenerateDB = FGenerate->isChecked();
}

void TfrmSequenceEditor::Commit() {
  const QString name = FName->text().trimmed();
  const QString old = FSequence->Name();
  const bool renamed = name != old;
  Store(FSequence);
  if (renamed) {
    // Auto-increment triggers refer to it by name.
    if (TInterfaceControl* d = FSequence->Designer()) d->UpdateAutoIncrement(old, name);
    if (FSequence->Owner()) FSequence->Owner()->SortItems();
  }
}

TSequence* CreateSequence(TModelHolder* Holder, int CounterType, QWidget* Parent) {
  TSequences* sequences = Holder ? Holder->Sequences() : nullptr;
  if (!sequences) return nullptr;
  const bool generator = CounterType == aitGenerator;
  Holder->StartUndo(generator ? QStringLiteral("Create Generator")
                              : QStringLiteral("Create Sequence"));
  TSequence* sequence =
      sequences->Add(sequences->GenerateName(
                         generator ? QStringLiteral("GENERATOR") : QStringLiteral("SEQUENCE"), 1),
                     generator ? aitGenerator : aitSequence);
  return ConfirmNewItem<TfrmSequenceEditor>(Holder, sequences, sequence, Parent);
}

bool EditSequence(TModelHolder* Holder, TSequence* Sequence, QWidget* Parent) {
  if (!Holder || !Sequence) return false;
  Holder->StartUndo(QStringLiteral("Edit ") + TfrmSequenceEditor::KindName(Sequence));
  TfrmSequenceEditor dialog(Sequence, Parent);
  if (!RunEditorDialog(&dialog) || Sequence->GetObjectXML() == dialog.Snapshot()) return false;
  Holder->CommitUndo();
  ModelChanged(Holder);
  return true;
}
