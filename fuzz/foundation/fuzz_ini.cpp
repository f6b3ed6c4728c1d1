// The INI reader takes settings files and data type definitions from outside.
// Whatever structure it builds from arbitrary text must be found again by its
// own names and must come back unchanged through GetText and SetText.

#include "foundation/IniFile.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_ini: %s\n", what);
  __builtin_trap();
}

void CheckLookups(const TIniStructure& ini) {
  const QString def = QStringLiteral("\x01unset");
  for (const TIniSection& section : ini.Sections()) {
    if (ini.FindSection(section.Name) != &section) Fail("a section is not found by its name");
    for (const TIniEntry& entry : section.Entries) {
      if (!ini.ValueExists(section.Name, entry.Name)) Fail("an entry is not found by its name");
      if (ini.ReadString(section.Name, entry.Name, def) != entry.Value)
        Fail("ReadString differs from the stored value");
    }
  }
}

void ExpectSame(const TIniStructure& expected, const TIniStructure& actual, const char* what) {
  if (expected == actual) return;
  std::fprintf(stderr, "fuzz_ini: %s\n--- expected\n%s--- actual\n%s---\n", what,
               expected.GetText().toUtf8().constData(), actual.GetText().toUtf8().constData());
  Fail(what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  // As LoadFromFile reads a file.
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  TIniStructure ini;
  ini.SetText(QString::fromUtf8(bytes));
  CheckLookups(ini);

  const QString text = ini.GetText();
  TIniStructure again;
  again.SetText(text);
  ExpectSame(ini, again, "GetText then SetText changed the structure");
  if (again.GetText() != text) Fail("GetText is not stable");

  TIniStructure crlf;
  crlf.SetText(ini.GetText(QStringLiteral("\r\n")));
  ExpectSame(ini, crlf, "GetText with CR LF then SetText changed the structure");

  // Writing back an existing entry's own value changes nothing.
  TIniStructure rewritten = ini;
  for (const TIniSection& section : ini.Sections()) {
    for (const TIniEntry& entry : section.Entries)
      rewritten.WriteString(section.Name, entry.Name, entry.Value);
  }
  ExpectSame(ini, rewritten, "WriteString of the stored values changed the structure");
  return 0;
}
