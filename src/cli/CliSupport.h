// Shared pieces of the quorvane-cli commands.
#pragma once

#include "foundation/UnitConfig.h"

#include <QList>
#include <QMultiMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class TModelHolder;

namespace qvcli {

constexpr int kDone = 0;
constexpr int kError = 1;
constexpr int kUsage = 2;

// Thrown for a malformed command line; main prints the usage text and exits 2.
class TUsageError {};

void Print(const QString& Text);

// Settings as the program sees them, read without writing anything back.
struct TCliSettings {
  TConfig Config;
  TCliSettings();
  QString SchemaFolder() const;
};

// Options that take no value ("--hints"), registered by their commands.
struct TFlagRegistrar {
  explicit TFlagRegistrar(const char* Name);
};

// Options ("-o FILE", "--target SHORT", repeatable "--option K=V") and
// positional arguments of one command. Every option takes one value.
class TArgs {
public:
  explicit TArgs(const QStringList& Args);
  QStringList Positional;
  // Fails with a usage error for an option not in Allowed or a wrong number
  // of positional arguments (-1: any number).
  void Expect(std::initializer_list<const char*> Allowed, int PositionalCount) const;
  QString Value(const QString& Option) const;      // last given, empty when absent
  QStringList Values(const QString& Option) const; // in command-line order
  bool Has(const QString& Option) const { return FOptions.contains(Option); }

private:
  QMultiMap<QString, QString> FOptions; // "-o" is stored as "--output"
};

using TCommandFunc = std::function<int(const TArgs&)>;

// Commands register themselves from their own source files.
struct TCommand {
  QString Name;
  QString Usage; // "generate MODEL.qvm [-o CREATE.sql]   what it does"
  TCommandFunc Func;
};

struct TCommandRegistrar {
  TCommandRegistrar(const char* Name, const char* Usage, TCommandFunc Func);
};

// What --without leaves out: code written in some product's own language,
// which a converted model still carries unreviewed.
struct TWithout {
  bool UserTriggers = false;
  bool Routines = false;
  bool Views = false;
  bool ModelScript = false;
};
TWithout ParseWithout(const QStringList& Values);

// A model for a command. Each command runs once and the process ends: freeing
// a large model object by object costs a good part of a whole run, so the
// holders stay until exit, reachable from here. Builds with the sanitizers
// free them in FreeModelHolders, so those checks still see every object go.
TModelHolder& NewModelHolder();
// At the end of main, after the command: frees the holders only where the
// sanitizers watch; elsewhere the process exit gives their memory back.
void FreeModelHolders();
// Before the last large document of a command is written: outside the
// sanitizer builds, its tree is left to the process exit as well.
void KeepDocumentsUntilExit();
// Whether objects whose destructors only free memory are to be freed before
// the exit (the sanitizer builds), rather than left to it.
bool FreeAtExit();

// All registered commands, sorted by name.
QList<TCommand> Commands();

} // namespace qvcli
