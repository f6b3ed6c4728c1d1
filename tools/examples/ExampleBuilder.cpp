/*
 * Builds a sample data model in code and saves it as a model file that is identical on every run.
 * TExampleBuilder owns a TModelHolder whose schema file is loaded in the constructor. Table, View,
 * Group, Domain, Sequence and the key, check, trigger and relationship methods add objects to that
 * model, check each input against the loaded schema, and throw EQvError through Fail on any
 * mismatch. Tables are recorded in FTables under their upper-case names, and views and routine
 * groups in FOthers. Layout needs every table to exist, because it fails on a table that no
 * subject places; it draws the main page and one page per subject. Save replaces every GUID with a
 * hash-made one and checks that the file reads back to the same bytes.
 */
#include "ExampleBuilder.h"

#include "foundation/Errors.h"
#include "model/DesignPages.h"
#include "schema/Schema2.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Marked noreturn so that a caller can end a path with it where a value would be needed, as
// ObjectByName does after its loop.
[[noreturn]] void Fail(const QString& Message) {
  throw EQvError(Message);
}

// Splits on commas, trims each piece and drops blank pieces, so "a, ,b" gives ["a", "b"] and an
// empty text gives an empty list.
QStringList SplitList(const QString& Text) {
  QStringList l;
  for (const QString& s : Text.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (!s.trimmed().isEmpty()) l.append(s.trimmed());
  return l;
}

// Writes a data type property, refusing one the type does not have.
void WriteProperty(TColumn* Column, const QString& Tag, const QString& Value) {
  // A null field set means the column's type has no editable properties at all, which is treated
  // like a missing tag.
  const TInputFields* fields = Column->GetDataTypeDefInputFields();
  if (!fields || !fields->FindField(Tag))
    Fail(QStringLiteral("%1: type %2 has no property %3")
             .arg(Column->Name(), Column->DataTypeDef(), Tag));
  Column->DataTypeDefValues().Write(Tag, Value);
}

QByteArray ReadAll(const QString& FileName) {
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly)) Fail(QStringLiteral("Cannot read %1").arg(FileName));
  return f.readAll();
}

void WriteAll(const QString& FileName, const QByteArray& Data) {
  QFile f(FileName);
  // A short write counts as a failure, as does a failed open.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(Data) != Data.size())
    Fail(QStringLiteral("Cannot write %1").arg(FileName));
}

// A GUID in registry form made from a hash, so that the same seed and number
// always give the same identifier.
QString StableGuid(const QString& Seed, int Number) {
  // The MD5 of "Seed:Number" gives 16 bytes, and these become 32 hex digits that are cut
  // 8-4-4-4-12. The two masks set the version nibble to 4 and the top variant bits to 10, so the
  // result has the layout of a random UUID but depends only on its inputs.
  QByteArray h = QCryptographicHash::hash(
      (Seed + QLatin1Char(':') + QString::number(Number)).toUtf8(), QCryptographicHash::Md5);
  h[6] = char((h[6] & 0x0F) | 0x40);
  h[8] = char((h[8] & 0x3F) | 0x80);
  const QString x = QString::fromLatin1(h.toHex()).toUpper();
  return QStringLiteral("{%1-%2-%3-%4-%5}")
      .arg(x.mid(0, 8), x.mid(8, 4), x.mid(12, 4), x.mid(16, 4), x.mid(20, 12));
}

} // namespace

// The schema file name is SchemaDir, a slash, Target and ".ini", so SchemaDir "schemas" with
// Target "X" loads "schemas/X.ini". A missing schema file is not checked for here.
TExampleBuilder::TExampleBuilder(const QString& SchemaDir, const QString& Target)
    : FHolder(std::make_unique<TModelHolder>()) {
  FHolder->Schema2()->LoadFromFile(SchemaDir + QLatin1Char('/') + Target + QStringLiteral(".ini"));
  // Fixed dates: the files are regenerated and must not change with the day.
  const QDateTime day(QDate(2026, 1, 15), QTime(0, 0));
  Options()->FDateCreated = day;
  Options()->FDateModified = day;
  Options()->FVersion = QStringLiteral("1.0");
  Options()->FAuthor = QStringLiteral("Quorvane examples");
  // Relationship names on every line crowd the diagrams; roles stay visible.
  Options()->FShowRelCaption = false;
}

