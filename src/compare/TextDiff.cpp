#include "compare/TextDiff.h"

#include <algorithm>
#include <array>

namespace {

// Marks the changed elements of A and B by divide and conquer on the middle
// snake, so memory stays linear in the lengths.
class TMyers {
public:
  TMyers(const uint32_t* A, const uint32_t* B, int N, int M)
      : FDeleted(static_cast<size_t>(N), 0), FAdded(static_cast<size_t>(M), 0), FA(A), FB(B) {
    const size_t size = static_cast<size_t>(N) + static_cast<size_t>(M) + 3;
    FForward.resize(size);
    FBackward.resize(size);
    Run(0, N, 0, M);
  }
  std::vector<char> FDeleted;
  std::vector<char> FAdded;

private:
  void Run(int XOff, int XLim, int YOff, int YLim) {
    while (XOff < XLim && YOff < YLim && FA[XOff] == FB[YOff]) {
      ++XOff;
      ++YOff;
    }
    while (XLim > XOff && YLim > YOff && FA[XLim - 1] == FB[YLim - 1]) {
      --XLim;
      --YLim;
    }
    if (XOff == XLim) {
      for (int y = YOff; y < YLim; ++y)
        FAdded[static_cast<size_t>(y)] = 1;
      return;
    }
    if (YOff == YLim) {
      for (int x = XOff; x < XLim; ++x)
        FDeleted[static_cast<size_t>(x)] = 1;
      return;
    }
    int xMid = 0;
    int yMid = 0;
    MiddleSnake(XOff, XLim, YOff, YLim, xMid, yMid);
    Run(XOff, xMid, YOff, yMid);
    Run(xMid, XLim, yMid, YLim);
  }

  // A point on a shortest path through the box, strictly inside it: both
  // ends of the box differ, so at least two edits are needed.
  void MiddleSnake(int XOff, int XLim, int YOff, int YLim, int& XMid, int& YMid) {
    const int n = XLim - XOff;
    const int m = YLim - YOff;
    const int delta = n - m;
    const bool odd = (delta & 1) != 0;
    const int maxD = (n + m + 1) / 2;
    const int offset = maxD + 1;
    int* vf = FForward.data();
    int* vb = FBackward.data();
    auto at = [offset](int* v, int k) -> int& { return v[k + offset]; };
    at(vf, 1) = 0;
    at(vb, 1) = 0;
    for (int d = 0; d <= maxD; ++d) {
      for (int k = -d; k <= d; k += 2) {
        int x = (k == -d || (k != d && at(vf, k - 1) < at(vf, k + 1))) ? at(vf, k + 1)
                                                                       : at(vf, k - 1) + 1;
        int y = x - k;
        while (x < n && y < m && FA[XOff + x] == FB[YOff + y]) {
          ++x;
          ++y;
        }
        at(vf, k) = x;
        const int kb = delta - k;
        if (odd && kb >= -(d - 1) && kb <= d - 1 && x + at(vb, kb) >= n) {
          XMid = XOff + x;
          YMid = YOff + y;
          return;
        }
      }
      for (int kb = -d; kb <= d; kb += 2) {
        int x = (kb == -d || (kb != d && at(vb, kb - 1) < at(vb, kb + 1))) ? at(vb, kb + 1)
                                                                           : at(vb, kb - 1) + 1;
        int y = x - kb;
        while (x < n && y < m && FA[XLim - 1 - x] == FB[YLim - 1 - y]) {
          ++x;
          ++y;
        }
        at(vb, kb) = x;
        const int k = delta - kb;
        if (!odd && k >= -d && k <= d && at(vf, k) + x >= n) {
          XMid = XLim - x;
          YMid = YLim - y;
          return;
        }
      }
    }
    // Not reached for boxes whose ends differ; split in the middle anyway.
    XMid = XOff + n / 2;
    YMid = YOff + m / 2;
  }

  const uint32_t* FA;
  const uint32_t* FB;
  std::vector<int> FForward;
  std::vector<int> FBackward;
};

const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int j = 0; j < 8; ++j)
        c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

} // namespace

