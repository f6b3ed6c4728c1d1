// Connections in the program: the browser and editor on the registry file,
// the login, a new database file, the reverse-engineering wizard (on an SQLite
// file here; on the live servers when QV_WIZARD_CONNECTION names one) and the
// automatic layout command.

#include "ShellFixture.h"
#include "dbaccess/ConnectionParts.h"
#include "designer/DbDesigner.h"
#include "editors/EditorSupport.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/ERObject.h"
#include "model/Undo.h"
#include "shell/AutoLayoutDialog.h"
#include "shell/ConnectionWindows.h"
#include "shell/ReverseWizard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// The first line where two model texts part, for a readable failure.
std::string FirstDifference(const QString& A, const QString& B) {
  // Both texts are split on line breaks and compared pairwise over the shorter length, so "a\nb"
  // against "a\nc" yields "b <> c". When every shared line matches, the result is empty for equal
  // lengths and "lengths differ" when one text is a prefix of the other; an empty result is what
  // the tests expect.
  const QStringList a = A.split(QLatin1Char('\n')), b = B.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) return (a[i] + QStringLiteral(" <> ") + b[i]).toStdString();
  return a.size() == b.size() ? std::string() : "lengths differ";
}

// A file that cannot be opened gives an empty array, so a check such as startsWith fails as an
// ordinary expectation rather than stopping the test.
QByteArray ReadAll(const QString& Path) {
  QFile f(Path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fixture collects informational messages and a list of per-dialog-type drivers. Each test
// registers drivers with On and then calls InstallDriver before the code that opens dialogs.
class ConnectionWindowsTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Informational messages are collected instead of shown, so tests can compare the exact texts
    // in Informed.
    gInform = [this](QWidget*, const QString& Text) { Informed << Text; };
  }
  void TearDown() override {
    // The driver lambda captures this, so it is removed before the base teardown runs and before
    // the fixture object goes away.
    SetDialogDriver(nullptr);
    ShellTest::TearDown();
  }
  // Drives each dialog by its kind; a kind without a driver is cancelled.
  template <typename T> void On(std::function<void(T*)> Fn) {
    // The wrapper returns true only when the dialog is of type T and Fn has handled it. A false
    // result lets InstallDriver try the next registered driver.
    FDrivers.push_back([Fn](QDialog* D) {
      if (auto* t = dynamic_cast<T*>(D)) {
        Fn(t);
        return true;
      }
      return false;
    });
  }
  void InstallDriver() {
    // Drivers are tried in registration order and the first match wins; a dialog no driver claims
    // is rejected. FDrivers is read through this on each call, so drivers added after installation
    // are seen too.
    SetDialogDriver([this](QDialog* D) {
      for (auto& d : FDrivers)
        if (d(D)) return;
      D->reject();
    });
  }
  // An SQLite database with two related tables and a view.
  QString MakeDatabase() {
    const QString file = Path(QStringLiteral("shop.sqlite"));
    // The REFERENCES clause on child gives the foreign key that the wizard tests expect to become
    // exactly one parent-to-child relation. The view gives the single entry counted under Views.
    std::unique_ptr<TDbProvider> db = CreateProvider(SqliteText(file));
    db->Open();
    db->ExecSQL(QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY, name VARCHAR(20))"));
    db->ExecSQL(QStringLiteral(
        "CREATE TABLE child (id INTEGER PRIMARY KEY, pid INTEGER REFERENCES parent(id))"));
    db->ExecSQL(QStringLiteral("CREATE VIEW v_parent AS SELECT id FROM parent"));
    return file;
  }
  static QString SqliteText(const QString& File) {
    // Only the Provider and Data Source keys are set; Text() turns them into the connection string
    // that WindowWithConnection and the login test pass on.
    TConnectionString s;
    s.SetValue(QStringLiteral("Provider"), QStringLiteral("SQLite"));
    s.SetValue(QStringLiteral("Data Source"), File);
    return s.Text();
  }
  TModelWindow* WindowWithConnection(const QString& Text, int Reader) {
    // A model is created only when no window is current, so a window a test already opened is
    // reused.
    if (!Main->CurrentWindow()) Main->NewModel();
    auto c = std::make_unique<TConnection>();
    c->SetName(QStringLiteral("test"));
    c->SetText(Text);
    // Reader is the reader number stored with the connection, not an index into the editor's combo
    // box.
    c->SetCatalog(Reader);
    c->Open();
    // Ownership of the open connection moves to the window; the tests reach it afterwards only
    // through the window.
    Main->CurrentWindow()->SetConnection(std::move(c));
    return Main->CurrentWindow();
  }

  // The order of entries decides which driver handles a dialog. Tests clear the list before
  // registering a new set so that earlier lambdas, with their captured counters, do not run again.
  std::vector<std::function<bool(QDialog*)>> FDrivers;
  QStringList Informed;
};

} // namespace

