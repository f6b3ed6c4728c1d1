// The C entry point: results, messages and what happens to the destination file.

#include "UpgradeTestSupport.h"
#include "upgrade/ModelUpgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <array>

namespace {

// Reinterprets the QString's UTF-16 storage as char16_t for the C entry point. The pointer lives
// only as long as the QString, so callers pass temporaries inside the same call expression.
const char16_t* U16(const QString& s) {
  return reinterpret_cast<const char16_t*>(s.utf16());
}

// A file that cannot be opened yields the text "<unreadable>" rather than an empty array, so a
// destination that vanished fails the "keep me" comparison visibly.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Has MODEL and METADATA but no DBMS, so for versions 1 and 2 the model check passes and the DBMS
// check is the one that fails.
const char* kNoDbmsV1 = "<DUSKWREN><MODEL><TITLE>t</TITLE></MODEL><METADATA/></DUSKWREN>";

} // namespace

// Each case overwrites the same source and targets one pre-existing destination. A failure must
// give QV_UPGRADE_FAILED and the exact message, and must leave the old destination bytes in place.
TEST(NewVersion, FailuresCarryTheirMessageAndLeaveTheDestinationAlone) {
  struct Case {
    const char* Xml;
    uint32_t Version;
    const char* Message;
  };
  // Each row pairs a starting version with the first check its text fails. The resource messages
  // embed the DBMS text verbatim, including a path-like name and an empty one. The last three rows
  // carry the XML reader's own wording.
  const Case cases[] = {
      {"<X/>", 0, "Model information missing."},
      {"<X><MODEL><TITLE>t</TITLE></MODEL></X>", 0, "Source DBMS information missing."},
      {"<DUSKWREN><METADATA/></DUSKWREN>", 1, "Model information missing."},
      {kNoDbmsV1, 1, "Source DBMS information missing."},
      {"<DUSKWREN><METADATA/></DUSKWREN>", 2, "Model information missing."},
      {kNoDbmsV1, 2, "Source DBMS information missing."},
      {"<DUSKWREN><MODEL><DBMS>ORACLE9</DBMS></MODEL></DUSKWREN>", 2,
       "Invalid file format detected"},
      {"<DUSKWREN><MODEL/></DUSKWREN>", 3, "Invalid file format detected"},
      {"<DUSKWREN><MODEL/></DUSKWREN>", 5, "Invalid file format detected"},
      {"<DUSKWREN><METADATA/></DUSKWREN>", 6, "Model information missing."},
      {"<DUSKWREN><MODEL/></DUSKWREN>", 6, "Invalid file format detected"},
      {"<DUSKWREN><PAGES/></DUSKWREN>", 7, "Model information missing."},
      {"<DUSKWREN><PAGES/></DUSKWREN>", 10, "Model information missing."},
      {"<QUORVANE/>", 11, "Model information missing."},
      {"<QUORVANE/>", 19, "Model information missing."},
      {"<QUORVANE/>", 20, "Model information missing."},
      {"<QUORVANE/>", 21, "Model information missing."},
      {"<QUORVANE/>", 22, "Model information missing."},
      {"<QUORVANE/>", 23, "Model information missing."},
      // A DBMS without a version-22 definition, also one that the oldest steps know.
      {"<Q><MODEL><DBMS>MsSQLServer2000</DBMS></MODEL></Q>", 22,
       "Resource SCHEMAv22_MsSQLServer2000 not found"},
      {"<Q><MODEL><DBMS>INTERBASE6</DBMS></MODEL><METADATA/></Q>", 2,
       "Resource SCHEMAv22_INTERBASE6 not found"},
      {"<Q><MODEL><DBMS>../schema/ORACLE9</DBMS></MODEL></Q>", 22,
       "Resource SCHEMAv22_../schema/ORACLE9 not found"},
      {"<Q><MODEL/></Q>", 22, "Resource SCHEMAv22_ not found"},
      // The XML reader's own messages.
      {"<A><B>x</B></C></A>", 24, "Token \"C\" expected at line 1"},
      {"<A>\r\n<B>x &amp y</B></A>", 24, "Unexpected character in XML value, expected ;"},
      {"<A><B", 30, "Closing bracket expected >"},
  };
  // One folder serves all cases, so the final file count covers every run: the destination plus
  // the single, repeatedly rewritten source.
  TUpgradeRun run;
  const QString dest = run.Write("existing.qvm", "keep me");
  for (const Case& c : cases) {
    // Writing under the same name replaces the previous case's source instead of adding a file.
    const QString source = run.Write("source.qvm", c.Xml);
    const TUpgradeResult r = run.Upgrade(source, c.Version, dest);
    EXPECT_EQ(r.Code, QV_UPGRADE_FAILED) << c.Xml << " v" << c.Version;
    EXPECT_EQ(r.Message.toStdString(), std::string(c.Message)) << c.Xml << " v" << c.Version;
    EXPECT_EQ(ReadAll(dest), "keep me") << c.Xml;
  }
  // Nothing else was left in the folder (no temporary files of the atomic writer).
  EXPECT_EQ(QDir(QFileInfo(dest).path()).entryList(QDir::Files).size(), 2);
}

