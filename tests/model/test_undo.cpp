#include "ModelFixture.h"
#include "foundation/Errors.h"
#include "model/Annotations.h"
#include "model/Clipboard.h"
#include "model/Domains.h"
#include "model/Undo.h"

#include <QTemporaryDir>

#include <functional>

namespace {
class UndoTest : public ModelTest {
protected:
  void SetUp() override {
    ModelTest::SetUp();
    Cust = AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID"), QStringLiteral("NAME")});
    Ord = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*NO")});
    Rel = Connect(Cust, Ord);
    Page2 = M.Pages()->CreatePage();
    int count = 0;
    Page2->CopyFromList({Cust}, count);
    Note = new TDbNote(Page2->ObjectList());
    Note->SetBoundsRect(QRect(40, 50, 120, 80));
    M.Pages()->UpdateAll();
  }

  TDbTable* Cust = nullptr;
  TDbTable* Ord = nullptr;
  TDbRelation* Rel = nullptr;
  TDesignPage* Page2 = nullptr;
  TDbNote* Note = nullptr;
};
} // namespace

TEST(UndoListTest, KeepsElevenAndHandsOutNewestFirst) {
  TUndoList list;
  int page = -1;
  QString xml = QStringLiteral("stale");
  EXPECT_FALSE(list.GetXML(page, xml));
  EXPECT_TRUE(xml.isEmpty());
  EXPECT_EQ(list.CurrentAction(), QString());
  for (int i = 1; i <= 12; ++i)
    list.SetXML(i, QStringLiteral("step %1").arg(i), QStringLiteral("text %1").arg(i));
  ASSERT_EQ(list.Count(), 11);
  EXPECT_EQ(list.CurrentAction(), QStringLiteral("step 12"));
  for (int i = 12; i >= 2; --i) {
    ASSERT_TRUE(list.GetXML(page, xml));
    EXPECT_EQ(page, i);
    EXPECT_EQ(xml, QStringLiteral("text %1").arg(i));
  }
  EXPECT_FALSE(list.GetXML(page, xml));
  list.SetXML(0, QStringLiteral("a"), QStringLiteral("b"));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(UndoTest, EveryKindOfChangeIsUndoneToTheExactText) {
  struct Change {
    const char* Name;
    std::function<void()> Apply;
    bool OwnStep = false; // records its undo step itself
  };
  const std::vector<Change> changes = {
      {"Create table", [&] { AddTable(QStringLiteral("NEWT"), {QStringLiteral("*K")}); }},
      {"Edit Table",
       [&] {
         Cust->SetName(QStringLiteral("CLIENT"));
         Cust->Columns()->Add(QStringLiteral("EMAIL"), QStringLiteral("VARCHAR"));
       }},
      {"Create relationship", [&] { Connect(Cust, Cust); }},
      {"Delete",
       [&] {
         Main()->Select(Ord, true);
         Main()->SelectDelete(false);
         M.Pages()->UpdateAll();
       }},
      {"Create page", [&] { M.Pages()->CreatePage()->SetName(QStringLiteral("Extra")); }},
      {"Delete page", [&] { delete Page2; }},
      {"Edit model properties",
       [&] {
         M.Model()->FTitle = QStringLiteral("Shop");
         M.Model()->FAutoCreateFK = !M.Model()->FAutoCreateFK;
       }},
      {"Create Domain",
       [&] { M.Domains()->Add(QStringLiteral("MONEY"), QStringLiteral("NUMERIC")); }},
      {"Create Sequence", [&] { M.Sequences()->Add(QStringLiteral("SEQ_ORDERS"), aitSequence); }},
      {"Move", [&] { Note->MoveDelta(15, -5); }},
      {"Create bezier",
       [&] {
         auto* b = new TDbBezierLine(Page2->ObjectList());
         b->Link({0, 0}, {100, 40});
       }},
      {"Paste",
       [&] {
         M.PasteObjectsXML(M.CopyObjectsXML({Cust, Ord, Rel}), Page2);
       },
       true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.Name);
    // Each change starts from the fixture model again.
    M.ClearUndoList();
    const QString before = M.GetModelXML();
    if (!c.OwnStep) M.SaveUndo(QString::fromLatin1(c.Name));
    c.Apply();
    EXPECT_EQ(M.UndoAction(), QString::fromLatin1(c.Name));
    ASSERT_NE(M.GetModelXML(), before);
    ASSERT_TRUE(M.CanUndo());
    M.RestoreUndo();
    EXPECT_EQ(M.GetModelXML(), before);
    EXPECT_FALSE(M.CanUndo());
    // Objects were rebuilt; find them again for the next change.
    Cust = Main()->GetTableByName(QStringLiteral("CUSTOMER"));
    Ord = Main()->GetTableByName(QStringLiteral("ORDERS"));
    Rel = static_cast<TDbRelation*>(
        Main()->GetObjectByName(QStringLiteral("FK_ORDERS_CUSTOMER"), dotRelationship));
    Page2 = M.Pages()->GetPage(1);
    ASSERT_TRUE(Cust && Ord && Rel && Page2);
    Note = dynamic_cast<TDbNote*>(Page2->GetObjectByName(QStringLiteral("Note"), dotNote));
    ASSERT_NE(Note, nullptr);
  }
}

TEST_F(UndoTest, OnlyTheLastElevenChangesCanBeUndone) {
  QStringList texts;
  for (int i = 1; i <= 12; ++i) {
    texts.append(M.GetModelXML());
    M.SaveUndo(QStringLiteral("Create table"));
    AddTable(QStringLiteral("T%1").arg(i), {});
  }
  EXPECT_EQ(M.UndoList()->Count(), 11);
  for (int i = 12; i >= 2; --i) {
    ASSERT_TRUE(M.CanUndo());
    M.RestoreUndo();
    EXPECT_EQ(M.GetModelXML(), texts[i - 1]);
  }
  // The twelfth undo does nothing: the first change stays.
  EXPECT_FALSE(M.CanUndo());
  M.RestoreUndo();
  EXPECT_EQ(M.GetModelXML(), texts[1]);
  EXPECT_NE(Main()->GetTableByName(QStringLiteral("T1")), nullptr);
}

TEST_F(UndoTest, BracketedStepsCommitOrRollBack) {
  const QString before = M.GetModelXML();
  M.StartUndo(QStringLiteral("Move"));
  Note->MoveDelta(30, 30);
  Cust->SetName(QStringLiteral("MOVED"));
  M.RollBackUndo();
  EXPECT_EQ(M.GetModelXML(), before);
  EXPECT_FALSE(M.CanUndo()); // rollback leaves the list alone

  // A bracket whose change never happens is not committed; a commit keeps the
  // pending snapshot, so committing twice appends it twice.
  M.StartUndo(QStringLiteral("Edit Table"));
  AddTable(QStringLiteral("EXTRA"), {});
  M.CommitUndo();
  M.CommitUndo();
  EXPECT_EQ(M.UndoList()->Count(), 2);
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Edit Table"));
  M.RestoreUndo();
  EXPECT_EQ(M.GetModelXML(), before);
}

TEST_F(UndoTest, RestoreReturnsToThePageAndKeepsEveryPageView) {
  M.SetActivePage(Page2);
  M.SaveUndo(QStringLiteral("Move"));
  Note->MoveDelta(5, 5);
  // The user goes to the main page and scrolls and zooms both pages.
  M.SetActivePage(Main());
  Main()->FTopLeft = QPoint(300, 200);
  Main()->FZoomIndex = 5;
  Page2->FTopLeft = QPoint(70, 90);
  Page2->FZoomIndex = 1;
  M.RestoreUndo();
  TDesignPage* p2 = M.Pages()->GetPage(1);
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(M.ActivePage(), p2);
  EXPECT_EQ(Main()->FTopLeft, QPoint(300, 200));
  EXPECT_EQ(Main()->FZoomIndex, 5);
  EXPECT_EQ(p2->FTopLeft, QPoint(70, 90));
  EXPECT_EQ(p2->FZoomIndex, 1);
  EXPECT_FALSE(M.FDesignerState.Contains(dsRestoreXML));

  // Undoing a page deletion brings the page back with its objects and shows it.
  M.SetActivePage(p2);
  M.SaveUndo(QStringLiteral("Delete page"));
  delete p2;
  M.SetActivePage(Main());
  M.RestoreUndo();
  ASSERT_NE(M.Pages()->GetPage(1), nullptr);
  EXPECT_EQ(M.ActivePage(), M.Pages()->GetPage(1));
  EXPECT_NE(M.ActivePage()->GetObjectByName(QStringLiteral("Note"), dotNote), nullptr);
  EXPECT_NE(M.ActivePage()->GetTableByName(QStringLiteral("CUSTOMER")), nullptr);

  // A page that no longer exists falls back to the first page.
  M.RestoreXML(42, M.GetModelXML());
  EXPECT_EQ(M.ActivePage(), M.Pages()->Items(0));
}

namespace {
// An object kind whose reading always fails, as a damaged snapshot would.
struct TUnreadable : TDbNote {
  using TDbNote::TDbNote;
  void ReadXML(TXMLNode*) override { throw EQvError(QStringLiteral("unreadable")); }
};
} // namespace

TEST_F(UndoTest, AFailedRestoreKeepsTheModel) {
  RegisterDesignObjectClass(
      QStringLiteral("UNREADABLE"),
      [](TDesignObjectList* o) -> TDesignObject* { return new TUnreadable(o); });
  const QString before = M.GetModelXML();
  // One text the parser rejects, one that fails while the pages are read.
  QString badPage = before;
  const int at = badPage.indexOf(QStringLiteral("</PAGEINFO>"));
  ASSERT_GE(at, 0);
  badPage.insert(at + 11, QStringLiteral("<UNREADABLE></UNREADABLE>"));
  const QStringList broken = {QStringLiteral("<QUORVANE><MODEL></TABLE></QUORVANE>"), badPage};
  for (const QString& text : broken) {
    M.ClearUndoList();
    M.SetActivePage(Page2);
    M.FDesignerState = TDesignerState();
    // The snapshot goes through the undo list, as a real undo would.
    M.UndoList()->SetXML(0, QStringLiteral("Move"), text);
    EXPECT_THROW(M.RestoreUndo(), EQvError);
    EXPECT_EQ(M.GetModelXML(), before);
    EXPECT_FALSE(M.FDesignerState.Contains(dsRestoreXML));
    // The very objects are still there, not copies read back.
    EXPECT_EQ(Main()->GetTableByName(QStringLiteral("CUSTOMER")), Cust);
    EXPECT_EQ(M.ActivePage(), Page2);
  }
}

TEST_F(UndoTest, UndoWaitsWhileDraggingAndFileOperationsClearTheList) {
  struct DraggedNote : TDbNote {
    using TDbNote::TDbNote;
    void SetDragging(bool Value) { FDragging = Value; }
  };
  auto* dragged = new DraggedNote(Main()->ObjectList());
  M.SaveUndo(QStringLiteral("Move"));
  dragged->SetDragging(true);
  Cust->SetName(QStringLiteral("X"));
  const QString during = M.GetModelXML();
  M.RestoreUndo();
  EXPECT_EQ(M.GetModelXML(), during);
  EXPECT_TRUE(M.CanUndo());
  dragged->SetDragging(false);

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("m.qvm"));
  M.SaveToFile(file);
  EXPECT_FALSE(M.CanUndo());
  M.SaveUndo(QStringLiteral("Create table"));
  DesignObjectClipboard().FXML = QStringLiteral("<QUORVANE/>");
  M.LoadFromFile(file);
  EXPECT_FALSE(M.CanUndo());
  EXPECT_TRUE(DesignObjectClipboard().IsEmpty());
}

