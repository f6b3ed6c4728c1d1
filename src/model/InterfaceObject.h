#pragma once
// The object framework: identified, named objects owned by collections that
// know their designer context, with the fixed set of virtual operations the
// rest of the system drives.

#include "foundation/Strings.h"
#include "model/UnitObjects.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

class TXMLNode;
class TSchema2;
class TInterfaceCollection;
class TInterfaceControl;
class TInterfaceObject;
class TWriterObject;
class TSearchObject;

// Run-time class of an object: a name and how to create another instance of it
// in a collection. One static instance per class; compared by address.
struct TInterfaceClass {
  const char* ClassName;
  TInterfaceObject* (*Create)(TInterfaceCollection* AOwner);
};

// A name with the object it stands for, as object lists hand them out.
struct TStringObject {
  QString Name;
  TInterfaceObject* Object = nullptr;
};
using TStringObjects = QList<TStringObject>;

// The dialog layer registers this; without it (headless) Edit answers false.
using TEditHook = std::function<bool(TInterfaceObject* Object, int Format)>;
void SetEditHook(TEditHook Hook);
// Whether editors are installed at all (headless programs have none).
bool HasEditHook();

class TInterfaceObject {
public:
  explicit TInterfaceObject(TInterfaceCollection* AOwner);
  virtual ~TInterfaceObject();
  TInterfaceObject(const TInterfaceObject&) = delete;
  TInterfaceObject& operator=(const TInterfaceObject&) = delete;

  // Virtual operations, in slot order.
  virtual QString Name() const;
  virtual void SetName(const QString& Value);
  // NAME and TERM here; each kind adds its variables (script generation).
  virtual QString ScriptValue(const QString& Tag);
  virtual void Assign(TInterfaceObject* Source);
  virtual QString TypeName() const = 0;
  virtual const TInterfaceClass& GetClassType() const = 0;
  virtual TInterfaceObject* CopyInstance(TInterfaceCollection* AOwner);
  virtual QString CheckName() const;
  virtual int ImageIndex() const;
  virtual QString BrowserText() const;
  virtual QString Schema_Name() const;
  virtual bool Edit(int Format);
  virtual void Search(TSearchObject* SearchObject);
  virtual void Validate(TWriterObject* Writer);
  virtual void Translate(TSchema2* Dest, TWriterObject* Writer);
  virtual void CountUnique(const QString& AName, int& Count);
  virtual void GenerateDDL(QStringList& DDL);
  virtual void ReadXML(TXMLNode* Node);
  virtual void WriteXML(TXMLNode* Node);

  const QString& ObjectID() const { return FObjectID; }
  const QString& GetID() const { return FObjectID; }
  void GenerateNewID();
  // Made by a list reading elements: the identifier comes with the element.
  bool IDPending() const { return FIDPending; }
  TInterfaceCollection* Owner() const { return FOwner; }
  void SetOwner(TInterfaceCollection* Value);
  TInterfaceControl* Designer() const;
  TSchema2* DesignerSchema() const;
  QString Object_Name() const;
  QString GetObjectXML();
  void SetObjectXML(const QString& Text);

  // Script expansion: Script's %NAME% variables answered by ScriptValue, {...}
  // groups dropped when a variable directly inside is empty. The Section form
  // runs under a comparison section whose ignore tags blank their variables.
  QString ParseDDL(const QString& Script, bool Optional);
  QString ParseDDL(const QString& Section, const QString& Script, bool Optional);
  QString GenerateSQL(const QString& Script) { return ParseDDL(Script, false); }
  QString ScriptName() const;
  QString ScriptObjectName() const;
  QString ScriptSchemaName() const;
  QString ScriptTermChar() const;
  // Whether a comment statement is written for AComment.
  bool ExportComment(const QString& AComment) const;
  // The template of a script tag of the model's definition (empty without one).
  QString ScriptTag(QStringView Tag) const;

