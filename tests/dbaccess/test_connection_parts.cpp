// The connection-string form's parts, data-link files, kept passwords, the
// selection lists of the wizard and the reader that runs on its own thread.

#include "dbaccess/Connection.h"
#include "dbaccess/ConnectionParts.h"
#include "dbaccess/ReverseRun.h"
#include "foundation/Errors.h"
#include "schema/Schema2.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {
void WriteBytes(const QString& File, const QByteArray& Bytes) {
  QFile f(File);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Bytes);
}
} // namespace

TEST(ConnectionParts, ReadAndWrittenBackKeepingForeignItems) {
  struct TCase {
    const char* Text;
    const char* Provider;
    const char* Host;
    const char* Database;
    const char* User;
    const char* Password;
  };
  const TCase cases[] = {
      {"Provider=PostgreSQL;Data Source=db.local;Port=5433;Initial Catalog=sales;User ID=ann;"
       "Password=\"p;w\"",
       "PostgreSQL", "db.local", "sales", "ann", "p;w"},
      {"DSN=warehouse;UID=bob;PWD=x", "ODBC", "", "", "bob", "x"},
      {"Provider=MySQL;Server=h;Database=d;User=u", "MySQL", "h", "d", "u", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const TConnectionParts p = TConnectionParts::FromString(QString::fromUtf8(c.Text));
    EXPECT_EQ(p.Provider, QString::fromUtf8(c.Provider));
    EXPECT_EQ(p.Host, QString::fromUtf8(c.Host));
    EXPECT_EQ(p.Database, QString::fromUtf8(c.Database));
    EXPECT_EQ(p.User, QString::fromUtf8(c.User));
    EXPECT_EQ(p.Password, QString::fromUtf8(c.Password));
    // Unchanged parts give the same items back.
    EXPECT_EQ(TConnectionString(p.ToString(QString::fromUtf8(c.Text))).Text(),
              TConnectionString(QString::fromUtf8(c.Text)).Text());
  }
  // Items the form does not know stay; an emptied part goes; a password with
  // separators stays one item.
  TConnectionParts p = TConnectionParts::FromString(
      QStringLiteral("Provider=PostgreSQL;Data Source=h;Port=1;sslmode=require;User ID=u"));
  p.Port.clear();
  p.Password = QStringLiteral("a;Data Source=evil");
  const TConnectionString out(p.ToString(
      QStringLiteral("Provider=PostgreSQL;Data Source=h;Port=1;sslmode=require;User ID=u")));
  EXPECT_EQ(out.Value(u"sslmode"), QStringLiteral("require"));
  EXPECT_FALSE(out.Has(u"Port"));
  EXPECT_EQ(out.Value(u"Data Source"), QStringLiteral("h"));
  EXPECT_EQ(out.Value(u"Password"), QStringLiteral("a;Data Source=evil"));
}

TEST(ConnectionParts, DataLinkFilesInUtf16AndBadOnes) {
  QTemporaryDir dir;
  const QString udl = dir.filePath(QStringLiteral("a.udl"));
  const QString text =
      QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                     "Provider=PostgreSQL;Data Source=h;User ID=u\r\n");
  QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
  WriteBytes(udl, encode(text));
  EXPECT_EQ(ReadDataLinkFile(udl), QStringLiteral("Provider=PostgreSQL;Data Source=h;User ID=u"));
  WriteBytes(udl, "[other]\r\nProvider=x\r\n");
  EXPECT_THROW(ReadDataLinkFile(udl), EQvError);
  WriteBytes(udl, QByteArray("\xFF\xFE\x00", 3));
  EXPECT_THROW(ReadDataLinkFile(udl), EQvError);
  EXPECT_THROW(ReadDataLinkFile(dir.filePath(QStringLiteral("missing.udl"))), EQvError);
}

TEST(ConnectionParts, KeptPasswordIsUsedAndNeverWritten) {
  QTemporaryDir dir;
  TMemoryPasswordStore store;
  SetPasswordStore(&store);
  TConnections list;
  auto* c = new TConnection(&list);
  c->SetName(QStringLiteral("kept"));
  c->SetText(QStringLiteral("Provider=PostgreSQL;User ID=u"));
  c->SetKeyring(true);
  store.Write(PasswordKey(QStringLiteral("kept")), QStringLiteral("s3cret"));
  EXPECT_EQ(TConnectionString(c->OpenText({})).Value(u"Password"), QStringLiteral("s3cret"));
  // A manual login is offered the kept password.
  c->SetManualLogin(true);
  QString offered;
  c->OpenText([&](QString&, QString& Password) {
    offered = Password;
    return true;
  });
  EXPECT_EQ(offered, QStringLiteral("s3cret"));
  const QString file = dir.filePath(QStringLiteral("Connections.xml"));
  list.SaveToFile(file);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray saved = f.readAll();
  EXPECT_FALSE(saved.contains("s3cret"));
  TConnections back;
  back.LoadFromFile(file);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_TRUE(back.Items(0)->Keyring());
  SetPasswordStore(nullptr);
}

