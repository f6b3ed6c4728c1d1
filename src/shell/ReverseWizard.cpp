#include "shell/ReverseWizard.h"

#include "dbaccess/Connection.h"
#include "designer/PagePainter.h"
#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"
#include "shell/Prompts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

namespace {

const char* const kKinds[] = {"Tables", "Views", "Routines", "Sequences", "Generators"};
const char* const kPrefixes[] = {"TABLE", "VIEW", "ROUTINE", "SEQUENCE", "GENERATOR"};

struct TOptionBox {
  const char* Caption;
  bool TReverseEngineeringConfig::*Field;
};
constexpr TOptionBox kOptionBoxes[] = {
    {"Extract table indexes and unique constraints", &TReverseEngineeringConfig::FTableIndexes},
    {"Extract table check constraints", &TReverseEngineeringConfig::FTableCheckConstraints},
    {"Extract table triggers", &TReverseEngineeringConfig::FTableTriggers},
    {"Import ADO column datatype as column description (ADO Framework only)",
     &TReverseEngineeringConfig::FAdoTypeToColumnDescription},
    {"Extract foreign key constraints for selected tables",
     &TReverseEngineeringConfig::FExtractForeignKeys},
    {"Append statement terminator to database scripts",
     &TReverseEngineeringConfig::FAppendScriptTerminator},
    {"Extract column names from view script", &TReverseEngineeringConfig::FExtractViewColumns},
    {"Ignore foreign key NO ACTION referential integrity flag",
     &TReverseEngineeringConfig::FIgnoreForeignKeyNoAction},
    {"Ignore column collation name (Collate property)",
     &TReverseEngineeringConfig::FIgnoreCollationFlag},
};

} // namespace

// --- selection list ---------------------------------------------------------------

TfrmSelectObjectList::TfrmSelectObjectList(QWidget* Parent)
    : QWidget(Parent), edtMask(new QLineEdit(this)), lstNames(new QListWidget(this)),
      lstShort(new QListWidget(this)),
      chkShort(new QCheckBox(QStringLiteral("Show selected"), this)) {
  edtMask->setObjectName(QStringLiteral("edtMask"));
  edtMask->setPlaceholderText(QStringLiteral("Filter: * any text, ? one character"));
  lstNames->setObjectName(QStringLiteral("lstNames"));
  lstShort->setObjectName(QStringLiteral("lstShort"));
  chkShort->setChecked(true);
  auto* selectAll = new QPushButton(QStringLiteral("Select All"), this);
  auto* selectFiltered = new QPushButton(QStringLiteral("Select"), this);
  auto* clearFiltered = new QPushButton(QStringLiteral("Deselect"), this);
  selectFiltered->setToolTip(QStringLiteral("Select the names the filter shows"));
  clearFiltered->setToolTip(QStringLiteral("Deselect the names the filter shows"));
  connect(edtMask, &QLineEdit::textChanged, this, [this](const QString& Mask) {
    FSelection.SetFilterMask(Mask);
    Refresh();
  });
  connect(selectAll, &QPushButton::clicked, this, [this] {
    FSelection.SelectAll();
    Refresh();
  });
  connect(selectFiltered, &QPushButton::clicked, this, [this] {
    FSelection.SelectMask(true);
    Refresh();
  });
  connect(clearFiltered, &QPushButton::clicked, this, [this] {
    FSelection.SelectMask(false);
    Refresh();
  });
  connect(chkShort, &QCheckBox::toggled, lstShort, &QWidget::setVisible);
  connect(lstNames, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
    if (FFilling) return;
    FSelection.SetSelected(Item->data(Qt::UserRole).toInt(), Item->checkState() == Qt::Checked);
    Refresh();
  });
  auto* top = new QHBoxLayout;
  top->addWidget(edtMask, 1);
  top->addWidget(selectFiltered);
  top->addWidget(clearFiltered);
  top->addWidget(selectAll);
  top->addWidget(chkShort);
  auto* lists = new QHBoxLayout;
  lists->addWidget(lstNames, 3);
  lists->addWidget(lstShort, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(lists);
}

