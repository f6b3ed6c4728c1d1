/*
 * Builds and runs the tool windows beside a model's designer: an object browser tree, a navigator
 * thumbnail with a frame for the visible area, a comment editor, lists of domains, sequences and
 * generators, and a to-do list. Each window derives from TToolWindow, which attaches to one model
 * window, listens to its view for selection changes and closed update brackets, and refreshes once
 * after each bracket through a zero-delay timer. TToolWindows owns one of each window, switches
 * them all to a new model window together after committing any pending comment, and sends objects
 * picked in the browser or the lists to the comment window as its target. Model changes run inside
 * Run, which turns exceptions into error reports, and are then announced through ModelEdited. The
 * browser and the navigator read the model window's set of changed object IDs so that only the
 * affected rows or pixels are made again.
 */
#include "shell/ToolWindows.h"

#include "designer/CanvasInfo.h"
#include "designer/Icons.h"
#include "editors/DomainEditors.h"
#include "editors/EditorSupport.h"
#include "foundation/Colors.h"
#include "foundation/Errors.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "model/ObjectData.h"
#include "model/TodoList.h"
#include "model/Undo.h"
#include "shell/ModelWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Item data roles that hold a TModelRef's kind and ID on each browser item; ItemRef reads the pair
// back, so NewItem and the in-place row update in Patch must write both.
constexpr int kRefKind = Qt::UserRole;
constexpr int kRefID = Qt::UserRole + 1;
// A pause this long in typing commits the comment.
constexpr int kCommentIdleMs = 1500;
// The thumbnail is drawn again at most this often while the page changes.
constexpr int kRenderDelayMs = 300;
// The largest thumbnail picture, in pixels.
constexpr int kThumbnailWidth = 640;
constexpr int kThumbnailHeight = 480;
// Up to this many rows of the browser are taken out one by one.
constexpr int kFewRows = 32;

// The kinds whose objects have TObjectData lists and can be placed on design pages; DesignObject
// and ShowItem use this to decide whether a ref is focused in the designer.
bool IsDesignKind(TModelRef::TKind Kind) {
  return Kind == TModelRef::rkTable || Kind == TModelRef::rkView ||
         Kind == TModelRef::rkRelationship || Kind == TModelRef::rkRoutineGroup;
}

// Returns null for every kind outside the four design kinds, so each caller tests the result
// before use.
TObjectDataList* DataListOf(TModelHolder* Holder, TModelRef::TKind Kind) {
  switch (Kind) {
  case TModelRef::rkTable:
    return Holder->TableList();
  case TModelRef::rkView:
    return Holder->ViewList();
  case TModelRef::rkRelationship:
    return Holder->RelationList();
  case TModelRef::rkRoutineGroup:
    return Holder->RoutineGroupList();
  default:
    return nullptr;
  }
}

// A design object of any other type maps to rkNone, which SelectionTarget treats as "no comment
// target".
TModelRef::TKind KindOf(const TDesignObject* Object) {
  switch (Object->ObjectType()) {
  case dotTable:
    return TModelRef::rkTable;
  case dotView:
    return TModelRef::rkView;
  case dotRelationship:
    return TModelRef::rkRelationship;
  case dotRoutineGroup:
    return TModelRef::rkRoutineGroup;
  default:
    return TModelRef::rkNone;
  }
}

// Group headers and refs of no kind get an empty icon; NewItem passes a header's listed kind
// instead of rkGroup so headers get a picture too.
QIcon KindIcon(TModelRef::TKind Kind) {
  switch (Kind) {
  case TModelRef::rkTable:
    return QvIcon(QStringLiteral("kind-table"));
  case TModelRef::rkView:
    return QvIcon(QStringLiteral("kind-view"));
  case TModelRef::rkRelationship:
    return QvIcon(QStringLiteral("kind-relationship"));
  case TModelRef::rkRoutineGroup:
    return QvIcon(QStringLiteral("kind-routine-group"));
  case TModelRef::rkDomain:
    return QvIcon(QStringLiteral("kind-domain"));
  case TModelRef::rkSequence:
    return QvIcon(QStringLiteral("kind-sequence"));
  case TModelRef::rkGenerator:
    return QvIcon(QStringLiteral("kind-generator"));
  case TModelRef::rkPage:
    return QvIcon(QStringLiteral("kind-page"));
  default:
    return QIcon();
  }
}

// The caption word put before an object's name in the comment window; the model, pages and groups
// get an empty string, and ReadComment writes the model's caption itself.
QString KindCaption(TModelRef::TKind Kind) {
  switch (Kind) {
  case TModelRef::rkTable:
    return QStringLiteral("Table");
  case TModelRef::rkView:
    return QStringLiteral("View");
  case TModelRef::rkRelationship:
    return QStringLiteral("Relationship");
  case TModelRef::rkRoutineGroup:
    return QStringLiteral("Routine Group");
  case TModelRef::rkDomain:
    return QStringLiteral("Domain");
  case TModelRef::rkSequence:
    return QStringLiteral("Sequence");
  case TModelRef::rkGenerator:
    return QStringLiteral("Generator");
  default:
    return QString();
  }
}

// Sequences and generators share one list in the holder; only the counter type tells them apart,
// here and in the browser and list windows.
TModelRef::TKind SequenceKind(const TSequence* Sequence) {
  return Sequence->CounterType() == aitGenerator ? TModelRef::rkGenerator : TModelRef::rkSequence;
}

// Case-insensitive order, so texts that differ only in case compare equal; the stable sort then
// keeps their list order, and ChangedEntries gives up on such ties.
bool LessText(const QString& A, const QString& B) {
  return QString::compare(A, B, Qt::CaseInsensitive) < 0;
}

// The button's object name lets the button be found by name; the row takes the button as a child
// widget.
QPushButton* AddButton(QHBoxLayout* Row, const QString& Name, const QString& Text) {
  auto* b = new QPushButton(Text);
  b->setObjectName(Name);
  Row->addWidget(b);
  return b;
}

// The same command as a button and in the list's context menu.
void AddContextAction(QWidget* List, QPushButton* Button, const QString& Name) {
  // The action carries the button's text as it is now and fires the button's click, so the click
  // handler is the single place the command runs.
  auto* a = new QAction(Button->text(), List);
  a->setObjectName(Name);
  QObject::connect(a, &QAction::triggered, Button, &QPushButton::click);
  List->addAction(a);
}

// The New, Edit and Delete buttons of a list window, in a row and in the
// list's context menu.
QHBoxLayout* AddListCommands(QWidget* List, QPushButton*& New, QPushButton*& Edit,
                             QPushButton*& Delete) {
  auto* row = new QHBoxLayout;
  New = AddButton(row, QStringLiteral("btnNew"), QStringLiteral("&New..."));
  Edit = AddButton(row, QStringLiteral("btnEdit"), QStringLiteral("&Edit..."));
  Delete = AddButton(row, QStringLiteral("btnDelete"), QStringLiteral("&Delete"));
  row->addStretch(1);
  AddContextAction(List, New, QStringLiteral("actNew"));
  AddContextAction(List, Edit, QStringLiteral("actEdit"));
  AddContextAction(List, Delete, QStringLiteral("actDelete"));
  return row;
}

// Pairs the list's actions with the buttons by position, so it holds only while the list's actions
// are exactly those made by AddListCommands, in New, Edit, Delete order; buttons beyond the number
// of actions are ignored.
void SyncContextActions(QWidget* List, std::initializer_list<QPushButton*> Buttons) {
  const QList<QAction*> actions = List->actions();
  int i = 0;
  for (QPushButton* b : Buttons)
    if (i < actions.size()) actions.at(i++)->setEnabled(b->isEnabled());
}
} // namespace

// ---------------------------------------------------------------- base

TToolWindow::TToolWindow(QWidget* Parent) : QWidget(Parent) {
  // Selection changes reach the virtual hook at once, not through the deferred refresh.
  FEvent.OnSelectionChanged = [this](QObject*) { DesignerSelectionChanged(); };
  // A closed update bracket of the designer may have changed anything; the
  // window looks again once the event that closed it is done.
  FDeferred.setSingleShot(true);
  // With a zero interval the refresh runs on the next pass of the event loop, and several brackets
  // closing in one pass restart the same timer, giving one Refresh.
  FDeferred.setInterval(0);
  connect(&FDeferred, &QTimer::timeout, this, [this] {
    // The window may have been detached between the bracket closing and the timer firing.
    if (FWindow) Refresh();
  });
  FEvent.OnEndUpdate = [this](QObject*) { FDeferred.start(); };
}

TToolWindow::~TToolWindow() {
  // Unregisters so the view never calls into this window's event record after it is gone.
  if (FWindow) FWindow->View()->UnregisterEvent(&FEvent);
}

// Order matters: Detaching runs while the old window is still set so a subclass can commit or
// unhook, and Attached runs after the new one is registered; it also runs when Window is null,
// which clears the subclass's state. The same window again does nothing.
void TToolWindow::SetModelWindow(TModelWindow* Window) {
  if (Window == FWindow) return;
  if (FWindow) {
    Detaching();
    FWindow->View()->UnregisterEvent(&FEvent);
  }
  FWindow = Window;
  if (FWindow) FWindow->View()->RegisterEvent(&FEvent);
  Attached();
}

