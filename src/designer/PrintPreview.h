#pragma once
// Printing a page tiled over printer pages: the tiling of the preview, which
// tiles are selected, and the printing of the selected tiles through Qt Print
// Support. The preview window shows the tiles and runs the commands.

#include <QDialog>
#include <QImage>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class TDesignPage;
class TPagePainter;
class TConfig;

// What one printer page offers: its printable area in printer dots and the
// printer's dots per inch.
struct TPrinterPage {
  QSizeF Printable;
  double Dpi = 600;
  static TPrinterPage Of(const QPrinter& Printer);
};

struct TPrintOptions {
  bool PageBorder = false;
  bool PageNumbers = false;
  bool Background = false;
  int Copies = 1;
};

class TPrintLayout {
public:
  // Lays the page out for a preview area of Visible pixels on a screen of
  // ScreenDpi, for the given printer page; renders the preview picture and
  // preselects the tiles that objects meet.
  void Setup(TDesignPage* Page, TPagePainter& Painter, QSize Visible, const TPrinterPage& Printer,
             double ScreenDpi);

  double FZoomFact = 0;                  // preview zoom, percent
  int FModelWidth = 0, FModelHeight = 0; // the page picture, preview pixels
  int FPageWidth = 0, FPageHeight = 0;   // one printer page, preview pixels
  int HPages = 0, VPages = 0;
  QStringList FSelected; // tile numbers as decimal texts
  bool Printing = false;
  QImage Picture;

  int TileCount() const { return HPages * VPages; }
  // Tile number (from 1) at a point of the preview picture; 0 outside.
  int TileAt(QPoint P) const;
  // A tile's rectangle in preview pixels.
  QRect TileRect(int Number) const;
  bool IsSelected(int Number) const { return FSelected.contains(QString::number(Number)); }
  void Toggle(int Number);
  void SelectAll();
  void ClearSelected() { FSelected.clear(); }
  // The tiles at least one object's bounds meet.
  void AutoSelect();
  // The selected numbers in ascending order.
  QList<int> SelectedTiles() const;

  // Zoom (percent, model units to printer dots) that maps a tile onto the
  // printable area, and a tile's top-left corner in model units.
  double PrintZoom() const;
  QPoint TileOrigin(int Number) const;

  // The preview picture with grid lines, frame and selection marks.
  QImage Decorated() const;

  TDesignPage* Page() const { return FPage; }

private:
  double TileModelWidth() const;
  double TileModelHeight() const;
  TDesignPage* FPage = nullptr;
  TPagePainter* FPainter = nullptr;
  TPrinterPage FPrinter;
  double FScreenDpi = 96;
};

// Prints the selected tiles of Layout, one printer page each, in number
// order, Options.Copies times; the selection is cleared afterwards. Fails
// with "No pages selected to print." when none is selected. Answers the
// number of printer pages written.
int PrintTiles(QPrinter& Printer, TPrintLayout& Layout, TPagePainter& Painter,
               const TPrintOptions& Options, const QString& JobTitle);

// The preview window: tiles to click, the scale and selection commands, the
// print options and "Start Printing".
class TfrmPrintPreview : public QDialog {
  Q_OBJECT
public:
  TfrmPrintPreview(TDesignPage* Page, TConfig& Config, QString ModelFileName,
                   QWidget* Parent = nullptr);
  ~TfrmPrintPreview() override;

  TPrintLayout& Layout() { return FLayout; }
  QPrinter& Printer() { return *FPrinter; }
  // Asked before printing; answers whether to go on. Tests replace it.
  std::function<bool(const QString& Question)> Confirm;
  void Relayout();
  // The scale commands: the page's print scale in steps of 10 %.
  void Increase();
  void Decrease();
  void Back100();
  bool StartPrinting();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  void ShowPicture();
  TDesignPage* FPage;
  TConfig& FConfig;
  QString FModelFileName;
  std::unique_ptr<TPagePainter> FPainter;
  std::unique_ptr<QPrinter> FPrinter;
  TPrintLayout FLayout;
  QLabel* FPicture = nullptr;
  QLabel* FInfo = nullptr;
  QCheckBox* FBorder = nullptr;
  QCheckBox* FNumbers = nullptr;
  QCheckBox* FBackground = nullptr;
  QLineEdit* FCopies = nullptr;
};
