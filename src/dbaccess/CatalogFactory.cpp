/*
 * Maps numeric reader ids to display names and to reader objects. The kCatalogs table is the only
 * source for CatalogName and CatalogIds, while CreateCatalog switches on the same ids to build a
 * reader and falls back to the general-purpose TCatalogAdo. Several ids share one reader class.
 * ReaderForProvider picks an id from a provider name, and IsSystemSchema tells which schema names
 * count as system ones.
 */
#include "dbaccess/Catalog.h"
#include "dbaccess/CatalogLocal.h"
#include "dbaccess/CatalogProductReaders.h"
#include "dbaccess/CatalogReaders.h"

namespace {
// One table row: a stable id and its display name.
struct TCatalogEntry {
  int Id;
  const char* Name;
};
// Ids are stored in connection files and keep their values.
constexpr TCatalogEntry kCatalogs[] = {
    {1, "Ado Framework (general purpose)"},
    {3, "SQL Server 2005"},
    {4, "Oracle 10g"},
    {5, "PostgreSQL 8"},
    {6, "MySQL 5"},
    {7, "Oracle 9i"},
    {8, "MaxDB 7.x"},
    {10, "Informix 10.x"},
    {11, "Informix 11.x"},
    {12, "Firebird 2.x"},
    {13, "Oracle 11g"},
    {14, "SQL Server 2008"},
    {15, "PostgreSQL 9"},
    {16, "IBM DB2 UD 9.x"},
    {17, "Interbase 2007.x"},
    {18, "Interbase 2009.x"},
    {19, "SQLite 3.x"},
    {20, "SQL Server 2012"},
    {21, "Ingres 10.x"},
    {22, "Interbase XE"},
    {23, "IBM DB2 UD 10.x"},
    {24, "Interbase XE3"},
    {25, "SQL Server 2014"},
    {26, "Oracle 12c"},
    {27, "MySQL 5.6"},
    {28, "PostgreSQL 9.3"},
    {29, "PostgreSQL 9.4"},
    {30, "SQL Server 2016"},
    {31, "Firebird 3.x"},
};
} // namespace

// Linear search of the table. An id not in the table gives "Unknown".
QString CatalogName(int Id) {
  for (const TCatalogEntry& e : kCatalogs)
    if (e.Id == Id) return QLatin1String(e.Name);
  return QStringLiteral("Unknown");
}

// Listed names are compared with SameText. The "pg_temp_" and "pg_toast" prefixes use startsWith,
// which is case-sensitive by default in Qt, so "pg_toast_temp_1" matches through its prefix.
bool IsSystemSchema(const QString& Name) {
  static const char* const names[] = {"information_schema", "pg_catalog", "pg_toast", "mysql",
                                      "performance_schema", "sys"};
  for (const char* n : names)
    if (SameText(Name, QString::fromLatin1(n))) return true;
  return Name.startsWith(QLatin1String("pg_temp_")) || Name.startsWith(QLatin1String("pg_toast"));
}

// The provider is trimmed first. Two provider names share id 27, and any unmatched provider,
// including an empty one, gets id 1.
int ReaderForProvider(const QString& Provider) {
  const QString p = Provider.trimmed();
  if (SameText(p, u"PostgreSQL")) return 15;
  if (SameText(p, u"MySQL") || SameText(p, u"MariaDB")) return 27;
  if (SameText(p, u"SQLite")) return 19;
  if (SameText(p, u"Firebird")) return 31;
  return 1;
}

// Ids come out in table order, one per entry.
QList<int> CatalogIds() {
  QList<int> ids;
  for (const TCatalogEntry& e : kCatalogs)
    ids.append(e.Id);
  return ids;
}

// Readers of the products that have none of their own yet use the
// general-purpose reader.
std::unique_ptr<TCatalogAdo> CreateCatalog(int Id) {
  // Ids in the table with no case here, such as 1, and ids not in the table at all both reach the
  // default reader.
  switch (Id) {
  case 3:
    return std::make_unique<TCatalogSQLServer2005>();
  case 14:
    return std::make_unique<TCatalogSQLServer2008>();
  case 20:
    return std::make_unique<TCatalogSQLServer2012>();
  case 25:
    return std::make_unique<TCatalogSQLServer2014>();
  case 30:
    return std::make_unique<TCatalogSQLServer2016>();
  case 5:
    return std::make_unique<TCatalogPostgreSQL8>();
  case 15:
    return std::make_unique<TCatalogPostgreSQL9>();
  case 28:
    return std::make_unique<TCatalogPostgreSQL93>();
  case 29:
    return std::make_unique<TCatalogPostgreSQL94>();
  case 6:
    return std::make_unique<TCatalogMySQL5>();
  case 27:
    return std::make_unique<TCatalogMySQL56>();
  // Ids 4 and 7 build the same reader class.
  case 4:
  case 7:
    return std::make_unique<TCatalogOracle10g>();
  case 13:
    return std::make_unique<TCatalogOracle11g>();
  case 26:
    return std::make_unique<TCatalogOracle12c>();
  // Ids 16 and 23 both use the DB2 reader above.
  case 16:
  case 23:
    return std::make_unique<TCatalogDB2UD9>();
  case 21:
    return std::make_unique<TCatalogIngres10>();
  case 8:
    return std::make_unique<TCatalogMaxDB7>();
  case 10:
    return std::make_unique<TCatalogInformix10>();
  case 11:
    return std::make_unique<TCatalogInformix11>();
  case 19:
    return std::make_unique<TCatalogSQLite3>();
  case 12:
  case 31:
    return std::make_unique<TCatalogFirebird2>();
  // Four ids share one reader class.
  case 17:
  case 18:
  case 22:
  case 24:
    return std::make_unique<TCatalogInterbase2007>();
  // The general-purpose reader is the fallback for every other id.
  default:
    return std::make_unique<TCatalogAdo>();
  }
}