// Passes the edit on to the model window; Redraw asks it to repaint the designer as well.
void TToolWindow::ModelEdited(bool Redraw) {
  if (FWindow) FWindow->ModelEdited(Redraw);
}

// Returns true only when Work finishes. EAbort ends it quietly with no message, EQvError shows its
// message and any other std::exception shows what() read as local 8-bit text; other exception
// types pass through. Callers use the result to decide whether to call ModelEdited, and any change
// Work made before throwing stays.
bool TToolWindow::Run(const std::function<void()>& Work) {
  try {
    Work();
    return true;
  } catch (const EAbort&) {
  } catch (const EQvError& e) {
    ReportError(e.Message());
  } catch (const std::exception& e) {
    ReportError(QString::fromLocal8Bit(e.what()));
  }
  return false;
}

// ---------------------------------------------------------------- object browser

TObjectBrowser::TObjectBrowser(QWidget* Parent) : TToolWindow(Parent), FTree(new QTreeWidget) {
  // Headers are hidden and rows are uniform in height so a tree of thousands of rows lays out
  // quickly.
  FTree->setObjectName(QStringLiteral("tvObjectBrowser"));
  FTree->setHeaderHidden(true);
  FTree->setUniformRowHeights(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FTree);
  // A single click shows the object; a double click opens its editor.
  connect(FTree, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* Item) { ShowItem(Item); });
  connect(FTree, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* Item) { EditItem(Item); });
}

// Forgets what was shown and marks the tree stale, so the next Refresh builds it whole; FFirstFill
// lets that first fill open the groups when FAutoExpand is set.
void TObjectBrowser::Attached() {
  FShown.clear();
  FStale = true;
  FFirstFill = true;
}

namespace {
// The design groups in the fixed order they head the browser. A header entry's ID is its kind as a
// number, which is how groups are matched across refreshes.
constexpr std::pair<TModelRef::TKind, const char*> kDesignGroups[] = {
    {TModelRef::rkTable, "Tables"},
    {TModelRef::rkView, "Views"},
    {TModelRef::rkRelationship, "Relationships"},
    {TModelRef::rkRoutineGroup, "Routine Groups"}};

// A group of the flat entry list: its header at First, its rows up to End.
struct TGroupSpan {
  int First = 0;
  // One past the group's last row; AppendGroup never emits a header without rows, so End is
  // greater than First + 1.
  int End = 0;
};

// One pass over the flat list: a header opens a span and each following row extends the last span.
// Example: [header, a, b, header, c] gives {0,3} and {3,5}. Rows before the first header belong to
// no span.
template <class TList> QList<TGroupSpan> GroupSpans(const TList& Entries) {
  QList<TGroupSpan> spans;
  for (int i = 0; i < Entries.size(); ++i) {
    if (Entries.at(i).Ref.Kind == TModelRef::rkGroup)
      spans.append({i, i + 1});
    else if (!spans.isEmpty())
      spans.last().End = i + 1;
  }
  return spans;
}

// Compares texts only, so rows of equal text keep the order they came in.
template <class TEntry> bool LessEntry(const TEntry& A, const TEntry& B) {
  return LessText(A.Text, B.Text);
}

// Appends a group's header and its rows; a group without rows is left out.
template <class TEntry>
void AppendGroup(QList<TEntry>& Result, TModelRef::TKind Kind, const QString& Caption,
                 QList<TEntry> Items, bool Sort) {
  if (Items.isEmpty()) return;
  // A stable sort keeps the model's list order among equal texts, which is the order
  // ChangedEntries cannot reproduce and so refuses to guess.
  if (Sort) std::stable_sort(Items.begin(), Items.end(), LessEntry<TEntry>);
  // The header text carries the count, e.g. "Tables (12)"; a change in count changes the header
  // text, which Patch then sets.
  Result.append({{TModelRef::rkGroup, QString::number(Kind)},
                 QStringLiteral("%1 (%2)").arg(Caption).arg(Items.size())});
  Result.append(Items);
}
} // namespace

// A data object with no design object on any page falls back to its own name.
TObjectBrowser::TEntry TObjectBrowser::DesignEntry(TModelRef::TKind Kind, TObjectData* Data) {
  // The text the object gives itself; its definition's name without one.
  return {{Kind, Data->ID()},
          Data->Clients().isEmpty() ? Data->Name() : Data->Clients().first()->BrowserText()};
}

// The full build: the four design groups sorted by text, then the others; without a model window
// the list is empty.
QList<TObjectBrowser::TEntry> TObjectBrowser::Entries() const {
  QList<TEntry> result;
  if (!FWindow) return result;
  TModelHolder* h = FWindow->Holder();
  for (const auto& [kind, caption] : kDesignGroups) {
    QList<TEntry> items;
    if (TObjectDataList* list = DataListOf(h, kind))
      for (int i = 0; i < list->Count(); ++i)
        items.append(DesignEntry(kind, list->Items(i)));
    AppendGroup(result, kind, QString::fromLatin1(caption), items, true);
  }
  AppendOtherGroups(result);
  return result;
}

// Reads FWindow without a test, so it is called only after the callers have checked it.
void TObjectBrowser::AppendOtherGroups(QList<TEntry>& Result) const {
  TModelHolder* h = FWindow->Holder();
  QList<TEntry> domains;
  for (int i = 0; i < h->Domains()->Count(); ++i) {
    TDomain* d = h->Domains()->Items(i);
    domains.append({{TModelRef::rkDomain, d->ObjectID()}, d->BrowserText()});
  }
  AppendGroup(Result, TModelRef::rkDomain, QStringLiteral("Domains"), domains, true);
  QList<TEntry> sequences, generators;
  for (int i = 0; i < h->Sequences()->Count(); ++i) {
    TSequence* s = h->Sequences()->Items(i);
    // One pass splits the shared list by counter type into two groups.
    const TModelRef::TKind kind = SequenceKind(s);
    (kind == TModelRef::rkGenerator ? generators : sequences)
        .append({{kind, s->ObjectID()}, s->Name()});
  }
  AppendGroup(Result, TModelRef::rkSequence, QStringLiteral("Sequences"), sequences, true);
  AppendGroup(Result, TModelRef::rkGenerator, QStringLiteral("Generators"), generators, true);
  QList<TEntry> pages;
  for (int i = 0; i < h->Pages()->Count(); ++i) {
    TDesignPage* p = h->Pages()->Items(i);
    // Pages are keyed by their page number as text; ShowItem turns it back into a number for
    // GetPage.
    pages.append({{TModelRef::rkPage, QString::number(p->PageID())}, p->Name()});
  }
  // Pages in their own order: the main page first.
  AppendGroup(Result, TModelRef::rkPage, QStringLiteral("Pages"), pages, false);
}

// Builds the next entry list from FShown plus only the changed objects. It returns false, and the
// caller does a full build, when nothing usable is shown, the tree is stale, or a changed row's
// place among equal texts cannot be known. Only tables and relationships are patched: rows not in
// Changed are kept as shown, since only changed objects can have new texts, and each changed
// object still in the list is inserted at its sorted place; an object that went is dropped because
// LocateID no longer finds it.
bool TObjectBrowser::ChangedEntries(const QSet<QString>& Changed, QList<TEntry>& Result) const {
  if (!FWindow || FStale || FShown.isEmpty()) return false;
  TModelHolder* h = FWindow->Holder();
  QHash<QString, TGroupSpan> shown; // group identifier -> its span in FShown
  for (const TGroupSpan& span : GroupSpans(FShown))
    shown.insert(FShown.at(span.First).Ref.ID, span);
  Result.clear();
  for (const auto& [kind, caption] : kDesignGroups) {
    TObjectDataList* list = DataListOf(h, kind);
    // Views and routine groups are few, and a group's text holds its place
    // among the others: they are made again whole.
    if (kind != TModelRef::rkTable && kind != TModelRef::rkRelationship) {
      QList<TEntry> items;
      for (int i = 0; list && i < list->Count(); ++i)
        items.append(DesignEntry(kind, list->Items(i)));
      AppendGroup(Result, kind, QString::fromLatin1(caption), items, true);
      continue;
    }
    QList<TEntry> rows;
    // A group that was not shown (it had no rows) starts empty and gets only the changed objects
    // that now exist.
    if (const auto it = shown.constFind(QString::number(kind)); it != shown.cend()) {
      rows.reserve(it->End - it->First);
      for (int i = it->First + 1; i < it->End; ++i)
        if (!Changed.contains(FShown.at(i).Ref.ID)) rows.append(FShown.at(i));
    }
    // Changed holds IDs of every kind; an ID from another list is not found here and is skipped.
    // Iteration order does not matter, since each row goes to its sorted place and ties end the
    // attempt.
    for (const QString& id : Changed) {
      TObjectData* d = list ? list->LocateID(id) : nullptr;
      if (!d) continue;
      const TEntry e = DesignEntry(kind, d);
      // Example: kept rows "Alpha", "Gamma" and a changed "beta": upper_bound gives position 1,
      // "Alpha" sorts before "beta", so the rows become "Alpha", "beta", "Gamma". A changed
      // "alpha" would land after "Alpha" with an equal text, and the method returns false.
      const auto at = std::upper_bound(rows.begin(), rows.end(), e, LessEntry<TEntry>);
      // Among rows of the same text the list order decides: a full build finds it.
      if (at != rows.begin() && !LessText((at - 1)->Text, e.Text)) return false;
      rows.insert(at, e);
    }
    // The rows are already in order, so no sort is needed.
    AppendGroup(Result, kind, QString::fromLatin1(caption), rows, false);
  }
  AppendOtherGroups(Result);
  return true;
}

