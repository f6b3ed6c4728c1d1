#include "shell/ScriptEditor.h"

#include "foundation/AtomicFile.h"
#include "foundation/Colors.h"
#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "shell/Prompts.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

namespace {
// The SQL colours of the settings; each style falls back to the text colour.
QsciLexerSQL* MakeLexer(QObject* Parent, const TObjectConfig& Colors, const QFont& Font) {
  auto* lexer = new QsciLexerSQL(Parent);
  const auto color = [&Colors](const char* Key) {
    return ToQColor(Colors.GetColor(QString::fromLatin1(Key)));
  };
  lexer->setDefaultFont(Font);
  lexer->setFont(Font, -1);
  lexer->setDefaultPaper(color("BackgroundColor"));
  lexer->setPaper(color("BackgroundColor"), -1);
  lexer->setDefaultColor(color("TextColor"));
  lexer->setColor(color("TextColor"), -1);
  for (int style :
       {QsciLexerSQL::Keyword, QsciLexerSQL::PlusKeyword, QsciLexerSQL::KeywordSet5,
        QsciLexerSQL::KeywordSet6, QsciLexerSQL::KeywordSet7, QsciLexerSQL::KeywordSet8})
    lexer->setColor(color("KeyWordColor"), style);
  lexer->setColor(color("StringColor"), QsciLexerSQL::SingleQuotedString);
  lexer->setColor(color("NumberColor"), QsciLexerSQL::Number);
  for (int style : {QsciLexerSQL::Comment, QsciLexerSQL::CommentLine, QsciLexerSQL::CommentDoc,
                    QsciLexerSQL::CommentLineHash, QsciLexerSQL::PlusComment,
                    QsciLexerSQL::CommentDocKeyword, QsciLexerSQL::CommentDocKeywordError})
    lexer->setColor(color("CommentColor"), style);
  lexer->setColor(color("SymbolColor"), QsciLexerSQL::Operator);
  // Double quotes delimit identifiers in SQL, as back quotes do in some products.
  lexer->setColor(color("DelimitedIdentColor"), QsciLexerSQL::DoubleQuotedString);
  lexer->setColor(color("DelimitedIdentColor"), QsciLexerSQL::QuotedIdentifier);
  return lexer;
}
} // namespace

QsciScintilla* MakeScriptEditor(QWidget* Parent, const TConfig& Config, bool ReadOnly) {
  auto* editor = new QsciScintilla(Parent);
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  editor->setFont(font);
  editor->setUtf8(true);
  editor->setEolMode(QsciScintilla::EolWindows);
  if (Config.FSyntaxHighlighter)
    editor->setLexer(MakeLexer(editor, Config.FEditorSyntaxHighlight, font));
  editor->setMarginLineNumbers(0, true);
  editor->setMarginWidth(0, QStringLiteral("00000"));
  // The horizontal scroll range follows the longest line instead of a fixed width.
  editor->setScrollWidth(1);
  editor->setScrollWidthTracking(true);
  // Read-only blocks the user's edits; the program's own setText still works.
  editor->setReadOnly(ReadOnly);
  return editor;
}

QAction* AddWindowCommand(QWidget* Window, const QString& Name, const QString& Text,
                          const QKeySequence& Shortcut) {
  auto* action = new QAction(Text, Window);
  action->setObjectName(Name);
  action->setShortcut(Shortcut);
  action->setShortcutContext(Qt::WindowShortcut);
  Window->addAction(action);
  return action;
}

bool SaveScriptFile(QWidget* Parent, TShellPrompts& Prompts, const QString& Proposed,
                    const QString& Filter, const QString& Text, QLabel* Message) {
  const QString name =
      Prompts.SaveFileName(Parent, QStringLiteral("Save to File"), Proposed, Filter);
  if (name.isEmpty()) return false;
  try {
    WriteFileAtomic(name, Text.toUtf8());
  } catch (const EQvError& e) {
    ReportError(e.Message());
    return false;
  }
  Message->setText(QStringLiteral("Saved to %1").arg(QDir::toNativeSeparators(name)));
  return true;
}

void CopyScriptText(const QString& Text, QLabel* Message) {
  QGuiApplication::clipboard()->setText(Text);
  Message->setText(QStringLiteral("Copied to clipboard"));
}
