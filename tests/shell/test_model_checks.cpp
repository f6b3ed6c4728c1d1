// "&Validate" and "&Search..." through the main window: the result list, the
// hint and warning switches, the search dialog's options and history, and a
// double-click that shows the object on its page.

#include "ShellFixture.h"
#include "designer/DbDesigner.h"
#include "model/DbTable.h"
#include "model/Domains.h"
#include "model/Model.h"
#include "model/Search.h"
#include "shell/ModelChecks.h"
#include "shell/ResultList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Fixture that builds a two-page model in a local holder, saves it to a file and opens that file
// through Main, so each test works only on the window W the main window opened.
class ModelChecksTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    // ORDERS on both pages (far out on "Part"), ORDERS_ARCHIVE and a table
    // without columns on the main page only.
    TModelHolder holder;
    holder.Schema2()->LoadFromShortName(QStringLiteral("SQLITE3"), Config->FFolder.GetSchemaPath());
    holder.Model()->FTitle = QStringLiteral("Shop orders");
    // UNUSED_D is never given to a column, which is what the first test lists as "hint 1
    // UNUSED_D".
    holder.Domains()->Add(QStringLiteral("UNUSED_D"), QStringLiteral("INTEGER"));
    TDesignPage* main = holder.Pages()->MainPage();
    TDbTable* orders = AddTable(main, QStringLiteral("ORDERS"), true);
    AddTable(main, QStringLiteral("ORDERS_ARCHIVE"), true);
    // A table with no columns yields the "error 502 EMPTY_T" and "hint 507 EMPTY_T" findings the
    // validation tests look for.
    AddTable(main, QStringLiteral("EMPTY_T"), false);
    TDesignPage* part = holder.Pages()->CreatePage();
    part->SetName(QStringLiteral("Part"));
    int count = 0;
    // The copy of ORDERS becomes item 0 of Part's object list; shifting it by 5000, 4000 puts it
    // outside a view scrolled to the origin, which the scrolling test relies on.
    part->CopyFromList({orders}, count);
    part->ObjectList()->Items(0)->MoveDelta(5000, 4000);
    const QString file = Path(QStringLiteral("checks.qvm"));
    // The holder is local and goes out of scope, so the model reaches the window only through this
    // file.
    holder.SaveToFile(file);
    ASSERT_TRUE(Main->OpenModel(file));
    W = Main->CurrentWindow();
    ASSERT_NE(W, nullptr);
  }
  // The table is created with the page's object list as parent; with a key it gets an INTEGER
  // column ID marked primary and a rebuilt key constraint, whose name is what the "Table.key.name"
  // search hits come from.
  static TDbTable* AddTable(TDesignPage* Page, const QString& Name, bool WithKey) {
    auto* t = new TDbTable(Page->ObjectList());
    t->SetName(Name);
    if (WithKey) {
      t->Columns()->Add(QStringLiteral("ID"), QStringLiteral("INTEGER"))->SetPrimaryKey(true);
      t->UpdatePrimaryKeyConstraint();
    }
    Page->RegisterObject(t);
    return t;
  }
  // Part is the page at index 1, the one SetUp created after the main page; search results give it
  // PageID 1 and the main page 0.
  TDesignPage* Part() const { return W->Holder()->Pages()->Items(1); }
  TDesignPage* MainPage() const { return W->Holder()->Pages()->MainPage(); }

  // "severity code object" of every listed row.
  QStringList Rows() const {
    QStringList l;
    TResultList* r = W->Results();
    for (int i = 0; i < r->Count(); ++i)
      l << TValidate::SeverityName(r->Item(i)->Kind) + u' ' + QString::number(r->Item(i)->Code) +
               u' ' + r->Item(i)->ID;
    return l;
  }
  QList<const TWriterItem*> Items() const {
    QList<const TWriterItem*> l;
    for (int i = 0; i < W->Results()->Count(); ++i)
      l << W->Results()->Item(i);
    return l;
  }
  // The signal is emitted directly, so no visible or laid-out tree is needed; a failed ASSERT
  // returns only from this helper, not from the test.
  void DoubleClick(int Row) {
    QTreeWidget* tree = W->Results()->Tree();
    ASSERT_LT(Row, tree->topLevelItemCount());
    emit tree->itemDoubleClicked(tree->topLevelItem(Row), 0);
  }

  TModelWindow* W = nullptr;
};

