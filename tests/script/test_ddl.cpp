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

// A statement ends with the target's terminator exactly once, whatever the
// user's text brings: line terminators ("\r\n/", "\r\nGO") stand alone on
// their line, comments after the code and quoted marks do not count.
TEST(StatementTerminator, AddedOnlyWhenMissing) {
  struct TCase {
    const char* Text;
    const char* Term;
    const char* Expected;
  };
  const TCase cases[] = {
      {"SELECT 1", ";", "SELECT 1;"},
      {"SELECT 1;", ";", "SELECT 1;"},
      {"SELECT 1;  \r\n\r\n", ";", "SELECT 1;  \r\n\r\n"},
      {"SELECT 1   \r\n", ";", "SELECT 1;"},
      {"SELECT 1 -- the first", ";", "SELECT 1 -- the first\r\n;"},
      {"SELECT 1; -- the first", ";", "SELECT 1; -- the first"},
      {"SELECT 1 /* a; b */", ";", "SELECT 1 /* a; b */;"},
      {"SELECT ';'", ";", "SELECT ';';"},
      {"SELECT '--' AS x", ";", "SELECT '--' AS x;"},
      {"/* a comment alone */", ";", "/* a comment alone */"},
      {"", ";", ""},
      {"END;", "\r\n/", "END;\r\n/"},
      {"END;\r\n/", "\r\n/", "END;\r\n/"},
      {"SELECT a / 2 FROM t", "\r\n/", "SELECT a / 2 FROM t\r\n/"},
      {"SELECT 1\r\ngo", "\r\nGO", "SELECT 1\r\ngo"},
      {"SELECT 1 -- note", "\r\nGO", "SELECT 1 -- note\r\nGO"},
      {"SELECT 1", "\r\n//", "SELECT 1\r\n//"},
      {"SELECT 1\r\n//", "\r\n//", "SELECT 1\r\n//"},
      {"SELECT 1 /", "\r\n//", "SELECT 1 /\r\n//"},
      {"SELECT 1", "\r\n\\g", "SELECT 1\r\n\\g"},
      {"SELECT 1;", ";\r\n\\g", "SELECT 1;\r\n\\g"},
      {"SELECT 1;\r\n\\g", ";\r\n\\g", "SELECT 1;\r\n\\g"},
      // A client command that ends with the terminator itself.
      {"DELIMITER //\r\nCREATE PROCEDURE p() BEGIN SELECT 1; END//\r\nDELIMITER ;", ";",
       "DELIMITER //\r\nCREATE PROCEDURE p() BEGIN SELECT 1; END//\r\nDELIMITER ;"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(EnsureTerminated(QString::fromLatin1(c.Text), QString::fromLatin1(c.Term)),
              QString::fromLatin1(c.Expected))
        << c.Text << " with " << c.Term;
}

TEST(StatementTerminator, StrippedBeforeTheTemplateAddsIt) {
  struct TCase {
    const char* Text;
    const char* Term;
    bool Semicolon;
    const char* Expected;
  };
  const TCase cases[] = {
      {"SELECT 1;", ";", false, "SELECT 1"},
      {"SELECT 1", ";", false, "SELECT 1"},
      {"SELECT 1; -- done", ";", false, "SELECT 1 -- done"},
      {"END;", "\r\n/", false, "END;"},
      {"END;\r\n/\r\n", "\r\n/", false, "END;"},
      {"SELECT 1;", "\r\n/", true, "SELECT 1"},
      {"SELECT 1;\r\n/", "\r\n/", true, "SELECT 1"},
      {"SELECT 1\r\nGO\r\n", "\r\nGO", false, "SELECT 1"},
      {"SELECT 'GO'", "\r\nGO", false, "SELECT 'GO'"},
      {"END;\r\n\\g", ";\r\n\\g", false, "END"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(
        StripTerminator(QString::fromLatin1(c.Text), QString::fromLatin1(c.Term), c.Semicolon),
        QString::fromLatin1(c.Expected))
        << c.Text << " with " << c.Term;
}

// Views, routines and triggers of several targets, their code written with
// and without the terminator: the create statement is the same either way.
TEST_F(ScriptTest, CodeObjectsEndWithTheTerminatorOnce) {
  struct TCase {
    const char* Target;
    const char* Code;       // without a terminator
    const char* Terminated; // the same code ending as users often write it
    const char* Expected;
  };
  const TCase views[] = {
      {"POSTGRESQL9", "CREATE VIEW v AS SELECT 1", "CREATE VIEW v AS SELECT 1;",
       "CREATE VIEW v AS SELECT 1;\r\n\r\n"},
      {"ORACLE11G", "CREATE VIEW v AS SELECT 1 FROM dual", "CREATE VIEW v AS SELECT 1 FROM dual;",
       "CREATE VIEW v AS SELECT 1 FROM dual\r\n/\r\n\r\n"},
      {"MSSQLSERVER2008", "CREATE VIEW v AS SELECT 1 AS a", "CREATE VIEW v AS SELECT 1 AS a\r\nGO",
       "CREATE VIEW v AS SELECT 1 AS a\r\nGO\r\n\r\n"},
      {"FIREBIRD2", "CREATE VIEW v AS SELECT 1 FROM rdb$database -- one row",
       "CREATE VIEW v AS SELECT 1 FROM rdb$database; -- one row",
       "CREATE VIEW v AS SELECT 1 FROM rdb$database -- one row\r\n;\r\n\r\n"},
  };
  for (const TCase& c : views) {
    Load(c.Target);
    auto* v = new TDbView(Main()->ObjectList());
    v->SetName(QStringLiteral("v"));
    TDDL ddl;
    for (const char* code : {c.Code, c.Terminated}) {
      v->ViewData()->FSQL = QString::fromLatin1(code);
      GenerateDDL(v, ddl);
      EXPECT_EQ(ddl.CreateDDL(), QString::fromLatin1(c.Expected)) << c.Target << ": " << code;
    }
  }

  // PL/SQL keeps the ";" that ends its block; "^" closes Firebird code.
  const TCase routines[] = {
      {"ORACLE11G", "CREATE PROCEDURE p AS BEGIN NULL; END;",
       "CREATE PROCEDURE p AS BEGIN NULL; END;\r\n/",
       "CREATE PROCEDURE p AS BEGIN NULL; END;\r\n/\r\n\r\n"},
      {"FIREBIRD2", "CREATE PROCEDURE p AS BEGIN EXIT; END",
       "CREATE PROCEDURE p AS BEGIN EXIT; END^",
       "SET TERM ^ ;\r\n\r\nCREATE PROCEDURE p AS BEGIN EXIT; END^\r\n\r\nSET TERM ; ^\r\n\r\n"},
      {"MYSQL5", "CREATE PROCEDURE p() SELECT 1", "CREATE PROCEDURE p() SELECT 1;",
       "CREATE PROCEDURE p() SELECT 1;\r\n\r\n"},
  };
  for (const TCase& c : routines) {
    Load(c.Target);
    auto* g = new TDbRoutineGroup(Main()->ObjectList());
    TRoutine* r = g->GroupData()->CreateRoutine();
    TDDL ddl;
    for (const char* code : {c.Code, c.Terminated}) {
      r->FCreateScript = QString::fromLatin1(code);
      GenerateDDL(r, ddl);
      EXPECT_EQ(ddl.CreateDDL(), QString::fromLatin1(c.Expected)) << c.Target << ": " << code;
    }
  }

  // A trigger inside DB2's alternative terminator.
  Load("DB2UD9");
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("*ID")});
  auto* tr = static_cast<TTrigger*>(t->TableData()->Triggers()->NewItem());
  tr->SetName(QStringLiteral("TR"));
  TDDL ddl;
  for (const char* code : {"CREATE TRIGGER TR AFTER INSERT ON T FOR EACH ROW SET x = 1",
                           "CREATE TRIGGER TR AFTER INSERT ON T FOR EACH ROW SET x = 1;\r\n@"}) {
    tr->FCode = QString::fromLatin1(code);
    GenerateDDL(tr, ddl);
    EXPECT_EQ(ddl.CreateDDL(),
              QStringLiteral("--#SET TERMINATOR @\r\nCREATE TRIGGER TR AFTER INSERT ON T FOR EACH "
                             "ROW SET x = 1\r\n@\r\n--#SET TERMINATOR ;\r\n\r\n"))
        << code;
  }
}

// A unique key on nullable columns, on targets whose product refuses it as a
// constraint, becomes the definition's replacement statement with a note; the
// model keeps its constraint. Required columns keep the constraint in place.
TEST_F(ScriptTest, NullableUniqueKeysWhereTheProductRefusesThem) {
  for (const char* target : {"DB2UD9", "INTERBASEXE", "POSTGRESQL9"}) {
    Load(target);
    const bool refused = QString::fromLatin1(target) != u"POSTGRESQL9";
    TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("*ID"), QStringLiteral("MAIL"),
                                                 QStringLiteral("!CODE")});
    auto key = [&](const char* Name, const char* Column) {
      auto* k = static_cast<TIndexKey*>(t->IndexKeys()->NewItem());
      k->SetName(QString::fromLatin1(Name));
      k->FUnique = k->FConstraint = true;
      k->AddColumn(QString::fromLatin1(Column), false);
      return k;
    };
    TIndexKey* mail = key("UQ_MAIL", "MAIL");
    key("UQ_CODE", "CODE");
    TDDL ddl;
    GenerateDDL(t, ddl);
    const QString create = ddl.CreateDDL();
    EXPECT_TRUE(create.contains(u"CONSTRAINT UQ_CODE UNIQUE (CODE)")) << target;
    EXPECT_EQ(create.contains(u"CONSTRAINT UQ_MAIL UNIQUE"), !refused) << target;
    EXPECT_EQ(create.contains(u"UQ_MAIL: a unique constraint on nullable columns is refused here"),
              refused)
        << target;
    EXPECT_EQ(create.contains(u"CREATE UNIQUE INDEX UQ_MAIL ON T (MAIL);"), refused) << target;
    EXPECT_TRUE(mail->UniqueConstraint()) << target;
    M.Pages()->MainPage()->ObjectList()->Clear();
  }
}

