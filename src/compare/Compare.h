#pragma once
// Object comparison of two models: one flat list of compare items (tables with
// their parts as child items, and the model-wide objects), the alter script
// that turns the target into what the source describes, and the model update
// that goes the other way. Headless: a file comparison runs without a window.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TBoxObject;
class TInterfaceObject;
class TModelHolder;
class TSchema2;
class TCompareList;

enum TCompareObjectType {
  cotTable,
  cotColumn,
  cotIndex,
  cotPrimaryKey,
  cotUniqueConst,
  cotCheckConst,
  cotTrigger,
  cotForeignKey,
  cotDomain,
  cotSequence,
  cotGenerator,
  cotView,
  cotRoutine
};

enum TCompareResultType { crtCreate, crtReplace, crtRemove };

// Bit n stands for kind n.
constexpr unsigned CompareKindBit(TCompareObjectType Kind) {
  return 1u << Kind;
}
constexpr bool IsChildKind(TCompareObjectType Kind) {
  return Kind >= cotColumn && Kind <= cotForeignKey;
}

class TCompareObject {
public:
  TCompareObject(TCompareList* AOwner, TInterfaceObject* ASource, TInterfaceObject* ATarget);
  virtual ~TCompareObject() = default;
  TCompareObject(const TCompareObject&) = delete;
  TCompareObject& operator=(const TCompareObject&) = delete;

  // Sets kind, caption, texts and result; the base does nothing.
  virtual void Compare() {}

  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& Value) { FCaption = Value; }
  const QString& TypeName() const { return FTypeName; }
  TCompareObjectType ObjectType() const { return FObjectType; }
  TInterfaceObject* Source() const { return FSource; }
  TInterfaceObject* Target() const { return FTarget; }
  const QString& SourceDDL() const { return FSourceDDL; }
  const QString& TargetDDL() const { return FTargetDDL; }
  // Stored encoded: leading line breaks dropped, CR as "#13", LF as "#10".
  void SetSourceDDL(const QString& Value) { FSourceDDL = EncodeText(Value); }
  void SetTargetDDL(const QString& Value) { FTargetDDL = EncodeText(Value); }
  int ImageIndex() const { return FImageIndex; }
  const QString& CompareResult() const { return FCompareResult; }
  void SetCompareResult(const QString& Value) { FCompareResult = Value; }
  TCompareList* Owner() const { return FOwner; }
  TCompareObject* Parent() const { return FParent; }
  void SetParent(TCompareObject* Value) { FParent = Value; }
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value) { FChecked = Value; }
  bool Differs() const { return FCompareResult != u"="; }

  // What the target database needs, and what the source model needs.
  TCompareResultType UpdateTypeDB() const;
  TCompareResultType UpdateTypeERD() const;

  // The create or drop statement of the item, added to Script with an empty line.
  void CreateDDL(const TSchema2* Schema, const QString& Section, QStringList& Script);
  void DropDDL(const TSchema2* Schema, const QString& Section, QStringList& Script);

  static QString EncodeText(const QString& Text);
  static QString DecodeText(const QString& Text);

  // Kind data of an item; the table comparison sets it on its children.
  void SetKind(const QString& ATypeName, TCompareObjectType AType, int AImage) {
    FTypeName = ATypeName;
    FObjectType = AType;
    FImageIndex = AImage;
  }
  // Both texts from the source definition's template of ScriptTag, then the
  // result. While the list pairs, only the template is taken: the texts
  // follow in ExpandTexts, side by side with other items'.
  void CompareTexts(const QString& ScriptTag);
  // The deferred texts and result, if any; touches only this item and reads
  // the models, so items of different tables may expand at the same time.
  void ExpandTexts();

private:
  // The source's text of Template: a domain column against a database that
  // has no domains is written with the domain's type, and with its default
  // and check where the database's reader gives them to the column.
  QString SourceText(const QString& ScriptTag, const QString& Template) const;

protected:
  QString FCaption;
  QString FTypeName = QStringLiteral("Unknown");
  TCompareObjectType FObjectType = cotTable;
  TInterfaceObject* FSource = nullptr;
  TInterfaceObject* FTarget = nullptr;
  QString FSourceDDL;
  QString FTargetDDL;
  int FImageIndex = 0;
  TCompareList* FOwner = nullptr;
  TCompareObject* FParent = nullptr;
  QString FCompareResult = QStringLiteral("=");
  bool FChecked = false;
  // Set by CompareTexts during pairing: the tag and its template.
  QString FPendingTag;
  QString FPendingTemplate;
};

// Domains, sequences, generators, views and routines: compared through one
// creation template.
class TCompareScripted : public TCompareObject {
public:
  TCompareScripted(TCompareList* AOwner, TInterfaceObject* ASource, TInterfaceObject* ATarget,
                   const QString& ATypeName, TCompareObjectType AType, int AImage,
                   const QString& AScriptTag);
  void Compare() override;

private:
  QString FScriptTag;
};

