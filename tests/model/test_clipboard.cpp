#include "ModelFixture.h"
#include "foundation/Errors.h"
#include "model/Annotations.h"
#include "model/Clipboard.h"
#include "model/Domains.h"
#include "model/Undo.h"

namespace {
class ClipboardTest : public ModelTest {
protected:
  void SetUp() override {
    ModelTest::SetUp();
    DesignObjectClipboard().Clear();
    Cust = AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID"), QStringLiteral("NAME")});
    Cust->SetBoundsRect(QRect(100, 100, 120, 80));
    Ord = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*NO")});
    Ord->SetBoundsRect(QRect(400, 100, 120, 80));
    Rel = Connect(Cust, Ord);
    M.Pages()->UpdateAll();
  }
  void TearDown() override {
    DesignObjectClipboard().Clear();
    DomainClipboard().Clear();
    SequenceClipboard().Clear();
  }
  void Copy(TDesignPage* Page, const QList<TDesignObject*>& Objects) {
    Page->ClearSelected();
    for (TDesignObject* o : Objects)
      Page->Select(o, true);
    M.SetActivePage(Page);
    M.CopyToClipboard();
  }

  TDbTable* Cust = nullptr;
  TDbTable* Ord = nullptr;
  TDbRelation* Rel = nullptr;
};
} // namespace

TEST_F(ClipboardTest, PastedTablesAreNewObjectsWithNumberedNames) {
  Copy(Main(), {Cust});
  EXPECT_EQ(Main()->SelCount(), 0); // copying empties the selection
  ASSERT_FALSE(DesignObjectClipboard().IsEmpty());
  const QString original = M.CopyObjectsXML({Cust});
  M.PasteFromClipboard();
  M.PasteFromClipboard();

  TDbTable* t2 = Main()->GetTableByName(QStringLiteral("CUSTOMER2"));
  TDbTable* t3 = Main()->GetTableByName(QStringLiteral("CUSTOMER3"));
  ASSERT_TRUE(t2 && t3);
  EXPECT_EQ(M.CopyObjectsXML({Cust}), original);
  for (TDbTable* t : {t2, t3}) {
    EXPECT_NE(t->ObjectID(), Cust->ObjectID());
    EXPECT_NE(t->TableData(), Cust->TableData());
    EXPECT_EQ(ColumnNames(t), ColumnNames(Cust));
  }
  EXPECT_NE(t2->TableData(), t3->TableData());
  EXPECT_EQ(M.TableList()->Count(), 4);
  // The last paste is selected, 10 units right and down, and one undo step.
  ASSERT_EQ(Main()->SelCount(), 1);
  EXPECT_EQ(Main()->SelectedObjects().first(), t3);
  EXPECT_EQ(t3->GetBoundsRect().topLeft(), QPoint(110, 110));
  EXPECT_EQ(M.UndoList()->Count(), 2);
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Paste"));
  EXPECT_TRUE(M.Modified());
  M.RestoreUndo();
  EXPECT_EQ(Main()->GetTableByName(QStringLiteral("CUSTOMER3")), nullptr);
  EXPECT_NE(Main()->GetTableByName(QStringLiteral("CUSTOMER2")), nullptr);
}

TEST_F(ClipboardTest, RelationshipsReattachByTableName) {
  // With its tables: bound to the pasted copies.
  Copy(Main(), {Cust, Ord, Rel});
  M.PasteFromClipboard();
  TDbTable* c2 = Main()->GetTableByName(QStringLiteral("CUSTOMER2"));
  TDbTable* o2 = Main()->GetTableByName(QStringLiteral("ORDERS2"));
  ASSERT_TRUE(c2 && o2);
  QList<TDbConnector*> rels;
  Main()->ObjectList()->GetRelationships(c2->ObjectID(), rels);
  ASSERT_EQ(rels.size(), 1);
  auto* r2 = static_cast<TDbRelation*>(rels.first());
  EXPECT_NE(r2, Rel);
  EXPECT_EQ(r2->SourceTable(), c2);
  EXPECT_EQ(r2->TargetTable(), o2);
  EXPECT_NE(o2->Columns()->ColumnByName(QStringLiteral("ID")), nullptr);

  // Alone: bound to the main page's tables of the stored names.
  const int relCount = M.RelationList()->Count();
  Copy(Main(), {Rel});
  M.PasteFromClipboard();
  EXPECT_EQ(M.RelationList()->Count(), relCount + 1);
  ASSERT_EQ(Main()->SelCount(), 1);
  auto* r3 = static_cast<TDbRelation*>(Main()->SelectedObjects().first());
  EXPECT_EQ(r3->SourceTable(), Cust);
  EXPECT_EQ(r3->TargetTable(), Ord);

  // Into a model without such tables it is dropped, and no step is recorded.
  TModelHolder other;
  other.PasteFromClipboard();
  EXPECT_EQ(other.Pages()->MainPage()->ObjectList()->Count(), 0);
  EXPECT_EQ(other.RelationList()->Count(), 0);
  EXPECT_FALSE(other.CanUndo());
}

