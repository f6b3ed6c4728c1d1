/*
 * Exercises the configuration layer through its observable results: the ini wrapper's list, colour
 * and font encodings, the typed key groups that read and write one ini section, and the
 * whole-program configuration that loads and saves files under a set of base folders. The
 * ConfigTest fixture points every base folder into a fresh temporary directory, so each test
 * starts with no config files. Reading a config means constructing it and then calling ReadIni.
 * Writing means calling WriteIni, and several tests read back after writing to check the round
 * trip.
 */
#include "TestSupport.h"
#include "foundation/Colors.h"
#include "foundation/Errors.h"
#include "foundation/FontDesc.h"
#include "foundation/UnitConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// ---------------------------------------------------------------------------
// TQVMIni

TEST(QVMIniTest, WriteStringsReplacesTheSection) {
  TQVMIni ini;
  // The section holds four numbered keys plus an unrelated one. After writing two values only N0
  // and N1 remain, so the whole section is replaced rather than overwritten key by key.
  ini.SetText(u"[RECENT]\nN0=a\nN1=b\nN2=c\nN3=d\nother=1\n[NEXT]\nx=1\n");
  ini.WriteStrings("RECENT", {"p", "q"});
  EXPECT_EQ(ini.ReadSection(u"RECENT"), QStringList({"N0", "N1"}));
  EXPECT_EQ(ini.ReadStrings(u"RECENT"), QStringList({"p", "q"}));
  // The following section is untouched by the rewrite.
  EXPECT_EQ(ini.ReadString(u"NEXT", u"x", ""), "1");

  // An empty list leaves the section with no keys at all.
  ini.WriteStrings("RECENT", {});
  EXPECT_TRUE(ini.ReadStrings(u"RECENT").isEmpty());
  EXPECT_TRUE(ini.ReadSection(u"RECENT").isEmpty());

  // A third argument replaces the N prefix, and numbering still starts at zero, so the second
  // value lands under Item1.
  ini.WriteStrings("LIST", {"x", "y"}, "Item");
  EXPECT_EQ(ini.ReadString(u"LIST", u"Item1", ""), "y");
  EXPECT_EQ(ini.ReadStrings(u"LIST", "Item"), QStringList({"x", "y"}));
}

TEST(QVMIniTest, ReadStringsStopsAtFirstMissingOrEmptyKey) {
  // Reading starts at N0 and stops at the first index that is absent or empty, whatever the order
  // of lines in the file. A gap at N1 ends the list after one value, a missing N0 yields nothing,
  // and N1 written before N0 still reads both.
  const struct {
    const char16_t* Text;
    QStringList Expected;
  } cases[] = {
      {u"[S]\nN0=a\nN1=b\n", {"a", "b"}}, {u"[S]\nN0=a\nN1=\nN2=c\n", {"a"}},
      {u"[S]\nN0=a\nN2=c\n", {"a"}},      {u"[S]\nN1=b\n", {}},
      {u"[S]\nN1=b\nN0=a\n", {"a", "b"}},
  };
  for (const auto& c : cases) {
    TQVMIni ini;
    ini.SetText(c.Text);
    EXPECT_EQ(ini.ReadStrings(u"S"), c.Expected) << QString::fromUtf16(c.Text).toStdString();
  }
}

TEST(QVMIniTest, ColoursKeepLowBitsAndNeedThreeParts) {
  const TColor def = RGBColor(1, 2, 3);
  // Each part keeps only its low eight bits: 300 is 256 plus 44, so it reads as 44, and -1 reads
  // as 255. A fourth part is ignored. Fewer than three parts, a non-number, an empty value or an
  // absent key all give the default.
  const struct {
    const char16_t* Value; // nullptr: key absent
    TColor Expected;
  } cases[] = {
      {u"255,0,0", RGBColor(255, 0, 0)},
      {u"300,0,0", RGBColor(44, 0, 0)},
      {u"-1,256,128", RGBColor(255, 0, 128)},
      {u"64,128,192,99", RGBColor(64, 128, 192)},
      {u"1,2", def},
      {u"1,x,3", def},
      {u"", def},
      {nullptr, def},
  };
  for (const auto& c : cases) {
    TQVMIni ini;
    // A null Value skips the write, so the key stays absent.
    if (c.Value) ini.WriteString("C", "color", QString::fromUtf16(c.Value));
    EXPECT_EQ(ini.ReadColor(u"C", u"color", def), c.Expected)
        << (c.Value ? QString::fromUtf16(c.Value).toStdString() : "(absent)");
  }

  TQVMIni ini;
  // Writing uses decimal red, green and blue joined by commas.
  ini.WriteColor("C", "plain", RGBColor(64, 128, 192));
  EXPECT_EQ(ini.ReadString(u"C", u"plain", ""), "64,128,192");
  // A system colour is stored as its current RGB value.
  ini.WriteColor("C", "system", clWindowText);
  EXPECT_EQ(ini.ReadColor(u"C", u"system", def), ColorToRGB(clWindowText));
  EXPECT_GE(ini.ReadColor(u"C", u"system", def), 0);
}

