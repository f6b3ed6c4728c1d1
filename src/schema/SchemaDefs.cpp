/*
 * Reads and writes target definition files and keeps a TSchema's fields in step with its INI
 * structure. Text is split into lines and parsed into sections of ordered entries. Decode then
 * copies the header, config, data type, script, mapping and reserved-word entries into fields,
 * while Encode rebuilds the whole structure from the fields and Format turns it back into CR LF
 * text. VisitConfig drives both directions over one key list with a decoding or an encoding
 * visitor, so a config key added there is read and written alike. Every load and XML read ends in
 * Decode and every save or XML write starts with Encode, so the structure matches the fields only
 * right after one of them.
 */
#include "schema/SchemaDefs.h"

#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "foundation/FileNames.h"
#include "foundation/Strings.h"
#include "foundation/XML.h"

#include <QSet>

#include <algorithm>

namespace {

const QString kHeader = QStringLiteral("HEADER");
const QString kConfig = QStringLiteral("CONFIG");
const QString kCompareIgnoreTags = QStringLiteral("COMPARE_IGNORE_TAGS");
const QString kScript = QStringLiteral("SCRIPT");
const QString kAdoTypes = QStringLiteral("ADOTYPES");
const QString kDtm = QStringLiteral("DTM");
const QString kReservedWords = QStringLiteral("RESERVED_WORDS");
const QString kSchemaData = QStringLiteral("schema_data");
const QString kCrLf = QStringLiteral("\r\n");

bool IsSectionLine(const QString& line) {
  // Needs at least the two brackets; "[]" still counts and gives an empty section name.
  return line.size() >= 2 && line.startsWith(u'[') && line.endsWith(u']');
}

// Quoting for list items goes a little beyond the delimiter rule: an item with
// blanks at its ends, or the one empty item of a list, is quoted too, because
// the value of an entry is trimmed when it is read back.
QString QuoteListItem(const QString& item, bool onlyItem) {
  // Any code point up to 0x20 counts as blank here, control characters included. Example: " a"
  // becomes "\" a\"", and a lone empty item becomes "\"\"".
  const bool edgeBlank =
      !item.isEmpty() && (item.front().unicode() <= 0x20 || item.back().unicode() <= 0x20);
  if ((onlyItem && item.isEmpty()) || edgeBlank) {
    QString quoted = item;
    // Inner double quotes are doubled before the item is wrapped.
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
  }
  return QuoteField(item, u';');
}

const TIniEntry* FindEntry(const TIniStructure& ini, QStringView section, QStringView key) {
  const TIniSection* s = ini.FindSection(section);
  // Null when either the section or the key is absent; callers treat both cases the same.
  return s ? s->Find(key) : nullptr;
}

// Reads [CONFIG] keys into fields: a missing or unreadable scalar keeps its
// value, a missing list or descriptor key empties it.
struct TConfigDecoder {
  const TIniStructure& Ini;
  QString Section;

  const TIniEntry* Entry(const char* key) const {
    return FindEntry(Ini, Section, QString::fromLatin1(key));
  }
  void Bool(const char* key, bool& field) const {
    int32_t v = 0;
    // A value that is not an integer leaves the field untouched, and any non-zero integer reads as
    // true: "2" gives true, while "yes" keeps the old value.
    if (const TIniEntry* e = Entry(key); e && TryStrToInt(e->Value, v)) field = v != 0;
  }
  void Int(const char* key, int& field) const {
    int32_t v = 0;
    if (const TIniEntry* e = Entry(key); e && TryStrToInt(e->Value, v)) field = v;
  }
  void String(const char* key, QString& field) const {
    if (const TIniEntry* e = Entry(key)) field = e->Value;
  }
  void Code(const char* key, QString& field) const {
    if (const TIniEntry* e = Entry(key)) field = SchemaText::DecodeLineBreaks(e->Value);
  }
  void List(const char* key, QStringList& field) const {
    const TIniEntry* e = Entry(key);
    field = e ? SchemaText::SplitList(e->Value) : QStringList();
  }
  void OptionalBool(const char* key, std::optional<bool>& field) const {
    int32_t v = 0;
    // Reset first, so an absent or non-numeric key means unset, unlike Bool, which keeps the old
    // value.
    field.reset();
    if (const TIniEntry* e = Entry(key); e && TryStrToInt(e->Value, v)) field = v != 0;
  }
  void Fields(const char* key, TInputFields& field) const {
    const TIniEntry* e = Entry(key);
    // A missing key clears the descriptor rather than keeping the properties it held before.
    if (e)
      field.Decode(e->Value);
    else
      field.Clear();
  }
};

// Appends one entry per key in call order, so the written [CONFIG] section follows VisitConfig's
// order.
struct TConfigEncoder {
  TIniSection& Section;

