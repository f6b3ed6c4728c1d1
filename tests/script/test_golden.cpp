// Golden scripts: the create and drop script of one feature-rich model per
// shipped target, compared byte for byte with tests/script/golden/.
// Regenerate after an intended change with
//   QV_UPDATE_GOLDEN=1 ctest --test-dir <build> -R Golden
// and review the difference before committing it.

#include "GoldenModel.h"
#include "ScriptFixture.h"
#include "script/Scripter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Returns the base names of the .ini definition files in the source schema directory, sorted by
// name. The same list drives both the test parameters and the count check below.
QStringList ShippedTargets() {
  QStringList names;
  const QDir dir(QStringLiteral(QV_SOURCE_DATA_DIR "/schema"));
  for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name))
    names.append(f.completeBaseName());
  return names;
}

// gtest's ValuesIn takes a standard container, hence the conversion to std::string.
std::vector<std::string> TargetParams() {
  std::vector<std::string> v;
  for (const QString& n : ShippedTargets())
    v.push_back(n.toStdString());
  return v;
}

// For example, SQLITE3 and "create" give golden/SQLITE3.create.sql under the test source
// directory.
QString GoldenPath(const QString& Target, const char* Kind) {
  return QStringLiteral(QV_SOURCE_TEST_DIR "/golden/") + Target + QLatin1Char('.') +
         QString::fromLatin1(Kind) + QStringLiteral(".sql");
}

struct TScripts {
  QString Create;
  QString Drop;
};

// Loads the target's definition, builds the golden model on it and scripts the whole main page.
// The fixed file name and generation date keep the header identical between runs.
TScripts GenerateGolden(const QString& Target) {
  TModelHolder holder;
  holder.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/") + Target +
                                 QStringLiteral(".ini"));
  holder.SetFileName(QStringLiteral("golden.qvm"));
  golden::TGoldenBuilder(holder, Target).Build();
  TGenerateDatabaseConfig options;
  // Targets that cannot add foreign keys afterwards declare them in the table.
  if (holder.Schema2()->GetScriptTag(u"CREATE_FOREIGNKEY").trimmed().isEmpty())
    options.FTableFKConstraints = true;
  // Runs after the option chosen above, so the target's own limits are applied last. The result is
  // then stored on the holder that the scripter reads.
  TScripter::AdjustOptions(options, *holder.Schema2());
  holder.GenerateOptions() = options;
  TScripter scripter(&holder);
  scripter.SetGenerateDate(QDate(2026, 1, 2));
  scripter.AddPageObjects(0);
  scripter.Generate();
  return {scripter.CreateSQL(), scripter.DropSQL()};
}

void CompareWithGolden(const QString& Path, const QString& Text) {
  const QByteArray actual = Text.toUtf8();
  // With QV_UPDATE_GOLDEN=1 the actual text is written and nothing is compared, so such a run
  // always passes.
  if (qEnvironmentVariableIntValue("QV_UPDATE_GOLDEN") == 1) {
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << Path.toStdString();
    f.write(actual);
    return;
  }
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly))
      << Path.toStdString() << " is missing; run with QV_UPDATE_GOLDEN=1 to create it";
  const QByteArray expected = f.readAll();
  // Compared as raw bytes: line endings and encoding must match exactly. On a mismatch the whole
  // actual script is printed.
  EXPECT_TRUE(expected == actual) << Path.toStdString() << " differs:\n" << actual.toStdString();
}

class GoldenScripts : public ::testing::TestWithParam<std::string> {};

} // namespace

TEST_P(GoldenScripts, CreateAndDropMatch) {
  const QString target = QString::fromStdString(GetParam());
  const TScripts s = GenerateGolden(target);
  // Every variable of every template used is answered.
  const QRegularExpression unanswered(QStringLiteral("\\?[A-Za-z_]+\\?"));
  EXPECT_FALSE(s.Create.contains(unanswered)) << target.toStdString();
  EXPECT_FALSE(s.Drop.contains(unanswered)) << target.toStdString();
  CompareWithGolden(GoldenPath(target, "create"), s.Create);
  CompareWithGolden(GoldenPath(target, "drop"), s.Drop);
}

// Each test is named after its target, so every file base name must be a valid gtest name.
INSTANTIATE_TEST_SUITE_P(Shipped, GoldenScripts, ::testing::ValuesIn(TargetParams()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

TEST(GoldenScriptsCover, EveryShippedTarget) {
  // Pins the number of definition files, so adding or removing one is noticed together with its
  // golden files.
  EXPECT_EQ(ShippedTargets().size(), 28);
}

// The SQLite scripts run as they are: created, then dropped, in one database.
TEST(GoldenScriptsRun, SQLiteCreatesAndDrops) {
  const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
  if (sqlite.isEmpty()) {
    // On CI a missing sqlite3 executable fails the test; elsewhere the test is skipped.
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "sqlite3 is not installed";
    GTEST_SKIP() << "sqlite3 is not installed";
  }
  const TScripts s = GenerateGolden(QStringLiteral("SQLITE3"));
  QProcess p;
  p.start(sqlite, {QStringLiteral("-bail"), QStringLiteral(":memory:")});
  ASSERT_TRUE(p.waitForStarted());
  // Runs against the created schema. The order row leaves status out, so NEW must come from the
  // column's default. The orders are deleted before the drop script runs.
  const QString check = QStringLiteral(
      "PRAGMA foreign_keys = ON;\n"
      "INSERT INTO customer (name) VALUES ('Ann');\n"
      "INSERT INTO orders (id, customer_id, order_date) VALUES (1, 1, '2026-01-02');\n"
      "SELECT status FROM orders;\n"
      "SELECT COUNT(*) FROM v_customer_orders;\n"
      "DELETE FROM orders;\n"
      "SELECT 'objects', COUNT(*) FROM sqlite_master;\n");
  // The create script, the checks and the drop script run in one session, followed by a count
  // labelled left.
  p.write(
      (s.Create + check + s.Drop + QStringLiteral("SELECT 'left', COUNT(*) FROM sqlite_master;\n"))
          .toUtf8());
  p.closeWriteChannel();
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_TRUE(out.contains(u"NEW\n1\n")) << out.toStdString();
  // left|0 shows that the drop script removed every object the create script made.
  EXPECT_TRUE(out.contains(u"left|0")) << out.toStdString();
}
