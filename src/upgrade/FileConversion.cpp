/*
 * Upgrades a model document, held as an XML tree, from an older format number to the current one
 * through a chain of steps. UpgradeModelDocument starts at the step for the given version and then
 * runs every later step in order, so a version-0 file passes through all of them. StepA alone
 * replaces the whole document; the later steps edit the tree in place, and some of them rewrite
 * the complete XML text and parse it again. Steps throw EQvError when a required section such as
 * MODEL or METADATA is missing. UpgradeModelFile wraps the chain with loading and writing.
 */
#include "upgrade/FileConversion.h"

#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "foundation/FontDesc.h"
#include "foundation/Strings.h"
#include "foundation/XML.h"
#include "schema/SchemaDefs.h"
#include "upgrade/RelationGeometry.h"
#include "upgrade/TextMeasure.h"
#include "upgrade/V22Resources.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

const QString kModelMissing = QStringLiteral("Model information missing.");
const QString kDbmsMissing = QStringLiteral("Source DBMS information missing.");
const QString kInvalidFormat = QStringLiteral("Invalid file format detected");
const QString kCrLf = QStringLiteral("\r\n");

// Arithmetic is done through unsigned values, so coordinates from a file that overflow wrap around
// modulo 2^32 instead of causing undefined behaviour. For example, Add(INT32_MAX, 1) gives
// INT32_MIN.
int32_t Add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t Sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Looks up a child that must exist and throws EQvError with the given message when it does not.
TXMLNode* Require(TXMLNode* Parent, QStringView Tag, const QString& Message) {
  TXMLNode* node = Parent->Find(Tag);
  if (node == nullptr) throw EQvError(Message);
  return node;
}

// A snapshot, so that the loop body may add, move or remove children.
std::vector<TXMLNode*> ChildrenOf(const TXMLNode* Node) {
  // A null node gives an empty list, so callers can pass the result of a failed Find directly.
  std::vector<TXMLNode*> out;
  if (Node == nullptr) return out;
  out.reserve(static_cast<size_t>(Node->Count()));
  for (int i = 0; i < Node->Count(); ++i)
    out.push_back(Node->Items(i));
  return out;
}

std::vector<TXMLNode*> ChildrenNamed(const TXMLNode* Node, QStringView Tag) {
  // Names are matched ignoring case. The result is a snapshot as well, and it is empty for a null
  // node.
  std::vector<TXMLNode*> out;
  if (Node == nullptr) return out;
  for (int i = 0; i < Node->Count(); ++i) {
    if (SameText(Node->Items(i)->Name(), Tag)) out.push_back(Node->Items(i));
  }
  return out;
}

// Blank as the classic trim sees it: nothing but control characters and spaces.
bool IsBlank(QStringView Text) {
  // An empty text also counts as blank. For example, "\t " is blank and " a" is not.
  return std::all_of(Text.begin(), Text.end(), [](QChar c) { return c.unicode() <= u' '; });
}

// The lines of a text as a string list takes them: CR, LF or CR LF end a line,
// and a break at the very end adds no empty line.
QStringList TextLines(QStringView Text) {
  // Examples: "a\r\nb\n" gives ["a","b"], "a\n\nb" gives ["a","","b"], and "" gives no lines.
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = Text.size();
  for (qsizetype p = 0; p < n; ++p) {
    const QChar c = Text[p];
    if (c != u'\r' && c != u'\n') continue;
    lines.append(Text.mid(start, p - start).toString());
    // CR followed by LF is skipped as a single break, so it does not produce an extra empty line.
    if (c == u'\r' && p + 1 < n && Text[p + 1] == u'\n') ++p;
    start = p + 1;
  }
  if (start < n) lines.append(Text.mid(start).toString());
  return lines;
}

void LinesToCommaText(TXMLNode* Node, QStringView Tag) {
  // A multi-line value becomes one comma text. A missing leaf stays missing.
  if (TXMLNode* leaf = Node->Find(Tag)) leaf->SetValue(ToCommaText(TextLines(leaf->Value())));
}

// Every occurrence, ignoring case; the value is only touched when it changes.
void ReplaceInValue(TXMLNode* Node, QStringView Tag, const QString& From, const QString& To) {
  TXMLNode* leaf = Node->Find(Tag);
  if (leaf == nullptr || !leaf->Value().contains(From, Qt::CaseInsensitive)) return;
  QString value = leaf->Value();
  value.replace(From, To, Qt::CaseInsensitive);
  leaf->SetValue(value);
}

// A replacement in the document's complete text, then the text is read again.
void ReplaceInWholeText(TXMLDocument& Doc,
                        std::initializer_list<std::pair<QString, QString>> Replacements) {
  // The replacement ignores case and applies to tag names and text anywhere in the document, not
  // only to values.
  QString text = Doc.GetXML();
  for (const auto& [from, to] : Replacements)
    text.replace(from, to, Qt::CaseInsensitive);
  Doc.SetXML(text);
}

// Step A --------------------------------------------------------------------

void CopyChildrenAs(const TXMLNode* From, TXMLNode* To, const QString& ChildName) {
  // Each old child becomes a new node named ChildName, filled by CopyAttr from the old child, so
  // the old element names are not carried over.
  for (const TXMLNode* child : ChildrenOf(From))
    To->AddChild(ChildName)->CopyAttr(child);
}

void CopySection(const TXMLNode* OldRoot, TXMLNode* NewRoot, QStringView OldName,
                 const QString& NewName, const QString& ChildName) {
  if (const TXMLNode* old = OldRoot->Find(OldName))
    CopyChildrenAs(old, NewRoot->AddChild(NewName), ChildName);
}