  void Put(const char* key, const QString& value) const {
    // Entries are appended without looking for an existing key; Encode hands it a fresh section,
    // so each key appears once.
    Section.Entries.push_back({QString::fromLatin1(key), value});
  }
  void Bool(const char* key, const bool& field) const {
    // Booleans are written as "1" or "0", which TConfigDecoder::Bool reads back.
    Put(key, field ? QStringLiteral("1") : QStringLiteral("0"));
  }
  void Int(const char* key, const int& field) const { Put(key, QString::number(field)); }
  // Written only when set, so files that never had the key stay as they were.
  void OptionalBool(const char* key, const std::optional<bool>& field) const {
    if (field.has_value()) Bool(key, *field);
  }
  void String(const char* key, const QString& field) const { Put(key, field); }
  void Code(const char* key, const QString& field) const {
    // Line breaks become #13/#10 so that multi-line trigger code fits on one entry line.
    Put(key, SchemaText::EncodeLineBreaks(field));
  }
  void List(const char* key, const QStringList& field) const {
    Put(key, SchemaText::JoinList(field));
  }
  void Fields(const char* key, const TInputFields& field) const { Put(key, field.Encode()); }
};

} // namespace

// The [CONFIG] keys in file order; decoding and encoding both walk this list.
template <typename TSelf, typename TVisitor> void VisitConfig(TSelf& s, const TVisitor& v) {
  // Each line passes a field by reference: the decoder assigns to it and the encoder only reads it
  // as const.
  v.Bool("domains", s.FUseDomains);
  v.Bool("use_schemas", s.FUseSchemas);
  v.Bool("use_views", s.FUseViews);
  v.Bool("use_routines", s.FUseRoutines);
  v.Bool("use_triggers", s.FUseTriggers);
  v.Bool("use_foreignkeys", s.FUseForeignKeys);
  v.Bool("use_check_constraints", s.FUseCheckConstraints);
  v.Bool("use_sequences", s.FUseSequences);
  v.Bool("use_generators", s.FUseGenerators);
  v.List("ref_int_onupdate", s.FRefIntOnUpdate);
  v.List("ref_int_ondelete", s.FRefIntOnDelete);
  v.Int("max_name_length", s.FMaxNameLength);
  v.Bool("index_keyorder", s.FIndexKeyOrder);
  v.Bool("index_keylength", s.FIndexKeyLength);
  v.List("index_types", s.FIndexTypes);
  v.Fields("indexproperty_def", s.FIndexProperties);
  v.Bool("constraint_keyorder", s.FConstraintKeyOrder);
  v.List("routine_types", s.FRoutineTypes);
  v.String("identquotestart", s.FIdentQuoteStart);
  v.String("identquoteend", s.FIdentQuoteEnd);
  v.String("commentbegin", s.FScriptCommentBegin);
  v.String("commentend", s.FScriptCommentEnd);
  v.String("term", s.FScriptTerm);
  v.String("default_datatype", s.FDefaultDataType);
  v.Int("auto_increment_count", s.FAutoIncrementCount);
  v.String("auto_increment_identity_code", s.FAutoIncrementIdentityCode);
  v.Code("auto_increment_trigger_code", s.FAutoIncrementTriggerCode);
  v.Fields("sequence_def", s.FSequenceProperties);
  v.Fields("generator_def", s.FGeneratorProperties);
  v.Bool("domaincheckconstraint", s.FDomainCheckConstraint);
  v.Bool("domaindefaultconstraint", s.FDomainDefaultConstraint);
  // Last and optional: the encoder writes it only when set, so files that never had the key still
  // lack it.
  v.OptionalBool("literal_backslash_escape", s.FLiteralBackslashEscape);
}

