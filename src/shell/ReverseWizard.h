#pragma once
// The reverse-engineering wizard: schemas, then objects and options, then the
// reading log and Accept. Listing and reading run on a thread of their own;
// the model changes only on Accept, and Cancel leaves it exactly as it was.

#include "dbaccess/ReverseEngineering.h"
#include "dbaccess/ReverseRun.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class TConfig;
class TConnection;
class TModelHolder;
class TPagePainter;
class TShellPrompts;

// One kind's selection: mask filter, check list and the short list of the
// selected names.
class TfrmSelectObjectList : public QWidget {
  Q_OBJECT
public:
  explicit TfrmSelectObjectList(QWidget* Parent);
  void Init(const QStringList& Names, bool Checked);
  TObjectSelection& Selection() { return FSelection; }
  void Refresh();
  QLineEdit* edtMask;
  QListWidget* lstNames;
  QListWidget* lstShort;
  QCheckBox* chkShort;
signals:
  void countChanged();

private:
  TObjectSelection FSelection;
  bool FFilling = false;
};

class TfrmReverseEngineering : public QDialog {
  Q_OBJECT
public:
  TfrmReverseEngineering(QWidget* Parent, TModelHolder& Holder, TPagePainter& Painter,
                         TConnection& Connection, TConfig& Config, TShellPrompts& Prompts,
                         const QString& Caption = QStringLiteral("Reverse Engineering..."));
  ~TfrmReverseEngineering() override;

  // Lists the schemas; false (message shown) when that fails.
  bool Open();
  // Page 1 to 2; stays on page 1 when listing fails.
  bool Next();
  // Page 2 to 3: reads and turns the records into objects, logged.
  bool StartRead();
  // Places the objects, commits the undo step and closes with OK.
  void Accept();
  void reject() override;
  void done(int Result) override;
  // The page shown, 0 to 2.
  int PageIndex() const;
  // A run that ended with an error or a cancel; the text shown.
  const QString& LastError() const { return FLastError; }
  // Called while waiting for the worker, about every 50 ms (tests cancel here).
  std::function<void()> OnWaiting;

  QListWidget* lstSchemas;
  QLineEdit* edtSearch;
  QLabel* lblNoSchemas;
  QTabWidget* tabObjects;
  TfrmSelectObjectList* FLists[5];
  QCheckBox* FOptionBoxes[9];
  QPlainTextEdit* memLog;
  QLabel* lblProgress;
  QProgressBar* pbProgress;
  QLabel* lblStatus;
  QPushButton* btnBack;
  QPushButton* btnNext;
  QPushButton* btnStart;
  QPushButton* btnAccept;
  QPushButton* btnCancel;
  // Receives "TABLE=" ... entries of what was left unselected, when set.
  QStringList* FExcludeList = nullptr;

private:
  // Runs Work on the worker and waits with the window alive; false when it
  // failed or was cancelled (LastError tells).
  bool RunJob(const QString& Caption, std::function<void(TCatalogAdo&)> Work);
  void CancelWork();
  void ShowPage(int Index);
  void UpdateTabCaptions();
  void Log(const QString& Line);
  void ReadOptions();
  void WriteOptions();

  TModelHolder& FHolder;
  TPagePainter& FPainter;
  TConnection& FConnection;
  TConfig& FConfig;
  TShellPrompts& FPrompts;
  std::unique_ptr<TCatalogJob> FJob;
  std::unique_ptr<TReverseEngineering> FEngine;
  bool FModifiedBefore = false;
  TReverseEngineeringConfig FOptions;
  QStackedWidget* FPages;
  bool FWorking = false;
  bool FCancelRequested = false;
  bool FImported = false;
  bool FAccepted = false;
  QString FLastError;
};
