#pragma once
// The designer context every model object reaches through its collection, and
// the headless model holder that implements it. The designer control of the
// user interface owns a holder and listens to it; nothing here needs a widget,
// so command-line jobs and tests load, change and save models the same way.

#include <QString>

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

  // A name as scripts write it: schema and object enclosed as the target needs.
  virtual QString FormatObjectName(const QString& Name) const;
  // One identifier enclosed as the target needs when the model asks for it.
  virtual QString EncloseIdentifier(const QString& Name) const;

  QString GenerateID() const;

  TDesignerState FDesignerState;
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
  TDesignPages* Pages() const override { return FPages.get(); }
  TDesignPage* ActivePage() const override;
  void SetActivePage(TDesignPage* Page) { FActivePage = Page; }
  bool NameIsUnique(const QString& CheckName, int& Count) const override;

  void SetListener(TModelListener* Listener) { FListener = Listener; }
  void NotifyChanged();

  // The model as text; design objects carry their definitions inline.
  QString GetModelXML();
  void SetModelXML(const QString& Text);
  // File form: definitions written once, in the definition lists.
  void SaveToFile(const QString& FileName);
  void LoadFromFile(const QString& FileName);

  // Clipboard copy: the given objects with their definitions inline; pasting
  // gives them fresh identifiers and re-attaches relationships by table name.
  QString CopyObjectsXML(const QList<class TDesignObject*>& Objects);
  void PasteObjectsXML(const QString& Text, TDesignPage* Page);

private:
  void WriteModel(class TXMLNode* Root);
  void ReadModel(class TXMLNode* Root);

  std::unique_ptr<TModel> FModel;
  std::unique_ptr<TSchema2> FSchema2;
  std::unique_ptr<TObjectDataList> FTableList;
  std::unique_ptr<TObjectDataList> FRelationList;
  std::unique_ptr<TDesignPages> FPages; // after the lists: freed before them
  TDesignPage* FActivePage = nullptr;
  TModelListener* FListener = nullptr;
};
