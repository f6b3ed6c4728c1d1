/*
 * Turns SQL text into a canonical token sequence, so that code written in the model and the form a
 * database server reports it in compare alike when they mean the same. Tokenize splits text into
 * words, quoted names, literals, numbers, punctuation and dollar-quoted bodies, dropping white
 * space and comments. NormalizedTokens then runs a fixed series of passes over the vector, some
 * only for column texts and some only for one dialect. Each pass rewrites the tokens in place or
 * swaps in a new vector. NormalizeSqlCode joins the result with single spaces, and SameSqlCode
 * compares two results token by token.
 */
#include "compare/SqlNormalize.h"

#include "foundation/Strings.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace {

// Body holds a dollar-quoted body whose code is already normalized; Quoted holds a quoted name
// without its quotes.
enum class TTokKind { Word, Quoted, String, Number, Punct, Body };

// Is matches only Word tokens, so a quoted name spelled like a keyword is never taken for that
// keyword; the match ignores case.
struct TTok {
  TTokKind Kind;
  QString Text; // words upper-cased, quoted names bare
  bool Is(QStringView Upper) const {
    return Kind == TTokKind::Word && Text.compare(Upper, Qt::CaseInsensitive) == 0;
  }
  bool Is(QLatin1StringView Upper) const {
    return Kind == TTokKind::Word && Text.compare(Upper, Qt::CaseInsensitive) == 0;
  }
  // Exact match, and only against Punct tokens.
  bool IsPunct(QStringView P) const { return Kind == TTokKind::Punct && Text == P; }
};

using TToks = std::vector<TTok>;

// Builders for the tokens the passes insert.
TTok P(const char* S) {
  return {TTokKind::Punct, QLatin1String(S)};
}
TTok W(const char* S) {
  return {TTokKind::Word, QLatin1String(S)};
}

// A dollar sign inside a word stays part of it; outside MySQL, a dollar sign that starts a token
// is caught by the dollar-quote branch first, because that branch is tested before the word
// branch.
bool IsWordChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

TToks Tokenize(const QString& S, const TSqlNormalizeOptions& O);

// Tokens separated by one space each. Since quoted names lose their quotes, "ORDERS" and ORDERS
// give the same text.
QString Join(const TToks& T) {
  QString out;
  for (const TTok& t : T) {
    if (!out.isEmpty()) out += u' ';
    out += t.Text;
  }
  return out;
}

