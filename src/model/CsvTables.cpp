#include "model/CsvTables.h"

#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/DesignPages.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "schema/Schema2.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QString kSchemaName = QStringLiteral("SCHEMA_NAME");
const QString kTableName = QStringLiteral("TABLE_NAME");
const QString kColumnName = QStringLiteral("COLUMN_NAME");
const QString kDataType = QStringLiteral("DATA_TYPE");
const QString kNullable = QStringLiteral("NULLABLE");
const QString kPrimaryKey = QStringLiteral("PRIMARY_KEY");
const QString kDefaultValue = QStringLiteral("DEFAULT_VALUE");
const QString kConstraintName = QStringLiteral("CONSTRAINT_NAME");
const QString kConstraintType = QStringLiteral("CONSTRAINT_TYPE");
const QString kUnique = QStringLiteral("UNIQUE");
const QString kDirection = QStringLiteral("DIRECTION");
const QString kFKSchemaName = QStringLiteral("FK_SCHEMA_NAME");
const QString kFKTableName = QStringLiteral("FK_TABLE_NAME");
const QString kFKColumnName = QStringLiteral("FK_COLUMN_NAME");

const QString kLineEnd = QStringLiteral("\r\n");

QString YesNo(bool Value) {
  return Value ? QStringLiteral("Y") : QStringLiteral("N");
}

bool IsYes(const QString& Value) {
  return SameText(Value.trimmed(), u"Y");
}

QString RecordNo(int Number) {
  return QStringLiteral("%1").arg(Number, 6, 10, QLatin1Char('0'));
}

// The fields of a record by header name; a record shorter than the header
// gives empty values for the fields it lacks.
class TFieldMap {
public:
  explicit TFieldMap(const QStringList& Header) {
    for (int i = 0; i < Header.size(); ++i) {
      const QString key = Header.at(i).trimmed().toCaseFolded();
      if (!FIndex.contains(key)) FIndex.insert(key, i);
    }
  }
  bool Has(const QString& Name) const { return FIndex.contains(Name.toCaseFolded()); }
  QString Value(const TCsvRecord& Record, const QString& Name) const {
    const int i = FIndex.value(Name.toCaseFolded(), -1);
    return i >= 0 && i < Record.Fields.size() ? Record.Fields.at(i).trimmed() : QString();
  }

private:
  QHash<QString, int> FIndex;
};

void ApplyDefaultFormat(TModelHolder* Holder, TDesignObject* AObject) {
  if (!Holder->OnDefaultFormat) return;
  const QString format = Holder->OnDefaultFormat(AObject);
  if (!format.isEmpty()) AObject->SetFormatXML(format);
}

// The number part of a length or decimals text: the integer when there is
// one, 0 for other text, and empty when there is nothing (an optional length
// left out stays left out instead of becoming a zero length).
QString IntegerPart(const QString& Text) {
  const QString t = Text.trimmed();
  if (t.isEmpty()) return t;
  int32_t v = 0;
  return QString::number(TryStrToInt(t, v) ? v : 0);
}

// Tables of the main page found by the names an import gives, and the tables
// it created, in the order it created them.
class TTableFinder {
public:
  TTableFinder(TModelHolder* Holder, TDesignPage* Main) : FHolder(Holder), FMain(Main) {
    QList<TDesignObject*> tables;
    Main->ObjectList()->GetObjectType(tables, TypeBit(dotTable));
    for (TDesignObject* o : tables)
      Remember(static_cast<TDbTable*>(o));
  }

  // By "schema.table"; a record without schema also finds the one table of
  // that object name in whatever schema. A record of schema s2 never lands
  // in a table of another schema.
  TDbTable* Find(const QString& Schema, const QString& Table) const {
    const QString name = JoinSchemaName(Schema, Table);
    if (TDbTable* t = FByName.value(name.toCaseFolded())) return t;
    if (!Schema.trimmed().isEmpty()) return nullptr;
    const QList<TDbTable*> same = FByObjectName.values(Table.toCaseFolded());
    return same.size() == 1 ? same.first() : nullptr;
  }

