// Template expansion against model objects: the variables of each kind of
// object, their precedence, name formatting and the comparison ignore tags.

#include "ScriptFixture.h"
#include "foundation/Errors.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
QString ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EQvError& e) {
    return e.Message();
  }
  return QString();
}
} // namespace

// Walks one table through the default target's CREATE_TABLE template. The starred ID column
// becomes NOT NULL and supplies the PK_CUSTOMER constraint. The Length type property fills in
// VARCHAR2(40). Every line break in the result is CR LF, and the statement is closed by a slash on
// its own line.
TEST_F(ScriptTest, OracleWorkedExample) {
  TDbTable* t = AddTable(QStringLiteral("CUSTOMER"),
                         {QStringLiteral("*ID INTEGER"), QStringLiteral("NAME VARCHAR2")});
  // The length is a type property of the column, not part of the type text. Without it the
  // expected NAME VARCHAR2(40) would have no length to print.
  t->Columns()
      ->ColumnByName(QStringLiteral("NAME"))
      ->DataTypeDefValues()
      .Write(QStringLiteral("Length"), QStringLiteral("40"));
  // ASSERT, not EXPECT: the expected script names this key, so a missing primary key would
  // otherwise show up only as a confusing string difference.
  ASSERT_EQ(t->IndexKeys()->LocatePrimaryKey()->Name(), QStringLiteral("PK_CUSTOMER"));
  EXPECT_EQ(Expand(t, "CREATE_TABLE"),
            QStringLiteral("CREATE TABLE CUSTOMER (\r\n"
                           "  ID INTEGER NOT NULL,\r\n"
                           "  NAME VARCHAR2(40),\r\n"
                           "  CONSTRAINT PK_CUSTOMER PRIMARY KEY (ID)\r\n"
                           ")\r\n/"));

  // With an owner and enclosures the names are quoted part by part.
  t->SetName(QStringLiteral("SALES.CUSTOMER"));
  // With the owner part in the name and this model flag on, each part of SALES.CUSTOMER is
  // enclosed separately. Column names inside the statement are enclosed as well.
  M.Model()->FUseIdentifierEnclosures = true;
  const QString quoted = Expand(t, "CREATE_TABLE");
  EXPECT_TRUE(quoted.startsWith(QStringLiteral("CREATE TABLE \"SALES\".\"CUSTOMER\" (\r\n"
                                               "  \"ID\" INTEGER NOT NULL,")))
      << quoted.toStdString();
  // Without schemas in the definition the owner disappears from script names.
  M.Schema2()->SetUseSchemas(false);
  // With schemas switched off, TABLE_NAME drops the owner but still encloses what remains.
  // U_TABLE_SP still reports the owner, unenclosed, so a template that needs the schema can reach
  // it.
  EXPECT_EQ(t->ScriptValue(QStringLiteral("TABLE_NAME")), QStringLiteral("\"CUSTOMER\""));
  EXPECT_EQ(t->ScriptValue(QStringLiteral("U_TABLE_SP")), QStringLiteral("SALES"));
}

// Table-driven check of EncloseIdentifier against the generate option, the model flag and
// edge-case names. Both settings are rewritten on every iteration, so no row inherits state from
// the row before it.
TEST_F(ScriptTest, EnclosureOptionsAndEscaping) {
  const struct {
    // Generate option value, as the rows show: 0 never encloses, 1 always encloses, and 2 follows
    // the model flag.
    int Option;
    bool ModelOption;
    const char* Name;
    const char* Expected;
  } cases[] = {
      {2, false, "Order", "Order"},        // schema default, model says no
      {2, true, "Order", "\"Order\""},     // schema default, model says yes
      {1, false, "Order", "\"Order\""},    // always
      {0, true, "Order", "Order"},         // never
      {1, false, "  Order ", "\"Order\""}, // trimmed first
      {1, false, "", ""},                  // empty is never enclosed
      {1, false, "a\"b", "\"a\"\"b\""},    // closing quote doubled
  };
  for (const auto& c : cases) {
    Options().FUseEnclosures = c.Option;
    M.Model()->FUseIdentifierEnclosures = c.ModelOption;
    // The failure message carries the option and the name, so a failing row can be told apart from
    // the others.
    EXPECT_EQ(M.EncloseIdentifier(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Expected))
        << c.Option << " " << c.Name;
  }
  // Resets the option to "always", so the list and dotted-name checks below do not depend on
  // whichever row ran last.
  Options().FUseEnclosures = 1;
  // Each name is enclosed on its own, and the results are joined with a comma and a space.
  EXPECT_EQ(M.EncloseIdentifierStrings({QStringLiteral("A"), QStringLiteral("B")}),
            QStringLiteral("\"A\", \"B\""));
  // FormatObjectName splits on the full stop and encloses owner and object separately, giving
  // "S"."T" rather than a single quoted "S.T".
  EXPECT_EQ(M.FormatObjectName(QStringLiteral("S.T")), QStringLiteral("\"S\".\"T\""));
  // An object part holding a full stop stands alone.
  EXPECT_EQ(M.FormatObjectName(QStringLiteral("S.T.U")), QStringLiteral("\"T.U\""));

  // Other quote pairs double their own closing character.
  Load("MSSQLSERVER2008");
  // Load switches the target definition, and the quote pair changes with it. Each pair doubles
  // only its own closing character: a ] is doubled inside brackets, a back quote inside back
  // quotes.
  EXPECT_EQ(M.EncloseIdentifier(QStringLiteral("a]b")), QStringLiteral("[a]]b]"));
  Load("MYSQL5");
  EXPECT_EQ(M.EncloseIdentifier(QStringLiteral("a`b")), QStringLiteral("`a``b`"));
}

