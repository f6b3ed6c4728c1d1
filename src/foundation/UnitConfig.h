#pragma once
// The application-wide settings: folder locations, the user's options, recent and
// desktop lists, search history, default model options and one small settings
// group per dialog, kept per user in the user configuration folder.

#include "foundation/Colors.h"
#include "foundation/Folders.h"
#include "foundation/FontDesc.h"
#include "foundation/IniFile.h"
#include "foundation/Version.h"
#include "foundation/XML.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// The settings version is the release; a different stored version counts as a
// first run.
inline constexpr const char* SettingsVersion = QvVersion;

class TQVMIni : public TIniStructure {
public:
  // "R,G,B"; a system colour is stored as its current RGB value.
  TColor ReadColor(QStringView section, QStringView name, TColor def) const;
  void WriteColor(const QString& section, const QString& name, TColor value);

  // Keys prefix+"0", prefix+"1", ...; reading stops at the first missing or empty
  // key. Writing replaces the whole section.
  QStringList ReadStrings(QStringView section, const QString& prefix = QStringLiteral("N")) const;
  void WriteStrings(const QString& section, const QStringList& list,
                    const QString& prefix = QStringLiteral("N"));

  // The comma form of TFontDesc; unreadable parts keep those of def.
  TFontDesc ReadFont(QStringView section, QStringView name, const TFontDesc& def) const;
  void WriteFont(const QString& section, const QString& name, const TFontDesc& font);
};

// One dialog's settings: an own section with typed keys and their defaults.
class TObjectConfig {
public:
  enum class TKind { Bool, Integer, Color, String };

  explicit TObjectConfig(QString section);

  const QString& Section() const { return FSection; }
  // Declares a key; the declaration order is the order in the file.
  void AddBool(const QString& key, bool def);
  void AddInteger(const QString& key, int32_t def);
  void AddColor(const QString& key, TColor def);
  void AddString(const QString& key, const QString& def);

  QStringList Keys() const;
  bool HasKey(QStringView key) const;
  // The accessors raise EQvError for a key that was never declared.
  bool GetBool(QStringView key) const;
  void SetBool(QStringView key, bool value);
  int32_t GetInteger(QStringView key) const;
  void SetInteger(QStringView key, int32_t value);
  TColor GetColor(QStringView key) const;
  void SetColor(QStringView key, TColor value);
  QString GetString(QStringView key) const;
  void SetString(QStringView key, const QString& value);

  void ResetDefaults();
  // Missing or unreadable values take the declared defaults.
  void ReadIni(const TQVMIni& ini);
  void WriteIni(TQVMIni& ini) const;

private:
  struct TItem {
    QString Key;
    TKind Kind;
    int32_t IntDefault = 0;
    int32_t IntValue = 0;
    QString StrDefault;
    QString StrValue;
  };
  TItem& Item(QStringView key);
  const TItem& Item(QStringView key) const;
  void Add(TItem item);

  QString FSection;
  std::vector<TItem> FItems;
};

// The generate options of the "GENERATE DATABASE" group, typed. They govern
// every script the model produces, not only the generate job.
class TGenerateDatabaseConfig {
public:
  enum TEnclosures { ueNone = 0, ueUse = 1, ueSchemaDefault = 2 };

  bool FDomains = true;
  bool FIndexes = true;
  bool FTriggers = true;
  bool FForeignKeys = true;
  bool FModelScript = true;
  bool FDropScript = true;
  bool FNativeDomains = false;
  bool FComments = true;
  int32_t FUseEnclosures = ueSchemaDefault;
  bool FDescriptiveHeaders = true;
  bool FApplyNullKeyword = false;
  bool FTableFKConstraints = false;
  bool FEmptyComments = false;
  bool FCreateSchemas = false; // CREATE SCHEMA for the schemas the objects use

  bool Domains() const { return FDomains; }
  bool Indexes() const { return FIndexes; }
  bool Triggers() const { return FTriggers; }
  bool ForeignKeys() const { return FForeignKeys; }
  bool ModelScript() const { return FModelScript; }
  bool DropScript() const { return FDropScript; }
  bool NativeDomains() const { return FNativeDomains; }
  bool Comments() const { return FComments; }
  int32_t UseEnclosures() const { return FUseEnclosures; }
  bool DescriptiveHeaders() const { return FDescriptiveHeaders; }
  bool ApplyNullKeyword() const { return FApplyNullKeyword; }
  bool TableFKConstraints() const { return FTableFKConstraints; }
  bool EmptyComments() const { return FEmptyComments; }
  bool CreateSchemas() const { return FCreateSchemas; }

