// convert: a model re-targeted to another installed definition, with the
// report of what the conversion changed.

#include "cli/CliSupport.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "model/Conversion.h"
#include "model/ConversionReport.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"
#include "schema/SchemaVersion.h"

#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace qvcli {
namespace {

// Scans the installed definitions on every call and returns the source file of the first whose
// short file name matches ShortName by SameText. With none, it throws an error that points to the
// targets command.
QString FindTargetFile(const TCliSettings& Settings, const QString& ShortName) {
  TSchemaList list;
  list.ScanFolder(Settings.SchemaFolder());
  for (int i = 0; i < list.Count(); ++i)
    if (SameText(list.Items(i)->ShortFileName(), ShortName)) return list.Items(i)->SourceFile();
  throw EQvError(QStringLiteral("Unknown target \"%1\" (\"quorvane-cli targets\" lists the "
                                "installed ones).")
                     .arg(ShortName));
}

int Convert(const TArgs& Args) {
  Args.Expect({"--target", "--output", "--report"}, 1);
  const QString targetName = Args.Value(QStringLiteral("--target"));
  const QString output = Args.Value(QStringLiteral("--output"));
  const QString reportName = Args.Value(QStringLiteral("--report"));
  // --target and --output are required, and --report, when present, must carry a value.
  if (targetName.isEmpty() || output.isEmpty() ||
      (Args.Has(QStringLiteral("--report")) && reportName.isEmpty()))
    throw TUsageError();
  const TCliSettings settings;
  TSchema2 dest;
  // The target definition is loaded before the model, so an unknown target fails before the input
  // is read.
  dest.LoadFromFile(FindTargetFile(settings, targetName));

  TModelHolder& holder = NewModelHolder();
  const QString input = Args.Positional.first();
  holder.LoadFromFile(input);
  holder.SetFileName(QFileInfo(input).absoluteFilePath());
  TConversionReport report;
  // TranslateModel fills the report while it converts the loaded holder to dest.
  TranslateModel(holder, dest, &report);

  // The report is written beside the model and only kept when the model is.
  std::unique_ptr<QSaveFile> reportFile;
  // QSaveFile writes to a temporary file. If SaveToFile throws, the uncommitted file is dropped
  // when reportFile is destroyed, and an earlier file of that name is left alone.
  if (!reportName.isEmpty()) {
    reportFile = std::make_unique<QSaveFile>(reportName);
    QString text;
    for (const QString& line : report.Lines())
      text += line + QLatin1Char('\n');
    if (!reportFile->open(QIODevice::WriteOnly) || reportFile->write(text.toUtf8()) < 0)
      throw EQvError(QStringLiteral("Cannot write the report \"%1\": %2")
                         .arg(reportName, reportFile->errorString()));
  }
  holder.SaveToFile(output);
  if (reportFile) {
    if (!reportFile->commit())
      throw EQvError(QStringLiteral("Cannot write the report \"%1\": %2")
                         .arg(reportName, reportFile->errorString()));
  } else {
    // Without --report, the lines are printed instead, after the model is saved.
    for (const QString& line : report.Lines())
      Print(line);
  }
  return kDone;
}

const TCommandRegistrar kConvert(
    "convert",
    "convert IN.qvm --target SHORT -o OUT.qvm [--report FILE]   convert a model to another target",
    Convert);

} // namespace
} // namespace qvcli
