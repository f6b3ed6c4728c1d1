#include "foundation/Errors.h"
#include "upgrade/FileConversion.h"
#include "upgrade/ModelUpgrade.h"

#include <QString>

#include <exception>
#include <new>

namespace {

// Copies as much of Message as fits, never splitting a surrogate pair.
void CopyMessage(const QString& Message, char16_t* Buffer, uint32_t Size) noexcept {
  if (Buffer == nullptr || Size == 0) return;
  qsizetype count = Message.size();
  if (count > qsizetype(Size) - 1) {
    count = qsizetype(Size) - 1;
    if (count > 0 && Message[count - 1].isHighSurrogate()) --count;
  }
  for (qsizetype i = 0; i < count; ++i)
    Buffer[i] = Message[i].unicode();
  Buffer[count] = u'\0';
}

void CopyMessage(const char* Message, char16_t* Buffer, uint32_t Size) noexcept {
  try {
    CopyMessage(QString::fromUtf8(Message), Buffer, Size);
  } catch (...) {
    if (Buffer != nullptr && Size > 0) Buffer[0] = u'\0';
  }
}

} // namespace

extern "C" QV_MODELUPGRADE_API int NewVersion(const char16_t* SourceFile, const char16_t* DestFile,
                                              uint32_t Version, char16_t* ErrorMessage,
                                              uint32_t ErrorMessageSize) {
  try {
    if (SourceFile == nullptr || DestFile == nullptr)
      throw EQvError(QStringLiteral("No source or destination file name given."));
    UpgradeModelFile(QString::fromUtf16(SourceFile), QString::fromUtf16(DestFile), Version);
    CopyMessage(QString(), ErrorMessage, ErrorMessageSize);
    return QV_UPGRADE_OK;
  } catch (const EQvError& e) {
    CopyMessage(e.Message(), ErrorMessage, ErrorMessageSize);
    return QV_UPGRADE_FAILED;
  } catch (const std::bad_alloc&) {
    CopyMessage("Out of memory while upgrading the model file.", ErrorMessage, ErrorMessageSize);
  } catch (const std::exception& e) {
    CopyMessage(e.what(), ErrorMessage, ErrorMessageSize);
  } catch (...) {
    CopyMessage("Unexpected error while upgrading the model file.", ErrorMessage, ErrorMessageSize);
  }
  return QV_UPGRADE_INTERNAL_ERROR;
}
