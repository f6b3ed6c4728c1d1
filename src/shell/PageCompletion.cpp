/*
 * Implements the page commands of the Edit menu: it finds which objects of the main page another
 * page lacks, lets the user pick among them in small dialogs, and copies the choice onto the page
 * as one undo step. PageContents finds the candidates by comparing object IDs between a page and
 * its main page. The command functions check the active page and selection, show a dialog when one
 * is needed, and hand the result to CopyAsStep, which opens the undo step, copies, commits and
 * marks the model edited. Before each copy PrepareLayout puts the layout settings into the shared
 * page settings and installs the hook that places the new boxes. Align, Resize and their one-click
 * forms turn radio choices into the codes the view takes.
 */
#include "shell/PageCompletion.h"

#include "designer/AutoLayoutEngine.h"
#include "designer/DbDesigner.h"
#include "designer/DesignerWindow.h"
#include "foundation/UnitConfig.h"
#include "model/DesignPages.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "shell/ModelWindow.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

TDesignPage* MainPageOf(TDesignPage* Page) {
  // Null when Page is null or belongs to no page collection; the callers then treat the page as
  // having nothing to complete.
  return Page && Page->Pages() ? Page->Pages()->MainPage() : nullptr;
}

bool IsBoxKind(const TDesignObject* O) {
  const TDesignObjectType t = O->ObjectType();
  // These are the kinds offered by "Add Model Objects"; relationships are added through their ends
  // instead.
  return t == dotTable || t == dotView || t == dotRoutineGroup;
}

// The main page's relationships with an end among Ids.
QList<TDesignObject*> RelationshipsTouching(TDesignPage* Main, const QSet<QString>& Ids) {
  QList<TDesignObject*> result;
  TDesignObjectList* list = Main->ObjectList();
  // The dynamic_cast skips every object that is not a connector. A relationship whose two ends are
  // both in Ids is still listed once.
  for (int i = 0; i < list->Count(); ++i)
    if (auto* c = dynamic_cast<TDbConnector*>(list->Items(i)))
      if (Ids.contains(c->SourceID()) || Ids.contains(c->TargetID())) result << c;
  return result;
}

QWidget* RadioColumn(QWidget* Parent, const QString& Title, const QStringList& Texts,
                     QButtonGroup* Group, const QString& Name) {
  auto* box = new QGroupBox(Title, Parent);
  box->setObjectName(Name);
  auto* layout = new QVBoxLayout(box);
  // Each button's id is its position in Texts, so checkedId() returns the code that TAlignInfo or
  // TResizeInfo expects.
  for (int i = 0; i < Texts.size(); ++i) {
    auto* radio = new QRadioButton(Texts[i], box);
    Group->addButton(radio, i);
    layout->addWidget(radio);
  }
  // The first choice, "No change", starts checked, so the group always has a checked button and
  // checkedId() never returns -1; Texts must not be empty.
  Group->button(0)->setChecked(true);
  return box;
}

QDialogButtonBox* OkCancel(QDialog* Dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, Dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, Dialog, &QDialog::reject);
  return buttons;
}

// New objects of a page completion are laid out in rows below what the page
// shows, as the settings ask.
void PrepareLayout(TConfig& Config) {
  // The settings are copied on every call, so a change in the options takes effect at the next
  // copy.
  TPageSettings& s = PageSettings();
  s.AutoLayoutOnPageCompletion = Config.FAutoLayoutOnPageCompletion;
  s.AutoLayoutOffset = Config.FAutoLayoutOffset;
  SetPageLayoutHook(
      [](TDesignPage* Page, const QList<TDesignObject*>& Objects, QPoint Origin, int Gap) {
        QList<TBoxObject*> boxes;
        // Only boxes are passed to the layout; connectors follow their ends and are left out.
        for (TDesignObject* o : Objects)
          if (auto* b = dynamic_cast<TBoxObject*>(o)) boxes << b;
        int y = Origin.y();
        TAutoLayout::Horizontal(Page, boxes, Gap, Page->FPageWidth, y, Origin.x());
      });
}

