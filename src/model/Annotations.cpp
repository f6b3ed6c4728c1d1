/*
 * Implements the annotation objects of a design page: notes, group boxes, stamps, images, shapes
 * and bezier lines. Each WriteXML adds the object's own element under the node it is given and
 * writes leaves into it, while ReadXML is handed that element itself and reads the same tags back;
 * format tags go through a separate WriteFormatXML/ReadFormatXML pair that first calls the
 * TDesignObject version. Most reads pass the field's current value as the default, so a missing
 * tag leaves the field unchanged. CalcBounds derives each rectangle from text measured with
 * ObjectFontDesc, from the picture, or from the flattened curve, and the note and stamp texts are
 * built from the model options and active page at the time of measuring.
 */
#include "model/Annotations.h"

#include "foundation/Errors.h"
#include "foundation/Strings.h"
#include "foundation/XML.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "schema/Schema2.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QLocale>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {
// Used twice across the width and once down the height by MeasureLines.
constexpr int kNoteMargin = 8;
constexpr int kGroupBoxMinSize = 150;
constexpr int kMinBoxSize = 100;
constexpr int kMinImageSize = 24;
// Point-type codes stored per vertex in FBezierTypes: the first point of the flattened curve gets
// kVertexMoveTo and every later point gets kVertexLineTo.
constexpr uint8_t kVertexMoveTo = 6;
constexpr uint8_t kVertexLineTo = 2;

// The static_cast is unchecked, so AOwner must really be a TDesignObjectList. The new object takes
// every value through Assign, and the caller gets the raw pointer.
template <typename T> TInterfaceObject* CopyOf(T* Self, TInterfaceCollection* AOwner) {
  auto* c = new T(static_cast<TDesignObjectList*>(AOwner));
  c->Assign(Self);
  return c;
}

// Gives the date only, in the current locale's short format; the time of day is dropped.
QString ShortDate(const QDateTime& Value) {
  return QLocale().toString(Value.date(), QLocale::ShortFormat);
}

// Gives an empty name when the object has no designer or the designer has no active page.
QString ActivePageName(const TDesignObject* AObject) {
  TInterfaceControl* d = AObject->Designer();
  TDesignPage* p = d ? d->ActivePage() : nullptr;
  return p ? p->Name() : QString();
}

// Gives an empty name when there is no designer schema.
QString TargetName(const TDesignObject* AObject) {
  TSchema2* s = AObject->DesignerSchema();
  return s ? s->Name() : QString();
}

// Lines as a string list holds them: no line for an empty text, none after a
// final line break.
QStringList SplitLines(const QString& Text) {
  // CR LF has to be replaced before lone CR; in the other order "\r\n" would become two line
  // breaks. For example "a\r\nb\r\n" becomes "a\nb\n", splits into "a", "b" and "", and the
  // trailing empty entry is removed. "a\n\n" keeps one blank line: "a" and "".
  if (Text.isEmpty()) return {};
  QString t = Text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = t.split(QLatin1Char('\n'));
  if (t.endsWith(QLatin1Char('\n'))) lines.removeLast();
  return lines;
}

// Measures the lines of a note or group box and gives the size they need.
QSize MeasureLines(const TDesignObject* AObject, const QString& Text, QList<TNoteLine>& Lines) {
  // Lines is refilled from scratch. The width is 2*8 plus the widest line. The height is the
  // tallest line times the line count plus 8. For example, three lines with the widest at 100 and
  // each 17 high give 116 x 59. An empty text gives 16 x 8.
  const QFontMetrics fm(ObjectFontDesc(AObject).ToQFont());
  Lines.clear();
  int widest = 0, tallest = 0;
  for (const QString& s : SplitLines(Text)) {
    TNoteLine line;
    line.Text = s;
    line.Width = fm.horizontalAdvance(s);
    // The font's cell height, so a blank line is as high as "XygJWK".
    line.Height = fm.height() + 2;
    widest = std::max(widest, line.Width);
    tallest = std::max(tallest, line.Height);
    Lines.append(line);
  }
  return {2 * kNoteMargin + widest, tallest * static_cast<int>(Lines.size()) + kNoteMargin};
}

// Each field is both the default and the target, so a tag that is absent keeps the caller's
// current value. Notes and group boxes share this; the group box reads ROUNDRECT on top of it.
void ReadTextFormat(TXMLNode* Node, bool& Transparent, TColor& Fill, TColor& Text, TColor& Border,
                    int& Layout, int& Alignment, bool& BorderVisible) {
  Transparent = Node->ReadBoolean(u"TRANSPARENT", Transparent);
  Fill = Node->ReadColor(u"BACKCOLOR", Fill);
  Text = Node->ReadColor(u"TEXTCOLOR", Text);
  Border = Node->ReadColor(u"BORDERCOLOR", Border);
  Layout = Node->ReadInteger(u"LAYOUT", Layout);
  Alignment = Node->ReadInteger(u"ALIGNMENT", Alignment);
  BorderVisible = Node->ReadBoolean(u"BORDERVISIBLE", BorderVisible);
}
} // namespace

