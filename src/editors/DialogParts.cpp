#include "editors/DialogParts.h"

#include "foundation/FontDesc.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QPixmap>

TColorButton::TColorButton(QWidget* Parent) : QPushButton(Parent) {
  connect(this, &QPushButton::clicked, this, [this] {
    const QColor chosen = QColorDialog::getColor(ToQColor(FColor), this);
    if (chosen.isValid()) SetColor(FromQColor(chosen));
  });
}

void TColorButton::SetColor(TColor Value) {
  FColor = Value;
  QPixmap swatch(32, 14);
  swatch.fill(ToQColor(Value));
  setIcon(swatch);
  setIconSize(swatch.size());
  setText(ColorToText(Value));
}

TFontButton::TFontButton(QWidget* Parent) : QPushButton(Parent) {
  connect(this, &QPushButton::clicked, this, [this] {
    TFontDesc desc = TFontDesc::FromText(FFontData);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, desc.ToQFont(), this);
    if (!ok) return;
    desc.Name = chosen.family();
    if (chosen.pointSize() > 0) {
      desc.Size = chosen.pointSize();
      // The stored height is in pixels at 96 dots per inch.
      desc.Height = -((chosen.pointSize() * 96 + 36) / 72);
    } else if (chosen.pixelSize() > 0) {
      desc.Height = -chosen.pixelSize();
    }
    desc.Bold = chosen.bold();
    desc.Italic = chosen.italic();
    desc.Underline = chosen.underline();
    desc.StrikeOut = chosen.strikeOut();
    SetFontData(desc.ToText());
  });
}

void TFontButton::SetFontData(const QString& Value) {
  FFontData = Value;
  if (Value.trimmed().isEmpty()) {
    setText(QStringLiteral("Page font"));
    return;
  }
  const TFontDesc desc = TFontDesc::FromText(Value);
  setText(QStringLiteral("%1, %2").arg(desc.Name).arg(desc.Size));
}
