/*
 * Builds the text lists shown in table, view and routine group boxes, sizes each box to the
 * measured lists, and paints boxes on a canvas. CalcBoxBounds and RecalcBoxBounds fill a
 * TBoxDisplay (font, list, footer, content size) that DrawBox and HighlightKeys later draw;
 * RecalcBoxBounds skips measuring when a fresh build matches the stored one. DrawBox has a
 * plain-rectangle path for zoom levels too small for text, and can take a ready image of the box
 * inside. BoxInsideCopyable says when such an image may be used, RenderBoxInside produces it, and
 * BoxColorKey gives a value that changes with the box colours. Icons come from one table built on
 * first use.
 */
#include "designer/BoxRendering.h"

#include "model/Annotations.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/Model.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace {
// Side in pixels of every column and object icon.
constexpr int kIconSize = 12;

// Draws one icon on a transparent square; any value without its own case gets the plain column
// icon.
QImage MakeIcon(TObjectIcon Icon) {
  QImage img(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor gold(214, 170, 20), green(40, 150, 40), blue(70, 110, 190), grey(120, 120, 120);
  // Draws a key shape in colour c moved down by dy; the combined key icon draws two, one shifted
  // up and one down.
  auto key = [&p](const QColor& c, int dy) {
    p.setPen(QPen(c.darker(140), 1));
    p.setBrush(c);
    p.drawEllipse(QRectF(0.5, 2.5 + dy, 5, 5));
    p.fillRect(QRectF(5, 4.5 + dy, 6.5, 1.6), c.darker(140));
    p.fillRect(QRectF(9, 4.5 + dy, 1.5, 3.5), c.darker(140));
    p.fillRect(QRectF(7, 4.5 + dy, 1.2, 2.8), c.darker(140));
  };
  switch (Icon) {
  case oiPrimaryKey:
    key(gold, 0);
    break;
  case oiPrimaryForeignKey:
    key(gold, -2);
    key(green, 3);
    break;
  case oiForeignKey:
    key(green, 0);
    break;
  case oiIndexPrimary:
  case oiIndexRelation:
  case oiIndex: {
    // The three index icons share one shape and differ only in colour.
    const QColor c = Icon == oiIndexPrimary ? gold : Icon == oiIndexRelation ? green : blue;
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(c);
    p.drawRect(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(Qt::white, 1.2));
    for (int y : {4, 6, 8})
      p.drawLine(QPointF(3.5, y + 0.5), QPointF(8.5, y + 0.5));
    break;
  }
  case oiViewColumn:
    p.setPen(QPen(green.darker(150), 1));
    p.setBrush(green.lighter(150));
    p.drawRect(QRectF(1.5, 3.5, 9, 5));
    break;
  case oiRoutine:
    p.setPen(QPen(grey.darker(130), 1));
    p.setBrush(QColor(230, 200, 120));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.drawLine(QPointF(6, 3.5), QPointF(6, 6.5));
    p.drawLine(QPointF(6, 6.5), QPointF(8.5, 8));
    break;
  case oiColumn:
  default:
    p.setPen(QPen(blue.darker(140), 1));
    p.setBrush(blue.lighter(160));
    p.drawRect(QRectF(2.5, 3.5, 7, 5));
    break;
  }
  return img;
}

// Marks the last item so a line in Color is drawn below it; the list must not be empty, which the
// caption added first ensures.
TTextItem& AddDivider(TTextList& List, TColor Color) {
  TTextItem& last = List.Last();
  last.FDrawLine = true;
  last.FLineColor = Color;
  return last;
}

void AddCaption(TTextList& List, const QString& Text, TColor TextColor, const QString& Style,
                int Alignment, TColor Fill, int Gradient, TColor GradientColor, TColor LineColor) {
  TTextItem& c = List.Add(Text);
  c.FTextColor = TextColor;
  c.FTextStyle = StylesFromLetters(Style);
  c.FAlignment = Alignment;
  c.FFillColor = Fill;
  // Gradient 0 becomes fill style 1, a plain fill; any other gradient g becomes g + 1, so style 2
  // and up mean a gradient, which BoxInsideCopyable relies on.
  c.FFillStyle = Gradient == 0 ? 1 : Gradient + 1;
  c.FGradientColor = GradientColor;
  c.FDrawLine = true;
  c.FLineColor = LineColor;
  c.FExtraHeight = 8;
}

// Margins and spacing shared by the boxes; the font is measured at zoom 100.
void PrepareList(TTextList& List, const QFont& Font, const TModel* Options) {
  List.Clear();
  List.FCalculateTabOffset = true;
  // Both side margins are the advance of one 'z' in this font.
  const int z = SharedMetrics().CharAdvance(Font, QLatin1Char('z'));
  List.FLeftMargin = List.FRightMargin = z;
  List.FTopMargin = List.FBottomMargin = 0;
  List.FSpacing = Options ? Options->FVerticalFontSpacing : 0;
}

QString BoxCaption(const TBoxObject* Box, const TModel* Options) {
  // Without options the full name is shown.
  return Options && !Options->FShowSchemaName ? Box->Object_Name() : Box->Name();
}

// Fits the box to its content: exactly with auto size, else only growing.
void ApplySize(TBoxObject* Box, QSize Content, bool CaptionOnly) {
  const TModel* m = Box->DesignerOptions();
  // With auto size, or without options, the box takes exactly this size, a caption-only table
  // being held at a minimum height.
  int w = Content.width() + kBoxExtraWidth;
  int h = Content.height() + kBoxExtraHeight;
  if (!m || m->FObjectAutoSize) {
    if (CaptionOnly) h = std::max(h, kCaptionOnlyMinHeight);
  } else {
    // With auto size off the box only grows: a box 200 wide whose content needs 150 stays 200.
    w = std::max(w, Box->Width());
    h = std::max(h, Box->Height());
  }
  // Bounds are set only when the size changes, and Left and Top are kept.
  if (w != Box->Width() || h != Box->Height())
    Box->SetBoundsRect(QRect(Box->Left(), Box->Top(), w, h));
}
// Far out a box is recognised by its shape and colours: the caption line's
// band in its fill colour, without text.
void DrawHeaderBand(QPainter& Painter, const TTextList& List, const QRect& Inner,
                    const TCanvasInfo& Info) {
  if (List.Count() == 0) return;
  const TTextItem& caption = List.Items(0);
  // The caption offsets are model units, scaled before being added to the inner top.
  const int top = Inner.top() + Info.Sc(caption.FOffsetY);
  const int bottom = Inner.top() + Info.Sc(caption.FOffsetY + caption.FHeight);
  const QRect band = EdgeRect(Inner.left(), top, Inner.left() + Inner.width(), bottom);
  if (band.height() <= 0) return;
  // Fill style 0 means no fill, so the band then shows the box fill beneath.
  if (caption.FFillStyle != 0) Painter.fillRect(band, ToQColor(caption.FFillColor));
  if (caption.FDrawLine)
    Painter.fillRect(QRect(band.left(), bottom - 1, band.width(), 1), ToQColor(caption.FLineColor));
}
} // namespace