// ---------------------------------------------------------------------------
// Text form

namespace SchemaText {

// Each CR, LF or CR LF ends one line; a CR LF pair counts once because i skips the LF. Example:
// "a\r\nb\n\nc" gives "a", "b", "", "c"; a trailing break adds no empty line, and empty text gives
// an empty list.
QStringList SplitLines(QStringView Text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = Text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = Text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.append(Text.mid(start, i - start).toString());
    if (c == u'\r' && i + 1 < n && Text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // Text after the last break, if there is any, becomes the final line.
  if (start < n) lines.append(Text.mid(start).toString());
  return lines;
}

void ParseLines(const QStringList& Lines, TIniStructure& Ini) {
  // Cleared first, so each parse replaces the structure rather than adding to it.
  Ini.Clear();
  TIniSection* current = nullptr;
  for (const QString& raw : Lines) {
    const QString line = TrimBlanks(raw);
    // After trimming, lines that start with ';' are comments.
    if (line.isEmpty() || line.startsWith(u';')) continue;
    if (IsSectionLine(line)) {
      // The name between the brackets is trimmed too, so "[ CONFIG ]" names CONFIG.
      current = &Ini.AddSection(TrimBlanks(QStringView(line).mid(1, line.size() - 2)));
      continue;
    }
    // Entries that come before the first section header have nowhere to go and are skipped, as are
    // lines without '='.
    if (!current) continue;
    // Split at the first '=', so "a=b=c" gives name "a" and value "b=c".
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0) continue;
    current->Entries.push_back(
        {TrimBlanks(QStringView(line).left(eq)), TrimBlanks(QStringView(line).mid(eq + 1))});
  }
}

QString Format(const TIniStructure& Ini) {
  QString text;
  const auto clean = [](const QString& s) {
    // Only text that holds a CR or LF is encoded. ParseLines does not decode values, so only the
    // fields read through Code or GetScriptTag get their line breaks back.
    if (!s.contains(u'\r') && !s.contains(u'\n')) return s;
    return EncodeLineBreaks(s);
  };
  for (const TIniSection& section : Ini.Sections()) {
    text += u'[' + clean(section.Name) + u']' + kCrLf;
    for (const TIniEntry& e : section.Entries)
      text += clean(e.Name) + u'=' + clean(e.Value) + kCrLf;
    // An empty line closes each section; ParseLines skips it on reading.
    text += kCrLf;
  }
  return text;
}

QString DecodeLineBreaks(const QString& Text) {
  QString s = Text;
  // #13 is replaced before #10. Example: "a#13#10b" gives "a", CR, LF, "b".
  s.replace(QStringLiteral("#13"), QStringLiteral("\r"), Qt::CaseInsensitive);
  s.replace(QStringLiteral("#10"), QStringLiteral("\n"), Qt::CaseInsensitive);
  return s;
}

QString EncodeLineBreaks(const QString& Text) {
  QString s = Text;
  s.replace(u'\r', QStringLiteral("#13"));
  s.replace(u'\n', QStringLiteral("#10"));
  return s;
}

QStringList SplitList(QStringView Text) {
  return SplitQuotedText(Text, u';', false);
}

QString JoinList(const QStringList& Items) {
  QStringList quoted;
  quoted.reserve(Items.size());
  for (const QString& item : Items)
    quoted.append(QuoteListItem(item, Items.size() == 1));
  return quoted.join(u';');
}

} // namespace SchemaText

