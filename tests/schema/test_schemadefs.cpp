// Definition files: reading rules, decoding and encoding, the embedded copy
// and the lookups of the model's definition.

#include "SchemaFixtures.h"
#include "foundation/XML.h"
#include "schema/Schema2.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

QStringList SectionLines(const TSchema& s, const char* section) {
  return s.IniFile().ReadSectionValues(QString::fromUtf8(section));
}

void WriteFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

} // namespace

TEST(SchemaDefs, FixtureDecodesAndEncodesBackByteForByte) {
  TSchema2 s;
  s.LoadFromText(DefinitionFixture());
  EXPECT_EQ(s.Name(), QStringLiteral("Fixture 1"));
  EXPECT_EQ(s.TemplateFile(), QStringLiteral("FIXTURE1.tpl"));
  EXPECT_TRUE(s.UseDomains());
  EXPECT_FALSE(s.UseSchemas());
  EXPECT_FALSE(s.UseRoutines());
  EXPECT_FALSE(s.UseCheckConstraints());
  EXPECT_TRUE(s.UseSequences());
  EXPECT_EQ(s.RefIntOnUpdate(), (QStringList{"NO ACTION", "RESTRICT"}));
  EXPECT_EQ(s.RefIntOnDelete(), (QStringList{"CASCADE", "SET NULL", "A;B"}));
  EXPECT_EQ(s.MaxNameLength(), 30);
  EXPECT_TRUE(s.IndexKeyOrder());
  EXPECT_EQ(s.IndexProperties().Count(), 2);
  EXPECT_EQ(s.RoutineTypes().size(), 3);
  EXPECT_EQ(s.IdentQuoteStart(), QStringLiteral("\""));
  EXPECT_EQ(s.ScriptCommentBegin(), QStringLiteral("--"));
  EXPECT_EQ(s.ScriptCommentEnd(), QString());
  EXPECT_EQ(s.DefaultDataType(), QStringLiteral("VARCHAR2"));
  EXPECT_EQ(s.AutoIncrementCount(), 2);
  EXPECT_EQ(s.SequenceProperties().Count(), 4);
  EXPECT_EQ(s.GeneratorProperties().Count(), 0);
  EXPECT_TRUE(s.DomainCheckConstraint());
  QStringList types;
  s.GetDataTypeDefs(types);
  EXPECT_EQ(types, (QStringList{"BIGINT", "BIGSERIAL", "CLOB", "INTEGER", "NUMBER", "VARCHAR2"}));
  EXPECT_EQ(s.CompareIgnoreTags(), (QStringList{"table_column.collate", "create_index.storage"}));
  EXPECT_EQ(s.Scripts().Count(), 3);
  EXPECT_EQ(s.AdoTypes().Values(u"ADBIGINT"), QStringLiteral("BIGINT"));
  EXPECT_EQ(s.DataTypeMapping().Values(u"bit varying"), QStringLiteral("INTEGER"));
  EXPECT_EQ(s.ReservedWords(), (QStringList{"ADD", "ALL", "SELECT", "select", "_X"}));

  EXPECT_EQ(s.SaveToText(), DefinitionFixture());
  TSchema back;
  back.LoadFromText(s.SaveToText());
  EXPECT_TRUE(back.SameContent(s));
}

