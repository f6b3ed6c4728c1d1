// The script windows: the model script editor, the template list beside
// editors, the template editor, the "Script Templates" window and the
// "Table SQL" window.
#include "ShellFixture.h"
#include "designer/DesignerWindow.h"
#include "foundation/XML.h"
#include "model/DbTable.h"
#include "model/ERObject.h"
#include "model/Model.h"
#include "model/Undo.h"
#include "script/DDL.h"
#include "script/Templates.h"
#include "shell/ModelScriptEditor.h"
#include "shell/TableSQL.h"
#include "shell/TemplateList.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <Qsci/qsciscintilla.h>

#include <functional>

namespace {
// Answers the next modal dialog of type T with Work once it is up.
template <typename T> void WhenModal(std::function<void(T*)> Work) {
  QTimer::singleShot(0, [Work = std::move(Work)] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    Work(dialog);
  });
}

QByteArray FileBytes(const QString& Name) {
  QFile f(Name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The templates of a catalogue as a fresh manager reads them from the file.
QStringList StoredTemplates(const QString& File, const QString& Catalog) {
  TTemplateManager manager;
  manager.LoadFromFile(File);
  QStringList out;
  const TTemplateCatalog* c = manager.GetCatalog(Catalog);
  for (int i = 0; i < c->Count(); ++i)
    out << c->Items(i)->Description + QStringLiteral(" = ") + c->Items(i)->Body;
  return out;
}

int RowOf(const QListWidget* List, const QString& Text) {
  const auto found = List->findItems(Text, Qt::MatchExactly);
  return found.isEmpty() ? -1 : List->row(found.first());
}

void DoubleClickRow(QListWidget* List, int Row) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(List->window()));
  const QRect rect = List->visualItemRect(List->item(Row));
  ASSERT_TRUE(List->viewport()->rect().contains(rect.center()));
  // A double click is the second press on the item pressed just before.
  QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, rect.center());
  QTest::mouseDClick(List->viewport(), Qt::LeftButton, {}, rect.center());
}
} // namespace

class ScriptWindowsTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    TTemplateManager::Instance().Clear();
    // Templates live in a private folder, never in the shipped one.
    Config->FFolder.FTemplateFolder = Path(QStringLiteral("templates"));
    ASSERT_TRUE(QDir().mkpath(Config->FFolder.GetScriptTemplatePath()));
    TemplateFile = Config->FFolder.GetScriptTemplatePath() + QStringLiteral("/POSTGRESQL9.tpl");
    WriteTemplates(
        TemplateFile,
        {{QStringLiteral("MODEL_SCRIPT"),
          {{QStringLiteral("Two comments"), QStringLiteral("-- one#13#10-- two")},
           {QStringLiteral("Commit"), QStringLiteral("COMMIT;")}}},
         {QStringLiteral("TRIGGERS"), {{QStringLiteral("Audit"), QStringLiteral("-- audit")}}}});
    File = CopyExample(QStringLiteral("Example1.qvm"));
    ASSERT_TRUE(Main->OpenModel(File));
    Window = Main->CurrentWindow();
    ASSERT_NE(Window, nullptr);
    ASSERT_EQ(Window->Holder()->Schema2()->TemplateFile(), QStringLiteral("POSTGRESQL9.tpl"));
  }
  void TearDown() override {
    ShellTest::TearDown();
    TTemplateManager::Instance().Clear();
  }

  using TCatalogs = QList<QPair<QString, QList<QPair<QString, QString>>>>;
  static void WriteTemplates(const QString& Name, const TCatalogs& Catalogs) {
    TXMLDocument doc(QStringLiteral("SCRIPT"));
    for (const auto& [catalog, templates] : Catalogs) {
      TXMLNode* c = doc.Root()->AddChild(catalog);
      for (const auto& [description, body] : templates) {
        TXMLNode* t = c->AddChild(QStringLiteral("TEMPLATE"));
        t->WriteString(QStringLiteral("DESCRIPTION"), description);
        t->WriteString(QStringLiteral("BODY"), body);
      }
    }
    doc.SaveToFile(Name);
  }

  TModelHolder* Holder() const { return Window->Holder(); }

  TDbTable* FirstTable() const {
    TDesignObjectList* objects = Holder()->Pages()->MainPage()->ObjectList();
    for (int i = 0; i < objects->Count(); ++i)
      if (auto* t = dynamic_cast<TDbTable*>(objects->Items(i))) return t;
    return nullptr;
  }

  QString TemplateFile;
  QString File;
  TModelWindow* Window = nullptr;
};

