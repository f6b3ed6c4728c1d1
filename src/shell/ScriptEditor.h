#pragma once
// The SQL editor control every script window uses: fixed-pitch font, line
// numbers, CR LF line ends and the syntax colours of the settings.

class QWidget;
class QsciScintilla;
class TConfig;

QsciScintilla* MakeScriptEditor(QWidget* Parent, const TConfig& Config, bool ReadOnly);
