// Validation of models built to provoke each family of findings, the
// listing switches, the walk order and the shipped examples.

#include "ModelFixture.h"
#include "model/DbRoutine.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/Validation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "code object" for every listed finding, in the order found.
QStringList Findings(const TValidate& W) {
  QStringList l;
  for (const TWriterItem& item : W.Items())
    l.append(QString::number(item.Code) + QLatin1Char(' ') + item.ID);
  return l;
}

std::string S(const QStringList& L) {
  return L.join(QStringLiteral(" | ")).toStdString();
}

class ValidationTest : public ModelTest {
protected:
  // Schema-qualified names keep the schema hint (712) of this target out.
  TDbTable* Table(const QString& Name, const QStringList& Columns) {
    return AddTable(QStringLiteral("public.") + Name, Columns);
  }
  TTrigger* AddTrigger(TDbTable* T, const QString& Name) {
    auto* tr = static_cast<TTrigger*>(T->TableData()->Triggers()->NewItem());
    tr->SetNameMask(Name);
    tr->ParentNameChanged();
    tr->FCode = QStringLiteral("BEGIN END");
    return tr;
  }
  TValidate Run(TValidateOptions Options = {}) {
    TValidate w(std::move(Options));
    ValidateObjects(M, w);
    return w;
  }
};

TEST(ValidateMessages, TableHasEveryCodeOnceWithItsSeverityAndText) {
  QSet<int> seen;
  int hints = 0, warnings = 0, errors = 0;
  for (const TValidateItem& m : TValidate::Messages()) {
    EXPECT_FALSE(seen.contains(m.FIndex)) << m.FIndex;
    seen.insert(m.FIndex);
    (m.FKind == 0 ? hints : m.FKind == 1 ? warnings : errors)++;
  }
  // 51 shared messages and the two of the replacement statements.
  EXPECT_EQ(seen.size(), 53);
  EXPECT_EQ(hints, 17);
  EXPECT_EQ(warnings, 23);
  EXPECT_EQ(errors, 13);
  EXPECT_STREQ(TValidate::FindMessage(508)->FText,
               "Maxmimum number (%d) of auto-increment columns exceeded");
  EXPECT_EQ(TValidate::FindMessage(605)->FKind, 1);
  EXPECT_EQ(TValidate::FindMessage(2)->FKind, 2);
  EXPECT_EQ(TValidate::FormatMessage(TValidate::FindMessage(305)->FText,
                                     {QStringLiteral("TR"), QStringLiteral("G")}),
            QStringLiteral("Trigger \"TR\" is linked to an unknown generator \"G\" (removed)"));
  // Missing arguments leave their place empty rather than failing.
  EXPECT_EQ(TValidate::FormatMessage("%s-%d", {QStringLiteral("a")}), QStringLiteral("a-"));
}

TEST(ValidateWriter, CountsEverythingListsBySwitches) {
  struct Case {
    TValidateOptions Options;
    QList<int> Listed;
  };
  const QList<int> codes = {507, 710, 502, 999};
  const Case cases[] = {
      {{}, {507, 710, 502, 999}},
      {{false, true, {}}, {710, 502, 999}},
      {{true, false, {}}, {507, 502, 999}},
      {{true, true, {507, 710, 502, 999}}, {502, 999}}, // errors are always listed
  };
  for (const Case& c : cases) {
    TValidate w(c.Options);
    for (int code : codes)
      w.Fmt(code, {QStringLiteral("30")});
    QList<int> listed;
    for (const TWriterItem& item : w.Items())
      listed.append(item.Code);
    EXPECT_EQ(listed, c.Listed);
    EXPECT_EQ(w.Caption(), QStringLiteral(" Validate: Hints 1  Warnings 1  Errors 2"));
  }
  TValidate w;
  w.Fmt(999);
  w.Fmt(710, {QStringLiteral("30")});
  ASSERT_EQ(w.Items().size(), 2);
  EXPECT_EQ(w.Items()[0].Category, QStringLiteral("Validate.error"));
  EXPECT_EQ(w.Items()[0].Argument, QStringLiteral("Unknown error"));
  EXPECT_EQ(w.Items()[1].Category, QStringLiteral("Validate.warning"));
  EXPECT_EQ(w.Items()[1].Argument, QStringLiteral("Name length exceeds maximum length (30)"));
  EXPECT_EQ(TValidateOptions::ParseCodes(QStringLiteral(" 1, 507,x,,713")),
            (QSet<int>{1, 507, 713}));
}