// All icons are built on the first call and kept until the program ends, so pointers stored in
// FBitmap stay valid; Icon must be below oiIconCount.
const QImage& ObjectIcon(TObjectIcon Icon) {
  static const std::array<QImage, oiIconCount> icons = [] {
    std::array<QImage, oiIconCount> a;
    for (int i = 0; i < oiIconCount; ++i)
      a[static_cast<size_t>(i)] = MakeIcon(static_cast<TObjectIcon>(i));
    return a;
  }();
  return icons[static_cast<size_t>(Icon)];
}

namespace {
// The column's type with its values, as DataTypeText(true) gives it. Expanding
// the template is the costly part of a column line, and a page repeats a few
// types with the same values: the last answers are kept per thread.
QString ExpandedTypeText(const TColumn* Column) {
  // Without a definition the column's own text is used and nothing is kept.
  const TDataTypeDef* def = Column->DataTypeDefObject();
  if (!def) return Column->DataTypeText(true);
  const TInputFieldValues& values = Column->GetDataTypeDefValues();
  struct TMemo {
    const TDataTypeDef* Def = nullptr;
    QString Template;
    TInputFieldValues Values;
    QString Text;
  };
  // Eight answers per thread, reused in turn, so no lock is needed and the oldest answer is
  // replaced first.
  thread_local std::array<TMemo, 8> memo;
  thread_local size_t next = 0;
  // The template as well as the definition: a freed definition's place may
  // be taken by another.
  for (const TMemo& m : memo)
    if (m.Def == def && m.Template == def->Template() && m.Values == values) return m.Text;
  TMemo& m = memo[next];
  // next wraps from 7 back to 0.
  next = (next + 1) % memo.size();
  m.Def = def;
  m.Template = def->Template();
  m.Values = values;
  m.Text = def->Format(values, ftTemplate);
  return m.Text;
}
} // namespace

