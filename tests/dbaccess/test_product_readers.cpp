// Readers of Oracle, DB2, Ingres, MaxDB and Informix on recorded catalogue
// rows (tests/dbaccess/recordings, written from the products' documented
// catalogue tables and views), replayed by exact SQL text; and the decoders
// of their codes and texts.

#include "dbaccess/CatalogProductReaders.h"
#include "dbaccess/ReplayProvider.h"
#include "dbaccess/ReverseEngineering.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QString Unescape(QString Text) {
  Text.replace(QStringLiteral("\\r"), QStringLiteral("\r"));
  Text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
  return Text;
}

// Loads a recording into Db; returns the recorded SQL texts.
QStringList LoadRecording(const QString& Name, TReplayProvider& Db) {
  QFile f(QStringLiteral(QV_RECORDINGS_DIR "/") + Name);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  QStringList sqls;
  QString sql, header;
  QStringList rows;
  bool inAnswer = false;
  auto flush = [&] {
    if (!sql.isNull()) {
      QStringList unescaped;
      for (const QString& r : rows)
        unescaped.append(Unescape(r));
      Db.Record(sql, MakeRowset(header, unescaped));
      sqls.append(sql);
    }
    sql = QString();
    header.clear();
    rows.clear();
    inAnswer = false;
  };
  for (QString line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.startsWith(QLatin1String("> "))) {
      flush();
      sql = Unescape(line.mid(2));
      inAnswer = true;
    } else if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
      if (inAnswer && line.isEmpty()) flush();
    } else if (inAnswer) {
      if (header.isEmpty())
        header = line;
      else
        rows.append(line);
    }
  }
  flush();
  return sqls;
}

class ProductReplayTest : public ::testing::Test {
protected:
  void Load(const char* Target, int ReaderId, const char* Recording) {
    Schema.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/") + QLatin1String(Target) +
                        QStringLiteral(".ini"));
    Reader = CreateCatalog(ReaderId);
    Reader->Open(&Schema, &Db);
    Recorded = LoadRecording(QLatin1String(Recording), Db);
    ASSERT_FALSE(Recorded.isEmpty()) << Recording;
  }
  // Lists and reads everything; every query was answered and every recorded
  // answer was asked for.
  void ReadAll() {
    Reader->PrepareReverseSchemata();
    Reader->Execute();
    EXPECT_TRUE(Reader->FErrors.isEmpty()) << Reader->FErrors.join('\n').toStdString();
    EXPECT_TRUE(Db.Missed().isEmpty()) << Db.Missed().join("\n---\n").toStdString();
    for (const QString& sql : Recorded)
      EXPECT_TRUE(Db.Asked().contains(sql)) << "never asked: " << sql.toStdString();
  }
  TCatalogTable* Table(const QString& Name) {
    TCatalogTable* t = Reader->GetCatalogTable(Name);
    EXPECT_NE(t, nullptr) << Name.toStdString();
    return t;
  }
  TCatalogColumn* Column(const QString& Table, const QString& Name) {
    TCatalogTable* t = Reader->GetCatalogTable(Table);
    TCatalogColumn* c = t ? t->FColumns.ColumnByName(Name) : nullptr;
    EXPECT_NE(c, nullptr) << Table.toStdString() << "." << Name.toStdString();
    return c;
  }
  static QString Prop(const TCatalogColumn* C, const char16_t* Name) {
    return C ? C->FDataTypeProperties.GetValue(Name) : QStringLiteral("<no column>");
  }
  static QStringList L(std::initializer_list<const char*> Items) {
    QStringList l;
    for (const char* s : Items)
      l.append(QString::fromUtf8(s));
    return l;
  }
  TSchema2 Schema;
  TReplayProvider Db;
  std::unique_ptr<TCatalogAdo> Reader;
  QStringList Recorded;
};

} // namespace

// --- decoders ------------------------------------------------------------------

