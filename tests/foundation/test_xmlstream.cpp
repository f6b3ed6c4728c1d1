// The streamed writer against the tree: for every writer function the text
// and the file bytes must be the tree's to the byte.

#include "foundation/Errors.h"
#include "foundation/IniFile.h"
#include "foundation/XML.h"
#include "foundation/XmlStream.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace {

// One parameterized case. Root is the root element name given to the tree and to both stream
// calls. Write fills the document once on the tree and once per stream call, so it must make the
// same writes every time.
struct StreamCase {
  const char* Name;
  const char* Root;
  // The tree route writes it otherwise than in order: the stream gives way.
  bool TreeOnly;
  // This is a plain function pointer, so every lambda in kCases must be captureless. The same
  // pointer goes to the tree's root and to both stream writers.
  void (*Write)(TXMLNode* Root);
};

// Lets gtest print a failing case by its name rather than as the struct's raw bytes.
void PrintTo(const StreamCase& c, std::ostream* os) {
  *os << c.Name;
}

QString Odd() {
  // Markup, quotes, every kind of line break (a trailing lone CR too),
  // non-ASCII of two, three and four bytes, and unpaired surrogates.
  return QStringLiteral("a<b>&\"c'\r\nd\re\n\r\rf\u00e9\u4e2d") + QChar(0xD83D) + QChar(0xDE00) +
         QChar(0xD800) + QStringLiteral("x") + QChar(0xDC00) + QStringLiteral("\r");
}