// The object's own font text is applied over the page's font, which is applied over the default
// font. An empty object text means the page font is used unchanged.
TFontDesc ObjectFontDesc(const TDesignObject* AObject) {
  // Every box of a page asks with the same texts while a page is measured:
  // the last answer is kept per thread (pages are painted on several).
  struct TMemo {
    // HasPage keeps "no page" apart from a page whose font text happens to match the memo's stored
    // Page.
    bool Valid = false, HasPage = false;
    QString Page, Object;
    TFontDesc Result;
  };
  // thread_local, so each painting thread keeps its own last answer and no locking is needed.
  thread_local TMemo memo;
  const TDesignPage* p = AObject->Page();
  const QString& object = AObject->FontData();
  // Reuses the memo only when the page presence, the page font text and the object font text all
  // equal those of the last call.
  if (memo.Valid && memo.HasPage == (p != nullptr) && (!p || memo.Page == p->FFontData) &&
      memo.Object == object)
    return memo.Result;
  // Built once per process, on first use.
  static const TFontDesc defaultFont = TFontDesc::FromText(QString::fromLatin1(DefaultFontData));
  TFontDesc pageFont = defaultFont;
  if (p) pageFont = TFontDesc::FromText(p->FFontData, pageFont);
  memo.Result = object.isEmpty() ? pageFont : TFontDesc::FromText(object, pageFont);
  memo.HasPage = p != nullptr;
  memo.Page = p ? p->FFontData : QString();
  memo.Object = object;
  memo.Valid = true;
  return memo.Result;
}

// The rectangle is built from the two zoomed corners. A QRect made from two points includes the
// far corner, so a point on the zoomed right or bottom edge counts as a hit.
bool TAnnotationBox::Clicked(int X, int Y, int ZoomFact) {
  const QRect r(
      QPoint(ScaleToZoom(Left(), ZoomFact), ScaleToZoom(Top(), ZoomFact)),
      QPoint(ScaleToZoom(Left() + Width(), ZoomFact), ScaleToZoom(Top() + Height(), ZoomFact)));
  return r.contains(X, Y);
}

// ---------------------------------------------------------------- TDbNote

QV_DEFINE_INTERFACE_CLASS(TDbNote, TDesignObjectList)

TDbNote::TDbNote(TDesignObjectList* AOwner) : TAnnotationBox(AOwner, dotNote) {
  InitObject();
}

TInterfaceObject* TDbNote::CopyInstance(TInterfaceCollection* AOwner) {
  return CopyOf(this, AOwner);
}

// Resets every format field written by WriteFormatXML, and clears the font text so the page font
// applies.
void TDbNote::SetDefaultStyle() {
  FFontData.clear();
  FTransparent = false;
  FLayout = 1;
  FAlignment = 2;
  FTextColor = clBlack;
  FFillColor = clWhite;
  FBorderColor = RGBColor(192, 192, 192);
  FBorderVisible = true;
}

// The calls set the element order of the file. A write through the stream takes them in this
// order, and a tag written twice into e makes the whole document go through the tree instead.
void TDbNote::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("NOTE"));
  e->WriteString(QStringLiteral("NAME"), FName);
  TBoxObject::WriteXML(e);
  e->WriteString(QStringLiteral("TEXT"), FText);
  WriteFormatXML(e);
}

// Node is the NOTE element itself, not the parent WriteXML was given. A null node changes nothing.
void TDbNote::ReadXML(TXMLNode* Node) {
  if (!Node) return;
  TBoxObject::ReadXML(Node);
  FName = Node->ReadString(u"NAME", FName);
  // Unlike NAME, a missing TEXT does not keep the current text; it resets to the placeholder
  // prompt.
  FText = Node->ReadString(u"TEXT", QStringLiteral("Enter your comments here..."));
  ReadFormatXML(Node);
}

// Tag order here decides the order in the file; ReadFormatXML finds the tags by name, so it need
// not follow this order.
void TDbNote::WriteFormatXML(TXMLNode* Node) {
  TDesignObject::WriteFormatXML(Node);
  Node->WriteBoolean(QStringLiteral("TRANSPARENT"), FTransparent);
  Node->WriteColor(QStringLiteral("BACKCOLOR"), FFillColor);
  Node->WriteColor(QStringLiteral("TEXTCOLOR"), FTextColor);
  Node->WriteColor(QStringLiteral("BORDERCOLOR"), FBorderColor);
  Node->WriteInteger(QStringLiteral("LAYOUT"), FLayout);
  Node->WriteInteger(QStringLiteral("ALIGNMENT"), FAlignment);
  Node->WriteBoolean(QStringLiteral("BORDERVISIBLE"), FBorderVisible);
}

void TDbNote::ReadFormatXML(TXMLNode* Node) {
  TDesignObject::ReadFormatXML(Node);
  ReadTextFormat(Node, FTransparent, FFillColor, FTextColor, FBorderColor, FLayout, FAlignment,
                 FBorderVisible);
}

