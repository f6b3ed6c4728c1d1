// The generate-database job: table order, buckets, sections and headers.

#include "ScriptFixture.h"
#include "foundation/Errors.h"
#include "script/Scripter.h"

#include <QDir>

namespace {
const QString kRule = QStringLiteral("/*") + QString(80, u'=') + QStringLiteral("*/\r\n");
QString Line(const QString& Text) {
  // Pads the text with spaces to 80 characters, so each header line is as wide as the rule.
  return QStringLiteral("/*") + Text.leftJustified(80) + QStringLiteral("*/\r\n");
}
} // namespace

class ScripterTest : public ScriptTest {
protected:
  // The scripts of everything on the main page.
  void Run() {
    TScripter s(&M);
    // A fixed date keeps the Date line of the header stable.
    s.SetGenerateDate(QDate(2026, 1, 2));
    s.AddPageObjects(0);
    s.Generate();
    Create = s.CreateSQL();
    Drop = s.DropSQL();
  }
  QString Create;
  QString Drop;
};

TEST_F(ScripterTest, HeaderBlockAndSections) {
  // The layout between an opening and a closing delimiter.
  M.Schema2()->SetScriptCommentBegin(QStringLiteral("/*"));
  M.Schema2()->SetScriptCommentEnd(QStringLiteral("*/"));
  M.Model()->FTitle = QStringLiteral("Shop");
  M.Model()->FVersion = QStringLiteral("2");
  M.SetFileName(QStringLiteral("/some/where/shop.qvm"));
  M.Model()->FBeginScript = QStringLiteral("-- %MODEL_TITLE% begins");
  AddTable(QStringLiteral("T"), {QStringLiteral("*ID")});
  // Turns comment statements off, so only the header, the sections and the statements remain.
  Options().FComments = false;
  Run();
  const QString header =
      kRule + Line(QStringLiteral(" DDL SCRIPT")) + kRule +
      Line(QStringLiteral("  Title    : Shop")) + Line(QStringLiteral("  FileName : shop.qvm")) +
      Line(QStringLiteral("  Platform : Oracle 11g")) + Line(QStringLiteral("  Version  : 2")) +
      Line(QStringLiteral("  Date     : Friday, 2 January 2026")) + kRule;
  // Two delimiter characters, 80 padded characters, two more, then CR LF: 86 in all.
  EXPECT_EQ(Line(QStringLiteral(" DDL SCRIPT")).size(), 2 + 80 + 2 + 2);
  auto section = [](const char* Title) {
    return kRule + Line(QLatin1Char(' ') + QString::fromLatin1(Title)) + kRule +
           QStringLiteral("\r\n");
  };
  // Header first, then the model's begin script, with %MODEL_TITLE% expanded to Shop, then the
  // tables. Each section is a rule, a title line, a rule and a blank line.
  EXPECT_EQ(Create, header + section("MODEL SCRIPT BEGIN") +
                        QStringLiteral("-- Shop begins\r\n\r\n") + section("CREATE TABLES") +
                        QStringLiteral("CREATE TABLE T (\r\n  ID INTEGER NOT NULL,\r\n"
                                       "  CONSTRAINT PK_T PRIMARY KEY (ID)\r\n)\r\n/\r\n\r\n"));
  // The drop script repeats the same header block.
  EXPECT_EQ(Drop, header + section("DROP TABLES") +
                      QStringLiteral("DROP TABLE T CASCADE CONSTRAINTS\r\n/\r\n\r\n"));

  // Without headers and without the drop script, the drop text is empty; with
  // headers it is the header block alone.
  Options().FDropScript = false;
  Run();
  EXPECT_EQ(Drop, header);
  Options().FDescriptiveHeaders = false;
  Run();
  EXPECT_EQ(Drop, QString());
  // Without headers, the create script starts directly with the begin script.
  EXPECT_TRUE(Create.startsWith(u"-- Shop begins\r\n\r\nCREATE TABLE T"));
}