// Lookups go through the upper-case name, so "Orders" finds a table added as "orders"; an unknown
// name throws instead of returning null.
TDbTable* TExampleBuilder::T(const QString& Name) const {
  TDbTable* t = FTables.value(Name.toUpper());
  if (!t) Fail(QStringLiteral("No table %1").arg(Name));
  return t;
}

// Duplicates are refused case-insensitively. The columns are added before
// UpdatePrimaryKeyConstraint so that their pk flags exist when the key is built. With
// FKeyNamesWithColumns, a key on warehouse_id and product_id gets the mask
// "PK_%TABLE_NP%_warehouse_id_product_id". RegisterObject may change the name, so the name is
// compared afterwards, and the table goes into FTables only once it has passed that check.
TDbTable* TExampleBuilder::Table(const QString& Name, const QString& Columns,
                                 const QString& Comment) {
  if (FTables.contains(Name.toUpper())) Fail(QStringLiteral("Table %1 twice").arg(Name));
  auto* t = new TDbTable(Main()->ObjectList());
  t->SetName(Name);
  t->TableData()->SetComment(Comment);
  AddColumns(t, Columns);
  t->UpdatePrimaryKeyConstraint();
  if (FKeyNamesWithColumns)
    if (TIndexKey* pk = t->IndexKeys()->LocatePrimaryKey()) {
      pk->SetNameMask(QStringLiteral("PK_%TABLE_NP%_") + pk->FColumns.join(QLatin1Char('_')));
      pk->ParentNameChanged();
    }
  Main()->RegisterObject(t);
  if (t->Name() != Name) Fail(QStringLiteral("Table %1 was renamed to %2").arg(Name, t->Name()));
  FTables.insert(Name.toUpper(), t);
  return t;
}

// Each ";"-separated entry reads "name type flag... # description". The description is cut at " #
// " with spaces on both sides, so "a#b" stays in the type part, and it cannot contain ";" because
// the split on ";" happens first. Tokens are split on spaces, so a default value cannot contain a
// space.
void TExampleBuilder::AddColumns(TDbTable* t, const QString& Columns) {
  const QString tableName = t->Name();
  const TDataTypeDefs& types = FHolder->Schema2()->DataTypeDefs();
  for (QString columnText : Columns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    columnText = columnText.trimmed();
    if (columnText.isEmpty()) continue;
    QString description;
    const int hash = columnText.indexOf(QStringLiteral(" # "));
    if (hash >= 0) {
      description = columnText.mid(hash + 3).trimmed();
      columnText = columnText.left(hash).trimmed();
    }
    const QStringList parts = columnText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() < 2) Fail(QStringLiteral("%1: bad column \"%2\"").arg(tableName, columnText));
    const QString& type = parts[1];
    QString base = type;
    QStringList args;
    if (type.startsWith(QLatin1Char('@'))) {
      if (!FHolder->Domains()->LocateName(type.mid(1)))
        Fail(QStringLiteral("%1: no domain %2").arg(tableName, type));
    } else {
      // A type such as NUMERIC(8,3) that is not itself a known type is split into the base NUMERIC
      // and the args ["8", "3"], which become Length 8 and Decimals 3. A name the schema already
      // knows whole is kept as it is.
      if (!types.LocateDef(type) && type.endsWith(QLatin1Char(')'))) {
        const int p = type.indexOf(QLatin1Char('('));
        base = type.left(p);
        args = type.mid(p + 1, type.size() - p - 2).split(QLatin1Char(','));
      }
      if (!types.LocateDef(base)) Fail(QStringLiteral("%1: no data type %2").arg(tableName, base));
    }
    // For a domain column, base still holds the "@"-prefixed text, and it is passed to Add
    // unchanged.
    TColumn* c = t->Columns()->Add(parts[0], base);
    c->SetDescription(description);
    if (!args.isEmpty()) WriteProperty(c, QStringLiteral("Length"), args[0].trimmed());
    if (args.size() > 1) WriteProperty(c, QStringLiteral("Decimals"), args[1].trimmed());
    // Flags are read from the third token on, in any order, and each is checked on its own.
    for (int i = 2; i < parts.size(); ++i) {
      const QString& f = parts[i];
      // A domain column takes its values from the domain.
      if (c->IsDomain() && (f.startsWith(QLatin1Char('=')) || f.contains(QLatin1Char(':'))))
        Fail(QStringLiteral("%1.%2: domain column with own value %3").arg(tableName, c->Name(), f));
      if (f == QLatin1String("pk"))
        c->SetPrimaryKey(true);
      else if (f == QLatin1String("nn"))
        c->SetRequired(true);
      else if (f == QLatin1String("ai")) {
        // Allowed if the type permits auto-increment or is a serial type; AutoIncTrigger later
        // requires the flag set here.
        if (!c->AllowAutoIncrement() && !c->SerialType())
          Fail(QStringLiteral("%1.%2: no auto-increment").arg(tableName, c->Name()));
        c->SetAutoIncrement(true);
      } else if (f.startsWith(QLatin1Char('=')))
        WriteProperty(c, QStringLiteral("Default"), f.mid(1));
      else if (f.contains(QLatin1Char(':')))
        WriteProperty(c, f.section(QLatin1Char(':'), 0, 0), f.section(QLatin1Char(':'), 1));
      else
        Fail(QStringLiteral("%1.%2: unknown flag %3").arg(tableName, c->Name(), f));
    }
  }
}

