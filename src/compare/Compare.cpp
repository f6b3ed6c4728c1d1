/*
 * Builds a comparison of a source model with a target that is either another model or a database
 * read back, and writes the statements that apply it. Objects of each kind are paired by name, and
 * each pair becomes a compare item that the list owns. Each item's create texts are expanded
 * through the source schema's script tags and compared, as plain text or, against a database, as
 * normalized SQL. A table item adds child items for its columns, key, indexes, constraints,
 * triggers and foreign keys, and turns from "=" into "<>" when any of them differs. Compare runs
 * the steps in a fixed order: align names, pair with text expansion deferred, expand the texts
 * across threads, then sort; Mark and GetCheckedObjects then choose what CreateDDL and DropDDL
 * write.
 */
#include "compare/Compare.h"

#include "compare/SqlNormalize.h"
#include "foundation/Strings.h"
#include "foundation/Threads.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "schema/Schema2.h"
#include "script/DDL.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>

namespace {

// The line end used by comment lines and by the text of a primary key's drop.
const QString kCRLF = QStringLiteral("\r\n");

// Identifier quotes would make every text differ from a database's: the
// option is off during a comparison and back afterwards, also on failure.
class TEnclosureGuard {
public:
  // Either designer may be null: only the ones given are saved and switched, so the destructor
  // restores exactly those.
  TEnclosureGuard(TInterfaceControl* A, TInterfaceControl* B) {
    for (TInterfaceControl* d : {A, B})
      if (d) {
        FSaved.append({d, d->GenerateOptions().FUseEnclosures});
        d->GenerateOptions().FUseEnclosures = TGenerateDatabaseConfig::ueNone;
      }
  }
  ~TEnclosureGuard() {
    for (const auto& s : FSaved)
      s.first->GenerateOptions().FUseEnclosures = s.second;
  }
  TEnclosureGuard(const TEnclosureGuard&) = delete;
  TEnclosureGuard& operator=(const TEnclosureGuard&) = delete;

private:
  // Each designer with the enclosure option it had before the comparison.
  QList<QPair<TInterfaceControl*, int32_t>> FSaved;
};

// Decodes the "#13"/"#10" encoding, splits on CR, LF or CRLF, keeps the lines that are not all
// whitespace and ends each kept one with LF. For example "a#13#10#13#10  b" gives "a\n  b\n":
// leading spaces stay, because a line is only tested and never trimmed.
QString JoinNonBlankLines(const QString& Text) {
  QString out;
  const QString decoded = TCompareObject::DecodeText(Text);
  qsizetype start = 0;
  const qsizetype n = decoded.size();
  // The condition is start <= n, so the last segment is read even when it is empty; the break
  // below ends the loop at the end of the text.
  while (start <= n) {
    qsizetype end = start;
    while (end < n && decoded.at(end) != u'\r' && decoded.at(end) != u'\n')
      ++end;
    const QStringView line = QStringView(decoded).mid(start, end - start);
    if (!line.trimmed().isEmpty()) {
      out += line;
      out += u'\n';
    }
    if (end >= n) break;
    // A CRLF pair counts as one line break and is stepped over in one move.
    start =
        end + ((decoded.at(end) == u'\r' && end + 1 < n && decoded.at(end + 1) == u'\n') ? 2 : 1);
  }
  return out;
}

// Turns a list of pointers to a derived type into base pointers, in the same order.
template <class T> QList<TInterfaceObject*> AsObjects(const QList<T*>& List) {
  QList<TInterfaceObject*> out;
  out.reserve(List.size());
  for (T* o : List)
    out.append(o);
  return out;
}

// Takes the object of each entry, in list order.
QList<TInterfaceObject*> AsObjects(const TStringObjects& List) {
  QList<TInterfaceObject*> out;
  out.reserve(List.size());
  for (const TStringObject& s : List)
    out.append(s.Object);
  return out;
}

// A null collection gives an empty list, so a table without columns or triggers pairs as having
// none.
template <class C> QList<TInterfaceObject*> CollectionObjects(const C* Collection) {
  QList<TInterfaceObject*> out;
  if (!Collection) return out;
  for (int i = 0; i < Collection->Count(); ++i)
    out.append(Collection->Items(i));
  return out;
}

TDbTable* AsTable(TInterfaceObject* O) {
  return dynamic_cast<TDbTable*>(O);
}

// The create text of a table's primary key from a template of Schema.
QString PrimaryKeyDDL(TDbTable* Table, const QString& Template) {
  // A table with no primary-key columns has no key text.
  if (!Table || !Table->Columns() || Table->Columns()->PrimaryKeyCount() == 0) return QString();
  TIndexKey* pk = Table->IndexKeys()->LocatePrimaryKey();
  // A key object that names its columns writes itself.
  if (pk && !pk->FColumns.isEmpty()) return pk->ParseDDL(Template, false);
  // Otherwise a key is built only for this call, in a scratch collection, from the columns flagged
  // as primary key. It keeps the name of a key object that exists but lists no columns.
  TIndexKeys scratch(Table->Designer(), Table->TableData());
  auto* key = static_cast<TIndexKey*>(scratch.NewItem());
  if (pk) key->SetName(pk->Name());
  key->DefinePrimaryKey();
  for (const QString& n : Table->Columns()->GetPrimaryKeyStrings())
    key->AddColumn(n, false);
  return key->ParseDDL(Template, false);
}

// Empty when the database table has no valid key. Otherwise the text loses its trailing whitespace
// and is ended with exactly two CRLF, whatever the template ends with.
QString PrimaryKeyDropDDL(TDbTable* Table, const QString& Template) {
  if (!Table || !Table->IndexKeys()) return QString();
  TIndexKey* pk = Table->IndexKeys()->LocatePrimaryKey();
  if (!pk || !pk->Valid()) return QString();
  QString text = pk->ParseDDL(Template, false);
  while (!text.isEmpty() && (text.back().isSpace()))
    text.chop(1);
  if (text.trimmed().isEmpty()) return QString();
  return text + kCRLF + kCRLF;
}

} // namespace

