#pragma once
// Line difference of two texts: a shortest edit script of their line hashes
// (linear space), deletions and additions meeting at one place paired into
// modified rows, and the aligned rows a side-by-side view draws.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

enum TChangeKind { ckNone, ckAdd, ckDelete, ckModify };

struct TCompareRec {
  TChangeKind Kind = ckNone;
  int32_t oldIndex1 = 0;
  int32_t oldIndex2 = 0;
  uint32_t int1 = 0;
  uint32_t int2 = 0;
};

struct TDiffStats {
  int32_t matches = 0;
  int32_t adds = 0;
  int32_t deletes = 0;
  int32_t modifies = 0;
};

class TDiff {
public:
  // The rows covering both sequences in order; false while a run is going on.
  bool Execute(const uint32_t* Values1, const uint32_t* Values2, int Count1, int Count2);
  int Count() const { return static_cast<int>(FRows.size()); }
  const TCompareRec& Compares(int Index) const { return FRows.at(static_cast<size_t>(Index)); }
  void Clear() { FRows.clear(); }
  TDiffStats DiffStats() const;

private:
  std::vector<TCompareRec> FRows;
  bool FExecuting = false;
};

// CRC-32 over the low byte of each character; blanks and tabs left out and
// the text lower-cased when asked. The empty text gives 0.
uint32_t HashLine(const QString& Line, bool IgnoreCase, bool IgnoreBlanks);

// Lines of a text split at CR LF, CR or LF.
QStringList SplitTextLines(const QString& Text);

// The aligned rows of two texts: lines compared ignoring case and blanks,
// a blank where one side has no line, both sides padded to the same length.
struct TAlignedText {
  QStringList Result1;
  QStringList Result2;
  QList<TChangeKind> Kinds;
  int LineCount = 0;
  int LineLength = 0;
  void Execute(const QString& Text1, const QString& Text2);
};

// Layout of the side-by-side view, kept sane however narrow the window or
// whatever the font reports.
struct TTextMetrics {
  int GutterWidth = 0;
  int VisibleLines = 0;
  int CharsPerLine = 0;
  int Offset1 = 0;
  int Offset2 = 0;
};
TTextMetrics ComputeTextMetrics(int ClientWidth, int ClientHeight, int CharWidth, int LineHeight,
                                int RowNumberWidth);
