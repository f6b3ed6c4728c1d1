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

void Fill(TInterfaceObject* AObject, TDDL& DDL, QStringView Create, QStringView Drop,
          QStringView Comment, bool WithComment) {
  DDL.SetCreateDDL(Statement(AObject, Create));
  DDL.SetDropDDL(Statement(AObject, Drop));
  if (WithComment) DDL.SetCommentDDL(Statement(AObject, Comment));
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

void GenerateDDL(TInterfaceObject* AObject, TDDL& DDL) {
  DDL.Clear();
  if (!AObject) return;
  if (auto* table = dynamic_cast<TDbTable*>(AObject)) {
    DDL.SetCreateDDL(Statement(table, u"CREATE_TABLE"));
    DDL.SetDropDDL(Statement(table, u"DROP_TABLE"));
    DDL.SetCommentDDL(table->ScriptValue(QStringLiteral("TABLE_COMMENT")) +
                      table->ScriptValue(QStringLiteral("TABLE_COLUMN_COMMENTS")));
  } else if (auto* relation = dynamic_cast<TDbRelation*>(AObject)) {
    TInterfaceControl* d = relation->Designer();
    const bool inTable = d && d->GenerateOptions().TableFKConstraints();
    if (!inTable) DDL.SetCreateDDL(Statement(relation, u"CREATE_FOREIGNKEY"));
    DDL.SetDropDDL(Statement(relation, u"DROP_FOREIGNKEY"));
    const TRelationshipData* r = relation->RelationData();
    if (!inTable && r && !r->Comment().trimmed().isEmpty())
      DDL.SetCommentDDL(Statement(relation, u"COMMENT_FOREIGNKEY"));
  } else if (auto* key = dynamic_cast<TIndexKey*>(AObject)) {
    Fill(key, DDL, u"CREATE_INDEX", u"DROP_INDEX", u"COMMENT_INDEX",
         key->ExportComment(key->FComment));
  } else if (auto* trigger = dynamic_cast<TTrigger*>(AObject)) {
    Fill(trigger, DDL, u"CREATE_TRIGGER", u"DROP_TRIGGER", u"COMMENT_TRIGGER",
         trigger->ExportComment(trigger->FComment));
  } else if (auto* view = dynamic_cast<TDbView*>(AObject)) {
    Fill(view, DDL, u"CREATE_VIEW", u"DROP_VIEW", u"COMMENT_VIEW",
         view->ExportComment(view->Data() ? view->Data()->Comment() : QString()));
  } else if (auto* routine = dynamic_cast<TRoutine*>(AObject)) {
    Fill(routine, DDL, u"CREATE_ROUTINE", u"DROP_ROUTINE", u"COMMENT_ROUTINE",
         routine->ExportComment(routine->FComments));
  } else if (auto* domain = dynamic_cast<TDomain*>(AObject)) {
    Fill(domain, DDL, u"CREATE_DOMAIN", u"DROP_DOMAIN", u"COMMENT_DOMAIN",
         domain->ExportComment(domain->FComments));
  } else if (auto* sequence = dynamic_cast<TSequence*>(AObject)) {
    const bool comment = sequence->ExportComment(sequence->FComments);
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
