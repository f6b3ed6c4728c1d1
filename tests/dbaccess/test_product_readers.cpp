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
#include "model/Domains.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Turns each two-character sequence backslash-r and backslash-n into a real carriage return or
// line feed. This lets multi-line SQL and answer texts sit on a single recording line; any other
// backslash is left as written.
QString Unescape(QString Text) {
  Text.replace(QStringLiteral("\\r"), QStringLiteral("\r"));
  Text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
  return Text;
}

// Loads a recording into Db; returns the recorded SQL texts.
QStringList LoadRecording(const QString& Name, TReplayProvider& Db) {
  // A missing or unreadable file yields an empty list, which Load then reports as a failed
  // assertion.
  QFile f(QStringLiteral(QV_RECORDINGS_DIR "/") + Name);
  if (!f.open(QIODevice::ReadOnly)) return {};
  // Splitting on line feeds alone leaves a trailing carriage return on each line of a file saved
  // with CRLF endings; the loop below chops it.
  const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  QStringList sqls;
  QString sql, header;
  QStringList rows;
  bool inAnswer = false;
  // Stores the pending query with its header and rows, but only once a query line has been seen
  // (sql is non-null), and then resets all state. It runs at each new query, at the blank line
  // that ends an answer, and after the last line, so a final answer without a trailing blank line
  // is still recorded.
  auto flush = [&] {
    if (!sql.isNull()) {
      QStringList unescaped;
      for (const QString& r : rows)
        unescaped.append(Unescape(r));
      // Rows are unescaped here, while the header is passed to MakeRowset exactly as read.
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
    // A line starting with "> " carries the exact SQL text the replay provider will match. It also
    // closes any answer still open, so answers need no blank line between them.
    if (line.startsWith(QLatin1String("> "))) {
      flush();
      sql = Unescape(line.mid(2));
      inAnswer = true;
    } else if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
      // A blank line ends the current answer. Lines starting with # are skipped without ending it,
      // so a note may sit between rows, and lines outside any answer are ignored.
      if (inAnswer && line.isEmpty()) flush();
    } else if (inAnswer) {
      // The first non-blank line after a query is the header. Elsewhere in this file a header is a
      // |-separated list of column names; every later line is one row.
      if (header.isEmpty())
        header = line;
      else
        rows.append(line);
    }
  }
  flush();
  return sqls;
}

// Each test gets one schema, one replaying provider and one reader. Load must run before any other
// helper, because the reader only exists after it.
class ProductReplayTest : public ::testing::Test {
protected:
  // Loads the target's schema file, creates the reader with CreateCatalog(ReaderId), and opens it
  // on that schema and the replaying provider. The recording is loaded after Open, so answers only
  // need to exist by the time a query is asked.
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
    // PrepareReverseSchemata must precede Execute. Missed lists queries that had no recorded
    // answer, and the loop checks the opposite direction. A recording whose SQL no longer matches
    // what the reader sends therefore fails both ways.
    Reader->PrepareReverseSchemata();
    Reader->Execute();
    EXPECT_TRUE(Reader->FErrors.isEmpty()) << Reader->FErrors.join('\n').toStdString();
    EXPECT_TRUE(Db.Missed().isEmpty()) << Db.Missed().join("\n---\n").toStdString();
    for (const QString& sql : Recorded)
      EXPECT_TRUE(Db.Asked().contains(sql)) << "never asked: " << sql.toStdString();
  }
  // Uses EXPECT rather than ASSERT, so a missing table is reported and nullptr returned; the
  // caller's own ASSERT_NE decides whether the test stops.
  TCatalogTable* Table(const QString& Name) {
    TCatalogTable* t = Reader->GetCatalogTable(Name);
    EXPECT_NE(t, nullptr) << Name.toStdString();
    return t;
  }
  TCatalogColumn* Column(const QString& Table, const QString& Name) {
    TCatalogTable* t = Reader->GetCatalogTable(Table);
    // A missing table and a missing column both end in nullptr and the same failure message naming
    // Table.Name.
    TCatalogColumn* c = t ? t->FColumns.ColumnByName(Name) : nullptr;
    EXPECT_NE(c, nullptr) << Table.toStdString() << "." << Name.toStdString();
    return c;
  }
  // A null column gives a marker text instead of a crash, so a failed lookup shows up as a value
  // mismatch in the calling EXPECT_EQ.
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
  // The SQL texts of the recording, in file order, as LoadRecording returns them; ReadAll checks
  // that each was asked.
  QStringList Recorded;
};

} // namespace

// --- decoders ------------------------------------------------------------------

