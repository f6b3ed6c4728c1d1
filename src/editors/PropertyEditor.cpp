#include "editors/PropertyEditor.h"

#include "foundation/Errors.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>

TPropertyEditor::TPropertyEditor(QWidget* Parent) : QTableWidget(Parent) {
  setObjectName(QStringLiteral("PropertyEditor"));
  setColumnCount(2);
  setHorizontalHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->hide();
  setSelectionMode(QAbstractItemView::NoSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TPropertyEditor::Clear() {
  TInputFields none;
  Load(none, TInputFieldValues());
}

void TPropertyEditor::Load(const TInputFields& Fields, const TInputFieldValues& Values) {
  FList.Load(Fields, Values);
  clearContents();
  setRowCount(FList.RowCount());
  for (int row = 0; row < FList.RowCount(); ++row) {
    auto* name = new QTableWidgetItem(FList.Name(row));
    name->setFlags(Qt::ItemIsEnabled);
    setItem(row, 0, name);
    auto* box = new QComboBox(this);
    box->setObjectName(QStringLiteral("prop_") + FList.Name(row));
    box->setEditable(!FList.IsClosedChoice(row));
    box->addItems(FList.Choices(row));
    // A typed "1" must not become a listed "10" by inline completion.
    if (box->isEditable()) box->setCompleter(nullptr);
    if (box->isEditable()) {
      box->setCurrentText(FList.Text(row));
      connect(box->lineEdit(), &QLineEdit::editingFinished, this,
              [this, row] { CommitFromEditor(row); });
      // Picking a suggestion confirms it at once.
      connect(box, &QComboBox::activated, this, [this, row] { CommitFromEditor(row); });
    } else {
      const int i = box->findText(FList.Text(row), Qt::MatchFixedString);
      if (i < 0) box->addItem(FList.Text(row));
      box->setCurrentIndex(i < 0 ? box->count() - 1 : i);
      connect(box, &QComboBox::activated, this, [this, row] { CommitFromEditor(row); });
    }
    box->setEnabled(!FReadOnly);
    setCellWidget(row, 1, box);
  }
  resizeColumnToContents(0);
}

void TPropertyEditor::SetReadOnly(bool Value) {
  FReadOnly = Value;
  for (int row = 0; row < rowCount(); ++row)
    if (QComboBox* box = RowEditor(row)) box->setEnabled(!Value);
}

int TPropertyEditor::RowOf(const QString& Name) const {
  for (int row = 0; row < FList.RowCount(); ++row)
    if (FList.Name(row).compare(Name, Qt::CaseInsensitive) == 0) return row;
  return -1;
}

QComboBox* TPropertyEditor::RowEditor(int Row) const {
  return qobject_cast<QComboBox*>(cellWidget(Row, 1));
}

void TPropertyEditor::CommitFromEditor(int Row) {
  if (QComboBox* box = RowEditor(Row)) CommitEntry(Row, box->currentText());
}

bool TPropertyEditor::CommitEntry(int Row, const QString& Entry) {
  if (Row < 0 || Row >= FList.RowCount() || FReadOnly) return false;
  // Reporting moves the focus, which confirms the box again: that second
  // confirmation carries the value put back and is not reported twice.
  if (FCommitting) return false;
  QComboBox* box = RowEditor(Row);
  const QString previous = FList.Text(Row);
  if (Entry == previous) return true;
  QString message;
  if (!FList.SetText(Row, Entry, &message)) {
    FCommitting = true;
    if (box) box->setCurrentText(previous);
    ReportError(message);
    if (box) {
      box->setFocus();
      // The report may have taken the focus; it comes back once it is closed.
      QTimer::singleShot(0, box, [box] { box->setFocus(); });
    }
    FCommitting = false;
    return false;
  }
  emit ValueChanged(Row);
  return true;
}
