#include "schemasmith/core/SchemaEditCore.h"

#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "schema/SchemaVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace SchemaEdit {

namespace {
QStringList Latin1List(std::initializer_list<const char*> items) {
  QStringList list;
  for (const char* s : items)
    list.append(QString::fromLatin1(s));
  return list;
}
} // namespace

const QStringList& ScriptTags() {
  static const QStringList tags = Latin1List({
      "CREATE_DOMAIN",
      "CREATE_SEQUENCE",
      "CREATE_GENERATOR",
      "TABLE_COLUMN",
      "TABLE_PRIMARYKEY",
      "TABLE_CHECKCONSTRAINT",
      "TABLE_UNIQUECONSTRAINT",
      "TABLE_FOREIGNKEYCONSTRAINT",
      "CREATE_TABLE",
      "CREATE_TABLECOLUMN",
      "CREATE_PRIMARYKEY",
      "CREATE_UNIQUECONSTRAINT",
      "CREATE_CHECKCONSTRAINT",
      "CREATE_INDEX",
      "CREATE_FOREIGNKEY",
      "CREATE_TRIGGER",
      "CREATE_VIEW",
      "CREATE_ROUTINE",
      "DROP_DOMAIN",
      "DROP_SEQUENCE",
      "DROP_GENERATOR",
      "DROP_TABLECOLUMN",
      "DROP_PRIMARYKEY",
      "DROP_UNIQUECONSTRAINT",
      "DROP_CHECKCONSTRAINT",
      "DROP_INDEX",
      "DROP_FOREIGNKEY",
      "DROP_TABLE",
      "DROP_TRIGGER",
      "DROP_VIEW",
      "DROP_ROUTINE",
      "COMMENT_DOMAIN",
      "COMMENT_SEQUENCE",
      "COMMENT_GENERATOR",
      "COMMENT_COLUMN",
      "COMMENT_TABLE",
      "COMMENT_FOREIGNKEY",
      "COMMENT_INDEX",
      "COMMENT_TRIGGER",
      "COMMENT_VIEW",
      "COMMENT_ROUTINE",
  });
  return tags;
}

const QStringList& AdoTypeNames() {
  static const QStringList names = Latin1List({
      "adBigInt",          "adBinary",         "adBoolean",     "adBSTR",
      "adChapter",         "adChar",           "adCurrency",    "adDate",
      "adDBDate",          "adDBFileTime",     "adDBTime",      "adDBTimeStamp",
      "adDecimal",         "adDouble",         "adEmpty",       "adError",
      "adFileTime",        "adGUID",           "adIDispatch",   "adInteger",
      "adIUnknown",        "adLongVarBinary",  "adLongVarChar", "adLongVarWChar",
      "adNumeric",         "adPropVariant",    "adSingle",      "adSmallInt",
      "adTinyInt",         "adUnsignedBigInt", "adUnsignedInt", "adUnsignedSmallInt",
      "adUnsignedTinyInt", "adVarBinary",      "adVarChar",     "adVariant",
      "adWChar",
  });
  return names;
}

const QStringList& GlobalTypeNames() {
  static const QStringList names = [] {
    QFile f(QStringLiteral(":/schemasmith/global_dtm"));
    QStringList list;
    if (f.open(QIODevice::ReadOnly))
      for (const QString& line : SchemaText::SplitLines(QString::fromUtf8(f.readAll()))) {
        const QString name = TrimBlanks(line);
        if (!name.isEmpty()) list.append(name);
      }
    return list;
  }();
  return names;
}

const QStringList& AutoIncrementMarkers() {
  static const QStringList markers = Latin1List({"#SERIAL#", "#IDENTITY#", "#TRIGGER#"});
  return markers;
}

const QStringList& PageCaptions() {
  static const QStringList captions =
      Latin1List({"Globals", "Data Types", "Auto-Increment", "Sequences", "Indexes", "Scripts",
                  "ADO Types", "Type Mapping", "Reserved Words"});
  return captions;
}

