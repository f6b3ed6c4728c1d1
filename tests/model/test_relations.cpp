#include "ModelFixture.h"
#include "foundation/XML.h"
#include "model/WriterObject.h"

#include <QTemporaryDir>

namespace {
class TListWriter : public TWriterObject {
public:
  void WriteMessage(int Index, const QStringList& Args) override {
    Messages.append(QString::number(Index) + QLatin1Char(':') + Args.join(QLatin1Char(',')));
  }
  QStringList Messages;
};
} // namespace

TEST_F(ModelTest, NewRelationshipCreatesForeignKeyColumn) {
  TDbTable* cust = AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID")});
  TDbTable* ord = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*NO")});
  TDbRelation* r = Connect(cust, ord);
  M.Pages()->UpdateAll();
  EXPECT_EQ(r->Name(), QStringLiteral("FK_ORDERS_CUSTOMER"));
  TColumn* fk = ord->Columns()->ColumnByName(QStringLiteral("ID"));
  ASSERT_NE(fk, nullptr);
  EXPECT_TRUE(fk->Required());
  EXPECT_FALSE(fk->PrimaryKey());
  EXPECT_TRUE(fk->ForeignKey());
  EXPECT_FALSE(r->Identifying());
  EXPECT_EQ(r->RelationData()->FTargetColumns, (QStringList{"ID"}));
  EXPECT_TRUE(r->KeyExists(QStringLiteral("customer.id"), QStringLiteral("ORDERS.ID")));
  // The child's primary key made of the foreign key: identifying.
  fk->SetPrimaryKey(true);
  M.Pages()->UpdateAll();
  EXPECT_TRUE(r->Identifying());
}

TEST_F(ModelTest, ExistingChildColumnIsAvoidedOrReused) {
  for (bool reuse : {false, true}) {
    TModelHolder* h = &M;
    h->Model()->FReuseExistingFK = reuse;
    TDbTable* cust = AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID")});
    TDbTable* ord = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("ID")});
    TDbRelation* r = Connect(cust, ord);
    EXPECT_EQ(r->RelationData()->FTargetColumns, (QStringList{reuse ? "ID" : "ID1"})) << reuse;
    delete r;
    delete cust;
    delete ord;
  }
}

TEST_F(ModelTest, ParentKeyChangesReachChild) {
  TDbTable* cust =
      AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID"), QStringLiteral("BR")});
  TDbTable* ord = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*NO")});
  TDbRelation* r = Connect(cust, ord);
  M.Pages()->UpdateAll();
  cust->Columns()->ColumnByName(QStringLiteral("BR"))->SetPrimaryKey(true);
  cust->UpdatePrimaryKeyConstraint();
  M.Pages()->UpdateAll();
  EXPECT_EQ(r->RelationData()->FSourceColumns, (QStringList{"ID", "BR"}));
  EXPECT_EQ(r->RelationData()->FTargetColumns, (QStringList{"ID", "BR"}));
  EXPECT_TRUE(ord->Columns()->ColumnByName(QStringLiteral("BR"))->ForeignKey());

  // Removing it from the key drops the pair and, with nothing else using it,
  // the former foreign-key column; a column an index uses stays.
  TIndexKey* ix = ord->IndexKeys()->CreateIndex();
  ix->AddColumn(QStringLiteral("ID"), false);
  cust->Columns()->ColumnByName(QStringLiteral("BR"))->SetPrimaryKey(false);
  cust->Columns()->ColumnByName(QStringLiteral("ID"))->SetPrimaryKey(false);
  cust->UpdatePrimaryKeyConstraint();
  M.Pages()->UpdateAll();
  EXPECT_TRUE(r->RelationData()->FSourceColumns.isEmpty());
  EXPECT_EQ(ColumnNames(ord), (QStringList{"NO", "ID"}));
}

TEST_F(ModelTest, DeletedUniqueParentKeyEmptiesPairs) {
  TDbTable* cust =
      AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID"), QStringLiteral("CODE")});
  TDbTable* ord = AddTable(QStringLiteral("ORDERS"), {});
  TIndexKey* uk = cust->IndexKeys()->CreateIndex();
  uk->FUnique = true;
  uk->FConstraint = true;
  uk->AddColumn(QStringLiteral("CODE"), false);
  TDbRelation* r = Connect(cust, ord);
  r->RelationData()->FParentKey = uk->Name();
  r->SynchronizeParentKey();
  EXPECT_EQ(r->RelationData()->FSourceColumns, (QStringList{"CODE"}));
  delete uk;
  M.Pages()->UpdateAll();
  EXPECT_TRUE(r->RelationData()->FParentKey.isEmpty());
  EXPECT_TRUE(r->RelationData()->FSourceColumns.isEmpty());
  EXPECT_TRUE(r->RelationData()->FTargetColumns.isEmpty());
}

