#pragma once
// Domains (named column types of the model) and sequences and generators, the
// two model-wide collections the designer owns. Neither is drawn on a page.

#include "model/InterfaceObject.h"
#include "schema/DataTypeDefs.h"

#include <QList>

class TSchema2;

class TDomain : public TDataObject {
  QV_INTERFACE_CLASS(TDomain)
public:
  explicit TDomain(TInterfaceCollection* AOwner) : TDataObject(AOwner) {}

  QString TypeName() const override { return QStringLiteral("Domain"); }
  QString ScriptValue(const QString& Tag) override;
  // Columns refer to a domain by name: a renamed domain takes them along.
  void SetName(const QString& Value) override;
  QString BrowserText() const override;
  TInterfaceObject* CopyInstance(TInterfaceCollection* AOwner) override;
  void Translate(TSchema2* Dest, TWriterObject* Writer) override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;

  // The type with its values by the type's template, or the type name alone.
  QString DisplayText() const;
  QString GetNativeDataType() const { return DisplayText(); }

  const QString& DataTypeDef() const { return FDataTypeDef; }
  // Upper-cases the name; a different type clears the values and takes the
  // defaults of the type of the current definition.
  void SetDataTypeDef(const QString& Value);
  // The type of the current definition, none when unknown.
  const TDataTypeDef* DataTypeDefObject() const;
  TInputFieldValues& DataTypeDefValues() { return FDataTypeDefValues; }
  const TInputFieldValues& DataTypeDefValues() const { return FDataTypeDefValues; }

  QString FDescription;
  QString FComments;
  bool FGenerateDB = true;

private:
  QString FDataTypeDef;
  TInputFieldValues FDataTypeDefValues;
};

class TDomains : public TDataCollection {
public:
  explicit TDomains(TInterfaceControl* ADesigner)
      : TDataCollection(ADesigner, QStringLiteral("DOMAINS"), TDomain::ClassType()) {}
  TDomain* Items(int Index) const {
    return static_cast<TDomain*>(TInterfaceCollection::Items(Index));
  }
  TDomain* Add(const QString& Name, const QString& DataType);
};

enum TCounterType { aitUndefined = 0, aitGenerator = 1, aitSequence = 2 };

class TCounterTypes {
public:
  TCounterTypes(std::initializer_list<TCounterType> Items) {
    for (TCounterType t : Items)
      FBits |= 1u << t;
  }
  bool Contains(TCounterType t) const { return (FBits >> t) & 1u; }

private:
  unsigned FBits = 0;
};

class TSequence : public TDataObject {
  QV_INTERFACE_CLASS(TSequence)
public:
  explicit TSequence(TInterfaceCollection* AOwner) : TDataObject(AOwner) {}

  QString TypeName() const override { return QStringLiteral("Sequence"); }
  QString ScriptValue(const QString& Tag) override;
  TInterfaceObject* CopyInstance(TInterfaceCollection* AOwner) override;
  void Translate(TSchema2* Dest, TWriterObject* Writer) override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;

  TCounterType CounterType() const { return FCounterType; }
  // Stores the kind and re-bases the values on the generator or sequence
  // properties of Schema (the current definition when none is given).
  void SetCounterType(TCounterType AType, const TSchema2* Schema = nullptr);

  QString FDescription;
  QString FComments;
  bool FGenerateDB = true;
  TInputFieldValues FProperties;

private:
  TCounterType FCounterType = aitUndefined;
};

class TSequences : public TDataCollection {
public:
  explicit TSequences(TInterfaceControl* ADesigner)
      : TDataCollection(ADesigner, QStringLiteral("SEQUENCES"), TSequence::ClassType()) {}
  TSequence* Items(int Index) const {
    return static_cast<TSequence*>(TInterfaceCollection::Items(Index));
  }
  TSequence* Add(const QString& Name, TCounterType AType);

  void GetObjects(TStringObjects& Strings, TCounterTypes CounterTypes) const;
  TSequence* LocateCounterType(const QString& AName, TCounterType CounterType) const;
  void GetGenerators(QList<TSequence*>& List) const;
  void GetSequences(QList<TSequence*>& List) const;
  void Translate(TSchema2* Dest, TWriterObject* Writer) override;
};