TEST_F(ScripterTest, ParentsBeforeChildrenInOnePass) {
  Options().FDescriptiveHeaders = false;
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("*ID")});
  TDbTable* m = AddTable(QStringLiteral("M"), {QStringLiteral("*ID")});
  TDbTable* z = AddTable(QStringLiteral("Z"), {QStringLiteral("*ID")});
  // Z is the parent of A, so Z has to be created first even though it was added last.
  Connect(z, a);
  Connect(m, m); // a self-reference moves nothing
  Run();
  const qsizetype pa = Create.indexOf(u"CREATE TABLE A");
  const qsizetype pm = Create.indexOf(u"CREATE TABLE M");
  const qsizetype pz = Create.indexOf(u"CREATE TABLE Z");
  // Only Z moves, to just ahead of its child. A and M keep the order in which they were added.
  EXPECT_TRUE(pz < pa && pa < pm) << Create.toStdString();
  // Drop sections keep the order objects were added in; foreign keys go first.
  EXPECT_LT(Drop.indexOf(u"DROP CONSTRAINT"), Drop.indexOf(u"DROP TABLE Z"));
  // The constraint is dropped before any table, and the tables are then dropped in the order they
  // were added.
  EXPECT_LT(Drop.indexOf(u"DROP TABLE Z"), Drop.indexOf(u"DROP TABLE A"));
  (void)m;
}

TEST_F(ScripterTest, CommentsFollowTheirCreateStatement) {
  Options().FDescriptiveHeaders = false;
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("*ID")});
  a->TableData()->SetComment(QStringLiteral("first"));
  AddTable(QStringLiteral("B"), {QStringLiteral("*ID")});
  Run();
  // The comment statement comes right after its own CREATE TABLE and before the next table's.
  EXPECT_LT(Create.indexOf(u"CREATE TABLE A"), Create.indexOf(u"COMMENT ON TABLE A"));
  EXPECT_LT(Create.indexOf(u"COMMENT ON TABLE A"), Create.indexOf(u"CREATE TABLE B"));
  Options().FComments = false;
  Run();
  // With FComments off, no comment statement is written at all.
  EXPECT_FALSE(Create.contains(u"COMMENT ON"));
}

TEST_F(ScripterTest, GlobalRoutinesFirstAndDroppedLast) {
  AddTable(QStringLiteral("T"), {QStringLiteral("*ID")});
  auto* g = new TDbRoutineGroup(Main()->ObjectList());
  TRoutine* local = g->GroupData()->CreateRoutine();
  local->SetName(QStringLiteral("LOCAL_P"));
  local->FCreateScript = QStringLiteral("CREATE PROCEDURE LOCAL_P");
  TRoutine* global = g->GroupData()->CreateRoutine();
  global->SetName(QStringLiteral("GLOBAL_P"));
  global->FCreateScript = QStringLiteral("CREATE PROCEDURE GLOBAL_P");
  // Only GLOBAL_P is global. LOCAL_P keeps the default scope.
  global->FScope = rsGlobal;
  TRoutine* hidden = g->GroupData()->CreateRoutine();
  hidden->SetName(QStringLiteral("HIDDEN_P"));
  // FExportScript false keeps this routine out of the script entirely.
  hidden->FExportScript = false;
  Run();
  // Global routines get their own section ahead of the tables and are dropped after them. Local
  // ones come after the tables and are dropped before them.
  EXPECT_LT(Create.indexOf(u"CREATE GLOBAL ROUTINES"), Create.indexOf(u"CREATE TABLES"));
  EXPECT_LT(Create.indexOf(u"CREATE PROCEDURE GLOBAL_P"), Create.indexOf(u"CREATE TABLE T"));
  EXPECT_GT(Create.indexOf(u"CREATE PROCEDURE LOCAL_P"), Create.indexOf(u"CREATE TABLE T"));
  EXPECT_GT(Drop.indexOf(u"DROP PROCEDURE GLOBAL_P"), Drop.indexOf(u"DROP TABLE T"));
  EXPECT_LT(Drop.indexOf(u"DROP PROCEDURE LOCAL_P"), Drop.indexOf(u"DROP TABLE T"));
  EXPECT_FALSE(Create.contains(u"HIDDEN_P"));
}

