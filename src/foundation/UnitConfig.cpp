/*
 * Keeps the application settings on top of the INI structure. TQVMIni adds colour, font and
 * numbered-list values. TObjectConfig is a named group of typed settings that reads and writes one
 * INI section. TConfig ties a fixed option table, the groups, the recent and desktop lists, the
 * default-model XML and the search history to files in the user's configuration folder.
 * TConfig::ReadIni resets to defaults, loads Config.ini into FIni, copies the values out, may run
 * the version-change actions, then loads the side files. WriteIni writes back into that same FIni,
 * so sections and keys unknown here survive a save.
 */
#include "foundation/UnitConfig.h"

#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

// ---------------------------------------------------------------------------
// TQVMIni

TColor TQVMIni::ReadColor(QStringView section, QStringView name, TColor def) const {
  // A present entry that TryTextToColor cannot read also gives def.
  if (!ValueExists(section, name)) return def;
  TColor color = 0;
  return TryTextToColor(ReadString(section, name, QString()), color) ? color : def;
}

void TQVMIni::WriteColor(const QString& section, const QString& name, TColor value) {
  WriteString(section, name, ColorToText(value));
}

// Reads the keys prefix+"0", prefix+"1" and so on, stopping at the first missing or empty value:
// entries 0=a, 1= and 2=b give ["a"].
QStringList TQVMIni::ReadStrings(QStringView section, const QString& prefix) const {
  QStringList list;
  for (int i = 0;; ++i) {
    const QString key = prefix + QString::number(i);
    if (!ValueExists(section, key)) break;
    QString value = ReadString(section, key, QString());
    if (value.isEmpty()) break;
    list.append(std::move(value));
  }
  return list;
}

// Erasing first drops entries left over from a longer earlier list. The rebuilt section is
// appended at the end of the file order, and an empty list leaves no section. An empty item is
// written, but ReadStrings stops at it.
void TQVMIni::WriteStrings(const QString& section, const QStringList& list, const QString& prefix) {
  EraseSection(section);
  for (int i = 0; i < list.size(); ++i)
    WriteString(section, prefix + QString::number(i), list.at(i));
}

// An entry that is present falls back to def part by part through FromText.
TFontDesc TQVMIni::ReadFont(QStringView section, QStringView name, const TFontDesc& def) const {
  if (!ValueExists(section, name)) return def;
  return TFontDesc::FromText(ReadString(section, name, QString()), def);
}

void TQVMIni::WriteFont(const QString& section, const QString& name, const TFontDesc& font) {
  WriteString(section, name, font.ToText());
}

// ---------------------------------------------------------------------------
// TObjectConfig

TObjectConfig::TObjectConfig(QString section) : FSection(std::move(section)) {}

// A key already declared (ignoring case) is replaced in place, keeping its position in the write
// order.
void TObjectConfig::Add(TItem item) {
  for (TItem& existing : FItems) {
    if (SameText(existing.Key, item.Key)) {
      existing = std::move(item);
      return;
    }
  }
  FItems.push_back(std::move(item));
}

void TObjectConfig::AddBool(const QString& key, bool def) {
  // Booleans live in the integer fields as 1 or 0; the value and the default both start at def.
  Add({key, TKind::Bool, def ? 1 : 0, def ? 1 : 0, {}, {}});
}

void TObjectConfig::AddInteger(const QString& key, int32_t def) {
  Add({key, TKind::Integer, def, def, {}, {}});
}

void TObjectConfig::AddColor(const QString& key, TColor def) {
  Add({key, TKind::Color, def, def, {}, {}});
}

void TObjectConfig::AddString(const QString& key, const QString& def) {
  Add({key, TKind::String, 0, 0, def, def});
}

QStringList TObjectConfig::Keys() const {
  QStringList keys;
  for (const TItem& item : FItems)
    keys.append(item.Key);
  return keys;
}