QString AsciiUpper(const QString& s) {
  QString r = s;
  for (QChar& c : r)
    if (c.unicode() >= u'a' && c.unicode() <= u'z') c = QChar(c.unicode() - 32);
  return r;
}

QStringList NonBlankLines(const QString& Text) {
  QStringList lines;
  for (const QString& line : SchemaText::SplitLines(Text)) {
    const QString t = TrimBlanks(line);
    if (!t.isEmpty()) lines.append(t);
  }
  return lines;
}

QString TemplateFileOnLeave(const QString& Text) {
  if (TrimBlanks(Text).isEmpty()) return Text;
  const qsizetype slash = std::max(Text.lastIndexOf(u'/'), Text.lastIndexOf(u'\\'));
  const qsizetype dot = Text.lastIndexOf(u'.');
  if (dot > slash) return Text.left(dot) + QStringLiteral(".tpl");
  return Text + QStringLiteral(".tpl");
}

TCommandLine TCommandLine::Parse(const QStringList& Arguments) {
  TCommandLine args;
  for (const QString& arg : Arguments) {
    const qsizetype eq = arg.indexOf(u'=');
    if (eq <= 0) continue;
    const QString name = arg.left(eq).trimmed();
    QString value = arg.mid(eq + 1);
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
      value = value.mid(1, value.size() - 2);
    if (SameText(name, u"target")) {
      args.Target = value;
    } else if (SameText(name, u"model")) {
      args.Model = value;
    } else if (SameText(name, u"handle")) {
      // Only digits make a token; anything else is template mode.
      const QString v = value.trimmed();
      const bool digits = !v.isEmpty() && std::all_of(v.begin(), v.end(), [](QChar c) {
        return c.unicode() >= u'0' && c.unicode() <= u'9';
      });
      const bool zero =
          digits && std::all_of(v.begin(), v.end(), [](QChar c) { return c == u'0'; });
      args.Token = digits && !zero ? v : QString();
    } else if (SameText(name, u"switch")) {
      args.Switch = value;
      args.HasSwitch = !value.isEmpty();
    }
  }
  return args;
}

bool TCommandLine::OpenEnabled() const {
  return !HasSwitch || Switch.contains(u'O', Qt::CaseInsensitive);
}
bool TCommandLine::SaveEnabled() const {
  return !HasSwitch || Switch.contains(u'S', Qt::CaseInsensitive);
}
bool TCommandLine::SaveAsEnabled() const {
  return !HasSwitch || Switch.contains(u'A', Qt::CaseInsensitive);
}

} // namespace SchemaEdit

using namespace SchemaEdit;

// ---------------------------------------------------------------------------
// Data types

