#pragma once

#include <QStringView>

// Whether a name from outside (a definition, settings, a command line) is a bare
// file name that stays inside the folder it is joined to: no folder separators,
// not "." or "..", no control characters.
bool IsPlainFileName(QStringView name);
