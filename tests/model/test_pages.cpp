/*
 * Tests the design-page layer through the ModelTest fixture and through two suites that load whole
 * models. The fixture tests build small models with AddTable and Connect, copy objects onto extra
 * pages with CopyFromList or CopyFromPage, and check deletes, selection, stacking, page defaults,
 * sorting and XML round trips across pages. The PagesUpdate suites load the same model twice and
 * delete the same objects in both. One copy is updated with UpdateAll, the other with
 * UpdateObjects on the ids that Reached reported before the delete. Both must then serialize
 * identically, and an undo must give back the state from before the delete.
 */
#include "ModelFixture.h"
#include "foundation/XML.h"
#include "model/DbRoutine.h"
#include "model/DbView.h"
#include "model/DesignPages.h"

#include <algorithm>

namespace {
// A second page holding copies of the given main-page objects.
TDesignPage* PageWith(TModelHolder& M, const QList<TDesignObject*>& Objects) {
  // CreatePage adds an empty page. CopyFromList then adds copies of the given objects that keep
  // their ObjectIDs and adds the number taken to count, which this helper discards.
  TDesignPage* p = M.Pages()->CreatePage();
  int count = 0;
  p->CopyFromList(Objects, count);
  return p;
}
} // namespace

TEST_F(ModelTest, DeletingSyncObjectsOnMainAndOtherPages) {
  // The fields are: what labels failures, onMain picks the page that deletes, removeAll goes to
  // SelectDelete, and leftOnMain and leftOnPage are whether the table's id is expected to remain
  // on each page afterwards.
  struct Case {
    const char* what;
    bool onMain;
    bool removeAll;
    bool leftOnMain;
    bool leftOnPage;
  } cases[] = {
      {"deleted on the main page", true, false, false, false},
      {"deleted on the other page", false, false, true, false},
      {"removed from the model on the other page", false, true, false, false},
  };
  for (const Case& c : cases) {
    // Reset runs before each case, so the table count expected at the end, 1 or 0, concerns only
    // this case's table and page.
    M.Pages()->Reset();
    TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("*ID")});
    const QString id = t->ObjectID();
    TDesignPage* p2 = PageWith(M, {t});
    // The copy is found by the id it shares with t; it is a separate object that lives in p2's
    // list.
    TDesignObject* copy = p2->ObjectList()->GetObjectID(id);
    ASSERT_NE(copy, nullptr) << c.what;
    // The copy stays selected on its own page while the main page deletes.
    p2->Select(copy, true);
    TDesignPage* page = c.onMain ? Main() : p2;
    // The cast is needed because both branches of the conditional must have one type: t is a
    // TDbTable* and copy a TDesignObject*.
    page->Select(c.onMain ? static_cast<TDesignObject*>(t) : copy, true);
    // In the cases, a plain delete on the main page removes the table everywhere, while on another
    // page it drops only that page's copy unless removeAll is set.
    page->SelectDelete(c.removeAll);
    EXPECT_EQ(page->SelCount(), 0) << c.what;
    EXPECT_EQ(Main()->ObjectList()->ContainsObjectID(id), c.leftOnMain) << c.what;
    EXPECT_EQ(p2->ObjectList()->ContainsObjectID(id), c.leftOnPage) << c.what;
    // A freed copy never stays in another page's selection.
    if (!c.leftOnPage) {
      EXPECT_EQ(p2->SelCount(), 0) << c.what;
    }
    // The table definition is expected to survive only while the main page still holds the table.
    EXPECT_EQ(M.TableList()->Count(), c.leftOnMain ? 1 : 0) << c.what;
  }
}

