// Hand-written model files of every older format version, each upgraded through
// the library and compared with the format-24 structure they must end in.

#include "UpgradeTestSupport.h"
#include "foundation/FontDesc.h"
#include "foundation/Strings.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Compared as standard strings so that a failure prints readable text.
#define EXPECT_VAL(root, path, expected)                                                           \
  EXPECT_EQ(Val(root, path).toStdString(), QString(expected).toStdString())                        \
      << QString(path).toStdString()

// Expected table box of the format-1 measurement, from the font's own metrics.
QSize ExpectedBox(const TFontDesc& font, const QStringList& lines, int spacing, int extra) {
  // The width is the widest line's horizontal advance plus extra, never below 70. The height is
  // (line height + spacing) per line; for example, 3 lines of height 15 with spacing 1 give 48.
  const QFontMetrics metrics(font.ToQFont());
  int width = 0;
  for (const QString& line : lines)
    width = std::max(width, metrics.horizontalAdvance(line));
  return {std::max(70, width + extra),
          int(metrics.height() * lines.size() + lines.size() * spacing)};
}

// POINTS holds four x,y pairs, each value followed by ';'. Splitting gives 9 parts whose last is
// empty; that part is checked and dropped, leaving the 8 numbers.
QStringList PointList(const QString& points) {
  QStringList parts = points.split(u';');
  EXPECT_EQ(parts.size(), 9) << points.toStdString();
  EXPECT_TRUE(parts.last().isEmpty());
  parts.removeLast();
  return parts;
}

// Each test gets its own TUpgradeRun, and with it a fresh temporary folder and default
// destination.
class UpgradeFixture : public ::testing::Test {
protected:
  TUpgradeRun Run;
};

} // namespace