QString ColumnDisplayText(const TColumn* Column, const TModel* Options) {
  QString name = Column->Name();
  // Without options only the name is shown.
  if (!Options) return name;
  Options->TrimDispName(name);
  const QChar sep = kCellSeparator;
  QString type;
  // Display levels 2 and 3 add a type cell; level 3 shows the type expanded with its values.
  const bool withType = Options->FDisplayLevel == 2 || Options->FDisplayLevel == 3;
  if (withType) {
    type = Options->FDisplayLevel == 3 ? ExpandedTypeText(Column) : Column->DataTypeText(false);
    // A domain type's leading '@' is dropped unless the domain indicator is wanted.
    if (Column->IsDomain() && !Options->FShowDomainIndicator && type.startsWith(QLatin1Char('@')))
      type.remove(0, 1);
    Options->LCaseDataType(type);
  }
  // Made in one piece: growing the line cell by cell costs a copy per cell,
  // and a page of many tables builds a line for every column.
  QString s;
  // One reserved length for the name, the type, the three indicators and up to five separators.
  s.reserve(name.size() + type.size() + Options->FPKIndicator.size() +
            Options->FFKIndicator.size() + Options->FNNIndicator.size() + 5);
  s += name;
  if (withType) {
    s += sep;
    s += type;
  }
  // A visible PK or FK indicator always adds its cell, empty for a column that is not such a key,
  // so the cells after it stay aligned.
  if (Options->FPKIndicatorVisible) {
    s += sep;
    if (Column->PrimaryKey()) s += Options->FPKIndicator;
  }
  if (Options->FFKIndicatorVisible) {
    s += sep;
    if (Column->ForeignKey()) s += Options->FFKIndicator;
  }
  // The NN cell is added only for required columns. Example: a required non-key column with all
  // three visible gives the name, an empty PK cell, an empty FK cell and the NN indicator.
  if (Options->FNNIndicatorVisible && Column->Required()) {
    s += sep;
    s += Options->FNNIndicator;
  }
  // The description, cut to 200 characters, only follows a line with visible text.
  if (Options->FTableColumnDescription && !s.trimmed().isEmpty() &&
      !Column->Description().trimmed().isEmpty()) {
    s += sep;
    s += Column->Description().left(200);
  }
  return s;
}