TEST_F(ModelTest, CopyFromListTakesSyncObjectsOnceAndDropsDanglingRelationships) {
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("*ID")});
  TDbTable* b = AddTable(QStringLiteral("B"), {QStringLiteral("*ID")});
  // a and b are connected, and the expectations below treat b as the child that p2 lacks at first.
  TDbRelation* r = Connect(a, b);
  TDesignPage* p2 = M.Pages()->CreatePage();
  int count = 0;
  // The relationship's child table is not on the page: the update frees it.
  p2->CopyFromList({a, r}, count);
  // Both a and r count, even though the relationship is dropped by the update that follows the
  // copy.
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(p2->ObjectList()->ContainsObjectID(a->ObjectID()));
  EXPECT_FALSE(p2->ObjectList()->ContainsObjectID(r->ObjectID()));
  // Copying again adds only what is missing; now the relationship stays.
  count = 0;
  p2->CopyFromList({a, b, r}, count);
  // a is already on p2, so only b and r are added: 2 are counted and the page now holds 3.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(p2->ObjectList()->Count(), 3);
  EXPECT_TRUE(p2->ObjectList()->ContainsObjectID(r->ObjectID()));
  // Copies share the definitions: still one table definition per table.
  EXPECT_EQ(M.TableList()->Count(), 2);
  EXPECT_EQ(M.RelationList()->Count(), 1);

  // CopyFromPage takes the source page's selection.
  TDesignPage* p3 = M.Pages()->CreatePage();
  Main()->Select(b, true);
  count = 0;
  // Only the selected b is taken from Main, so count is 1 and p3 holds just b.
  p3->CopyFromPage(Main(), count);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(p3->ObjectList()->Count(), 1);
  EXPECT_EQ(p3->ObjectList()->Items(0)->ObjectID(), b->ObjectID());
}

TEST_F(ModelTest, CopyFromListPlacesNewBoxesBelowThePage) {
  TDbTable* a = AddTable(QStringLiteral("A"), {});
  TDbTable* b = AddTable(QStringLiteral("B"), {});
  // p2 starts with a copy of a only, so b is the single new box in the copy below.
  TDesignPage* p2 = PageWith(M, {a});
  auto* onPage = static_cast<TBoxObject*>(p2->ObjectList()->Items(0));
  // With a gap of 40 and this rect, the expected layout origin is (10 + 40, 100 + 40) = (50, 140):
  // the box's left edge and bottom, each moved by the offset.
  onPage->SetBoundsRect(QRect(10, 20, 100, 80)); // bottom at 100
  QPoint origin;
  int gap = 0;
  QList<TDesignObject*> placed;
  // The hook records what the layout receives: the new objects, the origin and the gap.
  SetPageLayoutHook([&](TDesignPage*, const QList<TDesignObject*>& Objects, QPoint O, int G) {
    placed = Objects;
    origin = O;
    gap = G;
  });
  PageSettings().AutoLayoutOffset = 40;
  int count = 0;
  // a is already on p2, so only b is new. It alone is counted and passed to the hook.
  p2->CopyFromList({a, b}, count);
  // The hook and the shared page settings are reset before the checks, so a failing assertion
  // cannot leave them altered for later tests.
  SetPageLayoutHook(nullptr);
  PageSettings() = TPageSettings();
  EXPECT_EQ(count, 1);
  ASSERT_EQ(placed.size(), 1);
  EXPECT_EQ(placed.first()->ObjectID(), b->ObjectID());
  EXPECT_EQ(origin, QPoint(50, 140));
  EXPECT_EQ(gap, 40);
}

