// Code as a server gives it back against the model's code: each rewriting the
// server does compares equal, and a pair with a real change next to it stays
// different.

#include "CompareFixture.h"
#include "compare/Compare.h"
#include "compare/SqlNormalize.h"
#include "model/Domains.h"

#include <gtest/gtest.h>

namespace {

// One case for the normalizer: a text written in the model, the text a server returns for it, and
// whether the two must compare equal after normalizing.
struct TPair {
  // Used only in the failure message, so a failing pair can be found in the table.
  const char* Name;
  TSqlDialect Dialect;
  // Copied into TSqlNormalizeOptions::Column; it is true exactly for the pairs whose texts are
  // single column definitions such as "c INT DEFAULT 0", not whole statements.
  bool Column;
  const char* Model;
  // Both texts are C strings, read as UTF-8 by the test, so a line end such as \r\n inside a
  // literal reaches the normalizer as written.
  const char* Server;
  // The expected result of SameSqlCode, not of comparing normalized strings by hand.
  bool Same;
};

// Most rewritings come as a pair: an entry with Same true shows the server's form is accepted, and
// the next entry changes one detail so a normalizer that drops too much still fails. For example,
// "between" passes, but changing 100 to 99 in "between, other bound" must not. Entries such as
// "quoted number in a select list stays text" guard against over-eager rewriting on their own.
// Adding a new rewriting without its near miss leaves that rule untested in one direction.
const TPair kPairs[] = {
    // PostgreSQL checks: casts, parentheses, BETWEEN and IN rewritten.
    {"casts", TSqlDialect::PostgreSQL, false, "CHECK (slug = LOWER(slug))",
     "CHECK ((slug)::text = lower((slug)::text))", true},
    {"casts, other function", TSqlDialect::PostgreSQL, false, "CHECK (slug = LOWER(slug))",
     "CHECK ((slug)::text = upper((slug)::text))", false},
    {"between", TSqlDialect::PostgreSQL, false, "CHECK (discount BETWEEN 0 AND 100)",
     "CHECK ((discount >= (0)::numeric) AND (discount <= (100)::numeric))", true},
    {"between, other bound", TSqlDialect::PostgreSQL, false, "CHECK (discount BETWEEN 0 AND 100)",
     "CHECK ((discount >= (0)::numeric) AND (discount <= (99)::numeric))", false},
    {"not between", TSqlDialect::PostgreSQL, false, "CHECK (x NOT BETWEEN 1 AND 5)",
     "CHECK ((x < 1) OR (x > 5))", true},
    {"in list", TSqlDialect::PostgreSQL, false, "CHECK (status IN ('NEW', 'PAID'))",
     "CHECK ((status)::text = ANY ((ARRAY['NEW'::character varying, "
     "'PAID'::character varying])::text[]))",
     true},
    {"in list, a value in other letter case", TSqlDialect::PostgreSQL, false,
     "CHECK (status IN ('NEW', 'PAID'))",
     "CHECK ((status)::text = ANY ((ARRAY['NEW'::character varying, "
     "'paid'::character varying])::text[]))",
     false},
    {"redundant parentheses", TSqlDialect::PostgreSQL, false, "CHECK (a > 0 AND b > 0 OR c)",
     "CHECK ((((a > 0) AND (b > 0)) OR c))", true},
    {"grouping that counts: or inside and", TSqlDialect::PostgreSQL, false,
     "CHECK ((a OR b) AND c)", "CHECK (a OR b AND c)", false},
    {"grouping that counts: sum times", TSqlDialect::PostgreSQL, false, "CHECK ((a + b) * c > 0)",
     "CHECK (a + b * c > 0)", false},
    {"grouping that counts: right operand of minus", TSqlDialect::PostgreSQL, false,
     "CHECK (a - (b - c) > 0)", "CHECK (a - b - c > 0)", false},
    {"left operand of minus", TSqlDialect::PostgreSQL, false, "CHECK (a - b - c > 0)",
     "CHECK ((((a - b) - c) > 0))", true},
    {"grouping that counts: not", TSqlDialect::PostgreSQL, false, "CHECK (NOT (a AND b))",
     "CHECK (NOT a AND b)", false},
    // PostgreSQL defaults.
    {"boolean default", TSqlDialect::PostgreSQL, true, "is_active BOOLEAN DEFAULT '1' NOT NULL",
     "is_active BOOLEAN DEFAULT true NOT NULL", true},
    {"a text literal is no boolean", TSqlDialect::PostgreSQL, false, "CHECK (code <> 't')",
     "CHECK (((code)::text <> 'true'::text))", false},
    {"boolean default, other value", TSqlDialect::PostgreSQL, true,
     "is_active BOOLEAN DEFAULT '1' NOT NULL", "is_active BOOLEAN DEFAULT false NOT NULL", false},
    {"default cast", TSqlDialect::PostgreSQL, true, "status VARCHAR(20) DEFAULT 'NEW'",
     "status VARCHAR(20) DEFAULT 'NEW'::character varying", true},
    {"default cast, other value", TSqlDialect::PostgreSQL, true, "status VARCHAR(20) DEFAULT 'NEW'",
     "status VARCHAR(20) DEFAULT 'OLD'::character varying", false},
    // PostgreSQL views and functions.
    {"view", TSqlDialect::PostgreSQL, false,
     "CREATE VIEW v AS\r\nSELECT c.id, COUNT(l.no) AS n\r\n  FROM orders c\r\n  LEFT JOIN line l "
     "ON l.id = c.id AND l.paid = '1'\r\n GROUP BY c.id;",
     "CREATE VIEW public.v AS \r\n   SELECT c.id,\n    count(l.no) AS n\n   FROM (orders c\n     "
     "LEFT JOIN line l ON (((l.id = c.id) AND (l.paid = true))))\n  GROUP BY c.id;",
     true},
    {"view, other join", TSqlDialect::PostgreSQL, false,
     "CREATE VIEW v AS SELECT c.id FROM orders c LEFT JOIN line l ON l.id = c.id",
     "CREATE VIEW public.v AS SELECT c.id FROM (orders c JOIN line l ON ((l.id = c.id)))", false},
    {"view in another schema", TSqlDialect::PostgreSQL, false, "CREATE VIEW v AS SELECT 1",
     "CREATE VIEW sales.v AS SELECT 1", false},
    {"function", TSqlDialect::PostgreSQL, false,
     "CREATE OR REPLACE FUNCTION f(p integer) RETURNS numeric AS $$  SELECT 1;$$ LANGUAGE sql "
     "STABLE;",
     "CREATE OR REPLACE FUNCTION public.f(p integer)\n RETURNS numeric\n LANGUAGE sql\n "
     "STABLE\nAS $function$\n  SELECT 1;\n$function$;",
     true},
    {"function, other volatility", TSqlDialect::PostgreSQL, false,
     "CREATE OR REPLACE FUNCTION f(p integer) RETURNS numeric AS $$ SELECT 1; $$ LANGUAGE sql "
     "IMMUTABLE;",
     "CREATE OR REPLACE FUNCTION public.f(p integer)\n RETURNS numeric\n LANGUAGE sql\n "
     "STABLE\nAS $function$ SELECT 1; $function$;",
     false},
    {"function, other body", TSqlDialect::PostgreSQL, false,
     "CREATE OR REPLACE FUNCTION f() RETURNS int AS $$ SELECT 1; $$ LANGUAGE sql;",
     "CREATE OR REPLACE FUNCTION public.f()\n RETURNS integer\n LANGUAGE sql\nAS $function$ "
     "SELECT 2; $function$;",
     false},
    {"negative and money literals", TSqlDialect::PostgreSQL, false,
     "CHECK (hours >= -40 AND rate >= '6.50')",
     "CHECK ((hours >= '-40'::integer) AND (rate >= '$6.50'::money))", true},
    {"negative literal, other value", TSqlDialect::PostgreSQL, false, "CHECK (hours >= -40)",
     "CHECK ((hours >= '-41'::integer))", false},
    {"quoted number in a select list stays text", TSqlDialect::PostgreSQL, false,
     "CREATE VIEW v AS SELECT '1' AS a", "CREATE VIEW v AS SELECT 1 AS a", false},
    {"bit alone", TSqlDialect::PostgreSQL, true, "flag BIT NOT NULL", "flag BIT(1) NOT NULL", true},
    {"bit string", TSqlDialect::PostgreSQL, true, "flag BIT NOT NULL", "flag BIT(8) NOT NULL",
     false},
    {"numeric alone is no numeric(10)", TSqlDialect::PostgreSQL, true, "n NUMERIC", "n NUMERIC(10)",
     false},
    {"join words", TSqlDialect::PostgreSQL, false,
     "SELECT 1 FROM a INNER JOIN b ON a.x = b.x LEFT OUTER JOIN c ON c.y = b.y",
     "SELECT 1 FROM ((a JOIN b ON ((a.x = b.x))) LEFT JOIN c ON ((c.y = b.y)))", true},
    {"join words, other join", TSqlDialect::PostgreSQL, false,
     "SELECT 1 FROM a INNER JOIN b ON a.x = b.x LEFT OUTER JOIN c ON c.y = b.y",
     "SELECT 1 FROM ((a JOIN b ON ((a.x = b.x))) RIGHT JOIN c ON ((c.y = b.y)))", false},
    {"line ends in a literal", TSqlDialect::PostgreSQL, false, "SELECT 'a\rb'", "SELECT 'a\r\nb'",
     true},
    {"a line end in a literal", TSqlDialect::PostgreSQL, false, "SELECT 'a\nb'", "SELECT 'a b'",
     false},
    {"comments and letter case of keywords", TSqlDialect::PostgreSQL, false,
     "-- why\r\nselect a /* note */ from t", "SELECT a FROM t", true},
    // MySQL.
    {"mysql view", TSqlDialect::MySQL, false,
     "CREATE VIEW v AS SELECT x.a, t.name AS tn FROM s x JOIN t ON t.id = x.id",
     "CREATE ALGORITHM=UNDEFINED DEFINER=`u`@`localhost` SQL SECURITY DEFINER VIEW `db`.`v` AS "
     "select `x`.`a` AS `a`,`t`.`name` AS `tn` from (`db`.`s` `x` join `db`.`t` "
     "on(`t`.`id` = `x`.`id`))",
     true},
    {"mysql view, other alias", TSqlDialect::MySQL, false,
     "CREATE VIEW v AS SELECT x.a, t.name AS tn FROM s x JOIN t ON t.id = x.id",
     "CREATE ALGORITHM=UNDEFINED DEFINER=`u`@`localhost` SQL SECURITY DEFINER VIEW `db`.`v` AS "
     "select `x`.`a` AS `a`,`t`.`name` AS `tname` from (`db`.`s` `x` join `db`.`t` "
     "on(`t`.`id` = `x`.`id`))",
     false},
    {"mysql view, merge algorithm", TSqlDialect::MySQL, false, "CREATE VIEW v AS SELECT 1 AS a",
     "CREATE ALGORITHM=MERGE DEFINER=`u`@`localhost` SQL SECURITY DEFINER VIEW `v` AS select 1 AS "
     "`a`",
     false},
    {"mysql function", TSqlDialect::MySQL, false,
     "CREATE FUNCTION f(p INT) RETURNS CHAR(2)\r\nREADS SQL DATA\r\nRETURN (SELECT 'A')",
     "CREATE DEFINER=`u`@`127.0.0.1` FUNCTION `f`(p INT) RETURNS char(2) CHARSET utf8mb4 COLLATE "
     "utf8mb4_general_ci\n    READS SQL DATA\nRETURN (SELECT 'A')",
     true},
    {"mysql function, other result", TSqlDialect::MySQL, false,
     "CREATE FUNCTION f(p INT) RETURNS CHAR(2) READS SQL DATA RETURN (SELECT 'A')",
     "CREATE DEFINER=`u`@`127.0.0.1` FUNCTION `f`(p INT) RETURNS char(3) CHARSET utf8mb4 "
     "READS SQL DATA RETURN (SELECT 'A')",
     false},
    {"mysql column", TSqlDialect::MySQL, true, "c INT", "c INTEGER DEFAULT NULL", true},
    {"mysql column with a default", TSqlDialect::MySQL, true, "c INT DEFAULT 0",
     "c INTEGER DEFAULT NULL", false},
    {"mysql boolean", TSqlDialect::MySQL, true, "b BOOLEAN NOT NULL", "b TINYINT(1) NOT NULL",
     true},
    {"mysql decimal default", TSqlDialect::MySQL, true, "m DECIMAL(6,2) NOT NULL DEFAULT 100",
     "m DECIMAL(6,2) NOT NULL DEFAULT 100.00", true},
    {"mysql decimal default, other value", TSqlDialect::MySQL, true,
     "m DECIMAL(6,2) NOT NULL DEFAULT 100", "m DECIMAL(6,2) NOT NULL DEFAULT 100.50", false},
    {"mysql current timestamp", TSqlDialect::MySQL, true,
     "t DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP",
     "t DATETIME NOT NULL DEFAULT current_timestamp()", true},
    {"mysql synonyms", TSqlDialect::MySQL, true, "d DATE NOT NULL DEFAULT CURRENT_DATE",
     "d DATE NOT NULL DEFAULT curdate()", true},
    {"mysql numeric and its default size", TSqlDialect::MySQL, true, "m NUMERIC NOT NULL DEFAULT 0",
     "m DECIMAL(10) NOT NULL DEFAULT 0.00", true},
    {"mysql decimal with a scale", TSqlDialect::MySQL, true, "m NUMERIC NOT NULL",
     "m DECIMAL(10,2) NOT NULL", false},
    {"mysql quoted number default", TSqlDialect::MySQL, true, "b BOOLEAN NOT NULL DEFAULT '1'",
     "b TINYINT(1) NOT NULL DEFAULT 1", true},
    {"mysql quoted number default, other value", TSqlDialect::MySQL, true,
     "b BOOLEAN NOT NULL DEFAULT '1'", "b TINYINT(1) NOT NULL DEFAULT 0", false},
    {"mysql count", TSqlDialect::MySQL, false, "SELECT COUNT(*) AS n FROM t",
     "select count(0) AS `n` from `t`", true},
    {"mysql count of a column", TSqlDialect::MySQL, false, "SELECT COUNT(*) AS n FROM t",
     "select count(`x`) AS `n` from `t`", false},
    {"mysql trigger", TSqlDialect::MySQL, false,
     "CREATE TRIGGER tr BEFORE INSERT ON grade\r\nFOR EACH ROW SET NEW.at = NOW();",
     "CREATE TRIGGER tr\r\nBEFORE INSERT ON db.grade\r\nFOR EACH ROW\r\nSET NEW.at = NOW()", true},
    {"mysql trigger on another database's table", TSqlDialect::MySQL, false,
     "CREATE TRIGGER tr BEFORE INSERT ON grade FOR EACH ROW SET NEW.at = NOW();",
     "CREATE TRIGGER tr BEFORE INSERT ON other.grade FOR EACH ROW SET NEW.at = NOW()", false},
    // Firebird: BLOB spellings, the column list the server writes for every
    // view, and the header and terminator of procedures.
    {"firebird text blob", TSqlDialect::Firebird, true, "SUMMARY BLOB SUB_TYPE TEXT",
     "SUMMARY BLOB SUB_TYPE 1 SEGMENT SIZE 80", true},
    {"firebird blob alone", TSqlDialect::Firebird, true, "d BLOB NOT NULL",
     "D BLOB SUB_TYPE 0 SEGMENT SIZE 80 NOT NULL", true},
    {"firebird blob in brackets", TSqlDialect::Firebird, false, "p BLOB SUB_TYPE TEXT",
     "\"P\" BLOB(80,1)", true},
    {"firebird blob, other subtype", TSqlDialect::Firebird, true, "d BLOB SUB_TYPE TEXT",
     "D BLOB SUB_TYPE 0 SEGMENT SIZE 80", false},
    {"firebird blob, other segment size", TSqlDialect::Firebird, true, "d BLOB SUB_TYPE TEXT",
     "D BLOB SUB_TYPE 1 SEGMENT SIZE 4096", false},
    {"firebird national character", TSqlDialect::Firebird, true, "c NCHAR(2) NOT NULL",
     "C CHAR(2) CHARACTER SET ISO8859_1 NOT NULL", true},
    {"firebird national varying", TSqlDialect::Firebird, true, "c NATIONAL CHARACTER VARYING(5)",
     "C VARCHAR(5) CHARACTER SET ISO8859_1", true},
    {"firebird national character, other set", TSqlDialect::Firebird, true, "c NCHAR(2)",
     "C CHAR(2) CHARACTER SET UTF8", false},
    {"firebird national character, other length", TSqlDialect::Firebird, true, "c NCHAR(2)",
     "C CHAR(3) CHARACTER SET ISO8859_1", false},
    {"firebird decimal alone", TSqlDialect::Firebird, true, "m DECIMAL DEFAULT 0.00 NOT NULL",
     "M DECIMAL(9) DEFAULT 0.00 NOT NULL", true},
    {"firebird decimal alone, a scale", TSqlDialect::Firebird, true, "m DECIMAL NOT NULL",
     "M DECIMAL(9,2) NOT NULL", false},
    {"firebird view column list", TSqlDialect::Firebird, false,
     "CREATE VIEW V AS\r\nSELECT B.ID, R.NAME AS BRANCH, COUNT(*) AS N\r\n  FROM B\r\n  JOIN R ON "
     "R.ID = B.R\r\n GROUP BY B.ID, R.NAME;",
     "CREATE VIEW \"V\"\r\n(\r\nID, BRANCH, N\r\n)\r\n AS\r\nSELECT B.ID, R.NAME AS BRANCH, "
     "COUNT(*) AS N\r\n  FROM B\r\n  JOIN R ON R.ID = B.R\r\n GROUP BY B.ID, R.NAME;;",
     true},
    {"view column list that renames", TSqlDialect::Firebird, false,
     "CREATE VIEW V AS SELECT B.ID, R.NAME FROM B JOIN R ON R.ID = B.R",
     "CREATE VIEW \"V\" (ID, BRANCH_NAME) AS SELECT B.ID, R.NAME FROM B JOIN R ON R.ID = B.R",
     false},
    {"view column list naming an expression", TSqlDialect::Firebird, false,
     "CREATE VIEW V AS SELECT ID, A + B FROM T",
     "CREATE VIEW \"V\" (ID, TOTAL) AS SELECT ID, A + B FROM T", false},
    {"view column list in the model too", TSqlDialect::PostgreSQL, false,
     "CREATE VIEW v (id, n) AS SELECT t.id, t.n FROM t",
     "CREATE VIEW public.v AS SELECT t.id, t.n FROM t", true},
    {"firebird procedure", TSqlDialect::Firebird, false,
     "SET TERM ^ ;\r\n\r\nCREATE PROCEDURE SP (P INTEGER)\r\nRETURNS (N VARCHAR(10))\r\nAS\r\n"
     "BEGIN\r\n  N = 'x';\r\nEND^\r\n\r\nSET TERM ; ^",
     "SET TERM ^ ;\r\n\r\nCREATE PROCEDURE \"SP\"\r\n(\r\n\"P\" INTEGER\r\n)\r\nRETURNS "
     "\r\n(\r\n\"N\" VARCHAR(10)\r\n)\r\n AS\r\n\r\nBEGIN\r\n  N = 'x';\r\nEND;^\r\n\r\nSET "
     "TERM ; ^",
     true},
    {"firebird procedure, another terminator", TSqlDialect::Firebird, false,
     "SET TERM !! ;\nCREATE PROCEDURE SP AS BEGIN EXIT; END!!\nSET TERM ; !!",
     "SET TERM ^ ;\nCREATE PROCEDURE \"SP\" AS BEGIN EXIT; END;^\nSET TERM ; ^", true},
    {"firebird procedure, other body", TSqlDialect::Firebird, false,
     "SET TERM ^ ;\nCREATE PROCEDURE SP (P INTEGER) AS BEGIN P = 1; END^\nSET TERM ; ^",
     "SET TERM ^ ;\nCREATE PROCEDURE \"SP\" (\"P\" INTEGER) AS BEGIN P = 2; END;^\nSET TERM ; ^",
     false},
    {"firebird procedure, a statement less", TSqlDialect::Firebird, false,
     "SET TERM ^ ;\nCREATE PROCEDURE SP AS BEGIN EXIT; END^\nSET TERM ; ^",
     "SET TERM ^ ;\nCREATE PROCEDURE \"SP\" AS BEGIN END;^\nSET TERM ; ^", false},
};

// All pairs run in one test; a failing pair reports its Name and does not stop the others.
TEST(SqlNormalize, ServerRewritingComparesEqualAndRealChangesDoNot) {
  for (const TPair& p : kPairs) {
    // Built anew for each pair, and every field the comparison reads is set below, so one pair's
    // dialect or column mode cannot carry into the next.
    TSqlNormalizeOptions o;
    o.Dialect = p.Dialect;
    o.Column = p.Column;
    // The same two schemas hold for every dialect. That is why "public.v" and "`db`.`v`" match an
    // unqualified v, while "sales.v" and "other.grade" stay different because those names are not
    // in the list.
    o.DefaultSchemas = {QStringLiteral("public"), QStringLiteral("db")};
    // Both sides go through the same options, so the test checks that normalization is symmetric
    // enough to meet in the middle, not that either side is turned into the other.
    const QString model = QString::fromUtf8(p.Model);
    const QString server = QString::fromUtf8(p.Server);
    // On a mismatch the message prints both normalized forms, which shows which side kept or lost
    // the detail; NormalizeSqlCode is called here only for that message.
    EXPECT_EQ(SameSqlCode(model, server, o), p.Same)
        << p.Name << "\n  model:  " << NormalizeSqlCode(model, o).toStdString()
        << "\n  server: " << NormalizeSqlCode(server, o).toStdString();
  }
}

// Feeds fragments that stop halfway through a construct each dialect rewrites: unclosed quotes,
// dollar quotes and comments, BETWEEN with no bounds, a dangling cast, SET TERM with no
// terminator, half a BLOB or NCHAR type, and an unclosed view column list. The test only requires
// that no exception escapes; the output is not checked.
TEST(SqlNormalize, NoInputBreaksIt) {
  // Default-constructed, so Column and DefaultSchemas keep their defaults here; only Dialect
  // changes, in the loop.
  TSqlNormalizeOptions o;
  for (TSqlDialect d :
       {TSqlDialect::Generic, TSqlDialect::PostgreSQL, TSqlDialect::MySQL, TSqlDialect::Firebird}) {
    o.Dialect = d;
    // Read as Latin-1; every input is plain ASCII, so this gives the same characters as UTF-8
    // would.
    for (const char* s : {"",
                          "(",
                          ")",
                          "((a)",
                          "a))",
                          "'open",
                          "\"open",
                          "`open",
                          "$$ open",
                          "$tag$ x",
                          "/* open",
                          "a BETWEEN",
                          "a BETWEEN 1 AND",
                          "x IN (",
                          "::",
                          "a::",
                          "CREATE FUNCTION",
                          "CREATE FUNCTION f(",
                          "DEFAULT",
                          "DEFINER =",
                          "AS",
                          "[",
                          "]]",
                          "SET TERM",
                          "SET TERM ^",
                          "BLOB (",
                          "BLOB (80,",
                          "BLOB SUB_TYPE",
                          "NCHAR",
                          "NCHAR VARYING (",
                          "NATIONAL CHARACTER",
                          "DECIMAL (9",
                          "CREATE VIEW v (",
                          "CREATE VIEW v (a) AS SELECT",
                          "CREATE VIEW v (a) AS SELECT (x"})
      EXPECT_NO_THROW(NormalizeSqlCode(QString::fromLatin1(s), o)) << s;
  }
  // Runs after the loop, so o.Dialect is still Firebird, the last dialect in the list. The
  // expected text shows the normalizer collapsing runs of spaces, uppercasing keywords and the
  // names a and t alike, keeping the space before the comma and adding one after it, and dropping
  // the final semicolon with its trailing blanks: "  select  a ,b  from t ; " becomes "SELECT A ,
  // B FROM T".
  EXPECT_EQ(NormalizeSqlCode(QStringLiteral("  select  a ,b  from t ; "), o),
            QStringLiteral("SELECT A , B FROM T"));
}

} // namespace

