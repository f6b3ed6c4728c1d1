/*
 * Checks tables and their parts. It covers names derived from masks for keys, triggers and checks;
 * keys and columns read from XML; column type, key and required flags; renaming and removing
 * columns with their references; script formatting; table variables and their edit log; parent
 * keys; foreign-key columns; and the primary key staying in step with column flags. The
 * relationship tests join tables with Connect and apply changes through M.Pages()->UpdateAll(). In
 * the AddTable lists a leading "*" marks a primary-key column, as the key checks show.
 */
#include "ModelFixture.h"
#include "foundation/Errors.h"
#include "foundation/XML.h"
#include "model/Domains.h"

// The name follows the mask on each rename. %TABLE_NP% is the name without its schema, %TABLE_SP%
// the schema, %TABLE_NAME% the full name, and ":L3" keeps 3 characters. For SALES.ORDERS this
// gives ORDERS, SALES and TR_ORD. Without a schema, SP is empty, hence "CC__ORDERS".
TEST_F(ModelTest, KeyNamesFollowTableNameThroughMasks) {
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("*ID")});
  TIndexKey* pk = t->IndexKeys()->LocatePrimaryKey();
  ASSERT_NE(pk, nullptr);
  EXPECT_EQ(pk->Name(), QStringLiteral("PK_T"));
  TIndexKey* ix = t->IndexKeys()->CreateIndex();
  // The trailing 1 is literal mask text, which is why the index names end in 1.
  EXPECT_EQ(ix->NameMask(), QStringLiteral("IX_%TABLE_NP%1"));
  auto* tr = static_cast<TTrigger*>(t->TableData()->Triggers()->NewItem());
  tr->SetNameMask(QStringLiteral("TR_%TABLE_NP:L3%"));
  auto* cc = static_cast<TCheckConstraint*>(t->TableData()->CheckConstraints()->NewItem());
  cc->SetNameMask(QStringLiteral("CC_%TABLE_SP%_%TABLE_NAME%"));

  struct Case {
    const char* table;
    const char* pk;
    const char* ix;
    const char* tr;
    const char* cc;
  } cases[] = {
      {"ORDERS", "PK_ORDERS", "IX_ORDERS1", "TR_ORD", "CC__ORDERS"},
      {"SALES.ORDERS", "PK_ORDERS", "IX_ORDERS1", "TR_ORD", "CC_SALES_SALES.ORDERS"},
      // A "%" in the table name is text, never the start of a variable.
      {"50%OFF", "PK_50%OFF", "IX_50%OFF1", "TR_50%", "CC__50%OFF"},
      {"A%TABLE_NP%B", "PK_A%TABLE_NP%B", "IX_A%TABLE_NP%B1", "TR_A%T", "CC__A%TABLE_NP%B"},
  };
  // Text substituted from the table name is not scanned again. "A%TABLE_NP%B" stays as written,
  // and L3 of it is "A%T".
  for (const auto& c : cases) {
    t->SetName(QString::fromLatin1(c.table));
    EXPECT_EQ(pk->Name(), QString::fromLatin1(c.pk)) << c.table;
    EXPECT_EQ(ix->Name(), QString::fromLatin1(c.ix)) << c.table;
    EXPECT_EQ(tr->Name(), QString::fromLatin1(c.tr)) << c.table;
    EXPECT_EQ(cc->Name(), QString::fromLatin1(c.cc)) << c.table;
  }
}

// The mask becomes the name read, MY_KEY, so a later table rename cannot change it. One KEYORDER
// entry for two columns is padded with ASC, and each column gets an empty key length.
TEST_F(ModelTest, KeyReadWithoutMaskKeepsItsName) {
  TDbTable* t = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("A"), QStringLiteral("B")});
  TXMLDocument doc;
  doc.SetXML(QStringLiteral("<R><INDEXKEY><NAME>MY_KEY</NAME><COLUMNS>A,B</COLUMNS>"
                            "<KEYORDER>DESC</KEYORDER></INDEXKEY>"
                            "<INDEXKEY><NAME>EMPTY</NAME><COLUMNS></COLUMNS>"
                            "<KEYORDER>DESC</KEYORDER></INDEXKEY></R>"));
  auto* k = static_cast<TIndexKey*>(t->IndexKeys()->NewItem());
  k->ReadXML(doc.Root()->Items(0));
  EXPECT_EQ(k->Name(), QStringLiteral("MY_KEY"));
  EXPECT_EQ(k->NameMask(), QStringLiteral("MY_KEY"));
  EXPECT_EQ(k->FKeyOrder, (QStringList{"DESC", "ASC"}));
  EXPECT_EQ(k->FKeyLength, (QStringList{"", ""}));
  t->SetName(QStringLiteral("OTHER"));
  EXPECT_EQ(k->Name(), QStringLiteral("MY_KEY"));
  auto* e = static_cast<TIndexKey*>(t->IndexKeys()->NewItem());
  // With no columns, the orders stay empty and the key is not valid.
  e->ReadXML(doc.Root()->Items(1));
  EXPECT_TRUE(e->FColumns.isEmpty());
  EXPECT_TRUE(e->FKeyOrder.isEmpty());
  EXPECT_FALSE(e->Valid());
}