// The round-trip checks rely on SameContent seeing every field.
TEST(SchemaDefs, SameContentSeesEveryField) {
  using Change = std::function<void(TSchema&)>;
  const std::vector<std::pair<const char*, Change>> changes = {
      {"Name", [](TSchema& s) { s.SetName("x"); }},
      {"Version",
       [](TSchema& s) {
         s.LoadFromText(DefinitionFixture().replace("schema_version=1", "schema_version=7"));
       }},
      {"TemplateFile", [](TSchema& s) { s.SetTemplateFile("x"); }},
      {"DefaultDataType", [](TSchema& s) { s.SetDefaultDataType("x"); }},
      {"UseSchemas", [](TSchema& s) { s.SetUseSchemas(!s.UseSchemas()); }},
      {"UseDomains", [](TSchema& s) { s.SetUseDomains(!s.UseDomains()); }},
      {"UseViews", [](TSchema& s) { s.SetUseViews(!s.UseViews()); }},
      {"UseRoutines", [](TSchema& s) { s.SetUseRoutines(!s.UseRoutines()); }},
      {"UseTriggers", [](TSchema& s) { s.SetUseTriggers(!s.UseTriggers()); }},
      {"UseForeignKeys", [](TSchema& s) { s.SetUseForeignKeys(!s.UseForeignKeys()); }},
      {"UseCheckConstraints",
       [](TSchema& s) { s.SetUseCheckConstraints(!s.UseCheckConstraints()); }},
      {"UseSequences", [](TSchema& s) { s.SetUseSequences(!s.UseSequences()); }},
      {"UseGenerators", [](TSchema& s) { s.SetUseGenerators(!s.UseGenerators()); }},
      {"RefIntOnUpdate", [](TSchema& s) { s.RefIntOnUpdate().append("x"); }},
      {"RefIntOnDelete", [](TSchema& s) { s.RefIntOnDelete().append("x"); }},
      {"SequenceProperties", [](TSchema& s) { s.SequenceProperties().InsertField("X:T00"); }},
      {"GeneratorProperties", [](TSchema& s) { s.GeneratorProperties().InsertField("X:T00"); }},
      {"DomainCheckConstraint",
       [](TSchema& s) { s.SetDomainCheckConstraint(!s.DomainCheckConstraint()); }},
      {"DomainDefaultConstraint",
       [](TSchema& s) { s.SetDomainDefaultConstraint(!s.DomainDefaultConstraint()); }},
      {"MaxNameLength", [](TSchema& s) { s.SetMaxNameLength(1); }},
      {"IdentQuoteStart", [](TSchema& s) { s.SetIdentQuoteStart("x"); }},
      {"IdentQuoteEnd", [](TSchema& s) { s.SetIdentQuoteEnd("x"); }},
      {"ScriptCommentBegin", [](TSchema& s) { s.SetScriptCommentBegin("x"); }},
      {"ScriptCommentEnd", [](TSchema& s) { s.SetScriptCommentEnd("x"); }},
      {"ScriptTerm", [](TSchema& s) { s.SetScriptTerm("x"); }},
      {"ConstraintKeyOrder", [](TSchema& s) { s.SetConstraintKeyOrder(!s.ConstraintKeyOrder()); }},
      {"IndexKeyOrder", [](TSchema& s) { s.SetIndexKeyOrder(!s.IndexKeyOrder()); }},
      {"IndexKeyLength", [](TSchema& s) { s.SetIndexKeyLength(!s.IndexKeyLength()); }},
      {"IndexTypes", [](TSchema& s) { s.IndexTypes().append("x"); }},
      {"IndexProperties", [](TSchema& s) { s.IndexProperties().InsertField("X:T00"); }},
      {"RoutineTypes", [](TSchema& s) { s.RoutineTypes().append("x"); }},
      {"AutoIncrementCount", [](TSchema& s) { s.SetAutoIncrementCount(9); }},
      {"AutoIncrementIdentityCode", [](TSchema& s) { s.SetAutoIncrementIdentityCode("x"); }},
      {"AutoIncrementTriggerCode", [](TSchema& s) { s.SetAutoIncrementTriggerCode("x"); }},
      {"DataTypeDefs", [](TSchema& s) { s.DataTypeDefs().Items(0)->SetOptions("x"); }},
      {"Scripts", [](TSchema& s) { s.Scripts().SetValues("DROP_TABLE", "x"); }},
      {"CompareIgnoreTags", [](TSchema& s) { s.CompareIgnoreTags().append("x"); }},
      {"AdoTypes", [](TSchema& s) { s.AdoTypes().SetValues("adBoolean", "x"); }},
      {"DataTypeMapping", [](TSchema& s) { s.DataTypeMapping().SetValues("BOX", "x"); }},
      {"ReservedWords", [](TSchema& s) { s.ReservedWords().append("x"); }},
  };
  for (const auto& [field, change] : changes) {
    SCOPED_TRACE(field);
    TSchema a, b;
    a.LoadFromText(DefinitionFixture());
    b.LoadFromText(DefinitionFixture());
    ASSERT_TRUE(a.SameContent(b));
    change(b);
    EXPECT_FALSE(a.SameContent(b));
  }
}