// Tags match regardless of case. Each replacement works on the result of the ones before, so text
// brought in by an earlier value is seen by the later tags. Without a model, the model tags stay
// in the text; %DBMS% and %PAGENAME% are always replaced, possibly with empty text.
QString TDbNote::ExpandPlaceholders(const QString& Text) const {
  QString s = Text;
  const TModel* m = DesignerOptions();
  auto put = [&s](const char* Tag, const QString& Value) {
    s = ReplaceTextIgnoreCase(s, QString::fromLatin1(Tag), Value);
  };
  if (m) {
    put("%TITLE%", m->FTitle);
    put("%AUTHOR%", m->FAuthor);
    put("%COPYRIGHT%", m->FCopyright);
    put("%VERSION%", m->FVersion);
  }
  put("%DBMS%", TargetName(this));
  if (m) {
    put("%DATECREATED%", ShortDate(m->FDateCreated));
    put("%DATEMODIFIED%", ShortDate(m->FDateModified));
  }
  put("%PAGENAME%", ActivePageName(this));
  return s;
}

// The box only grows: it becomes the larger of its current size and the size the expanded lines
// need. FDisplayText keeps the expanded text for painting.
void TDbNote::CalcBounds() {
  FDisplayText = ExpandPlaceholders(FText);
  const QSize need = MeasureLines(this, FDisplayText, FTextList);
  SetBoundsRect(
      QRect(Left(), Top(), std::max(Width(), need.width()), std::max(Height(), need.height())));
}

// ---------------------------------------------------------------- TDbGroupBox

QV_DEFINE_INTERFACE_CLASS(TDbGroupBox, TDesignObjectList)

TDbGroupBox::TDbGroupBox(TDesignObjectList* AOwner) : TAnnotationBox(AOwner, dotGroupBox) {
  FLevel = 0;
  FObjectStyle = TDesignObjectStyle{};
  InitObject();
}

TInterfaceObject* TDbGroupBox::CopyInstance(TInterfaceCollection* AOwner) {
  return CopyOf(this, AOwner);
}

// Unlike a note, the group box defaults to a rounded frame, alignment and layout 0, and the info
// background colour.
void TDbGroupBox::SetDefaultStyle() {
  FFontData.clear();
  FAlignment = 0;
  FLayout = 0;
  FFillColor = clInfoBk;
  FTextColor = clBlack;
  FBorderColor = RGBColor(192, 192, 192);
  FBorderVisible = true;
  FTransparent = false;
  FRoundRect = true;
}

// Writes the same tags in the same order as TDbNote::WriteXML, under a GROUPBOX element.
void TDbGroupBox::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("GROUPBOX"));
  e->WriteString(QStringLiteral("NAME"), FName);
  TBoxObject::WriteXML(e);
  e->WriteString(QStringLiteral("TEXT"), FText);
  WriteFormatXML(e);
}

void TDbGroupBox::ReadXML(TXMLNode* Node) {
  if (!Node) return;
  TBoxObject::ReadXML(Node);
  FName = Node->ReadString(u"NAME", FName);
  // A missing TEXT keeps the current text, where a note would reset it.
  FText = Node->ReadString(u"TEXT", FText);
  ReadFormatXML(Node);
}

void TDbGroupBox::WriteFormatXML(TXMLNode* Node) {
  TDesignObject::WriteFormatXML(Node);
  Node->WriteBoolean(QStringLiteral("TRANSPARENT"), FTransparent);
  Node->WriteInteger(QStringLiteral("ALIGNMENT"), FAlignment);
  Node->WriteInteger(QStringLiteral("LAYOUT"), FLayout);
  Node->WriteColor(QStringLiteral("BACKCOLOR"), FFillColor);
  Node->WriteColor(QStringLiteral("TEXTCOLOR"), FTextColor);
  Node->WriteColor(QStringLiteral("BORDERCOLOR"), FBorderColor);
  Node->WriteBoolean(QStringLiteral("BORDERVISIBLE"), FBorderVisible);
  Node->WriteBoolean(QStringLiteral("ROUNDRECT"), FRoundRect);
}

void TDbGroupBox::ReadFormatXML(TXMLNode* Node) {
  TDesignObject::ReadFormatXML(Node);
  ReadTextFormat(Node, FTransparent, FFillColor, FTextColor, FBorderColor, FLayout, FAlignment,
                 FBorderVisible);
  FRoundRect = Node->ReadBoolean(u"ROUNDRECT", FRoundRect);
}

// The text is measured as written, without placeholder expansion. Each side is at least 150 and
// never shrinks below the current size.
void TDbGroupBox::CalcBounds() {
  const QSize need = MeasureLines(this, FText, FTextList);
  const int w = std::max({Width(), need.width(), kGroupBoxMinSize});
  const int h = std::max({Height(), need.height(), kGroupBoxMinSize});
  SetBoundsRect(QRect(Left(), Top(), w, h));
}

// ---------------------------------------------------------------- TDbStamp

QV_DEFINE_INTERFACE_CLASS(TDbStamp, TDesignObjectList)