void TfrmSelectObjectList::Init(const QStringList& Names, bool Checked) {
  FSelection.Init(Names, Checked);
  Refresh();
}

void TfrmSelectObjectList::Refresh() {
  FFilling = true;
  lstNames->setUpdatesEnabled(false);
  lstNames->clear();
  lstShort->clear();
  for (int i = 0; i < FSelection.Size(); ++i) {
    if (FSelection.Selected(i)) lstShort->addItem(FSelection.Name(i));
    if (!FSelection.Visible(i)) continue;
    auto* item = new QListWidgetItem(FSelection.Name(i), lstNames);
    item->setData(Qt::UserRole, i);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(FSelection.Selected(i) ? Qt::Checked : Qt::Unchecked);
  }
  lstNames->setUpdatesEnabled(true);
  FFilling = false;
  emit countChanged();
}

// --- wizard -------------------------------------------------------------------------

TfrmReverseEngineering::TfrmReverseEngineering(QWidget* Parent, TModelHolder& Holder,
                                               TPagePainter& Painter, TConnection& Connection,
                                               TConfig& Config, TShellPrompts& Prompts,
                                               const QString& Caption)
    : QDialog(Parent), lstSchemas(new QListWidget(this)), edtSearch(new QLineEdit(this)),
      lblNoSchemas(new QLabel(
          QStringLiteral("No database schemas available. Press Next to continue..."), this)),
      tabObjects(new QTabWidget(this)), memLog(new QPlainTextEdit(this)),
      lblProgress(new QLabel(this)), pbProgress(new QProgressBar(this)),
      lblStatus(new QLabel(this)), btnBack(new QPushButton(QStringLiteral("<< Back"), this)),
      btnNext(new QPushButton(QStringLiteral("Next >>"), this)),
      btnStart(new QPushButton(QStringLiteral("Start >>"), this)),
      btnAccept(new QPushButton(QStringLiteral("Accept"), this)),
      btnCancel(new QPushButton(QStringLiteral("Cancel"), this)), FHolder(Holder),
      FPainter(Painter), FConnection(Connection), FConfig(Config), FPrompts(Prompts),
      FPages(new QStackedWidget(this)) {
  setWindowTitle(Caption.isEmpty() ? QStringLiteral("Import Schema Objects...") : Caption);
  lstSchemas->setObjectName(QStringLiteral("lstSchemas"));
  edtSearch->setObjectName(QStringLiteral("edtSearch"));
  edtSearch->setPlaceholderText(QStringLiteral("Search"));
  memLog->setObjectName(QStringLiteral("memLog"));
  memLog->setReadOnly(true);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  btnNext->setObjectName(QStringLiteral("btnNext"));
  btnStart->setObjectName(QStringLiteral("btnStart"));
  btnAccept->setObjectName(QStringLiteral("btnAccept"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  pbProgress->setRange(0, 0);
  pbProgress->setVisible(false);

  auto* page1 = new QWidget(FPages);
  auto* l1 = new QVBoxLayout(page1);
  l1->addWidget(new QLabel(QStringLiteral("Select the database schemas to read:"), page1));
  l1->addWidget(edtSearch);
  l1->addWidget(lstSchemas, 1);
  l1->addWidget(lblNoSchemas);
  connect(edtSearch, &QLineEdit::textEdited, this, [this](const QString& Text) {
    for (int i = 0; i < lstSchemas->count() && !Text.isEmpty(); ++i)
      if (lstSchemas->item(i)->text().startsWith(Text, Qt::CaseInsensitive)) {
        lstSchemas->setCurrentRow(i);
        lstSchemas->scrollToItem(lstSchemas->item(i));
        break;
      }
  });

  auto* page2 = new QWidget(FPages);
  auto* l2 = new QVBoxLayout(page2);
  tabObjects->setObjectName(QStringLiteral("tabObjects"));
  for (int k = 0; k < 5; ++k) {
    FLists[k] = new TfrmSelectObjectList(tabObjects);
    FLists[k]->setObjectName(QStringLiteral("lst") + QString::fromLatin1(kKinds[k]));
    connect(FLists[k], &TfrmSelectObjectList::countChanged, this, [this] { UpdateTabCaptions(); });
    tabObjects->addTab(FLists[k], QString::fromLatin1(kKinds[k]));
  }
  auto* options = new QWidget(tabObjects);
  auto* lo = new QVBoxLayout(options);
  for (int i = 0; i < 9; ++i) {
    FOptionBoxes[i] = new QCheckBox(QString::fromLatin1(kOptionBoxes[i].Caption), options);
    lo->addWidget(FOptionBoxes[i]);
  }
  lo->addStretch();
  tabObjects->addTab(options, QStringLiteral("Options"));
  l2->addWidget(tabObjects);

  auto* page3 = new QWidget(FPages);
  auto* l3 = new QVBoxLayout(page3);
  l3->addWidget(memLog);
  FPages->addWidget(page1);
  FPages->addWidget(page2);
  FPages->addWidget(page3);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(lblStatus, 1);
  for (QPushButton* b : {btnBack, btnNext, btnStart, btnAccept, btnCancel})
    buttons->addWidget(b);
  auto* progress = new QHBoxLayout;
  progress->addWidget(lblProgress, 1);
  progress->addWidget(pbProgress, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FPages, 1);
  layout->addLayout(progress);
  layout->addLayout(buttons);
  connect(btnBack, &QPushButton::clicked, this, [this] { ShowPage(PageIndex() - 1); });
  connect(btnNext, &QPushButton::clicked, this, [this] { Next(); });
  connect(btnStart, &QPushButton::clicked, this, [this] { StartRead(); });
  connect(btnAccept, &QPushButton::clicked, this, [this] { Accept(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });

  ReadOptions();
  FJob = std::make_unique<TCatalogJob>(FConnection.OpenedText(), FConnection.Catalog(),
                                       *FHolder.Schema2());
  lblStatus->setText(FConnection.Name() + QStringLiteral(" - ") +
                     CatalogName(FConnection.Catalog()));
  ShowPage(0);
  resize(760, 540);
}

TfrmReverseEngineering::~TfrmReverseEngineering() {
  if (FJob) FJob->Cancel();
}

int TfrmReverseEngineering::PageIndex() const {
  return FPages->currentIndex();
}

void TfrmReverseEngineering::ShowPage(int Index) {
  FPages->setCurrentIndex(std::clamp(Index, 0, 2));
  const int p = PageIndex();
  btnBack->setEnabled(p == 1 && !FWorking);
  btnNext->setVisible(p == 0);
  btnNext->setEnabled(!FWorking);
  btnStart->setVisible(p == 1);
  btnStart->setEnabled(!FWorking);
  btnAccept->setVisible(p == 2);
  btnAccept->setEnabled(p == 2 && !FWorking && FImported);
}

void TfrmReverseEngineering::ReadOptions() {
  FOptions.ReadConfig(FConfig.FReverseEngineering);
  for (int i = 0; i < 9; ++i)
    FOptionBoxes[i]->setChecked(FOptions.*kOptionBoxes[i].Field);
}

void TfrmReverseEngineering::WriteOptions() {
  for (int i = 0; i < 9; ++i)
    FOptions.*kOptionBoxes[i].Field = FOptionBoxes[i]->isChecked();
  FOptions.WriteConfig(FConfig.FReverseEngineering);
}

void TfrmReverseEngineering::Log(const QString& Line) {
  memLog->appendPlainText(Line);
}

bool TfrmReverseEngineering::RunJob(const QString& Caption,
                                    std::function<void(TCatalogAdo&)> Work) {
  FWorking = true;
  FCancelRequested = false;
  FLastError.clear();
  ShowPage(PageIndex());
  lblProgress->setText(Caption);
  pbProgress->setVisible(true);
  FJob->Start(std::move(Work));
  // The window stays alive while the worker reads; Cancel ends the wait at once.
  while (!FJob->Finished() && !FCancelRequested) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
    for (const QString& line : FJob->TakeProgress()) {
      lblProgress->setText(line);
      if (PageIndex() == 2) Log(line);
    }
    if (OnWaiting) OnWaiting();
  }
  FWorking = false;
  pbProgress->setVisible(false);
  lblProgress->clear();
  bool ok = true;
  if (FCancelRequested) {
    // The worker stops at its next step and its reader is dropped with it.
    FJob->Cancel();
    FJob = std::make_unique<TCatalogJob>(FConnection.OpenedText(), FConnection.Catalog(),
                                         *FHolder.Schema2());
    FLastError = QStringLiteral("Cancelled.");
    ok = false;
  } else {
    for (const QString& line : FJob->TakeProgress())
      if (PageIndex() == 2) Log(line);
    FLastError = FJob->Error();
    ok = FLastError.isEmpty();
  }
  ShowPage(PageIndex());
  return ok;
}

void TfrmReverseEngineering::CancelWork() {
  FCancelRequested = true;
}

bool TfrmReverseEngineering::Open() {
  // Shared with the worker, which may outlive this call after a cancel.
  auto found = std::make_shared<QStringList>();
  if (!RunJob(QStringLiteral("Reading schema information. One moment please..."),
              [found](TCatalogAdo& C) { C.GetSchemata(*found); })) {
    if (!FCancelRequested) ReportError(FLastError);
    return false;
  }
  const QStringList schemas = *found;
  lstSchemas->clear();
  for (const QString& s : schemas) {
    auto* item = new QListWidgetItem(s, lstSchemas);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The product's own catalogues are offered but not read unless asked for.
    item->setCheckState(IsSystemSchema(s) ? Qt::Unchecked : Qt::Checked);
  }
  lblNoSchemas->setVisible(schemas.isEmpty());
  lstSchemas->setVisible(!schemas.isEmpty());
  return true;
}

bool TfrmReverseEngineering::Next() {
  QStringList filter;
  for (int i = 0; i < lstSchemas->count(); ++i)
    if (lstSchemas->item(i)->checkState() == Qt::Checked)
      filter.append(lstSchemas->item(i)->text());
  const TSchema2* schema = FHolder.Schema2();
  const bool views = schema->UseViews(), routines = schema->UseRoutines();
  const bool sequences = schema->UseSequences(), generators = schema->UseGenerators();
  struct TListing {
    QStringList Names[5];
    bool Supported[5] = {true, false, false, false, false};
  };
  // Shared with the worker, which may outlive this call after a cancel.
  auto listing = std::make_shared<TListing>();
  listing->Supported[1] = views;
  listing->Supported[2] = routines;
  if (!RunJob(QStringLiteral("Reading schema information. One moment please..."),
              [=](TCatalogAdo& C) {
                TListing& l = *listing;
                C.FSchemaFilter = filter;
                C.GetTableNames(l.Names[0]);
                if (views) C.GetViewNames(l.Names[1]);
                if (routines) C.GetRoutineNames(l.Names[2]);
                l.Supported[3] = C.FObjectTypes.Contains(cotSequence) && sequences;
                l.Supported[4] = C.FObjectTypes.Contains(cotGenerator) && generators;
                if (l.Supported[3]) C.GetSequenceNames(l.Names[3]);
                if (l.Supported[4]) C.GetGeneratorNames(l.Names[4]);
              })) {
    if (!FCancelRequested) ReportError(FLastError);
    return false;
  }
  for (int k = 0; k < 5; ++k) {
    // Catalogue order means nothing to a reader of the list.
    listing->Names[k].sort(Qt::CaseInsensitive);
    FLists[k]->Init(listing->Names[k], true);
    tabObjects->setTabVisible(k, listing->Supported[k]);
  }
  UpdateTabCaptions();
  ShowPage(1);
  return true;
}

void TfrmReverseEngineering::UpdateTabCaptions() {
  for (int k = 0; k < 5; ++k) {
    const int n = FLists[k]->Selection().Count();
    tabObjects->setTabText(k, QString::fromLatin1(kKinds[k]) +
                                  (n > 0 ? QStringLiteral(" (%1)").arg(n) : QString()));
  }
}

bool TfrmReverseEngineering::StartRead() {
  if (FImported) return false;
  WriteOptions();
  if (FExcludeList)
    for (int k = 0; k < 5; ++k)
      FLists[k]->Selection().GetExcludeList(QString::fromLatin1(kPrefixes[k]), *FExcludeList);
  QStringList selected[5];
  for (int k = 0; k < 5; ++k)
    if (!tabObjects->isTabVisible(k))
      selected[k].clear();
    else
      selected[k] = FLists[k]->Selection().GetSelected();
  memLog->clear();
  ShowPage(2);
  const TReverseEngineeringConfig options = FOptions;
  const bool ok = RunJob(QStringLiteral("Reading database objects..."), [=](TCatalogAdo& C) {
    C.PrepareCatalogTables(selected[0]);
    C.PrepareCatalogViews(selected[1]);
    C.PrepareCatalogRoutines(selected[2]);
    C.PrepareCatalogSequences(selected[3]);
    C.PrepareCatalogGenerators(selected[4]);
    options.ApplyTo(C, *C.FDestSchema);
    C.Execute();
  });
  if (ok) {
    // The snapshot is taken before the first change: Cancel reads it back,
    // so not even views updated in place remain.
    FModifiedBefore = FHolder.Modified();
    FHolder.StartUndo(QStringLiteral("Reverse Engineering"));
    FEngine = std::make_unique<TReverseEngineering>(FHolder, *FJob->Catalog());
    FEngine->FExtractViewColumns = FOptions.FExtractViewColumns;
    FEngine->OnLog = [this](const QString& Line) { Log(Line); };
    FImported = true; // whatever is made is rolled back on cancel
    try {
      FEngine->Import();
    } catch (const EQvError& e) {
      FLastError = e.Message();
    }
  } else
    Log(FLastError);
  Log(QStringLiteral("\r\n\r\nReverse engineering completed..."));
  if (!ok && FCancelRequested) {
    ShowPage(1);
    return false;
  }
  ShowPage(2);
  btnAccept->setEnabled(FImported);
  if (!FLastError.isEmpty()) ReportError(FLastError);
  return FImported && FLastError.isEmpty();
}

void TfrmReverseEngineering::Accept() {
  if (!FImported) return;
  lblProgress->setText(QStringLiteral("Processing objects. One moment please..."));
  QCoreApplication::processEvents();
  const int offset = FConfig.FAutoLayoutOffset > 0 ? FConfig.FAutoLayoutOffset : 100;
  if (!FEngine->ImportedBoxes().isEmpty()) FEngine->Place(FPainter, offset);
  FHolder.CommitUndo();
  FAccepted = true;
  FHolder.SetModified(true);
  lblProgress->clear();
  QDialog::accept();
}

void TfrmReverseEngineering::reject() {
  if (FWorking) {
    CancelWork();
    return;
  }
  if (PageIndex() == 2 && btnAccept->isEnabled() &&
      FPrompts.Ask(this, QStringLiteral("Cancel reverse engineering process?"), false) !=
          TShellPrompts::Yes)
    return;
  QDialog::reject();
}

void TfrmReverseEngineering::done(int Result) {
  if (FWorking) {
    CancelWork();
    return;
  }
  if (FImported && !FAccepted) {
    // Nothing of the run stays: the model text is read back as it was.
    FEngine.reset();
    FHolder.RollBackUndo();
    FHolder.SetModified(FModifiedBefore);
    FImported = false;
  }
  WriteOptions();
  QDialog::done(Result);
}

// Compiled here, not with the other windows: the catalogue and the comparison
// name their object kinds alike.
#include "moc_ReverseWizard.cpp"
