// The connection list file and the login rewrite.

#include "dbaccess/Connection.h"
#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
void WriteText(const QString& File, const QByteArray& Text) {
  QFile f(File);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Text);
}
} // namespace

TEST(Connections, SavedReadableByTheUserOnlyAndReadBack) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Connections.xml"));
  TConnections list;
  auto* a = new TConnection(&list);
  a->SetName(QStringLiteral("Sales <test>"));
  a->SetText(QStringLiteral("Provider=PostgreSQL;Password=\"a;b\""));
  a->SetCatalog(15);
  a->SetManualLogin(true);
  auto* b = new TConnection(&list);
  b->SetName(QStringLiteral("B"));
  list.SaveToFile(file);
  const QFileDevice::Permissions mode = QFileInfo(file).permissions();
  EXPECT_TRUE(mode.testFlags(QFileDevice::ReadUser | QFileDevice::WriteUser));
  EXPECT_EQ(mode & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
            QFileDevice::Permissions());

  TConnections back;
  EXPECT_EQ(back.LoadFromFile(file), QString());
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Items(0)->Name(), QStringLiteral("Sales <test>"));
  EXPECT_EQ(back.Items(0)->Text(), a->Text());
  EXPECT_EQ(back.Items(0)->Catalog(), 15);
  EXPECT_TRUE(back.Items(0)->ManualLogin());
  EXPECT_EQ(back.Items(1)->Catalog(), 1);
  // A connection leaves its list when it goes.
  delete back.Items(0);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.GetObjects().first().first, QStringLiteral("B"));
}

TEST(Connections, MissingElementsTakeTheirDefaults) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Connections.xml"));
  WriteText(file, "<?xml version=\"1.0\"?>\r\n<SETUP><CONNECTION><STRING>DSN=x</STRING>"
                  "</CONNECTION></SETUP>\r\n");
  TConnections list;
  EXPECT_EQ(list.LoadFromFile(file), QString());
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->Name(), QStringLiteral("<no description>"));
  EXPECT_EQ(list.Items(0)->Catalog(), 1);
  EXPECT_FALSE(list.Items(0)->ManualLogin());
  EXPECT_EQ(list.LoadFromFile(dir.filePath(QStringLiteral("none.xml"))), QString());
  EXPECT_EQ(list.Count(), 0);
}

TEST(Connections, ADamagedFileIsReportedAndNeverOverwritten) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Connections.xml"));
  const QByteArray damaged = "<?xml version=\"1.0\"?>\r\n<SETUP><CONNECTION><NAME>A</NAME>"
                             "</CONNECTION><CONNECTION><NAME>B</NAME><STRING>x</STR";
  WriteText(file, damaged);
  TConnections list;
  const QString message = list.LoadFromFile(file);
  EXPECT_TRUE(message.contains(QStringLiteral("damaged"))) << message.toStdString();
  EXPECT_TRUE(list.LoadFailed());
  EXPECT_GE(list.Count(), 1);
  EXPECT_EQ(list.Items(0)->Name(), QStringLiteral("A"));
  new TConnection(&list);
  EXPECT_THROW(list.SaveToFile(file), EQvError);
  EXPECT_EQ(ReadWholeFile(file), damaged);
  // Another file may still be written.
  list.SaveToFile(dir.filePath(QStringLiteral("copy.xml")));
}

TEST(Connections, ManualLoginRewritesTheOpenedStringOnly) {
  struct TCase {
    const char* Text;
    const char* User;
    const char* Password;
    const char* Opened;
  } cases[] = {
      {"Provider=PostgreSQL;Data Source=h", "bob", "pw",
       "Provider=PostgreSQL;Data Source=h;User ID=bob;Password=pw;"},
      {"Provider=X;user id=old;Password=old;Port=1", "new", "", "Provider=X;user id=new;Port=1;"},
      {"Provider=X", "u", "a;Data Source=evil",
       "Provider=X;User ID=u;Password=\"a;Data Source=evil\";"},
  };
  for (const TCase& c : cases) {
    TConnection con;
    con.SetText(QString::fromUtf8(c.Text));
    con.SetManualLogin(true);
    QString shownUser;
    const QString opened = con.OpenText([&](QString& User, QString& Password) {
      shownUser = User;
      User = QString::fromUtf8(c.User);
      Password = QString::fromUtf8(c.Password);
      return true;
    });
    EXPECT_EQ(opened, QString::fromUtf8(c.Opened)) << c.Text;
    EXPECT_EQ(con.Text(), QString::fromUtf8(c.Text));
    EXPECT_EQ(TConnectionString(opened).Value(u"Password"), QString::fromUtf8(c.Password));
  }
  TConnection con;
  con.SetText(QStringLiteral("Provider=SQLite;User ID=me"));
  con.SetManualLogin(true);
  QString shown;
  EXPECT_THROW(con.OpenText([&](QString& User, QString&) {
    shown = User;
    return false;
  }),
               EAbort);
  EXPECT_EQ(shown, QStringLiteral("me"));
  con.SetManualLogin(false);
  EXPECT_EQ(con.OpenText({}), con.Text());
}

TEST(Connections, OpenFailsWithTheProviderMessageAndStaysClosed) {
  QTemporaryDir dir;
  TConnection con;
  con.SetText(QStringLiteral("Provider=SQLite;Data Source=") +
              dir.filePath(QStringLiteral("no/such/folder/x.db")));
  EXPECT_THROW(con.Open(), EQvError);
  EXPECT_FALSE(con.Connected());
  con.SetText(QStringLiteral("Provider=SQLite;Data Source=") +
              dir.filePath(QStringLiteral("x.db")));
  con.Open();
  EXPECT_TRUE(con.Connected());
  con.Close();
  EXPECT_FALSE(con.Connected());
}