// A version-0 call runs every step in order; the result is checked object by object, from page
// boxes down to the table and relationship definitions.
TEST_F(UpgradeFixture, Version0PredecessorFileGoesThroughEveryStep) {
  const TUpgradeResult r = Run.UpgradeFixture("v0.dw", 0);
  ASSERT_EQ(r.Code, 0) << r.Message.toStdString();
  const TXMLNode* root = r.Root();
  EXPECT_EQ(root->Name(), "DUSKWREN");
  EXPECT_VAL(root, "VERSION", "3"); // only the three oldest steps store it

  // MODEL: copied without DEFAULTFONT; B, E and G settings.
  EXPECT_EQ(At(root, "MODEL/DEFAULTFONT"), nullptr);
  EXPECT_VAL(root, "MODEL/TITLE", "Shop");
  EXPECT_VAL(root, "MODEL/ATTRSPACING", "1"); // forced for a version-0 call
  // These four model flags all come out as 0 for this file.
  for (const char* off : {"DASHLINENIR", "COLUMNALIGNMENT", "INDEXES", "AUTOSIZEENTITY"})
    EXPECT_VAL(root, QString("MODEL/") + off, "0");
  EXPECT_VAL(root, "MODEL/ASTABLEWIDTH", "1");
  EXPECT_VAL(root, "MODEL/ASTABLEHEIGHT", "1");
  EXPECT_VAL(root, "MODEL/NOTATION", "1");
  EXPECT_EQ(At(root, "MODEL/BEGINSCRIPT"), nullptr); // MODELSCRIPT is not carried over

  EXPECT_VAL(root, "DOMAINS/DOMAIN/NAME", "D_ID");
  EXPECT_VAL(root, "DOMAINS/DOMAIN/PROPERTIES/DEFAULT", "0");
  // The old VIEWS list keeps %NAME% in the wrapped view code, with lines separated by a bare CR;
  // VIEWDATA below uses %VIEW_NAME% instead.
  EXPECT_VAL(root, "VIEWS/VIEW/CODE", "CREATE OR REPLACE VIEW %NAME%\rSELECT * FROM CUSTOMER\r");
  // PROCEDURES is removed, while METADATA survives with no children.
  EXPECT_EQ(At(root, "PROCEDURES"), nullptr);
  ASSERT_NE(At(root, "METADATA"), nullptr);
  EXPECT_EQ(At(root, "METADATA")->Count(), 0);

  // The page keeps its drawn objects in file order, followed by PAGEINFO and the ROUTINEGROUP box
  // added last.
  EXPECT_EQ(ChildNames(root, "PAGES/PAGE"),
            "GROUPBOX,NOTE,TABLE,TABLE,RELATION,VIEW,PAGEINFO,ROUTINEGROUP");
  EXPECT_VAL(root, "PAGES/PAGE/PAGEINFO/PNAME", "Main Page");
  EXPECT_VAL(root, "PAGES/PAGE/PAGEINFO/PID", "0");
  EXPECT_VAL(root, "PAGES/PAGE/GROUPBOX/OID", "1");
  EXPECT_VAL(root, "PAGES/PAGE/GROUPBOX/WIDTH", "400");
  EXPECT_VAL(root, "PAGES/PAGE/GROUPBOX/HEIGHT", "300");
  EXPECT_VAL(root, "PAGES/PAGE/NOTE/TEXT", "hello");

  // The customer table: box values on the page, definition in TABLEDATA.
  const TXMLNode* box = At(root, "PAGES/PAGE/TABLE[OID=3]");
  ASSERT_NE(box, nullptr);
  // Colours are stored as "r,g,b" triples; BORDERCOLOR comes out black for this table.
  EXPECT_VAL(box, "DIVCOLOR", "1,2,3");
  EXPECT_VAL(box, "CAPBACKCOLOR", "4,5,6");
  EXPECT_VAL(box, "BORDERCOLOR", "0,0,0");
  EXPECT_VAL(box, "CLTEXTCOLOR", "7,8,9");
  EXPECT_VAL(box, "HDTEXTSTYLE", "B");
  EXPECT_VAL(box, "FKTEXTSTYLE", "");
  EXPECT_VAL(box, "IXTEXTSTYLE", "I");
  EXPECT_VAL(box, "COMMENTS", "buyers");
  // The table's name lives only in its TABLEDATA entry, not on the page box.
  EXPECT_EQ(At(box, "NAME"), nullptr);
  // Measured in the default font (DEFAULTFONT was dropped), no FK flag, spacing 1.
  const QSize size =
      ExpectedBox(TFontDesc(), {"CUSTOMER", "ID: INTEGER", "NAME: VARCHAR(40)"}, 1, 70);
  // The extra of 70 keeps the width always at least 70, so the floor in ExpectedBox never applies
  // here. No column line carries an "[fk]" suffix.
  EXPECT_VAL(box, "WIDTH", QString::number(size.width()));
  EXPECT_VAL(box, "HEIGHT", QString::number(size.height()));

  // The definition's ID equals the page box's OID, which is how box and definition are paired.
  const TXMLNode* table = At(root, "TABLEDATA/DATA[ID=3]");
  ASSERT_NE(table, nullptr);
  EXPECT_VAL(table, "NAME", "CUSTOMER");
  EXPECT_VAL(table, "COMMENT", "buyers");
  const TXMLNode* id = At(table, "COLUMNS/COLUMN[NAME=ID]");
  ASSERT_NE(id, nullptr);
  // A column typed by a domain refers to it as "@" plus the domain name. Its length and default
  // appear both on the column and under PROPERTIES.
  EXPECT_VAL(id, "TYPE", "@d_id");
  EXPECT_VAL(id, "LENGTH", "10");
  EXPECT_VAL(id, "PROPERTIES/LENGTH", "10");
  EXPECT_VAL(id, "DEFAULTVALUE", "7");
  EXPECT_VAL(id, "PROPERTIES/DEFAULT", "7");
  EXPECT_VAL(id, "AUTOINCREMENT", "1"); // typed by a serial domain
  // Only the three properties that have values appear, in this order.
  EXPECT_EQ(ChildNames(id, "PROPERTIES"), "DATATYPE,LENGTH,DEFAULT");
  const TXMLNode* name = At(table, "COLUMNS/COLUMN[NAME=NAME]");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(At(name, "AUTOINCREMENT"), nullptr);
  EXPECT_VAL(name, "DEFAULTVALUE", "");
  EXPECT_VAL(name, "PROPERTIES/DECIMALS", "");
  EXPECT_VAL(name, "PROPERTIES/LENGTH", "40");

  // The table ends with three keys: a plain index, the primary key and one made from a unique
  // constraint.
  EXPECT_EQ(CountOf(table, "INDEXKEYS", "INDEXKEY"), 3);
  const TXMLNode* ix = At(table, "INDEXKEYS/INDEXKEY[NAME=IX_%TABLE_NP%_NAME]");
  ASSERT_NE(ix, nullptr);
  EXPECT_VAL(ix, "COLUMNS", "NAME,ID");
  EXPECT_VAL(ix, "INDEXTYPE", "BTREE");
  EXPECT_VAL(ix, "UNIQUE", "0");
  EXPECT_VAL(ix, "CONSTRAINT", "0");
  EXPECT_VAL(ix, "KEYORDER", "DESC,ASC");
  // KEYLENGTH holds one entry per key column, empty where no length was given: "10," for NAME and
  // ID.
  EXPECT_VAL(ix, "KEYLENGTH", "10,");
  EXPECT_NE(At(ix, "PROPERTIES"), nullptr);
  const TXMLNode* pk = At(table, "INDEXKEYS/INDEXKEY[NAME=PK_CUSTOMER]");
  ASSERT_NE(pk, nullptr);
  EXPECT_VAL(pk, "PRIMARY", "1");
  EXPECT_VAL(pk, "COLUMNS", "ID");
  EXPECT_VAL(pk, "UNIQUE", "1");
  EXPECT_VAL(pk, "CONSTRAINT", "1");
  // NAME uses %TABLE_NP%, while NAMEMASK keeps %TABLE_NAME%.
  const TXMLNode* uq = At(table, "INDEXKEYS/INDEXKEY[NAME=UQ_%TABLE_NP%]");
  ASSERT_NE(uq, nullptr);
  EXPECT_VAL(uq, "NAMEMASK", "UQ_%TABLE_NAME%");
  EXPECT_VAL(uq, "COLUMNS", "NAME,ID");
  EXPECT_VAL(uq, "KEYORDER", "ASC,ASC");
  // Two key columns with no lengths give a single comma between two empty entries.
  EXPECT_VAL(uq, "KEYLENGTH", ",");
  EXPECT_VAL(uq, "UNIQUE", "1");
  EXPECT_VAL(uq, "CONSTRAINT", "1");
  EXPECT_EQ(ChildNames(table, "CHECKCONSTRAINTS"), "CONSTRAINT");
  EXPECT_VAL(table, "CHECKCONSTRAINTS/CONSTRAINT/CONDITION", "[ID] > 0");
  // A generated trigger gets a header made from its event, with CR-separated lines and a closing
  // "/". A custom one, like TR_CUSTOM, keeps its code verbatim.
  EXPECT_VAL(table, "TRIGGERS/TRIGGER[NAME=TR_%TABLE_NP%_U]/CODE",
             "CREATE OR REPLACE TRIGGER %TRIGGER_NAME%\rAFTER UPDATE ON %TABLE_NAME%\r"
             "BEGIN x; END;\r/");
  EXPECT_VAL(table, "TRIGGERS/TRIGGER[NAME=TR_CUSTOM]/CODE", "mine");

  // The relationship: geometry and captions on the page, the rest in RELDATA.
  const TXMLNode* line = At(root, "PAGES/PAGE/RELATION");
  ASSERT_NE(line, nullptr);
  EXPECT_VAL(line, "OID", "5");
  // Routing drops the stored X and Y and resets every caption and label offset to 0.
  EXPECT_EQ(At(line, "X"), nullptr);
  EXPECT_EQ(At(line, "Y"), nullptr);
  for (const char* tag :
       {"CAPOFFSETX", "CAPOFFSETY", "SLOFFSETX", "SLOFFSETY", "TLOFFSETX", "TLOFFSETY"})
    EXPECT_VAL(line, tag, "0");
  // Facing sides: the right side of CUSTOMER meets the left side of ORDERS.
  const int left = 100, top = 100, width = size.width(), height = size.height();
  // The line leaves the right edge of CUSTOMER at its vertical centre. It enters the left edge of
  // a box at x 500, y 100, 80 high, so ty is 140. Integer division gives the mid x: with a width
  // of 150, sx is 250 and mid is 250 - (-250)/2 = 375.
  const int sx = left + width, sy = top + height / 2, tx = 500, ty = 100 + 80 / 2;
  const int mid = sx - (sx - tx) / 2;
  EXPECT_EQ(PointList(Val(line, "POINTS")),
            (QStringList{QString::number(sx), QString::number(sy), QString::number(mid),
                         QString::number(sy), QString::number(mid), QString::number(ty),
                         QString::number(tx), QString::number(ty)}));
  // The definition is found by the line's OID, and SOURCEID and TARGETID name the table IDs 3 and
  // 4.
  const TXMLNode* rel = At(root, "RELDATA/DATA[ID=5]");
  ASSERT_NE(rel, nullptr);
  EXPECT_VAL(rel, "NAME", "R_CUST_ORD");
  EXPECT_VAL(rel, "SOURCEID", "3");
  EXPECT_VAL(rel, "TARGETID", "4");
  EXPECT_VAL(rel, "CAPTION", "%REL_NAME%");
  EXPECT_VAL(rel, "PARENTMANDATORY", "1");
  EXPECT_VAL(rel, "COLUMNS1", "ID");
  EXPECT_VAL(rel, "UPDATERULE", "CASCADE");
  // An absent delete rule comes out as an empty element rather than a default.
  EXPECT_VAL(rel, "DELETERULE", "");
  EXPECT_VAL(rel, "COMMENT", "places");

  // The view box keeps OID and geometry on the page, while SQL and COMMENT move to VIEWDATA.
  EXPECT_VAL(root, "PAGES/PAGE/VIEW/OID", "7");
  EXPECT_VAL(root, "PAGES/PAGE/VIEW/WIDTH", "200");
  EXPECT_VAL(root, "VIEWDATA/DATA[ID=7]/SQL",
             "CREATE OR REPLACE VIEW %VIEW_NAME%\rSELECT * FROM CUSTOMER\r");
  EXPECT_VAL(root, "VIEWDATA/DATA[ID=7]/COMMENT", "all customers");

  // The routine group box is collapsed on the page. Its definition carries the same ID, the
  // default name RE_ROUTINEGROUP and the wrapped procedure code.
  EXPECT_VAL(root, "PAGES/PAGE/ROUTINEGROUP/OID", "8");
  EXPECT_VAL(root, "PAGES/PAGE/ROUTINEGROUP/COLLAPSED", "1");
  EXPECT_VAL(root, "ROUTINEGROUPDATA/DATA/ID", "8");
  EXPECT_VAL(root, "ROUTINEGROUPDATA/DATA/NAME", "RE_ROUTINEGROUP");
  EXPECT_VAL(root, "ROUTINEGROUPDATA/DATA/ROUTINES/ROUTINE/CODE",
             "CREATE OR REPLACE PROCEDURE %ROUTINE_NAME%\rBEGIN NULL; END;\r/");

  // The schema header is embedded from the DBMS definition, with the template file named after it.
  EXPECT_VAL(root, "SCHEMA_DATA/HEADER/SCHEMA_NAME", "Oracle 9");
  EXPECT_VAL(root, "SCHEMA_DATA/HEADER/TEMPLATE_FILE", "ORACLE9.tpl");
}

