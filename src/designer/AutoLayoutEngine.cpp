/*
 * Places the tables, views and routine groups of a design page in wrapping rows, in wrapping
 * columns or in relationship levels, then reroutes the relationship lines that touch the moved
 * boxes. Run is the entry point: it opens and commits the undo step, measures the page so box
 * sizes are current, calls one placement from the origin (50, 50), updates the page and measures
 * again. Horizontal and Vertical sort a copy of the list with Order and place it. Hierarchical
 * lays views and routine groups out with Horizontal, then stacks the tables in level rows below
 * them. Every placement ends with ResetRelationships on the boxes it placed.
 */
#include "designer/AutoLayoutEngine.h"

#include "designer/PagePainter.h"
#include "foundation/Strings.h"
#include "model/DbRelation.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"

#include <QCollator>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

void TAutoLayout::Order(QList<TBoxObject*>& Boxes) {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Descending by name, ignoring case; stable, so equal names keep their page order, and tables
  // stay in this descending order.
  std::stable_sort(Boxes.begin(), Boxes.end(), [&](TBoxObject* a, TBoxObject* b) {
    return collator.compare(a->Name(), b->Name()) > 0;
  });
  // Each pass moves the kind to the front in the order met, so the kind
  // ends up ascending.
  for (TDesignObjectType kind : {dotView, dotRoutineGroup}) {
    QList<TBoxObject*> front, rest;
    for (TBoxObject* b : Boxes)
      (b->ObjectType() == kind ? front : rest).append(b);
    std::reverse(front.begin(), front.end());
    // The routine group pass runs last, so routine groups end up ahead of the views moved by the
    // first pass.
    Boxes = front + rest;
  }
}

void TAutoLayout::Horizontal(TDesignPage* Page, QList<TBoxObject*> Boxes, int Offset, int PageWidth,
                             int& StartY, int StartX) {
  Order(Boxes);
  int x = StartX, y = StartY, rowHeight = 0;
  for (TBoxObject* b : Boxes) {
    const int w = b->Width(), h = b->Height();
    // A wrap only resets x, so a box wider than PageWidth still gets a row of its own at StartX.
    // Example with StartX 50, Offset 20, PageWidth 300 and three boxes 100 wide: they go to x 50
    // and 170, and the third (290 + 100 > 300) wraps to x 50 one row lower.
    if (x + w > PageWidth) {
      y += rowHeight + Offset;
      rowHeight = 0;
      x = StartX;
    }
    b->SetBoundsRect(QRect(x, y, w, h));
    rowHeight = std::max(rowHeight, h);
    // The next x is read back from the placed box, so it follows the left that SetBoundsRect
    // actually kept.
    x = b->Left() + w + Offset;
  }
  ResetRelationships(Page, Boxes);
  // With no boxes StartY comes back unchanged.
  StartY = y + rowHeight;
}

void TAutoLayout::Vertical(TDesignPage* Page, QList<TBoxObject*> Boxes, int Offset, int PageHeight,
                           int StartY, int& StartX) {
  Order(Boxes);
  int x = StartX, y = StartY, columnWidth = 0;
  for (TBoxObject* b : Boxes) {
    const int w = b->Width(), h = b->Height();
    // Mirror of Horizontal: a box that would pass PageHeight opens a new column right of the
    // widest box so far.
    if (y + h > PageHeight) {
      x += columnWidth + Offset;
      columnWidth = 0;
      y = StartY;
    }
    b->SetBoundsRect(QRect(x, y, w, h));
    columnWidth = std::max(columnWidth, w);
    y = b->Top() + h + Offset;
  }
  ResetRelationships(Page, Boxes);
  // With no boxes StartX comes back unchanged.
  StartX = x + columnWidth;
}

