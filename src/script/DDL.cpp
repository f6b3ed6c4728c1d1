#include "script/DDL.h"

#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "schema/Schema2.h"

#include <QLocale>

namespace {
const QString kLineBreak = QStringLiteral("\r\n");

// One statement of Tag expanded against AObject and finished.
QString Statement(TInterfaceObject* AObject, QStringView Tag) {
  return FinishStatement(AObject->ParseDDL(AObject->ScriptTag(Tag), false));
}

QString TrimmedRight(const QString& Text) {
  qsizetype n = Text.size();
  while (n > 0 && Text.at(n - 1).isSpace())
    --n;
  return Text.left(n);
}

bool IsLineBreak(QChar c) {
  return c == u'\r' || c == u'\n';
}

struct TCodeEnd {
  qsizetype End = 0;            // after the last character of code
  bool LineCommentOpen = false; // the text ends inside a "--" comment
};

// Where the code of Text ends, trailing blanks and comments not counted.
// Quoted text counts as code; comment marks inside it do not.
TCodeEnd CodeEnd(QStringView Text) {
  enum { Code, Quoted, Line, Block } state = Code;
  QChar quote;
  TCodeEnd r;
  const qsizetype n = Text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = Text[i];
    const QChar next = i + 1 < n ? Text[i + 1] : QChar();
    switch (state) {
    case Code:
      if (c == u'-' && next == u'-') {
        state = Line;
        ++i;
      } else if (c == u'/' && next == u'*') {
        state = Block;
        ++i;
      } else {
        if (c == u'\'' || c == u'"') {
          state = Quoted;
          quote = c;
        }
        if (!c.isSpace()) r.End = i + 1;
      }
      break;
    case Quoted:
      if (c == quote) state = Code;
      r.End = i + 1;
      break;
    case Line:
      if (IsLineBreak(c)) state = Code;
      break;
    case Block:
      if (c == u'*' && next == u'/') {
        state = Code;
        ++i;
      }
      break;
    }
  }
  r.LineCommentOpen = state == Line;
  return r;
}

// A terminator in pieces, each line break starting a new one: ";\r\n\\g"
// gives ";" and "\r\n\\g". Blank pieces are left out.
QStringList TerminatorPieces(const QString& Terminator) {
  QStringList pieces;
  QString piece;
  for (qsizetype i = 0; i < Terminator.size(); ++i) {
    const QChar c = Terminator.at(i);
    if (IsLineBreak(c) && !piece.isEmpty() && !IsLineBreak(piece.back())) {
      if (!piece.trimmed().isEmpty()) pieces.append(piece);
      piece.clear();
    }
    piece += c;
  }
  if (!piece.trimmed().isEmpty()) pieces.append(piece);
  return pieces;
}

// Removes Piece from the end of Text's code when it is there. A piece that
// starts with a line break ("\r\nGO") must stand alone on its line.
bool StripPiece(QString& Text, const QString& Piece) {
  const QString token = Piece.trimmed();
  if (token.isEmpty()) return false;
  const qsizetype end = CodeEnd(Text).End;
  qsizetype start = -1;
  if (IsLineBreak(Piece.at(0))) {
    qsizetype lineStart = end;
    while (lineStart > 0 && !IsLineBreak(Text.at(lineStart - 1)))
      --lineStart;
    if (QStringView(Text)
            .mid(lineStart, end - lineStart)
            .trimmed()
            .compare(token, Qt::CaseInsensitive) == 0)
      start = lineStart;
  } else if (QStringView(Text).left(end).endsWith(token, Qt::CaseInsensitive)) {
    start = end - token.size();
  }
  if (start < 0) return false;
  Text = TrimmedRight(Text.left(start)) + Text.mid(end);
  return true;
}

// Text followed by Tail, on a new line when Text ends inside a line comment.
QString Joined(const QString& Text, const QString& Tail) {
  const bool newLine = CodeEnd(Text).LineCommentOpen && !Tail.isEmpty() && !IsLineBreak(Tail.at(0));
  return Text + (newLine ? kLineBreak : QString()) + Tail;
}