void TObjectBrowser::Refresh() {
  // After a change confined to a few objects only their rows are made again.
  QList<TEntry> entries;
  // Without a model window there is no changed set, and Entries then gives an empty list.
  const QSet<QString>* changed = FWindow ? FWindow->ChangedObjects() : nullptr;
  if (!changed || !ChangedEntries(*changed, entries)) entries = Entries();
  // The same list on a tree that is not stale leaves the tree untouched, keeping its scroll
  // position and selection.
  if (entries == FShown && !FStale) return;
  // Signals are blocked so setting the current item does not fire the click handlers, and painting
  // is held until the tree is complete.
  const QSignalBlocker block(FTree);
  FTree->setUpdatesEnabled(false);
  // Patch compares against FShown, which must still describe the tree, so FShown is replaced only
  // after the tree has changed.
  if (FStale || FShown.isEmpty())
    Rebuild(entries);
  else
    Patch(entries);
  FTree->setUpdatesEnabled(true);
  FStale = false;
  FShown = entries;
  // FFirstFill is cleared only by a fill made with a model window, so a refresh while detached
  // does not use up the first fill's auto-expand.
  if (FWindow) FFirstFill = false;
}

// Stores the ref in the item's data roles so ItemRef can find the object again from a clicked row.
QTreeWidgetItem* TObjectBrowser::NewItem(const TEntry& Entry) {
  auto* item = new QTreeWidgetItem(QStringList{Entry.Text});
  item->setData(0, kRefKind, static_cast<int>(Entry.Ref.Kind));
  item->setData(0, kRefID, Entry.Ref.ID);
  // A group shows the picture of the kind it lists.
  item->setIcon(0, KindIcon(Entry.Ref.Kind == TModelRef::rkGroup
                                ? static_cast<TModelRef::TKind>(Entry.Ref.ID.toInt())
                                : Entry.Ref.Kind));
  return item;
}

// Makes the whole tree again. Entries must start with a header, which AppendGroup guarantees,
// since rows are added to the last header seen.
void TObjectBrowser::Rebuild(const QList<TEntry>& Entries) {
  // The open groups and the current row are carried over by identity.
  QSet<QString> expanded;
  // Open groups are remembered by group ID (the kind number), which stays the same across builds.
  for (int i = 0; i < FTree->topLevelItemCount(); ++i)
    if (FTree->topLevelItem(i)->isExpanded())
      expanded.insert(FTree->topLevelItem(i)->data(0, kRefID).toString());
  const TModelRef current = ItemRef(FTree->currentItem());
  FTree->clear();
  QTreeWidgetItem* group = nullptr;
  QTreeWidgetItem* newCurrent = nullptr;
  QList<QTreeWidgetItem*> groups;
  for (const TEntry& e : Entries) {
    QTreeWidgetItem* item = NewItem(e);
    if (e.Ref.Kind == TModelRef::rkGroup) {
      group = item;
      groups.append(group);
    } else {
      group->addChild(item);
    }
    if (e.Ref == current) newCurrent = item;
  }
  // Groups are opened only after they are added, since a QTreeWidgetItem must be in its tree
  // before setExpanded takes effect.
  FTree->addTopLevelItems(groups);
  for (QTreeWidgetItem* g : groups)
    g->setExpanded((FFirstFill && FAutoExpand) || expanded.contains(g->data(0, kRefID).toString()));
  // The row of the object that was current is made current again; if that object is gone, no row
  // is current.
  if (newCurrent) FTree->setCurrentItem(newCurrent);
}

void TObjectBrowser::Patch(const QList<TEntry>& Entries) {
  // A change touches a few rows: only those are made again, so a model of
  // thousands of objects does not rebuild its whole list for one of them.
  // Groups keep their fixed order; each keeps the rows both lists share at
  // its start and end and replaces the rows between.
  const TModelRef current = ItemRef(FTree->currentItem());
  // Spans in FShown match the tree's top-level items one to one and in order, so index i in
  // oldSpans is top-level item i.
  const QList<TGroupSpan> oldSpans = GroupSpans(FShown);
  const QList<TGroupSpan> newSpans = GroupSpans(Entries);
  QHash<QString, int> oldGroup; // group identifier -> index in oldSpans
  for (int i = 0; i < oldSpans.size(); ++i)
    oldGroup.insert(FShown.at(oldSpans.at(i).First).Ref.ID, i);
  QSet<QString> kept;
  for (const TGroupSpan& s : newSpans)
    kept.insert(Entries.at(s.First).Ref.ID);
  // The tree holds the groups of FShown in their order.
  QList<QTreeWidgetItem*> oldItems;
  for (int i = 0; i < FTree->topLevelItemCount(); ++i)
    oldItems.append(FTree->topLevelItem(i));
  // Groups that are gone are deleted from the end so the indexes of earlier items stay valid;
  // oldItems still holds every old pointer, but a deleted one is never read because its ID is not
  // among the new groups.
  for (int i = oldItems.size() - 1; i >= 0; --i)
    if (!kept.contains(FShown.at(oldSpans.at(i).First).Ref.ID)) delete FTree->takeTopLevelItem(i);

  // With removed groups gone and the rest in their fixed order, groups 0 to g-1 are already in
  // place, so a new group goes in at index g.
  for (int g = 0; g < newSpans.size(); ++g) {
    const TGroupSpan& now = newSpans.at(g);
    const TEntry& header = Entries.at(now.First);
    const auto found = oldGroup.constFind(header.Ref.ID);
    if (found == oldGroup.cend()) {
      QTreeWidgetItem* item = NewItem(header);
      QList<QTreeWidgetItem*> rows;
      for (int i = now.First + 1; i < now.End; ++i)
        rows.append(NewItem(Entries.at(i)));
      item->addChildren(rows);
      FTree->insertTopLevelItem(g, item);
      continue;
    }
    QTreeWidgetItem* item = oldItems.at(*found);
    const TGroupSpan& was = oldSpans.at(*found);
    if (item->text(0) != header.Text) item->setText(0, header.Text);
    const int oldCount = was.End - was.First - 1;
    const int newCount = now.End - now.First - 1;
    const auto oldRow = [&](int i) -> const TEntry& { return FShown.at(was.First + 1 + i); };
    const auto newRow = [&](int i) -> const TEntry& { return Entries.at(now.First + 1 + i); };
    // Counts rows equal at the start and then at the end. Example: old a, b, c, d and new a, x, y,
    // c, d give head 1 and tail 2, so one old row (b) makes way for two new ones (x, y).
    int head = 0;
    while (head < oldCount && head < newCount && oldRow(head) == newRow(head))
      ++head;
    int tail = 0;
    // The bounds keep head and tail from overlapping: old a, b and new a, b, c give head 2 and
    // tail 0, not a tail that counts b twice.
    while (tail < oldCount - head && tail < newCount - head &&
           oldRow(oldCount - 1 - tail) == newRow(newCount - 1 - tail))
      ++tail;
    const int oldMiddle = oldCount - head - tail;
    const int newMiddle = newCount - head - tail;
    // Equal middle counts include zero, where only the header text may have changed; rewriting the
    // existing items keeps them in the tree instead of making new ones.
    if (oldMiddle == newMiddle) {
      // A rename that moved a row: the rows between take their new texts.
      for (int i = head; i < head + newMiddle; ++i) {
        QTreeWidgetItem* row = item->child(i);
        const TEntry& e = newRow(i);
        row->setText(0, e.Text);
        row->setData(0, kRefKind, static_cast<int>(e.Ref.Kind));
        row->setData(0, kRefID, e.Ref.ID);
      }
      continue;
    }
    QList<QTreeWidgetItem*> rows;
    for (int i = head; i < head + newMiddle; ++i)
      rows.append(NewItem(newRow(i)));
    // Up to kFewRows old rows are taken out at the same index one at a time, then the new rows go
    // in at that index.
    if (oldMiddle <= kFewRows) {
      for (int i = 0; i < oldMiddle; ++i)
        delete item->takeChild(head);
      item->insertChildren(head, rows);
      continue;
    }
    // Taking rows one by one moves all behind them each time: many go at once.
    const bool open = item->isExpanded();
    // The open state is read before and set again after, since the group is briefly left with no
    // rows.
    QList<QTreeWidgetItem*> all = item->takeChildren();
    for (int i = head; i < head + oldMiddle; ++i)
      delete all.at(i);
    // The kept head rows, the new middle rows and the kept tail rows, in that order.
    rows = all.mid(0, head) + rows + all.mid(head + oldMiddle);
    item->addChildren(rows);
    item->setExpanded(open);
  }
  // The current row stays where its object still is; a full build would have
  // none for an object that went.
  QTreeWidgetItem* wanted = current.Kind == TModelRef::rkNone ? nullptr : FindItem(current);
  if (wanted != FTree->currentItem()) {
    if (wanted) {
      FTree->setCurrentItem(wanted);
    } else {
      FTree->setCurrentItem(nullptr);
      FTree->clearSelection();
    }
  }
}

