/*
 * The main window holds one tab per open model window and builds its menus, toolbars, docks and
 * status panels from named commands. Every command runs through Run, so a thrown error becomes a
 * report instead of leaving the slot. Commands that need a model are collected and are enabled
 * only while a model tab is current. WindowChanged, UpdateActions, UpdateToolWindows and
 * UpdateStatus bring the shared widgets up to date whenever the current tab, a model's state or a
 * setting changes. Opening, creating, translating, comparing, saving and closing models go through
 * the prompts object, and the layout, recent files and open desktop are written back to the shared
 * TConfig.
 */
#include "shell/Main.h"

#include "designer/DbDesigner.h"
#include "designer/DesignerWindow.h"
#include "designer/Icons.h"
#include "editors/EditorSupport.h"
#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "foundation/Version.h"
#include "model/Conversion.h"
#include "model/ConversionReport.h"
#include "model/DbRoutine.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/Model.h"
#include "model/ModelFile.h"
#include "model/Validation.h"
#include "schema/Schema2.h"
#include "shell/CompareDiagram.h"
#include "shell/ConnectionWindows.h"
#include "shell/CsvImportExport.h"
#include "shell/DataTypeConversion.h"
#include "shell/DatabaseCompareRead.h"
#include "shell/DiagramOutput.h"
#include "shell/GenerateDatabase.h"
#include "shell/ModelChecks.h"
#include "shell/ModelProperties.h"
#include "shell/ModelScriptEditor.h"
#include "shell/ModelWindow.h"
#include "shell/Options.h"
#include "shell/PageCompletion.h"
#include "shell/PageProperties.h"
#include "shell/Prompts.h"
#include "shell/QueryToolsLink.h"
#include "shell/RenameObjectsDialog.h"
#include "shell/SchemaConfigLink.h"
#include "shell/ShellSupport.h"
#include "shell/TableSQL.h"
#include "shell/TemplateList.h"
#include "shell/ToolWindows.h"
#include "shell/VersionControl.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

namespace {
const QString kAppTitle = QStringLiteral("Quorvane 7");
const QString kLaterTip = QStringLiteral("Not available in this version");
// Five panels: 0 shows the page name, 1 the object count, 2 the schema name and 3 the modified
// mark, all set by UpdateStatus; 4 is the stretching panel for the loading message.
constexpr int kStatusPanels = 5;
constexpr int kLoadPanel = 4;

} // namespace

TfrmMain::TfrmMain(TConfig& config, std::unique_ptr<TShellPrompts> prompts, QWidget* parent)
    : QMainWindow(parent), FConfig(config), FPrompts(std::move(prompts)) {
  // From here on FPrompts is never null, so the commands dereference it without checking.
  if (!FPrompts) FPrompts = std::make_unique<TDialogPrompts>();
  // "Edit..." and double-clicks reach the object editors through the model.
  InstallObjectEditors();
  SetScriptTemplateFolder(FConfig.FFolder.GetScriptTemplatePath());
  setWindowTitle(kAppTitle);
  setObjectName(QStringLiteral("frmMain"));
  // The window starts by filling the primary screen's available area. RestoreLayout later restores
  // only the toolbar and dock state, not this geometry.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    setGeometry(screen->availableGeometry());

  FTabs = new QTabWidget(this);
  FTabs->setObjectName(QStringLiteral("tabModels"));
  FTabs->setTabsClosable(true);
  FTabs->setDocumentMode(true);
  FTabs->setMovable(false);
  setCentralWidget(FTabs);
  connect(FTabs, &QTabWidget::currentChanged, this, [this] { WindowChanged(); });
  // Window returns null for a tab that is not a model window, so a close request on such a tab
  // does nothing.
  connect(FTabs, &QTabWidget::tabCloseRequested, this, [this](int Index) {
    if (auto* w = Window(Index)) CloseWindow(w);
  });

  // The order matters. CreateToolbars and CreateDocks look up actions and the View menu by object
  // name, so the menus must exist first. RestoreLayout then needs the named toolbars and docks to
  // be in place.
  CreateMenus();
  CreateToolbars();
  CreateDocks();
  CreateStatusBar();
  RestoreLayout();
  UpdateRecentMenu();
  // Tab signals during construction are ignored until this point. The first WindowChanged then
  // finds no tab and disables every model command.
  FStartup = true;
  WindowChanged();
}

TfrmMain::~TfrmMain() {
  // The model windows go with the tab strip; nothing is to follow them then.
  FTabs->disconnect(this);
  // The tool windows drop their link to a model window before the tabs and their windows are
  // destroyed along with the main window.
  FToolWindows->SetModelWindow(nullptr);
}

// ---------------------------------------------------------------- building

QAction* TfrmMain::AddCommand(QMenu* Menu, const QString& Name, const QString& Text,
                              const QKeySequence& Shortcut, std::function<void()> Work,
                              bool NeedsModel) {
  // Every command is a child QAction named Name, which is how Action() finds it through findChild
  // later. Work runs inside Run, so failures are reported and the command simply ends.
  auto* action = new QAction(Text, this);
  action->setObjectName(Name);
  if (!Shortcut.isEmpty()) action->setShortcut(Shortcut);
  // Main-window shortcuts only while the main window itself is active.
  action->setShortcutContext(Qt::WindowShortcut);
  connect(action, &QAction::triggered, this, [this, Work = std::move(Work)] { Run(Work); });
  // UpdateActions enables these only while a model tab is current, and then refines a few of them.
  if (NeedsModel) FModelActions << action;
  if (Menu) Menu->addAction(action);
  // The action is also added to the window itself, so its shortcut is live even when Menu is null.
  addAction(action);
  return action;
}

QAction* TfrmMain::AddLater(QMenu* Menu, const QString& Name, const QString& Text,
                            const QKeySequence& Shortcut) {
  // A placeholder: it is disabled, has no slot, and is neither added to the window nor to
  // FModelActions, so UpdateActions never enables it.
  auto* action = new QAction(Text, this);
  action->setObjectName(Name);
  if (!Shortcut.isEmpty()) action->setShortcut(Shortcut);
  action->setEnabled(false);
  action->setToolTip(kLaterTip);
  action->setStatusTip(kLaterTip);
  if (Menu) Menu->addAction(action);
  return action;
}

void TfrmMain::AddOptionToggle(QMenu* Menu, const QString& Name, const QString& Text,
                               bool TModel::*Field) {
  // Field points to a bool member of TModel. Each trigger flips that member in the current model
  // through ChangeDisplayOption, which records an undo step first. The pair is kept so
  // UpdateActions can set the check mark from the model.
  QAction* action = AddCommand(
      Menu, Name, Text, {},
      [this, Field] { ChangeDisplayOption([Field](TModel& m) { m.*Field = !(m.*Field); }); }, true);
  action->setCheckable(true);
  FOptionToggles.emplace_back(action, Field);
}

