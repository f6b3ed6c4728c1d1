// The version archive: the file layout byte for byte, damaged files, saves
// that fail, and restoring or comparing an archived model.

#include "ModelFixture.h"
#include "foundation/Errors.h"
#include "model/Archive.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TArchive> MakeArchive(const QString& Date, const QString& Label,
                                      const QString& Description, const QString& Data,
                                      int Version = 24) {
  auto a = std::make_unique<TArchive>();
  a->FDate = Date;
  a->FVersion = Label;
  a->FDescription = Description;
  a->FModelData = Data;
  a->FModelVersion = Version;
  return a;
}

QByteArray Le(quint32 v) {
  QByteArray b;
  for (int i = 0; i < 4; ++i)
    b.append(char((v >> (8 * i)) & 0xFF));
  return b;
}
QByteArray Str(const QByteArray& Utf8) {
  return Le(static_cast<quint32>(Utf8.size())) + Utf8;
}

// Three archives, one with an empty description and non-ASCII text.
TArchiveList Sample() {
  TArchiveList l;
  l.Add(MakeArchive(QStringLiteral("20260102"), QStringLiteral("1.0"), QStringLiteral("first"),
                    QStringLiteral("<MODEL/>"), 23));
  l.Add(MakeArchive(QStringLiteral("20261231"), QStringLiteral("Größe 2"), QString(),
                    QStringLiteral("<MODEL><A>ü</A></MODEL>")));
  l.Add(MakeArchive(QString(), QStringLiteral("3"), QStringLiteral("line1\nline2"), QString()));
  return l;
}

TEST(ArchiveFile, LayoutIsLittleEndianWithByteCountedUtf8) {
  TArchiveList l;
  l.Add(MakeArchive(QStringLiteral("20260102"), QStringLiteral("é"), QString(),
                    QStringLiteral("<M/>"), 24));
  const QByteArray expected = Le(0x0551F195) + Le(1) + Str("<reserved") + Le(1) + Str("20260102") +
                              Str("\xC3\xA9") + Le(0) + Str("<M/>") + Le(24);
  EXPECT_EQ(l.ToBytes(), expected);
}

TEST(ArchiveFile, RoundTripIsByteExactAndSchemaIdIsAlwaysReserved) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("m.qva"));
  const TArchiveList l = Sample();
  l.SaveToFile(file);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray written = f.readAll();
  f.close();

  TArchiveList back;
  back.LoadFromFile(file);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Items(1)->FVersion, QStringLiteral("Größe 2"));
  EXPECT_EQ(back.Items(2)->FDescription, QStringLiteral("line1\nline2"));
  EXPECT_EQ(back.Items(0)->FModelVersion, 23);
  back.SaveToFile(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), written);
  f.close();

  // Another schema id is read past and not written back.
  QByteArray other = written;
  other.replace(8, 13, Str("other"));
  back.FromBytes(other);
  EXPECT_EQ(back.ToBytes(), written);

  // The cursor walk visits the list in order and ends with none.
  QStringList labels;
  for (TArchive* a = back.First(); a; a = back.NextObject())
    labels.append(a->FVersion);
  EXPECT_EQ(labels.join(u','), QStringLiteral("1.0,Größe 2,3"));
}

TEST(ArchiveFile, DamagedFilesFailAndLeaveTheListAlone) {
  const QByteArray good = Sample().ToBytes();
  QList<QPair<QString, QByteArray>> cases;
  // Cut short at every byte, so also inside and between every field.
  for (qsizetype n = 0; n < good.size(); ++n)
    cases.append({QStringLiteral("truncated at %1").arg(n), good.left(n)});
  auto patched = [&](qsizetype At, quint32 Value) {
    QByteArray b = good;
    b.replace(At, 4, Le(Value));
    return b;
  };
  const qsizetype countAt = 8 + 4 + 9;
  const qsizetype firstDate = countAt + 4;
  cases.append({QStringLiteral("wrong signature"), patched(0, 0x95F15105)});
  cases.append({QStringLiteral("version 0"), patched(4, 0)});
  cases.append({QStringLiteral("version 2"), patched(4, 2)});
  cases.append({QStringLiteral("huge schema id"), patched(8, 0xFFFFFFF0)});
  cases.append({QStringLiteral("negative count"), patched(countAt, 0xFFFFFFFF)});
  cases.append({QStringLiteral("huge count"), patched(countAt, 0x7FFFFFFF)});
  cases.append({QStringLiteral("one archive too many"), patched(countAt, 4)});
  cases.append({QStringLiteral("huge date"), patched(firstDate, 0x7FFFFFFF)});
  cases.append({QStringLiteral("date one byte too long"), patched(firstDate, 9)});
  cases.append({QStringLiteral("trailing bytes"), good + QByteArray("x")});

  TArchiveList l;
  l.Add(MakeArchive(QStringLiteral("20200101"), QStringLiteral("kept"), QString(), QString()));
  const QByteArray before = l.ToBytes();
  for (const auto& c : cases) {
    try {
      l.FromBytes(c.second);
      ADD_FAILURE() << c.first.toStdString() << " was accepted";
    } catch (const EQvError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Invalid archive file format."))
          << c.first.toStdString();
    }
    EXPECT_EQ(l.ToBytes(), before) << c.first.toStdString();
  }
}

