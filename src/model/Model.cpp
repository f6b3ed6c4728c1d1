#include "model/Model.h"

#include "foundation/XML.h"

const TInterfaceClass& TModel::ClassType() {
  static const TInterfaceClass c{
      "TModel", [](TInterfaceCollection*) -> TInterfaceObject* { return new TModel(); }};
  return c;
}

TModel::TModel() : TInterfaceObject(nullptr) {}

void TModel::Assign(TInterfaceObject* Source) {
  if (!Source || Source == this) return;
  TXMLDocument doc(QStringLiteral("QUORVANE"));
  Source->WriteXML(doc.Root());
  ReadXML(doc.Root());
}

namespace {
// Element names and fields, in the order the model element is written.
template <typename TSelf, typename V> void VisitOptions(TSelf& m, const V& v) {
  v(QStringLiteral("DEFAULT_SCHEMA"), m.FDefaultSchema);
  v(QStringLiteral("USE_IDENTIFIER_ENCLOSURES"), m.FUseIdentifierEnclosures);
  v(QStringLiteral("SHOWRELCAPTION"), m.FShowRelCaption);
  v(QStringLiteral("SHOWRELROLE"), m.FShowRelRole);
  v(QStringLiteral("AUTOCREATEFK"), m.FAutoCreateFK);
  v(QStringLiteral("AUTOCREATEFKINDEX"), m.FAutoCreateFKIndex);
  v(QStringLiteral("AUTODELETEFK"), m.FAutoDeleteFK);
  v(QStringLiteral("REUSEEXISTINGFK"), m.FReuseExistingFK);
  v(QStringLiteral("CASCASERENAMEFK"), m.FCascadeRenameFK);
  v(QStringLiteral("CONVERTDOMAINFK"), m.FConvertDomainFK);
  v(QStringLiteral("REGENERATENAMEFK"), m.FRegenerateNameFK);
  v(QStringLiteral("ORDERPRIMARYKEY"), m.FOrderPrimaryKey);
  v(QStringLiteral("TABLENAMETPL"), m.FTableNameTPL);
  v(QStringLiteral("TABLENCOLUMNAMETPL"), m.FTableColumnNameTPL);
  v(QStringLiteral("PKCONSTRAINTNAMETPL"), m.FPKConstraintNameTPL);
  v(QStringLiteral("INDEXKEYNAMETPL"), m.FIndexKeyNameTPL);
  v(QStringLiteral("CCCONSTRAINTNAMETPL"), m.FCCConstraintNameTPL);
  v(QStringLiteral("TRIGGERNAMETPL"), m.FTriggerNameTPL);
  v(QStringLiteral("TRIGGER_AUTOINC_NAME_TPL"), m.FTriggerAutoIncNameTPL);
  v(QStringLiteral("FKCONSTRAINTNAMETPL"), m.FFKConstraintNameTPL);
  v(QStringLiteral("FKCONSTRAINTKEYNAMETPL"), m.FFKConstraintKeyNameTPL);
  v(QStringLiteral("FKCONSTRAINTINDEXNAMETPL"), m.FFKConstraintIndexNameTPL);
  v(QStringLiteral("ASSTABLENAMETPL"), m.FAssociativeTableNameTPL);
  v(QStringLiteral("VIEWNAMETPL"), m.FViewNameTPL);
  v(QStringLiteral("ROUTINENAMETPL"), m.FRoutineNameTPL);
  v(QStringLiteral("DOMAINNAMETPL"), m.FDomainNameTPL);
  v(QStringLiteral("SEQUENCENAMETPL"), m.FSequenceNameTPL);
  v(QStringLiteral("SEQUENCE_AUTOINC_NAME_TPL"), m.FSequenceAutoIncNameTPL);
  v(QStringLiteral("GENERATORNAMETPL"), m.FGeneratorNameTPL);
  v(QStringLiteral("GENERATOR_AUTOINC_NAME_TPL"), m.FGeneratorAutoIncNameTPL);
}
} // namespace

void TModel::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddUnique(QStringLiteral("MODEL"));
  VisitOptions(*this, [e](const QString& tag, const auto& value) {
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool>)
      e->WriteBoolean(tag, value);
    else
      e->WriteString(tag, value);
  });
}

void TModel::ReadXML(TXMLNode* Node) {
  if (!Node) return;
  TXMLNode* e = SameText(Node->Name(), u"MODEL") ? Node : Node->Find(u"MODEL");
  if (!e) return;
  VisitOptions(*this, [e](const QString& tag, auto& value) {
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, bool>)
      value = e->ReadBoolean(tag, value);
    else
      value = e->ReadString(tag, value);
  });
}