void BuildTableList(TDbTable* Table, TTextList& List) {
  const TModel* m = Table->DesignerOptions();
  const QFont font = DesignFont(ObjectFontDesc(Table));
  PrepareList(List, font, m);
  AddCaption(List, BoxCaption(Table, m), Table->FCaptionTextColor, Table->FHeaderTextStyle,
             Table->FCaptionAlignment, Table->FCaptionFillColor, Table->FCaptionGradient,
             Table->FCaptionGradientColor, Table->FBorderColor);
  // Icons are shown unless options turn them off.
  const bool images = !m || m->FObjectImages;
  TColumns* cols = Table->Columns();
  TIndexKeys* keys = Table->IndexKeys();
  // Room for the caption, the columns and the key names, made once.
  List.Reserve(1 + (cols ? cols->Count() : 0) + (keys ? keys->Count() : 0));
  // Without options the highest level, 3, is used; level 0 shows no columns at all.
  const int level = m ? m->FDisplayLevel : 3;
  if (cols && level != 0) {
    const int maxRows = m ? m->FMaxVisibleRows : 0;
    int shown = 0;
    for (int i = 0; i < cols->Count(); ++i) {
      TColumn* c = cols->Items(i);
      // With keys only, columns that are neither primary nor foreign keys are skipped and do not
      // count as shown.
      if (m && m->FKeysOnly && !c->PrimaryKey() && !c->ForeignKey()) continue;
      // The "more..." line is added only when another column would show: with a limit of 10 and 12
      // columns to show, the list holds 10 columns and that line.
      if (maxRows > 0 && shown >= maxRows) {
        TTextItem& more = List.Add(QStringLiteral("more..."));
        more.FTextColor = Table->FColumnTextColor;
        more.FFillColor = Table->FBackgroundColor;
        break;
      }
      TTextItem& item = List.Add(ColumnDisplayText(c, m));
      // Keeps the unformatted name, as the shown text may be trimmed and carry further cells.
      item.FRawName = c->Name();
      item.FFillColor = Table->FBackgroundColor;
      // Primary key styling wins for a column that is both kinds of key; the icon then shows both.
      if (c->PrimaryKey()) {
        item.FTextColor = Table->FPrimaryKeyTextColor;
        item.FTextStyle = StylesFromLetters(Table->FPrimaryKeyTextStyle);
      } else if (c->ForeignKey()) {
        item.FTextColor = Table->FForeignkeyTextColor;
        item.FTextStyle = StylesFromLetters(Table->FForeignKeyTextStyle);
      } else {
        item.FTextColor = Table->FColumnTextColor;
      }
      if (images)
        item.FBitmap =
            &ObjectIcon(c->PrimaryKey()   ? (c->ForeignKey() ? oiPrimaryForeignKey : oiPrimaryKey)
                        : c->ForeignKey() ? oiForeignKey
                                          : oiColumn);
      ++shown;
    }
  }
  // Adds a line in the index key colours; callers use the returned reference at once, before the
  // next Add.
  const auto addNamed = [&](const QString& Text, TObjectIcon Icon, bool WithIcon) -> TTextItem& {
    TTextItem& item = List.Add(Text);
    item.FTextColor = Table->FIndexKeyTextColor;
    item.FTextStyle = StylesFromLetters(Table->FIndexKeyTextStyle);
    item.FFillColor = Table->FBackgroundColor;
    if (images && WithIcon) item.FBitmap = &ObjectIcon(Icon);
    return item;
  };
  if (keys && (!m || m->FIndexes)) {
    // No divider right under the caption, which draws its own line, and none when there are no
    // keys.
    if (keys->Count() > 0 && List.Count() > 1) AddDivider(List, Table->FDividerColor);
    for (int i = 0; i < keys->Count(); ++i) {
      TIndexKey* k = keys->Items(i);
      // Keys that are not valid are left out along with their columns.
      if (!k->Valid()) continue;
      addNamed(k->Name(),
               k->FPrimary                     ? oiIndexPrimary
               : !k->FRelationshipID.isEmpty() ? oiIndexRelation
                                               : oiIndex,
               true);
      // Each key column follows its key indented by "- ", unstyled and without icon.
      if (m && m->FIndexColumns)
        for (const QString& col : k->FColumns)
          addNamed(QStringLiteral("- ") + col, oiIndex, false).FTextStyle = 0;
    }
  }
  TTableData* data = Table->TableData();
  // Check constraints and triggers each get a divider and one line per name, only when options ask
  // for them.
  if (data && m && m->FShowTableCheckConstraints && data->CheckConstraints()->Count() > 0) {
    AddDivider(List, Table->FDividerColor);
    for (int i = 0; i < data->CheckConstraints()->Count(); ++i)
      addNamed(data->CheckConstraints()->Items(i)->Name(), oiIndex, false);
  }
  if (data && m && m->FShowTableTriggers && data->Triggers()->Count() > 0) {
    AddDivider(List, Table->FDividerColor);
    for (int i = 0; i < data->Triggers()->Count(); ++i)
      addNamed(data->Triggers()->Items(i)->Name(), oiIndex, false);
  }
  // The last line draws no divider, as the frame closes the box; for a caption-only table this
  // clears the caption's own line.
  List.Last().FDrawLine = false;
}