// Copies List onto Page as the step Action; no step when nothing was copied.
int CopyAsStep(TModelWindow* Window, TConfig& Config, TDesignPage* Page,
               const QList<TDesignObject*>& List, const QString& Action) {
  // Returns before opening an undo step, so an empty choice leaves no empty step in the history.
  if (!Page || List.isEmpty()) return 0;
  PrepareLayout(Config);
  TModelHolder* holder = Window->Holder();
  // The undo step is opened before copying so that the copy is recorded in it.
  holder->StartUndo(Action);
  int count = 0;
  // CopyFromList reports through count how many objects it actually added; objects the page
  // already has, or lines missing an end, add nothing.
  Page->CopyFromList(List, count);
  if (count == 0) return 0;
  holder->CommitUndo();
  Window->ModelEdited(true);
  return count;
}

// Tables, views and routine groups with the relationships between them and
// what the page already shows.
QList<TDesignObject*> WithRelationships(TDesignPage* Page, const QList<TDesignObject*>& Boxes) {
  QSet<QString> ids;
  // Collects the IDs of the chosen boxes so that relationships can be matched by either end. With
  // an empty Boxes the ID set is empty, no relationship matches and the result is empty.
  for (TDesignObject* o : Boxes)
    ids.insert(o->ObjectID());
  // Copying leaves out the lines whose other end is not on the page.
  return Boxes + RelationshipsTouching(MainPageOf(Page), ids);
}

} // namespace

// ---------------------------------------------------------------- contents

namespace PageContents {

QList<TDesignObject*> MissingModelObjects(TDesignPage* Page) {
  QList<TDesignObject*> result;
  TDesignPage* main = MainPageOf(Page);
  // The main page has nothing to gain from itself, so it gets an empty list.
  if (!main || main == Page) return result;
  TDesignObjectList* list = main->ObjectList();
  for (int i = 0; i < list->Count(); ++i) {
    TDesignObject* o = list->Items(i);
    // Compared by ObjectID, so an object counts as present when the page shows its own copy of it;
    // the result keeps main-page order.
    if (IsBoxKind(o) && !Page->ObjectList()->ContainsObjectID(o->ObjectID())) result << o;
  }
  return result;
}

QList<TDesignObject*> RelatedTables(TDesignPage* Page) {
  QList<TDesignObject*> result;
  TDesignPage* main = MainPageOf(Page);
  if (!main || main == Page) return result;
  QSet<QString> selected;
  // Only selected tables count; a selected view or routine group adds nothing.
  for (TDesignObject* o : Page->SelectedObjects())
    if (o->ObjectType() == dotTable) selected.insert(o->ObjectID());
  QSet<QString> wanted;
  for (TDesignObject* o : RelationshipsTouching(main, selected)) {
    auto* c = static_cast<TDbConnector*>(o);
    // Both ends are checked because a selected table may be either source or target. The selected
    // table itself is on the page and so drops out. Example: with A selected and main-page lines
    // A-B and C-A, wanted becomes {B, C}.
    for (const QString& id : {c->SourceID(), c->TargetID()})
      if (!Page->ObjectList()->ContainsObjectID(id)) wanted.insert(id);
  }
  TDesignObjectList* list = main->ObjectList();
  // The second pass over the main page returns each wanted table once, in main-page order and only
  // if it is a table.
  for (int i = 0; i < list->Count(); ++i)
    if (list->Items(i)->ObjectType() == dotTable && wanted.contains(list->Items(i)->ObjectID()))
      result << list->Items(i);
  return result;
}

QList<TDesignObject*> MissingRelationships(TDesignPage* Page) {
  QList<TDesignObject*> result;
  TDesignPage* main = MainPageOf(Page);
  if (!main || main == Page) return result;
  TDesignObjectList* own = Page->ObjectList();
  TDesignObjectList* list = main->ObjectList();
  for (int i = 0; i < list->Count(); ++i)
    if (auto* c = dynamic_cast<TDbConnector*>(list->Items(i)))
      if (!own->ContainsObjectID(c->ObjectID()) && own->ContainsObjectID(c->SourceID()) &&
          own->ContainsObjectID(c->TargetID()))
        result << c;
  return result;
}

} // namespace PageContents

// ---------------------------------------------------------------- dialogs

