/*
 * Turns rows of 32-bit pixels into PNG Sub-filtered RGB bytes and computes Adler-32 checksums.
 * Each public function takes an SSSE3 path when the build targets x86 and the processor reports
 * SSSE3 at run time, and a plain path otherwise; both give the same bytes. The vector paths hand
 * their leftover tail to the plain helpers.
 */
#include "designer/PngRows.h"

#include <zlib.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QV_PNG_SSSE3 1
#endif

namespace {
// Pixels From..Width-1, each less its left neighbour (none left of 0).
void FilterRowSubFrom(const QRgb* Pixels, int From, int Width, unsigned char* Out) {
  // Alpha is dropped, so each pixel gives three bytes. Pixel From is diffed against pixel From-1,
  // which lets the vector path hand over mid-row.
  const QRgb last = From > 0 ? Pixels[From - 1] : 0;
  auto pr = static_cast<unsigned char>(qRed(last));
  auto pg = static_cast<unsigned char>(qGreen(last));
  auto pb = static_cast<unsigned char>(qBlue(last));
  for (int x = From; x < Width; ++x) {
    // Differences wrap modulo 256, as PNG Sub filtering does: 10 less 250 gives 16.
    const auto r = static_cast<unsigned char>(qRed(Pixels[x]));
    const auto g = static_cast<unsigned char>(qGreen(Pixels[x]));
    const auto b = static_cast<unsigned char>(qBlue(Pixels[x]));
    *Out++ = static_cast<unsigned char>(r - pr);
    *Out++ = static_cast<unsigned char>(g - pg);
    *Out++ = static_cast<unsigned char>(b - pb);
    pr = r;
    pg = g;
    pb = b;
  }
}

uint32_t Adler32Plain(uint32_t Adler, const unsigned char* Data, size_t Length) {
  return uint32_t(adler32_z(Adler, Data, Length));
}

#ifdef QV_PNG_SSSE3
constexpr uint32_t kBase = 65521; // largest prime below 2^16
// Bytes summed before the sums must be reduced to stay within 32 bits.
constexpr size_t kMaxRun = 5552;

__attribute__((target("ssse3"))) void FilterRowSubSsse3(const QRgb* Pixels, int Width,
                                                        unsigned char* Out) {
  // Four pixels B G R A at a time, less the four shifted by one pixel, put
  // in R G B order; each store writes four scratch bytes that the next
  // overwrites.
  const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  // Zero stands left of pixel 0, so it keeps its own values, as in the scalar path.
  __m128i before = _mm_setzero_si128();
  int x = 0;
  for (; x + 4 <= Width; x += 4) {
    const __m128i now = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Pixels + x));
    // Joins the last pixel of the previous four with the first three of these, giving each pixel
    // its left neighbour.
    const __m128i left = _mm_alignr_epi8(now, before, 12);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out),
                     _mm_shuffle_epi8(_mm_sub_epi8(now, left), order));
    Out += 12;
    before = now;
  }
  // The fewer than four pixels left (2 of a 10-pixel row) go through the scalar code, which reads
  // pixel x-1 as their left neighbour.
  FilterRowSubFrom(Pixels, x, Width, Out);
}

__attribute__((target("ssse3"))) uint32_t Adler32Ssse3(uint32_t Adler, const unsigned char* Data,
                                                       size_t Length) {
  uint32_t a = Adler & 0xFFFF, b = Adler >> 16;
  // 32 bytes a step: a gains their sum, b gains 32 * a plus the bytes
  // weighted 32 down to 1.
  const __m128i weightsHigh =
      _mm_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17);
  const __m128i weightsLow = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
  const __m128i zero = _mm_setzero_si128();
  const __m128i ones = _mm_set1_epi16(1);
  size_t steps = Length / 32;
  Length -= steps * 32;
  while (steps > 0) {
    // At most 173 steps (5552/32) run before a and b are reduced modulo kBase, which keeps the
    // 32-bit lanes from overflowing.
    size_t n = steps < kMaxRun / 32 ? steps : kMaxRun / 32;
    steps -= n;
    // Each step adds 32 times the current a to b. Starting from a times n, adding each step's
    // earlier byte sums, then multiplying by 32 at the end covers that.
    __m128i sumsBefore = _mm_cvtsi32_si128(int(a * uint32_t(n)));
    __m128i vb = _mm_cvtsi32_si128(int(b));
    __m128i va = zero;
    do {
      const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data));
      const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Data + 16));
      sumsBefore = _mm_add_epi32(sumsBefore, va);
      va = _mm_add_epi32(va, _mm_sad_epu8(high, zero));
      vb = _mm_add_epi32(vb, _mm_madd_epi16(_mm_maddubs_epi16(high, weightsHigh), ones));
      va = _mm_add_epi32(va, _mm_sad_epu8(low, zero));
      vb = _mm_add_epi32(vb, _mm_madd_epi16(_mm_maddubs_epi16(low, weightsLow), ones));
      Data += 32;
    } while (--n);
    vb = _mm_add_epi32(vb, _mm_slli_epi32(sumsBefore, 5));
    // Adds the four lanes together; _mm_sad_epu8 leaves its partial sums in lanes 0 and 2.
    va = _mm_add_epi32(va, _mm_shuffle_epi32(va, _MM_SHUFFLE(2, 3, 0, 1)));
    va = _mm_add_epi32(va, _mm_shuffle_epi32(va, _MM_SHUFFLE(1, 0, 3, 2)));
    vb = _mm_add_epi32(vb, _mm_shuffle_epi32(vb, _MM_SHUFFLE(2, 3, 0, 1)));
    vb = _mm_add_epi32(vb, _mm_shuffle_epi32(vb, _MM_SHUFFLE(1, 0, 3, 2)));
    a = (a + uint32_t(_mm_cvtsi128_si32(va))) % kBase;
    b = uint32_t(_mm_cvtsi128_si32(vb)) % kBase;
  }
  // Under 32 bytes remain (4 of 100), and zlib finishes them from the recombined checksum.
  return Adler32Plain(b << 16 | a, Data, Length);
}

bool HasSsse3() {
  // The processor is asked once, and later calls read the kept answer.
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif
} // namespace

void FilterRowSub(const QRgb* Pixels, int Width, unsigned char* Out) {
#ifdef QV_PNG_SSSE3
  if (HasSsse3()) return FilterRowSubSsse3(Pixels, Width, Out);
#endif
  FilterRowSubFrom(Pixels, 0, Width, Out);
}

uint32_t Adler32(uint32_t Adler, const unsigned char* Data, size_t Length) {
#ifdef QV_PNG_SSSE3
  if (HasSsse3()) return Adler32Ssse3(Adler, Data, Length);
#endif
  return Adler32Plain(Adler, Data, Length);
}
