/*
 * Tokenizes SQL text from left to right and cuts a batch into statements at a terminator token.
 * NextToken reads one token at FPos, picks its kind from the first character and moves FPos past
 * it. Quoted texts, dollar-quoted bodies and block comments are read whole, so a terminator or
 * comment marker inside them never splits anything. SplitStatements adds each token to a growing
 * statement. It closes the statement whenever a word or symbol token equals the batch terminator,
 * ignoring case.
 */
#include "querytools/SQLParser.h"

#include "foundation/Errors.h"

namespace {
bool IsWordChar(QChar c) {
  return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$');
}
bool IsLineEnd(QChar c) {
  return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}
} // namespace

// A PostgreSQL body "$tag$ ... $tag$": the position after its closing tag, or
// -1 when Start does not open one or it is never closed.
qsizetype TQMSQLParser::DollarQuoteEnd(qsizetype Start) const {
  // The tag is optional but may not start with a digit. "$$" gives the tag "$$" and "$fn$" gives
  // "$fn$", while "$1" stops at the digit, finds no "$" there and answers -1.
  qsizetype i = Start + 1;
  if (i < FText.size() && (FText[i].isLetter() || FText[i] == QLatin1Char('_'))) {
    while (i < FText.size() && (FText[i].isLetterOrNumber() || FText[i] == QLatin1Char('_')))
      ++i;
  }
  if (i >= FText.size() || FText[i] != QLatin1Char('$')) return -1;
  const QString tag = FText.mid(Start, i - Start + 1);
  const qsizetype close = FText.indexOf(tag, i + 1);
  // The answer lies past the closing tag, so it is always greater than Start; the caller's test
  // end > 0 only rejects -1.
  return close < 0 ? -1 : close + tag.size();
}

TSQLToken TQMSQLParser::NextToken() {
  TSQLToken t;
  if (Eof()) return t;
  const qsizetype n = FText.size();
  const qsizetype start = FPos;
  const QChar c = FText[FPos];
  const auto take = [&](TSQLTokenType Type, qsizetype End) {
    t.Type = Type;
    t.Text = FText.mid(start, End - start);
    FPos = End;
    return t;
  };
  // Each line-end character is its own token, so "\r\n" gives two ttLineFeed tokens.
  if (IsLineEnd(c)) return take(ttLineFeed, start + 1);
  if (c == QLatin1Char(' ')) {
    qsizetype i = start;
    while (i < n && FText[i] == QLatin1Char(' '))
      ++i;
    return take(ttWhiteSpace, i);
  }
  if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
    // A quoted text may span lines; a doubled quote inside simply reads as two
    // adjacent literals, which keeps the text as written.
    const qsizetype close = FText.indexOf(c, start + 1);
    // With no closing quote only the quote character is taken, as a symbol, and the text after it
    // is read as ordinary tokens.
    if (close < 0) return take(ttSymbol, start + 1);
    return take(ttLiteral, close + 1);
  }
  if (c == QLatin1Char('$')) {
    const qsizetype end = DollarQuoteEnd(start);
    if (end > 0) return take(ttLiteral, end);
  }
  if (IsWordChar(c)) {
    qsizetype i = start;
    while (i < n && IsWordChar(FText[i]))
      ++i;
    return take(ttString, i);
  }
  // Signs, dots and exponent letters are taken along with the digits, so 1.5e-3 stays one ttNumber
  // token.
  if (c.isDigit()) {
    qsizetype i = start;
    while (i < n && (FText[i].isDigit() || FText[i] == QLatin1Char('+') ||
                     FText[i] == QLatin1Char('-') || FText[i] == QLatin1Char('.') ||
                     FText[i] == QLatin1Char('E') || FText[i] == QLatin1Char('e')))
      ++i;
    return take(ttNumber, i);
  }
  const QChar next = start + 1 < n ? FText[start + 1] : QChar();
  // A line comment stops before the line end, which is read next as its own token and so stays in
  // the statement even when comments are removed.
  if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
    qsizetype i = start;
    while (i < n && !IsLineEnd(FText[i]))
      ++i;
    return take(ttComment, i);
  }
  if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
    const qsizetype close = FText.indexOf(QStringLiteral("*/"), start + 2);
    // As with an open quote, an unclosed block comment yields only the "/" as a symbol.
    if (close < 0) return take(ttSymbol, start + 1);
    return take(ttComment, close + 2);
  }
  return take(ttSymbol, start + 1);
}

void TQMSQLParser::SkipWhiteSpace() {
  while (!Eof() && (FText[FPos] == QLatin1Char(' ') || IsLineEnd(FText[FPos])))
    ++FPos;
}

QStringList SplitStatements(const QString& Text, const TSplitOptions& Options) {
  QStringList queue;
  // Without batch mode, comments and terminators stay in the text; only the outer blanks are
  // trimmed.
  if (!Options.BatchMode) {
    const QString s = Text.trimmed();
    if (!s.isEmpty()) queue.append(s);
  } else {
    TQMSQLParser parser(Text);
    QString statement;
    const auto close = [&] {
      const QString s = statement.trimmed();
      // A final terminator leaves nothing behind it: no empty statement.
      if (!s.isEmpty()) queue.append(s);
      statement.clear();
    };
    parser.SkipWhiteSpace();
    while (!parser.Eof()) {
      const TSQLToken t = parser.NextToken();
      // Only word and symbol tokens are compared, and only whole. With the terminator "GO", the
      // word "GOAL" and a quoted 'GO' leave the statement alone. With ";", the text "a;b;" gives
      // "a" and "b".
      if ((t.Type == ttString || t.Type == ttSymbol) &&
          t.Text.compare(Options.BatchTerm, Qt::CaseInsensitive) == 0) {
        close();
        parser.SkipWhiteSpace();
        continue;
      }
      // A removed comment just adds no text; the blanks around it remain until the statement is
      // trimmed.
      if (t.Type == ttComment && Options.RemoveComments) continue;
      statement += t.Text;
    }
    // The last statement needs no terminator after it.
    close();
  }
  // An empty or blank text, or one holding only terminators, ends here in an exception rather than
  // an empty list.
  if (queue.isEmpty()) throw EQvError(QStringLiteral("No statement to execute."));
  return queue;
}