void TfrmMain::CreateMenus() {
  // Commands call model() when triggered, not when they are built, so they act on whichever tab is
  // current at that moment. Model commands are disabled when there is no tab, so the pointer is
  // not null when they run.
  const auto model = [this] { return CurrentWindow(); };
  // File
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  FFileMenu = file;
  AddCommand(
      file, QStringLiteral("actNew"), QStringLiteral("&New"), QKeySequence::New,
      [this] { NewModel(); }, false);
  AddCommand(
      file, QStringLiteral("actOpen"), QStringLiteral("&Open..."), QKeySequence::Open,
      [this] { OpenModelDialog(); }, false);
  AddCommand(
      file, QStringLiteral("actSave"), QStringLiteral("&Save"), QKeySequence::Save,
      [this, model] { Save(model()); }, true);
  AddCommand(
      file, QStringLiteral("actSaveAs"), QStringLiteral("Save &As..."), {},
      [this, model] { SaveAs(model()); }, true);
  AddCommand(
      file, QStringLiteral("actSaveAll"), QStringLiteral("Sa&ve All"), {}, [this] { SaveAll(); },
      true);
  file->addSeparator();
  AddCommand(
      file, QStringLiteral("actSaveImage"), QStringLiteral("Save as &Image..."), {},
      [this, model] { DiagramOutput::SaveAsImage(model(), FConfig, this); }, true);
  AddCommand(
      file, QStringLiteral("actVersionControl"), QStringLiteral("Version Control..."), {},
      [this] { VersionControl(); }, true);
  QMenu* import = file->addMenu(QStringLiteral("Import"));
  AddCommand(
      import, QStringLiteral("actImportCsv"), QStringLiteral("Comma-separated Values (*.csv)"), {},
      [this] {
        TModelWindow* w = CurrentWindow();
        // The import dialog changes the model directly; only a reported import marks it modified
        // and refreshes it.
        TfrmCsvImport dialog(this, *FPrompts, w->Holder());
        dialog.exec();
        if (!dialog.Imported()) return;
        w->SetModified(true);
        w->ModelChanged();
      },
      true);
  QMenu* exportMenu = file->addMenu(QStringLiteral("Export"));
  AddCommand(
      exportMenu, QStringLiteral("actExportCsv"), QStringLiteral("Comma-separated Values (*.csv)"),
      {},
      [this] {
        TfrmCsvExport dialog(this, *FPrompts, CurrentWindow()->Holder());
        dialog.exec();
      },
      true);
  file->addSeparator();
  QAction* closeAction = AddCommand(
      file, QStringLiteral("actClose"), QStringLiteral("&Close"), {},
      [this, model] { CloseWindow(model()); }, true);
  // Ctrl+F4 is often taken by the desktop; Ctrl+W as well.
  closeAction->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)});
  AddCommand(
      file, QStringLiteral("actCloseAll"), QStringLiteral("C&lose All"), {}, [this] { CloseAll(); },
      true);
  file->addSeparator();
  AddCommand(
      file, QStringLiteral("actPrint"), QStringLiteral("&Print..."), QKeySequence::Print,
      [this, model] { DiagramOutput::Print(model(), FConfig, this); }, true);
  FRecentSeparator = file->addSeparator();
  // There are MaxRecent fixed slots, and each reads its file name when triggered. When the list
  // changes the slots need no rebuilding; UpdateRecentMenu only updates their captions and
  // visibility.
  for (int i = 0; i < TConfig::MaxRecent; ++i) {
    QAction* recent = AddCommand(
        file, QStringLiteral("actRecent%1").arg(i), QString(), {},
        [this, i] {
          const QString name = FConfig.GetRecent(i);
          // An empty slot is hidden by UpdateRecentMenu; if it is triggered anyway it does
          // nothing.
          if (!name.isEmpty()) OpenModel(name);
        },
        false);
    FRecentActions << recent;
  }
  file->addSeparator();
  QAction* exitAction = AddCommand(
      file, QStringLiteral("actExit"), QStringLiteral("&Exit"), {}, [this] { close(); }, false);
  exitAction->setShortcuts(
      {QKeySequence(Qt::ALT | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_Q)});
  // On platforms with an application menu, Qt moves Exit there under its standard quit entry.
  exitAction->setMenuRole(QAction::QuitRole);

  // Edit
  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("mnuEdit"));
  AddCommand(
      edit, QStringLiteral("actUndo"), QStringLiteral("&Undo"), QKeySequence::Undo,
      [this, model] { model()->Undo(); }, true);
  // The tool button keeps its short caption so that the bar does not shift; the
  // step's name is in the menu and the tool tip.
  Action(QStringLiteral("actUndo"))->setIconText(QStringLiteral("Undo"));
  QAction* redo = AddCommand(
      edit, QStringLiteral("actRedo"), QStringLiteral("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y),
      [this, model] { model()->Redo(); }, true);
  // Redo keeps both the Ctrl+Y and the Ctrl+Shift+Z conventions.
  redo->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  redo->setIconText(QStringLiteral("Redo"));
  edit->addSeparator();
  AddCommand(
      edit, QStringLiteral("actCut"), QStringLiteral("Cut"), QKeySequence::Cut,
      [this, model] { model()->Cut(); }, true);
  AddCommand(
      edit, QStringLiteral("actCopy"), QStringLiteral("&Copy"), QKeySequence::Copy,
      [this, model] { model()->Copy(); }, true);
  AddCommand(
      edit, QStringLiteral("actPaste"), QStringLiteral("&Paste"), QKeySequence::Paste,
      [this, model] { model()->Paste(); }, true);
  AddCommand(
      edit, QStringLiteral("actDelete"), QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete),
      [this, model] { model()->DeleteSelection(); }, true);
  AddCommand(
      edit, QStringLiteral("actSelectAll"), QStringLiteral("Select &All"), QKeySequence::SelectAll,
      [this, model] { model()->SelectAll(); }, true);
  edit->addSeparator();
  AddCommand(
      edit, QStringLiteral("actEditObject"), QStringLiteral("Edit..."), QKeySequence(Qt::Key_F2),
      [model] { model()->EditSelected(); }, true);
  AddCommand(
      edit, QStringLiteral("actScreenCapture"), QStringLiteral("Screen Capture"),
      QKeySequence(Qt::SHIFT | Qt::Key_F3),
      [this, model] {
        QGuiApplication::clipboard()->setPixmap(model()->View()->viewport()->grab());
      },
      true);
  edit->addSeparator();
  AddCommand(
      edit, QStringLiteral("actAlign"), QStringLiteral("&Align..."), {},
      [this, model] { PageCompletion::Align(model(), this); }, true);
  AddCommand(
      edit, QStringLiteral("actAlignToGrid"), QStringLiteral("Align to Grid"), {},
      [model] { PageCompletion::AlignToGrid(model()); }, true);
  AddCommand(
      edit, QStringLiteral("actResize"), QStringLiteral("&Resize..."), {},
      [this, model] { PageCompletion::Resize(model(), this); }, true);
  AddCommand(
      edit, QStringLiteral("actAutoSize"), QStringLiteral("Auto &Size"), {},
      [model] { PageCompletion::AutoSize(model()); }, true);
  AddCommand(
      edit, QStringLiteral("actAutoLayout"), QStringLiteral("Auto Layout..."), {},
      [this] { AutoLayoutWindow(this, FConfig, CurrentWindow()); }, true);
  QMenu* completion = edit->addMenu(QStringLiteral("Page Completion"));
  AddCommand(
      completion, QStringLiteral("actCopyToPage"), QStringLiteral("Copy to Page..."), {},
      [this, model] { PageCompletion::CopyToPage(model(), FConfig, this); }, true);
  AddCommand(
      completion, QStringLiteral("actAddModelObjects"), QStringLiteral("Add Model Objects..."), {},
      [this, model] { PageCompletion::AddModelObjects(model(), FConfig, this); }, true);
  AddCommand(
      completion, QStringLiteral("actAddRelatedTables"), QStringLiteral("Add Related Tables"), {},
      [this, model] { PageCompletion::AddRelatedTables(model(), FConfig, this, false); }, true);
  AddCommand(
      completion, QStringLiteral("actAddRelatedTablesDialog"),
      QStringLiteral("Add Related Tables Dialog..."), {},
      [this, model] { PageCompletion::AddRelatedTables(model(), FConfig, this, true); }, true);
  AddCommand(
      completion, QStringLiteral("actAddMissingRelationships"),
      QStringLiteral("Add Missing Relationships"), {},
      [model] { PageCompletion::AddMissingRelationships(model()); }, true);
  AddCommand(
      completion, QStringLiteral("actRemoveObjects"), QStringLiteral("Remove Objects from Model"),
      {}, [model] { PageCompletion::RemoveObjects(model()); }, true);

  // View
  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  view->setObjectName(QStringLiteral("mnuView"));
  // Both are settings of every designer, kept in the settings file.
  QAction* grid = AddCommand(
      view, QStringLiteral("actDisplayGrid"), QStringLiteral("Display Grid"), {},
      [this] {
        // When triggered fires, a checkable action already shows its new state. Example: with
        // style 3, checking the box leaves 3 as it is; unchecking sets 0, and checking again gives
        // 2.
        const bool on = Action(QStringLiteral("actDisplayGrid"))->isChecked();
        // Switched on again the grid takes squares, the default style.
        if (on != (FConfig.FGridStyle != 0)) FConfig.FGridStyle = on ? 2 : 0;
        // SettingsChanged writes the settings file and applies the new setting to every open
        // designer.
        SettingsChanged();
      },
      false);
  grid->setCheckable(true);
  grid->setChecked(FConfig.FGridStyle != 0);
  QAction* preview = AddCommand(
      view, QStringLiteral("actPagePreview"), QStringLiteral("&Page Preview"), {},
      [this] {
        FConfig.FPagePreview = Action(QStringLiteral("actPagePreview"))->isChecked();
        SettingsChanged();
      },
      false);
  preview->setCheckable(true);
  preview->setChecked(FConfig.FPagePreview);
  // The dock toggles follow here; CreateDocks inserts them.
  view->addSeparator();
  // Zoom In moves to the previous zoom level and Zoom Out to the next. UpdateActions disables Zoom
  // In at index 0 and Zoom Out at the last index of kZoomFactors, so neither step leaves the
  // range.
  const auto zoomTo = [model](int Index) { model()->View()->ZoomToLevel(Index); };
  AddCommand(
      view, QStringLiteral("actZoomIn"), QStringLiteral("Zoom &In"),
      QKeySequence(Qt::CTRL | Qt::Key_I),
      [model, zoomTo] { zoomTo(model()->View()->ZoomIndex() - 1); }, true);
  // The keys every desktop program zooms with, besides the classic ones.
  Action(QStringLiteral("actZoomIn"))
      ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_I), QKeySequence(Qt::CTRL | Qt::Key_Plus),
                      QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  AddCommand(
      view, QStringLiteral("actZoomOut"), QStringLiteral("Zoom &Out"),
      QKeySequence(Qt::CTRL | Qt::Key_U),
      [model, zoomTo] { zoomTo(model()->View()->ZoomIndex() + 1); }, true);
  Action(QStringLiteral("actZoomOut"))
      ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_U), QKeySequence(Qt::CTRL | Qt::Key_Minus)});
  AddCommand(
      view, QStringLiteral("actZoomToFit"), QStringLiteral("Zoom to Fit"),
      QKeySequence(Qt::SHIFT | Qt::Key_F9), [model] { model()->View()->ZoomToFit(); }, true);
  AddCommand(
      view, QStringLiteral("actZoom100"), QStringLiteral("&Back to 100%"),
      QKeySequence(Qt::SHIFT | Qt::Key_F10), [model] { model()->View()->Zoom100(); }, true);
  Action(QStringLiteral("actZoom100"))
      ->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::CTRL | Qt::Key_0)});
  view->addSeparator();
  AddCommand(
      view, QStringLiteral("actSearch"), QStringLiteral("&Search..."),
      QKeySequence(Qt::CTRL | Qt::Key_F),
      [this, model] { ModelChecks::Search(model(), FConfig, this); }, true);
  AddCommand(
      view, QStringLiteral("actPageList"), QStringLiteral("Page-List"),
      QKeySequence(Qt::CTRL | Qt::Key_L),
      [model] {
        TfrmDesigner* d = model()->DesignerWindow();
        // This toggles the page list's visibility in the current designer.
        d->ShowPageList(!d->PageList()->isVisible());
      },
      true);
  AddCommand(
      view, QStringLiteral("actStyleManager"), QStringLiteral("Style Manager..."),
      QKeySequence(Qt::Key_F4),
      [this, model] { DiagramOutput::StyleManager(model(), FConfig, this); }, true);

  // Bookmark
  QMenu* bookmark = menuBar()->addMenu(QStringLiteral("&Bookmark"));
  bookmark->setObjectName(QStringLiteral("mnuBookmark"));
  // The designer itself takes Ctrl+1..5 and Ctrl+Shift+1..5 while it has the
  // focus.
  for (int i = 1; i <= 5; ++i)
    AddCommand(
        bookmark, QStringLiteral("actSetBookmark%1").arg(i),
        QStringLiteral("Set Bookmark %1").arg(i), {},
        [model, i] { model()->View()->SaveBookmark(i - 1); }, true);
  bookmark->addSeparator();
  for (int i = 1; i <= 5; ++i)
    AddCommand(
        bookmark, QStringLiteral("actGotoBookmark%1").arg(i),
        QStringLiteral("Go to Bookmark %1").arg(i), {},
        [model, i] { model()->View()->RestoreBookmark(i - 1); }, true);
  bookmark->addSeparator();
  AddCommand(
      bookmark, QStringLiteral("actClearBookmarks"), QStringLiteral("Clear All Bookmarks"), {},
      [model] { model()->View()->ClearBookMarks(); }, true);

  // Model
  QMenu* modelMenu = menuBar()->addMenu(QStringLiteral("&Model"));
  modelMenu->setObjectName(QStringLiteral("mnuModel"));
  QMenu* notation = modelMenu->addMenu(QStringLiteral("Notation"));
  // The group makes the notation actions exclusive, so exactly one of them shows a check mark.
  auto* notationGroup = new QActionGroup(this);
  // The menu order differs from the value order. Each action carries its value in data() and in
  // its name (Crowsfeet becomes actNotation1), and the qvNotation property lets UpdateActions find
  // it and check the one equal to the model's FNotation.
  const std::pair<const char*, int> notations[] = {{"Crows&feet", 1},
                                                   {"IDEF1X", 4},
                                                   {"&Cardinality", 2},
                                                   {"&Referential Integrity", 3},
                                                   {"Hide Notation", 0}};
  for (const auto& [text, value] : notations) {
    const int v = value;
    QAction* a = AddCommand(
        notation, QStringLiteral("actNotation%1").arg(v), QString::fromLatin1(text), {},
        [this, v] { ChangeDisplayOption([v](TModel& m) { m.FNotation = v; }); }, true);
    a->setCheckable(true);
    a->setData(v);
    a->setProperty("qvNotation", true);
    notationGroup->addAction(a);
  }
  notation->addSeparator();
  AddOptionToggle(notation, QStringLiteral("actRelRoles"), QStringLiteral("Relationship Roles"),
                  &TModel::FShowRelRole);
  AddOptionToggle(notation, QStringLiteral("actRelCaption"), QStringLiteral("Relationship Caption"),
                  &TModel::FShowRelCaption);
  QMenu* viewDisplay = modelMenu->addMenu(QStringLiteral("View Display"));
  AddOptionToggle(viewDisplay, QStringLiteral("actViewColumns"), QStringLiteral("Columns"),
                  &TModel::FViewColumns);
  AddOptionToggle(viewDisplay, QStringLiteral("actViewColumnDescription"),
                  QStringLiteral("Column Description"), &TModel::FViewColumnDescription);
  QMenu* tableDisplay = modelMenu->addMenu(QStringLiteral("Table Display"));
  auto* levelGroup = new QActionGroup(this);
  const char* levels[] = {"&Hide All", "&Column Name", "&Column Name+Datatype",
                          "&Column Name+Full Datatype"};
  // The four display levels work like the notations: values 0 to 3 in data(), found through the
  // qvDisplayLevel property and checked against FDisplayLevel.
  for (int v = 0; v < 4; ++v) {
    QAction* a = AddCommand(
        tableDisplay, QStringLiteral("actDisplayLevel%1").arg(v), QString::fromLatin1(levels[v]),
        {}, [this, v] { ChangeDisplayOption([v](TModel& m) { m.FDisplayLevel = v; }); }, true);
    a->setCheckable(true);
    a->setData(v);
    a->setProperty("qvDisplayLevel", true);
    levelGroup->addAction(a);
  }
  tableDisplay->addSeparator();
  AddOptionToggle(tableDisplay, QStringLiteral("actTableColumnDescription"),
                  QStringLiteral("Column Description"), &TModel::FTableColumnDescription);
  AddOptionToggle(tableDisplay, QStringLiteral("actKeysOnly"), QStringLiteral("Keys Only"),
                  &TModel::FKeysOnly);
  AddOptionToggle(tableDisplay, QStringLiteral("actIndexes"), QStringLiteral("&Indexes / Keys"),
                  &TModel::FIndexes);
  AddOptionToggle(tableDisplay, QStringLiteral("actCheckConstraints"),
                  QStringLiteral("Check Constraints"), &TModel::FShowTableCheckConstraints);
  AddOptionToggle(tableDisplay, QStringLiteral("actTriggers"), QStringLiteral("Triggers"),
                  &TModel::FShowTableTriggers);
  tableDisplay->addSeparator();
  AddOptionToggle(tableDisplay, QStringLiteral("actPKIndicator"), QStringLiteral("&PK Indicator"),
                  &TModel::FPKIndicatorVisible);
  AddOptionToggle(tableDisplay, QStringLiteral("actFKIndicator"), QStringLiteral("&FK Indicator"),
                  &TModel::FFKIndicatorVisible);
  AddOptionToggle(tableDisplay, QStringLiteral("actNNIndicator"), QStringLiteral("&NN Indicator"),
                  &TModel::FNNIndicatorVisible);
  modelMenu->addSeparator();
  // The list docks are tabbed behind the object browser and start hidden. Showing one is not
  // enough, so raise brings its tab to the front.
  AddCommand(
      modelMenu, QStringLiteral("actDomains"), QStringLiteral("Domains..."), {},
      [this] { FDockDomains->show(), FDockDomains->raise(); }, true);
  AddCommand(
      modelMenu, QStringLiteral("actGenerators"), QStringLiteral("Generators..."), {},
      [this] { FDockGenerators->show(), FDockGenerators->raise(); }, true);
  AddCommand(
      modelMenu, QStringLiteral("actSequences"), QStringLiteral("Sequences..."), {},
      [this] { FDockSequences->show(), FDockSequences->raise(); }, true);
  modelMenu->addSeparator();
  AddCommand(
      modelMenu, QStringLiteral("actValidate"), QStringLiteral("&Validate"),
      QKeySequence(Qt::Key_F9), [this, model] { ModelChecks::Validate(model(), FConfig); }, true);
  AddCommand(
      modelMenu, QStringLiteral("actTranslate"), QStringLiteral("&Translate / Duplicate..."), {},
      [this] { TranslateModelCommand(); }, true);
  AddCommand(
      modelMenu, QStringLiteral("actHtmlReport"), QStringLiteral("HTML Report..."), {},
      [this, model] { DiagramOutput::HtmlReport(model(), FConfig, this); }, true);
  // The command exists under the same object name either way, but it works only when the hook is
  // set; otherwise it is a disabled placeholder.
  if (QueryToolHooks().QueryBuilder)
    AddCommand(
        modelMenu, QStringLiteral("actQueryBuilder"), QStringLiteral("Query Builder..."), {},
        [this] { QueryToolHooks().QueryBuilder(this, FConfig, *FPrompts, CurrentWindow()); }, true);
  else
    AddLater(modelMenu, QStringLiteral("actQueryBuilder"), QStringLiteral("Query Builder..."));
  AddCommand(
      modelMenu, QStringLiteral("actSchemaConfiguration"),
      QStringLiteral("Schema Configuration..."), {},
      [this] { EditSchemaConfiguration(CurrentWindow(), *FPrompts); }, true);
  modelMenu->addSeparator();
  AddCommand(
      modelMenu, QStringLiteral("actNewPage"), QStringLiteral("New Page..."), {},
      [model] { model()->NewPage(); }, true);
  AddCommand(
      modelMenu, QStringLiteral("actDeletePage"), QStringLiteral("Delete Page"), {},
      [model] { model()->DeletePage(); }, true);
  AddCommand(
      modelMenu, QStringLiteral("actPageProperties"), QStringLiteral("Page Properties..."),
      QKeySequence(Qt::CTRL | Qt::Key_F3), [this] { PageProperties(); }, true);
  AddCommand(
      modelMenu, QStringLiteral("actModelProperties"), QStringLiteral("Model &Properties..."),
      QKeySequence(Qt::Key_F3), [this] { ModelProperties(); }, true);
  // The editor reports whether the script changed, and only a change marks the model modified and
  // refreshes it.
  const auto modelScript = [this](TfrmModelScriptEditor::TScriptKind Kind) {
    TModelWindow* w = CurrentWindow();
    if (!EditModelScript(this, FConfig, *FPrompts, w->Holder(), Kind)) return;
    w->SetModified(true);
    w->ModelChanged();
  };
  AddCommand(
      modelMenu, QStringLiteral("actModelCreateScript"), QStringLiteral("Model Create Script"), {},
      [modelScript] { modelScript(TfrmModelScriptEditor::skCreate); }, true);
  AddCommand(
      modelMenu, QStringLiteral("actModelDropScript"), QStringLiteral("Model Drop Script"), {},
      [modelScript] { modelScript(TfrmModelScriptEditor::skDrop); }, true);

  // Database
  QMenu* database = menuBar()->addMenu(QStringLiteral("&Database"));
  database->setObjectName(QStringLiteral("mnuDatabase"));
  AddCommand(
      database, QStringLiteral("actConnect"), QStringLiteral("&Connect..."), {},
      [this] { ConnectWindow(this, FConfig, *FPrompts, CurrentWindow()); }, true);
  if (QueryToolHooks().TableEditor)
    AddCommand(
        database, QStringLiteral("actTableEditor"), QStringLiteral("Table Editor..."), {},
        [this] { QueryToolHooks().TableEditor(this, FConfig, *FPrompts, CurrentWindow()); }, true);
  else
    AddLater(database, QStringLiteral("actTableEditor"), QStringLiteral("Table Editor..."));
  if (QueryToolHooks().ExecuteSql)
    AddCommand(
        database, QStringLiteral("actExecuteSql"), QStringLiteral("Execute SQL..."), {},
        [this] {
          QueryToolHooks().ExecuteSql(this, FConfig, *FPrompts, CurrentWindow(), QString());
        },
        true);
  else
    AddLater(database, QStringLiteral("actExecuteSql"), QStringLiteral("Execute SQL..."));
  database->addSeparator();
  AddCommand(
      database, QStringLiteral("actReverseEngineering"), QStringLiteral("Reverse Engineering..."),
      {}, [this] { ReverseEngineerWindow(this, FConfig, *FPrompts, CurrentWindow()); }, true);
  AddCommand(
      database, QStringLiteral("actCompareWithFile"), QStringLiteral("Compare with File..."), {},
      [this] { CompareWithFile(); }, true);
  AddCommand(
      database, QStringLiteral("actCompareWithDatabase"),
      QStringLiteral("Compare with Database..."), {}, [this] { CompareWithDatabase(); }, true);
  database->addSeparator();
  AddCommand(
      database, QStringLiteral("actGenerateDatabase"), QStringLiteral("Generate Database..."),
      QKeySequence(Qt::Key_F10), [this] { GenerateDatabase(); }, true);

  // Tools
  QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
  tools->setObjectName(QStringLiteral("mnuTools"));
  AddCommand(
      tools, QStringLiteral("actOptions"), QStringLiteral("Options..."), {}, [this] { Options(); },
      false);
  tools->addSeparator();
  AddCommand(
      tools, QStringLiteral("actRenameObjects"), QStringLiteral("&Rename Objects..."), {},
      [this] {
        TModelWindow* w = CurrentWindow();
        TfrmRenameObjects dialog(this, *FPrompts, w->Holder());
        // Only an accepted rename marks the model modified; cancelling leaves its modified state
        // as it was.
        if (dialog.exec() != QDialog::Accepted) return;
        w->SetModified(true);
        w->ModelChanged();
      },
      true);
  AddCommand(
      tools, QStringLiteral("actSchemaConversion"), QStringLiteral("Schema Conversion..."), {},
      [this] { ConvertModelCommand(); }, true);
  AddCommand(
      tools, QStringLiteral("actDataTypeConversion"), QStringLiteral("Data Type Conversion..."), {},
      [this] {
        TModelWindow* w = CurrentWindow();
        if (!ConvertDataTypes(this, *FPrompts, w->Holder())) return;
        w->SetModified(true);
        w->ModelChanged();
      },
      true);
  AddCommand(
      tools, QStringLiteral("actScriptTemplates"), QStringLiteral("Script &Templates..."), {},
      [this] {
        // Script templates also work without a model: with no tab open, the explorer gets an empty
        // template file name.
        const TModelWindow* w = CurrentWindow();
        TfrmTemplateExplorer explorer(this, FConfig, *FPrompts,
                                      w ? w->Holder()->Schema2()->TemplateFile() : QString());
        explorer.exec();
      },
      false);
  tools->addSeparator();
  // Access databases cannot be created here; an SQLite file takes their place.
  AddCommand(
      tools, QStringLiteral("actCreateDatabaseFile"), QStringLiteral("Create Database File..."), {},
      [this] { CreateDatabaseFile(this, FConfig, *FPrompts); }, false);

  // Help
  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  AddCommand(
      help, QStringLiteral("actHelpIndex"), QStringLiteral("Help &Index..."),
      QKeySequence::HelpContents,
      [this] { OpenHelpDocument(QStringLiteral("quorvane_help.html")); }, false);
  AddCommand(
      help, QStringLiteral("actKeyboardShortcuts"), QStringLiteral("&Keyboard Shortcuts..."), {},
      [this] { OpenHelpDocument(QStringLiteral("quorvane_shortcuts.html")); }, false);
  help->addSeparator();
  AddCommand(
      help, QStringLiteral("actAbout"), QStringLiteral("&About..."), {},
      [this] {
        QMessageBox::about(this, QStringLiteral("About Quorvane 7"),
                           QStringLiteral("<b>Quorvane 7</b><br>Version %1<br><br>"
                                          "Database modelling.")
                               .arg(QString::fromLatin1(QvVersion)));
      },
      false)
      ->setMenuRole(QAction::AboutRole);
}

