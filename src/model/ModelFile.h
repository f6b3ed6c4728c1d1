#pragma once
// The model file around the model reader and writer: its format version, the
// conversion of files of older formats, the backup kept when such a file is
// saved over, and the default model options kept in the settings.

#include <QString>

#include <functional>

class TConfig;
class TModel;
class TModelHolder;
class TXMLNode;

// Format version of the model files this release writes.
inline constexpr int kModelFileVersion = 24;
// Name of the converted file inside its private temporary folder.
inline const QString kUpgradeFileName = QStringLiteral("qvm_upgrade.xml");

QString NewerModelVersionMessage();
QString ModelBackupErrorMessage();

// The format version of a model document: its root's "VERSION", 0 when missing.
int ModelFileVersion(const TXMLNode* Root);

// Converts SourceFile, a model file of format Version, into DestFile in the
// current format. Raises EQvError when it cannot. Until the upgrade library is
// plugged in (SetModelUpgrader), files of older formats are refused.
void UpgradeModelFile(const QString& SourceFile, const QString& DestFile, int Version);
using TModelUpgrader =
    std::function<void(const QString& SourceFile, const QString& DestFile, int Version)>;
void SetModelUpgrader(TModelUpgrader Upgrader);

// The file name with ".bak" for its extension; when that exists, "_1.bak" up to
// "_1000.bak". Empty when every one of these names exists.
QString ModelBackupFileName(const QString& FileName);
// The question asked before an older-format file is renamed to BackupName.
QString ModelBackupWarning(const QString& BackupName);

// Asks the user to confirm (OK/Cancel); the designer registers a dialog. Without
// one the answer is OK.
using TConfirmHook = std::function<bool(const QString& Message)>;
void SetModelSaveConfirmHook(TConfirmHook Hook);
bool ConfirmModelSave(const QString& Message);

// Renames FileName to its backup name after the user confirmed; returns that
// name. Cancel ends silently (EAbort); no free name or a failed rename raises
// the backup error. An existing file is never replaced.
QString BackupOlderModelFile(const QString& FileName);

// Whether two names denote the same file: the same canonical path, compared
// exactly (names that differ in case are different files here).
bool SameModelFile(const QString& A, const QString& B);

// The default model options: the "MODEL" element under the root "DEFAULTS" of
// the settings' Model.xml document.
void ReadDefaultModelOptions(TConfig& Config, TModel& Model);
// Replaces the settings' defaults by a copy of Model with its four model
// scripts emptied, and saves Model.xml.
void WriteDefaultModelOptions(TConfig& Config, TModel& Model);
// A new model: the settings' default options, and the page style they give.
void ApplyDefaultModelOptions(TConfig& Config, TModelHolder& Holder);
