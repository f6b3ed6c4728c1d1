#include "ModelFixture.h"
#include "foundation/Errors.h"
#include "model/Annotations.h"
#include "model/Clipboard.h"
#include "model/Domains.h"
#include "model/TodoList.h"
#include "model/Undo.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <random>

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

  // Count tables T0.. of a key and Extra more columns, each the child of a
  // table drawn at random before it: chains of identifying keys.
  void AddChainedTables(unsigned Seed, int Count, int Extra) {
    std::mt19937 random(Seed);
    std::vector<TDbTable*> tables{Cust, Ord};
    for (int t = 0; t < Count; ++t) {
      QStringList columns{QStringLiteral("*T%1_ID").arg(t)};
      for (int c = 0; c < Extra; ++c)
        columns.append(Extra == 1 ? QStringLiteral("C%1").arg(t)
                                  : QStringLiteral("C%1_%2").arg(t).arg(c));
      TDbTable* table = AddTable(QStringLiteral("T%1").arg(t), columns);
      table->SetBoundsRect(QRect((t % 10) * 250, (t / 10) * 300, 200, 240));
      Connect(tables[random() % tables.size()], table);
      tables.push_back(table);
    }
    M.Pages()->UpdateAll();
  }

  // A named delete of the table Gone, then Moved renamed to NewName in a step
  // that names it; the model text after each is appended to Texts. Between
  // the delete's snapshot and the delete itself AfterSnapshot runs.
  void DeleteThenRename(const QString& Gone, TDbTable* Moved, const QString& NewName,
                        QStringList& Texts, const std::function<void()>& AfterSnapshot = {}) {
    TDbTable* gone = Main()->GetTableByName(Gone);
    M.SaveUndo(QStringLiteral("Delete"), {gone});
    if (AfterSnapshot) AfterSnapshot();
    Main()->ClearSelected();
    Main()->Select(gone, true);
    Main()->SelectDelete(false);
    M.Pages()->UpdateAll();
    Texts.append(M.GetModelXML());
    M.SaveUndo(QStringLiteral("Edit Table"), {Moved});
    Moved->SetName(NewName);
    Texts.append(M.GetModelXML());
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

namespace {
// Equal model texts; otherwise the first line that differs, readable.
::testing::AssertionResult SameText(const QString& Actual, const QString& Expected) {
  if (Actual == Expected) return ::testing::AssertionSuccess();
  const QStringList a = Actual.split(QStringLiteral("\r\n"));
  const QStringList e = Expected.split(QStringLiteral("\r\n"));
  qsizetype i = 0;
  while (i < a.size() && i < e.size() && a[i] == e[i])
    ++i;
  return ::testing::AssertionFailure()
         << "texts differ at line " << i + 1 << ": got \"" << a.value(i).toStdString()
         << "\", expected \"" << e.value(i).toStdString() << "\" (" << a.size() << " and "
         << e.size() << " lines)";
}
} // namespace

namespace {
// The table and the lines that end at it: what a drag of the table moves.
QList<TDesignObject*> MoveWithLines(TDesignPage* Page, TDbTable* Table) {
  QList<TDbConnector*> lines;
  Page->ObjectList()->GetRelationships(Table->ObjectID(), lines);
  QList<TDesignObject*> moving{Table};
  for (TDbConnector* c : lines)
    moving.append(c);
  return moving;
}
// Moved as a drag moves them: the table by Delta, each line's first point
// with it, one line gaining a corner.
void ApplyMove(TDbTable* Table, const QList<TDesignObject*>& Moving, QPoint Delta) {
  Table->MoveDelta(Delta.x(), Delta.y());
  bool bent = false;
  for (TDesignObject* o : Moving)
    if (o != Table && o->DrawPoints().Count() > 0) {
      o->DrawPoints().Items(0)->MoveDelta(Delta.x(), Delta.y());
      if (!bent) o->DrawPoints().CreatePoint(QPoint(5, 5));
      bent = true;
    }
}
} // namespace

TEST_F(UndoTest, AGeometryStepNamingWhatMovesIsUndoneExactlyAmongNamedSteps) {
  AddChainedTables(7, 20, 2);
  M.SetActivePage(Main());
  // A named step first: the pieces it keeps must not hide the move.
  M.SaveUndo(QStringLiteral("New todo item"), {});
  M.TodoList()->Add()->FDescription = QStringLiteral("first");
  TDbTable* table = Main()->GetTableByName(QStringLiteral("T3"));
  ASSERT_NE(table, nullptr);
  QStringList texts{M.GetModelXML()};
  const QList<TDesignObject*> moving = MoveWithLines(Main(), table);
  ASSERT_GT(moving.size(), 1);
  M.StartGeometryUndo(QStringLiteral("Move"), moving);
  ApplyMove(table, moving, {300, 40});
  Main()->FPageWidth = 9000;
  M.CommitUndo();
  texts.append(M.GetModelXML());
  // A named delete elsewhere, whose snapshot comes from the pieces kept; then
  // the moved table itself, named: the delete's snapshot must hold it where
  // it was moved to, not where it was before.
  DeleteThenRename(QStringLiteral("T12"), table, QStringLiteral("T3_RENAMED"), texts);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (qsizetype k = texts.size() - 2; k >= 0; --k) {
      M.RestoreUndo();
      EXPECT_TRUE(SameText(M.GetModelXML(), texts[k])) << "undo to state " << k;
    }
    EXPECT_EQ(M.UndoAction(), QStringLiteral("New todo item"));
    for (qsizetype k = 1; k < texts.size(); ++k) {
      M.RestoreRedo();
      EXPECT_TRUE(SameText(M.GetModelXML(), texts[k])) << "redo to state " << k;
    }
  }
}

