#pragma once
// The "Data Type Conversion" dialog: finds columns of the model by name or
// shown type and gives the checked ones another data type of the model's
// target, or a domain, in one undo step. The search and the change itself
// need no widget and are open to tests.

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TColumn;
class TDbTable;
class TInputFieldValues;
class TModelHolder;
class TPropertyEditor;
class TShellPrompts;

inline constexpr const char* kDataTypeConversionCaption = "Data Type Conversion";
inline constexpr const char* kDataTypeConversionUndo = "Datatype Conversion";
inline constexpr const char* kNoColumnsSelected = "No columns selected for data type conversion";
inline constexpr const char* kApplyNewDataType = "Apply new data type?";
inline constexpr const char* kItemsFound = "Items found: ";
inline constexpr const char* kApplyNewProperties = "Apply new properties";

// Whether the whole of Text matches Mask, ignoring case: "*" any run of
// characters, "?" one character, "[abc]" one of the set, "[^abc]" one not in
// it. A "[" without its "]" stands for itself.
bool MatchesWildcard(const QString& Text, const QString& Mask);

struct TDataTypeMatch {
  TDbTable* Table = nullptr;
  TColumn* Column = nullptr;
  QString DataType; // as the diagram shows it
};

// Columns of the main page's tables (tables by name, columns in their order)
// whose name, or failing that shown data type, starts as SearchText says.
QList<TDataTypeMatch> FindDataTypeColumns(const TModelHolder& Holder, const QString& SearchText);

// The choices for the new type: every type of the model's target, then every
// domain as "@" and its name.
QStringList DataTypeConversionTargets(const TModelHolder& Holder);

// Gives every column NewType (a type name or "@" and a domain name); a
// column typed by a domain leaves it first. Without NewValues a column keeps
// its values of the properties the new type shares; with them (for a real
// type) it takes those.
void ConvertColumnDataTypes(const QList<TColumn*>& Columns, const QString& NewType,
                            const TInputFieldValues* NewValues);

class TfrmDataTypeConversion : public QDialog {
  Q_OBJECT

public:
  TfrmDataTypeConversion(QWidget* Parent, TShellPrompts& Prompts, TModelHolder* Holder);

  QLineEdit* SearchEdit() const { return FSearch; }
  QTableWidget* Results() const { return FResults; }
  QLabel* ItemsFound() const { return FItemsFound; }
  QComboBox* TargetList() const { return FTargets; }
  TPropertyEditor* Properties() const { return FProperties; }
  QCheckBox* ApplyProperties() const { return FApplyProperties; }
  QPushButton* ExecuteButton() const { return FExecute; }

  // The listed rows, in list order.
  const QList<TDataTypeMatch>& Matches() const { return FMatches; }
  void SetChecked(int Row, bool Value);

  // Checks the choice and asks; then changes the checked columns under one
  // undo step and marks the model modified. Answers whether it did.
  bool Execute();

private:
  void Search();
  void TargetChanged();
  QList<TColumn*> CheckedColumns() const;

  TShellPrompts& FPrompts;
  TModelHolder* FHolder;
  QLineEdit* FSearch = nullptr;
  QTableWidget* FResults = nullptr;
  QLabel* FItemsFound = nullptr;
  QComboBox* FTargets = nullptr;
  TPropertyEditor* FProperties = nullptr;
  QCheckBox* FApplyProperties = nullptr;
  QPushButton* FExecute = nullptr;
  QList<TDataTypeMatch> FMatches;
  // Checks outlive a new search for the columns listed again.
  QSet<const TColumn*> FChecked;
};

// Opens the dialog on the model; answers whether the model was changed.
bool ConvertDataTypes(QWidget* Parent, TShellPrompts& Prompts, TModelHolder* Holder);
