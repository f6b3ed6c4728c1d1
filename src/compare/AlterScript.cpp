// The alter script of a comparison: drops first, then creates, group by
// group, from the source model's definition.

#include "compare/Compare.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/InterfaceControl.h"
#include "schema/DataTypeDefs.h"
#include "schema/Schema2.h"
#include "script/DDL.h"
#include "script/Scripter.h"

#include <QHash>
#include <QSet>

namespace {

struct TAlterGroup {
  const char* Heading;
  unsigned Mask;
  bool Drop;
  const char* Tag;
  const char* GeneratorTag; // auto-increments: the tag of generator items
};

constexpr unsigned B(TCompareObjectType K) {
  return CompareKindBit(K);
}

const TAlterGroup kGroups[] = {
    {"Drop Routines", B(cotRoutine), true, "DROP_ROUTINE", nullptr},
    {"Drop Views", B(cotView), true, "DROP_VIEW", nullptr},
    {"Drop Foreign Key Constraints", B(cotForeignKey), true, "DROP_FOREIGNKEY", nullptr},
    {"Drop Table Triggers", B(cotTrigger), true, "DROP_TRIGGER", nullptr},
    {"Drop Check Constraints", B(cotCheckConst), true, "DROP_CHECKCONSTRAINT", nullptr},
    {"Drop Primary Key Constraints", B(cotPrimaryKey), true, "DROP_PRIMARYKEY", nullptr},
    {"Drop Unique Constraints", B(cotUniqueConst), true, "DROP_UNIQUECONSTRAINT", nullptr},
    {"Drop Indexes", B(cotIndex), true, "DROP_INDEX", nullptr},
    {"Drop Table Columns", B(cotColumn), true, "DROP_TABLECOLUMN", nullptr},
    {"Drop Tables", B(cotTable), true, "DROP_TABLE", nullptr},
    {"Drop Auto-Increments", B(cotSequence) | B(cotGenerator), true, "DROP_SEQUENCE",
     "DROP_GENERATOR"},
    {"Drop Domains", B(cotDomain), true, "DROP_DOMAIN", nullptr},
    {"Create Domains", B(cotDomain), false, "CREATE_DOMAIN", nullptr},
    {"Create Auto-Increments", B(cotSequence) | B(cotGenerator), false, "CREATE_SEQUENCE",
     "CREATE_GENERATOR"},
    {"Create Tables", B(cotTable), false, "CREATE_TABLE", nullptr},
    {"Create Table Columns", B(cotColumn), false, "CREATE_TABLECOLUMN", nullptr},
    {"Create Indexes", B(cotIndex), false, "CREATE_INDEX", nullptr},
    {"Create Unique Constraints", B(cotUniqueConst), false, "CREATE_UNIQUECONSTRAINT", nullptr},
    {"Create Primary Key Constraints", B(cotPrimaryKey), false, "CREATE_PRIMARYKEY", nullptr},
    {"Create Check Constraints", B(cotCheckConst), false, "CREATE_CHECKCONSTRAINT", nullptr},
    {"Create Table Triggers", B(cotTrigger), false, "CREATE_TRIGGER", nullptr},
    {"Create Foreign Key Constraints", B(cotForeignKey), false, "CREATE_FOREIGNKEY", nullptr},
    {"Create Views", B(cotView), false, "CREATE_VIEW", nullptr},
    {"Create Routines", B(cotRoutine), false, "CREATE_ROUTINE", nullptr},
};

const QString kAlterColumnTag = QStringLiteral("ALTER_TABLECOLUMN");
const QString kRebuildTableTag = QStringLiteral("REBUILD_TABLE");
// Once around a script that rebuilds tables: what the product needs before the
// first statement (references off, one transaction) and after the last (the
// references checked, then on again).
const QString kRebuildStartTag = QStringLiteral("REBUILD_TABLES_START");
const QString kRebuildFinishTag = QStringLiteral("REBUILD_TABLES_FINISH");

bool ChangedColumn(const TCompareObject* Item) {
  return Item->ObjectType() == cotColumn && Item->Source() && Item->Target();
}

// Template expanded on Object, with a few values of the alter script's own
// answered before the object's.
QString ExpandWith(const TSchema2* Schema, TInterfaceObject* Object, const QString& Template,
                   const QHash<QString, QString>& Extra) {
  return ExpandTemplate(
      Template,
      [&](const QString& Name) {
        const auto it = Extra.constFind(Name.toUpper());
        if (it != Extra.cend()) return *it;
        return Object->ParseDDL(QLatin1Char('%') + Name + QLatin1Char('%'), false);
      },
      false, TLiteralEscaping{true, Schema->BackslashEscapesInLiterals()});
}

QString ValueOf(TInterfaceObject* Object, const char* Name) {
  return Object->ParseDDL(QLatin1Char('%') + QLatin1String(Name) + QLatin1Char('%'), false)
      .trimmed();
}

// The in-place change of a column: besides the model's values, what differs
// from the database, so that a product can leave out a statement that would
// change nothing or fail there (dropping a default that is not there).
QString AlterColumnDDL(const TSchema2* Schema, const TCompareObject* Item, const QString& Tpl) {
  TInterfaceObject* src = Item->Source();
  TInterfaceObject* dst = Item->Target();
  const auto* column = dynamic_cast<const TColumn*>(src);
  const auto* old = dynamic_cast<const TColumn*>(dst);
  const bool required = column && column->Required();
  QHash<QString, QString> extra;
  extra.insert(QStringLiteral("NULL_ACTION"),
               required ? QStringLiteral("SET NOT NULL") : QStringLiteral("DROP NOT NULL"));
  if (!old || old->Required() != required)
    extra.insert(QStringLiteral("NULL_CHANGE"), extra.value(QStringLiteral("NULL_ACTION")));
  else
    extra.insert(QStringLiteral("NULL_CHANGE"), QString());
  const QString type = ValueOf(src, "DATA_TYPE");
  extra.insert(QStringLiteral("NEW_DATA_TYPE"),
               type.compare(ValueOf(dst, "DATA_TYPE"), Qt::CaseInsensitive) != 0 ? type
                                                                                 : QString());
  const QString def = ValueOf(src, "DEFAULT");
  const QString oldDef = ValueOf(dst, "DEFAULT");
  QString defaultAction;
  if (!def.isEmpty()) {
    if (def != oldDef) defaultAction = QStringLiteral("SET DEFAULT ") + def;
  } else if (!oldDef.isEmpty()) {
    defaultAction = QStringLiteral("DROP DEFAULT");
  }
  extra.insert(QStringLiteral("DEFAULT_ACTION"), defaultAction);
  return ExpandWith(Schema, src, Tpl, extra);
}

// Whether a checked part of a table needs rebuilding the table: a changed
// column the product cannot alter, or a kind of part it cannot make or drop
// on its own (an empty tag), which it keeps inside the table's definition and
// reads back from there.
bool NeedsRebuild(const TSchema2* Schema, TCompareObject* Item, bool AlterColumn) {
  const TCompareObject* table = Item->Parent();
  if (!table || !table->Source() || !table->Target() || !Item->Checked()) return false;
  if (ChangedColumn(Item)) return !AlterColumn;
  for (const TAlterGroup& g : kGroups)
    if ((g.Mask & CompareKindBit(Item->ObjectType())) &&
        Schema->GetScriptTag(QString::fromLatin1(g.Tag)).trimmed().isEmpty())
      return true;
  return false;
}

// A table made again from the model: a new table under a passing name takes
// the rows of the columns both sides have, the old one goes, the new one
// takes its name, and the table's indexes and triggers follow.
void RebuildTableDDL(const TSchema2* Schema, TCompareList* List, TCompareObject* Table,
                     const QString& Tpl, QStringList& Script) {
  auto* s = dynamic_cast<TDbTable*>(Table->Source());
  TInterfaceControl* designer = s ? s->Designer() : nullptr;
  if (!s || !designer) return;
  QStringList shared;
  for (TCompareObject* c : List->Children(Table))
    if (ChangedColumn(c)) shared.append(c->Source()->ScriptName());
  if (shared.isEmpty()) {
    // Nothing to keep: the plain way.
    Table->DropDDL(Schema, QStringLiteral("DROP_TABLE"), Script);
    Table->CreateDDL(Schema, QStringLiteral("CREATE_TABLE"), Script);
  } else {
    QString tpl = Tpl;
    tpl.replace(QLatin1String("%CREATE_TABLE%"),
                Schema->GetScriptTag(QStringLiteral("CREATE_TABLE"))
                    .replace(QLatin1String("%TABLE_NAME%"), QLatin1String("%NEW_TABLE_NAME%"),
                             Qt::CaseInsensitive),
                Qt::CaseInsensitive);
    QHash<QString, QString> extra;
    extra.insert(QStringLiteral("NEW_TABLE_NAME"),
                 designer->FormatObjectName(QStringLiteral("qv_new_") + s->Name()));
    extra.insert(QStringLiteral("COPY_COLUMNS"), shared.join(QStringLiteral(", ")));
    Script.append(ExpandWith(Schema, s, tpl, extra));
    Script.append(QString());
  }
  if (s->IndexKeys())
    for (TIndexKey* index : s->IndexKeys()->GetIndexes()) {
      Script.append(index->ParseDDL(Schema->GetScriptTag(QStringLiteral("CREATE_INDEX")), false));
      Script.append(QString());
    }
  if (s->TableData() && s->TableData()->Triggers())
    for (int i = 0; i < s->TableData()->Triggers()->Count(); ++i) {
      TDDL ddl;
      GenerateDDL(s->TableData()->Triggers()->Items(i), ddl);
      if (ddl.CreateDDL().trimmed().isEmpty()) continue;
      Script.append(ddl.CreateDDL().trimmed());
      Script.append(QString());
    }
}

} // namespace

