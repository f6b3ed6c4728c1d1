#include "editors/AnnotationEditors.h"

#include "editors/EditorSupport.h"
#include "editors/RelationEditor.h"
#include "editors/RoutineEditor.h"
#include "editors/ViewEditor.h"
#include "foundation/Errors.h"
#include "model/Annotations.h"
#include "model/DbRelation.h"
#include "model/DbRoutine.h"
#include "model/DbView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
const QStringList kLayouts{QStringLiteral("Top"), QStringLiteral("Center"),
                           QStringLiteral("Bottom")};
const QStringList kAlignments{QStringLiteral("Left"), QStringLiteral("Right"),
                              QStringLiteral("Center")};
const QStringList kStampRows{QStringLiteral("Title"),    QStringLiteral("Page"),
                             QStringLiteral("Author"),   QStringLiteral("Copyright"),
                             QStringLiteral("Database"), QStringLiteral("Version"),
                             QStringLiteral("Modified")};
const QStringList kShapeTypes{QStringLiteral("Rectangle"),  QStringLiteral("Rounded rectangle"),
                              QStringLiteral("Ellipse"),    QStringLiteral("Diamond"),
                              QStringLiteral("Arrow left"), QStringLiteral("Arrow right"),
                              QStringLiteral("Arrow up"),   QStringLiteral("Arrow down")};

int InRange(int Value, int Count) {
  return Value >= 0 && Value < Count ? Value : 0;
}
} // namespace

// ---------------------------------------------------------------- common form

