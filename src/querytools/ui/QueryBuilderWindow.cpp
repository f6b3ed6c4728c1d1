/*
 * Implements the query builder dialog. It holds a list of candidate tables, a scrolling canvas
 * with one movable TQBTableWindow per added table, a grid with one row per query column and a SQL
 * preview. All query state lives in FWorkArea. The table windows, the canvas and the grid change
 * it through the builder and then call Changed, which pushes the state back into every view: field
 * ticks, grid, link lines, preview text and the group-by actions. A join is made by dragging a
 * field of one table window onto a field of another. Grid edits reach Changed through a queued
 * call.
 */
#include "querytools/ui/QueryBuilderWindow.h"

#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "shell/Prompts.h"
#include "shell/ScriptEditor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QDrag>
#include <QFormLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

#include <cmath>

namespace {
// Drag format for a field; only table windows accept it, and only as a link.
const QString kFieldMime = QStringLiteral("application/x-quorvane-qb-field");
// Column positions in the grid; gcCount is their number and sets the grid's width.
enum TGridColumn {
  gcNumber,
  gcColumn,
  gcAlias,
  gcTable,
  gcOutput,
  gcSortType,
  gcSortOrder,
  gcGroupBy,
  gcCriteria1,
  gcCriteria2,
  gcCriteria3,
  gcCount
};
// The size given to each new table window.
constexpr QSize kWindowSize(170, 200);

// Projects P onto the line AB, clamps the projection to the segment and measures from there. With
// A(0,0), B(10,0) and P(15,3), t is 1.5 and is clamped to 1, so the nearest point is B and the
// distance is about 5.83. A zero-length segment is measured from A.
double DistanceToSegment(QPointF P, QPointF A, QPointF B) {
  const QPointF ab = B - A;
  const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
  double t = len2 > 0 ? QPointF::dotProduct(P - A, ab) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const QPointF d = P - (A + t * ab);
  return std::hypot(d.x(), d.y());
}
} // namespace

// ---------------------------------------------------------------- table window

TQBTableWindow::TQBTableWindow(TfrmQueryBuilder* Builder, TQBTable* Table, QWidget* Parent)
    : QFrame(Parent), FBuilder(Builder), FTable(Table) {
  // Builds the frame: a highlighted title with a close button, above a checkable list of the
  // table's fields.
  setObjectName(QStringLiteral("qbTable_") + Table->FTableAlias);
  setFrameShape(QFrame::Box);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  auto* head = new QWidget(this);
  head->setAutoFillBackground(true);
  QPalette p = head->palette();
  p.setColor(QPalette::Window, palette().color(QPalette::Highlight));
  p.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
  head->setPalette(p);
  auto* headLayout = new QHBoxLayout(head);
  headLayout->setContentsMargins(4, 2, 2, 2);
  FTitle = new QLabel(head);
  FTitle->setToolTip(QStringLiteral("Drag to move, double-click to change the alias"));
  auto* close = new QToolButton(head);
  close->setText(QStringLiteral("x"));
  close->setAutoRaise(true);
  close->setToolTip(QStringLiteral("Remove the table from the query"));
  headLayout->addWidget(FTitle, 1);
  headLayout->addWidget(close);
  layout->addWidget(head);
  FFields = new QListWidget(this);
  FFields->setObjectName(QStringLiteral("lstFields"));
  FFields->setToolTip(QStringLiteral("Tick a column to output it; drag it onto a column of "
                                     "another table to join them"));
  layout->addWidget(FFields, 1);
  for (int i = 0; i < Table->FFields.size(); ++i) {
    auto* item = new QListWidgetItem(Table->FFields[i], FFields);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    // The ticks start from the model's FChecked, which is indexed like the fields.
    item->setCheckState(Table->FChecked[static_cast<size_t>(i)] ? Qt::Checked : Qt::Unchecked);
  }
  // One filter serves both the title parts, for moving and renaming, and the list viewport, for
  // dragging and dropping fields.
  FTitle->installEventFilter(this);
  head->installEventFilter(this);
  FFields->viewport()->installEventFilter(this);
  FFields->viewport()->setAcceptDrops(true);
  connect(FFields, &QListWidget::itemChanged, this, [this](QListWidgetItem* Item) {
    const int field = FFields->row(Item);
    const bool checked = Item->checkState() == Qt::Checked;
    // A tick that already matches the model is skipped, as happens when Changed sets it.
    if (FTable->FChecked[static_cast<size_t>(field)] == checked) return;
    FBuilder->WorkArea().SetFieldChecked(FTable, field, checked);
    FBuilder->Changed();
  });
  // Scrolling the list moves the field anchors, so the canvas repaints its link lines.
  connect(FFields->verticalScrollBar(), &QScrollBar::valueChanged, parentWidget(),
          qOverload<>(&QWidget::update));
  // RemoveTable deletes this window later, since it runs inside the signal of the window's own
  // button.
  connect(close, &QToolButton::clicked, this, [this] { FBuilder->RemoveTable(FTable); });
  Refresh();
}

