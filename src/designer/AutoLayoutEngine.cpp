#include "designer/AutoLayoutEngine.h"

#include "foundation/Strings.h"
#include "model/DbRelation.h"
#include "model/ERObject.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

void TAutoLayout::Order(QList<TBoxObject*>& Boxes) {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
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
    Boxes = front + rest;
  }
}

void TAutoLayout::Horizontal(TDesignPage* Page, QList<TBoxObject*> Boxes, int Offset, int PageWidth,
                             int& StartY, int StartX) {
  Order(Boxes);
  int x = StartX, y = StartY, rowHeight = 0;
  for (TBoxObject* b : Boxes) {
    const int w = b->Width(), h = b->Height();
    if (x + w > PageWidth) {
      y += rowHeight + Offset;
      rowHeight = 0;
      x = StartX;
    }
    b->SetBoundsRect(QRect(x, y, w, h));
    rowHeight = std::max(rowHeight, h);
    x = b->Left() + w + Offset;
  }
  ResetRelationships(Page, Boxes);
  StartY = y + rowHeight;
}

void TAutoLayout::ResetRelationships(TDesignPage* Page, const QList<TBoxObject*>& Boxes) {
  if (!Page) return;
  QSet<QString> ids;
  for (TBoxObject* b : Boxes)
    ids.insert(b->ObjectID());
  TDesignObjectList* list = Page->ObjectList();
  QList<TDbRelation*> moved;
  for (int i = 0; i < list->Count(); ++i)
    if (auto* r = dynamic_cast<TDbRelation*>(list->Items(i)))
      if (ids.contains(r->SourceID()) || ids.contains(r->TargetID())) {
        // Clearing the route makes the painter route the line again.
        if (r->Source() && r->Target()) r->Link(r->Source(), r->Target());
        r->ResetLabels();
        moved.append(r);
      }
  // Lines go behind the boxes.
  for (int i = 0; i < moved.size(); ++i)
    list->Move(list->IndexOf(moved[i]), i);
}
