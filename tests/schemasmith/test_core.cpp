#include "EditFixtures.h"
#include "foundation/Errors.h"
#include "schemasmith/core/EditorLink.h"
#include "schemasmith/core/SchemaEditCore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace SchemaEdit;

namespace {

const QString kData = QStringLiteral(QV_SOURCE_DATA_DIR);

class EditCore : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Tmp.isValid());
    File = Tmp.filePath(QStringLiteral("small.ini"));
    WriteText(File, kSmallDefinition);
    Doc.SetSchemaFolder(Tmp.path());
    ASSERT_EQ(Doc.Load(File), QString());
  }
  QString SavedText() {
    const QString out = Tmp.filePath(QStringLiteral("out.ini"));
    Doc.SaveTo(out);
    return QString::fromUtf8(ReadText(out));
  }
  QTemporaryDir Tmp;
  QString File;
  TSchemaDocument Doc;
};

std::vector<QString> Keys(const std::vector<TGridRow>& Rows) {
  std::vector<QString> keys;
  for (const TGridRow& r : Rows)
    keys.push_back(r.Key);
  return keys;
}

} // namespace

TEST(EditCommandLine, ModesAndSwitches) {
  struct Case {
    QStringList Args;
    QString Token;
    bool Open, Save, SaveAs;
  };
  const Case cases[] = {
      {{"target=/x/a.ini", "model=m.qvm", "handle=123456", "switch=SOA"},
       "123456",
       true,
       true,
       true},
      {{"TARGET=\"/x/a.ini\"", "Handle=\"42\"", "switch=S"}, "42", false, true, false},
      {{"handle=abc", "switch=oa"}, "", true, false, true},
      {{"handle=0"}, "", true, true, true},
      {{"handle=-5", "switch="}, "", true, true, true},
      {{}, "", true, true, true},
  };
  for (const Case& c : cases) {
    const TCommandLine args = TCommandLine::Parse(c.Args);
    SCOPED_TRACE(c.Args.join(u' ').toStdString());
    EXPECT_EQ(args.Token, c.Token);
    EXPECT_EQ(args.OpenEnabled(), c.Open);
    EXPECT_EQ(args.SaveEnabled(), c.Save);
    EXPECT_EQ(args.SaveAsEnabled(), c.SaveAs);
  }
  EXPECT_EQ(TCommandLine::Parse({"TARGET=\"/x/a b.ini\""}).Target, QStringLiteral("/x/a b.ini"));
}

TEST_F(EditCore, EachCheckBeforeSavingWithItsPageAndControl) {
  ASSERT_FALSE(Doc.Check()) << Doc.Check()->Message.toStdString();
  struct Case {
    std::function<void(TSchemaDocument&)> Break;
    const char* Message;
    TPage Page;
    const char* Control;
  };
  const Case cases[] = {
      {[](auto& d) { d.Globals.SchemaName = " \t"; }, "Missing schema name.", pgGlobals,
       "edtSchemaName"},
      {[](auto& d) { d.Globals.TemplateFile.clear(); }, "Missing template file reference.",
       pgGlobals, "cbTemplateFile"},
      {[](auto& d) { d.Globals.MaxNameLength = "3x"; }, "Invalid object name length value.",
       pgGlobals, "edtMaxNameLength"},
      {[](auto& d) { d.Globals.AutoIncrementCount.clear(); }, "Invalid auto-increment count value.",
       pgAutoIncrement, "edtAutoIncrementCount"},
      {[](auto& d) { d.Globals.DefaultDataType = "VARCHAR"; }, "Unknown default data type.",
       pgGlobals, "cbDefaultDataType"},
      {[](auto& d) { d.Schema().GetDataTypeDef(u"NUMBER")->SetAutoIncrementType("CLOB"); },
       "Data type \"NUMBER\" references an unknown auto-increment type \"CLOB\"", pgDataTypes,
       "lstDataTypes"},
      {[](auto& d) { d.Schema().GetDataTypeDef(u"NUMBER")->SetForeignKeyType("BIGINT"); },
       "Data type \"NUMBER\" references an unknown foreign key type \"BIGINT\"", pgDataTypes,
       "lstDataTypes"},
      {[](auto& d) { d.AdoRows[0].Value = "BIGINT"; },
       "ADO data type \"adBigInt\" is mapped to an unknown database data type.", pgAdoTypes,
       "grdAdoTypes"},
      {[](auto& d) { d.MappingRows[0].Value = "NOPE"; },
       "Mapping \"ANSIDATE\" is set to an unknown schema type.", pgTypeMapping, "grdTypeMapping"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Doc.Load(File), QString());
    c.Break(Doc);
    const auto failure = Doc.Check();
    ASSERT_TRUE(failure) << c.Message;
    EXPECT_EQ(failure->Message, QString::fromLatin1(c.Message));
    EXPECT_EQ(failure->Page, c.Page) << c.Message;
    EXPECT_EQ(failure->Control, QString::fromLatin1(c.Control));
  }
  // Two failures at once: the first in the table's order wins.
  ASSERT_EQ(Doc.Load(File), QString());
  Doc.Globals.DefaultDataType = "X";
  Doc.Globals.SchemaName.clear();
  EXPECT_EQ(Doc.Check()->Message, QStringLiteral("Missing schema name."));
}

