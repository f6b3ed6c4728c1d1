#pragma once
// Data type definitions of a target and the property descriptor language that
// also describes sequence, generator and index properties; the template
// expansion that turns a type and an object's property values into text.

#include "schema/NameValueList.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TXMLNode;
class TIniStructure;

enum TInputType { ipUnknown, ipText, ipInteger, ipFloat, ipBoolean };

enum TFormatType { ftName, ftTemplate, ftScript };

// Exact failure texts of the descriptor and row parsers and of the expansion.
namespace DataTypeMessages {
inline constexpr const char* EmptyFieldDefinition = "empty field definition.";
inline constexpr const char* NoNameSpecified = "no name specified.";
inline constexpr const char* UnknownDataType = "unknown data type.";
inline constexpr const char* InvalidRequiredFlag = "invalid required flag.";
inline constexpr const char* InvalidReadOnlyFlag = "invalid readonly flag.";
inline constexpr const char* InvalidBooleanPickList =
    "invalid number(need 2) of boolean picklist values.";
inline constexpr const char* DatatypeNameMissing = "Datatype name missing.";
inline constexpr const char* DatatypeTemplateMissing = "Datatype template missing.";
inline constexpr const char* ClosingBracketExpected = "Closing bracket \"}\" expected";
} // namespace DataTypeMessages

// One property descriptor: Name:KRD[Default][:Item|Item|...]
class TInputField {
public:
  // Parses ATemplate; raises EQvError with the descriptor messages.
  explicit TInputField(const QString& ATemplate);

  QString AsTemplate() const;

  const QString& Name() const { return FName; }
  void SetName(const QString& value) { FName = value; }
  TInputType InputType() const { return FInputType; }
  void SetInputType(TInputType value) { FInputType = value; }
  bool Required() const { return FRequired; }
  void SetRequired(bool value) { FRequired = value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  const QString& DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(const QString& value) { FDefaultValue = value; }
  QStringList& PickList() { return FPickList; }
  const QStringList& PickList() const { return FPickList; }
  const QString& Template() const { return FTemplate; }

  // For a boolean: the text that stands for false (0) or true (1), i.e. what
  // follows "0=" or "1=" in the pick list; empty when there is no such item.
  QString BooleanText(bool value) const;
  // Whether AValue is one of the values this descriptor's pick list allows,
  // ignoring case; a boolean's items are compared by their texts.
  bool PickListContains(QStringView AValue) const;

  static QChar TypeLetter(TInputType type);

private:
  QString FName;
  TInputType FInputType = ipUnknown;
  bool FRequired = false;
  bool FReadOnly = false;
  QString FDefaultValue;
  QStringList FPickList;
  QString FTemplate;
};

class TInputFieldValues;

// Where the values of a type come from as an object is given the type: a
// model file's PROPERTIES element, whose names keep the file's spelling and
// whose values the descriptors check, or a catalogue record's properties,
// renamed to the descriptors' spelling and taken as given, except that a
// truth value "0" or "1" becomes the descriptor's text for it. Neither: the
// type's defaults.
struct TTypeValuesSource {
  const TXMLNode* Node = nullptr;
  const TInputFieldValues* Record = nullptr;
};

// Owning list of descriptors, always sorted by name.
class TInputFields {
public:
  TInputFields() = default;
  TInputFields(const TInputFields& other);
  TInputFields& operator=(const TInputFields& other);
  TInputFields(TInputFields&&) noexcept = default;
  TInputFields& operator=(TInputFields&&) noexcept = default;

  int Count() const { return static_cast<int>(FItems.size()); }
  TInputField* Items(int index) const { return FItems.at(static_cast<size_t>(index)).get(); }