TEST(InformixDecoders, ColumnTypesFromColTypeAndColLength) {
  const struct {
    int ColType, ColLength;
    const char* Name;
    bool Nullable;
    int Length, MinLength, Decimals;
    const char* Range;
  } cases[] = {
      {261, 2562, "DECIMAL", false, 10, 0, 2, ""},         // NOT NULL DECIMAL(10,2)
      {5, 4095, "DECIMAL", true, 15, 0, 0, ""},            // floating DECIMAL(15): scale 255
      {8, 4098, "MONEY", true, 16, 0, 2, ""},              // MONEY(16,2)
      {13, 2660, "VARCHAR", true, 100, 10, 0, ""},         // VARCHAR(100,10)
      {16, -14081, "NVARCHAR", true, 255, 200, 0, ""},     // NVARCHAR(255,200) wraps below 0
      {256, 20, "CHAR", false, 20, 0, 0, ""},              // NOT NULL CHAR(20)
      {15, 40, "NCHAR", true, 40, 0, 0, ""},               // NCHAR(40)
      {10, 4365, "DATETIME", true, 4, 0, 0, "YEAR TO FRACTION"},  // FRACTION(3)
      {10, 4879, "DATETIME", true, 4, 0, 5, "YEAR TO FRACTION"},  // FRACTION(5)
      {266, 3594, "DATETIME", false, 4, 0, 0, "YEAR TO SECOND"},  // NOT NULL
      {14, 1350, "INTERVAL", true, 3, 0, 0, "DAY TO HOUR"},       // DAY(5) TO HOUR
      {14, 1383, "INTERVAL", true, 3, 0, 0, "MONTH TO --"},       // an unknown last field
      {2, 4, "INTEGER", true, 0, 0, 0, ""},
      {262, 4, "SERIAL", false, 0, 0, 0, ""},
      {4374, 0, "*NAMED ROW", false, 0, 0, 0, ""},
      {40, 0, "*OPAQUE TYPE", true, 0, 0, 0, ""},
      {99, 0, "*UNKNOWN 99", true, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ColType << "/" << c.ColLength);
    const TInformixColumnType t = DecodeInformixColumnType(c.ColType, c.ColLength);
    EXPECT_EQ(t.Name, QLatin1String(c.Name));
    EXPECT_EQ(t.Nullable, c.Nullable);
    EXPECT_EQ(t.Length, c.Length);
    EXPECT_EQ(t.MinLength, c.MinLength);
    EXPECT_EQ(t.Decimals, c.Decimals);
    EXPECT_EQ(t.Range, QLatin1String(c.Range));
  }
}

TEST(InformixDecoders, QualifierDividesTowardsZero) {
  // A negative length keeps the sign in both the quotient and the remainder.
  const TInformixQualifier q = DecodeInformixQualifier(-3830); // -(14*256 + 246)
  EXPECT_EQ(q.Range, QStringLiteral("-- TO --"));
  EXPECT_EQ(q.Length, -23); // -14 + (-15) - (-6)
}