bool TObjectConfig::HasKey(QStringView key) const {
  for (const TItem& item : FItems)
    if (SameText(item.Key, key)) return true;
  return false;
}

// Every getter and setter goes through here, so an undeclared key throws EQvError instead of
// giving a default.
const TObjectConfig::TItem& TObjectConfig::Item(QStringView key) const {
  for (const TItem& item : FItems)
    if (SameText(item.Key, key)) return item;
  throw EQvError(
      QStringLiteral("Unknown setting \"%1\" in section \"%2\".").arg(key.toString(), FSection));
}

// Reuses the const lookup; the const_cast only restores the constness this non-const *this already
// has.
TObjectConfig::TItem& TObjectConfig::Item(QStringView key) {
  return const_cast<TItem&>(std::as_const(*this).Item(key));
}

bool TObjectConfig::GetBool(QStringView key) const {
  return Item(key).IntValue != 0;
}
void TObjectConfig::SetBool(QStringView key, bool value) {
  Item(key).IntValue = value ? 1 : 0;
}
int32_t TObjectConfig::GetInteger(QStringView key) const {
  return Item(key).IntValue;
}
void TObjectConfig::SetInteger(QStringView key, int32_t value) {
  Item(key).IntValue = value;
}
TColor TObjectConfig::GetColor(QStringView key) const {
  return Item(key).IntValue;
}
void TObjectConfig::SetColor(QStringView key, TColor value) {
  Item(key).IntValue = value;
}
QString TObjectConfig::GetString(QStringView key) const {
  return Item(key).StrValue;
}
void TObjectConfig::SetString(QStringView key, const QString& value) {
  Item(key).StrValue = value;
}

// Both the integer and the string fields are reset for every kind, whichever one the kind uses.
void TObjectConfig::ResetDefaults() {
  for (TItem& item : FItems) {
    item.IntValue = item.IntDefault;
    item.StrValue = item.StrDefault;
  }
}

// A missing or unreadable entry gives the item's default, not its current value; keys in the
// section that were never declared are ignored.
void TObjectConfig::ReadIni(const TQVMIni& ini) {
  for (TItem& item : FItems) {
    switch (item.Kind) {
    case TKind::Bool:
      item.IntValue = ini.ReadBool(FSection, item.Key, item.IntDefault != 0) ? 1 : 0;
      break;
    case TKind::Integer:
      item.IntValue = ini.ReadInteger(FSection, item.Key, item.IntDefault);
      break;
    case TKind::Color:
      item.IntValue = ini.ReadColor(FSection, item.Key, item.IntDefault);
      break;
    case TKind::String:
      item.StrValue = ini.ReadString(FSection, item.Key, item.StrDefault);
      break;
    }
  }
}

// Every declared item is written, defaults included; undeclared keys already in the section stay
// as they are.
void TObjectConfig::WriteIni(TQVMIni& ini) const {
  for (const TItem& item : FItems) {
    switch (item.Kind) {
    case TKind::Bool:
      ini.WriteBool(FSection, item.Key, item.IntValue != 0);
      break;
    case TKind::Integer:
      ini.WriteInteger(FSection, item.Key, item.IntValue);
      break;
    case TKind::Color:
      ini.WriteColor(FSection, item.Key, item.IntValue);
      break;
    case TKind::String:
      ini.WriteString(FSection, item.Key, item.StrValue);
      break;
    }
  }
}

// ---------------------------------------------------------------------------
// TConfig

