#include "dbaccess/CatalogLocal.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

TCatalogSQLite3::TCatalogSQLite3() {
  FObjectTypes = {cotTable, cotForeignKey, cotView, cotTrigger, cotCheckConstraint};
}

namespace {
// The characters that may change the state of the split: quotes, comment
// openers, brackets and commas. All of them are ASCII.
constexpr bool SplitSign(char16_t C) {
  constexpr quint64 low = (1ull << '"') | (1ull << '\'') | (1ull << '(') | (1ull << ')') |
                          (1ull << ',') | (1ull << '-') | (1ull << '/');
  constexpr quint64 high = (1ull << ('[' - 64)) | (1ull << ('`' - 64));
  return C < 64 ? ((low >> C) & 1) != 0 : C < 128 && ((high >> (C - 64)) & 1) != 0;
}

// SQLiteTableParts, each part handed to Take as a view that lasts as long as
// Sql where no comment was left out of it, and only during the call where
// one was; Close gets the place of the list's closing bracket (-1 when there
// is none) and Comments whether comments were left out.
template <typename F>
void SplitTableParts(const QString& Sql, qsizetype* Close, bool* Comments, F&& Take) {
  if (Close) *Close = -1;
  if (Comments) *Comments = false;
  QString current;
  int depth = 0;
  const qsizetype n = Sql.size();
  const QChar* s = Sql.constData();
  // Text inside the brackets is copied in runs, not a character at a time:
  // every table's statement is split on a large read.
  qsizetype run = -1;
  auto flush = [&](qsizetype End) {
    if (run >= 0) current.append(s + run, End - run);
    run = -1;
  };
  auto keep = [&](qsizetype At) {
    if (run < 0) run = At;
  };
  // A part that is one run is a view of the statement, without a copy.
  auto take = [&](qsizetype End) {
    if (current.isEmpty() && run >= 0) {
      Take(QStringView(s + run, End - run).trimmed());
      run = -1;
    } else {
      flush(End);
      Take(QStringView(current).trimmed());
      current.clear();
    }
  };
  for (qsizetype i = 0; i < n; ++i) {
    const QChar ch = s[i];
    if (!SplitSign(ch.unicode())) {
      // Plain text up to the next sign belongs to the run as it stands.
      if (depth > 0) keep(i);
      while (i + 1 < n && !SplitSign(s[i + 1].unicode()))
        ++i;
      continue;
    }
    const QChar next = i + 1 < n ? s[i + 1] : QChar();
    if (ch == u'\'' || ch == u'"' || ch == u'`' || ch == u'[') {
      const QChar close = ch == u'[' ? QChar(u']') : ch;
      qsizetype j = i + 1;
      for (; j < n; ++j)
        if (s[j] == close) {
          // A doubled quote stands for itself.
          if (close != u']' && j + 1 < n && s[j + 1] == close) {
            ++j;
            continue;
          }
          break;
        }
      if (depth > 0) keep(i);
      i = j;
      continue;
    }
    if (ch == u'-' && next == u'-') {
      if (Comments) *Comments = true;
      flush(i);
      while (i < n && s[i] != u'\n')
        ++i;
      continue;
    }
    if (ch == u'/' && next == u'*') {
      if (Comments) *Comments = true;
      flush(i);
      const qsizetype end = Sql.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? n : end + 1;
      continue;
    }
    if (ch == u'(' && ++depth == 1) continue;
    if (ch == u')' && --depth == 0) {
      take(i);
      if (Close) *Close = i;
      break;
    }
    if (ch == u',' && depth == 1) {
      take(i);
      continue;
    }
    if (depth > 0) keep(i);
  }
}
} // namespace

QStringList SQLiteTableParts(const QString& Sql) {
  QStringList parts;
  SplitTableParts(Sql, nullptr, nullptr, [&](QStringView Part) { parts.append(Part.toString()); });
  return parts;
}

namespace {
// The words the grammar of a table or index statement turns on.
enum TKeyword : quint8 {
  kwNone,
  kwAction,
  kwAlways,
  kwAs,
  kwAsc,
  kwCascade,
  kwCheck,
  kwCollate,
  kwConstraint,
  kwDefault,
  kwDelete,
  kwDesc,
  kwForeign,
  kwGenerated,
  kwInsert,
  kwKey,
  kwMatch,
  kwNo,
  kwNot,
  kwNull,
  kwOn,
  kwPrimary,
  kwReferences,
  kwRestrict,
  kwRowid,
  kwSet,
  kwStrict,
  kwUnique,
  kwUpdate,
  kwWithout
};

// Keywords are written in capitals; the product reads them in any case of
// the ASCII letters, and only those. Every word of every statement is looked
// up once, when it is cut out.
// A word of up to 12 ASCII letters as a number, 5 bits a letter.
constexpr quint64 Packed(const char* Upper) {
  quint64 out = 0;
  for (int i = 0; Upper[i]; ++i)
    out = out << 5 | quint64(Upper[i] - 'A' + 1);
  return out;
}

struct TKeywordEntry {
  quint64 Packed = 0;
  TKeyword Key = kwNone;
};
constexpr TKeywordEntry KeywordList[] = {{Packed("ACTION"), kwAction},
                                         {Packed("ALWAYS"), kwAlways},
                                         {Packed("AS"), kwAs},
                                         {Packed("ASC"), kwAsc},
                                         {Packed("CASCADE"), kwCascade},
                                         {Packed("CHECK"), kwCheck},
                                         {Packed("COLLATE"), kwCollate},
                                         {Packed("CONSTRAINT"), kwConstraint},
                                         {Packed("DEFAULT"), kwDefault},
                                         {Packed("DELETE"), kwDelete},
                                         {Packed("DESC"), kwDesc},
                                         {Packed("FOREIGN"), kwForeign},
                                         {Packed("GENERATED"), kwGenerated},
                                         {Packed("INSERT"), kwInsert},
                                         {Packed("KEY"), kwKey},
                                         {Packed("MATCH"), kwMatch},
                                         {Packed("NO"), kwNo},
                                         {Packed("NOT"), kwNot},
                                         {Packed("NULL"), kwNull},
                                         {Packed("ON"), kwOn},
                                         {Packed("PRIMARY"), kwPrimary},
                                         {Packed("REFERENCES"), kwReferences},
                                         {Packed("RESTRICT"), kwRestrict},
                                         {Packed("ROWID"), kwRowid},
                                         {Packed("SET"), kwSet},
                                         {Packed("STRICT"), kwStrict},
                                         {Packed("UNIQUE"), kwUnique},
                                         {Packed("UPDATE"), kwUpdate},
                                         {Packed("WITHOUT"), kwWithout}};
// The keywords by their number modulo a size at which no two share a slot
// (checked when compiling).
constexpr quint64 KeywordSlots = 107;
constexpr std::array<TKeywordEntry, KeywordSlots> KeywordTable = [] {
  std::array<TKeywordEntry, KeywordSlots> table{};
  for (const TKeywordEntry& e : KeywordList) {
    if (table[e.Packed % KeywordSlots].Key != kwNone) throw "two keywords share a slot";
    table[e.Packed % KeywordSlots] = e;
  }
  return table;
}();

TKeyword KeywordOf(QStringView Word) {
  const qsizetype n = Word.size();
  // Most words are names, many of them ending in a digit.
  if (n < 2 || n > 10 || (Word[n - 1].unicode() | 0x20u) < u'a') return kwNone;
  quint64 packed = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = Word[i].unicode() & ~0x20u;
    if (c < u'A' || c > u'Z') return kwNone;
    packed = packed << 5 | quint64(c - u'A' + 1);
  }
  const TKeywordEntry& e = KeywordTable[packed % KeywordSlots];
  return e.Packed == packed ? e.Key : kwNone;
}

// Texts that repeat from table to table (column names, types, defaults) are
// made once and shared: a small table of the thread's own, a slot per hash,
// a newer text taking the slot of an older one.
QString SharedText(QStringView Text) {
  thread_local std::array<QString, 1024> pool;
  size_t h = static_cast<size_t>(Text.size());
  for (const QChar c : Text)
    h = h * 31 + c.unicode();
  QString& slot = pool[(h ^ (h >> 10)) & 1023];
  if (slot.size() != Text.size() ||
      std::memcmp(slot.constData(), Text.data(), static_cast<size_t>(Text.size()) * sizeof(QChar)))
    slot = Text.toString();
  return slot;
}

