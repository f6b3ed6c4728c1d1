/*
 * Reads an Ingres catalogue into the shared catalogue objects. The name listers query iitables,
 * iiprocedures, iisequences and iischema. The Reverse methods fill in columns, comments, indexes,
 * constraints, foreign keys, rules, views, procedures and sequences for objects the catalogue
 * already knows, and skip rows for any others. Most definitions arrive as ordered text segments
 * that are joined before use. Key and check columns are pulled from that text by the
 * balanced-parenthesis helpers at the top, with ParseIngresForeignKey pairing child and parent
 * columns.
 */
#include "dbaccess/CatalogProductReaders.h"
#include "foundation/Errors.h"
#include "schema/Schema2.h"

namespace {
// The position of the ")" that closes the "(" at Open, or -1.
qsizetype ClosingParenthesis(const QString& Text, qsizetype Open) {
  // depth counts open parentheses; quote holds the opening quote character, and is null outside
  // quotes.
  int depth = 0;
  QChar quote;
  for (qsizetype i = Open; i < Text.size(); ++i) {
    const QChar c = Text[i];
    // Inside quotes only the same quote character matters, so "(a, ')')" closes at its last
    // character, not inside the string.
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
      quote = c;
    } else if (c == QLatin1Char('(')) {
      ++depth;
    } else if (c == QLatin1Char(')') && --depth == 0) {
      return i;
    }
  }
  // Unbalanced or unterminated text gives -1.
  return -1;
}

// The text inside the first balanced parentheses at or after From.
QString Parenthesised(const QString& Text, qsizetype From = 0, qsizetype* End = nullptr) {
  const qsizetype open = Text.indexOf(QLatin1Char('('), From);
  // With no "(" at or after From, the result is empty and End is the text's end.
  if (open < 0) {
    if (End) *End = Text.size();
    return QString();
  }
  qsizetype close = ClosingParenthesis(Text, open);
  // An unclosed group runs to the end of the text, and End then lies one past it.
  if (close < 0) close = Text.size();
  if (End) *End = close + 1;
  // For "CHECK (a > (b))" this returns "a > (b)", and End is the length of the text.
  return Text.mid(open + 1, close - open - 1);
}
} // namespace

// Splits the first parenthesised group at every comma, without regard to quotes or nested
// parentheses, then trims and unquotes each name. A blank or missing group gives an empty list.
QStringList ParenthesisedNames(const QString& Text, qsizetype From, qsizetype* End) {
  QStringList names;
  const QString inner = Parenthesised(Text, From, End);
  if (inner.trimmed().isEmpty()) return names;
  for (const QString& n : inner.split(QLatin1Char(',')))
    names.append(TCatalogAdo::StripQuotes(n.trimmed()));
  return names;
}

// Reads the first group as child columns and the next group after it as parent columns. So
// "FOREIGN KEY (a, b) REFERENCES p (x, y)" gives a, b and x, y. Returns true only when both lists
// are non-empty and the same size.
bool ParseIngresForeignKey(const QString& Text, QStringList& ChildColumns,
                           QStringList& ParentColumns) {
  qsizetype end = 0;
  ChildColumns = ParenthesisedNames(Text, 0, &end);
  // The rest is "REFERENCES parent(columns)".
  ParentColumns = ParenthesisedNames(Text, end);
  return !ChildColumns.isEmpty() && ChildColumns.size() == ParentColumns.size();
}

// Declares the seven kinds of object this reader handles.
TCatalogIngres10::TCatalogIngres10() {
  FObjectTypes = {cotTable,   cotForeignKey, cotView,           cotRoutine,
                  cotTrigger, cotSequence,   cotCheckConstraint};
}

// Lists every schema except $ingres, each once, compared with case.
void TCatalogIngres10::GetSchemata(QStringList& Names) {
  Names.clear();
  for (auto q = NewQuery(
           QStringLiteral("select schema_name from iischema where schema_name <> '$ingres'"));
       !q->Eof(); q->Next()) {
    const QString n = q->NameValue(u"schema_name");
    if (!Names.contains(n)) Names.append(n);
  }
}

// Lists user tables only: type 'T', system_use 'U', and no name starting with ii.
void TCatalogIngres10::GetTableNames(QStringList& Names) {
  Names.clear();
  ListCatalogNames(*this,
                   QStringLiteral("select table_owner, table_name from iitables where table_type "
                                  "= 'T' and system_use = 'U' and table_name not like 'ii%' ") +
                       SchemaFilterClause(QStringLiteral("and"), QStringLiteral("table_owner")),
                   QStringLiteral("table_owner"), QStringLiteral("table_name"), Names);
}

