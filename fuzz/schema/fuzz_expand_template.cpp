// Template expansion: never crashes, fails only with the bracket message, and
// agrees with a direct recursive reading of the language on small inputs.

#include "foundation/Errors.h"
#include "schema/DataTypeDefs.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// Variables whose name has an even length are empty; the others echo the name.
QString Lookup(const QString& name) {
  return name.size() % 2 == 0 ? QString() : QStringLiteral("<") + name + QStringLiteral(">");
}

// The language read literally: scan for the matching brace from every "{" and
// recurse into the group. Returns nothing for an unbalanced "{".
std::optional<QString> Reference(const QString& t, bool optional) {
  QString out, name;
  bool inName = false;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c == u'%') {
      if (inName) {
        const QString v = Lookup(name);
        name.clear();
        inName = false;
        if (optional && v.isEmpty()) return QString();
        out += v;
      } else {
        inName = true;
      }
    } else if (c == u'{') {
      int depth = 0;
      qsizetype close = -1;
      for (qsizetype j = i; j < t.size(); ++j) {
        if (t[j] == u'{') {
          ++depth;
        } else if (t[j] == u'}') {
          if (depth == 1) {
            close = j;
            break;
          }
          --depth;
        }
      }
      if (close < 0) return std::nullopt;
      const std::optional<QString> group = Reference(t.mid(i + 1, close - i - 1), true);
      if (!group) return std::nullopt;
      out += *group;
      i = close;
    } else if (inName) {
      name += c;
    } else {
      out += c;
    }
  }
  return out;
}

[[noreturn]] void Fail(const char* what, const QString& detail) {
  std::fprintf(stderr, "fuzz_expand_template: %s\n%s\n", what, detail.toUtf8().constData());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool optional = (data[0] & 1) != 0;
  const QString templ =
      QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  std::optional<QString> result;
  try {
    result = ExpandTemplate(templ, Lookup, optional);
  } catch (const EQvError& e) {
    if (e.Message() != QString::fromUtf8(DataTypeMessages::ClosingBracketExpected))
      Fail("unexpected message", e.Message());
  }
  if (templ.size() <= 2048) {
    const std::optional<QString> expected = Reference(templ, optional);
    if (expected != result) Fail("differs from the reference reading", templ);
  }
  return 0;
}
