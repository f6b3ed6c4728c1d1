#pragma once
// Test window of a data type: its descriptors with their default values, and
// the type's script text for the values entered.

#include "schema/DataTypeDefs.h"

#include <QDialog>

class TPropertyEditor;

class TfrmDataTypeDefTest : public QDialog {
  Q_OBJECT
public:
  TfrmDataTypeDefTest(QWidget* Parent, TDataTypeDef* ADataTypeDef);
  void Execute();
  TPropertyEditor* Editor() const { return FDataTypePropertyEditor; }
  // The text "Test" shows.
  QString TestText();
  void Test();

private:
  TDataTypeDef* FDataTypeDef;
  TInputFieldValues FValues;
  TPropertyEditor* FDataTypePropertyEditor;
};