// ---------------------------------------------------------------- model script editor

TEST_F(ScriptWindowsTest, CancelledModelScriptEditLeavesTheModelAsItWas) {
  Holder()->Model()->FBeginScript = QStringLiteral("-- begin");
  const QString before = Holder()->GetModelXML();
  const int steps = Holder()->UndoList()->Count();
  WhenModal<TfrmModelScriptEditor>([](TfrmModelScriptEditor* d) {
    EXPECT_EQ(d->Header()->text(), QStringLiteral("-- begin"));
    d->Header()->setText(QStringLiteral("-- changed"));
    d->Footer()->setText(QStringLiteral("-- changed too"));
    d->reject();
  });
  Main->Action(QStringLiteral("actModelCreateScript"))->trigger();
  EXPECT_EQ(Holder()->GetModelXML(), before);
  EXPECT_EQ(Holder()->UndoList()->Count(), steps);
  EXPECT_FALSE(Window->Modified());
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

TEST_F(ScriptWindowsTest, ConfirmedModelScriptEditIsOneUndoStep) {
  struct TCase {
    const char* Action;
    const char* Caption;
    QString TModel::*Begin;
    QString TModel::*End;
    QString TModel::*OtherBegin;
  };
  const TCase cases[] = {{"actModelCreateScript", "Model Create Script", &TModel::FBeginScript,
                          &TModel::FEndScript, &TModel::FBeginScriptDrop},
                         {"actModelDropScript", "Model Drop Script", &TModel::FBeginScriptDrop,
                          &TModel::FEndScriptDrop, &TModel::FBeginScript}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Action);
    TModel* model = Holder()->Model();
    model->*c.Begin = QStringLiteral("-- old begin");
    model->*c.End = QStringLiteral("-- old end");
    model->*c.OtherBegin = QStringLiteral("-- other");
    const QString before = Holder()->GetModelXML();
    const int steps = Holder()->UndoList()->Count();
    const QString header = QStringLiteral("-- for %MODEL_TITLE%\r\nSET NAMES 'UTF8'; -- \u00e9");
    const QString footer = QStringLiteral("COMMIT;\r\n");
    QString caption;
    QStringList tabs;
    WhenModal<TfrmModelScriptEditor>([&](TfrmModelScriptEditor* d) {
      caption = d->windowTitle();
      for (int i = 0; i < d->Tabs()->count(); ++i)
        tabs << d->Tabs()->tabText(i);
      EXPECT_EQ(d->Footer()->text(), QStringLiteral("-- old end"));
      d->Header()->setText(header);
      d->Footer()->setText(footer);
      d->accept();
    });
    Main->Action(QString::fromLatin1(c.Action))->trigger();
    EXPECT_EQ(caption, QString::fromLatin1(c.Caption));
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("Header"), QStringLiteral("Footer")}));
    EXPECT_EQ(model->*c.Begin, header);
    EXPECT_EQ(model->*c.End, footer);
    EXPECT_EQ(model->*c.OtherBegin, QStringLiteral("-- other"));
    EXPECT_TRUE(Window->Modified());
    EXPECT_EQ(Holder()->UndoList()->Count(), steps + 1);
    EXPECT_EQ(Holder()->UndoAction(), QString::fromLatin1(c.Caption)); // named after the script

    Main->Action(QStringLiteral("actUndo"))->trigger();
    EXPECT_EQ(Holder()->GetModelXML(), before);
    EXPECT_EQ(Holder()->UndoList()->Count(), steps);
  }
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

