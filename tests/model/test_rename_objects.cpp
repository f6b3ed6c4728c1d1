// Renaming objects by rule: the proposed names, the refusals (empty names and
// names that would exist twice afterwards), and applying as one undo step with
// keys, scripts and relationships following the renamed columns.

#include "ModelFixture.h"
#include "foundation/Errors.h"
#include "model/Domains.h"
#include "model/RenameObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string S(const QString& Text) {
  return Text.toStdString();
}

TEST(RenameRule, ProposesNames) {
  struct Case {
    const char* Name;
    TRenameAction Action;
    const char* Search;
    const char* Value;
    bool CaseSensitive;
    const char* Expected;
  };
  const Case cases[] = {
      {"TBL_ORDER_TBL", TRenameAction::Replace, "tbl", "t", false, "t_ORDER_t"},
      {"tbl_TBL", TRenameAction::Replace, "tbl", "t", true, "t_TBL"},
      {"order_line", TRenameAction::Replace, "order", "ORDER", false, "ORDER_line"},
      {"A", TRenameAction::Prefix, "A", "x_", false, "x_A"},
      {"A", TRenameAction::Append, "a", "_old", false, "A_old"},
      {"T", TRenameAction::Replace, "t", "", false, ""},
  };
  for (const Case& c : cases) {
    TRenameRule rule;
    rule.Action = c.Action;
    rule.Search = QString::fromLatin1(c.Search);
    rule.NewValue = QString::fromLatin1(c.Value);
    rule.CaseSensitive = c.CaseSensitive;
    EXPECT_EQ(S(ProposeName(QString::fromLatin1(c.Name), rule)), c.Expected) << c.Name;
    EXPECT_TRUE(RenameMatches(QString::fromLatin1(c.Name), rule)) << c.Name;
  }
  TRenameRule rule;
  rule.Search = QStringLiteral("tbl");
  rule.CaseSensitive = true;
  EXPECT_FALSE(RenameMatches(QStringLiteral("TBL_X"), rule));
  rule.CaseSensitive = false;
  EXPECT_TRUE(RenameMatches(QStringLiteral("TBL_X"), rule));
}

TEST(RenameRule, KindsFollowTheDefinition) {
  TModelHolder postgres;
  postgres.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
  QStringList names;
  for (TRenameKind k : RenameKinds(postgres.Schema2()))
    names << RenameKindName(k);
  EXPECT_EQ(names.first(), QStringLiteral("Domain"));
  EXPECT_TRUE(names.contains(QStringLiteral("Table Column")));
  EXPECT_EQ(names.contains(QStringLiteral("Sequence")), postgres.Schema2()->UseSequences());
  EXPECT_EQ(names.contains(QStringLiteral("Generator")), postgres.Schema2()->UseGenerators());
  EXPECT_EQ(names.contains(QStringLiteral("Routine")), postgres.Schema2()->UseRoutines());
  EXPECT_EQ(RenameKinds(nullptr).size(), 5);
}

class RenameTest : public ModelTest {
protected:
  QList<TRenameRow> Find(TRenameKind Kind, const QString& Search, const QString& Value,
                         TRenameAction Action = TRenameAction::Replace) {
    TRenameRule rule;
    rule.Kind = Kind;
    rule.Search = Search;
    rule.NewValue = Value;
    rule.Action = Action;
    return FindRenameObjects(M, rule);
  }
  static QStringList Previews(const QList<TRenameRow>& Rows) {
    QStringList l;
    for (const TRenameRow& r : Rows)
      l << r.Source + QStringLiteral(" => ") + r.Preview;
    return l;
  }
  QStringList TableNames() {
    QStringList l;
    QList<TDesignObject*> tables;
    Main()->ObjectList()->GetObjectType(tables, TypeBit(dotTable));
    for (TDesignObject* t : tables)
      l << t->Name();
    return l;
  }
};

