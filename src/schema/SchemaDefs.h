/*
 * Declares TSchema, which holds one target definition as typed fields next to the INI structure
 * they are read from and written to. It also declares the SchemaText helpers that turn that
 * structure into text and back. Loading goes from text to lines to structure to fields through
 * Decode, and saving goes from fields to structure through Encode and then to text. List,
 * descriptor and name/value accessors hand out mutable references, so edits go straight into the
 * fields and reach the structure only at the next Encode.
 */
#pragma once
// A target database definition: the decoded settings of one schema definition
// file beside the INI structure that is its authoritative text form.

#include "foundation/IniFile.h"
#include "schema/DataTypeDefs.h"
#include "schema/NameValueList.h"

#include <QString>
#include <QStringList>

#include <optional>

class TXMLNode;

// The text form of definition files: line-oriented, every entry of a section
// kept in file order (repeated names included), CR LF line ends.
namespace SchemaText {
// Parses lines into Ini (which is emptied first).
void ParseLines(const QStringList& Lines, TIniStructure& Ini);
// Splits a text at CR LF, CR or LF.
QStringList SplitLines(QStringView Text);
// "[name]", name=value lines, one empty line per section, CR LF line ends.
// Line breaks inside names or values are written as #13/#10 codes so that no
// value can ever span lines.
QString Format(const TIniStructure& Ini);
// "#13" -> CR, then "#10" -> LF, ignoring case; and back.
QString DecodeLineBreaks(const QString& Text);
QString EncodeLineBreaks(const QString& Text);
// ";"-joined lists: an item holding ";" or a double quote is quoted.
QStringList SplitList(QStringView Text);
QString JoinList(const QStringList& Items);
} // namespace SchemaText

// Derived definitions such as TSchema2 extend this class with lookups and queries.
class TSchema {
public:
  TSchema() = default;
  // Virtual, so that a derived definition is destroyed fully through a TSchema pointer.
  virtual ~TSchema() = default;
  // Copying is deleted; Assign copies a definition by encoding the source and decoding its INI
  // structure.
  TSchema(const TSchema&) = delete;
  TSchema& operator=(const TSchema&) = delete;

  // Every load path ends in Decode and can throw EQvError when template_file is not a plain file
  // name.
  void LoadFromFile(const QString& FileName);
  void LoadFromStrings(const QStringList& Strings);
  void LoadFromText(const QString& Text);
  void SaveToFile(const QString& FileName);
  // The text SaveToFile writes.
  QString SaveToText();
  void Assign(TSchema& Source);
  // ReadXML and WriteXML read and write the same INI structure inside the node's schema_data
  // element.
  void ReadXML(const TXMLNode* Node);
  void WriteXML(TXMLNode* Node);

  void GetDataTypeDefs(std::vector<TDataTypeDefRef>& Strings) const;
  void GetDataTypeDefs(QStringList& Strings) const;
  // Null when no definition of that name exists.
  TDataTypeDef* GetDataTypeDef(QStringView AName) const;
  bool DataTypeDefExists(QStringView AName) const;
  // Raises EQvError when the definition has no data types at all.
  TDataTypeDef* DefaultDataTypeDef() const;
  QString TranslateDataType(const QString& DataType, bool AutoIncrement) const;

  // Fields into the INI structure, and back.
  void Encode();
  void Decode();
  // Reflects the last load, Encode or Decode; edits made through setters since then are not in it.
  const TIniStructure& IniFile() const { return FIniFile; }
  // Set only by LoadFromFile; the other load paths and Assign leave it as it was.
  const QString& FileName() const { return FFileName; }

  // Equal settings field by field (the remembered file name and the INI text
  // form are not compared).
  bool SameContent(const TSchema& other) const;

