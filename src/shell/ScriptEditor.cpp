#include "shell/ScriptEditor.h"

#include "foundation/Colors.h"
#include "foundation/UnitConfig.h"

#include <QFontDatabase>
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