void TfrmMain::CreateToolbars() {
  // The words stay in the menus and as tool tips.
  const std::pair<const char*, const char*> icons[] = {{"actNew", "new"},
                                                       {"actOpen", "open"},
                                                       {"actSave", "save"},
                                                       {"actPrint", "print"},
                                                       {"actUndo", "undo"},
                                                       {"actRedo", "redo"},
                                                       {"actCut", "cut"},
                                                       {"actCopy", "copy"},
                                                       {"actPaste", "paste"},
                                                       {"actDelete", "delete"},
                                                       {"actZoomIn", "zoom-in"},
                                                       {"actZoomOut", "zoom-out"},
                                                       {"actZoomToFit", "zoom-fit"},
                                                       {"actZoom100", "zoom-100"},
                                                       {"actSearch", "search"},
                                                       {"actValidate", "validate"},
                                                       {"actGenerateDatabase", "generate"},
                                                       {"actOptions", "options"},
                                                       {"actHelpIndex", "help"},
                                                       {"actNewPage", "kind-page"},
                                                       {"actDomains", "kind-domain"},
                                                       {"actSequences", "kind-sequence"},
                                                       {"actGenerators", "kind-generator"}};
  // Action() returns null for an unknown name, so every name here must match one created in
  // CreateMenus.
  for (const auto& [action, icon] : icons)
    Action(QString::fromLatin1(action))->setIcon(QvIcon(QString::fromLatin1(icon)));

  QToolBar* standard = addToolBar(QStringLiteral("Standard"));
  standard->setObjectName(QStringLiteral("tbStandard"));
  for (const char* name : {"actNew", "actOpen", "actSave"})
    standard->addAction(Action(QString::fromLatin1(name)));
  standard->addSeparator();
  for (const char* name : {"actCut", "actCopy", "actPaste", "actUndo"})
    standard->addAction(Action(QString::fromLatin1(name)));

  QToolBar* zoom = addToolBar(QStringLiteral("Zoom"));
  zoom->setObjectName(QStringLiteral("tbZoom"));
  // The zoom box lists the captions in level order, so an item's index is the zoom level index
  // used by the views.
  FZoom = new QComboBox(zoom);
  FZoom->setObjectName(QStringLiteral("cbZoom"));
  FZoom->addItems(ZoomCaptions());
  FZoom->setMaxVisibleItems(FZoom->count());
  FZoom->setCurrentIndex(kDefaultZoomIndex);
  FZoom->setToolTip(QStringLiteral("Zoom"));
  zoom->addWidget(FZoom);
  for (const char* name : {"actZoomIn", "actZoomOut", "actZoomToFit", "actZoom100"})
    zoom->addAction(Action(QString::fromLatin1(name)));
  // activated fires only when the user makes a choice, not on setCurrentIndex. Syncing the box
  // from a model's zoomChanged therefore does not zoom the view again.
  connect(FZoom, &QComboBox::activated, this, [this](int Index) {
    if (TModelWindow* w = CurrentWindow()) w->View()->ZoomToLevel(Index);
  });
}