TEST_F(UndoTest, ACommandBeforeTheBaseSnapshotIsWrittenAheadStillUndoesExactly) {
  AddChainedTables(11, 30, 2);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("m.qvm"));
  M.SaveToFile(file);
  // Slices written ahead before and after a move (one piece each); -1: all.
  const struct {
    int Before, After;
  } cases[] = {{0, 0}, {3, 0}, {70, 20}, {80, 10}, {110, 0}, {-1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Before << " " << c.After);
    M.LoadFromFile(file);
    ASSERT_TRUE(M.UndoPreparing());
    M.SetActivePage(Main());
    QStringList texts{M.GetModelXML()};
    for (int i = 0; c.Before < 0 ? M.UndoPreparing() : i < c.Before; ++i)
      M.PrepareUndo(0);
    TDbTable* table = Main()->GetTableByName(QStringLiteral("T5"));
    ASSERT_NE(table, nullptr);
    const QList<TDesignObject*> moving = MoveWithLines(Main(), table);
    M.StartGeometryUndo(QStringLiteral("Move"), moving);
    ApplyMove(table, moving, {-40, 260});
    M.CommitUndo();
    texts.append(M.GetModelXML());
    for (int i = 0; i < c.After; ++i)
      M.PrepareUndo(0);
    if (c.Before < 0) {
      EXPECT_FALSE(M.UndoPreparing());
    } else if (c.Before + c.After < 100) {
      EXPECT_TRUE(M.UndoPreparing());
    }
    // The moved table named in a later step: the snapshots before it must
    // hold it where it was moved to.
    DeleteThenRename(QStringLiteral("T20"), table, QStringLiteral("T5_RENAMED"), texts, [&] {
      EXPECT_FALSE(M.UndoPreparing()) << "the command finishes what was left";
    });
    for (qsizetype k = texts.size() - 2; k >= 0; --k) {
      M.RestoreUndo();
      EXPECT_TRUE(SameText(M.GetModelXML(), texts[k])) << "undo to state " << k;
    }
    for (qsizetype k = 1; k < texts.size(); ++k) {
      M.RestoreRedo();
      EXPECT_TRUE(SameText(M.GetModelXML(), texts[k])) << "redo to state " << k;
    }
  }
  // Nothing is written ahead for a model that was not opened from a file.
  TModelHolder fresh;
  EXPECT_FALSE(fresh.UndoPreparing());
  EXPECT_FALSE(fresh.PrepareUndo(5));
}

TEST_F(UndoTest, RedoPutsBackWhatUndoTookBackUntilANewChange) {
  const QString start = M.GetModelXML();
  const int page2 = Page2->PageID();
  M.SaveUndo(QStringLiteral("Edit Table"));
  Cust->SetName(QStringLiteral("CLIENT"));
  const QString renamed = M.GetModelXML();
  M.SetActivePage(Page2);
  M.StartGeometryUndo(QStringLiteral("Move"));
  Note->MoveDelta(40, 10);
  M.CommitUndo();
  const QString moved = M.GetModelXML();
  EXPECT_FALSE(M.CanRedo());

  // Back two steps, forward two: each text exactly, each step under its name.
  M.RestoreUndo();
  EXPECT_TRUE(SameText(M.GetModelXML(), renamed));
  EXPECT_EQ(M.RedoAction(), QStringLiteral("Move"));
  M.SetActivePage(Main());
  M.RestoreUndo();
  EXPECT_TRUE(SameText(M.GetModelXML(), start));
  EXPECT_EQ(M.RedoAction(), QStringLiteral("Edit Table"));
  EXPECT_EQ(M.RedoList()->Count(), 2);
  EXPECT_FALSE(M.CanUndo());
  M.RestoreRedo();
  EXPECT_TRUE(SameText(M.GetModelXML(), renamed));
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Edit Table"));
  M.RestoreRedo();
  EXPECT_TRUE(SameText(M.GetModelXML(), moved));
  EXPECT_EQ(M.ActivePage()->PageID(), page2); // the moved note's page
  EXPECT_FALSE(M.CanRedo());
  M.RestoreRedo(); // nothing left: nothing happens
  EXPECT_TRUE(SameText(M.GetModelXML(), moved));

  // A cancelled editor changes nothing, so what could be redone stays; a
  // confirmed one is a new change and clears it.
  M.RestoreUndo();
  ASSERT_TRUE(M.CanRedo());
  TDesignObject* current = Main()->GetTableByName(QStringLiteral("CLIENT"));
  ASSERT_NE(current, nullptr);
  SetEditHook([](TInterfaceObject*, int) { return false; });
  EXPECT_FALSE(M.EditObject(current, 0));
  EXPECT_EQ(M.RedoAction(), QStringLiteral("Move"));
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Edit Table"));
  SetEditHook([](TInterfaceObject*, int) { return true; });
  EXPECT_TRUE(M.EditObject(current, 0));
  SetEditHook(nullptr);
  EXPECT_FALSE(M.CanRedo());

  // Each way of recording a step clears it, and so do the file operations.
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE(way);
    M.SaveUndo(QStringLiteral("Create table"));
    AddTable(QStringLiteral("W%1").arg(way), {});
    M.RestoreUndo();
    ASSERT_TRUE(M.CanRedo());
    if (way == 0) {
      M.SaveUndo(QStringLiteral("Create table"));
    } else if (way == 1) {
      M.StartUndo(QStringLiteral("Edit model properties"));
      M.RollBackUndo(); // abandoned: nothing changed, redo stays
      EXPECT_TRUE(M.CanRedo());
      M.StartUndo(QStringLiteral("Edit model properties"));
      M.CommitUndo();
    } else {
      M.ClearUndoList();
    }
    EXPECT_FALSE(M.CanRedo());
  }
}

