/*
 * A table's definition lives in TTableData, which is shared by every TDbTable box that shows it.
 * That data owns four collections (columns, index keys, triggers and check constraints) plus
 * scripts, storage text and a list of name=value variables. Keys, triggers and checks store a name
 * mask. FormatText expands the mask against the table's name, and TTableData::SetName re-derives
 * every masked name, so renaming a table renames its keys. TDbTable::Update rebuilds foreign-key
 * flags and relationship indexes from the relationships whose child is this table. Translate
 * converts every part to a destination schema, and each ScriptValue answers the tags of the DDL
 * templates.
 */
#include "model/DbTable.h"

#include "foundation/Errors.h"
#include "foundation/XML.h"
#include "model/DbRelation.h"
#include "model/Domains.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "model/WriterObject.h"
#include "schema/DataTypeDefs.h"
#include "schema/DatatypeConversion.h"
#include "schema/Schema2.h"

#include <algorithm>

QV_DEFINE_INTERFACE_CLASS(TColumn, TTableCollection)
QV_DEFINE_INTERFACE_CLASS(TIndexKey, TTableCollection)
QV_DEFINE_INTERFACE_CLASS(TTrigger, TTableCollection)
QV_DEFINE_INTERFACE_CLASS(TCheckConstraint, TTableCollection)
QV_DEFINE_INTERFACE_CLASS(TDbTable, TDesignObjectList)

namespace {
// Null when there is no designer or it has no model. Callers then fall back to built-in templates
// or skip the model options.
TModel* OptionsOf(const TInterfaceControl* d) {
  return d ? d->Model() : nullptr;
}

// Replaces tokens (ignoring case) in one left-to-right pass, so that replaced
// text is never searched again.
QString ReplaceTokensOnce(const QString& Text, const QList<QPair<QString, QString>>& Tokens) {
  QString out;
  qsizetype i = 0;
  while (i < Text.size()) {
    bool hit = false;
    for (const auto& t : Tokens) {
      if (!t.first.isEmpty() &&
          QStringView(Text).mid(i, t.first.size()).compare(t.first, Qt::CaseInsensitive) == 0) {
        out += t.second;
        i += t.first.size();
        hit = true;
        break;
      }
    }
    // No token starts here, so one character is copied unchanged.
    if (!hit) out += Text.at(i++);
  }
  return out;
}
// Whether an element name of Tag's length is Tag, ignoring case as element
// names are found.
template <size_t N> bool IsElement(const QString& Name, const char16_t (&Tag)[N]) {
  // N - 1 drops the literal's terminating zero. The exact comparison is tried first because it is
  // cheap.
  const QStringView tag(Tag, N - 1);
  return QStringView(Name) == tag || QStringView(Name).compare(tag, Qt::CaseInsensitive) == 0;
}
} // namespace

// ---------------------------------------------------------------- TTableCollection / TTableObject

TTableObject* TTableCollection::Items(int Index) const {
  return static_cast<TTableObject*>(TInterfaceCollection::Items(Index));
}

// Records each current name in FOldName before a change, so later code can compare the old and new
// names.
void TTableCollection::BackupNames() {
  for (int i = 0; i < Count(); ++i)
    Items(i)->FOldName = Items(i)->Name();
}

void TTableCollection::ParentNameChanged() {
  for (int i = 0; i < Count(); ++i)
    Items(i)->ParentNameChanged();
}

// Masks are compared ignoring case. The first match is returned.
TTableObject* TTableCollection::LocateNameMask(const QString& ANameMask) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->NameMask(), ANameMask)) return Items(i);
  return nullptr;
}

// Index 0 tries Prefix alone, and each later try appends the number. "IX_%TABLE_NP%" with Index 1,
// where mask …1 exists, gives "IX_%TABLE_NP%2".
QString TTableCollection::GenerateNameMask(const QString& Prefix, int Index) const {
  for (;;) {
    const QString c = Index == 0 ? Prefix : Prefix + QString::number(Index);
    if (!LocateNameMask(c)) return c;
    ++Index;
  }
}

TTableData* TTableObject::TableData() const {
  // The owner is taken to be a TTableCollection, which is how table objects are created.
  auto* c = static_cast<TTableCollection*>(Owner());
  return c ? c->TableData() : nullptr;
}

void TTableObject::ParentNameChanged() {
  // With no table data the name stays as it is.
  if (TTableData* t = TableData()) SetName(t->FormatText(FNameMask));
}

// A name that already has a schema part is kept. Otherwise the table's schema is joined on, so
// "IX_T" on a table in schema S counts as S's IX_T and cannot clash with another schema's IX_T.
QString TTableObject::UniqueName() const {
  const QString schema = SchemaPartOf(Name());
  if (!schema.isEmpty() || !TableData()) return Name();
  return JoinSchemaName(TableData()->SchemaName(), Name());
}

void TTableObject::ReadMaskedName(TXMLNode* Node) {
  // An element without NAMEMASK uses its stored name as the mask. Since FormatText returns text
  // without "%" unchanged, such a name then stays fixed when the table is renamed.
  FNameMask = Node->ReadString(u"NAMEMASK", FName);
  ParentNameChanged();
}

// ---------------------------------------------------------------- TColumn

bool TColumn::GetDomain(TDomainInfo& Info) const {
  // Only a domain column has a domain. mid(1) drops the leading "@" marker that ChangeDataTypeDef
  // stores.
  if (!IsDomain()) return false;
  TInterfaceControl* d = Designer();
  return d && d->LocateDomain(FDataTypeDef.mid(1), Info);
}

const TDataTypeDef* TColumn::DataTypeDefObject() const {
  // A domain column has no type definition of its own. GetDataTypeDefObject reaches the domain's.
  if (IsDomain()) return nullptr;
  const TSchema2* s = DesignerSchema();
  return s ? s->GetDataTypeDef(FDataTypeDef) : nullptr;
}

const TDataTypeDef* TColumn::GetDataTypeDefObject() const {
  TDomainInfo info;
  if (GetDomain(info)) return info.DataTypeDefObject;
  return DataTypeDefObject();
}

const TInputFieldValues& TColumn::GetDataTypeDefValues() const {
  TDomainInfo info;
  // The domain's values win when the domain has some. Otherwise the column's own values are used.
  if (GetDomain(info) && info.DataTypeDefValues) return *info.DataTypeDefValues;
  return FDataTypeDefValues;
}

const TInputFields* TColumn::GetDataTypeDefInputFields() const {
  const TDataTypeDef* def = GetDataTypeDefObject();
  return def ? &def->InputFields() : nullptr;
}

// A serial type forces auto-increment on. A type that allows auto-increment leaves the flag as it
// is. Any other type turns it off, and a null type changes nothing.
void TColumn::AdjustAutoIncrement(const TDataTypeDef* Def) {
  if (!Def) return;
  if (Def->IsSerial())
    FAutoIncrement = true;
  else if (!Def->IsAutoIncrement())
    FAutoIncrement = false;
}

void TColumn::SetDataTypeDef(const QString& Value) {
  const TDataTypeDef* own = nullptr;
  // Defaults are loaded only when the type really changed to a type of the column's own. A domain
  // or unknown type keeps the values empty, as ChangeDataTypeDef left them.
  if (ChangeDataTypeDef(Value, own) && own) own->InputFields().GetDefaultValues(FDataTypeDefValues);
}

void TColumn::SetDataTypeDef(const QString& Value, const TTypeValuesSource& Source) {
  const TDataTypeDef* own = nullptr;
  const bool changed = ChangeDataTypeDef(Value, own);
  // A changed own type takes the source's values over its fields. Otherwise raw node values are
  // read and checked only when the type did not change. A record is read only when a type's fields
  // exist to map it.
  if (changed && own) {
    FDataTypeDefValues.SetTypeValues(own->InputFields(), Source);
  } else if (Source.Node) {
    FDataTypeDefValues.ReadXML(Source.Node);
    if (!changed) ValidateDataTypeProperties();
  } else if (Source.Record) {
    if (const TInputFields* fields = GetDataTypeDefInputFields())
      FDataTypeDefValues.ReadRecord(*Source.Record, *fields);
  }
}

// Stored upper case. The same type, ignoring case, returns false and keeps the current values.
// Otherwise the values are cleared first, so no old length or scale survives a type change.
bool TColumn::ChangeDataTypeDef(const QString& Value, const TDataTypeDef*& Own) {
  Own = nullptr;
  QString v = UpperCase(Value);
  if (SameText(v, FDataTypeDef)) return false;
  FDataTypeDefValues.Clear();
  FDataTypeDef = v;
  const TDataTypeDef* def = nullptr;
  if (v.startsWith(QLatin1Char('@'))) {
    TDomainInfo info;
    TInterfaceControl* d = Designer();
    if (d && d->LocateDomain(v.mid(1), info)) {
      // The domain is stored under its name as found, so "@money" for a domain named Money becomes
      // "@Money". An unknown domain keeps the upper-cased text, and auto-increment is not touched.
      FDataTypeDef = QLatin1Char('@') + info.Name;
      def = info.DataTypeDefObject;
    }
  } else if (const TSchema2* s = DesignerSchema()) {
    // Own is set only for a non-domain type, which tells the callers to fill in the type's values.
    Own = def = s->GetDataTypeDef(v);
  }
  AdjustAutoIncrement(def);
  return true;
}

bool TColumn::SerialType() const {
  const TDataTypeDef* def = GetDataTypeDefObject();
  return def && def->IsSerial();
}

bool TColumn::AllowAutoIncrement() const {
  const TDataTypeDef* def = GetDataTypeDefObject();
  return def && def->IsAutoIncrement();
}

// Expanded text uses the column's own values in the type's template. A domain or unknown type
// returns the stored text, such as "@Money".
QString TColumn::DataTypeText(bool Expand) const {
  if (Expand)
    if (const TDataTypeDef* def = DataTypeDefObject())
      return def->Format(FDataTypeDefValues, ftTemplate);
  return FDataTypeDef;
}

// A domain column reports the domain's underlying type, not the "@" name.
QString TColumn::GetNativeDataType() const {
  TDomainInfo info;
  if (GetDomain(info)) return info.DataTypeDef;
  return DataTypeText(true);
}

// A required integer auto-increment column ID reads "ID: integer -NN -AI".
QString TColumn::BrowserText() const {
  QString s = Name() + QStringLiteral(": ") + DataTypeText(true).toLower();
  if (ForeignKey()) s += QStringLiteral(" -FK");
  if (FRequired) s += QStringLiteral(" -NN");
  if (FAutoIncrement) s += QStringLiteral(" -AI");
  return s;
}

// Used to type a new foreign-key column like its parent column. A domain is replaced by its
// underlying type when ConvertDomain asks for it, and values are copied only for an own type. When
// the schema maps the type to a different foreign-key type, that type is set and the source values
// are copied again, because SetDataTypeDef reset them to the new type's defaults.
void TColumn::MapDataType(TColumn* Source, bool ConvertDomain) {
  if (!Source) return;
  SetDataTypeDef(Source->DataTypeDef());
  TDomainInfo info;
  if (ConvertDomain && GetDomain(info)) SetDataTypeDef(info.DataTypeDef);
  if (DataTypeDefObject()) FDataTypeDefValues = Source->FDataTypeDefValues;
  const TDataTypeDef* def = GetDataTypeDefObject();
  const TSchema2* s = DesignerSchema();
  if (def && s) {
    const QString fk = s->TranslateForeignKeyType(def->Name());
    if (!SameText(fk, def->Name())) {
      SetDataTypeDef(fk);
      FDataTypeDefValues = Source->FDataTypeDefValues;
    }
  }
}