namespace DataTypeOps {

QStringList AutoIncrementChoices(const TSchema& Schema) {
  QStringList choices = AutoIncrementMarkers();
  std::vector<TDataTypeDefRef> types;
  Schema.DataTypeDefs().ListAutoIncTypes(types);
  for (const TDataTypeDefRef& t : types)
    choices.append(t.Name);
  return choices;
}

QString UniqueName(const TSchema& Schema, const QString& Base, const TDataTypeDef* Except) {
  const TDataTypeDefs& defs = Schema.DataTypeDefs();
  const auto taken = [&](const QString& name) {
    for (int i = 0; i < defs.Count(); ++i)
      if (defs.Items(i) != Except && SameText(defs.Items(i)->Name(), name)) return true;
    return false;
  };
  if (!taken(Base)) return Base;
  // A copy of "X_2" becomes "X_3", not "X_2_2".
  QString stem = Base;
  const qsizetype bar = stem.lastIndexOf(u'_');
  bool numbered = false;
  if (bar > 0) stem.mid(bar + 1).toInt(&numbered);
  if (numbered) stem.truncate(bar);
  for (int n = 2;; ++n) {
    const QString name = stem + u'_' + QString::number(n);
    if (!taken(name)) return name;
  }
}

namespace {
TDataTypeDef* Named(TSchema& Schema, TDataTypeDef* def) {
  def->SetName(UniqueName(Schema, def->Name(), def));
  Schema.DataTypeDefs().DefaultSortItems();
  return def;
}
} // namespace

TDataTypeDef* Insert(TSchema& Schema) {
  return Named(Schema, Schema.DataTypeDefs().CreateDataTypeDef(nullptr));
}

TDataTypeDef* Copy(TSchema& Schema, const TDataTypeDef* Source) {
  return Named(Schema, Schema.DataTypeDefs().CreateDataTypeDef(Source));
}

void ChangeDataType(TSchema& Schema, const QString& OldName, const QString& NewName) {
  const TDataTypeDefs& defs = Schema.DataTypeDefs();
  for (int i = 0; i < defs.Count(); ++i) {
    TDataTypeDef* def = defs.Items(i);
    if (SameText(def->AutoIncrementType(), OldName)) def->SetAutoIncrementType(NewName);
    if (SameText(def->ForeignKeyType(), OldName)) def->SetForeignKeyType(NewName);
  }
}

std::optional<QString> Validate(const TSchema& Schema) {
  const QStringList choices = AutoIncrementChoices(Schema);
  const TDataTypeDefs& defs = Schema.DataTypeDefs();
  for (int i = 0; i < defs.Count(); ++i) {
    const TDataTypeDef* def = defs.Items(i);
    if (!def->AutoIncrementType().isEmpty() &&
        !GridOps::ContainsName(choices, def->AutoIncrementType()))
      return QStringLiteral("Data type \"%1\" references an unknown auto-increment type \"%2\"")
          .arg(def->Name(), def->AutoIncrementType());
    if (!def->ForeignKeyType().isEmpty() && !defs.LocateDef(def->ForeignKeyType()))
      return QStringLiteral("Data type \"%1\" references an unknown foreign key type \"%2\"")
          .arg(def->Name(), def->ForeignKeyType());
  }
  // Lookups find only the first of two types of one name, so a second is refused.
  for (int i = 1; i < defs.Count(); ++i)
    for (int j = 0; j < i; ++j)
      if (SameText(defs.Items(i)->Name(), defs.Items(j)->Name()))
        return QStringLiteral("Data type \"%1\" is defined more than once.")
            .arg(defs.Items(i)->Name());
  return std::nullopt;
}

} // namespace DataTypeOps

// ---------------------------------------------------------------------------
// Grids

