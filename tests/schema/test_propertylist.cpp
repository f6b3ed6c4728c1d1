// The property editor's rules: what a row shows, what it stores, which entries it refuses.

#include "SchemaFixtures.h"
#include "schema/PropertyList.h"

#include <gtest/gtest.h>

namespace {
TInputFields Fields(const char* text) {
  TInputFields fields;
  fields.Decode(QString::fromUtf8(text));
  return fields;
}
} // namespace

TEST(PropertyList, BooleansShowAsNoAndYesAndStoreTheirTexts) {
  const TInputFields fields = Fields("Logged:B11:0=NOT LOGGED|1=&Cycle:B11:0=|1=CYCLE");
  TPropertyList list;
  list.LoadDefaults(fields);
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.Name(0), QStringLiteral("Cycle"));
  EXPECT_EQ(list.Choices(0), (QStringList{"No", "Yes"}));
  EXPECT_TRUE(list.IsClosedChoice(0));
  // A new column's empty Logged value is the true text.
  EXPECT_EQ(list.Text(0), QStringLiteral("No"));
  EXPECT_EQ(list.Text(1), QStringLiteral("Yes"));

  ASSERT_TRUE(list.SetText(1, QStringLiteral("no")));
  ASSERT_TRUE(list.SetText(0, QStringLiteral("YES")));
  TInputFieldValues values;
  list.Save(values);
  EXPECT_EQ(values.GetValue(u"Logged"), QStringLiteral("NOT LOGGED"));
  EXPECT_EQ(values.GetValue(u"Cycle"), QStringLiteral("CYCLE"));

  // Stored texts are matched ignoring case; anything else shows as "No".
  TInputFieldValues stored;
  stored.Write(QStringLiteral("CYCLE"), QStringLiteral("cycle"));
  stored.Write(QStringLiteral("LOGGED"), QStringLiteral("junk"));
  list.Load(fields, stored);
  EXPECT_EQ(list.Text(0), QStringLiteral("Yes"));
  EXPECT_EQ(list.Text(1), QStringLiteral("No"));
}

TEST(PropertyList, RefusedEntriesKeepThePreviousValue) {
  const TInputFields fields =
      Fields("Length:I1040&Scale:F00&Semantics:T01:BYTE|CHAR&"
             "Cycle:B11:0=|1=CYCLE&Name:T10x&Hint:T00:a|b&Using:T01:|BTREE|HASH");
  struct Case {
    const char* row;
    const char* entry;
    bool accepted;
  };
  const Case cases[] = {
      {"Length", "12", true},       {"Length", "", false},     {"Length", "abc", false},
      {"Length", "1.5", false},     {"Scale", "", true},       {"Scale", "1.25", true},
      {"Scale", "1,25", false},     {"Scale", "x", false},     {"Semantics", "char", true},
      {"Semantics", "WORD", false}, {"Semantics", "", false},  {"Using", "", true},
      {"Using", "hash", true},      {"Cycle", "maybe", false}, {"Cycle", "", false},
      {"Name", "  ", false},        {"Hint", "c", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row) + "=" + c.entry);
    TPropertyList list;
    list.LoadDefaults(fields);
    const int row = fields.IndexOfField(QString::fromUtf8(c.row));
    const QString before = list.Text(row);
    QString message;
    EXPECT_EQ(list.SetText(row, QString::fromUtf8(c.entry), &message), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(list.Text(row), QString::fromUtf8(c.entry));
      EXPECT_TRUE(message.isEmpty());
    } else {
      EXPECT_EQ(list.Text(row), before);
      EXPECT_EQ(message, QStringLiteral("Invalid property value"));
    }
  }
}
