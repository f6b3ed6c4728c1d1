#include "designer/PrintImage.h"

#include "designer/CanvasInfo.h"
#include "designer/PagePainter.h"
#include "designer/PngRows.h"
#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "foundation/Threads.h"
#include "model/ERObject.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <gif_lib.h>
#include <isa-l/igzip_lib.h>
#include <memory>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {
struct TPictureFormat {
  const char* Caption;
  const char* Suffix;
  const char* QtFormat;
};
constexpr std::array<TPictureFormat, 5> kFormats{{
    {"Bitmap", "bmp", "bmp"},
    {"GIF", "gif", nullptr},
    {"JPEG", "jpg", "jpeg"},
    {"SVG", "svg", nullptr},
    {"PNG", "png", "png"},
}};

// Screen pixels per inch that a zoom-100 picture stands for.
constexpr int kPictureDpi = 96;

void CheckSize(QSize Size) {
  if (Size.width() > kMaxPictureSide || Size.height() > kMaxPictureSide ||
      qint64(Size.width()) * Size.height() > kMaxPicturePixels)
    throw EQvError(ImageTooLargeMessage());
}

int GifWrite(GifFileType* File, const GifByteType* Data, int Length) {
  static_cast<QByteArray*>(File->UserData)->append(reinterpret_cast<const char*>(Data), Length);
  return Length;
}
} // namespace

QString ImageSaveFilter() {
  QStringList parts;
  for (const TPictureFormat& f : kFormats) {
    const QString pattern = QStringLiteral("*.") + QLatin1String(f.Suffix);
    parts << QStringLiteral("%1 (%2)").arg(QLatin1String(f.Caption), pattern) << pattern;
  }
  return parts.join(QLatin1Char('|'));
}

bool ImageFormatFromFileName(const QString& FileName, TImageFormat& Format) {
  QString suffix = QFileInfo(FileName).suffix().toLower();
  if (suffix == QLatin1String("jpeg")) suffix = QStringLiteral("jpg");
  for (size_t i = 0; i < kFormats.size(); ++i)
    if (suffix == QLatin1String(kFormats[i].Suffix)) {
      Format = static_cast<TImageFormat>(i);
      return true;
    }
  return false;
}

QString ImageFormatSuffix(TImageFormat Format) {
  return QLatin1String(kFormats[static_cast<size_t>(Format)].Suffix);
}

QString NoValidImageMessage() {
  return QStringLiteral("No valid image available for saving.");
}

QString ImageTooLargeMessage() {
  return QStringLiteral("Error saving image. The final output image might be too large. Try to "
                        "decrease the zoom level.");
}

QRect PictureArea(TPagePainter& Painter, TDesignPage* Page) {
  // A picture shows every box at its measured size, not the size stored in
  // the file that a large page keeps until a box is drawn on the screen; and
  // painting on several threads must find nothing left to measure.
  Painter.Measure(Page);
  const QRect bounds = Painter.ObjectsBounds(Page);
  if (bounds.isEmpty()) return {};
  return bounds.adjusted(-30, -30, 30, 30);
}

QSize PictureSize(TPagePainter& Painter, TDesignPage* Page, double ZoomFact) {
  const QRect area = PictureArea(Painter, Page);
  if (area.isEmpty()) return {};
  return {Scale(area.width(), ZoomFact), Scale(area.height(), ZoomFact)};
}

namespace {
// Pictures smaller than this are worked on by one thread.
constexpr qint64 kSharedPixels = 4LL * 1000 * 1000;

int PictureThreads(QSize Size) {
  return qint64(Size.width()) * Size.height() < kSharedPixels ? 1 : WorkerThreads();
}

// Work(Part, From, To) on the rows 0..Rows cut into Parts parts, side by side.
void ForRowParts(int Rows, int Parts, const std::function<void(int, int, int)>& Work) {
  const auto from = [&](int k) { return int(qint64(Rows) * k / Parts); };
  RunSideBySide(Parts, [&](int k) { Work(k, from(k), from(k + 1)); });
}

} // namespace

