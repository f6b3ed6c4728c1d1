#include "../model/ModelFixture.h"
#include "ShellFixture.h"
#include "editors/PropertyEditor.h"
#include "model/Domains.h"
#include "shell/DataTypeConversion.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {
struct TWildcardCase {
  const char* Text;
  const char* Mask;
  bool Match;
};

class WildcardTest : public ::testing::TestWithParam<TWildcardCase> {};

TEST_P(WildcardTest, MatchesTheWholeTextIgnoringCase) {
  const TWildcardCase& c = GetParam();
  EXPECT_EQ(MatchesWildcard(QString::fromLatin1(c.Text), QString::fromLatin1(c.Mask)), c.Match)
      << c.Text << " ~ " << c.Mask;
}

INSTANTIATE_TEST_SUITE_P(
    Masks, WildcardTest,
    ::testing::Values(TWildcardCase{"Abc", "aBC", true}, TWildcardCase{"ABC", "AB", false},
                      TWildcardCase{"AB", "ABC", false}, TWildcardCase{"ABC", "A?C", true},
                      TWildcardCase{"AC", "A?C", false}, TWildcardCase{"ABC", "a*", true},
                      TWildcardCase{"ABC", "*c", true}, TWildcardCase{"ABC", "*b", false},
                      TWildcardCase{"AAB", "*ab", true}, TWildcardCase{"AXXBXXC", "a*b*c", true},
                      TWildcardCase{"AXXBXXD", "a*b*c", false}, TWildcardCase{"AB", "a**b", true},
                      TWildcardCase{"", "*", true}, TWildcardCase{"", "?", false},
                      TWildcardCase{"XBC", "[xa]bc", true}, TWildcardCase{"ybc", "[XA]BC", false},
                      TWildcardCase{"ABC", "[^a]bc", false}, TWildcardCase{"XBC", "[^a]bc", true},
                      TWildcardCase{"?BC", "[?]bc", true}, TWildcardCase{"XBC", "[?]bc", false},
                      TWildcardCase{"A[B", "a[b", true}, TWildcardCase{"ABC", "a[b", false}));

// Customer, address and orders on the main page of a PostgreSQL model, with
// one column typed by a domain.
class DataTypeConversionTest : public ModelTest {
protected:
  void SetUp() override {
    ModelTest::SetUp();
    SetErrorReporter([this](const QString& Message) { Errors << Message; });
    TDomain* domain = M.Domains()->Add(QStringLiteral("DCODE"), QStringLiteral("CHAR"));
    domain->DataTypeDefValues().Write(QStringLiteral("Length"), 5);
    domain->DataTypeDefValues().Write(QStringLiteral("Collate"), QStringLiteral("de_DE"));

    TDbTable* orders = AddTable(QStringLiteral("orders"), {"*ID", "CUSTOMER_ID"});
    Typed(orders, "NOTE", "VARCHAR", {"Length=200"});
    Typed(orders, "AMOUNT", "NUMERIC", {"Length=10", "Decimals=2"});
    TDbTable* customer = AddTable(QStringLiteral("Customer"), {"*ID"});
    Typed(customer, "NAME", "VARCHAR", {"Length=80", "Collate=C", "Check=NAME <> ''"});
    Typed(customer, "CODE", "@DCODE", {});
    TDbTable* address = AddTable(QStringLiteral("address"), {});
    Typed(address, "STREET", "TEXT", {});
  }
  void TearDown() override { SetErrorReporter(nullptr); }

