#include "shell/DatabaseCompareRead.h"

#include "dbaccess/Connection.h"
#include "dbaccess/ReverseEngineering.h"
#include "dbaccess/ReverseRun.h"
#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"
#include "shell/ConnectionWindows.h"
#include "shell/ModelWindow.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>

bool ReadConnectionDatabase(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                            TModelWindow* Window, TModelHolder& Target, TDatabaseReadParts& Parts,
                            QString& DestName,
                            const std::function<void(QProgressDialog&)>& OnWaiting) {
  TConnection* connection = Window->Connection();
  if (!connection || !connection->ConnectionObject()) {
    if (!ConnectWindow(Parent, Config, Prompts, Window)) return false;
    connection = Window->Connection();
  }
  if (!connection || !connection->ConnectionObject())
    throw EQvError(QStringLiteral("Not connected to any database."));
  TReverseEngineeringConfig reverse;
  reverse.ReadConfig(Config.FReverseEngineering);

  QProgressDialog progress(QStringLiteral("Reading the database..."), QStringLiteral("Cancel"), 0,
                           0, Parent);
  progress.setWindowTitle(QStringLiteral("Compare with Database"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.show();

  // The reader works on a copy of the definition and a connection of its
  // own; a cancelled read is left to end by itself and its records dropped.
  TCatalogJob job(connection->OpenedText(), connection->Catalog(), *Target.Schema2());
  auto phases = std::make_shared<std::atomic<int>>(0);
  job.Start([reverse, phases](TCatalogAdo& Catalog) {
    ReadCatalogSchemata(Catalog, {}, reverse, *Catalog.FDestSchema,
                        QStringLiteral("Reading the catalogue failed:\n"),
                        [phases](int Count) { *phases = Count; });
  });
  int done = 0;
  bool finished = false;
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Read before the lines are taken, so that the last pass shows them all.
    finished = job.Finished();
    if (!finished) QThread::msleep(10);
    for (const QString& line : job.TakeProgress()) {
      progress.setLabelText(line);
      ++done;
    }
    // One step more than the reader reports: the import into the model.
    const int steps = *phases;
    if (steps > 0 && progress.maximum() != steps + 1) progress.setMaximum(steps + 1);
    if (progress.maximum() > 0) progress.setValue(std::min(done, steps));
    if (OnWaiting) OnWaiting(progress);
  } while (!finished && !progress.wasCanceled());
  if (progress.wasCanceled()) {
    job.Cancel();
    return false;
  }
  if (!job.Error().isEmpty()) throw EQvError(job.Error());

  progress.setLabelText(QStringLiteral("Importing..."));
  progress.setCancelButton(nullptr);
  QCoreApplication::processEvents();
  Parts = ImportForCompare(*job.Catalog(), reverse, Target);
  if (progress.maximum() > 0) progress.setValue(progress.maximum());
  DestName = connection->Name();
  return true;
}
