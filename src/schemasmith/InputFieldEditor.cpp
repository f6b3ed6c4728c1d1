#include "schemasmith/InputFieldEditor.h"

#include "foundation/Errors.h"
#include "schemasmith/EditorPrompts.h"
#include "schemasmith/SelectDefaultInput.h"
#include "schemasmith/core/SchemaEditCore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const char* const kTypeNames[] = {"ipUnknown", "ipText", "ipInteger", "ipFloat", "ipBoolean"};

QPushButton* Button(QWidget* Parent, const char* Name, const char* Text) {
  auto* b = new QPushButton(QString::fromLatin1(Text), Parent);
  b->setObjectName(QString::fromLatin1(Name));
  return b;
}
} // namespace

TfrmInputFieldEditor::TfrmInputFieldEditor(QWidget* Parent, TDefaultInputs& Library)
    : QGroupBox(QStringLiteral(" Properties "), Parent), FLibrary(Library) {
  setObjectName(QStringLiteral("frmInputFieldEditor"));
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("lstInputFields"));
  FList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});
  FList->setRootIsDecorated(false);
  FList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  left->addWidget(FList);
  auto* buttons = new QHBoxLayout;
  FInsert = Button(this, "btnInputInsert", "Insert");
  FDelete = Button(this, "btnInputDelete", "Delete");
  FAsDefault = Button(this, "btnInputAsDefault", "As Default");
  FSelect = Button(this, "btnInputSelect", "Select...");
  for (QPushButton* b : {FInsert, FDelete, FAsDefault, FSelect})
    buttons->addWidget(b);
  left->addLayout(buttons);
  layout->addLayout(left, 3);

  FDetails = new QWidget(this);
  FDetails->setObjectName(QStringLiteral("pnlInputDetails"));
  auto* form = new QFormLayout(FDetails);
  FName = new QLineEdit(FDetails);
  FName->setObjectName(QStringLiteral("edtInputName"));
  FName->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^ ]*")), FName));
  FInputType = new QComboBox(FDetails);
  FInputType->setObjectName(QStringLiteral("cbInputType"));
  for (const char* name : kTypeNames)
    FInputType->addItem(QString::fromLatin1(name));
  FRequired = new QCheckBox(QStringLiteral("Required"), FDetails);
  FRequired->setObjectName(QStringLiteral("chkRequired"));
  FReadOnly = new QCheckBox(QStringLiteral("Read-Only"), FDetails);
  FReadOnly->setObjectName(QStringLiteral("chkReadOnly"));
  FPickList = new QPlainTextEdit(FDetails);
  FPickList->setObjectName(QStringLiteral("memPickList"));
  FDefaultValue = new QLineEdit(FDetails);
  FDefaultValue->setObjectName(QStringLiteral("edtDefaultValue"));
  form->addRow(QStringLiteral("Name"), FName);
  form->addRow(QStringLiteral("Input type"), FInputType);
  form->addRow(QString(), FRequired);
  form->addRow(QString(), FReadOnly);
  form->addRow(QStringLiteral("Picklist"), FPickList);
  form->addRow(QStringLiteral("Default Value"), FDefaultValue);
  layout->addWidget(FDetails, 2);

  const auto dirty = [this] {
    if (!FShowing) FDirty = true;
  };
  connect(FName, &QLineEdit::textEdited, this, dirty);
  connect(FDefaultValue, &QLineEdit::textEdited, this, dirty);
  connect(FPickList, &QPlainTextEdit::textChanged, this, dirty);
  connect(FRequired, &QCheckBox::toggled, this, dirty);
  connect(FReadOnly, &QCheckBox::toggled, this, dirty);
  connect(FInputType, &QComboBox::currentIndexChanged, this, [this, dirty](int Index) {
    dirty();
    if (!FShowing && Index == ipBoolean) {
      FRequired->setChecked(true);
      FReadOnly->setChecked(true);
    }
  });
  connect(FList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* Item) {
    if (!ApplyDetails()) return;
    const int index = FList->indexOfTopLevelItem(Item);
    FCurrent = FFields && index >= 0 ? FFields->Items(index) : nullptr;
    ShowDetails();
    UpdateStates();
  });
  connect(FInsert, &QPushButton::clicked, this, &TfrmInputFieldEditor::Insert);
  connect(FDelete, &QPushButton::clicked, this, &TfrmInputFieldEditor::Delete);
  connect(FAsDefault, &QPushButton::clicked, this, &TfrmInputFieldEditor::AsDefault);
  connect(FSelect, &QPushButton::clicked, this, &TfrmInputFieldEditor::SelectDefaults);
  // Leaving the detail fields takes them; Qt has no "exit" of a group, so the
  // focus change is watched.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* Old, QWidget* New) {
    if (Old && FDetails->isAncestorOf(Old) && !(New && FDetails->isAncestorOf(New)) && FDirty)
      ApplyDetails();
  });
  UpdateStates();
}

