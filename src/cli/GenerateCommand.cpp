// quorvane-cli generate: the create and drop scripts of a whole model.

#include "cli/CliSupport.h"
#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"
#include "script/Scripter.h"

#include <QFileInfo>

#include <cstdio>

namespace qvcli {
namespace {

// The generate options as the user last stored them; defaults without a
// settings file.
TGenerateDatabaseConfig StoredOptions(TCliSettings& Settings) {
  TGenerateDatabaseConfig options;
  const QString file = Settings.Config.ConfigFileName();
  if (QFileInfo::exists(file)) {
    TQVMIni ini;
    ini.LoadFromFile(file);
    Settings.Config.FGenerateDatabase.ReadIni(ini);
  }
  options.ReadConfig(Settings.Config.FGenerateDatabase);
  return options;
}

// Reads the model and merges stored and command-line options. It then generates both scripts from
// the objects of page 0 and writes them, with warnings going to standard error.
int Generate(const TArgs& Args) {
  Args.Expect({"--output", "--drop", "--option", "--without"}, 1);
  const TWithout without = ParseWithout(Args.Values(QStringLiteral("--without")));
  TCliSettings settings;
  TGenerateDatabaseConfig options = StoredOptions(settings);
  for (const QString& item : Args.Values(QStringLiteral("--option"))) {
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    // eq is -1 without '=' and 0 for an empty key, and both are usage errors. The value may be
    // empty or hold more '=': "A=b=c" sets A to "b=c".
    if (eq <= 0) throw TUsageError();
    options.SetOption(item.left(eq).trimmed(), item.mid(eq + 1));
  }

  TModelHolder& holder = NewModelHolder();
  const QString input = Args.Positional.first();
  holder.LoadFromFile(input);
  holder.SetFileName(QFileInfo(input).absoluteFilePath());
  // AdjustOptions runs after the --option values, so anything it sets overrides them. --without
  // model-script is applied after it and so wins over both.
  TScripter::AdjustOptions(options, *holder.Schema2());
  if (without.ModelScript) options.FModelScript = false;
  // The holder carries the options before the scripter is built on it.
  holder.GenerateOptions() = options;

  // Everything of the main page, as the dialog checks it when nothing is selected.
  TScripter scripter(&holder);
  scripter.AddPageObjects(0);
  // The lists are emptied after AddPageObjects has filled them and before Generate runs.
  if (without.Views) scripter.Views().clear();
  if (without.Routines) scripter.Routines().clear();
  scripter.SetWithoutUserTriggers(without.UserTriggers);
  scripter.Generate();
  for (const QString& warning : scripter.Warnings())
    std::fprintf(stderr, "%s\n", warning.toUtf8().constData());

  const QString output = Args.Value(QStringLiteral("--output"));
  const QString drop = Args.Value(QStringLiteral("--drop"));
  // The drop script is written first, so if writing the create script fails afterwards, the drop
  // file stays.
  if (!drop.isEmpty()) WriteFileAtomic(drop, scripter.DropSQL().toUtf8());
  if (output.isEmpty()) {
    // Without -o, the create script goes to standard output as UTF-8 bytes.
    const QByteArray bytes = scripter.CreateSQL().toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
  } else {
    WriteFileAtomic(output, scripter.CreateSQL().toUtf8());
  }
  return kDone;
}

const TCommandRegistrar kGenerate(
    "generate",
    "generate FILE.qvm [-o CREATE.sql] [--drop DROP.sql] [--option KEY=VALUE ...] "
    "[--without KIND[,KIND...]]   create and drop scripts (KEY: a \"GENERATE DATABASE\" setting; "
    "KIND: user-triggers, routines, views, model-script)",
    Generate);

} // namespace
} // namespace qvcli
