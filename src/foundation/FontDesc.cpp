#include "foundation/FontDesc.h"

#include "foundation/Strings.h"

#include <QStringList>

#include <cmath>

namespace {
// The text form counts points at the classic 96 pixels per inch.
constexpr double PixelsPerInch = 96.0;

void ReadIntPart(const QString& part, int32_t& value) {
  int32_t v = 0;
  if (TryStrToInt(part.trimmed(), v)) value = v;
}
} // namespace

TFontDesc TFontDesc::FromText(QStringView text, const TFontDesc& def) {
  TFontDesc result = def;
  const QStringList parts = text.toString().split(QLatin1Char(','));
  const auto part = [&parts](int index) {
    return index < parts.size() ? parts.at(index) : QString();
  };
  const QString name = part(0).trimmed();
  if (!name.isEmpty()) result.Name = name;
  ReadIntPart(part(1), result.Size);
  // An empty style part is a valid value: no styles. Only an absent part keeps def.
  if (parts.size() > 2) result.SetStyleLetters(parts.at(2));
  ReadIntPart(part(3), result.Pitch);
  ReadIntPart(part(4), result.Charset);
  ReadIntPart(part(5), result.Height);
  TColor color = 0;
  if (IdentToColor(part(6).trimmed(), color)) result.Color = color;
  return result;
}

TFontDesc TFontDesc::FromText(QStringView text) {
  return FromText(text, TFontDesc());
}

QString TFontDesc::ToText() const {
  return QStringList{Name,
                     QString::number(Size),
                     StyleLetters(),
                     QString::number(Pitch),
                     QString::number(Charset),
                     QString::number(Height),
                     ColorToIdent(Color)}
      .join(QLatin1Char(','));
}

QString TFontDesc::StyleLetters() const {
  QString s;
  if (Bold) s += QLatin1Char('B');
  if (Italic) s += QLatin1Char('I');
  if (Underline) s += QLatin1Char('U');
  if (StrikeOut) s += QLatin1Char('S');
  return s;
}

void TFontDesc::SetStyleLetters(QStringView letters) {
  Bold = Italic = Underline = StrikeOut = false;
  for (const QChar c : letters) {
    switch (c.toUpper().unicode()) {
    case 'B':
      Bold = true;
      break;
    case 'I':
      Italic = true;
      break;
    case 'U':
      Underline = true;
      break;
    case 'S':
      StrikeOut = true;
      break;
    default:
      break;
    }
  }
}

QFont TFontDesc::ToQFont() const {
  QFont font;
  if (!Name.isEmpty()) font.setFamily(Name);
  if (Height < 0)
    font.setPixelSize(-Height);
  else if (Size > 0)
    font.setPointSize(Size);
  else if (Height > 0)
    font.setPixelSize(Height);
  font.setBold(Bold);
  font.setItalic(Italic);
  font.setUnderline(Underline);
  font.setStrikeOut(StrikeOut);
  if (Pitch == fpFixed) font.setFixedPitch(true);
  return font;
}

TFontDesc TFontDesc::FromQFont(const QFont& font, TColor color) {
  TFontDesc d;
  d.Name = font.family();
  if (font.pixelSize() > 0) {
    d.Height = -font.pixelSize();
    d.Size = static_cast<int32_t>(std::lround(font.pixelSize() * 72.0 / PixelsPerInch));
  } else {
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 0.0;
    d.Size = static_cast<int32_t>(std::lround(points));
    d.Height = -static_cast<int32_t>(std::lround(points * PixelsPerInch / 72.0));
  }
  d.Bold = font.bold();
  d.Italic = font.italic();
  d.Underline = font.underline();
  d.StrikeOut = font.strikeOut();
  d.Pitch = font.fixedPitch() ? fpFixed : fpDefault;
  d.Charset = 0;
  d.Color = color;
  return d;
}
