#pragma once
// Error handling shared by every layer: one exception type with a user-readable
// message, and a silent abort for operations whose error was already shown.

#include <QByteArray>
#include <QString>

#include <exception>
#include <functional>

class EQvError : public std::exception {
public:
  explicit EQvError(QString message);
  const QString& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FUtf8.constData(); }

private:
  QString FMessage;
  QByteArray FUtf8;
};

// Ends an operation without a further message; no handler reports it.
class EAbort : public std::exception {
public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] void Abort();

// The application's general error report. The GUI installs a message box;
// headless programs keep the default, which prints to standard error.
using TErrorReporter = std::function<void(const QString& message)>;
void SetErrorReporter(TErrorReporter reporter);
void ReportError(const QString& message);