TEST_F(RenameTest, PrefixTablesRegeneratesRelationshipNames) {
  M.Model()->FRegenerateNameFK = true;
  TDbTable* a = AddTable(QStringLiteral("A_T"), {QStringLiteral("*ID")});
  TDbTable* b = AddTable(QStringLiteral("B_T"), {QStringLiteral("*ID")});
  AddTable(QStringLiteral("OTHER"), {QStringLiteral("*ID")});
  TDbRelation* r = Connect(a, b);
  ASSERT_EQ(S(r->Name()), "FK_B_T_A_T");
  EXPECT_THROW(Find(TRenameKind::Table, QStringLiteral(" "), QStringLiteral("x_")), EQvError);
  const QList<TRenameRow> rows =
      Find(TRenameKind::Table, QStringLiteral("_t"), QStringLiteral("x_"), TRenameAction::Prefix);
  EXPECT_EQ(Previews(rows), QStringList({"A_T => x_A_T", "B_T => x_B_T"}));
  EXPECT_EQ(ApplyRenames(M, TRenameKind::Table, rows), 2);
  EXPECT_EQ(TableNames(), QStringList({"x_A_T", "x_B_T", "OTHER"}));
  EXPECT_EQ(S(r->Name()), "FK_x_B_T_x_A_T");
  EXPECT_EQ(S(b->IndexKeys()->LocatePrimaryKey()->Name()), "PK_x_B_T");
  EXPECT_EQ(S(M.UndoAction()), "Rename Table objects");
  EXPECT_TRUE(M.Modified());
  M.RestoreUndo();
  EXPECT_EQ(TableNames(), QStringList({"A_T", "B_T", "OTHER"}));
}

