#include "script/Scripter.h"

#include "foundation/Strings.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "schema/Schema2.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace {
const QString kLineBreak = QStringLiteral("\r\n");

constexpr int kHeaderWidth = 80;

// Relationships of the main page by the identifiers of their tables.
struct TRelationIndex {
  QHash<QString, QList<TDbRelation*>> Attached; // parent or child
  QHash<QString, QList<TDbRelation*>> Children; // the table is the child

  explicit TRelationIndex(TModelHolder* d) {
    TDesignPage* main = d ? d->Pages()->MainPage() : nullptr;
    if (!main) return;
    TDesignObjectList* list = main->ObjectList();
    for (int i = 0; i < list->Count(); ++i) {
      auto* r = dynamic_cast<TDbRelation*>(list->Items(i));
      if (!r) continue;
      const QString parent = r->SourceID();
      const QString child = r->TargetID();
      Attached[parent].append(r);
      if (child != parent) Attached[child].append(r);
      Children[child].append(r);
    }
  }
};
} // namespace

// Code read from a model file breaks its lines with a carriage return alone
// (the reader drops line feeds); a script breaks every line with CR LF, or
// clients that only know line feeds see "AS" and "SELECT" run together.
QString UniformLineBreaks(QString Script) {
  Script.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Script.replace(u'\r', u'\n');
  Script.replace(QStringLiteral("\n"), kLineBreak);
  return Script;
}

TScripter::TScripter(TModelHolder* ADesigner) : FDesigner(ADesigner) {}

void TScripter::Clear() {
  for (TDDL* b : {&FDomainDDL, &FGeneratorDDL, &FSequenceDDL, &FTableDDL, &FIndexDDL,
                  &FForeignKeyDDL, &FTriggerDDL, &FViewDDL, &FRoutineDDL, &FGlobalRoutineDDL})
    b->Clear();
}

void TScripter::AdjustOptions(TGenerateDatabaseConfig& Options, const TSchema2& Schema) {
  if (!Schema.UseDomains()) Options.FNativeDomains = true;
  if (!Schema.UseTriggers()) Options.FTriggers = false;
  if (!Schema.UseForeignKeys()) Options.FForeignKeys = false;
  if (Schema.ForeignKeysOnlyInTable()) Options.FTableFKConstraints = true;
}

void TScripter::AddPageObjects(int PageID) {
  TDesignPage* page = FDesigner ? FDesigner->Pages()->GetPage(PageID) : nullptr;
  if (!page) return;
  TStringObjects items;
  page->GetTables(items, true);
  for (const TStringObject& s : items)
    FTables.append(static_cast<TDbTable*>(s.Object));
  items.clear();
  page->GetViews(items, true);
  for (const TStringObject& s : items)
    FViews.append(static_cast<TDbView*>(s.Object));
  items.clear();
  page->GetRoutines(items, true);
  for (const TStringObject& s : items)
    FRoutines.append(static_cast<TRoutine*>(s.Object));
  if (TSequences* seq = FDesigner->Sequences()) {
    seq->GetGenerators(FGenerators);
    seq->GetSequences(FSequences);
  }
}

void TScripter::OrderTables(QList<TDbTable*>& Tables) const {
  std::stable_sort(Tables.begin(), Tables.end(),
                   [](TDbTable* a, TDbTable* b) { return CompareText(a->Name(), b->Name()) < 0; });
  // Tables by number (their place in the sorted list) and where each number
  // stands now; relationships as pairs of numbers.
  const int n = static_cast<int>(Tables.size());
  QHash<QString, int> number;
  for (int i = 0; i < n; ++i)
    number.insert(Tables.at(i)->ObjectID(), i);
  const TRelationIndex index(FDesigner);
  std::vector<std::vector<std::pair<int, int>>> attached(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const auto it = index.Attached.constFind(Tables.at(i)->ObjectID());
    if (it == index.Attached.constEnd()) continue;
    for (TDbRelation* r : *it) {
      const auto p = number.constFind(r->SourceID());
      const auto c = number.constFind(r->TargetID());
      if (p != number.constEnd() && c != number.constEnd())
        attached[static_cast<size_t>(i)].emplace_back(*p, *c);
    }
  }
  std::vector<int> order(static_cast<size_t>(n)); // place -> number
  std::vector<int> place(static_cast<size_t>(n)); // number -> place
  for (int i = 0; i < n; ++i)
    order[static_cast<size_t>(i)] = place[static_cast<size_t>(i)] = i;
  // One pass: a parent standing after its child moves to the child's place.
  for (int t = 0; t < n; ++t)
    for (const auto& [parent, child] : attached[static_cast<size_t>(t)]) {
      const int from = place[static_cast<size_t>(parent)];
      const int to = place[static_cast<size_t>(child)];
      if (to >= from) continue;
      std::rotate(order.begin() + to, order.begin() + from, order.begin() + from + 1);
      for (int i = to; i <= from; ++i)
        place[static_cast<size_t>(order[static_cast<size_t>(i)])] = i;
    }
  const QList<TDbTable*> sorted = Tables;
  for (int i = 0; i < n; ++i)
    Tables[i] = sorted.at(order[static_cast<size_t>(i)]);
}

