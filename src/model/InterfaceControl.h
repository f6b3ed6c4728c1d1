#pragma once
// The designer context every model object reaches through its collection, and
// the headless model holder that implements it. The designer control of the
// user interface owns a holder and listens to it; nothing here needs a widget,
// so command-line jobs and tests load, change and save models the same way.

#include "foundation/UnitConfig.h"
#include "model/UnitObjects.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class TSchema2;
class TModel;
class TObjectDataList;
class TDesignPages;
class TDesignPage;
class TDataTypeDef;
class TInputFieldValues;
class TWriterObject;
class TInterfaceObject;
class TDomain;
class TDomains;
class TSequence;
class TSequences;
class TTodoList;
class TUndoList;
class TClipboard;

enum TDesignerStateItem : uint8_t { dsClipboard, dsSaveToFile, dsRestoreXML };

class TDesignerState {
public:
  bool Contains(TDesignerStateItem Item) const { return (FBits >> Item) & 1u; }
  void Include(TDesignerStateItem Item) { FBits = static_cast<uint8_t>(FBits | (1u << Item)); }
  void Exclude(TDesignerStateItem Item) { FBits = static_cast<uint8_t>(FBits & ~(1u << Item)); }
  bool operator==(const TDesignerState&) const = default;

private:
  uint8_t FBits = 0;
};

// What a column needs to know of a domain of the model.
struct TDomainInfo {
  QString Name;        // exact name
  QString DataTypeDef; // the domain's type reference
  const TDataTypeDef* DataTypeDefObject = nullptr;
  const TInputFieldValues* DataTypeDefValues = nullptr;
};

// A usage list as the designer shows it: a heading and "table.column" lines.
struct TUsageList {
  QString Heading;
  QStringList Entries;
};

class TInterfaceControl {
public:
  virtual ~TInterfaceControl();

  virtual TSchema2* Schema2() const = 0;
  virtual TModel* Model() const = 0;
  virtual TObjectDataList* TableList() const = 0;
  virtual TObjectDataList* RelationList() const = 0;
  virtual TObjectDataList* ViewList() const { return nullptr; }
  virtual TObjectDataList* RoutineGroupList() const { return nullptr; }
  virtual TDesignPages* Pages() const = 0;
  // The page the user works on; the main page when none is chosen.
  virtual TDesignPage* ActivePage() const = 0;

  // Model-wide uniqueness: Count objects named CheckName; unique at exactly 1.
  virtual bool NameIsUnique(const QString& CheckName, int& Count) const = 0;

  // Domains of the model; the holder answers none until domains exist.
  virtual bool LocateDomain(const QString& Name, TDomainInfo& Info) const;

  // A name as scripts write it: schema and object enclosed as the target needs,
  // the schema left out when the target has none.
  virtual QString FormatObjectName(const QString& Name) const;
  // One identifier, trimmed, enclosed when UseIdentifierEnclosures holds; a
  // closing quote inside it is doubled so the name cannot end the quotes.
  virtual QString EncloseIdentifier(const QString& Name) const;
  QString EncloseIdentifierStrings(const QStringList& List) const;
  void EncloseIdentifierStringsCopy(const QStringList& Source, QStringList& Target) const;
  // The generate option "Case sensitive identifiers", or the model's own
  // option when it asks for the schema default.
  bool UseIdentifierEnclosures() const;
  // The generate options every script of this model is produced with; the
  // application copies them from its settings.
  TGenerateDatabaseConfig& GenerateOptions() { return FGenerateOptions; }
  const TGenerateDatabaseConfig& GenerateOptions() const { return FGenerateOptions; }
  // Foreign keys are written inside CREATE TABLE: the option asks for it, or
  // the target has no separate statement for them.
  bool ForeignKeysInTable() const;

  QString GenerateID() const;

  // Model-wide collections: domains, sequences and generators, the to-do list.
  virtual TDomains* Domains() const { return nullptr; }
  virtual TSequences* Sequences() const { return nullptr; }
  virtual TTodoList* TodoList() const { return nullptr; }

