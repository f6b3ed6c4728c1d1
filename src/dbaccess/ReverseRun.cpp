/*
 * Implements the wizard's per-kind name selection with a wildcard filter, and a catalogue job that
 * runs reader work on a worker thread or inline. TObjectSelection keeps names and flags in two
 * parallel lists of equal length set by Init. TCatalogJob keeps all run state in a shared TState,
 * so a worker that outlives the job still owns what it touches. Start launches Execute on a new
 * QThread; the caller polls Finished and TakeProgress, then reads Error and Catalog. Progress and
 * Error are guarded by the state's mutex; Finished and Cancelled are atomics.
 */
#include "dbaccess/ReverseRun.h"

#include "foundation/Errors.h"

#include <QMutexLocker>
#include <QRegularExpression>
#include <QThread>

void TObjectSelection::Init(const QStringList& Names, bool Checked) {
  FNames = Names;
  // Parallel to FNames, and every index the other methods use relies on both lists having this one
  // length.
  FSelected = QList<bool>(Names.size(), Checked);
}

QStringList TObjectSelection::GetSelected() const {
  QStringList l;
  for (qsizetype i = 0; i < FNames.size(); ++i)
    if (FSelected[i]) l.append(FNames[i]);
  return l;
}

void TObjectSelection::GetExcludeList(const QString& Prefix, QStringList& Dest) const {
  for (qsizetype i = 0; i < FNames.size(); ++i)
    if (!FSelected[i]) Dest.append(Prefix + QLatin1Char('=') + FNames[i]);
}

void TObjectSelection::SelectAll(bool State) {
  FSelected.fill(State);
}

void TObjectSelection::SelectMask(bool State) {
  // Entries hidden by the filter keep their flag.
  for (int i = 0; i < Size(); ++i)
    if (Visible(i)) FSelected[i] = State;
}

void TObjectSelection::SetFilterMask(const QString& Mask) {
  FMask = Mask;
}

bool TObjectSelection::Visible(int Index) const {
  // An empty mask shows every entry.
  return FMask.isEmpty() || MatchesMask(FNames.at(Index), FMask);
}

int TObjectSelection::Count() const {
  return static_cast<int>(FSelected.count(true));
}

bool TObjectSelection::MatchesMask(const QString& Name, const QString& Mask) {
  // Characters other than the two wildcards stand for themselves.
  QString pattern;
  // The appended '*' makes it a prefix match: mask "or?" becomes "or..*", so "ORDERS" matches but
  // "OR" does not, since '?' needs one character.
  for (QChar c : Mask + QLatin1Char('*'))
    if (c == u'*')
      pattern += QLatin1String(".*");
    else if (c == u'?')
      pattern += QLatin1Char('.');
    else
      pattern += QRegularExpression::escape(QString(c));
  // Anchored, so the pattern must cover the whole name.
  const QRegularExpression re(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
  return re.match(Name).hasMatch();
}

TCatalogJob::TCatalogJob(QString OpenText, int ReaderId, TSchema2& Target)
    : FState(std::make_shared<TState>()) {
  FState->OpenText = std::move(OpenText);
  FState->ReaderId = ReaderId;
  FState->Target = std::make_unique<TSchema2>();
  FState->Target->Assign(Target);
  FState->Catalog = CreateCatalog(ReaderId);
}

TCatalogJob::~TCatalogJob() {
  // Set first so a still-running worker throws at its next progress report.
  FState->Cancelled = true;
  if (!FThread) return;
  if (FState->Finished) {
    FThread->wait();
    delete FThread;
  } else {
    // Still in a query: it ends on its own and takes its state along.
    QObject::connect(FThread, &QThread::finished, FThread, &QObject::deleteLater);
  }
}

void TCatalogJob::TState::Execute(const std::function<void(TCatalogAdo&)>& Work) {
  std::unique_ptr<TDbProvider> db;
  try {
    // Provider creation and opening sit inside the try, so connection failures end up in Error
    // like any other failure.
    db = CreateProvider(OpenText);
    db->Open();
    Catalog->Open(Target.get(), db.get());
    // Throwing from the callback unwinds through the reader into the EAbort handler below.
    Catalog->FOnCatalogProgress = [this](const QString& Text) {
      // The reader reports between its steps: the place to stop.
      if (Cancelled) throw EAbort();
      QMutexLocker lock(&Lock);
      Progress.append(Text);
    };
    Work(*Catalog);
  } catch (const EQvError& e) {
    QMutexLocker lock(&Lock);
    Error = e.Message();
  } catch (const EAbort&) {
    Cancelled = true;
  } catch (const std::exception& e) {
    QMutexLocker lock(&Lock);
    Error = QString::fromLocal8Bit(e.what());
  }
  // Runs after every outcome, so the reader keeps neither this hook nor a pointer to the
  // connection released on the next line.
  Catalog->FOnCatalogProgress = nullptr;
  Catalog->FConnection = nullptr;
  db.reset();
}

void TCatalogJob::Start(std::function<void(TCatalogAdo& Catalog)> Work) {
  // A previous worker is joined before it is replaced.
  if (FThread) {
    FThread->wait();
    delete FThread;
  }
  // Reset before the thread exists, so a poll right after Start cannot see the last run's
  // Finished.
  FState->Finished = false;
  FState->Error.clear();
  // The lambda holds its own reference, which keeps the state alive if the job is destroyed
  // mid-run.
  std::shared_ptr<TState> state = FState;
  FThread = QThread::create([state, Work = std::move(Work)] {
    state->Execute(Work);
    state->Finished = true;
  });
  FThread->start();
}

void TCatalogJob::Wait() {
  if (FThread) FThread->wait();
}

void TCatalogJob::Run(const std::function<void(TCatalogAdo& Catalog)>& Work) {
  FState->Error.clear();
  FState->Execute(Work);
  // Execute turns failures into Error; rethrowing here restores an exception for inline callers,
  // while a cancel returns quietly.
  if (!FState->Error.isEmpty()) throw EQvError(FState->Error);
}

QStringList TCatalogJob::TakeProgress() {
  QMutexLocker lock(&FState->Lock);
  QStringList l;
  // Swapping empties the shared list under the lock, so each line is handed out once.
  l.swap(FState->Progress);
  return l;
}

QString TCatalogJob::Error() const {
  QMutexLocker lock(&FState->Lock);
  return FState->Error;
}
