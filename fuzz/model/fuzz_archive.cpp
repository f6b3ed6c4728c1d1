// Version archive files: any input is either read completely or refused with
// the format error, a refused input leaves the list as it was, and what was
// read writes back to bytes that read to the same list.

#include "foundation/Errors.h"
#include "model/Archive.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_archive: %s\n", what);
  std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TArchiveList list;
  auto kept = std::make_unique<TArchive>();
  kept->FVersion = QStringLiteral("kept");
  list.Add(std::move(kept));
  const QByteArray before = list.ToBytes();
  try {
    list.FromBytes(bytes);
  } catch (const EQvError& e) {
    if (e.Message() != QStringLiteral("Invalid archive file format.")) Fail("unexpected message");
    if (list.ToBytes() != before) Fail("a refused file changed the list");
    return 0;
  }
  const QByteArray written = list.ToBytes();
  TArchiveList again;
  again.FromBytes(written);
  if (again.Count() != list.Count() || again.ToBytes() != written)
    Fail("written list does not read back the same");
  return 0;
}
