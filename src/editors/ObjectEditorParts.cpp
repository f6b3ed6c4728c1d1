#include "editors/ObjectEditorParts.h"

#include "foundation/Errors.h"
#include "foundation/FontDesc.h"
#include "model/ERObject.h"
#include "model/InterfaceObject.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QPixmap>

// ---------------------------------------------------------------- dialog base

TObjectEditorDialog::TObjectEditorDialog(TInterfaceObject* AObject, QWidget* Parent)
    : QDialog(Parent), FObject(AObject), FSnapshot(AObject ? AObject->GetObjectXML() : QString()) {
  setSizeGripEnabled(true);
}

void TObjectEditorDialog::accept() {
  try {
    if (!ValidateInput()) return;
    Commit();
  } catch (const EQvError& e) {
    ReportError(e.Message());
    return;
  } catch (const EAbort&) {
    return;
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
    return;
  }
  QDialog::accept();
}

void TObjectEditorDialog::reject() {
  // The editors change nothing before OK; should a part have done so, an
  // object without a shared definition reads its text back. Re-reading one
  // with a definition would re-register it, so that is left to the caller's
  // undo step, which restores the whole model.
  try {
    const auto* design = dynamic_cast<TDesignObject*>(FObject);
    const bool shared = design && design->DataList();
    if (FObject && !shared && FObject->GetObjectXML() != FSnapshot)
      FObject->SetObjectXML(FSnapshot);
  } catch (const EQvError& e) {
    ReportError(e.Message());
  }
  QDialog::reject();
}

void RunEditorCommand(const std::function<void()>& Command) {
  try {
    Command();
  } catch (const EQvError& e) {
    ReportError(e.Message());
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()));
  }
}

void TObjectEditorDialog::ShowMessage(const QString& Text) const {
  ReportError(Text);
}

// ---------------------------------------------------------------- colour and font

TObjectColorButton::TObjectColorButton(QWidget* Parent) : QPushButton(Parent) {
  connect(this, &QPushButton::clicked, this, [this] {
    const QColor chosen = QColorDialog::getColor(ToQColor(FColor), this);
    if (chosen.isValid()) SetColor(FromQColor(chosen));
  });
}

void TObjectColorButton::SetColor(TColor Value) {
  FColor = Value;
  QPixmap swatch(32, 14);
  swatch.fill(ToQColor(Value));
  setIcon(swatch);
  setIconSize(swatch.size());
  setText(ColorToText(Value));
}

TObjectFontButton::TObjectFontButton(QWidget* Parent) : QPushButton(Parent) {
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

void TObjectFontButton::SetFontData(const QString& Value) {
  FFontData = Value;
  if (Value.trimmed().isEmpty()) {
    setText(QStringLiteral("Page font"));
    return;
  }
  const TFontDesc desc = TFontDesc::FromText(Value);
  setText(QStringLiteral("%1, %2").arg(desc.Name).arg(desc.Size));
}