  TDbTable* Create(const QString& Schema, const QString& Table) {
    auto* t = new TDbTable(FMain->ObjectList());
    t->SetName(JoinSchemaName(Schema, Table));
    ApplyDefaultFormat(FHolder, t);
    FMain->RegisterObject(t);
    // Kept under the name asked for, should naming have made it unique.
    FByName.insert(JoinSchemaName(Schema, Table).toCaseFolded(), t);
    Remember(t);
    FCreated.append(t);
    return t;
  }

  const QList<TDbTable*>& Created() const { return FCreated; }

private:
  void Remember(TDbTable* T) {
    const QString key = T->Name().toCaseFolded();
    if (!FByName.contains(key)) FByName.insert(key, T);
    FByObjectName.insert(ObjectPartOf(T->Name()).toCaseFolded(), T);
  }

  TModelHolder* FHolder;
  TDesignPage* FMain;
  QHash<QString, TDbTable*> FByName;
  QMultiHash<QString, TDbTable*> FByObjectName;
  QList<TDbTable*> FCreated;
};

// New tables in rows from the left edge, below what the page already shows,
// wrapping at the page width.
void PlaceNewTables(TDesignPage* Page, const QList<TDbTable*>& Tables, const QRect& Before) {
  if (Tables.isEmpty()) return;
  const int gap = std::max(PageSettings().AutoLayoutOffset, 10);
  const int left = 50;
  int x = left;
  int y = Before.isNull() ? 50 : Before.bottom() + gap;
  int rowHeight = 0;
  for (TDbTable* t : Tables) {
    if (x > left && x + t->Width() > Page->FPageWidth) {
      x = left;
      y += rowHeight + gap;
      rowHeight = 0;
    }
    t->MoveDelta(x - t->Left(), y - t->Top());
    x += t->Width() + gap;
    rowHeight = std::max(rowHeight, t->Height());
  }
}

class TCsvImport {
public:
  TCsvImport(TModelHolder* Holder, TCsvLayout Layout, const TCsvLog& Log)
      : FHolder(Holder), FLayout(Layout), FLog(Log) {}

  bool Run(const QString& Text);

private:
  void Write(const QString& Line) {
    if (FLog) FLog(Line);
  }
  void ImportColumn(int No, const TCsvRecord& Record);
  void ImportKey(int No, const TCsvRecord& Record);
  TColumn* KeyColumn(int No, TDbTable* Table, const QString& Name);
  void SetKeyName(TIndexKey* Key, const QString& Name);
  void Finish();

  TModelHolder* FHolder;
  TCsvLayout FLayout;
  const TCsvLog& FLog;
  TDesignPage* FMain = nullptr;
  std::unique_ptr<TFieldMap> FFields;
  std::unique_ptr<TTableFinder> FTables;
  QSet<TIndexKey*> FKeysMet;
  QSet<TDbTable*> FPrimaryKeysChanged;
  QHash<QString, TDbRelation*> FRelations; // folded name + child identifier
  QList<TDbRelation*> FNewRelations;
};

