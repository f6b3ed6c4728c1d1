/*
 * Tests the shell's main window through the ShellTest fixture: creating, opening, saving and
 * closing model windows, the recent and desktop lists, menus and shortcuts, zoom, undo and redo,
 * tool windows and help. Each test drives Main directly or by triggering its named actions. The
 * user's replies come from the fake Prompts object: queued Answers, Targets and SaveNames supply
 * them, and where a queue is empty the dialog counts as cancelled. Prompts also records the
 * questions and captions it was shown, and Errors collects reported messages, which most tests
 * expect to stay empty. Config holds the settings the frame reads when built and writes on close,
 * so a second TfrmMain built from it shows what was kept.
 */
#include "ShellFixture.h"
#include "designer/CanvasInfo.h"
#include "designer/DbDesigner.h"
#include "designer/DesignerGeometry.h"
#include "foundation/Version.h"
#include "model/DbTable.h"
#include "model/ERObject.h"
#include "model/Model.h"
#include "model/ObjectData.h"
#include "shell/ToolWindows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidgetAction>

#include <functional>

namespace {
using A = TShellPrompts::TAnswer;
// These are the exact question texts the fake prompts record; tests compare Prompts->Questions
// against them, so any change to the wording in the shell fails those checks.
const QString kAlreadyOpen =
    QStringLiteral("Model already exists, reload and discard any changes? [YN]");
const QString kSaveChanges = QStringLiteral("Save changes? [YNC]");

// Changing the title as well as setting the flag lets a later reload be detected by the title
// going back to empty, not only by the modified flag clearing.
void Modify(TModelWindow* Window) {
  Window->Holder()->Model()->FTitle = QStringLiteral("changed");
  Window->SetModified(true);
}
} // namespace

