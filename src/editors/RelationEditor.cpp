#include "editors/RelationEditor.h"

#include "editors/EditorSupport.h"
#include "model/DbRelation.h"
#include "schema/Schema2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QStringList kCardinalities{QStringLiteral("Zero, one or more"), QStringLiteral("One or more"),
                                 QStringLiteral("Zero or one"), QStringLiteral("Exactly one")};

// Selects Text in Box (ignoring case), adding it when the box lacks it so
// that a value the lists do not offer survives an unchanged commit.
void SelectText(QComboBox* Box, const QString& Text) {
  int i = Box->findText(Text, Qt::MatchFixedString);
  if (i < 0) {
    Box->addItem(Text);
    i = Box->count() - 1;
  }
  Box->setCurrentIndex(i);
}
} // namespace

TfrmRelationEditor::TfrmRelationEditor(TDbRelation* ARelation, int Format, QWidget* Parent)
    : TObjectEditorDialog(ARelation, Parent), FRelation(ARelation), FTabs(new QTabWidget(this)),
      FName(new QLineEdit(this)), FCaption(new QLineEdit(this)), FCardinality(new QComboBox(this)),
      FMandatory(new QCheckBox(QStringLiteral("Mandatory"), this)), FIdentifying(new QLabel(this)),
      FParentKey(new QComboBox(this)), FPairs(new QTableWidget(0, 2, this)),
      FFKIndex(new QCheckBox(QStringLiteral("Foreign key index"), this)),
      FParentRole(new QLineEdit(this)), FChildRole(new QLineEdit(this)),
      FUpdateRule(new QComboBox(this)), FDeleteRule(new QComboBox(this)),
      FComment(new QPlainTextEdit(this)),
      FGenerate(new QCheckBox(QStringLiteral("Generate"), this)), FFont(new TFontButton(this)),
      FTextColor(new TColorButton(this)), FLineColor(new TColorButton(this)),
      FResetLabels(new QCheckBox(QStringLiteral("Reset label positions"), this)) {
  setObjectName(QStringLiteral("frmRelationEditor"));
  setWindowTitle(QStringLiteral("Relationship"));
  resize(620, 560);
  FName->setObjectName(QStringLiteral("edName"));
  FCaption->setObjectName(QStringLiteral("edCaption"));
  FCardinality->setObjectName(QStringLiteral("cbCardinality"));
  FParentKey->setObjectName(QStringLiteral("cbParentKey"));
  FPairs->setObjectName(QStringLiteral("grdColumns"));
  FUpdateRule->setObjectName(QStringLiteral("cbUpdateRule"));
  FDeleteRule->setObjectName(QStringLiteral("cbDeleteRule"));
  FComment->setObjectName(QStringLiteral("edComment"));
  FIdentifying->setObjectName(QStringLiteral("lblIdentifying"));

  TRelationshipData* d = ARelation->RelationData();
  TDbTable* parent = ARelation->SourceTable();
  TDbTable* child = ARelation->TargetTable();
  const TSchema2* schema = ARelation->DesignerSchema();

  FName->setText(ARelation->Name());
  FCaption->setText(d->FCaptionText);
  FCardinality->addItems(kCardinalities);
  FCardinality->setCurrentIndex(
      d->FCardinality >= 0 && d->FCardinality < kCardinalities.size() ? d->FCardinality : 0);
  FMandatory->setChecked(d->FParentMandatory);
  FParentKey->addItems(parent ? parent->GetParentKeyNames()
                              : QStringList{UndefinedKey(), QStringLiteral("PRIMARY KEY")});
  SelectText(FParentKey, d->FParentKey.trimmed().isEmpty() ? UndefinedKey() : d->FParentKey);
  if (TColumns* cols = child ? child->Columns() : nullptr)
    for (int i = 0; i < cols->Count(); ++i)
      FChildColumnNames.append(cols->Items(i)->Name());
  FPairs->setHorizontalHeaderLabels({parent ? parent->Name() : QStringLiteral("Parent"),
                                     child ? child->Name() : QStringLiteral("Child")});
  FPairs->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  FPairs->verticalHeader()->hide();
  LoadPairs(d->FSourceColumns, d->FTargetColumns);
  FFKIndex->setChecked(d->FFKAutoIndex);
  FParentRole->setText(d->FParentRole);
  FChildRole->setText(d->FChildRole);
  FillRules(FUpdateRule, schema ? schema->RefIntOnUpdate() : QStringList(), d->FUpdateRule);
  FillRules(FDeleteRule, schema ? schema->RefIntOnDelete() : QStringList(), d->FDeleteRule);
  FComment->setPlainText(d->Comment());
  FGenerate->setChecked(ARelation->GenerateDB());
  FFont->SetFontData(ARelation->FontData());
  FTextColor->SetColor(ARelation->TextColor());
  FLineColor->SetColor(ARelation->LineColor());
  connect(FParentKey, &QComboBox::currentIndexChanged, this,
          [this] { RunEditorCommand([this] { ParentKeyChanged(); }); });

  auto* general = new QWidget(FTabs);
  auto* form = new QFormLayout(general);
  form->addRow(QStringLiteral("Name:"), FName);
  form->addRow(QStringLiteral("Caption:"), FCaption);
  form->addRow(QStringLiteral("Parent:"), new QLabel(parent ? parent->Name() : QString(), general));
  form->addRow(QStringLiteral("Child:"), new QLabel(child ? child->Name() : QString(), general));
  form->addRow(QStringLiteral("Cardinality:"), FCardinality);
  form->addRow(FMandatory);
  form->addRow(QStringLiteral("Type:"), FIdentifying);
  form->addRow(QStringLiteral("Parent key:"), FParentKey);
  form->addRow(FPairs);
  form->addRow(FFKIndex);
  FTabs->addTab(general, QStringLiteral("General"));

  auto* options = new QWidget(FTabs);
  auto* optionsForm = new QFormLayout(options);
  optionsForm->addRow(QStringLiteral("Parent role:"), FParentRole);
  optionsForm->addRow(QStringLiteral("Child role:"), FChildRole);
  optionsForm->addRow(QStringLiteral("On update:"), FUpdateRule);
  optionsForm->addRow(QStringLiteral("On delete:"), FDeleteRule);
  optionsForm->addRow(FGenerate);
  FTabs->addTab(options, QStringLiteral("Options"));

  auto* comment = new QWidget(FTabs);
  auto* commentLayout = new QVBoxLayout(comment);
  commentLayout->addWidget(FComment);
  FTabs->addTab(comment, QStringLiteral("Comment"));

  auto* look = new QWidget(FTabs);
  auto* lookForm = new QFormLayout(look);
  lookForm->addRow(QStringLiteral("Font:"), FFont);
  lookForm->addRow(QStringLiteral("Text colour:"), FTextColor);
  lookForm->addRow(QStringLiteral("Line colour:"), FLineColor);
  lookForm->addRow(FResetLabels);
  FTabs->addTab(look, QStringLiteral("Appearance"));
  if (Format > 0 && Format < FTabs->count()) FTabs->setCurrentIndex(Format);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FTabs, 1);
  layout->addWidget(buttons);
}

