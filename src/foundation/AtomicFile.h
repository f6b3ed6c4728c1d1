#pragma once
// Every writer of the system goes through here: the data goes to a temporary
// file beside the target, is flushed and then renamed over it, so a failed or
// interrupted save never destroys the previous file.

#include <QByteArray>
#include <QString>

// Raises EQvError with a readable message when the file cannot be written.
void WriteFileAtomic(const QString& fileName, const QByteArray& data);
// Reads a whole file; raises EQvError when it cannot be read.
QByteArray ReadWholeFile(const QString& fileName);
