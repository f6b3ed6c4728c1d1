#pragma once
// The questions and file choices of the main window's commands, behind one
// interface so that a test can answer them without a modal dialog.

#include <QString>

class QWidget;
class TConfig;
class TConversionReport;

class TShellPrompts {
public:
  enum TAnswer { Yes, No, Cancel };

  virtual ~TShellPrompts() = default;
  // Yes/No, or Yes/No/Cancel when WithCancel is set; Title, when given, is the
  // box's title in place of the program's name.
  virtual TAnswer Ask(QWidget* Parent, const QString& Text, bool WithCancel,
                      const QString& Title = QString()) = 0;
  // Empty when cancelled.
  virtual QString OpenFileName(QWidget* Parent, const QString& Folder, const QString& Filter) = 0;
  virtual QString SaveFileName(QWidget* Parent, const QString& Caption, const QString& Proposed,
                               const QString& Filter) = 0;
  // A file to open or to create (the version archive); the dialog starts at
  // Proposed. By default the open question.
  virtual QString OpenOrNewFileName(QWidget* Parent, const QString& Proposed,
                                    const QString& Filter) {
    return OpenFileName(Parent, Proposed, Filter);
  }
  // A target short name from the target selection dialog; empty when cancelled.
  virtual QString SelectTarget(QWidget* Parent, const QString& Caption, TConfig& Config) = 0;
  // Shows a conversion report that has entries.
  virtual void ShowReport(QWidget* Parent, const TConversionReport& Report) = 0;
};

// The ordinary dialogs.
class TDialogPrompts : public TShellPrompts {
public:
  TAnswer Ask(QWidget* Parent, const QString& Text, bool WithCancel,
              const QString& Title = QString()) override;
  QString OpenFileName(QWidget* Parent, const QString& Folder, const QString& Filter) override;
  QString SaveFileName(QWidget* Parent, const QString& Caption, const QString& Proposed,
                       const QString& Filter) override;
  QString OpenOrNewFileName(QWidget* Parent, const QString& Proposed,
                            const QString& Filter) override;
  QString SelectTarget(QWidget* Parent, const QString& Caption, TConfig& Config) override;
  void ShowReport(QWidget* Parent, const TConversionReport& Report) override;
};