TEST_F(ModelTest, MandatoryFlagFollowsChildColumns) {
  TDbTable* cust = AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID")});
  TDbTable* ord = AddTable(QStringLiteral("ORDERS"), {});
  TDbRelation* r = Connect(cust, ord);
  TColumn* fk = ord->Columns()->ColumnByName(QStringLiteral("ID"));
  fk->SetRequired(false);
  r->UpdateMandatoryFlag();
  EXPECT_FALSE(r->RelationData()->FParentMandatory);
  M.Pages()->UpdateAll();
  EXPECT_FALSE(fk->Required());
  r->RelationData()->FParentMandatory = true;
  r->ApplyMandatoryFlag();
  EXPECT_TRUE(fk->Required());
}

TEST_F(ModelTest, CascadeRenameFollowsOnlySameNamedChildColumns) {
  M.Model()->FCascadeRenameFK = true;
  TDbTable* cust = AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID")});
  TDbTable* ord = AddTable(QStringLiteral("ORDERS"), {});
  TDbTable* inv = AddTable(QStringLiteral("INVOICE"), {QStringLiteral("CUSTOMER_REF")});
  TDbRelation* r1 = Connect(cust, ord);
  TDbRelation* r2 = Connect(cust, inv);
  M.Pages()->UpdateAll();
  // The user pairs ID with an own column: the generated one goes.
  r2->RelationData()->FTargetColumns = QStringList{"CUSTOMER_REF"};
  M.Pages()->UpdateAll();
  ASSERT_EQ(ColumnNames(inv), (QStringList{"CUSTOMER_REF"}));
  ASSERT_TRUE(cust->RenameColumn(QStringLiteral("ID"), QStringLiteral("CUST_ID")));
  EXPECT_NE(ord->Columns()->ColumnByName(QStringLiteral("CUST_ID")), nullptr);
  EXPECT_EQ(r1->RelationData()->FTargetColumns, (QStringList{"CUST_ID"}));
  EXPECT_EQ(ColumnNames(inv), (QStringList{"CUSTOMER_REF"}));
  EXPECT_EQ(r2->RelationData()->FSourceColumns, (QStringList{"CUST_ID"}));
}

TEST_F(ModelTest, CaseOnlyRenameThroughRelationshipCycleEnds) {
  // A -> B -> A with the same column name on both sides, shown on two pages.
  M.Model()->FCascadeRenameFK = true;
  M.Model()->FReuseExistingFK = true;
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("*ID")});
  TDbTable* b = AddTable(QStringLiteral("B"), {QStringLiteral("*ID")});
  TDbRelation* ab = Connect(a, b);
  TDbRelation* ba = Connect(b, a);
  ASSERT_EQ(ab->RelationData()->FTargetColumns, (QStringList{"ID"}));
  ASSERT_EQ(ba->RelationData()->FTargetColumns, (QStringList{"ID"}));
  TDesignPage* p2 = M.Pages()->CreatePage();
  for (TDesignObject* o : {static_cast<TDesignObject*>(a), static_cast<TDesignObject*>(b),
                           static_cast<TDesignObject*>(ab), static_cast<TDesignObject*>(ba)})
    o->CopyInstance(p2->ObjectList());
  ASSERT_TRUE(a->RenameColumn(QStringLiteral("ID"), QStringLiteral("Id")));
  EXPECT_EQ(ColumnNames(a), (QStringList{"Id"}));
  EXPECT_EQ(ColumnNames(b), (QStringList{"Id"}));
  EXPECT_EQ(ab->RelationData()->FSourceColumns, (QStringList{"Id"}));
  EXPECT_EQ(ba->RelationData()->FTargetColumns, (QStringList{"Id"}));
}