// i is the cursor. Each branch consumes either one token or skipped text, so the loop always
// advances.
TToks Tokenize(const QString& S, const TSqlNormalizeOptions& O) {
  TToks out;
  const qsizetype n = S.size();
  const bool my = O.Dialect == TSqlDialect::MySQL;
  qsizetype i = 0;
  // Lookahead past the end gives a null QChar, so the two- and three-character tests never read
  // out of range.
  auto at = [&](qsizetype k) { return k < n ? S.at(k) : QChar(); };
  while (i < n) {
    const QChar c = S.at(i);
    if (c.isSpace()) {
      ++i;
    } else if ((c == u'-' && at(i + 1) == u'-') || (my && c == u'#')) {
      while (i < n && S.at(i) != u'\n' && S.at(i) != u'\r')
        ++i;
    } else if (c == u'/' && at(i + 1) == u'*') {
      // A block comment with no closing mark swallows the rest of the text.
      const qsizetype e = S.indexOf(QLatin1String("*/"), i + 2);
      i = e < 0 ? n : e + 2;
    } else if (c == u'\'' || (my && c == u'"')) {
      // A literal keeps its text; a doubled quote (or, in MySQL, a backslash)
      // escapes.
      qsizetype k = i + 1;
      // k stops on the closing quote, or at or past n when the literal is not closed.
      while (k < n) {
        // A backslash in MySQL skips the next character, so an escaped quote does not end the
        // literal; the escape itself stays in the body as written.
        if (my && S.at(k) == u'\\') {
          k += 2;
          continue;
        }
        if (S.at(k) == c) {
          if (at(k + 1) == c) {
            k += 2;
            continue;
          }
          break;
        }
        ++k;
      }
      // std::min caps the length, because a backslash or a doubled quote at the very end can leave
      // k past n.
      QString body = S.mid(i + 1, std::min(k, n) - i - 1);
      // A MySQL double-quoted literal is rewritten in single quotes, so its doubled double quotes
      // become single ones first.
      if (c == u'"') body.replace(QStringLiteral("\"\""), QStringLiteral("\""));
      // Line ends inside are the saved file's, not the data's.
      body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
      // Every single quote in the body is doubled before the body is wrapped in single quotes: a
      // body a'b becomes the token 'a''b'.
      body.replace(QStringLiteral("'"), QStringLiteral("''"));
      out.push_back({TTokKind::String, u'\'' + body + u'\''});
      i = k + 1;
    } else if (c == u'"' || c == u'`') {
      // A doubled quote character inside the name stands for one such character in it.
      qsizetype k = i + 1;
      QString name;
      while (k < n) {
        if (S.at(k) == c) {
          if (at(k + 1) == c) {
            name += c;
            k += 2;
            continue;
          }
          break;
        }
        name += S.at(k++);
      }
      // Names are upper-cased unless KeepCase is set, while plain words are always upper-cased; by
      // default "Name" and NAME therefore give one text.
      out.push_back({TTokKind::Quoted, O.KeepCase ? name : UpperCase(name)});
      i = k + 1;
    } else if (c == u'$' && !my) {
      // A dollar-quoted body: its code in the same form, the tag dropped.
      qsizetype k = i + 1;
      // Reads the tag between the two dollar signs; $$ has an empty tag.
      while (k < n && IsWordChar(S.at(k)) && S.at(k) != u'$')
        ++k;
      // The body runs to the next occurrence of the same tag, or to the end when there is none. It
      // is tokenized with the same options and wrapped as "$$ ... $$", so $fn$ select 1 $fn$ and
      // $$ SELECT 1 $$ both become the token "$$ SELECT 1 $$".
      if (k < n && S.at(k) == u'$') {
        const QString tag = S.mid(i, k - i + 1);
        const qsizetype end = S.indexOf(tag, k + 1);
        const QString inner = S.mid(k + 1, (end < 0 ? n : end) - k - 1);
        out.push_back({TTokKind::Body,
                       QStringLiteral("$$ ") + Join(Tokenize(inner, O)) + QStringLiteral(" $$")});
        i = end < 0 ? n : end + tag.size();
      } else {
        // A dollar sign that opens no tag, as in $1, is punctuation, and the digits that follow
        // become a number.
        out.push_back({TTokKind::Punct, QString(c)});
        ++i;
      }
    } else if (c.isDigit() || (c == u'.' && at(i + 1).isDigit())) {
      // Digits and dots make one number. An exponent is taken only when a digit, or a sign and
      // then a digit, follows the E: 1e5 is one number, but in 1e the E is left for the word
      // branch.
      qsizetype k = i;
      while (k < n && (S.at(k).isDigit() || S.at(k) == u'.'))
        ++k;
      if (k < n && (S.at(k) == u'e' || S.at(k) == u'E') &&
          (at(k + 1).isDigit() ||
           ((at(k + 1) == u'+' || at(k + 1) == u'-') && at(k + 2).isDigit())))
        for (k += 2; k < n && S.at(k).isDigit(); ++k) {
        }
      out.push_back({TTokKind::Number, S.mid(i, k - i)});
      i = k;
    } else if (IsWordChar(c)) {
      qsizetype k = i;
      while (k < n && IsWordChar(S.at(k)))
        ++k;
      const QString w = S.mid(i, k - i);
      // Words are upper-cased, so select and SELECT compare alike.
      out.push_back({TTokKind::Word, UpperCase(w)});
      i = k;
    } else {
      // The longest operator that starts here wins: a candidate replaces op only when it is
      // longer, so ->> beats ->. Any other character becomes a one-character Punct token.
      static const char* const kOps[] = {
          "::", "<=", ">=", "<>", "!=", "||", ":=", "=>", "->>", "->"};
      QString op(c);
      for (const char* o : kOps) {
        const QLatin1String l(o);
        if (QStringView(S).mid(i, l.size()) == l && l.size() > op.size()) op = l;
      }
      out.push_back({TTokKind::Punct, op});
      i += op.size();
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Passes over the tokens.

bool IsOpen(const TTok& t) {
  return t.IsPunct(u"(");
}
bool IsClose(const TTok& t) {
  return t.IsPunct(u")");
}

// The index of the parenthesis or bracket that closes the one at Open.
size_t Matching(const TToks& T, size_t Open) {
  // The closer is chosen from the opener at Open, and only Punct tokens count toward the depth.
  // T.size() is returned when the pair is not closed, which callers test for.
  const QString open = T[Open].Text;
  const QString close = open == u"(" ? QStringLiteral(")") : QStringLiteral("]");
  int depth = 0;
  for (size_t k = Open; k < T.size(); ++k) {
    if (T[k].Kind != TTokKind::Punct) continue;
    if (T[k].Text == open) ++depth;
    if (T[k].Text == close && --depth == 0) return k;
  }
  return T.size();
}

// The index of the parenthesis that opens the one closing at Close.
size_t MatchingOpen(const TToks& T, size_t Close) {
  int depth = 0;
  // Walks back from Close, counting depth; T.size() means no opener was found.
  for (size_t k = Close + 1; k-- > 0;) {
    if (IsClose(T[k])) ++depth;
    if (IsOpen(T[k]) && --depth == 0) return k;
  }
  return T.size();
}

// A name that does not itself follow a dot, and that is followed by a dot and another name, is
// dropped together with its dot when it is one of Schemas, ignoring case. With Schemas {PUBLIC},
// PUBLIC . ORDERS becomes ORDERS, while X . PUBLIC . ORDERS is left unchanged.
void DropQualifiers(TToks& T, const QStringList& Schemas) {
  // With no schemas the tokens are left untouched.
  if (Schemas.isEmpty()) return;
  TToks out;
  for (size_t k = 0; k < T.size(); ++k) {
    const TTok& t = T[k];
    const bool name = t.Kind == TTokKind::Word || t.Kind == TTokKind::Quoted;
    const bool afterDot = k > 0 && T[k - 1].IsPunct(u".");
    if (name && !afterDot && k + 2 < T.size() && T[k + 1].IsPunct(u".") &&
        (T[k + 2].Kind == TTokKind::Word || T[k + 2].Kind == TTokKind::Quoted) &&
        Schemas.contains(t.Text, Qt::CaseInsensitive)) {
      ++k; // the dot goes too
      continue;
    }
    out.push_back(t);
  }
  T.swap(out);
}

// "x::type": the casts PostgreSQL writes around literals and columns.
void DropCasts(TToks& T) {
  // Only a literal cast to one of these types is turned into a number.
  static const QStringList kNumberTypes = {
      QStringLiteral("INTEGER"), QStringLiteral("BIGINT"),  QStringLiteral("SMALLINT"),
      QStringLiteral("NUMERIC"), QStringLiteral("REAL"),    QStringLiteral("DOUBLE"),
      QStringLiteral("MONEY"),   QStringLiteral("DECIMAL"), QStringLiteral("INT")};
  // Words that continue a multi-word type name, as in DOUBLE PRECISION or TIMESTAMP WITH TIME
  // ZONE.
  static const QStringList kTypeWords = {QStringLiteral("VARYING"), QStringLiteral("PRECISION"),
                                         QStringLiteral("WITHOUT"), QStringLiteral("WITH"),
                                         QStringLiteral("TIME"),    QStringLiteral("ZONE")};
  TToks out;
  for (size_t k = 0; k < T.size(); ++k) {
    if (!T[k].IsPunct(u"::")) {
      out.push_back(T[k]);
      continue;
    }
    // e walks over the whole type: its name, dotted parts, continuing words, a parenthesised size
    // and array brackets. None of these tokens is copied to out.
    size_t e = k + 1;
    auto isName = [&](size_t i) {
      return i < T.size() && (T[i].Kind == TTokKind::Word || T[i].Kind == TTokKind::Quoted);
    };
    // A :: with no type name after it is kept as it is.
    if (!isName(e)) {
      out.push_back(T[k]);
      continue;
    }
    const size_t first = e;
    ++e;
    while (e + 1 < T.size() && T[e].IsPunct(u".") && isName(e + 1))
      e += 2;
    while (e < T.size() && T[e].Kind == TTokKind::Word &&
           kTypeWords.contains(T[e].Text, Qt::CaseInsensitive))
      ++e;
    if (e < T.size() && IsOpen(T[e])) e = Matching(T, e) + 1;
    while (e + 1 < T.size() && T[e].IsPunct(u"[") && T[e + 1].IsPunct(u"]"))
      e += 2;
    // Makes the loop resume just after the type.
    k = e - 1;
    // A literal cast to a number type is that number; money keeps its
    // currency sign and group separators in the text.
    if (!out.empty() && out.back().Kind == TTokKind::String &&
        kNumberTypes.contains(T[first].Text)) {
      QString v = out.back().Text.mid(1, out.back().Text.size() - 2);
      if (T[first].Text == u"MONEY") v.remove(u'$').remove(u',');
      static const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]*)?$"));
      if (number.match(v).hasMatch()) {
        out.pop_back();
        // A leading minus becomes its own token, the way an unquoted negative number tokenizes.
        if (v.startsWith(u'-')) out.push_back(P("-"));
        out.push_back({TTokKind::Number, v.startsWith(u'-') ? v.mid(1) : v});
      }
    }
  }
  T.swap(out);
}

bool IsComparison(const TTok& t) {
  static const QStringList kOps = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="),
                                   QStringLiteral("<"), QStringLiteral(">"),  QStringLiteral("<="),
                                   QStringLiteral(">=")};
  // Punctuation comparisons here, including = and <>, and the word operators below, all rank as
  // comparisons in Precedence.
  if (t.Kind == TTokKind::Punct) return kOps.contains(t.Text);
  return t.Is(u"LIKE") || t.Is(u"ILIKE") || t.Is(u"IS") || t.Is(u"IN") || t.Is(u"BETWEEN");
}