// Builds a new format-1 document rooted at DUSKWREN from the old tree. The model, domains, views
// and stored procedures become top-level sections. Group boxes, notes, tables and relations become
// children of one METADATA section, in that order. Doc is replaced only at the end, so an
// exception partway through leaves it as it was.
void StepA(std::unique_ptr<TXMLDocument>& Doc) {
  const TXMLNode* old = Doc->Root();
  auto fresh = std::make_unique<TXMLDocument>(QStringLiteral("DUSKWREN"));
  TXMLNode* root = fresh->Root();
  root->WriteInteger(QStringLiteral("VERSION"), 1);

  if (const TXMLNode* oldModel = old->Find(u"MODEL")) {
    TXMLNode* model = root->AddChild(QStringLiteral("MODEL"));
    model->CopyAttr(oldModel);
    // The default font is dropped from the copied model settings.
    model->DeleteNode(u"DEFAULTFONT");
  }
  CopySection(old, root, u"DOMAINS", QStringLiteral("DOMAINS"), QStringLiteral("DOMAIN"));
  CopySection(old, root, u"VIEWS", QStringLiteral("VIEWS"), QStringLiteral("VIEW"));
  CopySection(old, root, u"STOREDPROCS", QStringLiteral("PROCEDURES"), QStringLiteral("PROCEDURE"));

  TXMLNode* meta = root->AddChild(QStringLiteral("METADATA"));
  if (const TXMLNode* boxes = old->Find(u"GROUPBOXES"))
    CopyChildrenAs(boxes, meta, QStringLiteral("GROUPBOX"));
  if (const TXMLNode* notes = old->Find(u"NOTES"))
    CopyChildrenAs(notes, meta, QStringLiteral("NOTE"));

  // Each column's fields are copied twice: once onto COLUMN and once into PROPERTIES. These five
  // are then stripped from PROPERTIES, so only the remaining settings stay there.
  static const std::array<QStringView, 5> kNotProperties = {u"NAME", u"TYPE", u"DESCRIPTION",
                                                            u"REQUIRED", u"PRIMARYKEY"};
  for (const TXMLNode* oldTable : ChildrenOf(old->Find(u"TABLES"))) {
    TXMLNode* table = meta->AddChild(QStringLiteral("TABLE"));
    table->CopyAttr(oldTable);
    table->RenameNode(u"PKDIVCOLOR", QStringLiteral("DIVCOLOR"));
    table->RenameNode(u"CAPCOLOR", QStringLiteral("CAPBACKCOLOR"));
    // Every converted table gets a black border colour, since the old format stores none here.
    table->WriteString(QStringLiteral("BORDERCOLOR"), QStringLiteral("0,0,0"));

    if (const TXMLNode* oldColumns = oldTable->Find(u"COLUMNS")) {
      TXMLNode* columns = table->AddChild(QStringLiteral("COLUMNS"));
      for (const TXMLNode* oldColumn : ChildrenOf(oldColumns)) {
        TXMLNode* column = columns->AddChild(QStringLiteral("COLUMN"));
        column->CopyAttr(oldColumn);
        TXMLNode* props = column->AddChild(QStringLiteral("PROPERTIES"));
        props->CopyAttr(oldColumn);
        for (QStringView name : kNotProperties) {
          // Deleting until Find fails removes every copy of a name, not only the first.
          while (props->Find(name) != nullptr)
            props->DeleteNode(name);
        }
      }
    }
    if (const TXMLNode* oldIndexes = oldTable->Find(u"INDEXES")) {
      TXMLNode* indexes = table->AddChild(QStringLiteral("INDEXES"));
      for (const TXMLNode* oldIndex : ChildrenOf(oldIndexes)) {
        TXMLNode* index = indexes->AddChild(QStringLiteral("INDEX"));
        index->CopyAttr(oldIndex);
        LinesToCommaText(index, u"COLUMNS");
      }
    }
    if (const TXMLNode* oldConstraints = oldTable->Find(u"CONSTRAINTS")) {
      CopyChildrenAs(oldConstraints, table->AddChild(QStringLiteral("CONSTRAINTS")),
                     QStringLiteral("CONSTRAINT"));
    }
    if (const TXMLNode* oldTriggers = oldTable->Find(u"TRIGGERS")) {
      CopyChildrenAs(oldTriggers, table->AddChild(QStringLiteral("TRIGGERS")),
                     QStringLiteral("TRIGGER"));
    }
  }

  for (const TXMLNode* oldRelation : ChildrenOf(old->Find(u"RELATIONS"))) {
    TXMLNode* rel = meta->AddChild(QStringLiteral("RELATION"));
    rel->CopyAttr(oldRelation);
    rel->RenameNode(u"OFFSETX", QStringLiteral("CAPOFFSETX"));
    rel->RenameNode(u"OFFSETY", QStringLiteral("CAPOFFSETY"));
    // Relation positions are dropped; StepC computes the relation lines again from the table
    // bounds.
    rel->DeleteNode(u"X");
    rel->DeleteNode(u"Y");
    LinesToCommaText(rel, u"COLUMNS1");
    LinesToCommaText(rel, u"COLUMNS2");
    // The old flag keeps its value under the new name.
    const bool optional = rel->ReadBoolean(u"PARENTOPTIONAL", false);
    rel->RenameNode(u"PARENTOPTIONAL", QStringLiteral("PARENTMANDATORY"));
    rel->WriteBoolean(QStringLiteral("PARENTMANDATORY"), optional);
  }

  // The old document is released only here, after the new one is complete.
  Doc = std::move(fresh);
}

// Step B --------------------------------------------------------------------

struct TWrappers {
  // Text placed before and after the code of views and procedures; %NAME% stays in it as a
  // placeholder.
  QString ViewPrefix;
  QString ViewSuffix;
  QString ProcPrefix;
  QString ProcSuffix;
};

bool OneOf(const QString& Value, std::initializer_list<QStringView> Names) {
  return std::any_of(Names.begin(), Names.end(),
                     [&](QStringView name) { return SameText(Value, name); });
}

// Names are matched ignoring case. A system that is not listed gets empty wrappers, so WrapCode
// still frames its code with the two CR LF pairs.
TWrappers WrappersFor(const QString& Dbms) {
  if (OneOf(Dbms, {u"INTERBASE5", u"INTERBASE6", u"INTERBASE7"})) {
    // "#13#10" stays as it is here; only trigger headers decode it.
    return {QStringLiteral("CREATE OR REPLACE VIEW %NAME%"), QString(),
            QStringLiteral("SET TERM !! ;#13#10CREATE PROCEDURE %NAME%"),
            QStringLiteral("SET TERM ; !!")};
  }
  if (OneOf(Dbms, {u"MSACCESS2003"})) {
    return {QStringLiteral("CREATE VIEW %NAME%"), QString(),
            QStringLiteral("CREATE PROCEDURE %NAME%"), QString()};
  }
  if (OneOf(Dbms, {u"MsSQLServer2000"})) {
    return {QStringLiteral("CREATE VIEW %NAME%"), QStringLiteral("GO"),
            QStringLiteral("CREATE PROCEDURE %NAME%"), QStringLiteral("GO")};
  }
  if (OneOf(Dbms, {u"ORACLE7", u"ORACLE8", u"ORACLE9"})) {
    return {QStringLiteral("CREATE OR REPLACE VIEW %NAME%"), QString(),
            QStringLiteral("CREATE OR REPLACE PROCEDURE %NAME%"), QStringLiteral("/")};
  }
  if (OneOf(Dbms, {u"POSTGRESQL7", u"POSTGRESQL8"})) {
    return {QStringLiteral("CREATE OR REPLACE VIEW %NAME% AS"), QString(),
            QStringLiteral("CREATE OR REPLACE FUNCTION %NAME%"), QString()};
  }
  return {};
}

void WrapCode(TXMLNode* Section, QStringView ChildName, const QString& Prefix,
              const QString& Suffix) {
  for (TXMLNode* item : ChildrenNamed(Section, ChildName)) {
    // CUSTOM defaults to true here, so only items that explicitly say they are not custom are
    // wrapped. Empty code stays empty.
    if (item->ReadBoolean(u"CUSTOM", true)) continue;
    const QString code = item->ReadString(u"CODE", QString());
    if (code.isEmpty()) continue;
    item->WriteString(QStringLiteral("CODE"), Prefix + kCrLf + code + kCrLf + Suffix);
  }
}