TEST(ObjectSelection, MaskFilterCountsAndExcludeList) {
  TObjectSelection s;
  s.Init({QStringLiteral("public.actor"), QStringLiteral("public.address"),
          QStringLiteral("public.film_actor"), QStringLiteral("sales.a_b")},
         true);
  EXPECT_EQ(s.Count(), 4);
  struct TCase {
    const char* Mask;
    QList<bool> Visible;
  };
  const TCase cases[] = {
      {"", {true, true, true, true}},
      {"PUBLIC.A", {true, true, false, false}}, // implicit "*" at the end, case ignored
      {"*actor", {true, false, true, false}},
      {"public.?ct", {true, false, false, false}},
      {"sales.a_", {false, false, false, true}}, // "_" is no wildcard
      {"[", {false, false, false, false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mask);
    s.SetFilterMask(QString::fromUtf8(c.Mask));
    for (int i = 0; i < s.Size(); ++i)
      EXPECT_EQ(s.Visible(i), c.Visible[i]) << i;
  }
  s.SetFilterMask(QStringLiteral("*actor"));
  s.SelectMask(false);
  EXPECT_EQ(s.GetSelected(),
            QStringList({QStringLiteral("public.address"), QStringLiteral("sales.a_b")}));
  QStringList exclude;
  s.GetExcludeList(QStringLiteral("TABLE"), exclude);
  EXPECT_EQ(exclude, QStringList({QStringLiteral("TABLE=public.actor"),
                                  QStringLiteral("TABLE=public.film_actor")}));
  s.SelectAll();
  EXPECT_EQ(s.Count(), 4);
}

TEST(CatalogJob, ReadsOnItsThreadAndDropsACancelledRun) {
  QTemporaryDir dir;
  const QString db = dir.filePath(QStringLiteral("t.sqlite"));
  TConnectionString text;
  text.SetValue(QStringLiteral("Provider"), QStringLiteral("SQLite"));
  text.SetValue(QStringLiteral("Data Source"), db);
  {
    std::unique_ptr<TDbProvider> p = CreateProvider(text.Text());
    p->Open();
    p->ExecSQL(QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY)"));
    p->ExecSQL(
        QStringLiteral("CREATE TABLE child (id INTEGER, pid INTEGER REFERENCES parent(id))"));
  }
  TSchema2 schema;
  schema.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/SQLITE3.ini"));

  TCatalogJob job(text.Text(), 19, schema);
  QStringList names;
  job.Start([&](TCatalogAdo& C) { C.GetTableNames(names); });
  while (!job.Finished())
    QThread::msleep(5);
  EXPECT_EQ(job.Error(), QString());
  names.sort(Qt::CaseInsensitive);
  EXPECT_EQ(names, QStringList({QStringLiteral("child"), QStringLiteral("parent")}));

  job.Start([&](TCatalogAdo& C) {
    C.PrepareCatalogTables(names);
    C.Execute();
  });
  while (!job.Finished())
    QThread::msleep(5);
  ASSERT_EQ(job.Error(), QString());
  ASSERT_NE(job.Catalog()->GetCatalogTable(QStringLiteral("child")), nullptr);
  EXPECT_EQ(job.Catalog()->GetCatalogTable(QStringLiteral("child"))->FColumns.Count(), 2);

  // Cancelled before the reader's first step: the work stops there.
  TCatalogJob cancelled(text.Text(), 19, schema);
  cancelled.Cancel();
  bool reachedEnd = false;
  cancelled.Start([&](TCatalogAdo& C) {
    C.PrepareCatalogTables(names);
    C.Execute();
    reachedEnd = true;
  });
  while (!cancelled.Finished())
    QThread::msleep(5);
  EXPECT_FALSE(reachedEnd);
  EXPECT_TRUE(cancelled.Cancelled());

  TCatalogJob bad(QStringLiteral("Provider=Nothing"), 19, schema);
  EXPECT_THROW(bad.Run([](TCatalogAdo&) {}), EQvError);
}