// Binding strength of an operator token, 0 when it is none.
int Precedence(const TTok& t) {
  if (t.Is(u"OR")) return 1;
  if (t.Is(u"AND")) return 2;
  if (t.Is(u"NOT")) return 3;
  if (IsComparison(t)) return 4;
  if (t.Kind != TTokKind::Punct) return 0;
  if (t.Text == u"||") return 5;
  if (t.Text == u"+" || t.Text == u"-") return 6;
  if (t.Text == u"*" || t.Text == u"/" || t.Text == u"%") return 7;
  return 0;
}

// Words after which a parenthesis only groups (nothing is called or listed).
bool OpensExpression(const TTok& t) {
  static const QStringList kWords = {
      QStringLiteral("WHERE"),  QStringLiteral("ON"),   QStringLiteral("WHEN"),
      QStringLiteral("THEN"),   QStringLiteral("ELSE"), QStringLiteral("HAVING"),
      QStringLiteral("SELECT"), QStringLiteral("BY"),   QStringLiteral("RETURN")};
  // After one of these words, the expression starts fresh on the left.
  return t.Kind == TTokKind::Word && kWords.contains(t.Text, Qt::CaseInsensitive);
}

bool ClosesExpression(const TTok& t) {
  // Any word that is not an operator, such as FROM, THEN or AS, ends an expression on the right.
  if (t.Kind == TTokKind::Punct) return t.Text == u")" || t.Text == u"," || t.Text == u";";
  return t.Kind == TTokKind::Word && Precedence(t) == 0;
}

bool IsJoinWord(const TTok& t) {
  return t.Is(u"JOIN") || t.Is(u"FROM");
}

// Parentheses that change nothing: around a single operand, around a join of
// a FROM clause, or around an expression whose operators bind more strongly
// than those next to it. Innermost first, so that what an inner pair gave up
// counts for the pair around it.
void DropParentheses(TToks& T) {
  // gone marks the parentheses already dropped. prevOf and nextOf look past them, so an outer pair
  // sees the neighbours an inner pair left.
  std::vector<bool> gone(T.size(), false);
  auto prevOf = [&](size_t k) -> const TTok* {
    while (k-- > 0)
      if (!gone[k]) return &T[k];
    return nullptr;
  };
  auto nextOf = [&](size_t k) -> const TTok* {
    for (++k; k < T.size(); ++k)
      if (!gone[k]) return &T[k];
    return nullptr;
  };
  std::vector<size_t> stack;
  // Each ) pops the ( that opened it, so pairs are decided in closing order, inner before outer.
  for (size_t close = 0; close < T.size(); ++close) {
    if (IsOpen(T[close])) stack.push_back(close);
    if (!IsClose(T[close]) || stack.empty()) continue;
    const size_t open = stack.back();
    stack.pop_back();
    const TTok* prev = prevOf(open);
    const TTok* next = nextOf(close);
    // The lowest binding operator at the top level inside.
    int inner = 99;
    bool join = false;
    bool empty = true;
    const TTok* first = nullptr;
    int depth = 0;
    for (size_t k = open + 1; k < close; ++k) {
      if (gone[k]) continue;
      if (!first) first = &T[k];
      empty = false;
      // Brackets count toward the depth too, so operators inside an array subscript are not the
      // group's own.
      if (IsOpen(T[k]) || T[k].IsPunct(u"[")) ++depth;
      if (IsClose(T[k]) || T[k].IsPunct(u"]")) --depth;
      if (depth != 0) continue;
      if (T[k].Is(u"JOIN")) join = true;
      if (T[k].IsPunct(u",")) inner = 0;
      if (const int p = Precedence(T[k]); p > 0) inner = std::min(inner, p);
    }
    // Empty pairs and subqueries keep their parentheses.
    if (empty || !first || first->Is(u"SELECT") || first->Is(u"WITH") || first->Is(u"VALUES"))
      continue;
    if (inner == 0) continue; // a list
    bool drop = false;
    // A pair followed by a dot, a bracket or a cast is the operand of that, so (a).b stays as it
    // is.
    if (next && (next->IsPunct(u".") || next->IsPunct(u"[") || next->IsPunct(u"::"))) {
      drop = false;
    } else if (join) {
      // A parenthesised join is dropped only right after FROM, JOIN or another opening
      // parenthesis.
      drop = prev && (IsJoinWord(*prev) || IsOpen(*prev));
    } else {
      // left stays -1, and the pair is kept, when the word before is not an operator, as with a
      // call such as COUNT (X).
      int left = -1;
      if (!prev || IsOpen(*prev) || prev->IsPunct(u",") || OpensExpression(*prev))
        left = 0;
      else if (const int p = Precedence(*prev); p > 0)
        left = p;
      else if (prev->Kind == TTokKind::Punct && prev->Text == u"=")
        left = 4;
      int right = -1;
      // Punctuation that is not an operator after the pair, such as an opening parenthesis, leaves
      // right at -1 and keeps the pair.
      if (!next || ClosesExpression(*next))
        right = 0;
      else if (const int p = Precedence(*next); p > 0)
        right = p;
      if (left >= 0 && right >= 0) {
        // AND, OR, and the arithmetic operators group from the left.
        const bool leftOk = inner > left || (inner == left && inner <= 2);
        const bool rightOk = inner > right || (inner == right && (inner <= 2 || inner >= 5));
        drop = leftOk && rightOk;
      }
    }
    if (drop) gone[open] = gone[close] = true;
  }
  TToks out;
  for (size_t k = 0; k < T.size(); ++k)
    if (!gone[k]) out.push_back(T[k]);
  T.swap(out);
}

// Type sizes that are what the type alone means: BIT is one bit, and in
// MySQL DECIMAL is DECIMAL(10,0).
void DefaultSizes(TToks& T, bool MySql) {
  // Type names after a dot are qualified names, not types, and are skipped. BIT (1) becomes BIT;
  // in MySQL, DECIMAL or NUMERIC with (10) or (10, 0) loses its size.
  for (size_t k = 0; k + 3 < T.size(); ++k) {
    if (T[k].Kind != TTokKind::Word || !IsOpen(T[k + 1]) || (k > 0 && T[k - 1].IsPunct(u".")))
      continue;
    size_t end = 0;
    if (T[k].Is(u"BIT") && T[k + 2].Text == u"1" && IsClose(T[k + 3])) end = k + 4;
    if (MySql && (T[k].Is(u"DECIMAL") || T[k].Is(u"NUMERIC")) && T[k + 2].Text == u"10") {
      if (IsClose(T[k + 3])) end = k + 4;
      if (k + 5 < T.size() && T[k + 3].IsPunct(u",") && T[k + 4].Text == u"0" && IsClose(T[k + 5]))
        end = k + 6;
    }
    // Only the size is erased; the type word stays at k.
    if (end > 0) T.erase(T.begin() + static_cast<long>(k) + 1, T.begin() + static_cast<long>(end));
  }
}

