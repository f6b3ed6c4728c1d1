// The designer control driven as a user drives it: synthetic mouse, wheel and
// key events on the offscreen platform, and undo after each change.

#include "DrawFixture.h"
#include "designer/DbDesigner.h"
#include "designer/DesignerHint.h"
#include "designer/DesignerWindow.h"
#include "designer/ObjectSizer.h"
#include "designer/PrintPreview.h"
#include "foundation/Errors.h"
#include "model/InterfaceObject.h"
#include "model/TodoList.h"
#include "model/Undo.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class DesignerControlTest : public DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    M.SetActivePage(Main());
    D = std::make_unique<TDbDesigner>(&M);
    D->resize(820, 620);
    D->show();
    // The move to model point 400,300 gives every test the same starting view, so the client
    // points that At returns are the same from one test to the next.
    D->SetZoomIndex(8); // 100 %: client pixels are model units plus the page offset
    D->MoveToOrigin(400, 300);
  }
  // Destroys the designer while the model holder it was given a pointer to is still alive.
  void TearDown() override { D.reset(); }

  // Mouse events go to the viewport, because the designer is a scroll area and the viewport is the
  // widget that receives input; key events go to the designer itself.
  QWidget* VP() { return D->viewport(); }
  // Turns model units into viewport pixels at the current zoom and scroll. With the fixture's
  // start of 100 % zoom and origin 400,300, a step of 10 model units is a step of 10 pixels.
  QPoint At(int X, int Y) { return D->ModelToClient(QPoint(X, Y)); }

  // Builds a mouse event the way a real device reports it. The event's button is the one that
  // changed, and for a move it is NoButton. The buttons mask is every button still held across
  // earlier calls.
  void Mouse(QEvent::Type Type, QPoint P, Qt::MouseButton Button,
             Qt::KeyboardModifiers Mods = Qt::NoModifier) {
    // FButtons carries the held buttons from one call to the next. A press adds its button and a
    // release removes it, so a right press during a left drag reports both buttons as held.
    Qt::MouseButtons buttons = FButtons;
    if (Type == QEvent::MouseButtonPress) buttons |= Button;
    if (Type == QEvent::MouseButtonRelease) buttons &= ~Button;
    FButtons = buttons;
    QMouseEvent e(Type, QPointF(P), VP()->mapToGlobal(QPointF(P)),
                  Type == QEvent::MouseMove ? Qt::NoButton : Button, buttons, Mods);
    QApplication::sendEvent(VP(), &e);
  }
  void Press(QPoint P, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers K = {}) {
    Mouse(QEvent::MouseButtonPress, P, B, K);
  }
  void Move(QPoint P, Qt::KeyboardModifiers K = {}) {
    Mouse(QEvent::MouseMove, P, Qt::NoButton, K);
  }
  void Release(QPoint P, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers K = {}) {
    Mouse(QEvent::MouseButtonRelease, P, B, K);
  }
  void Click(QPoint P, Qt::KeyboardModifiers K = {}) {
    Press(P, Qt::LeftButton, K);
    Release(P, Qt::LeftButton, K);
  }
  // Sends one move to the midpoint and one to the end. The drag therefore goes through a first
  // step and a later step before the release, as a real hand would produce.
  void Drag(QPoint From, QPoint To, Qt::MouseButton B = Qt::LeftButton) {
    Press(From, B);
    Move(From + (To - From) / 2);
    Move(To);
    Release(To, B);
  }
  // A key that produces a character has to pass it as Text. The bookmark test sends Ctrl+Shift+1
  // with the text it would carry.
  void Key(int K, Qt::KeyboardModifiers Mods = {}, QEvent::Type Type = QEvent::KeyPress,
           const QString& Text = {}) {
    QKeyEvent e(Type, K, Mods, Text);
    QApplication::sendEvent(D.get(), &e);
  }
  // A relationship as connect mode leaves it: the tables updated after it.
  TDbRelation* Link(TDbTable* Parent, TDbTable* Child) {
    // Connect adds the line and the foreign-key column. UpdateAll then makes the page bring the
    // tables up to date, as connect mode would, so their sizes and routes match what a user would
    // see.
    TDbRelation* r = Connect(Parent, Child);
    M.Pages()->UpdateAll();
    return r;
  }
  QPoint TopLeft(TBoxObject* B) { return {B->Left(), B->Top()}; }
  QString ModelText() { return M.GetModelXML(); }

  std::unique_ptr<TDbDesigner> D;
  // Held mouse buttons as the synthetic device sees them, read and written only by Mouse.
  Qt::MouseButtons FButtons;
};

// The zoom index is clamped to 0..18. -1 becomes 0, whose factor is 300 %, and 19 becomes 18. Each
// of these calls changes the level and raises one event. Setting 18 again changes nothing, so the
// count stays at two.
TEST_F(DesignerControlTest, ZoomLevelsClampAndReportOnlyChanges) {
  int events = 0;
  D->OnZoomFactIndexChanged = [&] { ++events; };
  D->SetZoomIndex(-1);
  EXPECT_EQ(D->ZoomIndex(), 0);
  EXPECT_EQ(D->ZoomFact(), 300.0);
  D->SetZoomIndex(19);
  EXPECT_EQ(D->ZoomIndex(), 18);
  EXPECT_EQ(events, 2);
  D->SetZoomIndex(18);
  EXPECT_EQ(events, 2) << "the same level again raises nothing";
  // A handler that throws does not undo the zoom.
  D->OnZoomFactIndexChanged = [] { throw EQvError(QStringLiteral("host failed")); };
  // If the exception got out of SetZoomIndex, the test would stop here. So the handler's failure
  // must be contained and the new level kept.
  D->SetZoomIndex(5);
  EXPECT_EQ(D->ZoomIndex(), 5);
  // The page rectangle is the page scaled; a model point maps back to itself.
  EXPECT_EQ(D->PageRect().size(), QSize(Scale(6000, 175), Scale(4500, 175)));
  EXPECT_EQ(D->ClientToModel(D->ModelToClient(QPoint(800, 600))), QPoint(800, 600));
}

