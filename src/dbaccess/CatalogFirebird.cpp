/*
 * Reads the system relations of a Firebird or InterBase database and fills the catalogue model
 * with its tables, columns, indexes, keys, checks, foreign keys, views, procedures and, for
 * InterBase, triggers and table comments. Free decoder functions turn stored type codes and source
 * text into type names and script text, and they query nothing. The Reverse methods each run a
 * query through NewQuery and attach rows only to tables, views or routines that GetCatalogTable,
 * GetCatalogView or GetCatalogRoutine return, so rows for objects outside the model are dropped.
 * ReverseCheckConstraints looks up columns that ReverseTableColumns has added. FinishTables
 * renames INTEG_ names only among the keys, checks and foreign keys already read.
 */
#include "dbaccess/CatalogLocal.h"
#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "schema/Schema2.h"

#include <QHash>
#include <QMultiHash>
#include <QRegularExpression>
#include <QSet>

#include <functional>

// --- pure decoders ------------------------------------------------------------------

QString FirebirdTypeName(int Code, int SubType) {
  // Subtype 1 or 2 turns an integer code into a scaled number: code 8 with subtype 1 gives
  // "NUMERIC", with subtype 2 "DECIMAL", and with subtype 0 or null "INTEGER".
  auto exact = [SubType](const char* Plain) {
    if (SubType == 1) return QStringLiteral("NUMERIC");
    if (SubType == 2) return QStringLiteral("DECIMAL");
    return QString::fromLatin1(Plain);
  };
  // A code with no case here yields "UNKNOWN" rather than an error, and that name goes on to
  // TranslateDataType as it is.
  switch (Code) {
  case 7:
    return exact("SMALLINT");
  case 8:
    return exact("INTEGER");
  case 16:
    return exact("INT64");
  case 9:
    return QStringLiteral("QUAD");
  case 10:
    return QStringLiteral("FLOAT");
  case 11:
    return QStringLiteral("D_FLOAT");
  case 12:
    return QStringLiteral("DATE");
  case 13:
    return QStringLiteral("TIME");
  case 14:
    return QStringLiteral("CHAR");
  // 17 on InterBase; Firebird 3 stores its BOOLEAN as 23.
  case 17:
  case 23:
    return QStringLiteral("BOOLEAN");
  case 27:
    return QStringLiteral("DOUBLE PRECISION");
  case 35:
    return QStringLiteral("TIMESTAMP");
  case 37:
    return QStringLiteral("VARCHAR");
  case 40:
    return QStringLiteral("CSTRING");
  case 261:
    return QStringLiteral("BLOB");
  default:
    return QStringLiteral("UNKNOWN");
  }
}

// With Trim set, blanks around the stored text come off before the keyword test. For "  DEFAULT 0
// " the keyword and the blanks after it are dropped, which gives "0". ReverseTableColumns passes
// false for InterBase, so that source is tested exactly as stored.
QString FirebirdDefault(const QString& Source, bool Trim) {
  const QString s = Trim ? Source.trimmed() : Source;
  // The stored source starts with the keyword; one written in lower case or
  // with more blanks keeps its value all the same.
  if (s.startsWith(QLatin1String("DEFAULT"), Qt::CaseInsensitive)) return s.mid(7).trimmed();
  return s.mid(8);
}

namespace {
// Outer brackets come off only while the first closes at the very end:
// "(a > 0) AND (b > 0)" keeps both of its pairs.
QString StripBracketPairs(QString s) {
  // Each pass takes off one enclosing pair, and only after the scan shows that the first bracket
  // closes at the last character: "((x))" becomes "(x)" and then "x". A string shorter than two
  // characters, or one not bracketed at both ends, comes back trimmed.
  for (;;) {
    s = s.trimmed();
    if (s.size() < 2 || s.front() != QLatin1Char('(') || s.back() != QLatin1Char(')')) return s;
    int depth = 0;
    bool quoted = false;
    // Brackets inside single-quoted literals do not count. When depth falls to zero before the
    // last character, the first bracket closes early and the text is returned unchanged: in "(a) +
    // (b)" depth reaches zero at index 2.
    for (qsizetype i = 0; i < s.size(); ++i) {
      const QChar c = s[i];
      if (c == QLatin1Char('\'')) quoted = !quoted;
      if (quoted) continue;
      if (c == QLatin1Char('(')) ++depth;
      if (c == QLatin1Char(')') && --depth == 0 && i + 1 < s.size()) return s;
    }
    // Only the outer pair is dropped; the next pass trims again and tests for another pair.
    s = s.mid(1, s.size() - 2);
  }
}
} // namespace

// Worked case: "CHECK (x > 0)" loses the five keyword letters, leaving " (x > 0)", and
// StripBracketPairs then gives "x > 0". Text with no keyword goes straight to the bracket
// stripping.
QString FirebirdCheck(const QString& Source) {
  QString s = Source.trimmed();
  // "CHECK (x > 0)" and "check(x>0)" alike: the keyword goes, the brackets are
  // taken off as a pair, never one of them alone.
  if (s.startsWith(QLatin1String("CHECK"), Qt::CaseInsensitive)) s = s.mid(5);
  return StripBracketPairs(s);
}

// Each pair is one dimension's lower and upper bound, in the order given. A lower bound of 1 is
// left implicit, so {(1,10),(0,5)} gives "10,0:5". An empty list gives an empty string.
QString FirebirdDimensions(const QList<std::pair<int, int>>& Bounds) {
  QStringList parts;
  for (const auto& [lower, upper] : Bounds)
    parts.append(lower == 1 ? QString::number(upper)
                            : QString::number(lower) + QLatin1Char(':') + QString::number(upper));
  return parts.join(QLatin1Char(','));
}