TEST_F(ClipboardTest, PastingOnAnotherPageAlsoPlacesTablesOnTheMainPage) {
  auto* note = new TDbNote(Main()->ObjectList());
  note->SetBoundsRect(QRect(10, 10, 50, 50));
  Copy(Main(), {Cust, note});
  TDesignPage* p2 = M.Pages()->CreatePage();
  M.SetActivePage(p2);
  M.PasteFromClipboard();
  TDbTable* onPage = p2->GetTableByName(QStringLiteral("CUSTOMER2"));
  ASSERT_NE(onPage, nullptr);
  TDbTable* onMain = Main()->GetTableByName(QStringLiteral("CUSTOMER2"));
  ASSERT_NE(onMain, nullptr);
  EXPECT_EQ(onMain->ObjectID(), onPage->ObjectID());
  // The note stays on its page; names clash only among notes.
  EXPECT_NE(p2->GetObjectByName(QStringLiteral("Note2"), dotNote), nullptr);
  EXPECT_EQ(Main()->ObjectList()->Count(), 5);
}

TEST_F(ClipboardTest, PasteConvertsToTheReceivingTarget) {
  Cust->Columns()->Add(QStringLiteral("NOTES"), QStringLiteral("TEXT"));
  Copy(Main(), {Cust});

  TModelHolder fb;
  fb.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/FIREBIRD2.ini"));
  int reports = 0;
  QStringList messages;
  fb.OnWriter = [&](TWriterObject* w) {
    ++reports;
    for (const auto& e : static_cast<TReportWriter*>(w)->Entries())
      messages.append(e.Args.join(QLatin1Char('>')));
  };
  fb.PasteFromClipboard();
  TDbTable* t = fb.Pages()->MainPage()->GetTableByName(QStringLiteral("CUSTOMER"));
  ASSERT_NE(t, nullptr);
  TColumn* notes = t->Columns()->ColumnByName(QStringLiteral("NOTES"));
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->DataTypeDef(), QStringLiteral("BLOB"));
  EXPECT_TRUE(fb.Schema2()->DataTypeDefExists(notes->DataTypeDef()));
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(messages.contains(QStringLiteral("TEXT>BLOB"))) << messages.join(u',').toStdString();
  // The source keeps its own type.
  EXPECT_EQ(Cust->Columns()->ColumnByName(QStringLiteral("NOTES"))->DataTypeDef(),
            QStringLiteral("TEXT"));
}

TEST_F(ClipboardTest, CopyCutAndFailedPaste) {
  // Nothing selected: the store keeps what it had.
  Copy(Main(), {Cust});
  const QString stored = DesignObjectClipboard().FXML;
  Main()->ClearSelected();
  M.CopyToClipboard();
  EXPECT_EQ(DesignObjectClipboard().FXML, stored);

  M.FHasFocus = false;
  EXPECT_FALSE(M.CanPaste());
  M.FHasFocus = true;
  EXPECT_TRUE(M.CanPaste());

  // Cut on the main page takes the table out of the model, undoably.
  Main()->Select(Ord, true);
  M.CutToClipboard();
  EXPECT_EQ(Main()->GetTableByName(QStringLiteral("ORDERS")), nullptr);
  EXPECT_EQ(M.RelationList()->Count(), 0); // the update frees the orphan
  EXPECT_TRUE(DesignObjectClipboard().FXML.contains(QStringLiteral("ORDERS")));
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Delete"));

  // Unreadable text: the error comes through and nothing is added.
  const int count = Main()->ObjectList()->Count();
  const int undo = M.UndoList()->Count();
  DesignObjectClipboard().FXML = QStringLiteral("<QUORVANE><TABLE></NOTE></QUORVANE>");
  EXPECT_THROW(M.PasteFromClipboard(), EQvError);
  EXPECT_EQ(Main()->ObjectList()->Count(), count);
  EXPECT_EQ(M.UndoList()->Count(), undo);
  EXPECT_FALSE(M.FDesignerState.Contains(dsClipboard));
}

