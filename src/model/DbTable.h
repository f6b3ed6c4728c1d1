/*
 * Declares a table in two layers: TTableData holds the definition, and TDbTable is the box on a
 * page that reaches it through its object data. TTableData owns four collections through
 * unique_ptr: columns, index keys, triggers and check constraints. Each collection keeps a back
 * pointer to the table data, which its items reach through TTableObject::TableData. Index keys,
 * triggers and check constraints name columns by text, so each of their collections has
 * RenameColumn and RemoveColumn for carrying a column change into that text. Column renames
 * through relationships pass a TRenameGuard along the cascade.
 */
#pragma once
// Tables: the shared table definition with its columns, index keys, triggers
// and check constraints, and the table's design object on a page.

#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "schema/DataTypeDefs.h"

#include <QSet>
#include <QStringList>

#include <memory>

class TTableData;
class TDbRelation;
class TDataTypeDef;

// Guards a cascade of column renames through relationships: every table and
// old name is handled once, so a cycle of relationships ends.
using TRenameGuard = QSet<QString>;

// Base for the four item collections. The subclasses pass their XML tag and item class to the
// constructor. Each one redeclares Items with a narrower return type rather than overriding it.
class TTableCollection : public TDataCollection {
public:
  TTableCollection(TInterfaceControl* ADesigner, TTableData* ATableData, const QString& AXMLID,
                   const TInterfaceClass& AItemClass)
      : TDataCollection(ADesigner, AXMLID, AItemClass), FTableData(ATableData) {}
  TTableData* TableData() const { return FTableData; }
  class TTableObject* Items(int Index) const;
  void BackupNames();
  void ParentNameChanged();
  class TTableObject* LocateNameMask(const QString& ANameMask) const;
  QString GenerateNameMask(const QString& Prefix, int Index) const;

protected:
  // Not owned: TTableData holds each collection in a unique_ptr. This back pointer therefore never
  // outlives the table data it points to.
  TTableData* FTableData;
};

// Common base of columns, index keys, triggers and check constraints. It adds a name mask and a
// saved old name to the plain data object.
class TTableObject : public TDataObject {
public:
  explicit TTableObject(TTableCollection* AOwner) : TDataObject(AOwner) {}
  virtual void ParentNameChanged();
  TTableData* TableData() const;
  QString UniqueName() const;
  const QString& NameMask() const { return FNameMask; }
  void SetNameMask(const QString& Value) { FNameMask = Value; }

  QString FOldName;
  // Untyped slot that nothing in this header reads or writes.
  void* FData = nullptr;

protected:
  // Reads NAMEMASK (default: the name) and derives the name from it.
  void ReadMaskedName(TXMLNode* Node);
  QString FNameMask;
};

// A column keeps two rules here. A primary key is always required, and its type reference names
// either a type of its own or a domain.
class TColumn : public TTableObject {
  QV_INTERFACE_CLASS(TColumn)
public:
  explicit TColumn(TTableCollection* AOwner) : TTableObject(AOwner) {}
  QString TypeName() const override { return QStringLiteral("Column"); }
  QString ScriptValue(const QString& Tag) override;
  QString BrowserText() const override;
  void Translate(TSchema2* Dest, TWriterObject* Writer) override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;
  TInterfaceObject* CopyInstance(TInterfaceCollection* AOwner) override;

  const QString& DataTypeDef() const { return FDataTypeDef; }
  void SetDataTypeDef(const QString& Value);
  // The type and its values in one pass, as a file or a catalogue record
  // gives them: a type of its own that changes takes its defaults with
  // Source's values over them; otherwise (the same type, a domain, an unknown
  // type) Source's values go over the lines the column holds, a file's
  // checked when the type stays.
  void SetDataTypeDef(const QString& Value, const TTypeValuesSource& Source);
  // A reference with a leading '@' is a domain. For example, "@Money" makes IsDomain true and
  // "INTEGER" makes it false. A domain column has no type object of its own.
  bool IsDomain() const { return FDataTypeDef.startsWith(QLatin1Char('@')); }
  // The domain named by the reference, when the model has it.
  bool GetDomain(TDomainInfo& Info) const;
  // The type object of the column's own type (none for a domain column).
  const TDataTypeDef* DataTypeDefObject() const;
  const TDataTypeDef* GetDataTypeDefObject() const;
  const TInputFieldValues& GetDataTypeDefValues() const;
  const TInputFields* GetDataTypeDefInputFields() const;
  // Returns the stored values for editing in place. Changes made through this reference skip the
  // checks that SetDataTypeDef applies when it sets a type together with its values.
  TInputFieldValues& DataTypeDefValues() { return FDataTypeDefValues; }