// An empty list gives an empty string, so the view script has no column list. Otherwise the names,
// separated by commas, sit between brackets on their own CRLF lines.
QString FirebirdViewColumns(const QStringList& Names) {
  if (Names.isEmpty()) return QString();
  return QStringLiteral("\r\n(\r\n") + Names.join(QStringLiteral(", ")) +
         QStringLiteral("\r\n)\r\n");
}

// The view name is double-quoted, and the stored definition follows " AS" and a line break
// unchanged.
QString FirebirdViewScript(const QString& Name, const QStringList& Columns,
                           const QString& Definition) {
  return QStringLiteral("CREATE VIEW \"") + Name + QLatin1Char('"') + FirebirdViewColumns(Columns) +
         QStringLiteral(" AS\r\n") + Definition;
}

// Builds one parameter declaration from its decoded type. A VARCHAR with CharLength 20 in UTF8
// gives "\"P\" VARCHAR(20) CHARACTER SET UTF8". The stored scale is negative, so precision 9 with
// scale -2 gives NUMERIC(9,2). A BLOB shows its segment length and subtype, for example
// BLOB(80,1).
QString FirebirdParameterText(const TFirebirdParameter& P) {
  QString type = FirebirdTypeName(P.FieldType, P.SubType);
  // The name the catalogue decodes to is no keyword of the language.
  if (type == u"INT64") type = QStringLiteral("BIGINT");
  if (type == u"CHAR" || type == u"VARCHAR")
    type += QLatin1Char('(') + QString::number(P.CharLength) + QLatin1Char(')');
  else if (type == u"NUMERIC" || type == u"DECIMAL")
    type += QLatin1Char('(') + QString::number(P.Precision) + QLatin1Char(',') +
            QString::number(std::abs(P.Scale)) + QLatin1Char(')');
  else if (type == u"BLOB")
    type += QLatin1Char('(') + QString::number(P.SegmentLength) + QLatin1Char(',') +
            QString::number(P.SubType) + QLatin1Char(')');
  // An empty character set, or one named NONE, is left out. ReverseRoutines also clears the set
  // when it is the database's own.
  if (!P.CharacterSet.isEmpty() && !SameText(P.CharacterSet, u"NONE"))
    type += QStringLiteral(" CHARACTER SET ") + P.CharacterSet;
  return QLatin1Char('"') + P.Name + QStringLiteral("\" ") + type;
}

// Parameters are split by Output while keeping the order given, and ReverseRoutines supplies them
// sorted by type and number. Each bracketed list is written only when it has entries, so a
// procedure with no parameters starts "CREATE PROCEDURE \"N\"" and goes straight on to " AS".
QString FirebirdProcedureScript(const QString& Name, const QList<TFirebirdParameter>& Parameters,
                                const QString& Definition) {
  QStringList in, out;
  for (const TFirebirdParameter& p : Parameters)
    (p.Output ? out : in).append(FirebirdParameterText(p));
  QString s = QStringLiteral("CREATE PROCEDURE \"") + Name + QLatin1Char('"');
  if (!in.isEmpty())
    s += QStringLiteral("\r\n(\r\n") + in.join(QStringLiteral(",\r\n")) +
         QStringLiteral("\r\n)\r\n");
  if (!out.isEmpty())
    s += QStringLiteral("RETURNS \r\n(\r\n") + out.join(QStringLiteral(",\r\n")) +
         QStringLiteral("\r\n)\r\n");
  return s + QStringLiteral(" AS\r\n\r\n") + Definition;
}

// Type picks one of six event lines by Type - 1, so Type 3 gives "  BEFORE UPDATE". A type outside
// 1 to 6 writes no event. A Sequence of 0 or less adds no POSITION clause, while Type 3 with
// Sequence 2 ends that line with " POSITION 2".
QString InterbaseTriggerScript(const QString& Name, const QString& Table, int Type, int Sequence,
                               bool Inactive, const QString& Definition) {
  static const char* const events[] = {"  BEFORE INSERT", "  AFTER INSERT",  "  BEFORE UPDATE",
                                       "  AFTER UPDATE",  "  BEFORE DELETE", "  AFTER DELETE"};
  QString s = QStringLiteral("CREATE TRIGGER \"") + Name + QStringLiteral("\" FOR \"") + Table +
              QLatin1Char('"');
  if (Inactive) s += QStringLiteral(" INACTIVE");
  s += QStringLiteral("\r\n");
  if (Type >= 1 && Type <= 6) s += QLatin1String(events[Type - 1]);
  if (Sequence > 0) s += QStringLiteral(" POSITION ") + QString::number(Sequence);
  return s + QStringLiteral("\r\n") + Definition;
}

// Matches INTEG_ followed by digits only: INTEG_12 matches, but INTEG_X and MY_INTEG_1 do not.
// ReverseCheckConstraints and FinishTables treat a name that matches as one given by the product
// to an unnamed constraint.
bool FirebirdSystemName(const QString& Name) {
  static const QRegularExpression made(QStringLiteral("^INTEG_[0-9]+$"));
  return made.match(Name).hasMatch();
}

// --- Firebird ---------------------------------------------------------------------------

namespace {
// A shared filter for user relations, written against the alias r: the system flag is 0 or null.
// The column query appends it after its WHERE.
const QString kUserRelation =
    QStringLiteral("(r.rdb$system_flag = 0 or r.rdb$system_flag is null)");
} // namespace

TCatalogFirebird2::TCatalogFirebird2() {
  // The kinds of object this reader fills; the InterBase readers below add to this set.
  FObjectTypes = {cotTable, cotForeignKey, cotView, cotRoutine, cotGenerator, cotCheckConstraint};
  FColumnsTakeDomainParts = true;
}

