#pragma once
// The one entry point of libmodelupgrade: converts a model file written by an
// older release to the current format. A plain C interface, so that any caller
// can use it and no C++ exception ever crosses the library boundary.

#include <stdint.h>

#if defined(QV_BUILDING_MODELUPGRADE)
#define QV_MODELUPGRADE_API __attribute__((visibility("default")))
#else
#define QV_MODELUPGRADE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Results of NewVersion.
enum {
  QV_UPGRADE_OK = 0,
  // The file could not be read, written or converted; the message says why.
  QV_UPGRADE_FAILED = 1,
  // An unexpected internal failure (out of memory and the like).
  QV_UPGRADE_INTERNAL_ERROR = 2
};

// Reads SourceFile (a model file of format Version), converts it step by step
// to the current format and writes the result to DestFile. Paths are
// NUL-terminated UTF-16. Returns QV_UPGRADE_OK on success. On failure DestFile
// is not written, and when ErrorMessage is not null the message is copied into
// it, NUL-terminated and truncated to ErrorMessageSize characters (the NUL
// included). On success ErrorMessage, when given, holds the empty string.
QV_MODELUPGRADE_API int NewVersion(const char16_t* SourceFile, const char16_t* DestFile,
                                   uint32_t Version, char16_t* ErrorMessage,
                                   uint32_t ErrorMessageSize);

#ifdef __cplusplus
}
#endif
