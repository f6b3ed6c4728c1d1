// The windows of picture export, style groups and printing, driven through
// their commands with the prompts replaced.

#include "designer/DesignerGeometry.h"
#include "designer/ImageExport.h"
#include "designer/PagePainter.h"
#include "designer/PrintImage.h"
#include "designer/PrintPreview.h"
#include "designer/StyleGroups.h"
#include "designer/StyleManagerWindow.h"
#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "model/Annotations.h"
#include "model/DbTable.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "schema/Schema2.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {
// Fixture for the dialog tests: each test gets its own model with a schema loaded, a model file
// name inside a temporary folder, a config, and a list that collects every error the code reports.
class DialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The reporter lambda captures this, so TearDown must clear it; otherwise a report after the
    // fixture is gone would write into a destroyed list.
    SetErrorReporter([this](const QString& Message) { Errors << Message; });
    M.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
    // Export saves propose this file's folder, so pointing it into Dir keeps written pictures
    // inside the temporary folder.
    M.SetFileName(Dir.filePath(QStringLiteral("model.qvm")));
  }
  void TearDown() override { SetErrorReporter(nullptr); }
  TDesignPage* Main() { return M.Pages()->MainPage(); }
  // Shapes whose bounds span 1000 x 600 units from (100, 200).
  void Span(TDesignPage* Page) {
    for (QPoint at : {QPoint(100, 200), QPoint(1000, 700)}) {
      auto* s = new TDbShape(Page->ObjectList());
      s->SetBoundsRect(QRect(at, QSize(100, 100)));
    }
  }
  // Exact comparison is enough here because the table holds exact values such as 50.0 and 300.0. A
  // percent that is not in the table gives -1.
  static int LevelOf(int Percent) {
    for (int i = 0; i < kZoomLevelCount; ++i)
      if (ZoomLevelFactor(i) == Percent) return i;
    return -1;
  }
  QTemporaryDir Dir;
  TModelHolder M;
  TConfig Config;
  QStringList Errors;
};
} // namespace

TEST_F(DialogTest, ImageExportShowsSizeCopiesAndSavesByFilterEntry) {
  Span(Main());
  TDesignPage* second = M.Pages()->CreatePage();
  second->SetName(QStringLiteral("Second"));
  auto* s = new TDbShape(second->ObjectList());
  s->SetBoundsRect(QRect(0, 0, 120, 100));
  M.SetActivePage(second);
  // The dialog opens on the active page, which is the second page, not the first entry in the
  // list.
  TfrmImageExport dlg(M, Config, kHomeZoomLevel);
  auto* zoom = dlg.findChild<QComboBox*>(QStringLiteral("cmbZoom"));
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(zoom->count(), 19);
  EXPECT_EQ(zoom->itemText(kHomeZoomLevel), QStringLiteral("100%"));
  auto* pages = dlg.findChild<QListWidget*>(QStringLiteral("lstPages"));
  ASSERT_EQ(pages->count(), 2);
  EXPECT_FALSE(pages->item(0)->icon().isNull());
  // The active page first, at 100 %: the shape and 60 units of margin.
  EXPECT_EQ(dlg.Page(), second);
  // Shape 120 x 100 plus 60 units of margin at 100 %: 180 x 160.
  EXPECT_EQ(dlg.SizeText(), QStringLiteral("Size: 180 x 160"));
  dlg.SelectPage(0);
  dlg.SelectZoomLevel(LevelOf(50));
  EXPECT_EQ(dlg.SizeText(), QStringLiteral("Size: 530 x 330"));
  EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("lblSize"))->text(), dlg.SizeText());

  // The clipboard gets the picture at the size shown, so a wrong zoom or page would show up here.
  dlg.CopyToClipboard();
  EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(530, 330));

  // The filter entry picks the encoder of a name without extension; the
  // proposed name is the page's and the folder the model's.
  QString askedFolder, askedName;
  // The stub replaces the file prompt. Filter is passed in and out: the dialog offers the stored
  // choice and reads back the entry picked. Returning a name with no extension lets the entry pick
  // the encoder, so entry 1 gives picture.gif, and the choice is stored as imagetype.
  dlg.AskFileName = [&](const QString& Folder, const QString& Proposed, int& Filter) {
    askedFolder = Folder;
    askedName = Proposed;
    EXPECT_EQ(Filter, 0); // the setting's default: the first entry
    Filter = 1;
    return Dir.filePath(QStringLiteral("picture"));
  };
  ASSERT_TRUE(dlg.Save());
  EXPECT_EQ(askedFolder, QFileInfo(M.FileName()).absolutePath());
  EXPECT_EQ(askedName, Main()->Name());
  QImageReader gif(Dir.filePath(QStringLiteral("picture.gif")));
  EXPECT_EQ(gif.format(), QByteArray("gif"));
  EXPECT_EQ(gif.size(), QSize(530, 330));
  EXPECT_EQ(Config.FImagePreview.GetInteger(u"imagetype"), 1);
  // A name with a picture extension keeps what it says, whatever the entry;
  // an unknown extension stays and the entry picks the encoder.
  dlg.SaveToFile(Dir.filePath(QStringLiteral("named.png")), 0);
  EXPECT_EQ(QImageReader(Dir.filePath(QStringLiteral("named.png"))).format(), QByteArray("png"));
  dlg.SaveToFile(Dir.filePath(QStringLiteral("named.JPG")), ifPNG);
  EXPECT_EQ(QImageReader(Dir.filePath(QStringLiteral("named.JPG"))).format(), QByteArray("jpeg"));
  dlg.SaveToFile(Dir.filePath(QStringLiteral("named.v2")), 0);
  EXPECT_EQ(QImageReader(Dir.filePath(QStringLiteral("named.v2"))).format(), QByteArray("bmp"));
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
}