namespace {
// File names relative to the user configuration folder, joined by UserConfigFile.
const QString ConfigIni = QStringLiteral("Config.ini");
const QString ModelXml = QStringLiteral("Model.xml");
const QString SearchHis = QStringLiteral("Search.his");
// Root element name for the default-model document; a loaded file with another root is not used.
const QString DefaultsRoot = QStringLiteral("DEFAULTS");

// One Config.ini option, bound to its field; the table order is the file order.
struct TOption {
  const char16_t* Section;
  const char16_t* Key;
  bool TConfig::*Bool = nullptr;
  int32_t TConfig::*Int = nullptr;
  QString TConfig::*Str = nullptr;
  int32_t IntDefault = 0;
  const char16_t* StrDefault = u"";
};

// The boolean default is kept in IntDefault as 1 or 0.
TOption B(const char16_t* section, const char16_t* key, bool TConfig::*field, bool def) {
  return {section, key, field, nullptr, nullptr, def ? 1 : 0, u""};
}
TOption I(const char16_t* section, const char16_t* key, int32_t TConfig::*field, int32_t def) {
  return {section, key, nullptr, field, nullptr, def, u""};
}
TOption S(const char16_t* section, const char16_t* key, QString TConfig::*field,
          const char16_t* def) {
  return {section, key, nullptr, nullptr, field, 0, def};
}

// Built once on first call as a function-local static. Keys are lower case, but lookups ignore
// case. New keys are appended in this order.
const std::vector<TOption>& Options() {
  static const std::vector<TOption> options = {
      S(u"SETUP", u"version", &TConfig::FVersion, u""),
      B(u"SYSTEM", u"useformoverlay", &TConfig::FUseFormOverlay, true),
      B(u"EDITOR", u"confirmdelete", &TConfig::FConfirmDelete, true),
      B(u"EDITOR", u"escapecancel", &TConfig::FEscapeCancel, false),
      B(u"EDITOR", u"reloaddesktop", &TConfig::FReloadDesktop, true),
      B(u"EDITOR", u"saveformsettings", &TConfig::FSaveFormSettings, true),
      B(u"EDITOR", u"fkhighlight", &TConfig::FFKHighlight, true),
      I(u"EDITOR", u"autolayoutoffset", &TConfig::FAutoLayoutOffset, 100),
      B(u"EDITOR", u"autolayoutonpagecompletion", &TConfig::FAutoLayoutOnPageCompletion, true),
      B(u"EDITOR", u"pagepreview", &TConfig::FPagePreview, false),
      I(u"EDITOR", u"gridsizex", &TConfig::FGridSizeX, 20),
      I(u"EDITOR", u"gridsizey", &TConfig::FGridSizeY, 20),
      I(u"EDITOR", u"gridstyle", &TConfig::FGridStyle, 2),
      B(u"EDITOR", u"snaptogrid", &TConfig::FSnapToGrid, true),
      I(u"EDITOR", u"dockpanelpos", &TConfig::FDockPanelPos, 1),
      I(u"EDITOR", u"dockpanelwidth", &TConfig::FDockPanelWidth, 250),
      I(u"EDITOR", u"mousewheel", &TConfig::FMouseWheel, 0),
      B(u"EDITOR", u"shiftmousescroll", &TConfig::FShiftMouseScroll, true),
      I(u"EDITOR", u"objecthintthreshold", &TConfig::FObjectHintThreshold, 3),
      S(u"EDITOR", u"exportoptions", &TConfig::FExportOptions, u""),
      B(u"EDITOR", u"printpageborder", &TConfig::FPrintPageBorder, false),
      B(u"EDITOR", u"printpagenumbers", &TConfig::FPrintPageNumbers, false),
      B(u"EDITOR", u"printbackgroundcolor", &TConfig::FPrintBackgroundColor, false),
      I(u"EDITOR", u"printscalemax", &TConfig::FPrintScaleMax, 20),
      S(u"EDITOR", u"toolbars", &TConfig::FToolbars, u""),
      B(u"EDITOR", u"syntaxhighlighter", &TConfig::FSyntaxHighlighter, true),
      B(u"EDITOR", u"minimizetotray", &TConfig::FMinimizeToTray, false),
      B(u"EDITOR", u"selectgroupboxobjects", &TConfig::FSelectGroupBoxObjects, false),
      B(u"EDITOR", u"selectlisthorizontal", &TConfig::FSelectListHorizontal, false),
      B(u"EDITOR", u"selectlistdefaultshortlist", &TConfig::FSelectListDefaultShortList, true),
      S(u"EDITOR", u"accessprovider_mdb", &TConfig::FAccessProviderMdb,
        u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%DATASOURCE%"),
      S(u"EDITOR", u"accessprovider_accdb", &TConfig::FAccessProviderAccdb,
        u"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=%DATASOURCE%"),
      B(u"OBJECTBROWSER", u"images", &TConfig::FObjectBrowserImages, true),
      B(u"OBJECTBROWSER", u"autoexpand", &TConfig::FObjectBrowserAutoExpand, false),
      I(u"VALIDATION", u"show_all", &TConfig::FValidationShowAll, 0),
      B(u"VALIDATION", u"showhints", &TConfig::FValidationShowHints, true),
      B(u"VALIDATION", u"showwarnings", &TConfig::FValidationShowWarnings, true),
      S(u"VALIDATION", u"hidemsg", &TConfig::FValidationHideMsg, u""),
      S(u"IMPORT_EXPORT", u"csv_filename", &TConfig::FCsvFileName, u""),
  };
  return options;
}

// Shipped example models, offered in the recent list on a first run; the last one
// found ends at the top.
const char16_t* const ExampleModels[] = {
    u"Examples\\GradingExample.qvm",
    u"Examples\\AdventureWorks.qvm",
    u"Examples\\Example2.qvm",
    u"Examples\\Example1.qvm",
};

// Files whose defaults apply again after a version change.
const char16_t* const FirstRunDeletes[] = {u"Model.xml", u"Forms.wfx", u"Search.his",
                                           u"Styles.xml"};

// Removes one leading U+FEFF character from the decoded text.
QString StripByteOrderMark(QString text) {
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  return text;
}
} // namespace

TConfig::TConfig() : TConfig(TFolderBases::FromSystem()) {}

// DeclareGroups must run before ResetDefaults, which resets the group items it declares.
TConfig::TConfig(const TFolderBases& bases)
    : FFolder(bases), FDefaultModel(std::make_unique<TXMLDocument>(DefaultsRoot)) {
  DeclareGroups();
  ResetDefaults();
}

TConfig::~TConfig() = default;

// Declares each group's keys, kinds and defaults; declaring a key twice replaces the first
// declaration. FAddModelObjects, although listed in Groups, gets no items in this method.
void TConfig::DeclareGroups() {
  TObjectConfig& gen = FGenerateDatabase;
  gen.AddBool(QStringLiteral("domains"), true);
  gen.AddBool(QStringLiteral("indexes"), true);
  gen.AddBool(QStringLiteral("triggers"), true);
  gen.AddBool(QStringLiteral("foreignkeys"), true);
  gen.AddBool(QStringLiteral("modelscript"), true);
  gen.AddBool(QStringLiteral("dropscript"), true);
  gen.AddBool(QStringLiteral("nativedomains"), false);
  gen.AddBool(QStringLiteral("comments"), true);
  // Stored as an integer; SetOption accepts ueNone to ueSchemaDefault for it.
  gen.AddInteger(QStringLiteral("useenclosures"), TGenerateDatabaseConfig::ueSchemaDefault);
  gen.AddBool(QStringLiteral("includeheaders"), true);
  gen.AddBool(QStringLiteral("nullkeyword"), false);
  gen.AddBool(QStringLiteral("tablefkconstraints"), false);
  gen.AddBool(QStringLiteral("emptycomments"), false);
  gen.AddBool(QStringLiteral("createschemas"), false);

  TObjectConfig& cmp = FCompareWithDatabase;
  // Some keys repeat the generate group's names, which is harmless because each group reads and
  // writes only its own section.
  for (const char16_t* key : {u"tables", u"views", u"routines", u"sequences", u"generators",
                              u"indexes", u"checkconst", u"triggers", u"foreignkeys"})
    cmp.AddBool(QString::fromUtf16(key), true);
  for (const char16_t* key : {u"viewsyntax", u"routinesyntax", u"appendscriptterm"})
    cmp.AddBool(QString::fromUtf16(key), false);

  TObjectConfig& rev = FReverseEngineering;
  rev.AddBool(QStringLiteral("tableindexes"), true);
  rev.AddBool(QStringLiteral("tablecheckconstraints"), true);
  rev.AddBool(QStringLiteral("tabletriggers"), true);
  rev.AddBool(QStringLiteral("adotypedescription"), false);
  rev.AddBool(QStringLiteral("extractforeignkeys"), true);
  rev.AddBool(QStringLiteral("appendscriptterm"), false);
  rev.AddBool(QStringLiteral("extractviewcolumns"), false);
  rev.AddBool(QStringLiteral("ignoreforeignkeynoaction"), false);
  rev.AddBool(QStringLiteral("ignorecollationflag"), false);

  FImagePreview.AddInteger(QStringLiteral("imagetype"), 0);

  TObjectConfig& qd = FQueryDesigner;
  qd.AddBool(QStringLiteral("identquote"), true);
  qd.AddBool(QStringLiteral("linktables"), true);
  qd.AddBool(QStringLiteral("sqlpreview"), true);
  qd.AddBool(QStringLiteral("vertsqlcolumns"), false);

  TObjectConfig& hl = FEditorSyntaxHighlight;
  hl.AddColor(QStringLiteral("BackgroundColor"), clWindow);
  hl.AddColor(QStringLiteral("KeyWordColor"), clBlue);
  hl.AddColor(QStringLiteral("StringColor"), clRed);
  hl.AddColor(QStringLiteral("NumberColor"), clGreen);
  hl.AddColor(QStringLiteral("CommentColor"), clGray);
  hl.AddColor(QStringLiteral("SymbolColor"), clWindowText);
  hl.AddColor(QStringLiteral("TextColor"), clWindowText);
  hl.AddColor(QStringLiteral("DelimitedIdentColor"), clPurple);
}

// The order is the read and write order, and so the order in which new sections are appended. The
// pointers are to members and are valid as long as this object.
std::vector<TObjectConfig*> TConfig::Groups() {
  return {&FGenerateDatabase, &FCompareWithDatabase, &FReverseEngineering,   &FImagePreview,
          &FAddModelObjects,  &FQueryDesigner,       &FEditorSyntaxHighlight};
}

// Resets only the values held here; FIni, FFolder and FDefaultModel are left untouched.
void TConfig::ResetDefaults() {
  for (const TOption& o : Options()) {
    if (o.Bool) this->*o.Bool = o.IntDefault != 0;
    if (o.Int) this->*o.Int = o.IntDefault;
    if (o.Str) this->*o.Str = QString::fromUtf16(o.StrDefault);
  }
  FRecent.clear();
  FDesktop.clear();
  FSearchHistory.clear();
  for (TObjectConfig* group : Groups())
    group->ResetDefaults();
  FFirstRun = false;
}

QString TConfig::UserConfigFile(const QString& name) const {
  return FFolder.GetUserConfigPath() + QLatin1Char('/') + name;
}

QString TConfig::ConfigFileName() const {
  return UserConfigFile(ConfigIni);
}

// A folder-settings error is reported, and reading still goes on with the configuration file.
void TConfig::ReadIni() {
  ResetDefaults();
  try {
    FFolder.ReadIni();
  } catch (const EQvError& e) {
    ReportError(e.Message());
  }

  // Cleared first so entries from an earlier read cannot linger into this one.
  FIni.Clear();
  FConfigUnreadable = false;
  const QString fileName = ConfigFileName();
  // A missing file is no error: the defaults stay, including the default FVersion that
  // ApplyVersionChange compares.
  if (QFileInfo::exists(fileName)) {
    try {
      FIni.LoadFromFile(fileName);
    } catch (const EQvError& e) {
      // Keep the defaults for this run, but neither overwrite the file nor treat
      // the run as a first run (which would delete the other settings files).
      FIni.Clear();
      FConfigUnreadable = true;
      ReportError(e.Message());
    }
  }

  // Missing or unreadable entries give each option's default.
  for (const TOption& o : Options()) {
    if (o.Bool) this->*o.Bool = FIni.ReadBool(o.Section, o.Key, o.IntDefault != 0);
    if (o.Int) this->*o.Int = FIni.ReadInteger(o.Section, o.Key, o.IntDefault);
    if (o.Str) this->*o.Str = FIni.ReadString(o.Section, o.Key, QString::fromUtf16(o.StrDefault));
  }
  // Raises the print scale maximum to at least 5, so a stored 2 reads as 5.
  if (FPrintScaleMax < 5) FPrintScaleMax = 5;

  FRecent = FIni.ReadStrings(u"RECENT");
  // Walks backwards so that removeAt does not shift entries still to be checked.
  for (qsizetype i = FRecent.size() - 1; i >= 0; --i)
    if (!QFileInfo::exists(FRecent.at(i))) FRecent.removeAt(i);
  FDesktop = FIni.ReadStrings(u"DESKTOP");

  for (TObjectConfig* group : Groups())
    group->ReadIni(FIni);

  // Skipped for an unreadable file, since first-run actions delete other settings files.
  if (!FConfigUnreadable) ApplyVersionChange();

  // Runs after the version check, so files deleted by FirstRunActions are already gone and the
  // built-in defaults apply.
  ReadDefaultModelXML();
  ReadSearchHistory();
}

// Any difference from SettingsVersion counts, older or newer. The new version reaches the file at
// the next WriteIni.
void TConfig::ApplyVersionChange() {
  if (FVersion == QLatin1String(SettingsVersion)) return;
  FVersion = QLatin1String(SettingsVersion);
  FValidationShowAll = 0;
  FFirstRun = true;
  FirstRunActions();
}

void TConfig::FirstRunActions() {
  // The examples are looked for in the user's model folder first, then among the
  // shipped data.
  for (const char16_t* example : ExampleModels) {
    const QString relative = QString::fromUtf16(example);
    for (const QString& base : {FFolder.FModelFolder, QStringLiteral("{COMMON_DATA}")}) {
      const QString path = FFolder.ExpandPath(base + QLatin1Char('\\') + relative);
      if (QFileInfo(path).isFile()) {
        AddRecent(path);
        break;
      }
    }
  }

  // mkpath also creates missing parent folders; failures are not checked.
  QDir dir;
  dir.mkpath(FFolder.GetModelPath());
  dir.mkpath(FFolder.GetScriptPath());
  dir.mkpath(FFolder.GetReportOutputPath());

  // Removal failures are ignored; Config.ini itself is not in the list.
  for (const char16_t* name : FirstRunDeletes)
    QFile::remove(UserConfigFile(QString::fromUtf16(name)));
}

void TConfig::WriteIni() {
  QString firstError;
  const auto attempt = [&firstError](const auto& step) {
    try {
      step();
    } catch (const EQvError& e) {
      if (firstError.isEmpty()) firstError = e.Message();
    }
  };

  attempt([this] { FFolder.WriteIni(); });
  // The unreadable file is left as it was rather than replaced by defaults.
  if (!FConfigUnreadable) {
    attempt([this] {
      for (const TOption& o : Options()) {
        if (o.Bool)
          FIni.WriteBool(QString::fromUtf16(o.Section), QString::fromUtf16(o.Key), this->*o.Bool);
        if (o.Int)
          FIni.WriteInteger(QString::fromUtf16(o.Section), QString::fromUtf16(o.Key), this->*o.Int);
        if (o.Str)
          FIni.WriteString(QString::fromUtf16(o.Section), QString::fromUtf16(o.Key), this->*o.Str);
      }
      // Both lists replace their sections whole.
      FIni.WriteStrings(QStringLiteral("RECENT"), FRecent);
      FIni.WriteStrings(QStringLiteral("DESKTOP"), FDesktop);
      for (TObjectConfig* group : Groups())
        group->WriteIni(FIni);
      QDir().mkpath(FFolder.GetUserConfigPath());
      FIni.SaveToFile(ConfigFileName());
    });
  }
  attempt([this] { WriteDefaultModelXML(); });
  // Outside attempt because it handles its own errors.
  WriteSearchHistory();
  if (!firstError.isEmpty()) throw EQvError(firstError);
}

void TConfig::AddRecent(const QString& fileName) {
  // The match is exact and case-sensitive; a file already listed keeps its place instead of moving
  // to the top.
  if (FRecent.contains(fileName) || !QFileInfo::exists(fileName)) return;
  FRecent.prepend(fileName);
  // The oldest entries, at the end, go once the list exceeds MaxRecent.
  while (FRecent.size() > MaxRecent)
    FRecent.removeLast();
}

void TConfig::RemoveRecent(const QString& fileName) {
  FRecent.removeAll(fileName);
}

void TConfig::DeleteRecent(int index) {
  if (index >= 0 && index < FRecent.size()) FRecent.removeAt(index);
}

QString TConfig::GetRecent(int index) const {
  return index >= 0 && index < FRecent.size() ? FRecent.at(index) : QString();
}

// Lines may end in any of the three break forms, and empty lines are dropped. A read error leaves
// the history empty.
void TConfig::ReadSearchHistory() {
  FSearchHistory.clear();
  const QString fileName = UserConfigFile(SearchHis);
  if (!QFileInfo(fileName).isFile()) return;
  try {
    const QString text = StripByteOrderMark(QString::fromUtf8(ReadWholeFile(fileName)));
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
      if (!line.isEmpty()) FSearchHistory.append(line);
    }
  } catch (const EQvError&) {
    FSearchHistory.clear();
  }
}