TEST_F(ValidationTest, EmptyTableGivesErrorAndHintHintsOffCountsOnly) {
  TDbTable* t = Table(QStringLiteral("EMPTY"), {});
  TValidate w = Run();
  EXPECT_EQ(S(Findings(w)), "502 public.EMPTY | 507 public.EMPTY");
  EXPECT_EQ(w.Caption(), QStringLiteral(" Validate: Hints 1  Warnings 0  Errors 1"));
  ASSERT_EQ(w.Items().size(), 2);
  EXPECT_EQ(w.Items()[0].ObjectID, t->ObjectID());
  EXPECT_EQ(w.Items()[0].PageID, 0);
  EXPECT_EQ(w.Items()[0].WriterObjectType, wtDesignObject);
  EXPECT_EQ(w.Items()[0].Argument, QStringLiteral("Table contains no columns"));

  TValidate quiet = Run({false, true, {}});
  EXPECT_EQ(S(Findings(quiet)), "502 public.EMPTY");
  EXPECT_EQ(quiet.Hints(), 1);
}

TEST_F(ValidationTest, NamingRules) {
  M.Schema2()->SetMaxNameLength(10);
  Table(QStringLiteral("A_VERY_LONG_NAME"), {QStringLiteral("*ID")});
  Table(QStringLiteral("SELECT"), {QStringLiteral("*ID")});
  Table(QStringLiteral("TWIN"), {QStringLiteral("*ID")});
  Table(QStringLiteral("TWIN"), {QStringLiteral("*ID")});
  AddTable(QStringLiteral("NOSCHEMA"), {QStringLiteral("*ID")});
  TValidate w = Run();
  EXPECT_EQ(S(Findings(w)), "710 public.A_VERY_LONG_NAME | 714 public.SELECT | "
                            "713 public.TWIN | 713 public.TWIN | 712 NOSCHEMA");
  EXPECT_EQ(w.Items()[0].Argument, QStringLiteral("Name length exceeds maximum length (10)"));
  EXPECT_EQ(w.Items()[1].Argument, QStringLiteral("\"SELECT\" is a reserved word"));
  EXPECT_EQ(w.Items()[2].Argument, QStringLiteral("Object name not unique (found instances 2)"));

  // A target without schema names: the qualified names are the fault now.
  M.Schema2()->SetUseSchemas(false);
  M.Schema2()->SetMaxNameLength(64);
  TValidate w2 = Run({true, true, {713, 714}});
  EXPECT_EQ(S(Findings(w2)), "711 public.A_VERY_LONG_NAME | 711 public.SELECT | "
                             "711 public.TWIN | 711 public.TWIN");
}

