/*
 * Gtest checks of the model's object framework, run mostly on the ModelTest fixture (M, AddTable,
 * Connect, Main). They cover qualified-name and mask helpers, ASCII case folding of lookup keys,
 * and name and identifier lookups in collections. Lookups are re-checked after renames, deletes,
 * XML reads and identifier changes, and on both short and padded lists so the scanned and indexed
 * paths give the same answers. Later tests cover Assign and clipboard state, object XML snapshots,
 * table definitions shared by copies on several pages, clash-free names across pages, model-wide
 * name counts, the object iterator, selection and page identifiers.
 */
#include "ModelFixture.h"
#include "foundation/Errors.h"
#include "foundation/XML.h"

// Building a collection without a designer context must throw EQvError with exactly this message;
// reaching FAIL means nothing was thrown.
TEST(FrameworkTest, CollectionNeedsDesigner) {
  try {
    TColumns cols(nullptr, nullptr);
    FAIL() << "no error";
  } catch (const EQvError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Designer context not assigned"));
  }
}

// The split is at the first dot: "sales.orders.x" gives schema "sales" and object "orders.x", and
// a name with no dot has an empty schema. JoinSchemaName drops a blank schema and leaves a name
// that already holds a dot as it is.
TEST(FrameworkTest, QualifiedNameHelpers) {
  EXPECT_EQ(SchemaPartOf(QStringLiteral("sales.orders.x")), QStringLiteral("sales"));
  EXPECT_EQ(ObjectPartOf(QStringLiteral("sales.orders.x")), QStringLiteral("orders.x"));
  EXPECT_EQ(SchemaPartOf(QStringLiteral("orders")), QString());
  EXPECT_EQ(JoinSchemaName(QStringLiteral("s"), QStringLiteral("t")), QStringLiteral("s.t"));
  EXPECT_EQ(JoinSchemaName(QStringLiteral("  "), QStringLiteral("t")), QStringLiteral("t"));
  EXPECT_EQ(JoinSchemaName(QStringLiteral("s"), QStringLiteral("a.t")), QStringLiteral("a.t"));
}

// Each mask replaces %TABLE_NP% by ORDERS, and the variable matches in any case. With ORDERS, L3
// keeps the left three characters "ORD", R2 the right two "RS", and M2,3 three characters from
// position 2, "RDE". An unknown variable stays as written, an unclosed variable drops the rest,
// and an unknown modifier such as Q9 gives the whole value.
TEST(FrameworkTest, MaskSubstitution) {
  struct Case {
    const char* mask;
    const char* expect;
  } cases[] = {
      {"PK_%TABLE_NP%", "PK_ORDERS"},
      {"PK_%table_np:L3%", "PK_ORD"},
      {"X_%TABLE_NP:R2%", "X_RS"},
      {"X_%TABLE_NP:M2,3%", "X_RDE"},
      {"%OTHER%_%TABLE_NP%", "%OTHER%_ORDERS"},
      {"A_%TABLE_NP", "A_"},
      {"X_%TABLE_NP:Q9%", "X_ORDERS"},
  };
  // The mask is streamed into the failure message, so a failing case names itself.
  for (const auto& c : cases)
    EXPECT_EQ(SubstituteMaskVar(QString::fromLatin1(c.mask), QStringLiteral("TABLE_NP"),
                                QStringLiteral("ORDERS")),
              QString::fromLatin1(c.expect))
        << c.mask;
}

// The name indexes fold keys on a fast path for ASCII: it must fold exactly as
// case folding does, or names would be found under one spelling only.
TEST(FrameworkTest, LookupKeysFoldAsCaseFolding) {
  // The keys hold both ASCII cases, the empty string, the punctuation that lies just outside the
  // ASCII letter ranges, and non-ASCII letters (sharp s, accented capital, dotted capital I, a
  // titlecase digraph). These are cases where a fast path that only shifts letter bytes would
  // differ from full case folding.
  const QString keys[] = {QStringLiteral("ORDERS"),      QStringLiteral("orders"),
                          QStringLiteral("Order_Line2"), QString(),
                          QStringLiteral("@[]`{}~"),     QStringLiteral("STRASSE_\u00DF"),
                          QStringLiteral("\u00C9COLE"),  QStringLiteral("x\u0130"),
                          QStringLiteral("\u01C5A")};
  for (const QString& k : keys)
    EXPECT_EQ(FoldLookupKey(k), k.toCaseFolded()) << k.toStdString();
}