// A check stored on a column names the checked value with the word VALUE. Expansion replaces VALUE
// with the column name only where it stands as a whole word. An empty check removes the whole
// optional {...} section.
TEST_F(ScriptTest, ColumnCheckReplacesWholeWordValue) {
  TDbTable* t = AddTable(QStringLiteral("ITEM"), {QStringLiteral("QTY NUMBER")});
  TColumn* qty = t->Columns()->Items(0);
  const QString tpl = QStringLiteral("{ CHECK (%CHECK%)}");
  // No Check property is set yet, so %CHECK% is empty. The braces then drop their whole contents,
  // giving an empty string rather than " CHECK ()".
  EXPECT_EQ(qty->ParseDDL(tpl, false), QString());
  qty->DataTypeDefValues().Write(QStringLiteral("Check"), QStringLiteral("VALUE > 0"));
  // VALUE > 0 becomes QTY > 0, the column's own name.
  EXPECT_EQ(qty->ParseDDL(tpl, false), QStringLiteral(" CHECK (QTY > 0)"));
  qty->DataTypeDefValues().Write(QStringLiteral("Check"), QStringLiteral("VALUES > 0"));
  // VALUES is a different word, so the text is left exactly as written.
  EXPECT_EQ(qty->ParseDDL(tpl, false), QStringLiteral(" CHECK (VALUES > 0)"));

  // Case is ignored (value, Value). A letter, digit or underscore on either side (VALUE_1, XVALUE,
  // VALUE1, _VALUE) stops the word from matching. Text inside a quoted list is left as it is.
  const struct {
    const char* In;
    const char* Out;
  } words[] = {
      {"value", "X"},
      {"(Value>1) AND value<9", "(X>1) AND X<9"},
      {"VALUE_1 + XVALUE + VALUE1 + _VALUE", "VALUE_1 + XVALUE + VALUE1 + _VALUE"},
      {"VALUE IN ('a','b')", "X IN ('a','b')"},
      {"", ""},
  };
  // ReplaceValueWord is called directly with X, so the word rule is tested apart from any column
  // or template. Empty input must come back empty.
  for (const auto& w : words)
    EXPECT_EQ(ReplaceValueWord(QString::fromUtf8(w.In), QStringLiteral("X")),
              QString::fromUtf8(w.Out))
        << w.In;
}

// A name that nothing answers comes back wrapped in question marks. An unanswered variable
// therefore stays visible in the script instead of silently vanishing.
TEST_F(ScriptTest, UnknownVariablesAndPrecedence) {
  TDbTable* t = AddTable(QStringLiteral("T1"), {QStringLiteral("*ID")});
  // Lower-case table_name is not found, while %name% on the next line is still answered with the
  // table's name.
  EXPECT_EQ(t->ParseDDL(QStringLiteral("%table_name%"), false), QStringLiteral("?table_name?"));
  EXPECT_EQ(t->ParseDDL(QStringLiteral("%name%"), false), QStringLiteral("T1"));
  // ?UNKNOWN? is not empty, so the optional section is kept, leading space included.
  EXPECT_EQ(t->ParseDDL(QStringLiteral("{ %UNKNOWN%}"), false), QStringLiteral(" ?UNKNOWN?"));
  // Table variables are found ignoring case, after the table's own names.
  t->TableData()->FVariables = {QStringLiteral("Owner=app"), QStringLiteral("COLUMNS=no")};
  // Both spellings reach the user variable written as Owner=app.
  EXPECT_EQ(t->ParseDDL(QStringLiteral("%OWNER%/%owner%"), false), QStringLiteral("app/app"));
  // The user variable COLUMNS=no loses to the table's own COLUMNS, which gives the column list. A
  // user variable cannot replace a built-in name.
  EXPECT_EQ(t->ParseDDL(QStringLiteral("%COLUMNS%"), false),
            QStringLiteral("\r\n  ID INTEGER NOT NULL"));
  // A column answers type properties after its own variables.
  TColumn* c = t->Columns()->Items(0);
  // A column falls back to its table for TABLE_NAME, while NAME gives the column's own name, ID.
  EXPECT_EQ(c->ScriptValue(QStringLiteral("TABLE_NAME")), QStringLiteral("T1"));
  EXPECT_EQ(c->ScriptValue(QStringLiteral("NAME")), QStringLiteral("ID"));
  // An unknown name on a column is marked with question marks, the same as on a table.
  EXPECT_EQ(c->ScriptValue(QStringLiteral("XYZ")), QStringLiteral("?XYZ?"));
  // Variable names of the tables are upper case only.
  EXPECT_EQ(c->ScriptValue(QStringLiteral("column_name")), QStringLiteral("?column_name?"));
  // Table-level values have only three names.
  EXPECT_EQ(ErrorOf([&] { t->TableData()->GetValue(QStringLiteral("COLUMNS")); }),
            QStringLiteral("Invalid tag in TableData.GetValue"));
}