class TDbTable;

class TCompareTable : public TCompareObject {
public:
  using TCompareObject::TCompareObject;
  void Compare() override;
  // Once the parts' texts are compared: a table of both sides differs when
  // one of its parts does.
  void PartsCompared(int Differing);

private:
  // What MySQL keeps of keys, paired as the model has them: a unique index
  // it reports as a unique constraint, and the index it makes for a foreign
  // key, left out.
  void MySqlKeys(QList<TInterfaceObject*>& OurIndexes, QList<TInterfaceObject*>& OurUniques,
                 QList<TInterfaceObject*>& Indexes, TDbTable* Source, TDbTable* Target) const;
};

// What was read from a database: the parts of tables compared with it.
struct TCompareOptions {
  bool Indexes = true;
  bool CheckConstraints = true;
  bool Triggers = true;
  bool ForeignKeys = true;
  // The reader gives a domain column the domain's default and check.
  bool DomainPartsInColumns = false;
};

class TCompareList {
public:
  TCompareList(TModelHolder* ASource, TModelHolder* ATarget, bool ACompareDB);
  ~TCompareList();
  TCompareList(const TCompareList&) = delete;
  TCompareList& operator=(const TCompareList&) = delete;

  TModelHolder* Source() const { return FSource; }
  TModelHolder* Target() const { return FTarget; }
  bool CompareDB() const { return FCompareDB; }
  QStringList& ExcludeList() { return FExcludeList; }
  const QStringList& Schemata() const { return FSchemata; }
  // In database mode: the reverse-engineering options the target was read with.
  TCompareOptions FOptions;
  // Letter case counts in texts and, first, in pairing names.
  bool FCaseSensitive = false;

  int Count() const { return static_cast<int>(FItems.size()); }
  TCompareObject* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  void Clear();
  void Compare();
  void GetObjectTypeNames(QStringList& Strings) const;
  bool IncludeInCompare(const QString& Prefix, TInterfaceObject* Object) const;
  void GetCheckedObjects(QList<TCompareObject*>& List, unsigned Mask) const;
  QString CompareDDLText(const QString& SourceText, const QString& TargetText) const;
  // Whether Compare is pairing, with the items' texts left for later.
  bool DeferringTexts() const { return FDeferTexts; }
  // The source definition's template of Tag, decoded once per run.
  const QString& ScriptTag(const QString& Tag) const;
  // Against a database: the texts in the form the server keeps, so that its
  // own rewriting of code and defaults is no difference.
  QString CompareServerText(TCompareObjectType Kind, const QString& SourceText,
                            const QString& TargetText) const;
  // The items a table item holds, in list order.
  QList<TCompareObject*> Children(const TCompareObject* Table) const;

  // Every item cleared, then Rows (top-level items the user ticked) marked:
  // whole tables with their differing foreign keys, or the differing parts of
  // a differing table.
  void Mark(const QList<TCompareObject*>& Rows);
  // Every differing top-level item as ticked.
  void MarkAllDifferences();

  QString CommentLine(const TSchema2* Schema, const QString& S) const;
  void GetAlterScript(QStringList& Script);
  // The source model made like the other side for every marked item, under
  // one undo step; on failure the model is put back as it was. Clears the
  // list: compare again to see the new state.
  void UpdateModel();
  // The tables, views and routine group the last UpdateModel put on the main
  // page, with the places of the other side: the caller lays them out.
  const QList<TBoxObject*>& AddedBoxes() const { return FAddedBoxes; }

  // Adds an item the list owns (called by the items' constructor).
  void Append(TCompareObject* Item);

private:
  template <class Fn>
  void Pair(const QList<TInterfaceObject*>& Sources, const QList<TInterfaceObject*>& Targets,
            const QString& Prefix, Fn Create);
  friend class TCompareTable;
  void SortItems();
  // The texts CompareTexts left for later, a table with its parts at a time,
  // on as many threads as pay off.
  void ExpandPendingTexts();
  void AlignDefaultSchema();
  void AlignCounterKinds();

  TModelHolder* FSource;
  TModelHolder* FTarget;
  bool FCompareDB;
  QStringList FSchemata;
  QStringList FExcludeList;
  // Schemas of the database that stand for the model's default one.
  QStringList FDefaultSchemas;
  mutable QHash<QString, QString> FScriptTags;
  // While Compare pairs: texts are left for ExpandPendingTexts.
  bool FDeferTexts = false;
  std::vector<std::unique_ptr<TCompareObject>> FItems;
  QList<TBoxObject*> FAddedBoxes;
};

// Pairs two lists of named objects: each source with the first unpaired target
// of the same name (letter case first when CaseSensitive, then ignoring case),
// then every unpaired target. Visit gets (source or none, target or none).
void PairByName(const QList<TInterfaceObject*>& Sources, const QList<TInterfaceObject*>& Targets,
                bool CaseSensitive,
                const std::function<void(TInterfaceObject*, TInterfaceObject*)>& Visit);
