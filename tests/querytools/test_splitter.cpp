/*
 * Tests SplitStatements, which cuts script text into statements at a batch terminator, and the
 * tokenizer TQMSQLParser. A terminator counts only as a token of its own, outside literals, quoted
 * identifiers, dollar-quoted bodies and comments. Comments are dropped unless RemoveComments is
 * off, statements are trimmed, empty ones are skipped, and text with nothing to run throws
 * EQvError.
 */
#include "foundation/Errors.h"
#include "querytools/SQLParser.h"

#include <gtest/gtest.h>

namespace {
// The defaults match the common case: comments removed and GO as the terminator.
struct TSplitCase {
  const char* Name;
  QString Text;
  QStringList Expected;
  bool RemoveComments = true;
  QString Term = QStringLiteral("GO");
};

QStringList Split(const TSplitCase& c) {
  TSplitOptions o;
  o.RemoveComments = c.RemoveComments;
  o.BatchTerm = c.Term;
  return SplitStatements(c.Text, o);
}
} // namespace

TEST(SqlSplitter, StatementsOfABatch) {
  // Inside $$ the comments and the GO line stay part of the body, even with comments removed.
  const QString body = QStringLiteral("create function f() returns int as $$\nbegin\n-- kept\n"
                                      "/* kept */\nGO\nreturn 1; end\n$$ language plpgsql");
  // A tagged $body$ quote ends only at the same tag, so neither the $$ inside its literal nor the
  // go line ends it.
  const QString tagged = QStringLiteral("do $body$ begin perform '$$'; end\ngo\n $body$");
  // A terminator counts in any letter case when it is a token of its own: GO1 tokenizes as GO and
  // a number, so it ends a statement and leaves 1, while GOOD does not. An unclosed quote or
  // comment is read as plain symbols, so a later GO still splits.
  const TSplitCase cases[] = {
      {"two statements, terminators in any case",
       QStringLiteral("select 1 GO select 2 go select 3 gO"),
       {QStringLiteral("select 1"), QStringLiteral("select 2"), QStringLiteral("select 3")}},
      {"terminator inside a quoted text",
       QStringLiteral("select 'GO' GO"),
       {QStringLiteral("select 'GO'")}},
      {"GO followed by digits is GO and a number",
       QStringLiteral("select 1 GO1"),
       {QStringLiteral("select 1"), QStringLiteral("1")}},
      {"GO inside a word is no terminator",
       QStringLiteral("select GOOD from GOAL"),
       {QStringLiteral("select GOOD from GOAL")}},
      {"literal over lines keeps comment markers and a GO line",
       QStringLiteral("insert into t values ('a\n-- not a comment\n/* nor this */\nGO\nb')\nGO\n"
                      "select 2"),
       {QStringLiteral("insert into t values ('a\n-- not a comment\n/* nor this */\nGO\nb')"),
        QStringLiteral("select 2")}},
      {"quoted identifiers over lines",
       QStringLiteral("select \"GO\nx\" from `a\nGO`\nGO"),
       {QStringLiteral("select \"GO\nx\" from `a\nGO`")}},
      {"doubled quote inside a literal",
       QStringLiteral("select 'it''s GO' GO select 2"),
       {QStringLiteral("select 'it''s GO'"), QStringLiteral("select 2")}},
      {"dollar-quoted body kept whole",
       body + QStringLiteral("\nGO\nselect f()"),
       {body, QStringLiteral("select f()")}},
      {"tagged dollar quote with $$ inside", tagged, {tagged}},
      {"comments removed",
       QStringLiteral("select 1 -- tail\nGO\n/* block */ select 2"),
       {QStringLiteral("select 1"), QStringLiteral("select 2")}},
      {"comments kept",
       QStringLiteral("select 1 -- tail\nGO\n/* block */ select 2"),
       {QStringLiteral("select 1 -- tail"), QStringLiteral("/* block */ select 2")},
       false},
      {"final terminator queues nothing empty",
       QStringLiteral("select 1\nGO\n\nGO  \n"),
       {QStringLiteral("select 1")}},
      {"semicolon terminator",
       QStringLiteral("select 1; select ';' ;\n"),
       {QStringLiteral("select 1"), QStringLiteral("select ';'")},
       true,
       QStringLiteral(";")},
      {"unclosed quote is a symbol",
       QStringLiteral("select 'abc GO select 2"),
       {QStringLiteral("select 'abc"), QStringLiteral("select 2")}},
      {"unclosed block comment is symbols",
       QStringLiteral("select 2 /* x GO select 3"),
       {QStringLiteral("select 2 /* x"), QStringLiteral("select 3")}},
      {"numbers with exponent and signs",
       QStringLiteral("select 1.5e-3+2"),
       {QStringLiteral("select 1.5e-3+2")}},
  };
  // Each case is split on its own, and its Name is printed only on a mismatch.
  for (const TSplitCase& c : cases)
    EXPECT_EQ(Split(c), c.Expected) << c.Name;
}

TEST(SqlSplitter, NothingToRunFails) {
  // Empty text, text with only terminators and text with only comments all leave no statement.
  for (const QString& text : {QString(), QStringLiteral("  \n GO \n go"),
                              QStringLiteral("-- only a comment\n/* and one more */")}) {
    try {
      SplitStatements(text, TSplitOptions());
      // Reaching this line means nothing was thrown.
      ADD_FAILURE() << text.toStdString();
    } catch (const EQvError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("No statement to execute."));
    }
  }
}

// With batch mode off, the text is only trimmed; comments and the GO line stay.
TEST(SqlSplitter, WithoutBatchModeTheWholeTextRunsAsWritten) {
  TSplitOptions o;
  o.BatchMode = false;
  EXPECT_EQ(SplitStatements(QStringLiteral("  select 1 -- c\nGO\nselect 2\n"), o),
            QStringList{QStringLiteral("select 1 -- c\nGO\nselect 2")});
}

TEST(SqlTokenizer, TokenTypes) {
  // Letters and digits form separate tokens, so GO1 is a word followed by a number; the line
  // comment stops before \r, \r and \n are separate line feeds, and a $ before a digit is a token
  // of its own.
  TQMSQLParser p(QStringLiteral("GO1 'a\nb'--c\r\n/*x*/ $1 ;"));
  std::vector<std::pair<TSQLTokenType, QString>> tokens;
  while (!p.Eof()) {
    const TSQLToken t = p.NextToken();
    tokens.emplace_back(t.Type, t.Text);
  }
  const std::vector<std::pair<TSQLTokenType, QString>> expected{
      {ttString, QStringLiteral("GO")},    {ttNumber, QStringLiteral("1")},
      {ttWhiteSpace, QStringLiteral(" ")}, {ttLiteral, QStringLiteral("'a\nb'")},
      {ttComment, QStringLiteral("--c")},  {ttLineFeed, QStringLiteral("\r")},
      {ttLineFeed, QStringLiteral("\n")},  {ttComment, QStringLiteral("/*x*/")},
      {ttWhiteSpace, QStringLiteral(" ")}, {ttString, QStringLiteral("$")},
      {ttNumber, QStringLiteral("1")},     {ttWhiteSpace, QStringLiteral(" ")},
      {ttSymbol, QStringLiteral(";")}};
  EXPECT_EQ(tokens, expected);
}
