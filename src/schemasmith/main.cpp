// The definition editor program.

#include "schemasmith/Main.h"

#include "foundation/Errors.h"
#include "foundation/Folders.h"
#include "foundation/Version.h"
#include "schemasmith/core/SchemaEditCore.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstring>

namespace {
// The manual page is made from this text; keep its headings.
constexpr const char* kHelpText =
    "Usage: schemasmith [target=FILE.ini] [model=NAME] [handle=TOKEN] [switch=SOA]\n"
    "Edit a target database definition: data types and their properties,\n"
    "auto-increment, indexes, script templates, reserved words, ADO types and the\n"
    "data-type mapping.\n"
    "\n"
    "Without arguments the editor starts empty; target= opens a definition file.\n"
    "quorvane starts it with model= and handle= to edit a model's own definition;\n"
    "each save then hands the definition back to the model window.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  the editor was closed\n";

// --help and --version are answered before any window system is needed.
bool AnswerInfoOption(int argc, char** argv) {
  if (argc != 2) return false;
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::fputs(kHelpText, stdout);
    return true;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("schemasmith %s\n", QvVersion);
    return true;
  }
  return false;
}
} // namespace

int main(int argc, char** argv) {
  if (AnswerInfoOption(argc, argv)) return 0;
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
