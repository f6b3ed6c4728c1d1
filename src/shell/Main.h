#pragma once
// The main window of quorvane: the frame that holds the model windows, menus and
// tool windows, and owns the settings for the program run.

#include <QMainWindow>

class TConfig;

class TfrmMain : public QMainWindow {
  Q_OBJECT

public:
  explicit TfrmMain(TConfig& config, QWidget* parent = nullptr);

  TConfig& Config() { return FConfig; }

private:
  void CreateMenus();

  TConfig& FConfig;
};