TEST_F(UndoTest, AFailedRestoreOfAnOwnStepPutsTheModelBack) {
  // An object that writes an element no reader takes: the step recorded with
  // it on the page cannot be read back.
  struct TWritesUnreadable : TDbNote {
    using TDbNote::TDbNote;
    void WriteXML(TXMLNode* Node) override { Node->AddChild(QStringLiteral("UNREADABLE")); }
  };
  RegisterDesignObjectClass(
      QStringLiteral("UNREADABLE"),
      [](TDesignObjectList* o) -> TDesignObject* { return new TUnreadable(o); });
  auto* odd = new TWritesUnreadable(Page2->ObjectList());
  M.SaveUndo(QStringLiteral("Create note"));
  delete odd;
  Cust->SetName(QStringLiteral("CLIENT"));
  M.SetActivePage(Main());
  const QString before = M.GetModelXML();
  EXPECT_THROW(M.RestoreUndo(), EQvError);
  EXPECT_TRUE(SameText(M.GetModelXML(), before));
  EXPECT_EQ(M.ActivePage()->PageID(), 0);
  EXPECT_FALSE(M.FDesignerState.Contains(dsRestoreXML));
  EXPECT_FALSE(M.CanRedo());
  EXPECT_FALSE(M.CanUndo());
}

namespace {
// Changes made the way the designer's commands make them, each recording its
// own undo step, picked at random from a seeded generator.
class TRandomChanges {
public:
  // Deletes named: the steps name what they delete, by the designer's delete
  // or by cutting, and everything else records a step that names nothing.
  // Commands: the commands that name what they change are among the changes
  // too (editors, creating objects, resetting labels, straightening lines).
  TRandomChanges(TModelHolder& AHolder, uint32_t Seed, bool DeletesNamed = false,
                 bool Commands = false)
      : M(AHolder), FRandom(Seed), FDeletesNamed(DeletesNamed), FCommands(Commands) {}

