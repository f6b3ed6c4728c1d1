#pragma once
// Editing a model's definition with the definition editor: the definition goes
// to a file in a private folder, the editor is started on it, and every save
// it reports back over a local socket converts the model to the saved file.
// Only the editor that was given this window's one-time token, naming the file
// this window wrote, is listened to.

#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

class QDialog;
class QLocalSocket;
class TModelWindow;
class TShellPrompts;

class TSchemaConfigLink : public QObject {
  Q_OBJECT
public:
  TSchemaConfigLink(TModelWindow* Window, TShellPrompts& Prompts);
  ~TSchemaConfigLink() override;

  // Writes the definition and starts the editor; raises EQvError.
  void Start();
  bool Running() const { return FProcess.state() != QProcess::NotRunning; }
  const QString& Token() const { return FToken; }
  QString ServerName() const { return FServer.fullServerName(); }
  const QString& DefinitionFile() const { return FFile; }
  QProcess& Process() { return FProcess; }
  // Conversions made so far.
  int Conversions() const { return FConversions; }

  // Whether a request may change the model: this window's token and the file
  // this window wrote.
  bool Accepts(const QString& Token, const QString& Path) const;
  // Converts the model to the definition in Path under one undo step; false,
  // after the error was shown, when the file cannot be read or converted.
  bool Apply(const QString& Path);

  // The editor program: beside this program unless a test points elsewhere.
  static QString EditorProgram();
  static void SetEditorProgram(const QString& Program);

signals:
  // The editor ended; the link deletes itself afterwards.
  void finished();

private:
  void Serve(QLocalSocket* Socket);
  void Finish();

  QPointer<TModelWindow> FWindow;
  TShellPrompts& FPrompts;
  QTemporaryDir FDir;
  QString FFile;
  QString FToken;
  QLocalServer FServer;
  QProcess FProcess;
  QPointer<QDialog> FWait;
  int FConversions = 0;
  bool FFinished = false;
};

// "Schema Configuration...": starts the editor for the window's model. The
// link lives until the editor ends; none when it could not be started.
TSchemaConfigLink* EditSchemaConfiguration(TModelWindow* Window, TShellPrompts& Prompts);