  QString DataTypeText(bool Expand) const;
  QString GetNativeDataType() const;
  void MapDataType(TColumn* Source, bool ConvertDomain);
  void UpdateDomainName();
  void RemoveDomain(const QString& DomainName);
  void UpdateProperty(const QString& Tag, const QString& Value);
  bool SerialType() const;
  bool AllowAutoIncrement() const;
  // Derived from the counter alone. For example, a count of 2 gives true, and after ResetKeyState
  // the column is no longer a foreign key until something counts it again.
  bool ForeignKey() const { return FForeignKeyCnt > 0; }
  void ResetKeyState() { FForeignKeyCnt = 0; }
  void ValidateDataTypeProperties();
  void ReadDataTypeXML(TXMLNode* Node);

  bool Required() const { return FRequired; }
  // A primary-key column cannot be made optional this way. SetRequired(false) on a primary-key
  // column leaves FRequired true, because the value is OR-ed with FPrimaryKey.
  void SetRequired(bool Value) { FRequired = Value || FPrimaryKey; }
  bool PrimaryKey() const { return FPrimaryKey; }
  // Setting true also forces FRequired. Setting false leaves FRequired as it was, so a column
  // taken out of the key stays required until SetRequired(false) is called.
  void SetPrimaryKey(bool Value) {
    FPrimaryKey = Value;
    if (Value) FRequired = true;
  }
  bool AutoIncrement() const { return FAutoIncrement; }
  void SetAutoIncrement(bool Value) { FAutoIncrement = Value; }
  const QString& Description() const { return FDescription; }
  void SetDescription(const QString& Value) { FDescription = Value; }
  int ForeignKeyCnt() const { return FForeignKeyCnt; }

  // Public so that code outside the column can raise it. ForeignKey and ResetKeyState read and
  // zero the same field.
  int FForeignKeyCnt = 0;

private:
  void AdjustAutoIncrement(const TDataTypeDef* Def);
  // The type set as SetDataTypeDef does, the values left empty: false when the
  // type stays; Own is the type's own definition when it has one.
  bool ChangeDataTypeDef(const QString& Value, const TDataTypeDef*& Own);
  // Either a type name or an '@'-prefixed domain reference. IsDomain tests only the first
  // character of this string.
  QString FDataTypeDef;
  // Holds values for the current type's input fields. It is kept as a separate member from the
  // type name, so a change of type leaves it to SetDataTypeDef or ChangeDataTypeDef to adjust.
  TInputFieldValues FDataTypeDefValues;
  QString FDescription;
  bool FRequired = false;
  bool FPrimaryKey = false;
  bool FAutoIncrement = false;
};

// Collection of a table's columns, built with TColumn::ClassType as its item class.
class TColumns : public TTableCollection {
public:
  TColumns(TInterfaceControl* ADesigner, TTableData* ATableData)
      : TTableCollection(ADesigner, ATableData, QStringLiteral("COLUMNS"), TColumn::ClassType()) {}
  // The static_cast is sound only while every item comes from the class passed to the constructor.
  // An item of another class added here would be misread.
  TColumn* Items(int Index) const {
    return static_cast<TColumn*>(TInterfaceCollection::Items(Index));
  }
  TColumn* Add(const QString& Name, const QString& DataType = QString());
  // LocateName's result is cast without a check, so the same rule applies. It can be null when no
  // column has the name.
  TColumn* ColumnByName(const QString& Name) const {
    return static_cast<TColumn*>(LocateName(Name));
  }
  QList<TColumn*> GetPrimaryKeys() const;
  QList<TColumn*> GetForeignKeys() const;
  QStringList GetPrimaryKeyStrings() const;
  int PrimaryKeyCount() const;
  QString PrimaryKeyColumns() const;
  int AutoIncCount() const;
  bool GetIdentifyingFlag(const QStringList& ColumnNames) const;
  bool GetMandatoryFlag(const QStringList& ColumnNames) const;
  void SetMandatoryFlag(const QStringList& ColumnNames, bool Value);
  void SetMandatory(const QStringList& List);
  TColumn* CreateForeignKey(TColumn* Source, const QString& Template, bool ReuseExisting,
                            bool ConvertDomain);
  void OrderPrimaryKeys();
  void ResetKeyState();
  void UpdateDomainName();
  void RemoveDomain(const QString& DomainName);
};

