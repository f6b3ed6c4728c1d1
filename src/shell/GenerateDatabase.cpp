#include "shell/GenerateDatabase.h"

#include "foundation/Errors.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"
#include "script/Scripter.h"
#include "shell/DDLViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <type_traits>
#include <utility>

namespace {
struct TOptionBox {
  const char* Caption;
  bool TGenerateDatabaseConfig::*Field;
};

const TOptionBox kOptionBoxes[] = {
    {"Domains", &TGenerateDatabaseConfig::FDomains},
    {"Indexes", &TGenerateDatabaseConfig::FIndexes},
    {"Triggers", &TGenerateDatabaseConfig::FTriggers},
    {"Foreign Keys", &TGenerateDatabaseConfig::FForeignKeys},
    {"Comments", &TGenerateDatabaseConfig::FComments},
    {"Model Script", &TGenerateDatabaseConfig::FModelScript},
    {"Generate Drop DDL", &TGenerateDatabaseConfig::FDropScript},
    {"Include descriptive headers", &TGenerateDatabaseConfig::FDescriptiveHeaders},
    {"Export domain declaration as native data type", &TGenerateDatabaseConfig::FNativeDomains},
    {"Apply explicit \"NULL\" constraint for table columns",
     &TGenerateDatabaseConfig::FApplyNullKeyword},
    {"Include foreign key constraints in create table statement",
     &TGenerateDatabaseConfig::FTableFKConstraints},
    {"Generate empty comment statements", &TGenerateDatabaseConfig::FEmptyComments},
    {"Create the schemas the objects use", &TGenerateDatabaseConfig::FCreateSchemas},
};

const char* const kEnclosureCaptions[] = {"No enclosures", "Use enclosures", "Use schema default"};

constexpr int kObjectRole = Qt::UserRole;

template <typename T> QVariant ObjectData(T* Object) {
  return QVariant::fromValue(reinterpret_cast<quintptr>(Object));
}

template <typename T> T* ItemObject(const QListWidgetItem* Item) {
  return reinterpret_cast<T*>(Item->data(kObjectRole).value<quintptr>());
}

// One line of text over the dialog while a long job runs.
class TProgressWindow {
public:
  TProgressWindow(QWidget* Parent, const QString& Text) : FWindow(Parent, Qt::Tool) {
    FWindow.setObjectName(QStringLiteral("frmProgress"));
    FWindow.setWindowTitle(QStringLiteral("Generate Database"));
    auto* layout = new QVBoxLayout(&FWindow);
    auto* label = new QLabel(Text, &FWindow);
    label->setObjectName(QStringLiteral("lblProgress"));
    layout->addWidget(label);
    FWindow.show();
    // Drawn before the job holds the thread.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

private:
  QDialog FWindow;
};
} // namespace

TfrmGenerateDatabase::TfrmGenerateDatabase(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                                           TModelHolder* Holder, TDesignPage* ActivePage)
    : QDialog(Parent), FConfig(Config), FPrompts(Prompts), FHolder(Holder) {
  setObjectName(QStringLiteral("frmGenerateDatabase"));
  setWindowTitle(QStringLiteral("Generate Database"));
  setSizeGripEnabled(true);
  resize(760, 520);
  const TSchema2& schema = *FHolder->Schema2();

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top, 1);

  auto* left = new QVBoxLayout;
  top->addLayout(left, 1);
  auto* pageRow = new QHBoxLayout;
  auto* pageLabel = new QLabel(QStringLiteral("&Page:"), this);
  FPageList = new QComboBox(this);
  FPageList->setObjectName(QStringLiteral("cbPage"));
  pageLabel->setBuddy(FPageList);
  pageRow->addWidget(pageLabel);
  pageRow->addWidget(FPageList, 1);
  left->addLayout(pageRow);

