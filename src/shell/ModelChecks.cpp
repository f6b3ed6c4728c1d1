/*
 * Builds the "Search" dialog and runs validation or search over a model window, with results shown
 * in that window's result list. Search opens TfrmSearch on Config's history. When accepted, it
 * moves the text to the front of the history and writes it out. It then has Apply fill a
 * TSearchObject, and ShowSearch runs it. Validate takes its hint and warning switches from Config.
 * It installs a callback on the result list that writes changed switches back and validates again.
 */
#include "shell/ModelChecks.h"

#include "foundation/UnitConfig.h"
#include "model/InterfaceControl.h"
#include "model/Search.h"
#include "model/Validation.h"
#include "shell/ModelWindow.h"
#include "shell/ResultList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Cap on the stored search history; once a 21st distinct text is added, the oldest entry is
// dropped.
constexpr int kHistoryMax = 20;

QCheckBox* NewCheck(QWidget* Parent, const QString& Text, const QString& Name, bool Checked) {
  auto* box = new QCheckBox(Text, Parent);
  box->setObjectName(Name);
  box->setChecked(Checked);
  return box;
}

} // namespace

// The check boxes are built and given their starting state in the initialiser list, before any
// signal is connected, so setting them does not call UpdateOk. FOk stays null until the button box
// exists.
TfrmSearch::TfrmSearch(QWidget* Parent, const QStringList& History)
    : QDialog(Parent), FText(new QComboBox(this)),
      FCase(NewCheck(this, QStringLiteral("Case sensitive"), QStringLiteral("chkCase"), false)),
      FWhole(NewCheck(this, QStringLiteral("Whole words only"), QStringLiteral("chkWhole"), false)),
      FActivePage(NewCheck(this, QStringLiteral("Search in active page only"),
                           QStringLiteral("chkActivePage"), false)),
      FTables(NewCheck(this, QStringLiteral("Tables"), QStringLiteral("chkTables"), true)),
      FRelationships(NewCheck(this, QStringLiteral("Relationships"),
                              QStringLiteral("chkRelationships"), true)),
      FViews(NewCheck(this, QStringLiteral("Views"), QStringLiteral("chkViews"), true)),
      FRoutineGroups(NewCheck(this, QStringLiteral("Routine groups"),
                              QStringLiteral("chkRoutineGroups"), true)),
      FOk(nullptr) {
  setObjectName(QStringLiteral("frmSearch"));
  setWindowTitle(QStringLiteral("Search"));
  FText->setObjectName(QStringLiteral("cbText"));
  FText->setEditable(true);
  // Typing a text does not add it to the list; only Search changes the history.
  FText->setInsertPolicy(QComboBox::NoInsert);
  FText->addItems(History);
  // Search always prepends, so the first history entry is the most recent text and is offered
  // again.
  FText->setCurrentText(History.isEmpty() ? QString() : History.first());
  // Selects the whole preselected text so that typing replaces it.
  FText->lineEdit()->selectAll();

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Text to find"), FText);
  auto* options = new QGroupBox(QStringLiteral("Options"), this);
  auto* optionsLayout = new QVBoxLayout(options);
  for (QCheckBox* box : {FCase, FWhole, FActivePage})
    optionsLayout->addWidget(box);
  auto* scope = new QGroupBox(QStringLiteral("Scope"), this);
  auto* scopeLayout = new QVBoxLayout(scope);
  for (QCheckBox* box : {FTables, FRelationships, FViews, FRoutineGroups}) {
    scopeLayout->addWidget(box);
    // Only the scope boxes are connected, because OK depends on at least one kind being ticked;
    // the match options never affect it.
    connect(box, &QCheckBox::toggled, this, [this] { UpdateOk(); });
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Must be set before the currentTextChanged connection and the final UpdateOk call, since
  // UpdateOk dereferences FOk.
  FOk = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(FText, &QComboBox::currentTextChanged, this, [this] { UpdateOk(); });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(options);
  layout->addWidget(scope);
  layout->addWidget(buttons);
  UpdateOk();
}

// Maps the four searchable kinds to their boxes; any other type gets null. Apply only asks for the
// four.
QCheckBox* TfrmSearch::Kind(TDesignObjectType Type) const {
  switch (Type) {
  case dotTable:
    return FTables;
  case dotRelationship:
    return FRelationships;
  case dotView:
    return FViews;
  case dotRoutineGroup:
    return FRoutineGroups;
  default:
    return nullptr;
  }
}

QString TfrmSearch::Text() const {
  return FText->currentText();
}

// OK is enabled only with a non-empty text and at least one kind ticked; unticking all four
// disables it.
void TfrmSearch::UpdateOk() {
  const bool anyKind = FTables->isChecked() || FRelationships->isChecked() || FViews->isChecked() ||
                       FRoutineGroups->isChecked();
  FOk->setEnabled(anyKind && !Text().isEmpty());
}

void TfrmSearch::Apply(TSearchObject& Search) const {
  Search.FText = Text();
  Search.FCaseSensitive = FCase->isChecked();
  Search.FWholeWordsOnly = FWhole->isChecked();
  Search.FActivePageOnly = FActivePage->isChecked();
  // Builds the mask from the ticked kinds. For example, Tables and Views ticked give
  // TypeBit(dotTable) | TypeBit(dotView) with ticked equal to 2.
  TDesignObjectTypes mask = 0;
  int ticked = 0;
  for (TDesignObjectType type : {dotTable, dotRelationship, dotView, dotRoutineGroup})
    if (Kind(type)->isChecked()) {
      mask |= TypeBit(type);
      ++ticked;
    }
  // Every kind ticked leaves the mask empty, so that notes, group boxes and
  // the model's own texts are searched as well.
  Search.FObjectMask = ticked == 4 ? 0 : mask;
}

namespace ModelChecks {

// Does nothing without a window. The hidden message codes are parsed from the stored setting on
// each run.
void Validate(TModelWindow* Window, TConfig& Config) {
  if (!Window) return;
  TValidateOptions options;
  options.ShowHints = Config.FValidationShowHints;
  options.ShowWarnings = Config.FValidationShowWarnings;
  options.HiddenCodes = TValidateOptions::ParseCodes(Config.FValidationHideMsg);
  TValidate writer(options);
  ValidateObjects(*Window->Holder(), writer);
  TResultList* list = Window->Results();
  list->ShowValidation(writer);
  list->HintsBox()->setChecked(options.ShowHints);
  list->WarningsBox()->setChecked(options.ShowWarnings);
  // Captures Config by reference, so Config must outlive the result list. Each toggle stores the
  // switches and runs Validate again, which reinstalls this callback.
  list->OnSwitchesChanged = [Window, &Config](bool Hints, bool Warnings) {
    Config.FValidationShowHints = Hints;
    Config.FValidationShowWarnings = Warnings;
    Validate(Window, Config);
  };
}

void ShowSearch(TModelWindow* Window, TSearchObject& Search) {
  if (!Window) return;
  SearchObjects(*Window->Holder(), Search);
  Window->Results()->ShowSearch(Search);
}

bool Search(TModelWindow* Window, TConfig& Config, QWidget* Parent) {
  if (!Window) return false;
  TfrmSearch dialog(Parent, Config.FSearchHistory);
  // An empty text is treated like a cancel, and the history is left untouched.
  if (dialog.exec() != QDialog::Accepted || dialog.Text().isEmpty()) return false;
  const QString text = dialog.Text();
  // Removing before prepending moves a repeated text to the front instead of duplicating it. For
  // example, the history [a, b, c] becomes [b, a, c] after searching for b.
  Config.FSearchHistory.removeAll(text);
  Config.FSearchHistory.prepend(text);
  while (Config.FSearchHistory.size() > kHistoryMax)
    Config.FSearchHistory.removeLast();
  // The history is written before the search runs, so it is kept even if the search finds nothing.
  Config.WriteSearchHistory();
  TSearchObject search;
  dialog.Apply(search);
  ShowSearch(Window, search);
  return true;
}

} // namespace ModelChecks
