#pragma once
// Folder locations. Settings store folders with placeholders ("{USER_DATA}\Model")
// that are expanded whenever a path is asked for, so a moved home or program
// folder needs no settings change.

#include <QString>

// What the four placeholders stand for. FromSystem() gives the real locations;
// tests hand in temporary folders.
struct TFolderBases {
  QString UserData;    // {USER_DATA}
  QString UserConfig;  // {USER_CONFIG}
  QString CommonData;  // {COMMON_DATA} unless local data is switched on
  QString ProgramData; // {PROGRAM_DATA}: the folder of the program file

  // Documents/"Quorvane 7", the config location/"Quorvane 7", the installed data
  // folder (<prefix>/share/quorvane, else the source tree's data folder) and the
  // program folder. QUORVANE_USER_DATA_DIR and QUORVANE_CONFIG_DIR replace the
  // first two when set.
  static TFolderBases FromSystem();
};

class TFolder {
public:
  // The raw settings as stored in Folders.ini, placeholders unexpanded.
  QString FSchemaFolder;
  QString FModelFolder;
  QString FScriptFolder;
  QString FTemplateFolder;
  QString FDefaultReportOutputFolder;
  QString FDefaultReportTemplateFolder;

  // System locations. Reads the local-data switch once, here.
  TFolder();
  explicit TFolder(const TFolderBases& bases);

  void SetDefaults();
  // Reads Folders.ini from the user configuration folder (created when missing)
  // and writes it when it does not exist. Raises EQvError when a file cannot be
  // read or written.
  void ReadIni();
  void WriteIni() const;

  // Placeholders replaced in the order USER_DATA, USER_CONFIG, COMMON_DATA,
  // PROGRAM_DATA; backslashes of the stored text become "/".
  QString ExpandPath(const QString& path) const;

  QString GetModelPath() const { return ExpandPath(FModelFolder); }
  QString GetScriptPath() const { return ExpandPath(FScriptFolder); }
  QString GetSchemaPath() const { return ExpandPath(FSchemaFolder); }
  QString GetReportOutputPath() const { return ExpandPath(FDefaultReportOutputFolder); }
  QString GetReportTemplatePath() const { return ExpandPath(FDefaultReportTemplateFolder); }
  QString GetScriptTemplatePath() const { return ExpandPath(FTemplateFolder); }
  QString GetUserConfigPath() const;
  QString GetFoldersIniFileName() const;
  bool IsDefaultSchemaPath() const;

  bool LocalDataFolder() const { return FLocalData; }
  const TFolderBases& Bases() const { return FBases; }

private:
  QString CommonDataPath() const;

  TFolderBases FBases;
  bool FLocalData = false;
};

// Backslashes to "/" (QDir::fromNativeSeparators leaves them alone on Linux).
QString SlashPath(const QString& path);
// When a path does not exist as written, each missing part is looked up ignoring
// case among the existing entries of its parent ("Schema" finds "schema"). Parts
// that are not found stay as written.
QString ResolvePathCase(const QString& path);