void TConfig::WriteSearchHistory() const {
  const QString fileName = UserConfigFile(SearchHis);
  // Nothing is written when the history is empty and no file exists. An empty history with an
  // existing file writes an empty file, clearing it.
  if (FSearchHistory.isEmpty() && !QFileInfo::exists(fileName)) return;
  QString text;
  for (const QString& entry : FSearchHistory)
    text += entry + QLatin1Char('\n');
  try {
    QDir().mkpath(FFolder.GetUserConfigPath());
    WriteFileAtomic(fileName, text.toUtf8());
  } catch (const EQvError&) {
    // The history is a convenience; losing it is no reason to bother the user.
  }
}

// FValidationHideMsg is a comma list of numbers: "3, 12,x" hides 3 and 12, and "x" is ignored. An
// empty setting gives one unreadable item, so every message shows.
bool TConfig::ShowMessage(int number) const {
  const QStringList items = FValidationHideMsg.split(QLatin1Char(','));
  for (const QString& item : items) {
    int32_t hidden = 0;
    if (TryStrToInt(item.trimmed(), hidden) && hidden == number) return false;
  }
  return true;
}

void TConfig::ReadDefaultModelXML() {
  // Reset first, so a missing or rejected file leaves the fresh document.
  FDefaultModel = std::make_unique<TXMLDocument>(DefaultsRoot);
  const QString fileName = UserConfigFile(ModelXml);
  if (!QFileInfo(fileName).isFile()) return;
  try {
    auto doc = std::make_unique<TXMLDocument>(DefaultsRoot);
    doc->LoadFromFile(fileName);
    // Replaced only when the file loads and its root matches DefaultsRoot ignoring case.
    if (SameText(doc->Root()->Name(), DefaultsRoot)) FDefaultModel = std::move(doc);
  } catch (const EQvError&) {
    // Unreadable defaults: the built-in model options apply.
  }
}

