#pragma once
// A small definition that exercises every page of the editor.

#include <QByteArray>
#include <QFile>
#include <QString>

inline const char* const kSmallDefinition =
    "[HEADER]\r\n"
    "schema_name=Small\r\n"
    "schema_version=1\r\n"
    "template_file=SMALL.tpl\r\n"
    "\r\n"
    "[CONFIG]\r\n"
    "domains=1\r\n"
    "ref_int_onupdate=CASCADE\r\n"
    "ref_int_ondelete=CASCADE;SET NULL\r\n"
    "max_name_length=30\r\n"
    "routine_types=FUNCTION;TRIGGER\r\n"
    "default_datatype=VARCHAR2\r\n"
    "auto_increment_count=1\r\n"
    "auto_increment_trigger_code=BEGIN#13#10  x;#13#10END;\r\n"
    "\r\n"
    "[DATATYPES]\r\n"
    "N0=INTEGER;INTEGER;;;;;#TRIGGER#\r\n"
    "N1=NUMBER;NUMBER{(%LENGTH%)};;;Length:I00;;INTEGER\r\n"
    "N2=VARCHAR2;VARCHAR2(%LENGTH%);;;Length:I1040;VARCHAR2;INTEGER\r\n"
    "N3=LONGTEXT;CLOB;;;;VARCHAR2;\r\n"
    "\r\n"
    "[SCRIPT]\r\n"
    "CREATE_TABLE=CREATE TABLE %TABLE_NAME%#13#10(%COLUMNS%)\r\n"
    "MY_OWN_TAG=whatever\r\n"
    "\r\n"
    "[ADOTYPES]\r\n"
    "adVarChar=VARCHAR2\r\n"
    "adNotAnAdoType=INTEGER\r\n"
    "\r\n"
    "[DTM]\r\n"
    "VARCHAR=VARCHAR2\r\n"
    "MYTYPE=VARCHAR2\r\n"
    "\r\n"
    "[RESERVED_WORDS]\r\n"
    "S=SELECT;\r\n"
    "\r\n";

inline void WriteText(const QString& File, const QByteArray& Text) {
  QFile f(File);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(Text);
}

inline QByteArray ReadText(const QString& File) {
  QFile f(File);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}