  // Designer operations on domains and sequences (Domains.cpp).
  void DeleteDomain(TDomain* Domain);
  int CountDomainUsage(TDomain* Domain) const;
  TUsageList ShowDomainUsage(TDomain* Domain) const;
  void CountSequenceUsage(const QString& ASequenceName, int& Count) const;
  TUsageList ShowSequenceUsage(TSequence* Sequence) const;
  void UpdateAutoIncrement(const QString& OldName, const QString& NewName);

  // Items of every data collection of this designer, keyed by the folded object
  // part of their names; kept by the collections, read by the uniqueness test.
  TLookupIndex<TInterfaceObject>& DataObjectNames() { return FDataObjectNames; }
  const TLookupIndex<TInterfaceObject>& DataObjectNames() const { return FDataObjectNames; }

  TDesignerState FDesignerState;

private:
  TLookupIndex<TInterfaceObject> FDataObjectNames;
  TGenerateDatabaseConfig FGenerateOptions;
};

// Notified by the holder; the designer control registers one to repaint.
class TModelListener {
public:
  virtual ~TModelListener() = default;
  virtual void ModelChanged() {}
};

// Owns a whole model: options, target definition, shared definition lists and
// pages. Destroying it frees everything, pages first.
class TModelHolder : public TInterfaceControl {
public:
  TModelHolder();
  ~TModelHolder() override;

  TSchema2* Schema2() const override { return FSchema2.get(); }
  TModel* Model() const override { return FModel.get(); }
  TObjectDataList* TableList() const override { return FTableList.get(); }
  TObjectDataList* RelationList() const override { return FRelationList.get(); }
  TObjectDataList* ViewList() const override { return FViewList.get(); }
  TObjectDataList* RoutineGroupList() const override { return FRoutineGroupList.get(); }
  TDomains* Domains() const override { return FDomains.get(); }
  TSequences* Sequences() const override { return FSequences.get(); }
  TTodoList* TodoList() const override { return FTodoList.get(); }
  TDesignPages* Pages() const override { return FPages.get(); }
  TDesignPage* ActivePage() const override;
  void SetActivePage(TDesignPage* Page) { FActivePage = Page; }
  bool NameIsUnique(const QString& CheckName, int& Count) const override;

  void SetListener(TModelListener* Listener) { FListener = Listener; }
  void NotifyChanged();

  // The model as text; design objects carry their definitions inline.
  QString GetModelXML();
  void SetModelXML(const QString& Text);
  // File form: definitions written once, in the definition lists. Saving over
  // a file of an older format first renames it to a backup (ModelFile.h); the
  // caller then stores the file name and clears the modified flag.
  void SaveToFile(const QString& FileName);
  // Reads a model file; older formats are converted first, newer ones refused.
  void LoadFromFile(const QString& FileName);
  // The file form and nothing else: no version check, no backup, undo kept.
  void QuickSave(const QString& FileName);
  // The model's elements under Root in file form, as SaveToFile writes them.
  void WriteModelFile(TXMLNode* Root);
  // The bytes SaveToFile writes.
  QByteArray ModelFileBytes();
  // Table variables across the model: an edit log (01 add, 02 rename, 03 delete)
  // applied to every table, and every table's variable lines in list order.
  void UpdateTableVariables(const QStringList& VarLog);
  void LoadTableVariables(QStringList& Strings) const;
  // Converts Document, read from FileName of format CurrentVersion, through the
  // upgrade library; the converted file lives in a private temporary folder.
  void UpdateVersion(const QString& FileName, class TXMLDocument& Document, int CurrentVersion);
  // Loads an archived version: the model counts as modified, in the current format.
  void RestoreVersion(const QString& TempFile);

