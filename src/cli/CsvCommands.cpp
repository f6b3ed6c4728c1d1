// Table definitions to and from CSV files.

#include "cli/CliSupport.h"
#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "model/CsvTables.h"
#include "model/InterfaceControl.h"

#include <QFileInfo>

#include <cstdio>

namespace qvcli {
namespace {

// Only the exact words columns and keys are accepted; any other value, an empty one included, is a
// usage error.
TCsvLayout LayoutOption(const QString& Value) {
  if (Value == u"columns") return TCsvLayout::Columns;
  if (Value == u"keys") return TCsvLayout::Keys;
  throw TUsageError();
}

// Takes one positional model file. The tables CsvExportTables takes from it are written to output
// in the chosen layout.
int ExportCsv(const TArgs& Args) {
  Args.Expect({"--layout", "--output"}, 1);
  const QString output = Args.Value(QStringLiteral("--output"));
  if (output.isEmpty()) throw TUsageError();
  // Because an empty value is refused, export-csv cannot run without --layout.
  const TCsvLayout layout = LayoutOption(Args.Value(QStringLiteral("--layout")));
  TModelHolder& holder = NewModelHolder();
  holder.LoadFromFile(Args.Positional.first());
  ExportCsvFile(CsvExportTables(holder), layout, output);
  return kDone;
}

// The layout follows the file's first line unless --layout names it.
int ImportCsv(const TArgs& Args) {
  Args.Expect({"--layout", "--output"}, 2);
  const QString output = Args.Value(QStringLiteral("--output"));
  if (output.isEmpty()) throw TUsageError();
  const QString input = Args.Positional.at(0);
  const QString csv = Args.Positional.at(1);
  TModelHolder& holder = NewModelHolder();
  holder.LoadFromFile(input);
  holder.SetFileName(QFileInfo(input).absoluteFilePath());
  // Columns stays the layout when the CSV bytes cannot be decoded.
  TCsvLayout layout = TCsvLayout::Columns;
  if (Args.Has(QStringLiteral("--layout"))) {
    layout = LayoutOption(Args.Value(QStringLiteral("--layout")));
  } else {
    QString text;
    // Detection looks at the decoded text, while ImportCsvFile is given the path itself.
    if (DecodeCsvBytes(ReadWholeFile(csv), text)) layout = DetectCsvLayout(text);
  }
  // Each log line goes to standard error, and the return value tells whether the model was
  // changed.
  const bool changed = ImportCsvFile(&holder, csv, layout, [](const QString& Line) {
    std::fprintf(stderr, "%s\n", Line.toUtf8().constData());
  });
  // The log has told why; no output file for a file that could not be taken.
  if (!changed) Abort();
  holder.SaveToFile(output);
  return kDone;
}

const TCommandRegistrar
    kExportCsv("export-csv",
               "export-csv MODEL.qvm --layout columns|keys -o FILE.csv   table definitions as CSV",
               ExportCsv);
const TCommandRegistrar
    kImportCsv("import-csv",
               "import-csv MODEL.qvm FILE.csv [--layout columns|keys] -o OUT.qvm   CSV into a "
               "model (log on stderr)",
               ImportCsv);

} // namespace
} // namespace qvcli