void TScripter::Generate() {
  FCreateSQL.clear();
  FDropSQL.clear();
  FWarnings.clear();
  Clear();
  if (!FDesigner) return;
  const TGenerateDatabaseConfig& o = FDesigner->GenerateOptions();
  const bool comments = o.Comments();
  const QString term = FDesigner->Schema2()->GetScriptTerminator();
  // The model's own texts end with the terminator like every statement.
  auto modelText = [&](const QString& Text) {
    return FinishStatement(EnsureTerminated(Text, term));
  };
  auto add = [&](TInterfaceObject* AObject, TDDL& Bucket) {
    GenerateDDL(AObject, FDDL);
    Bucket.Append(FDDL, comments);
  };

  QList<TDbTable*> tables = FTables;
  OrderTables(tables);

  if (!o.NativeDomains() && o.Domains())
    if (TDomains* domains = FDesigner->Domains())
      for (int i = 0; i < domains->Count(); ++i)
        if (domains->Items(i)->FGenerateDB) add(domains->Items(i), FDomainDDL);
  for (TSequence* s : FGenerators)
    if (s->CounterType() == aitGenerator && s->FGenerateDB) add(s, FGeneratorDDL);
  for (TSequence* s : FSequences)
    if (s->CounterType() == aitSequence && s->FGenerateDB) add(s, FSequenceDDL);
  for (TDbTable* t : tables)
    add(t, FTableDDL);
  if (o.Indexes())
    for (TDbTable* t : tables)
      for (int i = 0; i < t->IndexKeys()->Count(); ++i)
        if (t->IndexKeys()->Items(i)->Index()) add(t->IndexKeys()->Items(i), FIndexDDL);
  if (o.Triggers())
    for (TDbTable* t : tables) {
      TTriggers* triggers = t->TableData()->Triggers();
      for (int i = 0; i < triggers->Count(); ++i)
        if (TTrigger* tr = triggers->Items(i); tr->FExportScript) {
          const bool templated = tr->FAI_Enabled && !tr->FAI_UserDefined;
          if (!FWithoutUserTriggers || templated) add(tr, FTriggerDDL);
        }
    }
  QString leftOut;
  if (!FDesigner->Schema2()->CanScriptForeignKeys()) {
    // Nothing on the target can hold them: say so rather than drop them unseen.
    const TRelationIndex index(FDesigner);
    for (TDbTable* t : tables)
      for (TDbRelation* r : index.Children.value(t->ObjectID()))
        if (r->GenerateDB()) leftOut += LeftOutLine(r);
  } else if (o.ForeignKeys()) {
    const TRelationIndex index(FDesigner);
    for (TDbTable* t : tables)
      for (TDbRelation* r : index.Children.value(t->ObjectID()))
        if (r->GenerateDB()) add(r, FForeignKeyDDL);
  }
  for (TDbView* v : FViews)
    add(v, FViewDDL);
  const QString viewWarnings = SchemaViewWarnings();
  for (TRoutine* r : FRoutines)
    if (r->FExportScript) add(r, r->FScope == rsGlobal ? FGlobalRoutineDDL : FRoutineDDL);

  const TModel* m = FDesigner->Model();
  const bool modelScript = o.ModelScript() && m;
  const QString header = o.DescriptiveHeaders() ? Header() : QString();

  QString drop = header;
  if (o.DropScript()) {
    if (modelScript)
      AddSection(drop, QStringLiteral("MODEL SCRIPT BEGIN"), modelText(m->FBeginScriptDrop));
    AddSection(drop, QStringLiteral("DROP TRIGGERS"), FTriggerDDL.DropDDL());
    AddSection(drop, QStringLiteral("DROP ROUTINES"), FRoutineDDL.DropDDL());
    AddSection(drop, QStringLiteral("DROP VIEWS"), FViewDDL.DropDDL());
    AddSection(drop, QStringLiteral("DROP FOREIGN KEYS"), FForeignKeyDDL.DropDDL());
    AddSection(drop, QStringLiteral("DROP INDEXES"), FIndexDDL.DropDDL());
    AddSection(drop, QStringLiteral("DROP TABLES"), FTableDDL.DropDDL());
    AddSection(drop, QStringLiteral("DROP DOMAINS"), FDomainDDL.DropDDL());
    AddSection(drop, QStringLiteral("DROP SEQUENCES"), FSequenceDDL.DropDDL());
    AddSection(drop, QStringLiteral("DROP GENERATORS"), FGeneratorDDL.DropDDL());
    AddSection(drop, QStringLiteral("DROP GLOBAL ROUTINES"), FGlobalRoutineDDL.DropDDL());
    if (modelScript)
      AddSection(drop, QStringLiteral("MODEL SCRIPT END"), modelText(m->FEndScriptDrop));
  }

  QString create = header;
  if (modelScript)
    AddSection(create, QStringLiteral("MODEL SCRIPT BEGIN"), modelText(m->FBeginScript));
  if (o.CreateSchemas()) AddSection(create, QStringLiteral("CREATE SCHEMAS"), SchemasDDL());
  AddSection(create, QStringLiteral("CREATE GLOBAL ROUTINES"), FGlobalRoutineDDL.CreateDDL());
  AddSection(create, QStringLiteral("CREATE SEQUENCES"), FSequenceDDL.CreateDDL());
  AddSection(create, QStringLiteral("CREATE GENERATOR"), FGeneratorDDL.CreateDDL());
  AddSection(create, QStringLiteral("CREATE DOMAINS"), FDomainDDL.CreateDDL());
  AddSection(create, QStringLiteral("CREATE TABLES"), FTableDDL.CreateDDL());
  AddSection(create, QStringLiteral("CREATE INDEXES"), FIndexDDL.CreateDDL());
  AddSection(create, QStringLiteral("CREATE FOREIGN KEYS"), leftOut + FForeignKeyDDL.CreateDDL());
  AddSection(create, QStringLiteral("CREATE VIEWS"), viewWarnings + FViewDDL.CreateDDL());
  AddSection(create, QStringLiteral("CREATE ROUTINES"), FRoutineDDL.CreateDDL());
  AddSection(create, QStringLiteral("CREATE TRIGGERS"), FTriggerDDL.CreateDDL());
  if (modelScript) AddSection(create, QStringLiteral("MODEL SCRIPT END"), modelText(m->FEndScript));

  FCreateSQL = UniformLineBreaks(ReplaceModelDLL(FDesigner, create));
  FDropSQL = UniformLineBreaks(ReplaceModelDLL(FDesigner, drop));
}