void TCatalogIngres10::GetViewNames(QStringList& Names) {
  Names.clear();
  ListCatalogNames(*this,
                   QStringLiteral("select table_owner, table_name from iitables where table_type "
                                  "= 'V' and system_use = 'U' and table_name not like 'ii%' ") +
                       SchemaFilterClause(QStringLiteral("and"), QStringLiteral("table_owner")),
                   QStringLiteral("table_owner"), QStringLiteral("table_name"), Names);
}

// Lists user procedures, in owner and name order.
void TCatalogIngres10::GetRoutineNames(QStringList& Names) {
  Names.clear();
  ListCatalogNames(
      *this,
      QStringLiteral("select procedure_owner, procedure_name from iiprocedures where system_use "
                     "= 'U' ") +
          SchemaFilterClause(QStringLiteral("and"), QStringLiteral("procedure_owner")) +
          QStringLiteral(" order by procedure_owner, procedure_name"),
      QStringLiteral("procedure_owner"), QStringLiteral("procedure_name"), Names);
}

void TCatalogIngres10::GetSequenceNames(QStringList& Names) {
  Names.clear();
  ListCatalogNames(*this,
                   QStringLiteral("select seq_name, seq_owner from iisequences ") +
                       SchemaFilterClause(QStringLiteral("where"), QStringLiteral("seq_owner")),
                   QStringLiteral("seq_owner"), QStringLiteral("seq_name"), Names);
}

// Runs three passes: columns with their properties, then table comments, then column comments. The
// last pass needs the columns from the first pass to exist.
void TCatalogIngres10::ReverseTableColumns() {
  for (auto q = NewQuery(
           QStringLiteral("select table_name, table_owner, column_name, column_internal_datatype, "
                          "column_length, column_scale, column_nulls, column_has_default, "
                          "column_default_val, column_always_ident, column_bydefault_ident, "
                          "column_encrypted, column_encrypt_salt from iicolumns ") +
           SchemaFilterClause(QStringLiteral("where"), QStringLiteral("table_owner")) +
           QStringLiteral(" order by table_owner, table_name, column_sequence "));
       !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"table_owner"), q->NameValue(u"table_name")));
    if (!t) continue;
    TCatalogColumn* c = t->FColumns.Add(q->NameValue(u"column_name"));
    // Positions are 1-based in arrival order, which the ORDER BY makes column_sequence order.
    c->FOrdinalPosition = t->FColumns.Count();
    c->FNullable = q->NameValue(u"column_nulls") == u"Y";
    // The internal datatype name is passed to TranslateDataType as it stands.
    c->FDataType = TranslateDataType(q->NameValue(u"column_internal_datatype"));
    c->WriteIntegerProperty(QStringLiteral("LENGTH"), q->IntegerValue(u"column_length"));
    c->WriteIntegerProperty(QStringLiteral("DECIMALS"), q->IntegerValue(u"column_scale"));
    // Either identity flag makes the column auto-incrementing; when both are set, the BY DEFAULT
    // write comes second.
    if (q->NameValue(u"column_always_ident") == u"Y") {
      c->FAutoIncrement = true;
      c->WriteStringProperty(QStringLiteral("IDENTITYTYPE"), QStringLiteral("ALWAYS"));
    }
    if (q->NameValue(u"column_bydefault_ident") == u"Y") {
      c->FAutoIncrement = true;
      c->WriteStringProperty(QStringLiteral("IDENTITYTYPE"), QStringLiteral("BY DEFAULT"));
    }
    // An encrypted column records SALT or NOSALT from its salt flag.
    if (q->NameValue(u"column_encrypted") == u"Y")
      c->WriteStringProperty(QStringLiteral("ENCRYPT"), q->NameValue(u"column_encrypt_salt") == u"Y"
                                                            ? QStringLiteral("SALT")
                                                            : QStringLiteral("NOSALT"));
    if (q->NameValue(u"column_has_default") == u"Y")
      c->WriteStringProperty(QStringLiteral("DEFAULT"), q->StringValue(u"column_default_val"));
  }

  // Comment segments are appended, in text_sequence order, to whatever FComments already holds.
  for (auto q =
           NewQuery(QStringLiteral("select object_owner as table_schema, object_name as "
                                   "table_name, long_remark from iidb_comments ") +
                    SchemaFilterClause(QStringLiteral("where"), QStringLiteral("object_owner")) +
                    QStringLiteral(" order by object_owner, object_name, text_sequence"));
       !q->Eof(); q->Next())
    if (TCatalogTable* t = GetCatalogTable(
            QualifyName(q->NameValue(u"table_schema"), q->NameValue(u"table_name"))))
      t->FComments += q->StringValue(u"long_remark");

  // A column comment reaches a column only if the first pass added a column of that name.
  for (auto q =
           NewQuery(QStringLiteral("select object_owner as table_schema, object_name as "
                                   "table_name, subobject_name as column_name, long_remark "
                                   "from iidb_subcomments ") +
                    SchemaFilterClause(QStringLiteral("where"), QStringLiteral("object_owner")) +
                    QStringLiteral(" order by object_owner, object_name, subobject_name, "
                                   "text_sequence"));
       !q->Eof(); q->Next())
    if (TCatalogTable* t = GetCatalogTable(
            QualifyName(q->NameValue(u"table_schema"), q->NameValue(u"table_name"))))
      if (TCatalogColumn* c = t->FColumns.ColumnByName(q->NameValue(u"column_name")))
        c->FDescription += q->StringValue(u"long_remark");
}

