#pragma once
// Splits the SQL tool's text into tokens and a batch into statements. Quoted
// texts and dollar-quoted bodies are single tokens even across lines, so a
// comment marker or a terminator inside them is left alone.

#include <QString>
#include <QStringList>

enum TSQLTokenType {
  ttUnknown = 0,
  ttSymbol = 1,
  ttString = 2, // a word
  ttWhiteSpace = 3,
  ttLiteral = 4, // a quoted text
  ttNumber = 5,
  ttComment = 6,
  ttLineFeed = 7
};

struct TSQLToken {
  TSQLTokenType Type = ttUnknown;
  QString Text;
};

class TQMSQLParser {
public:
  explicit TQMSQLParser(QString Text) : FText(std::move(Text)) {}

  bool Eof() const { return FPos >= FText.size(); }
  // The token at the current position; ttUnknown with empty text at the end.
  TSQLToken NextToken();
  // Passes over blanks, carriage returns and line feeds.
  void SkipWhiteSpace();

private:
  qsizetype DollarQuoteEnd(qsizetype Start) const;

  QString FText;
  qsizetype FPos = 0;
};

struct TSplitOptions {
  QString BatchTerm = QStringLiteral("GO");
  bool RemoveComments = true;
  bool BatchMode = true;
};

// The statements to run, trimmed and never empty. Without batch mode the whole
// trimmed text is the one statement. Raises EQvError "No statement to
// execute." when nothing is left.
QStringList SplitStatements(const QString& Text, const TSplitOptions& Options);
