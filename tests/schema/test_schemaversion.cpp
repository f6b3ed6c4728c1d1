// The catalogue of installed definitions.

#include "SchemaFixtures.h"
#include "schema/SchemaVersion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void WriteFile(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

QByteArray Definition(const char* name, const char* types) {
  QByteArray text = "[HEADER]\r\n";
  if (name) text += QByteArray("schema_name=") + name + "\r\n";
  text += "[DATATYPES]\r\n";
  text += types;
  return text;
}

struct Catalogue {
  QTemporaryDir dir;
  Catalogue() {
    WriteFile(dir.filePath("ORACLE_LIKE.ini"),
              Definition("Oracle like", "N0=DATE;DATE\r\nN1=NVARCHAR2;NVARCHAR2(%LENGTH%)\r\n"));
    WriteFile(dir.filePath("b.INI"),
              Definition(nullptr, "N0=date;date\r\nN1=BIGSERIAL;BIGSERIAL\r\n"));
    WriteFile(dir.filePath("my.target.ini"), Definition("Dotted", "N0=Text;TEXT\r\n"));
    WriteFile(dir.filePath("binary.ini"), QByteArray("\x00\x01\x02[HEADER]", 11));
    WriteFile(dir.filePath("blank.ini"), QByteArray("no sections here\r\n"));
    WriteFile(dir.filePath("notes.txt"), Definition("Not listed", ""));
    QDir(dir.path()).mkdir(QStringLiteral("folder.ini"));
  }
};

} // namespace

TEST(SchemaList, ScansDefinitionsInFileNameOrderAndSkipsBadFiles) {
  Catalogue cat;
  TSchemaList list;
  list.ScanFolder(cat.dir.path());
  QStringList shortNames;
  list.GetShortFileNames(shortNames);
  EXPECT_EQ(shortNames, (QStringList{"b", "my.target", "ORACLE_LIKE"}));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Items(0)->Name(), QStringLiteral("<UNKOWN>"));
  EXPECT_EQ(list.Items(1)->Name(), QStringLiteral("Dotted"));
  EXPECT_EQ(list.Items(2)->SourceFile(), cat.dir.filePath(QStringLiteral("ORACLE_LIKE.ini")));
  EXPECT_EQ(list.Items(2)->Owner(), &list);

  std::vector<std::pair<QString, TSchemaFile*>> objects;
  list.GetObjects(objects);
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[1].first, QStringLiteral("my.target"));
  EXPECT_EQ(objects[1].second, list.Items(1));

  // Scanning again appends; the separator may already be there.
  list.ScanFolder(cat.dir.path() + u'/');
  EXPECT_EQ(list.Count(), 6);

  // An entry leaves its list when it is freed.
  delete list.Items(0);
  EXPECT_EQ(list.Count(), 5);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(SchemaList, UniqueDataTypesIgnoreCaseAndStopAtABadDefinition) {
  Catalogue cat;
  TSchemaList list;
  list.ScanFolder(cat.dir.path());
  QStringList types{"stale"};
  list.GetUniqueDataTypes(types);
  EXPECT_EQ(types, (QStringList{"BIGSERIAL", "date", "NVARCHAR2", "Text"}));

  WriteFile(cat.dir.filePath("zz.ini"), Definition("Broken", "N0=NOTEMPLATE\r\n"));
  TSchemaList withBroken;
  withBroken.ScanFolder(cat.dir.path());
  EXPECT_EQ(withBroken.Count(), 4); // listing reads only the header
  EXPECT_EQ(ErrorOf([&] { withBroken.GetUniqueDataTypes(types); }),
            QStringLiteral("Datatype template missing."));
}

TEST(SchemaFile, ShortFileNameAndStandaloneEntries) {
  TSchemaFile file;
  EXPECT_EQ(file.Owner(), nullptr);
  QTemporaryDir dir;
  WriteFile(dir.filePath("ORACLE11G.ini"), Definition("Oracle 11g", ""));
  file.LoadFromFile(dir.filePath("ORACLE11G.ini"));
  EXPECT_EQ(file.ShortFileName(), QStringLiteral("ORACLE11G"));
  EXPECT_EQ(file.Name(), QStringLiteral("Oracle 11g"));
  EXPECT_THROW(file.LoadFromFile(dir.filePath("missing.ini")), EQvError);
}
