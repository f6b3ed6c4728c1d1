// The Edit menu's page completion and arranging commands, run through the
// main window's actions on a small model: what each puts on the page, its undo
// step, and undo giving back the model text exactly.

#include "ShellFixture.h"
#include "designer/DbDesigner.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/Model.h"
#include "shell/PageCompletion.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QListWidget>
#include <QTimer>

namespace {

class PageCompletionTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    // CUSTOMER -> ORDERS -> ITEM, and PRODUCT alone; the page "Part" shows
    // ORDERS only.
    TModelHolder holder;
    holder.Schema2()->LoadFromShortName(QStringLiteral("SQLITE3"), Config->FFolder.GetSchemaPath());
    // Boxes keep the sizes given here: measuring only grows them to their contents.
    holder.Model()->FObjectAutoSize = false;
    TDesignPage* main = holder.Pages()->MainPage();
    TDbTable* customer = AddTable(main, QStringLiteral("CUSTOMER"), 40, 40);
    TDbTable* orders = AddTable(main, QStringLiteral("ORDERS"), 400, 40);
    TDbTable* item = AddTable(main, QStringLiteral("ITEM"), 800, 40);
    AddTable(main, QStringLiteral("PRODUCT"), 40, 400);
    Connect(main, customer, orders);
    Connect(main, orders, item);
    TDesignPage* part = holder.Pages()->CreatePage();
    part->SetName(QStringLiteral("Part"));
    int count = 0;
    part->CopyFromList({orders}, count);
    const QString file = Path(QStringLiteral("shop.qvm"));
    holder.SaveToFile(file);
    ASSERT_TRUE(Main->OpenModel(file));
    W = Main->CurrentWindow();
    ASSERT_NE(W, nullptr);
    // New objects keep their originals' places unless a test asks for layout.
    Config->FAutoLayoutOnPageCompletion = false;
  }

  static TDbTable* AddTable(TDesignPage* Page, const QString& Name, int X, int Y) {
    auto* t = new TDbTable(Page->ObjectList());
    t->SetName(Name);
    t->Columns()->Add(QStringLiteral("ID"), QStringLiteral("INTEGER"))->SetPrimaryKey(true);
    t->UpdatePrimaryKeyConstraint();
    t->SetBoundsRect(QRect(X, Y, 150, 80));
    Page->RegisterObject(t);
    return t;
  }
  static void Connect(TDesignPage* Page, TDbTable* Parent, TDbTable* Child) {
    auto* r = new TDbRelation(Page->ObjectList());
    r->MaskName(Parent, Child);
    r->Link(Parent, Child);
    r->SynchronizeParentKey();
    Page->RegisterObject(r);
  }

  TDesignPage* Page(const QString& Name) const {
    TDesignPages* pages = W->Holder()->Pages();
    for (int i = 0; i < pages->Count(); ++i)
      if (pages->Items(i)->Name() == Name) return pages->Items(i);
    return nullptr;
  }
  // Names of the page's objects in list order, relationships included.
  static QStringList Names(TDesignPage* P) {
    QStringList l;
    for (int i = 0; i < P->ObjectList()->Count(); ++i)
      l << P->ObjectList()->Items(i)->Name();
    l.sort();
    return l;
  }
  void Show(const QString& PageName, const QStringList& Selected) {
    TDesignPage* p = Page(PageName);
    ASSERT_NE(p, nullptr);
    W->SetActivePage(p);
    W->View()->UnSelectAll();
    for (const QString& name : Selected) {
      TDesignObject* o = p->GetObjectByName(name, dotTable);
      ASSERT_NE(o, nullptr) << name.toStdString();
      W->View()->SelectObject(o, true);
    }
  }
  // Triggers the action; Answer, when given, drives its modal dialog.
  void Run(const char* Name, std::function<void(QDialog*)> Answer = {}) {
    QAction* action = Main->Action(QString::fromLatin1(Name));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << Name;
    bool answered = false;
    if (Answer)
      QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        Answer(dialog);
        answered = true;
        if (dialog->isVisible()) dialog->accept();
      });
    action->trigger();
    EXPECT_EQ(answered, static_cast<bool>(Answer)) << Name;
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
  }
  QString UndoText() const { return Main->Action(QStringLiteral("actUndo"))->text(); }
  void ExpectUndoGivesBack(const QString& Before) {
    Main->Action(QStringLiteral("actUndo"))->trigger();
    EXPECT_EQ(W->Holder()->GetModelXML(), Before);
  }

  TModelWindow* W = nullptr;
};

