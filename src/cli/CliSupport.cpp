#include "cli/CliSupport.h"

#include "schema/Schema2.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace qvcli {

void Print(const QString& Text) {
  std::fprintf(stdout, "%s\n", Text.toUtf8().constData());
}

TCliSettings::TCliSettings() {
  if (QFileInfo::exists(Config.FFolder.GetFoldersIniFileName())) Config.FFolder.ReadIni();
  Config.ReadDefaultModelXML();
  const QString folder = SchemaFolder();
  TSchema2::SetSchemaFolderFunc([folder] { return folder; });
}

QString TCliSettings::SchemaFolder() const {
  return Config.FFolder.GetSchemaPath();
}

namespace {
QStringList& Flags() {
  static QStringList flags;
  return flags;
}
} // namespace

TFlagRegistrar::TFlagRegistrar(const char* Name) {
  Flags().append(QString::fromUtf8(Name));
}

TArgs::TArgs(const QStringList& Args) {
  for (int i = 0; i < Args.size(); ++i) {
    const QString& a = Args.at(i);
    if (Flags().contains(a)) {
      FOptions.insert(a, QString());
    } else if (a.startsWith(u'-') && a.size() > 1) {
      if (i + 1 >= Args.size()) throw TUsageError();
      const QString name = a == u"-o" ? QStringLiteral("--output") : a;
      FOptions.insert(name, Args.at(++i));
    } else {
      Positional.append(a);
    }
  }
}

void TArgs::Expect(std::initializer_list<const char*> Allowed, int PositionalCount) const {
  if (PositionalCount >= 0 && Positional.size() != PositionalCount) throw TUsageError();
  for (auto it = FOptions.keyBegin(); it != FOptions.keyEnd(); ++it) {
    bool known = false;
    for (const char* name : Allowed)
      if (*it == QLatin1String(name)) known = true;
    if (!known) throw TUsageError();
  }
}

QString TArgs::Value(const QString& Option) const {
  const QStringList all = Values(Option);
  return all.isEmpty() ? QString() : all.last();
}

QStringList TArgs::Values(const QString& Option) const {
  QStringList result = FOptions.values(Option); // newest first
  std::reverse(result.begin(), result.end());
  return result;
}

namespace {
QList<TCommand>& Registry() {
  static QList<TCommand> registry;
  return registry;
}
} // namespace

TCommandRegistrar::TCommandRegistrar(const char* Name, const char* Usage, TCommandFunc Func) {
  Registry().append({QString::fromUtf8(Name), QString::fromUtf8(Usage), std::move(Func)});
}

QList<TCommand> Commands() {
  QList<TCommand> result = Registry();
  std::sort(result.begin(), result.end(),
            [](const TCommand& a, const TCommand& b) { return a.Name < b.Name; });
  return result;
}

} // namespace qvcli
