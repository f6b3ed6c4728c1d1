#include "shell/ShellSupport.h"

#include "foundation/UnitConfig.h"

#include <QFileInfo>

namespace {
const QString kDefaultTargetSection = QStringLiteral("EDITOR");
const QString kDefaultTargetKey = QStringLiteral("defaulttarget");
} // namespace

QStringList ZoomCaptions() {
  QStringList result;
  for (int factor : kZoomFactors)
    result << QString::number(factor) + QLatin1Char('%');
  return result;
}

QString UntitledModelName(const QStringList& UsedNames) {
  QStringList used;
  for (const QString& name : UsedNames)
    used << QFileInfo(name).fileName();
  for (int n = 1;; ++n) {
    const QString candidate = QStringLiteral("New Model %1.qvm").arg(n);
    if (!used.contains(candidate, Qt::CaseInsensitive)) return candidate;
  }
}

QString ModelDisplayName(const QString& FileName) {
  return QFileInfo(FileName).completeBaseName();
}

std::optional<QString> ParseOpenRequest(const QString& Line) {
  if (!Line.startsWith(QStringLiteral("[Open("))) return std::nullopt;
  const qsizetype first = Line.indexOf(QLatin1Char('"'));
  if (first < 0) return QString();
  const qsizetype second = Line.indexOf(QLatin1Char('"'), first + 1);
  return second < 0 ? Line.mid(first + 1) : Line.mid(first + 1, second - first - 1);
}

QString FormatOpenRequest(const QString& FileName) {
  return QStringLiteral("[Open(\"%1\")]").arg(FileName);
}

QString OpenModelFilter() {
  return QStringLiteral("Quorvane (*.qvm);;Duskwren (*.dw);;All Files (*)");
}

QString SaveModelFilter() {
  return QStringLiteral("Quorvane (*.qvm);;All Files (*)");
}

QString DefaultTarget(TConfig& Config) {
  return Config.Ini().ReadString(kDefaultTargetSection, kDefaultTargetKey, QString()).trimmed();
}

void SetDefaultTarget(TConfig& Config, const QString& ShortName) {
  Config.Ini().WriteString(kDefaultTargetSection, kDefaultTargetKey, ShortName);
}