// A short list is scanned for a name, a long one looks it up in an index of
// its own (made when the list grows past the short length, or when it is read
// whole): both must answer alike.
TEST_F(ModelTest, NamesInCollections) {
  // Padding 0 keeps the list at two columns; padding 40 adds P0..P39, so every check below also
  // runs on the long, indexed list.
  for (const int padding : {0, 40}) {
    SCOPED_TRACE(padding);
    QStringList names{QStringLiteral("X"), QStringLiteral("X1")};
    for (int i = 0; i < padding; ++i)
      names.append(QStringLiteral("P%1").arg(i));
    TDbTable* t = AddTable(QStringLiteral("T%1").arg(padding), names);
    TColumns* cols = t->Columns();
    // X and X1 are taken, so base X yields X2. A free base with 0 comes back bare, while 1 appends
    // a number even though COL is free.
    EXPECT_EQ(cols->GenerateName(QStringLiteral("X"), 0), QStringLiteral("X2"));
    EXPECT_EQ(cols->GenerateName(QStringLiteral("COL"), 0), QStringLiteral("COL"));
    EXPECT_EQ(cols->GenerateName(QStringLiteral("COL"), 1), QStringLiteral("COL1"));
    // Lookups ignore case and follow renames.
    EXPECT_EQ(cols->LocateName(QStringLiteral("x1")), cols->Items(1));
    // Rename finds the old name regardless of case ("x1" for X1), and the old spelling must then
    // vanish from lookups.
    ASSERT_TRUE(cols->Rename(QStringLiteral("x1"), QStringLiteral("Y")));
    EXPECT_EQ(cols->LocateName(QStringLiteral("X1")), nullptr);
    EXPECT_EQ(cols->LocateName(QStringLiteral("y")), cols->Items(1));
    EXPECT_EQ(cols->LocateObjectID(cols->Items(1)->ObjectID()), cols->Items(1));
    if (padding > 0) {
      // Items 0 and 1 are X and Y, and P0 starts at index 2, so P39 sits at index 41 and is found
      // by a lower-case key.
      EXPECT_EQ(cols->LocateName(QStringLiteral("p39")), cols->Items(41));
    }
    // First match in list order when two items share a name.
    cols->Items(1)->SetName(QStringLiteral("X"));
    EXPECT_EQ(cols->LocateName(QStringLiteral("X")), cols->Items(0));
    // CheckName is false because item 1 is already named X, and names compare without case.
    EXPECT_FALSE(cols->CheckName(cols->Items(0), QStringLiteral("x")));
    // DestroyObject removes only the first X (item 0), so one column plus the padding remains. The
    // survivor may then keep "X", because CheckName does not count the item against itself.
    EXPECT_TRUE(cols->DestroyObject(QStringLiteral("X")));
    EXPECT_EQ(cols->Count(), 1 + padding);
    EXPECT_TRUE(cols->CheckName(cols->Items(0), QStringLiteral("X")));
    EXPECT_FALSE(cols->DestroyObject(QStringLiteral("nothing")));
  }
}