void TCompareList::GetAlterScript(QStringList& Script) {
  const TSchema2* schema = FSource->Schema2();
  const QString alterColumn = schema->GetScriptTag(kAlterColumnTag);

  // A table the script drops takes the foreign keys of other tables that
  // reference it along: they are dropped first and made again afterwards.
  QSet<TInterfaceObject*> droppedTables;
  for (const auto& item : FItems)
    if (item->ObjectType() == cotTable && item->Checked() && item->Target())
      droppedTables.insert(item->Target());
  if (!droppedTables.isEmpty())
    for (const auto& item : FItems) {
      if (item->ObjectType() != cotForeignKey || item->Checked() || !item->Target()) continue;
      auto* r = dynamic_cast<TDbRelation*>(item->Target());
      if (r && droppedTables.contains(r->SourceTable())) item->SetChecked(true);
    }

  // Where the product lacks a statement a changed table needs, a table it
  // can rebuild is rebuilt, and its parts are left to that.
  const QString rebuild = schema->GetScriptTag(kRebuildTableTag);
  QList<TCompareObject*> rebuilt;
  if (!rebuild.trimmed().isEmpty())
    for (const auto& item : FItems)
      if (!rebuilt.contains(item->Parent()) &&
          NeedsRebuild(schema, item.get(), !alterColumn.trimmed().isEmpty()))
        rebuilt.append(item->Parent());
  auto inRebuilt = [&](const TCompareObject* Item) {
    return Item->Parent() && rebuilt.contains(Item->Parent());
  };

  // Where the product cannot alter a column in place, the script says which
  // columns lose their data before it does anything.
  if (alterColumn.trimmed().isEmpty()) {
    QStringList lost;
    for (const auto& item : FItems)
      if (item->Checked() && ChangedColumn(item.get()) && !inRebuilt(item.get()))
        lost.append((item->Parent() ? item->Parent()->Caption() + QLatin1Char('.') : QString()) +
                    item->Caption());
    if (!lost.isEmpty())
      Script.append(CommentLine(schema, QStringLiteral("Warning: these columns are dropped and "
                                                       "created again, their data is lost: ") +
                                            lost.join(QStringLiteral(", "))));
  }

  // The whole script inside, so that a table dropped before a rebuild takes
  // no rows of another along and a failed check leaves the database as it was.
  auto aroundRebuild = [&](const QString& Tag) {
    const QString text = rebuilt.isEmpty() ? QString() : schema->GetScriptTag(Tag);
    if (text.trimmed().isEmpty()) return;
    Script.append(ExpandWith(schema, rebuilt.first()->Source(), text, {}));
    Script.append(QString());
  };
  aroundRebuild(kRebuildStartTag);

  QList<TCompareObject*> items;
  for (const TAlterGroup& g : kGroups) {
    GetCheckedObjects(items, g.Mask);
    items.removeIf(inRebuilt);
    const bool rebuildHere = !g.Drop && g.Mask == B(cotTable) && !rebuilt.isEmpty();
    if (items.isEmpty() && !rebuildHere) continue;
    Script.append(CommentLine(schema, QString::fromLatin1(g.Heading)));
    for (TCompareObject* item : items) {
      const QString tag = QString::fromLatin1(
          (g.GeneratorTag && item->ObjectType() == cotGenerator) ? g.GeneratorTag : g.Tag);
      if (!alterColumn.trimmed().isEmpty() && ChangedColumn(item)) {
        // Altered in place, so that its data stays.
        if (!g.Drop) {
          Script.append(AlterColumnDDL(schema, item, alterColumn));
          Script.append(QString());
        }
        continue;
      }
      if (g.Drop)
        item->DropDDL(schema, tag, Script);
      else
        item->CreateDDL(schema, tag, Script);
    }
    if (rebuildHere)
      for (TCompareObject* table : rebuilt)
        RebuildTableDDL(schema, this, table, rebuild, Script);
  }
  aroundRebuild(kRebuildFinishTag);
  // Code read from a model breaks lines with a carriage return alone.
  for (QString& line : Script)
    line = UniformLineBreaks(line);
}