// Sequences behave differently from tables here: a name they do not answer expands to nothing, not
// to a marked name.
TEST_F(ScriptTest, SequencesAnswerUnknownNamesWithNothing) {
  TSequence* s = M.Sequences()->Add(QStringLiteral("SEQ_A"), aitSequence);
  // Only Increment is written. So %CACHE% empties its section, the BY section survives as " BY 5",
  // and the empty %NAME% leaves the two bars side by side: X BY 5||.
  s->FProperties.Write(QStringLiteral("Increment"), QStringLiteral("5"));
  EXPECT_EQ(s->ParseDDL(QStringLiteral("X{ CACHE %CACHE%}{ BY %INCREMENT%}|%NAME%|"), false),
            QStringLiteral("X BY 5||"));
  // The full CREATE_SEQUENCE template reads the same Increment property for INCREMENT BY 5.
  EXPECT_EQ(Expand(s, "CREATE_SEQUENCE"),
            QStringLiteral("CREATE SEQUENCE SEQ_A INCREMENT BY 5 START WITH 1\r\n/"));
}

TEST_F(ScriptTest, KeysAndIndexes) {
  TDbTable* t = AddTable(QStringLiteral("T1"),
                         {QStringLiteral("*A"), QStringLiteral("*B"), QStringLiteral("C")});
  // A key object that lost its columns keeps its name; the flags give them.
  t->IndexKeys()->LocatePrimaryKey()->ClearColumns();
  EXPECT_EQ(t->ScriptValue(QStringLiteral("PRIMARYKEY")),
            QStringLiteral("\r\n  CONSTRAINT PK_T1 PRIMARY KEY (A, B)"));
  // Primary key columns flagged without a key object: the name clause vanishes.
  delete t->IndexKeys()->LocatePrimaryKey();
  EXPECT_EQ(t->ScriptValue(QStringLiteral("PRIMARYKEY")),
            QStringLiteral("\r\n  PRIMARY KEY (A, B)"));
  EXPECT_EQ(t->ScriptValue(QStringLiteral("DROP_PRIMARYKEY")), QString());

  TIndexKey* ix = t->IndexKeys()->CreateIndex();
  // The second argument marks descending order: C is descending and A ascending. Columns keep the
  // order in which they were added.
  ix->AddColumn(QStringLiteral("C"), true);
  ix->AddColumn(QStringLiteral("A"), false);
  // A key length for the first column only. It is ignored until the definition turns key lengths
  // on.
  ix->FKeyLength[0] = QStringLiteral("10");
  ix->FUnique = true;
  // Oracle: key order yes, key length no.
  EXPECT_EQ(ix->ScriptValue(QStringLiteral("INDEX_COLUMNS")), QStringLiteral("C DESC, A"));
  // CONSTRAINT_COLUMNS lists the same columns without any order keyword, for constraint clauses.
  EXPECT_EQ(ix->ScriptValue(QStringLiteral("CONSTRAINT_COLUMNS")), QStringLiteral("C, A"));
  EXPECT_EQ(ix->ScriptValue(QStringLiteral("INDEX_TYPE")), QStringLiteral("UNIQUE"));
  EXPECT_EQ(ix->ScriptValue(QStringLiteral("INDEX_SORT")), QStringLiteral("DESC"));
  // Both UNIQUE and the ordered column list flow into the full CREATE_INDEX statement for the
  // index named IX_T11.
  EXPECT_EQ(Expand(ix, "CREATE_INDEX"),
            QStringLiteral("CREATE UNIQUE INDEX IX_T11 ON T1 (C DESC, A)\r\n/"));
  M.Schema2()->SetIndexKeyLength(true);
  // Once key lengths are on, the length sits between the column name and its sort keyword: C(10)
  // DESC.
  EXPECT_EQ(ix->ScriptValue(QStringLiteral("INDEX_COLUMNS")), QStringLiteral("C(10) DESC, A"));
  // Index properties of the definition are variables, empty when unset.
  ix->FProperties.Write(QStringLiteral("Compress"), QStringLiteral("COMPRESS"));
  // The property is written as Compress and read as compress, so the lookup ignores case.
  EXPECT_EQ(ix->ScriptValue(QStringLiteral("compress")), QStringLiteral("COMPRESS"));
  EXPECT_EQ(ix->ScriptValue(QStringLiteral("LOGGING")), QString());

  // Unique constraints and check constraints inside CREATE TABLE.
  ix->FConstraint = true;
  // NewItem returns the collection's base item type, hence the cast to set the check's own fields.
  auto* cc = static_cast<TCheckConstraint*>(t->TableData()->CheckConstraints()->NewItem());
  cc->SetName(QStringLiteral("CC_T1"));
  // The condition is stored with bracketed names and a trailing line break. The expected CHECK (A
  // < B) shows that both the brackets and the break are removed on output.
  cc->FCondition = QStringLiteral("[A] < [B]\r\n");
  EXPECT_EQ(t->ScriptValue(QStringLiteral("UNIQUECONSTRAINTS")),
            QStringLiteral("\r\n  CONSTRAINT IX_T11 UNIQUE (C, A)"));
  EXPECT_EQ(t->ScriptValue(QStringLiteral("CHECKCONSTRAINTS")),
            QStringLiteral("\r\n  CONSTRAINT CC_T1 CHECK (A < B)"));
  // Unlike the CREATE TABLE fragments above, which start with a line break, the drop variable is a
  // complete statement with its terminator and a blank line.
  EXPECT_EQ(t->ScriptValue(QStringLiteral("DROP_CHECKCONSTRAINTS")),
            QStringLiteral("ALTER TABLE T1 DROP CONSTRAINT CC_T1\r\n/\r\n\r\n"));
}