  const QString& Name() const { return FName; }
  void SetName(const QString& v) { FName = v; }
  int Version() const { return FVersion; }
  const QString& TemplateFile() const { return FTemplateFile; }
  void SetTemplateFile(const QString& v) { FTemplateFile = v; }
  const QString& DefaultDataType() const { return FDefaultDataType; }
  void SetDefaultDataType(const QString& v) { FDefaultDataType = v; }
  bool UseSchemas() const { return FUseSchemas; }
  void SetUseSchemas(bool v) { FUseSchemas = v; }
  bool UseDomains() const { return FUseDomains; }
  void SetUseDomains(bool v) { FUseDomains = v; }
  bool UseViews() const { return FUseViews; }
  void SetUseViews(bool v) { FUseViews = v; }
  bool UseRoutines() const { return FUseRoutines; }
  void SetUseRoutines(bool v) { FUseRoutines = v; }
  bool UseTriggers() const { return FUseTriggers; }
  void SetUseTriggers(bool v) { FUseTriggers = v; }
  bool UseForeignKeys() const { return FUseForeignKeys; }
  void SetUseForeignKeys(bool v) { FUseForeignKeys = v; }
  bool UseCheckConstraints() const { return FUseCheckConstraints; }
  void SetUseCheckConstraints(bool v) { FUseCheckConstraints = v; }
  bool UseSequences() const { return FUseSequences; }
  void SetUseSequences(bool v) { FUseSequences = v; }
  bool UseGenerators() const { return FUseGenerators; }
  void SetUseGenerators(bool v) { FUseGenerators = v; }
  // Mutable references: changes land in the field directly and reach the file only at the next
  // Encode.
  QStringList& RefIntOnUpdate() { return FRefIntOnUpdate; }
  const QStringList& RefIntOnUpdate() const { return FRefIntOnUpdate; }
  QStringList& RefIntOnDelete() { return FRefIntOnDelete; }
  const QStringList& RefIntOnDelete() const { return FRefIntOnDelete; }
  TInputFields& SequenceProperties() { return FSequenceProperties; }
  const TInputFields& SequenceProperties() const { return FSequenceProperties; }
  TInputFields& GeneratorProperties() { return FGeneratorProperties; }
  const TInputFields& GeneratorProperties() const { return FGeneratorProperties; }
  bool DomainCheckConstraint() const { return FDomainCheckConstraint; }
  void SetDomainCheckConstraint(bool v) { FDomainCheckConstraint = v; }
  bool DomainDefaultConstraint() const { return FDomainDefaultConstraint; }
  void SetDomainDefaultConstraint(bool v) { FDomainDefaultConstraint = v; }
  // "literal_backslash_escape": unset when the file does not say.
  const std::optional<bool>& LiteralBackslashEscape() const { return FLiteralBackslashEscape; }
  // Passing std::nullopt keeps the key out of the next encoded file.
  void SetLiteralBackslashEscape(std::optional<bool> v) { FLiteralBackslashEscape = v; }
  int MaxNameLength() const { return FMaxNameLength; }
  void SetMaxNameLength(int v) { FMaxNameLength = v; }
  const QString& IdentQuoteStart() const { return FIdentQuoteStart; }
  void SetIdentQuoteStart(const QString& v) { FIdentQuoteStart = v; }
  const QString& IdentQuoteEnd() const { return FIdentQuoteEnd; }
  void SetIdentQuoteEnd(const QString& v) { FIdentQuoteEnd = v; }
  const QString& ScriptCommentBegin() const { return FScriptCommentBegin; }
  void SetScriptCommentBegin(const QString& v) { FScriptCommentBegin = v; }
  const QString& ScriptCommentEnd() const { return FScriptCommentEnd; }
  void SetScriptCommentEnd(const QString& v) { FScriptCommentEnd = v; }
  const QString& ScriptTerm() const { return FScriptTerm; }
  void SetScriptTerm(const QString& v) { FScriptTerm = v; }
  bool ConstraintKeyOrder() const { return FConstraintKeyOrder; }
  void SetConstraintKeyOrder(bool v) { FConstraintKeyOrder = v; }
  bool IndexKeyOrder() const { return FIndexKeyOrder; }
  void SetIndexKeyOrder(bool v) { FIndexKeyOrder = v; }
  bool IndexKeyLength() const { return FIndexKeyLength; }
  void SetIndexKeyLength(bool v) { FIndexKeyLength = v; }
  QStringList& IndexTypes() { return FIndexTypes; }
  const QStringList& IndexTypes() const { return FIndexTypes; }
  TInputFields& IndexProperties() { return FIndexProperties; }
  const TInputFields& IndexProperties() const { return FIndexProperties; }
  QStringList& RoutineTypes() { return FRoutineTypes; }
  const QStringList& RoutineTypes() const { return FRoutineTypes; }
  int AutoIncrementCount() const { return FAutoIncrementCount; }
  void SetAutoIncrementCount(int v) { FAutoIncrementCount = v; }
  const QString& AutoIncrementIdentityCode() const { return FAutoIncrementIdentityCode; }
  void SetAutoIncrementIdentityCode(const QString& v) { FAutoIncrementIdentityCode = v; }
  const QString& AutoIncrementTriggerCode() const { return FAutoIncrementTriggerCode; }
  void SetAutoIncrementTriggerCode(const QString& v) { FAutoIncrementTriggerCode = v; }
  TDataTypeDefs& DataTypeDefs() { return FDataTypeDefs; }
  const TDataTypeDefs& DataTypeDefs() const { return FDataTypeDefs; }
  TNameValueList& Scripts() { return FScripts; }
  const TNameValueList& Scripts() const { return FScripts; }
  QStringList& CompareIgnoreTags() { return FCompareIgnoreTags; }
  const QStringList& CompareIgnoreTags() const { return FCompareIgnoreTags; }
  TNameValueList& AdoTypes() { return FAdoTypes; }
  const TNameValueList& AdoTypes() const { return FAdoTypes; }
  TNameValueList& DataTypeMapping() { return FDataTypeMapping; }
  const TNameValueList& DataTypeMapping() const { return FDataTypeMapping; }
  QStringList& ReservedWords() { return FReservedWords; }
  const QStringList& ReservedWords() const { return FReservedWords; }

protected:
  // Lets VisitConfig read and write the protected fields directly, both when decoding and when
  // encoding.
  template <typename TSelf, typename TVisitor> friend void VisitConfig(TSelf& s, const TVisitor& v);