TEST_F(DesignerControlTest, SmallPageIsCentredAndCannotScroll) {
  // At 10 % the 6000 x 4500 page is 600 x 450 pixels. That is smaller than the viewport on both
  // axes, so there is room around it on every side.
  D->SetZoomIndex(18); // 600 x 450 pixels in an 820 x 620 control
  const QRect page = D->PageRect();
  const QSize client = VP()->size();
  // The spare width and height are split evenly around the page, so the page's top left is half
  // the leftover space in from the viewport's corner.
  EXPECT_EQ(page.left(), (client.width() - page.width()) / 2);
  EXPECT_EQ(page.top(), (client.height() - page.height()) / 2);
  EXPECT_EQ(D->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(D->verticalScrollBar()->maximum(), 0);
  // Both scroll bar maximums are 0, so a scroll request must leave the page rectangle exactly
  // where it was.
  D->ScrollBy(100, 100);
  EXPECT_EQ(D->PageRect(), page);
}

TEST_F(DesignerControlTest, ZoomToFitStopsAtTheHomeLevel) {
  // With nothing on the page, fitting falls back to the home level instead of picking a level to
  // suit an empty rectangle.
  D->ZoomToFit();
  EXPECT_EQ(D->ZoomIndex(), kHomeZoomLevel) << "empty page";
  AddTable(QStringLiteral("SMALL"), {QStringLiteral("*ID")}, 100, 100);
  D->UpdateObject(nullptr, rmNone);
  D->SetZoomIndex(12);
  D->ZoomToFit();
  // Zooming to fit may zoom out from level 12 to the home level, but it never zooms in past it,
  // even though the one small table would fit at a much larger factor.
  EXPECT_EQ(D->ZoomIndex(), kHomeZoomLevel)
      << "objects that fit at 300 % still end at the home level";
  AddTable(QStringLiteral("FAR"), {QStringLiteral("*ID")}, 5000, 3000);
  D->UpdateObject(nullptr, rmNone);
  D->ZoomToFit();
  EXPECT_GT(D->ZoomIndex(), kHomeZoomLevel);
  const QRect view = D->GetViewPort();
  // The view must hold the top left of the first table and a point 90 and 60 units into the far
  // one. The higher index means the fit zoomed out to reach both.
  EXPECT_TRUE(view.contains(QPoint(100, 100)) && view.contains(QPoint(5090, 3060)));
  // A rectangle that fits nowhere leaves the zoom alone.
  const int before = D->ZoomIndex();
  // A band a million units wide and ten high has no zoom level that fits, so the call returns
  // without changing the index.
  D->ZoomToRect(QRect(0, 0, 1000000, 10), false);
  EXPECT_EQ(D->ZoomIndex(), before);
}

TEST_F(DesignerControlTest, WheelZoomKeepsThePointUnderTheMouse) {
  // Far enough from the page edges that placing the page pulls nothing.
  D->MoveToOrigin(2000, 1500);
  const QPoint p = At(2100, 1600);
  // A positive delta of 120 is one notch toward the user. It lowers the index by one, which zooms
  // in. A negative delta raises the index by one. The sequence goes in twice and out three times,
  // which covers both directions and a level below the start.
  for (int delta : {120, 120, -120, -120, -120}) {
    QWheelEvent e(QPointF(p), VP()->mapToGlobal(QPointF(p)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    const int level = D->ZoomIndex();
    QApplication::sendEvent(VP(), &e);
    EXPECT_EQ(D->ZoomIndex(), level + (delta > 0 ? -1 : 1));
    // The model point under the mouse before the wheel must still be under the same client pixel
    // after it. Rounding between the two coordinate systems is allowed to shift it by up to 12
    // units.
    const QPoint back = D->ClientToModel(p);
    // Truncation at both ends costs at most a few units at the smallest factor.
    EXPECT_NEAR(back.x(), 2100, 12) << D->ZoomFact();
    EXPECT_NEAR(back.y(), 1600, 12) << D->ZoomFact();
  }
}

TEST_F(DesignerControlTest, ClickCreatesATableAtTheSnappedPointAndUndoRemovesIt) {
  const QString before = ModelText();
  D->SetMode(dmTable);
  // Create modes snap the click to the 20-unit grid. 213,147 lands at 200,140. After one creation
  // the designer drops back to browse mode.
  Click(At(213, 147));
  EXPECT_EQ(D->Mode(), dmBrowse);
  ASSERT_EQ(Main()->ObjectList()->Count(), 1);
  auto* t = dynamic_cast<TDbTable*>(Main()->ObjectList()->Items(0));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(TopLeft(t), QPoint(200, 140));
  EXPECT_EQ(t->Name(), QStringLiteral("NEW_TABLE"));
  EXPECT_TRUE(D->Modified());
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Create table"));
  // A second one gets a unique name.
  D->SetMode(dmTable);
  Click(At(600, 400));
  ASSERT_EQ(Main()->ObjectList()->Count(), 2);
  EXPECT_NE(Main()->ObjectList()->Items(1)->Name(), t->Name());
  // Each undo puts back a whole model. ModelReplaced then makes the designer drop what it held
  // from the replaced objects before the next step. Two undos reverse the two creations and bring
  // back the empty model's text.
  M.RestoreUndo();
  D->ModelReplaced();
  M.RestoreUndo();
  D->ModelReplaced();
  EXPECT_EQ(ModelText(), before);
}

TEST_F(DesignerControlTest, EachCreationModeMakesItsKindUnderItsUndoStep) {
  // One row per creation mode: the kind it must make, the undo label it must leave, and whether
  // the object is created by dragging a band or by a single click.
  struct {
    TDesignMode Mode;
    TDesignObjectType Type;
    const char* Step;
    bool ByBand;
  } cases[] = {{dmNote, dotNote, "Create note", false},
               {dmStamp, dotStamp, "Create stamp", false},
               {dmView, dotView, "Create view", false},
               {dmImage, dotImage, "Create image", false},
               {dmRoutineGroup, dotRoutineGroup, "Create routine group", false},
               {dmGroupBox, dotGroupBox, "Create groupbox", true},
               {dmShape, dotShape, "Create shape", true},
               {dmBezierLine, dotBezier, "Create bezier", true}};
  int count = 0;
  for (const auto& c : cases) {
    D->SetMode(c.Mode);
    // Each object is placed 150 units to the right of the one before, on the row at y 1000, so no
    // press lands on an object made earlier.
    const QPoint at = At(100 + 150 * count, 1000);
    if (c.ByBand)
      Drag(at, at + QPoint(120, 80));
    else
      Click(at);
    ++count;
    ASSERT_EQ(Main()->ObjectList()->Count(), count) << c.Step;
    TDesignObject* o = Main()->ObjectList()->Items(count - 1);
    EXPECT_EQ(o->ObjectType(), c.Type) << c.Step;
    EXPECT_EQ(M.UndoAction(), QString::fromLatin1(c.Step));
    EXPECT_EQ(D->Mode(), dmBrowse) << c.Step;
    if (c.Mode == dmGroupBox || c.Mode == dmShape) {
      // The band gives the corner and at least its size; kinds may be larger.
      auto* b = static_cast<TBoxObject*>(o);
      // The band's start corner snaps like a click. The x of 100 + 150 * n is rounded to the grid,
      // and y 1000 is already on the grid.
      EXPECT_EQ(TopLeft(b), QPoint(SnapToGrid(100 + 150 * (count - 1), 20), 1000)) << c.Step;
      EXPECT_GE(b->Width(), 120) << c.Step;
      EXPECT_GE(b->Height(), 80) << c.Step;
    }
  }
}

TEST_F(DesignerControlTest, StraighteningABezierIsItsOwnUndoStep) {
  D->SetMode(dmBezierLine);
  Drag(At(100, 100), At(300, 250));
  ASSERT_EQ(Main()->ObjectList()->Count(), 1);
  D->SelectAll();
  // Straightening goes on the undo list under its own label, so it can be undone apart from the
  // bezier's creation.
  D->SelectStraightenBeziers();
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Straighten bezier"));
}

TEST_F(DesignerControlTest, DragMovesWithSnapAndUndoPutsItBack) {
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("*ID")}, 200, 200, 100, 60);
  TDbTable* b = AddTable(QStringLiteral("B"), {QStringLiteral("*ID")}, 600, 200, 100, 60);
  Link(a, b);
  D->UpdateObject(nullptr, rmNone);
  const QString before = ModelText();
  // The drag starts inside A at 250,230 and moves 47 right and 88 down. Only A is moved; B stays
  // where it is.
  Drag(At(250, 230), At(250 + 47, 230 + 88));
  EXPECT_FALSE(D->Dragging());
  // The raw position would be 247,288. Snapping to the 20-unit grid makes it 240,280.
  EXPECT_EQ(TopLeft(a), QPoint(240, 280)) << "200+47 and 200+88 snapped to 20";
  EXPECT_EQ(TopLeft(b), QPoint(600, 200));
  EXPECT_TRUE(a->Selected());
  EXPECT_TRUE(D->Modified());
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Move"));
  // The line follows: it starts on A's box again.
  auto* r = dynamic_cast<TDbRelation*>(Main()->ObjectList()->Items(2));
  ASSERT_NE(r, nullptr);
  // The first point of the re-routed line must lie on A's outline at its new place, which shows
  // the line was routed again after the drop.
  EXPECT_TRUE(BoxEdges(a).Contains(ConnectorRoute(r).front()));
  M.RestoreUndo();
  D->ModelReplaced();
  EXPECT_EQ(ModelText(), before);
}

TEST_F(DesignerControlTest, DragsOfOneAndSeveralBoxesUndoAndRedoToTheExactText) {
  // Nine tables in a tree of relationships: every drag re-routes lines.
  std::vector<TDbTable*> t;
  // The tables sit in a 3 x 3 grid 250 units apart across and 200 down. Table 4, for example, is
  // at column 1, row 1, which puts it at 350,300.
  for (int i = 0; i < 9; ++i)
    t.push_back(AddTable(QStringLiteral("T%1").arg(i), {QStringLiteral("*T%1_ID").arg(i)},
                         100 + 250 * (i % 3), 100 + 200 * (i / 3), 100, 60));
  // Table i is linked under table (i - 1) / 2, which forms a binary tree. Tables 1 and 2 sit under
  // 0, tables 3 and 4 under 1, and table 8 under 3.
  for (int i = 1; i < 9; ++i)
    Link(t[static_cast<size_t>((i - 1) / 2)], t[static_cast<size_t>(i)]);
  D->UpdateObject(nullptr, rmNone);
  // A step that names what it changes first: the pieces kept from it are in
  // play when the later steps are taken.
  M.SaveUndo(QStringLiteral("New todo item"), {});
  M.TodoList()->Add();
  QStringList texts{ModelText()};
  const struct {
    std::vector<size_t> Boxes;
    QPoint By;
  } drags[] = {{{4}, {130, 70}}, {{0, 4, 8}, {-60, 200}}, {{1, 2, 5}, {310, -40}}};
  for (const auto& drag : drags) {
    Main()->ClearSelected();
    for (size_t b : drag.Boxes)
      Main()->Select(t[b], true);
    // The press lands on the middle of the first box in the set, 50,30 into a 100 x 60 table. A
    // box that is already selected keeps the whole set selected while it is dragged.
    TDbTable* grip = t[drag.Boxes.front()];
    const QPoint at = At(grip->Left() + 50, grip->Top() + 30);
    Drag(at, at + drag.By);
    EXPECT_EQ(M.UndoAction(), QStringLiteral("Move"));
    texts.append(ModelText());
    // Without this check, a drag that did nothing would leave two equal entries and the undo
    // checks below could not tell the steps apart.
    ASSERT_NE(texts.back(), texts[texts.size() - 2]) << "the drag moved nothing";
  }
  // A delete that names what it removes, taken from the pieces kept: what the
  // drags moved must be written again for it.
  Main()->ClearSelected();
  Main()->Select(t[7], true);
  M.CutToClipboard();
  texts.append(ModelText());
  // Four undos, for the cut and the three drags, walk texts from the next-to-last entry back to
  // entry 0. Each state must match its text exactly. Four redos then walk forward to the last
  // entry again.
  for (qsizetype k = texts.size() - 2; k >= 0; --k) {
    M.RestoreUndo();
    EXPECT_EQ(ModelText(), texts[k]) << "undo to state " << k;
  }
  for (qsizetype k = 1; k < texts.size(); ++k) {
    M.RestoreRedo();
    EXPECT_EQ(ModelText(), texts[k]) << "redo to state " << k;
  }
  // A drag cancelled with Esc leaves neither a change nor a step.
  D->ModelReplaced();
  TDbTable* box = Main()->GetTableByName(QStringLiteral("T4"));
  ASSERT_NE(box, nullptr);
  Press(At(box->Left() + 50, box->Top() + 30));
  Move(At(box->Left() + 150, box->Top() + 130));
  Move(At(box->Left() + 250, box->Top() + 230));
  ASSERT_TRUE(D->Dragging());
  // Esc is pressed while the left button is still held. The release that follows must not complete
  // the dropped drag.
  Key(Qt::Key_Escape);
  Release(At(box->Left() + 250, box->Top() + 230));
  EXPECT_EQ(ModelText(), texts.back());
  // The undo label is still the one from the cut, which shows the cancelled drag left no step
  // behind.
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Delete"));
}

// A place on the box that a press picks (no line or other box over it there).
std::optional<QPoint> GripOf(TDbDesigner& D, TBoxObject* Box) {
  // The search stays 10 pixels inside the viewport's edges, so a press there does not hit an edge
  // or a scroll bar.
  const QRect inner = D.viewport()->rect().adjusted(10, 10, -10, -10);
  // Tries twelve offsets near the box's top left, nearest first. The first offset that lies in the
  // view and whose hit test answers with this box wins. If none does, the function gives back no
  // point and its caller skips the box.
  for (int dy : {4, 10, 20})
    for (int dx : {6, 20, 40, 70}) {
      const QPoint client = D.ModelToClient(QPoint(Box->Left() + dx, Box->Top() + dy));
      // HitTest is given coordinates relative to the page rectangle, not to the viewport, together
      // with the zoom factor.
      const QPoint onPage = client - D.PageRect().topLeft();
      if (inner.contains(client) &&
          HitTest(D.ActivePage(), onPage.x(), onPage.y(), D.ZoomFact()) == Box)
        return client;
    }
  return std::nullopt;
}

// Where two pictures differ, for the failure message.
QString Differences(const QImage& A, const QImage& B) {
  // Returns the number of differing pixels and the rectangle around them. Two differing pixels at
  // 3,4 and 10,4 give "2 pixels in 3,4 8x1". The first union with a null QRect gives just the
  // pixel's own rectangle.
  if (A.size() != B.size()) return QStringLiteral("sizes differ");
  QRect r;
  int n = 0;
  for (int y = 0; y < A.height(); ++y)
    for (int x = 0; x < A.width(); ++x)
      if (A.pixel(x, y) != B.pixel(x, y)) {
        ++n;
        r = r.united(QRect(x, y, 1, 1));
      }
  return QStringLiteral("%1 pixels in %2,%3 %4x%5")
      .arg(n)
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height());
}

