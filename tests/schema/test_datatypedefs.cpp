// Descriptor language, property values, data type rows and template expansion.

#include "SchemaFixtures.h"
#include "foundation/Errors.h"
#include "foundation/IniFile.h"
#include "foundation/XML.h"
#include "schema/DataTypeDefs.h"

#include <gtest/gtest.h>

namespace {

TInputFieldValues ValuesOf(std::initializer_list<std::pair<const char*, const char*>> lines) {
  TInputFieldValues values;
  for (const auto& [name, value] : lines)
    values.Write(QString::fromUtf8(name), QString::fromUtf8(value));
  return values;
}

QStringList LinesOf(const TInputFieldValues& values) {
  QStringList lines;
  values.GetStrListValues(lines);
  return lines;
}

const char* const kNumberRow =
    "NUMBER;NUMBER{(%LENGTH%{,%DECIMALS%})};;;Check:T00&Decimals:I00&Default:T00&Length:I00;;"
    "INTEGER";
const char* const kVarchar2Row = "VARCHAR2;VARCHAR2(%LENGTH%{ %LENGTH_SEMANTICS%});;;Check:T00&"
                                 "Default:T00&Length:I1040&Length_semantics:T01:BYTE|CHAR;;INTEGER";
const char* const kIntervalRow =
    "INTERVAL DAY TO SECOND;INTERVAL DAY TO SECOND;#INTERVAL DAY{(%DAYPRECISION%)} TO "
    "SECOND{(%SECONDPRECISION%)};;Check:T00&DayPrecision:I00&Default:T00&SecondPrecision:I00;;"
    "INTEGER";
const char* const kCharRow = "CHAR;CHAR(%LENGTH%);{ CHARACTER SET %CHARACTERSET%}{ COLLATE "
                             "%COLLATE%};;CharacterSet:T00&Check:T00&Collate:T00&Default:T00&"
                             "Length:I1040;;BIGINT";

} // namespace

// ---------------------------------------------------------------------------
// Descriptors

TEST(InputField, ParsesDescriptorsAndRebuildsThem) {
  struct Case {
    const char* text;
    TInputType type;
    bool required, readOnly;
    const char* def;
    QStringList pick;
  };
  const Case cases[] = {
      {"Check:T00", ipText, false, false, "", {}},
      {"Length:I1040", ipInteger, true, false, "40", {}},
      {"Length:I00:2|4", ipInteger, false, false, "", {"2", "4"}},
      {"Increment:I101", ipInteger, true, false, "1", {}},
      {"Length_semantics:T01:BYTE|CHAR", ipText, false, true, "", {"BYTE", "CHAR"}},
      {"Using:T01:|BTREE|HASH", ipText, false, true, "", {"", "BTREE", "HASH"}},
      {"Elements:T10Item1, Item2...", ipText, true, false, "Item1, Item2...", {}},
      {"Range:T10YEAR TO SECOND:YEAR TO YEAR|YEAR TO MONTH",
       ipText,
       true,
       false,
       "YEAR TO SECOND",
       {"YEAR TO YEAR", "YEAR TO MONTH"}},
      {"Cycle:B11:0=|1=CYCLE", ipBoolean, true, true, "", {"0=", "1=CYCLE"}},
      {"Scale:f00", ipFloat, false, false, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TInputField f(QString::fromUtf8(c.text));
    EXPECT_EQ(f.InputType(), c.type);
    EXPECT_EQ(f.Required(), c.required);
    EXPECT_EQ(f.ReadOnly(), c.readOnly);
    EXPECT_EQ(f.DefaultValue(), QString::fromUtf8(c.def));
    EXPECT_EQ(f.PickList(), c.pick);
    EXPECT_EQ(f.Template(), QString::fromUtf8(c.text));
  }
  // Letters are read ignoring case and written upper case.
  EXPECT_EQ(TInputField(QStringLiteral("Scale:f00")).AsTemplate(), QStringLiteral("Scale:F00"));
  EXPECT_EQ(TInputField(QStringLiteral("Using:T01:|BTREE|HASH")).AsTemplate(),
            QStringLiteral("Using:T01:|BTREE|HASH"));
  EXPECT_EQ(TInputField(QStringLiteral("Logged:B11:0=NOT LOGGED|1=")).BooleanText(false),
            QStringLiteral("NOT LOGGED"));
  EXPECT_EQ(TInputField(QStringLiteral("Cycle:B11:0=|1=CYCLE")).BooleanText(true),
            QStringLiteral("CYCLE"));
}

TEST(InputField, RejectsMalformedDescriptorsWithTheirMessages) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "empty field definition."},
      {"   ", "empty field definition."},
      {":T00", "no name specified."},
      {"Length", "unknown data type."},
      {"Length:", "unknown data type."},
      {"Length:Q00", "unknown data type."},
      {"Length:I", "invalid required flag."},
      {"Length:I20", "invalid required flag."},
      {"Length:I1", "invalid readonly flag."},
      {"Length:I1x", "invalid readonly flag."},
      {"Cycle:B11:1=CYCLE", "invalid number(need 2) of boolean picklist values."},
      {"Cycle:B11", "invalid number(need 2) of boolean picklist values."},
      {"Cycle:B11:0=|1=A|2=B", "invalid number(need 2) of boolean picklist values."},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ErrorOf([&] { TInputField f(QString::fromUtf8(text)); }), QString::fromUtf8(message));
  }
}