TEST_F(ScripterTest, SequencesBeforeGeneratorsAndDomainRules) {
  // The FIREBIRD2 target. The sequence section comes before generator statements, and SEQ_A comes
  // before GEN_B even though it was added second.
  Load("FIREBIRD2");
  M.Sequences()->Add(QStringLiteral("GEN_B"), aitGenerator);
  M.Sequences()->Add(QStringLiteral("SEQ_A"), aitSequence);
  TDomain* kept = M.Domains()->Add(QStringLiteral("D_KEPT"), QStringLiteral("INTEGER"));
  TDomain* skipped = M.Domains()->Add(QStringLiteral("D_SKIPPED"), QStringLiteral("INTEGER"));
  // FGenerateDB false leaves this domain out of the script.
  skipped->FGenerateDB = false;
  Run();
  const qsizetype seq = Create.indexOf(u"CREATE SEQUENCES");
  // The trailing space (\x20) matches only where GENERATOR is followed by a space, not by any
  // longer word.
  const qsizetype gen = Create.indexOf(u"CREATE GENERATOR\x20");
  ASSERT_GE(seq, 0);
  ASSERT_GE(gen, 0);
  EXPECT_LT(seq, gen);
  EXPECT_LT(Create.indexOf(u"SEQ_A"), Create.indexOf(u"GEN_B"));
  EXPECT_TRUE(Create.contains(u"CREATE DOMAIN D_KEPT"));
  EXPECT_FALSE(Create.contains(u"D_SKIPPED"));
  Options().FNativeDomains = true;
  Run();
  // With native domains, no CREATE DOMAIN statement is written at all.
  EXPECT_FALSE(Create.contains(u"CREATE DOMAIN"));
  (void)kept;
}

TEST(ScripterOptions, TargetsWithoutFeaturesAdjustTheOptions) {
  TSchema2 s;
  s.SetUseDomains(false);
  s.SetUseTriggers(false);
  TGenerateDatabaseConfig o;
  // A definition without domains forces native domains, and one without triggers turns triggers
  // off. Foreign keys stay on.
  TScripter::AdjustOptions(o, s);
  EXPECT_TRUE(o.NativeDomains());
  EXPECT_FALSE(o.Triggers());
  EXPECT_TRUE(o.ForeignKeys());
}

TEST(GenerateOptions, SettingsKeysAndValues) {
  TObjectConfig group(QStringLiteral("GENERATE DATABASE"));
  TGenerateDatabaseConfig o;
  EXPECT_EQ(o.UseEnclosures(), 2);
  // Every key is given a value in the group before WriteConfig runs.
  EXPECT_EQ(TGenerateDatabaseConfig::Keys().size(), 14);
  for (const QString& k : TGenerateDatabaseConfig::Keys())
    if (k == u"useenclosures")
      group.AddInteger(k, 0);
    else
      group.AddBool(k, false);
  // WriteConfig overwrites each key with the object's defaults: includeheaders true,
  // tablefkconstraints false, useenclosures 2.
  o.WriteConfig(group);
  EXPECT_TRUE(group.GetBool(u"includeheaders"));
  EXPECT_FALSE(group.GetBool(u"tablefkconstraints"));
  EXPECT_EQ(group.GetInteger(u"useenclosures"), 2);
  group.SetBool(u"comments", false);
  group.SetInteger(u"useenclosures", 1);
  // ReadConfig takes the changed values back into the object.
  o.ReadConfig(group);
  EXPECT_FALSE(o.Comments());
  EXPECT_EQ(o.UseEnclosures(), 1);

  // SetOption takes text values. Keys are accepted in mixed case (NullKeyword) as well as lower
  // case (useenclosures), and "1" sets a boolean.
  o.SetOption(QStringLiteral("NullKeyword"), QStringLiteral("1"));
  EXPECT_TRUE(o.ApplyNullKeyword());
  o.SetOption(QStringLiteral("useenclosures"), QStringLiteral("0"));
  EXPECT_EQ(o.UseEnclosures(), 0);
  // Each of these throws EQvError: an unknown key, the values 2 and yes for a boolean, and 3 for
  // the enclosure option.
  for (const auto& [key, value] : {std::pair{"nosuch", "1"}, std::pair{"comments", "2"},
                                   std::pair{"comments", "yes"}, std::pair{"useenclosures", "3"}})
    EXPECT_THROW(o.SetOption(QString::fromLatin1(key), QString::fromLatin1(value)), EQvError)
        << key;
}