TEST_F(UndoTest, CancellingAnEditorPutsModelAndSelectionBack) {
  const QString before = M.GetModelXML();
  Main()->Select(Ord, true);
  Main()->Select(Cust, true);
  // The editor changes the table as it goes, then the user cancels.
  SetEditHook([](TInterfaceObject* o, int) {
    static_cast<TDbTable*>(o)->Columns()->Add(QStringLiteral("DRAFT"), QStringLiteral("INTEGER"));
    return false;
  });
  TDesignObject* current = Cust;
  EXPECT_FALSE(M.EditObject(current, 0));
  EXPECT_EQ(M.GetModelXML(), before);
  EXPECT_FALSE(M.CanUndo());
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->Name(), QStringLiteral("CUSTOMER"));
  ASSERT_EQ(Main()->SelCount(), 2);
  EXPECT_EQ(Main()->SelectedObjects()[0]->Name(), QStringLiteral("ORDERS"));
  EXPECT_EQ(Main()->SelectedObjects()[1], current);

  SetEditHook([](TInterfaceObject* o, int) {
    static_cast<TDbTable*>(o)->Columns()->Add(QStringLiteral("KEPT"), QStringLiteral("INTEGER"));
    return true;
  });
  M.SetModified(false);
  EXPECT_TRUE(M.EditObject(current, 0));
  SetEditHook(nullptr);
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Edit Table"));
  EXPECT_TRUE(M.Modified());
  M.RestoreUndo();
  EXPECT_EQ(M.GetModelXML(), before);
}

