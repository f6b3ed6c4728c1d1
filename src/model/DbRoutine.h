#pragma once
// Stored routines, kept in routine groups: the shared group definition with its
// routines in script order, the group's box on a page, and the cache of all
// routine names of the model that naming works against.

#include "model/ERObject.h"

#include <memory>

class TRoutineGroupData;

enum TRoutineScope { rsDefault = 0, rsGlobal = 1 };

class TRoutine : public TDataObject {
  QV_INTERFACE_CLASS(TRoutine)
public:
  explicit TRoutine(TInterfaceCollection* AOwner) : TDataObject(AOwner) {}

  QString TypeName() const override { return QStringLiteral("Routine"); }
  QString ScriptValue(const QString& Tag) override;
  TInterfaceObject* CopyInstance(TInterfaceCollection* AOwner) override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;

  // The index in the group; a position outside the list is ignored.
  int Position() const;
  void SetPosition(int Value);

  QString FRoutineType = QStringLiteral("PROCEDURE");
  QString FCreateScript;
  QString FDescription;
  QString FComments;
  TRoutineScope FScope = rsDefault;
  bool FExportScript = true;
};

class TRoutines : public TDataCollection {
public:
  TRoutines(TInterfaceControl* ADesigner, TRoutineGroupData* AGroupData)
      : TDataCollection(ADesigner, QStringLiteral("ROUTINES"), TRoutine::ClassType()),
        FGroupData(AGroupData) {}
  TRoutine* Items(int Index) const {
    return static_cast<TRoutine*>(TInterfaceCollection::Items(Index));
  }
  TRoutineGroupData* GroupData() const { return FGroupData; }

private:
  TRoutineGroupData* FGroupData;
};

class TRoutineGroupData : public TObjectData {
public:
  explicit TRoutineGroupData(TObjectDataList* AOwner);
  ~TRoutineGroupData() override;
  static TObjectData* Create(TObjectDataList* AOwner) { return new TRoutineGroupData(AOwner); }

  void ReadXML(TXMLNode* Node, bool ReadID) override;
  void WriteXML(TXMLNode* Node) override;

  TRoutines* Routines() const { return FRoutines.get(); }
  // Appends a routine named from the model's template, unique in the model.
  TRoutine* CreateRoutine();
  // Renames every routine whose name another routine of the model bears.
  void ValidateRoutineNames();

  int FExportIndex = 0;

private:
  std::unique_ptr<TRoutines> FRoutines;
};

// All routines of the routine groups of the main page (and of Extra, when it
// is not there yet), names compared ignoring case; duplicates allowed.
class TRoutineCache {
public:
  explicit TRoutineCache(TInterfaceControl* ADesigner, TRoutineGroupData* Extra = nullptr);

  bool Exists(const QString& Name) const;
  // Prefix followed by Index (Prefix alone for 0), increased until free.
  QString GenerateName(const QString& Prefix, int Index) const;
  // Whether no routine other than Source bears AName.
  bool ValidateName(const TRoutine* Source, const QString& AName) const;
  TRoutine* GetObjectByID(const QString& ID) const;
  int Count() const { return static_cast<int>(FRoutines.size()); }

private:
  QList<TRoutine*> FRoutines;
};

class TDbRoutineGroup : public THeaderBoxObject {
  QV_INTERFACE_CLASS(TDbRoutineGroup)
public:
  explicit TDbRoutineGroup(TDesignObjectList* AOwner);

  QString TypeName() const override { return QStringLiteral("RoutineGroup"); }
  TObjectDataList* DataList() const override;
  void SetDefaultStyle() override;
  QString BrowserText() const override;
  bool CompareName(TDesignObject* AObject) const override;
  void CountUnique(const QString& AName, int& Count) override;
  TInterfaceObject* CopyInstance(TInterfaceCollection* AOwner) override;
  void Translate(TSchema2* Dest, TWriterObject* Writer) override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;
  void WriteFormatXML(TXMLNode* Node) override;
  void ReadFormatXML(TXMLNode* Node) override;

  TRoutineGroupData* GroupData() const { return static_cast<TRoutineGroupData*>(FObjectData); }
  TRoutines* Routines() const { return GroupData() ? GroupData()->Routines() : nullptr; }
  // The export index a new group of the model takes: one past the largest
  // of the main page's groups (other than Except), 0 when there is none.
  static int NextExportIndex(TInterfaceControl* ADesigner, const TDbRoutineGroup* Except);

  bool FCollapsed = false;
  bool FGenerateDB = true;
  TColor FFooterTextColor;
  TColor FFooterFillColor;
};
