// Table definitions as CSV text: the reader and writer, the type parser, the
// export order, the import with its log lines and undo step, malformed files,
// and export -> import of every example model.

#include "ModelFixture.h"
#include "foundation/Strings.h"
#include "model/CsvTables.h"
#include "model/Domains.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string S(const QString& Text) {
  return Text.toStdString();
}

struct ParseCase {
  const char* Name;
  QString Text;
  QList<QStringList> Records;
};

TEST(CsvReader, SplitsRecordsAndFields) {
  const QString longValue(3000, QLatin1Char('x'));
  const ParseCase cases[] = {
      {"plain", QStringLiteral("a;b;c\n1;2;3\n"), {{"a", "b", "c"}, {"1", "2", "3"}}},
      {"crlf and no final line end", QStringLiteral("a;b\r\n1;2"), {{"a", "b"}, {"1", "2"}}},
      {"quoted separator and doubled quote",
       QStringLiteral("\"x;y\";\"say \"\"hi\"\"\";\"\"\n"),
       {{"x;y", "say \"hi\"", ""}}},
      {"blank does not separate", QStringLiteral("a b; c \n"), {{"a b", " c "}}},
      {"empty lines are no records", QStringLiteral("a\n\n\r\nb\n"), {{"a"}, {"b"}}},
      {"line break inside quotes",
       QStringLiteral("\"one\ntwo\";z\nnext\n"),
       {{"one\ntwo", "z"}, {"next"}}},
      {"empty fields kept", QStringLiteral(";;\n"), {{"", "", ""}}},
      {"quote inside unquoted text is text", QStringLiteral("ab\"c;d\n"), {{"ab\"c", "d"}}},
      {"no length limit",
       QStringLiteral("a;") + longValue + QStringLiteral("\n"),
       {{"a", longValue}}},
  };
  for (const ParseCase& c : cases) {
    QList<TCsvRecord> records;
    QString error;
    ASSERT_TRUE(ParseCsv(c.Text, records, error)) << c.Name << ": " << S(error);
    ASSERT_EQ(records.size(), c.Records.size()) << c.Name;
    for (int i = 0; i < records.size(); ++i)
      EXPECT_EQ(records.at(i).Fields, c.Records.at(i)) << c.Name << " record " << i;
  }
  // Line numbers count the line breaks inside quoted fields.
  QList<TCsvRecord> records;
  QString error;
  ASSERT_TRUE(ParseCsv(QStringLiteral("h\n\"a\nb\"\n\nc\n"), records, error));
  ASSERT_EQ(records.size(), 3);
  EXPECT_EQ(records.at(2).Line, 5);
}

TEST(CsvReader, UnbalancedQuoteFailsWholly) {
  QList<TCsvRecord> records;
  QString error;
  EXPECT_FALSE(ParseCsv(QStringLiteral("a;b\n1;\"open\n2;3\n"), records, error));
  EXPECT_TRUE(records.isEmpty());
  EXPECT_EQ(S(error), "Unbalanced quotes: the quoted field that starts in line 2 is not closed");
}

TEST(CsvReader, DecodesUtf8WithOrWithoutMark) {
  QString text;
  ASSERT_TRUE(DecodeCsvBytes(QByteArray("\xEF\xBB\xBF"
                                        "A;\xC3\xA4",
                                        7),
                             text));
  EXPECT_EQ(text, QStringLiteral("A;\u00E4"));
  ASSERT_TRUE(DecodeCsvBytes(QByteArray("A;B"), text));
  EXPECT_EQ(text, QStringLiteral("A;B"));
  // Latin-1 bytes are no UTF-8: refused, the text left alone.
  EXPECT_FALSE(DecodeCsvBytes(QByteArray("A;\xE4", 3), text));
  EXPECT_EQ(text, QStringLiteral("A;B"));
}

