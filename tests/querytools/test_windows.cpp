#include "dbaccess/DbAccess.h"
#include "foundation/UnitConfig.h"
#include "querytools/TableEditModel.h"
#include "querytools/ui/QueryBuilderWindow.h"
#include "querytools/ui/QueryTools.h"
#include "querytools/ui/TableDataEditor.h"
#include "shell/DDLViewer.h"
#include "shell/Main.h"
#include "shell/ModelWindow.h"
#include "shell/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>

#include <gtest/gtest.h>

namespace {
class TAnswerPrompts : public TDialogPrompts {
public:
  TAnswer Ask(QWidget*, const QString& Text, bool, const QString&) override {
    Asked << Text;
    return Yes;
  }
  QStringList Asked;
};

class WindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    TFolderBases bases;
    bases.UserData = FDir.filePath(QStringLiteral("data"));
    bases.UserConfig = FDir.filePath(QStringLiteral("cfg"));
    bases.CommonData = QStringLiteral(QV_SOURCE_DATA_DIR);
    bases.ProgramData = FDir.path();
    QDir().mkpath(bases.UserConfig);
    FConfig = std::make_unique<TConfig>(bases);
  }
  QTemporaryDir FDir;
  std::unique_ptr<TConfig> FConfig;
  TAnswerPrompts FPrompts;
};

std::vector<TQBCandidate> ShopTables() {
  const TQBRelationInfo customerOrder{QStringLiteral("Customer"),
                                      QStringLiteral("Orders"),
                                      {QStringLiteral("Id")},
                                      {QStringLiteral("CustomerId")}};
  const TQBRelationInfo orderLine{QStringLiteral("Orders"),
                                  QStringLiteral("Line"),
                                  {QStringLiteral("Id")},
                                  {QStringLiteral("OrderId")}};
  return {
      {QStringLiteral("Customer"), {QStringLiteral("Id"), QStringLiteral("Name")}, {customerOrder}},
      {QStringLiteral("Line"), {QStringLiteral("OrderId"), QStringLiteral("Qty")}, {orderLine}},
      {QStringLiteral("Orders"),
       {QStringLiteral("Id"), QStringLiteral("CustomerId")},
       {customerOrder, orderLine}}};
}
} // namespace

TEST_F(WindowTest, QueryBuilderJoinsThreeTablesAndRunsTheStatement) {
  QString executed;
  TfrmQueryBuilder builder(nullptr, *FConfig, FPrompts, ShopTables(), QStringLiteral("\""),
                           QStringLiteral("\""),
                           [&executed](const QString& Sql) { executed = Sql; });
  builder.show();
  EXPECT_EQ(builder.CandidateList()->count(), 3);
  TQBTable* customer = builder.InsertCandidate(QStringLiteral("Customer"));
  TQBTable* orders = builder.InsertCandidate(QStringLiteral("Orders"));
  TQBTable* line = builder.InsertCandidate(QStringLiteral("Line"));
  ASSERT_TRUE(customer && orders && line);
  EXPECT_EQ(builder.WorkArea().Links().size(), 2u);
  // Ticking fields in the table windows fills the grid.
  builder.WindowOf(customer)->Fields()->item(2)->setCheckState(Qt::Checked);
  builder.WindowOf(line)->Fields()->item(2)->setCheckState(Qt::Checked);
  ASSERT_EQ(builder.Grid()->rowCount(), 2);
  EXPECT_EQ(builder.Grid()->horizontalHeaderItem(8)->text(), QStringLiteral("Criteria"));
  const QString expected = QStringLiteral(
      "SELECT \"Customer\".\"Name\", \"Line\".\"Qty\"\nFROM \"Customer\", \"Orders\", \"Line\"\n"
      "WHERE \"Customer\".\"Id\" = \"Orders\".\"CustomerId\" AND \"Orders\".\"Id\" = "
      "\"Line\".\"OrderId\"");
  EXPECT_EQ(builder.WorkArea().SQLText(), expected);
  EXPECT_EQ(builder.Preview()->text(), expected);
  builder.Action(QStringLiteral("actExecuteSql"))->trigger();
  EXPECT_EQ(executed, expected);
  // Removing a table takes its links and columns along.
  builder.RemoveTable(line);
  EXPECT_EQ(builder.WorkArea().Links().size(), 1u);
  EXPECT_EQ(builder.Grid()->rowCount(), 1);
  builder.NewQuery();
  EXPECT_EQ(FPrompts.Asked, QStringList{QStringLiteral("Start New Query?")});
  EXPECT_TRUE(builder.WorkArea().Tables().empty());
  EXPECT_TRUE(builder.Preview()->text().isEmpty());
}