TEST_F(ScripterTest, EveryLineEndsWithCarriageReturnAndLineFeed) {
  // As read from a model file: carriage returns alone, and a stray line feed.
  M.Model()->FBeginScript = QStringLiteral("-- one\r-- two\n-- three");
  AddTable(QStringLiteral("T"), {QStringLiteral("*ID")});
  auto* g = new TDbRoutineGroup(Main()->ObjectList());
  TRoutine* r = g->GroupData()->CreateRoutine();
  r->SetName(QStringLiteral("P"));
  r->FCreateScript = QStringLiteral("CREATE PROCEDURE P AS\rBEGIN\r\nNULL;\rEND;");
  Run();
  // Both the lone CR and the lone LF come out as CR LF.
  EXPECT_TRUE(Create.contains(u"-- one\r\n-- two\r\n-- three\r\n")) << qPrintable(Create);
  EXPECT_TRUE(Create.contains(u"CREATE PROCEDURE P AS\r\nBEGIN\r\nNULL;\r\nEND;"));
  for (const QString& script : {Create, Drop}) {
    // Every CR and every LF belongs to a CR LF pair: the three counts must all be equal.
    EXPECT_EQ(script.count(u'\r'), script.count(u'\n'));
    EXPECT_EQ(script.count(u'\r'), script.count(QStringLiteral("\r\n")));
  }
}

TEST_F(ScripterTest, WithoutUserTriggersKeepsTheTemplatedOnes) {
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("*ID")});
  TTriggers* triggers = t->TableData()->Triggers();
  // AutoIncrement sets FAI_Enabled and UserDefined sets FAI_UserDefined. The code is a bare CREATE
  // TRIGGER line.
  auto add = [&](const char* Name, bool AutoIncrement, bool UserDefined) {
    auto* tr = static_cast<TTrigger*>(triggers->NewItem());
    tr->SetName(QString::fromLatin1(Name));
    tr->FCode = QStringLiteral("CREATE TRIGGER ") + QString::fromLatin1(Name);
    tr->FAI_Enabled = AutoIncrement;
    tr->FAI_UserDefined = UserDefined;
  };
  add("TR_TEMPLATE", true, false);
  add("TR_USER_AI", true, true);
  add("TR_USER", false, false);
  Run();
  for (const char* name : {"TR_TEMPLATE", "TR_USER_AI", "TR_USER"})
    EXPECT_TRUE(Create.contains(QString::fromLatin1(name))) << name;
  // A separate scripter, so that SetWithoutUserTriggers is in place before Generate runs.
  TScripter s(&M);
  s.AddPageObjects(0);
  s.SetWithoutUserTriggers(true);
  // Only TR_TEMPLATE, auto-increment and not user-defined, is kept. TR_USER_AI is user-defined,
  // and TR_USER is not auto-increment.
  s.Generate();
  EXPECT_TRUE(s.CreateSQL().contains(u"CREATE TRIGGER TR_TEMPLATE"));
  EXPECT_TRUE(s.DropSQL().contains(u"TR_TEMPLATE"));
  for (const QString& script : {s.CreateSQL(), s.DropSQL()}) {
    EXPECT_FALSE(script.contains(u"TR_USER_AI"));
    EXPECT_FALSE(script.contains(u"TR_USER"));
  }
}

// The model's own texts end with the terminator once, like the statements:
// a text that is only a comment gets none.
TEST_F(ScripterTest, ModelScriptsEndWithTheTerminatorOnce) {
  // Headers off, so the whole script can be compared with the expected text.
  Options().FDescriptiveHeaders = false;
  struct TCase {
    const char* Target;
    const char* Text;
    const char* Expected;
  };
  // For POSTGRESQL9, a missing semicolon is added once, one already there is not doubled, and a
  // text that is only a comment gets none. For MSSQLSERVER2008, GO goes on its own line once.
  const TCase cases[] = {
      {"POSTGRESQL9", "CREATE SCHEMA app", "CREATE SCHEMA app;\r\n\r\n"},
      {"POSTGRESQL9", "CREATE SCHEMA app;", "CREATE SCHEMA app;\r\n\r\n"},
      {"POSTGRESQL9", "-- only a note", "-- only a note\r\n\r\n"},
      {"MSSQLSERVER2008", "CREATE SCHEMA app\r\nGO", "CREATE SCHEMA app\r\nGO\r\n\r\n"},
      {"MSSQLSERVER2008", "CREATE SCHEMA app", "CREATE SCHEMA app\r\nGO\r\n\r\n"},
  };
  for (const TCase& c : cases) {
    Load(c.Target);
    M.Model()->FBeginScript = QString::fromLatin1(c.Text);
    // The same text is used as the model's end-of-drop script and must end the same way.
    M.Model()->FEndScriptDrop = QString::fromLatin1(c.Text);
    Run();
    EXPECT_EQ(Create, QString::fromLatin1(c.Expected)) << c.Target << ": " << c.Text;
    EXPECT_EQ(Drop, QString::fromLatin1(c.Expected)) << c.Target << ": " << c.Text;
  }
}

