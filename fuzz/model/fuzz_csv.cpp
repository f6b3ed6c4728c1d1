// CSV files of table definitions: reading never fails but by refusing, every
// field written back by the writer reads as it was, the type parser takes any
// field, and a small file goes through the whole import into a model that
// ends consistent (or untouched when the file was refused).

#include "model/CsvTables.h"
#include "model/DbTable.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
[[noreturn]] void Fail(const char* what, const QString& detail = QString()) {
  std::fprintf(stderr, "fuzz_csv: %s\n%s\n", what, detail.toUtf8().constData());
  std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QString text;
  if (!DecodeCsvBytes(bytes, text)) return 0;
  QList<TCsvRecord> records;
  QString error;
  if (!ParseCsv(text, records, error)) {
    if (!records.isEmpty() || error.isEmpty()) Fail("refusal kept records or gave no reason");
    return 0;
  }
  // The writer's form of every record reads back to the same fields.
  QString written;
  for (const TCsvRecord& r : records) {
    QStringList fields;
    for (const QString& f : r.Fields) {
      fields << CsvField(f, false);
      ParseCsvDataType(f);
    }
    written += fields.join(QLatin1Char(';')) + QStringLiteral("\r\n");
  }
  QList<TCsvRecord> again;
  if (!ParseCsv(written, again, error)) Fail("written records do not read back", error);
  // Records with no character at all vanish on reading: a lone empty field.
  QList<TCsvRecord> kept;
  for (const TCsvRecord& r : records)
    if (!(r.Fields.size() == 1 && r.Fields.first().isEmpty())) kept.append(r);
  if (again.size() != kept.size()) Fail("record count changed", written);
  for (int i = 0; i < kept.size(); ++i)
    if (again.at(i).Fields != kept.at(i).Fields) Fail("fields changed", written);

  if (size > 4096) return 0;
  TModelHolder holder;
  const bool changed = ImportCsvText(&holder, text, DetectCsvLayout(text), nullptr);
  const int tables = holder.TableList()->Count();
  if (!changed && (tables != 0 || holder.CanUndo())) Fail("refused file changed the model", text);
  return 0;
}
