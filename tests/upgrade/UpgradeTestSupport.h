#pragma once
// Runs libmodelupgrade through its C entry point on files in a private temporary
// folder and reads the result back with the XML reader.

#include "foundation/XML.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

struct TUpgradeResult {
  int Code = -1;
  QString Message;
  std::unique_ptr<TXMLDocument> Doc; // the written file, when there is one
  const TXMLNode* Root() const { return Doc ? Doc->Root() : nullptr; }
};

class TUpgradeRun {
public:
  TUpgradeRun();

  QString Path(const QString& name) const { return FDir.filePath(name); }
  // Writes a source file (UTF-8, as given) and gives its path.
  QString Write(const QString& name, const QByteArray& content) const;

  // NewVersion(source, dest, version); dest defaults to "qvm_upgrade.xml" in the folder.
  TUpgradeResult Upgrade(const QString& source, uint32_t version, QString dest = QString()) const;
  // A hand-written fixture of the test tree.
  TUpgradeResult UpgradeFixture(const QString& fixture, uint32_t version) const;
  TUpgradeResult UpgradeText(const QByteArray& xml, uint32_t version) const;

private:
  QTemporaryDir FDir;
};

QString FixturePath(const QString& name);

// A node found by a path of element names separated by "/". A segment may pick
// the n-th element of its name (NAME[2], from 0) or the first whose child KEY
// has the value VALUE (NAME[KEY=VALUE]). Null when there is none.
const TXMLNode* At(const TXMLNode* from, const QString& path);
// The value at a path, or "<missing>".
QString Val(const TXMLNode* from, const QString& path);
// How many children of the node at path carry the name.
int CountOf(const TXMLNode* from, const QString& path, const QString& name);
// The names of the children of the node at path, in order, joined by commas.
QString ChildNames(const TXMLNode* from, const QString& path);