// At version 1 no view or routine code is wrapped when it is custom; view V3's empty code stays
// empty.
TEST_F(UpgradeFixture, Version1WrapsCodeAndMeasuresTables) {
  const TUpgradeResult r = Run.UpgradeFixture("v1.xml", 1);
  ASSERT_EQ(r.Code, 0) << r.Message.toStdString();
  const TXMLNode* root = r.Root();
  EXPECT_VAL(root, "VERSION", "3");
  // ATTRSPACING keeps this file's value here, whereas a version-0 call forces it to 1.
  EXPECT_VAL(root, "MODEL/ATTRSPACING", "4");
  EXPECT_VAL(root, "MODEL/DASHLINENIR", "0");

  EXPECT_VAL(root, "VIEWS/VIEW[NAME=V1]/CODE", "CREATE OR REPLACE VIEW %NAME% AS\rSELECT 1\r");
  EXPECT_VAL(root, "VIEWS/VIEW[NAME=V2]/CODE", "SELECT 2"); // CUSTOM absent counts as true
  EXPECT_VAL(root, "VIEWS/VIEW[NAME=V3]/CODE", "");
  EXPECT_VAL(root, "VIEWDATA/DATA[NAME=V1]/SQL",
             "CREATE OR REPLACE VIEW %VIEW_NAME% AS\rSELECT 1\r");
  EXPECT_VAL(root, "ROUTINEGROUPDATA/DATA/ROUTINES/ROUTINE[NAME=F1]/CODE",
             "CREATE OR REPLACE FUNCTION %ROUTINE_NAME%\rRETURNS int AS $$ SELECT 1 $$\r");

  EXPECT_VAL(root, "PAGES/PAGE/GROUPBOX/WIDTH", "100");
  EXPECT_VAL(root, "PAGES/PAGE/GROUPBOX/HEIGHT", "40");

  // The model's default font, parsed from its text form, is used so that the expected sizes come
  // from the same metrics as the upgrade's.
  const TFontDesc font = TFontDesc::FromText(u"DejaVu Sans,20,,0,0,-27");
  const TXMLNode* measured = At(root, "PAGES/PAGE/TABLE[OID=2]");
  ASSERT_NE(measured, nullptr);
  // Foreign-key columns get the "[fk]" suffix in the measured lines, with spacing 4 from
  // ATTRSPACING and an extra of 30.
  QSize size = ExpectedBox(
      font, {"MEASURED", "A_RATHER_LONG_COLUMN_NAME: VARCHAR(200) [fk]", "B: INT [fk]"}, 4, 30);
  EXPECT_VAL(measured, "WIDTH", QString::number(size.width()));
  EXPECT_VAL(measured, "HEIGHT", QString::number(size.height()));
  // Table 3 is measured as well, while table 4 keeps its stored 123 by 45 and table 5 receives no
  // WIDTH at all.
  size = ExpectedBox(font, {"MINUS_ONE", "B: INT [fk]"}, 4, 30);
  EXPECT_VAL(root, "PAGES/PAGE/TABLE[OID=3]/WIDTH", QString::number(size.width()));
  EXPECT_VAL(root, "PAGES/PAGE/TABLE[OID=3]/HEIGHT", QString::number(size.height()));
  EXPECT_VAL(root, "PAGES/PAGE/TABLE[OID=4]/WIDTH", "123");
  EXPECT_VAL(root, "PAGES/PAGE/TABLE[OID=4]/HEIGHT", "45");
  EXPECT_EQ(At(root, "PAGES/PAGE/TABLE[OID=5]/WIDTH"), nullptr);

  // The trigger header follows the PostgreSQL form, ending in an EXECUTE PROCEDURE line.
  EXPECT_VAL(root, "TABLEDATA/DATA[ID=2]/TRIGGERS/TRIGGER/CODE",
             "CREATE TRIGGER %TRIGGER_NAME%\rBEFORE INSERT ON %TABLE_NAME%\r"
             "EXECUTE PROCEDURE f();\r");
  EXPECT_VAL(root, "SCHEMA_DATA/HEADER/SCHEMA_NAME", "PostgreSQL 8");
}