bool TCsvImport::Run(const QString& Text) {
  QList<TCsvRecord> records;
  QString error;
  if (!ParseCsv(Text, records, error)) {
    Write(error);
    return false;
  }
  // All-blank records (rows a spreadsheet left empty) are no records.
  records.removeIf([](const TCsvRecord& r) {
    return std::all_of(r.Fields.begin(), r.Fields.end(),
                       [](const QString& f) { return f.trimmed().isEmpty(); });
  });
  if (records.size() < 2) {
    Write(QStringLiteral("No data found to import..."));
    return false;
  }
  FFields = std::make_unique<TFieldMap>(records.first().Fields);
  for (const QString& name : CsvHeader(FLayout))
    if (!FFields->Has(name)) {
      Write(FLayout == TCsvLayout::Columns
                ? QStringLiteral("Field \"%1\" not found. First row must contain a field "
                                 "description.")
                      .arg(name)
                : QStringLiteral("Field \"%1\" not found. First row must contain field "
                                 "description.")
                      .arg(name));
      return false;
    }
  FMain = FHolder->Pages() ? FHolder->Pages()->MainPage() : nullptr;
  if (!FMain) {
    Write(QStringLiteral("The model has no main page"));
    return false;
  }
  Write(QStringLiteral("Mode: %1").arg(CsvLayoutName(FLayout)));
  Write(QStringLiteral("Processing %1 CSV lines...").arg(records.size() - 1));
  FHolder->StartUndo(QStringLiteral("Import CSV File"));
  try {
    FHolder->SetActivePage(FMain);
    const QRect before = FMain->GetObjectOrigin();
    FTables = std::make_unique<TTableFinder>(FHolder, FMain);
    if (FLayout == TCsvLayout::Keys) {
      for (int i = 0; i < FMain->ObjectList()->Count(); ++i) {
        TDesignObject* o = FMain->ObjectList()->Items(i);
        if (o->ObjectType() != dotRelationship) continue;
        auto* r = static_cast<TDbRelation*>(o);
        const QString key = r->Name().toCaseFolded() + QLatin1Char('\n') + r->TargetID();
        if (!FRelations.contains(key)) FRelations.insert(key, r);
      }
    }
    for (int i = 1; i < records.size(); ++i) {
      if (FLayout == TCsvLayout::Columns)
        ImportColumn(i, records.at(i));
      else
        ImportKey(i, records.at(i));
    }
    Finish();
    PlaceNewTables(FMain, FTables->Created(), before);
  } catch (...) {
    FHolder->RollBackUndo();
    throw;
  }
  FHolder->CommitUndo();
  FHolder->SetModified(true);
  FHolder->NotifyChanged();
  Write(QStringLiteral("Import completed!"));
  return true;
}

void TCsvImport::ImportColumn(int No, const TCsvRecord& Record) {
  const QString schema = FFields->Value(Record, kSchemaName);
  const QString tableName = FFields->Value(Record, kTableName);
  const QString columnName = FFields->Value(Record, kColumnName);
  if (tableName.isEmpty()) {
    Write(RecordNo(No) + QStringLiteral(": Table name not specified"));
    return;
  }
  if (columnName.isEmpty()) {
    Write(RecordNo(No) + QStringLiteral(": Column name not specified"));
    return;
  }
  TDbTable* table = FTables->Find(schema, tableName);
  if (!table) table = FTables->Create(schema, tableName);
  TColumns* columns = table->Columns();
  TColumn* column = columns->ColumnByName(columnName);
  if (!column) column = columns->Add(columnName);

  const QString typeText = FFields->Value(Record, kDataType);
  const TSchema2* target = FHolder->Schema2();
  TCsvDataType type;
  // Some type names hold parentheses themselves ("NVARCHAR(MAX)"): taken
  // whole, they are no length of another type.
  if (target && !typeText.isEmpty() && target->GetDataTypeDef(typeText))
    type.Name = typeText.toUpper();
  else
    type = ParseCsvDataType(typeText);
  TDomainInfo domain;
  const bool named = !type.Name.isEmpty();
  const bool atDomain = type.Name.startsWith(QLatin1Char('@'));
  const bool isType = named && !atDomain && target && target->GetDataTypeDef(type.Name);
  // The export writes a domain column's domain name.
  const bool isDomain =
      named && !isType && FHolder->LocateDomain(atDomain ? type.Name.mid(1) : type.Name, domain);
  if (isDomain)
    column->SetDataTypeDef(QLatin1Char('@') + domain.Name);
  else if (named)
    column->SetDataTypeDef(type.Name);
  if (!isType && !isDomain) {
    Write(RecordNo(No) + QStringLiteral(": Column \"%1\".\"%2\" refers to an invalid datatype: %3")
                             .arg(table->Name(), column->Name(), typeText));
  } else if (isType) {
    column->UpdateProperty(QStringLiteral("LENGTH"), IntegerPart(type.Length));
    column->UpdateProperty(QStringLiteral("DECIMALS"), IntegerPart(type.Decimals));
    column->UpdateProperty(QStringLiteral("DIMENSION"), type.Dimension);
    column->UpdateProperty(QStringLiteral("DEFAULT"), FFields->Value(Record, kDefaultValue));
  }
  column->SetPrimaryKey(IsYes(FFields->Value(Record, kPrimaryKey)));
  column->SetRequired(!IsYes(FFields->Value(Record, kNullable)));
  TIndexKeys* keys = table->IndexKeys();
  if (!keys->LocatePrimaryKey() && columns->PrimaryKeyCount() > 0)
    keys->CreatePrimaryKeyConstraint();
  table->UpdatePrimaryKeyConstraint();
}