  FListTabs = new QTabWidget(this);
  FListTabs->setObjectName(QStringLiteral("tabObjects"));
  left->addWidget(FListTabs, 1);
  CreateList(lkTables, QStringLiteral("Tables"));
  CreateList(lkViews, QStringLiteral("Views"));
  CreateList(lkRoutines, QStringLiteral("Routines"));
  CreateList(lkGenerators, QStringLiteral("Generators"));
  CreateList(lkSequences, QStringLiteral("Sequences"));
  FListTabs->setTabVisible(lkViews, schema.UseViews());
  FListTabs->setTabVisible(lkRoutines, schema.UseRoutines());
  FListTabs->setTabVisible(lkGenerators, schema.UseGenerators());
  FListTabs->setTabVisible(lkSequences, schema.UseSequences());

  auto* allRow = new QHBoxLayout;
  auto* selectAll = new QPushButton(QStringLiteral("Select All Objects"), this);
  selectAll->setObjectName(QStringLiteral("btnSelectAllObjects"));
  selectAll->setShortcut(QKeySequence(Qt::Key_F10));
  selectAll->setToolTip(QStringLiteral("F10"));
  auto* unselectAll = new QPushButton(QStringLiteral("Unselect All Objects"), this);
  unselectAll->setObjectName(QStringLiteral("btnUnselectAllObjects"));
  unselectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10));
  unselectAll->setToolTip(QStringLiteral("Ctrl+F10"));
  connect(selectAll, &QPushButton::clicked, this, [this] { CheckAllLists(true); });
  connect(unselectAll, &QPushButton::clicked, this, [this] { CheckAllLists(false); });
  for (QPushButton* b : {selectAll, unselectAll})
    b->setAutoDefault(false);
  allRow->addWidget(selectAll);
  allRow->addWidget(unselectAll);
  allRow->addStretch(1);
  left->addLayout(allRow);

  top->addWidget(CreateOptions());

  auto* buttons = new QDialogButtonBox(this);
  auto* execute = buttons->addButton(QStringLiteral("Execute"), QDialogButtonBox::ActionRole);
  execute->setObjectName(QStringLiteral("btnExecute"));
  execute->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  execute->setToolTip(QStringLiteral("Ctrl+E"));
  auto* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("btnClose"));
  connect(execute, &QPushButton::clicked, this, [this] { Execute(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  int active = 0;
  for (int i = 0; i < FHolder->Pages()->Count(); ++i) {
    TDesignPage* page = FHolder->Pages()->Items(i);
    FPageList->addItem(page->Name(), page->PageID());
    if (page == ActivePage) active = i;
  }
  FPageList->setCurrentIndex(active);
  FillLists(FHolder->Pages()->Count() > 0 ? FHolder->Pages()->Items(active) : nullptr, true);
  connect(FPageList, &QComboBox::currentIndexChanged, this, [this](int Index) {
    FillLists(Index >= 0 ? FHolder->Pages()->Items(Index) : nullptr, false);
  });
  FListTabs->setCurrentIndex(lkTables);
}

void TfrmGenerateDatabase::CreateList(TListKind Kind, const QString& Caption) {
  TObjectList& l = FLists.at(Kind);
  l.Caption = Caption;
  l.Page = new QWidget(FListTabs);
  auto* layout = new QVBoxLayout(l.Page);
  l.Filter = new QLineEdit(l.Page);
  l.Filter->setObjectName(QStringLiteral("edFilter") + Caption);
  l.Filter->setPlaceholderText(QStringLiteral("Filter"));
  l.Filter->setClearButtonEnabled(true);
  layout->addWidget(l.Filter);
  l.List = new QListWidget(l.Page);
  l.List->setObjectName(QStringLiteral("lst") + Caption);
  layout->addWidget(l.List, 1);

  auto* row = new QHBoxLayout;
  const std::pair<const char*, std::pair<bool, bool>> commands[] = {
      {"Check All", {true, false}},
      {"Uncheck All", {false, false}},
      {"Check Filtered", {true, true}},
      {"Uncheck Filtered", {false, true}}};
  for (const auto& [text, how] : commands) {
    auto* button = new QPushButton(QString::fromLatin1(text), l.Page);
    button->setAutoDefault(false);
    button->setObjectName(QStringLiteral("btn") + QString::fromLatin1(text).remove(u' ') + Caption);
    const bool state = how.first;
    const bool filtered = how.second;
    connect(button, &QPushButton::clicked, this,
            [this, Kind, state, filtered] { CheckRows(Kind, state, filtered); });
    row->addWidget(button);
  }
  row->addStretch(1);
  l.ShortList = new QCheckBox(QStringLiteral("Short list"), l.Page);
  l.ShortList->setObjectName(QStringLiteral("chkShortList") + Caption);
  row->addWidget(l.ShortList);
  layout->addLayout(row);

  connect(l.Filter, &QLineEdit::textChanged, this, [this, Kind] { ApplyFilter(Kind); });
  connect(l.ShortList, &QCheckBox::toggled, this, [this, Kind] { ApplyFilter(Kind); });
  connect(l.List, &QListWidget::itemChanged, this, [this, Kind] {
    if (FFilling) return;
    UpdateCaptions();
    if (FLists.at(Kind).ShortList->isChecked()) ApplyFilter(Kind);
  });
  FListTabs->addTab(l.Page, Caption);
}

QWidget* TfrmGenerateDatabase::CreateOptions() {
  const TSchema2& schema = *FHolder->Schema2();
  TGenerateDatabaseConfig stored;
  stored.ReadConfig(FConfig.FGenerateDatabase);

  auto* group = new QGroupBox(QStringLiteral("Options"), this);
  group->setObjectName(QStringLiteral("grpOptions"));
  auto* layout = new QVBoxLayout(group);
  for (const TOptionBox& o : kOptionBoxes) {
    auto* box = new QCheckBox(QString::fromLatin1(o.Caption), group);
    box->setChecked(stored.*o.Field);
    layout->addWidget(box);
    FOptionBoxes << box;
  }
  const auto boxOf = [this](bool TGenerateDatabaseConfig::*Field) {
    for (size_t i = 0; i < std::size(kOptionBoxes); ++i)
      if (kOptionBoxes[i].Field == Field) return FOptionBoxes.at(static_cast<qsizetype>(i));
    return static_cast<QCheckBox*>(nullptr);
  };
  boxOf(&TGenerateDatabaseConfig::FDomains)->setVisible(schema.UseDomains());
  boxOf(&TGenerateDatabaseConfig::FTriggers)->setVisible(schema.UseTriggers());
  boxOf(&TGenerateDatabaseConfig::FForeignKeys)->setVisible(schema.UseForeignKeys());
  if (!schema.UseDomains()) {
    QCheckBox* native = boxOf(&TGenerateDatabaseConfig::FNativeDomains);
    native->setChecked(true);
    native->setEnabled(false);
  }
  boxOf(&TGenerateDatabaseConfig::FCreateSchemas)->setVisible(schema.CanCreateSchemas());
  if (schema.ForeignKeysOnlyInTable()) {
    // The target has no separate statement for them: inside CREATE TABLE or nowhere.
    QCheckBox* inTable = boxOf(&TGenerateDatabaseConfig::FTableFKConstraints);
    inTable->setChecked(true);
    inTable->setEnabled(false);
  }

  auto* enclosures = new QGroupBox(QStringLiteral(" Case sensitive identifiers "), group);
  enclosures->setObjectName(QStringLiteral("grpEnclosures"));
  auto* encLayout = new QVBoxLayout(enclosures);
  for (int i = 0; i < 3; ++i) {
    FEnclosures.at(static_cast<size_t>(i)) =
        new QRadioButton(QString::fromLatin1(kEnclosureCaptions[i]), enclosures);
    encLayout->addWidget(FEnclosures.at(static_cast<size_t>(i)));
  }
  const int stored_enclosures = std::clamp(stored.FUseEnclosures, 0, 2);
  FEnclosures.at(static_cast<size_t>(stored_enclosures))->setChecked(true);
  layout->addWidget(enclosures);
  layout->addStretch(1);
  return group;
}

QCheckBox* TfrmGenerateDatabase::OptionBox(const QString& Caption) const {
  for (QCheckBox* box : FOptionBoxes)
    if (box->text() == Caption) return box;
  return nullptr;
}

QRadioButton* TfrmGenerateDatabase::EnclosureButton(int Value) const {
  return Value >= 0 && Value < 3 ? FEnclosures.at(static_cast<size_t>(Value)) : nullptr;
}

void TfrmGenerateDatabase::FillLists(TDesignPage* Page, bool UseSelection) {
  FFilling = true;
  for (TObjectList& l : FLists)
    l.List->clear();
  if (Page) {
    TScripter defaults(FHolder);
    defaults.AddPageObjects(Page->PageID());
    const QList<TDesignObject*>& selected = Page->SelectedObjects();
    const bool bySelection = UseSelection && !selected.isEmpty();
    QSet<const TRoutineGroupData*> selectedGroups;
    for (TDesignObject* o : selected)
      if (o->ObjectType() == dotRoutineGroup)
        selectedGroups.insert(static_cast<TDbRoutineGroup*>(o)->GroupData());

    const auto add = [](QListWidget* List, const QString& Name, const QVariant& Data,
                        bool Checked) {
      auto* item = new QListWidgetItem(Name, List);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      item->setData(kObjectRole, Data);
      item->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
    };
    for (TDbTable* t : std::as_const(defaults.Tables()))
      add(FLists.at(lkTables).List, t->Name(), ObjectData(t),
          !bySelection || selected.contains(static_cast<TDesignObject*>(t)));
    for (TDbView* v : std::as_const(defaults.Views()))
      add(FLists.at(lkViews).List, v->Name(), ObjectData(v),
          !bySelection || selected.contains(static_cast<TDesignObject*>(v)));
    for (TRoutine* r : std::as_const(defaults.Routines())) {
      const auto* owner = dynamic_cast<const TRoutines*>(r->Owner());
      const bool inSelected = owner && selectedGroups.contains(owner->GroupData());
      add(FLists.at(lkRoutines).List, r->Name(), ObjectData(r), !bySelection || inSelected);
    }
    for (TSequence* g : std::as_const(defaults.Generators()))
      add(FLists.at(lkGenerators).List, g->Name(), ObjectData(g), !bySelection);
    for (TSequence* s : std::as_const(defaults.Sequences()))
      add(FLists.at(lkSequences).List, s->Name(), ObjectData(s), !bySelection);
  }
  FFilling = false;
  for (int k = 0; k < lkCount; ++k)
    ApplyFilter(static_cast<TListKind>(k));
  UpdateCaptions();
}

void TfrmGenerateDatabase::ApplyFilter(TListKind Kind) {
  const TObjectList& l = FLists.at(Kind);
  const QString filter = l.Filter->text().trimmed();
  const bool shortList = l.ShortList->isChecked();
  for (int i = 0; i < l.List->count(); ++i) {
    QListWidgetItem* item = l.List->item(i);
    const bool passes = filter.isEmpty() || item->text().contains(filter, Qt::CaseInsensitive);
    item->setHidden(!passes || (shortList && item->checkState() != Qt::Checked));
  }
}

int TfrmGenerateDatabase::CheckedCount(TListKind Kind) const {
  const QListWidget* list = FLists.at(Kind).List;
  int count = 0;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked) ++count;
  return count;
}

void TfrmGenerateDatabase::UpdateCaptions() {
  for (int k = 0; k < lkCount; ++k) {
    const int count = CheckedCount(static_cast<TListKind>(k));
    const QString& caption = FLists.at(static_cast<size_t>(k)).Caption;
    FListTabs->setTabText(k, count > 0 ? caption + QStringLiteral(" (%1)").arg(count) : caption);
  }
}

void TfrmGenerateDatabase::CheckRows(TListKind Kind, bool State, bool FilteredOnly) {
  const TObjectList& l = FLists.at(Kind);
  const QString filter = l.Filter->text().trimmed();
  FFilling = true;
  for (int i = 0; i < l.List->count(); ++i) {
    QListWidgetItem* item = l.List->item(i);
    if (FilteredOnly && !filter.isEmpty() && !item->text().contains(filter, Qt::CaseInsensitive))
      continue;
    item->setCheckState(State ? Qt::Checked : Qt::Unchecked);
  }
  FFilling = false;
  ApplyFilter(Kind);
  UpdateCaptions();
}

void TfrmGenerateDatabase::CheckAllLists(bool State) {
  for (int k = 0; k < lkCount; ++k)
    CheckRows(static_cast<TListKind>(k), State, false);
}

TGenerateDatabaseConfig TfrmGenerateDatabase::Options() const {
  TGenerateDatabaseConfig options;
  options.ReadConfig(FConfig.FGenerateDatabase);
  for (qsizetype i = 0; i < FOptionBoxes.size(); ++i) {
    const QCheckBox* box = FOptionBoxes.at(i);
    // What the target forces is not the user's choice and is not stored.
    if (!box->isHidden() && box->isEnabled()) options.*kOptionBoxes[i].Field = box->isChecked();
  }
  for (int i = 0; i < 3; ++i)
    if (FEnclosures.at(static_cast<size_t>(i))->isChecked()) options.FUseEnclosures = i;
  return options;
}

bool TfrmGenerateDatabase::Execute() {
  FCreateSQL.clear();
  FDropSQL.clear();
  const TGenerateDatabaseConfig options = Options();
  options.WriteConfig(FConfig.FGenerateDatabase);
  try {
    FConfig.WriteIni();
  } catch (const EQvError& e) {
    // The scripts can still be made; only keeping the choice failed.
    ReportError(e.Message());
  }

  try {
    TGenerateDatabaseConfig effective = options;
    TScripter::AdjustOptions(effective, *FHolder->Schema2());
    FHolder->GenerateOptions() = effective;
    TScripter scripter(FHolder);
    const auto checked = [this](TListKind Kind, auto& Target) {
      using TItem =
          std::remove_pointer_t<typename std::remove_reference_t<decltype(Target)>::value_type>;
      if (!FListTabs->isTabVisible(Kind)) return;
      const QListWidget* list = FLists.at(Kind).List;
      for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
          Target.append(ItemObject<TItem>(list->item(i)));
    };
    checked(lkTables, scripter.Tables());
    checked(lkViews, scripter.Views());
    checked(lkRoutines, scripter.Routines());
    checked(lkGenerators, scripter.Generators());
    checked(lkSequences, scripter.Sequences());
    {
      TProgressWindow progress(this, QStringLiteral("Generating script. One moment please..."));
      scripter.Generate();
    }
    FCreateSQL = scripter.CreateSQL();
    FDropSQL = scripter.DropSQL();
  } catch (const EAbort&) {
    return false;
  } catch (const EQvError& e) {
    ReportError(e.Message());
    return false;
  }
  ShowResult();
  return true;
}

void TfrmGenerateDatabase::ShowResult() {
  if (FShowResult) {
    FShowResult(FCreateSQL, FDropSQL);
    return;
  }
  TfrmDDLViewer viewer(this, FConfig, FPrompts,
                       {{QStringLiteral("Create"), FCreateSQL}, {QStringLiteral("Drop"), FDropSQL}},
                       FHolder->Schema2()->Name(), FHolder->FileName());
  if (FExecuteSql) viewer.SetExecuteHandler(FExecuteSql);
  viewer.exec();
}