TEST_F(ModelTest, SelectionOrderAndStacking) {
  TDbTable* a = AddTable(QStringLiteral("A"), {});
  TDbTable* b = AddTable(QStringLiteral("B"), {});
  TDbTable* c = AddTable(QStringLiteral("C"), {});
  TDesignPage* p = Main();
  p->Select(a, true);
  p->Select(b, true);
  p->Select(a, true); // already selected: moves to the end
  // SelectedObjects keeps selection order, and GetSelectedObject returns the object selected last,
  // a.
  EXPECT_EQ(p->SelectedObjects(), (QList<TDesignObject*>{b, a}));
  EXPECT_EQ(p->GetSelectedObject(), a);
  EXPECT_TRUE(p->ObjectTypeSelected(dotTable));
  EXPECT_FALSE(p->ObjectTypeSelected(dotRelationship));
  // To the front in selection order: b, then a ends on top.
  p->SelectToFront();
  TDesignObjectList* l = p->ObjectList();
  EXPECT_EQ((QList<TDesignObject*>{l->Items(0), l->Items(1), l->Items(2)}),
            (QList<TDesignObject*>{c, b, a}));
  p->SelectToBack(); // b to the start, then a before it
  EXPECT_EQ((QList<TDesignObject*>{l->Items(0), l->Items(1), l->Items(2)}),
            (QList<TDesignObject*>{a, b, c}));
  // Objects of another page are ignored.
  TDesignPage* p2 = M.Pages()->CreatePage();
  // c belongs to the main page's list, not p2's, so selecting it on p2 does nothing.
  p2->Select(c, true);
  EXPECT_EQ(p2->SelCount(), 0);
  // A null object with false clears the whole selection; with true it selects every object on the
  // page, all 3 tables.
  p->Select(nullptr, false);
  EXPECT_EQ(p->SelCount(), 0);
  EXPECT_FALSE(a->Selected());
  p->Select(nullptr, true);
  EXPECT_EQ(p->SelCount(), 3);
  a->SetBoundsRect(QRect(0, 0, 10, 10));
  c->SetBoundsRect(QRect(100, 50, 10, 10));
  // The expected rect spans the selected boxes: from a's corner (0, 0) to c's far corner (100 +
  // 10, 50 + 10).
  EXPECT_EQ(p->GetSelectedOrigin(), QRect(QPoint(0, 0), QPoint(110, 60)));
}

TEST_F(ModelTest, PagesTakeModelDefaultsSortAndKeepMainPageFirst) {
  // These model settings are set before the pages are created, and the checks below expect new
  // pages to copy them.
  M.Model()->FPageColor = RGBColor(1, 2, 3);
  M.Model()->FFontData = QStringLiteral("Arial,10,,0,0,-12,clNone");
  M.Model()->FObjectShadow = false;
  TDesignPage* beta = M.Pages()->CreatePage();
  beta->SetName(QStringLiteral("beta"));
  TDesignPage* alpha = M.Pages()->CreatePage();
  alpha->SetName(QStringLiteral("Alpha"));
  EXPECT_EQ(beta->FPageColor, RGBColor(1, 2, 3));
  EXPECT_EQ(beta->FFontData, QStringLiteral("Arial,10,,0,0,-12,clNone"));
  EXPECT_FALSE(alpha->FObjectShadow);
  // SortPages orders pages by name ("Alpha" before "beta") and keeps the main page at index 0.
  M.Pages()->SortPages();
  ASSERT_EQ(M.Pages()->Count(), 3);
  EXPECT_EQ(M.Pages()->Items(0), Main());
  EXPECT_EQ(M.Pages()->Items(1), alpha);
  EXPECT_EQ(M.Pages()->Items(2), beta);

  // The default page id is stored on the model, not on the page, and IsDefaultPage compares
  // against it.
  M.Pages()->SetDefaultPage(beta->PageID());
  EXPECT_EQ(M.Model()->FDefaultPageID, beta->PageID());
  EXPECT_TRUE(beta->IsDefaultPage());
  EXPECT_FALSE(Main()->IsDefaultPage());
  EXPECT_EQ(M.Pages()->GetStartupPage(beta->PageID()), beta);
  // An id with no page falls back to the main page.
  EXPECT_EQ(M.Pages()->GetStartupPage(42), Main());

  TXMLDocument doc(QStringLiteral("ROOT"));
  // Each page is written as a PAGE node under PAGES in list order: the main page first with PID 0,
  // then Alpha.
  M.Pages()->WriteXML(doc.Root());
  TXMLNode* pages = doc.Root()->Find(u"PAGES");
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->Count(), 3);
  EXPECT_EQ(pages->Items(0)->Find(u"PAGEINFO")->ReadInteger(u"PID", -1), 0);
  EXPECT_EQ(pages->Items(1)->Find(u"PAGEINFO")->ReadString(u"PNAME", QString()),
            QStringLiteral("Alpha"));
}

