// The definition editor's window, driven as a user would: started with the
// arguments the model window gives, it renames the type DATE to DATE2 by
// typing, inserts a type GEOTYPE and saves with Ctrl+S. Exits with 0 when the
// save (and so the model window's conversion) succeeded.

#include "foundation/Errors.h"
#include "foundation/Folders.h"
#include "schemasmith/DataTypeDefEdit.h"
#include "schemasmith/Main.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int errors = 0;
  SetErrorReporter([&errors](const QString& Message) {
    ++errors;
    std::fprintf(stderr, "%s\n", Message.toUtf8().constData());
  });
  TfrmMain window(TFolderBases::FromSystem(), QApplication::arguments().mid(1));
  window.show();
  window.activateWindow();
  if (!QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }))
    return 3;
  window.Pages()->setCurrentIndex(1);
  QListWidget* list = window.DataTypes()->List();
  const auto found = list->findItems(QStringLiteral("DATE"), Qt::MatchExactly);
  if (found.isEmpty()) return 4;
  list->setCurrentItem(found.first());
  auto* name = window.findChild<QLineEdit*>(QStringLiteral("edtDataType"));
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, QStringLiteral("date2"));
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("btnTypeInsert")),
                    Qt::LeftButton);
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, QStringLiteral("geotype"));
  auto* templ = window.findChild<QLineEdit*>(QStringLiteral("edtTemplate"));
  templ->setFocus();
  templ->selectAll();
  QTest::keyClicks(templ, QStringLiteral("GEOMETRY"));
  // Linked mode names the model in the caption.
  if (!window.windowTitle().endsWith(QStringLiteral(" - Example2.qvm"))) return 5;
  QTest::keyClick(templ, Qt::Key_S, Qt::ControlModifier);
  return errors == 0 ? 0 : 2;
}