// A view, routine or trigger statement: the user's code with the template
// around it, ending with the terminator exactly once whether or not the code
// brings its own. A template that closes the code itself ("%VIEW_CODE%%TERM%",
// "%TRIGGER_CODE%^") gets the code without its terminator; a bare code
// template gets the terminator when the code lacks it. A view's query never
// ends with ";", which is stripped as well.
QString CodeStatement(TInterfaceObject* AObject, QStringView Tag, QStringView Variable, bool View) {
  const QString tpl = AObject->ScriptTag(Tag);
  const QString marker = QLatin1Char('%') + Variable.toString() + QLatin1Char('%');
  const qsizetype at = tpl.indexOf(marker, 0, Qt::CaseInsensitive);
  // Inside an optional group the text after the code is no template of its own.
  if (at < 0 || tpl.left(at).count(u'{') != tpl.left(at).count(u'}'))
    return Statement(AObject, Tag);
  const QString full = AObject->ParseDDL(tpl, false);
  const QString after = AObject->ParseDDL(tpl.mid(at + marker.size()), false);
  if (!full.endsWith(after)) return Statement(AObject, Tag);
  QString body = TrimmedRight(full.chopped(after.size()));
  const QString term = AObject->ScriptTermChar();
  if (after.trimmed().isEmpty()) return FinishStatement(EnsureTerminated(body, term) + after);
  const QStringList closing = TerminatorPieces(after);
  if (!closing.isEmpty()) StripPiece(body, closing.first());
  body = StripTerminator(body, term, View);
  return FinishStatement(Joined(body, after));
}

// A comment line in the definition's delimiters.
QString ScriptComment(const TInterfaceObject* AObject, const QString& Text) {
  const TInterfaceControl* d = AObject->Designer();
  const TSchema2* s = d ? d->Schema2() : nullptr;
  if (!s) return QString();
  const QString end = s->ScriptCommentEnd();
  return s->ScriptCommentBegin() + QLatin1Char(' ') + Text +
         (end.isEmpty() ? QString() : QLatin1Char(' ') + end) + kLineBreak;
}

// Where the target has no statement for an object's comment, and does not
// write it inside the object's own statement (Written, a COMMENT clause), the
// script says so rather than dropping it unseen.
QString MissingCommentNote(TInterfaceObject* AObject, QStringView Tag, QStringView Written,
                           const QString& Name, const QString& Comment) {
  if (Comment.trimmed().isEmpty() || !AObject->ScriptTag(Tag).trimmed().isEmpty() ||
      AObject->ScriptTag(Written).contains(u"%COMMENTS%", Qt::CaseInsensitive))
    return QString();
  return ScriptComment(AObject, Name + QStringLiteral(": comment not written, this target has no "
                                                      "statement for it")) +
         kLineBreak;
}

// The comment statement of Tag, or the note when the target has none.
QString CommentStatement(TInterfaceObject* AObject, QStringView Tag, QStringView Written,
                         const QString& Comment) {
  const QString note = MissingCommentNote(AObject, Tag, Written, AObject->Name(), Comment);
  return note.isEmpty() ? Statement(AObject, Tag) : note;
}

void Fill(TInterfaceObject* AObject, TDDL& DDL, QStringView Create, QStringView Drop,
          QStringView Comment, const QString& CommentText) {
  DDL.SetCreateDDL(Statement(AObject, Create));
  DDL.SetDropDDL(Statement(AObject, Drop));
  if (AObject->ExportComment(CommentText))
    DDL.SetCommentDDL(CommentStatement(AObject, Comment, Create, CommentText));
}

// Fill for objects whose create statement is the user's code in Variable.
void FillCode(TInterfaceObject* AObject, TDDL& DDL, QStringView Kind, QStringView Variable,
              const QString& CommentText, bool View = false) {
  const QString k = Kind.toString();
  DDL.SetCreateDDL(CodeStatement(AObject, QStringLiteral("CREATE_") + k, Variable, View));
  DDL.SetDropDDL(Statement(AObject, QStringLiteral("DROP_") + k));
  if (AObject->ExportComment(CommentText))
    DDL.SetCommentDDL(CommentStatement(AObject, QStringLiteral("COMMENT_") + k,
                                       QStringLiteral("CREATE_") + k, CommentText));
}