// The type is stored in upper case. The "@" form names a domain, which has no type object and so
// no type values.
TEST_F(ModelTest, ColumnTypeAndKeyFlags) {
  TDbTable* t = AddTable(QStringLiteral("T"), {});
  TColumn* c = t->Columns()->Add(QStringLiteral("C"));
  c->SetDataTypeDef(QStringLiteral("varchar"));
  EXPECT_EQ(c->DataTypeDef(), QStringLiteral("VARCHAR"));
  ASSERT_NE(c->DataTypeDefObject(), nullptr);
  EXPECT_GT(c->DataTypeDefValues().Count(), 0);
  c->SetDataTypeDef(QStringLiteral("@dom"));
  EXPECT_EQ(c->DataTypeDef(), QStringLiteral("@DOM"));
  EXPECT_EQ(c->GetDataTypeDefObject(), nullptr);
  EXPECT_EQ(c->DataTypeDefValues().Count(), 0);
  // A serial type makes the column auto-increment, a plain type clears it.
  c->SetDataTypeDef(QStringLiteral("SERIAL"));
  EXPECT_TRUE(c->AutoIncrement());
  c->SetDataTypeDef(QStringLiteral("VARCHAR"));
  EXPECT_FALSE(c->AutoIncrement());

  // The primary-key flag forces Required, and SetRequired(false) has no effect while it is set.
  // Clearing the primary key leaves Required on until it is cleared again.
  c->SetPrimaryKey(true);
  EXPECT_TRUE(c->Required());
  c->SetRequired(false);
  EXPECT_TRUE(c->Required());
  c->SetPrimaryKey(false);
  EXPECT_TRUE(c->Required());
  c->SetRequired(false);
  EXPECT_FALSE(c->Required());
  // The browser text shows the type in lower case, even though it is stored as VARCHAR.
  EXPECT_TRUE(c->BrowserText().startsWith(QStringLiteral("C: varchar")));
}

