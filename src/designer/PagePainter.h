#pragma once
// Draws one page with all its objects, in drawing order, onto any QPainter at
// any zoom. What each object shows is measured once and kept until the object
// is invalidated, so repainting a large page only draws.

#include "designer/BoxRendering.h"
#include "designer/CanvasInfo.h"

#include <QImage>
#include <QRect>

#include <unordered_map>

class TDesignObject;
class TDesignPage;

class TPagePainter {
public:
  // Measures every object of the page that is not measured yet, sizes the
  // boxes and routes the lines of boxes that changed. Force measures all.
  void Measure(TDesignPage* Page, bool Force = false);
  // The object changed: it is measured again at the next paint.
  void Invalidate(const TDesignObject* Object);
  void Clear() { FCache.clear(); }

  // Level-0 objects first, then the others, each kind in list order.
  void Paint(QPainter& Painter, TDesignPage* Page, const TCanvasInfo& Info);
  void PaintObject(QPainter& Painter, TDesignObject* Object, const TCanvasInfo& Info,
                   TColor Background);
  // The key columns Names of a table drawn highlighted over the picture.
  void HighlightKeys(QPainter& Painter, class TDbTable* Table, const TCanvasInfo& Info,
                     const QStringList& Names);

  // Everything the page's objects cover, in model units (empty for an empty page).
  QRect ObjectsBounds(TDesignPage* Page);
  // The page as a picture: the objects' bounds plus 30 units on every side,
  // filled with the page colour, at the zoom factor.
  QImage RenderPage(TDesignPage* Page, double ZoomFact);

  const TBoxDisplay* BoxDisplay(const TDesignObject* Object) const;
  // How many times objects were measured, for checking that paints reuse it.
  int MeasureCount() const { return FMeasureCount; }

private:
  struct TEntry {
    QString ObjectID;
    TBoxDisplay Box;
    bool Measured = false;
  };
  TEntry& Entry(const TDesignObject* Object);
  // Answers whether the object's bounds changed.
  bool MeasureObject(TDesignObject* Object);
  std::unordered_map<const TDesignObject*, TEntry> FCache;
  int FMeasureCount = 0;
};
