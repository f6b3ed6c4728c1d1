#include "querytools/ui/TableDataEditor.h"

#include "foundation/Errors.h"
#include "querytools/TableEditModel.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

TfrmTableDataEditor::TfrmTableDataEditor(QWidget* Parent, TDbProvider* Db,
                                         const TTableEditSource& Source)
    : QDialog(Parent) {
  setObjectName(QStringLiteral("frmTableDataEditor"));
  setWindowTitle(QStringLiteral("Table Editor \"%1\"").arg(Source.TableName));
  setSizeGripEnabled(true);
  resize(800, 520);
  FModel = new TTableEditModel(Db, Source, 100, this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* toolbar = new QToolBar(this);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(toolbar);
  FNotice = new QLabel(this);
  FNotice->setObjectName(QStringLiteral("lblNotice"));
  FNotice->setWordWrap(true);
  FNotice->setContentsMargins(8, 6, 8, 6);
  FNotice->setStyleSheet(QStringLiteral("background: #fff4c2;"));
  FNotice->hide();
  layout->addWidget(FNotice);
  FGrid = new QTableView(this);
  FGrid->setObjectName(QStringLiteral("grdRows"));
  FGrid->setModel(FModel);
  FGrid->verticalHeader()->setDefaultSectionSize(FGrid->fontMetrics().height() + 6);
  layout->addWidget(FGrid, 1);
  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  FPage = new QLabel(status);
  FStatus = new QLabel(status);
  FStatus->setObjectName(QStringLiteral("lblStatus"));
  status->addWidget(FPage);
  status->addWidget(FStatus, 1);
  layout->addWidget(status);

  const auto add = [this, toolbar](const QString& Name, const QString& Text,
                                   const QKeySequence& Keys) {
    auto* a = new QAction(Text, this);
    a->setObjectName(Name);
    if (!Keys.isEmpty()) a->setShortcut(Keys);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    toolbar->addAction(a);
    return a;
  };
  QAction* first = add(QStringLiteral("actFirstPage"), QStringLiteral("First"), {});
  QAction* prev = add(QStringLiteral("actPriorPage"), QStringLiteral("Prior"),
                      QKeySequence(Qt::CTRL | Qt::Key_PageUp));
  QAction* next = add(QStringLiteral("actNextPage"), QStringLiteral("Next"),
                      QKeySequence(Qt::CTRL | Qt::Key_PageDown));
  QAction* refresh =
      add(QStringLiteral("actRefresh"), QStringLiteral("Refresh"), QKeySequence(Qt::Key_F5));
  toolbar->addSeparator();
  QAction* setNull = add(QStringLiteral("actSetNull"), QStringLiteral("Set to Null"),
                         QKeySequence(Qt::CTRL | Qt::Key_0));
  QAction* save =
      add(QStringLiteral("actSave"), QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
  QAction* revert = add(QStringLiteral("actRevert"), QStringLiteral("Revert"), {});
  connect(first, &QAction::triggered, this, [this] {
    if (ConfirmDiscard()) LoadPage(0);
  });
  connect(prev, &QAction::triggered, this, [this] {
    if (ConfirmDiscard()) LoadPage(FModel->Page() - 1);
  });
  connect(next, &QAction::triggered, this, [this] {
    if (ConfirmDiscard()) LoadPage(FModel->Page() + 1);
  });
  connect(refresh, &QAction::triggered, this, [this] {
    if (ConfirmDiscard()) LoadPage(FModel->Page());
  });
  connect(setNull, &QAction::triggered, this, [this] {
    for (const QModelIndex& i : FGrid->selectionModel()->selectedIndexes())
      FModel->SetNull(i);
  });
  connect(save, &QAction::triggered, this, [this] { Save(); });
  connect(revert, &QAction::triggered, this, [this] { FModel->Revert(); });
  connect(FModel, &QAbstractItemModel::dataChanged, this, [this] { UpdateState(); });
  connect(FModel, &QAbstractItemModel::modelReset, this, [this] { UpdateState(); });
  LoadPage(0);
}

QString TfrmTableDataEditor::StatusText() const {
  return FStatus->text();
}

QAction* TfrmTableDataEditor::Action(const QString& Name) const {
  return findChild<QAction*>(Name);
}

bool TfrmTableDataEditor::LoadPage(int Page) {
  try {
    FModel->LoadPage(Page);
    FStatus->clear();
    return true;
  } catch (const EQvError& e) {
    FStatus->setText(e.Message());
    return false;
  }
}

bool TfrmTableDataEditor::Save() {
  try {
    FModel->Save();
    FStatus->setText(QStringLiteral("Changes saved"));
    return true;
  } catch (const EQvError& e) {
    FStatus->setText(e.Message());
    if (isVisible()) QMessageBox::warning(this, windowTitle(), e.Message());
    return false;
  }
}

bool TfrmTableDataEditor::ConfirmDiscard() {
  if (!FModel->Modified() || !isVisible()) return true;
  return QMessageBox::question(this, windowTitle(),
                               QStringLiteral("Discard the changes that are not saved?")) ==
         QMessageBox::Yes;
}

void TfrmTableDataEditor::reject() {
  if (ConfirmDiscard()) QDialog::reject();
}

void TfrmTableDataEditor::UpdateState() {
  const bool readOnly = FModel->ReadOnly();
  FNotice->setVisible(readOnly);
  FNotice->setText(FModel->ReadOnlyReason());
  FPage->setText(QStringLiteral("Page %1").arg(FModel->Page() + 1));
  Action(QStringLiteral("actPriorPage"))->setEnabled(FModel->Page() > 0);
  Action(QStringLiteral("actFirstPage"))->setEnabled(FModel->Page() > 0);
  Action(QStringLiteral("actNextPage"))->setEnabled(FModel->HasNextPage());
  Action(QStringLiteral("actSave"))->setEnabled(!readOnly && FModel->Modified());
  Action(QStringLiteral("actRevert"))->setEnabled(FModel->Modified());
  Action(QStringLiteral("actSetNull"))->setEnabled(!readOnly);
}
