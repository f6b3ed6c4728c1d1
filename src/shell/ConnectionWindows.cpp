/*
 * Dialogs and commands for managing database connections. TfrmConnectionString splits a connection
 * string into provider, host, port, database, user and password fields and builds it back.
 * TfrmConnectionEditor edits one stored connection: its string field shows passwords as asterisks,
 * and it can move the password into and out of the desktop password store. TfrmConnectionBrowser
 * lists the per-user connections, saves after every change and closes with the chosen one
 * selected. The commands at the end load that list, open a copy of the chosen connection through a
 * login prompt for a model window, create SQLite files, and run the reverse-engineering wizard and
 * the auto layout.
 */
#include "shell/ConnectionWindows.h"

#include "dbaccess/Catalog.h"
#include "dbaccess/ConnectionParts.h"
#include "dbaccess/DbAccess.h"
#include "designer/DbDesigner.h"
#include "editors/EditorSupport.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "foundation/UnitConfig.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "shell/AutoLayoutDialog.h"
#include "shell/ModelWindow.h"
#include "shell/Prompts.h"
#include "shell/ReverseWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

// A std::function rather than a plain function, so the message shown after creating a database can
// be replaced; by default it shows an information box with the application title.
std::function<void(QWidget* Parent, const QString& Text)> gInform = [](QWidget* Parent,
                                                                       const QString& Text) {
  QMessageBox::information(Parent, QStringLiteral("Quorvane"), Text);
};

namespace {

// Stands in for any non-empty password in the editor's string field; TfrmConnectionEditor::Text
// treats an item whose value equals this exactly as unchanged and puts the remembered password
// back.
const QString kMask = QStringLiteral("********");

// The reader list of the editor, in the order users know it.
constexpr int kReaderOrder[] = {1,  3, 14, 20, 25, 30, 7,  4,  13, 26, 5,  15, 28, 29, 6,
                                27, 8, 17, 18, 22, 24, 12, 31, 10, 11, 16, 23, 19, 21};

// Parenting the button to Parent gives Qt ownership of it, so callers never delete it; the object
// name is set as given.
QPushButton* Button(QWidget* Parent, const QString& Text, const QString& Name) {
  auto* b = new QPushButton(Text, Parent);
  b->setObjectName(Name);
  return b;
}

} // namespace

// Parses the string into items and replaces the value of every Password or PWD item (names
// compared with SameText, so any letter case) that is not empty; a PWD item holding secret comes
// back as eight asterisks, while an empty password stays empty.
QString MaskPassword(const QString& ConnectionString) {
  TConnectionString items(ConnectionString);
  for (int i = 0; i < items.Count(); ++i)
    if ((SameText(items.Name(i), u"Password") || SameText(items.Name(i), u"PWD")) &&
        !items.ValueAt(i).isEmpty())
      items.SetValue(items.Name(i), kMask);
  return items.Text();
}

// --- login ----------------------------------------------------------------------

