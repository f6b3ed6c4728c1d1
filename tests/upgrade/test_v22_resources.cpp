/*
 * Checks that the V22 schema resources mirror the shipped .ini definitions: V22SchemaNames must
 * list exactly the file base names in sorted order, and each name's resource must match its file
 * byte for byte. A case-insensitive lookup must also give a path that TSchema can load, and an
 * unknown name must give an empty string.
 */
#include "schema/SchemaDefs.h"
#include "upgrade/V22Resources.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
// Returns an empty array when the file cannot be opened, so a failed read shows up as a content
// mismatch rather than an exception.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(V22Resources, OnePerShippedDefinitionWithTheSameContent) {
  const QString folder = QStringLiteral(QV_SOURCE_DATA_DIR "/schema");
  QStringList shipped;
  for (const QString& f : QDir(folder).entryList({"*.ini"}, QDir::Files, QDir::Name))
    shipped.append(f.chopped(4));
  ASSERT_EQ(shipped.size(), 28);
  EXPECT_EQ(V22SchemaNames(), shipped);
  for (const QString& name : shipped) {
    const QString resource = FindV22SchemaResource(name);
    ASSERT_FALSE(resource.isEmpty()) << name.toStdString();
    EXPECT_EQ(Read(resource), Read(folder + "/" + name + ".ini")) << name.toStdString();
  }
}

TEST(V22Resources, LookupIgnoresCaseAndLoads) {
  const QString resource = FindV22SchemaResource(QStringLiteral("oracle11g"));
  EXPECT_EQ(resource, ":/SCHEMAv22_ORACLE11G");
  TSchema schema;
  schema.LoadFromFile(resource);
  EXPECT_EQ(schema.Name(), "Oracle 11g");
  EXPECT_TRUE(FindV22SchemaResource(QStringLiteral("NOSUCHDB")).isEmpty());
}
