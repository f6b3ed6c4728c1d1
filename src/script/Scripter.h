#pragma once
// The generate-database job: every chosen object's DDL collected into one
// bucket per kind, tables ordered parents first, and the buckets assembled
// into a create and a drop script.

#include "script/DDL.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TModelHolder;
class TDbRelation;
class TDbTable;
class TDbView;
class TRoutine;
class TSequence;
class TSchema2;
class TGenerateDatabaseConfig;

// Every line break of Script as CR LF.
QString UniformLineBreaks(QString Script);

class TScripter {
public:
  explicit TScripter(TModelHolder* ADesigner);

  void Clear();
  // Builds CreateSQL and DropSQL from the lists with the designer's generate
  // options. Template errors propagate; the scripts are then left empty.
  void Generate();

  const QString& CreateSQL() const { return FCreateSQL; }
  const QString& DropSQL() const { return FDropSQL; }
  // What the last Generate wrote that will not run as it stands, one line
  // per object with the reason; the create script carries them as comments.
  const QStringList& Warnings() const { return FWarnings; }

  QList<TDbTable*>& Tables() { return FTables; }
  QList<TDbView*>& Views() { return FViews; }
  QList<TRoutine*>& Routines() { return FRoutines; }
  QList<TSequence*>& Generators() { return FGenerators; }
  QList<TSequence*>& Sequences() { return FSequences; }

  // Leaves out the triggers the user wrote, keeping the auto-increment
  // triggers the definition's template makes: their code is the target's own.
  void SetWithoutUserTriggers(bool Value) { FWithoutUserTriggers = Value; }

  // The day the header block names; today unless set.
  void SetGenerateDate(const QDate& Value) { FDate = Value; }

  // The objects the dialog checks on opening without a selection: tables and
  // views of the page marked for generation, exported routines of its
  // generated routine groups in export order, all generators and sequences.
  void AddPageObjects(int PageID);

  // Options a target cannot honour switched to what the dialog allows:
  // without domains they are written as native types; triggers and foreign
  // keys only where supported.
  static void AdjustOptions(TGenerateDatabaseConfig& Options, const TSchema2& Schema);

private:
  void OrderTables(QList<TDbTable*>& Tables) const;
  QString Header() const;
  void AddSection(QString& Script, const QString& Title, const QString& Text) const;
  QString CommentLine(const QString& Text) const;
  QString LeftOutLine(const TDbRelation* Relation) const;
  QString PlainComment(QString Text) const;
  QString SchemaViewWarnings();
  QString SchemasDDL() const;

  TDDL FDomainDDL;
  TDDL FGeneratorDDL;
  TDDL FSequenceDDL;
  TDDL FTableDDL;
  TDDL FIndexDDL;
  TDDL FForeignKeyDDL;
  TDDL FTriggerDDL;
  TDDL FViewDDL;
  TDDL FRoutineDDL;
  TDDL FGlobalRoutineDDL;
  QString FCreateSQL;
  QString FDropSQL;
  QStringList FWarnings;
  TDDL FDDL;
  QList<TDbTable*> FTables;
  QList<TDbView*> FViews;
  QList<TRoutine*> FRoutines;
  QList<TSequence*> FGenerators;
  QList<TSequence*> FSequences;
  TModelHolder* FDesigner;
  QDate FDate;
  bool FWithoutUserTriggers = false;
};
