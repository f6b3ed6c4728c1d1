#include "foundation/Errors.h"

#include <cstdio>
#include <utility>

EQvError::EQvError(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}

void Abort() {
  throw EAbort();
}

namespace {
TErrorReporter& Reporter() {
  static TErrorReporter reporter;
  return reporter;
}
} // namespace

void SetErrorReporter(TErrorReporter reporter) {
  Reporter() = std::move(reporter);
}

void ReportError(const QString& message) {
  if (Reporter()) {
    Reporter()(message);
    return;
  }
  std::fprintf(stderr, "%s\n", message.toUtf8().constData());
}