// A source that does not exist gives a message containing its full path, and the default
// destination "qvm_upgrade.xml" is never created.
TEST(NewVersion, UnreadableSourceOrDestinationFails) {
  TUpgradeRun run;
  const QString missing = run.Path("no such file.qvm");
  TUpgradeResult r = run.Upgrade(missing, 24);
  EXPECT_EQ(r.Code, QV_UPGRADE_FAILED);
  EXPECT_TRUE(r.Message.contains(missing)) << r.Message.toStdString();
  EXPECT_FALSE(QFileInfo::exists(run.Path("qvm_upgrade.xml")));

  // A valid current-format source whose destination folder does not exist fails at the write, and
  // the message names the output file.
  const QString source = run.Write("ok.qvm", "<QUORVANE><VERSION>24</VERSION></QUORVANE>");
  r = run.Upgrade(source, 24, run.Path("missing folder/out.qvm"));
  EXPECT_EQ(r.Code, QV_UPGRADE_FAILED);
  EXPECT_TRUE(r.Message.contains("out.qvm")) << r.Message.toStdString();
}

// The size counts the terminator, so a size of n yields at most n-1 characters followed by a 0.
// Size 6 gives "Model", and size 26 drops the final period of the 26-character message, which fits
// whole only from 27 on.
TEST(NewVersion, MessageBufferIsTruncatedAndTerminated) {
  TUpgradeRun run;
  const QString source = run.Write("source.qvm", "<QUORVANE/>");
  const QString dest = run.Path("out.qvm");
  // "Model information missing." has 26 characters.
  struct Case {
    uint32_t Size;
    const char* Expected;
  };
  for (const Case c :
       {Case{1, ""}, Case{6, "Model"}, Case{26, "Model information missing"},
        Case{27, "Model information missing."}, Case{40, "Model information missing."}}) {
    // Filling with '#' exposes any write at or past index Size. Index 40 still lies inside the 48
    // elements, so every size in the list can be checked one slot past its end.
    std::array<char16_t, 48> buffer{};
    buffer.fill(u'#');
    EXPECT_EQ(NewVersion(U16(source), U16(dest), 23, buffer.data(), c.Size), QV_UPGRADE_FAILED);
    EXPECT_EQ(QString::fromUtf16(buffer.data()), QString(c.Expected)) << c.Size;
    EXPECT_EQ(buffer[c.Size], u'#') << "written past the buffer, size " << c.Size;
  }
  // No buffer, or one of size 0: the result alone tells.
  std::array<char16_t, 4> untouched{u'#', u'#', u'#', u'#'};
  // With size 0 not even the terminator is written.
  EXPECT_EQ(NewVersion(U16(source), U16(dest), 23, untouched.data(), 0), QV_UPGRADE_FAILED);
  EXPECT_EQ(untouched[0], u'#');
  // A null buffer with a nonzero size still returns the failure code and writes nothing. The
  // source lacks a model at version 23, so out.qvm is never created by any of these calls.
  EXPECT_EQ(NewVersion(U16(source), U16(dest), 23, nullptr, 100), QV_UPGRADE_FAILED);
  EXPECT_FALSE(QFileInfo::exists(dest));
}

