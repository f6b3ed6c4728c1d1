/*
 * Builds the window around a TDbDesigner: a vertical tool bar of checkable, mutually exclusive
 * mode buttons, the designer in the middle, and a page list on the right that starts hidden. Each
 * mode button carries its mode, plus a many-to-many flag, in its data. A click sets the designer's
 * mode, and the designer's OnModeChanged callback checks the matching button back. Letter keys
 * typed into the designer reach the buttons through the event filter, and right clicks pick a
 * popup menu by object kind from the menus made once in BuildMenus. Commands run through Guarded,
 * so failures become reports instead of propagating into the event loop.
 */
#include "designer/DesignerWindow.h"

#include "designer/Icons.h"
#include "foundation/Errors.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/InterfaceObject.h"
#include "model/Model.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Runs Body and turns its exceptions into feedback. EAbort is dropped silently, and any other
// std::exception goes to ReportError with its what() text read as UTF-8. Exceptions of other types
// still propagate.
template <typename F> void Guarded(F&& Body) {
  try {
    Body();
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
  }
}
} // namespace

TfrmDesigner::TfrmDesigner(TModelHolder* Holder, QWidget* Parent)
    : QWidget(Parent), FDesigner(new TDbDesigner(Holder, this)), FToolBar(new QToolBar(this)),
      FPageList(new QListWidget(this)), FModeGroup(new QActionGroup(this)) {
  setObjectName(QStringLiteral("frmDesigner"));
  FToolBar->setObjectName(QStringLiteral("tbDesigner"));
  FToolBar->setOrientation(Qt::Vertical);
  // Pictures only; the mode's name and key are the tool tip.
  FToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  FPageList->setObjectName(QStringLiteral("lbPages"));
  FPageList->setMaximumWidth(180);
  FPageList->hide();
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FToolBar);
  layout->addWidget(FDesigner, 1);
  layout->addWidget(FPageList);

  // The buttons appear in call order, and the separators split them into navigation, database and
  // drawing groups. The first four modes pass an empty letter, so the event filter never triggers
  // them, whatever their button text says.
  AddMode(QStringLiteral("actModeBrowse"), QStringLiteral("Select"), dmBrowse, false, {});
  AddMode(QStringLiteral("actModePanning"), QStringLiteral("Panning (Space)"), dmPanning, false,
          {});
  AddMode(QStringLiteral("actModeZoom"), QStringLiteral("Zoom Area (Z)"), dmZoom, false, {});
  AddMode(QStringLiteral("actModeSatellite"), QStringLiteral("Satellites (W)"), dmSatellite, false,
          {});
  FToolBar->addSeparator();
  AddMode(QStringLiteral("actModeTable"), QStringLiteral("Table (T)"), dmTable, false,
          QStringLiteral("T"));
  AddMode(QStringLiteral("actModeRelationship"), QStringLiteral("Relationship (R)"), dmConnect,
          false, QStringLiteral("R"));
  AddMode(QStringLiteral("actModeManyToMany"), QStringLiteral("Many-to-many (M)"), dmConnect, true,
          QStringLiteral("M"));
  AddMode(QStringLiteral("actModeView"), QStringLiteral("View (V)"), dmView, false,
          QStringLiteral("V"));
  AddMode(QStringLiteral("actModeRoutineGroup"), QStringLiteral("Routines (B)"), dmRoutineGroup,
          false, QStringLiteral("B"));
  FToolBar->addSeparator();
  AddMode(QStringLiteral("actModeNote"), QStringLiteral("Note (N)"), dmNote, false,
          QStringLiteral("N"));
  AddMode(QStringLiteral("actModeGroupBox"), QStringLiteral("Group Box (G)"), dmGroupBox, false,
          QStringLiteral("G"));
  AddMode(QStringLiteral("actModeStamp"), QStringLiteral("Stamp (S)"), dmStamp, false,
          QStringLiteral("S"));
  AddMode(QStringLiteral("actModeImage"), QStringLiteral("Image (I)"), dmImage, false,
          QStringLiteral("I"));
  AddMode(QStringLiteral("actModeBezier"), QStringLiteral("Line (L)"), dmBezierLine, false,
          QStringLiteral("L"));
  AddMode(QStringLiteral("actModeShape"), QStringLiteral("Shape (P)"), dmShape, false,
          QStringLiteral("P"));
  // Each mode's icon name is derived from its action name, so a renamed action needs a matching
  // icon file; QvIcon gives a null icon otherwise.
  for (QAction* a : FModeGroup->actions()) {
    // "actModeManyToMany" draws "mode-many-to-many".
    QString icon = a->objectName().mid(3);
    // Scanning backwards keeps the indices still to be visited valid after each insert, and
    // stopping at i > 0 keeps a dash off the front. For example, "actModeRoutineGroup" becomes
    // "ModeRoutineGroup", then "Mode-Routine-Group", then "mode-routine-group".
    for (qsizetype i = icon.size() - 1; i > 0; --i)
      if (icon.at(i).isUpper()) icon.insert(i, QLatin1Char('-'));
    a->setIcon(QvIcon(icon.toLower()));
  }
  // Only the check mark is set here; the action is not triggered, so SetMode is not called.
  ModeAction(dmBrowse)->setChecked(true);

  // The filter watches keys sent to the designer (mode letters) and to the page list (Escape).
  FDesigner->installEventFilter(this);
  FPageList->installEventFilter(this);
  FDesigner->OnModeChanged = [this] { ModeChanged(); };
  FDesigner->OnDblClick = [this] { Guarded([this] { EditSelected(); }); };
  FDesigner->OnMousePopupEvent = [this](TDesignObject* Object, QPoint ScreenPos) {
    ShowPopup(Object, ScreenPos);
  };
  connect(FPageList, &QListWidget::currentRowChanged, this, [this](int Row) {
    // FUpdatingList is set while RefreshPageList clears and refills the list, so rebuilding it
    // does not switch pages. Row is -1 when the list becomes empty.
    if (FUpdatingList || Row < 0) return;
    Guarded([&] {
      // The row holds the page ID under Qt::UserRole, as stored by RefreshPageList, and the page
      // is looked up by that ID.
      const int id = FPageList->item(Row)->data(Qt::UserRole).toInt();
      FDesigner->SelectPage(FDesigner->Holder()->Pages()->GetPage(id));
    });
  });
  // The default prompt is a modal Yes/No box. Any answer but Yes, including closing the box,
  // counts as no.
  OnConfirm = [this](const QString& Question) {
    return QMessageBox::question(this, QStringLiteral("Confirm"), Question) == QMessageBox::Yes;
  };
  BuildMenus();
  RefreshPageList();
}

