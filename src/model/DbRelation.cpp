#include "model/DbRelation.h"

#include "foundation/XML.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "model/WriterObject.h"
#include "schema/DatatypeConversion.h"
#include "schema/Schema2.h"

QV_DEFINE_INTERFACE_CLASS(TDbRelation, TDesignObjectList)

// ---------------------------------------------------------------- TRelationshipData

TRelationshipData::TRelationshipData(TObjectDataList* AOwner) : TObjectData(AOwner) {
  TObjectData::SetName(QStringLiteral("RELATIONSHIP"));
}

void TRelationshipData::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("DATA"));
  TObjectData::WriteXML(e);
  e->WriteString(QStringLiteral("SOURCEID"), SourceID);
  e->WriteString(QStringLiteral("TARGETID"), TargetID);
  e->WriteString(QStringLiteral("CAPTION"), CaptionText);
  e->WriteString(QStringLiteral("PARENTKEY"), ParentKey);
  e->WriteBoolean(QStringLiteral("PARENTMANDATORY"), ParentMandatory);
  e->WriteString(QStringLiteral("COLUMNS1"), ToCommaText(SourceColumns));
  e->WriteString(QStringLiteral("COLUMNS2"), ToCommaText(TargetColumns));
  e->WriteBoolean(QStringLiteral("FKAUTOINDEX"), FKAutoIndex);
  e->WriteInteger(QStringLiteral("CARDINALITY"), Cardinality);
  e->WriteString(QStringLiteral("PARENTROLE"), ParentRole);
  e->WriteString(QStringLiteral("CHILDROLE"), ChildRole);
  e->WriteString(QStringLiteral("UPDATERULE"), UpdateRule);
  e->WriteString(QStringLiteral("DELETERULE"), DeleteRule);
}

void TRelationshipData::ReadXML(TXMLNode* Node, bool ReadID) {
  if (!Node) return;
  TObjectData::ReadXML(Node, ReadID);
  SourceID = Node->ReadString(u"SOURCEID", QString());
  TargetID = Node->ReadString(u"TARGETID", QString());
  CaptionText = Node->ReadString(u"CAPTION", CaptionText);
  ParentKey = Node->ReadString(u"PARENTKEY", ParentKey);
  ParentMandatory = Node->ReadBoolean(u"PARENTMANDATORY", ParentMandatory);
  SourceColumns = FromCommaText(Node->ReadString(u"COLUMNS1", QString()));
  TargetColumns = FromCommaText(Node->ReadString(u"COLUMNS2", QString()));
  // An empty list is written as nothing; FromCommaText gives one empty item for "".
  if (SourceColumns.size() == 1 && Node->ReadString(u"COLUMNS1", QString()).isEmpty())
    SourceColumns.clear();
  if (TargetColumns.size() == 1 && Node->ReadString(u"COLUMNS2", QString()).isEmpty())
    TargetColumns.clear();
  while (TargetColumns.size() < SourceColumns.size())
    TargetColumns.append(QString());
  while (TargetColumns.size() > SourceColumns.size())
    TargetColumns.removeLast();
  FKAutoIndex = Node->ReadBoolean(u"FKAUTOINDEX", FKAutoIndex);
  Cardinality = Node->ReadInteger(u"CARDINALITY", Cardinality);
  ParentRole = Node->ReadString(u"PARENTROLE", ParentRole);
  ChildRole = Node->ReadString(u"CHILDROLE", ChildRole);
  UpdateRule = Node->ReadString(u"UPDATERULE", QString());
  DeleteRule = Node->ReadString(u"DELETERULE", QString());
}

// ---------------------------------------------------------------- TDbRelation

TDbRelation::TDbRelation(TDesignObjectList* AOwner) : TDbConnector(AOwner, dotRelationship) {
  FObjectStyle = TDesignObjectStyle{osAutoSize, osSyncObject};
  FLevel = 1;
  FCaption.FVisible = false;
  InitObject();
}

TObjectDataList* TDbRelation::DataList() const {
  TInterfaceControl* d = Designer();
  return d ? d->RelationList() : nullptr;
}