TEST_F(ShellTest, NewModelsTakeTheSmallestFreeNumber) {
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(Main->NewModel());
  EXPECT_EQ(Captions(), (QStringList{"New Model 1", "New Model 2", "New Model 3"}));
  EXPECT_EQ(Main->Tabs()->tabText(2), QStringLiteral("New Model 3"));
  // Closing the second window frees "New Model 2". The next new model takes number 2 again and its
  // tab is appended at the end, so the captions read 1, 3, 2.
  ASSERT_TRUE(Main->CloseWindow(Main->Window(1)));
  ASSERT_TRUE(Main->NewModel());
  EXPECT_EQ(Captions(), (QStringList{"New Model 1", "New Model 3", "New Model 2"}));
  // Every window gets a fresh designer name.
  EXPECT_EQ(Main->DesignerId(), 4);
  EXPECT_NE(Main->Window(2)->findChild<TDbDesigner*>(QStringLiteral("DESIGNER4")), nullptr);
  EXPECT_EQ(Main->CurrentWindow(), Main->Window(2));
  // With a default target configured, no target question is asked and the model gets that schema,
  // reported by its display name.
  EXPECT_EQ(Main->CurrentWindow()->Holder()->Schema2()->Name(), QStringLiteral("SQLite 3"));
  EXPECT_TRUE(Prompts->Questions.isEmpty());
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(ShellTest, NewModelWithoutDefaultTargetAsksForOne) {
  // An empty default target makes NewModel ask for one. With no target queued the choice counts as
  // cancelled, so no window is made.
  SetDefaultTarget(*Config, QString());
  EXPECT_FALSE(Main->NewModel()); // cancelled
  EXPECT_EQ(Main->WindowCount(), 0);
  Prompts->Targets.push_back(QStringLiteral("POSTGRESQL9"));
  ASSERT_TRUE(Main->NewModel());
  // Both attempts asked, each with the caption "New Model". The second took the queued
  // POSTGRESQL9, and the schema reports its display name.
  EXPECT_EQ(Prompts->TargetCaptions, (QStringList{"New Model", "New Model"}));
  EXPECT_EQ(Main->CurrentWindow()->Holder()->Schema2()->Name(), QStringLiteral("PostgreSQL 9"));
}

TEST_F(ShellTest, NewModelOfMissingTargetReportsOnceAndCreatesNothing) {
  // An unknown target id fails to load: exactly one error is reported and no window is left
  // behind.
  SetDefaultTarget(*Config, QStringLiteral("NOSUCHTARGET"));
  EXPECT_FALSE(Main->NewModel());
  EXPECT_EQ(Main->WindowCount(), 0);
  EXPECT_EQ(Errors.size(), 1);
}

TEST_F(ShellTest, OpeningAnOpenFileAsksBeforeReloading) {
  const QString file = MakeModelFile(QStringLiteral("a.qvm"));
  ASSERT_TRUE(Main->OpenModel(file));
  TModelWindow* window = Main->CurrentWindow();
  EXPECT_EQ(window->FileName(), file);
  EXPECT_EQ(Main->Tabs()->tabText(0), QStringLiteral("a"));
  Modify(window);

  // "./a.qvm" names the same file as the first open, so the shell asks before reloading. Answering
  // No keeps the window, its unsaved change and its flag, and OpenModel reports false.
  Prompts->Answers = {A::No};
  EXPECT_FALSE(Main->OpenModel(Path(QStringLiteral("./a.qvm"))));
  EXPECT_EQ(Main->WindowCount(), 1);
  EXPECT_TRUE(window->Modified());
  EXPECT_EQ(window->Holder()->Model()->FTitle, QStringLiteral("changed"));

  // Answering Yes reloads into the same window rather than opening a second one and drops the
  // change: the title returns to empty and the flag clears.
  Prompts->Answers = {A::Yes};
  EXPECT_TRUE(Main->OpenModel(file));
  EXPECT_EQ(Main->WindowCount(), 1);
  EXPECT_EQ(Main->CurrentWindow(), window); // reused
  EXPECT_FALSE(window->Modified());
  EXPECT_TRUE(window->Holder()->Model()->FTitle.isEmpty());
  // One question is recorded per repeated open, both with the reload text.
  EXPECT_EQ(Prompts->Questions, (QStringList{kAlreadyOpen, kAlreadyOpen}));
  EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(ShellTest, FailedOpenLeavesNoWindow) {
  // The file is written with text that is not a model, so loading it fails.
  const QString bad = Path(QStringLiteral("bad.qvm"));
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("this is not a model <<<");
  f.close();
  ASSERT_TRUE(Main->NewModel());
  // The failed open reports one error and leaves only the window that was already there.
  EXPECT_FALSE(Main->OpenModel(bad));
  EXPECT_EQ(Main->WindowCount(), 1);
  EXPECT_EQ(Captions(), (QStringList{"New Model 1"}));
  EXPECT_EQ(Errors.size(), 1);
  // A file that does not exist is a second failure, with its own error.
  EXPECT_FALSE(Main->OpenModel(Path(QStringLiteral("missing.qvm"))));
  EXPECT_EQ(Main->WindowCount(), 1);
  EXPECT_EQ(Errors.size(), 2);

  // A reused window whose reload fails goes as well.
  const QString file = MakeModelFile(QStringLiteral("b.qvm"));
  ASSERT_TRUE(Main->OpenModel(file));
  // b.qvm is replaced by the bad content while its window is still open. The Yes answer below
  // therefore reloads into the existing window, and that load fails.
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QFile::copy(bad, file));
  Prompts->Answers = {A::Yes};
  EXPECT_FALSE(Main->OpenModel(file));
  // b's window is removed rather than left empty, and a third error is counted.
  EXPECT_EQ(Captions(), (QStringList{"New Model 1"}));
  EXPECT_EQ(Errors.size(), 3);
  // The status panel at index 4 is empty once the failed window is gone.
  EXPECT_TRUE(Main->StatusPanel(4)->text().isEmpty());
}

TEST_F(ShellTest, SaveOfUntitledModelRunsSaveAs) {
  ASSERT_TRUE(Main->NewModel());
  TModelWindow* window = Main->CurrentWindow();
  // Unmodified: nothing to do, and done.
  EXPECT_TRUE(Main->Save(window));
  EXPECT_TRUE(Prompts->SaveCaptions.isEmpty());

  // After a change, Save of a model without a file name runs Save As. No SaveNames are queued, so
  // the dialog is cancelled, Save reports false and the model stays modified.
  Modify(window);
  EXPECT_FALSE(Main->Save(window)); // the dialog is cancelled
  EXPECT_TRUE(window->Modified());

  // The name is given without an extension. Both the file written and the window's file name gain
  // ".qvm", and the tab shows the base name "orders".
  Prompts->SaveNames = {Path(QStringLiteral("orders"))};
  EXPECT_TRUE(Main->Save(window));
  // The dialog caption quotes the display name. The proposed path is the model folder from the
  // settings joined with that name.
  EXPECT_EQ(Prompts->SaveCaptions.last(), QStringLiteral("Save \"New Model 1\" as..."));
  EXPECT_EQ(Prompts->SaveProposals.last(),
            Config->FFolder.GetModelPath() + QStringLiteral("/New Model 1"));
  EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("orders.qvm"))));
  EXPECT_EQ(window->FileName(), Path(QStringLiteral("orders.qvm")));
  EXPECT_EQ(Main->Tabs()->tabText(0), QStringLiteral("orders"));
  EXPECT_FALSE(window->Modified());

  // Saved once, Save writes to the file without asking; Save As proposes its folder.
  Modify(window);
  // With a file name set, Save writes without a dialog. The two captions counted are those of the
  // cancelled and the successful Save As; none is added here.
  EXPECT_TRUE(Main->Save(window));
  EXPECT_EQ(Prompts->SaveCaptions.size(), 2);
  Prompts->SaveNames = {Path(QStringLiteral("copy.qvm"))};
  // Save As now proposes the current file's path without its extension. The new name "copy.qvm"
  // shows as the tab text "copy".
  EXPECT_TRUE(Main->SaveAs(window));
  EXPECT_EQ(Prompts->SaveProposals.last(), Path(QStringLiteral("orders")));
  EXPECT_EQ(Main->Tabs()->tabText(0), QStringLiteral("copy"));
  EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(ShellTest, CloseAsksForModifiedModels) {
  // One row per answer to the save question: the queued answers, the name for a Save As dialog if
  // one is to succeed, whether the window should close and whether saved.qvm should exist.
  struct TCase {
    const char* Name;
    std::deque<A> Answers;
    QString SaveName;
    bool Closed;
    bool Written;
  };
  const TCase cases[] = {
      {"cancel", {A::Cancel}, {}, false, false},
      {"no", {A::No}, {}, true, false},
      {"yes", {A::Yes}, QStringLiteral("saved.qvm"), true, true},
      {"yes but save cancelled", {A::Yes}, {}, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The file is deleted before each case, so Written reflects only that case's save.
    QFile::remove(Path(QStringLiteral("saved.qvm")));
    ASSERT_TRUE(Main->NewModel());
    TModelWindow* window = Main->CurrentWindow();
    Modify(window);
    Prompts->Answers = c.Answers;
    Prompts->Questions.clear();
    // Only the "yes" case queues a name. In "yes but save cancelled" the empty queue cancels the
    // Save As dialog, so the window stays open although the answer was Yes.
    if (!c.SaveName.isEmpty()) Prompts->SaveNames = {Path(c.SaveName)};
    EXPECT_EQ(Main->CloseWindow(window), c.Closed);
    // Every case asks exactly one question; the list was cleared just before the close.
    EXPECT_EQ(Prompts->Questions, QStringList{kSaveChanges});
    EXPECT_EQ(Main->WindowCount(), c.Closed ? 0 : 1);
    EXPECT_EQ(QFileInfo::exists(Path(QStringLiteral("saved.qvm"))), c.Written);
    // A window left open is closed with No so each case starts with no window, which the 0-or-1
    // count check relies on.
    if (!c.Closed) {
      EXPECT_TRUE(window->Modified());
      Prompts->Answers = {A::No};
      ASSERT_TRUE(Main->CloseWindow(window));
    }
  }
  EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(ShellTest, ShutDownIsAbandonedOnCancel) {
  const QString a = MakeModelFile(QStringLiteral("a.qvm"));
  const QString b = MakeModelFile(QStringLiteral("b.qvm"));
  ASSERT_TRUE(Main->OpenModel(a));
  ASSERT_TRUE(Main->OpenModel(b));
  ASSERT_TRUE(Main->NewModel());
  // Window 1 is b; it is the only modified window.
  Modify(Main->Window(1));
  // The frame is shown so that isVisible can tell whether the close was refused.
  Main->show();

  Prompts->Answers = {A::Cancel};
  // close() returns false when the close is refused, and the frame stays visible.
  EXPECT_FALSE(Main->close());
  EXPECT_TRUE(Main->isVisible());
  // Windows before the cancelled one are closed already; b and the new one stay.
  EXPECT_EQ(Captions(), (QStringList{"b", "New Model 1"}));
  EXPECT_TRUE(Main->Window(0)->Modified());
  // The desktop list names the files open when shut-down began, in tab order.
  EXPECT_EQ(Config->FDesktop, (QStringList{a, b}));

  // Worked: b's question is now answered No, and the unmodified untitled model closes without a
  // question. The desktop list holds only b, the one file open when this shutdown began. The
  // recent list has b above a, because a was closed first, in the cancelled attempt.
  Prompts->Answers = {A::No};
  EXPECT_TRUE(Main->close());
  EXPECT_EQ(Main->WindowCount(), 0);
  EXPECT_EQ(Config->FDesktop, (QStringList{b}));
  EXPECT_EQ(Config->FRecent, (QStringList{b, a}));
}

TEST_F(ShellTest, RecentListFollowsClosingAndOpening) {
  // Six files are made, one more than the recent list keeps.
  QStringList files;
  for (const char* name : {"r1.qvm", "r2.qvm", "r3.qvm", "r4.qvm", "r5.qvm", "r6.qvm"})
    files << MakeModelFile(QString::fromLatin1(name));
  for (const QString& file : files)
    ASSERT_TRUE(Main->OpenModel(file));
  // Worked: closing r1 to r6 in order pushes each onto the top, so r6 ends first and r1, the
  // oldest, drops off at five entries.
  ASSERT_TRUE(Main->CloseAll());
  // Closed in tab order: the last closed on top, five kept.
  EXPECT_EQ(Config->FRecent, (QStringList{files[5], files[4], files[3], files[2], files[1]}));
  // The first recent action shows the newest entry, prefixed with the accelerator "&1 ".
  auto* recent = Main->Action(QStringLiteral("actRecent0"));
  EXPECT_TRUE(recent->isVisible());
  EXPECT_EQ(recent->text(), QStringLiteral("&1 ") + files[5]);

  // Opening an entry takes it out of the list.
  Main->Action(QStringLiteral("actRecent2"))->trigger();
  // actRecent2 is the third entry, files[3]. It opens and leaves the list, which drops to four
  // entries, so the fifth action actRecent4 is hidden.
  EXPECT_EQ(Main->CurrentWindow()->FileName(), files[3]);
  EXPECT_EQ(Config->FRecent, (QStringList{files[5], files[4], files[2], files[1]}));
  EXPECT_FALSE(Main->Action(QStringLiteral("actRecent4"))->isVisible());
  // An untitled model never enters the list.
  ASSERT_TRUE(Main->NewModel());
  // Closing the reopened files[3] puts it back on top, giving five entries again; the untitled
  // model adds none.
  ASSERT_TRUE(Main->CloseAll());
  EXPECT_EQ(Config->FRecent.size(), 5);
  EXPECT_EQ(Config->FRecent.first(), files[3]);
}

TEST_F(ShellTest, DesktopReloadOnlyWithoutArguments) {
  const QString a = MakeModelFile(QStringLiteral("a.qvm"));
  const QString b = MakeModelFile(QStringLiteral("b.qvm"));
  const QString gone = Path(QStringLiteral("gone.qvm"));
  // The desktop names a file that does not exist ahead of two real ones.
  Config->FDesktop = {gone, a, b};
  Config->FReloadDesktop = true;

  // Without arguments the desktop is reloaded: gone.qvm is skipped, and the first opened window is
  // current, not the last.
  Main->Startup({});
  EXPECT_EQ(Captions(), (QStringList{"a", "b"}));
  EXPECT_EQ(Main->CurrentWindow(), Main->Window(0));
  EXPECT_TRUE(Errors.isEmpty()) << "a deleted desktop file is skipped silently";
  ASSERT_TRUE(Main->CloseAll());

  // With a file argument only that file opens, and the desktop list is not used.
  Main->Startup({b});
  EXPECT_EQ(Captions(), (QStringList{"b"}));
  ASSERT_TRUE(Main->CloseAll());

  // With reloading switched off, starting without arguments opens nothing.
  Config->FReloadDesktop = false;
  Main->Startup({});
  EXPECT_EQ(Main->WindowCount(), 0);
}

TEST_F(ShellTest, OpenRequestsOpenTheirFiles) {
  const QString a = MakeModelFile(QStringLiteral("a.qvm"));
  // The first request is a Close request naming a model that is not open. Only the open request
  // built by FormatOpenRequest adds a window.
  Main->HandleOpenRequests({QStringLiteral("[Close(\"x\")]"), FormatOpenRequest(a)});
  EXPECT_EQ(Captions(), QStringList{"a"});
}

TEST_F(ShellTest, EveryCommandIsPresentAndLaterOnesAreDisabled) {
  QStringList texts;
  // Walks each menu depth first. A submenu's own title is collected after its entries, so submenu
  // titles can be looked up as well as commands.
  std::function<void(QMenu*)> collect = [&](QMenu* Menu) {
    for (QAction* a : Menu->actions()) {
      if (a->menu()) collect(a->menu());
      if (!a->text().isEmpty()) texts << a->text();
    }
  };
  for (QAction* a : Main->menuBar()->actions())
    collect(a->menu());
  // Only presence is checked, by exact text including the "&" accelerator marks, so order and
  // extra entries do not matter.
  const char* expected[] = {"&New",
                            "&Open...",
                            "&Save",
                            "Save &As...",
                            "Sa&ve All",
                            "Save as &Image...",
                            "Version Control...",
                            "Comma-separated Values (*.csv)",
                            "&Close",
                            "C&lose All",
                            "&Print...",
                            "&Exit",
                            "&Undo",
                            "Cut",
                            "&Copy",
                            "&Paste",
                            "&Delete",
                            "Select &All",
                            "Edit...",
                            "Screen Capture",
                            "&Align...",
                            "Align to Grid",
                            "&Resize...",
                            "Auto &Size",
                            "Auto Layout...",
                            "Copy to Page...",
                            "Add Model Objects...",
                            "Add Related Tables",
                            "Add Related Tables Dialog...",
                            "Add Missing Relationships",
                            "Remove Objects from Model",
                            "Display Grid",
                            "&Page Preview",
                            "Model &Navigator",
                            "&Object Browser",
                            "&Comment Window",
                            "Zoom &In",
                            "Zoom &Out",
                            "Zoom to Fit",
                            "&Back to 100%",
                            "&Search...",
                            "Page-List",
                            "To-Do List...",
                            "Style Manager...",
                            "Set Bookmark 1",
                            "Go to Bookmark 5",
                            "Clear All Bookmarks",
                            "Crows&feet",
                            "IDEF1X",
                            "&Cardinality",
                            "&Referential Integrity",
                            "Hide Notation",
                            "Relationship Roles",
                            "Relationship Caption",
                            "Columns",
                            "Column Description",
                            "&Hide All",
                            "&Column Name",
                            "&Column Name+Datatype",
                            "&Column Name+Full Datatype",
                            "Keys Only",
                            "&Indexes / Keys",
                            "Check Constraints",
                            "Triggers",
                            "&PK Indicator",
                            "&FK Indicator",
                            "&NN Indicator",
                            "Domains...",
                            "Generators...",
                            "Sequences...",
                            "&Validate",
                            "&Translate / Duplicate...",
                            "HTML Report...",
                            "Query Builder...",
                            "Schema Configuration...",
                            "Page Properties...",
                            "Model &Properties...",
                            "&Connect...",
                            "Table Editor...",
                            "Execute SQL...",
                            "Reverse Engineering...",
                            "Compare with File...",
                            "Compare with Database...",
                            "Generate Database...",
                            "Options...",
                            "&Rename Objects...",
                            "Schema Conversion...",
                            "Data Type Conversion...",
                            "Script &Templates...",
                            "Help &Index...",
                            "&Keyboard Shortcuts...",
                            "&About..."};
  for (const char* text : expected)
    EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text;

  struct TShortcut {
    const char* Action;
    QKeySequence Keys;
  };
  // Each named action must include the listed key sequence among its shortcuts; further shortcuts
  // are allowed.
  const TShortcut shortcuts[] = {
      {"actNew", QKeySequence(Qt::CTRL | Qt::Key_N)},
      {"actOpen", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"actSave", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"actClose", QKeySequence(Qt::CTRL | Qt::Key_F4)},
      {"actPrint", QKeySequence(Qt::CTRL | Qt::Key_P)},
      {"actUndo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {"actDelete", QKeySequence(Qt::Key_Delete)},
      {"actSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A)},
      {"actEditObject", QKeySequence(Qt::Key_F2)},
      {"actScreenCapture", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
      {"actZoomIn", QKeySequence(Qt::CTRL | Qt::Key_I)},
      {"actZoomOut", QKeySequence(Qt::CTRL | Qt::Key_U)},
      {"actZoomToFit", QKeySequence(Qt::SHIFT | Qt::Key_F9)},
      {"actZoom100", QKeySequence(Qt::SHIFT | Qt::Key_F10)},
      {"actSearch", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {"actPageList", QKeySequence(Qt::CTRL | Qt::Key_L)},
      {"actTodoList", QKeySequence(Qt::CTRL | Qt::Key_T)},
      {"actStyleManager", QKeySequence(Qt::Key_F4)},
      {"actValidate", QKeySequence(Qt::Key_F9)},
      {"actPageProperties", QKeySequence(Qt::CTRL | Qt::Key_F3)},
      {"actModelProperties", QKeySequence(Qt::Key_F3)},
      {"actGenerateDatabase", QKeySequence(Qt::Key_F10)},
  };
  for (const TShortcut& s : shortcuts) {
    QAction* action = Main->Action(QString::fromLatin1(s.Action));
    // The ASSERT stops the loop at a missing action before it would be dereferenced.
    ASSERT_NE(action, nullptr) << s.Action;
    EXPECT_TRUE(action->shortcuts().contains(s.Keys)) << s.Action;
  }

  // Work of later versions is visibly disabled, with a model open as well.
  ASSERT_TRUE(Main->NewModel());
  // A disabled command must still explain itself through a non-empty tooltip.
  for (const char* name : {"actExecuteSql"}) {
    QAction* action = Main->Action(QString::fromLatin1(name));
    EXPECT_FALSE(action->isEnabled()) << name;
    EXPECT_FALSE(action->toolTip().isEmpty()) << name;
  }
  // These commands stay enabled once a model is open.
  for (const char* name :
       {"actConnect", "actReverseEngineering", "actAutoLayout", "actCreateDatabaseFile"})
    EXPECT_TRUE(Main->Action(QString::fromLatin1(name))->isEnabled()) << name;
}

TEST_F(ShellTest, ModelCommandsNeedAModelWindow) {
  // Before any model exists, model commands and the zoom box are disabled while New stays
  // available. Creating a model enables them.
  for (const char* name :
       {"actSave", "actClose", "actModelProperties", "actZoomIn", "actGenerateDatabase"})
    EXPECT_FALSE(Main->Action(QString::fromLatin1(name))->isEnabled()) << name;
  EXPECT_FALSE(Main->ZoomSelector()->isEnabled());
  EXPECT_TRUE(Main->Action(QStringLiteral("actNew"))->isEnabled());
  ASSERT_TRUE(Main->NewModel());
  for (const char* name :
       {"actSave", "actClose", "actModelProperties", "actZoomIn", "actGenerateDatabase"})
    EXPECT_TRUE(Main->Action(QString::fromLatin1(name))->isEnabled()) << name;
  EXPECT_TRUE(Main->ZoomSelector()->isEnabled());
}

TEST_F(ShellTest, ZoomSelectorListsTheZoomTable) {
  QComboBox* zoom = Main->ZoomSelector();
  // The box lists 19 levels and shows them all at once without scrolling.
  ASSERT_EQ(zoom->count(), 19);
  EXPECT_EQ(zoom->currentIndex(), kHomeZoomLevel);
  // Item 8 reads "100%", and actZoom100 selects index 8.
  EXPECT_EQ(zoom->itemText(8), QStringLiteral("100%"));
  EXPECT_EQ(zoom->maxVisibleItems(), 19);
  ASSERT_TRUE(Main->NewModel());
  Main->Action(QStringLiteral("actZoom100"))->trigger();
  EXPECT_EQ(zoom->currentIndex(), 8);
  // Zoom Out moves to the next higher index, 8 to 9, so higher indexes are smaller levels. The box
  // follows the view.
  Main->Action(QStringLiteral("actZoomOut"))->trigger();
  EXPECT_EQ(Main->CurrentWindow()->View()->ZoomIndex(), 9);
  EXPECT_EQ(zoom->currentIndex(), 9);
}

TEST_F(ShellTest, EditCommandsWorkOnTheActivePage) {
  const QString file = CopyExample(QStringLiteral("Example1.qvm"));
  ASSERT_TRUE(Main->OpenModel(file));
  TModelWindow* window = Main->CurrentWindow();
  TDesignPage* page = window->ActivePage();
  // The test needs at least two objects on the active page.
  const int objects = page->ObjectList()->Count();
  ASSERT_GT(objects, 1);
  // Delete stays disabled until something is selected.
  EXPECT_FALSE(Main->Action(QStringLiteral("actDelete"))->isEnabled());

  Main->Action(QStringLiteral("actSelectAll"))->trigger();
  EXPECT_EQ(window->ActivePage()->SelCount(), objects);
  EXPECT_TRUE(Main->Action(QStringLiteral("actDelete"))->isEnabled());
  Prompts->Answers.push_back(A::Yes); // "Ask before deleting objects" is on by default
  Main->Action(QStringLiteral("actDelete"))->trigger();
  EXPECT_EQ(window->ActivePage()->ObjectList()->Count(), 0);
  EXPECT_TRUE(window->Modified());
  // The undo action's text names the step, here "Delete".
  EXPECT_EQ(Main->Action(QStringLiteral("actUndo"))->text(), QStringLiteral("&Undo Delete"));

  // One undo restores every object and keeps the view on the same page. With no further step, Undo
  // becomes disabled.
  Main->Action(QStringLiteral("actUndo"))->trigger();
  EXPECT_EQ(window->ActivePage()->ObjectList()->Count(), objects);
  EXPECT_EQ(window->View()->ActivePage(), window->ActivePage());
  EXPECT_FALSE(Main->Action(QStringLiteral("actUndo"))->isEnabled());

  // Copy and paste put a second set of the objects on the page.
  Main->Action(QStringLiteral("actSelectAll"))->trigger();
  // Copy enables Paste. Pasting adds the objects to the page rather than replacing the originals,
  // so the count rises above the original.
  Main->Action(QStringLiteral("actCopy"))->trigger();
  EXPECT_TRUE(Main->Action(QStringLiteral("actPaste"))->isEnabled());
  Main->Action(QStringLiteral("actPaste"))->trigger();
  EXPECT_GT(window->ActivePage()->ObjectList()->Count(), objects);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();

  // The page picture draws what is there.
  window->resize(800, 600);
  // The window was resized first, so the viewport has a size to grab.
  const QImage picture = window->View()->viewport()->grab().toImage();
  EXPECT_FALSE(picture.isNull());
}

TEST_F(ShellTest, UndoShowsThePageOfTheChangeAndKeepsEveryPagesView) {
  ASSERT_TRUE(Main->NewModel());
  TModelWindow* window = Main->CurrentWindow();
  window->resize(800, 600);
  TModelHolder* holder = window->Holder();
  const int mainID = holder->Pages()->MainPage()->PageID();
  // A second page is created in the model, and RefreshPages makes the window show it.
  const int secondID = holder->Pages()->CreatePage()->PageID();
  window->RefreshPages();
  // show sets a page, zoom index and origin, then returns what the view reports. Later comparisons
  // therefore use the view's own values rather than the requested ones.
  const auto show = [&](int PageID, int Zoom, QPoint Origin) {
    window->SetActivePage(holder->Pages()->GetPage(PageID));
    window->View()->SetZoomIndex(Zoom);
    window->View()->MoveToOrigin(Origin.x(), Origin.y());
    return std::pair(window->View()->ZoomIndex(), window->View()->PageRect().topLeft());
  };
  const auto shown = [&] {
    return std::pair(window->View()->ZoomIndex(), window->View()->PageRect().topLeft());
  };

  // A change on the second page, then the user looks elsewhere on the main page.
  const auto secondView = show(secondID, 8, QPoint(600, 500));
  // The undo step is saved before the table is added, so undoing it restores the empty page.
  holder->SaveUndo(QStringLiteral("Create table"));
  // The table is constructed with the active page's object list; the count checks below rely on it
  // joining that list.
  new TDbTable(holder->ActivePage()->ObjectList());
  window->ModelChanged();
  // The user then moves to the main page at another zoom and origin. The assert makes sure the two
  // views differ, so the checks below can tell them apart.
  const auto mainView = show(mainID, 12, QPoint(300, 200));
  ASSERT_NE(mainView, secondView);

  // Undo switches to the second page, where the change was made, at the zoom and position recorded
  // there. Returning to the main page shows its own view, so the undo did not overwrite it.
  Main->Action(QStringLiteral("actUndo"))->trigger();
  ASSERT_NE(window->ActivePage(), nullptr);
  EXPECT_EQ(window->ActivePage()->PageID(), secondID);
  EXPECT_EQ(window->ActivePage()->ObjectList()->Count(), 0);
  EXPECT_EQ(shown(), secondView);
  window->SetActivePage(holder->Pages()->GetPage(mainID));
  EXPECT_EQ(shown(), mainView);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(ShellTest, ZoomCommandsOfTheMainWindowFitAndKeepTheMiddle) {
  // The frame is sized and shown so the viewport has real dimensions. The processEvents and
  // repaint calls let layout and the first paint run before the fitted level is read.
  Main->resize(1200, 900);
  Main->show();
  ASSERT_TRUE(Main->OpenModel(CopyExample(QStringLiteral("AdventureWorks.qvm"))));
  TModelWindow* window = Main->CurrentWindow();
  TDbDesigner* view = window->View();
  auto* box = Main->findChild<QComboBox*>(QStringLiteral("cbZoom"));
  ASSERT_NE(box, nullptr);
  QApplication::processEvents();
  view->viewport()->repaint();
  QApplication::processEvents();

  // The main page is larger than the window, taller than even the smallest
  // level shows: opened, it is fitted as far as the levels go.
  const int fitted = view->ZoomIndex();
  EXPECT_GT(fitted, kHomeZoomLevel);
  // The zoom box shows the same level as the view.
  EXPECT_EQ(box->currentIndex(), fitted);

  // trigger runs an action and then the pending events, so the view and the box are updated before
  // each check.
  const auto trigger = [&](const char* Name) {
    Main->Action(QString::fromLatin1(Name))->trigger();
    QApplication::processEvents();
  };
  trigger("actZoom100");
  EXPECT_EQ(view->ZoomIndex(), kHomeZoomLevel);
  // Zoom to Fit from 100% returns to the level chosen on opening. It does so again after Zoom Out
  // has moved off it.
  trigger("actZoomToFit");
  EXPECT_EQ(view->ZoomIndex(), fitted);
  EXPECT_EQ(box->currentIndex(), fitted);
  trigger("actZoom100");
  trigger("actZoomOut");
  trigger("actZoomToFit");
  EXPECT_EQ(view->ZoomIndex(), fitted);
  EXPECT_EQ(box->currentIndex(), fitted);

  // Zooming by command or zoom box keeps the model point in the window's middle,
  // wherever the mouse was last.
  trigger("actZoom100");
  // The middle of the viewport, in client pixels.
  const QPoint middle(view->viewport()->width() / 2, view->viewport()->height() / 2);
  // A mouse move to (5,5) leaves the cursor near the corner. A zoom anchored on the mouse would
  // then shift the point under the middle, which the checks below would catch.
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5),
                   QPointF(view->viewport()->mapToGlobal(QPoint(5, 5))), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &move);
  // seen is the model point under the middle at 100%. After each step, the point under the middle
  // must stay within 8 model units of it, measured as a Manhattan distance.
  const QPoint seen = view->ClientToModel(middle);
  for (const char* name : {"actZoomIn", "actZoomOut", "actZoomOut"}) {
    SCOPED_TRACE(name);
    trigger(name);
    const QPoint now = view->ClientToModel(middle);
    // One client pixel is a few model units at the smaller levels.
    EXPECT_LE((now - seen).manhattanLength(), 8) << now.x() << "," << now.y();
  }
  // QComboBox emits activated only on a user's choice, not on setCurrentIndex. The signal is
  // therefore emitted by hand to run the same path as picking a level in the box, here two indexes
  // below home, a larger level.
  box->setCurrentIndex(kHomeZoomLevel - 2);
  emit box->activated(kHomeZoomLevel - 2);
  EXPECT_EQ(view->ZoomIndex(), kHomeZoomLevel - 2);
  EXPECT_LE((view->ClientToModel(middle) - seen).manhattanLength(), 8);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(ShellTest, RedoKeysPutBackWhatUndoTookBack) {
  const QString file = CopyExample(QStringLiteral("Example1.qvm"));
  ASSERT_TRUE(Main->OpenModel(file));
  TModelHolder* holder = Main->CurrentWindow()->Holder();
  QAction* redo = Main->Action(QStringLiteral("actRedo"));
  ASSERT_NE(redo, nullptr);
  // Redo starts disabled because nothing has been undone.
  EXPECT_FALSE(redo->isEnabled());
  // The model's XML text is the snapshot compared after each undo and redo.
  const QString before = holder->GetModelXML();
  Main->Action(QStringLiteral("actSelectAll"))->trigger();
  Prompts->Answers.push_back(A::Yes); // "Ask before deleting objects" is on by default
  Main->Action(QStringLiteral("actDelete"))->trigger();
  const QString deleted = holder->GetModelXML();
  ASSERT_NE(deleted, before);

  // The keys as the user presses them in the main window.
  Main->show();
  // Shortcuts fire only in the active window, so the test waits for activation before sending
  // keys.
  Main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
  // Ctrl+Z undoes the delete; Redo becomes enabled and names the step.
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(holder->GetModelXML(), before);
  EXPECT_TRUE(redo->isEnabled());
  EXPECT_EQ(redo->text(), QStringLiteral("&Redo Delete"));
  // Ctrl+Y redoes it, leaving nothing to redo.
  QTest::keyClick(Main.get(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(holder->GetModelXML(), deleted);
  EXPECT_FALSE(redo->isEnabled());
  EXPECT_EQ(Main->Action(QStringLiteral("actUndo"))->text(), QStringLiteral("&Undo Delete"));
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(holder->GetModelXML(), before);
  // Ctrl+Shift+Z is a second redo key with the same result, and the redone model counts as
  // modified.
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(holder->GetModelXML(), deleted);
  EXPECT_TRUE(Main->CurrentWindow()->Modified());

  // A new change clears what could be redone.
  QTest::keyClick(Main.get(), Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(redo->isEnabled());
  Main->Action(QStringLiteral("actSelectAll"))->trigger();
  Prompts->Answers.push_back(A::Yes); // "Ask before deleting objects" is on by default
  // A fresh delete after the undo empties the redo list, and the redo text drops back to "&Redo".
  Main->Action(QStringLiteral("actDelete"))->trigger();
  EXPECT_FALSE(redo->isEnabled());
  EXPECT_EQ(redo->text(), QStringLiteral("&Redo"));
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(ShellTest, DisplayTogglesChangeTheModelWithUndo) {
  ASSERT_TRUE(Main->NewModel());
  TModelWindow* window = Main->CurrentWindow();
  QAction* pk = Main->Action(QStringLiteral("actPKIndicator"));
  // The PK indicator starts checked. Triggering it clears the model's flag and the check mark
  // together.
  EXPECT_TRUE(pk->isChecked());
  pk->trigger();
  EXPECT_FALSE(window->Holder()->Model()->FPKIndicatorVisible);
  EXPECT_FALSE(pk->isChecked());
  // actNotation4 stores 4 in FNotation; the undos below bring back 1, the new model's value.
  Main->Action(QStringLiteral("actNotation4"))->trigger();
  EXPECT_EQ(window->Holder()->Model()->FNotation, 4);
  EXPECT_TRUE(window->Modified());
  // Each toggle made its own undo step, so two undos restore both settings, and the PK check mark
  // follows the model back.
  Main->Action(QStringLiteral("actUndo"))->trigger();
  Main->Action(QStringLiteral("actUndo"))->trigger();
  EXPECT_TRUE(window->Holder()->Model()->FPKIndicatorVisible);
  EXPECT_EQ(window->Holder()->Model()->FNotation, 1);
  EXPECT_TRUE(pk->isChecked());
}

TEST_F(ShellTest, ToolWindowsShowTheCurrentModel) {
  const QString file = CopyExample(QStringLiteral("Example1.qvm"));
  ASSERT_TRUE(Main->OpenModel(file));
  auto* browser = Main->findChild<QTreeWidget*>(QStringLiteral("tvObjectBrowser"));
  ASSERT_NE(browser, nullptr);
  ASSERT_GE(browser->topLevelItemCount(), 1);
  // The browser's first top-level item lists one child per table of the current model. Closing
  // every window empties the tree.
  EXPECT_EQ(browser->topLevelItem(0)->childCount(),
            Main->CurrentWindow()->Holder()->TableList()->Count());
  ASSERT_TRUE(Main->CloseAll());
  EXPECT_EQ(browser->topLevelItemCount(), 0);
}

TEST_F(ShellTest, TranslateOpensAConvertedCopy) {
  const QString file = CopyExample(QStringLiteral("Example1.qvm"));
  ASSERT_TRUE(Main->OpenModel(file));
  TModelWindow* source = Main->CurrentWindow();
  const QString before = source->Holder()->GetModelXML();
  const QString sourceTarget = source->Holder()->Schema2()->Name();

  // No target queued means the choice is cancelled, so the command reports false and opens no
  // copy.
  EXPECT_FALSE(Main->TranslateModelCommand()); // no target chosen
  EXPECT_EQ(Main->WindowCount(), 1);
  // An unknown target reports one error and opens no copy.
  Prompts->Targets = {QStringLiteral("NOSUCHTARGET")};
  EXPECT_FALSE(Main->TranslateModelCommand());
  EXPECT_EQ(Main->WindowCount(), 1);
  EXPECT_EQ(Errors.size(), 1);

  // Worked: MYSQL5 opens a second window. The copy is untitled, so it is "New Model 1", and it is
  // marked modified. It has as many tables as the source, while the source keeps its target, its
  // XML and its unmodified state.
  Prompts->Targets = {QStringLiteral("MYSQL5")};
  ASSERT_TRUE(Main->TranslateModelCommand());
  EXPECT_EQ(Prompts->TargetCaptions.last(),
            QStringLiteral("Translate / Duplicate [Select target database]"));
  ASSERT_EQ(Main->WindowCount(), 2);
  TModelWindow* copy = Main->CurrentWindow();
  EXPECT_NE(copy, source);
  EXPECT_EQ(copy->DisplayName(), QStringLiteral("New Model 1"));
  EXPECT_EQ(copy->Holder()->Schema2()->Name(), QStringLiteral("MySQL 5"));
  EXPECT_EQ(copy->Holder()->TableList()->Count(), source->Holder()->TableList()->Count());
  EXPECT_TRUE(copy->Modified());
  EXPECT_EQ(source->Holder()->Schema2()->Name(), sourceTarget);
  EXPECT_EQ(source->Holder()->GetModelXML(), before);
  EXPECT_FALSE(source->Modified());
}

TEST_F(ShellTest, SchemaConversionConvertsTheModelInPlaceAsOneUndoStep) {
  ASSERT_TRUE(Main->OpenModel(CopyExample(QStringLiteral("Example1.qvm"))));
  TModelWindow* window = Main->CurrentWindow();
  TModelHolder* holder = window->Holder();
  const QString before = holder->GetModelXML();
  const QString targetBefore = holder->Schema2()->Name();
  // Returns the named column of the table called "customer" on the main page, or null if no object
  // has that name. The static_cast relies on that object being a table.
  const auto customerColumn = [holder](const QString& Name) -> TColumn* {
    TDesignObjectList* objects = holder->Pages()->MainPage()->ObjectList();
    for (int i = 0; i < objects->Count(); ++i)
      if (objects->Items(i)->Name() == QStringLiteral("customer"))
        return static_cast<TDbTable*>(objects->Items(i))->Columns()->ColumnByName(Name);
    return nullptr;
  };
  ASSERT_NE(customerColumn(QStringLiteral("first_name")), nullptr);
  ASSERT_EQ(customerColumn(QStringLiteral("first_name"))->DataTypeDef(), QStringLiteral("VARCHAR"));
  QAction* command = Main->Action(QStringLiteral("actSchemaConversion"));
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(command->isEnabled());

  // A target that cannot be loaded changes nothing and leaves no step.
  const QString undoBefore = holder->UndoAction();
  Prompts->Targets = {QStringLiteral("NOSUCHTARGET")};
  command->trigger();
  EXPECT_EQ(Errors.size(), 1);
  EXPECT_EQ(holder->GetModelXML(), before);
  EXPECT_EQ(holder->UndoAction(), undoBefore);
  EXPECT_FALSE(window->Modified());
  EXPECT_EQ(Main->WindowCount(), 1);

  Errors.clear();
  // Worked: ORACLE11G converts the model in its own window, with no copy. The customer column's
  // VARCHAR becomes VARCHAR2, one report lists the renamed types, and status panel 2 shows the new
  // target. The whole conversion is a single undo step named "Schema change".
  Prompts->Targets = {QStringLiteral("ORACLE11G")};
  command->trigger();
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
  EXPECT_EQ(Prompts->TargetCaptions.last(),
            QStringLiteral("Schema Conversion [Select target database]"));
  EXPECT_EQ(Main->WindowCount(), 1); // the model itself, no copy
  EXPECT_EQ(Main->CurrentWindow(), window);
  EXPECT_NE(targetBefore, QStringLiteral("Oracle 11g"));
  EXPECT_EQ(holder->Schema2()->Name(), QStringLiteral("Oracle 11g"));
  EXPECT_EQ(Main->StatusPanel(2)->text(), QStringLiteral("Oracle 11g"));
  ASSERT_NE(customerColumn(QStringLiteral("first_name")), nullptr);
  EXPECT_EQ(customerColumn(QStringLiteral("first_name"))->DataTypeDef(),
            QStringLiteral("VARCHAR2"));
  EXPECT_EQ(Prompts->Reports, 1); // renamed types are reported
  EXPECT_TRUE(window->Modified());
  EXPECT_EQ(holder->UndoAction(), QStringLiteral("Schema change"));

  // One undo brings back the XML, the target name in the status panel and the previous undo step.
  window->Undo();
  EXPECT_EQ(holder->GetModelXML(), before);
  EXPECT_EQ(holder->Schema2()->Name(), targetBefore);
  EXPECT_EQ(Main->StatusPanel(2)->text(), targetBefore);
  EXPECT_EQ(holder->UndoAction(), undoBefore);
}

TEST_F(ShellTest, ToolbarLayoutAndDockSideAreKept) {
  auto* zoomBar = Main->findChild<QToolBar*>(QStringLiteral("tbZoom"));
  ASSERT_NE(zoomBar, nullptr);
  Main->show();
  // The zoom bar is hidden and the object browser dock moved to the left before closing, so close
  // writes both into Config.
  zoomBar->hide();
  auto* browser = Main->findChild<QDockWidget*>(QStringLiteral("dockObjectBrowser"));
  Main->addDockWidget(Qt::LeftDockWidgetArea, browser);
  ASSERT_TRUE(Main->close());
  EXPECT_FALSE(Config->FToolbars.isEmpty());
  // A dock on the left is stored as position 0.
  EXPECT_EQ(Config->FDockPanelPos, 0);

  // A second frame built from the same Config restores the hidden zoom bar, the shown standard bar
  // and the left dock.
  TfrmMain again(*Config, std::make_unique<TFakePrompts>());
  again.show();
  EXPECT_TRUE(again.findChild<QToolBar*>(QStringLiteral("tbZoom"))->isHidden());
  EXPECT_FALSE(again.findChild<QToolBar*>(QStringLiteral("tbStandard"))->isHidden());
  EXPECT_EQ(
      again.dockWidgetArea(again.findChild<QDockWidget*>(QStringLiteral("dockObjectBrowser"))),
      Qt::LeftDockWidgetArea);

  // A layout text that is not one is ignored.
  Config->FToolbars = QStringLiteral("not a layout");
  // The invalid layout text leaves the default layout, in which the zoom bar shows.
  TfrmMain third(*Config, std::make_unique<TFakePrompts>());
  third.show();
  EXPECT_FALSE(third.findChild<QToolBar*>(QStringLiteral("tbZoom"))->isHidden());
}

TEST_F(ShellTest, PageSelectorSwitchesThePage) {
  const QString file = CopyExample(QStringLiteral("Example1.qvm"));
  ASSERT_TRUE(Main->OpenModel(file));
  TModelWindow* window = Main->CurrentWindow();
  QTabBar* pages = window->PageTabs();
  ASSERT_EQ(pages->count(), window->Holder()->Pages()->Count());
  ASSERT_GT(pages->count(), 1);
  // Picking tab 1 makes the second page active in both the window and the view, and status panel 0
  // shows its name.
  pages->setCurrentIndex(1);
  EXPECT_EQ(window->ActivePage(), window->Holder()->Pages()->Items(1));
  EXPECT_EQ(window->View()->ActivePage(), window->ActivePage());
  EXPECT_EQ(Main->StatusPanel(0)->text(), window->ActivePage()->Name());
}

TEST_F(ShellTest, ZoomToFitTakesTheLargestLevelThatShowsThePage) {
  const QString file = CopyExample(QStringLiteral("Example1.qvm"));
  ASSERT_TRUE(Main->OpenModel(file));
  Main->resize(1000, 700);
  Main->show();
  TDbDesigner* view = Main->CurrentWindow()->View();
  Main->Action(QStringLiteral("actZoomToFit"))->trigger();
  // bounds is the box around the page's objects in model units; room is the viewport size in
  // pixels.
  const QRect bounds = view->Painter().ObjectsBounds(view->ActivePage());
  const QSize room = view->viewport()->size();
  // fits scales both sides of the bounds by the level's factor and compares them with the room.
  const auto fits = [&](int Index) {
    const double zoom = ZoomLevelFactor(Index);
    return Scale(bounds.width(), zoom) <= room.width() &&
           Scale(bounds.height(), zoom) <= room.height();
  };
  const int index = view->ZoomIndex();
  // Zoom to Fit never goes above 100%, so its index is never below home.
  EXPECT_GE(index, kHomeZoomLevel);
  EXPECT_TRUE(fits(index));
  // A lower index is a larger level, so the next lower index must fail to fit, unless the chosen
  // level is home already.
  if (index > kHomeZoomLevel) {
    EXPECT_FALSE(fits(index - 1));
  }
  // The visible area must contain every object.
  EXPECT_TRUE(view->GetViewPort().contains(bounds));
  EXPECT_EQ(Main->ZoomSelector()->currentIndex(), index);
  // The level is kept with the page.
  EXPECT_EQ(view->ActivePage()->FZoomIndex, index);
}

namespace {

TEST_F(ShellTest, GridAndPagePreviewTogglesReachEveryOpenDesigner) {
  ASSERT_TRUE(Main->NewModel());
  // Two windows are open, so the toggles must reach both designers.
  ASSERT_TRUE(Main->NewModel());
  QAction* grid = Main->Action(QStringLiteral("actDisplayGrid"));
  QAction* preview = Main->Action(QStringLiteral("actPagePreview"));
  ASSERT_TRUE(grid->isEnabled() && grid->isCheckable());
  ASSERT_TRUE(preview->isEnabled() && preview->isCheckable());
  // The grid action is checked exactly when the configured grid style is nonzero.
  EXPECT_EQ(grid->isChecked(), Config->FGridStyle != 0);
  // all checks a condition on the designer settings of every open window.
  const auto all = [this](const std::function<bool(const TDesignerSettings&)>& Test) {
    for (int i = 0; i < Main->WindowCount(); ++i)
      if (!Test(Main->Window(i)->View()->Settings())) return false;
    return true;
  };
  ASSERT_TRUE(grid->isChecked()); // squares by default
  // Worked: unchecking stores style 0 in Config and in every designer. Checking again stores style
  // 2, which the test expects whatever style was set before.
  grid->trigger();
  EXPECT_FALSE(grid->isChecked());
  EXPECT_EQ(Config->FGridStyle, 0);
  EXPECT_TRUE(all([](const TDesignerSettings& S) { return S.GridStyle == 0; }));
  grid->trigger();
  EXPECT_EQ(Config->FGridStyle, 2);
  EXPECT_TRUE(all([](const TDesignerSettings& S) { return S.GridStyle == 2; }));

  // Page preview flips from its current state, changing both the setting and each designer's copy
  // of it.
  const bool was = preview->isChecked();
  preview->trigger();
  EXPECT_EQ(Config->FPagePreview, !was);
  EXPECT_TRUE(all([was](const TDesignerSettings& S) { return S.PagePreview == !was; }));
}

} // namespace

// The About box names the release the build was made from.
TEST_F(ShellTest, AboutBoxShowsTheRelease) {
  auto* about = Main->findChild<QAction*>(QStringLiteral("actAbout"));
  ASSERT_NE(about, nullptr);
  QString text;
  // The About command shows a modal box whose event loop blocks trigger. The zero-delay timer
  // fires inside that loop, reads the text and accepts the box so trigger can return. An ASSERT
  // failure inside the lambda returns only from the lambda.
  QTimer::singleShot(0, [&text] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    text = box->text();
    box->accept();
  });
  about->trigger();
  // The box text must contain "Version " followed by QvVersion.
  EXPECT_TRUE(text.contains(QStringLiteral("Version %1").arg(QString::fromLatin1(QvVersion))))
      << text.toStdString();
}

namespace {
// Every menu's commands in order, by menu path ("Edit/Page Completion"); the recent-file
// entries are left out.
QMap<QString, QStringList> MenuPlaces(const QMenuBar* Bar) {
  // places[Path] makes an entry for every menu, even one with no commands of its own, so menus
  // holding only submenus or recent entries still appear among the keys.
  QMap<QString, QStringList> places;
  std::function<void(const QMenu*, const QString&)> walk = [&](const QMenu* Menu,
                                                               const QString& Path) {
    QStringList& here = places[Path];
    for (const QAction* a : Menu->actions()) {
      // Submenu paths join titles with "/" after removing "&" accelerators, giving keys such as
      // "Edit/Page Completion".
      if (a->menu())
        walk(a->menu(), Path + QLatin1Char('/') + a->text().remove(QLatin1Char('&')));
      else if (!a->isSeparator() && !a->objectName().startsWith(QStringLiteral("actRecent")))
        here << a->objectName();
    }
  };
  for (const QAction* top : Bar->actions())
    if (top->menu()) walk(top->menu(), top->text().remove(QLatin1Char('&')));
  return places;
}

// SkipEmptyParts drops the empty pieces left by trailing or doubled spaces in the joined string
// literals.
QStringList Split(const char* Names) {
  return QString::fromLatin1(Names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}
} // namespace

TEST_F(ShellTest, EachCommandSitsInItsMenuAndOnlyLaterOnesStayDisabled) {
  const std::pair<const char*, const char*> places[] = {
      {"File", "actNew actOpen actSave actSaveAs actSaveAll actSaveImage actVersionControl "
               "actClose actCloseAll actPrint actExit"},
      {"File/Import", "actImportCsv"},
      {"File/Export", "actExportCsv"},
      {"Edit", "actUndo actRedo actCut actCopy actPaste actDelete actSelectAll actEditObject "
               "actScreenCapture actAlign actAlignToGrid actResize actAutoSize actAutoLayout"},
      {"Edit/Page Completion", "actCopyToPage actAddModelObjects actAddRelatedTables "
                               "actAddRelatedTablesDialog actAddMissingRelationships "
                               "actRemoveObjects"},
      {"View", "actDisplayGrid actPagePreview actModelNavigator actObjectBrowser "
               "actCommentWindow actZoomIn actZoomOut actZoomToFit actZoom100 actSearch "
               "actPageList actTodoList actStyleManager"},
      {"Bookmark", "actSetBookmark1 actSetBookmark2 actSetBookmark3 actSetBookmark4 "
                   "actSetBookmark5 actGotoBookmark1 actGotoBookmark2 actGotoBookmark3 "
                   "actGotoBookmark4 actGotoBookmark5 actClearBookmarks"},
      {"Model", "actDomains actGenerators actSequences actValidate actTranslate actHtmlReport "
                "actQueryBuilder actSchemaConfiguration actNewPage actDeletePage "
                "actPageProperties actModelProperties actModelCreateScript actModelDropScript"},
      {"Model/Notation", "actNotation1 actNotation4 actNotation2 actNotation3 actNotation0 "
                         "actRelRoles actRelCaption"},
      {"Model/View Display", "actViewColumns actViewColumnDescription"},
      {"Model/Table Display",
       "actDisplayLevel0 actDisplayLevel1 actDisplayLevel2 actDisplayLevel3 "
       "actTableColumnDescription actKeysOnly actIndexes actCheckConstraints actTriggers "
       "actPKIndicator actFKIndicator actNNIndicator"},
      {"Database", "actConnect actTableEditor actExecuteSql actReverseEngineering "
                   "actCompareWithFile actCompareWithDatabase actGenerateDatabase"},
      {"Tools", "actOptions actRenameObjects actSchemaConversion actDataTypeConversion "
                "actScriptTemplates actCreateDatabaseFile"},
      {"Help", "actHelpIndex actKeyboardShortcuts actAbout"},
  };
  QMap<QString, QStringList> expected;
  for (const auto& [path, names] : places)
    expected[QString::fromLatin1(path)] = Split(names);
  const QMap<QString, QStringList> actual = MenuPlaces(Main->menuBar());
  // The key lists must match, so no menu may be added or missing. Each menu's names are then
  // compared in order.
  EXPECT_EQ(actual.keys(), expected.keys());
  for (auto it = expected.cbegin(); it != expected.cend(); ++it)
    EXPECT_EQ(actual.value(it.key()), it.value()) << it.key().toStdString();

  // Commands whose windows this test program does not link (the query tools
  // are registered by the program itself).
  const QStringList later = Split("actQueryBuilder actTableEditor actExecuteSql");
  // Commands that wait for a selection, an undo step, the clipboard or a zoom level.
  const QStringList byState =
      Split("actUndo actRedo actCut actCopy actPaste actDelete actAlign actAlignToGrid "
            "actResize actAutoSize actCopyToPage actAddModelObjects actAddRelatedTables "
            "actAddRelatedTablesDialog actAddMissingRelationships "
            "actRemoveObjects actZoomIn actZoomOut");
  // With a model open, every disabled command outside byState must be one of the later commands,
  // and all of them must be disabled.
  ASSERT_TRUE(Main->NewModel());
  QStringList disabled;
  for (const QStringList& names : actual)
    for (const QString& name : names) {
      const QAction* action = Main->Action(name);
      ASSERT_NE(action, nullptr) << name.toStdString();
      if (!action->isEnabled() && !byState.contains(name)) disabled << name;
    }
  disabled.sort();
  QStringList sortedLater = later;
  sortedLater.sort();
  // Both lists are sorted and joined, so a mismatch prints as readable text.
  EXPECT_EQ(disabled.join(' ').toStdString(), sortedLater.join(' ').toStdString());
  // Each later command carries the same tooltip text.
  for (const QString& name : later)
    EXPECT_EQ(Main->Action(name)->toolTip(), QStringLiteral("Not available in this version"))
        << name.toStdString();
}

TEST_F(ShellTest, ShortcutDocumentListsExactlyTheMenusShortcuts) {
  // The document the build wrote from the program's menus ...
  QFile file(QStringLiteral(QV_PROGRAM_DIR "/quorvane_shortcuts.html"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  const QString html = QString::fromUtf8(file.readAll());
  QStringList listed;
  // Each table row with three plain-text cells becomes "menu path|command|keys".
  static const QRegularExpression row(
      QStringLiteral("<tr><td>([^<]*)</td><td>([^<]*)</td><td>([^<]*)</td></tr>"));
  for (auto it = row.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    listed << m.captured(1) + QLatin1Char('|') + m.captured(2) + QLatin1Char('|') + m.captured(3);
  }
  // ... against the menus of a window built here, read action by action.
  QStringList held;
  // walk builds the same triple from the live menus: the path joined with " / ", the text without
  // "&", and every shortcut in PortableText form joined by ", ". Submenu entries and commands
  // without shortcuts add no row.
  std::function<void(const QMenu*, const QString&)> walk = [&](const QMenu* Menu,
                                                               const QString& Path) {
    for (const QAction* a : Menu->actions()) {
      const QString text = a->text().remove(QLatin1Char('&'));
      if (a->menu()) walk(a->menu(), Path + QStringLiteral(" / ") + text);
      if (a->menu() || a->shortcuts().isEmpty()) continue;
      QStringList keys;
      for (const QKeySequence& k : a->shortcuts())
        keys << k.toString(QKeySequence::PortableText);
      held << Path + QLatin1Char('|') + text + QLatin1Char('|') + keys.join(QStringLiteral(", "));
    }
  };
  for (const QAction* top : Main->menuBar()->actions())
    if (top->menu()) walk(top->menu(), top->text().remove(QLatin1Char('&')));
  ASSERT_FALSE(held.isEmpty());
  // Rows are compared in order, so the document must follow the menus' order. ShortcutListHtml
  // must also reproduce the file's text exactly.
  EXPECT_EQ(listed, held);
  EXPECT_TRUE(listed.contains(QStringLiteral("View|Zoom to Fit|Shift+F9")));
  EXPECT_EQ(Main->ShortcutListHtml(), html);
}

TEST_F(ShellTest, HelpCommandsOpenTheirDocuments) {
  // Help documents are looked for in the program folder.
  Main->SetHelpFolder(QStringLiteral(QV_PROGRAM_DIR));
  const std::pair<const char*, const char*> cases[] = {
      {"actHelpIndex", "Quorvane 7 help"},
      {"actKeyboardShortcuts", "Quorvane 7 keyboard shortcuts"},
  };
  for (const auto& [action, title] : cases) {
    Main->Action(QString::fromLatin1(action))->trigger();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    QTextBrowser* shown = nullptr;
    // The help window is the visible text browser with the expected document title. More than 200
    // characters shows that a document was loaded, not an empty page.
    for (QTextBrowser* b : Main->findChildren<QTextBrowser*>())
      if (b->isVisible() && b->documentTitle() == QString::fromLatin1(title)) shown = b;
    ASSERT_NE(shown, nullptr) << action;
    EXPECT_GT(shown->document()->characterCount(), 200) << action;
  }
  // Where no document is found the command says which one.
  delete Main->findChild<QTextBrowser*>(QStringLiteral("frmHelp_quorvane_help"));
  Main->SetHelpFolder(Path(QStringLiteral("nohelp")));
  Main->Action(QStringLiteral("actHelpIndex"))->trigger();
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors.first().contains(QStringLiteral("quorvane_help.html")))
      << Errors.first().toStdString();
}

TEST_F(ShellTest, ToolBarAndModeCommandsShowIconsWithTheirWordsAsTips) {
  ASSERT_TRUE(Main->NewModel());
  QList<QToolBar*> bars = Main->findChildren<QToolBar*>();
  // findChildren searches recursively, so bars also includes the designer bar inside the model
  // window, whose presence is checked here.
  ASSERT_NE(Main->CurrentWindow()->findChild<QToolBar*>(QStringLiteral("tbDesigner")), nullptr);
  int checked = 0;
  for (const QToolBar* bar : bars)
    for (QAction* a : bar->actions()) {
      // Skipped are separators, actions without a widget on that bar and widget actions such as
      // the zoom box. Every remaining button needs an icon that renders at 16 by 16 and a
      // non-empty tooltip.
      if (a->isSeparator() || bar->widgetForAction(a) == nullptr || qobject_cast<QWidgetAction*>(a))
        continue;
      EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
      EXPECT_FALSE(a->icon().pixmap(16, 16).isNull()) << a->objectName().toStdString();
      EXPECT_FALSE(a->toolTip().isEmpty()) << a->objectName().toStdString();
      ++checked;
    }
  // Both main bars and every designer mode.
  EXPECT_EQ(checked, 11 + 15);
  // The object browser's groups show the kind they list.
  Main->ToolWindows()->Browser()->Refresh();
  QTreeWidget* tree = Main->ToolWindows()->Browser()->findChild<QTreeWidget*>();
  ASSERT_NE(tree, nullptr);
  ASSERT_GT(tree->topLevelItemCount(), 0);
  // Each top-level group of the browser tree must carry an icon.
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    EXPECT_FALSE(tree->topLevelItem(i)->icon(0).isNull())
        << tree->topLevelItem(i)->text(0).toStdString();
}