  static TColumn* Typed(TDbTable* Table, const char* Name, const char* Type,
                        const QStringList& Values) {
    TColumn* c = Table->Columns()->Add(QString::fromLatin1(Name), QString::fromLatin1(Type));
    c->DataTypeDefValues().SetStrListValues(Values);
    return c;
  }
  TColumn* Column(const QString& Table, const QString& Name) {
    for (int i = 0; i < Main()->ObjectList()->Count(); ++i)
      if (Main()->ObjectList()->Items(i)->Name() == Table)
        return static_cast<TDbTable*>(Main()->ObjectList()->Items(i))
            ->Columns()
            ->ColumnByName(Name);
    return nullptr;
  }
  QString Shown(const QString& Table, const QString& Name) {
    TColumn* c = Column(Table, Name);
    return c ? c->DataTypeText(true) : QStringLiteral("<none>");
  }
  static QStringList Names(const QList<TDataTypeMatch>& Matches) {
    QStringList l;
    for (const TDataTypeMatch& m : Matches)
      l << m.Table->Name() + QLatin1Char('.') + m.Column->Name();
    return l;
  }
  // Checks the listed rows of the given columns.
  static void Check(TfrmDataTypeConversion& Dialog, const QStringList& Columns) {
    for (int row = 0; row < Dialog.Matches().size(); ++row) {
      const TDataTypeMatch& m = Dialog.Matches().at(row);
      if (Columns.contains(m.Table->Name() + QLatin1Char('.') + m.Column->Name()))
        Dialog.SetChecked(row, true);
    }
  }

  TFakePrompts Prompts;
  QStringList Errors;
};

TEST_F(DataTypeConversionTest, SearchMatchesNameOrShownTypeFromTheStart) {
  struct TCase {
    const char* Search;
    QStringList Expected;
  };
  const TCase cases[] = {
      {"",
       {"address.STREET", "Customer.ID", "Customer.NAME", "Customer.CODE", "orders.ID",
        "orders.CUSTOMER_ID", "orders.NOTE", "orders.AMOUNT"}},
      {"id", {"Customer.ID", "orders.ID"}},
      {"*id", {"Customer.ID", "orders.ID", "orders.CUSTOMER_ID"}},
      {"varchar", {"Customer.NAME", "orders.NOTE"}},
      {"varchar(?0)", {"Customer.NAME"}},
      {"numeric(10,?)", {"orders.AMOUNT"}},
      {"?ame", {"Customer.NAME"}},
      // CUSTOMER_ID, CODE and AMOUNT by their shown types: INTEGER, @DCODE, NUMERIC(10,2).
      {"[^ac]?",
       {"address.STREET", "Customer.ID", "Customer.NAME", "Customer.CODE", "orders.ID",
        "orders.CUSTOMER_ID", "orders.NOTE", "orders.AMOUNT"}},
      {"[^ac]?r", {"address.STREET", "Customer.NAME", "orders.NOTE"}}, // NAME, NOTE: VARCHAR
      {"@d", {"Customer.CODE"}},
      {"zzz", {}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Names(FindDataTypeColumns(M, QString::fromLatin1(c.Search))), c.Expected) << c.Search;
  const QList<TDataTypeMatch> found = FindDataTypeColumns(M, QStringLiteral("name"));
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found.first().DataType, QStringLiteral("VARCHAR(80)"));
}

TEST_F(DataTypeConversionTest, DialogListsMatchesTargetsAndDefaultProperties) {
  TfrmDataTypeConversion dialog(nullptr, Prompts, &M);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Data Type Conversion"));
  EXPECT_EQ(dialog.ItemsFound()->text(), QStringLiteral("Items found: 8"));
  EXPECT_EQ(dialog.Results()->rowCount(), 8);

  dialog.SearchEdit()->setText(QStringLiteral("*id"));
  EXPECT_EQ(dialog.ItemsFound()->text(), QStringLiteral("Items found: 3"));
  ASSERT_EQ(dialog.Results()->rowCount(), 3);
  EXPECT_EQ(dialog.Results()->item(2, 0)->text(), QStringLiteral("orders"));
  EXPECT_EQ(dialog.Results()->item(2, 1)->text(), QStringLiteral("CUSTOMER_ID"));
  EXPECT_EQ(dialog.Results()->item(2, 2)->text(), QStringLiteral("INTEGER"));
  // A check survives a search that lists the column again.
  dialog.SetChecked(2, true);
  dialog.SearchEdit()->setText(QStringLiteral("c"));
  dialog.SearchEdit()->setText(QStringLiteral("*id"));
  EXPECT_EQ(dialog.Results()->item(2, 0)->checkState(), Qt::Checked);
  EXPECT_EQ(dialog.Results()->item(0, 0)->checkState(), Qt::Unchecked);

  QComboBox* targets = dialog.TargetList();
  const int typeCount = M.Schema2()->DataTypeDefs().Count();
  ASSERT_EQ(targets->count(), typeCount + 1);
  EXPECT_EQ(targets->itemText(typeCount), QStringLiteral("@DCODE"));
  EXPECT_EQ(targets->currentText(), M.Schema2()->DefaultDataType());
  TPropertyEditor* properties = dialog.Properties();
  const TDataTypeDef* def = M.Schema2()->GetDataTypeDef(targets->currentText());
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(properties->Rows(), def->InputFieldCount());
  const int length = properties->RowOf(QStringLiteral("Length"));
  ASSERT_GE(length, 0);
  EXPECT_EQ(properties->RowText(length), def->InputFields().FindField(u"Length")->DefaultValue());

  targets->setCurrentText(QStringLiteral("@DCODE"));
  EXPECT_EQ(properties->Rows(), 0);
  targets->setCurrentText(QStringLiteral("NUMERIC"));
  EXPECT_GE(properties->RowOf(QStringLiteral("Decimals")), 0);
}