TEST(SchemaDefs, MissingConfigGivesConstructionDefaults) {
  TSchema s;
  s.LoadFromText(QStringLiteral("[HEADER]\r\nschema_name=Bare\r\n"));
  EXPECT_EQ(s.Name(), QStringLiteral("Bare"));
  EXPECT_EQ(s.Version(), 1);
  EXPECT_EQ(s.DefaultDataType(), QStringLiteral("VARCHAR"));
  EXPECT_TRUE(s.UseSchemas() && s.UseViews() && s.UseRoutines() && s.UseTriggers() &&
              s.UseForeignKeys() && s.UseCheckConstraints());
  EXPECT_FALSE(s.UseDomains() || s.UseSequences() || s.UseGenerators());
  EXPECT_FALSE(s.DomainCheckConstraint() || s.DomainDefaultConstraint());
  EXPECT_FALSE(s.ConstraintKeyOrder() || s.IndexKeyOrder() || s.IndexKeyLength());
  EXPECT_EQ(s.MaxNameLength(), 32);
  EXPECT_EQ(s.ScriptCommentBegin(), QStringLiteral("/*"));
  EXPECT_EQ(s.ScriptCommentEnd(), QStringLiteral("*/"));
  EXPECT_EQ(s.ScriptTerm(), QStringLiteral(";"));
  EXPECT_EQ(s.AutoIncrementCount(), 1);
  EXPECT_EQ(s.DataTypeDefs().Count(), 0);
  EXPECT_TRUE(s.ReservedWords().isEmpty());
}

TEST(SchemaDefs, ReadingRulesOfTheTextForm) {
  TSchema s;
  // CR-only and LF-only line ends, comments, stray lines, padded section names,
  // control characters at line ends, a repeated section and unreadable numbers.
  s.LoadFromText(QStringLiteral("use_views=0\n"
                                "[HEADER]\r"
                                "; schema_name=Comment\n"
                                "  schema_name = Padded Name \t\x01\n"
                                "no equals sign\n"
                                "\t[ config ]  \n"
                                "USE_VIEWS=0\n"
                                "domains=abc\n"
                                "use_sequences=2\n"
                                "max_name_length=12x\n"
                                "auto_increment_count=-3\n"
                                "term==\n"
                                "[Config]\n"
                                "use_triggers=0\n"
                                "[DATATYPES]\n"
                                "N1=B;B\n"
                                "N1=A;A\n"
                                "=C;C\n"));
  EXPECT_EQ(s.Name(), QStringLiteral("Padded Name"));
  EXPECT_FALSE(s.UseViews());
  EXPECT_FALSE(s.UseDomains());  // "abc" keeps the value
  EXPECT_TRUE(s.UseSequences()); // any non-zero integer is true
  EXPECT_EQ(s.MaxNameLength(), 32);
  EXPECT_EQ(s.AutoIncrementCount(), -3);
  EXPECT_EQ(s.ScriptTerm(), QStringLiteral("="));
  EXPECT_FALSE(s.UseTriggers()); // the repeated section is the same section
  QStringList types;
  s.GetDataTypeDefs(types);
  EXPECT_EQ(types, (QStringList{"A", "B", "C"})); // entry names play no part
}

TEST(SchemaDefs, SecondDecodeKeepsScalarsAndEmptiesLists) {
  TSchema s;
  s.LoadFromText(DefinitionFixture());
  s.LoadFromText(QStringLiteral("[HEADER]\r\nschema_name=Second\r\n[CONFIG]\r\n"
                                "ref_int_ondelete=\r\nuse_views=0\r\n"));
  EXPECT_EQ(s.Name(), QStringLiteral("Second"));
  EXPECT_EQ(s.TemplateFile(), QStringLiteral("FIXTURE1.tpl"));
  EXPECT_EQ(s.MaxNameLength(), 30);
  EXPECT_TRUE(s.UseDomains());
  EXPECT_FALSE(s.UseViews());
  EXPECT_EQ(s.DefaultDataType(), QStringLiteral("VARCHAR2"));
  EXPECT_EQ(s.ScriptTerm(), QStringLiteral("#13#10/"));
  EXPECT_FALSE(s.AutoIncrementTriggerCode().isEmpty());
  EXPECT_TRUE(s.RefIntOnUpdate().isEmpty());
  EXPECT_TRUE(s.RefIntOnDelete().isEmpty());
  EXPECT_TRUE(s.IndexTypes().isEmpty());
  EXPECT_TRUE(s.RoutineTypes().isEmpty());
  EXPECT_EQ(s.IndexProperties().Count(), 0);
  EXPECT_EQ(s.SequenceProperties().Count(), 0);
  EXPECT_EQ(s.DataTypeDefs().Count(), 0);
  EXPECT_TRUE(s.Scripts().IsEmpty());
  EXPECT_TRUE(s.DataTypeMapping().IsEmpty());
  EXPECT_TRUE(s.ReservedWords().isEmpty());
}