TEST_F(ScriptTest, RelationshipsAndRules) {
  TDbTable* p = AddTable(QStringLiteral("P"), {QStringLiteral("*ID")});
  TDbTable* c = AddTable(QStringLiteral("C"), {QStringLiteral("*ID")});
  // The relation's name and its target column names are read back below rather than hard-coded, so
  // the expected text does not rely on how they are derived.
  TDbRelation* r = Connect(p, c);
  const QString tpl = QStringLiteral("{ ON DELETE %DELETE_RULE%}");
  // With no delete rule, the whole ON DELETE section disappears.
  EXPECT_EQ(r->ParseDDL(tpl, false), QString());
  r->RelationData()->FDeleteRule = QStringLiteral("CASCADE");
  EXPECT_EQ(r->ParseDDL(tpl, false), QStringLiteral(" ON DELETE CASCADE"));
  // The placeholders are filled with the relation's own name and its target columns joined by a
  // comma and a space.
  EXPECT_EQ(Expand(r, "CREATE_FOREIGNKEY"),
            QStringLiteral("ALTER TABLE C ADD CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES P (ID) ON "
                           "DELETE CASCADE\r\n/")
                .arg(r->Name(), r->RelationData()->FTargetColumns.join(QStringLiteral(", "))));
  // Inline foreign keys need both options.
  EXPECT_EQ(c->ScriptValue(QStringLiteral("FOREIGNKEYCONSTRAINTS")), QString());
  Options().FTableFKConstraints = true;
  EXPECT_TRUE(c->ScriptValue(QStringLiteral("FOREIGNKEYCONSTRAINTS")).contains(u"REFERENCES P"));
  Options().FForeignKeys = false;
  // Switching FForeignKeys off removes the clause again. Both options have to be on for the inline
  // constraint.
  EXPECT_EQ(c->ScriptValue(QStringLiteral("FOREIGNKEYCONSTRAINTS")), QString());
}

TEST_F(ScriptTest, UnlinkedRelationshipScriptsItsStoredTableNames) {
  // This relation is never linked to any table, so only the names stored on it are available to
  // the script.
  auto* r = new TDbRelation(Main()->ObjectList());
  r->SetName(QStringLiteral("FK_LOOSE"));
  r->SourceName = QStringLiteral("SALES.PARENT_T");
  r->TargetName = QStringLiteral("CHILD_T");
  // ASSERT: the fallback to stored names is what is under test. A relation that found its source
  // table would make the checks below meaningless.
  ASSERT_EQ(r->SourceTable(), nullptr);
  EXPECT_EQ(r->ScriptValue(QStringLiteral("PKTABLE_NAME")), QStringLiteral("SALES.PARENT_T"));
  EXPECT_EQ(r->ScriptValue(QStringLiteral("FKTABLE_NAME")), QStringLiteral("CHILD_T"));
  // Formatted as a table's own name would be.
  M.Model()->FUseIdentifierEnclosures = true;
  // The stored name is split and enclosed part by part, exactly as a table name is.
  EXPECT_EQ(r->ScriptValue(QStringLiteral("PKTABLE_NAME")),
            QStringLiteral("\"SALES\".\"PARENT_T\""));
  EXPECT_EQ(r->ScriptValue(QStringLiteral("FKTABLE_NAME")), QStringLiteral("\"CHILD_T\""));
}

TEST_F(ScriptTest, NotNullRules) {
  Load("POSTGRESQL9");
  // The first column is starred with type SERIAL. The second and fourth are flagged with !, and
  // the third is plain. The fourth uses a type the target does not define.
  TDbTable* t =
      AddTable(QStringLiteral("T"), {QStringLiteral("*ID SERIAL"), QStringLiteral("!A INTEGER"),
                                     QStringLiteral("B INTEGER"), QStringLiteral("!X NOSUCHTYPE")});
  auto notNull = [&](int i) {
    return t->Columns()->Items(i)->ScriptValue(QStringLiteral("NOTNULL"));
  };
  // The primary key column gets no NOT NULL here, even though it cannot be null.
  EXPECT_EQ(notNull(0), QString());
  EXPECT_EQ(notNull(1), QStringLiteral("NOT NULL"));
  EXPECT_EQ(notNull(2), QString());
  // The undefined type suppresses NOT NULL even though the column is flagged.
  EXPECT_EQ(notNull(3), QString());
  // With the NULL keyword option, nullable columns say NULL. The flagged column with the undefined
  // type also gets NULL, and the key column still gets nothing.
  Options().FApplyNullKeyword = true;
  EXPECT_EQ(notNull(0), QString());
  EXPECT_EQ(notNull(1), QStringLiteral("NOT NULL"));
  EXPECT_EQ(notNull(2), QStringLiteral("NULL"));
  EXPECT_EQ(notNull(3), QStringLiteral("NULL"));
}