void PaintPageAt(QPainter& Target, TPagePainter& Painter, TDesignPage* Page, double ZoomFact,
                 QPoint Origin, uint8_t Flags, const QRect& Fill) {
  if (!Fill.isEmpty()) Target.fillRect(Fill, ToQColor(Page->FPageColor));
  TCanvasInfo info;
  info.ZoomFact = ZoomFact;
  info.OffsetX = -Scale(Origin.x(), ZoomFact);
  info.OffsetY = -Scale(Origin.y(), ZoomFact);
  info.Flags = Flags;
  info.ObjectShadow = Page->FObjectShadow;
  info.ShadowColor = Page->FObjectShadowColor;
  Target.setRenderHint(QPainter::TextAntialiasing);
  Painter.Paint(Target, Page, info);
}

QImage PaintPageToBitmap(TPagePainter& Painter, TDesignPage* Page, double ZoomFact) {
  if (!Page) return {};
  const QRect area = PictureArea(Painter, Page);
  const QSize size(Scale(area.width(), ZoomFact), Scale(area.height(), ZoomFact));
  if (size.width() <= 0 || size.height() <= 0) return {};
  CheckSize(size);
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) throw EQvError(ImageTooLargeMessage());
  const QColor colour = ToQColor(Page->FPageColor);
  QRect fill = image.rect();
  if (colour.alpha() == 255) {
    // The first touch of a large picture's memory is much of its cost: the
    // page colour is written by every processor.
    uchar* bits = image.bits();
    const qsizetype line = image.bytesPerLine();
    const QRgb pixel = colour.rgba();
    ForRowParts(size.height(), PictureThreads(size), [&](int, int From, int To) {
      for (int y = From; y < To; ++y) {
        auto* row = reinterpret_cast<QRgb*>(bits + y * line);
        std::fill(row, row + size.width(), pixel);
      }
    });
    fill = QRect();
  }
  QPainter p(&image);
  PaintPageAt(p, Painter, Page, ZoomFact, area.topLeft(), ciImage, fill);
  return image;
}

QByteArray EncodeGif(const QImage& Image) {
  if (Image.isNull() || Image.width() > 65535 || Image.height() > 65535)
    throw EQvError(ImageTooLargeMessage());
  QImage indexed = Image.convertToFormat(QImage::Format_Indexed8, Qt::AutoColor);
  if (indexed.isNull()) throw EQvError(ImageTooLargeMessage());
  // A GIF colour map holds a power of two entries.
  std::array<GifColorType, 256> colors{};
  const QList<QRgb> table = indexed.colorTable();
  int count = 2;
  while (count < table.size())
    count *= 2;
  for (qsizetype i = 0; i < table.size() && i < 256; ++i)
    colors[size_t(i)] = {GifByteType(qRed(table[i])), GifByteType(qGreen(table[i])),
                         GifByteType(qBlue(table[i]))};
  std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(
      GifMakeMapObject(count, colors.data()), GifFreeMapObject);
  QByteArray out;
  int error = 0;
  GifFileType* file = EGifOpen(&out, GifWrite, &error);
  if (!file || !map) throw EQvError(ImageTooLargeMessage());
  bool ok =
      EGifPutScreenDesc(file, indexed.width(), indexed.height(), 8, 0, map.get()) == GIF_OK &&
      EGifPutImageDesc(file, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < indexed.height(); ++y)
    ok = EGifPutLine(file, indexed.scanLine(y), indexed.width()) == GIF_OK;
  if (EGifCloseFile(file, &error) != GIF_OK) ok = false;
  if (!ok) throw EQvError(ImageTooLargeMessage());
  return out;
}

namespace {
void PutU32(QByteArray& Out, uint32_t V) {
  const char b[4] = {char(V >> 24), char(V >> 16), char(V >> 8), char(V)};
  Out.append(b, 4);
}

void PutChunk(QByteArray& Out, const char* Type, const char* Data, uint32_t Length) {
  PutU32(Out, Length);
  const qsizetype start = Out.size();
  Out.append(Type, 4);
  if (Length > 0) Out.append(Data, Length);
  const auto* p = reinterpret_cast<const Bytef*>(Out.constData() + start);
  PutU32(Out, uint32_t(crc32(crc32(0, nullptr, 0), p, uInt(Length + 4))));
}
} // namespace

