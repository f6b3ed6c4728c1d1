#include "designer/PagePainter.h"

#include "designer/AnnotationDrawing.h"
#include "designer/DbConnector.h"
#include "model/Annotations.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/ERObject.h"

#include <QPainter>

#include <unordered_set>
#include <vector>

namespace {
bool IsTextBox(TDesignObjectType T) {
  return T == dotTable || T == dotView || T == dotRoutineGroup;
}

QRect BoxModelRect(const TBoxObject* Box) {
  return QRect(Box->Left(), Box->Top(), Box->Width(), Box->Height());
}
} // namespace

TPagePainter::TEntry& TPagePainter::Entry(const TDesignObject* Object) {
  TEntry& e = FCache[Object];
  // Another object at a freed address starts afresh.
  if (e.ObjectID != Object->ObjectID()) {
    e = TEntry();
    e.ObjectID = Object->ObjectID();
  }
  return e;
}

void TPagePainter::Invalidate(const TDesignObject* Object) {
  auto it = FCache.find(Object);
  if (it != FCache.end()) it->second.Measured = false;
}

const TBoxDisplay* TPagePainter::BoxDisplay(const TDesignObject* Object) const {
  auto it = FCache.find(Object);
  return it != FCache.end() && it->second.Measured ? &it->second.Box : nullptr;
}

bool TPagePainter::MeasureObject(TDesignObject* Object) {
  ++FMeasureCount;
  TEntry& e = Entry(Object);
  const TDesignObjectType type = Object->ObjectType();
  auto* box = dynamic_cast<TBoxObject*>(Object);
  const QRect before = box ? BoxModelRect(box) : QRect();
  if (IsTextBox(type)) {
    CalcBoxBounds(box, e.Box);
  } else if (auto* a = dynamic_cast<TAnnotationBox*>(Object)) {
    a->CalcBounds();
    if (auto* stamp = dynamic_cast<TDbStamp*>(Object)) {
      e.Box.Font = DesignFont(ObjectFontDesc(stamp));
      BuildStampList(stamp, e.Box.List, e.Box.Font);
    }
  } else if (auto* bezier = dynamic_cast<TDbBezierLine*>(Object)) {
    bezier->CalcBounds();
  }
  e.Measured = true;
  return box && BoxModelRect(box) != before;
}

void TPagePainter::Measure(TDesignPage* Page, bool Force) {
  if (!Page) return;
  TDesignObjectList* list = Page->ObjectList();
  std::unordered_set<const TDesignObject*> changed;
  std::vector<TDbConnector*> connectors;
  for (int i = 0; i < list->Count(); ++i) {
    TDesignObject* o = list->Items(i);
    if (auto* c = dynamic_cast<TDbConnector*>(o)) {
      connectors.push_back(c);
      continue;
    }
    auto it = FCache.find(o);
    if (!Force && it != FCache.end() && it->second.Measured && it->second.ObjectID == o->ObjectID())
      continue;
    if (MeasureObject(o)) changed.insert(o);
  }
  for (TDbConnector* c : connectors) {
    if (!c->Valid()) continue;
    if (c->DrawPoints().Count() < 2) {
      GenerateLines(c);
    } else if (changed.count(c->Source()) || changed.count(c->Target())) {
      UpdateLines(c);
    }
    Entry(c).Measured = true;
  }
}

void TPagePainter::PaintObject(QPainter& Painter, TDesignObject* Object, const TCanvasInfo& Info,
                               TColor Background) {
  TEntry& e = Entry(Object);
  if (!e.Measured && !dynamic_cast<TDbConnector*>(Object)) MeasureObject(Object);
  switch (Object->ObjectType()) {
  case dotTable:
  case dotView:
  case dotRoutineGroup:
    DrawBox(Painter, static_cast<TBoxObject*>(Object), e.Box, Info);
    break;
  case dotRelationship:
    if (auto* r = dynamic_cast<TDbRelation*>(Object); r && r->Valid()) {
      if (r->DrawPoints().Count() < 2) GenerateLines(r);
      DrawRelation(Painter, r, Info, DesignFont(ObjectFontDesc(r)), Background);
    }
    break;
  case dotNote:
    DrawNote(Painter, static_cast<TDbNote*>(Object), Info);
    break;
  case dotGroupBox:
    DrawGroupBox(Painter, static_cast<TDbGroupBox*>(Object), Info);
    break;
  case dotStamp:
    DrawStamp(Painter, static_cast<TDbStamp*>(Object), e.Box.List, e.Box.Font, Info);
    break;
  case dotImage:
    DrawImage(Painter, static_cast<TDbImage*>(Object), Info);
    break;
  case dotShape:
    DrawShape(Painter, static_cast<TDbShape*>(Object), Info);
    break;
  case dotBezier:
    DrawBezierLine(Painter, static_cast<TDbBezierLine*>(Object), Info);
    break;
  }
}

void TPagePainter::Paint(QPainter& Painter, TDesignPage* Page, const TCanvasInfo& Info) {
  if (!Page) return;
  Measure(Page);
  TDesignObjectList* list = Page->ObjectList();
  for (int level : {0, 1})
    for (int i = 0; i < list->Count(); ++i) {
      TDesignObject* o = list->Items(i);
      if ((level == 0) == (o->Level() == 0)) PaintObject(Painter, o, Info, Page->FPageColor);
    }
}

void TPagePainter::HighlightKeys(QPainter& Painter, TDbTable* Table, const TCanvasInfo& Info,
                                 const QStringList& Names) {
  TEntry& e = Entry(Table);
  if (!e.Measured) MeasureObject(Table);
  ::HighlightKeys(Painter, Table, e.Box, Info, Names);
}

QRect TPagePainter::ObjectsBounds(TDesignPage* Page) {
  QRect r;
  if (!Page) return r;
  Measure(Page);
  TDesignObjectList* list = Page->ObjectList();
  for (int i = 0; i < list->Count(); ++i) {
    TDesignObject* o = list->Items(i);
    if (auto* box = dynamic_cast<TBoxObject*>(o)) {
      r = r.united(BoxModelRect(box));
    } else if (auto* rel = dynamic_cast<TDbRelation*>(o)) {
      if (!rel->Valid()) continue;
      LayoutRelation(rel, DesignFont(ObjectFontDesc(rel)));
      r = r.united(rel->GetBoundsRect());
      for (const TDrawLabel* l : {&rel->FSourceLabel, &rel->FTargetLabel, &rel->FCaption})
        if (l->FVisible) r = r.united(l->FBoundsRect);
    } else {
      r = r.united(o->GetBoundsRect());
    }
  }
  return r;
}

QImage TPagePainter::RenderPage(TDesignPage* Page, double ZoomFact) {
  if (!Page) return {};
  const QRect bounds = ObjectsBounds(Page).adjusted(-30, -30, 30, 30);
  const int w = Scale(bounds.width(), ZoomFact), h = Scale(bounds.height(), ZoomFact);
  if (w <= 0 || h <= 0) return {};
  QImage img(w, h, QImage::Format_RGB32);
  if (img.isNull()) return {};
  img.fill(ToQColor(Page->FPageColor));
  TCanvasInfo info;
  info.ZoomFact = ZoomFact;
  info.OffsetX = -Scale(bounds.left(), ZoomFact);
  info.OffsetY = -Scale(bounds.top(), ZoomFact);
  info.Flags = ciImage;
  info.ObjectShadow = Page->FObjectShadow;
  info.ShadowColor = Page->FObjectShadowColor;
  QPainter p(&img);
  p.setRenderHint(QPainter::TextAntialiasing);
  Paint(p, Page, info);
  return img;
}