bool TDiff::Execute(const uint32_t* Values1, const uint32_t* Values2, int Count1, int Count2) {
  if (FExecuting) return false;
  FExecuting = true;
  FRows.clear();
  Count1 = std::max(Count1, 0);
  Count2 = std::max(Count2, 0);
  const TMyers myers(Values1, Values2, Count1, Count2);
  int i = 0;
  int j = 0;
  while (i < Count1 || j < Count2) {
    // A run of deletions, then the additions at the same place, paired.
    int dels = 0;
    while (i + dels < Count1 && myers.FDeleted[static_cast<size_t>(i + dels)])
      ++dels;
    int adds = 0;
    while (j + adds < Count2 && myers.FAdded[static_cast<size_t>(j + adds)])
      ++adds;
    if (dels == 0 && adds == 0) {
      FRows.push_back({ckNone, i, j, Values1[i], Values2[j]});
      ++i;
      ++j;
      continue;
    }
    const int pairs = std::min(dels, adds);
    for (int p = 0; p < pairs; ++p)
      FRows.push_back({ckModify, i + p, j + p, Values1[i + p], Values2[j + p]});
    for (int p = pairs; p < dels; ++p)
      FRows.push_back({ckDelete, i + p, j + pairs, Values1[i + p], 0});
    for (int p = pairs; p < adds; ++p)
      FRows.push_back({ckAdd, i + dels, j + p, 0, Values2[j + p]});
    i += dels;
    j += adds;
  }
  FExecuting = false;
  return true;
}

TDiffStats TDiff::DiffStats() const {
  TDiffStats s;
  for (const TCompareRec& r : FRows)
    switch (r.Kind) {
    case ckNone:
      ++s.matches;
      break;
    case ckAdd:
      ++s.adds;
      break;
    case ckDelete:
      ++s.deletes;
      break;
    case ckModify:
      ++s.modifies;
      break;
    }
  return s;
}

uint32_t HashLine(const QString& Line, bool IgnoreCase, bool IgnoreBlanks) {
  QString text = Line;
  if (IgnoreBlanks) text.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
  if (IgnoreCase) text = text.toLower();
  if (text.isEmpty()) return 0;
  const auto& table = CrcTable();
  uint32_t crc = 0xFFFFFFFFu;
  for (const QChar c : std::as_const(text))
    crc = table[(crc ^ (c.unicode() & 0xFFu)) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

QStringList SplitTextLines(const QString& Text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = Text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = Text.at(i);
    if (c != u'\r' && c != u'\n') continue;
    lines.append(Text.mid(start, i - start));
    if (c == u'\r' && i + 1 < n && Text.at(i + 1) == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.append(Text.mid(start));
  return lines;
}

void TAlignedText::Execute(const QString& Text1, const QString& Text2) {
  const QStringList source1 = SplitTextLines(Text1);
  const QStringList source2 = SplitTextLines(Text2);
  std::vector<uint32_t> hash1;
  std::vector<uint32_t> hash2;
  for (const QString& l : source1)
    hash1.push_back(HashLine(l, true, true));
  for (const QString& l : source2)
    hash2.push_back(HashLine(l, true, true));
  TDiff diff;
  diff.Execute(hash1.data(), hash2.data(), static_cast<int>(hash1.size()),
               static_cast<int>(hash2.size()));
  Result1.clear();
  Result2.clear();
  Kinds.clear();
  LineLength = 0;
  for (int i = 0; i < diff.Count(); ++i) {
    const TCompareRec& r = diff.Compares(i);
    QString a = r.Kind == ckAdd ? QStringLiteral(" ") : source1.at(r.oldIndex1);
    QString b = r.Kind == ckDelete ? QStringLiteral(" ") : source2.at(r.oldIndex2);
    const qsizetype width = std::max(a.size(), b.size());
    a = a.leftJustified(width);
    b = b.leftJustified(width);
    LineLength = std::max(LineLength, static_cast<int>(width));
    Result1.append(a);
    Result2.append(b);
    Kinds.append(r.Kind);
  }
  LineCount = static_cast<int>(Result1.size());
}

TTextMetrics ComputeTextMetrics(int ClientWidth, int ClientHeight, int CharWidth, int LineHeight,
                                int RowNumberWidth) {
  TTextMetrics m;
  // A font that reports no width still lays out as one pixel per character.
  const int charWidth = std::max(CharWidth, 1);
  const int lineHeight = std::max(LineHeight, 1);
  m.GutterWidth = std::max(RowNumberWidth, 4 * charWidth) + 12;
  m.VisibleLines = std::max(ClientHeight, 0) / lineHeight;
  const int w = std::max(ClientWidth - (m.GutterWidth + 8), 0);
  m.CharsPerLine = std::max((w / charWidth) / 2 - 4, 0);
  m.Offset1 = m.GutterWidth + 4;
  m.Offset2 = m.GutterWidth + w / 2 + 8;
  return m;
}
