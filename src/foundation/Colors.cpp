#include "foundation/Colors.h"

#include "foundation/Strings.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace {

struct SystemColorEntry {
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
  TColor Classic; // used when no GUI application runs
};

// Index of the system colour table -> palette role. Without a GUI application the
// classic light scheme applies, so headless output does not depend on a theme.
constexpr std::array<SystemColorEntry, 31> kSystemColors = {{
    {QPalette::Active, QPalette::Mid, RGBColor(200, 200, 200)},             // 0 scroll bar
    {QPalette::Active, QPalette::Window, RGBColor(0, 0, 0)},                // 1 desktop
    {QPalette::Active, QPalette::Highlight, RGBColor(153, 180, 209)},       // 2 active caption
    {QPalette::Inactive, QPalette::Window, RGBColor(191, 205, 219)},        // 3 inactive caption
    {QPalette::Active, QPalette::Window, RGBColor(240, 240, 240)},          // 4 menu
    {QPalette::Active, QPalette::Base, RGBColor(255, 255, 255)},            // 5 window
    {QPalette::Active, QPalette::Shadow, RGBColor(100, 100, 100)},          // 6 window frame
    {QPalette::Active, QPalette::WindowText, RGBColor(0, 0, 0)},            // 7 menu text
    {QPalette::Active, QPalette::Text, RGBColor(0, 0, 0)},                  // 8 window text
    {QPalette::Active, QPalette::HighlightedText, RGBColor(0, 0, 0)},       // 9 caption text
    {QPalette::Active, QPalette::Mid, RGBColor(180, 180, 180)},             // 10 active border
    {QPalette::Inactive, QPalette::Mid, RGBColor(244, 247, 252)},           // 11 inactive border
    {QPalette::Active, QPalette::Dark, RGBColor(171, 171, 171)},            // 12 app workspace
    {QPalette::Active, QPalette::Highlight, RGBColor(0, 120, 215)},         // 13 highlight
    {QPalette::Active, QPalette::HighlightedText, RGBColor(255, 255, 255)}, // 14 highlight text
    {QPalette::Active, QPalette::Button, RGBColor(240, 240, 240)},          // 15 button face
    {QPalette::Active, QPalette::Dark, RGBColor(160, 160, 160)},            // 16 button shadow
    {QPalette::Disabled, QPalette::Text, RGBColor(109, 109, 109)},          // 17 grey text
    {QPalette::Active, QPalette::ButtonText, RGBColor(0, 0, 0)},            // 18 button text
    {QPalette::Inactive, QPalette::WindowText, RGBColor(0, 0, 0)},      // 19 inactive caption text
    {QPalette::Active, QPalette::Light, RGBColor(255, 255, 255)},       // 20 button highlight
    {QPalette::Active, QPalette::Shadow, RGBColor(105, 105, 105)},      // 21 3-D dark shadow
    {QPalette::Active, QPalette::Midlight, RGBColor(227, 227, 227)},    // 22 3-D light
    {QPalette::Active, QPalette::ToolTipText, RGBColor(0, 0, 0)},       // 23 info text
    {QPalette::Active, QPalette::ToolTipBase, RGBColor(255, 255, 225)}, // 24 info background
    {QPalette::Active, QPalette::Window, RGBColor(240, 240, 240)},      // 25 (unused)
    {QPalette::Active, QPalette::Link, RGBColor(0, 102, 204)},          // 26 hot light
    {QPalette::Active, QPalette::Highlight, RGBColor(185, 209, 234)},   // 27 gradient active
    {QPalette::Inactive, QPalette::Highlight, RGBColor(215, 228, 242)}, // 28 gradient inactive
    {QPalette::Active, QPalette::Highlight, RGBColor(0, 120, 215)},     // 29 menu highlight
    {QPalette::Active, QPalette::Window, RGBColor(240, 240, 240)},      // 30 menu bar
}};

struct NamedColor {
  const char16_t* Name;
  TColor Value;
};