// The link table comes from CreateManyToMany, and both of its foreign keys are made CASCADE on
// delete. The child-side columns of each foreign key are marked as primary key. Extra columns are
// added only after that, and the key is rebuilt once at the end. The table is recorded under the
// name the holder chose, so Layout and T must use that name.
TDbTable* TExampleBuilder::ManyToMany(const QString& First, const QString& Second,
                                      const QString& Columns, const QString& Comment) {
  TDbTable* t = FHolder->CreateManyToMany(T(First), T(Second));
  t->TableData()->SetComment(Comment);
  // Both foreign keys together identify a row, which goes with either side.
  for (TDbRelation* r : t->GetForeignKeyConstraints()) {
    r->RelationData()->FDeleteRule = QStringLiteral("CASCADE");
    for (const QString& n : r->RelationData()->FTargetColumns)
      t->Columns()->ColumnByName(n)->SetPrimaryKey(true);
  }
  AddColumns(t, Columns);
  t->UpdatePrimaryKeyConstraint();
  FTables.insert(t->Name().toUpper(), t);
  return t;
}

// The name is kept as a mask, and ParentNameChanged derives the shown name from it. Columns are
// comma-separated and may end in " DESC": "customer_id, order_date DESC" adds customer_id
// ascending and order_date descending. A column the table lacks throws. SortItems runs after each
// addition so the keys stay sorted.
TIndexKey* TExampleBuilder::Key(const QString& Table, const QString& Mask, const QString& Columns,
                                bool Unique, bool Constraint, const QString& Comment) {
  TDbTable* t = T(Table);
  TIndexKey* k = t->IndexKeys()->CreateIndex();
  k->SetNameMask(Mask);
  k->ParentNameChanged();
  k->FUnique = Unique;
  k->FConstraint = Constraint;
  k->FComment = Comment;
  for (const QString& c : SplitList(Columns)) {
    const bool desc = c.endsWith(QStringLiteral(" DESC"));
    const QString name = desc ? c.chopped(5).trimmed() : c;
    if (!t->Columns()->ColumnByName(name))
      Fail(QStringLiteral("%1: key %2 names missing column %3").arg(Table, Mask, name));
    k->AddColumn(name, desc);
  }
  t->IndexKeys()->SortItems();
  return k;
}