TEST(ColorText, ThreeDecimalBytesRedFirst) {
  // clNone reads as white, clDefault as black, and a system colour index with no classic value as
  // black.
  const struct {
    TColor Color;
    const char* Text;
  } cases[] = {
      {clBlack, "0,0,0"},
      {clWhite, "255,255,255"},
      {RGBColor(230, 248, 255), "230,248,255"},
      {RGBColor(9, 10, 99), "9,10,99"},
      {RGBColor(100, 0, 200), "100,0,200"},
      {RGBColor(1, 101, 19), "1,101,19"},
      {clNone, "255,255,255"},
      {clDefault, "0,0,0"},
      // Without a GUI application a system colour is its classic value.
      {clBtnFace, "240,240,240"},
      {clHighlight, "0,120,215"},
      {clSystemColor | 200, "0,0,0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorToText(c.Color), QString::fromLatin1(c.Text)) << c.Text;
    // The buffer is not zero-filled; only the count of characters that ColorToChars returns is
    // used.
    char chars[kColorTextMax];
    EXPECT_EQ(std::string(chars, static_cast<size_t>(ColorToChars(c.Color, chars))), c.Text);
    // Starts at -1 so a successful parse is seen to overwrite it.
    TColor back = -1;
    ASSERT_TRUE(TryTextToColor(ColorToText(c.Color), back)) << c.Text;
    // Parsing the text back gives the resolved RGB value masked to 24 bits, so special colours
    // come back as plain RGB rather than as their own code.
    EXPECT_EQ(back, ColorToRGB(c.Color) & 0xFFFFFF) << c.Text;
  }
}

TEST(QVMIniTest, FontsRoundTripAndKeepDefaultsForUnreadableParts) {
  TFontDesc font;
  font.Name = "Courier New";
  font.Size = 10;
  font.Bold = true;
  font.StrikeOut = true;
  font.Pitch = fpFixed;
  font.Charset = 1;
  font.Height = -15;
  font.Color = clRed;
  TQVMIni ini;
  ini.WriteFont("F", "font", font);
  // The stored form is name, size, style letters, pitch, charset, height and colour name, joined
  // by commas. B and S match Bold and StrikeOut, and fpFixed is stored as 2.
  EXPECT_EQ(ini.ReadString(u"F", u"font", ""), "Courier New,10,BS,2,1,-15,clRed");
  EXPECT_EQ(ini.ReadFont(u"F", u"font", TFontDesc()), font);

  const TFontDesc def = TFontDesc::FromText(u"Arial,9,I,1,0,-12,clBlue");
  ini.WriteString("F", "bad", "Tahoma,x,ub,,zz,-11,notacolour");
  // Each part is parsed on its own, and an unreadable part keeps the default's value: size x keeps
  // 9, an empty pitch keeps 1, zz keeps charset 0 and an unknown colour keeps clBlue. The letters
  // ub are read regardless of case as Underline and Bold, and they replace the default's Italic.
  const TFontDesc read = ini.ReadFont(u"F", u"bad", def);
  EXPECT_EQ(read.Name, "Tahoma");
  EXPECT_EQ(read.Size, 9);
  EXPECT_TRUE(read.Underline);
  EXPECT_TRUE(read.Bold);
  EXPECT_FALSE(read.Italic);
  EXPECT_EQ(read.Pitch, 1);
  EXPECT_EQ(read.Charset, 0);
  EXPECT_EQ(read.Height, -11);
  EXPECT_EQ(read.Color, clBlue);
  // An absent key returns the default unchanged.
  EXPECT_EQ(ini.ReadFont(u"F", u"absent", def), def);
}

TEST(FontDescTest, DefaultTextAndQFontConversion) {
  // DefaultFontData is the text form of a default-constructed TFontDesc.
  const TFontDesc def = TFontDesc::FromText(QString::fromLatin1(DefaultFontData));
  EXPECT_EQ(def, TFontDesc());
  EXPECT_EQ(def.ToText(), QString::fromLatin1(DefaultFontData));
  EXPECT_EQ(def.Color, clNone);

  // A negative height is a pixel size.
  const QFont pixel = def.ToQFont();
  // The default height of -13 becomes a pixel size of 13.
  EXPECT_EQ(pixel.pixelSize(), 13);
  EXPECT_EQ(pixel.family(), "Verdana");
  EXPECT_FALSE(pixel.bold());

  // A height of 0 leaves the size in points, so Size 11 becomes point size 11, and pitch 2 gives a
  // fixed-pitch font.
  const TFontDesc points = TFontDesc::FromText(u"Arial,11,BIU,2,0,0,clBlack");
  const QFont pointFont = points.ToQFont();
  EXPECT_EQ(pointFont.pointSize(), 11);
  EXPECT_TRUE(pointFont.bold());
  EXPECT_TRUE(pointFont.italic());
  EXPECT_TRUE(pointFont.underline());
  EXPECT_FALSE(pointFont.strikeOut());
  EXPECT_TRUE(pointFont.fixedPitch());

  // A pixel-sized QFont turns back into a negative height, and the colour comes from the second
  // argument.
  const TFontDesc back = TFontDesc::FromQFont(pixel, clRed);
  EXPECT_EQ(back.Name, "Verdana");
  EXPECT_EQ(back.Height, -13);
  EXPECT_EQ(back.Color, clRed);
  EXPECT_EQ(back.ToQFont().pixelSize(), 13);
  // From a point-sized font the size returns in Size, and the style flags come back as letters in
  // the order B, I, U.
  const TFontDesc backPoints = TFontDesc::FromQFont(pointFont);
  EXPECT_EQ(backPoints.Size, 11);
  EXPECT_EQ(backPoints.StyleLetters(), "BIU");
  EXPECT_EQ(backPoints.Pitch, fpFixed);
}

// ---------------------------------------------------------------------------
// TObjectConfig

TEST(ObjectConfigTest, TypedKeysReadWriteAndRejectUnknownKeys) {
  // Keys are registered with a type and a default and kept in declaration order. Lookups ignore
  // case, so FLAG finds flag, and an unregistered key throws EQvError on both get and set.
  TObjectConfig group("MY DIALOG");
  group.AddBool("flag", true);
  group.AddInteger("count", 7);
  group.AddColor("color", clWindow);
  group.AddString("text", "abc");
  EXPECT_EQ(group.Keys(), QStringList({"flag", "count", "color", "text"}));
  EXPECT_TRUE(group.GetBool(u"FLAG"));
  EXPECT_EQ(group.GetColor(u"color"), clWindow);
  EXPECT_THROW(group.GetBool(u"missing"), EQvError);
  EXPECT_THROW(group.SetInteger(u"missing", 1), EQvError);

  TQVMIni ini;
  // The section header matches the group name MY DIALOG regardless of case.
  ini.SetText(u"[my dialog]\nflag=0\ncount=notanumber\ncolor=1,2\ntext=xyz\n");
  group.SetInteger(u"count", 99);
  // ReadIni replaces every value from the file, so the 99 set just before is lost. The unreadable
  // number falls back to the declared default 7, and the two-part colour likewise falls back to
  // clWindow.
  group.ReadIni(ini);
  EXPECT_FALSE(group.GetBool(u"flag"));
  EXPECT_EQ(group.GetInteger(u"count"), 7); // unreadable: the declared default
  EXPECT_EQ(group.GetColor(u"color"), clWindow);
  EXPECT_EQ(group.GetString(u"text"), "xyz");

  group.SetColor(u"color", RGBColor(9, 8, 7));
  group.SetInteger(u"count", -4);
  TQVMIni out;
  // WriteIni writes every key under the group's own name in declaration order, with booleans as 0
  // or 1 and colours as three decimal parts.
  group.WriteIni(out);
  EXPECT_EQ(out.ReadSectionValues(u"MY DIALOG"),
            QStringList({"flag=0", "count=-4", "color=9,8,7", "text=xyz"}));
}

// ---------------------------------------------------------------------------
// TConfig

class ConfigTest : public ::testing::Test {
protected:
  // Every base folder lies in the temporary directory. Only the program and user config folders
  // are created here, so the others exist only once a test or the config creates them.
  void SetUp() override {
    ASSERT_TRUE(FTemp.isValid());
    FBases.UserData = Path("docs");
    FBases.UserConfig = Path("config");
    FBases.CommonData = Path("common");
    FBases.ProgramData = Path("bin");
    ASSERT_TRUE(QDir().mkpath(FBases.ProgramData));
    ASSERT_TRUE(QDir().mkpath(FBases.UserConfig));
  }
  // Clears the global error reporter so that a lambda capturing a test's local variables cannot be
  // called after that test ends.
  void TearDown() override { SetErrorReporter(nullptr); }

  QString Path(const QString& relative) const { return FTemp.path() + QLatin1Char('/') + relative; }
  QString ConfigFile(const QString& name) const { return FBases.UserConfig + "/" + name; }
  // Gives a fresh config read from disk, as at program start.
  std::unique_ptr<TConfig> Read() const {
    auto config = std::make_unique<TConfig>(FBases);
    config->ReadIni();
    return config;
  }
  // A file with some content; returns its path.
  QString Touch(const QString& relative) const {
    const QString fileName = Path(relative);
    QDir().mkpath(QFileInfo(fileName).path());
    // Uses EXPECT because ASSERT can only be used in functions returning void.
    EXPECT_TRUE(WriteBytes(fileName, "x"));
    return fileName;
  }
  void WriteConfigIni(const QByteArray& text) const {
    ASSERT_TRUE(WriteBytes(ConfigFile("Config.ini"), text));
  }

  // Removed together with its contents when the fixture is destroyed.
  QTemporaryDir FTemp;
  TFolderBases FBases;
};

TEST_F(ConfigTest, DefaultsWithoutAnySettings) {
  // Construction alone, without ReadIni, already sets the defaults checked below.
  const TConfig c(FBases);
  EXPECT_TRUE(c.FUseFormOverlay);
  EXPECT_TRUE(c.FConfirmDelete);
  EXPECT_FALSE(c.FEscapeCancel);
  EXPECT_TRUE(c.FReloadDesktop);
  EXPECT_TRUE(c.FSaveFormSettings);
  EXPECT_TRUE(c.FFKHighlight);
  EXPECT_EQ(c.FAutoLayoutOffset, 100);
  EXPECT_TRUE(c.FAutoLayoutOnPageCompletion);
  EXPECT_FALSE(c.FPagePreview);
  EXPECT_EQ(c.FGridSizeX, 20);
  EXPECT_EQ(c.FGridSizeY, 20);
  EXPECT_EQ(c.FGridStyle, 2);
  EXPECT_TRUE(c.FSnapToGrid);
  EXPECT_EQ(c.FDockPanelPos, 1);
  EXPECT_EQ(c.FDockPanelWidth, 250);
  EXPECT_EQ(c.FMouseWheel, 0);
  EXPECT_TRUE(c.FShiftMouseScroll);
  EXPECT_EQ(c.FObjectHintThreshold, 3);
  EXPECT_EQ(c.FExportOptions, "");
  EXPECT_FALSE(c.FPrintPageBorder);
  EXPECT_FALSE(c.FPrintPageNumbers);
  EXPECT_FALSE(c.FPrintBackgroundColor);
  EXPECT_EQ(c.FPrintScaleMax, 20);
  EXPECT_TRUE(c.FSyntaxHighlighter);
  EXPECT_FALSE(c.FMinimizeToTray);
  EXPECT_FALSE(c.FSelectGroupBoxObjects);
  EXPECT_FALSE(c.FSelectListHorizontal);
  EXPECT_TRUE(c.FSelectListDefaultShortList);
  EXPECT_EQ(c.FAccessProviderMdb, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%DATASOURCE%");
  EXPECT_EQ(c.FAccessProviderAccdb, "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=%DATASOURCE%");
  EXPECT_TRUE(c.FObjectBrowserImages);
  EXPECT_FALSE(c.FObjectBrowserAutoExpand);
  EXPECT_EQ(c.FValidationShowAll, 0);
  EXPECT_TRUE(c.FValidationShowHints);
  EXPECT_TRUE(c.FValidationShowWarnings);

  // Group keys are checked through GetInteger, so booleans read as 0 or 1 and colours as their
  // integer codes.
  const struct {
    const TObjectConfig& Group;
    const char* Key;
    int32_t Default;
  } groups[] = {
      {c.FGenerateDatabase, "domains", 1},
      {c.FGenerateDatabase, "nativedomains", 0},
      {c.FGenerateDatabase, "useenclosures", 2},
      {c.FGenerateDatabase, "includeheaders", 1},
      {c.FGenerateDatabase, "emptycomments", 0},
      {c.FCompareWithDatabase, "checkconst", 1},
      {c.FCompareWithDatabase, "routinesyntax", 0},
      {c.FReverseEngineering, "tabletriggers", 1},
      {c.FReverseEngineering, "adotypedescription", 0},
      {c.FReverseEngineering, "extractforeignkeys", 1},
      {c.FReverseEngineering, "ignorecollationflag", 0},
      {c.FImagePreview, "imagetype", 0},
      {c.FQueryDesigner, "sqlpreview", 1},
      {c.FQueryDesigner, "vertsqlcolumns", 0},
      {c.FEditorSyntaxHighlight, "BackgroundColor", clWindow},
      {c.FEditorSyntaxHighlight, "KeyWordColor", clBlue},
      {c.FEditorSyntaxHighlight, "StringColor", clRed},
      {c.FEditorSyntaxHighlight, "NumberColor", RGBColor(0, 128, 0)},
      {c.FEditorSyntaxHighlight, "CommentColor", RGBColor(128, 128, 128)},
      {c.FEditorSyntaxHighlight, "SymbolColor", clWindowText},
      {c.FEditorSyntaxHighlight, "TextColor", clWindowText},
      {c.FEditorSyntaxHighlight, "DelimitedIdentColor", RGBColor(128, 0, 128)},
  };
  for (const auto& g : groups)
    EXPECT_EQ(g.Group.GetInteger(QString::fromLatin1(g.Key)), g.Default) << g.Key;
  // Only some keys of each group are checked above; these counts pin the full sets, and
  // FAddModelObjects has none.
  EXPECT_EQ(c.FGenerateDatabase.Keys().size(), 14);
  EXPECT_EQ(c.FCompareWithDatabase.Keys().size(), 12);
  EXPECT_EQ(c.FReverseEngineering.Keys().size(), 9);
  EXPECT_TRUE(c.FAddModelObjects.Keys().isEmpty());
}

// Every option set away from its default, through the fields.
void SetNonDefaults(TConfig& c, const QString& recentFile) {
  c.FUseFormOverlay = false;
  c.FConfirmDelete = false;
  c.FEscapeCancel = true;
  c.FReloadDesktop = false;
  c.FSaveFormSettings = false;
  c.FFKHighlight = false;
  c.FAutoLayoutOffset = 150;
  c.FAutoLayoutOnPageCompletion = false;
  c.FPagePreview = true;
  c.FGridSizeX = 11;
  c.FGridSizeY = 12;
  c.FGridStyle = 1;
  c.FSnapToGrid = false;
  c.FDockPanelPos = 0;
  c.FDockPanelWidth = 320;
  c.FMouseWheel = 1;
  c.FShiftMouseScroll = false;
  c.FObjectHintThreshold = 5;
  c.FExportOptions = "exp";
  c.FPrintPageBorder = true;
  c.FPrintPageNumbers = true;
  c.FPrintBackgroundColor = true;
  c.FPrintScaleMax = 7;
  c.FToolbars = "tb";
  c.FSyntaxHighlighter = false;
  c.FMinimizeToTray = true;
  c.FSelectGroupBoxObjects = true;
  c.FSelectListHorizontal = true;
  c.FSelectListDefaultShortList = false;
  c.FAccessProviderMdb = "mdb=%DATASOURCE%";
  c.FAccessProviderAccdb = "accdb=%DATASOURCE%";
  c.FObjectBrowserImages = false;
  c.FObjectBrowserAutoExpand = true;
  c.FValidationShowAll = 3;
  c.FValidationShowHints = false;
  c.FValidationShowWarnings = false;
  c.FValidationHideMsg = "4,5";
  // The non-ASCII character checks that the path survives being stored as UTF-8.
  c.FCsvFileName = QString::fromUtf8("/tmp/t\u00e4bles.csv");
  // A recent entry must name an existing file, because reading drops missing ones.
  c.FRecent = QStringList{recentFile};
  // Desktop entries are kept on reading even though these paths do not exist.
  c.FDesktop = QStringList{"/d/one.qvm", "/d/two.qvm"};
}

// FVersion and FFirstRun are not set by SetNonDefaults. They follow from the stored version 7.4.0,
// which reading treats as an ordinary start.
void ExpectNonDefaults(const TConfig& c, const QString& recentFile) {
  EXPECT_EQ(c.FVersion, "7.4.0");
  EXPECT_FALSE(c.FFirstRun);
  EXPECT_FALSE(c.FUseFormOverlay);
  EXPECT_FALSE(c.FConfirmDelete);
  EXPECT_TRUE(c.FEscapeCancel);
  EXPECT_FALSE(c.FReloadDesktop);
  EXPECT_FALSE(c.FSaveFormSettings);
  EXPECT_FALSE(c.FFKHighlight);
  EXPECT_EQ(c.FAutoLayoutOffset, 150);
  EXPECT_FALSE(c.FAutoLayoutOnPageCompletion);
  EXPECT_TRUE(c.FPagePreview);
  EXPECT_EQ(c.FGridSizeX, 11);
  EXPECT_EQ(c.FGridSizeY, 12);
  EXPECT_EQ(c.FGridStyle, 1);
  EXPECT_FALSE(c.FSnapToGrid);
  EXPECT_EQ(c.FDockPanelPos, 0);
  EXPECT_EQ(c.FDockPanelWidth, 320);
  EXPECT_EQ(c.FMouseWheel, 1);
  EXPECT_FALSE(c.FShiftMouseScroll);
  EXPECT_EQ(c.FObjectHintThreshold, 5);
  EXPECT_EQ(c.FExportOptions, "exp");
  EXPECT_TRUE(c.FPrintPageBorder);
  EXPECT_TRUE(c.FPrintPageNumbers);
  EXPECT_TRUE(c.FPrintBackgroundColor);
  EXPECT_EQ(c.FPrintScaleMax, 7);
  EXPECT_EQ(c.FToolbars, "tb");
  EXPECT_FALSE(c.FSyntaxHighlighter);
  EXPECT_TRUE(c.FMinimizeToTray);
  EXPECT_TRUE(c.FSelectGroupBoxObjects);
  EXPECT_TRUE(c.FSelectListHorizontal);
  EXPECT_FALSE(c.FSelectListDefaultShortList);
  EXPECT_EQ(c.FAccessProviderMdb, "mdb=%DATASOURCE%");
  EXPECT_EQ(c.FAccessProviderAccdb, "accdb=%DATASOURCE%");
  EXPECT_FALSE(c.FObjectBrowserImages);
  EXPECT_TRUE(c.FObjectBrowserAutoExpand);
  EXPECT_EQ(c.FValidationShowAll, 3);
  EXPECT_FALSE(c.FValidationShowHints);
  EXPECT_FALSE(c.FValidationShowWarnings);
  EXPECT_EQ(c.FValidationHideMsg, "4,5");
  EXPECT_EQ(c.FCsvFileName, QString::fromUtf8("/tmp/t\u00e4bles.csv"));
  EXPECT_EQ(c.FRecent, QStringList{recentFile});
  EXPECT_EQ(c.FDesktop, QStringList({"/d/one.qvm", "/d/two.qvm"}));
}

TEST_F(ConfigTest, ReadsEveryKeyOfConfigIni) {
  const QString recent = Touch("models/r.qvm");
  // Each value differs from its default, so any key that is not read shows up as a failure in
  // ExpectNonDefaults.
  WriteConfigIni(QString("[SETUP]\nversion=7.4.0\n"
                         "[SYSTEM]\nuseformoverlay=0\n"
                         "[EDITOR]\nconfirmdelete=0\nescapecancel=1\nreloaddesktop=0\n"
                         "saveformsettings=0\nfkhighlight=0\nautolayoutoffset=150\n"
                         "autolayoutonpagecompletion=0\npagepreview=1\ngridsizex=11\n"
                         "gridsizey=12\ngridstyle=1\nsnaptogrid=0\ndockpanelpos=0\n"
                         "dockpanelwidth=320\nmousewheel=1\nshiftmousescroll=0\n"
                         "objecthintthreshold=5\nexportoptions=exp\nprintpageborder=1\n"
                         "printpagenumbers=1\nprintbackgroundcolor=1\nprintscalemax=7\n"
                         "toolbars=tb\nsyntaxhighlighter=0\nminimizetotray=1\n"
                         "selectgroupboxobjects=1\nselectlisthorizontal=1\n"
                         "selectlistdefaultshortlist=0\naccessprovider_mdb=mdb=%DATASOURCE%\n"
                         "accessprovider_accdb=accdb=%DATASOURCE%\n"
                         "[OBJECTBROWSER]\nimages=0\nautoexpand=1\n"
                         "[VALIDATION]\nshow_all=3\nshowhints=0\nshowwarnings=0\nhidemsg=4,5\n"
                         "[IMPORT_EXPORT]\ncsv_filename=/tmp/t\u00e4bles.csv\n"
                         "[RECENT]\nN0=%1\n"
                         "[DESKTOP]\nN0=/d/one.qvm\nN1=/d/two.qvm\n"
                         "[GENERATE DATABASE]\ndomains=0\nuseenclosures=2\n"
                         "[REVERSE ENGINEERING]\nignorecollationflag=1\n"
                         "[EDITOR_SYNTAX_HIGHLIGHT]\nKeyWordColor=1,2,3\n")
                     .arg(recent)
                     .toUtf8());
  const auto c = Read();
  ExpectNonDefaults(*c, recent);
  EXPECT_FALSE(c->FGenerateDatabase.GetBool(u"domains"));
  EXPECT_EQ(c->FGenerateDatabase.GetInteger(u"useenclosures"), 2);
  EXPECT_TRUE(c->FReverseEngineering.GetBool(u"ignorecollationflag"));
  EXPECT_EQ(c->FEditorSyntaxHighlight.GetColor(u"KeyWordColor"), RGBColor(1, 2, 3));
  // indexes is absent from the file, so it keeps its default of true.
  EXPECT_TRUE(c->FGenerateDatabase.GetBool(u"indexes"));
}

TEST_F(ConfigTest, WriteIniReadIniRoundTrip) {
  const QString recent = Touch("models/r.qvm");
  // A key of a later feature must survive.
  WriteConfigIni("[SETUP]\nversion=7.4.0\n[EDITOR]\nfuturekey=keep me\n");
  {
    const auto c = Read();
    SetNonDefaults(*c, recent);
    // The search history is not one of the ini keys, yet WriteIni stores it too, as the read-back
    // below shows.
    c->FSearchHistory = QStringList{"customer", "order id"};
    c->FGenerateDatabase.SetBool(u"dropscript", false);
    c->FCompareWithDatabase.SetBool(u"appendscriptterm", true);
    c->FReverseEngineering.SetBool(u"tableindexes", false);
    c->FImagePreview.SetInteger(u"imagetype", 3);
    c->FQueryDesigner.SetBool(u"identquote", false);
    c->FEditorSyntaxHighlight.SetColor(u"CommentColor", RGBColor(10, 20, 30));
    // The folder text keeps its placeholder and backslash exactly as written, with no expansion.
    c->FFolder.FModelFolder = "{USER_DATA}\\MyModels";
    // The default model document is saved by WriteIni along with the ini.
    c->DefaultModelXML().Root()->WriteString("TITLE", "Default title");
    c->WriteIni();
  }
  const QByteArray bytes = ReadBytes(ConfigFile("Config.ini"));
  // The literal is split so that the hex escape does not take in the following b, which is itself
  // a hex digit.
  EXPECT_TRUE(bytes.contains("csv_filename=/tmp/t\xc3\xa4"
                             "bles.csv"));
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));

  const auto c = Read();
  ExpectNonDefaults(*c, recent);
  EXPECT_EQ(c->FSearchHistory, QStringList({"customer", "order id"}));
  EXPECT_FALSE(c->FGenerateDatabase.GetBool(u"dropscript"));
  EXPECT_TRUE(c->FCompareWithDatabase.GetBool(u"appendscriptterm"));
  EXPECT_FALSE(c->FReverseEngineering.GetBool(u"tableindexes"));
  EXPECT_EQ(c->FImagePreview.GetInteger(u"imagetype"), 3);
  EXPECT_FALSE(c->FQueryDesigner.GetBool(u"identquote"));
  EXPECT_EQ(c->FEditorSyntaxHighlight.GetColor(u"CommentColor"), RGBColor(10, 20, 30));
  // System colours were stored as RGB.
  EXPECT_EQ(c->FEditorSyntaxHighlight.GetColor(u"BackgroundColor"), ColorToRGB(clWindow));
  EXPECT_EQ(c->FFolder.FModelFolder, "{USER_DATA}\\MyModels");
  EXPECT_EQ(c->DefaultModelXML().Root()->ReadString(u"TITLE", ""), "Default title");
  // The unknown key is still there after writing and reading again, so WriteIni keeps keys it does
  // not manage.
  EXPECT_EQ(c->Ini().ReadString(u"EDITOR", u"futurekey", ""), "keep me");
}