// Rewrites the stored marker with the domain name as LocateDomain returns it.
void TColumn::UpdateDomainName() {
  TDomainInfo info;
  if (GetDomain(info)) FDataTypeDef = QLatin1Char('@') + info.Name;
}

// The column takes over the domain's underlying type and values, so it keeps an equivalent type
// once the domain is gone. A column of any other domain is left alone.
void TColumn::RemoveDomain(const QString& DomainName) {
  TDomainInfo info;
  if (!GetDomain(info) || !SameText(info.Name, DomainName)) return;
  FDataTypeDef = UpperCase(info.DataTypeDef);
  FDataTypeDefValues = info.DataTypeDefValues ? *info.DataTypeDefValues : TInputFieldValues();
}

// Tags that the type has no field for are ignored. A required field is never set to a blank value,
// so " " leaves a required LENGTH as it was.
void TColumn::UpdateProperty(const QString& Tag, const QString& Value) {
  const QString v = Value.trimmed();
  const TInputFields* fields = GetDataTypeDefInputFields();
  const TInputField* f = fields ? fields->FindField(Tag) : nullptr;
  if (f && (!f->Required() || !v.isEmpty())) FDataTypeDefValues.Write(f->Name(), v);
}

void TColumn::ValidateDataTypeProperties() {
  if (const TDataTypeDef* def = DataTypeDefObject())
    FDataTypeDefValues.Validate(def->InputFields());
}

// Every child element is stored by name as it stands, without checking it against the type's
// fields.
void TColumn::ReadDataTypeXML(TXMLNode* Node) {
  if (!Node) return;
  for (int i = 0; i < Node->Count(); ++i)
    FDataTypeDefValues.Write(Node->Items(i)->Name(), Node->Items(i)->Value());
}

void TColumn::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("COLUMN"));
  TTableObject::WriteXML(e);
  e->WriteString(QStringLiteral("TYPE"), FDataTypeDef);
  // FULLTYPE is written only for an own type. A domain column writes neither FULLTYPE nor
  // PROPERTIES.
  if (const TDataTypeDef* def = DataTypeDefObject())
    e->WriteString(QStringLiteral("FULLTYPE"), def->Format(FDataTypeDefValues, ftTemplate));
  if (!IsDomain()) FDataTypeDefValues.WriteXML(e->AddChild(QStringLiteral("PROPERTIES")));
  e->WriteString(QStringLiteral("DESCRIPTION"), FDescription);
  e->WriteBoolean(QStringLiteral("PRIMARYKEY"), FPrimaryKey);
  e->WriteBoolean(QStringLiteral("REQUIRED"), FRequired);
  e->WriteBoolean(QStringLiteral("AUTOINCREMENT"), FAutoIncrement);
}

void TColumn::ReadXML(TXMLNode* Node) {
  TTableObject::ReadXML(Node);
  // The rest in one pass over the children, each name told by its length,
  // rather than a search per value: a large model has a million columns. As
  // with a search, the first element of a name counts, in any case.
  const TXMLNode *type = nullptr, *props = nullptr, *desc = nullptr;
  const TXMLNode *primary = nullptr, *required = nullptr, *autoInc = nullptr;
  for (int i = 0; i < Node->Count(); ++i) {
    const TXMLNode* child = Node->Items(i);
    const QString& n = child->Name();
    const TXMLNode** slot = nullptr;
    switch (n.size()) {
    case 4:
      if (IsElement(n, u"TYPE")) slot = &type;
      break;
    case 8:
      if (IsElement(n, u"REQUIRED")) slot = &required;
      break;
    case 10:
      if (IsElement(n, u"PROPERTIES"))
        slot = &props;
      else if (IsElement(n, u"PRIMARYKEY"))
        slot = &primary;
      break;
    case 11:
      if (IsElement(n, u"DESCRIPTION")) slot = &desc;
      break;
    case 13:
      if (IsElement(n, u"AUTOINCREMENT")) slot = &autoInc;
      break;
    default:
      break;
    }
    // Only the first element of each name is kept, as a search would find it.
    if (slot && !*slot) *slot = child;
  }
  // Only the value 1 counts as true. A missing element gives false here, unlike the other readers,
  // which keep the current value.
  const auto flag = [](const TXMLNode* e) { return e && StrToIntDef(e->Value(), 0) == 1; };
  // A new type of its own takes the file's values over its defaults, checked
  // once, rather than the defaults written first and then overwritten.
  SetDataTypeDef(type ? type->Value() : FDataTypeDef, {props});
  // A missing description clears it rather than keeping the current one.
  FDescription = desc ? desc->Value() : QString();
  FPrimaryKey = flag(primary);
  FRequired = flag(required);
  FAutoIncrement = flag(autoInc);
  // A type that does not allow auto-increment drops a flag read from the file.
  if (FAutoIncrement && !AllowAutoIncrement()) FAutoIncrement = false;
}

TInterfaceObject* TColumn::CopyInstance(TInterfaceCollection* AOwner) {
  auto* c = new TColumn(static_cast<TTableCollection*>(AOwner));
  c->Assign(this);
  return c;
}

void TColumn::Translate(TSchema2* Dest, TWriterObject* Writer) {
  if (!Dest) return;
  const QString owner = TableData() ? TableData()->Name() : QString();
  // Messages name the column as "TABLE.COLUMN".
  if (Writer) Writer->SetObjectName(owner + QLatin1Char('.') + Name());
  const QString oldType = FDataTypeDef;
  TDomainInfo info;
  if (IsDomain()) {
    // A domain column whose domain is found returns before the writer's name is reset.
    if (GetDomain(info)) return; // domains are converted with the domain list
    const TDataTypeDef* def = Dest->DefaultDataTypeDef();
    // An unknown domain falls back to the destination's default type, or to kUnmappedDataType when
    // there is none. A message names both the old and the new type.
    const QString newType = def ? def->Name() : QString::fromLatin1(kUnmappedDataType);
    if (Writer)
      Writer->WriteMessage(ConversionMessageNo::ColumnDomainUnknown, {oldType.mid(1), newType});
    FDataTypeDef = newType;
    FDataTypeDefValues.Clear();
    if (def) FDataTypeDefValues.CopyFrom(def->InputFields());
    return;
  }
  // A destination without any type raises here, and the conversion fails.
  const TDataTypeTranslation t = TranslateColumnDataType(*Dest, FDataTypeDef, FAutoIncrement);
  if (!t.Def) return;
  // A message is written only when the type name changes and the translation supplies a message
  // number.
  if (!SameText(t.Def->Name(), oldType) && Writer && t.Message)
    Writer->WriteMessage(t.Message, {oldType, t.Def->Name()});
  FDataTypeDef = UpperCase(t.Def->Name());
  FDataTypeDefValues.CopyFrom(t.Def->InputFields());
  // oldType is passed because FDataTypeDef already holds the new type.
  KeepMoneyScale(oldType, *t.Def, FDataTypeDefValues);
  // The new type decides auto-increment again, as in ChangeDataTypeDef.
  AdjustAutoIncrement(t.Def);
}

// ---------------------------------------------------------------- TColumns

TColumn* TColumns::Add(const QString& Name, const QString& DataType) {
  auto* c = static_cast<TColumn*>(NewItem());
  c->SetName(Name);
  // An empty DataType leaves the new column's type as created.
  if (!DataType.isEmpty()) c->SetDataTypeDef(DataType);
  return c;
}

QList<TColumn*> TColumns::GetPrimaryKeys() const {
  QList<TColumn*> l;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->PrimaryKey()) l.append(Items(i));
  return l;
}

QList<TColumn*> TColumns::GetForeignKeys() const {
  QList<TColumn*> l;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ForeignKey()) l.append(Items(i));
  return l;
}

QStringList TColumns::GetPrimaryKeyStrings() const {
  QStringList l;
  for (TColumn* c : GetPrimaryKeys())
    l.append(c->Name());
  return l;
}

int TColumns::PrimaryKeyCount() const {
  return static_cast<int>(GetPrimaryKeys().size());
}

QString TColumns::PrimaryKeyColumns() const {
  return GetPrimaryKeyStrings().join(QStringLiteral(", "));
}

int TColumns::AutoIncCount() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i)
    n += Items(i)->AutoIncrement() ? 1 : 0;
  return n;
}

// Empty gives false. Every named column must exist and be a primary-key column. For (A, B) where
// only A is in the key, the result is false.
bool TColumns::GetIdentifyingFlag(const QStringList& ColumnNames) const {
  if (ColumnNames.isEmpty()) return false;
  for (const QString& n : ColumnNames) {
    TColumn* c = ColumnByName(n);
    if (!c || !c->PrimaryKey()) return false;
  }
  return true;
}

// Empty gives true, since no column fails. A name without a column gives false.
bool TColumns::GetMandatoryFlag(const QStringList& ColumnNames) const {
  for (const QString& n : ColumnNames) {
    TColumn* c = ColumnByName(n);
    if (!c || !c->Required()) return false;
  }
  return true;
}

void TColumns::SetMandatoryFlag(const QStringList& ColumnNames, bool Value) {
  // Primary-key columns are skipped, so clearing the flag never touches them.
  for (const QString& n : ColumnNames)
    if (TColumn* c = ColumnByName(n); c && !c->PrimaryKey()) c->SetRequired(Value);
}

void TColumns::SetMandatory(const QStringList& List) {
  for (const QString& n : List)
    if (TColumn* c = ColumnByName(n)) c->SetRequired(true);
}

TColumn* TColumns::CreateForeignKey(TColumn* Source, const QString& Template, bool ReuseExisting,
                                    bool ConvertDomain) {
  if (!Source) return nullptr;
  // The template's COLUMN_NAME variable takes the parent column's name.
  const QString name = SubstituteMaskVar(Template, QStringLiteral("COLUMN_NAME"), Source->Name());
  if (ReuseExisting)
    if (TColumn* c = ColumnByName(name); c && c != Source) return c;
  // GenerateName starting at 0 tries the name alone first. "ID" taken gives "ID1".
  TColumn* c = Add(GenerateName(name, 0));
  c->SetRequired(Source->Required());
  c->MapDataType(Source, ConvertDomain);
  return c;
}

// Runs only when the model option is set. It moves primary-key columns to the front in their
// current order. [A, B*, C, D*] becomes [B, A, C, D] and then [B, D, A, C]. Each move goes to an
// earlier place, so the items after i stay where the loop expects them.
void TColumns::OrderPrimaryKeys() {
  TModel* m = OptionsOf(Designer());
  if (!m || !m->FOrderPrimaryKey) return;
  int target = 0;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->PrimaryKey()) Move(i, target++);
}

