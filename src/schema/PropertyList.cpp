/*
 * Implements the editor model. Load copies the descriptors and turns each stored value into row
 * text, SetText checks an entry against the row's descriptor, and Save turns the row texts back
 * into stored values. Booleans pass between the descriptor's own texts and No/Yes through
 * DisplayValue and StoredValue.
 */
#include "schema/PropertyList.h"

#include "foundation/Strings.h"

#include <algorithm>

namespace {
QString No() {
  return QString::fromLatin1(TPropertyList::NoText);
}
QString Yes() {
  return QString::fromLatin1(TPropertyList::YesText);
}
} // namespace

void TPropertyList::Load(const TInputFields& Fields, const TInputFieldValues& Values) {
  // The descriptors are copied so that rows, matched to FFields by index, do not depend on the
  // caller's list.
  FFields = Fields;
  FRows.clear();
  for (int i = 0; i < FFields.Count(); ++i) {
    const TInputField& field = *FFields.Items(i);
    // The name is looked up ignoring case; a value with no line shows as an empty stored value.
    const int line = Values.Lines().IndexOfName(field.Name());
    const QString stored = line < 0 ? QString() : Values.Lines().Value(line);
    FRows.push_back(DisplayValue(field, stored));
  }
}

void TPropertyList::LoadDefaults(const TInputFields& Fields) {
  TInputFieldValues defaults;
  Fields.GetDefaultValues(defaults);
  Load(Fields, defaults);
}

QStringList TPropertyList::Choices(int row) const {
  const TInputField& field = Field(row);
  if (field.InputType() == ipBoolean) return {No(), Yes()};
  return field.PickList();
}

bool TPropertyList::IsClosedChoice(int row) const {
  const TInputField& field = Field(row);
  return field.InputType() == ipBoolean || field.ReadOnly();
}

bool TPropertyList::SetText(int row, const QString& Entry, QString* Message) {
  // A refused entry leaves the row as it was; Message may be null.
  if (!IsValidEntry(Field(row), Entry)) {
    if (Message) *Message = QString::fromLatin1(InvalidPropertyValue);
    return false;
  }
  FRows.at(static_cast<size_t>(row)) = Entry;
  return true;
}

void TPropertyList::Save(TInputFieldValues& Values) const {
  // Every row is written, including untouched ones.
  for (int i = 0; i < RowCount(); ++i)
    Values.Write(Name(i), StoredValue(Field(i), Text(i)));
}

bool TPropertyList::IsValidEntry(const TInputField& Field, const QString& Entry) {
  const QString v = TrimBlanks(Entry);
  // The required check comes first. A blank integer or float is accepted when not required, but a
  // boolean always needs No or Yes.
  if (Field.Required() && v.isEmpty()) return false;
  switch (Field.InputType()) {
  case ipBoolean:
    return SameText(v, No()) || SameText(v, Yes());
  case ipInteger:
    if (!v.isEmpty() && !IsWholeNumber(v)) return false;
    break;
  case ipFloat:
    if (!v.isEmpty() && !IsDotNumber(v)) return false;
    break;
  default:
    break;
  }
  // Read-only fields accept only pick list values; the trimmed entry is checked, while SetText
  // stores Entry as given.
  if (Field.ReadOnly() && !Field.PickListContains(v)) return false;
  return true;
}

QString TPropertyList::DisplayValue(const TInputField& Field, const QString& Stored) {
  if (Field.InputType() != ipBoolean) return Stored;
  const QString v = TrimBlanks(Stored);
  if (SameText(v, Field.BooleanText(false))) return No();
  // Anything matching neither text shows as No. For example, with texts "N" and "Y", a stored "y"
  // shows Yes and "maybe" shows No.
  return SameText(v, Field.BooleanText(true)) ? Yes() : No();
}

QString TPropertyList::StoredValue(const TInputField& Field, const QString& Display) {
  if (Field.InputType() != ipBoolean) return Display;
  // Any display other than Yes (ignoring case and blanks) stores the false text.
  return Field.BooleanText(SameText(TrimBlanks(Display), Yes()));
}
