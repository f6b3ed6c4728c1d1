#include "schemasmith/DataTypeMappingEditor.h"

#include "foundation/Errors.h"
#include "schemasmith/AdoTypeEditor.h"
#include "schemasmith/DataTypeMappingCompare.h"
#include "schemasmith/EditorPrompts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmDataTypeMappingEditor::TfrmDataTypeMappingEditor(QWidget* Parent)
    : QWidget(Parent), FGlobals(SchemaEdit::GlobalTypeNames()) {
  setObjectName(QStringLiteral("frmDataTypeMappingEditor"));
  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  FNew = new QPushButton(QStringLiteral("New"), this);
  FNew->setObjectName(QStringLiteral("btnMappingNew"));
  FDelete = new QPushButton(QStringLiteral("Delete"), this);
  FDelete->setObjectName(QStringLiteral("btnMappingDelete"));
  FDelete->setEnabled(false);
  FTest = new QPushButton(QStringLiteral("Test..."), this);
  FTest->setObjectName(QStringLiteral("btnMappingTest"));
  buttons->addWidget(FNew);
  buttons->addWidget(FDelete);
  buttons->addWidget(FTest);
  buttons->addStretch();
  layout->addLayout(buttons);
  FGrid = CreateGrid(this, "grdTypeMapping", {QStringLiteral("Type"), QStringLiteral("Data Type")});
  FGrid->setItemDelegateForColumn(1, new TPickListDelegate(FGrid, &FPickList));
  layout->addWidget(FGrid);
  connect(FGrid, &QTableWidget::itemChanged, this, [this] { Paint(); });
  connect(FGrid, &QTableWidget::currentCellChanged, this, [this](int Row) {
    const QTableWidgetItem* key = Row >= 0 ? FGrid->item(Row, 0) : nullptr;
    FDelete->setEnabled(key && GridOps::CanDeleteMapping(key->text(), FGlobals));
  });
  connect(FNew, &QPushButton::clicked, this, &TfrmDataTypeMappingEditor::NewMapping);
  connect(FDelete, &QPushButton::clicked, this, &TfrmDataTypeMappingEditor::DeleteMapping);
  connect(FTest, &QPushButton::clicked, this, &TfrmDataTypeMappingEditor::TestMapping);
}

std::vector<TGridRow> TfrmDataTypeMappingEditor::Rows() const {
  return GridRows(FGrid);
}

void TfrmDataTypeMappingEditor::SetSchema(TSchema* ASchema) {
  FSchema = ASchema;
  SetRows(GridOps::ShowMappingRows(*ASchema, FGlobals));
}

void TfrmDataTypeMappingEditor::SetRows(const std::vector<TGridRow>& Rows) {
  FDelete->setEnabled(false);
  FillGrid(FGrid, Rows);
  Paint();
}

void TfrmDataTypeMappingEditor::SetDataTypes(const QStringList& Strings) {
  FPickList = Strings;
  Paint();
}

void TfrmDataTypeMappingEditor::Paint() {
  const QSignalBlocker block(FGrid);
  const QColor grey(228, 228, 228);
  for (int r = 0; r < FGrid->rowCount(); ++r) {
    QTableWidgetItem* key = FGrid->item(r, 0);
    QTableWidgetItem* value = FGrid->item(r, 1);
    if (!key || !value) continue;
    const bool ownType = GridOps::ContainsName(FPickList, key->text());
    const QBrush background = ownType ? QBrush(grey) : QBrush();
    key->setBackground(background);
    value->setBackground(background);
    key->setForeground(GridOps::ContainsName(FGlobals, key->text()) ? QColor(Qt::black)
                                                                    : QColor(Qt::blue));
    const bool unknown = !ownType && !GridOps::ContainsName(FPickList, value->text());
    value->setForeground(unknown ? QColor(Qt::red) : QColor(Qt::black));
  }
}

std::optional<QString> TfrmDataTypeMappingEditor::Validate() const {
  return GridOps::ValidateMappingRows(Rows(), FPickList);
}

void TfrmDataTypeMappingEditor::CommitChanges() {
  if (FSchema) GridOps::CommitMappingRows(Rows(), *FSchema);
}

void TfrmDataTypeMappingEditor::ChangeDataType(const QString& OldName, const QString& NewName) {
  std::vector<TGridRow> rows = Rows();
  GridOps::ChangeDataType(rows, OldName, NewName);
  SetRows(rows);
}

void TfrmDataTypeMappingEditor::NewMapping() {
  const auto answer =
      EditorPrompts().Input(this, QStringLiteral("New mapping"), QStringLiteral("Enter data type"));
  if (!answer) return;
  QString key;
  try {
    key = GridOps::NewMappingKey(Rows(), *answer);
  } catch (const EQvError& e) {
    ReportError(e.Message());
    return;
  }
  if (key.isEmpty()) return;
  std::vector<TGridRow> rows = Rows();
  rows.push_back({key, QString()});
  SetRows(rows);
  const int row = FGrid->rowCount() - 1;
  FGrid->setCurrentCell(row, 1);
  FGrid->setFocus();
}

void TfrmDataTypeMappingEditor::DeleteMapping() {
  const int row = FGrid->currentRow();
  const QTableWidgetItem* key = row >= 0 ? FGrid->item(row, 0) : nullptr;
  if (!key || !GridOps::CanDeleteMapping(key->text(), FGlobals)) return;
  if (!EditorPrompts().Confirm(this, QStringLiteral("Delete mapping \"%1\"").arg(key->text())))
    return;
  FGrid->removeRow(row);
}

void TfrmDataTypeMappingEditor::TestMapping() {
  if (!FSchema) return;
  if (auto message = Validate()) {
    ReportError(*message);
    return;
  }
  CommitChanges();
  TfrmDTMCompare dialog(window(), FTemplateFolder);
  dialog.Execute(FSchema);
}