TEST(CsvWriter, QuotesWhatReadingWouldChange) {
  EXPECT_EQ(S(CsvField(QStringLiteral("NUMERIC(10,2)"), false)), "NUMERIC(10,2)");
  EXPECT_EQ(S(CsvField(QStringLiteral("ab"), true)), "\"ab\"");
  EXPECT_EQ(S(CsvField(QStringLiteral("a;b"), false)), "\"a;b\"");
  EXPECT_EQ(S(CsvField(QStringLiteral("say \"x\""), false)), "\"say \"\"x\"\"\"");
  EXPECT_EQ(S(CsvField(QStringLiteral("a\nb"), false)), "\"a\nb\"");
  EXPECT_EQ(S(CsvField(QStringLiteral(" a"), false)), "\" a\"");
  // Whatever is written reads back as it was.
  const QStringList values{QStringLiteral("x;\"y\";\r\nz"), QString(), QStringLiteral("''")};
  QStringList fields;
  for (const QString& v : values)
    fields << CsvField(v, false);
  QList<TCsvRecord> records;
  QString error;
  ASSERT_TRUE(ParseCsv(fields.join(QLatin1Char(';')), records, error));
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records.first().Fields, values);
}

TEST(CsvDataType, SplitsNameLengthDecimalsDimension) {
  struct Case {
    const char* Text;
    const char* Name;
    const char* Length;
    const char* Decimals;
    const char* Dimension;
  };
  const Case cases[] = {
      {"DECIMAL(10,2)", "DECIMAL", "10", "2", ""},
      {"VARCHAR(50)", "VARCHAR", "50", "", ""},
      {"INT[3]", "INT", "", "", "3"},
      {"number(10, 2)", "NUMBER", "10", "2", ""},
      {"NUMERIC(10,2,7) trailing", "NUMERIC", "10", "2", ""},
      {"CHAR(4)[2][3]", "CHAR", "4", "", "2"},
      {"DOUBLE PRECISION", "DOUBLE PRECISION", "", "", ""},
      {"VARCHAR(", "VARCHAR", "", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    const TCsvDataType t = ParseCsvDataType(QString::fromLatin1(c.Text));
    EXPECT_EQ(S(t.Name), c.Name) << c.Text;
    EXPECT_EQ(S(t.Length), c.Length) << c.Text;
    EXPECT_EQ(S(t.Decimals), c.Decimals) << c.Text;
    EXPECT_EQ(S(t.Dimension), c.Dimension) << c.Text;
  }
}

class CsvModel : public ModelTest {
protected:
  QStringList Import(const QString& Text, TCsvLayout Layout, bool* Changed = nullptr) {
    QStringList log;
    const bool changed =
        ImportCsvText(&M, Text, Layout, [&log](const QString& Line) { log << Line; });
    if (Changed) *Changed = changed;
    return log;
  }
  QString Columns(const QStringList& Lines) {
    return CsvHeader(TCsvLayout::Columns).join(QLatin1Char(';')) + QStringLiteral("\n") +
           Lines.join(QLatin1Char('\n')) + QStringLiteral("\n");
  }
  QString Keys(const QStringList& Lines) {
    return CsvHeader(TCsvLayout::Keys).join(QLatin1Char(';')) + QStringLiteral("\n") +
           Lines.join(QLatin1Char('\n')) + QStringLiteral("\n");
  }
  TDbTable* Table(const QString& Name) { return Main()->GetTableByName(Name); }
  int TableCount() {
    QList<TDesignObject*> l;
    Main()->ObjectList()->GetObjectType(l, TypeBit(dotTable));
    return l.size();
  }
};

TEST_F(CsvModel, ExportWritesHeaderOnceThenTablesInListOrder) {
  TDbTable* b = AddTable(QStringLiteral("app.B"), {QStringLiteral("*ID")});
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("*ID"), QStringLiteral("NAME")});
  TColumn* name = a->Columns()->ColumnByName(QStringLiteral("NAME"));
  name->SetDataTypeDef(QStringLiteral("NUMERIC"));
  name->UpdateProperty(QStringLiteral("LENGTH"), QStringLiteral("10"));
  name->UpdateProperty(QStringLiteral("DECIMALS"), QStringLiteral("2"));
  name->UpdateProperty(QStringLiteral("DEFAULT"), QStringLiteral("'a;b'"));
  const QString text = ExportCsvText({b, a}, TCsvLayout::Columns);
  EXPECT_EQ(S(text), "SCHEMA_NAME;TABLE_NAME;COLUMN_NAME;DATA_TYPE;NULLABLE;PRIMARY_KEY;"
                     "DEFAULT_VALUE\r\n"
                     "\"app\";\"B\";\"ID\";INTEGER;\"N\";\"Y\";\"\"\r\n"
                     "\"\";\"A\";\"ID\";INTEGER;\"N\";\"Y\";\"\"\r\n"
                     "\"\";\"A\";\"NAME\";NUMERIC(10,2);\"Y\";\"N\";\"'a;b'\"\r\n");
}