// Each source is visited once, in order, with the first unused target that matches. In
// case-sensitive mode the exact name is tried first, then the upper-cased one. For example,
// sources [Foo, FOO] and targets [FOO, foo] in case-sensitive mode pair Foo with FOO through the
// folded name, because no exact "Foo" exists; FOO then finds its exact match used and takes foo.
void PairByName(const QList<TInterfaceObject*>& Sources, const QList<TInterfaceObject*>& Targets,
                bool CaseSensitive,
                const std::function<void(TInterfaceObject*, TInterfaceObject*)>& Visit) {
  // Names to the positions of the targets holding them, in list order, so
  // that large models pair in linear time and the first match wins.
  QHash<QString, QList<int>> folded;
  // Filled only in case-sensitive mode, so that lookups in the other mode go by the folded name
  // alone.
  QHash<QString, QList<int>> exact;
  for (int i = 0; i < Targets.size(); ++i) {
    const QString name = Targets.at(i)->Name();
    folded[UpperCase(name)].append(i);
    if (CaseSensitive) exact[name].append(i);
  }
  // A target, once paired, is never handed out again.
  std::vector<bool> used(static_cast<size_t>(Targets.size()), false);
  // The first unused candidate in list order, or null when all are taken or there are none.
  auto take = [&](const QList<int>* Candidates) -> TInterfaceObject* {
    if (!Candidates) return nullptr;
    for (int i : *Candidates)
      if (!used[static_cast<size_t>(i)]) {
        used[static_cast<size_t>(i)] = true;
        return Targets.at(i);
      }
    return nullptr;
  };
  // Returns a pointer into the map. The maps are not changed after they are built, so the pointer
  // stays valid during pairing.
  auto find = [](const QHash<QString, QList<int>>& Map, const QString& Key) {
    const auto it = Map.constFind(Key);
    return it == Map.constEnd() ? nullptr : &it.value();
  };
  for (TInterfaceObject* s : Sources) {
    const QString name = s->Name();
    TInterfaceObject* t = CaseSensitive ? take(find(exact, name)) : nullptr;
    if (!t) t = take(find(folded, UpperCase(name)));
    Visit(s, t);
  }
  // A target whose name differs from a paired one only in letter case is
  // still listed: it is a difference of its own.
  for (int i = 0; i < Targets.size(); ++i)
    if (!used[static_cast<size_t>(i)]) Visit(nullptr, Targets.at(i));
}

// ---------------------------------------------------------------------------

TCompareObject::TCompareObject(TCompareList* AOwner, TInterfaceObject* ASource,
                               TInterfaceObject* ATarget)
    : FSource(ASource), FTarget(ATarget), FOwner(AOwner) {
  // With an owner the item goes into the owner's list, which holds it from then on and destroys it
  // on Clear.
  if (AOwner) AOwner->Append(this);
}

// The action that brings the database in line with the model: an object only in the model is
// created, one only in the database is removed, and one on both sides is replaced.
TCompareResultType TCompareObject::UpdateTypeDB() const {
  if (FSource && FTarget) return crtReplace;
  return FSource ? crtCreate : crtRemove;
}

// The opposite direction, bringing the model in line with the database: an object only in the
// model is removed and one only in the database is created.
TCompareResultType TCompareObject::UpdateTypeERD() const {
  if (FSource && FTarget) return crtReplace;
  return FSource ? crtRemove : crtCreate;
}

// Leading CR and LF characters are dropped, and every remaining CR and LF is written as "#13" and
// "#10", so the text fits on one line. For example "\r\nA\r\nB" becomes "A#13#10B".
QString TCompareObject::EncodeText(const QString& Text) {
  qsizetype start = 0;
  while (start < Text.size() && (Text.at(start) == u'\r' || Text.at(start) == u'\n'))
    ++start;
  QString out;
  out.reserve(Text.size() - start + 16);
  for (qsizetype i = start; i < Text.size(); ++i) {
    const QChar c = Text.at(i);
    if (c == u'\r')
      out += QLatin1String("#13");
    else if (c == u'\n')
      out += QLatin1String("#10");
    else
      out += c;
  }
  return out;
}

QString TCompareObject::DecodeText(const QString& Text) {
  QString out = Text;
  out.replace(QLatin1String("#13"), QLatin1String("\r"));
  out.replace(QLatin1String("#10"), QLatin1String("\n"));
  return out;
}

// The template is looked up once, through the owner's tag cache. While the owner defers texts,
// only the tag and template are kept, and ExpandPendingTexts expands them later on a worker
// thread.
void TCompareObject::CompareTexts(const QString& ScriptTag) {
  FPendingTag = ScriptTag;
  FPendingTemplate = FOwner->ScriptTag(ScriptTag);
  if (!FOwner->DeferringTexts()) ExpandTexts();
}