namespace {

struct TLevelTable {
  TBoxObject* Box;
  int Level = 0;
  int Key = 0;
};

// Relationships between two different tables of the page as index pairs, in
// page order, without those that close a cycle: a depth-first walk drops an
// edge into a table still on its path. An acyclic graph keeps every edge.
std::vector<std::pair<int, int>> LevelEdges(const std::vector<std::pair<int, int>>& All,
                                            int Count) {
  // Outgoing edge indices per table; every index in All must lie in [0, Count).
  std::vector<std::vector<int>> out(static_cast<size_t>(Count));
  for (size_t e = 0; e < All.size(); ++e)
    out[static_cast<size_t>(All[e].first)].push_back(static_cast<int>(e));
  std::vector<char> state(static_cast<size_t>(Count), 0); // 0 new, 1 on path, 2 done
  std::vector<char> dropped(All.size(), 0);
  // Each entry holds a table and the position of its next outgoing edge to try, so the walk needs
  // no recursion.
  std::vector<std::pair<int, size_t>> stack;
  for (int start = 0; start < Count; ++start) {
    if (state[static_cast<size_t>(start)]) continue;
    stack.push_back({start, 0});
    state[static_cast<size_t>(start)] = 1;
    while (!stack.empty()) {
      // Bound afresh on every round because the push_back below can move the stack's storage.
      auto& [node, next] = stack.back();
      const auto& edges = out[static_cast<size_t>(node)];
      if (next == edges.size()) {
        state[static_cast<size_t>(node)] = 2;
        stack.pop_back();
        continue;
      }
      const int e = edges[next++];
      const int to = All[static_cast<size_t>(e)].second;
      // An edge into a table on the current path closes a cycle and is dropped; edges into
      // finished tables are kept.
      if (state[static_cast<size_t>(to)] == 1)
        dropped[static_cast<size_t>(e)] = 1;
      else if (state[static_cast<size_t>(to)] == 0) {
        state[static_cast<size_t>(to)] = 1;
        stack.push_back({to, 0});
      }
    }
  }
  std::vector<std::pair<int, int>> kept;
  for (size_t e = 0; e < All.size(); ++e)
    if (!dropped[e]) kept.push_back(All[e]);
  return kept;
}

} // namespace

void TAutoLayout::Hierarchical(TDesignPage* Page, int StartX, int Offset, int PageHeight,
                               int PageWidth, int StartY) {
  Q_UNUSED(PageHeight);
  QList<TBoxObject*> others, tableBoxes;
  for (TBoxObject* b : PageBoxes(Page))
    (b->ObjectType() == dotTable ? tableBoxes : others).append(b);
  // StartY comes back as the bottom of these rows, so the tables start below them.
  if (!others.isEmpty()) Horizontal(Page, others, Offset, PageWidth, StartY, StartX);

  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // The index of each table in this order becomes its starting Key.
  std::stable_sort(tableBoxes.begin(), tableBoxes.end(), [&](TBoxObject* a, TBoxObject* b) {
    return collator.compare(a->Name(), b->Name()) > 0;
  });
  std::vector<TLevelTable> tables;
  QHash<QString, int> index;
  for (TBoxObject* b : tableBoxes) {
    // A table ID met twice maps to the later entry.
    index.insert(b->ObjectID(), static_cast<int>(tables.size()));
    tables.push_back({b, 0, static_cast<int>(tables.size())});
  }
  std::vector<std::pair<int, int>> edges;
  TDesignObjectList* list = Page->ObjectList();
  for (int i = 0; i < list->Count(); ++i)
    if (auto* r = dynamic_cast<TDbRelation*>(list->Items(i))) {
      const int s = index.value(r->SourceID(), -1), t = index.value(r->TargetID(), -1);
      // Any table named as source or target of a relationship starts at level 1, so level 0 holds
      // only unrelated tables; a self-relationship raises the level but adds no edge.
      if (s >= 0) tables[static_cast<size_t>(s)].Level = 1;
      if (t >= 0) tables[static_cast<size_t>(t)].Level = 1;
      if (s >= 0 && t >= 0 && s != t) edges.push_back({s, t});
    }
  edges = LevelEdges(edges, static_cast<int>(tables.size()));

  int maxLevel = 0;
  for (const TLevelTable& t : tables)
    maxLevel = std::max(maxLevel, t.Level);
  // Without cycles a pass can only lengthen a path, so the count of tables
  // bounds the passes; the bound only guards against a fault.
  bool changed = true;
  for (size_t pass = 0; changed && pass <= tables.size(); ++pass) {
    changed = false;
    // Longest-path relaxation: a target ends one level below its deepest source and takes that
    // source's Key. Example with edges A->B and B->C, all at level 1: the first pass sets B to 2
    // and then C to 3; the second changes nothing and ends the loop.
    for (const auto& [s, t] : edges) {
      TLevelTable& source = tables[static_cast<size_t>(s)];
      TLevelTable& target = tables[static_cast<size_t>(t)];
      if (source.Level >= target.Level) {
        target.Level = source.Level + 1;
        target.Key = source.Key;
        maxLevel = std::max(maxLevel, target.Level);
        changed = true;
      }
    }
  }
  // Larger Key first, the reverse of the name order above, so groups come in ascending name order
  // of the table whose Key they carry; stable, so members keep their earlier order.
  std::stable_sort(tables.begin(), tables.end(),
                   [](const TLevelTable& a, const TLevelTable& b) { return a.Key > b.Key; });
  std::vector<std::vector<TBoxObject*>> levels(static_cast<size_t>(maxLevel) + 1);
  for (const TLevelTable& t : tables) {
    t.Box->SetAutoLevel(t.Level);
    levels[static_cast<size_t>(t.Level)].push_back(t.Box);
  }
  int y = StartY + Offset;
  for (int level = 0; level <= maxLevel; ++level) {
    // Each level is one row, indented by one more Offset per level; these rows do not wrap at
    // PageWidth, and PageHeight is not used.
    int x = StartX + Offset * (level + 1), rowHeight = 0;
    for (TBoxObject* b : levels[static_cast<size_t>(level)]) {
      const int w = b->Width(), h = b->Height();
      b->SetBoundsRect(QRect(x, y, w, h));
      x += w + Offset;
      rowHeight = std::max(rowHeight, h);
    }
    y += rowHeight + Offset;
  }
  // Only the tables here; the relationships of the other boxes were reset inside Horizontal.
  ResetRelationships(Page, tableBoxes);
}