TDbStamp::TDbStamp(TDesignObjectList* AOwner) : TAnnotationBox(AOwner, dotStamp) {
  FObjectStyle = TDesignObjectStyle{osAutoSize, osNameless};
  InitObject();
}

TInterfaceObject* TDbStamp::CopyInstance(TInterfaceCollection* AOwner) {
  return CopyOf(this, AOwner);
}

void TDbStamp::SetDefaultStyle() {
  FFontData.clear();
  FTextColor = clBlack;
  FFillColor = clWhite;
  FTransparent = false;
  FBorderColor = RGBColor(192, 192, 192);
  FBorderVisible = true;
  FRowSpacing = 4;
  FRowLineColor = RGBColor(192, 192, 192);
  FRowLineVisible = false;
}

// A stamp has no NAME. MASK holds the digits that choose its rows.
void TDbStamp::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("STAMP"));
  TBoxObject::WriteXML(e);
  e->WriteString(QStringLiteral("MASK"), FDisplayMask);
  WriteFormatXML(e);
}

void TDbStamp::ReadXML(TXMLNode* Node) {
  if (!Node) return;
  TBoxObject::ReadXML(Node);
  FDisplayMask = Node->ReadString(u"MASK", FDisplayMask);
  ReadFormatXML(Node);
}

void TDbStamp::WriteFormatXML(TXMLNode* Node) {
  TDesignObject::WriteFormatXML(Node);
  Node->WriteBoolean(QStringLiteral("TRANSPARENT"), FTransparent);
  Node->WriteColor(QStringLiteral("BACKCOLOR"), FFillColor);
  Node->WriteColor(QStringLiteral("TEXTCOLOR"), FTextColor);
  Node->WriteColor(QStringLiteral("BORDERCOLOR"), FBorderColor);
  Node->WriteBoolean(QStringLiteral("BORDERVISIBLE"), FBorderVisible);
  Node->WriteColor(QStringLiteral("ROWLINECOLOR"), FRowLineColor);
  Node->WriteBoolean(QStringLiteral("ROWLINEVISIBLE"), FRowLineVisible);
  Node->WriteInteger(QStringLiteral("ROWSPACING"), FRowSpacing);
}

void TDbStamp::ReadFormatXML(TXMLNode* Node) {
  TDesignObject::ReadFormatXML(Node);
  FTransparent = Node->ReadBoolean(u"TRANSPARENT", FTransparent);
  FFillColor = Node->ReadColor(u"BACKCOLOR", FFillColor);
  FTextColor = Node->ReadColor(u"TEXTCOLOR", FTextColor);
  FBorderColor = Node->ReadColor(u"BORDERCOLOR", FBorderColor);
  FBorderVisible = Node->ReadBoolean(u"BORDERVISIBLE", FBorderVisible);
  FRowLineColor = Node->ReadColor(u"ROWLINECOLOR", FRowLineColor);
  FRowLineVisible = Node->ReadBoolean(u"ROWLINEVISIBLE", FRowLineVisible);
  FRowSpacing = Node->ReadInteger(u"ROWSPACING", FRowSpacing);
}

// The rows always come in the fixed order 1 to 7, whatever the digit order in the mask. For
// example, mask "731" gives Title, Author and Modified, in that order. Without a model, the model
// rows still appear but with empty values.
void TDbStamp::BuildRows() {
  const TModel* m = DesignerOptions();
  const QString none;
  const struct {
    QChar Digit;
    const char* Label;
    QString Value;
  } rows[] = {
      {QLatin1Char('1'), "Title", m ? m->FTitle : none},
      {QLatin1Char('2'), "Page", ActivePageName(this)},
      {QLatin1Char('3'), "Author", m ? m->FAuthor : none},
      {QLatin1Char('4'), "Copyright", m ? m->FCopyright : none},
      {QLatin1Char('5'), "Database", TargetName(this)},
      {QLatin1Char('6'), "Version", m ? m->FVersion : none},
      {QLatin1Char('7'), "Modified", m ? ShortDate(m->FDateModified) : none},
  };
  FTextList.clear();
  for (const auto& r : rows) {
    if (!FDisplayMask.contains(r.Digit)) continue;
    TStampRow row;
    // Character 8 splits the label from " : value", so CalcBounds can measure the parts as
    // columns. For example, "Title", char 8, " : Sales".
    row.Text = QString::fromLatin1(r.Label) + QChar(8) + QStringLiteral(" : ") + r.Value;
    row.TextColor = FTextColor;
    row.LineColor = FRowLineColor;
    row.DrawLine = FRowLineVisible;
    FTextList.append(row);
  }
  // When no row is chosen, one placeholder row is added without the separator, so CalcBounds
  // measures it as a plain row.
  if (FTextList.isEmpty()) {
    TStampRow row;
    row.Text = QStringLiteral("< NO DATA >");
    row.TextColor = FTextColor;
    row.LineColor = FRowLineColor;
    FTextList.append(row);
  }
  // The last row never draws a line below it, whether the rows came from the mask or from the
  // placeholder.
  FTextList.last().DrawLine = false;
}