// Moves the document to format 2. It sets the model's display flags and wraps view and procedure
// code. It also derives group box sizes from their corners, and sizes every table that has no
// stored width from the measured lines of its name and columns.
void StepB(TXMLDocument& Doc, uint32_t CallerVersion) {
  TXMLNode* root = Doc.Root();
  root->WriteInteger(QStringLiteral("VERSION"), 2);
  TXMLNode* model = Require(root, u"MODEL", kModelMissing);
  model->WriteBoolean(QStringLiteral("DASHLINENIR"), false);
  model->WriteBoolean(QStringLiteral("COLUMNALIGNMENT"), false);
  model->WriteBoolean(QStringLiteral("ASTABLEWIDTH"), true);
  model->WriteBoolean(QStringLiteral("ASTABLEHEIGHT"), true);
  model->WriteBoolean(QStringLiteral("INDEXES"), false);

  int32_t spacing = 1;
  // A document that started at format 0 comes from StepA, so its spacing is set to 1 rather than
  // read. A format-1 file keeps its own value, which defaults to 1.
  if (CallerVersion != 0) {
    spacing = model->ReadInteger(u"ATTRSPACING", 1);
  } else {
    model->WriteInteger(QStringLiteral("ATTRSPACING"), 1);
  }
  const int32_t level = model->ReadInteger(u"ATTRLEVEL", 3);
  const TFontDesc font = TFontDesc::FromText(model->ReadString(u"DEFAULTFONT", QString()));
  const bool fkIndicator = model->ReadBoolean(u"FKINDICATOR", true);
  const QString fkFlag = model->ReadString(u"FKFLAG", QStringLiteral("(FK)"));
  const QString dbms = model->ReadString(u"DBMS", QString());
  // The database system decides the wrappers, so a missing one stops the upgrade.
  if (dbms.isEmpty()) throw EQvError(kDbmsMissing);

  const TWrappers wrappers = WrappersFor(dbms);
  WrapCode(root->Find(u"VIEWS"), u"VIEW", wrappers.ViewPrefix, wrappers.ViewSuffix);
  WrapCode(root->Find(u"PROCEDURES"), u"PROCEDURE", wrappers.ProcPrefix, wrappers.ProcSuffix);

  const TXMLNode* meta = root->Find(u"METADATA");
  for (TXMLNode* box : ChildrenNamed(meta, u"GROUPBOX")) {
    // Example: X 10 and X2 110 give WIDTH 100. Corners stored in reverse order give a negative
    // width.
    box->WriteInteger(QStringLiteral("WIDTH"),
                      Sub(box->ReadInteger(u"X2", 0), box->ReadInteger(u"X", 0)));
    box->WriteInteger(QStringLiteral("HEIGHT"),
                      Sub(box->ReadInteger(u"Y2", 0), box->ReadInteger(u"Y", 0)));
  }

  TTextMeasurer measurer;
  for (TXMLNode* table : ChildrenNamed(meta, u"TABLE")) {
    const TXMLNode* columns = table->Find(u"COLUMNS");
    // Tables that already have a width, or have no COLUMNS section, keep their stored size.
    if (table->ReadInteger(u"WIDTH", -1) != -1 || columns == nullptr) continue;
    QStringList lines{table->ReadString(u"NAME", QStringLiteral("?"))};
    for (const TXMLNode* column : ChildrenOf(columns)) {
      QString line = column->ReadString(u"NAME", QString());
      if (level > 1) line += QStringLiteral(": ") + column->ReadString(u"DATATYPE", QString());
      if (fkIndicator) line += u' ' + fkFlag;
      lines.append(line);
    }
    // The lines are joined and split again, so a name that contains line breaks is measured as
    // several lines.
    const QSize size = measurer.Measure(font, TextLines(lines.join(kCrLf)));
    const int32_t lineCount = static_cast<int32_t>(std::min<qsizetype>(lines.size(), INT32_MAX));
    // Height is the measured text height plus the spacing once per line, counting the name line.
    // For example, a name and three columns with spacing 2 add 8 pixels.
    table->WriteInteger(QStringLiteral("HEIGHT"),
                        Add(size.height(), static_cast<int32_t>(static_cast<uint32_t>(lineCount) *
                                                                static_cast<uint32_t>(spacing))));
    int32_t width = 70;
    // Detail level 0 gets the minimum width of 70. Level 3 adds 70 to the measured width and other
    // levels add 30, never going below 70. For example, text 120 wide gives 190 at level 3 and 150
    // at level 2.
    if (level != 0) width = std::max(70, Add(size.width(), level == 3 ? 70 : 30));
    table->WriteInteger(QStringLiteral("WIDTH"), width);
  }
}

// Step C --------------------------------------------------------------------

struct TTriggerHeaders {
  // One header for each EVENT value 0 to 5, in the order of kEvents, plus one trailer shared by
  // all events.
  std::array<QString, 6> Headers;
  QString Trailer;
};

// Builds headers with the %TRIGGER_NAME% and %TAB_NAME% placeholders and turns each #13#10 marker
// into CR LF. Names are matched ignoring case. A system that is not listed leaves all six headers
// and the trailer empty.
TTriggerHeaders TriggerHeadersFor(const QString& Dbms) {
  static const std::array<QString, 6> kEvents = {
      QStringLiteral("BEFORE INSERT"), QStringLiteral("BEFORE UPDATE"),
      QStringLiteral("BEFORE DELETE"), QStringLiteral("AFTER INSERT"),
      QStringLiteral("AFTER UPDATE"),  QStringLiteral("AFTER DELETE")};
  static const std::array<QString, 6> kSqlServerEvents = {
      QStringLiteral("FOR INSERT"),   QStringLiteral("FOR UPDATE"),
      QStringLiteral("FOR DELETE"),   QStringLiteral("AFTER INSERT"),
      QStringLiteral("AFTER UPDATE"), QStringLiteral("AFTER DELETE")};
  TTriggerHeaders out;
  for (size_t i = 0; i < 6; ++i) {
    const QString& event = kEvents[i];
    QString& header = out.Headers[i];
    if (OneOf(Dbms, {u"DB2UD8"})) {
      // Only the first three events, the BEFORE ones, get NO CASCADE in this family.
      header = QStringLiteral("CREATE TRIGGER %TRIGGER_NAME%#13#10") +
               (i < 3 ? QStringLiteral("NO CASCADE ") : QString()) + event +
               QStringLiteral(" ON %TAB_NAME%#13#10FOR EACH ROW");
    } else if (OneOf(Dbms,
                     {u"Firebird2", u"FireBird15", u"INTERBASE5", u"INTERBASE6", u"INTERBASE7"})) {
      header = QStringLiteral(
                   "SET TERM !! ;#13#10CREATE TRIGGER %TRIGGER_NAME%#13#10FOR %TAB_NAME%#13#10") +
               event + QStringLiteral(" AS");
      out.Trailer = QStringLiteral("SET TERM ; !!");
    } else if (OneOf(Dbms, {u"MsSQLServer2000", u"MsSQLServer2005"})) {
      // This family takes its event words from the second table, where the BEFORE events are
      // written as FOR.
      header = QStringLiteral("CREATE TRIGGER %TRIGGER_NAME%#13#10ON %TAB_NAME%#13#10") +
               kSqlServerEvents[i] + QStringLiteral(" AS");
      out.Trailer = QStringLiteral("GO");
    } else if (OneOf(Dbms, {u"ORACLE7", u"ORACLE8", u"ORACLE9", u"Oracle10g"})) {
      header = QStringLiteral("CREATE OR REPLACE TRIGGER %TRIGGER_NAME%#13#10") + event +
               QStringLiteral(" ON %TAB_NAME%");
      out.Trailer = QStringLiteral("/");
    } else if (OneOf(Dbms, {u"POSTGRESQL7", u"POSTGRESQL8"})) {
      header = QStringLiteral("CREATE TRIGGER %TRIGGER_NAME%#13#10") + event +
               QStringLiteral(" ON %TAB_NAME%");
    }
    header.replace(QStringLiteral("#13#10"), kCrLf);
  }
  return out;
}