TEST(ArchiveFile, FailedSaveKeepsTheListAsTheFileIs) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("m.qva"));
  TArchiveList l = Sample();
  l.SaveToFile(file);
  const QByteArray before = l.ToBytes();
  // A folder in the way of the file: the save fails.
  const QString blocked = dir.filePath(QStringLiteral("blocked.qva"));
  ASSERT_TRUE(QDir().mkpath(blocked));
  struct Step {
    const char* Name;
    std::function<void(TArchiveList&)> Change;
  };
  const Step steps[] = {
      {"append", [](TArchiveList& x) { x.Add(MakeArchive({}, QStringLiteral("new"), {}, {})); }},
      {"edit", [](TArchiveList& x) { x.Items(0)->FVersion = QStringLiteral("edited"); }},
      {"delete", [](TArchiveList& x) { x.Remove(x.Items(1)); }},
  };
  for (const Step& s : steps) {
    EXPECT_THROW(l.ChangeAndSave(blocked, s.Change), EQvError) << s.Name;
    EXPECT_EQ(l.ToBytes(), before) << s.Name;
  }
  // And a save that works changes both.
  l.ChangeAndSave(file, steps[2].Change);
  EXPECT_EQ(l.Count(), 2);
  TArchiveList back;
  back.LoadFromFile(file);
  EXPECT_EQ(back.ToBytes(), l.ToBytes());
}

TEST(ArchiveDate, LenientParts) {
  const struct {
    const char* Text;
    QDate Expected;
  } cases[] = {
      {"20261213", QDate(2026, 12, 13)},
      {"xxxx0305", QDate(2000, 3, 5)},
      {"1999", QDate(1999, 1, 1)},
      {"2024ab07", QDate(2024, 1, 7)},
      {"", QDate()},
  };
  for (const auto& c : cases) {
    TArchive a;
    a.FDate = QString::fromLatin1(c.Text);
    EXPECT_EQ(a.Date(), c.Expected) << c.Text;
  }
  EXPECT_EQ(TArchive::DateText(QDate(987, 6, 5)), QStringLiteral("09870605"));
}

class ArchiveModelTest : public ModelTest {};

TEST_F(ArchiveModelTest, RestoreBringsBackTheSnapshotAndMarksModified) {
  AddTable(QStringLiteral("KEPT"), {QStringLiteral("*ID")});
  M.Model()->FVersion = QStringLiteral("v7");
  std::unique_ptr<TArchive> a = TArchiveList::TakeSnapshot(M);
  EXPECT_EQ(a->FVersion, QStringLiteral("v7"));
  EXPECT_EQ(a->FModelVersion, 24);
  EXPECT_EQ(a->FDate, TArchive::DateText(QDate::currentDate()));
  AddTable(QStringLiteral("LATER"), {QStringLiteral("*ID")});
  M.SetModified(false);
  ASSERT_EQ(Main()->ObjectList()->Count(), 2);

  RestoreArchive(M, *a);
  ASSERT_EQ(Main()->ObjectList()->Count(), 1);
  EXPECT_EQ(Main()->ObjectList()->Items(0)->Name(), QStringLiteral("KEPT"));
  EXPECT_TRUE(M.Modified());
  EXPECT_EQ(M.CurrentVersion(), 24);

  // A model text that does not load leaves the model as it was.
  // Texts that do not load (not XML; a format newer than this system's)
  // leave the model as it was.
  const QString before = M.GetModelXML();
  TArchive notXml = *a;
  notXml.FModelData = QStringLiteral("<<< not xml");
  TArchive tooNew = *a;
  tooNew.FModelVersion = 99;
  for (const TArchive* broken : {&notXml, &tooNew}) {
    EXPECT_THROW(RestoreArchive(M, *broken), EQvError);
    EXPECT_TRUE(M.GetModelXML() == before);
  }
}

TEST_F(ArchiveModelTest, CompareGetsAPrivateFileThatIsRemovedAfterwards) {
  AddTable(QStringLiteral("T1"), {QStringLiteral("*ID")});
  std::unique_ptr<TArchive> a = TArchiveList::TakeSnapshot(M);
  QString seen;
  int tables = -1;
  CompareWithArchive(*a, [&](const QString& File) {
    seen = File;
    EXPECT_TRUE(QFileInfo::exists(File));
    EXPECT_NE(QFileInfo(File).absolutePath(), QDir::tempPath());
    TModelHolder other;
    other.LoadFromFile(File);
    tables = other.Pages()->MainPage()->ObjectList()->Count();
  });
  EXPECT_EQ(tables, 1);
  EXPECT_FALSE(seen.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(seen));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(seen).absolutePath()));
  EXPECT_EQ(ArchiveCompareName(*a, QStringLiteral("12/13/26")),
            QStringLiteral("Archive: ") + a->FVersion + QStringLiteral(" [12/13/26]"));
}

} // namespace
