#include "shell/ResultList.h"

#include "model/Search.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString PageText(const TWriterItem& Item) {
  return Item.PageID < 0 ? QString() : Item.PageName;
}

} // namespace

TResultList::TResultList(QWidget* Parent)
    : QWidget(Parent), FCaption(new QLabel(this)),
      FHints(new QCheckBox(QStringLiteral("Hints"), this)),
      FWarnings(new QCheckBox(QStringLiteral("Warnings"), this)), FTree(new QTreeWidget(this)) {
  setObjectName(QStringLiteral("ResultList"));
  FCaption->setObjectName(QStringLiteral("lblResultCaption"));
  FHints->setObjectName(QStringLiteral("chkHints"));
  FWarnings->setObjectName(QStringLiteral("chkWarnings"));
  FTree->setObjectName(QStringLiteral("lvResults"));
  FTree->setRootIsDecorated(false);
  FTree->setUniformRowHeights(true);
  FTree->setAlternatingRowColors(true);
  FTree->header()->setStretchLastSection(true);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(4, 2, 4, 2);
  top->addWidget(FCaption, 1);
  top->addWidget(FHints);
  top->addWidget(FWarnings);
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("btnCloseResults"));
  close->setAutoRaise(true);
  close->setIcon(QIcon::fromTheme(QStringLiteral("window-close")));
  close->setText(QStringLiteral("x"));
  close->setToolTip(QStringLiteral("Close"));
  connect(close, &QToolButton::clicked, this, &QWidget::hide);
  top->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(top);
  layout->addWidget(FTree, 1);

  const auto switched = [this] {
    if (OnSwitchesChanged) OnSwitchesChanged(FHints->isChecked(), FWarnings->isChecked());
  };
  connect(FHints, &QCheckBox::clicked, this, switched);
  connect(FWarnings, &QCheckBox::clicked, this, switched);
  connect(FTree, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* Row) { Activated(Row); });
  connect(FTree, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* Row) { Activated(Row); });
}

void TResultList::ShowValidation(const TValidate& Writer) {
  FItems = Writer.Items();
  QList<QStringList> rows;
  for (const TWriterItem& item : FItems)
    rows << QStringList{TValidate::SeverityName(item.Kind), QString::number(item.Code), item.ID,
                        item.Argument, PageText(item)};
  Fill({QStringLiteral("Severity"), QStringLiteral("Code"), QStringLiteral("Object"),
        QStringLiteral("Message"), QStringLiteral("Page")},
       rows);
  FCaption->setText(Writer.Caption());
  FHints->setVisible(true);
  FWarnings->setVisible(true);
}

void TResultList::ShowSearch(const TSearchObject& Writer) {
  FItems = Writer.Items();
  QList<QStringList> rows;
  for (const TWriterItem& item : FItems)
    rows << QStringList{item.Category, item.ID, item.Argument, PageText(item)};
  Fill({QStringLiteral("Category"), QStringLiteral("Object"), QStringLiteral("Text"),
        QStringLiteral("Page")},
       rows);
  FCaption->setText(
      QStringLiteral(" Search: \"%1\"  Result %2").arg(Writer.FText).arg(rows.size()));
  FHints->setVisible(false);
  FWarnings->setVisible(false);
}

const TWriterItem* TResultList::Item(int Row) const {
  return Row >= 0 && Row < FItems.size() ? &FItems[Row] : nullptr;
}

void TResultList::Fill(const QStringList& Headers, const QList<QStringList>& Rows) {
  FTree->clear();
  // The labels alone only ever add columns: a search after a validation would
  // keep the validation's fifth column and squeeze its own last one.
  FTree->setColumnCount(static_cast<int>(Headers.size()));
  FTree->setHeaderLabels(Headers);
  QList<QTreeWidgetItem*> items;
  items.reserve(Rows.size());
  for (int i = 0; i < Rows.size(); ++i) {
    auto* row = new QTreeWidgetItem(Rows[i]);
    row->setData(0, Qt::UserRole, i);
    items << row;
  }
  FTree->addTopLevelItems(items);
  for (int c = 0; c + 1 < Headers.size(); ++c)
    FTree->resizeColumnToContents(c);
  show();
}

void TResultList::Activated(QTreeWidgetItem* Row) {
  if (!Row || !OnLocate) return;
  if (const TWriterItem* item = Item(Row->data(0, Qt::UserRole).toInt())) OnLocate(*item);
}
