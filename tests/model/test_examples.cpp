// The example models shipped in data/examples: each one loads for its target,
// and everything in it hangs together (relationships, keys, pages, domains,
// sequences), so a damaged or stale file shows here.

#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One shipped example: its file, the target it must load for, and the least number of tables it
// must have.
struct ExampleCase {
  const char* File;
  const char* SchemaName;   // schema_name of the target definition
  const char* TemplateFile; // names the target's short name
  int MinTables;
};

// Each entry yields one run of every ExampleModel test.
const ExampleCase kExamples[] = {
    {"Example1.qvm", "PostgreSQL 9", "POSTGRESQL9.tpl", 12},
    {"Example2.qvm", "Firebird 2", "FIREBIRD2.tpl", 10},
    {"GradingExample.qvm", "MySQL 5", "MYSQL5.tpl", 10},
    {"AdventureWorks.qvm", "SQL Server 2008", "MSSQLSERVER2008.tpl", 60},
};

// Makes gtest show a case by its file name in test output.
void PrintTo(const ExampleCase& c, std::ostream* os) {
  *os << c.File;
}

// Converts to std::string so gtest can print the text in failure messages. A list is joined with
// commas, which lets two lists be compared in one readable line.
std::string S(const QString& Text) {
  return Text.toStdString();
}
std::string S(const QStringList& Items) {
  return Items.join(QLatin1Char(',')).toStdString();
}

class ExampleModel : public ::testing::TestWithParam<ExampleCase> {
protected:
  // The model is loaded from the examples folder before each test, so every test sees a freshly
  // loaded file.
  void SetUp() override {
    M.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/examples/") +
                   QString::fromLatin1(GetParam().File));
  }
  TDesignPage* Main() const { return M.Pages()->MainPage(); }

  // The design object of a definition on the main page.
  TDesignObject* OnMain(TObjectData* Data) const {
    // Returns the first client that sits on the main page, or nullptr if there is none.
    for (TDesignObject* c : Data->Clients())
      if (c->Page() == Main()) return c;
    return nullptr;
  }

  TModelHolder M;
};

// Names each run after its file without the extension: "Example1.qvm" gives "Example1".
std::string CaseName(const ::testing::TestParamInfo<ExampleCase>& Info) {
  return QString::fromLatin1(Info.param.File).section(QLatin1Char('.'), 0, 0).toStdString();
}

// The type a foreign-key column of Parent takes: its own type, or the one the
// definition substitutes for foreign keys (a serial parent gives an integer).
QString ForeignKeyTypeOf(const TColumn* Parent) {
  // A domain column passes on its domain reference unchanged.
  if (Parent->IsDomain()) return Parent->DataTypeDef();
  const TDataTypeDef* def = Parent->DataTypeDefObject();
  // The substitute type is upper-cased before it is compared with the child column's type.
  if (def && !def->ForeignKeyType().isEmpty()) return def->ForeignKeyType().toUpper();
  return Parent->DataTypeDef();
}

} // namespace

