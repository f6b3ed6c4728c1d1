// The comparison itself: texts, results, pairing, the table roll-up, what is
// included and the order of the list.

#include "CompareFixture.h"
#include "model/Domains.h"
#include "model/Model.h"

#include <QSet>

TEST_F(CompareTest, ComparisonTextsIgnoreBlankLinesAndLetterCaseUnlessAsked) {
  TCompareList list(&S, &T, false);
  struct Case {
    const char* A;
    const char* B;
    bool CaseSensitive;
    const char* Result;
  };
  const Case cases[] = {
      {"CREATE X", "CREATE X", false, "="},
      {"CREATE X#13#10#13#10  #13#10(A)", "CREATE X#13#10(A)#13#10 \t #10", false, "="},
      {"create x", "CREATE X", false, "="},
      {"create x", "CREATE X", true, ""},
      {"", "CREATE X", false, "<"},
      {"CREATE X", "", false, ">"},
      {"CREATE X", "CREATE Y", false, "<>"},
      {"CREATE X", "CREATE Y", true, "<>"},
      {"A#13#10B", "A#10B", false, "="},
      {"", "", true, "="},
  };
  for (const Case& c : cases) {
    list.FCaseSensitive = c.CaseSensitive;
    EXPECT_EQ(list.CompareDDLText(QString::fromLatin1(c.A), QString::fromLatin1(c.B)),
              QString::fromLatin1(c.Result))
        << c.A << " / " << c.B << " case " << c.CaseSensitive;
  }
}

TEST_F(CompareTest, TextsAreStoredEncodedWithoutLeadingLineBreaks) {
  EXPECT_EQ(TCompareObject::EncodeText(QStringLiteral("\r\n\nA\r\nB\n")),
            QStringLiteral("A#13#10B#10"));
  EXPECT_EQ(TCompareObject::DecodeText(QStringLiteral("A#13#10B#10")), QStringLiteral("A\r\nB\n"));
  EXPECT_EQ(TCompareObject::EncodeText(QStringLiteral("\r\n")), QString());
}

TEST_F(CompareTest, EqualModelsHaveNoDifferenceAndEveryTableOnePrimaryKeyItem) {
  for (TModelHolder* m : {&S, &T}) {
    TDbTable* a = AddTable(*m, QStringLiteral("A"), {"*ID", "NAME VARCHAR(20)"});
    TDbTable* b = AddTable(*m, QStringLiteral("B"), {"*ID", "A_ID"});
    AddTable(*m, QStringLiteral("NOKEY"), {"X"});
    Connect(*m, a, b);
  }
  TCompareList list(&S, &T, false);
  list.Compare();
  for (int i = 0; i < list.Count(); ++i)
    EXPECT_EQ(list.Items(i)->CompareResult(), QStringLiteral("="))
        << list.Items(i)->TypeName().toStdString() << " " << list.Items(i)->Caption().toStdString();
  int keys = 0;
  for (int i = 0; i < list.Count(); ++i)
    if (list.Items(i)->ObjectType() == cotPrimaryKey) ++keys;
  EXPECT_EQ(keys, 3);

  // Tables without any key object still get their one key item.
  for (TModelHolder* m : {&S, &T}) {
    auto* t = new TDbTable(m->Pages()->MainPage()->ObjectList());
    t->SetName(QStringLiteral("BARE"));
    t->Columns()->Add(QStringLiteral("X"), QStringLiteral("INTEGER"));
    while (TIndexKey* k = t->IndexKeys()->LocatePrimaryKey())
      delete k;
  }
  list.Compare();
  TCompareObject* bare = Find(list, QStringLiteral("Table"), QStringLiteral("BARE"));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->CompareResult(), QStringLiteral("="));
  QList<TCompareObject*> bareKeys;
  for (TCompareObject* c : list.Children(bare))
    if (c->ObjectType() == cotPrimaryKey) bareKeys.append(c);
  ASSERT_EQ(bareKeys.size(), 1);
  EXPECT_EQ(bareKeys.first()->Caption(), QString());
  EXPECT_EQ(bareKeys.first()->CompareResult(), QStringLiteral("="));
  EXPECT_FALSE(bareKeys.first()->Source() || bareKeys.first()->Target());
}