  // Makes one change; the name of its step.
  QString Apply() {
    TDesignPage* main = M.Pages()->MainPage();
    const QList<TDbTable*> tables = Tables(main);
    ++FCount;
    switch (tables.size() < 2 ? 1 : Below(FCommands ? 14 : 9)) {
    case 0: {
      TDbTable* t = tables[Below(tables.size())];
      M.SaveUndo(QStringLiteral("Edit Table"));
      t->SetName(t->Name() + QStringLiteral("_%1").arg(FCount));
      t->Columns()->Add(QStringLiteral("ADDED_%1").arg(FCount), QStringLiteral("INTEGER"));
      M.Pages()->UpdateAll();
      return QStringLiteral("Edit Table");
    }
    case 1: {
      M.SaveUndo(QStringLiteral("Create table"));
      auto* t = new TDbTable(main->ObjectList());
      t->SetName(QStringLiteral("NEW_%1").arg(FCount));
      t->Columns()
          ->Add(QStringLiteral("NEW_%1_ID").arg(FCount), QStringLiteral("INTEGER"))
          ->SetPrimaryKey(true);
      t->UpdatePrimaryKeyConstraint();
      t->SetBoundsRect(QRect(Below(3000), Below(2000), 160, 120));
      return QStringLiteral("Create table");
    }
    case 2: {
      M.SetActivePage(main);
      if (!FDeletesNamed) M.SaveUndo(QStringLiteral("Delete"));
      main->ClearSelected();
      const int picks = FDeletesNamed ? 1 + Below(3) : 1;
      for (int i = 0; i < picks; ++i)
        main->Select(main->ObjectList()->Items(Below(main->ObjectList()->Count())), true);
      if (FDeletesNamed && Below(2) == 0) {
        M.CutToClipboard();
        return QStringLiteral("Delete");
      }
      if (FDeletesNamed) M.SaveUndo(QStringLiteral("Delete"), main->SelectedObjects());
      main->SelectDelete(false);
      M.Pages()->UpdateAll();
      return QStringLiteral("Delete");
    }
    case 3: {
      TDesignPage* page = M.Pages()->Items(Below(M.Pages()->Count()));
      M.SetActivePage(page);
      if (page->ObjectList()->Count() == 0) return Apply();
      M.StartGeometryUndo(QStringLiteral("Move"));
      page->ObjectList()
          ->Items(Below(page->ObjectList()->Count()))
          ->MoveDelta(Below(200) - 100, Below(200) - 100);
      M.CommitUndo();
      return QStringLiteral("Move");
    }
    case 4:
      M.CreateRelationship(tables[Below(tables.size())], tables[Below(tables.size())]);
      return QStringLiteral("Create relationship");
    case 5:
      M.StartUndo(QStringLiteral("Edit model properties"));
      M.Model()->FTitle = QStringLiteral("Title %1").arg(FCount);
      M.Model()->FAutoCreateFK = !M.Model()->FAutoCreateFK;
      M.CommitUndo();
      return QStringLiteral("Edit model properties");
    case 6: {
      M.SaveUndo(QStringLiteral("Create page"));
      TDesignPage* page = M.Pages()->CreatePage();
      page->SetName(QStringLiteral("Page %1").arg(FCount));
      int copied = 0;
      page->CopyFromList({tables[Below(tables.size())], tables[Below(tables.size())]}, copied);
      M.Pages()->SortPages(); // as the designer's command keeps them
      M.SetActivePage(page);
      return QStringLiteral("Create page");
    }
    case 7: {
      TDesignPage* page = M.Pages()->Items(Below(M.Pages()->Count()));
      M.PasteObjectsXML(M.CopyObjectsXML({tables[Below(tables.size())]}), page);
      return QStringLiteral("Paste");
    }
    case 8:
      M.SaveUndo(QStringLiteral("Create Domain"));
      M.Domains()->Add(QStringLiteral("DOMAIN_%1").arg(FCount), QStringLiteral("INTEGER"));
      return QStringLiteral("Create Domain");
    case 9: {
      // The table editor: a new name, a new column, or a new key column that
      // the children take as foreign key.
      TDesignObject* t = tables[Below(tables.size())];
      const int kind = Below(3);
      const int n = FCount;
      return Edit(t, [kind, n](TInterfaceObject* o) {
        auto* table = static_cast<TDbTable*>(o);
        if (kind == 0) {
          table->SetName(table->Name() + QStringLiteral("_E%1").arg(n));
          return;
        }
        TColumn* c =
            table->Columns()->Add(QStringLiteral("EDIT_%1").arg(n), QStringLiteral("INTEGER"));
        if (kind == 2) {
          c->SetPrimaryKey(true);
          table->UpdatePrimaryKeyConstraint();
        }
      });
    }
    case 10: {
      // The relationship editor: optionality, rule and name.
      QList<TDesignObject*> relations;
      for (int i = 0; i < main->ObjectList()->Count(); ++i)
        if (main->ObjectList()->Items(i)->ObjectType() == dotRelationship)
          relations.append(main->ObjectList()->Items(i));
      if (relations.isEmpty()) return Apply();
      const int n = FCount;
      return Edit(relations[Below(relations.size())], [n](TInterfaceObject* o) {
        auto* r = static_cast<TDbRelation*>(o);
        r->RelationData()->FParentMandatory = !r->RelationData()->FParentMandatory;
        r->RelationData()->FDeleteRule = QStringLiteral("CASCADE");
        r->SetName(r->Name() + QStringLiteral("_E%1").arg(n));
      });
    }
    case 11: {
      // Drawing a new object as the designer does, on any page: a table
      // drawn elsewhere gets its copy on the main page.
      TDesignPage* page = M.Pages()->Items(Below(M.Pages()->Count()));
      M.SetActivePage(page);
      const int kind = Below(3);
      const QString step = kind == 0   ? QStringLiteral("Create table")
                           : kind == 1 ? QStringLiteral("Create note")
                                       : QStringLiteral("Create bezier");
      M.SaveUndo(step, {});
      TDesignObject* o = nullptr;
      const QPoint at(Below(3000), Below(2000));
      if (kind == 0) {
        o = new TDbTable(page->ObjectList());
        o->SetName(QStringLiteral("DRAWN_%1").arg(FCount));
        static_cast<TDbTable*>(o)->MoveDelta(at.x(), at.y());
      } else if (kind == 1) {
        auto* note = new TDbNote(page->ObjectList());
        note->SetBoundsRect(QRect(at, QSize(120, 80)));
        o = note;
      } else {
        auto* line = new TDbBezierLine(page->ObjectList());
        line->LinkDragged(at, at + QPoint(Below(300), Below(300)));
        line->CalcBounds();
        o = line;
      }
      page->RegisterObject(o);
      return step;
    }
    case 12:
      // A to-do item: only the model-wide list changes.
      M.SaveUndo(QStringLiteral("New todo item"), {});
      M.TodoList()->Add()->FDescription = QStringLiteral("Item %1").arg(FCount);
      return QStringLiteral("New todo item");
    default: {
      // Resetting the labels of relationships, or straightening the curves,
      // of a selection on the main page.
      M.SetActivePage(main);
      main->ClearSelected();
      for (int i = 0; i < 3; ++i)
        main->Select(main->ObjectList()->Items(Below(main->ObjectList()->Count())), true);
      if (!main->ObjectTypeSelected(dotBezier)) {
        M.SaveUndo(QStringLiteral("Reset labels"), main->SelectedObjects());
        main->SelectResetLabels();
        return QStringLiteral("Reset labels");
      }
      M.SaveUndo(QStringLiteral("Straighten bezier"), main->SelectedObjects());
      for (TDesignObject* o : main->SelectedObjects())
        if (auto* b = dynamic_cast<TDbBezierLine*>(o)) {
          b->StraightenLine();
          b->CalcBounds();
        }
      return QStringLiteral("Straighten bezier");
    }
    }
  }

private:
  // An editor confirmed on Object after Change.
  QString Edit(TDesignObject* Object, std::function<void(TInterfaceObject*)> Change) {
    const QString name = QStringLiteral("Edit ") + Object->TypeName();
    SetEditHook([&Change](TInterfaceObject* o, int) {
      Change(o);
      return true;
    });
    const bool confirmed = M.EditObject(Object, 0);
    SetEditHook(nullptr);
    EXPECT_TRUE(confirmed);
    return name;
  }
  int Below(qsizetype N) {
    return std::uniform_int_distribution<int>(0, static_cast<int>(N) - 1)(FRandom);
  }
  static QList<TDbTable*> Tables(TDesignPage* Page) {
    QList<TDbTable*> tables;
    for (int i = 0; i < Page->ObjectList()->Count(); ++i)
      if (auto* t = dynamic_cast<TDbTable*>(Page->ObjectList()->Items(i))) tables.append(t);
    return tables;
  }

