/*
 * TRelationshipData holds what every drawing of one relationship shares, and TDbRelation is one
 * such drawing: a connector between two boxes that reaches the shared data through RelationData
 * and its end tables through SourceTable and TargetTable. The source is the parent. FSourceColumns
 * hold the parent's key columns, matched to FParentKey, and FTargetColumns hold the child's
 * foreign-key columns. TDbTable::Update marks those child columns as foreign keys, and as required
 * when FParentMandatory is set. A column rename on a table cascades into each of its relationships
 * through RenameColumn with one shared TRenameGuard.
 */
#pragma once
// Relationships: the shared foreign-key definition (key, column pairs,
// optionality, actions, roles) and its line on a page between two tables.

#include "model/DbTable.h"

class TRelationshipData : public TObjectData {
public:
  explicit TRelationshipData(TObjectDataList* AOwner);
  static TObjectData* Create(TObjectDataList* AOwner) { return new TRelationshipData(AOwner); }
  void ReadXML(TXMLNode* Node, bool ReadID) override;
  void WriteXML(TXMLNode* Node) override;

  QString FSourceID;
  QString FTargetID;
  int FCardinality = 0;
  // When true, TDbTable::Update makes every column of FTargetColumns that the child table has
  // required.
  bool FParentMandatory = true;
  QString FCaptionText = QStringLiteral("%REL_NAME%");
  QString FUpdateRule;
  QString FDeleteRule;
  // When set, the child table keeps an index over FTargetColumns that carries this relationship's
  // ID (TIndexKeys::SynchronizeRelationships). When cleared, that index is deleted at the child's
  // next update.
  bool FFKAutoIndex = false;
  QStringList FSourceColumns;
  QStringList FTargetColumns;
  // Either "PRIMARY KEY" or the name of a unique, non-primary key of the parent.
  // TIndexKeys::ResolveParentKey sets it from FSourceColumns and leaves it unchanged when no key
  // has that column set.
  QString FParentKey = QStringLiteral("PRIMARY KEY");
  QString FParentRole;
  QString FChildRole;
};

struct TDrawLabel {
  QString FText;
  int FTextWidth = 0;
  QRect FBoundsRect;
  bool FVisible = true;
  QPoint Offset;
};

class TDbRelation : public TDbConnector {
  QV_INTERFACE_CLASS(TDbRelation)
public:
  explicit TDbRelation(TDesignObjectList* AOwner);

  QString TypeName() const override { return QStringLiteral("Relationship"); }
  QString ScriptValue(const QString& Tag) override;
  TObjectDataList* DataList() const override;
  void SetDefaultStyle() override;
  QString CheckName() const override;
  bool CompareName(TDesignObject* AObject) const override;
  QString BrowserText() const override { return CheckName(); }
  void CountUnique(const QString& AName, int& Count) override;
  TInterfaceObject* CopyInstance(TInterfaceCollection* AOwner) override;
  void Update() override;
  void Translate(TSchema2* Dest, TWriterObject* Writer) override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;
  void WriteFormatXML(TXMLNode* Node) override;
  void ReadFormatXML(TXMLNode* Node) override;

  QString SourceID() const override;
  void SetSourceID(const QString& Value) override;
  QString TargetID() const override;
  void SetTargetID(const QString& Value) override;
  void Reattached() override { UpdateMandatoryFlag(); }

  // Nothing checks this cast: FObjectData is taken to be a TRelationshipData.
  TRelationshipData* RelationData() const { return static_cast<TRelationshipData*>(FObjectData); }
  // Null when the end object is not a table, because dynamic_cast yields null for any other box
  // type.
  TDbTable* SourceTable() const { return dynamic_cast<TDbTable*>(Source()); }
  TDbTable* TargetTable() const { return dynamic_cast<TDbTable*>(Target()); }

  void MaskName(TDbTable* ASource, TDbTable* ATarget);
  void RegenerateName();
  void SynchronizeParentKey();
  void UpdateParentKey();
  void UpdateMandatoryFlag();
  void ApplyMandatoryFlag();
  void RenameColumn(TDbTable* Table, const QString& OldName, const QString& NewName);
  void RenameColumn(TDbTable* Table, const QString& OldName, const QString& NewName,
                    TRenameGuard& Guard);
  void RenameParentKey(const QString& OldName, const QString& NewName);
  int KeyCount() const;
  bool GetKey(int Index, QString& PKColumn, QString& FKColumn) const;
  bool KeyExists(const QString& PKColumn, const QString& FKColumn) const;
  void ResetLabels();
  // The caption as drawn: the caption text with %REL_NAME% replaced.
  QString CaptionDisplayText() const;

  bool Identifying() const { return FIdentifying; }
  bool GenerateDB() const { return FGenerateDB; }
  void SetGenerateDB(bool Value) { FGenerateDB = Value; }
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value) { FTextColor = Value; }

  TDrawLabel* FSelLabel = nullptr;
  TDrawLabel FSourceLabel;
  TDrawLabel FTargetLabel;
  TDrawLabel FCaption;
  QPoint FSourceSymbolPt;
  QPoint FTargetSymbolPt;

private:
  // Parent and child columns brought to the parent key's columns KeyCols.
  static bool SameKeyColumns(const TRelationshipData* d, const QStringList& KeyCols);
  static void MatchKeyColumns(TRelationshipData* d, const QStringList& KeyCols);

  TColor FTextColor = clBlack;
  bool FIdentifying = false;
  bool FGenerateDB = true;
};