// A column's type properties as a file gives them: the type's defaults for
// what the file leaves out, the file's spelling of a name for what it has,
// values the type refuses reset, properties it lacks dropped; without a type
// definition of its own (a domain, an unknown type) the lines stay as read.
TEST_F(ModelTest, ColumnTypePropertiesReadFromFile) {
  // AddOddTypes comes from the fixture and is called before the cases that use FLAGGED and TWICE.
  AddOddTypes();
  TDbTable* t = AddTable(QStringLiteral("T"), {});
  const struct {
    const char* type;
    const char* properties; // inner text of PROPERTIES; none without the element
    const char* autoInc;
    QStringList lines;
    bool autoIncrement;
  } cases[] = {
      {"VARCHAR",
       nullptr,
       nullptr,
       {"Check=", "Collate=", "Default=", "Dimension=", "Length=40"},
       false},
      {"varchar",
       "<CHECK></CHECK><COLLATE>C</COLLATE><DEFAULT>'x'</DEFAULT><DIMENSION></DIMENSION>"
       "<LENGTH>20</LENGTH>",
       nullptr,
       {"CHECK=", "COLLATE=C", "DEFAULT='x'", "DIMENSION=", "LENGTH=20"},
       false},
      {"VARCHAR",
       "<LENGTH>20</LENGTH>",
       nullptr,
       {"Check=", "Collate=", "Default=", "Dimension=", "LENGTH=20"},
       false},
      {"VARCHAR",
       "<SIZE>9</SIZE><LENGTH>abc</LENGTH>",
       nullptr,
       {"Check=", "Collate=", "Default=", "Dimension=", "LENGTH=40"},
       false},
      // The last of two elements of one name counts, spelled as it is.
      {"VARCHAR",
       "<LENGTH>12</LENGTH><length>30</length>",
       nullptr,
       {"Check=", "Collate=", "Default=", "Dimension=", "length=30"},
       false},
      {"CHAR",
       "<LENGTH> </LENGTH>",
       nullptr,
       {"Check=", "Collate=", "Default=", "Dimension=", "LENGTH=1"},
       false},
      {"INTERVAL",
       "<FIELDS>day to hour</FIELDS><PRECISION>9</PRECISION>",
       nullptr,
       {"Check=", "Default=", "Dimension=", "FIELDS=day to hour", "PRECISION=9"},
       false},
      {"INTERVAL",
       "<FIELDS>WEEK</FIELDS>",
       nullptr,
       {"Check=", "Default=", "Dimension=", "FIELDS=", "Precision="},
       false},
      {"FLAGGED",
       "<LOGGED>not logged</LOGGED><RATIO>0.5</RATIO><SIZE>12</SIZE>",
       nullptr,
       {"LOGGED=not logged", "RATIO=0.5", "SIZE=12"},
       false},
      {"FLAGGED",
       "<LOGGED>YES</LOGGED><RATIO>0,5</RATIO><SIZE></SIZE>",
       nullptr,
       {"LOGGED=", "RATIO=", "SIZE=40"},
       false},
      // Two properties of one name ignoring case make one line.
      {"TWICE", "<LEN>7</LEN>", nullptr, {"LEN=7"}, false},
      {"TWICE", "<LEN>x</LEN>", nullptr, {"LEN=10"}, false},
      {"@d_code", "<LENGTH>abc</LENGTH><X>1</X>", nullptr, {"LENGTH=abc", "X=1"}, false},
      {"NOSUCH", "<LENGTH>abc</LENGTH><X>1</X><x>2</x>", nullptr, {"LENGTH=abc", "x=2"}, false},
      // A type without properties keeps none; auto-increment is as read where allowed.
      {"SERIAL", nullptr, nullptr, {}, false},
      {"SERIAL", "<DEFAULT>1</DEFAULT>", "1", {}, true},
      {"INTEGER", nullptr, "1", {"Check=", "Default=", "Dimension="}, false},
  };
  // The column starts as OLD with type DATE, so every expectation shows what ReadXML replaced. For
  // example, "<SIZE>9</SIZE><LENGTH>abc</LENGTH>" on VARCHAR drops SIZE and refuses "abc", which
  // resets the value to the default 40 under the file's spelling "LENGTH".
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + (c.properties ? c.properties : "-"));
    QString xml =
        QStringLiteral("<COLUMN><NAME>C</NAME><TYPE>%1</TYPE>").arg(QLatin1String(c.type));
    if (c.properties)
      xml += QStringLiteral("<PROPERTIES>%1</PROPERTIES>").arg(QLatin1String(c.properties));
    if (c.autoInc)
      xml += QStringLiteral("<AUTOINCREMENT>%1</AUTOINCREMENT>").arg(QLatin1String(c.autoInc));
    xml += QStringLiteral("</COLUMN>");
    TXMLDocument doc;
    doc.SetXML(xml);
    // The column is deleted at the end of each pass, so no case sees another's column.
    TColumn* col = t->Columns()->Add(QStringLiteral("OLD"), QStringLiteral("DATE"));
    col->ReadXML(doc.Root());
    QStringList lines;
    col->DataTypeDefValues().GetStrListValues(lines);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(col->AutoIncrement(), c.autoIncrement);
    // The type read is stored in upper case in every case, domains and unknown types included.
    EXPECT_EQ(col->DataTypeDef(), UpperCase(QString::fromLatin1(c.type)));
    delete col;
  }
}

