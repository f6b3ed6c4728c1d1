// Object DDL: which statements each kind produces, how they are finished, the
// model variables of finished scripts and the "Table SQL" texts.

#include "ScriptFixture.h"
#include "foundation/Errors.h"

TEST(DDLContainer, FinishingAndAppending) {
  EXPECT_EQ(FinishStatement(QStringLiteral("X;")), QStringLiteral("X;\r\n\r\n"));
  EXPECT_EQ(FinishStatement(QStringLiteral(" \r\n ")), QStringLiteral(" \r\n "));
  EXPECT_EQ(FinishStatement(QString()), QString());

  TDDL part;
  part.SetCreateDDL(QStringLiteral("C1"));
  part.SetDropDDL(QStringLiteral("D1"));
  part.SetCommentDDL(QStringLiteral("K1"));
  TDDL all;
  all.Append(part, true);
  all.Append(part, false);
  EXPECT_EQ(all.CreateDDL(), QStringLiteral("C1K1C1"));
  EXPECT_EQ(all.DropDDL(), QStringLiteral("D1D1"));
  EXPECT_EQ(all.CommentDDL(), QStringLiteral("K1K1"));
  all.Clear();
  EXPECT_TRUE(all.CreateDDL().isEmpty() && all.DropDDL().isEmpty() && all.CommentDDL().isEmpty());
}

TEST_F(ScriptTest, TableDDLPieces) {
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("*ID")});
  t->TableData()->SetComment(QStringLiteral("table"));
  t->Columns()->Items(0)->SetDescription(QStringLiteral("key"));
  TDDL ddl;
  GenerateDDL(t, ddl);
  EXPECT_EQ(ddl.CreateDDL(),
            QStringLiteral("CREATE TABLE T (\r\n  ID INTEGER NOT NULL,\r\n"
                           "  CONSTRAINT PK_T PRIMARY KEY (ID)\r\n)\r\n/\r\n\r\n"));
  EXPECT_EQ(ddl.DropDDL(), QStringLiteral("DROP TABLE T CASCADE CONSTRAINTS\r\n/\r\n\r\n"));
  EXPECT_EQ(ddl.CommentDDL(), QStringLiteral("COMMENT ON TABLE T IS 'table'\r\n/\r\n\r\n"
                                             "COMMENT ON COLUMN T.ID IS 'key'\r\n/\r\n\r\n"));
  // A template that gives blanks only is stored as it is.
  M.Schema2()->Scripts().SetValues(QStringLiteral("DROP_TABLE"), QStringLiteral("  "));
  GenerateDDL(t, ddl);
  EXPECT_EQ(ddl.DropDDL(), QStringLiteral("  "));
  // An unbalanced brace fails the whole object.
  M.Schema2()->Scripts().SetValues(QStringLiteral("CREATE_TABLE"), QStringLiteral("{%TABLE_NAME%"));
  EXPECT_THROW(GenerateDDL(t, ddl), EQvError);
}

TEST_F(ScriptTest, CommentStatementsFollowTheOptions) {
  Load("POSTGRESQL9");
  TDomain* d = M.Domains()->Add(QStringLiteral("D1"), QStringLiteral("INTEGER"));
  TDDL ddl;
  GenerateDDL(d, ddl);
  EXPECT_EQ(ddl.CreateDDL(), QStringLiteral("CREATE DOMAIN D1 AS INTEGER;\r\n\r\n"));
  EXPECT_EQ(ddl.DropDDL(), QStringLiteral("DROP DOMAIN D1;\r\n\r\n"));
  EXPECT_EQ(ddl.CommentDDL(), QString());
  Options().FEmptyComments = true;
  GenerateDDL(d, ddl);
  EXPECT_EQ(ddl.CommentDDL(), QStringLiteral("COMMENT ON DOMAIN D1 IS '';\r\n\r\n"));

  // Foreign keys inside CREATE TABLE: only the drop statement is left, and a
  // blank comment never makes a statement.
  TDbTable* p = AddTable(QStringLiteral("P"), {QStringLiteral("*ID")});
  TDbTable* c = AddTable(QStringLiteral("C"), {QStringLiteral("*ID")});
  TDbRelation* r = Connect(p, c);
  GenerateDDL(r, ddl);
  EXPECT_TRUE(ddl.CreateDDL().startsWith(u"ALTER TABLE C ADD CONSTRAINT"));
  EXPECT_EQ(ddl.CommentDDL(), QString());
  r->RelationData()->SetComment(QStringLiteral("link"));
  GenerateDDL(r, ddl);
  EXPECT_TRUE(ddl.CommentDDL().startsWith(u"COMMENT ON CONSTRAINT"));
  Options().FTableFKConstraints = true;
  GenerateDDL(r, ddl);
  EXPECT_EQ(ddl.CreateDDL(), QString());
  EXPECT_EQ(ddl.CommentDDL(), QString());
  EXPECT_TRUE(ddl.DropDDL().startsWith(u"ALTER TABLE C DROP CONSTRAINT"));

  // A sequence of undefined kind has no DDL.
  TSequence* s = M.Sequences()->Add(QStringLiteral("S1"), aitUndefined);
  s->FComments = QStringLiteral("x");
  GenerateDDL(s, ddl);
  EXPECT_TRUE(ddl.CreateDDL().isEmpty() && ddl.DropDDL().isEmpty() && ddl.CommentDDL().isEmpty());
}

