#pragma once
// Automatic layout of boxes on a page. The row layout places tables, views
// and routine groups in rows that wrap at the page width.

#include <QList>

class TBoxObject;
class TDesignPage;

enum TAutoLayoutType { altHorizontal = 0, altVertical = 1, altHierarchical = 2 };

class TAutoLayout {
public:
  // Routine groups (ascending names), then views (ascending), then tables
  // (descending names).
  static void Order(QList<TBoxObject*>& Boxes);
  // Places Boxes in rows from (StartX, StartY); a box that would cross
  // PageWidth starts a new row. StartY returns the bottom of the last row.
  static void Horizontal(TDesignPage* Page, QList<TBoxObject*> Boxes, int Offset, int PageWidth,
                         int& StartY, int StartX);
  // Routes the relationships of the listed boxes again.
  static void ResetRelationships(TDesignPage* Page, const QList<TBoxObject*>& Boxes);
};