TEST_F(ConfigTest, PrintScaleMaxBelowFiveIsRaised) {
  // Stored values below five, negatives included, become 5, while an unreadable value gives the
  // default 20.
  const struct {
    const char* Stored;
    int32_t Read;
  } cases[] = {{"2", 5}, {"4", 5}, {"5", 5}, {"-3", 5}, {"6", 6}, {"abc", 20}};
  for (const auto& c : cases) {
    // Each case rewrites the file and reads it into a new config.
    WriteConfigIni(QByteArray("[SETUP]\nversion=7.4.0\n[EDITOR]\nprintscalemax=") + c.Stored);
    EXPECT_EQ(Read()->FPrintScaleMax, c.Read) << c.Stored;
  }
}

TEST_F(ConfigTest, RecentList) {
  TConfig c(FBases);
  QStringList files;
  // AddRecent needs existing files, so all six are created first.
  for (int i = 1; i <= 6; ++i)
    files << Touch(QString("m/f%1.qvm").arg(i));
  for (int i = 0; i < 5; ++i)
    c.AddRecent(files.at(i));
  // Each addition goes to the front, so the newest file is listed first.
  EXPECT_EQ(c.FRecent, QStringList({files[4], files[3], files[2], files[1], files[0]}));

  // A sixth file drops the oldest.
  c.AddRecent(files[5]);
  const QStringList six = {files[5], files[4], files[3], files[2], files[1]};
  EXPECT_EQ(c.FRecent, six);
  // A file already listed, or one that does not exist, changes nothing.
  c.AddRecent(files[2]);
  c.AddRecent(Path("m/missing.qvm"));
  EXPECT_EQ(c.FRecent, six);

  // GetRecent returns an empty string for any index outside 0 to count minus one.
  EXPECT_EQ(c.GetRecent(0), files[5]);
  EXPECT_EQ(c.GetRecent(4), files[1]);
  EXPECT_EQ(c.GetRecent(5), "");
  EXPECT_EQ(c.GetRecent(-1), "");
  // DeleteRecent removes by index and ignores one out of range, and RemoveRecent removes by path
  // and ignores one not listed. From f5,f4,f3,f2,f1, index 1 drops f4 and the path drops f1,
  // leaving f5,f3,f2.
  c.DeleteRecent(1);
  c.DeleteRecent(9);
  c.RemoveRecent(files[1]);
  c.RemoveRecent(Path("m/not-listed.qvm"));
  EXPECT_EQ(c.FRecent, QStringList({files[5], files[3], files[2]}));

  // A deleted file disappears at the next start; the rest keep their order.
  c.FVersion = "7.4.0";
  c.WriteIni();
  ASSERT_TRUE(QFile::remove(files[3]));
  EXPECT_EQ(Read()->FRecent, QStringList({files[5], files[2]}));

  c.ClearRecent();
  EXPECT_TRUE(c.FRecent.isEmpty());
  EXPECT_EQ(c.GetRecent(0), "");
}