TEST_F(ModelTest, ReadingPagesAddsMainPageAndChecksPrintScale) {
  // With a maximum of 20, page Four's 20.5 is out of range. Pages Two and Three are also out of
  // range, at 0 and -2.
  PageSettings().PrintScaleMax = 20;
  TXMLDocument doc;
  doc.SetXML(QStringLiteral("<R><PAGES>"
                            "<PAGE><PAGEINFO><PNAME>Two</PNAME><PID>2</PID>"
                            "<PRINTSCALE>0</PRINTSCALE></PAGEINFO></PAGE>"
                            "<PAGE><PAGEINFO><PNAME>Three</PNAME><PID>3</PID>"
                            "<PRINTSCALE>-2</PRINTSCALE></PAGEINFO></PAGE>"
                            "<PAGE><PAGEINFO><PNAME>Four</PNAME><PID>4</PID>"
                            "<PRINTSCALE>20.5</PRINTSCALE></PAGEINFO></PAGE>"
                            "<PAGE><PAGEINFO><PNAME>Five</PNAME><PID>5</PID>"
                            "<PRINTSCALE>2.5</PRINTSCALE><PRINTORIENTATION>1</PRINTORIENTATION>"
                            "</PAGEINFO></PAGE>"
                            "</PAGES></R>"));
  // The XML lists no main page, so reading adds one. That gives 5 pages, with the main page named
  // "Main Page" at index 0.
  M.Pages()->ReadXML(doc.Root());
  ASSERT_EQ(M.Pages()->Count(), 5);
  ASSERT_NE(Main(), nullptr);
  EXPECT_EQ(Main()->Name(), QStringLiteral("Main Page"));
  EXPECT_EQ(M.Pages()->Items(0), Main());
  // Out-of-range print scales are read as 1.0, while Five's 2.5 and its orientation are kept.
  EXPECT_EQ(M.Pages()->GetPage(2)->FPrintScale, 1.0);
  EXPECT_EQ(M.Pages()->GetPage(3)->FPrintScale, 1.0);
  EXPECT_EQ(M.Pages()->GetPage(4)->FPrintScale, 1.0);
  EXPECT_EQ(M.Pages()->GetPage(5)->FPrintScale, 2.5);
  EXPECT_EQ(M.Pages()->GetPage(5)->FPrintOrientation, 1);
}

TEST_F(ModelTest, PageViewInfoAndSelectionXML) {
  TDbTable* a = AddTable(QStringLiteral("A"), {});
  TDbTable* b = AddTable(QStringLiteral("B"), {});
  TDesignPage* p2 = M.Pages()->CreatePage();
  Main()->StoreViewInfo(30, 40, 5);
  TXMLDocument info(QStringLiteral("root"));
  // Both pages write into one root, and each read below finds the entry written by its own page.
  Main()->WritePageInfoXML(info.Root());
  p2->WritePageInfoXML(info.Root());
  // Both pages' values are overwritten after writing, so each read shows that the XML values were
  // restored.
  Main()->StoreViewInfo(0, 0, 1);
  p2->StoreViewInfo(7, 8, 2);
  TXMLDocument back;
  back.SetXML(info.GetXML());
  Main()->ReadPageInfoXML(back.Root());
  EXPECT_EQ(Main()->FTopLeft, QPoint(30, 40));
  EXPECT_EQ(Main()->FZoomIndex, 5);
  p2->ReadPageInfoXML(back.Root());
  EXPECT_EQ(p2->FTopLeft, QPoint(0, 0));
  // p2 wrote its initial view info, top-left (0, 0) and zoom index 8, not the later values 7, 8
  // and 2.
  EXPECT_EQ(p2->FZoomIndex, 8); // the home level

  // Selected objects are written in drawing order.
  Main()->Select(b, true);
  Main()->Select(a, true);
  TXMLDocument sel(QStringLiteral("QUORVANE"));
  // The order is drawing order, so a (added first) comes before b, although b was selected first.
  Main()->WriteSelectXML(sel.Root());
  ASSERT_EQ(sel.Root()->Count(), 2);
  EXPECT_EQ(sel.Root()->Items(0)->ReadString(u"OID", QString()), a->ObjectID());
  EXPECT_EQ(sel.Root()->Items(1)->ReadString(u"OID", QString()), b->ObjectID());

  QStringList schemata;
  a->SetName(QStringLiteral("sales.A"));
  b->SetName(QStringLiteral("SALES.B"));
  AddTable(QStringLiteral("hr.C"), {});
  // A schema is the part before the dot. "sales" and "SALES" yield one entry, kept in the spelling
  // met first.
  Main()->GetSchemata(schemata);
  EXPECT_EQ(schemata, (QStringList{QStringLiteral("sales"), QStringLiteral("hr")}));
}