QString TScripter::CommentLine(const QString& Text) const {
  const TSchema2* s = FDesigner->Schema2();
  return s->ScriptCommentBegin() + Text + s->ScriptCommentEnd() + kLineBreak;
}

QString TScripter::SchemasDDL() const {
  const TSchema2* s = FDesigner->Schema2();
  if (!s->CanCreateSchemas()) return QString();
  // Every schema named by an object of the script, once, in order of first use.
  QStringList names;
  auto note = [&names](const QString& Name) {
    if (!Name.isEmpty() && !names.contains(Name)) names.append(Name);
  };
  for (TDbTable* t : FTables)
    note(t->Schema_Name());
  for (TDbView* v : FViews)
    note(v->Schema_Name());
  for (TRoutine* r : FRoutines)
    note(r->Schema_Name());
  for (TSequence* q : FSequences)
    note(q->Schema_Name());
  for (TSequence* g : FGenerators)
    note(g->Schema_Name());
  if (TDomains* domains = FDesigner->Domains())
    for (int i = 0; i < domains->Count(); ++i)
      note(domains->Items(i)->Schema_Name());
  const QString tpl = s->GetScriptTag(u"CREATE_SCHEMA");
  const QString term = s->GetScriptTerminator();
  QString out;
  for (const QString& name : names) {
    const QString formatted = FDesigner->FormatObjectName(name);
    const QString statement = ExpandTemplate(
        tpl,
        [&](const QString& Tag) {
          if (Tag.compare(u"SCHEMA_NAME", Qt::CaseInsensitive) == 0) return formatted;
          if (Tag.compare(u"SCHEMA", Qt::CaseInsensitive) == 0) return name;
          if (Tag.compare(u"TERM", Qt::CaseInsensitive) == 0) return term;
          return QString();
        },
        false, TLiteralEscaping{true, s->BackslashEscapesInLiterals()});
    out += FinishStatement(statement);
  }
  return out;
}

// Names are outside input: they must not end the comment or the line.
QString TScripter::PlainComment(QString Text) const {
  const TSchema2* s = FDesigner->Schema2();
  Text.replace(u'\r', u' ').replace(u'\n', u' ');
  if (!s->ScriptCommentEnd().isEmpty())
    Text.replace(s->ScriptCommentEnd(), QString(s->ScriptCommentEnd()).insert(1, u' '));
  return Text;
}