void TColumns::ResetKeyState() {
  for (int i = 0; i < Count(); ++i)
    Items(i)->ResetKeyState();
}

void TColumns::UpdateDomainName() {
  for (int i = 0; i < Count(); ++i)
    Items(i)->UpdateDomainName();
}

void TColumns::RemoveDomain(const QString& DomainName) {
  for (int i = 0; i < Count(); ++i)
    Items(i)->RemoveDomain(DomainName);
}

// ---------------------------------------------------------------- TIndexKey

int TIndexKey::IndexOfColumn(const QString& Name) const {
  // Names are compared ignoring case. -1 when the key does not hold the name.
  for (int i = 0; i < FColumns.size(); ++i)
    if (SameText(FColumns.at(i), Name)) return i;
  return -1;
}

// The three lists run in parallel, one entry per column: the order as ASC or DESC and an empty
// length.
void TIndexKey::AddColumn(const QString& Name, bool Descending) {
  FColumns.append(Name);
  FKeyOrder.append(Descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
  FKeyLength.append(QString());
}

void TIndexKey::ClearColumns() {
  FColumns.clear();
  FKeyOrder.clear();
  FKeyLength.clear();
}

void TIndexKey::RemoveColumn(const QString& Name) {
  // Removes every occurrence. The order and length lists are checked first, because a shorter list
  // has nothing at that index.
  for (int i = IndexOfColumn(Name); i >= 0; i = IndexOfColumn(Name)) {
    FColumns.removeAt(i);
    if (i < FKeyOrder.size()) FKeyOrder.removeAt(i);
    if (i < FKeyLength.size()) FKeyLength.removeAt(i);
  }
}

// The order and length stay at the same index. Only the column name changes.
void TIndexKey::RenameColumn(const QString& OldName, const QString& NewName) {
  for (QString& c : FColumns)
    if (SameText(c, OldName)) c = NewName;
}

// Makes the key hold exactly Items, in Items' order. A kept column keeps its order and length, and
// a new one is ascending with no length. Key (A DESC, B) given (C, A) becomes (C ASC, A DESC). The
// key's own spelling of a name is kept, and a name repeated in Items is taken once.
void TIndexKey::CopyColumns(const QStringList& Items) {
  for (const QString& n : Items)
    if (IndexOfColumn(n) < 0) AddColumn(n, false);
  for (int i = FColumns.size() - 1; i >= 0; --i) {
    const bool keep = std::any_of(Items.begin(), Items.end(),
                                  [&](const QString& n) { return SameText(n, FColumns.at(i)); });
    if (!keep) {
      FColumns.removeAt(i);
      FKeyOrder.removeAt(i);
      FKeyLength.removeAt(i);
    }
  }
  QStringList cols, orders, lengths;
  for (const QString& n : Items) {
    const int i = IndexOfColumn(n);
    if (i < 0 || cols.contains(FColumns.at(i), Qt::CaseInsensitive)) continue;
    cols.append(FColumns.at(i));
    orders.append(FKeyOrder.at(i));
    lengths.append(FKeyLength.at(i));
  }
  FColumns = cols;
  FKeyOrder = orders;
  FKeyLength = lengths;
}

QString TIndexKey::ColumnOrderText() const {
  const TSchema2* s = DesignerSchema();
  const bool lengths = s && s->IndexKeyLength();
  QStringList parts;
  for (int i = 0; i < FColumns.size(); ++i) {
    QString p = FColumns.at(i);
    const QString len = i < FKeyLength.size() ? FKeyLength.at(i).trimmed() : QString();
    // The length is shown only when the schema supports key lengths. Name with length 10 and DESC
    // reads "NAME(10) DESC".
    if (lengths && !len.isEmpty()) p += QLatin1Char('(') + len + QLatin1Char(')');
    const QString order = i < FKeyOrder.size() ? FKeyOrder.at(i) : QString();
    if (!order.isEmpty()) p += QLatin1Char(' ') + order;
    parts.append(p);
  }
  return parts.join(QStringLiteral(", "));
}

void TIndexKey::DefinePrimaryKey() {
  FPrimary = true;
  FUnique = true;
  FConstraint = true;
}

// DESC when any column is descending. Otherwise the text is empty, which means the default order
// for the whole index.
QString TIndexKey::GetIndexOrderType() const {
  for (const QString& o : FKeyOrder)
    if (SameText(o, u"DESC")) return QStringLiteral("DESC");
  return QString();
}

bool TIndexKey::Valid() const {
  return !FColumns.isEmpty() && !Name().trimmed().isEmpty();
}

// Primary wins over unique, and unique over the index type. A unique key that is no constraint
// reads "UNIQUE INDEX".
QString TIndexKey::KeyType() const {
  if (FPrimary) return QStringLiteral("PRIMARY KEY");
  if (FUnique)
    return FConstraint ? QStringLiteral("UNIQUE CONSTRAINT") : QStringLiteral("UNIQUE INDEX");
  if (!FIndexType.isEmpty()) return FIndexType + QStringLiteral(" INDEX");
  return QStringLiteral("DEFAULT INDEX");
}

void TIndexKey::CountUnique(const QString& AName, int& Count) {
  // Compared with the schema-qualified name, so same-named keys in different schemas count apart.
  if (SameText(AName, UniqueName())) ++Count;
}

void TIndexKey::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("INDEXKEY"));
  TTableObject::WriteXML(e);
  e->WriteString(QStringLiteral("NAMEMASK"), FNameMask);
  e->WriteBoolean(QStringLiteral("PRIMARY"), FPrimary);
  e->WriteBoolean(QStringLiteral("UNIQUE"), FUnique);
  e->WriteBoolean(QStringLiteral("CONSTRAINT"), FConstraint);
  e->WriteString(QStringLiteral("INDEXTYPE"), FIndexType);
  // The three lists are written as comma text. ReadXML restores them in the same order.
  e->WriteString(QStringLiteral("COLUMNS"), ToCommaText(FColumns));
  e->WriteString(QStringLiteral("KEYORDER"), ToCommaText(FKeyOrder));
  e->WriteString(QStringLiteral("KEYLENGTH"), ToCommaText(FKeyLength));
  FProperties.WriteXML(e->AddChild(QStringLiteral("PROPERTIES")));
  e->WriteString(QStringLiteral("STORAGE"), FStorage);
  e->WriteString(QStringLiteral("COMMENTS"), FComment);
  e->WriteString(QStringLiteral("RELID"), FRelationshipID);
}

void TIndexKey::ReadXML(TXMLNode* Node) {
  TTableObject::ReadXML(Node);
  // The mask is read right after the base, so the name derives from the table name read earlier.
  ReadMaskedName(Node);
  FPrimary = Node->ReadBoolean(u"PRIMARY", FPrimary);
  FUnique = Node->ReadBoolean(u"UNIQUE", FUnique);
  FConstraint = Node->ReadBoolean(u"CONSTRAINT", FConstraint);
  FIndexType = Node->ReadString(u"INDEXTYPE", FIndexType);
  FColumns = FromCommaText(Node->ReadString(u"COLUMNS", ToCommaText(FColumns)));
  FKeyOrder = FromCommaText(Node->ReadString(u"KEYORDER", ToCommaText(FKeyOrder)));
  FKeyLength = FromCommaText(Node->ReadString(u"KEYLENGTH", ToCommaText(FKeyLength)));
  // A list of only blank names, as an empty COLUMNS value may read, is cleared together with its
  // orders and lengths.
  const bool any = std::any_of(FColumns.begin(), FColumns.end(),
                               [](const QString& c) { return !c.trimmed().isEmpty(); });
  if (!any) {
    FColumns.clear();
    FKeyOrder.clear();
    FKeyLength.clear();
  }
  // Pads the lists to line up with the columns. COLUMNS "A,B" with KEYORDER "DESC" gives DESC, ASC
  // and two empty lengths.
  while (FKeyOrder.size() < FColumns.size())
    FKeyOrder.append(QStringLiteral("ASC"));
  while (FKeyLength.size() < FColumns.size())
    FKeyLength.append(QString());
  // Properties are read only when the element exists. Otherwise they keep their current values.
  if (TXMLNode* props = Node->Find(u"PROPERTIES")) FProperties.ReadXML(props);
  FStorage = Node->ReadString(u"STORAGE", FStorage);
  FComment = Node->ReadString(u"COMMENTS", FComment);
  FRelationshipID = Node->ReadString(u"RELID", FRelationshipID);
}

void TIndexKey::Translate(TSchema2* Dest, TWriterObject* Writer) {
  if (!Dest) return;
  // An index type the destination does not list is dropped with a message. Only keys for which
  // Index() holds are checked.
  if (Index() && !FIndexType.isEmpty() &&
      !Dest->IndexTypes().contains(FIndexType, Qt::CaseInsensitive)) {
    if (Writer)
      Writer->WriteMessage(ConversionMessageNo::IndexTypeNotSupported, {FIndexType, Name()});
    FIndexType.clear();
  }
  // The destination's index properties are taken over.
  FProperties.CopyFrom(Dest->IndexProperties());
  // A destination without per-column order gets one order for all columns, DESC when any column is
  // descending. (DESC, ASC) becomes (DESC, DESC) with a message. All ASC, or all DESC, stays
  // untouched.
  if (!Dest->IndexKeyOrder() && !FKeyOrder.isEmpty()) {
    const QString order = GetIndexOrderType();
    // A blank order counts as ascending.
    const bool mixed =
        !order.isEmpty() && std::any_of(FKeyOrder.begin(), FKeyOrder.end(),
                                        [](const QString& o) { return !SameText(o, u"DESC"); });
    if (mixed) {
      if (Writer) Writer->WriteMessage(ConversionMessageNo::IndexSortOrderNotSupported, {order});
      for (QString& o : FKeyOrder)
        o = order;
    }
  }
}

// ---------------------------------------------------------------- TIndexKeys

void TIndexKeys::SortItems() {
  // The texts compared are made once per key, not at every comparison.
  std::vector<std::pair<QString, TIndexKey*>> keys;
  for (int i = 0; i < Count(); ++i)
    keys.emplace_back(QString::number(Items(i)->SortIndex()) + QLatin1Char(' ') + Items(i)->Name(),
                      Items(i));
  // A stable sort, so equal texts keep their order. The number is compared as text, so "10 X"
  // sorts before "2 Y".
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
  // Places the item that belongs at each position in turn. Positions before i are already final.
  for (int i = 0; i < static_cast<int>(keys.size()); ++i)
    if (Items(i) != keys[static_cast<size_t>(i)].second)
      Move(IndexOf(keys[static_cast<size_t>(i)].second), i);
}

QList<TIndexKey*> TIndexKeys::GetIndexes() const {
  QList<TIndexKey*> l;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Index()) l.append(Items(i));
  return l;
}

QList<TIndexKey*> TIndexKeys::GetUniqueConstraints() const {
  QList<TIndexKey*> l;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->UniqueConstraint()) l.append(Items(i));
  return l;
}

QList<TIndexKey*> TIndexKeys::GetPrimaryKeys() const {
  QList<TIndexKey*> l;
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->FPrimary) l.append(Items(i));
  return l;
}

