// Commands that create, check and rewrite model files.

#include "cli/CliSupport.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "model/ModelFile.h"
#include "schema/Schema2.h"
#include "schema/SchemaVersion.h"

#include <QFileInfo>

namespace qvcli {
namespace {

// Prints one line per installed definition: its short file name, a tab, then its name. The short
// name is what new, convert and reverse take as --target.
int Targets(const TArgs& Args) {
  Args.Expect({}, 0);
  const TCliSettings settings;
  TSchemaList list;
  list.ScanFolder(settings.SchemaFolder());
  for (int i = 0; i < list.Count(); ++i)
    Print(list.Items(i)->ShortFileName() + QLatin1Char('\t') + list.Items(i)->Name());
  return kDone;
}

// Takes no positional argument, and both --target and --output are required.
int NewModel(const TArgs& Args) {
  Args.Expect({"--target", "--output"}, 0);
  const QString targetName = Args.Value(QStringLiteral("--target"));
  const QString output = Args.Value(QStringLiteral("--output"));
  if (targetName.isEmpty() || output.isEmpty()) throw TUsageError();
  TCliSettings settings;
  TSchemaList list;
  list.ScanFolder(settings.SchemaFolder());
  const TSchemaFile* target = nullptr;
  // The loop stops at the first match by SameText, so with two equal short names the earlier one
  // in the list wins.
  for (int i = 0; i < list.Count() && !target; ++i)
    if (SameText(list.Items(i)->ShortFileName(), targetName)) target = list.Items(i);
  if (!target)
    throw EQvError(QStringLiteral("Unknown target \"%1\" (\"quorvane-cli targets\" lists the "
                                  "installed ones).")
                       .arg(targetName));
  TModelHolder& holder = NewModelHolder();
  // The fresh holder gets the definition's file loaded, then the default model options from the
  // configuration.
  holder.Schema2()->LoadFromFile(target->SourceFile());
  ApplyDefaultModelOptions(settings.Config, holder);
  // The defaults keep the dates of the model they were taken from.
  holder.Model()->FDateCreated = holder.Model()->FDateModified = QDateTime::currentDateTime();
  holder.SaveToFile(output);
  return kDone;
}

int Check(const TArgs& Args) {
  Args.Expect({}, 1);
  TModelHolder& holder = NewModelHolder();
  holder.LoadFromFile(Args.Positional.first());
  // Columns count only for table items that are TTableData; any other item still counts as a table
  // but adds no columns.
  int columns = 0;
  for (int i = 0; i < holder.TableList()->Count(); ++i)
    if (auto* t = dynamic_cast<TTableData*>(holder.TableList()->Items(i)))
      columns += t->Columns()->Count();
  // Routines are summed over all routine groups, so routines=%8 is not the number of groups.
  int routines = 0;
  for (int i = 0; i < holder.RoutineGroupList()->Count(); ++i)
    if (auto* g = dynamic_cast<TRoutineGroupData*>(holder.RoutineGroupList()->Items(i)))
      routines += g->Routines()->Count();
  // All counts go on one line in a fixed key=value order, for example "pages=1 tables=2 columns=7
  // ...".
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

// An older file is converted on reading; writing it stores the current format.
int Resave(const TArgs& Args) {
  // Takes one positional input and a required --output. The holder gets the input's absolute path
  // before saving, as in convert, generate and import-csv.
  Args.Expect({"--output"}, 1);
  const QString output = Args.Value(QStringLiteral("--output"));
  if (output.isEmpty()) throw TUsageError();
  TModelHolder& holder = NewModelHolder();
  const QString input = Args.Positional.first();
  holder.LoadFromFile(input);
  holder.SetFileName(QFileInfo(input).absoluteFilePath());
  KeepDocumentsUntilExit();
  holder.SaveToFile(output);
  return kDone;
}

// Each registrar pairs a command name with its usage line and the function that runs it.
const TCommandRegistrar
    kTargets("targets", "targets                          list the installed target definitions",
             Targets);
const TCommandRegistrar
    kNew("new", "new --target SHORT -o FILE.qvm   a new, empty model for an installed target",
         NewModel);
const TCommandRegistrar
    kCheck("check", "check FILE.qvm                   read a model and summarise its contents",
           Check);
const TCommandRegistrar
    kResave("resave", "resave IN.qvm -o OUT.qvm         read a model and write it again", Resave);
// upgrade is only another name for resave: both run the same function.
const TCommandRegistrar
    kUpgrade("upgrade",
             "upgrade OLD -o OUT.qvm           convert a file of an older format (or .dw)", Resave);

} // namespace
} // namespace qvcli
