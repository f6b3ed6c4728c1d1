// The database side of quorvane-cli compare, kept apart from the compare
// headers (the catalogue has kind names of its own).
#pragma once

#include "cli/CliSupport.h"
#include "dbaccess/CompareRead.h"

#include <QString>
#include <QStringList>

#include <memory>

class TModelHolder;
class TSchema2;

namespace qvcli {

// The database of Connection (its schemata Schemata, or every non-system one)
// read into Holder, which already carries the model's definition.
TDatabaseReadParts ReadDatabaseForCompare(TCliSettings& Settings, const QString& Connection,
                                          const QStringList& Schemata, TModelHolder& Holder);

// The same read begun before the model is loaded: the catalogue is read on a
// thread of its own, with the definition taken from the head of ModelFile,
// while this thread loads the model. Without a definition found there the
// read waits for Finish.
class TEarlyDatabaseRead {
public:
  TEarlyDatabaseRead(TCliSettings& Settings, const QString& Connection, const QStringList& Schemata,
                     const QString& ModelFile);
  // A read still running is cancelled and waited for.
  ~TEarlyDatabaseRead();
  TEarlyDatabaseRead(const TEarlyDatabaseRead&) = delete;
  TEarlyDatabaseRead& operator=(const TEarlyDatabaseRead&) = delete;

  // The records imported into Holder, which carries the loaded model's
  // definition. Read again here when the early read used another definition.
  TDatabaseReadParts Finish(TModelHolder& Holder);

private:
  struct TState;
  std::unique_ptr<TState> FState;
};

// The definition a model file carries, from the part of the file before its
// objects; false when the file does not start that way (an older format, say).
bool ReadModelFileDefinition(const QString& FileName, TSchema2& Definition);

} // namespace qvcli