TIndexKey* TIndexKeys::LocatePrimaryKey() const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->FPrimary) return Items(i);
  return nullptr;
}

// The primary key is never returned, even when its name matches.
TIndexKey* TIndexKeys::LocateKey(const QString& AName) const {
  for (int i = 0; i < Count(); ++i)
    if (!Items(i)->FPrimary && SameText(Items(i)->Name(), AName)) return Items(i);
  return nullptr;
}

// Matches the relationship's object ID exactly. The first matching key is returned.
TIndexKey* TIndexKeys::GetRelationshipIndex(const QString& AObjectID) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->FRelationshipID == AObjectID) return Items(i);
  return nullptr;
}

void TIndexKeys::RemoveColumn(const QString& Name) {
  for (int i = 0; i < Count(); ++i)
    Items(i)->RemoveColumn(Name);
}

void TIndexKeys::RenameColumn(const QString& OldName, const QString& NewName) {
  for (int i = 0; i < Count(); ++i)
    Items(i)->RenameColumn(OldName, NewName);
}

bool TIndexKeys::ContainsColumn(const QString& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ContainsColumn(Name)) return true;
  return false;
}

TIndexKey* TIndexKeys::CreateIndex() {
  auto* k = static_cast<TIndexKey*>(NewItem());
  TModel* m = OptionsOf(Designer());
  // The mask is made unique from 1, so the first index is "IX_%TABLE_NP%1", which expands to "IX_"
  // plus the table's object name plus "1". The new index is not a constraint.
  k->SetNameMask(GenerateNameMask(m ? m->FIndexKeyNameTPL : QStringLiteral("IX_%TABLE_NP%"), 1));
  k->ParentNameChanged();
  k->FConstraint = false;
  return k;
}

TIndexKey* TIndexKeys::CreatePrimaryKeyConstraint() {
  auto* k = static_cast<TIndexKey*>(NewItem());
  TModel* m = OptionsOf(Designer());
  // The mask is not made unique: a table is expected to hold one primary key.
  k->SetNameMask(m ? m->FPKConstraintNameTPL : QStringLiteral("PK_%TABLE_NP%"));
  k->ParentNameChanged();
  k->DefinePrimaryKey();
  return k;
}

// The column flags follow the key's columns. Key names with no column are ignored, and with no key
// object the flags are left alone.
void TIndexKeys::UpdatePrimaryKeyColumns(TColumns* Columns) {
  TIndexKey* pk = LocatePrimaryKey();
  if (!pk || !Columns) return;
  for (int i = 0; i < Columns->Count(); ++i)
    Columns->Items(i)->SetPrimaryKey(false);
  for (const QString& n : pk->FColumns)
    if (TColumn* c = Columns->ColumnByName(n)) c->SetPrimaryKey(true);
  Columns->OrderPrimaryKeys();
}

void TIndexKeys::UpdatePrimaryKeyConstraint(TColumns* Columns) {
  TIndexKey* pk = LocatePrimaryKey();
  if (!pk || !Columns) return;
  // The key's columns follow the flagged columns, in column order.
  pk->CopyColumns(Columns->GetPrimaryKeyStrings());
}

void TIndexKeys::ResolveParentKey(TDbRelation* Relationship) {
  TRelationshipData* r = Relationship ? Relationship->RelationData() : nullptr;
  if (!r) return;
  // The primary key is preferred when its column set matches. Otherwise the first unique
  // non-primary key with that set is used. When none matches, FParentKey stays as it was.
  if (TIndexKey* pk = LocatePrimaryKey(); pk && SameColumnSet(pk->FColumns, r->FSourceColumns)) {
    r->FParentKey = QStringLiteral("PRIMARY KEY");
    return;
  }
  for (int i = 0; i < Count(); ++i) {
    TIndexKey* k = Items(i);
    if (!k->FPrimary && k->FUnique && SameColumnSet(k->FColumns, r->FSourceColumns)) {
      r->FParentKey = k->Name();
      return;
    }
  }
}

void TIndexKeys::SynchronizeRelationships(const QList<TDbRelation*>& Relations) {
  auto find = [&](const QString& id) -> TDbRelation* {
    for (TDbRelation* r : Relations)
      if (r->ObjectID() == id) return r;
    return nullptr;
  };
  // Runs backwards because keys are deleted during the loop. A relationship index is kept and
  // refitted only when its relationship is in Relations and still wants an auto index. All others
  // are deleted.
  for (int i = Count() - 1; i >= 0; --i) {
    TIndexKey* k = Items(i);
    if (k->FRelationshipID.isEmpty()) continue;
    TDbRelation* r = find(k->FRelationshipID);
    if (r && r->RelationData() && r->RelationData()->FFKAutoIndex)
      k->CopyColumns(r->RelationData()->FTargetColumns);
    else
      delete k;
  }
  TModel* m = OptionsOf(Designer());
  // Relations are the relationships whose child is this table (see TDbTable::Update). Each one
  // wanting an auto index and lacking one gets a new one. Index 0 names the first
  // "IX_FK_%TABLE_NP%", the second …1.
  for (TDbRelation* r : Relations) {
    TRelationshipData* d = r->RelationData();
    if (!d || !d->FFKAutoIndex) continue;
    TIndexKey* k = GetRelationshipIndex(r->ObjectID());
    if (!k) {
      k = static_cast<TIndexKey*>(NewItem());
      k->SetNameMask(GenerateNameMask(
          m ? m->FFKConstraintIndexNameTPL : QStringLiteral("IX_FK_%TABLE_NP%"), 0));
      k->ParentNameChanged();
      k->FRelationshipID = r->ObjectID();
    }
    k->CopyColumns(d->FTargetColumns);
  }
  // New keys are added at the end, so sorting restores the order by sort index and name.
  SortItems();
}

// ---------------------------------------------------------------- TTrigger

bool TTrigger::ContainsColumn(const QString& Name) const {
  // A column counts when the trigger's code refers to it, or when it is the auto-increment column,
  // compared ignoring case.
  return ContainsColumnRef(FCode, Name) || (!FAI_Column.isEmpty() && SameText(FAI_Column, Name));
}

void TTrigger::RenameColumn(const QString& OldName, const QString& NewName) {
  FCode = RenameColumnRef(FCode, OldName, NewName);
  if (SameText(FAI_Column, OldName)) FAI_Column = NewName;
}

void TTrigger::RemoveColumn(const QString& Name) {
  FCode = RemoveColumnRef(FCode, Name);
  // The auto-increment column is cleared when it is the removed column.
  if (SameText(FAI_Column, Name)) FAI_Column.clear();
}

void TTrigger::CountUnique(const QString& AName, int& Count) {
  if (SameText(AName, UniqueName())) ++Count;
}

void TTrigger::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("TRIGGER"));
  TTableObject::WriteXML(e);
  e->WriteString(QStringLiteral("NAMEMASK"), FNameMask);
  e->WriteString(QStringLiteral("DESC"), FDesc);
  e->WriteString(QStringLiteral("CODE"), FCode);
  e->WriteBoolean(QStringLiteral("AI_ENABLED"), FAI_Enabled);
  e->WriteString(QStringLiteral("AI_COLUMN"), FAI_Column);
  e->WriteString(QStringLiteral("AI_SEQUENCE"), FAI_Sequence);
  e->WriteBoolean(QStringLiteral("AI_USERDEFINED"), FAI_UserDefined);
  e->WriteBoolean(QStringLiteral("EXPORT"), FExportScript);
  e->WriteString(QStringLiteral("COMMENTS"), FComment);
}

void TTrigger::ReadXML(TXMLNode* Node) {
  TTableObject::ReadXML(Node);
  ReadMaskedName(Node);
  FDesc = Node->ReadString(u"DESC", FDesc);
  FCode = Node->ReadString(u"CODE", FCode);
  FAI_Enabled = Node->ReadBoolean(u"AI_ENABLED", FAI_Enabled);
  FAI_Column = Node->ReadString(u"AI_COLUMN", FAI_Column);
  FAI_Sequence = Node->ReadString(u"AI_SEQUENCE", FAI_Sequence);
  FAI_UserDefined = Node->ReadBoolean(u"AI_USERDEFINED", FAI_UserDefined);
  FExportScript = Node->ReadBoolean(u"EXPORT", FExportScript);
  // A missing COMMENTS element clears the comment rather than keeping the current one.
  FComment = Node->ReadString(u"COMMENTS", QString());
}

void TTrigger::Translate(TSchema2* Dest, TWriterObject* Writer) {
  // Only a trigger that uses a sequence is checked. The sequence is looked up by name in the
  // model's sequences.
  if (!Dest || FAI_Sequence.isEmpty()) return;
  TInterfaceControl* d = Designer();
  TSequences* sequences = d ? d->Sequences() : nullptr;
  auto* s = sequences ? static_cast<TSequence*>(sequences->LocateName(FAI_Sequence)) : nullptr;
  int message = 0;
  // A missing sequence, a generator in a destination without generators, or a sequence in one
  // without sequences each clears the reference with a message. The trigger itself is kept.
  if (!s)
    message = ConversionMessageNo::TriggerUnknownSequence;
  else if (s->CounterType() == aitGenerator && !Dest->UseGenerators())
    message = ConversionMessageNo::TriggerUnknownGenerator;
  else if (s->CounterType() == aitSequence && !Dest->UseSequences())
    message = ConversionMessageNo::TriggerUnknownSequence;
  if (!message) return;
  if (Writer) Writer->WriteMessage(message, {Name(), FAI_Sequence});
  FAI_Sequence.clear();
}

void TTriggers::Translate(TSchema2* Dest, TWriterObject* Writer) {
  if (!Dest || Count() == 0) return;
  const QString owner = TableData() ? TableData()->Name() : QString();
  if (Writer) Writer->SetObjectName(owner + QStringLiteral(".triggers"));
  // A destination without triggers loses every trigger of the table, with one message naming the
  // table.
  if (!Dest->UseTriggers()) {
    if (Writer) Writer->WriteMessage(ConversionMessageNo::TriggersNotSupported, {owner});
    Clear();
    return;
  }
  if (Writer) Writer->WriteMessage(ConversionMessageNo::CheckTriggerSyntax, {owner});
  // Each trigger then checks its own sequence.
  TInterfaceCollection::Translate(Dest, Writer);
}

bool TTriggers::ContainsColumn(const QString& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ContainsColumn(Name)) return true;
  return false;
}

void TTriggers::RenameColumn(const QString& OldName, const QString& NewName) {
  for (int i = 0; i < Count(); ++i)
    Items(i)->RenameColumn(OldName, NewName);
}

void TTriggers::RemoveColumn(const QString& Name) {
  for (int i = 0; i < Count(); ++i)
    Items(i)->RemoveColumn(Name);
}

// The first trigger whose auto-increment column is AColumn, ignoring case.
TTrigger* TTriggers::GetAutoIncrementTrigger(const QString& AColumn) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->FAI_Column, AColumn)) return Items(i);
  return nullptr;
}

// ---------------------------------------------------------------- TCheckConstraint

void TCheckConstraint::CountUnique(const QString& AName, int& Count) {
  if (SameText(AName, UniqueName())) ++Count;
}

