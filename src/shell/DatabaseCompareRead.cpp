#include "shell/DatabaseCompareRead.h"

#include "dbaccess/Catalog.h"
#include "dbaccess/Connection.h"
#include "dbaccess/ReverseEngineering.h"
#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"
#include "shell/ConnectionWindows.h"
#include "shell/ModelWindow.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <memory>

bool ReadConnectionDatabase(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                            TModelWindow* Window, TModelHolder& Target, TDatabaseReadParts& Parts,
                            QString& DestName) {
  TConnection* connection = Window->Connection();
  if (!connection || !connection->ConnectionObject()) {
    if (!ConnectWindow(Parent, Config, Prompts, Window)) return false;
    connection = Window->Connection();
  }
  if (!connection || !connection->ConnectionObject())
    throw EQvError(QStringLiteral("Not connected to any database."));
  TReverseEngineeringConfig reverse;
  reverse.ReadConfig(Config.FReverseEngineering);
  std::unique_ptr<TCatalogAdo> catalog = CreateCatalog(connection->Catalog());
  catalog->Open(Target.Schema2(), connection->ConnectionObject());
  QStringList schemata;
  catalog->GetSchemata(schemata);
  QStringList wanted;
  for (const QString& s : schemata)
    if (!IsSystemSchema(s)) wanted.append(s);
  catalog->FSchemaFilter = wanted;
  catalog->PrepareReverseSchemata();
  reverse.ApplyTo(*catalog, *Target.Schema2());
  {
    QProgressDialog progress(QStringLiteral("Reading the database..."), QString(), 0, 0, Parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.show();
    QCoreApplication::processEvents();
    catalog->Execute();
  }
  if (!catalog->FErrors.isEmpty())
    throw EQvError(QStringLiteral("Reading the catalogue failed:\n") +
                   catalog->FErrors.join(QLatin1Char('\n')));
  TReverseEngineering re(Target, *catalog);
  re.FExtractViewColumns = reverse.FExtractViewColumns;
  re.Import();
  Parts.Indexes = reverse.FTableIndexes;
  Parts.CheckConstraints =
      reverse.FTableCheckConstraints && catalog->FObjectTypes.Contains(cotCheckConstraint);
  Parts.Triggers = reverse.FTableTriggers && catalog->FObjectTypes.Contains(cotTrigger);
  Parts.ForeignKeys = reverse.FExtractForeignKeys;
  DestName = connection->Name();
  return true;
}