// A piece of a table part: a word, a name in quotes, a literal, a bracketed
// group (its inner text kept as written) or a sign. Its text is a view of
// the part, which has to outlive it: a name in quotes keeps its doubled
// quotes there, String() undoes them.
struct TPartToken {
  enum TKind : quint8 { Word, Quoted, Literal, Group, Sign } Kind;
  TKeyword Key = kwNone;
  bool Doubled = false;
  QStringView Text;
  qsizetype Begin = 0, End = 0; // where it stands in the part, brackets and quotes included
  bool Is(TKeyword K) const { return Key == K; }
  bool IsSign(char16_t C) const { return Kind == Sign && Text.front() == C; }
  QString String() const {
    if (!Doubled) return SharedText(Text);
    // The quote is the character before the text.
    const QChar quote = *(Text.data() - 1);
    QString out;
    out.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
      out.append(Text[i]);
      if (Text[i] == quote) ++i;
    }
    return out;
  }
};

// A run of tokens, a part of a longer list.
class TTokenSpan {
public:
  TTokenSpan(const TPartToken* Data, qsizetype Size) : FData(Data), FSize(Size) {}
  qsizetype size() const { return FSize; }
  bool isEmpty() const { return FSize == 0; }
  const TPartToken& at(qsizetype I) const { return FData[I]; }
  const TPartToken& first() const { return FData[0]; }
  const TPartToken* begin() const { return FData; }
  const TPartToken* end() const { return FData + FSize; }

private:
  const TPartToken* FData;
  qsizetype FSize;
};

// The tokens of a part: a plain array that keeps its room from part to part.
class TTokens {
public:
  // Tokens From to To (not included).
  TTokenSpan Span(qsizetype From, qsizetype To) const { return {FItems.data() + From, To - From}; }
  operator TTokenSpan() const { return Span(0, size()); }
  qsizetype size() const { return static_cast<qsizetype>(FItems.size()); }
  bool isEmpty() const { return FItems.empty(); }
  const TPartToken& at(qsizetype I) const { return FItems[static_cast<size_t>(I)]; }
  const TPartToken& first() const { return FItems.front(); }
  void clear() { FItems.clear(); }
  void append(const TPartToken& T) { FItems.push_back(T); }
  std::vector<TPartToken>::const_iterator begin() const { return FItems.begin(); }
  std::vector<TPartToken>::const_iterator end() const { return FItems.end(); }

private:
  std::vector<TPartToken> FItems;
};

// The ASCII characters of a name: letters, digits, "_" and "$".
constexpr std::array<bool, 128> NameChars = [] {
  std::array<bool, 128> out{};
  for (int c = 0; c < 128; ++c)
    out[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
             c == '_' || c == '$';
  return out;
}();

constexpr bool NameChar(char16_t C) {
  return C < 128 && NameChars[C];
}

// The tokens of Part into Out, which keeps its room from part to part.
// Given Close, Part is the inside of a table's column list: the tokens end at
// its closing bracket, whose place goes to Close (-1 without one), and
// Comments tells whether a comment was met (the tokens then end there).
void PartTokens(QStringView Part, TTokens& out, qsizetype* Close = nullptr,
                bool* Comments = nullptr) {
  out.clear();
  if (Close) *Close = -1;
  if (Comments) *Comments = false;
  const qsizetype n = Part.size();
  const QChar* s = Part.data();
  // The end of a quoted run starting at i, doubled quotes inside; Doubled
  // tells whether there were any.
  auto quotedEnd = [&](qsizetype i, bool* Doubled) {
    const char16_t close = s[i] == u'[' ? u']' : s[i].unicode();
    qsizetype j = i + 1;
    for (; j < n; ++j)
      if (s[j] == close) {
        if (close != u']' && j + 1 < n && s[j + 1] == close) {
          if (Doubled) *Doubled = true;
          ++j;
          continue;
        }
        break;
      }
    return std::min(j, n - 1);
  };
  // A comment opening at i (at a "-" or "/"), looked for in a column list
  // only.
  auto comment = [&](qsizetype i) {
    return Close && i + 1 < n &&
           ((s[i] == u'-' && s[i + 1] == u'-') || (s[i] == u'/' && s[i + 1] == u'*'));
  };
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t ch = s[i].unicode();
    if (ch == u' ' || (ch <= 0x0d && ch >= 0x09) || (ch >= 0x80 && s[i].isSpace())) continue;
    if (NameChar(ch) || (ch >= 0x80 && s[i].isLetterOrNumber())) {
      qsizetype j = i + 1;
      while (j < n &&
             (NameChar(s[j].unicode()) || (s[j].unicode() >= 0x80 && s[j].isLetterOrNumber())))
        ++j;
      const QStringView word(s + i, j - i);
      out.append({TPartToken::Word, KeywordOf(word), false, word, i, j});
      i = j - 1;
      continue;
    }
    if (Close && ch == u')') {
      *Close = i;
      return;
    }
    if ((ch == u'-' || ch == u'/') && comment(i)) {
      *Comments = true;
      return;
    }
    if (ch == u'"' || ch == u'`' || ch == u'[') {
      bool doubled = false;
      const qsizetype j = quotedEnd(i, &doubled);
      out.append({TPartToken::Quoted, kwNone, doubled, Part.sliced(i + 1, j - i - 1), i, j + 1});
      i = j;
    } else if (ch == u'\'') {
      const qsizetype j = quotedEnd(i, nullptr);
      out.append({TPartToken::Literal, kwNone, false, Part.sliced(i, j - i + 1), i, j + 1});
      i = j;
    } else if (ch == u'(') {
      int depth = 0;
      qsizetype j = i;
      for (; j < n; ++j) {
        const char16_t c = s[j].unicode();
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
          j = quotedEnd(j, nullptr);
          continue;
        }
        if ((c == u'-' || c == u'/') && comment(j)) {
          *Comments = true;
          return;
        }
        if (c == u'(') ++depth;
        if (c == u')' && --depth == 0) break;
      }
      out.append({TPartToken::Group, kwNone, false,
                  Part.mid(i + 1, std::min(j, n) - i - 1).trimmed(), i, std::min(j + 1, n)});
      i = j;
    } else {
      out.append({TPartToken::Sign, kwNone, false, QStringView(s + i, 1), i, i + 1});
    }
  }
}

// The tokens of Part in a buffer of the thread's own, for a helper that is
// done with them before it calls itself again.
const TTokens& ScratchTokens(QStringView Part) {
  thread_local TTokens out;
  PartTokens(Part, out);
  return out;
}

// "a COLLATE NOCASE, [b] DESC" -> a, b.
QStringList GroupNames(QStringView Group) {
  QStringList names;
  bool first = true;
  for (const TPartToken& t : ScratchTokens(Group)) {
    if (t.IsSign(u',')) {
      first = true;
    } else if (first) {
      names.append(t.String());
      first = false;
    }
  }
  return names;
}
} // namespace