// The first step of a drag draws the picture again only where the moving
// objects were. The screen must show what a whole new picture shows: no trace
// of them where they were, whatever lay below them, and the moved box's lines
// ending on its edges where it went. Answers whether the step could be tried.
bool ExpectFirstStepAsWholeRedraw(TDbDesigner& D, TBoxObject* Box, QPoint By) {
  // Centres the box in the view, then repaints, so the picture taken at the press was drawn whole.
  D.MoveToOrigin(Box->Left() + Box->Width() / 2, Box->Top() + Box->Height() / 2);
  D.viewport()->repaint();
  const std::optional<QPoint> grip = GripOf(D, Box);
  if (!grip) return false;
  QWidget* vp = D.viewport();
  // Uses its own mouse helper with fixed buttons, because it works on any designer and not on the
  // fixture's one.
  const auto mouse = [&](QEvent::Type Type, QPoint P, Qt::MouseButtons Buttons) {
    QMouseEvent e(Type, QPointF(P), vp->mapToGlobal(QPointF(P)),
                  Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
  };
  // The press only selects the box. The first move is the step whose partial redraw is under test.
  mouse(QEvent::MouseButtonPress, *grip, Qt::LeftButton);
  const QImage before = vp->grab().toImage();
  EXPECT_EQ(D.PictureArea(), QRegion(vp->rect())) << "the picture before was drawn whole";
  // The box's place in model units before the move, used to show afterwards that it moved.
  const QRect was(Box->Left(), Box->Top(), Box->Width(), Box->Height());
  mouse(QEvent::MouseMove, *grip + By, Qt::LeftButton);
  EXPECT_TRUE(D.Dragging());
  const QImage step = vp->grab().toImage();
  int drawn = 0;
  // Adds up the area of the rectangles the last paint covered. That area must be more than zero
  // and less than three quarters of the viewport.
  for (const QRect& r : D.PictureArea())
    drawn += r.width() * r.height();
  EXPECT_GT(drawn, 0);
  EXPECT_LT(drawn, vp->width() * vp->height() * 3 / 4) << "drawn again in places only";
  EXPECT_NE(QRect(Box->Left(), Box->Top(), Box->Width(), Box->Height()), was) << "the box moved";
  TDesignObjectList* list = D.ActivePage()->ObjectList();
  // Each valid line that starts or ends on the moved box must have its route end on the box's new
  // outline. Lines that do not touch the box, or are not valid, are passed over.
  for (int i = 0; i < list->Count(); ++i) {
    auto* c = dynamic_cast<TDbConnector*>(list->Items(i));
    if (!c || !c->Valid() || (c->Source() != Box && c->Target() != Box)) continue;
    const TRoute route = ConnectorRoute(c);
    EXPECT_TRUE(c->Source() != Box || BoxEdges(Box).Contains(route.front())) << i;
    EXPECT_TRUE(c->Target() != Box || BoxEdges(Box).Contains(route.back())) << i;
  }
  // Forces a full repaint. The image it gives is the reference that the partial step's image must
  // equal pixel for pixel.
  D.InvalidateControl();
  const QImage whole = vp->grab().toImage();
  EXPECT_EQ(D.PictureArea(), QRegion(vp->rect()));
  EXPECT_TRUE(step == whole) << Differences(step, whole).toStdString();
  EXPECT_FALSE(step == before);
  // Moving back to the grip before the release drops the box at its first place, so each call
  // leaves the layout as it found it for the next case.
  mouse(QEvent::MouseMove, *grip, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, *grip, Qt::NoButton);
  return true;
}

TEST_F(DesignerControlTest, FirstDragStepDrawsAgainOnlyWhereTheMovingObjectsWere) {
  // Twelve tables, each tied to its right and lower neighbour and one across
  // the page, over a group box, a note and a Bezier line.
  auto* group = new TDbGroupBox(Main()->ObjectList());
  group->FText = QStringLiteral("Group");
  group->FFillColor = RGBColor(210, 240, 210);
  group->SetBoundsRect(QRect(60, 60, 700, 330));
  auto* note = new TDbNote(Main()->ObjectList());
  note->FText = QStringLiteral("Below the lines");
  note->SetBoundsRect(QRect(300, 200, 180, 140));
  note->CalcBounds();
  auto* bezier = new TDbBezierLine(Main()->ObjectList());
  bezier->Link(QPoint(120, 420), QPoint(900, 250));
  bezier->FArrow1 = true;
  bezier->CalcBounds();
  std::vector<TDbTable*> t;
  for (int i = 0; i < 12; ++i)
    t.push_back(AddTable(QStringLiteral("T%1").arg(i),
                         {QStringLiteral("*ID"), QStringLiteral("NAME"), QStringLiteral("REF_ID")},
                         100 + 320 * (i % 4), 100 + 270 * (i / 4), 160, 110));
  for (size_t i = 0; i < 12; ++i) {
    // Each table links to its right neighbour unless it is in the last of the four columns, and to
    // the table below it unless it is in the last row. Table 3, for example, gets only a link down
    // to 7.
    if (i % 4 != 3) Link(t[i], t[i + 1])->RelationData()->FParentRole = QStringLiteral("has");
    if (i + 4 < 12) Link(t[i], t[i + 4]);
  }
  Link(t[0], t[10])->RelationData()->FCaptionText = QStringLiteral("across");
  Main()->FObjectShadow = true;
  // With snapping off, a step of 37,21 pixels moves the box at every zoom. With snapping on, a
  // small step could round back onto the same grid point, and the check that the box moved would
  // fail.
  D->Settings().SnapToGrid = false;
  D->UpdateObject(nullptr, rmNone);
  const struct {
    int Zoom;
    int Notation;
    int Grid;
    size_t Box;
  } cases[] = {{8, ntCrowsFeet, 2, 5},     {9, ntCardinality, 1, 6}, {6, ntCrowsFeet, 0, 5},
               {10, ntRefIntegrity, 0, 1}, {13, ntIDEF1X, 2, 0},     {18, ntCrowsFeet, 2, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Zoom);
    Options()->FNotation = c.Notation;
    D->Settings().GridStyle = c.Grid;
    D->SetZoomIndex(c.Zoom);
    D->UpdateObject(nullptr, rmNone);
    EXPECT_TRUE(ExpectFirstStepAsWholeRedraw(*D, t[c.Box], QPoint(37, 21)));
  }
  // A selected Bezier line shows its control points: a press that takes the
  // selection from it draws the whole picture again.
  Options()->FNotation = ntCrowsFeet;
  D->SetZoomIndex(8);
  D->MoveToOrigin(400, 300);
  Main()->ClearSelected();
  Main()->Select(bezier, true);
  D->InvalidateControl();
  VP()->repaint();
  // The press lands 20,4 units into table 5. The move then takes the selection away from the
  // bezier while the drag starts.
  const QPoint grip = At(t[5]->Left() + 20, t[5]->Top() + 4);
  Press(grip);
  Move(grip + QPoint(30, 30));
  ASSERT_TRUE(D->Dragging());
  VP()->repaint();
  // The bezier's control points vanish in this step, so the repaint during the drag covers the
  // whole viewport and not only where the moving table was.
  EXPECT_EQ(D->PictureArea(), QRegion(VP()->rect()));
  Move(grip);
  Release(grip);
}

TEST_F(DesignerControlTest, FirstDragStepOnExampleModelsDrawsAsAWholeRedraw) {
  for (const char* name : {"AdventureWorks.qvm", "Example1.qvm"}) {
    SCOPED_TRACE(name);
    M.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/examples/") + QLatin1String(name));
    M.SetActivePage(Main());
    D->ModelReplaced();
    D->Settings().SnapToGrid = false;
    // The tables with the most lines, at two zooms.
    std::vector<std::pair<int, TDbTable*>> tables;
    TDesignObjectList* list = Main()->ObjectList();
    for (int i = 0; i < list->Count(); ++i)
      if (auto* table = dynamic_cast<TDbTable*>(list->Items(i))) {
        // Each entry pairs a table with the number of relationships it has on the page.
        tables.emplace_back(table->GetRelationCount(grPAGE), table);
      }
    ASSERT_GE(tables.size(), 2u);
    // Sorts by relationship count, highest first. The stable sort keeps list order between tables
    // with equal counts, so the same three tables are picked on each run.
    std::stable_sort(tables.begin(), tables.end(),
                     [](const auto& A, const auto& B) { return A.first > B.first; });
    int tried = 0;
    for (int zoom : {8, 12})
      for (size_t k = 0; k < 3 && k < tables.size(); ++k) {
        SCOPED_TRACE(tables[k].second->Name().toStdString() + " at " + std::to_string(zoom));
        D->SetZoomIndex(zoom);
        tried += ExpectFirstStepAsWholeRedraw(*D, tables[k].second, QPoint(-23, 41)) ? 1 : 0;
      }
    // Two zooms times up to three tables give six tries. At least four must find a grip, since
    // some tables may be fully covered or out of view.
    EXPECT_GE(tried, 4);
  }
}

TEST_F(DesignerControlTest, RightReleaseAndEscCancelADrag) {
  AddTable(QStringLiteral("A"), {QStringLiteral("*ID")}, 200, 200, 100, 60);
  D->UpdateObject(nullptr, rmNone);
  const QString before = ModelText();
  // Right button: the press selects, the drag starts only with the left button.
  Press(At(250, 230));
  Move(At(300, 300));
  Move(At(400, 400));
  EXPECT_TRUE(D->Dragging());
  // The right button was never pressed, so its release does not end the left-button drag.
  Release(At(400, 400), Qt::RightButton); // not the pressed button: ignored
  EXPECT_TRUE(D->Dragging());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(D->Dragging());
  Release(At(400, 400));
  EXPECT_EQ(ModelText(), before);
  EXPECT_FALSE(D->Modified());
  EXPECT_FALSE(M.CanUndo());

  auto* a = static_cast<TDbTable*>(Main()->ObjectList()->Items(0));
  // A right click on the table moves nothing, even though the pointer is over it.
  Press(At(250, 230), Qt::RightButton);
  Release(At(250, 230), Qt::RightButton);
  EXPECT_EQ(TopLeft(a), QPoint(200, 200));
}

TEST_F(DesignerControlTest, RightButtonReleaseDuringALeftDragIsASecondButton) {
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("*ID")}, 200, 200, 100, 60);
  D->UpdateObject(nullptr, rmNone);
  Press(At(250, 230));
  Press(At(250, 230), Qt::RightButton); // second button while the first is held
  Move(At(350, 330));
  Release(At(350, 330));
  EXPECT_EQ(TopLeft(a), QPoint(300, 300));
}

