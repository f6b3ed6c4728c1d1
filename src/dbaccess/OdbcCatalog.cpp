#include "dbaccess/OdbcCatalog.h"

#include "foundation/Errors.h"

#include <QHash>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <vector>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t),
              "the driver manager's wide characters are UTF-16");

int OdbcTypeToAdoCode(int SqlType) {
  switch (SqlType) {
  case SQL_CHAR:
    return 129; // adChar
  case SQL_VARCHAR:
    return 200; // adVarChar
  case SQL_LONGVARCHAR:
    return 201; // adLongVarChar
  case SQL_WCHAR:
    return 130; // adWChar
  case SQL_WVARCHAR:
    return 202; // adVarWChar
  case SQL_WLONGVARCHAR:
    return 203; // adLongVarWChar
  case SQL_DECIMAL:
  case SQL_NUMERIC:
    return 131; // adNumeric
  case SQL_SMALLINT:
    return 2; // adSmallInt
  case SQL_INTEGER:
    return 3; // adInteger
  case SQL_REAL:
    return 4; // adSingle
  case SQL_FLOAT:
  case SQL_DOUBLE:
    return 5; // adDouble
  case SQL_BIT:
    return 11; // adBoolean
  case SQL_TINYINT:
    return 16; // adTinyInt
  case SQL_BIGINT:
    return 20; // adBigInt
  case SQL_BINARY:
    return 128; // adBinary
  case SQL_VARBINARY:
    return 204; // adVarBinary
  case SQL_LONGVARBINARY:
    return 205; // adLongVarBinary
  case SQL_TYPE_DATE:
  case SQL_DATE:
    return 133; // adDBDate
  case SQL_TYPE_TIME:
  case SQL_TIME:
    return 134; // adDBTime
  case SQL_TYPE_TIMESTAMP:
  case SQL_TIMESTAMP:
    return 135; // adDBTimeStamp
  case SQL_GUID:
    return 72; // adGUID
  default:
    return 13; // adIUnknown
  }
}

QString OdbcPatternLiteral(const QString& Value, const QString& Escape) {
  if (Escape.isEmpty()) return Value;
  QString out;
  for (const QChar c : Value) {
    if (c == QLatin1Char('%') || c == QLatin1Char('_') || Escape.contains(c)) out += Escape;
    out += c;
  }
  return out;
}

namespace {

class TStatement {
public:
  explicit TStatement(SQLHDBC Dbc) : FDbc(Dbc) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, Dbc, &FStmt)))
      Fail(SQL_HANDLE_DBC, Dbc, QStringLiteral("Cannot read the catalogue"));
  }
  ~TStatement() { SQLFreeHandle(SQL_HANDLE_STMT, FStmt); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  SQLHSTMT Handle() const { return FStmt; }
  void Check(SQLRETURN Rc, const QString& What) const {
    if (!SQL_SUCCEEDED(Rc)) Fail(SQL_HANDLE_STMT, FStmt, What);
  }

  // Every row of the result as texts and integers, by the driver's names.
  std::unique_ptr<TDbRowset> Rows() const {
    SQLSMALLINT count = 0;
    Check(SQLNumResultCols(FStmt, &count), QStringLiteral("Reading the catalogue failed"));
    QStringList names;
    for (SQLSMALLINT i = 1; i <= count; ++i) {
      SQLWCHAR name[256];
      SQLSMALLINT length = 0;
      SQLDescribeColW(FStmt, static_cast<SQLUSMALLINT>(i), name, 255, &length, nullptr, nullptr,
                      nullptr, nullptr);
      names.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(name),
                                      std::min<SQLSMALLINT>(length, 255)));
    }
    auto rows = std::make_unique<TDbRowset>(names);
    for (;;) {
      const SQLRETURN rc = SQLFetch(FStmt);
      if (rc == SQL_NO_DATA) break;
      Check(rc, QStringLiteral("Reading the catalogue failed"));
      QList<QVariant> row;
      for (SQLSMALLINT i = 1; i <= count; ++i)
        row.append(Text(static_cast<SQLUSMALLINT>(i)));
      rows->AddRow(std::move(row));
    }
    return rows;
  }

  [[noreturn]] static void Fail(SQLSMALLINT Type, SQLHANDLE Handle, const QString& What) {
    QStringList messages;
    SQLWCHAR state[6], text[1024];
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT i = 1;
         SQL_SUCCEEDED(SQLGetDiagRecW(Type, Handle, i, state, &native, text, 1023, &length)); ++i)
      messages.append(QString::fromUtf16(reinterpret_cast<const char16_t*>(text),
                                         std::min<SQLSMALLINT>(length, 1023))
                          .trimmed());
    throw EQvError(
        What + QStringLiteral(": ") +
        (messages.isEmpty() ? QStringLiteral("unknown error") : messages.join(QLatin1Char(' '))));
  }

