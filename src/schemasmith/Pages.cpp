#include "schemasmith/Pages.h"

#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "schemasmith/EditorPrompts.h"
#include "schemasmith/InputFieldEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmAutoIncrementEditor::TfrmAutoIncrementEditor(QWidget* Parent, TDefaultInputs& Library)
    : QWidget(Parent) {
  setObjectName(QStringLiteral("frmAutoIncrementEditor"));
  auto* layout = new QVBoxLayout(this);
  FKind = new QComboBox(this);
  FKind->setObjectName(QStringLiteral("cbSequenceKind"));
  FKind->addItems({QStringLiteral("Sequence"), QStringLiteral("Generator")});
  auto* row = new QHBoxLayout;
  row->addWidget(FKind);
  row->addStretch();
  layout->addLayout(row);
  FInputFieldEditor = new TfrmInputFieldEditor(this, Library);
  layout->addWidget(FInputFieldEditor, 1);
  connect(FKind, &QComboBox::currentIndexChanged, this, [this] {
    if (FInputFieldEditor->ApplyDetails()) ShowList();
  });
}

void TfrmAutoIncrementEditor::SetSchema(TSchema* ASchema) {
  FSchema = ASchema;
  ShowList();
}

void TfrmAutoIncrementEditor::ShowList() {
  if (!FSchema) return FInputFieldEditor->SetFields(nullptr);
  FInputFieldEditor->SetFields(FKind->currentIndex() == 0 ? &FSchema->SequenceProperties()
                                                          : &FSchema->GeneratorProperties());
}

TfrmIndexPropertyEditor::TfrmIndexPropertyEditor(QWidget* Parent, TDefaultInputs& Library)
    : QWidget(Parent) {
  setObjectName(QStringLiteral("frmIndexPropertyEditor"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Indexes"), this);
  auto* form = new QFormLayout(group);
  FKeyOrder = new QCheckBox(QStringLiteral("Index sorting on column level"), group);
  FKeyOrder->setObjectName(QStringLiteral("chkIndexKeyOrder"));
  FKeyLength = new QCheckBox(QStringLiteral("Index key length configuration"), group);
  FKeyLength->setObjectName(QStringLiteral("chkIndexKeyLength"));
  FConstraintKeyOrder = new QCheckBox(QStringLiteral("Constraint sorting on column level"), group);
  FConstraintKeyOrder->setObjectName(QStringLiteral("chkConstraintKeyOrder"));
  FIndexTypes = new QPlainTextEdit(group);
  FIndexTypes->setObjectName(QStringLiteral("memIndexTypes"));
  FIndexTypes->setMaximumHeight(90);
  TypeUpperCase(FIndexTypes);
  form->addRow(FKeyOrder);
  form->addRow(FKeyLength);
  form->addRow(FConstraintKeyOrder);
  form->addRow(QStringLiteral("Default index types"), FIndexTypes);
  layout->addWidget(group);
  FInputFieldEditor = new TfrmInputFieldEditor(this, Library);
  layout->addWidget(FInputFieldEditor, 1);
}

void TfrmIndexPropertyEditor::SetSchema(TSchema* ASchema) {
  FInputFieldEditor->SetFields(ASchema ? &ASchema->IndexProperties() : nullptr);
}

void TfrmIndexPropertyEditor::ShowValues(const TIndexValues& Values) {
  FKeyOrder->setChecked(Values.IndexKeyOrder);
  FKeyLength->setChecked(Values.IndexKeyLength);
  FConstraintKeyOrder->setChecked(Values.ConstraintKeyOrder);
  FIndexTypes->setPlainText(Values.IndexTypes);
}

TIndexValues TfrmIndexPropertyEditor::Values() const {
  return {FKeyOrder->isChecked(), FKeyLength->isChecked(), FConstraintKeyOrder->isChecked(),
          FIndexTypes->toPlainText()};
}

TfrmScriptCodeEditor::TfrmScriptCodeEditor(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("frmScriptCodeEditor"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FGrid = new QTableWidget(0, 2, this);
  FGrid->setObjectName(QStringLiteral("grdScripts"));
  FGrid->setHorizontalHeaderLabels({QStringLiteral("Tag"), QStringLiteral("Template")});
  FGrid->verticalHeader()->setVisible(false);
  FGrid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  FGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  MakeFixedPitch(FGrid);
  // One line per template, as the file stores it.
  FGrid->setWordWrap(false);
  FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  layout->addWidget(FGrid);
}

void TfrmScriptCodeEditor::ShowRows(const QStringList& Templates) {
  const QStringList& tags = SchemaEdit::ScriptTags();
  FGrid->setRowCount(static_cast<int>(tags.size()));
  for (int r = 0; r < FGrid->rowCount(); ++r) {
    auto* tag = new QTableWidgetItem(tags[r]);
    tag->setFlags(tag->flags() & ~Qt::ItemIsEditable);
    FGrid->setItem(r, 0, tag);
    FGrid->setItem(r, 1, new QTableWidgetItem(r < Templates.size() ? Templates[r] : QString()));
  }
}

QStringList TfrmScriptCodeEditor::Rows() const {
  QStringList rows;
  for (int r = 0; r < FGrid->rowCount(); ++r)
    rows << (FGrid->item(r, 1) ? FGrid->item(r, 1)->text() : QString());
  return rows;
}

TfrmReservedWords::TfrmReservedWords(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("frmReservedWords"));
  auto* layout = new QVBoxLayout(this);
  FEditor = new QPlainTextEdit(this);
  FEditor->setObjectName(QStringLiteral("memReservedWords"));
  MakeFixedPitch(FEditor);
  layout->addWidget(FEditor, 1);
  auto* row = new QHBoxLayout;
  auto* sort = new QPushButton(QStringLiteral("Sort"), this);
  sort->setObjectName(QStringLiteral("btnSort"));
  auto* merge = new QPushButton(QStringLiteral("Merge"), this);
  merge->setObjectName(QStringLiteral("btnMerge"));
  row->addWidget(sort);
  row->addWidget(merge);
  row->addStretch();
  layout->addLayout(row);
  connect(sort, &QPushButton::clicked, this, &TfrmReservedWords::Sort);
  connect(merge, &QPushButton::clicked, this, &TfrmReservedWords::Merge);
}

void TfrmReservedWords::ShowText(const QString& Words) {
  FEditor->setPlainText(Words);
  FEditor->verticalScrollBar()->setValue(0);
}

QString TfrmReservedWords::Text() const {
  return FEditor->toPlainText();
}

void TfrmReservedWords::Sort() {
  ShowText(WordOps::Sort(Text()));
}

void TfrmReservedWords::Merge() {
  const QString file = EditorPrompts().OpenFile(this, QString(), QString::fromLatin1(kTextFilter));
  if (file.isEmpty()) return;
  try {
    const QString text = QString::fromUtf8(ReadWholeFile(file));
    ShowText(WordOps::Merge(Text(), SchemaText::SplitLines(text)));
  } catch (const EQvError& e) {
    ReportError(e.Message());
  }
}
