#include "model/Model.h"

#include "foundation/Strings.h"
#include "foundation/Version.h"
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
// The text of "APPVER": the release that wrote the file; never read back.
const QString kAppVersion = QString::fromLatin1(QvVersion);
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Element names and fields, in the order the model element is written. Colours
// and integers share a C++ type, so each kind has its own visitor call.
template <typename TSelf, typename V> void VisitOptions(TSelf& m, V& v) {
  v.Str(u"TITLE", m.FTitle);
  v.Str(u"AUTHOR", m.FAuthor);
  v.Str(u"COPYRIGHT", m.FCopyright);
  v.Str(u"VERSION", m.FVersion);
  v.Date(u"CREATED", m.FDateCreated);
  v.Date(u"MODIFIED", m.FDateModified);
  v.Comments(u"COMMENTS", m.FComments);
  v.Int(u"DEFAULTPAGEID", m.FDefaultPageID);
  v.Str(u"DEFAULT_SCHEMA", m.FDefaultSchema);
  v.Bool(u"USE_IDENTIFIER_ENCLOSURES", m.FUseIdentifierEnclosures);
  v.Str(u"DEFAULTFONT", m.FFontData);
  v.Color(u"DEFAULTCOLOR", m.FPageColor);
  v.Int(u"NOTATION", m.FNotation);
  v.Int(u"ATTRLEVEL", m.FDisplayLevel);
  v.Bool(u"SHOWRELCAPTION", m.FShowRelCaption);
  v.Bool(u"SHOWRELROLE", m.FShowRelRole);
  v.Bool(u"INDEXES", m.FIndexes);
  v.Bool(u"INDEXCOLUMNS", m.FIndexColumns);
  v.Bool(u"SHOW_TABLE_TRIGGERS", m.FShowTableTriggers);
  v.Bool(u"SHOW_TABLE_CHECKCONSTRAINTS", m.FShowTableCheckConstraints);
  v.Bool(u"PKINDICATOR", m.FPKIndicatorVisible);
  v.Str(u"PKFLAG", m.FPKIndicator);
  v.Bool(u"FKINDICATOR", m.FFKIndicatorVisible);
  v.Str(u"FKFLAG", m.FFKIndicator);
  v.Bool(u"NNINDICATOR", m.FNNIndicatorVisible);
  v.Str(u"NNFLAG", m.FNNIndicator);
  v.Bool(u"DASHLINENIR", m.FDashLineNIR);
  v.Int(u"MAXVISIBLEROWS", m.FMaxVisibleRows);
  v.Int(u"CASEDATATYPES", m.FCaseDataTypes);
  v.Bool(u"SHOWDOMAININDICATOR", m.FShowDomainIndicator);
  v.Bool(u"KEYSONLY", m.FKeysOnly);
  v.Bool(u"AUTOCREATEFK", m.FAutoCreateFK);
  v.Bool(u"AUTOCREATEFKINDEX", m.FAutoCreateFKIndex);
  v.Bool(u"AUTODELETEFK", m.FAutoDeleteFK);
  v.Bool(u"REUSEEXISTINGFK", m.FReuseExistingFK);
  v.Bool(u"CASCASERENAMEFK", m.FCascadeRenameFK);
  v.Bool(u"CONVERTDOMAINFK", m.FConvertDomainFK);
  v.Bool(u"REGENERATENAMEFK", m.FRegenerateNameFK);
  v.Bool(u"ORDERPRIMARYKEY", m.FOrderPrimaryKey);
  v.Str(u"TABLENAMETPL", m.FTableNameTPL);
  v.Str(u"TABLENCOLUMNAMETPL", m.FTableColumnNameTPL);
  v.Str(u"PKCONSTRAINTNAMETPL", m.FPKConstraintNameTPL);
  v.Str(u"INDEXKEYNAMETPL", m.FIndexKeyNameTPL);
  v.Str(u"CCCONSTRAINTNAMETPL", m.FCCConstraintNameTPL);
  v.Str(u"TRIGGERNAMETPL", m.FTriggerNameTPL);
  v.Str(u"FKCONSTRAINTNAMETPL", m.FFKConstraintNameTPL);
  v.Str(u"FKCONSTRAINTKEYNAMETPL", m.FFKConstraintKeyNameTPL);
  v.Str(u"FKCONSTRAINTINDEXNAMETPL", m.FFKConstraintIndexNameTPL);
  v.Str(u"ASSTABLENAMETPL", m.FAssociativeTableNameTPL);
  v.Str(u"VIEWNAMETPL", m.FViewNameTPL);
  v.Str(u"ROUTINENAMETPL", m.FRoutineNameTPL);
  v.Str(u"DOMAINNAMETPL", m.FDomainNameTPL);
  v.Str(u"SEQUENCENAMETPL", m.FSequenceNameTPL);
  v.Str(u"GENERATORNAMETPL", m.FGeneratorNameTPL);
  v.Str(u"TRIGGER_AUTOINC_NAME_TPL", m.FTriggerAutoIncNameTPL);
  v.Str(u"SEQUENCE_AUTOINC_NAME_TPL", m.FSequenceAutoIncNameTPL);
  v.Str(u"GENERATOR_AUTOINC_NAME_TPL", m.FGeneratorAutoIncNameTPL);
  v.Bool(u"OBJECTSHADOW", m.FObjectShadow);
  v.Color(u"OBJECTSHADOWCOLOR", m.FObjectShadowColor);
  v.Bool(u"OBJECTIMAGES", m.FObjectImages);
  v.Bool(u"OBJECTAUTOSIZE", m.FObjectAutoSize);
  v.Bool(u"SHOWSCHEMANAME", m.FShowSchemaName);
  v.Int(u"VERTFONTSPACING", m.FVerticalFontSpacing);
  v.Str(u"BEGINSCRIPT", m.FBeginScript);
  v.Str(u"BEGINSCRIPTDROP", m.FBeginScriptDrop);
  v.Str(u"ENDSCRIPT", m.FEndScript);
  v.Str(u"ENDSCRIPTDROP", m.FEndScriptDrop);
  v.Int(u"DISPNAMELEN", m.FDispNameLength);
  v.Bool(u"TABCOLDESC", m.FTableColumnDescription);
  v.Bool(u"VIEWCOLUMNS", m.FViewColumns);
  v.Bool(u"VIEWCOLDESC", m.FViewColumnDescription);
}

