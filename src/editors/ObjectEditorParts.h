#pragma once
// Parts the object editors other than the table editor share: the dialog
// base that commits on OK, and colour and font buttons that keep the model's
// colour values and font texts exactly until the user picks another.

#include "editors/DialogParts.h"
#include "foundation/Colors.h"

#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>

class QTabWidget;
class QsciScintilla;
class TInterfaceObject;

// Base of the object editors. OK validates and commits; a failure is reported
// once and the dialog stays open. The object's text at opening is kept, and
// cancelling puts it back when anything touched it in between.
class TObjectEditorDialog : public QDialog {
  Q_OBJECT

public:
  TObjectEditorDialog(TInterfaceObject* AObject, QWidget* Parent);

  void accept() override;
  void reject() override;
  // The object's text as it was when the editor opened.
  const QString& Snapshot() const { return FSnapshot; }

protected:
  // False keeps the dialog open; the message was shown.
  virtual bool ValidateInput() { return true; }
  virtual void Commit() = 0;
  // Shows a validation message (the error reporter of the application).
  void ShowMessage(const QString& Text) const;

private:
  TInterfaceObject* FObject;
  QString FSnapshot;
};

// Runs a command of an editor (a button, a list double-click): an error is
// reported once and goes no further.
void RunEditorCommand(const std::function<void()>& Command);

// The read-only "DDL" page of an editor, added last to Tabs. Refresh runs
// each time the page is shown, so that it follows the edits made so far.
QsciScintilla* AddDDLPage(QTabWidget* Tabs, std::function<void()> Refresh);
// Puts the text Build answers into a DDL page; a template error shows in its place.
void ShowDDL(QsciScintilla* Page, const std::function<QString()>& Build);
// An object's create script for the model's target, model variables replaced.
QString ObjectDDLText(TInterfaceObject* AObject);