private:
  // Null stays Null; long texts come in pieces.
  QVariant Text(SQLUSMALLINT Column) const {
    QString value;
    std::vector<SQLWCHAR> buffer(2048);
    for (;;) {
      SQLLEN indicator = 0;
      const SQLRETURN rc =
          SQLGetData(FStmt, Column, SQL_C_WCHAR, buffer.data(),
                     static_cast<SQLLEN>(buffer.size() * sizeof(SQLWCHAR)), &indicator);
      if (rc == SQL_NO_DATA) break;
      Check(rc, QStringLiteral("Reading the catalogue failed"));
      if (indicator == SQL_NULL_DATA) return {};
      const qsizetype got =
          indicator == SQL_NO_TOTAL ||
                  indicator >= static_cast<SQLLEN>(buffer.size() * sizeof(SQLWCHAR))
              ? static_cast<qsizetype>(buffer.size() - 1)
              : static_cast<qsizetype>(indicator / sizeof(SQLWCHAR));
      value += QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), got);
      if (rc == SQL_SUCCESS) break;
    }
    return value;
  }

  SQLHDBC FDbc;
  SQLHSTMT FStmt = nullptr;
};

// Arguments in the driver's character width; an empty text is no argument.
struct TArg {
  explicit TArg(const QString& Value) : FNull(Value.isEmpty()), FText(Value) {}
  SQLWCHAR* Data() {
    return FNull ? nullptr
                 : const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(FText.utf16()));
  }
  SQLSMALLINT Length() const { return FNull ? 0 : static_cast<SQLSMALLINT>(FText.size()); }
  bool FNull;
  QString FText;
};

QString Restriction(const QStringList& R, int Index) {
  return Index < R.size() ? R[Index] : QString();
}

// A driver without schemas (MariaDB's) keeps each database as a catalogue:
// the reads stay in the database connected to, as a schema filter would.
QString OwnCatalog(SQLHDBC Dbc) {
  SQLUINTEGER usage = 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(Dbc, SQL_SCHEMA_USAGE, &usage, sizeof(usage), nullptr)) ||
      usage != 0)
    return QString();
  SQLWCHAR text[256] = {};
  SQLINTEGER length = 0;
  if (!SQL_SUCCEEDED(
          SQLGetConnectAttrW(Dbc, SQL_ATTR_CURRENT_CATALOG, text, sizeof(text) - 2, &length)))
    return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text),
                            std::min<qsizetype>(length / sizeof(SQLWCHAR), 255));
}

QString PatternEscape(SQLHDBC Dbc) {
  SQLWCHAR text[8] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(Dbc, SQL_SEARCH_PATTERN_ESCAPE, text, sizeof(text), &length)))
    return QString();
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text),
                            std::min<qsizetype>(length / sizeof(SQLWCHAR), 7));
}

// Copies the named source columns into a rowset with the usual names.
std::unique_ptr<TDbRowset> Rename(TDbRowset& Source,
                                  const QList<std::pair<QString, QString>>& Map) {
  QStringList names;
  QList<int> from;
  for (const auto& [to, src] : Map) {
    names.append(to);
    from.append(src.isEmpty() ? -1 : Source.FindField(src));
  }
  auto out = std::make_unique<TDbRowset>(names);
  for (; !Source.Eof(); Source.Next()) {
    QList<QVariant> row;
    for (int f : from)
      row.append(f < 0 ? QVariant() : Source.Value(f));
    out->AddRow(std::move(row));
  }
  return out;
}