// The UTF-8 bytes in the source become one surrogate pair in the message. "Resource SCHEMAv22_" is
// 19 units, so a size of 21 leaves room for 20 units, and the high surrogate alone would fit but
// is dropped rather than split from its pair.
TEST(NewVersion, TruncationKeepsSurrogatePairsWhole) {
  TUpgradeRun run;
  // U+1F600 in the DBMS name; the message is "Resource SCHEMAv22_" + name + " not found".
  const QString source =
      run.Write("source.qvm", "<Q><MODEL><DBMS>\xF0\x9F\x98\x80</DBMS></MODEL></Q>");
  std::array<char16_t, 32> buffer{};
  // 19 characters of prefix, then the pair: a buffer of 21 holds the prefix only.
  EXPECT_EQ(NewVersion(U16(source), U16(run.Path("o.qvm")), 22, buffer.data(), 21),
            QV_UPGRADE_FAILED);
  EXPECT_EQ(QString::fromUtf16(buffer.data()), "Resource SCHEMAv22_");
}

// A null source or destination fails like any other input. With a buffer a non-empty message comes
// back, and without one only the code reports it.
TEST(NewVersion, NullFileNamesFail) {
  std::array<char16_t, 64> buffer{};
  EXPECT_EQ(NewVersion(nullptr, u"x", 0, buffer.data(), 64), QV_UPGRADE_FAILED);
  EXPECT_FALSE(QString::fromUtf16(buffer.data()).isEmpty());
  EXPECT_EQ(NewVersion(u"x", nullptr, 0, nullptr, 0), QV_UPGRADE_FAILED);
}

// A file already in format 24 passes through unchanged for 24, for 25 and for a value near the
// uint32 maximum, and success writes an empty message.
TEST(NewVersion, CurrentFormatIsCopiedUnchangedAndSuccessClearsTheMessage) {
  TUpgradeRun run;
  // The reader turns "a&amp;lt;b" into "a&lt;b". Because no step of this version unescapes it
  // again, the writer escapes it back to the same text.
  const QByteArray text = "<QUORVANE><VERSION>24</VERSION><MODEL><DBMS>NONE</DBMS>"
                          "<TITLE>a&amp;lt;b</TITLE></MODEL><ITEMS/></QUORVANE>";
  for (uint32_t version : {24u, 25u, 4000000000u}) {
    const TUpgradeResult r = run.UpgradeText(text, version);
    ASSERT_EQ(r.Code, QV_UPGRADE_OK) << version;
    EXPECT_EQ(r.Message, "");
    EXPECT_EQ(ChildNames(r.Root(), ""), "VERSION,MODEL,ITEMS");
    EXPECT_EQ(Val(r.Root(), "MODEL/TITLE"), "a&lt;b"); // no step unescapes it
  }
  const QByteArray written = ReadAll(run.Path("qvm_upgrade.xml"));
  // The written file begins with the UTF-8 byte order mark and the XML declaration, and its lines
  // end in CR LF.
  EXPECT_TRUE(written.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"));
  EXPECT_TRUE(written.contains("<TITLE>a&amp;lt;b</TITLE>\r\n"));
}

// Reading completes before writing, so the file can be upgraded in place. At version 23 the empty
// TEMPLATE_FILE is derived from SCHEMA_ID plus ".tpl", giving "X.tpl".
TEST(NewVersion, SourceMayBeTheDestination) {
  TUpgradeRun run;
  const QString path = run.Write("model.qvm", "<QUORVANE><MODEL/><SCHEMA_DATA><HEADER>"
                                              "<SCHEMA_ID>X</SCHEMA_ID></HEADER></SCHEMA_DATA>"
                                              "</QUORVANE>");
  const TUpgradeResult r = run.Upgrade(path, 23, path);
  ASSERT_EQ(r.Code, QV_UPGRADE_OK) << r.Message.toStdString();
  EXPECT_EQ(Val(r.Root(), "SCHEMA_DATA/HEADER/TEMPLATE_FILE"), "X.tpl");
}