void TCheckConstraint::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("CHECKCONSTRAINT"));
  TTableObject::WriteXML(e);
  e->WriteString(QStringLiteral("NAMEMASK"), FNameMask);
  e->WriteString(QStringLiteral("CONDITION"), FCondition);
  e->WriteString(QStringLiteral("DESC"), FDescription);
  e->WriteString(QStringLiteral("COMMENTS"), FComments);
}

void TCheckConstraint::ReadXML(TXMLNode* Node) {
  TTableObject::ReadXML(Node);
  ReadMaskedName(Node);
  FCondition = Node->ReadString(u"CONDITION", FCondition);
  FDescription = Node->ReadString(u"DESC", FDescription);
  FComments = Node->ReadString(u"COMMENTS", QString());
}

void TCheckConstraints::Translate(TSchema2* Dest, TWriterObject* Writer) {
  if (!Dest || Count() == 0) return;
  const QString owner = TableData() ? TableData()->Name() : QString();
  // Check constraints are not converted one by one. They are either all dropped, or kept with a
  // reminder to check their syntax.
  if (!Dest->UseCheckConstraints()) {
    if (Writer) Writer->WriteMessage(ConversionMessageNo::CheckConstraintsNotSupported, {owner});
    Clear();
  } else if (Writer) {
    Writer->WriteMessage(ConversionMessageNo::CheckConstraintSyntax, {owner});
  }
}

bool TCheckConstraints::ContainsColumn(const QString& Name) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->ContainsColumn(Name)) return true;
  return false;
}

void TCheckConstraints::RenameColumn(const QString& OldName, const QString& NewName) {
  for (int i = 0; i < Count(); ++i)
    Items(i)->RenameColumn(OldName, NewName);
}

void TCheckConstraints::RemoveColumn(const QString& Name) {
  for (int i = 0; i < Count(); ++i)
    Items(i)->RemoveColumn(Name);
}

// ---------------------------------------------------------------- TTableData

TTableData::TTableData(TObjectDataList* AOwner)
    : TObjectData(AOwner), FColumns(std::make_unique<TColumns>(AOwner->Designer(), this)),
      FIndexKeys(std::make_unique<TIndexKeys>(AOwner->Designer(), this)),
      FTriggers(std::make_unique<TTriggers>(AOwner->Designer(), this)),
      FCheckConstraints(std::make_unique<TCheckConstraints>(AOwner->Designer(), this)) {
  // The base SetName skips the cascade to masked names. The primary key created below derives its
  // own name.
  TObjectData::SetName(QStringLiteral("TABLE"));
  // Reading replaces the keys with the element's own.
  if (!AOwner->ReadingItems()) FIndexKeys->CreatePrimaryKeyConstraint();
}

TTableData::~TTableData() {
  DetachFromOwner();
}

void TTableData::SetName(const QString& Value) {
  // An identical name, compared with case, changes nothing. A change in case alone still
  // re-derives the masked names.
  if (Value == FName) return;
  TObjectData::SetName(Value);
  FIndexKeys->ParentNameChanged();
  FCheckConstraints->ParentNameChanged();
  FTriggers->ParentNameChanged();
}

// Any tag other than these three throws, so callers test IsTableLevelTag before asking.
QString TTableData::GetValue(const QString& Tag) const {
  if (SameText(Tag, u"TABLE_NAME")) {
    TInterfaceControl* d = Designer();
    // TABLE_NAME goes through the designer's FormatObjectName. The U_ tags return the schema part
    // and the object part unformatted.
    return d ? d->FormatObjectName(FName) : FName;
  }
  if (SameText(Tag, u"U_TABLE_SP")) return SchemaName();
  if (SameText(Tag, u"U_TABLE_NP")) return ObjectName();
  throw EQvError(QStringLiteral("Invalid tag in TableData.GetValue"));
}

// Text without "%" is returned as trimmed. For example, "PK_%TABLE_NP%" becomes "PK_" followed by
// the table's object name.
QString TTableData::FormatText(const QString& Source) const {
  const QString text = TrimScriptText(Source);
  if (!text.contains(QLatin1Char('%'))) return text;
  // One pass over the mask: a "%" inside the table name is never read as a
  // variable, so derived names keep the whole table name.
  return ExpandMask(text, [this](const QString& var, QString& value) {
    if (SameText(var, u"TABLE_NP"))
      value = ObjectName();
    else if (SameText(var, u"TABLE_SP"))
      value = SchemaName();
    else if (SameText(var, u"TABLE_NAME"))
      value = FName;
    else
      return false;
    return true;
  });
}

QString TTableData::FormatScript(const QString& Source) const {
  // Most scripts of a table are empty or plain: nothing to build tokens for.
  if (!Source.contains(QLatin1Char('%')) && !Source.contains(QLatin1Char('[')))
    return TrimScriptText(Source);
  TInterfaceControl* d = Designer();
  auto enclose = [d](const QString& n) { return d ? d->EncloseIdentifier(n) : n; };
  const TSchema2* schema = d ? d->Schema2() : nullptr;
  // The table tokens come before the columns, and the columns follow in column order, so the first
  // token that matches at a position wins.
  QList<QPair<QString, QString>> tokens{
      {QStringLiteral("%TABLE_NAME%"), d ? d->FormatObjectName(FName) : FName},
      {QStringLiteral("%TABLE_NP%"), enclose(ObjectName())},
      {QStringLiteral("%TABLE_SP%"), enclose(SchemaName())},
      {QStringLiteral("%TERM%"), schema ? schema->GetScriptTerminator() : QString()}};
  for (int i = 0; i < FColumns->Count(); ++i) {
    const QString n = FColumns->Items(i)->Name();
    // Each column's name in square brackets becomes its enclosed identifier, so "[ID] > 0" turns
    // into the enclosed ID followed by " > 0".
    tokens.append({QLatin1Char('[') + n + QLatin1Char(']'), enclose(n)});
  }
  return ReplaceTokensOnce(TrimScriptText(Source), tokens);
}

void TTableData::RemoveColumn(TColumn* Column) {
  // Only a column of this table is handled. Its references in keys, triggers, checks and scripts
  // are removed, but the column itself is not deleted here.
  if (!Column || Column->Owner() != FColumns.get()) return;
  const QString n = Column->Name();
  FIndexKeys->RemoveColumn(n);
  FTriggers->RemoveColumn(n);
  FCheckConstraints->RemoveColumn(n);
  FScriptBeforeCreate = RemoveColumnRef(FScriptBeforeCreate, n);
  FScriptAfterCreate = RemoveColumnRef(FScriptAfterCreate, n);
}

bool TTableData::ColumnReferenced(const QString& Name) const {
  // True when any key, check, trigger or script of the table still refers to the column.
  return FIndexKeys->ContainsColumn(Name) || FCheckConstraints->ContainsColumn(Name) ||
         FTriggers->ContainsColumn(Name) || ContainsColumnRef(FScriptBeforeCreate, Name) ||
         ContainsColumnRef(FScriptAfterCreate, Name);
}

// Copies the primary key of Source, which must be another table. Columns take the flag by name,
// ignoring case. The key object follows Source's key and is created when Source has one and this
// table does not. Without a source key, the own key is emptied.
void TTableData::SyncPrimaryKey(TTableData* Source) {
  if (!Source || Source == this) return;
  const QStringList names = Source->FColumns->GetPrimaryKeyStrings();
  for (int i = 0; i < FColumns->Count(); ++i) {
    TColumn* c = FColumns->Items(i);
    c->SetPrimaryKey(names.contains(c->Name(), Qt::CaseInsensitive));
  }
  TIndexKey* mine = FIndexKeys->LocatePrimaryKey();
  if (mine) mine->CopyColumns(names);
  TIndexKey* theirs = Source->FIndexKeys->LocatePrimaryKey();
  if (theirs) {
    if (!mine) mine = FIndexKeys->CreatePrimaryKeyConstraint();
    mine->Assign(theirs);
  } else if (mine) {
    mine->ClearColumns();
  }
}

QString TTableData::GetVariable(const QString& Tag, bool& Valid) const {
  // Lines are name=value. A line without "=" is a name with an empty value. The first line whose
  // name matches, ignoring case, wins.
  for (const QString& line : FVariables) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? line : line.left(eq);
    if (SameText(name, Tag)) {
      Valid = true;
      return eq < 0 ? QString() : line.mid(eq + 1);
    }
  }
  Valid = false;
  return QString();
}

void TTableData::UpdateVariables(const QStringList& VarLog) {
  auto nameOf = [](const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.left(eq);
  };
  // Each entry is a two-character operation followed by name=value. "01" adds the name if it is
  // missing, "02" renames it to value while keeping the line's value, and "03" deletes every line
  // of that name. "02OLD=NEW" turns "OLD=5" into "NEW=5". Keys shorter than two characters and
  // unknown operations are ignored.
  for (const QString& entry : VarLog) {
    const QString key = nameOf(entry);
    if (key.size() < 2) continue;
    const QString op = key.left(2);
    const QString name = key.mid(2);
    // With no "=" the value starts past the end and is empty.
    const QString value = entry.mid(key.size() + 1);
    if (op == u"01") {
      bool valid = false;
      GetVariable(name, valid);
      if (!valid) FVariables.append(name + QLatin1Char('='));
    } else if (op == u"02") {
      for (QString& line : FVariables)
        if (SameText(nameOf(line), name)) line = value + line.mid(nameOf(line).size());
    } else if (op == u"03") {
      for (int i = FVariables.size() - 1; i >= 0; --i)
        if (SameText(nameOf(FVariables.at(i)), name)) FVariables.removeAt(i);
    }
  }
}

void TTableData::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("DATA"));
  TObjectData::WriteXML(e);
  FColumns->WriteXML(e);
  // The collections are written in the same order that ReadXML reads them.
  FIndexKeys->WriteXML(e);
  FCheckConstraints->WriteXML(e);
  FTriggers->WriteXML(e);
  e->WriteString(QStringLiteral("BC_SCRIPT"), FScriptBeforeCreate);
  e->WriteString(QStringLiteral("AC_SCRIPT"), FScriptAfterCreate);
  e->WriteString(QStringLiteral("STORAGE"), FStorage);
  // Strictly delimited: only ";" separates, and only a line holding ";" or a
  // double quote is quoted. Blanks are part of a value.
  QStringList lines;
  for (const QString& line : FVariables)
    lines.append(QuoteField(line, u';'));
  e->WriteString(QStringLiteral("VARIABLES"), lines.join(u';'));
}

void TTableData::ReadXML(TXMLNode* Node, bool ReadID) {
  if (!Node) return;
  TObjectData::ReadXML(Node, ReadID); // the name first: masks derive from it
  FColumns->ReadXML(Node);
  FIndexKeys->ReadXML(Node);
  FCheckConstraints->ReadXML(Node);
  FTriggers->ReadXML(Node);
  FScriptBeforeCreate = Node->ReadString(u"BC_SCRIPT", FScriptBeforeCreate);
  FScriptAfterCreate = Node->ReadString(u"AC_SCRIPT", FScriptAfterCreate);
  FStorage = Node->ReadString(u"STORAGE", FStorage);
  // Without a VARIABLES element, the current variables are kept.
  if (Node->Find(u"VARIABLES"))
    // Earlier files quoted lines with blanks too; the strict reader unquotes them.
    FVariables = SplitQuotedText(Node->ReadString(u"VARIABLES", QString()), u';', false);
}