// Rebuilds the rows first, so the mask and the model values are current. Unlike a note, the bounds
// are replaced outright instead of grown.
void TDbStamp::CalcBounds() {
  constexpr int kLeftMargin = 8, kRightMargin = 16;
  BuildRows();
  const QFontMetrics fm(ObjectFontDesc(this).ToQFont());
  // Holds the widest part per column over all separated rows. Up to 10 parts per row are measured;
  // the stamp rows have 2.
  int cells[10] = {};
  int plain = 0, y = 0;
  for (TStampRow& row : FTextList) {
    if (row.Text.contains(QChar(8))) {
      const QStringList parts = row.Text.split(QChar(8));
      for (int i = 0; i < parts.size() && i < 10; ++i)
        cells[i] = std::max(cells[i], fm.horizontalAdvance(parts[i]));
    } else {
      plain = std::max(plain, fm.horizontalAdvance(row.Text));
    }
    row.OffsetY = y;
    // Each row is the font height plus FRowSpacing plus 2. For example, a font height of 14 with
    // spacing 4 gives 20 per row, so three rows make the stamp 60 high.
    row.Height = fm.height() + FRowSpacing + 2;
    y += row.Height;
  }
  int sum = 0;
  for (int w : cells)
    sum += w;
  // The widest columns added together or the widest plain row, whichever is larger, plus 8 on the
  // left and 16 on the right.
  const int width = std::max(sum, plain) + kLeftMargin + kRightMargin;
  SetBoundsRect(QRect(Left(), Top(), width, y));
}

// ---------------------------------------------------------------- TDbImage

QV_DEFINE_INTERFACE_CLASS(TDbImage, TDesignObjectList)

TDbImage::TDbImage(TDesignObjectList* AOwner) : TAnnotationBox(AOwner, dotImage) {
  FObjectStyle = TDesignObjectStyle{osAutoSize, osNameless};
  InitObject();
  // Starts as a 100 x 100 box; FResized is then reset to false.
  SetBoundsRect(QRect(0, 0, kMinBoxSize, kMinBoxSize));
  FResized = false;
}

TInterfaceObject* TDbImage::CopyInstance(TInterfaceCollection* AOwner) {
  return CopyOf(this, AOwner);
}

void TDbImage::SetDefaultStyle() {
  FFontData.clear();
}

// Two upper-case hex digits per byte; DecodeHex reads this back.
QString TDbImage::EncodeHex(const QByteArray& Bytes) {
  return QString::fromLatin1(Bytes.toHex().toUpper());
}

// An odd final character is ignored. Decoding stops at the first pair that is not hex, and the
// bytes after it stay zero because the buffer keeps its full size. For example, "4A4Z" gives two
// bytes, 0x4A and 0.
QByteArray TDbImage::DecodeHex(const QString& Text) {
  QByteArray buf(Text.size() / 2, '\0');
  auto digit = [](QChar c) -> int {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
  };
  for (qsizetype i = 0; i < buf.size(); ++i) {
    const int hi = digit(Text[2 * i]), lo = digit(Text[2 * i + 1]);
    if (hi < 0 || lo < 0) break;
    buf[i] = static_cast<char>(hi * 16 + lo);
  }
  return buf;
}

void TDbImage::DecodeImageData() {
  QImage img;
  // Data that does not decode as JPEG leaves a null image.
  if (!img.loadFromData(DecodeHex(FImageData), "JPG")) img = QImage();
  FJPEGImage = img;
}

// IMAGEDATA comes before the box data here, unlike the NAME/TEXT layout of notes.
void TDbImage::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("IMAGE"));
  e->WriteString(QStringLiteral("IMAGEDATA"), FImageData);
  TBoxObject::WriteXML(e);
  TDesignObject::WriteFormatXML(e);
}

void TDbImage::ReadXML(TXMLNode* Node) {
  if (!Node) return;
  // A missing or empty IMAGEDATA keeps the current data and picture.
  const QString data = Node->ReadString(u"IMAGEDATA", QString());
  // Decoding is the expensive part: only for new data or a missing picture.
  if (!data.isEmpty() && (data != FImageData || FJPEGImage.isNull())) {
    FImageData = data;
    DecodeImageData();
  }
  TBoxObject::ReadXML(Node);
  TDesignObject::ReadFormatXML(Node);
}

// When the load fails, the error is raised before anything changes. On success, Changed re-encodes
// the picture as JPEG, so the stored data is JPEG whatever the source file's format was.
void TDbImage::LoadPicture(const QString& FileName) {
  QImage img;
  if (!img.load(FileName))
    throw EQvError(QStringLiteral("Cannot load the picture \"%1\".").arg(FileName));
  FJPEGImage = img;
  Changed();
}

// The box takes the picture's pixel size, which is 0 x 0 for a null image. If there is no picture
// or saving it fails, the stored data is cleared, so WriteXML then writes an empty IMAGEDATA.
void TDbImage::Changed() {
  SetBoundsRect(QRect(Left(), Top(), FJPEGImage.width(), FJPEGImage.height()));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!FJPEGImage.isNull() && FJPEGImage.save(&buffer, "JPG"))
    FImageData = EncodeHex(bytes);
  else
    FImageData.clear();
}

