/*
 * Keeps connection passwords in the desktop keyring, one entry per key under a single service
 * name. Each method builds a QtKeychain job, waits for it in RunJob, and then turns the job's
 * error state into a result or an EQvError.
 */
#include "shell/Keyring.h"

#include "foundation/Errors.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("Quorvane");

// The jobs answer by signal; the callers want the answer now.
void RunJob(QKeychain::Job& Job) {
  QEventLoop loop;
  QObject::connect(&Job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  // The job lives on the caller's stack, so it must not delete itself once it has finished.
  Job.setAutoDelete(false);
  // The quit connection is made before the job starts, so the loop cannot miss the finished
  // signal.
  Job.start();
  loop.exec();
}

} // namespace

QString TKeychainPasswordStore::Read(const QString& Key) {
  QKeychain::ReadPasswordJob job(kService);
  job.setKey(Key);
  RunJob(job);
  // A key that has no entry reads as an empty string rather than as an error.
  if (job.error() == QKeychain::EntryNotFound) return QString();
  if (job.error() != QKeychain::NoError)
    throw EQvError(QStringLiteral("The keyring could not be read: %1").arg(job.errorString()));
  return job.textData();
}

void TKeychainPasswordStore::Write(const QString& Key, const QString& Password) {
  QKeychain::WritePasswordJob job(kService);
  job.setKey(Key);
  job.setTextData(Password);
  RunJob(job);
  if (job.error() != QKeychain::NoError)
    throw EQvError(
        QStringLiteral("The keyring could not keep the password: %1").arg(job.errorString()));
}

void TKeychainPasswordStore::Remove(const QString& Key) {
  QKeychain::DeletePasswordJob job(kService);
  job.setKey(Key);
  RunJob(job);
}