TEST_F(ModelTest, RelationshipNameMaskAndRegeneration) {
  TDbTable* p = AddTable(QStringLiteral("S.50%OFF"), {QStringLiteral("*ID")});
  TDbTable* c = AddTable(QStringLiteral("ITEM"), {});
  TDbRelation* r = Connect(p, c);
  EXPECT_EQ(r->Name(), QStringLiteral("FK_ITEM_50%OFF"));
  r->RelationData()->FCaptionText = r->Name();
  c->SetName(QStringLiteral("X.LINE"));
  EXPECT_EQ(r->CheckName(), QStringLiteral("X.FK_ITEM_50%OFF"));
  c->RegenerateRelationshipNames(); // option off: nothing changes
  EXPECT_EQ(r->Name(), QStringLiteral("FK_ITEM_50%OFF"));
  M.Model()->FRegenerateNameFK = true;
  c->RegenerateRelationshipNames();
  EXPECT_EQ(r->Name(), QStringLiteral("FK_LINE_50%OFF"));
  EXPECT_EQ(r->RelationData()->FCaptionText, QStringLiteral("FK_LINE_50%OFF"));
  EXPECT_EQ(r->CaptionDisplayText(), QStringLiteral("FK_LINE_50%OFF"));
}

TEST_F(ModelTest, FileRoundTripKeepsModel) {
  TDbTable* cust =
      AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID"), QStringLiteral("NAME")});
  TDbTable* ord = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*NO")});
  cust->SetBoundsRect(QRect(10, 20, 120, 80));
  TDbRelation* r = Connect(cust, ord);
  r->DrawPoints().CreatePoint(QPoint(10, 20));
  r->DrawPoints().CreatePoint(QPoint(30, 20));
  TDesignPage* p2 = M.Pages()->CreatePage();
  cust->CopyInstance(p2->ObjectList());
  M.Pages()->UpdateAll();
  const QString before = M.GetModelXML();

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("m.qvm"));
  M.SaveToFile(file);
  TXMLDocument raw;
  raw.LoadFromFile(file);
  // In the file the definitions stand once, not inside the design objects.
  TXMLNode* table = raw.Root()->Find(u"PAGES")->Items(0)->Find(u"TABLE");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Find(u"DATA"), nullptr);
  EXPECT_FALSE(M.FDesignerState.Contains(dsSaveToFile));

  TModelHolder other;
  other.LoadFromFile(file);
  EXPECT_EQ(other.GetModelXML(), before);
  EXPECT_EQ(other.Pages()->Count(), 2);
  TDbTable* t = other.Pages()->MainPage()->GetTableByName(QStringLiteral("customer"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Left(), 10);
  EXPECT_EQ(t->Width(), 120);
  // Snapshot text (definitions inline) restores the same model too.
  other.SetModelXML(before);
  EXPECT_EQ(other.GetModelXML(), before);
}

TEST_F(ModelTest, BadLinePointIsSkippedOnLoad) {
  TDbTable* cust = AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID")});
  TDbTable* ord = AddTable(QStringLiteral("ORDERS"), {});
  Connect(cust, ord);
  QString text = M.GetModelXML();
  const qsizetype p = text.indexOf(QStringLiteral("<POINTS>"));
  ASSERT_GE(p, 0);
  text.insert(p + 8, QStringLiteral("10;20;x;5;30;20;"));
  TModelHolder other;
  other.SetModelXML(text);
  TDesignObjectList* list = other.Pages()->MainPage()->ObjectList();
  QList<TDesignObject*> rels;
  list->GetObjectType(rels, TypeBit(dotRelationship));
  ASSERT_EQ(rels.size(), 1);
  const TDrawPoints& pts = rels.first()->DrawPoints();
  ASSERT_EQ(pts.Count(), 2);
  EXPECT_EQ(pts.Items(0)->XY(), QPoint(10, 20));
  EXPECT_EQ(pts.Items(1)->XY(), QPoint(30, 20));
}

// How the points of a line are read: pairs of integers between semicolons,
// empty parts ignored, blanks around a number allowed, a bad pair and an odd
// last number dropped.
TEST_F(ModelTest, LinePointsTextIsReadInPairs) {
  TDbTable* cust = AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID")});
  TDbTable* ord = AddTable(QStringLiteral("ORDERS"), {});
  Connect(cust, ord);
  const QString text = M.GetModelXML();
  const qsizetype from = text.indexOf(QStringLiteral("<POINTS>")) + 8;
  const qsizetype to = text.indexOf(QStringLiteral("</POINTS>"));
  ASSERT_GE(to, from);
  ASSERT_GT(from, 8);
  const struct {
    const char* points;
    QList<QPoint> read;
  } cases[] = {
      {"", {}},
      {";;;", {}},
      {"1;2;3;4;", {{1, 2}, {3, 4}}},
      {" 1 ;2 ;;; 3;\t4", {{1, 2}, {3, 4}}},
      {"1;2;3", {{1, 2}}},
      {"a;1;2;3;", {{2, 3}}},
      {"1;;;b;7;-8;", {{7, -8}}},
      {"1;2; ;4;5;6", {{1, 2}, {5, 6}}},
  };
  for (const auto& c : cases) {
    TModelHolder other;
    other.SetModelXML(text.left(from) + QString::fromUtf8(c.points) + text.mid(to));
    QList<TDesignObject*> rels;
    other.Pages()->MainPage()->ObjectList()->GetObjectType(rels, TypeBit(dotRelationship));
    ASSERT_EQ(rels.size(), 1) << c.points;
    QList<QPoint> read;
    for (int i = 0; i < rels.first()->DrawPoints().Count(); ++i)
      read << rels.first()->DrawPoints().Items(i)->XY();
    EXPECT_EQ(read, c.read) << c.points;
  }
}