// A null item gives an empty ref, which ShowItem and EditItem ignore.
TModelRef TObjectBrowser::ItemRef(const QTreeWidgetItem* Item) {
  if (!Item) return {};
  return {static_cast<TModelRef::TKind>(Item->data(0, kRefKind).toInt()),
          Item->data(0, kRefID).toString()};
}

// A linear search over every header and row; it runs once per Patch.
QTreeWidgetItem* TObjectBrowser::FindItem(const TModelRef& Ref) const {
  for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* g = FTree->topLevelItem(i);
    if (ItemRef(g) == Ref) return g;
    for (int j = 0; j < g->childCount(); ++j)
      if (ItemRef(g->child(j)) == Ref) return g->child(j);
  }
  return nullptr;
}

// A data object can have design objects on several pages; the one on the active page is preferred,
// then the one on the main page, then the first. Null when the object is not placed on any page.
TDesignObject* TObjectBrowser::DesignObject(const TModelRef& Ref) const {
  if (!FWindow || !IsDesignKind(Ref.Kind)) return nullptr;
  TModelHolder* h = FWindow->Holder();
  TObjectDataList* list = DataListOf(h, Ref.Kind);
  TObjectData* data = list ? list->LocateID(Ref.ID) : nullptr;
  if (!data || data->Clients().isEmpty()) return nullptr;
  // The copy on the page shown, else the one on the main page.
  TDesignPage* active = h->ActivePage();
  for (TDesignObject* o : data->Clients())
    if (o->Page() == active) return o;
  for (TDesignObject* o : data->Clients())
    if (o->Page() && o->Page()->IsMainPage()) return o;
  return data->Clients().first();
}

void TObjectBrowser::ShowItem(QTreeWidgetItem* Item) {
  const TModelRef ref = ItemRef(Item);
  // Headers and empty refs do nothing when clicked.
  if (!FWindow || ref.Kind == TModelRef::rkNone || ref.Kind == TModelRef::rkGroup) return;
  // Design objects are focused in the designer, a page becomes the active page, and a domain,
  // sequence or generator is announced through objectPicked so TToolWindows can select it in its
  // list and make it the comment target.
  Run([&] {
    if (IsDesignKind(ref.Kind)) {
      if (TDesignObject* o = DesignObject(ref)) FWindow->View()->FocusObject(o);
    } else if (ref.Kind == TModelRef::rkPage) {
      if (TDesignPage* p = FWindow->Holder()->Pages()->GetPage(ref.ID.toInt()))
        FWindow->SetActivePage(p);
    } else {
      emit objectPicked(ref);
    }
  });
}

// A domain edit updates all pages and redraws, since columns show their domain's type; a sequence
// edit needs no redraw; a page opens as on a click; a design object is focused and then edited
// through the model window's own command for the selection.
void TObjectBrowser::EditItem(QTreeWidgetItem* Item) {
  const TModelRef ref = ItemRef(Item);
  if (!FWindow || ref.Kind == TModelRef::rkNone || ref.Kind == TModelRef::rkGroup) return;
  TModelHolder* h = FWindow->Holder();
  Run([&] {
    switch (ref.Kind) {
    case TModelRef::rkDomain:
      // ModelEdited runs only when the editor reports a change.
      if (auto* d = static_cast<TDomain*>(h->Domains()->LocateObjectID(ref.ID));
          d && EditDomain(h, d, this)) {
        h->Pages()->UpdateAll();
        ModelEdited(true);
      }
      break;
    case TModelRef::rkSequence:
    case TModelRef::rkGenerator:
      if (auto* s = static_cast<TSequence*>(h->Sequences()->LocateObjectID(ref.ID));
          s && EditSequence(h, s, this))
        ModelEdited(false);
      break;
    case TModelRef::rkPage:
      ShowItem(Item);
      break;
    default:
      if (TDesignObject* o = DesignObject(ref)) {
        FWindow->View()->FocusObject(o);
        FWindow->EditSelected();
      }
      break;
    }
  });
}

// ---------------------------------------------------------------- navigator

TModelNavigator::TModelNavigator(QWidget* Parent) : TToolWindow(Parent) {
  // The pointing cursor marks the thumbnail as clickable: a click or drag scrolls the designer.
  setMinimumHeight(120);
  setCursor(Qt::PointingHandCursor);
  // A single-shot timer, so changes arriving within kRenderDelayMs share one whole drawing.
  FRenderTimer.setSingleShot(true);
  FRenderTimer.setInterval(kRenderDelayMs);
  connect(&FRenderTimer, &QTimer::timeout, this, [this] { UpdatePicture(); });
}

TModelNavigator::~TModelNavigator() {
  // Clears the hook so the view never calls into a destroyed navigator.
  if (FWindow) FWindow->View()->OnImageChanged = nullptr;
}

// Drops the old model's picture and areas; with a new model window it hooks the view and draws at
// once.
void TModelNavigator::Attached() {
  FPicture = QImage();
  FShown = FPictureArea = QRect();
  FPicturePage = nullptr;
  FViewArea = QRect();
  if (FWindow) {
    // Called after every paint of the designer: a scroll or zoom only moves
    // the frame; new content draws the picture again, a little later.
    FWindow->View()->OnImageChanged = [this](bool& Changed) {
      const QRect before = FViewArea;
      UpdateViewArea();
      if (Changed && FViewArea == before && !FRenderTimer.isActive() &&
          !std::exchange(FPictureCurrent, false))
        FRenderTimer.start();
      Changed = false;
    };
    UpdatePicture();
  }
  update();
}

// Runs while FWindow is still the old window, as SetModelWindow calls it first.
void TModelNavigator::Detaching() {
  FRenderTimer.stop();
  FWindow->View()->OnImageChanged = nullptr;
}

// Without an active page the navigator clears its picture and areas and shows an empty panel.
void TModelNavigator::Refresh() {
  TDesignPage* page = FWindow ? FWindow->ActivePage() : nullptr;
  if (!page) {
    FPicture = QImage();
    FShown = FPictureArea = QRect();
    FViewArea = QRect();
    update();
    return;
  }
  // Another page or other objects: the picture no longer fits.
  FViewArea = FWindow->View()->GetViewPort();
  const QSet<QString>* changed = FWindow->ChangedObjects();
  // A whole drawing is needed when there is no picture, the page changed, or the area the picture
  // should cover (objects plus view) has moved; otherwise only the changed objects are painted
  // into the picture.
  if (FPicture.isNull() || page != FPicturePage || WantedArea() != FPictureArea)
    UpdatePicture();
  else
    FPictureCurrent = changed && RepaintChanged(*changed);
  UpdateViewArea();
}

// Fits FPictureArea into the largest thumbnail with its aspect kept. Example: an area of 3200 by
// 1200 gives min(640/3200, 480/1200) = 0.2, a zoom of 20; the offsets move the area's top-left
// corner to pixel 0,0. FPictureArea must not be empty.
TCanvasInfo TModelNavigator::PictureInfo() const {
  const double zoom = 100.0 * std::min(double(kThumbnailWidth) / FPictureArea.width(),
                                       double(kThumbnailHeight) / FPictureArea.height());
  TCanvasInfo info;
  info.OffsetX = -Scale(FPictureArea.left(), zoom);
  info.OffsetY = -Scale(FPictureArea.top(), zoom);
  info.ZoomFact = zoom;
  info.Flags = ciThumbnail;
  info.ObjectShadow = false;
  return info;
}

