#include "ShellFixture.h"
#include "model/DbTable.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "script/Scripter.h"
#include "shell/DDLViewer.h"
#include "shell/GenerateDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

namespace {
using TKind = TfrmGenerateDatabase::TListKind;

// Answers the next modal dialog of type T once it is up; the generation's
// progress window lets timers run earlier, so this waits for the dialog.
template <typename T> void WhenModal(std::function<void(T*)> Work, int Tries = 500) {
  QTimer::singleShot(10, [Work = std::move(Work), Tries]() mutable {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (dialog) {
      Work(dialog);
    } else if (Tries > 0) {
      WhenModal<T>(std::move(Work), Tries - 1);
    } else {
      ADD_FAILURE() << "no modal dialog came up";
    }
  });
}

// The names in the CREATE TABLE statements of a script, in order.
QStringList CreatedTables(const QString& Script) {
  static const QRegularExpression re(QStringLiteral("CREATE TABLE\\s+\"?([\\w.]+)"),
                                     QRegularExpression::CaseInsensitiveOption);
  QStringList names;
  for (auto it = re.globalMatch(Script); it.hasNext();)
    names << it.next().captured(1);
  return names;
}

int PageIndex(QComboBox* Pages, int PageID) {
  return Pages->findData(PageID);
}
} // namespace

class GenerateTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    File = CopyExample(QStringLiteral("Example1.qvm"));
    ASSERT_TRUE(Main->OpenModel(File));
    Window = Main->CurrentWindow();
    ASSERT_NE(Window, nullptr);
  }

  std::unique_ptr<TfrmGenerateDatabase> MakeDialog(TDesignPage* Page = nullptr) {
    auto dialog = std::make_unique<TfrmGenerateDatabase>(
        Main.get(), *Config, *Prompts, Window->Holder(), Page ? Page : Window->ActivePage());
    dialog->SetShowResult([this](const QString& Create, const QString& Drop) {
      ++Shown;
      ShownCreate = Create;
      ShownDrop = Drop;
    });
    return dialog;
  }

  // The scripts as the command-line generator makes them: a model read from
  // the same file, the options of the stored settings file, the main page.
  std::pair<QString, QString> CliScripts() {
    TQVMIni ini;
    ini.LoadFromFile(Config->ConfigFileName());
    TObjectConfig group = Config->FGenerateDatabase;
    group.ResetDefaults();
    group.ReadIni(ini);
    TGenerateDatabaseConfig options;
    options.ReadConfig(group);
    TModelHolder holder;
    holder.LoadFromFile(File);
    holder.SetFileName(QFileInfo(File).absoluteFilePath());
    TScripter::AdjustOptions(options, *holder.Schema2());
    holder.GenerateOptions() = options;
    TScripter scripter(&holder);
    scripter.AddPageObjects(0);
    scripter.Generate();
    return {scripter.CreateSQL(), scripter.DropSQL()};
  }

  QString File;
  TModelWindow* Window = nullptr;
  int Shown = 0;
  QString ShownCreate;
  QString ShownDrop;
};

TEST_F(GenerateTest, AllObjectsGiveTheScriptsOfTheCommandLineGenerator) {
  auto dialog = MakeDialog();
  dialog->PageList()->setCurrentIndex(PageIndex(dialog->PageList(), 0));
  // A changed option must reach both the settings and the generation.
  QCheckBox* comments = dialog->OptionBox(QStringLiteral("Comments"));
  ASSERT_NE(comments, nullptr);
  comments->setChecked(!comments->isChecked());
  const bool commentsWanted = comments->isChecked();
  ASSERT_TRUE(dialog->Execute());
  EXPECT_EQ(Shown, 1);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
  EXPECT_EQ(Config->FGenerateDatabase.GetBool(QStringLiteral("comments")), commentsWanted);

  const auto [create, drop] = CliScripts();
  EXPECT_FALSE(CreatedTables(create).isEmpty());
  EXPECT_TRUE(drop.contains(QStringLiteral("DROP TABLE"), Qt::CaseInsensitive));
  EXPECT_EQ(dialog->CreateSQL(), create);
  EXPECT_EQ(dialog->DropSQL(), drop);
  EXPECT_EQ(ShownCreate, create);
  EXPECT_EQ(ShownDrop, drop);
}