// Moves the document to format 3. It frames trigger code with the system's header and trailer and
// gives each table with a primary key constraint name a matching primary index. It then lays out
// relation lines from the table bounds, storing their points and zeroing every label offset. The
// document-wide rename of %TAB_NAME% runs last, after the headers that contain it have been
// written.
void StepC(TXMLDocument& Doc) {
  TXMLNode* root = Doc.Root();
  root->WriteInteger(QStringLiteral("VERSION"), 3);
  const TXMLNode* model = Require(root, u"MODEL", kModelMissing);
  const QString dbms = model->ReadString(u"DBMS", QString());
  if (dbms.isEmpty()) throw EQvError(kDbmsMissing);
  TXMLNode* meta = Require(root, u"METADATA", kInvalidFormat);

  const TTriggerHeaders triggers = TriggerHeadersFor(dbms);
  std::vector<std::unique_ptr<TTable>> tables;
  QHash<QString, TTable*> tablesByName;
  for (TXMLNode* node : ChildrenNamed(meta, u"TABLE")) {
    auto table = std::make_unique<TTable>();
    table->Name = node->ReadString(u"NAME", QString());
    const int32_t x = node->ReadInteger(u"X", 0);
    const int32_t y = node->ReadInteger(u"Y", 0);
    // The bounds use the position and the WIDTH and HEIGHT that StepB wrote, with wrap-around
    // addition.
    table->BoundsRect = {x, y, Add(x, node->ReadInteger(u"WIDTH", 0)),
                         Add(y, node->ReadInteger(u"HEIGHT", 0))};
    // The first table of a name wins, as a search from the top finds it.
    const QString key = table->Name.toCaseFolded();
    if (!tablesByName.contains(key)) tablesByName.insert(key, table.get());
    tables.push_back(std::move(table));

    for (TXMLNode* trigger : ChildrenOf(node->Find(u"TRIGGERS"))) {
      // CUSTOM defaults to false here, unlike in WrapCode, so a trigger is framed unless it says
      // it is custom.
      if (trigger->ReadBoolean(u"CUSTOM", false)) continue;
      const int32_t event = trigger->ReadInteger(u"EVENT", 0);
      // The format knows six events; anything else gets no header rather than a
      // read past the table.
      const QString header =
          (event >= 0 && event < 6) ? triggers.Headers[static_cast<size_t>(event)] : QString();
      const QString code = trigger->ReadString(u"CODE", QString());
      // Empty code is still framed with the header and trailer.
      trigger->WriteString(QStringLiteral("CODE"),
                           header + kCrLf + code + kCrLf + triggers.Trailer);
    }
  }

  for (TXMLNode* node : ChildrenNamed(meta, u"TABLE")) {
    const QString pkName = node->ReadString(u"PKCONSTRAINTNAME", QString());
    TXMLNode* indexes = node->Find(u"INDEXES");
    // When the constraint name is blank or the table has no INDEXES section, nothing needs to be
    // done.
    if (IsBlank(pkName) || indexes == nullptr) continue;
    const std::vector<TXMLNode*> all = ChildrenOf(indexes);
    auto primary = std::find_if(all.begin(), all.end(), [](const TXMLNode* index) {
      return index->ReadBoolean(u"PRIMARY", false);
    });
    if (primary != all.end()) {
      (*primary)->WriteString(QStringLiteral("NAME"), pkName);
      continue;
    }
    QStringList keyColumns;
    // Otherwise a new primary index is built from the columns flagged PRIMARYKEY. It may list no
    // columns at all.
    for (const TXMLNode* column : ChildrenOf(node->Find(u"COLUMNS"))) {
      if (column->ReadBoolean(u"PRIMARYKEY", false))
        keyColumns.append(column->ReadString(u"NAME", QString()));
    }
    TXMLNode* index = indexes->AddChild(QStringLiteral("INDEX"));
    index->WriteString(QStringLiteral("NAME"), pkName);
    index->WriteBoolean(QStringLiteral("PRIMARY"), true);
    index->WriteString(QStringLiteral("COLUMNS"), ToCommaText(keyColumns));
  }

  std::vector<std::unique_ptr<TRelation>> relations;
  for (TXMLNode* node : ChildrenNamed(meta, u"RELATION")) {
    TTable* source = tablesByName.value(node->ReadString(u"TABLE1", QString()).toCaseFolded());
    TTable* target = tablesByName.value(node->ReadString(u"TABLE2", QString()).toCaseFolded());
    // Table names are matched ignoring case. A relation whose table is missing is left out of the
    // layout, and its node keeps its old values.
    if (source == nullptr || target == nullptr) continue;
    auto rel = std::make_unique<TRelation>();
    rel->Name = node->ReadString(u"NAME", QString());
    rel->Source = source;
    rel->Target = target;
    rel->OffsetX = node->ReadInteger(u"OFFSETX", 0);
    rel->OffsetY = node->ReadInteger(u"OFFSETY", 0);
    rel->Node = node;
    relations.push_back(std::move(rel));
  }
  // Every relation is attached to its tables before SortSides runs, and coordinates are taken only
  // after SortSides has seen all of them.
  for (const auto& rel : relations)
    rel->ConnectTables();
  SortSides(tables);
  for (const auto& rel : relations)
    rel->UpdateCoords();
  for (const auto& rel : relations) {
    // The label offsets are reset because the line they belonged to has been recomputed.
    rel->Node->WriteString(QStringLiteral("POINTS"), rel->GetPoints());
    for (const char* tag :
         {"CAPOFFSETX", "CAPOFFSETY", "SLOFFSETX", "SLOFFSETY", "TLOFFSETX", "TLOFFSETY"})
      rel->Node->WriteInteger(QString::fromLatin1(tag), 0);
  }

  // This pass matches any text, not only placeholders.
  ReplaceInWholeText(Doc, {{QStringLiteral("%TAB_NAME%"), QStringLiteral("%TABLE_NAME%")}});
}

// Step D --------------------------------------------------------------------

void StepD(TXMLDocument& Doc) {
  // The placeholder is renamed only in the NAME of indexes, constraints and triggers, not in the
  // rest of the document.
  const TXMLNode* meta = Require(Doc.Root(), u"METADATA", kInvalidFormat);
  for (const TXMLNode* table : ChildrenNamed(meta, u"TABLE")) {
    for (QStringView section : {u"INDEXES", u"CONSTRAINTS", u"TRIGGERS"}) {
      for (TXMLNode* item : ChildrenOf(table->Find(section)))
        ReplaceInValue(item, u"NAME", QStringLiteral("%TABLE_NAME%"),
                       QStringLiteral("%ENTITY_NAME%"));
    }
  }
}

// Step E --------------------------------------------------------------------

QString KeyOrderText(const QString& SortDesc) {
  // Only an exact, upper-case DESC stays DESC; every other entry becomes ASC. For example,
  // "ASC;desc;DESC" gives ASC, ASC, DESC.
  QStringList order = FromDelimitedText(SortDesc, u';');
  for (QString& item : order)
    item = item == u"DESC" ? QStringLiteral("DESC") : QStringLiteral("ASC");
  return ToCommaText(order);
}