TEST_F(DataTypeConversionTest, RefusedExecutionChangesNothing) {
  const QString before = M.GetModelXML();
  TfrmDataTypeConversion dialog(nullptr, Prompts, &M);
  dialog.show();
  dialog.ExecuteButton()->click();
  EXPECT_EQ(Errors, QStringList{QString::fromLatin1(kNoColumnsSelected)});
  EXPECT_TRUE(Prompts.Questions.isEmpty());

  dialog.SetChecked(0, true);
  Prompts.Answers = {TShellPrompts::No};
  dialog.ExecuteButton()->click();
  EXPECT_EQ(Prompts.Questions, QStringList{"Apply new data type? [YN]"});
  EXPECT_EQ(Errors.size(), 1);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(M.CanUndo());
  EXPECT_FALSE(M.Modified());
  EXPECT_EQ(M.GetModelXML(), before);
}

TEST_F(DataTypeConversionTest, ApplyKeepsSharedValuesAndUndoRestoresTheModel) {
  const QString before = M.GetModelXML();
  TfrmDataTypeConversion dialog(nullptr, Prompts, &M);
  dialog.show();
  dialog.TargetList()->setCurrentText(QStringLiteral("NUMERIC"));
  Check(dialog, {"Customer.NAME", "Customer.CODE", "orders.NOTE"});
  Prompts.Answers = {TShellPrompts::Yes};
  dialog.ExecuteButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();

  // Length carries over; Collate is no NUMERIC property; Check stays.
  EXPECT_EQ(Shown("Customer", "NAME"), QStringLiteral("NUMERIC(80)"));
  TColumn* name = Column("Customer", "NAME");
  EXPECT_EQ(name->DataTypeDefValues().GetValue(u"Check"), QStringLiteral("NAME <> ''"));
  EXPECT_EQ(name->DataTypeDefValues().GetValue(u"Collate"), QString());
  EXPECT_EQ(name->DataTypeDefValues().Count(),
            M.Schema2()->GetDataTypeDef(u"NUMERIC")->InputFieldCount());
  EXPECT_EQ(Shown("orders", "NOTE"), QStringLiteral("NUMERIC(200)"));
  // The domain column leaves its domain with the domain's values.
  TColumn* code = Column("Customer", "CODE");
  EXPECT_FALSE(code->IsDomain());
  EXPECT_EQ(Shown("Customer", "CODE"), QStringLiteral("NUMERIC(5)"));
  EXPECT_EQ(Shown("orders", "AMOUNT"), QStringLiteral("NUMERIC(10,2)"));
  EXPECT_EQ(Shown("address", "STREET"), QStringLiteral("TEXT"));

  EXPECT_TRUE(M.Modified());
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Datatype Conversion"));
  M.RestoreUndo();
  EXPECT_EQ(M.GetModelXML(), before);
  EXPECT_FALSE(M.CanUndo());
}

