#pragma once
// What the reverse-engineering wizard needs without widgets: the object
// selection lists with their mask filter, and a catalogue reader that lists
// and reads on a thread of its own, so the window stays responsive and a
// cancelled run is dropped at once.

#include "dbaccess/Catalog.h"
#include "schema/Schema2.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

// One kind's names with a selected flag each.
class TObjectSelection {
public:
  void Init(const QStringList& Names, bool Checked);
  int Size() const { return static_cast<int>(FNames.size()); }
  const QString& Name(int Index) const { return FNames.at(Index); }
  bool Selected(int Index) const { return FSelected.at(Index); }
  void SetSelected(int Index, bool Value) { FSelected[Index] = Value; }
  QStringList GetSelected() const;
  // Prefix "=" name for every entry that is not selected.
  void GetExcludeList(const QString& Prefix, QStringList& Dest) const;
  void SelectAll(bool State = true);
  // Sets the entries the filter shows.
  void SelectMask(bool State);
  // Entries shown: names matching Mask followed by "*" ("*" any run, "?" one
  // character, ignoring case).
  void SetFilterMask(const QString& Mask);
  const QString& FilterMask() const { return FMask; }
  bool Visible(int Index) const;
  // The number of selected entries.
  int Count() const;
  static bool MatchesMask(const QString& Name, const QString& Mask);

private:
  QStringList FNames;
  QList<bool> FSelected;
  QString FMask;
};

// A reader driven from another thread. Each step opens its own provider on
// the worker thread (database connections belong to the thread that made
// them), runs, and closes it again; the records stay in the reader.
class TCatalogJob {
public:
  TCatalogJob(QString OpenText, int ReaderId, TSchema2& Target);
  ~TCatalogJob();

  // Runs Work on a new thread; Done is polled with Finished().
  void Start(std::function<void(TCatalogAdo& Catalog)> Work);
  bool Finished() const { return FState->Finished; }
  // Blocks until the work started last has ended (at once when none runs).
  void Wait();
  // Asks the work to stop at the reader's next step; its result is dropped.
  void Cancel() { FState->Cancelled = true; }
  bool Cancelled() const { return FState->Cancelled; }
  // Lines the reader reported since the last call.
  QStringList TakeProgress();
  // After Finished: the error that ended the work, empty when none.
  QString Error() const;
  // After Finished and without cancel: the reader with its records.
  TCatalogAdo* Catalog() const { return FState->Catalog.get(); }
  // Runs Work at once on this thread with the same provider handling (tests,
  // headless use); raises what Work raises.
  void Run(const std::function<void(TCatalogAdo& Catalog)>& Work);

private:
  struct TState {
    QString OpenText;
    int ReaderId = 1;
    // A copy: a thread left running after a cancel must not reach into a
    // model that may be closed meanwhile.
    std::unique_ptr<TSchema2> Target;
    std::unique_ptr<TCatalogAdo> Catalog;
    std::atomic<bool> Finished{true};
    std::atomic<bool> Cancelled{false};
    QMutex Lock;
    QStringList Progress;
    QString Error;
    void Execute(const std::function<void(TCatalogAdo&)>& Work);
  };
  // Shared with a thread that may outlive the wizard after a cancel.
  std::shared_ptr<TState> FState;
  class QThread* FThread = nullptr;
};
