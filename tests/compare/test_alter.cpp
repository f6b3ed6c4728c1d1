// Marking and the alter script: groups, headings, statements, and the script
// keeping data and foreign keys intact.

#include "CompareFixture.h"

namespace {

QString Script(TCompareList& List) {
  QStringList lines;
  List.GetAlterScript(lines);
  return lines.join(QStringLiteral("\n"));
}

} // namespace

TEST_F(CompareTest, ANewColumnOfADifferingTableIsAddedUnderItsHeadingOnly) {
  AddTable(S, QStringLiteral("A"), {"*ID", "NOTE VARCHAR(10)"});
  AddTable(T, QStringLiteral("A"), {"*ID"});
  TCompareList list(&S, &T, true);
  list.Compare();
  list.MarkAllDifferences();
  EXPECT_FALSE(Find(list, QStringLiteral("Table"), QStringLiteral("A"))->Checked());
  EXPECT_TRUE(Find(list, QStringLiteral("Column"), QStringLiteral("NOTE"))->Checked());
  // The drop half has its heading but no statement.
  EXPECT_EQ(Script(list), QStringLiteral("/* Drop Table Columns */\r\n\n"
                                         "/* Create Table Columns */\r\n\n"
                                         "ALTER TABLE A ADD COLUMN NOTE VARCHAR(10);\n"));
}

TEST_F(CompareTest, ATableOnlyInTheDatabaseLosesItsForeignKeysBeforeItIsDropped) {
  TDbTable* p = AddTable(T, QStringLiteral("P"), {"*ID"});
  TDbTable* c = AddTable(T, QStringLiteral("C"), {"*ID", "P_ID"});
  Connect(T, p, c);
  AddTable(S, QStringLiteral("C"), {"*ID", "P_ID"});
  TCompareList list(&S, &T, true);
  list.Compare();
  // Only the table is ticked: the key of the other table referencing it
  // is dropped with it all the same, or the server refuses the drop.
  list.Mark({Find(list, QStringLiteral("Table"), QStringLiteral("P"))});
  const QString script = Script(list);
  const qsizetype fk = script.indexOf(QLatin1String("ALTER TABLE C DROP CONSTRAINT"));
  const qsizetype table = script.indexOf(QLatin1String("DROP TABLE P;"));
  EXPECT_GE(fk, 0) << script.toStdString();
  EXPECT_GT(table, fk) << script.toStdString();
  EXPECT_LT(script.indexOf(QLatin1String("/* Drop Foreign Key Constraints */")), fk);
  EXPECT_FALSE(script.contains(QLatin1String("CREATE")) || script.contains(QLatin1String("ADD")))
      << script.toStdString();
}

TEST_F(CompareTest, AForeignKeyOfARecreatedParentIsDroppedFirstAndMadeAgain) {
  // The view is made again because it differs; the table the key points at is
  // re-created (ticked while present on both sides) and keeps its reference.
  for (TModelHolder* m : {&S, &T}) {
    TDbTable* p = AddTable(*m, QStringLiteral("P"), {"*ID"});
    TDbTable* c = AddTable(*m, QStringLiteral("C"), {"*ID", "P_ID"});
    Connect(*m, p, c);
  }
  TCompareList list(&S, &T, false);
  list.Compare();
  TCompareObject* p = Find(list, QStringLiteral("Table"), QStringLiteral("P"));
  ASSERT_TRUE(p);
  list.Mark({p});
  ASSERT_TRUE(p->Checked());
  const QString script = Script(list);
  const qsizetype dropFk = script.indexOf(QLatin1String("ALTER TABLE C DROP CONSTRAINT"));
  const qsizetype dropTable = script.indexOf(QLatin1String("DROP TABLE P;"));
  const qsizetype createTable = script.indexOf(QLatin1String("CREATE TABLE P"));
  const qsizetype createFk = script.indexOf(QLatin1String("ALTER TABLE C ADD"));
  EXPECT_TRUE(dropFk >= 0 && dropFk < dropTable && dropTable < createTable &&
              createTable < createFk)
      << script.toStdString();
}

TEST_F(CompareTest, AChangedColumnIsAlteredInPlaceWhereTheProductCan) {
  AddTable(S, QStringLiteral("A"), {"*ID", "!NAME VARCHAR(40)"});
  AddTable(T, QStringLiteral("A"), {"*ID", "NAME VARCHAR(20)"});
  TCompareList list(&S, &T, true);
  list.Compare();
  list.MarkAllDifferences();
  const QString script = Script(list);
  EXPECT_FALSE(script.contains(QLatin1String("DROP COLUMN"))) << script.toStdString();
  EXPECT_TRUE(script.contains(
      QLatin1String("ALTER TABLE A ALTER COLUMN NAME TYPE VARCHAR(40) USING NAME::VARCHAR(40);")))
      << script.toStdString();
  EXPECT_TRUE(script.contains(QLatin1String("ALTER TABLE A ALTER COLUMN NAME SET NOT NULL;")));
  EXPECT_FALSE(script.contains(QLatin1String("Warning")));
}