// INNER JOIN is JOIN, LEFT OUTER JOIN is LEFT JOIN.
void JoinWords(TToks& T) {
  TToks out;
  // INNER is dropped only directly before JOIN, and OUTER only between LEFT, RIGHT or FULL and
  // JOIN.
  for (size_t k = 0; k < T.size(); ++k) {
    const bool beforeJoin = k + 1 < T.size() && T[k + 1].Is(u"JOIN");
    if (T[k].Is(u"INNER") && beforeJoin) continue;
    if (T[k].Is(u"OUTER") && beforeJoin && k > 0 &&
        (T[k - 1].Is(u"LEFT") || T[k - 1].Is(u"RIGHT") || T[k - 1].Is(u"FULL")))
      continue;
    out.push_back(T[k]);
  }
  T.swap(out);
}

// The start of the operand that ends just before End (a name, literal, call
// or parenthesised expression).
size_t OperandStart(const TToks& T, size_t End) {
  // Examples: for A, T . A and S . F ( X ), the start is the first name. A ) with no opener gives
  // End back, which the caller treats as no operand.
  if (End == 0) return 0;
  size_t k = End - 1;
  if (IsClose(T[k])) {
    k = MatchingOpen(T, k);
    if (k >= T.size()) return End;
    // The name before the parenthesis is taken as a function name unless it is an operator or an
    // expression keyword, so WHERE ( X ) starts at the parenthesis.
    if (k > 0 && (T[k - 1].Kind == TTokKind::Word || T[k - 1].Kind == TTokKind::Quoted) &&
        Precedence(T[k - 1]) == 0 && !OpensExpression(T[k - 1]))
      --k;
  }
  while (k >= 2 && T[k - 1].IsPunct(u".") &&
         (T[k - 2].Kind == TTokKind::Word || T[k - 2].Kind == TTokKind::Quoted))
    k -= 2;
  return k;
}

// The end (exclusive) of an operand of BETWEEN starting at Begin: up to the
// next word or sign that binds less than arithmetic, at the top level.
size_t BoundEnd(const TToks& T, size_t Begin) {
  // Stops at a closing parenthesis at depth 0, at a comma or semicolon, at an operator of
  // precedence 1 to 4 such as AND, or at a word that follows a non-punctuation token. In BETWEEN 1
  // AND 10 THEN, the lower bound stops at AND and the upper at THEN. A word after a sign, such as
  // a function name after +, continues the bound.
  int depth = 0;
  size_t k = Begin;
  for (; k < T.size(); ++k) {
    if (IsOpen(T[k]) || T[k].IsPunct(u"[")) ++depth;
    if (IsClose(T[k]) || T[k].IsPunct(u"]")) {
      if (depth == 0) break;
      --depth;
      continue;
    }
    if (depth > 0) continue;
    if (k > Begin && (T[k].IsPunct(u",") || T[k].IsPunct(u";"))) break;
    const int p = Precedence(T[k]);
    if (k > Begin && p > 0 && p <= 4) break;
    if (k > Begin && T[k].Kind == TTokKind::Word && p == 0 && T[k - 1].Kind != TTokKind::Punct)
      break;
  }
  return k;
}

// "a BETWEEN b AND c" as PostgreSQL stores it: "(a >= b AND a <= c)"; NOT
// BETWEEN as "(a < b OR a > c)".
void ExpandBetween(TToks& T) {
  // Starts at 1 because BETWEEN needs an operand before it.
  for (size_t k = 1; k < T.size(); ++k) {
    if (!T[k].Is(u"BETWEEN")) continue;
    const bool negated = T[k - 1].Is(u"NOT");
    const size_t aEnd = negated ? k - 1 : k;
    const size_t aBegin = OperandStart(T, aEnd);
    // No operand was found before BETWEEN; the expression is left as written.
    if (aBegin >= aEnd) continue;
    const size_t bEnd = BoundEnd(T, k + 1);
    // An empty lower bound, or no AND after it, leaves the expression as written.
    if (bEnd >= T.size() || !T[bEnd].Is(u"AND") || bEnd == k + 1) continue;
    const size_t cEnd = BoundEnd(T, bEnd + 1);
    if (cEnd == bEnd + 1) continue;
    const TToks a(T.begin() + static_cast<long>(aBegin), T.begin() + static_cast<long>(aEnd));
    const TToks b(T.begin() + static_cast<long>(k + 1), T.begin() + static_cast<long>(bEnd));
    const TToks c(T.begin() + static_cast<long>(bEnd + 1), T.begin() + static_cast<long>(cEnd));
    // X BETWEEN 1 AND 10 becomes ( X >= ( 1 ) AND X <= ( 10 ) ). The operand is repeated, and the
    // grouped bounds are later thinned by DropParentheses.
    TToks x{P("(")};
    auto add = [&x](const TToks& Part) { x.insert(x.end(), Part.begin(), Part.end()); };
    auto group = [&](const TToks& Part) {
      x.push_back(P("("));
      add(Part);
      x.push_back(P(")"));
    };
    add(a);
    x.push_back(P(negated ? "<" : ">="));
    group(b);
    x.push_back(W(negated ? "OR" : "AND"));
    add(a);
    x.push_back(P(negated ? ">" : "<="));
    group(c);
    x.push_back(P(")"));
    T.erase(T.begin() + static_cast<long>(aBegin), T.begin() + static_cast<long>(cEnd));
    T.insert(T.begin() + static_cast<long>(aBegin), x.begin(), x.end());
    // Makes the scan continue after the rewritten expression.
    k = aBegin + x.size() - 1;
  }
}

// "a IN (x, y)" as PostgreSQL stores it: "a = ANY (ARRAY[x, y])"; NOT IN
// as "<> ALL".
void InAsArray(TToks& T) {
  for (size_t k = 0; k + 1 < T.size(); ++k) {
    // X IN (1, 2) becomes X = ANY ( ARRAY [ 1 , 2 ] ); NOT IN becomes <> ALL.
    if (!T[k].Is(u"IN") || !IsOpen(T[k + 1])) continue;
    const size_t close = Matching(T, k + 1);
    // Empty lists and subqueries are left as written.
    if (close >= T.size() || close == k + 2) continue;
    if (T[k + 2].Is(u"SELECT") || T[k + 2].Is(u"WITH") || T[k + 2].Is(u"VALUES")) continue;
    const bool negated = k > 0 && T[k - 1].Is(u"NOT");
    // The tokens at and after the closing parenthesis are changed first, so that erasing and
    // inserting at the head does not shift the index already found.
    T[close] = P("]");
    TToks head = negated ? TToks{P("<>"), W("ALL"), P("("), W("ARRAY"), P("[")}
                         : TToks{P("="), W("ANY"), P("("), W("ARRAY"), P("[")};
    T.insert(T.begin() + static_cast<long>(close) + 1, P(")"));
    const size_t from = negated ? k - 1 : k;
    T.erase(T.begin() + static_cast<long>(from), T.begin() + static_cast<long>(k) + 2);
    T.insert(T.begin() + static_cast<long>(from), head.begin(), head.end());
    // Makes the scan continue past the inserted head, so the list's own tokens are still visited.
    k = from + head.size() - 1;
  }
}

