#include "foundation/Folders.h"

#include "foundation/Errors.h"
#include "foundation/FileNames.h"
#include "foundation/IniFile.h"
#include "foundation/Strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString FoldersIni = QStringLiteral("Folders.ini");
const QString MappingSection = QStringLiteral("MAPPING");
const QString LocalConfigIni = QStringLiteral("RTM_config.ini");
const QString DefaultSchemaFolder = QStringLiteral("{COMMON_DATA}\\Schema");

struct TFolderKey {
  const char16_t* Key;
  QString TFolder::*Field;
  const char16_t* Default;
};
const TFolderKey FolderKeys[] = {
    {u"resources", &TFolder::FSchemaFolder, u"{COMMON_DATA}\\Schema"},
    {u"models", &TFolder::FModelFolder, u"{USER_DATA}\\Model"},
    {u"script", &TFolder::FScriptFolder, u"{USER_DATA}\\Script"},
    {u"templates", &TFolder::FTemplateFolder, u"{COMMON_DATA}\\Template"},
    {u"reports", &TFolder::FDefaultReportOutputFolder, u"{USER_DATA}\\Report"},
    {u"reporttemplates", &TFolder::FDefaultReportTemplateFolder, u"{COMMON_DATA}\\Report"},
};

QString EnvFolder(const char* name) {
  const QString value = qEnvironmentVariable(name);
  return value.isEmpty() ? QString() : QDir::cleanPath(value);
}

// "true" as well as a non-zero number switches it on: the file is edited by hand.
bool ReadSwitch(const TIniStructure& ini, QStringView section, QStringView name) {
  const QString text = ini.ReadString(section, name, QString()).trimmed();
  int32_t number = 0;
  if (TryStrToInt(text, number)) return number != 0;
  return SameText(text, u"true") || SameText(text, u"yes");
}

bool ReadLocalDataSwitch(const QString& programFolder) {
  const QString fileName = programFolder + QLatin1Char('/') + LocalConfigIni;
  if (programFolder.isEmpty() || !QFileInfo(fileName).isFile()) return false;
  try {
    TIniStructure ini;
    ini.LoadFromFile(fileName);
    return ReadSwitch(ini, u"CONFIG", u"localdatafolder");
  } catch (const EQvError&) {
    return false;
  }
}
} // namespace

bool IsPlainFileName(QStringView name) {
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  for (QChar c : name)
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20) return false;
  return true;
}

QString SlashPath(const QString& path) {
  QString s = path;
  s.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return s;
}

QString ResolvePathCase(const QString& path) {
  if (path.isEmpty() || QFileInfo::exists(path)) return path;
  const QStringList parts = path.split(QLatin1Char('/'));
  QString resolved;
  for (int i = 0; i < parts.size(); ++i) {
    const QString& part = parts.at(i);
    const QString candidate = i == 0 ? part : resolved + QLatin1Char('/') + part;
    if (i == 0 || part.isEmpty() || part == u"." || part == u".." || QFileInfo::exists(candidate)) {
      resolved = candidate;
      continue;
    }
    const QDir parent(resolved.isEmpty() ? QStringLiteral("/") : resolved);
    QString match;
    if (parent.exists()) {
      const QStringList entries =
          parent.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      for (const QString& entry : entries) {
        if (SameText(entry, part)) {
          match = entry;
          break;
        }
      }
    }
    if (match.isEmpty()) {
      // Nothing further down can exist: keep the rest as written.
      QStringList rest = parts.mid(i);
      return resolved + QLatin1Char('/') + rest.join(QLatin1Char('/'));
    }
    resolved += QLatin1Char('/') + match;
  }
  return resolved;
}

TFolderBases TFolderBases::FromSystem() {
  TFolderBases b;
  b.UserData = EnvFolder("QUORVANE_USER_DATA_DIR");
  if (b.UserData.isEmpty())
    b.UserData = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                 QStringLiteral("/Quorvane 7");
  b.UserConfig = EnvFolder("QUORVANE_CONFIG_DIR");
  if (b.UserConfig.isEmpty())
    b.UserConfig = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   QStringLiteral("/Quorvane 7");
  b.ProgramData = QCoreApplication::applicationDirPath();

  const QString installed = QDir::cleanPath(b.ProgramData + QStringLiteral("/../share/quorvane"));
  b.CommonData = installed;
#ifdef QV_SOURCE_DATA_DIR
  // Run from the build tree: the data folder of the source tree.
  if (!QFileInfo(installed).isDir() && QFileInfo(QStringLiteral(QV_SOURCE_DATA_DIR)).isDir())
    b.CommonData = QStringLiteral(QV_SOURCE_DATA_DIR);
#endif
  return b;
}

TFolder::TFolder() : TFolder(TFolderBases::FromSystem()) {}

TFolder::TFolder(const TFolderBases& bases)
    : FBases(bases), FLocalData(ReadLocalDataSwitch(bases.ProgramData)) {
  SetDefaults();
}

void TFolder::SetDefaults() {
  for (const TFolderKey& k : FolderKeys)
    this->*k.Field = QString::fromUtf16(k.Default);
}

QString TFolder::CommonDataPath() const {
  if (FLocalData) return FBases.ProgramData + QStringLiteral("/Data");
  return FBases.CommonData;
}

QString TFolder::ExpandPath(const QString& path) const {
  // Separators first, so that the base folders themselves are never touched.
  QString s = SlashPath(path);
  s.replace(QStringLiteral("{USER_DATA}"), FBases.UserData, Qt::CaseInsensitive);
  s.replace(QStringLiteral("{USER_CONFIG}"), FBases.UserConfig, Qt::CaseInsensitive);
  s.replace(QStringLiteral("{COMMON_DATA}"), CommonDataPath(), Qt::CaseInsensitive);
  s.replace(QStringLiteral("{PROGRAM_DATA}"), FBases.ProgramData, Qt::CaseInsensitive);
  if (s.isEmpty()) return s;
  return ResolvePathCase(QDir::cleanPath(s));
}

QString TFolder::GetUserConfigPath() const {
  return ExpandPath(QStringLiteral("{USER_CONFIG}"));
}

QString TFolder::GetFoldersIniFileName() const {
  return GetUserConfigPath() + QLatin1Char('/') + FoldersIni;
}

bool TFolder::IsDefaultSchemaPath() const {
  return SameText(SlashPath(FSchemaFolder), SlashPath(DefaultSchemaFolder));
}

void TFolder::ReadIni() {
  const QString folder = GetUserConfigPath();
  QDir().mkpath(folder);
  const QString fileName = GetFoldersIniFileName();
  const bool exists = QFileInfo::exists(fileName);
  TIniStructure ini;
  if (exists) ini.LoadFromFile(fileName);
  for (const TFolderKey& k : FolderKeys)
    this->*k.Field = ini.ReadString(MappingSection, k.Key, QString::fromUtf16(k.Default));
  if (!exists) WriteIni();
}

void TFolder::WriteIni() const {
  const QString fileName = GetFoldersIniFileName();
  TIniStructure ini;
  // Keep whatever else the file holds.
  if (QFileInfo(fileName).isFile()) {
    try {
      ini.LoadFromFile(fileName);
    } catch (const EQvError&) {
      ini.Clear();
    }
  }
  for (const TFolderKey& k : FolderKeys)
    ini.WriteString(MappingSection, QString::fromUtf16(k.Key), this->*k.Field);
  QDir().mkpath(GetUserConfigPath());
  ini.SaveToFile(fileName);
}