// Without a picture, each side is at least 100. With one, a zero side takes the picture's size,
// and each side is at least 24. For example, a 0 x 50 box over a 320 x 10 picture becomes 320 x
// 50.
void TDbImage::CalcBounds() {
  int w = Width(), h = Height();
  if (FJPEGImage.isNull()) {
    w = std::max(w, kMinBoxSize);
    h = std::max(h, kMinBoxSize);
  } else {
    w = std::max(w == 0 ? FJPEGImage.width() : w, kMinImageSize);
    h = std::max(h == 0 ? FJPEGImage.height() : h, kMinImageSize);
  }
  SetBoundsRect(QRect(Left(), Top(), w, h));
}

// ---------------------------------------------------------------- TDbShape

QV_DEFINE_INTERFACE_CLASS(TDbShape, TDesignObjectList)

TDbShape::TDbShape(TDesignObjectList* AOwner) : TAnnotationBox(AOwner, dotShape) {
  FObjectStyle = TDesignObjectStyle{osAutoSize, osNameless};
  InitObject();
}

TInterfaceObject* TDbShape::CopyInstance(TInterfaceCollection* AOwner) {
  return CopyOf(this, AOwner);
}

void TDbShape::SetDefaultStyle() {
  FFontData.clear();
  FTransparent = false;
  FFillColor = clWhite;
  FBorderColor = RGBColor(128, 128, 128);
  FBorderVisible = true;
  FLineWidth = 1;
  FShapeType = stRoundRect;
}

void TDbShape::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("SHAPE"));
  TBoxObject::WriteXML(e);
  WriteFormatXML(e);
}

void TDbShape::ReadXML(TXMLNode* Node) {
  if (!Node) return;
  TBoxObject::ReadXML(Node);
  ReadFormatXML(Node);
}

void TDbShape::WriteFormatXML(TXMLNode* Node) {
  TDesignObject::WriteFormatXML(Node);
  Node->WriteBoolean(QStringLiteral("TRANSPARENT"), FTransparent);
  Node->WriteColor(QStringLiteral("BACKCOLOR"), FFillColor);
  Node->WriteColor(QStringLiteral("BORDERCOLOR"), FBorderColor);
  Node->WriteBoolean(QStringLiteral("BORDERVISIBLE"), FBorderVisible);
  Node->WriteInteger(QStringLiteral("LINEWIDTH"), FLineWidth);
  Node->WriteInteger(QStringLiteral("SHAPETYPE"), FShapeType);
}

void TDbShape::ReadFormatXML(TXMLNode* Node) {
  TDesignObject::ReadFormatXML(Node);
  FTransparent = Node->ReadBoolean(u"TRANSPARENT", FTransparent);
  FFillColor = Node->ReadColor(u"BACKCOLOR", FFillColor);
  FBorderColor = Node->ReadColor(u"BORDERCOLOR", FBorderColor);
  FBorderVisible = Node->ReadBoolean(u"BORDERVISIBLE", FBorderVisible);
  FLineWidth = Node->ReadInteger(u"LINEWIDTH", FLineWidth);
  // An absent tag or a value outside stRectangle..stArrowDown gives stRoundRect, not the current
  // type.
  const int t = Node->ReadInteger(u"SHAPETYPE", stRoundRect);
  FShapeType = t >= stRectangle && t <= stArrowDown ? static_cast<TShapeType>(t) : stRoundRect;
}

// Keeps each side at least 100 and never shrinks the shape.
void TDbShape::CalcBounds() {
  SetBoundsRect(
      QRect(Left(), Top(), std::max(Width(), kMinBoxSize), std::max(Height(), kMinBoxSize)));
}

// ---------------------------------------------------------------- TDbBezierLine

QV_DEFINE_INTERFACE_CLASS(TDbBezierLine, TDesignObjectList)

TDbBezierLine::TDbBezierLine(TDesignObjectList* AOwner) : TDesignObject(AOwner, dotBezier) {
  // Both ends and both control points start at the origin. The order matters to WriteXML and
  // CurvePoint: the curve runs from FSourcePt through FSourcePtB and FTargetPtB to FTargetPt.
  FObjectStyle = TDesignObjectStyle{osAutoSize, osNameless};
  FSourcePt = FDrawPoints.CreatePoint({});
  FSourcePtB = FDrawPoints.CreatePoint({});
  FTargetPt = FDrawPoints.CreatePoint({});
  FTargetPtB = FDrawPoints.CreatePoint({});
  InitObject();
  UpdateHandles();
}

TInterfaceObject* TDbBezierLine::CopyInstance(TInterfaceCollection* AOwner) {
  return CopyOf(this, AOwner);
}

void TDbBezierLine::SetDefaultStyle() {
  FFontData.clear();
  FArrow1 = true;
  FArrow2 = false;
  FLineColor = clBlack;
  FLineWidth = 1;
}

