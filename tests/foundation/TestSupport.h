/*
 * Reads and writes whole files as raw bytes for test setup, and lets Google Test print failed
 * QString and QStringList comparisons as readable text.
 */
#pragma once
// Small helpers shared by the foundation tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <ostream>

// Returns an empty array when the file cannot be opened, so a missing file reads like an empty
// one.
inline QByteArray ReadBytes(const QString& fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Truncates any existing file, and returns true only if every byte was written.
inline bool WriteBytes(const QString& fileName, const QByteArray& data) {
  QFile f(fileName);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(data) == data.size();
}

// Readable failure output for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']';
}