TfrmDatabaseLogin::TfrmDatabaseLogin(QWidget* Parent, const QString& User, const QString& Password)
    : QDialog(Parent), edtUser(new QLineEdit(User, this)),
      edtPassword(new QLineEdit(Password, this)),
      btnMask(Button(this, QStringLiteral("***"), QStringLiteral("btnMask"))) {
  setWindowTitle(QStringLiteral("Login"));
  edtUser->setObjectName(QStringLiteral("edtUser"));
  edtPassword->setObjectName(QStringLiteral("edtPassword"));
  // The field starts hidden, which matches btnMask starting checked; toggling the button switches
  // the echo mode both ways.
  edtPassword->setEchoMode(QLineEdit::Password);
  btnMask->setToolTip(QStringLiteral("Hide password behind asterisks"));
  btnMask->setCheckable(true);
  btnMask->setChecked(true);
  connect(btnMask, &QPushButton::toggled, this, [this](bool On) {
    edtPassword->setEchoMode(On ? QLineEdit::Password : QLineEdit::Normal);
  });
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Username"), edtUser);
  auto* row = new QHBoxLayout;
  row->addWidget(edtPassword, 1);
  row->addWidget(btnMask);
  form->addRow(QStringLiteral("Password"), row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  // When a user name is already known, the caret starts in the password field, so only the
  // password needs typing.
  if (!User.isEmpty()) edtPassword->setFocus();
}

QString TfrmDatabaseLogin::User() const {
  return edtUser->text();
}

QString TfrmDatabaseLogin::Password() const {
  return edtPassword->text();
}

// User and Password are in/out values: the dialog opens with them filled in, and they are
// overwritten only when it is accepted; on cancel they stay as passed and the function returns
// false.
TLoginFunc DialogLogin(QWidget* Parent) {
  return [Parent](QString& User, QString& Password) {
    TfrmDatabaseLogin dialog(Parent, User, Password);
    if (!RunEditorDialog(&dialog)) return false;
    User = dialog.User();
    Password = dialog.Password();
    return true;
  };
}

// --- connection string ------------------------------------------------------------

TfrmConnectionString::TfrmConnectionString(QWidget* Parent, const QString& Text)
    : QDialog(Parent), cbProvider(new QComboBox(this)), edtHost(new QLineEdit(this)),
      edtPort(new QLineEdit(this)), edtDatabase(new QLineEdit(this)), edtUser(new QLineEdit(this)),
      edtPassword(new QLineEdit(this)), cbDsn(new QComboBox(this)), lblTest(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Connection String"));
  cbProvider->setObjectName(QStringLiteral("cbProvider"));
  cbProvider->addItems({QStringLiteral("PostgreSQL"), QStringLiteral("MySQL"),
                        QStringLiteral("MariaDB"), QStringLiteral("SQLite"),
                        QStringLiteral("Firebird"), QStringLiteral("ODBC")});
  edtHost->setObjectName(QStringLiteral("edtHost"));
  edtPort->setObjectName(QStringLiteral("edtPort"));
  edtDatabase->setObjectName(QStringLiteral("edtDatabase"));
  edtUser->setObjectName(QStringLiteral("edtUser"));
  edtPassword->setObjectName(QStringLiteral("edtPassword"));
  edtPassword->setEchoMode(QLineEdit::Password);
  cbDsn->setObjectName(QStringLiteral("cbDsn"));
  cbDsn->setEditable(true);
  // The ODBC data source list is read once, when the dialog is built; the box stays editable so a
  // name not in the list can still be typed.
  cbDsn->addItems(OdbcDataSources());
  lblTest->setWordWrap(true);
  auto* browse = Button(this, QStringLiteral("..."), QStringLiteral("btnBrowse"));
  browse->setToolTip(QStringLiteral("Choose a database file"));
  // A save dialog with DontConfirmOverwrite lets the user name a database file that does not exist
  // yet, and choosing an existing one asks nothing; it starts at the current host text.
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString f =
        QFileDialog::getSaveFileName(this, QStringLiteral("Database file"), edtHost->text(),
                                     QString(), nullptr, QFileDialog::DontConfirmOverwrite);
    if (!f.isEmpty()) edtHost->setText(f);
  });
  auto* hostRow = new QHBoxLayout;
  hostRow->addWidget(edtHost, 1);
  hostRow->addWidget(browse);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Provider"), cbProvider);
  form->addRow(QStringLiteral("ODBC data source"), cbDsn);
  form->addRow(QStringLiteral("Host or file"), hostRow);
  form->addRow(QStringLiteral("Port"), edtPort);
  form->addRow(QStringLiteral("Database"), edtDatabase);
  form->addRow(QStringLiteral("User"), edtUser);
  form->addRow(QStringLiteral("Password"), edtPassword);
  auto* udl = Button(this, QStringLiteral("Open UDL..."), QStringLiteral("btnOpenUdl"));
  connect(udl, &QPushButton::clicked, this, [this] {
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Open UDL"), QString(),
                                                   QStringLiteral("Data link (*.udl)"));
    if (f.isEmpty()) return;
    try {
      // The data link replaces every field through SetConnectionString; a read error is shown and
      // leaves the fields as they were.
      SetConnectionString(ReadDataLinkFile(f));
    } catch (const EQvError& e) {
      ReportError(e.Message());
    }
  });
  auto* test = Button(this, QStringLiteral("Test Connection"), QStringLiteral("btnTest"));
  connect(test, &QPushButton::clicked, this, [this] {
    try {
      // Builds a provider from the fields as they stand now and opens it; the provider is
      // destroyed when the lambda returns, so the test leaves no connection open, and its success
      // or error text goes to lblTest.
      std::unique_ptr<TDbProvider> db = CreateProvider(ConnectionString());
      db->Open();
      lblTest->setText(QStringLiteral("The connection works."));
    } catch (const EQvError& e) {
      lblTest->setText(e.Message());
    }
  });
  // Tab follows the rows as they are shown.
  QWidget* order[] = {cbProvider, cbDsn,       edtHost, browse,
                      edtPort,    edtDatabase, edtUser, edtPassword};
  // Chains each widget to the next in the array, so Tab moves from cbProvider down to edtPassword.
  for (size_t i = 1; i < std::size(order); ++i)
    setTabOrder(order[i - 1], order[i]);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->addButton(udl, QDialogButtonBox::ActionRole);
  buttons->addButton(test, QDialogButtonBox::ActionRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(lblTest);
  layout->addWidget(buttons);
  // currentTextChanged fires only when the text actually changes, so SetConnectionString also
  // calls ProviderChanged itself for the case where the parsed provider is already the one shown.
  connect(cbProvider, &QComboBox::currentTextChanged, this, [this] { ProviderChanged(); });
  SetConnectionString(Text);
  // Width 460 with the height the layout asks for.
  resize(460, sizeHint().height());
}

