/*
 * Checks how TFolder turns folder settings that contain placeholders such as {USER_DATA} into real
 * paths, using the base directories held in TFolderBases. The fixture places every base under a
 * fresh temporary directory, and each test builds a TFolder from those bases. The tests then
 * compare the expanded getters, the raw stored settings or the files written. They cover
 * placeholder expansion and separator conversion, an ini switch in the program folder that moves
 * the common data there, case-insensitive matching of folders that already exist, reading and
 * writing the per-user Folders.ini, and building the bases from environment overrides.
 */
#include "TestSupport.h"
#include "foundation/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own QTemporaryDir, which removes itself with the fixture, so folders and ini
// files made by one test never reach another.
class FoldersTest : public ::testing::Test {
protected:
  // Only ProgramData is created up front, because the local-data test writes its ini file there.
  // The other bases stay absent, so lookups fall back to the names as written unless a test
  // creates them.
  void SetUp() override {
    ASSERT_TRUE(FTemp.isValid());
    // The user bases contain a space, so expansion must keep such names intact.
    FBases.UserData = Path("home/Documents/Quorvane 7");
    FBases.UserConfig = Path("home/.config/Quorvane 7");
    FBases.CommonData = Path("share/quorvane");
    FBases.ProgramData = Path("bin");
    ASSERT_TRUE(QDir().mkpath(FBases.ProgramData));
  }

  // Joins with a forward slash, so Path("bin") gives "<temp>/bin", the same separator the getters
  // return.
  QString Path(const QString& relative) const { return FTemp.path() + QLatin1Char('/') + relative; }

  QTemporaryDir FTemp;
  TFolderBases FBases;
};

// With no switch file, the common settings (schema, script template, report template) expand under
// CommonData and the user ones (model, script, report output) under UserData, while the raw
// setting still holds the placeholder.
TEST_F(FoldersTest, DefaultsExpandWithForwardSlashes) {
  const TFolder folder(FBases);
  EXPECT_FALSE(folder.LocalDataFolder());
  EXPECT_EQ(folder.GetSchemaPath(), FBases.CommonData + "/Schema");
  EXPECT_EQ(folder.GetModelPath(), FBases.UserData + "/Model");
  EXPECT_EQ(folder.GetScriptPath(), FBases.UserData + "/Script");
  EXPECT_EQ(folder.GetScriptTemplatePath(), FBases.CommonData + "/Template");
  EXPECT_EQ(folder.GetReportOutputPath(), FBases.UserData + "/Report");
  EXPECT_EQ(folder.GetReportTemplatePath(), FBases.CommonData + "/Report");
  EXPECT_EQ(folder.GetUserConfigPath(), FBases.UserConfig);
  // The stored settings keep the backslash form.
  EXPECT_EQ(folder.FSchemaFolder, "{COMMON_DATA}\\Schema");
}

TEST_F(FoldersTest, ExpandPathCases) {
  // The backslash sits inside the base value itself. The expected results keep it, so only
  // separators from the setting are converted, not those in the substituted base.
  FBases.ProgramData = Path("odd\\name"); // a legal file name character on Linux
  const TFolder folder(FBases);
  // Worked case: "{USER_DATA}\a\..\b\" becomes UserData + "/b", since ".." cancels "a" and the
  // trailing separator is dropped. Placeholders match ignoring case, text without a placeholder
  // passes through, and an empty setting stays empty.
  const struct {
    QString Setting;
    QString Expected;
  } cases[] = {
      {"{PROGRAM_DATA}\\Sub\\Dir", FBases.ProgramData + "/Sub/Dir"},
      {"{USER_CONFIG}/mixed\\Seps", FBases.UserConfig + "/mixed/Seps"},
      {"{user_data}\\Lower", FBases.UserData + "/Lower"},
      {"{USER_DATA}\\a\\..\\b\\", FBases.UserData + "/b"},
      {"/abs/no/placeholder", "/abs/no/placeholder"},
      {"", ""},
  };
  // The setting is streamed with each failure so the failing row is visible.
  for (const auto& c : cases)
    EXPECT_EQ(folder.ExpandPath(c.Setting), c.Expected) << c.Setting.toStdString();
}

