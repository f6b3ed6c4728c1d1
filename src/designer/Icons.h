#pragma once

#include <QIcon>
#include <QString>

// The program's own icons (data/icons, compiled in), by file name without ".svg":
// commands ("save"), designer modes ("mode-table") and object kinds ("kind-view").
// A null icon for a name that has none.
QIcon QvIcon(const QString& Name);
