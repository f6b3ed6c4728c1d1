#pragma once
// One open model: the window owns the model holder for as long as it is open,
// shows the active page and lets the user pick the page.

#include "dbaccess/Connection.h"
#include "designer/DbDesigner.h"
#include "model/InterfaceControl.h"

#include <QSet>
#include <QWidget>

#include <memory>

class QLabel;
class QTabBar;
class TConnection;
class TConfig;
class TDesignPage;
class TDbDesigner;
class TfrmDesigner;
class TResultList;
struct TWriterItem;

class TModelWindow : public QWidget, public TModelListener {
  Q_OBJECT

public:
  TModelWindow(int DesignerId, TConfig& Config, QWidget* Parent = nullptr);
  ~TModelWindow() override;

  TModelHolder* Holder() const { return FHolder.get(); }
  TDbDesigner* View() const;
  TfrmDesigner* DesignerWindow() const { return FDesignerWindow; }
  // The designer follows the editor settings; called again after Options.
  void ApplySettings(TConfig& Config);
  QTabBar* PageTabs() const { return FPageTabs; }

  // The full path once loaded or saved; a bare "New Model N.qvm" before.
  QString FileName() const { return FHolder->FileName(); }
  void SetFileName(const QString& Value);
  bool HasFolder() const;
  QString DisplayName() const;
  bool Modified() const { return FHolder->Modified(); }
  void SetModified(bool Value);

  // Loads a model file; on failure the exception passes on and the caller
  // frees the window.
  void LoadFromFile(const QString& FileName);
  // Writes the file and takes its name; the model counts as saved.
  void SaveToFile(const QString& FileName);

  TDesignPage* ActivePage() const;
  void SetActivePage(TDesignPage* Page);
  // The page list changed (names, pages added or removed).
  void RefreshPages();

  // Edit commands on the active page.
  void EditSelected();
  void SelectAll();
  void DeleteSelection();
  void Undo();
  // The page commands of the designer's page menu, for the main menu.
  void NewPage();
  void DeletePage();
  void Redo();
  void Cut();
  void Copy();
  void Paste();

  // A tool window changed the model: marked modified and every view follows;
  // Redraw measures and paints the page again.
  void ModelEdited(bool Redraw);
  // The whole model was converted to another definition: objects are new.
  void ModelConverted();

  // The validation and search results under the diagram, made on first use.
  TResultList* Results();
  // Shows the object of a result: its page, selected and scrolled into view.
  // Domains and sequences have no page; the host is asked to show their list.
  void LocateResult(const TWriterItem& Item);

  // The window's own open connection ("connect"); none until connected.
  TConnection* Connection() const { return FConnection.get(); }
  void SetConnection(std::unique_ptr<TConnection> Value);
  QLabel* ConnectionStatus() const { return FConnectionStatus; }

  // TModelListener
  void ModelChanged() override;

  // While changed() is emitted for a change confined to some objects (an
  // undo or redo that read only those anew, a delete), their identifiers and
  // those of the objects their update reached; none when anything may have
  // changed.
  const QSet<QString>* ChangedObjects() const { return FChangedObjects; }

  // On a large model the tool windows are filled after the designer's first
  // paint of it, so the diagram shows first: until then they stay apart from
  // this window, then `changed` tells them to follow.
  void DeferToolsUntilPainted();
  bool ToolsDeferred() const { return FToolsDeferred; }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

signals:
  void modifiedChanged();
  void changed();
  void fileNameChanged();
  void zoomChanged(int Index);
  // The designer changed the model (a move, a resize...): a new undo step.
  void edited();
  // A result names a domain, sequence or generator (Type of the writer item).
  void showListObject(int Type, const QString& ObjectID);

private:
  // After the whole model was read again (load, undo): page objects are new.
  void ModelReplaced(int PageID);
  // After an undo or redo: the views follow what the holder put back, and
  // show PageID when the whole model was read again.
  void Restored(int PageID);
  // Emits changed() with ChangedObjects() set to Objects.
  void EmitChanged(const QSet<QString>* Objects);
  void SyncPageTabs();
  void RebuildPageTabs();

  std::unique_ptr<TModelHolder> FHolder;
  TfrmDesigner* FDesignerWindow;
  QTabBar* FPageTabs;
  TResultList* FResults = nullptr;
  // Selection changes reach the main window's command states.
  TDesignerEvent FDesignerEvent;
  std::unique_ptr<TConnection> FConnection;
  QLabel* FConnectionStatus;
  bool FUpdatingTabs = false;
  bool FLastModified = false;
  bool FLoading = false;
  bool FToolsDeferred = false;
  // An undo or redo is running: the views follow once it is done.
  bool FRestoring = false;
  // A command that tells its change once at its end is running: selection
  // changes within it are told with that (the tool windows look once).
  bool FNoticeAtEnd = false;
  const QSet<QString>* FChangedObjects = nullptr;
};