TEST(InputFields, DecodeSortsByNameAndFailsOnEmptyPieces) {
  TInputFields fields;
  fields.Decode(QStringLiteral(" Length:I00 & Check:T00&Default:T00"));
  EXPECT_EQ(fields.Encode(), QStringLiteral("Check:T00&Default:T00&Length:I00"));
  EXPECT_EQ(fields.IndexOfField(u"LENGTH"), 2);
  EXPECT_EQ(fields.FindField(u"check")->Name(), QStringLiteral("Check"));
  EXPECT_EQ(fields.FindField(u"Collate"), nullptr);

  fields.Decode(QString());
  EXPECT_EQ(fields.Count(), 0);
  EXPECT_EQ(fields.Encode(), QString());

  for (const char* text : {"A:T00&&B:T00", "A:T00&", "&A:T00"}) {
    SCOPED_TRACE(text);
    fields.Decode(QStringLiteral("Old:T00"));
    EXPECT_EQ(ErrorOf([&] { fields.Decode(QString::fromUtf8(text)); }),
              QStringLiteral("empty field definition."));
    EXPECT_EQ(fields.Count(), 0);
  }

  // Insert keeps the order; defaults come out in list order with the list's spelling.
  fields.Decode(QStringLiteral("b:T00x&C:I001"));
  TInputField* a = fields.InsertField(QStringLiteral("A:T00y"));
  EXPECT_EQ(fields.Items(0), a);
  TInputFieldValues values = ValuesOf({{"stale", "1"}});
  fields.GetDefaultValues(values);
  EXPECT_EQ(LinesOf(values), (QStringList{"A=y", "b=x", "C=1"}));
  fields.RemoveField(a);
  EXPECT_EQ(fields.Encode(), QStringLiteral("b:T00x&C:I001"));
}

// ---------------------------------------------------------------------------
// Property values

TEST(InputFieldValues, LookupWriteAndStringLists) {
  TInputFieldValues values = ValuesOf({{"LENGTH", " 20 "}, {"Decimals", "2"}});
  EXPECT_EQ(values.GetValue(u"length"), QStringLiteral("20"));
  EXPECT_EQ(values.GetValue(u"absent"), QString());
  values.Write(QStringLiteral("decimals"), 3);
  values.Write(QStringLiteral("Check"), QStringLiteral("a=b"));
  EXPECT_EQ(LinesOf(values), (QStringList{"LENGTH= 20 ", "decimals=3", "Check=a=b"}));
  // An empty value is a value, not a deletion.
  values.Write(QStringLiteral("Check"), QString());
  EXPECT_EQ(values.Count(), 3);

  // The first line is replaced like any other; unknown names add nothing.
  values.SetStrListValues({"length=12", "COLLATE=x", "no separator"});
  EXPECT_EQ(LinesOf(values), (QStringList{"LENGTH=12", "decimals=3", "Check="}));
}