namespace {
// The constraints one part writes, in order; Named only: just the named ones
// and the checks.
void PartConstraints(TTokenSpan t, bool NamedOnly, QList<TSQLiteConstraint>& Out) {
  if (t.isEmpty()) return;
  const qsizetype n = t.size();
  auto group = [&](qsizetype k) { return k < n && t.at(k).Kind == TPartToken::Group; };
  const TPartToken& head = t.first();
  const bool table = head.Is(kwConstraint) || head.Is(kwPrimary) || head.Is(kwUnique) ||
                     head.Is(kwCheck) || head.Is(kwForeign);
  const QString column = table ? QString() : head.String();
  QString name;
  for (qsizetype k = table ? 0 : 1; k < n;) {
    if (t.at(k).Is(kwConstraint) && k + 1 < n) {
      name = t.at(k + 1).String();
      k += 2;
      continue;
    }
    TSQLiteConstraint c;
    c.Name = name;
    c.Column = column;
    name.clear();
    if (t.at(k).Is(kwPrimary) && k + 1 < n && t.at(k + 1).Is(kwKey)) {
      c.Kind = QStringLiteral("PRIMARY");
      k += 2;
    } else if (t.at(k).Is(kwUnique)) {
      c.Kind = QStringLiteral("UNIQUE");
      ++k;
    } else if (t.at(k).Is(kwCheck) && group(k + 1)) {
      c.Kind = QStringLiteral("CHECK");
      c.Body = t.at(k + 1).Text.toString();
      k += 2;
    } else if (t.at(k).Is(kwForeign) && k + 1 < n && t.at(k + 1).Is(kwKey) && group(k + 2)) {
      c.Kind = QStringLiteral("FOREIGN");
      c.Columns = GroupNames(t.at(k + 2).Text);
      k += 3;
    } else if (t.at(k).Is(kwReferences) && !column.isEmpty()) {
      c.Kind = QStringLiteral("FOREIGN");
      c.Columns = QStringList{column};
    } else {
      ++k;
      continue;
    }
    if (c.Kind == u"PRIMARY" || c.Kind == u"UNIQUE") {
      if (group(k))
        c.Columns = GroupNames(t.at(k++).Text);
      else if (!column.isEmpty())
        c.Columns = QStringList{column};
    }
    if (c.Kind == u"FOREIGN" && k < n && t.at(k).Is(kwReferences)) {
      if (k + 1 < n) c.Parent = t.at(k + 1).String();
      k += 2;
    }
    if (!NamedOnly || !c.Name.isEmpty() || c.Kind == u"CHECK") Out.append(std::move(c));
  }
}

// Only a part with one of these words can name a constraint or hold a check.
bool NamesOrChecks(TTokenSpan t) {
  return std::any_of(t.begin(), t.end(),
                     [](const TPartToken& w) { return w.Is(kwConstraint) || w.Is(kwCheck); });
}
} // namespace

QList<TSQLiteConstraint> SQLiteTableConstraints(const QString& Sql, bool NamedOnly) {
  QList<TSQLiteConstraint> out;
  for (const QString& part : SQLiteTableParts(Sql)) {
    // Most parts are plain columns: a part without the words is not split.
    if (NamedOnly && !part.contains(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive) &&
        !part.contains(QLatin1String("CHECK"), Qt::CaseInsensitive))
      continue;
    TTokens t;
    PartTokens(part, t);
    PartConstraints(t, NamedOnly, out);
  }
  return out;
}

namespace {
// The end of the literal, number or name that starts at At, as the product's
// tokenizer reads it; -1 for anything else.
qsizetype TermEnd(QStringView Part, qsizetype At) {
  const qsizetype n = Part.size();
  if (At >= n) return -1;
  const QChar ch = Part.at(At);
  auto quoted = [&](qsizetype From) -> qsizetype {
    const QChar open = Part.at(From);
    const QChar close = open == u'[' ? QChar(u']') : open;
    for (qsizetype j = From + 1; j < n; ++j)
      if (Part.at(j) == close) {
        if (close != u']' && j + 1 < n && Part.at(j + 1) == close) {
          ++j;
          continue;
        }
        return j + 1;
      }
    return -1;
  };
  if (ch == u'\'' || ch == u'"' || ch == u'`' || ch == u'[') return quoted(At);
  if ((ch == u'x' || ch == u'X') && At + 1 < n && Part.at(At + 1) == u'\'') return quoted(At + 1);
  const bool number = ch.isDigit() || (ch == u'.' && At + 1 < n && Part.at(At + 1).isDigit());
  if (!number && !ch.isLetter() && ch != u'_' && ch != u'$') return -1;
  const bool hex =
      number && At + 1 < n && ch == u'0' && (Part.at(At + 1) == u'x' || Part.at(At + 1) == u'X');
  qsizetype j = At;
  while (j < n) {
    const QChar c = Part.at(j);
    if (c.isLetterOrNumber() || c == u'_' || c == u'$' || (number && c == u'.')) {
      ++j;
    } else if (number && !hex && (c == u'+' || c == u'-') && j > At &&
               (Part.at(j - 1) == u'e' || Part.at(j - 1) == u'E')) {
      ++j;
    } else {
      break;
    }
  }
  return j;
}

// The column's declared type as the product keeps it: "GENERATED ALWAYS"
// taken for part of the type is dropped, and the standard type names are
// kept in capitals.
QString StoredType(QStringView Type) {
  auto chop = [&](QLatin1String Word) {
    if (Type.size() < Word.size() || !Type.endsWith(Word, Qt::CaseInsensitive)) return false;
    Type.chop(Word.size());
    while (!Type.isEmpty() && Type.back().isSpace())
      Type.chop(1);
    return true;
  };
  if (Type.size() >= 16 && chop(QLatin1String("always"))) chop(QLatin1String("generated"));
  static const QString standards[] = {QStringLiteral("ANY"),  QStringLiteral("BLOB"),
                                      QStringLiteral("INT"),  QStringLiteral("INTEGER"),
                                      QStringLiteral("REAL"), QStringLiteral("TEXT")};
  for (const QString& standard : standards) {
    if (Type.size() != standard.size()) continue;
    // ASCII letters are compared here; anything else the way Qt folds case.
    bool same = true, ascii = true;
    for (qsizetype i = 0; i < Type.size() && same && ascii; ++i) {
      const char16_t c = Type[i].unicode();
      ascii = c < 128;
      same = (c & ~0x20u) == standard[i].unicode();
    }
    if (!ascii) same = Type.compare(standard, Qt::CaseInsensitive) == 0;
    if (same) return standard;
  }
  return SharedText(Type);
}

// The words that end a column's type.
bool Keyword(const TPartToken& T) {
  switch (T.Key) {
  case kwConstraint:
  case kwPrimary:
  case kwNot:
  case kwNull:
  case kwUnique:
  case kwCheck:
  case kwDefault:
  case kwCollate:
  case kwReferences:
  case kwAs:
    return true;
  default:
    return false;
  }
}
} // namespace

