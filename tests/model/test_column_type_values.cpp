// A column given its type together with a catalogue record's properties, in
// one step: what the column's values end with. (A file's properties take the
// same step; ColumnTypePropertiesReadFromFile covers them.)

#include "ModelFixture.h"
#include "model/Domains.h"

TEST_F(ModelTest, ColumnTypeSetWithARecordsProperties) {
  AddOddTypes();
  TDbTable* t = AddTable(QStringLiteral("T"), {});
  using TProps = QList<QPair<const char*, const char*>>;
  const struct {
    const char* Case;
    bool Again; // the column holds VARCHAR with Length=12 and Default='x' before
    const char* Type;
    TProps Properties;
    QStringList Lines;
  } cases[] = {
      {"no properties: the defaults",
       false,
       "VARCHAR",
       {},
       {"Check=", "Collate=", "Default=", "Dimension=", "Length=40"}},
      {"the descriptor's spelling, the last of a name, unknown names dropped",
       false,
       "varchar",
       {{"length", "12"}, {"NOSUCH", "x"}, {"LENGTH", "30"}},
       {"Check=", "Collate=", "Default=", "Dimension=", "Length=30"}},
      {"truth values as the descriptor's texts, the rest as given",
       false,
       "FLAGGED",
       {{"LOGGED", "0"}, {"ratio", "0,5"}, {"Size", "abc"}},
       {"Logged=NOT LOGGED", "Ratio=0,5", "Size=abc"}},
      {"a true value with blanks",
       false,
       "FLAGGED",
       {{"Logged", " 1 "}},
       {"Logged=", "Ratio=", "Size=40"}},
      {"no truth value: as given",
       false,
       "FLAGGED",
       {{"Logged", "yes"}},
       {"Logged=yes", "Ratio=", "Size=40"}},
      {"two descriptors of one name ignoring case make one line",
       false,
       "TWICE",
       {{"len", "7"}},
       {"LEN=7"}},
      {"the same type again reads over what the column holds",
       true,
       "varchar",
       {{"COLLATE", "C"}},
       {"Check=", "Collate=C", "Default='x'", "Dimension=", "Length=12"}},
      {"a domain: its type's descriptors, over no lines",
       false,
       "@d_code",
       {{"LENGTH", "5"}, {"X", "1"}},
       {"Length=5"}},
      {"an unknown type keeps nothing", false, "NOSUCH", {{"LENGTH", "5"}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TColumn* col = t->Columns()->Add(QStringLiteral("C"), QStringLiteral("DATE"));
    if (c.Again) {
      TInputFieldValues first;
      first.Write(QStringLiteral("Length"), QStringLiteral("12"));
      first.Write(QStringLiteral("Default"), QStringLiteral("'x'"));
      col->SetDataTypeDef(QStringLiteral("VARCHAR"), {nullptr, &first});
    }
    TInputFieldValues record;
    for (const auto& [name, value] : c.Properties)
      record.Write(QString::fromLatin1(name), QString::fromLatin1(value));
    col->SetDataTypeDef(QString::fromLatin1(c.Type), {nullptr, &record});
    QStringList lines;
    col->DataTypeDefValues().GetStrListValues(lines);
    EXPECT_EQ(lines, c.Lines);
    EXPECT_EQ(col->DataTypeDef(), UpperCase(QString::fromLatin1(c.Type)));
    delete col;
  }
}
