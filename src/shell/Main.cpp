#include "shell/Main.h"

#include "foundation/UnitConfig.h"

#include <QAction>
#include <QKeySequence>
#include <QMenuBar>

TfrmMain::TfrmMain(TConfig& config, QWidget* parent) : QMainWindow(parent), FConfig(config) {
  setWindowTitle(QStringLiteral("Quorvane 7"));
  setObjectName(QStringLiteral("frmMain"));
  CreateMenus();
  resize(1024, 768);
}

void TfrmMain::CreateMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  QAction* exitAction = file->addAction(QStringLiteral("&Exit"));
  exitAction->setObjectName(QStringLiteral("actExit"));
  exitAction->setShortcuts(
      {QKeySequence(Qt::ALT | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_Q)});
  exitAction->setMenuRole(QAction::QuitRole);
  connect(exitAction, &QAction::triggered, this, &QWidget::close);
}