QString RuleText(const QVariant& Code) {
  if (Code.isNull()) return QString();
  switch (Code.toInt()) {
  case SQL_CASCADE:
    return QStringLiteral("CASCADE");
  case SQL_RESTRICT:
    return QStringLiteral("RESTRICT");
  case SQL_SET_NULL:
    return QStringLiteral("SET NULL");
  case SQL_SET_DEFAULT:
    return QStringLiteral("SET DEFAULT");
  default:
    return QStringLiteral("NO ACTION");
  }
}

} // namespace

std::unique_ptr<TDbRowset> OdbcCatalogRowset(void* Connection, TSchemaInfo Kind,
                                             const QStringList& R) {
  auto dbc = static_cast<SQLHDBC>(Connection);
  TStatement st(dbc);
  const QString escape = PatternEscape(dbc);
  TArg catalog(OwnCatalog(dbc));
  // Every driver takes "%" for "any"; not all of them take a missing argument.
  auto pattern = [&](const QString& Value) {
    return Value.isEmpty() ? QStringLiteral("%") : OdbcPatternLiteral(Value, escape);
  };
  const QString failed = QStringLiteral("Reading the catalogue failed");
  switch (Kind) {
  case siSchemata: {
    TArg all(QStringLiteral(SQL_ALL_SCHEMAS));
    // The schema list call wants empty texts, not missing arguments.
    SQLWCHAR blank[1] = {0};
    st.Check(SQLTablesW(st.Handle(), blank, 0, all.Data(), all.Length(), blank, 0, blank, 0),
             failed);
    auto rows = st.Rows();
    return Rename(*rows, {{QStringLiteral("SCHEMA_NAME"), QStringLiteral("TABLE_SCHEM")}});
  }
  case siTables:
  case siViews: {
    TArg schema(pattern(Restriction(R, 1))), table(pattern(Restriction(R, 2)));
    TArg type(Kind == siViews ? QStringLiteral("VIEW") : Restriction(R, 3));
    st.Check(SQLTablesW(st.Handle(), catalog.Data(), catalog.Length(), schema.Data(),
                        schema.Length(), table.Data(), table.Length(), type.Data(), type.Length()),
             failed);
    auto rows = st.Rows();
    if (Kind == siViews)
      return Rename(*rows, {{QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_SCHEM")},
                            {QStringLiteral("TABLE_NAME"), QStringLiteral("TABLE_NAME")},
                            {QStringLiteral("VIEW_DEFINITION"), QString()},
                            {QStringLiteral("DESCRIPTION"), QStringLiteral("REMARKS")}});
    return Rename(*rows, {{QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_SCHEM")},
                          {QStringLiteral("TABLE_NAME"), QStringLiteral("TABLE_NAME")},
                          {QStringLiteral("TABLE_TYPE"), QStringLiteral("TABLE_TYPE")}});
  }
  case siColumns: {
    TArg schema(pattern(Restriction(R, 1))), table(pattern(Restriction(R, 2)));
    st.Check(SQLColumnsW(st.Handle(), catalog.Data(), catalog.Length(), schema.Data(),
                         schema.Length(), table.Data(), table.Length(), nullptr, 0),
             failed);
    auto rows = st.Rows();
    auto out = std::make_unique<TDbRowset>(
        QStringList{QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"),
                    QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE"),
                    QStringLiteral("ORDINAL_POSITION"), QStringLiteral("IS_NULLABLE"),
                    QStringLiteral("DESCRIPTION"), QStringLiteral("CHARACTER_MAXIMUM_LENGTH"),
                    QStringLiteral("NUMERIC_PRECISION"), QStringLiteral("NUMERIC_SCALE"),
                    QStringLiteral("COLUMN_DEFAULT"), QStringLiteral("TYPE_NAME")});
    auto f = [&](QStringView Name) { return rows->Value(rows->FindField(Name)); };
    for (; !rows->Eof(); rows->Next()) {
      const int sqlType = f(u"DATA_TYPE").toInt();
      const int code = OdbcTypeToAdoCode(sqlType);
      const bool chars =
          code == 129 || code == 200 || code == 130 || code == 202 || code == 128 || code == 204;
      const bool exact = code == 131;
      // The word NULL, unquoted, stands for no default at all.
      QVariant fallback = f(u"COLUMN_DEF");
      if (fallback.toString().trimmed().compare(u"NULL", Qt::CaseInsensitive) == 0)
        fallback = QVariant();
      out->AddRow({f(u"TABLE_SCHEM"), f(u"TABLE_NAME"), f(u"COLUMN_NAME"), code,
                   f(u"ORDINAL_POSITION"), f(u"NULLABLE").toInt() == SQL_NULLABLE, f(u"REMARKS"),
                   chars ? f(u"COLUMN_SIZE") : QVariant(), exact ? f(u"COLUMN_SIZE") : QVariant(),
                   exact ? f(u"DECIMAL_DIGITS") : QVariant(), fallback, f(u"TYPE_NAME")});
    }
    return out;
  }
  case siIndexes: {
    TArg schema(Restriction(R, 1)), table(Restriction(R, 4));
    if (table.FNull)
      throw EQvError(QStringLiteral("The driver reads the indexes of one table at a time"));
    st.Check(SQLStatisticsW(st.Handle(), catalog.Data(), catalog.Length(), schema.Data(),
                            schema.Length(), table.Data(), table.Length(), SQL_INDEX_ALL,
                            SQL_QUICK),
             failed);
    auto rows = st.Rows();
    // The index that holds the primary key is the key itself, which the key
    // rowset reports; some drivers give it a name of the product's own that
    // no script may use.
    QStringList key;
    {
      TStatement pk(dbc);
      pk.Check(SQLPrimaryKeysW(pk.Handle(), catalog.Data(), catalog.Length(), schema.Data(),
                               schema.Length(), table.Data(), table.Length()),
               failed);
      auto keys = pk.Rows();
      for (; !keys->Eof(); keys->Next())
        key.append(keys->Value(keys->FindField(u"COLUMN_NAME")).toString());
    }
    const int type = rows->FindField(u"TYPE"), index = rows->FindField(u"INDEX_NAME"),
              nonUnique = rows->FindField(u"NON_UNIQUE"), column = rows->FindField(u"COLUMN_NAME"),
              order = rows->FindField(u"ASC_OR_DESC"),
              schemaField = rows->FindField(u"TABLE_SCHEM"),
              tableField = rows->FindField(u"TABLE_NAME");
    QList<QList<QVariant>> all;
    QHash<QString, QStringList> columns;
    for (; !rows->Eof(); rows->Next()) {
      // The table's statistics row names no index.
      if (rows->Value(type).toInt() == SQL_TABLE_STAT || rows->IsNull(index)) continue;
      all.append({rows->Value(schemaField), rows->Value(tableField), rows->Value(index),
                  rows->Value(nonUnique).toInt() == 0, rows->Value(column),
                  rows->Value(order).toString() == u"D" ? 2 : 1});
      if (all.last()[3].toBool())
        columns[rows->Value(index).toString()].append(rows->Value(column).toString());
    }
    auto out = std::make_unique<TDbRowset>(QStringList{
        QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"), QStringLiteral("INDEX_NAME"),
        QStringLiteral("PRIMARY_KEY"), QStringLiteral("UNIQUE"), QStringLiteral("COLUMN_NAME"),
        QStringLiteral("COLLATION")});
    for (const QList<QVariant>& r : all)
      if (key.isEmpty() || columns.value(r[2].toString()) != key)
        out->AddRow({r[0], r[1], r[2], false, r[3], r[4], r[5]});
    return out;
  }
  case siPrimaryKeys: {
    TArg schema(Restriction(R, 1)), table(Restriction(R, 2));
    if (table.FNull)
      throw EQvError(QStringLiteral("The driver reads the keys of one table at a time"));
    st.Check(SQLPrimaryKeysW(st.Handle(), catalog.Data(), catalog.Length(), schema.Data(),
                             schema.Length(), table.Data(), table.Length()),
             failed);
    auto rows = st.Rows();
    return Rename(*rows, {{QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_SCHEM")},
                          {QStringLiteral("TABLE_NAME"), QStringLiteral("TABLE_NAME")},
                          {QStringLiteral("COLUMN_NAME"), QStringLiteral("COLUMN_NAME")},
                          {QStringLiteral("PK_NAME"), QStringLiteral("PK_NAME")},
                          {QStringLiteral("ORDINAL"), QStringLiteral("KEY_SEQ")}});
  }
  case siTableConstraints:
    return std::make_unique<TDbRowset>(
        QStringList{QStringLiteral("CONSTRAINT_TYPE"), QStringLiteral("CONSTRAINT_NAME")});
  case siForeignKeys: {
    TArg pkSchema(Restriction(R, 1)), pkTable(Restriction(R, 2)), fkSchema(Restriction(R, 4)),
        fkTable(Restriction(R, 5));
    if (pkTable.FNull && fkTable.FNull)
      throw EQvError(QStringLiteral("The driver reads the foreign keys of one table at a time"));
    st.Check(SQLForeignKeysW(st.Handle(), catalog.Data(), catalog.Length(), pkSchema.Data(),
                             pkSchema.Length(), pkTable.Data(), pkTable.Length(), catalog.Data(),
                             catalog.Length(), fkSchema.Data(), fkSchema.Length(), fkTable.Data(),
                             fkTable.Length()),
             failed);
    auto rows = st.Rows();
    auto out = std::make_unique<TDbRowset>(
        QStringList{QStringLiteral("PK_TABLE_SCHEMA"), QStringLiteral("PK_TABLE_NAME"),
                    QStringLiteral("PK_COLUMN_NAME"), QStringLiteral("FK_TABLE_SCHEMA"),
                    QStringLiteral("FK_TABLE_NAME"), QStringLiteral("FK_COLUMN_NAME"),
                    QStringLiteral("FK_NAME"), QStringLiteral("UPDATE_RULE"),
                    QStringLiteral("DELETE_RULE"), QStringLiteral("ORDINAL")});
    auto f = [&](QStringView Name) { return rows->Value(rows->FindField(Name)); };
    for (; !rows->Eof(); rows->Next())
      out->AddRow({f(u"PKTABLE_SCHEM"), f(u"PKTABLE_NAME"), f(u"PKCOLUMN_NAME"),
                   f(u"FKTABLE_SCHEM"), f(u"FKTABLE_NAME"), f(u"FKCOLUMN_NAME"), f(u"FK_NAME"),
                   RuleText(f(u"UPDATE_RULE")), RuleText(f(u"DELETE_RULE")), f(u"KEY_SEQ")});
    return out;
  }
  case siProcedures: {
    TArg schema(pattern(Restriction(R, 1))), name(pattern(Restriction(R, 2)));
    st.Check(SQLProceduresW(st.Handle(), catalog.Data(), catalog.Length(), schema.Data(),
                            schema.Length(), name.Data(), name.Length()),
             failed);
    auto rows = st.Rows();
    return Rename(*rows, {{QStringLiteral("PROCEDURE_SCHEMA"), QStringLiteral("PROCEDURE_SCHEM")},
                          {QStringLiteral("PROCEDURE_NAME"), QStringLiteral("PROCEDURE_NAME")},
                          {QStringLiteral("PROCEDURE_DEFINITION"), QString()},
                          {QStringLiteral("DESCRIPTION"), QStringLiteral("REMARKS")}});
  }
  }
  return std::make_unique<TDbRowset>();
}
