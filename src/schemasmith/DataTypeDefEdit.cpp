#include "schemasmith/DataTypeDefEdit.h"

#include "schemasmith/DataTypeDefTest.h"
#include "schemasmith/EditorPrompts.h"
#include "schemasmith/InputFieldEditor.h"
#include "schemasmith/core/SchemaEditCore.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
QPushButton* Button(QWidget* Parent, const char* Name, const char* Text) {
  auto* b = new QPushButton(QString::fromLatin1(Text), Parent);
  b->setObjectName(QString::fromLatin1(Name));
  return b;
}
QComboBox* Choice(QWidget* Parent, const char* Name) {
  auto* c = new QComboBox(Parent);
  c->setObjectName(QString::fromLatin1(Name));
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  TypeUpperCase(c);
  return c;
}
} // namespace

TfrmDataTypeDefEditor::TfrmDataTypeDefEditor(QWidget* Parent, TDefaultInputs& Library)
    : QWidget(Parent) {
  setObjectName(QStringLiteral("frmDataTypeDefEditor"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("lstDataTypes"));
  left->addWidget(FList);
  auto* buttons = new QHBoxLayout;
  FTest = Button(this, "btnTypeTest", "Test");
  FInsert = Button(this, "btnTypeInsert", "Insert");
  FDelete = Button(this, "btnTypeDelete", "Delete");
  FCopy = Button(this, "btnTypeCopy", "Copy");
  for (QPushButton* b : {FTest, FInsert, FDelete, FCopy})
    buttons->addWidget(b);
  left->addLayout(buttons);
  top->addLayout(left, 1);

  FFields = new QWidget(this);
  FFields->setObjectName(QStringLiteral("pnlTypeFields"));
  auto* form = new QFormLayout(FFields);
  FDataType = new QLineEdit(FFields);
  FDataType->setObjectName(QStringLiteral("edtDataType"));
  TypeUpperCase(FDataType);
  FTemplate = new QLineEdit(FFields);
  FTemplate->setObjectName(QStringLiteral("edtTemplate"));
  FOptions = new QLineEdit(FFields);
  FOptions->setObjectName(QStringLiteral("edtOptions"));
  FOptions->setToolTip(QStringLiteral("Start option field with [#] to override template"));
  FForeignKeyType = Choice(FFields, "cbForeignKeyType");
  FAutoIncrementType = Choice(FFields, "cbAutoIncrementType");
  form->addRow(QStringLiteral("Data Type"), FDataType);
  form->addRow(QStringLiteral("Template"), FTemplate);
  form->addRow(QStringLiteral("Options"), FOptions);
  form->addRow(QStringLiteral("Foreign Key Type"), FForeignKeyType);
  form->addRow(QStringLiteral("Auto-Increment Type"), FAutoIncrementType);
  top->addWidget(FFields, 2);
  layout->addLayout(top, 1);
  FInputFieldEditor = new TfrmInputFieldEditor(this, Library);
  layout->addWidget(FInputFieldEditor, 1);

  connect(FList, &QListWidget::currentRowChanged, this, [this](int Row) {
    if (FShowing) return;
    NameLeft();
    if (!FInputFieldEditor->ApplyDetails()) {
      Rebuild(FCurrent); // the selection stays with the type being edited
      return;
    }
    FCurrent = FSchema && Row >= 0 && Row < FSchema->DataTypeDefs().Count()
                   ? FSchema->DataTypeDefs().Items(Row)
                   : nullptr;
    ShowCurrent();
  });
  connect(FDataType, &QLineEdit::textEdited, this, &TfrmDataTypeDefEditor::NameEdited);
  connect(FDataType, &QLineEdit::editingFinished, this, &TfrmDataTypeDefEditor::NameLeft);
  // The other fields are taken as typed, so nothing depends on where the
  // focus goes next (a shortcut does not move it).
  connect(FTemplate, &QLineEdit::textEdited, this, &TfrmDataTypeDefEditor::FieldsEdited);
  connect(FOptions, &QLineEdit::textEdited, this, &TfrmDataTypeDefEditor::FieldsEdited);
  connect(FForeignKeyType, &QComboBox::editTextChanged, this, &TfrmDataTypeDefEditor::FieldsEdited);
  connect(FAutoIncrementType, &QComboBox::editTextChanged, this,
          &TfrmDataTypeDefEditor::FieldsEdited);
  connect(FInsert, &QPushButton::clicked, this, &TfrmDataTypeDefEditor::InsertType);
  connect(FCopy, &QPushButton::clicked, this, &TfrmDataTypeDefEditor::CopyType);
  connect(FDelete, &QPushButton::clicked, this, &TfrmDataTypeDefEditor::DeleteType);
  connect(FTest, &QPushButton::clicked, this, &TfrmDataTypeDefEditor::TestType);
  ShowCurrent();
}

void TfrmDataTypeDefEditor::SetSchema(TSchema* ASchema) {
  FSchema = ASchema;
  FCurrent = nullptr;
  Rebuild(nullptr);
  ShowCurrent();
}

void TfrmDataTypeDefEditor::GetDataTypeNames(QStringList& Strings) const {
  Strings.clear();
  if (FSchema) FSchema->GetDataTypeDefs(Strings);
}

void TfrmDataTypeDefEditor::Rebuild(TDataTypeDef* Selected) {
  FShowing = true;
  FList->clear();
  if (FSchema)
    for (int i = 0; i < FSchema->DataTypeDefs().Count(); ++i) {
      TDataTypeDef* def = FSchema->DataTypeDefs().Items(i);
      auto* item = new QListWidgetItem(def->Name(), FList);
      if (def == Selected) {
        FList->setCurrentItem(item);
        FList->scrollToItem(item);
      }
    }
  FShowing = false;
}

void TfrmDataTypeDefEditor::SelectType(TDataTypeDef* Def) {
  FCurrent = Def;
  Rebuild(Def);
  ShowCurrent();
}

void TfrmDataTypeDefEditor::ShowCurrent() {
  FShowing = true;
  const TDataTypeDef* d = FCurrent;
  FCurrentDataType = d ? d->Name() : QString();
  QStringList names;
  GetDataTypeNames(names);
  FForeignKeyType->clear();
  FForeignKeyType->addItems(names);
  FAutoIncrementType->clear();
  if (FSchema) FAutoIncrementType->addItems(DataTypeOps::AutoIncrementChoices(*FSchema));
  FDataType->setText(d ? d->Name() : QString());
  FTemplate->setText(d ? d->Template() : QString());
  FOptions->setText(d ? d->Options() : QString());
  FForeignKeyType->setEditText(d ? d->ForeignKeyType() : QString());
  FAutoIncrementType->setEditText(d ? d->AutoIncrementType() : QString());
  for (QWidget* w : {static_cast<QWidget*>(FTest), static_cast<QWidget*>(FDelete),
                     static_cast<QWidget*>(FCopy), FFields})
    w->setEnabled(d);
  FInsert->setEnabled(FSchema);
  FInputFieldEditor->SetFields(FCurrent ? &FCurrent->InputFields() : nullptr);
  FShowing = false;
}

void TfrmDataTypeDefEditor::NameEdited() {
  if (!FCurrent || FShowing) return;
  FCurrent->SetName(FDataType->text());
  FSchema->DataTypeDefs().DefaultSortItems();
  Rebuild(FCurrent);
}

void TfrmDataTypeDefEditor::NameLeft() {
  if (!FCurrent || FCurrent->Name() == FCurrentDataType) return;
  const QString oldName = FCurrentDataType;
  FCurrentDataType = FCurrent->Name();
  emit renameDataType(oldName, FCurrentDataType);
}

void TfrmDataTypeDefEditor::FieldsEdited() {
  if (!FCurrent || FShowing) return;
  FCurrent->SetTemplate(FTemplate->text());
  FCurrent->SetOptions(FOptions->text());
  FCurrent->SetForeignKeyType(FForeignKeyType->currentText());
  FCurrent->SetAutoIncrementType(FAutoIncrementType->currentText());
}

bool TfrmDataTypeDefEditor::CommitEdits() {
  NameLeft();
  return FInputFieldEditor->ApplyDetails();
}

void TfrmDataTypeDefEditor::InsertType() {
  if (!FSchema || !CommitEdits()) return;
  SelectType(DataTypeOps::Insert(*FSchema));
}

void TfrmDataTypeDefEditor::CopyType() {
  if (!FSchema || !FCurrent || !CommitEdits()) return;
  SelectType(DataTypeOps::Copy(*FSchema, FCurrent));
}

void TfrmDataTypeDefEditor::DeleteType() {
  if (!FSchema || !FCurrent || !CommitEdits()) return;
  if (!EditorPrompts().Confirm(this, QStringLiteral("Delete data type?"))) return;
  FSchema->DataTypeDefs().DestroyDataTypeDef(FCurrent);
  SelectType(nullptr);
}

void TfrmDataTypeDefEditor::TestType() {
  if (!FCurrent || !CommitEdits()) return;
  TfrmDataTypeDefTest test(window(), FCurrent);
  test.Execute();
}

void TfrmDataTypeDefEditor::ChangeDataType(const QString& OldName, const QString& NewName) {
  if (!FSchema) return;
  DataTypeOps::ChangeDataType(*FSchema, OldName, NewName);
  if (!FCurrent) return;
  FShowing = true;
  FForeignKeyType->setEditText(FCurrent->ForeignKeyType());
  FAutoIncrementType->setEditText(FCurrent->AutoIncrementType());
  FShowing = false;
}