// Unique constraints with a nullable column, for a definition whose product
// refuses them: it gives the statement to write instead in
// NULLABLE_UNIQUECONSTRAINT (a unique index, say).
QList<TIndexKey*> NullableUniqueKeys(TDbTable* Table) {
  QList<TIndexKey*> keys;
  if (Table->ScriptTag(u"NULLABLE_UNIQUECONSTRAINT").trimmed().isEmpty()) return keys;
  TTableData* t = Table->TableData();
  for (int i = 0; i < t->IndexKeys()->Count(); ++i) {
    TIndexKey* key = t->IndexKeys()->Items(i);
    if (!key->UniqueConstraint()) continue;
    for (const QString& name : key->FColumns) {
      const TColumn* c = t->Columns()->ColumnByName(name);
      if (c && !c->Required() && !c->PrimaryKey()) {
        keys.append(key);
        break;
      }
    }
  }
  return keys;
}

// A relationship of a table to itself with rules, for a definition whose
// product refuses rules there: CREATE_SELFREF_FOREIGNKEY is written instead.
bool RefusedSelfReference(TDbRelation* Relation) {
  const TRelationshipData* r = Relation->RelationData();
  if (!r || Relation->SourceID() != Relation->TargetID()) return false;
  auto rule = [](const QString& Rule) {
    return !Rule.trimmed().isEmpty() && Rule.trimmed().compare(u"NO ACTION", Qt::CaseInsensitive);
  };
  return (rule(r->FUpdateRule) || rule(r->FDeleteRule)) &&
         !Relation->ScriptTag(u"CREATE_SELFREF_FOREIGNKEY").trimmed().isEmpty();
}

QString RefusedRulesNote(TDbRelation* Relation) {
  const TRelationshipData* r = Relation->RelationData();
  QStringList rules;
  if (!r->FUpdateRule.trimmed().isEmpty())
    rules.append(QStringLiteral("ON UPDATE ") + r->FUpdateRule.trimmed());
  if (!r->FDeleteRule.trimmed().isEmpty())
    rules.append(QStringLiteral("ON DELETE ") + r->FDeleteRule.trimmed());
  return ScriptComment(Relation, Relation->Name() + QStringLiteral(": ") +
                                     rules.join(QStringLiteral(", ")) +
                                     QStringLiteral(" left out, refused on a table that "
                                                    "references itself"));
}

// While alive, the unique keys act as plain unique indexes and the
// relationships have no rules, so that the table's own statement leaves
// them out; afterwards everything is as it was, also after an error.
class TScriptAsRefused {
public:
  TScriptAsRefused(const QList<TIndexKey*>& Keys, const QList<TDbRelation*>& Relations)
      : FKeys(Keys) {
    for (TIndexKey* k : FKeys)
      k->FConstraint = false;
    for (TDbRelation* r : Relations) {
      TRelationshipData* d = r->RelationData();
      FRules.append({d, d->FUpdateRule, d->FDeleteRule});
      d->FUpdateRule.clear();
      d->FDeleteRule.clear();
    }
  }
  ~TScriptAsRefused() {
    for (TIndexKey* k : FKeys)
      k->FConstraint = true;
    for (const TRules& r : FRules) {
      r.Data->FUpdateRule = r.Update;
      r.Data->FDeleteRule = r.Delete;
    }
  }
  TScriptAsRefused(const TScriptAsRefused&) = delete;
  TScriptAsRefused& operator=(const TScriptAsRefused&) = delete;

private:
  struct TRules {
    TRelationshipData* Data;
    QString Update;
    QString Delete;
  };
  QList<TIndexKey*> FKeys;
  QList<TRules> FRules;
};

// CREATE TABLE with the user's scripts before and after it (where the
// template puts them first and last) ending with the terminator once.
QString TableStatement(TDbTable* Table) {
  QString text = Table->ParseDDL(Table->ScriptTag(u"CREATE_TABLE"), false);
  const QString term = Table->ScriptTermChar();
  const QString before = Table->ScriptValue(QStringLiteral("BEFORECREATESCRIPT"));
  if (!before.trimmed().isEmpty() && text.startsWith(before))
    text = EnsureTerminated(before, term) + text.mid(before.size());
  const QString after = Table->ScriptValue(QStringLiteral("AFTERCREATESCRIPT"));
  if (!after.trimmed().isEmpty() && text.endsWith(after))
    text = text.chopped(after.size()) + EnsureTerminated(after, term);
  return FinishStatement(text);
}