// The condition is stored as text and is not parsed or checked against the table's columns.
TCheckConstraint* TExampleBuilder::Check(const QString& Table, const QString& Mask,
                                         const QString& Condition, const QString& Description) {
  auto* c = static_cast<TCheckConstraint*>(T(Table)->TableData()->CheckConstraints()->NewItem());
  c->SetNameMask(Mask);
  c->ParentNameChanged();
  c->FCondition = Condition;
  c->FDescription = Description;
  return c;
}

TTrigger* TExampleBuilder::Trigger(const QString& Table, const QString& Mask, const QString& Code,
                                   const QString& Description) {
  // Only the mask, code and description are set; the code text is stored unchanged.
  auto* t = static_cast<TTrigger*>(T(Table)->TableData()->Triggers()->NewItem());
  t->SetNameMask(Mask);
  t->ParentNameChanged();
  t->FCode = Code;
  t->FDesc = Description;
  return t;
}

// The column must already carry the "ai" flag and the sequence must exist. The trigger name comes
// from the model's auto-increment template and the code from the schema's template. The FAI fields
// link the trigger to its column and sequence, and FAI_UserDefined false marks it as generated.
TTrigger* TExampleBuilder::AutoIncTrigger(const QString& Table, const QString& Column,
                                          const QString& Sequence) {
  TColumn* c = T(Table)->Columns()->ColumnByName(Column);
  if (!c || !c->AutoIncrement())
    Fail(QStringLiteral("%1.%2 is no auto-increment column").arg(Table, Column));
  if (!FHolder->Sequences()->LocateName(Sequence))
    Fail(QStringLiteral("No sequence %1").arg(Sequence));
  TTrigger* t = Trigger(Table, Options()->FTriggerAutoIncNameTPL,
                        FHolder->Schema2()->AutoIncrementTriggerCode(),
                        QStringLiteral("Numbers new rows from %1.").arg(Sequence));
  t->FAI_Enabled = true;
  t->FAI_Column = c->Name();
  t->FAI_Sequence = Sequence;
  t->FAI_UserDefined = false;
  return t;
}

// The parent's primary key columns are mapped to child columns of the same names unless
// ChildColumns names others. The counts must match, so a two-column parent key with ChildColumns
// "x" throws. The relationship is parent-mandatory only if every named child column that exists is
// required; missing columns throw further down.
TDbRelation* TExampleBuilder::Rel(const QString& Parent, const QString& Child,
                                  const TRelOptions& O) {
  TDbTable* p = T(Parent);
  TDbTable* c = T(Child);
  const QStringList parentColumns = p->Columns()->GetPrimaryKeyStrings();
  const QStringList childColumns =
      O.ChildColumns.isEmpty() ? parentColumns : SplitList(O.ChildColumns);
  if (parentColumns.isEmpty() || parentColumns.size() != childColumns.size())
    Fail(QStringLiteral("%1 -> %2: key columns do not match").arg(Parent, Child));
  bool mandatory = true;
  for (const QString& n : childColumns)
    if (TColumn* col = c->Columns()->ColumnByName(n)) mandatory = mandatory && col->Required();
  auto* r = new TDbRelation(Main()->ObjectList());
  TRelationshipData* d = r->RelationData();
  d->FFKAutoIndex = O.FKIndex;
  r->MaskName(p, c);
  // Name precedence is an explicit Name, then the column-based form when FKeyNamesWithColumns is
  // set (address to country gives "FK_address_country_country_code"), then the mask set by
  // MaskName.
  QString wanted = O.Name;
  if (wanted.isEmpty() && FKeyNamesWithColumns)
    wanted = QStringLiteral("FK_%1_%2_%3")
                 .arg(c->TableData()->ObjectName(), p->TableData()->ObjectName(),
                      childColumns.join(QLatin1Char('_')));
  if (!wanted.isEmpty()) r->SetName(wanted);
  r->Link(p, c);
  // The column lists and rules are written after Link, so these are the values kept; the checks
  // after RegisterObject throw if registering altered the columns or the name.
  d->FSourceColumns = parentColumns;
  d->FTargetColumns = childColumns;
  d->FParentMandatory = mandatory;
  d->FUpdateRule = O.UpdateRule;
  d->FDeleteRule = O.DeleteRule;
  d->FParentRole = O.ParentRole;
  d->FChildRole = O.ChildRole;
  d->FCardinality = O.Cardinality;
  d->SetComment(O.Comment);
  r->SynchronizeParentKey();
  Main()->RegisterObject(r);
  if (d->FTargetColumns != childColumns)
    Fail(QStringLiteral("%1 -> %2: columns became %3")
             .arg(Parent, Child, d->FTargetColumns.join(',')));
  for (const QString& n : childColumns)
    if (!c->Columns()->ColumnByName(n))
      Fail(QStringLiteral("%1 -> %2: no column %3").arg(Parent, Child, n));
  if (!wanted.isEmpty() && r->Name() != wanted)
    Fail(QStringLiteral("Relationship %1 was renamed to %2").arg(wanted, r->Name()));
  return r;
}

