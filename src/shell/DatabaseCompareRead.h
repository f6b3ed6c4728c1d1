#pragma once
// The database of a model window's connection read into a scratch model for
// a comparison. Apart from the compare headers: the catalogue has kind names
// of its own.

#include <QString>

class QWidget;
class TConfig;
class TModelHolder;
class TModelWindow;
class TShellPrompts;

// Which parts of tables were read, so that what the product's reader cannot
// read is not compared.
struct TDatabaseReadParts {
  bool Indexes = true;
  bool CheckConstraints = true;
  bool Triggers = true;
  bool ForeignKeys = true;
};

// Reads every non-system schema of Window's connection into Target, which
// carries the model's definition; without a connection the browser is offered
// first. False when the user cancelled; a failure raises EQvError.
bool ReadConnectionDatabase(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                            TModelWindow* Window, TModelHolder& Target, TDatabaseReadParts& Parts,
                            QString& DestName);