// A list read as a whole is indexed once at its end: look-ups by name and
// identifier, renames and the model-wide uniqueness check must all see it.
TEST_F(ModelTest, CollectionReadFromXmlIsIndexed) {
  // "a" repeats "A" in another case, to check which item a name lookup returns after reading.
  for (const int padding : {0, 40}) {
    SCOPED_TRACE(padding);
    QStringList names{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("a")};
    for (int i = 0; i < padding; ++i)
      names.append(QStringLiteral("P%1").arg(i));
    TDbTable* src = AddTable(QStringLiteral("S%1").arg(padding), names);
    TXMLDocument doc(QStringLiteral("ROOT"));
    src->Columns()->WriteXML(doc.Root());
    // The target starts with a column OLD, so the test shows whether ReadXML replaces the list or
    // adds to it.
    TDbTable* dst = AddTable(QStringLiteral("D%1").arg(padding), {QStringLiteral("*OLD")});
    TColumns* cols = dst->Columns();
    cols->ReadXML(doc.Root());
    // The count is 3 plus padding and OLD is not found, so reading replaced the existing items.
    ASSERT_EQ(cols->Count(), 3 + padding);
    EXPECT_EQ(cols->LocateName(QStringLiteral("old")), nullptr);
    // Both A and a match "a"; the first in list order (item 0) wins, not item 2.
    EXPECT_EQ(cols->LocateName(QStringLiteral("a")), cols->Items(0));
    EXPECT_EQ(cols->LocateName(QStringLiteral("b")), cols->Items(1));
    // Identifiers come from the XML, so the source's third column is found by its identifier at
    // the same place in the copy.
    EXPECT_EQ(cols->LocateObjectID(src->Columns()->Items(2)->ObjectID()), cols->Items(2));
    EXPECT_FALSE(cols->CheckName(cols->Items(2), QStringLiteral("A")));
    cols->Items(1)->SetName(QStringLiteral("C"));
    EXPECT_EQ(cols->LocateName(QStringLiteral("B")), nullptr);
    EXPECT_EQ(cols->LocateName(QStringLiteral("c")), cols->Items(1));
    // A plain delete, not DestroyObject, must still leave the index. The former item 2 "a" moves
    // to index 1 and is then the first match.
    delete cols->Items(0);
    EXPECT_EQ(cols->LocateName(QStringLiteral("a")), cols->Items(1));
  }

  // The primary key PK_D read back is found by the model-wide check.
  TDbTable* dst = AddTable(QStringLiteral("D"), {QStringLiteral("*OLD")});
  // The keys are written and read back in place, so the primary key PK_D exists only as a read
  // item.
  TXMLDocument keys(QStringLiteral("ROOT"));
  dst->IndexKeys()->WriteXML(keys.Root());
  dst->IndexKeys()->ReadXML(keys.Root());
  ASSERT_NE(dst->IndexKeys()->LocateName(QStringLiteral("pk_d")), nullptr);
  int count = -1;
  // The count is an out parameter: 1 while only the key holds the name, and 2 with a table of the
  // same name, which also makes NameIsUnique false.
  EXPECT_TRUE(M.NameIsUnique(QStringLiteral("PK_D"), count));
  EXPECT_EQ(count, 1);
  AddTable(QStringLiteral("PK_D"), {});
  EXPECT_FALSE(M.NameIsUnique(QStringLiteral("PK_D"), count));
  EXPECT_EQ(count, 2);
}

// The identifier index is made at the first look-up: identifier changes,
// removals and new items before and after that must all be seen.
TEST_F(ModelTest, IdentifierLookupsFollowChangesBeforeAndAfterTheFirst) {
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("A"), QStringLiteral("B")});
  TColumns* cols = t->Columns();
  TColumn* a = cols->Items(0);
  TColumn* b = cols->Items(1);
  const QString firstOfB = b->ObjectID();
  b->GenerateNewID(); // before any look-up
  EXPECT_EQ(cols->LocateObjectID(firstOfB), nullptr);
  EXPECT_EQ(cols->LocateObjectID(b->ObjectID()), b);
  EXPECT_EQ(cols->LocateObjectID(a->ObjectID()), a);

  const QString secondOfB = b->ObjectID();
  b->GenerateNewID(); // after the index exists
  EXPECT_EQ(cols->LocateObjectID(secondOfB), nullptr);
  EXPECT_EQ(cols->LocateObjectID(b->ObjectID()), b);
  // A column added after the index exists must be found without a rebuild.
  TColumn* c = cols->Add(QStringLiteral("C"));
  EXPECT_EQ(cols->LocateObjectID(c->ObjectID()), c);
  const QString idOfA = a->ObjectID();
  delete a;
  EXPECT_EQ(cols->LocateObjectID(idOfA), nullptr);
  // Two items with one identifier: the first in list order.
  c->Assign(b);
  EXPECT_EQ(cols->LocateObjectID(b->ObjectID()), b);

  const QString idOfC = c->ObjectID();
  // Clear drops every item together with the index. D, added afterwards, must follow its own
  // identifier change as on the first round.
  cols->Clear();
  EXPECT_EQ(cols->LocateObjectID(idOfC), nullptr);
  TColumn* d = cols->Add(QStringLiteral("D"));
  const QString firstOfD = d->ObjectID();
  d->GenerateNewID();
  EXPECT_EQ(cols->LocateObjectID(firstOfD), nullptr);
  EXPECT_EQ(cols->LocateObjectID(d->ObjectID()), d);
}

