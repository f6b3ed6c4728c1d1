#pragma once
// The "Generate Database" dialog: the user picks a page, the objects to script
// and the generate options; Execute writes the options to the settings,
// generates the create and drop scripts and shows them in the DDL viewer.

#include "foundation/UnitConfig.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class TDesignPage;
class TModelHolder;
class TShellPrompts;

class TfrmGenerateDatabase : public QDialog {
  Q_OBJECT

public:
  enum TListKind { lkTables, lkViews, lkRoutines, lkGenerators, lkSequences, lkCount };
  // Receives the finished scripts; the DDL viewer unless replaced.
  using TShowResult = std::function<void(const QString& CreateSQL, const QString& DropSQL)>;

  TfrmGenerateDatabase(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                       TModelHolder* Holder, TDesignPage* ActivePage);
  // Where the result viewer's "Execute SQL" sends its text.
  void SetExecuteHandler(std::function<void(const QString&)> Handler) {
    FExecuteSql = std::move(Handler);
  }

  QComboBox* PageList() const { return FPageList; }
  QTabWidget* ListTabs() const { return FListTabs; }
  QListWidget* List(TListKind Kind) const { return FLists.at(Kind).List; }
  QLineEdit* Filter(TListKind Kind) const { return FLists.at(Kind).Filter; }
  QCheckBox* ShortList(TListKind Kind) const { return FLists.at(Kind).ShortList; }
  // The option check box with that caption; null when there is none.
  QCheckBox* OptionBox(const QString& Caption) const;
  QRadioButton* EnclosureButton(int Value) const;
  int CheckedCount(TListKind Kind) const;

  // Checks or unchecks every row, or only the rows whose name passes the filter.
  void CheckRows(TListKind Kind, bool State, bool FilteredOnly);
  // "Select All Objects" and "Unselect All Objects": all five lists.
  void CheckAllLists(bool State);

  // The options as the controls show them; options the target does not offer
  // keep their stored values.
  TGenerateDatabaseConfig Options() const;
  // Stores the options, generates and shows the scripts; false when the
  // generation failed (the error is reported).
  bool Execute();
  const QString& CreateSQL() const { return FCreateSQL; }
  const QString& DropSQL() const { return FDropSQL; }
  void SetShowResult(TShowResult Value) { FShowResult = std::move(Value); }

private:
  std::function<void(const QString&)> FExecuteSql;
  struct TObjectList {
    QString Caption;
    QWidget* Page = nullptr;
    QListWidget* List = nullptr;
    QLineEdit* Filter = nullptr;
    QCheckBox* ShortList = nullptr;
  };
  void CreateList(TListKind Kind, const QString& Caption);
  QWidget* CreateOptions();
  void FillLists(TDesignPage* Page, bool UseSelection);
  void ApplyFilter(TListKind Kind);
  void UpdateCaptions();
  void ShowResult();

  TConfig& FConfig;
  TShellPrompts& FPrompts;
  TModelHolder* FHolder;
  QComboBox* FPageList = nullptr;
  QTabWidget* FListTabs = nullptr;
  std::array<TObjectList, lkCount> FLists;
  std::array<QRadioButton*, 3> FEnclosures{};
  QList<QCheckBox*> FOptionBoxes;
  TShowResult FShowResult;
  QString FCreateSQL;
  QString FDropSQL;
  bool FFilling = false;
};
