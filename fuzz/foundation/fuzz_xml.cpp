// The XML reader takes whatever a model file holds. Whatever tree it builds from
// arbitrary bytes must come back unchanged through the writer and the reader,
// both in memory and in the file form, and the typed readers must give values
// that the typed writers store back as the same value.

#include "foundation/Colors.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "foundation/XML.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

// A short printable excerpt of text around position pos, control characters escaped.
QByteArray Excerpt(const QString& text, qsizetype pos) {
  const qsizetype from = std::max<qsizetype>(0, pos - 40);
  const qsizetype to = std::min<qsizetype>(text.size(), pos + 40);
  QString out;
  for (qsizetype i = from; i < to; ++i) {
    const QChar c = text[i];
    if (c == u'\r') {
      out += QStringLiteral("\\r");
    } else if (c == u'\n') {
      out += QStringLiteral("\\n");
    } else if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
      out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    } else {
      out += c;
    }
  }
  return out.toUtf8();
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_xml: %s\n", what);
  __builtin_trap();
}

// Fails when the two texts differ, showing where.
void ExpectSameText(const QString& expected, const QString& actual, const char* what) {
  if (expected == actual) return;
  qsizetype pos = 0;
  while (pos < expected.size() && pos < actual.size() && expected[pos] == actual[pos])
    ++pos;
  std::fprintf(stderr, "fuzz_xml: %s: texts differ at %lld (lengths %lld, %lld)\n", what,
               static_cast<long long>(pos), static_cast<long long>(expected.size()),
               static_cast<long long>(actual.size()));
  std::fprintf(stderr, "  expected: ...%s...\n  actual:   ...%s...\n",
               Excerpt(expected, pos).constData(), Excerpt(actual, pos).constData());
  Fail(what);
}

// Parses text that the writer produced; the reader must accept it.
void ReadBack(TXMLDocument& doc, const QString& text, const char* what) {
  try {
    doc.SetXML(text);
  } catch (const EQvError& e) {
    std::fprintf(stderr, "fuzz_xml: %s: %s\n", what, e.what());
    Fail("the reader refused the writer's output");
  }
}

bool HasValueAndChildren(const TXMLNode* root) {
  std::vector<const TXMLNode*> pending{root};
  while (!pending.empty()) {
    const TXMLNode* node = pending.back();
    pending.pop_back();
    if (node->Attribute() && node->Count() > 0) return true;
    for (int i = 0; i < node->Count(); ++i)
      pending.push_back(node->Items(i));
  }
  return false;
}

bool HasLoneSurrogate(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;
    } else if (c.isSurrogate()) {
      return true;
    }
  }
  return false;
}

void CheckTypedReads(const TXMLNode* root) {
  TXMLNode scratch;
  const int count = std::min(root->Count(), 64);
  for (int i = 0; i < count; ++i) {
    const TXMLNode* child = root->Items(i);
    const QString& name = child->Name();
    const TXMLNode* found = root->Find(name);
    if (found == nullptr) Fail("Find misses an existing child");
    const QString def = QStringLiteral("\x01unset");
    if (root->ReadString(name, def) != found->Value()) Fail("ReadString differs from Value");

    // What a typed reader gives, the matching writer stores so that it reads back.
    const int32_t number = root->ReadInteger(name, 0);
    scratch.WriteInteger(QStringLiteral("I"), number);
    if (scratch.ReadInteger(u"I", number ^ 1) != number) Fail("integer does not read back");

    (void)root->ReadBoolean(name, true);

    const TColor color = root->ReadColor(name, clNone);
    if (color != clNone) {
      if (color < 0 || color > 0xFFFFFF) Fail("ReadColor gave a value outside R,G,B");
      scratch.WriteColor(QStringLiteral("C"), color);
      if (scratch.ReadColor(u"C", clNone) != color) Fail("colour does not read back");
    }

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double real = root->ReadFloat(name, nan);
    if (!std::isnan(real)) {
      if (!std::isfinite(real)) Fail("ReadFloat gave an infinite value");
      scratch.WriteFloat(QStringLiteral("F"), real);
      const double back = scratch.ReadFloat(u"F", nan);
      // Written with at most four decimals.
      if (std::isnan(back) || std::fabs(back - real) > 0.000050001 + std::fabs(real) * 1e-15) {
        std::fprintf(stderr, "fuzz_xml: %.17g written as \"%s\" reads %.17g\n", real,
                     scratch.ReadString(u"F", QString()).toUtf8().constData(), back);
        Fail("float does not read back");
      }
    }

    // Writing a value under a tag and reading the same tag gives the value.
    TXMLNode* written = nullptr;
    try {
      scratch.WriteString(name, child->Value());
      written = scratch.Find(name);
    } catch (const EQvError&) {
      continue; // a name the writer refuses
    }
    if (written == nullptr || scratch.ReadString(name, def) != child->Value()) {
      std::fprintf(stderr, "fuzz_xml: tag \"%s\" stored as \"%s\"\n", name.toUtf8().constData(),
                   scratch.Items(scratch.Count() - 1)->Name().toUtf8().constData());
      Fail("WriteString then ReadString with the same tag loses the value");
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString text = TXMLDocument::DecodeFileText(bytes);

  TXMLDocument doc;
  try {
    doc.SetXML(text);
  } catch (const EQvError&) {
    // The tree keeps what was built; that part must still write back faithfully.
  }

  // Text beside child elements is outside the format (a second top-level element
  // after a root leaf gives one): the first write keeps it, the reader drops it.
  // From the re-read tree on, everything must be stable.
  TXMLDocument* subject = &doc;
  TXMLDocument reread;
  if (HasValueAndChildren(doc.Root())) {
    ReadBack(reread, doc.GetXML(), "GetXML then SetXML");
    subject = &reread;
  }

  const QString written = subject->GetXML();
  {
    TXMLDocument again;
    ReadBack(again, written, "GetXML then SetXML");
    ExpectSameText(written, again.GetXML(), "GetXML then SetXML");
  }
  {
    // Decoding never leaves unpaired surrogates, which UTF-8 could not store.
    if (HasLoneSurrogate(written)) {
      Fail("the tree holds an unpaired UTF-16 surrogate");
    } else {
      const QByteArray file = subject->SaveToBytes();
      if (!file.startsWith("\xEF\xBB\xBF")) Fail("SaveToBytes wrote no byte-order mark");
      TXMLDocument again;
      ReadBack(again, TXMLDocument::DecodeFileText(file), "SaveToBytes then DecodeFileText");
      ExpectSameText(written, again.GetXML(), "SaveToBytes then DecodeFileText");
    }
  }

  CheckTypedReads(doc.Root());
  return 0;
}