// Each "|"-separated property is split at its first "=" only, so a value may itself contain "=";
// "Length=12|Decimals=2|Default=0" writes three properties. A tag that the data type does not
// offer throws.
TDomain* TExampleBuilder::Domain(const QString& Name, const QString& Type, const QString& Props,
                                 const QString& Description) {
  if (!FHolder->Schema2()->DataTypeDefs().LocateDef(Type))
    Fail(QStringLiteral("Domain %1: no data type %2").arg(Name, Type));
  TDomain* d = FHolder->Domains()->Add(Name, Type);
  for (const QString& p : Props.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
    const QString tag = p.section(QLatin1Char('='), 0, 0);
    if (!d->DataTypeDefObject()->InputFields().FindField(tag))
      Fail(QStringLiteral("Domain %1: no property %2").arg(Name, tag));
    d->DataTypeDefValues().Write(tag, p.section(QLatin1Char('='), 1));
  }
  d->FDescription = Description;
  return d;
}

TSequence* TExampleBuilder::Sequence(const QString& Name, TCounterType Kind, const QString& Props,
                                     const QString& Description) {
  TSequence* s = FHolder->Sequences()->Add(Name, Kind);
  // The property set depends on the kind, so "InitialValue" is checked against generator
  // properties for aitGenerator and against sequence properties otherwise.
  const TInputFields& fields = Kind == aitGenerator ? FHolder->Schema2()->GeneratorProperties()
                                                    : FHolder->Schema2()->SequenceProperties();
  for (const QString& p : Props.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
    const QString tag = p.section(QLatin1Char('='), 0, 0);
    if (!fields.FindField(tag)) Fail(QStringLiteral("Sequence %1: no property %2").arg(Name, tag));
    s->FProperties.Write(tag, p.section(QLatin1Char('='), 1));
  }
  s->FDescription = Description;
  return s;
}

// SQLExtractColumns fills the view's column list from the SQL, and EstimateSize later sizes the
// view's box from that list. Adding the view to FOthers puts it in the "Views and routines" area
// of Layout.
TDbView* TExampleBuilder::View(const QString& Name, const QString& SQL, const QString& Comment) {
  auto* v = new TDbView(Main()->ObjectList());
  v->SetName(Name);
  v->ViewData()->FSQL = SQL;
  v->ViewData()->SetComment(Comment);
  v->ViewData()->SQLExtractColumns();
  Main()->RegisterObject(v);
  if (v->Name() != Name) Fail(QStringLiteral("View %1 was renamed to %2").arg(Name, v->Name()));
  FOthers.append(v);
  return v;
}