TEST_F(UndoTest, GeometryStepsPutMovedObjectsBackExactlyAndInterleaveWithTextSteps) {
  M.SetActivePage(M.Pages()->MainPage());
  // A line with a bend of its own, so putting it back must restore corners.
  Rel->DrawPoints().Clear();
  for (QPoint p : {QPoint(50, 30), QPoint(50, 200), QPoint(300, 200)})
    Rel->DrawPoints().CreatePoint(p);
  Rel->FCaption.Offset = QPoint(7, 9);
  const QString start = M.GetModelXML();

  M.StartGeometryUndo(QStringLiteral("Move"));
  Cust->MoveDelta(400, 100);
  Rel->DrawPoints().Clear();
  for (QPoint p : {QPoint(450, 130), QPoint(450, 400)})
    Rel->DrawPoints().CreatePoint(p);
  Rel->FCaption.Offset = QPoint();
  M.Pages()->MainPage()->FPageWidth = 9000;
  M.CommitUndo();
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Move"));
  const QString moved = M.GetModelXML();
  ASSERT_NE(moved, start);

  // A change of another kind on top, undone first from its model text.
  M.SaveUndo(QStringLiteral("Rename"));
  Ord->SetName(QStringLiteral("PURCHASES"));
  M.RestoreUndo();
  EXPECT_EQ(M.GetModelXML(), moved);
  M.RestoreUndo(); // objects were read anew: found again by identifier
  EXPECT_EQ(M.GetModelXML(), start);
  EXPECT_EQ(M.Pages()->MainPage()->FPageWidth, 6000);
  EXPECT_FALSE(M.CanUndo());

  // Rolled back without reaching the list.
  M.StartGeometryUndo(QStringLiteral("Move"));
  for (int i = 0; i < M.Pages()->MainPage()->ObjectList()->Count(); ++i)
    M.Pages()->MainPage()->ObjectList()->Items(i)->MoveDelta(-10, 25);
  M.RollBackUndo();
  EXPECT_EQ(M.GetModelXML(), start);
  EXPECT_FALSE(M.CanUndo());
}