void TfrmInputFieldEditor::SetFields(TInputFields* AFields) {
  FCurrent = nullptr;
  FFields = AFields;
  FDirty = false;
  Rebuild();
  ShowDetails();
  UpdateStates();
}

void TfrmInputFieldEditor::Select(TInputField* Field) {
  FCurrent = Field;
  Rebuild();
  ShowDetails();
  UpdateStates();
}

void TfrmInputFieldEditor::Rebuild() {
  FList->clear();
  if (!FFields) return;
  for (int i = 0; i < FFields->Count(); ++i) {
    const TInputField* f = FFields->Items(i);
    auto* item = new QTreeWidgetItem(
        FList, {f->Name(), QString::fromLatin1(kTypeNames[static_cast<int>(f->InputType())])});
    if (f == FCurrent) FList->setCurrentItem(item);
  }
}

void TfrmInputFieldEditor::ShowDetails() {
  FShowing = true;
  const TInputField* f = FCurrent;
  FName->setText(f ? f->Name() : QString());
  FInputType->setCurrentIndex(f ? static_cast<int>(f->InputType()) : -1);
  FRequired->setChecked(f && f->Required());
  FReadOnly->setChecked(f && f->ReadOnly());
  FPickList->setPlainText(f ? f->PickList().join(u'\n') : QString());
  FDefaultValue->setText(f ? f->DefaultValue() : QString());
  FShowing = false;
  FDirty = false;
}

void TfrmInputFieldEditor::UpdateStates() {
  FInsert->setEnabled(FFields);
  FSelect->setEnabled(FFields);
  FDelete->setEnabled(FFields && FCurrent);
  FAsDefault->setEnabled(FFields && FCurrent);
  FDetails->setEnabled(FFields && FCurrent);
  FList->setEnabled(FFields);
}

bool TfrmInputFieldEditor::ApplyDetails() {
  if (!FCurrent || !FDirty) return true;
  // The message box takes the focus too; that must not count as leaving again.
  if (FApplying) return false;
  const auto refuse = [this](QWidget* Field, const char* Message) {
    const QScopedValueRollback<bool> guard(FApplying, true);
    Field->setFocus();
    ReportError(QString::fromLatin1(Message));
    return false;
  };
  if (FName->text().isEmpty()) return refuse(FName, "Empty input name is not allowed");
  if (FInputType->currentIndex() <= static_cast<int>(ipUnknown))
    return refuse(FInputType, "Unknown input type is not allowed");
  FCurrent->SetName(FName->text());
  FCurrent->SetInputType(static_cast<TInputType>(FInputType->currentIndex()));
  FCurrent->SetRequired(FRequired->isChecked());
  FCurrent->SetReadOnly(FReadOnly->isChecked());
  FCurrent->PickList() = SchemaEdit::NonBlankLines(FPickList->toPlainText());
  FCurrent->SetDefaultValue(FDefaultValue->text());
  FFields->Sort();
  FDirty = false;
  Rebuild();
  return true;
}

void TfrmInputFieldEditor::Insert() {
  if (!FFields || !ApplyDetails()) return;
  Select(FFields->InsertField(QStringLiteral("NEW_INPUT:T00")));
}

void TfrmInputFieldEditor::Delete() {
  if (!FFields || !FCurrent) return;
  FFields->RemoveField(FCurrent);
  FDirty = false;
  Select(nullptr);
}

void TfrmInputFieldEditor::AsDefault() {
  if (!FCurrent || !ApplyDetails()) return;
  try {
    FLibrary.Append(FCurrent->AsTemplate());
  } catch (const EQvError& e) {
    ReportError(e.Message());
  }
}

void TfrmInputFieldEditor::SelectDefaults() {
  if (!FFields || !ApplyDetails()) return;
  TfrmSelectDefaultInput dialog(window(), FLibrary.Lines());
  if (!dialog.Execute()) return;
  TInputField* last = nullptr;
  try {
    for (const QString& line : dialog.Selected())
      last = FFields->InsertField(line);
  } catch (const EQvError& e) {
    ReportError(e.Message());
  }
  if (last)
    Select(last);
  else
    Select(FCurrent);
}