// Only bracketed references count. They match without regard to case, so "[c]" follows the rename
// of "c" to D, while "[ID]" is untouched.
TEST_F(ModelTest, RemovedColumnMarksReferencesInvalid) {
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("*ID"), QStringLiteral("C")});
  TTableData* d = t->TableData();
  auto* tr = static_cast<TTrigger*>(d->Triggers()->NewItem());
  tr->FCode = QStringLiteral("SET NEW.[c] = 1; [ID]");
  auto* cc = static_cast<TCheckConstraint*>(d->CheckConstraints()->NewItem());
  cc->FCondition = QStringLiteral("[C] > 0");
  d->FScriptAfterCreate = QStringLiteral("-- [C]");
  TIndexKey* ix = d->IndexKeys()->CreateIndex();
  // The second argument selects descending order. Here C is DESC and ID is ASC, which fixes the
  // order entries that the end of the test expects.
  ix->AddColumn(QStringLiteral("C"), true);
  ix->AddColumn(QStringLiteral("ID"), false);

  EXPECT_TRUE(t->RenameColumn(QStringLiteral("c"), QStringLiteral("D")));
  EXPECT_EQ(tr->FCode, QStringLiteral("SET NEW.[D] = 1; [ID]"));
  EXPECT_EQ(ix->FColumns, (QStringList{"D", "ID"}));
  // A name taken by another column is refused.
  EXPECT_FALSE(t->RenameColumn(QStringLiteral("D"), QStringLiteral("id")));

  // RemoveColumn takes the column out of the table and updates its references; the test then frees
  // the object itself.
  TColumn* col = t->Columns()->ColumnByName(QStringLiteral("D"));
  d->RemoveColumn(col);
  delete col;
  EXPECT_EQ(tr->FCode, QStringLiteral("SET NEW.[???] = 1; [ID]"));
  EXPECT_FALSE(tr->IsValid());
  EXPECT_FALSE(cc->IsValid());
  EXPECT_EQ(d->FScriptAfterCreate, QStringLiteral("-- [???]"));
  EXPECT_EQ(ix->FColumns, (QStringList{"ID"}));
  EXPECT_EQ(ix->FKeyOrder, (QStringList{"ASC"}));
}

// Variables match in any case. Each part of S.T%TERM% is quoted, "[a]" becomes "A" quoted, and
// %TERM% becomes ";" after the trailing "\r\n  " is trimmed. The "%TERM%" inside the table name
// stays as literal text.
TEST_F(ModelTest, FormatScriptReplacesTableAndColumnReferences) {
  TDbTable* t = AddTable(QStringLiteral("S.T%TERM%"), {QStringLiteral("A")});
  M.Model()->FUseIdentifierEnclosures = true;
  const QString out =
      t->TableData()->FormatScript(QStringLiteral("x %table_name% [a] %TABLE_NP% %TERM%\r\n  "));
  EXPECT_EQ(out, QStringLiteral("x \"S\".\"T%TERM%\" \"A\" \"T%TERM%\" ;"));
  // An unknown tag throws an EQvError, and the test checks its message text.
  try {
    t->TableData()->GetValue(QStringLiteral("NOPE"));
    FAIL();
  } catch (const EQvError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid tag in TableData.GetValue"));
  }
  EXPECT_EQ(t->TableData()->GetValue(QStringLiteral("U_TABLE_SP")), QStringLiteral("S"));
}

// Each edit entry is a two-digit code followed by a name. 02 renames OWNER to WHO, and 01 adds
// SPACE to each table that lacks it. A therefore gains "SPACE=", while B keeps its own SPACE value
// and order. LoadTableVariables joins the tables in order.
TEST_F(ModelTest, TableVariablesAcrossTheModel) {
  TTableData* a = AddTable(QStringLiteral("A"), {})->TableData();
  TTableData* b = AddTable(QStringLiteral("B"), {})->TableData();
  a->FVariables = QStringList{"OWNER=me"};
  b->FVariables = QStringList{"OWNER=you", "SPACE=ts"};
  M.UpdateTableVariables({"02OWNER=WHO", "01SPACE"});
  QStringList all;
  M.LoadTableVariables(all);
  EXPECT_EQ(all, (QStringList{"WHO=me", "SPACE=", "WHO=you", "SPACE=ts"}));
}