// Reads one row per key column in key_sequence order, so each row appends one column and one
// direction.
void TCatalogIngres10::ReverseIndexes() {
  for (auto q = NewQuery(
           QStringLiteral("select ic.index_name, ic.index_owner, ic.column_name, ic.key_sequence, "
                          "ic.sort_direction, i.base_name, i.base_owner, i.unique_rule from "
                          "iiindex_columns ic join iiindexes i on (ic.index_name = i.index_name "
                          "and ic.index_owner = i.index_owner) where i.system_use = 'U' ") +
           SchemaFilterClause(QStringLiteral("AND"), QStringLiteral("i.base_owner")) +
           QStringLiteral(" order by ic.index_name, ic.index_owner, ic.key_sequence"));
       !q->Eof(); q->Next()) {
    const QString owner = q->NameValue(u"base_owner");
    TCatalogTable* t = GetCatalogTable(QualifyName(owner, q->NameValue(u"base_name")));
    if (!t) continue;
    const QString indexOwner = q->NameValue(u"index_owner");
    QString name = q->NameValue(u"index_name");
    // An index owned by someone other than the table's owner is named with its own owner.
    if (!SameText(indexOwner, owner)) name = QualifyName(indexOwner, name);
    if (!AcceptIndex(name)) continue;
    TCatalogIndex* i = t->FIndexes.LocateObject(name);
    if (!i) {
      i = t->FIndexes.Add(name);
      // Uniqueness is read only when the index is first added.
      i->FUnique = q->NameValue(u"unique_rule") == u"U";
    }
    i->FColumns.append(q->NameValue(u"column_name"));
    // sort_direction 'A' gives ASC; any other value gives DESC.
    i->FKeyOrder.append(q->NameValue(u"sort_direction") == u"A" ? QStringLiteral("ASC")
                                                                : QStringLiteral("DESC"));
  }
}

// Collects the constraints of one type from iiconstraints and, once the query has been read
// through, calls Apply once per constraint with its joined text.
void TCatalogIngres10::ReadConstraints(
    const QString& Kind,
    const std::function<void(TCatalogTable*, const QString&, const QString&)>& Apply) {
  struct TText {
    TCatalogTable* Table;
    QString Name;
    QString Text;
  };
  std::vector<TText> texts;
  for (auto q =
           NewQuery(QStringLiteral("select constraint_name, schema_name, table_name, "
                                   "text_segment from iiconstraints where constraint_type = ") +
                    Quote(Kind) +
                    QStringLiteral(" order by schema_name, table_name, constraint_name, "
                                   "text_sequence"));
       !q->Eof(); q->Next()) {
    TCatalogTable* t =
        GetCatalogTable(QualifyName(q->NameValue(u"schema_name"), q->NameValue(u"table_name")));
    if (!t) continue;
    const QString name = q->NameValue(u"constraint_name");
    // Consecutive rows with the same table and the same name, compared without case, form one
    // entry. This relies on the ORDER BY keeping a constraint's segments together.
    if (texts.empty() || texts.back().Table != t || !SameText(texts.back().Name, name))
      texts.push_back({t, name, QString()});
    texts.back().Text += q->StringValue(u"text_segment");
  }
  for (const TText& x : texts)
    Apply(x.Table, x.Name, x.Text);
}