void TConfig::WriteDefaultModelXML() {
  QDir().mkpath(FFolder.GetUserConfigPath());
  // Written on every save, and an error here reaches WriteIni's attempt.
  WriteFileAtomic(UserConfigFile(ModelXml), FDefaultModel->SaveToBytes());
}

// ---------------------------------------------------------------- TGenerateDatabaseConfig

namespace {
struct TGenerateKey {
  const char16_t* Key;
  bool TGenerateDatabaseConfig::*Field;
};
// These keys must match the boolean keys of the generate group declared in DeclareGroups, because
// GetBool and SetBool throw for a key that was not declared.
const TGenerateKey kGenerateKeys[] = {
    {u"domains", &TGenerateDatabaseConfig::FDomains},
    {u"indexes", &TGenerateDatabaseConfig::FIndexes},
    {u"triggers", &TGenerateDatabaseConfig::FTriggers},
    {u"foreignkeys", &TGenerateDatabaseConfig::FForeignKeys},
    {u"modelscript", &TGenerateDatabaseConfig::FModelScript},
    {u"dropscript", &TGenerateDatabaseConfig::FDropScript},
    {u"nativedomains", &TGenerateDatabaseConfig::FNativeDomains},
    {u"comments", &TGenerateDatabaseConfig::FComments},
    {u"includeheaders", &TGenerateDatabaseConfig::FDescriptiveHeaders},
    {u"nullkeyword", &TGenerateDatabaseConfig::FApplyNullKeyword},
    {u"tablefkconstraints", &TGenerateDatabaseConfig::FTableFKConstraints},
    {u"emptycomments", &TGenerateDatabaseConfig::FEmptyComments},
    {u"createschemas", &TGenerateDatabaseConfig::FCreateSchemas},
};
constexpr const char16_t* kUseEnclosuresKey = u"useenclosures";
} // namespace