TEST_F(GenerateTest, UncheckedTableIsLeftOut) {
  auto dialog = MakeDialog();
  dialog->PageList()->setCurrentIndex(PageIndex(dialog->PageList(), 0));
  ASSERT_TRUE(dialog->Execute());
  const QStringList all = CreatedTables(dialog->CreateSQL());
  QListWidget* tables = dialog->List(TKind::lkTables);
  ASSERT_EQ(all.size(), tables->count());

  QListWidgetItem* item = tables->item(tables->count() / 2);
  const QString name = item->text();
  item->setCheckState(Qt::Unchecked);
  ASSERT_TRUE(dialog->Execute());
  QStringList expected = all;
  expected.removeAll(name);
  EXPECT_EQ(expected.size(), all.size() - 1) << name.toStdString();
  EXPECT_EQ(CreatedTables(dialog->CreateSQL()), expected);
  EXPECT_EQ(CreatedTables(ShownCreate), expected);
}

TEST_F(GenerateTest, TabCaptionsCountTheCheckedObjects) {
  auto dialog = MakeDialog();
  dialog->PageList()->setCurrentIndex(PageIndex(dialog->PageList(), 0));
  QTabWidget* tabs = dialog->ListTabs();
  const int tables = dialog->List(TKind::lkTables)->count();
  const int views = dialog->List(TKind::lkViews)->count();
  ASSERT_GT(tables, 1);
  ASSERT_GT(views, 0);
  EXPECT_EQ(tabs->tabText(TKind::lkTables), QStringLiteral("Tables (%1)").arg(tables));
  EXPECT_EQ(tabs->tabText(TKind::lkViews), QStringLiteral("Views (%1)").arg(views));

  dialog->List(TKind::lkTables)->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(tabs->tabText(TKind::lkTables), QStringLiteral("Tables (%1)").arg(tables - 1));
  dialog->CheckAllLists(false);
  for (int k = 0; k < TKind::lkCount; ++k)
    EXPECT_FALSE(tabs->tabText(k).contains(u'(')) << tabs->tabText(k).toStdString();
  EXPECT_EQ(tabs->tabText(TKind::lkTables), QStringLiteral("Tables"));
  dialog->CheckAllLists(true);
  EXPECT_EQ(tabs->tabText(TKind::lkTables), QStringLiteral("Tables (%1)").arg(tables));
  // The target of the example has sequences but no generators.
  EXPECT_TRUE(tabs->isTabVisible(TKind::lkSequences));
  EXPECT_FALSE(tabs->isTabVisible(TKind::lkGenerators));
}

TEST_F(GenerateTest, SelectionOnTheActivePageDecidesWhatIsChecked) {
  TDesignPage* page = Window->Holder()->Pages()->MainPage();
  TDesignObject* table = nullptr;
  for (int i = 0; i < page->ObjectList()->Count() && !table; ++i)
    if (page->ObjectList()->Items(i)->ObjectType() == dotTable)
      table = page->ObjectList()->Items(i);
  ASSERT_NE(table, nullptr);
  page->Select(table, true);
  auto dialog = MakeDialog(page);
  EXPECT_EQ(dialog->PageList()->currentData().toInt(), 0);
  EXPECT_EQ(dialog->CheckedCount(TKind::lkTables), 1);
  EXPECT_EQ(dialog->ListTabs()->tabText(TKind::lkTables), QStringLiteral("Tables (1)"));
  EXPECT_EQ(dialog->CheckedCount(TKind::lkViews), 0);
  EXPECT_EQ(dialog->CheckedCount(TKind::lkSequences), 0);
  EXPECT_GT(dialog->List(TKind::lkSequences)->count(), 0);
  ASSERT_TRUE(dialog->Execute());
  EXPECT_EQ(CreatedTables(dialog->CreateSQL()).size(), 1);

  // Another page checks everything it lists.
  const int other = dialog->PageList()->currentIndex() == 0 ? 1 : 0;
  dialog->PageList()->setCurrentIndex(other);
  const int listed = dialog->List(TKind::lkTables)->count();
  EXPECT_EQ(dialog->CheckedCount(TKind::lkTables), listed);
  EXPECT_EQ(dialog->CheckedCount(TKind::lkSequences), dialog->List(TKind::lkSequences)->count());
}

TEST_F(GenerateTest, FilterAndShortListNarrowTheRows) {
  auto dialog = MakeDialog();
  dialog->PageList()->setCurrentIndex(PageIndex(dialog->PageList(), 0));
  QListWidget* list = dialog->List(TKind::lkTables);
  const QString first = list->item(0)->text();
  const auto visible = [list] {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
      if (!list->item(i)->isHidden()) names << list->item(i)->text();
    return names;
  };
  dialog->Filter(TKind::lkTables)->setText(first.toUpper());
  const QStringList passing = visible();
  ASSERT_FALSE(passing.isEmpty());
  EXPECT_LT(passing.size(), list->count());
  for (const QString& n : passing)
    EXPECT_TRUE(n.contains(first, Qt::CaseInsensitive)) << n.toStdString();

  dialog->CheckRows(TKind::lkTables, false, true);
  EXPECT_EQ(dialog->CheckedCount(TKind::lkTables), list->count() - passing.size());
  dialog->Filter(TKind::lkTables)->clear();
  EXPECT_EQ(visible().size(), list->count());
  dialog->ShortList(TKind::lkTables)->setChecked(true);
  EXPECT_EQ(visible().size(), list->count() - passing.size());
  for (const QString& n : visible())
    EXPECT_FALSE(passing.contains(n)) << n.toStdString();
}

