#include "foundation/Strings.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

QString UpperCase(const QString& s) {
  // Most texts (element names above all) are upper case already: share them
  // rather than copy.
  const QChar* p = s.constData();
  const QChar* end = p + s.size();
  while (p != end && p->unicode() < 0x80 && !(p->unicode() >= u'a' && p->unicode() <= u'z'))
    ++p;
  if (p == end) return s;
  QString result = s;
  const qsizetype n = result.size();
  QChar* data = result.data();
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = data[i].unicode();
    if (c < 0x80) {
      if (c >= u'a' && c <= u'z') data[i] = QChar(char16_t(c - 32));
      continue;
    }
    if (QChar::isHighSurrogate(c) && i + 1 < n && data[i + 1].isLowSurrogate()) {
      const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(data[i], data[i + 1]));
      if (QChar::requiresSurrogates(upper)) {
        data[i] = QChar(QChar::highSurrogate(upper));
        data[i + 1] = QChar(QChar::lowSurrogate(upper));
      }
      ++i;
      continue;
    }
    const char32_t upper = QChar::toUpper(char32_t(c));
    if (!QChar::requiresSurrogates(upper)) data[i] = QChar(char16_t(upper));
  }
  return result;
}

int CompareNames(QStringView a, QStringView b) {
  const int folded = a.compare(b, Qt::CaseInsensitive);
  if (folded != 0) return folded;
  return a.compare(b, Qt::CaseSensitive);
}

void SortNames(QStringList& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const QString& a, const QString& b) { return CompareNames(a, b) < 0; });
}

QString NewGuidString() {
  // Version 4 form from one securely seeded random start per process, the
  // last 56 bits counting up from it: a model makes one per object, and a
  // counter keeps them unique within the process without drawing randomness
  // each time (122 random bits of the start keep processes apart). The text
  // of the start is made once; each call writes the 14 counting digits.
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  struct TStart {
    quint64 Lo;
    char16_t Text[38];
  };
  static const TStart start = [] {
    TStart s{};
    quint64 hi = QRandomGenerator::global()->generate64();
    quint64 lo = QRandomGenerator::global()->generate64();
    hi = (hi & ~quint64(0xF000)) | 0x4000;                      // version 4
    lo = (lo & ~(quint64(0xC0) << 56)) | (quint64(0x80) << 56); // RFC 4122 variant
    s.Lo = lo;
    uchar bytes[16];
    for (int i = 0; i < 8; ++i) {
      bytes[i] = uchar(hi >> (56 - 8 * i));
      bytes[8 + i] = uchar(lo >> (56 - 8 * i));
    }
    char16_t* out = s.Text;
    *out++ = u'{';
    for (int i = 0; i < 16; ++i) {
      if (i == 4 || i == 6 || i == 8 || i == 10) *out++ = u'-';
      *out++ = kHex[bytes[i] >> 4];
      *out++ = kHex[bytes[i] & 0x0F];
    }
    *out = u'}';
    return s;
  }();
  static std::atomic<quint64> counter{0};
  constexpr quint64 kLow56 = (quint64(1) << 56) - 1;
  const quint64 n = counter.fetch_add(1, std::memory_order_relaxed);
  quint64 low = (start.Lo + n) & kLow56;
  QString text(reinterpret_cast<const QChar*>(start.Text), 38);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  // Bytes 15 to 10 are the twelve digits before the closing brace, byte 9
  // the two before the last dash.
  for (int i = 36; i >= 25; --i, low >>= 4)
    out[i] = kHex[low & 0x0F];
  out[23] = kHex[low & 0x0F];
  out[22] = kHex[(low >> 4) & 0x0F];
  return text;
}

namespace {

// The length an item takes in the text: quoted with its inner quotes doubled
// when it holds a blank, control character, delimiter or quote.
qsizetype ItemLength(const QString& item, char16_t delimiter, bool& quoted) {
  qsizetype quotes = 0;
  quoted = false;
  for (const QChar c : item) {
    const char16_t u = c.unicode();
    if (u > u'"' && u != delimiter) continue;
    if (u <= u' ' || u == delimiter) quoted = true;
    if (u == u'"') {
      quoted = true;
      ++quotes;
    }
  }
  return quoted ? item.size() + quotes + 2 : item.size();
}

} // namespace

