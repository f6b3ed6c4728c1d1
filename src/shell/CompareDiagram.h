#pragma once
// The compare window: the differences between a model and another model file,
// an archived revision or a database, with their code side by side; the
// alter script for the ticked objects or the model updated from the other side.

#include "compare/Compare.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHeaderView;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TConfig;
class TModelHolder;
class TShellPrompts;
class TTextCompareExt;

enum TCompareMode : int { cmRevision, cmDatabase, cmFile };

class TfrmCompareDiagram : public QDialog {
  Q_OBJECT

public:
  TfrmCompareDiagram(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                     const QString& Caption);
  ~TfrmCompareDiagram() override;

  // Compares and fills the window; Exec then shows it modally.
  void Prepare(TModelHolder* ASource, TModelHolder* ATarget, const QString& DestName,
               TCompareMode CompareMode, const QStringList* ExcludeList = nullptr,
               const TCompareOptions* Options = nullptr);
  int Execute(TModelHolder* ASource, TModelHolder* ATarget, const QString& DestName,
              TCompareMode CompareMode, const QStringList* ExcludeList = nullptr,
              const TCompareOptions* Options = nullptr);

  // Called after "Update Model" changed the source model.
  std::function<void()> FOnModelUpdated;

  TCompareList* CompareList() const { return FCompareList.get(); }
  TCompareMode CompareMode() const { return FCompareMode; }
  QTreeWidget* ObjectList() const { return FObjects; }
  QTreeWidget* DetailList() const { return FDetails; }
  TTextCompareExt* CodeView() const { return FCodeView; }
  QHeaderView* CodeHeader() const { return FCodeHeader; }
  QTabWidget* BottomTabs() const { return FTabs; }
  QComboBox* TypeFilter() const { return FTypes; }
  QCheckBox* SelectAllBox() const { return FSelectAll; }
  QCheckBox* CaseSensitiveBox() const { return FCaseSensitive; }
  QPushButton* UpdateModelButton() const { return FUpdateModel; }
  QPushButton* AlterScriptButton() const { return FAlterScript; }
  QToolButton* FilterButton(const QString& Result) const;
  QLabel* CountLabel() const { return FCount; }
  // The item of an object-list row.
  static TCompareObject* RowItem(QTreeWidgetItem* Row);

  void Refresh();
  void FillList();
  // Every listed row with a box ticked or cleared.
  void SelectAll(bool Checked);
  // The alter script of the ticked rows; throws when none is ticked.
  QString BuildAlterScript();
  void ShowAlterScript();
  void UpdateModel();

  // The result-filter and action texts of a compare result.
  static QString ActionText(const QString& Result);

protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  bool PassesFilter(const QString& Result) const;
  QList<TCompareObject*> CheckedRows() const;
  void MarkChecked();
  void ShowDetails();
  void ShowCodeReview(TCompareObject* Item);
  void SyncCodeHeader();
  void RowChanged(QTreeWidgetItem* Row);

  TConfig& FConfig;
  TShellPrompts& FPrompts;
  TModelHolder* FSource = nullptr;
  TModelHolder* FTarget = nullptr;
  std::unique_ptr<TCompareList> FCompareList;
  QString FFilterTypeName;
  bool FLockSelect = false;
  bool FFilling = false;
  bool FStart = true;
  TCompareMode FCompareMode = cmFile;

  QPushButton* FUpdateModel = nullptr;
  QPushButton* FAlterScript = nullptr;
  QGroupBox* FDifferences = nullptr;
  QLabel* FCount = nullptr;
  QToolButton* FFilterUpdateModel = nullptr;
  QToolButton* FFilterUpdateDB = nullptr;
  QToolButton* FFilterUpdateModelOrDB = nullptr;
  QComboBox* FTypes = nullptr;
  QCheckBox* FCaseSensitive = nullptr;
  QTreeWidget* FObjects = nullptr;
  QCheckBox* FSelectAll = nullptr;
  QTabWidget* FTabs = nullptr;
  QTreeWidget* FDetails = nullptr;
  QHeaderView* FCodeHeader = nullptr;
  TTextCompareExt* FCodeView = nullptr;
};
