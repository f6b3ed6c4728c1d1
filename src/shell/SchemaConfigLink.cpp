#include "shell/SchemaConfigLink.h"

#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "model/Conversion.h"
#include "model/ConversionReport.h"
#include "schema/Schema2.h"
#include "schemasmith/core/EditorLink.h"
#include "shell/ModelWindow.h"
#include "shell/Prompts.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

QString& ProgramOverride() {
  static QString program;
  return program;
}

// The socket lives in the user's private runtime folder.
QString NewServerName() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder + QStringLiteral("/quorvane-link-") + EditorLink::NewToken();
}

} // namespace

TSchemaConfigLink::TSchemaConfigLink(TModelWindow* Window, TShellPrompts& Prompts)
    : QObject(Window), FWindow(Window), FPrompts(Prompts) {
  FServer.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&FServer, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = FServer.nextPendingConnection())
      Serve(socket);
  });
  connect(&FProcess, &QProcess::finished, this, &TSchemaConfigLink::Finish);
  connect(&FProcess, &QProcess::errorOccurred, this, [this](QProcess::ProcessError Error) {
    if (Error != QProcess::FailedToStart) return;
    ReportError(
        QStringLiteral("Cannot start \"%1\": %2").arg(FProcess.program(), FProcess.errorString()));
    Finish();
  });
}

TSchemaConfigLink::~TSchemaConfigLink() {
  if (FWait) FWait->deleteLater();
  if (FProcess.state() != QProcess::NotRunning) {
    FProcess.disconnect(this);
    FProcess.terminate();
    if (!FProcess.waitForFinished(3000)) FProcess.kill();
    FProcess.waitForFinished(1000);
  }
}

QString TSchemaConfigLink::EditorProgram() {
  if (!ProgramOverride().isEmpty()) return ProgramOverride();
  return QCoreApplication::applicationDirPath() + QStringLiteral("/schemasmith");
}

void TSchemaConfigLink::SetEditorProgram(const QString& Program) {
  ProgramOverride() = Program;
}

void TSchemaConfigLink::Start() {
  if (!FDir.isValid()) throw EQvError(QStringLiteral("Cannot create a temporary folder."));
  FFile = FDir.filePath(NewGuidString() + QStringLiteral(".ini"));
  FWindow->Holder()->Schema2()->SaveToFile(FFile);
  FToken = EditorLink::NewToken();
  if (!FServer.listen(NewServerName()))
    throw EQvError(QStringLiteral("Cannot open the editor link: ") + FServer.errorString());

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(EditorLink::kServerEnv), FServer.fullServerName());
  FProcess.setProcessEnvironment(env);
  FProcess.setProgram(EditorProgram());
  FProcess.setWorkingDirectory(QFileInfo(EditorProgram()).absolutePath());
  FProcess.setProcessChannelMode(QProcess::ForwardedChannels);
  const QString model = QFileInfo(FWindow->FileName()).fileName();
  // One argument per name=value pair, so no value needs quoting.
  FProcess.setArguments({QStringLiteral("target=") + FFile, QStringLiteral("model=") + model,
                         QStringLiteral("handle=") + FToken, QStringLiteral("switch=SOA")});

  // The window stays drawn and answers the editor while it waits; the model
  // cannot be changed meanwhile.
  auto* wait = new QDialog(FWindow->window());
  wait->setObjectName(QStringLiteral("frmWaitForEditor"));
  wait->setWindowTitle(QStringLiteral("Schema Configuration"));
  wait->setWindowModality(Qt::WindowModal);
  wait->setWindowFlag(Qt::WindowCloseButtonHint, false);
  auto* layout = new QVBoxLayout(wait);
  layout->addWidget(new QLabel(QStringLiteral("Waiting for editor to close..."), wait));
  FWait = wait;
  FProcess.start();
  if (FWait) FWait->open();
}

bool TSchemaConfigLink::Accepts(const QString& Token, const QString& Path) const {
  if (FToken.isEmpty() || Token != FToken) return false;
  const QFileInfo own(FFile);
  const QFileInfo given(Path);
  return given.isAbsolute() && given.exists() &&
         given.canonicalFilePath() == own.canonicalFilePath();
}

bool TSchemaConfigLink::Apply(const QString& Path) {
  if (!FWindow) return false;
  TModelHolder* holder = FWindow->Holder();
  TSchema2 dest;
  try {
    dest.LoadFromFile(Path);
  } catch (const EQvError& e) {
    ReportError(e.Message());
    return false;
  }
  auto report = std::make_shared<TConversionReport>();
  holder->StartUndo(QStringLiteral("Schema Configuration"));
  try {
    TranslateModel(*holder, dest, report.get());
  } catch (const EQvError& e) {
    holder->RollBackUndo();
    ReportError(e.Message());
    return false;
  }
  holder->CommitUndo();
  FWindow->ModelConverted();
  ++FConversions;
  // The editor waits for the answer; the report is shown after it has it.
  if (!report->IsEmpty())
    QTimer::singleShot(0, FWindow, [window = FWindow, report, &prompts = FPrompts] {
      if (window) prompts.ShowReport(window->window(), *report);
    });
  return true;
}

void TSchemaConfigLink::Serve(QLocalSocket* Socket) {
  Socket->setParent(this);
  auto buffer = std::make_shared<QByteArray>();
  connect(Socket, &QLocalSocket::disconnected, Socket, &QObject::deleteLater);
  connect(Socket, &QLocalSocket::readyRead, this, [this, Socket, buffer] {
    buffer->append(Socket->readAll());
    QString token, path;
    if (!EditorLink::DecodeRequest(*buffer, token, path)) {
      if (buffer->size() > EditorLink::kMaxRequest) Socket->abort();
      return;
    }
    const bool accepted = Accepts(token, path) && Apply(path);
    Socket->write(accepted ? "1" : "0");
    Socket->flush();
    Socket->disconnectFromServer();
  });
}

void TSchemaConfigLink::Finish() {
  if (FFinished) return;
  FFinished = true;
  if (FWait) {
    FWait->close();
    FWait->deleteLater();
  }
  FServer.close();
  emit finished();
  deleteLater();
}

TSchemaConfigLink* EditSchemaConfiguration(TModelWindow* Window, TShellPrompts& Prompts) {
  if (!Window) return nullptr;
  auto* link = new TSchemaConfigLink(Window, Prompts);
  try {
    link->Start();
  } catch (...) {
    delete link;
    throw;
  }
  return link;
}