TEST_F(ConfigTest, VersionChangeIsAFirstRun) {
  // The stored 7.3.0 differs from the running 7.4.0. On such a start show_all goes back to its
  // default 0, while gridsizex keeps 33.
  WriteConfigIni("[SETUP]\nversion=7.3.0\n[VALIDATION]\nshow_all=2\n[EDITOR]\ngridsizex=33\n");
  // Four of these files are removed on a first run, while Connections.xml and reportgen.ini are
  // kept.
  for (const char* name :
       {"Model.xml", "Forms.wfx", "Search.his", "Styles.xml", "Connections.xml", "reportgen.ini"})
    ASSERT_TRUE(WriteBytes(ConfigFile(name), "x"));
  // Two of the four examples in the model folder, one only among the shipped data.
  const QString ex1 = Touch("docs/Model/Examples/Example1.qvm");
  const QString adv = Touch("docs/Model/Examples/AdventureWorks.qvm");
  const QString grading = Touch("common/examples/GradingExample.qvm");

  const auto c = Read();
  EXPECT_TRUE(c->FFirstRun);
  EXPECT_EQ(c->FVersion, "7.4.0");
  EXPECT_EQ(c->FValidationShowAll, 0);
  EXPECT_EQ(c->FGridSizeX, 33);
  // The recent list becomes the example models that were found, those in the model folder first
  // and then the one in the shared data.
  EXPECT_EQ(c->FRecent, QStringList({ex1, adv, grading}));
  for (const char* name : {"Model.xml", "Forms.wfx", "Search.his", "Styles.xml"})
    EXPECT_FALSE(QFileInfo::exists(ConfigFile(name))) << name;
  EXPECT_TRUE(QFileInfo::exists(ConfigFile("Connections.xml")));
  EXPECT_TRUE(QFileInfo::exists(ConfigFile("reportgen.ini")));
  // The Model, Script and Report folders are created under the user data folder.
  EXPECT_TRUE(QFileInfo(Path("docs/Model")).isDir());
  EXPECT_TRUE(QFileInfo(Path("docs/Script")).isDir());
  EXPECT_TRUE(QFileInfo(Path("docs/Report")).isDir());
  // Search.his was removed, so the history starts empty.
  EXPECT_TRUE(c->FSearchHistory.isEmpty());

  // Stored with the new version, the next start is an ordinary one.
  c->FValidationShowAll = 1;
  c->FSearchHistory = {"abc"};
  c->WriteIni();
  // Styles.xml is recreated to show that an ordinary start leaves it in place.
  ASSERT_TRUE(WriteBytes(ConfigFile("Styles.xml"), "x"));
  const auto next = Read();
  EXPECT_FALSE(next->FFirstRun);
  EXPECT_EQ(next->FValidationShowAll, 1);
  EXPECT_EQ(next->FSearchHistory, QStringList{"abc"});
  EXPECT_TRUE(QFileInfo::exists(ConfigFile("Styles.xml")));
  // Model.xml exists again because WriteIni wrote the default model document.
  EXPECT_TRUE(QFileInfo::exists(ConfigFile("Model.xml")));
}

