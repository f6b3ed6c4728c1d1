#include "shell/CompareDiagram.h"

#include "compare/ui/TextCompareView.h"
#include "designer/AutoLayoutEngine.h"
#include "designer/PagePainter.h"
#include "foundation/Errors.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/UnitObjects.h"
#include "schema/Schema2.h"
#include "shell/DDLViewer.h"
#include "shell/Prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kNone = QStringLiteral("-- NONE --");
constexpr int kItemRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

// The letter-case choice holds for every comparison of the session.
bool GCaseSensitive = false;

QString ModeText(TCompareMode Mode) {
  switch (Mode) {
  case cmRevision:
    return QStringLiteral("Revision");
  case cmDatabase:
    return QStringLiteral("Database");
  case cmFile:
    break;
  }
  return QStringLiteral("File");
}

// Captions and results as wide as they are; the texts of the two sides share
// what is left, so that neither is cut to a few letters.
void SizeDetailColumns(QTreeWidget* Details) {
  Details->resizeColumnToContents(0);
  Details->resizeColumnToContents(2);
  const int rest = Details->viewport()->width() - Details->columnWidth(0) - Details->columnWidth(2);
  Details->setColumnWidth(1, qMax(Details->header()->sectionSizeHint(1), rest / 2));
}

QToolButton* FilterToggle(QWidget* Parent, const QString& Name, const QString& Text,
                          const QString& Tip) {
  auto* b = new QToolButton(Parent);
  b->setObjectName(Name);
  b->setText(Text);
  b->setToolTip(Tip);
  b->setCheckable(true);
  return b;
}
} // namespace

