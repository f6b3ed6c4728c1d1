#include "ModelFixture.h"
#include "foundation/XML.h"
#include "model/DbView.h"
#include "model/WriterObject.h"

#include <QDir>
#include <QFile>

namespace {
class TViewReport : public TWriterObject {
public:
  void WriteMessage(int Index, const QStringList&) override {
    Messages.append(ObjectName() + QLatin1Char(':') + QString::number(Index));
  }
  void RegisterDesignObject(TInterfaceObject* o) override { Objects.append(o); }
  QStringList Messages;
  QList<TInterfaceObject*> Objects;
};
} // namespace

TEST(SelectColumns, SelectListIsReadTokenByToken) {
  struct Case {
    const char* sql;
    QStringList columns;
  } cases[] = {
      {"SELECT DISTINCT a, b AS x, t.c, COUNT(*) n FROM t", {"a", "x", "t.c", "COUNT(*) n"}},
      {"SELECT a = x + 1, b FROM t", {"a", "b"}},
      {"SELECT a, b", {"a"}},
      {"select a -- first, not a column\r\n, b from t", {"a", "b"}},
      {"SELECT 'x,y' AS s, \"q,r\", `b,c`, [d,e] FROM t", {"s", "\"q,r\"", "`b,c`", "[d,e]"}},
      {"SELECT f(a, g(b, c)) AS v, /* skipped, really */ w FROM t", {"v", "w"}},
      // Digits end a word; numbers run on through signs, points and exponents.
      {"SELECT col1, 1.5E+3 AS num FROM t", {"col1", "num"}},
      // Line breaks, tabs and runs of blanks inside an item become one blank.
      {"SELECT a\r\n+\tb  sum FROM t", {"a + b sum"}},
      // DISTINCT only as the first item; AS anywhere restarts the item.
      {"SELECT a, DISTINCT b FROM t", {"a", "DISTINCT b"}},
      // Unclosed quotes and parentheses are single symbols; an unclosed
      // comment runs to the end as text.
      {"SELECT 'a, b FROM t", {"'a", "b"}},
      {"SELECT f(a, b FROM t", {"f(a", "b"}},
      {"SELECT a, b /* open FROM t", {"a"}},
      {"UPDATE t SET a = 1", {}},
      {"", {}},
      {"SELECT FROM t", {}},
      {"  SELECT\n\tx\nFROM\nt", {"x"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExtractSelectColumns(QString::fromLatin1(c.sql)), c.columns) << c.sql;
}

TEST_F(ModelTest, ViewColumnsRebuiltFromTheStatement) {
  auto* v = new TDbView(Main()->ObjectList());
  TViewData* d = v->ViewData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(v->Name(), QStringLiteral("VIEW"));
  d->Columns()->AddColumn(QStringLiteral("OLD"), QStringLiteral("gone"));
  d->FSQL = QStringLiteral("SELECT id, name AS n FROM t");
  d->SQLExtractColumns();
  ASSERT_EQ(d->Columns()->Count(), 2);
  EXPECT_EQ(d->Columns()->Items(1)->Name(), QStringLiteral("n"));
  EXPECT_TRUE(d->Columns()->Items(1)->FComment.isEmpty());
  d->FSQL = QStringLiteral("nothing to read");
  d->SQLExtractColumns();
  EXPECT_EQ(d->Columns()->Count(), 0);
}

TEST_F(ModelTest, ViewDefaultsAndModelRoundTrip) {
  auto* v = new TDbView(Main()->ObjectList());
  EXPECT_EQ(v->Width(), 100);
  EXPECT_EQ(v->Height(), 20);
  EXPECT_TRUE(v->SyncObject());
  EXPECT_TRUE(v->FontData().isEmpty());
  EXPECT_EQ(v->FHdrTextColor, RGBColor(0, 128, 0));
  EXPECT_EQ(v->FHdrTextStyle, QStringLiteral("B"));
  v->SetName(QStringLiteral("V_ORDERS"));
  v->ViewData()->SetComment(QStringLiteral("all orders"));
  v->ViewData()->FSQL = QStringLiteral("SELECT a FROM t");
  v->ViewData()->Columns()->AddColumn(QStringLiteral("a"), QStringLiteral("the a"));
  v->SetBoundsRect(QRect(10, 20, 150, 80));
  v->FGenerateDB = false;
  v->FFillColor = RGBColor(1, 2, 3);
  v->FHdrGradient = 2;
  v->FHdrGradientColor = RGBColor(4, 5, 6);
  v->FHdrTextStyle = QStringLiteral("BI");
  v->FBorderColor = RGBColor(9, 9, 9);
  v->SetFontData(QStringLiteral("Arial,10,,0,0,-13,clNone"));

  const QString file = QDir::temp().filePath(QStringLiteral("qv_views_test.qvm"));
  M.SaveToFile(file);
  TModelHolder copy;
  copy.LoadFromFile(file);
  QFile::remove(file);
  auto* v2 = static_cast<TDbView*>(
      copy.Pages()->MainPage()->GetObjectByName(QStringLiteral("v_orders"), dotView));
  ASSERT_NE(v2, nullptr);
  EXPECT_EQ(v2->ObjectID(), v->ObjectID());
  EXPECT_EQ(QRect(v2->Left(), v2->Top(), v2->Width(), v2->Height()), QRect(10, 20, 150, 80));
  EXPECT_FALSE(v2->FGenerateDB);
  EXPECT_EQ(v2->FFillColor, RGBColor(1, 2, 3));
  EXPECT_EQ(v2->FHdrGradient, 2);
  EXPECT_EQ(v2->FHdrGradientColor, RGBColor(4, 5, 6));
  EXPECT_EQ(v2->FHdrTextStyle, QStringLiteral("BI"));
  EXPECT_EQ(v2->FontData(), v->FontData());
  EXPECT_EQ(v2->FBorderColor, RGBColor(128, 128, 128)); // not stored
  TViewData* d2 = v2->ViewData();
  EXPECT_EQ(d2->Comment(), QStringLiteral("all orders"));
  EXPECT_EQ(d2->FSQL, QStringLiteral("SELECT a FROM t"));
  ASSERT_EQ(d2->Columns()->Count(), 1);
  EXPECT_EQ(d2->Columns()->Items(0)->FComment, QStringLiteral("the a"));
  EXPECT_EQ(d2->Columns()->Items(0)->ObjectID(), v->ViewData()->Columns()->Items(0)->ObjectID());
}

TEST_F(ModelTest, ViewsShareTheNameSpaceOfTables) {
  auto* v = new TDbView(Main()->ObjectList());
  v->SetName(QStringLiteral("T"));
  Main()->RegisterObject(v);
  TDbTable* t = AddTable(QStringLiteral("t"), {});
  Main()->RegisterObject(t);
  EXPECT_EQ(t->Name(), QStringLiteral("t2"));
  // On another page the same view is the same object, not a clash.
  TDesignPage* p = M.Pages()->CreatePage();
  auto* copy = static_cast<TDbView*>(v->CopyInstance(p->ObjectList()));
  p->RegisterObject(copy);
  EXPECT_EQ(copy->Name(), QStringLiteral("T"));
  EXPECT_EQ(copy->ViewData(), v->ViewData());
  // Counted once, from the main page, beside the table.
  int count = 0;
  t->SetName(QStringLiteral("T"));
  EXPECT_FALSE(M.NameIsUnique(QStringLiteral("T"), count));
  EXPECT_EQ(count, 2);
}

TEST_F(ModelTest, ViewTranslateReportsAndKeepsTheView) {
  auto* v = new TDbView(Main()->ObjectList());
  v->SetName(QStringLiteral("V"));
  for (auto [file, message] : {std::pair{"POSTGRESQL9", "V:703"}, {"MYSQL3", "V:702"}}) {
    TSchema2 dest;
    dest.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/") + QString::fromLatin1(file) +
                      QStringLiteral(".ini"));
    TViewReport w;
    M.Pages()->Translate(&dest, &w);
    EXPECT_EQ(w.Messages, QStringList{QString::fromLatin1(message)}) << file;
    EXPECT_EQ(w.Objects, QList<TInterfaceObject*>{v});
  }
  EXPECT_EQ(Main()->ObjectList()->Count(), 1);
}

TEST(ViewConversion, TheStatementEndsExactlyOnceOnTheNewTarget) {
  auto load = [](const char* file) {
    auto s = std::make_unique<TSchema2>();
    s->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/") + QString::fromLatin1(file) +
                    QStringLiteral(".ini"));
    return s;
  };
  // Firebird's template ends the statement, PostgreSQL's leaves it to the code.
  const auto fb = load("FIREBIRD2");
  const auto pg = load("POSTGRESQL9");
  const auto pg8 = load("POSTGRESQL8");
  const QString bare = QStringLiteral("CREATE VIEW %VIEW_NAME% AS\rSELECT a FROM t");
  EXPECT_EQ(AdaptViewTerminator(bare, *fb, *pg), bare + QStringLiteral("%TERM%"));
  EXPECT_EQ(AdaptViewTerminator(bare + QStringLiteral("\r\r"), *fb, *pg),
            bare + QStringLiteral("%TERM%"));
  EXPECT_EQ(AdaptViewTerminator(bare + QStringLiteral(";\r"), *pg, *fb), bare);
  EXPECT_EQ(AdaptViewTerminator(bare + QStringLiteral("%term%"), *pg, *fb), bare);
  // Code that already does what the new target wants is left alone.
  EXPECT_EQ(AdaptViewTerminator(bare + QStringLiteral(";"), *fb, *pg), bare + QStringLiteral(";"));
  EXPECT_EQ(AdaptViewTerminator(bare, *pg, *fb), bare);
  EXPECT_EQ(AdaptViewTerminator(bare + QStringLiteral(";"), *pg, *pg8), bare + QStringLiteral(";"));
  EXPECT_EQ(AdaptViewTerminator(bare, *fb, *fb), bare);
}

