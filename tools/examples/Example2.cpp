// Example 2: a lending library, Firebird 2, with domains and generators.

#include "ExampleBuilder.h"

namespace {
QString Code(const char* Text) {
  QString s = QString::fromUtf8(Text).trimmed();
  s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return s;
}
} // namespace

// The calls keep the order that the builder checks: domains and generators come before the tables
// and auto-increment triggers that name them, tables before keys, checks and relationships, groups
// before routines, and Layout last.
void BuildExample2(TExampleBuilder& B) {
  TModel* o = B.Options();
  o->FTitle = QStringLiteral("Example 2 - Lending library");
  o->FCopyright = QStringLiteral("Sample model, free to use");
  o->FComments =
      QStringLiteral("Branches, books and copies, members, loans and fines of a library.");
  // With table triggers shown, EstimateSize adds one row per trigger and widens the box for
  // trigger names, so every table with an auto-increment trigger below gets a taller box.
  o->FShowTableTriggers = true;

  B.Domain("DM_NAME", "VARCHAR", "Length=80", "Names of organisations and places");
  B.Domain("DM_EMAIL", "VARCHAR", "Length=120", "E-mail addresses");
  B.Domain("DM_ISBN", "VARCHAR", "Length=17", "ISBN-13 with hyphens");
  // The MEMBER check CC_%TABLE_NP%_BLOCKED keeps columns of this domain at 0 or 1.
  B.Domain("DM_FLAG", "SMALLINT", "Default=0", "0 for no, 1 for yes");
  B.Domain("DM_MONEY", "NUMERIC", "Length=9|Decimals=2|Default=0", "Amounts in the local currency");
  // "SubType" must be a property that BLOB offers in the loaded schema, or Domain throws.
  B.Domain("DM_NOTE", "BLOB", "SubType=TEXT", "Free text of any length");
  // There is one generator for each "ai" key below, and each AutoIncTrigger call throws if its
  // generator is missing.
  const char* generators[] = {
      "GEN_BRANCH_ID", "GEN_PUBLISHER_ID", "GEN_AUTHOR_ID", "GEN_BOOK_ID",        "GEN_COPY_ID",
      "GEN_MEMBER_ID", "GEN_STAFF_ID",     "GEN_LOAN_ID",   "GEN_RESERVATION_ID", "GEN_FINE_ID"};
  // aitGenerator makes Sequence check "InitialValue" against the schema's generator properties.
  for (const char* g : generators)
    B.Sequence(g, aitGenerator, "InitialValue=0", "Key values of new rows");

  // "ai" requires a type that allows auto-increment or is a serial type; the flag set here is what
  // AutoIncTrigger checks later.
  B.Table("BRANCH",
          "BRANCH_ID INTEGER pk ai; NAME @DM_NAME nn; ADDRESS VARCHAR(200) nn;"
          "PHONE VARCHAR(30); OPENED_ON DATE",
          "Library branches");
  // The key of GENRE is a code, so it has neither "ai" nor a generator.
  B.Table("GENRE", "GENRE_CODE CHAR(4) pk # Short code shown on spine labels; NAME VARCHAR(60) nn",
          "Subject groups of the catalogue");
  B.Table("PUBLISHER",
          "PUBLISHER_ID INTEGER pk ai; NAME @DM_NAME nn; CITY VARCHAR(60); WEBSITE VARCHAR(120)",
          "Publishing houses");
  B.Table("AUTHOR",
          "AUTHOR_ID INTEGER pk ai; FIRST_NAME VARCHAR(60); LAST_NAME VARCHAR(60) nn;"
          "BORN_YEAR SMALLINT; NATIONALITY VARCHAR(40)",
          "Writers, editors and translators");
  B.Table("BOOK",
          "BOOK_ID INTEGER pk ai; ISBN @DM_ISBN nn; TITLE VARCHAR(200) nn; SUBTITLE VARCHAR(200);"
          "PUBLISHER_ID INTEGER; GENRE_CODE CHAR(4) nn; PUBLISHED_YEAR SMALLINT; PAGES SMALLINT;"
          "LANGUAGE_CODE CHAR(2) nn ='EN' # ISO 639-1 code; SUMMARY @DM_NOTE",
          "Titles in the catalogue, one row per edition");
  // The STATUS description runs across two literals, and the ";" that ends it comes after
  // "withdrawn". The description itself contains commas but no semicolon, so the column stays in
  // one piece.
  B.Table("BOOK_COPY",
          "COPY_ID INTEGER pk ai; BOOK_ID INTEGER nn; BRANCH_ID INTEGER nn;"
          "BARCODE VARCHAR(20) nn; STATUS CHAR(1) nn ='A' # A available, L lent, R reserved, X "
          "withdrawn;"
          "ACQUIRED_ON DATE nn =CURRENT_DATE; PRICE @DM_MONEY",
          "Physical copies of a book held by a branch");
  B.Table("STAFF",
          "STAFF_ID INTEGER pk ai; BRANCH_ID INTEGER nn; FIRST_NAME VARCHAR(60) nn;"
          "LAST_NAME VARCHAR(60) nn; ROLE_NAME VARCHAR(30) nn; EMAIL @DM_EMAIL nn",
          "Library employees");
  // IS_BLOCKED is a domain column, so it may not carry its own "=" default and gets 0 from
  // DM_FLAG. EXPIRES_ON has no default; the MEMBER trigger below fills it when it is null.
  B.Table("MEMBER",
          "MEMBER_ID INTEGER pk ai; CARD_NUMBER VARCHAR(20) nn; FIRST_NAME VARCHAR(60) nn;"
          "LAST_NAME VARCHAR(60) nn; EMAIL @DM_EMAIL; PHONE VARCHAR(30);"
          "HOME_BRANCH_ID INTEGER nn; JOINED_ON DATE nn =CURRENT_DATE; EXPIRES_ON DATE nn;"
          "IS_BLOCKED @DM_FLAG nn # Blocked members cannot borrow",
          "People with a library card");
  // A null RETURNED_ON marks an open loan; the trigger, the procedures and V_OVERDUE_LOANS all
  // rely on that.
  B.Table("LOAN",
          "LOAN_ID INTEGER pk ai; COPY_ID INTEGER nn; MEMBER_ID INTEGER nn; STAFF_ID INTEGER;"
          "LOAN_DATE DATE nn =CURRENT_DATE; DUE_DATE DATE nn; RETURNED_ON DATE;"
          "RENEWALS SMALLINT nn =0",
          "Copies lent to members");
  B.Table("RESERVATION",
          "RESERVATION_ID INTEGER pk ai; BOOK_ID INTEGER nn; MEMBER_ID INTEGER nn;"
          "PICKUP_BRANCH_ID INTEGER nn; RESERVED_AT TIMESTAMP nn =CURRENT_TIMESTAMP;"
          "STATUS CHAR(1) nn ='W' # W waiting, R ready, C cancelled, F fulfilled",
          "Members waiting for a title");
  B.Table("FINE",
          "FINE_ID INTEGER pk ai; LOAN_ID INTEGER nn; AMOUNT @DM_MONEY nn;"
          "ISSUED_ON DATE nn =CURRENT_DATE; PAID_ON DATE",
          "Charges for late returns");

  B.Unique("BOOK", "UQ_%TABLE_NP%_ISBN", "ISBN");
  B.Index("BOOK", "IX_%TABLE_NP%_TITLE", "TITLE");
  B.Index("AUTHOR", "IX_%TABLE_NP%_NAME", "LAST_NAME, FIRST_NAME");
  B.Unique("BOOK_COPY", "UQ_%TABLE_NP%_BARCODE", "BARCODE");
  B.Unique("MEMBER", "UQ_%TABLE_NP%_CARD", "CARD_NUMBER");
  B.Index("MEMBER", "IX_%TABLE_NP%_NAME", "LAST_NAME, FIRST_NAME");
  // MEMBER_ID followed by RETURNED_ON serves lookups of a member's open loans, whose RETURNED_ON
  // is null.
  B.Index("LOAN", "IX_%TABLE_NP%_OPEN", "MEMBER_ID, RETURNED_ON", "Open loans of a member");
  B.Index("LOAN", "IX_%TABLE_NP%_DUE", "DUE_DATE DESC");

  B.Check("LOAN", "CC_%TABLE_NP%_DUE", "[DUE_DATE] >= [LOAN_DATE]");
  // RENEWALS starts at 0, so with this bound a loan can be renewed at most three times.
  B.Check("LOAN", "CC_%TABLE_NP%_RENEWALS", "[RENEWALS] BETWEEN 0 AND 3",
          "A loan is renewed at most three times");
  B.Check("BOOK_COPY", "CC_%TABLE_NP%_STATUS", "[STATUS] IN ('A', 'L', 'R', 'X')");
  B.Check("RESERVATION", "CC_%TABLE_NP%_STATUS", "[STATUS] IN ('W', 'R', 'C', 'F')");
  // Fines must be positive; SP_ASSESS_FINES charges only loans that are at least one day late.
  B.Check("FINE", "CC_%TABLE_NP%_AMOUNT", "[AMOUNT] > 0");
  B.Check("MEMBER", "CC_%TABLE_NP%_EXPIRY", "[EXPIRES_ON] > [JOINED_ON]");
  B.Check("MEMBER", "CC_%TABLE_NP%_BLOCKED", "[IS_BLOCKED] IN (0, 1)");

  // ManyToMany builds the link table with a cascading key from each side and a primary key made of
  // both, then adds AUTHOR_ROLE. The layout and V_BOOK_AUTHORS refer to it as BOOK_AUTHOR.
  B.ManyToMany("AUTHOR", "BOOK",
               "AUTHOR_ROLE VARCHAR(20) nn ='AUTHOR' # Author, editor or translator",
               "Who wrote, edited or translated a book");
  B.Rel("BRANCH", "BOOK_COPY", {.DeleteRule = "NO ACTION"});
  B.Rel("BRANCH", "STAFF", {.DeleteRule = "NO ACTION"});
  // Without ChildColumns, Rel would look for BRANCH_ID in MEMBER and throw, because the column is
  // called HOME_BRANCH_ID.
  B.Rel("BRANCH", "MEMBER",
        {.ChildColumns = "HOME_BRANCH_ID",
         .DeleteRule = "NO ACTION",
         .Name = "FK_MEMBER_HOME_BRANCH",
         .ParentRole = "home of"});
  B.Rel("BRANCH", "RESERVATION",
        {.ChildColumns = "PICKUP_BRANCH_ID",
         .DeleteRule = "NO ACTION",
         .Name = "FK_RESERVATION_PICKUP_BRANCH"});
  // PUBLISHER_ID in BOOK may be null, which SET NULL needs.
  B.Rel("PUBLISHER", "BOOK", {.DeleteRule = "SET NULL"});
  B.Rel("GENRE", "BOOK", {.UpdateRule = "CASCADE", .DeleteRule = "NO ACTION"});
  B.Rel("BOOK", "BOOK_COPY", {.DeleteRule = "CASCADE", .FKIndex = true});
  B.Rel("BOOK", "RESERVATION", {.DeleteRule = "CASCADE"});
  // NO ACTION keeps members who have loans from being deleted, while their reservations cascade.
  B.Rel("MEMBER", "LOAN", {.DeleteRule = "NO ACTION", .ParentRole = "borrows"});
  B.Rel("BOOK_COPY", "LOAN", {.DeleteRule = "NO ACTION"});
  // STAFF_ID in LOAN is nullable, and the comment is stored in the relationship data.
  B.Rel("STAFF", "LOAN", {.DeleteRule = "SET NULL", .Comment = "Who handed the copy out"});
  B.Rel("MEMBER", "RESERVATION", {.DeleteRule = "CASCADE"});
  B.Rel("LOAN", "FINE", {.DeleteRule = "CASCADE"});

  // Each call needs the column's "ai" flag and an existing generator. The trigger takes its name
  // from the model template and its code from the schema template.
  B.AutoIncTrigger("BRANCH", "BRANCH_ID", "GEN_BRANCH_ID");
  B.AutoIncTrigger("PUBLISHER", "PUBLISHER_ID", "GEN_PUBLISHER_ID");
  B.AutoIncTrigger("AUTHOR", "AUTHOR_ID", "GEN_AUTHOR_ID");
  B.AutoIncTrigger("BOOK", "BOOK_ID", "GEN_BOOK_ID");
  B.AutoIncTrigger("BOOK_COPY", "COPY_ID", "GEN_COPY_ID");
  B.AutoIncTrigger("MEMBER", "MEMBER_ID", "GEN_MEMBER_ID");
  B.AutoIncTrigger("STAFF", "STAFF_ID", "GEN_STAFF_ID");
  B.AutoIncTrigger("LOAN", "LOAN_ID", "GEN_LOAN_ID");
  B.AutoIncTrigger("RESERVATION", "RESERVATION_ID", "GEN_RESERVATION_ID");
  B.AutoIncTrigger("FINE", "FINE_ID", "GEN_FINE_ID");
  // The trigger runs after each insert or update of a loan. An open loan marks its copy 'L', and
  // setting RETURNED_ON, as SP_RETURN_COPY does, marks it 'A' again.
  B.Trigger("LOAN", "TR_%TABLE_NP%_COPY_STATUS", Code(R"(
CREATE TRIGGER %TRIGGER_NAME% FOR %TABLE_NAME%
ACTIVE AFTER INSERT OR UPDATE POSITION 10
AS
BEGIN
  IF (NEW.RETURNED_ON IS NULL) THEN
    UPDATE BOOK_COPY SET STATUS = 'L' WHERE COPY_ID = NEW.COPY_ID;
  ELSE
    UPDATE BOOK_COPY SET STATUS = 'A' WHERE COPY_ID = NEW.COPY_ID;
END
)"),
            "Marks the copy lent or available");
  // The date arithmetic adds 365 days to JOINED_ON, and only when no expiry date was given.
  B.Trigger("MEMBER", "TR_%TABLE_NP%_EXPIRY", Code(R"(
CREATE TRIGGER %TRIGGER_NAME% FOR %TABLE_NAME%
ACTIVE BEFORE INSERT POSITION 10
AS
BEGIN
  IF (NEW.EXPIRES_ON IS NULL) THEN
    NEW.EXPIRES_ON = NEW.JOINED_ON + 365;
END
)"),
            "Cards run for one year unless stated otherwise");

  TDbRoutineGroup* loans = B.Group("LOAN_PROCEDURES");
  // The procedure takes the key itself from GEN_LOAN_ID and passes it in. With P_DAYS 21, DUE_DATE
  // is today plus 21, which passes CC_%TABLE_NP%_DUE for any P_DAYS of 0 or more. STAFF_ID stays
  // null, and the insert fires the copy-status trigger, which marks the copy 'L'.
  B.Routine(loans, "SP_CHECKOUT", "PROCEDURE", Code(R"(
CREATE PROCEDURE %ROUTINE_NAME% (
  P_COPY_ID INTEGER,
  P_MEMBER_ID INTEGER,
  P_DAYS SMALLINT)
RETURNS (
  NEW_LOAN_ID INTEGER)
AS
BEGIN
  NEW_LOAN_ID = NEXT VALUE FOR GEN_LOAN_ID;
  INSERT INTO LOAN (LOAN_ID, COPY_ID, MEMBER_ID, LOAN_DATE, DUE_DATE, RENEWALS)
  VALUES (:NEW_LOAN_ID, :P_COPY_ID, :P_MEMBER_ID, CURRENT_DATE, CURRENT_DATE + :P_DAYS, 0);
END
)"),
            "Lends a copy to a member for a number of days");
  // Only a loan with a null RETURNED_ON is closed, and a copy without an open loan is left
  // unchanged. The LOAN trigger then marks the copy 'A'.
  B.Routine(loans, "SP_RETURN_COPY", "PROCEDURE", Code(R"(
CREATE PROCEDURE %ROUTINE_NAME% (
  P_COPY_ID INTEGER)
AS
BEGIN
  UPDATE LOAN
     SET RETURNED_ON = CURRENT_DATE
   WHERE COPY_ID = :P_COPY_ID
     AND RETURNED_ON IS NULL;
END
)"),
            "Closes the open loan of a copy");
  // SUSPEND returns one row per open loan, which makes the procedure selectable. OVERDUE is 1 when
  // the due date is before today and 0 when it is today or later.
  B.Routine(loans, "SP_MEMBER_LOANS", "PROCEDURE", Code(R"(
CREATE PROCEDURE %ROUTINE_NAME% (
  P_MEMBER_ID INTEGER)
RETURNS (
  TITLE VARCHAR(200),
  DUE_DATE DATE,
  OVERDUE SMALLINT)
AS
BEGIN
  FOR SELECT B.TITLE, L.DUE_DATE,
             CASE WHEN L.DUE_DATE < CURRENT_DATE THEN 1 ELSE 0 END
        FROM LOAN L
        JOIN BOOK_COPY C ON C.COPY_ID = L.COPY_ID
        JOIN BOOK B ON B.BOOK_ID = C.BOOK_ID
       WHERE L.MEMBER_ID = :P_MEMBER_ID
         AND L.RETURNED_ON IS NULL
        INTO :TITLE, :DUE_DATE, :OVERDUE
  DO
    SUSPEND;
END
)"),
            "Open loans of a member, selectable");
  TDbRoutineGroup* fines = B.Group("FINE_PROCEDURES");
  // The fine is the days late times P_RATE: 10 days at 0.50 gives 5.00. The strict "<" leaves out
  // loans due today, which keeps AMOUNT above 0. NOT EXISTS charges each loan only once, so the
  // amount stays as it was on the first run.
  B.Routine(fines, "SP_ASSESS_FINES", "PROCEDURE", Code(R"(
CREATE PROCEDURE %ROUTINE_NAME% (
  P_RATE NUMERIC(9,2))
AS
BEGIN
  INSERT INTO FINE (LOAN_ID, AMOUNT, ISSUED_ON)
  SELECT L.LOAN_ID, (CURRENT_DATE - L.DUE_DATE) * :P_RATE, CURRENT_DATE
    FROM LOAN L
   WHERE L.RETURNED_ON IS NULL
     AND L.DUE_DATE < CURRENT_DATE
     AND NOT EXISTS (SELECT 1 FROM FINE F WHERE F.LOAN_ID = L.LOAN_ID);
END
)"),
            "Charges every overdue open loan once, per day late");

  // Only copies with status 'A' are counted, so a title with none on the shelf at a branch has no
  // row for that branch.
  B.View("V_AVAILABLE_COPIES", Code(R"(
CREATE VIEW %VIEW_NAME% AS
SELECT B.BOOK_ID, B.TITLE, R.NAME AS BRANCH_NAME, COUNT(*) AS AVAILABLE
  FROM BOOK B
  JOIN BOOK_COPY C ON C.BOOK_ID = B.BOOK_ID
  JOIN BRANCH R ON R.BRANCH_ID = C.BRANCH_ID
 WHERE C.STATUS = 'A'
 GROUP BY B.BOOK_ID, B.TITLE, R.NAME
)"),
         "Copies on the shelf per title and branch");
  // Subtracting dates gives whole days, so a loan due three days ago shows 3.
  B.View("V_OVERDUE_LOANS", Code(R"(
CREATE VIEW %VIEW_NAME% AS
SELECT L.LOAN_ID, M.CARD_NUMBER, M.LAST_NAME, B.TITLE, L.DUE_DATE,
       CURRENT_DATE - L.DUE_DATE AS DAYS_OVERDUE
  FROM LOAN L
  JOIN MEMBER M ON M.MEMBER_ID = L.MEMBER_ID
  JOIN BOOK_COPY C ON C.COPY_ID = L.COPY_ID
  JOIN BOOK B ON B.BOOK_ID = C.BOOK_ID
 WHERE L.RETURNED_ON IS NULL
   AND L.DUE_DATE < CURRENT_DATE
)"),
         "Loans past their due date");
  // A book without a BOOK_AUTHOR row does not appear.
  B.View("V_BOOK_AUTHORS", Code(R"(
CREATE VIEW %VIEW_NAME% AS
SELECT B.BOOK_ID, B.TITLE, A.LAST_NAME, A.FIRST_NAME, BA.AUTHOR_ROLE
  FROM BOOK_AUTHOR BA
  JOIN BOOK B ON B.BOOK_ID = BA.BOOK_ID
  JOIN AUTHOR A ON A.AUTHOR_ID = BA.AUTHOR_ID
)"),
         "Books with everyone who worked on them");

  // BOOK_AUTHOR must be in one subject's Tables, because Layout throws for any table left
  // unplaced, link tables included. The Circulation page's note counts 4 Tables plus 4 Extra.
  B.Layout({{.Name = "Catalogue",
             .Tables = {"GENRE", "PUBLISHER", "AUTHOR", "BOOK", "BOOK_AUTHOR"},
             .Others = {"V_BOOK_AUTHORS"},
             .Columns = 3},
            {.Name = "Branches",
             .Tables = {"BRANCH", "BOOK_COPY", "STAFF"},
             .Extra = {"BOOK"},
             .Others = {"V_AVAILABLE_COPIES"},
             .Columns = 3},
            {.Name = "Circulation",
             .Tables = {"MEMBER", "LOAN", "RESERVATION", "FINE"},
             .Extra = {"BOOK_COPY", "BOOK", "BRANCH", "STAFF"},
             .Others = {"V_OVERDUE_LOANS", "LOAN_PROCEDURES", "FINE_PROCEDURES"},
             .Columns = 4}},
           Code(R"(
%TITLE% (%DBMS%)
Key columns are numbered by generators through BEFORE INSERT triggers.
Domains keep names, money and flags alike; stored procedures lend and
return copies and assess fines for overdue loans.
)"));
}
