#include "model/DbView.h"

#include "foundation/XML.h"
#include "model/InterfaceControl.h"
#include "model/WriterObject.h"
#include "schema/DatatypeConversion.h"
#include "schema/Schema2.h"

QV_DEFINE_INTERFACE_CLASS(TDbViewColumn, TInterfaceCollection)
QV_DEFINE_INTERFACE_CLASS(TDbView, TDesignObjectList)

// ---------------------------------------------------------------- view columns

void TDbViewColumn::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("COLUMN"));
  TDataObject::WriteXML(e);
  e->WriteString(QStringLiteral("COMMENTS"), FComment);
}

void TDbViewColumn::ReadXML(TXMLNode* Node) {
  TDataObject::ReadXML(Node);
  FComment = Node->ReadString(u"COMMENTS", QString());
}

TDbViewColumn* TDbViewColumns::AddColumn(const QString& AName, const QString& AComment) {
  auto* c = static_cast<TDbViewColumn*>(NewItem());
  c->SetName(AName);
  c->FComment = AComment;
  return c;
}

// ---------------------------------------------------------------- select list

namespace {
enum TTokenKind { tkBlank, tkLineBreak, tkWord, tkNumber, tkQuoted, tkGroup, tkComment, tkSymbol };

struct TToken {
  TTokenKind Kind;
  QString Text;
};

class TSqlTokenizer {
public:
  explicit TSqlTokenizer(const QString& Text) : S(Text) {}

  // False at the end of the text.
  bool Next(TToken& T) {
    if (P >= S.size()) return false;
    const qsizetype start = P;
    const QChar c = S.at(P);
    auto take = [&](TTokenKind k) {
      T = {k, S.mid(start, P - start)};
      return true;
    };
    if (c == u' ') {
      while (P < S.size() && S.at(P) == u' ')
        ++P;
      return take(tkBlank);
    }
    if (c == u'\r' || c == u'\n') {
      while (P < S.size() && (S.at(P) == u'\r' || S.at(P) == u'\n'))
        ++P;
      return take(tkLineBreak);
    }
    if (IsWordChar(c)) {
      while (P < S.size() && IsWordChar(S.at(P)))
        ++P;
      return take(tkWord);
    }
    if (c.isDigit()) {
      while (P < S.size() && IsNumberChar(S.at(P)))
        ++P;
      return take(tkNumber);
    }
    if (c == u'"' || c == u'\'' || c == u'`' || c == u'[') {
      const QChar close = c == u'[' ? QChar(u']') : c;
      const qsizetype end = S.indexOf(close, P + 1);
      P = end < 0 ? P + 1 : end + 1; // unclosed: the quote alone
      return take(end < 0 ? tkSymbol : tkQuoted);
    }
    if (c == u'(') {
      int depth = 0;
      for (qsizetype i = P; i < S.size(); ++i) {
        if (S.at(i) == u'(') ++depth;
        if (S.at(i) == u')' && --depth == 0) {
          P = i + 1;
          return take(tkGroup);
        }
      }
      ++P; // unmatched: the parenthesis alone
      return take(tkSymbol);
    }
    if (c == u'-' && P + 1 < S.size() && S.at(P + 1) == u'-') {
      while (P < S.size() && S.at(P) != u'\r' && S.at(P) != u'\n')
        ++P;
      return take(tkComment);
    }
    if (c == u'/' && P + 1 < S.size() && S.at(P + 1) == u'*') {
      const qsizetype end = S.indexOf(QStringLiteral("*/"), P + 2);
      // Unclosed, it runs to the end and is kept as text.
      P = end < 0 ? S.size() : end + 2;
      return take(end < 0 ? tkSymbol : tkComment);
    }
    ++P;
    return take(tkSymbol);
  }

private:
  static bool IsWordChar(QChar c) { return c.isLetter() || c == u'$' || c == u'_'; }
  static bool IsNumberChar(QChar c) {
    return c.isDigit() || c == u'+' || c == u'-' || c == u'.' || c == u'E' || c == u'e';
  }

