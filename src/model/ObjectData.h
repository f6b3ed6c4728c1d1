#pragma once
// Plain owned objects in owning lists, and the shared definitions behind design
// objects: one definition per identifier, shared by that object's copies on
// every page.

#include "model/UnitObjects.h"

#include <QList>
#include <QString>

#include <vector>

class TXMLNode;
class TInterfaceControl;
class TDesignObject;
class TBaseList;
class TObjectDataList;

class TBaseObject {
public:
  // Appends itself to AOwner; leaves it when destroyed.
  explicit TBaseObject(TBaseList* AOwner);
  virtual ~TBaseObject();
  TBaseObject(const TBaseObject&) = delete;
  TBaseObject& operator=(const TBaseObject&) = delete;
  TBaseList* Owner() const { return FOwner; }

protected:
  // Leaves the owner now; subclasses whose owner indexes their fields call it
  // first in their destructor, while those fields still exist.
  void DetachFromOwner();
  // Lets an indexing owner see the item once the subclass fields exist.
  void AttachedToOwner();

private:
  friend class TBaseList;
  TBaseList* FOwner;
};

class TBaseList {
public:
  TBaseList() = default;
  virtual ~TBaseList();
  TBaseList(const TBaseList&) = delete;
  TBaseList& operator=(const TBaseList&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  TBaseObject* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
  int IndexOf(const TBaseObject* AObject) const;
  void Move(int CurIndex, int NewIndex);
  virtual void Clear();

protected:
  virtual void ItemAdded(TBaseObject*) {}
  virtual void ItemRemoved(TBaseObject*) {}
  std::vector<TBaseObject*>& ItemList() { return FItems; }

private:
  friend class TBaseObject;
  std::vector<TBaseObject*> FItems;
};

class TObjectData : public TBaseObject {
public:
  explicit TObjectData(TObjectDataList* AOwner);
  ~TObjectData() override;

  virtual void SetName(const QString& Value);
  virtual void ReadXML(TXMLNode* Node, bool ReadID);
  // Writes ID, NAME and COMMENT into Node; subclasses first append "DATA".
  virtual void WriteXML(TXMLNode* Node);

  const QString& ID() const { return FID; }
  void SetID(const QString& Value);
  const QString& Name() const { return FName; }
  const QString& Comment() const { return FComment; }
  void SetComment(const QString& Value) { FComment = Value; }
  const QList<TDesignObject*>& Clients() const { return FClients; }
  TObjectDataList* DataList() const;
  TInterfaceControl* Designer() const;
  QString SchemaName() const { return SchemaPartOf(FName); }
  QString ObjectName() const { return ObjectPartOf(FName); }
  void CopyFrom(TObjectData* Source);

protected:
  QString FID;
  QString FName;
  QString FComment;

private:
  friend class TObjectDataList;
  QList<TDesignObject*> FClients;
};

using TObjectDataClass = TObjectData* (*)(TObjectDataList* AOwner);

class TObjectDataList : public TBaseList {
public:
  TObjectDataList(TInterfaceControl* ADesigner, TObjectDataClass ADataClassType,
                  const QString& AXMLID);
  ~TObjectDataList() override;

  TObjectData* Items(int Index) const { return static_cast<TObjectData*>(TBaseList::Items(Index)); }
  const QString& XMLID() const { return FXMLID; }
  TInterfaceControl* Designer() const { return FDesigner; }
  TObjectData* NewData() { return FDataClassType(this); }
  // While a list is read: new definitions are filled from their elements at
  // once, so they skip the defaults a new one starts with.
  bool ReadingItems() const { return FReadingItems; }

  // Consume: each element's children are freed once it has been read.
  virtual void ReadXML(TXMLNode* Node, bool Consume = false);
  virtual void WriteXML(TXMLNode* Node);

  // Ties AObject to the definition of its identifier, creating it when missing.
  TObjectData* RegisterObject(TDesignObject* AObject);
  // Unties it; a definition left without clients is freed.
  void UnregisterObject(TDesignObject* AObject);
  bool Exists(const QString& ID) const { return LocateID(ID) != nullptr; }
  TObjectData* LocateID(const QString& ID) const;
  TObjectData* LocateByName(const QString& Name) const;
  // Every definition of that name, in no particular order.
  QList<TObjectData*> DataByName(const QString& Name) const;

protected:
  void ItemAdded(TBaseObject* AObject) override;
  void ItemRemoved(TBaseObject* AObject) override;

private:
  friend class TObjectData;
  void DataIDChanged(TObjectData* AData, const QString& OldID);
  void DataNameChanged(TObjectData* AData);
  TObjectData* FirstInOrder(const QList<TObjectData*>& Candidates) const;

  QString FXMLID;
  TInterfaceControl* FDesigner;
  TObjectDataClass FDataClassType;
  TLookupIndex<TObjectData> FIDIndex;
  TLookupIndex<TObjectData> FNameIndex;
  QHash<TObjectData*, QString> FNameKeys;
  bool FReadingItems = false;
  // While a list is read its definitions change name and identifier once
  // each: they are indexed when the list is complete, look-ups scan till then.
  bool FIndexSuspended = false;
  void SuspendIndex();
  void RebuildIndex();
  void ReadItems(TXMLNode* List, bool Consume);
};