TEST_F(CompareTest, WithoutAnInPlaceAlterTheScriptNamesEveryColumnWhoseDataItDiscards) {
  Load("SQLITE3");
  // A product that can neither alter a column nor rebuild a table.
  S.Schema2()->Scripts().SetValues(QStringLiteral("REBUILD_TABLE"), QString());
  AddTable(S, QStringLiteral("A"), {"*ID", "NAME VARCHAR(40)", "QTY INTEGER"});
  AddTable(T, QStringLiteral("A"), {"*ID", "NAME VARCHAR(20)", "QTY TEXT"});
  TCompareList list(&S, &T, true);
  list.Compare();
  list.MarkAllDifferences();
  QStringList lines;
  list.GetAlterScript(lines);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.first().startsWith(QLatin1String("/* Warning")));
  EXPECT_TRUE(lines.first().contains(QLatin1String("A.NAME, A.QTY")))
      << lines.first().toStdString();
  const QString script = lines.join(QLatin1Char('\n'));
  EXPECT_TRUE(script.contains(QLatin1String("DROP COLUMN NAME")));
}

TEST_F(CompareTest, MarkingTicksWholeTablesOrTheDifferingPartsAndHeadingsStayForEmptyGroups) {
  AddTable(S, QStringLiteral("NEWT"), {"*ID"});
  AddTable(S, QStringLiteral("A"), {"*ID", "X"});
  AddTable(T, QStringLiteral("A"), {"X"});
  TCompareList list(&S, &T, true);
  list.Compare();
  list.MarkAllDifferences();
  EXPECT_TRUE(Find(list, QStringLiteral("Table"), QStringLiteral("NEWT"))->Checked());
  // The new table's own parts come with its create statement.
  for (int i = 0; i < list.Count(); ++i)
    if (list.Items(i)->Parent() && list.Items(i)->Parent()->Caption() == u"NEWT") {
      EXPECT_FALSE(list.Items(i)->Checked()) << list.Items(i)->Caption().toStdString();
    }
  QList<TCompareObject*> keys;
  list.GetCheckedObjects(keys, CompareKindBit(cotPrimaryKey));
  ASSERT_EQ(keys.size(), 1);
  EXPECT_EQ(keys.first()->Parent()->Caption(), QStringLiteral("A"));
  const QString script = Script(list);
  // The key exists on the model side only: a heading for the drop half with
  // no statement, then the key made.
  EXPECT_TRUE(script.contains(
      QLatin1String("/* Drop Primary Key Constraints */\r\n\n/* Drop Table Columns */")))
      << script.toStdString();
  EXPECT_TRUE(script.contains(QLatin1String("PRIMARY KEY (ID)")));
  EXPECT_LT(script.indexOf(QLatin1String("CREATE TABLE NEWT")),
            script.indexOf(QLatin1String("/* Create Primary Key Constraints */")));
}

