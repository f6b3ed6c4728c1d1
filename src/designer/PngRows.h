#pragma once
// The per-row work of the PNG encoder that is not deflating: a truecolour row
// filtered by its left neighbour, and the checksum of the filtered rows. Both
// run over every byte of the picture, so they use vector instructions where
// the processor has them.

#include <QRgb>

#include <cstddef>
#include <cstdint>

// Width pixels as 3 * Width bytes R, G, B, each less the same sample of the
// pixel to its left. Out has room for 3 * Width + 4 bytes (the last four are
// scratch).
void FilterRowSub(const QRgb* Pixels, int Width, unsigned char* Out);
// The Adler-32 checksum of Data continued from Adler, as zlib's adler32.
uint32_t Adler32(uint32_t Adler, const unsigned char* Data, size_t Length);
