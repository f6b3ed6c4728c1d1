#include "upgrade/UpgradeClient.h"

#include "foundation/Errors.h"
#include "model/ModelFile.h"
#include "upgrade/ModelUpgrade.h"

#include <QString>

#include <array>

void InstallModelUpgradeLibrary() {
  SetModelUpgrader([](const QString& SourceFile, const QString& DestFile, int Version) {
    std::array<char16_t, 1024> message{};
    const int result = NewVersion(reinterpret_cast<const char16_t*>(SourceFile.utf16()),
                                  reinterpret_cast<const char16_t*>(DestFile.utf16()),
                                  static_cast<uint32_t>(Version), message.data(),
                                  static_cast<uint32_t>(message.size()));
    if (result != QV_UPGRADE_OK) {
      QString text = QString::fromUtf16(message.data());
      if (text.isEmpty()) text = QStringLiteral("The model file could not be upgraded.");
      throw EQvError(text);
    }
  });
}
