/*
 * Implements the INI structure declared in the header. Every lookup of a section or entry is a
 * linear scan with SameText, so names match ignoring case and the first match in vector order
 * wins. AddSection and WriteString reuse an existing section or entry before appending, so a
 * structure built through them holds no duplicate names, and SetText keeps the same rule for
 * parsed text. The typed readers and writers are thin layers over ReadString and WriteString.
 * LoadFromFile and SaveToFile convert between UTF-8 bytes and the text that SetText and GetText
 * handle.
 */
#include "foundation/IniFile.h"

#include "foundation/AtomicFile.h"
#include "foundation/Strings.h"

// The pointer returned points into Entries, so it is valid only until that vector grows or loses
// an entry.
const TIniEntry* TIniSection::Find(QStringView name) const {
  for (const TIniEntry& e : Entries) {
    if (SameText(e.Name, name)) return &e;
  }
  return nullptr;
}

TIniEntry* TIniSection::Find(QStringView name) {
  for (TIniEntry& e : Entries) {
    if (SameText(e.Name, name)) return &e;
  }
  return nullptr;
}

QStringList TIniStructure::SectionNames() const {
  QStringList names;
  names.reserve(static_cast<qsizetype>(FSections.size()));
  for (const TIniSection& s : FSections)
    names.append(s.Name);
  return names;
}

const TIniSection* TIniStructure::FindSection(QStringView section) const {
  for (const TIniSection& s : FSections) {
    if (SameText(s.Name, section)) return &s;
  }
  return nullptr;
}

TIniSection* TIniStructure::FindSectionMutable(QStringView section) {
  for (TIniSection& s : FSections) {
    if (SameText(s.Name, section)) return &s;
  }
  return nullptr;
}

bool TIniStructure::SectionExists(QStringView section) const {
  return FindSection(section) != nullptr;
}

void TIniStructure::EraseSection(QStringView section) {
  for (auto it = FSections.begin(); it != FSections.end(); ++it) {
    if (SameText(it->Name, section)) {
      FSections.erase(it);
      return;
    }
  }
}

// The reference points into FSections, so a later push_back of another section can invalidate it;
// SetText takes a fresh one at each header.
TIniSection& TIniStructure::AddSection(const QString& section) {
  if (TIniSection* s = FindSectionMutable(section)) return *s;
  FSections.push_back(TIniSection{section, {}});
  return FSections.back();
}

// A missing section gives false without looking at entries.
bool TIniStructure::ValueExists(QStringView section, QStringView name) const {
  const TIniSection* s = FindSection(section);
  return s != nullptr && s->Find(name) != nullptr;
}

QString TIniStructure::ReadString(QStringView section, QStringView name, const QString& def) const {
  const TIniSection* s = FindSection(section);
  if (s == nullptr) return def;
  const TIniEntry* e = s->Find(name);
  return e != nullptr ? e->Value : def;
}

void TIniStructure::WriteString(const QString& section, const QString& name, const QString& value) {
  TIniSection& s = AddSection(section);
  if (TIniEntry* e = s.Find(name)) {
    e->Value = value;
  } else {
    s.Entries.push_back(TIniEntry{name, value});
  }
}

// Gives def when the value is not a plain signed decimal or is out of 32-bit range, for example
// "12px" or "3000000000".
int32_t TIniStructure::ReadInteger(QStringView section, QStringView name, int32_t def) const {
  const TIniSection* s = FindSection(section);
  if (s == nullptr) return def;
  const TIniEntry* e = s->Find(name);
  return e != nullptr ? StrToIntDef(e->Value, def) : def;
}

void TIniStructure::WriteInteger(const QString& section, const QString& name, int32_t value) {
  WriteString(section, name, QString::number(value));
}

// def travels as 1 or 0, so an unreadable value such as "true" gives def, and any other integer
// such as "2" or "-1" reads as true.
bool TIniStructure::ReadBool(QStringView section, QStringView name, bool def) const {
  return ReadInteger(section, name, def ? 1 : 0) != 0;
}

