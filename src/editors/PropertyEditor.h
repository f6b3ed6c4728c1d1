#pragma once
// The property value editor: one row per descriptor of a type (or of the
// target's sequence, generator or index properties), each value edited in
// place in a choice box. A refused entry is put back into its box, which
// keeps the focus, and "Invalid property value" is reported.

#include "schema/PropertyList.h"

#include <QTableWidget>

class QComboBox;

class TPropertyEditor : public QTableWidget {
  Q_OBJECT
public:
  explicit TPropertyEditor(QWidget* Parent = nullptr);

  // Shows Values against Fields; an empty list shows no rows.
  void Load(const TInputFields& Fields, const TInputFieldValues& Values);
  void Clear();
  // Shown values stay visible but cannot be changed (a domain's, for example).
  void SetReadOnly(bool Value);
  bool ReadOnly() const { return FReadOnly; }

  int Rows() const { return FList.RowCount(); }
  int RowOf(const QString& Name) const;
  QString RowText(int Row) const { return FList.Text(Row); }
  // The row's in-place editor.
  QComboBox* RowEditor(int Row) const;
  // An entry confirmed in a row's editor, as typing it and leaving the box
  // does; answers whether it was accepted.
  bool CommitEntry(int Row, const QString& Entry);

  // Every row's stored value written into Values.
  void Save(TInputFieldValues& Values) const { FList.Save(Values); }
  const TPropertyList& List() const { return FList; }

signals:
  // An accepted entry changed a row's value.
  void ValueChanged(int Row);

private:
  void CommitFromEditor(int Row);
  TPropertyList FList;
  bool FReadOnly = false;
  bool FCommitting = false;
};