namespace {
// Names compare as the product compares them: ASCII letters without case,
// every other character as it stands.
bool SameName(QStringView A, QStringView B) {
  if (A.size() != B.size()) return false;
  for (qsizetype i = 0; i < A.size(); ++i) {
    const char16_t a = A[i].unicode(), b = B[i].unicode();
    if (a == b) continue;
    const char16_t la = a | 0x20;
    if (a >= 128 || b >= 128 || la != (b | 0x20) || la < u'a' || la > u'z') return false;
  }
  return true;
}

const TSQLiteColumn* ColumnNamed(const QList<TSQLiteColumn>& Columns, QStringView Name) {
  for (const TSQLiteColumn& c : Columns)
    if (SameName(c.Name, Name)) return &c;
  return nullptr;
}

// The name a token stands for where the grammar takes a name.
bool TokenName(const TPartToken& T, QString& Name) {
  if (T.Kind == TPartToken::Word || T.Kind == TPartToken::Quoted) {
    Name = T.String();
    return true;
  }
  if (T.Kind == TPartToken::Literal) {
    Name = T.Text.mid(1, T.Text.size() - 2)
               .toString()
               .replace(QStringLiteral("''"), QStringLiteral("'"));
    return true;
  }
  return false;
}

// A key list: "name [COLLATE name] [ASC | DESC], ...". Names in single
// quotes only where Literals allows them (the product reads them as names
// there and as values elsewhere). Given Columns, every name has to be one of
// them and takes its spelling. False for anything else (an expression).
bool KeyList(QStringView Group, const QList<TSQLiteColumn>* Columns, bool Literals,
             QStringList& Names, QList<bool>* Descending) {
  const TTokens& t = ScratchTokens(Group);
  const qsizetype n = t.size();
  for (qsizetype k = 0;;) {
    if (k >= n) return false;
    QString name;
    if ((t.at(k).Kind == TPartToken::Literal && !Literals) || !TokenName(t.at(k), name))
      return false;
    if (Columns) {
      const TSQLiteColumn* c = ColumnNamed(*Columns, name);
      if (!c) return false;
      name = c->Name;
    }
    ++k;
    if (k + 1 < n && t.at(k).Is(kwCollate) &&
        (t.at(k + 1).Kind == TPartToken::Word || t.at(k + 1).Kind == TPartToken::Quoted))
      k += 2;
    bool descending = false;
    if (k < n && (t.at(k).Is(kwAsc) || t.at(k).Is(kwDesc))) descending = t.at(k++).Is(kwDesc);
    Names.append(name);
    if (Descending) Descending->append(descending);
    if (k == n) return true;
    if (!t.at(k).IsSign(u',')) return false;
    ++k;
  }
}

// The clause after REFERENCES (at At): the parent, its columns, the actions.
// The place after it, -1 where it cannot be followed.
qsizetype ReadReference(TTokenSpan t, qsizetype At, TSQLiteForeignKey& Key) {
  const qsizetype n = t.size();
  qsizetype k = At + 1;
  if (k >= n || !TokenName(t.at(k), Key.Parent)) return -1;
  ++k;
  if (k < n && t.at(k).Kind == TPartToken::Group) {
    if (!KeyList(t.at(k).Text, nullptr, true, Key.To, nullptr)) return -1;
    ++k;
  }
  while (k < n) {
    const TPartToken& w = t.at(k);
    if (w.Is(kwOn) && k + 2 < n &&
        (t.at(k + 1).Is(kwDelete) || t.at(k + 1).Is(kwUpdate) || t.at(k + 1).Is(kwInsert))) {
      const TPartToken& on = t.at(k + 1);
      k += 2;
      // The actions as the pragma spells them, the same text for every key.
      static const QString setNull = QStringLiteral("SET NULL"),
                           setDefault = QStringLiteral("SET DEFAULT"),
                           noAction = QStringLiteral("NO ACTION"),
                           cascade = QStringLiteral("CASCADE"),
                           restrict = QStringLiteral("RESTRICT");
      const QString* action = nullptr;
      auto two = [&](TKeyword A, TKeyword B) {
        return t.at(k).Is(A) && k + 1 < n && t.at(k + 1).Is(B);
      };
      if (two(kwSet, kwNull)) {
        action = &setNull;
      } else if (two(kwSet, kwDefault)) {
        action = &setDefault;
      } else if (two(kwNo, kwAction)) {
        action = &noAction;
      } else if (t.at(k).Is(kwCascade)) {
        action = &cascade;
      } else if (t.at(k).Is(kwRestrict)) {
        action = & restrict;
      } else {
        return -1;
      }
      k += action == &cascade || action == & restrict ? 1 : 2;
      // ON INSERT is taken and ignored.
      if (on.Is(kwDelete)) Key.OnDelete = *action;
      if (on.Is(kwUpdate)) Key.OnUpdate = *action;
    } else if (w.Is(kwMatch) && k + 1 < n) {
      k += 2;
    } else {
      break;
    }
  }
  return k;
}

// A PRIMARY KEY or UNIQUE constraint in the order the statement gives them.
struct TKeyClause {
  TSQLiteIndex Index;
  bool ColumnLevel = false;
};

// The indexes the product makes for the constraints: a rowid table's
// INTEGER PRIMARY KEY is the rowid and has none (unless it is a column's own
// key written DESC); in a table without rowid that key gets its index last.
// A constraint over the columns of one made before makes no index of its
// own: that case, and a column twice in a key, is not followed here.
bool AutoIndexes(const QList<TKeyClause>& Clauses, const QList<TSQLiteColumn>& Columns,
                 bool WithoutRowid, QList<TSQLiteIndex>& Out) {
  auto add = [&](const TSQLiteIndex& x) {
    for (qsizetype i = 0; i < x.Columns.size(); ++i)
      for (qsizetype j = i + 1; j < x.Columns.size(); ++j)
        if (SameName(x.Columns.at(i), x.Columns.at(j))) return false;
    for (const TSQLiteIndex& made : Out)
      if (made.Columns.size() == x.Columns.size() &&
          std::equal(made.Columns.begin(), made.Columns.end(), x.Columns.begin(),
                     [](const QString& a, const QString& b) { return SameName(a, b); }))
        return false;
    Out.append(x);
    return true;
  };
  const TSQLiteIndex* last = nullptr;
  for (const TKeyClause& c : Clauses) {
    if (c.Index.Origin == u"pk" && c.Index.Columns.size() == 1 &&
        !(c.ColumnLevel && c.Index.Descending.first())) {
      const TSQLiteColumn* column = ColumnNamed(Columns, c.Index.Columns.first());
      if (column && column->Type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
        if (WithoutRowid) last = &c.Index;
        continue;
      }
    }
    if (!add(c.Index)) return false;
  }
  return !last || add(*last);
}
} // namespace

bool SQLiteStatementColumns(const QString& Sql, QList<TSQLiteColumn>& Columns) {
  TSQLiteTable table;
  const bool read = SQLiteStatementTable(Sql, table);
  Columns = std::move(table.Columns);
  if (!read) Columns.clear();
  return read;
}