// Nothing is pending once the texts are expanded. The exchanges clear the pending values, so a
// second call does nothing.
void TCompareObject::ExpandTexts() {
  if (FPendingTag.isEmpty()) return;
  const QString ScriptTag = std::exchange(FPendingTag, QString());
  const QString tpl = std::exchange(FPendingTemplate, QString());
  if (FSource) {
    FCaption = FSource->Name();
    SetSourceDDL(SourceText(ScriptTag, tpl));
  }
  // The target's name is set last, so when both sides exist the caption shows the database's
  // spelling.
  if (FTarget) {
    SetTargetDDL(FTarget->ParseDDL(ScriptTag, tpl, false));
    FCaption = FTarget->Name();
  }
  if (FObjectType == cotForeignKey && FOwner->CompareDB()) {
    // NO ACTION is what a database does where a model names no rule; whether
    // a side spells it out is no difference between them. MySQL treats
    // RESTRICT the same way and reports either.
    static const QRegularExpression noAction(
        QStringLiteral("\\s+ON\\s+(UPDATE|DELETE)\\s+NO\\s+ACTION\\b"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression noActionMy(
        QStringLiteral("\\s+ON\\s+(UPDATE|DELETE)\\s+(NO\\s+ACTION|RESTRICT)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression& rule =
        SqlDialectOf(FOwner->Source()->Schema2()->Name()) == TSqlDialect::MySQL ? noActionMy
                                                                                : noAction;
    // The rules are stripped from copies used only for comparing: the stored texts still show
    // them.
    FCompareResult = FOwner->CompareDDLText(QString(FSourceDDL).replace(rule, QString()),
                                            QString(FTargetDDL).replace(rule, QString()));
    return;
  }
  // Against a database the texts are compared as normalized SQL, and between models as text.
  FCompareResult = FOwner->CompareDB()
                       ? FOwner->CompareServerText(FObjectType, FSourceDDL, FTargetDDL)
                       : FOwner->CompareDDLText(FSourceDDL, FTargetDDL);
}

QString TCompareObject::SourceText(const QString& ScriptTag, const QString& Template) const {
  // No reader brings domains back: the database holds a domain column with
  // the domain's own type, which is what the model's column is compared by,
  // and, where its reader says so, with the domain's default and check.
  auto plain = [&] { return FSource->ParseDDL(ScriptTag, Template, false); };
  // Only the columns of a database comparison need the domain handling below.
  if (FObjectType != cotColumn || !FOwner->CompareDB()) return plain();
  const TDomains* theirs = FOwner->Target()->Domains();
  // A database whose reader returns domains holds columns that name their domain, so the model's
  // text compares as it is.
  if (theirs && theirs->Count() > 0) return plain();
  const auto* column = dynamic_cast<const TColumn*>(FSource);
  TDomainInfo info;
  // A column that uses no domain, or whose domain details cannot be read, compares as it is.
  if (!column || !column->IsDomain() || !column->GetDomain(info)) return plain();
  const TDomains* ours = FOwner->Source()->Domains();
  // The domain is looked up by name among the source model's domains; if it is not found, the
  // column compares as it is.
  const auto* domain = ours ? dynamic_cast<const TDomain*>(ours->LocateName(info.Name)) : nullptr;
  if (!domain) return plain();
  const bool parts = FOwner->FOptions.DomainPartsInColumns;
  const TSchema2* schema = FOwner->Source()->Schema2();
  // The template is expanded with DATA_TYPE given as the domain's display text. DEFAULT and CHECK
  // come from the column's data-type definition values only when DomainPartsInColumns is set, with
  // CHECK passed through ReplaceValueWord using the column's name. Every other value is asked of
  // the column.
  return ExpandTemplate(
      Template,
      [&](const QString& Name) {
        if (TagIs(Name, u"DATA_TYPE")) return domain->DisplayText();
        if (parts && TagIs(Name, u"DEFAULT"))
          return column->GetDataTypeDefValues().GetValue(u"DEFAULT").trimmed();
        if (parts && TagIs(Name, u"CHECK")) {
          const QString check = column->GetDataTypeDefValues().GetValue(u"CHECK").trimmed();
          return check.isEmpty() ? check : ReplaceValueWord(check, FSource->Name());
        }
        return FSource->ParseDDL(ScriptTag, QLatin1Char('%') + Name + QLatin1Char('%'), false);
      },
      false, TLiteralEscaping{true, schema->BackslashEscapesInLiterals()});
}

// Only an item that exists in the model gets a create. Each statement is followed by an empty
// entry that separates it from the next.
void TCompareObject::CreateDDL(const TSchema2* Schema, const QString& Section,
                               QStringList& Script) {
  const TCompareResultType t = UpdateTypeDB();
  if (t != crtCreate && t != crtReplace) return;
  // The key is built from the parent table's model definition, so a key object without columns
  // still gets its columns. The text is empty when the table has no key columns.
  if (FObjectType == cotPrimaryKey) {
    Script.append(PrimaryKeyDDL(FParent ? AsTable(FParent->Source()) : nullptr,
                                Schema->GetScriptTag(Section)));
    Script.append(QString());
    return;
  }
  if (FObjectType == cotTrigger || FObjectType == cotView || FObjectType == cotRoutine) {
    // Code as the create script writes it: its line breaks kept and ended
    // with the statement terminator, so that the next statement starts anew.
    TDDL ddl;
    GenerateDDL(FSource, ddl);
    // When the generated create script is empty, the kind falls through to its script tag.
    if (!ddl.CreateDDL().trimmed().isEmpty()) {
      Script.append(ddl.CreateDDL().trimmed());
      Script.append(QString());
      return;
    }
  }
  Script.append(FSource->ParseDDL(Schema->GetScriptTag(Section), false));
  Script.append(QString());
}

// Only an item that exists in the database gets a drop. A replace is dropped here and created
// again in the create groups.
void TCompareObject::DropDDL(const TSchema2* Schema, const QString& Section, QStringList& Script) {
  const TCompareResultType t = UpdateTypeDB();
  if (t != crtReplace && t != crtRemove) return;
  // The drop text of the database's key is appended only when it is not empty, so a table that had
  // no key adds no blank statement.
  if (FObjectType == cotPrimaryKey) {
    const QString text = PrimaryKeyDropDDL(FParent ? AsTable(FParent->Target()) : nullptr,
                                           Schema->GetScriptTag(Section));
    if (!text.isEmpty()) {
      Script.append(text);
      Script.append(QString());
    }
    return;
  }
  Script.append(FTarget->ParseDDL(Schema->GetScriptTag(Section), false));
  Script.append(QString());
}

// The kind is fixed when the item is made, and Compare expands the tag given here.
TCompareScripted::TCompareScripted(TCompareList* AOwner, TInterfaceObject* ASource,
                                   TInterfaceObject* ATarget, const QString& ATypeName,
                                   TCompareObjectType AType, int AImage, const QString& AScriptTag)
    : TCompareObject(AOwner, ASource, ATarget), FScriptTag(AScriptTag) {
  SetKind(ATypeName, AType, AImage);
}

void TCompareScripted::Compare() {
  CompareTexts(FScriptTag);
}

// Runs only for a MySQL database comparison where the table exists on both sides. First it moves
// each unique model index that the database reports as a unique constraint, and not also as an
// index, from OurIndexes to OurUniques. Then it drops from the database's indexes each one named
// like a foreign key both sides have, unless the model has an index of that name. For example,
// with foreign key fk_a on both sides and database index FK_A, the index is left out when the
// model has none.
void TCompareTable::MySqlKeys(QList<TInterfaceObject*>& OurIndexes,
                              QList<TInterfaceObject*>& OurUniques,
                              QList<TInterfaceObject*>& Indexes, TDbTable* Source,
                              TDbTable* Target) const {
  if (!FOwner->CompareDB() || !Target || !Source ||
      SqlDialectOf(FOwner->Source()->Schema2()->Name()) != TSqlDialect::MySQL)
    return;
  auto names = [](const QList<TInterfaceObject*>& Keys) {
    QSet<QString> out;
    for (TInterfaceObject* k : Keys)
      out.insert(UpperCase(k->Name()));
    return out;
  };
  // A unique index is a unique constraint to MySQL, which reports it as one:
  // the model's is compared with that.
  const QSet<QString> theirUniques =
      Target->IndexKeys() ? names(AsObjects(Target->IndexKeys()->GetUniqueConstraints()))
                          : QSet<QString>();
  const QSet<QString> theirIndexes = names(Indexes);
  // Walking backwards keeps takeAt from shifting entries not yet visited.
  for (qsizetype i = OurIndexes.size() - 1; i >= 0; --i) {
    const QString name = UpperCase(OurIndexes.at(i)->Name());
    const auto* key = dynamic_cast<const TIndexKey*>(OurIndexes.at(i));
    if (key && key->FUnique && theirUniques.contains(name) && !theirIndexes.contains(name))
      OurUniques.append(OurIndexes.takeAt(i));
  }
  // MySQL makes an index for a foreign key that has none, named after the
  // key: the database has it, the model need not, as long as the model keeps
  // the key. Dropping the key leaves the index behind, so it is listed then.
  const QSet<QString> ours = names(OurIndexes);
  // Names of the model's foreign keys, upper-cased.
  QSet<QString> kept;
  for (TInterfaceObject* k : AsObjects(Source->GetForeignKeyConstraints()))
    kept.insert(UpperCase(k->Name()));
  // Names of the database's foreign keys that the model also has; only indexes with these names
  // are left out.
  QSet<QString> implicit;
  for (TInterfaceObject* k : AsObjects(Target->GetForeignKeyConstraints()))
    if (kept.contains(UpperCase(k->Name()))) implicit.insert(UpperCase(k->Name()));
  for (qsizetype i = Indexes.size() - 1; i >= 0; --i) {
    const QString name = UpperCase(Indexes.at(i)->Name());
    if (implicit.contains(name) && !ours.contains(name)) Indexes.removeAt(i);
  }
}

// The table's own result is ">" when only the model has it, "<" when only the database has it, and
// "=" when both have it. PartsCompared may later change "=" to "<>". Each part is appended right
// after the table in the list, so a table and its parts form one run, which ExpandPendingTexts
// relies on.
void TCompareTable::Compare() {
  SetKind(QStringLiteral("Table"), cotTable, 1);
  TDbTable* s = AsTable(FSource);
  TDbTable* t = AsTable(FTarget);
  if (FSource && !FTarget) {
    FCaption = FSource->Name();
    FCompareResult = QStringLiteral(">");
  } else if (!FSource && FTarget) {
    FCaption = FTarget->Name();
    FCompareResult = QStringLiteral("<");
  } else {
    FCaption = FSource ? FSource->Name() : QString();
    FCompareResult = QStringLiteral("=");
  }
  TCompareList* list = FOwner;
  // Each part becomes a child of this table. In deferred mode its texts are only recorded here.
  auto group = [&](const QList<TInterfaceObject*>& Sources, const QList<TInterfaceObject*>& Targets,
                   const QString& TypeName, TCompareObjectType Kind, int Image,
                   const QString& Tag) {
    PairByName(Sources, Targets, list->FCaseSensitive,
               [&](TInterfaceObject* a, TInterfaceObject* b) {
                 auto* child = new TCompareObject(list, a, b);
                 child->SetParent(this);
                 child->SetKind(TypeName, Kind, Image);
                 child->CompareTexts(Tag);
               });
  };
  auto columns = [](TDbTable* T) {
    return T ? CollectionObjects(T->Columns()) : QList<TInterfaceObject*>();
  };
  // Which selects the table's indexes when 0 and its unique constraints otherwise.
  auto keys = [](TDbTable* T, int Which) {
    if (!T || !T->IndexKeys()) return QList<TInterfaceObject*>();
    return AsObjects(Which == 0 ? T->IndexKeys()->GetIndexes()
                                : T->IndexKeys()->GetUniqueConstraints());
  };
  auto checks = [](TDbTable* T) {
    return T && T->TableData() ? CollectionObjects(T->TableData()->CheckConstraints())
                               : QList<TInterfaceObject*>();
  };
  auto triggers = [](TDbTable* T) {
    return T && T->TableData() ? CollectionObjects(T->TableData()->Triggers())
                               : QList<TInterfaceObject*>();
  };
  auto foreignKeys = [](TDbTable* T) {
    return T ? AsObjects(T->GetForeignKeyConstraints()) : QList<TInterfaceObject*>();
  };

  group(columns(s), columns(t), QStringLiteral("Column"), cotColumn, 8,
        QStringLiteral("TABLE_COLUMN"));
  // Exactly one primary-key child, also when neither side has a key.
  {
    TIndexKey* sk = s && s->IndexKeys() ? s->IndexKeys()->LocatePrimaryKey() : nullptr;
    TIndexKey* tk = t && t->IndexKeys() ? t->IndexKeys()->LocatePrimaryKey() : nullptr;
    // The key is paired by being the table's key, not by name, so renaming a key shows up as a
    // difference of its text.
    auto* child = new TCompareObject(list, sk, tk);
    child->SetParent(this);
    child->SetKind(QStringLiteral("Primary Key"), cotPrimaryKey, 9);
    child->CompareTexts(QStringLiteral("TABLE_PRIMARYKEY"));
  }
  const TSchema2* def = list->Source()->Schema2();
  if (list->FOptions.Indexes) {
    QList<TInterfaceObject*> ourIndexes = keys(s, 0);
    QList<TInterfaceObject*> ourUniques = keys(s, 1);
    QList<TInterfaceObject*> indexes = keys(t, 0);
    // Keys moved here pair as unique constraints, and database indexes dropped here are not
    // listed.
    MySqlKeys(ourIndexes, ourUniques, indexes, s, t);
    group(ourIndexes, indexes, QStringLiteral("Index"), cotIndex, 10,
          QStringLiteral("CREATE_INDEX"));
    group(ourUniques, keys(t, 1), QStringLiteral("Unique Constraint"), cotUniqueConst, 11,
          QStringLiteral("TABLE_UNIQUECONSTRAINT"));
  }
  // Check constraints are paired only when the option is on and the product uses them.
  if (list->FOptions.CheckConstraints && def->UseCheckConstraints())
    group(checks(s), checks(t), QStringLiteral("Check Constraint"), cotCheckConst, 11,
          QStringLiteral("TABLE_CHECKCONSTRAINT"));
  if (list->FOptions.Triggers)
    group(triggers(s), triggers(t), QStringLiteral("Trigger"), cotTrigger, 12,
          QStringLiteral("CREATE_TRIGGER"));
  if (list->FOptions.ForeignKeys)
    group(foreignKeys(s), foreignKeys(t), QStringLiteral("Foreign Key"), cotForeignKey, 20,
          QStringLiteral("TABLE_FOREIGNKEYCONSTRAINT"));
}

// Only a table present on both sides and equal so far turns into "<>" when a part differs. Its
// texts are cleared, so the row shows the parts and no text of its own. A table with ">" or "<"
// keeps its result.
void TCompareTable::PartsCompared(int Differing) {
  if (FCompareResult == u"=" && Differing > 0) {
    FCompareResult = QStringLiteral("<>");
    FSourceDDL.clear();
    FTargetDDL.clear();
  }
}

// ---------------------------------------------------------------------------

TCompareList::TCompareList(TModelHolder* ASource, TModelHolder* ATarget, bool ACompareDB)
    : FSource(ASource), FTarget(ATarget), FCompareDB(ACompareDB) {
  // In a database comparison, the schemas to keep are gathered from the main page's schemata, the
  // schema part of each sequence name and the model's default schema. They are taken once each,
  // compared without regard to case, and stored upper-cased for IncludeInCompare.
  if (FCompareDB && FTarget) {
    QStringList names;
    if (TDesignPage* main = FTarget->Pages()->MainPage()) main->GetSchemata(names);
    auto add = [&names](const QString& Schema) {
      const QString s = Schema.trimmed();
      if (s.isEmpty()) return;
      for (const QString& have : names)
        if (SameText(have, s)) return;
      names.append(s);
    };
    if (TSequences* seq = FTarget->Sequences())
      for (int i = 0; i < seq->Count(); ++i)
        add(SchemaPartOf(seq->Items(i)->Name()));
    if (FTarget->Model()) add(FTarget->Model()->FDefaultSchema);
    for (const QString& n : names)
      FSchemata.append(UpperCase(n.trimmed()));
  }
}

TCompareList::~TCompareList() = default;

// The list owns the item from here on.
void TCompareList::Append(TCompareObject* Item) {
  FItems.emplace_back(Item);
}

void TCompareList::Clear() {
  FItems.clear();
}

// Returns "=" for identical texts, or for texts whose non-blank lines agree (ignoring case unless
// case-sensitive). It returns "<" when only the database side has text, ">" when only the model
// side has text, and "<>" when SameText finds the raw texts different. An empty result is left
// when the raw texts pass SameText although the checks above found them unequal.
QString TCompareList::CompareDDLText(const QString& SourceText, const QString& TargetText) const {
  // Most items of a model compared with its own database or file agree to
  // the letter: nothing to build.
  if (SourceText == TargetText) return QStringLiteral("=");
  const QString a = JoinNonBlankLines(SourceText);
  const QString b = JoinNonBlankLines(TargetText);
  if (FCaseSensitive ? a == b : UpperCase(a) == UpperCase(b)) return QStringLiteral("=");
  if (SourceText.isEmpty() && !TargetText.isEmpty()) return QStringLiteral("<");
  if (!SourceText.isEmpty() && TargetText.isEmpty()) return QStringLiteral(">");
  if (!SameText(SourceText, TargetText)) return QStringLiteral("<>");
  return QString();
}

// Each tag is read from the source schema once per comparison; Compare clears the cache. The
// caller copies the value at once.
const QString& TCompareList::ScriptTag(const QString& Tag) const {
  auto it = FScriptTags.constFind(Tag);
  if (it == FScriptTags.constEnd())
    it = FScriptTags.insert(Tag, FSource->Schema2()->GetScriptTag(Tag));
  return *it;
}

// Only columns, check constraints, views, routines and triggers are compared as SQL code. Every
// other kind, and any item missing on one side, gets the plain comparison.
QString TCompareList::CompareServerText(TCompareObjectType Kind, const QString& SourceText,
                                        const QString& TargetText) const {
  if (Kind != cotColumn && Kind != cotCheckConst && Kind != cotView && Kind != cotRoutine &&
      Kind != cotTrigger)
    return CompareDDLText(SourceText, TargetText);
  if (SourceText.isEmpty() || TargetText.isEmpty()) return CompareDDLText(SourceText, TargetText);
  // The same text normalizes the same: most items of a model compared with
  // its own database need no tokenizing.
  if (SourceText == TargetText) return QStringLiteral("=");
  // The normalizer uses the product's dialect, the schemas that AlignDefaultSchema removed from
  // database names, and the comparison's case rule. Column texts get the column mode.
  TSqlNormalizeOptions options;
  options.Dialect = SqlDialectOf(FSource->Schema2()->Name());
  options.DefaultSchemas = FDefaultSchemas;
  options.KeepCase = FCaseSensitive;
  options.Column = Kind == cotColumn;
  if (SameSqlCode(TCompareObject::DecodeText(SourceText), TCompareObject::DecodeText(TargetText),
                  options))
    return QStringLiteral("=");
  const QString plain = CompareDDLText(SourceText, TargetText);
  // Texts that differ only in a literal's letter case differ in data.
  return plain == u"=" ? QStringLiteral("<>") : plain;
}

// A null object or a model-to-model comparison is always included. An exclude entry has the form
// "PREFIX=name", for example "TABLE=dbo.Orders", and is matched without regard to case. A name
// without a schema, or an empty schema list, passes the schema filter.
bool TCompareList::IncludeInCompare(const QString& Prefix, TInterfaceObject* Object) const {
  if (!Object) return true;
  if (!FCompareDB) return true;
  const QString full = Object->Name();
  const QString entry = Prefix + QLatin1Char('=') + full;
  for (const QString& e : FExcludeList)
    if (SameText(e, entry)) return false;
  if (FSchemata.isEmpty()) return true;
  const QString schema = SchemaPartOf(full).trimmed();
  if (schema.isEmpty()) return true;
  return FSchemata.contains(UpperCase(schema));
}

// When either side of a pair is excluded, the whole pair is dropped rather than shown as
// one-sided. Each new item is compared right after it is created.
template <class Fn>
void TCompareList::Pair(const QList<TInterfaceObject*>& Sources,
                        const QList<TInterfaceObject*>& Targets, const QString& Prefix, Fn Create) {
  PairByName(Sources, Targets, FCaseSensitive, [&](TInterfaceObject* s, TInterfaceObject* t) {
    if (IncludeInCompare(Prefix, s) && IncludeInCompare(Prefix, t)) Create(s, t)->Compare();
  });
}

void TCompareList::AlignDefaultSchema() {
  // A database names every object with its schema; a model often leaves the
  // default one out. Such an object of the database takes the model's bare
  // name, so that both sides pair and their texts agree.
  auto objects = [](TModelHolder* H) {
    QList<TInterfaceObject*> all;
    TStringObjects items;
    if (TDesignPage* main = H->Pages()->MainPage()) {
      main->GetTables(items, false);
      main->GetViews(items, false);
      main->GetRoutines(items, false);
    }
    all = AsObjects(items);
    all.append(CollectionObjects(H->Sequences()));
    return all;
  };
  // full holds every model name upper-cased; bare holds the object part of each model name that
  // has no schema.
  QSet<QString> full;
  QSet<QString> bare;
  // Without schemas in the product a model object's name is written without
  // its schema: the database's object of that bare name is the model's one
  // of it, when only one has it.
  const bool schemaless = !FSource->Schema2()->UseSchemas();
  // For a product without schemas, qualified maps an object part to the model's full name.
  // ambiguous collects bare model names and object parts seen more than once; those are never
  // renamed.
  QHash<QString, QString> qualified;
  QSet<QString> ambiguous;
  for (TInterfaceObject* o : objects(FSource)) {
    const QString name = UpperCase(o->Name());
    full.insert(name);
    const QString object = ObjectPartOf(name);
    if (SchemaPartOf(name).trimmed().isEmpty()) {
      bare.insert(object);
      ambiguous.insert(object);
    } else if (schemaless && qualified.contains(object)) {
      ambiguous.insert(object);
    } else if (schemaless) {
      qualified.insert(object, o->Name());
    }
  }
  if (schemaless)
    for (TInterfaceObject* o : objects(FTarget)) {
      const QString name = UpperCase(o->Name());
      // For example, a schemaless product whose model has "sales.Orders" and whose database has
      // "ORDERS" renames the database object "sales.Orders".
      if (!SchemaPartOf(name).trimmed().isEmpty() || ambiguous.contains(name)) continue;
      if (const auto it = qualified.constFind(name); it != qualified.cend()) o->SetName(*it);
    }
  // The objects are gathered again, so names changed above are seen. For example, database
  // "dbo.Orders" next to model "Orders" records "dbo" once as a default schema and is renamed
  // "Orders", unless the model also has "dbo.Orders".
  for (TInterfaceObject* o : objects(FTarget)) {
    const QString name = o->Name();
    if (SchemaPartOf(name).trimmed().isEmpty() || full.contains(UpperCase(name))) continue;
    if (bare.contains(UpperCase(ObjectPartOf(name)))) {
      const QString schema = SchemaPartOf(name).trimmed();
      if (!FDefaultSchemas.contains(schema, Qt::CaseInsensitive)) FDefaultSchemas.append(schema);
      o->SetName(ObjectPartOf(name));
    }
  }
}

void TCompareList::AlignCounterKinds() {
  // A product with both sequences and generators may keep one object for
  // both (Firebird: a sequence is a generator), so its database reads every
  // one back as the same kind. A counter of the database takes the kind of
  // the model's counter of its name, keeping the values read.
  const TSchema2* def = FSource->Schema2();
  // Runs only when the product has both kinds of counter and both sides hold counters.
  if (!def->UseSequences() || !def->UseGenerators() || !FSource->Sequences() ||
      !FTarget->Sequences())
    return;
  QHash<QString, TCounterType> ours;
  for (int i = 0; i < FSource->Sequences()->Count(); ++i) {
    const TSequence* s = FSource->Sequences()->Items(i);
    ours.insert(UpperCase(s->Name()), s->CounterType());
  }
  TSequences* theirs = FTarget->Sequences();
  // The name and kind of each database counter, so that a counter the database already has in the
  // model's kind is left to pair as it is.
  QSet<QString> kept;
  for (int i = 0; i < theirs->Count(); ++i)
    kept.insert(UpperCase(theirs->Items(i)->Name()) + QLatin1Char('/') +
                QString::number(theirs->Items(i)->CounterType()));
  for (int i = 0; i < theirs->Count(); ++i) {
    TSequence* t = theirs->Items(i);
    const QString name = UpperCase(t->Name());
    const auto it = ours.constFind(name);
    // A database counter is left alone when the model has no counter of its name, when the kinds
    // agree, when the model's kind is undefined, or when the database also has that name in the
    // model's kind.
    if (it == ours.cend() || *it == t->CounterType() || *it == aitUndefined ||
        kept.contains(name + QLatin1Char('/') + QString::number(*it)))
      continue;
    // The properties are copied before the kind changes, and afterwards only the non-empty values
    // are written back.
    const TInputFieldValues values = t->FProperties;
    t->SetCounterType(*it, FTarget->Schema2());
    for (int v = 0; v < values.Lines().Count(); ++v)
      if (!values.Lines().Value(v).isEmpty())
        t->FProperties.Write(values.Lines().Name(v), values.Lines().Value(v));
  }
}

// Clears the items and the tag cache first. For a database, names and counter kinds are aligned
// before pairing, because pairing goes by name and kind. Objects are paired in a fixed order:
// domains (model comparison only), sequences, generators, tables, views, then routines.
void TCompareList::Compare() {
  Clear();
  FScriptTags.clear();
  if (FCompareDB) {
    AlignDefaultSchema();
    AlignCounterKinds();
  }
  TEnclosureGuard guard(FSource, FTarget);
  struct TDeferScope {
    bool& Flag;
    explicit TDeferScope(bool& AFlag) : Flag(AFlag) { Flag = true; }
    ~TDeferScope() { Flag = false; }
    TDeferScope(const TDeferScope&) = delete;
    TDeferScope& operator=(const TDeferScope&) = delete;
  };
  // Held in an optional so that deferral ends by reset before the pending texts are expanded,
  // while the enclosure guard and the relation indexes still hold.
  std::optional<TDeferScope> deferred(std::in_place, FDeferTexts);
  // Every table asks for its foreign keys: without the index each of them
  // scans the whole page.
  auto relations = [](TModelHolder* H) {
    TDesignPage* main = H->Pages()->MainPage();
    return main ? main->ObjectList() : nullptr;
  };
  TDesignObjectList::TRelationIndexScope sourceRelations(relations(FSource));
  TDesignObjectList::TRelationIndexScope targetRelations(relations(FTarget));
  const TSchema2* def = FSource->Schema2();
  // Makes a factory per kind that builds a scripted item with that kind's name, image and tag.
  auto scripted = [this](const QString& TypeName, TCompareObjectType Kind, int Image,
                         const QString& Tag) {
    return [=, this](TInterfaceObject* s, TInterfaceObject* t) {
      return new TCompareScripted(this, s, t, TypeName, Kind, Image, Tag);
    };
  };
  auto sequences = [](TModelHolder* H, bool Generators) {
    QList<TSequence*> list;
    if (TSequences* seq = H->Sequences()) {
      if (Generators)
        seq->GetGenerators(list);
      else
        seq->GetSequences(list);
    }
    return AsObjects(list);
  };
  // Kind 0 lists tables, 1 lists views, and any other value lists routines.
  auto pageObjects = [](TModelHolder* H, int Kind) {
    TStringObjects items;
    TDesignPage* main = H->Pages()->MainPage();
    if (!main) return QList<TInterfaceObject*>();
    if (Kind == 0)
      main->GetTables(items, false);
    else if (Kind == 1)
      main->GetViews(items, false);
    else
      main->GetRoutines(items, false);
    return AsObjects(items);
  };

  // In a database comparison domains are not paired; their columns are compared through the
  // domain's type in SourceText.
  if (!FCompareDB && def->UseDomains())
    Pair(CollectionObjects(FSource->Domains()), CollectionObjects(FTarget->Domains()),
         QStringLiteral("DOMAIN"),
         scripted(QStringLiteral("Domain"), cotDomain, 5, QStringLiteral("CREATE_DOMAIN")));
  if (def->UseSequences())
    Pair(sequences(FSource, false), sequences(FTarget, false), QStringLiteral("SEQUENCE"),
         scripted(QStringLiteral("Sequence"), cotSequence, 14, QStringLiteral("CREATE_SEQUENCE")));
  if (def->UseGenerators())
    Pair(sequences(FSource, true), sequences(FTarget, true), QStringLiteral("GENERATOR"),
         scripted(QStringLiteral("Generator"), cotGenerator, 14,
                  QStringLiteral("CREATE_GENERATOR")));
  Pair(pageObjects(FSource, 0), pageObjects(FTarget, 0), QStringLiteral("TABLE"),
       [this](TInterfaceObject* s, TInterfaceObject* t) { return new TCompareTable(this, s, t); });
  if (def->UseViews())
    Pair(pageObjects(FSource, 1), pageObjects(FTarget, 1), QStringLiteral("VIEW"),
         scripted(QStringLiteral("View"), cotView, 6, QStringLiteral("CREATE_VIEW")));
  if (def->UseRoutines())
    Pair(pageObjects(FSource, 2), pageObjects(FTarget, 2), QStringLiteral("ROUTINE"),
         scripted(QStringLiteral("Routine"), cotRoutine, 7, QStringLiteral("CREATE_ROUTINE")));
  deferred.reset();
  ExpandPendingTexts();
  SortItems();
}

void TCompareList::ExpandPendingTexts() {
  // An item's parts follow it in the list: one unit of work per top-level
  // item, so a table and its parts (which may share objects) stay on one thread.
  std::vector<size_t> starts;
  for (size_t i = 0; i < FItems.size(); ++i)
    if (!FItems[i]->Parent()) starts.push_back(i);
  starts.push_back(FItems.size());
  // starts ends with the list size as a sentinel. For example, items [T1, col, col, V1, T2, col]
  // give starts [0, 3, 4, 6], which makes 3 units. An empty list gives no units.
  const size_t units = starts.size() - 1;
  auto expand = [this, &starts](size_t Unit) {
    const size_t from = starts[Unit];
    const size_t to = starts[Unit + 1];
    int differing = 0;
    for (size_t i = from; i < to; ++i) {
      FItems[i]->ExpandTexts();
      // Only parts are counted: the unit's first item, the table itself, is skipped.
      if (i > from && FItems[i]->Differs()) ++differing;
    }
    if (FItems[from]->ObjectType() == cotTable)
      static_cast<TCompareTable*>(FItems[from].get())->PartsCompared(differing);
  };
  // Threads pay off only with enough tables to share; the work is handed
  // out in small runs, as tables differ much in size.
  constexpr size_t kUnitsPerThread = 8;
  constexpr size_t kRun = 16;
  // For example, 100 units give min(workers, 12) threads, and fewer than 16 units run on one
  // thread.
  const size_t threads =
      std::min<size_t>(size_t(WorkerThreads()), std::max<size_t>(units / kUnitsPerThread, 1));
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  RunSideBySide(int(threads), [&](int) {
    try {
      while (!failed) {
        // Each worker claims the next 16 units at once; a claim that starts past the end stops
        // that worker.
        const size_t first = next.fetch_add(kRun);
        if (first >= units) break;
        for (size_t u = first; u < std::min(first + kRun, units); ++u)
          expand(u);
      }
    } catch (...) {
      // The others stop at their next run.
      failed = true;
      // The exception is passed on to RunSideBySide after the other workers have been told to
      // stop.
      throw;
    }
  });
}

// Items are ordered by kind name, then by the object part of the caption, both through collator
// keys of the case-folded text. Each item is moved out of the list and back.
void TCompareList::SortItems() {
  // Stable, so that items of one name (a column ID in many tables) keep the
  // order they were found in and scripts come out the same on every run.
  // Case is folded first: the collator alone still orders "FOO" and "Foo".
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  struct TKeyed {
    QCollatorSortKey Type;
    QCollatorSortKey Name;
    std::unique_ptr<TCompareObject> Item;
  };
  std::vector<TKeyed> keyed;
  keyed.reserve(FItems.size());
  // A key per distinct text: the column names of thousands of tables are
  // mostly the same few.
  QHash<QString, QCollatorSortKey> keys;
  auto key = [&](const QString& Text) {
    const QString folded = Text.toCaseFolded();
    auto it = keys.constFind(folded);
    if (it == keys.constEnd()) it = keys.insert(folded, collator.sortKey(folded));
    return *it;
  };
  // Kind names are shared texts: a key per text buffer spares folding and
  // hashing the same few words once per item.
  QHash<const QChar*, QCollatorSortKey> typeKeys;
  for (auto& item : FItems) {
    const QString& typeName = item->TypeName();
    auto type = typeKeys.constFind(typeName.constData());
    if (type == typeKeys.constEnd()) type = typeKeys.insert(typeName.constData(), key(typeName));
    // The schema part of a caption plays no part in the order: "dbo.Orders" sorts as "orders".
    keyed.push_back({*type, key(ObjectPartOf(item->Caption())), std::move(item)});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) {
    const int c = a.Type.compare(b.Type);
    if (c != 0) return c < 0;
    return a.Name.compare(b.Name) < 0;
  });
  FItems.clear();
  for (auto& k : keyed)
    FItems.push_back(std::move(k.Item));
}

// Top-level kinds only, once each, in the order the sorted list first shows them.
void TCompareList::GetObjectTypeNames(QStringList& Strings) const {
  Strings.clear();
  for (const auto& item : FItems)
    if (!IsChildKind(item->ObjectType()) && !Strings.contains(item->TypeName()))
      Strings.append(item->TypeName());
}

// The list is emptied first, then filled with checked items whose kind bit is in Mask, in the
// sorted list's order.
void TCompareList::GetCheckedObjects(QList<TCompareObject*>& List, unsigned Mask) const {
  List.clear();
  for (const auto& item : FItems)
    if ((Mask & CompareKindBit(item->ObjectType())) && item->Checked()) List.append(item.get());
}

// A linear scan, in list order; an item with no parts gives an empty list.
QList<TCompareObject*> TCompareList::Children(const TCompareObject* Table) const {
  QList<TCompareObject*> out;
  for (const auto& item : FItems)
    if (item->Parent() == Table) out.append(item.get());
  return out;
}

// Every item is unchecked first. A non-table row is checked as it is. A table that is new, removed
// or equal is checked whole, together with its differing foreign keys, which the script drops and
// creates in groups of their own. A table with "<>" is not checked itself; only its differing
// parts are.
void TCompareList::Mark(const QList<TCompareObject*>& Rows) {
  QHash<const TCompareObject*, QList<TCompareObject*>> children;
  for (const auto& item : FItems) {
    item->SetChecked(false);
    if (item->Parent()) children[item->Parent()].append(item.get());
  }
  for (TCompareObject* row : Rows) {
    if (row->ObjectType() != cotTable) {
      row->SetChecked(true);
      continue;
    }
    const QList<TCompareObject*> kids = children.value(row);
    if (row->CompareResult() != u"<>") {
      row->SetChecked(true);
      for (TCompareObject* c : kids)
        if (c->ObjectType() == cotForeignKey && c->Differs()) c->SetChecked(true);
    } else {
      for (TCompareObject* c : kids)
        if (c->Differs()) c->SetChecked(true);
    }
  }
}

// Marks every top-level item that differs, which checks the differing parts of changed tables.
void TCompareList::MarkAllDifferences() {
  QList<TCompareObject*> rows;
  for (const auto& item : FItems)
    if (!item->Parent() && item->Differs()) rows.append(item.get());
  Mark(rows);
}

QString TCompareList::CommentLine(const TSchema2* Schema, const QString& S) const {
  return Schema->ScriptCommentBegin() + QLatin1Char(' ') + S + QLatin1Char(' ') +
         Schema->ScriptCommentEnd() + kCRLF;
}
