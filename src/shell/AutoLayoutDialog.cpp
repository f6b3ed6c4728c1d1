#include "shell/AutoLayoutDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmAutoLayout::TfrmAutoLayout(QWidget* Parent, int Offset)
    : QDialog(Parent), FTypes(new QButtonGroup(this)), cbOffset(new QComboBox(this)) {
  setWindowTitle(QStringLiteral("Auto Layout"));
  auto* box = new QGroupBox(QStringLiteral("Layout"), this);
  auto* boxLayout = new QVBoxLayout(box);
  int id = 0;
  for (const char* text : {"Horizontal", "Vertical", "Hierarchical"}) {
    auto* r = new QRadioButton(QString::fromLatin1(text), box);
    r->setObjectName(QStringLiteral("rb") + QString::fromLatin1(text));
    FTypes->addButton(r, id++);
    boxLayout->addWidget(r);
  }
  FTypes->button(0)->setChecked(true);
  cbOffset->setObjectName(QStringLiteral("cbOffset"));
  for (int o = 100; o <= 1000; o += 100)
    cbOffset->addItem(QString::number(o), o);
  // A stored offset between the steps is kept as it is.
  if (cbOffset->findData(Offset) < 0 && Offset > 0)
    cbOffset->addItem(QString::number(Offset), Offset);
  cbOffset->setCurrentIndex(std::max(0, cbOffset->findData(Offset)));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Offset"), cbOffset);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

int TfrmAutoLayout::LayoutType() const {
  return FTypes->checkedId();
}

void TfrmAutoLayout::SetLayoutType(int Value) {
  if (QAbstractButton* b = FTypes->button(Value)) b->setChecked(true);
}

int TfrmAutoLayout::Offset() const {
  return cbOffset->currentData().toInt();
}