const StreamCase kCases[] = {
    {"LeavesOfEveryKind", "QUORVANE", false,
     [](TXMLNode* r) {
       r->WriteString(QStringLiteral("NAME"), Odd());
       r->WriteString(QStringLiteral("EMPTY"), QString());
       // Both int32 extremes, so the stream's integer text must match the tree's at the widest
       // values.
       r->WriteInteger(QStringLiteral("MIN"), std::numeric_limits<int32_t>::min());
       r->WriteInteger(QStringLiteral("MAX"), std::numeric_limits<int32_t>::max());
       r->WriteBoolean(QStringLiteral("YES"), true);
       r->WriteBoolean(QStringLiteral("NO"), false);
       // An RGB value, black, clNone and a system colour: each special colour must come out
       // exactly as the tree writes it.
       r->WriteColor(QStringLiteral("COLOR"), TColor(0x123456));
       r->WriteColor(QStringLiteral("BLACK"), clBlack);
       r->WriteColor(QStringLiteral("NONE"), clNone);
       r->WriteColor(QStringLiteral("SYSTEM"), clBtnFace);
       r->WriteColor(QStringLiteral("lower"), RGBColor(9, 10, 100));
       r->WriteFloat(QStringLiteral("SCALE"), 0.125);
       r->WriteString(QStringLiteral("high"), QStringLiteral("\xD800"));
     }},
    {"NamesAreUpperCasedAndMayHoldBlanks", "", false,
     [](TXMLNode* r) {
       r->WriteString(QStringLiteral("lower case"), QStringLiteral("1"));
       r->WriteString(QStringLiteral("stra\u00dfe"), QStringLiteral("2"));
       r->AddChild(QStringLiteral("\u00e9t\u00e9"))->AddChild(QStringLiteral("x"));
       // A name starting with a digit must be accepted by both writers, because an exception here
       // fails the test.
       r->WriteString(QStringLiteral("42"), QStringLiteral("3"));
     }},
    {"NestingEmptyElementsAndValuesBeforeChildren", "Q", false,
     [](TXMLNode* r) {
       TXMLNode* a = r->AddChild(QStringLiteral("A"));
       a->AddChild(QStringLiteral("EMPTY"));
       TXMLNode* b = a->AddChild(QStringLiteral("B"));
       // B gets a value and then the children C and D, so both writers must put the value first.
       b->SetValue(QStringLiteral("v\nw"));
       b->WriteString(QStringLiteral("C"), QStringLiteral("c"));
       // An empty value set explicitly, unlike EMPTY above, which got none.
       b->AddChild(QStringLiteral("D"))->SetValue(QString());
       // Writing to an outer element closes the inner ones.
       a->WriteInteger(QStringLiteral("AFTER"), 7);
       r->AddUnique(QStringLiteral("U"))->WriteString(QStringLiteral("X"), QStringLiteral("x"));
       r->AddChild(QStringLiteral("A"));
     }},
    {"TagsFromShortLivedTexts", "R", false,
     [](TXMLNode* r) {
       // Texts made and freed one after another: the names the stream keeps
       // must follow the text, not where it lies.
       for (int i = 0; i < 300; ++i) {
         // Only seven element names, E0 to E6, recur, each built as a temporary that dies after
         // its call.
         TXMLNode* e = r->AddChild(QStringLiteral("E") + QString::number(i % 7));
         e->WriteString(QStringLiteral("v") + QString::number(i), QString::number(i));
         e->WriteInteger(QStringLiteral("x").repeated(1 + i % 3), i);
         e->WriteColor(QStringLiteral("c") + QString::number(i % 10), RGBColor(i, 0, 0));
       }
     }},
    {"ManyTagsLivingLongTakingTurns", "R", false,
     [](TXMLNode* r) {
       // More tags than the stream keeps, each written again and again in
       // changing orders: tags that share a place push each other out.
       QStringList tags;
       // Because 701 is prime, each multiplier 2*round+1 (1, 3, ..., 11) is coprime to it, so i →
       // (i*k + round) mod 701 visits every tag once per element. For round 1, i = 0, 1, 2 give
       // t1, t4, t7.
       for (int i = 0; i < 701; ++i) // a prime: every order below is one of all
         tags.append(QStringLiteral("t") + QString::number(i));
       for (int round = 0; round < 6; ++round) {
         TXMLNode* e = r->AddChild(tags[round]);
         for (int i = 0; i < tags.size(); ++i)
           e->WriteInteger(tags[(i * (2 * round + 1) + round) % tags.size()], i);
       }
     }},
    {"EmptyDocuments", "ROOT", false, [](TXMLNode*) {}},
    {"NamelessRootWithoutChildren", "", false,
     [](TXMLNode* r) { r->SetValue(QStringLiteral("not written")); }},
    {"SettingsKeepOneElementPerEntryName", "", false,
     [](TXMLNode* r) {
       // The settings are built apart from the document and written in one call between BEFORE and
       // AFTER. The stream must therefore close the Schema element before AFTER.
       TIniStructure ini;
       ini.WriteString(QStringLiteral("Header"), QStringLiteral("name"), QStringLiteral("a&b"));
       ini.WriteString(QStringLiteral("Types"), QStringLiteral("Int"), QStringLiteral("1"));
       ini.WriteString(QStringLiteral("Types"), QStringLiteral("text"), QStringLiteral("2"));
       r->WriteString(QStringLiteral("BEFORE"), QStringLiteral("0"));
       r->WriteIniFile(QStringLiteral("Schema"), ini);
       r->WriteString(QStringLiteral("AFTER"), QStringLiteral("3"));
     }},
    {"ASecondValueForANameKeepsTheFirstPlace", "", true,
     [](TXMLNode* r) {
       // A TreeOnly case. "name" comes after OTHER but, per the case name, belongs to the first
       // element, which a stream in document order cannot do.
       r->WriteString(QStringLiteral("NAME"), QStringLiteral("first"));
       r->WriteString(QStringLiteral("OTHER"), QStringLiteral("x"));
       r->WriteString(QStringLiteral("name"), QStringLiteral("second"));
     }},
    {"ASecondColorForANameKeepsTheFirstPlace", "R", true,
     [](TXMLNode* r) {
       r->WriteColor(QStringLiteral("C"), clRed);
       r->WriteColor(QStringLiteral("c"), clBlue);
     }},
    {"AValueAfterChildrenGoesBeforeThem", "R", true,
     [](TXMLNode* r) {
       TXMLNode* a = r->AddChild(QStringLiteral("A"));
       a->WriteString(QStringLiteral("C"), QStringLiteral("c"));
       // A value set after a child was written, which must still land before that child.
       a->SetValue(QStringLiteral("late"));
     }},
    {"AWriteToAnEarlierSibling", "R", true,
     [](TXMLNode* r) {
       TXMLNode* a = r->AddChild(QStringLiteral("A"));
       r->AddChild(QStringLiteral("B"));
       // B was added after A, so A is no longer the open element when it is written to.
       a->WriteString(QStringLiteral("C"), QStringLiteral("c"));
     }},
    {"AddUniqueFindsTheElementWritten", "R", true,
     [](TXMLNode* r) {
       r->AddChild(QStringLiteral("M"))->WriteString(QStringLiteral("A"), QStringLiteral("1"));
       r->AddChild(QStringLiteral("N"));
       // "m" is expected to find M even though N now follows it.
       r->AddUnique(QStringLiteral("m"))->WriteString(QStringLiteral("B"), QStringLiteral("2"));
     }},
};