void TCatalogIngres10::ReversePrimaryKeys() {
  // A primary key takes its columns from the first parenthesised group of the constraint text.
  ReadConstraints(QStringLiteral("P"),
                  [](TCatalogTable* T, const QString& Name, const QString& Text) {
                    TCatalogIndex* i = T->FIndexes.GetIndexKey(Name);
                    i->SetPrimary(true);
                    for (const QString& c : ParenthesisedNames(Text))
                      i->AppendColumn(c);
                  });
}

void TCatalogIngres10::ReverseUniqueConstraints() {
  ReadConstraints(QStringLiteral("U"),
                  [](TCatalogTable* T, const QString& Name, const QString& Text) {
                    TCatalogIndex* i = T->FIndexes.GetIndexKey(Name);
                    i->FUnique = true;
                    i->FConstraint = true;
                    // Each name is passed to AppendColumn in text order.
                    for (const QString& c : ParenthesisedNames(Text))
                      i->AppendColumn(c);
                  });
}

// A check's condition may hold parentheses of its own: the whole balanced
// text is kept.
void TCatalogIngres10::ReverseCheckConstraints() {
  ReadConstraints(QStringLiteral("C"),
                  [](TCatalogTable* T, const QString& Name, const QString& Text) {
                    // A check already on the table is left unchanged.
                    if (T->FCheckConstraints.LocateObject(Name)) return;
                    T->FCheckConstraints.Add(Name)->FDefinition = Parenthesised(Text).trimmed();
                  });
}

// Reads foreign keys with their constraint text, creates each new key once and joins its segments,
// then pairs child and parent columns from the joined text.
void TCatalogIngres10::ReverseForeignKeys() {
  struct TText {
    TCatalogForeignKey* Key;
    QString Text;
  };
  std::vector<TText> texts;
  for (auto q = NewQuery(QStringLiteral(
           "select ref_constraint_name, ref_schema_name, ref_table_name, unique_constraint_name, "
           "unique_schema_name, unique_table_name, text_segment from iiref_constraints rc join "
           "iiconstraints c on (rc.ref_constraint_name = c.constraint_name and "
           "rc.ref_schema_name = c.schema_name) order by c.schema_name, c.table_name, "
           "c.constraint_name, c.text_sequence"));
       !q->Eof(); q->Next()) {
    const QString child =
        QualifyName(q->NameValue(u"ref_schema_name"), q->NameValue(u"ref_table_name"));
    TCatalogTable* t = GetCatalogTable(child);
    if (!t) continue;
    const QString name = q->NameValue(u"ref_constraint_name");
    // An existing key of that name on the child table is reused, but it gets no entry in texts, so
    // its columns are not read again.
    TCatalogForeignKey* k = t->FForeignKeys.GetConstraint(name, child);
    if (!k) {
      k = t->FForeignKeys.Add(name);
      k->FTargetTable = child;
      k->FSourceTable =
          QualifyName(q->NameValue(u"unique_schema_name"), q->NameValue(u"unique_table_name"));
      k->FParentKey = q->NameValue(u"unique_constraint_name");
      // texts holds one entry for each key created here.
      texts.push_back({k, QString()});
    }
    // Each segment goes to its key's entry, found by a scan of texts.
    for (TText& x : texts)
      if (x.Key == k) x.Text += q->StringValue(u"text_segment");
  }
  for (const TText& x : texts) {
    QStringList child, parent;
    // The parse result is not checked; pairs are registered up to the shorter list, parent first,
    // then child.
    ParseIngresForeignKey(x.Text, child, parent);
    for (qsizetype i = 0; i < child.size() && i < parent.size(); ++i)
      x.Key->RegisterColumns(parent[i], child[i]);
  }
}

