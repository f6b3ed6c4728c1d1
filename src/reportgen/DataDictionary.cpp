#include "reportgen/DataDictionary.h"

#include "designer/CanvasInfo.h"
#include "designer/PagePainter.h"
#include "designer/PrintImage.h"
#include "foundation/IniFile.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "schema/Schema2.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace {

// Pages whose picture at 100 % has more pixels than this are drawn as an
// overview, at a zoom where the designer leaves text out.
constexpr double kOverviewPixels = 16e6;
constexpr double kOverviewZoom = 20;

// Collects the document; every piece from the model goes through HtmlText.
class THtml {
public:
  THtml& operator<<(const char* Markup) {
    FText += QLatin1String(Markup);
    return *this;
  }
  THtml& operator<<(const QString& Markup) {
    FText += Markup;
    return *this;
  }
  // Model text.
  THtml& T(const QString& Text) {
    FText += HtmlText(Text);
    return *this;
  }
  // Model text that keeps its lines.
  THtml& Pre(const QString& Text) {
    if (Text.trimmed().isEmpty()) return *this;
    FText += QLatin1String("<pre>");
    FText += HtmlText(Text);
    FText += QLatin1String("</pre>\n");
    return *this;
  }
  // A paragraph of model text when there is any.
  THtml& Para(const QString& Class, const QString& Text) {
    if (Text.trimmed().isEmpty()) return *this;
    FText += QStringLiteral("<p class=\"%1\">").arg(Class);
    FText += HtmlText(Text).replace(QLatin1Char('\n'), QLatin1String("<br>"));
    FText += QLatin1String("</p>\n");
    return *this;
  }
  QString& Text() { return FText; }

private:
  QString FText;
};