TEST(SchemaDefs, EncodingWritesOnlyKnownKeysInFixedOrder) {
  TSchema s;
  s.LoadFromText(QStringLiteral("[EXTRA]\r\nx=1\r\n[HEADER]\r\nschema_id=OLD\r\n"
                                "schema_version=3\r\nschema_name=N\r\n[CONFIG]\r\nfoo=bar\r\n"));
  EXPECT_EQ(s.Version(), 3);
  const QString text = s.SaveToText();
  EXPECT_FALSE(text.contains(QStringLiteral("EXTRA")));
  EXPECT_FALSE(text.contains(QStringLiteral("schema_id")));
  EXPECT_FALSE(text.contains(QStringLiteral("foo")));
  EXPECT_EQ(s.IniFile().SectionNames(),
            (QStringList{"HEADER", "CONFIG", "DATATYPES", "COMPARE_IGNORE_TAGS", "SCRIPT",
                         "ADOTYPES", "DTM", "RESERVED_WORDS"}));
  EXPECT_EQ(SectionLines(s, "HEADER"),
            (QStringList{"schema_name=N", "schema_version=1", "template_file="}));
  EXPECT_EQ(s.IniFile().ReadSection(u"CONFIG"), (QStringList{"domains",
                                                             "use_schemas",
                                                             "use_views",
                                                             "use_routines",
                                                             "use_triggers",
                                                             "use_foreignkeys",
                                                             "use_check_constraints",
                                                             "use_sequences",
                                                             "use_generators",
                                                             "ref_int_onupdate",
                                                             "ref_int_ondelete",
                                                             "max_name_length",
                                                             "index_keyorder",
                                                             "index_keylength",
                                                             "index_types",
                                                             "indexproperty_def",
                                                             "constraint_keyorder",
                                                             "routine_types",
                                                             "identquotestart",
                                                             "identquoteend",
                                                             "commentbegin",
                                                             "commentend",
                                                             "term",
                                                             "default_datatype",
                                                             "auto_increment_count",
                                                             "auto_increment_identity_code",
                                                             "auto_increment_trigger_code",
                                                             "sequence_def",
                                                             "generator_def",
                                                             "domaincheckconstraint",
                                                             "domaindefaultconstraint"}));
  EXPECT_TRUE(text.startsWith(QStringLiteral("[HEADER]\r\nschema_name=N\r\n")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("Y=\r\nZ=\r\n\r\n")));
}