void BuildViewList(TDbView* View, TTextList& List) {
  const TModel* m = View->DesignerOptions();
  PrepareList(List, DesignFont(ObjectFontDesc(View)), m);
  AddCaption(List, BoxCaption(View, m), View->FHdrTextColor, View->FHdrTextStyle, 0,
             View->FHdrFillColor, View->FHdrGradient, View->FHdrGradientColor, View->FBorderColor);
  TViewData* data = View->ViewData();
  // View columns are listed unless options hide them; a non-blank comment adds a cell of at most
  // 200 characters.
  if (data && (!m || m->FViewColumns)) {
    for (int i = 0; i < data->Columns()->Count(); ++i) {
      TDbViewColumn* c = data->Columns()->Items(i);
      QString text = c->Name();
      if (m) m->TrimDispName(text);
      if (m && m->FViewColumnDescription && !c->FComment.trimmed().isEmpty())
        text += kCellSeparator + c->FComment.left(200);
      TTextItem& item = List.Add(text);
      item.FRawName = c->Name();
      item.FTextColor = View->FTextColor;
      item.FFillColor = View->FFillColor;
      if (!m || m->FObjectImages) item.FBitmap = &ObjectIcon(oiViewColumn);
    }
  }
  List.Last().FDrawLine = false;
}

void BuildRoutineGroupList(TDbRoutineGroup* Group, TTextList& List, TTextList& Footer) {
  const TModel* m = Group->DesignerOptions();
  const QFont font = DesignFont(ObjectFontDesc(Group));
  PrepareList(List, font, m);
  // The footer gets the same margins and spacing, so it lines up with the list.
  PrepareList(Footer, font, m);
  AddCaption(List, BoxCaption(Group, m), Group->FHdrTextColor, Group->FHdrTextStyle, 0,
             Group->FHdrFillColor, Group->FHdrGradient, Group->FHdrGradientColor,
             Group->FBorderColor);
  TRoutines* routines = Group->Routines();
  // The count covers every routine even when the group is collapsed, so the footer still shows it.
  const int count = routines ? routines->Count() : 0;
  // A collapsed group shows only its caption and footer.
  if (routines && !Group->FCollapsed) {
    for (int i = 0; i < count; ++i) {
      TRoutine* r = routines->Items(i);
      QString name = r->Name();
      if (m) m->TrimDispName(name);
      // Each line is the trimmed name, then the lower-case routine type in a second cell.
      TTextItem& item = List.Add(name + kCellSeparator + r->FRoutineType.toLower());
      item.FRawName = r->Name();
      item.FTextColor = Group->FTextColor;
      item.FFillColor = Group->FFillColor;
      if (!m || m->FObjectImages) item.FBitmap = &ObjectIcon(oiRoutine);
    }
  }
  List.Last().FDrawLine = false;
  // "1 routine" for one, else for example "3 routines" or "0 routines".
  TTextItem& f = Footer.Add(count == 1 ? QStringLiteral("1 routine")
                                       : QStringLiteral("%1 routines").arg(count));
  f.FTextColor = Group->FFooterTextColor;
  f.FFillColor = Group->FFooterFillColor;
  f.FFillStyle = 1;
  f.FAlignment = 1;
  f.FTextStyle = fsItalic;
}

namespace {
// The font and lists of the box as the model shows it now, not yet measured;
// false for objects that are no text boxes.
bool BuildBoxDisplay(TBoxObject* Box, TBoxDisplay& Display, bool& CaptionOnly) {
  Display.Font = DesignFont(ObjectFontDesc(Box));
  Display.FontPixels = FontPixelSize(Display.Font);
  // Only routine groups fill the footer, so an old footer is cleared first.
  Display.Footer.Clear();
  CaptionOnly = false;
  switch (Box->ObjectType()) {
  case dotTable:
    BuildTableList(static_cast<TDbTable*>(Box), Display.List);
    // A table whose list holds only the caption is caption-only and gets the minimum height.
    CaptionOnly = Display.List.Count() == 1;
    return true;
  case dotView:
    BuildViewList(static_cast<TDbView*>(Box), Display.List);
    return true;
  case dotRoutineGroup:
    BuildRoutineGroupList(static_cast<TDbRoutineGroup*>(Box), Display.List, Display.Footer);
    return true;
  default:
    // Other objects keep the font set above but no new lists.
    return false;
  }
}

void MeasureBoxDisplay(TBoxObject* Box, TBoxDisplay& Display, bool CaptionOnly) {
  QSize s = Display.List.Measure(Display.Font);
  if (Display.Footer.Count() > 0) {
    const QSize f = Display.Footer.Measure(Display.Font);
    // The footer stacks below the list: a list of 140 by 80 and a footer of 90 by 16 measure 140
    // by 96.
    s = QSize(std::max(s.width(), f.width()), s.height() + f.height());
  }
  // The content size is kept so RecalcBoxBounds can reuse it without measuring.
  Display.Content = s;
  ApplySize(Box, s, CaptionOnly);
}
} // namespace