TEST_F(CsvModel, ExportKeysWritesIndexKeysThenForeignKeys) {
  TDbTable* parent = AddTable(QStringLiteral("P"), {QStringLiteral("*ID")});
  TDbTable* child = AddTable(QStringLiteral("C"), {QStringLiteral("*CID"), QStringLiteral("CODE")});
  TIndexKey* ak = child->IndexKeys()->CreateIndex();
  ak->SetNameMask(QStringLiteral("AK_CODE"));
  ak->SetName(QStringLiteral("AK_CODE"));
  ak->FUnique = ak->FConstraint = true;
  ak->AddColumn(QStringLiteral("CODE"), true);
  TDbRelation* r = Connect(parent, child);
  ASSERT_EQ(r->KeyCount(), 1);
  const QString text = ExportCsvText({child}, TCsvLayout::Keys);
  const QString fkColumn = r->RelationData()->FTargetColumns.first();
  EXPECT_EQ(S(text),
            S(QStringLiteral("SCHEMA_NAME;TABLE_NAME;CONSTRAINT_NAME;CONSTRAINT_TYPE;UNIQUE;"
                             "COLUMN_NAME;DIRECTION;FK_SCHEMA_NAME;FK_TABLE_NAME;FK_COLUMN_NAME\r\n"
                             "\"\";\"C\";\"PK_C\";PK;Y;\"CID\";\"ASC\";;;\r\n"
                             "\"\";\"C\";\"AK_CODE\";AK;Y;\"CODE\";\"DESC\";;;\r\n"
                             "\"\";\"C\";\"%1\";\"FK\";;\"%2\";;\"\";\"P\";\"ID\"\r\n")
                  .arg(r->Name(), fkColumn)));
}