TEST_F(DataTypeConversionTest, ApplyWithNewPropertiesTakesTheEnteredValues) {
  const QString before = M.GetModelXML();
  TfrmDataTypeConversion dialog(nullptr, Prompts, &M);
  dialog.show();
  dialog.TargetList()->setCurrentText(QStringLiteral("NUMERIC"));
  TPropertyEditor* properties = dialog.Properties();
  ASSERT_TRUE(properties->CommitEntry(properties->RowOf(QStringLiteral("Length")), "12"));
  ASSERT_TRUE(properties->CommitEntry(properties->RowOf(QStringLiteral("Decimals")), "3"));
  dialog.ApplyProperties()->setChecked(true);
  Check(dialog, {"Customer.NAME", "orders.AMOUNT"});
  Prompts.Answers = {TShellPrompts::Yes};
  dialog.ExecuteButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);

  EXPECT_EQ(Shown("Customer", "NAME"), QStringLiteral("NUMERIC(12,3)"));
  EXPECT_EQ(Shown("orders", "AMOUNT"), QStringLiteral("NUMERIC(12,3)"));
  // Entered values replace the old ones, shared or not.
  EXPECT_EQ(Column("Customer", "NAME")->DataTypeDefValues().GetValue(u"Check"), QString());
  EXPECT_EQ(Shown("orders", "NOTE"), QStringLiteral("VARCHAR(200)"));
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Datatype Conversion"));
  M.RestoreUndo();
  EXPECT_EQ(M.GetModelXML(), before);
}

TEST_F(DataTypeConversionTest, ADomainTargetIgnoresEnteredProperties) {
  TfrmDataTypeConversion dialog(nullptr, Prompts, &M);
  dialog.show();
  dialog.ApplyProperties()->setChecked(true);
  dialog.TargetList()->setCurrentText(QStringLiteral("@DCODE"));
  Check(dialog, {"orders.NOTE"});
  Prompts.Answers = {TShellPrompts::Yes};
  dialog.ExecuteButton()->click();
  TColumn* note = Column("orders", "NOTE");
  EXPECT_EQ(note->DataTypeDef(), QStringLiteral("@DCODE"));
  EXPECT_EQ(note->DataTypeDefValues().Count(), 0);
  EXPECT_EQ(note->GetNativeDataType(), QStringLiteral("CHAR"));
}

TEST_F(ShellTest, DataTypeConversionCommandChangesTheCurrentModel) {
  ASSERT_TRUE(Main->OpenModel(CopyExample(QStringLiteral("Example1.qvm"))));
  TModelWindow* window = Main->CurrentWindow();
  ASSERT_NE(window, nullptr);
  const QString before = window->Holder()->GetModelXML();
  QAction* command = Main->Action(QStringLiteral("actDataTypeConversion"));
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(command->isEnabled());

  int listed = 0;
  QTimer::singleShot(0, [&listed] {
    auto* dialog = qobject_cast<TfrmDataTypeConversion*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->SearchEdit()->setText(QStringLiteral("country_code"));
    listed = static_cast<int>(dialog->Matches().size());
    for (int row = 0; row < listed; ++row)
      dialog->SetChecked(row, true);
    dialog->TargetList()->setCurrentText(QStringLiteral("VARCHAR"));
    dialog->ExecuteButton()->click();
    if (dialog->isVisible()) dialog->reject();
  });
  Prompts->Answers = {TShellPrompts::Yes};
  command->trigger();
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
  ASSERT_GT(listed, 0);
  const QList<TDataTypeMatch> after =
      FindDataTypeColumns(*window->Holder(), QStringLiteral("country_code"));
  ASSERT_EQ(after.size(), listed);
  for (const TDataTypeMatch& m : after)
    EXPECT_EQ(m.DataType, QStringLiteral("VARCHAR(2)")) << m.Table->Name().toStdString();
  EXPECT_TRUE(window->Modified());
  EXPECT_EQ(window->Holder()->UndoAction(), QStringLiteral("Datatype Conversion"));

  window->Undo();
  EXPECT_EQ(window->Holder()->GetModelXML(), before);
}
} // namespace
