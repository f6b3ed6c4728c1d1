#pragma once
// The query builder window: candidate tables of the page, the work area with a
// small window per placed table and the link lines between their columns, the
// output column grid and the statement preview.

#include "querytools/QueryBuilder.h"

#include <QDialog>
#include <QFrame>

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QScrollArea;
class QTableWidget;
class QsciScintilla;
class TConfig;
class TShellPrompts;
class TfrmQueryBuilder;

// A table of the model page that can be placed.
struct TQBCandidate {
  QString Name;
  QStringList Columns;
  std::vector<TQBRelationInfo> Relations;
};

// One placed table: its alias as title and its fields with check marks.
class TQBTableWindow : public QFrame {
  Q_OBJECT

public:
  TQBTableWindow(TfrmQueryBuilder* Builder, TQBTable* Table, QWidget* Parent);
  TQBTable* Table() const { return FTable; }
  QListWidget* Fields() const { return FFields; }
  QLabel* Title() const { return FTitle; }
  // The point a link line meets for a field, in the parent's coordinates.
  QPoint FieldAnchor(int Field, bool RightSide) const;
  void Refresh();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TfrmQueryBuilder* FBuilder;
  TQBTable* FTable;
  QLabel* FTitle;
  QListWidget* FFields;
  QPoint FDragStart;
  QPoint FMoveOffset;
  bool FMoving = false;
  int FDragField = -1;
};

// The work area: draws the links behind the table windows.
class TQBCanvas : public QWidget {
  Q_OBJECT

public:
  explicit TQBCanvas(TfrmQueryBuilder* Builder, QWidget* Parent);
  TQBLink* LinkAt(const QPoint& Position) const;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;

private:
  bool LinkLine(const TQBLink* Link, QPoint& From, QPoint& To) const;
  TfrmQueryBuilder* FBuilder;
};

class TfrmQueryBuilder : public QDialog {
  Q_OBJECT

public:
  using TExecuteSql = std::function<void(const QString&)>;
  TfrmQueryBuilder(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                   std::vector<TQBCandidate> Candidates, const QString& QuoteStart,
                   const QString& QuoteEnd, TExecuteSql Execute);

  TQBWorkArea& WorkArea() { return FWorkArea; }
  QListWidget* CandidateList() const { return FCandidates; }
  QTableWidget* Grid() const { return FGrid; }
  QsciScintilla* Preview() const { return FPreview; }
  TQBCanvas* Canvas() const { return FCanvas; }
  QAction* Action(const QString& Name) const;
  QString MessageText() const;
  TQBTableWindow* WindowOf(const TQBTable* Table) const;

  // Places a candidate at the insert position.
  TQBTable* InsertCandidate(const QString& Name);
  void RemoveTable(TQBTable* Table);
  TQBLink* LinkFields(TQBTable* A, int FieldA, TQBTable* B, int FieldB);
  // "Join properties" for a link; answers whether it was accepted.
  bool EditLink(TQBLink* Link);
  void ChangeAlias(TQBTable* Table);
  void NewQuery();
  bool Options();
  // After every change: grid, link lines and statement.
  void Changed();

private:
  void ChangedLater();
  void RebuildGrid();
  void ApplySettings();
  QPoint NextInsertPosition(QSize Size);

  TConfig& FConfig;
  TShellPrompts& FPrompts;
  std::vector<TQBCandidate> FCandidateTables;
  TExecuteSql FExecute;
  TQBWorkArea FWorkArea;
  QListWidget* FCandidates = nullptr;
  QScrollArea* FScroll = nullptr;
  TQBCanvas* FCanvas = nullptr;
  QTableWidget* FGrid = nullptr;
  QsciScintilla* FPreview = nullptr;
  QLabel* FMessage = nullptr;
  std::vector<TQBTableWindow*> FWindows;
  QPoint FInsertPoint{30, 30};
  bool FUpdating = false;
};