TColumn* TCsvImport::KeyColumn(int No, TDbTable* Table, const QString& Name) {
  if (Name.isEmpty()) {
    Write(RecordNo(No) + QStringLiteral(": Column name not specified"));
    return nullptr;
  }
  TColumn* c = Table->Columns()->ColumnByName(Name);
  if (!c)
    Write(RecordNo(No) +
          QStringLiteral(": Column \"%1\".\"%2\" not found").arg(Table->Name(), Name));
  return c;
}

void TCsvImport::SetKeyName(TIndexKey* Key, const QString& Name) {
  if (FKeysMet.contains(Key)) return;
  FKeysMet.insert(Key);
  Key->SetNameMask(Name);
  Key->SetName(Name);
}

void TCsvImport::ImportKey(int No, const TCsvRecord& Record) {
  const QString name = FFields->Value(Record, kConstraintName);
  if (name.isEmpty()) {
    Write(RecordNo(No) + QStringLiteral(": Constraint name not specified"));
    return;
  }
  const QString schema = FFields->Value(Record, kSchemaName);
  const QString tableName = FFields->Value(Record, kTableName);
  TDbTable* table = FTables->Find(schema, tableName);
  if (!table) {
    Write(
        RecordNo(No) +
        QStringLiteral(": Destination table not found: %1").arg(JoinSchemaName(schema, tableName)));
    return;
  }
  const QString type = FFields->Value(Record, kConstraintType).toUpper();
  const bool pk = type == u"PK";
  const bool ak = type == u"AK";
  const bool ix = type == u"IX";
  const bool fk = type == u"FK";
  if (!pk && !ak && !ix && !fk) {
    Write(RecordNo(No) + QStringLiteral(": Invalid constraint type specified: %1")
                             .arg(FFields->Value(Record, kConstraintType)));
    return;
  }
  const QString columnName = FFields->Value(Record, kColumnName);
  if (!fk) {
    TColumn* column = KeyColumn(No, table, columnName);
    if (!column) return;
    TIndexKeys* keys = table->IndexKeys();
    TIndexKey* key = nullptr;
    if (pk) {
      key = keys->LocatePrimaryKey();
      if (!key) key = keys->CreatePrimaryKeyConstraint();
      FPrimaryKeysChanged.insert(table);
    } else {
      key = keys->LocateKey(name);
      if (!key) key = keys->CreateIndex();
      key->FConstraint = ak;
      key->FUnique = ak || IsYes(FFields->Value(Record, kUnique));
    }
    SetKeyName(key, name);
    // A second import of the same file finds its columns there already.
    if (!key->ContainsColumn(column->Name()))
      key->AddColumn(column->Name(), SameText(FFields->Value(Record, kDirection), u"DESC"));
    return;
  }
  const QString parentSchema = FFields->Value(Record, kFKSchemaName);
  const QString parentName = FFields->Value(Record, kFKTableName);
  TDbTable* parent = FTables->Find(parentSchema, parentName);
  if (!parent) {
    Write(RecordNo(No) + QStringLiteral(": parent table not found: %1")
                             .arg(JoinSchemaName(parentSchema, parentName)));
    return;
  }
  TColumn* child = KeyColumn(No, table, columnName);
  if (!child) return;
  TColumn* parentColumn = KeyColumn(No, parent, FFields->Value(Record, kFKColumnName));
  if (!parentColumn) return;
  const QString key = name.toCaseFolded() + QLatin1Char('\n') + table->ObjectID();
  TDbRelation* r = FRelations.value(key);
  if (r && (r->SourceTable() != parent)) {
    Write(RecordNo(No) + QStringLiteral(": Relationship \"%1\" has another parent table than %2")
                             .arg(name, parent->Name()));
    return;
  }
  if (!r) {
    r = new TDbRelation(FMain->ObjectList());
    r->RelationData()->FFKAutoIndex = FHolder->Model()->FAutoCreateFKIndex;
    r->SetName(name);
    r->Link(parent, table);
    ApplyDefaultFormat(FHolder, r);
    FMain->RegisterObject(r);
    FRelations.insert(key, r);
    FNewRelations.append(r);
  }
  if (!r->KeyExists(parentColumn->Name(), child->Name())) {
    TRelationshipData* d = r->RelationData();
    d->FSourceColumns.append(parentColumn->Name());
    d->FTargetColumns.append(child->Name());
  }
}

