// The alter script of a comparison: drops first, then creates, group by
// group, from the source model's definition.

#include "compare/Compare.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"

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

bool ChangedColumn(const TCompareObject* Item) {
  return Item->ObjectType() == cotColumn && Item->Source() && Item->Target();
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

  // Where the product cannot alter a column in place, the script says which
  // columns lose their data before it does anything.
  if (alterColumn.trimmed().isEmpty()) {
    QStringList lost;
    for (const auto& item : FItems)
      if (item->Checked() && ChangedColumn(item.get()))
        lost.append((item->Parent() ? item->Parent()->Caption() + QLatin1Char('.') : QString()) +
                    item->Caption());
    if (!lost.isEmpty())
      Script.append(CommentLine(schema, QStringLiteral("Warning: these columns are dropped and "
                                                       "created again, their data is lost: ") +
                                            lost.join(QStringLiteral(", "))));
  }

  QList<TCompareObject*> items;
  for (const TAlterGroup& g : kGroups) {
    GetCheckedObjects(items, g.Mask);
    if (items.isEmpty()) continue;
    Script.append(CommentLine(schema, QString::fromLatin1(g.Heading)));
    for (TCompareObject* item : items) {
      const QString tag = QString::fromLatin1(
          (g.GeneratorTag && item->ObjectType() == cotGenerator) ? g.GeneratorTag : g.Tag);
      if (!alterColumn.trimmed().isEmpty() && ChangedColumn(item)) {
        // Altered in place, so that its data stays.
        if (!g.Drop) {
          const auto* column = dynamic_cast<const TColumn*>(item->Source());
          QString tpl = alterColumn;
          tpl.replace(QLatin1String("%NULL_ACTION%"),
                      column && column->Required() ? QLatin1String("SET NOT NULL")
                                                   : QLatin1String("DROP NOT NULL"),
                      Qt::CaseInsensitive);
          Script.append(item->Source()->ParseDDL(tpl, false));
          Script.append(QString());
        }
        continue;
      }
      if (g.Drop)
        item->DropDDL(schema, tag, Script);
      else
        item->CreateDDL(schema, tag, Script);
    }
  }
}