TEST_F(PageCompletionTest, AddRelatedTablesBringsBothEndsWithTheirLines) {
  Show(QStringLiteral("Part"), {QStringLiteral("ORDERS")});
  const QString before = W->Holder()->GetModelXML();
  Run("actAddRelatedTables");
  EXPECT_EQ(Names(Page(QStringLiteral("Part"))),
            QStringList({"CUSTOMER", "FK_ITEM_ORDERS", "FK_ORDERS_CUSTOMER", "ITEM", "ORDERS"}));
  EXPECT_EQ(UndoText(), QStringLiteral("&Undo Add related tables"));
  EXPECT_TRUE(W->Modified());
  ExpectUndoGivesBack(before);
  EXPECT_EQ(Names(Page(QStringLiteral("Part"))), QStringList({"ORDERS"}));
}

TEST_F(PageCompletionTest, DialogsOfferWhatThePageLacksAndAddTheTickedOnly) {
  Show(QStringLiteral("Part"), {QStringLiteral("ORDERS")});
  const QString before = W->Holder()->GetModelXML();
  QStringList offered;
  Run("actAddRelatedTablesDialog", [&offered](QDialog* D) {
    auto* list = D->findChild<QListWidget*>(QStringLiteral("lbObjects"));
    for (int i = 0; i < list->count(); ++i)
      offered << list->item(i)->text();
    list->item(1)->setCheckState(Qt::Unchecked); // ITEM
  });
  EXPECT_EQ(offered, QStringList({"CUSTOMER  (Table)", "ITEM  (Table)"}));
  EXPECT_EQ(Names(Page(QStringLiteral("Part"))),
            QStringList({"CUSTOMER", "FK_ORDERS_CUSTOMER", "ORDERS"}));
  EXPECT_EQ(UndoText(), QStringLiteral("&Undo Add related tables"));

  offered.clear();
  Run("actAddModelObjects", [&offered](QDialog* D) {
    auto* list = D->findChild<QListWidget*>(QStringLiteral("lbObjects"));
    for (int i = 0; i < list->count(); ++i) {
      offered << list->item(i)->text().section(u' ', 0, 0);
      if (!list->item(i)->text().startsWith(u"PRODUCT"))
        list->item(i)->setCheckState(Qt::Unchecked);
    }
  });
  EXPECT_EQ(offered, QStringList({"ITEM", "PRODUCT"}));
  EXPECT_EQ(Names(Page(QStringLiteral("Part"))),
            QStringList({"CUSTOMER", "FK_ORDERS_CUSTOMER", "ORDERS", "PRODUCT"}));
  EXPECT_EQ(UndoText(), QStringLiteral("&Undo Add Model Objects"));
  Main->Action(QStringLiteral("actUndo"))->trigger();
  ExpectUndoGivesBack(before);

  // Cancelled, nothing changes and no step is recorded.
  Show(QStringLiteral("Part"), {QStringLiteral("ORDERS")});
  Run("actAddModelObjects", [](QDialog* D) { D->reject(); });
  EXPECT_EQ(W->Holder()->GetModelXML(), before);
  EXPECT_FALSE(W->Holder()->CanUndo());
}