void TDbRelation::SetDefaultStyle() {
  FFontData.clear();
  FLineColor = clBlack;
  FTextColor = clBlack;
}

QString TDbRelation::SourceID() const {
  return RelationData() ? RelationData()->SourceID : QString();
}

void TDbRelation::SetSourceID(const QString& Value) {
  if (RelationData()) RelationData()->SourceID = Value;
}

QString TDbRelation::TargetID() const {
  return RelationData() ? RelationData()->TargetID : QString();
}

void TDbRelation::SetTargetID(const QString& Value) {
  if (RelationData()) RelationData()->TargetID = Value;
}

QString TDbRelation::CheckName() const {
  TDbTable* child = TargetTable();
  if (!child || !child->TableData()) return Name();
  return JoinSchemaName(child->TableData()->SchemaName(), Name());
}

bool TDbRelation::CompareName(TDesignObject* AObject) const {
  if (!AObject) return false;
  const TDesignObjectType t = AObject->ObjectType();
  if (t != dotTable && t != dotRelationship && t != dotView) return false;
  return SameText(AObject->CheckName(), CheckName());
}

void TDbRelation::CountUnique(const QString& AName, int& Count) {
  if (SameText(AName, CheckName())) ++Count;
}

TInterfaceObject* TDbRelation::CopyInstance(TInterfaceCollection* AOwner) {
  auto* r = new TDbRelation(static_cast<TDesignObjectList*>(AOwner));
  r->Assign(this);
  r->Relink = true;
  return r;
}

void TDbRelation::MaskName(TDbTable* ASource, TDbTable* ATarget) {
  TModel* m = DesignerOptions();
  const QString tpl = m ? m->FFKConstraintNameTPL : QStringLiteral("FK_%TARGET%_%SOURCE%");
  if (!tpl.contains(QLatin1Char('%'))) {
    if (!tpl.trimmed().isEmpty()) SetName(tpl);
    return;
  }
  const QString src =
      ASource && ASource->TableData() ? ASource->TableData()->ObjectName() : QString();
  const QString dst =
      ATarget && ATarget->TableData() ? ATarget->TableData()->ObjectName() : QString();
  // One pass over the template: a "%" in a table name stays text.
  const QString name = ExpandMask(tpl, [&](const QString& var, QString& value) {
    if (SameText(var, u"SOURCE"))
      value = src;
    else if (SameText(var, u"TARGET"))
      value = dst;
    else
      return false;
    return true;
  });
  if (!name.trimmed().isEmpty()) SetName(name);
}

void TDbRelation::RegenerateName() {
  TModel* m = DesignerOptions();
  TRelationshipData* d = RelationData();
  if (!m || !m->FRegenerateNameFK || !d) return;
  const QString old = Name();
  MaskName(SourceTable(), TargetTable());
  if (TInterfaceControl* ds = Designer()) ds->Pages()->GenerateObjectName(this);
  if (d->CaptionText == old) d->CaptionText = Name();
}