TEST_F(ScriptWindowsTest, TemplateListInsertsTheDecodedBodyAtTheCaretOfTheActiveTab) {
  QString header;
  QString footer;
  WhenModal<TfrmModelScriptEditor>([&](TfrmModelScriptEditor* d) {
    QListWidget* list = d->Templates()->List();
    ASSERT_EQ(list->count(), 2);
    d->Header()->setText(QStringLiteral("H"));
    d->Tabs()->setCurrentIndex(1);
    d->Footer()->setText(QStringLiteral("AB"));
    d->Footer()->setCursorPosition(0, 1);
    DoubleClickRow(list, RowOf(list, QStringLiteral("Two comments")));
    header = d->Header()->text();
    footer = d->Footer()->text();
    d->reject();
  });
  Main->Action(QStringLiteral("actModelCreateScript"))->trigger();
  EXPECT_EQ(header, QStringLiteral("H"));
  EXPECT_EQ(footer, QStringLiteral("A-- one\r\n-- twoB"));
}

// ---------------------------------------------------------------- template list and editor

TEST_F(ScriptWindowsTest, TemplateEditorSavesTheFileThatIsReadBack) {
  QWidget host;
  QsciScintilla editor(&host);
  TScriptTemplateList list(&host, *Config, *Prompts, QStringLiteral("MODEL_SCRIPT"));
  list.SetEditor(&editor);
  list.Open(TemplateFile);
  ASSERT_EQ(list.List()->count(), 2);

  // A new template with a body over two lines.
  WhenModal<TfrmTemplateEditor>([](TfrmTemplateEditor* d) {
    EXPECT_EQ(d->Description()->text(), QStringLiteral("New Template"));
    d->Description()->setText(QStringLiteral("Grant all"));
    d->Body()->setText(QStringLiteral("GRANT ALL;\r\nCOMMIT;"));
    d->accept();
  });
  ASSERT_TRUE(list.NewTemplate());
  EXPECT_EQ(StoredTemplates(TemplateFile, QStringLiteral("MODEL_SCRIPT")),
            (QStringList{QStringLiteral("Two comments = -- one#13#10-- two"),
                         QStringLiteral("Commit = COMMIT;"),
                         QStringLiteral("Grant all = GRANT ALL;#13#10COMMIT;")}));
  // The other catalogues of the file are kept.
  EXPECT_EQ(StoredTemplates(TemplateFile, QStringLiteral("TRIGGERS")),
            QStringList{QStringLiteral("Audit = -- audit")});

  // Editing shows the body decoded and stores it encoded again.
  list.List()->setCurrentRow(RowOf(list.List(), QStringLiteral("Two comments")));
  WhenModal<TfrmTemplateEditor>([](TfrmTemplateEditor* d) {
    EXPECT_EQ(d->Body()->text(), QStringLiteral("-- one\r\n-- two"));
    d->Body()->setText(QStringLiteral("-- one\r\n-- two\r\n-- three"));
    d->accept();
  });
  ASSERT_TRUE(list.EditTemplate());
  EXPECT_EQ(StoredTemplates(TemplateFile, QStringLiteral("MODEL_SCRIPT")).first(),
            QStringLiteral("Two comments = -- one#13#10-- two#13#10-- three"));

  // Save as template takes the editor's text.
  editor.setText(QStringLiteral("VACUUM;\r\nANALYZE;"));
  WhenModal<TfrmTemplateEditor>([](TfrmTemplateEditor* d) { d->accept(); });
  ASSERT_TRUE(list.SaveAsTemplate());
  EXPECT_EQ(StoredTemplates(TemplateFile, QStringLiteral("MODEL_SCRIPT")).last(),
            QStringLiteral("New Template = VACUUM;#13#10ANALYZE;"));
  EXPECT_EQ(list.List()->count(), 4);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

TEST_F(ScriptWindowsTest, TemplateEditorRefusesABlankDescriptionAndCancelKeepsTheFile) {
  QWidget host;
  TScriptTemplateList list(&host, *Config, *Prompts, QStringLiteral("MODEL_SCRIPT"));
  list.Open(TemplateFile);
  const QByteArray before = FileBytes(TemplateFile);
  bool stayedOpen = false;
  WhenModal<TfrmTemplateEditor>([&](TfrmTemplateEditor* d) {
    d->Description()->setText(QStringLiteral("   "));
    d->accept();
    stayedOpen = d->isVisible();
    d->reject();
  });
  EXPECT_FALSE(list.NewTemplate());
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(Errors, QStringList{QStringLiteral("A valid description is a required.")});
  // The cancelled new template is gone again, from the list and the file.
  EXPECT_EQ(list.List()->count(), 2);
  EXPECT_EQ(list.Catalog()->Count(), 2);
  EXPECT_EQ(FileBytes(TemplateFile), before);
}

TEST_F(ScriptWindowsTest, DeletingFromTheListAsksAndSaves) {
  QWidget host;
  TScriptTemplateList list(&host, *Config, *Prompts, QStringLiteral("MODEL_SCRIPT"));
  list.Open(TemplateFile);
  list.List()->setCurrentRow(RowOf(list.List(), QStringLiteral("Commit")));
  Prompts->Answers = {TShellPrompts::No, TShellPrompts::Yes};
  EXPECT_FALSE(list.DeleteTemplate());
  EXPECT_EQ(StoredTemplates(TemplateFile, QStringLiteral("MODEL_SCRIPT")).size(), 2);
  EXPECT_TRUE(list.DeleteTemplate());
  EXPECT_EQ(Prompts->Questions, QStringList(2, QStringLiteral("Delete template: Commit? [YN]")));
  EXPECT_EQ(StoredTemplates(TemplateFile, QStringLiteral("MODEL_SCRIPT")),
            QStringList{QStringLiteral("Two comments = -- one#13#10-- two")});
  EXPECT_EQ(list.List()->count(), 1);
}

TEST_F(ScriptWindowsTest, UnreadableTemplateFileIsNeverOverwritten) {
  QFile bad(TemplateFile);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
  bad.write("<SCRIPT><MODEL_SCRIPT");
  bad.close();
  const QByteArray before = FileBytes(TemplateFile);
  QWidget host;
  TScriptTemplateList list(&host, *Config, *Prompts, QStringLiteral("MODEL_SCRIPT"));
  list.Open(TemplateFile);
  EXPECT_EQ(Errors.size(), 1);
  ASSERT_EQ(list.Catalog(), nullptr);
  EXPECT_FALSE(list.Action(QStringLiteral("actNewTemplate"))->isEnabled());
  EXPECT_FALSE(list.NewTemplate());

  TfrmTemplateExplorer explorer(nullptr, *Config, *Prompts, QStringLiteral("POSTGRESQL9.tpl"));
  EXPECT_EQ(explorer.Tree()->topLevelItemCount(), 0);
  EXPECT_FALSE(explorer.NewTemplate());
  EXPECT_FALSE(explorer.ImportTemplateFile());
  EXPECT_EQ(FileBytes(TemplateFile), before);
}

// ---------------------------------------------------------------- "Script Templates" window

TEST_F(ScriptWindowsTest, ScriptTemplatesCommandOpensTheWindowOnTheModelsFile) {
  WriteTemplates(Config->FFolder.GetScriptTemplatePath() + QStringLiteral("/A_FIRST.tpl"), {});
  QString caption;
  QString file;
  QStringList files;
  QStringList catalogs;
  QString status;
  WhenModal<TfrmTemplateExplorer>([&](TfrmTemplateExplorer* d) {
    caption = d->windowTitle();
    file = d->Files()->currentText();
    for (int i = 0; i < d->Files()->count(); ++i)
      files << d->Files()->itemText(i);
    for (int i = 0; i < d->Tree()->topLevelItemCount(); ++i)
      catalogs << d->Tree()->topLevelItem(i)->text(0);
    status = d->StatusText();
    d->reject();
  });
  Main->Action(QStringLiteral("actScriptTemplates"))->trigger();
  EXPECT_EQ(caption, QStringLiteral("Script Templates"));
  EXPECT_EQ(files, (QStringList{QStringLiteral("A_FIRST.tpl"), QStringLiteral("POSTGRESQL9.tpl")}));
  EXPECT_EQ(file, QStringLiteral("POSTGRESQL9.tpl"));
  EXPECT_EQ(catalogs, TfrmTemplateExplorer::CatalogNames());
  EXPECT_EQ(catalogs.first(), QStringLiteral("INDEX_STORAGE"));
  EXPECT_EQ(status, QDir::toNativeSeparators(Config->FFolder.GetScriptTemplatePath()));

  // Without a model the first file is chosen; a model's file that does not
  // exist yet is offered all the same.
  Main->Window(0)->Holder()->Schema2()->SetTemplateFile(QStringLiteral("NEW.tpl"));
  TfrmTemplateExplorer other(nullptr, *Config, *Prompts, QStringLiteral("NEW.tpl"));
  EXPECT_EQ(other.Files()->currentText(), QStringLiteral("NEW.tpl"));
  TfrmTemplateExplorer none(nullptr, *Config, *Prompts, QString());
  EXPECT_EQ(none.Files()->currentText(), QStringLiteral("A_FIRST.tpl"));
}

TEST_F(ScriptWindowsTest, ScriptTemplatesWindowSavesCreatesAndDeletes) {
  TfrmTemplateExplorer explorer(nullptr, *Config, *Prompts, QStringLiteral("POSTGRESQL9.tpl"));
  TTemplateCatalog* models =
      TTemplateManager::Instance().GetCatalog(QStringLiteral("MODEL_SCRIPT"));
  ASSERT_EQ(models->Count(), 2);
  explorer.Select(models->Items(0));
  EXPECT_EQ(explorer.Description()->text(), QStringLiteral("Two comments"));
  EXPECT_EQ(explorer.Body()->text(), QStringLiteral("-- one\r\n-- two"));

  // A blank description is refused and nothing is written.
  const QByteArray before = FileBytes(TemplateFile);
  explorer.Description()->setText(QString());
  EXPECT_FALSE(explorer.Save());
  EXPECT_EQ(Errors, QStringList{QStringLiteral("Invalid template description.")});
  EXPECT_EQ(FileBytes(TemplateFile), before);

  explorer.Description()->setText(QStringLiteral("Header"));
  explorer.Body()->setText(QStringLiteral("-- a\r\n-- b"));
  EXPECT_TRUE(explorer.Save());
  EXPECT_EQ(StoredTemplates(TemplateFile, QStringLiteral("MODEL_SCRIPT")).first(),
            QStringLiteral("Header = -- a#13#10-- b"));
  EXPECT_EQ(explorer.Tree()->currentItem()->text(0), QStringLiteral("Header"));

  // A new template goes into the catalogue of the selection.
  TTemplateCatalog* triggers = TTemplateManager::Instance().GetCatalog(QStringLiteral("TRIGGERS"));
  explorer.Select(triggers->Items(0));
  EXPECT_TRUE(explorer.NewTemplate());
  EXPECT_EQ(StoredTemplates(TemplateFile, QStringLiteral("TRIGGERS")),
            (QStringList{QStringLiteral("Audit = -- audit"), QStringLiteral("New Template = ")}));
  EXPECT_EQ(explorer.Description()->text(), QStringLiteral("New Template"));

  Prompts->Answers = {TShellPrompts::Yes};
  EXPECT_TRUE(explorer.DeleteTemplate());
  EXPECT_EQ(Prompts->Questions,
            QStringList{QStringLiteral("Delete template \"New Template\"? [YN]")});
  EXPECT_EQ(StoredTemplates(TemplateFile, QStringLiteral("TRIGGERS")),
            QStringList{QStringLiteral("Audit = -- audit")});
}

TEST_F(ScriptWindowsTest, ImportReplacesTheTemplatesOfTheCurrentFile) {
  const QString source = Path(QStringLiteral("other.tpl"));
  WriteTemplates(source, {{QStringLiteral("VIEWS"),
                           {{QStringLiteral("Grant view"), QStringLiteral("GRANT SELECT;")}}}});
  TfrmTemplateExplorer explorer(nullptr, *Config, *Prompts, QStringLiteral("POSTGRESQL9.tpl"));
  const QByteArray before = FileBytes(TemplateFile);
  Prompts->OpenNames = {source, source};
  Prompts->Answers = {TShellPrompts::No, TShellPrompts::Yes};
  EXPECT_FALSE(explorer.ImportTemplateFile());
  EXPECT_EQ(FileBytes(TemplateFile), before);
  EXPECT_TRUE(explorer.ImportTemplateFile());
  EXPECT_EQ(
      Prompts->Questions,
      QStringList(2, QStringLiteral("Overwrite existing templates \"POSTGRESQL9.tpl\"? [YN]")));
  EXPECT_TRUE(StoredTemplates(TemplateFile, QStringLiteral("MODEL_SCRIPT")).isEmpty());
  EXPECT_EQ(StoredTemplates(TemplateFile, QStringLiteral("VIEWS")),
            QStringList{QStringLiteral("Grant view = GRANT SELECT;")});
  QTreeWidgetItem* views = explorer.Tree()->topLevelItem(6);
  ASSERT_EQ(views->childCount(), 1);
  EXPECT_EQ(views->child(0)->text(0), QStringLiteral("Grant view"));
}

// ---------------------------------------------------------------- "Table SQL"

TEST_F(ScriptWindowsTest, TableSQLWindowShowsTheStatementsOfTheTable) {
  TDbTable* table = FirstTable();
  ASSERT_NE(table, nullptr);
  for (int enclosures : {0, 1}) {
    SCOPED_TRACE(enclosures);
    Holder()->GenerateOptions().FUseEnclosures = enclosures;
    TfrmTableSQL window(nullptr, *Config, *Prompts, table);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Table SQL \"%1\"").arg(table->Name()));
    const QStringList captions = {QStringLiteral("Select"), QStringLiteral("Insert"),
                                  QStringLiteral("Update"), QStringLiteral("Delete")};
    const QString texts[] = {TableSelectSQL(table), TableInsertSQL(table), TableUpdateSQL(table),
                             TableDeleteSQL(table)};
    ASSERT_EQ(window.Tabs()->count(), 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(window.Tabs()->tabText(i), captions.at(i));
      EXPECT_EQ(window.Editor(i)->text(), texts[i]);
    }
    // Enclosures show in the text exactly when they are switched on.
    EXPECT_EQ(window.Editor(0)->text().contains(u'"'), enclosures == 1);
  }
}