TfrmCompareDiagram::TfrmCompareDiagram(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                                       const QString& Caption)
    : QDialog(Parent), FConfig(Config), FPrompts(Prompts) {
  setObjectName(QStringLiteral("frmCompareDiagram"));
  setWindowTitle(Caption.isEmpty() ? QStringLiteral("Compare Revision") : Caption);
  resize(900, 640);
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  FUpdateModel = new QPushButton(QStringLiteral("Update Model"), this);
  FUpdateModel->setObjectName(QStringLiteral("btnUpdateModel"));
  FAlterScript = new QPushButton(QStringLiteral("Alter Script"), this);
  FAlterScript->setObjectName(QStringLiteral("btnAlterScript"));
  top->addWidget(FUpdateModel);
  top->addWidget(FAlterScript);

  FDifferences = new QGroupBox(QStringLiteral(" Differences "), this);
  auto* diffLayout = new QHBoxLayout(FDifferences);
  FCount = new QLabel(QStringLiteral("0"), FDifferences);
  FCount->setObjectName(QStringLiteral("lblCount"));
  diffLayout->addWidget(FCount);
  top->addWidget(FDifferences);

  auto* filter = new QGroupBox(QStringLiteral(" Display Filter "), this);
  auto* filterLayout = new QHBoxLayout(filter);
  FFilterUpdateModel = FilterToggle(filter, QStringLiteral("btnFilterUpdateModel"),
                                    QStringLiteral("<"), QStringLiteral("Update Model"));
  FFilterUpdateDB = FilterToggle(filter, QStringLiteral("btnFilterUpdateDB"), QStringLiteral(">"),
                                 QStringLiteral("Update Database"));
  FFilterUpdateModelOrDB =
      FilterToggle(filter, QStringLiteral("btnFilterUpdateModelOrDB"), QStringLiteral("<>"),
                   QStringLiteral("Update Model or Database"));
  FTypes = new QComboBox(filter);
  FTypes->setObjectName(QStringLiteral("cbxTypes"));
  filterLayout->addWidget(FFilterUpdateModel);
  filterLayout->addWidget(FFilterUpdateDB);
  filterLayout->addWidget(FFilterUpdateModelOrDB);
  filterLayout->addWidget(FTypes);
  top->addWidget(filter);
  FCaseSensitive = new QCheckBox(QStringLiteral("Compare case-sensitive"), this);
  FCaseSensitive->setObjectName(QStringLiteral("chkCaseSensitive"));
  FCaseSensitive->setChecked(GCaseSensitive);
  top->addWidget(FCaseSensitive);
  top->addStretch();
  layout->addLayout(top);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  FObjects = new QTreeWidget(splitter);
  FObjects->setObjectName(QStringLiteral("lvwObjects"));
  FObjects->setRootIsDecorated(false);
  FObjects->setUniformRowHeights(true);
  FObjects->setSelectionBehavior(QAbstractItemView::SelectRows);
  FObjects->setHeaderLabels({QStringLiteral("        Object"), QStringLiteral("Name"),
                             QStringLiteral("Owner"), QStringLiteral("State"),
                             QStringLiteral("Action")});
  FObjects->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* selectAll = new QAction(QStringLiteral("Select All"), FObjects);
  selectAll->setObjectName(QStringLiteral("actSelectAll"));
  selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  selectAll->setShortcutContext(Qt::WidgetShortcut);
  auto* unselectAll = new QAction(QStringLiteral("Unselect All"), FObjects);
  unselectAll->setObjectName(QStringLiteral("actUnselectAll"));
  FObjects->addAction(selectAll);
  FObjects->addAction(unselectAll);
  // The select-all box sits in the header over the rows' boxes.
  FSelectAll = new QCheckBox(FObjects->header());
  FSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
  FSelectAll->move(4, 2);

  FTabs = new QTabWidget(splitter);
  FTabs->setObjectName(QStringLiteral("pgcDetails"));
  FDetails = new QTreeWidget(FTabs);
  FDetails->setObjectName(QStringLiteral("lvwDetails"));
  FDetails->setRootIsDecorated(false);
  FDetails->setIndentation(0);
  FDetails->setHeaderLabels({QStringLiteral("Object"), QStringLiteral("Model"),
                             QStringLiteral("State"), QStringLiteral("File")});
  FTabs->addTab(FDetails, QStringLiteral("Compare Result"));
  auto* review = new QWidget(FTabs);
  auto* reviewLayout = new QVBoxLayout(review);
  reviewLayout->setContentsMargins(0, 0, 0, 0);
  reviewLayout->setSpacing(0);
  FCodeHeader = new QHeaderView(Qt::Horizontal, review);
  FCodeHeader->setObjectName(QStringLiteral("hdrCodeReview"));
  auto* headerModel = new QStandardItemModel(0, 3, review);
  headerModel->setHorizontalHeaderLabels(
      {QStringLiteral("Line"), QStringLiteral("Model"), QStringLiteral("File")});
  FCodeHeader->setModel(headerModel);
  FCodeHeader->setSectionsClickable(false);
  // Its last section reaches over the text of the other side.
  FCodeHeader->setStretchLastSection(true);
  FCodeView = new TTextCompareExt(review);
  FCodeView->setObjectName(QStringLiteral("tcvCodeReview"));
  FCodeView->SetIdleColor(Qt::black);
  FCodeView->SetGutterColor(QColor(255, 244, 234));
  FCodeView->SetDividerColor(QColor(192, 192, 192));
  reviewLayout->addWidget(FCodeHeader);
  reviewLayout->addWidget(FCodeView, 1);
  FTabs->addTab(review, QStringLiteral("Code Review"));
  splitter->addWidget(FObjects);
  splitter->addWidget(FTabs);
  layout->addWidget(splitter, 1);
  FTabs->installEventFilter(this);
  FCodeView->installEventFilter(this);

  const auto guarded = [](const auto& Work) {
    return [Work] {
      try {
        Work();
      } catch (const EAbort&) {
      } catch (const EQvError& e) {
        ReportError(e.Message());
      }
    };
  };
  connect(FAlterScript, &QPushButton::clicked, this, guarded([this] { ShowAlterScript(); }));
  connect(FUpdateModel, &QPushButton::clicked, this, guarded([this] { UpdateModel(); }));
  for (QToolButton* b : {FFilterUpdateModel, FFilterUpdateDB, FFilterUpdateModelOrDB})
    connect(b, &QToolButton::toggled, this, [this] { FillList(); });
  connect(FTypes, &QComboBox::activated, this, [this](int Index) {
    const QString t = FTypes->itemText(Index);
    FFilterTypeName = t == kNone ? QString() : t;
    FillList();
  });
  connect(FCaseSensitive, &QCheckBox::toggled, this, guarded([this] {
            GCaseSensitive = FCaseSensitive->isChecked();
            Refresh();
          }));
  connect(FSelectAll, &QCheckBox::toggled, this, [this](bool On) {
    if (!FLockSelect) SelectAll(On);
  });
  connect(selectAll, &QAction::triggered, this, [this] { SelectAll(true); });
  connect(unselectAll, &QAction::triggered, this, [this] { SelectAll(false); });
  connect(FObjects, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Row, int Column) {
    if (Column == 0) RowChanged(Row);
  });
  connect(FObjects, &QTreeWidget::currentItemChanged, this, [this] { ShowDetails(); });
  connect(FDetails, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* Row) { ShowCodeReview(Row ? RowItem(Row) : nullptr); });
  connect(FDetails, &QTreeWidget::itemDoubleClicked, this, [this] { FTabs->setCurrentIndex(1); });
}

