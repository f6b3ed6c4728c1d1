// The table measurement of the format-1 step, by what its rules imply for the
// numbers rather than by the font's pixels.

#include "UpgradeTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct TBox {
  int Width = -1;
  int Height = -1;
};

// A model with one table (OID 1 after the upgrade) and the given columns, in the
// layout of format 1, or of the predecessor format for version 0.
TBox Measure(const TUpgradeRun& run, const QString& modelValues, const QString& columns,
             uint32_t version = 1, const QString& name = "CUSTOMER_ADDRESS") {
  const QString model = "<MODEL><DBMS>SQLITE3</DBMS>" + modelValues + "</MODEL>";
  const QString table = "<NAME>" + name + "</NAME><COLUMNS>" + columns + "</COLUMNS>";
  const QString xml = version == 0 ? "<OLD>" + model + "<TABLES><T>" + table + "</T></TABLES></OLD>"
                                   : "<DUSKWREN>" + model + "<METADATA><TABLE>" + table +
                                         "</TABLE></METADATA></DUSKWREN>";
  const TUpgradeResult r = run.UpgradeText(xml.toUtf8(), version);
  EXPECT_EQ(r.Code, 0) << r.Message.toStdString();
  if (r.Code != 0) return {};
  return {Val(r.Root(), "PAGES/PAGE/TABLE/WIDTH").toInt(),
          Val(r.Root(), "PAGES/PAGE/TABLE/HEIGHT").toInt()};
}

const QString kColumns = "<COLUMN><NAME>STREET_AND_HOUSE_NUMBER</NAME>"
                         "<DATATYPE>VARCHAR(120)</DATATYPE></COLUMN>"
                         "<COLUMN><NAME>ZIP</NAME><DATATYPE>CHAR(5)</DATATYPE></COLUMN>";

} // namespace

TEST(TableMeasurement, SpacingCountsOncePerLine) {
  TUpgradeRun run;
  const TBox one = Measure(run, "<ATTRSPACING>1</ATTRSPACING>", kColumns);
  const TBox six = Measure(run, "<ATTRSPACING>6</ATTRSPACING>", kColumns);
  EXPECT_GT(one.Height, 3);
  EXPECT_EQ(six.Height - one.Height, 3 * 5); // three lines: the name and two columns
  EXPECT_EQ(six.Width, one.Width);
  // A version-0 call always uses a spacing of 1, whatever the file says.
  const TBox forced = Measure(run, "<ATTRSPACING>6</ATTRSPACING>", kColumns, 0);
  EXPECT_EQ(forced.Height, one.Height);
}

TEST(TableMeasurement, DisplayLevelDecidesTextAndMargin) {
  TUpgradeRun run;
  const TBox level3 = Measure(run, "<ATTRLEVEL>3</ATTRLEVEL>", kColumns);
  const TBox level2 = Measure(run, "<ATTRLEVEL>2</ATTRLEVEL>", kColumns);
  const TBox level1 = Measure(run, "<ATTRLEVEL>1</ATTRLEVEL>", kColumns);
  const TBox level0 = Measure(run, "<ATTRLEVEL>0</ATTRLEVEL>", kColumns);
  EXPECT_EQ(level3.Width - level2.Width, 40); // the same text, margins 70 and 30
  EXPECT_LT(level1.Width, level2.Width);      // no data types from level 1 down
  EXPECT_EQ(level0.Width, 70);
  EXPECT_EQ(level0.Height, level3.Height);
  // A narrow text still gives at least 70.
  EXPECT_EQ(Measure(run, "<ATTRLEVEL>1</ATTRLEVEL>", "", 1, "T").Width, 70);
}

TEST(TableMeasurement, ForeignKeyFlagAndFontWiden) {
  TUpgradeRun run;
  const TBox plain = Measure(run, "<FKINDICATOR>0</FKINDICATOR>", kColumns);
  const TBox flagged = Measure(run, "<FKFLAG>(FOREIGN KEY)</FKFLAG>", kColumns);
  EXPECT_GT(flagged.Width, plain.Width);
  EXPECT_EQ(flagged.Height, plain.Height);
  const TBox big = Measure(run,
                           "<FKINDICATOR>0</FKINDICATOR><DEFAULTFONT>DejaVu Sans,30,,0,0,"
                           "-40</DEFAULTFONT>",
                           kColumns);
  EXPECT_GT(big.Width, plain.Width);
  EXPECT_GT(big.Height, plain.Height);
}
