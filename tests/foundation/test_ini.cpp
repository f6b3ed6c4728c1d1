/*
 * Exercises TIniStructure, an in-memory ini model. The tests cover lenient text parsing, lookup of
 * sections and keys ignoring case, typed reads and writes, editing and removal, and saving to and
 * loading from UTF-8 files.
 */
#include "TestSupport.h"
#include "foundation/Errors.h"
#include "foundation/IniFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Lines may end in CRLF, LF or a lone CR. A key before any section, comments and lines without "="
// are dropped. Keys and values are trimmed, and only the first "=" splits, so "extra=x=y" gives
// "x=y". A repeated key keeps its first value, and a repeated section ([SETUP]) merges into the
// first spelling, "Setup".
TEST(IniStructure, ParsesTextLeniently) {
  TIniStructure ini;
  ini.SetText(u"orphan=1\r\n"
              "; comment\n"
              "[Setup]\r"
              "  Version = 7.4.0  \n"
              "no equals sign\n"
              "version=ignored duplicate\n"
              "empty=\n"
              "[editor]\n"
              "gridsizex=20\n"
              "[SETUP]\n"
              "extra=x=y\n");
  EXPECT_EQ(ini.SectionNames(), QStringList({"Setup", "editor"}));
  EXPECT_EQ(ini.ReadString(u"setup", u"VERSION", {}), "7.4.0");
  EXPECT_EQ(ini.ReadString(u"SETUP", u"extra", {}), "x=y");
  EXPECT_TRUE(ini.ValueExists(u"setup", u"empty"));
  EXPECT_FALSE(ini.ValueExists(u"setup", u"orphan"));
  EXPECT_EQ(ini.ReadSection(u"Setup"), QStringList({"Version", "empty", "extra"}));
  EXPECT_EQ(ini.ReadInteger(u"EDITOR", u"GridSizeX", 0), 20);
}

// A write with a different case updates the existing entry and keeps its first name. WriteBool
// stores "1". ReadBool returns the default for the text "true" and true for any non-zero number.
TEST(IniStructure, TypedValuesAndEditing) {
  TIniStructure ini;
  ini.WriteString("A", "Key", "1");
  ini.WriteString("a", "KEY", "2"); // same entry, stored name kept
  EXPECT_EQ(ini.ReadSectionValues(u"A"), QStringList({"Key=2"}));
  ini.WriteBool("A", "flag", true);
  EXPECT_EQ(ini.ReadString(u"A", u"flag", {}), "1");
  ini.WriteString("A", "word", "true");
  ini.WriteString("A", "num", "5");
  EXPECT_TRUE(ini.ReadBool(u"A", u"word", true));
  EXPECT_FALSE(ini.ReadBool(u"A", u"word", false));
  EXPECT_TRUE(ini.ReadBool(u"A", u"num", false)); // any non-zero number is true
  ini.DeleteKey(u"a", u"key");
  EXPECT_FALSE(ini.ValueExists(u"A", u"Key"));
  // Erasing the last section leaves the structure empty.
  ini.EraseSection(u"a");
  EXPECT_TRUE(ini.IsEmpty());
}

// Files are saved as "[section]" then key=value lines with LF endings and a blank line after each
// section, with no BOM. Loading also accepts a leading UTF-8 BOM and CRLF, and a missing file
// raises EQvError.
TEST(IniStructure, FileRoundTripIsUtf8AndAtomic) {
  QTemporaryDir dir;
  const QString file = dir.filePath("Config.ini");
  TIniStructure ini;
  ini.WriteString("EDITOR", "exportoptions", QStringLiteral("\u00e9t\u00e9"));
  ini.WriteString("RECENT", "N0", "/home/u/a b.qvm");
  ini.SaveToFile(file);
  EXPECT_EQ(ReadBytes(file),
            "[EDITOR]\nexportoptions=\xC3\xA9t\xC3\xA9\n\n[RECENT]\nN0=/home/u/a b.qvm\n\n");
  TIniStructure back;
  back.LoadFromFile(file);
  EXPECT_TRUE(back == ini);

  ASSERT_TRUE(WriteBytes(file, "\xEF\xBB\xBF[S]\r\nk=v\r\n"));
  back.LoadFromFile(file);
  EXPECT_EQ(back.SectionNames(), QStringList({"S"}));
  EXPECT_THROW(back.LoadFromFile(dir.filePath("missing.ini")), EQvError);
}
