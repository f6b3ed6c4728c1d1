#include "schema/DataTypeDefs.h"

#include "foundation/Errors.h"
#include "foundation/IniFile.h"
#include "foundation/Strings.h"
#include "foundation/XML.h"

#include <algorithm>
#include <array>

namespace {

const QString kSerial = QStringLiteral("#SERIAL#");
const QString kIdentity = QStringLiteral("#IDENTITY#");
const QString kTrigger = QStringLiteral("#TRIGGER#");
const QString kDataTypesSection = QStringLiteral("DATATYPES");

[[noreturn]] void Fail(const char* message) {
  throw EQvError(QString::fromUtf8(message));
}

TInputType TypeFromLetter(QChar c) {
  switch (c.toUpper().unicode()) {
  case 'T':
    return ipText;
  case 'I':
    return ipInteger;
  case 'F':
    return ipFloat;
  case 'B':
    return ipBoolean;
  default:
    return ipUnknown;
  }
}

bool IsFlag(QChar c) {
  return c == u'0' || c == u'1';
}

template <typename T> void SortByName(std::vector<std::unique_ptr<T>>& items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
                     return CompareNames(a->Name(), b->Name()) < 0;
                   });
}

} // namespace

// A number with "." as decimal separator whatever the locale; a comma is never
// taken as a group separator.
namespace {
bool IsDotNumberView(QStringView v) {
  double dummy = 0;
  return !v.contains(u',') && TryStrToFloat(v, dummy);
}
bool IsWholeNumberView(QStringView v) {
  int32_t dummy = 0;
  return TryStrToInt(v, dummy);
}
// The text without the blanks and control characters at its ends, as
// TrimBlanks gives it, without a copy.
QStringView TrimmedView(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b].unicode() <= 0x20)
    ++b;
  while (e > b && s[e - 1].unicode() <= 0x20)
    --e;
  return s.mid(b, e - b);
}
} // namespace

bool IsDotNumber(const QString& v) {
  return IsDotNumberView(v);
}
bool IsWholeNumber(const QString& v) {
  return IsWholeNumberView(v);
}

// ---------------------------------------------------------------------------
// Quoting rule