namespace GridOps {

bool ContainsName(const QStringList& Names, QStringView Name) {
  return std::any_of(Names.begin(), Names.end(),
                     [&](const QString& n) { return SameText(n, Name); });
}

std::vector<TGridRow> ShowAdoRows(const TSchema& Schema) {
  std::vector<TGridRow> rows;
  for (const QString& name : AdoTypeNames())
    rows.push_back({name, Schema.AdoTypes().Values(name)});
  return rows;
}

void CommitAdoRows(const std::vector<TGridRow>& Rows, TSchema& Schema) {
  TNameValueList& list = Schema.AdoTypes();
  list.Clear();
  for (const TGridRow& row : Rows)
    list.Add(row.Key, row.Value);
}

std::optional<QString> ValidateAdoRows(const std::vector<TGridRow>& Rows,
                                       const QStringList& DataTypes) {
  for (const TGridRow& row : Rows)
    if (!row.Value.isEmpty() && !ContainsName(DataTypes, row.Value))
      return QStringLiteral("ADO data type \"") + row.Key +
             QStringLiteral("\" is mapped to an unknown database data type.");
  return std::nullopt;
}

std::vector<TGridRow> ShowMappingRows(const TSchema& Schema, const QStringList& Globals) {
  QStringList keys = Globals;
  const TNameValueList& dtm = Schema.DataTypeMapping();
  for (int i = 0; i < dtm.Count(); ++i)
    if (!ContainsName(keys, dtm.Name(i))) keys.append(dtm.Name(i));
  SortNames(keys);
  std::vector<TGridRow> rows;
  rows.reserve(static_cast<size_t>(keys.size()));
  for (const QString& key : keys)
    rows.push_back({key, dtm.Values(key)});
  return rows;
}

void CommitMappingRows(const std::vector<TGridRow>& Rows, TSchema& Schema) {
  TNameValueList& list = Schema.DataTypeMapping();
  list.Clear();
  for (const TGridRow& row : Rows)
    list.Add(row.Key, row.Value);
}

std::optional<QString> ValidateMappingRows(const std::vector<TGridRow>& Rows,
                                           const QStringList& DataTypes) {
  for (const TGridRow& row : Rows)
    if (!row.Value.isEmpty() && !ContainsName(DataTypes, row.Value))
      return QStringLiteral("Mapping \"") + row.Key +
             QStringLiteral("\" is set to an unknown schema type.");
  return std::nullopt;
}

void ChangeDataType(std::vector<TGridRow>& Rows, const QString& OldName, const QString& NewName) {
  for (TGridRow& row : Rows)
    if (SameText(row.Value, OldName)) row.Value = NewName;
}

QString NewMappingKey(const std::vector<TGridRow>& Rows, const QString& Answer) {
  const QString key = Answer.trimmed().toUpper();
  if (key.isEmpty()) return key;
  for (const TGridRow& row : Rows)
    if (SameText(row.Key, key))
      throw EQvError(QStringLiteral("Mapping \"%1\" already exists.").arg(key));
  return key;
}

bool CanDeleteMapping(const QString& Key, const QStringList& Globals) {
  return !ContainsName(Globals, Key);
}

} // namespace GridOps

// ---------------------------------------------------------------------------
// Reserved words

namespace WordOps {

QString Show(const TSchema& Schema) {
  QStringList words;
  for (const QString& w : Schema.ReservedWords())
    if (!TrimBlanks(w).isEmpty()) words.append(w);
  return words.join(u'\n');
}

QString Sort(const QString& Text) {
  QStringList lines = SchemaText::SplitLines(Text);
  SortNames(lines);
  return lines.join(u'\n');
}

QString Merge(const QString& Text, const QStringList& FileLines) {
  QStringList lines = SchemaText::SplitLines(Text);
  for (const QString& raw : FileLines) {
    const QString word = AsciiUpper(TrimBlanks(raw));
    if (word.isEmpty() || GridOps::ContainsName(lines, word)) continue;
    lines.append(word);
  }
  return Sort(lines.join(u'\n'));
}

void Commit(const QString& Text, TSchema& Schema) {
  Schema.ReservedWords() = NonBlankLines(AsciiUpper(Text));
}

} // namespace WordOps

TMappingTest MappingTestRows(const TSchema& Edited, const TSchema& Loaded, bool Source2Target) {
  TMappingTest test;
  const QString current = Edited.Name() + QStringLiteral(" (current)");
  const TSchema& from = Source2Target ? Loaded : Edited;
  const TSchema& to = Source2Target ? Edited : Loaded;
  test.SourceTitle = Source2Target ? Loaded.Name() : current;
  test.TargetTitle = Source2Target ? current : Loaded.Name();
  QStringList names;
  from.GetDataTypeDefs(names);
  for (const QString& name : names)
    test.Rows.push_back({name, to.TranslateDataType(name, false)});
  return test;
}

// ---------------------------------------------------------------------------
// Files beside the program

TDefaultInputs::TDefaultInputs(QString InstalledFile, QString UserFile)
    : FInstalledFile(std::move(InstalledFile)), FUserFile(std::move(UserFile)) {}

QStringList TDefaultInputs::Lines() const {
  const QString file = QFileInfo::exists(FUserFile) ? FUserFile : FInstalledFile;
  if (!QFileInfo::exists(file)) return {};
  QStringList lines;
  for (const QString& line : SchemaText::SplitLines(QString::fromUtf8(ReadWholeFile(file))))
    if (!TrimBlanks(line).isEmpty()) lines.append(line);
  return lines;
}