// At version 2, relationship lines are routed between facing sides, trigger headers are written
// from their events and primary keys get names.
TEST_F(UpgradeFixture, Version2RoutesRelationshipsAndWritesTriggerHeaders) {
  const TUpgradeResult r = Run.UpgradeFixture("v2.xml", 2);
  ASSERT_EQ(r.Code, 0) << r.Message.toStdString();
  const TXMLNode* root = r.Root();
  const TXMLNode* page = At(root, "PAGES/PAGE");
  ASSERT_NE(page, nullptr);
  // P (300,300)-(400,390); UP and DOWN to its right, above and below; BELOW under it.
  // Two lines on P's right side: the one to the upper table at a third, first.
  EXPECT_VAL(page, "RELATION[OID=5]/POINTS", "400;360;500;360;500;530;600;530;"); // R_DOWN
  // P's right side runs from y 300 to 390, and its two lines leave at the thirds, 330 and 360. The
  // line to the upper table takes the upper slot.
  EXPECT_VAL(page, "RELATION[OID=6]/POINTS", "400;330;505;327;505;127;600;130;"); // R_UP
  // To the top of the table below, the middle line is horizontal.
  EXPECT_VAL(page, "RELATION[OID=7]/POINTS", "366;390;366;545;350;545;350;700;"); // R_VERT
  // The self-relationship loops 26 to the right; on the shared bottom side it sorts
  // before R_VERT by name, both other tables having the same centre x.
  EXPECT_VAL(page, "RELATION[OID=8]/POINTS", "350;300;376;300;376;390;333;390;"); // R_SELF
  // Routed lines get their caption offset reset.
  EXPECT_VAL(page, "RELATION[OID=6]/CAPOFFSETX", "0");
  // A relationship to a missing table is left as it was.
  EXPECT_EQ(At(page, "RELATION[OID=9]/POINTS"), nullptr);
  // The unrouted line keeps its caption offset of 9 and gains no label offsets.
  EXPECT_VAL(page, "RELATION[OID=9]/CAPOFFSETX", "9");
  EXPECT_EQ(At(page, "RELATION[OID=9]/SLOFFSETX"), nullptr);

  const TXMLNode* p = At(root, "TABLEDATA/DATA[NAME=P]");
  ASSERT_NE(p, nullptr);
  // Each SQL Server-style header is followed by the event clause and AS, then the original body;
  // two triggers share "FOR INSERT AS".
  const QString header = "CREATE TRIGGER %TRIGGER_NAME%\rON %TABLE_NAME%\r";
  EXPECT_VAL(p, "TRIGGERS/TRIGGER[NAME=T_INS]/CODE", header + "FOR INSERT AS\rPRINT 1\rGO");
  EXPECT_VAL(p, "TRIGGERS/TRIGGER[NAME=T_DEF]/CODE", header + "FOR INSERT AS\rPRINT 2\rGO");
  EXPECT_VAL(p, "TRIGGERS/TRIGGER[NAME=T_AD]/CODE", header + "AFTER DELETE AS\rPRINT 3\rGO");
  // Events outside the six known ones get no header.
  EXPECT_VAL(p, "TRIGGERS/TRIGGER[NAME=T_ODD]/CODE", "\rPRINT 4\rGO");
  EXPECT_VAL(p, "TRIGGERS/TRIGGER[NAME=T_NEG]/CODE", "\rPRINT 5\rGO");
  // T_MINE keeps its own code with no header added.
  EXPECT_VAL(p, "TRIGGERS/TRIGGER[NAME=T_MINE]/CODE", "PRINT 6");

  // Primary-key names.
  EXPECT_EQ(CountOf(p, "INDEXKEYS", "INDEXKEY"), 2);
  // The named primary key is the second entry, index 1.
  EXPECT_VAL(p, "INDEXKEYS/INDEXKEY[1]/NAME", "PK_P");
  EXPECT_VAL(p, "INDEXKEYS/INDEXKEY[NAME=PK_P]/PRIMARY", "1");
  // UP already had a key named KEEP, and that name is kept.
  EXPECT_VAL(root, "TABLEDATA/DATA[NAME=UP]/INDEXKEYS/INDEXKEY/NAME", "KEEP");
  const TXMLNode* down = At(root, "TABLEDATA/DATA[NAME=DOWN]/INDEXKEYS/INDEXKEY[NAME=PK_DOWN]");
  ASSERT_NE(down, nullptr);
  EXPECT_VAL(down, "PRIMARY", "1");
  // A column name containing a space is quoted in the list.
  EXPECT_VAL(down, "COLUMNS", "A,\"C D\"");
  // BELOW ends with no keys at all.
  EXPECT_EQ(CountOf(root, "TABLEDATA/DATA[NAME=BELOW]/INDEXKEYS", "INDEXKEY"), 0);

  EXPECT_VAL(root, "VIEWDATA/DATA/SQL", "SELECT * FROM %TABLE_NAME%");
  EXPECT_VAL(root, "SCHEMA_DATA/HEADER/SCHEMA_NAME", "SQL Server 2005");
}

