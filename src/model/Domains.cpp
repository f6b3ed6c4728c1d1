/*
 * Implements domains (named column types) and sequences or generators: the values they give to
 * script tags, their translation into a destination schema, and their XML form. It also holds the
 * designer operations that find, count, rename or remove the uses of a domain or sequence. A
 * domain's values always belong to its current type. SetDataTypeDef swaps in the new type's
 * defaults, and ReadXML lays the stored values over them. A sequence's kind picks which property
 * set of the schema its values are based on. Every usage operation looks only at the tables on the
 * main page.
 */
#include "model/Domains.h"

#include "foundation/XML.h"
#include "model/DbTable.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/WriterObject.h"
#include "schema/DatatypeConversion.h"
#include "schema/Schema2.h"

QV_DEFINE_INTERFACE_CLASS(TDomain, TInterfaceCollection)
QV_DEFINE_INTERFACE_CLASS(TSequence, TInterfaceCollection)

// ---------------------------------------------------------------- TDomain

const TDataTypeDef* TDomain::DataTypeDefObject() const {
  // With no schema, or with an empty type name, no lookup happens and the result is null.
  const TSchema2* s = DesignerSchema();
  return s && !FDataTypeDef.isEmpty() ? s->GetDataTypeDef(FDataTypeDef) : nullptr;
}

void TDomain::SetDataTypeDef(const QString& Value) {
  // Type names are stored upper-cased, so a case-insensitive match means the same type.
  const QString v = UpperCase(Value);
  // Setting "varchar" when "VARCHAR" is already set returns here, so values the user entered are
  // kept.
  if (SameText(v, FDataTypeDef)) return;
  FDataTypeDef = v;
  // The values are cleared before the defaults are filled in, so an unknown type leaves the domain
  // with no values at all.
  FDataTypeDefValues.Clear();
  if (const TDataTypeDef* def = DataTypeDefObject())
    def->InputFields().GetDefaultValues(FDataTypeDefValues);
}

void TDomain::SetName(const QString& Value) {
  // The old name is captured before the base rename so the columns that still carry it can be
  // found.
  const QString old = FName;
  TDataObject::SetName(Value);
  TInterfaceControl* d = Designer();
  // Nothing is rewritten for a domain that had no name yet, for a change of case only, without a
  // designer, or for a domain that is not in the designer's own domain collection.
  if (old.isEmpty() || SameText(old, Value) || !d || Owner() != d->Domains()) return;
  if (d->Domains()->LocateName(old)) return; // another domain still bears the old name
  TObjectDataList* tables = d->TableList();
  for (int i = 0; tables && i < tables->Count(); ++i) {
    // Each entry of the table list is cast to TTableData, so this loop relies on that list holding
    // only table definitions.
    TColumns* cols = static_cast<TTableData*>(tables->Items(i))->Columns();
    // A column that uses a domain stores "@" followed by the domain name, and mid(1) drops the
    // "@". Renaming MONEY to AMOUNT turns "@MONEY" into "@AMOUNT".
    for (int c = 0; c < cols->Count(); ++c)
      if (cols->Items(c)->IsDomain() && SameText(cols->Items(c)->DataTypeDef().mid(1), old))
        cols->Items(c)->SetDataTypeDef(QLatin1Char('@') + Value);
  }
}

// Tags are tried in order: fixed tags first, then any tag that names one of the type's value
// lines, and finally the base class.
QString TDomain::ScriptValue(const QString& Tag) {
  if (TagIs(Tag, u"DOMAIN_NAME")) return ScriptName();
  if (TagIs(Tag, u"DATA_TYPE")) {
    const TDataTypeDef* def = DataTypeDefObject();
    // A known type is scripted through its own script text. An unknown type gives back the stored
    // type name unchanged.
    return def ? ParseDDL(def->AsScript(), false) : FDataTypeDef;
  }
  if (TagIs(Tag, u"DEFAULT")) return FDataTypeDefValues.GetValue(u"DEFAULT").trimmed();
  // Domain declarations take the standard form, where VALUE stands for the
  // value checked; DOMAIN_CHECK names the domain instead, for targets whose
  // domain constraints refer to the domain by name.
  if (TagIs(Tag, u"CHECK")) return FDataTypeDefValues.GetValue(u"CHECK").trimmed();
  if (TagIs(Tag, u"DOMAIN_CHECK")) {
    const QString check = FDataTypeDefValues.GetValue(u"CHECK").trimmed();
    // An empty check stays empty. Otherwise the word VALUE in the check is replaced by the
    // domain's script name.
    return check.isEmpty() ? check : ReplaceValueWord(check, ScriptName());
  }
  // Domains answer AUTO_INCREMENT with nothing, so the tag never falls through to the value lines
  // or to the base class.
  if (TagIs(Tag, u"AUTO_INCREMENT")) return QString();
  if (TagIs(Tag, u"COMMENTS")) return ScriptCommentText(FComments);
  // Any other tag that matches a value line of the type, such as a length or scale field, gives
  // that value, trimmed.
  if (FDataTypeDefValues.Lines().Contains(Tag)) return FDataTypeDefValues.GetValue(Tag).trimmed();
  return TDataObject::ScriptValue(Tag);
}