TEST_F(EditCore, NewEmptyDefinitionNeedsNameTemplateAndDefaultType) {
  TSchemaDocument fresh;
  EXPECT_EQ(fresh.Check()->Message, QStringLiteral("Missing schema name."));
  fresh.Globals.SchemaName = "New";
  EXPECT_EQ(fresh.Check()->Message, QStringLiteral("Missing template file reference."));
  fresh.Globals.TemplateFile = "new.tpl";
  EXPECT_EQ(fresh.Check()->Message, QStringLiteral("Unknown default data type."));
  TDataTypeDef* def = DataTypeOps::Insert(fresh.Schema());
  def->SetName("VARCHAR");
  EXPECT_FALSE(fresh.Check());
}

TEST_F(EditCore, SaveRewritesTheSimplePagesByTheirRules) {
  Doc.Globals.RefIntOnUpdate = "cascade\n\nset null";
  Doc.Globals.Procedures = true;
  const QString text = SavedText();
  EXPECT_TRUE(text.contains("\r\nref_int_onupdate=CASCADE;SET NULL\r\n"));
  // TRIGGER has no box on the page; it is kept after the page's kinds.
  EXPECT_TRUE(text.contains("\r\nroutine_types=FUNCTION;PROCEDURE;TRIGGER\r\n"));
  EXPECT_TRUE(text.contains("\r\nauto_increment_trigger_code=BEGIN#13#10  x;#13#10END;\r\n"));
  // Every one of the 41 tags, in the grid's order; a tag of no row is kept
  // after them, as the generator and compare may read it.
  const qsizetype script = text.indexOf("[SCRIPT]\r\n");
  const qsizetype end = text.indexOf("\r\n\r\n", script);
  const QStringList lines = text.mid(script, end - script).split("\r\n").mid(1);
  ASSERT_EQ(lines.size(), 42);
  for (qsizetype i = 0; i < 41; ++i)
    EXPECT_TRUE(lines[i].startsWith(ScriptTags()[i] + u'=')) << lines[i].toStdString();
  EXPECT_EQ(lines[41], QStringLiteral("MY_OWN_TAG=whatever"));
  EXPECT_TRUE(lines.contains("CREATE_GENERATOR="));
  EXPECT_TRUE(lines.contains("CREATE_TABLE=CREATE TABLE %TABLE_NAME%#13#10(%COLUMNS%)"));
  // ADO rows: all 37 with empty values, unknown names dropped.
  EXPECT_TRUE(text.contains("\r\nadGUID=\r\n"));
  EXPECT_TRUE(text.contains("\r\nadVarChar=VARCHAR2\r\n"));
  EXPECT_FALSE(text.contains("adNotAnAdoType"));
  // The file written is read back to the rewritten values and saved unchanged.
  TSchemaDocument back;
  ASSERT_EQ(back.Load(Tmp.filePath("out.ini")), QString());
  EXPECT_EQ(back.Globals.RefIntOnUpdate, QStringLiteral("CASCADE\nSET NULL"));
  EXPECT_EQ(back.ScriptRows, Doc.ScriptRows);
  EXPECT_EQ(back.MappingRows, Doc.MappingRows);
  back.SaveTo(Tmp.filePath("again.ini"));
  EXPECT_EQ(ReadText(Tmp.filePath("again.ini")), text.toUtf8());
}

TEST(EditPages, TemplateFileGetsItsExtensionOnLeaving) {
  const std::pair<const char*, const char*> cases[] = {{"oracle", "oracle.tpl"},
                                                       {"x.ini", "x.tpl"},
                                                       {"a.b/c", "a.b/c.tpl"},
                                                       {"", ""},
                                                       {"  ", "  "},
                                                       {"ORACLE11G.tpl", "ORACLE11G.tpl"}};
  for (const auto& [in, out] : cases)
    EXPECT_EQ(TemplateFileOnLeave(in), QString::fromLatin1(out)) << in;
}

