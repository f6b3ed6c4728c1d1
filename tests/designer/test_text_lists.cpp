// Fonts from their descriptions, and measuring and drawing of text lists.

#include "DrawFixture.h"

#include <QFontInfo>
#include <QPainter>

#include <limits>

namespace {
QFont TestFont() {
  return DesignFont(TFontDesc::FromText(QString::fromLatin1(DefaultFontData)));
}

QImage White(int W, int H) {
  QImage img(W, H, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

// Rightmost x of a non-white pixel in the rows [Top, Bottom), or -1.
int RightmostInk(const QImage& Img, int Top, int Bottom) {
  int best = -1;
  for (int y = Top; y < Bottom; ++y)
    for (int x = 0; x < Img.width(); ++x)
      if (Img.pixelColor(x, y) != QColor(Qt::white)) best = std::max(best, x);
  return best;
}
} // namespace

TEST(DesignFonts, DescriptionsBecomeFonts) {
  // A negative height is a pixel size; the family falls back when missing.
  const TFontDesc d = TFontDesc::FromText(u"Verdana,12,,0,0,-13,clNone");
  EXPECT_EQ(d.Color, clNone);
  const QFont f = DesignFont(d);
  EXPECT_EQ(f.pixelSize(), 13);
  const QFontInfo info(f);
  EXPECT_FALSE(info.family().isEmpty());
  EXPECT_EQ(info.pixelSize(), 13);

  const TFontDesc styled = TFontDesc::FromText(u"NoSuchFamilyAnywhere,10,BI,0,0,-16,clRed");
  EXPECT_EQ(styled.Color, clRed);
  const QFont g = DesignFont(styled);
  EXPECT_TRUE(g.bold());
  EXPECT_TRUE(g.italic());
  EXPECT_EQ(QFontInfo(g).pixelSize(), 16);
  EXPECT_FALSE(QFontInfo(g).family().isEmpty());

  // Zooming scales the pixel size.
  EXPECT_EQ(StyledFont(f, 0, 200).pixelSize(), 26);
  EXPECT_EQ(StyledFont(f, 0, 50).pixelSize(), 7); // 6.5 rounded
}

TEST(DesignFonts, StyleLetters) {
  const struct {
    const char* Letters;
    TFontStyles Expected;
  } cases[] = {{"", 0},
               {"B", fsBold},
               {"BU", fsBold | fsUnderline},
               {"iu", fsItalic | fsUnderline},
               {"BIUS", fsBold | fsItalic | fsUnderline | fsStrikeOut},
               {"XQ", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(StylesFromLetters(QString::fromLatin1(c.Letters)), c.Expected) << c.Letters;
  const QFont f = StyledFont(TestFont(), StylesFromLetters(QStringLiteral("BU")));
  EXPECT_TRUE(f.bold());
  EXPECT_TRUE(f.underline());
  EXPECT_FALSE(f.italic());
}

TEST(TextList, MeasuringFollowsTheFontMetrics) {
  const QFont font = TestFont();
  const QFontMetrics plain(font), bold(StyledFont(font, fsBold));
  TTextList list;
  list.FLeftMargin = 5;
  list.FRightMargin = 7;
  list.FTopMargin = 3;
  list.FBottomMargin = 2;
  list.FSpacing = 4;
  list.FCalculateTabOffset = true;
  TTextItem& caption = list.Add(QStringLiteral("Caption"));
  caption.FTextStyle = fsBold;
  caption.FExtraHeight = 8;
  list.Add(QStringLiteral("A") + kCellSeparator + QStringLiteral("BBBB"));
  list.Add(QStringLiteral("CCCCCC") + kCellSeparator + kCellSeparator + QStringLiteral("D"));
  const QSize size = list.Measure(font);

  const int gap = plain.horizontalAdvance(QStringLiteral("Wa"));
  const TFormatInfo& fi = list.FormatInfo();
  EXPECT_EQ(fi.CellGap, gap);
  // The caption is narrower than the cells: it need not be measured, only
  // never make the list narrower than it is.
  const int captionWidth = bold.horizontalAdvance(QStringLiteral("Caption"));
  EXPECT_LE(fi.PlainWidth, captionWidth);
  EXPECT_EQ(fi.CellWidths[0], plain.horizontalAdvance(QStringLiteral("CCCCCC")) + gap);
  EXPECT_EQ(fi.CellWidths[1], plain.horizontalAdvance(QStringLiteral("BBBB")) + gap);
  EXPECT_EQ(fi.CellWidths[2], plain.horizontalAdvance(QStringLiteral("D")) + gap);
  EXPECT_EQ(fi.CellWidths[3], 0); // positions without text get no gap
  EXPECT_FALSE(list.Items(0).FTabStops);
  EXPECT_TRUE(list.Items(1).FTabStops);

  EXPECT_EQ(list.Items(0).FOffsetY, 3);
  EXPECT_EQ(list.Items(0).FHeight, bold.height() + 4 + 2 + 8);
  EXPECT_EQ(list.Items(1).FOffsetY, 3 + list.Items(0).FHeight);
  EXPECT_EQ(list.Items(1).FHeight, plain.height() + 4 + 2);
  EXPECT_EQ(size.height(), 3 + list.Items(0).FHeight + 2 * list.Items(1).FHeight + 2);
  const int cells = fi.CellWidths[0] + fi.CellWidths[1] + fi.CellWidths[2];
  EXPECT_EQ(size.width(), std::max(cells, captionWidth) + 5 + 7);
}

TEST(TextList, TheWidestLineSetsTheWidthWhateverIsLeftUnmeasured) {
  // Plain lines narrower than the cells or than another plain line may go
  // unmeasured; the list is exactly as wide as its widest line all the same.
  const QFont font = TestFont();
  const QFontMetrics plain(font), bold(StyledFont(font, fsBold));
  const QString cells = QStringLiteral("id") + kCellSeparator + QStringLiteral("INTEGER");
  const struct {
    const char* Caption;
    QStringList Plain;
  } cases[] = {
      {"T", {QStringLiteral("ix")}},
      {"AVeryLongTableCaptionWiderThanAllCells", {QStringLiteral("ix_short")}},
      {"T", {QStringLiteral("sqlite_autoindex_a_much_longer_name_1"), QStringLiteral("PK")}},
      {"WAVE_To_AV", {QStringLiteral("AVAVAVAVAVAVAVAVAVAVAV"), QStringLiteral("Tyyyyyy.,;")}},
      {"t\u00e4ble", {QStringLiteral("\u00fcber_\u00e4\u00f6\u00fc_index_name_long")}},
  };
  for (const auto& c : cases) {
    TTextList list;
    list.FCalculateTabOffset = true;
    list.Add(QString::fromUtf8(c.Caption)).FTextStyle = fsBold;
    list.Add(cells);
    for (const QString& p : c.Plain)
      list.Add(p);
    const QSize size = list.Measure(font);
    const int gap = plain.horizontalAdvance(QStringLiteral("Wa"));
    int widest = plain.horizontalAdvance(QStringLiteral("id")) + gap +
                 plain.horizontalAdvance(QStringLiteral("INTEGER")) + gap;
    widest = std::max(widest, bold.horizontalAdvance(QString::fromUtf8(c.Caption)));
    for (const QString& p : c.Plain)
      widest = std::max(widest, plain.horizontalAdvance(p));
    EXPECT_EQ(size.width(), widest) << c.Caption;
  }
}

TEST(TextList, EveryLineMeasuresInItsOwnStyle) {
  // Lines of one list switch between styles and back; each line's height and
  // widths are those of its own style's font, as shaping them alone gives.
  const QFont font = TestFont();
  const QFontMetrics plain(font);
  const TFontStyles styles[] = {
      fsBold,      fsItalic,    fsBold | fsItalic,
      fsUnderline, fsStrikeOut, fsBold | fsItalic | fsUnderline | fsStrikeOut};
  for (TFontStyles style : styles) {
    const QFontMetrics styled(StyledFont(font, style));
    TTextList list;
    list.FCalculateTabOffset = true;
    list.Add(QStringLiteral("id") + kCellSeparator + QStringLiteral("INT"));
    list.Add(QStringLiteral("WWWWWWWW") + kCellSeparator + QStringLiteral("x")).FTextStyle = style;
    list.Add(QStringLiteral("a") + kCellSeparator + QStringLiteral("NUMERIC(10,2)"));
    list.Add(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMM")).FTextStyle = style;
    list.Add(QStringLiteral("ix"));
    const QSize size = list.Measure(font);
    const int gap = plain.horizontalAdvance(QStringLiteral("Wa"));
    const TFormatInfo& fi = list.FormatInfo();
    const std::string label = std::to_string(style);
    EXPECT_EQ(fi.CellWidths[0], std::max(styled.horizontalAdvance(QStringLiteral("WWWWWWWW")),
                                         plain.horizontalAdvance(QStringLiteral("id"))) +
                                    gap)
        << label;
    EXPECT_EQ(fi.CellWidths[1], std::max(styled.horizontalAdvance(QStringLiteral("x")),
                                         plain.horizontalAdvance(QStringLiteral("NUMERIC(10,2)"))) +
                                    gap)
        << label;
    for (int i : {0, 2, 4})
      EXPECT_EQ(list.Items(i).FHeight, plain.height() + 2) << label << " line " << i;
    for (int i : {1, 3})
      EXPECT_EQ(list.Items(i).FHeight, styled.height() + 2) << label << " line " << i;
    const int widest =
        std::max(fi.CellWidths[0] + fi.CellWidths[1],
                 styled.horizontalAdvance(QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMM")));
    EXPECT_EQ(size.width(), widest) << label;
  }
}

TEST(TextList, IconsWidenTheListAndSetTheLineHeight) {
  const QFont font = TestFont();
  const QFontMetrics fm(font);
  QImage tall(10, fm.height() + 9, QImage::Format_ARGB32);
  tall.fill(Qt::red);
  TTextList list;
  list.FLeftMargin = 6;
  TTextItem& a = list.Add(QStringLiteral("abc"));
  a.FBitmap = &tall;
  list.Add(QStringLiteral("abcdef"));
  const QSize size = list.Measure(font);
  EXPECT_EQ(list.FormatInfo().IconWidth, 10 + 6);
  EXPECT_EQ(list.Items(0).FHeight, tall.height() + 2);
  EXPECT_EQ(list.Items(1).FHeight, fm.height() + 2);
  EXPECT_EQ(size.width(), fm.horizontalAdvance(QStringLiteral("abcdef")) + 6 + 10 + 6);
}

TEST(TextList, CellsLineUpAcrossLinesAtEveryZoom) {
  const QFont font = TestFont();
  TTextList list;
  list.FCalculateTabOffset = true;
  list.Add(QStringLiteral("W") + kCellSeparator + QStringLiteral("X")).FTextColor = clBlack;
  list.Add(QStringLiteral("WWWWWWW") + kCellSeparator + QStringLiteral("X")).FTextColor = clBlack;
  const QSize size = list.Measure(font);
  for (double zoom : {100.0, 200.0}) {
    TCanvasInfo info;
    info.ZoomFact = zoom;
    QImage img = White(Scale(size.width(), zoom) + 20, Scale(size.height(), zoom) + 4);
    {
      QPainter p(&img);
      list.Draw(p, QRect(0, 0, Scale(size.width(), zoom), Scale(size.height(), zoom)), font, info);
    }
    const int split = Scale(list.Items(1).FOffsetY, zoom);
    const int end0 = RightmostInk(img, 0, split);
    const int end1 = RightmostInk(img, split, img.height());
    EXPECT_GT(end0, 0);
    EXPECT_EQ(end0, end1) << "zoom " << zoom;
  }
}

TEST(TextList, HighlightFillsTheMarkedLineOnly) {
  const QFont font = TestFont();
  TTextList list;
  for (const char* n : {"A", "B", "B"}) {
    TTextItem& item = list.Add(QString::fromLatin1(n));
    item.FRawName = QString::fromLatin1(n);
    item.FFillStyle = 1;
    item.FFillColor = clWhite;
    item.FHighlightFillColor = RGBColor(0, 0, 200);
  }
  const QSize size = list.Measure(font);
  EXPECT_EQ(list.Highlight({QStringLiteral("B"), QStringLiteral("Z")}), 1);
  EXPECT_FALSE(list.Items(0).FHighlight);
  EXPECT_TRUE(list.Items(1).FHighlight);
  EXPECT_FALSE(list.Items(2).FHighlight); // the first line of a name only
  QImage img = White(size.width(), size.height());
  {
    QPainter p(&img);
    list.Draw(p, QRect(QPoint(0, 0), size), font, TCanvasInfo());
  }
  const int right = size.width() - 2; // beyond the text
  EXPECT_EQ(img.pixelColor(right, list.Items(1).FOffsetY + 1), QColor(0, 0, 200));
  EXPECT_EQ(img.pixelColor(right, list.Items(2).FOffsetY + 1), QColor(Qt::white));
  list.ClearHighlight();
  EXPECT_FALSE(list.Items(1).FHighlight);
}

TEST(TextList, ThumbnailsAndEmptyItemsDrawNothing) {
  const QFont font = TestFont();
  TTextList list;
  TTextItem& a = list.Add(QStringLiteral("Text"));
  a.FFillStyle = 1;
  a.FFillColor = clRed;
  const QSize size = list.Measure(font);
  QImage img = White(size.width(), size.height());
  TCanvasInfo info;
  info.Flags = ciThumbnail;
  {
    QPainter p(&img);
    list.Draw(p, QRect(QPoint(0, 0), size), font, info);
    TTextItem empty;
    list.DrawItem(p, empty, QRect(QPoint(0, 0), size), font, TCanvasInfo());
  }
  EXPECT_EQ(RightmostInk(img, 0, img.height()), -1);
}

TEST(DesignFonts, RememberedWidthsBelongToTheirFont) {
  // Asked in turns, as the lines of a table alternate plain and bold: each
  // answer is that font's own width, the first time and when remembered.
  const QFont plain = TestFont();
  const QFont bold = StyledFont(plain, fsBold);
  const QFont large = StyledFont(plain, 0, 300);
  TMetricsCache cache;
  const QString texts[] = {QStringLiteral("CUSTOMER_ID"), QStringLiteral("VARCHAR(40)"),
                           QStringLiteral("id")};
  for (int round = 0; round < 2; ++round)
    for (const QString& text : texts)
      for (const QFont& font : {plain, bold, large, plain})
        EXPECT_EQ(cache.Advance(font, text), QFontMetrics(font).horizontalAdvance(text))
            << text.toStdString() << " round " << round;
  EXPECT_GT(cache.Advance(large, texts[0]), cache.Advance(plain, texts[0]));
}

TEST(DesignFonts, WidthBoundsAndPartsAgreeWithShaping) {
  // The bound is never below the shaped width (kerned pairs, repeated
  // letters, punctuation); text it cannot bound answers the largest value.
  // Parts of a line are each part's own width, empty parts included.
  const QFont plain = TestFont();
  const QFont bold = StyledFont(plain, fsBold);
  const QFont large = StyledFont(plain, fsItalic, 300);
  TMetricsCache cache;
  const QString texts[] = {QStringLiteral("AVAVAVAV"),
                           QStringLiteral("WAVE To Ty"),
                           QStringLiteral("sqlite_autoindex_t1234_1"),
                           QStringLiteral("ffi fl ff"),
                           QStringLiteral("rrrr.,;:''\"\"LT"),
                           QStringLiteral("i"),
                           QString()};
  for (const QFont& font : {plain, bold, large})
    for (const QString& text : texts) {
      const int shaped = QFontMetrics(font).horizontalAdvance(text);
      EXPECT_GE(cache.AdvanceBound(font, text), shaped) << text.toStdString();
      EXPECT_LT(cache.AdvanceBound(font, text), 2 * shaped + 10) << text.toStdString();
    }
  EXPECT_EQ(cache.AdvanceBound(plain, QStringLiteral("gr\u00fc\u00dfe")),
            std::numeric_limits<int>::max());

  const QString line = QStringLiteral("name") + kCellSeparator + kCellSeparator +
                       QStringLiteral("VARCHAR(40)") + kCellSeparator;
  for (int round = 0; round < 2; ++round) {
    const QList<int> parts = cache.PartAdvances(bold, line, kCellSeparator);
    const QFontMetrics fm(bold);
    EXPECT_EQ(parts, (QList<int>{fm.horizontalAdvance(QStringLiteral("name")), 0,
                                 fm.horizontalAdvance(QStringLiteral("VARCHAR(40)")), 0}));
  }
}