void FillTable(TDbTable* Table, TDDL& DDL) {
  const QList<TIndexKey*> keys = NullableUniqueKeys(Table);
  QList<TDbRelation*> selfReferences;
  TInterfaceControl* d = Table->Designer();
  if (d && d->GenerateOptions().ForeignKeys() && d->ForeignKeysInTable())
    for (TDbRelation* r : Table->GetForeignKeyConstraints())
      if (r->GenerateDB() && RefusedSelfReference(r)) selfReferences.append(r);
  QString create;
  {
    const TScriptAsRefused refused(keys, selfReferences);
    create = TableStatement(Table);
    DDL.SetDropDDL(Statement(Table, u"DROP_TABLE"));
  }
  for (TDbRelation* r : selfReferences)
    create += RefusedRulesNote(r) + kLineBreak;
  for (TIndexKey* k : keys)
    create += ScriptComment(k, k->Name() + QStringLiteral(": a unique constraint on nullable "
                                                          "columns is refused here, written as "
                                                          "a unique index")) +
              Statement(k, u"NULLABLE_UNIQUECONSTRAINT");
  DDL.SetCreateDDL(create);
  QString notes = MissingCommentNote(Table, u"COMMENT_TABLE", u"CREATE_TABLE", Table->Name(),
                                     Table->TableData()->Comment());
  TColumns* columns = Table->Columns();
  for (int i = 0; i < columns->Count(); ++i)
    notes += MissingCommentNote(Table, u"COMMENT_COLUMN", u"TABLE_COLUMN",
                                Table->Name() + u'.' + columns->Items(i)->Name(),
                                columns->Items(i)->Description());
  DDL.SetCommentDDL(Table->ScriptValue(QStringLiteral("TABLE_COMMENT")) +
                    Table->ScriptValue(QStringLiteral("TABLE_COLUMN_COMMENTS")) + notes);
}
} // namespace

void TDDL::Clear() {
  FCreateDDL.clear();
  FDropDDL.clear();
  FCommentDDL.clear();
}

void TDDL::Append(const TDDL& AObject, bool Comments) {
  FCreateDDL += AObject.FCreateDDL;
  if (Comments) FCreateDDL += AObject.FCommentDDL;
  FDropDDL += AObject.FDropDDL;
  FCommentDDL += AObject.FCommentDDL;
}

QString FinishStatement(const QString& Text) {
  return Text.trimmed().isEmpty() ? Text : Text + kLineBreak + kLineBreak;
}

QString EnsureTerminated(const QString& Text, const QString& Terminator) {
  const QStringList pieces = TerminatorPieces(Terminator);
  if (pieces.isEmpty() || CodeEnd(Text).End == 0) return Text;
  // The longest leading run of the pieces already at the end, last one first:
  // ";" of ";\r\n\\g" may be there without the line that runs it.
  qsizetype present = pieces.size();
  for (; present > 0; --present) {
    QString probe = Text;
    qsizetype k = present - 1;
    while (k >= 0 && StripPiece(probe, pieces.at(k)))
      --k;
    if (k < 0) break;
  }
  if (present == pieces.size()) return Text;
  return Joined(TrimmedRight(Text), pieces.mid(present).join(QString()));
}

QString StripTerminator(const QString& Text, const QString& Terminator, bool Semicolon) {
  QString out = TrimmedRight(Text);
  const QStringList pieces = TerminatorPieces(Terminator);
  for (qsizetype k = pieces.size() - 1; k >= 0; --k)
    StripPiece(out, pieces.at(k));
  if (Semicolon) StripPiece(out, QStringLiteral(";"));
  return out;
}