// ---------------------------------------------------------------------------
// TSchema

void TSchema::LoadFromFile(const QString& FileName) {
  // FFileName is set after the file is read but before parsing, so if Decode throws on a bad
  // template_file, the name already points at that file.
  const QByteArray bytes = ReadWholeFile(FileName);
  const QString text = TXMLDocument::DecodeFileText(bytes);
  FFileName = FileName;
  LoadFromStrings(SchemaText::SplitLines(text));
}

void TSchema::LoadFromStrings(const QStringList& Strings) {
  // Decode reads from FIniFile, so the parse must come first.
  SchemaText::ParseLines(Strings, FIniFile);
  Decode();
}

void TSchema::LoadFromText(const QString& Text) {
  LoadFromStrings(SchemaText::SplitLines(Text));
}

QString TSchema::SaveToText() {
  // Encode runs first so that the text reflects the current fields and not the last file read.
  Encode();
  return SchemaText::Format(FIniFile);
}

void TSchema::SaveToFile(const QString& FileName) {
  WriteFileAtomic(FileName, SaveToText().toUtf8());
}

void TSchema::Assign(TSchema& Source) {
  if (&Source == this) return;
  // The source is encoded so that its structure reflects its current fields, which is why Source
  // is not const. Only the INI structure is copied and then decoded, so FFileName stays this
  // object's own.
  Source.Encode();
  FIniFile = Source.FIniFile;
  Decode();
}

void TSchema::ReadXML(const TXMLNode* Node) {
  FIniFile.Clear();
  // A missing node or a missing schema_data element leaves FIniFile empty; Decode then keeps the
  // scalar fields and empties the list fields.
  if (Node && Node->Find(kSchemaData)) Node->ReadIniFile(kSchemaData, FIniFile);
  Decode();
}

void TSchema::WriteXML(TXMLNode* Node) {
  Encode();
  // Node is used without a null check, so callers must pass one.
  Node->WriteIniFile(kSchemaData, FIniFile);
}

// Fields are not reset to defaults first. A missing header or scalar config key keeps whatever the
// field held, while list and descriptor keys, the script and mapping sections and the reserved
// words are rebuilt from the structure.
void TSchema::Decode() {
  const TIniStructure& ini = FIniFile;
  if (const TIniEntry* e = FindEntry(ini, kHeader, u"schema_name")) FName = e->Value;
  if (const TIniEntry* e = FindEntry(ini, kHeader, u"schema_version")) {
    int32_t v = 0;
    // A non-numeric version keeps the current FVersion.
    if (TryStrToInt(e->Value, v)) FVersion = v;
  }
  if (const TIniEntry* e = FindEntry(ini, kHeader, u"template_file")) {
    // The name is joined to the template folder, and templates are saved there.
    if (!e->Value.isEmpty() && !IsPlainFileName(e->Value))
      throw EQvError(QStringLiteral("The definition's template file \"%1\" is not a plain file "
                                    "name.")
                         .arg(e->Value));
    // An empty name is allowed and stored as it is.
    FTemplateFile = e->Value;
  }

  VisitConfig(*this, TConfigDecoder{ini, kConfig});

  // The data type definitions read their own sections from the whole structure.
  FDataTypeDefs.ReadConfig(ini);

  // Ignores entry names and keeps every value in file order, including values under repeated
  // names.
  const auto values = [&](const QString& section) {
    QStringList list;
    if (const TIniSection* s = ini.FindSection(section))
      for (const TIniEntry& e : s->Entries)
        list.append(e.Value);
    return list;
  };
  // Lookups find the first of repeated names, so only the first is kept; and a
  // name that could not be stored in a model file ("=x" has an empty name) is
  // dropped here rather than making every later save of the model fail.
  const auto pairs = [&](const QString& section) {
    TNameValueList list;
    // Upper-casing can join names that differ ignoring case ("ß" and "SS"), so
    // both forms count as seen.
    QSet<QString> seen;
    if (const TIniSection* s = ini.FindSection(section))
      for (const TIniEntry& e : s->Entries) {
        const QString upper = UpperCase(e.Name);
        const QString folded = e.Name.toCaseFolded();
        // The check uses the upper-cased and folded forms, but the name is stored in its original
        // spelling. Example: "Create_Table" followed by "CREATE_TABLE" keeps only the first.
        if (!TXMLNode::IsValidName(upper) || seen.contains(upper) || seen.contains(folded))
          continue;
        seen.insert(upper);
        seen.insert(folded);
        list.Add(e.Name, e.Value);
      }
    return list;
  };
  FCompareIgnoreTags = values(kCompareIgnoreTags);
  FScripts = pairs(kScript);
  FAdoTypes = pairs(kAdoTypes);
  FDataTypeMapping = pairs(kDtm);

  // Reserved words are grouped in entries for readability; the groups are
  // joined and split again, so a word never depends on its entry.
  QString joined;
  // Example: entries "ABS;ADD" and "ALL;" join to "ABS;ADD;ALL;", and the empty piece after the
  // last ';' is dropped below.
  for (const QString& raw : values(kReservedWords)) {
    const QString v = TrimBlanks(raw);
    if (v.isEmpty()) continue;
    joined += v;
    if (!v.endsWith(u';')) joined += u';';
  }
  // Cleared here because the words are appended one by one.
  FReservedWords.clear();
  for (const QString& piece : joined.split(u';')) {
    const QString word = TrimBlanks(piece);
    if (!word.isEmpty()) FReservedWords.append(word);
  }
}

