#include "ShellFixture.h"
#include "schema/SchemaDefs.h"
#include "schemasmith/core/EditorLink.h"
#include "shell/SchemaConfigLink.h"

#include <QPointer>
#include <QProcess>
#include <QTest>

#include <future>

namespace {

class SchemaConfigLinkTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The editor reads and writes its settings in the private folders.
    qputenv("QUORVANE_CONFIG_DIR", Path("cfg").toUtf8());
    qputenv("QUORVANE_USER_DATA_DIR", Path("data").toUtf8());
    ASSERT_TRUE(Main->OpenModel(CopyExample(QStringLiteral("Example2.qvm"))));
    Window = Main->CurrentWindow();
  }
  void TearDown() override {
    TSchemaConfigLink::SetEditorProgram(QString());
    ShellTest::TearDown();
  }
  // Sends a request from another thread while this one keeps serving.
  bool Send(const QString& Server, const QString& Token, const QString& File) {
    auto answer = std::async(std::launch::async,
                             [=] { return EditorLink::SendPath(Server, Token, File, 5000); });
    while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
      QCoreApplication::processEvents();
    return answer.get();
  }
  QString ModelXML() { return Window->Holder()->GetModelXML(); }

  TModelWindow* Window = nullptr;
};

} // namespace

TEST_F(SchemaConfigLinkTest, RealEditorIsStartedLinkedAndOnlyItsOwnRequestConverts) {
  TSchemaConfigLink::SetEditorProgram(QStringLiteral(QV_SCHEMASMITH_PROGRAM));
  QPointer<TSchemaConfigLink> link = EditSchemaConfiguration(Window, *Prompts);
  ASSERT_TRUE(link);
  ASSERT_TRUE(QTest::qWaitFor([&] { return link->Process().state() == QProcess::Running; }));
  const QString file = link->DefinitionFile();
  const QString token = link->Token();
  EXPECT_EQ(link->Process().arguments(),
            QStringList({"target=" + file, "model=Example2.qvm", "handle=" + token, "switch=SOA"}));
  EXPECT_TRUE(QFileInfo(file).fileName().startsWith(u'{'));
  EXPECT_EQ(QFileInfo(QFileInfo(file).path()).permissions() &
                (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  const QString server = link->ServerName();

  // The definition the editor works on, as it might save it.
  TSchema edited;
  edited.LoadFromFile(file);
  edited.SetName(QStringLiteral("Firebird 2 edited"));
  edited.SaveToFile(file);
  const QString elsewhere = Path("elsewhere.ini");
  QFile::copy(file, elsewhere);

  const QString before = ModelXML();
  EXPECT_FALSE(Send(server, token + "1", file));
  EXPECT_FALSE(Send(server, QStringLiteral("0"), file));
  EXPECT_FALSE(Send(server, token, elsewhere));
  EXPECT_FALSE(Send(server, token, QFileInfo(file).fileName()));
  EXPECT_EQ(ModelXML(), before);
  EXPECT_EQ(link->Conversions(), 0);

  // A file that cannot be read is refused after its error was shown; the
  // model and its undo list stay as they were.
  const QByteArray good = [&] {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[DATATYPES]\r\nN0=;\r\n");
  }
  EXPECT_FALSE(Send(server, token, file));
  EXPECT_EQ(Errors, QStringList({"Datatype name missing."}));
  EXPECT_EQ(ModelXML(), before);
  EXPECT_FALSE(Window->Holder()->CanUndo());
  Errors.clear();
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(good);
  }

  EXPECT_TRUE(Send(server, token, file));
  EXPECT_EQ(Window->Holder()->Schema2()->Name(), QStringLiteral("Firebird 2 edited"));
  EXPECT_EQ(Window->Holder()->UndoAction(), QStringLiteral("Schema Configuration"));
  EXPECT_TRUE(Window->Modified());
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();

  // The editor goes away: the link ends, its folder is gone, nobody answers.
  link->Process().terminate();
  ASSERT_TRUE(QTest::qWaitFor([&] { return link.isNull(); }, 10000));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_FALSE(Send(server, token, file));
  Window->Undo();
  EXPECT_EQ(Window->Holder()->Schema2()->Name(), QStringLiteral("Firebird 2"));
}

TEST_F(SchemaConfigLinkTest, EditorTypingARenameAndSavingConvertsTheModel) {
  TSchemaConfigLink::SetEditorProgram(QStringLiteral(QV_SCHEMASMITH_DRIVER));
  const QString before = ModelXML();
  ASSERT_GT(before.count(QStringLiteral("<TYPE>DATE<")), 0);
  QPointer<TSchemaConfigLink> link = EditSchemaConfiguration(Window, *Prompts);
  ASSERT_TRUE(link);
  int exitCode = -1;
  QObject::connect(&link->Process(), &QProcess::finished, [&](int Code) { exitCode = Code; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return link.isNull(); }, 60000));
  EXPECT_EQ(exitCode, 0);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();

  const TSchema2* schema = Window->Holder()->Schema2();
  EXPECT_TRUE(schema->DataTypeDefExists(u"DATE2"));
  EXPECT_FALSE(schema->DataTypeDefExists(u"DATE"));
  EXPECT_EQ(schema->GetDataTypeDef(u"GEOTYPE")->Template(), QStringLiteral("GEOMETRY"));
  const QString after = ModelXML();
  EXPECT_EQ(after.count(QStringLiteral("<TYPE>DATE<")), 0);
  EXPECT_EQ(after.count(QStringLiteral("<TYPE>DATE2<")),
            before.count(QStringLiteral("<TYPE>DATE<")));
  EXPECT_EQ(Window->Holder()->UndoAction(), QStringLiteral("Schema Configuration"));
  // The columns changed type, so the report was shown once the editor had its answer.
  QCoreApplication::processEvents();
  EXPECT_EQ(Prompts->Reports, 1);

  Window->Undo();
  EXPECT_EQ(ModelXML().count(QStringLiteral("<TYPE>DATE<")),
            before.count(QStringLiteral("<TYPE>DATE<")));
  EXPECT_TRUE(Window->Holder()->Schema2()->DataTypeDefExists(u"DATE"));
}