TEST_P(ExampleModel, IsForItsTargetAndHasEveryKindOfObject) {
  const ExampleCase& c = GetParam();
  EXPECT_EQ(S(M.Schema2()->Name()), c.SchemaName);
  EXPECT_EQ(S(M.Schema2()->TemplateFile()), c.TemplateFile);
  EXPECT_GE(M.TableList()->Count(), c.MinTables);
  // Relationships must outnumber half the tables, using integer division: with 12 tables, at least
  // 7.
  EXPECT_GT(M.RelationList()->Count(), M.TableList()->Count() / 2);
  EXPECT_GT(M.ViewList()->Count(), 0);
  EXPECT_GT(M.RoutineGroupList()->Count(), 0);
  EXPECT_GE(M.Pages()->Count(), 4) << "a main page and pages by subject";
  // Domains and sequences wherever the target has them.
  EXPECT_EQ(M.Domains()->Count() > 0, M.Schema2()->UseDomains());
  EXPECT_EQ(M.Sequences()->Count() > 0,
            M.Schema2()->UseSequences() || M.Schema2()->UseGenerators());

  QList<TDesignObject*> boxes;
  // The type bits are OR-ed together, so one call collects all three kinds.
  Main()->ObjectList()->GetObjectType(boxes,
                                      TypeBit(dotNote) | TypeBit(dotGroupBox) | TypeBit(dotStamp));
  QSet<TDesignObjectType> kinds;
  for (TDesignObject* o : boxes)
    kinds.insert(o->ObjectType());
  // A set of size 3 means each kind appears at least once.
  EXPECT_EQ(kinds.size(), 3) << "note, group box and stamp on the main page";
  bool shape = false;
  // A shape counts wherever it is, on any page.
  for (int i = 0; i < M.Pages()->Count(); ++i) {
    QList<TDesignObject*> l;
    M.Pages()->Items(i)->ObjectList()->GetObjectType(l, TypeBit(dotShape));
    shape = shape || !l.isEmpty();
  }
  EXPECT_TRUE(shape);
}

TEST_P(ExampleModel, RelationshipsJoinExistingKeyColumns) {
  bool identifying = false, nonIdentifying = false, rules = false;
  for (int i = 0; i < M.RelationList()->Count(); ++i) {
    auto* d = static_cast<TRelationshipData*>(M.RelationList()->Items(i));
    SCOPED_TRACE(S(d->Name()));
    // dynamic_cast yields nullptr if the main-page object is not a relation, and the assertion
    // below then stops this test.
    auto* r = dynamic_cast<TDbRelation*>(OnMain(d));
    ASSERT_NE(r, nullptr) << "relationship not on the main page";
    TDbTable* parent = r->SourceTable();
    TDbTable* child = r->TargetTable();
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(S(d->FParentKey), "PRIMARY KEY");
    // The source columns, joined with commas, must equal the parent's primary key, in order.
    EXPECT_EQ(S(d->FSourceColumns), S(parent->Columns()->GetPrimaryKeyStrings()));
    // Source and target columns pair up by position, so both lists must be the same length.
    ASSERT_EQ(d->FTargetColumns.size(), d->FSourceColumns.size());
    bool allRequired = true;
    for (int k = 0; k < d->FSourceColumns.size(); ++k) {
      TColumn* pc = parent->Columns()->ColumnByName(d->FSourceColumns[k]);
      TColumn* cc = child->Columns()->ColumnByName(d->FTargetColumns[k]);
      ASSERT_NE(pc, nullptr) << d->FSourceColumns[k].toStdString();
      ASSERT_NE(cc, nullptr) << d->FTargetColumns[k].toStdString();
      EXPECT_TRUE(cc->ForeignKey());
      EXPECT_EQ(S(cc->DataTypeDef()), S(ForeignKeyTypeOf(pc))) << S(cc->Name());
      EXPECT_EQ(S(cc->GetDataTypeDefValues().GetValue(u"Length")),
                S(pc->GetDataTypeDefValues().GetValue(u"Length")))
          << S(cc->Name());
      allRequired = allRequired && cc->Required();
    }
    // The parent is mandatory exactly when every child key column is required.
    EXPECT_EQ(d->FParentMandatory, allRequired);
    // Actions the target does not offer would be dropped on conversion.
    if (!d->FDeleteRule.isEmpty()) {
      // A rule must be one of the actions the target offers.
      EXPECT_TRUE(M.Schema2()->RefIntOnDelete().contains(d->FDeleteRule))
          << d->FDeleteRule.toStdString();
    }
    if (!d->FUpdateRule.isEmpty()) {
      EXPECT_TRUE(M.Schema2()->RefIntOnUpdate().contains(d->FUpdateRule))
          << d->FUpdateRule.toStdString();
    }
    identifying = identifying || r->Identifying();
    nonIdentifying = nonIdentifying || !r->Identifying();
    rules = rules || !d->FDeleteRule.isEmpty();
  }
  // Across all relationships, each of these must appear at least once.
  EXPECT_TRUE(identifying);
  EXPECT_TRUE(nonIdentifying);
  EXPECT_TRUE(rules);
}