TEST_F(ScriptTest, DomainsInColumnsAndDeclarations) {
  Load("POSTGRESQL9");
  TDomain* d = M.Domains()->Add(QStringLiteral("D_QTY"), QStringLiteral("INTEGER"));
  d->DataTypeDefValues().Write(QStringLiteral("Check"), QStringLiteral("VALUE > 0"));
  d->DataTypeDefValues().Write(QStringLiteral("Default"), QStringLiteral("1"));
  // The column's type refers to the domain D_QTY, as the DATA_TYPE check below confirms.
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("QTY @D_QTY")});
  TColumn* c = t->Columns()->Items(0);
  EXPECT_EQ(c->ScriptValue(QStringLiteral("DATA_TYPE")), QStringLiteral("D_QTY"));
  // The domain's check and default are not repeated on the column while the domain itself is
  // scripted.
  EXPECT_EQ(c->ScriptValue(QStringLiteral("CHECK")), QString());
  EXPECT_EQ(c->ScriptValue(QStringLiteral("DEFAULT")), QString());
  // The declaration keeps VALUE, which PostgreSQL and Firebird need.
  EXPECT_EQ(Expand(d, "CREATE_DOMAIN"),
            QStringLiteral("CREATE DOMAIN D_QTY AS INTEGER DEFAULT 1 CHECK (VALUE > 0);"));
  // DOMAIN_CHECK puts the domain name in place of VALUE: VALUE > 0 becomes D_QTY > 0.
  EXPECT_EQ(d->ScriptValue(QStringLiteral("DOMAIN_CHECK")), QStringLiteral("D_QTY > 0"));
  // Written as the native type, the column carries the domain's rules itself.
  Options().FNativeDomains = true;
  EXPECT_EQ(c->ScriptValue(QStringLiteral("DATA_TYPE")), QStringLiteral("INTEGER"));
  EXPECT_EQ(c->ScriptValue(QStringLiteral("CHECK")), QStringLiteral("QTY > 0"));
  EXPECT_EQ(c->ScriptValue(QStringLiteral("DEFAULT")), QStringLiteral("1"));
}

TEST_F(ScriptTest, CommentsBecomeSafeStringLiterals) {
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("*ID")});
  // This text tries to close the literal and append a statement of its own. The expected output
  // keeps all of it inside one literal because every apostrophe is doubled. The trailing line
  // breaks are dropped.
  t->TableData()->SetComment(QStringLiteral("Bob's table'); DROP TABLE X; --\r\n\r\n"));
  t->Columns()->Items(0)->SetDescription(QStringLiteral("it's"));
  EXPECT_EQ(
      t->ScriptValue(QStringLiteral("TABLE_COMMENT")),
      QStringLiteral("COMMENT ON TABLE T IS 'Bob''s table''); DROP TABLE X; --'\r\n/\r\n\r\n"));
  // Column comments are escaped the same way: it's becomes 'it''s'.
  EXPECT_EQ(t->ScriptValue(QStringLiteral("TABLE_COLUMN_COMMENTS")),
            QStringLiteral("COMMENT ON COLUMN T.ID IS 'it''s'\r\n/\r\n\r\n"));
  // Trailing breaks are trimmed whatever their mix of CR LF and LF. The break in the middle stays.
  EXPECT_EQ(ScriptCommentText(QStringLiteral("a\r\nb\n\r\n")), QStringLiteral("a\r\nb"));
  // Blank comments are written only when asked for.
  t->TableData()->SetComment(QStringLiteral("  "));
  // A comment of spaces only counts as blank, so no statement is written for it.
  EXPECT_EQ(t->ScriptValue(QStringLiteral("TABLE_COMMENT")), QString());
  Options().FEmptyComments = true;
  // With FEmptyComments, the blank comment is written with its two spaces kept inside the literal.
  EXPECT_EQ(t->ScriptValue(QStringLiteral("TABLE_COMMENT")),
            QStringLiteral("COMMENT ON TABLE T IS '  '\r\n/\r\n\r\n"));
}