void TDbRelation::SynchronizeParentKey() {
  TRelationshipData* d = RelationData();
  TDbTable* parent = SourceTable();
  TDbTable* child = TargetTable();
  if (!d || !parent || !parent->TableData()) return;
  TIndexKeys* keys = parent->IndexKeys();
  if (d->ParentKey.trimmed().isEmpty()) keys->ResolveParentKey(this);
  if (!d->ParentKey.trimmed().isEmpty() && d->ParentKey != u"PRIMARY KEY") {
    TIndexKey* k = nullptr;
    for (int i = 0; i < keys->Count() && !k; ++i)
      if (SameText(keys->Items(i)->Name(), d->ParentKey)) k = keys->Items(i);
    if (!k || !k->FUnique) {
      d->ParentKey.clear();
      d->SourceColumns.clear();
      d->TargetColumns.clear();
      return;
    }
    if (k->FPrimary) d->ParentKey = QStringLiteral("PRIMARY KEY");
  }
  const QStringList keyCols =
      d->ParentKey.trimmed().isEmpty() ? QStringList() : parent->GetParentKeyColumns(d->ParentKey);
  while (d->TargetColumns.size() < d->SourceColumns.size())
    d->TargetColumns.append(QString());
  for (int i = d->SourceColumns.size() - 1; i >= 0; --i)
    if (!keyCols.contains(d->SourceColumns.at(i), Qt::CaseInsensitive)) {
      d->SourceColumns.removeAt(i);
      d->TargetColumns.removeAt(i);
    }
  for (const QString& k : keyCols)
    if (!d->SourceColumns.contains(k, Qt::CaseInsensitive)) {
      d->SourceColumns.append(k);
      d->TargetColumns.append(QString());
    }
  QStringList src, dst;
  for (const QString& k : keyCols)
    for (int i = 0; i < d->SourceColumns.size(); ++i)
      if (SameText(d->SourceColumns.at(i), k)) {
        if (!src.contains(d->SourceColumns.at(i), Qt::CaseInsensitive)) {
          src.append(d->SourceColumns.at(i));
          dst.append(d->TargetColumns.at(i));
        }
        break;
      }
  d->SourceColumns = src;
  d->TargetColumns = dst;

  TModel* m = DesignerOptions();
  if (!m || !m->FAutoCreateFK || !child || !child->TableData()) return;
  TColumns* childCols = child->Columns();
  TColumns* parentCols = parent->Columns();
  // Identifying: every child column assigned so far is a primary key column.
  QStringList assigned;
  for (const QString& t : d->TargetColumns)
    if (!t.trimmed().isEmpty() && childCols->ColumnByName(t.trimmed()))
      assigned.append(t.trimmed());
  const bool identifying = childCols->GetIdentifyingFlag(assigned);
  for (int i = 0; i < d->SourceColumns.size(); ++i) {
    const QString c = d->TargetColumns.at(i).trimmed();
    if (!c.isEmpty() && childCols->ColumnByName(c)) continue;
    TColumn* pc = parentCols->ColumnByName(d->SourceColumns.at(i));
    if (!pc) continue;
    QString tpl = c;
    if (tpl.isEmpty()) {
      const QString sn = parent->TableData()->ObjectName();
      const QString tn = child->TableData()->ObjectName();
      tpl = ExpandMask(m->FFKConstraintKeyNameTPL, [&](const QString& var, QString& value) {
        if (SameText(var, u"SOURCE"))
          value = sn;
        else if (SameText(var, u"TARGET"))
          value = tn;
        else
          return false;
        return true;
      });
    }
    TColumn* fk = childCols->CreateForeignKey(pc, tpl, m->FReuseExistingFK, m->FConvertDomainFK);
    if (!fk) continue;
    if (identifying) fk->SetPrimaryKey(true);
    fk->SetRequired(d->ParentMandatory);
    d->TargetColumns[i] = fk->Name();
  }
  childCols->OrderPrimaryKeys();
}

void TDbRelation::Update() {
  TRelationshipData* d = RelationData();
  TDbTable* child = TargetTable();
  if (!d || !child || !child->Columns()) return; // flag left as it was
  FIdentifying = child->Columns()->GetIdentifyingFlag(d->TargetColumns);
}

void TDbRelation::UpdateParentKey() {
  TRelationshipData* d = RelationData();
  TDbTable* parent = SourceTable();
  if (!d || !parent || !parent->IndexKeys()) return;
  TIndexKeys* keys = parent->IndexKeys();
  for (int i = 0; i < keys->Count(); ++i)
    if (keys->Items(i)->FPrimary && SameText(keys->Items(i)->Name(), d->ParentKey))
      d->ParentKey = QStringLiteral("PRIMARY KEY");
}

void TDbRelation::UpdateMandatoryFlag() {
  TRelationshipData* d = RelationData();
  TDbTable* child = TargetTable();
  if (!d || !child || !child->Columns() || d->TargetColumns.isEmpty()) return;
  bool all = true;
  for (const QString& n : d->TargetColumns) {
    TColumn* c = child->Columns()->ColumnByName(n);
    all = all && c && c->Required();
  }
  d->ParentMandatory = all;
}

