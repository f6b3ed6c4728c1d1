#include "designer/StyleManagerWindow.h"

#include "designer/StyleGroups.h"
#include "foundation/Errors.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"

#include <QBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

TfrmStyleManager::TfrmStyleManager(TStyleManager& Styles, QWidget* Parent)
    : QDialog(Parent), FStyles(Styles) {
  setWindowTitle(QStringLiteral("Style Manager"));
  setObjectName(QStringLiteral("frmStyleManager"));
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("lstGroups"));
  FCurrent = new QLabel(this);
  FCurrent->setObjectName(QStringLiteral("lblCurrent"));
  auto* side = new QVBoxLayout;
  const auto button = [&](const char* Name, const QString& Text, auto Slot) {
    auto* b = new QPushButton(Text, this);
    b->setObjectName(QLatin1String(Name));
    connect(b, &QPushButton::clicked, this, Slot);
    side->addWidget(b);
  };
  button("btnNew", QStringLiteral("New style group"), [this] { NewGroup(); });
  button("btnRename", QStringLiteral("Rename Style Group"), [this] { RenameGroup(); });
  button("btnDelete", QStringLiteral("Delete Style Group"), [this] { DeleteGroup(); });
  side->addSpacing(12);
  button("btnSaveStyle", QStringLiteral("Save Style"), [this] { SaveStyle(); });
  button("btnApplyStyle", QStringLiteral("Apply Object Style"), [this] { ApplyStyle(); });
  side->addStretch();
  button("btnClose", QStringLiteral("Close"), [this] { accept(); });
  auto* left = new QVBoxLayout;
  left->addWidget(FList, 1);
  left->addWidget(FCurrent);
  auto* main = new QHBoxLayout(this);
  main->addLayout(left, 1);
  main->addLayout(side);
  resize(460, 320);

  AskName = [this](const QString& Caption, const QString& Label, QString& Value) {
    bool ok = false;
    Value = QInputDialog::getText(this, Caption, Label, QLineEdit::Normal, Value, &ok);
    return ok;
  };
  Confirm = [this](const QString& Question) {
    return QMessageBox::question(this, windowTitle(), Question) == QMessageBox::Yes;
  };
  connect(FList, &QListWidget::currentRowChanged, this, [this](int Row) {
    if (Row < 0 || Row == FStyles.CurrentIndex()) return;
    FStyles.SetCurrentIndex(Row);
    Store();
    FCurrent->setText(FStyles.CurrentStyle());
  });
  Rebuild();
}

void TfrmStyleManager::Rebuild() {
  const QSignalBlocker block(FList);
  FList->clear();
  FList->addItems(FStyles.GroupNames());
  FList->setCurrentRow(FStyles.CurrentIndex());
  FCurrent->setText(FStyles.CurrentStyle());
}

void TfrmStyleManager::Store() {
  try {
    FStyles.Save();
  } catch (const EAbort&) {
    // Already reported.
  }
}

bool TfrmStyleManager::NewGroup() {
  QString name;
  if (!AskName(QStringLiteral("New style group"), QStringLiteral("Name"), name)) return false;
  FStyles.NewGroup(name);
  Store();
  Rebuild();
  return true;
}

bool TfrmStyleManager::RenameGroup() {
  QString name = FStyles.CurrentStyle();
  if (!AskName(QStringLiteral("Rename style schema"), QStringLiteral("Name"), name)) return false;
  FStyles.RenameGroup(name);
  Store();
  Rebuild();
  return true;
}

bool TfrmStyleManager::DeleteGroup() {
  if (!Confirm(QStringLiteral("Delete style group?"))) return false;
  FStyles.DeleteGroup();
  Store();
  Rebuild();
  return true;
}

TDesignPage* TfrmStyleManager::ActivePage() const {
  TModelHolder* holder = Holder ? Holder() : nullptr;
  return holder ? holder->ActivePage() : nullptr;
}

void TfrmStyleManager::SaveStyle() {
  TDesignPage* page = ActivePage();
  if (!page) return;
  FStyles.SaveSelection(page);
  Store();
}

void TfrmStyleManager::ApplyStyle() {
  TModelHolder* holder = Holder ? Holder() : nullptr;
  TDesignPage* page = ActivePage();
  if (!holder || !page || page->SelCount() == 0) return;
  FStyles.ApplySelection(*holder, page);
  if (OnApplied) OnApplied();
}