// Defaults in the form the server keeps: no "DEFAULT NULL" (there is no other
// default), numbers without trailing decimal zeros, CURRENT_TIMESTAMP without
// empty parentheses.
void Defaults(TToks& T, bool UnquotedNumbers) {
  // UnquotedNumbers is true only for MySQL column texts.
  TToks out;
  for (size_t k = 0; k < T.size(); ++k) {
    const TTok& t = T[k];
    // DEFAULT NULL is removed, both words.
    if (t.Is(u"DEFAULT") && k + 1 < T.size() && T[k + 1].Is(u"NULL")) {
      ++k;
      continue;
    }
    if (t.Kind == TTokKind::String && k > 0 && T[k - 1].Is(u"DEFAULT") && UnquotedNumbers) {
      // MySQL converts a default to the column's type and shows a number
      // without quotes.
      static const QRegularExpression number(QStringLiteral("^'-?[0-9]+(\\.[0-9]*)?'$"));
      // In MySQL, DEFAULT '5.50' becomes 5.5. The recursive call on the pair DEFAULT 5.50 applies
      // the trailing-zero rule below and returns the number token.
      if (number.match(t.Text).hasMatch()) {
        TToks one{{TTokKind::Word, QStringLiteral("DEFAULT")},
                  {TTokKind::Number, t.Text.mid(1, t.Text.size() - 2)}};
        Defaults(one, false);
        out.push_back(one.back());
        continue;
      }
    }
    // Numbers with an exponent are left alone, because their trailing zeros belong to the
    // exponent.
    if (t.Kind == TTokKind::Number && k > 0 && T[k - 1].Is(u"DEFAULT") && t.Text.contains(u'.') &&
        !t.Text.contains(u'e', Qt::CaseInsensitive)) {
      QString v = t.Text;
      while (v.endsWith(u'0'))
        v.chop(1);
      if (v.endsWith(u'.')) v.chop(1);
      // Examples: 1.500 becomes 1.5, 2.0 becomes 2, and .0 becomes 0.
      if (v.isEmpty()) v = QStringLiteral("0");
      out.push_back({TTokKind::Number, v});
      continue;
    }
    out.push_back(t);
    // The empty parentheses are dropped wherever these functions appear, not only after DEFAULT.
    if ((t.Is(u"CURRENT_TIMESTAMP") || t.Is(u"CURRENT_DATE") || t.Is(u"CURRENT_TIME") ||
         t.Is(u"LOCALTIME") || t.Is(u"LOCALTIMESTAMP")) &&
        k + 2 < T.size() && IsOpen(T[k + 1]) && IsClose(T[k + 2]))
      k += 2;
  }
  T.swap(out);
}

// What MySQL adds to the code of views, routines and triggers it shows:
// the defaults of ALGORITHM, DEFINER and SQL SECURITY, and "AS name" after
// a column of that same name; and the type names it stores for synonyms.
void MySqlClauses(TToks& T) {
  TToks out;
  bool returns = false;
  for (size_t k = 0; k < T.size(); ++k) {
    const TTok& t = T[k];
    // ALGORITHM = UNDEFINED is removed; any other algorithm stays.
    if (t.Is(u"ALGORITHM") && k + 2 < T.size() && T[k + 1].IsPunct(u"=") &&
        T[k + 2].Is(u"UNDEFINED")) {
      k += 2;
      continue;
    }
    if (t.Is(u"DEFINER") && k + 1 < T.size() && T[k + 1].IsPunct(u"=")) {
      // DEFINER = user, with an @ host part when present, is removed: three or five tokens
      // counting the loop's own step.
      k += 2; // the user
      if (k + 2 < T.size() && T[k + 1].IsPunct(u"@")) k += 2;
      continue;
    }
    // Only the SQL SECURITY DEFINER clause is removed; INVOKER stays.
    if (t.Is(u"SQL") && k + 2 < T.size() && T[k + 1].Is(u"SECURITY") && T[k + 2].Is(u"DEFINER")) {
      k += 2;
      continue;
    }
    // The character set of a function's text result: the database's, which
    // the server names.
    if (t.Is(u"CHARSET") && k + 1 < T.size() && returns) {
      ++k;
      if (k + 2 < T.size() && T[k + 1].Is(u"COLLATE")) k += 2;
      continue;
    }
    if (t.Is(u"RETURNS")) returns = true;
    // A type word after a dot is a qualified name and keeps its text.
    if (t.Is(u"INTEGER") && !(k > 0 && T[k - 1].IsPunct(u"."))) {
      out.push_back(W("INT"));
      continue;
    }
    if ((t.Is(u"NUMERIC") || t.Is(u"DEC") || t.Is(u"FIXED")) &&
        !(k > 0 && T[k - 1].IsPunct(u"."))) {
      out.push_back(W("DECIMAL"));
      continue;
    }
    // Functions the server writes by another of their names.
    const bool called = k + 2 < T.size() && IsOpen(T[k + 1]) && IsClose(T[k + 2]);
    // CURDATE (), CURTIME () and NOW () become CURRENT_DATE, CURRENT_TIME and CURRENT_TIMESTAMP.
    if (called && (t.Is(u"CURDATE") || t.Is(u"CURTIME") || t.Is(u"NOW"))) {
      out.push_back(W(t.Is(u"CURDATE")   ? "CURRENT_DATE"
                      : t.Is(u"CURTIME") ? "CURRENT_TIME"
                                         : "CURRENT_TIMESTAMP"));
      k += 2;
      continue;
    }
    // LOCALTIME and LOCALTIMESTAMP become CURRENT_TIMESTAMP, with or without their empty
    // parentheses.
    if ((t.Is(u"LOCALTIME") || t.Is(u"LOCALTIMESTAMP")) && !(k > 0 && T[k - 1].IsPunct(u"."))) {
      out.push_back(W("CURRENT_TIMESTAMP"));
      if (called) k += 2;
      continue;
    }
    if (t.Is(u"COUNT") && k + 3 < T.size() && IsOpen(T[k + 1]) && T[k + 2].IsPunct(u"*") &&
        IsClose(T[k + 3])) {
      // COUNT ( * ) is written as COUNT ( 0 ).
      out.insert(out.end(), {t, P("("), {TTokKind::Number, QStringLiteral("0")}, P(")")});
      k += 3;
      continue;
    }
    if ((t.Is(u"BOOLEAN") || t.Is(u"BOOL")) && !(k > 0 && T[k - 1].IsPunct(u"."))) {
      out.insert(out.end(),
                 {W("TINYINT"), P("("), {TTokKind::Number, QStringLiteral("1")}, P(")")});
      continue;
    }
    // X AS X is dropped when the select item ends there, at a comma, at FROM or at the end. T . A
    // AS A becomes T . A, because the last token written is A.
    if (t.Is(u"AS") && k + 1 < T.size() && !out.empty() &&
        (T[k + 1].Kind == TTokKind::Word || T[k + 1].Kind == TTokKind::Quoted) &&
        (out.back().Kind == TTokKind::Word || out.back().Kind == TTokKind::Quoted) &&
        out.back().Text.compare(T[k + 1].Text, Qt::CaseInsensitive) == 0) {
      const TTok* after = k + 2 < T.size() ? &T[k + 2] : nullptr;
      if (!after || after->IsPunct(u",") || after->Is(u"FROM")) {
        ++k;
        continue;
      }
    }
    out.push_back(t);
  }
  T.swap(out);
}

