#pragma once
// The view editor: name, the SELECT statement with the VIEWS templates beside
// it, the columns read from the statement with their comments, the comment,
// the generate flag and the view's DDL.

#include "editors/ObjectEditorParts.h"

#include <QHash>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QTabWidget;
class QsciScintilla;
class TDbView;
class TTemplateList;

class TfrmViewEditor : public TObjectEditorDialog {
  Q_OBJECT

public:
  // Format is the tab shown first.
  TfrmViewEditor(TDbView* AView, int Format, QWidget* Parent);

  QLineEdit* NameEdit() const { return FName; }
  QsciScintilla* SQLEdit() const { return FSQL; }
  TTemplateList* Templates() const { return FTemplates; }
  QTableWidget* ColumnGrid() const { return FColumns; }
  QPlainTextEdit* CommentEdit() const { return FComment; }
  QCheckBox* GenerateBox() const { return FGenerate; }
  QsciScintilla* DDLView() const { return FDDL; }
  QTabWidget* Tabs() const { return FTabs; }
  // Rebuilds the column grid from the statement, keeping comments by name.
  void RefreshColumns();
  // The create statement of the view as edited, model variables replaced.
  void RefreshDDL();

protected:
  void Commit() override;

private:
  void LoadColumns(const QStringList& Names, const QStringList& Comments);

  TDbView* FView;
  QString FOriginalSQL;
  QHash<QString, QString> FKnownComments;
  QTabWidget* FTabs;
  QLineEdit* FName;
  QsciScintilla* FSQL;
  TTemplateList* FTemplates;
  QTableWidget* FColumns;
  QPlainTextEdit* FComment;
  QCheckBox* FGenerate;
  QsciScintilla* FDDL;
};

// Runs the editor modally; the view changes only when it is confirmed.
bool EditView(TDbView* AView, int Format, QWidget* Parent);