TEST_F(CompareTest, ADifferingPartMakesTheTableDifferAndEachSideOnlyItemHasItsDirection) {
  AddTable(S, QStringLiteral("A"), {"*ID", "NAME VARCHAR(20)", "NEWCOL"});
  AddTable(T, QStringLiteral("A"), {"*ID", "NAME VARCHAR(40)", "OLDCOL"});
  AddTable(S, QStringLiteral("ONLY_MODEL"), {"*ID"});
  AddTable(T, QStringLiteral("ONLY_DB"), {"*ID"});
  TCompareList list(&S, &T, false);
  list.Compare();
  TCompareObject* a = Find(list, QStringLiteral("Table"), QStringLiteral("A"));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->CompareResult(), QStringLiteral("<>"));
  EXPECT_TRUE(a->SourceDDL().isEmpty() && a->TargetDDL().isEmpty());
  const struct {
    const char* Type;
    const char* Caption;
    const char* Result;
  } expected[] = {{"Column", "NAME", "<>"},     {"Column", "NEWCOL", ">"},
                  {"Column", "OLDCOL", "<"},    {"Column", "ID", "="},
                  {"Table", "ONLY_MODEL", ">"}, {"Table", "ONLY_DB", "<"}};
  for (const auto& e : expected) {
    TCompareObject* item = Find(list, QString::fromLatin1(e.Type), QString::fromLatin1(e.Caption));
    ASSERT_TRUE(item) << e.Caption;
    EXPECT_EQ(item->CompareResult(), QString::fromLatin1(e.Result)) << e.Caption;
  }
  EXPECT_EQ(Find(list, QStringLiteral("Column"), QStringLiteral("NAME"))->Parent(), a);
  EXPECT_TRUE(Find(list, QStringLiteral("Column"), QStringLiteral("NAME"))
                  ->SourceDDL()
                  .contains(QLatin1String("VARCHAR(20)")));
  EXPECT_EQ(Find(list, QStringLiteral("Column"), QStringLiteral("OLDCOL"))->UpdateTypeDB(),
            crtRemove);
  EXPECT_EQ(Find(list, QStringLiteral("Column"), QStringLiteral("NEWCOL"))->UpdateTypeERD(),
            crtRemove);
  QStringList types;
  list.GetObjectTypeNames(types);
  EXPECT_EQ(types, QStringList{QStringLiteral("Table")});
}

TEST_F(CompareTest, IndexesAreComparedOnlyUnderTheIndexOption) {
  TDbTable* s = AddTable(S, QStringLiteral("A"), {"*ID", "X"});
  AddTable(T, QStringLiteral("A"), {"*ID", "X"});
  TIndexKey* ix = s->IndexKeys()->CreateIndex();
  ix->SetName(QStringLiteral("IX_A_X"));
  ix->AddColumn(QStringLiteral("X"), false);
  TCompareList list(&S, &T, true);
  list.Compare();
  EXPECT_EQ(Find(list, QStringLiteral("Table"), QStringLiteral("A"))->CompareResult(),
            QStringLiteral("<>"));
  EXPECT_EQ(Find(list, QStringLiteral("Index"), QStringLiteral("IX_A_X"))->CompareResult(),
            QStringLiteral(">"));
  list.FOptions.Indexes = false;
  list.Compare();
  EXPECT_EQ(Find(list, QStringLiteral("Table"), QStringLiteral("A"))->CompareResult(),
            QStringLiteral("="));
  EXPECT_FALSE(Find(list, QStringLiteral("Index"), QStringLiteral("IX_A_X")));
}

