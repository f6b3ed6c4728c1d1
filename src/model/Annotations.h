#pragma once
// Annotation objects: design objects that belong to one page and to no model
// object. Notes, group boxes, stamps, images and shapes are boxes; a bezier
// line is a free curve. Their drawing belongs to the designer.

#include "foundation/FontDesc.h"
#include "model/ERObject.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>

// One measured line of a note or group box.
struct TNoteLine {
  QString Text;
  int Width = 0;
  int Height = 0;
};

// One stamp row: label and value are cells separated by character code 8.
struct TStampRow {
  QString Text;
  TColor TextColor = clBlack;
  TColor LineColor = clBlack;
  bool DrawLine = false;
  int OffsetY = 0;
  int Height = 0;
};

// The font an object is measured with: its own, else its page's.
TFontDesc ObjectFontDesc(const TDesignObject* AObject);

// Shared by the box annotations: a click anywhere inside the scaled box.
class TAnnotationBox : public TBoxObject {
public:
  TAnnotationBox(TDesignObjectList* AOwner, TDesignObjectType AObjectType)
      : TBoxObject(AOwner, AObjectType) {}
  bool Clicked(int X, int Y, int ZoomFact) override;
  // Measures the object at zoom 100 and sets its size.
  virtual void CalcBounds() = 0;
};

class TDbNote : public TAnnotationBox {
  QV_INTERFACE_CLASS(TDbNote)
public:
  explicit TDbNote(TDesignObjectList* AOwner);
  QString TypeName() const override { return QStringLiteral("Note"); }
  QString Name() const override { return FName; }
  void SetName(const QString& Value) override { FName = Value; }
  TInterfaceObject* CopyInstance(TInterfaceCollection* AOwner) override;
  void SetDefaultStyle() override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;
  void WriteFormatXML(TXMLNode* Node) override;
  void ReadFormatXML(TXMLNode* Node) override;
  void CalcBounds() override;
  // FText with the model placeholders replaced.
  QString ExpandPlaceholders(const QString& Text) const;

  QString FName = QStringLiteral("Note");
  QString FText = QStringLiteral("Enter your comments here...");
  QString FDisplayText;
  bool FTransparent = false;
  int FLayout = 1;
  int FAlignment = 2;
  TColor FTextColor = clBlack;
  TColor FFillColor = clWhite;
  TColor FBorderColor = RGBColor(192, 192, 192);
  bool FBorderVisible = true;
  QList<TNoteLine> FTextList;
};

class TDbGroupBox : public TAnnotationBox {
  QV_INTERFACE_CLASS(TDbGroupBox)
public:
  explicit TDbGroupBox(TDesignObjectList* AOwner);
  QString TypeName() const override { return QStringLiteral("Groupbox"); }
  QString Name() const override { return FName; }
  void SetName(const QString& Value) override { FName = Value; }
  TInterfaceObject* CopyInstance(TInterfaceCollection* AOwner) override;
  void SetDefaultStyle() override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;
  void WriteFormatXML(TXMLNode* Node) override;
  void ReadFormatXML(TXMLNode* Node) override;
  void CalcBounds() override;

  QString FName = QStringLiteral("Groupbox");
  QString FText;
  int FAlignment = 0;
  int FLayout = 0;
  TColor FFillColor = clInfoBk;
  TColor FTextColor = clBlack;
  TColor FBorderColor = RGBColor(192, 192, 192);
  bool FBorderVisible = true;
  bool FTransparent = false;
  bool FRoundRect = true;
  QList<TNoteLine> FTextList;
};

class TDbStamp : public TAnnotationBox {
  QV_INTERFACE_CLASS(TDbStamp)
public:
  explicit TDbStamp(TDesignObjectList* AOwner);
  QString TypeName() const override { return QStringLiteral("Stamp"); }
  TInterfaceObject* CopyInstance(TInterfaceCollection* AOwner) override;
  void SetDefaultStyle() override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;
  void WriteFormatXML(TXMLNode* Node) override;
  void ReadFormatXML(TXMLNode* Node) override;
  void CalcBounds() override;
  // The rows the mask shows, in their fixed order, before measuring.
  void BuildRows();

  TColor FTextColor = clBlack;
  TColor FFillColor = clWhite;
  bool FTransparent = false;
  TColor FBorderColor = RGBColor(192, 192, 192);
  bool FBorderVisible = true;
  int FRowSpacing = 4;
  TColor FRowLineColor = RGBColor(192, 192, 192);
  bool FRowLineVisible = false;
  QString FDisplayMask = QStringLiteral("1234567");
  QList<TStampRow> FTextList;
};