  QString FName;
  // Taken from schema_version only when that value is an integer.
  int FVersion = 1;
  QString FTemplateFile;
  // Used by DefaultDataTypeDef; when no type of this name exists, the first defined type is taken
  // instead.
  QString FDefaultDataType = QStringLiteral("VARCHAR");
  bool FUseSchemas = true;
  bool FUseDomains = false;
  bool FUseViews = true;
  bool FUseRoutines = true;
  bool FUseTriggers = true;
  bool FUseForeignKeys = true;
  bool FUseCheckConstraints = true;
  bool FUseSequences = false;
  bool FUseGenerators = false;
  QStringList FRefIntOnUpdate;
  QStringList FRefIntOnDelete;
  TInputFields FSequenceProperties;
  TInputFields FGeneratorProperties;
  bool FDomainCheckConstraint = false;
  bool FDomainDefaultConstraint = false;
  // Empty when the file has no literal_backslash_escape key; TSchema2 then falls back to a check
  // on the name.
  std::optional<bool> FLiteralBackslashEscape;
  // The default 32 stays when max_name_length is absent or not an integer.
  int FMaxNameLength = 32;
  QString FIdentQuoteStart;
  QString FIdentQuoteEnd;
  QString FScriptCommentBegin = QStringLiteral("/*");
  QString FScriptCommentEnd = QStringLiteral("*/");
  // Held in its file form, possibly with #13/#10 codes; TSchema2::GetScriptTerminator decodes it.
  QString FScriptTerm = QStringLiteral(";");
  bool FConstraintKeyOrder = false;
  bool FIndexKeyOrder = false;
  bool FIndexKeyLength = false;
  QStringList FIndexTypes;
  TInputFields FIndexProperties;
  QStringList FRoutineTypes;
  int FAutoIncrementCount = 1;
  QString FAutoIncrementIdentityCode;
  // Held with real line breaks; it is turned back into #13/#10 codes only on Encode.
  QString FAutoIncrementTriggerCode;
  TDataTypeDefs FDataTypeDefs;
  // Entries named by script section, such as CREATE_TABLE; the values keep their #13/#10 codes
  // until GetScriptTag decodes them.
  TNameValueList FScripts;
  QStringList FCompareIgnoreTags;
  TNameValueList FAdoTypes;
  TNameValueList FDataTypeMapping;
  // Trimmed, non-empty words in file order; they are saved grouped by first letter.
  QStringList FReservedWords;
  QString FFileName;
  // The text form of the definition: filled by each load and rebuilt by Encode.
  TIniStructure FIniFile;
};