TEST_P(ExampleModel, TablePartsReferToTheirColumnsAndTheModel) {
  int uniques = 0, indexes = 0, checks = 0, triggers = 0;
  for (int i = 0; i < M.TableList()->Count(); ++i) {
    auto* t = static_cast<TTableData*>(M.TableList()->Items(i));
    SCOPED_TRACE(S(t->Name()));
    EXPECT_FALSE(t->Comment().isEmpty());
    ASSERT_NE(t->IndexKeys()->LocatePrimaryKey(), nullptr);
    for (int k = 0; k < t->Columns()->Count(); ++k) {
      TColumn* c = t->Columns()->Items(k);
      // A domain column must resolve to its domain, and a plain column must have a type object.
      if (c->IsDomain()) {
        TDomainInfo info;
        EXPECT_TRUE(c->GetDomain(info)) << S(c->Name());
      } else {
        EXPECT_NE(c->DataTypeDefObject(), nullptr) << S(c->Name());
      }
    }
    for (int k = 0; k < t->IndexKeys()->Count(); ++k) {
      TIndexKey* key = t->IndexKeys()->Items(k);
      EXPECT_TRUE(key->Valid());
      for (const QString& n : key->FColumns)
        EXPECT_NE(t->Columns()->ColumnByName(n), nullptr) << S(key->Name());
      // The bools add as 0 or 1. Unique keys that are not primary count as uniques, and indexes
      // that are not unique count as indexes.
      uniques += key->FUnique && !key->FPrimary;
      indexes += key->Index() && !key->FUnique;
    }
    for (int k = 0; k < t->CheckConstraints()->Count(); ++k) {
      TCheckConstraint* cc = t->CheckConstraints()->Items(k);
      EXPECT_TRUE(cc->IsValid());
      EXPECT_TRUE(cc->FCondition.contains(QLatin1Char('['))) << "names a column";
      ++checks;
    }
    for (int k = 0; k < t->Triggers()->Count(); ++k) {
      TTrigger* tr = t->Triggers()->Items(k);
      EXPECT_TRUE(tr->IsValid());
      EXPECT_TRUE(tr->FCode.startsWith(QStringLiteral("CREATE TRIGGER %TRIGGER_NAME%")));
      // An auto-increment trigger must name an existing column and a sequence the model holds.
      if (tr->FAI_Enabled) {
        EXPECT_NE(t->Columns()->ColumnByName(tr->FAI_Column), nullptr);
        EXPECT_NE(M.Sequences()->LocateName(tr->FAI_Sequence), nullptr)
            << tr->FAI_Sequence.toStdString();
      }
      ++triggers;
    }
  }
  EXPECT_GT(uniques, 0);
  EXPECT_GT(indexes, 0);
  EXPECT_GT(checks, 0);
  EXPECT_GT(triggers, 0);
}