QString TDomain::DisplayText() const {
  // Nothing is derived for an unknown type; the display is just the bare stored type name.
  if (const TDataTypeDef* def = DataTypeDefObject())
    return def->Format(FDataTypeDefValues, ftTemplate);
  return FDataTypeDef;
}

QString TDomain::BrowserText() const {
  // Only the type part is lower-cased; the domain name keeps its own case.
  return Name() + QStringLiteral(": ") + DisplayText().toLower();
}

TInterfaceObject* TDomain::CopyInstance(TInterfaceCollection* AOwner) {
  // The copy is created in AOwner and then takes over this domain's state through Assign.
  auto* d = new TDomain(AOwner);
  d->Assign(this);
  return d;
}

void TDomain::Translate(TSchema2* Dest, TWriterObject* Writer) {
  if (!Dest) return;
  // Registering the object before any message is written lets conversion messages refer to this
  // domain.
  if (Writer) {
    Writer->SetObjectName(Name());
    Writer->RegisterDesignObject(this);
  }
  const TDataTypeTranslation t = TranslateDomainDataType(*Dest, FDataTypeDef);
  // When Dest has no matching type, the domain keeps its current type and values.
  if (!t.Def) return;
  // The message receives the old type name and the new one.
  if (t.Message && Writer) Writer->WriteMessage(t.Message, {FDataTypeDef, t.Def->Name()});
  const QString oldType = FDataTypeDef;
  // The field is set directly rather than through SetDataTypeDef, because that setter looks the
  // type up in the designer's schema, not in Dest.
  FDataTypeDef = UpperCase(t.Def->Name());
  // The values are rebuilt from the new type's input fields. KeepMoneyScale can then compare them
  // with the old type name kept just above.
  FDataTypeDefValues.CopyFrom(t.Def->InputFields());
  KeepMoneyScale(oldType, *t.Def, FDataTypeDefValues);
}

void TDomain::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("DOMAIN"));
  TDataObject::WriteXML(e);
  e->WriteString(QStringLiteral("DESCRIPTION"), FDescription);
  e->WriteBoolean(QStringLiteral("GEN_DDL"), FGenerateDB);
  e->WriteString(QStringLiteral("TYPE"), FDataTypeDef);
  // FULLTYPE is written only for a known type. ReadXML never reads it back.
  if (const TDataTypeDef* def = DataTypeDefObject())
    e->WriteString(QStringLiteral("FULLTYPE"), def->Format(FDataTypeDefValues, ftScript));
  FDataTypeDefValues.WriteXML(e->AddChild(QStringLiteral("PROPERTIES")));
  e->WriteString(QStringLiteral("COMMENTS"), FComments);
}

void TDomain::ReadXML(TXMLNode* Node) {
  TDataObject::ReadXML(Node);
  // A missing DESCRIPTION or GEN_DDL keeps the current value, while a missing COMMENTS clears the
  // comments.
  FDescription = Node->ReadString(u"DESCRIPTION", FDescription);
  FGenerateDB = Node->ReadBoolean(u"GEN_DDL", FGenerateDB);
  // The type is set before PROPERTIES is read, so the type's defaults are in place and the stored
  // values lay over them. A missing TYPE gives an empty name, which also clears the values.
  SetDataTypeDef(Node->ReadString(u"TYPE", QString()));
  if (TXMLNode* props = Node->Find(u"PROPERTIES")) {
    FDataTypeDefValues.ReadXML(props);
    if (const TDataTypeDef* def = DataTypeDefObject())
      FDataTypeDefValues.Validate(def->InputFields());
  }
  FComments = Node->ReadString(u"COMMENTS", QString());
}

TDomain* TDomains::Add(const QString& Name, const QString& DataType) {
  auto* d = static_cast<TDomain*>(NewItem());
  // The new domain has no previous name, so SetName rewrites no columns here.
  d->SetName(Name);
  d->SetDataTypeDef(DataType);
  return d;
}

// ---------------------------------------------------------------- TSequence