TEST_F(ScriptTest, IgnoreTagsBlankVariablesInNestedExpansion) {
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("NAME VARCHAR2")});
  TColumn* c = t->Columns()->Items(0);
  // Length_semantics adds CHAR after the length, but only when it is not ignored.
  c->DataTypeDefValues().Write(QStringLiteral("Length"), QStringLiteral("40"));
  c->DataTypeDefValues().Write(QStringLiteral("Length_semantics"), QStringLiteral("CHAR"));
  // The template comes from the loaded definition, so the test follows that target's own
  // TABLE_COLUMN text.
  const QString tpl = M.Schema2()->GetScriptTag(u"TABLE_COLUMN");
  // Expanded without a tag name, nothing is ignored, and the result is VARCHAR2(40 CHAR).
  EXPECT_EQ(c->ParseDDL(tpl, false), QStringLiteral("\r\n  NAME VARCHAR2(40 CHAR)"));
  // Expanded under the TABLE_COLUMN tag, the semantics are left out, giving VARCHAR2(40).
  EXPECT_EQ(c->ParseDDL(QStringLiteral("TABLE_COLUMN"), tpl, false),
            QStringLiteral("\r\n  NAME VARCHAR2(40)"));
  // The ignore section must be empty after the expansion, so it cannot blank variables in later
  // expansions of the same column.
  EXPECT_TRUE(c->FParseIgnoreSection.isEmpty());
  // A failing expansion still leaves the section.
  EXPECT_EQ(
      ErrorOf([&] { c->ParseDDL(QStringLiteral("TABLE_COLUMN"), QStringLiteral("{x"), false); }),
      QStringLiteral("Closing bracket \"}\" expected"));
  // The unclosed brace makes expansion throw, and the section is still cleared, so the error path
  // restores state as well.
  EXPECT_TRUE(c->FParseIgnoreSection.isEmpty());
}

TEST_F(ScriptTest, CodeSubstitutionInTriggersRoutinesAndViews) {
  TDbTable* t = AddTable(QStringLiteral("APP.T"), {QStringLiteral("*ID"), QStringLiteral("V")});
  auto* tr = static_cast<TTrigger*>(t->TableData()->Triggers()->NewItem());
  tr->SetName(QStringLiteral("TR_T"));
  // The stored code mixes a lower-case variable, a braced text, the auto-increment variables and
  // the terminator, with trailing blank lines.
  tr->FCode =
      QStringLiteral("CREATE TRIGGER %trigger_name% ON %TABLE_NAME% {[V]} :=%AUTO_INCREMENT%"
                     "(%AI_COLUMN%)%TERM%\r\n\r\n");
  // trigger_name is answered in lower case, and TABLE_NAME keeps the owner APP. {[V]} keeps its
  // braces but loses the square brackets. With no sequence set, AUTO_INCREMENT gives *** UNKNOWN
  // *** and AI_COLUMN is empty. The trailing breaks give way to a single terminator.
  EXPECT_EQ(tr->ScriptValue(QStringLiteral("TRIGGER_CODE")),
            QStringLiteral("CREATE TRIGGER TR_T ON APP.T {V} :=*** UNKNOWN ***()\r\n/"));
  tr->FAI_Sequence = QStringLiteral("APP.SEQ");
  tr->FAI_Column = QStringLiteral("ID");
  // Once the sequence and the column are set, both are filled in: :=APP.SEQ(ID).
  EXPECT_TRUE(tr->ScriptValue(QStringLiteral("TRIGGER_CODE")).endsWith(u":=APP.SEQ(ID)\r\n/"));

  auto* v = new TDbView(Main()->ObjectList());
  v->SetName(QStringLiteral("APP.V1"));
  v->ViewData()->FSQL =
      QStringLiteral("CREATE VIEW %VIEW_NAME% AS SELECT '{x}' FROM %view_np%\r\n");
  // '{x}' in the view code stays as written rather than being read as a section. %VIEW_NAME% keeps
  // APP, while %view_np% gives V1 alone.
  EXPECT_EQ(v->ScriptValue(QStringLiteral("VIEW_CODE")),
            QStringLiteral("CREATE VIEW APP.V1 AS SELECT '{x}' FROM V1"));

  auto* g = new TDbRoutineGroup(Main()->ObjectList());
  TRoutine* r = g->GroupData()->CreateRoutine();
  r->SetName(QStringLiteral("APP.P1"));
  // The empty braces in routine code are also kept as written. ROUTINE_SP and ROUTINE_NP give APP
  // and P1, and %TERM% becomes CR LF and a slash.
  r->FCreateScript = QStringLiteral("CREATE %ROUTINE_SP%.%ROUTINE_NP% BEGIN { } END%TERM%");
  EXPECT_EQ(r->ScriptValue(QStringLiteral("ROUTINE_CODE")),
            QStringLiteral("CREATE APP.P1 BEGIN { } END\r\n/"));
  // The drop template uses the full owner-qualified name.
  EXPECT_EQ(Expand(r, "DROP_ROUTINE"), QStringLiteral("DROP PROCEDURE APP.P1\r\n/"));
}

namespace {
// Whether Text ends outside every single-quoted literal, read as the target
// reads it: enclosed identifiers are skipped, and on some targets a backslash
// escapes the next character of a literal.
bool EndsOutsideLiterals(const QString& Text, bool Backslashes) {
  // Flipped at every apostrophe. A doubled '' flips twice and so leaves the state unchanged. For
  // example, 'it''s' goes in, out, in, out, and ends outside.
  bool inside = false;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar c = Text[i];
    if (c == u'\'') {
      inside = !inside;
    } else if (inside) {
      // On backslash targets, the character after a backslash is skipped, so \' does not close the
      // literal. On other targets a backslash is an ordinary character.
      if (Backslashes && c == u'\\') ++i;
    } else if (c == u'"' || c == u'`' || c == u'[') {
      // A bracket closes with ], the other two characters with themselves. Apostrophes inside an
      // enclosed identifier are stepped over and never flip the state.
      const QChar close = c == u'[' ? QChar(u']') : c;
      // A doubled closing character stays inside the identifier.
      for (++i; i < Text.size(); ++i) {
        if (Text[i] != close) continue;
        if (i + 1 < Text.size() && Text[i + 1] == close) {
          ++i;
          continue;
        }
        // The closing character has been found; the outer loop's ++i moves past it.
        break;
      }
    }
  }
  // False when the text ends inside an unterminated literal, which is the sign that some name or
  // comment was escaped too little.
  return !inside;
}
} // namespace

