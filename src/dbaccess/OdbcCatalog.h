#pragma once
// The catalogue rowsets of an ODBC connection from the driver's catalogue
// functions (tables, columns, statistics, primary keys, foreign keys,
// procedures), with the usual rowset column names and ADO type codes.

#include "dbaccess/DbAccess.h"

// The ADO type code of an ODBC SQL data type.
int OdbcTypeToAdoCode(int SqlType);
// A catalogue search pattern that matches Value only: the driver's pattern
// characters and its escape character are escaped.
QString OdbcPatternLiteral(const QString& Value, const QString& Escape);

// Reads one rowset over the connection handle (an ODBC SQLHDBC). Raises
// EQvError with the driver's message.
std::unique_ptr<TDbRowset> OdbcCatalogRowset(void* Connection, TSchemaInfo Kind,
                                             const QStringList& Restrictions);