TAnnotationEditor::TAnnotationEditor(TInterfaceObject* AObject, const QString& Caption,
                                     QWidget* Parent)
    : TObjectEditorDialog(AObject, Parent), FForm(new QFormLayout) {
  setWindowTitle(Caption);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(FForm, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

QCheckBox* TAnnotationEditor::AddCheck(const QString& Name, const QString& Caption, bool Checked) {
  auto* box = new QCheckBox(Caption, this);
  box->setObjectName(Name);
  box->setChecked(Checked);
  FForm->addRow(box);
  return box;
}

TColorButton* TAnnotationEditor::AddColor(const QString& Name, const QString& Caption,
                                          TColor Color) {
  auto* button = new TColorButton(this);
  button->setObjectName(Name);
  button->SetColor(Color);
  FForm->addRow(Caption, button);
  return button;
}

QComboBox* TAnnotationEditor::AddChoice(const QString& Name, const QString& Caption,
                                        const QStringList& Items, int Index) {
  auto* box = new QComboBox(this);
  box->setObjectName(Name);
  box->addItems(Items);
  box->setCurrentIndex(InRange(Index, Items.size()));
  FForm->addRow(Caption, box);
  return box;
}

QSpinBox* TAnnotationEditor::AddNumber(const QString& Name, const QString& Caption, int Min,
                                       int Max, int Value) {
  auto* box = new QSpinBox(this);
  box->setObjectName(Name);
  box->setRange(Min, Max);
  box->setValue(Value);
  FForm->addRow(Caption, box);
  return box;
}

TFontButton* TAnnotationEditor::AddFont(const QString& FontData) {
  auto* button = new TFontButton(this);
  button->setObjectName(QStringLiteral("btnFont"));
  button->SetFontData(FontData);
  FForm->addRow(QStringLiteral("Font:"), button);
  return button;
}

// ---------------------------------------------------------------- note

TfrmNoteEditor::TfrmNoteEditor(TDbNote* ANote, QWidget* Parent)
    : TAnnotationEditor(ANote, QStringLiteral("Note"), Parent), FNote(ANote),
      FName(new QLineEdit(ANote->FName, this)), FText(new QPlainTextEdit(ANote->FText, this)) {
  setObjectName(QStringLiteral("frmNoteEditor"));
  FName->setObjectName(QStringLiteral("edName"));
  FText->setObjectName(QStringLiteral("edText"));
  Form()->addRow(QStringLiteral("Name:"), FName);
  Form()->addRow(QStringLiteral("Text:"), FText);
  FLayout =
      AddChoice(QStringLiteral("cbLayout"), QStringLiteral("Layout:"), kLayouts, ANote->FLayout);
  FAlignment = AddChoice(QStringLiteral("cbAlignment"), QStringLiteral("Alignment:"), kAlignments,
                         ANote->FAlignment);
  FTransparent = AddCheck(QStringLiteral("chkTransparent"), QStringLiteral("Transparent"),
                          ANote->FTransparent);
  FBorderVisible =
      AddCheck(QStringLiteral("chkBorder"), QStringLiteral("Border"), ANote->FBorderVisible);
  FFillColor =
      AddColor(QStringLiteral("btnFillColor"), QStringLiteral("Fill colour:"), ANote->FFillColor);
  FTextColor =
      AddColor(QStringLiteral("btnTextColor"), QStringLiteral("Text colour:"), ANote->FTextColor);
  FBorderColor = AddColor(QStringLiteral("btnBorderColor"), QStringLiteral("Border colour:"),
                          ANote->FBorderColor);
  FFont = AddFont(ANote->FontData());
}

void TfrmNoteEditor::Commit() {
  FNote->FName = FName->text();
  FNote->FText = FText->toPlainText();
  FNote->FLayout = FLayout->currentIndex();
  FNote->FAlignment = FAlignment->currentIndex();
  FNote->FTransparent = FTransparent->isChecked();
  FNote->FBorderVisible = FBorderVisible->isChecked();
  FNote->FFillColor = FFillColor->Color();
  FNote->FTextColor = FTextColor->Color();
  FNote->FBorderColor = FBorderColor->Color();
  FNote->SetFontData(FFont->FontData());
}

// ---------------------------------------------------------------- group box

TfrmGroupBoxEditor::TfrmGroupBoxEditor(TDbGroupBox* ABox, QWidget* Parent)
    : TAnnotationEditor(ABox, QStringLiteral("Group Box"), Parent), FBox(ABox),
      FName(new QLineEdit(ABox->FName, this)), FText(new QPlainTextEdit(ABox->FText, this)) {
  setObjectName(QStringLiteral("frmGroupBoxEditor"));
  FName->setObjectName(QStringLiteral("edName"));
  FText->setObjectName(QStringLiteral("edText"));
  Form()->addRow(QStringLiteral("Name:"), FName);
  Form()->addRow(QStringLiteral("Text:"), FText);
  FLayout =
      AddChoice(QStringLiteral("cbLayout"), QStringLiteral("Layout:"), kLayouts, ABox->FLayout);
  FAlignment = AddChoice(QStringLiteral("cbAlignment"), QStringLiteral("Alignment:"), kAlignments,
                         ABox->FAlignment);
  FTransparent =
      AddCheck(QStringLiteral("chkTransparent"), QStringLiteral("Transparent"), ABox->FTransparent);
  FBorderVisible =
      AddCheck(QStringLiteral("chkBorder"), QStringLiteral("Border"), ABox->FBorderVisible);
  FRoundRect =
      AddCheck(QStringLiteral("chkRoundRect"), QStringLiteral("Rounded corners"), ABox->FRoundRect);
  FFillColor =
      AddColor(QStringLiteral("btnFillColor"), QStringLiteral("Fill colour:"), ABox->FFillColor);
  FTextColor =
      AddColor(QStringLiteral("btnTextColor"), QStringLiteral("Text colour:"), ABox->FTextColor);
  FBorderColor = AddColor(QStringLiteral("btnBorderColor"), QStringLiteral("Border colour:"),
                          ABox->FBorderColor);
  FFont = AddFont(ABox->FontData());
}

void TfrmGroupBoxEditor::Commit() {
  FBox->FName = FName->text();
  FBox->FText = FText->toPlainText();
  FBox->FLayout = FLayout->currentIndex();
  FBox->FAlignment = FAlignment->currentIndex();
  FBox->FTransparent = FTransparent->isChecked();
  FBox->FBorderVisible = FBorderVisible->isChecked();
  FBox->FRoundRect = FRoundRect->isChecked();
  FBox->FFillColor = FFillColor->Color();
  FBox->FTextColor = FTextColor->Color();
  FBox->FBorderColor = FBorderColor->Color();
  FBox->SetFontData(FFont->FontData());
}

// ---------------------------------------------------------------- stamp

TfrmStampEditor::TfrmStampEditor(TDbStamp* AStamp, QWidget* Parent)
    : TAnnotationEditor(AStamp, QStringLiteral("Stamp"), Parent), FStamp(AStamp) {
  setObjectName(QStringLiteral("frmStampEditor"));
  for (int i = 0; i < kStampRows.size(); ++i)
    FRows.append(AddCheck(QStringLiteral("chkRow%1").arg(i + 1), kStampRows.at(i),
                          AStamp->FDisplayMask.contains(QChar(u'1' + i))));
  FRowSpacing = AddNumber(QStringLiteral("edRowSpacing"), QStringLiteral("Row spacing:"), 0, 25,
                          AStamp->FRowSpacing);
  FRowLineVisible =
      AddCheck(QStringLiteral("chkRowLines"), QStringLiteral("Row lines"), AStamp->FRowLineVisible);
  FRowLineColor = AddColor(QStringLiteral("btnRowLineColor"), QStringLiteral("Row line colour:"),
                           AStamp->FRowLineColor);
  FTransparent = AddCheck(QStringLiteral("chkTransparent"), QStringLiteral("Transparent"),
                          AStamp->FTransparent);
  FBorderVisible =
      AddCheck(QStringLiteral("chkBorder"), QStringLiteral("Border"), AStamp->FBorderVisible);
  FFillColor =
      AddColor(QStringLiteral("btnFillColor"), QStringLiteral("Fill colour:"), AStamp->FFillColor);
  FTextColor =
      AddColor(QStringLiteral("btnTextColor"), QStringLiteral("Text colour:"), AStamp->FTextColor);
  FBorderColor = AddColor(QStringLiteral("btnBorderColor"), QStringLiteral("Border colour:"),
                          AStamp->FBorderColor);
  FFont = AddFont(AStamp->FontData());
}

QString TfrmStampEditor::DisplayMask() const {
  QString chosen;
  for (int i = 0; i < FRows.size(); ++i)
    if (FRows.at(i)->isChecked()) chosen.append(QChar(u'1' + i));
  QString own;
  for (QChar c : FStamp->FDisplayMask)
    if (c >= u'1' && c <= u'7' && !own.contains(c)) own.append(c);
  QString sortedOwn = own;
  std::sort(sortedOwn.begin(), sortedOwn.end());
  return sortedOwn == chosen ? FStamp->FDisplayMask : chosen;
}

void TfrmStampEditor::Commit() {
  FStamp->FDisplayMask = DisplayMask();
  FStamp->FRowSpacing = FRowSpacing->value();
  FStamp->FRowLineVisible = FRowLineVisible->isChecked();
  FStamp->FRowLineColor = FRowLineColor->Color();
  FStamp->FTransparent = FTransparent->isChecked();
  FStamp->FBorderVisible = FBorderVisible->isChecked();
  FStamp->FFillColor = FFillColor->Color();
  FStamp->FTextColor = FTextColor->Color();
  FStamp->FBorderColor = FBorderColor->Color();
  FStamp->SetFontData(FFont->FontData());
}

// ---------------------------------------------------------------- image

TfrmImageEditor::TfrmImageEditor(TDbImage* AImage, QWidget* Parent)
    : TAnnotationEditor(AImage, QStringLiteral("Image"), Parent), FImage(AImage),
      FPicture(AImage->FJPEGImage), FPreview(new QLabel(this)), FSize(new QLabel(this)) {
  setObjectName(QStringLiteral("frmImageEditor"));
  FPreview->setObjectName(QStringLiteral("imgPreview"));
  FPreview->setMinimumSize(200, 150);
  FPreview->setAlignment(Qt::AlignCenter);
  FSize->setObjectName(QStringLiteral("lblSize"));
  Form()->addRow(FPreview);
  Form()->addRow(QStringLiteral("Size:"), FSize);
  auto* load = new QPushButton(QStringLiteral("Load Image..."), this);
  load->setObjectName(QStringLiteral("btnLoad"));
  Form()->addRow(load);
  connect(load, &QPushButton::clicked, this, [this] {
    const QString name = QFileDialog::getOpenFileName(
        this, QStringLiteral("Load Image"), QString(),
        QStringLiteral("Images (*.jpg *.jpeg *.bmp);;JPEG files (*.jpg *.jpeg);;Bitmaps (*.bmp)"));
    if (!name.isEmpty()) RunEditorCommand([&] { LoadPicture(name); });
  });
  ShowPicture();
}

bool TfrmImageEditor::LoadPicture(const QString& FileName) {
  QImage picture;
  if (!picture.load(FileName) || picture.isNull()) {
    ShowMessage(QStringLiteral("Cannot load the picture \"%1\".").arg(FileName));
    return false;
  }
  FPicture = picture;
  FChanged = true;
  ShowPicture();
  return true;
}

void TfrmImageEditor::ShowPicture() {
  if (FPicture.isNull()) {
    FPreview->setPixmap(QPixmap());
    FPreview->setText(QStringLiteral("(no picture)"));
    FSize->setText(QString());
    return;
  }
  FPreview->setPixmap(QPixmap::fromImage(FPicture).scaled(
      FPreview->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  FSize->setText(QStringLiteral("%1 x %2").arg(FPicture.width()).arg(FPicture.height()));
}

void TfrmImageEditor::Commit() {
  if (!FChanged) return;
  // A bitmap becomes a JPEG picture; the box takes its size and the stored
  // data its JPEG bytes.
  FImage->FJPEGImage = FPicture;
  FImage->Changed();
}

// ---------------------------------------------------------------- shape

TfrmShapeEditor::TfrmShapeEditor(TDbShape* AShape, QWidget* Parent)
    : TAnnotationEditor(AShape, QStringLiteral("Shape"), Parent), FShape(AShape) {
  setObjectName(QStringLiteral("frmShapeEditor"));
  FShapeType = AddChoice(QStringLiteral("cbShapeType"), QStringLiteral("Shape:"), kShapeTypes,
                         AShape->FShapeType);
  FLineWidth = AddNumber(QStringLiteral("edLineWidth"), QStringLiteral("Border width:"), 1, 9,
                         AShape->FLineWidth);
  FTransparent = AddCheck(QStringLiteral("chkTransparent"), QStringLiteral("Transparent"),
                          AShape->FTransparent);
  FBorderVisible =
      AddCheck(QStringLiteral("chkBorder"), QStringLiteral("Border"), AShape->FBorderVisible);
  FFillColor =
      AddColor(QStringLiteral("btnFillColor"), QStringLiteral("Fill colour:"), AShape->FFillColor);
  FBorderColor = AddColor(QStringLiteral("btnBorderColor"), QStringLiteral("Border colour:"),
                          AShape->FBorderColor);
}

void TfrmShapeEditor::Commit() {
  FShape->FShapeType = static_cast<TShapeType>(FShapeType->currentIndex());
  FShape->FLineWidth = FLineWidth->value();
  FShape->FTransparent = FTransparent->isChecked();
  FShape->FBorderVisible = FBorderVisible->isChecked();
  FShape->FFillColor = FFillColor->Color();
  FShape->FBorderColor = FBorderColor->Color();
}

// ---------------------------------------------------------------- bezier line

TfrmBezierEditor::TfrmBezierEditor(TDbBezierLine* ALine, QWidget* Parent)
    : TAnnotationEditor(ALine, QStringLiteral("Bezier Line"), Parent), FLine(ALine) {
  setObjectName(QStringLiteral("frmBezierEditor"));
  FArrow1 = AddCheck(QStringLiteral("chkArrow1"), QStringLiteral("Arrow at start"), ALine->FArrow1);
  FArrow2 = AddCheck(QStringLiteral("chkArrow2"), QStringLiteral("Arrow at end"), ALine->FArrow2);
  FNoCurves =
      AddCheck(QStringLiteral("chkNoCurves"), QStringLiteral("No curves"), ALine->FDisableCurves);
  FLineWidth = AddNumber(QStringLiteral("edLineWidth"), QStringLiteral("Line width:"), 1, 3,
                         ALine->FLineWidth);
  FLineColor =
      AddColor(QStringLiteral("btnLineColor"), QStringLiteral("Line colour:"), ALine->FLineColor);
}

void TfrmBezierEditor::Commit() {
  FLine->FArrow1 = FArrow1->isChecked();
  FLine->FArrow2 = FArrow2->isChecked();
  FLine->FLineWidth = FLineWidth->value();
  FLine->FLineColor = FLineColor->Color();
  // Switching curves off straightens the line; leaving the switch alone
  // leaves the points alone.
  if (FNoCurves->isChecked() != FLine->FDisableCurves)
    FLine->SetDisableCurves(FNoCurves->isChecked());
}

// ---------------------------------------------------------------- entry points

namespace {
template <typename TDialog, typename TObject> bool RunEditor(TObject* AObject, QWidget* Parent) {
  if (!AObject) return false;
  TDialog dialog(AObject, Parent);
  return RunEditorDialog(&dialog);
}
} // namespace

bool EditNote(TDbNote* ANote, int, QWidget* Parent) {
  return RunEditor<TfrmNoteEditor>(ANote, Parent);
}

bool EditGroupBox(TDbGroupBox* ABox, int, QWidget* Parent) {
  return RunEditor<TfrmGroupBoxEditor>(ABox, Parent);
}

bool EditStamp(TDbStamp* AStamp, int, QWidget* Parent) {
  return RunEditor<TfrmStampEditor>(AStamp, Parent);
}

bool EditImage(TDbImage* AImage, int, QWidget* Parent) {
  return RunEditor<TfrmImageEditor>(AImage, Parent);
}

bool EditShape(TDbShape* AShape, int, QWidget* Parent) {
  return RunEditor<TfrmShapeEditor>(AShape, Parent);
}

bool EditBezierLine(TDbBezierLine* ALine, int, QWidget* Parent) {
  return RunEditor<TfrmBezierEditor>(ALine, Parent);
}

bool EditOtherObject(TInterfaceObject* AObject, int Format, QWidget* Parent, bool& Handled) {
  Handled = true;
  if (auto* r = dynamic_cast<TDbRelation*>(AObject)) return EditRelation(r, Format, Parent);
  if (auto* v = dynamic_cast<TDbView*>(AObject)) return EditView(v, Format, Parent);
  if (auto* g = dynamic_cast<TDbRoutineGroup*>(AObject)) return EditRoutineGroup(g, Format, Parent);
  if (auto* r = dynamic_cast<TRoutine*>(AObject)) return EditRoutine(r, Format, Parent);
  if (auto* n = dynamic_cast<TDbNote*>(AObject)) return EditNote(n, Format, Parent);
  if (auto* b = dynamic_cast<TDbGroupBox*>(AObject)) return EditGroupBox(b, Format, Parent);
  if (auto* s = dynamic_cast<TDbStamp*>(AObject)) return EditStamp(s, Format, Parent);
  if (auto* i = dynamic_cast<TDbImage*>(AObject)) return EditImage(i, Format, Parent);
  if (auto* s = dynamic_cast<TDbShape*>(AObject)) return EditShape(s, Format, Parent);
  if (auto* l = dynamic_cast<TDbBezierLine*>(AObject)) return EditBezierLine(l, Format, Parent);
  Handled = false;
  return false;
}