void CalcBoxBounds(TBoxObject* Box, TBoxDisplay& Display) {
  bool captionOnly = false;
  if (BuildBoxDisplay(Box, Display, captionOnly)) MeasureBoxDisplay(Box, Display, captionOnly);
}

// Returns true only when the lists or font changed and the box was measured again, Display then
// holding the new lists; objects without lists return false and leave Display as it was.
bool RecalcBoxBounds(TBoxObject* Box, TBoxDisplay& Display) {
  TBoxDisplay now;
  bool captionOnly = false;
  if (!BuildBoxDisplay(Box, now, captionOnly)) return false;
  if (now.Font == Display.Font && now.List.SameContent(Display.List) &&
      now.Footer.SameContent(Display.Footer)) {
    // The same lines in the same font measure the same.
    ApplySize(Box, Display.Content, captionOnly);
    return false;
  }
  MeasureBoxDisplay(Box, now, captionOnly);
  Display = std::move(now);
  return true;
}

QRect BoxScreenRect(const TBoxObject* Box, const TCanvasInfo& Info) {
  // Each edge is converted on its own, so the screen width follows the rounded edges rather than a
  // scaled width.
  return EdgeRect(Info.X(Box->Left()), Info.Y(Box->Top()), Info.X(Box->Left() + Box->Width()),
                  Info.Y(Box->Top() + Box->Height()));
}

void DrawShadow(QPainter& Painter, const QRect& R, const TCanvasInfo& Info) {
  // Four model units on screen; nothing is drawn when that rounds to zero.
  const int d = Info.Sc(4);
  if (d <= 0) return;
  Painter.save();
  SetMaskMode(Painter);
  const QColor c = ToQColor(Info.ShadowColor);
  const int right = R.left() + R.width(), bottom = R.top() + R.height();
  // A strip down the right side and one along the bottom, both moved by d, so the top-left stays
  // clear.
  Painter.fillRect(EdgeRect(right, R.top() + d, right + d, bottom + d), c);
  Painter.fillRect(EdgeRect(R.left() + d, bottom, right, bottom + d), c);
  Painter.restore();
}

void DrawSelectionFrames(QPainter& Painter, const QRect& R, const TCanvasInfo& Info) {
  // At least two rings even at small zoom.
  const int n = std::max(2, Info.Sc(4));
  Painter.setPen(QPen(ToQColor(clHighlight), 1));
  Painter.setBrush(Qt::NoBrush);
  // Ring k lies k pixels outside R on every side: Qt strokes a rectangle one pixel wider and
  // taller than its QRect, which the k - 1 on the right and bottom makes up for.
  for (int k = 1; k <= n; ++k)
    Painter.drawRect(R.adjusted(-k, -k, k - 1, k - 1));
}