// With no destination schema, the decoded name is kept as it is.
QString TCatalogFirebird2::TranslateDataType(const QString& AType) {
  return FDestSchema ? FDestSchema->TranslateDataType(AType, false) : AType;
}

// Tables are user relations without a view source. The list is cleared first, so repeated calls do
// not pile up names.
void TCatalogFirebird2::GetTableNames(QStringList& Names) {
  Names.clear();
  for (auto q = NewQuery(QStringLiteral(
           "select rdb$relation_name as table_name from rdb$relations where (rdb$system_flag = 0 "
           "or rdb$system_flag is null) and (rdb$view_source is null) order by rdb$relation_name"));
       !q->Eof(); q->Next())
    Names.append(q->NameValue(u"table_name"));
  // What this reader has no object for is named, not left out unseen.
  try {
    // One UNION ALL query names user domains (those not starting RDB$), exceptions, and triggers
    // that back no check constraint, and each is noted in FSkipped. An EQvError anywhere in it
    // drops every note, but the table names already gathered stay.
    for (auto q = NewQuery(QStringLiteral(
             "select 'domain' as kind, rdb$field_name as name from rdb$fields where "
             "(rdb$system_flag = 0 or rdb$system_flag is null) and rdb$field_name not starting "
             "'RDB$' union all select 'exception', rdb$exception_name from rdb$exceptions where "
             "(rdb$system_flag = 0 or rdb$system_flag is null) union all select 'trigger', "
             "t.rdb$trigger_name from rdb$triggers t where (t.rdb$system_flag = 0 or "
             "t.rdb$system_flag is null) and not exists (select 1 from rdb$check_constraints c "
             "where c.rdb$trigger_name = t.rdb$trigger_name)"));
         !q->Eof(); q->Next()) {
      const QString kind = q->NameValue(u"kind");
      // When Interbase() holds, triggers are not noted as skipped.
      if (kind == u"trigger" && Interbase()) continue;
      // Each note reads like "[exception] E_NAME: not read from this product".
      FSkipped.append(QLatin1Char('[') + kind + QStringLiteral("] ") + q->NameValue(u"name") +
                      (kind == u"domain" ? QStringLiteral(": domains are not read; its columns "
                                                          "take its type")
                                         : QStringLiteral(": not read from this product")));
    }
  } catch (const EQvError&) {
    // a catalogue without these relations has nothing to name
  }
}

// Views are the user relations that do have a view source, in name order.
void TCatalogFirebird2::GetViewNames(QStringList& Names) {
  Names.clear();
  for (auto q = NewQuery(QStringLiteral(
           "select rdb$relation_name as table_name from rdb$relations where (rdb$system_flag = 0 "
           "or rdb$system_flag is null) and (not (rdb$view_source is null)) order by "
           "rdb$relation_name"));
       !q->Eof(); q->Next())
    Names.append(q->NameValue(u"table_name"));
}

// schema_name is selected, but only the procedure name is kept, in the order the query returns the
// rows.
void TCatalogFirebird2::GetRoutineNames(QStringList& Names) {
  Names.clear();
  for (auto q = NewQuery(QStringLiteral(
           "select p.rdb$procedure_name as procedure_name, p.rdb$owner_name as schema_name from "
           "rdb$procedures p where (p.rdb$system_flag = 0 or p.rdb$system_flag is null)"));
       !q->Eof(); q->Next())
    Names.append(q->NameValue(u"procedure_name"));
}

void TCatalogFirebird2::GetGeneratorNames(QStringList& Names) {
  Names.clear();
  for (auto q = NewQuery(
           QStringLiteral("select rdb$generator_name as generator_name from rdb$generators where "
                          "rdb$system_flag = 0 or rdb$system_flag is null"));
       !q->Eof(); q->Next())
    Names.append(q->NameValue(u"generator_name"));
}

// Looks up a set name by id. No row, the name NONE or a failing query all give an empty string.
// ReverseTableColumns caches the result per id.
QString TCatalogFirebird2::CharacterSetName(int Id) {
  try {
    auto q = NewQuery(QStringLiteral("SELECT RDB$CHARACTER_SET_NAME AS NAME FROM "
                                     "RDB$CHARACTER_SETS C WHERE  C.RDB$CHARACTER_SET_ID = ") +
                      QString::number(Id));
    const QString n = q->Eof() ? QString() : q->NameValue(u"NAME");
    return SameText(n, u"NONE") ? QString() : n;
  } catch (const EQvError&) {
    return QString();
  }
}

// Looks up a collation by the pair of collation id and character set id, with the same empty
// results as CharacterSetName. The caller caches it under "set/collation".
QString TCatalogFirebird2::CollationName(int Collation, int CharacterSet) {
  try {
    auto q =
        NewQuery(QStringLiteral("SELECT RDB$COLLATION_NAME AS NAME FROM RDB$COLLATIONS C "
                                "WHERE C.RDB$COLLATION_ID = ") +
                 QString::number(Collation) + QStringLiteral(" AND   C.RDB$CHARACTER_SET_ID = ") +
                 QString::number(CharacterSet));
    const QString n = q->Eof() ? QString() : q->NameValue(u"NAME");
    return SameText(n, u"NONE") ? QString() : n;
  } catch (const EQvError&) {
    return QString();
  }
}

// With several rows the last one wins, and with none the result is empty. The name is trimmed so
// it compares with the per-column names through SameText.
QString TCatalogFirebird2::DatabaseCharset() {
  QString name;
  for (auto d = NewQuery(QStringLiteral("select rdb$character_set_name as charset from "
                                        "rdb$database"));
       !d->Eof(); d->Next())
    name = d->StringValue(u"charset").trimmed();
  return name;
}