TEST_F(ModelTest, CheckNameCountsOnlyTheSameClass) {
  // A key and columns in one generic collection: only the same class clashes.
  TDataCollection mixed(&M, QStringLiteral("MIXED"), TColumn::ClassType());
  auto* col = new TColumn(nullptr);
  col->SetOwner(&mixed);
  col->SetName(QStringLiteral("N"));
  auto* key = new TIndexKey(nullptr);
  key->SetOwner(&mixed);
  key->SetName(QStringLiteral("K"));
  auto* other = new TColumn(nullptr);
  other->SetOwner(&mixed);
  other->SetName(QStringLiteral("O"));
  // K belongs to an index key, so a column may take "k". N is held by another column, so "n"
  // clashes regardless of case.
  EXPECT_TRUE(mixed.CheckName(other, QStringLiteral("k")));
  EXPECT_FALSE(mixed.CheckName(other, QStringLiteral("n")));
}

TEST_F(ModelTest, AppendAndAppendObjectsRename) {
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("ID"), QStringLiteral("NAME")});
  TDbTable* b = AddTable(QStringLiteral("B"), {QStringLiteral("ID")});
  // Append copies the columns after the existing ones, and the clashing ID becomes ID1.
  b->Columns()->Append(a->Columns());
  EXPECT_EQ(ColumnNames(b), (QStringList{"ID", "ID1", "NAME"}));
  // Append copies identifiers too.
  EXPECT_EQ(b->Columns()->Items(1)->ObjectID(), a->Columns()->Items(0)->ObjectID());

  TDbTable* c = AddTable(QStringLiteral("C"), {QStringLiteral("NAME")});
  TColumn* moved = a->Columns()->ColumnByName(QStringLiteral("NAME"));
  // AppendObjects moves the column: it leaves A, and because C already has NAME it is renamed
  // NAME1.
  c->Columns()->AppendObjects({moved});
  EXPECT_EQ(ColumnNames(c), (QStringList{"NAME", "NAME1"}));
  EXPECT_EQ(ColumnNames(a), (QStringList{"ID"}));
  EXPECT_EQ(c->Columns()->ColumnByName(QStringLiteral("name1")), moved);
}

TEST_F(ModelTest, AssignCopiesIdentifierExceptInClipboardState) {
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("A")});
  TColumn* src = t->Columns()->Items(0);
  src->SetDescription(QStringLiteral("desc"));
  TColumn* copy = t->Columns()->Add(QStringLiteral("B"));
  // Assign copies identifier, name and description, so copy now duplicates src until GenerateNewID
  // gives it a 38-character identifier that the collection's index finds.
  copy->Assign(src);
  EXPECT_EQ(copy->ObjectID(), src->ObjectID());
  EXPECT_EQ(copy->Name(), QStringLiteral("A"));
  EXPECT_EQ(copy->Description(), QStringLiteral("desc"));
  copy->GenerateNewID();
  EXPECT_NE(copy->ObjectID(), src->ObjectID());
  EXPECT_EQ(copy->ObjectID().size(), 38);
  EXPECT_EQ(t->Columns()->LocateObjectID(copy->ObjectID()), copy);

  // While dsClipboard is in the designer state, Assign keeps the target's own identifier but still
  // copies the name. The flag is removed before checking so the rest of the model sees the normal
  // state.
  M.FDesignerState.Include(dsClipboard);
  TColumn* clip = t->Columns()->Add(QStringLiteral("C"));
  const QString fresh = clip->ObjectID();
  clip->Assign(src);
  M.FDesignerState.Exclude(dsClipboard);
  EXPECT_EQ(clip->ObjectID(), fresh);
  EXPECT_EQ(clip->Name(), QStringLiteral("A"));
}