TEST_F(CompareTest, CaseSensitivePairingListsANameThatDiffersOnlyInCase) {
  AddTable(S, QStringLiteral("Foo"), {"*ID"});
  AddTable(T, QStringLiteral("FOO"), {"*ID"});
  AddTable(T, QStringLiteral("Foo"), {"*ID"});
  TCompareList list(&S, &T, false);
  list.FCaseSensitive = true;
  list.Compare();
  QStringList tables;
  for (const QString& r : Rows(list))
    if (r.startsWith(QLatin1String("Table "))) tables.append(r);
  // Each target name has its own item: the exact one pairs, the other is
  // found on the target only. Both keep their place after a stable sort.
  EXPECT_EQ(tables, (QStringList{QStringLiteral("Table Foo ="), QStringLiteral("Table FOO <")}));

  // Without the flag the first one of that name pairs, the other still shows.
  list.FCaseSensitive = false;
  list.Compare();
  tables.clear();
  for (const QString& r : Rows(list))
    if (r.startsWith(QLatin1String("Table "))) tables.append(r);
  // (a table item is named after its source table)
  EXPECT_EQ(tables, (QStringList{QStringLiteral("Table Foo ="), QStringLiteral("Table Foo <")}));
  EXPECT_EQ(Find(list, QStringLiteral("Table"), QStringLiteral("Foo"))->Target()->Name(),
            QStringLiteral("FOO"));
}

TEST_F(CompareTest, ListIsSortedByKindThenObjectNameAndKeepsTheFoundOrderOfEqualNames) {
  S.Schema2()->SetUseSequences(true);
  T.Schema2()->SetUseSequences(true);
  S.Sequences()->Add(QStringLiteral("s.SEQ_A"), aitSequence);
  AddTable(S, QStringLiteral("b.ZED"), {"*ID"});
  AddTable(S, QStringLiteral("a.MID"), {"*ID"});
  AddTable(T, QStringLiteral("ALPHA"), {"*ID"});
  auto* v = new TDbView(S.Pages()->MainPage()->ObjectList());
  v->SetName(QStringLiteral("V1"));
  TCompareList list(&S, &T, false);
  list.Compare();
  QStringList top;
  QStringList idParents;
  for (int i = 0; i < list.Count(); ++i) {
    TCompareObject* item = list.Items(i);
    if (!item->Parent()) top.append(item->TypeName() + QLatin1Char(' ') + item->Caption());
    if (item->ObjectType() == cotColumn) idParents.append(item->Parent()->Caption());
  }
  EXPECT_EQ(top, (QStringList{QStringLiteral("Sequence s.SEQ_A"), QStringLiteral("Table ALPHA"),
                              QStringLiteral("Table a.MID"), QStringLiteral("Table b.ZED"),
                              QStringLiteral("View V1")}));
  // Three columns named ID: in the order their tables were walked.
  EXPECT_EQ(idParents, (QStringList{QStringLiteral("b.ZED"), QStringLiteral("a.MID"),
                                    QStringLiteral("ALPHA")}));
}

TEST_F(CompareTest, EnclosuresAreOffDuringTheRunAndRestoredAlsoOnFailure) {
  for (TModelHolder* m : {&S, &T}) {
    m->GenerateOptions().FUseEnclosures = TGenerateDatabaseConfig::ueUse;
    AddTable(*m, QStringLiteral("A"), {"*ID"});
  }
  auto* v = new TDbView(S.Pages()->MainPage()->ObjectList());
  v->SetName(QStringLiteral("V1"));
  S.Schema2()->Scripts().SetValues(QStringLiteral("CREATE_VIEW"),
                                   QStringLiteral("CREATE VIEW %VIEW_NAME%"));
  TCompareList list(&S, &T, false);
  list.Compare();
  TCompareObject* id = Find(list, QStringLiteral("Column"), QStringLiteral("ID"));
  ASSERT_TRUE(id);
  EXPECT_FALSE(id->SourceDDL().contains(QLatin1Char('"'))) << id->SourceDDL().toStdString();
  EXPECT_TRUE(Find(list, QStringLiteral("View"), QStringLiteral("V1"))
                  ->SourceDDL()
                  .contains(QLatin1String("VIEW V1")));
  EXPECT_EQ(S.GenerateOptions().UseEnclosures(), TGenerateDatabaseConfig::ueUse);
  EXPECT_EQ(T.GenerateOptions().UseEnclosures(), TGenerateDatabaseConfig::ueUse);

  // A broken template stops the run; the option is back all the same.
  S.Schema2()->Scripts().SetValues(QStringLiteral("CREATE_VIEW"),
                                   QStringLiteral("CREATE VIEW {%VIEW_NAME%"));
  EXPECT_ANY_THROW(list.Compare());
  EXPECT_EQ(S.GenerateOptions().UseEnclosures(), TGenerateDatabaseConfig::ueUse);
  EXPECT_EQ(T.GenerateOptions().UseEnclosures(), TGenerateDatabaseConfig::ueUse);
}