TEST(EditPages, MergingReservedWordsAddsOnlyNewWordsAndSorts) {
  EXPECT_EQ(WordOps::Merge("SELECT", {"select", "Select", "", "FROM"}),
            QStringLiteral("FROM\nSELECT"));
  EXPECT_EQ(WordOps::Merge("zeta\nALPHA", {" beta "}), QStringLiteral("ALPHA\nBETA\nzeta"));
  // Only ASCII letters are upper-cased.
  EXPECT_EQ(WordOps::Merge("", {"straße"}), QStringLiteral("STRAßE"));
  TSchema s;
  WordOps::Commit("select\n\n from \nstraße", s);
  EXPECT_EQ(s.ReservedWords(), QStringList({"SELECT", "FROM", "STRAßE"}));
}

TEST_F(EditCore, RenameFollowsEveryReference) {
  TDataTypeDef* def = Doc.Schema().GetDataTypeDef(u"VARCHAR2");
  def->SetName("VARCHAR3");
  Doc.RenameDataType("VARCHAR2", "VARCHAR3");
  EXPECT_EQ(Doc.Globals.DefaultDataType, QStringLiteral("VARCHAR3"));
  EXPECT_EQ(def->ForeignKeyType(), QStringLiteral("VARCHAR3"));
  EXPECT_EQ(Doc.Schema().GetDataTypeDef(u"LONGTEXT")->ForeignKeyType(), QStringLiteral("VARCHAR3"));
  const auto value = [](const std::vector<TGridRow>& rows, const char* key) {
    for (const TGridRow& r : rows)
      if (r.Key == QLatin1String(key)) return r.Value;
    return QStringLiteral("<missing>");
  };
  EXPECT_EQ(value(Doc.AdoRows, "adVarChar"), QStringLiteral("VARCHAR3"));
  EXPECT_EQ(value(Doc.MappingRows, "VARCHAR"), QStringLiteral("VARCHAR3"));
  EXPECT_EQ(value(Doc.MappingRows, "MYTYPE"), QStringLiteral("VARCHAR3"));
  EXPECT_FALSE(Doc.Check());

  // An auto-increment type renamed carries its users along.
  Doc.Schema().GetDataTypeDef(u"INTEGER")->SetName("INT4");
  Doc.RenameDataType("INTEGER", "INT4");
  EXPECT_EQ(Doc.Schema().GetDataTypeDef(u"NUMBER")->AutoIncrementType(), QStringLiteral("INT4"));
  EXPECT_FALSE(Doc.Check());

  // The default type follows only an exact match of the field's text.
  Doc.Globals.DefaultDataType = "varchar3";
  Doc.RenameDataType("VARCHAR3", "VC");
  EXPECT_EQ(Doc.Globals.DefaultDataType, QStringLiteral("varchar3"));
}

TEST_F(EditCore, InsertAndCopyNeverDuplicateANameAndDuplicatesAreRefused) {
  TSchema& s = Doc.Schema();
  TDataTypeDef* copy = DataTypeOps::Copy(s, s.GetDataTypeDef(u"VARCHAR2"));
  EXPECT_EQ(copy->Name(), QStringLiteral("VARCHAR2_2"));
  EXPECT_EQ(copy->Template(), QStringLiteral("VARCHAR2(%LENGTH%)"));
  EXPECT_EQ(DataTypeOps::Copy(s, copy)->Name(), QStringLiteral("VARCHAR2_3"));
  EXPECT_EQ(DataTypeOps::Insert(s)->Name(), QStringLiteral("NEW_DATATYPE"));
  EXPECT_EQ(DataTypeOps::Insert(s)->Name(), QStringLiteral("NEW_DATATYPE_2"));
  EXPECT_FALSE(Doc.Check());
  // A rename onto an existing name is caught before saving.
  copy->SetName("varchar2");
  EXPECT_EQ(Doc.Check()->Message,
            QStringLiteral("Data type \"varchar2\" is defined more than once."));
}