// Section and key names are matched ignoring case, and both "true" and "1" turn the switch on. The
// same key under any other section has no effect.
TEST_F(FoldersTest, LocalDataSwitchInProgramFolder) {
  const struct {
    QByteArray Content; // empty: no RTM_config.ini at all
    bool Local;
  } cases[] = {
      {"", false},
      {"[CONFIG]\nlocaldatafolder=true\n", true},
      {"[config]\nLocalDataFolder=1\n", true},
      {"[CONFIG]\nlocaldatafolder=false\n", false},
      {"[CONFIG]\nlocaldatafolder=0\n", false},
      {"[OTHER]\nlocaldatafolder=true\n", false},
  };
  // The switch file is looked for in the ProgramData base.
  const QString iniFile = FBases.ProgramData + "/RTM_config.ini";
  for (const auto& c : cases) {
    // Removed before every case so a file from the previous row cannot decide this one. An empty
    // Content then means no file at all.
    QFile::remove(iniFile);
    if (!c.Content.isEmpty()) {
      ASSERT_TRUE(WriteBytes(iniFile, c.Content));
    }
    // A new TFolder is built after the file is in place for each row, so the switch state under
    // test is the one just written.
    const TFolder folder(FBases);
    EXPECT_EQ(folder.LocalDataFolder(), c.Local) << c.Content.constData();
    // When the switch is on, the common folders move to ProgramData + "/Data". The model path on
    // the next lines stays under UserData either way.
    const QString common = c.Local ? FBases.ProgramData + "/Data" : FBases.CommonData;
    EXPECT_EQ(folder.GetSchemaPath(), common + "/Schema") << c.Content.constData();
    EXPECT_EQ(folder.GetScriptTemplatePath(), common + "/Template");
    // User folders are not affected.
    EXPECT_EQ(folder.GetModelPath(), FBases.UserData + "/Model");
  }
}

// Only existing folders are matched to their spelling on disk. A name with no folder behind it
// keeps the stored spelling.
TEST_F(FoldersTest, ExistingFoldersAreFoundIgnoringCase) {
  // The shipped data folder uses lower-case names; the stored defaults do not.
  ASSERT_TRUE(QDir().mkpath(FBases.CommonData + "/schema"));
  ASSERT_TRUE(QDir().mkpath(FBases.UserData + "/MODEL/Examples"));
  const TFolder folder(FBases);
  // The stored default "Schema" finds the existing "schema" folder.
  EXPECT_EQ(folder.GetSchemaPath(), FBases.CommonData + "/schema");
  // Each existing path component is replaced by its spelling on disk ("MODEL", "Examples"). The
  // file name x.qvm does not exist and stays as written.
  EXPECT_EQ(folder.ExpandPath("{USER_DATA}\\Model\\examples\\x.qvm"),
            FBases.UserData + "/MODEL/Examples/x.qvm");
  // Missing folders stay as written, so they are created with the stored name.
  EXPECT_EQ(folder.GetScriptTemplatePath(), FBases.CommonData + "/Template");
  // An exact match wins over another spelling.
  ASSERT_TRUE(QDir().mkpath(FBases.CommonData + "/Schema"));
  // The same object, built before "Schema" existed, now returns it. The lookup therefore happens
  // when the path is asked for, and an exact match is preferred over "schema".
  EXPECT_EQ(folder.GetSchemaPath(), FBases.CommonData + "/Schema");
}

