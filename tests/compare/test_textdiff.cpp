// The line difference: shortest edit scripts, pairing into modified rows,
// line hashes, aligned rows and the view's layout arithmetic.

#include "compare/TextDiff.h"

#include <gtest/gtest.h>

#include <random>

namespace {

int LcsLength(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  std::vector<int> prev(b.size() + 1, 0);
  std::vector<int> cur(b.size() + 1, 0);
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j)
      cur[j] = a[i - 1] == b[j - 1] ? prev[j - 1] + 1 : std::max(prev[j], cur[j - 1]);
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

QString Kinds(const TDiff& d) {
  QString s;
  for (int i = 0; i < d.Count(); ++i)
    s += QLatin1Char("=+-~"[d.Compares(i).Kind]);
  return s;
}

} // namespace

TEST(TextDiffTest, RandomSequencesGiveAShortestScriptThatRebuildsBothSides) {
  std::mt19937 rng(19);
  for (int round = 0; round < 400; ++round) {
    std::uniform_int_distribution<int> len(0, round < 200 ? 12 : 60);
    std::uniform_int_distribution<uint32_t> val(0, round % 3 == 0 ? 2 : 6);
    std::vector<uint32_t> a(static_cast<size_t>(len(rng)));
    std::vector<uint32_t> b(static_cast<size_t>(len(rng)));
    for (auto& v : a)
      v = val(rng);
    for (auto& v : b)
      v = val(rng);
    TDiff diff;
    ASSERT_TRUE(
        diff.Execute(a.data(), b.data(), static_cast<int>(a.size()), static_cast<int>(b.size())));
    std::vector<uint32_t> ra;
    std::vector<uint32_t> rb;
    int edits = 0;
    for (int i = 0; i < diff.Count(); ++i) {
      const TCompareRec& r = diff.Compares(i);
      if (r.Kind != ckAdd) ra.push_back(a.at(static_cast<size_t>(r.oldIndex1)));
      if (r.Kind != ckDelete) rb.push_back(b.at(static_cast<size_t>(r.oldIndex2)));
      if (r.Kind == ckNone) {
        EXPECT_EQ(a[static_cast<size_t>(r.oldIndex1)], b[static_cast<size_t>(r.oldIndex2)]);
      }
      edits += r.Kind == ckModify ? 2 : (r.Kind == ckNone ? 0 : 1);
    }
    EXPECT_EQ(ra, a) << "round " << round;
    EXPECT_EQ(rb, b) << "round " << round;
    EXPECT_EQ(edits, static_cast<int>(a.size() + b.size()) - 2 * LcsLength(a, b))
        << "round " << round;
  }
}

TEST(TextDiffTest, DeletionsAndAdditionsAtOnePlaceArePairedInOrder) {
  struct Case {
    std::vector<uint32_t> A, B;
    const char* Kinds;
  } cases[] = {
      {{1, 2, 3}, {1, 9, 3}, "=~="},
      {{1, 2, 3, 4}, {1, 7, 8, 9, 4}, "=~~+="},
      {{1, 2, 3, 4}, {1, 9, 4}, "=~-="},
      {{}, {5, 6}, "++"},
      {{5, 6}, {}, "--"},
      {{}, {}, ""},
      {{1, 2}, {1, 2}, "=="},
  };
  for (const Case& c : cases) {
    TDiff d;
    d.Execute(c.A.data(), c.B.data(), static_cast<int>(c.A.size()), static_cast<int>(c.B.size()));
    EXPECT_EQ(Kinds(d), QString::fromLatin1(c.Kinds));
  }
  TDiff d;
  const uint32_t a[] = {1, 2, 3, 4};
  const uint32_t b[] = {1, 7, 8, 9, 4};
  d.Execute(a, b, 4, 5);
  // first deleted with first added
  EXPECT_EQ(d.Compares(1).oldIndex1, 1);
  EXPECT_EQ(d.Compares(1).oldIndex2, 1);
  EXPECT_EQ(d.Compares(2).oldIndex1, 2);
  EXPECT_EQ(d.Compares(2).oldIndex2, 2);
  const TDiffStats s = d.DiffStats();
  EXPECT_EQ(s.matches, 2);
  EXPECT_EQ(s.modifies, 2);
  EXPECT_EQ(s.adds, 1);
}

TEST(TextDiffTest, LineHashIsCrc32OfLowBytesIgnoringCaseAndBlanks) {
  // The check value of CRC-32/ISO-HDLC.
  EXPECT_EQ(HashLine(QStringLiteral("123456789"), false, false), 0xCBF43926u);
  EXPECT_EQ(HashLine(QString(), true, true), 0u);
  EXPECT_EQ(HashLine(QStringLiteral(" \t "), true, true), 0u);
  EXPECT_EQ(HashLine(QStringLiteral("Select  A"), true, true),
            HashLine(QStringLiteral("select\ta"), true, true));
  EXPECT_NE(HashLine(QStringLiteral("Select A"), false, true),
            HashLine(QStringLiteral("select a"), false, true));
  // Only the low byte of a character counts.
  EXPECT_EQ(HashLine(QString(QChar(0x0141)), false, false),
            HashLine(QString(QChar(0x0041)), false, false));
}

TEST(TextDiffTest, AlignedRowsPadBothSidesAndSplitAtEveryLineBreak) {
  EXPECT_EQ(SplitTextLines(QStringLiteral("a\r\nb\rc\nd")),
            (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                         QStringLiteral("d")}));
  TAlignedText t;
  t.Execute(QStringLiteral("CREATE X\r\n  A INT\r\n)"),
            QStringLiteral("create x\n  B BIGINT\n  C INT\n)"));
  ASSERT_EQ(t.LineCount, 4);
  EXPECT_EQ(t.Kinds, (QList<TChangeKind>{ckNone, ckModify, ckAdd, ckNone}));
  EXPECT_EQ(t.Result1.at(1), QStringLiteral("  A INT   "));
  EXPECT_EQ(t.Result2.at(1), QStringLiteral("  B BIGINT"));
  EXPECT_EQ(t.Result1.at(2), QStringLiteral("       "));
  EXPECT_EQ(t.Result2.at(2), QStringLiteral("  C INT"));
  EXPECT_EQ(t.LineLength, 10);
  t.Execute(QString(), QString());
  EXPECT_EQ(t.LineCount, 0);
}

TEST(TextDiffTest, LayoutNeverGoesNegativeNorDividesByZero) {
  const TTextMetrics wide = ComputeTextMetrics(800, 400, 8, 16, 20);
  EXPECT_EQ(wide.GutterWidth, 32 + 12);
  EXPECT_EQ(wide.VisibleLines, 25);
  const int w = 800 - (44 + 8);
  EXPECT_EQ(wide.CharsPerLine, (w / 8) / 2 - 4);
  EXPECT_EQ(wide.Offset1, 48);
  EXPECT_EQ(wide.Offset2, 44 + w / 2 + 8);
  for (const auto& m : {ComputeTextMetrics(10, 5, 8, 16, 20), ComputeTextMetrics(300, 200, 0, 0, 0),
                        ComputeTextMetrics(-5, -5, -1, -1, 0)}) {
    EXPECT_GE(m.CharsPerLine, 0);
    EXPECT_GE(m.VisibleLines, 0);
    EXPECT_GE(m.Offset2, m.Offset1);
  }
}
