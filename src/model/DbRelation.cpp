#include "model/DbRelation.h"

#include "foundation/XML.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "model/WriterObject.h"
#include "schema/DatatypeConversion.h"
#include "schema/Schema2.h"

#include <vector>

QV_DEFINE_INTERFACE_CLASS(TDbRelation, TDesignObjectList)

// ---------------------------------------------------------------- TRelationshipData

TRelationshipData::TRelationshipData(TObjectDataList* AOwner) : TObjectData(AOwner) {
  TObjectData::SetName(QStringLiteral("RELATIONSHIP"));
}

void TRelationshipData::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("DATA"));
  TObjectData::WriteXML(e);
  e->WriteString(QStringLiteral("SOURCEID"), FSourceID);
  e->WriteString(QStringLiteral("TARGETID"), FTargetID);
  e->WriteString(QStringLiteral("CAPTION"), FCaptionText);
  e->WriteString(QStringLiteral("PARENTKEY"), FParentKey);
  e->WriteBoolean(QStringLiteral("PARENTMANDATORY"), FParentMandatory);
  e->WriteString(QStringLiteral("COLUMNS1"), ToCommaText(FSourceColumns));
  e->WriteString(QStringLiteral("COLUMNS2"), ToCommaText(FTargetColumns));
  e->WriteBoolean(QStringLiteral("FKAUTOINDEX"), FFKAutoIndex);
  e->WriteInteger(QStringLiteral("CARDINALITY"), FCardinality);
  e->WriteString(QStringLiteral("PARENTROLE"), FParentRole);
  e->WriteString(QStringLiteral("CHILDROLE"), FChildRole);
  e->WriteString(QStringLiteral("UPDATERULE"), FUpdateRule);
  e->WriteString(QStringLiteral("DELETERULE"), FDeleteRule);
}

void TRelationshipData::ReadXML(TXMLNode* Node, bool ReadID) {
  if (!Node) return;
  TObjectData::ReadXML(Node, ReadID);
  FSourceID = Node->ReadString(u"SOURCEID", QString());
  FTargetID = Node->ReadString(u"TARGETID", QString());
  FCaptionText = Node->ReadString(u"CAPTION", FCaptionText);
  FParentKey = Node->ReadString(u"PARENTKEY", FParentKey);
  FParentMandatory = Node->ReadBoolean(u"PARENTMANDATORY", FParentMandatory);
  // An empty list is written as nothing; FromCommaText gives one empty item for "".
  const auto columns = [Node](QStringView Tag) {
    const QString text = Node->ReadString(Tag, QString());
    return text.isEmpty() ? QStringList() : FromCommaText(text);
  };
  FSourceColumns = columns(u"COLUMNS1");
  FTargetColumns = columns(u"COLUMNS2");
  while (FTargetColumns.size() < FSourceColumns.size())
    FTargetColumns.append(QString());
  while (FTargetColumns.size() > FSourceColumns.size())
    FTargetColumns.removeLast();
  FFKAutoIndex = Node->ReadBoolean(u"FKAUTOINDEX", FFKAutoIndex);
  FCardinality = Node->ReadInteger(u"CARDINALITY", FCardinality);
  FParentRole = Node->ReadString(u"PARENTROLE", FParentRole);
  FChildRole = Node->ReadString(u"CHILDROLE", FChildRole);
  FUpdateRule = Node->ReadString(u"UPDATERULE", QString());
  FDeleteRule = Node->ReadString(u"DELETERULE", QString());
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
  return RelationData() ? RelationData()->FSourceID : QString();
}

void TDbRelation::SetSourceID(const QString& Value) {
  if (RelationData()) RelationData()->FSourceID = Value;
}

QString TDbRelation::TargetID() const {
  return RelationData() ? RelationData()->FTargetID : QString();
}