// A rule on a table's reference to itself, refused by SQL Server, is left out
// with a note, in ALTER TABLE and in CREATE TABLE; other references keep it.
TEST_F(ScriptTest, RulesOnSelfReferencesWhereTheProductRefusesThem) {
  Load("MSSQLSERVER2008");
  TDbTable* e = AddTable(QStringLiteral("E"), {QStringLiteral("*ID"), QStringLiteral("BOSS")});
  TDbTable* d = AddTable(QStringLiteral("D"), {QStringLiteral("*ID"), QStringLiteral("E_ID")});
  auto relate = [&](TDbTable* Parent, TDbTable* Child, const char* Name, const char* Column) {
    TDbRelation* r = Connect(Parent, Child);
    r->SetName(QString::fromLatin1(Name));
    r->RelationData()->FSourceColumns = {QStringLiteral("ID")};
    r->RelationData()->FTargetColumns = {QString::fromLatin1(Column)};
    r->RelationData()->FDeleteRule = QStringLiteral("SET NULL");
    return r;
  };
  TDbRelation* self = relate(e, e, "FK_BOSS", "BOSS");
  TDbRelation* other = relate(e, d, "FK_D_E", "E_ID");
  TDDL ddl;
  GenerateDDL(self, ddl);
  EXPECT_EQ(ddl.CreateDDL(),
            QStringLiteral("/* FK_BOSS: ON DELETE SET NULL left out, refused on a table that "
                           "references itself */\r\nALTER TABLE E ADD CONSTRAINT FK_BOSS FOREIGN "
                           "KEY (BOSS) REFERENCES E (ID)\r\nGO\r\n\r\n"));
  GenerateDDL(other, ddl);
  EXPECT_TRUE(ddl.CreateDDL().contains(u"ON DELETE SET NULL")) << ddl.CreateDDL().toStdString();

  Options().FTableFKConstraints = true;
  GenerateDDL(e, ddl);
  const QString create = ddl.CreateDDL();
  const qsizetype note = create.indexOf(u"/* FK_BOSS: ON DELETE SET NULL left out");
  ASSERT_GT(note, 0) << create.toStdString();
  EXPECT_TRUE(create.left(note).contains(u"REFERENCES E (ID)")) << create.toStdString();
  EXPECT_FALSE(create.left(note).contains(u"ON DELETE")) << create.toStdString();
  EXPECT_EQ(self->RelationData()->FDeleteRule, QStringLiteral("SET NULL"));
  GenerateDDL(d, ddl);
  EXPECT_TRUE(ddl.CreateDDL().contains(u"ON DELETE SET NULL")) << ddl.CreateDDL().toStdString();
}