TEST_F(ModelTest, PageListsViewsRoutinesAndSchemata) {
  // The helper builds a routine group on the main page with an export index and a generate flag.
  // Routine names starting with '-' lose the dash and get FExportScript false.
  auto group = [&](const QString& Name, int ExportIndex, bool Generate, QStringList Routines) {
    auto* g = new TDbRoutineGroup(Main()->ObjectList());
    g->SetName(Name);
    g->GroupData()->FExportIndex = ExportIndex;
    g->FGenerateDB = Generate;
    for (const QString& r : Routines) {
      auto* routine = static_cast<TRoutine*>(g->Routines()->NewItem());
      const bool skip = r.startsWith(QLatin1Char('-'));
      routine->SetName(skip ? r.mid(1) : r);
      routine->FExportScript = !skip;
    }
    return g;
  };
  group(QStringLiteral("G2"), 2, true, {QStringLiteral("crm.R3")});
  group(QStringLiteral("G0"), 0, true, {QStringLiteral("R1"), QStringLiteral("-R2")});
  group(QStringLiteral("G1"), 1, false, {QStringLiteral("R9")});
  auto names = [](const TStringObjects& l) {
    QStringList n;
    for (const TStringObject& s : l)
      n.append(s.Name);
    return n;
  };
  TStringObjects all, exported;
  Main()->GetRoutines(all, false);
  Main()->GetRoutines(exported, true);
  EXPECT_EQ(names(all), (QStringList{"R1", "R2", "R9", "crm.R3"}));
  // R2 is dropped because its export script is off, and R9 because its group G1 has FGenerateDB
  // false.
  EXPECT_EQ(names(exported), (QStringList{"R1", "crm.R3"}));
  QList<TRoutine*> list;
  Main()->GetRoutineList(list);
  EXPECT_EQ(list.size(), 4);
  // With export indexes 0, 1 and 2 in use, the next index is expected to be 3.
  EXPECT_EQ(Main()->GenerateRoutineGroupIndex(), 3);

  auto* v = new TDbView(Main()->ObjectList());
  v->SetName(QStringLiteral("hr.V"));
  v->FGenerateDB = false;
  TStringObjects views, exportedViews;
  Main()->GetViews(views, false);
  Main()->GetViews(exportedViews, true);
  EXPECT_EQ(names(views), (QStringList{"hr.V"}));
  // The view has FGenerateDB false, so it is listed only when exported views are not asked for.
  EXPECT_TRUE(exportedViews.isEmpty());
  // The lookup by name ignores letter case: "HR.v" finds "hr.V".
  EXPECT_EQ(Main()->GetViewByName(QStringLiteral("HR.v")), v);

  AddTable(QStringLiteral("sales.T"), {});
  QStringList schemata;
  Main()->GetSchemata(schemata);
  // Schemata come from tables, views and routines alike, and dotless routine names such as R1 add
  // none.
  EXPECT_EQ(schemata, (QStringList{"sales", "hr", "crm"}));
}