void TDefaultInputs::Append(const QString& Line) {
  QStringList lines = Lines();
  lines.append(Line);
  QDir().mkpath(QFileInfo(FUserFile).absolutePath());
  WriteFileAtomic(FUserFile, (lines.join(u'\n') + u'\n').toUtf8());
}

void RebuildGlobalDtm(const QString& Folder, const QString& OutFile) {
  TSchemaList list;
  list.ScanFolder(Folder);
  QStringList names;
  list.GetUniqueDataTypes(names);
  QDir().mkpath(QFileInfo(OutFile).absolutePath());
  WriteFileAtomic(OutFile, (names.join(u'\n') + u'\n').toUtf8());
}

// ---------------------------------------------------------------------------
// The document

TSchemaDocument::TSchemaDocument() : FSchema(std::make_unique<TSchema>()) {
  Show();
}

QString TSchemaDocument::Start(const TCommandLine& Args) {
  FFileName = Args.Target;
  FModelFile = Args.Model;
  FToken = Args.Token;
  if (!FFileName.isEmpty() && QFileInfo(FFileName).isFile()) return Load(FFileName);
  return {};
}

QString TSchemaDocument::Load(const QString& FileRef) {
  const QString File = FileRef; // may be our own FFileName, emptied below
  if (!QFileInfo(FSchemaFolder).isDir()) FSchemaFolder = QFileInfo(File).absolutePath();
  FFileName.clear();
  QString error;
  try {
    auto schema = std::make_unique<TSchema>();
    schema->LoadFromFile(File);
    FSchema = std::move(schema);
    FFileName = File;
  } catch (const EQvError& e) {
    error = e.Message();
    FSchema = std::make_unique<TSchema>();
  }
  Show();
  return error;
}

void TSchemaDocument::Import(const QString& File) {
  // Decoding may fail half-way; the pages keep the untouched definition then.
  auto copy = std::make_unique<TSchema>();
  copy->Assign(*FSchema);
  copy->LoadFromFile(File);
  FSchema = std::move(copy);
  Show();
}

void TSchemaDocument::Show() {
  const TSchema& s = *FSchema;
  TGlobalsValues& g = Globals;
  g.SchemaName = s.Name();
  g.TemplateFile = s.TemplateFile();
  g.UseDomains = s.UseDomains();
  g.DomainCheckConstraint = s.DomainCheckConstraint();
  g.DomainDefaultConstraint = s.DomainDefaultConstraint();
  g.LiteralBackslashEscape = s.LiteralBackslashEscape();
  g.UseSchemas = s.UseSchemas();
  g.UseTriggers = s.UseTriggers();
  g.UseCheckConstraints = s.UseCheckConstraints();
  g.UseViews = s.UseViews();
  g.UseSequences = s.UseSequences();
  g.UseGenerators = s.UseGenerators();
  g.UseForeignKeys = s.UseForeignKeys();
  g.RefIntOnUpdate = s.RefIntOnUpdate().join(u'\n');
  g.RefIntOnDelete = s.RefIntOnDelete().join(u'\n');
  g.UseRoutines = s.UseRoutines();
  g.Functions = GridOps::ContainsName(s.RoutineTypes(), u"FUNCTION");
  g.Procedures = GridOps::ContainsName(s.RoutineTypes(), u"PROCEDURE");
  g.Packages = GridOps::ContainsName(s.RoutineTypes(), u"PACKAGE");
  g.MaxNameLength = QString::number(s.MaxNameLength());
  g.DefaultDataType = s.DefaultDataType();
  g.AutoIncrementCount = QString::number(s.AutoIncrementCount());
  g.AutoIncrementIdentityCode = s.AutoIncrementIdentityCode();
  g.AutoIncrementTriggerCode = s.AutoIncrementTriggerCode();
  g.IdentQuoteStart = s.IdentQuoteStart();
  g.IdentQuoteEnd = s.IdentQuoteEnd();
  g.Term = s.ScriptTerm();
  g.CommentBegin = s.ScriptCommentBegin();
  g.CommentEnd = s.ScriptCommentEnd();
  g.CompareIgnoreTags = s.CompareIgnoreTags().join(u'\n');

  Index.IndexKeyOrder = s.IndexKeyOrder();
  Index.IndexKeyLength = s.IndexKeyLength();
  Index.ConstraintKeyOrder = s.ConstraintKeyOrder();
  Index.IndexTypes = s.IndexTypes().join(u'\n');

  ScriptRows.clear();
  for (const QString& tag : ScriptTags())
    ScriptRows.append(s.Scripts().Values(tag));
  AdoRows = GridOps::ShowAdoRows(s);
  MappingRows = GridOps::ShowMappingRows(s, GlobalTypeNames());
  Words = WordOps::Show(s);
}