class XmlStreamCase : public ::testing::TestWithParam<StreamCase> {};

TEST_P(XmlStreamCase, GivesTheTreesTextAndBytes) {
  const StreamCase& c = GetParam();
  const QString root = QString::fromLatin1(c.Root);
  // The tree is built first, and its text and bytes are kept as the reference.
  TXMLDocument tree(root);
  c.Write(tree.Root());
  const QString treeText = tree.GetXML();
  const QByteArray treeBytes = tree.SaveToBytes();

  // XMLStreamFallbacks is a running count. Reading it before the two stream calls makes the
  // difference count only those calls.
  const int before = XMLStreamFallbacks();
  EXPECT_EQ(WriteXMLText(c.Write, root), treeText);
  EXPECT_EQ(WriteXMLFileBytes(c.Write, root), treeBytes);
  // A TreeOnly case must fall back once in each stream call, giving 2. Any other case must stream
  // with no fallback.
  EXPECT_EQ(XMLStreamFallbacks() - before, c.TreeOnly ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, XmlStreamCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StreamCase>& Info) {
                           return std::string(Info.param.Name);
                         });

TEST(XmlStream, RefusesWhatTheTreeRefusesWithItsMessage) {
  // Turns a call into its EQvError message, or "no error" if the call returns. Any other exception
  // type leaves the lambda and fails the test.
  const auto message = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const EQvError& e) {
      return e.Message();
    }
    return QStringLiteral("no error");
  };
  // Three invalid names: one holding '<', one starting with '/', and a settings key holding '>'.
  // The last shows that entry names become element names.
  const TXMLWriteFunc bad[] = {
      [](TXMLNode* r) { r->AddChild(QStringLiteral("a<b")); },
      [](TXMLNode* r) { r->WriteString(QStringLiteral("/x"), QStringLiteral("1")); },
      [](TXMLNode* r) {
        TIniStructure ini;
        ini.WriteString(QStringLiteral("S"), QStringLiteral("a>b"), QStringLiteral("1"));
        r->WriteIniFile(QStringLiteral("SCHEMA"), ini);
      },
  };
  for (const TXMLWriteFunc& write : bad) {
    const QString expected = message([&] {
      TXMLDocument doc;
      write(doc.Root());
    });
    // Makes sure the tree really refused, so the comparisons below cannot pass with both sides
    // giving "no error".
    ASSERT_TRUE(expected.startsWith(QStringLiteral("Invalid XML element name")))
        << expected.toStdString();
    EXPECT_EQ(message([&] { WriteXMLText(write); }), expected);
    EXPECT_EQ(message([&] { WriteXMLFileBytes(write, QStringLiteral("R")); }), expected);
  }
}

} // namespace
