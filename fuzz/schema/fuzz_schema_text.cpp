// Definition text: decoding must either fail with a message or succeed, and
// what the writer produces must read back to the same text and, through the
// embedded "schema_data" form, to the same definition.

#include "foundation/Errors.h"
#include "foundation/XML.h"
#include "schema/Schema2.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
[[noreturn]] void Fail(const char* what, const QString& detail = QString()) {
  std::fprintf(stderr, "fuzz_schema_text: %s\n%s\n", what, detail.toUtf8().constData());
  std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString text = TXMLDocument::DecodeFileText(bytes);

  TSchema2 first;
  try {
    first.LoadFromText(text);
  } catch (const EQvError&) {
    return 0; // malformed rows and descriptors are refused with a message
  }
  const QString written = first.SaveToText();

  TSchema2 second;
  try {
    second.LoadFromText(written);
  } catch (const EQvError& e) {
    Fail("written text does not read back", e.Message());
  }
  const QString rewritten = second.SaveToText();
  if (rewritten != written)
    Fail("text not stable after a round trip", written + "\n----\n" + rewritten);
  (void)second.GetScriptTerminator();
  (void)second.ReservedWord(QStringLiteral("select"));

  TXMLDocument doc(QStringLiteral("QUORVANE"));
  second.WriteXML(doc.Root());
  TXMLDocument reread;
  try {
    reread.SetXML(doc.GetXML());
  } catch (const EQvError& e) {
    Fail("schema_data does not parse", e.Message());
  }
  TSchema2 third;
  try {
    third.ReadXML(reread.Root());
  } catch (const EQvError& e) {
    Fail("schema_data does not decode", e.Message());
  }
  if (!third.SameContent(second)) Fail("schema_data changes the definition", written);
  return 0;
}