QStringList SplitQuotedText(QStringView text, QChar delimiter, bool trimFields) {
  QStringList fields;
  if (text.isEmpty()) return fields;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (true) {
    QString field;
    if (trimFields)
      while (i < n && text[i] != delimiter && text[i].unicode() <= 0x20)
        ++i;
    if (i < n && text[i] == u'"') {
      ++i;
      while (i < n) {
        if (text[i] == u'"') {
          if (i + 1 < n && text[i + 1] == u'"') {
            field += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
    }
    while (i < n && text[i] != delimiter)
      field += text[i++];
    fields.append(trimFields ? TrimBlanks(field) : field);
    if (i >= n) break;
    ++i; // the delimiter; a trailing one leaves an empty last field
    if (i >= n) {
      fields.append(QString());
      break;
    }
  }
  return fields;
}

QString QuoteField(const QString& field, QChar delimiter) {
  if (!field.contains(delimiter) && !field.contains(u'"')) return field;
  QString quoted = field;
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

// ---------------------------------------------------------------------------
// TInputField

TInputField::TInputField(const QString& ATemplate) : FTemplate(ATemplate) {
  if (TrimBlanks(ATemplate).isEmpty()) Fail(DataTypeMessages::EmptyFieldDefinition);
  const qsizetype colon = ATemplate.indexOf(u':');
  FName = colon < 0 ? ATemplate : ATemplate.left(colon);
  if (FName.isEmpty()) Fail(DataTypeMessages::NoNameSpecified);
  // Property values are stored under their names in model files.
  if (!TXMLNode::IsValidName(FName))
    throw EQvError(
        QStringLiteral("Property name \"%1\" cannot be stored in a model file.").arg(FName));
  const QString rest = colon < 0 ? QString() : ATemplate.mid(colon + 1);
  FInputType = rest.isEmpty() ? ipUnknown : TypeFromLetter(rest[0]);
  if (FInputType == ipUnknown) Fail(DataTypeMessages::UnknownDataType);
  if (rest.size() < 2 || !IsFlag(rest[1])) Fail(DataTypeMessages::InvalidRequiredFlag);
  FRequired = rest[1] == u'1';
  if (rest.size() < 3 || !IsFlag(rest[2])) Fail(DataTypeMessages::InvalidReadOnlyFlag);
  FReadOnly = rest[2] == u'1';
  const QString tail = rest.mid(3);
  const qsizetype itemsAt = tail.indexOf(u':');
  FDefaultValue = itemsAt < 0 ? tail : tail.left(itemsAt);
  if (itemsAt >= 0) FPickList = tail.mid(itemsAt + 1).split(u'|');
  if (FInputType == ipBoolean && FPickList.size() != 2)
    Fail(DataTypeMessages::InvalidBooleanPickList);
}

QChar TInputField::TypeLetter(TInputType type) {
  switch (type) {
  case ipText:
    return u'T';
  case ipInteger:
    return u'I';
  case ipFloat:
    return u'F';
  case ipBoolean:
    return u'B';
  case ipUnknown:
    break;
  }
  return QChar();
}

QString TInputField::AsTemplate() const {
  QString s = FName + u':';
  if (FInputType != ipUnknown) s += TypeLetter(FInputType);
  s += FRequired ? u'1' : u'0';
  s += FReadOnly ? u'1' : u'0';
  s += FDefaultValue;
  if (!FPickList.isEmpty()) s += u':' + FPickList.join(u'|');
  return s;
}

QString TInputField::BooleanText(bool value) const {
  const QStringView key = value ? u"1" : u"0";
  for (const QString& item : FPickList) {
    const TNameValue nv = TNameValueList::SplitLine(item);
    if (item.contains(u'=') && SameText(nv.Name, key)) return nv.Value;
  }
  return QString();
}

bool TInputField::PickListContains(QStringView AValue) const {
  if (FInputType == ipBoolean)
    return SameText(AValue, BooleanText(false)) || SameText(AValue, BooleanText(true));
  return std::any_of(FPickList.begin(), FPickList.end(),
                     [&](const QString& item) { return SameText(item, AValue); });
}

// ---------------------------------------------------------------------------
// TInputFields

TInputFields::TInputFields(const TInputFields& other) {
  *this = other;
}

TInputFields& TInputFields::operator=(const TInputFields& other) {
  if (this == &other) return *this;
  std::vector<std::unique_ptr<TInputField>> items;
  items.reserve(other.FItems.size());
  for (const auto& f : other.FItems)
    items.push_back(std::make_unique<TInputField>(*f));
  FItems = std::move(items);
  return *this;
}

void TInputFields::Decode(const QString& Fields) {
  Clear();
  if (Fields.isEmpty()) return;
  std::vector<std::unique_ptr<TInputField>> items;
  for (const QString& piece : Fields.split(u'&'))
    items.push_back(std::make_unique<TInputField>(TrimBlanks(piece)));
  FItems = std::move(items);
  Sort();
}

QString TInputFields::Encode() const {
  QStringList parts;
  parts.reserve(Count());
  for (const auto& f : FItems)
    parts.append(f->AsTemplate());
  return parts.join(u'&');
}

int TInputFields::IndexOfField(QStringView AName) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (SameText(FItems[i]->Name(), AName)) return static_cast<int>(i);
  return -1;
}

TInputField* TInputFields::FindField(QStringView AName) const {
  const int i = IndexOfField(AName);
  return i < 0 ? nullptr : FItems[static_cast<size_t>(i)].get();
}

TInputField* TInputFields::InsertField(const QString& ATemplate) {
  FItems.push_back(std::make_unique<TInputField>(ATemplate));
  TInputField* field = FItems.back().get();
  Sort();
  return field;
}

void TInputFields::RemoveField(TInputField* AField) {
  const auto it =
      std::find_if(FItems.begin(), FItems.end(), [&](const auto& f) { return f.get() == AField; });
  if (it != FItems.end()) FItems.erase(it);
}

void TInputFields::GetDefaultValues(TInputFieldValues& Values) const {
  Values.Clear();
  Values.Reserve(Count());
  for (const auto& f : FItems)
    Values.Write(f->Name(), f->DefaultValue());
}

void TInputFields::Sort() {
  SortByName(FItems);
}

// ---------------------------------------------------------------------------
// TInputFieldValues

QString TInputFieldValues::GetValue(QStringView Tag) const {
  const int i = FLines.IndexOfName(Tag);
  return i < 0 ? QString() : TrimBlanks(FLines.Value(i));
}

void TInputFieldValues::Write(const QString& Tag, const QString& Value) {
  FLines.SetValues(Tag, Value);
}

void TInputFieldValues::CopyFrom(const TInputFields& Dest) {
  TNameValueList rebased;
  for (int i = 0; i < Dest.Count(); ++i)
    rebased.Add(Dest.Items(i)->Name(), Dest.Items(i)->DefaultValue());
  for (int i = 0; i < rebased.Count(); ++i) {
    const int old = FLines.IndexOfName(rebased.Name(i));
    if (old < 0) continue;
    const TInputField* field = Dest.Items(i);
    QString value = FLines.Value(old);
    // A closed required choice only keeps values it offers. Booleans are
    // compared by their item texts ("CYCLE"), not by the "1=CYCLE" items, or
    // every true value would be lost here.
    if (field->Required() && field->ReadOnly() && !field->PickListContains(TrimBlanks(value)))
      value = field->DefaultValue();
    rebased.SetValueAt(i, value);
  }
  FLines = std::move(rebased);
}

void TInputFieldValues::SetStrListValues(const QStringList& StrList) {
  for (const QString& line : StrList) {
    if (!line.contains(u'=')) continue;
    const TNameValue nv = TNameValueList::SplitLine(line);
    const int i = FLines.IndexOfName(nv.Name);
    if (i >= 0) FLines.SetValueAt(i, nv.Value);
  }
}

void TInputFieldValues::GetStrListValues(QStringList& StrList) const {
  StrList = FLines.ToLines();
}

void TInputFieldValues::Validate(const TInputFields& Dest) {
  for (int i = FLines.Count() - 1; i >= 0; --i) {
    if (const TInputField* field = Dest.FindField(FLines.Name(i)))
      RepairLine(i, *field);
    else
      FLines.Delete(i);
  }
}

void TInputFieldValues::RepairLine(int i, const TInputField& Field) {
  // A view of the stored value, then of the default once that replaces it:
  // both live on while it is checked.
  QStringView v = TrimmedView(FLines.Value(i));
  const auto reset = [&] {
    FLines.SetValueAt(i, Field.DefaultValue());
    v = TrimmedView(Field.DefaultValue());
  };
  if (Field.Required() && v.isEmpty()) reset();
  switch (Field.InputType()) {
  case ipBoolean:
    if (!Field.PickListContains(v)) reset();
    return;
  case ipInteger:
    if (!v.isEmpty() && !IsWholeNumberView(v)) reset();
    break;
  case ipFloat:
    if (!v.isEmpty() && !IsDotNumberView(v)) reset();
    break;
  default:
    break;
  }
  if (Field.ReadOnly() && !Field.PickListContains(v)) reset();
}

namespace {
// A record's value as the descriptor keeps it: truth values as its texts.
QString RecordValue(const TInputField& Field, const QString& Value) {
  if (Field.InputType() == ipBoolean) {
    const QStringView v = QStringView(Value).trimmed();
    if (v == u"0" || v == u"1") return Field.BooleanText(v == u"1");
  }
  return Value;
}
} // namespace

void TInputFieldValues::SetTypeValues(const TInputFields& Fields, const TTypeValuesSource& Source) {
  Fields.GetDefaultValues(*this);
  // Defaults of names that differ ignoring case make one line each: line i
  // then stays the one of descriptor i, found without a search.
  const int known = Count() == Fields.Count() ? Count() : 0;
  if (Source.Record) {
    for (const TNameValue& line : Source.Record->Lines().Items()) {
      const int i = Fields.IndexOfField(line.Name);
      if (i < 0) continue;
      const TInputField& field = *Fields.Items(i);
      if (i < known)
        FLines.SetValueAt(i, RecordValue(field, line.Value));
      else
        Write(field.Name(), RecordValue(field, line.Value));
    }
    return;
  }
  if (!Source.Node) return;
  // The file's spelling of a name replaces the default's, so the lines are
  // written by name; lines of names the type lacks go again below.
  ReadXML(Source.Node);
  for (int i = FLines.Count() - 1; i >= 0; --i) {
    if (const TInputField* field = i < known ? Fields.Items(i) : Fields.FindField(FLines.Name(i)))
      RepairLine(i, *field);
    else
      FLines.Delete(i);
  }
}

void TInputFieldValues::ReadRecord(const TInputFieldValues& Record, const TInputFields& Fields) {
  for (const TNameValue& line : Record.Lines().Items())
    if (const TInputField* f = Fields.FindField(line.Name))
      Write(f->Name(), RecordValue(*f, line.Value));
}

void TInputFieldValues::ReadXML(const TXMLNode* Node) {
  if (!Node) return;
  for (int i = 0; i < Node->Count(); ++i)
    Write(Node->Items(i)->Name(), Node->Items(i)->Value());
}

void TInputFieldValues::WriteXML(TXMLNode* Node) const {
  if (!Node) return;
  for (const TNameValue& line : FLines.Items())
    Node->WriteString(line.Name, line.Value);
}

// ---------------------------------------------------------------------------
// TDataTypeDef

TDataTypeDef::TDataTypeDef(const QString& ATypeDef) {
  SetTypeDef(ATypeDef);
}

void TDataTypeDef::SetTypeDef(const QString& Value) {
  // Parsed completely before anything changes, so a refused row leaves the
  // definition as it was.
  const QStringList fields = SplitQuotedText(Value, u';', true);
  auto field = [&](int index) { return index < fields.size() ? fields[index] : QString(); };
  const QString name = field(0);
  if (name.isEmpty()) Fail(DataTypeMessages::DatatypeNameMissing);
  const QString templ = field(1);
  if (templ.isEmpty()) Fail(DataTypeMessages::DatatypeTemplateMissing);
  TInputFields inputs;
  inputs.Decode(field(4));
  FName = name;
  FTemplate = templ;
  FOptions = field(2);
  FInputFields = std::move(inputs);
  FForeignKeyType = field(5);
  FAutoIncrementType = field(6);
}

QString TDataTypeDef::AsTemplate() const {
  const QStringList fields{
      FName,           FTemplate,         FOptions, QString(), FInputFields.Encode(),
      FForeignKeyType, FAutoIncrementType};
  QStringList quoted;
  for (const QString& f : fields)
    quoted.append(QuoteField(f, u';'));
  return quoted.join(u';');
}

QString TDataTypeDef::AsScript() const {
  if (FOptions.startsWith(u'#')) return FOptions.mid(1);
  return FTemplate + FOptions;
}

QString TDataTypeDef::Format(const TInputFieldValues& Values, TFormatType AFormatType) const {
  switch (AFormatType) {
  case ftName:
    return FName;
  case ftTemplate: {
    // A model writes one type text per column, and most of them are alike:
    // the last texts are kept per thread, keyed by their template and values.
    if (!FTemplate.contains(u'%') && !FTemplate.contains(u'{')) return FTemplate;
    struct TSlot {
      QString Template;
      TInputFieldValues Values;
      QString Text;
    };
    thread_local std::array<TSlot, 1024> cache;
    size_t key = qHash(FTemplate);
    for (const TNameValue& line : Values.Lines().Items())
      key = key * 31u + qHash(line.Value);
    TSlot& slot = cache[key % cache.size()];
    if (slot.Template == FTemplate && slot.Values == Values) return slot.Text;
    QString text = ExpandTemplate(FTemplate, Values, false);
    slot = {FTemplate, Values, text};
    return text;
  }
  case ftScript:
    return ExpandTemplate(AsScript(), Values, false);
  }
  return FName;
}

bool TDataTypeDef::IsSerial() const {
  return FAutoIncrementType == kSerial;
}
bool TDataTypeDef::IsIdentity() const {
  return FAutoIncrementType == kIdentity;
}

bool TDataTypeDef::IsAutoIncrement() const {
  return FAutoIncrementType == kSerial || FAutoIncrementType == kIdentity ||
         FAutoIncrementType == kTrigger;
}

QString TDataTypeDef::GetAutoIncDataType(const QString& DefaultType) const {
  if (FAutoIncrementType.isEmpty() || IsAutoIncrement()) return DefaultType;
  return FAutoIncrementType;
}

bool TDataTypeDef::AllowNotNullConstraint() const {
  return FInputFields.FindField(u"DEFAULT") != nullptr;
}

// ---------------------------------------------------------------------------
// TDataTypeDefs

int TDataTypeDefs::IndexOfDef(QStringView ATypeName) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (SameText(FItems[i]->Name(), ATypeName)) return static_cast<int>(i);
  return -1;
}

TDataTypeDef* TDataTypeDefs::LocateDef(QStringView ATypeName) const {
  const int i = IndexOfDef(ATypeName);
  return i < 0 ? nullptr : FItems[static_cast<size_t>(i)].get();
}

void TDataTypeDefs::ListTypes(std::vector<TDataTypeDefRef>& Strings) const {
  Strings.clear();
  for (const auto& d : FItems)
    Strings.push_back({d->Name(), d.get()});
}

void TDataTypeDefs::ListTypes(QStringList& Strings) const {
  Strings.clear();
  for (const auto& d : FItems)
    Strings.append(d->Name());
}

void TDataTypeDefs::ListAutoIncTypes(std::vector<TDataTypeDefRef>& Strings) const {
  Strings.clear();
  for (const auto& d : FItems)
    if (d->IsAutoIncrement()) Strings.push_back({d->Name(), d.get()});
}

void TDataTypeDefs::DefaultSortItems() {
  SortByName(FItems);
}

TDataTypeDef* TDataTypeDefs::CreateDataTypeDef(const TDataTypeDef* CopyFrom) {
  const QString row =
      CopyFrom ? CopyFrom->AsTemplate() : QStringLiteral("NEW_DATATYPE;NEW_DATATYPE");
  FItems.push_back(std::make_unique<TDataTypeDef>(row));
  TDataTypeDef* def = FItems.back().get();
  DefaultSortItems();
  return def;
}

void TDataTypeDefs::DestroyDataTypeDef(TDataTypeDef*& ADataTypeDef) {
  const auto it = std::find_if(FItems.begin(), FItems.end(),
                               [&](const auto& d) { return d.get() == ADataTypeDef; });
  if (it != FItems.end()) FItems.erase(it);
  ADataTypeDef = nullptr;
}

void TDataTypeDefs::RenameProperty(QStringView ATypeName, QStringView OldName,
                                   const QString& NewName) {
  TDataTypeDef* def = LocateDef(ATypeName);
  if (!def) return;
  TInputField* field = def->InputFields().FindField(OldName);
  if (!field) return;
  field->SetName(NewName);
  def->InputFields().Sort();
}

void TDataTypeDefs::CopyFrom(const TDataTypeDefs& Source) {
  if (this == &Source) return;
  std::vector<std::unique_ptr<TDataTypeDef>> items;
  items.reserve(Source.FItems.size());
  for (const auto& d : Source.FItems)
    items.push_back(std::make_unique<TDataTypeDef>(*d));
  FItems = std::move(items);
}

void TDataTypeDefs::ReadConfig(const QStringList& Strings) {
  Clear();
  try {
    for (const QString& row : Strings)
      FItems.push_back(std::make_unique<TDataTypeDef>(row));
  } catch (...) {
    DefaultSortItems(); // the rows read so far stay, in order
    throw;
  }
  DefaultSortItems();
}

void TDataTypeDefs::WriteConfig(QStringList& Strings) const {
  Strings.clear();
  for (const auto& d : FItems)
    Strings.append(d->AsTemplate());
}

void TDataTypeDefs::ReadConfig(const TIniStructure& IniFile) {
  QStringList rows;
  if (const TIniSection* section = IniFile.FindSection(kDataTypesSection))
    for (const TIniEntry& e : section->Entries)
      rows.append(e.Value);
  ReadConfig(rows);
}

void TDataTypeDefs::WriteConfig(TIniStructure& IniFile) const {
  IniFile.EraseSection(kDataTypesSection);
  TIniSection& section = IniFile.AddSection(kDataTypesSection);
  for (size_t i = 0; i < FItems.size(); ++i)
    section.Entries.push_back({u'N' + QString::number(i), FItems[i]->AsTemplate()});
}

bool TDataTypeDefs::operator==(const TDataTypeDefs& other) const {
  if (FItems.size() != other.FItems.size()) return false;
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->AsTemplate() != other.FItems[i]->AsTemplate()) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Template expansion

QString EscapeLiteralText(const QString& Value, TLiteralEscaping Escaping) {
  if (!Escaping.Quotes) return Value;
  QString out = Value;
  if (Escaping.Backslashes) out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  out.replace(QLatin1Char('\''), QStringLiteral("''"));
  return out;
}

QString ExpandTemplate(const QString& Template, const TTemplateLookup& Lookup, bool Optional,
                       TLiteralEscaping Escaping) {
  const qsizetype n = Template.size();
  // Matching "}" for every "{" (-1 when there is none). Counting from a "{",
  // the first "}" that brings the depth back is the innermost pairing.
  std::vector<qsizetype> match(static_cast<size_t>(n), -1);
  {
    std::vector<qsizetype> open;
    for (qsizetype i = 0; i < n; ++i) {
      if (Template[i] == u'{') {
        open.push_back(i);
      } else if (Template[i] == u'}' && !open.empty()) {
        match[static_cast<size_t>(open.back())] = i;
        open.pop_back();
      }
    }
  }
  // Groups are expanded with an explicit stack so that deep nesting in a
  // definition file cannot exhaust the call stack.
  struct Frame {
    QString out;
    QString name;
    bool inName = false;
    bool optional = false;
    qsizetype end = 0;           // index of the closing brace, or n for the top level
    bool literalAtStart = false; // restored when the group vanishes with its quotes
  };
  // Whether the output so far ends inside a single-quoted literal of the
  // template text; a doubled quote toggles twice and so stays inside.
  bool inLiteral = false;
  std::vector<Frame> frames;
  frames.push_back({QString(), QString(), false, Optional, n, false});
  qsizetype i = 0;
  while (true) {
    Frame& f = frames.back();
    if (i >= f.end) {
      // An unterminated name at the end of a group is dropped.
      if (frames.size() == 1) return f.out;
      const QString result = std::move(f.out);
      i = f.end + 1;
      frames.pop_back();
      frames.back().out += result;
      continue;
    }
    const QChar c = Template[i];
    if (c == u'%') {
      if (f.inName) {
        const QString value = Lookup(f.name);
        f.name.clear();
        f.inName = false;
        if (f.optional && value.isEmpty()) {
          if (frames.size() == 1) return QString();
          inLiteral = f.literalAtStart;
          i = f.end + 1;
          frames.pop_back();
          continue;
        }
        f.out += inLiteral ? EscapeLiteralText(value, Escaping) : value;
      } else {
        f.inName = true;
      }
      ++i;
    } else if (c == u'{') {
      const qsizetype close = match[static_cast<size_t>(i)];
      if (close < 0) Fail(DataTypeMessages::ClosingBracketExpected);
      frames.push_back({QString(), QString(), false, true, close, inLiteral});
      ++i;
    } else {
      // Plain text up to the next marker (or the end of the group) in one piece.
      qsizetype j = i + 1;
      while (j < f.end && Template[j] != u'%' && Template[j] != u'{')
        ++j;
      if (f.inName) {
        f.name += QStringView(Template).mid(i, j - i);
      } else {
        f.out += QStringView(Template).mid(i, j - i);
        if (Escaping.Quotes) {
          for (qsizetype k = i; k < j; ++k) {
            if (Template[k] == u'\'') {
              inLiteral = !inLiteral;
            } else if (inLiteral && Escaping.Backslashes && Template[k] == u'\\') {
              ++k; // the escaped character cannot end the literal
            }
          }
        }
      }
      i = j;
    }
  }
}

QString ExpandTemplate(const QString& Template, const TInputFieldValues& Values, bool Optional) {
  return ExpandTemplate(
      Template, [&Values](const QString& name) { return Values.GetValue(name); }, Optional);
}

// ---------------------------------------------------------------------------
// Typed data type texts

namespace {

// The first part enclosed in "(" ... ")" (or "[" ... "]"), without the
// delimiters; found is false when the text has none.
QString EnclosedPart(const QString& text, QChar open, QChar close, bool& found) {
  const qsizetype start = text.indexOf(open);
  found = start >= 0;
  if (!found) return QString();
  const qsizetype end = text.indexOf(close, start + 1);
  return end < 0 ? text.mid(start + 1) : text.mid(start + 1, end - start - 1);
}

QStringList VariableNames(const QString& text) {
  QStringList names;
  bool inName = false;
  QString name;
  for (const QChar c : text) {
    if (c == u'%') {
      if (inName) names.append(name);
      name.clear();
      inName = !inName;
    } else if (inName) {
      name += c;
    }
  }
  return names;
}

} // namespace

TParsedDataType ParseDataTypeText(const QString& Text, const TDataTypeDefs& Defs) {
  TParsedDataType parsed;
  const QString text = TrimBlanks(Text);
  if (TDataTypeDef* def = Defs.LocateDef(text)) {
    parsed.Def = def;
    parsed.Values.append(QStringLiteral("DIMENSION="));
    return parsed;
  }
  QString typeName;
  bool skipping = false;
  for (const QChar c : text) {
    if (c == u'(' || c == u'[')
      skipping = true;
    else if (c == u')' || c == u']')
      skipping = false;
    else if (!skipping)
      typeName += c;
  }
  TDataTypeDef* def = Defs.LocateDef(TrimBlanks(typeName));
  if (!def) return parsed;
  parsed.Def = def;

  bool templateHasPart = false, textHasPart = false;
  const QString templatePart = EnclosedPart(def->Template(), u'(', u')', templateHasPart);
  const QString textPart = EnclosedPart(text, u'(', u')', textHasPart);
  if (templateHasPart && textHasPart) {
    const QStringList names = VariableNames(templatePart);
    QStringList pieces;
    const QStringList raw = textPart.contains(u',') ? textPart.split(u',') : textPart.split(u' ');
    for (const QString& piece : raw) {
      const QString t = TrimBlanks(piece);
      if (!t.isEmpty()) pieces.append(t);
    }
    for (qsizetype k = 0; k < names.size() && k < pieces.size(); ++k)
      parsed.Values.append(names[k] + u'=' + pieces[k]);
  }
  bool hasDimension = false;
  const QString dimension = EnclosedPart(text, u'[', u']', hasDimension);
  parsed.Values.append(QStringLiteral("DIMENSION=") + (hasDimension ? dimension : QString()));
  return parsed;
}

void ApplyParsedDataType(const TParsedDataType& Parsed, TInputFieldValues& Values) {
  if (!Parsed.Def) return;
  Parsed.Def->InputFields().GetDefaultValues(Values);
  Values.SetStrListValues(Parsed.Values);
  Values.Validate(Parsed.Def->InputFields());
}