// An index, unique constraint or primary key over named columns. FPrimary, FUnique and FConstraint
// together decide which of these it is.
class TIndexKey : public TTableObject {
  QV_INTERFACE_CLASS(TIndexKey)
public:
  explicit TIndexKey(TTableCollection* AOwner) : TTableObject(AOwner) {}
  QString TypeName() const override { return QStringLiteral("IndexKey"); }
  QString ScriptValue(const QString& Tag) override;
  void CountUnique(const QString& AName, int& Count) override;
  void Translate(TSchema2* Dest, TWriterObject* Writer) override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;

  void AddColumn(const QString& Name, bool Descending);
  void ClearColumns();
  void CopyColumns(const QStringList& Items);
  void RemoveColumn(const QString& Name);
  void RenameColumn(const QString& OldName, const QString& NewName);
  bool ContainsColumn(const QString& Name) const { return IndexOfColumn(Name) >= 0; }
  int IndexOfColumn(const QString& Name) const;
  QString ColumnOrderText() const;
  void DefinePrimaryKey();
  QString GetIndexOrderType() const;

  // Depends on FConstraint alone: any key without the constraint flag reports true here, whatever
  // FPrimary and FUnique hold.
  bool Index() const { return !FConstraint; }
  // True only for a unique key that is a constraint and not the primary key. For example,
  // FUnique=true, FConstraint=true, FPrimary=false gives true, while the same key with
  // FPrimary=true gives false.
  bool UniqueConstraint() const { return FUnique && FConstraint && !FPrimary; }
  bool Valid() const;
  // Ranks primary keys first (0), then unique constraints (1), then everything else (2). For
  // example, a unique index that is not a constraint ranks 2, and a primary key ranks 0 even with
  // FUnique false.
  int SortIndex() const { return FPrimary ? 0 : (UniqueConstraint() ? 1 : 2); }
  QString KeyType() const;

  bool FPrimary = false;
  bool FUnique = false;
  bool FConstraint = false;
  QString FIndexType;
  QStringList FColumns;
  QStringList FKeyOrder;
  QStringList FKeyLength;
  QString FRelationshipID;
  QString FStorage;
  QString FComment;
  TInputFieldValues FProperties;
};

// Index keys of one table. Several lookups here return a single key by role, name or relationship
// object ID.
class TIndexKeys : public TTableCollection {
public:
  TIndexKeys(TInterfaceControl* ADesigner, TTableData* ATableData)
      : TTableCollection(ADesigner, ATableData, QStringLiteral("INDEXKEYS"),
                         TIndexKey::ClassType()) {}
  TIndexKey* Items(int Index) const {
    return static_cast<TIndexKey*>(TInterfaceCollection::Items(Index));
  }
  void SortItems() override;
  QList<TIndexKey*> GetIndexes() const;
  QList<TIndexKey*> GetUniqueConstraints() const;
  QList<TIndexKey*> GetPrimaryKeys() const;
  TIndexKey* LocatePrimaryKey() const;
  TIndexKey* LocateKey(const QString& AName) const;
  TIndexKey* GetRelationshipIndex(const QString& AObjectID) const;
  void RemoveColumn(const QString& Name);
  void RenameColumn(const QString& OldName, const QString& NewName);
  bool ContainsColumn(const QString& Name) const;
  TIndexKey* CreateIndex();
  TIndexKey* CreatePrimaryKeyConstraint();
  void UpdatePrimaryKeyColumns(TColumns* Columns);
  void UpdatePrimaryKeyConstraint(TColumns* Columns);
  void ResolveParentKey(TDbRelation* Relationship);
  void SynchronizeRelationships(const QList<TDbRelation*>& Relations);
};

// A trigger whose code text can name columns. Rename and removal edit that text the same way check
// constraints edit their condition.
class TTrigger : public TTableObject {
  QV_INTERFACE_CLASS(TTrigger)
public:
  explicit TTrigger(TTableCollection* AOwner) : TTableObject(AOwner) {}
  QString TypeName() const override { return QStringLiteral("Trigger"); }
  QString ScriptValue(const QString& Tag) override;
  void CountUnique(const QString& AName, int& Count) override;
  void Translate(TSchema2* Dest, TWriterObject* Writer) override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;
  bool ContainsColumn(const QString& Name) const;
  void RenameColumn(const QString& OldName, const QString& NewName);
  void RemoveColumn(const QString& Name);
  // Any occurrence of kInvalidColumnRef in the code makes the trigger invalid, wherever it stands.
  bool IsValid() const { return !FCode.contains(kInvalidColumnRef); }