void TDbRelation::ApplyMandatoryFlag() {
  TRelationshipData* d = RelationData();
  TDbTable* child = TargetTable();
  if (!d || !child || !child->Columns()) return;
  for (const QString& n : d->TargetColumns)
    if (TColumn* c = child->Columns()->ColumnByName(n)) c->SetRequired(d->ParentMandatory);
}

void TDbRelation::RenameColumn(TDbTable* Table, const QString& OldName, const QString& NewName) {
  TRenameGuard guard;
  RenameColumn(Table, OldName, NewName, guard);
}

void TDbRelation::RenameColumn(TDbTable* Table, const QString& OldName, const QString& NewName,
                               TRenameGuard& Guard) {
  TRelationshipData* d = RelationData();
  if (!d || !Table) return;
  const bool self = d->SourceID == d->TargetID;
  if (Table->ObjectID() == d->SourceID) {
    for (int i = 0; i < d->SourceColumns.size(); ++i) {
      if (!SameText(d->SourceColumns.at(i), OldName)) continue;
      d->SourceColumns[i] = NewName;
      TModel* m = DesignerOptions();
      if (m && m->FCascadeRenameFK && !self && i < d->TargetColumns.size() &&
          SameText(d->TargetColumns.at(i), OldName))
        if (TDbTable* child = TargetTable()) child->RenameColumn(OldName, NewName, Guard);
    }
  }
  if (Table->ObjectID() == d->TargetID && !OldName.isEmpty())
    for (QString& c : d->TargetColumns)
      if (SameText(c, OldName)) c = NewName;
}

void TDbRelation::RenameParentKey(const QString& OldName, const QString& NewName) {
  if (TRelationshipData* d = RelationData(); d && SameText(d->ParentKey, OldName))
    d->ParentKey = NewName;
}

int TDbRelation::KeyCount() const {
  return RelationData() ? static_cast<int>(RelationData()->SourceColumns.size()) : 0;
}

bool TDbRelation::GetKey(int Index, QString& PKColumn, QString& FKColumn) const {
  TRelationshipData* d = RelationData();
  if (!d || Index < 0 || Index >= d->SourceColumns.size()) return false;
  const QString pn = SourceTable() ? SourceTable()->Name() : QString();
  const QString cn = TargetTable() ? TargetTable()->Name() : QString();
  PKColumn = pn + QLatin1Char('.') + d->SourceColumns.at(Index);
  FKColumn = cn + QLatin1Char('.') + d->TargetColumns.value(Index);
  return true;
}

bool TDbRelation::KeyExists(const QString& PKColumn, const QString& FKColumn) const {
  for (int i = 0; i < KeyCount(); ++i) {
    QString p, f;
    GetKey(i, p, f);
    if (SameText(p, PKColumn) && SameText(f, FKColumn)) return true;
  }
  return false;
}

void TDbRelation::ResetLabels() {
  FCaption.Offset = FSourceLabel.Offset = FTargetLabel.Offset = QPoint();
}

QString TDbRelation::CaptionDisplayText() const {
  TRelationshipData* d = RelationData();
  return d ? ReplaceTextIgnoreCase(d->CaptionText, QStringLiteral("%REL_NAME%"), Name())
           : QString();
}

void TDbRelation::Translate(TSchema2* Dest, TWriterObject* Writer) {
  TRelationshipData* d = RelationData();
  if (!d || !Dest) return;
  if (Writer) {
    Writer->SetObjectName(Name());
    Writer->RegisterDesignObject(this);
  }
  if (!d->UpdateRule.isEmpty() &&
      !Dest->RefIntOnUpdate().contains(d->UpdateRule, Qt::CaseInsensitive)) {
    if (Writer) Writer->WriteMessage(ConversionMessageNo::UpdateRuleNotSupported, {d->UpdateRule});
    d->UpdateRule.clear();
  }
  if (!d->DeleteRule.isEmpty() &&
      !Dest->RefIntOnDelete().contains(d->DeleteRule, Qt::CaseInsensitive)) {
    if (Writer) Writer->WriteMessage(ConversionMessageNo::DeleteRuleNotSupported, {d->DeleteRule});
    d->DeleteRule.clear();
  }
}