// ---------------------------------------------------------------- TDbTable

TDbTable::TDbTable(TDesignObjectList* AOwner) : TBoxObject(AOwner, dotTable) {
  FObjectStyle = TDesignObjectStyle{osAutoSize, osSyncObject};
  // The box starts at 90 by 60.
  SetBoundsRect(QRect(0, 0, 90, 60));
  FResized = false;
  InitObject();
}

TObjectDataList* TDbTable::DataList() const {
  TInterfaceControl* d = Designer();
  return d ? d->TableList() : nullptr;
}

void TDbTable::SetDefaultStyle() {
  FFontData.clear();
  FCaptionTextColor = RGBColor(128, 0, 0);
  FCaptionFillColor = RGBColor(255, 255, 255);
  FCaptionGradient = 0;
  FCaptionGradientColor = RGBColor(255, 255, 255);
  FCaptionAlignment = 0;
  FBorderColor = RGBColor(0, 0, 0);
  FBackgroundColor = RGBColor(255, 255, 255);
  FDividerColor = RGBColor(128, 128, 128);
  FColumnTextColor = RGBColor(0, 0, 0);
  FPrimaryKeyTextColor = RGBColor(0, 0, 0);
  FIndexKeyTextColor = RGBColor(0, 0, 0);
  FForeignkeyTextColor = RGBColor(0, 128, 0);
  FHeaderTextStyle = QStringLiteral("B");
  FPrimaryKeyTextStyle.clear();
  FIndexKeyTextStyle = QStringLiteral("BI");
  FForeignKeyTextStyle = QStringLiteral("U");
}

// Tables, relationships and views share one name space. Any other type never clashes, and names
// are compared ignoring case.
bool TDbTable::CompareName(TDesignObject* AObject) const {
  if (!AObject) return false;
  const TDesignObjectType t = AObject->ObjectType();
  if (t != dotTable && t != dotRelationship && t != dotView) return false;
  return SameText(AObject->CheckName(), CheckName());
}

void TDbTable::CountUnique(const QString& AName, int& Count) {
  // The table's own name is counted first, then every key, trigger and check by its
  // schema-qualified name.
  TDesignObject::CountUnique(AName, Count);
  if (TTableData* d = TableData()) {
    d->IndexKeys()->CountUnique(AName, Count);
    d->Triggers()->CountUnique(AName, Count);
    d->CheckConstraints()->CountUnique(AName, Count);
  }
}

TInterfaceObject* TDbTable::CopyInstance(TInterfaceCollection* AOwner) {
  auto* t = new TDbTable(static_cast<TDesignObjectList*>(AOwner));
  t->Assign(this);
  return t;
}

QList<TDbRelation*> TDbTable::GetPrimaryKeyRelations() const {
  QList<TDbRelation*> l;
  // Relationships where this table is the parent. The cast takes every connector returned by
  // GetRelations to be a relationship.
  for (TDbConnector* c : GetRelations(grALL))
    if (c->SourceID() == ObjectID()) l.append(static_cast<TDbRelation*>(c));
  return l;
}

QList<TDbRelation*> TDbTable::GetForeignKeyConstraints() const {
  QList<TDbRelation*> l;
  // Relationships where this table is the child, so the ones whose columns it holds.
  for (TDbConnector* c : GetRelations(grALL))
    if (c->TargetID() == ObjectID()) l.append(static_cast<TDbRelation*>(c));
  return l;
}

bool TDbTable::RenameColumn(const QString& OldName, const QString& NewName) {
  TRenameGuard guard;
  return RenameColumn(OldName, NewName, guard);
}

bool TDbTable::RenameColumn(const QString& OldName, const QString& NewName, TRenameGuard& Guard) {
  TTableData* d = TableData();
  if (!d) return false;
  // Each table and old name once per cascade: a case-only rename through a
  // cycle of relationships would otherwise come back here for ever.
  const QString key = d->ID() + QLatin1Char('\n') + OldName.toCaseFolded();
  if (Guard.contains(key)) return false;
  Guard.insert(key);
  TColumn* c = d->Columns()->ColumnByName(OldName);
  // The key goes into the guard before the checks, so an old name that failed once is not tried
  // again within the cascade. CheckName refuses a new name already in use.
  if (!c || !d->Columns()->CheckName(c, NewName)) return false;
  c->SetName(NewName);
  d->IndexKeys()->RenameColumn(OldName, NewName);
  d->Triggers()->RenameColumn(OldName, NewName);
  d->CheckConstraints()->RenameColumn(OldName, NewName);
  d->FScriptBeforeCreate = RenameColumnRef(d->FScriptBeforeCreate, OldName, NewName);
  d->FScriptAfterCreate = RenameColumnRef(d->FScriptAfterCreate, OldName, NewName);
  // The main page holds every relationship once; other pages share them.
  for (TDbConnector* r : GetRelations(grALL))
    static_cast<TDbRelation*>(r)->RenameColumn(this, OldName, NewName, Guard);
  return true;
}

QStringList TDbTable::GetParentKeyNames() const {
  // The list always begins with the two fixed entries. After them come the unique keys other than
  // the primary key, in key order.
  QStringList l{QStringLiteral("-- UNDEFINED --"), QStringLiteral("PRIMARY KEY")};
  if (TIndexKeys* k = IndexKeys())
    for (int i = 0; i < k->Count(); ++i)
      if (k->Items(i)->FUnique && !k->Items(i)->FPrimary) l.append(k->Items(i)->Name());
  return l;
}

QStringList TDbTable::GetParentKeyColumns(const QString& KeyName) const {
  TIndexKeys* keys = IndexKeys();
  if (!keys) return {};
  // Only the exact text "PRIMARY KEY" selects the primary key. An unknown key name gives an empty
  // list.
  if (KeyName != u"PRIMARY KEY") {
    TIndexKey* k = keys->LocateKey(KeyName);
    return k ? k->FColumns : QStringList();
  }
  TIndexKey* pk = keys->LocatePrimaryKey();
  // The primary key object's columns are preferred. The flagged columns are used when the key is
  // missing or empty.
  if (pk && !pk->FColumns.isEmpty()) return pk->FColumns;
  return Columns()->GetPrimaryKeyStrings();
}

void TDbTable::RegenerateRelationshipNames() {
  for (TDbConnector* r : GetRelations(grALL))
    static_cast<TDbRelation*>(r)->RegenerateName();
}

bool TDbTable::ContainsDomain(const QString& DomainName) const {
  TColumns* cols = Columns();
  for (int i = 0; cols && i < cols->Count(); ++i) {
    TDomainInfo info;
    if (cols->Items(i)->GetDomain(info) && SameText(info.Name, DomainName)) return true;
  }
  return false;
}

void TDbTable::RemoveDomain(const QString& DomainName) {
  if (TColumns* cols = Columns()) cols->RemoveDomain(DomainName);
}

void TDbTable::GetDomainColumns(const QString& Name, TStringObjects& Strings) {
  TColumns* cols = Columns();
  for (int i = 0; cols && i < cols->Count(); ++i) {
    TDomainInfo info;
    if (cols->Items(i)->GetDomain(info) && SameText(info.Name, Name))
      Strings.append({this->Name() + QLatin1Char('.') + cols->Items(i)->Name(), this});
  }
}

void TDbTable::CountSequenceUsage(const QString& ASequenceName, int& Count) const {
  if (!TableData()) return;
  TTriggers* t = TableData()->Triggers();
  for (int i = 0; i < t->Count(); ++i)
    if (SameText(t->Items(i)->FAI_Sequence, ASequenceName)) ++Count;
}

void TDbTable::UpdateAutoIncrement(const QString& OldName, const QString& NewName) {
  if (!TableData()) return;
  TTriggers* t = TableData()->Triggers();
  for (int i = 0; i < t->Count(); ++i)
    if (SameText(t->Items(i)->FAI_Sequence, OldName)) t->Items(i)->FAI_Sequence = NewName;
}

void TDbTable::UpdatePrimaryKeyColumns() {
  if (TTableData* d = TableData()) d->IndexKeys()->UpdatePrimaryKeyColumns(d->Columns());
}

void TDbTable::UpdatePrimaryKeyConstraint() {
  if (TTableData* d = TableData()) d->IndexKeys()->UpdatePrimaryKeyConstraint(d->Columns());
}

void TDbTable::Update() {
  TTableData* d = TableData();
  if (!d) return;
  TColumns* cols = d->Columns();
  cols->UpdateDomainName();
  // The current foreign keys are taken before the reset, so the columns that stop being foreign
  // keys can be found once the counts are rebuilt.
  const QList<TColumn*> former = cols->GetForeignKeys();
  cols->ResetKeyState();
  const QList<TDbRelation*> rels = GetForeignKeyConstraints();
  // Each child column counts once per relationship that names it. A column used by two
  // relationships gets 2. A mandatory parent makes it required, and the flag is never cleared
  // here.
  for (TDbRelation* r : rels) {
    TRelationshipData* rd = r->RelationData();
    if (!rd) continue;
    for (const QString& n : rd->FTargetColumns)
      if (TColumn* c = cols->ColumnByName(n)) {
        ++c->FForeignKeyCnt;
        if (rd->FParentMandatory) c->SetRequired(true);
      }
  }
  d->IndexKeys()->SynchronizeRelationships(rels);
  TModel* m = OptionsOf(Designer());
  // Only with the model's auto-delete option: a former foreign-key column is deleted when it is no
  // longer a foreign key, not a primary key, and not referred to by any key, trigger, check or
  // script.
  if (!m || !m->FAutoDeleteFK) return;
  for (TColumn* c : former) {
    if (c->ForeignKey() || c->PrimaryKey() || d->ColumnReferenced(c->Name())) continue;
    delete c;
  }
}

void TDbTable::Translate(TSchema2* Dest, TWriterObject* Writer) {
  TTableData* d = TableData();
  if (!d || !Dest) return;
  if (Writer) {
    Writer->SetObjectName(Name());
    Writer->RegisterDesignObject(this);
  }
  d->Columns()->Translate(Dest, Writer);
  // Each column named itself; keys and checks report as the table again.
  if (Writer) Writer->SetObjectName(Name());
  d->IndexKeys()->Translate(Dest, Writer);
  d->CheckConstraints()->Translate(Dest, Writer);
  d->Triggers()->Translate(Dest, Writer);
  // The triggers name themselves "TABLE.triggers", so the table's name is set again for the
  // auto-increment messages.
  if (Writer) Writer->SetObjectName(Name());
  TranslateAutoIncrementColumns(Dest, Writer);
}