// Turns an INDEXES entry into an INDEXKEY. TYPEDESC UNIQUE gives a unique key that is not a
// constraint and has no index type. DEFAULT clears only the index type. Any other value becomes
// the index type of a plain key. A primary key is then forced to be both unique and a constraint.
void ConvertIndexKey(TXMLNode* Key, const QHash<QString, int32_t>& RelationIds) {
  Key->SetName(QStringLiteral("INDEXKEY"));
  const QString typeDesc = Key->ReadString(u"TYPEDESC", QString());
  if (SameText(typeDesc, u"UNIQUE")) {
    Key->WriteString(QStringLiteral("INDEXTYPE"), QString());
    Key->WriteBoolean(QStringLiteral("UNIQUE"), true);
    Key->WriteBoolean(QStringLiteral("CONSTRAINT"), false);
  } else if (SameText(typeDesc, u"DEFAULT")) {
    Key->WriteString(QStringLiteral("INDEXTYPE"), QString());
  } else {
    Key->WriteBoolean(QStringLiteral("UNIQUE"), false);
    Key->WriteBoolean(QStringLiteral("CONSTRAINT"), false);
    Key->WriteString(QStringLiteral("INDEXTYPE"), typeDesc);
  }
  if (Key->ReadBoolean(u"PRIMARY", false)) {
    Key->WriteBoolean(QStringLiteral("UNIQUE"), true);
    Key->WriteBoolean(QStringLiteral("CONSTRAINT"), true);
  }
  Key->WriteString(QStringLiteral("KEYORDER"), KeyOrderText(Key->ReadString(u"SORTDESC", {})));
  Key->WriteString(QStringLiteral("KEYLENGTH"),
                   ToCommaText(FromDelimitedText(Key->ReadString(u"ILP", QString()), u';')));
  const QString relation = Key->ReadString(u"RELATION", QString());
  // Relation names are resolved ignoring case to the OIDs assigned in StepE, with 0 for an unknown
  // name. StepJ later turns RELID 0 into an empty value.
  if (!relation.isEmpty())
    Key->WriteInteger(QStringLiteral("RELID"), RelationIds.value(relation.toCaseFolded(), 0));
}

// A TYPE of "0" marks a unique constraint. Each such entry becomes an index key appended to Keys
// and is destroyed. Every other entry stays in place with CONTENT renamed CONDITION, and the
// section is then renamed CHECKCONSTRAINTS.
void ConvertConstraints(TXMLNode* Table, TXMLNode* Keys) {
  TXMLNode* constraints = Table->Find(u"CONSTRAINTS");
  if (constraints == nullptr) return;
  // Walking backwards lets DestroyNode remove an entry without shifting entries that have not been
  // visited yet. As a result, the new keys are appended in reverse order.
  for (int i = constraints->Count() - 1; i >= 0; --i) {
    TXMLNode* item = constraints->Items(i);
    if (item->ReadString(u"TYPE", QString()) != u"0") {
      item->RenameNode(u"CONTENT", QStringLiteral("CONDITION"));
      continue;
    }
    // A unique constraint is an index key from now on.
    TXMLNode* key = Keys->AddChild(QStringLiteral("INDEXKEY"));
    key->WriteString(QStringLiteral("NAME"), item->ReadString(u"NAME", QString()));
    key->WriteString(QStringLiteral("NAMEMASK"), item->ReadString(u"NAMEMASK", QString()));
    key->WriteBoolean(QStringLiteral("UNIQUE"), true);
    key->WriteBoolean(QStringLiteral("CONSTRAINT"), true);
    // Each line of the content is one column name. KEYORDER gets one ASC per column and KEYLENGTH
    // one empty entry per column.
    const QStringList columns = TextLines(item->ReadString(u"CONTENT", QString()));
    key->WriteString(QStringLiteral("COLUMNS"), ToCommaText(columns));
    key->WriteString(QStringLiteral("KEYORDER"),
                     ToCommaText(QStringList(columns.size(), QStringLiteral("ASC"))));
    key->WriteString(QStringLiteral("KEYLENGTH"), ToCommaText(QStringList(columns.size())));
    constraints->DestroyNode(item);
  }
  constraints->SetName(QStringLiteral("CHECKCONSTRAINTS"));
}

// Numbers every METADATA child with an OID in document order and resolves relation endpoints to
// those numbers. It also converts indexes and constraints, turns the top-level views into
// positioned VIEW objects, and finally moves every object onto one main page.
void StepE(TXMLDocument& Doc) {
  TXMLNode* root = Doc.Root();
  TXMLNode* model = Require(root, u"MODEL", kModelMissing);
  model->WriteBoolean(QStringLiteral("AUTOSIZEENTITY"), false);
  TXMLNode* meta = Require(root, u"METADATA", kInvalidFormat);

  QHash<QString, int32_t> tableIds;
  QHash<QString, int32_t> relationIds;
  int32_t oid = 0;
  // OIDs run 1, 2, 3 and so on in child order, whatever the child's type. For each table or
  // relation name, the first object with that name wins the lookup, compared ignoring case.
  for (TXMLNode* child : ChildrenOf(meta)) {
    oid = Add(oid, 1);
    child->WriteInteger(QStringLiteral("OID"), oid);
    const QString key = child->ReadString(u"NAME", QString()).toCaseFolded();
    if (SameText(child->Name(), u"TABLE") && !tableIds.contains(key)) tableIds.insert(key, oid);
    if (SameText(child->Name(), u"RELATION") && !relationIds.contains(key))
      relationIds.insert(key, oid);
  }

  for (TXMLNode* rel : ChildrenNamed(meta, u"RELATION")) {
    // A relation whose table names match no table gets 0 as its SOURCEID or TARGETID.
    rel->WriteInteger(QStringLiteral("SOURCEID"),
                      tableIds.value(rel->ReadString(u"TABLE1", QString()).toCaseFolded(), 0));
    rel->WriteInteger(QStringLiteral("TARGETID"),
                      tableIds.value(rel->ReadString(u"TABLE2", QString()).toCaseFolded(), 0));
    rel->RenameNode(u"DESCRIPTION", QStringLiteral("CAPTION"));
    // A caption equal to the relation's name, ignoring case, becomes the %REL_NAME% placeholder.
    if (SameText(rel->ReadString(u"CAPTION", QString()), rel->ReadString(u"NAME", QString())))
      rel->WriteString(QStringLiteral("CAPTION"), QStringLiteral("%REL_NAME%"));
    rel->RenameNode(u"ONUPDATE", QStringLiteral("UPDATERULE"));
    rel->RenameNode(u"ONDELETE", QStringLiteral("DELETERULE"));
    for (QStringView rule : {u"UPDATERULE", u"DELETERULE"}) {
      TXMLNode* leaf = rel->Find(rule);
      // A rule of None, in any case, becomes an empty value.
      if (leaf != nullptr && SameText(leaf->Value(), u"None")) leaf->SetValue(QString());
    }
  }

  for (TXMLNode* table : ChildrenNamed(meta, u"TABLE")) {
    table->RenameNode(u"TEXTCOLOR", QStringLiteral("CLTEXTCOLOR"));
    // A bold caption becomes the header text style B; otherwise the style is empty.
    table->WriteString(QStringLiteral("HDTEXTSTYLE"),
                       table->ReadBoolean(u"CAPTEXTBOLD", false) ? QStringLiteral("B") : QString());
    table->WriteString(QStringLiteral("FKTEXTSTYLE"), QString());
    table->WriteString(QStringLiteral("IXTEXTSTYLE"), QStringLiteral("I"));
    for (TXMLNode* column : ChildrenOf(table->Find(u"COLUMNS"))) {
      // The default value is copied up from PROPERTIES and also stays there.
      if (const TXMLNode* props = column->Find(u"PROPERTIES"))
        column->WriteString(QStringLiteral("DEFAULTVALUE"),
                            props->ReadString(u"DEFAULTVALUE", QString()));
    }
    table->RenameNode(u"INDEXES", QStringLiteral("INDEXKEYS"));
    // keys is expected to be the renamed INDEXES section, or a new empty one when the table had
    // none, so that ConvertConstraints always has somewhere to add keys.
    TXMLNode* keys = table->AddUnique(QStringLiteral("INDEXKEYS"));
    for (TXMLNode* key : ChildrenOf(keys))
      ConvertIndexKey(key, relationIds);
    ConvertConstraints(table, keys);
  }

  if (const TXMLNode* views = root->Find(u"VIEWS")) {
    // Example: with five objects numbered 1 to 5, the first view gets OID 7.
    int32_t viewId = Add(oid, 2); // one number is left out before the views
    // Views are placed on a diagonal at 10,10, then 30,30, and so on, each 200 wide.
    int32_t position = 10;
    for (const TXMLNode* old : ChildrenOf(views)) {
      TXMLNode* view = meta->AddChild(QStringLiteral("VIEW"));
      view->WriteInteger(QStringLiteral("OID"), viewId);
      view->WriteString(QStringLiteral("NAME"), old->ReadString(u"NAME", QString()));
      view->WriteString(QStringLiteral("SQL"), old->ReadString(u"CODE", QString()));
      view->WriteString(QStringLiteral("COMMENTS"), old->ReadString(u"COMMENTS", QString()));
      view->WriteInteger(QStringLiteral("X"), position);
      view->WriteInteger(QStringLiteral("Y"), position);
      view->WriteInteger(QStringLiteral("WIDTH"), 200);
      viewId = Add(viewId, 1);
      position = Add(position, 20);
    }
  }

  if (const TXMLNode* scripts = root->Find(u"MODELSCRIPT")) {
    // The pre and post scripts become model settings; the MODELSCRIPT section itself stays in
    // place.
    model->WriteString(QStringLiteral("BEGINSCRIPT"), scripts->ReadString(u"PRE_SCRIPT", {}));
    model->WriteString(QStringLiteral("ENDSCRIPT"), scripts->ReadString(u"POST_SCRIPT", {}));
  }

  TXMLNode* page = root->AddChild(QStringLiteral("PAGES"))->AddChild(QStringLiteral("PAGE"));
  {
    // Moving twice reverses twice: the objects keep their order.
    TXMLNode holder;
    meta->MoveChildren(&holder);
    holder.MoveChildren(page);
  }
  TXMLNode* info = page->AddChild(QStringLiteral("PAGEINFO"));
  info->WriteString(QStringLiteral("PNAME"), QStringLiteral("Main Page"));
  // PID 0 marks this as the main page, which StepF looks for.
  info->WriteInteger(QStringLiteral("PID"), 0);

  if (TXMLNode* procedures = root->Find(u"PROCEDURES")) {
    // Procedures become routines; their code is rewritten in StepF.
    procedures->SetName(QStringLiteral("ROUTINES"));
    for (TXMLNode* routine : ChildrenOf(procedures))
      routine->SetName(QStringLiteral("ROUTINE"));
  }
}