// One query returns a row per column, ordered by table and position, with the column's own values
// taken first and those of its field source after them. Each row adds a column to its model table,
// and rows for tables not in the model are skipped.
void TCatalogFirebird2::ReverseTableColumns() {
  // A column in the database's own character set names none, as a model
  // column written without one is made.
  const QString databaseCharset = DatabaseCharset();
  // Not-null flags and defaults may sit on the domain a column is made of;
  // as domains are not read, the column takes them.
  auto q = NewQuery(
      QStringLiteral(
          "select r.rdb$relation_name as table_name, r.rdb$field_position as ordinal_pos, "
          "r.rdb$field_name as column_name, r.rdb$field_source as column_name_link, "
          "r.rdb$description as description, coalesce(r.rdb$default_source, f.rdb$default_source) "
          "as default_value, coalesce(r.rdb$null_flag, f.rdb$null_flag) as nullable, "
          "f.rdb$field_length as charlength, f.rdb$character_length as character_len, "
          "f.rdb$field_precision as numeric_precision, f.rdb$field_scale as numeric_scale, "
          "f.rdb$field_type as data_type, f.rdb$field_sub_type as data_subtype, "
          "coalesce(r.rdb$collation_id, f.rdb$collation_id) as collation_id, "
          "f.rdb$character_set_id as character_set_id, f.rdb$validation_source as check_condition, "
          "f.rdb$computed_source as computed_source, f.rdb$segment_length as segment_length, "
          "f.rdb$dimensions as dimensions from rdb$relation_fields r left join rdb$fields f on "
          "f.rdb$field_name = r.rdb$field_source where ") +
      kUserRelation + QStringLiteral(" order by r.rdb$relation_name, r.rdb$field_position"));
  // Cache keys are the set id as text, and "set/collation" such as "4/3", so each set or pair is
  // queried at most once per call.
  QHash<QString, QString> charsets, collations;
  for (; !q->Eof(); q->Next()) {
    TCatalogTable* t = GetCatalogTable(q->NameValue(u"table_name"));
    if (!t) continue;
    TCatalogColumn* c = t->FColumns.Add(q->NameValue(u"column_name"));
    const int code = q->IntegerValue(u"data_type");
    const int sub = q->IntegerValue(u"data_subtype");
    QString type = FirebirdTypeName(code, sub);
    // A computed source that is null or only blank leaves the decoded type in place.
    const QString computed = q->StringValue(u"computed_source");
    // A computed column is a type of its own in the definitions.
    if (!q->IsNull(u"computed_source") && !computed.trimmed().isEmpty())
      type = QStringLiteral("COMPUTED_COLUMN");
    c->FOrdinalPosition = q->IntegerValue(u"ordinal_pos");
    // A null flag of 1 means NOT NULL; null or any other value leaves the column nullable.
    c->FNullable = q->IntegerValue(u"nullable") != 1;
    c->FDescription = q->IsNull(u"description") ? QString() : q->StringValue(u"description");
    // The stored length counts bytes; a character type is as long as its
    // characters (a UTF8 VARCHAR(10) holds 40 bytes).
    const bool chars = code == 14 || code == 37 || code == 40;
    const int length = chars && !q->IsNull(u"character_len") ? q->IntegerValue(u"character_len")
                                                             : q->IntegerValue(u"charlength");
    c->WriteIntegerProperty(QStringLiteral("LENGTH"), length);
    c->WriteIntegerProperty(QStringLiteral("LENGTH"), q->IntegerValue(u"numeric_precision"));
    // The scale is stored as a negative number or zero, so -2 is written as DECIMALS 2.
    c->WriteIntegerProperty(QStringLiteral("DECIMALS"),
                            std::abs(q->IntegerValue(u"numeric_scale")));
    // The subtype is written as text, and only when it is not null.
    if (!q->IsNull(u"data_subtype"))
      c->WriteStringProperty(QStringLiteral("SUBTYPE"), QString::number(sub));
    if (!q->IsNull(u"segment_length"))
      c->WriteStringProperty(QStringLiteral("SEGMENTSIZE"), q->StringValue(u"segment_length"));
    // CHARACTERSET is written only when the set differs from the database's own. COLLATE is tested
    // only inside this branch, so a column with no set id never gets a collation.
    if (!q->IsNull(u"character_set_id")) {
      const int cs = q->IntegerValue(u"character_set_id");
      const QString csKey = QString::number(cs);
      if (!charsets.contains(csKey)) charsets.insert(csKey, CharacterSetName(cs));
      if (!SameText(charsets.value(csKey), databaseCharset))
        c->WriteStringProperty(QStringLiteral("CHARACTERSET"), charsets.value(csKey));
      if (!FIgnoreCollationFlag && !q->IsNull(u"collation_id")) {
        const QString key = csKey + QLatin1Char('/') + q->StringValue(u"collation_id");
        if (!collations.contains(key))
          collations.insert(key, CollationName(q->IntegerValue(u"collation_id"), cs));
        // The character set's default collation bears the set's name and is
        // implied; written out it would follow a BLOB's segment size, where
        // the product takes no collation.
        if (!SameText(collations.value(key), charsets.value(csKey)))
          c->WriteStringProperty(QStringLiteral("COLLATE"), collations.value(key));
      }
    }
    // The stored source keeps the brackets the definition writes itself.
    if (type == u"COMPUTED_COLUMN")
      c->WriteStringProperty(QStringLiteral("STATEMENT"), StripBracketPairs(computed));
    // An array column reads its bounds through its field source name, one row per dimension in
    // order, for example "10,0:5".
    if (!q->IsNull(u"dimensions") && q->IntegerValue(u"dimensions") > 0) {
      QList<std::pair<int, int>> bounds;
      for (auto d = NewQuery(QStringLiteral("SELECT RDB$DIMENSION, RDB$LOWER_BOUND, "
                                            "RDB$UPPER_BOUND FROM RDB$FIELD_DIMENSIONS WHERE  "
                                            "RDB$FIELD_NAME = ") +
                             Quote(q->NameValue(u"column_name_link")) +
                             QStringLiteral(" ORDER BY RDB$DIMENSION"));
           !d->Eof(); d->Next())
        bounds.append({d->IntegerValue(u"RDB$LOWER_BOUND"), d->IntegerValue(u"RDB$UPPER_BOUND")});
      c->WriteStringProperty(QStringLiteral("DIMENSION"), FirebirdDimensions(bounds));
    }
    if (!q->IsNull(u"check_condition")) {
      QString check = q->StringValue(u"check_condition");
      // When an InterBase source starts "check(" with no blank, the first five characters go,
      // leaving "(...)" for FirebirdCheck to strip.
      if (Interbase() && check.left(6).compare(u"check(", Qt::CaseInsensitive) == 0)
        check = check.mid(5);
      // The keyword of the stored source would be written twice.
      c->WriteStringProperty(QStringLiteral("CHECK"), FirebirdCheck(check));
    }
    // The default goes through FirebirdDefault, which trims only when Interbase() is false.
    if (!q->IsNull(u"default_value"))
      c->WriteStringProperty(QStringLiteral("DEFAULT"),
                             FirebirdDefault(q->StringValue(u"default_value"), !Interbase()));
    // The data type is set last, after translation; COMPUTED_COLUMN goes through TranslateDataType
    // too.
    c->FDataType = TranslateDataType(type);
  }
}