// Handles each auto-increment column whose type, with any domain resolved, exists in the
// destination. "#TRIGGER#" means the destination needs a trigger. A missing trigger is created
// together with a new sequence or generator, and an existing one that is not user-defined gets the
// destination's code.
void TDbTable::TranslateAutoIncrementColumns(TSchema2* Dest, TWriterObject* Writer) {
  TTableData* d = TableData();
  if (!d || !Dest) return;
  for (int i = 0; i < d->Columns()->Count(); ++i) {
    TColumn* c = d->Columns()->Items(i);
    TDomainInfo info;
    const QString type = c->GetDomain(info) ? info.DataTypeDef : c->DataTypeDef();
    const TDataTypeDef* def = Dest->GetDataTypeDef(type);
    if (!def || !c->AutoIncrement()) continue;
    TTrigger* a = d->Triggers()->GetAutoIncrementTrigger(c->Name());
    const bool trigger = def->AutoIncrementType() == u"#TRIGGER#";
    TInterfaceControl* designer = Designer();
    TSequences* sequences = designer ? designer->Sequences() : nullptr;
    TModel* m = OptionsOf(designer);
    if (trigger && !a && sequences && m) {
      const bool useSequence = Dest->UseSequences();
      const QString tpl = useSequence ? m->FSequenceAutoIncNameTPL : m->FGeneratorAutoIncNameTPL;
      // The sequence name comes from the table-expanded template, made unique from 0, so it is the
      // template's name itself or that name followed by 1, 2 and so on.
      const QString name = sequences->GenerateName(d->FormatText(tpl), 0);
      auto* s = static_cast<TSequence*>(sequences->NewItem());
      s->SetName(name);
      s->SetCounterType(useSequence ? aitSequence : aitGenerator, Dest);
      s->Translate(Dest, Writer);
      // The sequence's translation may rename the writer's object, so the table's name is set
      // back.
      if (Writer) Writer->SetObjectName(Name());
      a = static_cast<TTrigger*>(d->Triggers()->NewItem());
      a->SetNameMask(m->FTriggerAutoIncNameTPL);
      a->ParentNameChanged();
      a->FAI_Enabled = true;
      a->FAI_Sequence = s->Name();
      a->FAI_Column = c->Name();
      a->FAI_UserDefined = false;
      a->FCode = Dest->AutoIncrementTriggerCode();
      if (Writer)
        Writer->WriteMessage(ConversionMessageNo::AutoIncTriggerCreated, {a->Name(), Name()});
    } else if (trigger && a) {
      if (!a->FAI_UserDefined) {
        a->FCode = Dest->AutoIncrementTriggerCode();
        if (Writer)
          Writer->WriteMessage(ConversionMessageNo::AutoIncTriggerUpdated, {a->Name(), Name()});
      }
    } else if (!trigger && a && !a->FAI_UserDefined) {
      if (Writer)
        Writer->WriteMessage(ConversionMessageNo::AutoIncTriggerDeleted, {a->Name(), Name()});
      // Its sequence goes with it unless another trigger of the model uses it.
      int used = 0;
      if (designer && !a->FAI_Sequence.isEmpty())
        designer->CountSequenceUsage(a->FAI_Sequence, used);
      // The count includes this trigger's own use, so 1 means no other trigger uses the sequence.
      // Two tables sharing sequence S give 2, and S is kept.
      if (sequences && used == 1) sequences->DestroyObject(a->FAI_Sequence);
      delete a;
    }
  }
}

void TDbTable::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("TABLE"));
  TBoxObject::WriteXML(e);
  // The format attributes go into the same TABLE element, after GEN_DDL.
  e->WriteBoolean(QStringLiteral("GEN_DDL"), FGenerateDB);
  WriteFormatXML(e);
}

void TDbTable::ReadXML(TXMLNode* Node) {
  TBoxObject::ReadXML(Node);
  FGenerateDB = Node->ReadBoolean(u"GEN_DDL", FGenerateDB);
  ReadFormatXML(Node);
}

void TDbTable::WriteFormatXML(TXMLNode* Node) {
  TDesignObject::WriteFormatXML(Node);
  Node->WriteColor(QStringLiteral("BACKCOLOR"), FBackgroundColor);
  Node->WriteColor(QStringLiteral("DIVCOLOR"), FDividerColor);
  Node->WriteColor(QStringLiteral("CAPTEXTCOLOR"), FCaptionTextColor);
  Node->WriteColor(QStringLiteral("CAPBACKCOLOR"), FCaptionFillColor);
  Node->WriteColor(QStringLiteral("CAPGRADIENTCOLOR"), FCaptionGradientColor);
  Node->WriteInteger(QStringLiteral("CAPGRADIENT"), FCaptionGradient);
  Node->WriteInteger(QStringLiteral("CAPALIGNMENT"), FCaptionAlignment);
  Node->WriteColor(QStringLiteral("BORDERCOLOR"), FBorderColor);
  Node->WriteColor(QStringLiteral("CLTEXTCOLOR"), FColumnTextColor);
  Node->WriteColor(QStringLiteral("PKTEXTCOLOR"), FPrimaryKeyTextColor);
  Node->WriteColor(QStringLiteral("FKTEXTCOLOR"), FForeignkeyTextColor);
  Node->WriteColor(QStringLiteral("IXTEXTCOLOR"), FIndexKeyTextColor);
  Node->WriteString(QStringLiteral("HDTEXTSTYLE"), FHeaderTextStyle);
  Node->WriteString(QStringLiteral("PKTEXTSTYLE"), FPrimaryKeyTextStyle);
  Node->WriteString(QStringLiteral("FKTEXTSTYLE"), FForeignKeyTextStyle);
  Node->WriteString(QStringLiteral("IXTEXTSTYLE"), FIndexKeyTextStyle);
}

void TDbTable::ReadFormatXML(TXMLNode* Node) {
  // FONTDATA is read here directly, because this reader does not call the base reader.
  FFontData = Node->ReadString(u"FONTDATA", FFontData);
  FBackgroundColor = Node->ReadColor(u"BACKCOLOR", FBackgroundColor);
  FDividerColor = Node->ReadColor(u"DIVCOLOR", FDividerColor);
  FCaptionTextColor = Node->ReadColor(u"CAPTEXTCOLOR", FCaptionTextColor);
  FCaptionFillColor = Node->ReadColor(u"CAPBACKCOLOR", FCaptionFillColor);
  FCaptionGradientColor = Node->ReadColor(u"CAPGRADIENTCOLOR", FCaptionGradientColor);
  FCaptionGradient = Node->ReadInteger(u"CAPGRADIENT", FCaptionGradient);
  FCaptionAlignment = Node->ReadInteger(u"CAPALIGNMENT", FCaptionAlignment);
  FBorderColor = Node->ReadColor(u"BORDERCOLOR", FBorderColor);
  FColumnTextColor = Node->ReadColor(u"CLTEXTCOLOR", FColumnTextColor);
  FPrimaryKeyTextColor = Node->ReadColor(u"PKTEXTCOLOR", FPrimaryKeyTextColor);
  FForeignkeyTextColor = Node->ReadColor(u"FKTEXTCOLOR", FForeignkeyTextColor);
  FIndexKeyTextColor = Node->ReadColor(u"IXTEXTCOLOR", FIndexKeyTextColor);
  FHeaderTextStyle = Node->ReadString(u"HDTEXTSTYLE", FHeaderTextStyle);
  FPrimaryKeyTextStyle = Node->ReadString(u"PKTEXTSTYLE", FPrimaryKeyTextStyle);
  FForeignKeyTextStyle = Node->ReadString(u"FKTEXTSTYLE", FForeignKeyTextStyle);
  FIndexKeyTextStyle = Node->ReadString(u"IXTEXTSTYLE", FIndexKeyTextStyle);
}

// ---------------------------------------------------------------- script values

namespace {
// These are the only tags TTableData::GetValue accepts.
bool IsTableLevelTag(const QString& Tag) {
  return TagIs(Tag, u"TABLE_NAME") || TagIs(Tag, u"U_TABLE_SP") || TagIs(Tag, u"U_TABLE_NP");
}

// Trailing blanks, line breaks and other control characters removed.
QString TrimRightText(const QString& Text) {
  qsizetype n = Text.size();
  // Every character up to a blank counts as trailing, which includes tabs, carriage returns and
  // line feeds.
  while (n > 0 && Text.at(n - 1) <= u' ')
    --n;
  return Text.left(n);
}

const QString kTwoLineBreaks = QStringLiteral("\r\n\r\n");

QString WithLineBreaks(const QString& Text) {
  // Text that is blank, even if it holds spaces, is returned unchanged. Any other text is followed
  // by two CRLF line breaks.
  return Text.trimmed().isEmpty() ? Text : Text + kTwoLineBreaks;
}
} // namespace

QString TColumn::ScriptValue(const QString& Tag) {
  TInterfaceControl* d = Designer();
  const TSchema2* s = DesignerSchema();
  // native reflects the designer's NativeDomains generation option.
  const bool native = d && d->GenerateOptions().NativeDomains();
  if (TagIs(Tag, u"COLUMN_NAME")) return d ? d->EncloseIdentifier(Name()) : Name();
  if (TagIs(Tag, u"U_TABLE_CN")) return Name();
  if (TagIs(Tag, u"DATA_TYPE")) {
    const TDataTypeDef* def = GetDataTypeDefObject();
    QString text = FDataTypeDef;
    if (def) text = ParseDDL(def->AsScript(), false);
    TDomainInfo info;
    // A domain column is written with the domain's name only when the schema uses domains and
    // native is off. Otherwise the type's own script is used.
    if (IsDomain() && s && s->UseDomains() && !native && GetDomain(info)) {
      TDomains* domains = d ? d->Domains() : nullptr;
      TInterfaceObject* domain = domains ? domains->LocateName(info.Name) : nullptr;
      text = domain ? domain->ScriptName() : d->FormatObjectName(info.Name);
    }
    return text;
  }
  // "NULL" is the result only when the option asks for it. A type that disallows NOT NULL gives
  // nothing, and a required column gives "NOT NULL". Without a type definition, FRequired is not
  // consulted.
  if (TagIs(Tag, u"NOTNULL")) {
    QString result;
    if (d && d->GenerateOptions().ApplyNullKeyword()) result = QStringLiteral("NULL");
    if (const TDataTypeDef* def = GetDataTypeDefObject()) {
      if (!def->AllowNotNullConstraint())
        result.clear();
      else if (FRequired)
        result = QStringLiteral("NOT NULL");
    }
    return result;
  }
  if (TagIs(Tag, u"DEFAULT")) {
    // Empty when the domain carries the default in the schema and native is off, so the default is
    // not written twice.
    if (IsDomain() && s && s->DomainDefaultConstraint() && !native) return QString();
    return GetDataTypeDefValues().GetValue(u"DEFAULT").trimmed();
  }
  if (TagIs(Tag, u"CHECK")) {
    if (IsDomain() && s && s->DomainCheckConstraint() && !native) return QString();
    const QString check = GetDataTypeDefValues().GetValue(u"CHECK").trimmed();
    if (check.isEmpty()) return check;
    // The value word of the check is replaced with the column's enclosed name.
    return ReplaceValueWord(check, d ? d->EncloseIdentifier(Name()) : Name());
  }
  if (TagIs(Tag, u"COMMENTS")) return FDescription;
  if (TagIs(Tag, u"AUTO_INCREMENT")) {
    const TDataTypeDef* def = GetDataTypeDefObject();
    TTableData* t = TableData();
    // Only an identity type with the flag set gives the schema's identity code. A trigger doing
    // the auto-increment suppresses it.
    if (!FAutoIncrement || !def || !def->IsIdentity() || !s) return QString();
    if (t && t->Triggers()->GetAutoIncrementTrigger(Name())) return QString();
    return ParseDDL(s->AutoIncrementIdentityCode(), false);
  }
  if (IsTableLevelTag(Tag) && TableData()) return TableData()->GetValue(Tag);
  const TInputFieldValues& values = GetDataTypeDefValues();
  // Any other tag is answered from the type's values when they have such a line.
  if (values.Lines().Contains(Tag)) return values.GetValue(Tag).trimmed();
  return TTableObject::ScriptValue(Tag);
}