void TfrmRelationEditor::FillRules(QComboBox* Box, const QStringList& Rules,
                                   const QString& Current) {
  Box->addItem(NoRule());
  Box->addItems(Rules);
  SelectText(Box, Current.trimmed().isEmpty() ? NoRule() : Current);
}

QComboBox* TfrmRelationEditor::ChildColumnBox(int Row) const {
  return qobject_cast<QComboBox*>(FPairs->cellWidget(Row, 1));
}

void TfrmRelationEditor::LoadPairs(const QStringList& ParentColumns,
                                   const QStringList& ChildColumns) {
  FPairs->setRowCount(0);
  for (int row = 0; row < ParentColumns.size(); ++row) {
    FPairs->insertRow(row);
    auto* item = new QTableWidgetItem(ParentColumns.at(row));
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    FPairs->setItem(row, 0, item);
    auto* box = new QComboBox(FPairs);
    box->addItem(GenerateColumn());
    box->addItems(FChildColumnNames);
    const QString chosen = row < ChildColumns.size() ? ChildColumns.at(row).trimmed() : QString();
    SelectText(box, chosen.isEmpty() ? GenerateColumn() : chosen);
    FPairs->setCellWidget(row, 1, box);
    connect(box, &QComboBox::currentIndexChanged, this, [this] { UpdateIdentifying(); });
  }
  UpdateIdentifying();
}

