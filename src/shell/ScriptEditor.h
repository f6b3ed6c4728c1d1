#pragma once
// The SQL editor control every script window uses: fixed-pitch font, line
// numbers, CR LF line ends and the syntax colours of the settings.

class QAction;
class QKeySequence;
class QLabel;
class QString;
class QWidget;
class QsciScintilla;
class TConfig;
class TShellPrompts;

QsciScintilla* MakeScriptEditor(QWidget* Parent, const TConfig& Config, bool ReadOnly);

// A named command of a script window, its shortcut active while the window is.
QAction* AddWindowCommand(QWidget* Window, const QString& Name, const QString& Text,
                          const QKeySequence& Shortcut);
// "Save to File": asks for a name (Proposed, Filter), writes Text atomically
// and reports in Message; a failure shows the error once. Answers whether the
// file was written.
bool SaveScriptFile(QWidget* Parent, TShellPrompts& Prompts, const QString& Proposed,
                    const QString& Filter, const QString& Text, QLabel* Message);
// "Copy to Clipboard" with its report in Message.
void CopyScriptText(const QString& Text, QLabel* Message);