TEST_F(ModelTest, ClipboardPasteReattachesByTableName) {
  TDbTable* cust = AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID")});
  TDbTable* ord = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*NO")});
  TDbRelation* r = Connect(cust, ord);
  M.Pages()->UpdateAll();
  const QString all = M.CopyObjectsXML({cust, ord, r});
  const QString lonely = M.CopyObjectsXML({r});

  TModelHolder other;
  other.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
  other.PasteObjectsXML(all, nullptr);
  TDesignPage* main = other.Pages()->MainPage();
  TDbTable* c2 = main->GetTableByName(QStringLiteral("CUSTOMER"));
  TDbTable* o2 = main->GetTableByName(QStringLiteral("ORDERS"));
  ASSERT_NE(c2, nullptr);
  ASSERT_NE(o2, nullptr);
  EXPECT_NE(c2->ObjectID(), cust->ObjectID()); // fresh identifiers
  TDbRelation* r2 =
      main->GetForeignKeyConstraint(QStringLiteral("FK_ORDERS_CUSTOMER"), QStringLiteral("orders"));
  ASSERT_NE(r2, nullptr);
  EXPECT_EQ(r2->SourceTable(), c2);
  EXPECT_TRUE(o2->Columns()->ColumnByName(QStringLiteral("ID"))->ForeignKey());

  // Pasted again, the names clash and are numbered; the relationship follows.
  other.PasteObjectsXML(all, nullptr);
  EXPECT_NE(main->GetTableByName(QStringLiteral("CUSTOMER2")), nullptr);

  // Alone, it finds tables of those names in the target model...
  const int before = main->ObjectList()->Count();
  other.PasteObjectsXML(lonely, nullptr);
  EXPECT_EQ(main->ObjectList()->Count(), before + 1);
  // ...and where there are none it does not survive.
  TModelHolder empty;
  empty.PasteObjectsXML(lonely, nullptr);
  EXPECT_EQ(empty.Pages()->MainPage()->ObjectList()->Count(), 0);
  EXPECT_EQ(empty.RelationList()->Count(), 0);
}

TEST_F(ModelTest, TranslateClearsUnsupportedRulesAndMapsTypes) {
  TDbTable* cust = AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID")});
  TDbTable* ord = AddTable(QStringLiteral("ORDERS"), {});
  TDbRelation* r = Connect(cust, ord);
  r->RelationData()->FUpdateRule = QStringLiteral("NO SUCH ACTION");
  r->RelationData()->FDeleteRule = QStringLiteral("CASCADE");
  auto* cc = static_cast<TCheckConstraint*>(cust->TableData()->CheckConstraints()->NewItem());
  cc->FCondition = QStringLiteral("[ID] > 0");
  TSchema2 dest;
  dest.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/ORACLE11G.ini"));
  TListWriter w;
  M.Pages()->Translate(&dest, &w);
  EXPECT_TRUE(r->RelationData()->FUpdateRule.isEmpty());
  EXPECT_TRUE(w.Messages.contains(QStringLiteral("606:NO SUCH ACTION")));
  EXPECT_EQ(r->RelationData()->FDeleteRule, QStringLiteral("CASCADE"));
  EXPECT_TRUE(dest.DataTypeDefExists(cust->Columns()->Items(0)->DataTypeDef()));
  EXPECT_TRUE(w.Messages.contains(QStringLiteral("404:CUSTOMER")));
}