struct TOptionWriter {
  TXMLNode* E;
  void Str(QStringView tag, const QString& v) { E->WriteString(tag.toString(), v); }
  void Comments(QStringView tag, const QString& v) { Str(tag, v); }
  void Bool(QStringView tag, bool v) { E->WriteBoolean(tag.toString(), v); }
  void Int(QStringView tag, int v) { E->WriteInteger(tag.toString(), v); }
  void Color(QStringView tag, TColor v) { E->WriteColor(tag.toString(), v); }
  void Date(QStringView tag, const QDateTime& v) {
    E->WriteString(tag.toString(), v.date().toString(kDateFormat));
  }
};

struct TOptionReader {
  TXMLNode* E;
  void Str(QStringView tag, QString& v) { v = E->ReadString(tag, v); }
  void Comments(QStringView tag, QString& v) { v = E->ReadString(tag, QString()); }
  void Bool(QStringView tag, bool& v) { v = E->ReadBoolean(tag, v); }
  void Int(QStringView tag, int& v) { v = E->ReadInteger(tag, v); }
  void Color(QStringView tag, TColor& v) { v = E->ReadColor(tag, v); }
  // Only the day is stored; a missing or unreadable date means now.
  void Date(QStringView tag, QDateTime& v) {
    const QDate d = QDate::fromString(E->ReadString(tag, QString()).trimmed(), kDateFormat);
    v = d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime::currentDateTime();
  }
};
} // namespace

void TModel::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddUnique(QStringLiteral("MODEL"));
  e->WriteString(QStringLiteral("APPVER"), kAppVersion);
  TOptionWriter w{e};
  VisitOptions(*this, w);
}

void TModel::ReadXML(TXMLNode* Node) {
  if (!Node) return;
  TXMLNode* e = SameText(Node->Name(), u"MODEL") ? Node : Node->Find(u"MODEL");
  if (!e) return;
  TOptionReader r{e};
  VisitOptions(*this, r);
}

void TModel::LCaseDataType(QString& S) const {
  if (FCaseDataTypes == 1) {
    S = S.toLower();
  } else if (FCaseDataTypes == 2) {
    S = S.toLower();
    if (!S.isEmpty()) S[0] = S.at(0).toUpper();
  }
}

void TModel::TrimDispName(QString& S) const {
  if (FDispNameLength > 0 && S.size() > FDispNameLength)
    S = S.left(FDispNameLength) + QStringLiteral("...");
}
