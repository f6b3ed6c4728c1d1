#pragma once
// Automatic layout of boxes on a page: rows that wrap at the page width,
// columns that wrap at the page height, and levels that follow the direction
// of the relationships. Annotations are never moved.

#include <QList>

class TBoxObject;
class TDesignPage;
class TModelHolder;
class TPagePainter;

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
  // The same in columns that wrap at PageHeight; StartX returns the right
  // edge of the last column.
  static void Vertical(TDesignPage* Page, QList<TBoxObject*> Boxes, int Offset, int PageHeight,
                       int StartY, int& StartX);
  // Views and routine groups in rows first, then the tables in levels: a
  // table sits one level below every table it is the target of. Relationships
  // that close a cycle are left out of the levels, so every graph terminates.
  static void Hierarchical(TDesignPage* Page, int StartX, int Offset, int PageHeight, int PageWidth,
                           int StartY);
  // Routes the relationships of the listed boxes again.
  static void ResetRelationships(TDesignPage* Page, const QList<TBoxObject*>& Boxes);
  // Tables, views and routine groups of Page.
  static QList<TBoxObject*> PageBoxes(TDesignPage* Page);
  // The whole command on Page, measured by Painter first, under the undo step
  // "Auto layout"; the model is marked modified.
  static void Run(TModelHolder& Holder, TDesignPage* Page, TPagePainter& Painter,
                  TAutoLayoutType Type, int Offset);
};
