#include "schemasmith/SelectDefaultInput.h"

#include "foundation/Strings.h"
#include "schemasmith/EditorPrompts.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSelectDefaultInput::TfrmSelectDefaultInput(QWidget* Parent, const QStringList& DefaultInputs)
    : QDialog(Parent) {
  setObjectName(QStringLiteral("frmSelectDefaultInput"));
  setWindowTitle(QStringLiteral("Select Default Input"));
  auto* layout = new QVBoxLayout(this);
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("lstDefaultInputs"));
  QStringList lines = DefaultInputs;
  SortNames(lines);
  for (const QString& line : lines) {
    auto* item = new QListWidgetItem(line, FList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  layout->addWidget(FList);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(360, 320);
}

bool TfrmSelectDefaultInput::Execute() {
  if (!EditorPrompts().Run(this)) return false;
  FSelected.clear();
  for (int i = 0; i < FList->count(); ++i)
    if (FList->item(i)->checkState() == Qt::Checked) FSelected << FList->item(i)->text();
  return true;
}