TEST_F(WindowTest, TableEditorSaysWhyATableIsReadOnly) {
  auto db = CreateProvider(QStringLiteral("Provider=SQLite;Data Source=") +
                           FDir.filePath(QStringLiteral("t.db")));
  db->Open();
  db->ExecSQL(QStringLiteral("CREATE TABLE loose (a TEXT)"));
  db->ExecSQL(QStringLiteral("CREATE TABLE keyed (id INTEGER PRIMARY KEY, a TEXT)"));
  db->ExecSQL(QStringLiteral("INSERT INTO keyed VALUES (1, 'x')"));
  {
    TfrmTableDataEditor editor(nullptr, db.get(), {QStringLiteral("loose"), {}});
    EXPECT_FALSE(editor.Notice()->isHidden());
    EXPECT_TRUE(editor.Notice()->text().contains(QStringLiteral("read-only")));
    EXPECT_FALSE(editor.Action(QStringLiteral("actSetNull"))->isEnabled());
  }
  TfrmTableDataEditor editor(nullptr, db.get(), {QStringLiteral("keyed"), {QStringLiteral("id")}});
  EXPECT_TRUE(editor.Notice()->isHidden());
  EXPECT_FALSE(editor.Action(QStringLiteral("actSave"))->isEnabled());
  editor.Model()->setData(editor.Model()->index(0, 1), QStringLiteral("y"));
  EXPECT_TRUE(editor.Action(QStringLiteral("actSave"))->isEnabled());
  ASSERT_TRUE(editor.Save());
  EXPECT_EQ(editor.StatusText(), QStringLiteral("Changes saved"));
  EXPECT_EQ(db->Query(QStringLiteral("SELECT a FROM keyed"))->Value(0).toString(),
            QStringLiteral("y"));
}

TEST_F(WindowTest, DdlViewerHandsTheActiveScriptToExecuteSql) {
  TfrmDDLViewer viewer(nullptr, *FConfig, FPrompts,
                       {{QStringLiteral("Create"), QStringLiteral("create table a (b int);")},
                        {QStringLiteral("Drop"), QStringLiteral("drop table a;")}},
                       QStringLiteral("SQLite"), QStringLiteral("m.qvm"));
  QAction* execute = viewer.Action(QStringLiteral("actExecuteSql"));
  EXPECT_FALSE(execute->isEnabled());
  QStringList ran;
  viewer.SetExecuteHandler([&ran](const QString& Text) { ran << Text; });
  EXPECT_TRUE(execute->isEnabled());
  viewer.Tabs()->setCurrentIndex(1);
  execute->trigger();
  EXPECT_EQ(ran, QStringList{QStringLiteral("drop table a;")});
}

TEST_F(WindowTest, ModelWindowOpensTheQueryBuilderOnItsPage) {
  RegisterQueryTools();
  TfrmMain main(*FConfig, std::make_unique<TAnswerPrompts>());
  ASSERT_TRUE(main.OpenModel(QStringLiteral(QV_SOURCE_DATA_DIR "/examples/Example1.qvm")));
  QAction* open = main.Action(QStringLiteral("actQueryBuilder"));
  ASSERT_TRUE(open->isEnabled());
  EXPECT_TRUE(main.Action(QStringLiteral("actExecuteSql"))->isEnabled());
  EXPECT_TRUE(main.Action(QStringLiteral("actTableEditor"))->isEnabled());
  open->trigger();
  TfrmQueryBuilder* builder = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<TfrmQueryBuilder*>(w)) builder = b;
  ASSERT_NE(builder, nullptr);
  ASSERT_GT(builder->CandidateList()->count(), 1);
  // The model's relationship between customer and orders becomes a link.
  TQBTable* customer = builder->InsertCandidate(QStringLiteral("customer"));
  TQBTable* orders = builder->InsertCandidate(QStringLiteral("orders"));
  ASSERT_TRUE(customer && orders);
  ASSERT_EQ(builder->WorkArea().Links().size(), 1u);
  const TQBLink* link = builder->WorkArea().Links().front().get();
  EXPECT_EQ(link->FFieldName1, QStringLiteral("customer_id"));
  EXPECT_EQ(link->FFieldName2, QStringLiteral("customer_id"));
  EXPECT_EQ(link->FTable1, customer);
  // Closing the model window takes its builder along.
  ASSERT_TRUE(main.CloseAll());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_EQ(qobject_cast<TfrmQueryBuilder*>(w), nullptr);
}
