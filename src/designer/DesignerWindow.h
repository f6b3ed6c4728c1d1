#pragma once
// The window around the designer control: a tool bar of modes, a page list,
// and one popup menu per kind of object.

#include "designer/DbDesigner.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QAction;
class QActionGroup;
class QListWidget;
class QMenu;
class QToolBar;

class TfrmDesigner : public QWidget {
  Q_OBJECT

public:
  explicit TfrmDesigner(TModelHolder* Holder, QWidget* Parent = nullptr);

  TDbDesigner* Designer() const { return FDesigner; }
  QToolBar* ToolBar() const { return FToolBar; }
  QListWidget* PageList() const { return FPageList; }
  // The tool button of a mode; the relationship modes have two (plain and many to many).
  QAction* ModeAction(TDesignMode Mode, bool ManyToMany = false) const;
  // The popup menu of a kind; the page menu for dotPageMenu.
  static constexpr int dotPageMenu = -1;
  QMenu* PopupMenu(int Kind) const { return FMenus.value(Kind); }

  // Opens the editor of the current object (undo step, cancel restores).
  void EditSelected();
  // Deletes the selection, asking first when the settings say so.
  // Reached as TDbDesigner::SelectDelete takes it.
  void DeleteSelectionCommand(const QSet<QString>* Reached = nullptr);
  // The question for deleting the selection: what is deleted, and what goes
  // with it from the model (relationships, foreign-key columns) or is left
  // naming it (views whose SQL names a deleted table).
  QString DeleteQuestion() const;
  // Refuses the main page, asks, then deletes under the step "Delete page".
  void DeletePageCommand();
  // A model display option: one undo step, the change, modified, repaint.
  void ChangeModelOption(const std::function<void(TModel&)>& Change);
  void RefreshPageList();
  void ShowPageList(bool Visible);

  // Asks a yes/no question; the host installs its prompt, tests answer directly.
  std::function<bool(const QString& Question)> OnConfirm;
  // Lets the host add its own commands to a popup menu before it shows.
  std::function<void(QMenu* Menu, TDesignObject* Object)> OnPreparePopup;
  // The last menu shown by the popup event (tests look at it without a loop).
  QMenu* LastPopup() const { return FLastPopup; }
  // When false the popup is chosen but not executed (tests).
  bool ExecPopups = true;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QAction* AddMode(const QString& Name, const QString& Text, TDesignMode Mode, bool ManyToMany,
                   const QString& Letter);
  void BuildMenus();
  QMenu* NewMenu(int Kind, const QString& Name);
  void ModeChanged();
  void ShowPopup(TDesignObject* Object, QPoint ScreenPos);

  TDbDesigner* FDesigner;
  QToolBar* FToolBar;
  QListWidget* FPageList;
  QActionGroup* FModeGroup;
  QHash<QString, QAction*> FLetters;
  QHash<int, QMenu*> FMenus;
  QMenu* FLastPopup = nullptr;
  bool FUpdatingList = false;
};