  const QString& S;
  qsizetype P = 0;
};
} // namespace

QStringList ExtractSelectColumns(const QString& SQL) {
  QStringList items;
  TSqlTokenizer tokens(SQL);
  TToken t;
  bool found = false;
  while (!found && tokens.Next(t))
    found = SameText(t.Text, u"SELECT");
  if (!found) return items;
  QString pending;
  bool aliasPending = false;
  auto add = [&items](const QString& item) {
    QString s = item.trimmed();
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Nothing between two commas names no column.
    if (!s.isEmpty()) items.append(s);
  };
  while (tokens.Next(t)) {
    if (t.Kind == tkComment) continue;
    if (t.Kind == tkSymbol && t.Text == u",") {
      if (!aliasPending) add(pending);
      pending.clear();
      aliasPending = false;
      continue;
    }
    if (t.Kind == tkSymbol && t.Text == u"=") {
      add(pending); // alias = expression
      pending.clear();
      aliasPending = true;
      continue;
    }
    if (SameText(t.Text, u"FROM")) {
      if (!aliasPending) add(pending);
      return items;
    }
    const QString s = t.Text.trimmed();
    if (items.isEmpty() && pending.trimmed().isEmpty() && SameText(s, u"DISTINCT"))
      pending.clear();
    else if (SameText(s, u"AS"))
      pending.clear();
    else if (s.isEmpty())
      pending += QLatin1Char(' ');
    else
      pending += t.Text;
  }
  return items; // no FROM: the pending item is dropped
}

// ---------------------------------------------------------------- TViewData

TViewData::TViewData(TObjectDataList* AOwner)
    : TObjectData(AOwner), FColumns(std::make_unique<TDbViewColumns>(AOwner->Designer())) {
  TObjectData::SetName(QStringLiteral("VIEW"));
}

TViewData::~TViewData() {
  DetachFromOwner();
}

void TViewData::SQLExtractColumns() {
  FColumns->Clear();
  for (const QString& c : ExtractSelectColumns(FSQL))
    FColumns->AddColumn(c, QString());
}

void TViewData::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("DATA"));
  TObjectData::WriteXML(e);
  e->WriteString(QStringLiteral("SQL"), FSQL);
  FColumns->WriteXML(e);
}

void TViewData::ReadXML(TXMLNode* Node, bool ReadID) {
  if (!Node) return;
  TObjectData::ReadXML(Node, ReadID);
  FSQL = Node->ReadString(u"SQL", FSQL);
  FColumns->ReadXML(Node);
}

// ---------------------------------------------------------------- TDbView

TDbView::TDbView(TDesignObjectList* AOwner) : THeaderBoxObject(AOwner, dotView) {
  FObjectStyle = TDesignObjectStyle{osAutoSize, osSyncObject};
  SetBoundsRect(QRect(0, 0, 100, 20));
  FResized = false;
  InitObject();
}

TObjectDataList* TDbView::DataList() const {
  TInterfaceControl* d = Designer();
  return d ? d->ViewList() : nullptr;
}

void TDbView::SetDefaultStyle() {
  FFontData.clear();
  FTextColor = RGBColor(0, 0, 0);
  FFillColor = RGBColor(255, 255, 255);
  FBorderColor = RGBColor(128, 128, 128);
  FHdrTextColor = RGBColor(0, 128, 0);
  FHdrFillColor = RGBColor(255, 255, 255);
  FHdrGradient = 0;
  FHdrGradientColor = RGBColor(255, 255, 255);
  FHdrTextStyle = QStringLiteral("B");
}

bool TDbView::CompareName(TDesignObject* AObject) const {
  if (!AObject) return false;
  const TDesignObjectType t = AObject->ObjectType();
  if (t != dotTable && t != dotRelationship && t != dotView) return false;
  return SameText(AObject->CheckName(), CheckName());
}