TEST_F(ConfigTest, NoConfigFileAtAllIsAFirstRun) {
  const auto c = Read();
  EXPECT_TRUE(c->FFirstRun);
  EXPECT_TRUE(c->FRecent.isEmpty());
  // Folders.ini is written during reading, whereas Config.ini waits for WriteIni.
  EXPECT_TRUE(QFileInfo::exists(ConfigFile("Folders.ini")));
  EXPECT_FALSE(QFileInfo::exists(ConfigFile("Config.ini"))); // written at shut-down
  c->WriteIni();
  EXPECT_TRUE(QFileInfo::exists(ConfigFile("Config.ini")));
}

TEST_F(ConfigTest, HiddenValidationMessages) {
  TConfig c(FBases);
  EXPECT_TRUE(c.ShowMessage(101));
  // Entries are split on commas and trimmed, and non-numeric or empty entries are skipped. A
  // number is hidden only on an exact match, so 10 and 20 stay shown even though 101 and 205
  // contain them as text.
  c.FValidationHideMsg = "101, 205,x,,7";
  EXPECT_FALSE(c.ShowMessage(101));
  EXPECT_FALSE(c.ShowMessage(205));
  EXPECT_FALSE(c.ShowMessage(7));
  EXPECT_TRUE(c.ShowMessage(10));
  EXPECT_TRUE(c.ShowMessage(0));
  EXPECT_TRUE(c.ShowMessage(20));
}