// Reads the indexes that back no relation constraint. There is one row per key segment, ordered by
// index and position, so columns arrive in key order. The left join leaves the column null for an
// index with no segments.
void TCatalogFirebird2::ReverseIndexes() {
  for (auto q = NewQuery(QStringLiteral(
           "select i.rdb$relation_name as table_name, i.rdb$unique_flag as unique_flag, "
           "i.rdb$index_type as index_type, i.rdb$index_name as index_name, s.rdb$field_name as "
           "column_name, i.rdb$description as description, i.rdb$expression_source as "
           "expression from rdb$indices i join rdb$relations r on r.rdb$relation_name = "
           "i.rdb$relation_name left join rdb$index_segments s on s.rdb$index_name = "
           "i.rdb$index_name where (i.rdb$system_flag = 0 or i.rdb$system_flag is null) and not "
           "exists (select 1 from rdb$relation_constraints c where c.rdb$index_name = "
           "i.rdb$index_name) order by i.rdb$index_name, s.rdb$field_position"));
       !q->Eof(); q->Next()) {
    TCatalogTable* t = GetCatalogTable(q->NameValue(u"table_name"));
    const QString name = q->NameValue(u"index_name");
    // Indexes of tables not in the model, and those AcceptIndex refuses, are dropped before any
    // note is made.
    if (!t || !AcceptIndex(name)) continue;
    if (q->IsNull(u"column_name")) {
      FSkipped.append(QStringLiteral("[index] ") + t->Name() + QLatin1Char('.') + name +
                      QStringLiteral(": its key is an expression"));
      continue;
    }
    // The first row of an index creates it and sets its unique flag and comment; later rows only
    // append columns.
    TCatalogIndex* i = t->FIndexes.LocateObject(name);
    if (!i) {
      i = t->FIndexes.Add(name);
      i->FUnique = q->IntegerValue(u"unique_flag") == 1;
      i->FComment = q->IsNull(u"description") ? QString() : q->StringValue(u"description");
    }
    i->FColumns.append(q->NameValue(u"column_name"));
    // An index type of 1 gives DESC and anything else ASC. One entry is added per column, so
    // FKeyOrder stays parallel to FColumns.
    i->FKeyOrder.append(q->IntegerValue(u"index_type") == 1 ? QStringLiteral("DESC")
                                                            : QStringLiteral("ASC"));
  }
}

// Serves both primary keys and unique constraints; Type is quoted into the query. Rows are ordered
// by index and segment position, and each adds one column to the index that GetIndexKey returns
// for the constraint name.
void TCatalogFirebird2::ReadKeyConstraints(const QString& Type) {
  for (auto q = NewQuery(
           QStringLiteral("select c.rdb$constraint_name as constraint_name, c.rdb$relation_name "
                          "as table_name, s.rdb$field_name as column_name from "
                          "rdb$relation_constraints c join rdb$relations r on "
                          "r.rdb$relation_name = c.rdb$relation_name join rdb$index_segments s "
                          "on s.rdb$index_name = c.rdb$index_name where c.rdb$constraint_type = ") +
           Quote(Type) + QStringLiteral(" order by c.rdb$index_name, s.rdb$field_position"));
       !q->Eof(); q->Next()) {
    TCatalogTable* t = GetCatalogTable(q->NameValue(u"table_name"));
    if (!t) continue;
    TCatalogIndex* i = t->FIndexes.GetIndexKey(q->NameValue(u"constraint_name"));
    // Primary keys go through SetPrimary and AppendColumn. Unique constraints are flagged as
    // unique and as constraints, and their columns go straight into FColumns.
    if (Type == u"PRIMARY KEY") {
      i->SetPrimary(true);
      i->AppendColumn(q->NameValue(u"column_name"));
    } else {
      i->FUnique = true;
      i->FConstraint = true;
      i->FColumns.append(q->NameValue(u"column_name"));
    }
  }
}

void TCatalogFirebird2::ReversePrimaryKeys() {
  ReadKeyConstraints(QStringLiteral("PRIMARY KEY"));
}

void TCatalogFirebird2::ReverseUniqueConstraints() {
  ReadKeyConstraints(QStringLiteral("UNIQUE"));
}