// Ingres rules become triggers named with their owner, with their segments joined in text_sequence
// order.
void TCatalogIngres10::ReverseTableTriggers() {
  QList<TCatalogTrigger*> made;
  for (auto q = NewQuery(QStringLiteral("select rule_name, rule_owner, table_name, text_sequence, "
                                        "text_segment from iirules ") +
                         SchemaFilterClause(QStringLiteral("where"), QStringLiteral("rule_owner")) +
                         QStringLiteral(" order by rule_owner, rule_name, text_sequence"));
       !q->Eof(); q->Next()) {
    const QString owner = q->NameValue(u"rule_owner");
    TCatalogTable* t = GetCatalogTable(QualifyName(owner, q->NameValue(u"table_name")));
    if (!t) continue;
    const QString name = QualifyName(owner, q->NameValue(u"rule_name"));
    TCatalogTrigger* tr = t->FTriggers.LocateObject(name);
    if (!tr) {
      tr = t->FTriggers.Add(name);
      made.append(tr);
    }
    tr->FScript += q->StringValue(u"text_segment");
  }
  // SetScript runs once for each trigger added here, on its full text.
  for (TCatalogTrigger* tr : made)
    tr->SetScript(tr->FScript);
}

// Each view is cleared on its first row, its segments are appended in order, and SetScript is
// called once with the whole text.
void TCatalogIngres10::ReverseViews() {
  QList<TCatalogView*> made;
  for (auto q =
           NewQuery(QStringLiteral("select table_owner, table_name, text_sequence, "
                                   "text_segment from iiviews ") +
                    SchemaFilterClause(QStringLiteral("where"), QStringLiteral("table_owner")) +
                    QStringLiteral(" order by table_owner, table_name, text_sequence"));
       !q->Eof(); q->Next())
    if (TCatalogView* v = GetCatalogView(
            QualifyName(q->NameValue(u"table_owner"), q->NameValue(u"table_name")))) {
      if (!made.contains(v)) {
        made.append(v);
        v->FScript.clear();
      }
      v->FScript += q->StringValue(u"text_segment");
    }
  for (TCatalogView* v : made)
    v->SetScript(v->FScript);
}

// Procedures follow the view pattern: cleared on first sight, segments appended in order, and the
// script set once at the end.
void TCatalogIngres10::ReverseRoutines() {
  QList<TCatalogRoutine*> made;
  for (auto q = NewQuery(
           QStringLiteral("select procedure_owner, procedure_name, text_sequence, text_segment "
                          "from iiprocedures where system_use = 'U' ") +
           SchemaFilterClause(QStringLiteral("and"), QStringLiteral("procedure_owner")) +
           QStringLiteral(" order by procedure_owner, procedure_name, text_sequence"));
       !q->Eof(); q->Next())
    if (TCatalogRoutine* r = GetCatalogRoutine(
            QualifyName(q->NameValue(u"procedure_owner"), q->NameValue(u"procedure_name")))) {
      if (!made.contains(r)) {
        made.append(r);
        r->FScript.clear();
      }
      r->FScript += q->StringValue(u"text_segment");
    }
  for (TCatalogRoutine* r : made)
    r->SetScript(r->FScript);
}

// Values are written as their text; the cycle and order flags become "1" for Y and "0" otherwise.
void TCatalogIngres10::ReverseSequences() {
  for (auto q = NewQuery(QStringLiteral("select seq_name, seq_owner, start_value, "
                                        "increment_value, min_value, max_value, cache_size, "
                                        "order_flag, cycle_flag from iisequences ") +
                         SchemaFilterClause(QStringLiteral("where"), QStringLiteral("seq_owner")));
       !q->Eof(); q->Next()) {
    TCatalogSequence* s =
        GetCatalogSequence(QualifyName(q->NameValue(u"seq_owner"), q->NameValue(u"seq_name")));
    if (!s) continue;
    s->FProperties.Write(QStringLiteral("STARTWITH"), q->NameValue(u"start_value"));
    s->FProperties.Write(QStringLiteral("MINVALUE"), q->NameValue(u"min_value"));
    s->FProperties.Write(QStringLiteral("MAXVALUE"), q->NameValue(u"max_value"));
    s->FProperties.Write(QStringLiteral("INCREMENT"), q->NameValue(u"increment_value"));
    s->FProperties.Write(QStringLiteral("CYCLE"), q->NameValue(u"cycle_flag") == u"Y"
                                                      ? QStringLiteral("1")
                                                      : QStringLiteral("0"));
    s->FProperties.Write(QStringLiteral("ORDER"), q->NameValue(u"order_flag") == u"Y"
                                                      ? QStringLiteral("1")
                                                      : QStringLiteral("0"));
    s->FProperties.Write(QStringLiteral("CACHE"), q->NameValue(u"cache_size"));
  }
}
