// Tables, views and routine groups: their lines from the model and the display
// options, their sizes and how the boxes are drawn.

#include "DrawFixture.h"
#include "model/DbRoutine.h"
#include "model/DbView.h"
#include "model/Domains.h"

#include <QPainter>

namespace {
class BoxTest : public DrawTest {
protected:
  // A table whose first column, ID, is the primary key, followed by four plain columns. UpdateAll
  // runs after it is built so key data is in place before measuring.
  TDbTable* Sample() {
    TDbTable* t = AddTable(QStringLiteral("ITEMS"),
                           {QStringLiteral("*ID"), QStringLiteral("NAME"), QStringLiteral("A"),
                            QStringLiteral("B"), QStringLiteral("C")});
    M.Pages()->UpdateAll();
    return t;
  }
  QStringList Texts(const TTextList& List) {
    QStringList l;
    for (int i = 0; i < List.Count(); ++i)
      l.append(QString(List.Items(i).FText).replace(kCellSeparator, QLatin1Char('|')));
    return l;
  }
  // Info is taken by value, so setting the offsets here leaves the caller's copy unchanged. The
  // box's top-left lands at image (10, 10), with 30 pixels to spare on the right and bottom.
  QImage Draw(TBoxObject* Box, const TBoxDisplay& D, TCanvasInfo Info) {
    QImage img(Box->Width() + 40, Box->Height() + 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    Info.OffsetX = 10 - Box->Left();
    Info.OffsetY = 10 - Box->Top();
    DrawBox(p, Box, D, Info);
    return img;
  }
};
} // namespace

TEST_F(BoxTest, HideAllWithAutoSizeIsCaptionWideAndAtLeast100High) {
  TDbTable* t = Sample();
  // Display level 0 with indexes off leaves only the caption line in the list.
  Options()->FDisplayLevel = 0;
  Options()->FIndexes = false;
  TBoxDisplay d;
  CalcBoxBounds(t, d);
  ASSERT_EQ(d.List.Count(), 1);
  const QFontMetrics plain = Metrics(t), bold = Metrics(t, fsBold);
  const int z = plain.horizontalAdvance(QLatin1Char('z'));
  // The width is the bold caption's advance plus two widths of 'z' plus 22.
  EXPECT_EQ(t->Width(), bold.horizontalAdvance(QStringLiteral("ITEMS")) + 2 * z + 22);
  // A caption line's height is the bold font height plus the model's vertical spacing plus 2 plus
  // 8.
  EXPECT_EQ(d.List.Items(0).FHeight, bold.height() + Options()->FVerticalFontSpacing + 2 + 8);
  // Auto size still makes the box at least 100 high.
  EXPECT_EQ(t->Height(), 100);
  EXPECT_FALSE(d.List.Items(0).FDrawLine); // the last line has no bottom line
}

TEST_F(BoxTest, RowLimitEndsWithMore) {
  TDbTable* t = Sample();
  // With at most 3 rows, the columns ID, NAME and A are shown and the rest are replaced by one
  // "more..." line.
  Options()->FMaxVisibleRows = 3;
  TBoxDisplay d;
  CalcBoxBounds(t, d);
  const QStringList texts = Texts(d.List);
  ASSERT_GE(texts.size(), 5);
  EXPECT_EQ(texts.mid(0, 5),
            (QStringList{"ITEMS", "ID|INTEGER|PK|", "NAME|INTEGER||", "A|INTEGER||", "more..."}));
  // Then the primary key index under a divider.
  EXPECT_TRUE(d.List.Items(4).FDrawLine);
  // The "more..." line carries the divider in the table's divider colour.
  EXPECT_EQ(d.List.Items(4).FLineColor, t->FDividerColor);
  EXPECT_EQ(texts.last(), QStringLiteral("PK_ITEMS"));
}

TEST_F(BoxTest, SizeFollowsTheMeasuredListAndNeverShrinksWithoutAutoSize) {
  TDbTable* t = Sample();
  TBoxDisplay d;
  CalcBoxBounds(t, d);
  int sum = 0;
  for (int i = 0; i < d.List.Count(); ++i)
    sum += d.List.Items(i).FHeight;
  // The height is the sum of all line heights plus 2, and the width is the list width plus 22.
  EXPECT_EQ(t->Height(), sum + 2);
  EXPECT_EQ(t->Width(), d.List.Width() + 22);
  const QSize content(t->Width(), t->Height());

  Options()->FObjectAutoSize = false;
  t->SetBoundsRect(QRect(t->Left(), t->Top(), 500, 400));
  // Deleting the column object drops C, so the list has one column line fewer.
  delete t->Columns()->ColumnByName(QStringLiteral("C"));
  CalcBoxBounds(t, d);
  // Without auto size the larger box keeps its 500 by 400 even though its content shrank.
  EXPECT_EQ(QSize(t->Width(), t->Height()), QSize(500, 400));
  // A box smaller than its content grows to it.
  t->SetBoundsRect(QRect(t->Left(), t->Top(), 10, 10));
  CalcBoxBounds(t, d);
  EXPECT_EQ(t->Width(), content.width());
  EXPECT_EQ(t->Height(), content.height() - d.List.Items(1).FHeight);
  // With auto size the box shrinks to its content again.
  Options()->FObjectAutoSize = true;
  t->SetBoundsRect(QRect(t->Left(), t->Top(), 500, 400));
  CalcBoxBounds(t, d);
  // With auto size the 500-wide box shrinks back to its content width.
  EXPECT_EQ(t->Width(), content.width());
}

TEST_F(BoxTest, ColumnTextsFollowTheDisplayOptions) {
  TDbTable* t = Sample();
  TColumn* id = t->Columns()->ColumnByName(QStringLiteral("ID"));
  TColumn* name = t->Columns()->ColumnByName(QStringLiteral("NAME"));
  name->SetDataTypeDef(QStringLiteral("VARCHAR"));
  name->SetRequired(true);
  // A description of only spaces counts as none: the "blank description" case adds no text for it.
  name->SetDescription(QStringLiteral("  "));
  TColumn* a = t->Columns()->ColumnByName(QStringLiteral("A"));
  // A 250-character description is cut to 200 characters in the "description cut" case.
  a->SetDescription(QString(250, QLatin1Char('d')));
  struct Case {
    const char* What;
    std::function<void(TModel*)> Set;
    TColumn* Column;
    QString Expected;
  };
  const QString d200(200, QLatin1Char('d'));
  const Case cases[] = {
      {"name only", [](TModel* m) { m->FDisplayLevel = 1; }, id, "ID|PK|"},
      {"short type", [](TModel* m) { m->FDisplayLevel = 2; }, id, "ID|INTEGER|PK|"},
      {"lower case", [](TModel* m) { m->FCaseDataTypes = 1; }, id, "ID|integer|PK|"},
      {"no indicators", [](TModel* m) { m->FPKIndicatorVisible = m->FFKIndicatorVisible = false; },
       id, "ID|INTEGER"},
      {"not null",
       [](TModel* m) {
         m->FDisplayLevel = 2;
         m->FNNIndicatorVisible = true;
       },
       name, "NAME|VARCHAR|||NN"},
      {"full type", [](TModel*) {}, name, "NAME|VARCHAR(40)||"},
      {"blank description",
       [](TModel* m) {
         m->FDisplayLevel = 2;
         m->FTableColumnDescription = true;
       },
       name, "NAME|VARCHAR||"},
      {"description cut", [](TModel* m) { m->FTableColumnDescription = true; }, a,
       "A|INTEGER|||" + d200},
      {"trimmed name",
       [](TModel* m) {
         m->FDispNameLength = 2;
         m->FDisplayLevel = 1;
         m->FPKIndicatorVisible = m->FFKIndicatorVisible = false;
       },
       name, "NA..."},
  };
  // Each case starts from a default TModel copied in through Assign, so no setting from an earlier
  // case carries over.
  for (const Case& c : cases) {
    TModel fresh;
    Options()->Assign(&fresh);
    c.Set(Options());
    EXPECT_EQ(ColumnDisplayText(c.Column, Options()).replace(kCellSeparator, QLatin1Char('|')),
              c.Expected)
        << c.What;
  }
}

TEST_F(BoxTest, DomainMarkOnlyWithTheDomainIndicator) {
  TDbTable* t = Sample();
  M.Domains()->Add(QStringLiteral("MONEY"), QStringLiteral("NUMERIC"));
  TColumn* c = t->Columns()->ColumnByName(QStringLiteral("A"));
  c->SetDataTypeDef(QStringLiteral("@MONEY"));
  Options()->FDisplayLevel = 2;
  Options()->FPKIndicatorVisible = Options()->FFKIndicatorVisible = false;
  // With the domain indicator on, the type keeps its '@' prefix; with it off, only the domain name
  // is shown.
  EXPECT_EQ(ColumnDisplayText(c, Options()), QStringLiteral("A") + kCellSeparator + "@MONEY");
  Options()->FShowDomainIndicator = false;
  EXPECT_EQ(ColumnDisplayText(c, Options()), QStringLiteral("A") + kCellSeparator + "MONEY");
}

TEST_F(BoxTest, IndicatorCellKeepsTypesAligned) {
  TDbTable* t = Sample();
  Options()->FDisplayLevel = 2;
  TBoxDisplay d;
  CalcBoxBounds(t, d);
  // Every column line has the same cells, the PK cell empty where not a key.
  const int cells = d.List.Items(1).FText.count(kCellSeparator);
  for (int i = 2; i <= 5; ++i)
    EXPECT_EQ(d.List.Items(i).FText.count(kCellSeparator), cells) << i;
}

TEST_F(BoxTest, LinesTakeTheTableStyles) {
  TDbTable* parent = AddTable(QStringLiteral("P"), {QStringLiteral("*PID")});
  TDbTable* t = Sample();
  Connect(parent, t);
  // The letters "BU" become bold and underline, as checked against the styles below.
  t->FPrimaryKeyTextStyle = QStringLiteral("BU");
  M.Pages()->UpdateAll();
  TBoxDisplay d;
  CalcBoxBounds(t, d);
  const TTextItem* pk = nullptr;
  const TTextItem* fk = nullptr;
  const TTextItem* plain = nullptr;
  for (int i = 0; i < d.List.Count(); ++i) {
    const TTextItem& item = d.List.Items(i);
    // FRawName is set on the column lines, so it tells them apart from the caption and divider
    // lines.
    if (item.FRawName == u"ID") pk = &item;
    if (item.FRawName == u"PID") fk = &item;
    if (item.FRawName == u"NAME") plain = &item;
  }
  ASSERT_TRUE(pk && fk && plain);
  EXPECT_EQ(pk->FTextStyle, fsBold | fsUnderline);
  EXPECT_EQ(pk->FTextColor, t->FPrimaryKeyTextColor);
  EXPECT_EQ(pk->FBitmap, &ObjectIcon(oiPrimaryKey));
  EXPECT_EQ(fk->FTextStyle, StylesFromLetters(t->FForeignKeyTextStyle));
  EXPECT_EQ(fk->FTextColor, t->FForeignkeyTextColor);
  EXPECT_EQ(fk->FBitmap, &ObjectIcon(oiForeignKey));
  EXPECT_EQ(plain->FTextStyle, 0);
  EXPECT_EQ(plain->FBitmap, &ObjectIcon(oiColumn));

  // Keys only keeps the ID and PID lines, and with object images off no line has an icon.
  Options()->FKeysOnly = true;
  Options()->FObjectImages = false;
  CalcBoxBounds(t, d);
  QStringList raw;
  for (int i = 0; i < d.List.Count(); ++i) {
    if (!d.List.Items(i).FRawName.isEmpty()) raw.append(d.List.Items(i).FRawName);
    EXPECT_EQ(d.List.Items(i).FBitmap, nullptr);
  }
  EXPECT_EQ(raw, (QStringList{"ID", "PID"}));
}

TEST_F(BoxTest, ChecksAndTriggersUnderDividers) {
  TDbTable* t = Sample();
  auto* cc = static_cast<TCheckConstraint*>(t->TableData()->CheckConstraints()->NewItem());
  cc->SetName(QStringLiteral("CC_ITEMS"));
  Options()->FShowTableCheckConstraints = true;
  Options()->FIndexes = false;
  TBoxDisplay d;
  CalcBoxBounds(t, d);
  const int n = d.List.Count();
  // The check constraint's name is the last line, and the line before it carries the divider.
  EXPECT_EQ(d.List.Items(n - 1).FText, QStringLiteral("CC_ITEMS"));
  EXPECT_TRUE(d.List.Items(n - 2).FDrawLine);
  EXPECT_EQ(d.List.Items(n - 2).FLineColor, t->FDividerColor);
  EXPECT_FALSE(d.List.Items(n - 1).FDrawLine);
}

TEST_F(BoxTest, ShadowSelectionAndHighlightedKeys) {
  TDbTable* t = Sample();
  // The 10 by 10 box is grown by CalcBoxBounds to its content, so right and bottom are computed
  // afterwards.
  t->SetBoundsRect(QRect(100, 100, 10, 10));
  TBoxDisplay d;
  CalcBoxBounds(t, d);
  TCanvasInfo info;
  info.ObjectShadow = true;
  info.ShadowColor = RGBColor(128, 128, 128);
  // These are image coordinates just past the box's right and bottom edges.
  const int right = 10 + t->Width(), bottom = 10 + t->Height();
  QImage img = Draw(t, d, info);
  // The shadow lies right of and below the box, moved by 4.
  EXPECT_EQ(img.pixelColor(right + 2, bottom - 5), QColor(128, 128, 128));
  // Near the top, at y 12, the shadow is absent because it starts 4 lower; x right + 5 lies past
  // its 4-unit shift to the right.
  EXPECT_EQ(img.pixelColor(right + 2, 12), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(right + 5, bottom - 5), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(20, bottom + 2), QColor(128, 128, 128));
  // The box's top-left pixel takes the table's border colour.
  EXPECT_EQ(img.pixelColor(10, 10), ToQColor(t->FBorderColor));
  info.ObjectShadow = false;
  EXPECT_EQ(Draw(t, d, info).pixelColor(right + 2, bottom - 5), QColor(Qt::white));

  // Selected in connect mode, on screen only: highlight frames around the box.
  Main()->Select(t, true);
  info.ConnectMode = true;
  const QColor hl = ToQColor(clHighlight);
  // Selected in connect mode, a highlight frame appears at x 8, two pixels left of the box.
  EXPECT_EQ(Draw(t, d, info).pixelColor(8, 30), hl);
  info.Flags = ciImage;
  // With the image flag instead of screen output, the frame is not drawn.
  EXPECT_NE(Draw(t, d, info).pixelColor(8, 30), hl);

  // Highlighted key columns: the line filled, marks cleared again, frames drawn.
  info = TCanvasInfo();
  info.OffsetX = 10 - t->Left();
  info.OffsetY = 10 - t->Top();
  QImage hi(t->Width() + 40, t->Height() + 40, QImage::Format_RGB32);
  hi.fill(Qt::white);
  {
    QPainter p(&hi);
    HighlightKeys(p, t, d, info, {QStringLiteral("NAME")});
  }
  int nameLine = -1;
  for (int i = 0; i < d.List.Count(); ++i) {
    // After drawing, no line keeps its highlight mark.
    EXPECT_FALSE(d.List.Items(i).FHighlight);
    if (d.List.Items(i).FRawName == u"NAME") nameLine = i;
  }
  ASSERT_GE(nameLine, 0);
  // A row inside the NAME line: the box top at image 10, one more, the line's FOffsetY, and one
  // more again.
  const int y = 11 + d.List.Items(nameLine).FOffsetY + 1;
  // Just inside the right edge, the NAME line is filled with its highlight fill colour.
  EXPECT_EQ(hi.pixelColor(right - 3, y), ToQColor(d.List.Items(nameLine).FHighlightFillColor));
  EXPECT_EQ(hi.pixelColor(8, 30), hl);
}

TEST_F(BoxTest, ViewsAndRoutineGroupsBuildTheirLists) {
  auto* view = new TDbView(Main()->ObjectList());
  view->SetName(QStringLiteral("V1"));
  view->ViewData()->FSQL = QStringLiteral("SELECT A, B FROM T");
  // Extracting columns from the SELECT gives the view the lines A and B under its caption.
  view->ViewData()->SQLExtractColumns();
  TBoxDisplay d;
  CalcBoxBounds(view, d);
  EXPECT_EQ(Texts(d.List), (QStringList{"V1", "A", "B"}));
  EXPECT_EQ(d.List.Items(0).FTextColor, view->FHdrTextColor);
  EXPECT_EQ(view->Width(), d.List.Width() + 22);
  // With view columns switched off, only the caption line remains.
  Options()->FViewColumns = false;
  CalcBoxBounds(view, d);
  EXPECT_EQ(Texts(d.List), (QStringList{"V1"}));

  auto* group = new TDbRoutineGroup(Main()->ObjectList());
  group->SetName(QStringLiteral("G"));
  group->GroupData()->CreateRoutine();
  CalcBoxBounds(group, d);
  ASSERT_EQ(d.List.Count(), 2);
  EXPECT_EQ(d.Footer.Count(), 1);
  // A routine group adds a footer, and its height is the list's MaxHeight plus the footer's
  // MaxHeight plus 2.
  EXPECT_EQ(group->Height(), d.List.MaxHeight() + d.Footer.MaxHeight() + 2);
  // Collapsing leaves only the caption line in the list.
  group->FCollapsed = true;
  CalcBoxBounds(group, d);
  EXPECT_EQ(d.List.Count(), 1);
}