// FBase keeps the whole incoming string, and ConnectionString passes it to ToString when building
// the result.
void TfrmConnectionString::SetConnectionString(const QString& Text) {
  FBase = Text;
  const TConnectionParts p = TConnectionParts::FromString(Text);
  // The provider match ignores case; an unknown or empty provider falls back to the first entry in
  // the list.
  const int i = cbProvider->findText(p.Provider, Qt::MatchFixedString);
  cbProvider->setCurrentIndex(i >= 0 ? i : 0);
  cbDsn->setCurrentText(p.Dsn);
  edtHost->setText(p.Host);
  edtPort->setText(p.Port);
  edtDatabase->setText(p.Database);
  edtUser->setText(p.User);
  edtPassword->setText(p.Password);
  ProviderChanged();
}

// ODBC enables the data source, host, user and password; SQLite enables only the host, which holds
// the file; every other provider enables all but the data source. The host field stays enabled for
// every provider.
void TfrmConnectionString::ProviderChanged() {
  const QString p = cbProvider->currentText();
  const bool odbc = p == u"ODBC", file = p == u"SQLite";
  cbDsn->setEnabled(odbc);
  edtPort->setEnabled(!odbc && !file);
  edtDatabase->setEnabled(!odbc && !file);
  edtUser->setEnabled(!file);
  edtPassword->setEnabled(!file);
}

// Only fields that apply to the chosen provider are written: Port and Database are read only while
// enabled, Dsn only for ODBC, and User and Password are left empty for SQLite. User and Password
// are not trimmed, so their spaces are kept.
QString TfrmConnectionString::ConnectionString() const {
  TConnectionParts p;
  p.Provider = cbProvider->currentText();
  const bool odbc = p.Provider == u"ODBC", file = p.Provider == u"SQLite";
  p.Dsn = odbc ? cbDsn->currentText().trimmed() : QString();
  p.Host = edtHost->text().trimmed();
  p.Port = edtPort->isEnabled() ? edtPort->text().trimmed() : QString();
  p.Database = edtDatabase->isEnabled() ? edtDatabase->text().trimmed() : QString();
  p.User = file ? QString() : edtUser->text();
  p.Password = file ? QString() : edtPassword->text();
  return p.ToString(FBase);
}

// --- editor -------------------------------------------------------------------------