void TSequence::SetCounterType(TCounterType AType, const TSchema2* Schema) {
  // The kind is stored even when no schema is available.
  FCounterType = AType;
  if (!Schema) Schema = DesignerSchema();
  // With no schema, or for an undefined kind, the properties stay as they were.
  if (!Schema || AType == aitUndefined) return;
  FProperties.CopyFrom(AType == aitGenerator ? Schema->GeneratorProperties()
                                             : Schema->SequenceProperties());
}

QString TSequence::ScriptValue(const QString& Tag) {
  // Both name tags give the script name, whichever kind the object is.
  if (TagIs(Tag, u"SEQUENCE_NAME") || TagIs(Tag, u"GENERATOR_NAME")) return ScriptName();
  if (TagIs(Tag, u"COMMENTS")) return ScriptCommentText(FComments);
  if (SameText(Tag, u"TERM")) return ScriptTermChar();
  // Unknown names give nothing, so optional clauses of unset properties vanish.
  return FProperties.GetValue(Tag).trimmed();
}

TInterfaceObject* TSequence::CopyInstance(TInterfaceCollection* AOwner) {
  auto* s = new TSequence(AOwner);
  s->Assign(this);
  return s;
}

// A kind the destination supports is kept. Otherwise it switches to the other kind and a message
// is written. An undefined kind is left alone.
void TSequence::Translate(TSchema2* Dest, TWriterObject* Writer) {
  if (!Dest) return;
  if (FCounterType == aitGenerator) {
    if (Dest->UseGenerators()) {
      // Even when the kind is kept, the properties are re-based on Dest's property set for that
      // kind.
      SetCounterType(aitGenerator, Dest);
    } else {
      SetCounterType(aitSequence, Dest);
      if (Writer) Writer->WriteMessage(ConversionMessageNo::GeneratorToSequence, {Name()});
    }
  } else if (FCounterType == aitSequence) {
    if (Dest->UseSequences()) {
      SetCounterType(aitSequence, Dest);
    } else {
      SetCounterType(aitGenerator, Dest);
      if (Writer) Writer->WriteMessage(ConversionMessageNo::SequenceToGenerator, {Name()});
    }
  }
}

void TSequence::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("SEQUENCE"));
  TDataObject::WriteXML(e);
  // The kind is stored as its enum number: 0, 1 or 2.
  e->WriteInteger(QStringLiteral("CTYPE"), FCounterType);
  e->WriteString(QStringLiteral("DESCRIPTION"), FDescription);
  e->WriteBoolean(QStringLiteral("GEN_DDL"), FGenerateDB);
  e->WriteString(QStringLiteral("COMMENTS"), FComments);
  FProperties.WriteXML(e->AddChild(QStringLiteral("PROPERTIES")));
}

void TSequence::ReadXML(TXMLNode* Node) {
  TDataObject::ReadXML(Node);
  const int t = Node->ReadInteger(u"CTYPE", 0);
  // An unknown kind in a file is read as undefined rather than kept as garbage.
  SetCounterType(t == aitGenerator || t == aitSequence ? static_cast<TCounterType>(t)
                                                       : aitUndefined);
  if (TXMLNode* props = Node->Find(u"PROPERTIES")) FProperties.ReadXML(props);
  FDescription = Node->ReadString(u"DESCRIPTION", QString());
  FGenerateDB = Node->ReadBoolean(u"GEN_DDL", FGenerateDB);
  FComments = Node->ReadString(u"COMMENTS", QString());
}

// ---------------------------------------------------------------- TSequences

TSequence* TSequences::Add(const QString& Name, TCounterType AType) {
  auto* s = static_cast<TSequence*>(NewItem());
  s->SetName(Name);
  // No schema is passed, so the properties come from the designer's schema.
  s->SetCounterType(AType);
  return s;
}

// CounterTypes is a bit set. Passing {aitGenerator, aitSequence} sets bits 1 and 2 (FBits 6), so
// undefined items are skipped.
void TSequences::GetObjects(TStringObjects& Strings, TCounterTypes CounterTypes) const {
  for (int i = 0; i < Count(); ++i)
    if (CounterTypes.Contains(Items(i)->CounterType()))
      Strings.append({Items(i)->Name(), Items(i)});
}

// Both the kind and the name must match. A generator and a sequence that share a name are never
// confused.
TSequence* TSequences::LocateCounterType(const QString& AName, TCounterType CounterType) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->CounterType() == CounterType && SameText(Items(i)->Name(), AName))
      return Items(i);
  return nullptr;
}

void TSequences::GetGenerators(QList<TSequence*>& List) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->CounterType() == aitGenerator) List.append(Items(i));
}

void TSequences::GetSequences(QList<TSequence*>& List) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->CounterType() == aitSequence) List.append(Items(i));
}

