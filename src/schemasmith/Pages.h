#pragma once
// The smaller pages: sequence and generator descriptors, index settings, the
// script rows and the reserved words.

#include "schemasmith/core/SchemaEditCore.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QTableWidget;
class TDefaultInputs;
class TfrmInputFieldEditor;

// "Sequences": the sequence or the generator descriptors.
class TfrmAutoIncrementEditor : public QWidget {
  Q_OBJECT
public:
  TfrmAutoIncrementEditor(QWidget* Parent, TDefaultInputs& Library);
  void SetSchema(TSchema* ASchema);
  TfrmInputFieldEditor* InputFieldEditor() const { return FInputFieldEditor; }
  QComboBox* Kind() const { return FKind; }

private:
  void ShowList();
  TSchema* FSchema = nullptr;
  QComboBox* FKind;
  TfrmInputFieldEditor* FInputFieldEditor;
};

// "Indexes": index settings and the index property descriptors.
class TfrmIndexPropertyEditor : public QWidget {
  Q_OBJECT
public:
  TfrmIndexPropertyEditor(QWidget* Parent, TDefaultInputs& Library);
  void SetSchema(TSchema* ASchema);
  void ShowValues(const TIndexValues& Values);
  TIndexValues Values() const;
  TfrmInputFieldEditor* InputFieldEditor() const { return FInputFieldEditor; }

private:
  QCheckBox* FKeyOrder;
  QCheckBox* FKeyLength;
  QCheckBox* FConstraintKeyOrder;
  QPlainTextEdit* FIndexTypes;
  TfrmInputFieldEditor* FInputFieldEditor;
};

// The script rows: the fixed tags with their templates as the file stores them.
class TfrmScriptCodeEditor : public QWidget {
  Q_OBJECT
public:
  explicit TfrmScriptCodeEditor(QWidget* Parent);
  void ShowRows(const QStringList& Templates);
  QStringList Rows() const;
  QTableWidget* Grid() const { return FGrid; }

private:
  QTableWidget* FGrid;
};

// "Reserved Words": one word per line, with "Sort" and "Merge".
class TfrmReservedWords : public QWidget {
  Q_OBJECT
public:
  explicit TfrmReservedWords(QWidget* Parent);
  void ShowText(const QString& Words);
  QString Text() const;
  void Sort();
  void Merge();
  QPlainTextEdit* Editor() const { return FEditor; }

private:
  QPlainTextEdit* FEditor;
};