TEST_F(ModelTest, ObjectXMLSnapshotRestores) {
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("A")});
  TColumn* c = t->Columns()->Items(0);
  // GetObjectXML captures name and Required; SetObjectXML puts both back after they were changed.
  const QString snapshot = c->GetObjectXML();
  c->SetName(QStringLiteral("CHANGED"));
  c->SetRequired(true);
  c->SetObjectXML(snapshot);
  EXPECT_EQ(c->Name(), QStringLiteral("A"));
  EXPECT_FALSE(c->Required());
}

TEST_F(ModelTest, SharedDefinitionAcrossPages) {
  TDesignPage* p2 = M.Pages()->CreatePage();
  EXPECT_EQ(p2->PageID(), 1);
  // The copy on the second page shares identifier and TableData with t, and the table list still
  // holds one definition. So column and name changes through the copy show on t, while position
  // (Left) stays per object.
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("*ID")});
  auto* copy = static_cast<TDbTable*>(t->CopyInstance(p2->ObjectList()));
  EXPECT_EQ(copy->ObjectID(), t->ObjectID());
  EXPECT_EQ(copy->TableData(), t->TableData());
  EXPECT_EQ(M.TableList()->Count(), 1);
  copy->Columns()->Add(QStringLiteral("SEEN"));
  EXPECT_EQ(t->Columns()->ColumnByName(QStringLiteral("SEEN")) != nullptr, true);
  copy->SetName(QStringLiteral("RENAMED"));
  EXPECT_EQ(t->Name(), QStringLiteral("RENAMED"));
  copy->SetLeft(200);
  EXPECT_EQ(t->Left(), 0);

  // Deleting the copy keeps the definition, since t still uses it. Once t is gone too, the list is
  // empty and writes no element.
  delete copy;
  ASSERT_EQ(M.TableList()->Count(), 1);
  EXPECT_EQ(t->Columns()->Count(), 2);
  TXMLDocument doc(QStringLiteral("ROOT"));
  M.TableList()->WriteXML(doc.Root());
  EXPECT_EQ(doc.Root()->Count(), 1);
  delete t;
  EXPECT_EQ(M.TableList()->Count(), 0);
  TXMLDocument empty(QStringLiteral("ROOT"));
  M.TableList()->WriteXML(empty.Root());
  EXPECT_EQ(empty.Root()->Count(), 0);
}

TEST_F(ModelTest, DefinitionWithoutClientsIsNotWritten) {
  TDbTable* t = AddTable(QStringLiteral("T"), {});
  // NewData makes a definition that no design object uses; only t's definition may be written.
  auto* orphan = static_cast<TTableData*>(M.TableList()->NewData());
  orphan->SetID(NewGuidString());
  TXMLDocument doc(QStringLiteral("ROOT"));
  M.TableList()->WriteXML(doc.Root());
  ASSERT_EQ(doc.Root()->Count(), 1);
  // Root child 0 is the list's element; its only child is t's definition, identified by t's
  // ObjectID.
  EXPECT_EQ(doc.Root()->Items(0)->Count(), 1);
  EXPECT_EQ(doc.Root()->Items(0)->Items(0)->ReadString(u"ID", QString()), t->ObjectID());
}

