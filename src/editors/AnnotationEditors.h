#pragma once
// Editors of the annotation objects: note, group box, stamp, image, shape and
// bezier line. Each shows the object's text and appearance and writes them
// back when confirmed.

#include "editors/ObjectEditorParts.h"

#include <QImage>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class TDbBezierLine;
class TDbGroupBox;
class TDbImage;
class TDbNote;
class TDbShape;
class TDbStamp;

// The form and OK/Cancel buttons every annotation editor has.
class TAnnotationEditor : public TObjectEditorDialog {
  Q_OBJECT

public:
  TAnnotationEditor(TInterfaceObject* AObject, const QString& Caption, QWidget* Parent);

protected:
  QCheckBox* AddCheck(const QString& Name, const QString& Caption, bool Checked);
  TColorButton* AddColor(const QString& Name, const QString& Caption, TColor Color);
  QComboBox* AddChoice(const QString& Name, const QString& Caption, const QStringList& Items,
                       int Index);
  QSpinBox* AddNumber(const QString& Name, const QString& Caption, int Min, int Max, int Value);
  TFontButton* AddFont(const QString& FontData);
  QFormLayout* Form() const { return FForm; }

private:
  QFormLayout* FForm;
};

class TfrmNoteEditor : public TAnnotationEditor {
  Q_OBJECT

public:
  TfrmNoteEditor(TDbNote* ANote, QWidget* Parent);
  QLineEdit* NameEdit() const { return FName; }
  QPlainTextEdit* TextEdit() const { return FText; }
  QComboBox* LayoutBox() const { return FLayout; }
  QComboBox* AlignmentBox() const { return FAlignment; }
  QCheckBox* TransparentBox() const { return FTransparent; }
  QCheckBox* BorderBox() const { return FBorderVisible; }
  TColorButton* FillColorButton() const { return FFillColor; }
  TColorButton* TextColorButton() const { return FTextColor; }
  TColorButton* BorderColorButton() const { return FBorderColor; }
  TFontButton* FontButton() const { return FFont; }

protected:
  void Commit() override;

private:
  TDbNote* FNote;
  QLineEdit* FName;
  QPlainTextEdit* FText;
  QComboBox* FLayout;
  QComboBox* FAlignment;
  QCheckBox* FTransparent;
  QCheckBox* FBorderVisible;
  TColorButton* FFillColor;
  TColorButton* FTextColor;
  TColorButton* FBorderColor;
  TFontButton* FFont;
};

class TfrmGroupBoxEditor : public TAnnotationEditor {
  Q_OBJECT

public:
  TfrmGroupBoxEditor(TDbGroupBox* ABox, QWidget* Parent);
  QLineEdit* NameEdit() const { return FName; }
  QPlainTextEdit* TextEdit() const { return FText; }
  QComboBox* LayoutBox() const { return FLayout; }
  QComboBox* AlignmentBox() const { return FAlignment; }
  QCheckBox* TransparentBox() const { return FTransparent; }
  QCheckBox* BorderBox() const { return FBorderVisible; }
  QCheckBox* RoundRectBox() const { return FRoundRect; }
  TColorButton* FillColorButton() const { return FFillColor; }
  TColorButton* TextColorButton() const { return FTextColor; }
  TColorButton* BorderColorButton() const { return FBorderColor; }
  TFontButton* FontButton() const { return FFont; }

protected:
  void Commit() override;

private:
  TDbGroupBox* FBox;
  QLineEdit* FName;
  QPlainTextEdit* FText;
  QComboBox* FLayout;
  QComboBox* FAlignment;
  QCheckBox* FTransparent;
  QCheckBox* FBorderVisible;
  QCheckBox* FRoundRect;
  TColorButton* FFillColor;
  TColorButton* FTextColor;
  TColorButton* FBorderColor;
  TFontButton* FFont;
};

