#pragma once
// Small definitions written for these tests, in the exact form the writer
// produces (CR LF line ends, every key in its place).

#include "foundation/Errors.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>

// Readable QString output in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

inline QString FixtureText(const QStringList& lines) {
  return lines.join(QStringLiteral("\r\n"));
}

inline QStringList ReservedWordLines(const QStringList& filled) {
  // filled: "S=SELECT;" style lines replacing the empty letter entries.
  QStringList lines;
  for (char c = 'A'; c <= 'Z'; ++c) {
    QString line = QString(QChar(c)) + u'=';
    for (const QString& f : filled)
      if (f.startsWith(line)) line = f;
    lines.append(line);
  }
  for (const QString& f : filled)
    if (f.startsWith(QStringLiteral("Rest="))) lines.append(f);
  return lines;
}

inline QString DefinitionFixture() {
  QStringList lines{
      "[HEADER]",
      "schema_name=Fixture 1",
      "schema_version=1",
      "template_file=FIXTURE1.tpl",
      "",
      "[CONFIG]",
      "domains=1",
      "use_schemas=0",
      "use_views=1",
      "use_routines=0",
      "use_triggers=1",
      "use_foreignkeys=1",
      "use_check_constraints=0",
      "use_sequences=1",
      "use_generators=0",
      "ref_int_onupdate=NO ACTION;RESTRICT",
      "ref_int_ondelete=CASCADE;SET NULL;\"A;B\"",
      "max_name_length=30",
      "index_keyorder=1",
      "index_keylength=0",
      "index_types=BITMAP",
      "indexproperty_def=Storage:T00&Tablespace:T00",
      "constraint_keyorder=1",
      "routine_types=FUNCTION;PROCEDURE;PACKAGE",
      "identquotestart=\"",
      "identquoteend=\"",
      "commentbegin=--",
      "commentend=",
      "term=#13#10/",
      "default_datatype=VARCHAR2",
      "auto_increment_count=2",
      "auto_increment_identity_code=IDENTITY#13(1,1)",
      "auto_increment_trigger_code=BEGIN#13#10  SELECT %SEQUENCE%.NEXTVAL INTO "
      ":NEW.%COLUMN% FROM DUAL;#13#10END",
      "sequence_def=Cache:I00&Cycle:B11:0=|1=CYCLE&Increment:I101&StartWith:I100",
      "generator_def=",
      "domaincheckconstraint=1",
      "domaindefaultconstraint=0",
      "",
      "[DATATYPES]",
      "N0=BIGINT;BIGINT;;;Check:T00&Default:T00;;BIGSERIAL",
      "N1=BIGSERIAL;BIGSERIAL;;;;BIGINT;#SERIAL#",
      "N2=CLOB;CLOB;;;Check:T00&Default:T00;;",
      "N3=INTEGER;INTEGER;;;Check:T00&Default:T00;;#TRIGGER#",
      "N4=NUMBER;NUMBER{(%LENGTH%{,%DECIMALS%})};;;Check:T00&Decimals:I00&Default:T00&"
      "Length:I00;;INTEGER",
      "N5=VARCHAR2;VARCHAR2(%LENGTH%{ %LENGTH_SEMANTICS%});;;Check:T00&Default:T00&"
      "Length:I1040&Length_semantics:T01:BYTE|CHAR;;INTEGER",
      "",
      "[COMPARE_IGNORE_TAGS]",
      "n0=table_column.collate",
      "n1=create_index.storage",
      "",
      "[SCRIPT]",
      "CREATE_TABLE=CREATE TABLE %TABLE_NAME% (#13#10%COLUMNS%#13#10)%TERM%",
      "DROP_TABLE=DROP TABLE %TABLE_NAME%%TERM%",
      "TABLE_COLUMN=%COLUMN_NAME% %DATA_TYPE%{ DEFAULT %DEFAULT%}",
      "",
      "[ADOTYPES]",
      "adBigInt=BIGINT",
      "adBoolean=",
      "",
      "[DTM]",
      "BIGINT=BIGINT",
      "BIT VARYING=INTEGER",
      "BOX=",
      "NVARCHAR(MAX)=CLOB",
      "VARCHAR2=VARCHAR2",
      "ODD=NOSUCHTYPE",
      "",
      "[RESERVED_WORDS]",
  };
  lines += ReservedWordLines({"A=ADD;ALL;", "S=SELECT;select;", "Rest=_X;"});
  lines += QStringList{"", ""};
  return FixtureText(lines);
}

inline QString ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EQvError& e) {
    return e.Message();
  }
  return QStringLiteral("<no error>");
}