TEST(SchemaDefs, ListsQuoteOnlyWhatNeedsIt) {
  TSchema s;
  s.RefIntOnUpdate() = QStringList{"SET NULL", "a;b", "say \"x\"", ""};
  s.RefIntOnDelete() = QStringList{""};
  s.IndexTypes() = QStringList{" padded "};
  s.Encode();
  EXPECT_EQ(s.IniFile().ReadString(u"CONFIG", u"ref_int_onupdate", {}),
            QStringLiteral(R"(SET NULL;"a;b";"say ""x""";)"));
  TSchema back;
  back.LoadFromText(s.SaveToText());
  EXPECT_EQ(back.RefIntOnUpdate(), s.RefIntOnUpdate());
  EXPECT_EQ(back.RefIntOnDelete(), s.RefIntOnDelete());
  EXPECT_EQ(back.IndexTypes(), s.IndexTypes());
}

TEST(SchemaDefs, ReservedWordsAreGroupedByFirstLetter) {
  TSchema2 s;
  s.ReservedWords() =
      QStringList{"select", "Select", "_X", "  ", " from ", "\u00e9t\u00e9", "zone"};
  s.Encode();
  const QStringList expected =
      ReservedWordLines({"F=from;", "S=select;Select;", "Z=zone;", "Rest=_X;\u00e9t\u00e9;"});
  EXPECT_EQ(SectionLines(s, "RESERVED_WORDS"), expected);
  EXPECT_TRUE(expected.contains(QStringLiteral("J=")));

  TSchema2 back;
  back.LoadFromText(s.SaveToText());
  EXPECT_EQ(back.ReservedWords(),
            (QStringList{"from", "select", "Select", "zone", "_X", "\u00e9t\u00e9"}));
  EXPECT_TRUE(back.ReservedWord(QStringLiteral("select")));
  EXPECT_TRUE(back.ReservedWord(QStringLiteral("FROM")));
  EXPECT_FALSE(back.ReservedWord(QStringLiteral("selects")));

  // Groups are joined before splitting: a value without a final ";" still ends a word.
  TSchema2 joined;
  joined.LoadFromText(QStringLiteral("[RESERVED_WORDS]\r\nA= ADD;ALL \r\nB=\r\nx=;;BY\r\n"));
  EXPECT_EQ(joined.ReservedWords(), (QStringList{"ADD", "ALL", "BY"}));
}

TEST(SchemaDefs, LineBreakCodesAreDecodedInThreePlacesOnly) {
  TSchema2 s;
  s.LoadFromText(DefinitionFixture());
  EXPECT_EQ(
      s.AutoIncrementTriggerCode(),
      QStringLiteral("BEGIN\r\n  SELECT %SEQUENCE%.NEXTVAL INTO :NEW.%COLUMN% FROM DUAL;\r\nEND"));
  EXPECT_EQ(s.AutoIncrementIdentityCode(), QStringLiteral("IDENTITY#13(1,1)"));
  EXPECT_EQ(s.ScriptTerm(), QStringLiteral("#13#10/"));
  EXPECT_EQ(s.GetScriptTerminator(), QStringLiteral("\r\n/"));
  EXPECT_EQ(s.GetScriptTag(u"create_table"),
            QStringLiteral("CREATE TABLE %TABLE_NAME% (\r\n%COLUMNS%\r\n)%TERM%"));
  EXPECT_EQ(s.Scripts().Values(u"CREATE_TABLE"),
            QStringLiteral("CREATE TABLE %TABLE_NAME% (#13#10%COLUMNS%#13#10)%TERM%"));
  EXPECT_EQ(s.GetScriptTag(u"CREATE_VIEW"), QString());

  // Purely textual: "#100" is a line feed followed by "0".
  EXPECT_EQ(SchemaText::DecodeLineBreaks(QStringLiteral("a#100#13b#1")),
            QStringLiteral("a\n0\rb#1"));
  s.SetAutoIncrementTriggerCode(QStringLiteral("x\r\ny\nz"));
  s.Encode();
  EXPECT_EQ(s.IniFile().ReadString(u"CONFIG", u"auto_increment_trigger_code", {}),
            QStringLiteral("x#13#10y#10z"));
  // No other value may span lines in the written text.
  s.SetName(QStringLiteral("two\nlines"));
  TSchema back;
  back.LoadFromText(s.SaveToText());
  EXPECT_EQ(back.Name(), QStringLiteral("two#10lines"));
}

TEST(SchemaDefs, EmbeddedCopyRoundTripsFieldByField) {
  TSchema2 s;
  s.LoadFromText(DefinitionFixture());
  TXMLDocument doc(QStringLiteral("QUORVANE"));
  s.WriteXML(doc.Root());
  ASSERT_NE(doc.Root()->Find(u"schema_data"), nullptr);
  EXPECT_NE(doc.Root()->Find(u"schema_data")->Find(u"DTM")->Find(u"NVARCHAR(MAX)"), nullptr);

  TXMLDocument reread;
  reread.SetXML(doc.GetXML());
  TSchema2 back;
  back.ReadXML(reread.Root());
  EXPECT_TRUE(back.SameContent(s));
  EXPECT_EQ(back.AdoTypes().Name(0), QStringLiteral("ADBIGINT"));
  EXPECT_EQ(back.GetScriptTag(u"CREATE_TABLE"), s.GetScriptTag(u"CREATE_TABLE"));
  EXPECT_EQ(back.GetScriptTerminator(), QStringLiteral("\r\n/"));

  // Without "schema_data" the scalars stay and the lists and sections empty.
  TXMLDocument empty(QStringLiteral("QUORVANE"));
  back.ReadXML(empty.Root());
  EXPECT_EQ(back.Name(), QStringLiteral("Fixture 1"));
  EXPECT_EQ(back.MaxNameLength(), 30);
  EXPECT_EQ(back.DataTypeDefs().Count(), 0);
  EXPECT_TRUE(back.RefIntOnDelete().isEmpty());
  EXPECT_TRUE(back.Scripts().IsEmpty());
}

TEST(SchemaDefs, AssignCopiesEverything) {
  TSchema2 source;
  source.LoadFromText(DefinitionFixture());
  source.SetMaxNameLength(99);
  source.DataTypeMapping().SetValues(QStringLiteral("XML"), QStringLiteral("CLOB"));
  TSchema copy;
  copy.SetName(QStringLiteral("before"));
  copy.Assign(source);
  EXPECT_TRUE(copy.SameContent(source));
  EXPECT_EQ(copy.MaxNameLength(), 99);
  source.DataTypeDefs().Clear();
  EXPECT_EQ(copy.DataTypeDefs().Count(), 6);
  EXPECT_FALSE(copy.SameContent(source));
}

TEST(SchemaDefs, BadRowFailsTheDecodeAfterEarlierFields) {
  TSchema s;
  s.LoadFromText(DefinitionFixture());
  const QString bad = QStringLiteral("[HEADER]\r\nschema_name=New\r\n[CONFIG]\r\n"
                                     "sequence_def=Cache:I00\r\n[DATATYPES]\r\nN0=X;\r\n");
  EXPECT_EQ(ErrorOf([&] { s.LoadFromText(bad); }), QStringLiteral("Datatype template missing."));
  EXPECT_EQ(s.Name(), QStringLiteral("New"));
  EXPECT_EQ(s.SequenceProperties().Count(), 1);

  EXPECT_EQ(ErrorOf([&] {
              s.LoadFromText(QStringLiteral("[CONFIG]\r\nindexproperty_def=A:T00&&B:T00\r\n"));
            }),
            QStringLiteral("empty field definition."));
}

TEST(SchemaDefs, NamesThatCannotBeStoredAndRepeatedNames) {
  TSchema2 s;
  s.LoadFromText(QStringLiteral("[DTM]\r\n=EMPTYNAME\r\nA<B=X\r\nBOX=FIRST\r\nbox=SECOND\r\n"
                                "[SCRIPT]\r\nDROP_TABLE=one\r\nDROP_TABLE=two\r\n"));
  EXPECT_EQ(s.DataTypeMapping().ToLines(), (QStringList{"BOX=FIRST"}));
  EXPECT_EQ(s.GetScriptTag(u"DROP_TABLE"), QStringLiteral("one"));
  TXMLDocument doc(QStringLiteral("M"));
  EXPECT_NO_THROW(s.WriteXML(doc.Root()));
}

TEST(SchemaDefs, FilesAndShortNames) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("Fixture1.INI"));
  // A byte-order mark is accepted.
  WriteFile(path, QByteArray("\xEF\xBB\xBF") + DefinitionFixture().toUtf8());

  TSchema2 s;
  s.LoadFromShortName(QStringLiteral("FIXTURE1"), dir.path());
  EXPECT_EQ(s.Name(), QStringLiteral("Fixture 1"));
  EXPECT_EQ(s.FileName(), path);

  // A missing file fails and changes nothing.
  const QString before = s.SaveToText();
  EXPECT_THROW(s.LoadFromShortName(QStringLiteral("NOPE"), dir.path()), EQvError);
  EXPECT_THROW(s.LoadFromFile(dir.path()), EQvError);
  EXPECT_EQ(s.FileName(), path);
  EXPECT_EQ(s.SaveToText(), before);

  const QString out = dir.filePath(QStringLiteral("out.ini"));
  s.SaveToFile(out);
  EXPECT_EQ(s.FileName(), path);
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), DefinitionFixture().toUtf8());

  // The configured schema folder, with or without a final separator.
  TSchema2::SetSchemaFolderFunc([&] { return dir.path() + u'/'; });
  TSchema2 viaFolder;
  viaFolder.LoadFromShortName(QStringLiteral("fixture1"));
  EXPECT_TRUE(viaFolder.SameContent(s));
  TSchema2::SetSchemaFolderFunc({});

  // Unset, the schema folder comes from the user's folder settings.
  const QByteArray oldConfig = qgetenv("QUORVANE_CONFIG_DIR");
  const QString config = dir.filePath(QStringLiteral("config"));
  ASSERT_TRUE(QDir().mkpath(config));
  WriteFile(config + QStringLiteral("/Folders.ini"),
            "[MAPPING]\nresources=" + dir.path().toUtf8() + "\n");
  qputenv("QUORVANE_CONFIG_DIR", config.toUtf8());
  TSchema2 viaSettings;
  EXPECT_NO_THROW(viaSettings.LoadFromShortName(QStringLiteral("Fixture1")));
  if (oldConfig.isNull())
    qunsetenv("QUORVANE_CONFIG_DIR");
  else
    qputenv("QUORVANE_CONFIG_DIR", oldConfig);
  EXPECT_EQ(viaSettings.FileName(), path);
}

TEST(Schema2, LookupsOfTheModelDefinition) {
  TSchema2 s;
  s.LoadFromText(DefinitionFixture());
  EXPECT_EQ(s.TranslateForeignKeyType(QStringLiteral("bigserial")), QStringLiteral("BIGINT"));
  EXPECT_EQ(s.TranslateForeignKeyType(QStringLiteral("NUMBER")), QStringLiteral("NUMBER"));
  EXPECT_EQ(s.TranslateForeignKeyType(QStringLiteral("Unknown")), QStringLiteral("Unknown"));
  EXPECT_TRUE(s.IsIndexOption(u"STORAGE"));
  EXPECT_FALSE(s.IsIndexOption(u"Cache"));
  EXPECT_TRUE(s.DataTypeDefExists(u"clob"));
  EXPECT_EQ(s.DefaultDataTypeDef()->Name(), QStringLiteral("VARCHAR2"));
  s.SetDefaultDataType(QStringLiteral("NONE"));
  EXPECT_EQ(s.DefaultDataTypeDef()->Name(), QStringLiteral("BIGINT"));
  s.DataTypeDefs().Clear();
  EXPECT_THROW(s.DefaultDataTypeDef(), EQvError);
}

// Names that arrive with a received model or from settings and are later used as
// a file name or an element name are refused when read, naming the culprit.
TEST(SchemaDefs, OutsideNamesThatCouldEscapeAreRefusedWhenRead) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"[HEADER]\r\ntemplate_file=../../outside.tpl\r\n",
       "The definition's template file \"../../outside.tpl\" is not a plain file name."},
      {"[HEADER]\r\ntemplate_file=sub/x.tpl\r\n",
       "The definition's template file \"sub/x.tpl\" is not a plain file name."},
      {"[HEADER]\r\ntemplate_file=..\\x.tpl\r\n",
       "The definition's template file \"..\\x.tpl\" is not a plain file name."},
      {"[HEADER]\r\ntemplate_file=..\r\n",
       "The definition's template file \"..\" is not a plain file name."},
      {"[CONFIG]\r\nindexproperty_def=Fill:I00&/x:T00\r\n",
       "Property name \"/x\" cannot be stored in a model file."},
      {"[CONFIG]\r\nsequence_def=a<b:T00\r\n",
       "Property name \"a<b\" cannot be stored in a model file."},
      {"[DATATYPES]\r\nN0=INT;INT;;;x>y:T00\r\n",
       "Property name \"x>y\" cannot be stored in a model file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TSchema s;
    EXPECT_EQ(ErrorOf([&] { s.LoadFromText(QString::fromUtf8(c.text)); }),
              QString::fromUtf8(c.error));
  }
  // A plain name and names valid as elements still read.
  TSchema good;
  good.LoadFromText(QStringLiteral("[HEADER]\r\ntemplate_file=My Templates.tpl\r\n[CONFIG]\r\n"
                                   "sequence_def=Cache size:I00&_x.1:T00\r\n"));
  EXPECT_EQ(good.TemplateFile(), QStringLiteral("My Templates.tpl"));
  EXPECT_EQ(good.SequenceProperties().Count(), 2);
}

TEST(SchemaDefs, ShortNameWithAFolderNeverReachesAPath) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A definition one folder down and one folder up: both would load if the name
  // were joined to the folder as it is.
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("defs/sub")));
  WriteFile(dir.filePath(QStringLiteral("defs/sub/Fixture1.ini")), DefinitionFixture().toUtf8());
  WriteFile(dir.filePath(QStringLiteral("Outside.ini")), DefinitionFixture().toUtf8());
  const QString folder = dir.filePath(QStringLiteral("defs"));
  for (const char* name : {"sub/Fixture1", "sub\\Fixture1", "../Outside", "..", ""}) {
    SCOPED_TRACE(name);
    TSchema2 s;
    EXPECT_THROW(s.LoadFromShortName(QString::fromUtf8(name), folder), EQvError);
    EXPECT_TRUE(s.FileName().isEmpty());
  }
}