TEST_F(PageCompletionTest, MissingRelationshipsJoinTablesAlreadyOnThePage) {
  // Copying the two tables without their line leaves it missing.
  Show(QStringLiteral("Main Page"), {QStringLiteral("CUSTOMER"), QStringLiteral("PRODUCT")});
  const QString beforeCopy = W->Holder()->GetModelXML();
  Run("actCopyToPage", [](QDialog* D) {
    auto* list = D->findChild<QListWidget*>(QStringLiteral("lbPages"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Part"));
  });
  EXPECT_EQ(UndoText(), QStringLiteral("&Undo Copy to Page"));
  ExpectUndoGivesBack(beforeCopy);
  Main->Action(QStringLiteral("actRedo"))->trigger();
  EXPECT_EQ(Names(Page(QStringLiteral("Part"))), QStringList({"CUSTOMER", "ORDERS", "PRODUCT"}));
  // The copies share their definitions and keep their places.
  TDesignObject* copy =
      Page(QStringLiteral("Part"))->GetObjectByName(QStringLiteral("CUSTOMER"), dotTable);
  TDesignObject* original =
      Page(QStringLiteral("Main Page"))->GetObjectByName(QStringLiteral("CUSTOMER"), dotTable);
  EXPECT_EQ(copy->ObjectID(), original->ObjectID());
  EXPECT_EQ(copy->GetBoundsRect(), original->GetBoundsRect());

  Show(QStringLiteral("Part"), {});
  const QString before = W->Holder()->GetModelXML();
  Run("actAddMissingRelationships");
  EXPECT_EQ(Names(Page(QStringLiteral("Part"))),
            QStringList({"CUSTOMER", "FK_ORDERS_CUSTOMER", "ORDERS", "PRODUCT"}));
  EXPECT_EQ(UndoText(), QStringLiteral("&Undo Add missing relationships"));
  ExpectUndoGivesBack(before);
}

TEST_F(PageCompletionTest, CopiesAreLaidOutBelowThePageWhenTheSettingAsks) {
  Config->FAutoLayoutOnPageCompletion = true;
  Config->FAutoLayoutOffset = 100;
  Show(QStringLiteral("Part"), {QStringLiteral("ORDERS")});
  TDesignObject* orders =
      Page(QStringLiteral("Part"))->GetObjectByName(QStringLiteral("ORDERS"), dotTable);
  const int bottom = orders->GetBoundsRect().bottom();
  Run("actAddRelatedTables");
  for (const char* name : {"CUSTOMER", "ITEM"}) {
    const QRect r = Page(QStringLiteral("Part"))
                        ->GetObjectByName(QString::fromLatin1(name), dotTable)
                        ->GetBoundsRect();
    EXPECT_EQ(r.top(), bottom + 100) << name;
    EXPECT_GE(r.left(), 50) << name;
  }
}

TEST_F(PageCompletionTest, RemoveObjectsTakesThemOutOfTheModel) {
  Show(QStringLiteral("Part"), {QStringLiteral("ORDERS")});
  const QString before = W->Holder()->GetModelXML();
  // Asked first when deleting asks; No keeps everything.
  W->View()->Settings().ConfirmDelete = true;
  Prompts->Answers = {TShellPrompts::No};
  Run("actRemoveObjects");
  EXPECT_EQ(Prompts->Questions.value(0), QStringLiteral("Remove \"ORDERS\" from the model? [YN]"));
  EXPECT_EQ(W->Holder()->GetModelXML(), before);
  EXPECT_FALSE(W->Holder()->CanUndo());
  Prompts->Answers = {TShellPrompts::Yes};
  Run("actRemoveObjects");
  // Its lines go with the table, on every page.
  EXPECT_EQ(Names(Page(QStringLiteral("Main Page"))), QStringList({"CUSTOMER", "ITEM", "PRODUCT"}));
  EXPECT_TRUE(Names(Page(QStringLiteral("Part"))).isEmpty());
  EXPECT_EQ(UndoText(), QStringLiteral("&Undo Delete"));
  ExpectUndoGivesBack(before);
}

TEST_F(PageCompletionTest, CommandsAreEnabledWhereTheyCanWork) {
  struct TCase {
    const char* Page;
    QStringList Selected;
    QStringList Enabled;
  } cases[] = {
      {"Main Page", {}, {}},
      {"Main Page",
       {"CUSTOMER"},
       {"actCopyToPage", "actAlign", "actAlignToGrid", "actResize", "actAutoSize"}},
      {"Part", {}, {"actAddModelObjects", "actAddMissingRelationships"}},
      {"Part",
       {"ORDERS"},
       {"actCopyToPage", "actAddModelObjects", "actAddRelatedTables", "actAddRelatedTablesDialog",
        "actAddMissingRelationships", "actRemoveObjects", "actAlign", "actAlignToGrid", "actResize",
        "actAutoSize"}},
  };
  const QStringList all{"actCopyToPage",
                        "actAddModelObjects",
                        "actAddRelatedTables",
                        "actAddRelatedTablesDialog",
                        "actAddMissingRelationships",
                        "actRemoveObjects",
                        "actAlign",
                        "actAlignToGrid",
                        "actResize",
                        "actAutoSize"};
  for (const TCase& c : cases) {
    Show(QString::fromLatin1(c.Page), c.Selected);
    for (const QString& name : all)
      EXPECT_EQ(Main->Action(name)->isEnabled(), c.Enabled.contains(name))
          << c.Page << " " << c.Selected.join(u',').toStdString() << " " << name.toStdString();
  }
}

TEST_F(PageCompletionTest, AlignAndResizeTheSelectionAsOneStep) {
  TDesignPage* main = Page(QStringLiteral("Main Page"));
  auto box = [main](const char* Name) {
    return static_cast<TBoxObject*>(main->GetObjectByName(QString::fromLatin1(Name), dotTable));
  };
  // Larger than their contents, so that measuring keeps these sizes.
  box("CUSTOMER")->SetBoundsRect(QRect(40, 40, 300, 200));
  box("ORDERS")->SetBoundsRect(QRect(400, 73, 300, 260));
  box("PRODUCT")->SetBoundsRect(QRect(33, 407, 420, 200));
  W->View()->ModelChanged();
  W->Holder()->ClearUndoList();
  Show(QStringLiteral("Main Page"), {QStringLiteral("CUSTOMER"), QStringLiteral("ORDERS")});
  const QString before = W->Holder()->GetModelXML();

  Run("actAlign", [](QDialog* D) {
    static_cast<TfrmAlign*>(D)->Horizontal()->button(1)->click(); // left sides
    static_cast<TfrmAlign*>(D)->Vertical()->button(1)->click();   // tops
  });
  EXPECT_EQ(box("ORDERS")->Left(), 40);
  EXPECT_EQ(box("ORDERS")->Top(), 40);
  EXPECT_EQ(box("CUSTOMER")->Left(), 40);
  EXPECT_EQ(UndoText(), QStringLiteral("&Undo Align"));
  ExpectUndoGivesBack(before);

  Show(QStringLiteral("Main Page"), {QStringLiteral("ORDERS"), QStringLiteral("PRODUCT")});
  Run("actResize", [](QDialog* D) {
    static_cast<TfrmResize*>(D)->Width()->button(2)->click();  // grow to the largest
    static_cast<TfrmResize*>(D)->Height()->button(1)->click(); // shrink to the smallest
  });
  EXPECT_EQ(box("ORDERS")->Width(), 420);
  EXPECT_EQ(box("PRODUCT")->Width(), 420);
  EXPECT_EQ(box("ORDERS")->Height(), 200);
  EXPECT_EQ(box("PRODUCT")->Height(), 200);
  EXPECT_EQ(UndoText(), QStringLiteral("&Undo Resize"));
  ExpectUndoGivesBack(before);

  // Grid 20: 33 -> 40 and 407 -> 400, the nearest lines.
  W->View()->Settings().GridSizeX = W->View()->Settings().GridSizeY = 20;
  Show(QStringLiteral("Main Page"), {QStringLiteral("PRODUCT")});
  Run("actAlignToGrid");
  EXPECT_EQ(box("PRODUCT")->Left(), 40);
  EXPECT_EQ(box("PRODUCT")->Top(), 400);
  EXPECT_EQ(UndoText(), QStringLiteral("&Undo Align"));
  ExpectUndoGivesBack(before);

  // Boxes already in place record no step that would undo nothing.
  Show(QStringLiteral("Main Page"), {QStringLiteral("CUSTOMER")});
  Run("actAlignToGrid");
  EXPECT_EQ(W->Holder()->GetModelXML(), before);
  EXPECT_FALSE(W->Holder()->CanUndo());
}

TEST_F(PageCompletionTest, AutoSizeGivesTheMeasuredSize) {
  TDesignPage* main = Page(QStringLiteral("Main Page"));
  auto* product =
      static_cast<TBoxObject*>(main->GetObjectByName(QStringLiteral("PRODUCT"), dotTable));
  product->SetBoundsRect(QRect(40, 400, 900, 700));
  W->View()->ModelChanged();
  W->Holder()->ClearUndoList();
  Show(QStringLiteral("Main Page"), {QStringLiteral("PRODUCT")});
  const QString before = W->Holder()->GetModelXML();
  Run("actAutoSize");
  // One key column: far smaller than what the user had made of it.
  EXPECT_LT(product->Width(), 900);
  EXPECT_LT(product->Height(), 700);
  EXPECT_GT(product->Width(), 0);
  EXPECT_EQ(UndoText(), QStringLiteral("&Undo Resize"));
  ExpectUndoGivesBack(before);
}

} // namespace