TEST_F(ModelChecksTest, ValidateListsTheFindingsAndShowsTheirObject) {
  Config->FValidationShowHints = true;
  Config->FValidationShowWarnings = true;
  // Validation starts from Part so the later double-click has to switch back to the main page.
  W->SetActivePage(Part());
  const QString before = W->Holder()->GetModelXML();
  QAction* validate = Main->Action(QStringLiteral("actValidate"));
  ASSERT_TRUE(validate->isEnabled());
  EXPECT_TRUE(validate->shortcuts().contains(QKeySequence(Qt::Key_F9)));
  validate->trigger();
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
  const QStringList rows = Rows();
  EXPECT_TRUE(rows.contains(QStringLiteral("error 502 EMPTY_T"))) << rows.join(u'|').toStdString();
  EXPECT_TRUE(rows.contains(QStringLiteral("hint 507 EMPTY_T"))) << rows.join(u'|').toStdString();
  // Counts are indexed by Kind, and the caption check below reads index 0, 1 and 2 as hints,
  // warnings and errors.
  int kinds[3] = {0, 0, 0};
  for (const TWriterItem* item : Items()) {
    ++kinds[item->Kind];
    if (item->Code == 502) {
      EXPECT_EQ(item->Argument, QStringLiteral("Table contains no columns"));
    }
  }
  // Every finding listed, so the summary counts what the list shows.
  EXPECT_EQ(W->Results()->Caption()->text(),
            QStringLiteral(" Validate: Hints %1  Warnings %2  Errors %3")
                .arg(kinds[0])
                .arg(kinds[1])
                .arg(kinds[2]));
  EXPECT_EQ(W->Results()->Tree()->topLevelItemCount(), rows.size());
  // Validating changes nothing.
  EXPECT_EQ(W->Holder()->GetModelXML(), before);
  // Besides leaving the XML unchanged, validation must push nothing onto the undo stack.
  EXPECT_FALSE(W->Holder()->CanUndo());

  // The findings are those of the main page: the double-click goes there.
  DoubleClick(static_cast<int>(rows.indexOf(QStringLiteral("error 502 EMPTY_T"))));
  EXPECT_EQ(W->ActivePage(), MainPage());
  ASSERT_EQ(MainPage()->SelCount(), 1);
  EXPECT_EQ(MainPage()->SelectedObjects().first()->Name(), QStringLiteral("EMPTY_T"));

  // A domain has no page: its list is shown instead.
  auto* domains = Main->findChild<QDockWidget*>(QStringLiteral("dockDomains"));
  ASSERT_NE(domains, nullptr);
  // Hidden first, so the isHidden check below proves the double-click reopened the dock.
  domains->hide();
  const int domainRow = static_cast<int>(rows.indexOf(QStringLiteral("hint 1 UNUSED_D")));
  ASSERT_GE(domainRow, 0) << rows.join(u'|').toStdString();
  DoubleClick(domainRow);
  EXPECT_FALSE(domains->isHidden());
  EXPECT_EQ(W->ActivePage(), MainPage());
}

TEST_F(ModelChecksTest, SwitchesAndHiddenCodesListLessButCountAll) {
  Config->FValidationShowHints = false;
  // With hints off and codes 502 and 713 listed as hidden, the checks below show what is still
  // listed and what is still counted.
  Config->FValidationHideMsg = QStringLiteral("502, 713");
  Main->Action(QStringLiteral("actValidate"))->trigger();
  // An error is listed even when its code is hidden; the hint is counted only.
  EXPECT_TRUE(Rows().contains(QStringLiteral("error 502 EMPTY_T")));
  EXPECT_FALSE(Rows().contains(QStringLiteral("hint 507 EMPTY_T")));
  const QString caption = W->Results()->Caption()->text();
  // A caption not starting with "Hints 0" shows the unlisted hint is still counted.
  EXPECT_FALSE(caption.startsWith(QStringLiteral(" Validate: Hints 0 "))) << caption.toStdString();
  EXPECT_FALSE(W->Results()->HintsBox()->isChecked());

  // Ticking "Hints" validates again with hints listed, and keeps the choice.
  W->Results()->HintsBox()->click();
  EXPECT_TRUE(Config->FValidationShowHints);
  EXPECT_TRUE(Rows().contains(QStringLiteral("hint 507 EMPTY_T")));
  // The counts are the same whether hints are listed or not, so the caption must not change.
  EXPECT_EQ(W->Results()->Caption()->text(), caption);
}

