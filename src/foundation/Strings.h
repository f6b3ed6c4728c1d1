#pragma once
// Text helpers with one meaning across the whole system: case-insensitive
// comparison, the one sort order for names, GUIDs, comma text and numbers in
// locale-independent formats.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>

// Locale-independent upper-casing (a Turkish locale must not change "oid"), one
// character for one: a name stays the same length, so whatever it is compared
// with ignoring case still matches ("ß" stays "ß" instead of becoming "SS").
QString UpperCase(const QString& s);

// Lookups by name run this over whole lists: ASCII names are compared here and
// only text beyond ASCII goes to Qt's case folding (which can map such a
// character onto an ASCII letter, as the Kelvin sign onto "k").
inline bool SameText(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;
  const char16_t* p = a.utf16();
  const char16_t* q = b.utf16();
  for (qsizetype i = 0, n = a.size(); i < n; ++i) {
    char16_t x = p[i];
    char16_t y = q[i];
    if (x == y) continue;
    if ((x | y) >= 0x80) return a.compare(b, Qt::CaseInsensitive) == 0;
    if (static_cast<unsigned>(x - u'A') < 26u) x += 32;
    if (static_cast<unsigned>(y - u'A') < 26u) y += 32;
    if (x != y) return false;
  }
  return true;
}
inline int CompareText(QStringView a, QStringView b) {
  return a.compare(b, Qt::CaseInsensitive);
}

// The sort order for every "sorted by name" list: case-folded, then exact so that
// the result never depends on the machine or on the input order.
int CompareNames(QStringView a, QStringView b);
inline bool NameLess(const QString& a, const QString& b) {
  return CompareNames(a, b) < 0;
}
void SortNames(QStringList& list);

// A fresh GUID in registry form: braces, upper-case hexadecimal (38 characters).
QString NewGuidString();

// Comma text: items joined by commas; an item with a blank, control character,
// comma or double quote is quoted with inner quotes doubled; one empty item is "".
QString ToCommaText(const QStringList& items);
QStringList FromCommaText(QStringView text);
// The same, with another delimiter (used for semicolon lists).
QString ToDelimitedText(const QStringList& items, QChar delimiter);
QStringList FromDelimitedText(QStringView text, QChar delimiter);

// Integer parsing: optional sign and decimal digits, 32 bits, nothing else.
bool TryStrToInt(QStringView text, int32_t& value);
int32_t StrToIntDef(QStringView text, int32_t def);

// Floats with a full stop, independent of the user's locale; exponents accepted.
bool TryStrToFloat(QStringView text, double& value);
// Pattern "0.####": at most four decimals, rounded, no trailing zeros.
QString FormatFloat4(double value);