TEST_F(GenerateTest, OptionsFollowTheDefinition) {
  // The example's target has views and routines; a new SQLite model has no domains.
  auto dialog = MakeDialog();
  EXPECT_TRUE(dialog->ListTabs()->isTabVisible(TKind::lkRoutines));
  ASSERT_TRUE(Main->NewModel());
  TModelWindow* sqlite = Main->CurrentWindow();
  TfrmGenerateDatabase other(Main.get(), *Config, *Prompts, sqlite->Holder(), sqlite->ActivePage());
  QCheckBox* native =
      other.OptionBox(QStringLiteral("Export domain declaration as native data type"));
  ASSERT_NE(native, nullptr);
  EXPECT_TRUE(native->isChecked());
  EXPECT_FALSE(native->isEnabled());
  EXPECT_TRUE(other.OptionBox(QStringLiteral("Domains"))->isHidden());
  EXPECT_FALSE(other.OptionBox(QStringLiteral("Triggers"))->isHidden());
  EXPECT_FALSE(other.ListTabs()->isTabVisible(TKind::lkRoutines));
  EXPECT_FALSE(other.ListTabs()->isTabVisible(TKind::lkSequences));
  // A forced option does not overwrite the stored choice.
  EXPECT_FALSE(other.Options().FNativeDomains);
  EXPECT_TRUE(other.EnclosureButton(2)->isChecked());
  other.EnclosureButton(1)->setChecked(true);
  EXPECT_EQ(other.Options().FUseEnclosures, 1);
}

TEST_F(GenerateTest, TemplateErrorIsReportedAndNothingIsShown) {
  Window->Holder()->Schema2()->Scripts().SetValues(QStringLiteral("CREATE_TABLE"),
                                                   QStringLiteral("{%TABLE_NAME%"));
  auto dialog = MakeDialog();
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(Shown, 0);
  EXPECT_EQ(Errors.size(), 1);
  EXPECT_TRUE(dialog->CreateSQL().isEmpty());
}

TEST_F(GenerateTest, ExecuteShowsTheViewerWithCreateAndDrop) {
  auto dialog = std::make_unique<TfrmGenerateDatabase>(Main.get(), *Config, *Prompts,
                                                       Window->Holder(), Window->ActivePage());
  QStringList captions;
  QString createText;
  bool dropVisible = false;
  WhenModal<TfrmDDLViewer>([&](TfrmDDLViewer* viewer) {
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("DDL Viewer"));
    for (int i = 0; i < viewer->Tabs()->count(); ++i)
      captions << viewer->Tabs()->tabText(i);
    createText = viewer->Editor(0)->text();
    dropVisible = viewer->Tabs()->isTabVisible(1);
    EXPECT_EQ(viewer->PositionText(), QStringLiteral("1, 1"));
    viewer->accept();
  });
  ASSERT_TRUE(dialog->Execute());
  EXPECT_EQ(captions, (QStringList{QStringLiteral("Create"), QStringLiteral("Drop")}));
  EXPECT_EQ(createText, dialog->CreateSQL());
  EXPECT_TRUE(dropVisible);
}

TEST_F(GenerateTest, MenuCommandOpensTheDialogOnTheActivePage) {
  QAction* action = Main->Action(QStringLiteral("actGenerateDatabase"));
  ASSERT_TRUE(action->isEnabled());
  QString title;
  int page = -1;
  WhenModal<TfrmGenerateDatabase>([&](TfrmGenerateDatabase* dialog) {
    title = dialog->windowTitle();
    page = dialog->PageList()->currentData().toInt();
    dialog->reject();
  });
  action->trigger();
  EXPECT_EQ(title, QStringLiteral("Generate Database"));
  EXPECT_EQ(page, Window->ActivePage()->PageID());
}

class DDLViewerTest : public ShellTest {
protected:
  std::unique_ptr<TfrmDDLViewer> MakeViewer(const QString& Create, const QString& Drop) {
    return std::make_unique<TfrmDDLViewer>(
        nullptr, *Config, *Prompts,
        QList<TDDLViewerTab>{{QStringLiteral("Create"), Create}, {QStringLiteral("Drop"), Drop}},
        QStringLiteral("SQLite 3"), QStringLiteral("/models/orders.qvm"));
  }
};