TfrmSelectObjects::TfrmSelectObjects(QWidget* Parent, const QString& Caption,
                                     const QList<TDesignObject*>& Objects)
    : QDialog(Parent), FList(new QListWidget(this)), FObjects(Objects) {
  setObjectName(QStringLiteral("frmSelectObjects"));
  setWindowTitle(Caption);
  FList->setObjectName(QStringLiteral("lbObjects"));
  // Items are added in the order of Objects, so row i of the list is FObjects[i]; Chosen depends
  // on this.
  for (TDesignObject* o : Objects) {
    auto* item = new QListWidgetItem(
        o->Name() + QStringLiteral("  (") + o->TypeName() + QLatin1Char(')'), FList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  auto* all = new QPushButton(QStringLiteral("Select All"), this);
  auto* none = new QPushButton(QStringLiteral("Select None"), this);
  // The lambda is captured by value in both slots; it only uses this, which outlives the buttons.
  const auto checkAll = [this](Qt::CheckState State) {
    for (int i = 0; i < FList->count(); ++i)
      FList->item(i)->setCheckState(State);
  };
  connect(all, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Checked); });
  connect(none, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Unchecked); });
  auto* row = new QHBoxLayout;
  row->addWidget(all);
  row->addWidget(none);
  row->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FList, 1);
  layout->addLayout(row);
  layout->addWidget(OkCancel(this));
}

QList<TDesignObject*> TfrmSelectObjects::Chosen() const {
  QList<TDesignObject*> result;
  for (int i = 0; i < FList->count(); ++i)
    if (FList->item(i)->checkState() == Qt::Checked) result << FObjects[i];
  return result;
}

TfrmCopyToPage::TfrmCopyToPage(QWidget* Parent, const QList<TDesignPage*>& Pages)
    : QDialog(Parent), FList(new QListWidget(this)), FPages(Pages) {
  setObjectName(QStringLiteral("frmCopyToPage"));
  setWindowTitle(QStringLiteral("Copy to Page"));
  FList->setObjectName(QStringLiteral("lbPages"));
  for (TDesignPage* p : Pages)
    FList->addItem(p->Name());
  // Preselects the first page, so OK without a click copies there.
  if (FList->count() > 0) FList->setCurrentRow(0);
  // A double-click makes that row current before accepting, so Chosen returns the clicked page.
  connect(FList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FList, 1);
  layout->addWidget(OkCancel(this));
}

TDesignPage* TfrmCopyToPage::Chosen() const {
  const int row = FList->currentRow();
  // Null when no row is current or the row lies outside FPages.
  return row >= 0 && row < FPages.size() ? FPages[row] : nullptr;
}

TfrmAlign::TfrmAlign(QWidget* Parent)
    : QDialog(Parent), FHorizontal(new QButtonGroup(this)), FVertical(new QButtonGroup(this)) {
  setObjectName(QStringLiteral("frmAlign"));
  setWindowTitle(QStringLiteral("Align"));
  auto* columns = new QHBoxLayout;
  // The order of these labels gives codes 0 to 4, as TAlignInfo takes them.
  columns->addWidget(RadioColumn(this, QStringLiteral("Horizontal"),
                                 {QStringLiteral("No change"), QStringLiteral("Left sides"),
                                  QStringLiteral("Centres"), QStringLiteral("Right sides"),
                                  QStringLiteral("Grid")},
                                 FHorizontal, QStringLiteral("gbHorizontal")));
  columns->addWidget(
      RadioColumn(this, QStringLiteral("Vertical"),
                  {QStringLiteral("No change"), QStringLiteral("Tops"), QStringLiteral("Centres"),
                   QStringLiteral("Bottoms"), QStringLiteral("Grid")},
                  FVertical, QStringLiteral("gbVertical")));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(OkCancel(this));
}

TfrmResize::TfrmResize(QWidget* Parent)
    : QDialog(Parent), FWidth(new QButtonGroup(this)), FHeight(new QButtonGroup(this)) {
  setObjectName(QStringLiteral("frmResize"));
  setWindowTitle(QStringLiteral("Resize"));
  // Both columns share one list, so the width and height codes mean the same: 0 no change, 1
  // smallest, 2 largest, 3 optimal.
  const QStringList texts{QStringLiteral("No change"), QStringLiteral("Shrink to smallest"),
                          QStringLiteral("Grow to largest"), QStringLiteral("Optimal size")};
  auto* columns = new QHBoxLayout;
  columns->addWidget(
      RadioColumn(this, QStringLiteral("Width"), texts, FWidth, QStringLiteral("gbWidth")));
  columns->addWidget(
      RadioColumn(this, QStringLiteral("Height"), texts, FHeight, QStringLiteral("gbHeight")));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(OkCancel(this));
}

// ---------------------------------------------------------------- commands