  // Full path of the file last loaded or saved, kept by the caller.
  const QString& FileName() const { return FFileName; }
  void SetFileName(const QString& Value) { FFileName = Value; }
  // Format version of that file; 24 for a new model.
  int CurrentVersion() const { return FCurrentVersion; }
  bool Modified() const { return FModified; }
  void SetModified(bool Value) { FModified = Value; }

  // Clipboard copy: the given objects with their definitions inline; pasting
  // gives them fresh identifiers and re-attaches relationships by table name.
  QString CopyObjectsXML(const QList<class TDesignObject*>& Objects);
  void PasteObjectsXML(const QString& Text, TDesignPage* Page);

  // Undo: snapshots of the model taken before a change (Undo.cpp). Recording a
  // step (SaveUndo, CommitUndo) clears what could be redone.
  void SaveUndo(const QString& Action);
  // A step whose change is confined to Changing and what hangs on them
  // (deleting them, say): the next snapshot writes only those again. The
  // objects are those before the change; objects the step makes, and those
  // it removes, count as changed without being named.
  void SaveUndo(const QString& Action, const QList<class TDesignObject*>& Changing);
  void StartUndo(const QString& Action);
  // A bracketed step confined to Changing, as for SaveUndo. Objects the step
  // makes or removes need not be named, nor what they are tied to.
  void StartUndo(const QString& Action, const QList<class TDesignObject*>& Changing);
  // A step that only moves or sizes objects of the active page: their points
  // are kept instead of the model text, so a drag on a huge model starts at once.
  void StartGeometryUndo(const QString& Action);
  // The same for a change that moves or sizes only Moving (boxes and the
  // lines that follow them): only their points are kept, and the snapshot
  // after it writes only them again.
  void StartGeometryUndo(const QString& Action, const QList<class TDesignObject*>& Moving);
  // A view sized or routed Object outside any step (a box measured as it is
  // first drawn, a line routed after it): the next snapshot writes it again.
  void GeometryNoted(class TDesignObject* Object);
  void CommitUndo();
  void RollBackUndo();
  void RestoreUndo();
  // Puts back the newest step that undoing took back; the state it replaces
  // becomes an undo step again, under the same name.
  void RestoreRedo();
  void RestoreXML(int PageID, const QString& XML);
  bool CanUndo() const;
  QString UndoAction() const;
  bool CanRedo() const;
  QString RedoAction() const;
  // Empties the undo and the redo list.
  void ClearUndoList();
  // The snapshot the next step starts from, written ahead for about
  // Milliseconds at a time after a model was opened: idle time pays for it
  // instead of the first command. True while some of it is left.
  bool PrepareUndo(int Milliseconds);
  bool UndoPreparing() const;
  // What the last undo or redo put back. In place: the objects not named in
  // Objects are those that were there before (a geometry step moved objects
  // of one page, a step by pieces read the named ones anew); otherwise the
  // whole model was read again and every object is new.
  struct TRestoreNote {
    bool InPlace = false;
    bool GeometryOnly = false;
    // Identifiers of the objects read anew or removed, and of those whose
    // update they reached.
    QSet<QString> Objects;
    // The model's own settings were put back as well: any object may show
    // differently.
    bool ModelWide = false;
    // GeometryEpoch before the restore changed anything: what a view noted
    // of the objects not named then still holds.
    uint64_t Epoch = 0;
  };
  const TRestoreNote& LastRestored() const { return FLastRestored; }
  TUndoList* UndoList() const { return FUndoList.get(); }
  TUndoList* RedoList() const { return FRedoList.get(); }
  // Opens AObject's editor under the step "Edit <type name>". Cancelled, the
  // model is put back and AObject and the active page's selection are found
  // again by identifier (AObject none when it is gone); answers confirmed.
  bool EditObject(class TDesignObject*& AObject, int Format);