void TDbRelation::SetTargetID(const QString& Value) {
  if (RelationData()) RelationData()->FTargetID = Value;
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

QString TDbRelation::ScriptValue(const QString& Tag) {
  TRelationshipData* r = RelationData();
  TInterfaceControl* d = Designer();
  // Unlinked (a relationship read from another model before it is attached),
  // the names it carries stand in for the tables.
  auto tableName = [d](TDbTable* t, const QString& stored) {
    if (t) return t->ScriptName();
    return d ? d->FormatObjectName(stored) : stored;
  };
  auto columns = [d](const QStringList& l) {
    return d ? d->EncloseIdentifierStrings(l) : l.join(QStringLiteral(", "));
  };
  if (TagIs(Tag, u"CONSTRAINT_NAME")) return ScriptName();
  if (TagIs(Tag, u"PKTABLE_NAME")) return tableName(SourceTable(), SourceName);
  if (TagIs(Tag, u"FKTABLE_NAME")) return tableName(TargetTable(), TargetName);
  if (TagIs(Tag, u"PKTABLE_COLUMNS")) return r ? columns(r->FSourceColumns) : QString();
  if (TagIs(Tag, u"FKTABLE_COLUMNS")) return r ? columns(r->FTargetColumns) : QString();
  if (TagIs(Tag, u"UPDATE_RULE")) return r ? r->FUpdateRule : QString();
  if (TagIs(Tag, u"DELETE_RULE")) return r ? r->FDeleteRule : QString();
  if (TagIs(Tag, u"COMMENTS")) return ScriptCommentText(r ? r->Comment() : QString());
  return TDbConnector::ScriptValue(Tag);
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
  if (d->FCaptionText == old) d->FCaptionText = Name();
}

void TDbRelation::SynchronizeParentKey() {
  TRelationshipData* d = RelationData();
  TDbTable* parent = SourceTable();
  TDbTable* child = TargetTable();
  if (!d || !parent || !parent->TableData()) return;
  TIndexKeys* keys = parent->IndexKeys();
  if (d->FParentKey.trimmed().isEmpty()) keys->ResolveParentKey(this);
  if (!d->FParentKey.trimmed().isEmpty() && d->FParentKey != u"PRIMARY KEY") {
    TIndexKey* k = nullptr;
    for (int i = 0; i < keys->Count() && !k; ++i)
      if (SameText(keys->Items(i)->Name(), d->FParentKey)) k = keys->Items(i);
    if (!k || !k->FUnique) {
      d->FParentKey.clear();
      d->FSourceColumns.clear();
      d->FTargetColumns.clear();
      return;
    }
    if (k->FPrimary) d->FParentKey = QStringLiteral("PRIMARY KEY");
  }
  const QStringList keyCols = d->FParentKey.trimmed().isEmpty()
                                  ? QStringList()
                                  : parent->GetParentKeyColumns(d->FParentKey);
  if (!SameKeyColumns(d, keyCols)) MatchKeyColumns(d, keyCols);

  TModel* m = DesignerOptions();
  if (!m || !m->FAutoCreateFK || !child || !child->TableData()) return;
  TColumns* childCols = child->Columns();
  TColumns* parentCols = parent->Columns();
  // Each child column looked up once: the flag and the loop below share it.
  std::vector<TColumn*> found(static_cast<size_t>(d->FTargetColumns.size()));
  // Identifying: every child column assigned so far is a primary key column.
  bool anyAssigned = false, identifying = true;
  for (int i = 0; i < d->FTargetColumns.size(); ++i) {
    const QString t = d->FTargetColumns.at(i).trimmed();
    TColumn* c = t.isEmpty() ? nullptr : childCols->ColumnByName(t);
    found[static_cast<size_t>(i)] = c;
    if (!c) continue;
    anyAssigned = true;
    identifying = identifying && c->PrimaryKey();
  }
  identifying = identifying && anyAssigned;
  for (int i = 0; i < d->FSourceColumns.size(); ++i) {
    if (found[static_cast<size_t>(i)]) continue;
    // A column made for an earlier pair may be the one named here.
    const QString c = d->FTargetColumns.at(i).trimmed();
    if (!c.isEmpty() && childCols->ColumnByName(c)) continue;
    TColumn* pc = parentCols->ColumnByName(d->FSourceColumns.at(i));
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
    fk->SetRequired(d->FParentMandatory);
    d->FTargetColumns[i] = fk->Name();
  }
  childCols->OrderPrimaryKeys();
}

bool TDbRelation::SameKeyColumns(const TRelationshipData* d, const QStringList& keyCols) {
  // The usual case: the parent columns are the key's, in its order, each once
  // (ignoring case), with a child column each. Matching would give the same.
  if (d->FSourceColumns != keyCols || d->FTargetColumns.size() != keyCols.size()) return false;
  for (int i = 1; i < keyCols.size(); ++i)
    for (int j = 0; j < i; ++j)
      if (SameText(keyCols.at(i), keyCols.at(j))) return false;
  return true;
}

void TDbRelation::MatchKeyColumns(TRelationshipData* d, const QStringList& keyCols) {
  while (d->FTargetColumns.size() < d->FSourceColumns.size())
    d->FTargetColumns.append(QString());
  for (int i = d->FSourceColumns.size() - 1; i >= 0; --i)
    if (!keyCols.contains(d->FSourceColumns.at(i), Qt::CaseInsensitive)) {
      d->FSourceColumns.removeAt(i);
      d->FTargetColumns.removeAt(i);
    }
  for (const QString& k : keyCols)
    if (!d->FSourceColumns.contains(k, Qt::CaseInsensitive)) {
      d->FSourceColumns.append(k);
      d->FTargetColumns.append(QString());
    }
  QStringList src, dst;
  for (const QString& k : keyCols)
    for (int i = 0; i < d->FSourceColumns.size(); ++i)
      if (SameText(d->FSourceColumns.at(i), k)) {
        if (!src.contains(d->FSourceColumns.at(i), Qt::CaseInsensitive)) {
          src.append(d->FSourceColumns.at(i));
          dst.append(d->FTargetColumns.at(i));
        }
        break;
      }
  d->FSourceColumns = src;
  d->FTargetColumns = dst;
}

void TDbRelation::Update() {
  TRelationshipData* d = RelationData();
  TDbTable* child = TargetTable();
  if (!d || !child || !child->Columns()) return; // flag left as it was
  FIdentifying = child->Columns()->GetIdentifyingFlag(d->FTargetColumns);
}

void TDbRelation::UpdateParentKey() {
  TRelationshipData* d = RelationData();
  TDbTable* parent = SourceTable();
  if (!d || !parent || !parent->IndexKeys()) return;
  TIndexKeys* keys = parent->IndexKeys();
  for (int i = 0; i < keys->Count(); ++i)
    if (keys->Items(i)->FPrimary && SameText(keys->Items(i)->Name(), d->FParentKey))
      d->FParentKey = QStringLiteral("PRIMARY KEY");
}

void TDbRelation::UpdateMandatoryFlag() {
  TRelationshipData* d = RelationData();
  TDbTable* child = TargetTable();
  if (!d || !child || !child->Columns() || d->FTargetColumns.isEmpty()) return;
  bool all = true;
  for (const QString& n : d->FTargetColumns) {
    TColumn* c = child->Columns()->ColumnByName(n);
    all = all && c && c->Required();
  }
  d->FParentMandatory = all;
}

void TDbRelation::ApplyMandatoryFlag() {
  TRelationshipData* d = RelationData();
  TDbTable* child = TargetTable();
  if (!d || !child || !child->Columns()) return;
  for (const QString& n : d->FTargetColumns)
    if (TColumn* c = child->Columns()->ColumnByName(n)) c->SetRequired(d->FParentMandatory);
}

void TDbRelation::RenameColumn(TDbTable* Table, const QString& OldName, const QString& NewName) {
  TRenameGuard guard;
  RenameColumn(Table, OldName, NewName, guard);
}

void TDbRelation::RenameColumn(TDbTable* Table, const QString& OldName, const QString& NewName,
                               TRenameGuard& Guard) {
  TRelationshipData* d = RelationData();
  if (!d || !Table) return;
  const bool self = d->FSourceID == d->FTargetID;
  if (Table->ObjectID() == d->FSourceID) {
    for (int i = 0; i < d->FSourceColumns.size(); ++i) {
      if (!SameText(d->FSourceColumns.at(i), OldName)) continue;
      d->FSourceColumns[i] = NewName;
      TModel* m = DesignerOptions();
      if (m && m->FCascadeRenameFK && !self && i < d->FTargetColumns.size() &&
          SameText(d->FTargetColumns.at(i), OldName))
        if (TDbTable* child = TargetTable()) child->RenameColumn(OldName, NewName, Guard);
    }
  }
  if (Table->ObjectID() == d->FTargetID && !OldName.isEmpty())
    for (QString& c : d->FTargetColumns)
      if (SameText(c, OldName)) c = NewName;
}

void TDbRelation::RenameParentKey(const QString& OldName, const QString& NewName) {
  if (TRelationshipData* d = RelationData(); d && SameText(d->FParentKey, OldName))
    d->FParentKey = NewName;
}

int TDbRelation::KeyCount() const {
  return RelationData() ? static_cast<int>(RelationData()->FSourceColumns.size()) : 0;
}

bool TDbRelation::GetKey(int Index, QString& PKColumn, QString& FKColumn) const {
  TRelationshipData* d = RelationData();
  if (!d || Index < 0 || Index >= d->FSourceColumns.size()) return false;
  const auto* parent = SourceTable();
  const auto* child = TargetTable();
  const QString pn = parent ? parent->Name() : QString();
  const QString cn = child ? child->Name() : QString();
  PKColumn = pn + QLatin1Char('.') + d->FSourceColumns.at(Index);
  FKColumn = cn + QLatin1Char('.') + d->FTargetColumns.value(Index);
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
  TouchGeometry();
  FCaption.Offset = FSourceLabel.Offset = FTargetLabel.Offset = QPoint();
}

QString TDbRelation::CaptionDisplayText() const {
  TRelationshipData* d = RelationData();
  return d ? ReplaceTextIgnoreCase(d->FCaptionText, QStringLiteral("%REL_NAME%"), Name())
           : QString();
}

void TDbRelation::Translate(TSchema2* Dest, TWriterObject* Writer) {
  TRelationshipData* d = RelationData();
  if (!d || !Dest) return;
  if (Writer) {
    Writer->SetObjectName(Name());
    Writer->RegisterDesignObject(this);
  }
  if (!d->FUpdateRule.isEmpty() &&
      !Dest->RefIntOnUpdate().contains(d->FUpdateRule, Qt::CaseInsensitive)) {
    if (Writer) Writer->WriteMessage(ConversionMessageNo::UpdateRuleNotSupported, {d->FUpdateRule});
    d->FUpdateRule.clear();
  }
  if (!d->FDeleteRule.isEmpty() &&
      !Dest->RefIntOnDelete().contains(d->FDeleteRule, Qt::CaseInsensitive)) {
    if (Writer) Writer->WriteMessage(ConversionMessageNo::DeleteRuleNotSupported, {d->FDeleteRule});
    d->FDeleteRule.clear();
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
    // A pair that is not two integers is skipped: one bad point must not
    // fail the whole model; the line is routed again where points are missing.
    // Views into the text: every line of a model passes here.
    QStringView first;
    bool paired = false;
    for (QStringView part : QStringView(p->Value()).tokenize(u';', Qt::SkipEmptyParts)) {
      paired = !paired;
      if (paired) {
        first = part;
        continue;
      }
      int32_t x = 0, y = 0;
      if (TryStrToInt(first.trimmed(), x) && TryStrToInt(part.trimmed(), y))
        FDrawPoints.CreatePoint(QPoint(x, y));
    }
  }
  if (InClipboardState()) {
    if (RelationData()) {
      RelationData()->FSourceID.clear();
      RelationData()->FTargetID.clear();
    }
    SourceName = Node->ReadString(u"SOURCENAME", QString());
    TargetName = Node->ReadString(u"TARGETNAME", QString());
  }
  FGenerateDB = Node->ReadBoolean(u"GEN_DDL", FGenerateDB);
  TouchGeometry();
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