TEST_F(ModelChecksTest, SearchDialogOptionsNarrowTheResults) {
  // One search per case; Expected holds rows in the order the result list gives them.
  struct TCase {
    bool Whole;
    bool ActivePageOnly;
    bool OnlyTables;      // the other three kinds unticked
    QStringList Expected; // "page object category"
  } cases[] = {
      // The model's title is searched only over all pages and every kind.
      {true, false, false, {"-1  Model.title", "0 ORDERS Table.name", "1 ORDERS Table.name"}},
      {false,
       false,
       false,
       {"-1  Model.title", "0 ORDERS Table.name", "0 ORDERS Table.key.name",
        "0 ORDERS_ARCHIVE Table.name", "0 ORDERS_ARCHIVE Table.key.name", "1 ORDERS Table.name",
        "1 ORDERS Table.key.name"}},
      {true, true, false, {"1 ORDERS Table.name"}},
      {true, false, true, {"0 ORDERS Table.name", "1 ORDERS Table.name"}},
  };
  W->SetActivePage(Part());
  const QString before = W->Holder()->GetModelXML();
  for (const TCase& c : cases) {
    // The search dialog is modal and trigger() runs its event loop, so this zero-delay timer fires
    // inside it and finds the dialog as the active modal widget; c stays valid because trigger()
    // returns only after the dialog closes.
    QTimer::singleShot(0, [&c] {
      auto* dialog = qobject_cast<TfrmSearch*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Search"));
      dialog->TextBox()->setCurrentText(QStringLiteral("orders"));
      dialog->WholeWords()->setChecked(c.Whole);
      dialog->ActivePageOnly()->setChecked(c.ActivePageOnly);
      // Tables are never unticked; OnlyTables unticks the three other kinds.
      for (TDesignObjectType t : {dotRelationship, dotView, dotRoutineGroup})
        dialog->Kind(t)->setChecked(!c.OnlyTables);
      dialog->OkButton()->click();
    });
    Main->Action(QStringLiteral("actSearch"))->trigger();
    QStringList found;
    for (const TWriterItem* item : Items())
      found << QStringLiteral("%1 %2 %3").arg(item->PageID).arg(item->ID, item->Category);
    EXPECT_EQ(found.join(u'|').toStdString(), c.Expected.join(u'|').toStdString())
        << c.Whole << c.ActivePageOnly << c.OnlyTables;
  }
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
  // Four searches with the same text leave it first in the history and only once.
  EXPECT_EQ(Config->FSearchHistory.value(0), QStringLiteral("orders"));
  EXPECT_EQ(Config->FSearchHistory.count(QStringLiteral("orders")), 1);
  EXPECT_EQ(W->Holder()->GetModelXML(), before);

  // The next search offers the last text first.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TfrmSearch*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->TextBox()->currentText(), QStringLiteral("orders"));
    dialog->reject();
  });
  Main->Action(QStringLiteral("actSearch"))->trigger();
}

// One list shows both: after a validation a search has its own four columns,
// and the other way round.
TEST_F(ModelChecksTest, ValidationAndSearchEachShowTheirOwnColumns) {
  // Reads the header label of every column the result tree currently has.
  const auto headers = [this] {
    QStringList l;
    QTreeWidget* tree = W->Results()->Tree();
    for (int c = 0; c < tree->columnCount(); ++c)
      l << tree->headerItem()->text(c);
    return l;
  };
  const QStringList validation{QStringLiteral("Severity"), QStringLiteral("Code"),
                               QStringLiteral("Object"), QStringLiteral("Message"),
                               QStringLiteral("Page")};
  const QStringList found{QStringLiteral("Category"), QStringLiteral("Object"),
                          QStringLiteral("Text"), QStringLiteral("Page")};
  Main->Action(QStringLiteral("actValidate"))->trigger();
  EXPECT_EQ(headers(), validation);
  TSearchObject search;
  search.FText = QStringLiteral("ORDERS");
  // The search runs without the dialog, straight from a filled-in search object.
  ModelChecks::ShowSearch(W, search);
  ASSERT_GT(W->Results()->Count(), 0);
  EXPECT_EQ(headers(), found);
  Main->Action(QStringLiteral("actValidate"))->trigger();
  EXPECT_EQ(headers(), validation);
}

TEST_F(ModelChecksTest, DoubleClickOnAResultShowsItsPageAndScrollsToIt) {
  // The window is shown and sized so the view has a real viewport; processEvents lets that size
  // take effect.
  Main->resize(1000, 800);
  Main->show();
  QApplication::processEvents();
  // "Part" is left scrolled to its top left, far from its table.
  W->SetActivePage(Part());
  // Scrolled to the top left, the 1000 by 800 window cannot reach a table moved by 5000, 4000.
  W->View()->MoveToOrigin(0, 0);
  TDesignObject* target = Part()->ObjectList()->Items(0);
  EXPECT_FALSE(W->View()->GetViewPort().intersects(target->GetBoundsRect()));
  // The search starts from the main page, so the double-click must change pages.
  W->SetActivePage(MainPage());
  TSearchObject search;
  search.FText = QStringLiteral("ORDERS");
  search.FWholeWordsOnly = true;
  ModelChecks::ShowSearch(W, search);
  int row = -1;
  // Keeps the last row that belongs to Part.
  for (int i = 0; i < W->Results()->Count(); ++i)
    if (W->Results()->Item(i)->PageID == Part()->PageID()) row = i;
  ASSERT_GE(row, 0);
  DoubleClick(row);
  EXPECT_EQ(W->ActivePage(), Part());
  ASSERT_EQ(Part()->SelCount(), 1);
  EXPECT_EQ(Part()->SelectedObjects().first(), target);
  // The viewport now reaches the table, so the double-click also scrolled the page.
  EXPECT_TRUE(W->View()->GetViewPort().intersects(target->GetBoundsRect()));
  // The page tab follows the page.
  EXPECT_EQ(W->PageTabs()->tabText(W->PageTabs()->currentIndex()), QStringLiteral("Part"));
}

} // namespace
