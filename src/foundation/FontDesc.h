#pragma once
// Font descriptions: name, size, style letters, pitch, character set, height and
// colour joined by commas, e.g. "Verdana,12,,0,0,-13,clNone". Settings, pages and
// design objects store fonts in this form.

#include "foundation/Colors.h"

#include <QFont>
#include <QString>

#include <cstdint>

// The font that new pages get.
inline constexpr const char* DefaultFontData = "Verdana,12,,0,0,-13,clNone";

// Pitch values as stored in the text form.
enum TFontPitch : int32_t { fpDefault = 0, fpVariable = 1, fpFixed = 2 };

struct TFontDesc {
  QString Name = QStringLiteral("Verdana");
  int32_t Size = 12;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  int32_t Pitch = fpDefault;
  int32_t Charset = 0;
  // Negative: the character height in pixels; positive: the cell height.
  int32_t Height = -13;
  TColor Color = clNone;

  // Parses the comma form. Parts that are missing, empty or unreadable keep the
  // values of def; parts after the seventh are ignored. Never fails.
  static TFontDesc FromText(QStringView text, const TFontDesc& def);
  static TFontDesc FromText(QStringView text);
  QString ToText() const;

  // "B", "I", "U", "S" in this order for the styles that are set.
  QString StyleLetters() const;
  // Sets the four styles from letters (either case); other characters are ignored.
  void SetStyleLetters(QStringView letters);

  // A negative height becomes a pixel size; otherwise the size is a point size.
  QFont ToQFont() const;
  // The colour is not part of a QFont and is given separately.
  static TFontDesc FromQFont(const QFont& font, TColor color = clNone);

  bool operator==(const TFontDesc& other) const = default;
};