void TfrmMain::CreateDocks() {
  // Docks can sit only at the left or right edge. Each one is named so saveState and restoreState
  // can match it.
  const auto makeDock = [this](const QString& Name, const QString& Caption, QWidget* Content) {
    auto* dock = new QDockWidget(Caption, this);
    dock->setObjectName(Name);
    dock->setWidget(Content);
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    return dock;
  };
  FToolWindows = new TToolWindows(this);
  FToolWindows->Browser()->SetAutoExpand(FConfig.FObjectBrowserAutoExpand);
  FDockObjectBrowser = makeDock(QStringLiteral("dockObjectBrowser"),
                                QStringLiteral("Object Browser"), FToolWindows->Browser());
  FDockNavigator = makeDock(QStringLiteral("dockModelNavigator"), QStringLiteral("Model Navigator"),
                            FToolWindows->Navigator());
  FDockComments = makeDock(QStringLiteral("dockCommentWindow"), QStringLiteral("Comment Window"),
                           FToolWindows->Comments());
  FDockDomains =
      makeDock(QStringLiteral("dockDomains"), QStringLiteral(" Domains"), FToolWindows->Domains());
  FDockSequences = makeDock(QStringLiteral("dockSequences"), QStringLiteral(" Sequences"),
                            FToolWindows->Sequences());
  FDockGenerators = makeDock(QStringLiteral("dockGenerators"), QStringLiteral(" Generators"),
                             FToolWindows->Generators());
  FDockTodo =
      makeDock(QStringLiteral("dockTodoList"), QStringLiteral("To-Do List"), FToolWindows->Todo());

  // "dockpanelpos": 0 left, otherwise right.
  const Qt::DockWidgetArea area =
      FConfig.FDockPanelPos == 0 ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea;
  addDockWidget(area, FDockObjectBrowser);
  addDockWidget(area, FDockNavigator);
  addDockWidget(area, FDockComments);
  // The four lists share the object browser's tab group and start hidden. The Model menu commands
  // and showListObject show and raise them.
  for (QDockWidget* list : {FDockDomains, FDockSequences, FDockGenerators, FDockTodo}) {
    addDockWidget(area, list);
    tabifyDockWidget(FDockObjectBrowser, list);
    list->hide();
  }
  FDockObjectBrowser->raise();
  // The width is never below 120 pixels, so a stored width of 0 or less still gives a usable
  // panel.
  resizeDocks({FDockObjectBrowser}, {std::max(120, FConfig.FDockPanelWidth)}, Qt::Horizontal);

  // View menu toggles, after "&Page Preview"; the to-do list after "Page-List".
  QMenu* view = findChild<QMenu*>(QStringLiteral("mnuView"));
  // The action is inserted before the item that follows Before. When Before is the last item, a
  // null target appends the action at the end.
  const auto insertAfter = [view](QAction* Before, QAction* Action) {
    const QList<QAction*> items = view->actions();
    const qsizetype at = items.indexOf(Before);
    view->insertAction(at + 1 < items.size() ? items.at(at + 1) : nullptr, Action);
  };
  QAction* before = Action(QStringLiteral("actPagePreview"));
  // Each toggle goes after the one inserted before it, so they follow Page Preview in this order.
  const std::pair<QDockWidget*, const char*> toggles[] = {{FDockNavigator, "Model &Navigator"},
                                                          {FDockObjectBrowser, "&Object Browser"},
                                                          {FDockComments, "&Comment Window"}};
  for (const auto& [dock, text] : toggles) {
    QAction* toggle = dock->toggleViewAction();
    toggle->setText(QString::fromLatin1(text));
    // The name follows the dock's: dockModelNavigator minus its first four letters gives
    // actModelNavigator.
    toggle->setObjectName(QStringLiteral("act") + dock->objectName().mid(4));
    insertAfter(before, toggle);
    before = toggle;
  }
  QAction* todo = FDockTodo->toggleViewAction();
  todo->setText(QStringLiteral("To-Do List..."));
  todo->setObjectName(QStringLiteral("actTodoList"));
  todo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
  // Like the other commands, it is added to the window so its Ctrl+T shortcut is live.
  addAction(todo);
  insertAfter(Action(QStringLiteral("actPageList")), todo);
}