TEST_F(DesignerControlTest, RubberBandSelectsWhatItTouches) {
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("*ID")}, 200, 200, 100, 60);
  TDbTable* b = AddTable(QStringLiteral("B"), {QStringLiteral("*ID")}, 600, 200, 100, 60);
  TDbTable* c = AddTable(QStringLiteral("C"), {QStringLiteral("*ID")}, 200, 600, 100, 60);
  D->UpdateObject(nullptr, rmNone);
  int changes = 0;
  TDesignerEvent listener;
  // Counts selection notices while the band is drawn. Only the count being above zero is checked,
  // not the exact number.
  listener.OnSelectionChanged = [&](QObject*) { ++changes; };
  D->RegisterEvent(&listener);
  Drag(At(150, 150), At(650, 250));
  EXPECT_TRUE(a->Selected());
  EXPECT_TRUE(b->Selected());
  EXPECT_FALSE(c->Selected());
  EXPECT_GT(changes, 0);
  // A band one pixel wide selects nothing.
  Drag(At(100, 100), At(101, 700));
  EXPECT_EQ(D->SelCount(), 0);
  D->UnregisterEvent(&listener);
  // Shift toggles, a plain click replaces.
  Click(At(250, 230));
  // The Shift click adds B to the selection that the plain click on A made. A second Shift click
  // on B takes it away again.
  Click(At(650, 230), Qt::ShiftModifier);
  EXPECT_EQ(D->SelCount(), 2);
  Click(At(650, 230), Qt::ShiftModifier);
  EXPECT_EQ(D->SelCount(), 1);
  // Clicking empty page space clears the selection. None of these changes is an undo step.
  Click(At(3000, 3000));
  EXPECT_EQ(D->SelCount(), 0);
  EXPECT_FALSE(M.CanUndo()) << "selecting changes nothing";
}

TEST_F(DesignerControlTest, ConnectTwoTablesCreatesARelationshipWithItsKey) {
  TDbTable* parent = AddTable(QStringLiteral("PARENT"), {QStringLiteral("*ID")}, 200, 200);
  TDbTable* child = AddTable(QStringLiteral("CHILD"), {QStringLiteral("*ID")}, 600, 200);
  TDbNote* note = new TDbNote(Main()->ObjectList());
  note->SetBoundsRect(QRect(200, 600, 100, 50));
  D->UpdateObject(nullptr, rmNone);
  const QString before = ModelText();
  D->SetMode(dmConnect);
  // In connect mode, a press on a note or on empty page picks no parent. The mode stays on and no
  // drag label appears.
  Click(At(250, 650)); // a note picks nothing
  Click(At(3000, 3000));
  EXPECT_EQ(D->Mode(), dmConnect);
  EXPECT_FALSE(D->DragImage()->isVisible());
  Click(At(250, 230));
  // After the parent is picked, the label that follows the mouse shows its name with a
  // zero-or-more cardinality.
  EXPECT_EQ(D->DragImage()->text(), QStringLiteral("PARENT [0..*]"));
  Click(At(650, 230));
  EXPECT_EQ(D->Mode(), dmBrowse);
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Create relationship"));
  QList<TDbConnector*> rels;
  D->GetRelationships(child->ObjectID(), grPAGE, rels);
  ASSERT_EQ(rels.size(), 1);
  EXPECT_EQ(rels.first()->Source(), parent);
  // CHILD had only its key column. The connection adds the parent's key as a second column.
  EXPECT_EQ(child->Columns()->Count(), 2) << "the foreign-key column joined the child";
  EXPECT_EQ(D->Current(), rels.first()) << "the new line is selected, ready for Edit";
  EXPECT_EQ(Main()->SelCount(), 1);
  M.RestoreUndo();
  D->ModelReplaced();
  EXPECT_EQ(ModelText(), before);

  // Many to many: an associative table between the two.
  D->SetManyToMany(true);
  D->SetMode(dmConnect);
  Click(At(250, 230));
  EXPECT_EQ(D->DragImage()->text(), QStringLiteral("PARENT [*..*]"));
  Click(At(650, 230));
  // Many to many puts a new table between the two, with a line to each. That makes the counts
  // three tables, two relationships and the note.
  EXPECT_EQ(Main()->ObjectList()->Count(), 6) << "three tables, a note, two relationships";
}