TfrmConnectionEditor::TfrmConnectionEditor(QWidget* Parent, TConnection& Connection,
                                           TShellPrompts& Prompts)
    : QDialog(Parent), edtName(new QLineEdit(Connection.Name(), this)),
      edtString(new QLineEdit(this)), memItems(new QPlainTextEdit(this)),
      cbDatabase(new QComboBox(this)),
      chkManualLogin(new QCheckBox(QStringLiteral("Always ask password before login"), this)),
      chkKeyring(new QCheckBox(QStringLiteral("Keep the password in the desktop keyring"), this)),
      FConnection(Connection), FPrompts(Prompts) {
  setWindowTitle(QStringLiteral("Connection Properties"));
  edtName->setObjectName(QStringLiteral("edtName"));
  edtString->setObjectName(QStringLiteral("edtString"));
  memItems->setObjectName(QStringLiteral("memItems"));
  memItems->setReadOnly(true);
  cbDatabase->setObjectName(QStringLiteral("cbDatabase"));
  chkManualLogin->setObjectName(QStringLiteral("chkManualLogin"));
  chkKeyring->setObjectName(QStringLiteral("chkKeyring"));
  // Each reader id goes in as item data, with CatalogName as its text, in the order of
  // kReaderOrder.
  for (int id : kReaderOrder)
    cbDatabase->addItem(CatalogName(id), id);
  // The first entry is the fallback when the connection's catalog id is not in the list.
  cbDatabase->setCurrentIndex(0);
  if (const int i = cbDatabase->findData(Connection.Catalog()); i >= 0)
    cbDatabase->setCurrentIndex(i);
  chkManualLogin->setChecked(Connection.ManualLogin());
  chkKeyring->setChecked(Connection.Keyring());
  // Without a password store the keyring box cannot be changed, and Apply saves the connection
  // with the keyring off.
  chkKeyring->setEnabled(PasswordStore() != nullptr);
  SetText(Connection.Text());
  // Text() first puts the remembered password back into masked items, and SetText masks again, so
  // a password typed in clear turns into asterisks once the field is left.
  connect(edtString, &QLineEdit::editingFinished, this, [this] {
    // A password typed into the string is hidden once the field is left.
    SetText(Text());
    PickReader();
  });

  // By default this shows the connection-string dialog; cancelling it returns the input unchanged,
  // so its callers see no change.
  OnConfigure = [this](const QString& Text) {
    TfrmConnectionString dialog(this, Text);
    return RunEditorDialog(&dialog) ? dialog.ConnectionString() : Text;
  };
  auto* configure = Button(this, QStringLiteral("Configure..."), QStringLiteral("btnConfigure"));
  connect(configure, &QPushButton::clicked, this, [this] {
    const QString now = Text();
    const QString result = OnConfigure(now);
    // Applied only when the text changed, so a cancelled configure leaves the field and the reader
    // choice alone.
    if (result != now) {
      SetText(result);
      PickReader();
    }
  });
  auto* udl = Button(this, QStringLiteral("Open UDL..."), QStringLiteral("btnOpenUdl"));
  connect(udl, &QPushButton::clicked, this, [this] { OpenUdl(); });

  auto* note = new QLabel(QStringLiteral("The database setting is used for reverse engineering and "
                                         "the compare to database feature. When your database is "
                                         "not listed select \"ADO Framework\"."),
                          this);
  note->setWordWrap(true);
  auto* stringRow = new QHBoxLayout;
  stringRow->addWidget(edtString, 1);
  stringRow->addWidget(configure);
  stringRow->addWidget(udl);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Connection name"), edtName);
  form->addRow(QStringLiteral("Connection string"), stringRow);
  form->addRow(QString(), memItems);
  form->addRow(QStringLiteral("Database"), cbDatabase);
  form->addRow(QString(), note);
  form->addRow(QString(), chkManualLogin);
  form->addRow(QString(), chkKeyring);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  resize(620, 420);
}

// FPassword takes the Password item when there is one, otherwise PWD. The field gets the masked
// text, and ShowItems reads the field, so the item list never shows the password either.
void TfrmConnectionEditor::SetText(const QString& Value) {
  const TConnectionString items(Value);
  FPassword = items.Has(u"Password") ? items.Value(u"Password") : items.Value(u"PWD");
  edtString->setText(MaskPassword(Value));
  ShowItems();
}

