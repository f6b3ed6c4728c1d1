// quorvane-cli compare: a model set against another model file or a live
// database; the differences listed and, on request, the alter script.

#include "cli/CliSupport.h"
#include "cli/CompareDatabase.h"
#include "compare/Compare.h"
#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/UnitObjects.h"
#include "schema/Schema2.h"

#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace qvcli {
namespace {
const TFlagRegistrar kCaseSensitive("--case-sensitive");

constexpr int kDifferences = 3;

QString ActionText(const QString& Result) {
  if (Result == u"<") return QStringLiteral("Update Model");
  if (Result == u">") return QStringLiteral("Update Database");
  if (Result == u"<>") return QStringLiteral("Update Model or Database");
  return QStringLiteral("-");
}

int Compare(const TArgs& Args) {
  Args.Expect({"--file", "--connection", "--schema", "--alter", "--case-sensitive", "--without"},
              1);
  const TWithout without = ParseWithout(Args.Values(QStringLiteral("--without")));
  const QString file = Args.Value(QStringLiteral("--file"));
  const bool database = Args.Has(QStringLiteral("--connection"));
  if (file.isEmpty() == !database) throw TUsageError();
  if (!database && (Args.Has(QStringLiteral("--schema")) || Args.Has(QStringLiteral("--without"))))
    throw TUsageError();

  TCliSettings settings;
  // The database is read while the model loads: neither needs the other
  // until they are compared.
  std::optional<TEarlyDatabaseRead> early;
  if (database)
    early.emplace(settings, Args.Value(QStringLiteral("--connection")),
                  Args.Values(QStringLiteral("--schema")), Args.Positional.first());

  TModelHolder& model = NewModelHolder();
  model.LoadFromFile(Args.Positional.first());
  model.SetFileName(QFileInfo(Args.Positional.first()).absoluteFilePath());

  TModelHolder& other = NewModelHolder();
  TCompareOptions options;
  if (database) {
    other.Schema2()->Assign(*model.Schema2());
    const TDatabaseReadParts read = early->Finish(other);
    options.Indexes = read.Indexes;
    options.CheckConstraints = read.CheckConstraints;
    options.Triggers = read.Triggers;
    options.ForeignKeys = read.ForeignKeys;
    options.DomainPartsInColumns = read.DomainPartsInColumns;
  } else {
    other.LoadFromFile(file);
  }

  TCompareList list(&model, &other, database);
  list.FOptions = options;
  list.FCaseSensitive = Args.Has(QStringLiteral("--case-sensitive"));
  // Code the database was generated without is not looked for there.
  {
    if (without.UserTriggers) list.FOptions.Triggers = false;
    TStringObjects left;
    if (TDesignPage* main = model.Pages()->MainPage()) {
      if (without.Views) main->GetViews(left, false);
      for (const TStringObject& v : left)
        list.ExcludeList().append(QStringLiteral("VIEW=") + v.Object->Name());
      left.clear();
      if (without.Routines) main->GetRoutines(left, false);
      for (const TStringObject& r : left)
        list.ExcludeList().append(QStringLiteral("ROUTINE=") + r.Object->Name());
    }
  }
  list.Compare();

  int count = 0;
  for (int i = 0; i < list.Count(); ++i) {
    TCompareObject* item = list.Items(i);
    if (!item->Differs()) continue;
    // A part of a table: its owner is the table.
    const QString owner =
        item->Parent() ? item->Parent()->Caption() : SchemaPartOf(item->Caption());
    const QString name = item->Parent() ? item->Caption() : ObjectPartOf(item->Caption());
    Print(QStringLiteral("%1\t%2\t%3\t%4\t%5")
              .arg(item->TypeName(), name, owner,
                   item->CompareResult().isEmpty() ? QStringLiteral("~") : item->CompareResult(),
                   ActionText(item->CompareResult())));
    ++count;
  }
  Print(QStringLiteral("%1 differences").arg(count));

  const QString alter = Args.Value(QStringLiteral("--alter"));
  if (!alter.isEmpty()) {
    list.MarkAllDifferences();
    QStringList script;
    list.GetAlterScript(script);
    WriteFileAtomic(alter, script.join(QStringLiteral("\r\n")).toUtf8());
  }
  return count > 0 ? kDifferences : kDone;
}

const TCommandRegistrar kCompare(
    "compare",
    "compare MODEL.qvm (--file OTHER.qvm | --connection TEXT [--schema NAME ...]) "
    "[--alter ALTER.sql] [--case-sensitive] [--without KIND[,KIND...]]   list the differences "
    "(exit 3 when there are any) and write the alter script that makes the other side what MODEL "
    "describes (KIND, as for generate: MODEL's objects of that kind are not looked for in the "
    "database)",
    Compare);

} // namespace
} // namespace qvcli