class TDbImage : public TAnnotationBox {
  QV_INTERFACE_CLASS(TDbImage)
public:
  explicit TDbImage(TDesignObjectList* AOwner);
  QString TypeName() const override { return QStringLiteral("Image"); }
  TInterfaceObject* CopyInstance(TInterfaceCollection* AOwner) override;
  void SetDefaultStyle() override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;
  void CalcBounds() override;
  // Loads a JPEG or bitmap file as the picture; raises EQvError when it cannot.
  void LoadPicture(const QString& FileName);
  // After a new picture: the box takes its size and the data its JPEG bytes.
  void Changed();

  // Hexadecimal text, two upper-case digits per byte.
  static QString EncodeHex(const QByteArray& Bytes);
  // Half as many bytes as characters; stops at the first pair that is not two
  // hexadecimal digits, leaving the rest zero.
  static QByteArray DecodeHex(const QString& Text);

  QImage FJPEGImage;
  QString FImageData;

private:
  void DecodeImageData();
};

enum TShapeType : int32_t {
  stRectangle = 0,
  stRoundRect = 1,
  stEllipse = 2,
  stDiamond = 3,
  stArrowLeft = 4,
  stArrowRight = 5,
  stArrowUp = 6,
  stArrowDown = 7
};

class TDbShape : public TAnnotationBox {
  QV_INTERFACE_CLASS(TDbShape)
public:
  explicit TDbShape(TDesignObjectList* AOwner);
  QString TypeName() const override { return QStringLiteral("Shape"); }
  TInterfaceObject* CopyInstance(TInterfaceCollection* AOwner) override;
  void SetDefaultStyle() override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;
  void WriteFormatXML(TXMLNode* Node) override;
  void ReadFormatXML(TXMLNode* Node) override;
  void CalcBounds() override;

  bool FTransparent = false;
  TColor FFillColor = clWhite;
  TColor FBorderColor = RGBColor(128, 128, 128);
  bool FBorderVisible = true;
  int FLineWidth = 1;
  TShapeType FShapeType = stRoundRect;
};

class TDbBezierLine : public TDesignObject {
  QV_INTERFACE_CLASS(TDbBezierLine)
public:
  explicit TDbBezierLine(TDesignObjectList* AOwner);
  QString TypeName() const override { return QStringLiteral("Bezier"); }
  TInterfaceObject* CopyInstance(TInterfaceCollection* AOwner) override;
  void SetDefaultStyle() override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;
  void WriteFormatXML(TXMLNode* Node) override;
  void ReadFormatXML(TXMLNode* Node) override;
  QRect GetBoundsRect() const override;
  void Select(bool Value) override;
  void MoveDelta(int DeltaX, int DeltaY) override;
  void MoveOffset(int X, int Y) override;
  bool Clicked(int X, int Y, int ZoomFact) override;
  bool HandleClicked(int X, int Y, int ZoomFact) override;
  bool Intersect(const QRect& R) override;
  bool CanDrag() const { return true; }

  // Flattens the curve (straightened first with "No curves").
  void CalcBounds();
  void Link(QPoint Source, QPoint Target);
  void StraightenLine();
  // A line the user dragged out: nearly vertical lines are given some width.
  void LinkDragged(QPoint Source, QPoint Target);
  void SetDisableCurves(bool Value);
  // The curve at t in [0, 1] through the points scaled to ZoomFact.
  QPoint CurvePoint(double T, int ZoomFact) const;

  TDrawPoint* SourcePt() const { return FSourcePt; }
  TDrawPoint* SourcePtB() const { return FSourcePtB; }
  TDrawPoint* TargetPt() const { return FTargetPt; }
  TDrawPoint* TargetPtB() const { return FTargetPtB; }
  TDrawPoint* SelPoint() const { return FSelPoint; }

  QString FName;
  bool FArrow1 = true;
  bool FArrow2 = false;
  TColor FLineColor = clBlack;
  int FLineWidth = 1;
  int FBezierCount = 0;
  QRect FBezierRect;
  QList<QPoint> FBezierPoints;
  QList<uint8_t> FBezierTypes;
  bool FDisableCurves = true;

private:
  void UpdateHandles();
  TDrawPoint* FSourcePt;
  TDrawPoint* FSourcePtB;
  TDrawPoint* FTargetPt;
  TDrawPoint* FTargetPtB;
  TDrawPoint* FSelPoint = nullptr;
};