// Adds a checkable button to the tool bar and to the exclusive group, and stores its mode in the
// action's data so ModeAction can find it. Triggering sets the many-to-many flag first (only for
// dmConnect), then the mode, and returns focus to the designer so letter keys keep reaching the
// filter. A later button with the same letter replaces the earlier one in FLetters.
QAction* TfrmDesigner::AddMode(const QString& Name, const QString& Text, TDesignMode Mode,
                               bool ManyToMany, const QString& Letter) {
  QAction* a = FToolBar->addAction(Text);
  a->setObjectName(Name);
  a->setCheckable(true);
  // The mode goes in the low bits and 0x100 marks many-to-many, so the two dmConnect buttons get
  // different values. This holds only while mode values stay below 0x100.
  a->setData(static_cast<int>(Mode) | (ManyToMany ? 0x100 : 0));
  FModeGroup->addAction(a);
  connect(a, &QAction::triggered, this, [this, Mode, ManyToMany] {
    Guarded([&] {
      if (Mode == dmConnect) FDesigner->SetManyToMany(ManyToMany);
      FDesigner->SetMode(Mode);
      FDesigner->setFocus();
    });
  });
  if (!Letter.isEmpty()) FLetters.insert(Letter, a);
  return a;
}

// Searches the group for the exact encoded value and returns nullptr when no button has that mode
// and flag.
QAction* TfrmDesigner::ModeAction(TDesignMode Mode, bool ManyToMany) const {
  const int want = static_cast<int>(Mode) | (ManyToMany ? 0x100 : 0);
  for (QAction* a : FModeGroup->actions())
    if (a->data().toInt() == want) return a;
  return nullptr;
}

// The designer calls this whenever its mode changes, by button or otherwise, so the check mark
// follows it. The flag counts only for dmConnect, as AddMode encodes it, and a mode without a
// button leaves the old check in place.
void TfrmDesigner::ModeChanged() {
  const bool many = FDesigner->Mode() == dmConnect && FDesigner->ManyToMany();
  if (QAction* a = ModeAction(FDesigner->Mode(), many)) a->setChecked(true);
}