void TQBTableWindow::Refresh() {
  // The table name is shown only when the alias differs: alias "o" of table orders reads "o
  // (orders)".
  FTitle->setText(FTable->FTableAlias == FTable->FTableName
                      ? FTable->FTableAlias
                      : FTable->FTableAlias + QStringLiteral(" (") + FTable->FTableName +
                            QLatin1Char(')'));
}

// Answers, in canvas coordinates, where a link line meets a field: at the item's middle height on
// the left or right edge. A field scrolled out of sight is pinned to the top or bottom of the list
// viewport. An unknown field uses the window's middle.
QPoint TQBTableWindow::FieldAnchor(int Field, bool RightSide) const {
  QListWidgetItem* item = FFields->item(Field);
  int y;
  if (!item) {
    y = height() / 2;
  } else {
    const QRect r = FFields->visualItemRect(item);
    const int top = FFields->viewport()->mapTo(this, QPoint(0, 0)).y();
    y = std::clamp(top + r.center().y(), top, top + FFields->viewport()->height());
  }
  return pos() + QPoint(RightSide ? width() : 0, y);
}

bool TQBTableWindow::eventFilter(QObject* Watched, QEvent* Event) {
  QWidget* viewport = FFields->viewport();
  if (Watched == viewport) {
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(Event);
      // The press position and the field under it are remembered; a drag starts only on a later
      // move.
      FDragStart = e->position().toPoint();
      QListWidgetItem* item = FFields->itemAt(FDragStart);
      FDragField = item ? FFields->row(item) : -1;
      break;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(Event);
      // A drag needs the left button held, a press that started on a field and a move of at least
      // the platform's drag distance.
      if (!(e->buttons() & Qt::LeftButton) || FDragField < 0 ||
          (e->position().toPoint() - FDragStart).manhattanLength() <
              QApplication::startDragDistance())
        break;
      auto* mime = new QMimeData;
      // The payload is the source table's address and the field index, separated by a space; the
      // Drop case below reads it back.
      mime->setData(kFieldMime, QByteArray::number(reinterpret_cast<quintptr>(FTable)) + ' ' +
                                    QByteArray::number(FDragField));
      auto* drag = new QDrag(this);
      drag->setMimeData(mime);
      // The field is cleared before exec, which blocks until the drop, so the same press cannot
      // start a second drag.
      FDragField = -1;
      drag->exec(Qt::LinkAction);
      return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* e = static_cast<QDropEvent*>(Event);
      if (e->mimeData()->hasFormat(kFieldMime)) {
        // Field drags are accepted as links only; other drags fall through to the list.
        e->setDropAction(Qt::LinkAction);
        e->accept();
        return true;
      }
      break;
    }
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(Event);
      const QList<QByteArray> parts = e->mimeData()->data(kFieldMime).split(' ');
      QListWidgetItem* item = FFields->itemAt(e->position().toPoint());
      // A drop needs both payload parts and a field under the cursor; otherwise the list handles
      // the event.
      if (parts.size() == 2 && item) {
        // The address is turned back into a pointer but used only after WindowOf confirms that the
        // table still has a window.
        const auto source = reinterpret_cast<TQBTable*>(parts[0].toULongLong());
        // Only a table still on the work area.
        if (FBuilder->WindowOf(source))
          FBuilder->LinkFields(source, parts[1].toInt(), FTable, FFields->row(item));
        // The drop is accepted even when the source is gone, so it ends here.
        e->acceptProposedAction();
        return true;
      }
      break;
    }
    default:
      break;
    }
    return false;
  }
  // The title bar moves the window and changes the alias.
  switch (Event->type()) {
  case QEvent::MouseButtonPress: {
    auto* e = static_cast<QMouseEvent*>(Event);
    if (e->button() == Qt::LeftButton) {
      FMoving = true;
      // The offset between the cursor and the window's corner is kept while the button is down, so
      // the window follows the cursor.
      FMoveOffset = e->globalPosition().toPoint() - pos();
      raise();
      return true;
    }
    break;
  }
  case QEvent::MouseMove:
    if (FMoving) {
      auto* e = static_cast<QMouseEvent*>(Event);
      QPoint p = e->globalPosition().toPoint() - FMoveOffset;
      // The window cannot pass the canvas's left or top edge, and its position is also stored in
      // the table.
      p.setX(std::max(0, p.x()));
      p.setY(std::max(0, p.y()));
      move(p);
      FTable->FPosition = p;
      // Link lines to this window must be redrawn.
      parentWidget()->update();
      return true;
    }
    break;
  case QEvent::MouseButtonRelease:
    // The release is not consumed, so the title widgets still receive it.
    FMoving = false;
    break;
  case QEvent::MouseButtonDblClick:
    // Renaming goes through the builder, which checks the alias and refreshes the title.
    FBuilder->ChangeAlias(FTable);
    return true;
  default:
    break;
  }
  return QFrame::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------- work area

