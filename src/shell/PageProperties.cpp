/*
 * Edits the look and print settings of one design page in a form: the constructor copies the
 * page's values into the widgets, and Apply writes the edited values back. The page is only read
 * while the dialog is built, so Cancel leaves it untouched as long as Apply is not called.
 */
#include "shell/PageProperties.h"

#include "editors/DialogParts.h"
#include "model/ERObject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TfrmPageProperties::TfrmPageProperties(QWidget* Parent, const TDesignPage& Page)
    : QDialog(Parent), FName(new QLineEdit(Page.Name(), this)), FColor(new TColorButton(this)),
      FFont(new TFontButton(this)), FShadow(new QCheckBox(QStringLiteral("Object shadow"), this)),
      FShadowColor(new TColorButton(this)), FOrientation(new QComboBox(this)),
      FComment(new QPlainTextEdit(Page.FComment, this)) {
  setObjectName(QStringLiteral("frmPageProperties"));
  setWindowTitle(QStringLiteral("Page Properties"));
  FName->setObjectName(QStringLiteral("edName"));
  FColor->SetColor(Page.FPageColor);
  FFont->SetFontData(Page.FFontData);
  FShadow->setChecked(Page.FObjectShadow);
  FShadowColor->SetColor(Page.FObjectShadowColor);
  FOrientation->addItems({QStringLiteral("Portrait"), QStringLiteral("Landscape")});
  // A stored orientation of 1 shows Landscape; any other value shows Portrait, and Apply then
  // writes 0 back. For example a stored 2 is saved as 0 after OK.
  FOrientation->setCurrentIndex(Page.FPrintOrientation == 1 ? 1 : 0);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Name:"), FName);
  form->addRow(QStringLiteral("Page colour:"), FColor);
  form->addRow(QStringLiteral("Font:"), FFont);
  form->addRow(FShadow);
  form->addRow(QStringLiteral("Shadow colour:"), FShadowColor);
  form->addRow(QStringLiteral("Print orientation:"), FOrientation);
  form->addRow(QStringLiteral("Comment:"), FComment);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

void TfrmPageProperties::Apply(TDesignPage& Page) const {
  // The name goes through SetName while the other values are set directly on the fields.
  Page.SetName(FName->text());
  Page.FPageColor = FColor->Color();
  Page.FFontData = FFont->FontData();
  Page.FObjectShadow = FShadow->isChecked();
  Page.FObjectShadowColor = FShadowColor->Color();
  // The combo index is the stored code: 0 Portrait, 1 Landscape.
  Page.FPrintOrientation = FOrientation->currentIndex();
  Page.FComment = FComment->toPlainText();
}