// An unnamed check over one column is that column's own check, as a column's
// CHECK clause (and a domain's, with the column read as its type) is written
// and stored alike: read as a table constraint it would differ from the
// model it was made from.
void TCatalogFirebird2::ReverseCheckConstraints() {
  // Only checks whose trigger has type 1 are read. first_field and last_field are the least and
  // greatest column that trigger depends on in its table, and they are equal when exactly one
  // column is used.
  QSet<QString> done; // constraints taken by their column
  for (auto q = NewQuery(QStringLiteral(
           "select c.rdb$constraint_name as constraint_name, c.rdb$relation_name as table_name, "
           "(select min(d.rdb$field_name) from rdb$dependencies d where d.rdb$dependent_name = "
           "t.rdb$trigger_name and d.rdb$depended_on_name = c.rdb$relation_name) as first_field, "
           "(select max(d.rdb$field_name) from rdb$dependencies d where d.rdb$dependent_name = "
           "t.rdb$trigger_name and d.rdb$depended_on_name = c.rdb$relation_name) as last_field, "
           "t.rdb$trigger_source as definition from rdb$check_constraints cc join "
           "rdb$relation_constraints c on c.rdb$constraint_name = cc.rdb$constraint_name join "
           "rdb$relations r on r.rdb$relation_name = c.rdb$relation_name join rdb$triggers t on "
           "t.rdb$trigger_name = cc.rdb$trigger_name where c.rdb$constraint_type = 'CHECK' and "
           "t.rdb$trigger_type = 1"));
       !q->Eof(); q->Next()) {
    TCatalogTable* t = GetCatalogTable(q->NameValue(u"table_name"));
    const QString name = q->NameValue(u"constraint_name");
    // A row is skipped when its table is not in the model, when it is already a table check, or
    // when it has already moved to a column.
    if (!t || t->FCheckConstraints.LocateObject(name) || done.contains(name)) continue;
    const QString check = FirebirdCheck(q->StringValue(u"definition"));
    const QString field = q->NameValue(u"first_field");
    // A check moves to its column only when its name is INTEG_n, it uses exactly one field, that
    // column exists and the column has no CHECK yet. INTEG_7 over PRICE alone becomes PRICE's
    // check, while a check already on the column keeps the constraint at table level.
    if (FirebirdSystemName(name) && !field.isEmpty() && field == q->NameValue(u"last_field"))
      if (TCatalogColumn* c = t->FColumns.LocateObject(field))
        if (c->FDataTypeProperties.GetValue(u"CHECK").isEmpty()) {
          c->WriteStringProperty(QStringLiteral("CHECK"), check);
          done.insert(name);
          continue;
        }
    t->FCheckConstraints.Add(name)->FDefinition = check;
  }
}

// Each row pairs a child key segment with the parent key segment at the same position. The
// ordering keeps the pairs aligned, so the source and target column lists match one to one.
void TCatalogFirebird2::ReverseForeignKeys() {
  for (auto q = NewQuery(QStringLiteral(
           "select c.rdb$constraint_name as constraint_name, c.rdb$relation_name as "
           "fk_table_name, s.rdb$field_name as fk_column_name, c.rdb$index_name as index_name, "
           "pc.rdb$relation_name as pk_table_name, ps.rdb$field_name as pk_column_name, "
           "rc.rdb$const_name_uq as name_ref, rc.rdb$update_rule as update_rule, "
           "rc.rdb$delete_rule as delete_rule, i.rdb$description as description from "
           "rdb$relation_constraints c join rdb$ref_constraints rc on rc.rdb$constraint_name = "
           "c.rdb$constraint_name join rdb$relation_constraints pc on pc.rdb$constraint_name = "
           "rc.rdb$const_name_uq join rdb$indices i on i.rdb$index_name = c.rdb$index_name join "
           "rdb$index_segments s on s.rdb$index_name = c.rdb$index_name join rdb$index_segments "
           "ps on ps.rdb$index_name = pc.rdb$index_name and ps.rdb$field_position = "
           "s.rdb$field_position where c.rdb$constraint_type = 'FOREIGN KEY' order by "
           "c.rdb$index_name, s.rdb$field_position"));
       !q->Eof(); q->Next()) {
    const QString child = q->NameValue(u"fk_table_name");
    TCatalogTable* t = GetCatalogTable(child);
    if (!t) continue;
    const QString name = q->NameValue(u"constraint_name");
    // The first row of a constraint creates it and sets the tables, the parent key and the rules;
    // later rows only append column pairs.
    TCatalogForeignKey* k = t->FForeignKeys.GetConstraint(name, child);
    if (!k) {
      k = t->FForeignKeys.Add(name);
      // FSourceTable takes the referenced table and FTargetTable the child that holds the key.
      k->FSourceTable = q->NameValue(u"pk_table_name");
      k->FTargetTable = child;
      // FParentKey is the name of the referenced key constraint; FinishTables points it at that
      // key's new name.
      k->FParentKey = q->NameValue(u"name_ref");
      k->FUpdateRule = q->NameValue(u"update_rule");
      k->FDeleteRule = q->NameValue(u"delete_rule");
    }
    k->FSourceCols.append(q->NameValue(u"pk_column_name"));
    k->FTargetCols.append(q->NameValue(u"fk_column_name"));
  }
}