// Every shipped definition that declares foreign keys gets them into the
// script under the stored defaults: a target without a separate statement
// takes them inside CREATE TABLE whatever the option says.
TEST_F(ScripterTest, EveryTargetScriptsItsForeignKeysUnderTheDefaults) {
  const QDir dir(QStringLiteral(QV_SOURCE_DATA_DIR "/schema"));
  const QStringList files = dir.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
  // A lower bound, so an empty or misplaced directory cannot make the loop pass vacuously.
  ASSERT_GE(files.size(), 20);
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    TModelHolder holder;
    holder.Schema2()->LoadFromFile(dir.filePath(file));
    TDesignPage* page = holder.Pages()->MainPage();
    auto* p = new TDbTable(page->ObjectList());
    p->SetName(QStringLiteral("PARENT_T"));
    p->Columns()->Add(QStringLiteral("ID"), QStringLiteral("INTEGER"))->SetPrimaryKey(true);
    // The parent's primary key constraint is updated after its column is marked as key.
    p->UpdatePrimaryKeyConstraint();
    auto* c = new TDbTable(page->ObjectList());
    c->SetName(QStringLiteral("CHILD_T"));
    c->Columns()->Add(QStringLiteral("ID"), QStringLiteral("INTEGER"))->SetPrimaryKey(true);
    c->UpdatePrimaryKeyConstraint();
    auto* r = new TDbRelation(page->ObjectList());
    r->MaskName(p, c);
    r->Link(p, c);
    r->SynchronizeParentKey();
    page->RegisterObject(r);
    TGenerateDatabaseConfig options; // the stored defaults: foreign keys as statements
    TScripter::AdjustOptions(options, *holder.Schema2());
    holder.GenerateOptions() = options;
    TScripter s(&holder);
    s.AddPageObjects(0);
    s.Generate();
    // The target must declare foreign keys for the checks below to mean anything.
    ASSERT_TRUE(holder.Schema2()->UseForeignKeys());
    EXPECT_TRUE(s.CreateSQL().contains(u"REFERENCES", Qt::CaseInsensitive))
        << s.CreateSQL().toStdString();
    // The relation's own name has to appear in the create script.
    EXPECT_TRUE(s.CreateSQL().contains(r->Name())) << s.CreateSQL().toStdString();
  }
}

TEST_F(ScripterTest, SQLiteDeclaresForeignKeysInsideCreateTable) {
  Load("SQLITE3");
  TDbTable* p = AddTable(QStringLiteral("P"), {QStringLiteral("*ID")});
  TDbTable* c = AddTable(QStringLiteral("C"), {QStringLiteral("*ID"), QStringLiteral("P_ID")});
  Connect(p, c);
  // The option is off, yet the SQLITE3 target still puts the reference inside CREATE TABLE C.
  ASSERT_FALSE(Options().TableFKConstraints());
  Run();
  const qsizetype create = Create.indexOf(QStringLiteral("CREATE TABLE C"));
  ASSERT_GE(create, 0) << Create.toStdString();
  // The text from CREATE TABLE C to the next semicolon is taken as that statement.
  const qsizetype end = Create.indexOf(u';', create);
  EXPECT_TRUE(Create.mid(create, end - create).contains(u"REFERENCES P")) << Create.toStdString();
  // Settled by the target, so the option cannot take them out of the table.
  TGenerateDatabaseConfig o;
  TScripter::AdjustOptions(o, *M.Schema2());
  EXPECT_TRUE(o.TableFKConstraints());
}