void TfrmRelationEditor::UpdateIdentifying() {
  // As a page update will see it: every chosen child column a primary key
  // column of the child.
  QStringList chosen;
  for (int row = 0; row < FPairs->rowCount(); ++row)
    chosen.append(ChildColumnBox(row)->currentText());
  TDbTable* child = FRelation->TargetTable();
  const bool identifying = child && child->Columns() && !chosen.contains(GenerateColumn()) &&
                           child->Columns()->GetIdentifyingFlag(chosen);
  FIdentifying->setText(identifying ? QStringLiteral("Identifying")
                                    : QStringLiteral("Non-identifying"));
}

void TfrmRelationEditor::ParentKeyChanged() {
  QStringList chosenParents, chosenChildren;
  for (int row = 0; row < FPairs->rowCount(); ++row) {
    chosenParents.append(FPairs->item(row, 0)->text());
    chosenChildren.append(ChildColumnBox(row)->currentText());
  }
  const QString key = FParentKey->currentText();
  TDbTable* parent = FRelation->SourceTable();
  const QStringList keyColumns =
      !parent || key == UndefinedKey() ? QStringList() : parent->GetParentKeyColumns(key);
  QStringList children;
  for (const QString& c : keyColumns) {
    int match = -1;
    for (int k = 0; k < chosenParents.size() && match < 0; ++k)
      if (chosenParents.at(k).compare(c, Qt::CaseInsensitive) == 0) match = k;
    const QString child = match >= 0 ? chosenChildren.at(match) : QString();
    children.append(child == GenerateColumn() ? QString() : child);
  }
  LoadPairs(keyColumns, children);
}

void TfrmRelationEditor::Commit() {
  TRelationshipData* d = FRelation->RelationData();
  FRelation->SetName(FName->text());
  d->FCaptionText = FCaption->text();
  d->FCardinality = FCardinality->currentIndex();
  d->FFKAutoIndex = FFKIndex->isChecked();
  const QString key = FParentKey->currentText();
  d->FParentKey = key == UndefinedKey() ? QString() : key;
  d->FParentRole = FParentRole->text();
  d->FChildRole = FChildRole->text();
  const QString update = FUpdateRule->currentText();
  d->FUpdateRule = update == NoRule() ? QString() : update;
  const QString del = FDeleteRule->currentText();
  d->FDeleteRule = del == NoRule() ? QString() : del;
  d->SetComment(FComment->toPlainText());
  QStringList sources, targets;
  for (int row = 0; row < FPairs->rowCount(); ++row) {
    sources.append(FPairs->item(row, 0)->text());
    const QString c = ChildColumnBox(row)->currentText();
    targets.append(c == GenerateColumn() ? QString() : c);
  }
  d->FSourceColumns = sources;
  d->FTargetColumns = targets;
  d->FParentMandatory = FMandatory->isChecked();
  FRelation->SynchronizeParentKey();
  FRelation->ApplyMandatoryFlag();
  FRelation->SetGenerateDB(FGenerate->isChecked());
  FRelation->SetFontData(FFont->FontData());
  FRelation->SetTextColor(FTextColor->Color());
  FRelation->SetLineColor(FLineColor->Color());
  if (FResetLabels->isChecked()) FRelation->ResetLabels();
}

bool EditRelation(TDbRelation* ARelation, int Format, QWidget* Parent) {
  if (!ARelation || !ARelation->RelationData()) return false;
  TfrmRelationEditor dialog(ARelation, Format, Parent);
  return RunEditorDialog(&dialog);
}