class TfrmStampEditor : public TAnnotationEditor {
  Q_OBJECT

public:
  TfrmStampEditor(TDbStamp* AStamp, QWidget* Parent);
  // The check box of a row digit "1" to "7".
  QCheckBox* RowBox(int Digit) const { return FRows.value(Digit - 1); }
  QSpinBox* RowSpacingBox() const { return FRowSpacing; }
  QCheckBox* RowLineBox() const { return FRowLineVisible; }
  TColorButton* RowLineColorButton() const { return FRowLineColor; }
  QCheckBox* TransparentBox() const { return FTransparent; }
  QCheckBox* BorderBox() const { return FBorderVisible; }
  TColorButton* FillColorButton() const { return FFillColor; }
  TColorButton* TextColorButton() const { return FTextColor; }
  TColorButton* BorderColorButton() const { return FBorderColor; }
  TFontButton* FontButton() const { return FFont; }
  // The display mask the check boxes give: the stamp's own when the same rows
  // are chosen (its digit order is kept), else the chosen digits in order.
  QString DisplayMask() const;

protected:
  void Commit() override;

private:
  TDbStamp* FStamp;
  QList<QCheckBox*> FRows;
  QSpinBox* FRowSpacing;
  QCheckBox* FRowLineVisible;
  TColorButton* FRowLineColor;
  QCheckBox* FTransparent;
  QCheckBox* FBorderVisible;
  TColorButton* FFillColor;
  TColorButton* FTextColor;
  TColorButton* FBorderColor;
  TFontButton* FFont;
};

class TfrmImageEditor : public TAnnotationEditor {
  Q_OBJECT

public:
  TfrmImageEditor(TDbImage* AImage, QWidget* Parent);
  // Loads a JPEG or bitmap file as the new picture; false, with the error
  // shown, when it cannot be read.
  bool LoadPicture(const QString& FileName);
  bool PictureChanged() const { return FChanged; }
  const QImage& Picture() const { return FPicture; }
  QLabel* Preview() const { return FPreview; }

protected:
  void Commit() override;

private:
  void ShowPicture();

  TDbImage* FImage;
  QImage FPicture;
  bool FChanged = false;
  QLabel* FPreview;
  QLabel* FSize;
};

class TfrmShapeEditor : public TAnnotationEditor {
  Q_OBJECT

public:
  TfrmShapeEditor(TDbShape* AShape, QWidget* Parent);
  QComboBox* ShapeTypeBox() const { return FShapeType; }
  QSpinBox* LineWidthBox() const { return FLineWidth; }
  QCheckBox* TransparentBox() const { return FTransparent; }
  QCheckBox* BorderBox() const { return FBorderVisible; }
  TColorButton* FillColorButton() const { return FFillColor; }
  TColorButton* BorderColorButton() const { return FBorderColor; }

protected:
  void Commit() override;

private:
  TDbShape* FShape;
  QComboBox* FShapeType;
  QSpinBox* FLineWidth;
  QCheckBox* FTransparent;
  QCheckBox* FBorderVisible;
  TColorButton* FFillColor;
  TColorButton* FBorderColor;
};

class TfrmBezierEditor : public TAnnotationEditor {
  Q_OBJECT

public:
  TfrmBezierEditor(TDbBezierLine* ALine, QWidget* Parent);
  QCheckBox* Arrow1Box() const { return FArrow1; }
  QCheckBox* Arrow2Box() const { return FArrow2; }
  QCheckBox* NoCurvesBox() const { return FNoCurves; }
  QSpinBox* LineWidthBox() const { return FLineWidth; }
  TColorButton* LineColorButton() const { return FLineColor; }

protected:
  void Commit() override;

private:
  TDbBezierLine* FLine;
  QCheckBox* FArrow1;
  QCheckBox* FArrow2;
  QCheckBox* FNoCurves;
  QSpinBox* FLineWidth;
  TColorButton* FLineColor;
};

// Run the editors modally; the object changes only when confirmed.
bool EditNote(TDbNote* ANote, int Format, QWidget* Parent);
bool EditGroupBox(TDbGroupBox* ABox, int Format, QWidget* Parent);
bool EditStamp(TDbStamp* AStamp, int Format, QWidget* Parent);
bool EditImage(TDbImage* AImage, int Format, QWidget* Parent);
bool EditShape(TDbShape* AShape, int Format, QWidget* Parent);
bool EditBezierLine(TDbBezierLine* ALine, int Format, QWidget* Parent);

// The editor of a relationship, view, routine group or annotation object;
// Handled tells whether the object is of one of those kinds.
bool EditOtherObject(TInterfaceObject* AObject, int Format, QWidget* Parent, bool& Handled);