TEST_F(ModelTest, NewDesignObjectNamesAvoidClashes) {
  AddTable(QStringLiteral("T"), {});
  TDesignPage* p2 = M.Pages()->CreatePage();
  auto* t2 = new TDbTable(p2->ObjectList());
  // Names clash across pages without regard to case: "t" against T becomes t2, keeping its own
  // spelling, and the next T becomes T3.
  t2->SetName(QStringLiteral("t"));
  p2->RegisterObject(t2);
  EXPECT_EQ(t2->Name(), QStringLiteral("t2"));
  // Registering on another page placed a copy on the main page.
  EXPECT_NE(Main()->ObjectList()->GetObjectID(t2->ObjectID()), nullptr);
  auto* t3 = new TDbTable(Main()->ObjectList());
  t3->SetName(QStringLiteral("T"));
  Main()->RegisterObject(t3);
  EXPECT_EQ(t3->Name(), QStringLiteral("T3"));
  // A relationship shares the name space of tables.
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("*ID")});
  TDbTable* b = AddTable(QStringLiteral("B"), {});
  // With the FK name template set to T, the relationship's name clashes with the tables and
  // becomes T4.
  M.Model()->FFKConstraintNameTPL = QStringLiteral("T");
  TDbRelation* r = Connect(a, b);
  EXPECT_EQ(r->Name(), QStringLiteral("T4"));
}

TEST_F(ModelTest, NameIsUniqueCountsTablePartsAndBlankNames) {
  TDbTable* t = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*ID")});
  int count = -1;
  // A blank name counts zero holders and is unique. "orders" counts the table once, whatever the
  // case.
  EXPECT_TRUE(M.NameIsUnique(QStringLiteral("  "), count));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(M.NameIsUnique(QStringLiteral("orders"), count));
  EXPECT_EQ(count, 1);
  // The primary key constraint is PK_ORDERS; a table of that name clashes.
  AddTable(QStringLiteral("PK_ORDERS"), {});
  EXPECT_FALSE(M.NameIsUnique(QStringLiteral("PK_ORDERS"), count));
  EXPECT_EQ(count, 2);
  (void)t;
}

TEST_F(ModelTest, ObjectIteratorFindsFirstByName) {
  TObjectIterator it;
  TDbTable* a = AddTable(QStringLiteral("A"), {});
  TDbTable* b = AddTable(QStringLiteral("B"), {});
  it.Add(a);
  it.Add(b);
  // First and Next walk the objects in Add order and return null past the end. IndexOfName and
  // GetObject compare names without case.
  EXPECT_EQ(it.First(), a);
  EXPECT_EQ(it.Next(), b);
  EXPECT_EQ(it.Next(), nullptr);
  EXPECT_EQ(it.IndexOfName(QStringLiteral("b")), 1);
  EXPECT_EQ(it.GetObject(QStringLiteral("c")), nullptr);
}

TEST_F(ModelTest, SelectionForgetsDestroyedObjects) {
  TDbTable* t = AddTable(QStringLiteral("T"), {});
  TDesignPage* p2 = M.Pages()->CreatePage();
  auto* copy = static_cast<TDesignObject*>(t->CopyInstance(p2->ObjectList()));
  // The selection belongs to the second page; deleting the selected object must take it out,
  // leaving the count at zero.
  p2->Select(copy, true);
  EXPECT_EQ(p2->SelCount(), 1);
  delete copy;
  EXPECT_EQ(p2->SelCount(), 0);
}

TEST_F(ModelTest, PagesGetSmallestFreeIdentifier) {
  TDesignPage* p1 = M.Pages()->CreatePage();
  TDesignPage* p2 = M.Pages()->CreatePage();
  // Created pages get 1 and then 2. With 1 freed, the next page reuses 1 and its default name
  // carries that number.
  EXPECT_EQ(p2->PageID(), 2);
  delete p1;
  TDesignPage* p3 = M.Pages()->CreatePage();
  EXPECT_EQ(p3->PageID(), 1);
  EXPECT_EQ(p3->Name(), QStringLiteral("New page 1"));
}
