#pragma once
// Properties of one design page: name, colour, font, shadow, print
// orientation and comment.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TColorButton;
class TDesignPage;
class TFontButton;

class TfrmPageProperties : public QDialog {
  Q_OBJECT

public:
  TfrmPageProperties(QWidget* Parent, const TDesignPage& Page);

  // Writes the edited values into Page.
  void Apply(TDesignPage& Page) const;
  QLineEdit* NameEdit() const { return FName; }

private:
  QLineEdit* FName;
  TColorButton* FColor;
  TFontButton* FFont;
  QCheckBox* FShadow;
  TColorButton* FShadowColor;
  QComboBox* FOrientation;
  QPlainTextEdit* FComment;
};