namespace {
// Rows From..To of an RGB32 picture as PNG rows: each filtered by its left
// neighbour (flat areas become zeros) and deflated by igzip at its level 1,
// much faster than trying every filter per row at zlib's usual level, on
// pages of thousands of tables, at a similar size. A piece that is not the last ends
// on a byte boundary without ending the stream, so that pieces deflated
// apart join into one stream (as parallel gzip tools do).
struct TPngPiece {
  QByteArray Data;
  uLong Adler = adler32(0, nullptr, 0);
  z_off_t Length = 0;
  uLong Crc = 0; // of "IDAT" and Data: the piece is a chunk of its own
  bool Ok = false;
};

void DeflateRows(const QImage& Image, int From, int To, bool Last, TPngPiece& Piece) {
  // Raw deflate: the zlib header and checksum are written around the pieces.
  isal_zstream z{};
  isal_deflate_init(&z);
  std::vector<uint8_t> levelBuffer(ISAL_DEF_LVL1_DEFAULT);
  z.level = 1;
  z.level_buf = levelBuffer.data();
  z.level_buf_size = uint32_t(levelBuffer.size());
  const int w = Image.width();
  const size_t rowBytes = size_t(w) * 3 + 1;
  // Rows are filtered several at a time: the deflater works best on larger inputs.
  const int batch = int(std::clamp<size_t>((size_t(1) << 20) / rowBytes, 1, 64));
  std::vector<unsigned char> rows(rowBytes * size_t(batch) + 4); // 4 bytes of scratch
  std::vector<unsigned char> buffer(1 << 20);
  bool ok = true;
  const auto drain = [&](bool End) {
    do {
      z.next_out = buffer.data();
      z.avail_out = uint32_t(buffer.size());
      if (isal_deflate(&z) != COMP_OK) {
        ok = false;
        return;
      }
      Piece.Data.append(reinterpret_cast<const char*>(buffer.data()),
                        qsizetype(buffer.size() - z.avail_out));
    } while (z.avail_in > 0 || z.avail_out == 0 || (End && z.internal_state.state != ZSTATE_END));
  };
  for (int y = From; y < To && ok;) {
    const int n = std::min(batch, To - y);
    for (int k = 0; k < n; ++k, ++y) {
      unsigned char* row = rows.data() + rowBytes * size_t(k);
      row[0] = 1; // Sub
      FilterRowSub(reinterpret_cast<const QRgb*>(Image.constScanLine(y)), w, row + 1);
    }
    const size_t bytes = rowBytes * size_t(n);
    Piece.Adler = Adler32(uint32_t(Piece.Adler), rows.data(), bytes);
    Piece.Length += z_off_t(bytes);
    z.next_in = rows.data();
    z.avail_in = uint32_t(bytes);
    const bool end = y >= To;
    // A piece that is not the last ends on a byte boundary, the last one
    // ends the stream.
    z.flush = end && !Last ? SYNC_FLUSH : NO_FLUSH;
    z.end_of_stream = end && Last ? 1 : 0;
    drain(end && Last);
  }
  if (From >= To && ok) {
    z.flush = Last ? NO_FLUSH : SYNC_FLUSH;
    z.end_of_stream = Last ? 1 : 0;
    z.next_in = rows.data();
    z.avail_in = 0;
    drain(Last);
  }
  Piece.Crc =
      crc32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>("IDAT"), 4),
            reinterpret_cast<const Bytef*>(Piece.Data.constData()), uInt(Piece.Data.size()));
  Piece.Ok = ok;
}
} // namespace

