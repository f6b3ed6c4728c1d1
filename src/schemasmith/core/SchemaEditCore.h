#pragma once
// The definition editor without its widgets: the values of every page as the
// controls hold them, the show and commit steps between them and the
// definition, the checks before saving, the data type operations and the files
// the editor reads and writes. The window binds its controls to this document.

#include "schema/SchemaDefs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace SchemaEdit {

// The script rows, in grid order.
const QStringList& ScriptTags();
// The ADO type rows, in grid order.
const QStringList& AdoTypeNames();
// The built-in global type list of the mapping page.
const QStringList& GlobalTypeNames();
// The auto-increment markers offered before the auto-increment types.
const QStringList& AutoIncrementMarkers();

// Upper-casing of ASCII letters only (reserved words).
QString AsciiUpper(const QString& s);
// Non-blank lines of a multi-line text, each trimmed.
QStringList NonBlankLines(const QString& Text);
// "Template File" on leaving the field: a non-blank text gets the ".tpl" extension.
QString TemplateFileOnLeave(const QString& Text);

// The pages, in tab order.
enum TPage {
  pgGlobals,
  pgDataTypes,
  pgAutoIncrement,
  pgSequences,
  pgIndexes,
  pgScripts,
  pgAdoTypes,
  pgTypeMapping,
  pgReservedWords
};
const QStringList& PageCaptions();

// name=value arguments; names ignore case, the value may be quoted.
struct TCommandLine {
  QString Target;
  QString Model;
  // The one-time token that stands in the place of the window handle; empty
  // when the handle is missing, zero or not a number (template mode).
  QString Token;
  QString Switch;
  bool HasSwitch = false;

  static TCommandLine Parse(const QStringList& Arguments);
  // Commands "Open...", "Save" and "Save As..." by the switch letters.
  bool OpenEnabled() const;
  bool SaveEnabled() const;
  bool SaveAsEnabled() const;
};

} // namespace SchemaEdit

// Values of the simple pages exactly as the controls show them.
struct TGlobalsValues {
  QString SchemaName;
  QString TemplateFile;
  bool UseDomains = false;
  bool DomainCheckConstraint = false;
  bool DomainDefaultConstraint = false;
  std::optional<bool> LiteralBackslashEscape;
  bool UseSchemas = false;
  bool UseTriggers = false;
  bool UseCheckConstraints = false;
  bool UseViews = false;
  bool UseSequences = false;
  bool UseGenerators = false;
  bool UseForeignKeys = false;
  QString RefIntOnUpdate; // one action per line
  QString RefIntOnDelete;
  bool UseRoutines = false;
  bool Functions = false;
  bool Procedures = false;
  bool Packages = false;
  QString MaxNameLength;
  QString DefaultDataType;
  // "Auto-Increment"
  QString AutoIncrementCount;
  QString AutoIncrementIdentityCode;
  QString AutoIncrementTriggerCode; // real line breaks
  // "Scripts", group "Control"
  QString IdentQuoteStart;
  QString IdentQuoteEnd;
  QString Term;
  QString CommentBegin;
  QString CommentEnd;
  QString CompareIgnoreTags; // one value per line

  bool operator==(const TGlobalsValues&) const = default;
};

struct TIndexValues {
  bool IndexKeyOrder = false;
  bool IndexKeyLength = false;
  bool ConstraintKeyOrder = false;
  QString IndexTypes; // one kind per line
  bool operator==(const TIndexValues&) const = default;
};

struct TGridRow {
  QString Key;
  QString Value;
  bool operator==(const TGridRow&) const = default;
};

// A failed check before saving: the message, the page to bring to the front
// and the object name of the control that takes the focus.
struct TCheckFailure {
  QString Message;
  SchemaEdit::TPage Page = SchemaEdit::pgGlobals;
  QString Control;
};

// Data type list operations of the page "Data Types".
namespace DataTypeOps {
// The choices of "Auto-Increment Type": the markers, then the auto-increment types.
QStringList AutoIncrementChoices(const TSchema& Schema);
// A name not yet used by any type of the definition (ignoring case): Base
// itself, else Base followed by "_2", "_3", ...
QString UniqueName(const TSchema& Schema, const QString& Base, const TDataTypeDef* Except);
// "Insert" and "Copy": the new type, never sharing a name with another one.
TDataTypeDef* Insert(TSchema& Schema);
TDataTypeDef* Copy(TSchema& Schema, const TDataTypeDef* Source);
// Follows a rename in the other types' foreign-key and auto-increment types.
void ChangeDataType(TSchema& Schema, const QString& OldName, const QString& NewName);
// The page's check; also refuses two types of the same name.
std::optional<QString> Validate(const TSchema& Schema);
} // namespace DataTypeOps

