#pragma once
// The property value editor's rules without its window: one row per
// descriptor, booleans shown as "No"/"Yes", and which entries are refused.
// Both programs' editors sit on this model.

#include "schema/DataTypeDefs.h"

#include <QString>
#include <QStringList>

#include <vector>

class TPropertyList {
public:
  static constexpr const char* InvalidPropertyValue = "Invalid property value";
  static constexpr const char* NoText = "No";
  static constexpr const char* YesText = "Yes";

  // One row per descriptor of Fields, in list order, showing Values.
  void Load(const TInputFields& Fields, const TInputFieldValues& Values);
  // The same with every descriptor's default value.
  void LoadDefaults(const TInputFields& Fields);

  int RowCount() const { return static_cast<int>(FRows.size()); }
  const TInputField& Field(int row) const { return *FFields.Items(row); }
  const QString& Name(int row) const { return Field(row).Name(); }
  // What the row shows: the value, or "No"/"Yes" for a boolean.
  const QString& Text(int row) const { return FRows.at(static_cast<size_t>(row)); }
  // The choices offered: the pick list, or "No" and "Yes" for a boolean.
  QStringList Choices(int row) const;
  // Whether only the choices are accepted.
  bool IsClosedChoice(int row) const;

  // An entry typed or picked into a row. An accepted entry becomes the row's
  // text; a refused one leaves the previous text in place (the editor puts it
  // back and keeps the focus) and Message receives "Invalid property value".
  bool SetText(int row, const QString& Entry, QString* Message = nullptr);

  // Every row's stored value written into Values.
  void Save(TInputFieldValues& Values) const;

  static bool IsValidEntry(const TInputField& Field, const QString& Entry);
  static QString DisplayValue(const TInputField& Field, const QString& Stored);
  static QString StoredValue(const TInputField& Field, const QString& Display);

private:
  TInputFields FFields;
  std::vector<QString> FRows;
};