TEST_F(ConfigTest, UnreadableModelXmlAndSearchHistoryAreIgnored) {
  WriteConfigIni("[SETUP]\nversion=7.4.0\n");
  // The closing tag does not match, so the document cannot be parsed.
  ASSERT_TRUE(WriteBytes(ConfigFile("Model.xml"), "<DEFAULTS><A>x</B></DEFAULTS>"));
  // A directory in place of Search.his makes the history unreadable.
  ASSERT_TRUE(QDir().mkpath(ConfigFile("Search.his")));
  std::unique_ptr<TConfig> c;
  ASSERT_NO_THROW(c = Read());
  // A failed parse leaves an empty DEFAULTS root instead of throwing.
  EXPECT_EQ(c->DefaultModelXML().Root()->Name(), "DEFAULTS");
  EXPECT_EQ(c->DefaultModelXML().Root()->Count(), 0);
  EXPECT_TRUE(c->FSearchHistory.isEmpty());
  c->FSearchHistory = {"x"};
  // Writing the history over the directory must not throw either.
  EXPECT_NO_THROW(c->WriteSearchHistory());

  // A document of another kind is not taken for the defaults.
  ASSERT_TRUE(WriteBytes(ConfigFile("Model.xml"), "<OTHER><A>x</A></OTHER>"));
  EXPECT_EQ(Read()->DefaultModelXML().Root()->Count(), 0);
}