TEST_F(DialogTest, ImageExportMessages) {
  // Shapes 20010 units apart: at 300 % the picture would be about 60,000 pixels wide, so it is
  // dropped, sized 0 x 0, and reported once.
  auto* far = new TDbShape(Main()->ObjectList());
  far->SetBoundsRect(QRect(0, 0, 10, 10));
  auto* far2 = new TDbShape(Main()->ObjectList());
  far2->SetBoundsRect(QRect(20000, 12000, 10, 10));
  TDesignPage* empty = M.Pages()->CreatePage();
  M.SetActivePage(Main());
  TfrmImageExport dlg(M, Config, LevelOf(300));
  // 60,000 pixels wide: emptied and reported.
  EXPECT_TRUE(dlg.Picture().isNull());
  EXPECT_EQ(dlg.SizeText(), QStringLiteral("Size: 0 x 0"));
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_EQ(Errors.first(), ImageTooLargeMessage());
  bool asked = false;
  dlg.AskFileName = [&](const QString&, const QString&, int&) {
    asked = true;
    return QString();
  };
  Errors.clear();
  // With no picture, Save reports and returns false without ever calling AskFileName.
  EXPECT_FALSE(dlg.Save());
  EXPECT_FALSE(asked);
  EXPECT_EQ(Errors, QStringList{QStringLiteral("No valid image available for saving.")});
  dlg.SelectZoomLevel(LevelOf(10));
  EXPECT_FALSE(dlg.Picture().isNull());
  Errors.clear();
  // A page with no objects gives a null picture but raises no error.
  dlg.SelectPage(M.Pages()->IndexOf(empty));
  EXPECT_TRUE(dlg.Picture().isNull());
  EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(DialogTest, StyleManagerCommands) {
  TStyleManager styles(Dir.filePath(QStringLiteral("Styles.xml")));
  styles.Open();
  TfrmStyleManager win(styles);
  win.Holder = [this] { return &M; };
  int applied = 0;
  win.OnApplied = [&] { ++applied; };
  QStringList prompts;
  QString answer;
  // AskName and Confirm replace the prompts. Each one logs what it was asked, and AskName answers
  // with whatever answer holds at the moment it is called.
  win.AskName = [&](const QString& Caption, const QString& Label, QString& Value) {
    prompts << Caption + QLatin1Char('/') + Label;
    Value = answer;
    return true;
  };
  bool confirm = false;
  win.Confirm = [&](const QString& Q) {
    prompts << Q;
    return confirm;
  };
  answer = QStringLiteral("Blue");
  ASSERT_TRUE(win.NewGroup());
  // A name of blanks is accepted and stored as "No name", as the list check below shows.
  answer = QStringLiteral("  ");
  ASSERT_TRUE(win.RenameGroup());
  // Declined by the confirmation (confirm is false), so the group stays.
  EXPECT_FALSE(win.DeleteGroup());
  EXPECT_EQ(prompts, (QStringList{QStringLiteral("New style group/Name"),
                                  QStringLiteral("Rename style schema/Name"),
                                  QStringLiteral("Delete style group?")}));
  ASSERT_EQ(win.List()->count(), 2);
  EXPECT_EQ(win.List()->item(1)->text(), QStringLiteral("No name"));
  EXPECT_EQ(win.List()->currentRow(), 1);

  auto* t = new TDbTable(Main()->ObjectList());
  t->SetName(QStringLiteral("T"));
  t->FBackgroundColor = RGBColor(10, 20, 30);
  auto* u = new TDbTable(Main()->ObjectList());
  u->SetName(QStringLiteral("U"));
  M.SetActivePage(Main());
  Main()->Select(t, true);
  // The style comes from the selected table T; after that the selection is moved to U, which
  // receives it.
  win.SaveStyle();
  Main()->ClearSelected();
  Main()->Select(u, true);
  // Clearing undo first makes "Change style" the only possible undo action, so the check is about
  // ApplyStyle alone.
  M.ClearUndoList();
  win.ApplyStyle();
  EXPECT_EQ(u->FBackgroundColor, RGBColor(10, 20, 30));
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Change style"));
  EXPECT_EQ(applied, 1);

  // Every change is in the file: a new manager finds the current group.
  TStyleManager again(styles.FileName());
  again.Open();
  EXPECT_EQ(again.CurrentStyle(), QStringLiteral("No name"));
  confirm = true;
  ASSERT_TRUE(win.DeleteGroup());
  EXPECT_EQ(win.List()->count(), 1);
  // Changing the list row alone moves the manager's current index.
  win.List()->setCurrentRow(0);
  EXPECT_EQ(styles.CurrentIndex(), 0);
}

TEST_F(DialogTest, PrintPreviewAsksAndPrintsTheSelection) {
  auto* s = new TDbShape(Main()->ObjectList());
  s->SetBoundsRect(QRect(50, 50, 200, 100));
  Config.FPrintPageNumbers = true;
  TfrmPrintPreview win(Main(), Config, M.FileName());
  const QString pdf = Dir.filePath(QStringLiteral("out.pdf"));
  // Printing to a PDF file means the test needs no real printer and can check that output exists.
  win.Printer().setOutputFormat(QPrinter::PdfFormat);
  win.Printer().setOutputFileName(pdf);
  win.resize(800, 600);
  win.Relayout();
  TPrintLayout& layout = win.Layout();
  ASSERT_GT(layout.TileCount(), 1);
  // Tiles are numbered from 1, and only the first one starts out selected.
  EXPECT_EQ(layout.SelectedTiles(), QList<int>{1});
  // A click on the second tile adds it.
  auto* picture = win.findChild<QLabel*>(QStringLiteral("imgPreview"));
  const QPoint at = layout.TileRect(2).center();
  QMouseEvent click(QEvent::MouseButtonPress, QPointF(at), picture->mapToGlobal(QPointF(at)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(picture, &click);
  EXPECT_EQ(layout.SelectedTiles(), (QList<int>{1, 2}));

  QStringList questions;
  bool go = false;
  win.Confirm = [&](const QString& Q) {
    questions << Q;
    return go;
  };
  // Declining the confirmation prints nothing, so no file is created.
  EXPECT_FALSE(win.StartPrinting());
  ASSERT_EQ(questions.size(), 1);
  EXPECT_EQ(questions.first(), QStringLiteral("You are about to print 2 page(s) to \"") + pdf +
                                   QStringLiteral("\". Press OK to continue..."));
  EXPECT_FALSE(QFileInfo::exists(pdf));
  go = true;
  EXPECT_TRUE(win.StartPrinting());
  EXPECT_TRUE(QFileInfo(pdf).size() > 0);
  // A finished print clears the tile selection. The next call then reports "No pages selected"
  // without asking, so questions stays at two.
  EXPECT_TRUE(layout.SelectedTiles().isEmpty());
  EXPECT_FALSE(win.StartPrinting());
  EXPECT_EQ(Errors, QStringList{QStringLiteral("No pages selected to print.")});
  EXPECT_EQ(questions.size(), 2);

  // The scale commands change the page's print scale and the tiles.
  const int tiles = layout.TileCount();
  // Each step changes the print scale by 0.1. A larger scale gives the same number of tiles or
  // fewer, a smaller scale the same or more. Back100 returns to 1.0 and to the original count.
  win.Increase();
  EXPECT_DOUBLE_EQ(Main()->FPrintScale, 1.1);
  EXPECT_LE(layout.TileCount(), tiles);
  win.Decrease();
  win.Decrease();
  EXPECT_NEAR(Main()->FPrintScale, 0.9, 1e-9);
  EXPECT_GE(layout.TileCount(), tiles);
  win.Back100();
  EXPECT_DOUBLE_EQ(Main()->FPrintScale, 1.0);
  EXPECT_EQ(layout.TileCount(), tiles);
}

TEST_F(DialogTest, PicturesOfALazilyMeasuredPageKeepUndoExact) {
  // Boxes stored smaller than they draw and not measured yet, as on a large
  // page measured as it is shown, with the undo base written: a picture or a
  // print preview measures them, and undo of a delete after it must give
  // back the model as it then was.
  const QString file = Dir.filePath(QStringLiteral("small.qvm"));
  {
    TModelHolder h;
    h.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
    for (int i = 0; i < 3; ++i) {
      auto* t = new TDbTable(h.Pages()->MainPage()->ObjectList());
      t->SetName(QStringLiteral("TABLE_%1").arg(i));
      t->Columns()
          ->Add(QStringLiteral("ID_%1").arg(i), QStringLiteral("INTEGER"))
          ->SetPrimaryKey(true);
      t->Columns()->Add(QStringLiteral("A_LONGER_COLUMN_NAME"), QStringLiteral("VARCHAR(40)"));
      t->UpdatePrimaryKeyConstraint();
      t->SetBoundsRect(QRect(100 + 400 * i, 100, 60, 30));
    }
    h.SaveToFile(file);
  }
  const struct {
    const char* What;
    std::function<void()> Show;
  } cases[] = {{"image export", [&] { TfrmImageExport dlg(M, Config, kHomeZoomLevel); }},
               {"print preview", [&] {
                  TfrmPrintPreview win(Main(), Config, M.FileName());
                  win.resize(800, 600);
                  win.Relayout();
                }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Reloading for each case gives every case tables that have not been measured yet.
    M.LoadFromFile(file);
    M.SetActivePage(Main());
    // PrepareUndo is called until it returns false, so the undo base is fully written before
    // anything is measured.
    while (M.PrepareUndo(1000)) {
    }
    TDesignObjectList* list = Main()->ObjectList();
    ASSERT_EQ(list->Count(), 3);
    auto* doomed = static_cast<TDbTable*>(list->Items(1));
    ASSERT_EQ(doomed->Width(), 60);
    c.Show();
    // Building the window measured the table, so the model now differs from the undo base written
    // above.
    ASSERT_GT(doomed->Width(), 60) << "measured for the picture";
    const QString before = M.GetModelXML();

    M.SaveUndo(QStringLiteral("Delete"), {doomed});
    // The deleted table is captured along with what it reached, and UpdateObjects later refreshes
    // just those, as a real delete would.
    const QSet<QString> reached = M.Pages()->Reached({doomed});
    Main()->ClearSelected();
    Main()->Select(doomed, true);
    Main()->SelectDelete(false);
    M.Pages()->UpdateObjects(reached);
    ASSERT_EQ(list->Count(), 2);
    M.RestoreUndo();
    // An in-place restore has to reproduce the measured model. The XML comparison catches a width
    // that was taken from the unmeasured undo base instead.
    EXPECT_TRUE(M.LastRestored().InPlace);
    EXPECT_TRUE(M.GetModelXML() == before) << "undo brought back a size from before the picture";
  }
}
