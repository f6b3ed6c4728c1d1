#pragma once
// "&Validate" and "&Search..." of the main window: the model checked against
// its target, or searched for a text; both fill the model window's result list.

#include "model/ERObject.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class TConfig;
class TModelWindow;
class TSearchObject;

// The "Search" dialog: the text (with the search history), the match options
// and the object kinds.
class TfrmSearch : public QDialog {
  Q_OBJECT

public:
  TfrmSearch(QWidget* Parent, const QStringList& History);

  // The options as chosen; all four kinds ticked search every kind.
  void Apply(TSearchObject& Search) const;
  QString Text() const;

  QComboBox* TextBox() const { return FText; }
  QCheckBox* CaseSensitive() const { return FCase; }
  QCheckBox* WholeWords() const { return FWhole; }
  QCheckBox* ActivePageOnly() const { return FActivePage; }
  QCheckBox* Kind(TDesignObjectType Type) const;
  QPushButton* OkButton() const { return FOk; }

private:
  void UpdateOk();

  QComboBox* FText;
  QCheckBox* FCase;
  QCheckBox* FWhole;
  QCheckBox* FActivePage;
  QCheckBox* FTables;
  QCheckBox* FRelationships;
  QCheckBox* FViews;
  QCheckBox* FRoutineGroups;
  QPushButton* FOk;
};

namespace ModelChecks {

// Validates with the stored hint and warning switches and shows the findings.
void Validate(TModelWindow* Window, TConfig& Config);
// Asks for the search in the "Search" dialog, keeps the text in the history
// and shows the results; false when cancelled.
bool Search(TModelWindow* Window, TConfig& Config, QWidget* Parent);
// Runs a search that is set up and shows its results.
void ShowSearch(TModelWindow* Window, TSearchObject& Search);

} // namespace ModelChecks