// The export index is taken before the group is registered. Like views, groups go into FOthers for
// the layout.
TDbRoutineGroup* TExampleBuilder::Group(const QString& Name) {
  auto* g = new TDbRoutineGroup(Main()->ObjectList());
  g->SetName(Name);
  g->GroupData()->FExportIndex = TDbRoutineGroup::NextExportIndex(FHolder.get(), g);
  Main()->RegisterObject(g);
  FOthers.append(g);
  return g;
}

// Only the routine type is checked against the schema; the name and the script are stored
// unchanged, and the group must already exist.
TRoutine* TExampleBuilder::Routine(TDbRoutineGroup* Group, const QString& Name, const QString& Type,
                                   const QString& Code, const QString& Description) {
  if (!FHolder->Schema2()->RoutineTypes().contains(Type))
    Fail(QStringLiteral("Routine %1: no routine type %2").arg(Name, Type));
  auto* r = static_cast<TRoutine*>(Group->Routines()->NewItem());
  r->SetName(Name);
  r->FRoutineType = Type;
  r->FCreateScript = Code;
  r->FDescription = Description;
  return r;
}

// Sizes a little above what the designer measures with the default font (or
// a wider fallback font), so that boxes stay apart once they are measured.
// Names are shown trimmed to the display length of the model options.
QSize TExampleBuilder::EstimateSize(TBoxObject* Box) {
  // Width is max(140, chars*11+40) and height is 36+(rows+1)*24. For example, a table whose widest
  // column line is 31 characters and which has two columns and no keys gets 381 by 108.
  constexpr int charWidth = 11;
  constexpr int rowHeight = 24;
  const TModel* m = Box->DesignerOptions();
  // With FDispNameLength 10, names count as at most 13 characters; with 0 or no options they count
  // in full.
  auto shown = [m](const QString& Name) {
    return m && m->FDispNameLength > 0 ? std::min<int>(Name.size(), m->FDispNameLength + 3)
                                       : static_cast<int>(Name.size());
  };
  int chars = shown(Box->Name()) + 6;
  int rows = 0;
  if (auto* t = dynamic_cast<TDbTable*>(Box)) {
    TTableData* d = t->TableData();
    for (int i = 0; i < d->Columns()->Count(); ++i) {
      TColumn* c = d->Columns()->Items(i);
      chars = std::max<int>(chars, shown(c->Name()) + c->GetNativeDataType().size() + 12);
    }
    rows = d->Columns()->Count();
    // With FMaxVisibleRows 5, at most 6 column rows are counted.
    if (m && m->FMaxVisibleRows > 0) rows = std::min(rows, m->FMaxVisibleRows + 1);
    // Without options, keys are counted; with options, only when FIndexes is set. FIndexColumns
    // adds one row per key column.
    if (!m || m->FIndexes)
      for (int i = 0; i < d->IndexKeys()->Count(); ++i) {
        TIndexKey* k = d->IndexKeys()->Items(i);
        chars = std::max<int>(chars, k->Name().size() + 6); // key names are shown whole
        ++rows;
        if (m && m->FIndexColumns) rows += k->FColumns.size();
      }
    if (m && m->FShowTableCheckConstraints) rows += d->CheckConstraints()->Count();
    if (m && m->FShowTableTriggers)
      for (int i = 0; i < d->Triggers()->Count(); ++i) {
        chars = std::max<int>(chars, d->Triggers()->Items(i)->Name().size() + 6);
        ++rows;
      }
  } else if (auto* v = dynamic_cast<TDbView*>(Box)) {
    for (int i = 0; i < v->ViewData()->Columns()->Count(); ++i)
      chars = std::max(chars, shown(v->ViewData()->Columns()->Items(i)->Name()) + 6);
    rows = v->ViewData()->Columns()->Count();
  } else if (auto* g = dynamic_cast<TDbRoutineGroup*>(Box)) {
    for (int i = 0; i < g->Routines()->Count(); ++i)
      chars = std::max(chars, shown(g->Routines()->Items(i)->Name()) + 8);
    // One extra row above the routine names.
    rows = g->Routines()->Count() + 1;
  }
  return QSize(std::max(140, chars * charWidth + 40), 36 + (rows + 1) * rowHeight);
}

