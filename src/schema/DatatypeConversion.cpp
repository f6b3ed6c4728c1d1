/*
 * Holds the table of messages a model conversion reports and formats them, and maps a data type
 * name onto the definitions of a destination schema. TSchema::TranslateDataType resolves a name
 * through the schema's mapping table, then its own types, then its default type. The column and
 * domain translators build on it, fall back to a definition when the name has none, and pick the
 * message to report. KeepMoneyScale fills in a converted money column's values.
 */
#include "schema/DatatypeConversion.h"

#include "foundation/Strings.h"
#include "schema/DataTypeDefs.h"
#include "schema/SchemaDefs.h"

#include <algorithm>
#include <array>

namespace {

// Entries are listed in ascending number order because ConversionMessages hands this array out as
// the list in number order; lookup itself does not depend on the order.
constexpr std::array<TConversionMessage, 27> kMessages{{
    {3, csHint, "Domain datatype %s mapped to %s"},
    {4, csWarning, "Domain datatype %s invalid (set to %s)"},
    {102, csWarning, "Column domain %s unknown (set to %s)"},
    {104, csHint, "Column datatype %s mapped to %s"},
    {105, csWarning, "Column datatype %s unknown (set to %s)"},
    {203, csWarning, "Index type %s not supported (set to default)"},
    {204, csWarning, "Index sort order on column level not supported, set to %s"},
    {302, csWarning, "Triggers not supported (removed)"},
    {303, csHint, "Check trigger syntax"},
    {305, csWarning, "Trigger \"%s\" is linked to an unknown generator \"%s\" (removed)"},
    {306, csWarning, "Trigger \"%s\" is linked to an unknown sequence \"%s\" (removed)"},
    {403, csWarning, "Check constraints not supported (removed)"},
    {404, csHint, "Check constraint syntax"},
    {509, csHint, "Creating auto-increment trigger \"%s\" for table \"%s\""},
    {510, csHint, "Updating auto-increment trigger code \"%s\" for table \"%s\""},
    {511, csHint, "Deleting auto-increment trigger \"%s\" from table \"%s\""},
    {606, csWarning, "Foreign key update rule \"%s\" not supported (disabled)"},
    {607, csWarning, "Foreign key delete rule \"%s\" not supported (disabled)"},
    {702, csHint, "Views not supported (ignored)"},
    {703, csHint, "Check view syntax"},
    {704, csWarning, "Routines not supported (removed)"},
    {705, csHint, "Check routine syntax"},
    {706, csWarning, "Generators not supported (removed)"},
    {707, csWarning, "Sequences not supported (removed)"},
    {708, csHint, "Generator \"%s\" converted to sequence"},
    {709, csHint, "Sequence \"%s\" converted to generator"},
    {715, csHint, "Statement terminator %s the view code"},
}};

} // namespace

std::span<const TConversionMessage> ConversionMessages() {
  return kMessages;
}

// A linear scan of the static table, so a returned pointer stays valid for the life of the
// program.
const TConversionMessage* FindConversionMessage(int Index) {
  const auto it = std::find_if(kMessages.begin(), kMessages.end(),
                               [Index](const TConversionMessage& m) { return m.Index == Index; });
  return it == kMessages.end() ? nullptr : &*it;
}

QString FormatConversionMessage(int Index, const QStringList& Args) {
  const TConversionMessage* message = FindConversionMessage(Index);
  if (!message) return QString();
  // Arguments are inserted as they are: a "%s" inside an argument stays text.
  const QString text = QString::fromUtf8(message->Text);
  QString result;
  qsizetype next = 0;
  // Each "%s" takes the next argument. Surplus placeholders become empty and surplus arguments are
  // ignored, while a "%" not followed by "s" is copied. For example, 305 with {"T1"} gives:
  // Trigger "T1" is linked to an unknown generator "" (removed).
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] == u's') {
      if (next < Args.size()) result += Args[next];
      ++next;
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

QString TSchema::TranslateDataType(const QString& DataType, bool AutoIncrement) const {
  // A blank default type falls back to kUnmappedDataType, which names no definition, so the
  // translators below take their fallback path.
  const QString fallback = TrimBlanks(FDefaultDataType).isEmpty()
                               ? QString::fromLatin1(kUnmappedDataType)
                               : FDefaultDataType;
  const QString key = UpperCase(DataType);
  QString result = FDataTypeMapping.Values(key);
  // A mapping entry wins over an existing type of the same name. An unmapped name is kept only
  // when the destination defines it.
  if (TrimBlanks(result).isEmpty()) result = DataTypeDefExists(key) ? key : fallback;
  // Asks the resolved definition for its auto-increment variant, passing the resolved name as the
  // default; a name without a definition stays unchanged.
  if (AutoIncrement)
    if (const TDataTypeDef* def = GetDataTypeDef(result)) result = def->GetAutoIncDataType(result);
  return result;
}

TDataTypeTranslation TranslateColumnDataType(const TSchema& Dest, const QString& DataType,
                                             bool AutoIncrement) {
  TDataTypeTranslation t;
  t.Def = Dest.GetDataTypeDef(Dest.TranslateDataType(DataType, AutoIncrement));
  if (t.Def) {
    // Message 0 when the found definition has the requested name, ignoring case; otherwise the
    // mapping changed the name.
    t.Message = SameText(t.Def->Name(), DataType) ? 0 : ConversionMessageNo::ColumnTypeMapped;
    return t;
  }
  // Reached when the translated name has no definition, for example the unmapped fallback or a
  // mapping to an undefined type.
  t.Def = Dest.GetDataTypeDef(Dest.DefaultDataType());
  if (!t.Def) t.Def = Dest.DefaultDataTypeDef();
  t.Message = ConversionMessageNo::ColumnTypeUnknown;
  return t;
}

TDataTypeTranslation TranslateDomainDataType(const TSchema& Dest, const QString& DataType) {
  TDataTypeTranslation t;
  // Domains never ask for the auto-increment variant. Unlike columns, an unresolved domain skips
  // the named default type and takes DefaultDataTypeDef directly.
  t.Def = Dest.GetDataTypeDef(Dest.TranslateDataType(DataType, false));
  if (!t.Def) {
    t.Def = Dest.DefaultDataTypeDef();
    t.Message = ConversionMessageNo::DomainTypeInvalid;
  } else if (!SameText(t.Def->Name(), DataType)) {
    t.Message = ConversionMessageNo::DomainTypeMapped;
  }
  return t;
}

void KeepMoneyScale(const QString& OldType, const TDataTypeDef& NewDef, TInputFieldValues& Values) {
  // 18 digits is the widest precision the smallest-range targets accept.
  int precision = 0;
  // MONEY gives 18 and SMALLMONEY 10; any other old type leaves Values untouched.
  if (SameText(OldType, u"MONEY"))
    precision = 18;
  else if (SameText(OldType, u"SMALLMONEY"))
    precision = 10;
  if (precision == 0) return;
  const TInputFields& fields = NewDef.InputFields();
  // An explicit scale already in Values is kept, and a type without a Decimals descriptor is left
  // alone.
  if (!fields.FindField(u"Decimals") || !Values.GetValue(u"Decimals").isEmpty()) return;
  // For MONEY to a type with Length and a blank Decimals this writes Length=18 and then
  // Decimals=4; Length is written only when described.
  if (fields.FindField(u"Length")) Values.Write(QStringLiteral("Length"), precision);
  Values.Write(QStringLiteral("Decimals"), 4);
}