namespace PageCompletion {

namespace {

bool HasSelectedBox(TDesignPage* Page) {
  for (TDesignObject* o : Page->SelectedObjects())
    if (dynamic_cast<TBoxObject*>(o)) return true;
  return false;
}

bool HasSelectedSync(TDesignPage* Page) {
  for (TDesignObject* o : Page->SelectedObjects())
    if (o->SyncObject()) return true;
  return false;
}

// The union of the selected boxes: what "Align..." lines them up with.
QRect SelectedBoxBounds(TDesignPage* Page) {
  // A default QRect is null, and uniting with a null rectangle returns the other one, so the first
  // box starts the bounds. Example: boxes at (10,10) 100x50 and (200,40) 80x30 unite to (10,10)
  // 270x60.
  QRect bounds;
  for (TDesignObject* o : Page->SelectedObjects())
    if (auto* b = dynamic_cast<TBoxObject*>(o))
      bounds = bounds.united(QRect(b->Left(), b->Top(), b->Width(), b->Height()));
  return bounds;
}

} // namespace

bool CanRun(const QString& ActionName, TModelWindow* Window) {
  TDesignPage* page = Window ? Window->ActivePage() : nullptr;
  // A null window or a window without an active page disables every command, including those not
  // listed below.
  if (!page) return false;
  const bool other = !page->IsMainPage();
  if (ActionName == u"actCopyToPage")
    return Window->Holder()->Pages()->Count() > 1 && HasSelectedSync(page);
  if (ActionName == u"actAddModelObjects" || ActionName == u"actAddMissingRelationships")
    return other;
  if (ActionName == u"actAddRelatedTables" || ActionName == u"actAddRelatedTablesDialog")
    return other && page->ObjectTypeSelected(dotTable);
  if (ActionName == u"actRemoveObjects") return other && page->SelCount() > 0;
  if (ActionName == u"actAlign" || ActionName == u"actAlignToGrid" || ActionName == u"actResize" ||
      ActionName == u"actAutoSize")
    return HasSelectedBox(page);
  // Names not matched above are always enabled.
  return true;
}

void CopyToPage(TModelWindow* Window, TConfig& Config, QWidget* Parent) {
  TDesignPage* page = Window->ActivePage();
  if (!page || !HasSelectedSync(page)) return;
  QList<TDesignPage*> others;
  TDesignPages* pages = Window->Holder()->Pages();
  for (int i = 0; i < pages->Count(); ++i)
    if (pages->Items(i) != page) others << pages->Items(i);
  if (others.isEmpty()) return;
  TfrmCopyToPage dialog(Parent, others);
  // Cancel, or OK with no page chosen, copies nothing.
  if (dialog.exec() != QDialog::Accepted || !dialog.Chosen()) return;
  CopyAsStep(Window, Config, dialog.Chosen(), page->SelectedObjects(),
             QStringLiteral("Copy to Page"));
}

void AddModelObjects(TModelWindow* Window, TConfig& Config, QWidget* Parent) {
  TDesignPage* page = Window->ActivePage();
  if (!page || page->IsMainPage()) return;
  // When the page already shows every table, view and routine group, no dialog opens.
  const QList<TDesignObject*> offered = PageContents::MissingModelObjects(page);
  if (offered.isEmpty()) return;
  TfrmSelectObjects dialog(Parent, QStringLiteral("Add Model Objects"), offered);
  if (dialog.exec() != QDialog::Accepted) return;
  // The relationships of the chosen boxes are added too; unticking everything leads to an empty
  // list and no undo step.
  CopyAsStep(Window, Config, page, WithRelationships(page, dialog.Chosen()),
             QStringLiteral("Add Model Objects"));
}

void AddRelatedTables(TModelWindow* Window, TConfig& Config, QWidget* Parent, bool Ask) {
  TDesignPage* page = Window->ActivePage();
  if (!page || page->IsMainPage()) return;
  QList<TDesignObject*> tables = PageContents::RelatedTables(page);
  if (tables.isEmpty()) return;
  // Without Ask, every related table is added at once; with Ask the user can untick some first.
  if (Ask) {
    TfrmSelectObjects dialog(Parent, QStringLiteral("Add Related Tables"), tables);
    if (dialog.exec() != QDialog::Accepted) return;
    tables = dialog.Chosen();
  }
  CopyAsStep(Window, Config, page, WithRelationships(page, tables),
             QStringLiteral("Add related tables"));
}

// Copies only connectors, so unlike CopyAsStep it does not call PrepareLayout, and no dialog is
// shown.
void AddMissingRelationships(TModelWindow* Window) {
  TDesignPage* page = Window->ActivePage();
  if (!page || page->IsMainPage()) return;
  const QList<TDesignObject*> lines = PageContents::MissingRelationships(page);
  if (lines.isEmpty()) return;
  TModelHolder* holder = Window->Holder();
  holder->StartUndo(QStringLiteral("Add missing relationships"));
  int count = 0;
  page->CopyFromList(lines, count);
  // No line was added, so the model is not marked edited.
  if (count == 0) return;
  holder->CommitUndo();
  Window->ModelEdited(true);
}

void RemoveObjects(TModelWindow* Window) {
  TDesignPage* page = Window->ActivePage();
  if (!page || page->IsMainPage() || page->SelCount() == 0) return;
  TfrmDesigner* designer = Window->DesignerWindow();
  // Asks only when the view's settings want confirmation and the designer has a confirm handler;
  // otherwise removal goes ahead at once.
  if (Window->View()->Settings().ConfirmDelete && designer->OnConfirm) {
    const QList<TDesignObject*>& selected = page->SelectedObjects();
    // One object is named in quotes, several are counted, for example "Remove 3 objects from the
    // model?".
    const QString what = selected.size() == 1
                             ? QStringLiteral("\"%1\"").arg(selected.first()->Name())
                             : QStringLiteral("%1 objects").arg(selected.size());
    if (!designer->OnConfirm(QStringLiteral("Remove %1 from the model?").arg(what))) return;
  }
  Window->View()->SelectDelete(true);
  Window->ModelEdited(true);
}

void Align(TModelWindow* Window, QWidget* Parent) {
  TDesignPage* page = Window->ActivePage();
  if (!page || !HasSelectedBox(page)) return;
  TfrmAlign dialog(Parent);
  if (dialog.exec() != QDialog::Accepted) return;
  TAlignInfo info;
  // The checked button ids are the codes 0 to 4 that TAlignInfo takes, set by the order of labels
  // in TfrmAlign.
  info.HorzAlign = static_cast<uint8_t>(dialog.Horizontal()->checkedId());
  info.VertAlign = static_cast<uint8_t>(dialog.Vertical()->checkedId());
  // "No change" on both axes leaves the selection as it is and sends nothing to the view.
  if (info.HorzAlign == 0 && info.VertAlign == 0) return;
  // Alignment to sides or centres refers to the union of the selected boxes; the grid sizes come
  // from the view settings.
  info.Bounds = SelectedBoxBounds(page);
  info.GridX = Window->View()->Settings().GridSizeX;
  info.GridY = Window->View()->Settings().GridSizeY;
  Window->View()->AlignObjects(info);
}

void AlignToGrid(TModelWindow* Window) {
  TDesignPage* page = Window->ActivePage();
  if (!page || !HasSelectedBox(page)) return;
  TAlignInfo info;
  // Code 4 is "Grid" in both columns of TfrmAlign, so this does what choosing Grid twice in that
  // dialog does.
  info.HorzAlign = info.VertAlign = 4;
  info.Bounds = SelectedBoxBounds(page);
  info.GridX = Window->View()->Settings().GridSizeX;
  info.GridY = Window->View()->Settings().GridSizeY;
  Window->View()->AlignObjects(info);
}

void Resize(TModelWindow* Window, QWidget* Parent) {
  TDesignPage* page = Window->ActivePage();
  if (!page || !HasSelectedBox(page)) return;
  TfrmResize dialog(Parent);
  if (dialog.exec() != QDialog::Accepted) return;
  TResizeInfo info;
  info.WidthMode = static_cast<uint8_t>(dialog.Width()->checkedId());
  info.HeightMode = static_cast<uint8_t>(dialog.Height()->checkedId());
  // "No change" for both width and height sends nothing to the view.
  if (info.WidthMode == 0 && info.HeightMode == 0) return;
  Window->View()->ResizeObjects(info);
}

void AutoSize(TModelWindow* Window) {
  TDesignPage* page = Window->ActivePage();
  if (!page || !HasSelectedBox(page)) return;
  TResizeInfo info;
  // Code 3 is "Optimal size" in TfrmResize, here for both width and height.
  info.WidthMode = info.HeightMode = 3;
  Window->View()->ResizeObjects(info);
}

} // namespace PageCompletion