// The header of a PostgreSQL function as the server writes it: the clauses
// after the argument list in one order, defaults left out, the body last.
void PostgresRoutineHeader(TToks& T) {
  // Only a text that starts with [CREATE [OR REPLACE]] FUNCTION or PROCEDURE is changed.
  // Everything up to the argument list's closing parenthesis stays as it is.
  size_t k = 0;
  if (k < T.size() && T[k].Is(u"CREATE")) ++k;
  if (k + 1 < T.size() && T[k].Is(u"OR") && T[k + 1].Is(u"REPLACE")) k += 2;
  if (k >= T.size() || !(T[k].Is(u"FUNCTION") || T[k].Is(u"PROCEDURE"))) return;
  size_t open = k + 1;
  // The name may be qualified; the first opening parenthesis after the keyword starts the
  // arguments.
  while (open < T.size() && !IsOpen(T[open]))
    ++open;
  const size_t close = open < T.size() ? Matching(T, open) : T.size();
  if (close >= T.size()) return;
  TToks body;
  std::vector<TToks> clauses;
  static const QStringList kStarts = {
      QStringLiteral("RETURNS"), QStringLiteral("LANGUAGE"),  QStringLiteral("IMMUTABLE"),
      QStringLiteral("STABLE"),  QStringLiteral("VOLATILE"),  QStringLiteral("STRICT"),
      QStringLiteral("CALLED"),  QStringLiteral("SECURITY"),  QStringLiteral("LEAKPROOF"),
      QStringLiteral("COST"),    QStringLiteral("ROWS"),      QStringLiteral("PARALLEL"),
      QStringLiteral("SET"),     QStringLiteral("WINDOW"),    QStringLiteral("EXTERNAL"),
      QStringLiteral("NOT"),     QStringLiteral("TRANSFORM"), QStringLiteral("SUPPORT")};
  for (size_t i = close + 1; i < T.size(); ++i) {
    const TTok& t = T[i];
    // AS followed by a body or string is the code. A second string after a comma, as an object
    // file and symbol give it, goes with it.
    if (t.Is(u"AS") && i + 1 < T.size() &&
        (T[i + 1].Kind == TTokKind::Body || T[i + 1].Kind == TTokKind::String)) {
      body.push_back(T[++i]);
      if (i + 2 < T.size() && T[i + 1].IsPunct(u",") && T[i + 2].Kind == TTokKind::String) {
        body.push_back(T[++i]);
        body.push_back(T[++i]);
      }
      continue;
    }
    // Semicolons between and after the clauses are dropped.
    if (t.IsPunct(u";")) continue;
    // The first token after the arguments always opens a clause. A start word opens a new one,
    // except NOT right after RETURNS, which stays in the RETURNS clause.
    if (clauses.empty() ||
        (t.Kind == TTokKind::Word && kStarts.contains(t.Text, Qt::CaseInsensitive) &&
         !(t.Is(u"NOT") && !clauses.back().empty() && clauses.back().back().Is(u"RETURNS"))))
      clauses.emplace_back();
    clauses.back().push_back(t);
  }
  // The defaults the server leaves out.
  std::vector<QString> kept;
  for (const TToks& c : clauses) {
    const QString text = Join(c);
    if (text.compare(u"VOLATILE", Qt::CaseInsensitive) == 0 ||
        text.compare(u"CALLED ON NULL INPUT", Qt::CaseInsensitive) == 0 ||
        text.compare(u"SECURITY INVOKER", Qt::CaseInsensitive) == 0 ||
        text.compare(u"PARALLEL UNSAFE", Qt::CaseInsensitive) == 0 ||
        text.compare(u"NOT LEAKPROOF", Qt::CaseInsensitive) == 0)
      continue;
    // Example: RETURNS INTEGER LANGUAGE PLPGSQL VOLATILE loses VOLATILE, and then sorts as
    // LANGUAGE PLPGSQL, RETURNS INTEGER.
    kept.push_back(text);
  }
  std::sort(kept.begin(), kept.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  TToks out(T.begin(), T.begin() + static_cast<long>(close) + 1);
  for (const QString& c : kept)
    out.push_back({TTokKind::Word, c});
  if (!body.empty()) {
    out.push_back(W("AS"));
    out.insert(out.end(), body.begin(), body.end());
  }
  T.swap(out);
}

// A quoted number compared with a column takes the column's number type.
void ComparedNumbers(TToks& T) {
  // Only a quoted plain decimal next to a punctuation comparison changes: X = '5' becomes X = 5,
  // and '-2' becomes - 2. A literal next to LIKE or IN keeps its quotes.
  static const QRegularExpression number(QStringLiteral("^'-?[0-9]+(\\.[0-9]*)?'$"));
  for (size_t k = 0; k < T.size(); ++k) {
    if (T[k].Kind != TTokKind::String || !number.match(T[k].Text).hasMatch()) continue;
    const bool compared =
        (k > 0 && T[k - 1].Kind == TTokKind::Punct && IsComparison(T[k - 1])) ||
        (k + 1 < T.size() && T[k + 1].Kind == TTokKind::Punct && IsComparison(T[k + 1]));
    if (!compared) continue;
    const QString v = T[k].Text.mid(1, T[k].Text.size() - 2);
    if (v.startsWith(u'-')) {
      T[k] = {TTokKind::Number, v.mid(1)};
      T.insert(T.begin() + static_cast<long>(k), P("-"));
      // Steps over the number that now follows the inserted minus.
      ++k;
    } else {
      T[k] = {TTokKind::Number, v};
    }
  }
}

// Type names PostgreSQL writes in full.
void PostgresTypeNames(TToks& T) {
  struct TAlias {
    const char* From;
    const char* To;
  };
  static const TAlias kAliases[] = {{"INT", "INTEGER"},
                                    {"INT4", "INTEGER"},
                                    {"INT8", "BIGINT"},
                                    {"INT2", "SMALLINT"},
                                    {"BOOL", "BOOLEAN"},
                                    {"DECIMAL", "NUMERIC"},
                                    {"FLOAT8", "DOUBLE PRECISION"},
                                    {"FLOAT4", "REAL"},
                                    {"VARCHAR", "CHARACTER VARYING"},
                                    {"TIMESTAMPTZ", "TIMESTAMP WITH TIME ZONE"}};
  for (size_t k = 0; k < T.size(); ++k) {
    // Quoted names and qualified words keep their text.
    if (T[k].Kind != TTokKind::Word) continue;
    if (k > 0 && T[k - 1].IsPunct(u".")) continue;
    for (const TAlias& a : kAliases)
      if (T[k].Is(QLatin1StringView(a.From))) {
        // Multi-word full names become separate words: VARCHAR becomes CHARACTER VARYING. The
        // inserted words are no aliases, so they stay as they are on the next steps.
        const QStringList words = QString::fromLatin1(a.To).split(u' ');
        T[k].Text = words.first();
        for (qsizetype w = 1; w < words.size(); ++w)
          T.insert(T.begin() + static_cast<long>(k) + w, {TTokKind::Word, words.at(w)});
        break;
      }
  }
}

// "SET TERM ^ ;" and the terminator it sets: statements ended with it end
// with a semicolon, as the server keeps them (one end is one end: "END;^"
// and "END^" are alike).
void FirebirdTerminators(TToks& T) {
  TToks out;
  // term is the current statement terminator; it starts as the semicolon.
  TToks term{P(";")};
  auto at = [&](size_t k, const TToks& Seq) {
    if (k + Seq.size() > T.size()) return false;
    for (size_t i = 0; i < Seq.size(); ++i)
      if (T[k + i].Kind != Seq[i].Kind || T[k + i].Text != Seq[i].Text) return false;
    return true;
  };
  for (size_t k = 0; k < T.size();) {
    // The tokens after SET TERM up to the current terminator become the new one. SET TERM ^ ; sets
    // ^, and a later SET TERM ; ^ sets the semicolon back.
    if (T[k].Is(u"SET") && k + 1 < T.size() && T[k + 1].Is(u"TERM")) {
      TToks next;
      size_t j = k + 2;
      while (j < T.size() && !at(j, term))
        next.push_back(T[j++]);
      // std::min keeps k in range when the terminator never comes.
      k = std::min(T.size(), j + term.size());
      if (!next.empty()) term = next;
      continue;
    }
    // A statement end with a terminator other than the semicolon becomes one semicolon, unless one
    // is already there; END ; ^ and END ^ both give END ;.
    if (!(term.size() == 1 && term[0].IsPunct(u";")) && at(k, term)) {
      if (out.empty() || !out.back().IsPunct(u";")) out.push_back(P(";"));
      k += term.size();
      continue;
    }
    // Repeated semicolons collapse into one.
    if (T[k].IsPunct(u";") && !out.empty() && out.back().IsPunct(u";")) {
      ++k;
      continue;
    }
    out.push_back(T[k++]);
  }
  T.swap(out);
}

// A BLOB in one form: its subtype named (0, the default, is BINARY; 1 is
// TEXT) and the default segment size of 80 left out; "BLOB (80, 1)" is
// "BLOB SUB_TYPE 1 SEGMENT SIZE 80".
void FirebirdBlobs(TToks& T) {
  TToks out;
  for (size_t k = 0; k < T.size(); ++k) {
    if (!T[k].Is(u"BLOB") || (k > 0 && T[k - 1].IsPunct(u"."))) {
      out.push_back(T[k]);
      continue;
    }
    QString subType = QStringLiteral("0");
    QString segment = QStringLiteral("80");
    size_t e = k + 1;
    // BLOB ( segment [, subtype] ) is read first. A parenthesis that does not close where expected
    // leaves BLOB as written, and the tokens after it go through the loop as usual.
    if (e + 2 < T.size() && IsOpen(T[e]) && T[e + 1].Kind == TTokKind::Number) {
      segment = T[e + 1].Text;
      e += 2;
      if (e + 1 < T.size() && T[e].IsPunct(u",")) {
        subType = T[e + 1].Text;
        e += 2;
      }
      if (e >= T.size() || !IsClose(T[e])) {
        out.push_back(T[k]);
        continue;
      }
      ++e;
    }
    // SUB_TYPE and SEGMENT SIZE may follow in either order, and each may appear several times; the
    // last one counts.
    for (;;) {
      if (e + 1 < T.size() && T[e].Is(u"SUB_TYPE")) {
        subType = T[e + 1].Text;
        e += 2;
      } else if (e + 2 < T.size() && T[e].Is(u"SEGMENT") && T[e + 1].Is(u"SIZE")) {
        segment = T[e + 2].Text;
        e += 3;
      } else {
        break;
      }
    }
    if (subType == u"0") subType = QStringLiteral("BINARY");
    if (subType == u"1") subType = QStringLiteral("TEXT");
    // Subtype names are upper-cased, so text and TEXT agree. A plain BLOB becomes BLOB SUB_TYPE
    // BINARY.
    out.insert(out.end(), {W("BLOB"), W("SUB_TYPE"), {TTokKind::Word, UpperCase(subType)}});
    if (segment != u"80")
      out.insert(out.end(), {W("SEGMENT"), W("SIZE"), {TTokKind::Number, segment}});
    k = e - 1;
  }
  T.swap(out);
}

// Type spellings of one meaning: NCHAR is CHAR in ISO8859_1 (NCHAR VARYING
// and NATIONAL CHARACTER likewise), and DECIMAL or NUMERIC alone holds nine
// digits without a scale.
void FirebirdTypes(TToks& T) {
  TToks out;
  for (size_t k = 0; k < T.size(); ++k) {
    const bool qualified = k > 0 && T[k - 1].IsPunct(u".");
    // DECIMAL or NUMERIC with (9) or (9, 0) keeps only its name. end is the index of the closing
    // parenthesis, which the loop's step then passes.
    if (!qualified && (T[k].Is(u"DECIMAL") || T[k].Is(u"NUMERIC")) && k + 3 < T.size() &&
        IsOpen(T[k + 1]) && T[k + 2].Text == u"9") {
      size_t end = 0;
      if (IsClose(T[k + 3])) end = k + 3;
      if (k + 5 < T.size() && T[k + 3].IsPunct(u",") && T[k + 4].Text == u"0" && IsClose(T[k + 5]))
        end = k + 5;
      if (end > 0) {
        out.push_back(T[k]);
        k = end;
        continue;
      }
    }
    size_t e = k;
    if (!qualified && T[k].Is(u"NCHAR"))
      e = k + 1;
    else if (!qualified && T[k].Is(u"NATIONAL") && k + 1 < T.size() &&
             (T[k + 1].Is(u"CHAR") || T[k + 1].Is(u"CHARACTER")))
      e = k + 2;
    if (e == k) {
      out.push_back(T[k]);
      continue;
    }
    // NCHAR VARYING ( 10 ) becomes VARCHAR ( 10 ) CHARACTER SET ISO8859_1, and NATIONAL CHARACTER
    // becomes CHAR CHARACTER SET ISO8859_1.
    const bool varying = e < T.size() && T[e].Is(u"VARYING");
    if (varying) ++e;
    out.push_back(W(varying ? "VARCHAR" : "CHAR"));
    if (e < T.size() && IsOpen(T[e])) {
      const size_t close = Matching(T, e);
      for (; e < T.size() && e <= close; ++e)
        out.push_back(T[e]);
    }
    // A character set that is written out is kept, and none is added.
    if (!(e + 1 < T.size() && T[e].Is(u"CHARACTER") && T[e + 1].Is(u"SET")))
      out.insert(out.end(), {W("CHARACTER"), W("SET"), W("ISO8859_1")});
    // Makes the loop resume at the first token after the rewritten type.
    k = e - 1;
  }
  T.swap(out);
}

// The name a select item gives its column: its alias, or the column it
// names; empty for an expression without an alias.
QString SelectItemName(const TToks& T, size_t Begin, size_t End) {
  auto isName = [&](size_t i) {
    return T[i].Kind == TTokKind::Word || T[i].Kind == TTokKind::Quoted;
  };
  // The last token must be a name, so F ( X ) or A + B gives an empty name.
  if (End <= Begin || !isName(End - 1)) return QString();
  const size_t last = End - 1;
  if (last == Begin) return T[last].Text;
  if (T[last - 1].Is(u"AS")) return T[last].Text;
  // A qualified column: names joined by dots, nothing else.
  for (size_t i = Begin; i < last; i += 2)
    if (!isName(i) || !T[i + 1].IsPunct(u".")) return QString();
  return (last - Begin) % 2 == 0 ? T[last].Text : QString();
}

// A view's column list that only repeats the names its select list gives:
// some servers write it out for every view, others never do.
void RedundantViewColumns(TToks& T) {
  size_t k = 0;
  // VIEW is looked for only among the first five tokens, as in CREATE OR REPLACE VIEW.
  while (k < T.size() && k < 5 && !T[k].Is(u"VIEW"))
    ++k;
  if (k >= T.size() || !T[k].Is(u"VIEW")) return;
  // open skips the view name and any dotted parts of it.
  size_t open = k + 2;
  while (open + 1 < T.size() && T[open].IsPunct(u"."))
    open += 2;
  if (open + 2 >= T.size() || !IsOpen(T[open])) return;
  const size_t close = Matching(T, open);
  if (close + 2 >= T.size() || !T[close + 1].Is(u"AS") || !T[close + 2].Is(u"SELECT")) return;
  QStringList listed;
  // The list must be plain names separated by commas; anything else leaves the view unchanged.
  for (size_t i = open + 1; i < close; i += 2) {
    if (T[i].Kind != TTokKind::Word && T[i].Kind != TTokKind::Quoted) return;
    if (i + 1 < close && !T[i + 1].IsPunct(u",")) return;
    listed.append(T[i].Text);
  }
  QStringList given;
  size_t begin = close + 3;
  if (begin < T.size() && (T[begin].Is(u"DISTINCT") || T[begin].Is(u"ALL"))) ++begin;
  int depth = 0;
  // Running to T.size() itself handles a select with no FROM.
  for (size_t i = begin; i <= T.size(); ++i) {
    const bool end = i == T.size() || (depth == 0 && (T[i].Is(u"FROM") || T[i].IsPunct(u",")));
    if (end) {
      given.append(SelectItemName(T, begin, i));
      if (i == T.size() || T[i].Is(u"FROM")) break;
      begin = i + 1;
      continue;
    }
    if (IsOpen(T[i])) ++depth;
    if (IsClose(T[i])) --depth;
  }
  // Names are compared exactly and in order. CREATE VIEW V (A, B) AS SELECT A, T . B FROM T drops
  // ( A , B ); an expression item gives an empty name and keeps the list.
  if (given != listed) return;
  T.erase(T.begin() + static_cast<long>(open), T.begin() + static_cast<long>(close) + 1);
}

} // namespace

