/*
 * Tests the string helpers shared by the program: comma and other delimited list text in both
 * directions, name sorting and comparison ignoring case, one-for-one upper-casing, GUID strings in
 * registry form, and strict 32-bit integer parsing.
 */
#include "TestSupport.h"
#include "foundation/Strings.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

// An item is quoted only when it contains a space, tab, comma or quote, or when it is the only
// item and empty. Quotes inside are doubled. {""} must give "\"\"" because "" reads back as an
// empty list, while {"",""} is just ",". Every row is also read back to check the round trip.
TEST(CommaText, WritesQuotesOnlyWhereNeeded) {
  const struct {
    QStringList Items;
    const char* Text;
  } cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"ID", "NAME"}, "ID,NAME"},
      {{"first name", "a,b", "say \"hi\"", "tab\there"},
       "\"first name\",\"a,b\",\"say \"\"hi\"\"\",\"tab\there\""},
      {{"A", "", "B"}, "A,,B"},
      {{"ASC", ""}, "ASC,"},
      {{"", ""}, ","},
      {{"\""}, "\"\"\"\""},
      {{"a b"}, "\"a b\""},
      {{"!x#", "~"}, "!x#,~"},
      {{"A", "x,\"y\"", ""}, "A,\"x,\"\"y\"\"\","},
      {{"COL_1"}, "COL_1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToCommaText(c.Items), QString::fromLatin1(c.Text));
    EXPECT_EQ(FromCommaText(QString::fromLatin1(c.Text)), c.Items) << c.Text;
  }
}

// Unquoted text is trimmed around delimiters, and an unquoted space also splits ("a b" gives two
// items). An unterminated quote takes the rest of the text. With ';' as delimiter a comma is
// ordinary, but a space or empty single item still forces quotes.
TEST(CommaText, ReadsHandWrittenLists) {
  EXPECT_EQ(FromCommaText(u"a, b ,c"), QStringList({"a", "b", "c"}));
  EXPECT_EQ(FromCommaText(u"a b"), QStringList({"a", "b"}));
  EXPECT_EQ(FromCommaText(u"\"unterminated"), QStringList({"unterminated"}));
  EXPECT_EQ(FromDelimitedText(u"DESC;;ASC", u';'), QStringList({"DESC", "", "ASC"}));
  EXPECT_EQ(ToDelimitedText({"a;b", "c"}, u';'), "\"a;b\";c");
  EXPECT_EQ(ToDelimitedText({"a,b", "c d", ""}, u';'), "a,b;\"c d\";");
  EXPECT_EQ(ToDelimitedText({""}, u';'), "\"\"");
}

// Names sort ignoring case first, then upper before lower for equal letters (ALPHA, Alpha, alpha),
// so the order never depends on input order. "_x" sorts before "a1".
TEST(Names, OneDeterministicOrder) {
  QStringList names = {"beta", "Alpha", "alpha", "_x", "ALPHA", "a1", "Gamma"};
  SortNames(names);
  EXPECT_EQ(names, QStringList({"_x", "a1", "ALPHA", "Alpha", "alpha", "beta", "Gamma"}));
  // No case mapping expands one character into several, so "Straße" and "STRASSE" differ.
  EXPECT_TRUE(SameText(u"Straße", u"STRASSE") == false); // no locale expansion
  EXPECT_TRUE(SameText(u"oid", u"OID"));
  EXPECT_EQ(UpperCase("oid"), "OID");
  // Lower case after an upper-case start, and names already upper case.
  for (const char* c : {"OID", "A_1-B.X", "", "ABc", "AB\u00e9"})
    EXPECT_EQ(UpperCase(QString::fromUtf8(c)), QString::fromUtf8(c).toUpper()) << c;
  // One character for one, so a stored upper-case name still matches its source.
  EXPECT_EQ(UpperCase(QStringLiteral("stra\u00dfe \u00e9t\u00e9")),
            QStringLiteral("STRA\u00dfE \u00c9T\u00c9"));
  // ß has no single upper-case character, so UpperCase keeps it and the length stays the same.
  EXPECT_TRUE(SameText(UpperCase(QStringLiteral("\u00df")), QStringLiteral("\u00df")));
}