void TfrmMain::CreateStatusBar() {
  for (int i = 0; i < kStatusPanels; ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("pnlStatus%1").arg(i));
    // The load panel is wider and takes all the spare width; the other four keep a minimum of 90
    // pixels.
    panel->setMinimumWidth(i == kLoadPanel ? 200 : 90);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addWidget(panel, i == kLoadPanel ? 1 : 0);
    FStatusPanels << panel;
  }
}

void TfrmMain::RestoreLayout() {
  // An empty entry means no layout was ever stored, so the built layout stays.
  if (FConfig.FToolbars.isEmpty()) return;
  // A stored layout that no longer fits is ignored.
  restoreState(QByteArray::fromBase64(FConfig.FToolbars.toLatin1()));
}

void TfrmMain::StoreLayout() {
  // The toolbar and dock state is kept as Base64 text in the settings, which is what RestoreLayout
  // decodes.
  FConfig.FToolbars = QString::fromLatin1(saveState().toBase64());
  FConfig.FDockPanelPos = dockWidgetArea(FDockObjectBrowser) == Qt::LeftDockWidgetArea ? 0 : 1;
  // A width of 0 keeps the width stored earlier, so CreateDocks still gets a usable value.
  if (FDockObjectBrowser->width() > 0) FConfig.FDockPanelWidth = FDockObjectBrowser->width();
}

// ---------------------------------------------------------------- helpers

bool TfrmMain::Run(const std::function<void()>& Work) {
  // EAbort is a silent cancel that gives false without a report. EQvError and standard exceptions
  // are reported and also give false. Any other exception type passes through to the caller.
  try {
    Work();
    return true;
  } catch (const EAbort&) {
  } catch (const EQvError& e) {
    ReportError(e.Message());
  } catch (const std::exception& e) {
    ReportError(QString::fromLocal8Bit(e.what()));
  }
  return false;
}

QAction* TfrmMain::Action(const QString& Name) const {
  return findChild<QAction*>(Name);
}

QLabel* TfrmMain::StatusPanel(int Index) const {
  // QList::value gives null for an index outside 0..4 instead of failing.
  return FStatusPanels.value(Index);
}

int TfrmMain::WindowCount() const {
  return FTabs->count();
}

TModelWindow* TfrmMain::Window(int Index) const {
  return qobject_cast<TModelWindow*>(FTabs->widget(Index));
}

TModelWindow* TfrmMain::CurrentWindow() const {
  return qobject_cast<TModelWindow*>(FTabs->currentWidget());
}

void TfrmMain::SetCurrentWindow(TModelWindow* Window) {
  const int index = FTabs->indexOf(Window);
  if (index >= 0) FTabs->setCurrentIndex(index);
}

QStringList TfrmMain::WindowFileNames() const {
  QStringList names;
  for (int i = 0; i < WindowCount(); ++i)
    names << Window(i)->FileName();
  return names;
}

TModelWindow* TfrmMain::FindWindow(const QString& FileName) const {
  for (int i = 0; i < WindowCount(); ++i)
    if (Window(i)->HasFolder() && SameModelFile(Window(i)->FileName(), FileName)) return Window(i);
  return nullptr;
}

TModelWindow* TfrmMain::CreateModelWindow() {
  // Each window gets a new, increasing id, and its name is an untitled name not used by any open
  // window. The window is not put in a tab here: NewModel and TranslateModelCommand add it only
  // after their work succeeds, while OpenModel adds it before loading.
  ++FDesignerId;
  auto* window = new TModelWindow(FDesignerId, FConfig);
  window->SetFileName(UntitledModelName(WindowFileNames()));
  DiagramOutput::UseStyleGroups(window, FConfig);
  connect(window, &TModelWindow::modifiedChanged, this, [this, window] { UpdateCaption(window); });
  connect(window, &TModelWindow::fileNameChanged, this, [this, window] { UpdateCaption(window); });
  // A full change refreshes the actions, the tool windows and the status. The edited signal below
  // skips the tool windows.
  connect(window, &TModelWindow::changed, this, [this, window] {
    if (window == CurrentWindow()) {
      UpdateActions();
      UpdateToolWindows();
      UpdateStatus();
    }
  });
  // Moves, resizes and the like: the undo step's name and the title follow.
  connect(window, &TModelWindow::edited, this, [this, window] {
    if (window == CurrentWindow()) {
      UpdateActions();
      UpdateStatus();
    }
  });
  // The designer's confirmations go through the prompts object, and only Yes counts as agreement.
  window->DesignerWindow()->OnConfirm = [this](const QString& Question) {
    return FPrompts->Ask(this, Question, false) == TShellPrompts::Yes;
  };
  // A validation or search result of a domain or counter shows its list.
  connect(window, &TModelWindow::showListObject, this,
          [this, window](int Type, const QString& ObjectID) {
            // The Domains dock is the default. A sequence type goes to Sequences, unless any
            // sequence with that id is a generator, in which case it goes to Generators.
            QDockWidget* dock = FDockDomains;
            if (Type == wtSequence) {
              dock = FDockSequences;
              TSequences* list = window->Holder()->Sequences();
              for (int i = 0; i < list->Count(); ++i)
                if (list->Items(i)->ObjectID() == ObjectID &&
                    list->Items(i)->CounterType() == aitGenerator)
                  dock = FDockGenerators;
            }
            dock->show();
            dock->raise();
          });
  connect(window, &TModelWindow::zoomChanged, this, [this, window](int Index) {
    if (window == CurrentWindow()) FZoom->setCurrentIndex(Index);
  });
  if (QMenu* tableMenu = window->DesignerWindow()->PopupMenu(dotTable)) {
    tableMenu->addSeparator();
    QAction* sql = tableMenu->addAction(QStringLiteral("Table SQL..."), this, [this, window] {
      TDesignPage* page = window->ActivePage();
      // The table SQL dialog opens only when exactly one object is selected and that object is a
      // table; otherwise the entry does nothing.
      auto* table = page && page->SelCount() == 1
                        ? dynamic_cast<TDbTable*>(page->SelectedObjects().first())
                        : nullptr;
      if (!table) return;
      TfrmTableSQL dialog(this, FConfig, *FPrompts, table);
      // Executing from the dialog is offered only when the query tools hook exists, and it runs
      // against this window's model.
      if (QueryToolHooks().ExecuteSql)
        dialog.SetExecuteHandler([this, window](const QString& Text) {
          QueryToolHooks().ExecuteSql(this, FConfig, *FPrompts, window, Text);
        });
      dialog.exec();
    });
    sql->setObjectName(QStringLiteral("actTableSQL"));
  }
  return window;
}

