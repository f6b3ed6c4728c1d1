#include "cli/CliSupport.h"

#include "foundation/Errors.h"
#include "foundation/XML.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QV_CLI_FREE_MODELS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_CLI_FREE_MODELS 1
#endif
#endif

namespace qvcli {

TWithout ParseWithout(const QStringList& Values) {
  TWithout w;
  for (const QString& value : Values)
    for (const QString& part : value.split(QLatin1Char(','))) {
      const QString kind = part.trimmed().toLower();
      if (kind == u"user-triggers")
        w.UserTriggers = true;
      else if (kind == u"routines")
        w.Routines = true;
      else if (kind == u"views")
        w.Views = true;
      else if (kind == u"model-script")
        w.ModelScript = true;
      else
        throw EQvError(QStringLiteral("Unknown kind for --without: \"%1\" (one of user-triggers, "
                                      "routines, views, model-script)")
                           .arg(part.trimmed()));
    }
  return w;
}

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
// Never freed itself, so that the holders stay reachable until the end.
std::vector<TModelHolder*>& KeptHolders() {
  static auto* kept = new std::vector<TModelHolder*>;
  return *kept;
}
} // namespace

TModelHolder& NewModelHolder() {
  std::vector<TModelHolder*>& kept = KeptHolders();
  kept.reserve(kept.size() + 1);
  auto holder = std::make_unique<TModelHolder>();
  kept.push_back(holder.get());
  return *holder.release();
}

void KeepDocumentsUntilExit() {
#ifndef QV_CLI_FREE_MODELS
  TXMLDocument::LeaveTreesToExit();
#endif
}

bool FreeAtExit() {
#ifdef QV_CLI_FREE_MODELS
  return true;
#else
  return false;
#endif
}

void FreeModelHolders() {
#ifdef QV_CLI_FREE_MODELS
  std::vector<TModelHolder*>& kept = KeptHolders();
  // Later holders may refer to earlier ones' objects: newest first.
  while (!kept.empty()) {
    delete kept.back();
    kept.pop_back();
  }
#endif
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