  // Connect mode (Connect.cpp), under one undo step "Create relationship".
  // The tables must share a page, where the new objects go. A relationship
  // from Parent to Child with its foreign-key columns in Child; or, many to
  // many, an associative table centred between First and Second and a
  // relationship from each of them to it, which is answered.
  class TDbRelation* CreateRelationship(class TDbTable* Parent, class TDbTable* Child);
  class TDbTable* CreateManyToMany(class TDbTable* First, class TDbTable* Second);
  // The appearance (format XML) a new design object takes: the designer's
  // current style group. Unset or empty, the kind's defaults stay.
  std::function<QString(class TDesignObject* AObject)> OnDefaultFormat;

  // Design-object clipboard of the active page (Clipboard.cpp).
  QString GetSelectXML();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  bool CanPaste() const;
  // Domain and sequence stores (Clipboard.cpp). Copying writes the entries
  // with their identifiers; pasting adds them as new entries of this model,
  // converted to its target, and lists them in the given list.
  void DomainsToClipboard(TClipboard* Store, const QList<TDomain*>& Domains);
  void DomainsFromClipboard(TClipboard* Store, QList<TDomain*>& DomainList);
  void SequencesToClipboard(TClipboard* Store, const QList<TSequence*>& Sequences);
  void SequencesFromClipboard(TClipboard* Store, QList<TSequence*>& SequenceList);
  // The designer control keeps this in step with its input focus.
  bool FHasFocus = true;
  // Shows a conversion report that has entries (the designer's writer event).
  std::function<void(TWriterObject* Report)> OnWriter;

private:
  void WriteModel(class TXMLNode* Root);
  // Consume: each part of Root that has been read is freed (file loading).
  void ReadModel(class TXMLNode* Root, bool Consume = false);
  // Restores the newest step of From; the state it replaces goes to To, in the
  // same form (page geometry or model pieces), when To is given.
  void StepBack(TUndoList* From, TUndoList* To);
  // Turns the model, whose pieces are Now, into Target: only what differs is
  // read anew where that can be done, else Target's whole text is read (and,
  // should that fail, Now's, shown on CurrentPageID).
  void AddOwnStep(TUndoList* List, int PageID, const QString& Action,
                  std::shared_ptr<const class TUndoPieces> Pieces);
  void RestorePieces(int PageID, const std::shared_ptr<const class TUndoPieces>& Target,
                     const class TUndoPieces& Now, int CurrentPageID);
  // RestoreXML; given Current, the text of the model as it is, XML is read in
  // place once, and Current is read back (shown on CurrentPageID) when that fails.
  void RestoreText(int PageID, const QString& XML, const QString* Current, int CurrentPageID);
  // After Geometry was put back on Page: what the pieces kept must write again.
  void GeometryRestored(const class TPageGeometry& Geometry, TDesignPage* Page);
  int ActivePageID() const;
  bool IsDragging() const;

  std::unique_ptr<TUndoList> FUndoList;
  std::unique_ptr<TUndoList> FRedoList;
  std::shared_ptr<class TPageGeometry> FUndoGeometry;
  std::shared_ptr<const class TUndoPieces> FUndoPieces;
  std::unique_ptr<class TUndoPieceCache> FPieceCache;
  QString FUndoAction;
  int FUndoPageID = 0;
  TRestoreNote FLastRestored;

  std::unique_ptr<TModel> FModel;
  std::unique_ptr<TSchema2> FSchema2;
  std::unique_ptr<TObjectDataList> FTableList;
  std::unique_ptr<TObjectDataList> FRelationList;
  std::unique_ptr<TObjectDataList> FViewList;
  std::unique_ptr<TObjectDataList> FRoutineGroupList;
  std::unique_ptr<TDomains> FDomains;
  std::unique_ptr<TSequences> FSequences;
  std::unique_ptr<TTodoList> FTodoList;
  std::unique_ptr<TDesignPages> FPages; // after the lists: freed before them
  TDesignPage* FActivePage = nullptr;
  TModelListener* FListener = nullptr;
  QString FFileName;
  int FCurrentVersion = 24;
  bool FModified = false;
};
