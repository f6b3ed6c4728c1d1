#include "schemasmith/AdoTypeEditor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

QWidget* TPickListDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                                         const QModelIndex&) const {
  auto* box = new QComboBox(Parent);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->addItems(*FPickList);
  return box;
}

void TPickListDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const {
  static_cast<QComboBox*>(Editor)->setEditText(Index.data().toString());
}

void TPickListDelegate::setModelData(QWidget* Editor, QAbstractItemModel* Model,
                                     const QModelIndex& Index) const {
  Model->setData(Index, static_cast<QComboBox*>(Editor)->currentText());
}

std::vector<TGridRow> GridRows(const QTableWidget* Grid) {
  std::vector<TGridRow> rows;
  for (int r = 0; r < Grid->rowCount(); ++r) {
    const QTableWidgetItem* key = Grid->item(r, 0);
    const QTableWidgetItem* value = Grid->item(r, 1);
    rows.push_back({key ? key->text() : QString(), value ? value->text() : QString()});
  }
  return rows;
}

void FillGrid(QTableWidget* Grid, const std::vector<TGridRow>& Rows) {
  const QSignalBlocker block(Grid);
  Grid->setRowCount(static_cast<int>(Rows.size()));
  for (int r = 0; r < static_cast<int>(Rows.size()); ++r) {
    auto* key = new QTableWidgetItem(Rows[static_cast<size_t>(r)].Key);
    key->setFlags(key->flags() & ~Qt::ItemIsEditable);
    Grid->setItem(r, 0, key);
    Grid->setItem(r, 1, new QTableWidgetItem(Rows[static_cast<size_t>(r)].Value));
  }
}

QTableWidget* CreateGrid(QWidget* Parent, const char* Name, const QStringList& Titles) {
  auto* grid = new QTableWidget(0, 2, Parent);
  grid->setObjectName(QString::fromLatin1(Name));
  grid->setHorizontalHeaderLabels(Titles);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid->verticalHeader()->setVisible(false);
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  return grid;
}

TfrmAdoTypeEditor::TfrmAdoTypeEditor(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("frmAdoTypeEditor"));
  auto* layout = new QVBoxLayout(this);
  FGrid =
      CreateGrid(this, "grdAdoTypes", {QStringLiteral("ADO Type"), QStringLiteral("Data Type")});
  FGrid->setItemDelegateForColumn(1, new TPickListDelegate(FGrid, &FPickList));
  layout->addWidget(FGrid);
  connect(FGrid, &QTableWidget::itemChanged, this, [this] { Paint(); });
}

void TfrmAdoTypeEditor::SetSchema(TSchema* ASchema) {
  FSchema = ASchema;
  SetRows(GridOps::ShowAdoRows(*ASchema));
}

void TfrmAdoTypeEditor::SetRows(const std::vector<TGridRow>& Rows) {
  FillGrid(FGrid, Rows);
  Paint();
}

void TfrmAdoTypeEditor::SetDataTypes(const QStringList& Strings) {
  FPickList = Strings;
  Paint();
}

void TfrmAdoTypeEditor::Paint() {
  const QSignalBlocker block(FGrid);
  for (int r = 0; r < FGrid->rowCount(); ++r)
    if (QTableWidgetItem* v = FGrid->item(r, 1))
      v->setForeground(GridOps::ContainsName(FPickList, v->text()) ? QColor(Qt::black)
                                                                   : QColor(Qt::red));
}

std::optional<QString> TfrmAdoTypeEditor::Validate() const {
  return GridOps::ValidateAdoRows(Rows(), FPickList);
}

void TfrmAdoTypeEditor::CommitChanges() {
  if (FSchema) GridOps::CommitAdoRows(Rows(), *FSchema);
}

void TfrmAdoTypeEditor::ChangeDataType(const QString& OldName, const QString& NewName) {
  std::vector<TGridRow> rows = Rows();
  GridOps::ChangeDataType(rows, OldName, NewName);
  SetRows(rows);
}
