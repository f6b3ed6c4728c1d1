#include "ShellFixture.h"
#include "designer/DbDesigner.h"
#include "editors/EditorSupport.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/Model.h"
#include "model/ObjectData.h"
#include "model/TodoList.h"
#include "model/Undo.h"
#include "shell/ToolWindows.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <random>

namespace {
// Gives the text of each row in list order, and an empty list for an empty widget.
QStringList Texts(const QListWidget* List) {
  QStringList result;
  for (int i = 0; i < List->count(); ++i)
    result << List->item(i)->text();
  return result;
}

// A click, then the second press and its release.
void DoubleClick(QAbstractItemView* View, const QRect& Row) {
  QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, Row.center());
  QTest::mouseDClick(View->viewport(), Qt::LeftButton, {}, Row.center());
  QTest::mouseRelease(View->viewport(), Qt::LeftButton, {}, Row.center());
}

// Presses, moves or releases the left button at a point of Widget.
void SendMouse(QWidget* Widget, QEvent::Type Type, QPoint Pos) {
  // A move reports no changed button but keeps Left in the held buttons, so it counts as a drag. A
  // release reports Left as the changed button with nothing still held.
  const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons buttons =
      Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  // The global position is mapped from the widget so that handlers reading either position agree.
  QMouseEvent e(Type, QPointF(Pos), Widget->mapToGlobal(QPointF(Pos)), button, buttons,
                Qt::NoModifier);
  QApplication::sendEvent(Widget, &e);
}

// Models in a shown main window. BuildModel makes one in code: three tables,
// two of them with columns of the domain DMONEY and one with a column of
// DNAME, two sequences and a generator, and a trigger naming one of each kind.
class ToolWindowsTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    // A fixed target and window size keep captions, type texts and grabbed pictures the same from
    // run to run. The window must be shown for the item rects and viewport grabs the tests rely on
    // to exist.
    SetDefaultTarget(*Config, QStringLiteral("POSTGRESQL9"));
    Main->resize(1200, 800);
    Main->show();
  }
  void TearDown() override {
    // Drivers capture test locals by reference, so the driver is cleared before the base class
    // tears down the window. A dialog opened later then never calls into a finished test.
    SetDialogDriver(nullptr);
    ShellTest::TearDown();
  }

  TToolWindows* Tools() const { return Main->ToolWindows(); }
  // Holder and MainPage follow the current window, so after NewModel or SetCurrentWindow they
  // refer to the new model.
  TModelHolder* Holder() const { return Main->CurrentWindow()->Holder(); }
  TDesignPage* MainPage() const { return Holder()->Pages()->MainPage(); }

  // Passing the object list to the constructor is what puts the table on the main page. Every
  // column gets the same Type, and a type that starts with '@' names a domain, as in "@DMONEY".
  TDbTable* AddTable(const QString& Name, const QStringList& Columns, const QString& Type) {
    auto* t = new TDbTable(MainPage()->ObjectList());
    t->SetName(Name);
    for (const QString& c : Columns)
      t->Columns()->Add(c, Type);
    return t;
  }
  // The trigger list makes the trigger. FAI_Sequence holds the sequence name as plain text.
  // BuildModel gives "seq_orders" in lower case, yet the usage list shows it under SEQ_ORDERS, so
  // the lookup ignores case.
  TTrigger* AddTrigger(TDbTable* Table, const QString& Name, const QString& Sequence) {
    auto* tr = static_cast<TTrigger*>(Table->TableData()->Triggers()->NewItem());
    tr->SetNameMask(Name);
    tr->SetName(Name);
    tr->FAI_Sequence = Sequence;
    return tr;
  }
  // DMONEY gets Length 12, so its row reads "numeric(12)" and columns converted from it keep
  // length 12. Everything is added directly to the holder without undo steps. The page update and
  // ModelChanged at the end tell the pages and tool windows once, after all the objects exist.
  void BuildModel() {
    ASSERT_TRUE(Main->NewModel());
    TDomain* money = Holder()->Domains()->Add(QStringLiteral("DMONEY"), QStringLiteral("NUMERIC"));
    money->DataTypeDefValues().Write(QStringLiteral("Length"), 12);
    Holder()->Domains()->Add(QStringLiteral("DNAME"), QStringLiteral("VARCHAR"));
    TDbTable* orders = AddTable(QStringLiteral("ORDERS"), {"ID"}, QStringLiteral("INTEGER"));
    orders->Columns()->Add(QStringLiteral("TOTAL"), QStringLiteral("@DMONEY"));
    orders->Columns()->Add(QStringLiteral("TAX"), QStringLiteral("@DMONEY"));
    TDbTable* items = AddTable(QStringLiteral("ITEMS"), {"ID"}, QStringLiteral("INTEGER"));
    items->Columns()->Add(QStringLiteral("PRICE"), QStringLiteral("@DMONEY"));
    AddTable(QStringLiteral("NOTES"), {"TEXT"}, QStringLiteral("@DNAME"));
    Holder()->Sequences()->Add(QStringLiteral("SEQ_ORDERS"), aitSequence);
    Holder()->Sequences()->Add(QStringLiteral("SEQ_SPARE"), aitSequence);
    Holder()->Sequences()->Add(QStringLiteral("GEN_ITEMS"), aitGenerator);
    AddTrigger(orders, QStringLiteral("TRG_ORDERS_ID"), QStringLiteral("seq_orders"));
    AddTrigger(items, QStringLiteral("TRG_ITEMS_ID"), QStringLiteral("GEN_ITEMS"));
    Holder()->Pages()->UpdateAll();
    Main->CurrentWindow()->ModelChanged();
  }
  // Returns nullptr when the main page has no table of that name.
  TColumn* Column(const QString& Table, const QString& Name) const {
    auto* t = MainPage()->GetTableByName(Table);
    return t ? t->Columns()->ColumnByName(Name) : nullptr;
  }
  int UndoCount() const { return Holder()->UndoList()->Count(); }
  // Going through the main window's actions runs the same handling as the menu, not just the
  // holder's undo.
  void Undo() { Main->Action(QStringLiteral("actUndo"))->trigger(); }
  void Redo() { Main->Action(QStringLiteral("actRedo"))->trigger(); }
  // Selects the row of the entry named Name.
  static bool SelectRow(QListWidget* List, const QString& Name) {
    for (int i = 0; i < List->count(); ++i)
      if (List->item(i)->text() == Name || List->item(i)->text().startsWith(Name + ':')) {
        List->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
        return true;
      }
    return false;
  }
  // Group rows read "Group (count)", so the group is found by its name followed by " (". Child
  // rows must match exactly, which is why domain rows, with their ": type" suffix, need the full
  // text.
  QTreeWidgetItem* BrowserRow(const QString& Group, const QString& Text) const {
    QTreeWidget* tree = Tools()->Browser()->Tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      QTreeWidgetItem* g = tree->topLevelItem(i);
      if (!g->text(0).startsWith(Group + " (")) continue;
      for (int j = 0; j < g->childCount(); ++j)
        if (g->child(j)->text(0) == Text) return g->child(j);
    }
    return nullptr;
  }
  QTreeWidgetItem* BrowserGroup(const QString& Group) const {
    QTreeWidget* tree = Tools()->Browser()->Tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
      if (tree->topLevelItem(i)->text(0).startsWith(Group + " (")) return tree->topLevelItem(i);
    return nullptr;
  }
  // Clicks (or double-clicks) a row of the browser as the user does.
  void ClickRow(QTreeWidgetItem* Item, bool Double = false) {
    QTreeWidget* tree = Tools()->Browser()->Tree();
    if (Item->parent()) Item->parent()->setExpanded(true);
    tree->scrollToItem(Item);
    if (Double)
      DoubleClick(tree, tree->visualItemRect(Item));
    else
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(Item).center());
  }
};