TEST_F(DesignerControlTest, ResizeFrameResizesTheSingleSelectedBox) {
  // With auto-size off, the box keeps exactly the size the frame gives it, so the 340 x 230 check
  // below is exact.
  M.Model()->FObjectAutoSize = false;
  TDbGroupBox* g = new TDbGroupBox(Main()->ObjectList());
  g->SetBoundsRect(QRect(200, 200, 300, 200));
  D->UpdateObject(nullptr, rmNone);
  Click(At(210, 210));
  TObjectSizer* sizer = D->ResizeControl();
  ASSERT_TRUE(sizer->isVisible());
  // The sizer's reference rectangle is the box in client pixels. At 100 % it has the box's 300 x
  // 200 size at the box's client corner.
  EXPECT_EQ(sizer->RefRect(), QRect(At(200, 200), QSize(300, 200)));
  // Drag the lower right handle 40 right and 30 down.
  const QPoint handle = sizer->rect().bottomRight() - QPoint(2, 2);
  ASSERT_EQ(sizer->HandleAt(handle), smRightBottom);
  // The events go straight to the sizer widget. The move and release target is worked out through
  // global coordinates, so it stays right even if the pointer leaves the sizer while dragging.
  const QPoint g0 = sizer->mapToGlobal(handle);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(handle), QPointF(g0), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(sizer, &press);
  const QPoint local = sizer->mapFromGlobal(g0 + QPoint(40, 30));
  QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(g0 + QPoint(40, 30)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(sizer, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), QPointF(g0 + QPoint(40, 30)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(sizer, &release);
  // The handle moved 40 right and 30 down: 300 + 40 = 340 and 200 + 30 = 230.
  EXPECT_EQ(QSize(g->Width(), g->Height()), QSize(340, 230));
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Resize"));
  // Two selected objects: no frame.
  new TDbNote(Main()->ObjectList());
  D->SelectAll();
  EXPECT_FALSE(sizer->isVisible());
}

TEST_F(DesignerControlTest, DeleteAndUndo) {
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("*ID")}, 200, 200);
  TDbTable* b = AddTable(QStringLiteral("B"), {QStringLiteral("*ID")}, 600, 200);
  Link(a, b);
  D->UpdateObject(nullptr, rmNone);
  const QString before = ModelText();
  Click(At(250, 230));
  D->SelectDelete(false);
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Delete"));
  // Deleting A also takes the relationship that hung on it, which leaves only B.
  EXPECT_EQ(Main()->ObjectList()->Count(), 1) << "the relationship went with its table";
  EXPECT_EQ(D->Current(), nullptr);
  M.RestoreUndo();
  D->ModelReplaced();
  EXPECT_EQ(ModelText(), before);
}

TEST_F(DesignerControlTest, DeleteAndUndoInPlaceShowWhatAFreshWindowShows) {
  // Three rows of four tables, each the parent of its right neighbour (whose
  // key column it adds); T13 alone makes the right edge of what the page
  // holds, T23 alone the lower edge. Delete and undo tell the painter only
  // what they changed: its measures, its culling notes and the page's
  // bounds must still be those a window opened afresh on the same model finds.
  std::vector<std::vector<TDbTable*>> grid(3);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) {
      // T13 is pushed 300 units to the right, to x 1480, and T23 200 units down, to y 900. Each is
      // then the only box at that edge of what the page holds.
      const bool right = row == 1 && col == 3, low = row == 2 && col == 3;
      grid[size_t(row)].push_back(AddTable(
          QStringLiteral("T%1%2").arg(row).arg(col), {QStringLiteral("*ID%1%2").arg(row).arg(col)},
          100 + 360 * col + (right ? 300 : 0), 100 + 300 * row + (low ? 200 : 0), 120, 60));
    }
  for (auto& row : grid)
    for (size_t col = 0; col + 1 < row.size(); ++col)
      Link(row[col], row[col + 1]);
  const QString text = ModelText();
  const struct {
    const char* What;
    int Row, Col;
  } cases[] = {{"alone on the right edge", 1, 3},
               {"alone on the lower edge", 2, 3},
               {"a parent inside: its child loses a column", 1, 1},
               {"on two edges it shares", 0, 0}};
  for (const bool lazy : {false, true})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.What) + (lazy ? ", measured when drawn" : ""));
      // Each case runs with painter measuring done up front and with measuring done when a box is
      // drawn, as the trace text names them.
      D->Painter().SetLazyFrom(lazy ? 1 : 1000);
      // Each case starts from the same saved text with an empty undo list, so no case carries
      // state from the one before.
      M.SetModelXML(text);
      M.SetActivePage(Main());
      M.ClearUndoList();
      D->ModelReplaced();
      // Everything in view: a page measured as drawn measures it all.
      D->ZoomToFit();
      VP()->grab();
      VP()->grab();
      TDesignObjectList* list = Main()->ObjectList();
      TDesignObject* doomed = nullptr;
      for (int i = 0; i < list->Count(); ++i)
        if (list->Items(i)->Name() == QStringLiteral("T%1%2").arg(c.Row).arg(c.Col))
          doomed = list->Items(i);
      ASSERT_NE(doomed, nullptr);
      const QString before = ModelText();
      // Bounds of every box as the painter sees them before the delete. After delete, undo, redo
      // and undo again they must match once more.
      const QRect boundsBefore = D->Painter().ObjectsBounds(Main());

      // The same model in a window of its own, shown at the same place.
      const auto expectAsFresh = [&](const char* Step) {
        SCOPED_TRACE(Step);
        // As the step left them, before anything else looks at the page.
        const QRect bounds = D->Painter().ObjectsBounds(Main());
        VP()->grab();
        VP()->grab();
        // A second holder loads the schema first and then the same model text, so the two windows
        // start from the same model and column types.
        TModelHolder other;
        other.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
        other.SetModelXML(ModelText());
        other.SetActivePage(other.Pages()->MainPage());
        TDbDesigner fresh(&other);
        fresh.Painter().SetLazyFrom(lazy ? 1 : 1000);
        fresh.ModelReplaced();
        fresh.resize(D->size());
        fresh.show();
        fresh.SetZoomIndex(D->ZoomIndex());
        fresh.viewport()->grab();
        EXPECT_EQ(fresh.Painter().ObjectsBounds(other.Pages()->MainPage()), bounds);
        EXPECT_EQ(other.Pages()->MainPage()->FPageWidth, Main()->FPageWidth);
        EXPECT_EQ(other.Pages()->MainPage()->FPageHeight, Main()->FPageHeight);
        // Scrolls the fresh window by the difference between the two page positions. The page
        // rectangles are then equal and the two pictures can be compared pixel for pixel.
        fresh.ScrollBy(D->PageRect().left() - fresh.PageRect().left(),
                       D->PageRect().top() - fresh.PageRect().top());
        EXPECT_EQ(fresh.PageRect(), D->PageRect());
        fresh.viewport()->grab();
        fresh.viewport()->grab();
        EXPECT_TRUE(fresh.viewport()->grab().toImage() == VP()->grab().toImage())
            << "the picture differs from a fresh window's";
        // If the fresh window's own measuring wrote different sizes into its model, its text would
        // differ from the shared one.
        EXPECT_TRUE(other.GetModelXML() == ModelText()) << "a fresh window measured otherwise";
      };

      Main()->ClearSelected();
      D->SelectObject(doomed);
      D->SelectDelete(false);
      ASSERT_EQ(list->IndexOf(doomed), -1);
      const QString deleted = ModelText();
      expectAsFresh("deleted");
      const QString deletedShown = ModelText();
      const struct {
        const char* Step;
        // A pointer to the holder's member function that runs the step, so undo and redo share one
        // loop body.
        void (TModelHolder::*Run)();
        // A reference to before or deletedShown. Both outlive the loop.
        const QString& Text;
      } steps[] = {{"undo", &TModelHolder::RestoreUndo, before},
                   {"redo", &TModelHolder::RestoreRedo, deletedShown},
                   {"undo again", &TModelHolder::RestoreUndo, before}};
      for (const auto& step : steps) {
        (M.*step.Run)();
        // These steps must restore objects in place and not replace the whole model.
        // ObjectsRestored then tells the designer only about the objects that were put back.
        ASSERT_TRUE(M.LastRestored().InPlace) << step.Step;
        D->ObjectsRestored();
        EXPECT_TRUE(ModelText() == step.Text) << step.Step;
        expectAsFresh(step.Step);
      }
      EXPECT_EQ(D->Painter().ObjectsBounds(Main()), boundsBefore);
      // When measuring is done up front, showing the deleted state changes nothing in the text.
      // When it is done at draw time, showing the state may change it.
      EXPECT_TRUE(deleted == deletedShown || lazy) << "measured before it was shown";
    }
}