  // From and to the settings group (keys of "GENERATE DATABASE").
  void ReadConfig(const TObjectConfig& Group);
  void WriteConfig(TObjectConfig& Group) const;
  // One option by its settings key; Booleans as 1/0, useenclosures 0..2.
  // Raises EQvError for an unknown key or a value that does not fit.
  void SetOption(const QString& Key, const QString& Value);
  static QStringList Keys();
};

class TConfig {
public:
  static constexpr int MaxRecent = 5;

  TFolder FFolder;

  // Config.ini; defaults as set by ResetDefaults.
  QString FVersion;
  bool FUseFormOverlay;
  bool FConfirmDelete;
  bool FEscapeCancel;
  bool FReloadDesktop;
  bool FSaveFormSettings;
  bool FFKHighlight;
  int32_t FAutoLayoutOffset;
  bool FAutoLayoutOnPageCompletion;
  bool FPagePreview;
  int32_t FGridSizeX;
  int32_t FGridSizeY;
  int32_t FGridStyle; // 0 none, 1 dots, 2 squares
  bool FSnapToGrid;
  int32_t FDockPanelPos;
  int32_t FDockPanelWidth;
  int32_t FMouseWheel; // 0 zooms, 1 scrolls
  bool FShiftMouseScroll;
  int32_t FObjectHintThreshold;
  QString FExportOptions;
  bool FPrintPageBorder;
  bool FPrintPageNumbers;
  bool FPrintBackgroundColor;
  int32_t FPrintScaleMax;
  QString FToolbars;
  bool FSyntaxHighlighter;
  bool FMinimizeToTray;
  bool FSelectGroupBoxObjects;
  bool FSelectListHorizontal;
  bool FSelectListDefaultShortList;
  QString FAccessProviderMdb;
  QString FAccessProviderAccdb;
  bool FObjectBrowserImages;
  bool FObjectBrowserAutoExpand;
  int32_t FValidationShowAll;
  bool FValidationShowHints;
  bool FValidationShowWarnings;
  QString FValidationHideMsg; // comma-separated message numbers
  QString FCsvFileName;
  QStringList FRecent;
  QStringList FDesktop;
  QStringList FSearchHistory;

  // Dialog groups.
  TObjectConfig FGenerateDatabase{QStringLiteral("GENERATE DATABASE")};
  TObjectConfig FCompareWithDatabase{QStringLiteral("COMPARE WITH DATABASE")};
  TObjectConfig FReverseEngineering{QStringLiteral("REVERSE ENGINEERING")};
  TObjectConfig FImagePreview{QStringLiteral("IMAGEPREVIEW")};
  TObjectConfig FAddModelObjects{QStringLiteral("ADDMODELOBJECTS")};
  TObjectConfig FQueryDesigner{QStringLiteral("QUERY DESIGNER")};
  TObjectConfig FEditorSyntaxHighlight{QStringLiteral("EDITOR_SYNTAX_HIGHLIGHT")};

  // True when the stored version differed from SettingsVersion at ReadIni.
  bool FFirstRun = false;

  // Folder locations of the system.
  TConfig();
  explicit TConfig(const TFolderBases& bases);
  ~TConfig();
  TConfig(const TConfig&) = delete;
  TConfig& operator=(const TConfig&) = delete;

  void ResetDefaults();
  // Folders.ini, Config.ini, the dialog groups, the version check with the
  // first-run actions, Model.xml and Search.his. A Config.ini that exists but
  // cannot be read is reported (ReportError); the defaults stay and the file is
  // then left alone by WriteIni.
  void ReadIni();
  // Folders.ini, Config.ini, Model.xml and Search.his. Raises EQvError when
  // Config.ini, Folders.ini or Model.xml cannot be written.
  void WriteIni();

  void AddRecent(const QString& fileName);
  void RemoveRecent(const QString& fileName);
  void DeleteRecent(int index);
  void ClearRecent() { FRecent.clear(); }
  QString GetRecent(int index) const;

  void ReadSearchHistory();
  void WriteSearchHistory() const;

  // False when number is listed in "hidemsg".
  bool ShowMessage(int number) const;

  // "Model.xml": the default model options under the root "DEFAULTS". A file that
  // cannot be read leaves an empty document.
  void ReadDefaultModelXML();
  void WriteDefaultModelXML();
  TXMLDocument& DefaultModelXML() { return *FDefaultModel; }

  // The Config.ini content as last read or written; keys of other sections
  // survive a read-write cycle.
  TQVMIni& Ini() { return FIni; }

  QString ConfigFileName() const;
  QString UserConfigFile(const QString& name) const;

private:
  void DeclareGroups();
  std::vector<TObjectConfig*> Groups();
  void ApplyVersionChange();
  void FirstRunActions();

  TQVMIni FIni;
  std::unique_ptr<TXMLDocument> FDefaultModel;
  bool FConfigUnreadable = false;
};