TEST_F(ScripterTest, ForeignKeysATargetCannotDeclareAreNamedInTheScript) {
  Load("SQLITE3");
  // Emptying this template leaves the SQLITE3 definition unable to script foreign keys.
  M.Schema2()->Scripts().SetValues(QStringLiteral("TABLE_FOREIGNKEYCONSTRAINT"), QString());
  ASSERT_FALSE(M.Schema2()->CanScriptForeignKeys());
  TDbTable* p = AddTable(QStringLiteral("P*/x"), {QStringLiteral("*ID")});
  TDbTable* c = AddTable(QStringLiteral("C"), {QStringLiteral("*ID")});
  TDbRelation* r = Connect(p, c);
  Run();
  EXPECT_FALSE(Create.contains(u"REFERENCES")) << Create.toStdString();
  const QString line =
      QStringLiteral("/* Foreign key %1 of C referencing P* /x left out: ")
          .arg(QString(r->Name()).replace(QStringLiteral("*/"), QStringLiteral("* /")));
  EXPECT_TRUE(Create.contains(line)) << Create.toStdString();
  // The name cannot close the comment early: the line holds one comment end, its own.
  const qsizetype at = Create.indexOf(line);
  // The note line runs to the next line feed; trimming removes its CR.
  const QString whole = Create.mid(at, Create.indexOf(u'\n', at) - at).trimmed();
  EXPECT_EQ(whole.count(QStringLiteral("*/")), 1) << whole.toStdString();
  EXPECT_TRUE(whole.endsWith(QStringLiteral("*/"))) << whole.toStdString();
}

// With the option the script first makes every schema its objects name, once
// each, in the target's own statement; targets without one are left as they are.
TEST_F(ScripterTest, CreateSchemasOptionMakesEachSchemaOnce) {
  const struct {
    const char* Target;
    const char* First; // the statement for schema "sales"
  } cases[] = {
      {"POSTGRESQL9", "CREATE SCHEMA IF NOT EXISTS sales;"},
      {"MYSQL5", "CREATE DATABASE IF NOT EXISTS sales;"},
      {"MSSQLSERVER2012", "IF SCHEMA_ID('sales') IS NULL EXEC('CREATE SCHEMA sales')\r\nGO"},
      {"DB2UD10", "CREATE SCHEMA sales;"},
      {"ORACLE11G", nullptr},
  };
  // Two tables in sales must give a single statement. The table in hr gives a second one, and
  // PLAIN gives none.
  AddTable(QStringLiteral("sales.T1"), {QStringLiteral("*ID")});
  AddTable(QStringLiteral("sales.T2"), {QStringLiteral("*ID")});
  AddTable(QStringLiteral("hr.E"), {QStringLiteral("*ID")});
  AddTable(QStringLiteral("PLAIN"), {QStringLiteral("*ID")});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Target);
    Load(c.Target);
    // Options are reset for each target, so FCreateSchemas from the previous row cannot leak into
    // the option-off run.
    Options() = TGenerateDatabaseConfig();
    Run();
    EXPECT_FALSE(Create.contains(u"CREATE SCHEMAS")) << Create.toStdString();
    Options().FCreateSchemas = true;
    Run();
    if (!c.First) {
      EXPECT_FALSE(Create.contains(u"CREATE SCHEMAS")) << Create.toStdString();
      continue;
    }
    const qsizetype first = Create.indexOf(QString::fromLatin1(c.First));
    ASSERT_GE(first, 0) << Create.toStdString();
    // Exactly once for sales, even though two tables name it.
    EXPECT_EQ(Create.count(QString::fromLatin1(c.First)), 1) << Create.toStdString();
    const qsizetype hr = Create.indexOf(
        QString::fromLatin1(c.First).replace(QStringLiteral("sales"), QStringLiteral("hr")));
    EXPECT_GT(hr, first) << Create.toStdString();
    // hr comes after sales and before the first CREATE TABLE.
    EXPECT_LT(hr, Create.indexOf(u"CREATE TABLE")) << Create.toStdString();
  }
}