void GenerateDDL(TInterfaceObject* AObject, TDDL& DDL) {
  DDL.Clear();
  if (!AObject) return;
  if (auto* table = dynamic_cast<TDbTable*>(AObject)) {
    FillTable(table, DDL);
  } else if (auto* relation = dynamic_cast<TDbRelation*>(AObject)) {
    TInterfaceControl* d = relation->Designer();
    const bool inTable = d && d->ForeignKeysInTable();
    if (!inTable && RefusedSelfReference(relation))
      DDL.SetCreateDDL(RefusedRulesNote(relation) +
                       Statement(relation, u"CREATE_SELFREF_FOREIGNKEY"));
    else if (!inTable)
      DDL.SetCreateDDL(Statement(relation, u"CREATE_FOREIGNKEY"));
    DDL.SetDropDDL(Statement(relation, u"DROP_FOREIGNKEY"));
    const TRelationshipData* r = relation->RelationData();
    if (!inTable && r && !r->Comment().trimmed().isEmpty())
      DDL.SetCommentDDL(
          CommentStatement(relation, u"COMMENT_FOREIGNKEY", u"CREATE_FOREIGNKEY", r->Comment()));
  } else if (auto* key = dynamic_cast<TIndexKey*>(AObject)) {
    Fill(key, DDL, u"CREATE_INDEX", u"DROP_INDEX", u"COMMENT_INDEX", key->FComment);
  } else if (auto* trigger = dynamic_cast<TTrigger*>(AObject)) {
    FillCode(trigger, DDL, u"TRIGGER", u"TRIGGER_CODE", trigger->FComment);
  } else if (auto* view = dynamic_cast<TDbView*>(AObject)) {
    FillCode(view, DDL, u"VIEW", u"VIEW_CODE", view->Data() ? view->Data()->Comment() : QString(),
             true);
  } else if (auto* routine = dynamic_cast<TRoutine*>(AObject)) {
    FillCode(routine, DDL, u"ROUTINE", u"ROUTINE_CODE", routine->FComments);
  } else if (auto* domain = dynamic_cast<TDomain*>(AObject)) {
    Fill(domain, DDL, u"CREATE_DOMAIN", u"DROP_DOMAIN", u"COMMENT_DOMAIN", domain->FComments);
  } else if (auto* sequence = dynamic_cast<TSequence*>(AObject)) {
    const QString& comment = sequence->FComments;
    if (sequence->CounterType() == aitSequence)
      Fill(sequence, DDL, u"CREATE_SEQUENCE", u"DROP_SEQUENCE", u"COMMENT_SEQUENCE", comment);
    else if (sequence->CounterType() == aitGenerator)
      Fill(sequence, DDL, u"CREATE_GENERATOR", u"DROP_GENERATOR", u"COMMENT_GENERATOR", comment);
  }
}

QString ReplaceModelDLL(const TInterfaceControl* ADesigner, const QString& Script) {
  QString result = Script;
  const TModel* m = ADesigner ? ADesigner->Model() : nullptr;
  const TSchema2* s = ADesigner ? ADesigner->Schema2() : nullptr;
  // Finished scripts are large and rarely hold a marker: one scan decides.
  if (!m || !result.contains(QStringLiteral("%MODEL_"), Qt::CaseInsensitive)) return result;
  const QLocale locale;
  const QList<QPair<QString, QString>> markers{
      {QStringLiteral("%MODEL_TITLE%"), m->FTitle},
      {QStringLiteral("%MODEL_AUTHOR%"), m->FAuthor},
      {QStringLiteral("%MODEL_DBMS%"), s ? s->Name() : QString()},
      {QStringLiteral("%MODEL_COPYRIGHT%"), m->FCopyright},
      {QStringLiteral("%MODEL_VERSION%"), m->FVersion},
      {QStringLiteral("%MODEL_DATECREATED%"),
       locale.toString(m->FDateCreated.date(), QLocale::ShortFormat)},
      {QStringLiteral("%MODEL_DATEMODIFIED%"),
       locale.toString(m->FDateModified.date(), QLocale::ShortFormat)}};
  for (const auto& marker : markers)
    result.replace(marker.first, marker.second, Qt::CaseInsensitive);
  return result;
}

// ---------------------------------------------------------------- Table SQL

