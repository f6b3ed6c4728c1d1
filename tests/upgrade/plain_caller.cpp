// A caller without any Qt application, as a program in another language would be:
// it converts the file named first to the file named second from the version
// given third, and prints the result and message. The library must bring its own
// offscreen application for the table measurement.

#include "upgrade/ModelUpgrade.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// ASCII paths are all this test passes.
std::u16string Widen(const char* text) {
  std::u16string out;
  for (const char* p = text; *p != '\0'; ++p)
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
  return out;
}
} // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  char16_t message[256] = {};
  const int result = NewVersion(Widen(argv[1]).c_str(), Widen(argv[2]).c_str(),
                                static_cast<uint32_t>(std::atoi(argv[3])), message, 256);
  std::string narrow;
  for (const char16_t* p = message; *p != 0; ++p)
    narrow.push_back(*p < 128 ? static_cast<char>(*p) : '?');
  std::printf("result %d: %s\n", result, narrow.c_str());
  return result;
}