// Paints only what the changed objects cover into the existing picture. It returns false when it
// cannot (no picture, no page, or a drag in progress), and true when the picture now shows the
// change, including when nothing needed painting.
bool TModelNavigator::RepaintChanged(const QSet<QString>& Ids) {
  TDesignPage* page = FPicturePage;
  // A whole drawing may be due as well (after a move): this shows the change meanwhile.
  if (FPicture.isNull() || !page || FHeld) return false;
  // Where the objects were when last drawn and where they are now, measured.
  TPagePainter& painter = FWindow->View()->Painter();
  // Objects are measured before their bounds are read so the rectangles are current.
  painter.MeasureShown(page);
  TDesignObjectList* list = page->ObjectList();
  QRect dirty;
  // The dirty area joins where each object was last drawn and where it is now; FDrawn is brought
  // up to date, and an object that went is dropped from it, so a deleted object's old place is
  // still cleared.
  for (const QString& id : Ids) {
    if (const auto it = FDrawn.constFind(id); it != FDrawn.cend()) dirty = dirty.united(*it);
    if (TDesignObject* o = list->GetObjectID(id)) {
      const QRect r = o->GetBoundsRect();
      dirty = dirty.united(r);
      FDrawn.insert(id, r);
    } else {
      FDrawn.remove(id);
    }
  }
  if (dirty.isEmpty()) return true;
  const TCanvasInfo info = PictureInfo();
  // What the objects drew reaches kDrawReach beyond their bounds.
  dirty.adjust(-kDrawReach, -kDrawReach, kDrawReach, kDrawReach);
  // Model units to picture pixels, one pixel wider on each side for rounding, and clipped to the
  // picture.
  const QRect pixels = QRect(QPoint(info.X(dirty.left()), info.Y(dirty.top())),
                             QPoint(info.X(dirty.right()), info.Y(dirty.bottom())))
                           .adjusted(-1, -1, 1, 1)
                           .intersected(FPicture.rect());
  if (pixels.isEmpty()) return true;
  // Whatever a whole drawing puts into those pixels is drawn there again, in
  // the same order: the objects within reach of the model area the pixels
  // cover. On a large page a pixel spans more than that reach.
  const double unitsPerPixel = 100.0 / info.ZoomFact;
  const int onePixel = int(std::ceil(unitsPerPixel)) + 1;
  const auto modelX = [&](int X) { return int(std::floor((X - info.OffsetX) * unitsPerPixel)); };
  const auto modelY = [&](int Y) { return int(std::floor((Y - info.OffsetY) * unitsPerPixel)); };
  const int margin = onePixel + kDrawReach;
  const QRect area = QRect(QPoint(modelX(pixels.left()), modelY(pixels.top())),
                           QPoint(modelX(pixels.right() + 1), modelY(pixels.bottom() + 1)))
                         .adjusted(-margin, -margin, margin, margin);
  // The clip keeps pixels outside the dirty area exactly as the last drawing left them.
  QPainter p(&FPicture);
  p.setClipRect(pixels);
  p.fillRect(pixels, ToQColor(page->FPageColor));
  // Two passes over the area, in the same order a whole drawing uses, so overlapping objects stack
  // as they do there.
  painter.PaintArea(p, page, info, true, area);
  painter.PaintArea(p, page, info, false, area);
  p.end();
  update();
  return true;
}

// The area the picture should cover: the objects' bounds plus 40 units on each side, joined with
// the visible area and clipped to the page. Example: a 2000 by 1500 page, objects spanning 100 to
// 500 by 100 to 300 and a view of 0,0 to 800,600 give 0,0 to 800,600. No objects means the view
// alone; nothing left after clipping means the whole page.
QRect TModelNavigator::WantedArea() const {
  TDesignPage* page = FWindow ? FWindow->ActivePage() : nullptr;
  if (!page) return {};
  // The page is at least 1 by 1 so a page of zero size still gives a usable area.
  const QRect pageRect(0, 0, std::max(1, page->FPageWidth), std::max(1, page->FPageHeight));
  constexpr int kMargin = 40;
  QRect area = FWindow->View()->Painter().ObjectsBounds(page);
  if (!area.isEmpty()) area.adjust(-kMargin, -kMargin, kMargin, kMargin);
  area = area.isEmpty() ? FViewArea : area.united(FViewArea);
  area = area.intersected(pageRect);
  return area.isEmpty() ? pageRect : area;
}

void TModelNavigator::UpdatePicture() {
  // A pending scheduled drawing is made obsolete by this one.
  FRenderTimer.stop();
  TDesignPage* page = FWindow ? FWindow->ActivePage() : nullptr;
  if (!page) {
    FPicture = QImage();
    update();
    return;
  }
  TPagePainter& painter = FWindow->View()->Painter();
  painter.MeasureShown(page);
  FViewArea = FWindow->View()->GetViewPort();
  // During a drag the area shown is kept, so the picture under the mouse does not move; otherwise
  // the picture takes the wanted area. FPictureArea always matches the picture drawn here.
  FShown = FPictureArea = FHeld && !FShown.isEmpty() ? FShown : WantedArea();
  FPicturePage = page;
  FPictureCurrent = false;
  FDrawn.clear();
  // A hidden navigator draws when it is shown.
  if (!isVisible()) {
    FPicture = QImage();
    return;
  }
  const TCanvasInfo info = PictureInfo();
  const double zoom = info.ZoomFact;
  // The image is the area at the picture's zoom, at least 1 by 1 pixel.
  QImage img(std::max(1, Scale(FShown.width(), zoom)), std::max(1, Scale(FShown.height(), zoom)),
             QImage::Format_RGB32);
  img.fill(ToQColor(page->FPageColor));
  {
    QPainter p(&img);
    painter.Paint(p, page, info);
  }
  ++FWholeDrawings;
  FPicture = img;
  // Each object's bounds as drawn, so RepaintChanged knows what to clear when it moves.
  TDesignObjectList* list = page->ObjectList();
  FDrawn.reserve(list->Count());
  for (int i = 0; i < list->Count(); ++i)
    FDrawn.insert(list->Items(i)->ObjectID(), list->Items(i)->GetBoundsRect());
  update();
}

// Returns early when the visible area is unchanged and an area is shown. Otherwise the frame moves
// at once; if the shown area must change, it changes now and the picture follows after the timer,
// with paintEvent filling the gap meanwhile.
void TModelNavigator::UpdateViewArea() {
  const QRect area = FWindow && FWindow->ActivePage() ? FWindow->View()->GetViewPort() : QRect();
  if (area == FViewArea && !FShown.isEmpty()) return;
  FViewArea = area;
  // A frame that leaves the shown area widens it at once (after a drag in
  // here, when the button is let go); the picture follows.
  const QRect wanted = FHeld ? FShown : WantedArea();
  if (wanted != FShown) {
    FShown = wanted;
    if (!FRenderTimer.isActive()) FRenderTimer.start();
  }
  update();
}

// The shown area scaled into the widget less a 4 pixel border, aspect kept and centred. Example: a
// 200 by 160 widget leaves 192 by 152; an 800 by 600 area scales to 192 by 144 at 4, 8.
QRect TModelNavigator::PictureRect() const {
  if (FShown.isEmpty()) return {};
  const QRect room = rect().adjusted(4, 4, -4, -4);
  const QSize size = FShown.size().scaled(room.size(), Qt::KeepAspectRatio);
  if (size.isEmpty()) return {};
  return QRect(QPoint(room.left() + (room.width() - size.width()) / 2,
                      room.top() + (room.height() - size.height()) / 2),
               size);
}

QPoint TModelNavigator::ToModel(QPoint WidgetPoint) const {
  const QRect r = PictureRect();
  if (r.isEmpty()) return {};
  // Points outside the picture are clamped to its edge; 64-bit values keep the products below from
  // overflowing on large pages.
  const qint64 x = std::clamp(WidgetPoint.x() - r.left(), 0, r.width());
  const qint64 y = std::clamp(WidgetPoint.y() - r.top(), 0, r.height());
  // Continuing the example above, widget point 100, 80 is 96, 72 into the picture and maps to 400,
  // 300 past the shown area's top-left corner.
  return {FShown.left() + int(x * FShown.width() / r.width()),
          FShown.top() + int(y * FShown.height() / r.height())};
}

// The inverse of ToModel, used to place both the picture and the view frame.
QRect TModelNavigator::ToWidget(const QRect& ModelRect) const {
  const QRect r = PictureRect();
  if (r.isEmpty()) return {};
  const auto x = [&](int v) {
    return r.left() + int(qint64(v - FShown.left()) * r.width() / FShown.width());
  };
  const auto y = [&](int v) {
    return r.top() + int(qint64(v - FShown.top()) * r.height() / FShown.height());
  };
  return QRect(QPoint(x(ModelRect.left()), y(ModelRect.top())),
               QPoint(x(ModelRect.right()), y(ModelRect.bottom())));
}

void TModelNavigator::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  const QRect target = PictureRect();
  if (target.isEmpty()) return;
  if (!FPicture.isNull()) {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // While the picture still covers an older area than FShown, the page colour fills the parts
    // the picture does not reach.
    if (FPictureArea != FShown && FWindow && FWindow->ActivePage())
      p.fillRect(target, ToQColor(FWindow->ActivePage()->FPageColor));
    p.setClipRect(target);
    p.drawImage(ToWidget(FPictureArea), FPicture);
    p.setClipping(false);
  } else if (FWindow && FWindow->ActivePage()) {
    p.fillRect(target, ToQColor(FWindow->ActivePage()->FPageColor));
  }
  p.setPen(QColor(128, 128, 128));
  p.setBrush(Qt::NoBrush);
  p.drawRect(target.adjusted(0, 0, -1, -1));
  // The visible area is drawn as a red frame, clipped to the picture.
  if (!FViewArea.isEmpty()) {
    const QRect frame = ToWidget(FViewArea).intersected(target);
    p.setPen(QPen(QColor(Qt::red), 2));
    p.drawRect(frame.adjusted(1, 1, -1, -1));
  }
}

