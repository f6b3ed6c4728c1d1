#include "shell/RenameObjectsDialog.h"

#include "foundation/Errors.h"
#include "model/InterfaceControl.h"
#include "shell/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmRenameObjects::TfrmRenameObjects(QWidget* Parent, TShellPrompts& Prompts, TModelHolder* Holder)
    : QDialog(Parent), FPrompts(Prompts), FHolder(Holder) {
  setObjectName(QStringLiteral("frmRenameObjects"));
  setWindowTitle(QStringLiteral("Rename Objects"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  FKind = new QComboBox(this);
  FKind->setObjectName(QStringLiteral("cbxKind"));
  for (TRenameKind k : RenameKinds(FHolder->Schema2()))
    FKind->addItem(RenameKindName(k), static_cast<int>(k));
  form->addRow(QStringLiteral("&Object type:"), FKind);
  FContains = new QLineEdit(this);
  FContains->setObjectName(QStringLiteral("edtContains"));
  form->addRow(QStringLiteral("&Contains:"), FContains);
  FNewValue = new QLineEdit(this);
  FNewValue->setObjectName(QStringLiteral("edtNewValue"));
  form->addRow(QStringLiteral("&New value:"), FNewValue);
  auto* actions = new QHBoxLayout;
  FReplace = new QRadioButton(QStringLiteral("Replace"), this);
  FReplace->setObjectName(QStringLiteral("rbReplace"));
  FPrefix = new QRadioButton(QStringLiteral("Prefix"), this);
  FPrefix->setObjectName(QStringLiteral("rbPrefix"));
  FAppend = new QRadioButton(QStringLiteral("Append"), this);
  FAppend->setObjectName(QStringLiteral("rbAppend"));
  FReplace->setChecked(true);
  actions->addWidget(FReplace);
  actions->addWidget(FPrefix);
  actions->addWidget(FAppend);
  actions->addStretch();
  form->addRow(QStringLiteral("Action:"), actions);
  FCaseSensitive = new QCheckBox(QStringLiteral("Case sensitive"), this);
  FCaseSensitive->setObjectName(QStringLiteral("chkCaseSensitive"));
  form->addRow(QString(), FCaseSensitive);
  layout->addLayout(form);

  auto* searchRow = new QHBoxLayout;
  FSearchButton = new QPushButton(QStringLiteral("Search"), this);
  FSearchButton->setObjectName(QStringLiteral("btnSearch"));
  auto* all = new QPushButton(QStringLiteral("Select All"), this);
  all->setObjectName(QStringLiteral("btnSelectAll"));
  auto* none = new QPushButton(QStringLiteral("Unselect All"), this);
  none->setObjectName(QStringLiteral("btnUnselectAll"));
  searchRow->addWidget(FSearchButton);
  searchRow->addStretch();
  searchRow->addWidget(all);
  searchRow->addWidget(none);
  layout->addLayout(searchRow);

  FResults = new QTableWidget(0, 2, this);
  FResults->setObjectName(QStringLiteral("lvwResults"));
  FResults->setHorizontalHeaderLabels({QStringLiteral("Source"), QStringLiteral("Preview")});
  FResults->setSelectionBehavior(QAbstractItemView::SelectRows);
  FResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FResults->verticalHeader()->hide();
  FResults->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  layout->addWidget(FResults, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);

  auto guarded = [](const auto& Work) {
    try {
      Work();
    } catch (const EAbort&) {
    } catch (const EQvError& e) {
      ReportError(e.Message());
    } catch (const std::exception& e) {
      ReportError(QString::fromLocal8Bit(e.what()));
    }
  };
  connect(FResults, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) {
    const int row = Item->row();
    if (Item->column() != 0 || row < 0 || row >= FRows.size()) return;
    FRows[row].Checked = Item->checkState() == Qt::Checked;
  });
  connect(FSearchButton, &QPushButton::clicked, this,
          [this, guarded] { guarded([this] { Search(); }); });
  connect(all, &QPushButton::clicked, this, [this] { SetAllChecked(true); });
  connect(none, &QPushButton::clicked, this, [this] { SetAllChecked(false); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::accepted, this, [this, guarded] {
    guarded([this] {
      if (Apply()) accept();
    });
  });
  resize(560, 560);
}

QRadioButton* TfrmRenameObjects::ActionButton(TRenameAction Action) const {
  switch (Action) {
  case TRenameAction::Prefix:
    return FPrefix;
  case TRenameAction::Append:
    return FAppend;
  case TRenameAction::Replace:
    break;
  }
  return FReplace;
}

TRenameRule TfrmRenameObjects::Rule() const {
  TRenameRule rule;
  rule.Kind = static_cast<TRenameKind>(FKind->currentData().toInt());
  rule.Search = FContains->text();
  rule.NewValue = FNewValue->text();
  rule.Action = FPrefix->isChecked()   ? TRenameAction::Prefix
                : FAppend->isChecked() ? TRenameAction::Append
                                       : TRenameAction::Replace;
  rule.CaseSensitive = FCaseSensitive->isChecked();
  return rule;
}

bool TfrmRenameObjects::Search() {
  const TRenameRule rule = Rule();
  if (rule.Search.trimmed().isEmpty()) {
    ReportError(QStringLiteral("No search value specified"));
    return false;
  }
  FRows = FindRenameObjects(*FHolder, rule);
  FListedKind = rule.Kind;
  const QSignalBlocker block(FResults);
  FResults->clearContents();
  FResults->setRowCount(static_cast<int>(FRows.size()));
  for (int row = 0; row < FRows.size(); ++row) {
    const TRenameRow& r = FRows.at(row);
    auto* source = new QTableWidgetItem(r.Source);
    source->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    source->setCheckState(r.Checked ? Qt::Checked : Qt::Unchecked);
    FResults->setItem(row, 0, source);
    FResults->setItem(row, 1, new QTableWidgetItem(r.Preview));
  }
  return true;
}

void TfrmRenameObjects::SetAllChecked(bool Value) {
  for (int i = 0; i < FResults->rowCount(); ++i)
    if (QTableWidgetItem* item = FResults->item(i, 0))
      item->setCheckState(Value ? Qt::Checked : Qt::Unchecked);
}

bool TfrmRenameObjects::Apply() {
  const QString refusal = ValidateRenames(*FHolder, FListedKind, FRows);
  if (!refusal.isEmpty()) {
    ReportError(refusal);
    return false;
  }
  if (FPrompts.Ask(this, QStringLiteral("Apply changes?"), false) != TShellPrompts::Yes)
    return false;
  try {
    ApplyRenames(*FHolder, FListedKind, FRows);
  } catch (...) {
    // The model was read back from its snapshot: the listed objects are gone.
    FRows.clear();
    FResults->setRowCount(0);
    throw;
  }
  return true;
}