// The two control handles are hidden while the line is drawn straight.
void TDbBezierLine::UpdateHandles() {
  FSourcePtB->FVisible = !FDisableCurves;
  FTargetPtB->FVisible = !FDisableCurves;
}

// Turning curves off puts the control points back on the straight line at once. Turning them on
// leaves the points where they are.
void TDbBezierLine::SetDisableCurves(bool Value) {
  FDisableCurves = Value;
  UpdateHandles();
  if (FDisableCurves) StraightenLine();
}

// POINTS holds eight integers, x then y, for source, source control, target and target control,
// joined by ";". For example, "0;0;25;10;100;40;75;30".
void TDbBezierLine::WriteXML(TXMLNode* Node) {
  TXMLNode* e = Node->AddChild(QStringLiteral("BEZIERLINE"));
  e->WriteString(QStringLiteral("NAME"), FName);
  TDesignObject::WriteXML(e);
  QStringList pts;
  for (const TDrawPoint* p : {FSourcePt, FSourcePtB, FTargetPt, FTargetPtB}) {
    pts.append(QString::number(p->X()));
    pts.append(QString::number(p->Y()));
  }
  e->WriteString(QStringLiteral("POINTS"), pts.join(QLatin1Char(';')));
  e->WriteBoolean(QStringLiteral("DISABLECURVES"), FDisableCurves);
  WriteFormatXML(e);
}

void TDbBezierLine::ReadXML(TXMLNode* Node) {
  if (!Node) return;
  TDesignObject::ReadXML(Node);
  FName = Node->ReadString(u"NAME", FName);
  // A missing POINTS splits into one empty item, and any item that is missing or not a number
  // reads as 0. ReadXML does not straighten a line marked DISABLECURVES; CalcBounds does that.
  const QStringList items = Node->ReadString(u"POINTS", QString()).split(QLatin1Char(';'));
  auto item = [&items](int i) {
    bool ok = false;
    const int v = i < items.size() ? items[i].trimmed().toInt(&ok) : 0;
    return ok ? v : 0;
  };
  FSourcePt->Assign(QPoint(item(0), item(1)));
  FSourcePtB->Assign(QPoint(item(2), item(3)));
  FTargetPt->Assign(QPoint(item(4), item(5)));
  FTargetPtB->Assign(QPoint(item(6), item(7)));
  FDisableCurves = Node->ReadBoolean(u"DISABLECURVES", FDisableCurves);
  UpdateHandles();
  ReadFormatXML(Node);
}

void TDbBezierLine::WriteFormatXML(TXMLNode* Node) {
  TDesignObject::WriteFormatXML(Node);
  Node->WriteColor(QStringLiteral("LINECOLOR"), FLineColor);
  Node->WriteBoolean(QStringLiteral("ARROW1"), FArrow1);
  Node->WriteBoolean(QStringLiteral("ARROW2"), FArrow2);
  Node->WriteInteger(QStringLiteral("LINEWIDTH"), FLineWidth);
}

void TDbBezierLine::ReadFormatXML(TXMLNode* Node) {
  TDesignObject::ReadFormatXML(Node);
  FLineColor = Node->ReadColor(u"LINECOLOR", FLineColor);
  FArrow1 = Node->ReadBoolean(u"ARROW1", FArrow1);
  FArrow2 = Node->ReadBoolean(u"ARROW2", FArrow2);
  FLineWidth = Node->ReadInteger(u"LINEWIDTH", FLineWidth);
}

// Each control point sits halfway between its end and the midpoint, that is, a quarter of the way
// along the line. For example, source (0,0) and target (100,40) give mid (50,20), source control
// (25,10) and target control (75,30). Halves of negative sums round toward zero: (-5+0)/2 is -2.
void TDbBezierLine::Link(QPoint Source, QPoint Target) {
  // Integer halves truncate toward zero, as the stored geometry expects.
  const QPoint mid((Source.x() + Target.x()) / 2, (Source.y() + Target.y()) / 2);
  FSourcePt->Assign(Source);
  FTargetPt->Assign(Target);
  FSourcePtB->Assign(QPoint((Source.x() + mid.x()) / 2, (Source.y() + mid.y()) / 2));
  FTargetPtB->Assign(QPoint((Target.x() + mid.x()) / 2, (Target.y() + mid.y()) / 2));
}

void TDbBezierLine::StraightenLine() {
  Link(FSourcePt->XY(), FTargetPt->XY());
}

// When the two ends are fewer than 3 apart horizontally, the target x becomes Target.x - diff +
// 60. For example, a source x of 100 and a target x of 101 give a target x of 160.
void TDbBezierLine::LinkDragged(QPoint Source, QPoint Target) {
  const int diff = std::abs(Target.x() - Source.x());
  if (diff < 3) Target.setX(Target.x() - diff + 60);
  Link(Source, Target);
}

