// quorvane-cli compare: the database read into a scratch model.

#include "cli/CompareDatabase.h"

#include "cli/DatabaseRead.h"
#include "dbaccess/Catalog.h"
#include "dbaccess/DbAccess.h"
#include "dbaccess/ReverseEngineering.h"
#include "dbaccess/ReverseRun.h"
#include "foundation/Errors.h"
#include "foundation/XML.h"
#include "model/InterfaceControl.h"
#include "model/ModelFile.h"
#include "schema/Schema2.h"

#include <QFile>

namespace qvcli {

// Connects with the password from QUORVANE_PASSWORD when the connection names none, and picks the
// reader from the name of the definition Holder already carries. It reads the chosen schemata into
// that definition and imports the result. catalog is declared after db, so it is destroyed first
// and never outlives the provider it was opened on.
TDatabaseReadParts ReadDatabaseForCompare(TCliSettings& Settings, const QString& Connection,
                                          const QStringList& Schemata, TModelHolder& Holder) {
  const TReverseEngineeringConfig options = StoredReverseOptions(Settings);
  std::unique_ptr<TDbProvider> db = CreateProvider(WithEnvironmentPassword(Connection));
  Progress(QStringLiteral("Connecting..."));
  db->Open();
  std::unique_ptr<TCatalogAdo> catalog = CreateCatalog(ReaderForTarget(Holder.Schema2()->Name()));
  catalog->Open(Holder.Schema2(), db.get());
  ReadCatalogSchemata(*catalog, Schemata, options, *Holder.Schema2(),
                      QStringLiteral("Reading the catalogue failed:\n"));
  return ImportForCompare(*catalog, options, Holder);
}

bool ReadModelFileDefinition(const QString& FileName, TSchema2& Definition) {
  // A model file is written with its settings and definition first: the
  // bytes up to the definition's end tag make a document of their own.
  static const QByteArray kEnd = QByteArrayLiteral("</SCHEMA_DATA>");
  // The tag is looked for in 64 KiB reads. After 256 of them (16 MiB) without it, the file counts
  // as having no definition head.
  constexpr qint64 kChunk = 64 * 1024;
  constexpr qint64 kLimit = 16 * 1024 * 1024;
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray head;
  qsizetype end = -1;
  while (end < 0 && head.size() < kLimit) {
    const QByteArray chunk = file.read(kChunk);
    if (chunk.isEmpty()) return false;
    // The search starts a tag's length before the old end, so a tag split between two reads is
    // still found: with 65536 bytes held and the 14-byte tag, it starts at 65522.
    const qsizetype from = std::max<qsizetype>(0, head.size() - kEnd.size());
    head += chunk;
    end = head.indexOf(kEnd, from);
  }
  if (end < 0) return false;
  head.truncate(end + kEnd.size());
  // Cut right after the tag and closed with the root's end tag, the head parses as a document on
  // its own.
  head += QByteArrayLiteral("\r\n</QUORVANE>\r\n");
  try {
    TXMLDocument doc;
    doc.LoadFromBytes(head);
    // A file of another format version is refused here, which leaves the constructor without a
    // job.
    if (!doc.Root() || ModelFileVersion(doc.Root()) != kModelFileVersion) return false;
    Definition.ReadXML(doc.Root());
  } catch (const EQvError&) {
    return false;
  }
  // A definition without a name counts as not found, since the reader is chosen from that name.
  return !Definition.Name().isEmpty();
}

// Settings is a reference, so the settings given to the constructor must outlive this object.
// Connection and Schemata are kept for the fallback read in Finish.
struct TEarlyDatabaseRead::TState {
  TCliSettings& Settings;
  QString Connection;
  QStringList Schemata;
  TReverseEngineeringConfig Options;
  TSchema2 Definition;
  std::unique_ptr<TCatalogJob> Job;
  explicit TState(TCliSettings& ASettings) : Settings(ASettings) {}
};

TEarlyDatabaseRead::TEarlyDatabaseRead(TCliSettings& Settings, const QString& Connection,
                                       const QStringList& Schemata, const QString& ModelFile)
    : FState(std::make_unique<TState>(Settings)) {
  FState->Connection = Connection;
  FState->Schemata = Schemata;
  // Connection and Schemata are stored first, so Finish can still do the full read when no
  // definition is found and no job starts.
  if (!ReadModelFileDefinition(ModelFile, FState->Definition)) return;
  FState->Options = StoredReverseOptions(Settings);
  Progress(QStringLiteral("Connecting..."));
  FState->Job =
      std::make_unique<TCatalogJob>(WithEnvironmentPassword(Connection),
                                    ReaderForTarget(FState->Definition.Name()), FState->Definition);
  // The lambda gets its own copies instead of reaching into FState from the job.
  const TReverseEngineeringConfig options = FState->Options;
  const QStringList schemata = Schemata;
  FState->Job->Start([options, schemata](TCatalogAdo& Catalog) {
    ReadCatalogSchemata(Catalog, schemata, options, *Catalog.FDestSchema,
                        QStringLiteral("Reading the catalogue failed:\n"));
  });
}

// Without a job there is nothing to stop. Otherwise the job is cancelled and then waited for, so
// it has ended before FState is freed.
TEarlyDatabaseRead::~TEarlyDatabaseRead() {
  if (!FState->Job) return;
  FState->Job->Cancel();
  FState->Job->Wait();
}

TDatabaseReadParts TEarlyDatabaseRead::Finish(TModelHolder& Holder) {
  if (FState->Job) {
    FState->Job->Wait();
    // Read with the definition the model was loaded with, or read again.
    if (FState->Definition.SameContent(*Holder.Schema2())) {
      // A failed early read is reported only when its result would be used. With another
      // definition, the error is dropped and the read is done again below.
      if (!FState->Job->Error().isEmpty()) throw EQvError(FState->Job->Error());
      return ImportForCompare(*FState->Job->Catalog(), FState->Options, Holder);
    }
  }
  // Reached with no job or a different definition: a fresh connection and a full read on this
  // thread.
  return ReadDatabaseForCompare(FState->Settings, FState->Connection, FState->Schemata, Holder);
}

} // namespace qvcli