namespace {
// A zlib stream (header for a 32K window at the fastest level, the pieces,
// the checksum of all filtered rows) in the chunks of a truecolour PNG: the
// header and the checksum in chunks of their own, each piece in one, so that
// the pieces are copied once and their chunk checksums were taken by the
// threads that deflated them.
QByteArray AssemblePng(int Width, int Height, std::vector<TPngPiece>& Pieces) {
  uLong adler = adler32(0, nullptr, 0);
  qsizetype total = 8 + 25 + 14 + 16 + 12;
  for (const TPngPiece& p : Pieces) {
    if (!p.Ok || p.Data.size() > 0x7FFFFFFF) throw EQvError(ImageTooLargeMessage());
    total += p.Data.size() + 12;
    adler = adler32_combine(adler, p.Adler, p.Length);
  }
  QByteArray out("\x89PNG\r\n\x1a\n", 8);
  out.reserve(total);
  char ihdr[13];
  for (int i = 0; i < 4; ++i) {
    ihdr[i] = char(uint32_t(Width) >> (24 - 8 * i));
    ihdr[4 + i] = char(uint32_t(Height) >> (24 - 8 * i));
  }
  ihdr[8] = 8;  // bits per sample
  ihdr[9] = 2;  // truecolour
  ihdr[10] = 0; // deflate
  ihdr[11] = 0; // adaptive filtering
  ihdr[12] = 0; // not interlaced
  PutChunk(out, "IHDR", ihdr, 13);
  PutChunk(out, "IDAT", "\x78\x01", 2);
  for (TPngPiece& p : Pieces) {
    if (p.Data.isEmpty()) continue;
    PutU32(out, uint32_t(p.Data.size()));
    out.append("IDAT", 4);
    out.append(p.Data);
    PutU32(out, uint32_t(p.Crc));
    p.Data = QByteArray();
  }
  const char sum[4] = {char(adler >> 24), char(adler >> 16), char(adler >> 8), char(adler)};
  PutChunk(out, "IDAT", sum, 4);
  PutChunk(out, "IEND", nullptr, 0);
  return out;
}
} // namespace

QByteArray EncodePng(const QImage& Image, int Pieces) {
  if (Image.isNull()) throw EQvError(NoValidImageMessage());
  const QImage img =
      Image.format() == QImage::Format_RGB32 || Image.format() == QImage::Format_ARGB32
          ? Image
          : Image.convertToFormat(QImage::Format_RGB32);
  if (img.isNull()) throw EQvError(ImageTooLargeMessage());
  const int h = img.height();
  if (Pieces <= 0) Pieces = PictureThreads(img.size());
  Pieces = std::clamp(Pieces, 1, h);
  // The rows in Pieces parts, deflated side by side.
  std::vector<TPngPiece> pieces(static_cast<size_t>(Pieces));
  ForRowParts(h, Pieces, [&](int K, int From, int To) {
    DeflateRows(img, From, To, K == Pieces - 1, pieces[size_t(K)]);
  });
  return AssemblePng(img.width(), h, pieces);
}