TEST_F(ScriptTest, ModelVariablesInFinishedScripts) {
  M.Model()->FTitle = QStringLiteral("Orders");
  M.Model()->FAuthor = QStringLiteral("Ann");
  M.Model()->FCopyright = QStringLiteral("(c)");
  M.Model()->FVersion = QStringLiteral("1.2");
  M.Model()->FDateCreated = QDateTime(QDate(2024, 3, 5), QTime(10, 0));
  M.Model()->FDateModified = QDateTime(QDate(2025, 12, 31), QTime(10, 0));
  EXPECT_EQ(ReplaceModelDLL(&M, QStringLiteral("-- %model_title% by %MODEL_AUTHOR% %MODEL_DBMS% "
                                               "%MODEL_COPYRIGHT% %Model_Version% "
                                               "%MODEL_DATECREATED% %MODEL_DATEMODIFIED% %X%")),
            QStringLiteral("-- Orders by Ann Oracle 11g (c) 1.2 5 Mar 2024 31 Dec 2025 %X%"));
  // Routine code carries the markers through to the finished script.
  auto* g = new TDbRoutineGroup(Main()->ObjectList());
  TRoutine* r = g->GroupData()->CreateRoutine();
  r->FCreateScript = QStringLiteral("-- for %model_title%");
  TDDL ddl;
  GenerateDDL(r, ddl);
  EXPECT_EQ(ReplaceModelDLL(&M, ddl.CreateDDL()), QStringLiteral("-- for Orders\r\n/\r\n\r\n"));
}

TEST_F(ScriptTest, TableSQLTexts) {
  TDbTable* one = AddTable(QStringLiteral("T"), {QStringLiteral("A")});
  EXPECT_EQ(TableInsertSQL(one),
            QStringLiteral("INSERT INTO T\r\n(\r\n    A\r\n)\r\nVALUES\r\n(\r\n    :A\r\n);"));
  TDbTable* t = AddTable(QStringLiteral("S.T2"), {QStringLiteral("A"), QStringLiteral("B")});
  M.Schema2()->SetUseSchemas(false);
  Options().FUseEnclosures = 1;
  EXPECT_EQ(TableSelectSQL(t), QStringLiteral("SELECT\r\n    \"A\",\r\n    \"B\"\r\nFROM "
                                              "\"S\".\"T2\"\r\nWHERE <condition>"));
  EXPECT_EQ(TableInsertSQL(t),
            QStringLiteral("INSERT INTO \"S\".\"T2\"\r\n(\r\n    \"A\",\r\n    "
                           "\"B\"\r\n)\r\nVALUES\r\n(\r\n    :A, \r\n    :B\r\n);"));
  EXPECT_EQ(TableUpdateSQL(t),
            QStringLiteral("UPDATE \"S\".\"T2\"\r\nSET\r\n    \"A\" = :A,\r\n    "
                           "\"B\" = :B\r\nWHERE <condition>"));
  EXPECT_EQ(TableDeleteSQL(t), QStringLiteral("DELETE FROM \"S\".\"T2\"\r\nWHERE <condition>"));
}

TEST_F(ScriptTest, TableEditorDDLAddsIndexesTriggersAndForeignKeys) {
  TDbTable* p = AddTable(QStringLiteral("P"), {QStringLiteral("*ID")});
  TDbTable* c = AddTable(QStringLiteral("C"), {QStringLiteral("*ID"), QStringLiteral("N")});
  Connect(p, c);
  TIndexKey* ix = c->IndexKeys()->CreateIndex();
  ix->AddColumn(QStringLiteral("N"), false);
  auto* tr = static_cast<TTrigger*>(c->TableData()->Triggers()->NewItem());
  tr->SetName(QStringLiteral("TR_C"));
  tr->FCode = QStringLiteral("-- trigger");
  c->TableData()->SetComment(QStringLiteral("not shown"));
  const QString text = TableEditorDDL(c);
  const qsizetype table = text.indexOf(u"CREATE TABLE C");
  const qsizetype index = text.indexOf(u"CREATE INDEX");
  const qsizetype trigger = text.indexOf(u"-- trigger");
  const qsizetype fk = text.indexOf(u"FOREIGN KEY");
  EXPECT_TRUE(table == 0 && table < index && index < trigger && trigger < fk) << text.toStdString();
  EXPECT_FALSE(text.contains(u"COMMENT"));
}