// The log applies in sequence. OWNER is removed by 03, NEW is added with an empty value, and SPACE
// is renamed to AREA in its place, giving AREA=ts then NEW=. GetVariable ignores case and reports
// through valid whether the name was found.
TEST_F(ModelTest, TableVariablesEditLog) {
  TTableData* d = AddTable(QStringLiteral("T"), {})->TableData();
  d->FVariables = QStringList{"OWNER=me", "SPACE=ts"};
  d->UpdateVariables({"01OWNER", "01NEW", "02SPACE=AREA", "03OWNER"});
  EXPECT_EQ(d->FVariables, (QStringList{"AREA=ts", "NEW="}));
  bool valid = false;
  EXPECT_EQ(d->GetVariable(QStringLiteral("area"), valid), QStringLiteral("ts"));
  EXPECT_TRUE(valid);
  d->GetVariable(QStringLiteral("OWNER"), valid);
  EXPECT_FALSE(valid);
}

// After ClearColumns, the PRIMARY KEY columns still come out as A, B, so they follow the column
// flags, not the key's own list.
TEST_F(ModelTest, ParentKeyColumnsAndOrderText) {
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("*A"), QStringLiteral("*B")});
  t->IndexKeys()->LocatePrimaryKey()->ClearColumns();
  EXPECT_EQ(t->GetParentKeyColumns(QStringLiteral("PRIMARY KEY")), (QStringList{"A", "B"}));
  TIndexKey* k = t->IndexKeys()->CreateIndex();
  k->FUnique = true;
  k->AddColumn(QStringLiteral("A"), false);
  k->FKeyLength[0] = QStringLiteral("10");
  k->AddColumn(QStringLiteral("B"), true);
  // The list starts with a placeholder entry, then PRIMARY KEY, then the unique index by name.
  EXPECT_EQ(t->GetParentKeyNames(), (QStringList{"-- UNDEFINED --", "PRIMARY KEY", k->Name()}));
  M.Schema2()->SetIndexKeyLength(true);
  // The "(10)" length appears only while the schema allows index key lengths.
  EXPECT_EQ(k->ColumnOrderText(), QStringLiteral("A(10) ASC, B DESC"));
  M.Schema2()->SetIndexKeyLength(false);
  EXPECT_EQ(k->ColumnOrderText(), QStringLiteral("A ASC, B DESC"));
  EXPECT_EQ(k->KeyType(), QStringLiteral("UNIQUE INDEX"));
  // With A ascending and B descending, the order type reported is DESC.
  EXPECT_EQ(k->GetIndexOrderType(), QStringLiteral("DESC"));
}

// The mask names the new column after the source column. Without reuse, C's ID is taken, so the
// column is named ID1, made required and given the source type INTEGER. With reuse, the existing
// ID is returned, and the mask variable also matches in lower case.
TEST_F(ModelTest, CreateForeignKeyAvoidsOrReusesExistingColumn) {
  TDbTable* p = AddTable(QStringLiteral("P"), {QStringLiteral("*ID")});
  TDbTable* c = AddTable(QStringLiteral("C"), {QStringLiteral("ID")});
  TColumn* src = p->Columns()->Items(0);
  TColumn* made =
      c->Columns()->CreateForeignKey(src, QStringLiteral("%COLUMN_NAME%"), false, false);
  EXPECT_EQ(made->Name(), QStringLiteral("ID1"));
  EXPECT_TRUE(made->Required());
  EXPECT_EQ(made->DataTypeDef(), QStringLiteral("INTEGER"));
  TColumn* reused =
      c->Columns()->CreateForeignKey(src, QStringLiteral("%column_name%"), true, false);
  EXPECT_EQ(reused, c->Columns()->ColumnByName(QStringLiteral("ID")));
  TColumn* named =
      c->Columns()->CreateForeignKey(src, QStringLiteral("P_%COLUMN_NAME%"), true, false);
  EXPECT_EQ(named->Name(), QStringLiteral("P_ID"));
}