// With the field holding PWD=******** and FPassword set to abc, the result holds PWD=abc; a value
// the user typed over the asterisks is returned as typed. There is only one FPassword, so every
// masked Password or PWD item gets the same value.
QString TfrmConnectionEditor::Text() const {
  // The asterisks stand for the password the field was given.
  TConnectionString items(edtString->text());
  for (int i = 0; i < items.Count(); ++i)
    if ((SameText(items.Name(i), u"Password") || SameText(items.Name(i), u"PWD")) &&
        items.ValueAt(i) == kMask)
      items.SetValue(items.Name(i), FPassword);
  return items.Text();
}

// 1 is the first id in kReaderOrder, so it is the entry chosen when no catalog matched.
void TfrmConnectionEditor::PickReader() {
  // A string for a known product picks its reader while the general one is
  // still chosen.
  if (cbDatabase->currentData().toInt() != 1) return;
  const int reader = ReaderForProvider(TConnectionString(Text()).Value(u"Provider"));
  // A findData miss returns -1, which the max turns into the first entry.
  if (reader != 1) cbDatabase->setCurrentIndex(std::max(0, cbDatabase->findData(reader)));
}

// One Name=Value line per item, in the order of the string, read from the masked field; the scroll
// goes back to the top after each refill.
void TfrmConnectionEditor::ShowItems() {
  const TConnectionString items(edtString->text());
  QStringList lines;
  for (int i = 0; i < items.Count(); ++i)
    lines.append(items.Name(i) + QLatin1Char('=') + items.ValueAt(i));
  memItems->setPlainText(lines.join(QLatin1Char('\n')));
  memItems->verticalScrollBar()->setValue(0);
}

// The data link text goes through OnConfigure, so the user sees it in the connection-string dialog
// before it is applied; cancelling there still applies the text as read from the file.
void TfrmConnectionEditor::OpenUdl() {
  const QString file = FPrompts.OpenFileName(this, QString(), QStringLiteral("Data link (*.udl)"));
  if (file.isEmpty()) return;
  try {
    SetText(OnConfigure(ReadDataLinkFile(file)));
    PickReader();
  } catch (const EQvError& e) {
    ReportError(e.Message());
  }
}

// Returns false, with a message and focus on the name, when the trimmed name is empty; nothing is
// written to the connection in that case.
bool TfrmConnectionEditor::Apply() {
  const QString name = edtName->text().trimmed();
  if (name.isEmpty()) {
    ReportError(QStringLiteral("A valid name is a required."));
    edtName->setFocus();
    return false;
  }
  QString text = Text();
  // The keyring counts as on only when the box is ticked and a password store exists.
  const bool keyring = chkKeyring->isChecked() && PasswordStore();
  if (PasswordStore()) {
    TConnectionString items(text);
    // Ticked, with a Password item in the string: the password is written to the store under the
    // new name and removed from the saved text. Only the Password item is moved; a PWD item stays
    // in the text.
    if (keyring && items.Has(u"Password")) {
      // The store keeps it; the file does not.
      PasswordStore()->Write(PasswordKey(name), items.Value(u"Password"));
      items.Remove(u"Password");
      text = items.Text();
    } else if (!keyring && FConnection.Keyring()) {
      const QString kept = PasswordStore()->Read(PasswordKey(FConnection.Name()));
      if (!items.Has(u"Password") && !kept.isEmpty()) {
        items.SetValue(QStringLiteral("Password"), kept);
        text = items.Text();
      }
      PasswordStore()->Remove(PasswordKey(FConnection.Name()));
    } else if (keyring && FConnection.Keyring() && name != FConnection.Name()) {
      PasswordStore()->Write(PasswordKey(name),
                             PasswordStore()->Read(PasswordKey(FConnection.Name())));
      PasswordStore()->Remove(PasswordKey(FConnection.Name()));
    }
  }
  // The connection is changed only after the store steps have run, so an exception thrown by the
  // store leaves the connection as it was.
  FConnection.SetName(name);
  FConnection.SetText(text);
  FConnection.SetCatalog(cbDatabase->currentData().toInt());
  FConnection.SetManualLogin(chkManualLogin->isChecked());
  FConnection.SetKeyring(keyring);
  return true;
}