// Step F --------------------------------------------------------------------

void MoveInto(TXMLNode* From, TXMLNode* Data, std::initializer_list<QStringView> Names) {
  // Each named child that exists moves from the page object into the data row.
  for (QStringView name : Names)
    From->MoveNode(name, Data);
}

// The row is keyed by the object's OID, or 0 when the object has none.
TXMLNode* NewData(TXMLNode* Section, const TXMLNode* Object) {
  TXMLNode* data = Section->AddChild(QStringLiteral("DATA"));
  data->WriteInteger(QStringLiteral("ID"), Object->ReadInteger(u"OID", 0));
  return data;
}

// Splits each object on the main page into layout, which stays on the page, and model data. The
// data moves into TABLEDATA, RELDATA or VIEWDATA rows keyed by the object's OID. Routines move
// under a single routine group whose number follows the largest OID on any page. Shadow settings
// are renamed on the model and on every page.
void StepF(TXMLDocument& Doc) {
  TXMLNode* root = Doc.Root();
  TXMLNode* model = Require(root, u"MODEL", kModelMissing);
  model->RenameNode(u"TABLESHADOW", QStringLiteral("OBJECTSHADOW"));
  model->RenameNode(u"TABLESHADOWCOLOR", QStringLiteral("OBJECTSHADOWCOLOR"));

  if (const TXMLNode* pages = root->Find(u"PAGES")) {
    // The largest OID is taken over all pages, so the routine group's number collides with no
    // object.
    int32_t maxOid = 0;
    TXMLNode* mainPage = nullptr;
    for (TXMLNode* page : ChildrenNamed(pages, u"PAGE")) {
      for (const TXMLNode* object : ChildrenOf(page))
        maxOid = std::max(maxOid, object->ReadInteger(u"OID", 0));
      if (TXMLNode* info = page->Find(u"PAGEINFO")) {
        info->RenameNode(u"TABLESHADOW", QStringLiteral("OBJECTSHADOW"));
        info->RenameNode(u"TABLESHADOWCOLOR", QStringLiteral("OBJECTSHADOWCOLOR"));
        // When several pages have PID 0, the last one wins.
        if (info->ReadInteger(u"PID", -1) == 0) mainPage = page;
      }
    }

    if (mainPage != nullptr) {
      TXMLNode* tableData = root->AddChild(QStringLiteral("TABLEDATA"));
      TXMLNode* relData = root->AddChild(QStringLiteral("RELDATA"));
      TXMLNode* viewData = root->AddChild(QStringLiteral("VIEWDATA"));
      for (TXMLNode* object : ChildrenOf(mainPage)) {
        if (SameText(object->Name(), u"TABLE")) {
          TXMLNode* data = NewData(tableData, object);
          MoveInto(object, data,
                   {u"NAME", u"COLUMNS", u"INDEXKEYS", u"CHECKCONSTRAINTS", u"TRIGGERS",
                    u"BC_SCRIPT", u"AC_SCRIPT", u"STORAGE"});
          // Comments are copied rather than moved, so the page object keeps its own copy.
          data->WriteString(QStringLiteral("COMMENT"), object->ReadString(u"COMMENTS", {}));
        } else if (SameText(object->Name(), u"RELATION")) {
          TXMLNode* data = NewData(relData, object);
          MoveInto(object, data,
                   {u"NAME", u"SOURCEID", u"TARGETID", u"CAPTION", u"PARENTKEY", u"PARENTMANDATORY",
                    u"COLUMNS1", u"COLUMNS2", u"FKAUTOINDEX", u"CARDINALITY", u"PARENTROLE",
                    u"CHILDROLE", u"UPDATERULE", u"DELETERULE"});
          data->WriteString(QStringLiteral("COMMENT"), object->ReadString(u"COMMENTS", {}));
        } else if (SameText(object->Name(), u"VIEW")) {
          TXMLNode* data = NewData(viewData, object);
          object->MoveNode(u"NAME", data);
          // %NAME% is renamed in the SQL before the SQL moves, so the data row receives the new
          // name.
          ReplaceInValue(object, u"SQL", QStringLiteral("%NAME%"), QStringLiteral("%VIEW_NAME%"));
          MoveInto(object, data, {u"SQL", u"EXPORT", u"AUTODROP", u"COLUMNS"});
          data->WriteString(QStringLiteral("COMMENT"), object->ReadString(u"COMMENTS", {}));
        }
      }

      TXMLNode* routines = root->Find(u"ROUTINES");
      if (routines != nullptr && routines->Count() > 0) {
        // Example: with a largest OID of 12, the routine group gets 13.
        const int32_t groupId = Add(maxOid, 1);
        for (TXMLNode* routine : ChildrenOf(routines))
          ReplaceInValue(routine, u"CODE", QStringLiteral("%NAME%"),
                         QStringLiteral("%ROUTINE_NAME%"));
        TXMLNode* data =
            root->AddChild(QStringLiteral("ROUTINEGROUPDATA"))->AddChild(QStringLiteral("DATA"));
        data->WriteInteger(QStringLiteral("ID"), groupId);
        data->WriteString(QStringLiteral("NAME"), QStringLiteral("RE_ROUTINEGROUP"));
        // The whole ROUTINES section moves under the group's data row.
        routines->SetOwner(data);
        TXMLNode* group = mainPage->AddChild(QStringLiteral("ROUTINEGROUP"));
        group->WriteInteger(QStringLiteral("OID"), groupId);
        group->WriteInteger(QStringLiteral("X"), 20);
        group->WriteInteger(QStringLiteral("Y"), 20);
        group->WriteBoolean(QStringLiteral("COLLAPSED"), true);
      }
    }
  }

  // These renames run even when there is no main page.
  ReplaceInWholeText(Doc, {{QStringLiteral("%ENTITY_NAME%"), QStringLiteral("%TABLE_NP%")},
                           {QStringLiteral("%ENTITY_SCHEMA%"), QStringLiteral("%TABLE_SP%")}});
}