TEST_F(CompareTest, ManyTablesSharedOutOverThreadsRollUpEachTableFromItsOwnParts) {
  // Enough tables for the texts to be expanded on several threads: each
  // table's result must come from its own parts, whichever thread did them.
  constexpr int kTables = 300;
  QSet<QString> changed;
  for (int i = 0; i < kTables; ++i) {
    const QString name = QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0'));
    AddTable(S, name, {"*ID", "NAME VARCHAR(20)", "!CODE VARCHAR(8)"});
    // Every seventh table differs in one part, of another kind by turns.
    const bool differs = i % 7 == 3;
    if (differs) changed.insert(name);
    const int kind = (i / 7) % 3;
    QStringList columns{"*ID", differs && kind == 0 ? "NAME VARCHAR(40)" : "NAME VARCHAR(20)"};
    if (!differs || kind != 1) columns.append(QStringLiteral("!CODE VARCHAR(8)"));
    if (differs && kind == 2) columns.append(QStringLiteral("EXTRA"));
    AddTable(T, name, columns);
  }
  // Against another file and against a database (texts in the server's form).
  for (const bool database : {false, true}) {
    TCompareList list(&S, &T, database);
    list.Compare();
    const QStringList first = Rows(list);
    QSet<QString> differingTables;
    int differingParts = 0;
    for (int i = 0; i < list.Count(); ++i) {
      TCompareObject* item = list.Items(i);
      if (item->ObjectType() == cotTable) {
        if (item->Differs()) differingTables.insert(item->Caption());
        int parts = 0;
        for (TCompareObject* c : list.Children(item))
          parts += c->Differs() ? 1 : 0;
        EXPECT_EQ(item->CompareResult(), parts > 0 ? QStringLiteral("<>") : QStringLiteral("="))
            << item->Caption().toStdString() << " database " << database;
      } else if (item->Differs()) {
        ++differingParts;
      }
    }
    EXPECT_EQ(differingTables, changed) << "database " << database;
    EXPECT_EQ(differingParts, changed.size()) << "database " << database;
    // Every run lists the same items in the same order with the same results.
    list.Compare();
    EXPECT_EQ(Rows(list), first) << "database " << database;
  }
  TCompareList list(&S, &T, false);

  // A template that fails on every table stops the run from whichever
  // thread meets it first; the enclosure option is back all the same.
  for (TModelHolder* m : {&S, &T})
    m->GenerateOptions().FUseEnclosures = TGenerateDatabaseConfig::ueUse;
  S.Schema2()->Scripts().SetValues(QStringLiteral("TABLE_COLUMN"),
                                   QStringLiteral("%COLUMN_NAME% {%DATA_TYPE%"));
  EXPECT_ANY_THROW(list.Compare());
  EXPECT_EQ(S.GenerateOptions().UseEnclosures(), TGenerateDatabaseConfig::ueUse);
  EXPECT_EQ(T.GenerateOptions().UseEnclosures(), TGenerateDatabaseConfig::ueUse);
}