// At version 3 the table placeholder changes to %TABLE_NP% only in object names. Conditions,
// trigger code and the note's name keep %TABLE_NAME%.
TEST_F(UpgradeFixture, Version3RenamesTablePlaceholdersInNamesOnly) {
  const TUpgradeResult r = Run.UpgradeFixture("v3.xml", 3);
  ASSERT_EQ(r.Code, 0) << r.Message.toStdString();
  const TXMLNode* t = At(r.Root(), "TABLEDATA/DATA[NAME=T]");
  ASSERT_NE(t, nullptr);
  EXPECT_VAL(t, "INDEXKEYS/INDEXKEY/NAME", "IX_%TABLE_NP%_%TABLE_NP%");
  EXPECT_VAL(t, "CHECKCONSTRAINTS/CONSTRAINT/NAME", "CK_%TABLE_NP%");
  EXPECT_VAL(t, "CHECKCONSTRAINTS/CONSTRAINT/CONDITION", "A <> '%TABLE_NAME%'");
  EXPECT_VAL(t, "TRIGGERS/TRIGGER/NAME", "TR_%TABLE_NP%");
  EXPECT_VAL(t, "TRIGGERS/TRIGGER/CODE", "-- on %TABLE_NAME%");
  EXPECT_VAL(r.Root(), "PAGES/PAGE/NOTE/NAME", "%TABLE_NAME%");
  EXPECT_VAL(r.Root(), "VERSION", "3");
}

TEST_F(UpgradeFixture, Version6NumbersObjectsAndConvertsKeys) {
  const TUpgradeResult r = Run.UpgradeFixture("v6.xml", 6);
  ASSERT_EQ(r.Code, 0) << r.Message.toStdString();
  const TXMLNode* root = r.Root();
  // A version-6 call stores 6, not 3.
  EXPECT_VAL(root, "VERSION", "6");
  EXPECT_VAL(root, "MODEL/AUTOSIZEENTITY", "0");
  EXPECT_VAL(root, "MODEL/BEGINSCRIPT", "PRAGMA foreign_keys=ON;");
  EXPECT_VAL(root, "MODEL/ENDSCRIPT", "VACUUM;");

  // Five objects, then two views with one number left out.
  EXPECT_EQ(ChildNames(root, "PAGES/PAGE"),
            "NOTE,TABLE,TABLE,RELATION,RELATION,VIEW,VIEW,PAGEINFO,ROUTINEGROUP");
  // Page objects are numbered from 1 in file order. The views follow, skipping 6 and taking 7 and
  // 8.
  EXPECT_VAL(root, "PAGES/PAGE/NOTE/OID", "1");
  EXPECT_VAL(root, "PAGES/PAGE/VIEW[0]/OID", "7");
  EXPECT_VAL(root, "PAGES/PAGE/VIEW[1]/OID", "8");
  // The second view comes out at X 30, Y 30.
  EXPECT_VAL(root, "PAGES/PAGE/VIEW[1]/X", "30");
  EXPECT_VAL(root, "PAGES/PAGE/VIEW[1]/Y", "30");
  EXPECT_VAL(root, "VIEWDATA/DATA[ID=7]/NAME", "V_A");
  EXPECT_VAL(root, "VIEWDATA/DATA[ID=7]/SQL", "SELECT 1");
  EXPECT_VAL(root, "VIEWDATA/DATA[ID=7]/COMMENT", "first");
  // VIEWDATA is added next to the old VIEWS list rather than replacing it.
  EXPECT_EQ(CountOf(root, "VIEWS", "VIEW"), 2); // the old list stays

  EXPECT_VAL(root, "RELDATA/DATA[ID=4]/SOURCEID", "2");
  EXPECT_VAL(root, "RELDATA/DATA[ID=4]/TARGETID", "3");
  EXPECT_VAL(root, "RELDATA/DATA[ID=4]/CAPTION", "%REL_NAME%");
  EXPECT_VAL(root, "RELDATA/DATA[ID=4]/UPDATERULE", "");
  EXPECT_VAL(root, "RELDATA/DATA[ID=4]/DELETERULE", "CASCADE");
  // Relationship 5 has TARGETID 0 and keeps its own caption instead of %REL_NAME%.
  EXPECT_VAL(root, "RELDATA/DATA[ID=5]/TARGETID", "0");
  EXPECT_VAL(root, "RELDATA/DATA[ID=5]/CAPTION", "says something");

  EXPECT_VAL(root, "PAGES/PAGE/TABLE[OID=2]/CLTEXTCOLOR", "1,2,3");
  EXPECT_VAL(root, "PAGES/PAGE/TABLE[OID=2]/HDTEXTSTYLE", "B");
  const TXMLNode* parent = At(root, "TABLEDATA/DATA[ID=2]");
  ASSERT_NE(parent, nullptr);
  // Column defaults come through per column: 42, empty and "kept".
  EXPECT_VAL(parent, "COLUMNS/COLUMN[NAME=ID]/DEFAULTVALUE", "42");
  EXPECT_VAL(parent, "COLUMNS/COLUMN[NAME=X]/DEFAULTVALUE", "");
  EXPECT_VAL(parent, "COLUMNS/COLUMN[NAME=Y]/DEFAULTVALUE", "kept");

  // Unique constraints become keys, appended from the last to the first.
  QStringList keyNames;
  // Key names are collected by position to check the order: existing keys first, then the unique
  // constraints in reverse.
  for (int i = 0; i < CountOf(parent, "INDEXKEYS", "INDEXKEY"); ++i)
    keyNames << Val(parent, QString("INDEXKEYS/INDEXKEY[%1]/NAME").arg(i));
  EXPECT_EQ(keyNames, (QStringList{"IX_U", "IX_D", "IX_B", "PK", "UQ2", "UQ1"}));
  struct {
    const char* Key;
    const char* Tag;
    const char* Value;
  } const expected[] = {
      {"IX_U", "INDEXTYPE", ""},
      {"IX_U", "UNIQUE", "1"},
      {"IX_U", "CONSTRAINT", "0"},
      {"IX_D", "INDEXTYPE", ""},
      {"IX_D", "UNIQUE", "1"},
      {"IX_D", "CONSTRAINT", "1"},
      {"IX_B", "INDEXTYPE", "BTREE"},
      {"IX_B", "UNIQUE", "0"},
      {"IX_B", "CONSTRAINT", "0"},
      {"IX_B", "KEYORDER", "ASC,DESC,ASC"},
      {"IX_B", "KEYLENGTH", ",5,\"a b\""},
      {"IX_B", "RELID", "4"},
      {"PK", "INDEXTYPE", "HASH"},
      {"PK", "UNIQUE", "1"},
      {"PK", "CONSTRAINT", "1"},
      {"PK", "RELID", ""},
      {"UQ2", "COLUMNS", "X,Y"},
      {"UQ2", "KEYORDER", "ASC,ASC"},
      {"UQ2", "KEYLENGTH", ","},
      {"UQ2", "UNIQUE", "1"},
      {"UQ2", "CONSTRAINT", "1"},
      {"UQ1", "COLUMNS", "ID"},
      {"UQ1", "KEYLENGTH", "\"\""},
      {"UQ1", "NAMEMASK", "UQ_%TABLE_NP%"},
  };
  // Each row checks one tag of the key named in it. KEYLENGTH quotes an entry containing a space,
  // and a single empty length is written as "".
  for (const auto& e : expected)
    EXPECT_VAL(parent, QString("INDEXKEYS/INDEXKEY[NAME=%1]/%2").arg(e.Key, e.Tag), e.Value);
  EXPECT_EQ(ChildNames(parent, "CHECKCONSTRAINTS"), "CONSTRAINT");
  EXPECT_VAL(parent, "CHECKCONSTRAINTS/CONSTRAINT/CONDITION", "ID > 0");
  // Table 3 gets no keys.
  EXPECT_EQ(CountOf(root, "TABLEDATA/DATA[ID=3]/INDEXKEYS", "INDEXKEY"), 0);

  // The routine group is numbered after the two views, as 9.
  EXPECT_VAL(root, "PAGES/PAGE/ROUTINEGROUP/OID", "9");
  EXPECT_VAL(root, "ROUTINEGROUPDATA/DATA/ROUTINES/ROUTINE/CODE", "SELECT %ROUTINE_NAME%");
}