// Step G --------------------------------------------------------------------

// Every child but the kept ones goes into a new PROPERTIES, taken from the last
// to the first, so they arrive there in reverse order.
TXMLNode* MoveIntoProperties(TXMLNode* Item, std::initializer_list<QStringView> Keep) {
  // PROPERTIES is added first and then skipped by identity. Iterating backwards keeps the indexes
  // of the children not yet visited valid as each child moves out.
  TXMLNode* props = Item->AddChild(QStringLiteral("PROPERTIES"));
  for (int i = Item->Count() - 1; i >= 0; --i) {
    TXMLNode* child = Item->Items(i);
    if (child == props) continue;
    if (std::any_of(Keep.begin(), Keep.end(),
                    [&](QStringView name) { return SameText(child->Name(), name); }))
      continue;
    child->SetOwner(props);
  }
  return props;
}

void RenamePropertyNames(TXMLNode* Props) {
  Props->RenameNode(u"DEFAULTVALUE", QStringLiteral("DEFAULT"));
  Props->RenameNode(u"FORMULA", QStringLiteral("STATEMENT"));
  Props->RenameNode(u"ARRAY", QStringLiteral("DIMENSION"));
}

// Example: a column of type "@d", where d is a domain of type SERIAL, is marked as auto-increment;
// the domain name is compared ignoring case.
void ConvertColumnG(TXMLNode* Column, const QStringList& SerialDomains) {
  const QString type = Column->ReadString(u"TYPE", QString());
  if (type.startsWith(u'@') && SerialDomains.contains(type.mid(1), Qt::CaseInsensitive))
    Column->WriteBoolean(QStringLiteral("AUTOINCREMENT"), true);
  TXMLNode* props = Column->Find(u"PROPERTIES");
  if (props == nullptr) return;
  // The flag belongs to this column alone.
  bool autoIncrement = false;
  if (const TXMLNode* identity = props->Find(u"IDENTITYENABLED")) {
    // Only the exact value "1" enables identity. Any other value resets the seed and the increment
    // to 1.
    if (identity->Value() == u"1") {
      autoIncrement = true;
    } else {
      props->WriteString(QStringLiteral("IDENTITYSEED"), QStringLiteral("1"));
      props->WriteString(QStringLiteral("IDENTITYINCREMENT"), QStringLiteral("1"));
    }
  }
  if (!autoIncrement) autoIncrement = props->ReadBoolean(u"AUTOINCREMENT", false);
  RenamePropertyNames(props);
  for (QStringView tag : {u"LENGTH", u"DECIMALS"}) {
    TXMLNode* leaf = props->Find(tag);
    // A length or decimals value of "0" means unset and becomes empty.
    if (leaf != nullptr && leaf->Value() == u"0") leaf->SetValue(QString());
  }
  // The flag is only ever written as true, so a mark set from the domain earlier is never cleared.
  if (autoIncrement) Column->WriteBoolean(QStringLiteral("AUTOINCREMENT"), true);
}

void StepG(TXMLDocument& Doc) {
  TXMLNode* root = Doc.Root();
  TXMLNode* model = Require(root, u"MODEL", kModelMissing);

  if (const TXMLNode* notation = model->Find(u"NOTATION")) {
    int32_t value = 0;
    if (TryStrToInt(notation->Value(), value) && value >= 0 && value <= 4) {
      // Old notations 0 to 4 map to 1, 2, 3, 0 and 1, and the last two also turn on role display.
      // Values that are out of range or not numeric are left as they are.
      static const std::array<int32_t, 5> kNewNotation = {1, 2, 3, 0, 1};
      model->WriteInteger(QStringLiteral("NOTATION"), kNewNotation[static_cast<size_t>(value)]);
      if (value >= 3) model->WriteBoolean(QStringLiteral("SHOWRELROLE"), true);
    }
  }

  QStringList serialDomains;
  for (TXMLNode* domain : ChildrenNamed(root->Find(u"DOMAINS"), u"DOMAIN")) {
    // The type is upper-cased first, so serial and bigserial match in any case.
    const QString type = UpperCase(domain->ReadString(u"TYPE", QString()));
    if (type == u"SERIAL" || type == u"BIGSERIAL")
      serialDomains.append(domain->ReadString(u"NAME", QString()));
    TXMLNode* props = MoveIntoProperties(domain, {u"NAME", u"TYPE", u"FULLTYPE", u"DESCRIPTION",
                                                  u"GEN_DDL", u"COMMENTS", u"PROPERTIES"});
    RenamePropertyNames(props);
  }

  TXMLNode* sequences = root->Find(u"SEQUENCES");
  for (TXMLNode* sequence : ChildrenOf(sequences)) {
    MoveIntoProperties(sequence, {u"NAME", u"DESCRIPTION", u"GEN_DDL", u"COMMENTS"});
    // Sequences get CTYPE 2 and generators CTYPE 1. The generators then join an existing SEQUENCES
    // section or, when there is none, become it.
    sequence->WriteInteger(QStringLiteral("CTYPE"), 2);
  }
  if (TXMLNode* generators = root->Find(u"GENERATORS")) {
    for (TXMLNode* generator : ChildrenOf(generators)) {
      MoveIntoProperties(generator, {u"NAME", u"DESCRIPTION", u"GEN_DDL", u"COMMENTS"});
      generator->WriteInteger(QStringLiteral("CTYPE"), 1);
    }
    if (sequences != nullptr) {
      generators->MoveChildren(sequences);
    } else {
      generators->SetName(QStringLiteral("SEQUENCES"));
    }
  }

  for (const TXMLNode* data : ChildrenNamed(root->Find(u"TABLEDATA"), u"DATA")) {
    for (TXMLNode* column : ChildrenOf(data->Find(u"COLUMNS")))
      ConvertColumnG(column, serialDomains);
  }

  for (const TXMLNode* page : ChildrenOf(root->Find(u"PAGES"))) {
    for (TXMLNode* shape : ChildrenNamed(page, u"RECTANGLE")) {
      shape->SetName(QStringLiteral("SHAPE"));
      // Rectangles become shapes; a rounded rectangle gets shape type 1, any other gets 0.
      shape->WriteInteger(QStringLiteral("SHAPETYPE"),
                          shape->ReadBoolean(u"ROUNDRECT", false) ? 1 : 0);
    }
  }
}