  TModelHolder& M;
  std::mt19937 FRandom;
  bool FDeletesNamed = false;
  bool FCommands = false;
  int FCount = 0;
};

// Runs Steps random changes on M. After each one it is undone and redone,
// and every tenth time all steps the list holds are undone and redone
// together; every time the whole model text must be the one of that moment.
// Settle: after each change the model is read back from its own text, as a
// restore reads it (the model-wide update, line breaks as the reader keeps
// them). Without it, only after changed model options, which reshape keys
// when read, so the snapshots kept between other steps are used as they are;
// with Commands also whenever reading the model back would change its text
// (a new key column's type properties filled in, say).
// True when the model read back from its text would write another text.
bool ReadsBackOtherwise(TModelHolder& M) {
  const QString text = M.GetModelXML();
  TModelHolder scratch;
  scratch.RestoreXML(0, text);
  return scratch.GetModelXML() != text;
}

void CheckRandomChanges(TModelHolder& M, uint32_t Seed, int Steps, bool DeletesNamed = false,
                        bool Settle = true, bool Commands = false) {
  TRandomChanges changes(M, Seed, DeletesNamed, Commands);
  M.ClearUndoList();
  QStringList texts{M.GetModelXML()}; // texts[i]: after i changes
  std::vector<int> pages{M.ActivePage()->PageID()};
  for (int step = 1; step <= Steps; ++step) {
    SCOPED_TRACE(step);
    const QString name = changes.Apply();
    if (Settle || name == QStringLiteral("Edit model properties") ||
        (Commands && ReadsBackOtherwise(M)))
      M.RestoreXML(M.ActivePage()->PageID(), M.GetModelXML());
    ASSERT_EQ(M.UndoAction(), name);
    EXPECT_FALSE(M.CanRedo());
    const QString after = M.GetModelXML();
    const int afterPage = M.ActivePage()->PageID();
    M.RestoreUndo();
    ASSERT_TRUE(SameText(M.GetModelXML(), texts.back())) << name.toStdString();
    ASSERT_EQ(M.RedoAction(), name);
    M.RestoreRedo();
    ASSERT_TRUE(SameText(M.GetModelXML(), after)) << name.toStdString();
    EXPECT_EQ(M.ActivePage()->PageID(), afterPage);
    EXPECT_FALSE(M.CanRedo());
    texts.append(after);
    pages.push_back(afterPage);
    if (step % 10 == 0) {
      // Back as far as the list reaches, then forward again.
      const int depth = M.UndoList()->Count();
      for (int k = 1; k <= depth; ++k) {
        M.RestoreUndo();
        ASSERT_TRUE(SameText(M.GetModelXML(), texts[texts.size() - 1 - k])) << "undo " << k;
      }
      EXPECT_FALSE(M.CanUndo());
      for (int k = depth - 1; k >= 0; --k) {
        M.RestoreRedo();
        ASSERT_TRUE(SameText(M.GetModelXML(), texts[texts.size() - 1 - k])) << "redo " << k;
      }
      EXPECT_EQ(M.ActivePage()->PageID(), pages.back());
    }
  }
}
} // namespace