// SameText answers ASCII pairs itself; it must agree with Qt's case folding,
// also where a character beyond ASCII folds onto an ASCII letter.
TEST(Names, SameTextAgreesWithCaseFolding) {
  // Cases chosen around ASCII: "@" and "`", or "[" and "{", differ by the case bit but are not
  // letters. The Kelvin sign and the long s fold onto ASCII letters. The mathematical bold A is
  // two UTF-16 units against one.
  const std::pair<const char16_t*, const char16_t*> pairs[] = {{u"Column1", u"COLUMN1"},
                                                               {u"@", u"`"},
                                                               {u"[a]", u"{A}"},
                                                               {u"a_b", u"A_B"},
                                                               {u"ab", u"ac"},
                                                               {u"\u212A", u"k"},
                                                               {u"x\u212A", u"XK"},
                                                               {u"\u017F", u"S"},
                                                               {u"\u00C4b", u"\u00E4B"},
                                                               {u"a\u00C4", u"b\u00E4"},
                                                               {u"\U0001D400", u"a"},
                                                               {u"", u""},
                                                               {u"Z", u"z"},
                                                               {u"z", u"Z{"}};
  for (const auto& [a, b] : pairs) {
    const QStringView x(a);
    const QStringView y(b);
    // The expected answer comes from Qt, with an equal length required first, so SameText compares
    // unit by unit.
    const bool folded = x.size() == y.size() && x.compare(y, Qt::CaseInsensitive) == 0;
    EXPECT_EQ(SameText(x, y), folded)
        << x.toString().toStdString() << " " << y.toString().toStdString();
    // Both argument orders must agree.
    EXPECT_EQ(SameText(y, x), folded);
  }
  EXPECT_TRUE(SameText(u"\u212A", u"k")); // the Kelvin sign folds onto "k"
  EXPECT_FALSE(SameText(u"@", u"`"));
}

// The form is 38 characters: braces, upper-case hex and dashes after 8, 12, 16 and 20 digits.
TEST(Guid, RegistryFormAndUnique) {
  const QString a = NewGuidString();
  const QString b = NewGuidString();
  static const QRegularExpression form(
      "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
  EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
  EXPECT_EQ(a.size(), 38);
  EXPECT_NE(a, b);
  // Made in quick succession, as an import makes them: all distinct, each
  // keeping the version 4 digit and the RFC 4122 variant.
  QSet<QString> seen;
  for (int i = 0; i < 20000; ++i) {
    const QString g = NewGuidString();
    ASSERT_TRUE(form.match(g).hasMatch()) << g.toStdString();
    // Index 15 is the first digit of the third group ("{" plus 8 digits plus "-" plus 4 digits
    // plus "-" comes before it), which holds the version.
    ASSERT_EQ(g.at(15), u'4') << g.toStdString();
    // Index 20 is the first digit of the fourth group, which must be 8, 9, A or B.
    ASSERT_TRUE(QStringLiteral("89AB").contains(g.at(20))) << g.toStdString();
    seen.insert(g);
  }
  // 20000 distinct entries in the set means no two GUIDs were equal.
  EXPECT_EQ(seen.size(), 20000);
}

// Only an optional sign and decimal digits within the int32 range are accepted. Rows with
// surrounding spaces, a decimal point, a hex prefix, a bare sign or words fail, and 2147483648
// fails by one past INT32_MAX.
TEST(Numbers, IntegersAreStrict) {
  const struct {
    const char* Text;
    bool Ok;
    int32_t Value;
  } cases[] = {{"0", true, 0},
               {"-12", true, -12},
               {"+7", true, 7},
               {"2147483647", true, 2147483647},
               {"-2147483648", true, INT32_MIN},
               {"2147483648", false, 0},
               {"", false, 0},
               {"-", false, 0},
               {" 1", false, 0},
               {"1.0", false, 0},
               {"0x10", false, 0},
               {"true", false, 0}};
  for (const auto& c : cases) {
    // v starts at 99; the output is checked only when parsing succeeds.
    int32_t v = 99;
    EXPECT_EQ(TryStrToInt(QString::fromLatin1(c.Text), v), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << c.Text;
    }
  }
}