QString TScripter::LeftOutLine(const TDbRelation* Relation) const {
  const TDbTable* child = Relation->TargetTable();
  const TDbTable* parent = Relation->SourceTable();
  return CommentLine(
      QStringLiteral(" Foreign key %1 of %2 referencing %3 left out: %4 cannot declare foreign "
                     "keys. ")
          .arg(PlainComment(Relation->Name()), PlainComment(child ? child->Name() : QString()),
               PlainComment(parent ? parent->Name() : QString()),
               PlainComment(FDesigner->Schema2()->Name())));
}

// Object names lose their schema on a target without schemas, but a view's
// code is the user's text and keeps "Sales.Store": such a view cannot be
// created there. Each one is named in the warnings and in the script.
QString TScripter::SchemaViewWarnings() {
  const TSchema2* s = FDesigner->Schema2();
  if (s->UseSchemas() || FViews.isEmpty()) return QString();
  // The model's schema-qualified names, lower case, to the schema as written:
  // "s.x" in view code counts only when it is one of them, so an alias that
  // happens to equal a schema's name does not.
  QHash<QString, QString> qualified;
  auto note = [&qualified](const QString& Name) {
    const QString schema = TrimBlanks(SchemaPartOf(Name));
    if (!schema.isEmpty())
      qualified.insert((schema + u'.' + TrimBlanks(ObjectPartOf(Name))).toLower(), schema);
  };
  for (int i = 0; i < FDesigner->TableList()->Count(); ++i)
    note(FDesigner->TableList()->Items(i)->Name());
  for (TDbView* v : FViews)
    note(v->Name());
  if (TSequences* seq = FDesigner->Sequences())
    for (int i = 0; i < seq->Count(); ++i)
      note(seq->Items(i)->Name());
  if (qualified.isEmpty()) return QString();
  // Two names joined by a dot, each bare or enclosed.
  static const QRegularExpression kQualified(
      QStringLiteral("(?<![\\w$#@.])[\"\\[`]?([\\w$#@]+)[\"\\]`]?\\s*\\.\\s*"
                     "[\"\\[`]?([\\w$#@]+)"));
  QString out;
  for (TDbView* v : FViews) {
    QStringList named;
    auto it = kQualified.globalMatch(v->ViewData()->FSQL);
    while (it.hasNext()) {
      const QRegularExpressionMatch m = it.next();
      const auto found = qualified.constFind((m.captured(1) + u'.' + m.captured(2)).toLower());
      if (found != qualified.constEnd() && !named.contains(*found)) named.append(*found);
    }
    if (named.isEmpty()) continue;
    const QString text =
        QStringLiteral("View %1 names %2 %3, but %4 has no schemas: its code will not run as "
                       "written.")
            .arg(v->Name(),
                 named.size() == 1 ? QStringLiteral("schema") : QStringLiteral("schemas"),
                 named.join(QStringLiteral(", ")), s->Name());
    FWarnings.append(text);
    out += CommentLine(QLatin1Char(' ') + PlainComment(text) + QLatin1Char(' '));
  }
  return out;
}

QString TScripter::Header() const {
  const TModel* m = FDesigner->Model();
  const TSchema2* s = FDesigner->Schema2();
  const QString rule = CommentLine(QString(kHeaderWidth, QLatin1Char('=')));
  auto line = [this](const QString& Text) {
    return CommentLine(Text.leftJustified(kHeaderWidth, QLatin1Char(' ')));
  };
  const QDate date = FDate.isValid() ? FDate : QDate::currentDate();
  return rule + line(QStringLiteral(" DDL SCRIPT")) + rule +
         line(QStringLiteral("  Title    : ") + (m ? m->FTitle : QString())) +
         line(QStringLiteral("  FileName : ") + QFileInfo(FDesigner->FileName()).fileName()) +
         line(QStringLiteral("  Platform : ") + s->Name()) +
         line(QStringLiteral("  Version  : ") + (m ? m->FVersion : QString())) +
         line(QStringLiteral("  Date     : ") + QLocale().toString(date, QLocale::LongFormat)) +
         rule;
}

void TScripter::AddSection(QString& Script, const QString& Title, const QString& Text) const {
  if (Text.trimmed().isEmpty()) return;
  if (FDesigner->GenerateOptions().DescriptiveHeaders()) {
    const QString rule = CommentLine(QString(kHeaderWidth, QLatin1Char('=')));
    Script += rule + CommentLine((QLatin1Char(' ') + Title).leftJustified(kHeaderWidth, u' ')) +
              rule + kLineBreak;
  }
  Script += Text;
}
