// What a user meets in the first hour, driven through the main window with the
// mouse and the keys: the undo command's name, confirmed deletes, pages,
// selection and zoom keys, the title and status bar, the target list, the DDL
// viewer, copy and paste between models, key and check names, the navigator.

#include "ShellFixture.h"
#include "designer/DbDesigner.h"
#include "designer/DesignerWindow.h"
#include "editors/EditorSupport.h"
#include "editors/TableEditor.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/Model.h"
#include "model/Undo.h"
#include "shell/DDLViewer.h"
#include "shell/SelectSchema.h"
#include "shell/ToolWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>

namespace {
using A = TShellPrompts::TAnswer;

class UserSessionTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    SetDefaultTarget(*Config, QStringLiteral("POSTGRESQL9"));
    Main->resize(1200, 800);
    Main->show();
    Main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
  }
  void TearDown() override {
    SetDialogDriver(nullptr);
    ShellTest::TearDown();
  }

  TDbDesigner* D() const { return Main->CurrentWindow()->View(); }
  TDesignPage* Page() const { return Main->CurrentWindow()->ActivePage(); }
  QString UndoText() const { return Main->Action(QStringLiteral("actUndo"))->text(); }

  // A new model at 100 %, the page's origin in the window's top-left corner.
  void NewModel() {
    ASSERT_TRUE(Main->NewModel());
    D()->Zoom100();
    D()->MoveToOrigin(D()->viewport()->width() / 2, D()->viewport()->height() / 2);
    D()->setFocus();
  }
  QPoint Client(QPoint ModelPoint) const { return D()->ModelToClient(ModelPoint); }
  void Click(QPoint ModelPoint, Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    QTest::mouseClick(D()->viewport(), Qt::LeftButton, Mods, Client(ModelPoint));
  }
  void Drag(QPoint From, QPoint To) {
    QWidget* vp = D()->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, Client(From));
    // Several steps, as a hand moves.
    for (int i = 1; i <= 4; ++i) {
      const QPoint p = Client(From + (To - From) * i / 4);
      QMouseEvent move(QEvent::MouseMove, QPointF(p), vp->mapToGlobal(QPointF(p)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(vp, &move);
    }
    QTest::mouseRelease(vp, Qt::LeftButton, {}, Client(To));
  }
  // A table placed with the tool letter.
  TDbTable* PlaceTable(QPoint At) {
    QTest::keyClick(D(), Qt::Key_T);
    Click(At);
    return dynamic_cast<TDbTable*>(D()->Current());
  }
  // Parent first, then child, with the relationship tool.
  TDbRelation* Connect(TDbTable* Parent, TDbTable* Child) {
    QTest::keyClick(D(), Qt::Key_R);
    Click(QPoint(Parent->Left() + 10, Parent->Top() + 10));
    Click(QPoint(Child->Left() + 10, Child->Top() + 10));
    const QList<TDbRelation*> rels = Child->GetForeignKeyConstraints();
    return rels.isEmpty() ? nullptr : rels.last();
  }
  QPoint Inside(TDbTable* Table) const { return QPoint(Table->Left() + 10, Table->Top() + 10); }
  // Accepts the next modal dialog (the page properties of a new page).
  static void AcceptNextDialog() {
    QTimer::singleShot(0, [] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->accept();
    });
  }
};

// ---------------------------------------------------------------- undo name