TEST_F(ToolWindowsTest, BrowserClickShowsTheObjectOnAPageThatHasIt) {
  ASSERT_TRUE(Main->OpenModel(CopyExample(QStringLiteral("Example1.qvm"))));
  TModelWindow* window = Main->CurrentWindow();
  TDbDesigner* view = window->View();
  ASSERT_GT(Holder()->Pages()->Count(), 1);
  TDesignPage* second = Holder()->Pages()->Items(1);
  window->SetActivePage(second);
  // A table that the second page does not show, and one that it does.
  TDbTable* away = nullptr;
  TDbTable* here = nullptr;
  // Each table goes to here or away according to whether the second page shows it, and the last
  // table of each kind wins. The assert below needs the example to hold at least one of each.
  for (int i = 0; i < MainPage()->ObjectList()->Count(); ++i)
    if (auto* t = dynamic_cast<TDbTable*>(MainPage()->ObjectList()->Items(i)))
      (second->LocateObject(t) ? here : away) = t;
  ASSERT_TRUE(away && here);

  // A table the current page lacks switches the window to the main page, where it is selected,
  // made current and scrolled into view.
  ClickRow(BrowserRow(QStringLiteral("Tables"), away->Name()));
  EXPECT_EQ(window->ActivePage(), MainPage());
  ASSERT_EQ(MainPage()->SelCount(), 1);
  EXPECT_EQ(MainPage()->SelectedObjects().first(), away);
  EXPECT_EQ(view->Current(), away);
  EXPECT_TRUE(view->GetViewPort().intersects(away->GetBoundsRect()));
  // The page tabs follow.
  EXPECT_EQ(window->PageTabs()->tabData(window->PageTabs()->currentIndex()).toInt(), 0);

  window->SetActivePage(second);
  ClickRow(BrowserRow(QStringLiteral("Tables"), here->Name()));
  EXPECT_EQ(window->ActivePage(), second) << "a page that shows the object is kept";
  ASSERT_EQ(second->SelCount(), 1);
  // Compared by ObjectID rather than by pointer, since the selection is the second page's.
  EXPECT_EQ(second->SelectedObjects().first()->ObjectID(), here->ObjectID());

  // A page row shows that page.
  ClickRow(BrowserRow(QStringLiteral("Pages"), MainPage()->Name()));
  EXPECT_EQ(window->ActivePage(), MainPage());
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(ToolWindowsTest, BrowserDoubleClickOpensTheEditorOfTheObject) {
  ASSERT_TRUE(Main->OpenModel(CopyExample(QStringLiteral("Example1.qvm"))));
  TModelWindow* window = Main->CurrentWindow();
  // Read back after a cancelled editor: only the name is kept across it.
  const QString name = Holder()->TableList()->Items(Holder()->TableList()->Count() - 1)->Name();
  const QString before = Holder()->GetModelXML();

  QStringList titles;
  SetDialogDriver([&](QDialog* Dialog) {
    titles << Dialog->windowTitle();
    Dialog->reject();
  });
  ClickRow(BrowserRow(QStringLiteral("Tables"), name), true);
  // DoubleClick sends a click before the double-click, so the click alone must not open an editor.
  ASSERT_EQ(titles.size(), 1) << "one editor for one double-click";
  EXPECT_TRUE(titles.first().contains(name)) << titles.first().toStdString();
  EXPECT_FALSE(window->Modified());
  EXPECT_FALSE(Holder()->CanUndo()) << "a cancelled editor leaves no step";
  // The whole model XML is the same, so the rejected dialog left no trace.
  EXPECT_EQ(Holder()->GetModelXML(), before);

  SetDialogDriver([&](QDialog* Dialog) {
    titles << Dialog->windowTitle();
    Dialog->accept();
  });
  ClickRow(BrowserRow(QStringLiteral("Tables"), name), true);
  EXPECT_EQ(titles.size(), 2);
  // Accepting without a change still records an "Edit Table" step and marks the window modified.
  EXPECT_EQ(Holder()->UndoAction(), QStringLiteral("Edit Table"));
  ASSERT_NE(window->View()->Current(), nullptr);
  EXPECT_EQ(window->View()->Current()->Name(), name);
  EXPECT_TRUE(window->Modified());
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(ToolWindowsTest, BrowserFollowsTheModelAndKeepsItsOpenGroupsAndRow) {
  BuildModel();
  TModelWindow* window = Main->CurrentWindow();
  QTreeWidget* tree = Tools()->Browser()->Tree();
  QStringList groups;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    groups << tree->topLevelItem(i)->text(0);
  // The groups come in a fixed order. The three tables are ORDERS, ITEMS and NOTES. The holder's
  // one sequence list holds both SEQ_ entries and GEN_ITEMS, but the browser splits them by
  // counter type. BuildModel makes no relationships, and no group for them appears.
  EXPECT_EQ(groups, (QStringList{"Tables (3)", "Domains (2)", "Sequences (2)", "Generators (1)",
                                 "Pages (1)"}));
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    tree->topLevelItem(i)->setExpanded(false);
  BrowserGroup(QStringLiteral("Tables"))->setExpanded(true);
  BrowserGroup(QStringLiteral("Generators"))->setExpanded(true);
  QTreeWidgetItem* items = BrowserRow(QStringLiteral("Tables"), QStringLiteral("ITEMS"));
  ASSERT_NE(items, nullptr);
  tree->setCurrentItem(items);

  // A change that adds a group and renames a row rebuilds the tree.
  Holder()->SaveUndo(QStringLiteral("Change"));
  // The new table gets no name, so the Tables group goes from 3 rows to 4.
  new TDbTable(MainPage()->ObjectList());
  MainPage()->GetTableByName(QStringLiteral("ORDERS"))->SetName(QStringLiteral("PURCHASES"));
  Holder()->Sequences()->Add(QStringLiteral("GEN_MORE"), aitGenerator);
  window->ModelEdited(true);
  EXPECT_NE(BrowserRow(QStringLiteral("Tables"), QStringLiteral("PURCHASES")), nullptr);
  EXPECT_EQ(BrowserRow(QStringLiteral("Tables"), QStringLiteral("ORDERS")), nullptr);
  EXPECT_EQ(BrowserGroup(QStringLiteral("Tables"))->childCount(), 4);
  EXPECT_EQ(BrowserGroup(QStringLiteral("Generators"))->text(0), QStringLiteral("Generators (2)"));
  EXPECT_TRUE(BrowserGroup(QStringLiteral("Tables"))->isExpanded());
  EXPECT_TRUE(BrowserGroup(QStringLiteral("Generators"))->isExpanded());
  EXPECT_FALSE(BrowserGroup(QStringLiteral("Domains"))->isExpanded());
  EXPECT_FALSE(BrowserGroup(QStringLiteral("Pages"))->isExpanded());
  ASSERT_NE(tree->currentItem(), nullptr);
  // The current row follows its object, ITEMS, across the rebuild, not its position in the group.
  EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("ITEMS"));

  // Undo reads the model again; the row is the same object's.
  Undo();
  ASSERT_NE(tree->currentItem(), nullptr);
  EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("ITEMS"));
  EXPECT_NE(BrowserRow(QStringLiteral("Tables"), QStringLiteral("ORDERS")), nullptr);
}

// Every row of a browser's tree: depth, text, object, icon, and whether it is
// the current row.
QStringList TreeRows(const QTreeWidget* Tree) {
  QStringList rows;
  const auto add = [&](const QTreeWidgetItem* Item, int Depth) {
    const TModelRef ref = TObjectBrowser::ItemRef(Item);
    rows << QStringLiteral("%1%2 [%3 %4] icon %5%6")
                .arg(QString(Depth * 2, ' '), Item->text(0))
                .arg(ref.Kind)
                .arg(ref.ID)
                .arg(Item->icon(0).cacheKey())
                .arg(Item == Tree->currentItem() ? QStringLiteral(" current") : QString());
  };
  for (int i = 0; i < Tree->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* g = Tree->topLevelItem(i);
    add(g, 0);
    for (int j = 0; j < g->childCount(); ++j)
      add(g->child(j), 1);
  }
  return rows;
}