// Copies every field from the group, which must already hold the declared keys.
void TGenerateDatabaseConfig::ReadConfig(const TObjectConfig& Group) {
  for (const TGenerateKey& k : kGenerateKeys)
    this->*k.Field = Group.GetBool(QStringView(k.Key));
  FUseEnclosures = Group.GetInteger(QStringView(kUseEnclosuresKey));
}

void TGenerateDatabaseConfig::WriteConfig(TObjectConfig& Group) const {
  for (const TGenerateKey& k : kGenerateKeys)
    Group.SetBool(QStringView(k.Key), this->*k.Field);
  Group.SetInteger(QStringView(kUseEnclosuresKey), FUseEnclosures);
}

// The value is trimmed and parsed once before the key is matched. For example, ("Indexes", "1")
// sets FIndexes, ("indexes", "2") throws, and a key not in the table throws too. Keys match
// ignoring case.
void TGenerateDatabaseConfig::SetOption(const QString& Key, const QString& Value) {
  bool ok = false;
  const int v = Value.trimmed().toInt(&ok);
  if (SameText(Key, QStringView(kUseEnclosuresKey))) {
    if (!ok || v < ueNone || v > ueSchemaDefault)
      throw EQvError(
          QStringLiteral("Invalid value \"%1\" for \"%2\" (0, 1 or 2).").arg(Value, Key));
    FUseEnclosures = v;
    return;
  }
  for (const TGenerateKey& k : kGenerateKeys)
    if (SameText(Key, QStringView(k.Key))) {
      if (!ok || (v != 0 && v != 1))
        throw EQvError(QStringLiteral("Invalid value \"%1\" for \"%2\" (0 or 1).").arg(Value, Key));
      this->*k.Field = v == 1;
      return;
    }
  throw EQvError(QStringLiteral("Unknown generate option \"%1\".").arg(Key));
}

// Returns the thirteen boolean keys in table order, followed by "useenclosures".
QStringList TGenerateDatabaseConfig::Keys() {
  QStringList keys;
  for (const TGenerateKey& k : kGenerateKeys)
    keys.append(QString::fromUtf16(k.Key));
  keys.append(QString::fromUtf16(kUseEnclosuresKey));
  return keys;
}
