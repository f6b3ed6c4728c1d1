/*
 * Keeps a list of named connection definitions, opens one through a database provider, and loads
 * and saves the list as an XML file. Each TConnection adds itself to its owning TConnections when
 * built and removes itself when destroyed, so the owner only deletes. The text used to open is
 * built from the stored text, a password from the password store and, for manual login, a name and
 * password from the Login callback. A damaged load is remembered so that saving refuses to
 * overwrite that same file.
 */
#include "dbaccess/Connection.h"

#include "dbaccess/ConnectionParts.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "foundation/XML.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

TConnection::TConnection(TConnections* AOwner) : FOwner(AOwner) {
  // Registering here and removing in the destructor keep FItems equal to the living connections of
  // this owner.
  if (FOwner) FOwner->FItems.push_back(this);
}

TConnection::~TConnection() {
  if (FOwner) {
    auto& items = FOwner->FItems;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
  }
  Close();
}

void TConnection::Assign(const TConnection& Source) {
  FName = Source.FName;
  FText = Source.FText;
  FCatalog = Source.FCatalog;
  FManualLogin = Source.FManualLogin;
  FKeyring = Source.FKeyring;
}

QString TConnection::OpenText(const TLoginFunc& Login) const {
  QString text = FText;
  // A stored password is added only with keyring on, a store present and no Password item in the
  // text; an empty stored value leaves the text unchanged.
  if (FKeyring && PasswordStore() && !TConnectionString(text).Has(u"Password")) {
    TConnectionString items(text);
    const QString kept = PasswordStore()->Read(PasswordKey(FName));
    if (!kept.isEmpty()) {
      items.SetValue(QStringLiteral("Password"), kept);
      text = items.Text();
    }
  }
  if (!FManualLogin) return text;
  // Quoted values are read whole and written back quoted, so an entered
  // name or password can never add items of its own.
  TConnectionString items(text);
  QString user = items.Value(u"User ID");
  QString password = items.Value(u"Password");
  // A missing callback, or one that returns false, ends the open through Abort before any provider
  // is created.
  if (!Login || !Login(user, password)) Abort();
  // An existing item is rewritten under its own spelling of the name, so the text never gets a
  // second item; otherwise a new "User ID" item is added.
  items.SetValue(items.Has(u"User ID") ? items.Name(items.IndexOf(u"User ID"))
                                       : QStringLiteral("User ID"),
                 user);
  items.SetValue(items.Has(u"Password") ? items.Name(items.IndexOf(u"Password"))
                                        : QStringLiteral("Password"),
                 password);
  return items.Text();
}

void TConnection::Open(const TLoginFunc& Login) {
  Close();
  QString text = OpenText(Login);
  const QString provider = TConnectionString(text).Value(u"Provider");
  // Provider names starting with SQLNCLI in any case get DataTypeCompatibility=80 appended;
  // "SQLNCLI11" matches, and a name shorter than seven characters is compared whole.
  if (UpperCase(provider.left(7)) == u"SQLNCLI")
    text += QStringLiteral(";DataTypeCompatibility=80");
  std::unique_ptr<TDbProvider> db = CreateProvider(text);
  db->Open();
  // The provider is kept and the text remembered only after Open succeeds, so a failed open leaves
  // the connection closed.
  FConnectionObject = std::move(db);
  FOpenedText = text;
}

void TConnections::Clear() {
  // Each delete runs the destructor, which takes the connection out of FItems, so the loop ends
  // once the list is empty.
  while (!FItems.empty())
    delete FItems.back();
}

QList<std::pair<QString, TConnection*>> TConnections::GetObjects() const {
  QList<std::pair<QString, TConnection*>> l;
  for (TConnection* c : FItems)
    l.append({c->Name(), c});
  return l;
}

QString TConnections::LoadFromFile(const QString& FileName) {
  Clear();
  FLoadError.clear();
  FLoadedFile = QFileInfo(FileName).absoluteFilePath();
  // The absolute path is recorded even for a missing file; a missing file is no error and leaves
  // the list empty.
  if (!QFileInfo::exists(FileName)) return QString();
  TXMLDocument doc;
  try {
    // A parse error is recorded rather than thrown, so the nodes parsed before it still become
    // connections.
    doc.LoadFromFile(FileName);
  } catch (const EQvError& e) {
    FLoadError = e.Message();
  }
  // What the parser built before the damage is kept.
  if (TXMLNode* root = doc.Root())
    for (int i = 0; i < root->Count(); ++i) {
      TXMLNode* n = root->Items(i);
      if (!SameText(n->Name(), u"CONNECTION")) continue;
      auto* c = new TConnection(this);
      c->FName = n->ReadString(u"NAME", QStringLiteral("<no description>"));
      c->FText = n->ReadString(u"STRING", QString());
      // Absent attributes give the name "<no description>", an empty text, SCRIPT 1 and both flags
      // false.
      c->FCatalog = n->ReadInteger(u"SCRIPT", 1);
      c->FManualLogin = n->ReadBoolean(u"MANUALLOGIN", false);
      c->FKeyring = n->ReadBoolean(u"KEYRING", false);
    }
  // A file that parses but whose root is not SETUP is also treated as damaged, though its
  // CONNECTION children are kept.
  if (FLoadError.isEmpty() && doc.Root() && !SameText(doc.Root()->Name(), u"SETUP"))
    FLoadError = QStringLiteral("The root element is not SETUP.");
  if (!FLoadError.isEmpty())
    FLoadError = QStringLiteral("The connection file \"%1\" is damaged; %2 connection(s) could be "
                                "read and the file will not be overwritten. %3")
                     .arg(FileName)
                     .arg(Count())
                     .arg(FLoadError);
  return FLoadError;
}

void TConnections::SaveToFile(const QString& FileName) const {
  // Saving is refused only for the same file whose load failed; saving to another path is allowed.
  if (!FLoadError.isEmpty() && QFileInfo(FileName).absoluteFilePath() == FLoadedFile)
    throw EQvError(FLoadError);
  TXMLDocument doc(QStringLiteral("SETUP"));
  for (TConnection* c : FItems) {
    TXMLNode* n = doc.Root()->AddChild(QStringLiteral("CONNECTION"));
    n->WriteString(QStringLiteral("NAME"), c->FName);
    n->WriteString(QStringLiteral("STRING"), c->FText);
    n->WriteInteger(QStringLiteral("SCRIPT"), c->FCatalog);
    n->WriteBoolean(QStringLiteral("MANUALLOGIN"), c->FManualLogin);
    // KEYRING is written only when true, which matches the load default of false.
    if (c->FKeyring) n->WriteBoolean(QStringLiteral("KEYRING"), true);
  }
  const QByteArray bytes = doc.SaveToBytes();
  // The strings may hold passwords: the file is the user's alone from the
  // moment it exists.
  QSaveFile file(FileName);
  // QSaveFile replaces the target only on commit, so a failure at any step cancels and leaves the
  // existing file as it was.
  if (!file.open(QIODevice::WriteOnly) ||
      !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      file.write(bytes) != bytes.size() || !file.commit()) {
    // The reason is read before cancelWriting, which could otherwise change it.
    const QString reason = file.errorString();
    file.cancelWriting();
    throw EQvError(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, reason));
  }
}