// Boxes are placed left to right, Columns per row, 60 apart; each row is as tall as its tallest
// box. Five boxes with Columns 3 give rows of three and two. The return value is the union of all
// placed rectangles, and it is empty for no boxes.
QRect TExampleBuilder::PlaceGrid(TDesignPage*, const QList<TBoxObject*>& Boxes, QPoint Origin,
                                 int Columns) {
  constexpr int gap = 60;
  QRect all;
  int y = Origin.y();
  for (int start = 0; start < Boxes.size(); start += Columns) {
    int x = Origin.x();
    int rowHeight = 0;
    for (int i = start; i < std::min<int>(start + Columns, Boxes.size()); ++i) {
      const QSize s = EstimateSize(Boxes[i]);
      Boxes[i]->SetBoundsRect(QRect(x, y, s.width(), s.height()));
      all = all.united(QRect(x, y, s.width(), s.height()));
      x += s.width() + gap;
      rowHeight = std::max(rowHeight, s.height());
    }
    y += rowHeight + gap;
  }
  return all;
}

// Relationships and objects without a sync object are skipped, and names compare
// case-insensitively. The page must hold a match, or this throws.
TDesignObject* TExampleBuilder::ObjectByName(TDesignPage* Page, const QString& Name) const {
  for (int i = 0; i < Page->ObjectList()->Count(); ++i) {
    TDesignObject* o = Page->ObjectList()->Items(i);
    if (o->ObjectType() != dotRelationship && o->SyncObject() &&
        o->Name().compare(Name, Qt::CaseInsensitive) == 0)
      return o;
  }
  Fail(QStringLiteral("No object %1 on page %2").arg(Name, Page->Name()));
}

// The stamp and note sit at the top. Subject areas start at y 280, with boxes 50 below each area's
// top; every group frame reaches 50 above and 30 around its boxes, and the next subject starts 140
// below the last one's bottom.
void TExampleBuilder::Layout(const QList<TSubject>& Subjects, const QString& NoteText) {
  TDesignPage* main = Main();
  auto* stamp = new TDbStamp(main->ObjectList());
  stamp->SetBoundsRect(QRect(40, 40, 300, 170));
  stamp->FRowLineVisible = true;
  main->RegisterObject(stamp);
  auto* note = new TDbNote(main->ObjectList());
  note->FText = NoteText;
  note->FAlignment = 0;
  note->SetBoundsRect(QRect(420, 40, 640, 170));
  main->RegisterObject(note);

  QSet<QString> placed;
  int y = 280;
  auto box = [&](TDesignPage* page, const QString& caption, const QRect& r) {
    auto* g = new TDbGroupBox(page->ObjectList());
    g->FText = caption;
    g->SetBoundsRect(r.adjusted(-30, -50, 30, 30));
    page->RegisterObject(g);
  };
  for (const TSubject& s : Subjects) {
    QList<TBoxObject*> boxes;
    for (const QString& n : s.Tables) {
      // A table may appear in the Tables of only one subject; Extra is where it is repeated on
      // another page.
      if (placed.contains(n.toUpper())) Fail(QStringLiteral("%1 in two subjects").arg(n));
      placed.insert(n.toUpper());
      boxes.append(T(n));
    }
    const QRect r = PlaceGrid(main, boxes, QPoint(70, y + 50), s.Columns);
    box(main, s.Name, r);
    y = r.bottom() + 140;
  }
  // Every table in FTables, link tables included, must have been placed by some subject.
  for (auto it = FTables.cbegin(); it != FTables.cend(); ++it)
    if (!placed.contains(it.key())) Fail(QStringLiteral("%1 in no subject").arg(it.key()));
  if (!FOthers.isEmpty()) {
    QList<TBoxObject*> boxes;
    for (TDesignObject* o : FOthers)
      boxes.append(static_cast<TBoxObject*>(o));
    // Views and groups share one 4-column area below the subjects, in the order they were created.
    const QRect r = PlaceGrid(main, boxes, QPoint(70, y + 50), 4);
    box(main, QStringLiteral("Views and routines"), r);
  }

  QList<TDesignObject*> relations;
  main->ObjectList()->GetObjectType(relations, TypeBit(dotRelationship));
  bool first = true;
  for (const TSubject& s : Subjects) {
    TDesignPage* page = FHolder->Pages()->CreatePage();
    page->SetName(s.Name);
    QList<TDesignObject*> list;
    // This order of Tables, then Extra, then Others, is also the order in which the boxes are
    // placed on the page grid.
    const QStringList names = s.Tables + s.Extra + s.Others;
    for (const QString& n : names)
      list.append(ObjectByName(main, n));
    // All relationships of the main page are handed over together with the page's own objects.
    list.append(relations);
    int count = 0;
    page->CopyFromList(list, count);
    QList<TBoxObject*> boxes;
    for (const QString& n : names)
      boxes.append(static_cast<TBoxObject*>(ObjectByName(page, n)));
    const QRect r = PlaceGrid(page, boxes, QPoint(60, 230), s.Columns);
    auto* n = new TDbNote(page->ObjectList());
    // Counts Tables plus Extra: four Tables and four Extra give "8 tables".
    n->FText =
        QStringLiteral("%PAGENAME%\r\n") + QString::number(s.Tables.size() + s.Extra.size()) +
        QStringLiteral(" tables; relationships to tables of other pages are on the main page.");
    n->SetBoundsRect(QRect(60, 40, 560, 110));
    page->RegisterObject(n);
    if (first) {
      // Points from the note to the first table of the page.
      auto* shape = new TDbShape(page->ObjectList());
      shape->FShapeType = stArrowDown;
      shape->FFillColor = RGBColor(255, 236, 179);
      shape->SetBoundsRect(QRect(r.left() + 20, 160, 60, 60));
      page->RegisterObject(shape);
      first = false;
    }
  }
  FHolder->Pages()->SortPages();
  FHolder->Pages()->UpdateAll();
}

