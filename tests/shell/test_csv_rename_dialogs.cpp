// The CSV export and import dialogs and the rename dialog, driven offscreen,
// and their commands in the main window.

#include "../model/ModelFixture.h"
#include "ShellFixture.h"
#include "shell/CsvImportExport.h"
#include "shell/RenameObjectsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

class CsvRenameDialogTest : public ModelTest {
protected:
  void SetUp() override {
    ModelTest::SetUp();
    SetErrorReporter([this](const QString& Message) { Errors << Message; });
    AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*ID"), QStringLiteral("ORDER_DATE")});
    AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID")});
    TDesignPage* second = M.Pages()->CreatePage();
    second->SetName(QStringLiteral("Sales"));
    // Shown on the second page, and like every table on the main page.
    second->RegisterObject(AddTable(QStringLiteral("INVOICE"), {QStringLiteral("*ID")}, second));
  }
  void TearDown() override { SetErrorReporter(nullptr); }

  static QStringList Listed(const QListWidget* List) {
    QStringList l;
    for (int i = 0; i < List->count(); ++i)
      l << List->item(i)->text() +
               (List->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QString());
    return l;
  }

  QTemporaryDir Tmp;
  TFakePrompts Prompts;
  QStringList Errors;
};

TEST_F(CsvRenameDialogTest, ExportPicksTablesByPageAndSearch) {
  TfrmCsvExport dialog(nullptr, Prompts, &M);
  EXPECT_EQ(dialog.PageList()->count(), 2);
  // Every table of the main page, sorted and ticked.
  EXPECT_EQ(Listed(dialog.Tables()), QStringList({"CUSTOMER+", "INVOICE+", "ORDERS+"}));
  dialog.PageList()->setCurrentIndex(1);
  EXPECT_EQ(Listed(dialog.Tables()), QStringList({"INVOICE+"}));
  dialog.PageList()->setCurrentIndex(0);
  dialog.findChild<QPushButton*>(QStringLiteral("btnUnselectAll"))->click();
  dialog.SearchEdit()->setText(QStringLiteral("ord"));
  EXPECT_EQ(Listed(dialog.Tables()), QStringList({"ORDERS"}));
  dialog.Tables()->item(0)->setCheckState(Qt::Checked);
  dialog.SearchEdit()->clear();
  EXPECT_EQ(Listed(dialog.Tables()), QStringList({"CUSTOMER", "INVOICE", "ORDERS+"}));

  const QString file = Tmp.filePath(QStringLiteral("out.csv"));
  Prompts.SaveNames.push_back(file);
  dialog.ExportButton()->click();
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('|').toStdString();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines, QStringList({CsvHeader(TCsvLayout::Columns).join(';'),
                                "\"\";\"ORDERS\";\"ID\";INTEGER;\"N\";\"Y\";\"\"",
                                "\"\";\"ORDERS\";\"ORDER_DATE\";INTEGER;\"Y\";\"N\";\"\"", ""}));
  // Nothing ticked: refused before asking for a file.
  dialog.SetAllChecked(false);
  EXPECT_FALSE(dialog.Export());
  EXPECT_EQ(Errors, QStringList({"No tables selected"}));
}

TEST_F(CsvRenameDialogTest, ImportLogsAndCompletes) {
  const QString file = Tmp.filePath(QStringLiteral("in.csv"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("SCHEMA_NAME;TABLE_NAME;CONSTRAINT_NAME;CONSTRAINT_TYPE;UNIQUE;COLUMN_NAME;DIRECTION;"
          "FK_SCHEMA_NAME;FK_TABLE_NAME;FK_COLUMN_NAME\r\n"
          ";ORDERS;IX_DATE;IX;N;ORDER_DATE;DESC;;;\r\n"
          ";NONE;IX_X;IX;N;ID;;;;\r\n");
  f.close();
  TfrmCsvImport dialog(nullptr, Prompts, &M);
  Prompts.OpenNames.push_back(file);
  dialog.findChild<QPushButton*>(QStringLiteral("btnBrowse"))->click();
  EXPECT_EQ(dialog.FileEdit()->text(), file);
  // The first line chose the layout.
  EXPECT_EQ(dialog.LayoutList()->currentText(), QStringLiteral("Indexes and foreign keys"));
  EXPECT_EQ(dialog.StartButton()->text(), QStringLiteral("Start Import >>"));
  dialog.StartButton()->click();
  EXPECT_TRUE(dialog.Imported());
  EXPECT_EQ(dialog.Log()->toPlainText(),
            QStringLiteral("Mode: Indexes and foreign keys\nProcessing 2 CSV lines...\n"
                           "000002: Destination table not found: NONE\nImport completed!"));
  TIndexKey* key =
      Main()->GetTableByName(QStringLiteral("ORDERS"))->IndexKeys()->LocateKey("IX_DATE");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->FColumns, QStringList({"ORDER_DATE"}));
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Import CSV File"));
}

TEST_F(CsvRenameDialogTest, RenameSearchesRefusesAndApplies) {
  TfrmRenameObjects dialog(nullptr, Prompts, &M);
  ASSERT_GT(dialog.KindList()->count(), 5);
  EXPECT_EQ(dialog.KindList()->currentText(), QStringLiteral("Domain"));
  dialog.SearchButton()->click();
  EXPECT_EQ(Errors, QStringList({"No search value specified"}));
  Errors.clear();

  dialog.KindList()->setCurrentText(QStringLiteral("Table Column"));
  dialog.ContainsEdit()->setText(QStringLiteral("id"));
  dialog.NewValueEdit()->setText(QStringLiteral("x_"));
  dialog.ActionButton(TRenameAction::Prefix)->setChecked(true);
  dialog.SearchButton()->click();
  QTableWidget* rows = dialog.Results();
  ASSERT_EQ(rows->rowCount(), 3);
  EXPECT_EQ(rows->item(0, 0)->text(), QStringLiteral("ORDERS -> ID"));
  EXPECT_EQ(rows->item(0, 1)->text(), QStringLiteral("x_ID"));

  dialog.findChild<QPushButton*>(QStringLiteral("btnUnselectAll"))->click();
  EXPECT_FALSE(dialog.Apply());
  EXPECT_EQ(Errors, QStringList({"No objects selected"}));
  rows->item(1, 0)->setCheckState(Qt::Checked);
  // "No" cancels and changes nothing.
  Prompts.Answers.push_back(TShellPrompts::No);
  EXPECT_FALSE(dialog.Apply());
  EXPECT_FALSE(M.CanUndo());
  Prompts.Answers.push_back(TShellPrompts::Yes);
  EXPECT_TRUE(dialog.Apply());
  EXPECT_EQ(Prompts.Questions, QStringList({"Apply changes? [YN]", "Apply changes? [YN]"}));
  EXPECT_EQ(ColumnNames(Main()->GetTableByName(QStringLiteral("ORDERS"))),
            QStringList({"ID", "ORDER_DATE"}));
  EXPECT_EQ(ColumnNames(Main()->GetTableByName(QStringLiteral("CUSTOMER"))), QStringList({"x_ID"}));
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Rename Table Column objects"));
}

TEST_F(ShellTest, CsvAndRenameCommandsNeedAModel) {
  for (const char* name : {"actImportCsv", "actExportCsv", "actRenameObjects"})
    EXPECT_FALSE(Main->Action(QString::fromLatin1(name))->isEnabled()) << name;
  ASSERT_TRUE(Main->NewModel());
  for (const char* name : {"actImportCsv", "actExportCsv", "actRenameObjects"})
    EXPECT_TRUE(Main->Action(QString::fromLatin1(name))->isEnabled()) << name;
}

} // namespace