void TfrmMain::AddWindowTab(TModelWindow* Window) {
  // Making the new tab current emits currentChanged, which leads to WindowChanged.
  const int index = FTabs->addTab(Window, Window->DisplayName());
  FTabs->setTabToolTip(index, Window->FileName());
  FTabs->setCurrentIndex(index);
}

void TfrmMain::RemoveWindow(TModelWindow* Window) {
  const int index = FTabs->indexOf(Window);
  if (index >= 0) FTabs->removeTab(index);
  // The tab widget no longer owns the window once it is removed, so it is deleted here.
  delete Window;
  // The last model gone, the zoom box shows no level.
  if (WindowCount() == 0) FZoom->setCurrentIndex(-1);
  WindowChanged();
}

void TfrmMain::UpdateCaption(TModelWindow* Window) {
  const int index = FTabs->indexOf(Window);
  if (index < 0) return;
  FTabs->setTabText(index, Window->DisplayName());
  FTabs->setTabToolTip(index, Window->FileName());
  if (Window == CurrentWindow()) {
    UpdateStatus();
    UpdateActions();
  }
}

void TfrmMain::WindowChanged() {
  // Signals of the half-built window are not followed.
  if (!FStartup) return;
  TModelWindow* w = CurrentWindow();
  // The zoom box shows the level of the tab that has just become current.
  if (w) FZoom->setCurrentIndex(w->View()->ZoomIndex());
  UpdateActions();
  UpdateToolWindows();
  UpdateStatus();
}

void TfrmMain::UpdateActions() {
  TModelWindow* w = CurrentWindow();
  for (QAction* a : std::as_const(FModelActions))
    a->setEnabled(w != nullptr);
  FZoom->setEnabled(w != nullptr);
  QAction* undo = Action(QStringLiteral("actUndo"));
  if (!w) {
    setWindowTitle(kAppTitle);
    undo->setText(QStringLiteral("&Undo"));
    undo->setToolTip(QStringLiteral("Undo"));
    Action(QStringLiteral("actRedo"))->setText(QStringLiteral("&Redo"));
    Action(QStringLiteral("actRedo"))->setToolTip(QStringLiteral("Redo"));
    return;
  }
  // Ending in the application name keeps the platform from appending it again;
  // the star marks unsaved changes.
  setWindowTitle(w->DisplayName() + (w->Modified() ? QStringLiteral("*") : QString()) +
                 QStringLiteral(" - ") + kAppTitle);
  TModelHolder* holder = w->Holder();
  undo->setEnabled(holder->CanUndo());
  // The undo caption gets the step's name. For example, the step "Change model properties" gives
  // "&Undo Change model properties"; with nothing to undo, the caption is just "&Undo".
  const QString step = holder->CanUndo() ? QStringLiteral(" ") + holder->UndoAction() : QString();
  undo->setText(QStringLiteral("&Undo") + step);
  undo->setToolTip(QStringLiteral("Undo") + step);
  QAction* redo = Action(QStringLiteral("actRedo"));
  redo->setEnabled(holder->CanRedo());
  const QString redoStep =
      holder->CanRedo() ? QStringLiteral(" ") + holder->RedoAction() : QString();
  redo->setText(QStringLiteral("&Redo") + redoStep);
  redo->setToolTip(QStringLiteral("Redo") + redoStep);
  // Cut, Copy and Delete need a selection on the active page; Paste depends on the holder instead.
  const bool selected = w->ActivePage()->SelCount() > 0;
  Action(QStringLiteral("actCut"))->setEnabled(selected);
  Action(QStringLiteral("actCopy"))->setEnabled(selected);
  Action(QStringLiteral("actDelete"))->setEnabled(selected);
  Action(QStringLiteral("actPaste"))->setEnabled(holder->CanPaste());
  // Each page-completion command asks PageCompletion::CanRun by its object name, so these names
  // must match those created in CreateMenus.
  for (const char* name :
       {"actCopyToPage", "actAddModelObjects", "actAddRelatedTables", "actAddRelatedTablesDialog",
        "actAddMissingRelationships", "actRemoveObjects", "actAlign", "actAlignToGrid", "actResize",
        "actAutoSize"})
    Action(QLatin1String(name))->setEnabled(PageCompletion::CanRun(QLatin1String(name), w));
  Action(QStringLiteral("actZoomIn"))->setEnabled(w->View()->ZoomIndex() > 0);
  Action(QStringLiteral("actZoomOut"))
      ->setEnabled(w->View()->ZoomIndex() + 1 < static_cast<int>(kZoomFactors.size()));

  // The check marks follow the current model, so switching tabs shows that model's notation,
  // display level and toggles.
  const TModel* options = holder->Model();
  for (QAction* a : std::as_const(FModelActions)) {
    if (a->property("qvNotation").toBool()) a->setChecked(options->FNotation == a->data().toInt());
    if (a->property("qvDisplayLevel").toBool())
      a->setChecked(options->FDisplayLevel == a->data().toInt());
  }
  for (const auto& [action, field] : FOptionToggles)
    action->setChecked(options->*field);
}

void TfrmMain::UpdateRecentMenu() {
  // Empty slots are hidden, and the separator shows only if at least one slot has a name. Slot i
  // reads "&" followed by i+1 and the file name, so slot 0 gets the mnemonic 1.
  bool any = false;
  for (int i = 0; i < FRecentActions.size(); ++i) {
    const QString name = FConfig.GetRecent(i);
    QAction* a = FRecentActions.at(i);
    a->setVisible(!name.isEmpty());
    a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
    a->setToolTip(name);
    any = any || !name.isEmpty();
  }
  FRecentSeparator->setVisible(any);
}

void TfrmMain::UpdateToolWindows() {
  TModelWindow* w = CurrentWindow();
  // A window being read or not yet painted has no tool windows yet.
  if (w && (w == FLoadingWindow || w->ToolsDeferred())) w = nullptr;
  FToolWindows->SetModelWindow(w);
  FToolWindows->Refresh();
}

void TfrmMain::UpdateStatus() {
  TModelWindow* w = CurrentWindow();
  if (!w) {
    // Only panels 0 to 3 are cleared; the load panel belongs to OpenModel.
    for (int i = 0; i < kLoadPanel; ++i)
      FStatusPanels.at(i)->clear();
    return;
  }
  TModelHolder* holder = w->Holder();
  FStatusPanels.at(0)->setText(w->ActivePage()->Name());
  const int count = w->ActivePage()->ObjectList()->Count();
  // One object gives "1 object"; any other count, including 0, gives the plural form.
  FStatusPanels.at(1)->setText(count == 1 ? QStringLiteral("1 object")
                                          : QStringLiteral("%1 objects").arg(count));
  FStatusPanels.at(2)->setText(holder->Schema2()->Name());
  FStatusPanels.at(3)->setText(w->Modified() ? QStringLiteral("Modified") : QString());
}

void TfrmMain::OpenHelpDocument(const QString& FileName) {
  // Beside the program in the build tree, in <prefix>/share/quorvane/doc when installed.
  const QString bin = QCoreApplication::applicationDirPath();
  QString path;
  QStringList folders{bin, bin + QStringLiteral("/../share/quorvane/doc")};
  // A help folder that has been set is searched before the two default folders.
  if (!FHelpFolder.isEmpty()) folders.prepend(FHelpFolder);
  for (const QString& folder : std::as_const(folders))
    if (QFileInfo::exists(folder + QLatin1Char('/') + FileName)) {
      // The canonical path resolves the "/.." of the installed folder.
      path = QFileInfo(folder + QLatin1Char('/') + FileName).canonicalFilePath();
      break;
    }
  if (path.isEmpty())
    throw EQvError(QStringLiteral("The help document \"%1\" is not installed.").arg(FileName));
  // One reader window per document, shown again when asked for again.
  const QString name = QStringLiteral("frmHelp_") + QFileInfo(FileName).baseName();
  // Only direct children are searched, so a reader belonging to another window is never reused.
  auto* reader = findChild<QTextBrowser*>(name, Qt::FindDirectChildrenOnly);
  if (!reader) {
    reader = new QTextBrowser(this);
    reader->setObjectName(name);
    // The reader is a top-level window of its own but is still owned by the main window, so it is
    // deleted with it.
    reader->setWindowFlag(Qt::Window);
    reader->setOpenExternalLinks(true);
    reader->resize(760, 640);
    // The source is set only when the reader is created; asking for it again just shows the
    // existing reader.
    reader->setSource(QUrl::fromLocalFile(path));
    reader->setWindowTitle(reader->documentTitle().isEmpty() ? kAppTitle : reader->documentTitle());
  }
  reader->show();
  reader->raise();
  reader->activateWindow();
}