TEST_F(EditCore, AutoIncrementTypeMustBeMarkedItself) {
  TSchema& s = Doc.Schema();
  EXPECT_EQ(DataTypeOps::AutoIncrementChoices(s),
            QStringList({"#SERIAL#", "#IDENTITY#", "#TRIGGER#", "INTEGER"}));
  EXPECT_FALSE(DataTypeOps::Validate(s));
  s.GetDataTypeDef(u"INTEGER")->SetAutoIncrementType(QString());
  EXPECT_EQ(
      *DataTypeOps::Validate(s),
      QStringLiteral("Data type \"NUMBER\" references an unknown auto-increment type \"INTEGER\""));
}

TEST_F(EditCore, MappingGridListsGlobalsWithOwnKeysSorted) {
  const std::vector<QString> keys = Keys(Doc.MappingRows);
  EXPECT_EQ(keys.size(), static_cast<size_t>(GlobalTypeNames().size() + 1));
  ASSERT_EQ(GlobalTypeNames().size(), 132);
  auto mytype = std::find(keys.begin(), keys.end(), QStringLiteral("MYTYPE"));
  ASSERT_NE(mytype, keys.end());
  EXPECT_LT(CompareNames(*(mytype - 1), *mytype), 0);
  EXPECT_LT(CompareNames(*mytype, *(mytype + 1)), 0);
  EXPECT_TRUE(GridOps::CanDeleteMapping("MYTYPE", GlobalTypeNames()));
  EXPECT_FALSE(GridOps::CanDeleteMapping("varchar", GlobalTypeNames()));

  EXPECT_EQ(GridOps::NewMappingKey(Doc.MappingRows, " my_new_key "), QStringLiteral("MY_NEW_KEY"));
  EXPECT_EQ(GridOps::NewMappingKey(Doc.MappingRows, "  "), QString());
  try {
    GridOps::NewMappingKey(Doc.MappingRows, " nvarchar(max) ");
    ADD_FAILURE() << "an existing key was accepted";
  } catch (const EQvError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Mapping \"NVARCHAR(MAX)\" already exists."));
  }
  // Every row is written back, empty values included.
  const QString text = SavedText();
  EXPECT_TRUE(text.contains("\r\nMYTYPE=VARCHAR2\r\n"));
  EXPECT_TRUE(text.contains("\r\nBOX=\r\n"));
}

TEST_F(EditCore, ImportDecodesOverTheCurrentDefinitionAndSurvivesAFailure) {
  const QString part = Tmp.filePath("part.ini");
  WriteText(part, "[HEADER]\r\nschema_name=Imported\r\n[CONFIG]\r\nmax_name_length=64\r\n");
  Doc.Import(part);
  EXPECT_EQ(Doc.Globals.SchemaName, QStringLiteral("Imported"));
  EXPECT_EQ(Doc.Globals.MaxNameLength, QStringLiteral("64"));
  // A scalar the file lacks keeps its value; the file name stays.
  EXPECT_EQ(Doc.Globals.DefaultDataType, QStringLiteral("VARCHAR2"));
  EXPECT_EQ(Doc.FileName(), File);

  ASSERT_EQ(Doc.Load(File), QString());
  TDataTypeDef* before = Doc.Schema().GetDataTypeDef(u"NUMBER");
  const QString bad = Tmp.filePath("bad.ini");
  WriteText(bad, "[HEADER]\r\nschema_name=Bad\r\n[DATATYPES]\r\nN0=GOOD;GOOD\r\nN1=;\r\n");
  EXPECT_THROW(Doc.Import(bad), EQvError);
  // The definition the pages point into is untouched and alive.
  EXPECT_EQ(Doc.Schema().GetDataTypeDef(u"NUMBER"), before);
  EXPECT_EQ(before->Template(), QStringLiteral("NUMBER{(%LENGTH%)}"));
  EXPECT_EQ(Doc.Globals.SchemaName, QStringLiteral("Small"));
}

TEST_F(EditCore, LinkedSaveRepliesAndTemplateSaveDoesNot) {
  QStringList replies;
  bool answer = true;
  Doc.SetReply([&](const QString& Token, const QString& Path) {
    replies << Token + u'|' + Path;
    return answer;
  });
  const QString target = Tmp.filePath("linked.ini");
  ASSERT_EQ(Doc.Start(TCommandLine::Parse({"target=" + File, "model=m.qvm", "handle=987"})),
            QString());
  EXPECT_EQ(Doc.Caption(), QStringLiteral("Quorvane7 - schemasmith - m.qvm"));
  Doc.SaveTo(target);
  EXPECT_EQ(replies, QStringList({"987|" + target}));
  // A refused reply fails the command after the file was written; the window
  // stays linked and replies again next time.
  answer = false;
  QFile::remove(target);
  try {
    Doc.SaveTo(target);
    ADD_FAILURE() << "a refused reply passed";
  } catch (const EQvError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unable to update Quorvane source model!"));
  }
  EXPECT_TRUE(QFile::exists(target));
  EXPECT_TRUE(Doc.Linked());
  Doc.EndLinkedMode();
  Doc.SaveTo(target);
  EXPECT_EQ(replies.size(), 2);
  EXPECT_EQ(Doc.Caption(), QStringLiteral("Quorvane7 - schemasmith - linked.ini  [ TEMPLATE ]"));
}

