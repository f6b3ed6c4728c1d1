#pragma once
// Data type mapping between targets, and the messages that converting a model
// writes to its report.

#include <QString>
#include <QStringList>

#include <span>

enum TConversionSeverity { csHint = 0, csWarning = 1, csError = 2 };

struct TConversionMessage {
  int Index;                    // message number
  TConversionSeverity Severity; // hint, warning or error
  const char* Text;             // printf-like, "%s" placeholders
};

namespace ConversionMessageNo {
inline constexpr int DomainTypeMapped = 3;
inline constexpr int DomainTypeInvalid = 4;
inline constexpr int ColumnDomainUnknown = 102;
inline constexpr int ColumnTypeMapped = 104;
inline constexpr int ColumnTypeUnknown = 105;
inline constexpr int IndexTypeNotSupported = 203;
inline constexpr int IndexSortOrderNotSupported = 204;
inline constexpr int TriggersNotSupported = 302;
inline constexpr int CheckTriggerSyntax = 303;
inline constexpr int TriggerUnknownGenerator = 305;
inline constexpr int TriggerUnknownSequence = 306;
inline constexpr int CheckConstraintsNotSupported = 403;
inline constexpr int CheckConstraintSyntax = 404;
inline constexpr int AutoIncTriggerCreated = 509;
inline constexpr int AutoIncTriggerUpdated = 510;
inline constexpr int AutoIncTriggerDeleted = 511;
inline constexpr int UpdateRuleNotSupported = 606;
inline constexpr int DeleteRuleNotSupported = 607;
inline constexpr int ViewsNotSupported = 702;
inline constexpr int CheckViewSyntax = 703;
inline constexpr int RoutinesNotSupported = 704;
inline constexpr int CheckRoutineSyntax = 705;
inline constexpr int GeneratorsNotSupported = 706;
inline constexpr int SequencesNotSupported = 707;
inline constexpr int GeneratorToSequence = 708;
inline constexpr int SequenceToGenerator = 709;
inline constexpr int ViewTerminatorChanged = 715;
} // namespace ConversionMessageNo

// Every message conversion can report, in number order.
std::span<const TConversionMessage> ConversionMessages();
// The entry for a number; none when conversion does not use it.
const TConversionMessage* FindConversionMessage(int Index);
// The message text with each "%s" replaced by the next argument in turn.
QString FormatConversionMessage(int Index, const QStringList& Args);

// The fallback type name when a definition has no default data type.
inline constexpr const char* kUnmappedDataType = "*Error*";

class TSchema;
class TDataTypeDef;

// The type a column or domain takes on another target, and the message the
// conversion reports about it (0 when the name stays).
struct TDataTypeTranslation {
  TDataTypeDef* Def = nullptr;
  int Message = 0;
};
// Columns: the mapped type, else Dest's default type, else Dest's first type
// (message 105 for such a fallback, 104 when the mapping changed the name).
// Raises EQvError when a fallback is needed and Dest has no types at all.
TDataTypeTranslation TranslateColumnDataType(const TSchema& Dest, const QString& DataType,
                                             bool AutoIncrement);
// Domains: the mapped type, else Dest's default type definition (messages 4 and 3).
TDataTypeTranslation TranslateDomainDataType(const TSchema& Dest, const QString& DataType);

class TInputFieldValues;
// A money type has a fixed scale its name does not show; a plain decimal on
// the new target would default to scale 0 and round the cents away. When
// OldType is a money type and the new type has a blank Decimals property,
// Length and Decimals are set to a precision every target accepts.
void KeepMoneyScale(const QString& OldType, const TDataTypeDef& NewDef, TInputFieldValues& Values);