bool TfrmDesigner::eventFilter(QObject* Watched, QEvent* Event) {
  // Only key presses are handled here; every other event goes to the base filter.
  if (Event->type() != QEvent::KeyPress) return QWidget::eventFilter(Watched, Event);
  auto* key = static_cast<QKeyEvent*>(Event);
  // Escape in the page list hides the list, gives focus back to the designer and consumes the key.
  if (Watched == FPageList && key->key() == Qt::Key_Escape) {
    ShowPageList(false);
    FDesigner->setFocus();
    return true;
  }
  // A letter triggers a mode only without Ctrl or Alt, so shortcuts such as Ctrl+T pass through,
  // and not on auto-repeat, so holding a key does not fire again and again.
  if (Watched == FDesigner && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
      !key->isAutoRepeat()) {
    // toUpper makes "t" and "T" find the same entry. Keys with empty text, such as Shift alone,
    // find nothing, since empty letters are never stored.
    if (QAction* a = FLetters.value(key->text().toUpper())) {
      a->trigger();
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

// The menu is owned by the window and recorded under Kind; a second menu for the same Kind would
// replace the first in FMenus.
QMenu* TfrmDesigner::NewMenu(int Kind, const QString& Name) {
  auto* m = new QMenu(this);
  m->setObjectName(Name);
  FMenus.insert(Kind, m);
  return m;
}

// Each object kind gets the shared items (Edit, Bring to Front, Send to Back, Delete) and then its
// own extra item, if it has one. The page menu is built last, for clicks on empty page space.
void TfrmDesigner::BuildMenus() {
  auto common = [this](QMenu* m, bool Editable) {
    if (Editable)
      m->addAction(QStringLiteral("Edit..."), this,
                   [this] { Guarded([this] { EditSelected(); }); });
    m->addAction(QStringLiteral("Bring to Front"), this,
                 [this] { Guarded([this] { FDesigner->SelectToFront(); }); });
    m->addAction(QStringLiteral("Send to Back"), this,
                 [this] { Guarded([this] { FDesigner->SelectToBack(); }); });
    m->addSeparator();
    m->addAction(QStringLiteral("&Delete"), this,
                 [this] { Guarded([this] { DeleteSelectionCommand(); }); });
  };
  const std::pair<int, const char*> kinds[] = {
      {dotTable, "pmTable"},           {dotView, "pmView"},
      {dotRelationship, "pmRelation"}, {dotNote, "pmNote"},
      {dotStamp, "pmStamp"},           {dotGroupBox, "pmGroupBox"},
      {dotImage, "pmImage"},           {dotRoutineGroup, "pmRoutineGroup"},
      {dotBezier, "pmBezier"},         {dotShape, "pmShape"}};
  for (const auto& [kind, name] : kinds) {
    QMenu* m = NewMenu(kind, QString::fromLatin1(name));
    common(m, true);
    if (kind == dotRelationship)
      m->addAction(QStringLiteral("Reset Labels"), this,
                   [this] { Guarded([this] { FDesigner->SelectResetLabels(); }); });
    if (kind == dotBezier)
      m->addAction(QStringLiteral("Straighten"), this,
                   [this] { Guarded([this] { FDesigner->SelectStraightenBeziers(); }); });
    if (kind == dotGroupBox)
      m->addAction(QStringLiteral("Select Contents"), this,
                   [this] { Guarded([this] { FDesigner->GroupBoxAutoSelect(); }); });
  }
  QMenu* page = NewMenu(dotPageMenu, QStringLiteral("pmPage"));
  page->addAction(QStringLiteral("Select &All"), this,
                  [this] { Guarded([this] { FDesigner->SelectAll(); }); });
  page->addAction(QStringLiteral("Zoom to Fit"), this,
                  [this] { Guarded([this] { FDesigner->ZoomToFit(); }); });
  page->addAction(QStringLiteral("&Back to 100%"), this,
                  [this] { Guarded([this] { FDesigner->Zoom100(); }); });
  page->addSeparator();
  // The page list is rebuilt only when NewPage reports that a page was made, so a cancelled prompt
  // leaves it alone.
  page->addAction(QStringLiteral("New Page..."), this, [this] {
    Guarded([this] {
      if (FDesigner->NewPage()) RefreshPageList();
    });
  });
  page->addAction(QStringLiteral("Delete Page"), this,
                  [this] { Guarded([this] { DeletePageCommand(); }); });
}

void TfrmDesigner::ShowPopup(TDesignObject* Object, QPoint ScreenPos) {
  // A null Object means the click hit empty page space, which selects the page menu. A kind
  // without a menu shows nothing.
  QMenu* m = FMenus.value(Object ? static_cast<int>(Object->ObjectType()) : dotPageMenu);
  if (!m) return;
  // FLastPopup and OnPreparePopup see the menu even when ExecPopups is false, so tests can check
  // the chosen menu without a popup loop. popup does not block; the chosen action runs later from
  // the event loop.
  FLastPopup = m;
  if (OnPreparePopup) OnPreparePopup(m, Object);
  if (ExecPopups) m->popup(ScreenPos);
}

void TfrmDesigner::EditSelected() {
  TDesignObject* o = FDesigner->Current();
  // Does nothing without a current object or an installed edit hook.
  if (!o || !HasEditHook()) return;
  TModelHolder* holder = FDesigner->Holder();
  // StoreActiveView is called before the editor opens. EditObject's result then picks between
  // marking the model modified and changed, and a full ModelReplaced.
  FDesigner->StoreActiveView();
  if (holder->EditObject(o, 0)) {
    FDesigner->SetModified(true);
    FDesigner->ModelChanged();
  } else {
    // Cancelled: the model was read back, every object is new.
    FDesigner->ModelReplaced();
  }
}

void TfrmDesigner::DeleteSelectionCommand(const QSet<QString>* Reached) {
  // An empty selection returns before any prompt. The question is asked only when ConfirmDelete is
  // set and OnConfirm exists; without OnConfirm the delete goes ahead unasked.
  if (FDesigner->SelCount() == 0) return;
  if (FDesigner->Settings().ConfirmDelete && OnConfirm && !OnConfirm(DeleteQuestion())) return;
  FDesigner->SelectDelete(false, Reached);
}

// Builds the question in three parts: an opening line that names one object or counts several,
// then, on the main page only, the relationships and foreign-key columns that go too, and last the
// views whose SQL mentions a deleted table. With no active page or no selection it returns an
// empty string.
QString TfrmDesigner::DeleteQuestion() const {
  TDesignPage* page = FDesigner->ActivePage();
  if (!page || page->SelCount() == 0) return QString();
  const QList<TDesignObject*>& selected = page->SelectedObjects();
  const auto describe = [](TDesignObject* o) {
    // "RoutineGroup" reads "routine group".
    static const QRegularExpression wordStart(QStringLiteral("(?<=[a-z])(?=[A-Z])"));
    const QString kind = o->TypeName().replace(wordStart, QStringLiteral(" ")).toLower();
    const QString name = o->Name();
    // A nameless object is described by its kind alone; a named one reads as kind "name".
    return name.isEmpty() ? kind : QStringLiteral("%1 \"%2\"").arg(kind, name);
  };
  // One object reads "Delete kind "name"", and several read, for example, "Delete 3 objects".
  QString text = selected.size() == 1 ? QStringLiteral("Delete %1").arg(describe(selected.first()))
                                      : QStringLiteral("Delete %1 objects").arg(selected.size());
  if (!page->IsMainPage()) {
    // Elsewhere than on the main page objects only leave the page.
    return text + QStringLiteral(" from page \"%1\"?").arg(page->Name());
  }
  text += QLatin1Char('?');

  // IDs of everything selected, used to keep objects already counted in the opening line out of
  // the extra lists.
  QSet<QString> deleted;
  for (TDesignObject* o : selected)
    deleted.insert(o->ObjectID());
  // Relationships that go: those selected and those of a deleted table.
  QList<TDbRelation*> relations;
  const auto addRelation = [&](TDbRelation* r) {
    if (r && !relations.contains(r)) relations.append(r);
  };
  QList<TDbTable*> tables;
  // A selected table adds every relationship from both GetPrimaryKeyRelations and
  // GetForeignKeyConstraints. addRelation keeps each relationship once, even when both of its
  // tables are selected.
  for (TDesignObject* o : selected) {
    if (auto* r = dynamic_cast<TDbRelation*>(o)) addRelation(r);
    if (auto* t = dynamic_cast<TDbTable*>(o)) {
      tables.append(t);
      for (TDbRelation* r : t->GetPrimaryKeyRelations())
        addRelation(r);
      for (TDbRelation* r : t->GetForeignKeyConstraints())
        addRelation(r);
    }
  }
  QStringList goes;
  for (TDbRelation* r : std::as_const(relations))
    if (!deleted.contains(r->ObjectID())) goes << describe(r);
  // A foreign-key column goes with its last relationship (model option), unless
  // it is a key column or something else refers to it.
  const TModel* options = FDesigner->Holder()->Model();
  if (options && options->FAutoDeleteFK) {
    QHash<TColumn*, int> uses;
    QList<std::pair<TDbTable*, TColumn*>> order;
    for (TDbRelation* r : std::as_const(relations)) {
      TDbTable* child = r->TargetTable();
      // A child table that is itself deleted is skipped, since its columns go anyway, and so is
      // one without column or relation data.
      if (!child || deleted.contains(child->ObjectID()) || !child->Columns() || !r->RelationData())
        continue;
      for (const QString& name : r->RelationData()->FTargetColumns)
        if (TColumn* c = child->Columns()->ColumnByName(name)) {
          // uses counts how many going relationships name each child column, and order keeps
          // first-seen order so the list reads the same way each time.
          if (!uses.contains(c)) order.append({child, c});
          ++uses[c];
        }
    }
    // A column is listed when it is not a primary key, its count reaches its ForeignKeyCnt, and
    // the table data reports no reference to it. For example, a column in two foreign keys with
    // only one relationship going has 1 < 2 and is not listed.
    for (const auto& [child, c] : std::as_const(order))
      if (!c->PrimaryKey() && uses.value(c) >= c->ForeignKeyCnt() &&
          !child->TableData()->ColumnReferenced(c->Name()))
        goes << QStringLiteral("foreign-key column \"%1.%2\"").arg(child->Name(), c->Name());
  }
  if (!goes.isEmpty())
    text += QStringLiteral("\n\nThis also deletes:\n  ") + goes.join(QStringLiteral("\n  "));

  // Views stay, but their SQL would name a table that is gone.
  QStringList views;
  // Each pattern made once: compiling one per view cost more than the search.
  QList<QRegularExpression> words;
  // Each table name is escaped and bounded by lookarounds on word characters and "$", so "Order"
  // does not match inside "Orders" or "Order$x". Case is ignored.
  for (TDbTable* t : std::as_const(tables))
    words << QRegularExpression(
        QStringLiteral("(?<![\\w$])%1(?![\\w$])").arg(QRegularExpression::escape(t->Object_Name())),
        QRegularExpression::CaseInsensitiveOption);
  TDesignObjectList* list = page->ObjectList();
  // The loop stops at once when no table is selected, and views being deleted are skipped. Only
  // objects on the active page are searched, and a view is listed once even if it names several
  // deleted tables.
  for (int i = 0; i < list->Count() && !tables.isEmpty(); ++i) {
    auto* view = dynamic_cast<TDbView*>(list->Items(i));
    if (!view || deleted.contains(view->ObjectID()) || !view->ViewData()) continue;
    for (const QRegularExpression& word : std::as_const(words)) {
      if (view->ViewData()->FSQL.contains(word)) {
        views << describe(view);
        break;
      }
    }
  }
  if (!views.isEmpty())
    text += QStringLiteral("\n\nThese views name it in their SQL and will need changing:\n  ") +
            views.join(QStringLiteral("\n  "));
  return text;
}

void TfrmDesigner::DeletePageCommand() {
  TDesignPage* page = FDesigner->ActivePage();
  if (!page) return;
  // The thrown EQvError reaches the user through Guarded in the page menu.
  if (page->IsMainPage()) throw EQvError(QStringLiteral("Main page cannot be deleted."));
  if (OnConfirm && !OnConfirm(QStringLiteral("Delete page \"%1\"?").arg(page->Name()))) return;
  // The undo step is saved after the confirmation, so a declined prompt adds no undo entry, and
  // before DeletePage, so the step holds the page as it was.
  FDesigner->Holder()->SaveUndo(QStringLiteral("Delete page"));
  FDesigner->DeletePage();
  RefreshPageList();
}

void TfrmDesigner::ChangeModelOption(const std::function<void(TModel&)>& Change) {
  TModelHolder* holder = FDesigner->Holder();
  // SaveUndo comes before Change, so the undo step holds the model as it was. Model() must not be
  // null here, since it is dereferenced.
  holder->SaveUndo(QStringLiteral("Change model properties"));
  Change(*holder->Model());
  FDesigner->SetModified(true);
  FDesigner->ModelChanged();
}

void TfrmDesigner::RefreshPageList() {
  // The flag silences the row handler while the list is cleared and refilled. The active page's
  // row becomes current, and each row stores its page ID under Qt::UserRole.
  FUpdatingList = true;
  FPageList->clear();
  TDesignPages* pages = FDesigner->Holder()->Pages();
  for (int i = 0; i < pages->Count(); ++i) {
    auto* item = new QListWidgetItem(pages->Items(i)->Name(), FPageList);
    item->setData(Qt::UserRole, pages->Items(i)->PageID());
    if (pages->Items(i) == FDesigner->ActivePage()) FPageList->setCurrentItem(item);
  }
  FUpdatingList = false;
}

void TfrmDesigner::ShowPageList(bool Visible) {
  FPageList->setVisible(Visible);
  // Showing the list rebuilds it first, so it shows pages added or removed while it was hidden,
  // then gives it focus so Escape reaches the event filter.
  if (Visible) {
    RefreshPageList();
    FPageList->setFocus();
  }
}