TEST_F(UpgradeFixture, Version7MovesDefinitionsIntoTheirLists) {
  const TUpgradeResult r = Run.UpgradeFixture("v7.xml", 7);
  ASSERT_EQ(r.Code, 0) << r.Message.toStdString();
  const TXMLNode* root = r.Root();
  // Shadow settings appear on the model and also per page in PAGEINFO, where each page holds its
  // own values.
  EXPECT_VAL(root, "MODEL/OBJECTSHADOW", "1");
  EXPECT_VAL(root, "MODEL/OBJECTSHADOWCOLOR", "9,9,9");
  EXPECT_VAL(root, "PAGES/PAGE[0]/PAGEINFO/OBJECTSHADOW", "0");
  EXPECT_VAL(root, "PAGES/PAGE[1]/PAGEINFO/OBJECTSHADOWCOLOR", "1,1,1");

  // Each definition's elements are written in this fixed order.
  EXPECT_EQ(ChildNames(root, "TABLEDATA/DATA"),
            "ID,NAME,COLUMNS,INDEXKEYS,CHECKCONSTRAINTS,TRIGGERS,BC_SCRIPT,AC_SCRIPT,STORAGE,"
            "COMMENT");
  EXPECT_VAL(root, "TABLEDATA/DATA/BC_SCRIPT", "-- before %TABLE_NP%");
  EXPECT_VAL(root, "TABLEDATA/DATA/INDEXKEYS/INDEXKEY/NAME", "IX_%TABLE_NP%");
  EXPECT_VAL(root, "TABLEDATA/DATA/COMMENT", "table one");
  // The page box keeps only OID, position and COMMENTS once the definition has moved.
  EXPECT_EQ(ChildNames(root, "PAGES/PAGE[1]/TABLE"), "OID,X,COMMENTS");

  EXPECT_EQ(ChildNames(root, "RELDATA/DATA"),
            "ID,NAME,SOURCEID,TARGETID,CAPTION,PARENTKEY,PARENTMANDATORY,COLUMNS1,COLUMNS2,"
            "FKAUTOINDEX,CARDINALITY,PARENTROLE,CHILDROLE,UPDATERULE,DELETERULE,COMMENT");
  EXPECT_EQ(ChildNames(root, "PAGES/PAGE[1]/RELATION"), "OID,COMMENTS,POINTS");

  EXPECT_EQ(ChildNames(root, "VIEWDATA/DATA"), "ID,NAME,SQL,EXPORT,AUTODROP,COLUMNS,COMMENT");
  EXPECT_VAL(root, "VIEWDATA/DATA/SQL", "CREATE VIEW %VIEW_NAME% AS SELECT 1");
  EXPECT_EQ(ChildNames(root, "PAGES/PAGE[1]/VIEW"), "OID,COMMENTS,X");

  // The group's identifier follows the largest one of all pages.
  EXPECT_EQ(At(root, "ROUTINES"), nullptr);
  // ROUTINES is removed, and the group appears only on the second page with ID 41.
  EXPECT_VAL(root, "ROUTINEGROUPDATA/DATA/ID", "41");
  EXPECT_VAL(root, "ROUTINEGROUPDATA/DATA/ROUTINES/ROUTINE[NAME=R1]/CODE",
             "CREATE PROCEDURE %ROUTINE_NAME%()");
  // %TABLE_SP% in routine code stays as written.
  EXPECT_VAL(root, "ROUTINEGROUPDATA/DATA/ROUTINES/ROUTINE[NAME=R2]/CODE", "-- %TABLE_SP%");
  EXPECT_VAL(root, "PAGES/PAGE[1]/ROUTINEGROUP/OID", "41");
  EXPECT_EQ(At(root, "PAGES/PAGE[0]/ROUTINEGROUP"), nullptr);
}

