#include "upgrade/RelationGeometry.h"

#include "foundation/Strings.h"

#include <algorithm>

namespace {

int32_t Add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t Sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t Mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Truncates towards zero; the divisor is always positive here.
int32_t Div(int32_t a, int32_t b) {
  return a / b;
}

int64_t Abs64(int64_t v) {
  return v < 0 ? -v : v;
}

bool Horizontal(TRelDir Dir) {
  return Dir == rdLeft || Dir == rdRight;
}

} // namespace

int32_t TRectI::Width() const {
  return Sub(Right, Left);
}

int32_t TRectI::Height() const {
  return Sub(Bottom, Top);
}

TPointI TRectI::Centre() const {
  return {Add(Left, Div(Width(), 2)), Add(Top, Div(Height(), 2))};
}

TRelDir FacingSide(const TRectI& A, const TRectI& B) {
  const TPointI a = A.Centre();
  const TPointI b = B.Centre();
  const int64_t dx = int64_t(b.X) - a.X;
  const int64_t dy = int64_t(b.Y) - a.Y;
  if (Abs64(dy) < Abs64(dx)) return a.X < b.X ? rdRight : rdLeft;
  return a.Y < b.Y ? rdBottom : rdTop;
}

TRelDir OppositeSide(TRelDir Dir) {
  switch (Dir) {
  case rdLeft:
    return rdRight;
  case rdRight:
    return rdLeft;
  case rdTop:
    return rdBottom;
  case rdBottom:
    return rdTop;
  case rdNone:
    break;
  }
  return rdNone;
}

void TRelation::ConnectTables() {
  SourceDir = FacingSide(Source->BoundsRect, Target->BoundsRect);
  Source->Rels[SourceDir].push_back(this);
  TargetDir = OppositeSide(SourceDir);
  Target->Rels[TargetDir].push_back(this);
}

void SortSides(const std::vector<std::unique_ptr<TTable>>& Tables) {
  for (const auto& table : Tables) {
    for (int side = rdLeft; side <= rdBottom; ++side) {
      const auto dir = static_cast<TRelDir>(side);
      std::vector<TRelation*>& rels = table->Rels[side];
      for (TRelation* rel : rels)
        rel->SortTable = rel->Source == table.get() ? rel->Target : rel->Source;
      std::stable_sort(rels.begin(), rels.end(), [dir](const TRelation* a, const TRelation* b) {
        const TPointI ca = a->SortTable->BoundsRect.Centre();
        const TPointI cb = b->SortTable->BoundsRect.Centre();
        const int32_t ka = Horizontal(dir) ? ca.Y : ca.X;
        const int32_t kb = Horizontal(dir) ? cb.Y : cb.X;
        if (ka != kb) return ka < kb;
        return CompareText(a->Name, b->Name) < 0;
      });
      for (size_t i = 0; i < rels.size(); ++i) {
        TRelation* rel = rels[i];
        // Source and target sides always differ, so the side tells which end this is.
        if (rel->Source == table.get() && rel->SourceDir == dir) {
          rel->SourceIndex = static_cast<int>(i);
        } else {
          rel->TargetIndex = static_cast<int>(i);
        }
        rel->SortTable = nullptr;
      }
    }
  }
}

TPointI TTable::ConnectPoint(const TRelation* Rel, TRelDir Dir) const {
  if (Dir == rdNone) return BoundsRect.Centre();
  const int32_t n = static_cast<int32_t>(Rels[Dir].size());
  const int32_t i =
      (Rel->Source == this && Rel->SourceDir == Dir) ? Rel->SourceIndex : Rel->TargetIndex;
  const int32_t step = Add(i, 1);
  switch (Dir) {
  case rdLeft:
  case rdRight:
    return {Dir == rdLeft ? BoundsRect.Left : BoundsRect.Right,
            Add(BoundsRect.Top, Mul(Div(BoundsRect.Height(), Add(n, 1)), step))};
  case rdTop:
  case rdBottom:
    return {Add(BoundsRect.Left, Mul(Div(BoundsRect.Width(), Add(n, 1)), step)),
            Dir == rdTop ? BoundsRect.Top : BoundsRect.Bottom};
  case rdNone:
    break;
  }
  return BoundsRect.Centre();
}

void TRelation::UpdateCoords() {
  const TPointI s = Source->ConnectPoint(this, SourceDir);
  const TPointI t = Target->ConnectPoint(this, TargetDir);
  SourcePt = s;
  TargetPt = t;
  TPointI p1;
  TPointI p2;
  if (Source == Target) {
    // A loop beside the table, to the right of the source point.
    p1 = {Add(s.X, 26), s.Y};
    p2 = {Add(s.X, 26), t.Y};
  } else if (TargetDir == rdTop || TargetDir == rdBottom) {
    const int32_t m = Add(s.Y, Div(Sub(t.Y, s.Y), 2));
    p1 = {s.X, m};
    p2 = {t.X, m};
  } else {
    const int32_t m = Sub(s.X, Div(Sub(s.X, t.X), 2));
    p1 = {m, s.Y};
    p2 = {m, t.Y};
  }
  p1 = {Add(p1.X, OffsetX), Add(p1.Y, OffsetY)};
  p2 = {Add(p2.X, OffsetX), Add(p2.Y, OffsetY)};
  Points = {s, p1, p2, t};
}

QString TRelation::GetPoints() const {
  QString out;
  for (const TPointI& p : Points) {
    out += QString::number(p.X);
    out += u';';
    out += QString::number(p.Y);
    out += u';';
  }
  return out;
}