  void Clear() { FItems.clear(); }
  // Replaces the list by the descriptors of Fields ("&"-joined); on failure the
  // list is left empty and EQvError is raised.
  void Decode(const QString& Fields);
  QString Encode() const;
  TInputField* FindField(QStringView AName) const;
  int IndexOfField(QStringView AName) const;
  TInputField* InsertField(const QString& ATemplate);
  void RemoveField(TInputField* AField);
  void GetDefaultValues(TInputFieldValues& Values) const;
  // Restores the order after a descriptor was renamed.
  void Sort();

  bool operator==(const TInputFields& other) const { return Encode() == other.Encode(); }

private:
  std::vector<std::unique_ptr<TInputField>> FItems;
};

// The property values of one object: Name=Value lines, names ignoring case.
class TInputFieldValues {
public:
  int Count() const { return FLines.Count(); }
  const TNameValueList& Lines() const { return FLines; }
  void Clear() { FLines.Clear(); }

  QString GetValue(QStringView Tag) const;
  void Write(const QString& Tag, const QString& Value);
  void Write(const QString& Tag, int Value) { Write(Tag, QString::number(Value)); }
  void CopyFrom(const TInputFields& Dest);
  void SetStrListValues(const QStringList& StrList);
  void GetStrListValues(QStringList& StrList) const;
  void Validate(const TInputFields& Dest);
  void ReadXML(const TXMLNode* Node);
  // The values of a type with the descriptors Fields read from Node: the same
  // as GetDefaultValues, ReadXML and Validate one after the other.
  void ReadXML(const TXMLNode* Node, const TInputFields& Fields) { SetTypeValues(Fields, {Node}); }
  // The values of a type with the descriptors Fields, in one pass: their
  // defaults with what Source gives put over them.
  void SetTypeValues(const TInputFields& Fields, const TTypeValuesSource& Source);
  // A record's properties that Fields describe written over these values.
  void ReadRecord(const TInputFieldValues& Record, const TInputFields& Fields);
  void WriteXML(TXMLNode* Node) const;
  void Reserve(int Lines) { FLines.Reserve(Lines); }

  bool operator==(const TInputFieldValues& other) const = default;

private:
  void RepairLine(int Index, const TInputField& Field);
  TNameValueList FLines;
};

// One data type: NAME;TEMPLATE;OPTIONS;;DESCRIPTORS;FOREIGNKEYTYPE;AUTOINCREMENTTYPE
class TDataTypeDef {
public:
  // Parses a row; raises EQvError with the row and descriptor messages.
  explicit TDataTypeDef(const QString& ATypeDef);

  void SetTypeDef(const QString& Value);
  QString AsTemplate() const;
  QString AsScript() const;
  QString Format(const TInputFieldValues& Values, TFormatType AFormatType) const;

  bool IsSerial() const;
  bool IsIdentity() const;
  bool IsAutoIncrement() const;
  QString GetAutoIncDataType(const QString& DefaultType) const;
  bool AllowNotNullConstraint() const;

  const QString& Name() const { return FName; }
  void SetName(const QString& value) { FName = value; }
  const QString& Template() const { return FTemplate; }
  void SetTemplate(const QString& value) { FTemplate = value; }
  const QString& Options() const { return FOptions; }
  void SetOptions(const QString& value) { FOptions = value; }
  const QString& ForeignKeyType() const { return FForeignKeyType; }
  void SetForeignKeyType(const QString& value) { FForeignKeyType = value; }
  const QString& AutoIncrementType() const { return FAutoIncrementType; }
  void SetAutoIncrementType(const QString& value) { FAutoIncrementType = value; }
  TInputFields& InputFields() { return FInputFields; }
  const TInputFields& InputFields() const { return FInputFields; }
  int InputFieldCount() const { return FInputFields.Count(); }
  TInputField* GetInputField(int Index) const { return FInputFields.Items(Index); }

private:
  QString FName;
  QString FTemplate;
  QString FOptions;
  TInputFields FInputFields;
  QString FForeignKeyType;
  QString FAutoIncrementType;
};

// A pairing of a name with its definition, as the list operations hand them out.
struct TDataTypeDefRef {
  QString Name;
  TDataTypeDef* Def = nullptr;
};

// Owning list of data type definitions, kept sorted by name.
class TDataTypeDefs {
public:
  TDataTypeDefs() = default;
  TDataTypeDefs(const TDataTypeDefs& other) { CopyFrom(other); }
  TDataTypeDefs& operator=(const TDataTypeDefs& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }

  int Count() const { return static_cast<int>(FItems.size()); }
  TDataTypeDef* Items(int index) const { return FItems.at(static_cast<size_t>(index)).get(); }

  void Clear() { FItems.clear(); }
  int IndexOfDef(QStringView ATypeName) const;
  TDataTypeDef* LocateDef(QStringView ATypeName) const;
  void ListTypes(std::vector<TDataTypeDefRef>& Strings) const;
  void ListTypes(QStringList& Strings) const;
  void ListAutoIncTypes(std::vector<TDataTypeDefRef>& Strings) const;
  void DefaultSortItems();
  TDataTypeDef* CreateDataTypeDef(const TDataTypeDef* CopyFrom = nullptr);
  void DestroyDataTypeDef(TDataTypeDef*& ADataTypeDef);
  void RenameProperty(QStringView ATypeName, QStringView OldName, const QString& NewName);
  void CopyFrom(const TDataTypeDefs& Source);
  // One row per line. On a failing row EQvError is raised and the list keeps the
  // rows parsed before it.
  void ReadConfig(const QStringList& Strings);
  void WriteConfig(QStringList& Strings) const;
  // The [DATATYPES] section: values in file order (names ignored); written N0, N1, ...
  void ReadConfig(const TIniStructure& IniFile);
  void WriteConfig(TIniStructure& IniFile) const;

  bool operator==(const TDataTypeDefs& other) const;

private:
  std::vector<std::unique_ptr<TDataTypeDef>> FItems;
};

// The template language: %NAME% variables and {...} optional groups.
using TTemplateLookup = std::function<QString(const QString& Name)>;
// How a value is escaped when the template inserts it inside one of its own
// single-quoted string literals (SQL scripts), so that no value can end the
// literal early.
struct TLiteralEscaping {
  bool Quotes = false;      // apostrophes doubled
  bool Backslashes = false; // backslashes doubled too (backslash-escaping targets)
};
QString ExpandTemplate(const QString& Template, const TTemplateLookup& Lookup, bool Optional,
                       TLiteralEscaping Escaping = {});
// Value escaped for the inside of a single-quoted literal as Escaping asks.
QString EscapeLiteralText(const QString& Value, TLiteralEscaping Escaping);
QString ExpandTemplate(const QString& Template, const TInputFieldValues& Values, bool Optional);

// Result of reading a typed data type text such as DECIMAL(10,2) or INTEGER[3].
struct TParsedDataType {
  TDataTypeDef* Def = nullptr; // none when the text names no type
  QStringList Values;          // NAME=value lines to apply with SetStrListValues
};
TParsedDataType ParseDataTypeText(const QString& Text, const TDataTypeDefs& Defs);
// The caller's part: the values reset to the type's defaults, the parsed lines
// applied, then repaired.
void ApplyParsedDataType(const TParsedDataType& Parsed, TInputFieldValues& Values);

// Row and list splitting with the quoting rule of definition files: a field may
// be enclosed in double quotes (inner quotes doubled) so that it can hold the
// delimiter; the writer quotes only fields that need it. With trimFields, blanks
// around a field (and before its opening quote) are dropped.
QStringList SplitQuotedText(QStringView text, QChar delimiter, bool trimFields);

// The value checks of property values: a 32-bit whole number; a number with "."
// as decimal separator.
bool IsWholeNumber(const QString& v);
bool IsDotNumber(const QString& v);
QString QuoteField(const QString& field, QChar delimiter);