TEST(UndoSequenceTest, RandomChangesOnTheExampleModelsUndoAndRedoToTheExactText) {
  for (const char* file : {"Example1.qvm", "Example2.qvm", "GradingExample.qvm"}) {
    SCOPED_TRACE(file);
    TModelHolder m;
    m.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/examples/") + QString::fromLatin1(file));
    m.Pages()->UpdateAll();
    CheckRandomChanges(m, 17, 25);
  }
}

TEST_F(UndoTest, RandomChangesOnAGeneratedModelUndoAndRedoToTheExactText) {
  AddChainedTables(29, 30, 8);
  CheckRandomChanges(M, 3, 40);
}

TEST_F(UndoTest, NamedDeletesMixedWithOtherStepsUndoAndRedoToTheExactText) {
  // A longer run on a connected model: chains of identifying keys carry a
  // parent's key down several levels, so a delete reaches far.
  AddChainedTables(41, 40, 1);
  M.RestoreXML(0, M.GetModelXML());
  CheckRandomChanges(M, 5, 60, true, false);
}

TEST_F(UndoTest, UndoingANamedDeleteReadsBackOnlyWhatItRemoved) {
  TDbTable* other = AddTable(QStringLiteral("OTHER"), {QStringLiteral("*K")});
  const QString otherID = other->ObjectID();
  M.Pages()->UpdateAll();
  M.ClearUndoList();
  const QString before = M.GetModelXML();
  Main()->ClearSelected();
  Main()->Select(Ord, true);
  M.SaveUndo(QStringLiteral("Delete"), Main()->SelectedObjects());
  Main()->SelectDelete(false);
  M.Pages()->UpdateAll();
  const QString after = M.GetModelXML();
  ASSERT_NE(after, before);
  M.RestoreUndo();
  EXPECT_EQ(M.GetModelXML(), before);
  // The table the delete did not reach is the same object still: nothing
  // but the deleted objects was read again.
  EXPECT_EQ(Main()->ObjectList()->GetObjectID(otherID), other);
  M.RestoreRedo();
  EXPECT_EQ(M.GetModelXML(), after);
  EXPECT_EQ(Main()->ObjectList()->GetObjectID(otherID), other);
  M.RestoreUndo();
  EXPECT_EQ(M.GetModelXML(), before);
}

TEST(UndoSequenceTest, RandomCommandsThatNameTheirChangesOnTheExampleModels) {
  // Without reading the model back between steps, so the pieces kept from
  // step to step are the ones the named changes leave.
  for (const char* file : {"Example1.qvm", "Example2.qvm", "GradingExample.qvm"}) {
    SCOPED_TRACE(file);
    TModelHolder m;
    m.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/examples/") + QString::fromLatin1(file));
    m.Pages()->UpdateAll();
    m.RestoreXML(0, m.GetModelXML());
    CheckRandomChanges(m, 23, 40, true, false, true);
  }
}

TEST_F(UndoTest, RandomCommandsThatNameTheirChangesOnAGeneratedModel) {
  // Chains of identifying keys: a new key column of a parent reaches down.
  AddChainedTables(53, 40, 1);
  M.RestoreXML(0, M.GetModelXML());
  CheckRandomChanges(M, 7, 80, true, false, true);
}