TEST_F(ConnectionWindowsTest, BrowserRegistersEditsAndDeletesConnections) {
  const QString file = ConnectionsFile(*Config);
  // step counts editor openings. 0 is the first NewConnection, 1 is EditConnection, and any later
  // value is the second NewConnection, which is cancelled.
  int step = 0;
  QStringList listed, shownStrings, itemLines;
  On<TfrmConnectionEditor>([&](TfrmConnectionEditor* E) {
    EXPECT_EQ(E->windowTitle(), QStringLiteral("Connection Properties"));
    // The combo box holds 29 readers, and its item data is a reader number that differs from the
    // position: index 10 carries 5.
    ASSERT_EQ(E->cbDatabase->count(), 29);
    EXPECT_EQ(E->cbDatabase->itemData(0).toInt(), 1);
    EXPECT_EQ(E->cbDatabase->itemData(10).toInt(), 5);
    EXPECT_EQ(E->cbDatabase->itemText(27), CatalogName(19));
    switch (step++) {
    case 0: // a blank name is refused and the editor stays open
      E->edtName->setText(QStringLiteral("  "));
      // Accepting with a name of blanks leaves the result Rejected and reports the error checked
      // after ConnectWindow returns.
      E->accept();
      EXPECT_EQ(E->result(), QDialog::Rejected);
      E->edtName->setText(QStringLiteral("Sales"));
      E->edtString->setText(QStringLiteral("Provider=PostgreSQL;Data Source=h;User ID=u;"
                                           "Password=pw"));
      // The reader is selected by its number through findData, so the browser later lists
      // CatalogName(15).
      E->cbDatabase->setCurrentIndex(E->cbDatabase->findData(15));
      E->chkManualLogin->setChecked(true);
      E->accept();
      break;
    case 1: // the password never shows; the asterisks stand for it
      // The texts shown while editing are kept for the checks after the run. They must show
      // asterisks, not the password that was entered.
      shownStrings << E->edtString->text();
      itemLines << E->memItems->toPlainText();
      E->edtName->setText(QStringLiteral("Sales 2"));
      E->accept();
      break;
    default: // a cancelled new entry leaves the list
      E->reject();
    }
  });
  On<TfrmConnectionBrowser>([&](TfrmConnectionBrowser* B) {
    EXPECT_EQ(B->windowTitle(), QStringLiteral("Database Connections using ADO"));
    // With nothing selected, Connect is disabled; calling ConnectSelected anyway produces the "No
    // connection selected." error.
    EXPECT_FALSE(B->btnConnect->isEnabled());
    B->ConnectSelected();
    B->NewConnection();
    ASSERT_EQ(B->lvConnections->topLevelItemCount(), 1);
    listed << B->lvConnections->topLevelItem(0)->text(0)
           << B->lvConnections->topLevelItem(0)->text(1);
    EXPECT_TRUE(B->btnEdit->isEnabled()) << "the new entry is selected";
    B->EditConnection();
    // The cancelled new entry must not stay in the list, so the count is still one.
    B->NewConnection();
    EXPECT_EQ(B->lvConnections->topLevelItemCount(), 1);
    B->reject();
  });
  InstallDriver();
  Main->NewModel();
  // The browser driver rejects, so no connection reaches the window and the call returns false.
  EXPECT_FALSE(ConnectWindow(Main.get(), *Config, *Prompts, Main->CurrentWindow()));
  EXPECT_TRUE(Errors.contains(QStringLiteral("A valid name is a required.")));
  EXPECT_TRUE(Errors.contains(QStringLiteral("No connection selected.")));
  EXPECT_EQ(listed, QStringList({QStringLiteral("Sales"), CatalogName(15)}));
  ASSERT_EQ(shownStrings.size(), 1);
  EXPECT_FALSE(shownStrings.first().contains(QLatin1String("pw")));
  EXPECT_TRUE(shownStrings.first().contains(QLatin1String("Password=********")));
  EXPECT_TRUE(itemLines.first().startsWith(QLatin1String("Provider=PostgreSQL\nData Source=h\n")));
  EXPECT_FALSE(itemLines.first().contains(QLatin1String("pw")));

  // Written for the user alone, the real password kept, and read back.
  EXPECT_EQ(QFileInfo(file).permissions() & 0x0077, QFileDevice::Permissions());
  TConnections back;
  // An empty return from LoadFromFile means the file was read without error.
  EXPECT_EQ(back.LoadFromFile(file), QString());
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Items(0)->Name(), QStringLiteral("Sales 2"));
  // Although the editor only ever showed asterisks, the file holds the password that was typed.
  EXPECT_EQ(TConnectionString(back.Items(0)->Text()).Value(u"Password"), QStringLiteral("pw"));
  EXPECT_EQ(back.Items(0)->Catalog(), 15);
  EXPECT_TRUE(back.Items(0)->ManualLogin());

  // The editor driver is dropped, so any editor opened from here on is cancelled by the default
  // rule.
  FDrivers.clear();
  On<TfrmConnectionBrowser>([&](TfrmConnectionBrowser* B) {
    B->lvConnections->setCurrentItem(B->lvConnections->topLevelItem(0));
    // The first delete is answered No and leaves the entry; the second is answered Yes and removes
    // it, and the removal is written to the file.
    Prompts->Answers.push_back(TShellPrompts::No);
    B->DeleteConnection();
    EXPECT_EQ(B->lvConnections->topLevelItemCount(), 1);
    Prompts->Answers.push_back(TShellPrompts::Yes);
    B->DeleteConnection();
    EXPECT_EQ(B->lvConnections->topLevelItemCount(), 0);
    B->reject();
  });
  InstallDriver();
  ConnectWindow(Main.get(), *Config, *Prompts, Main->CurrentWindow());
  EXPECT_EQ(Prompts->Questions.last(), QStringLiteral("Delete connection \"Sales 2\"? [YN]"));
  EXPECT_EQ(back.LoadFromFile(file), QString());
  EXPECT_EQ(back.Count(), 0);
}

