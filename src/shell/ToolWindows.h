#pragma once
// The docked tool windows of the main window: object browser, model navigator,
// comment window, the domain, sequence and generator lists and the to-do list.
// Each follows the current model window: it registers a listener with that
// window's designer while attached and changes the model only through the
// holder, one undo step per change.

#include "designer/DbDesigner.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class TDomain;
class TModelWindow;
class TObjectData;
class TSequence;
struct TTodoItem;

// What a tool window points at, kept by identifier: undo reads the model
// again and every object pointer goes stale.
struct TModelRef {
  enum TKind {
    rkNone,
    rkModel,
    rkTable,
    rkView,
    rkRelationship,
    rkRoutineGroup,
    rkDomain,
    rkSequence,
    rkGenerator,
    rkPage,
    rkGroup
  };
  TKind Kind = rkNone;
  QString ID;
  bool operator==(const TModelRef&) const = default;
};

// Base of the tool windows: the attached model window and the listener.
class TToolWindow : public QWidget {
  Q_OBJECT

public:
  explicit TToolWindow(QWidget* Parent = nullptr);
  ~TToolWindow() override;

  TModelWindow* ModelWindow() const { return FWindow; }
  // Attaches to Window's designer (none: shows nothing).
  void SetModelWindow(TModelWindow* Window);
  // The model changed: show it again.
  virtual void Refresh() = 0;
  // Refresh, in place of the one due after the designer's last update bracket.
  void RefreshNow() {
    FDeferred.stop();
    Refresh();
  }

protected:
  virtual void Attached() {}
  // Before the window goes or changes: pending edits are committed.
  virtual void Detaching() {}
  virtual void DesignerSelectionChanged() {}
  // After a change made here: the model is marked modified and every view
  // follows; Redraw measures and paints the page again.
  void ModelEdited(bool Redraw);
  // Runs a command of the window; an error is reported once.
  bool Run(const std::function<void()>& Work);

  QPointer<TModelWindow> FWindow;
  TDesignerEvent FEvent;
  QTimer FDeferred;
};

// The model's objects by kind; a click selects and shows the object, a
// double-click opens its editor.
class TObjectBrowser : public TToolWindow {
  Q_OBJECT

public:
  explicit TObjectBrowser(QWidget* Parent = nullptr);

  QTreeWidget* Tree() const { return FTree; }
  void SetAutoExpand(bool Value) { FAutoExpand = Value; }
  void Refresh() override;
  // The row of an object, none when it is not listed.
  QTreeWidgetItem* FindItem(const TModelRef& Ref) const;
  static TModelRef ItemRef(const QTreeWidgetItem* Item);
  // What a click and a double-click on the row do.
  void ShowItem(QTreeWidgetItem* Item);
  void EditItem(QTreeWidgetItem* Item);

signals:
  // A domain, sequence or generator row was picked.
  void objectPicked(const TModelRef& Ref);

protected:
  void Attached() override;

private:
  struct TEntry {
    TModelRef Ref;
    QString Text;
    bool operator==(const TEntry&) const = default;
  };
  QList<TEntry> Entries() const;
  // The row of a definition of a design kind.
  static TEntry DesignEntry(TModelRef::TKind Kind, TObjectData* Data);
  // The entries of the groups other than the design kinds', appended.
  void AppendOtherGroups(QList<TEntry>& Result) const;
  // Entries() after a change confined to the objects of Changed: the rows
  // shown with only those made again. False when that cannot stand for a
  // full build (nothing shown yet, or a row among others of the same text).
  bool ChangedEntries(const QSet<QString>& Changed, QList<TEntry>& Result) const;
  static QTreeWidgetItem* NewItem(const TEntry& Entry);
  // Makes every row anew.
  void Rebuild(const QList<TEntry>& Entries);
  // Changes only the rows whose entries differ from those shown.
  void Patch(const QList<TEntry>& Entries);
  TDesignObject* DesignObject(const TModelRef& Ref) const;