// The dialog closes only when Apply succeeds; an EQvError from Apply is reported and the dialog
// stays open.
void TfrmConnectionEditor::accept() {
  try {
    if (Apply()) QDialog::accept();
  } catch (const EQvError& e) {
    ReportError(e.Message());
  }
}

// --- browser ------------------------------------------------------------------------

TfrmConnectionBrowser::TfrmConnectionBrowser(QWidget* Parent, TConnections& Connections,
                                             QString FileName, TShellPrompts& Prompts)
    : QDialog(Parent), lvConnections(new QTreeWidget(this)),
      btnEdit(Button(this, QStringLiteral("Edit..."), QStringLiteral("btnEdit"))),
      btnDelete(Button(this, QStringLiteral("Delete"), QStringLiteral("btnDelete"))),
      btnConnect(Button(this, QStringLiteral("Connect"), QStringLiteral("btnConnect"))),
      FConnections(Connections), FFileName(std::move(FileName)), FPrompts(Prompts) {
  setWindowTitle(QStringLiteral("Database Connections using ADO"));
  // The editor writes into the given connection itself (Apply changes FConnection), so OnEdit
  // returns only whether it was accepted.
  OnEdit = [this](TConnection& Connection) {
    TfrmConnectionEditor editor(this, Connection, FPrompts);
    return RunEditorDialog(&editor);
  };
  lvConnections->setObjectName(QStringLiteral("lvConnections"));
  lvConnections->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Database")});
  lvConnections->setRootIsDecorated(false);
  lvConnections->setContextMenuPolicy(Qt::CustomContextMenu);
  lvConnections->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  auto* btnNew = Button(this, QStringLiteral("New..."), QStringLiteral("btnNew"));
  auto* btnClose = Button(this, QStringLiteral("Close"), QStringLiteral("btnClose"));
  connect(btnNew, &QPushButton::clicked, this, [this] { NewConnection(); });
  connect(btnEdit, &QPushButton::clicked, this, [this] { EditConnection(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteConnection(); });
  connect(btnConnect, &QPushButton::clicked, this, [this] { ConnectSelected(); });
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(lvConnections, &QTreeWidget::itemDoubleClicked, this, [this] { ConnectSelected(); });
  connect(lvConnections, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  // The menu mirrors the buttons: each action clicks its button and copies whether it is enabled.
  // btnNew is a local variable, so the lambda captures it by value.
  connect(lvConnections, &QWidget::customContextMenuRequested, this, [this, btnNew](QPoint At) {
    QMenu menu(this);
    for (QPushButton* b : {btnNew, btnEdit, btnDelete, btnConnect})
      menu.addAction(b->text(), b, &QPushButton::click)->setEnabled(b->isEnabled());
    menu.exec(lvConnections->viewport()->mapToGlobal(At));
  });
  auto* heading = new QLabel(QStringLiteral("  Registered database connections"), this);
  auto* side = new QVBoxLayout;
  for (QPushButton* b : {btnNew, btnEdit, btnDelete, btnConnect, btnClose})
    side->addWidget(b);
  side->addStretch();
  auto* row = new QHBoxLayout;
  row->addWidget(lvConnections, 1);
  row->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addLayout(row);
  // Connect is the default button, so Enter connects to the selected row.
  btnConnect->setDefault(true);
  resize(560, 360);
  // Starting with no selection leaves Edit, Delete and Connect disabled.
  Fill(nullptr);
}

// Rebuilds every row from the list; column 0 of each row holds a raw pointer to its TConnection,
// read back by Selected. The row for Select becomes current and is scrolled into view.
void TfrmConnectionBrowser::Fill(TConnection* Select) {
  lvConnections->clear();
  for (const auto& [name, c] : FConnections.GetObjects()) {
    auto* item = new QTreeWidgetItem(lvConnections, {name, CatalogName(c->Catalog())});
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(c)));
    if (c == Select) {
      lvConnections->setCurrentItem(item);
      lvConnections->scrollToItem(item);
    }
  }
  // Without a connection to select, no row is selected, so UpdateButtons disables the row buttons.
  if (!Select) lvConnections->clearSelection();
  UpdateButtons();
}