void TIniStructure::WriteBool(const QString& section, const QString& name, bool value) {
  WriteString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TIniStructure::ReadSection(QStringView section) const {
  QStringList names;
  if (const TIniSection* s = FindSection(section)) {
    for (const TIniEntry& e : s->Entries)
      names.append(e.Name);
  }
  return names;
}

QStringList TIniStructure::ReadSectionValues(QStringView section) const {
  QStringList lines;
  if (const TIniSection* s = FindSection(section)) {
    for (const TIniEntry& e : s->Entries)
      lines.append(e.Name + u'=' + e.Value);
  }
  return lines;
}

// Only the first matching entry goes; names stay unique when written through these methods.
void TIniStructure::DeleteKey(QStringView section, QStringView name) {
  TIniSection* s = FindSectionMutable(section);
  if (s == nullptr) return;
  for (auto it = s->Entries.begin(); it != s->Entries.end(); ++it) {
    if (SameText(it->Name, name)) {
      s->Entries.erase(it);
      return;
    }
  }
}

// Each of "\n", "\r" and "\r\n" ends a line. For "a\r\nb" (n = 4), the first pass ends at index 1,
// skips the "\n" and sets pos to 3; the second pass reads "b" and sets pos to 5, which ends the
// loop.
void TIniStructure::SetText(QStringView text) {
  FSections.clear();
  TIniSection* current = nullptr;
  qsizetype pos = 0;
  const qsizetype n = text.size();
  // The "<=" lets a last line without a break be read; text ending in a break gives one extra
  // empty line, which is skipped.
  while (pos <= n) {
    qsizetype end = pos;
    while (end < n && text[end] != u'\n' && text[end] != u'\r')
      ++end;
    const QStringView line = text.mid(pos, end - pos).trimmed();
    if (end < n && text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n') ++end;
    pos = end + 1;

    if (line.isEmpty() || line.startsWith(u';')) continue;
    // "[ Main ]" gives the section name "Main"; "[]" gives an empty name.
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      const QString name = line.mid(1, line.size() - 2).trimmed().toString();
      // A repeated header reuses the earlier section, so its entries are merged there.
      current = &AddSection(name);
      continue;
    }
    if (current == nullptr) continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    const QStringView name = line.left(eq).trimmed();
    // A repeated name keeps its first value and the later line is dropped.
    if (current->Find(name) != nullptr) continue;
    // Only the first "=" splits the line: "a=b=c" gives name "a" and value "b=c".
    current->Entries.push_back(TIniEntry{name.toString(), line.mid(eq + 1).trimmed().toString()});
  }
}

// SetText gives back an equal structure only when names hold no "=" and no name or value has
// surrounding blanks or line breaks, since SetText trims and splits on these.
QString TIniStructure::GetText(const QString& lineBreak) const {
  QString text;
  for (const TIniSection& s : FSections) {
    text += u'[' + s.Name + u']' + lineBreak;
    for (const TIniEntry& e : s.Entries)
      text += e.Name + u'=' + e.Value + lineBreak;
    text += lineBreak;
  }
  return text;
}

void TIniStructure::LoadFromFile(const QString& fileName) {
  QByteArray data = ReadWholeFile(fileName);
  // Only a UTF-8 byte-order mark at the very start is removed.
  if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
  SetText(QString::fromUtf8(data));
}

void TIniStructure::SaveToFile(const QString& fileName, const QString& lineBreak) const {
  WriteFileAtomic(fileName, GetText(lineBreak).toUtf8());
}

// Unlike the lookups, this compares names case-sensitively and by position, so "[Main]" and
// "[MAIN]" differ, as do the same entries in another order.
bool TIniStructure::operator==(const TIniStructure& other) const {
  if (FSections.size() != other.FSections.size()) return false;
  for (size_t i = 0; i < FSections.size(); ++i) {
    const TIniSection& a = FSections[i];
    const TIniSection& b = other.FSections[i];
    if (a.Name != b.Name || a.Entries.size() != b.Entries.size()) return false;
    for (size_t j = 0; j < a.Entries.size(); ++j) {
      if (a.Entries[j].Name != b.Entries[j].Name || a.Entries[j].Value != b.Entries[j].Value)
        return false;
    }
  }
  return true;
}
