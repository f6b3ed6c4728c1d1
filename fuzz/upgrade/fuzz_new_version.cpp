// NewVersion on arbitrary model files: it may fail, but only with a message, and
// it must never crash, hang or write the destination when it fails. The first
// input byte picks the format version (0 to 25), the rest is the file.

#include "upgrade/ModelUpgrade.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

QGuiApplication* App = nullptr;
QTemporaryDir* Folder = nullptr;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_new_version: %s\n", what);
  __builtin_trap();
}

} // namespace

// fontconfig keeps its font caches for the life of the process by design.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Fonts for the table measurement, without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  App = new QGuiApplication(*argc, *argv);
  Folder = new QTemporaryDir();
  if (!Folder->isValid()) Fail("no temporary folder");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint32_t version = data[0] % 26;
  const QString source = Folder->filePath(QStringLiteral("source.qvm"));
  const QString dest = Folder->filePath(QStringLiteral("qvm_upgrade.xml"));
  {
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail("cannot write the input");
    file.write(reinterpret_cast<const char*>(data + 1), static_cast<qint64>(size - 1));
  }
  QFile::remove(dest);

  std::array<char16_t, 256> message{};
  message.fill(u'#');
  const int result = NewVersion(reinterpret_cast<const char16_t*>(source.utf16()),
                                reinterpret_cast<const char16_t*>(dest.utf16()), version,
                                message.data(), static_cast<uint32_t>(message.size()));
  const QString text = QString::fromUtf16(message.data());
  if (result == QV_UPGRADE_OK) {
    if (!text.isEmpty()) Fail("success with a message");
    if (!QFile::exists(dest)) Fail("success without a destination file");
  } else {
    if (result != QV_UPGRADE_FAILED) Fail("an internal error escaped the upgrade");
    if (text.isEmpty()) Fail("a failure without a message");
    if (QFile::exists(dest)) Fail("the destination was written although the upgrade failed");
  }
  // Nothing but the two files may be left behind.
  if (QDir(Folder->path()).entryList(QDir::Files | QDir::Hidden).size() > 2)
    Fail("a temporary file was left behind");
  return 0;
}