// With FOrderPrimaryKey on, the key's C, A sets the flags of A and C. Key columns move to the
// front in table order, giving A, C, B.
TEST_F(ModelTest, PrimaryKeyFlagsAndConstraintStayInStep) {
  M.Model()->FOrderPrimaryKey = true;
  TDbTable* t = AddTable(QStringLiteral("T"),
                         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
  TIndexKey* pk = t->IndexKeys()->LocatePrimaryKey();
  pk->CopyColumns({"C", "A"});
  t->UpdatePrimaryKeyColumns();
  EXPECT_EQ(t->Columns()->GetPrimaryKeyStrings(), (QStringList{"A", "C"}));
  EXPECT_EQ(ColumnNames(t), (QStringList{"A", "C", "B"}));
  // Setting B's flag and updating the constraint appends B to the key without reordering A and C.
  t->Columns()->ColumnByName(QStringLiteral("B"))->SetPrimaryKey(true);
  t->UpdatePrimaryKeyConstraint();
  EXPECT_EQ(pk->FColumns, (QStringList{"A", "C", "B"}));
}

// The VARIABLES text splits on ";" only: a blank belongs to the value.
TEST_F(ModelTest, TableVariablesAreStrictlyDelimitedInTheFile) {
  TTableData* d = AddTable(QStringLiteral("T"), {})->TableData();
  const struct {
    QStringList lines;
    const char* written;
  } cases[] = {
      {{"OWNER=John Smith", "X=1"}, "OWNER=John Smith;X=1"},
      {{"A= padded ", "B=x,y"}, "A= padded ;B=x,y"},
      {{"LIST=a;b", "Q=say \"hi\""}, "\"LIST=a;b\";\"Q=say \"\"hi\"\"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    d->FVariables = c.lines;
    // WriteXML puts the table data under a DATA child of the root R, which is read back below.
    TXMLDocument doc(QStringLiteral("R"));
    d->WriteXML(doc.Root());
    TXMLNode* data = doc.Root()->Find(u"DATA");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ReadString(u"VARIABLES", QString()), QString::fromUtf8(c.written));
    // Clearing first proves that the list comes from the file.
    d->FVariables.clear();
    d->ReadXML(data, false);
    EXPECT_EQ(d->FVariables, c.lines);
  }

  // Files written before quoted every line with a blank; they read the same.
  TXMLDocument old;
  // Quoted lines and a plain X=1 read back to the same three lines.
  old.SetXML(QStringLiteral("<DATA><NAME>T</NAME><VARIABLES>\"OWNER=John Smith\";X=1;"
                            "\"LIST=a;b\"</VARIABLES></DATA>"));
  d->ReadXML(old.Root(), false);
  EXPECT_EQ(d->FVariables, (QStringList{"OWNER=John Smith", "X=1", "LIST=a;b"}));
}

// A relationship taken away leaves its foreign-key column unless the option
// deletes unused ones and nothing else in the table refers to the column.
TEST_F(ModelTest, ForeignKeyColumnsOfADeletedRelationshipFollowAutoDeleteFK) {
  // With the automatic index off, the only index on the foreign-key column is the one a case adds.
  // This isolates the AutoDelete rule: the column is removed only when AutoDelete is on and the
  // column is not indexed.
  M.Model()->FAutoCreateFKIndex = false;
  const struct {
    bool AutoDelete;
    bool Indexed;
    bool Kept;
  } cases[] = {{true, false, false}, {false, false, true}, {true, true, true}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    M.Model()->FAutoDeleteFK = c.AutoDelete;
    // Each pass uses new table names, P0/C0, P1/C1 and so on, so earlier passes do not interfere.
    TDbTable* parent = AddTable(QStringLiteral("P%1").arg(n), {QStringLiteral("*ID")});
    TDbTable* child = AddTable(QStringLiteral("C%1").arg(n), {QStringLiteral("*NO")});
    ++n;
    TDbRelation* r = Connect(parent, child);
    M.Pages()->UpdateAll();
    ASSERT_EQ(r->RelationData()->FTargetColumns.size(), 1);
    const QString fk = r->RelationData()->FTargetColumns.first();
    ASSERT_NE(child->Columns()->ColumnByName(fk), nullptr);
    if (c.Indexed) child->IndexKeys()->CreateIndex()->FColumns = QStringList{fk};
    // The relationship is deleted through the selection: clear, select it alone, delete. UpdateAll
    // then applies the result to the child.
    Main()->ClearSelected();
    Main()->Select(r, true);
    Main()->SelectDelete(false);
    M.Pages()->UpdateAll();
    EXPECT_EQ(child->Columns()->ColumnByName(fk) != nullptr, c.Kept) << fk.toStdString();
    EXPECT_NE(child->Columns()->ColumnByName(QStringLiteral("NO")), nullptr);
  }
}

// A column added to the parent's key reaches the child through the
// relationship; an identifying one makes it part of the child's key too.
TEST_F(ModelTest, ParentKeyGrowthAddsChildColumnsKeyedWhenIdentifying) {
  int n = 0;
  // The child's foreign-key column is made part of its key, or not, and the relationship's
  // identifying state follows after the update.
  for (const bool identifying : {true, false}) {
    SCOPED_TRACE(identifying);
    TDbTable* parent = AddTable(QStringLiteral("PA%1").arg(n), {QStringLiteral("*ID")});
    TDbTable* child = AddTable(QStringLiteral("CH%1").arg(n), {QStringLiteral("*NO")});
    ++n;
    TDbRelation* r = Connect(parent, child);
    ASSERT_EQ(r->RelationData()->FTargetColumns.size(), 1);
    TColumn* first = child->Columns()->ColumnByName(r->RelationData()->FTargetColumns.first());
    ASSERT_NE(first, nullptr);
    first->SetPrimaryKey(identifying);
    child->UpdatePrimaryKeyConstraint();
    M.Pages()->UpdateAll();
    EXPECT_EQ(r->Identifying(), identifying);

    // A second parent key column, passed on by SynchronizeParentKey, adds a second target column
    // to the child. It is a foreign key, and it is keyed only when the relationship is
    // identifying.
    parent->Columns()->Add(QStringLiteral("ID2"), QStringLiteral("INTEGER"))->SetPrimaryKey(true);
    parent->UpdatePrimaryKeyConstraint();
    r->SynchronizeParentKey();
    M.Pages()->UpdateAll();
    const QStringList& targets = r->RelationData()->FTargetColumns;
    ASSERT_EQ(targets.size(), 2);
    EXPECT_EQ(r->RelationData()->FSourceColumns, (QStringList{"ID", "ID2"}));
    TColumn* added = child->Columns()->ColumnByName(targets.at(1));
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->ForeignKey());
    EXPECT_EQ(added->PrimaryKey(), identifying);
    EXPECT_EQ(r->Identifying(), identifying);
  }
}