// The table's own scripts before and after CREATE TABLE end like every other
// statement, with or without the user's terminator.
TEST_F(ScriptTest, TableScriptsEndWithTheTerminatorOnce) {
  struct TCase {
    const char* Target;
    const char* UserTerm;
    const char* Expected;
  };
  const TCase cases[] = {
      {"POSTGRESQL9", ";",
       "SET search_path TO public;\r\n\r\nCREATE TABLE T (\r\n  ID INTEGER NOT NULL,\r\n"
       "  CONSTRAINT PK_T PRIMARY KEY (ID)\r\n);\r\n\r\nGRANT SELECT ON T TO PUBLIC;\r\n\r\n"},
      {"ORACLE11G", "\r\n/",
       "SET search_path TO public\r\n/\r\n\r\nCREATE TABLE T (\r\n  ID INTEGER NOT NULL,\r\n"
       "  CONSTRAINT PK_T PRIMARY KEY (ID)\r\n)\r\n/\r\n\r\nGRANT SELECT ON T TO PUBLIC\r\n/"
       "\r\n\r\n"},
  };
  for (const TCase& c : cases) {
    Load(c.Target);
    TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("*ID")});
    TDDL ddl;
    for (const QString& term : {QString(), QString::fromLatin1(c.UserTerm)}) {
      t->TableData()->FScriptBeforeCreate = QStringLiteral("SET search_path TO public") + term;
      t->TableData()->FScriptAfterCreate = QStringLiteral("GRANT SELECT ON T TO PUBLIC") + term;
      GenerateDDL(t, ddl);
      EXPECT_EQ(ddl.CreateDDL(), QString::fromLatin1(c.Expected)) << c.Target;
    }
    M.Pages()->MainPage()->ObjectList()->Clear();
  }
}