TEST_F(DesignerControlTest, NotesAndStampsShowTheDateOfChangeAfterDeleteAndUndo) {
  // The first change after opening stamps today as the date of change; a note
  // and a stamp show it. Delete tells the painter only what it touched, and
  // the undo puts back the model's old date: both must still show what a
  // window opened afresh on the same model shows.
  AddTable(QStringLiteral("KEPT"), {QStringLiteral("*ID")}, 100, 100, 120, 60);
  TDbTable* doomed = AddTable(QStringLiteral("DOOMED"), {QStringLiteral("*ID")}, 400, 100, 120, 60);
  auto* note = new TDbNote(Main()->ObjectList());
  note->FText = QStringLiteral("Changed on %DATEMODIFIED%");
  note->SetBoundsRect(QRect(100, 300, 200, 60));
  // Registering the note and the stamp puts them in the page's index. The model is then saved and
  // opened again, so only its stored form matters from here on.
  Main()->RegisterObject(note);
  auto* stamp = new TDbStamp(Main()->ObjectList());
  stamp->SetBoundsRect(QRect(400, 300, 200, 100));
  Main()->RegisterObject(stamp);
  // The model's date of change is set to a fixed past day, so the first change below, which writes
  // today's date, is seen in the note and the stamp.
  M.Model()->FDateModified = QDateTime(QDate(2020, 1, 15), QTime(0, 0));
  M.Pages()->UpdateAll();
  const QString doomedID = doomed->ObjectID();
  const QString text = ModelText();
  M.SetModelXML(text);
  M.SetActivePage(Main());
  M.ClearUndoList();
  // A model that has just been opened and is unchanged. That is why the delete below counts as its
  // first change.
  M.SetModified(false);
  D->ModelReplaced();
  VP()->grab();
  const auto picture = [this] { return VP()->grab().toImage(); };
  const auto expectAsFresh = [&](const char* Step) {
    SCOPED_TRACE(Step);
    const QImage shown = picture();
    TModelHolder other;
    other.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
    other.SetModelXML(ModelText());
    other.SetActivePage(other.Pages()->MainPage());
    TDbDesigner fresh(&other);
    fresh.ModelReplaced();
    fresh.resize(D->size());
    fresh.show();
    fresh.SetZoomIndex(D->ZoomIndex());
    fresh.ScrollBy(D->PageRect().left() - fresh.PageRect().left(),
                   D->PageRect().top() - fresh.PageRect().top());
    fresh.viewport()->grab();
    EXPECT_TRUE(fresh.viewport()->grab().toImage() == shown)
        << "the picture differs from a fresh window's";
  };
  const QImage before = picture();
  Main()->ClearSelected();
  D->SelectObject(Main()->ObjectList()->GetObjectID(doomedID));
  D->SelectDelete(false);
  ASSERT_EQ(Main()->ObjectList()->GetObjectID(doomedID), nullptr);
  // The delete stamped the current date, which the note's placeholder and the stamp now show.
  ASSERT_EQ(M.Model()->FDateModified.date(), QDate::currentDate());
  expectAsFresh("deleted");
  M.RestoreUndo();
  ASSERT_TRUE(M.LastRestored().InPlace);
  // Only the date differs in the model's own settings: no whole redraw.
  EXPECT_FALSE(M.LastRestored().ModelWide);
  D->ObjectsRestored();
  // Undo brings back the stored past date. The note and the stamp, which were not touched, must
  // show it again without a full redraw.
  EXPECT_EQ(M.Model()->FDateModified.date(), QDate(2020, 1, 15));
  expectAsFresh("undone");
  // After the undo, the picture matches the one taken before the delete, pixel for pixel.
  EXPECT_TRUE(picture() == before);
}

TEST_F(DesignerControlTest, MomentaryKeysAndMiddleButtonPanning) {
  // Holding Space gives panning and holding Z gives zoom. Letting go of the key goes back to
  // browse mode.
  Key(Qt::Key_Space);
  EXPECT_EQ(D->Mode(), dmPanning);
  Key(Qt::Key_Space, {}, QEvent::KeyRelease);
  EXPECT_EQ(D->Mode(), dmBrowse);
  Key(Qt::Key_Z);
  EXPECT_EQ(D->Mode(), dmZoom);
  Key(Qt::Key_Z, {}, QEvent::KeyRelease);
  EXPECT_EQ(D->Mode(), dmBrowse);
  // A key released after the mode changed otherwise leaves that mode alone.
  Key(Qt::Key_W);
  D->SetMode(dmTable);
  Key(Qt::Key_W, {}, QEvent::KeyRelease);
  EXPECT_EQ(D->Mode(), dmTable);
  D->SetMode(dmBrowse);

  // Let go while a button is down, each mode lasts until that button comes up.
  for (const int key : {Qt::Key_Space, Qt::Key_W, Qt::Key_Z}) {
    SCOPED_TRACE(key);
    Key(key);
    const TDesignMode held = D->Mode();
    ASSERT_NE(held, dmBrowse);
    // These points are client pixels passed straight through, not model points through At.
    Press(QPoint(300, 300));
    Move(QPoint(320, 330));
    // The key goes up while the button is still down. The held mode lasts until the button is
    // released, and only then does browse mode return.
    Key(key, {}, QEvent::KeyRelease);
    EXPECT_EQ(D->Mode(), held);
    Move(QPoint(340, 350));
    Release(QPoint(340, 350));
    EXPECT_EQ(D->Mode(), dmBrowse);
    // A later left click in browse mode is just a click.
    Click(QPoint(10, 10));
    EXPECT_EQ(D->Mode(), dmBrowse);
  }

  const QRect before = D->PageRect();
  // The middle button pans for as long as it is held. Moving from 400,300 to 350,260 moves the
  // page by -50,-40, so the page follows the hand.
  Press(QPoint(400, 300), Qt::MiddleButton);
  EXPECT_EQ(D->Mode(), dmPanning);
  Move(QPoint(350, 260));
  Release(QPoint(350, 260), Qt::MiddleButton);
  EXPECT_EQ(D->PageRect().topLeft(), before.topLeft() + QPoint(-50, -40));
  EXPECT_EQ(D->Mode(), dmBrowse);

  // Keyboard scrolling: Page Down shows what lies a client height further down.
  const QRect r = D->PageRect();
  Key(Qt::Key_PageDown);
  // Page Down moves the page up by one viewport height.
  EXPECT_EQ(D->PageRect().top(), r.top() - VP()->height());
  Key(Qt::Key_Left);
  // Left moves the page 200 pixels to the right, but never past a left edge of 0.
  EXPECT_EQ(D->PageRect().left(), std::min(0, r.left() + 200));
}

TEST_F(DesignerControlTest, BookmarksRestoreTheViewAndToggle) {
  D->SetZoomIndex(10);
  D->MoveToOrigin(1000, 1000);
  const QRect view = D->PageRect();
  // Bookmark slot 0 keeps the zoom level and the scroll place. Restoring it gives back the same
  // zoom and the same page rectangle.
  D->SaveBookmark(0);
  EXPECT_TRUE(D->BookmarkValid(0));
  D->SetZoomIndex(4);
  D->MoveToOrigin(3000, 2000);
  D->RestoreBookmark(0);
  EXPECT_EQ(D->ZoomIndex(), 10);
  EXPECT_EQ(D->PageRect(), view);
  // Through the keys: Ctrl+Shift saves (here clears), Ctrl restores.
  Key(Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier, QEvent::KeyPress, QStringLiteral("!"));
  EXPECT_FALSE(D->BookmarkValid(0));
  D->SetZoomIndex(4);
  Key(Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(D->ZoomIndex(), 4) << "a cleared bookmark restores nothing";
}

TEST_F(DesignerControlTest, PagesAndBookmarksAcrossPages) {
  TDesignPage* second = M.Pages()->CreatePage();
  // With fit turned off and a stored level of 12, selecting the page uses that level.
  second->ZoomToFit = false;
  second->FZoomIndex = 12;
  // Bookmark 1 is saved while the main page is shown at the fixture's level 8. Restoring it goes
  // back to both the page and the level.
  D->SaveBookmark(1);
  int changed = 0;
  D->OnPageChanged = [&] { ++changed; };
  D->SelectPage(second);
  EXPECT_EQ(D->ActivePage(), second);
  EXPECT_EQ(D->ZoomIndex(), 12);
  EXPECT_EQ(changed, 1);
  D->RestoreBookmark(1);
  EXPECT_EQ(D->ActivePage(), Main());
  EXPECT_EQ(D->ZoomIndex(), 8);
  // On the main page, DeletePage throws instead of deleting.
  EXPECT_THROW(D->DeletePage(), EQvError) << "the main page stays";
  D->SelectPage(second);
  D->DeletePage();
  EXPECT_EQ(M.Pages()->Count(), 1);
  EXPECT_EQ(D->ActivePage(), Main());
}

TEST_F(DesignerControlTest, UpdateBracketsNotifyOnceAndDeferPainting) {
  int begins = 0, ends = 0;
  TDesignerEvent listener;
  listener.OnBeginUpdate = [&](QObject*) { ++begins; };
  listener.OnEndUpdate = [&](QObject*) { ++ends; };
  D->RegisterEvent(&listener);
  // Nested brackets give one begin notice, for the outer begin, and one end notice, when the outer
  // end is reached.
  D->BeginUpdate();
  D->BeginUpdate();
  D->EndUpdate();
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 0);
  D->EndUpdate();
  EXPECT_EQ(ends, 1);
  D->UnregisterEvent(&listener);
  // Once unregistered, the listener hears no further brackets.
  D->BeginUpdate();
  D->EndUpdate();
  EXPECT_EQ(begins, 1);
}

