#pragma once
// The in-memory INI structure: ordered sections of ordered name=value entries,
// names compared ignoring case. Settings files and schema definitions are held
// in this form; it is our own so that file contents stay byte-stable.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct TIniEntry {
  QString Name;
  QString Value;
};

struct TIniSection {
  QString Name;
  std::vector<TIniEntry> Entries;

  const TIniEntry* Find(QStringView name) const;
  TIniEntry* Find(QStringView name);
};

class TIniStructure {
public:
  TIniStructure() = default;
  virtual ~TIniStructure() = default;
  TIniStructure(const TIniStructure&) = default;
  TIniStructure& operator=(const TIniStructure&) = default;

  // Sections
  int SectionCount() const { return static_cast<int>(FSections.size()); }
  const TIniSection& Section(int index) const { return FSections.at(static_cast<size_t>(index)); }
  const std::vector<TIniSection>& Sections() const { return FSections; }
  QStringList SectionNames() const;
  bool SectionExists(QStringView section) const;
  const TIniSection* FindSection(QStringView section) const;
  void EraseSection(QStringView section);
  // Adds an empty section at the end when it does not exist yet.
  TIniSection& AddSection(const QString& section);

  // Entries
  bool ValueExists(QStringView section, QStringView name) const;
  QString ReadString(QStringView section, QStringView name, const QString& def) const;
  // Replaces the value of an existing entry (its stored name kept) or appends a
  // new entry, creating the section at the end when needed.
  void WriteString(const QString& section, const QString& name, const QString& value);
  int32_t ReadInteger(QStringView section, QStringView name, int32_t def) const;
  void WriteInteger(const QString& section, const QString& name, int32_t value);
  // A boolean is an integer: non-zero is true; an unreadable text gives def.
  bool ReadBool(QStringView section, QStringView name, bool def) const;
  void WriteBool(const QString& section, const QString& name, bool value);
  // Entry names of a section, in order.
  QStringList ReadSection(QStringView section) const;
  // "name=value" lines of a section, in order.
  QStringList ReadSectionValues(QStringView section) const;
  void DeleteKey(QStringView section, QStringView name);
  void Clear() { FSections.clear(); }
  bool IsEmpty() const { return FSections.empty(); }

  // Text form. Lines are trimmed; empty lines, lines starting with ";" and lines
  // before the first section or without "=" are ignored; names and values are
  // trimmed; a repeated name keeps its first value; a repeated section is merged.
  void SetText(QStringView text);
  // "[Section]" then "name=value" lines, a blank line after each section.
  QString GetText(const QString& lineBreak = QStringLiteral("\n")) const;

  // UTF-8 files (a byte-order mark is accepted on reading, none is written).
  // LoadFromFile raises EQvError when the file cannot be read; a missing file is
  // an error too (callers check existence first when that is expected).
  void LoadFromFile(const QString& fileName);
  // Atomic; raises EQvError when the file cannot be written.
  void SaveToFile(const QString& fileName, const QString& lineBreak = QStringLiteral("\n")) const;

  bool operator==(const TIniStructure& other) const;

private:
  TIniSection* FindSectionMutable(QStringView section);
  std::vector<TIniSection> FSections;
};