  QTreeWidget* FTree;
  QList<TEntry> FShown;
  bool FAutoExpand = false;
  bool FFirstFill = true;
  bool FStale = true;
};

// The active page in miniature with the visible area as a rectangle; pressing
// or dragging in it scrolls the designer there.
class TModelNavigator : public TToolWindow {
  Q_OBJECT

public:
  explicit TModelNavigator(QWidget* Parent = nullptr);
  ~TModelNavigator() override;

  QSize sizeHint() const override { return {240, 180}; }
  void Refresh() override;
  // Renders the page now instead of after the short delay.
  void UpdatePicture();
  const QImage& Picture() const { return FPicture; }
  // How many times the whole picture was drawn, for checking that a change
  // patches it instead.
  int WholeDrawings() const { return FWholeDrawings; }
  // The visible area of the designer in model units, as last shown.
  QRect ViewArea() const { return FViewArea; }
  // The part of the page shown, in model units: the objects with a margin and
  // the visible area, so that a small diagram on a large page is not lost.
  QRect ShownArea() const { return FShown; }
  // Where the shown area is drawn in this widget, and the conversions.
  QRect PictureRect() const;
  QPoint ToModel(QPoint WidgetPoint) const;
  QRect ToWidget(const QRect& ModelRect) const;

protected:
  void Attached() override;
  void Detaching() override;
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

private:
  void UpdateViewArea();
  QRect WantedArea() const;
  void ScrollTo(QPoint WidgetPoint);
  // How the picture maps the shown area.
  TCanvasInfo PictureInfo() const;
  // Draws again only where the objects of Ids were or are; false when the
  // picture cannot be patched.
  bool RepaintChanged(const QSet<QString>& Ids);

  QImage FPicture;
  // The model rectangles the widget maps and the picture covers; they differ
  // for the moment between a scroll beyond the objects and the next render.
  QRect FShown;
  QRect FPictureArea;
  TDesignPage* FPicturePage = nullptr;
  // While the frame is dragged the picture keeps its scale under the mouse.
  bool FHeld = false;
  QRect FViewArea;
  QTimer FRenderTimer;
  // Where each object of the picture lay when it was drawn, by identifier.
  QHash<QString, QRect> FDrawn;
  // The picture shows the last change already: the designer's paint that
  // reports it need not have it drawn again.
  bool FPictureCurrent = false;
  int FWholeDrawings = 0;
};

// The comment of the selected object, editable. Leaving the editor or a short
// pause commits a change as one step "Edit Comments".
class TCommentWindow : public TToolWindow {
  Q_OBJECT

public:
  explicit TCommentWindow(QWidget* Parent = nullptr);

  QPlainTextEdit* Editor() const { return FEditor; }
  QLabel* Caption() const { return FCaption; }
  const TModelRef& Target() const { return FTarget; }
  // Shows the comment of Ref; a pending change of the previous one is kept.
  void SetTarget(const TModelRef& Ref);
  // Commits the edited text; answers whether the model changed.
  bool Commit();
  void Refresh() override;

protected:
  void Attached() override;
  void Detaching() override;
  void DesignerSelectionChanged() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // The target's comment and its caption; false when it has none.
  bool ReadComment(QString& Text, QString& Caption) const;
  void WriteComment(const QString& Text);
  TModelRef SelectionTarget() const;

  QLabel* FCaption;
  QPlainTextEdit* FEditor;
  QTimer FIdle;
  TModelRef FTarget;
  bool FLoading = false;
  bool FDirty = false;
};

// The model's domains, sequences or generators, with the usage of the one
// selected and New, Edit and Delete.
class TObjectListWindow : public TToolWindow {
  Q_OBJECT

public:
  enum TListKind { lkDomains, lkSequences, lkGenerators };
  TObjectListWindow(TListKind Kind, QWidget* Parent = nullptr);

