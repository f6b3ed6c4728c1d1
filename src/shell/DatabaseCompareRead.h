#pragma once
// The database of a model window's connection read into a scratch model for
// a comparison. Apart from the compare headers: the catalogue has kind names
// of its own.

#include "dbaccess/CompareRead.h"

#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;
class TConfig;
class TModelHolder;
class TModelWindow;
class TShellPrompts;

// Reads every non-system schema of Window's connection into Target, which
// carries the model's definition; without a connection the browser is offered
// first. The catalogue is read on a thread of its own under a progress window
// that shows each phase and can cancel; Target is only filled once the read
// is complete. False when the user cancelled; a failure raises EQvError.
// OnWaiting is called with the progress window while the read runs, at least
// once.
bool ReadConnectionDatabase(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                            TModelWindow* Window, TModelHolder& Target, TDatabaseReadParts& Parts,
                            QString& DestName,
                            const std::function<void(QProgressDialog&)>& OnWaiting = {});