// The index that a relationship keeps on its foreign-key columns comes with it,
// follows its columns, goes when it is switched off and when the relationship goes.
TEST_F(ModelTest, ForeignKeyAutoIndexLivesWithItsRelationship) {
  // The index is found through the relationship's ID. It tracks the target columns and disappears
  // when the flag is switched off. It returns when the flag is on again, and goes for good when
  // the relationship is deleted.
  M.Model()->FAutoCreateFKIndex = true;
  TDbTable* parent = AddTable(QStringLiteral("P"), {QStringLiteral("*ID")});
  TDbTable* child = AddTable(QStringLiteral("C"), {QStringLiteral("*NO")});
  TDbRelation* r = Connect(parent, child);
  M.Pages()->UpdateAll();
  const QString id = r->ObjectID();
  TIndexKey* ix = child->IndexKeys()->GetRelationshipIndex(id);
  ASSERT_NE(ix, nullptr);
  EXPECT_EQ(ix->FColumns, r->RelationData()->FTargetColumns);

  // A second parent key column: the index covers both foreign-key columns.
  parent->Columns()->Add(QStringLiteral("ID2"), QStringLiteral("INTEGER"))->SetPrimaryKey(true);
  parent->UpdatePrimaryKeyConstraint();
  r->SynchronizeParentKey();
  M.Pages()->UpdateAll();
  ix = child->IndexKeys()->GetRelationshipIndex(id);
  ASSERT_NE(ix, nullptr);
  EXPECT_EQ(ix->FColumns.size(), 2);
  EXPECT_EQ(ix->FColumns, r->RelationData()->FTargetColumns);

  r->RelationData()->FFKAutoIndex = false;
  M.Pages()->UpdateAll();
  EXPECT_EQ(child->IndexKeys()->GetRelationshipIndex(id), nullptr);
  r->RelationData()->FFKAutoIndex = true;
  M.Pages()->UpdateAll();
  ASSERT_NE(child->IndexKeys()->GetRelationshipIndex(id), nullptr);

  Main()->ClearSelected();
  Main()->Select(r, true);
  Main()->SelectDelete(false);
  M.Pages()->UpdateAll();
  EXPECT_EQ(child->IndexKeys()->GetRelationshipIndex(id), nullptr);
  // No index of the child still holds the deleted relationship's ID.
  for (int i = 0; i < child->IndexKeys()->Count(); ++i)
    EXPECT_TRUE(child->IndexKeys()->Items(i)->FRelationshipID.isEmpty());
}