  QString FDesc;
  QString FComment;
  QString FCode;
  bool FExportScript = true;
  bool FAI_Enabled = false;
  QString FAI_Column;
  QString FAI_Sequence;
  bool FAI_UserDefined = false;
};

// Triggers of one table. It overrides Translate for the collection as a whole, not only per item.
class TTriggers : public TTableCollection {
public:
  TTriggers(TInterfaceControl* ADesigner, TTableData* ATableData)
      : TTableCollection(ADesigner, ATableData, QStringLiteral("TRIGGERS"), TTrigger::ClassType()) {
  }
  TTrigger* Items(int Index) const {
    return static_cast<TTrigger*>(TInterfaceCollection::Items(Index));
  }
  void Translate(TSchema2* Dest, TWriterObject* Writer) override;
  bool ContainsColumn(const QString& Name) const;
  void RenameColumn(const QString& OldName, const QString& NewName);
  void RemoveColumn(const QString& Name);
  TTrigger* GetAutoIncrementTrigger(const QString& AColumn) const;
};

// A check constraint whose only column references sit in the condition text. Containment, rename
// and removal all go through the shared column-reference helpers on FCondition.
class TCheckConstraint : public TTableObject {
  QV_INTERFACE_CLASS(TCheckConstraint)
public:
  explicit TCheckConstraint(TTableCollection* AOwner) : TTableObject(AOwner) {}
  QString TypeName() const override { return QStringLiteral("CheckConstraint"); }
  QString ScriptValue(const QString& Tag) override;
  void CountUnique(const QString& AName, int& Count) override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;
  bool ContainsColumn(const QString& Name) const { return ContainsColumnRef(FCondition, Name); }
  void RenameColumn(const QString& OldName, const QString& NewName) {
    FCondition = RenameColumnRef(FCondition, OldName, NewName);
  }
  void RemoveColumn(const QString& Name) { FCondition = RemoveColumnRef(FCondition, Name); }
  // Same test as triggers, applied to the condition. A condition left with kInvalidColumnRef
  // anywhere in it reports invalid.
  bool IsValid() const { return !FCondition.contains(kInvalidColumnRef); }

  QString FCondition;
  QString FDescription;
  QString FComments;
};

class TCheckConstraints : public TTableCollection {
public:
  TCheckConstraints(TInterfaceControl* ADesigner, TTableData* ATableData)
      : TTableCollection(ADesigner, ATableData, QStringLiteral("CHECKCONSTRAINTS"),
                         TCheckConstraint::ClassType()) {}
  TCheckConstraint* Items(int Index) const {
    return static_cast<TCheckConstraint*>(TInterfaceCollection::Items(Index));
  }
  void Translate(TSchema2* Dest, TWriterObject* Writer) override;
  bool ContainsColumn(const QString& Name) const;
  void RenameColumn(const QString& OldName, const QString& NewName);
  void RemoveColumn(const QString& Name);
};

// The part of a table that several design objects can share. It owns the collections and the
// table-level scripts and variables.
class TTableData : public TObjectData {
public:
  explicit TTableData(TObjectDataList* AOwner);
  ~TTableData() override;
  // Factory with the signature an object-data list uses to build its items. It returns a new
  // TTableData for AOwner.
  static TObjectData* Create(TObjectDataList* AOwner) { return new TTableData(AOwner); }

  void SetName(const QString& Value) override;
  void ReadXML(TXMLNode* Node, bool ReadID) override;
  void WriteXML(TXMLNode* Node) override;

  // The four accessors hand out raw pointers. Ownership stays with this object, and the pointers
  // become invalid when it is destroyed.
  TColumns* Columns() const { return FColumns.get(); }
  TIndexKeys* IndexKeys() const { return FIndexKeys.get(); }
  TTriggers* Triggers() const { return FTriggers.get(); }
  TCheckConstraints* CheckConstraints() const { return FCheckConstraints.get(); }