TEST_F(ScripterTest, CreateSchemasQuotesTheSchemaName) {
  Load("MSSQLSERVER2012");
  Options().FCreateSchemas = true;
  Options().FUseEnclosures = TGenerateDatabaseConfig::ueUse;
  AddTable(QStringLiteral("o'b]x.T"), {QStringLiteral("*ID")});
  Run();
  // In the literal the apostrophe is doubled, in the identifier the closing bracket.
  EXPECT_TRUE(Create.contains(
      QStringLiteral("IF SCHEMA_ID('o''b]x') IS NULL EXEC('CREATE SCHEMA [o''b]]x]')")))
      << Create.toStdString();
}

// On a target without schemas the view names lose their schema but the view
// code keeps it; each such view is named with the reason, in the warnings and
// as a comment before the views. Aliases and longer names that merely end
// in a schema's name do not count.
TEST_F(ScripterTest, ViewsNamingSchemasOnATargetWithoutThemAreReported) {
  // Tables in the schemas Sales and Person, plus PLAIN, which has no schema.
  AddTable(QStringLiteral("Sales.Store"), {QStringLiteral("*ID")});
  AddTable(QStringLiteral("Person.Person"), {QStringLiteral("*ID")});
  AddTable(QStringLiteral("PLAIN"), {QStringLiteral("*ID")});
  const struct {
    const char* Name;
    const char* Code;
    const char* Schemas; // named in the warning; nullptr: none
  } views[] = {
      {"Sales.vStore", "CREATE VIEW %VIEW_NAME% AS SELECT s.ID FROM Sales.Store s", "schema Sales"},
      {"vBoth",
       "CREATE VIEW %VIEW_NAME% AS SELECT p.ID FROM \"person\" . \"Person\" p, [Sales].Store",
       "schemas Person, Sales"},
      {"vPlain", "CREATE VIEW %VIEW_NAME% AS SELECT sales.ID FROM PLAIN sales", nullptr},
      {"vLonger", "CREATE VIEW %VIEW_NAME% AS SELECT x.ID FROM MySales.Store x, my_person.P y",
       nullptr},
  };
  for (const auto& v : views) {
    auto* view = new TDbView(Main()->ObjectList());
    view->SetName(QString::fromLatin1(v.Name));
    view->ViewData()->FSQL = QString::fromLatin1(v.Code);
  }
  for (const char* target : {"SQLITE3", "FIREBIRD2", "POSTGRESQL9"}) {
    SCOPED_TRACE(target);
    Load(target);
    TScripter s(&M);
    s.AddPageObjects(0);
    s.Generate();
    const QString create = s.CreateSQL();
    // A target that supports schemas gives no warnings and no note.
    if (M.Schema2()->UseSchemas()) {
      EXPECT_TRUE(s.Warnings().isEmpty()) << s.Warnings().join(u'\n').toStdString();
      EXPECT_FALSE(create.contains(u"has no schemas")) << create.toStdString();
      continue;
    }
    QStringList expected;
    // Warnings are expected in the order the views were added, for the views with a non-null
    // Schemas text only.
    for (const auto& v : views)
      if (v.Schemas)
        expected.append(QStringLiteral("View %1 names %2, but %3 has no schemas: its code "
                                       "will not run as written.")
                            .arg(QString::fromLatin1(v.Name), QString::fromLatin1(v.Schemas),
                                 M.Schema2()->Name()));
    EXPECT_EQ(s.Warnings(), expected);
    // The view's name loses Sales on a target without schemas; vStore is the first view statement.
    const qsizetype firstView = create.indexOf(u"CREATE VIEW vStore");
    ASSERT_GE(firstView, 0) << create.toStdString();
    for (const QString& w : expected) {
      const qsizetype at = create.indexOf(w);
      EXPECT_GE(at, 0) << create.toStdString();
      // Each warning also appears in the create script, before the first view.
      EXPECT_LT(at, firstView) << create.toStdString();
    }
    // A second run starts from no warnings.
    s.Views().clear();
    // After clearing the views and generating again, no warnings remain, so they do not carry over
    // from the earlier Generate.
    s.Generate();
    EXPECT_TRUE(s.Warnings().isEmpty());
  }
}