std::optional<TCheckFailure> TSchemaDocument::Check() {
  int32_t n = 0;
  if (TrimBlanks(Globals.SchemaName).isEmpty())
    return TCheckFailure{QStringLiteral("Missing schema name."), pgGlobals,
                         QStringLiteral("edtSchemaName")};
  if (Globals.TemplateFile.isEmpty())
    return TCheckFailure{QStringLiteral("Missing template file reference."), pgGlobals,
                         QStringLiteral("cbTemplateFile")};
  if (!TryStrToInt(Globals.MaxNameLength, n))
    return TCheckFailure{QStringLiteral("Invalid object name length value."), pgGlobals,
                         QStringLiteral("edtMaxNameLength")};
  if (!TryStrToInt(Globals.AutoIncrementCount, n))
    return TCheckFailure{QStringLiteral("Invalid auto-increment count value."), pgAutoIncrement,
                         QStringLiteral("edtAutoIncrementCount")};
  const QStringList names = DataTypeNames();
  if (!GridOps::ContainsName(names, Globals.DefaultDataType))
    return TCheckFailure{QStringLiteral("Unknown default data type."), pgGlobals,
                         QStringLiteral("cbDefaultDataType")};
  if (auto m = DataTypeOps::Validate(*FSchema))
    return TCheckFailure{*m, pgDataTypes, QStringLiteral("lstDataTypes")};
  if (auto m = GridOps::ValidateAdoRows(AdoRows, names))
    return TCheckFailure{*m, pgAdoTypes, QStringLiteral("grdAdoTypes")};
  if (auto m = GridOps::ValidateMappingRows(MappingRows, names))
    return TCheckFailure{*m, pgTypeMapping, QStringLiteral("grdTypeMapping")};
  return std::nullopt;
}