TEST_F(DesignerControlTest, HintShowsForObjectsWhenZoomedOut) {
  AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID")}, 200, 200);
  D->UpdateObject(nullptr, rmNone);
  // At zoom 8 the threshold of 8 allows the hint. Raising it to 9 means the current zoom is no
  // longer far enough out, and the hint stays hidden over the same table.
  D->Settings().ObjectHintThreshold = 8;
  Move(At(250, 230));
  ASSERT_TRUE(D->DesignerHint()->isVisible());
  EXPECT_EQ(D->DesignerHint()->Title(), QStringLiteral("Table"));
  Move(At(3000, 3000));
  EXPECT_FALSE(D->DesignerHint()->isVisible());
  D->Settings().ObjectHintThreshold = 9; // zoomed in further than the threshold
  Move(At(250, 231));
  EXPECT_FALSE(D->DesignerHint()->isVisible());
}

TEST_F(DesignerControlTest, PaintingDrawsThePageAndTheObjects) {
  AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID")}, 200, 200);
  D->UpdateObject(nullptr, rmNone);
  D->Settings().GridStyle = 0;
  // At 10 % the whole page fits with a margin, so pixel 2,2 lies outside the page.
  D->SetZoomIndex(18); // the whole page with background around it
  VP()->repaint();
  const QImage img = VP()->grab().toImage();
  EXPECT_EQ(img.pixelColor(2, 2), QColor(203, 207, 212)) << "background outside the page";
  const QPoint inside = At(3000, 2000);
  // A point far from the table shows the plain page colour.
  EXPECT_EQ(img.pixelColor(inside), ToQColor(Main()->FPageColor));
  const QPoint border = At(200, 230);
  EXPECT_NE(img.pixelColor(border), ToQColor(Main()->FPageColor)) << "the table's frame";
  // The synchronous repaint used up the pending update, so nothing is left marked for redraw.
  EXPECT_FALSE(D->Invalidated());
}

} // namespace

namespace {

class DesignerWindowTest : public DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    M.SetActivePage(Main());
    W = std::make_unique<TfrmDesigner>(&M);
    W->resize(900, 650);
    W->show();
    // With this off, the popup test reads the chosen menu from LastPopup after each right click.
    W->ExecPopups = false;
    D()->SetZoomIndex(8);
    D()->MoveToOrigin(400, 300);
  }
  void TearDown() override {
    // Clears the edit hook, whose lambda captures test locals by reference, before those locals go
    // and before the window is destroyed.
    SetEditHook(nullptr);
    W.reset();
  }
  TDbDesigner* D() { return W->Designer(); }
  // The letter reaches the designer as event text with an unknown key code, so only the character
  // can select the mode.
  void Type(const QString& Letter) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Letter);
    QApplication::sendEvent(D(), &e);
  }
  // Sends a right press and then a right release at a model point. The release reports no button
  // held.
  void RightClick(QPoint ModelPoint) {
    const QPoint p = D()->ModelToClient(ModelPoint);
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(p), D()->viewport()->mapToGlobal(QPointF(p)), Qt::RightButton,
                    type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                    Qt::NoModifier);
      QApplication::sendEvent(D()->viewport(), &e);
    }
  }
  std::unique_ptr<TfrmDesigner> W;
};

TEST_F(DesignerWindowTest, LettersSelectModesAndTheButtonFollows) {
  struct {
    const char* Letter;
    TDesignMode Mode;
  } cases[] = {{"t", dmTable},      {"G", dmGroupBox}, {"r", dmConnect}, {"n", dmNote},
               {"s", dmStamp},      {"V", dmView},     {"i", dmImage},   {"b", dmRoutineGroup},
               {"l", dmBezierLine}, {"P", dmShape}};
  for (const auto& c : cases) {
    Type(QString::fromLatin1(c.Letter));
    EXPECT_EQ(D()->Mode(), c.Mode) << c.Letter;
    // Choosing a mode by letter also checks the toolbar action for that mode.
    EXPECT_TRUE(W->ModeAction(c.Mode)->isChecked()) << c.Letter;
  }
  // "m" selects connect mode with many to many turned on and checks a separate action. A later "r"
  // goes back to plain connect.
  Type(QStringLiteral("m"));
  EXPECT_EQ(D()->Mode(), dmConnect);
  EXPECT_TRUE(D()->ManyToMany());
  EXPECT_TRUE(W->ModeAction(dmConnect, true)->isChecked());
  Type(QStringLiteral("r"));
  EXPECT_FALSE(D()->ManyToMany());
  // A mode chosen in code presses its button too.
  D()->SetMode(dmZoom);
  EXPECT_TRUE(W->ModeAction(dmZoom)->isChecked());
}

TEST_F(DesignerWindowTest, PopupMenuFollowsTheObjectUnderTheMouse) {
  AddTable(QStringLiteral("A"), {QStringLiteral("*ID")}, 200, 200, 100, 60);
  auto* note = new TDbNote(Main()->ObjectList());
  note->SetBoundsRect(QRect(500, 200, 100, 60));
  D()->UpdateObject(nullptr, rmNone);
  // Starts as a non-null pointer that no object has, so the nullptr expected after the click on
  // empty page shows the handler was called with no object.
  TDesignObject* seen = reinterpret_cast<TDesignObject*>(1);
  W->OnPreparePopup = [&](QMenu*, TDesignObject* Object) { seen = Object; };
  RightClick(QPoint(250, 230));
  // A right click on a table picks the table menu. One on the note picks the note menu and passes
  // the note to the prepare handler. One on empty page picks the page menu.
  EXPECT_EQ(W->LastPopup(), W->PopupMenu(dotTable));
  EXPECT_EQ(W->LastPopup()->objectName(), QStringLiteral("pmTable"));
  RightClick(QPoint(550, 230));
  EXPECT_EQ(W->LastPopup(), W->PopupMenu(dotNote));
  EXPECT_EQ(seen, note);
  RightClick(QPoint(3000, 3000));
  EXPECT_EQ(W->LastPopup(), W->PopupMenu(TfrmDesigner::dotPageMenu));
  EXPECT_EQ(seen, nullptr);
}

TEST_F(DesignerWindowTest, PagesFromTheListAndDeletingThem) {
  TDesignPage* second = M.Pages()->CreatePage();
  second->SetName(QStringLiteral("Orders"));
  M.Pages()->SortPages();
  W->ShowPageList(true);
  ASSERT_EQ(W->PageList()->count(), 2);
  // Choosing the second row in the list makes that page the active one. Esc in the list hides it.
  W->PageList()->setCurrentRow(1);
  EXPECT_EQ(D()->ActivePage(), second);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(W->PageList(), &esc);
  EXPECT_FALSE(W->PageList()->isVisible());

  QStringList asked;
  W->OnConfirm = [&](const QString& Q) {
    asked << Q;
    // Answers no on the first question and yes on the second, so the first command deletes nothing
    // and the second deletes the page.
    return asked.size() > 1; // no the first time, yes the second
  };
  const QString before = M.GetModelXML();
  W->DeletePageCommand();
  EXPECT_EQ(M.Pages()->Count(), 2);
  W->DeletePageCommand();
  EXPECT_EQ(asked.value(0), QStringLiteral("Delete page \"Orders\"?"));
  EXPECT_EQ(M.Pages()->Count(), 1);
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Delete page"));
  try {
    // Only the main page is left, so the command throws instead of asking. The message text is
    // read from what() as UTF-8.
    W->DeletePageCommand();
    ADD_FAILURE() << "the main page was deleted";
  } catch (const EQvError& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Main page cannot be deleted."));
  }
  M.RestoreUndo();
  D()->ModelReplaced();
  EXPECT_EQ(M.GetModelXML(), before);
}

TEST_F(DesignerWindowTest, DisplaySwitchesAreOneUndoStepEach) {
  const QString before = M.GetModelXML();
  // The option change is one undo step under a single label, and undoing it gives back the exact
  // model text.
  W->ChangeModelOption([](TModel& m) { m.FNotation = 4; });
  EXPECT_EQ(M.Model()->FNotation, 4);
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Change model properties"));
  EXPECT_TRUE(D()->Modified());
  M.RestoreUndo();
  D()->ModelReplaced();
  EXPECT_EQ(M.GetModelXML(), before);
}