const char* const kStyle = R"(
body{font-family:system-ui,sans-serif;margin:0;color:#1b1b1b;background:#fff}
header{position:sticky;top:0;background:#24405c;color:#fff;padding:.6em 1em;display:flex;gap:1em;align-items:center;z-index:2}
header h1{font-size:1.2em;margin:0;flex:1}
#filter{font-size:1em;padding:.3em .5em;width:18em}
main{padding:0 1em 2em}
nav ul{columns:4 14em;padding-left:1.2em}
h2{border-bottom:2px solid #24405c;margin-top:1.6em}
h3{margin:1.2em 0 .3em}
table{border-collapse:collapse;margin:.3em 0 .8em}
th,td{border:1px solid #c8d0d8;padding:.2em .5em;text-align:left;vertical-align:top}
th{background:#eef2f6}
pre{background:#f6f8fa;border:1px solid #dde3e8;padding:.5em;overflow:auto;white-space:pre-wrap}
.diagram{overflow:auto;border:1px solid #c8d0d8;margin:.5em 0 1em;max-height:80vh}
.diagram svg{display:block;max-width:100%;height:auto}
.diagram a rect{fill:transparent;stroke:none;cursor:pointer}
.diagram a:hover rect{fill:rgba(36,64,92,.12)}
.entry{border-top:1px solid #dde3e8}
.comment{color:#444}
.key{font-weight:bold;color:#8a5a00}
.none{color:#777;font-style:italic}
.hidden{display:none}
)";

const char* const kScript = R"(
(function(){
  var box=document.getElementById('filter');
  function apply(){
    var q=box.value.trim().toLowerCase();
    var items=document.querySelectorAll('[data-name]');
    for(var i=0;i<items.length;i++){
      var n=items[i].getAttribute('data-name').toLowerCase();
      items[i].classList.toggle('hidden',q!==''&&n.indexOf(q)<0);
    }
  }
  box.addEventListener('input',apply);
  apply();
})();
)";

QString DateText(const QDateTime& D) {
  return D.isValid() ? QLocale::c().toString(D, QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

// Anchors are numbered, never built from names or identifiers of the model.
class TAnchors {
public:
  QString Of(const void* Object, const char* Prefix) {
    auto it = FIds.find(Object);
    if (it != FIds.end()) return *it;
    const QString id = QLatin1String(Prefix) + QString::number(++FNext);
    FIds.insert(Object, id);
    return id;
  }
  QString Find(const void* Object) const { return FIds.value(Object); }

private:
  QHash<const void*, QString> FIds;
  int FNext = 0;
};

// A name that links to its entry when the entry exists.
QString Link(const QString& Anchor, const QString& Name) {
  if (Anchor.isEmpty()) return HtmlText(Name);
  return QStringLiteral("<a href=\"#%1\">%2</a>").arg(Anchor, HtmlText(Name));
}

template <class T, class List> std::vector<T*> SortedData(const List* L) {
  std::vector<T*> out;
  if (!L) return out;
  for (int i = 0; i < L->Count(); ++i)
    if (auto* d = dynamic_cast<T*>(L->Items(i))) out.push_back(d);
  std::stable_sort(out.begin(), out.end(), [](const T* A, const T* B) {
    return QString::compare(A->Name(), B->Name(), Qt::CaseInsensitive) < 0;
  });
  return out;
}

class TReportWriter {
public:
  TReportWriter(TModelHolder& Holder, QString SourceName)
      : H(Holder), FSourceName(std::move(SourceName)) {}
  QByteArray Write();

private:
  void ModelSection();
  void Contents();
  void Diagrams();
  void Diagram(TDesignPage* Page);
  void Tables();
  void Table(TTableData* Table);
  void Views();
  void Routines();
  void Domains();
  void Counters(TCounterType Type);
  QString TableAnchor(const QString& ID) const {
    return FAnchors.Find(H.TableList() ? H.TableList()->LocateID(ID) : nullptr);
  }

  TModelHolder& H;
  QString FSourceName;
  THtml W;
  TAnchors FAnchors;
  std::vector<TTableData*> FTables;
  std::vector<TViewData*> FViews;
  std::vector<TRoutineGroupData*> FGroups;
  std::vector<TRelationshipData*> FRelations;
  QList<TDomain*> FDomains;
  QList<TSequence*> FSequences;
};

QByteArray TReportWriter::Write() {
  FTables = SortedData<TTableData>(H.TableList());
  FViews = SortedData<TViewData>(H.ViewList());
  FGroups = SortedData<TRoutineGroupData>(H.RoutineGroupList());
  FRelations = SortedData<TRelationshipData>(H.RelationList());
  for (TTableData* t : FTables)
    FAnchors.Of(t, "table-");
  for (TViewData* v : FViews)
    FAnchors.Of(v, "view-");
  for (TRoutineGroupData* g : FGroups)
    FAnchors.Of(g, "routines-");
  if (TDomains* d = H.Domains())
    for (int i = 0; i < d->Count(); ++i)
      FDomains << d->Items(i);
  if (TSequences* s = H.Sequences())
    for (int i = 0; i < s->Count(); ++i)
      FSequences << s->Items(i);

  const TModel* m = H.Model();
  const QString title = m && !m->FTitle.trimmed().isEmpty() ? m->FTitle : FSourceName;
  W << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Data "
       "dictionary: ";
  W.T(title) << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n<header><h1>";
  W.T(title) << "</h1><input id=\"filter\" type=\"search\" placeholder=\"Filter by name\" "
                "aria-label=\"Filter by name\"></header>\n<main>\n";
  Contents();
  ModelSection();
  Diagrams();
  Tables();
  Views();
  Routines();
  Domains();
  Counters(aitSequence);
  Counters(aitGenerator);
  W << "</main>\n<script>" << kScript << "</script>\n</body>\n</html>\n";
  return W.Text().toUtf8();
}

void TReportWriter::Contents() {
  W << "<nav id=\"contents\"><h2>Contents</h2>\n<p><a href=\"#model\">Model</a> &#183; <a "
       "href=\"#diagrams\">Diagrams</a> &#183; <a href=\"#tables\">Tables</a> &#183; <a "
       "href=\"#views\">Views</a> &#183; <a href=\"#routines\">Routines</a> &#183; <a "
       "href=\"#domains\">Domains</a> &#183; <a href=\"#sequences\">Sequences</a> &#183; <a "
       "href=\"#generators\">Generators</a></p>\n<ul>\n";
  for (TTableData* t : FTables) {
    W << "<li data-name=\"";
    W.T(t->Name()) << "\">" << Link(FAnchors.Find(t), t->Name()) << "</li>\n";
  }
  W << "</ul>\n</nav>\n";
}

void TReportWriter::ModelSection() {
  const TModel* m = H.Model();
  W << "<section id=\"model\"><h2>Model</h2>\n<table class=\"properties\">\n";
  const auto row = [this](const char* Name, const QString& Value) {
    W << "<tr><th>" << Name << "</th><td>";
    W.T(Value) << "</td></tr>\n";
  };
  row("File", FSourceName);
  if (m) {
    row("Title", m->FTitle);
    row("Author", m->FAuthor);
    row("Copyright", m->FCopyright);
    row("Version", m->FVersion);
    row("Created", DateText(m->FDateCreated));
    row("Modified", DateText(m->FDateModified));
  }
  if (H.Schema2()) row("Target database", H.Schema2()->Name());
  row("Tables", QString::number(FTables.size()));
  row("Relationships", QString::number(FRelations.size()));
  row("Views", QString::number(FViews.size()));
  W << "</table>\n";
  if (m) W.Para(QStringLiteral("comment"), m->FComments);
  W << "</section>\n";
}

void TReportWriter::Diagrams() {
  W << "<section id=\"diagrams\"><h2>Diagrams</h2>\n";
  TDesignPages* pages = H.Pages();
  for (int i = 0; pages && i < pages->Count(); ++i)
    Diagram(pages->Items(i));
  W << "</section>\n";
}

void TReportWriter::Diagram(TDesignPage* Page) {
  W << "<h3 id=\"page-" << QString::number(Page->PageID()) << "\">";
  W.T(Page->Name()) << "</h3>\n";
  W.Para(QStringLiteral("comment"), Page->FComment);
  TPagePainter painter;
  H.SetActivePage(Page);
  const QRect area = PictureArea(painter, Page);
  if (area.isEmpty()) {
    W << "<p class=\"none\">Empty page.</p>\n";
    return;
  }
  // A page too large to read in a browser is shown as an overview: boxes and
  // lines without text, each table's name as its link's tooltip.
  const bool overview = double(area.width()) * area.height() > kOverviewPixels;
  const double zoom = overview ? kOverviewZoom : 100.0;
  const QRect box(0, 0, Scale(area.width(), zoom), Scale(area.height(), zoom));
  QString svg;
  try {
    svg = QString::fromUtf8(PageToSvg(painter, Page, zoom));
  } catch (const std::exception&) {
    svg.clear();
  }
  const qsizetype open = svg.indexOf(QLatin1String("<svg"));
  const qsizetype body = open < 0 ? -1 : svg.indexOf(QLatin1Char('>'), open);
  const qsizetype close = svg.lastIndexOf(QLatin1String("</svg>"));
  if (body < 0 || close < body) {
    W << "<p class=\"none\">The diagram could not be drawn.</p>\n";
    return;
  }
  // Our own root element: the size comes from the view box, so the browser
  // scales the drawing to the column.
  W << QStringLiteral("<div class=\"diagram\"><svg xmlns=\"http://www.w3.org/2000/svg\" "
                      "viewBox=\"0 0 %1 %2\" width=\"%1\" height=\"%2\" role=\"img\" "
                      "aria-label=\"")
           .arg(box.width())
           .arg(box.height());
  W.T(Page->Name()) << "\">";
  // Qt's generator escapes the texts it writes; the page title it takes from
  // us is dropped with the root element's first lines.
  QString inner = svg.mid(body + 1, close - body - 1);
  const qsizetype titleEnd = inner.indexOf(QLatin1String("</desc>"));
  if (titleEnd >= 0) inner = inner.mid(titleEnd + 7);
  W << inner;
  TDesignObjectList* list = Page->ObjectList();
  for (int i = 0; i < list->Count(); ++i) {
    auto* table = dynamic_cast<TDbTable*>(list->Items(i));
    const QString anchor = table ? FAnchors.Find(table->TableData()) : QString();
    if (anchor.isEmpty()) continue;
    W << QStringLiteral("<a href=\"#%1\"><title>").arg(anchor);
    W.T(table->Name()) << QStringLiteral("</title><rect x=\"%1\" y=\"%2\" width=\"%3\" "
                                         "height=\"%4\"/></a>")
                              .arg(Scale(table->Left() - area.left(), zoom))
                              .arg(Scale(table->Top() - area.top(), zoom))
                              .arg(std::max(1, Scale(table->Width(), zoom)))
                              .arg(std::max(1, Scale(table->Height(), zoom)));
  }
  W << "</svg></div>\n";
  if (overview)
    W << "<p class=\"none\">An overview of a large page: point at a table for its name, click "
         "it for its entry.</p>\n";
}

void TReportWriter::Tables() {
  W << "<section id=\"tables\"><h2>Tables</h2>\n";
  if (FTables.empty()) W << "<p class=\"none\">No tables.</p>\n";
  for (TTableData* t : FTables)
    Table(t);
  W << "</section>\n";
}

void TReportWriter::Table(TTableData* Table) {
  W << "<article class=\"entry\" id=\"" << FAnchors.Find(Table) << "\" data-name=\"";
  W.T(Table->Name()) << "\"><h3>";
  W.T(Table->Name()) << "</h3>\n";
  W.Para(QStringLiteral("comment"), Table->Comment());

  // Foreign keys from this table (it is the child) and to it (the parent).
  std::vector<TRelationshipData*> out, in;
  QStringList fkColumns;
  for (TRelationshipData* r : FRelations) {
    if (r->FTargetID == Table->ID()) {
      out.push_back(r);
      fkColumns << r->FTargetColumns;
    }
    if (r->FSourceID == Table->ID()) in.push_back(r);
  }

  TColumns* columns = Table->Columns();
  W << "<table class=\"columns\"><tr><th>Column</th><th>Type</th><th>Key</th><th>Null</th>"
       "<th>Default</th><th>Comment</th></tr>\n";
  for (int i = 0; columns && i < columns->Count(); ++i) {
    TColumn* c = columns->Items(i);
    QStringList marks;
    if (c->PrimaryKey()) marks << QStringLiteral("PK");
    if (c->ForeignKey() || fkColumns.contains(c->Name(), Qt::CaseInsensitive))
      marks << QStringLiteral("FK");
    if (c->AutoIncrement()) marks << QStringLiteral("AI");
    W << "<tr><td>";
    W.T(c->Name()) << "</td><td>";
    W.T(c->ScriptValue(QStringLiteral("DATA_TYPE")))
        << "</td><td class=\"key\">" << marks.join(QLatin1Char(' ')) << "</td><td>"
        << (c->Required() ? "NOT NULL" : "NULL") << "</td><td>";
    W.T(c->ScriptValue(QStringLiteral("DEFAULT"))) << "</td><td>";
    W.T(c->Description()) << "</td></tr>\n";
  }
  W << "</table>\n";

  TIndexKeys* keys = Table->IndexKeys();
  for (const bool constraints : {true, false}) {
    bool any = false;
    for (int i = 0; keys && i < keys->Count(); ++i) {
      TIndexKey* k = keys->Items(i);
      if (k->Index() == constraints) continue;
      if (!any)
        W << (constraints ? "<h4>Keys</h4>\n" : "<h4>Indexes</h4>\n")
          << "<table><tr><th>Name</th><th>Kind</th><th>Columns</th><th>Comment</th></tr>\n";
      any = true;
      W << "<tr><td>";
      W.T(k->Name()) << "</td><td>";
      W.T(k->KeyType()) << "</td><td>";
      W.T(k->FColumns.join(QStringLiteral(", "))) << "</td><td>";
      W.T(k->FComment) << "</td></tr>\n";
    }
    if (any) W << "</table>\n";
  }

  TCheckConstraints* checks = Table->CheckConstraints();
  if (checks && checks->Count() > 0) {
    W << "<h4>Checks</h4>\n<table><tr><th>Name</th><th>Condition</th><th>Description</th>"
         "</tr>\n";
    for (int i = 0; i < checks->Count(); ++i) {
      TCheckConstraint* c = checks->Items(i);
      W << "<tr><td>";
      W.T(c->Name()) << "</td><td><code>";
      W.T(c->FCondition) << "</code></td><td>";
      W.T(c->FDescription);
      if (!c->FComments.trimmed().isEmpty()) {
        W << "<br>";
        W.T(c->FComments);
      }
      W << "</td></tr>\n";
    }
    W << "</table>\n";
  }

  TTriggers* triggers = Table->Triggers();
  if (triggers && triggers->Count() > 0) {
    W << "<h4>Triggers</h4>\n";
    for (int i = 0; i < triggers->Count(); ++i) {
      TTrigger* t = triggers->Items(i);
      W << "<p><b>";
      W.T(t->Name()) << "</b>";
      if (!t->FDesc.trimmed().isEmpty()) {
        W << " &#8211; ";
        W.T(t->FDesc);
      }
      W << "</p>\n";
      W.Para(QStringLiteral("comment"), t->FComment);
      W.Pre(t->FCode);
    }
  }

  const auto fkTable = [this](const std::vector<TRelationshipData*>& List, bool Out) {
    W << (Out ? "<h4>Foreign keys</h4>\n<table><tr><th>Name</th><th>Columns</th>"
                "<th>References</th><th>On update</th><th>On delete</th></tr>\n"
              : "<h4>Referenced by</h4>\n<table><tr><th>Name</th><th>Table</th>"
                "<th>Columns</th><th>Key columns</th></tr>\n");
    for (TRelationshipData* r : List) {
      TObjectData* other = H.TableList()->LocateID(Out ? r->FSourceID : r->FTargetID);
      const QString otherName = other ? other->Name() : QString();
      W << "<tr><td>";
      W.T(r->Name()) << "</td><td>";
      if (Out) {
        W.T(r->FTargetColumns.join(QStringLiteral(", ")))
            << "</td><td>" << Link(FAnchors.Find(other), otherName) << " (";
        W.T(r->FSourceColumns.join(QStringLiteral(", "))) << ")</td><td>";
        W.T(r->FUpdateRule) << "</td><td>";
        W.T(r->FDeleteRule);
      } else {
        W << Link(FAnchors.Find(other), otherName) << "</td><td>";
        W.T(r->FTargetColumns.join(QStringLiteral(", "))) << "</td><td>";
        W.T(r->FSourceColumns.join(QStringLiteral(", ")));
      }
      W << "</td></tr>\n";
    }
    W << "</table>\n";
  };
  if (!out.empty()) fkTable(out, true);
  if (!in.empty()) fkTable(in, false);
  if (!Table->FScriptBeforeCreate.trimmed().isEmpty() ||
      !Table->FScriptAfterCreate.trimmed().isEmpty()) {
    W << "<h4>Scripts</h4>\n";
    W.Pre(Table->FScriptBeforeCreate);
    W.Pre(Table->FScriptAfterCreate);
  }
  W << "</article>\n";
}

void TReportWriter::Views() {
  W << "<section id=\"views\"><h2>Views</h2>\n";
  if (FViews.empty()) W << "<p class=\"none\">No views.</p>\n";
  for (TViewData* v : FViews) {
    W << "<article class=\"entry\" id=\"" << FAnchors.Find(v) << "\" data-name=\"";
    W.T(v->Name()) << "\"><h3>";
    W.T(v->Name()) << "</h3>\n";
    W.Para(QStringLiteral("comment"), v->Comment());
    TDbViewColumns* cols = v->Columns();
    if (cols && cols->Count() > 0) {
      W << "<table><tr><th>Column</th><th>Comment</th></tr>\n";
      for (int i = 0; i < cols->Count(); ++i) {
        W << "<tr><td>";
        W.T(cols->Items(i)->Name()) << "</td><td>";
        W.T(cols->Items(i)->FComment) << "</td></tr>\n";
      }
      W << "</table>\n";
    }
    W.Pre(v->FSQL);
    W << "</article>\n";
  }
  W << "</section>\n";
}

void TReportWriter::Routines() {
  W << "<section id=\"routines\"><h2>Routines</h2>\n";
  if (FGroups.empty()) W << "<p class=\"none\">No routines.</p>\n";
  for (TRoutineGroupData* g : FGroups) {
    W << "<article class=\"entry\" id=\"" << FAnchors.Find(g) << "\" data-name=\"";
    W.T(g->Name()) << "\"><h3>";
    W.T(g->Name()) << "</h3>\n";
    W.Para(QStringLiteral("comment"), g->Comment());
    TRoutines* routines = g->Routines();
    for (int i = 0; routines && i < routines->Count(); ++i) {
      TRoutine* r = routines->Items(i);
      W << "<h4>";
      W.T(r->Name()) << " <small>";
      W.T(r->FRoutineType) << "</small></h4>\n";
      W.Para(QStringLiteral("comment"), r->FDescription);
      W.Para(QStringLiteral("comment"), r->FComments);
      W.Pre(r->FCreateScript);
    }
    W << "</article>\n";
  }
  W << "</section>\n";
}

void TReportWriter::Domains() {
  W << "<section id=\"domains\"><h2>Domains</h2>\n";
  if (FDomains.isEmpty()) {
    W << "<p class=\"none\">No domains.</p>\n</section>\n";
    return;
  }
  W << "<table><tr><th>Name</th><th>Type</th><th>Description</th><th>Comment</th></tr>\n";
  for (TDomain* d : FDomains) {
    W << "<tr data-name=\"";
    W.T(d->Name()) << "\"><td>";
    W.T(d->Name()) << "</td><td>";
    W.T(d->DisplayText()) << "</td><td>";
    W.T(d->FDescription) << "</td><td>";
    W.T(d->FComments) << "</td></tr>\n";
  }
  W << "</table>\n</section>\n";
}

void TReportWriter::Counters(TCounterType Type) {
  const bool seq = Type == aitSequence;
  W << (seq ? "<section id=\"sequences\"><h2>Sequences</h2>\n"
            : "<section id=\"generators\"><h2>Generators</h2>\n");
  bool any = false;
  for (TSequence* s : FSequences) {
    if (s->CounterType() != Type) continue;
    if (!any)
      W << "<table><tr><th>Name</th><th>Properties</th><th>Description</th><th>Comment</th>"
           "</tr>\n";
    any = true;
    W << "<tr data-name=\"";
    W.T(s->Name()) << "\"><td>";
    W.T(s->Name()) << "</td><td>";
    const TNameValueList& lines = s->FProperties.Lines();
    for (int i = 0; i < lines.Count(); ++i) {
      if (lines.Value(i).isEmpty()) continue;
      W.T(lines.Name(i)) << " = ";
      W.T(lines.Value(i)) << "<br>";
    }
    W << "</td><td>";
    W.T(s->FDescription) << "</td><td>";
    W.T(s->FComments) << "</td></tr>\n";
  }
  W << (any   ? "</table>\n"
        : seq ? "<p class=\"none\">No sequences.</p>\n"
              : "<p class=\"none\">No generators.</p>\n")
    << "</section>\n";
}

} // namespace

QString HtmlText(const QString& Text) {
  QString out;
  out.reserve(Text.size() + 16);
  for (const QChar c : Text) {
    switch (c.unicode()) {
    case '<':
      out += QLatin1String("&lt;");
      break;
    case '>':
      out += QLatin1String("&gt;");
      break;
    case '&':
      out += QLatin1String("&amp;");
      break;
    case '"':
      out += QLatin1String("&quot;");
      break;
    case '\'':
      out += QLatin1String("&#39;");
      break;
    default:
      if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') continue;
      if (c.unicode() >= 0x7F && c.unicode() < 0xA0) continue;
      if (c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) continue;
      out += c;
    }
  }
  return out;
}

QByteArray WriteDataDictionary(TModelHolder& Holder, const QString& SourceName) {
  TReportWriter writer(Holder, SourceName);
  return writer.Write();
}

bool ReadReportSettings(const QString& IniFile, QString& Source, QString& Output) {
  TIniStructure ini;
  ini.LoadFromFile(IniFile);
  const QString section = QLatin1String(kReportSettingsSection);
  Source = ini.ReadString(section, u"SOURCE", QString()).trimmed();
  Output = ini.ReadString(section, u"OUTPUT", QString()).trimmed();
  // Written by hand, the entries may stand in another section.
  for (const QString& name : ini.SectionNames()) {
    if (Source.isEmpty()) Source = ini.ReadString(name, u"SOURCE", QString()).trimmed();
    if (Output.isEmpty()) Output = ini.ReadString(name, u"OUTPUT", QString()).trimmed();
  }
  return !Source.isEmpty() && !Output.isEmpty();
}