TEST_F(EditCore, FailedLoadLeavesAnEmptyDefinitionWithoutFileName) {
  const QString bad = Tmp.filePath("bad.ini");
  WriteText(bad, "[DATATYPES]\r\nN0=;x\r\n");
  EXPECT_EQ(Doc.Load(bad), QStringLiteral("Datatype name missing."));
  EXPECT_TRUE(Doc.FileName().isEmpty());
  EXPECT_EQ(Doc.Schema().DataTypeDefs().Count(), 0);
  EXPECT_TRUE(Doc.Globals.SchemaName.isEmpty());
}

TEST(EditMappingTest, BothDirections) {
  TSchema oracle, postgres;
  oracle.LoadFromFile(kData + "/schema/ORACLE11G.ini");
  postgres.LoadFromFile(kData + "/schema/POSTGRESQL9.ini");
  const TMappingTest forward = MappingTestRows(oracle, postgres, true);
  EXPECT_EQ(forward.SourceTitle, postgres.Name());
  EXPECT_EQ(forward.TargetTitle, oracle.Name() + " (current)");
  EXPECT_EQ(static_cast<int>(forward.Rows.size()), postgres.DataTypeDefs().Count());
  const auto find = [](const TMappingTest& t, const char* key) {
    for (const TGridRow& r : t.Rows)
      if (r.Key == QLatin1String(key)) return r.Value;
    return QStringLiteral("<missing>");
  };
  EXPECT_EQ(find(forward, "BOX"), QStringLiteral("VARCHAR2"));
  const TMappingTest back = MappingTestRows(oracle, postgres, false);
  EXPECT_EQ(back.SourceTitle, oracle.Name() + " (current)");
  EXPECT_EQ(static_cast<int>(back.Rows.size()), oracle.DataTypeDefs().Count());
  EXPECT_EQ(find(back, "VARCHAR2"), postgres.TranslateDataType("VARCHAR2", false));
  EXPECT_NE(find(back, "VARCHAR2"), QStringLiteral("<missing>"));
}

TEST(EditFiles, DefaultInputsReadFromInstallWrittenForTheUser) {
  QTemporaryDir tmp;
  const QString installed = tmp.filePath("share/schemasmith.inputs");
  const QString user = tmp.filePath("user/schemasmith.inputs");
  QDir().mkpath(tmp.filePath("share"));
  WriteText(installed, "Length:I1040\n");
  TDefaultInputs inputs(installed, user);
  EXPECT_EQ(inputs.Lines(), QStringList({"Length:I1040"}));
  inputs.Append("Scale:I00");
  inputs.Append("Scale:I00");
  EXPECT_EQ(inputs.Lines(), QStringList({"Length:I1040", "Scale:I00", "Scale:I00"}));
  EXPECT_EQ(ReadText(installed), QByteArray("Length:I1040\n"));
  EXPECT_EQ(TDefaultInputs(tmp.filePath("none"), tmp.filePath("none2")).Lines(), QStringList());
}

TEST(EditFiles, RebuildGlobalDtmListsEachNameOnce) {
  QTemporaryDir tmp;
  for (const char* name : {"ORACLE11G.ini", "POSTGRESQL9.ini"})
    QFile::copy(kData + "/schema/" + name, tmp.filePath(name));
  const QString out = tmp.filePath("out/schemasmith.dtm");
  RebuildGlobalDtm(tmp.path(), out);
  const QStringList names = QString::fromUtf8(ReadText(out)).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(names.count("DATE"), 1);
  EXPECT_TRUE(names.contains("NVARCHAR2"));
  EXPECT_TRUE(names.contains("BIGSERIAL"));
  QStringList sorted = names;
  SortNames(sorted);
  EXPECT_EQ(names, sorted);
}