TfrmCompareDiagram::~TfrmCompareDiagram() = default;

QToolButton* TfrmCompareDiagram::FilterButton(const QString& Result) const {
  if (Result == u"<") return FFilterUpdateModel;
  if (Result == u">") return FFilterUpdateDB;
  return FFilterUpdateModelOrDB;
}

TCompareObject* TfrmCompareDiagram::RowItem(QTreeWidgetItem* Row) {
  return Row ? static_cast<TCompareObject*>(Row->data(0, kItemRole).value<void*>()) : nullptr;
}

QString TfrmCompareDiagram::ActionText(const QString& Result) {
  if (Result == u"<") return QStringLiteral(" Update Model");
  if (Result == u">") return QStringLiteral(" Update Database");
  if (Result == u"<>") return QStringLiteral(" Update Model or Database");
  return QStringLiteral(" -");
}

void TfrmCompareDiagram::Prepare(TModelHolder* ASource, TModelHolder* ATarget,
                                 const QString& DestName, TCompareMode CompareMode,
                                 const QStringList* ExcludeList, const TCompareOptions* Options) {
  FSource = ASource;
  FTarget = ATarget;
  FCompareMode = CompareMode;
  FCompareList = std::make_unique<TCompareList>(ASource, ATarget, CompareMode == cmDatabase);
  if (Options) FCompareList->FOptions = *Options;
  const QString side = ModeText(CompareMode);
  FDetails->headerItem()->setText(3, side);
  FCodeHeader->model()->setHeaderData(2, Qt::Horizontal, side);
  if (ExcludeList) FCompareList->ExcludeList() = *ExcludeList;
  setWindowTitle(windowTitle() + QStringLiteral(":  ") + DestName);
  FUpdateModel->setEnabled(CompareMode != cmRevision);
  Refresh();
}

int TfrmCompareDiagram::Execute(TModelHolder* ASource, TModelHolder* ATarget,
                                const QString& DestName, TCompareMode CompareMode,
                                const QStringList* ExcludeList, const TCompareOptions* Options) {
  Prepare(ASource, ATarget, DestName, CompareMode, ExcludeList, Options);
  return exec();
}

void TfrmCompareDiagram::Refresh() {
  FCompareList->FCaseSensitive = GCaseSensitive;
  FCompareList->Compare();
  QStringList names;
  FCompareList->GetObjectTypeNames(names);
  {
    // The first entry shows without filtering by it.
    const QSignalBlocker block(FTypes);
    FTypes->clear();
    FTypes->addItems(names);
    FTypes->addItem(kNone);
    FTypes->setCurrentIndex(0);
  }
  FillList();
}

bool TfrmCompareDiagram::PassesFilter(const QString& Result) const {
  const bool model = FFilterUpdateModel->isChecked();
  const bool db = FFilterUpdateDB->isChecked();
  const bool both = FFilterUpdateModelOrDB->isChecked();
  if (!model && !db && !both) return true;
  return (db && Result == u">") || (model && Result == u"<") || (both && Result == u"<>");
}