TEST_F(ModelTest, ParentKeyIsResolvedFromTheSourceColumnsAndFollowsItsRenames) {
  TDbTable* cust =
      AddTable(QStringLiteral("CUSTOMER"),
               {QStringLiteral("*ID"), QStringLiteral("CODE"), QStringLiteral("MAIL")});
  TIndexKey* uk = cust->IndexKeys()->CreateIndex();
  uk->FUnique = true;
  uk->FConstraint = true;
  uk->AddColumn(QStringLiteral("CODE"), false);
  TIndexKey* plain = cust->IndexKeys()->CreateIndex(); // not unique: never a parent key
  plain->AddColumn(QStringLiteral("MAIL"), false);
  struct TCase {
    QStringList Source;
    QString Key; // resolved parent key; empty: the pairs are dropped
  };
  const TCase cases[] = {
      {{"ID"}, QStringLiteral("PRIMARY KEY")},
      {{"code"}, uk->Name()},
      {{"MAIL"}, QString()},
  };
  for (const TCase& c : cases) {
    TDbTable* ord = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("A")});
    TDbRelation* r = Connect(cust, ord);
    r->RelationData()->FParentKey.clear();
    r->RelationData()->FSourceColumns = c.Source;
    r->RelationData()->FTargetColumns = QStringList{QStringLiteral("A")};
    r->SynchronizeParentKey();
    const std::string where = c.Source.join(',').toStdString();
    EXPECT_EQ(r->RelationData()->FParentKey, c.Key) << where;
    EXPECT_EQ(r->RelationData()->FSourceColumns.isEmpty(), c.Key.isEmpty()) << where;
    delete r;
    delete ord;
  }

  // A renamed unique key keeps its relationships bound to it.
  TDbTable* ord = AddTable(QStringLiteral("ORDERS"), {});
  TDbRelation* r = Connect(cust, ord);
  r->RelationData()->FParentKey = uk->Name();
  r->SynchronizeParentKey();
  ASSERT_EQ(r->RelationData()->FSourceColumns, (QStringList{"CODE"}));
  const QString old = uk->Name();
  uk->SetName(QStringLiteral("UQ_CUSTOMER_CODE"));
  r->RenameParentKey(old, uk->Name());
  M.Pages()->UpdateAll();
  EXPECT_EQ(r->RelationData()->FParentKey, QStringLiteral("UQ_CUSTOMER_CODE"));
  EXPECT_EQ(r->RelationData()->FSourceColumns, (QStringList{"CODE"}));
  EXPECT_TRUE(ord->Columns()->ColumnByName(r->RelationData()->FTargetColumns.value(0)));
}

TEST_F(ModelTest, RenamedParentColumnAndTableReachChildAsOptionsSay) {
  // Column renames: the child's foreign-key column follows only with cascading on.
  for (const bool cascade : {false, true}) {
    M.Model()->FCascadeRenameFK = cascade;
    TDbTable* cust = AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID")});
    TDbTable* ord = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*NO")});
    TDbRelation* r = Connect(cust, ord);
    ASSERT_TRUE(cust->RenameColumn(QStringLiteral("ID"), QStringLiteral("CUST_ID")));
    M.Pages()->UpdateAll();
    const QString child = QString::fromLatin1(cascade ? "CUST_ID" : "ID");
    EXPECT_EQ(r->RelationData()->FSourceColumns, (QStringList{"CUST_ID"})) << cascade;
    EXPECT_EQ(r->RelationData()->FTargetColumns, QStringList{child}) << cascade;
    EXPECT_EQ(ColumnNames(ord), (QStringList{"NO", child})) << cascade;
    EXPECT_TRUE(ord->Columns()->ColumnByName(child)->ForeignKey()) << cascade;
    delete r;
    delete cust;
    delete ord;
  }

  // Table renames: the pairs stay, the name is made again only with the option on.
  TDbTable* cust = AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID")});
  TDbTable* ord = AddTable(QStringLiteral("ORDERS"), {});
  TDbRelation* r = Connect(cust, ord);
  cust->SetName(QStringLiteral("CLIENT"));
  cust->RegenerateRelationshipNames();
  M.Pages()->UpdateAll();
  EXPECT_EQ(r->Name(), QStringLiteral("FK_ORDERS_CUSTOMER"));
  EXPECT_EQ(r->SourceTable(), cust);
  EXPECT_TRUE(r->KeyExists(QStringLiteral("CLIENT.ID"), QStringLiteral("ORDERS.ID")));
  M.Model()->FRegenerateNameFK = true;
  cust->RegenerateRelationshipNames();
  EXPECT_EQ(r->Name(), QStringLiteral("FK_ORDERS_CLIENT"));
  EXPECT_TRUE(r->KeyExists(QStringLiteral("CLIENT.ID"), QStringLiteral("ORDERS.ID")));
}