namespace {
void BoxColors(TBoxObject* Box, TColor& Fill, TColor& Border) {
  // White and black for box types that are neither tables nor header boxes.
  Fill = clWhite;
  Border = clBlack;
  if (Box->ObjectType() == dotTable) {
    auto* t = static_cast<TDbTable*>(Box);
    Fill = t->FBackgroundColor;
    Border = t->FBorderColor;
  } else if (auto* h = dynamic_cast<THeaderBoxObject*>(Box)) {
    Fill = h->FFillColor;
    Border = h->FBorderColor;
  }
}

// Fill, lines, footer and frame: everything of a detailed box inside R.
void DrawBoxInside(QPainter& Painter, const QRect& R, const TBoxDisplay& Display,
                   const TCanvasInfo& Info, TColor Fill, TColor Border) {
  // The lists are drawn one pixel inside the frame.
  const QRect inner = R.adjusted(1, 1, -1, -1);
  Painter.fillRect(R, ToQColor(Fill));
  Display.List.Draw(Painter, inner, Display.Font, Info);
  if (Display.Footer.Count() > 0 && !Info.Thumbnail()) {
    // The footer takes its tallest line's scaled height at the bottom of the inner area, under a
    // line in the border colour; thumbnails leave it out.
    const int fh = Info.Sc(Display.Footer.MaxHeight());
    const QRect fr(inner.left(), inner.bottom() + 1 - fh, inner.width(), fh);
    Display.Footer.Draw(Painter, fr, Display.Font, Info);
    Painter.setPen(QPen(ToQColor(Border), Info.UnitPenWidth()));
    Painter.drawLine(fr.left(), fr.top(), fr.right(), fr.top());
  }
  if (Info.UnitPenWidth() == 1 && !Info.Has(ciPrint)) {
    // The same pixels as the one-pixel outline, also where the screen's edge
    // cuts the box: a cut outline loses the corner where two cut sides meet,
    // which the box's picture would show.
    const QColor b = ToQColor(Border);
    const int right = R.left() + R.width() - 1, bottom = R.top() + R.height() - 1;
    Painter.fillRect(QRect(QPoint(R.left(), R.top()), QPoint(right, R.top())), b);
    Painter.fillRect(QRect(QPoint(R.left(), bottom), QPoint(right, bottom)), b);
    Painter.fillRect(QRect(QPoint(R.left(), R.top()), QPoint(R.left(), bottom)), b);
    Painter.fillRect(QRect(QPoint(right, R.top()), QPoint(right, bottom)), b);
    return;
  }
  // Wider pens and printing use a stroked outline; square caps and mitre joins keep the corners
  // closed.
  Painter.setPen(
      QPen(ToQColor(Border), Info.UnitPenWidth(), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  Painter.setBrush(Qt::NoBrush);
  Painter.drawRect(R.adjusted(0, 0, -1, -1));
}
} // namespace

void DrawBox(QPainter& Painter, TBoxObject* Box, const TBoxDisplay& Display,
             const TCanvasInfo& Info, bool WithShadow, const QImage* Inside) {
  const QRect r = BoxScreenRect(Box, Info);
  // Margin covering the selection frames and the shadow, so a box just outside the clip whose
  // frames or shadow would still show is drawn.
  const int d = std::max(2, Info.Sc(4)) + 1;
  if (!Info.MeetsClip(r.adjusted(-d, -d, d, d))) return;
  TColor fill, border;
  BoxColors(Box, fill, border);
  // Without detail the box is drawn without its lines, only fill, header band and outline.
  const bool detail = TextDrawn(Display.FontPixels, Info.ZoomFact);
  const QRect inner = r.adjusted(1, 1, -1, -1);
  if (!detail && !Info.Thumbnail() && Info.UnitPenWidth() == 1 &&
      !(Info.ConnectMode && Box->Selected() && Info.Has(ciScreen))) {
    // Far out a page shows thousands of boxes: filled rectangles only, which
    // need no painter state of their own.
    if (WithShadow && Info.ObjectShadow) DrawShadow(Painter, r, Info);
    Painter.fillRect(r, ToQColor(fill));
    DrawHeaderBand(Painter, Display.List, inner, Info);
    const QColor b = ToQColor(border);
    const int right = r.left() + r.width() - 1, bottom = r.top() + r.height() - 1;
    Painter.fillRect(QRect(QPoint(r.left(), r.top()), QPoint(right, r.top())), b);
    Painter.fillRect(QRect(QPoint(r.left(), bottom), QPoint(right, bottom)), b);
    Painter.fillRect(QRect(QPoint(r.left(), r.top()), QPoint(r.left(), bottom)), b);
    Painter.fillRect(QRect(QPoint(right, r.top()), QPoint(right, bottom)), b);
    return;
  }
  // The full path saves the painter and turns antialiasing off so frames land on whole pixels.
  Painter.save();
  Painter.setRenderHint(QPainter::Antialiasing, false);
  if (WithShadow && Info.ObjectShadow) DrawShadow(Painter, r, Info);
  // A ready inside image is used only when it matches the box's current screen size; otherwise the
  // box is drawn in full.
  if (Inside && Inside->size() == r.size()) {
    Painter.drawImage(r.topLeft(), *Inside);
  } else if (detail) {
    DrawBoxInside(Painter, r, Display, Info, fill, border);
  } else {
    // Too small for text: fill, the header band except in thumbnails, and the outline.
    Painter.fillRect(r, ToQColor(fill));
    if (!Info.Thumbnail()) DrawHeaderBand(Painter, Display.List, inner, Info);
    Painter.setPen(
        QPen(ToQColor(border), Info.UnitPenWidth(), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(r.adjusted(0, 0, -1, -1));
  }
  if (Info.ConnectMode && Box->Selected() && Info.Has(ciScreen))
    DrawSelectionFrames(Painter, r, Info);
  Painter.restore();
}

bool BoxInsideCopyable(const QPainter& Painter, TBoxObject* Box, const TBoxDisplay& Display,
                       const TCanvasInfo& Info) {
  // A copy fits only a one-pixel screen drawing, not printed and not a thumbnail, at a zoom where
  // text is drawn.
  if (!Info.Has(ciScreen) || Info.Has(ciPrint) || Info.Thumbnail() || Info.UnitPenWidth() != 1 ||
      !TextDrawn(Display.FontPixels, Info.ZoomFact))
    return false;
  const QPaintDevice* device = Painter.device();
  // The target must be an RGB32 image at device ratio 1 with no transform, the format
  // RenderBoxInside makes, so copied pixels match drawn ones.
  if (!device || device->devType() != QInternal::Image ||
      static_cast<const QImage*>(device)->format() != QImage::Format_RGB32 ||
      device->devicePixelRatio() != 1 || !Painter.transform().isIdentity())
    return false;
  TColor fill, border;
  BoxColors(Box, fill, border);
  // A see-through fill shows what lies below, which a copy would not.
  if (ToQColor(fill).alpha() != 255) return false;
  for (const TTextList* list : {&Display.List, &Display.Footer})
    for (int i = 0; i < list->Count(); ++i)
      if (list->Items(i).FFillStyle >= 2) return false; // gradients follow the position
  return true;
}

uint64_t BoxColorKey(TBoxObject* Box) {
  TColor fill, border;
  BoxColors(Box, fill, border);
  // Fill in the high 32 bits, border in the low: boxes with equal colours get equal keys, and a
  // change of either colour changes the key.
  return (uint64_t(uint32_t(fill)) << 32) | uint32_t(border);
}

QImage RenderBoxInside(const QPainter& Like, TBoxObject* Box, const TBoxDisplay& Display,
                       const TCanvasInfo& Info) {
  const QRect r = BoxScreenRect(Box, Info);
  // An empty box or a failed allocation gives a null image, which never matches a non-empty box in
  // DrawBox.
  if (r.isEmpty()) return {};
  QImage img(r.size(), QImage::Format_RGB32);
  if (img.isNull()) return {};
  TColor fill, border;
  BoxColors(Box, fill, border);
  // Shifted by whole pixels only: every glyph lands on the same sub-pixel
  // position as when drawn in place.
  TCanvasInfo at = Info;
  // Moving the offsets by the box's screen corner puts the box at the image's origin.
  at.OffsetX -= r.left();
  at.OffsetY -= r.top();
  // The screen clip does not apply to the image.
  at.ClipRect = QRect();
  QPainter p(&img);
  // The same hints as the target painter, with antialiasing off as in DrawBox.
  p.setRenderHints(Like.renderHints());
  p.setRenderHint(QPainter::Antialiasing, false);
  DrawBoxInside(p, QRect(QPoint(0, 0), r.size()), Display, at, fill, border);
  return img;
}

void HighlightKeys(QPainter& Painter, TDbTable* Table, TBoxDisplay& Display,
                   const TCanvasInfo& Info, const QStringList& Names) {
  const QRect r = BoxScreenRect(Table, Info);
  if (!Info.MeetsClip(r)) return;
  // The highlight lasts only for this drawing and is cleared right after, so later draws show the
  // list plain; no shadow is drawn here.
  Display.List.Highlight(Names);
  DrawBox(Painter, Table, Display, Info, false);
  Display.List.ClearHighlight();
  // save and restore keep the frames' pen and brush from reaching the caller's painter.
  Painter.save();
  DrawSelectionFrames(Painter, r, Info);
  Painter.restore();
}