TEST_F(ClipboardTest, PasteWhoseConversionFailsLeavesTheModelAsBefore) {
  Copy(Main(), {Cust, Ord});
  // A target without data types cannot take the copied columns.
  TModelHolder bare;
  bare.Schema2()->LoadFromText(QStringLiteral("[HEADER]\r\nschema_name=Bare\r\n"));
  auto* kept = new TDbTable(bare.Pages()->MainPage()->ObjectList());
  kept->SetName(QStringLiteral("KEPT"));
  const auto state = [&] {
    QStringList names;
    TDesignObjectList* list = bare.Pages()->MainPage()->ObjectList();
    for (int i = 0; i < list->Count(); ++i)
      names.append(list->Items(i)->Name());
    return names.join(u',') + u'|' + QString::number(bare.RelationList()->Count()) + u'|' +
           QString::number(bare.UndoList()->Count());
  };
  const QString before = state();
  QString error;
  try {
    bare.PasteFromClipboard();
  } catch (const EQvError& e) {
    error = e.Message();
  }
  // The conversion fails after the copies were placed on the page.
  EXPECT_TRUE(error.contains(u"no data types")) << error.toStdString();
  EXPECT_EQ(state(), before);
  EXPECT_FALSE(bare.Modified());
  EXPECT_FALSE(bare.FDesignerState.Contains(dsClipboard));
}

TEST_F(ClipboardTest, DomainsAndSequencesPasteUnderFreeNamesSorted) {
  TDomain* money = M.Domains()->Add(QStringLiteral("MONEY"), QStringLiteral("NUMERIC"));
  TDomain* code = M.Domains()->Add(QStringLiteral("CODE"), QStringLiteral("VARCHAR"));
  M.DomainsToClipboard(&DomainClipboard(), {money, code});
  const QString stored = DomainClipboard().FXML;
  EXPECT_TRUE(stored.contains(money->ObjectID())); // written with identifiers
  M.DomainsToClipboard(&DomainClipboard(), {});
  EXPECT_EQ(DomainClipboard().FXML, stored);

  QList<TDomain*> pasted;
  M.DomainsFromClipboard(&DomainClipboard(), pasted);
  M.DomainsFromClipboard(&DomainClipboard(), pasted);
  QStringList names;
  for (int i = 0; i < M.Domains()->Count(); ++i)
    names.append(M.Domains()->Items(i)->Name());
  EXPECT_EQ(names, (QStringList{"CODE", "CODE1", "CODE2", "MONEY", "MONEY1", "MONEY2"}));
  ASSERT_EQ(pasted.size(), 4);
  EXPECT_EQ(pasted[0]->Name(), QStringLiteral("MONEY1"));
  EXPECT_NE(pasted[0]->ObjectID(), money->ObjectID());
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Paste domain(s)"));
  M.RestoreUndo();
  EXPECT_EQ(M.Domains()->Count(), 4);

  TSequence* seq = M.Sequences()->Add(QStringLiteral("SEQ_A"), aitSequence);
  M.SequencesToClipboard(&SequenceClipboard(), {seq});
  TModelHolder other;
  other.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
  other.Sequences()->Add(QStringLiteral("SEQ_A"), aitSequence);
  QList<TSequence*> seqs;
  other.SequencesFromClipboard(&SequenceClipboard(), seqs);
  ASSERT_EQ(seqs.size(), 1);
  EXPECT_EQ(seqs[0]->Name(), QStringLiteral("SEQ_A1"));
  EXPECT_EQ(other.Sequences()->Count(), 2);
  EXPECT_EQ(other.UndoAction(), QStringLiteral("Paste Sequence(s)"));
}

TEST_F(ClipboardTest, CopiedSelectionIsWrittenInDrawingOrder) {
  // Picked top object first: the text still lists the back object first, so a
  // paste stacks the copies as the originals were.
  Main()->ClearSelected();
  Main()->Select(Ord, true);
  Main()->Select(Cust, true);
  M.SetActivePage(Main());
  const QString picked = M.GetSelectXML();
  // The relationship between the two comes along, in its place of the order.
  EXPECT_EQ(picked, M.CopyObjectsXML({Cust, Ord, Rel}));
  EXPECT_NE(picked, M.CopyObjectsXML({Ord, Cust, Rel}));
}

TEST_F(ClipboardTest, RelationshipComesAlongOnlyWithBothItsTables) {
  Copy(Main(), {Cust});
  EXPECT_EQ(DesignObjectClipboard().FXML, M.CopyObjectsXML({Cust}));

  Copy(Main(), {Cust, Ord});
  TModelHolder other;
  other.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
  other.PasteFromClipboard();
  ASSERT_EQ(other.TableList()->Count(), 2);
  ASSERT_EQ(other.RelationList()->Count(), 1);
  TDesignPage* page = other.Pages()->MainPage();
  TDbTable* child = page->GetTableByName(QStringLiteral("ORDERS"));
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(child->GetForeignKeyConstraints().size(), 1);
  EXPECT_EQ(child->GetForeignKeyConstraints().first()->SourceTable(),
            page->GetTableByName(QStringLiteral("CUSTOMER")));
  TColumn* fk = child->Columns()->ColumnByName(QStringLiteral("ID"));
  ASSERT_NE(fk, nullptr);
  EXPECT_TRUE(fk->ForeignKey());
}
