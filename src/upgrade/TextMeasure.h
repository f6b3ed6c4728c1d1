#pragma once
// Pixel measurement of table texts for the format-1 upgrade. Fonts need a GUI
// application; a caller without any Qt application gets a private offscreen one
// for as long as the measurer lives.

#include "foundation/FontDesc.h"

#include <QSize>
#include <QStringList>

#include <memory>

class QGuiApplication;

class TTextMeasurer {
public:
  TTextMeasurer();
  ~TTextMeasurer();
  TTextMeasurer(const TTextMeasurer&) = delete;
  TTextMeasurer& operator=(const TTextMeasurer&) = delete;

  // Width of the widest line and height of all lines in Font, as one multi-line
  // text. Raises EQvError when the caller runs a non-graphical Qt application.
  QSize Measure(const TFontDesc& Font, const QStringList& Lines);

private:
  void EnsureApplication();

  // The arguments outlive the application that refers to them.
  int FArgc = 0;
  char* FArgv[4] = {};
  std::unique_ptr<QGuiApplication> FOwnApp;
};