TEST_F(ConfigTest, SearchHistoryLines) {
  WriteConfigIni("[SETUP]\nversion=7.4.0\n");
  // The file starts with a UTF-8 byte order mark and mixes CRLF, LF and lone CR endings. The mark
  // is dropped, each kind of ending splits a line, and the empty line is skipped.
  ASSERT_TRUE(WriteBytes(ConfigFile("Search.his"), "\xEF\xBB\xBF"
                                                   "first\r\nsecond term\n\nthird\r"));
  const auto c = Read();
  EXPECT_EQ(c->FSearchHistory, QStringList({"first", "second term", "third"}));
}

TEST_F(ConfigTest, UnreadableConfigIniIsReportedAndLeftAlone) {
  ASSERT_TRUE(QDir().mkpath(ConfigFile("Config.ini"))); // cannot be read as a file
  ASSERT_TRUE(WriteBytes(ConfigFile("Model.xml"), "<DEFAULTS><TITLE>t</TITLE></DEFAULTS>"));
  QStringList reported;
  // The lambda captures reported by reference, and TearDown clears the reporter before that list
  // goes out of scope.
  SetErrorReporter([&reported](const QString& message) { reported << message; });

  const auto c = Read();
  // The unreadable Config.ini produces exactly one report.
  EXPECT_EQ(reported.size(), 1);
  // A read failure is not treated as a first run, so Model.xml survives and is still loaded.
  EXPECT_FALSE(c->FFirstRun);
  // No first-run clean-up on the strength of a read error.
  EXPECT_TRUE(QFileInfo::exists(ConfigFile("Model.xml")));
  EXPECT_EQ(c->DefaultModelXML().Root()->ReadString(u"TITLE", ""), "t");
  // Settings keep their defaults, since none could be read.
  EXPECT_EQ(c->FGridSizeX, 20);
  // Writing over the directory must not throw, and the directory is left in place.
  EXPECT_NO_THROW(c->WriteIni());
  EXPECT_TRUE(QFileInfo(ConfigFile("Config.ini")).isDir());
}

} // namespace
