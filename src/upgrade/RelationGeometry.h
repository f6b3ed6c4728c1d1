#pragma once
// Working classes of the format-2 upgrade: table boxes and the relationship lines
// between them, from which the four route points that newer formats store are
// computed. Arithmetic wraps like the 32-bit integers of the file format, so
// absurd coordinates give absurd points but never undefined behaviour.

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TXMLNode;

struct TPointI {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TPointI&) const = default;
};

struct TRectI {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const;
  int32_t Height() const;
  TPointI Centre() const;
};

enum TRelDir { rdNone, rdLeft, rdTop, rdRight, rdBottom };

struct TRelation;

struct TTable {
  QString Name;
  TRectI BoundsRect;
  // Relationships attached to each side, indexed by TRelDir.
  std::array<std::vector<TRelation*>, 5> Rels;

  // The attachment point of Rel on side Dir; SortSides must have run.
  TPointI ConnectPoint(const TRelation* Rel, TRelDir Dir) const;
};

struct TRelation {
  QString Name;
  TTable* Source = nullptr;
  TTable* Target = nullptr;
  TPointI SourcePt;
  TPointI TargetPt;
  TRelDir SourceDir = rdNone;
  TRelDir TargetDir = rdNone;
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
  std::array<TPointI, 4> Points{};
  TTable* SortTable = nullptr;
  TXMLNode* Node = nullptr;
  // Positions on the source and target sides after sorting.
  int SourceIndex = 0;
  int TargetIndex = 0;

  void ConnectTables();
  void UpdateCoords();
  // "x0;y0;x1;y1;x2;y2;x3;y3;"
  QString GetPoints() const;
};

TRelDir FacingSide(const TRectI& A, const TRectI& B);
TRelDir OppositeSide(TRelDir Dir);

// Orders every side of every table by the position of the other table (centre y
// on the left and right sides, centre x on the top and bottom), then by
// relationship name ignoring case; ties keep the order of attachment. Sorting
// once instead of at every ConnectPoint keeps many lines on one side cheap.
void SortSides(const std::vector<std::unique_ptr<TTable>>& Tables);
