// Type mapping onto a target and the conversion report's message table.

#include "SchemaFixtures.h"
#include "schema/DatatypeConversion.h"
#include "schema/Schema2.h"

#include <gtest/gtest.h>

#include <set>

TEST(TranslateDataType, MapsThroughTheMappingThenTheTypesThenTheDefault) {
  TSchema2 s;
  s.LoadFromText(DefinitionFixture());
  struct Case {
    const char* type;
    bool autoInc;
    const char* expected;
  };
  const Case cases[] = {
      {"nvarchar(max)", false, "CLOB"}, // mapping, key upper-cased
      {"varchar2", false, "VARCHAR2"},  // explicit self mapping
      {"box", false, "VARCHAR2"},       // empty mapping, not a type: default
      {"clob", false, "CLOB"},          // no mapping, but a type of the target
      {"xml", false, "VARCHAR2"},       // unknown everywhere
      {"odd", false, "NOSUCHTYPE"},     // a mapping is returned even without such a type
      {"INTEGER", true, "INTEGER"},     // #TRIGGER# keeps its type
      {"BIGINT", true, "BIGSERIAL"},    // declared replacement for auto-increment
      {"BIGINT", false, "BIGINT"},
      {"bit varying", true, "INTEGER"}, // mapped first, then the auto-increment rule
      {"NUMBER", true, "INTEGER"},
      {"box", true, "INTEGER"}, // the default type's replacement applies too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.autoInc ? " auto" : ""));
    EXPECT_EQ(s.TranslateDataType(QString::fromUtf8(c.type), c.autoInc),
              QString::fromUtf8(c.expected));
  }
  s.SetDefaultDataType(QStringLiteral("  "));
  EXPECT_EQ(s.TranslateDataType(QStringLiteral("box"), false), QStringLiteral("*Error*"));
  EXPECT_EQ(s.TranslateDataType(QStringLiteral("box"), true), QStringLiteral("*Error*"));
}

TEST(TranslateDataType, ColumnAndDomainTypesWithTheirMessages) {
  TSchema2 s;
  s.LoadFromText(DefinitionFixture());
  struct Case {
    const char* type;
    bool autoInc;
    const char* column;
    int columnMessage;
    const char* domain;
    int domainMessage;
  };
  const Case cases[] = {
      {"varchar2", false, "VARCHAR2", 0, "VARCHAR2", 0},
      {"NVARCHAR(MAX)", false, "CLOB", 104, "CLOB", 3},
      {"BOX", false, "VARCHAR2", 104, "VARCHAR2", 3}, // mapped to the default type
      {"ODD", false, "VARCHAR2", 105, "VARCHAR2", 4}, // mapped to a missing type
      {"BIGINT", true, "BIGSERIAL", 104, "BIGINT", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const TDataTypeTranslation column =
        TranslateColumnDataType(s, QString::fromUtf8(c.type), c.autoInc);
    ASSERT_NE(column.Def, nullptr);
    EXPECT_EQ(column.Def->Name(), QString::fromUtf8(c.column));
    EXPECT_EQ(column.Message, c.columnMessage);
    const TDataTypeTranslation domain = TranslateDomainDataType(s, QString::fromUtf8(c.type));
    ASSERT_NE(domain.Def, nullptr);
    EXPECT_EQ(domain.Def->Name(), QString::fromUtf8(c.domain));
    EXPECT_EQ(domain.Message, c.domainMessage);
  }
  // Without a usable default type the first type serves, reported as unknown.
  s.SetDefaultDataType(QString());
  const TDataTypeTranslation first = TranslateColumnDataType(s, QStringLiteral("BOX"), false);
  EXPECT_EQ(first.Def->Name(), QStringLiteral("BIGINT"));
  EXPECT_EQ(first.Message, 105);
  s.DataTypeDefs().Clear();
  EXPECT_THROW(TranslateColumnDataType(s, QStringLiteral("BOX"), false), EQvError);
}

TEST(ConversionMessages, TableHoldsEveryMessageOnce) {
  const auto messages = ConversionMessages();
  EXPECT_EQ(messages.size(), 27u);
  std::set<int> numbers;
  for (const TConversionMessage& m : messages)
    EXPECT_TRUE(numbers.insert(m.Index).second);
  ASSERT_NE(FindConversionMessage(105), nullptr);
  EXPECT_EQ(FindConversionMessage(105)->Severity, csWarning);
  EXPECT_EQ(FindConversionMessage(104)->Severity, csHint);
  EXPECT_EQ(FindConversionMessage(101), nullptr);
  EXPECT_EQ(FormatConversionMessage(ConversionMessageNo::ColumnTypeUnknown, {"BOX", "VARCHAR2"}),
            QStringLiteral("Column datatype BOX unknown (set to VARCHAR2)"));
  EXPECT_EQ(FormatConversionMessage(ConversionMessageNo::TriggerUnknownSequence, {"T1", "%s"}),
            QStringLiteral("Trigger \"T1\" is linked to an unknown sequence \"%s\" (removed)"));
  EXPECT_EQ(FormatConversionMessage(ConversionMessageNo::ViewsNotSupported, {}),
            QStringLiteral("Views not supported (ignored)"));
  EXPECT_EQ(FormatConversionMessage(ConversionMessageNo::ViewTerminatorChanged, {"removed from"}),
            QStringLiteral("Statement terminator removed from the view code"));
}