TQBCanvas::TQBCanvas(TfrmQueryBuilder* Builder, QWidget* Parent)
    : QWidget(Parent), FBuilder(Builder) {
  setObjectName(QStringLiteral("qbWorkArea"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, palette().color(QPalette::Base));
  setPalette(p);
  // A large fixed minimum size lets the scroll area scroll and leaves room to spread the windows
  // out.
  setMinimumSize(1600, 1000);
}

// Fills From and To with a link's end points, or answers false when either table has no window.
// Comparing the windows' centres, the line leaves the right edge of the left window and enters the
// left edge of the right one.
bool TQBCanvas::LinkLine(const TQBLink* Link, QPoint& From, QPoint& To) const {
  const TQBTableWindow* w1 = FBuilder->WindowOf(Link->FTable1);
  const TQBTableWindow* w2 = FBuilder->WindowOf(Link->FTable2);
  if (!w1 || !w2) return false;
  const bool leftToRight = w1->geometry().center().x() <= w2->geometry().center().x();
  From = w1->FieldAnchor(Link->FFieldNo1, leftToRight);
  To = w2->FieldAnchor(Link->FFieldNo2, !leftToRight);
  return true;
}

TQBLink* TQBCanvas::LinkAt(const QPoint& Position) const {
  for (const auto& l : FBuilder->WorkArea().Links()) {
    QPoint a, b;
    // The first link within 4 pixels of the point wins.
    if (LinkLine(l.get(), a, b) && DistanceToSegment(Position, a, b) <= 4) return l.get();
  }
  return nullptr;
}

void TQBCanvas::paintEvent(QPaintEvent* Event) {
  QWidget::paintEvent(Event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QStringList& ops = TQBLink::Operators();
  for (const auto& l : FBuilder->WorkArea().Links()) {
    QPoint a, b;
    if (!LinkLine(l.get(), a, b)) continue;
    QPen pen(palette().color(QPalette::WindowText), 1.5);
    // Inner joins are drawn solid; any other link type is dashed.
    if (l->FLinkType != TQBLink::ltInner) pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.drawLine(a, b);
    painter.setBrush(palette().color(QPalette::WindowText));
    // A filled end marks the side whose rows are all kept.
    const bool all1 = l->FLinkType == TQBLink::ltTable1 || l->FLinkType == TQBLink::ltBoth;
    const bool all2 = l->FLinkType == TQBLink::ltTable2 || l->FLinkType == TQBLink::ltBoth;
    painter.drawEllipse(a, all1 ? 4 : 2, all1 ? 4 : 2);
    painter.drawEllipse(b, all2 ? 4 : 2, all2 ? 4 : 2);
    // An out-of-range operator index falls back to the first operator. "=" gets no label.
    const QString op = l->FLinkOpt >= 0 && l->FLinkOpt < ops.size() ? ops[l->FLinkOpt] : ops[0];
    if (op != QLatin1String("=")) painter.drawText((a + b) / 2 + QPoint(4, -4), op);
  }
}

void TQBCanvas::mouseDoubleClickEvent(QMouseEvent* Event) {
  // Double-clicking near a line opens its join properties.
  if (TQBLink* link = LinkAt(Event->position().toPoint())) FBuilder->EditLink(link);
}

void TQBCanvas::contextMenuEvent(QContextMenuEvent* Event) {
  TQBLink* link = LinkAt(Event->pos());
  // Only a link gets a menu; right-clicking empty space does nothing.
  if (!link) return;
  QMenu menu(this);
  QAction* props = menu.addAction(QStringLiteral("Join properties..."));
  QAction* remove = menu.addAction(QStringLiteral("Remove Link"));
  QAction* chosen = menu.exec(Event->globalPos());
  if (chosen == props) {
    FBuilder->EditLink(link);
  } else if (chosen == remove) {
    FBuilder->WorkArea().RemoveLink(link);
    FBuilder->Changed();
  }
}

// ---------------------------------------------------------------- window

TfrmQueryBuilder::TfrmQueryBuilder(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                                   std::vector<TQBCandidate> Candidates, const QString& QuoteStart,
                                   const QString& QuoteEnd, TExecuteSql Execute)
    : QDialog(Parent), FConfig(Config), FPrompts(Prompts), FCandidateTables(std::move(Candidates)),
      FExecute(std::move(Execute)) {
  // Lays out the toolbar, then a vertical splitter of the table area, the column grid and the SQL
  // preview, then the status bar. The table area splits into the candidate list and the scrolled
  // canvas.
  setObjectName(QStringLiteral("frmQueryBuilder"));
  setWindowTitle(QStringLiteral("Query Builder"));
  setSizeGripEnabled(true);
  resize(1000, 720);
  // The work area quotes identifiers with the quote pair given by the caller.
  FWorkArea.FBQuote = QuoteStart;
  FWorkArea.FEQuote = QuoteEnd;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* toolbar = new QToolBar(this);
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  layout->addWidget(toolbar);

  auto* vertical = new QSplitter(Qt::Vertical, this);
  auto* top = new QSplitter(Qt::Horizontal, vertical);
  auto* side = new QWidget(top);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  sideLayout->setSpacing(2);
  auto* hint = new QLabel(QStringLiteral("Tables of the page (double-click to add):"), side);
  hint->setWordWrap(true);
  sideLayout->addWidget(hint);
  FCandidates = new QListWidget(side);
  sideLayout->addWidget(FCandidates, 1);
  FCandidates->setObjectName(QStringLiteral("lstTables"));
  FCandidates->setToolTip(QStringLiteral("Double-click a table to add it to the query"));
  for (const TQBCandidate& c : FCandidateTables)
    FCandidates->addItem(c.Name);
  FScroll = new QScrollArea(top);
  FCanvas = new TQBCanvas(this, FScroll);
  FScroll->setWidget(FCanvas);
  top->addWidget(side);
  top->addWidget(FScroll);
  top->setStretchFactor(1, 1);
  top->setSizes({180, 820});
  FGrid = new QTableWidget(0, gcCount, vertical);
  FGrid->setObjectName(QStringLiteral("grdColumns"));
  FGrid->setHorizontalHeaderLabels(
      {QStringLiteral("#"), QStringLiteral("Column"), QStringLiteral("Alias"),
       QStringLiteral("Table"), QStringLiteral("Output"), QStringLiteral("Sort Type"),
       QStringLiteral("Sort Order"), QStringLiteral("Group By"), QStringLiteral("Criteria"),
       QStringLiteral("OR"), QStringLiteral("OR")});
  FGrid->verticalHeader()->hide();
  FGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  FGrid->setColumnWidth(gcNumber, 30);
  FGrid->setColumnWidth(gcOutput, 60);
  FGrid->setColumnWidth(gcColumn, 150);
  FPreview = MakeScriptEditor(vertical, FConfig, true);
  vertical->addWidget(top);
  vertical->addWidget(FGrid);
  vertical->addWidget(FPreview);
  vertical->setSizes({380, 180, 140});
  layout->addWidget(vertical, 1);
  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  FMessage = new QLabel(status);
  FMessage->setObjectName(QStringLiteral("lblMessage"));
  status->addWidget(FMessage, 1);
  layout->addWidget(status);

  // Each action is parented to the dialog, so Action can find it by object name, and added to the
  // dialog, so its shortcut works there too.
  const auto add = [this, toolbar](const QString& Name, const QString& Text) {
    auto* a = new QAction(Text, this);
    a->setObjectName(Name);
    addAction(a);
    toolbar->addAction(a);
    return a;
  };
  QAction* newQuery = add(QStringLiteral("actNewQuery"), QStringLiteral("New Query"));
  QAction* addGroup = add(QStringLiteral("actAddGroupBy"), QStringLiteral("Add Group By"));
  QAction* removeGroup = add(QStringLiteral("actRemoveGroupBy"), QStringLiteral("Remove Group By"));
  toolbar->addSeparator();
  QAction* copy = add(QStringLiteral("actCopyToClipboard"), QStringLiteral("Copy to Clipboard"));
  QAction* save = add(QStringLiteral("actSaveToFile"), QStringLiteral("Save to File"));
  QAction* execute = add(QStringLiteral("actExecuteSql"), QStringLiteral("Execute SQL"));
  execute->setShortcut(QKeySequence(Qt::Key_F9));
  toolbar->addSeparator();
  QAction* options = add(QStringLiteral("actOptions"), QStringLiteral("Options..."));
  // Execute stays disabled when no callback was given.
  execute->setEnabled(bool(FExecute));

  connect(FCandidates, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* Item) { InsertCandidate(Item->text()); });
  connect(newQuery, &QAction::triggered, this, [this] { NewQuery(); });
  connect(addGroup, &QAction::triggered, this, [this] {
    FWorkArea.SetUseGroupBy(true);
    Changed();
  });
  connect(removeGroup, &QAction::triggered, this, [this] {
    FWorkArea.SetUseGroupBy(false);
    Changed();
  });
  connect(copy, &QAction::triggered, this,
          [this] { CopyScriptText(FWorkArea.SQLText(), FMessage); });
  connect(save, &QAction::triggered, this, [this] {
    SaveScriptFile(this, FPrompts,
                   QDir(FConfig.FFolder.GetScriptPath()).filePath(QStringLiteral("query.sql")),
                   QStringLiteral("SQL Files (*.sql);;Text Files (*.txt);;All Files (*.*)"),
                   FWorkArea.SQLText(), FMessage);
  });
  connect(execute, &QAction::triggered, this, [this] {
    // An empty query is not sent.
    if (FExecute && !FWorkArea.SQLText().isEmpty()) FExecute(FWorkArea.SQLText());
  });
  connect(options, &QAction::triggered, this, [this] { Options(); });
  // Settings come first, so the preview's visibility and the quoting options hold before the first
  // Changed fills the views.
  ApplySettings();
  Changed();
}

// Changed finds the group-by actions this way, so their object names must stay as set in the
// constructor.
QAction* TfrmQueryBuilder::Action(const QString& Name) const {
  return findChild<QAction*>(Name);
}
QString TfrmQueryBuilder::MessageText() const {
  return FMessage->text();
}

// A linear search. Its nullptr answer also serves as the test that a table is still on the work
// area.
TQBTableWindow* TfrmQueryBuilder::WindowOf(const TQBTable* Table) const {
  for (TQBTableWindow* w : FWindows)
    if (w->Table() == Table) return w;
  return nullptr;
}

void TfrmQueryBuilder::ApplySettings() {
  const TObjectConfig& qd = FConfig.FQueryDesigner;
  FWorkArea.FIdentQuote = qd.GetBool(u"identquote");
  FWorkArea.FLinkTables = qd.GetBool(u"linktables");
  FWorkArea.FVertSQLColumns = qd.GetBool(u"vertsqlcolumns");
  // The preview is hidden entirely when its option is off.
  FPreview->setVisible(qd.GetBool(u"sqlpreview"));
}

// Cascades new windows 20 pixels apart and starts again at (30,30) when the next one would pass
// the visible area. With a 600 by 400 viewport and 170 by 200 windows, the tops run 30, 50 and so
// on up to 190. At 210 the bottom would reach 410, so the tenth window returns to (30,30).
QPoint TfrmQueryBuilder::NextInsertPosition(QSize Size) {
  const QSize area = FScroll->viewport()->size();
  if (FInsertPoint.x() + Size.width() > std::max(area.width(), Size.width() + 30) ||
      FInsertPoint.y() + Size.height() > std::max(area.height(), Size.height() + 30))
    FInsertPoint = QPoint(30, 30);
  const QPoint at = FInsertPoint;
  FInsertPoint += QPoint(20, 20);
  return at;
}

TQBTable* TfrmQueryBuilder::InsertCandidate(const QString& Name) {
  // Names match regardless of case; an unknown name adds nothing and answers nullptr.
  const auto it = std::find_if(
      FCandidateTables.begin(), FCandidateTables.end(),
      [&Name](const TQBCandidate& c) { return c.Name.compare(Name, Qt::CaseInsensitive) == 0; });
  if (it == FCandidateTables.end()) return nullptr;
  // Side by side reads better than the cascade once there is room.
  QPoint at = NextInsertPosition(kWindowSize);
  if (!FWindows.empty()) {
    const QRect last = FWindows.back()->geometry();
    // The new window goes 60 pixels right of the newest one, at the same top, when it still fits
    // the canvas width. After a window at x 60 that ends at 229, the next starts at 289.
    if (last.right() + 60 + kWindowSize.width() < FCanvas->width())
      at = QPoint(last.right() + 60, last.top());
  }
  TQBTable* table = FWorkArea.InsertTable(at, it->Name, it->Columns, it->Relations);
  // The window is a child of the canvas, so its geometry is in canvas coordinates, as FieldAnchor
  // and LinkLine expect.
  auto* window = new TQBTableWindow(this, table, FCanvas);
  window->setGeometry(QRect(at, kWindowSize));
  window->show();
  FWindows.push_back(window);
  Changed();
  return table;
}

void TfrmQueryBuilder::RemoveTable(TQBTable* Table) {
  TQBTableWindow* w = WindowOf(Table);
  // The window leaves the list before the table is removed, so WindowOf no longer finds it.
  std::erase(FWindows, w);
  FWorkArea.RemoveTable(Table);
  // Deletion is deferred because the call can come from this window's own close button.
  if (w) w->deleteLater();
  Changed();
}

// The link is made in the work area, and the canvas draws it on the following Changed.
TQBLink* TfrmQueryBuilder::LinkFields(TQBTable* A, int FieldA, TQBTable* B, int FieldB) {
  TQBLink* link = FWorkArea.InsertLink(A, FieldA, B, FieldB);
  Changed();
  return link;
}

bool TfrmQueryBuilder::EditLink(TQBLink* Link) {
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("frmJoinProperties"));
  dialog.setWindowTitle(QStringLiteral("Join properties"));
  auto* form = new QFormLayout(&dialog);
  form->addRow(QStringLiteral("Left table:"), new QLabel(Link->FTable1->FTableAlias, &dialog));
  form->addRow(QStringLiteral("Left column:"), new QLabel(Link->FFieldName1, &dialog));
  auto* op = new QComboBox(&dialog);
  op->addItems(TQBLink::Operators());
  // The operator and both check boxes start from the link's current values.
  op->setCurrentIndex(Link->FLinkOpt);
  form->addRow(QStringLiteral("Operator:"), op);
  form->addRow(QStringLiteral("Right table:"), new QLabel(Link->FTable2->FTableAlias, &dialog));
  form->addRow(QStringLiteral("Right column:"), new QLabel(Link->FFieldName2, &dialog));
  auto* all1 =
      new QCheckBox(QStringLiteral("All rows from %1").arg(Link->FTable1->FTableName), &dialog);
  auto* all2 =
      new QCheckBox(QStringLiteral("All rows from %1").arg(Link->FTable2->FTableName), &dialog);
  all1->setChecked(Link->FLinkType == TQBLink::ltTable1 || Link->FLinkType == TQBLink::ltBoth);
  all2->setChecked(Link->FLinkType == TQBLink::ltTable2 || Link->FLinkType == TQBLink::ltBoth);
  form->addRow(all1);
  form->addRow(all2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Cancel leaves the link unchanged and answers false.
  if (dialog.exec() != QDialog::Accepted) return false;
  Link->FLinkOpt = op->currentIndex();
  // The two "all rows" ticks map to a link type through LinkTypeFor, which the work area then sets
  // for the pair of tables.
  FWorkArea.SetLinkType(Link->FTable1, Link->FTable2,
                        TQBWorkArea::LinkTypeFor(all1->isChecked(), all2->isChecked()));
  Changed();
  return true;
}

void TfrmQueryBuilder::ChangeAlias(TQBTable* Table) {
  bool ok = false;
  const QString alias = QInputDialog::getText(this, QStringLiteral("Change Table Alias"),
                                              QStringLiteral("Enter a new alias for the table:"),
                                              QLineEdit::Normal, Table->FTableAlias, &ok);
  if (!ok) return;
  QString error;
  // The work area checks the alias and supplies the message when it refuses it.
  if (!FWorkArea.SetAlias(Table, alias, error)) {
    QMessageBox::warning(this, windowTitle(), error);
    return;
  }
  if (TQBTableWindow* w = WindowOf(Table)) w->Refresh();
  Changed();
}

void TfrmQueryBuilder::NewQuery() {
  // Nothing is cleared unless the user answers Yes.
  if (FPrompts.Ask(this, QStringLiteral("Start New Query?"), false) != TShellPrompts::Yes) return;
  for (TQBTableWindow* w : FWindows)
    w->deleteLater();
  FWindows.clear();
  FWorkArea.Clear();
  // Clearing also restarts the insert cascade at (30,30).
  FInsertPoint = QPoint(30, 30);
  Changed();
}

bool TfrmQueryBuilder::Options() {
  TObjectConfig& qd = FConfig.FQueryDesigner;
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Options"));
  auto* box = new QVBoxLayout(&dialog);
  // Keys and captions share one table. checks is filled in the same order, so index i in one
  // matches index i in the other.
  const std::pair<const char*, const char*> keys[] = {
      {"identquote", "Enclose identifiers in quotes"},
      {"linktables", "Auto link table columns"},
      {"sqlpreview", "Show SQL preview area"},
      {"vertsqlcolumns", "Vertical alignment for SQL columns"}};
  std::vector<QCheckBox*> checks;
  for (const auto& [key, caption] : keys) {
    auto* check = new QCheckBox(QString::fromLatin1(caption), &dialog);
    check->setChecked(qd.GetBool(QString::fromLatin1(key)));
    box->addWidget(check);
    checks.push_back(check);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  box->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Cancel stores nothing.
  if (dialog.exec() != QDialog::Accepted) return false;
  for (size_t i = 0; i < checks.size(); ++i)
    qd.SetBool(QString::fromLatin1(keys[i].first), checks[i]->isChecked());
  try {
    // A failed write is reported, but the new choices still take effect in this dialog.
    FConfig.WriteIni();
  } catch (const EQvError& e) {
    ReportError(e.Message());
  }
  ApplySettings();
  Changed();
  return true;
}

void TfrmQueryBuilder::Changed() {
  // Ticks are copied from the model with the list's signals blocked, so setting them does not call
  // back into SetFieldChecked.
  for (TQBTableWindow* w : FWindows) {
    QListWidget* list = w->Fields();
    const QSignalBlocker block(list);
    for (int i = 0; i < list->count(); ++i)
      list->item(i)->setCheckState(w->Table()->FChecked[static_cast<size_t>(i)] ? Qt::Checked
                                                                                : Qt::Unchecked);
  }
  RebuildGrid();
  FCanvas->update();
  // The preview text is rewritten even while the preview is hidden.
  FPreview->setText(FWorkArea.SQLText());
  // Only the action that would switch the mode is enabled.
  Action(QStringLiteral("actAddGroupBy"))->setEnabled(!FWorkArea.UseGroupBy());
  Action(QStringLiteral("actRemoveGroupBy"))->setEnabled(FWorkArea.UseGroupBy());
}

void TfrmQueryBuilder::ChangedLater() {
  // A grid cell's own signal must not free the cell by rebuilding the grid.
  QMetaObject::invokeMethod(
      this, [this] { Changed(); }, Qt::QueuedConnection);
}

void TfrmQueryBuilder::RebuildGrid() {
  // While FUpdating is set, filling cells and combos fires signals that every handler here
  // ignores. This includes the itemChanged handler left connected by the previous build.
  FUpdating = true;
  FGrid->clearContents();
  const auto& columns = FWorkArea.Columns();
  FGrid->setRowCount(static_cast<int>(columns.size()));
  // Each combo is a cell widget rather than an item, so its changes arrive through its own signal,
  // not through itemChanged.
  const auto combo = [this](int Row, int Col, const QStringList& Items, const QString& Current,
                            bool Editable) {
    auto* box = new QComboBox(FGrid);
    box->setEditable(Editable);
    box->addItems(Items);
    box->setCurrentText(Current);
    box->setFrame(false);
    FGrid->setCellWidget(Row, Col, box);
    return box;
  };
  const auto text = [this](int Row, int Col, const QString& Value, bool Editable) {
    auto* item = new QTableWidgetItem(Value);
    if (!Editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    FGrid->setItem(Row, Col, item);
    return item;
  };
  QStringList aliases;
  for (const auto& t : FWorkArea.Tables())
    aliases << t->FTableAlias;
  for (int row = 0; row < static_cast<int>(columns.size()); ++row) {
    TQBColumn* c = columns[static_cast<size_t>(row)].get();
    text(row, gcNumber, QString::number(row + 1), false);
    // A column without a table offers no fields, but the combo stays editable so a name can be
    // typed.
    QComboBox* field =
        combo(row, gcColumn, c->FTable ? c->FTable->FFields : QStringList(), c->FFieldName, true);
    text(row, gcAlias, c->FAliasName, true);
    QComboBox* table =
        combo(row, gcTable, aliases, c->FTable ? c->FTable->FTableAlias : QString(), false);
    auto* output = text(row, gcOutput, QString(), false);
    output->setFlags(output->flags() | Qt::ItemIsUserCheckable);
    output->setCheckState(c->FShowOutput ? Qt::Checked : Qt::Unchecked);
    // An empty sort type is shown as "Unsorted".
    QComboBox* sortType =
        combo(row, gcSortType, FWorkArea.FSortTypes,
              c->FSortType.isEmpty() ? QStringLiteral("Unsorted") : c->FSortType, false);
    // Order 0 shows blank, and an order can be typed only when the column is sorted.
    text(row, gcSortOrder, c->FSortOrder ? QString::number(c->FSortOrder) : QString(),
         !c->FSortType.isEmpty());
    // A blank first entry stands for no group function; the combo is usable only in group-by mode.
    QComboBox* group = combo(row, gcGroupBy, QStringList{QString()} + FWorkArea.FGroupByItems,
                             c->FGroupFunc, false);
    group->setEnabled(FWorkArea.UseGroupBy());
    for (int k = 0; k < 3; ++k)
      text(row, gcCriteria1 + k, c->FCriteria[static_cast<size_t>(k)], true);
    // Field, table, sort and group changes write into the captured column and redraw through
    // ChangedLater.
    connect(field, &QComboBox::currentTextChanged, this, [this, c](const QString& Value) {
      if (FUpdating) return;
      c->FFieldName = Value;
      ChangedLater();
    });
    connect(table, &QComboBox::currentTextChanged, this, [this, c](const QString& Value) {
      if (FUpdating) return;
      c->FTable = FWorkArea.TableByAlias(Value);
      ChangedLater();
    });
    connect(sortType, &QComboBox::currentTextChanged, this, [this, c](const QString& Value) {
      if (FUpdating) return;
      // The sort type is set through the work area rather than written into the column directly.
      FWorkArea.SetSortType(c, Value);
      ChangedLater();
    });
    connect(group, &QComboBox::currentTextChanged, this, [this, c](const QString& Value) {
      if (FUpdating) return;
      c->FGroupFunc = Value;
      ChangedLater();
    });
  }
  FUpdating = false;
  // Disconnecting first leaves exactly one itemChanged handler after each rebuild.
  disconnect(FGrid, &QTableWidget::itemChanged, this, nullptr);
  connect(FGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* Item) {
    if (FUpdating) return;
    const auto& cols = FWorkArea.Columns();
    // An item whose row lies beyond the query columns is ignored.
    if (Item->row() >= static_cast<int>(cols.size())) return;
    TQBColumn* c = cols[static_cast<size_t>(Item->row())].get();
    switch (Item->column()) {
    case gcAlias:
      c->FAliasName = Item->text();
      break;
    case gcOutput:
      // Output and sort order go through the work area; alias and criteria are written straight
      // into the column.
      FWorkArea.SetShowOutput(c, Item->checkState() == Qt::Checked);
      break;
    case gcSortOrder:
      FWorkArea.SetSortOrder(c, Item->text().toInt());
      break;
    case gcCriteria1:
    case gcCriteria2:
    case gcCriteria3:
      c->FCriteria[static_cast<size_t>(Item->column() - gcCriteria1)] = Item->text();
      break;
    // The number, column, table, sort-type and group cells end here without a rebuild.
    default:
      return;
    }
    // Rebuilding the grid from inside its own signal would free the item.
    ChangedLater();
  });
}