void TSchema::Encode() {
  // Rebuilt from scratch: sections and keys that the fields do not cover, apart from what
  // FDataTypeDefs.WriteConfig writes, are dropped from the structure.
  FIniFile.Clear();
  TIniSection& header = FIniFile.AddSection(kHeader);
  header.Entries.push_back({QStringLiteral("schema_name"), FName});
  // The version is written as the constant "1", whatever FVersion holds.
  header.Entries.push_back({QStringLiteral("schema_version"), QStringLiteral("1")});
  header.Entries.push_back({QStringLiteral("template_file"), FTemplateFile});

  VisitConfig(*this, TConfigEncoder{FIniFile.AddSection(kConfig)});

  FDataTypeDefs.WriteConfig(FIniFile);

  TIniSection& ignore = FIniFile.AddSection(kCompareIgnoreTags);
  // The keys n0, n1 and so on are only placeholders; Decode reads the values back and ignores the
  // names.
  for (qsizetype i = 0; i < FCompareIgnoreTags.size(); ++i)
    ignore.Entries.push_back({u'n' + QString::number(i), FCompareIgnoreTags[i]});
  // The three name/value sections are written in this order, each with its entries in list order.
  for (const auto& [section, list] :
       {std::pair<const QString&, const TNameValueList&>{kScript, FScripts},
        {kAdoTypes, FAdoTypes},
        {kDtm, FDataTypeMapping}}) {
    TIniSection& s = FIniFile.AddSection(section);
    for (const TNameValue& nv : list.Items())
      s.Entries.push_back({nv.Name, nv.Value});
  }

  TIniSection& words = FIniFile.AddSection(kReservedWords);
  // All 26 entries from A to Z are written first, even empty ones, so a letter's index in Entries
  // is its offset from 'A'.
  for (char16_t c = u'A'; c <= u'Z'; ++c)
    words.Entries.push_back({QString(QChar(c)), QString()});
  for (const QString& raw : FReservedWords) {
    const QString word = TrimBlanks(raw);
    if (word.isEmpty()) continue;
    const char16_t first = QChar(word[0]).toUpper().unicode();
    // Only an ASCII first character can map to a letter entry. Example: "select" goes to S, while
    // "_id" or "1x" go to Rest.
    const bool letter = word[0].unicode() < 0x80 && first >= u'A' && first <= u'Z';
    TIniEntry* entry =
        letter ? &words.Entries[static_cast<size_t>(first - u'A')] : words.Find(u"Rest");
    // Rest is created on first need, after Z, so it exists only when some word needs it.
    if (!entry) {
      words.Entries.push_back({QStringLiteral("Rest"), QString()});
      entry = &words.Entries.back();
    }
    // Each word keeps a trailing ';', which Decode's join and split rely on.
    entry->Value += word + u';';
  }
}

