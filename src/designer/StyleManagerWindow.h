#pragma once
// The style manager window: the style groups with the current one selected,
// the group commands, and saving and applying styles to the selected objects
// of the active page.

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class TDesignPage;
class TModelHolder;
class TStyleManager;

class TfrmStyleManager : public QDialog {
  Q_OBJECT
public:
  TfrmStyleManager(TStyleManager& Styles, QWidget* Parent = nullptr);

  // The model and page the style commands work on; none disables them.
  std::function<TModelHolder*()> Holder;
  // Called after styles were applied: measure and repaint.
  std::function<void()> OnApplied;
  // Prompts; tests replace them.
  std::function<bool(const QString& Caption, const QString& Label, QString& Value)> AskName;
  std::function<bool(const QString& Question)> Confirm;

  void Rebuild();
  bool NewGroup();
  bool RenameGroup();
  bool DeleteGroup();
  void SaveStyle();
  void ApplyStyle();
  QListWidget* List() const { return FList; }

private:
  TDesignPage* ActivePage() const;
  void Store();
  TStyleManager& FStyles;
  QListWidget* FList = nullptr;
  QLabel* FCurrent = nullptr;
};
