#include <QGuiApplication>
#include <QLocale>

#include <gtest/gtest.h>

// Model objects measure text, which needs fonts: a GUI application, offscreen
// unless told otherwise. Dates in scripts are written in the C locale so that
// expected texts do not depend on the machine.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