void TModelNavigator::ScrollTo(QPoint WidgetPoint) {
  // Asks the view to move to the model point under the mouse, then moves the frame.
  if (!FWindow || PictureRect().isEmpty()) return;
  const QPoint m = ToModel(WidgetPoint);
  FWindow->View()->MoveToOrigin(m.x(), m.y());
  UpdateViewArea();
}

void TModelNavigator::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton) return;
  // FHeld is set before scrolling so UpdateViewArea keeps the shown area steady during the drag.
  FHeld = true;
  ScrollTo(Event->position().toPoint());
}

void TModelNavigator::mouseReleaseEvent(QMouseEvent* Event) {
  if (Event->button() != Qt::LeftButton || !FHeld) return;
  FHeld = false;
  // After a drag the shown area may lag behind the wanted one; a drawing is scheduled to catch up.
  if (WantedArea() != FShown && !FRenderTimer.isActive()) FRenderTimer.start();
}

void TModelNavigator::mouseMoveEvent(QMouseEvent* Event) {
  if (Event->buttons() & Qt::LeftButton) ScrollTo(Event->position().toPoint());
}

void TModelNavigator::showEvent(QShowEvent* Event) {
  TToolWindow::showEvent(Event);
  // Draws the picture skipped while the navigator was hidden.
  if (FWindow && FPicture.isNull()) UpdatePicture();
  UpdateViewArea();
}

// ---------------------------------------------------------------- comment window

TCommentWindow::TCommentWindow(QWidget* Parent)
    : TToolWindow(Parent), FCaption(new QLabel), FEditor(new QPlainTextEdit) {
  FCaption->setObjectName(QStringLiteral("lblComment"));
  FEditor->setObjectName(QStringLiteral("memComment"));
  // Read-only until Refresh finds a target whose comment can be read.
  FEditor->setReadOnly(true);
  // The filter sees the editor's focus loss so leaving the editor commits at once.
  FEditor->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(FCaption);
  layout->addWidget(FEditor, 1);
  FIdle.setSingleShot(true);
  FIdle.setInterval(kCommentIdleMs);
  connect(&FIdle, &QTimer::timeout, this, [this] { Commit(); });
  // FLoading is set while Refresh loads text, so only typing marks the text dirty; each keystroke
  // restarts the idle timer, so the commit comes kCommentIdleMs after the last one.
  connect(FEditor, &QPlainTextEdit::textChanged, this, [this] {
    if (FLoading) return;
    FDirty = true;
    FIdle.start();
  });
}

// Detaching has already committed, so any text still marked dirty is dropped here, and the target
// becomes the new window's selection.
void TCommentWindow::Attached() {
  FIdle.stop();
  FDirty = false;
  FTarget = FWindow ? SelectionTarget() : TModelRef();
}

void TCommentWindow::Detaching() {
  Commit();
}

void TCommentWindow::DesignerSelectionChanged() {
  SetTarget(SelectionTarget());
}

// No page gives no target; no selection gives the model itself; several selected objects give no
// target. One selected table, view, relationship or routine group gives its data object's ID.
TModelRef TCommentWindow::SelectionTarget() const {
  TDesignPage* page = FWindow ? FWindow->ActivePage() : nullptr;
  if (!page) return {};
  if (page->SelCount() == 0) return {TModelRef::rkModel, QString()};
  if (page->SelCount() > 1) return {};
  TDesignObject* o = page->SelectedObjects().first();
  const TModelRef::TKind kind = KindOf(o);
  if (kind == TModelRef::rkNone || !o->Data()) return {};
  return {kind, o->Data()->ID()};
}

// Re-selecting the same target keeps text being typed. Otherwise the old target's text is
// committed before FTarget changes, and FDirty is cleared so Refresh loads the new comment.
void TCommentWindow::SetTarget(const TModelRef& Ref) {
  if (Ref == FTarget) return;
  Commit();
  FTarget = Ref;
  FDirty = false;
  Refresh();
}

// Returns false when there is no target or it no longer exists; Refresh then makes the editor
// read-only and Commit writes nothing.
bool TCommentWindow::ReadComment(QString& Text, QString& Caption) const {
  if (!FWindow) return false;
  TModelHolder* h = FWindow->Holder();
  switch (FTarget.Kind) {
  case TModelRef::rkModel:
    Text = h->Model()->FComments;
    Caption = QStringLiteral("Model");
    return true;
  case TModelRef::rkDomain:
    if (auto* d = static_cast<TDomain*>(h->Domains()->LocateObjectID(FTarget.ID))) {
      Text = d->FComments;
      Caption = KindCaption(FTarget.Kind) + QLatin1Char(' ') + d->Name();
      return true;
    }
    return false;
  case TModelRef::rkSequence:
  case TModelRef::rkGenerator:
    if (auto* s = static_cast<TSequence*>(h->Sequences()->LocateObjectID(FTarget.ID))) {
      Text = s->FComments;
      // The caption word comes from the sequence's own counter type, not from the kind in the ref.
      Caption = KindCaption(SequenceKind(s)) + QLatin1Char(' ') + s->Name();
      return true;
    }
    return false;
  default:
    if (TObjectDataList* list = DataListOf(h, FTarget.Kind))
      if (TObjectData* d = list->LocateID(FTarget.ID)) {
        Text = d->Comment();
        Caption = KindCaption(FTarget.Kind) + QLatin1Char(' ') + d->Name();
        return true;
      }
    return false;
  }
}

// Called only by Commit right after ReadComment found the same target, so each lookup finds its
// object.
void TCommentWindow::WriteComment(const QString& Text) {
  TModelHolder* h = FWindow->Holder();
  switch (FTarget.Kind) {
  case TModelRef::rkModel:
    h->Model()->FComments = Text;
    break;
  case TModelRef::rkDomain:
    static_cast<TDomain*>(h->Domains()->LocateObjectID(FTarget.ID))->FComments = Text;
    break;
  case TModelRef::rkSequence:
  case TModelRef::rkGenerator:
    static_cast<TSequence*>(h->Sequences()->LocateObjectID(FTarget.ID))->FComments = Text;
    break;
  default:
    DataListOf(h, FTarget.Kind)->LocateID(FTarget.ID)->SetComment(Text);
    break;
  }
}

// The dirty flag is cleared before the write, so an unchanged or failed commit is not tried again.
// An unchanged text adds no undo step; otherwise the undo point is saved before the write so undo
// brings back the old comment. Returns true only when the text was written.
bool TCommentWindow::Commit() {
  FIdle.stop();
  if (!FDirty) return false;
  FDirty = false;
  QString old, caption;
  if (!FWindow || !ReadComment(old, caption)) return false;
  const QString text = FEditor->toPlainText();
  if (text == old) return false;
  const bool done = Run([&] {
    FWindow->Holder()->SaveUndo(QStringLiteral("Edit Comments"));
    WriteComment(text);
  });
  if (done) ModelEdited(false);
  return done;
}

void TCommentWindow::Refresh() {
  // Text being typed stays until it is committed.
  if (FDirty) return;
  QString text, caption;
  const bool has = ReadComment(text, caption);
  FLoading = true;
  // setPlainText runs only when the text differs, so an unchanged comment leaves the editor's
  // cursor where it is.
  if (FEditor->toPlainText() != text) FEditor->setPlainText(text);
  FLoading = false;
  FEditor->setReadOnly(!has);
  FCaption->setText(caption);
}

bool TCommentWindow::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FEditor && Event->type() == QEvent::FocusOut) Commit();
  return TToolWindow::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------- domain and sequence lists