void TfrmConnectionBrowser::UpdateButtons() {
  const bool on = Selected() != nullptr;
  btnEdit->setEnabled(on);
  btnDelete->setEnabled(on);
  btnConnect->setEnabled(on);
}

// Only the first selected row counts. The pointer is valid only while that connection exists,
// which is why every delete is followed by a Fill.
TConnection* TfrmConnectionBrowser::Selected() const {
  const QList<QTreeWidgetItem*> items = lvConnections->selectedItems();
  if (items.isEmpty()) return nullptr;
  return static_cast<TConnection*>(items.first()->data(0, Qt::UserRole).value<void*>());
}

// Save errors are shown and not thrown, so the change stays in memory even when the file could not
// be written.
void TfrmConnectionBrowser::Save() {
  try {
    FConnections.SaveToFile(FFileName);
  } catch (const EQvError& e) {
    ReportError(e.Message());
  }
}

// The new connection is constructed with the list as its argument; cancelling the editor deletes
// it again, and otherwise the list is saved and refilled with the new row selected.
void TfrmConnectionBrowser::NewConnection() {
  auto* c = new TConnection(&FConnections);
  if (!OnEdit(*c)) {
    delete c;
    return;
  }
  Save();
  Fill(c);
}

void TfrmConnectionBrowser::EditConnection() {
  TConnection* c = Selected();
  if (!c || !OnEdit(*c)) return;
  Save();
  Fill(c);
}

// Asks first, with No as the default answer. The keyring entry is removed while the connection
// still exists, because its name builds the key; then the connection is deleted, the list saved
// and refilled with nothing selected.
void TfrmConnectionBrowser::DeleteConnection() {
  TConnection* c = Selected();
  if (!c) return;
  if (FPrompts.Ask(this, QStringLiteral("Delete connection \"%1\"?").arg(c->Name()), false) !=
      TShellPrompts::Yes)
    return;
  if (c->Keyring() && PasswordStore()) PasswordStore()->Remove(PasswordKey(c->Name()));
  delete c;
  Save();
  Fill(nullptr);
}

// Accepts only with a row selected, so after an accepted run ConnectWindow finds a selection.
void TfrmConnectionBrowser::ConnectSelected() {
  if (!Selected()) {
    ReportError(QStringLiteral("No connection selected."));
    return;
  }
  accept();
}

// --- commands -------------------------------------------------------------------------

QString ConnectionsFile(TConfig& Config) {
  return Config.UserConfigFile(QStringLiteral("Connections.xml"));
}

// One list for the whole program, held in function-local statics. It is loaded the first time a
// given file path is asked for, and again only when the path changes; a load error is reported,
// and the list is returned as LoadFromFile left it.
TConnections& AppConnections(TConfig& Config) {
  static TConnections connections;
  static QString loaded;
  const QString file = ConnectionsFile(Config);
  if (loaded != file) {
    loaded = file;
    const QString error = connections.LoadFromFile(file);
    if (!error.isEmpty()) ReportError(error);
  }
  return connections;
}

// The window gets its own copy made with Assign, so opening it never changes the entry in the
// list. A cancel at login raises EAbort and returns false; other exceptions reach the caller. With
// no window the copy is opened, then destroyed, and true is still returned.
bool ConnectWindow(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts, TModelWindow* Window) {
  TConnections& list = AppConnections(Config);
  TfrmConnectionBrowser browser(Parent, list, ConnectionsFile(Config), Prompts);
  if (!RunEditorDialog(&browser) || !browser.Selected()) return false;
  auto c = std::make_unique<TConnection>();
  c->Assign(*browser.Selected());
  try {
    c->Open(DialogLogin(Parent));
  } catch (const EAbort&) {
    return false;
  }
  if (Window) Window->SetConnection(std::move(c));
  return true;
}

