#include "ShellFixture.h"
#include "model/ERObject.h"
#include "model/Model.h"
#include "shell/ModelProperties.h"
#include "shell/Options.h"
#include "shell/PageProperties.h"
#include "shell/SelectSchema.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Answers the next modal dialog of type T with Work once it is up.
template <typename T> void WhenModal(std::function<void(T*)> Work) {
  QTimer::singleShot(0, [Work = std::move(Work)] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    Work(dialog);
  });
}
} // namespace

TEST_F(ShellTest, SelectDialogListsTheCatalogueAndNeedsASelection) {
  SetDefaultTarget(*Config, QString());
  TfrmSelectSchema dialog(nullptr, QStringLiteral("Translate / Duplicate [Select target database]"),
                          *Config);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Translate / Duplicate [Select target database]"));
  QTreeWidget* list = dialog.List();
  EXPECT_EQ(list->topLevelItemCount(),
            QDir(Config->FFolder.GetSchemaPath()).entryList({QStringLiteral("*.ini")}).size());
  EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Name"));
  EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Template File"));
  // The shipped folder is not worth showing.
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblSchemaFolder")), nullptr);

  dialog.show();
  dialog.accept();
  EXPECT_EQ(Errors, QStringList{QString::fromLatin1(kNoTemplateSelected)});
  EXPECT_TRUE(dialog.isVisible());

  const auto found = list->findItems(QStringLiteral("SQLITE3.ini"), Qt::MatchExactly, 1);
  ASSERT_EQ(found.size(), 1);
  list->setCurrentItem(found.first());
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.SelectedShortName(), QStringLiteral("SQLITE3"));
  EXPECT_EQ(Errors.size(), 1);
}

TEST_F(ShellTest, SelectDialogPreselectsTheDefaultTarget) {
  SetDefaultTarget(*Config, QStringLiteral("oracle11g"));
  TfrmSelectSchema dialog(nullptr, QStringLiteral("New Model"), *Config);
  EXPECT_EQ(dialog.SelectedShortName(), QStringLiteral("ORACLE11G"));
}

