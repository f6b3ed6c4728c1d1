#pragma once
// Small editors the property dialogs and object editors share: a colour
// button that keeps the exact colour value (system colours included) and a
// font button that keeps the font description.

#include "foundation/Colors.h"

#include <QPushButton>

class TColorButton : public QPushButton {
  Q_OBJECT

public:
  explicit TColorButton(QWidget* Parent = nullptr);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);

private:
  TColor FColor = 0;
};

// A font description choice; empty means the page's font.
class TFontButton : public QPushButton {
  Q_OBJECT

public:
  explicit TFontButton(QWidget* Parent = nullptr);
  // The comma form of a font description.
  QString FontData() const { return FFontData; }
  void SetFontData(const QString& Value);

private:
  QString FFontData;
};
