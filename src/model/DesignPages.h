#pragma once
// What the pages take from the settings and from the designer: the print scale
// limit, the page-completion layout, and the view bookmarks of the designer.

#include <QList>
#include <QPoint>

#include <array>
#include <functional>

class TDesignPage;
class TDesignObject;

// Copied from the application's settings; the defaults are those of the settings.
struct TPageSettings {
  int PrintScaleMax = 20;
  bool AutoLayoutOnPageCompletion = true;
  int AutoLayoutOffset = 100;
};
TPageSettings& PageSettings();

// Places objects just copied onto a page in a row starting at Origin, Gap apart,
// within the page width. The designer registers its horizontal layout; headless,
// copied objects keep the positions of their originals.
using TPageLayoutHook = std::function<void(TDesignPage* Page, const QList<TDesignObject*>& Objects,
                                           QPoint Origin, int Gap)>;
void SetPageLayoutHook(TPageLayoutHook Hook);

// A remembered view: page, scroll position and zoom level. Never stored in files.
struct TPageBookmark {
  QPoint FTopLeft;
  int FZoomIndex = 0;
  int FPageID = 0;
  bool FValid = false;
};

class TPageBookmarks {
public:
  static constexpr int Count = 5;
  TPageBookmark& Items(int Index) { return FItems.at(static_cast<size_t>(Index)); }
  const TPageBookmark& Items(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
  void Clear() { FItems.fill(TPageBookmark()); }

private:
  std::array<TPageBookmark, Count> FItems{};
};