// Made-up constraint names are given names of the model's own kind, unique in
// the database and within the product's 31 characters; foreign keys follow
// their parent key to its new name.
void TCatalogFirebird2::FinishTables() {
  // The first pass gathers every index, check and foreign key name in upper case, so new names are
  // unique across the database whatever their case.
  QSet<QString> used;
  FCatalogTables.ForEach([&](TCatalogTable* t) {
    for (int i = 0; i < t->FIndexes.Count(); ++i)
      used.insert(UpperCase(t->FIndexes.Items(i)->Name()));
    for (int i = 0; i < t->FCheckConstraints.Count(); ++i)
      used.insert(UpperCase(t->FCheckConstraints.Items(i)->Name()));
    for (int i = 0; i < t->FForeignKeys.Count(); ++i)
      used.insert(UpperCase(t->FForeignKeys.Items(i)->Name()));
  });
  // The prefix and table name are cut to 31 characters. On a clash the suffix _2, _3 and so on is
  // tried, with the base shortened to keep 31. If PK_ORDERS is taken, the next is PK_ORDERS_2.
  // Each new name is added to used.
  auto fresh = [&](const QString& Prefix, const QString& Table) {
    const QString base = (Prefix + Table).left(31);
    QString name = base;
    for (int n = 2; used.contains(UpperCase(name)); ++n) {
      const QString suffix = QLatin1Char('_') + QString::number(n);
      name = base.left(31 - suffix.size()) + suffix;
    }
    used.insert(UpperCase(name));
    return name;
  };
  QHash<QString, QString> renamed; // old key name -> new, for the parent keys
  // The second pass renames INTEG_ indexes to PK_ or UQ_ by their primary flag, and INTEG_ checks
  // to CK_. Old key names map to new ones in upper case.
  FCatalogTables.ForEach([&](TCatalogTable* t) {
    for (int i = 0; i < t->FIndexes.Count(); ++i) {
      TCatalogIndex* x = t->FIndexes.Items(i);
      if (!FirebirdSystemName(x->Name())) continue;
      const QString name =
          fresh(x->FPrimary ? QStringLiteral("PK_") : QStringLiteral("UQ_"), t->Name());
      renamed.insert(UpperCase(x->Name()), name);
      x->SetName(name);
    }
    for (int i = 0; i < t->FCheckConstraints.Count(); ++i) {
      TCatalogCheckConstraint* c = t->FCheckConstraints.Items(i);
      if (FirebirdSystemName(c->Name())) c->SetName(fresh(QStringLiteral("CK_"), t->Name()));
    }
  });
  // A separate third pass, so every parent key is renamed before any foreign key looks it up,
  // whatever order the tables come in.
  FCatalogTables.ForEach([&](TCatalogTable* t) {
    for (int i = 0; i < t->FForeignKeys.Count(); ++i) {
      TCatalogForeignKey* k = t->FForeignKeys.Items(i);
      if (FirebirdSystemName(k->Name())) k->SetName(fresh(QStringLiteral("FK_"), t->Name()));
      // A parent key that was not renamed keeps its name through the default value.
      k->FParentKey = renamed.value(UpperCase(k->FParentKey), k->FParentKey);
    }
  });
}

// Column names of a view in position order. A failing query gives an empty list, so the script is
// written with no column list.
QStringList TCatalogFirebird2::ViewColumns(const QString& View) {
  QStringList names;
  try {
    for (auto q = NewQuery(QStringLiteral("select rf.rdb$field_name as field_name from "
                                          "rdb$relation_fields rf where rf.rdb$relation_name = ") +
                           Quote(View) +
                           QStringLiteral(" and (rf.rdb$system_flag = 0 or rf.rdb$system_flag is "
                                          "null) order by rf.rdb$field_position"));
         !q->Eof(); q->Next())
      names.append(q->NameValue(u"field_name"));
  } catch (const EQvError&) {
    names.clear();
  }
  return names;
}

// Each view gets a script built from its name, its columns and its stored source. The description
// is set only when Interbase() holds.
void TCatalogFirebird2::ReverseViews() {
  for (auto q = NewQuery(QStringLiteral(
           "select r.rdb$relation_name as view_name, r.rdb$view_source as definition, "
           "r.rdb$description as view_comment from rdb$relations r where "
           "(r.rdb$system_flag = 0 or r.rdb$system_flag is null) and r.rdb$view_source is not "
           "null"));
       !q->Eof(); q->Next()) {
    const QString name = q->NameValue(u"view_name");
    if (TCatalogView* v = GetCatalogView(name)) {
      v->SetScript(FirebirdViewScript(name, ViewColumns(name), q->StringValue(u"definition")));
      if (Interbase())
        v->FDescription = q->IsNull(u"view_comment") ? QString() : q->StringValue(u"view_comment");
    }
  }
}

