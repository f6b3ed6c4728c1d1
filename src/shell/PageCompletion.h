#pragma once
// The Edit menu's page commands: completing a page with objects of the model
// ("Copy to Page...", "Add Model Objects...", "Add Related Tables", "Add
// Related Tables Dialog...", "Add Missing Relationships", "Remove Objects from
// Model") and arranging the selection ("Align...", "Align to Grid",
// "Resize...", "Auto Size"). Each change is one undo step.

#include "designer/DesignerGeometry.h"

#include <QDialog>
#include <QList>

class QButtonGroup;
class QListWidget;
class TConfig;
class TDesignObject;
class TDesignPage;
class TModelWindow;

// What the model offers a page that it does not show yet.
namespace PageContents {
// Tables, views and routine groups of the main page that Page lacks.
QList<TDesignObject*> MissingModelObjects(TDesignPage* Page);
// The main page's tables linked to Page's selected tables (either end), that
// Page lacks, in main-page order.
QList<TDesignObject*> RelatedTables(TDesignPage* Page);
// The main page's relationships whose two tables are on Page but which Page
// lacks.
QList<TDesignObject*> MissingRelationships(TDesignPage* Page);
} // namespace PageContents

// A list of objects to tick; all ticked at first.
class TfrmSelectObjects : public QDialog {
  Q_OBJECT

public:
  TfrmSelectObjects(QWidget* Parent, const QString& Caption, const QList<TDesignObject*>& Objects);
  QList<TDesignObject*> Chosen() const;
  QListWidget* List() const { return FList; }

private:
  QListWidget* FList;
  QList<TDesignObject*> FObjects;
};

// The page that the selection is copied to.
class TfrmCopyToPage : public QDialog {
  Q_OBJECT

public:
  TfrmCopyToPage(QWidget* Parent, const QList<TDesignPage*>& Pages);
  TDesignPage* Chosen() const;
  QListWidget* List() const { return FList; }

private:
  QListWidget* FList;
  QList<TDesignPage*> FPages;
};

// Alignment of the selection to the bounds of the selected boxes or the grid.
class TfrmAlign : public QDialog {
  Q_OBJECT

public:
  explicit TfrmAlign(QWidget* Parent);
  // Codes as TAlignInfo takes them: 0 no change, 1 left/top, 2 centre,
  // 3 right/bottom, 4 grid.
  QButtonGroup* Horizontal() const { return FHorizontal; }
  QButtonGroup* Vertical() const { return FVertical; }

private:
  QButtonGroup* FHorizontal;
  QButtonGroup* FVertical;
};

// Sizes of the selection: 0 no change, 1 smallest, 2 largest, 3 optimal.
class TfrmResize : public QDialog {
  Q_OBJECT

public:
  explicit TfrmResize(QWidget* Parent);
  QButtonGroup* Width() const { return FWidth; }
  QButtonGroup* Height() const { return FHeight; }

private:
  QButtonGroup* FWidth;
  QButtonGroup* FHeight;
};

namespace PageCompletion {

// Whether the command of that action name can run on the window as it is
// (page, selection); commands not listed here answer true.
bool CanRun(const QString& ActionName, TModelWindow* Window);

void CopyToPage(TModelWindow* Window, TConfig& Config, QWidget* Parent);
void AddModelObjects(TModelWindow* Window, TConfig& Config, QWidget* Parent);
void AddRelatedTables(TModelWindow* Window, TConfig& Config, QWidget* Parent, bool Ask);
void AddMissingRelationships(TModelWindow* Window);
void RemoveObjects(TModelWindow* Window);

void Align(TModelWindow* Window, QWidget* Parent);
void AlignToGrid(TModelWindow* Window);
void Resize(TModelWindow* Window, QWidget* Parent);
void AutoSize(TModelWindow* Window);

} // namespace PageCompletion