TEST_F(CsvModel, ImportCreatesTablesColumnsTypesAndLogs) {
  const QString longDefault(100 * 1024, QLatin1Char('d'));
  bool changed = false;
  const QStringList log = Import(
      Columns({QStringLiteral("s1;T;ID;integer;N;Y;"),
               QStringLiteral("s1;T;AMOUNT;NUMERIC(10,2);Y;N;0"),
               QStringLiteral("s1;T;NAME;VARCHAR(50);n;n;'") + longDefault + QStringLiteral("'"),
               QStringLiteral("s1;T;DIMS;INTEGER[3];Y;N;")}),
      TCsvLayout::Columns, &changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ(log, QStringList({QStringLiteral("Mode: Table columns"),
                              QStringLiteral("Processing 4 CSV lines..."),
                              QStringLiteral("Import completed!")}));
  TDbTable* t = Table(QStringLiteral("s1.T"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(ColumnNames(t), QStringList({"ID", "AMOUNT", "NAME", "DIMS"}));
  TColumn* id = t->Columns()->ColumnByName(QStringLiteral("ID"));
  EXPECT_EQ(S(id->DataTypeDef()), "INTEGER");
  EXPECT_TRUE(id->PrimaryKey());
  EXPECT_EQ(t->IndexKeys()->LocatePrimaryKey()->FColumns, QStringList({"ID"}));
  TColumn* amount = t->Columns()->ColumnByName(QStringLiteral("AMOUNT"));
  EXPECT_EQ(S(amount->DataTypeDef()), "NUMERIC");
  EXPECT_EQ(S(amount->DataTypeText(true)), "NUMERIC(10,2)");
  EXPECT_FALSE(amount->Required());
  TColumn* name = t->Columns()->ColumnByName(QStringLiteral("NAME"));
  EXPECT_EQ(S(name->DataTypeText(true)), "VARCHAR(50)");
  EXPECT_TRUE(name->Required());
  // No line is cut: a 100 KB default arrives whole.
  EXPECT_EQ(name->DataTypeDefValues().GetValue(u"DEFAULT").size(), longDefault.size() + 2);
  EXPECT_EQ(S(t->Columns()->ColumnByName(QStringLiteral("DIMS"))->DataTypeText(true)),
            "INTEGER[3]");
  EXPECT_TRUE(M.Modified());
  EXPECT_EQ(S(M.UndoAction()), "Import CSV File");
  // New tables start at the left edge.
  EXPECT_EQ(t->Left(), 50);
  M.RestoreUndo();
  EXPECT_EQ(TableCount(), 0);
}

TEST_F(CsvModel, ImportingTwiceAddsNothingMore) {
  const QString columns = Columns(
      {QStringLiteral("\"\";\"A\";\"ID\";INTEGER;N;Y;"), QStringLiteral(";B;ID;INTEGER;N;Y;"),
       QStringLiteral(";B;A_ID;INTEGER;Y;N;"), QStringLiteral(";B;CODE;INTEGER;N;N;")});
  const QString keys = Keys({QStringLiteral(";B;PK_B;PK;Y;ID;ASC;;;"),
                             QStringLiteral(";B;IX_CODE;IX;N;CODE;DESC;;;"),
                             QStringLiteral(";B;FK_B_A;FK;;A_ID;;;A;ID")});
  for (int pass = 0; pass < 2; ++pass) {
    Import(columns, TCsvLayout::Columns);
    const QStringList log = Import(keys, TCsvLayout::Keys);
    EXPECT_EQ(log.last(), QStringLiteral("Import completed!")) << S(log.join('|'));
    EXPECT_EQ(TableCount(), 2);
    TDbTable* b = Table(QStringLiteral("B"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ColumnNames(b), QStringList({"ID", "A_ID", "CODE"})) << "pass " << pass;
    TIndexKey* ix = b->IndexKeys()->LocateKey(QStringLiteral("IX_CODE"));
    ASSERT_NE(ix, nullptr);
    EXPECT_EQ(ix->FColumns, QStringList({"CODE"})) << "pass " << pass;
    EXPECT_EQ(ix->FKeyOrder, QStringList({"DESC"}));
    EXPECT_FALSE(ix->FUnique);
    const QList<TDbRelation*> fks = b->GetForeignKeyConstraints();
    ASSERT_EQ(fks.size(), 1) << "pass " << pass;
    EXPECT_EQ(S(fks.first()->Name()), "FK_B_A");
    EXPECT_EQ(fks.first()->RelationData()->FSourceColumns, QStringList({"ID"}));
    EXPECT_EQ(fks.first()->RelationData()->FTargetColumns, QStringList({"A_ID"}));
    // The optional child column stays nullable.
    EXPECT_FALSE(b->Columns()->ColumnByName(QStringLiteral("A_ID"))->Required());
  }
}

TEST_F(CsvModel, SchemaOfTheRecordDecidesTheTable) {
  TDbTable* s1 = AddTable(QStringLiteral("s1.T"), {QStringLiteral("*ID")});
  Import(Columns({QStringLiteral("s2;T;X;INTEGER;Y;N;")}), TCsvLayout::Columns);
  TDbTable* s2 = Table(QStringLiteral("s2.T"));
  ASSERT_NE(s2, nullptr);
  EXPECT_NE(s2, s1);
  EXPECT_EQ(ColumnNames(s1), QStringList({"ID"}));
  EXPECT_EQ(ColumnNames(s2), QStringList({"X"}));
  // Without a schema the record finds the one table of that name...
  AddTable(QStringLiteral("U.ONLY"), {QStringLiteral("*ID")});
  Import(Columns({QStringLiteral(";ONLY;Y;INTEGER;Y;N;")}), TCsvLayout::Columns);
  EXPECT_EQ(ColumnNames(Table(QStringLiteral("U.ONLY"))), QStringList({"ID", "Y"}));
  // ...but not one of two.
  Import(Columns({QStringLiteral(";T;Z;INTEGER;Y;N;")}), TCsvLayout::Columns);
  ASSERT_NE(Table(QStringLiteral("T")), nullptr);
  EXPECT_EQ(ColumnNames(Table(QStringLiteral("T"))), QStringList({"Z"}));
  EXPECT_EQ(ColumnNames(s1), QStringList({"ID"}));
}

struct MalformedCase {
  const char* Name;
  TCsvLayout Layout;
  QString Text;
  QStringList Expected; // the log lines besides "Mode", "Processing" and "completed"
  bool Changes;         // whether the model changes at all
  int Tables;           // tables afterwards, K included
};

TEST_F(CsvModel, MalformedFilesLogAndImportNothingHalf) {
  const QString columnsHeader = CsvHeader(TCsvLayout::Columns).join(QLatin1Char(';'));
  const QString keysHeader = CsvHeader(TCsvLayout::Keys).join(QLatin1Char(';'));
  const MalformedCase cases[] = {
      {"no record",
       TCsvLayout::Columns,
       columnsHeader + QStringLiteral("\n\n"),
       {QStringLiteral("No data found to import...")},
       false,
       1},
      {"empty file",
       TCsvLayout::Keys,
       QString(),
       {QStringLiteral("No data found to import...")},
       false,
       1},
      {"header field missing",
       TCsvLayout::Columns,
       QStringLiteral("SCHEMA_NAME;TABLE_NAME;COLUMN_NAME;DATA_TYPE;NULLABLE;PRIMARY_KEY\n"
                      ";T;C;INTEGER;Y;N\n"),
       {QStringLiteral("Field \"DEFAULT_VALUE\" not found. First row must contain a field "
                       "description.")},
       false,
       1},
      {"keys header field missing",
       TCsvLayout::Keys,
       columnsHeader + QStringLiteral("\n;T;C\n"),
       {QStringLiteral("Field \"CONSTRAINT_NAME\" not found. First row must contain field "
                       "description.")},
       false,
       1},
      {"unbalanced quotes",
       TCsvLayout::Columns,
       columnsHeader + QStringLiteral("\n;A;ID;INTEGER;N;Y;\n;B;\"ID;INTEGER;N;Y;\n"),
       {QStringLiteral("Unbalanced quotes: the quoted field that starts in line 3 is not "
                       "closed")},
       false,
       1},
      {"missing fields",
       TCsvLayout::Columns,
       columnsHeader + QStringLiteral("\n;B\n\n;A;ID;INTEGER;N;Y;\n"),
       {QStringLiteral("000001: Column name not specified")},
       true,
       2},
      {"bad type",
       TCsvLayout::Columns,
       columnsHeader + QStringLiteral("\n;A;ID;NOSUCHTYPE(3);N;Y;\n"),
       {QStringLiteral("000001: Column \"A\".\"ID\" refers to an invalid datatype: "
                       "NOSUCHTYPE(3)")},
       true,
       2},
      {"key without name then a good one",
       TCsvLayout::Keys,
       keysHeader + QStringLiteral("\n;K;;PK;Y;ID;;;;\n;K;PK_K;PK;Y;ID;;;;\n"),
       {QStringLiteral("000001: Constraint name not specified")},
       true,
       1},
      {"bad key records",
       TCsvLayout::Keys,
       keysHeader + QStringLiteral("\n;NOPE;X;PK;Y;ID;;;;\n;K;X;ZZ;Y;ID;;;;\n"
                                   ";K;FK_X;FK;;ID;;;NOPE;ID\n;K;X;IX;N;MISSING;;;;\n"),
       {QStringLiteral("000001: Destination table not found: NOPE"),
        QStringLiteral("000002: Invalid constraint type specified: ZZ"),
        QStringLiteral("000003: parent table not found: NOPE"),
        QStringLiteral("000004: Column \"K\".\"MISSING\" not found")},
       true,
       1},
  };
  for (const MalformedCase& c : cases) {
    M.ClearUndoList();
    Main()->Clear();
    AddTable(QStringLiteral("K"), {QStringLiteral("ID")});
    bool changed = false;
    QStringList log = Import(c.Text, c.Layout, &changed);
    EXPECT_EQ(changed, c.Changes) << c.Name;
    EXPECT_EQ(M.CanUndo(), c.Changes) << c.Name;
    if (c.Changes) {
      ASSERT_GE(log.size(), 3) << c.Name;
      EXPECT_EQ(log.takeFirst(), QStringLiteral("Mode: ") + CsvLayoutName(c.Layout)) << c.Name;
      log.removeFirst();
      EXPECT_EQ(log.takeLast(), QStringLiteral("Import completed!")) << c.Name;
    }
    // A failed record leaves nothing behind, not even its table.
    EXPECT_EQ(TableCount(), c.Tables) << c.Name;
    EXPECT_EQ(log, c.Expected) << c.Name << ": " << S(log.join(QLatin1Char('|')));
  }
}

TEST_F(CsvModel, FileImportTakesBomAndRefusesOtherEncodings) {
  QTemporaryDir dir;
  const QString good = dir.filePath(QStringLiteral("good.csv"));
  const QString bad = dir.filePath(QStringLiteral("bad.csv"));
  QFile f(good);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("\xEF\xBB\xBF");
  f.write(Columns({QStringLiteral(";T\u00C4;ID;INTEGER;N;Y;")}).toUtf8());
  f.close();
  QFile g(bad);
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  g.write(Columns({QStringLiteral(";T;ID;INTEGER;N;Y;")}).toLatin1() + "\xC4\n");
  g.close();
  QStringList log;
  auto collect = [&log](const QString& Line) { log << Line; };
  EXPECT_FALSE(ImportCsvFile(&M, bad, TCsvLayout::Columns, collect));
  EXPECT_EQ(log, QStringList{QStringLiteral("The file is not UTF-8 text: ") + bad});
  EXPECT_EQ(TableCount(), 0);
  EXPECT_TRUE(ImportCsvFile(&M, good, TCsvLayout::Columns, collect));
  ASSERT_NE(Table(QStringLiteral("T\u00C4")), nullptr);
  log.clear();
  EXPECT_FALSE(
      ImportCsvFile(&M, dir.filePath(QStringLiteral("none.csv")), TCsvLayout::Columns, collect));
  EXPECT_EQ(log.size(), 1);
}

TEST(CsvLayout, DetectedFromTheFirstLine) {
  EXPECT_EQ(DetectCsvLayout(CsvHeader(TCsvLayout::Keys).join(';') + QStringLiteral("\n;T\n")),
            TCsvLayout::Keys);
  EXPECT_EQ(DetectCsvLayout(CsvHeader(TCsvLayout::Columns).join(';')), TCsvLayout::Columns);
}

// ------------------------------------------------------------ round trip

struct TableShape {
  QStringList Columns;
  QStringList Keys;
  QStringList ForeignKeys;
};

QString ColumnShape(TColumn* c) {
  return QStringLiteral("%1 %2 %3 req=%4 pk=%5 def=%6")
      .arg(c->Name(), c->DataTypeDef(), c->IsDomain() ? QString() : c->DataTypeText(true))
      .arg(c->Required())
      .arg(c->PrimaryKey())
      .arg(c->DataTypeDefValues().GetValue(u"DEFAULT"));
}

QMap<QString, TableShape> Shapes(TModelHolder& M) {
  QMap<QString, TableShape> shapes;
  for (TDbTable* t : CsvExportTables(M)) {
    TableShape& s = shapes[t->Name()];
    for (int i = 0; i < t->Columns()->Count(); ++i)
      s.Columns << ColumnShape(t->Columns()->Items(i));
    for (int i = 0; i < t->IndexKeys()->Count(); ++i) {
      TIndexKey* k = t->IndexKeys()->Items(i);
      if (k->FColumns.isEmpty()) continue;
      QStringList cols;
      for (int c = 0; c < k->FColumns.size(); ++c)
        cols << k->FColumns.at(c) + (SameText(k->FKeyOrder.value(c), u"DESC") ? " D" : "");
      // The file knows primary keys, unique constraints and other indexes,
      // not the index type.
      const QString type = k->FPrimary ? "PK" : k->UniqueConstraint() ? "AK" : "IX";
      s.Keys << QStringLiteral("%1 %2 u=%3 %4")
                    .arg(k->Name(), type)
                    .arg(k->FUnique)
                    .arg(cols.join(','));
    }
    s.Keys.sort();
    for (TDbRelation* r : t->GetForeignKeyConstraints())
      s.ForeignKeys << QStringLiteral("%1 %2 %3->%4")
                           .arg(r->Name(), r->SourceTable() ? r->SourceTable()->Name() : "?",
                                r->RelationData()->FSourceColumns.join(','),
                                r->RelationData()->FTargetColumns.join(','));
    s.ForeignKeys.sort();
  }
  return shapes;
}

class CsvRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(CsvRoundTrip, ExportImportGivesTheSameTables) {
  const QString file = QStringLiteral(QV_SOURCE_DATA_DIR "/examples/") + GetParam();
  TModelHolder original;
  original.LoadFromFile(file);
  const QList<TDbTable*> tables = CsvExportTables(original);
  ASSERT_FALSE(tables.isEmpty());
  const QString columns = ExportCsvText(tables, TCsvLayout::Columns);
  const QString keys = ExportCsvText(tables, TCsvLayout::Keys);

  // The same model without its diagram: target, options and domains stay.
  TModelHolder copy;
  copy.LoadFromFile(file);
  for (int p = 0; p < copy.Pages()->Count(); ++p)
    copy.Pages()->Items(p)->Clear();
  ASSERT_EQ(copy.TableList()->Count(), 0);
  QStringList log;
  auto collect = [&log](const QString& Line) { log << Line; };
  ASSERT_TRUE(ImportCsvText(&copy, columns, TCsvLayout::Columns, collect));
  ASSERT_TRUE(ImportCsvText(&copy, keys, TCsvLayout::Keys, collect));
  // Nothing but the mode, count and completion lines.
  EXPECT_EQ(log.size(), 6) << S(log.join(QLatin1Char('\n')));

  const QMap<QString, TableShape> want = Shapes(original);
  const QMap<QString, TableShape> got = Shapes(copy);
  ASSERT_EQ(got.keys(), want.keys());
  for (auto it = want.begin(); it != want.end(); ++it) {
    const TableShape& g = got.value(it.key());
    EXPECT_EQ(S(g.Columns.join('\n')), S(it->Columns.join('\n'))) << S(it.key());
    EXPECT_EQ(S(g.Keys.join('\n')), S(it->Keys.join('\n'))) << S(it.key());
    EXPECT_EQ(S(g.ForeignKeys.join('\n')), S(it->ForeignKeys.join('\n'))) << S(it.key());
  }
  // And the copy exports to the same text.
  EXPECT_TRUE(ExportCsvText(CsvExportTables(copy), TCsvLayout::Columns) == columns);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, CsvRoundTrip,
    ::testing::Values("Example1.qvm", "Example2.qvm", "GradingExample.qvm", "AdventureWorks.qvm"),
    [](const ::testing::TestParamInfo<const char*>& Info) {
      return QString::fromLatin1(Info.param).section(QLatin1Char('.'), 0, 0).toStdString();
    });

} // namespace