TEST(InformixDecoders, IndexKeysNamePositionsOfTheTable) {
  const QStringList columns{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
  const struct {
    const char* Keys;
    const char* Columns;
    const char* Order;
  } cases[] = {
      {"1 [1], -3 [1]", "A,C", "ASC,DESC"},
      {"2,3", "B,C", "ASC,ASC"},
      {"0, 4, -9 [1]", "", ""}, // positions outside the column list
      {"x, 2", "B", "ASC"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Keys);
    QStringList order;
    const QStringList got = InformixIndexColumns(QLatin1String(c.Keys), columns, &order);
    EXPECT_EQ(got.join(QLatin1Char(',')), QLatin1String(c.Columns));
    EXPECT_EQ(order.join(QLatin1Char(',')), QLatin1String(c.Order));
  }
}

TEST(CatalogTextDecoders, ParenthesisedListsRulesAndIntegers) {
  EXPECT_EQ(ParenthesisedNames(QStringLiteral("PRIMARY KEY(ID, CODE)")),
            (QStringList{QStringLiteral("ID"), QStringLiteral("CODE")}));
  EXPECT_EQ(ParenthesisedNames(QStringLiteral("UNIQUE (\"name\")")),
            QStringList{QStringLiteral("name")});
  EXPECT_TRUE(ParenthesisedNames(QStringLiteral("no list")).isEmpty());

  QStringList child, parent;
  EXPECT_TRUE(ParseIngresForeignKey(
      QStringLiteral("FOREIGN KEY (\"a\", b) REFERENCES \"app\".\"parent\"(x, \"y\")"), child,
      parent));
  EXPECT_EQ(child, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(parent, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
  EXPECT_FALSE(ParseIngresForeignKey(QStringLiteral("FOREIGN KEY (a) REFERENCES p"), child, parent));

  const struct {
    const char* Code;
    const char* Rule;
  } rules[] = {{"C", "CASCADE"}, {"n", "SET NULL"}, {"R", "RESTRICT"}, {"A", ""}, {"", ""}};
  for (const auto& r : rules)
    EXPECT_EQ(DB2RuleName(QLatin1String(r.Code)), QLatin1String(r.Rule)) << r.Code;

  const struct {
    const char* Text;
    const char* Integer;
  } integers[] = {
      {"2147483648", "2147483648"},
      {"9999999999999999999999999999", "9999999999999999999999999999"},
      {" 007 ", "7"},
      {"-5", "-5"},
      {"12.000", "12"},
      {"1E+20", "100000000000000000000"},
      {"12.5", "0"},
      {"abc", "0"},
      {"", "0"},
  };
  for (const auto& i : integers)
    EXPECT_EQ(CatalogIntegerText(QLatin1String(i.Text)), QLatin1String(i.Integer)) << i.Text;
}

// --- Oracle ----------------------------------------------------------------------

TEST_F(ProductReplayTest, OracleReplayedFromRecordedAllViews) {
  Load("ORACLE10G", 4, "oracle.txt");
  Reader->FSchemaFilter = QStringList{QStringLiteral("APP")};
  ReadAll();

  EXPECT_EQ(Reader->FCatalogTables.Names(),
            (QStringList{QStringLiteral("APP.ALBUM"), QStringLiteral("APP.ARTIST"),
                         QStringLiteral("APP.O'HARA")}));
  TCatalogTable* album = Table(QStringLiteral("APP.ALBUM"));
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->FComments, QStringLiteral("Albums of an artist"));
  EXPECT_EQ(Table(QStringLiteral("APP.O'HARA"))->FComments, QStringLiteral("Named with a quote"));
  ASSERT_EQ(album->FColumns.Count(), 6);
  const TCatalogColumn* id = Column(QStringLiteral("APP.ALBUM"), QStringLiteral("ALBUM_ID"));
  EXPECT_FALSE(id->FNullable);
  EXPECT_TRUE(id->FPrimaryKey);
  EXPECT_EQ(id->FDescription, QStringLiteral("The key"));
  EXPECT_EQ(Prop(id, u"LENGTH"), QStringLiteral("10")); // the precision wins over the bytes
  const TCatalogColumn* title = Column(QStringLiteral("APP.ALBUM"), QStringLiteral("TITLE"));
  EXPECT_EQ(Prop(title, u"LENGTH"), QStringLiteral("160")); // characters, not bytes
  EXPECT_EQ(Prop(title, u"Length_semantics"), QStringLiteral("CHAR"));
  EXPECT_EQ(Prop(title, u"CHARACTERSET"), QStringLiteral("CHAR_CS"));
  EXPECT_EQ(title->GetDefaultValue(), QStringLiteral("'untitled'"));
  EXPECT_EQ(Prop(Column(QStringLiteral("APP.ARTIST"), QStringLiteral("NAME")), u"Length_semantics"),
            QStringLiteral("BYTE"));
  EXPECT_TRUE(Column(QStringLiteral("APP.ALBUM"), QStringLiteral("ARTIST_ID"))->FNullable);
  const TCatalogColumn* released = Column(QStringLiteral("APP.ALBUM"), QStringLiteral("RELEASED"));
  EXPECT_EQ(released->FDataType, QStringLiteral("TIMESTAMP"));
  EXPECT_EQ(Prop(released, u"PRECISION"), QStringLiteral("6"));
  EXPECT_EQ(Prop(released, u"LOCALTIMEZONE"), QStringLiteral("1"));
  EXPECT_EQ(Prop(released, u"TIMEZONE"), QStringLiteral("1"));
  const TCatalogColumn* play = Column(QStringLiteral("APP.ALBUM"), QStringLiteral("PLAYTIME"));
  EXPECT_EQ(play->FDataType, QStringLiteral("INTERVAL DAY TO SECOND"));
  EXPECT_EQ(Prop(play, u"DAYPRECISION"), QStringLiteral("2"));
  EXPECT_EQ(Prop(play, u"SECONDSPRECISION"), QStringLiteral("6"));
  const TCatalogColumn* age = Column(QStringLiteral("APP.ALBUM"), QStringLiteral("AGE"));
  EXPECT_EQ(age->FDataType, QStringLiteral("INTERVAL YEAR TO MONTH"));
  EXPECT_EQ(Prop(age, u"YEARPRECISION"), QStringLiteral("3"));

  ASSERT_EQ(album->FIndexes.Count(), 3);
  EXPECT_TRUE(album->FIndexes.LocateObject(u"PK_ALBUM")->FPrimary);
  const TCatalogIndex* fn = album->FIndexes.LocateObject(u"IX_ALBUM_TITLE");
  EXPECT_EQ(fn->FColumns, (QStringList{QStringLiteral("UPPER(\"TITLE\")"),
                                       QStringLiteral("ARTIST_ID")}));
  EXPECT_EQ(fn->FKeyOrder, (QStringList{QStringLiteral("ASC"), QStringLiteral("DESC")}));
  EXPECT_FALSE(fn->FUnique);
  const TCatalogIndex* bitmap = album->FIndexes.LocateObject(u"IDX.BM_ALBUM_ARTIST");
  ASSERT_NE(bitmap, nullptr); // owned by another user than the table
  EXPECT_EQ(bitmap->FIndexType, QStringLiteral("BITMAP"));
  TCatalogTable* artist = Table(QStringLiteral("APP.ARTIST"));
  const TCatalogIndex* uq = artist->FIndexes.LocateObject(u"UQ_ARTIST_NAME");
  EXPECT_TRUE(uq->FUnique && uq->FConstraint && !uq->FPrimary);

  // The product's own NOT NULL check is no check of the model.
  ASSERT_EQ(album->FCheckConstraints.Count(), 2);
  EXPECT_EQ(album->FCheckConstraints.LocateObject(u"CK_ALBUM_AGE")->FDefinition,
            QStringLiteral("AGE >= INTERVAL '0' YEAR"));
  EXPECT_EQ(album->FCheckConstraints.LocateObject(u"CK_ALBUM_ORDER")->FDefinition,
            QStringLiteral("ALBUM_ID > ARTIST_ID"));

  ASSERT_EQ(album->FForeignKeys.Count(), 1);
  const TCatalogForeignKey* fk = album->FForeignKeys.Items(0);
  EXPECT_EQ(fk->FSourceTable, QStringLiteral("APP.ARTIST"));
  EXPECT_EQ(fk->FParentKey, QStringLiteral("PK_ARTIST"));
  EXPECT_EQ(fk->FDeleteRule, QStringLiteral("CASCADE"));
  EXPECT_TRUE(fk->FUpdateRule.isEmpty());

  const TCatalogView* view = Reader->GetCatalogView(QStringLiteral("APP.ALBUM_LIST"));
  EXPECT_EQ(view->Script(), QStringLiteral("  CREATE OR REPLACE FORCE VIEW \"APP\".\"ALBUM_LIST\" "
                                           "(\"TITLE\") AS\r\nSELECT TITLE FROM ALBUM"));
  EXPECT_EQ(view->FDescription, QStringLiteral("Titles only"));
  EXPECT_EQ(Reader->FCatalogRoutines.Count(), 2);
  const TCatalogRoutine* count = Reader->GetCatalogRoutine(QStringLiteral("APP.ALBUM_COUNT"));
  EXPECT_EQ(count->FRoutineType, QStringLiteral("FUNCTION"));
  EXPECT_TRUE(count->Script().contains(QStringLiteral("RETURN NUMBER\r\nIS\r\nBEGIN")));
  EXPECT_EQ(Reader->GetCatalogRoutine(QStringLiteral("APP.TOOLS"))->FRoutineType,
            QStringLiteral("PACKAGE"));
  const TCatalogSequence* seq = Reader->GetCatalogSequence(QStringLiteral("APP.ALBUM_SEQ"));
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(seq->FProperties.GetValue(u"MAXVALUE"), QStringLiteral("9999999999999999999999999999"));
  EXPECT_EQ(seq->FProperties.GetValue(u"CYCLE"), QStringLiteral("0"));
  EXPECT_EQ(seq->FProperties.GetValue(u"ORDER"), QStringLiteral("1"));
  EXPECT_EQ(seq->FProperties.GetValue(u"CACHE"), QStringLiteral("20"));
}

TEST_F(ProductReplayTest, OracleReplayedLookupsEscapeNamesAndSwallowErrors) {
  Load("ORACLE10G", 13, "oracle.txt");
  auto* reader = dynamic_cast<TCatalogOracle10g*>(Reader.get());
  ASSERT_NE(reader, nullptr);
  Db.Record(QStringLiteral("SELECT dbms_metadata.get_ddl('VIEW', 'V'') OR (''1''=''1', 'A''B') "
                           "AS TEXT FROM dual"),
            MakeRowset(QStringLiteral("TEXT"), {QStringLiteral("CREATE VIEW x")}));
  EXPECT_EQ(reader->ObjectText(QStringLiteral("VIEW"), QStringLiteral("V') OR ('1'='1"),
                               QStringLiteral("A'B")),
            QStringLiteral("CREATE VIEW x"));
  EXPECT_EQ(reader->ObjectText(QStringLiteral("VIEW"), QStringLiteral("NOSUCH"),
                               QStringLiteral("APP")),
            QString());
  EXPECT_EQ(reader->ObjectComment(QStringLiteral("APP"), QStringLiteral("NOSUCH"),
                                  QStringLiteral("TABLE")),
            QString());
}