TEST_F(CompareTest, DatabaseModeLeavesOutExcludedObjectsAndOtherSchemataAndNeverDomains) {
  S.Schema2()->SetUseDomains(true);
  S.Domains()->Add(QStringLiteral("D_MONEY"), QStringLiteral("NUMERIC"));
  AddTable(S, QStringLiteral("app.KEPT"), {"*ID"});
  AddTable(S, QStringLiteral("other.ELSEWHERE"), {"*ID"});
  AddTable(S, QStringLiteral("NOSCHEMA"), {"*ID"});
  AddTable(S, QStringLiteral("app.LEFT_OUT"), {"*ID"});
  AddTable(T, QStringLiteral("app.KEPT"), {"*ID"});
  AddTable(T, QStringLiteral("app.LEFT_OUT"), {"*ID"});
  TCompareList list(&S, &T, true);
  EXPECT_EQ(list.Schemata(), QStringList{QStringLiteral("APP")});
  list.ExcludeList().append(QStringLiteral("table=APP.left_out"));
  list.Compare();
  QStringList tables;
  for (int i = 0; i < list.Count(); ++i)
    if (!list.Items(i)->Parent())
      tables.append(list.Items(i)->TypeName() + QLatin1Char(' ') + list.Items(i)->Caption());
  EXPECT_EQ(tables,
            (QStringList{QStringLiteral("Table app.KEPT"), QStringLiteral("Table NOSCHEMA")}));

  // A file comparison includes everything, domains too.
  TCompareList files(&S, &T, false);
  files.Compare();
  EXPECT_TRUE(Find(files, QStringLiteral("Domain"), QStringLiteral("D_MONEY")));
  EXPECT_TRUE(Find(files, QStringLiteral("Table"), QStringLiteral("other.ELSEWHERE")));
}

TEST_F(CompareTest, ANoActionRuleEqualsNoRuleAgainstADatabaseOnly) {
  TDbRelation* rels[2] = {};
  for (TModelHolder* m : {&S, &T}) {
    TDbTable* p = AddTable(*m, QStringLiteral("P"), {"*ID"});
    TDbTable* c = AddTable(*m, QStringLiteral("C"), {"*ID", "P_ID"});
    rels[m == &T] = Connect(*m, p, c);
  }
  rels[0]->RelationData()->FDeleteRule = QStringLiteral("CASCADE");
  struct Case {
    const char* Update;
    const char* Delete;
    bool Database;
    const char* Result;
  };
  const Case cases[] = {
      {"NO ACTION", "CASCADE", true, "="},   {"no action", "CASCADE", true, "="},
      {"NO ACTION", "CASCADE", false, "<>"}, {"RESTRICT", "CASCADE", true, "<>"},
      {"", "NO ACTION", true, "<>"}, // CASCADE against NO ACTION still differs
  };
  for (const Case& c : cases) {
    rels[1]->RelationData()->FUpdateRule = QString::fromLatin1(c.Update);
    rels[1]->RelationData()->FDeleteRule = QString::fromLatin1(c.Delete);
    TCompareList list(&S, &T, c.Database);
    list.Compare();
    TCompareObject* fk = nullptr;
    for (int i = 0; i < list.Count(); ++i)
      if (list.Items(i)->ObjectType() == cotForeignKey) fk = list.Items(i);
    ASSERT_TRUE(fk);
    EXPECT_EQ(fk->CompareResult(), QString::fromLatin1(c.Result))
        << c.Update << "/" << c.Delete << (c.Database ? " database" : " file") << "\n"
        << fk->TargetDDL().toStdString();
  }
}

// Catalogues give a domain's column with the domain's type: against a
// database the model's column is compared that way, against a file by the
// domain's name; a column of another type still differs.
TEST_F(CompareTest, AgainstADatabaseAColumnOfADomainIsComparedByTheDomainsType) {
  S.Schema2()->SetUseDomains(true);
  S.Domains()->Add(QStringLiteral("D_NUM"), QStringLiteral("NUMERIC"));
  AddTable(S, QStringLiteral("A"), {"*ID", "N @D_NUM", "M @D_NUM"});
  AddTable(T, QStringLiteral("A"), {"*ID", "N NUMERIC", "M INTEGER"});
  struct Case {
    bool Database;
    const char* Column;
    const char* Result;
  };
  for (const Case& c : {Case{true, "N", "="}, Case{true, "M", "<>"}, Case{false, "N", "<>"}}) {
    TCompareList list(&S, &T, c.Database);
    list.Compare();
    const TCompareObject* item =
        Find(list, QStringLiteral("Column"), QString::fromLatin1(c.Column));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->CompareResult(), QString::fromLatin1(c.Result))
        << c.Column << (c.Database ? " database: " : " file: ") << item->SourceDDL().toStdString()
        << " / " << item->TargetDDL().toStdString();
  }
  EXPECT_FALSE(S.GenerateOptions().NativeDomains());
}