QString TIndexKey::ScriptValue(const QString& Tag) {
  TInterfaceControl* d = Designer();
  const TSchema2* s = DesignerSchema();
  auto enclose = [d](const QString& n) { return d ? d->EncloseIdentifier(n) : n; };
  auto indexColumns = [&]() {
    QStringList parts;
    for (int i = 0; i < FColumns.size(); ++i) {
      // Lengths appear when the schema supports them. Only DESC is written, since ascending is the
      // default. NAME of length 10, descending, followed by ID reads: enclosed NAME "(10) DESC, "
      // enclosed ID.
      QString p = enclose(FColumns.at(i));
      const QString len = i < FKeyLength.size() ? FKeyLength.at(i).trimmed() : QString();
      if (s && s->IndexKeyLength() && !len.isEmpty())
        p += QLatin1Char('(') + len + QLatin1Char(')');
      if (s && s->IndexKeyOrder() && i < FKeyOrder.size() && SameText(FKeyOrder.at(i), u"DESC"))
        p += QStringLiteral(" DESC");
      parts.append(p);
    }
    return parts.join(QStringLiteral(", "));
  };
  if (TagIs(Tag, u"INDEX_NAME") || TagIs(Tag, u"CONSTRAINT_NAME")) return ScriptName();
  if (TagIs(Tag, u"CONSTRAINT_COLUMNS")) {
    // Constraint columns carry lengths and orders only when the schema allows order in
    // constraints. Otherwise they are the plain enclosed names.
    if (s && s->ConstraintKeyOrder()) return indexColumns();
    return d ? d->EncloseIdentifierStrings(FColumns) : FColumns.join(QStringLiteral(", "));
  }
  if (TagIs(Tag, u"INDEX_COLUMNS")) return indexColumns();
  if (TagIs(Tag, u"INDEX_TYPE"))
    return FUnique && !FConstraint ? QStringLiteral("UNIQUE") : FIndexType;
  if (TagIs(Tag, u"INDEX_SORT")) return GetIndexOrderType();
  if (TagIs(Tag, u"STORAGE")) return FStorage;
  if (TagIs(Tag, u"COMMENTS")) return ScriptCommentText(FComment);
  if (IsTableLevelTag(Tag) && TableData()) return TableData()->GetValue(Tag);
  if (s && s->IsIndexOption(Tag)) return FProperties.GetValue(Tag).trimmed();
  return TTableObject::ScriptValue(Tag);
}

QString TTrigger::ScriptValue(const QString& Tag) {
  TInterfaceControl* d = Designer();
  if (TagIs(Tag, u"TRIGGER_NAME")) return ScriptName();
  if (TagIs(Tag, u"TRIGGER_CODE")) {
    // The table's tokens are replaced first, then the trigger's own markers. A trigger without a
    // sequence shows "*** UNKNOWN ***" in place of it.
    const QString code = TableData() ? TableData()->FormatScript(FCode) : FCode;
    const QString sequence = FAI_Sequence.isEmpty()
                                 ? QStringLiteral("*** UNKNOWN ***")
                                 : (d ? d->FormatObjectName(FAI_Sequence) : FAI_Sequence);
    const QString column =
        FAI_Column.isEmpty() ? QString() : (d ? d->EncloseIdentifier(FAI_Column) : FAI_Column);
    return ReplaceCodeMarkers(code, {{QStringLiteral("%TRIGGER_NAME%"), ScriptName()},
                                     {QStringLiteral("%TRIGGER_NP%"), ScriptObjectName()},
                                     {QStringLiteral("%TRIGGER_SP%"), ScriptSchemaName()},
                                     {QStringLiteral("%AUTO_INCREMENT%"), sequence},
                                     {QStringLiteral("%TERM%"), ScriptTermChar()},
                                     {QStringLiteral("%AI_COLUMN%"), column}});
  }
  if (TagIs(Tag, u"COMMENTS")) return ScriptCommentText(FComment);
  if (IsTableLevelTag(Tag) && TableData()) return TableData()->GetValue(Tag);
  return TTableObject::ScriptValue(Tag);
}

QString TCheckConstraint::ScriptValue(const QString& Tag) {
  if (TagIs(Tag, u"CONSTRAINT_NAME")) return ScriptName();
  // The condition gets the table's tokens, so "[PRICE] > 0" uses the enclosed column name.
  if (TagIs(Tag, u"CHECK")) return TableData() ? TableData()->FormatScript(FCondition) : FCondition;
  if (TagIs(Tag, u"COMMENTS")) return ScriptCommentText(FComments);
  if (IsTableLevelTag(Tag) && TableData()) return TableData()->GetValue(Tag);
  return TTableObject::ScriptValue(Tag);
}

QString TDbTable::ScriptValue(const QString& Tag) {
  TTableData* t = TableData();
  // Without table data, only the box's own tags are answered.
  if (!t) return TBoxObject::ScriptValue(Tag);
  TInterfaceControl* d = Designer();
  if (IsTableLevelTag(Tag)) return t->GetValue(Tag);
  if (TagIs(Tag, u"COLUMNS")) {
    const QString tpl = ScriptTag(u"TABLE_COLUMN");
    QStringList parts;
    for (int i = 0; i < t->Columns()->Count(); ++i)
      parts.append(TrimRightText(t->Columns()->Items(i)->ParseDDL(tpl, false)));
    return parts.join(QLatin1Char(','));
  }
  if (TagIs(Tag, u"PRIMARYKEY")) {
    // Empty when no column is flagged, even if a key object lists columns.
    if (t->Columns()->PrimaryKeyCount() == 0) return QString();
    const QString tpl = ScriptTag(u"TABLE_PRIMARYKEY");
    TIndexKey* pk = t->IndexKeys()->LocatePrimaryKey();
    if (pk && !pk->FColumns.isEmpty()) return pk->ParseDDL(tpl, false);
    // No key object: an unnamed key of the flagged columns, so the constraint
    // name clause vanishes. A key object without columns keeps its name.
    TIndexKeys scratch(d, t);
    auto* key = static_cast<TIndexKey*>(scratch.NewItem());
    if (pk) key->SetName(pk->Name());
    key->DefinePrimaryKey();
    for (const QString& n : t->Columns()->GetPrimaryKeyStrings())
      key->AddColumn(n, false);
    return key->ParseDDL(tpl, false);
  }
  // Unique selects the unique constraints. Otherwise every check constraint is used.
  auto joinKeys = [&](const char16_t* TagName, bool Unique) {
    const QString tpl = ScriptTag(QStringView(TagName));
    QStringList parts;
    if (Unique) {
      for (int i = 0; i < t->IndexKeys()->Count(); ++i)
        if (t->IndexKeys()->Items(i)->UniqueConstraint())
          parts.append(TrimRightText(t->IndexKeys()->Items(i)->ParseDDL(tpl, false)));
    } else {
      for (int i = 0; i < t->CheckConstraints()->Count(); ++i)
        parts.append(TrimRightText(t->CheckConstraints()->Items(i)->ParseDDL(tpl, false)));
    }
    return parts;
  };
  if (TagIs(Tag, u"UNIQUECONSTRAINTS")) return joinKeys(u"TABLE_UNIQUECONSTRAINT", true).join(u',');
  if (TagIs(Tag, u"CHECKCONSTRAINTS")) return joinKeys(u"TABLE_CHECKCONSTRAINT", false).join(u',');
  // Each drop statement is followed by two line breaks. A blank part is added as it is.
  if (TagIs(Tag, u"DROP_UNIQUECONSTRAINTS") || TagIs(Tag, u"DROP_CHECKCONSTRAINTS")) {
    const bool unique = TagIs(Tag, u"DROP_UNIQUECONSTRAINTS");
    QString out;
    for (const QString& p :
         joinKeys(unique ? u"DROP_UNIQUECONSTRAINT" : u"DROP_CHECKCONSTRAINT", unique))
      out += WithLineBreaks(p);
    return out;
  }
  if (TagIs(Tag, u"FOREIGNKEYCONSTRAINTS")) {
    // Written inline only when foreign keys are generated and placed in the table. Relationships
    // with GenerateDB off are left out.
    if (!d || !d->GenerateOptions().ForeignKeys() || !d->ForeignKeysInTable()) return QString();
    const QString tpl = ScriptTag(u"TABLE_FOREIGNKEYCONSTRAINT");
    QStringList parts;
    for (TDbRelation* r : GetForeignKeyConstraints())
      if (r->GenerateDB()) parts.append(r->ParseDDL(tpl, false));
    return parts.join(QLatin1Char(','));
  }
  if (TagIs(Tag, u"DROP_PRIMARYKEY")) {
    TIndexKey* pk = t->IndexKeys()->LocatePrimaryKey();
    // A key without a name or without columns drops nothing.
    if (!pk || !pk->Valid()) return QString();
    return TrimRightText(pk->ParseDDL(ScriptTag(u"DROP_PRIMARYKEY"), false)) + kTwoLineBreaks;
  }
  if (TagIs(Tag, u"TABLE_COMMENT")) {
    if (!ExportComment(t->Comment())) return QString();
    return WithLineBreaks(ParseDDL(ScriptTag(u"COMMENT_TABLE"), false));
  }
  if (TagIs(Tag, u"TABLE_COLUMN_COMMENTS")) {
    const QString tpl = ScriptTag(u"COMMENT_COLUMN");
    QString out;
    for (int i = 0; i < t->Columns()->Count(); ++i) {
      TColumn* c = t->Columns()->Items(i);
      if (ExportComment(c->Description())) out += WithLineBreaks(c->ParseDDL(tpl, false));
    }
    return out;
  }
  if (TagIs(Tag, u"BEFORECREATESCRIPT")) return t->FormatScript(t->FScriptBeforeCreate);
  if (TagIs(Tag, u"AFTERCREATESCRIPT")) return t->FormatScript(t->FScriptAfterCreate);
  if (TagIs(Tag, u"STORAGE")) return t->FormatScript(t->FStorage);
  if (TagIs(Tag, u"COMMENTS")) return ScriptCommentText(t->Comment());
  // Any other tag is looked up among the table variables, so the line "OWNER=ADMIN" answers OWNER
  // with ADMIN. Failing that, the box base answers.
  bool valid = false;
  const QString variable = t->GetVariable(Tag, valid);
  if (valid) return variable;
  return TBoxObject::ScriptValue(Tag);
}