// Evaluates the cubic curve at T in zoomed coordinates and rounds to whole pixels. T = 0 gives the
// source end and T = 1 gives the target end.
QPoint TDbBezierLine::CurvePoint(double T, int ZoomFact) const {
  auto sc = [ZoomFact](const TDrawPoint* p) {
    return QPointF(ScaleToZoom(p->X(), ZoomFact), ScaleToZoom(p->Y(), ZoomFact));
  };
  const QPointF p0 = sc(FSourcePt), p1 = sc(FSourcePtB), p2 = sc(FTargetPtB), p3 = sc(FTargetPt);
  const double u = 1.0 - T;
  const QPointF p = u * u * u * p0 + 3 * u * u * T * p1 + 3 * u * T * T * p2 + T * T * T * p3;
  return {static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))};
}

// Flattens the curve with QPainterPath into integer points and drops a point equal to the one
// before it. The first point is typed as a move and the rest as lines. FBezierRect, which includes
// both corners, encloses the points in unzoomed coordinates and is a null rectangle when there are
// none.
void TDbBezierLine::CalcBounds() {
  if (FDisableCurves) StraightenLine();
  QPainterPath path(QPointF(FSourcePt->XY()));
  path.cubicTo(QPointF(FSourcePtB->XY()), QPointF(FTargetPtB->XY()), QPointF(FTargetPt->XY()));
  FBezierPoints.clear();
  FBezierTypes.clear();
  for (const QPolygonF& poly : path.toSubpathPolygons()) {
    for (const QPointF& p : poly) {
      const QPoint ip = p.toPoint();
      if (!FBezierPoints.isEmpty() && FBezierPoints.last() == ip) continue;
      FBezierTypes.append(FBezierPoints.isEmpty() ? kVertexMoveTo : kVertexLineTo);
      FBezierPoints.append(ip);
    }
  }
  FBezierCount = static_cast<int>(FBezierPoints.size());
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  for (int i = 0; i < FBezierCount; ++i) {
    const QPoint& p = FBezierPoints[i];
    minX = i == 0 ? p.x() : std::min(minX, p.x());
    minY = i == 0 ? p.y() : std::min(minY, p.y());
    maxX = i == 0 ? p.x() : std::max(maxX, p.x());
    maxY = i == 0 ? p.y() : std::max(maxY, p.y());
  }
  FBezierRect = FBezierCount > 0 ? QRect(QPoint(minX, minY), QPoint(maxX, maxY)) : QRect();
}

// The flattened curve's box, grown to include both control handles' own rectangles and then 1 more
// on every side.
QRect TDbBezierLine::GetBoundsRect() const {
  const QRect r =
      FBezierRect.united(FSourcePtB->GetBoundsRect()).united(FTargetPtB->GetBoundsRect());
  return r.adjusted(-1, -1, 1, 1);
}

void TDbBezierLine::Select(bool Value) {
  TDesignObject::Select(Value);
  // Deselecting also forgets the picked handle, so the next MoveDelta moves the whole line.
  if (!Value) FSelPoint = nullptr;
}

// Moves only the handle picked by HandleClicked, or else all four points. A straight line is then
// re-straightened, so its control points follow the ends.
void TDbBezierLine::MoveDelta(int DeltaX, int DeltaY) {
  if (FSelPoint)
    FSelPoint->MoveDelta(DeltaX, DeltaY);
  else
    MoveOffset(DeltaX, DeltaY);
  if (FDisableCurves) StraightenLine();
}

void TDbBezierLine::MoveOffset(int X, int Y) {
  for (TDrawPoint* p : {FSourcePt, FSourcePtB, FTargetPt, FTargetPtB})
    p->MoveDelta(X, Y);
}

// Samples 513 evenly spaced values of T. A hit needs the sum of the x and y distances from a
// sample to be at most 2 zoomed pixels.
bool TDbBezierLine::Clicked(int X, int Y, int ZoomFact) {
  for (int k = 0; k <= 512; ++k) {
    const QPoint p = CurvePoint(k / 512.0, ZoomFact);
    if (std::abs(p.x() - X) + std::abs(p.y() - Y) <= 2) return true;
  }
  return false;
}

// The selection is cleared first, so a miss leaves no handle picked. The ends are tried before the
// control handles, and the control handles are skipped while the line is straight.
bool TDbBezierLine::HandleClicked(int X, int Y, int ZoomFact) {
  FSelPoint = nullptr;
  if (FSourcePt->Clicked(X, Y, ZoomFact))
    FSelPoint = FSourcePt;
  else if (FTargetPt->Clicked(X, Y, ZoomFact))
    FSelPoint = FTargetPt;
  else if (!FDisableCurves && FSourcePtB->Clicked(X, Y, ZoomFact))
    FSelPoint = FSourcePtB;
  else if (!FDisableCurves && FTargetPtB->Clicked(X, Y, ZoomFact))
    FSelPoint = FTargetPtB;
  return FSelPoint != nullptr;
}

// The points are computed on first use when CalcBounds has not run yet. The line intersects R when
// any flattened point lies inside R, in unzoomed coordinates.
bool TDbBezierLine::Intersect(const QRect& R) {
  if (FBezierPoints.isEmpty()) CalcBounds();
  return std::any_of(FBezierPoints.begin(), FBezierPoints.end(),
                     [&R](const QPoint& p) { return R.contains(p); });
}