TEST_F(ScriptTest, NamesAndTextsInsideStringLiteralsAreEscaped) {
  enum TKind { kTable, kColumn, kDomain, kRoutine };
  // In MYSQL5 a comment's backslashes are doubled as well as its apostrophes: it\'s becomes
  // it\\''s. The other targets double only apostrophes. An enclosed name doubles its identifier
  // closer first and then the apostrophes of the literal around it: x'y]z gives [x''y]]z].
  const struct {
    const char* Target;
    TKind Kind;
    bool Enclose;
    const char* Tag;
    // For kColumn the text is a table name and a column, split on the space below.
    const char* Name; // table, "table column", domain or routine
    const char* Comment;
    const char* Expected; // part of the statement
  } cases[] = {
      {"POSTGRESQL9", kTable, false, "COMMENT_TABLE", "T", "it's C:\\dir\\",
       "COMMENT ON TABLE T IS 'it''s C:\\dir\\';"},
      {"POSTGRESQL9", kRoutine, false, "DROP_ROUTINE", "o'f", "",
       "= lower('o''f') OR (lower(p.proname) = lower('o''f') AND"},
      {"POSTGRESQL9", kRoutine, false, "COMMENT_ROUTINE", "o'f", "it's",
       "lower('o''f') OR (lower(p.proname) = lower('o''f') AND"},
      {"POSTGRESQL9", kRoutine, false, "COMMENT_ROUTINE", "f", "it's", "quote_literal('it''s')"},
      {"FIREBIRD15", kDomain, false, "COMMENT_DOMAIN", "O'Brien", "it's",
       "UPDATE RDB$FIELDS SET RDB$DESCRIPTION = 'it''s' WHERE RDB$FIELD_NAME = "
       "UPPER('O''Brien');"},
      {"FIREBIRD15", kColumn, true, "COMMENT_COLUMN", "it's a'b", "x\\",
       "SET RDB$DESCRIPTION = 'x\\' WHERE RDB$RELATION_NAME = UPPER('it''s') AND "
       "RDB$FIELD_NAME = UPPER('a''b')"},
      {"MSSQLSERVER2008", kColumn, true, "COMMENT_COLUMN", "dbo.it's a'b", "50% 'off'",
       "EXEC sp_addextendedproperty N'MS_Description', N'50% ''off''', N'SCHEMA', @Schema, "
       "N'TABLE', N'it''s', N'COLUMN', N'a''b'"},
      {"MSSQLSERVER2008", kDomain, true, "COMMENT_DOMAIN", "x'y]z", "",
       "SET @Name = PARSENAME(N'[x''y]]z]', 1)"},
      {"MYSQL5", kColumn, false, "TABLE_COLUMN", "T C", "ends in \\", " COMMENT 'ends in \\\\'"},
      {"MYSQL5", kColumn, false, "TABLE_COLUMN", "T C", "it\\'s", " COMMENT 'it\\\\''s'"},
      {"MYSQL5", kTable, false, "COMMENT_TABLE", "T", "C:\\dir\\ it's",
       "ALTER TABLE T COMMENT = 'C:\\\\dir\\\\ it''s';"},
      {"ORACLE11G", kTable, false, "COMMENT_TABLE", "T", "C:\\dir\\ it's",
       "COMMENT ON TABLE T IS 'C:\\dir\\ it''s'"},
      {"ORACLE11G", kColumn, true, "COMMENT_COLUMN", "T a'b", "it's",
       "COMMENT ON COLUMN \"T\".\"a'b\" IS 'it''s'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Target) + " " + c.Tag + " " + c.Name);
    Load(c.Target);
    // Enclose maps to the option value 1 (always enclose) or 0 (never enclose).
    Options().FUseEnclosures = c.Enclose ? 1 : 0;
    const QString name = QString::fromUtf8(c.Name);
    const QString comment = QString::fromUtf8(c.Comment);
    TInterfaceObject* o = nullptr;
    switch (c.Kind) {
    case kTable: {
      TDbTable* t = AddTable(name, {QStringLiteral("ID")});
      t->TableData()->SetComment(comment);
      o = t;
      break;
    }
    case kColumn: {
      const QStringList parts = name.split(u' ');
      // The second word is passed as the column specification exactly as written.
      TColumn* col = AddTable(parts[0], {parts[1]})->Columns()->Items(0);
      col->SetDescription(comment);
      o = col;
      break;
    }
    case kDomain: {
      TDomain* d = M.Domains()->Add(name, QStringLiteral("INTEGER"));
      d->FComments = comment;
      o = d;
      break;
    }
    case kRoutine: {
      auto* g = new TDbRoutineGroup(Main()->ObjectList());
      TRoutine* r = g->GroupData()->CreateRoutine();
      r->SetName(name);
      r->FComments = comment;
      o = r;
      break;
    }
    }
    const QString sql = Expand(o, c.Tag);
    // Containment rather than equality: only the escaped fragment matters, not the rest of each
    // target's statement.
    EXPECT_TRUE(sql.contains(QString::fromUtf8(c.Expected))) << sql.toStdString();
    // The ending check reads literals with the loaded definition's own backslash setting, the same
    // one the expansion used.
    EXPECT_TRUE(EndsOutsideLiterals(sql, M.Schema2()->BackslashEscapesInLiterals()))
        << sql.toStdString();
  }
}

TEST_F(ScriptTest, BackslashEscapingIsTheDefinitionsSetting) {
  const struct {
    const char* Target;
    bool Backslashes;
  } cases[] = {{"MYSQL3", true},     {"MYSQL5", true},     {"POSTGRESQL9", false},
               {"ORACLE11G", false}, {"FIREBIRD2", false}, {"MSSQLSERVER2012", false},
               {"SQLITE3", false}};
  for (const auto& c : cases) {
    Load(c.Target);
    // Only the two MYSQL targets escape with backslashes by default.
    EXPECT_EQ(M.Schema2()->BackslashEscapesInLiterals(), c.Backslashes) << c.Target;
  }
  // The setting wins over the name either way.
  Load("MYSQL5");
  M.Schema2()->SetLiteralBackslashEscape(false);
  EXPECT_FALSE(M.Schema2()->BackslashEscapesInLiterals());
  Load("POSTGRESQL9");
  // With backslashes now on for POSTGRESQL9, the comment a\'b comes out as a\\''b: the backslash
  // is doubled and so is the apostrophe.
  M.Schema2()->SetLiteralBackslashEscape(true);
  EXPECT_TRUE(M.Schema2()->BackslashEscapesInLiterals());
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("A VARCHAR")});
  t->TableData()->SetComment(QStringLiteral("a\\'b"));
  EXPECT_TRUE(Expand(t, "COMMENT_TABLE").contains(QStringLiteral("a\\\\''b")))
      << Expand(t, "COMMENT_TABLE").toStdString();
  // A file written before the setting existed keeps what its name gave it.
  M.Schema2()->SetLiteralBackslashEscape(std::nullopt);
  M.Schema2()->SetName(QStringLiteral("MariaDB 10"));
  EXPECT_TRUE(M.Schema2()->BackslashEscapesInLiterals());
  M.Schema2()->SetName(QStringLiteral("PostgreSQL 9"));
  EXPECT_FALSE(M.Schema2()->BackslashEscapesInLiterals());
}

