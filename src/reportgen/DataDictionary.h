#pragma once
// The HTML data dictionary of a model: one self-contained page with the
// model's properties, every page's diagram (a click on a table jumps to its
// entry), tables with their parts, views, routines, domains, sequences and
// generators, and a filter box. Everything taken from the model is escaped.

#include <QByteArray>
#include <QString>

class TModelHolder;

// Text for HTML element content and double-quoted attributes: markup
// characters escaped, control characters other than tab and line breaks left out.
QString HtmlText(const QString& Text);

// The whole document as UTF-8. SourceName is the model file shown as its name.
QByteArray WriteDataDictionary(TModelHolder& Holder, const QString& SourceName);

// The settings file of the report program: SOURCE (model file) and OUTPUT
// (report file) in its section; false when either is missing.
inline constexpr const char* kReportSettingsSection = "REPORTGEN";
bool ReadReportSettings(const QString& IniFile, QString& Source, QString& Output);