bool SQLiteStatementTable(const QString& Sql, TSQLiteTable& Table) {
  Table = TSQLiteTable();
  QList<TSQLiteColumn>& Columns = Table.Columns;
  // The product writes the head of every statement it keeps itself; a
  // virtual table's columns come from its module.
  if (!Sql.startsWith(QLatin1String("CREATE TABLE "))) return false;
  // The column list from the first bracket outside quotes; the statement is
  // cut into tokens once and the parts are runs of them between commas.
  const qsizetype size = Sql.size();
  const QChar* text = Sql.constData();
  qsizetype open = -1;
  for (qsizetype i = 0; i < size && open < 0; ++i) {
    const char16_t ch = text[i].unicode();
    if (ch == u'(') {
      open = i;
    } else if (ch == u'\'' || ch == u'"' || ch == u'`' || ch == u'[') {
      const char16_t end = ch == u'[' ? u']' : ch;
      // A doubled quote closes and opens again: the same for the bracket.
      ++i;
      while (i < size && text[i] != end)
        ++i;
    } else if (i + 1 < size &&
               ((ch == u'-' && text[i + 1] == u'-') || (ch == u'/' && text[i + 1] == u'*'))) {
      return false;
    }
  }
  if (open < 0) return false;
  // The token places count from the list's start.
  const QStringView part = QStringView(Sql).sliced(open + 1);
  thread_local TTokens all;
  qsizetype close = -1;
  bool comments = false;
  PartTokens(part, all, &close, &comments);
  // Comments stay inside the types and defaults the product keeps.
  if (close < 0 || comments) return false;
  close += open + 1;
  thread_local std::vector<std::pair<qsizetype, qsizetype>> parts;
  parts.clear();
  for (qsizetype k = 0, from = 0; k <= all.size(); ++k)
    if (k == all.size() || all.at(k).IsSign(u',')) {
      parts.emplace_back(from, k);
      from = k + 1;
    }
  bool withoutRowid = false;
  TTokens options;
  PartTokens(QStringView(Sql).mid(close + 1), options);
  for (qsizetype k = 0; k < options.size(); ++k) {
    const TPartToken& t = options.at(k);
    if (t.Is(kwWithout) && k + 1 < options.size() && options.at(k + 1).Is(kwRowid)) {
      withoutRowid = true;
      ++k;
    } else if (!t.Is(kwStrict) && !t.IsSign(u',') && !t.IsSign(u';')) {
      return false;
    }
  }
  QStringList tableKey;
  QList<TKeyClause> keys;
  QList<TSQLiteForeignKey> foreign;
  bool keysRead = true, foreignRead = true;
  Columns.reserve(static_cast<qsizetype>(parts.size()));
  for (const auto& [from, to] : parts) {
    const TTokenSpan t = all.Span(from, to);
    if (t.isEmpty()) return false;
    // The names and checks come from the same tokens: the statement is not
    // split a second time for them.
    if (NamesOrChecks(t)) PartConstraints(t, true, Table.Constraints);
    const qsizetype n = t.size();
    auto group = [&](qsizetype k) { return k < n && t.at(k).Kind == TPartToken::Group; };
    const TPartToken& head = t.first();
    if (head.Is(kwConstraint) || head.Is(kwPrimary) || head.Is(kwUnique) || head.Is(kwCheck) ||
        head.Is(kwForeign)) {
      // Table constraints; the grammar lets them follow one another without
      // a comma.
      for (qsizetype k = 0; k < n;) {
        const TPartToken& w = t.at(k);
        if (w.Is(kwConstraint)) {
          k += 2;
        } else if (w.Is(kwPrimary) && k + 1 < n && t.at(k + 1).Is(kwKey) && group(k + 2)) {
          tableKey = GroupNames(t.at(k + 2).Text);
          TKeyClause c{{{}, {}, true, QStringLiteral("pk")}, false};
          keysRead = keysRead && KeyList(t.at(k + 2).Text, &Columns, false, c.Index.Columns,
                                         &c.Index.Descending);
          keys.append(c);
          k += 3;
        } else if (w.Is(kwUnique) && group(k + 1)) {
          TKeyClause c{{{}, {}, true, QStringLiteral("u")}, false};
          keysRead = keysRead && KeyList(t.at(k + 1).Text, &Columns, false, c.Index.Columns,
                                         &c.Index.Descending);
          keys.append(c);
          k += 2;
        } else if (w.Is(kwForeign) && k + 1 < n && t.at(k + 1).Is(kwKey) && group(k + 2) &&
                   k + 3 < n && t.at(k + 3).Is(kwReferences)) {
          TSQLiteForeignKey f;
          const qsizetype next = KeyList(t.at(k + 2).Text, &Columns, true, f.From, nullptr)
                                     ? ReadReference(t, k + 3, f)
                                     : -1;
          if (next < 0 || (!f.To.isEmpty() && f.To.size() != f.From.size())) {
            foreignRead = false;
            k += 4;
          } else {
            foreign.append(f);
            k = next;
          }
        } else {
          if (w.Is(kwForeign) || w.Is(kwReferences)) foreignRead = false;
          ++k;
        }
      }
      continue;
    }
    TSQLiteColumn c;
    if (head.Kind == TPartToken::Word || head.Kind == TPartToken::Quoted) {
      c.Name = head.String();
    } else if (head.Kind == TPartToken::Literal) {
      c.Name = head.Text.mid(1, head.Text.size() - 2)
                   .toString()
                   .replace(QStringLiteral("''"), QStringLiteral("'"));
    } else {
      return false;
    }
    qsizetype k = 1;
    while (k < n && t.at(k).Kind == TPartToken::Word && !Keyword(t.at(k)))
      ++k;
    // A quoted type name is dequoted by rules of its own.
    if (k < n && (t.at(k).Kind == TPartToken::Quoted || t.at(k).Kind == TPartToken::Literal))
      return false;
    if (k > 1 && k < n && t.at(k).Kind == TPartToken::Group) ++k;
    if (k > 1) c.Type = StoredType(part.mid(t.at(1).Begin, t.at(k - 1).End - t.at(1).Begin));
    bool generated = false;
    while (k < n) {
      const TPartToken& w = t.at(k);
      if (w.Is(kwConstraint) || w.Is(kwSet)) {
        // A constraint's name; SET NULL and SET DEFAULT are actions of a key.
        k += 2;
      } else if (w.Is(kwNot) && k + 1 < n && t.at(k + 1).Is(kwNull)) {
        c.NotNull = true;
        k += 2;
      } else if (w.Is(kwPrimary) && k + 1 < n && t.at(k + 1).Is(kwKey)) {
        c.Key = 1;
        k += 2;
        const bool descending = k < n && t.at(k).Is(kwDesc);
        keys.append({{{c.Name}, {descending}, true, QStringLiteral("pk")}, true});
      } else if (w.Is(kwUnique)) {
        keys.append({{{c.Name}, {false}, true, QStringLiteral("u")}, true});
        ++k;
      } else if (w.Is(kwReferences)) {
        TSQLiteForeignKey f;
        f.From = QStringList{c.Name};
        const qsizetype next = ReadReference(t, k, f);
        if (next < 0 || f.To.size() > 1) {
          foreignRead = false;
          ++k;
        } else {
          foreign.append(f);
          k = next;
        }
      } else if (w.Is(kwAs) || (w.Is(kwGenerated) && k + 1 < n && t.at(k + 1).Is(kwAlways))) {
        generated = true;
        ++k;
      } else if (w.Is(kwDefault)) {
        if (++k >= n) return false;
        const TPartToken& v = t.at(k);
        qsizetype end = -1;
        if (v.Kind == TPartToken::Group) {
          c.Default = SharedText(v.Text);
          end = v.End;
        } else {
          qsizetype at = v.Begin;
          if (v.IsSign(u'+') || v.IsSign(u'-')) {
            if (k + 1 >= n) return false;
            at = t.at(k + 1).Begin;
          } else if (v.Kind == TPartToken::Sign) {
            return false;
          }
          end = TermEnd(part, at);
          if (end < 0) return false;
          c.Default = SharedText(part.mid(v.Begin, end - v.Begin));
        }
        while (k < n && t.at(k).Begin < end)
          ++k;
      } else {
        ++k;
      }
    }
    if (generated) c.Default = QVariant();
    Columns.append(std::move(c));
  }
  for (qsizetype i = 0; i < tableKey.size(); ++i) {
    auto it = std::find_if(Columns.begin(), Columns.end(), [&](const TSQLiteColumn& c) {
      return SameText(c.Name, tableKey.at(i));
    });
    if (it == Columns.end()) return false;
    it->Key = static_cast<int>(i + 1);
  }
  if (withoutRowid)
    for (TSQLiteColumn& c : Columns)
      if (c.Key > 0) c.NotNull = true;
  if (Columns.isEmpty()) return false;
  Table.KeysRead = keysRead && AutoIndexes(keys, Columns, withoutRowid, Table.AutoIndexes);
  if (!Table.KeysRead) Table.AutoIndexes.clear();
  Table.ForeignKeysRead = foreignRead;
  // The product keeps its keys last declared first.
  if (foreignRead) {
    std::reverse(foreign.begin(), foreign.end());
    Table.ForeignKeys = std::move(foreign);
  }
  return true;
}

bool SQLiteIndexStatement(const QString& Sql, const QList<TSQLiteColumn>& Columns,
                          TSQLiteIndex& Index) {
  Index = TSQLiteIndex();
  // The product writes the statement's head itself, the schema left out.
  Index.Unique = Sql.startsWith(QLatin1String("CREATE UNIQUE INDEX "));
  if (!Index.Unique && !Sql.startsWith(QLatin1String("CREATE INDEX "))) return false;
  qsizetype close = -1;
  bool comments = false;
  // Without comments every part is a view of the statement: the key list
  // runs from the first part to the closing bracket.
  const QChar* first = nullptr;
  SplitTableParts(Sql, &close, &comments, [&](QStringView Part) {
    if (!first) first = Part.data();
  });
  if (close < 0 || comments || !first) return false;
  Index.Origin = QStringLiteral("c");
  return KeyList(QStringView(first, Sql.constData() + close), &Columns, false, Index.Columns,
                 &Index.Descending);
}

TSQLiteType SQLiteColumnType(const QString& Type) {
  TSQLiteType out;
  out.Code = NativeTypeToAdoCode(Type);
  const qsizetype p = Type.indexOf(QLatin1Char('('));
  const qsizetype e = Type.lastIndexOf(QLatin1Char(')'));
  if (p < 0 || e < p) return out;
  const QStringList args = Type.mid(p + 1, e - p - 1).split(QLatin1Char(','));
  const int c = out.Code;
  const bool chars = c == 129 || c == 200 || c == 130 || c == 202 || c == 128 || c == 204;
  (chars ? out.Length : out.Precision) = args[0].trimmed().toInt();
  if (args.size() > 1) out.Scale = args[1].trimmed().toInt();
  return out;
}