TEST_F(ModelTest, ViewTranslateGivesTheCodeTheNewTargetsTerminator) {
  auto* v = new TDbView(Main()->ObjectList());
  v->SetName(QStringLiteral("V"));
  v->ViewData()->FSQL = QStringLiteral("CREATE VIEW %VIEW_NAME% AS SELECT 1 AS a;");
  TSchema2 dest;
  dest.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/FIREBIRD2.ini"));
  TViewReport w;
  M.Pages()->Translate(&dest, &w);
  EXPECT_EQ(v->ViewData()->FSQL, QStringLiteral("CREATE VIEW %VIEW_NAME% AS SELECT 1 AS a"));
  // The report says that the code changed, after the syntax hint.
  EXPECT_EQ(w.Messages, (QStringList{"V:703", "V:715"}));
  // Unchanged code adds nothing.
  TViewReport again;
  M.Pages()->Translate(&dest, &again);
  EXPECT_EQ(again.Messages, QStringList{"V:703"});

  // Without a report the code is adapted all the same.
  v->ViewData()->FSQL = QStringLiteral("CREATE VIEW %VIEW_NAME% AS SELECT 1 AS a;");
  v->Translate(&dest, nullptr);
  EXPECT_EQ(v->ViewData()->FSQL, QStringLiteral("CREATE VIEW %VIEW_NAME% AS SELECT 1 AS a"));
}