// Firebird keeps one object for a sequence and a generator: against its
// database a counter pairs with the model's of its name whatever kind the
// reader gave it; one the model lacks stays the database's own. Between two
// files the kinds stay apart.
TEST_F(CompareTest, AgainstADatabaseASequenceIsTheGeneratorOfItsName) {
  Load("FIREBIRD2");
  auto add = [](TModelHolder& M, const char* Name, TCounterType Kind) {
    M.Sequences()->Add(QString::fromLatin1(Name), Kind);
  };
  add(S, "SEQ_Order", aitSequence);
  add(S, "GEN_ID", aitGenerator);
  add(T, "SEQ_ORDER", aitGenerator);
  add(T, "GEN_ID", aitGenerator);
  add(T, "GEN_OTHER", aitGenerator);
  {
    TCompareList list(&S, &T, true);
    list.Compare();
    EXPECT_EQ(Rows(list), (QStringList{QStringLiteral("Generator GEN_ID ="),
                                       QStringLiteral("Generator GEN_OTHER <"),
                                       QStringLiteral("Sequence SEQ_ORDER =")}));
  }
  TModelHolder other;
  other.Schema2()->Assign(*S.Schema2());
  add(other, "SEQ_ORDER", aitGenerator);
  TCompareList list(&S, &other, false);
  list.Compare();
  EXPECT_EQ(Find(list, QStringLiteral("Generator"), QStringLiteral("SEQ_ORDER"))->CompareResult(),
            QStringLiteral("<"));
  EXPECT_EQ(Find(list, QStringLiteral("Sequence"), QStringLiteral("SEQ_Order"))->CompareResult(),
            QStringLiteral(">"));
}

// Whether a domain column stands in the database with the domain's default
// and check is the reader's to say: one that gives the column the domain's
// parts is matched with them, any other with the column's type alone. Either
// way the model's generate options are left as they were.
TEST_F(CompareTest, ADomainsDefaultAndCheckCountOnlyWhereTheReaderGivesThemToTheColumn) {
  S.Schema2()->SetUseDomains(true);
  TDomain* domain = S.Domains()->Add(QStringLiteral("D_NUM"), QStringLiteral("NUMERIC"));
  domain->DataTypeDefValues().Write(QStringLiteral("DEFAULT"), QStringLiteral("0"));
  domain->DataTypeDefValues().Write(QStringLiteral("CHECK"), QStringLiteral("VALUE >= 0"));
  AddTable(S, QStringLiteral("A"), {"*ID", "N @D_NUM"});
  TDbTable* theirs = AddTable(T, QStringLiteral("A"), {"*ID", "N NUMERIC"});
  TColumn* n = theirs->Columns()->ColumnByName(QStringLiteral("N"));
  ASSERT_TRUE(n);
  struct Case {
    bool ReaderGivesParts;
    const char* TheirDefault;
    const char* TheirCheck;
    const char* Result;
  };
  for (const Case& c :
       {Case{false, "", "", "="}, Case{false, "0", "", "<>"}, Case{false, "", "N >= 0", "<>"},
        Case{true, "", "", "<>"}, Case{true, "0", "", "<>"}, Case{true, "0", "N >= 0", "="}}) {
    n->DataTypeDefValues().Write(QStringLiteral("DEFAULT"), QString::fromLatin1(c.TheirDefault));
    n->DataTypeDefValues().Write(QStringLiteral("CHECK"), QString::fromLatin1(c.TheirCheck));
    TCompareList list(&S, &T, true);
    list.FOptions.DomainPartsInColumns = c.ReaderGivesParts;
    list.Compare();
    const TCompareObject* item = Find(list, QStringLiteral("Column"), QStringLiteral("N"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->CompareResult(), QString::fromLatin1(c.Result))
        << c.ReaderGivesParts << " '" << c.TheirDefault << "' '" << c.TheirCheck
        << "': " << item->SourceDDL().toStdString() << " / " << item->TargetDDL().toStdString();
    EXPECT_FALSE(S.GenerateOptions().NativeDomains());
    EXPECT_FALSE(T.GenerateOptions().NativeDomains());
  }
}