void TfrmCompareDiagram::FillList() {
  {
    FLockSelect = true;
    FSelectAll->setChecked(false);
    FLockSelect = false;
  }
  FFilling = true;
  FDetails->clear();
  FCodeView->Execute(QString(), QString());
  FObjects->clear();
  int count = 0;
  QList<QTreeWidgetItem*> rows;
  for (int i = 0; FCompareList && i < FCompareList->Count(); ++i) {
    TCompareObject* item = FCompareList->Items(i);
    if (item->Parent()) continue;
    if (!FFilterTypeName.isEmpty() && item->TypeName() != FFilterTypeName) continue;
    if (!PassesFilter(item->CompareResult())) continue;
    auto* row = new QTreeWidgetItem({item->TypeName(), ObjectPartOf(item->Caption()),
                                     SchemaPartOf(item->Caption()), item->CompareResult(),
                                     ActionText(item->CompareResult())});
    row->setData(0, kItemRole, QVariant::fromValue(static_cast<void*>(item)));
    row->setData(0, kImageRole, item->ImageIndex());
    // Equal rows have no box and take no tick.
    if (item->Differs()) {
      row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
      row->setCheckState(0, Qt::Unchecked);
      ++count;
    } else {
      row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
    }
    if (rows.size() % 2 == 1)
      for (int c = 0; c < 5; ++c)
        row->setBackground(c, QColor(247, 247, 247));
    rows << row;
  }
  FObjects->addTopLevelItems(rows);
  // Routine and sequence names run long: the columns before the action are as
  // wide as their texts, so that no name is cut short.
  for (int c = 0; c < 4; ++c)
    FObjects->resizeColumnToContents(c);
  FCount->setText(QString::number(count));
  FFilling = false;
}

void TfrmCompareDiagram::RowChanged(QTreeWidgetItem* Row) {
  if (FFilling || FLockSelect) return;
  if (Row->checkState(0) == Qt::Unchecked && FSelectAll->isChecked()) {
    FLockSelect = true;
    FSelectAll->setChecked(false);
    FLockSelect = false;
  }
}

void TfrmCompareDiagram::SelectAll(bool Checked) {
  FFilling = true;
  for (int i = 0; i < FObjects->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = FObjects->topLevelItem(i);
    if (row->flags() & Qt::ItemIsUserCheckable)
      row->setCheckState(0, Checked ? Qt::Checked : Qt::Unchecked);
  }
  FFilling = false;
}

QList<TCompareObject*> TfrmCompareDiagram::CheckedRows() const {
  QList<TCompareObject*> out;
  for (int i = 0; i < FObjects->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = FObjects->topLevelItem(i);
    if ((row->flags() & Qt::ItemIsUserCheckable) && row->checkState(0) == Qt::Checked)
      out << RowItem(row);
  }
  return out;
}

void TfrmCompareDiagram::MarkChecked() {
  const QList<TCompareObject*> rows = CheckedRows();
  if (rows.isEmpty())
    throw EQvError(QStringLiteral("No objects selected. Press OK to continue..."));
  FCompareList->Mark(rows);
}

QString TfrmCompareDiagram::BuildAlterScript() {
  MarkChecked();
  QStringList script;
  FCompareList->GetAlterScript(script);
  return script.join(QStringLiteral("\r\n"));
}

void TfrmCompareDiagram::ShowAlterScript() {
  const QString text = BuildAlterScript();
  TfrmDDLViewer viewer(this, FConfig, FPrompts, {{QStringLiteral("Update"), text}},
                       FSource->Schema2()->Name(), FSource->FileName());
  viewer.exec();
}

void TfrmCompareDiagram::UpdateModel() {
  if (!FUpdateModel->isEnabled()) return;
  if (CheckedRows().isEmpty())
    throw EQvError(QStringLiteral("No objects selected. Press OK to continue..."));
  if (FPrompts.Ask(this, QStringLiteral("Update model?"), false) != TShellPrompts::Yes) return;
  MarkChecked();
  TDesignPage* main = FSource->Pages()->MainPage();
  const QRect origin = main ? main->GetObjectOrigin() : QRect();
  try {
    FCompareList->UpdateModel();
  } catch (...) {
    // The model is as before; the list shows it again.
    Refresh();
    throw;
  }
  // What came over keeps the places of the other side, over the boxes of
  // this one: laid out in rows below them, as reverse engineering does.
  if (main && !FCompareList->AddedBoxes().isEmpty()) {
    const int offset = FConfig.FAutoLayoutOffset > 0 ? FConfig.FAutoLayoutOffset : 100;
    TPagePainter painter;
    // Boxes not measured yet take their sizes here: undo must keep them.
    painter.OnReshaped = [this](TDesignObject* Object) { FSource->GeometryNoted(Object); };
    painter.Measure(main);
    int y = (origin.isNull() ? 0 : origin.bottom()) + offset;
    TAutoLayout::Horizontal(main, FCompareList->AddedBoxes(), offset, main->FPageWidth, y, 50);
    painter.Measure(main);
  }
  if (FOnModelUpdated) FOnModelUpdated();
  Refresh();
}