TEST(InformixDecoders, ColumnTypesFromColTypeAndColLength) {
  // Each case pairs an Informix type code and length with the decoded fields. In these cases a
  // type code 256 above the base code gives Nullable false (261 against 5). The length splits as
  // high byte and low byte: 2562 = 10*256 + 2 gives length 10 with 2 decimals, and 2660 = 10*256 +
  // 100 gives length 100 with minimum 10.
  const struct {
    int ColType, ColLength;
    const char* Name;
    bool Nullable;
    int Length, MinLength, Decimals;
    const char* Range;
  } cases[] = {
      {261, 2562, "DECIMAL", false, 10, 0, 2, ""},               // NOT NULL DECIMAL(10,2)
      {5, 4095, "DECIMAL", true, 15, 0, 0, ""},                  // floating DECIMAL(15): scale 255
      {8, 4098, "MONEY", true, 16, 0, 2, ""},                    // MONEY(16,2)
      {13, 2660, "VARCHAR", true, 100, 10, 0, ""},               // VARCHAR(100,10)
      {16, -14081, "NVARCHAR", true, 255, 200, 0, ""},           // NVARCHAR(255,200) wraps below 0
      {256, 20, "CHAR", false, 20, 0, 0, ""},                    // NOT NULL CHAR(20)
      {15, 40, "NCHAR", true, 40, 0, 0, ""},                     // NCHAR(40)
      {10, 4365, "DATETIME", true, 4, 0, 0, "YEAR TO FRACTION"}, // FRACTION(3)
      {10, 4879, "DATETIME", true, 4, 0, 5, "YEAR TO FRACTION"}, // FRACTION(5)
      {266, 3594, "DATETIME", false, 4, 0, 0, "YEAR TO SECOND"}, // NOT NULL
      {14, 1350, "INTERVAL", true, 3, 0, 0, "DAY TO HOUR"},      // DAY(5) TO HOUR
      {14, 1319, "INTERVAL", true, 0, 0, 0, "MONTH TO --"},      // an unknown last field
      {2, 4, "INTEGER", true, 0, 0, 0, ""},
      {262, 4, "SERIAL", false, 0, 0, 0, ""},
      {4374, 0, "*NAMED ROW", false, 0, 0, 0, ""},
      {40, 0, "*OPAQUE TYPE", true, 0, 0, 0, ""},
      {99, 0, "*UNKNOWN 99", true, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    // Puts the code and length on every failure message, so a mismatch in the table names its
    // case.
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
  // Only the text inside the parentheses is split on commas; names are trimmed and lose their
  // double quotes.
  EXPECT_EQ(ParenthesisedNames(QStringLiteral("PRIMARY KEY(ID, CODE)")),
            (QStringList{QStringLiteral("ID"), QStringLiteral("CODE")}));
  EXPECT_EQ(ParenthesisedNames(QStringLiteral("UNIQUE (\"name\")")),
            QStringList{QStringLiteral("name")});
  EXPECT_TRUE(ParenthesisedNames(QStringLiteral("no list")).isEmpty());

  QStringList child, parent;
  // Child and parent columns come from the two parenthesised lists, with quotes removed. The
  // parent's schema-qualified table name is not part of either list.
  EXPECT_TRUE(ParseIngresForeignKey(
      QStringLiteral("FOREIGN KEY (\"a\", b) REFERENCES \"app\".\"parent\"(x, \"y\")"), child,
      parent));
  EXPECT_EQ(child, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(parent, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
  // Without a parenthesised column list after REFERENCES, parsing reports failure.
  EXPECT_FALSE(
      ParseIngresForeignKey(QStringLiteral("FOREIGN KEY (a) REFERENCES p"), child, parent));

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
  // Oracle target with reader 4; the filter limits listing to the APP owner, and it must be set
  // before ReadAll.
  Load("ORACLE10G", 4, "oracle.txt");
  Reader->FSchemaFilter = QStringList{QStringLiteral("APP")};
  ReadAll();

  // A quote inside a table name is kept as it stands in the qualified name.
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
  // For a numeric column the reader reports the precision, 10, rather than the byte length of the
  // catalogue row.
  EXPECT_EQ(Prop(id, u"LENGTH"), QStringLiteral("10")); // the precision wins over the bytes
  const TCatalogColumn* title = Column(QStringLiteral("APP.ALBUM"), QStringLiteral("TITLE"));
  // With CHAR length semantics the length is counted in characters.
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
  // A function-based index keeps its expression text as the column entry, and each entry has its
  // own sort order.
  EXPECT_EQ(fn->FColumns,
            (QStringList{QStringLiteral("UPPER(\"TITLE\")"), QStringLiteral("ARTIST_ID")}));
  EXPECT_EQ(fn->FKeyOrder, (QStringList{QStringLiteral("ASC"), QStringLiteral("DESC")}));
  EXPECT_FALSE(fn->FUnique);
  // The index name carries its own owner's prefix, IDX, yet the index is still attached to the APP
  // table it belongs to.
  const TCatalogIndex* bitmap = album->FIndexes.LocateObject(u"IDX.BM_ALBUM_ARTIST");
  ASSERT_NE(bitmap, nullptr); // owned by another user than the table
  EXPECT_EQ(bitmap->FIndexType, QStringLiteral("BITMAP"));
  TCatalogTable* artist = Table(QStringLiteral("APP.ARTIST"));
  const TCatalogIndex* uq = artist->FIndexes.LocateObject(u"UQ_ARTIST_NAME");
  // A unique constraint's index is marked both unique and a constraint, but not primary.
  EXPECT_TRUE(uq->FUnique && uq->FConstraint && !uq->FPrimary);

  // The product's own NOT NULL check is no check of the model.
  ASSERT_EQ(album->FCheckConstraints.Count(), 2);
  EXPECT_EQ(album->FCheckConstraints.LocateObject(u"CK_ALBUM_AGE")->FDefinition,
            QStringLiteral("AGE >= INTERVAL '0' YEAR"));
  EXPECT_EQ(album->FCheckConstraints.LocateObject(u"CK_ALBUM_ORDER")->FDefinition,
            QStringLiteral("ALBUM_ID > ARTIST_ID"));

  ASSERT_EQ(album->FForeignKeys.Count(), 1);
  const TCatalogForeignKey* fk = album->FForeignKeys.Items(0);
  // FSourceTable is the referenced parent table and FParentKey names its key. Only the delete rule
  // is set, so the update rule stays empty.
  EXPECT_EQ(fk->FSourceTable, QStringLiteral("APP.ARTIST"));
  EXPECT_EQ(fk->FParentKey, QStringLiteral("PK_ARTIST"));
  EXPECT_EQ(fk->FDeleteRule, QStringLiteral("CASCADE"));
  EXPECT_TRUE(fk->FUpdateRule.isEmpty());

  const TCatalogView* view = Reader->GetCatalogView(QStringLiteral("APP.ALBUM_LIST"));
  // The view text is taken as given: leading blanks and CRLF line breaks are preserved.
  EXPECT_EQ(view->Script(), QStringLiteral("  CREATE OR REPLACE FORCE VIEW \"APP\".\"ALBUM_LIST\" "
                                           "(\"TITLE\") AS\r\nSELECT TITLE FROM ALBUM"));
  EXPECT_EQ(view->FDescription, QStringLiteral("Titles only"));
  // One function and one package; a package counts as a routine.
  EXPECT_EQ(Reader->FCatalogRoutines.Count(), 2);
  const TCatalogRoutine* count = Reader->GetCatalogRoutine(QStringLiteral("APP.ALBUM_COUNT"));
  EXPECT_EQ(count->FRoutineType, QStringLiteral("FUNCTION"));
  EXPECT_TRUE(count->Script().contains(QStringLiteral("RETURN NUMBER\r\nIS\r\nBEGIN")));
  EXPECT_EQ(Reader->GetCatalogRoutine(QStringLiteral("APP.TOOLS"))->FRoutineType,
            QStringLiteral("PACKAGE"));
  const TCatalogSequence* seq = Reader->GetCatalogSequence(QStringLiteral("APP.ALBUM_SEQ"));
  ASSERT_NE(seq, nullptr);
  // A maximum beyond 64 bits is kept as text.
  EXPECT_EQ(seq->FProperties.GetValue(u"MAXVALUE"), QStringLiteral("9999999999999999999999999999"));
  EXPECT_EQ(seq->FProperties.GetValue(u"CYCLE"), QStringLiteral("0"));
  EXPECT_EQ(seq->FProperties.GetValue(u"ORDER"), QStringLiteral("1"));
  EXPECT_EQ(seq->FProperties.GetValue(u"CACHE"), QStringLiteral("20"));
}

TEST_F(ProductReplayTest, OracleReplayedLookupsEscapeNamesAndSwallowErrors) {
  // Reader 13 must be an Oracle 10g reader; the cast checks that before its lookup methods are
  // called directly.
  Load("ORACLE10G", 13, "oracle.txt");
  auto* reader = dynamic_cast<TCatalogOracle10g*>(Reader.get());
  ASSERT_NE(reader, nullptr);
  // The recorded text has every quote of the name and of the owner doubled. The replay answers
  // only if ObjectText escapes both, since otherwise the name would close the string literal
  // early.
  Db.Record(QStringLiteral("SELECT dbms_metadata.get_ddl('VIEW', 'V'') OR (''1''=''1', 'A''B') "
                           "AS TEXT FROM dual"),
            MakeRowset(QStringLiteral("TEXT"), {QStringLiteral("CREATE VIEW x")}));
  EXPECT_EQ(reader->ObjectText(QStringLiteral("VIEW"), QStringLiteral("V') OR ('1'='1"),
                               QStringLiteral("A'B")),
            QStringLiteral("CREATE VIEW x"));
  // Neither lookup has a recorded answer, so both queries fail. ObjectText and ObjectComment must
  // then return an empty string rather than raise an error.
  EXPECT_EQ(
      reader->ObjectText(QStringLiteral("VIEW"), QStringLiteral("NOSUCH"), QStringLiteral("APP")),
      QString());
  EXPECT_EQ(reader->ObjectComment(QStringLiteral("APP"), QStringLiteral("NOSUCH"),
                                  QStringLiteral("TABLE")),
            QString());
}

// --- DB2 -------------------------------------------------------------------------

TEST_F(ProductReplayTest, DB2ReplayedFromRecordedSyscatViews) {
  // DB2 target with reader 16, filtered to the APP schema.
  Load("DB2UD9", 16, "db2.txt");
  Reader->FSchemaFilter = QStringList{QStringLiteral("APP")};
  ReadAll();

  ASSERT_EQ(Reader->FCatalogTables.Count(), 3);
  const TCatalogColumn* id = Column(QStringLiteral("APP.CUSTOMER"), QStringLiteral("ID"));
  // An identity column is read as auto-increment, with its seed and increment as properties.
  EXPECT_TRUE(id->FAutoIncrement);
  EXPECT_EQ(Prop(id, u"IDENTITYSEED"), QStringLiteral("1"));
  EXPECT_EQ(Prop(id, u"IDENTITYINCREMENT"), QStringLiteral("1"));
  EXPECT_EQ(id->FDescription, QStringLiteral("Customer key"));
  EXPECT_TRUE(id->FPrimaryKey);
  const TCatalogColumn* name = Column(QStringLiteral("APP.CUSTOMER"), QStringLiteral("NAME"));
  EXPECT_EQ(name->FDataType, QStringLiteral("CHAR"));
  EXPECT_TRUE(name->FNullable);
  EXPECT_EQ(Prop(name, u"LENGTH"), QStringLiteral("40"));
  EXPECT_EQ(name->GetDefaultValue(), QStringLiteral("'n/a'"));
  EXPECT_TRUE(Prop(name, u"LOGGED").isEmpty()); // only "Y" writes the flag
  const TCatalogColumn* notes = Column(QStringLiteral("APP.CUSTOMER"), QStringLiteral("NOTES"));
  EXPECT_EQ(Prop(notes, u"LOGGED"), QStringLiteral("1"));
  EXPECT_EQ(Prop(notes, u"COMPACT"), QStringLiteral("1"));
  const TCatalogColumn* total = Column(QStringLiteral("APP.ORDERS"), QStringLiteral("TOTAL"));
  EXPECT_EQ(Prop(total, u"LENGTH"), QStringLiteral("10"));
  EXPECT_EQ(Prop(total, u"DECIMALS"), QStringLiteral("2"));

  TCatalogTable* customer = Table(QStringLiteral("APP.CUSTOMER"));
  ASSERT_EQ(customer->FIndexes.Count(), 3);
  EXPECT_EQ(customer->FIndexes.LocateObject(u"PK_CUSTOMER")->FColumns,
            QStringList{QStringLiteral("ID")});
  // An index owned by another schema keeps that owner as a prefix in its name.
  EXPECT_NE(customer->FIndexes.LocateObject(u"IDX.IX_CUSTOMER_NAME"), nullptr);
  const TCatalogIndex* uq = customer->FIndexes.LocateObject(u"UQ_CUSTOMER_NAME");
  EXPECT_TRUE(uq->FUnique && uq->FConstraint);
  EXPECT_EQ(uq->FColumns, QStringList{QStringLiteral("NAME")});
  TCatalogTable* orders = Table(QStringLiteral("APP.ORDERS"));
  const TCatalogIndex* pk = orders->FIndexes.GetPrimaryKey();
  ASSERT_NE(pk, nullptr);
  // Composite key columns keep their key order.
  EXPECT_EQ(pk->FColumns, (QStringList{QStringLiteral("CUST_ID"), QStringLiteral("ORDER_NO")}));
  const TCatalogIndex* ix = orders->FIndexes.LocateObject(u"IX_ORDERS_TOTAL");
  EXPECT_EQ(ix->FKeyOrder, (QStringList{QStringLiteral("DESC"), QStringLiteral("ASC")}));
  EXPECT_FALSE(ix->FUnique);
  ASSERT_EQ(orders->FCheckConstraints.Count(), 1);
  EXPECT_EQ(orders->FCheckConstraints.Items(0)->FDefinition,
            QStringLiteral("TOTAL >= 0 AND ORDER_NO > 0"));

  const TCatalogForeignKey* cust = orders->FForeignKeys.LocateObject(u"FK_ORDERS_CUSTOMER");
  ASSERT_NE(cust, nullptr);
  EXPECT_EQ(cust->FDeleteRule, QStringLiteral("CASCADE"));
  EXPECT_EQ(cust->FUpdateRule, QStringLiteral("RESTRICT"));
  const TCatalogForeignKey* line =
      Table(QStringLiteral("APP.ORDER_LINE"))->FForeignKeys.LocateObject(u"FK_LINE_ORDER");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->FSourceTable, QStringLiteral("APP.ORDERS"));
  EXPECT_EQ(line->FParentKey, QStringLiteral("PK_ORDERS"));
  // A composite reference keeps the child columns (FTargetCols) and parent columns (FSourceCols)
  // pairwise in key order.
  EXPECT_EQ(line->FTargetCols,
            (QStringList{QStringLiteral("CUST_ID"), QStringLiteral("ORDER_NO")}));
  EXPECT_EQ(line->FSourceCols,
            (QStringList{QStringLiteral("CUST_ID"), QStringLiteral("ORDER_NO")}));
  EXPECT_TRUE(line->FDeleteRule.isEmpty()); // A: no action
  EXPECT_TRUE(line->FUpdateRule.isEmpty());

  EXPECT_EQ(Reader->GetCatalogView(QStringLiteral("APP.ORDER_TOTALS"))->Script(),
            QStringLiteral("CREATE VIEW APP.ORDER_TOTALS AS\r\nSELECT CUST_ID, SUM(TOTAL) AS "
                           "TOTAL FROM APP.ORDERS GROUP BY CUST_ID"));
  // A procedure and a function of one name are both read, each with its text.
  QStringList routines;
  // Records each routine as its name, its type and the first two words of its script. A procedure
  // and a function sharing the name CALC must then appear as two entries.
  Reader->FCatalogRoutines.ForEach([&](TCatalogRoutine* r) {
    routines.append(r->Name() + QLatin1Char(' ') + r->FRoutineType + QLatin1Char(' ') +
                    r->Script().section(QLatin1Char(' '), 0, 1));
  });
  routines.sort();
  EXPECT_EQ(routines, (QStringList{QStringLiteral("APP.CALC FUNCTION CREATE FUNCTION"),
                                   QStringLiteral("APP.CALC PROCEDURE CREATE PROCEDURE")}));

  const TCatalogSequence* seq = Reader->GetCatalogSequence(QStringLiteral("APP.ORDER_NO"));
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(seq->FProperties.GetValue(u"STARTWITH"), QStringLiteral("1000")); // not the minimum
  EXPECT_EQ(seq->FProperties.GetValue(u"MINVALUE"), QStringLiteral("1"));
  EXPECT_EQ(seq->FProperties.GetValue(u"INCREMENT"), QStringLiteral("5"));
  EXPECT_EQ(seq->FProperties.GetValue(u"CYCLE"), QStringLiteral("1"));
  EXPECT_EQ(seq->FProperties.GetValue(u"ORDER"), QStringLiteral("0"));
}

TEST_F(ProductReplayTest, DB2ReplayedRoutineTextEscapesNames) {
  // Reader 23 on the DB2UD10 schema must still be a TCatalogDB2UD9, so the cast fails the test if
  // CreateCatalog returns some other class.
  Load("DB2UD10", 23, "db2.txt");
  auto* reader = dynamic_cast<TCatalogDB2UD9*>(Reader.get());
  ASSERT_NE(reader, nullptr);
  // The recorded WHERE clause doubles every quote of schema and name. Passing false selects
  // ROUTINETYPE 'F', so the exact text matches only when both names are escaped.
  Db.Record(QStringLiteral("SELECT TEXT FROM SYSCAT.ROUTINES WHERE ROUTINESCHEMA = 'A''B' AND "
                           "ROUTINENAME = 'X'' OR ''1''=''1' AND ROUTINETYPE = 'F'"),
            MakeRowset(QStringLiteral("TEXT"), {QStringLiteral("RETURN 1")}));
  EXPECT_EQ(reader->RoutineText(QStringLiteral("A'B"), QStringLiteral("X' OR '1'='1"), false),
            QStringLiteral("RETURN 1"));
  // No answer is recorded for this query, so RoutineText gives an empty string.
  EXPECT_EQ(reader->RoutineText(QStringLiteral("A"), QStringLiteral("NOSUCH"), true), QString());
}

// --- Ingres ------------------------------------------------------------------------

TEST_F(ProductReplayTest, IngresReplayedFromRecordedStandardCatalogs) {
  // Ingres target with reader 21, filtered to the app schema in lower case.
  Load("INGRES10", 21, "ingres.txt");
  Reader->FSchemaFilter = QStringList{QStringLiteral("app")};
  ReadAll();

  // Padded names are trimmed.
  EXPECT_EQ(Reader->FCatalogTables.Names(),
            (QStringList{QStringLiteral("app.dept"), QStringLiteral("app.emp")}));
  TCatalogTable* dept = Table(QStringLiteral("app.dept"));
  EXPECT_EQ(dept->FComments, QStringLiteral("Departments")); // segments joined
  const TCatalogColumn* deptId = Column(QStringLiteral("app.dept"), QStringLiteral("id"));
  EXPECT_EQ(deptId->FDataType, QStringLiteral("INTEGER")); // as the catalogue gives it
  EXPECT_TRUE(deptId->FAutoIncrement);
  // The identity kind is kept as a property alongside the auto-increment flag: ALWAYS here, BY
  // DEFAULT for emp.id.
  EXPECT_EQ(Prop(deptId, u"IDENTITYTYPE"), QStringLiteral("ALWAYS"));
  EXPECT_EQ(Prop(Column(QStringLiteral("app.emp"), QStringLiteral("id")), u"IDENTITYTYPE"),
            QStringLiteral("BY DEFAULT"));
  const TCatalogColumn* name = Column(QStringLiteral("app.dept"), QStringLiteral("name"));
  EXPECT_TRUE(name->FNullable);
  EXPECT_EQ(name->GetDefaultValue(), QStringLiteral("'none'"));
  EXPECT_EQ(Prop(name, u"ENCRYPT"), QStringLiteral("SALT"));
  const TCatalogColumn* salary = Column(QStringLiteral("app.emp"), QStringLiteral("salary"));
  EXPECT_EQ(Prop(salary, u"ENCRYPT"), QStringLiteral("NOSALT"));
  EXPECT_EQ(Prop(salary, u"LENGTH"), QStringLiteral("10"));
  EXPECT_EQ(Prop(salary, u"DECIMALS"), QStringLiteral("2"));
  EXPECT_EQ(salary->GetDefaultValue(), QStringLiteral("0"));
  EXPECT_EQ(salary->FDescription, QStringLiteral("Yearly pay"));

  // A key text in two segments: PRIMARY KEY(id, code).
  const TCatalogIndex* pk = dept->FIndexes.GetPrimaryKey();
  ASSERT_NE(pk, nullptr);
  // The key keeps its catalogue name, leading dollar sign included.
  EXPECT_EQ(pk->Name(), QStringLiteral("$dept_pk"));
  EXPECT_EQ(pk->FColumns, (QStringList{QStringLiteral("id"), QStringLiteral("code")}));
  // Every column named by the parsed key text is marked as part of the primary key, not only the
  // first.
  EXPECT_TRUE(Column(QStringLiteral("app.dept"), QStringLiteral("code"))->FPrimaryKey);
  const TCatalogIndex* uq = dept->FIndexes.LocateObject(u"uq_dept_name");
  EXPECT_TRUE(uq->FUnique && uq->FConstraint);
  EXPECT_EQ(uq->FColumns, QStringList{QStringLiteral("name")});
  // The dba prefix shows an index owned outside the filtered schema, still attached to the table.
  EXPECT_TRUE(dept->FIndexes.LocateObject(u"dba.other_ix")->FUnique);
  TCatalogTable* emp = Table(QStringLiteral("app.emp"));
  EXPECT_EQ(emp->FIndexes.GetPrimaryKey()->FColumns, QStringList{QStringLiteral("id")});
  const TCatalogIndex* ix = emp->FIndexes.LocateObject(u"emp_dept_ix");
  EXPECT_EQ(ix->FColumns, (QStringList{QStringLiteral("dept_id"), QStringLiteral("salary")}));
  EXPECT_EQ(ix->FKeyOrder, (QStringList{QStringLiteral("ASC"), QStringLiteral("DESC")}));

  // The condition keeps its inner parentheses.
  ASSERT_EQ(emp->FCheckConstraints.Count(), 1);
  EXPECT_EQ(emp->FCheckConstraints.Items(0)->FDefinition,
            QStringLiteral("(salary > 0) AND (salary < 1000000)"));
  ASSERT_EQ(emp->FTriggers.Count(), 1);
  // The trigger's name is schema-qualified, while its script is the rule text as stored.
  EXPECT_EQ(emp->FTriggers.Items(0)->Name(), QStringLiteral("app.emp_audit"));
  EXPECT_EQ(
      emp->FTriggers.Items(0)->Script(),
      QStringLiteral("create rule emp_audit after update of emp execute procedure raise_pay"));

  ASSERT_EQ(emp->FForeignKeys.Count(), 1);
  const TCatalogForeignKey* fk = emp->FForeignKeys.Items(0);
  EXPECT_EQ(fk->FSourceTable, QStringLiteral("app.dept"));
  // The parent key is found by name, and the child columns pair with the parent columns in order.
  EXPECT_EQ(fk->FParentKey, QStringLiteral("$dept_pk"));
  EXPECT_EQ(fk->FTargetCols, (QStringList{QStringLiteral("dept_id"), QStringLiteral("dept_code")}));
  EXPECT_EQ(fk->FSourceCols, (QStringList{QStringLiteral("id"), QStringLiteral("code")}));

  EXPECT_EQ(Reader->GetCatalogView(QStringLiteral("app.dept_view"))->Script(),
            QStringLiteral("create view dept_view as select id, name from dept"));
  EXPECT_EQ(Reader->GetCatalogRoutine(QStringLiteral("app.raise_pay"))->Script(),
            QStringLiteral("create procedure raise_pay as begin update emp set salary = salary * "
                           "2; end"));
  const TCatalogSequence* seq = Reader->GetCatalogSequence(QStringLiteral("app.emp_seq"));
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(seq->FProperties.GetValue(u"STARTWITH"), QStringLiteral("100"));
  EXPECT_EQ(seq->FProperties.GetValue(u"MAXVALUE"), QStringLiteral("9223372036854775807"));
  EXPECT_EQ(seq->FProperties.GetValue(u"CYCLE"), QStringLiteral("1"));
  EXPECT_EQ(seq->FProperties.GetValue(u"ORDER"), QStringLiteral("0"));
}

// --- MaxDB --------------------------------------------------------------------------

TEST_F(ProductReplayTest, MaxDBReplayedWithoutSchemaFilterFromRecordedDomainTables) {
  // No schema filter is set, so the MaxDB reader lists every schema in the recording; both tables
  // found lie in SHOP.
  Load("MAXDB7", 8, "maxdb.txt");
  ReadAll();

  ASSERT_EQ(Reader->FCatalogTables.Count(), 2);
  const TCatalogColumn* id = Column(QStringLiteral("SHOP.ITEM"), QStringLiteral("ID"));
  EXPECT_FALSE(id->FNullable);
  EXPECT_TRUE(id->FPrimaryKey);
  const TCatalogColumn* name = Column(QStringLiteral("SHOP.ITEM"), QStringLiteral("NAME"));
  EXPECT_EQ(name->FDescription, QStringLiteral("Item name"));
  EXPECT_EQ(name->GetDefaultValue(), QStringLiteral("'?'"));
  // The attribute value comes from the recorded rows. The comment below stresses that CODE's
  // attribute is not taken from its description text.
  EXPECT_EQ(Prop(name, u"ATTRIBUTE"), QStringLiteral("3"));
  EXPECT_EQ(Prop(name, u"LENGTH"), QStringLiteral("40"));
  // The code attribute comes from its own column, never from the comment.
  const TCatalogColumn* code = Column(QStringLiteral("SHOP.ITEM"), QStringLiteral("CODE"));
  EXPECT_TRUE(code->FNullable);
  EXPECT_EQ(Prop(code, u"ATTRIBUTE"), QStringLiteral("1"));
  const TCatalogColumn* price = Column(QStringLiteral("SHOP.SALE"), QStringLiteral("PRICE"));
  EXPECT_EQ(Prop(price, u"DECIMALS"), QStringLiteral("2"));
  EXPECT_EQ(price->GetDefaultValue(), QStringLiteral("0"));

  TCatalogTable* item = Table(QStringLiteral("SHOP.ITEM"));
  const TCatalogIndex* pk = item->FIndexes.GetPrimaryKey();
  ASSERT_NE(pk, nullptr);
  // The primary key's index is reported under the name PRIMARY_KEY, marked unique and a
  // constraint. The foreign key below instead names the parent key SYSPRIMARYKEY.
  EXPECT_EQ(pk->Name(), QStringLiteral("PRIMARY_KEY"));
  EXPECT_TRUE(pk->FUnique && pk->FConstraint);
  const TCatalogIndex* uq = item->FIndexes.LocateObject(u"UQ_ITEM_NAME");
  EXPECT_TRUE(uq->FUnique);
  EXPECT_EQ(uq->FComment, QStringLiteral("Unique names"));
  TCatalogTable* sale = Table(QStringLiteral("SHOP.SALE"));
  const TCatalogIndex* ix = sale->FIndexes.LocateObject(u"IX_SALE_PRICE");
  EXPECT_FALSE(ix->FUnique);
  EXPECT_EQ(ix->FKeyOrder, QStringList{QStringLiteral("DESC")});
  ASSERT_EQ(sale->FCheckConstraints.Count(), 1);
  EXPECT_EQ(sale->FCheckConstraints.Items(0)->FDefinition, QStringLiteral("PRICE >= 0"));
  ASSERT_EQ(sale->FTriggers.Count(), 1);
  EXPECT_EQ(sale->FTriggers.Items(0)->FComment, QStringLiteral("Counts sales"));

  ASSERT_EQ(sale->FForeignKeys.Count(), 1);
  const TCatalogForeignKey* fk = sale->FForeignKeys.Items(0);
  EXPECT_EQ(fk->FDeleteRule, QStringLiteral("CASCADE"));
  EXPECT_TRUE(fk->FUpdateRule.isEmpty());
  EXPECT_EQ(fk->FParentKey, QStringLiteral("SYSPRIMARYKEY")); // resolved without a filter

  EXPECT_TRUE(Reader->GetCatalogView(QStringLiteral("SHOP.SALE_VIEW"))
                  ->Script()
                  .startsWith(QStringLiteral("CREATE VIEW")));
  EXPECT_EQ(Reader->GetCatalogRoutine(QStringLiteral("SHOP.TAXED"))->FRoutineType,
            QStringLiteral("FUNCTION"));
  const TCatalogRoutine* restock = Reader->GetCatalogRoutine(QStringLiteral("SHOP.RESTOCK"));
  EXPECT_EQ(restock->FRoutineType, QStringLiteral("PROCEDURE"));
  // A procedure's script keeps the product's own CREATE DBPROC form.
  EXPECT_TRUE(restock->Script().startsWith(QStringLiteral("CREATE DBPROC")));

  const TCatalogSequence* seq = Reader->GetCatalogSequence(QStringLiteral("SHOP.SALE_SEQ"));
  ASSERT_NE(seq, nullptr);
  // Where the sequence stands, not its minimum; a maximum beyond 32 bits.
  EXPECT_EQ(seq->FProperties.GetValue(u"STARTWITH"), QStringLiteral("500"));
  EXPECT_EQ(seq->FProperties.GetValue(u"MINVALUE"), QStringLiteral("1"));
  EXPECT_EQ(seq->FProperties.GetValue(u"MAXVALUE"),
            QStringLiteral("99999999999999999999999999999999999999"));
  EXPECT_EQ(seq->FProperties.GetValue(u"CYCLE"), QStringLiteral("0"));
  EXPECT_EQ(seq->FProperties.GetValue(u"ORDER"), QStringLiteral("1"));
}

TEST_F(ProductReplayTest, MaxDBReplayedParentKeysUnderASchemaFilter) {
  // Skips ReadAll: the table and its foreign key are set up by hand, so only the parent-key query
  // is exercised.
  Load("MAXDB7", 8, "maxdb.txt");
  // A schema name with a quote must come out doubled in the WHERE clause of the recorded query.
  Reader->FSchemaFilter = QStringList{QStringLiteral("SH'OP")};
  // Creates the catalogue entry for the table, so that GetCatalogTable finds it for the foreign
  // key to be added.
  Reader->PrepareCatalogTables({QStringLiteral("SH'OP.SALE")});
  TCatalogForeignKey* k =
      Reader->GetCatalogTable(QStringLiteral("SH'OP.SALE"))->FForeignKeys.Add(QStringLiteral("FK"));
  k->FSourceTable = QStringLiteral("SH'OP.ITEM");
  // The parent-side column is NAME, which matches UQ_ITEM_NAME and not the primary key on ID.
  // ResolveParentKeys must therefore pick the unique constraint.
  k->RegisterColumns(QStringLiteral("NAME"), QStringLiteral("ITEM_NAME"));
  // The exact text, CR LF breaks and the doubled quote included, is what the reader must send for
  // a filtered run.
  Db.Record(QStringLiteral("SELECT SCHEMANAME, TABLENAME, CONSTRAINTNAME, COLUMNNAME FROM "
                           "DOMAIN.CONSTRAINTCOLUMNS\r\nWHERE((SCHEMANAME='SH''OP'))\r\n AND "
                           "(CONSTRAINTTYPE = 'KEY' OR CONSTRAINTTYPE = 'UNIQUE_CONST') ORDER BY "
                           "SCHEMANAME, TABLENAME, CONSTRAINTNAME"),
            MakeRowset(QStringLiteral("SCHEMANAME|TABLENAME|CONSTRAINTNAME|COLUMNNAME"),
                       {QStringLiteral("SH'OP|ITEM|SYSPRIMARYKEY|ID"),
                        QStringLiteral("SH'OP|ITEM|UQ_ITEM_NAME|NAME")}));
  Reader->ResolveParentKeys();
  EXPECT_TRUE(Db.Missed().isEmpty()) << Db.Missed().join('\n').toStdString();
  EXPECT_EQ(k->FParentKey, QStringLiteral("UQ_ITEM_NAME"));
}

// --- Informix ------------------------------------------------------------------------

TEST_F(ProductReplayTest, InformixReplayedFromRecordedSystemCatalog) {
  // Informix target with reader 10, filtered to the app schema.
  Load("INFORMIX10", 10, "informix.txt");
  Reader->FSchemaFilter = QStringList{QStringLiteral("app")};
  ReadAll();

  TCatalogTable* customer = Table(QStringLiteral("app.customer"));
  ASSERT_NE(customer, nullptr);
  ASSERT_EQ(customer->FColumns.Count(), 10);
  const TCatalogColumn* id = Column(QStringLiteral("app.customer"), QStringLiteral("id"));
  EXPECT_EQ(id->FDataType, QStringLiteral("SERIAL"));
  EXPECT_FALSE(id->FNullable);
  const TCatalogColumn* name = Column(QStringLiteral("app.customer"), QStringLiteral("name"));
  EXPECT_TRUE(name->FNullable);
  EXPECT_EQ(Prop(name, u"LENGTH"), QStringLiteral("100"));
  EXPECT_EQ(Prop(name, u"MINLENGTH"), QStringLiteral("10"));
  // Unlike the other products, the default value arrives without surrounding quotes.
  EXPECT_EQ(name->GetDefaultValue(), QStringLiteral("n/a"));
  const TCatalogColumn* balance = Column(QStringLiteral("app.customer"), QStringLiteral("balance"));
  EXPECT_EQ(balance->FDataType, QStringLiteral("DECIMAL"));
  EXPECT_FALSE(balance->FNullable);
  EXPECT_EQ(Prop(balance, u"LENGTH"), QStringLiteral("10"));
  EXPECT_EQ(Prop(balance, u"PRECISION"), QStringLiteral("10"));
  EXPECT_EQ(Prop(balance, u"DECIMALS"), QStringLiteral("2"));
  EXPECT_EQ(Prop(balance, u"SCALE"), QStringLiteral("2"));
  const TCatalogColumn* created = Column(QStringLiteral("app.customer"), QStringLiteral("created"));
  // A DATETIME column gets its range under both property names, and its fraction digits do not
  // become decimals.
  EXPECT_EQ(Prop(created, u"DATETIME_RANGE"), QStringLiteral("YEAR TO FRACTION"));
  EXPECT_EQ(Prop(created, u"INTERVAL_RANGE"), QStringLiteral("YEAR TO FRACTION"));
  EXPECT_TRUE(Prop(created, u"DECIMALS").isEmpty());
  // A NOT NULL collection keeps its element type.
  const TCatalogColumn* tags = Column(QStringLiteral("app.customer"), QStringLiteral("tags"));
  EXPECT_FALSE(tags->FNullable);
  // The element type text of a collection carries its own NOT NULL, separate from the column's
  // nullability.
  EXPECT_EQ(Prop(tags, u"ELEMENTS"), QStringLiteral("VARCHAR(20) NOT NULL"));
  EXPECT_EQ(Column(QStringLiteral("app.customer"), QStringLiteral("memo"))->FDataType,
            QStringLiteral("LVARCHAR(MAX)"));
  const TCatalogColumn* remark = Column(QStringLiteral("app.customer"), QStringLiteral("remark"));
  EXPECT_EQ(remark->FDataType, QStringLiteral("LVARCHAR"));
  EXPECT_EQ(Prop(remark, u"LENGTH"), QStringLiteral("500"));
  // Only photo has a storage space recorded; for resume the property stays empty.
  EXPECT_EQ(Prop(Column(QStringLiteral("app.customer"), QStringLiteral("photo")), u"STORAGE"),
            QStringLiteral("blobs1"));
  EXPECT_TRUE(
      Prop(Column(QStringLiteral("app.customer"), QStringLiteral("resume")), u"STORAGE").isEmpty());

  const TCatalogIndex* pk = customer->FIndexes.GetPrimaryKey();
  ASSERT_NE(pk, nullptr);
  EXPECT_EQ(pk->Name(), QStringLiteral("pk_customer"));
  EXPECT_EQ(pk->FColumns, QStringList{QStringLiteral("id")});
  const TCatalogIndex* uq = customer->FIndexes.LocateObject(u"u101_5");
  ASSERT_NE(uq, nullptr);
  EXPECT_TRUE(uq->FUnique && uq->FConstraint && !uq->FPrimary);
  EXPECT_EQ(uq->FColumns, QStringList{QStringLiteral("code")});
  const TCatalogIndex* ix = customer->FIndexes.LocateObject(u"ix_cust_name");
  EXPECT_EQ(ix->FColumns, (QStringList{QStringLiteral("name"), QStringLiteral("code")}));
  EXPECT_EQ(ix->FKeyOrder, (QStringList{QStringLiteral("ASC"), QStringLiteral("DESC")}));
  EXPECT_FALSE(ix->FUnique);
  TCatalogTable* orders = Table(QStringLiteral("app.orders"));
  EXPECT_TRUE(orders->FIndexes.LocateObject(u"ix_orders_amount")->FUnique);

  // A condition in two rows is read whole; its own parentheses stay.
  ASSERT_EQ(customer->FCheckConstraints.Count(), 1);
  EXPECT_EQ(customer->FCheckConstraints.Items(0)->FDefinition,
            QStringLiteral("(balance >= 0) AND (balance < 1000000)"));

  ASSERT_EQ(orders->FTriggers.Count(), 1);
  // A trigger's text in two rows is joined with a CR LF between them.
  EXPECT_EQ(orders->FTriggers.Items(0)->Script(),
            QStringLiteral("create trigger trg_orders insert on orders\r\nfor each row (execute "
                           "procedure add_cust())"));

  ASSERT_EQ(orders->FForeignKeys.Count(), 1);
  const TCatalogForeignKey* fk = orders->FForeignKeys.Items(0);
  EXPECT_EQ(fk->FSourceTable, QStringLiteral("app.customer"));
  EXPECT_EQ(fk->FParentKey, QStringLiteral("pk_customer"));
  EXPECT_EQ(fk->FTargetCols, QStringList{QStringLiteral("cust_id")});
  EXPECT_EQ(fk->FSourceCols, QStringList{QStringLiteral("id")});
  EXPECT_EQ(fk->FDeleteRule, QStringLiteral("CASCADE"));

  EXPECT_EQ(Reader->GetCatalogView(QStringLiteral("app.cust_view"))->Script(),
            QStringLiteral("create view \"app\".cust_view (id,name) as select x0.id ,x0.name "
                           "from \"app\".customer x0 ;"));
  // Collecting into a QMap orders routines by name, so the check does not depend on the order the
  // reader stores them.
  QMap<QString, const TCatalogRoutine*> routines;
  Reader->FCatalogRoutines.ForEach([&](TCatalogRoutine* r) { routines.insert(r->Name(), r); });
  ASSERT_EQ(routines.keys(),
            (QStringList{QStringLiteral("app.add_cust"), QStringLiteral("app.total")}));
  EXPECT_EQ(routines[QStringLiteral("app.add_cust")]->FRoutineType, QStringLiteral("PROCEDURE"));
  EXPECT_EQ(routines[QStringLiteral("app.add_cust")]->Script(),
            QStringLiteral("create procedure add_cust()\r\nend procedure;"));
  const TCatalogRoutine* total = routines[QStringLiteral("app.total")];
  EXPECT_EQ(total->FRoutineType, QStringLiteral("FUNCTION"));
  // Two functions named total end up as one routine. Its script holds both texts, separated by a
  // blank line.
  EXPECT_EQ(total->Script(), QStringLiteral("create function total(a int) returning int; return "
                                            "a; end function;\r\n\r\n  CREATE FUNCTION total(a "
                                            "int, b int) returning int; return a + b; end "
                                            "function;"));

  const TCatalogSequence* seq = Reader->GetCatalogSequence(QStringLiteral("app.order_seq"));
  ASSERT_NE(seq, nullptr);
  EXPECT_EQ(seq->FProperties.GetValue(u"STARTWITH"), QStringLiteral("1000"));
  EXPECT_EQ(seq->FProperties.GetValue(u"MAXVALUE"), QStringLiteral("9223372036854775807"));
  EXPECT_EQ(seq->FProperties.GetValue(u"CYCLE"), QStringLiteral("0"));
  EXPECT_EQ(seq->FProperties.GetValue(u"ORDER"), QStringLiteral("1"));
  EXPECT_EQ(seq->FProperties.GetValue(u"CACHE"), QStringLiteral("20"));
}

// The recorded DB2 catalogue read into a new model, as a reverse run does.
TEST_F(ProductReplayTest, DB2ReplayedCatalogueBecomesAModel) {
  // The reader is built by hand instead of through Load, because it must use the holder's own
  // schema, the one the import writes into.
  TModelHolder holder;
  holder.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/DB2UD9.ini"));
  Recorded = LoadRecording(QStringLiteral("db2.txt"), Db);
  Reader = CreateCatalog(16);
  Reader->Open(holder.Schema2(), &Db);
  Reader->FSchemaFilter = QStringList{QStringLiteral("APP")};
  Reader->PrepareReverseSchemata();
  Reader->Execute();
  ASSERT_TRUE(Reader->FErrors.isEmpty()) << Reader->FErrors.join('\n').toStdString();

  // Imports the reader's tables, keys, views, routines and sequences into the holder's model.
  // Skipped must stay zero, and the log explains any skipped object.
  TReverseEngineering re(holder, *Reader);
  re.Import();
  EXPECT_EQ(re.FCounts.Tables, 3);
  EXPECT_EQ(re.FCounts.Relationships, 2);
  EXPECT_EQ(re.FCounts.Views, 1);
  EXPECT_EQ(re.FCounts.Routines, 2); // the procedure and the function of one name
  EXPECT_EQ(re.FCounts.Sequences, 1);
  EXPECT_EQ(re.FCounts.Skipped, 0) << re.FLog.join('\n').toStdString();

  TDesignPage* main = holder.Pages()->MainPage();
  TDbTable* orders = main->GetTableByName(QStringLiteral("APP.ORDERS"));
  ASSERT_NE(orders, nullptr);
  TColumns* cols = orders->Columns();
  ASSERT_EQ(cols->Count(), 3);
  // Both composite key columns become primary key columns of the model table, and TOTAL keeps its
  // length and decimals in its type text.
  EXPECT_TRUE(cols->Items(0)->PrimaryKey());
  EXPECT_TRUE(cols->Items(1)->PrimaryKey());
  EXPECT_EQ(cols->Items(2)->DataTypeText(true), QStringLiteral("DECIMAL(10,2)"));
  TDbRelation* line = main->GetForeignKeyConstraint(QStringLiteral("FK_LINE_ORDER"),
                                                    QStringLiteral("APP.ORDER_LINE"));
  ASSERT_NE(line, nullptr);
  // In the model the relation's source table is the referenced parent, ORDERS, and its target
  // columns are the child's.
  EXPECT_EQ(line->SourceTable(), orders);
  EXPECT_EQ(line->RelationData()->FTargetColumns,
            (QStringList{QStringLiteral("CUST_ID"), QStringLiteral("ORDER_NO")}));
  TDbRelation* cust = main->GetForeignKeyConstraint(QStringLiteral("FK_ORDERS_CUSTOMER"),
                                                    QStringLiteral("APP.ORDERS"));
  ASSERT_NE(cust, nullptr);
  EXPECT_EQ(cust->RelationData()->FDeleteRule, QStringLiteral("CASCADE"));
  EXPECT_NE(holder.Sequences()->LocateName(QStringLiteral("APP.ORDER_NO")), nullptr);
}

// An outer pair is removed, repeatedly, only while it encloses the whole trimmed text. A closing
// parenthesis inside quotes does not count, and unbalanced or empty text comes back unchanged.
TEST(CatalogTextDecoders, StripParenthesesKeepsPairsThatDoNotEncloseTheWhole) {
  const struct {
    const char* Text;
    const char* Stripped;
  } cases[] = {
      {"((0))", "0"},
      {" (a > 0) ", "a > 0"},
      {"(a > 0) AND (b < 1)", "(a > 0) AND (b < 1)"},
      {"((a > 0) AND (b < 1))", "(a > 0) AND (b < 1)"},
      {"('x)y')", "'x)y'"},
      {"(unbalanced", "(unbalanced"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CatalogStripParentheses(QLatin1String(c.Text)), QLatin1String(c.Stripped)) << c.Text;
}