constexpr NamedColor kColorNames[] = {
    {u"clBlack", clBlack},
    {u"clMaroon", clMaroon},
    {u"clGreen", clGreen},
    {u"clOlive", clOlive},
    {u"clNavy", clNavy},
    {u"clPurple", clPurple},
    {u"clTeal", clTeal},
    {u"clGray", clGray},
    {u"clSilver", clSilver},
    {u"clRed", clRed},
    {u"clLime", clLime},
    {u"clYellow", clYellow},
    {u"clBlue", clBlue},
    {u"clFuchsia", clFuchsia},
    {u"clAqua", clAqua},
    {u"clWhite", clWhite},
    {u"clNone", clNone},
    {u"clDefault", clDefault},
    {u"clScrollBar", clScrollBar},
    {u"clBackground", clBackground},
    {u"clActiveCaption", clActiveCaption},
    {u"clInactiveCaption", clInactiveCaption},
    {u"clMenu", clMenu},
    {u"clWindow", clWindow},
    {u"clWindowFrame", clWindowFrame},
    {u"clMenuText", clMenuText},
    {u"clWindowText", clWindowText},
    {u"clCaptionText", clCaptionText},
    {u"clActiveBorder", clActiveBorder},
    {u"clInactiveBorder", clInactiveBorder},
    {u"clAppWorkSpace", clAppWorkSpace},
    {u"clHighlight", clHighlight},
    {u"clHighlightText", clHighlightText},
    {u"clBtnFace", clBtnFace},
    {u"clBtnShadow", clBtnShadow},
    {u"clGrayText", clGrayText},
    {u"clBtnText", clBtnText},
    {u"clInactiveCaptionText", clInactiveCaptionText},
    {u"clBtnHighlight", clBtnHighlight},
    {u"cl3DDkShadow", cl3DDkShadow},
    {u"cl3DLight", cl3DLight},
    {u"clInfoText", clInfoText},
    {u"clInfoBk", clInfoBk},
};

} // namespace

TColor ColorToRGB(TColor color) {
  if (color >= 0) return color;
  const auto index = static_cast<size_t>(color & 0xFF);
  if (index >= kSystemColors.size()) return clBlack;
  const SystemColorEntry& entry = kSystemColors[index];
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    return FromQColor(QGuiApplication::palette().color(entry.Group, entry.Role));
  }
  return entry.Classic;
}

QColor ToQColor(TColor color) {
  if (color == clNone) return QColor(Qt::transparent);
  const TColor rgb = ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TColor FromQColor(const QColor& color) {
  return RGBColor(color.red(), color.green(), color.blue());
}

int ColorToChars(TColor color, char* out) {
  const TColor rgb = ColorToRGB(color);
  char* p = out;
  // A file holds a few colours per object: digits by hand rather than
  // formatted text.
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned v = static_cast<unsigned>(rgb >> shift) & 0xFFu;
    if (v >= 100) *p++ = static_cast<char>('0' + v / 100);
    if (v >= 10) *p++ = static_cast<char>('0' + v / 10 % 10);
    *p++ = static_cast<char>('0' + v % 10);
    if (shift < 16) *p++ = ',';
  }
  return static_cast<int>(p - out);
}

QString ColorToText(TColor color) {
  char text[kColorTextMax];
  return QString::fromLatin1(text, ColorToChars(color, text));
}

bool TryTextToColor(QStringView text, TColor& color) {
  const qsizetype c1 = text.indexOf(u',');
  if (c1 < 0) return false;
  const QStringView red = text.left(c1);
  const QStringView rest = text.mid(c1 + 1);
  const qsizetype c2 = rest.indexOf(u',');
  if (c2 < 0) return false;
  const QStringView green = rest.left(c2);
  QStringView blue = rest.mid(c2 + 1);
  const qsizetype c3 = blue.indexOf(u',');
  if (c3 >= 0) blue = blue.left(c3);
  int32_t r = 0, g = 0, b = 0;
  if (!TryStrToInt(red, r) || !TryStrToInt(green, g) || !TryStrToInt(blue, b)) return false;
  color = RGBColor(r, g, b);
  return true;
}

QString ColorToIdent(TColor color) {
  for (const NamedColor& named : kColorNames) {
    if (named.Value == color) return QString::fromUtf16(named.Name);
  }
  return QString::number(color);
}

bool IdentToColor(QStringView text, TColor& color) {
  for (const NamedColor& named : kColorNames) {
    if (SameText(text, QStringView(named.Name))) {
      color = named.Value;
      return true;
    }
  }
  int32_t value = 0;
  if (TryStrToInt(text, value)) {
    color = value;
    return true;
  }
  if (text.startsWith(u'$')) {
    bool ok = false;
    const uint v = text.mid(1).toUInt(&ok, 16);
    if (ok) {
      color = static_cast<TColor>(v);
      return true;
    }
  }
  return false;
}