TEST_F(ValidationTest, TableColumnKeyCheckAndTriggerFindings) {
  TDbTable* t = Table(QStringLiteral("T"), {QStringLiteral("*ID"), QStringLiteral("A")});
  TTableData* d = t->TableData();
  d->Columns()->Add(QStringLiteral("B"), QStringLiteral("NO_SUCH_TYPE"));
  d->Columns()->Add(QStringLiteral("C"), QStringLiteral("@NO_SUCH_DOMAIN"));
  TColumn* ai1 = d->Columns()->Add(QStringLiteral("S1"), QStringLiteral("SERIAL"));
  TColumn* ai2 = d->Columns()->Add(QStringLiteral("S2"), QStringLiteral("SERIAL"));
  ai1->SetAutoIncrement(true);
  ai2->SetAutoIncrement(true);
  M.Schema2()->SetAutoIncrementCount(1);
  d->FScriptBeforeCreate = QStringLiteral("SELECT [???] FROM x");
  d->FScriptAfterCreate = QStringLiteral("SELECT [???] FROM y");

  TIndexKey* empty = d->IndexKeys()->CreateIndex();
  empty->SetName(QStringLiteral("IX_EMPTY"));
  TIndexKey* typed = d->IndexKeys()->CreateIndex();
  typed->SetName(QStringLiteral("IX_TYPED"));
  typed->AddColumn(QStringLiteral("A"), true);
  typed->FIndexType = QStringLiteral("NOT_A_TYPE");
  M.Schema2()->SetIndexKeyOrder(false);

  auto* cc = static_cast<TCheckConstraint*>(d->CheckConstraints()->NewItem());
  cc->SetNameMask(QStringLiteral("CC_T"));
  cc->ParentNameChanged();
  cc->FCondition = QStringLiteral("[???] > 0");

  AddTrigger(t, QStringLiteral("TR_BAD"))->FCode = QStringLiteral("NEW.[???] := 1");
  TTrigger* noSeq = AddTrigger(t, QStringLiteral("TR_NOSEQ"));
  noSeq->FAI_Enabled = true;
  TTrigger* lost = AddTrigger(t, QStringLiteral("TR_LOST"));
  lost->FAI_Enabled = true;
  lost->FAI_Sequence = QStringLiteral("SEQ_GONE");
  lost->FAI_Column = QStringLiteral("GONE");

  TValidate w = Run();
  QStringList codes;
  for (const TWriterItem& item : w.Items())
    codes.append(QString::number(item.Code));
  EXPECT_EQ(codes.join(u' '), QStringLiteral("508 504 505 103 101 202 203 204 401 301 307 306 308"))
      << S(Findings(w));
  const QStringList args = [&] {
    QStringList l;
    for (const TWriterItem& item : w.Items())
      l.append(item.Argument);
    return l;
  }();
  EXPECT_TRUE(args.contains(QStringLiteral("Column contains an unknown datatype NO_SUCH_TYPE")));
  EXPECT_TRUE(
      args.contains(QStringLiteral("Column is linked to an unknown domain NO_SUCH_DOMAIN")));
  EXPECT_TRUE(
      args.contains(QStringLiteral("Maxmimum number (1) of auto-increment columns exceeded")));
  EXPECT_TRUE(args.contains(
      QStringLiteral("Trigger \"TR_LOST\" is linked to an unknown auto-increment column \"GONE\" "
                     "(removed)")));
  // Column findings name the column and still point at the table.
  for (const TWriterItem& item : w.Items())
    if (item.Code == 103) {
      EXPECT_EQ(item.ID, QStringLiteral("public.T.B"));
      EXPECT_EQ(item.ObjectID, t->ObjectID());
    }

  // A target without triggers and check constraints says so once per table.
  M.Schema2()->SetUseTriggers(false);
  M.Schema2()->SetUseCheckConstraints(false);
  TValidate w2 = Run({true, true, {}});
  EXPECT_EQ(w2.Items().size(), w.Items().size() + 2);
  int n302 = 0, n403 = 0;
  for (const TWriterItem& item : w2.Items()) {
    n302 += item.Code == 302;
    n403 += item.Code == 403;
  }
  EXPECT_EQ(n302, 1);
  EXPECT_EQ(n403, 1);
}

TEST_F(ValidationTest, RelationshipFindings) {
  TDbTable* parent = Table(QStringLiteral("P"), {QStringLiteral("*ID")});
  TDbTable* child = Table(QStringLiteral("C"), {QStringLiteral("*ID")});
  TDbRelation* good = Connect(parent, child);
  EXPECT_EQ(S(Findings(Run())), "");

  TRelationshipData* r = good->RelationData();
  r->FUpdateRule = QStringLiteral("EXPLODE");
  r->FDeleteRule = QStringLiteral("IMPLODE");
  child->Columns()
      ->ColumnByName(r->FTargetColumns.first())
      ->SetDataTypeDef(QStringLiteral("VARCHAR"));
  TValidate w = Run();
  EXPECT_EQ(w.Errors(), 0);
  QStringList args;
  for (const TWriterItem& item : w.Items())
    args.append(QString::number(item.Code) + QLatin1Char(' ') + item.Argument);
  ASSERT_EQ(args.size(), 3) << S(args);
  EXPECT_TRUE(args.at(0).startsWith(QStringLiteral("605 Foreign key datatypes don't match (")));
  EXPECT_EQ(args.at(1), QStringLiteral("606 Foreign key update rule \"EXPLODE\" not supported "
                                       "(disabled)"));
  EXPECT_EQ(args.at(2), QStringLiteral("607 Foreign key delete rule \"IMPLODE\" not supported "
                                       "(disabled)"));

  r->FUpdateRule.clear();
  r->FDeleteRule.clear();
  r->FTargetColumns = {QStringLiteral("NOT_THERE")};
  r->FParentKey = QStringLiteral("NO_SUCH_KEY");
  EXPECT_EQ(S(Findings(Run())),
            "603 " + good->Name().toStdString() + " | 602 " + good->Name().toStdString());
  r->FSourceColumns.clear();
  r->FTargetColumns.clear();
  r->FParentKey = QStringLiteral("PRIMARY KEY");
  EXPECT_EQ(S(Findings(Run())), "601 " + good->Name().toStdString());
}