TEST_F(ShellTest, SelectDialogShowsAnOtherSchemaFolder) {
  const QString folder = Path(QStringLiteral("myschemas"));
  QDir().mkpath(folder);
  QFile::copy(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/SQLITE3.ini"), folder + "/MINE.ini");
  QFile bad(folder + "/broken.ini");
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write(QByteArray("\0\1\2binary", 9));
  bad.close();
  Config->FFolder.FSchemaFolder = folder;
  TfrmSelectSchema dialog(nullptr, QStringLiteral("New Model"), *Config);
  ASSERT_EQ(dialog.List()->topLevelItemCount(), 1);
  EXPECT_EQ(dialog.List()->topLevelItem(0)->text(1), QStringLiteral("MINE.ini"));
  auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblSchemaFolder"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), folder);
}

TEST_F(ShellTest, ModelOptionsEditorListsTemplatesInOrderAndWritesBack) {
  TModel model;
  model.FFKConstraintNameTPL = QStringLiteral("FK_X");
  TfrmModelOptions dialog(nullptr, model);
  QTableWidget* grid = dialog.Templates();
  const QStringList labels = {"Table Name",
                              "Table Column Name",
                              "Primary Key Constraint",
                              "Index / Unique Constraint",
                              "Check Constraint",
                              "Table Trigger",
                              "Table Trigger (AI)",
                              "Foreign Key Constraint",
                              "Foreign Key Column",
                              "Foreign Key Index",
                              "Foreign Key / Associative Table",
                              "View",
                              "Routine",
                              "Domain",
                              "Sequence",
                              "Sequence (AI)",
                              "Generator",
                              "Generator (AI)"};
  ASSERT_EQ(grid->rowCount(), labels.size());
  for (int row = 0; row < grid->rowCount(); ++row)
    EXPECT_EQ(grid->item(row, 0)->text(), labels[row]);
  EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Object"));
  EXPECT_EQ(grid->item(7, 1)->text(), QStringLiteral("FK_X"));
  EXPECT_EQ(grid->item(6, 1)->text(), QStringLiteral("TR_AI_%TABLE_NP%"));
  grid->item(0, 1)->setText(QStringLiteral("T_%N%"));
  grid->item(17, 1)->setText(QStringLiteral("G_AI"));

  EXPECT_TRUE(dialog.DefaultBox()->isVisibleTo(&dialog));
  dialog.accept();
  EXPECT_EQ(model.FTableNameTPL, QStringLiteral("T_%N%"));
  EXPECT_EQ(model.FGeneratorAutoIncNameTPL, QStringLiteral("G_AI"));
  EXPECT_EQ(model.FFKConstraintNameTPL, QStringLiteral("FK_X"));

  TModel defaults;
  defaults.FDefault = true;
  TfrmModelOptions forDefaults(nullptr, defaults);
  EXPECT_FALSE(forDefaults.DefaultBox()->isVisibleTo(&forDefaults));
}

TEST_F(ShellTest, ModelPropertiesConfirmedChangeTheModelAndTheDefaults) {
  ASSERT_TRUE(Main->NewModel());
  TModelWindow* window = Main->CurrentWindow();
  window->Holder()->Model()->FBeginScript = QStringLiteral("-- begin");

  WhenModal<TfrmModelOptions>([](TfrmModelOptions* d) { d->reject(); });
  Main->Action(QStringLiteral("actModelProperties"))->trigger();
  EXPECT_FALSE(window->Modified());
  EXPECT_FALSE(window->Holder()->CanUndo());

  WhenModal<TfrmModelOptions>([](TfrmModelOptions* d) {
    d->Templates()->item(0, 1)->setText(QStringLiteral("TBL"));
    d->DefaultBox()->setChecked(true);
    d->accept();
  });
  Main->Action(QStringLiteral("actModelProperties"))->trigger();
  EXPECT_EQ(window->Holder()->Model()->FTableNameTPL, QStringLiteral("TBL"));
  EXPECT_TRUE(window->Modified());
  EXPECT_EQ(window->Holder()->UndoAction(), QStringLiteral("Edit model properties"));
  // The defaults of new models follow, without the model scripts.
  ASSERT_TRUE(Main->NewModel());
  EXPECT_EQ(Main->CurrentWindow()->Holder()->Model()->FTableNameTPL, QStringLiteral("TBL"));
  EXPECT_TRUE(Main->CurrentWindow()->Holder()->Model()->FBeginScript.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(Config->UserConfigFile(QStringLiteral("Model.xml"))));
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(ShellTest, PagePropertiesRenameThePage) {
  ASSERT_TRUE(Main->NewModel());
  TModelWindow* window = Main->CurrentWindow();
  WhenModal<TfrmPageProperties>([](TfrmPageProperties* d) {
    d->NameEdit()->setText(QStringLiteral("Overview"));
    d->accept();
  });
  Main->Action(QStringLiteral("actPageProperties"))->trigger();
  EXPECT_EQ(window->ActivePage()->Name(), QStringLiteral("Overview"));
  EXPECT_EQ(window->PageTabs()->tabText(0), QStringLiteral("Overview"));
  EXPECT_EQ(window->Holder()->UndoAction(), QStringLiteral("Edit page properties"));
  EXPECT_TRUE(window->Modified());
}

TEST_F(ShellTest, OptionsDialogStoresTheSettings) {
  Config->FReloadDesktop = true;
  WhenModal<TfrmOptions>([](TfrmOptions* d) {
    QComboBox* targets = d->DefaultTargetBox();
    targets->setCurrentIndex(targets->findData(QStringLiteral("POSTGRESQL9")));
    for (QCheckBox* box : d->findChildren<QCheckBox*>())
      if (box->text().startsWith(QStringLiteral("Reopen"))) box->setChecked(false);
    d->accept();
  });
  Main->Action(QStringLiteral("actOptions"))->trigger();
  EXPECT_EQ(DefaultTarget(*Config), QStringLiteral("POSTGRESQL9"));
  EXPECT_FALSE(Config->FReloadDesktop);
  // Written at once.
  TConfig reread(Config->FFolder.Bases());
  reread.ReadIni();
  EXPECT_FALSE(reread.FReloadDesktop);
  EXPECT_EQ(DefaultTarget(reread), QStringLiteral("POSTGRESQL9"));
}
