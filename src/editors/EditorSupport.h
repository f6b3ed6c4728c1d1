#pragma once
// Parts shared by the object editor dialogs: how a dialog is run (modally, or
// handed to a driver in tests), the snapshot that a cancelled editor puts
// back, SQL code editors with their template lists, and the edit hook that
// routes "Edit..." to the right dialog.

#include <QDialog>
#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

class QsciScintilla;
class QListWidget;
class TDesignObject;

// Runs Dialog and answers whether it was accepted. With a driver installed the
// driver gets the dialog instead of a modal loop and must close it (accept or
// reject); tests use this to fill in fields and confirm.
using TDialogDriver = std::function<void(QDialog* Dialog)>;
void SetDialogDriver(TDialogDriver Driver);
bool RunEditorDialog(QDialog* Dialog);

// The folder of the script-template files (the settings' script template
// path); the shell sets it, tests point it at the shipped templates.
void SetScriptTemplateFolder(const QString& Folder);
QString ScriptTemplateFolder();

// A design object's definition as it was when its editor opened (taken with
// GetObjectXML), so that a cancelled editor leaves it exactly as it found it.
class TObjectSnapshot {
public:
  explicit TObjectSnapshot(TDesignObject* AObject);
  void Restore();
  // Whether the object's definition differs from the snapshot now.
  bool Changed() const;

private:
  TDesignObject* FObject;
  QString FXML;
  // Keys, triggers and check constraints by identifier: reading derives their
  // names from the masks, which a name given directly does not follow.
  QHash<QString, QString> FPartNames;
};

// A SQL editor with a fixed-pitch font and SQL colouring.
QsciScintilla* CreateCodeEditor(QWidget* Parent, bool ReadOnly = false);

// The templates of one catalogue of the target's template file, listed by
// description; double-click or "Insert" puts the body at Target's cursor.
class TTemplateList : public QWidget {
  Q_OBJECT
public:
  TTemplateList(QWidget* Parent, const QString& TemplateFile, const QString& CatalogName,
                QsciScintilla* Target);
  QListWidget* List() const { return FList; }
  // Inserts the body of the template in that row; false without one.
  bool InsertTemplate(int Row);
  void SetTarget(QsciScintilla* Target) { FTarget = Target; }

private:
  QListWidget* FList;
  QStringList FBodies;
  QsciScintilla* FTarget;
};

// Routes the model's Edit of an object to its editor dialog.
void InstallObjectEditors();