namespace {
// Deletes the same objects of one page in both models: in the first followed
// by the update of everything, in the second by the update of what it reached.
void DeleteInBoth(TModelHolder& Whole, TModelHolder& Reached, int Page, const QList<int>& Objects,
                  bool SaveUndo) {
  // Both holders get the same selection, undo record and delete; they differ only in how they are
  // updated afterwards.
  for (TModelHolder* m : {&Whole, &Reached}) {
    TDesignPage* page = m->Pages()->Items(Page);
    page->ClearSelected();
    for (int i : Objects)
      page->Select(page->ObjectList()->Items(i), true);
    // The undo record is taken before the delete so RestoreUndo can bring back the selected
    // objects.
    if (SaveUndo) m->SaveUndo(QStringLiteral("Delete"), page->SelectedObjects());
    if (m == &Whole) {
      page->SelectDelete(false);
      m->Pages()->UpdateAll();
    } else {
      // Reached must run before SelectDelete, while the selected objects still exist on the page.
      const QSet<QString> ids = m->Pages()->Reached(page->SelectedObjects());
      page->SelectDelete(false);
      m->Pages()->UpdateObjects(ids);
    }
  }
}
} // namespace

// A delete followed by the update of only what it reached leaves the model as
// the update of everything does: on every example, deleting tables one after
// another, alone and a third of those left at once, first leaving only another
// page, then on the main page.
TEST(PagesUpdate, UpdateOfWhatADeleteReachedEqualsTheWholeUpdate) {
  for (const char* file :
       {"Example1.qvm", "Example2.qvm", "GradingExample.qvm", "AdventureWorks.qvm"}) {
    SCOPED_TRACE(file);
    const QString path = QStringLiteral(QV_SOURCE_DATA_DIR "/examples/") + QLatin1String(file);
    TModelHolder whole, reached;
    whole.LoadFromFile(path);
    reached.LoadFromFile(path);
    // The tables of a page, by their place in its list.
    const auto tableIndexes = [](TDesignPage* Page) {
      QList<int> result;
      for (int i = 0; i < Page->ObjectList()->Count(); ++i)
        if (Page->ObjectList()->Items(i)->ObjectType() == dotTable) result << i;
      return result;
    };
    // Deletes the same objects in both models, each updated its own way.
    const auto deleteBoth = [&](int Page, const QList<int>& Objects) {
      DeleteInBoth(whole, reached, Page, Objects, false);
    };
    int steps = 0;
    // The loop starts at page 1 when a second page exists, else at the main page, and ends with
    // the main page.
    for (int p = std::min(1, whole.Pages()->Count() - 1); p >= 0; --p) {
      for (int n = 0; n < 6; ++n) {
        const QList<int> tables = tableIndexes(whole.Pages()->Items(p));
        // The loop stops once fewer than two tables remain, so each page keeps at least one table.
        if (tables.size() < 2) break;
        // Multiplying by 7 spreads the picks: with 5 tables, step n = 1 picks table index 7 % 5 =
        // 2.
        deleteBoth(p, {tables.at((n * 7) % tables.size())});
        ++steps;
        ASSERT_EQ(reached.GetModelXML().toStdString(), whole.GetModelXML().toStdString())
            << "page " << p << ", step " << n;
      }
      const QList<int> tables = tableIndexes(whole.Pages()->Items(p));
      QList<int> third;
      // These are every third table from the first: with 7 tables, indexes 0, 3 and 6.
      for (int i = 0; i < tables.size(); i += 3)
        third << tables.at(i);
      if (third.isEmpty()) continue;
      deleteBoth(p, third);
      ++steps;
      ASSERT_EQ(reached.GetModelXML().toStdString(), whole.GetModelXML().toStdString())
          << "page " << p << ", a third";
    }
    // This guards against models so small that almost no deletes ran and the comparison proved
    // little.
    EXPECT_GT(steps, 3);
  }
}

