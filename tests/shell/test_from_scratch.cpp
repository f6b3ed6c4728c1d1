// A model built from nothing the way a user builds it: tables placed with the
// mouse and filled in their editor, a relationship drawn between them, a view
// written in its editor; then saved, opened again and generated. With
// QV_FROM_SCRATCH_OUT set, the scripts are written there for the live run.

#include "ShellFixture.h"
#include "designer/DbDesigner.h"
#include "designer/DesignerWindow.h"
#include "editors/EditorSupport.h"
#include "editors/TableEditor.h"
#include "editors/ViewEditor.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "shell/GenerateDatabase.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <Qsci/qsciscintilla.h>

namespace {

QByteArray ReadAll(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FromScratchTest : public ShellTest {
protected:
  void TearDown() override {
    SetDialogDriver(nullptr);
    ShellTest::TearDown();
  }
  TDbDesigner* D() { return Main->CurrentWindow()->View(); }
  void Click(QPoint ModelPoint) {
    const QPoint p = D()->ModelToClient(ModelPoint);
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(p), D()->viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                    Qt::NoModifier);
      QApplication::sendEvent(D()->viewport(), &e);
    }
  }
  void Type(const QString& Letter) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Letter);
    QApplication::sendEvent(D(), &e);
  }
  // Places a table with the tool letter and fills it in through "Edit..." (F2).
  void MakeTable(QPoint At, const QString& Name,
                 const QList<std::tuple<QString, QString, bool>>& Columns) {
    Type(QStringLiteral("t"));
    Click(At);
    ASSERT_NE(dynamic_cast<TDbTable*>(D()->Current()), nullptr);
    bool driven = false;
    SetDialogDriver([&](QDialog* Dialog) {
      auto* editor = qobject_cast<TfrmTableEditor*>(Dialog);
      ASSERT_NE(editor, nullptr);
      editor->NameEdit()->setText(Name);
      for (const auto& [column, type, key] : Columns) {
        editor->AddColumn();
        const int row = editor->ColumnGrid()->rowCount() - 1;
        EXPECT_TRUE(editor->SetColumnText(row, TfrmTableEditor::cfName, column));
        EXPECT_TRUE(editor->SetColumnText(row, TfrmTableEditor::cfDataType, type))
            << type.toStdString();
        if (key) editor->SetColumnCheck(row, TfrmTableEditor::cfPrimaryKey, true);
      }
      driven = true;
      editor->accept();
    });
    Main->Action(QStringLiteral("actEditObject"))->trigger();
    EXPECT_TRUE(driven);
  }
};

TEST_F(FromScratchTest, TwoTablesARelationshipAndAViewSaveReloadAndGenerate) {
  SetDefaultTarget(*Config, QStringLiteral("POSTGRESQL9"));
  ASSERT_TRUE(Main->NewModel());
  Main->resize(1200, 800);
  Main->show();
  D()->Zoom100();
  D()->MoveToOrigin(600, 400);

  MakeTable(QPoint(200, 200), QStringLiteral("customer"),
            {{QStringLiteral("id"), QStringLiteral("INTEGER"), true},
             {QStringLiteral("name"), QStringLiteral("VARCHAR(40)"), false}});
  MakeTable(QPoint(700, 200), QStringLiteral("orders"),
            {{QStringLiteral("order_no"), QStringLiteral("INTEGER"), true},
             {QStringLiteral("total"), QStringLiteral("NUMERIC(10,2)"), false}});
  TDesignPage* page = Main->CurrentWindow()->ActivePage();
  auto* customer = static_cast<TDbTable*>(page->GetTableByName(QStringLiteral("customer")));
  auto* orders = static_cast<TDbTable*>(page->GetTableByName(QStringLiteral("orders")));
  ASSERT_NE(customer, nullptr);
  ASSERT_NE(orders, nullptr);

  // The relationship tool: parent first, then child.
  Type(QStringLiteral("r"));
  Click(QPoint(customer->Left() + 10, customer->Top() + 10));
  Click(QPoint(orders->Left() + 10, orders->Top() + 10));
  EXPECT_EQ(D()->Mode(), dmBrowse);
  EXPECT_EQ(orders->Columns()->Count(), 3) << "the foreign-key column joined orders";
  EXPECT_EQ(Main->Action(QStringLiteral("actUndo"))->text(),
            QStringLiteral("&Undo Create relationship"));

  // A view over both, written in its editor.
  Type(QStringLiteral("v"));
  Click(QPoint(450, 600));
  SetDialogDriver([&](QDialog* Dialog) {
    auto* editor = qobject_cast<TfrmViewEditor*>(Dialog);
    ASSERT_NE(editor, nullptr);
    editor->NameEdit()->setText(QStringLiteral("customer_orders"));
    editor->SQLEdit()->setText(
        QStringLiteral("CREATE VIEW %VIEW_NAME% AS\nSELECT c.name, o.order_no, o.total\n"
                       "  FROM customer c\n  JOIN orders o ON o.id = c.id%TERM%"));
    editor->accept();
  });
  Main->Action(QStringLiteral("actEditObject"))->trigger();
  ASSERT_NE(page->GetViewByName(QStringLiteral("customer_orders")), nullptr);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();

  // Save under a name, close, open again: the same model. Line breaks in
  // texts are stored in the file's own form, so the files are compared.
  const QString file = Path(QStringLiteral("scratch.qvm"));
  Prompts->SaveNames.push_back(file);
  Main->Action(QStringLiteral("actSaveAs"))->trigger();
  ASSERT_TRUE(QFileInfo::exists(file));
  const QByteArray saved = ReadAll(file);
  ASSERT_TRUE(Main->CloseWindow(Main->CurrentWindow()));
  ASSERT_TRUE(Main->OpenModel(file));
  TModelWindow* reopened = Main->CurrentWindow();
  EXPECT_FALSE(reopened->Modified());
  const QString again = Path(QStringLiteral("again.qvm"));
  Prompts->SaveNames.push_back(again);
  Main->Action(QStringLiteral("actSaveAs"))->trigger();
  EXPECT_EQ(ReadAll(again), saved);

  // Generate as the dialog does and keep the scripts for the live server.
  TfrmGenerateDatabase dialog(Main.get(), *Config, *Prompts, reopened->Holder(),
                              reopened->ActivePage());
  dialog.SetShowResult([](const QString&, const QString&) {});
  ASSERT_TRUE(dialog.Execute());
  const QString create = dialog.CreateSQL(), drop = dialog.DropSQL();
  for (const char* wanted : {"CREATE TABLE customer", "CREATE TABLE orders",
                             "CREATE VIEW customer_orders AS", "FOREIGN KEY"})
    EXPECT_TRUE(create.contains(QString::fromLatin1(wanted), Qt::CaseInsensitive)) << wanted;
  EXPECT_TRUE(drop.contains(QStringLiteral("DROP VIEW"), Qt::CaseInsensitive));
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
  const QString out = qEnvironmentVariable("QV_FROM_SCRATCH_OUT");
  if (!out.isEmpty()) {
    QFile c(out + QStringLiteral("/POSTGRESQL9.create.sql")),
        d(out + QStringLiteral("/POSTGRESQL9.drop.sql"));
    ASSERT_TRUE(c.open(QIODevice::WriteOnly) && d.open(QIODevice::WriteOnly));
    c.write(create.toUtf8());
    d.write(drop.toUtf8());
  }
}

} // namespace