TEST_F(CompareTest, WhatOnlyARebuildCanChangeRebuildsTheTableAndKeepsTheSharedColumnsRows) {
  Load("SQLITE3");
  TDbTable* a = AddTable(S, QStringLiteral("A"), {"*ID", "!NAME TEXT", "QTY INTEGER", "NEWC TEXT"});
  AddTable(T, QStringLiteral("A"), {"*ID", "NAME TEXT", "QTY INTEGER", "OLDC TEXT"});
  TIndexKey* ix = a->IndexKeys()->CreateIndex();
  ix->SetName(QStringLiteral("IX_A_QTY"));
  ix->AddColumn(QStringLiteral("QTY"), false);
  // Only a column added: the product does that in place.
  AddTable(S, QStringLiteral("B"), {"*ID", "NOTE TEXT"});
  AddTable(T, QStringLiteral("B"), {"*ID"});
  TCompareList list(&S, &T, true);
  list.Compare();
  list.MarkAllDifferences();
  const QString script = Script(list);
  const QStringList order{
      QStringLiteral("PRAGMA foreign_keys = OFF;"), QStringLiteral("BEGIN TRANSACTION;"),
      QStringLiteral("CREATE TABLE qv_new_A ("), QStringLiteral("NAME TEXT NOT NULL"),
      QStringLiteral("INSERT INTO qv_new_A (ID, NAME, QTY) SELECT ID, NAME, QTY FROM A;"),
      QStringLiteral("DROP TABLE A;"), QStringLiteral("ALTER TABLE qv_new_A RENAME TO A;"),
      QStringLiteral("CREATE INDEX IX_A_QTY ON A (QTY);"),
      // References are checked once everything is in place, then on again.
      QStringLiteral("FROM pragma_foreign_key_check;"), QStringLiteral("COMMIT;"),
      QStringLiteral("PRAGMA foreign_keys = ON;")};
  qsizetype at = -1;
  for (const QString& step : order) {
    const qsizetype next = script.indexOf(step);
    EXPECT_GT(next, at) << step.toStdString() << "\n" << script.toStdString();
    at = next;
  }
  // The rebuilt table's parts are not changed on their own as well.
  EXPECT_FALSE(script.contains(QLatin1String("DROP COLUMN OLDC"))) << script.toStdString();
  EXPECT_FALSE(script.contains(QLatin1String("ADD COLUMN NEWC"))) << script.toStdString();
  EXPECT_FALSE(script.contains(QLatin1String("Warning")));
  EXPECT_TRUE(script.contains(QLatin1String("ALTER TABLE B ADD COLUMN NOTE TEXT;")));
  EXPECT_FALSE(script.contains(QLatin1String("qv_new_B")));
  EXPECT_EQ(script.count(QLatin1String("BEGIN TRANSACTION;")), 1) << script.toStdString();
  EXPECT_EQ(script.count(QLatin1String("PRAGMA foreign_keys = ON;")), 1);
  EXPECT_TRUE(script.trimmed().endsWith(QLatin1String("PRAGMA foreign_keys = ON;")));

  // Without a rebuild the script is left as it is.
  Find(list, QStringLiteral("Table"), QStringLiteral("A"))->SetChecked(false);
  for (TCompareObject* c : list.Children(Find(list, QStringLiteral("Table"), QStringLiteral("A"))))
    c->SetChecked(false);
  const QString plain = Script(list);
  EXPECT_TRUE(plain.contains(QLatin1String("ALTER TABLE B ADD COLUMN NOTE TEXT;")));
  EXPECT_FALSE(plain.contains(QLatin1String("foreign_keys"))) << plain.toStdString();
  EXPECT_FALSE(plain.contains(QLatin1String("TRANSACTION"))) << plain.toStdString();
}

TEST_F(CompareTest, AnAlteredColumnChangesOnlyWhatDiffersWhereEachChangeIsAStatement) {
  struct Case {
    const char* Model;
    const char* ModelDefault;
    const char* Database;
    const char* DatabaseDefault;
    QStringList Expected;
    QStringList Absent;
  };
  const Case cases[] = {
      {"NAME VARCHAR(40)",
       "",
       "NAME VARCHAR(20)",
       "",
       {"ALTER TABLE A ALTER NAME TYPE VARCHAR(40);"},
       {"NOT NULL", "DEFAULT"}},
      {"!NAME VARCHAR(20)",
       "'x'",
       "NAME VARCHAR(20)",
       "",
       {"ALTER TABLE A ALTER NAME SET NOT NULL;", "ALTER TABLE A ALTER NAME SET DEFAULT 'x';"},
       {"TYPE", "DROP"}},
      // No default to drop where there is none, but one dropped where it is.
      {"NAME VARCHAR(20)",
       "",
       "!NAME VARCHAR(20)",
       "'x'",
       {"ALTER TABLE A ALTER NAME DROP NOT NULL;", "ALTER TABLE A ALTER NAME DROP DEFAULT;"},
       {"TYPE", "SET"}},
      {"NAME VARCHAR(20)",
       "'y'",
       "NAME VARCHAR(20)",
       "'x'",
       {"ALTER TABLE A ALTER NAME SET DEFAULT 'y';"},
       {"TYPE", "NOT NULL", "DROP"}},
  };
  for (const Case& c : cases) {
    TModelHolder model, database;
    for (TModelHolder* m : {&model, &database})
      m->Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/FIREBIRD2.ini"));
    TDbTable* s = AddTable(model, QStringLiteral("A"), {"*ID", c.Model});
    TDbTable* t = AddTable(database, QStringLiteral("A"), {"*ID", c.Database});
    s->Columns()->Items(1)->DataTypeDefValues().Write(QStringLiteral("DEFAULT"),
                                                      QString::fromLatin1(c.ModelDefault));
    t->Columns()->Items(1)->DataTypeDefValues().Write(QStringLiteral("DEFAULT"),
                                                      QString::fromLatin1(c.DatabaseDefault));
    TCompareList list(&model, &database, true);
    list.Compare();
    list.MarkAllDifferences();
    const QString script = Script(list);
    for (const QString& e : c.Expected)
      EXPECT_TRUE(script.contains(e)) << e.toStdString() << "\n" << script.toStdString();
    for (const QString& a : c.Absent)
      EXPECT_FALSE(script.contains(QLatin1String("ALTER NAME ") + a)) << script.toStdString();
    EXPECT_FALSE(script.contains(QLatin1String("DROP NAME"))) << script.toStdString();
  }
}