QString ToDelimitedText(const QStringList& items, QChar delimiter) {
  if (items.isEmpty()) return QString();
  if (items.size() == 1 && items.front().isEmpty()) return QStringLiteral("\"\"");
  // One list per index or relationship: the text is measured, then written in
  // place, rather than grown item by item.
  const char16_t delim = delimiter.unicode();
  qsizetype size = items.size() - 1;
  bool quoted = false;
  for (const QString& item : items)
    size += ItemLength(item, delim, quoted);
  if (items.size() == 1 && !quoted) return items.front();
  QString result(size, Qt::Uninitialized);
  auto* out = reinterpret_cast<char16_t*>(result.data());
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (i > 0) *out++ = delim;
    const QString& item = items[i];
    const auto* p = reinterpret_cast<const char16_t*>(item.constData());
    const auto* end = p + item.size();
    ItemLength(item, delim, quoted);
    if (!quoted) {
      out = std::copy(p, end, out);
      continue;
    }
    *out++ = u'"';
    for (; p != end; ++p) {
      if (*p == u'"') *out++ = u'"';
      *out++ = *p;
    }
    *out++ = u'"';
  }
  return result;
}

// Reading follows the classic comma-text rules: blanks outside quotes separate
// items as well, and runs of blanks are skipped. A delimiter that ends the text
// stands for one more, empty item.
QStringList FromDelimitedText(QStringView text, QChar delimiter) {
  QStringList result;
  const qsizetype n = text.size();
  qsizetype p = 0;
  auto skipBlanks = [&] {
    while (p < n && text[p].unicode() <= ' ')
      ++p;
  };
  skipBlanks();
  while (p < n) {
    QString item;
    if (text[p] == u'"') {
      ++p;
      while (p < n) {
        if (text[p] == u'"') {
          if (p + 1 < n && text[p + 1] == u'"') {
            item += u'"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      const qsizetype start = p;
      while (p < n && text[p].unicode() > ' ' && text[p] != delimiter)
        ++p;
      item = text.mid(start, p - start).toString();
    }
    result.append(item);
    skipBlanks();
    if (p < n && text[p] == delimiter) {
      if (p + 1 >= n) result.append(QString());
      ++p;
      skipBlanks();
    }
  }
  return result;
}

QString ToCommaText(const QStringList& items) {
  return ToDelimitedText(items, u',');
}
QStringList FromCommaText(QStringView text) {
  return FromDelimitedText(text, u',');
}

bool TryStrToInt(QStringView text, int32_t& value) {
  const qsizetype n = text.size();
  qsizetype p = 0;
  bool negative = false;
  if (p < n && (text[p] == u'-' || text[p] == u'+')) {
    negative = text[p] == u'-';
    ++p;
  }
  if (p >= n) return false;
  int64_t acc = 0;
  for (; p < n; ++p) {
    const char16_t c = text[p].unicode();
    if (c < u'0' || c > u'9') return false;
    acc = acc * 10 + (c - u'0');
    if (acc > int64_t(std::numeric_limits<int32_t>::max()) + 1) return false;
  }
  if (negative) acc = -acc;
  if (acc > std::numeric_limits<int32_t>::max() || acc < std::numeric_limits<int32_t>::min())
    return false;
  value = static_cast<int32_t>(acc);
  return true;
}

int32_t StrToIntDef(QStringView text, int32_t def) {
  int32_t v = 0;
  return TryStrToInt(text, v) ? v : def;
}

bool TryStrToFloat(QStringView text, double& value) {
  const QStringView t = text.trimmed();
  if (t.isEmpty()) return false;
  bool ok = false;
  const double v = QLocale::c().toDouble(t, &ok);
  if (!ok || !std::isfinite(v)) return false;
  value = v;
  return true;
}

QString FormatFloat4(double value) {
  if (!std::isfinite(value)) return QStringLiteral("0");
  QString s = QString::number(value, 'f', 4);
  if (s.contains(u'.')) {
    while (s.endsWith(u'0'))
      s.chop(1);
    if (s.endsWith(u'.')) s.chop(1);
  }
  if (s == u"-0") s = QStringLiteral("0");
  return s;
}
