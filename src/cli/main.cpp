// quorvane-cli: creates, checks and rewrites model files without a window.
// Exit codes: 0 done, 1 error (one message on standard error), 2 usage.

#include "foundation/Errors.h"
#include "foundation/Folders.h"
#include "foundation/Strings.h"
#include "foundation/UnitConfig.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/ModelFile.h"
#include "schema/Schema2.h"
#include "schema/SchemaVersion.h"
#include "upgrade/UpgradeClient.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace {
constexpr int kDone = 0;
constexpr int kError = 1;
constexpr int kUsage = 2;

const char* const kUsageText =
    "usage: quorvane-cli <command> [arguments]\n"
    "  new --target SHORT -o FILE.qvm   a new, empty model for an installed target\n"
    "  check FILE.qvm                   read a model and summarise its contents\n"
    "  resave IN.qvm -o OUT.qvm         read a model and write it again\n"
    "  upgrade OLD -o OUT.qvm           convert a file of an older format (or .dw)\n"
    "  targets                          list the installed target definitions\n";

class TUsageError {};

void Print(const QString& Text) {
  std::fprintf(stdout, "%s\n", Text.toUtf8().constData());
}

// Settings as the program sees them, read without writing anything back.
struct TCliSettings {
  TConfig Config;
  TCliSettings() {
    if (QFileInfo::exists(Config.FFolder.GetFoldersIniFileName())) Config.FFolder.ReadIni();
    Config.ReadDefaultModelXML();
    const QString folder = SchemaFolder();
    TSchema2::SetSchemaFolderFunc([folder] { return folder; });
  }
  QString SchemaFolder() const { return Config.FFolder.GetSchemaPath(); }
};

// Named options ("-o FILE") and positional arguments of one command.
struct TArgs {
  QStringList Positional;
  QString Output;
  QString Target;

  explicit TArgs(const QStringList& Args) {
    for (int i = 0; i < Args.size(); ++i) {
      const QString& a = Args.at(i);
      auto value = [&]() -> QString {
        if (i + 1 >= Args.size()) throw TUsageError();
        return Args.at(++i);
      };
      if (a == u"-o" || a == u"--output")
        Output = value();
      else if (a == u"--target")
        Target = value();
      else if (a.startsWith(u'-') && a.size() > 1)
        throw TUsageError();
      else
        Positional.append(a);
    }
  }
};

int Targets(const TCliSettings& Settings) {
  TSchemaList list;
  list.ScanFolder(Settings.SchemaFolder());
  for (int i = 0; i < list.Count(); ++i)
    Print(list.Items(i)->ShortFileName() + QLatin1Char('\t') + list.Items(i)->Name());
  return kDone;
}

int NewModel(TCliSettings& Settings, const TArgs& Args) {
  if (Args.Target.isEmpty() || Args.Output.isEmpty() || !Args.Positional.isEmpty())
    throw TUsageError();
  TSchemaList list;
  list.ScanFolder(Settings.SchemaFolder());
  const TSchemaFile* target = nullptr;
  for (int i = 0; i < list.Count() && !target; ++i)
    if (SameText(list.Items(i)->ShortFileName(), Args.Target)) target = list.Items(i);
  if (!target)
    throw EQvError(QStringLiteral("Unknown target \"%1\" (\"quorvane-cli targets\" lists the "
                                  "installed ones).")
                       .arg(Args.Target));
  TModelHolder holder;
  holder.Schema2()->LoadFromFile(target->SourceFile());
  ApplyDefaultModelOptions(Settings.Config, holder);
  holder.SaveToFile(Args.Output);
  return kDone;
}

int Check(const TArgs& Args) {
  if (Args.Positional.size() != 1 || !Args.Output.isEmpty() || !Args.Target.isEmpty())
    throw TUsageError();
  TModelHolder holder;
  holder.LoadFromFile(Args.Positional.first());
  int columns = 0;
  for (int i = 0; i < holder.TableList()->Count(); ++i)
    if (auto* t = dynamic_cast<TTableData*>(holder.TableList()->Items(i)))
      columns += t->Columns()->Count();
  int routines = 0;
  for (int i = 0; i < holder.RoutineGroupList()->Count(); ++i)
    if (auto* g = dynamic_cast<TRoutineGroupData*>(holder.RoutineGroupList()->Items(i)))
      routines += g->Routines()->Count();
  Print(QStringLiteral("pages=%1 tables=%2 columns=%3 relationships=%4 views=%5 domains=%6 "
                       "sequences=%7 routines=%8")
            .arg(holder.Pages()->Count())
            .arg(holder.TableList()->Count())
            .arg(columns)
            .arg(holder.RelationList()->Count())
            .arg(holder.ViewList()->Count())
            .arg(holder.Domains()->Count())
            .arg(holder.Sequences()->Count())
            .arg(routines));
  return kDone;
}

int Resave(const TArgs& Args) {
  if (Args.Positional.size() != 1 || Args.Output.isEmpty() || !Args.Target.isEmpty())
    throw TUsageError();
  TModelHolder holder;
  const QString input = Args.Positional.first();
  holder.LoadFromFile(input);
  holder.SetFileName(QFileInfo(input).absoluteFilePath());
  holder.SaveToFile(Args.Output);
  return kDone;
}

int Run(const QStringList& Arguments) {
  if (Arguments.isEmpty()) throw TUsageError();
  const QString command = Arguments.first();
  const TArgs args(Arguments.mid(1));
  if (command == u"targets") {
    if (!args.Positional.isEmpty() || !args.Output.isEmpty() || !args.Target.isEmpty())
      throw TUsageError();
    return Targets(TCliSettings());
  }
  if (command == u"new") {
    TCliSettings settings;
    return NewModel(settings, args);
  }
  if (command == u"check") return Check(args);
  // An older file is converted on reading; writing it stores the current format.
  if (command == u"resave" || command == u"upgrade") return Resave(args);
  throw TUsageError();
}
} // namespace

int main(int argc, char** argv) {
  // Qt's own warnings (e.g. about the runtime folder of the offscreen platform)
  // would break the one-message rule on standard error.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
      std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  });
  // Upgrading older files measures table texts, which needs fonts but no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quorvane-cli"));
  InstallModelUpgradeLibrary();
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  if (arguments.size() == 1 && (arguments.first() == u"--help" || arguments.first() == u"-h")) {
    std::fputs(kUsageText, stdout);
    return kDone;
  }
  try {
    return Run(arguments);
  } catch (const TUsageError&) {
    std::fputs(kUsageText, stderr);
    return kUsage;
  } catch (const EAbort&) {
    return kError; // already reported
  } catch (const EQvError& e) {
    ReportError(e.Message());
    return kError;
  } catch (const std::exception& e) {
    ReportError(QString::fromLocal8Bit(e.what()));
    return kError;
  }
}
