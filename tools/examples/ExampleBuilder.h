#pragma once
// Builds an example model through the model API from short column and key
// descriptions, lays its tables out in a grid and writes it with stable
// identifiers, so that regenerating gives the same bytes.

#include "model/Annotations.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

// How a relationship is drawn up; the child columns default to the parent's
// primary key column names.
struct TRelOptions {
  QString ChildColumns = {}; // comma separated
  QString UpdateRule = {};
  QString DeleteRule = {};
  QString Name = {};
  QString ParentRole = {};
  QString ChildRole = {};
  QString Comment = {};
  bool FKIndex = false;
  int Cardinality = 0;
};

class TExampleBuilder {
public:
  // Target is the short name of a definition in SchemaDir.
  TExampleBuilder(const QString& SchemaDir, const QString& Target);

  TModelHolder& Holder() { return *FHolder; }
  // Primary keys named PK_table_columns and relationships FK_child_parent_columns.
  bool FKeyNamesWithColumns = false;
  TModel* Options() { return FHolder->Model(); }
  TDesignPage* Main() { return FHolder->Pages()->MainPage(); }

  // Columns separated by ";": "NAME TYPE [flags...] [# description]". TYPE is a
  // data type of the target, optionally with "(length[,decimals])", or "@domain".
  // Flags: pk (primary key), nn (required), ai (auto-increment), =DEFAULT,
  // Property:Value for any other data type property.
  TDbTable* Table(const QString& Name, const QString& Columns, const QString& Comment = {});
  TDbTable* T(const QString& Name) const;
  // The associative table of a many-to-many connection, keyed by both foreign
  // keys, with further columns.
  TDbTable* ManyToMany(const QString& First, const QString& Second, const QString& Columns = {},
                       const QString& Comment = {});

  // Unique constraint (Constraint) or index; columns comma separated, a
  // trailing " DESC" on a column orders it descending.
  TIndexKey* Key(const QString& Table, const QString& Mask, const QString& Columns, bool Unique,
                 bool Constraint, const QString& Comment = {});
  TIndexKey* Index(const QString& Table, const QString& Mask, const QString& Columns,
                   const QString& Comment = {}) {
    return Key(Table, Mask, Columns, false, false, Comment);
  }
  TIndexKey* Unique(const QString& Table, const QString& Mask, const QString& Columns,
                    const QString& Comment = {}) {
    return Key(Table, Mask, Columns, true, true, Comment);
  }
  TCheckConstraint* Check(const QString& Table, const QString& Mask, const QString& Condition,
                          const QString& Description = {});
  TTrigger* Trigger(const QString& Table, const QString& Mask, const QString& Code,
                    const QString& Description = {});
  // The target's auto-increment trigger for a column fed by a generator or sequence.
  TTrigger* AutoIncTrigger(const QString& Table, const QString& Column, const QString& Sequence);

  TDbRelation* Rel(const QString& Parent, const QString& Child, const TRelOptions& Options = {});

  TDomain* Domain(const QString& Name, const QString& Type, const QString& Props = {},
                  const QString& Description = {});
  TSequence* Sequence(const QString& Name, TCounterType Kind, const QString& Props = {},
                      const QString& Description = {});

  TDbView* View(const QString& Name, const QString& SQL, const QString& Comment = {});
  TDbRoutineGroup* Group(const QString& Name);
  TRoutine* Routine(TDbRoutineGroup* Group, const QString& Name, const QString& Type,
                    const QString& Code, const QString& Description = {});

  // Main page: a stamp and a note at the top, then one group box per subject
  // with its tables in a grid, then the views and routine groups. Every subject
  // also gets a page of its own with its tables (and Extra objects) laid out
  // again; relationships follow when both their tables are there.
  struct TSubject {
    QString Name = {};
    QStringList Tables = {}; // placed on the main page in this subject's box
    QStringList Extra = {};  // tables of other subjects, shown on the subject's page only
    QStringList Others = {}; // views and routine groups shown on the subject's page
    int Columns = 4;
  };
  void Layout(const QList<TSubject>& Subjects, const QString& NoteText);

  // Saves, gives every identifier a stable value derived from Seed, reads the
  // file back and saves it again; fails unless a second round gives the same bytes.
  void Save(const QString& FileName, const QString& Seed);

private:
  void AddColumns(TDbTable* t, const QString& Columns);
  static QSize EstimateSize(TBoxObject* Box);
  QRect PlaceGrid(TDesignPage* Page, const QList<TBoxObject*>& Boxes, QPoint Origin, int Columns);
  TDesignObject* ObjectByName(TDesignPage* Page, const QString& Name) const;

  std::unique_ptr<TModelHolder> FHolder;
  QMap<QString, TDbTable*> FTables; // upper-cased name
  QList<TDesignObject*> FOthers;    // views and routine groups in creation order
};

// The four examples.
void BuildExample1(TExampleBuilder& B);
void BuildExample2(TExampleBuilder& B);
void BuildGradingExample(TExampleBuilder& B);
void BuildAdventureWorks(TExampleBuilder& B);