TEST_F(UndoTest, AStepThatChangesMoreThanItNamesIsStillUndoneExactly) {
  // Each step names less than it changes: what it made or removed, and what
  // that is tied to, is found all the same.
  struct Case {
    const char* Name;
    std::function<QList<TDesignObject*>()> Named;
    std::function<void()> Apply;
  };
  const std::vector<Case> cases = {
      {"names nothing, connects two tables there were (the child takes a key)",
       [] { return QList<TDesignObject*>(); },
       [&] {
         AddTable(QStringLiteral("THIRD"), {QStringLiteral("*K")});
         Connect(Ord, Cust);
       }},
      {"names the note, deletes a relationship (the child loses its key)",
       [&] { return QList<TDesignObject*>{Note}; },
       [&] {
         Main()->ClearSelected();
         Main()->Select(Rel, true);
         Main()->SelectDelete(false);
         M.Pages()->UpdateAll();
       }},
      {"names the child, gives the parent a new key column",
       [&] { return QList<TDesignObject*>{Ord}; },
       [&] {
         Cust->Columns()
             ->Add(QStringLiteral("REGION"), QStringLiteral("INTEGER"))
             ->SetPrimaryKey(true);
         Cust->UpdatePrimaryKeyConstraint();
         M.Pages()->UpdateAll();
       }},
      {"names nothing, deletes the note and a table's copy on another page",
       [] { return QList<TDesignObject*>(); },
       [&] {
         Page2->ClearSelected();
         Page2->Select(Note, true);
         Page2->Select(Page2->GetTableByName(QStringLiteral("CUSTOMER")), true);
         Page2->SelectDelete(false);
         M.Pages()->UpdateAll();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // From the model as a restore reads it, with a step taken before so that
    // the pieces are kept and the step writes again only what it names.
    M.RestoreXML(0, M.GetModelXML());
    Cust = Main()->GetTableByName(QStringLiteral("CUSTOMER"));
    Ord = Main()->GetTableByName(QStringLiteral("ORDERS"));
    Rel = static_cast<TDbRelation*>(
        Main()->GetObjectByName(QStringLiteral("FK_ORDERS_CUSTOMER"), dotRelationship));
    Page2 = M.Pages()->GetPage(1);
    ASSERT_TRUE(Cust && Ord && Rel && Page2);
    Note = dynamic_cast<TDbNote*>(Page2->GetObjectByName(QStringLiteral("Note"), dotNote));
    ASSERT_NE(Note, nullptr);
    M.SaveUndo(QStringLiteral("Create note"), {});
    M.ClearUndoList();

    const QString before = M.GetModelXML();
    M.SaveUndo(QStringLiteral("Edit"), c.Named());
    c.Apply();
    const QString after = M.GetModelXML();
    ASSERT_NE(after, before);
    M.RestoreUndo();
    ASSERT_TRUE(SameText(M.GetModelXML(), before));
    M.RestoreRedo();
    ASSERT_TRUE(SameText(M.GetModelXML(), after));
    M.RestoreUndo();
    ASSERT_TRUE(SameText(M.GetModelXML(), before));
  }
}

TEST_F(UndoTest, NamedEditsAcrossSeveralHundredTablesUndoAndRedoToTheExactText) {
  // Enough tables that a snapshot's pieces fill more than one of the blocks
  // snapshots share: the edits land in the first block and in later ones.
  for (int t = 0; t < 300; ++t)
    AddTable(QStringLiteral("T%1").arg(t), {QStringLiteral("*T%1_ID").arg(t)})
        ->SetBoundsRect(QRect((t % 20) * 250, (t / 20) * 300, 200, 120));
  M.Pages()->UpdateAll();
  M.RestoreXML(0, M.GetModelXML());
  M.ClearUndoList();
  QStringList texts{M.GetModelXML()};
  for (int index : {299, 3, 280, 150, 299}) {
    SCOPED_TRACE(index);
    TDbTable* t = Main()->GetTableByName(QStringLiteral("T%1").arg(index));
    ASSERT_NE(t, nullptr);
    M.SaveUndo(QStringLiteral("Edit Table"), {t});
    t->Columns()->Add(QStringLiteral("ADDED_%1").arg(texts.size()), QStringLiteral("INTEGER"));
    texts.append(M.GetModelXML());
    M.RestoreUndo();
    ASSERT_TRUE(SameText(M.GetModelXML(), texts[texts.size() - 2]));
    M.RestoreRedo();
    ASSERT_TRUE(SameText(M.GetModelXML(), texts.back()));
  }
  for (qsizetype k = texts.size() - 2; k >= 0; --k) {
    M.RestoreUndo();
    ASSERT_TRUE(SameText(M.GetModelXML(), texts[k])) << "undo to " << k;
  }
  for (qsizetype k = 1; k < texts.size(); ++k) {
    M.RestoreRedo();
    ASSERT_TRUE(SameText(M.GetModelXML(), texts[k])) << "redo to " << k;
  }
}

TEST_F(UndoTest, DeletesOfShortAndLongRunsUndoAndRedoToTheExactText) {
  // Enough tables that a delete takes out short runs of a long list, or one
  // run longer than a look ahead finds; tables with copies on another page.
  AddChainedTables(61, 150, 1);
  int copied = 0;
  Page2->CopyFromList({Main()->GetTableByName(QStringLiteral("T10")),
                       Main()->GetTableByName(QStringLiteral("T11"))},
                      copied);
  AddTable(QStringLiteral("LONE"), {QStringLiteral("*L")});
  M.Pages()->UpdateAll();
  M.RestoreXML(0, M.GetModelXML());
  struct Case {
    const char* Name;
    QStringList Tables;        // selected on the main page
    bool Relationship = false; // the first relationship instead
  };
  QStringList run;
  for (int t = 20; t < 120; ++t)
    run.append(QStringLiteral("T%1").arg(t));
  const std::vector<Case> cases = {
      {"one table with its relationships", {QStringLiteral("T70")}},
      {"a table that has a copy on another page", {QStringLiteral("T10")}},
      {"a parent with children on both pages", {QStringLiteral("CUSTOMER")}},
      {"tables far apart", {QStringLiteral("T5"), QStringLiteral("T11"), QStringLiteral("T140")}},
      {"the last table", {QStringLiteral("LONE")}},
      {"a long run of adjacent tables", run},
      {"a relationship alone", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Pieces kept from a step before, as after any command.
    M.SaveUndo(QStringLiteral("Create note"), {});
    M.ClearUndoList();
    const QString loneID = Main()->GetTableByName(QStringLiteral("LONE"))->ObjectID();
    const QString before = M.GetModelXML();
    Main()->ClearSelected();
    for (const QString& name : c.Tables) {
      TDbTable* t = Main()->GetTableByName(name);
      ASSERT_NE(t, nullptr) << name.toStdString();
      Main()->Select(t, true);
    }
    if (c.Relationship)
      for (int i = 0; i < Main()->ObjectList()->Count() && Main()->SelCount() == 0; ++i)
        if (Main()->ObjectList()->Items(i)->ObjectType() == dotRelationship)
          Main()->Select(Main()->ObjectList()->Items(i), true);
    ASSERT_GT(Main()->SelCount(), 0);
    M.SaveUndo(QStringLiteral("Delete"), Main()->SelectedObjects());
    Main()->SelectDelete(false);
    M.Pages()->UpdateAll();
    const QString after = M.GetModelXML();
    ASSERT_NE(after, before);
    TDesignObject* lone = Main()->ObjectList()->GetObjectID(loneID);
    for (int round = 0; round < 2; ++round) {
      M.RestoreUndo();
      ASSERT_TRUE(SameText(M.GetModelXML(), before)) << "undo " << round;
      // Only what the delete removed was read back.
      if (lone) {
        EXPECT_EQ(Main()->ObjectList()->GetObjectID(loneID), lone);
      }
      M.RestoreRedo();
      ASSERT_TRUE(SameText(M.GetModelXML(), after)) << "redo " << round;
      if (lone) {
        EXPECT_EQ(Main()->ObjectList()->GetObjectID(loneID), lone);
      }
    }
    M.RestoreUndo();
    ASSERT_TRUE(SameText(M.GetModelXML(), before));
  }
}

namespace {
// Each column of every table on every page with how many relationships make
// it a foreign key: kept beside the model text, which does not hold it.
QStringList ForeignKeyCounts(TModelHolder& M) {
  QStringList result;
  for (int p = 0; p < M.Pages()->Count(); ++p) {
    TDesignObjectList* list = M.Pages()->Items(p)->ObjectList();
    for (int i = 0; i < list->Count(); ++i) {
      auto* t = dynamic_cast<TDbTable*>(list->Items(i));
      if (!t) continue;
      for (int c = 0; c < t->Columns()->Count(); ++c)
        result.append(QStringLiteral("%1 %2.%3 %4")
                          .arg(p)
                          .arg(t->Name(), t->Columns()->Items(c)->Name())
                          .arg(t->Columns()->Items(c)->ForeignKeyCnt()));
    }
  }
  return result;
}
} // namespace

TEST_F(UndoTest, ForeignKeyColumnsAfterUndoAndRedoOfADeleteAreTheOnesBefore) {
  AddChainedTables(61, 80, 1);
  int copied = 0;
  Page2->CopyFromList({Main()->GetTableByName(QStringLiteral("T10")),
                       Main()->GetTableByName(QStringLiteral("T11"))},
                      copied);
  M.Pages()->UpdateAll();
  M.RestoreXML(0, M.GetModelXML());
  const struct {
    const char* Name;
    QStringList Tables;
    bool Relationship = false; // the relationships of the first table instead
  } cases[] = {
      {"a table with its parent and children", {QStringLiteral("T10")}},
      {"a parent with children on both pages", {QStringLiteral("CUSTOMER")}},
      {"the relationships of a table, the table kept", {QStringLiteral("T11")}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    M.SaveUndo(QStringLiteral("Create note"), {});
    M.ClearUndoList();
    const QStringList before = ForeignKeyCounts(M);
    ASSERT_GT(before.filter(QRegularExpression(QStringLiteral(" [1-9]$"))).size(), 40);
    Main()->ClearSelected();
    for (const QString& name : c.Tables) {
      TDbTable* t = Main()->GetTableByName(name);
      ASSERT_NE(t, nullptr);
      if (!c.Relationship) {
        Main()->Select(t, true);
        continue;
      }
      QList<TDbConnector*> lines;
      Main()->ObjectList()->GetRelationships(t->ObjectID(), lines);
      ASSERT_GT(lines.size(), 1);
      for (TDbConnector* l : lines)
        Main()->Select(l, true);
    }
    M.SaveUndo(QStringLiteral("Delete"), Main()->SelectedObjects());
    Main()->SelectDelete(false);
    M.Pages()->UpdateAll();
    const QStringList after = ForeignKeyCounts(M);
    ASSERT_NE(after, before);
    for (int round = 0; round < 2; ++round) {
      M.RestoreUndo();
      EXPECT_EQ(ForeignKeyCounts(M), before) << "undo " << round;
      M.RestoreRedo();
      EXPECT_EQ(ForeignKeyCounts(M), after) << "redo " << round;
    }
    M.RestoreUndo();
    EXPECT_EQ(ForeignKeyCounts(M), before);
  }
}