TEST_F(UserSessionTest, UndoNamesTheLatestStepAndTheToolButtonKeepsItsSize) {
  NewModel();
  QToolButton* button =
      qobject_cast<QToolButton*>(Main->findChild<QToolBar*>(QStringLiteral("tbStandard"))
                                     ->widgetForAction(Main->Action(QStringLiteral("actUndo"))));
  ASSERT_NE(button, nullptr);
  const int width = button->sizeHint().width();

  // A page first, as the user did; then a table, then a move.
  AcceptNextDialog();
  Main->Action(QStringLiteral("actNewPage"))->trigger();
  EXPECT_EQ(UndoText(), QStringLiteral("&Undo Create page"));
  // The dialog took the activation; the user clicks back into the window.
  Main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
  Main->CurrentWindow()->PageTabs()->setCurrentIndex(0);
  TDbTable* table = PlaceTable(QPoint(100, 100));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(UndoText(), QStringLiteral("&Undo Create table"));
  const QPoint before(table->Left(), table->Top());
  Drag(Inside(table), Inside(table) + QPoint(200, 120));
  ASSERT_NE(QPoint(table->Left(), table->Top()), before) << "the drag moved the table";
  EXPECT_EQ(UndoText(), QStringLiteral("&Undo Move"));
  EXPECT_EQ(Main->Action(QStringLiteral("actUndo"))->toolTip(), QStringLiteral("Undo Move"));
  EXPECT_EQ(button->text(), QStringLiteral("Undo"));
  EXPECT_EQ(button->sizeHint().width(), width);

  // A second move on an already modified model is named as well.
  const QPoint moved(table->Left(), table->Top());
  Drag(Inside(table), Inside(table) + QPoint(40, 0));
  ASSERT_EQ(table->Left(), moved.x() + 40);
  EXPECT_EQ(UndoText(), QStringLiteral("&Undo Move"));

  // Ctrl+Z takes the moves back and the name follows each step.
  QTest::keyClick(D(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(UndoText(), QStringLiteral("&Undo Move"));
  QTest::keyClick(D(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(UndoText(), QStringLiteral("&Undo Create table"));
  TDbTable* back = dynamic_cast<TDbTable*>(Page()->GetTableByName(table->Name()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(QPoint(back->Left(), back->Top()), before);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

// ---------------------------------------------------------------- delete

TEST_F(UserSessionTest, DeleteAsksFirstAndNamesWhatGoesWithTheTable) {
  NewModel();
  TDbTable* customer = PlaceTable(QPoint(100, 100));
  TDbTable* orders = PlaceTable(QPoint(500, 100));
  TDbTable* notes = PlaceTable(QPoint(100, 500));
  ASSERT_TRUE(customer && orders && notes);
  customer->SetName(QStringLiteral("customer"));
  orders->SetName(QStringLiteral("orders"));
  notes->SetName(QStringLiteral("customer_notes"));
  customer->Columns()
      ->Add(QStringLiteral("cust_id"), QStringLiteral("INTEGER"))
      ->SetPrimaryKey(true);
  customer->UpdatePrimaryKeyConstraint();
  TDbRelation* rel = Connect(customer, orders);
  ASSERT_NE(rel, nullptr);
  ASSERT_EQ(orders->Columns()->Count(), 1) << "the foreign-key column joined orders";
  const QString fkColumn = orders->Columns()->Items(0)->Name();

  QTest::keyClick(D(), Qt::Key_V);
  Click(QPoint(500, 500));
  auto* uses = dynamic_cast<TDbView*>(D()->Current());
  QTest::keyClick(D(), Qt::Key_V);
  Click(QPoint(800, 500));
  auto* other = dynamic_cast<TDbView*>(D()->Current());
  ASSERT_TRUE(uses && other);
  uses->ViewData()->FSQL = QStringLiteral("SELECT c.cust_id FROM Customer c");
  // Only a whole word counts: customer_notes is another table.
  other->ViewData()->FSQL = QStringLiteral("SELECT n.* FROM customer_notes n");

  // No: nothing happens.
  Click(Inside(customer));
  ASSERT_EQ(Page()->SelCount(), 1);
  Prompts->Answers = {A::No};
  QTest::keyClick(D(), Qt::Key_Delete);
  ASSERT_EQ(Prompts->Questions.size(), 1);
  const QString question = Prompts->Questions.first();
  EXPECT_NE(Page()->GetTableByName(QStringLiteral("customer")), nullptr);
  EXPECT_EQ(orders->GetForeignKeyConstraints().size(), 1);
  EXPECT_TRUE(question.startsWith(QStringLiteral("Delete table \"customer\"?")))
      << question.toStdString();
  for (const QString& part : {QStringLiteral("relationship \"%1\"").arg(rel->Name()),
                              QStringLiteral("foreign-key column \"orders.%1\"").arg(fkColumn),
                              QStringLiteral("view \"%1\"").arg(uses->Name())})
    EXPECT_TRUE(question.contains(part)) << part.toStdString() << "\n" << question.toStdString();
  EXPECT_FALSE(question.contains(QStringLiteral("view \"%1\"").arg(other->Name())))
      << question.toStdString();

  // Yes: the table goes with its relationship and the foreign-key column.
  Prompts->Answers = {A::Yes};
  Main->Action(QStringLiteral("actDelete"))->trigger();
  EXPECT_EQ(Page()->GetTableByName(QStringLiteral("customer")), nullptr);
  TDbTable* ordersNow = Page()->GetTableByName(QStringLiteral("orders"));
  ASSERT_NE(ordersNow, nullptr);
  EXPECT_EQ(ordersNow->Columns()->Count(), 0);
  EXPECT_EQ(UndoText(), QStringLiteral("&Undo Delete"));

  // A table without relationships names only itself; with the option off
  // nothing is asked.
  Click(Inside(ordersNow));
  Prompts->Answers = {A::Yes};
  Main->Action(QStringLiteral("actDelete"))->trigger();
  EXPECT_EQ(Prompts->Questions.last(), QStringLiteral("Delete table \"orders\"? [YN]"));
  Config->FConfirmDelete = false;
  Main->CurrentWindow()->ApplySettings(*Config);
  const int asked = Prompts->Questions.size();
  TDbTable* last = Page()->GetTableByName(QStringLiteral("customer_notes"));
  ASSERT_NE(last, nullptr);
  Click(Inside(last));
  QTest::keyClick(D(), Qt::Key_Delete);
  EXPECT_EQ(Page()->GetTableByName(QStringLiteral("customer_notes")), nullptr);
  EXPECT_EQ(Prompts->Questions.size(), asked);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(UserSessionTest, DeleteQuestionForSeveralObjectsAndOnAnotherPage) {
  NewModel();
  AcceptNextDialog();
  Main->Action(QStringLiteral("actNewPage"))->trigger();
  Main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
  D()->Zoom100();
  D()->setFocus();
  ASSERT_FALSE(Page()->IsMainPage());
  TDbTable* a = PlaceTable(QPoint(100, 100));
  TDbTable* b = PlaceTable(QPoint(500, 100));
  ASSERT_TRUE(a && b);
  const QString name = a->Name();

  Click(Inside(a));
  Click(Inside(b), Qt::ControlModifier);
  Prompts->Answers = {A::No};
  QTest::keyClick(D(), Qt::Key_Delete);
  EXPECT_EQ(Prompts->Questions.last(),
            QStringLiteral("Delete 2 objects from page \"%1\"? [YN]").arg(Page()->Name()));

  // Off this page only: the table stays in the model.
  Click(QPoint(300, 400)); // empty space: nothing selected
  Click(Inside(a));
  Prompts->Answers = {A::Yes};
  QTest::keyClick(D(), Qt::Key_Delete);
  EXPECT_EQ(Prompts->Questions.last(),
            QStringLiteral("Delete table \"%1\" from page \"%2\"? [YN]").arg(name, Page()->Name()));
  EXPECT_EQ(Page()->GetTableByName(name), nullptr);
  EXPECT_NE(Main->CurrentWindow()->Holder()->Pages()->MainPage()->GetTableByName(name), nullptr);
}

// ---------------------------------------------------------------- pages

TEST_F(UserSessionTest, PageCommandsAreInTheMenuAndTabsFollowAtOnce) {
  NewModel();
  QTabBar* tabs = Main->CurrentWindow()->PageTabs();
  ASSERT_EQ(tabs->count(), 1);
  auto* menu = Main->findChild<QMenu*>(QStringLiteral("mnuModel"));
  ASSERT_NE(menu, nullptr);
  for (const char* name : {"actNewPage", "actDeletePage"})
    EXPECT_TRUE(menu->actions().contains(Main->Action(QString::fromLatin1(name)))) << name;

  AcceptNextDialog();
  Main->Action(QStringLiteral("actNewPage"))->trigger();
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), Page()->Name());
  EXPECT_FALSE(Page()->IsMainPage());

  // The designer's own page menu shows the tab at once as well.
  QMenu* pageMenu = Main->CurrentWindow()->DesignerWindow()->PopupMenu(TfrmDesigner::dotPageMenu);
  ASSERT_NE(pageMenu, nullptr);
  QAction* fromMenu = nullptr;
  for (QAction* a : pageMenu->actions())
    if (a->text() == QStringLiteral("New Page...")) fromMenu = a;
  ASSERT_NE(fromMenu, nullptr);
  AcceptNextDialog();
  fromMenu->trigger();
  EXPECT_EQ(tabs->count(), 3);

  Prompts->Answers = {A::Yes};
  Main->Action(QStringLiteral("actDeletePage"))->trigger();
  EXPECT_EQ(tabs->count(), 2);
  EXPECT_EQ(Main->CurrentWindow()->Holder()->Pages()->Count(), 2);
  // The main page cannot go: an error, the tabs stay.
  tabs->setCurrentIndex(0);
  Main->Action(QStringLiteral("actDeletePage"))->trigger();
  EXPECT_EQ(Errors, QStringList{QStringLiteral("Main page cannot be deleted.")});
  EXPECT_EQ(tabs->count(), 2);
}

// ---------------------------------------------------------------- conventions

TEST_F(UserSessionTest, CtrlClickAddsAndRemovesFromTheSelection) {
  NewModel();
  TDbTable* a = PlaceTable(QPoint(100, 100));
  TDbTable* b = PlaceTable(QPoint(500, 100));
  ASSERT_TRUE(a && b);
  Click(Inside(a));
  Click(Inside(b), Qt::ControlModifier);
  EXPECT_EQ(Page()->SelectedObjects(), (QList<TDesignObject*>{a, b}));
  Click(Inside(a), Qt::ControlModifier);
  EXPECT_EQ(Page()->SelectedObjects(), QList<TDesignObject*>{b});
  // A plain click still picks one.
  Click(Inside(a));
  EXPECT_EQ(Page()->SelectedObjects(), QList<TDesignObject*>{a});
  EXPECT_EQ(Main->StatusPanel(1)->text(), QStringLiteral("2 objects"));
}

TEST_F(UserSessionTest, ZoomKeysOfEveryDesktopProgram) {
  NewModel();
  const int home = D()->ZoomIndex();
  ASSERT_EQ(home, 8);
  const struct {
    Qt::Key Key;
    int Index;
  } steps[] = {{Qt::Key_Plus, 7},  {Qt::Key_Equal, 6}, {Qt::Key_Minus, 7},
               {Qt::Key_Minus, 8}, {Qt::Key_Minus, 9}, {Qt::Key_0, 8}};
  for (const auto& step : steps) {
    QTest::keyClick(D(), step.Key, Qt::ControlModifier);
    EXPECT_EQ(D()->ZoomIndex(), step.Index) << QKeySequence(step.Key).toString().toStdString();
    EXPECT_EQ(Main->ZoomSelector()->currentIndex(), step.Index);
  }
  // The classic keys stay.
  QTest::keyClick(D(), Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(D()->ZoomIndex(), 7);
}

TEST_F(UserSessionTest, TitleStatusBarAndZoomBoxFollowTheModel) {
  // At start the box shows the home level, disabled; once a model was closed it
  // is empty.
  EXPECT_FALSE(Main->ZoomSelector()->isEnabled());
  NewModel();
  EXPECT_EQ(Main->ZoomSelector()->currentText(), QStringLiteral("100%"));
  EXPECT_EQ(Main->windowTitle(), QStringLiteral("New Model 1 - Quorvane 7"));
  EXPECT_EQ(Main->StatusPanel(1)->text(), QStringLiteral("0 objects"));
  PlaceTable(QPoint(100, 100));
  EXPECT_EQ(Main->StatusPanel(1)->text(), QStringLiteral("1 object"));
  EXPECT_EQ(Main->windowTitle(), QStringLiteral("New Model 1* - Quorvane 7"));
  PlaceTable(QPoint(400, 100));
  EXPECT_EQ(Main->StatusPanel(1)->text(), QStringLiteral("2 objects"));

  // Closing asks about this very model; after saving the star goes.
  const QString file = Path(QStringLiteral("orders.qvm"));
  Prompts->SaveNames = {file};
  QTest::keyClick(D(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Main->windowTitle(), QStringLiteral("orders - Quorvane 7"));
  PlaceTable(QPoint(100, 400));
  Prompts->Answers = {A::No};
  ASSERT_TRUE(Main->CloseWindow(Main->CurrentWindow()));
  EXPECT_EQ(Prompts->Questions.last(), QStringLiteral("Save changes? [YNC]"));
  EXPECT_EQ(Prompts->AskTitles.last(), QStringLiteral("orders - Quorvane 7"));
  EXPECT_EQ(Main->windowTitle(), QStringLiteral("Quorvane 7"));
  EXPECT_EQ(Main->ZoomSelector()->currentText(), QString());
  EXPECT_EQ(Main->StatusPanel(1)->text(), QString());
}

// ---------------------------------------------------------------- dialogs

TEST_F(UserSessionTest, TargetListHasAPromptAndItsScrollBarFollowsTheList) {
  TfrmSelectSchema dialog(Main.get(), QStringLiteral("New Model"), *Config);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // At its own size every target is in view, unless the screen is too low.
  const int room = dialog.screen()->availableGeometry().height() * 9 / 10;
  if (dialog.height() < room) {
    EXPECT_EQ(dialog.List()->verticalScrollBar()->maximum(), 0) << dialog.height();
  }
  // The preselected default target is in view.
  QTreeWidgetItem* current = dialog.List()->currentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->data(0, Qt::UserRole).toString(), QStringLiteral("POSTGRESQL9"));
  EXPECT_TRUE(dialog.List()->viewport()->rect().intersects(dialog.List()->visualItemRect(current)));
  dialog.resize(480, 300); // smaller than the list: it scrolls
  QApplication::processEvents();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("New Model"));
  auto* prompt = dialog.findChild<QLabel*>(QStringLiteral("lblPrompt"));
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->text(), QStringLiteral("Select the target database:"));

  QTreeWidget* list = dialog.List();
  QScrollBar* bar = list->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  const auto top = [&] { return list->itemAt(QPoint(4, 4)); };
  // The bar says where the list is.
  for (int value : {0, bar->maximum()}) {
    bar->setValue(value);
    QApplication::processEvents();
    const int row = list->indexOfTopLevelItem(top());
    if (value == 0)
      EXPECT_EQ(row, 0);
    else
      EXPECT_GT(row, 0);
  }
  // The thumb is drawn where the value puts it: at the top for the first rows.
  bar->setValue(0);
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.orientation = Qt::Vertical;
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.pageStep = bar->pageStep();
  option.upsideDown = bar->invertedAppearance();
  const QRect thumb =
      bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
  EXPECT_LT(thumb.center().y(), bar->height() / 2);
}

TEST_F(UserSessionTest, DdlViewerClosesWithItsButtonAndEscape) {
  for (bool byKey : {false, true}) {
    TfrmDDLViewer viewer(Main.get(), *Config, *Prompts,
                         {{QStringLiteral("Create"), QStringLiteral("CREATE TABLE t (a int);")},
                          {QStringLiteral("Drop"), QString()}},
                         QStringLiteral("PostgreSQL 9"), QStringLiteral("m.qvm"));
    viewer.show();
    QApplication::setActiveWindow(&viewer);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    QAction* close = viewer.Action(QStringLiteral("actClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_NE(viewer.findChild<QToolBar*>()->widgetForAction(close), nullptr) << "a button";
    QsciScintilla* editor = viewer.Editor(0);
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    ASSERT_TRUE(editor->hasFocus());
    if (byKey)
      QTest::keyClick(editor, Qt::Key_Escape);
    else
      close->trigger();
    EXPECT_FALSE(viewer.isVisible()) << (byKey ? "Escape" : "Close");
    EXPECT_EQ(viewer.result(), QDialog::Rejected);
  }
}

// ---------------------------------------------------------------- clipboard

TEST_F(UserSessionTest, CopyToAnotherModelKeepsTheRelationshipAndLandsInView) {
  NewModel();
  TDbTable* parent = PlaceTable(QPoint(100, 100));
  TDbTable* child = PlaceTable(QPoint(500, 100));
  ASSERT_TRUE(parent && child);
  parent->Columns()->Add(QStringLiteral("id"), QStringLiteral("INTEGER"))->SetPrimaryKey(true);
  parent->UpdatePrimaryKeyConstraint();
  ASSERT_NE(Connect(parent, child), nullptr);
  // Both tables picked by hand: the relationship itself is not selected.
  Click(Inside(parent));
  Click(Inside(child), Qt::ControlModifier);
  ASSERT_EQ(Page()->SelCount(), 2);
  QTest::keyClick(D(), Qt::Key_C, Qt::ControlModifier);

  NewModel();
  // The user looks at a part of the page far from where the originals were.
  D()->MoveToOrigin(3000, 2000);
  const QRect view = D()->GetViewPort();
  QTest::mouseClick(D()->viewport(), Qt::LeftButton, {}, D()->viewport()->rect().center());
  QTest::keyClick(D(), Qt::Key_V, Qt::ControlModifier);
  TModelHolder* holder = Main->CurrentWindow()->Holder();
  EXPECT_EQ(holder->TableList()->Count(), 2);
  ASSERT_EQ(holder->RelationList()->Count(), 1);
  QList<TDbTable*> tables;
  QRect pasted;
  for (int i = 0; i < Page()->ObjectList()->Count(); ++i) {
    TDesignObject* o = Page()->ObjectList()->Items(i);
    pasted = pasted.united(o->GetBoundsRect());
    if (auto* t = dynamic_cast<TDbTable*>(o)) tables << t;
  }
  ASSERT_EQ(tables.size(), 2);
  TDbTable* pastedChild =
      tables.at(0)->GetForeignKeyConstraints().isEmpty() ? tables.at(1) : tables.at(0);
  ASSERT_EQ(pastedChild->GetForeignKeyConstraints().size(), 1);
  ASSERT_EQ(pastedChild->Columns()->Count(), 1);
  EXPECT_TRUE(pastedChild->Columns()->Items(0)->ForeignKey()) << "the FK mark came along";
  EXPECT_TRUE(view.contains(pasted)) << "pasted where the user looks";
  EXPECT_EQ(UndoText(), QStringLiteral("&Undo Paste"));
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

// ---------------------------------------------------------------- table editor

TEST_F(UserSessionTest, KeysAndChecksShowTheNameTheirMaskGives) {
  NewModel();
  TDbTable* table = PlaceTable(QPoint(100, 100));
  ASSERT_NE(table, nullptr);
  bool driven = false;
  SetDialogDriver([&](QDialog* Dialog) {
    auto* editor = qobject_cast<TfrmTableEditor*>(Dialog);
    ASSERT_NE(editor, nullptr);
    editor->NameEdit()->setText(QStringLiteral("customer"));
    editor->AddColumn();
    EXPECT_TRUE(editor->SetColumnText(0, TfrmTableEditor::cfName, QStringLiteral("id")));
    editor->SetColumnCheck(0, TfrmTableEditor::cfPrimaryKey, true);
    editor->AddCheck();
    editor->accept();
    driven = true;
  });
  Main->Action(QStringLiteral("actEditObject"))->trigger();
  ASSERT_TRUE(driven);

  // Opened again: the name fields say what the names are.
  SetDialogDriver([&](QDialog* Dialog) {
    auto* editor = qobject_cast<TfrmTableEditor*>(Dialog);
    ASSERT_NE(editor, nullptr);
    const struct {
      const char* Name;
      const char* Mask;
      const char* Shown;
      QListWidget* List;
    } rows[] = {{"lblKeyName", "edKeyName", "PK_customer", editor->KeyList()},
                {"lblCheckName", "edCheckName", "CC_customer1", editor->CheckList()}};
    for (const auto& row : rows) {
      ASSERT_GT(row.List->count(), 0) << row.Name;
      row.List->setCurrentRow(0);
      auto* name = editor->findChild<QLabel*>(QString::fromLatin1(row.Name));
      auto* mask = editor->findChild<QLineEdit*>(QString::fromLatin1(row.Mask));
      ASSERT_TRUE(name && mask) << row.Name;
      EXPECT_EQ(name->text(), QString::fromLatin1(row.Shown));
      EXPECT_TRUE(row.List->item(0)->text().startsWith(name->text()));
      EXPECT_TRUE(mask->text().contains(QStringLiteral("%TABLE_NP%"))) << row.Mask;
      // Typing a mask shows its name at once.
      mask->setFocus();
      mask->selectAll();
      QTest::keyClicks(mask, QStringLiteral("X_%TABLE_NP%_2"));
      EXPECT_EQ(name->text(), QStringLiteral("X_customer_2"));
    }
    editor->reject();
  });
  Click(Inside(table));
  Main->Action(QStringLiteral("actEditObject"))->trigger();
}

// ---------------------------------------------------------------- navigator

TEST_F(UserSessionTest, NavigatorShowsTheObjectsNotTheWholePage) {
  NewModel();
  TDbTable* a = PlaceTable(QPoint(100, 100));
  TDbTable* b = PlaceTable(QPoint(600, 300));
  ASSERT_TRUE(a && b);
  // The smallest page is still far larger than these two tables.
  ASSERT_GE(Page()->FPageWidth, 6000);
  D()->MoveToOrigin(300, 200);
  QApplication::processEvents();

  TModelNavigator* nav = Main->ToolWindows()->Navigator();
  ASSERT_TRUE(nav->isVisible());
  nav->UpdatePicture();
  const QRect shown = nav->ShownArea();
  const QRect objects = a->GetBoundsRect().united(b->GetBoundsRect());
  EXPECT_TRUE(shown.contains(objects));
  EXPECT_TRUE(shown.contains(D()->GetViewPort()));
  EXPECT_LT(shown.width(), Page()->FPageWidth / 4) << "not the whole page";

  // A click on the picture still scrolls to the point under it.
  const QPoint at = nav->ToWidget(b->GetBoundsRect()).center();
  QTest::mouseClick(nav, Qt::LeftButton, {}, at);
  EXPECT_TRUE(D()->GetViewPort().contains(b->GetBoundsRect().center()));
}

} // namespace
