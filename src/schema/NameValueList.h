#pragma once
// An ordered list of name=value lines whose names are compared ignoring case.
// Kept as pairs so that a value holding "=" never changes the name.

#include "foundation/Strings.h"

#include <QString>
#include <QStringList>

#include <vector>

// Trims blanks and control characters (everything up to U+0020) at both ends,
// the trimming rule of definition files and property values.
inline QString TrimBlanks(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b].unicode() <= 0x20)
    ++b;
  while (e > b && s[e - 1].unicode() <= 0x20)
    --e;
  return s.mid(b, e - b).toString();
}

struct TNameValue {
  QString Name;
  QString Value;
  bool operator==(const TNameValue& other) const = default;
};

class TNameValueList {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  const TNameValue& Item(int index) const { return FItems.at(static_cast<size_t>(index)); }
  const QString& Name(int index) const { return Item(index).Name; }
  const QString& Value(int index) const { return Item(index).Value; }
  void SetValueAt(int index, const QString& value) {
    FItems.at(static_cast<size_t>(index)).Value = value;
  }
  const std::vector<TNameValue>& Items() const { return FItems; }

  // First line whose name equals AName ignoring case; -1 when absent.
  int IndexOfName(QStringView AName) const {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (SameText(FItems[i].Name, AName)) return static_cast<int>(i);
    return -1;
  }
  bool Contains(QStringView AName) const { return IndexOfName(AName) >= 0; }
  // The value of the first line named AName; empty when absent.
  QString Values(QStringView AName) const {
    const int i = IndexOfName(AName);
    return i < 0 ? QString() : FItems[static_cast<size_t>(i)].Value;
  }
  // Replaces the first line named AName by AName=AValue, or appends it.
  void SetValues(const QString& AName, const QString& AValue) {
    const int i = IndexOfName(AName);
    if (i < 0)
      FItems.push_back({AName, AValue});
    else
      FItems[static_cast<size_t>(i)] = {AName, AValue};
  }
  void Add(const QString& AName, const QString& AValue) { FItems.push_back({AName, AValue}); }
  void Delete(int index) { FItems.erase(FItems.begin() + index); }
  void Clear() { FItems.clear(); }
  void Reserve(int Lines) { FItems.reserve(static_cast<size_t>(Lines)); }

  // "name=value" lines, and back: a line without "=" is a name with an empty value.
  QStringList ToLines() const {
    QStringList lines;
    lines.reserve(Count());
    for (const TNameValue& item : FItems)
      lines.append(item.Name + u'=' + item.Value);
    return lines;
  }
  static TNameValue SplitLine(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) return {line, QString()};
    return {line.left(eq), line.mid(eq + 1)};
  }

  bool operator==(const TNameValueList& other) const = default;
  // Equal lines with names compared as a model file keeps them: it gives them
  // back upper-cased, so "adBigInt" comes back as "ADBIGINT".
  bool SameItems(const TNameValueList& other) const {
    if (FItems.size() != other.FItems.size()) return false;
    for (size_t i = 0; i < FItems.size(); ++i) {
      const QString& a = FItems[i].Name;
      const QString& b = other.FItems[i].Name;
      if (!SameText(a, b) && UpperCase(a) != UpperCase(b)) return false;
      if (FItems[i].Value != other.FItems[i].Value) return false;
    }
    return true;
  }

private:
  std::vector<TNameValue> FItems;
};