void TAutoLayout::ResetRelationships(TDesignPage* Page, const QList<TBoxObject*>& Boxes) {
  if (!Page) return;
  QSet<QString> ids;
  for (TBoxObject* b : Boxes)
    ids.insert(b->ObjectID());
  TDesignObjectList* list = Page->ObjectList();
  // Indices of matching relationships in ascending order, which lets the moves at the end use them
  // unchanged. Example: matches at 2 and 5 move to 0 and 1; the first move shifts only the items
  // at 0 and 1.
  QList<int> moved;
  for (int i = 0; i < list->Count(); ++i) {
    auto* r = dynamic_cast<TDbRelation*>(list->Items(i));
    // A relationship counts when either end is among Boxes, even when its other end was not moved.
    if (r && (ids.contains(r->SourceID()) || ids.contains(r->TargetID()))) {
      // Clearing the route makes the painter route the line again.
      if (r->Source() && r->Target()) r->Link(r->Source(), r->Target());
      r->ResetLabels();
      moved.append(i);
    }
  }
  // Lines go to the front (behind the boxes) in their order, the rest keeping
  // theirs. Moving one to the front leaves the later ones where they were, so
  // each is still at the place it was found.
  for (int k = 0; k < moved.size(); ++k)
    if (moved[k] != k) list->Move(moved[k], k);
}

QList<TBoxObject*> TAutoLayout::PageBoxes(TDesignPage* Page) {
  QList<TBoxObject*> boxes;
  TDesignObjectList* list = Page->ObjectList();
  for (int i = 0; i < list->Count(); ++i) {
    TDesignObject* o = list->Items(i);
    const TDesignObjectType t = o->ObjectType();
    // These three types are cast to TBoxObject; annotations and relationships are skipped.
    if (t == dotTable || t == dotView || t == dotRoutineGroup)
      boxes.append(static_cast<TBoxObject*>(o));
  }
  return boxes;
}

void TAutoLayout::Run(TModelHolder& Holder, TDesignPage* Page, TPagePainter& Painter,
                      TAutoLayoutType Type, int Offset) {
  if (!Page) return;
  // The undo step is committed before any box moves.
  Holder.StartUndo(QStringLiteral("Auto layout"));
  Holder.CommitUndo();
  // Measured before placing, so each box's width and height are current when rows and columns are
  // computed.
  Painter.Measure(Page, true);
  int startX = 50, startY = 50;
  switch (Type) {
  case altHorizontal:
    Horizontal(Page, PageBoxes(Page), Offset, Page->FPageWidth, startY, startX);
    break;
  case altVertical:
    Vertical(Page, PageBoxes(Page), Offset, Page->FPageHeight, startY, startX);
    break;
  case altHierarchical:
    Hierarchical(Page, startX, Offset, Page->FPageHeight, Page->FPageWidth, startY);
    break;
  }
  Page->Update();
  // Measured again after the moves and the page update.
  Painter.Measure(Page);
  Holder.SetModified(true);
}
