#include "shell/DiagramOutput.h"

#include "designer/DbDesigner.h"
#include "designer/ImageExport.h"
#include "designer/PrintPreview.h"
#include "designer/StyleGroups.h"
#include "designer/StyleManagerWindow.h"
#include "foundation/Errors.h"
#include "foundation/IniFile.h"
#include "foundation/UnitConfig.h"
#include "model/InterfaceControl.h"
#include "shell/ModelWindow.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <map>
#include <memory>

namespace DiagramOutput {

void SaveAsImage(TModelWindow* Window, TConfig& Config, QWidget* Parent) {
  if (!Window) return;
  TfrmImageExport dlg(*Window->Holder(), Config, Window->View()->ZoomIndex(), Parent);
  dlg.exec();
}

void Print(TModelWindow* Window, TConfig& Config, QWidget* Parent) {
  if (!Window || !Window->ActivePage()) return;
  TfrmPrintPreview dlg(Window->ActivePage(), Config, Window->FileName(), Parent);
  const double scale = Window->ActivePage()->FPrintScale;
  const int orientation = Window->ActivePage()->FPrintOrientation;
  dlg.exec();
  // The print scale and orientation belong to the page.
  if (Window->ActivePage()->FPrintScale != scale ||
      Window->ActivePage()->FPrintOrientation != orientation)
    Window->ModelEdited(false);
}

TStyleManager& Styles(TConfig& Config) {
  // One manager per settings folder (the program has one; tests make several).
  static std::map<QString, std::unique_ptr<TStyleManager>> managers;
  const QString file = Config.UserConfigFile(QStringLiteral("Styles.xml"));
  auto& styles = managers[file];
  if (!styles) {
    styles = std::make_unique<TStyleManager>(file);
    styles->Open();
  }
  return *styles;
}

void UseStyleGroups(TModelWindow* Window, TConfig& Config) {
  TStyleManager* styles = &Styles(Config);
  Window->Holder()->OnDefaultFormat = [styles](TDesignObject* Object) {
    return styles->FormatFor(Object);
  };
}

void StyleManager(TModelWindow* Window, TConfig& Config, QWidget* Parent) {
  TfrmStyleManager dlg(Styles(Config), Parent);
  QPointer<TModelWindow> window(Window);
  dlg.Holder = [window] { return window ? window->Holder() : nullptr; };
  dlg.OnApplied = [window] {
    if (window) window->ModelEdited(true);
  };
  dlg.exec();
}

QString ReportOutputFile(TConfig& Config, const QString& ModelFileName) {
  const QString folder = Config.FFolder.GetReportOutputPath();
  const QFileInfo model(ModelFileName);
  const QString name = !ModelFileName.isEmpty() && model.isAbsolute() && model.exists()
                           ? model.completeBaseName() + QStringLiteral(".html")
                           : QStringLiteral("reportgen.html");
  return QDir(folder).filePath(name);
}

TReportJob PrepareReport(TModelWindow* Window, TConfig& Config, const QString& TempFolder) {
  TReportJob job;
  const QString base = Window->FileName().isEmpty()
                           ? QStringLiteral("model")
                           : QFileInfo(Window->FileName()).completeBaseName();
  job.ModelCopy = QDir(TempFolder).filePath(base + QStringLiteral(".$$$"));
  Window->Holder()->QuickSave(job.ModelCopy);
  job.Output = ReportOutputFile(Config, Window->FileName());
  QDir().mkpath(QFileInfo(job.Output).absolutePath());
  job.SettingsFile = Config.UserConfigFile(QStringLiteral("reportgen.ini"));
  QDir().mkpath(QFileInfo(job.SettingsFile).absolutePath());
  TIniStructure ini;
  if (QFileInfo::exists(job.SettingsFile)) ini.LoadFromFile(job.SettingsFile);
  ini.WriteString(QStringLiteral("REPORTGEN"), QStringLiteral("SOURCE"), job.ModelCopy);
  ini.WriteString(QStringLiteral("REPORTGEN"), QStringLiteral("OUTPUT"), job.Output);
  ini.SaveToFile(job.SettingsFile);
  job.Program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("reportgen"));
  // One argument; the process API passes it whole, so it needs no quotes.
  job.Argument = QStringLiteral("CONFIG=") + job.SettingsFile;
  return job;
}

void StartReport(const TReportJob& Job, QObject* Parent, std::shared_ptr<void> Keep,
                 std::function<void(const QString& Output)> Open) {
  if (!QFileInfo(Job.Program).isExecutable())
    throw EQvError(QStringLiteral("The report generator \"%1\" was not found.").arg(Job.Program));
  auto* process = new QProcess(Parent);
  process->setProgram(Job.Program);
  process->setArguments({Job.Argument});
  process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  if (!Open)
    Open = [](const QString& Output) { QDesktopServices::openUrl(QUrl::fromLocalFile(Output)); };
  QObject::connect(process, &QProcess::finished, process,
                   [process, Keep, Output = Job.Output, Open](int Code, QProcess::ExitStatus S) {
                     if (S == QProcess::NormalExit && Code == 0 && QFileInfo::exists(Output))
                       Open(Output);
                     else
                       ReportError(QStringLiteral("The report could not be written."));
                     process->deleteLater();
                   });
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, Keep](QProcess::ProcessError E) {
                     if (E != QProcess::FailedToStart) return;
                     ReportError(QStringLiteral("The report generator could not be started."));
                     process->deleteLater();
                   });
  process->start();
}

void HtmlReport(TModelWindow* Window, TConfig& Config, QWidget* Parent) {
  if (!Window) return;
  // The copy lives in a private folder until the report program is done with it.
  auto temp = std::make_shared<QTemporaryDir>();
  if (!temp->isValid())
    throw EQvError(
        QStringLiteral("No temporary folder for the report: %1").arg(temp->errorString()));
  StartReport(PrepareReport(Window, Config, temp->path()), Parent, temp);
}

} // namespace DiagramOutput