TEST_F(ConnectionWindowsTest, ConfigureAndDataLinkReplaceTheStringAndPickTheReader) {
  const QString udl = Path(QStringLiteral("link.udl"));
  {
    // The link file is written as UTF-16LE with a byte-order mark. It has a section line, a
    // comment line and one provider line, and only the provider line should reach OnConfigure.
    QFile f(udl);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    f.write(encode(QStringLiteral("[oledb]\r\n; comment\r\nProvider=SQLite;Data Source=x.db\r\n")));
  }
  TConnection c;
  TfrmConnectionEditor editor(Main.get(), c, *Prompts);
  QStringList handed;
  // The stub stands in for the external configuration dialog. Given empty text it returns a MySQL
  // string with a password; otherwise it returns what it was handed.
  editor.OnConfigure = [&](const QString& Text) {
    handed << Text;
    return Text.isEmpty() ? QStringLiteral("Provider=MySQL;Data Source=h;Password=x") : Text;
  };
  // With an empty connection the stub returns the MySQL string, and the editor derives reader 27
  // from it.
  editor.findChild<QPushButton*>(QStringLiteral("btnConfigure"))->click();
  EXPECT_EQ(editor.cbDatabase->currentData().toInt(), 27);
  EXPECT_EQ(TConnectionString(editor.Text()).Value(u"Password"), QStringLiteral("x"));
  EXPECT_FALSE(editor.edtString->text().contains(QLatin1String("=x")));
  // A password typed into the string is hidden when the field is left, and kept.
  editor.edtString->setText(QStringLiteral("Provider=MySQL;Data Source=h;PWD=typed"));
  // setText does not emit editingFinished, so the signal is raised here to run the masking the
  // editor does when the field is left.
  emit editor.edtString->editingFinished();
  EXPECT_FALSE(editor.edtString->text().contains(QLatin1String("typed")));
  EXPECT_FALSE(editor.memItems->toPlainText().contains(QLatin1String("typed")));
  EXPECT_EQ(TConnectionString(editor.Text()).Value(u"PWD"), QStringLiteral("typed"));
  // A reader the user chose stays when the string changes.
  editor.cbDatabase->setCurrentIndex(editor.cbDatabase->findData(6));
  // The queued name answers the editor's open-file prompt, so clicking btnOpenUdl loads the file
  // written above.
  Prompts->OpenNames.push_back(udl);
  editor.findChild<QPushButton*>(QStringLiteral("btnOpenUdl"))->click();
  EXPECT_EQ(handed.last(), QStringLiteral("Provider=SQLite;Data Source=x.db"));
  EXPECT_EQ(TConnectionString(editor.Text()).Value(u"Data Source"), QStringLiteral("x.db"));
  EXPECT_EQ(editor.cbDatabase->currentData().toInt(), 6);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(ConnectionWindowsTest, KeyringKeepsThePasswordOutOfTheString) {
  // An in-memory store replaces the password store for this test and is detached at the end. Each
  // editor lives in its own block, so it is destroyed before the checks on c.
  TMemoryPasswordStore store;
  SetPasswordStore(&store);
  TConnection c;
  c.SetText(QStringLiteral("Provider=PostgreSQL;User ID=u;Password=s3cret"));
  {
    TfrmConnectionEditor editor(Main.get(), c, *Prompts);
    editor.edtName->setText(QStringLiteral("kept"));
    editor.chkKeyring->setChecked(true);
    ASSERT_TRUE(editor.Apply());
  }
  EXPECT_TRUE(c.Keyring());
  EXPECT_FALSE(TConnectionString(c.Text()).Has(u"Password"));
  // After Apply with the keyring on, the password lives in the store under the connection's name
  // and is gone from the string.
  EXPECT_EQ(store.Read(PasswordKey(QStringLiteral("kept"))), QStringLiteral("s3cret"));
  // Renamed, the kept password follows; given up, it returns to the string.
  {
    TfrmConnectionEditor editor(Main.get(), c, *Prompts);
    editor.edtName->setText(QStringLiteral("renamed"));
    ASSERT_TRUE(editor.Apply());
  }
  // Renaming moves the stored password from the old key to the new one. Turning the keyring off
  // then puts it back into the string and empties the store entry.
  EXPECT_EQ(store.Read(PasswordKey(QStringLiteral("kept"))), QString());
  EXPECT_EQ(store.Read(PasswordKey(QStringLiteral("renamed"))), QStringLiteral("s3cret"));
  {
    TfrmConnectionEditor editor(Main.get(), c, *Prompts);
    editor.chkKeyring->setChecked(false);
    ASSERT_TRUE(editor.Apply());
  }
  EXPECT_FALSE(c.Keyring());
  EXPECT_EQ(TConnectionString(c.Text()).Value(u"Password"), QStringLiteral("s3cret"));
  EXPECT_EQ(store.Read(PasswordKey(QStringLiteral("renamed"))), QString());
  SetPasswordStore(nullptr);
}

TEST_F(ConnectionWindowsTest, ManualLoginConnectsTheWindowWithTheEnteredUser) {
  const QString db = MakeDatabase();
  TConnections& list = AppConnections(*Config);
  // The connection is created with the application list as its argument; the browser below shows
  // it as item 0, and the final check reads it back as list.Items(0).
  auto* c = new TConnection(&list);
  c->SetName(QStringLiteral("Shop"));
  c->SetText(SqliteText(db) + QStringLiteral(";User ID=ann;Password=old"));
  c->SetCatalog(19);
  c->SetManualLogin(true);
  QStringList seen;
  On<TfrmConnectionBrowser>([&](TfrmConnectionBrowser* B) {
    B->lvConnections->setCurrentItem(B->lvConnections->topLevelItem(0));
    B->ConnectSelected();
  });
  On<TfrmDatabaseLogin>([&](TfrmDatabaseLogin* L) {
    // The login dialog opens with the user and password from the registered string, and its
    // password field starts masked.
    seen << L->windowTitle() << L->User() << L->Password();
    EXPECT_EQ(L->edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(L->btnMask->toolTip(), QStringLiteral("Hide password behind asterisks"));
    // Clicking the mask button switches the field to plain text.
    L->btnMask->click();
    EXPECT_EQ(L->edtPassword->echoMode(), QLineEdit::Normal);
    L->edtUser->setText(QStringLiteral("bob"));
    L->edtPassword->clear();
    L->accept();
  });
  InstallDriver();
  Main->NewModel();
  TModelWindow* w = Main->CurrentWindow();
  ASSERT_TRUE(ConnectWindow(Main.get(), *Config, *Prompts, w));
  EXPECT_EQ(seen,
            QStringList({QStringLiteral("Login"), QStringLiteral("ann"), QStringLiteral("old")}));
  ASSERT_TRUE(w->Connection() && w->Connection()->Connected());
  // The entered user replaces the item, the empty password removes its item,
  // the registered string stays as it was.
  const TConnectionString opened(w->Connection()->OpenedText());
  EXPECT_EQ(opened.Value(u"User ID"), QStringLiteral("bob"));
  EXPECT_FALSE(opened.Has(u"Password"));
  EXPECT_EQ(list.Items(0)->Text(), c->Text());
  EXPECT_EQ(w->ConnectionStatus()->text(),
            QStringLiteral("Connected: Shop (%1)").arg(CatalogName(19)));
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(ConnectionWindowsTest, CreateDatabaseFileMakesAnEmptyDatabaseAndOffersTheConnection) {
  const QString file = Path(QStringLiteral("new.sqlite"));
  // The queued save name answers the file prompt, and Yes answers the question about creating a
  // connection, so the new file is registered under its file name.
  Prompts->SaveNames.push_back(file);
  Prompts->Answers.push_back(TShellPrompts::Yes);
  CreateDatabaseFile(Main.get(), *Config, *Prompts);
  // Every SQLite database file begins with the header text "SQLite format 3".
  EXPECT_TRUE(ReadAll(file).startsWith("SQLite format 3"));
  EXPECT_EQ(Prompts->SaveCaptions, QStringList({QStringLiteral("Enter a filename")}));
  EXPECT_EQ(
      Informed,
      QStringList({QStringLiteral("Database created successfully. Press OK to continue...")}));
  TConnections back;
  back.LoadFromFile(ConnectionsFile(*Config));
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Items(0)->Name(), QStringLiteral("new.sqlite"));
  EXPECT_EQ(TConnectionString(back.Items(0)->Text()).Value(u"Data Source"), file);

  // Again: overwrite refused ends quietly; accepted, no second connection.
  Prompts->SaveNames.push_back(file);
  Prompts->Answers.push_back(TShellPrompts::No);
  CreateDatabaseFile(Main.get(), *Config, *Prompts);
  Prompts->SaveNames.push_back(file);
  Prompts->Answers = {TShellPrompts::Yes, TShellPrompts::No};
  CreateDatabaseFile(Main.get(), *Config, *Prompts);
  EXPECT_EQ(Prompts->Questions.mid(1),
            QStringList({
                QStringLiteral("Database already exists, overwrite? [YN]"),
                QStringLiteral("Database already exists, overwrite? [YN]"),
                QStringLiteral("Create ADO database connection? [YN]"),
            }));
  back.LoadFromFile(ConnectionsFile(*Config));
  EXPECT_EQ(back.Count(), 1);
  EXPECT_EQ(Informed.size(), 2);
}

TEST_F(ConnectionWindowsTest, WizardCancelAtEveryPageLeavesTheModelAsItWas) {
  TModelWindow* w = WindowWithConnection(SqliteText(MakeDatabase()), 19);
  TModelHolder* h = w->Holder();
  // A view the read updates in place, so a cancelled run has something to undo.
  auto* v = new TDbView(h->Pages()->MainPage()->ObjectList());
  v->SetName(QStringLiteral("v_parent"));
  v->ViewData()->FSQL = QStringLiteral("SELECT 1");
  h->Pages()->MainPage()->RegisterObject(v);
  // The window is marked edited and the holder is then cleared, so the baseline for the checks
  // below is an unmodified holder.
  w->ModelEdited(true); // measured as the window shows it
  h->SetModified(false);
  const QString before = h->GetModelXML();
  const int undoSteps = h->UndoList()->Count();

  // page 0 cancels on the first page, page 1 after Next, and page 2 after the read has changed the
  // model.
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    FDrivers.clear();
    QString viewDuringRun;
    On<TfrmReverseEngineering>([&](TfrmReverseEngineering* W) {
      if (page >= 1) {
        ASSERT_TRUE(W->Next());
      }
      if (page >= 2) {
        ASSERT_TRUE(W->StartRead());
        const auto* during = static_cast<TDbView*>(
            h->Pages()->MainPage()->GetObjectByName(QStringLiteral("v_parent"), dotView));
        viewDuringRun = during ? during->ViewData()->FSQL : QString();
        // Cancel asks first; No keeps the wizard open.
        Prompts->Answers = {TShellPrompts::No, TShellPrompts::Yes};
        W->reject();
        EXPECT_TRUE(W->isVisible());
      }
      EXPECT_EQ(W->PageIndex(), page);
      W->reject();
    });
    InstallDriver();
    ReverseEngineerWindow(Main.get(), *Config, *Prompts, w);
    if (page == 2) {
      EXPECT_TRUE(viewDuringRun.contains(QLatin1String("FROM parent"), Qt::CaseInsensitive))
          << viewDuringRun.toStdString();
      EXPECT_EQ(Prompts->Questions.last(),
                QStringLiteral("Cancel reverse engineering process? [YN]"));
    }
    // After every cancel the model text, the modified flag and the undo count must match the state
    // captured before the loop.
    EXPECT_EQ(FirstDifference(h->GetModelXML(), before), std::string());
    EXPECT_FALSE(h->Modified());
    EXPECT_EQ(h->UndoList()->Count(), undoSteps);
  }
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(ConnectionWindowsTest, WizardReadsFilteredTablesAndAcceptsThemIntoTheModel) {
  TModelWindow* w = WindowWithConnection(SqliteText(MakeDatabase()), 19);
  QStringList captions, log;
  On<TfrmReverseEngineering>([&](TfrmReverseEngineering* W) {
    EXPECT_EQ(W->windowTitle(), QStringLiteral("Reverse Engineering..."));
    EXPECT_TRUE(W->lblStatus->text().contains(CatalogName(19)));
    ASSERT_TRUE(W->Next());
    for (int i = 0; i < W->tabObjects->count(); ++i)
      if (W->tabObjects->isTabVisible(i)) captions << W->tabObjects->tabText(i);
    // The mask "P" (with its implicit "*") shows parent only; deselecting it
    // leaves child.
    TfrmSelectObjectList* tables = W->FLists[0];
    // The mask narrows the table list to parent alone. Deselecting by mask then leaves only child
    // selected, and the tab caption counts the selection: "Tables (1)".
    tables->edtMask->setText(QStringLiteral("P"));
    EXPECT_EQ(tables->lstNames->count(), 1);
    tables->Selection().SelectMask(false);
    tables->Refresh();
    EXPECT_EQ(W->tabObjects->tabText(0), QStringLiteral("Tables (1)"));
    EXPECT_EQ(tables->lstShort->count(), 1);
    // The mask is cleared and every table is selected again, so the read that follows brings in
    // both tables.
    tables->edtMask->clear();
    tables->Selection().SelectAll();
    tables->Refresh();
    ASSERT_TRUE(W->StartRead());
    log = W->memLog->toPlainText().split(QLatin1Char('\n'));
    EXPECT_TRUE(W->btnAccept->isEnabled());
    W->Accept();
  });
  InstallDriver();
  ReverseEngineerWindow(Main.get(), *Config, *Prompts, w);
  EXPECT_TRUE(captions.contains(QStringLiteral("Tables (2)"))) << captions.join(',').toStdString();
  EXPECT_TRUE(captions.contains(QStringLiteral("Views (1)"))) << captions.join(',').toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("Extracting database objects...")));
  EXPECT_EQ(log.last(), QStringLiteral("Reverse engineering completed..."));
  TModelHolder* h = w->Holder();
  TDesignPage* main = h->Pages()->MainPage();
  TDbTable* parent = main->GetTableByName(QStringLiteral("parent"));
  TDbTable* child = main->GetTableByName(QStringLiteral("child"));
  ASSERT_TRUE(parent && child);
  int relations = 0;
  // Only relations whose source is parent and whose target is child are counted; the single
  // foreign key in the database must give exactly one.
  for (int i = 0; i < main->ObjectList()->Count(); ++i)
    if (auto* r = dynamic_cast<TDbRelation*>(main->ObjectList()->Items(i)))
      relations += r->SourceTable() == parent && r->TargetTable() == child;
  EXPECT_EQ(relations, 1);
  // Placed in a row from x 50: the view first, then tables by descending name.
  const auto* view = main->GetObjectByName(QStringLiteral("v_parent"), dotView);
  ASSERT_TRUE(view);
  // New objects are placed in one row that starts at x 50 with the view, then the tables follow.
  // The equal tops confirm that the tables share the row.
  EXPECT_EQ(static_cast<const TBoxObject*>(view)->Left(), 50);
  EXPECT_LT(static_cast<const TBoxObject*>(view)->Left(), parent->Left());
  EXPECT_LT(parent->Left(), child->Left());
  EXPECT_EQ(child->Top(), parent->Top());
  EXPECT_TRUE(w->Modified());
  // Accepting the read leaves a single undo step with this name, and the window shows as modified.
  EXPECT_EQ(h->UndoAction(), QStringLiteral("Reverse Engineering"));
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(ConnectionWindowsTest, AutoLayoutDialogStartsWithTheStoredOffsetAndStoresTheChoice) {
  TModelWindow* w = WindowWithConnection(SqliteText(MakeDatabase()), 19);
  // Running the wizard first puts the two related tables into the model for the layout to arrange.
  On<TfrmReverseEngineering>([](TfrmReverseEngineering* W) {
    ASSERT_TRUE(W->Next());
    ASSERT_TRUE(W->StartRead());
    W->Accept();
  });
  // The stored offset is what the dialog shows first. The choice of 200 made in the dialog is
  // written back to the configuration.
  Config->FAutoLayoutOffset = 300;
  QString shownOffset;
  On<TfrmAutoLayout>([&](TfrmAutoLayout* D) {
    EXPECT_EQ(D->windowTitle(), QStringLiteral("Auto Layout"));
    shownOffset = D->cbOffset->currentText();
    D->SetLayoutType(2);
    D->cbOffset->setCurrentIndex(D->cbOffset->findText(QStringLiteral("200")));
    D->accept();
  });
  InstallDriver();
  ReverseEngineerWindow(Main.get(), *Config, *Prompts, w);
  const int steps = w->Holder()->UndoList()->Count();
  AutoLayoutWindow(Main.get(), *Config, w);
  EXPECT_EQ(shownOffset, QStringLiteral("300"));
  EXPECT_EQ(Config->FAutoLayoutOffset, 200);
  // The layout adds exactly one undo step, named "Auto layout".
  EXPECT_EQ(w->Holder()->UndoList()->Count(), steps + 1);
  EXPECT_EQ(w->Holder()->UndoAction(), QStringLiteral("Auto layout"));
  // The parent one level above its child, Offset apart.
  TDesignPage* main = w->Holder()->Pages()->MainPage();
  TDbTable* parent = main->GetTableByName(QStringLiteral("parent"));
  TDbTable* child = main->GetTableByName(QStringLiteral("child"));
  ASSERT_TRUE(parent && child);
  // With offset 200 from x 50, parent lands at 50 + 2 * 200 = 450 and child one column further, at
  // 650, below the bottom edge of parent.
  EXPECT_EQ(parent->Left(), 50 + 2 * 200);
  EXPECT_EQ(child->Left(), 50 + 3 * 200);
  EXPECT_GT(child->Top(), parent->Top() + parent->Height());
}

// The wizard on a live server, through every page, into a model that must
// hold the database's tables. scripts for the live tests set the variables.
TEST_F(ConnectionWindowsTest, LiveWizardReadsTheSampleIntoTheModel) {
  const QString text = qEnvironmentVariable("QV_WIZARD_CONNECTION");
  // Without a connection string the test is skipped. Unset or non-numeric counts read as 0 through
  // qEnvironmentVariableIntValue.
  if (text.isEmpty()) GTEST_SKIP() << "QV_WIZARD_CONNECTION is not set";
  const int reader = qEnvironmentVariableIntValue("QV_WIZARD_READER");
  const int tables = qEnvironmentVariableIntValue("QV_WIZARD_TABLES");
  const int views = qEnvironmentVariableIntValue("QV_WIZARD_VIEWS");
  const QString schema = qEnvironmentVariable("QV_WIZARD_SCHEMA");
  SetDefaultTarget(*Config, qEnvironmentVariable("QV_WIZARD_TARGET"));
  TModelWindow* w = WindowWithConnection(text, reader);
  const QString before = w->Holder()->GetModelXML();
  // Cancelled on the last page first: the model stays as it was.
  for (bool accept : {false, true}) {
    FDrivers.clear();
    On<TfrmReverseEngineering>([&](TfrmReverseEngineering* W) {
      // The product's own catalogues start unchecked, the others checked.
      for (int i = 0; i < W->lstSchemas->count(); ++i)
        EXPECT_EQ(W->lstSchemas->item(i)->checkState() == Qt::Checked,
                  !IsSystemSchema(W->lstSchemas->item(i)->text()));
      for (int i = 0; i < W->lstSchemas->count(); ++i)
        W->lstSchemas->item(i)->setCheckState(
            W->lstSchemas->item(i)->text() == schema ? Qt::Checked : Qt::Unchecked);
      ASSERT_TRUE(W->Next());
      // After Next the table list must already hold exactly the expected number of selected
      // tables.
      EXPECT_EQ(W->FLists[0]->Selection().Count(), tables);
      ASSERT_TRUE(W->StartRead());
      if (accept) {
        W->Accept();
      } else {
        // A single Yes confirms the cancel question, so the wizard closes after reading without
        // changing the model.
        Prompts->Answers = {TShellPrompts::Yes};
        W->reject();
      }
    });
    InstallDriver();
    ReverseEngineerWindow(Main.get(), *Config, *Prompts, w);
    if (!accept) {
      EXPECT_EQ(w->Holder()->GetModelXML(), before);
    }
  }
  // Only the accepted pass adds objects, so the table and view counts must equal the expected
  // numbers exactly.
  EXPECT_EQ(w->Holder()->TableList()->Count(), tables);
  EXPECT_EQ(w->Holder()->ViewList()->Count(), views);
  // Every table has its columns, and the foreign keys became relationships.
  int relationships = 0;
  TDesignObjectList* list = w->Holder()->Pages()->MainPage()->ObjectList();
  for (int i = 0; i < list->Count(); ++i) {
    relationships += list->Items(i)->ObjectType() == dotRelationship;
    if (auto* t = dynamic_cast<TDbTable*>(list->Items(i))) {
      EXPECT_GT(t->TableData()->Columns()->Count(), 0) << t->Name().toStdString();
    }
  }
  EXPECT_GT(relationships, 0);
  // When QV_WIZARD_OUT names a file, the resulting model is saved there.
  const QString out = qEnvironmentVariable("QV_WIZARD_OUT");
  if (!out.isEmpty()) w->SaveToFile(out);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}