QString TDbView::ScriptValue(const QString& Tag) {
  if (TagIs(Tag, u"VIEW_NAME")) return ScriptName();
  if (TagIs(Tag, u"COMMENTS"))
    return ScriptCommentText(FObjectData ? FObjectData->Comment() : QString());
  if (TagIs(Tag, u"VIEW_CODE"))
    return ReplaceCodeMarkers(TrimTrailingLineBreaks(ViewData() ? ViewData()->FSQL : QString()),
                              {{QStringLiteral("%VIEW_NAME%"), ScriptName()},
                               {QStringLiteral("%VIEW_NP%"), ScriptObjectName()},
                               {QStringLiteral("%VIEW_SP%"), ScriptSchemaName()},
                               {QStringLiteral("%TERM%"), ScriptTermChar()}});
  return THeaderBoxObject::ScriptValue(Tag);
}

TInterfaceObject* TDbView::CopyInstance(TInterfaceCollection* AOwner) {
  auto* v = new TDbView(static_cast<TDesignObjectList*>(AOwner));
  v->Assign(this);
  return v;
}

namespace {
// Whether the definition's create-view template ends the statement itself;
// otherwise the view code has to carry its terminator.
bool ViewTemplateTerminates(const TSchema2& Schema) {
  return Schema.GetScriptTag(u"CREATE_VIEW")
      .contains(QStringLiteral("%TERM%"), Qt::CaseInsensitive);
}
} // namespace

QString AdaptViewTerminator(const QString& Code, const TSchema2& From, const TSchema2& To) {
  const bool fromTerminates = ViewTemplateTerminates(From);
  const bool toTerminates = ViewTemplateTerminates(To);
  if (fromTerminates == toTerminates) return Code;
  QString body = Code;
  while (!body.isEmpty() && body.back().isSpace())
    body.chop(1);
  if (body.isEmpty()) return Code;
  const QString marker = QStringLiteral("%TERM%");
  const QString term = From.GetScriptTerminator().trimmed();
  qsizetype ending = 0;
  if (body.endsWith(marker, Qt::CaseInsensitive))
    ending = marker.size();
  else if (!term.isEmpty() && body.endsWith(term, Qt::CaseInsensitive))
    ending = term.size();
  if (toTerminates) return ending ? body.left(body.size() - ending) : Code;
  // The marker, not a character: the code stays right for any later target.
  return ending ? Code : body + marker;
}

void TDbView::Translate(TSchema2* Dest, TWriterObject* Writer) {
  if (!Dest) return;
  // The code is adapted with or without a report: the script must run either way.
  QString terminator;
  TInterfaceControl* d = Designer();
  if (TViewData* data = ViewData(); data && d && d->Schema2() && d->Schema2() != Dest) {
    const QString adapted = AdaptViewTerminator(data->FSQL, *d->Schema2(), *Dest);
    if (adapted != data->FSQL)
      terminator = adapted.size() < data->FSQL.size() ? QStringLiteral("removed from")
                                                      : QStringLiteral("added to");
    data->FSQL = adapted;
  }
  if (!Writer) return;
  Writer->SetObjectName(Name());
  Writer->RegisterDesignObject(this);
  Writer->WriteMessage(Dest->UseViews() ? ConversionMessageNo::CheckViewSyntax
                                        : ConversionMessageNo::ViewsNotSupported,
                       {});
  if (!terminator.isEmpty())
    Writer->WriteMessage(ConversionMessageNo::ViewTerminatorChanged, {terminator});
}

void TDbView::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("VIEW"));
  TBoxObject::WriteXML(e);
  e->WriteBoolean(QStringLiteral("GEN_DDL"), FGenerateDB);
  WriteFormatXML(e);
}

void TDbView::ReadXML(TXMLNode* Node) {
  TBoxObject::ReadXML(Node);
  FGenerateDB = Node->ReadBoolean(u"GEN_DDL", FGenerateDB);
  ReadFormatXML(Node);
}