void CreateDatabaseFile(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts) {
  QString file = Prompts.SaveFileName(Parent, QStringLiteral("Enter a filename"), QString(),
                                      QStringLiteral("SQLite database (*.sqlite *.db)"));
  if (file.isEmpty()) return;
  // A name with no suffix gets .sqlite; a name with another suffix keeps it.
  if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".sqlite");
  if (QFileInfo::exists(file)) {
    if (Prompts.Ask(Parent, QStringLiteral("Database already exists, overwrite?"), false) !=
        TShellPrompts::Yes)
      return;
    // The old file is removed before the new database is created; if it cannot be removed, an
    // EQvError is thrown and nothing else happens.
    if (!QFile::remove(file))
      throw EQvError(QStringLiteral("Unable to delete the file \"%1\"").arg(file));
  }
  TConnectionString items;
  items.SetValue(QStringLiteral("Provider"), QStringLiteral("SQLite"));
  items.SetValue(QStringLiteral("Data Source"), file);
  const QString text = items.Text();
  {
    // The provider lives only inside this block, so the new file is closed before it is registered
    // as a connection.
    std::unique_ptr<TDbProvider> db = CreateProvider(text);
    db->Open();
    // A table made and dropped writes the file's header: an empty database.
    db->ExecSQL(QStringLiteral("CREATE TABLE qv_new_database (x INTEGER)"));
    db->ExecSQL(QStringLiteral("DROP TABLE qv_new_database"));
  }
  if (Prompts.Ask(Parent, QStringLiteral("Create ADO database connection?"), false) ==
      TShellPrompts::Yes) {
    // The connection is named after the file name without its folder and saved straight away.
    // Unlike the browser's Save, an error here is thrown to the caller.
    TConnections& list = AppConnections(Config);
    auto* c = new TConnection(&list);
    c->SetName(QFileInfo(file).fileName());
    c->SetText(text);
    c->SetCatalog(19);
    list.SaveToFile(ConnectionsFile(Config));
  }
  // Goes through gInform, so the success message can be replaced.
  gInform(Parent, QStringLiteral("Database created successfully. Press OK to continue..."));
}

// With no open connection, the connection browser is shown first; if the user cancels it, the
// command stops quietly.
void ReverseEngineerWindow(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                           TModelWindow* Window) {
  if (!Window) return;
  if (!Window->Connection() || !Window->Connection()->Connected())
    if (!ConnectWindow(Parent, Config, Prompts, Window)) return;
  TConnection* c = Window->Connection();
  // Checked again after ConnectWindow, because the window's connection may still be missing or not
  // connected.
  if (!c || !c->Connected()) throw EQvError(QStringLiteral("Not connected to any database."));
  // Read before the wizard adds objects; it decides whether the view zooms to fit afterwards.
  const bool emptyBefore = Window->Holder()->Pages()->MainPage()->ObjectList()->Count() == 0;
  TfrmReverseEngineering wizard(Parent, *Window->Holder(), Window->View()->Painter(), *c, Config,
                                Prompts);
  // The wizard is shown before Open; when Open fails, the command returns without running it and
  // without writing the settings.
  wizard.show();
  if (!wizard.Open()) return;
  const bool accepted = RunEditorDialog(&wizard);
  // Settings are written whether the wizard was accepted or cancelled.
  Config.WriteIni();
  if (accepted) {
    Window->View()->SelectPage(Window->Holder()->Pages()->MainPage());
    Window->ModelEdited(true);
    // A page that was empty shows everything that came in.
    if (emptyBefore) Window->View()->ZoomToFit();
  } else
    Window->ModelChanged();
}

// The dialog starts with the offset kept in the settings; the chosen offset is saved before the
// layout runs, and the window is marked as edited afterwards.
void AutoLayoutWindow(QWidget* Parent, TConfig& Config, TModelWindow* Window) {
  if (!Window) return;
  TfrmAutoLayout dialog(Parent, Config.FAutoLayoutOffset);
  if (!RunEditorDialog(&dialog)) return;
  Config.FAutoLayoutOffset = dialog.Offset();
  Config.WriteIni();
  Window->View()->AutoLayout(dialog.LayoutType(), dialog.Offset());
  Window->ModelEdited(true);
}