void TCsvImport::Finish() {
  for (TDbTable* t : std::as_const(FPrimaryKeysChanged))
    t->UpdatePrimaryKeyColumns();
  // A new relationship refers to the parent's key its columns make up.
  for (TDbRelation* r : std::as_const(FNewRelations)) {
    TRelationshipData* d = r->RelationData();
    TDbTable* parent = r->SourceTable();
    if (!d || !parent) continue;
    // Optional when a child column may be empty, so that the update keeps
    // the columns as the file has them.
    r->UpdateMandatoryFlag();
    d->FParentKey.clear();
    parent->IndexKeys()->ResolveParentKey(r);
    if (d->FParentKey.isEmpty()) d->FParentKey = QStringLiteral("PRIMARY KEY");
  }
  FHolder->Pages()->UpdateAll();
}

void AppendLine(QString& Out, const QStringList& Fields) {
  Out += Fields.join(QLatin1Char(';'));
  Out += kLineEnd;
}

} // namespace

QString CsvLayoutName(TCsvLayout Layout) {
  return Layout == TCsvLayout::Columns ? QStringLiteral("Table columns")
                                       : QStringLiteral("Indexes and foreign keys");
}

const QStringList& CsvHeader(TCsvLayout Layout) {
  static const QStringList columns{kSchemaName, kTableName,  kColumnName,  kDataType,
                                   kNullable,   kPrimaryKey, kDefaultValue};
  static const QStringList keys{kSchemaName,  kTableName,   kConstraintName, kConstraintType,
                                kUnique,      kColumnName,  kDirection,      kFKSchemaName,
                                kFKTableName, kFKColumnName};
  return Layout == TCsvLayout::Columns ? columns : keys;
}

bool DecodeCsvBytes(const QByteArray& Bytes, QString& Text) {
  // Stateless: a sequence cut off at the end is an error too.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  QString t = decoder.decode(Bytes);
  if (decoder.hasError()) return false;
  if (t.startsWith(QChar(0xFEFF))) t.remove(0, 1);
  Text = t;
  return true;
}