// The file the editor writes for a definition it did not change: the input
// with exactly the rewriting rules applied, done here on the text itself.
// schema_id is not kept; routine_types holds the three kinds of the page in the
// page's order, then any other kinds as they stood; [SCRIPT] has the fixed tags
// in the grid's order, then any other entries as they stood.
QByteArray Rewritten(const QByteArray& Original) {
  QStringList out;
  QString section;
  QMap<QString, QString> scripts;
  QStringList extra;
  const QStringList lines = QString::fromUtf8(Original).split(QStringLiteral("\r\n"));
  for (const QString& line : lines) {
    if (line.startsWith(u'[')) section = line;
    if (section == "[HEADER]" && line.startsWith("schema_id=")) continue;
    if (line.startsWith("routine_types=")) {
      const QStringList kinds = line.mid(14).split(u';');
      QStringList kept;
      for (const char* k : {"FUNCTION", "PROCEDURE", "PACKAGE"})
        if (kinds.contains(QLatin1String(k))) kept << QLatin1String(k);
      for (const QString& k : kinds)
        if (!kept.contains(k)) kept << k;
      out << "routine_types=" + kept.join(u';');
      continue;
    }
    if (section == "[SCRIPT]" && line.contains(u'=')) {
      const QString tag = line.section(u'=', 0, 0);
      scripts.insert(tag, line.section(u'=', 1));
      if (!ScriptTags().contains(tag)) extra << line;
      if (scripts.size() == 1) {
        for (const QString& t : ScriptTags())
          out << t + "=%%" + t;
        out << QStringLiteral("%%EXTRA%%");
      }
      continue;
    }
    out << line;
  }
  const qsizetype at = out.indexOf(QStringLiteral("%%EXTRA%%"));
  if (at >= 0) {
    out.removeAt(at);
    for (qsizetype i = 0; i < extra.size(); ++i)
      out.insert(at + i, extra[i]);
  }
  QString text = out.join(QStringLiteral("\r\n"));
  for (const QString& tag : ScriptTags())
    text.replace(tag + "=%%" + tag, tag + u'=' + scripts.value(tag));
  return text.toUtf8();
}

TEST(EditShipped, EveryDefinitionSavesBackAsReadBarTheRewritingRules) {
  QTemporaryDir tmp;
  const QStringList files =
      QDir(kData + "/schema").entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
  ASSERT_EQ(files.size(), 28);
  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    TSchemaDocument doc;
    ASSERT_EQ(doc.Load(kData + "/schema/" + name), QString());
    ASSERT_FALSE(doc.Check()) << doc.Check()->Message.toStdString();
    const QString out = tmp.filePath(name);
    doc.SaveTo(out);
    const QByteArray saved = ReadText(out);
    EXPECT_EQ(saved, Rewritten(ReadText(kData + "/schema/" + name)));
    // Opened and saved again, it stays byte for byte.
    TSchemaDocument again;
    ASSERT_EQ(again.Load(out), QString());
    again.SaveTo(out);
    EXPECT_EQ(ReadText(out), saved);
  }
}

TEST(EditLink, RequestFramingAndTimeOut) {
  QByteArray buffer = EditorLink::EncodeRequest("123", QStringLiteral("/tmp/ä ö/x.ini"));
  buffer.append(EditorLink::EncodeRequest("9", "/y"));
  QString token, path;
  ASSERT_TRUE(EditorLink::DecodeRequest(buffer, token, path));
  EXPECT_EQ(token, QStringLiteral("123"));
  EXPECT_EQ(path, QStringLiteral("/tmp/ä ö/x.ini"));
  ASSERT_TRUE(EditorLink::DecodeRequest(buffer, token, path));
  EXPECT_EQ(path, QStringLiteral("/y"));
  QByteArray partial("12\0/a", 5);
  EXPECT_FALSE(EditorLink::DecodeRequest(partial, token, path));

  const QString t1 = EditorLink::NewToken(), t2 = EditorLink::NewToken();
  EXPECT_EQ(t1.size(), 18);
  EXPECT_NE(t1, t2);
  EXPECT_TRUE(TCommandLine::Parse({"handle=" + t1}).Token == t1);

  // No server at all, and a server that never answers: both refused in time.
  QTemporaryDir tmp;
  EXPECT_FALSE(EditorLink::SendPath(tmp.filePath("none"), t1, "/x", 2000));
  QLocalServer silent;
  ASSERT_TRUE(silent.listen(tmp.filePath("silent")));
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(EditorLink::SendPath(silent.fullServerName(), t1, "/x", 300));
  EXPECT_LT(clock.elapsed(), 5000);
}