// With several main pages the last one supplies TABLEDATA, so ON_SECOND is the only definition and
// the first page's table keeps its NAME.
TEST_F(UpgradeFixture, Version8TakesTheLastMainPageAndSkipsAnEmptyRoutineList) {
  TUpgradeResult r = Run.UpgradeFixture("v8.xml", 8);
  ASSERT_EQ(r.Code, 0) << r.Message.toStdString();
  EXPECT_EQ(CountOf(r.Root(), "TABLEDATA", "DATA"), 1);
  EXPECT_VAL(r.Root(), "TABLEDATA/DATA/NAME", "ON_SECOND");
  EXPECT_VAL(r.Root(), "PAGES/PAGE[0]/TABLE/NAME", "ON_FIRST");
  // An empty ROUTINES list stays, and no ROUTINEGROUPDATA is made.
  EXPECT_NE(At(r.Root(), "ROUTINES"), nullptr);
  EXPECT_EQ(At(r.Root(), "ROUTINEGROUPDATA"), nullptr);

  // Without pages only the whole-text replacement happens.
  r = Run.UpgradeFixture("v8_nopages.xml", 8);
  ASSERT_EQ(r.Code, 0) << r.Message.toStdString();
  EXPECT_VAL(r.Root(), "MODEL/OBJECTSHADOW", "1");
  EXPECT_EQ(At(r.Root(), "TABLEDATA"), nullptr);
  // Without pages, routine code keeps %NAME% and %TABLE_NP% and no TABLEDATA appears; only the
  // model-wide shadow setting changes.
  EXPECT_VAL(r.Root(), "ROUTINES/ROUTINE/CODE", "%NAME% %TABLE_NP%");
}

TEST_F(UpgradeFixture, Version15RunsOnlyTheLaterSteps) {
  // 11 to 18 need no change; this file goes through G to K.
  const TUpgradeResult r = Run.UpgradeFixture("v15.xml", 15);
  ASSERT_EQ(r.Code, 0) << r.Message.toStdString();
  const TXMLNode* root = r.Root();
  EXPECT_EQ(root->Name(), "QUORVANE");
  EXPECT_VAL(root, "VERSION", "15");
  EXPECT_VAL(root, "MODEL/TITLE", "%ENTITY_NAME% stays"); // step F did not run
  EXPECT_VAL(root, "MODEL/NOTATION", "0");
  EXPECT_VAL(root, "MODEL/SHOWRELROLE", "1");

  // Domain properties are written in this order, but only for the ones that have values; D_TEXT
  // has just NAME, TYPE and PROPERTIES.
  EXPECT_EQ(ChildNames(root, "DOMAINS/DOMAIN[NAME=D_SERIAL]"),
            "NAME,TYPE,FULLTYPE,COMMENTS,PROPERTIES");
  EXPECT_EQ(ChildNames(root, "DOMAINS/DOMAIN[NAME=D_SERIAL]/PROPERTIES"),
            "CHECK,DIMENSION,STATEMENT,DEFAULT");
  EXPECT_VAL(root, "DOMAINS/DOMAIN[NAME=D_SERIAL]/PROPERTIES/DEFAULT", "1");
  EXPECT_VAL(root, "DOMAINS/DOMAIN[NAME=D_SERIAL]/PROPERTIES/CHECK", "VALUE > 0");
  EXPECT_EQ(ChildNames(root, "DOMAINS/DOMAIN[NAME=D_TEXT]"), "NAME,TYPE,PROPERTIES");

  // Generators join the sequences in reverse order.
  EXPECT_EQ(ChildNames(root, "SEQUENCES"), "SEQUENCE,GENERATOR,GENERATOR");
  // Generators are appended after the existing sequence, last first, with CTYPE 1; sequences get
  // CTYPE 2.
  EXPECT_VAL(root, "SEQUENCES/GENERATOR[0]/NAME", "G2");
  EXPECT_VAL(root, "SEQUENCES/GENERATOR[1]/NAME", "G1");
  EXPECT_VAL(root, "SEQUENCES/GENERATOR[1]/CTYPE", "1");
  EXPECT_VAL(root, "SEQUENCES/GENERATOR[1]/PROPERTIES/VALUE", "5");
  EXPECT_VAL(root, "SEQUENCES/SEQUENCE/CTYPE", "2");
  EXPECT_EQ(ChildNames(root, "SEQUENCES/SEQUENCE"), "NAME,COMMENTS,PROPERTIES,CTYPE");
  EXPECT_EQ(ChildNames(root, "SEQUENCES/SEQUENCE/PROPERTIES"), "START,INCREMENT");
  // GENERATORS is left with no generator children.
  EXPECT_EQ(CountOf(root, "GENERATORS", "GENERATOR"), 0);

  const TXMLNode* columns = At(root, "TABLEDATA/DATA/COLUMNS");
  // A and B get AUTOINCREMENT and C and D do not. B's decimals stay at 2 while its length is
  // empty.
  EXPECT_VAL(columns, "COLUMN[NAME=A]/AUTOINCREMENT", "1");
  EXPECT_VAL(columns, "COLUMN[NAME=B]/AUTOINCREMENT", "1");
  EXPECT_VAL(columns, "COLUMN[NAME=B]/PROPERTIES/LENGTH", "");
  EXPECT_VAL(columns, "COLUMN[NAME=B]/PROPERTIES/DECIMALS", "2");
  EXPECT_EQ(At(columns, "COLUMN[NAME=C]/AUTOINCREMENT"), nullptr);
  EXPECT_VAL(columns, "COLUMN[NAME=C]/PROPERTIES/DEFAULT", "0");
  EXPECT_EQ(At(columns, "COLUMN[NAME=D]/AUTOINCREMENT"), nullptr);

  // Rectangles become SHAPE elements with their OIDs kept, and SHAPETYPE tells the two kinds
  // apart.
  EXPECT_EQ(CountOf(root, "PAGES/PAGE", "RECTANGLE"), 0);
  EXPECT_VAL(root, "PAGES/PAGE/SHAPE[OID=5]/SHAPETYPE", "1");
  EXPECT_VAL(root, "PAGES/PAGE/SHAPE[OID=6]/SHAPETYPE", "0");
  EXPECT_VAL(root, "SCHEMA_DATA/HEADER/SCHEMA_NAME", "PostgreSQL 9");
}