TEST_F(DesignerWindowTest, DoubleClickOpensTheEditorUnderAnUndoStep) {
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("*ID")}, 200, 200, 100, 60);
  D()->UpdateObject(nullptr, rmNone);
  int opened = 0;
  SetEditHook([&](TInterfaceObject* Object, int) {
    ++opened;
    Object->SetName(QStringLiteral("RENAMED"));
    return true;
  });
  const QPoint p = D()->ModelToClient(QPoint(250, 230));
  // Press, release and then the double click, in the order a real double click arrives, so the
  // designer sees the first click before the second.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), D()->viewport()->mapToGlobal(QPointF(p)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(D()->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p),
                      D()->viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(D()->viewport(), &release);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(p), D()->viewport()->mapToGlobal(QPointF(p)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(D()->viewport(), &dbl);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(a->Name(), QStringLiteral("RENAMED"));
  // The editor runs under an undo step named for the kind of object, so the rename made in the
  // hook can be undone.
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Edit Table"));
  EXPECT_TRUE(D()->Modified());
}

} // namespace

namespace {
TEST_F(DesignerControlTest, GroupBoxPressTakesItsContentsUnlessAltOrMetaIsHeld) {
  D->Settings().SelectGroupBoxObjects = true;
  auto* g = new TDbGroupBox(Main()->ObjectList());
  g->SetBoundsRect(QRect(100, 100, 600, 400));
  TDbTable* inside = AddTable(QStringLiteral("IN"), {QStringLiteral("*ID")}, 200, 200);
  TDbTable* outside = AddTable(QStringLiteral("OUT"), {QStringLiteral("*ID")}, 1000, 200);
  D->UpdateObject(nullptr, rmNone);
  // 110,450 is inside the group box but away from the table at 200,200, so the press picks the
  // group box itself.
  Click(At(110, 450));
  EXPECT_TRUE(g->Selected());
  EXPECT_TRUE(inside->Selected());
  EXPECT_FALSE(outside->Selected());
  // With Alt or Meta held, the press takes only the group box and not the tables inside it.
  for (Qt::KeyboardModifier mod : {Qt::AltModifier, Qt::MetaModifier}) {
    Click(At(3000, 3000));
    Click(At(110, 450), mod);
    EXPECT_TRUE(g->Selected());
    EXPECT_FALSE(inside->Selected()) << mod;
  }
}
} // namespace

namespace {

TEST_F(DesignerControlTest, PagePreviewMarksWherePrinterPagesEnd) {
  D->Settings().GridStyle = 0;
  D->Settings().PagePreview = true;
  // Two by three inches at 100 %: lines every two and three inches of screen.
  D->PrintableArea = [](int Orientation) { return Orientation == 0 ? QSizeF(2, 3) : QSizeF(3, 2); };
  D->MoveToOrigin(0, 0);
  // Two inches in pixels at the screen's logical DPI. It must be less than the viewport width, or
  // the first line would not be in view.
  const int r = static_cast<int>(std::lround(2.0 * D->logicalDpiX()));
  ASSERT_LT(r, VP()->width());
  const QColor page = ToQColor(Main()->FPageColor);
  // Dotted: some pixel of the line's first few differs from the page.
  const auto lineAt = [&](const QImage& Img, int X) {
    for (int y = 40; y < 48; ++y)
      if (Img.pixelColor(X, y) != page) return true;
    return false;
  };
  D->InvalidateControl();
  VP()->repaint();
  QImage img = VP()->grab().toImage();
  const int x = D->PageRect().left() + r;
  EXPECT_TRUE(lineAt(img, x));
  // Halfway between the page's left edge and the first line, there is no line.
  EXPECT_FALSE(lineAt(img, x - r / 2));

  // Landscape swaps the steps; no printer, no lines.
  Main()->FPrintOrientation = 1;
  D->InvalidateControl();
  VP()->repaint();
  img = VP()->grab().toImage();
  // In landscape the first line moves out to 3 inches, so 2 inches is clear.
  EXPECT_FALSE(lineAt(img, x));
  EXPECT_TRUE(
      lineAt(img, D->PageRect().left() + static_cast<int>(std::lround(3.0 * D->logicalDpiX()))));
  // An empty printable area means there is no printer page to mark, so no lines are drawn.
  D->PrintableArea = [](int) { return QSizeF(); };
  D->InvalidateControl();
  VP()->repaint();
  img = VP()->grab().toImage();
  EXPECT_FALSE(lineAt(img, x));
}

} // namespace

namespace {

TEST_F(DesignerControlTest, ZoomCommandsKeepTheObjectsInViewWhenTheMiddleIsEmpty) {
  TDbTable* t = AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID")}, 100, 100);
  D->UpdateObject(nullptr, rmNone);
  D->SetZoomIndex(16); // 20 %: the table sits in a corner of a mostly empty view
  D->MoveToOrigin(1500, 1000);
  const QRect view = VP()->rect();
  // At 20 % the table is in view, but the centre of the view is on empty page. This is the case
  // where the zoom command must not keep the centre fixed.
  ASSERT_TRUE(view.contains(D->ModelToClient(t->GetBoundsRect().center())));
  ASSERT_FALSE(t->GetBoundsRect().contains(D->ClientToModel(view.center())));
  D->Zoom100();
  EXPECT_EQ(D->ZoomFact(), 100.0);
  EXPECT_TRUE(view.contains(D->ModelToClient(t->GetBoundsRect().center())));

  // With the middle on an object the middle stays where it is.
  TDbTable* far = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*ID")}, 3000, 2000);
  D->UpdateObject(nullptr, rmNone);
  D->SetZoomIndex(12);
  const QPoint middle = far->GetBoundsRect().center();
  D->MoveToOrigin(middle.x(), middle.y());
  ASSERT_TRUE(far->GetBoundsRect().contains(D->ClientToModel(view.center())));
  // The centre of the view is on ORDERS, so zooming in keeps the same model point under the
  // centre, within 8 units of rounding.
  D->ZoomIn(true);
  EXPECT_LE((D->ClientToModel(view.center()) - middle).manhattanLength(), 8);
}

} // namespace

namespace {

// A model whose stored page size falls short of its boxes (tables below and right of
// 6000 x 4500, one left of the origin), opened with every box measured and with the
// boxes left for the paints: the page and the print preview's tiles reach every box.
TEST_F(DesignerControlTest, OpenedPageCoversBoxesBeyondItsStoredSize) {
  AddTable(QStringLiteral("LEFT_OUT"), {QStringLiteral("*ID")}, -300, 200);
  AddTable(QStringLiteral("BELOW"), {QStringLiteral("*ID")}, 400, 7000);
  AddTable(QStringLiteral("RIGHT"), {QStringLiteral("*ID")}, 8000, 300);
  const QString text = M.GetModelXML();
  // Runs the open path twice, once measuring at draw time and once measuring every box on open.
  // Both must give the same page size.
  for (const bool lazy : {true, false}) {
    SCOPED_TRACE(lazy ? "measured when drawn" : "measured on open");
    D->Painter().SetLazyFrom(lazy ? 1 : 1000);
    M.SetModelXML(text);
    M.SetActivePage(Main());
    ASSERT_EQ(Main()->FPageWidth, 6000);
    ASSERT_EQ(Main()->FPageHeight, 4500);
    M.SetModified(false);
    D->ModelReplaced();
    // Growing the page to fit its boxes on open does not mark the model as changed.
    EXPECT_FALSE(D->Modified());

    TDesignObjectList* list = Main()->ObjectList();
    ASSERT_EQ(list->Count(), 3);
    QRect all;
    for (int i = 0; i < list->Count(); ++i) {
      const auto* box = static_cast<const TBoxObject*>(list->Items(i));
      all = all.united(QRect(box->Left(), box->Top(), box->Width(), box->Height()));
      // A large page is not measured box by box just to size it.
      EXPECT_EQ(D->Painter().BoxDisplay(box) == nullptr, lazy) << i;
    }
    // No box stays left of the origin: the table stored at x -300 is found at x 0.
    EXPECT_EQ(all.topLeft(), QPoint(0, 200));
    // The page ends 200 units past the right-most and lowest box edges, even though the stored
    // size was 6000 x 4500.
    EXPECT_EQ(Main()->FPageWidth, all.right() + 1 + 200);
    EXPECT_EQ(Main()->FPageHeight, all.bottom() + 1 + 200);
    D->SetZoomIndex(18); // 10 %
    EXPECT_EQ(D->PageRect().size(), QSize(Scale(Main()->FPageWidth, D->ZoomFact()),
                                          Scale(Main()->FPageHeight, D->ZoomFact())));

    // Every box lies on a tile the preview preselects for printing.
    TPrinterPage printer;
    // A printer of 96 DPI with an 800 x 1100 printable area, laid out for a 300 x 200 preview.
    printer.Dpi = 96;
    printer.Printable = QSize(800, 1100);
    TPrintLayout layout;
    layout.Setup(Main(), D->Painter(), QSize(300, 200), printer, 96);
    for (int i = 0; i < list->Count(); ++i) {
      const QPoint c = list->Items(i)->GetBoundsRect().center();
      // Each box centre is scaled by the layout's zoom into preview coordinates. It must fall on a
      // tile numbered above zero, and that tile must be preselected.
      const int tile =
          layout.TileAt(QPoint(Scale(c.x(), layout.FZoomFact), Scale(c.y(), layout.FZoomFact)));
      EXPECT_GT(tile, 0) << i;
      EXPECT_TRUE(layout.SelectedTiles().contains(tile)) << i;
    }
  }
}

} // namespace
