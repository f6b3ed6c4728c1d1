#pragma once
// The model's target definition: the definition plus the lookups that the
// model, the script generator and validation use.

#include "schema/SchemaDefs.h"

#include <QString>

#include <functional>

class TSchema2 : public TSchema {
public:
  // Where installed definitions live. The application points this at the
  // schema folder of its settings; unset, the folder settings file is read.
  using TSchemaFolderFunc = std::function<QString()>;
  static void SetSchemaFolderFunc(TSchemaFolderFunc func);
  static QString SchemaFolder();

  // Loads "<schema folder>/<AName>.ini". File names of a folder are compared
  // ignoring case, so a short name finds its file on case-sensitive systems.
  void LoadFromShortName(const QString& AName);
  void LoadFromShortName(const QString& AName, const QString& SchemaFolder);
  // The installed file for a short name, or the plain path when none exists.
  static QString ShortNameToFile(const QString& AName, const QString& SchemaFolder);

  QString GetScriptTag(QStringView Section) const;
  QString GetScriptTerminator() const;
  bool ReservedWord(const QString& S) const;
  QString TranslateForeignKeyType(const QString& DataType) const;
  bool IsIndexOption(QStringView AName) const;
  // Whether the target reads a backslash inside a string literal as an escape
  // character: the definition's "literal_backslash_escape" setting. Files
  // written before the setting existed lack it; for those the MySQL family
  // (by name) keeps the doubling it always had, so no old model loses it.
  bool BackslashEscapesInLiterals() const;
  // Foreign keys can be written only inside CREATE TABLE (no separate
  // statement), so they go there whatever the generate option says.
  bool ForeignKeysOnlyInTable() const;
  // Whether the target can declare a foreign key at all, in either place.
  bool CanScriptForeignKeys() const;
  // The target has schemas and a CREATE_SCHEMA template for them.
  bool CanCreateSchemas() const;
};