// Grids of the pages "ADO Types" and "Type Mapping".
namespace GridOps {
std::vector<TGridRow> ShowAdoRows(const TSchema& Schema);
void CommitAdoRows(const std::vector<TGridRow>& Rows, TSchema& Schema);
std::optional<QString> ValidateAdoRows(const std::vector<TGridRow>& Rows,
                                       const QStringList& DataTypes);
std::vector<TGridRow> ShowMappingRows(const TSchema& Schema, const QStringList& Globals);
void CommitMappingRows(const std::vector<TGridRow>& Rows, TSchema& Schema);
std::optional<QString> ValidateMappingRows(const std::vector<TGridRow>& Rows,
                                           const QStringList& DataTypes);
// Values equal to OldName (ignoring case) become NewName; keys stay.
void ChangeDataType(std::vector<TGridRow>& Rows, const QString& OldName, const QString& NewName);
// "New" mapping: the key to append (trimmed, upper-cased); empty when the
// answer was empty. Raises EQvError when the key exists already.
QString NewMappingKey(const std::vector<TGridRow>& Rows, const QString& Answer);
bool CanDeleteMapping(const QString& Key, const QStringList& Globals);
bool ContainsName(const QStringList& Names, QStringView Name);
} // namespace GridOps

// Reserved words page.
namespace WordOps {
QString Show(const TSchema& Schema);
QString Sort(const QString& Text);
QString Merge(const QString& Text, const QStringList& FileLines);
void Commit(const QString& Text, TSchema& Schema);
} // namespace WordOps

// The test dialog of the mapping page: rows of type name and translation.
struct TMappingTest {
  QString SourceTitle;
  QString TargetTitle;
  std::vector<TGridRow> Rows;
};
TMappingTest MappingTestRows(const TSchema& Edited, const TSchema& Loaded, bool Source2Target);

// The default property descriptor library: shipped with the installed data,
// extended in the user's data folder.
class TDefaultInputs {
public:
  TDefaultInputs(QString InstalledFile, QString UserFile);
  // The lines of the user's file when it exists, else of the installed one.
  QStringList Lines() const;
  // Appends a line; the user's file starts as a copy of the installed one.
  void Append(const QString& Line);
  const QString& UserFile() const { return FUserFile; }

private:
  QString FInstalledFile;
  QString FUserFile;
};

// Writes the sorted unique data type names of every definition of Folder, one
// per line, to OutFile.
void RebuildGlobalDtm(const QString& Folder, const QString& OutFile);

// Hands the saved file to the model window that started the editor; true when
// it was accepted.
using TReplyFunc = std::function<bool(const QString& Token, const QString& Path)>;

class TSchemaDocument {
public:
  TSchemaDocument();

  TSchema& Schema() { return *FSchema; }
  const TSchema& Schema() const { return *FSchema; }
  const QString& FileName() const { return FFileName; }
  const QString& ModelFile() const { return FModelFile; }
  const QString& Token() const { return FToken; }
  bool Linked() const { return !FToken.isEmpty(); }
  void EndLinkedMode() { FToken.clear(); }
  const QString& SchemaFolder() const { return FSchemaFolder; }
  void SetSchemaFolder(const QString& Folder) { FSchemaFolder = Folder; }
  void SetReply(TReplyFunc Reply) { FReply = std::move(Reply); }

  // Takes target, model and token from the command line; loads the target
  // when it exists. Gives the load error, if any.
  QString Start(const SchemaEdit::TCommandLine& Args);
  // Load step: a new definition; on failure an empty one and no file name.
  // Gives the error message, empty on success.
  QString Load(const QString& File);
  // Decodes File over a copy of the definition and swaps it in only when the
  // whole file decoded. Raises EQvError; the definition is then unchanged.
  void Import(const QString& File);
  // Show step: every page value from the definition.
  void Show();
  std::optional<TCheckFailure> Check();
  // Page values into the definition.
  void Commit();
  // Steps 3 to 5 of saving (the checks and the file choice are the caller's):
  // commit, write, and in linked mode the reply. Raises EQvError.
  void SaveTo(const QString& File);
  // The rename step: default type, other types, ADO rows, mapping rows.
  void RenameDataType(const QString& OldName, const QString& NewName);
  QString Caption() const;
  QStringList DataTypeNames() const;

  TGlobalsValues Globals;
  TIndexValues Index;
  QStringList ScriptRows; // one template per tag, as stored
  std::vector<TGridRow> AdoRows;
  std::vector<TGridRow> MappingRows;
  QString Words;

private:
  std::unique_ptr<TSchema> FSchema;
  QString FFileName;
  QString FModelFile;
  QString FToken;
  QString FSchemaFolder;
  TReplyFunc FReply;
};

inline constexpr const char* kEditorTitle = "Quorvane7 - schemasmith";
inline constexpr const char* kReplyFailed = "Unable to update Quorvane source model!";
