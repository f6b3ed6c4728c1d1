#pragma once
// Table definitions as semicolon-separated text: one line per table column, or
// one line per key column (index keys and foreign keys). Export writes chosen
// tables; import brings a file into the main page under one undo step,
// creating what is missing and updating what exists.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TDbTable;
class TModelHolder;

enum class TCsvLayout { Columns, Keys };

// "Table columns" and "Indexes and foreign keys".
QString CsvLayoutName(TCsvLayout Layout);
// The field names of the layout's first line, in file order.
const QStringList& CsvHeader(TCsvLayout Layout);

// One record of a file: its fields and the line it starts on (from 1).
struct TCsvRecord {
  int Line = 0;
  QStringList Fields;
};

// The text of a file: UTF-8 with or without a byte-order mark. Answers false
// (Text untouched) for bytes that are not UTF-8.
bool DecodeCsvBytes(const QByteArray& Bytes, QString& Text);

// Splits Text into records. Fields are separated by ";" only; a field may be
// enclosed in double quotes, with an inner quote doubled, and may then hold
// ";" and line breaks. Lines end in LF or CR LF and have no length limit.
// Lines without any text are skipped. Answers false with Error set for a
// quote that is never closed; Records then holds nothing.
bool ParseCsv(const QString& Text, QList<TCsvRecord>& Records, QString& Error);

// One field as written: quoted when Quote is set or when the value holds ";",
// a double quote, a line break or a blank at either end (which reading trims).
QString CsvField(const QString& Value, bool Quote);

// The parts of a DATA_TYPE text: "DECIMAL(10,2)", "VARCHAR(50)", "INT[3]".
struct TCsvDataType {
  QString Name;
  QString Length;
  QString Decimals;
  QString Dimension;
};
TCsvDataType ParseCsvDataType(const QString& Text);

// The layout a file's first line names: keys when it has CONSTRAINT_TYPE or
// CONSTRAINT_NAME, else columns.
TCsvLayout DetectCsvLayout(const QString& Text);

// The tables the export offers: those of the page (the main page when none
// is given) whose name contains Search (ignoring case), sorted by name.
QList<TDbTable*> CsvExportTables(const TModelHolder& Holder, int PageID = 0,
                                 const QString& Search = QString());

// The file text for Tables in list order: header line, then per table its
// columns, or its index keys and then the relationships it is the child of.
QString ExportCsvText(const QList<TDbTable*>& Tables, TCsvLayout Layout);
// Writes the text as UTF-8 (no byte-order mark), atomically.
void ExportCsvFile(const QList<TDbTable*>& Tables, TCsvLayout Layout, const QString& FileName);

using TCsvLog = std::function<void(const QString& Line)>;

// Imports Text in Layout into Holder's main page, logging as it goes. A file
// that cannot be taken at all (no record, a header field missing, unbalanced
// quotes) logs why and changes nothing; a record that fails logs its number
// and is skipped. Answers whether the model was changed.
bool ImportCsvText(TModelHolder* Holder, const QString& Text, TCsvLayout Layout,
                   const TCsvLog& Log);
// The same for a file; an unreadable or non-UTF-8 file logs and changes nothing.
bool ImportCsvFile(TModelHolder* Holder, const QString& FileName, TCsvLayout Layout,
                   const TCsvLog& Log);