// Step H --------------------------------------------------------------------

void StepH(TXMLDocument& Doc) {
  // Turns each index key's OPTIONS text of name=value pairs, separated by semicolons, into
  // children of a new PROPERTIES node. For example, "fill = 80;x" adds FILL with the value " 80"
  // and skips x, which has no "=".
  TXMLNode* root = Doc.Root();
  Require(root, u"MODEL", kModelMissing);
  for (const TXMLNode* data : ChildrenNamed(root->Find(u"TABLEDATA"), u"DATA")) {
    for (TXMLNode* key : ChildrenOf(data->Find(u"INDEXKEYS"))) {
      // PROPERTIES is added before OPTIONS is checked, so every key gets one, even an empty one.
      TXMLNode* props = key->AddChild(QStringLiteral("PROPERTIES"));
      const TXMLNode* options = key->Find(u"OPTIONS");
      if (options == nullptr) continue;
      for (QStringView item : QStringView(options->Value()).split(u';')) {
        const qsizetype eq = item.indexOf(u'=');
        if (eq < 0) continue;
        // Option names are user text: blanks around them are dropped, and a name
        // that is empty, holds blanks or could not be written and read back as an
        // element name is left out.
        const QString name = UpperCase(item.left(eq).trimmed().toString());
        if (name.isEmpty() || !TXMLNode::IsValidName(name)) continue;
        if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.isSpace(); })) continue;
        // The value keeps its blanks and everything after the first "=".
        props->AddChild(name)->SetValue(item.mid(eq + 1).toString());
      }
    }
  }
}

// Step I --------------------------------------------------------------------

void StepI(TXMLDocument& Doc) {
  Require(Doc.Root(), u"MODEL", kModelMissing);
  // The tag is renamed across the whole text, ignoring case.
  ReplaceInWholeText(Doc, {{QStringLiteral("<SYMANTEC>"), QStringLiteral("<LENGTH_SEMANTICS>")},
                           {QStringLiteral("</SYMANTEC>"), QStringLiteral("</LENGTH_SEMANTICS>")}});
}

// Step J --------------------------------------------------------------------

// Older writers escaped some texts twice; this undoes the second escaping. It
// also turns a literal "&lt;" that a user typed into "<", which is the price of
// reading those files right.
void UnescapeAgain(TXMLNode* Root) {
  // &amp; is replaced first, so a value holding "&amp;lt;" becomes "<" in one pass. Only attribute
  // nodes that contain "&" are changed.
  static const std::array<std::pair<QString, QString>, 5> kEntities = {{
      {QStringLiteral("&amp;"), QStringLiteral("&")},
      {QStringLiteral("&lt;"), QStringLiteral("<")},
      {QStringLiteral("&gt;"), QStringLiteral(">")},
      {QStringLiteral("&quot;"), QStringLiteral("\"")},
      {QStringLiteral("&apos;"), QStringLiteral("'")},
  }};
  // A work stack visits every node below Root without recursion. The order of visits does not
  // matter, because each node is changed on its own.
  std::vector<TXMLNode*> pending = ChildrenOf(Root);
  while (!pending.empty()) {
    TXMLNode* node = pending.back();
    pending.pop_back();
    if (node->Attribute() && node->Value().contains(u'&')) {
      QString value = node->Value();
      for (const auto& [entity, text] : kEntities)
        value.replace(entity, text);
      node->SetValue(value);
    }
    for (int i = 0; i < node->Count(); ++i)
      pending.push_back(node->Items(i));
  }
}

void StepJ(TXMLDocument& Doc) {
  TXMLNode* root = Doc.Root();
  // Unescaping runs over the whole tree, the DBMS name included, before the name is read.
  UnescapeAgain(root);
  const TXMLNode* model = Require(root, u"MODEL", kModelMissing);
  const QString dbms = model->ReadString(u"DBMS", QString());
  // Only the carried definitions are looked at; the name from the file never
  // becomes part of a resource path.
  const QString resource = FindV22SchemaResource(dbms);
  if (resource.isEmpty())
    throw EQvError(
        QStringLiteral("Resource %1 not found").arg(QStringLiteral("SCHEMAv22_") + dbms));
  TSchema schema;
  schema.LoadFromFile(resource);
  // The schema loaded for this database system is written into the root of the document.
  schema.WriteXML(root);

  // Only the first five characters of the name are compared, ignoring case.
  if (SameText(QStringView(dbms).left(5), u"mysql")) {
    ReplaceInWholeText(Doc, {{QStringLiteral("<ITEMS>"), QStringLiteral("<ELEMENTS>")},
                             {QStringLiteral("</ITEMS>"), QStringLiteral("</ELEMENTS>")}});
  }
  // RELID 0 marks a relation name that could not be resolved in StepE; it becomes an empty value.
  ReplaceInWholeText(Doc,
                     {{QStringLiteral("<RELID>0</RELID>"), QStringLiteral("<RELID></RELID>")}});
}

// Step K --------------------------------------------------------------------

void StepK(TXMLDocument& Doc) {
  // When the schema header has an id but a blank template file, the template is named after the
  // id. For example, id X gives X.tpl.
  TXMLNode* root = Doc.Root();
  Require(root, u"MODEL", kModelMissing);
  const TXMLNode* schema = root->Find(u"schema_data");
  TXMLNode* header = schema != nullptr ? schema->Find(u"HEADER") : nullptr;
  if (header == nullptr) return;
  const QString id = header->ReadString(u"schema_id", QString());
  if (!id.isEmpty() && IsBlank(header->ReadString(u"template_file", QString())))
    header->WriteString(QStringLiteral("TEMPLATE_FILE"), id + QStringLiteral(".tpl"));
}

} // namespace

void UpgradeModelDocument(std::unique_ptr<TXMLDocument>& Doc, uint32_t Version) {
  // The original version is kept apart because StepB needs to know whether the chain started at 0.
  const uint32_t callerVersion = Version;
  uint32_t version = Version;
  // Each step brings version up to the first format of the next test, so the tests fall through in
  // order and all later steps run.
  if (version == 0) {
    StepA(Doc);
    version = 1;
  }
  if (version == 1) {
    StepB(*Doc, callerVersion);
    version = 2;
  }
  if (version == 2) {
    StepC(*Doc);
    version = 3;
  }
  if (version >= 3 && version <= 5) {
    StepD(*Doc);
    version = 6;
  }
  if (version == 6) {
    StepE(*Doc);
    version = 7;
  }
  if (version >= 7 && version <= 10) {
    StepF(*Doc);
    version = 11;
  }
  // Formats 11 to 18 are only renumbered.
  if (version >= 11 && version <= 18) version = 19; // nothing changed in these formats
  if (version == 19) {
    StepG(*Doc);
    version = 20;
  }
  if (version == 20) {
    StepH(*Doc);
    version = 21;
  }
  if (version == 21) {
    StepI(*Doc);
    version = 22;
  }
  if (version == 22) {
    StepJ(*Doc);
    version = 23;
  }
  // Versions above 23 match no test and leave the document unchanged.
  if (version == 23) StepK(*Doc);
}

void UpgradeModelFile(const QString& SourceFile, const QString& DestFile, uint32_t Version) {
  auto doc = std::make_unique<TXMLDocument>();
  doc->LoadFromFile(SourceFile);
  UpgradeModelDocument(doc, Version);
  // If loading or any step throws, nothing is written to DestFile.
  WriteFileAtomic(DestFile, doc->SaveToBytes());
}