// ReadIni creates Folders.ini in UserConfig when it is missing, writing each default under its key
// in the [MAPPING] section.
TEST_F(FoldersTest, FoldersIniWrittenWhenMissingAndReadBack) {
  TFolder folder(FBases);
  // Folders.ini does not exist yet at this point, so this call is the one that must create it.
  folder.ReadIni();
  const QString fileName = FBases.UserConfig + "/Folders.ini";
  ASSERT_TRUE(QFileInfo(fileName).isFile());
  const QString text = QString::fromUtf8(ReadBytes(fileName));
  for (const char* line :
       {"[MAPPING]", "resources={COMMON_DATA}\\Schema", "models={USER_DATA}\\Model",
        "script={USER_DATA}\\Script", "templates={COMMON_DATA}\\Template",
        "reports={USER_DATA}\\Report", "reporttemplates={COMMON_DATA}\\Report"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;

  // A file that exists is read, and not rewritten.
  const QByteArray custom = "[Mapping]\nMODELS=/srv/models\nresources={PROGRAM_DATA}\\defs\n";
  // The section and key are spelled differently from the defaults ("Mapping", "MODELS"), so
  // reading matches them ignoring case.
  ASSERT_TRUE(WriteBytes(fileName, custom));
  TFolder other(FBases);
  other.ReadIni();
  EXPECT_EQ(other.FModelFolder, "/srv/models");
  EXPECT_EQ(other.GetModelPath(), "/srv/models");
  // resources points at {PROGRAM_DATA}\defs, so the schema path expands there. The setting
  // therefore no longer counts as the default on the next line.
  EXPECT_EQ(other.GetSchemaPath(), FBases.ProgramData + "/defs");
  EXPECT_FALSE(other.IsDefaultSchemaPath());
  // A key absent from the file keeps its default setting.
  EXPECT_EQ(other.FScriptFolder, "{USER_DATA}\\Script");
  // The bytes are unchanged, so reading an existing file never writes it back.
  EXPECT_EQ(ReadBytes(fileName), custom);

  // Writing keeps the raw settings.
  other.FScriptFolder = "{USER_DATA}\\Scripts2";
  // WriteIni stores the settings unexpanded, placeholders included, and keeps the custom model
  // folder read earlier.
  other.WriteIni();
  TFolder third(FBases);
  third.ReadIni();
  EXPECT_EQ(third.FScriptFolder, "{USER_DATA}\\Scripts2");
  EXPECT_EQ(third.FModelFolder, "/srv/models");
}

// The setting is compared ignoring case and treating either slash as the separator. The whole name
// must match, so "Schema2" and other placeholders fail.
TEST_F(FoldersTest, IsDefaultSchemaPathAcceptsEitherSeparator) {
  TFolder folder(FBases);
  const struct {
    QString Setting;
    bool Default;
  } cases[] = {
      {"{COMMON_DATA}\\Schema", true}, {"{COMMON_DATA}/Schema", true},
      {"{common_data}\\SCHEMA", true}, {"{COMMON_DATA}\\Schema2", false},
      {"{USER_DATA}\\Schema", false},  {"/usr/share/quorvane/schema", false},
  };
  for (const auto& c : cases) {
    folder.FSchemaFolder = c.Setting;
    EXPECT_EQ(folder.IsDefaultSchemaPath(), c.Default) << c.Setting.toStdString();
  }
}

// FromSystem takes UserConfig and UserData from the two environment variables, and ProgramData
// from the executable's folder.
TEST_F(FoldersTest, SystemBasesHonourOverridesAndFindTheDataFolder) {
  // The previous values are saved so the process environment can be put back.
  const QByteArray oldConfig = qgetenv("QUORVANE_CONFIG_DIR");
  const QByteArray oldData = qgetenv("QUORVANE_USER_DATA_DIR");
  qputenv("QUORVANE_CONFIG_DIR", Path("cfg").toUtf8());
  qputenv("QUORVANE_USER_DATA_DIR", Path("docs/").toUtf8());
  const TFolderBases bases = TFolderBases::FromSystem();
  // Restored right after FromSystem and before any check, so the overrides never reach later
  // tests. isNull tells an unset variable (unset again) from one set to an empty value.
  if (oldConfig.isNull())
    qunsetenv("QUORVANE_CONFIG_DIR");
  else
    qputenv("QUORVANE_CONFIG_DIR", oldConfig);
  if (oldData.isNull())
    qunsetenv("QUORVANE_USER_DATA_DIR");
  else
    qputenv("QUORVANE_USER_DATA_DIR", oldData);

  EXPECT_EQ(bases.UserConfig, Path("cfg"));
  // The trailing slash given in the override ("docs/") is dropped.
  EXPECT_EQ(bases.UserData, Path("docs"));
  // ProgramData is the folder of the running test binary.
  EXPECT_EQ(bases.ProgramData, QCoreApplication::applicationDirPath());
  // The tests run from the build tree: the shipped definitions are found there.
  EXPECT_TRUE(QFileInfo(bases.CommonData + "/schema").isDir()) << bases.CommonData.toStdString();
}

} // namespace