// Three queries run in turn: every parameter, grouped by upper-cased procedure name; each
// procedure source, made into a script; and the call dependencies, used to order FRoutineOrder.
void TCatalogFirebird2::ReverseRoutines() {
  // The parameters of every procedure in one query, dealt out by name; one
  // in the database's own character set names none, as its columns do.
  const QString databaseCharset = DatabaseCharset();
  QHash<QString, QList<TFirebirdParameter>> parameters;
  for (auto q = NewQuery(QStringLiteral(
           "select pp.rdb$procedure_name as procedure_name, pp.rdb$parameter_name as "
           "parameter_name, pp.rdb$parameter_type as parameter_type, f.rdb$field_type as "
           "field_type, f.rdb$field_sub_type as field_sub_type, f.rdb$character_length as "
           "char_len, f.rdb$field_precision as field_precision, f.rdb$field_scale as "
           "field_scale, f.rdb$segment_length as segment_length, cs.rdb$character_set_name as "
           "character_set_name from rdb$procedure_parameters pp join rdb$fields f on "
           "f.rdb$field_name = pp.rdb$field_source left join rdb$character_sets cs on "
           "cs.rdb$character_set_id = f.rdb$character_set_id order by pp.rdb$procedure_name, "
           "pp.rdb$parameter_type, pp.rdb$parameter_number"));
       !q->Eof(); q->Next()) {
    TFirebirdParameter p;
    p.Name = q->NameValue(u"parameter_name");
    // A parameter type of 0 marks an input; any other value an output.
    p.Output = q->IntegerValue(u"parameter_type") != 0;
    p.FieldType = q->IntegerValue(u"field_type");
    p.SubType = q->IntegerValue(u"field_sub_type");
    p.CharLength = q->IntegerValue(u"char_len");
    p.Precision = q->IntegerValue(u"field_precision");
    p.Scale = q->IntegerValue(u"field_scale");
    p.SegmentLength = q->IntegerValue(u"segment_length");
    p.CharacterSet = q->NameValue(u"character_set_name");
    if (SameText(p.CharacterSet, databaseCharset)) p.CharacterSet.clear();
    // The key is upper-cased so the lookup below finds the list whatever the case of the name.
    parameters[UpperCase(q->NameValue(u"procedure_name"))].append(p);
  }
  for (auto q = NewQuery(QStringLiteral(
           "select p.rdb$procedure_name as procedure_name, p.rdb$procedure_source as definition "
           "from rdb$procedures p where (p.rdb$system_flag = 0 or p.rdb$system_flag is null)"));
       !q->Eof(); q->Next()) {
    const QString name = q->NameValue(u"procedure_name");
    // Procedures not in the model get no script; one with no parameters gets an empty list.
    if (TCatalogRoutine* r = GetCatalogRoutine(name))
      r->SetScript(FirebirdProcedureScript(name, parameters.value(UpperCase(name)),
                                           q->StringValue(u"definition")));
  } // Callees before callers: a procedure cannot be made before one it calls.
  // Maps each upper-cased caller to its callees, taking only rows where both the dependent and the
  // depended-on type are 5.
  QMultiHash<QString, QString> calls;
  for (auto q = NewQuery(QStringLiteral(
           "select distinct rdb$dependent_name as caller, rdb$depended_on_name as callee from "
           "rdb$dependencies where rdb$dependent_type = 5 and rdb$depended_on_type = 5"));
       !q->Eof(); q->Next())
    calls.insert(UpperCase(q->NameValue(u"caller")), UpperCase(q->NameValue(u"callee")));
  FRoutineOrder.clear();
  QSet<QString> placed, visiting;
  // Depth first: each callee in the model is placed before its caller. The visiting set ends
  // recursion on a cycle, so every routine in the model is appended exactly once, under the name
  // the model holds. Callees not in the model are passed over.
  std::function<void(const QString&)> place = [&](const QString& Name) {
    const QString key = UpperCase(Name);
    if (placed.contains(key) || visiting.contains(key)) return;
    visiting.insert(key);
    for (const QString& callee : calls.values(key))
      if (TCatalogRoutine* r = GetCatalogRoutine(callee)) place(r->Name());
    visiting.remove(key);
    placed.insert(key);
    FRoutineOrder.append(Name);
  };
  // Starts from each model routine in Names() order; that order decides the places of routines
  // that call each other in neither direction.
  for (const QString& name : FCatalogRoutines.Names())
    place(name);
}

// --- InterBase ----------------------------------------------------------------------------

TCatalogInterbase7::TCatalogInterbase7() {
  // InterBase 7 also reads triggers.
  FObjectTypes.Include(cotTrigger);
}

// Reads user triggers that back no check constraint. Each is added to its model table with a
// script built by InterbaseTriggerScript; an inactive flag of 1 marks it INACTIVE, and a null
// comment becomes empty.
void TCatalogInterbase7::ReverseTableTriggers() {
  for (auto q = NewQuery(QStringLiteral(
           "select t.rdb$trigger_name as trigger_name, t.rdb$relation_name as table_name, "
           "t.rdb$trigger_type as trigger_type, t.rdb$trigger_sequence as trigger_sequence, "
           "t.rdb$trigger_source as definition, t.rdb$trigger_inactive trigger_inactive, "
           "t.rdb$description as trigger_comment from rdb$relations r, rdb$triggers t where "
           "t.rdb$relation_name = r.rdb$relation_name and (t.rdb$system_flag = 0 or "
           "t.rdb$system_flag is null) and (NOT EXISTS      (SELECT * FROM rdb$check_constraints "
           "chk_con       WHERE t.rdb$trigger_name = chk_con.rdb$trigger_name) )"));
       !q->Eof(); q->Next()) {
    TCatalogTable* t = GetCatalogTable(q->NameValue(u"table_name"));
    if (!t) continue;
    const QString name = q->NameValue(u"trigger_name");
    TCatalogTrigger* g = t->FTriggers.Add(name);
    g->SetScript(InterbaseTriggerScript(
        name, t->Name(), q->IntegerValue(u"trigger_type"), q->IntegerValue(u"trigger_sequence"),
        q->IntegerValue(u"trigger_inactive") == 1, q->StringValue(u"definition")));
    g->FComment = q->IsNull(u"trigger_comment") ? QString() : q->StringValue(u"trigger_comment");
  }
}

TCatalogInterbase2007::TCatalogInterbase2007() {
  // InterBase 2007 also reads table comments.
  FObjectTypes.Include(cotTableComment);
}

// Only non-view relations that have a description are read. Each sets FComments on its model
// table, and tables not in the model are passed over.
void TCatalogInterbase2007::ReverseTableComments() {
  for (auto q = NewQuery(QStringLiteral(
           "select distinct rdb$relation_name as table_name, rdb$description as table_comment "
           "from rdb$relations where (rdb$system_flag = 0 or rdb$system_flag is null) and "
           "(rdb$view_source is null) and (not rdb$description is null)order by "
           "rdb$relation_name"));
       !q->Eof(); q->Next())
    if (TCatalogTable* t = GetCatalogTable(q->NameValue(u"table_name")))
      t->FComments = q->StringValue(u"table_comment");
}
