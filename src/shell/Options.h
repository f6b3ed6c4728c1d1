#pragma once
// The settings dialog: the user's options, the folder locations and the
// default target database of new models.

#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class TConfig;

class TfrmOptions : public QDialog {
  Q_OBJECT

public:
  TfrmOptions(QWidget* Parent, TConfig& Config);

  // Writes the edited values into Config.
  void Apply(TConfig& Config) const;
  QComboBox* DefaultTargetBox() const { return FDefaultTarget; }

private:
  QComboBox* FDefaultTarget = nullptr;
  std::vector<std::function<void(TConfig&)>> FWriters;
};