namespace {
// The product's own tables (sqlite_sequence, sqlite_stat1, ...) are no part
// of any model.
bool InternalName(const QString& Name) {
  return Name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// The rowsets come table by table: the table of the row before is the one
// most often asked for again, and a plain comparison finds it without the
// case folding and tree search of a lookup by name.
class TTableOfRows {
public:
  explicit TTableOfRows(const TCatalogAdo& Catalog) : FCatalog(Catalog) {}
  TCatalogTable* operator()(const QString& Name) {
    if (!FAsked || Name != FName) {
      FAsked = true;
      FName = Name;
      FTable = FCatalog.GetCatalogTable(Name);
    }
    return FTable;
  }

private:
  const TCatalogAdo& FCatalog;
  bool FAsked = false;
  QString FName;
  TCatalogTable* FTable = nullptr;
};
} // namespace

void TCatalogSQLite3::GetTableNames(QStringList& Names) {
  // A provider that reads the statements knows the names from that reading,
  // which the columns take after.
  auto* source = dynamic_cast<TSQLiteStatementSource*>(FConnection);
  if (QStringList all; source && source->SQLiteTableNames(all)) {
    Names.clear();
    Names.reserve(all.size());
    // As the query below gives them: without outer blanks.
    for (const QString& name : all)
      if (const QString trimmed = name.trimmed(); !InternalName(trimmed)) Names.append(trimmed);
    return;
  }
  Names.clear();
  for (auto q = NewQuery(
           QStringLiteral(" SELECT NAME as TABLE_NAME FROM SQLITE_MASTER  WHERE TYPE = 'table'"));
       !q->Eof(); q->Next()) {
    const QString name = q->NameValue(u"TABLE_NAME");
    if (!InternalName(name)) Names.append(name);
  }
}

void TCatalogSQLite3::GetViewNames(QStringList& Names) {
  Names.clear();
  for (auto q = NewQuery(
           QStringLiteral(" SELECT NAME AS VIEW_NAME FROM SQLITE_MASTER  WHERE TYPE = 'view'"));
       !q->Eof(); q->Next())
    Names.append(q->NameValue(u"VIEW_NAME"));
}

bool TCatalogSQLite3::ReadParts() {
  if (!FPartsRead) {
    FPartsRead = true;
    FParts.clear();
    FPartTables.clear();
    auto* source = dynamic_cast<TSQLiteStatementSource*>(FConnection);
    FHaveParts = source && source->SQLiteTables(FParts);
    FPartTables.reserve(FParts.size());
    // Names as the rowsets give them, without outer blanks.
    for (const TSQLiteTableParts& p : FParts)
      FPartTables.append(FHaveParts ? GetCatalogTable(p.Name.trimmed()) : nullptr);
  }
  return FHaveParts;
}

const QList<TSQLiteConstraint>& TCatalogSQLite3::StatementConstraints(TCatalogTable* Table) {
  if (!FStatementsRead) {
    FStatementsRead = true;
    FStatementConstraints.clear();
    if (ReadParts()) {
      for (qsizetype i = 0; i < FParts.size(); ++i)
        if (TCatalogTable* t = FPartTables.at(i))
          FStatementConstraints[t] += FParts.at(i).Constraints;
    } else {
      for (auto q = NewQuery(QStringLiteral(
               "SELECT NAME AS TABLE_NAME, SQL FROM SQLITE_MASTER WHERE TYPE = 'table'"));
           !q->Eof(); q->Next())
        if (TCatalogTable* t = GetCatalogTable(q->NameValue(u"TABLE_NAME")))
          FStatementConstraints.insert(t, SQLiteTableConstraints(q->StringValue(u"SQL"), true));
    }
  }
  static const QList<TSQLiteConstraint> none;
  const auto it = FStatementConstraints.constFind(Table);
  return it == FStatementConstraints.cend() ? none : *it;
}

// The general rowsets are read once for every table and dealt out by name:
// a query per table would cost most of a large read.
void TCatalogSQLite3::ReverseTableColumns() {
  FKeyColumns.clear();
  // Each read asks the provider afresh.
  FStatementsRead = FPartsRead = false;
  if (ReadParts()) {
    ColumnsFromStatements();
  } else {
    QHash<TCatalogTable*, int> counters;
    auto q = NewDataSet(siColumns, {});
    FKeysFromColumns = q->HasField(u"PRIMARY_KEY_ORDINAL");
    TTableOfRows tableOf(*this);
    for (; !q->Eof(); q->Next())
      if (TCatalogTable* t = tableOf(q->NameValue(u"TABLE_NAME"))) {
        ReadColumnRow(*q, t, counters[t]);
        if (const int key = FKeysFromColumns ? q->IntegerValue(u"PRIMARY_KEY_ORDINAL") : 0; key > 0)
          FKeyColumns[{t, key}] = q->NameValue(u"COLUMN_NAME");
      }
  }
  // A column's own check is part of the column, kept only in the statement.
  FCatalogTables.ForEach([this](TCatalogTable* t) {
    // Mostly read in order already: the sort's buffer is then not needed.
    bool sorted = true;
    for (int i = 1; i < t->FColumns.Count() && sorted; ++i)
      sorted = t->FColumns.Items(i - 1)->FOrdinalPosition <= t->FColumns.Items(i)->FOrdinalPosition;
    if (!sorted)
      t->FColumns.Sort([](const TCatalogColumn& a, const TCatalogColumn& b) {
        return a.FOrdinalPosition < b.FOrdinalPosition;
      });
    for (const TSQLiteConstraint& c : StatementConstraints(t))
      if (c.Kind == u"CHECK" && !c.Column.isEmpty())
        if (TCatalogColumn* column = t->FColumns.ColumnByName(c.Column);
            column && column->FDataTypeProperties.GetValue(u"CHECK").isEmpty())
          column->WriteStringProperty(QStringLiteral("CHECK"), c.Body);
  });
}

// What ReadColumnRow makes of the columns rowset's row of each column,
// without the rowset: the provider's row holds just these values.
void TCatalogSQLite3::ColumnsFromStatements() {
  FKeysFromColumns = true;
  // Types repeat from column to column: each is decoded and translated once.
  struct TTranslated {
    TSQLiteType Type;
    QString DataType, Description;
    // The properties the type writes, LENGTH (from the length or the
    // precision) and DECIMALS, in the order they are written; 0 writes none.
    std::array<std::pair<int, QString>, 3> Properties;
    int Lines = 0; // how many of them
  };
  // By text, in a list whose items stay where they are.
  QHash<QString, qsizetype> types;
  std::vector<std::unique_ptr<TTranslated>> translated;
  // Equal types come as one shared text: the last few found are known by
  // their data, without hashing the text again.
  std::array<std::pair<QString, const TTranslated*>, 8> recent;
  size_t nextRecent = 0;
  const QString length = QStringLiteral("LENGTH"), decimals = QStringLiteral("DECIMALS"),
                byDefault = QStringLiteral("DEFAULT");
  FStatementConstraints.clear();
  for (qsizetype at = 0; at < FParts.size(); ++at) {
    TCatalogTable* t = FPartTables.at(at);
    if (!t) continue;
    const TSQLiteTableParts& p = FParts.at(at);
    if (auto it = FStatementConstraints.find(t); it == FStatementConstraints.end())
      FStatementConstraints.insert(t, p.Constraints);
    else
      *it += p.Constraints;
    t->FColumns.Reserve(t->FColumns.Count() + static_cast<int>(p.Columns.size()));
    for (qsizetype cid = 0; cid < p.Columns.size(); ++cid) {
      const TSQLiteColumn& sc = p.Columns.at(cid);
      const TTranslated* d = nullptr;
      for (const auto& [text, x] : recent)
        if (x && text.constData() == sc.Type.constData() && text.size() == sc.Type.size()) {
          d = x;
          break;
        }
      if (!d) {
        if (const auto found = types.constFind(sc.Type); found != types.cend()) {
          d = translated.at(static_cast<size_t>(*found)).get();
        } else {
          auto x = std::make_unique<TTranslated>();
          x->Type = SQLiteColumnType(sc.Type);
          x->DataType = TranslateDataType(AdoTypeName(x->Type.Code));
          if (FSaveAdoType)
            x->Description =
                QStringLiteral(" (sourcetype=") + AdoTypeName(x->Type.Code) + QLatin1Char(')');
          const QVariant* values[] = {&x->Type.Length, &x->Type.Precision, &x->Type.Scale};
          for (size_t i = 0; i < x->Properties.size(); ++i) {
            const int v = values[i]->toInt();
            x->Properties[i] = {v, v ? QString::number(v) : QString()};
            x->Lines += v != 0;
          }
          types.insert(sc.Type, static_cast<qsizetype>(translated.size()));
          translated.push_back(std::move(x));
          d = translated.back().get();
        }
        // The text is kept with it, so that its data stays this type's.
        recent[nextRecent++ % recent.size()] = {sc.Type, d};
      }
      // Names as the rowset gives them, without outer blanks.
      const QString name =
          sc.Name.isEmpty() || (!sc.Name.front().isSpace() && !sc.Name.back().isSpace())
              ? sc.Name
              : sc.Name.trimmed();
      TCatalogColumn* c = t->FColumns.Add(name);
      c->FDataTypeProperties.Reserve(d->Lines + !sc.Default.isNull());
      c->FDataType = d->DataType;
      c->ProviderType = d->Type.Code;
      c->FOrdinalPosition = static_cast<int>(cid + 1);
      c->FNullable = !sc.NotNull;
      c->FDescription = d->Description;
      for (size_t i = 0; i < d->Properties.size(); ++i)
        if (d->Properties[i].first != 0)
          c->WriteStringProperty(i < 2 ? length : decimals, d->Properties[i].second);
      if (!sc.Default.isNull())
        c->WriteStringProperty(byDefault, sc.Default.typeId() == QMetaType::QByteArray
                                              ? QString::fromUtf8(sc.Default.toByteArray())
                                              : sc.Default.toString());
      if (sc.Key > 0) FKeyColumns[{t, sc.Key}] = name;
    }
  }
  // From here the constraints are those of the statements just read.
  FStatementsRead = true;
}

void TCatalogSQLite3::IndexRow(TCatalogTable* Table, const QString& Name, bool Primary, bool Unique,
                               const QString& Origin, const QString& Column, bool Descending,
                               QList<std::pair<TCatalogTable*, TCatalogIndex*>>& Skipped) {
  // One row per key column: the first names the constraint.
  if (FUniqueFromIndexes && Origin == u"u" &&
      (FUniqueIndexes.isEmpty() || FUniqueIndexes.last() != std::pair(Table, Name)))
    FUniqueIndexes.append({Table, Name});
  // The primary key's own index is the key itself, read with the keys.
  if (Name.isEmpty() || Primary || !AcceptIndex(Name)) return;
  // Rows come index by index: the index of the row before is looked at
  // first, the others by a plain scan with the quick comparison.
  TCatalogIndex* i = nullptr;
  if (FLastIndex.first == Table && FLastIndex.second && FLastIndex.second->Name() == Name) {
    i = FLastIndex.second;
  } else {
    for (int at = 0; at < Table->FIndexes.Count() && !i; ++at)
      if (SameText(Table->FIndexes.Items(at)->Name(), Name)) i = Table->FIndexes.Items(at);
  }
  if (!i) {
    i = Table->FIndexes.Add(Name);
    i->FUnique = Unique;
  }
  FLastIndex = {Table, i};
  if (Column.isEmpty()) {
    if (!Skipped.contains(std::pair(Table, i))) Skipped.append({Table, i});
    return;
  }
  i->FColumns.append(Column);
  i->FKeyOrder.append(Descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
}

void TCatalogSQLite3::ReverseIndexes() {
  QList<std::pair<TCatalogTable*, TCatalogIndex*>> skipped;
  FUniqueIndexes.clear();
  FLastIndex = {};
  if (ReadParts()) {
    // The provider's reading holds what the rowset would, row for row.
    FUniqueFromIndexes = true;
    for (qsizetype at = 0; at < FParts.size(); ++at)
      if (TCatalogTable* t = FPartTables.at(at))
        for (const auto& [name, x] : FParts.at(at).Indexes) {
          const QString index = name.trimmed();
          const bool primary = x.Origin == u"pk";
          for (qsizetype k = 0; k < x.Columns.size(); ++k)
            IndexRow(t, index, primary, x.Unique, x.Origin, x.Columns.at(k).trimmed(),
                     x.Descending.at(k), skipped);
        }
  } else {
    auto q = NewDataSet(siIndexes, {});
    FUniqueFromIndexes = q->HasField(u"ORIGIN");
    TTableOfRows tableOf(*this);
    for (; !q->Eof(); q->Next())
      if (TCatalogTable* t = tableOf(q->NameValue(u"TABLE_NAME")))
        IndexRow(t, q->NameValue(u"INDEX_NAME"), q->BooleanValue(u"PRIMARY_KEY"),
                 q->BooleanValue(u"UNIQUE"), q->NameValue(u"ORIGIN"), q->NameValue(u"COLUMN_NAME"),
                 q->IntegerValue(u"COLLATION") == 2, skipped);
  }
  // A key over an expression has no column to name in the model.
  for (const auto& [t, i] : skipped) {
    FSkipped.append(QStringLiteral("[index] ") + t->Name() + QLatin1Char('.') + i->Name() +
                    QStringLiteral(": its key holds an expression"));
    t->FIndexes.Remove(i);
  }
}

void TCatalogSQLite3::ReversePrimaryKeys() {
  auto add = [](TCatalogTable* t, const QString& Column) {
    TCatalogIndex* i = t->FIndexes.GetIndexKey(QStringLiteral("PRIMARY_KEY"));
    i->SetPrimary(true);
    i->AppendColumn(Column);
  };
  if (FKeysFromColumns) {
    // Ordered by table, then by the column's place in the key.
    for (const auto& [at, column] : FKeyColumns)
      add(at.first, column);
    FKeyColumns.clear();
  } else {
    for (auto q = NewDataSet(siPrimaryKeys, {}); !q->Eof(); q->Next())
      if (TCatalogTable* t = GetCatalogTable(q->NameValue(u"TABLE_NAME")))
        add(t, q->NameValue(u"COLUMN_NAME"));
  }
  // A key the statement names takes that name.
  FCatalogTables.ForEach([this](TCatalogTable* t) {
    TCatalogIndex* pk = t->FIndexes.GetPrimaryKey();
    if (!pk) return;
    for (const TSQLiteConstraint& c : StatementConstraints(t))
      if (c.Kind == u"PRIMARY" && !c.Name.isEmpty()) pk->SetName(c.Name);
  });
}

namespace {
bool SameColumns(const QStringList& A, const QStringList& B) {
  if (A.size() != B.size()) return false;
  for (qsizetype i = 0; i < A.size(); ++i)
    if (!SameText(A.at(i), B.at(i))) return false;
  return true;
}
} // namespace

void TCatalogSQLite3::ReverseUniqueConstraints() {
  auto mark = [](TCatalogTable* t, const QString& Name) {
    if (TCatalogIndex* i = t->FIndexes.LocateObject(Name)) {
      i->FUnique = true;
      i->FConstraint = true;
    }
  };
  if (FUniqueFromIndexes) {
    for (const auto& [t, name] : FUniqueIndexes)
      mark(t, name);
    FUniqueIndexes.clear();
  } else {
    for (auto q = NewDataSet(siTableConstraints, {}); !q->Eof(); q->Next())
      if (TCatalogTable* t = GetCatalogTable(q->NameValue(u"TABLE_NAME")))
        if (SameText(q->NameValue(u"CONSTRAINT_TYPE"), u"UNIQUE"))
          mark(t, q->NameValue(u"CONSTRAINT_NAME"));
  }
  // The product names a unique constraint's index itself; the statement's
  // name for it goes to the constraint of the same columns.
  FCatalogTables.ForEach([this](TCatalogTable* t) {
    for (const TSQLiteConstraint& c : StatementConstraints(t)) {
      if (c.Kind != u"UNIQUE" || c.Name.isEmpty() || t->FIndexes.LocateObject(c.Name)) continue;
      for (int i = 0; i < t->FIndexes.Count(); ++i) {
        TCatalogIndex* x = t->FIndexes.Items(i);
        if (x->FConstraint && !x->FPrimary &&
            x->Name().startsWith(QLatin1String("sqlite_autoindex_"), Qt::CaseInsensitive) &&
            SameColumns(x->FColumns, c.Columns)) {
          x->SetName(c.Name);
          break;
        }
      }
    }
  });
}

// Check constraints live only in the text of the table's statement: the
// table-level ones are read from there; an unnamed one is named after its
// table.
void TCatalogSQLite3::ReverseCheckConstraints() {
  FCatalogTables.ForEach([this](TCatalogTable* t) {
    for (const TSQLiteConstraint& c : StatementConstraints(t)) {
      if (c.Kind != u"CHECK" || !c.Column.isEmpty()) continue;
      QString name = c.Name;
      if (name.isEmpty()) {
        const QString base = QStringLiteral("CK_") + t->Name();
        name = base;
        for (int i = 2; t->FCheckConstraints.LocateObject(name); ++i)
          name = base + QLatin1Char('_') + QString::number(i);
      }
      if (t->FCheckConstraints.LocateObject(name)) continue;
      t->FCheckConstraints.Add(name)->FDefinition = c.Body;
    }
  });
}

void TCatalogSQLite3::ReverseTableTriggers() {
  for (auto q = NewQuery(QStringLiteral("SELECT NAME AS TRIGGER_NAME, TBL_NAME AS TABLE_NAME, SQL "
                                        "FROM SQLITE_MASTER WHERE TYPE = 'trigger'"));
       !q->Eof(); q->Next())
    if (TCatalogTable* t = GetCatalogTable(q->NameValue(u"TABLE_NAME")))
      t->FTriggers.Add(q->NameValue(u"TRIGGER_NAME"))->SetScript(q->StringValue(u"SQL"));
}

// Keys have no names in this catalogue: each is named after its two tables,
// numbered when a table refers to one parent more than once, so that two keys
// never melt into one. The numbers follow the keys' columns, not the order
// the table declares them in, so that a table made again from its model reads
// back with the same names.
void TCatalogSQLite3::ReverseForeignKeys() {
  struct TKeyRows {
    TCatalogTable* Table = nullptr;
    QString Parent, UpdateRule, DeleteRule;
    QStringList ParentCols, ChildCols;
    QString SortKey; // the child columns joined, made once for the sort
  };
  QList<TKeyRows> keys;
  if (ReadParts()) {
    // The provider's reading holds what the rowset would, a key at a time;
    // names as the rowset gives them, without outer blanks (mostly there are
    // none, and the list is shared as it is).
    auto names = [](const QStringList& L) {
      auto blank = [](const QString& s) {
        return !s.isEmpty() && (s.front().isSpace() || s.back().isSpace());
      };
      if (std::none_of(L.cbegin(), L.cend(), blank)) return L;
      QStringList out;
      out.reserve(L.size());
      for (const QString& s : L)
        out.append(s.trimmed());
      return out;
    };
    for (qsizetype at = 0; at < FParts.size(); ++at)
      if (TCatalogTable* t = FPartTables.at(at))
        for (const TSQLiteForeignKey& f : FParts.at(at).ForeignKeys)
          keys.append({t,
                       f.Parent.trimmed(),
                       f.OnUpdate.trimmed(),
                       f.OnDelete.trimmed(),
                       names(f.To),
                       names(f.From),
                       {}});
  }
  QHash<QString, qsizetype> byId;
  TTableOfRows tableOf(*this);
  for (auto q = FHaveParts ? nullptr : NewDataSet(siForeignKeys, {}); q && !q->Eof(); q->Next()) {
    const QString child = q->NameValue(u"FK_TABLE_NAME");
    TCatalogTable* t = tableOf(child);
    if (!t) continue;
    const QString id = child + QLatin1Char('\n') + q->StringValue(u"FK_ID");
    auto at = byId.constFind(id);
    if (at == byId.cend()) {
      TKeyRows k;
      k.Table = t;
      k.Parent = q->NameValue(u"PK_TABLE_NAME");
      k.UpdateRule = q->NameValue(u"UPDATE_RULE");
      k.DeleteRule = q->NameValue(u"DELETE_RULE");
      at = byId.insert(id, keys.size());
      keys.append(k);
    }
    keys[*at].ParentCols.append(q->NameValue(u"PK_COLUMN_NAME"));
    keys[*at].ChildCols.append(q->NameValue(u"FK_COLUMN_NAME"));
  }
  for (TKeyRows& k : keys)
    k.SortKey = k.ChildCols.size() == 1 ? k.ChildCols.first() : k.ChildCols.join(QLatin1Char(','));
  std::stable_sort(keys.begin(), keys.end(), [](const TKeyRows& a, const TKeyRows& b) {
    if (const int c = a.Table->Name().compare(b.Table->Name(), Qt::CaseInsensitive)) return c < 0;
    return a.SortKey.compare(b.SortKey, Qt::CaseInsensitive) < 0;
  });
  // A key the statement names (by its columns and parent) takes that name;
  // those names are given out first, so that a made-up one never takes one.
  QList<QString> names(keys.size());
  // Names given out, in capitals, by table.
  QSet<std::pair<const TCatalogTable*, QString>> taken;
  for (qsizetype i = 0; i < keys.size(); ++i) {
    const TKeyRows& r = keys.at(i);
    for (const TSQLiteConstraint& c : StatementConstraints(r.Table))
      if (c.Kind == u"FOREIGN" && !c.Name.isEmpty() && SameText(c.Parent, r.Parent) &&
          SameColumns(c.Columns, r.ChildCols)) {
        std::pair<const TCatalogTable*, QString> name(r.Table, UpperCase(c.Name));
        if (taken.contains(name)) continue;
        names[i] = c.Name;
        taken.insert(std::move(name));
        break;
      }
  }
  for (qsizetype i = 0; i < keys.size(); ++i) {
    const TKeyRows& r = keys.at(i);
    const QString child = r.Table->Name();
    QString name = names.at(i);
    if (name.isEmpty()) {
      const QString base = QStringLiteral("FK_") + r.Parent + QLatin1Char('_') + child;
      name = base;
      for (int n = 2; r.Table->FForeignKeys.GetConstraint(name, child) ||
                      (!taken.isEmpty() && taken.contains({r.Table, UpperCase(name)}));
           ++n)
        name = base + QLatin1Char('_') + QString::number(n);
    }
    TCatalogForeignKey* k = r.Table->FForeignKeys.Add(name);
    k->FSourceTable = r.Parent;
    k->FTargetTable = child;
    k->FUpdateRule = r.UpdateRule;
    k->FDeleteRule = r.DeleteRule;
    k->FSourceCols = r.ParentCols;
    k->FTargetCols = r.ChildCols;
  }
}

// The parent keys come from the keys already read for the parent tables.
void TCatalogSQLite3::ResolveParentKeys() {
  // A key's columns in capitals, sorted and joined: the order of a foreign
  // key's columns need not follow the key's.
  auto sortedText = [](const QStringList& Columns) {
    if (Columns.size() == 1) return UpperCase(Columns.first());
    QStringList upper;
    upper.reserve(Columns.size());
    for (const QString& c : Columns)
      upper.append(UpperCase(c));
    std::sort(upper.begin(), upper.end());
    return upper.join(QLatin1Char(','));
  };
  // The unique and primary indexes of each parent asked for, made once per
  // parent: indexes whose names fold to the same text count as one key (the
  // first one's name, the columns of both).
  struct TKey {
    QString Name, Columns;
    QStringList List;
  };
  QHash<const TCatalogTable*, QList<TKey>> keysOf;
  auto keys = [&](const TCatalogTable* Parent) -> const QList<TKey>& {
    if (const auto it = keysOf.constFind(Parent); it != keysOf.cend()) return *it;
    QList<TKey> out;
    for (int i = 0; i < Parent->FIndexes.Count(); ++i) {
      const TCatalogIndex* x = Parent->FIndexes.Items(i);
      if ((!x->FUnique && !x->FPrimary) || x->FColumns.isEmpty()) continue;
      qsizetype same = 0;
      while (same < out.size() && out.at(same).Name.compare(x->Name(), Qt::CaseInsensitive) != 0)
        ++same;
      if (same == out.size()) out.append({x->Name(), {}, {}});
      QStringList& list = out[same].List;
      for (const QString& c : x->FColumns)
        if (!list.contains(c)) list.append(c);
    }
    for (TKey& k : out)
      k.Columns = sortedText(k.List);
    return *keysOf.insert(Parent, out);
  };
  FCatalogTables.ForEach([&](TCatalogTable* t) {
    for (int i = 0; i < t->FForeignKeys.Count(); ++i) {
      TCatalogForeignKey* k = t->FForeignKeys.Items(i);
      const TCatalogTable* parent = GetCatalogTable(k->FSourceTable);
      if (!parent) continue;
      const QList<TKey>& candidates = keys(parent);
      if (candidates.isEmpty()) continue;
      const QString wanted = sortedText(k->FSourceCols);
      for (const TKey& key : candidates)
        if (key.Columns == wanted) {
          k->FParentKey = key.Name;
          break;
        }
    }
  });
}

void TCatalogSQLite3::ReverseViews() {
  for (auto q = NewQuery(
           QStringLiteral("SELECT NAME AS VIEW_NAME, SQL FROM SQLITE_MASTER  WHERE TYPE = 'view'"));
       !q->Eof(); q->Next())
    if (TCatalogView* v = GetCatalogView(q->NameValue(u"VIEW_NAME"))) {
      v->SetScript(q->StringValue(u"SQL"));
      v->FDescription.clear();
    }
}