// A column typed by a domain against a database: no reader brings domains
// back, so the database holds the domain's own type.
TEST_F(CompareTest, ADomainColumnComparesByTheDomainsTypeAgainstADatabase) {
  // Turns on domains in the model side's schema; the column below is declared through the domain.
  S.Schema2()->SetUseDomains(true);
  // The domain's type is NUMERIC with size 12 and scale 2, set on the next two lines; the database
  // side copies exactly these values.
  TDomain* money = S.Domains()->Add(QStringLiteral("D_MONEY"), QStringLiteral("NUMERIC"));
  money->DataTypeDefValues().Write(QStringLiteral("LENGTH"), 12);
  money->DataTypeDefValues().Write(QStringLiteral("DECIMALS"), 2);
  // AMOUNT refers to D_MONEY, while the same column on the database side T below carries the plain
  // type with the same size.
  AddTable(S, QStringLiteral("PAYMENT"), {"*ID", "AMOUNT @D_MONEY"});
  TDbTable* same = AddTable(T, QStringLiteral("PAYMENT"), {"*ID", "AMOUNT NUMERIC"});
  TColumn* amount = same->Columns()->ColumnByName(QStringLiteral("AMOUNT"));
  // Gives the database column the domain's size and scale by hand, so the only remaining
  // difference is domain against plain type.
  amount->DataTypeDefValues().Write(QStringLiteral("LENGTH"), 12);
  amount->DataTypeDefValues().Write(QStringLiteral("DECIMALS"), 2);

  // The flag is passed to TCompareList as its third argument. With true, T is treated as a
  // database, and the comparison resolves the domain to its type; with false, the domain itself is
  // compared.
  auto result = [&](bool Database) {
    TCompareList list(&S, &T, Database);
    list.Compare();
    return Find(list, QStringLiteral("Column"), QStringLiteral("AMOUNT"))->CompareResult();
  };
  // NUMERIC(12,2) on both sides once the domain is resolved, so the column compares equal.
  EXPECT_EQ(result(true), QStringLiteral("="));
  // Between two files the domain is the type.
  EXPECT_EQ(result(false), QStringLiteral("<>"));
  // With scale 4 on the database side against the domain's 2, a database comparison must now
  // report a difference. This shows the domain's values are really compared, not skipped.
  amount->DataTypeDefValues().Write(QStringLiteral("DECIMALS"), 4);
  EXPECT_EQ(result(true), QStringLiteral("<>"));
}