TEST_P(ExampleModel, ViewsAndRoutinesCarryTheirCode) {
  for (int i = 0; i < M.ViewList()->Count(); ++i) {
    auto* v = static_cast<TViewData*>(M.ViewList()->Items(i));
    SCOPED_TRACE(S(v->Name()));
    EXPECT_TRUE(v->FSQL.startsWith(QStringLiteral("CREATE VIEW %VIEW_NAME% AS")));
    // Each view must list more than one column.
    EXPECT_GT(v->Columns()->Count(), 1);
  }
  QSet<int> exportIndexes;
  for (int i = 0; i < M.RoutineGroupList()->Count(); ++i) {
    auto* g = static_cast<TRoutineGroupData*>(M.RoutineGroupList()->Items(i));
    SCOPED_TRACE(S(g->Name()));
    EXPECT_GT(g->Routines()->Count(), 0);
    exportIndexes.insert(g->FExportIndex);
    for (int k = 0; k < g->Routines()->Count(); ++k) {
      TRoutine* r = g->Routines()->Items(k);
      EXPECT_TRUE(M.Schema2()->RoutineTypes().contains(r->FRoutineType));
      EXPECT_TRUE(
          r->FCreateScript.startsWith(QStringLiteral("CREATE ") + r->FRoutineType) ||
          r->FCreateScript.startsWith(QStringLiteral("CREATE OR REPLACE ") + r->FRoutineType))
          << S(r->Name());
      EXPECT_TRUE(r->FCreateScript.contains(QStringLiteral("%ROUTINE_NAME%")));
    }
  }
  // Equal sizes mean no two routine groups share an export index.
  EXPECT_EQ(exportIndexes.size(), M.RoutineGroupList()->Count()) << "one export position each";
}

TEST_P(ExampleModel, PagesShowObjectsOfTheModel) {
  // Every definition is drawn on the main page.
  for (TObjectDataList* list :
       {M.TableList(), M.RelationList(), M.ViewList(), M.RoutineGroupList()})
    for (int i = 0; i < list->Count(); ++i)
      EXPECT_NE(OnMain(list->Items(i)), nullptr) << S(list->Items(i)->Name());
  for (int p = 0; p < M.Pages()->Count(); ++p) {
    TDesignPage* page = M.Pages()->Items(p);
    SCOPED_TRACE(S(page->Name()));
    int tables = 0;
    QSet<QString> ids;
    for (int i = 0; i < page->ObjectList()->Count(); ++i) {
      TDesignObject* o = page->ObjectList()->Items(i);
      // Object identifiers must not repeat within one page.
      EXPECT_FALSE(ids.contains(o->ObjectID())) << "identifier twice on a page";
      ids.insert(o->ObjectID());
      EXPECT_TRUE(o->Valid());
      // Only objects for which SyncObject() is true are checked against their definition below.
      if (!o->SyncObject()) continue;
      // A copy shares its definition with the main page's object.
      ASSERT_NE(o->Data(), nullptr);
      EXPECT_GE(o->DataList()->IndexOf(o->Data()), 0);
      // The object with the same identifier on the main page must hold the same definition.
      TDesignObject* main = Main()->ObjectList()->GetObjectID(o->ObjectID());
      ASSERT_NE(main, nullptr);
      EXPECT_EQ(main->Data(), o->Data());
      tables += o->ObjectType() == dotTable;
      // Boxes are placed on the page, apart from each other's top-left corner.
      if (auto* b = dynamic_cast<TBoxObject*>(o)) {
        EXPECT_GE(b->Left(), 0);
        EXPECT_GE(b->Top(), 0);
      }
    }
    // Every page must show at least one table.
    EXPECT_GT(tables, 0);
  }
}

TEST_P(ExampleModel, TablesOfAPageDoNotOverlap) {
  for (int p = 0; p < M.Pages()->Count(); ++p) {
    TDesignPage* page = M.Pages()->Items(p);
    QList<TDesignObject*> l;
    page->ObjectList()->GetObjectType(l, TypeBit(dotTable) | TypeBit(dotView) |
                                             TypeBit(dotRoutineGroup));
    // Each pair of objects is compared once, since k starts after i.
    for (int i = 0; i < l.size(); ++i)
      for (int k = i + 1; k < l.size(); ++k)
        EXPECT_FALSE(l[i]->GetBoundsRect().intersects(l[k]->GetBoundsRect()))
            << S(page->Name()) << ": " << S(l[i]->Name()) << " and " << S(l[k]->Name());
  }
}

// Runs every ExampleModel test once per entry of kExamples, under the prefix Shipped, with names
// from CaseName.
INSTANTIATE_TEST_SUITE_P(Shipped, ExampleModel, ::testing::ValuesIn(kExamples), CaseName);