  TListKind Kind() const { return FKind; }
  QListWidget* List() const { return FList; }
  QListWidget* UsageList() const { return FUsage; }
  QLabel* UsageCaption() const { return FUsageCaption; }
  QPushButton* NewButton() const { return FNew; }
  QPushButton* EditButton() const { return FEdit; }
  QPushButton* DeleteButton() const { return FDelete; }
  // Selects the row of the object with that identifier.
  void SelectObject(const QString& ID);
  void NewObject();
  void EditCurrent();
  void DeleteSelected();
  void Refresh() override;

signals:
  void objectPicked(const TModelRef& Ref);

private:
  TModelRef::TKind RefKind() const;
  QList<QPair<QString, QString>> Entries() const;
  TDomain* Domain(const QString& ID) const;
  TSequence* Sequence(const QString& ID) const;
  QString CurrentID() const;
  void UpdateUsage();
  void UpdateButtons();

  TListKind FKind;
  QListWidget* FList;
  QLabel* FUsageCaption;
  QListWidget* FUsage;
  QPushButton* FNew;
  QPushButton* FEdit;
  QPushButton* FDelete;
  QList<QPair<QString, QString>> FShown;
};

// One to-do item in a small dialog.
class TTodoItemDialog : public QDialog {
  Q_OBJECT

public:
  // Owners and Categories are offered in the two choosers.
  TTodoItemDialog(QWidget* Parent, const TTodoItem& Item, const QStringList& Owners,
                  const QStringList& Categories);

  void Apply(TTodoItem& Item) const;
  QComboBox* Owner() const { return FOwner; }
  QComboBox* Category() const { return FCategory; }
  QSpinBox* Priority() const { return FPriority; }
  QLineEdit* Description() const { return FDescription; }
  QPlainTextEdit* Comments() const { return FComments; }
  QCheckBox* Completed() const { return FCompleted; }

private:
  QComboBox* FOwner;
  QComboBox* FCategory;
  QSpinBox* FPriority;
  QLineEdit* FDescription;
  QPlainTextEdit* FComments;
  QCheckBox* FCompleted;
};

// The model's to-do list with New, Edit and Delete.
class TTodoWindow : public TToolWindow {
  Q_OBJECT

public:
  explicit TTodoWindow(QWidget* Parent = nullptr);

  QTreeWidget* List() const { return FList; }
  QPushButton* NewButton() const { return FNew; }
  QPushButton* EditButton() const { return FEdit; }
  QPushButton* DeleteButton() const { return FDelete; }
  void NewItem();
  void EditCurrent();
  void DeleteSelected();
  void Refresh() override;

private:
  void UpdateButtons();

  QTreeWidget* FList;
  QPushButton* FNew;
  QPushButton* FEdit;
  QPushButton* FDelete;
};

// All tool windows of the main window, wired to each other.
class TToolWindows : public QObject {
  Q_OBJECT

public:
  explicit TToolWindows(QObject* Parent = nullptr);
  ~TToolWindows() override;

  TObjectBrowser* Browser() const { return FBrowser; }
  TModelNavigator* Navigator() const { return FNavigator; }
  TCommentWindow* Comments() const { return FComments; }
  TObjectListWindow* Domains() const { return FDomains; }
  TObjectListWindow* Sequences() const { return FSequences; }
  TObjectListWindow* Generators() const { return FGenerators; }
  TTodoWindow* Todo() const { return FTodo; }

  // Follows Window (none: every tool window empties).
  void SetModelWindow(TModelWindow* Window);
  void Refresh();
  // Edits still being typed go into the model now (before a save or close).
  void CommitPending();

private:
  QList<TToolWindow*> All() const;
  void Pick(const TModelRef& Ref);

  // The widgets go with the docks that hold them; these only point at them.
  QPointer<TObjectBrowser> FBrowser;
  QPointer<TModelNavigator> FNavigator;
  QPointer<TCommentWindow> FComments;
  QPointer<TObjectListWindow> FDomains;
  QPointer<TObjectListWindow> FSequences;
  QPointer<TObjectListWindow> FGenerators;
  QPointer<TTodoWindow> FTodo;
  bool FSwitching = false;
};