// MySQL reports a unique index as a unique constraint and keeps an index of
// its own for a foreign key: neither differs from a model that has the index
// and the key, but the key's index does once the model drops the key.
TEST_F(CompareTest, MySqlKeysPairAsTheModelHasThem) {
  // Loads the MySQL schema for the fixture's models before any table is added, so both sides are
  // built under MySQL rules.
  Load("MYSQL5");
  // Keeps the relation made on each side; only the database side's relation, keys[1], is used
  // later, to name its own index and to find it in the results.
  TDbRelation* keys[2] = {};
  TModelHolder* sides[2] = {&S, &T};
  // Builds the same parent P and child A on both sides, a foreign key from A to P, and a unique
  // index UX_A_X on A.X. S is the model and T the database.
  for (int i = 0; i < 2; ++i) {
    TDbTable* parent = AddTable(*sides[i], QStringLiteral("P"), {"*ID"});
    TDbTable* child = AddTable(*sides[i], QStringLiteral("A"), {"*ID", "X"});
    keys[i] = Connect(*sides[i], parent, child);
    TIndexKey* unique = child->IndexKeys()->CreateIndex();
    unique->SetName(QStringLiteral("UX_A_X"));
    unique->AddColumn(QStringLiteral("X"), false);
    unique->FUnique = true;
    // The database side: a constraint, and the key's own index.
    if (i == 1) {
      // Marks the unique index as a constraint only on T, the database side, matching how this
      // test says MySQL reports it.
      unique->FConstraint = true;
      // An index named after the key on its child columns, standing for the index MySQL keeps for
      // the foreign key.
      TIndexKey* own = child->IndexKeys()->CreateIndex();
      own->SetName(keys[1]->Name());
      // Each key pair yields a parent and a child column; only the child column is added, since
      // the index belongs to the child table A.
      for (int k = 0; k < keys[1]->KeyCount(); ++k) {
        QString parentColumn, childColumn;
        keys[1]->GetKey(k, parentColumn, childColumn);
        own->AddColumn(childColumn, false);
      }
    }
  }
  // Compares any model against T as a database and returns only the rows that do not end in " =",
  // so an empty list means nothing differs.
  auto rows = [&](TModelHolder& Model) {
    TCompareList list(&Model, &T, true);
    list.Compare();
    QStringList differing;
    for (const QString& r : Rows(list))
      if (!r.endsWith(QLatin1String(" ="))) differing.append(r);
    return differing;
  };
  // Against the model S, which has the key but neither the constraint flag nor the extra index,
  // still no row differs.
  EXPECT_EQ(rows(S), QStringList());
  // A model without the key.
  TModelHolder without;
  without.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/MYSQL5.ini"));
  AddTable(without, QStringLiteral("P"), {"*ID"});
  // The same P and A tables and unique index as before, but no relation, so the model has no
  // foreign key for T's key index to pair with.
  TDbTable* child = AddTable(without, QStringLiteral("A"), {"*ID", "X"});
  TIndexKey* unique = child->IndexKeys()->CreateIndex();
  unique->SetName(QStringLiteral("UX_A_X"));
  unique->AddColumn(QStringLiteral("X"), false);
  unique->FUnique = true;
  // Without the key, the index named after T's key now appears as a row ending " <".
  const QStringList left = rows(without);
  EXPECT_TRUE(left.contains(QStringLiteral("Index ") + keys[1]->Name() + QStringLiteral(" <")))
      << left.join(QLatin1Char('\n')).toStdString();
  // The unique constraint still pairs with the model's unique index, so dropping the key does not
  // also make UX_A_X differ.
  EXPECT_FALSE(left.contains(QStringLiteral("Unique Constraint UX_A_X <")));
}