namespace {
// What an update decides, page by page: the objects in order, the lines'
// points and identifying flags, and each table's foreign-key counts and
// required flags.
std::string UpdateState(TModelHolder& M) {
  QString s;
  for (int p = 0; p < M.Pages()->Count(); ++p) {
    TDesignObjectList* list = M.Pages()->Items(p)->ObjectList();
    s += QStringLiteral("page %1\n").arg(M.Pages()->Items(p)->PageID());
    for (int i = 0; i < list->Count(); ++i) {
      TDesignObject* o = list->Items(i);
      // Each line holds an object's id and type, followed by the values the update sets for that
      // kind of object.
      s += QStringLiteral("%1 %2").arg(o->ObjectID()).arg(o->ObjectType());
      if (auto* r = dynamic_cast<TDbRelation*>(o)) {
        s += r->Identifying() ? QStringLiteral(" identifying") : QString();
        for (int k = 0; k < r->DrawPoints().Count(); ++k)
          s += QStringLiteral(" %1,%2")
                   .arg(r->DrawPoints().Items(k)->X())
                   .arg(r->DrawPoints().Items(k)->Y());
      } else if (auto* t = dynamic_cast<TDbTable*>(o)) {
        for (int c = 0; c < t->Columns()->Count(); ++c)
          s += QStringLiteral(" %1:%2%3")
                   .arg(t->Columns()->Items(c)->Name())
                   .arg(t->Columns()->Items(c)->ForeignKeyCnt())
                   .arg(t->Columns()->Items(c)->Required() ? QStringLiteral("!") : QString());
      }
      s += QLatin1Char('\n');
    }
  }
  // The whole model XML is appended, so differences outside the listed values are caught as well.
  return (s + M.GetModelXML()).toStdString();
}

// Tables in a tree, each after the first the child of one or two earlier
// ones, and a second page with every third table and the lines between them.
QString GeneratedTreeModel() {
  TModelHolder m;
  m.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
  TDesignPage* main = m.Pages()->MainPage();
  QList<TDbTable*> tables;
  QList<TDesignObject*> copied;
  // Each relationship is added and registered on the main page. It is marked for copying only when
  // both of its tables are copied, so the second page has no dangling lines.
  const auto connect = [&](TDbTable* Parent, TDbTable* Child) {
    auto* r = new TDbRelation(main->ObjectList());
    r->MaskName(Parent, Child);
    r->Link(Parent, Child);
    r->SynchronizeParentKey();
    main->RegisterObject(r);
    if (copied.contains(Parent) && copied.contains(Child)) copied << r;
  };
  for (int t = 0; t < 45; ++t) {
    auto* table = new TDbTable(main->ObjectList());
    table->SetName(QStringLiteral("T%1").arg(t));
    table->Columns()
        ->Add(QStringLiteral("T%1_ID").arg(t), QStringLiteral("INTEGER"))
        ->SetPrimaryKey(true);
    table->Columns()->Add(QStringLiteral("NAME"), QStringLiteral("TEXT"));
    table->UpdatePrimaryKeyConstraint();
    // The tables sit in a grid of 7 per row, 300 apart across and 250 apart down.
    table->SetBoundsRect(QRect(40 + (t % 7) * 300, 40 + (t / 7) * 250, 220, 120));
    tables << table;
    // Every third table (T0, T3, T6, and so on) goes to the second page.
    if (t % 3 == 0) copied << table;
    // Every fifth child is identifying: its key columns join the primary key.
    if (t > 0) connect(tables.at((t * 7) % t), table);
    // Even tables from T4 on get a second parent. T6 gets T(31 % 5) = T1, while T4 gets T(21 % 3)
    // = T0, its first parent again.
    if (t > 2 && t % 2 == 0) connect(tables.at((t * 5 + 1) % (t - 1)), table);
    if (t > 0 && t % 5 == 0)
      for (int c = 0; c < table->Columns()->Count(); ++c)
        if (table->Columns()->Items(c)->ForeignKey())
          table->Columns()->Items(c)->SetPrimaryKey(true);
  }
  // The update runs before the copy and again after it, so the second page is built from a model
  // whose keys are already synchronized.
  m.Pages()->UpdateAll();
  int count = 0;
  m.Pages()->CreatePage()->CopyFromList(copied, count);
  m.Pages()->UpdateAll();
  // The model is returned as XML so both holders load an identical model.
  return m.GetModelXML();
}
} // namespace