  int AutoLevel() const { return FAutoLevel; }
  void SetAutoLevel(int Value) { FAutoLevel = Value; }
  QString FParseIgnoreSection;

protected:
  // Identifier changes go through here so that the owner's index follows.
  void SetObjectID(const QString& Value);
  // The identifier Node gives (its OID), else the current one, made now when
  // still pending.
  QString ReadOID(const TXMLNode* Node) const;
  // Whether the designer is in that state (false without a designer).
  bool InClipboardState() const;
  bool InSaveToFileState() const;

private:
  QString FObjectID;
  TInterfaceCollection* FOwner = nullptr;
  int FAutoLevel = 0;
  bool FIDPending = false;
};

class TInterfaceCollection {
public:
  // Raises "Designer context not assigned" without a designer.
  explicit TInterfaceCollection(TInterfaceControl* ADesigner);
  virtual ~TInterfaceCollection();
  TInterfaceCollection(const TInterfaceCollection&) = delete;
  TInterfaceCollection& operator=(const TInterfaceCollection&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  TInterfaceObject* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
  int IndexOf(const TInterfaceObject* AObject) const;
  // Moves an item to another position, keeping it owned.
  void Move(int CurIndex, int NewIndex);
  TInterfaceControl* Designer() const { return FDesigner; }

  virtual void Clear();
  virtual void SortItems();
  virtual void GetObjectList(TStringObjects& Strings);
  virtual void Search(TSearchObject* SearchObject);
  virtual void Validate(TWriterObject* Writer);
  virtual void Translate(TSchema2* Dest, TWriterObject* Writer);
  virtual void CountUnique(const QString& AName, int& Count);
  virtual int ImageIndex() const { return 0; }

  bool Exists(const QString& Name) const { return LocateName(Name) != nullptr; }
  TInterfaceObject* LocateName(const QString& Name) const;
  TInterfaceObject* LocateObject(const QString& Name) const { return LocateName(Name); }
  TInterfaceObject* LocateObjectID(const QString& ID) const;
  bool CheckName(const TInterfaceObject* AObject, const QString& Name) const;
  QString GenerateName(const QString& Prefix, int Index) const;
  QString BrowserText() const { return QString(); }

protected:
  // Called after an item joined or left the list.
  virtual void ItemsChanged() {}
  // Collections whose items keep their name themselves index names; the
  // others (design objects, whose names live in shared definitions) scan.
  void SetNameIndexed(bool Value);
  // The first of Candidates in list order.
  TInterfaceObject* FirstInOrder(const QList<TInterfaceObject*>& Candidates) const;
  // An item from Create whose identifier is left to the element then read into
  // it: a large model would make a random one per object only to replace it.
  // The reader gives it one when the element has none (IDPending).
  template <class F> auto NewItemForRead(F&& Create) {
    FReadingItems = true;
    try {
      auto* item = Create();
      FReadingItems = false;
      return item;
    } catch (...) {
      FReadingItems = false;
      throw;
    }
  }

private:
  friend class TInterfaceObject;
  friend class TDataObject;
  void InsertItem(TInterfaceObject* AObject);
  void RemoveItem(TInterfaceObject* AObject);
  void IDChanged(TInterfaceObject* AObject, const QString& OldID);
  void NameChanged(TInterfaceObject* AObject, const QString& OldName);
  // Folded names are kept per item for the own index and the designer's
  // model-wide one, which name checks across the model use.
  bool KeepsNameKeys() const { return FNameIndexed; }
  void AddNameKey(TInterfaceObject* AObject);
  void DropNameKey(TInterfaceObject* AObject);
  void StartOwnNameIndex();

  TInterfaceControl* FDesigner;
  std::vector<TInterfaceObject*> FItems;
  // Built at the first look-up by identifier, then kept: a list being read
  // changes every new item's identifier once, which nothing looks up yet.
  // Pictures are painted on several threads, which may all look up at once.
  mutable TLookupIndex<TInterfaceObject> FIDIndex;
  mutable std::atomic<bool> FIDIndexed = false;
  // A short list (the columns of a table) is scanned for a name, which costs
  // less than keeping a hash per list; a long one has an index of its own.
  TLookupIndex<TInterfaceObject> FNameIndex;
  QHash<TInterfaceObject*, QString> FNameKeys;
  bool FNameIndexed = false;
  bool FOwnNameIndex = false;
  bool FReadingItems = false;
};

class TDataObject : public TInterfaceObject {
public:
  explicit TDataObject(TInterfaceCollection* AOwner);
  QString Name() const override { return FName; }
  void SetName(const QString& Value) override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;

protected:
  QString FName;
};

class TDataCollection : public TInterfaceCollection {
public:
  TDataCollection(TInterfaceControl* ADesigner, const QString& AXMLID,
                  const TInterfaceClass& ADataObjectType);