void TDbRelation::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("RELATION"));
  TDesignObject::WriteXML(e);
  QString pts;
  for (int i = 0; i < FDrawPoints.Count(); ++i)
    pts += QString::number(FDrawPoints.Items(i)->X()) + QLatin1Char(';') +
           QString::number(FDrawPoints.Items(i)->Y()) + QLatin1Char(';');
  e->WriteString(QStringLiteral("POINTS"), pts);
  if (InClipboardState()) {
    if (TDbTable* s = SourceTable()) e->WriteString(QStringLiteral("SOURCENAME"), s->Name());
    if (TDbTable* t = TargetTable()) e->WriteString(QStringLiteral("TARGETNAME"), t->Name());
  }
  e->WriteBoolean(QStringLiteral("GEN_DDL"), FGenerateDB);
  e->WriteInteger(QStringLiteral("CAPOFFSETX"), FCaption.Offset.x());
  e->WriteInteger(QStringLiteral("CAPOFFSETY"), FCaption.Offset.y());
  e->WriteInteger(QStringLiteral("SLOFFSETX"), FSourceLabel.Offset.x());
  e->WriteInteger(QStringLiteral("SLOFFSETY"), FSourceLabel.Offset.y());
  e->WriteInteger(QStringLiteral("TLOFFSETX"), FTargetLabel.Offset.x());
  e->WriteInteger(QStringLiteral("TLOFFSETY"), FTargetLabel.Offset.y());
  WriteFormatXML(e);
}

void TDbRelation::ReadXML(TXMLNode* Node) {
  if (!Node) return;
  TDesignObject::ReadXML(Node);
  if (TXMLNode* p = Node->Find(u"POINTS")) {
    FDrawPoints.Clear();
    const QStringList parts = p->Value().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // A pair that is not two integers is skipped: one bad point must not
    // fail the whole model; the line is routed again where points are missing.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
      int32_t x = 0, y = 0;
      if (TryStrToInt(parts.at(i).trimmed(), x) && TryStrToInt(parts.at(i + 1).trimmed(), y))
        FDrawPoints.CreatePoint(QPoint(x, y));
    }
  }
  if (InClipboardState()) {
    if (RelationData()) {
      RelationData()->SourceID.clear();
      RelationData()->TargetID.clear();
    }
    SourceName = Node->ReadString(u"SOURCENAME", QString());
    TargetName = Node->ReadString(u"TARGETNAME", QString());
  }
  FGenerateDB = Node->ReadBoolean(u"GEN_DDL", FGenerateDB);
  FCaption.Offset =
      QPoint(Node->ReadInteger(u"CAPOFFSETX", 0), Node->ReadInteger(u"CAPOFFSETY", 0));
  FSourceLabel.Offset =
      QPoint(Node->ReadInteger(u"SLOFFSETX", 0), Node->ReadInteger(u"SLOFFSETY", 0));
  FTargetLabel.Offset =
      QPoint(Node->ReadInteger(u"TLOFFSETX", 0), Node->ReadInteger(u"TLOFFSETY", 0));
  ReadFormatXML(Node);
}

void TDbRelation::WriteFormatXML(TXMLNode* Node) {
  TDesignObject::WriteFormatXML(Node);
  Node->WriteColor(QStringLiteral("LINECOLOR"), FLineColor);
  Node->WriteColor(QStringLiteral("TEXTCOLOR"), FTextColor);
}

void TDbRelation::ReadFormatXML(TXMLNode* Node) {
  FFontData = Node->ReadString(u"FONTDATA", QString());
  FLineColor = Node->ReadColor(u"LINECOLOR", FLineColor);
  FTextColor = Node->ReadColor(u"TEXTCOLOR", FTextColor);
}