TEST_F(ValidationTest, ReplacementStatementsOfTheTargetAreReported) {
  TDbTable* t = Table(QStringLiteral("T"), {QStringLiteral("*ID"), QStringLiteral("CODE")});
  TIndexKey* uk = t->TableData()->IndexKeys()->CreateIndex();
  uk->SetName(QStringLiteral("UK_CODE"));
  uk->FUnique = true;
  uk->FConstraint = true;
  uk->AddColumn(QStringLiteral("CODE"), false);
  TDbRelation* self = Connect(t, t);
  self->RelationData()->FDeleteRule = QStringLiteral("CASCADE");
  // Without the definition's replacement statements nothing is said.
  EXPECT_EQ(S(Findings(Run())), "");

  M.Schema2()->Scripts().SetValues(QStringLiteral("NULLABLE_UNIQUECONSTRAINT"),
                                   QStringLiteral("CREATE UNIQUE INDEX x"));
  M.Schema2()->Scripts().SetValues(QStringLiteral("CREATE_SELFREF_FOREIGNKEY"),
                                   QStringLiteral("ALTER TABLE x"));
  TValidate w = Run();
  EXPECT_EQ(S(Findings(w)), "716 public.T.UK_CODE | 717 " + self->Name().toStdString());
  // A required column needs no replacement.
  t->Columns()->ColumnByName(QStringLiteral("CODE"))->SetRequired(true);
  EXPECT_EQ(S(Findings(Run())), "717 " + self->Name().toStdString());
}

TEST_F(ValidationTest, DomainsSequencesViewsAndRoutinesInWalkOrder) {
  M.Domains()->Add(QStringLiteral("D_UNUSED"), QStringLiteral("INTEGER"));
  TDomain* bad = M.Domains()->Add(QStringLiteral("D_BAD"), QStringLiteral("INTEGER"));
  bad->SetDataTypeDef(QStringLiteral("NOT_A_TYPE"));
  M.Sequences()->Add(QStringLiteral("G_ONE"), aitGenerator);
  M.Sequences()->Add(QStringLiteral("S_ONE"), aitSequence);
  TDbTable* t = Table(QStringLiteral("T"), {QStringLiteral("*ID")});
  t->Columns()->Add(QStringLiteral("X"), QStringLiteral("@D_BAD"));
  auto* v = new TDbView(Main()->ObjectList());
  v->SetName(QStringLiteral("public.V_EMPTY"));
  auto* g = new TDbRoutineGroup(Main()->ObjectList());
  g->SetName(QStringLiteral("RG"));
  g->Routines()->NewItem()->SetName(QStringLiteral("public.DO_NOTHING"));

  M.Schema2()->SetUseGenerators(false);
  M.Schema2()->SetUseSequences(false);
  M.Schema2()->SetUseViews(false);
  M.Schema2()->SetUseRoutines(false);
  TValidate w = Run();
  EXPECT_EQ(S(Findings(w)), "1 D_UNUSED | 2 D_BAD | 706 G_ONE | 707 S_ONE | "
                            "702 public.V_EMPTY | 701 public.V_EMPTY | 704 RG | "
                            "701 RG.public.DO_NOTHING");
  // Domains and sequences belong to no page; the page objects to the main page.
  EXPECT_EQ(w.Items().first().PageID, -1);
  EXPECT_EQ(w.Items().first().WriterObjectType, wtDomain);
  EXPECT_EQ(w.Items().last().PageID, 0);
}

class ExampleValidation : public ::testing::TestWithParam<const char*> {};

TEST_P(ExampleValidation, ValidatesWithoutErrorsOnItsOwnTarget) {
  TModelHolder m;
  m.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/examples/") + QString::fromLatin1(GetParam()));
  TValidate w;
  ValidateObjects(m, w);
  QStringList errors;
  for (const TWriterItem& item : w.Items())
    if (item.Kind == 2) errors.append(item.ID + QStringLiteral(": ") + item.Argument);
  EXPECT_EQ(w.Errors(), 0) << S(errors);
  EXPECT_GT(m.Pages()->MainPage()->ObjectList()->Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleValidation,
                         ::testing::Values("Example1.qvm", "Example2.qvm", "GradingExample.qvm",
                                           "AdventureWorks.qvm"));

} // namespace
