#pragma once

#include <QChar>

// One character from P (a surrogate pair counts as one) as UTF-8 at Out, which
// needs room for 4 bytes; both move on. A lone surrogate is written as "?".
inline unsigned char* PutUtf8(const char16_t*& P, const char16_t* End, unsigned char* Out) {
  const char16_t c = *P++;
  if (c < 0x80) {
    *Out++ = static_cast<unsigned char>(c);
  } else if (c < 0x800) {
    *Out++ = static_cast<unsigned char>(0xC0 | (c >> 6));
    *Out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  } else if (!QChar::isSurrogate(c)) {
    *Out++ = static_cast<unsigned char>(0xE0 | (c >> 12));
    *Out++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
    *Out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  } else if (QChar::isHighSurrogate(c) && P != End && QChar::isLowSurrogate(*P)) {
    const char32_t u = QChar::surrogateToUcs4(c, *P++);
    *Out++ = static_cast<unsigned char>(0xF0 | (u >> 18));
    *Out++ = static_cast<unsigned char>(0x80 | ((u >> 12) & 0x3F));
    *Out++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
    *Out++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
  } else {
    *Out++ = '?';
  }
  return Out;
}
