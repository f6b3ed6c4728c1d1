/*
 * Extends the target definition with a lookup for installed definition files and with queries that
 * the script generator relies on. A process-wide folder callback, when set, decides where short
 * names resolve; otherwise the folder settings are read on each call. Script tags and the
 * terminator come back with #13/#10 codes turned into real line breaks. The foreign key and schema
 * queries combine the Use* flags with whether the matching script templates are non-blank.
 */
#include "schema/Schema2.h"

#include "foundation/Errors.h"
#include "foundation/FileNames.h"
#include "foundation/Folders.h"
#include "foundation/Strings.h"

#include <QDir>
#include <QFileInfo>

namespace {
// A function-local static, so the callback exists before any static initializer calls
// SetSchemaFolderFunc or SchemaFolder; it stays empty until set.
TSchema2::TSchemaFolderFunc& FolderFunc() {
  static TSchema2::TSchemaFolderFunc func;
  return func;
}
} // namespace

void TSchema2::SetSchemaFolderFunc(TSchemaFolderFunc func) {
  FolderFunc() = std::move(func);
}

QString TSchema2::SchemaFolder() {
  if (FolderFunc()) return FolderFunc()();
  // Without a program-wide setting, the folder settings are read on use.
  TFolder folder;
  folder.ReadIni();
  // Nothing is cached, so each call without a callback reads the settings again.
  return ResolvePathCase(folder.GetSchemaPath());
}

QString TSchema2::ShortNameToFile(const QString& AName, const QString& SchemaFolder) {
  if (!IsPlainFileName(AName))
    throw EQvError(QStringLiteral("\"%1\" is not a target name.").arg(AName));
  QString folder = SchemaFolder;
  // Example: folder "/defs" becomes "/defs/", so AName "pg" gives "/defs/pg.ini"; a folder that
  // already ends in a separator is left as it is.
  if (!folder.endsWith(u'/') && !folder.endsWith(QDir::separator())) folder += u'/';
  const QString fileName = AName + QStringLiteral(".ini");
  const QString exact = folder + fileName;
  if (QFileInfo::exists(exact)) return exact;
  // Sorted so that two files differing only in case always resolve the same way.
  const QStringList entries =
      QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  // When only "PG.ini" exists, the scan returns "/defs/PG.ini". With no match at all, the exact
  // path is still returned, so loading it reports the missing file.
  for (const QString& entry : entries)
    if (SameText(entry, fileName)) return folder + entry;
  return exact;
}

void TSchema2::LoadFromShortName(const QString& AName) {
  LoadFromShortName(AName, SchemaFolder());
}

void TSchema2::LoadFromShortName(const QString& AName, const QString& SchemaFolder) {
  LoadFromFile(ShortNameToFile(AName, SchemaFolder));
}

QString TSchema2::GetScriptTag(QStringView Section) const {
  return SchemaText::DecodeLineBreaks(FScripts.Values(Section));
}

QString TSchema2::GetScriptTerminator() const {
  return SchemaText::DecodeLineBreaks(FScriptTerm);
}

bool TSchema2::ReservedWord(const QString& S) const {
  return FReservedWords.contains(UpperCase(S), Qt::CaseInsensitive);
}

QString TSchema2::TranslateForeignKeyType(const QString& DataType) const {
  const TDataTypeDef* def = GetDataTypeDef(DataType);
  if (!def || def->ForeignKeyType().isEmpty()) return DataType;
  return def->ForeignKeyType();
}

bool TSchema2::BackslashEscapesInLiterals() const {
  if (FLiteralBackslashEscape.has_value()) return *FLiteralBackslashEscape;
  // Reached only when the file has no literal_backslash_escape key. A prefix match on either the
  // name or the template file counts, ignoring case, so a template file "mysql_x.ini" gives true.
  for (const QString& name : {Name(), TemplateFile()})
    if (name.startsWith(u"MySQL", Qt::CaseInsensitive) ||
        name.startsWith(u"MariaDB", Qt::CaseInsensitive))
      return true;
  return false;
}

namespace {
bool InTableForeignKeys(const TSchema2& S) {
  // Both parts are needed: a non-blank constraint template, and a CREATE_TABLE template that holds
  // the %FOREIGNKEYCONSTRAINTS% placeholder to receive it.
  return !S.GetScriptTag(u"TABLE_FOREIGNKEYCONSTRAINT").trimmed().isEmpty() &&
         S.GetScriptTag(u"CREATE_TABLE").contains(u"%FOREIGNKEYCONSTRAINTS%", Qt::CaseInsensitive);
}
bool SeparateForeignKeys(const TSchema2& S) {
  return !S.GetScriptTag(u"CREATE_FOREIGNKEY").trimmed().isEmpty();
}
} // namespace

bool TSchema2::ForeignKeysOnlyInTable() const {
  return !SeparateForeignKeys(*this) && InTableForeignKeys(*this);
}

bool TSchema2::CanScriptForeignKeys() const {
  // A separate CREATE_FOREIGNKEY template or the in-table pair is enough, but only while the
  // definition enables foreign keys.
  return UseForeignKeys() && (SeparateForeignKeys(*this) || InTableForeignKeys(*this));
}

bool TSchema2::CanCreateSchemas() const {
  return UseSchemas() && !GetScriptTag(u"CREATE_SCHEMA").trimmed().isEmpty();
}

bool TSchema2::IsIndexOption(QStringView AName) const {
  return FIndexProperties.FindField(AName) != nullptr;
}