TEST_F(ToolWindowsTest, BrowserChangedInPlaceEqualsAFreshBuildAfterDeletesRenamesUndoAndRedo) {
  ASSERT_TRUE(Main->OpenModel(CopyExample(QStringLiteral("AdventureWorks.qvm"))));
  TModelWindow* window = Main->CurrentWindow();
  // With ConfirmDelete off, DeleteSelection asks nothing, so no dialog driver is needed.
  window->View()->Settings().ConfirmDelete = false;
  QTreeWidget* tree = Tools()->Browser()->Tree();
  QList<TDbTable*> tables;
  for (int i = 0; i < MainPage()->ObjectList()->Count(); ++i)
    if (auto* t = dynamic_cast<TDbTable*>(MainPage()->ObjectList()->Items(i))) tables << t;
  // With at least 41 tables, deleting forty from index 0 leaves the last one. So keptName survives
  // every step but the one that deletes every table.
  ASSERT_GT(tables.size(), 40);
  BrowserGroup(QStringLiteral("Tables"))->setExpanded(true);
  BrowserGroup(QStringLiteral("Pages"))->setExpanded(true);
  const QString keptName = tables.last()->Name();
  const QString firstName = tables.first()->Name();

  // Each step changes the model as a user does; the browser that followed it
  // must show what one built from nothing shows.
  const auto deleteTables = [&](int First, int Count) {
    MainPage()->ClearSelected();
    QList<TDbTable*> now;
    for (int i = 0; i < MainPage()->ObjectList()->Count(); ++i)
      if (auto* t = dynamic_cast<TDbTable*>(MainPage()->ObjectList()->Items(i))) now << t;
    for (int i = First; i < First + Count && i < now.size(); ++i)
      MainPage()->Select(now.at(i), true);
    window->DeleteSelection();
  };
  const auto rename = [&](const QString& From, const QString& To) {
    // The step is saved before the rename, so one undo puts the old name back.
    Holder()->SaveUndo(QStringLiteral("Rename"));
    TDbTable* t = MainPage()->GetTableByName(From);
    ASSERT_NE(t, nullptr) << From.toStdString();
    t->SetName(To);
    window->ModelEdited(true);
  };
  const struct {
    const char* Step;
    std::function<void()> Run;
    bool KeepsCurrent; // the row picked at the start is still the current one
  } steps[] = {
      {"delete one table", [&] { deleteTables(3, 1); }, true},
      {"undo it", [&] { Undo(); }, true},
      {"redo it", [&] { Redo(); }, true},
      {"undo the redo", [&] { Undo(); }, true},
      {"rename to the end of the list", [&] { rename(firstName, "ZZZ_LAST"); }, true},
      {"rename to the start", [&] { rename(QStringLiteral("ZZZ_LAST"), "AAA_FIRST"); }, true},
      {"undo a rename", [&] { Undo(); }, true},
      {"delete forty tables", [&] { deleteTables(0, 40); }, true},
      {"undo them", [&] { Undo(); }, true},
      {"redo them", [&] { Redo(); }, true},
      {"undo them again", [&] { Undo(); }, true},
      // A full build has no current row for an object that went.
      {"delete every table", [&] { deleteTables(0, 1000); }, false},
      {"undo that", [&] { Undo(); }, false},
  };
  // The current row is set once, before all the steps. KeepsCurrent says whether a step must leave
  // it in place.
  tree->setCurrentItem(BrowserRow(QStringLiteral("Tables"), keptName));
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Step);
    step.Run();
    // Lets any deferred refresh run before the browser is compared.
    QCoreApplication::processEvents();
    // A browser built from nothing for the same window is what an in-place update must equal, row
    // for row, including kinds, IDs and icons.
    TObjectBrowser fresh;
    fresh.SetModelWindow(window);
    fresh.Refresh();
    // The current row is copied onto the fresh tree by its reference, so the " current" marks of
    // both trees can match.
    if (QTreeWidgetItem* c = tree->currentItem())
      fresh.Tree()->setCurrentItem(fresh.FindItem(TObjectBrowser::ItemRef(c)));
    EXPECT_EQ(TreeRows(tree), TreeRows(fresh.Tree()));
    // Pages was opened at the start and must stay open through every step. Relationships was never
    // opened, so it must stay closed whenever it exists.
    EXPECT_TRUE(BrowserGroup(QStringLiteral("Pages"))->isExpanded());
    if (QTreeWidgetItem* g = BrowserGroup(QStringLiteral("Relationships"))) {
      EXPECT_FALSE(g->isExpanded());
    }
    // A group that stayed keeps its state; one that went and came back is
    // new and closed.
    if (step.KeepsCurrent) {
      EXPECT_TRUE(BrowserGroup(QStringLiteral("Tables"))->isExpanded());
      ASSERT_NE(tree->currentItem(), nullptr);
      EXPECT_EQ(tree->currentItem()->text(0), keptName);
    } else {
      EXPECT_EQ(tree->currentItem(), nullptr);
    }
  }
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(ToolWindowsTest, ToolWindowsFilledAfterTheFirstPaintShowWhatAnImmediateFillShows) {
  // What the tool windows show once they have settled: the browser's rows
  // with their open state and the current row, the lists, the navigator's
  // picture and frames.
  struct TShown {
    // Holds what one settled state shows, so that an immediate fill and a deferred fill can be
    // compared field by field.
    QStringList Rows, Domains, Sequences, Todo;
    QImage Picture;
    QRect Area, Frame;
  };
  const auto shown = [this] {
    // The navigator draws again a moment after the designer's first paint.
    QTest::qWait(700);
    TShown s;
    QTreeWidget* tree = Tools()->Browser()->Tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
      QTreeWidgetItem* g = tree->topLevelItem(i);
      s.Rows << g->text(0) + (g->isExpanded() ? QStringLiteral(" [open]") : QString());
      for (int j = 0; j < g->childCount(); ++j)
        s.Rows << QStringLiteral("  ") + g->child(j)->text(0) +
                      (g->child(j) == tree->currentItem() ? QStringLiteral(" [current]")
                                                          : QString());
    }
    s.Domains = Texts(Tools()->Domains()->List());
    s.Sequences = Texts(Tools()->Sequences()->List());
    QTreeWidget* todo = Tools()->Todo()->List();
    for (int i = 0; i < todo->topLevelItemCount(); ++i)
      s.Todo << todo->topLevelItem(i)->text(0);
    s.Picture = Tools()->Navigator()->Picture();
    s.Area = Tools()->Navigator()->ShownArea();
    s.Frame = Tools()->Navigator()->ViewArea();
    return s;
  };
  const QString file = CopyExample(QStringLiteral("AdventureWorks.qvm"));
  // The navigator must be visible, or it would not draw a picture to compare.
  ASSERT_TRUE(Tools()->Navigator()->isVisible());

  // A small model: the tool windows follow within the open.
  ASSERT_TRUE(Main->OpenModel(file));
  TModelWindow* window = Main->CurrentWindow();
  // The usual threshold does not count this model as large, so the tool windows fill during the
  // open.
  EXPECT_FALSE(window->ToolsDeferred());
  EXPECT_EQ(Tools()->Browser()->ModelWindow(), window);
  const TShown immediate = shown();
  ASSERT_GT(immediate.Rows.size(), 40);
  ASSERT_FALSE(immediate.Picture.isNull());
  ASSERT_TRUE(Main->CloseWindow(window));

  // Counted as large: the diagram is painted first, the tool windows after.
  Main->SetDeferToolsFrom(1);
  ASSERT_TRUE(Main->OpenModel(file));
  window = Main->CurrentWindow();
  EXPECT_TRUE(window->ToolsDeferred());
  // Until the deferred fill runs, the browser is detached and empty.
  EXPECT_EQ(Tools()->Browser()->ModelWindow(), nullptr);
  EXPECT_EQ(Tools()->Browser()->Tree()->topLevelItemCount(), 0);
  // Waits up to five seconds for the deferred fill to finish.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->ToolsDeferred(); }, 5000));
  EXPECT_EQ(Tools()->Browser()->ModelWindow(), window);
  EXPECT_FALSE(Tools()->Navigator()->Picture().isNull()) << "drawn as it is attached";
  const TShown deferred = shown();
  EXPECT_EQ(deferred.Rows, immediate.Rows);
  EXPECT_EQ(deferred.Domains, immediate.Domains);
  EXPECT_EQ(deferred.Sequences, immediate.Sequences);
  EXPECT_EQ(deferred.Todo, immediate.Todo);
  EXPECT_EQ(deferred.Area, immediate.Area);
  EXPECT_EQ(deferred.Frame, immediate.Frame);
  EXPECT_EQ(deferred.Picture, immediate.Picture);
  // Filling the tool windows later does not count as a change to the model.
  EXPECT_FALSE(window->Modified());
}