bool ParseCsv(const QString& Text, QList<TCsvRecord>& Records, QString& Error) {
  Records.clear();
  const qsizetype n = Text.size();
  qsizetype i = 0;
  int line = 1;
  while (i < n) {
    TCsvRecord record;
    record.Line = line;
    QString field;
    bool any = false; // the line has some character before its end
    bool quoted = false;
    bool ended = false;
    while (i < n && !ended) {
      const QChar c = Text.at(i);
      if (c == u'"' && !quoted && field.trimmed().isEmpty()) {
        // A quoted field; blanks before the quote do not count.
        const int opened = line;
        field.clear();
        quoted = true;
        any = true;
        ++i;
        bool closed = false;
        while (i < n) {
          const QChar q = Text.at(i);
          if (q == u'"') {
            if (i + 1 < n && Text.at(i + 1) == u'"') {
              field += q;
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          if (q == u'\n') ++line;
          field += q;
          ++i;
        }
        if (!closed) {
          Records.clear();
          Error = QStringLiteral("Unbalanced quotes: the quoted field that starts in line %1 "
                                 "is not closed")
                      .arg(opened);
          return false;
        }
        continue;
      }
      if (c == u';') {
        record.Fields.append(field);
        field.clear();
        quoted = false;
        any = true;
        ++i;
        continue;
      }
      if (c == u'\r' && i + 1 < n && Text.at(i + 1) == u'\n') {
        i += 2;
        ++line;
        ended = true;
        continue;
      }
      if (c == u'\n') {
        ++i;
        ++line;
        ended = true;
        continue;
      }
      // Text after a closing quote belongs to the field as it stands.
      field += c;
      any = true;
      ++i;
    }
    if (!any) continue;
    record.Fields.append(field);
    Records.append(record);
  }
  return true;
}

QString CsvField(const QString& Value, bool Quote) {
  const bool needs = Value.contains(QLatin1Char(';')) || Value.contains(QLatin1Char('"')) ||
                     Value.contains(QLatin1Char('\n')) || Value.contains(QLatin1Char('\r')) ||
                     (!Value.isEmpty() && (Value.front().isSpace() || Value.back().isSpace()));
  if (!Quote && !needs) return Value;
  QString v = Value;
  v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + v + QLatin1Char('"');
}

TCsvDataType ParseCsvDataType(const QString& Text) {
  TCsvDataType result;
  const qsizetype paren = Text.indexOf(QLatin1Char('('));
  const qsizetype bracket = Text.indexOf(QLatin1Char('['));
  qsizetype nameEnd = Text.size();
  if (paren >= 0) nameEnd = paren;
  if (bracket >= 0 && bracket < nameEnd) nameEnd = bracket;
  result.Name = Text.left(nameEnd).trimmed().toUpper();
  if (paren >= 0 && paren == nameEnd) {
    const qsizetype close = Text.indexOf(QLatin1Char(')'), paren + 1);
    const QString inner = Text.mid(paren + 1, (close < 0 ? Text.size() : close) - paren - 1);
    const QStringList parts = inner.split(QLatin1Char(','));
    result.Length = parts.value(0).trimmed();
    result.Decimals = parts.value(1).trimmed();
  }
  if (bracket >= 0) {
    const qsizetype close = Text.indexOf(QLatin1Char(']'), bracket + 1);
    result.Dimension =
        Text.mid(bracket + 1, (close < 0 ? Text.size() : close) - bracket - 1).trimmed();
  }
  return result;
}

TCsvLayout DetectCsvLayout(const QString& Text) {
  QList<TCsvRecord> records;
  QString error;
  const qsizetype end = Text.indexOf(QLatin1Char('\n'));
  ParseCsv(end < 0 ? Text : Text.left(end), records, error);
  if (!records.isEmpty())
    for (const QString& f : records.first().Fields)
      if (SameText(f.trimmed(), kConstraintType) || SameText(f.trimmed(), kConstraintName))
        return TCsvLayout::Keys;
  return TCsvLayout::Columns;
}

QList<TDbTable*> CsvExportTables(const TModelHolder& Holder, int PageID, const QString& Search) {
  QList<TDbTable*> tables;
  TDesignPage* page = Holder.Pages() ? Holder.Pages()->GetPage(PageID) : nullptr;
  if (!page) return tables;
  QList<TDesignObject*> objects;
  page->ObjectList()->GetObjectType(objects, TypeBit(dotTable));
  const QString search = Search.trimmed();
  for (TDesignObject* o : objects)
    if (search.isEmpty() || o->Name().contains(search, Qt::CaseInsensitive))
      tables.append(static_cast<TDbTable*>(o));
  std::stable_sort(tables.begin(), tables.end(),
                   [](TDbTable* a, TDbTable* b) { return NameLess(a->Name(), b->Name()); });
  return tables;
}

QString ExportCsvText(const QList<TDbTable*>& Tables, TCsvLayout Layout) {
  QString out;
  AppendLine(out, CsvHeader(Layout));
  for (TDbTable* table : Tables) {
    TTableData* d = table ? table->TableData() : nullptr;
    if (!d) continue;
    const QString schema = CsvField(d->SchemaName(), true);
    const QString name = CsvField(d->ObjectName(), true);
    if (Layout == TCsvLayout::Columns) {
      TColumns* columns = d->Columns();
      for (int i = 0; i < columns->Count(); ++i) {
        TColumn* c = columns->Items(i);
        TDomainInfo domain;
        const QString type = c->GetDomain(domain) ? domain.Name
                             : c->IsDomain()      ? c->DataTypeDef().mid(1)
                                                  : c->DataTypeText(true);
        AppendLine(out,
                   {schema, name, CsvField(c->Name(), true), CsvField(type, false),
                    CsvField(YesNo(!c->Required()), true), CsvField(YesNo(c->PrimaryKey()), true),
                    CsvField(c->DataTypeDefValues().GetValue(u"DEFAULT"), true)});
      }
      continue;
    }
    TIndexKeys* keys = d->IndexKeys();
    for (int i = 0; i < keys->Count(); ++i) {
      TIndexKey* k = keys->Items(i);
      const QString type = k->FPrimary             ? QStringLiteral("PK")
                           : k->UniqueConstraint() ? QStringLiteral("AK")
                                                   : QStringLiteral("IX");
      for (int c = 0; c < k->FColumns.size(); ++c)
        AppendLine(out, {schema, name, CsvField(k->Name(), true), CsvField(type, false),
                         CsvField(YesNo(k->FUnique), false), CsvField(k->FColumns.at(c), true),
                         CsvField(k->FKeyOrder.value(c), true), QString(), QString(), QString()});
    }
    for (TDbRelation* r : table->GetForeignKeyConstraints()) {
      TRelationshipData* rd = r->RelationData();
      TDbTable* parent = r->SourceTable();
      if (!rd || !parent || !parent->TableData()) continue;
      const QString parentSchema = CsvField(parent->TableData()->SchemaName(), true);
      const QString parentName = CsvField(parent->TableData()->ObjectName(), true);
      for (int p = 0; p < rd->FSourceColumns.size() && p < rd->FTargetColumns.size(); ++p)
        AppendLine(out,
                   {schema, name, CsvField(r->Name(), true), CsvField(QStringLiteral("FK"), true),
                    QString(), CsvField(rd->FTargetColumns.at(p), true), QString(), parentSchema,
                    parentName, CsvField(rd->FSourceColumns.at(p), true)});
    }
  }
  return out;
}

void ExportCsvFile(const QList<TDbTable*>& Tables, TCsvLayout Layout, const QString& FileName) {
  WriteFileAtomic(FileName, ExportCsvText(Tables, Layout).toUtf8());
}

bool ImportCsvText(TModelHolder* Holder, const QString& Text, TCsvLayout Layout,
                   const TCsvLog& Log) {
  if (!Holder) return false;
  TCsvImport import(Holder, Layout, Log);
  return import.Run(Text);
}

bool ImportCsvFile(TModelHolder* Holder, const QString& FileName, TCsvLayout Layout,
                   const TCsvLog& Log) {
  QByteArray bytes;
  try {
    bytes = ReadWholeFile(FileName);
  } catch (const EQvError& e) {
    if (Log) Log(e.Message());
    return false;
  }
  QString text;
  if (!DecodeCsvBytes(bytes, text)) {
    if (Log) Log(QStringLiteral("The file is not UTF-8 text: %1").arg(FileName));
    return false;
  }
  return ImportCsvText(Holder, text, Layout, Log);
}