TEST_F(ScriptWindowsTest, TablePopupMenuOpensTheWindowForTheSelectedTable) {
  TDbTable* table = FirstTable();
  ASSERT_NE(table, nullptr);
  QMenu* menu = Window->DesignerWindow()->PopupMenu(dotTable);
  ASSERT_NE(menu, nullptr);
  auto* action = menu->findChild<QAction*>(QStringLiteral("actTableSQL"));
  ASSERT_NE(action, nullptr);
  TDesignPage* page = Holder()->Pages()->MainPage();
  page->ClearSelected();
  QString caption;
  WhenModal<TfrmTableSQL>([&](TfrmTableSQL* d) {
    caption = d->windowTitle();
    d->reject();
  });
  page->Select(table, true);
  action->trigger();
  EXPECT_EQ(caption, QStringLiteral("Table SQL \"%1\"").arg(table->Name()));
}

TEST_F(ScriptWindowsTest, TableSQLWindowSavesAndCopiesTheActiveStatement) {
  TDbTable* table = FirstTable();
  ASSERT_NE(table, nullptr);
  TfrmTableSQL window(nullptr, *Config, *Prompts, table);
  window.Tabs()->setCurrentIndex(1);
  // The user's completion of the statement is what is saved.
  window.Editor(1)->append(QStringLiteral("\r\n-- checked"));
  const QString expected = TableInsertSQL(table) + QStringLiteral("\r\n-- checked");
  const QString target = Path(QStringLiteral("insert.sql"));
  Prompts->SaveNames = {target};
  ASSERT_TRUE(window.SaveToFile());
  EXPECT_EQ(Prompts->SaveProposals, QStringList{Config->FFolder.GetScriptPath() + QLatin1Char('/') +
                                                table->Name() + QStringLiteral("_Insert.sql")});
  EXPECT_EQ(FileBytes(target), expected.toUtf8());
  window.CopyToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
  EXPECT_EQ(window.MessageText(), QStringLiteral("Copied to clipboard"));

  // A table name cannot lead the proposed file out of the script folder.
  table->SetName(QStringLiteral("../x/y"));
  TfrmTableSQL odd(nullptr, *Config, *Prompts, table);
  EXPECT_EQ(QFileInfo(odd.ProposedFileName()).absolutePath(),
            QFileInfo(Config->FFolder.GetScriptPath()).absoluteFilePath());
}