namespace {
// Pixels of a band when not asked otherwise (whole pieces of the stream).
// Objects are drawn only where they reach into the band, so small bands cost
// little more drawing, and the band just filled is still near the processor
// when the lines step through its rows.
constexpr qint64 kBandPixels = 4LL * 1000 * 1000;

// Qt's rasteriser clips a line at the border of the device before it steps
// along it, so a line cut by a smaller picture takes other pixels (and dashes
// start afresh). A band is therefore painted into a picture of the whole
// page's size, clipped to the band's rows: a range of addresses as large as
// the picture of which only the band's rows have memory, the band's buffer
// mapped there while it is painted. Rows start on page boundaries for that.
class TBandWindow {
public:
  TBandWindow(int Width, int Height, int BandRows, int Buffers) : FWidth(Width), FHeight(Height) {
    const qsizetype page = sysconf(_SC_PAGESIZE);
    FLine = (qsizetype(Width) * 4 + page - 1) / page * page;
    FBufferBytes = FLine * BandRows;
    FWindowBytes = FLine * Height;
    FFile = memfd_create("quorvane-band", MFD_CLOEXEC);
    if (FFile < 0 || ftruncate(FFile, off_t(FBufferBytes * Buffers)) != 0) return;
    void* window = mmap(nullptr, size_t(FWindowBytes), PROT_NONE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (window == MAP_FAILED) return;
    FWindow = static_cast<uchar*>(window);
    for (int k = 0; k < Buffers; ++k) {
      void* b = mmap(nullptr, size_t(FBufferBytes), PROT_READ | PROT_WRITE, MAP_SHARED, FFile,
                     off_t(FBufferBytes * k));
      if (b == MAP_FAILED) return;
      FBuffers.push_back(static_cast<uchar*>(b));
    }
    FOk = true;
  }
  ~TBandWindow() {
    for (uchar* b : FBuffers)
      munmap(b, size_t(FBufferBytes));
    if (FWindow) munmap(FWindow, size_t(FWindowBytes));
    if (FFile >= 0) close(FFile);
  }
  TBandWindow(const TBandWindow&) = delete;
  TBandWindow& operator=(const TBandWindow&) = delete;

  bool Ok() const { return FOk; }
  qsizetype Line() const { return FLine; }
  uchar* Buffer(int K) const { return FBuffers[size_t(K)]; }
  // Buffer K as the rows Top..Top+Rows of the whole picture; false when
  // the system refused.
  bool Show(int K, int Top, int Rows) {
    void* at = FWindow + FLine * Top;
    return mmap(at, size_t(FLine * Rows), PROT_READ | PROT_WRITE,
                MAP_SHARED | MAP_FIXED | MAP_POPULATE, FFile, off_t(FBufferBytes * K)) == at;
  }
  // Those rows without memory again.
  void Hide(int Top, int Rows) {
    mmap(FWindow + FLine * Top, size_t(FLine * Rows), PROT_NONE,
         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
  }
  QImage Picture() const { return QImage(FWindow, FWidth, FHeight, FLine, QImage::Format_RGB32); }

private:
  int FWidth, FHeight;
  qsizetype FLine = 0, FBufferBytes = 0, FWindowBytes = 0;
  int FFile = -1;
  uchar* FWindow = nullptr;
  std::vector<uchar*> FBuffers;
  bool FOk = false;
};

// Rows deflated as one piece of the stream: at most this many, so that the
// threads share a band's rows and none waits long for the last band.
constexpr int kChunkRows = 256;

// The rows From..To of the picture, held in buffer Buffer from row Top on;
// deflated as piece Piece.
struct TChunk {
  int Piece = 0;
  int From = 0;
  int To = 0;
  int Top = 0;
  int Buffer = 0;
};
} // namespace

QByteArray PagePng(TPagePainter& Painter, TDesignPage* Page, double ZoomFact, int BandRows,
                   int Threads) {
  if (!Page) throw EQvError(NoValidImageMessage());
  const QRect area = PictureArea(Painter, Page);
  const QSize size(Scale(area.width(), ZoomFact), Scale(area.height(), ZoomFact));
  if (size.width() <= 0 || size.height() <= 0) throw EQvError(NoValidImageMessage());
  CheckSize(size);
  const int w = size.width(), h = size.height();
  if (Threads <= 0) Threads = PictureThreads(size);
  // Bands held at once: one being painted or deflated per thread, and one
  // more so that painting seldom waits for the deflating.
  const int held = Threads + 1;
  if (BandRows <= 0) BandRows = int(std::max<qint64>(1, kBandPixels / w / kChunkRows) * kChunkRows);
  BandRows = std::clamp(BandRows, 1, h);
  const int bands = (h + BandRows - 1) / BandRows;
  Threads = std::min(Threads, bands);
  // Below 100 % lines thinner than a pixel are blended by a weight that the
  // rasteriser rounds differently under a clip; such pictures are smaller
  // than the page at 100 % and are drawn whole.
  if (ZoomFact < 100) return EncodePng(PaintPageToBitmap(Painter, Page, ZoomFact));
  TBandWindow window(w, h, BandRows, held);
  if (!window.Ok()) return EncodePng(PaintPageToBitmap(Painter, Page, ZoomFact));

  TCanvasInfo info;
  info.ZoomFact = ZoomFact;
  info.OffsetX = -Scale(area.left(), ZoomFact);
  info.OffsetY = -Scale(area.top(), ZoomFact);
  info.Flags = ciImage;
  info.ObjectShadow = Page->FObjectShadow;
  info.ShadowColor = Page->FObjectShadowColor;
  const QRgb colour = ToQColor(Page->FPageColor).rgba();

  // Drawing costs most: two threads paint, each with its own painter (the
  // second takes the first one's measurements), and every thread deflates
  // what was painted when it has nothing to paint.
  std::vector<TPagePainter*> painters{&Painter};
  std::unique_ptr<TPagePainter> second;
  if (Threads > 1) {
    second = std::make_unique<TPagePainter>(Painter);
    painters.push_back(second.get());
  }

  const int chunkRows = std::min(BandRows, kChunkRows);
  const int perBand = (BandRows + chunkRows - 1) / chunkRows;
  const int lastRows = h - (bands - 1) * BandRows;
  std::vector<TPngPiece> pieces(
      static_cast<size_t>((bands - 1) * perBand + (lastRows + chunkRows - 1) / chunkRows));
  std::vector<int> unfinished(size_t(held), 0); // chunks per buffer
  std::mutex lock;
  std::condition_variable changed;
  std::vector<int> idle;
  for (int k = 0; k < held; ++k)
    idle.push_back(k);
  std::deque<TChunk> ready;
  int nextBand = 0, painting = 0;
  std::exception_ptr failure;

  const auto encode = [&](const TChunk& Chunk) {
    const QImage rows(window.Buffer(Chunk.Buffer) + window.Line() * (Chunk.From - Chunk.Top), w,
                      Chunk.To - Chunk.From, window.Line(), QImage::Format_RGB32);
    DeflateRows(rows, 0, Chunk.To - Chunk.From, Chunk.Piece == int(pieces.size()) - 1,
                pieces[size_t(Chunk.Piece)]);
  };
  const auto paint = [&](TPagePainter& With, int K, int Buffer) {
    const int from = K * BandRows, to = std::min(h, from + BandRows), rows = to - from;
    uchar* bits = window.Buffer(Buffer);
    for (int y = 0; y < rows; ++y) {
      auto* row = reinterpret_cast<QRgb*>(bits + window.Line() * y);
      std::fill(row, row + w, colour);
    }
    if (!window.Show(Buffer, from, rows)) throw EQvError(ImageTooLargeMessage());
    {
      // A picture object of its own: a device takes one painter at a time.
      QImage picture = window.Picture();
      QPainter p(&picture);
      p.setClipRect(QRect(0, from, w, rows));
      p.setRenderHint(QPainter::TextAntialiasing);
      // What reaches into the band.
      const QRect reach = QRect(area.left(), area.top() + Unscale(from, ZoomFact), area.width(),
                                Unscale(rows, ZoomFact) + 2)
                              .adjusted(-kDrawReach, -kDrawReach, kDrawReach, kDrawReach);
      // The band as the clip: boxes skip their lines outside it and long
      // lines are stroked only near it, instead of along their whole length
      // in every band they cross.
      TCanvasInfo at = info;
      at.ClipRect = QRect(0, from, w, rows);
      With.PaintArea(p, Page, at, true, reach);
      With.PaintArea(p, Page, at, false, reach);
    }
    window.Hide(from, rows);
  };
  // Paints the next band while there is one and room for it, else deflates
  // a painted piece; returns when nothing is left for it to do.
  // The first failure stops every thread; it is thrown once they are done.
  const auto fail = [&](std::unique_lock<std::mutex>& Held) {
    Held.lock();
    failure = std::current_exception();
    changed.notify_all();
  };
  const auto work = [&](TPagePainter* With) {
    std::unique_lock<std::mutex> g(lock);
    for (;;) {
      if (failure) return;
      if (With && nextBand < bands && !idle.empty()) {
        const int k = nextBand++;
        const int buffer = idle.back();
        idle.pop_back();
        ++painting;
        g.unlock();
        try {
          paint(*With, k, buffer);
        } catch (...) {
          fail(g);
          return;
        }
        g.lock();
        --painting;
        const int from = k * BandRows, to = std::min(h, from + BandRows);
        for (int at = from, piece = k * perBand; at < to; at += chunkRows) {
          TChunk chunk;
          chunk.Piece = piece++;
          chunk.From = at;
          chunk.To = std::min(to, at + chunkRows);
          chunk.Top = from;
          chunk.Buffer = buffer;
          ready.push_back(chunk);
          ++unfinished[size_t(buffer)];
        }
        changed.notify_all();
      } else if (!ready.empty()) {
        const TChunk chunk = ready.front();
        ready.pop_front();
        g.unlock();
        try {
          encode(chunk);
        } catch (...) {
          fail(g);
          return;
        }
        g.lock();
        if (--unfinished[size_t(chunk.Buffer)] == 0) {
          idle.push_back(chunk.Buffer);
          changed.notify_all();
        }
      } else if (nextBand >= bands && painting == 0) {
        return;
      } else {
        changed.wait(g);
      }
    }
  };
  RunSideBySide(Threads, [&](int i) {
    work(i == 0 ? &Painter : size_t(i) < painters.size() ? painters[size_t(i)] : nullptr);
  });
  if (failure) std::rethrow_exception(failure);
  return AssemblePng(w, h, pieces);
}

QByteArray EncodeImage(const QImage& Image, TImageFormat Format) {
  if (Image.isNull()) throw EQvError(NoValidImageMessage());
  if (Format == ifGIF) return EncodeGif(Image);
  if (Format == ifPNG) return EncodePng(Image);
  const char* qtFormat = kFormats[static_cast<size_t>(Format)].QtFormat;
  if (!qtFormat) throw EQvError(ImageTooLargeMessage());
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, qtFormat);
  if (Format == ifJPEG) writer.setQuality(90);
  if (!writer.write(Image)) throw EQvError(ImageTooLargeMessage());
  return bytes;
}

QByteArray PageToSvg(TPagePainter& Painter, TDesignPage* Page, double ZoomFact) {
  const QRect area = PictureArea(Painter, Page);
  const QSize size(Scale(area.width(), ZoomFact), Scale(area.height(), ZoomFact));
  if (size.width() <= 0 || size.height() <= 0) throw EQvError(NoValidImageMessage());
  CheckSize(size);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setResolution(kPictureDpi);
  svg.setTitle(Page->Name());
  QPainter p;
  if (!p.begin(&svg)) throw EQvError(ImageTooLargeMessage());
  PaintPageAt(p, Painter, Page, ZoomFact, area.topLeft(), ciImage, QRect(QPoint(0, 0), size));
  if (!p.end()) throw EQvError(ImageTooLargeMessage());
  return bytes;
}

QByteArray PageToPdf(TPagePainter& Painter, TDesignPage* Page, double ZoomFact) {
  const QRect area = PictureArea(Painter, Page);
  const QSize size(Scale(area.width(), ZoomFact), Scale(area.height(), ZoomFact));
  if (size.width() <= 0 || size.height() <= 0) throw EQvError(NoValidImageMessage());
  CheckSize(size);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  pdf.setResolution(kPictureDpi);
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setPageSize(
      QPageSize(QSizeF(size.width() * 72.0 / kPictureDpi, size.height() * 72.0 / kPictureDpi),
                QPageSize::Point, Page->Name(), QPageSize::ExactMatch));
  pdf.setTitle(Page->Name());
  QPainter p;
  if (!p.begin(&pdf)) throw EQvError(ImageTooLargeMessage());
  PaintPageAt(p, Painter, Page, ZoomFact, area.topLeft(), ciImage, QRect(QPoint(0, 0), size));
  if (!p.end()) throw EQvError(ImageTooLargeMessage());
  return bytes;
}

void SavePagePicture(TPagePainter& Painter, TDesignPage* Page, double ZoomFact, TImageFormat Format,
                     const QString& FileName, const QImage* Image) {
  QByteArray bytes;
  if (Format == ifSVG) {
    bytes = PageToSvg(Painter, Page, ZoomFact);
  } else if (Image) {
    bytes = EncodeImage(*Image, Format);
  } else if (Format == ifPNG) {
    bytes = PagePng(Painter, Page, ZoomFact);
  } else {
    const QImage image = PaintPageToBitmap(Painter, Page, ZoomFact);
    bytes = EncodeImage(image, Format);
  }
  WriteFileAtomic(FileName, bytes);
}
