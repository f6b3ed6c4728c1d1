#pragma once
// Reverse engineering: the options, catalogue records turned into model
// objects, and their placement on the main page. Headless; the wizard and the
// command line drive it.

#include "dbaccess/Catalog.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TBoxObject;
class TDbRelation;
class TDbRoutineGroup;
class TDbTable;
class TDbView;
class TModelHolder;
class TObjectConfig;
class TPagePainter;
class TSequence;

struct TReverseEngineeringConfig {
  bool FTableIndexes = true;
  bool FTableCheckConstraints = true;
  bool FTableTriggers = true;
  bool FAdoTypeToColumnDescription = false;
  bool FExtractForeignKeys = true;
  bool FAppendScriptTerminator = false;
  bool FExtractViewColumns = false;
  bool FIgnoreForeignKeyNoAction = false;
  bool FIgnoreCollationFlag = false;

  void ReadConfig(const TObjectConfig& Config);
  void WriteConfig(TObjectConfig& Config) const;
  // KEY=VALUE of the settings section; raises EQvError for an unknown key or
  // a value that is no Boolean.
  void SetOption(const QString& Key, const QString& Value);
  // The reader options the settings stand for.
  void ApplyTo(TCatalogAdo& Catalog, const TSchema2& Target) const;
};

// A model object takes a catalogue record.
void ImportCatalogObject(TDbTable* Table, const TCatalogTable& Record);
void ImportCatalogObject(TDbRelation* Relation, const TCatalogForeignKey& Record);
void ImportCatalogObject(TDbView* View, const TCatalogView& Record);
void ImportCatalogObject(TDbRoutineGroup* Group, const TCatalogRoutine& Record);
void ImportCatalogObject(TSequence* Sequence, const TCatalogSequence& Record);

// Turns the records of an executed reader into objects of the model's main
// page and places them below what the page already holds.
class TReverseEngineering {
public:
  TReverseEngineering(TModelHolder& Holder, TCatalogAdo& Catalog)
      : FHolder(Holder), FCatalog(Catalog) {}

  // Every line also goes to OnLog when assigned.
  std::function<void(const QString&)> OnLog;
  QStringList FLog;
  bool FExtractViewColumns = false;

  struct TCounts {
    int Tables = 0, Relationships = 0, Views = 0, Routines = 0, Sequences = 0, Generators = 0;
    int Skipped = 0;
  } FCounts;

  // Creates the objects (tables, relationships bound within this import,
  // views, routines, sequences and generators), logging what is skipped.
  void Import();
  // Places the new boxes by the row layout from x 50, below the objects that
  // were on the page before, Offset apart; routes their lines.
  void Place(TPagePainter& Painter, int Offset);

  const QList<TBoxObject*>& ImportedBoxes() const { return FBoxes; }

private:
  void Log(const QString& Line);
  TModelHolder& FHolder;
  TCatalogAdo& FCatalog;
  QList<TBoxObject*> FBoxes;
};