// Every GUID in the saved text is replaced by StableGuid(Seed, n), where n counts distinct GUIDs
// in the order they first appear. A GUID that occurs again gets the same replacement, so
// references between objects are kept.
void TExampleBuilder::Save(const QString& FileName, const QString& Seed) {
  QTemporaryDir dir;
  if (!dir.isValid()) Fail(QStringLiteral("No temporary folder"));
  const QString built = dir.filePath(QStringLiteral("built.qvm"));
  FHolder->SaveToFile(built);

  // Every identifier, in the order it first appears, gets a hash-made one.
  QString text = QString::fromUtf8(ReadAll(built));
  static const QRegularExpression guid(
      QStringLiteral("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}"));
  QHash<QString, QString> map;
  QString out;
  qsizetype last = 0;
  for (auto it = guid.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    QString& stable = map[m.captured()];
    // operator[] inserts the entry before size() is read, so the first distinct GUID gets number
    // 1, the second 2.
    if (stable.isEmpty()) stable = StableGuid(Seed, static_cast<int>(map.size()));
    out += QStringView(text).mid(last, m.capturedStart() - last);
    out += stable;
    last = m.capturedEnd();
  }
  out += QStringView(text).mid(last);
  const QString stable = dir.filePath(QStringLiteral("stable.qvm"));
  WriteAll(stable, out.toUtf8());

  // Read back and written once more: what loading brings in step is in the file.
  {
    TModelHolder h;
    h.LoadFromFile(stable);
    h.SaveToFile(FileName);
  }
  // A second load and save must give exactly the file already written; otherwise the output would
  // change each time it is rebuilt.
  TModelHolder h;
  h.LoadFromFile(FileName);
  const QString again = dir.filePath(QStringLiteral("again.qvm"));
  h.SaveToFile(again);
  if (ReadAll(again) != ReadAll(FileName))
    Fail(QStringLiteral("%1 does not read back to the same bytes").arg(FileName));
}