  const QString& XMLID() const { return FXMLID; }
  const TInterfaceClass& DataObjectType() const { return *FDataObjectType; }
  TDataObject* Items(int Index) const {
    return static_cast<TDataObject*>(TInterfaceCollection::Items(Index));
  }
  TDataObject* NewItem();

  void Assign(TDataCollection* Source);
  void Append(TDataCollection* Source);
  void AppendObjects(const QList<TDataObject*>& List);
  bool Rename(const QString& OldName, const QString& NewName);
  bool DestroyObject(const QString& Name);
  // Many items made at once (an import): names are indexed once at
  // EndBulkAdd instead of at every new item and name; look-ups scan meanwhile.
  void BeginBulkAdd() { SetNameIndexed(false); }
  void EndBulkAdd() { SetNameIndexed(true); }
  virtual void ReadXML(TXMLNode* Node);
  virtual void WriteXML(TXMLNode* Node);

private:
  QString FXMLID;
  const TInterfaceClass* FDataObjectType;
};

// Non-owning list with a cursor and name lookup.
class TObjectIterator {
public:
  void Add(TInterfaceObject* AObject) { FItems.push_back(AObject); }
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  TInterfaceObject* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
  TInterfaceObject* First();
  TInterfaceObject* Next();
  int IndexOfName(const QString& AName) const;
  TInterfaceObject* GetObject(const QString& AName) const;

private:
  std::vector<TInterfaceObject*> FItems;
  int FCurrent = 0;
};

// Script helpers shared by the kinds of objects.
// A comment as scripts write it: trailing line breaks removed. Quotes are left
// alone; the expansion escapes whatever it puts inside a string literal.
QString ScriptCommentText(const QString& Comment);
// Every whole-word VALUE (ignoring case) in Expression replaced by Name.
QString ReplaceValueWord(const QString& Expression, const QString& Name);
// Each marker replaced (ignoring case) wherever it occurs, in the given order.
QString ReplaceCodeMarkers(QString Code, const QList<QPair<QString, QString>>& Markers);
// Whether Tag is exactly the variable name Name (names are upper case); the
// length decides first, as lookups try many names in turn.
template <size_t N> inline bool TagIs(const QString& Tag, const char16_t (&Name)[N]) {
  return Tag.size() == static_cast<qsizetype>(N - 1) &&
         QStringView(Tag) == QStringView(Name, N - 1);
}
// Text without its trailing carriage returns and line feeds.
QString TrimTrailingLineBreaks(const QString& Text);

// Declares the class hooks of a concrete model class.
#define QV_INTERFACE_CLASS(Cls)                                                                    \
public:                                                                                            \
  static const TInterfaceClass& ClassType();                                                       \
  const TInterfaceClass& GetClassType() const override {                                           \
    return ClassType();                                                                            \
  }

#define QV_DEFINE_INTERFACE_CLASS(Cls, OwnerCls)                                                   \
  const TInterfaceClass& Cls::ClassType() {                                                        \
    static const TInterfaceClass c{#Cls, [](TInterfaceCollection* o) -> TInterfaceObject* {        \
                                     return new Cls(static_cast<OwnerCls*>(o));                    \
                                   }};                                                             \
    return c;                                                                                      \
  }