TObjectListWindow::TObjectListWindow(TListKind Kind, QWidget* Parent)
    : TToolWindow(Parent), FKind(Kind), FList(new QListWidget), FUsageCaption(new QLabel),
      FUsage(new QListWidget) {
  // These arrays, like prefixes and steps below, are indexed by the list kind in the order
  // domains, sequences, generators.
  static const char* const names[] = {"Domains", "Sequences", "Generators"};
  const QString name = QString::fromLatin1(names[Kind]);
  setObjectName(QStringLiteral("frm") + name);
  FList->setObjectName(QStringLiteral("lst") + name);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The context menu lists the New, Edit and Delete actions made by AddListCommands.
  FList->setContextMenuPolicy(Qt::ActionsContextMenu);
  FUsageCaption->setObjectName(QStringLiteral("lblUsage"));
  FUsage->setObjectName(QStringLiteral("lstUsage"));
  FUsage->setSelectionMode(QAbstractItemView::NoSelection);
  QHBoxLayout* buttons = AddListCommands(FList, FNew, FEdit, FDelete);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(buttons);
  layout->addWidget(FList, 2);
  layout->addWidget(FUsageCaption);
  layout->addWidget(FUsage, 1);
  connect(FNew, &QPushButton::clicked, this, [this] { NewObject(); });
  connect(FEdit, &QPushButton::clicked, this, [this] { EditCurrent(); });
  connect(FDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  connect(FList, &QListWidget::itemDoubleClicked, this, [this] { EditCurrent(); });
  // Each selection change updates the usage list and the buttons, and picks the current object so
  // the comment window follows it.
  connect(FList, &QListWidget::itemSelectionChanged, this, [this] {
    UpdateUsage();
    UpdateButtons();
    const QString id = CurrentID();
    if (!id.isEmpty()) emit objectPicked({RefKind(), id});
  });
  // Before a model is attached the buttons are disabled and the usage list is empty.
  UpdateUsage();
  UpdateButtons();
}

TModelRef::TKind TObjectListWindow::RefKind() const {
  switch (FKind) {
  case lkDomains:
    return TModelRef::rkDomain;
  case lkSequences:
    return TModelRef::rkSequence;
  case lkGenerators:
    return TModelRef::rkGenerator;
  }
  return TModelRef::rkNone;
}

// Pairs of ID and text in the model's own order; the sequence and generator windows each keep only
// the entries of their own counter type.
QList<QPair<QString, QString>> TObjectListWindow::Entries() const {
  QList<QPair<QString, QString>> result;
  if (!FWindow) return result;
  TModelHolder* h = FWindow->Holder();
  if (FKind == lkDomains) {
    for (int i = 0; i < h->Domains()->Count(); ++i)
      result.append({h->Domains()->Items(i)->ObjectID(), h->Domains()->Items(i)->BrowserText()});
    return result;
  }
  for (int i = 0; i < h->Sequences()->Count(); ++i) {
    TSequence* s = h->Sequences()->Items(i);
    if ((SequenceKind(s) == TModelRef::rkGenerator) == (FKind == lkGenerators))
      result.append({s->ObjectID(), s->Name()});
  }
  return result;
}

// A domain ID asked of a sequence window, or the reverse, finds nothing, so one ID test decides
// which kind the window holds.
TDomain* TObjectListWindow::Domain(const QString& ID) const {
  if (!FWindow || FKind != lkDomains || ID.isEmpty()) return nullptr;
  return static_cast<TDomain*>(FWindow->Holder()->Domains()->LocateObjectID(ID));
}

TSequence* TObjectListWindow::Sequence(const QString& ID) const {
  if (!FWindow || FKind == lkDomains || ID.isEmpty()) return nullptr;
  return static_cast<TSequence*>(FWindow->Holder()->Sequences()->LocateObjectID(ID));
}

// The current item if it is selected, else the first selected item; an empty ID when nothing is
// selected.
QString TObjectListWindow::CurrentID() const {
  QListWidgetItem* item = FList->currentItem();
  if (!item || !item->isSelected()) {
    const QList<QListWidgetItem*> selected = FList->selectedItems();
    item = selected.isEmpty() ? nullptr : selected.first();
  }
  return item ? item->data(Qt::UserRole).toString() : QString();
}

void TObjectListWindow::SelectObject(const QString& ID) {
  for (int i = 0; i < FList->count(); ++i)
    if (FList->item(i)->data(Qt::UserRole).toString() == ID) {
      // Selecting fires itemSelectionChanged, which emits the pick again; a repeated pick of the
      // same ref leaves the comment window as it is.
      FList->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
      return;
    }
}

void TObjectListWindow::Refresh() {
  const QList<QPair<QString, QString>> entries = Entries();
  // The list is rebuilt only when its entries changed; selection and current row are carried over
  // by ID, signals are held so the rebuild picks nothing, and NoUpdate sets the current row
  // without touching the selection.
  if (entries != FShown) {
    QSet<QString> selected;
    for (QListWidgetItem* item : FList->selectedItems())
      selected.insert(item->data(Qt::UserRole).toString());
    const QString current =
        FList->currentItem() ? FList->currentItem()->data(Qt::UserRole).toString() : QString();
    const QSignalBlocker block(FList);
    FList->clear();
    for (const auto& [id, text] : entries) {
      auto* item = new QListWidgetItem(text, FList);
      item->setData(Qt::UserRole, id);
      if (id == current) FList->setCurrentItem(item, QItemSelectionModel::NoUpdate);
      item->setSelected(selected.contains(id));
    }
    FShown = entries;
  }
  // Usage and buttons are refreshed even when the list is the same, since an edit elsewhere can
  // change where an object is used.
  UpdateUsage();
  UpdateButtons();
}

void TObjectListWindow::UpdateUsage() {
  static const char* const prefixes[] = {"Domain usage: ", "Sequence usage: ", "Generator usage: "};
  TUsageList usage;
  // The heading alone is shown when no object is current; the holder's usage list replaces it
  // otherwise.
  usage.Heading = QString::fromLatin1(prefixes[FKind]);
  const QString id = CurrentID();
  if (TDomain* d = Domain(id))
    usage = FWindow->Holder()->ShowDomainUsage(d);
  else if (TSequence* s = Sequence(id))
    usage = FWindow->Holder()->ShowSequenceUsage(s);
  FUsageCaption->setText(usage.Heading);
  FUsage->clear();
  FUsage->addItems(usage.Entries);
}

void TObjectListWindow::UpdateButtons() {
  const bool model = FWindow != nullptr;
  const bool selected = model && !FList->selectedItems().isEmpty();
  FNew->setEnabled(model);
  FEdit->setEnabled(selected);
  FDelete->setEnabled(selected);
  // Keeps the context menu's actions in step with the buttons.
  SyncContextActions(FList, {FNew, FEdit, FDelete});
}

void TObjectListWindow::NewObject() {
  if (!FWindow) return;
  TModelHolder* h = FWindow->Holder();
  QString id;
  Run([&] {
    if (FKind == lkDomains) {
      if (TDomain* d = CreateDomain(h, this)) id = d->ObjectID();
      return;
    }
    if (TSequence* s = CreateSequence(h, FKind == lkGenerators ? aitGenerator : aitSequence, this))
      id = s->ObjectID();
  });
  // A cancelled or failed creation leaves no ID; the list is refreshed without an edit being
  // announced.
  if (id.isEmpty()) {
    Refresh();
    return;
  }
  ModelEdited(false);
  Refresh();
  // The list is refreshed first so the new object's row exists to be selected.
  SelectObject(id);
}

void TObjectListWindow::EditCurrent() {
  const QString id = CurrentID();
  if (!FWindow || id.isEmpty()) return;
  TModelHolder* h = FWindow->Holder();
  bool changed = false;
  Run([&] {
    if (TDomain* d = Domain(id)) {
      changed = EditDomain(h, d, this);
      // Columns show their domain's type: the tables are measured again.
      if (changed) h->Pages()->UpdateAll();
    } else if (TSequence* s = Sequence(id)) {
      changed = EditSequence(h, s, this);
    }
  });
  // Only a domain edit needs the designer redrawn.
  if (changed) ModelEdited(FKind == lkDomains);
  Refresh();
}

void TObjectListWindow::DeleteSelected() {
  if (!FWindow) return;
  // The IDs are gathered first because deleting changes the list.
  QStringList ids;
  for (QListWidgetItem* item : FList->selectedItems())
    ids << item->data(Qt::UserRole).toString();
  if (ids.isEmpty()) return;
  TModelHolder* h = FWindow->Holder();
  static const char* const steps[] = {"Delete Domain(s)", "Delete Sequence(s)",
                                      "Delete Generator(s)"};
  const bool done = Run([&] {
    // One undo step covers every selected object.
    h->SaveUndo(QString::fromLatin1(steps[FKind]));
    for (const QString& id : std::as_const(ids)) {
      if (TDomain* d = Domain(id))
        h->DeleteDomain(d); // its columns take its type and values
      else if (TSequence* s = Sequence(id))
        delete s;
    }
    // Tables are measured again once, after all domains are gone.
    if (FKind == lkDomains) h->Pages()->UpdateAll();
  });
  if (done) ModelEdited(FKind == lkDomains);
  Refresh();
}

// ---------------------------------------------------------------- to-do list

TTodoItemDialog::TTodoItemDialog(QWidget* Parent, const TTodoItem& Item, const QStringList& Owners,
                                 const QStringList& Categories)
    : QDialog(Parent), FOwner(new QComboBox), FCategory(new QComboBox), FPriority(new QSpinBox),
      FDescription(new QLineEdit), FComments(new QPlainTextEdit),
      FCompleted(new QCheckBox(QStringLiteral("&Completed"))) {
  setObjectName(QStringLiteral("frmTodoItem"));
  setWindowTitle(QStringLiteral("To-Do Item"));
  // Editable lists offer the owners and categories already used, and accept new ones.
  FOwner->setEditable(true);
  FOwner->addItems(Owners);
  FOwner->setCurrentText(Item.FOwner);
  FCategory->setEditable(true);
  FCategory->addItems(Categories);
  FCategory->setCurrentText(Item.FCategory);
  // Priority runs from 0 to 9; a stored value outside that range is shown clamped.
  FPriority->setRange(0, 9);
  FPriority->setValue(std::clamp(Item.FPriority, 0, 9));
  FDescription->setText(Item.FDescription);
  FComments->setPlainText(Item.FComments);
  FCompleted->setChecked(Item.FCompleted);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Description:"), FDescription);
  form->addRow(QStringLiteral("&Owner:"), FOwner);
  form->addRow(QStringLiteral("C&ategory:"), FCategory);
  form->addRow(QStringLiteral("&Priority:"), FPriority);
  form->addRow(QString(), FCompleted);
  form->addRow(QStringLiteral("Co&mments:"), FComments);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

// Owner and category are trimmed, so the values compared in SameItem and stored in the item are
// the trimmed ones.
void TTodoItemDialog::Apply(TTodoItem& Item) const {
  Item.FOwner = FOwner->currentText().trimmed();
  Item.FCategory = FCategory->currentText().trimmed();
  Item.FPriority = FPriority->value();
  Item.FDescription = FDescription->text();
  Item.FComments = FComments->toPlainText();
  Item.FCompleted = FCompleted->isChecked();
}

namespace {
// Field by field, so an OK that changed nothing adds no undo step.
bool SameItem(const TTodoItem& A, const TTodoItem& B) {
  return A.FOwner == B.FOwner && A.FCategory == B.FCategory && A.FPriority == B.FPriority &&
         A.FDescription == B.FDescription && A.FComments == B.FComments &&
         A.FCompleted == B.FCompleted;
}
} // namespace

TTodoWindow::TTodoWindow(QWidget* Parent) : TToolWindow(Parent), FList(new QTreeWidget) {
  setObjectName(QStringLiteral("frmTodoList"));
  FList->setObjectName(QStringLiteral("lvTodo"));
  // Rows have no tree decoration, giving a flat table.
  FList->setRootIsDecorated(false);
  FList->setUniformRowHeights(true);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setContextMenuPolicy(Qt::ActionsContextMenu);
  FList->setHeaderLabels({QStringLiteral("Description"), QStringLiteral("Owner"),
                          QStringLiteral("Category"), QStringLiteral("Priority"),
                          QStringLiteral("Done")});
  QHBoxLayout* buttons = AddListCommands(FList, FNew, FEdit, FDelete);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(buttons);
  layout->addWidget(FList, 1);
  connect(FNew, &QPushButton::clicked, this, [this] { NewItem(); });
  connect(FEdit, &QPushButton::clicked, this, [this] { EditCurrent(); });
  connect(FDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] { EditCurrent(); });
  connect(FList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  UpdateButtons();
}

// The list is rebuilt whole each time. Each row holds its index in the to-do list, which stays
// valid until the next change; the current row is restored by position, not by item.
void TTodoWindow::Refresh() {
  TTodoList* list = FWindow ? FWindow->Holder()->TodoList() : nullptr;
  const int current = FList->currentItem() ? FList->indexOfTopLevelItem(FList->currentItem()) : -1;
  const QSignalBlocker block(FList);
  FList->clear();
  for (int i = 0; list && i < list->Count(); ++i) {
    const TTodoItem* t = list->Items(i);
    auto* item = new QTreeWidgetItem(FList, {t->FDescription, t->FOwner, t->FCategory,
                                             QString::number(t->FPriority),
                                             t->FCompleted ? QStringLiteral("Yes") : QString()});
    item->setData(0, Qt::UserRole, i);
  }
  if (current >= 0 && current < FList->topLevelItemCount())
    FList->setCurrentItem(FList->topLevelItem(current));
  UpdateButtons();
}

void TTodoWindow::UpdateButtons() {
  const bool model = FWindow != nullptr;
  const bool selected = model && !FList->selectedItems().isEmpty();
  FNew->setEnabled(model);
  FEdit->setEnabled(selected);
  FDelete->setEnabled(selected);
  SyncContextActions(FList, {FNew, FEdit, FDelete});
}

void TTodoWindow::NewItem() {
  if (!FWindow) return;
  TTodoList* list = FWindow->Holder()->TodoList();
  QStringList owners, categories;
  // Owners and categories already used are offered as choices in the dialog.
  list->GetOwners(owners);
  list->GetCategories(categories);
  TTodoItemDialog dialog(this, TTodoItem(), owners, categories);
  // Cancelling the dialog changes nothing and adds no undo step.
  if (!RunEditorDialog(&dialog)) return;
  const bool done = Run([&] {
    // The undo point is saved before the item is added so undo removes it again.
    FWindow->Holder()->SaveUndo(QStringLiteral("New todo item"), {});
    dialog.Apply(*list->Add());
  });
  if (!done) return;
  ModelEdited(false);
  Refresh();
  // The last row is made current after the refresh.
  if (QTreeWidgetItem* last = FList->topLevelItem(FList->topLevelItemCount() - 1))
    FList->setCurrentItem(last);
}

void TTodoWindow::EditCurrent() {
  QTreeWidgetItem* item = FList->currentItem();
  if (!FWindow || !item) return;
  TTodoList* list = FWindow->Holder()->TodoList();
  const int index = item->data(0, Qt::UserRole).toInt();
  // The stored index is checked against the current count before it is used.
  if (index < 0 || index >= list->Count()) return;
  QStringList owners, categories;
  list->GetOwners(owners);
  list->GetCategories(categories);
  TTodoItemDialog dialog(this, *list->Items(index), owners, categories);
  if (!RunEditorDialog(&dialog)) return;
  // The dialog's values go into a copy first so an unchanged item adds no undo step; only then are
  // they applied to the stored item.
  TTodoItem edited;
  dialog.Apply(edited);
  if (SameItem(edited, *list->Items(index))) return;
  const bool done = Run([&] {
    FWindow->Holder()->SaveUndo(QStringLiteral("Edit todo item"), {});
    dialog.Apply(*list->Items(index));
  });
  if (done) ModelEdited(false);
}

void TTodoWindow::DeleteSelected() {
  if (!FWindow) return;
  QList<int> rows;
  for (QTreeWidgetItem* item : FList->selectedItems())
    rows << item->data(0, Qt::UserRole).toInt();
  if (rows.isEmpty()) return;
  // Descending order, so deleting a higher row never moves a lower one still to go. Example: rows
  // 1, 4, 2 are deleted as 4, 2, 1.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  TTodoList* list = FWindow->Holder()->TodoList();
  const bool done = Run([&] {
    FWindow->Holder()->SaveUndo(QStringLiteral("Delete todo item"), {});
    for (int row : std::as_const(rows))
      if (row >= 0 && row < list->Count()) list->Delete(row);
  });
  if (done) ModelEdited(false);
}

// ---------------------------------------------------------------- all of them

TToolWindows::TToolWindows(QObject* Parent)
    : QObject(Parent), FBrowser(new TObjectBrowser), FNavigator(new TModelNavigator),
      FComments(new TCommentWindow), FDomains(new TObjectListWindow(TObjectListWindow::lkDomains)),
      FSequences(new TObjectListWindow(TObjectListWindow::lkSequences)),
      FGenerators(new TObjectListWindow(TObjectListWindow::lkGenerators)), FTodo(new TTodoWindow) {
  FBrowser->setObjectName(QStringLiteral("frmObjectBrowser"));
  FNavigator->setObjectName(QStringLiteral("frmModelNavigator"));
  FComments->setObjectName(QStringLiteral("frmCommentWindow"));
  // A domain or sequence picked in the browser is also picked in its list.
  connect(FBrowser, &TObjectBrowser::objectPicked, this, [this](const TModelRef& Ref) {
    switch (Ref.Kind) {
    case TModelRef::rkDomain:
      FDomains->SelectObject(Ref.ID);
      break;
    case TModelRef::rkSequence:
      FSequences->SelectObject(Ref.ID);
      break;
    case TModelRef::rkGenerator:
      FGenerators->SelectObject(Ref.ID);
      break;
    default:
      break;
    }
    Pick(Ref);
  });
  // A pick in any list sets the comment window's target.
  for (TObjectListWindow* list : {FDomains.data(), FSequences.data(), FGenerators.data()})
    connect(list, &TObjectListWindow::objectPicked, this,
            [this](const TModelRef& Ref) { Pick(Ref); });
}

TToolWindows::~TToolWindows() {
  // Widgets not placed in a dock have no other owner.
  for (TToolWindow* w : All())
    if (!w->parent()) delete w;
}

// The windows in a fixed order, skipping null members.
QList<TToolWindow*> TToolWindows::All() const {
  QList<TToolWindow*> result;
  for (TToolWindow* w : std::initializer_list<TToolWindow*>{
           FBrowser, FNavigator, FComments, FDomains, FSequences, FGenerators, FTodo})
    if (w) result << w;
  return result;
}

void TToolWindows::Pick(const TModelRef& Ref) {
  // The comment window commits the old target's text before it switches.
  if (FComments) FComments->SetTarget(Ref);
}

void TToolWindows::SetModelWindow(TModelWindow* Window) {
  // A pending comment is committed while every window still shows its model;
  // the views that this updates must not switch half of the tool windows.
  if (FSwitching) return;
  FSwitching = true;
  // The comment is committed only when the model window really changes; the same window again goes
  // on to the switch below, where each window ignores it.
  if (FComments && FComments->ModelWindow() != Window) FComments->Commit();
  for (TToolWindow* w : All())
    w->SetModelWindow(Window);
  FSwitching = false;
}

void TToolWindows::CommitPending() {
  if (FComments) FComments->Commit();
}

void TToolWindows::Refresh() {
  // Each window refreshes at once instead of waiting for its deferred timer.
  for (TToolWindow* w : All())
    w->RefreshNow();
}