namespace {
struct TTableSQLNames {
  QString Table;
  QStringList Columns; // quoted as the statements write them
  QStringList Plain;   // the column names themselves
};

TTableSQLNames NamesOf(const TDbTable* Table) {
  TTableSQLNames n;
  TInterfaceControl* d = Table ? Table->Designer() : nullptr;
  const TSchema2* s = d ? d->Schema2() : nullptr;
  const bool quote = d && s && d->UseIdentifierEnclosures();
  auto q = [&](const QString& id) {
    if (!quote) return id;
    QString inner = id;
    if (!s->IdentQuoteEnd().isEmpty())
      inner.replace(s->IdentQuoteEnd(), s->IdentQuoteEnd() + s->IdentQuoteEnd());
    return s->IdentQuoteStart() + inner + s->IdentQuoteEnd();
  };
  const QString name = Table ? Table->Name() : QString();
  // The owner stays here even for targets without schemas.
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  n.Table = dot < 0 ? q(name) : q(name.left(dot)) + QLatin1Char('.') + q(name.mid(dot + 1));
  if (TColumns* cols = Table ? Table->Columns() : nullptr)
    for (int i = 0; i < cols->Count(); ++i) {
      n.Plain.append(cols->Items(i)->Name());
      n.Columns.append(q(cols->Items(i)->Name()));
    }
  return n;
}

QString Lines(const QStringList& Items, const QString& Prefix, const QString& Separator) {
  QString out;
  for (int i = 0; i < Items.size(); ++i) {
    out += Prefix + Items.at(i);
    if (i + 1 < Items.size()) out += Separator;
    out += kLineBreak;
  }
  return out;
}

const QString kIndent = QStringLiteral("    ");
const QString kWhere = QStringLiteral("WHERE <condition>");
} // namespace

QString TableSelectSQL(const TDbTable* Table) {
  const TTableSQLNames n = NamesOf(Table);
  return QStringLiteral("SELECT") + kLineBreak + Lines(n.Columns, kIndent, QStringLiteral(",")) +
         QStringLiteral("FROM ") + n.Table + kLineBreak + kWhere;
}

QString TableInsertSQL(const TDbTable* Table) {
  const TTableSQLNames n = NamesOf(Table);
  return QStringLiteral("INSERT INTO ") + n.Table + kLineBreak + QStringLiteral("(") + kLineBreak +
         Lines(n.Columns, kIndent, QStringLiteral(",")) + QStringLiteral(")") + kLineBreak +
         QStringLiteral("VALUES") + kLineBreak + QStringLiteral("(") + kLineBreak +
         Lines(n.Plain, kIndent + QLatin1Char(':'), QStringLiteral(", ")) + QStringLiteral(");");
}

QString TableUpdateSQL(const TDbTable* Table) {
  const TTableSQLNames n = NamesOf(Table);
  QStringList sets;
  for (int i = 0; i < n.Columns.size(); ++i)
    sets.append(n.Columns.at(i) + QStringLiteral(" = :") + n.Plain.at(i));
  return QStringLiteral("UPDATE ") + n.Table + kLineBreak + QStringLiteral("SET") + kLineBreak +
         Lines(sets, kIndent, QStringLiteral(",")) + kWhere;
}

QString TableDeleteSQL(const TDbTable* Table) {
  return QStringLiteral("DELETE FROM ") + NamesOf(Table).Table + kLineBreak + kWhere;
}

QString TableEditorDDL(TDbTable* Table) {
  TDDL all;
  TDDL part;
  if (!Table || !Table->TableData()) return QString();
  GenerateDDL(Table, part);
  all.Append(part, false);
  TTableData* t = Table->TableData();
  for (int i = 0; i < t->IndexKeys()->Count(); ++i)
    if (t->IndexKeys()->Items(i)->Index()) {
      GenerateDDL(t->IndexKeys()->Items(i), part);
      all.Append(part, false);
    }
  for (int i = 0; i < t->Triggers()->Count(); ++i)
    if (t->Triggers()->Items(i)->FExportScript) {
      GenerateDDL(t->Triggers()->Items(i), part);
      all.Append(part, false);
    }
  for (TDbRelation* r : Table->GetForeignKeyConstraints())
    if (r->GenerateDB()) {
      GenerateDDL(r, part);
      all.Append(part, false);
    }
  return ReplaceModelDLL(Table->Designer(), all.CreateDDL());
}