QString TfrmMain::ShortcutListHtml() const {
  QString rows;
  // The walk goes through every menu-bar menu recursively. Submenus add " / caption" to the path,
  // mnemonic ampersands are removed, and each action with at least one shortcut gives one row. For
  // example, Zoom In gives the row View, Zoom In, Ctrl+I, Ctrl++, Ctrl+=. Actions that are only
  // added to the window are not listed.
  std::function<void(const QMenu*, const QString&)> walk = [&](const QMenu* Menu,
                                                               const QString& Path) {
    for (const QAction* a : Menu->actions()) {
      QString text = a->text();
      text.remove(QLatin1Char('&'));
      if (a->menu()) {
        walk(a->menu(), Path + QStringLiteral(" / ") + text);
        continue;
      }
      if (a->shortcuts().isEmpty()) continue;
      QStringList keys;
      for (const QKeySequence& k : a->shortcuts())
        keys << k.toString(QKeySequence::PortableText).toHtmlEscaped();
      rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>\n")
                  .arg(Path.toHtmlEscaped(), text.toHtmlEscaped(), keys.join(QStringLiteral(", ")));
    }
  };
  for (const QAction* top : menuBar()->actions())
    if (top->menu()) walk(top->menu(), top->text().remove(QLatin1Char('&')));
  return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                        "<title>Quorvane 7 keyboard shortcuts</title></head><body>\n"
                        "<h1>Keyboard shortcuts</h1>\n"
                        "<p>The keys of the main window's commands. In a diagram, Space, W and Z "
                        "switch to a mode while held; Ctrl+1..5 go to a bookmark and "
                        "Ctrl+Shift+1..5 set one.</p>\n"
                        "<table border=\"1\" cellpadding=\"3\">\n"
                        "<tr><th>Menu</th><th>Command</th><th>Keys</th></tr>\n%1"
                        "</table>\n</body></html>\n")
      .arg(rows);
}

// ---------------------------------------------------------------- start-up

void TfrmMain::Startup(const QStringList& Files) {
  // The stored desktop is reopened only when no files were given, and missing files are skipped.
  // Files given on the command line open afterwards and end up current.
  if (Files.isEmpty() && FConfig.FReloadDesktop) {
    for (const QString& name : std::as_const(FConfig.FDesktop))
      if (QFileInfo::exists(name)) OpenModel(name);
    if (WindowCount() > 0) FTabs->setCurrentIndex(0);
  }
  for (const QString& name : Files)
    OpenModel(name);
}

void TfrmMain::HandleOpenRequests(const QStringList& Lines) {
  for (const QString& line : Lines)
    if (const auto name = ParseOpenRequest(line); name && !name->isEmpty()) OpenModel(*name);
  if (isMinimized()) showMaximized();
  raise();
  activateWindow();
}

// ---------------------------------------------------------------- commands

bool TfrmMain::NewModel() {
  // A configured default target skips the prompt; an empty answer from the prompt cancels.
  QString target = DefaultTarget(FConfig);
  if (target.isEmpty()) {
    target = FPrompts->SelectTarget(this, QStringLiteral("New Model"), FConfig);
    if (target.isEmpty()) return false;
  }
  // The unique_ptr deletes the window if loading the schema fails; release hands it to the tab
  // widget.
  std::unique_ptr<TModelWindow> window(CreateModelWindow());
  if (!Run([&] {
        window->Holder()->Schema2()->LoadFromShortName(target, FConfig.FFolder.GetSchemaPath());
      }))
    return false;
  TModelWindow* w = window.release();
  AddWindowTab(w);
  w->RefreshPages();
  WindowChanged();
  return true;
}

// ---------------------------------------------------------------- comparison

void TfrmMain::CompareWithModelFile(TModelWindow* Window, const QString& FileName,
                                    const QString& Caption, TCompareMode Mode,
                                    const QString& DestName) {
  TModelHolder other;
  // A load error propagates to the caller's Run, before any dialog opens.
  other.LoadFromFile(FileName);
  TfrmCompareDiagram form(this, FConfig, *FPrompts, Caption);
  // Each update from the compare form marks the window's model as edited.
  form.FOnModelUpdated = [Window] { Window->ModelEdited(true); };
  form.Prepare(Window->Holder(), &other, DestName, Mode);
  // The hook sees the prepared form before it runs modally.
  if (FOnCompareWindow) FOnCompareWindow(form);
  form.exec();
}

bool TfrmMain::CompareWithFile() {
  return Run([this] {
    TModelWindow* window = CurrentWindow();
    const QString name =
        FPrompts->OpenFileName(this, FConfig.FFolder.GetModelPath(), OpenModelFilter());
    if (name.isEmpty()) Abort();
    CompareWithModelFile(window, name, QStringLiteral("Compare with File"), cmFile,
                         QFileInfo(name).fileName());
  });
}

void TfrmMain::ReadWindowDatabase(TModelWindow* Window, TModelHolder& Target,
                                  TCompareOptions& Options, QString& DestName) {
  TDatabaseReadParts parts;
  if (!ReadConnectionDatabase(this, FConfig, *FPrompts, Window, Target, parts, DestName,
                              FOnCompareReading))
    Abort();
  // Only the parts that were actually read are compared.
  Options.Indexes = parts.Indexes;
  Options.CheckConstraints = parts.CheckConstraints;
  Options.Triggers = parts.Triggers;
  Options.ForeignKeys = parts.ForeignKeys;
  Options.DomainPartsInColumns = parts.DomainPartsInColumns;
}

bool TfrmMain::CompareWithDatabase() {
  return Run([this] {
    TModelWindow* window = CurrentWindow();
    // The selection is cleared before comparing.
    window->View()->UnSelectAll();
    // The database is read with the model's own definition.
    TModelHolder scratch;
    // The scratch holder takes over the window's schema definition, so the database is read as
    // that target.
    scratch.Schema2()->Assign(*window->Holder()->Schema2());
    TCompareOptions options;
    QString destName;
    // A database reader that has been set replaces the connection dialog.
    if (FDatabaseReader) {
      if (!FDatabaseReader(scratch, options, destName)) Abort();
    } else {
      ReadWindowDatabase(window, scratch, options, destName);
    }
    TfrmCompareDiagram form(this, FConfig, *FPrompts, QStringLiteral("Compare with Database"));
    form.FOnModelUpdated = [window] { window->ModelEdited(true); };
    const QStringList exclude;
    form.Prepare(window->Holder(), &scratch, destName, cmDatabase, &exclude, &options);
    if (FOnCompareWindow) FOnCompareWindow(form);
    form.exec();
  });
}

bool TfrmMain::VersionControl() {
  return Run([this] {
    TModelWindow* window = CurrentWindow();
    const QFileInfo model(window->FileName());
    // The proposed file sits beside the model with the extension .qva, or in the model folder for
    // an untitled model. For example, /m/shop.qvm proposes /m/shop.qva.
    const QString proposed =
        QDir(window->HasFolder() ? model.absolutePath() : FConfig.FFolder.GetModelPath())
            .filePath(model.completeBaseName() + QStringLiteral(".qva"));
    const QString name = FPrompts->OpenOrNewFileName(
        this, proposed, QStringLiteral("Version Control File (*.qva);;All Files (*)"));
    if (name.isEmpty()) Abort();
    TfrmVersionControl form(this, *FPrompts, window->Holder(), name);
    form.FOnCompare = [this, window](const QString& File, const QString& DestName) {
      CompareWithModelFile(window, File, QStringLiteral("Compare Revision"), cmRevision, DestName);
    };
    // When the whole model was replaced, the window treats it as converted; otherwise it is only
    // marked modified.
    form.FOnModelChanged = [window](bool Replaced) {
      if (Replaced)
        window->ModelConverted();
      else
        window->SetModified(true);
    };
    form.exec();
  });
}

bool TfrmMain::OpenModelDialog() {
  const QString name =
      FPrompts->OpenFileName(this, FConfig.FFolder.GetModelPath(), OpenModelFilter());
  if (name.isEmpty()) return false;
  return OpenModel(name);
}

bool TfrmMain::OpenModel(const QString& FileName) {
  // The absolute path is used both for matching open windows and for loading.
  const QString path = QFileInfo(FileName).absoluteFilePath();
  TModelWindow* window = FindWindow(path);
  if (window) {
    SetCurrentWindow(window);
    // The window is made current before the question. Any answer other than Yes keeps it unchanged
    // and gives false.
    if (FPrompts->Ask(this, QStringLiteral("Model already exists, reload and discard any changes?"),
                      false) != TShellPrompts::Yes)
      return false;
  } else {
    window = CreateModelWindow();
    AddWindowTab(window);
  }
  QLabel* panel = FStatusPanels.at(kLoadPanel);
  panel->setText(QStringLiteral("One moment please..."));
  // The panel is repainted at once, because updates are switched off during the load.
  panel->repaint();
  setUpdatesEnabled(false);
  // The tool windows follow once, when the model is in.
  FLoadingWindow = window;
  const bool loaded = Run([&] { window->LoadFromFile(path); });
  FLoadingWindow = nullptr;
  setUpdatesEnabled(true);
  panel->clear();
  if (!loaded) {
    // No half-read window stays, a reused one included.
    RemoveWindow(window);
    return false;
  }
  // An open model leaves the recent list; CloseWindow puts it back when the model is closed.
  FConfig.RemoveRecent(window->FileName());
  UpdateRecentMenu();
  UpdateCaption(window);
  SetCurrentWindow(window);
  TModelHolder* holder = window->Holder();
  // Large models, where tables and relationships together reach FDeferToolsFrom, fill their tool
  // windows only after the first paint.
  if (holder->TableList()->Count() + holder->RelationList()->Count() >= FDeferToolsFrom)
    window->DeferToolsUntilPainted();
  WindowChanged();
  return true;
}