  QString GetValue(const QString& Tag) const;
  QString FormatText(const QString& Source) const;
  QString FormatScript(const QString& Source) const;
  void RemoveColumn(TColumn* Column);
  void SyncPrimaryKey(TTableData* Source);
  QString GetVariable(const QString& Tag, bool& Valid) const;
  // Appends without clearing Strings. Calling it twice on the same list repeats every variable.
  void ListVariables(QStringList& Strings) const { Strings.append(FVariables); }
  void UpdateVariables(const QStringList& VarLog);
  // Whether a script of the table or one of its parts names the column.
  bool ColumnReferenced(const QString& Name) const;

  QString FStorage;
  QStringList FVariables;
  QString FScriptBeforeCreate;
  QString FScriptAfterCreate;

private:
  // Each collection lives exactly as long as the table data that holds it.
  std::unique_ptr<TColumns> FColumns;
  std::unique_ptr<TIndexKeys> FIndexKeys;
  std::unique_ptr<TTriggers> FTriggers;
  std::unique_ptr<TCheckConstraints> FCheckConstraints;
};

// The table's box on a page. Its definition comes from the shared TTableData reached through
// FObjectData, while the colours and text styles below belong to this box alone.
class TDbTable : public TBoxObject {
  QV_INTERFACE_CLASS(TDbTable)
public:
  explicit TDbTable(TDesignObjectList* AOwner);

  QString TypeName() const override { return QStringLiteral("Table"); }
  QString ScriptValue(const QString& Tag) override;
  TObjectDataList* DataList() const override;
  void SetDefaultStyle() override;
  bool CompareName(TDesignObject* AObject) const override;
  void CountUnique(const QString& AName, int& Count) override;
  TInterfaceObject* CopyInstance(TInterfaceCollection* AOwner) override;
  QString BrowserText() const override { return Name(); }
  void Update() override;
  void Translate(TSchema2* Dest, TWriterObject* Writer) override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;
  void WriteFormatXML(TXMLNode* Node) override;
  void ReadFormatXML(TXMLNode* Node) override;

  // Assumes the object data is a TTableData. Columns and IndexKeys check it for null first and
  // return null when the box has no data.
  TTableData* TableData() const { return static_cast<TTableData*>(FObjectData); }
  TColumns* Columns() const { return TableData() ? TableData()->Columns() : nullptr; }
  TIndexKeys* IndexKeys() const { return TableData() ? TableData()->IndexKeys() : nullptr; }

  bool RenameColumn(const QString& OldName, const QString& NewName);
  // Callers in a cascade pass the same guard to every table, so a relationship cycle stops once
  // each table and old name has been seen.
  bool RenameColumn(const QString& OldName, const QString& NewName, TRenameGuard& Guard);
  QStringList GetParentKeyNames() const;
  QStringList GetParentKeyColumns(const QString& KeyName) const;
  void RegenerateRelationshipNames();
  QList<TDbRelation*> GetPrimaryKeyRelations() const;
  QList<TDbRelation*> GetForeignKeyConstraints() const;
  bool ContainsDomain(const QString& DomainName) const;
  void RemoveDomain(const QString& DomainName);
  void GetDomainColumns(const QString& Name, TStringObjects& Strings);
  void CountSequenceUsage(const QString& ASequenceName, int& Count) const;
  void UpdateAutoIncrement(const QString& OldName, const QString& NewName);
  void UpdatePrimaryKeyColumns();
  void UpdatePrimaryKeyConstraint();
  void TranslateAutoIncrementColumns(TSchema2* Dest, TWriterObject* Writer);

  bool GenerateDB() const { return FGenerateDB; }
  void SetGenerateDB(bool Value) { FGenerateDB = Value; }

  // Defaults to true. The field is public as well as having a setter, so it can be changed without
  // SetGenerateDB.
  bool FGenerateDB = true;
  // Caption appearance for this box. These fields are kept on the box, not on TTableData, so boxes
  // sharing one definition can differ.
  TColor FCaptionTextColor;
  TColor FCaptionFillColor;
  int FCaptionGradient = 0;
  TColor FCaptionGradientColor;
  int FCaptionAlignment = 0;
  TColor FBorderColor;
  TColor FBackgroundColor;
  TColor FDividerColor;
  TColor FColumnTextColor;
  // Text colours by column role: plain, primary key, index key and foreign key. The style strings
  // that follow use the same split.
  TColor FPrimaryKeyTextColor;
  TColor FIndexKeyTextColor;
  TColor FForeignkeyTextColor;
  QString FHeaderTextStyle;
  QString FPrimaryKeyTextStyle;
  QString FIndexKeyTextStyle;
  QString FForeignKeyTextStyle;
};
