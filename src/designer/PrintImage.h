#pragma once
// A page as a picture: the bitmap at a zoom level, the encoders behind "Save
// as Image" and the command line, and vector forms (SVG, PDF) of the same
// drawing. QtGui only, so it runs headless.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;
class TDesignPage;
class TPagePainter;

// Picture formats in the order of the save dialog's filter entries. SVG takes
// the place of the metafile format this platform lacks.
enum TImageFormat { ifBMP = 0, ifGIF, ifJPEG, ifSVG, ifPNG };

// "Bitmap (*.bmp)|*.bmp|GIF (*.gif)|*.gif|..." in that order.
QString ImageSaveFilter();
// The format of a file name's extension (case ignored); false when none fits.
bool ImageFormatFromFileName(const QString& FileName, TImageFormat& Format);
QString ImageFormatSuffix(TImageFormat Format);

// Messages of the picture export.
QString NoValidImageMessage();
QString ImageTooLargeMessage();

// Largest picture we try to allocate and encode.
inline constexpr qint64 kMaxPicturePixels = 400LL * 1000 * 1000;
inline constexpr int kMaxPictureSide = 32767;

// The model area a picture of the page covers: the objects' bounds with 30
// units on every side (empty for an empty page).
QRect PictureArea(TPagePainter& Painter, TDesignPage* Page);
// The picture's size in pixels at ZoomFact (percent).
QSize PictureSize(TPagePainter& Painter, TDesignPage* Page, double ZoomFact);

// The page filled with its colour and its objects drawn for a picture. Fails
// with the encoder message when the picture is too large to allocate; an
// empty page gives a null image.
QImage PaintPageToBitmap(TPagePainter& Painter, TDesignPage* Page, double ZoomFact);

// The page's objects drawn onto any device with the output flag Flags
// (ciImage, ciPrint), the model point Origin at the device's origin; Fill,
// when not empty, is filled with the page colour first (device pixels).
void PaintPageAt(QPainter& Target, TPagePainter& Painter, TDesignPage* Page, double ZoomFact,
                 QPoint Origin, uint8_t Flags, const QRect& Fill = {});

// An encoded bitmap; fails with the encoder message.
QByteArray EncodeImage(const QImage& Image, TImageFormat Format);
// PNG: rows filtered by their left neighbour, deflated by a fast deflater. A large picture is
// deflated in Pieces parts of its rows side by side (0: one per processor), joined into one stream.
QByteArray EncodePng(const QImage& Image, int Pieces = 0);
// The page as a PNG at ZoomFact, painted and deflated a band of BandRows rows
// at a time (0: chosen from the width) on Threads threads (0: one per
// processor), never held whole: the pixels of PaintPageToBitmap. Below 100 %
// the picture is drawn whole. Fails like PaintPageToBitmap; an empty page
// gives the message that there is no image.
QByteArray PagePng(TPagePainter& Painter, TDesignPage* Page, double ZoomFact, int BandRows = 0,
                   int Threads = 0);
// GIF through giflib: the picture reduced to a palette of 256 colours.
QByteArray EncodeGif(const QImage& Image);
// The page as vector drawings, at ZoomFact; fail with the encoder message.
QByteArray PageToSvg(TPagePainter& Painter, TDesignPage* Page, double ZoomFact);
QByteArray PageToPdf(TPagePainter& Painter, TDesignPage* Page, double ZoomFact);

// The page in Format written atomically to FileName; SVG is drawn as vectors,
// the others from a bitmap. Image, when given, is the bitmap already drawn.
void SavePagePicture(TPagePainter& Painter, TDesignPage* Page, double ZoomFact, TImageFormat Format,
                     const QString& FileName, const QImage* Image = nullptr);