// Deletes (with their undo records) and undos on the example models and a
// generated one: after each, the model updated only where the delete reached
// and the model updated whole are the same, page by page; an undo gives back
// the model before the delete.
TEST(PagesUpdate, ReachedUpdateThroughDeletesAndUndosEqualsTheWholeUpdate) {
  // The pick kinds are: one table, every third table from nth, one relationship, or one table and
  // one relationship.
  enum TPick { pkTable, pkThirdOfTables, pkRelationship, pkTableAndRelationship };
  struct Step {
    int page; // from the last page down to the main one: -1 the last
    TPick pick;
    // nth picks the table at (nth * 7) % tables, the relationship at (nth * 5) % relationships, or
    // the start of the every-third pick.
    int nth;
    bool undo;
  } steps[] = {
      {-1, pkTable, 1, false},
      {-1, pkRelationship, 2, true},
      {-1, pkThirdOfTables, 0, true},
      {0, pkTable, 3, true},
      {0, pkTable, 5, false},
      {0, pkRelationship, 1, false},
      {0, pkTableAndRelationship, 4, true},
      {0, pkThirdOfTables, 1, false},
      {0, pkTable, 0, false},
  };
  // The generated model is built once and loaded into both holders of that round.
  const QString generated = GeneratedTreeModel();
  for (const char* file : {"Example1.qvm", "Example2.qvm", "AdventureWorks.qvm", "generated"}) {
    SCOPED_TRACE(file);
    TModelHolder whole, reached;
    for (TModelHolder* m : {&whole, &reached})
      if (QLatin1String(file) == QLatin1String("generated"))
        m->SetModelXML(generated);
      else
        m->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/examples/") + QLatin1String(file));
    // Both holders must agree before any step, or later differences would mean nothing.
    ASSERT_EQ(UpdateState(reached), UpdateState(whole));
    int deleted = 0;
    for (size_t n = 0; n < std::size(steps); ++n) {
      const Step& step = steps[n];
      SCOPED_TRACE(n);
      // On a model with only one page, -1 resolves to the main page.
      const int pageIndex = step.page < 0 ? whole.Pages()->Count() - 1 : step.page;
      // The objects of the step by their place in the page's list.
      QList<int> picked;
      {
        TDesignObjectList* list = whole.Pages()->Items(pageIndex)->ObjectList();
        QList<int> tables, relations;
        for (int i = 0; i < list->Count(); ++i) {
          if (list->Items(i)->ObjectType() == dotTable) tables << i;
          if (list->Items(i)->ObjectType() == dotRelationship) relations << i;
        }
        // Steps are skipped on pages with fewer than 3 tables, so deletes never empty a page of
        // tables.
        if (tables.size() < 3) continue;
        if (step.pick == pkThirdOfTables)
          for (int i = step.nth; i < tables.size(); i += 3)
            picked << tables.at(i);
        if (step.pick == pkTable || step.pick == pkTableAndRelationship)
          picked << tables.at((step.nth * 7) % tables.size());
        if ((step.pick == pkRelationship || step.pick == pkTableAndRelationship) &&
            !relations.isEmpty())
          picked << relations.at((step.nth * 5) % relations.size());
      }
      if (picked.isEmpty()) continue;
      // The state from before the delete is kept to check that the delete changed something and
      // that the undo restores it.
      const std::string before = UpdateState(whole);
      DeleteInBoth(whole, reached, pageIndex, picked, true);
      ++deleted;
      ASSERT_EQ(UpdateState(reached), UpdateState(whole)) << "after the delete";
      // This guards against a pick whose delete changed nothing, which would make the equality
      // above hold trivially.
      ASSERT_NE(UpdateState(whole), before) << "the delete changed nothing";
      if (!step.undo) continue;
      // Each holder restores the undo record that DeleteInBoth saved for this step.
      whole.RestoreUndo();
      reached.RestoreUndo();
      ASSERT_EQ(UpdateState(reached), UpdateState(whole)) << "after the undo";
      ASSERT_EQ(UpdateState(whole), before) << "the undo";
    }
    // At least 6 of the 9 steps must have deleted something on every model.
    EXPECT_GE(deleted, 6);
  }
}
