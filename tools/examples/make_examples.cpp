// Writes the four example models offered on the first run.

#include "ExampleBuilder.h"
#include "foundation/Errors.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
  // Nothing is shown; the offscreen platform is enough for fonts.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // The macro is a string literal, so adjacent-literal concatenation builds the schema path at
  // compile time from the source data directory.
  const QString schemaDir = QStringLiteral(QV_SOURCE_DATA_DIR "/schema");
  // An optional first argument overrides the output directory; otherwise the models are written
  // into the source tree's examples folder.
  const QString outDir =
      argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(QV_SOURCE_DATA_DIR "/examples");
  // Each entry pairs the output file name, the target name handed to the builder, and the function
  // that fills in that model.
  struct Example {
    const char* File;
    const char* Target;
    void (*Build)(TExampleBuilder&);
  } examples[] = {
      {"Example1.qvm", "POSTGRESQL9", BuildExample1},
      {"Example2.qvm", "FIREBIRD2", BuildExample2},
      {"GradingExample.qvm", "MYSQL5", BuildGradingExample},
      {"AdventureWorks.qvm", "MSSQLSERVER2008", BuildAdventureWorks},
  };
  try {
    QDir().mkpath(outDir);
    for (const Example& e : examples) {
      // A fresh builder per entry keeps model state from carrying over between examples.
      TExampleBuilder builder(schemaDir, QString::fromLatin1(e.Target));
      e.Build(builder);
      const QString file = QDir(outDir).filePath(QString::fromLatin1(e.File));
      builder.Save(file, QString::fromLatin1(e.File));
      // Printing after each save lists, in native separators, only the paths written so far.
      std::printf("%s\n", qPrintable(QDir::toNativeSeparators(file)));
    }
  } catch (const std::exception& e) {
    // An exception stops the loop; files already saved stay in place and the exit code becomes 1.
    std::fprintf(stderr, "make_examples: %s\n", e.what());
    return 1;
  }
  return 0;
}
