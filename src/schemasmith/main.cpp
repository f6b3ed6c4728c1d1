// The definition editor program.

#include "schemasmith/Main.h"

#include "foundation/Errors.h"
#include "foundation/Folders.h"
#include "schemasmith/core/SchemaEditCore.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("schemasmith"));
  QApplication::setApplicationDisplayName(QString::fromLatin1(kEditorTitle));
  QApplication::setDesktopFileName(QStringLiteral("schemasmith"));
  SetErrorReporter([](const QString& Message) {
    QMessageBox::critical(QApplication::activeWindow(), QString::fromLatin1(kEditorTitle), Message);
  });
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  TfrmMain window(TFolderBases::FromSystem(), arguments);
  window.show();
  return QApplication::exec();
}