TSqlDialect SqlDialectOf(const QString& DefinitionName) {
  // The dialect is read from the start of the definition name, ignoring case. MariaDB counts as
  // MySQL and InterBase as Firebird; any other name is Generic.
  const QString n = UpperCase(DefinitionName);
  if (n.startsWith(QLatin1String("POSTGRESQL"))) return TSqlDialect::PostgreSQL;
  if (n.startsWith(QLatin1String("MYSQL")) || n.startsWith(QLatin1String("MARIADB")))
    return TSqlDialect::MySQL;
  if (n.startsWith(QLatin1String("FIREBIRD")) || n.startsWith(QLatin1String("INTERBASE")))
    return TSqlDialect::Firebird;
  return TSqlDialect::Generic;
}

namespace {

TToks NormalizedTokens(const QString& Text, const TSqlNormalizeOptions& Options) {
  TToks t = Tokenize(Text, Options);
  // Qualifiers go first, so that every later pass sees bare names.
  DropQualifiers(t, Options.DefaultSchemas);
  if (Options.Column) Defaults(t, Options.Dialect == TSqlDialect::MySQL);
  JoinWords(t);
  if (Options.Column) DefaultSizes(t, Options.Dialect == TSqlDialect::MySQL);
  // DropCasts runs before ComparedNumbers and InAsArray, so literals have lost their casts.
  // PostgresTypeNames runs before PostgresRoutineHeader, so clause texts hold full type names.
  if (Options.Dialect == TSqlDialect::PostgreSQL) {
    DropCasts(t);
    ComparedNumbers(t);
    InAsArray(t);
    PostgresTypeNames(t);
    PostgresRoutineHeader(t);
  }
  if (Options.Dialect == TSqlDialect::MySQL) MySqlClauses(t);
  if (Options.Dialect == TSqlDialect::Firebird) {
    FirebirdTerminators(t);
    FirebirdBlobs(t);
    FirebirdTypes(t);
  }
  RedundantViewColumns(t);
  // BETWEEN is expanded before DropParentheses, so the groups it adds are thinned with the rest.
  ExpandBetween(t);
  DropParentheses(t);
  // Trailing semicolons, however many, are dropped, so a statement with and without its end
  // compares alike.
  while (!t.empty() && t.back().IsPunct(u";"))
    t.pop_back();
  return t;
}

// The value of a literal written where PostgreSQL writes true or false:
// 1 or 0, -1 when it is none.
int BooleanValue(const TTok& T) {
  QString v = T.Text;
  // A string is unquoted, trimmed and upper-cased: ' yes ' gives 1. A number counts only as 1 or
  // 0, so 2 gives -1; words always give -1.
  if (T.Kind == TTokKind::String) v = v.mid(1, v.size() - 2).trimmed().toUpper();
  if (T.Kind != TTokKind::String && T.Kind != TTokKind::Number) return -1;
  if (v == u"1" || v == u"T" || v == u"TRUE" || v == u"Y" || v == u"YES" || v == u"ON") return 1;
  if (v == u"0" || v == u"F" || v == u"FALSE" || v == u"N" || v == u"NO" || v == u"OFF") return 0;
  return -1;
}

} // namespace