TEST_F(RenameTest, ColumnsAcrossTablesCarryKeysScriptsAndRelationships) {
  TDbTable* parent = AddTable(QStringLiteral("P"), {QStringLiteral("*ID"), QStringLiteral("NAME")});
  TDbTable* child = AddTable(QStringLiteral("C"), {QStringLiteral("*CID")});
  TDbRelation* r = Connect(parent, child);
  ASSERT_EQ(r->RelationData()->FTargetColumns, QStringList({"ID"}));
  auto* check = static_cast<TCheckConstraint*>(parent->TableData()->CheckConstraints()->NewItem());
  check->FCondition = QStringLiteral("[ID] > 0");
  parent->TableData()->FScriptAfterCreate = QStringLiteral("-- [id]");

  const QList<TRenameRow> rows =
      Find(TRenameKind::TableColumn, QStringLiteral("id"), QStringLiteral("KEY"));
  EXPECT_EQ(Previews(rows), QStringList({"P -> ID => KEY", "C -> CID => CKEY", "C -> ID => KEY"}));
  EXPECT_EQ(ApplyRenames(M, TRenameKind::TableColumn, rows), 3);
  EXPECT_EQ(ColumnNames(parent), QStringList({"KEY", "NAME"}));
  EXPECT_EQ(ColumnNames(child), QStringList({"CKEY", "KEY"}));
  EXPECT_EQ(parent->IndexKeys()->LocatePrimaryKey()->FColumns, QStringList({"KEY"}));
  EXPECT_EQ(child->IndexKeys()->LocatePrimaryKey()->FColumns, QStringList({"CKEY"}));
  EXPECT_EQ(r->RelationData()->FSourceColumns, QStringList({"KEY"}));
  EXPECT_EQ(r->RelationData()->FTargetColumns, QStringList({"KEY"}));
  EXPECT_EQ(S(check->FCondition), "[KEY] > 0");
  EXPECT_EQ(S(parent->TableData()->FScriptAfterCreate), "-- [KEY]");
  EXPECT_EQ(S(M.UndoAction()), "Rename Table Column objects");
  M.RestoreUndo();
  TDbTable* p = Main()->GetTableByName(QStringLiteral("P"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ColumnNames(p), QStringList({"ID", "NAME"}));
}

TEST_F(RenameTest, RefusesNamesThatWouldExistTwice) {
  AddTable(QStringLiteral("XT"), {QStringLiteral("*ID")});
  AddTable(QStringLiteral("TX"), {QStringLiteral("*ID")});
  AddTable(QStringLiteral("Orders"), {QStringLiteral("*ID")});
  AddTable(QStringLiteral("ORDERS_OLD"), {QStringLiteral("*ID")});
  AddTable(QStringLiteral("T1"),
           {QStringLiteral("*ID"), QStringLiteral("NAME2"), QStringLiteral("NAME")});
  AddTable(QStringLiteral("T2"), {QStringLiteral("*ID"), QStringLiteral("NAME2")});
  struct Case {
    const char* Name;
    TRenameKind Kind;
    const char* Search;
    const char* Value;
    const char* Refusal; // empty: accepted
  };
  const Case cases[] = {
      // Two ticked tables would both become "T".
      {"equal proposals", TRenameKind::Table, "X", "",
       "Renaming \"XT\" to \"T\" will result in a duplicate object name"},
      // The name exists already, in other letter case.
      {"existing name ignoring case", TRenameKind::Table, "_OLD", "",
       "Renaming \"ORDERS_OLD\" to \"ORDERS\" will result in a duplicate object name"},
      {"whole name replaced by nothing", TRenameKind::Table, "ORDERS_OLD", "",
       "Renaming \"ORDERS_OLD\" will result in an empty object name"},
      // Columns clash within their table only: T2 may have NAME, T1 has it.
      {"columns per table", TRenameKind::TableColumn, "2", "",
       "Renaming \"T1 -> NAME2\" to \"NAME\" will result in a duplicate object name"},
      // A case-only change of one name is no clash with itself.
      {"case change", TRenameKind::Table, "orders", "ORDERS", ""},
  };
  for (const Case& c : cases) {
    const QList<TRenameRow> rows =
        Find(c.Kind, QString::fromLatin1(c.Search), QString::fromLatin1(c.Value));
    ASSERT_FALSE(rows.isEmpty()) << c.Name;
    EXPECT_EQ(S(ValidateRenames(M, c.Kind, rows)), c.Refusal) << c.Name;
    if (*c.Refusal) {
      M.ClearUndoList();
      const QStringList before = TableNames();
      try {
        ApplyRenames(M, c.Kind, rows);
        ADD_FAILURE() << c.Name << ": applied";
      } catch (const EQvError& e) {
        EXPECT_EQ(S(e.Message()), c.Refusal) << c.Name;
      }
      EXPECT_FALSE(M.CanUndo()) << c.Name;
      EXPECT_EQ(TableNames(), before) << c.Name;
    }
  }
  QList<TRenameRow> rows = Find(TRenameKind::Table, QStringLiteral("XT"), QStringLiteral("Y"));
  rows.first().Checked = false;
  EXPECT_EQ(S(ValidateRenames(M, TRenameKind::Table, rows)), "No objects selected");
  // With the clashing row unticked, the other one passes.
  rows = Find(TRenameKind::TableColumn, QStringLiteral("2"), QString());
  ASSERT_EQ(rows.size(), 2);
  rows.first().Checked = false;
  EXPECT_EQ(ApplyRenames(M, TRenameKind::TableColumn, rows), 1);
  EXPECT_EQ(ColumnNames(Main()->GetTableByName(QStringLiteral("T2"))), QStringList({"ID", "NAME"}));
}

TEST_F(RenameTest, NamesTakenByObjectsBeingRenamedAreFreed) {
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("*A"), QStringLiteral("AB")});
  // "A" becomes "AB" while "AB" becomes "ABB": fine once both are done.
  const QList<TRenameRow> rows = Find(TRenameKind::TableColumn, QStringLiteral("A"),
                                      QStringLiteral("B"), TRenameAction::Append);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(ApplyRenames(M, TRenameKind::TableColumn, rows), 2);
  EXPECT_EQ(ColumnNames(t), QStringList({"AB", "ABB"}));
  EXPECT_EQ(t->IndexKeys()->LocatePrimaryKey()->FColumns, QStringList({"AB"}));
}