void TSequences::Translate(TSchema2* Dest, TWriterObject* Writer) {
  if (!Dest) return;
  // Messages written from here are filed under the database rather than under a single counter.
  if (Writer) Writer->SetObjectName(QStringLiteral("Database"));
  // When the destination supports neither kind, every generator and every sequence is deleted
  // before the per-item translation runs. Undefined items remain.
  if (!Dest->UseGenerators() && !Dest->UseSequences()) {
    // The pointers are collected first, so the deletions do not happen while the collection itself
    // is being walked.
    QList<TSequence*> generators, sequences;
    GetGenerators(generators);
    GetSequences(sequences);
    if (!generators.isEmpty()) {
      qDeleteAll(generators);
      // One message is written per kind, not one per deleted object.
      if (Writer) Writer->WriteMessage(ConversionMessageNo::GeneratorsNotSupported, {});
    }
    if (!sequences.isEmpty()) {
      qDeleteAll(sequences);
      if (Writer) Writer->WriteMessage(ConversionMessageNo::SequencesNotSupported, {});
    }
  }
  TInterfaceCollection::Translate(Dest, Writer);
}

// ---------------------------------------------------------------- designer operations

namespace {
// Returns null when there are no pages or no main page.
TDesignObjectList* MainObjects(const TInterfaceControl* d) {
  TDesignPages* pages = d->Pages();
  TDesignPage* main = pages ? pages->MainPage() : nullptr;
  return main ? main->ObjectList() : nullptr;
}

QList<TDbTable*> MainTables(const TInterfaceControl* d) {
  // Only tables on the main page are considered; objects of any other kind are skipped.
  QList<TDbTable*> tables;
  if (TDesignObjectList* list = MainObjects(d))
    for (int i = 0; i < list->Count(); ++i)
      if (list->Items(i)->ObjectType() == dotTable)
        tables.append(static_cast<TDbTable*>(list->Items(i)));
  return tables;
}
} // namespace

void TInterfaceControl::DeleteDomain(TDomain* Domain) {
  if (!Domain) return;
  // Columns are stripped of the domain while its name can still be read, and only after that is
  // the domain deleted.
  for (TDbTable* t : MainTables(this))
    t->RemoveDomain(Domain->Name());
  delete Domain;
}

// Counts tables, not columns: a table with three columns of the domain adds 1.
int TInterfaceControl::CountDomainUsage(TDomain* Domain) const {
  int n = 0;
  if (Domain)
    for (TDbTable* t : MainTables(this))
      n += t->ContainsDomain(Domain->Name()) ? 1 : 0;
  return n;
}

TUsageList TInterfaceControl::ShowDomainUsage(TDomain* Domain) const {
  TUsageList u;
  if (!Domain) return u;
  u.Heading = QStringLiteral("Domain usage: ") + Domain->Name();
  TStringObjects lines;
  for (TDbTable* t : MainTables(this))
    t->GetDomainColumns(Domain->Name(), lines);
  // Only the name of each line returned by GetDomainColumns goes into the entries.
  for (const TStringObject& l : lines)
    u.Entries.append(l.Name);
  return u;
}

void TInterfaceControl::CountSequenceUsage(const QString& ASequenceName, int& Count) const {
  // Count is added to, never reset, so the caller must set its starting value.
  for (TDbTable* t : MainTables(this))
    t->CountSequenceUsage(ASequenceName, Count);
}

TUsageList TInterfaceControl::ShowSequenceUsage(TSequence* Sequence) const {
  TUsageList u;
  if (!Sequence) return u;
  u.Heading = (Sequence->CounterType() == aitGenerator ? QStringLiteral("Generator usage: ")
                                                       : QStringLiteral("Sequence usage: ")) +
              Sequence->Name();
  // Each entry reads "Table.Trigger" for a trigger whose auto-increment sequence has the same
  // name, ignoring case. Tables without data are skipped.
  for (TDbTable* t : MainTables(this)) {
    TTableData* d = t->TableData();
    if (!d) continue;
    for (int i = 0; i < d->Triggers()->Count(); ++i) {
      TTrigger* tr = d->Triggers()->Items(i);
      if (SameText(tr->FAI_Sequence, Sequence->Name()))
        u.Entries.append(t->Name() + QLatin1Char('.') + tr->Name());
    }
  }
  return u;
}

// The old and new names are passed to every table on the main page to update.
void TInterfaceControl::UpdateAutoIncrement(const QString& OldName, const QString& NewName) {
  for (TDbTable* t : MainTables(this))
    t->UpdateAutoIncrement(OldName, NewName);
}