// A name and a text holding quotes survive a real round trip through SQLite:
// the table is created under the name and found again by a catalogue lookup.
TEST_F(ScriptTest, ApostropheNamesRunInSQLite) {
  const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
  // The test skips rather than fails when no sqlite3 executable is found on the search path.
  if (sqlite.isEmpty()) GTEST_SKIP() << "sqlite3 is not installed";
  Load("SQLITE3");
  Options().FUseEnclosures = 1;
  // Both the table name and the column name contain apostrophes. Enclosure is always on, so they
  // are written as quoted identifiers.
  TDbTable* t = AddTable(QStringLiteral("it's"), {QStringLiteral("*a'b INTEGER")});
  t->TableData()->SetComment(QStringLiteral("x'); DROP TABLE \"it's\"; --"));
  // A hand-written template that puts variables inside single quotes. The apostrophes of the name
  // and the comment must come out doubled. The double quotes stay single, since they do not
  // delimit the literal.
  const QString lookup =
      t->ParseDDL(QStringLiteral("SELECT name, '%COMMENTS%' FROM sqlite_master WHERE type = "
                                 "'table' AND name = '%U_TABLE_NP%'%TERM%"),
                  false);
  EXPECT_EQ(lookup, QStringLiteral("SELECT name, 'x''); DROP TABLE \"it''s\"; --' FROM "
                                   "sqlite_master WHERE type = 'table' AND name = 'it''s';"));
  QProcess p;
  // -bail stops the shell at the first failing statement, so a broken escape shows as a non-zero
  // exit code. :memory: keeps nothing on disk.
  p.start(sqlite, {QStringLiteral("-bail"), QStringLiteral(":memory:")});
  ASSERT_TRUE(p.waitForStarted());
  p.write((Expand(t, "CREATE_TABLE") + QStringLiteral("\n") + lookup + QStringLiteral("\n") +
           QStringLiteral("SELECT COUNT(*) FROM sqlite_master;\n"))
              .toUtf8());
  // Closing the write channel ends the shell's input, which is what lets it finish and exit.
  p.closeWriteChannel();
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // The lookup row returns the name and the comment unchanged, with the shell's bar separator
  // between them. The final count of 1 shows the DROP text stayed inside its literal and ran as no
  // statement.
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()),
            QStringLiteral("it's|x'); DROP TABLE \"it's\"; --\n1\n"));
}