TEST_F(RenameTest, DomainsAndTheirColumns) {
  M.Domains()->Add(QStringLiteral("D_MONEY"), QStringLiteral("NUMERIC"));
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("*ID")});
  TColumn* c = t->Columns()->Add(QStringLiteral("PRICE"), QStringLiteral("@D_MONEY"));
  ASSERT_TRUE(c->IsDomain());
  const QList<TRenameRow> rows =
      Find(TRenameKind::Domain, QStringLiteral("d_"), QStringLiteral("DOM_"));
  EXPECT_EQ(Previews(rows), QStringList({"D_MONEY => DOM_MONEY"}));
  ApplyRenames(M, TRenameKind::Domain, rows);
  EXPECT_EQ(S(c->DataTypeDef()), "@DOM_MONEY");
  EXPECT_EQ(S(M.UndoAction()), "Rename Domain objects");
}

} // namespace

namespace {
TEST_F(RenameTest, SequencesKeepTheirAutoIncrementTriggers) {
  M.Sequences()->Add(QStringLiteral("SEQ_ORDERS"), aitSequence);
  TDbTable* t = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*ID")});
  auto* trigger = static_cast<TTrigger*>(t->TableData()->Triggers()->NewItem());
  trigger->FAI_Enabled = true;
  trigger->FAI_Column = QStringLiteral("ID");
  trigger->FAI_Sequence = QStringLiteral("SEQ_ORDERS");
  const QList<TRenameRow> rows =
      Find(TRenameKind::Sequence, QStringLiteral("SEQ_"), QStringLiteral("S_"));
  EXPECT_EQ(Previews(rows), QStringList({"SEQ_ORDERS => S_ORDERS"}));
  ApplyRenames(M, TRenameKind::Sequence, rows);
  EXPECT_EQ(S(trigger->FAI_Sequence), "S_ORDERS");
  EXPECT_EQ(S(M.UndoAction()), "Rename Sequence objects");
}
} // namespace

namespace {
// Relationship names are unique per schema of the child table.
TEST_F(RenameTest, RelationshipsClashWithinTheChildSchemaOnly) {
  TDbTable* p = AddTable(QStringLiteral("P"), {QStringLiteral("*ID")});
  TDbRelation* r1 = Connect(p, AddTable(QStringLiteral("s1.C"), {QStringLiteral("*CID")}));
  TDbRelation* r2 = Connect(p, AddTable(QStringLiteral("s2.C"), {QStringLiteral("*CID")}));
  TDbRelation* r3 = Connect(p, AddTable(QStringLiteral("s1.D"), {QStringLiteral("*DID")}));
  ASSERT_EQ(S(r1->Name()), "FK_C_P");
  ASSERT_EQ(S(r2->Name()), "FK_C_P");
  // FK_D_P -> FK_C_P would meet FK_C_P of s1.C.
  QList<TRenameRow> rows =
      Find(TRenameKind::Relationship, QStringLiteral("_D_"), QStringLiteral("_C_"));
  EXPECT_EQ(S(ValidateRenames(M, TRenameKind::Relationship, rows)),
            "Renaming \"FK_D_P\" to \"FK_C_P\" will result in a duplicate object name");
  // Both FK_C_P get one new name, each in its own schema.
  rows = Find(TRenameKind::Relationship, QStringLiteral("FK_C"), QStringLiteral("REF_C"));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(ApplyRenames(M, TRenameKind::Relationship, rows), 2);
  EXPECT_EQ(S(r1->Name()), "REF_C_P");
  EXPECT_EQ(S(r2->Name()), "REF_C_P");
  EXPECT_EQ(S(r3->Name()), "FK_D_P");
}
} // namespace
