#pragma once
// Registered connections in the program: the login dialog, the connection
// string dialog, the connection editor, the browser, the commands that give a
// model window its active connection and that create an empty database file.

#include "dbaccess/Connection.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TConfig;
class TModelWindow;
class TShellPrompts;

// The password of a string shown as asterisks; the only form in which a
// string reaches a list, a view or a title.
QString MaskPassword(const QString& ConnectionString);

class TfrmDatabaseLogin : public QDialog {
  Q_OBJECT
public:
  TfrmDatabaseLogin(QWidget* Parent, const QString& User, const QString& Password);
  QString User() const;
  QString Password() const;
  QLineEdit* edtUser;
  QLineEdit* edtPassword;
  QPushButton* btnMask;
};

// Our own connection-string form: provider, host, port, database, user,
// masked password or an ODBC data source.
class TfrmConnectionString : public QDialog {
  Q_OBJECT
public:
  TfrmConnectionString(QWidget* Parent, const QString& Text);
  QString ConnectionString() const;
  void SetConnectionString(const QString& Text);
  QComboBox* cbProvider;
  QLineEdit* edtHost;
  QLineEdit* edtPort;
  QLineEdit* edtDatabase;
  QLineEdit* edtUser;
  QLineEdit* edtPassword;
  QComboBox* cbDsn;
  QLabel* lblTest;

private:
  void ProviderChanged();
  QString FBase;
};

class TfrmConnectionEditor : public QDialog {
  Q_OBJECT
public:
  TfrmConnectionEditor(QWidget* Parent, TConnection& Connection, TShellPrompts& Prompts);
  // The string in the one-line field, with the real password in place of
  // the asterisks.
  QString Text() const;
  void SetText(const QString& Value);
  // Checks the name and writes the fields back; false (with the message
  // shown) when the name is blank.
  bool Apply();
  void accept() override;
  QLineEdit* edtName;
  QLineEdit* edtString;
  QPlainTextEdit* memItems;
  QComboBox* cbDatabase;
  QCheckBox* chkManualLogin;
  QCheckBox* chkKeyring;
  // Hands the string to the connection-string dialog; replaced by tests.
  std::function<QString(const QString& Text)> OnConfigure;

private:
  void ShowItems();
  void PickReader();
  void OpenUdl();
  TConnection& FConnection;
  TShellPrompts& FPrompts;
  QString FPassword;
};

class TfrmConnectionBrowser : public QDialog {
  Q_OBJECT
public:
  TfrmConnectionBrowser(QWidget* Parent, TConnections& Connections, QString FileName,
                        TShellPrompts& Prompts);
  TConnection* Selected() const;
  void NewConnection();
  void EditConnection();
  void DeleteConnection();
  void ConnectSelected();
  // Edits a connection; the editor dialog unless a test replaces it.
  std::function<bool(TConnection& Connection)> OnEdit;
  QTreeWidget* lvConnections;
  QPushButton* btnEdit;
  QPushButton* btnDelete;
  QPushButton* btnConnect;

private:
  void Fill(TConnection* Select);
  void UpdateButtons();
  void Save();
  TConnections& FConnections;
  QString FFileName;
  TShellPrompts& FPrompts;
};

// The application's registered connections, read once from Connections.xml.
TConnections& AppConnections(TConfig& Config);
QString ConnectionsFile(TConfig& Config);
// The login dialog as the connection's login question.
TLoginFunc DialogLogin(QWidget* Parent);
// "connect": the browser, then a copy of the chosen entry opened for Window.
// False when the user cancelled.
bool ConnectWindow(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts, TModelWindow* Window);
// "Create Database File...": an empty SQLite file, offered as a connection.
void CreateDatabaseFile(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts);
// Messages that need only OK; tests replace it.
extern std::function<void(QWidget* Parent, const QString& Text)> gInform;

// "Reverse Engineering...": connects first when the window has no connection,
// then runs the wizard into the window's model.
void ReverseEngineerWindow(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                           TModelWindow* Window);
// "Auto Layout...": the dialog, then the layout of the active page; the chosen
// offset is stored.
void AutoLayoutWindow(QWidget* Parent, TConfig& Config, TModelWindow* Window);