QString NormalizeSqlCode(const QString& Text, const TSqlNormalizeOptions& Options) {
  // Body tokens keep their inner spaces from their own join.
  return Join(NormalizedTokens(Text, Options));
}

bool SameSqlCode(const QString& A, const QString& B, const TSqlNormalizeOptions& Options) {
  const TToks a = NormalizedTokens(A, Options);
  const TToks b = NormalizedTokens(B, Options);
  // Texts of different token counts never match.
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (a[k].Text == b[k].Text) continue;
    // PostgreSQL writes true and false only for a boolean, where the other
    // side's '1' or 't' means the same; elsewhere such a literal keeps its
    // value.
    if (Options.Dialect != TSqlDialect::PostgreSQL) return false;
    // Whichever side holds TRUE or FALSE is the word. When neither does, the test below rejects
    // the pair.
    const TTok& word = a[k].Is(u"TRUE") || a[k].Is(u"FALSE") ? a[k] : b[k];
    const TTok& literal = &word == &a[k] ? b[k] : a[k];
    if (!(word.Is(u"TRUE") || word.Is(u"FALSE"))) return false;
    // TRUE against 1, 't' or 'yes' matches; FALSE against 1 does not.
    if (BooleanValue(literal) != (word.Is(u"TRUE") ? 1 : 0)) return false;
  }
  return true;
}