TEST_F(ToolWindowsTest, UndoAndRedoOfADeleteChangeOnlyWhatTheDeleteTouched) {
  ASSERT_TRUE(Main->OpenModel(CopyExample(QStringLiteral("AdventureWorks.qvm"))));
  TModelWindow* window = Main->CurrentWindow();
  TDbDesigner* view = window->View();
  view->Settings().ConfirmDelete = false;
  // A fixed zoom and origin give the designer a known view, which every step must keep.
  view->SetZoomIndex(10);
  view->MoveToOrigin(400, 300);
  QCoreApplication::processEvents();
  TDesignObjectList* list = MainPage()->ObjectList();
  // A table with relationships, and the objects the delete does not reach.
  TDbTable* doomed = nullptr;
  for (int i = 0; i < list->Count() && !doomed; ++i)
    if (auto* t = dynamic_cast<TDbTable*>(list->Items(i))) {
      QList<TDbConnector*> lines;
      // Fills lines with the connectors of the table, so the chosen table has at least one
      // relationship.
      list->GetRelationships(t->ObjectID(), lines);
      if (!lines.isEmpty()) doomed = t;
    }
  ASSERT_NE(doomed, nullptr);
  const QString doomedID = doomed->ObjectID();
  // The IDs of the objects the delete reaches. The objects outside this set must keep their
  // pointers through undo and redo.
  const QSet<QString> reached = Holder()->Pages()->Reached({doomed});
  QList<TDesignObject*> untouched;
  for (int i = 0; i < list->Count(); ++i)
    if (!reached.contains(list->Items(i)->ObjectID())) untouched << list->Items(i);
  ASSERT_GT(untouched.size(), 40);
  const QString before = Holder()->GetModelXML();
  // The view is captured as its zoom index and the top-left of its page rect.
  const auto shown = [&] { return std::pair(view->ZoomIndex(), view->PageRect().topLeft()); };
  const auto shownView = shown();

  // The navigator draws again only where the change was: its picture must be
  // the one a whole drawing makes.
  TModelNavigator* nav = Tools()->Navigator();
  ASSERT_TRUE(nav->isVisible());
  nav->UpdatePicture();
  const QImage pictureBefore = nav->Picture();
  const QRect navArea = nav->ShownArea();
  int wholeDrawings = nav->WholeDrawings();
  // First checks that the area is the same and that no whole drawing happened since the last
  // check. It then forces a whole drawing, compares it with the patched picture, and takes the new
  // count of whole drawings as the base for the next call.
  const auto navigatorCurrent = [&] {
    EXPECT_EQ(nav->ShownArea(), navArea);
    EXPECT_EQ(nav->WholeDrawings(), wholeDrawings) << "drawn whole instead of patched";
    const QImage patched = nav->Picture();
    nav->UpdatePicture();
    wholeDrawings = nav->WholeDrawings();
    EXPECT_TRUE(patched == nav->Picture());
    return patched;
  };

  MainPage()->ClearSelected();
  MainPage()->Select(doomed, true);
  window->DeleteSelection();
  const QString deleted = Holder()->GetModelXML();
  ASSERT_TRUE(deleted != before);
  // The delete must change the navigator's picture.
  EXPECT_FALSE(navigatorCurrent() == pictureBefore);

  const struct {
    const char* Step;
    std::function<void()> Run;
    // A reference to before or deleted, both of which outlive the steps.
    const QString& Text;
  } steps[] = {{"undo", [&] { Undo(); }, before},
               {"redo", [&] { Redo(); }, deleted},
               {"undo again", [&] { Undo(); }, before}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Step);
    // An untouched object is selected before each step, so the checks below prove that the restore
    // clears the selection.
    MainPage()->Select(untouched.first(), true);
    step.Run();
    navigatorCurrent();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Holder()->GetModelXML() == step.Text);
    // Only the pieces that differ were read: the rest are the same objects,
    // and the designer kept its view.
    EXPECT_TRUE(Holder()->LastRestored().InPlace);
    // The restored pieces include the deleted table's ID: it is the table that goes and comes
    // back.
    EXPECT_TRUE(Holder()->LastRestored().Objects.contains(doomedID));
    for (TDesignObject* o : std::as_const(untouched))
      ASSERT_GE(list->IndexOf(o), 0) << o->Name().toStdString();
    EXPECT_EQ(shown(), shownView);
    // As after reading the whole model: nothing selected, nothing current.
    EXPECT_EQ(MainPage()->SelCount(), 0);
    EXPECT_EQ(view->SelCount(), 0);
  }
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(ToolWindowsTest, ToolWindowsAfterDeleteUndoAndRedoShowWhatAFreshRefreshShows) {
  // A generated model: tables in a grid, each a child of one or two tables
  // drawn at random before it, so that lines run far across the page.
  const QString generated = Path(QStringLiteral("generated.qvm"));
  {
    TModelHolder h;
    h.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
    TDesignPage* page = h.Pages()->MainPage();
    h.Domains()->Add(QStringLiteral("DCODE"), QStringLiteral("VARCHAR"));
    h.Sequences()->Add(QStringLiteral("SEQ_ONE"), aitSequence);
    // A fixed seed gives the same model on every run.
    std::mt19937 random(17);
    QList<TDbTable*> tables;
    for (int t = 0; t < 120; ++t) {
      auto* table = new TDbTable(page->ObjectList());
      // Names padded to three digits, T000 to T119, keep alphabetical order equal to creation
      // order.
      table->SetName(QStringLiteral("T%1").arg(t, 3, 10, QChar('0')));
      table->Columns()
          ->Add(QStringLiteral("T%1_ID").arg(t), QStringLiteral("INTEGER"))
          ->SetPrimaryKey(true);
      table->Columns()->Add(QStringLiteral("CODE%1").arg(t), QStringLiteral("@DCODE"));
      table->UpdatePrimaryKeyConstraint();
      // A grid of 12 columns, 260 by 220 apart, with boxes of 180 by 120. Table 13 sits at (260,
      // 220).
      table->SetBoundsRect(QRect((t % 12) * 260, (t / 12) * 220, 180, 120));
      // The first table has no parent. Each later one gets one or two relationships to random
      // earlier tables, which may be the same parent twice.
      for (int k = 0; t > 0 && k < 1 + int(random() % 2); ++k) {
        auto* r = new TDbRelation(page->ObjectList());
        TDbTable* parent = tables.at(int(random() % tables.size()));
        r->MaskName(parent, table);
        r->Link(parent, table);
        r->SynchronizeParentKey();
        page->RegisterObject(r);
      }
      tables << table;
    }
    h.Pages()->UpdateAll();
    // Saved to disk and opened later through the main window, so it is read as any model file is.
    h.SaveToFile(generated);
  }
  // A table with the most relationships, one far from it, and a relationship.
  const auto pick = [this] {
    TDesignObjectList* list = MainPage()->ObjectList();
    TDbTable* busiest = nullptr;
    qsizetype most = 0;
    for (int i = 0; i < list->Count(); ++i)
      if (auto* t = dynamic_cast<TDbTable*>(list->Items(i))) {
        QList<TDbConnector*> lines;
        list->GetRelationships(t->ObjectID(), lines);
        if (lines.size() > most) {
          busiest = t;
          most = lines.size();
        }
      }
    return busiest;
  };
  for (const QString& file : {CopyExample(QStringLiteral("AdventureWorks.qvm")), generated}) {
    SCOPED_TRACE(file.toStdString());
    ASSERT_TRUE(Main->OpenModel(file));
    TModelWindow* window = Main->CurrentWindow();
    window->View()->Settings().ConfirmDelete = false;
    TModelNavigator* nav = Tools()->Navigator();
    ASSERT_TRUE(nav->isVisible());
    // After this wait, a whole drawing gives the base that each patch is compared with.
    QTest::qWait(400); // the navigator's drawing after the first paint
    nav->UpdatePicture();
    BrowserGroup(QStringLiteral("Tables"))->setExpanded(true);
    const auto select = [&](const QList<TDesignObject*>& Objects) {
      MainPage()->ClearSelected();
      for (TDesignObject* o : Objects)
        MainPage()->Select(o, true);
    };
    const auto deleteSelected = [&] { window->DeleteSelection(); };
    const struct {
      const char* Step;
      std::function<void()> Run;
    } steps[] = {
        {"delete the busiest table",
         [&] {
           select({pick()});
           deleteSelected();
         }},
        {"undo it", [&] { Undo(); }},
        {"redo it", [&] { Redo(); }},
        {"undo the redo", [&] { Undo(); }},
        {"delete a relationship alone",
         [&] {
           TDesignObjectList* list = MainPage()->ObjectList();
           for (int i = list->Count() - 1; i >= 0; --i)
             if (list->Items(i)->ObjectType() == dotRelationship) {
               select({list->Items(i)});
               break;
             }
           deleteSelected();
         }},
        {"undo that", [&] { Undo(); }},
        {"delete the first and the last table",
         [&] {
           QList<TDesignObject*> tables;
           TDesignObjectList* list = MainPage()->ObjectList();
           for (int i = 0; i < list->Count(); ++i)
             if (list->Items(i)->ObjectType() == dotTable) tables << list->Items(i);
           select({tables.first(), tables.last()});
           deleteSelected();
         }},
        {"undo them", [&] { Undo(); }},
        {"redo them", [&] { Redo(); }},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.Step);
      const QString before = Holder()->GetModelXML();
      const int whole = nav->WholeDrawings();
      // Counts the window's changed notices during the step alone.
      const QSignalSpy notices(window, &TModelWindow::changed);
      step.Run();
      // Each step must really change the model, or the comparisons below would prove nothing.
      ASSERT_FALSE(Holder()->GetModelXML() == before);
      // The selection the command drops is told with its one notice: the
      // tool windows look once.
      EXPECT_EQ(notices.count(), 1);
      // Each tool window against one that looks at the model afresh.
      TObjectBrowser browser;
      browser.SetModelWindow(window);
      browser.Refresh();
      EXPECT_EQ(TreeRows(Tools()->Browser()->Tree()), TreeRows(browser.Tree()));
      // Fresh windows of the same Kind attached to the same window must list the same rows.
      for (TObjectListWindow* shown : {Tools()->Domains(), Tools()->Sequences()}) {
        TObjectListWindow fresh(shown->Kind());
        fresh.SetModelWindow(window);
        fresh.Refresh();
        EXPECT_EQ(Texts(shown->List()), Texts(fresh.List()));
      }
      EXPECT_EQ(nav->WholeDrawings(), whole) << "drawn whole instead of patched";
      const QImage patched = nav->Picture();
      nav->UpdatePicture();
      EXPECT_TRUE(patched == nav->Picture()) << "patched picture differs from a whole drawing";
    }
  }
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(ToolWindowsTest, UndoOfTheModelsOwnSettingsRedrawsTheNavigatorWhole) {
  // Model properties put back in place by undo: no object was read anew, but
  // any of them may look different (here every box's shadow comes back), so
  // the navigator draws its picture whole rather than patching nothing.
  ASSERT_TRUE(Main->OpenModel(CopyExample(QStringLiteral("AdventureWorks.qvm"))));
  TModelWindow* window = Main->CurrentWindow();
  TModelNavigator* nav = Tools()->Navigator();
  ASSERT_TRUE(nav->isVisible());
  QTest::qWait(400);
  nav->UpdatePicture();
  const QImage before = nav->Picture();
  ASSERT_TRUE(Holder()->Model()->FObjectShadow);
  // An empty step records the current state first. The change is then made outside undo, so undo
  // puts the shadow setting back in place.
  Holder()->StartUndo(QStringLiteral("Edit model properties"));
  Holder()->CommitUndo();
  Holder()->Model()->FObjectShadow = false;
  Holder()->Pages()->UpdateAll();
  // The window is told as an edit would tell it, and the drawing that follows is the base for the
  // count of whole drawings.
  window->SetModified(true);
  window->ModelChanged();
  nav->UpdatePicture();
  const int whole = nav->WholeDrawings();
  Undo();
  QCoreApplication::processEvents();
  ASSERT_TRUE(Holder()->Model()->FObjectShadow);
  ASSERT_TRUE(Holder()->LastRestored().InPlace);
  // ModelWide marks a restore of model-level settings, the case the navigator cannot patch.
  ASSERT_TRUE(Holder()->LastRestored().ModelWide);
  // Drawn whole when it is next shown, as after any change it cannot patch.
  EXPECT_TRUE(QTest::qWaitFor([&] { return nav->WholeDrawings() > whole; }, 2000));
  // A whole drawing with the shadows back must give the picture from before the change.
  EXPECT_TRUE(nav->Picture() == before);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(ToolWindowsTest, DeleteAndUndoOnALazilyMeasuredPageShowWhatAWholeDrawingShows) {
  // A page measured as it is drawn, from a file whose boxes are stored
  // smaller than they draw: each box takes its size when it first shows,
  // after the undo base was written. Undo must still give back the model and
  // the pictures from before the delete, and a patched picture must be the
  // one a whole drawing makes.
  const QString file = Path(QStringLiteral("small_boxes.qvm"));
  {
    TModelHolder h;
    h.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/examples/AdventureWorks.qvm"));
    // Every table box is stored at 120 by 60, smaller than it draws.
    TDesignObjectList* list = h.Pages()->MainPage()->ObjectList();
    for (int i = 0; i < list->Count(); ++i)
      if (auto* t = dynamic_cast<TDbTable*>(list->Items(i)))
        t->SetBoundsRect(QRect(t->Left(), t->Top(), 120, 60));
    h.SaveToFile(file);
  }
  // Opened, then read again with a painter that measures only what it draws.
  const auto openLazily = [this](const QString& File) {
    if (!Main->OpenModel(File)) return static_cast<TModelWindow*>(nullptr);
    TModelWindow* w = Main->CurrentWindow();
    w->View()->Painter().SetLazyFrom(1);
    w->View()->Painter().Clear();
    w->LoadFromFile(File);
    return w;
  };
  TModelWindow* window = openLazily(file);
  ASSERT_NE(window, nullptr);
  TDbDesigner* view = window->View();
  view->Settings().ConfirmDelete = false;
  // Waits up to 20 seconds for the undo base to be written, so that later measurements happen
  // after it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Holder()->UndoPreparing(); }, 20000));
  view->SetZoomIndex(10);
  // Zoom 10 and this origin bring tables into view that were not drawn before, so they are
  // measured now.
  view->MoveToOrigin(1500, 1200);
  QTest::qWait(50);
  TModelNavigator* nav = Tools()->Navigator();
  ASSERT_TRUE(nav->isVisible());

  // A table in view with relationships: what the delete reaches is in view
  // too, measured after the undo base was written.
  TDesignObjectList* list = MainPage()->ObjectList();
  const QRect seen = view->GetViewPort();
  TDbTable* doomed = nullptr;
  for (int i = 0; i < list->Count() && !doomed; ++i)
    if (auto* t = dynamic_cast<TDbTable*>(list->Items(i)); t && seen.contains(t->GetBoundsRect())) {
      QList<TDbConnector*> lines;
      list->GetRelationships(t->ObjectID(), lines);
      if (lines.size() >= 2) doomed = t;
    }
  ASSERT_NE(doomed, nullptr);
  // A width above the stored 120 shows the box was measured as it was drawn.
  ASSERT_GT(doomed->Width(), 120) << "measured as it was drawn";
  // Waits briefly, forces a paint and grabs the viewport, so pictures taken at different steps
  // compare pixel for pixel.
  const auto designerPicture = [&] {
    QTest::qWait(20);
    view->viewport()->repaint();
    return view->viewport()->grab().toImage();
  };
  const auto navigatorPicture = [&] {
    const QImage patched = nav->Picture();
    nav->UpdatePicture();
    EXPECT_TRUE(patched == nav->Picture()) << "patched picture differs from a whole drawing";
    return patched;
  };
  const QString before = Holder()->GetModelXML();
  const QImage designerBefore = designerPicture();
  nav->UpdatePicture();
  const QImage navigatorBefore = nav->Picture();

  view->SelectObject(doomed);
  Main->Action(QStringLiteral("actDelete"))->trigger();
  // An index of -1 shows the table has left the list.
  ASSERT_EQ(MainPage()->ObjectList()->IndexOf(doomed), -1);
  const QString deleted = Holder()->GetModelXML();
  const QImage designerDeleted = designerPicture();
  EXPECT_FALSE(designerDeleted == designerBefore);
  EXPECT_FALSE(navigatorPicture() == navigatorBefore);

  // The model after the delete drawn by a window of its own, at the same place.
  const QString copy = Path(QStringLiteral("deleted.qvm"));
  // The deleted state goes to its own file, which a second window opens with the same lazy
  // painter.
  Holder()->QuickSave(copy);
  const int zoom = view->ZoomIndex();
  const QRect page = view->PageRect();
  TModelWindow* other = openLazily(copy);
  ASSERT_NE(other, nullptr);
  TDbDesigner* fresh = other->View();
  ASSERT_NE(fresh, view);
  // Its first paint fits the page to the window; then it goes where the other is.
  QTest::qWait(20);
  fresh->viewport()->repaint();
  fresh->SetZoomIndex(zoom);
  // Scrolls by the difference between the two page rects, so both windows show the same place.
  fresh->ScrollBy(page.left() - fresh->PageRect().left(), page.top() - fresh->PageRect().top());
  ASSERT_EQ(fresh->PageRect(), page);
  QTest::qWait(20);
  fresh->viewport()->repaint();
  EXPECT_TRUE(fresh->viewport()->grab().toImage() == designerDeleted)
      << "the designer after the delete differs from a fresh window on the same model";
  ASSERT_TRUE(Main->CloseWindow(other));
  // Closing the other window must make the first window current again.
  ASSERT_EQ(Main->CurrentWindow(), window);

  Undo();
  EXPECT_TRUE(Holder()->GetModelXML() == before) << "undo gave back other box sizes";
  EXPECT_TRUE(navigatorPicture() == navigatorBefore);
  EXPECT_TRUE(designerPicture() == designerBefore);
  Redo();
  EXPECT_TRUE(Holder()->GetModelXML() == deleted);
  // Runs the check that the patch equals a whole drawing; the picture itself is not needed.
  navigatorPicture();
  EXPECT_TRUE(designerPicture() == designerDeleted);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(ToolWindowsTest, NavigatorDragScrollsTheDesignerAndFollowsScrollAndZoom) {
  ASSERT_TRUE(Main->OpenModel(CopyExample(QStringLiteral("Example1.qvm"))));
  TDbDesigner* view = Main->CurrentWindow()->View();
  TModelNavigator* nav = Tools()->Navigator();
  ASSERT_TRUE(nav->isVisible());
  view->SetZoomIndex(8); // 100 %: the page is larger than the window
  QApplication::processEvents();
  nav->UpdatePicture();
  ASSERT_FALSE(nav->Picture().isNull());
  // The part of the navigator widget that the thumbnail occupies.
  const QRect pic = nav->PictureRect();
  ASSERT_FALSE(pic.isEmpty());

  // Two points the designer can centre on: the navigator shows the objects'
  // extent, whose edges may lie closer to the page's edges than half a window.
  const QRect area = view->GetViewPort();
  // A zero-size rect at a model point maps to the widget point of that model point.
  const auto widgetAt = [nav](QPoint Model) {
    return nav->ToWidget(QRect(Model, Model)).topLeft();
  };
  // Half a window from the origin, plus an offset, so the designer can centre on the point without
  // running into the page edge.
  const QPoint p1 = widgetAt(QPoint(area.width() / 2 + 400, area.height() / 2 + 300));
  const QPoint p2 = widgetAt(QPoint(area.width() / 2 + 900, area.height() / 2 + 700));
  ASSERT_TRUE(pic.contains(p1) && pic.contains(p2));
  // One pixel of the thumbnail covers this many model units.
  const int slack = 2 * (view->ActivePage()->FPageWidth / pic.width() + 1);
  // A press alone already centres the designer on the point under the mouse.
  SendMouse(nav, QEvent::MouseButtonPress, p1);
  QPoint centre = view->GetViewPort().center();
  EXPECT_NEAR(centre.x(), nav->ToModel(p1).x(), slack);
  EXPECT_NEAR(centre.y(), nav->ToModel(p1).y(), slack);
  // A drag with the button held moves the view, and the release leaves it where the drag ended.
  SendMouse(nav, QEvent::MouseMove, p2);
  SendMouse(nav, QEvent::MouseButtonRelease, p2);
  centre = view->GetViewPort().center();
  EXPECT_NEAR(centre.x(), nav->ToModel(p2).x(), slack);
  EXPECT_NEAR(centre.y(), nav->ToModel(p2).y(), slack);
  EXPECT_EQ(nav->ViewArea(), view->GetViewPort());

  // Scrolling and zooming in the designer move the frame after its paint.
  view->ScrollBy(150, 100);
  // The frame moves after the designer paints, hence the short wait.
  QTest::qWait(20);
  EXPECT_EQ(nav->ViewArea(), view->GetViewPort());
  view->SetZoomIndex(10);
  QTest::qWait(20);
  EXPECT_EQ(nav->ViewArea(), view->GetViewPort());
  EXPECT_EQ(Main->CurrentWindow()->Modified(), false) << "looking around changes nothing";
}

TEST_F(ToolWindowsTest, CommentEditIsOneUndoStepAndUndoRestoresIt) {
  BuildModel();
  TModelWindow* window = Main->CurrentWindow();
  TCommentWindow* comments = Tools()->Comments();
  QPlainTextEdit* editor = comments->Editor();
  TDbTable* orders = MainPage()->GetTableByName(QStringLiteral("ORDERS"));
  // The comment is set directly and the window is marked unmodified, so only the edit below marks
  // it modified.
  orders->TableData()->SetComment(QStringLiteral("old"));
  window->SetModified(false);
  const int steps = UndoCount();

  window->View()->SelectObject(orders);
  // The caption names the kind and name of the selected object.
  EXPECT_EQ(comments->Caption()->text(), QStringLiteral("Table ORDERS"));
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("old"));
  EXPECT_FALSE(editor->isReadOnly());

  // Focus moves produce focus-out only in an active window, so the window must be active before
  // typing.
  Main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
  editor->setFocus();
  editor->selectAll();
  // Typing replaces the selected old text.
  QTest::keyClicks(editor, QStringLiteral("new text"));
  EXPECT_EQ(UndoCount(), steps) << "nothing is committed while typing";
  window->View()->setFocus(); // leaving the editor commits
  EXPECT_EQ(UndoCount(), steps + 1);
  EXPECT_EQ(Holder()->UndoAction(), QStringLiteral("Edit Comments"));
  EXPECT_EQ(orders->TableData()->Comment(), QStringLiteral("new text"));
  EXPECT_TRUE(window->Modified());
  // The undo action's text is "&Undo" followed by the step's name.
  EXPECT_EQ(Main->Action(QStringLiteral("actUndo"))->text(), QStringLiteral("&Undo Edit Comments"));

  // In and out again without a change: nothing happens.
  editor->setFocus();
  window->View()->setFocus();
  EXPECT_EQ(UndoCount(), steps + 1);

  Undo();
  EXPECT_EQ(MainPage()->GetTableByName(QStringLiteral("ORDERS"))->TableData()->Comment(),
            QStringLiteral("old"));
  EXPECT_EQ(editor->toPlainText(), QStringLiteral("old"));
  // BuildModel left no steps, so undoing the comment empties the undo list.
  EXPECT_FALSE(Holder()->CanUndo());
}

TEST_F(ToolWindowsTest, CommentPendingWhenTheTargetChangesGoesToItsOwnObject) {
  BuildModel();
  TModelWindow* first = Main->CurrentWindow();
  TCommentWindow* comments = Tools()->Comments();
  TDbDesigner* view = first->View();
  view->SelectObject(MainPage()->GetTableByName(QStringLiteral("ORDERS")));
  // setPlainText stands for typing that ends before the pause is over.
  comments->Editor()->setPlainText(QStringLiteral("about orders"));
  // Another object is picked before the pause is over.
  view->SelectObject(MainPage()->GetTableByName(QStringLiteral("ITEMS")));
  // The pending text went to ORDERS, ITEMS is untouched, and the editor now shows ITEMS' empty
  // comment.
  EXPECT_EQ(MainPage()->GetTableByName(QStringLiteral("ORDERS"))->TableData()->Comment(),
            QStringLiteral("about orders"));
  EXPECT_TRUE(
      MainPage()->GetTableByName(QStringLiteral("ITEMS"))->TableData()->Comment().isEmpty());
  EXPECT_TRUE(comments->Editor()->toPlainText().isEmpty());

  // Nothing selected: the model's comment; a pending one goes to its model
  // when another window is shown.
  view->UnSelectAll();
  // With nothing selected, the editor targets the model.
  EXPECT_EQ(comments->Caption()->text(), QStringLiteral("Model"));
  comments->Editor()->setPlainText(QStringLiteral("first model"));
  ASSERT_TRUE(Main->NewModel());
  TModelWindow* second = Main->CurrentWindow();
  EXPECT_EQ(first->Holder()->Model()->FComments, QStringLiteral("first model"));
  EXPECT_TRUE(second->Holder()->Model()->FComments.isEmpty());
  // The pending comment must not go to the window that is shown next.
  EXPECT_FALSE(second->Modified());
  EXPECT_TRUE(comments->Editor()->toPlainText().isEmpty());

  // A domain picked in its list is commented the same way.
  Main->SetCurrentWindow(first);
  ASSERT_TRUE(SelectRow(Tools()->Domains()->List(), QStringLiteral("DNAME")));
  EXPECT_EQ(comments->Caption()->text(), QStringLiteral("Domain DNAME"));
  comments->Editor()->setPlainText(QStringLiteral("names"));
  // Commit writes the pending text at once and returns true when it did so.
  EXPECT_TRUE(comments->Commit());
  EXPECT_EQ(static_cast<TDomain*>(first->Holder()->Domains()->LocateName(QStringLiteral("DNAME")))
                ->FComments,
            QStringLiteral("names"));
}

TEST_F(ToolWindowsTest, ACommentBeingTypedIsAChangeToSaveOnClose) {
  BuildModel();
  TModelWindow* window = Main->CurrentWindow();
  window->SetModified(false);
  Tools()->Comments()->Editor()->setPlainText(QStringLiteral("typed just now"));
  // The close is answered with Cancel, so it fails and the window stays open.
  Prompts->Answers = {TShellPrompts::Cancel};
  EXPECT_FALSE(Main->CloseWindow(window));
  EXPECT_EQ(Prompts->Questions, QStringList{"Save changes? [YNC]"});
  // The typed text is committed as a step before the question, which is why it counts as a change.
  EXPECT_EQ(Holder()->Model()->FComments, QStringLiteral("typed just now"));
  EXPECT_EQ(Holder()->UndoAction(), QStringLiteral("Edit Comments"));
}

TEST_F(ToolWindowsTest, UsageListsShowTheColumnsAndTriggersOfTheSelectedEntry) {
  BuildModel();
  struct TCase {
    TObjectListWindow* Window;
    QStringList Names;
    QString Entry;
    QString Caption;
    QStringList Usage;
  };
  // A case with empty Names skips the list check. DMONEY's usage lists the columns in BuildModel's
  // order. SEQ_ORDERS is found from a trigger that names it in lower case. SEQ_SPARE has no usage.
  const TCase cases[] = {
      {Tools()->Domains(),
       {"DMONEY: numeric(12)", "DNAME: varchar"},
       "DMONEY",
       "Domain usage: DMONEY",
       {"ORDERS.TOTAL", "ORDERS.TAX", "ITEMS.PRICE"}},
      {Tools()->Domains(), {}, "DNAME", "Domain usage: DNAME", {"NOTES.TEXT"}},
      {Tools()->Sequences(),
       {"SEQ_ORDERS", "SEQ_SPARE"},
       "SEQ_ORDERS",
       "Sequence usage: SEQ_ORDERS",
       {"ORDERS.TRG_ORDERS_ID"}},
      {Tools()->Sequences(), {}, "SEQ_SPARE", "Sequence usage: SEQ_SPARE", {}},
      {Tools()->Generators(),
       {"GEN_ITEMS"},
       "GEN_ITEMS",
       "Generator usage: GEN_ITEMS",
       {"ITEMS.TRG_ITEMS_ID"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Entry.toStdString());
    if (!c.Names.isEmpty()) {
      // For example, "DMONEY: numeric(12)" becomes "DMONEY".
      QStringList shown = Texts(c.Window->List());
      // The domain's type text comes from the target; only the names are fixed.
      for (QString& s : shown)
        s = s.section(QLatin1Char(':'), 0, 0);
      QStringList names = c.Names;
      for (QString& s : names)
        s = s.section(QLatin1Char(':'), 0, 0);
      EXPECT_EQ(shown, names);
    }
    ASSERT_TRUE(SelectRow(c.Window->List(), c.Entry));
    EXPECT_EQ(c.Window->UsageCaption()->text(), c.Caption);
    EXPECT_EQ(Texts(c.Window->UsageList()), c.Usage);
    EXPECT_TRUE(c.Window->EditButton()->isEnabled());
  }
  // Nothing selected: the heading alone.
  Tools()->Domains()->List()->clearSelection();
  // The heading keeps its trailing space, and no name follows it.
  EXPECT_EQ(Tools()->Domains()->UsageCaption()->text(), QStringLiteral("Domain usage: "));
  EXPECT_EQ(Tools()->Domains()->UsageList()->count(), 0);
  EXPECT_FALSE(Tools()->Domains()->DeleteButton()->isEnabled());
}

TEST_F(ToolWindowsTest, DeletingADomainConvertsItsColumnsInOneUndoStep) {
  BuildModel();
  TModelWindow* window = Main->CurrentWindow();
  window->SetModified(false);
  TObjectListWindow* domains = Tools()->Domains();
  const int steps = UndoCount();
  ASSERT_TRUE(SelectRow(domains->List(), QStringLiteral("DMONEY")));
  domains->DeleteButton()->click();

  EXPECT_EQ(UndoCount(), steps + 1);
  EXPECT_EQ(Holder()->UndoAction(), QStringLiteral("Delete Domain(s)"));
  EXPECT_TRUE(window->Modified());
  EXPECT_EQ(Holder()->Domains()->LocateName(QStringLiteral("DMONEY")), nullptr);
  // Only DNAME is left.
  EXPECT_EQ(Texts(domains->List()).size(), 1);
  for (const auto& [table, column] :
       {std::pair{"ORDERS", "TOTAL"}, std::pair{"ORDERS", "TAX"}, std::pair{"ITEMS", "PRICE"}}) {
    TColumn* c = Column(QString::fromLatin1(table), QString::fromLatin1(column));
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->IsDomain()) << table << "." << column;
    EXPECT_EQ(c->DataTypeDef(), QStringLiteral("NUMERIC")) << table << "." << column;
    EXPECT_EQ(c->DataTypeDefValues().GetValue(u"Length"), QStringLiteral("12"));
  }
  // Columns of other domains keep their domain.
  EXPECT_TRUE(Column(QStringLiteral("NOTES"), QStringLiteral("TEXT"))->IsDomain());
  // The usage list no longer names the deleted domain.
  EXPECT_NE(domains->UsageCaption()->text(), QStringLiteral("Domain usage: DMONEY"));

  Undo();
  EXPECT_NE(Holder()->Domains()->LocateName(QStringLiteral("DMONEY")), nullptr);
  EXPECT_EQ(Column(QStringLiteral("ITEMS"), QStringLiteral("PRICE"))->DataTypeDef(),
            QStringLiteral("@DMONEY"));
  EXPECT_EQ(Texts(domains->List()).size(), 2);

  // Several sequences go in one step as well; the generator stays.
  TObjectListWindow* sequences = Tools()->Sequences();
  sequences->List()->selectAll();
  // Index 0 of the list's actions is New, as the domain test below shows.
  sequences->List()->actions().at(2)->trigger(); // the context menu's Delete
  EXPECT_EQ(Holder()->UndoAction(), QStringLiteral("Delete Sequence(s)"));
  EXPECT_EQ(sequences->List()->count(), 0);
  // The single entry left is GEN_ITEMS: generators live in the same holder list as sequences.
  EXPECT_EQ(Holder()->Sequences()->Count(), 1);
  EXPECT_EQ(Tools()->Generators()->List()->count(), 1);
}

// Names the object in an editor dialog and confirms it (or cancels).
TDialogDriver Rename(const QString& Name, bool Accept, QStringList* Titles) {
  // The driver finds the editor's name field by its object name. Titles is copied as a pointer, so
  // the list must outlive the driver.
  return [=](QDialog* Dialog) {
    if (Titles) *Titles << Dialog->windowTitle();
    auto* name = Dialog->findChild<QLineEdit*>(QStringLiteral("edName"));
    ASSERT_NE(name, nullptr);
    name->setText(Name);
    if (Accept)
      Dialog->accept();
    else
      Dialog->reject();
  };
}

TEST_F(ToolWindowsTest, DomainsAreCreatedAndEditedFromTheListAndTheBrowser) {
  BuildModel();
  TModelWindow* window = Main->CurrentWindow();
  window->SetModified(false);
  TObjectListWindow* domains = Tools()->Domains();

  SetDialogDriver(Rename(QStringLiteral("DCODE"), false, nullptr));
  domains->NewButton()->click();
  // After the rejected editor, the two domains from BuildModel are all there is.
  EXPECT_EQ(domains->List()->count(), 2);
  EXPECT_FALSE(Holder()->CanUndo());

  SetDialogDriver(Rename(QStringLiteral("DCODE"), true, nullptr));
  domains->List()->actions().at(0)->trigger(); // the context menu's New
  EXPECT_EQ(Holder()->UndoAction(), QStringLiteral("Create Domain"));
  EXPECT_TRUE(window->Modified());
  ASSERT_EQ(domains->List()->count(), 3);
  // The new domain is the one selected, with its (empty) usage.
  EXPECT_EQ(domains->UsageCaption()->text(), QStringLiteral("Domain usage: DCODE"));
  // The browser shows a row with the same text as the list's new current row.
  EXPECT_NE(BrowserRow(QStringLiteral("Domains"), domains->List()->currentItem()->text()), nullptr);

  // Renamed from the list: the columns go along, as the usage shows.
  ASSERT_TRUE(SelectRow(domains->List(), QStringLiteral("DMONEY")));
  SetDialogDriver(Rename(QStringLiteral("DAMOUNT"), true, nullptr));
  DoubleClick(domains->List(), domains->List()->visualItemRect(domains->List()->currentItem()));
  EXPECT_EQ(Holder()->UndoAction(), QStringLiteral("Edit Domain"));
  EXPECT_EQ(domains->UsageCaption()->text(), QStringLiteral("Domain usage: DAMOUNT"));
  // The usage list now shows the same columns under DAMOUNT, so the columns followed the rename.
  EXPECT_EQ(Texts(domains->UsageList()),
            (QStringList{"ORDERS.TOTAL", "ORDERS.TAX", "ITEMS.PRICE"}));

  // A double-click in the browser opens the same editor.
  QStringList titles;
  SetDialogDriver(Rename(QStringLiteral("DTEXT"), true, &titles));
  QTreeWidgetItem* browserRow = nullptr;
  QTreeWidgetItem* group = BrowserGroup(QStringLiteral("Domains"));
  // Browser rows for domains carry a ": type" suffix, which BrowserRow's exact match cannot find,
  // hence the prefix search.
  for (int i = 0; group && i < group->childCount(); ++i)
    if (group->child(i)->text(0).startsWith(QStringLiteral("DNAME:"))) browserRow = group->child(i);
  ASSERT_NE(browserRow, nullptr);
  const int steps = UndoCount();
  ClickRow(browserRow, true);
  EXPECT_EQ(titles.size(), 1);
  EXPECT_EQ(UndoCount(), steps + 1);
  // The browser's editor renamed DNAME, and NOTES.TEXT now names DTEXT.
  EXPECT_EQ(Column(QStringLiteral("NOTES"), QStringLiteral("TEXT"))->DataTypeDef(),
            QStringLiteral("@DTEXT"));
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(ToolWindowsTest, NewSequencesAreOneUndoStepAndCancelLeavesNothing) {
  BuildModel();
  TObjectListWindow* sequences = Tools()->Sequences();
  const int steps = UndoCount();

  // Cancelled in the editor, nothing is left behind.
  const QString before = Holder()->GetModelXML();
  QStringList titles;
  SetDialogDriver(Rename(QStringLiteral("IGNORED"), false, &titles));
  sequences->NewButton()->click();
  EXPECT_EQ(titles.size(), 1);
  EXPECT_EQ(UndoCount(), steps);
  EXPECT_EQ(Holder()->GetModelXML(), before);
  EXPECT_EQ(Texts(sequences->List()), (QStringList{"SEQ_ORDERS", "SEQ_SPARE"}));

  // Named in the editor: still one step, and one undo takes it away.
  SetDialogDriver(Rename(QStringLiteral("GEN_NEW"), true, nullptr));
  // The Generators window makes a generator, which lands in the same holder list with counter type
  // aitGenerator.
  Tools()->Generators()->NewButton()->click();
  EXPECT_EQ(UndoCount(), steps + 1);
  EXPECT_EQ(Holder()->UndoAction(), QStringLiteral("Create Generator"));
  EXPECT_EQ(Texts(Tools()->Generators()->List()), (QStringList{"GEN_ITEMS", "GEN_NEW"}));
  EXPECT_EQ(static_cast<TSequence*>(Holder()->Sequences()->LocateName(QStringLiteral("GEN_NEW")))
                ->CounterType(),
            aitGenerator);
  Undo();
  EXPECT_EQ(Texts(Tools()->Generators()->List()), QStringList{"GEN_ITEMS"});
  EXPECT_EQ(UndoCount(), steps);

  // Renaming a sequence from its list renames the trigger's reference.
  ASSERT_TRUE(SelectRow(sequences->List(), QStringLiteral("SEQ_ORDERS")));
  SetDialogDriver(Rename(QStringLiteral("SEQ_PURCHASES"), true, nullptr));
  sequences->EditButton()->click();
  EXPECT_EQ(Holder()->UndoAction(), QStringLiteral("Edit Sequence"));
  EXPECT_EQ(sequences->UsageCaption()->text(), QStringLiteral("Sequence usage: SEQ_PURCHASES"));
  // The trigger now refers to the new name, and its usage row is unchanged.
  EXPECT_EQ(Texts(sequences->UsageList()), QStringList{"ORDERS.TRG_ORDERS_ID"});
}

TEST_F(ToolWindowsTest, TodoItemsAreAddedEditedAndDeletedAsUndoSteps) {
  ASSERT_TRUE(Main->NewModel());
  TModelWindow* window = Main->CurrentWindow();
  QAction* toggle = Main->Action(QStringLiteral("actTodoList"));
  ASSERT_NE(toggle, nullptr);
  auto* dock = Main->findChild<QDockWidget*>(QStringLiteral("dockTodoList"));
  ASSERT_FALSE(dock->isVisible());
  toggle->trigger();
  EXPECT_TRUE(dock->isVisible());

  TTodoWindow* todo = Tools()->Todo();
  TTodoList* list = Holder()->TodoList();
  // Builds a driver that fills in all three fields, then accepts or rejects the dialog.
  const auto fill = [](const QString& Description, const QString& Owner, int Priority,
                       bool Accept) {
    return [=](QDialog* Dialog) {
      auto* d = qobject_cast<TTodoItemDialog*>(Dialog);
      ASSERT_NE(d, nullptr);
      d->Description()->setText(Description);
      d->Owner()->setCurrentText(Owner);
      d->Priority()->setValue(Priority);
      Accept ? d->accept() : d->reject();
    };
  };

  SetDialogDriver(fill(QStringLiteral("Check keys"), QStringLiteral("ann"), 3, false));
  todo->NewButton()->click();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_FALSE(Holder()->CanUndo());

  SetDialogDriver(fill(QStringLiteral("Check keys"), QStringLiteral("ann"), 3, true));
  todo->NewButton()->click();
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(Holder()->UndoAction(), QStringLiteral("New todo item"));
  EXPECT_TRUE(window->Modified());
  ASSERT_EQ(todo->List()->topLevelItemCount(), 1);
  EXPECT_EQ(todo->List()->topLevelItem(0)->text(0), QStringLiteral("Check keys"));
  EXPECT_EQ(todo->List()->topLevelItem(0)->text(1), QStringLiteral("ann"));
  // Column 0 holds the description, 1 the owner and 3 the priority.
  EXPECT_EQ(todo->List()->topLevelItem(0)->text(3), QStringLiteral("3"));

  // The dialog offers the owners already used.
  QStringList offered;
  SetDialogDriver([&](QDialog* Dialog) {
    auto* d = qobject_cast<TTodoItemDialog*>(Dialog);
    for (int i = 0; i < d->Owner()->count(); ++i)
      offered << d->Owner()->itemText(i);
    EXPECT_EQ(d->Description()->text(), QStringLiteral("Check keys"));
    d->accept(); // unchanged
  });
  todo->List()->setCurrentItem(todo->List()->topLevelItem(0));
  const int steps = UndoCount();
  todo->EditButton()->click();
  // The owner box offers exactly the owners already in use, here "ann" alone.
  EXPECT_EQ(offered, QStringList{"ann"});
  EXPECT_EQ(UndoCount(), steps) << "an unchanged item is no step";

  SetDialogDriver(fill(QStringLiteral("Check all keys"), QStringLiteral("bob"), 5, true));
  todo->EditButton()->click();
  EXPECT_EQ(Holder()->UndoAction(), QStringLiteral("Edit todo item"));
  EXPECT_EQ(list->Items(0)->FDescription, QStringLiteral("Check all keys"));
  EXPECT_EQ(list->Items(0)->FOwner, QStringLiteral("bob"));
  EXPECT_EQ(todo->List()->topLevelItem(0)->text(0), QStringLiteral("Check all keys"));

  todo->List()->setCurrentItem(todo->List()->topLevelItem(0));
  todo->DeleteButton()->click();
  EXPECT_EQ(Holder()->UndoAction(), QStringLiteral("Delete todo item"));
  EXPECT_EQ(Holder()->TodoList()->Count(), 0);
  EXPECT_EQ(todo->List()->topLevelItemCount(), 0);
  // With no rows left, Delete has nothing to act on and is disabled.
  EXPECT_FALSE(todo->DeleteButton()->isEnabled());

  // Undo goes back step by step, to the list showing each state.
  Undo();
  ASSERT_EQ(Holder()->TodoList()->Count(), 1);
  EXPECT_EQ(todo->List()->topLevelItem(0)->text(0), QStringLiteral("Check all keys"));
  Undo();
  EXPECT_EQ(Holder()->TodoList()->Items(0)->FDescription, QStringLiteral("Check keys"));
  EXPECT_EQ(todo->List()->topLevelItem(0)->text(0), QStringLiteral("Check keys"));
  Undo();
  EXPECT_EQ(Holder()->TodoList()->Count(), 0);
  EXPECT_EQ(todo->List()->topLevelItemCount(), 0);
  EXPECT_FALSE(Holder()->CanUndo());
}

TEST_F(ToolWindowsTest, ToolWindowsEmptyWhenTheLastModelCloses) {
  BuildModel();
  EXPECT_GT(Tools()->Domains()->List()->count(), 0);
  EXPECT_TRUE(Tools()->Domains()->NewButton()->isEnabled());
  // Marked unmodified so that CloseAll asks nothing and closes the last model.
  Main->CurrentWindow()->SetModified(false);
  ASSERT_TRUE(Main->CloseAll());
  EXPECT_EQ(Tools()->Browser()->Tree()->topLevelItemCount(), 0);
  EXPECT_EQ(Tools()->Domains()->List()->count(), 0);
  EXPECT_EQ(Tools()->Todo()->List()->topLevelItemCount(), 0);
  EXPECT_FALSE(Tools()->Domains()->NewButton()->isEnabled());
  // Every tool window goes empty or inert: the comment editor turns read-only, and the navigator
  // drops its picture and its window.
  EXPECT_TRUE(Tools()->Comments()->Editor()->isReadOnly());
  EXPECT_TRUE(Tools()->Navigator()->Picture().isNull());
  EXPECT_EQ(Tools()->Navigator()->ModelWindow(), nullptr);
}
} // namespace
