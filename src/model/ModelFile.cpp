#include "model/ModelFile.h"

#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "foundation/XML.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
TModelUpgrader& Upgrader() {
  static TModelUpgrader u;
  return u;
}

TConfirmHook& ConfirmHook() {
  static TConfirmHook h;
  return h;
}

QString CleanAbsolute(const QString& FileName) {
  return QDir::cleanPath(QFileInfo(FileName).absoluteFilePath());
}
} // namespace

QString NewerModelVersionMessage() {
  return QStringLiteral("This file is created with a newer version of Quorvane. Please visit our "
                        "website and download the latest version.");
}

QString ModelBackupErrorMessage() {
  return QStringLiteral("Error creating backup file for previous model version.");
}

int ModelFileVersion(const TXMLNode* Root) {
  return Root ? Root->ReadInteger(u"VERSION", 0) : 0;
}

void SetModelUpgrader(TModelUpgrader AUpgrader) {
  Upgrader() = std::move(AUpgrader);
}

void UpgradeModelFile(const QString& SourceFile, const QString& DestFile, int Version) {
  if (!Upgrader())
    throw EQvError(QStringLiteral("The model file \"%1\" has format version %2. Files older than "
                                  "version %3 are converted by the model upgrade library, "
                                  "which is not available.")
                       .arg(SourceFile)
                       .arg(Version)
                       .arg(kModelFileVersion));
  Upgrader()(SourceFile, DestFile, Version);
}

QString ModelBackupFileName(const QString& FileName) {
  // The extension of the last path part goes; the rest stays as given.
  const QString last = QFileInfo(FileName).fileName();
  const int dot = last.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot >= 0 ? FileName.left(FileName.size() - (last.size() - dot)) : FileName;
  QString name = stem + QStringLiteral(".bak");
  for (int n = 1; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n) {
    if (n > 1000) return QString();
    name = stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".bak");
  }
  return name;
}

QString ModelBackupWarning(const QString& BackupName) {
  return QStringLiteral("Warning:\nModel will be saved in a new file format which is not "
                        "compatible with previous releases of Quorvane.\nThe original file will "
                        "be renamed to \"") +
         BackupName + QStringLiteral("\". Continue?");
}

void SetModelSaveConfirmHook(TConfirmHook Hook) {
  ConfirmHook() = std::move(Hook);
}

bool ConfirmModelSave(const QString& Message) {
  return ConfirmHook() ? ConfirmHook()(Message) : true;
}

QString BackupOlderModelFile(const QString& FileName) {
  // When every name is taken, the last one would be replaced: refuse instead.
  const QString backup = ModelBackupFileName(FileName);
  if (backup.isEmpty()) throw EQvError(ModelBackupErrorMessage());
  if (!ConfirmModelSave(ModelBackupWarning(backup))) Abort();
  // QFile::rename never replaces an existing file.
  if (!QFile::rename(FileName, backup)) throw EQvError(ModelBackupErrorMessage());
  return backup;
}

bool SameModelFile(const QString& A, const QString& B) {
  if (A.isEmpty() || B.isEmpty()) return false;
  QString ca = QFileInfo(A).canonicalFilePath();
  QString cb = QFileInfo(B).canonicalFilePath();
  if (ca.isEmpty()) ca = CleanAbsolute(A);
  if (cb.isEmpty()) cb = CleanAbsolute(B);
  return ca == cb;
}

void ReadDefaultModelOptions(TConfig& Config, TModel& Model) {
  Model.ReadXML(Config.DefaultModelXML().Root());
}

void WriteDefaultModelOptions(TConfig& Config, TModel& Model) {
  TModel copy;
  copy.Assign(&Model);
  copy.FBeginScript.clear();
  copy.FBeginScriptDrop.clear();
  copy.FEndScript.clear();
  copy.FEndScriptDrop.clear();
  TXMLNode* root = Config.DefaultModelXML().Root();
  root->DeleteNode(u"MODEL");
  copy.WriteXML(root);
  Config.WriteDefaultModelXML();
}

void ApplyDefaultModelOptions(TConfig& Config, TModelHolder& Holder) {
  ReadDefaultModelOptions(Config, *Holder.Model());
  TDesignPages* pages = Holder.Pages();
  for (int i = 0; i < pages->Count(); ++i)
    pages->SetDefaultStyle(pages->Items(i));
}
