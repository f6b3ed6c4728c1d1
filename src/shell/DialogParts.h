#pragma once
// Small editors the property dialogs share: a colour button and a font button
// that keep the system's colour value and font description.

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
