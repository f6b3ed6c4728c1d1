#pragma once
// The questions, file choices and message boxes of the editor's commands, behind
// one interface so that a test answers them without a modal dialog; and the
// upper-case typing of fields.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QWidget;

class TEditorPrompts {
public:
  virtual ~TEditorPrompts() = default;
  // A question with the buttons OK and Cancel; true for OK.
  virtual bool Confirm(QWidget* Parent, const QString& Text) = 0;
  // Empty when cancelled.
  virtual QString OpenFile(QWidget* Parent, const QString& Folder, const QString& Filter) = 0;
  // Adds the extension "ini" when none is typed and asks before replacing a file.
  virtual QString SaveFile(QWidget* Parent, const QString& Folder, const QString& Filter) = 0;
  virtual QString Folder(QWidget* Parent, const QString& Title, const QString& Start) = 0;
  // None when cancelled.
  virtual std::optional<QString> Input(QWidget* Parent, const QString& Caption,
                                       const QString& Prompt) = 0;
  virtual void Inform(QWidget* Parent, const QString& Text) = 0;
  // Shows a document with the system's viewer.
  virtual void OpenDocument(const QString& Path) = 0;
  // Runs a modal dialog; true when accepted.
  virtual bool Run(QDialog* Dialog) = 0;
};

class TDialogEditorPrompts : public TEditorPrompts {
public:
  bool Confirm(QWidget* Parent, const QString& Text) override;
  QString OpenFile(QWidget* Parent, const QString& Folder, const QString& Filter) override;
  QString SaveFile(QWidget* Parent, const QString& Folder, const QString& Filter) override;
  QString Folder(QWidget* Parent, const QString& Title, const QString& Start) override;
  std::optional<QString> Input(QWidget* Parent, const QString& Caption,
                               const QString& Prompt) override;
  void Inform(QWidget* Parent, const QString& Text) override;
  void OpenDocument(const QString& Path) override;
  bool Run(QDialog* Dialog) override;
};

// The prompts every page uses; the ordinary dialogs unless a test installs others.
TEditorPrompts& EditorPrompts();
void SetEditorPrompts(std::unique_ptr<TEditorPrompts> Prompts);

inline constexpr const char* kIniFilter = "Ini Files (*.ini)|*.ini|All Files (*.*)|*.*";
inline constexpr const char* kTextFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*";

// Letters typed into the field (a line, an editable choice or a text box) come
// out in upper case.
void TypeUpperCase(QWidget* Field);
// A fixed-pitch font without wrapping, for code and word lists.
void MakeFixedPitch(QWidget* TextBox);
