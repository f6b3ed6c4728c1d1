#pragma once
// SQL code as a database server gives it back, compared with the code a model
// holds: the server stores its own rewriting of checks, views, defaults and
// routine headers (whitespace, letter case, casts and parentheses it adds,
// clauses it spells out). Both sides are brought into one form, token by token,
// so that only what the server would make different still differs.

#include <QString>
#include <QStringList>

enum class TSqlDialect { Generic, PostgreSQL, MySQL, Firebird };

// The dialect of a definition's short name (POSTGRESQL9, MYSQL5, FIREBIRD2, ...);
// InterBase's is Firebird's.
TSqlDialect SqlDialectOf(const QString& DefinitionName);

struct TSqlNormalizeOptions {
  TSqlDialect Dialect = TSqlDialect::Generic;
  // Schema (or MySQL database) names whose qualifiers are dropped: the ones
  // the comparison already treats as the default schema.
  QStringList DefaultSchemas;
  // Quoted names keep their letter case (the comparison counts case).
  // Unquoted words never do: the servers fold them; literals always do.
  bool KeepCase = false;
  // The text is a column's: its default is compared in the server's form.
  bool Column = false;
};

// One line of tokens separated by single blanks; comments and statement
// terminators left out.
QString NormalizeSqlCode(const QString& Text, const TSqlNormalizeOptions& Options);

// Both texts say the same in that form; where one side writes true or false
// and the other a literal of the same truth value there, too (PostgreSQL
// writes those words only for booleans).
bool SameSqlCode(const QString& A, const QString& B, const TSqlNormalizeOptions& Options);