void TfrmCompareDiagram::ShowDetails() {
  FDetails->clear();
  FCodeView->Execute(QString(), QString());
  TCompareObject* item = RowItem(FObjects->currentItem());
  if (!item) return;
  const auto detailRow = [](TCompareObject* Item, bool Indent) {
    auto* row = new QTreeWidgetItem({(Indent ? QStringLiteral("  ") : QString()) + Item->Caption(),
                                     Item->SourceDDL(), Item->CompareResult(), Item->TargetDDL()});
    row->setData(0, kItemRole, QVariant::fromValue(static_cast<void*>(Item)));
    row->setData(0, kImageRole, Item->ImageIndex());
    // The third state picture marks a differing part.
    if (Indent && Item->Differs()) row->setData(0, Qt::CheckStateRole, Qt::PartiallyChecked);
    return row;
  };
  if (item->ObjectType() != cotTable) {
    FDetails->addTopLevelItem(detailRow(item, false));
    SizeDetailColumns(FDetails);
    ShowCodeReview(item);
    FTabs->setCurrentIndex(1);
    return;
  }
  FTabs->setCurrentIndex(0);
  const bool filtered = FFilterUpdateModel->isChecked() || FFilterUpdateDB->isChecked() ||
                        FFilterUpdateModelOrDB->isChecked();
  const QList<TCompareObject*> children = FCompareList->Children(item);
  static const std::pair<const char*, int> groups[] = {{"Columns", 8},   {"Primary Key", 9},
                                                       {"Indexes", 10},  {"Constraints", 11},
                                                       {"Triggers", 12}, {"Foreign Keys", 20}};
  for (const auto& [caption, image] : groups) {
    QList<QTreeWidgetItem*> rows;
    for (TCompareObject* c : children)
      if (c->ImageIndex() == image && PassesFilter(c->CompareResult())) rows << detailRow(c, true);
    if (rows.isEmpty()) {
      if (filtered) continue;
      rows << new QTreeWidgetItem({QStringLiteral("  ") + kNone});
    }
    auto* header = new QTreeWidgetItem({QString::fromLatin1(caption)});
    QFont bold = header->font(0);
    bold.setBold(true);
    header->setFont(0, bold);
    FDetails->addTopLevelItem(header);
    FDetails->addTopLevelItems(rows);
    FDetails->addTopLevelItem(new QTreeWidgetItem(QStringList{QString()}));
  }
  SizeDetailColumns(FDetails);
}

void TfrmCompareDiagram::ShowCodeReview(TCompareObject* Item) {
  if (!Item) {
    FCodeView->Execute(QString(), QString());
    return;
  }
  const auto text = [](const QString& Stored) {
    QString s = TCompareObject::DecodeText(Stored);
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u'\r' || s[i] == u'\n'))
      ++i;
    return s.mid(i);
  };
  FCodeView->Execute(text(Item->SourceDDL()), text(Item->TargetDDL()));
}

void TfrmCompareDiagram::SyncCodeHeader() {
  // Outside a list a header is laid out as any scroll area, half the page
  // high: it keeps the height of one line of its font.
  FCodeHeader->setFixedHeight(FCodeHeader->sizeHint().height());
  FCodeHeader->resizeSection(0, FCodeView->GutterWidth() + 2);
  FCodeHeader->resizeSection(1, qMax(0, FCodeView->DividerWidth() - FCodeView->GutterWidth()));
}

void TfrmCompareDiagram::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (FStart) {
    FStart = false;
    SyncCodeHeader();
  }
}

bool TfrmCompareDiagram::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FTabs && Event->type() == QEvent::Resize) SyncCodeHeader();
  // The view measures itself when it is shown or resized, also on a tab that
  // was hidden: the header follows once it has.
  if (Watched == FCodeView && (Event->type() == QEvent::Resize || Event->type() == QEvent::Show))
    QTimer::singleShot(0, this, [this] { SyncCodeHeader(); });
  return QDialog::eventFilter(Watched, Event);
}