bool TfrmMain::Save(TModelWindow* Window) {
  // Pending tool-window edits are committed first, so they count toward Modified.
  FToolWindows->CommitPending();
  if (!Window || !Window->Modified()) return true;
  // An untitled model has no folder, so it goes through SaveAs.
  if (!Window->HasFolder()) return SaveAs(Window);
  return Run([&] { Window->SaveToFile(Window->FileName()); });
}

bool TfrmMain::SaveAs(TModelWindow* Window) {
  if (!Window) return false;
  const QString folder =
      Window->HasFolder() ? QFileInfo(Window->FileName()).path() : FConfig.FFolder.GetModelPath();
  const QString caption = QStringLiteral("Save \"%1\" as...").arg(Window->DisplayName());
  QString name = FPrompts->SaveFileName(
      this, caption, folder + QLatin1Char('/') + Window->DisplayName(), SaveModelFilter());
  if (name.isEmpty()) return false;
  // With no suffix, ".qvm" is added: "shop" becomes "shop.qvm", while "shop.v2" stays as it is.
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".qvm");
  return Run([&] { Window->SaveToFile(name); });
}

bool TfrmMain::SaveAll() {
  // The loop stops at the first failed or cancelled save, and later models stay unsaved.
  for (int i = 0; i < WindowCount(); ++i)
    if (!Save(Window(i))) return false;
  return true;
}

bool TfrmMain::CloseWindow(TModelWindow* Window) {
  if (!Window) return false;
  // A comment still being typed counts as a change to save.
  FToolWindows->CommitPending();
  if (Window->Modified()) {
    SetCurrentWindow(Window);
    // The box's title names the model: at shut-down several may ask in turn.
    const auto answer = FPrompts->Ask(this, QStringLiteral("Save changes?"), true,
                                      Window->DisplayName() + QStringLiteral(" - ") + kAppTitle);
    if (answer == TShellPrompts::Cancel) return false;
    // Cancel keeps the window; Yes keeps it too if saving fails; No closes it and discards the
    // changes.
    if (answer == TShellPrompts::Yes && !Save(Window)) return false;
  }
  // Only a model saved in a folder goes to the recent list.
  if (Window->HasFolder()) FConfig.AddRecent(Window->FileName());
  UpdateRecentMenu();
  RemoveWindow(Window);
  return true;
}

bool TfrmMain::CloseAll() {
  // A successful close removes tab 0, so the next window moves to index 0. A refusal stops the
  // loop and leaves the rest open.
  while (WindowCount() > 0)
    if (!CloseWindow(Window(0))) return false;
  return true;
}

void TfrmMain::closeEvent(QCloseEvent* Event) {
  // A close that arrives while the save prompts are still open is ignored instead of running
  // twice.
  if (FClosing) {
    Event->ignore();
    return;
  }
  FClosing = true;
  StoreLayout();
  // The desktop is collected before CloseAll, which empties the tabs.
  QStringList desktop;
  // Untitled models have no file to reopen.
  for (int i = 0; i < WindowCount(); ++i)
    if (Window(i)->HasFolder()) desktop << Window(i)->FileName();
  FConfig.FDesktop = desktop;
  CloseAll();
  // Pending events run before the window count is checked.
  QCoreApplication::processEvents();
  FClosing = false;
  // Any window that is left means a close was refused, so the application stays open.
  if (WindowCount() > 0)
    Event->ignore();
  else
    Event->accept();
}

void TfrmMain::ChangeDisplayOption(const std::function<void(TModel&)>& Change) {
  TModelWindow* w = CurrentWindow();
  TModelHolder* holder = w->Holder();
  // The undo snapshot is taken before the change, so Undo brings back the previous option.
  holder->SaveUndo(QStringLiteral("Change model properties"));
  Change(*holder->Model());
  // Every page is redrawn, because these options affect how all objects are shown.
  holder->Pages()->UpdateAll();
  w->SetModified(true);
  w->ModelChanged();
}

bool TfrmMain::ChooseTarget(const QString& Caption, TSchema2& Dest) {
  const QString target = FPrompts->SelectTarget(this, Caption, FConfig);
  if (target.isEmpty()) return false;
  // A target that cannot be loaded is reported and gives false.
  return Run([&] { Dest.LoadFromShortName(target, FConfig.FFolder.GetSchemaPath()); });
}

bool TfrmMain::TranslateModelCommand() {
  TModelWindow* source = CurrentWindow();
  if (!source) return false;
  TSchema2 dest;
  if (!ChooseTarget(QStringLiteral("Translate / Duplicate [Select target database]"), dest))
    return false;
  // The copy is converted in a window of its own; the source stays as it is.
  std::unique_ptr<TModelWindow> window(CreateModelWindow());
  TConversionReport report;
  if (!Run([&] {
        // The copy is made through the source model's XML, so the translation never touches the
        // source.
        window->Holder()->SetModelXML(source->Holder()->GetModelXML());
        TranslateModel(*window->Holder(), dest, &report);
      }))
    return false;
  TModelWindow* w = window.release();
  AddWindowTab(w);
  w->RefreshPages();
  w->SetModified(true);
  WindowChanged();
  // The conversion report is shown only when it has entries.
  if (!report.IsEmpty()) FPrompts->ShowReport(this, report);
  return true;
}

bool TfrmMain::ConvertModelCommand() {
  TModelWindow* w = CurrentWindow();
  if (!w) return false;
  TSchema2 dest;
  if (!ChooseTarget(QStringLiteral("Schema Conversion [Select target database]"), dest))
    return false;
  TModelHolder* holder = w->Holder();
  TConversionReport report;
  holder->StartUndo(QStringLiteral("Schema change"));
  // A conversion that fails has left the model as it was; the step is dropped.
  if (!Run([&] { TranslateModel(*holder, dest, &report); })) return false;
  // The undo step is committed only after a successful conversion.
  holder->CommitUndo();
  w->ModelConverted();
  if (!report.IsEmpty()) FPrompts->ShowReport(this, report);
  return true;
}

void TfrmMain::ModelProperties() {
  TModelWindow* w = CurrentWindow();
  TModelHolder* holder = w->Holder();
  holder->StartUndo(QStringLiteral("Edit model properties"));
  TModel edited;
  // The dialog edits a copy, and only an accepted dialog changes the holder's model.
  edited.Assign(holder->Model());
  TfrmModelOptions dialog(this, edited);
  if (dialog.exec() != QDialog::Accepted) return;
  holder->CommitUndo();
  holder->Model()->Assign(&edited);
  w->SetModified(true);
  for (int i = 0; i < holder->Pages()->Count(); ++i)
    holder->Pages()->Items(i)->ArrangeTableColumns();
  holder->Pages()->UpdateAll();
  w->ModelChanged();
  // The dialog can also store these options as defaults in the settings.
  if (dialog.DefaultModelProperties()) WriteDefaultModelOptions(FConfig, *holder->Model());
}

void TfrmMain::PageProperties() {
  TModelWindow* w = CurrentWindow();
  TModelHolder* holder = w->Holder();
  TDesignPage* page = w->ActivePage();
  TfrmPageProperties dialog(this, *page);
  if (dialog.exec() != QDialog::Accepted) return;
  // The undo step is recorded only after the dialog is accepted and before the change is applied.
  holder->SaveUndo(QStringLiteral("Edit page properties"));
  dialog.Apply(*page);
  w->SetModified(true);
  w->RefreshPages();
  w->ModelChanged();
}

void TfrmMain::GenerateDatabase() {
  TModelWindow* w = CurrentWindow();
  TfrmGenerateDatabase dialog(this, FConfig, *FPrompts, w->Holder(), w->ActivePage());
  // Executing from the result viewer is offered only when the query tools hook exists.
  if (QueryToolHooks().ExecuteSql)
    dialog.SetExecuteHandler([this, w](const QString& Text) {
      QueryToolHooks().ExecuteSql(this, FConfig, *FPrompts, w, Text);
    });
  dialog.exec();
  // The options the run stored hold for the other open models too.
  for (int i = 0; i < WindowCount(); ++i)
    if (Window(i) != w)
      Window(i)->Holder()->GenerateOptions().ReadConfig(FConfig.FGenerateDatabase);
}

void TfrmMain::Options() {
  TfrmOptions dialog(this, FConfig);
  if (dialog.exec() != QDialog::Accepted) return;
  // The settings change only when the dialog is accepted.
  dialog.Apply(FConfig);
  SettingsChanged();
}

void TfrmMain::SettingsChanged() {
  FConfig.WriteIni();
  // Open designers follow at once, not only those opened later.
  for (int i = 0; i < WindowCount(); ++i)
    Window(i)->ApplySettings(FConfig);
  // The grid and preview check marks are synced with the settings, so a change made in the Options
  // dialog shows here too.
  Action(QStringLiteral("actDisplayGrid"))->setChecked(FConfig.FGridStyle != 0);
  Action(QStringLiteral("actPagePreview"))->setChecked(FConfig.FPagePreview);
}