TEST_F(DDLViewerTest, SaveWritesTheActiveScriptUnderTheProposedName) {
  const QString create = QStringLiteral("CREATE TABLE a (x INTEGER);\r\n\r\n");
  const QString drop = QStringLiteral("DROP TABLE a;\r\n\r\n");
  auto viewer = MakeViewer(create, drop);
  viewer->Tabs()->setCurrentIndex(1);
  EXPECT_EQ(viewer->ProposedFileName(),
            Config->FFolder.GetScriptPath() + QStringLiteral("/orders_drop.ddl"));
  const QString target = Path(QStringLiteral("out.ddl"));
  Prompts->SaveNames.push_back(target);
  ASSERT_TRUE(viewer->SaveToFile());
  ASSERT_EQ(Prompts->SaveProposals.size(), 1);
  EXPECT_EQ(Prompts->SaveProposals.first(), viewer->ProposedFileName());
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), drop.toUtf8());
  // Cancelling writes nothing.
  EXPECT_FALSE(viewer->SaveToFile());
}

TEST_F(DDLViewerTest, BlankDropScriptHidesItsTab) {
  auto viewer = MakeViewer(QStringLiteral("CREATE TABLE a (x INTEGER);"), QStringLiteral("  \r\n"));
  EXPECT_TRUE(viewer->Tabs()->isTabVisible(0));
  EXPECT_FALSE(viewer->Tabs()->isTabVisible(1));
  auto* status = viewer->findChild<QLabel*>(QStringLiteral("lblSchema"));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text(), QStringLiteral("SQLite 3"));
}

TEST_F(DDLViewerTest, EditorIsReadOnlyAndTracksTheCaret) {
  auto viewer = MakeViewer(QStringLiteral("SELECT 1;\r\nSELECT 22;\r\n"), QStringLiteral("x"));
  QsciScintilla* editor = viewer->Editor(0);
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isReadOnly());
  EXPECT_NE(editor->lexer(), nullptr);
  viewer->show();
  editor->setFocus();
  editor->setCursorPosition(1, 4);
  QApplication::processEvents();
  EXPECT_EQ(viewer->PositionText(), QStringLiteral("5, 2"));
  QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QApplication::sendEvent(editor, &key);
  QApplication::processEvents();
  EXPECT_EQ(editor->text(), QStringLiteral("SELECT 1;\r\nSELECT 22;\r\n"));
  EXPECT_FALSE(viewer->Action(QStringLiteral("actExecuteSql"))->isEnabled());
}

TEST_F(DDLViewerTest, CopyPutsTheWholeActiveScriptOnTheClipboard) {
  auto viewer = MakeViewer(QStringLiteral("CREATE TABLE a (x INTEGER);\r\n"), QStringLiteral("x"));
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  viewer->Action(QStringLiteral("actCopyToClipboard"))->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("CREATE TABLE a (x INTEGER);\r\n"));
  EXPECT_EQ(viewer->MessageText(), QStringLiteral("Copied to clipboard"));
}

TEST_F(DDLViewerTest, PrintsTheActiveScript) {
  auto viewer = MakeViewer(QStringLiteral("CREATE TABLE a (x INTEGER);\r\n"), QStringLiteral("x"));
  QsciPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = Path(QStringLiteral("script.pdf"));
  printer.setOutputFileName(pdf);
  ASSERT_TRUE(viewer->PrintTo(printer));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5) == "%PDF-");
  EXPECT_GT(file.size(), 500);
}

TEST_F(ShellTest, StoredGenerateOptionsHoldForNewAndOpenedModels) {
  Config->FGenerateDatabase.SetInteger(u"useenclosures", TGenerateDatabaseConfig::ueUse);
  Config->FGenerateDatabase.SetBool(u"tablefkconstraints", true);
  ASSERT_TRUE(Main->NewModel());
  EXPECT_EQ(Main->CurrentWindow()->Holder()->GenerateOptions().UseEnclosures(),
            TGenerateDatabaseConfig::ueUse);
  EXPECT_TRUE(Main->CurrentWindow()->Holder()->GenerateOptions().TableFKConstraints());

  ASSERT_TRUE(Main->OpenModel(CopyExample(QStringLiteral("Example1.qvm"))));
  TModelHolder* holder = Main->CurrentWindow()->Holder();
  EXPECT_TRUE(holder->GenerateOptions().TableFKConstraints());
  // An editor's DDL tab or Table SQL uses the object's names as scripts give them.
  TStringObjects tables;
  holder->Pages()->MainPage()->GetTables(tables, true);
  ASSERT_FALSE(tables.empty());
  auto* table = static_cast<TDbTable*>(tables.front().Object);
  const QString name = table->ScriptName();
  EXPECT_NE(name, table->Name());
  EXPECT_TRUE(name.contains(holder->Schema2()->IdentQuoteStart())) << name.toStdString();
}