void TSchemaDocument::Commit() {
  TSchema& s = *FSchema;
  const TGlobalsValues& g = Globals;
  s.SetName(g.SchemaName);
  s.SetTemplateFile(g.TemplateFile);
  s.SetUseDomains(g.UseDomains);
  s.SetDomainCheckConstraint(g.DomainCheckConstraint);
  s.SetDomainDefaultConstraint(g.DomainDefaultConstraint);
  s.SetLiteralBackslashEscape(g.LiteralBackslashEscape);
  s.SetUseSchemas(g.UseSchemas);
  s.SetUseTriggers(g.UseTriggers);
  s.SetUseCheckConstraints(g.UseCheckConstraints);
  s.SetUseViews(g.UseViews);
  s.SetUseSequences(g.UseSequences);
  s.SetUseGenerators(g.UseGenerators);
  s.SetUseForeignKeys(g.UseForeignKeys);
  s.RefIntOnUpdate() = NonBlankLines(g.RefIntOnUpdate.toUpper());
  s.RefIntOnDelete() = NonBlankLines(g.RefIntOnDelete.toUpper());
  s.SetUseRoutines(g.UseRoutines);
  QStringList routines;
  if (g.Functions) routines << QStringLiteral("FUNCTION");
  if (g.Procedures) routines << QStringLiteral("PROCEDURE");
  if (g.Packages) routines << QStringLiteral("PACKAGE");
  // Kinds the page has no box for (EXTERNAL FUNCTION, DBPROC, ...) stay: models
  // of the target use them, and dropping them would orphan their routines.
  for (const QString& kind : s.RoutineTypes())
    if (!SameText(kind, u"FUNCTION") && !SameText(kind, u"PROCEDURE") &&
        !SameText(kind, u"PACKAGE") && !GridOps::ContainsName(routines, kind))
      routines << kind;
  s.RoutineTypes() = routines;
  int32_t n = 0;
  if (TryStrToInt(g.MaxNameLength, n)) s.SetMaxNameLength(n);
  s.SetDefaultDataType(g.DefaultDataType);
  if (TryStrToInt(g.AutoIncrementCount, n)) s.SetAutoIncrementCount(n);
  s.SetAutoIncrementIdentityCode(g.AutoIncrementIdentityCode);
  s.SetAutoIncrementTriggerCode(g.AutoIncrementTriggerCode);
  s.SetIdentQuoteStart(g.IdentQuoteStart);
  s.SetIdentQuoteEnd(g.IdentQuoteEnd);
  s.SetScriptTerm(g.Term);
  s.SetScriptCommentBegin(g.CommentBegin);
  s.SetScriptCommentEnd(g.CommentEnd);
  s.CompareIgnoreTags() = SchemaText::SplitLines(g.CompareIgnoreTags);

  // The pages, in their order: indexes, script rows, ADO types, mapping, words.
  s.SetIndexKeyOrder(Index.IndexKeyOrder);
  s.SetIndexKeyLength(Index.IndexKeyLength);
  s.SetConstraintKeyOrder(Index.ConstraintKeyOrder);
  s.IndexTypes() = NonBlankLines(Index.IndexTypes);
  TNameValueList& scripts = s.Scripts();
  const QStringList& tags = ScriptTags();
  // Entries of no grid row (product rules the generator and compare read) are
  // kept after the fixed tags rather than lost on save.
  std::vector<TNameValue> extra;
  for (const TNameValue& item : scripts.Items())
    if (!GridOps::ContainsName(tags, item.Name)) extra.push_back(item);
  scripts.Clear();
  for (qsizetype i = 0; i < tags.size(); ++i)
    scripts.Add(tags[i], i < ScriptRows.size() ? ScriptRows[i] : QString());
  for (const TNameValue& item : extra)
    scripts.Add(item.Name, item.Value);
  GridOps::CommitAdoRows(AdoRows, s);
  GridOps::CommitMappingRows(MappingRows, s);
  WordOps::Commit(Words, s);
}

void TSchemaDocument::SaveTo(const QString& File) {
  Commit();
  FSchema->SaveToFile(File);
  FFileName = File;
  if (Linked() && !(FReply && FReply(FToken, File)))
    throw EQvError(QString::fromLatin1(kReplyFailed));
}

void TSchemaDocument::RenameDataType(const QString& OldName, const QString& NewName) {
  if (Globals.DefaultDataType == OldName) Globals.DefaultDataType = NewName;
  DataTypeOps::ChangeDataType(*FSchema, OldName, NewName);
  GridOps::ChangeDataType(AdoRows, OldName, NewName);
  GridOps::ChangeDataType(MappingRows, OldName, NewName);
}

QString TSchemaDocument::Caption() const {
  const QString title = QString::fromLatin1(kEditorTitle);
  if (Linked()) return title + QStringLiteral(" - ") + FModelFile;
  return title + QStringLiteral(" - ") + QFileInfo(FFileName).fileName() +
         QStringLiteral("  [ TEMPLATE ]");
}

QStringList TSchemaDocument::DataTypeNames() const {
  QStringList names;
  FSchema->GetDataTypeDefs(names);
  return names;
}