TEST_F(UpgradeFixture, Version19AutoIncrementBelongsToEachColumn) {
  const TUpgradeResult r = Run.UpgradeFixture("v19.xml", 19);
  ASSERT_EQ(r.Code, 0) << r.Message.toStdString();
  const TXMLNode* root = r.Root();
  EXPECT_VAL(root, "MODEL/NOTATION", "1");
  EXPECT_VAL(root, "MODEL/SHOWRELROLE", "1");
  EXPECT_EQ(At(root, "GENERATORS"), nullptr);
  EXPECT_VAL(root, "SEQUENCES/GENERATOR/CTYPE", "1");

  const TXMLNode* columns = At(root, "TABLEDATA/DATA/COLUMNS");
  EXPECT_VAL(columns, "COLUMN[NAME=IDENT]/AUTOINCREMENT", "1");
  // OFF gets a seed and increment of 1 along with the flag, while IDENT gets only the flag.
  EXPECT_VAL(columns, "COLUMN[NAME=OFF]/PROPERTIES/IDENTITYSEED", "1");
  EXPECT_VAL(columns, "COLUMN[NAME=OFF]/PROPERTIES/IDENTITYINCREMENT", "1");
  EXPECT_VAL(columns, "COLUMN[NAME=OFF]/AUTOINCREMENT", "1");
  // The flag of an earlier column does not carry over.
  EXPECT_EQ(At(columns, "COLUMN[NAME=LATER]/AUTOINCREMENT"), nullptr);
  EXPECT_EQ(At(columns, "COLUMN[NAME=IDENT]/PROPERTIES/IDENTITYSEED"), nullptr);
}

// At version 20 the option text of each index is split into PROPERTIES children, and OPTIONS
// itself remains.
TEST_F(UpgradeFixture, Version20SplitsIndexOptionsIntoProperties) {
  const TUpgradeResult r = Run.UpgradeFixture("v20.xml", 20);
  ASSERT_EQ(r.Code, 0) << r.Message.toStdString();
  const TXMLNode* keys = At(r.Root(), "TABLEDATA/DATA/INDEXKEYS");
  // Items without a name, or with one that is no element name, are left out.
  EXPECT_EQ(ChildNames(keys, "INDEXKEY[NAME=IX1]/PROPERTIES"), "TABLESPACE,PCTFREE,LEAD");
  // Values keep their text as written, including an '=' and surrounding spaces.
  EXPECT_VAL(keys, "INDEXKEY[NAME=IX1]/PROPERTIES/TABLESPACE", "USERS");
  EXPECT_VAL(keys, "INDEXKEY[NAME=IX1]/PROPERTIES/PCTFREE", "10=x");
  EXPECT_VAL(keys, "INDEXKEY[NAME=IX1]/PROPERTIES/LEAD", " v ");
  EXPECT_NE(At(keys, "INDEXKEY[NAME=IX1]/OPTIONS"), nullptr);
  // An index with no usable option items still gets an empty PROPERTIES.
  ASSERT_NE(At(keys, "INDEXKEY[NAME=IX2]/PROPERTIES"), nullptr);
  EXPECT_EQ(At(keys, "INDEXKEY[NAME=IX2]/PROPERTIES")->Count(), 0);
  EXPECT_VAL(r.Root(), "MODEL/NOTATION", "2");
}

TEST_F(UpgradeFixture, Version21RenamesLengthSemantics) {
  const TUpgradeResult r = Run.UpgradeFixture("v21.xml", 21);
  ASSERT_EQ(r.Code, 0) << r.Message.toStdString();
  const TXMLNode* columns = At(r.Root(), "TABLEDATA/DATA/COLUMNS");
  // SYMANTEC elements are renamed LENGTH_SEMANTICS with their values kept.
  EXPECT_VAL(columns, "COLUMN[NAME=A]/PROPERTIES/LENGTH_SEMANTICS", "CHAR");
  EXPECT_VAL(columns, "COLUMN[NAME=B]/PROPERTIES/LENGTH_SEMANTICS", "BYTE");
  EXPECT_EQ(At(columns, "COLUMN[NAME=B]/PROPERTIES/SYMANTEC"), nullptr);
  EXPECT_VAL(r.Root(), "MODEL/COMMENTS", "a <SYMANTEC> text"); // text, not a tag
}

TEST_F(UpgradeFixture, Version22UnescapesAgainAndEmbedsTheDefinition) {
  const TUpgradeResult r = Run.UpgradeFixture("v22.xml", 22);
  ASSERT_EQ(r.Code, 0) << r.Message.toStdString();
  const TXMLNode* root = r.Root();
  // Text is unescaped once more at version 22, so "&amp;" and similar entities left by the reader
  // become plain characters.
  EXPECT_VAL(root, "MODEL/COMMENTS", "Tom & Jerry <b> \"q\" 'a' <");
  EXPECT_VAL(root, "MODEL/TITLE", "plain & simple");
  EXPECT_VAL(root, "SCHEMA_DATA/HEADER/SCHEMA_NAME", "MySQL 5");
  EXPECT_VAL(root, "SCHEMA_DATA/HEADER/TEMPLATE_FILE", "MYSQL5.tpl");
  EXPECT_NE(At(root, "SCHEMA_DATA/DATATYPES"), nullptr);
  const TXMLNode* data = At(root, "TABLEDATA/DATA");
  // ITEMS is renamed ELEMENTS with its value kept.
  EXPECT_VAL(data, "COLUMNS/COLUMN/PROPERTIES/ELEMENTS", "'a','b'");
  EXPECT_EQ(At(data, "COLUMNS/COLUMN/PROPERTIES/ITEMS"), nullptr);
  // RELID survives on each key. A value of 0 comes back with no attribute, while "5" and "00" keep
  // their text.
  ASSERT_NE(At(data, "INDEXKEYS/INDEXKEY[NAME=K0]/RELID"), nullptr);
  EXPECT_FALSE(At(data, "INDEXKEYS/INDEXKEY[NAME=K0]/RELID")->Attribute());
  EXPECT_VAL(data, "INDEXKEYS/INDEXKEY[NAME=K5]/RELID", "5");
  EXPECT_VAL(data, "INDEXKEYS/INDEXKEY[NAME=K00]/RELID", "00");
}

TEST_F(UpgradeFixture, Version23FillsAnEmptyTemplateFile) {
  const TUpgradeResult r = Run.UpgradeFixture("v23.xml", 23);
  ASSERT_EQ(r.Code, 0) << r.Message.toStdString();
  // TEMPLATE_FILE is filled in, and SCHEMA_DATA is not duplicated.
  EXPECT_VAL(r.Root(), "SCHEMA_DATA/HEADER/TEMPLATE_FILE", "MYDB.tpl");
  EXPECT_EQ(CountOf(r.Root(), "", "SCHEMA_DATA"), 1);
  EXPECT_VAL(r.Root(), "ITEMS", "stays"); // step J did not run
}