void TSchema::GetDataTypeDefs(std::vector<TDataTypeDefRef>& Strings) const {
  FDataTypeDefs.ListTypes(Strings);
}

void TSchema::GetDataTypeDefs(QStringList& Strings) const {
  FDataTypeDefs.ListTypes(Strings);
}

TDataTypeDef* TSchema::GetDataTypeDef(QStringView AName) const {
  return FDataTypeDefs.LocateDef(AName);
}

bool TSchema::DataTypeDefExists(QStringView AName) const {
  // True when GetDataTypeDef returns a non-null definition.
  return GetDataTypeDef(AName);
}

TDataTypeDef* TSchema::DefaultDataTypeDef() const {
  // The configured default is tried first; when it names no known type, the first type is used
  // instead.
  if (TDataTypeDef* def = GetDataTypeDef(FDefaultDataType)) return def;
  if (FDataTypeDefs.Count() == 0)
    throw EQvError(
        QStringLiteral("List index out of bounds (0): the definition has no data types"));
  return FDataTypeDefs.Items(0);
}

bool TSchema::SameContent(const TSchema& o) const {
  // The name/value lists are compared with SameItems rather than ==.
  return FName == o.FName && FVersion == o.FVersion && FTemplateFile == o.FTemplateFile &&
         FDefaultDataType == o.FDefaultDataType && FUseSchemas == o.FUseSchemas &&
         FUseDomains == o.FUseDomains && FUseViews == o.FUseViews &&
         FUseRoutines == o.FUseRoutines && FUseTriggers == o.FUseTriggers &&
         FUseForeignKeys == o.FUseForeignKeys && FUseCheckConstraints == o.FUseCheckConstraints &&
         FUseSequences == o.FUseSequences && FUseGenerators == o.FUseGenerators &&
         FRefIntOnUpdate == o.FRefIntOnUpdate && FRefIntOnDelete == o.FRefIntOnDelete &&
         FSequenceProperties == o.FSequenceProperties &&
         FGeneratorProperties == o.FGeneratorProperties &&
         FDomainCheckConstraint == o.FDomainCheckConstraint &&
         FDomainDefaultConstraint == o.FDomainDefaultConstraint &&
         FMaxNameLength == o.FMaxNameLength && FIdentQuoteStart == o.FIdentQuoteStart &&
         FIdentQuoteEnd == o.FIdentQuoteEnd && FScriptCommentBegin == o.FScriptCommentBegin &&
         FScriptCommentEnd == o.FScriptCommentEnd && FScriptTerm == o.FScriptTerm &&
         FConstraintKeyOrder == o.FConstraintKeyOrder && FIndexKeyOrder == o.FIndexKeyOrder &&
         FIndexKeyLength == o.FIndexKeyLength && FIndexTypes == o.FIndexTypes &&
         FIndexProperties == o.FIndexProperties && FRoutineTypes == o.FRoutineTypes &&
         FAutoIncrementCount == o.FAutoIncrementCount &&
         FAutoIncrementIdentityCode == o.FAutoIncrementIdentityCode &&
         FAutoIncrementTriggerCode == o.FAutoIncrementTriggerCode &&
         FDataTypeDefs == o.FDataTypeDefs && FScripts.SameItems(o.FScripts) &&
         FCompareIgnoreTags == o.FCompareIgnoreTags && FAdoTypes.SameItems(o.FAdoTypes) &&
         FDataTypeMapping.SameItems(o.FDataTypeMapping) && FReservedWords == o.FReservedWords;
}