// A comment the target has no statement for is named in the script, not lost
// unseen; a comment the target can write, or no comment, gives no note.
TEST_F(ScriptTest, CommentsWithoutAStatementAreNoted) {
  Load("INFORMIX11");
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("*ID"), QStringLiteral("N")});
  t->TableData()->SetComment(QStringLiteral("table"));
  t->Columns()->Items(1)->SetDescription(QStringLiteral("column"));
  TDDL ddl;
  GenerateDDL(t, ddl);
  EXPECT_EQ(ddl.CommentDDL(),
            QStringLiteral("/* T: comment not written, this target has no statement for it "
                           "*/\r\n\r\n/* T.N: comment not written, this target has no statement "
                           "for it */\r\n\r\n"));

  Load("ORACLE11G");
  TIndexKey* ix = t->IndexKeys()->CreateIndex();
  ix->SetName(QStringLiteral("IX"));
  ix->AddColumn(QStringLiteral("N"), false);
  GenerateDDL(ix, ddl);
  EXPECT_EQ(ddl.CommentDDL(), QString());
  ix->FComment = QStringLiteral("an index");
  GenerateDDL(ix, ddl);
  EXPECT_EQ(ddl.CommentDDL(),
            QStringLiteral("-- IX: comment not written, this target has no statement for it\r\n"
                           "\r\n"));
  GenerateDDL(t, ddl);
  EXPECT_EQ(ddl.CommentDDL(), QStringLiteral("COMMENT ON TABLE T IS 'table'\r\n/\r\n\r\n"
                                             "COMMENT ON COLUMN T.N IS 'column'\r\n/\r\n\r\n"));
  // A column comment written inside CREATE TABLE needs no note.
  Load("MYSQL5");
  GenerateDDL(t, ddl);
  EXPECT_TRUE(ddl.CreateDDL().contains(u"COMMENT 'column'")) << ddl.CreateDDL().toStdString();
  EXPECT_FALSE(ddl.CommentDDL().contains(u"not written")) << ddl.CommentDDL().toStdString();
}
