#pragma once
// The main window of quorvane: the frame that holds the model windows, menus and
// tool windows, runs start-up and shut-down and routes every command to the
// current model window or to the dialog that owns the work.

#include "shell/Prompts.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Kept out of this header: the comparison and the catalogue name their kinds alike.
enum TCompareMode : int;
struct TCompareOptions;
class TfrmCompareDiagram;
class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QMenu;
class QProgressDialog;
class QTabWidget;
class TConfig;
class TModel;
class TModelHolder;
class TModelWindow;
class TSchema2;
class TToolWindows;

class TfrmMain : public QMainWindow {
  Q_OBJECT

public:
  // Prompts default to the ordinary dialogs.
  explicit TfrmMain(TConfig& config, std::unique_ptr<TShellPrompts> prompts = nullptr,
                    QWidget* parent = nullptr);
  ~TfrmMain() override;

  TConfig& Config() { return FConfig; }

  // Reopens the desktop (only without Files) and then opens Files.
  void Startup(const QStringList& Files);
  // Open requests of a second start: "[Open("file")]" lines.
  void HandleOpenRequests(const QStringList& Lines);

  // The commands; each reports its own error and answers whether it was done.
  bool NewModel();
  bool OpenModelDialog();
  bool OpenModel(const QString& FileName);
  // From this many tables and relationships an opened model shows its diagram
  // before the tool windows are filled.
  void SetDeferToolsFrom(int Objects) { FDeferToolsFrom = Objects; }
  bool Save(TModelWindow* Window);
  bool SaveAs(TModelWindow* Window);
  bool SaveAll();
  bool CloseWindow(TModelWindow* Window);
  bool CloseAll();
  // Converts a copy of the current model to another target, in a new window.
  bool TranslateModelCommand();
  // Converts the current model itself to another target, as one undo step.
  bool ConvertModelCommand();

  // The comparisons of the current model and its version archive.
  bool CompareWithFile();
  bool CompareWithDatabase();
  bool VersionControl();
  // The compare window over Window's model and the model of FileName.
  void CompareWithModelFile(TModelWindow* Window, const QString& FileName, const QString& Caption,
                            TCompareMode Mode, const QString& DestName);
  // Reads the database of the open connection into Target, which carries the
  // model's definition; answers false when the user cancelled. DestName takes
  // the connection's name, Options what was read. Without a reader there is
  // no connection.
  using TDatabaseReader =
      std::function<bool(TModelHolder& Target, TCompareOptions& Options, QString& DestName)>;
  void SetDatabaseReader(TDatabaseReader Reader) { FDatabaseReader = std::move(Reader); }
  // The default reader: the model window's connection (offered when none is open).
  void ReadWindowDatabase(TModelWindow* Window, TModelHolder& Target, TCompareOptions& Options,
                          QString& DestName);
  // Called with each compare window before it is shown (tests drive it).
  std::function<void(TfrmCompareDiagram&)> FOnCompareWindow;
  // Called with the progress window while the database is read (tests drive it).
  std::function<void(QProgressDialog&)> FOnCompareReading;

  int WindowCount() const;
  TModelWindow* Window(int Index) const;
  TModelWindow* CurrentWindow() const;
  void SetCurrentWindow(TModelWindow* Window);
  QTabWidget* Tabs() const { return FTabs; }
  QComboBox* ZoomSelector() const { return FZoom; }
  QAction* Action(const QString& Name) const;
  QLabel* StatusPanel(int Index) const;
  int DesignerId() const { return FDesignerId; }
  TToolWindows* ToolWindows() const { return FToolWindows; }
  // The keyboard-shortcut document, made from the menus as built; the build writes
  // it beside the program (quorvane --write-shortcuts FILE).
  QString ShortcutListHtml() const;
  // Where the help documents are looked for first (tests; the program's own folders follow).
  void SetHelpFolder(const QString& Folder) { FHelpFolder = Folder; }

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  void CreateActions();
  void CreateMenus();
  void CreateToolbars();
  void CreateDocks();
  void CreateStatusBar();
  void RestoreLayout();
  void StoreLayout();

  QAction* AddCommand(QMenu* Menu, const QString& Name, const QString& Text,
                      const QKeySequence& Shortcut, std::function<void()> Work, bool NeedsModel);
  QAction* AddLater(QMenu* Menu, const QString& Name, const QString& Text,
                    const QKeySequence& Shortcut = {});
  void AddOptionToggle(QMenu* Menu, const QString& Name, const QString& Text, bool TModel::*Field);
  // Runs Work, shows its error once and answers whether it ended without one.
  bool Run(const std::function<void()>& Work);
  // The target the user picks, loaded into Dest; false when none was picked or it failed to load.
  bool ChooseTarget(const QString& Caption, TSchema2& Dest);

  TModelWindow* CreateModelWindow();
  void AddWindowTab(TModelWindow* Window);
  void RemoveWindow(TModelWindow* Window);
  TModelWindow* FindWindow(const QString& FileName) const;
  QStringList WindowFileNames() const;
  void WindowChanged();
  void UpdateCaption(TModelWindow* Window);
  void UpdateActions();
  void UpdateRecentMenu();
  void UpdateToolWindows();
  void UpdateStatus();
  void OpenHelpDocument(const QString& FileName);

  void ModelProperties();
  void PageProperties();
  void GenerateDatabase();
  void Options();
  // Writes the settings and applies them to every open model window.
  void SettingsChanged();
  void ChangeDisplayOption(const std::function<void(class TModel&)>& Change);

  TConfig& FConfig;
  std::unique_ptr<TShellPrompts> FPrompts;
  TDatabaseReader FDatabaseReader;
  QTabWidget* FTabs = nullptr;
  QComboBox* FZoom = nullptr;
  QList<QAction*> FModelActions;
  QList<QAction*> FRecentActions;
  std::vector<std::pair<QAction*, bool TModel::*>> FOptionToggles;
  QList<QLabel*> FStatusPanels;
  QDockWidget* FDockObjectBrowser = nullptr;
  QDockWidget* FDockNavigator = nullptr;
  QDockWidget* FDockComments = nullptr;
  QDockWidget* FDockDomains = nullptr;
  QDockWidget* FDockSequences = nullptr;
  QDockWidget* FDockGenerators = nullptr;
  QDockWidget* FDockTodo = nullptr;
  TToolWindows* FToolWindows = nullptr;
  QMenu* FFileMenu = nullptr;
  QAction* FRecentSeparator = nullptr;
  int FDesignerId = 0;
  QString FHelpFolder;
  bool FStartup = false;
  int FDeferToolsFrom = 1000;
  TModelWindow* FLoadingWindow = nullptr;
  bool FClosing = false;
};