TEST(InputFieldValues, CopyFromKeepsSharedValuesAndTakesNewDefaults) {
  TInputFieldValues values =
      ValuesOf({{"LENGTH", "20"}, {"DECIMALS", "3"}, {"CHARACTERSET", "utf8"}});
  TInputFields dest;
  dest.Decode(QStringLiteral("Length:I1040&Default:T00now"));
  values.CopyFrom(dest);
  EXPECT_EQ(LinesOf(values), (QStringList{"Default=now", "Length=20"}));
}

TEST(InputFieldValues, CopyFromChecksClosedRequiredChoices) {
  TInputFields dest;
  dest.Decode(QStringLiteral("Cycle:B11:0=|1=CYCLE&Logged:B11:0=NOT LOGGED|1=&"
                             "IdentityType:T11ALWAYS:ALWAYS|BY DEFAULT&Hint:T01:A|B"));
  struct Case {
    const char* name;
    const char* old;
    const char* expected;
  };
  const Case cases[] = {
      // Booleans are compared with their texts, not with the "1=..." items.
      {"Cycle", "CYCLE", "CYCLE"},
      {"Cycle", "cycle", "cycle"},
      {"Cycle", "", ""},
      {"Cycle", "1=CYCLE", ""},
      {"Logged", "NOT LOGGED", "NOT LOGGED"},
      {"Logged", "garbage", ""},
      {"IdentityType", "by default", "by default"},
      {"IdentityType", "SOMETIMES", "ALWAYS"},
      // Not required: any value carries over.
      {"Hint", "C", "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.old);
    TInputFieldValues values;
    values.Write(QString::fromUtf8(c.name).toUpper(), QString::fromUtf8(c.old));
    values.CopyFrom(dest);
    EXPECT_EQ(values.GetValue(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected));
  }
}

TEST(InputFieldValues, ValidateRepairsAgainstDescriptors) {
  TInputFields dest;
  dest.Decode(QStringLiteral("Length:I1040&Scale:F00&Semantics:T01:BYTE|CHAR&"
                             "Cycle:B11:0=|1=CYCLE&Free:T00&Precision:I00"));
  struct Case {
    const char* name;
    const char* value;
    const char* expected;
  };
  const Case cases[] = {
      {"Length", "abc", "40"},    {"Length", "", "40"},
      {"Length", " 12 ", " 12 "}, {"Length", "1.5", "40"},
      {"Precision", "", ""},      {"Precision", "x", ""},
      {"Scale", "1.5", "1.5"},    {"Scale", "1,5", ""},
      {"Scale", "-2", "-2"},      {"Semantics", "char", "char"},
      {"Semantics", "WORD", ""},  {"Cycle", "cycle", "cycle"},
      {"Cycle", "YES", ""},       {"Free", "anything", "anything"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    TInputFieldValues values;
    values.Write(QString::fromUtf8(c.name), QString::fromUtf8(c.value));
    values.Validate(dest);
    ASSERT_EQ(values.Count(), 1);
    EXPECT_EQ(values.Lines().Value(0), QString::fromUtf8(c.expected));
  }
  // Unknown lines go, missing ones are not added.
  TInputFieldValues values = ValuesOf({{"Collate", "x"}, {"Length", "7"}, {"Other", "y"}});
  values.Validate(dest);
  EXPECT_EQ(LinesOf(values), (QStringList{"Length=7"}));
}

TEST(InputFieldValues, XmlRoundTripKeepsValuesWithUpperCaseNames) {
  const TInputFieldValues values =
      ValuesOf({{"Length", "40"}, {"Length_semantics", "CHAR"}, {"Check", "x < 5 & y"}});
  TXMLDocument doc(QStringLiteral("COLUMN"));
  values.WriteXML(doc.Root());
  TXMLDocument back;
  back.SetXML(doc.GetXML());
  TInputFieldValues read;
  read.ReadXML(back.Root());
  EXPECT_EQ(LinesOf(read), (QStringList{"LENGTH=40", "LENGTH_SEMANTICS=CHAR", "CHECK=x < 5 & y"}));
  EXPECT_EQ(read.GetValue(u"Length_Semantics"), QStringLiteral("CHAR"));
}

// ---------------------------------------------------------------------------
// Data type rows

TEST(DataTypeDef, ParsesRowsAndWritesThemBack) {
  const TDataTypeDef number(QString::fromUtf8(kNumberRow));
  EXPECT_EQ(number.Name(), QStringLiteral("NUMBER"));
  EXPECT_EQ(number.Template(), QStringLiteral("NUMBER{(%LENGTH%{,%DECIMALS%})}"));
  EXPECT_EQ(number.InputFieldCount(), 4);
  EXPECT_EQ(number.AutoIncrementType(), QStringLiteral("INTEGER"));
  EXPECT_EQ(number.AsTemplate(), QString::fromUtf8(kNumberRow));

  // Trimmed fields, field 4 ignored, a quoted field may hold ";" and quotes.
  const TDataTypeDef quoted(
      QStringLiteral(R"( "A;B" ; T"x ; "{;%X%}" ; ignored ; X:T00 ; "FK""1" ; #SERIAL# ; extra)"));
  EXPECT_EQ(quoted.Name(), QStringLiteral("A;B"));
  EXPECT_EQ(quoted.Template(), QStringLiteral("T\"x"));
  EXPECT_EQ(quoted.Options(), QStringLiteral("{;%X%}"));
  EXPECT_EQ(quoted.ForeignKeyType(), QStringLiteral("FK\"1"));
  EXPECT_TRUE(quoted.IsSerial());
  EXPECT_EQ(quoted.AsTemplate(),
            QStringLiteral(R"("A;B";"T""x";"{;%X%}";;X:T00;"FK""1";#SERIAL#)"));
  EXPECT_EQ(TDataTypeDef(quoted.AsTemplate()).AsTemplate(), quoted.AsTemplate());

  // Only the first two fields are needed.
  const TDataTypeDef shortRow(QStringLiteral("DATE;DATE"));
  EXPECT_EQ(shortRow.AsTemplate(), QStringLiteral("DATE;DATE;;;;;"));

  const std::pair<const char*, const char*> errors[] = {
      {"", "Datatype name missing."},
      {";TEMPLATE", "Datatype name missing."},
      {"NAME", "Datatype template missing."},
      {"NAME;  ;x", "Datatype template missing."},
      {"NAME;T;;;Length:Q00", "unknown data type."},
      {"NAME;T;;;A:T00&", "empty field definition."},
  };
  for (const auto& [row, message] : errors) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ErrorOf([&] { TDataTypeDef d(QString::fromUtf8(row)); }), QString::fromUtf8(message));
  }
  // A failing SetTypeDef leaves the definition as it was.
  TDataTypeDef def(QString::fromUtf8(kNumberRow));
  EXPECT_THROW(def.SetTypeDef(QStringLiteral("X;T;;;Bad")), EQvError);
  EXPECT_EQ(def.AsTemplate(), QString::fromUtf8(kNumberRow));
}

TEST(DataTypeDef, ScriptsFormatsAndAutoIncrementQueries) {
  const TDataTypeDef computed(QStringLiteral("COMPUTED;COMPUTED;#COMPUTED BY (%STATEMENT%);;"
                                             "Statement:T10;;BIGINT"));
  EXPECT_EQ(computed.AsScript(), QStringLiteral("COMPUTED BY (%STATEMENT%)"));
  EXPECT_FALSE(computed.AllowNotNullConstraint());
  const TDataTypeDef chr(QString::fromUtf8(kCharRow));
  EXPECT_EQ(chr.AsScript(), QStringLiteral("CHAR(%LENGTH%){ CHARACTER SET %CHARACTERSET%}{ "
                                           "COLLATE %COLLATE%}"));
  EXPECT_TRUE(chr.AllowNotNullConstraint());

  const TInputFieldValues charValues = ValuesOf({{"LENGTH", "20"}, {"CHARACTERSET", "latin1"}});
  EXPECT_EQ(chr.Format(charValues, ftName), QStringLiteral("CHAR"));
  EXPECT_EQ(chr.Format(charValues, ftTemplate), QStringLiteral("CHAR(20)"));
  EXPECT_EQ(chr.Format(charValues, ftScript), QStringLiteral("CHAR(20) CHARACTER SET latin1"));

  const TDataTypeDef interval(QString::fromUtf8(kIntervalRow));
  const TInputFieldValues iv = ValuesOf({{"DayPrecision", "2"}, {"SecondPrecision", "6"}});
  EXPECT_EQ(interval.Format(iv, ftTemplate), QStringLiteral("INTERVAL DAY TO SECOND"));
  EXPECT_EQ(interval.Format(iv, ftScript), QStringLiteral("INTERVAL DAY(2) TO SECOND(6)"));

  struct Case {
    const char* autoInc;
    bool serial, identity, autoIncrement;
    const char* replacement;
  };
  const Case cases[] = {
      {"#SERIAL#", true, false, true, "INTEGER"},   {"#IDENTITY#", false, true, true, "INTEGER"},
      {"#TRIGGER#", false, false, true, "INTEGER"}, {"BIGSERIAL", false, false, false, "BIGSERIAL"},
      {"", false, false, false, "INTEGER"},         {"#serial#", false, false, false, "#serial#"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.autoInc);
    const TDataTypeDef d(QStringLiteral("T;T;;;;;") + QString::fromUtf8(c.autoInc));
    EXPECT_EQ(d.IsSerial(), c.serial);
    EXPECT_EQ(d.IsIdentity(), c.identity);
    EXPECT_EQ(d.IsAutoIncrement(), c.autoIncrement);
    EXPECT_EQ(d.GetAutoIncDataType(QStringLiteral("INTEGER")), QString::fromUtf8(c.replacement));
  }
}

TEST(DataTypeDefs, KeepsSortedListsAndSectionForm) {
  TDataTypeDefs defs;
  defs.ReadConfig(QStringList{QString::fromUtf8(kVarchar2Row), QStringLiteral("bigint;BIGINT"),
                              QStringLiteral("SERIAL;SERIAL;;;;INTEGER;#SERIAL#"),
                              QString::fromUtf8(kCharRow)});
  QStringList names;
  defs.ListTypes(names);
  EXPECT_EQ(names, (QStringList{"bigint", "CHAR", "SERIAL", "VARCHAR2"}));
  EXPECT_EQ(defs.IndexOfDef(u"Varchar2"), 3);
  EXPECT_EQ(defs.LocateDef(u"none"), nullptr);
  std::vector<TDataTypeDefRef> autoInc;
  defs.ListAutoIncTypes(autoInc);
  ASSERT_EQ(autoInc.size(), 1u);
  EXPECT_EQ(autoInc[0].Def, defs.LocateDef(u"SERIAL"));

  TDataTypeDef* created = defs.CreateDataTypeDef();
  EXPECT_EQ(created->AsTemplate(), QStringLiteral("NEW_DATATYPE;NEW_DATATYPE;;;;;"));
  TDataTypeDef* copy = defs.CreateDataTypeDef(defs.LocateDef(u"CHAR"));
  EXPECT_NE(copy, defs.LocateDef(u"CHAR"));
  EXPECT_EQ(copy->AsTemplate(), QString::fromUtf8(kCharRow));
  defs.DestroyDataTypeDef(created);
  EXPECT_EQ(created, nullptr);
  EXPECT_EQ(defs.Count(), 5);

  // Renaming a property re-sorts the type's descriptors; absent names do nothing.
  defs.RenameProperty(u"varchar2", u"Check", QStringLiteral("Z_Check"));
  defs.RenameProperty(u"varchar2", u"Missing", QStringLiteral("X"));
  defs.RenameProperty(u"MISSING", u"Default", QStringLiteral("X"));
  EXPECT_EQ(defs.LocateDef(u"VARCHAR2")->InputFields().Encode(),
            QStringLiteral("Default:T00&Length:I1040&Length_semantics:T01:BYTE|CHAR&Z_Check:T00"));

  // Section form: names ignored and repeated ones all read; written N0, N1, ...
  TIniStructure ini;
  ini.AddSection(QStringLiteral("DATATYPES")).Entries = {{"x", "B;B"}, {"x", "A;A"}, {"", "c;c"}};
  TDataTypeDefs read;
  read.ReadConfig(ini);
  TIniStructure out;
  out.WriteString(QStringLiteral("DATATYPES"), QStringLiteral("old"), QStringLiteral("Z;Z"));
  read.WriteConfig(out);
  EXPECT_EQ(out.ReadSectionValues(u"DATATYPES"),
            (QStringList{"N0=A;A;;;;;", "N1=B;B;;;;;", "N2=c;c;;;;;"}));

  TDataTypeDefs copied;
  copied.CopyFrom(defs);
  EXPECT_TRUE(copied == defs);
  copied.Items(0)->SetTemplate(QStringLiteral("changed"));
  EXPECT_FALSE(copied == defs);
}

// ---------------------------------------------------------------------------
// Template expansion

TEST(ExpandTemplate, GroupsVariablesAndStrayCharacters) {
  struct Case {
    const char* templ;
    const char* x;
    const char* y;
    const char* expected;
  };
  const Case cases[] = {
      {"A{B%X%{C%Y%}D}E", "x", "y", "ABxCyDE"},
      {"A{B%X%{C%Y%}D}E", "x", "", "ABxDE"},
      {"A{B%X%{C%Y%}D}E", "", "y", "AE"},
      {"A}B", "", "", "A}B"},
      {"A%X", "x", "", "A"},
      {"%x%-%Y%", "1", "2", "1-2"},
      {"{text only}", "", "", "text only"},
      {"{}", "", "", ""},
      {"(%X%{,%Y%})", "10", "", "(10)"},
      {"(%X%{,%Y%})", "", "2", "(,2)"},
      {"{%X%}}", "", "", "}"},
      {"a{b{c{d%X%}}}e", "", "", "abce"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templ);
    TInputFieldValues values = ValuesOf({{"X", c.x}, {"Y", c.y}, {"XY", c.y}});
    EXPECT_EQ(ExpandTemplate(QString::fromUtf8(c.templ), values, false),
              QString::fromUtf8(c.expected));
  }
  // A group inside a name is expanded into the output while the name keeps
  // collecting across it: "X" and "Y" make "XY".
  EXPECT_EQ(ExpandTemplate(QStringLiteral("%X{-}Y%"), ValuesOf({{"XY", "v"}}), false),
            QStringLiteral("-v"));
}

TEST(ExpandTemplate, SpecExamplesOfDataTypes) {
  const TDataTypeDef number(QString::fromUtf8(kNumberRow));
  const TDataTypeDef varchar2(QString::fromUtf8(kVarchar2Row));
  const auto fmt = [](const TDataTypeDef& d, TInputFieldValues v) {
    return d.Format(v, ftTemplate);
  };
  EXPECT_EQ(fmt(number, ValuesOf({{"LENGTH", "10"}, {"DECIMALS", "2"}})), "NUMBER(10,2)");
  EXPECT_EQ(fmt(number, ValuesOf({{"LENGTH", "10"}, {"DECIMALS", ""}})), "NUMBER(10)");
  EXPECT_EQ(fmt(number, ValuesOf({{"LENGTH", " "}, {"DECIMALS", "2"}})), "NUMBER");
  EXPECT_EQ(fmt(varchar2, ValuesOf({{"LENGTH", "40"}})), "VARCHAR2(40)");
  EXPECT_EQ(fmt(varchar2, ValuesOf({{"LENGTH", "40"}, {"LENGTH_SEMANTICS", "CHAR"}})),
            "VARCHAR2(40 CHAR)");
  EXPECT_EQ(fmt(varchar2, ValuesOf({{"LENGTH_SEMANTICS", ""}})), "VARCHAR2()");
  EXPECT_EQ(fmt(varchar2, ValuesOf({{"LENGTH_SEMANTICS", "CHAR"}})), "VARCHAR2( CHAR)");
  EXPECT_EQ(ExpandTemplate(QStringLiteral("{ CACHE %CACHE%}"), ValuesOf({{"CACHE", "20"}}), false),
            " CACHE 20");
}

// Type texts are kept for the template and values that made them: asked again
// in any order, after the definition changed, or with the same values under
// other names, each is what the expansion gives.
TEST(DataTypeDef, TypeTextsRepeatedInAnyOrderStayExact) {
  TDataTypeDef number(QString::fromUtf8(kNumberRow));
  const TDataTypeDef varchar2(QString::fromUtf8(kVarchar2Row));
  const TDataTypeDef plain(QStringLiteral("DATE;DATE"));
  const TInputFieldValues values[] = {
      ValuesOf({{"LENGTH", "10"}, {"DECIMALS", "2"}}),
      ValuesOf({{"LENGTH", "10"}, {"DECIMALS", ""}}),
      ValuesOf({{"DECIMALS", "10"}, {"LENGTH", "2"}}),
      ValuesOf({{"LENGTH", "40"}, {"LENGTH_SEMANTICS", "CHAR"}}),
      ValuesOf({{"LENGTH", "40"}}),
      ValuesOf({{"LENGTH", "40"}, {"DECIMALS", "2"}}),
      TInputFieldValues(),
  };
  const TDataTypeDef* const defs[] = {&number, &varchar2, &plain};
  for (int round = 0; round < 3; ++round) {
    if (round == 2) number.SetTypeDef(QStringLiteral("NUMBER;NUM{(%LENGTH%{/%DECIMALS%})}"));
    for (const TInputFieldValues& v : values)
      for (const TDataTypeDef* d : defs) {
        SCOPED_TRACE(d->AsTemplate().toStdString());
        EXPECT_EQ(d->Format(v, ftTemplate), ExpandTemplate(d->Template(), v, false));
      }
  }
  EXPECT_EQ(number.Format(values[2], ftTemplate), QStringLiteral("NUM(2/10)"));
  EXPECT_EQ(plain.Format(values[0], ftTemplate), QStringLiteral("DATE"));
  // A broken template fails every time it is asked for.
  const TDataTypeDef broken(QStringLiteral("B;B{(%LENGTH%)"));
  for (int i = 0; i < 2; ++i)
    EXPECT_THROW(broken.Format(values[0], ftTemplate), EQvError);
}

TEST(ExpandTemplate, OptionalTopLevelAndUnbalancedBraces) {
  const TInputFieldValues none;
  EXPECT_EQ(ExpandTemplate(QStringLiteral("abc%X%def"), none, true), QString());
  EXPECT_EQ(ExpandTemplate(QStringLiteral("abc"), none, true), QStringLiteral("abc"));
  for (const char* t : {"A{B", "{", "x{{}", "{%X%}{"}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(ErrorOf([&] { ExpandTemplate(QString::fromUtf8(t), none, false); }),
              QStringLiteral("Closing bracket \"}\" expected"));
  }
  // Deep nesting is no danger to the call stack.
  const QString deep = QString(200000, u'{') + QStringLiteral("%X%") + QString(200000, u'}');
  EXPECT_EQ(ExpandTemplate(deep, ValuesOf({{"X", "v"}}), false), QStringLiteral("v"));
  EXPECT_EQ(ExpandTemplate(deep, none, false), QString());
  // The lookup form sees names exactly as written.
  QStringList asked;
  ExpandTemplate(
      QStringLiteral("%a%{%B c%}"),
      [&](const QString& n) {
        asked.append(n);
        return QStringLiteral("1");
      },
      false);
  EXPECT_EQ(asked, (QStringList{"a", "B c"}));
}

TEST(ExpandTemplate, ValuesInsideStringLiteralsAreEscaped) {
  struct Case {
    const char* templ;
    const char* x;
    const char* e; // value of E; empty makes its group vanish
    TLiteralEscaping escaping;
    const char* expected;
  };
  const TLiteralEscaping none{}, quotes{true, false}, both{true, true};
  const Case cases[] = {
      {"'%X%'", "it's", "", quotes, "'it''s'"},
      {"'%X%'", "it's", "", none, "'it's'"},
      {"%X%", "it's", "", quotes, "it's"},                // outside: a name or code
      {"N'%X%', %X%", "a'b", "", quotes, "N'a''b', a'b"}, // literal closed again
      {"'a''%X%'", "'", "", quotes, "'a'''''"},           // doubled quote stays inside
      {"'a''b' %X%", "'", "", quotes, "'a''b' '"},        // ... and ends outside
      {"{ C '%X%'}", "x'", "", quotes, " C 'x'''"},       // quotes inside a group
      {"{'%E%}%X%", "'", "", quotes, "'"},                // vanished quote: outside again
      {"{'%E%}%X%'", "'", "e", quotes, "'e'''"},          // kept group: still inside
      {"'%X%'", "C:\\d\\", "", quotes, "'C:\\d\\'"},      // backslash kept
      {"'%X%'", "C:\\d\\", "", both, "'C:\\\\d\\\\'"},
      {"'%X%'", "\\'", "", both, "'\\\\'''"},
      {"'\\'%X%'", "'", "", both, "'\\''''"}, // escaped quote does not end the literal
      {"'\\'%X%'", "'", "", quotes, "'\\'''"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templ);
    const TInputFieldValues values = ValuesOf({{"X", c.x}, {"E", c.e}});
    EXPECT_EQ(ExpandTemplate(
                  QString::fromUtf8(c.templ), [&](const QString& n) { return values.GetValue(n); },
                  false, c.escaping),
              QString::fromUtf8(c.expected));
  }
  EXPECT_EQ(EscapeLiteralText(QStringLiteral("a'\\"), {}), QStringLiteral("a'\\"));
}

// ---------------------------------------------------------------------------
// Typed data type texts

TEST(ParseDataTypeText, SplitsTypedTextsIntoTypeAndValues) {
  TDataTypeDefs defs;
  defs.ReadConfig(QStringList{QString::fromUtf8(kNumberRow), QString::fromUtf8(kVarchar2Row),
                              QStringLiteral("INTEGER;INTEGER;;;Default:T00&Dimension:T00"),
                              QStringLiteral("DOUBLE PRECISION;DOUBLE PRECISION")});
  struct Case {
    const char* text;
    const char* type;
    QStringList values;
  };
  const Case cases[] = {
      {"number(10, 2)", "NUMBER", {"LENGTH=10", "DECIMALS=2", "DIMENSION="}},
      {"NUMBER(10,2,7)", "NUMBER", {"LENGTH=10", "DECIMALS=2", "DIMENSION="}},
      {"NUMBER(,5)", "NUMBER", {"LENGTH=5", "DIMENSION="}},
      {"VARCHAR2(40 CHAR)", "VARCHAR2", {"LENGTH=40", "LENGTH_SEMANTICS=CHAR", "DIMENSION="}},
      {"INTEGER[3]", "INTEGER", {"DIMENSION=3"}},
      {"INTEGER(5)", "INTEGER", {"DIMENSION="}},
      {" double precision ", "DOUBLE PRECISION", {"DIMENSION="}},
      {"NUMBER", "NUMBER", {"DIMENSION="}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TParsedDataType parsed = ParseDataTypeText(QString::fromUtf8(c.text), defs);
    ASSERT_NE(parsed.Def, nullptr);
    EXPECT_EQ(parsed.Def->Name(), QString::fromUtf8(c.type));
    EXPECT_EQ(parsed.Values, c.values);
  }
  EXPECT_EQ(ParseDataTypeText(QStringLiteral("TEXT(10)"), defs).Def, nullptr);
  EXPECT_TRUE(ParseDataTypeText(QStringLiteral("TEXT(10)"), defs).Values.isEmpty());

  // The caller's part: defaults, parsed values, then repair.
  TInputFieldValues values = ValuesOf({{"OLD", "x"}});
  ApplyParsedDataType(ParseDataTypeText(QStringLiteral("VARCHAR2(abc BYTES)"), defs), values);
  EXPECT_EQ(LinesOf(values), (QStringList{"Check=", "Default=", "Length=40", "Length_semantics="}));
}
