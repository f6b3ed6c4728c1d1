#include "model/Archive.h"

#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "foundation/XML.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "model/ModelFile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

const QString kInvalidFormat = QStringLiteral("Invalid archive file format.");

void PutInt(QByteArray& Out, quint32 Value) {
  char b[4] = {char(Value & 0xFF), char((Value >> 8) & 0xFF), char((Value >> 16) & 0xFF),
               char((Value >> 24) & 0xFF)};
  Out.append(b, 4);
}

void PutString(QByteArray& Out, const QString& Value) {
  const QByteArray utf8 = Value.toUtf8();
  PutInt(Out, static_cast<quint32>(utf8.size()));
  Out.append(utf8);
}

// Reads the file layout; every failure is the format error.
class TReader {
public:
  explicit TReader(const QByteArray& Data) : FData(Data) {}
  qsizetype Remaining() const { return FData.size() - FPos; }
  quint32 Int() {
    if (Remaining() < 4) throw EQvError(kInvalidFormat);
    const auto* p = reinterpret_cast<const unsigned char*>(FData.constData() + FPos);
    FPos += 4;
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
  }
  QString String() {
    const quint32 n = Int();
    if (n > static_cast<quint64>(Remaining())) throw EQvError(kInvalidFormat);
    const QString s = QString::fromUtf8(FData.constData() + FPos, static_cast<qsizetype>(n));
    FPos += static_cast<qsizetype>(n);
    return s;
  }

private:
  const QByteArray& FData;
  qsizetype FPos = 0;
};

// Date, label, description and model text with their counts, and the format.
constexpr qsizetype kMinArchiveBytes = 5 * 4;

} // namespace

QDate TArchive::Date() const {
  if (FDate.isEmpty()) return QDate();
  auto part = [this](int From, int Length, int Default) {
    bool ok = false;
    const int v = FDate.mid(From, Length).toInt(&ok);
    return ok ? v : Default;
  };
  QDate d(part(0, 4, 2000), part(4, 2, 1), part(6, 2, 1));
  return d.isValid() ? d : QDate(2000, 1, 1);
}

QString TArchive::DateText(const QDate& Date) {
  return QString::asprintf("%.4d%.2d%.2d", Date.year(), Date.month(), Date.day());
}

int TArchiveList::IndexOf(const TArchive* AObject) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i].get() == AObject) return static_cast<int>(i);
  return -1;
}

void TArchiveList::Clear() {
  FList.clear();
  FIndex = 0;
}

TArchive* TArchiveList::Add(std::unique_ptr<TArchive> AObject) {
  FList.push_back(std::move(AObject));
  return FList.back().get();
}

std::unique_ptr<TArchive> TArchiveList::Remove(TArchive* AObject) {
  const int i = IndexOf(AObject);
  if (i < 0) return nullptr;
  std::unique_ptr<TArchive> taken = std::move(FList[static_cast<size_t>(i)]);
  FList.erase(FList.begin() + i);
  return taken;
}

TArchive* TArchiveList::First() {
  FIndex = 0;
  return NextObject();
}

TArchive* TArchiveList::NextObject() {
  if (FIndex >= Count()) return nullptr;
  return Items(FIndex++);
}

QByteArray TArchiveList::ToBytes() const {
  QByteArray out;
  PutInt(out, kSignature);
  PutInt(out, kFormatVersion);
  PutString(out, QStringLiteral("<reserved"));
  PutInt(out, static_cast<quint32>(FList.size()));
  for (const auto& a : FList) {
    PutString(out, a->FDate);
    PutString(out, a->FVersion);
    PutString(out, a->FDescription);
    PutString(out, a->FModelData);
    PutInt(out, static_cast<quint32>(a->FModelVersion));
  }
  return out;
}

void TArchiveList::FromBytes(const QByteArray& Data) {
  TReader r(Data);
  if (r.Int() != kSignature) throw EQvError(kInvalidFormat);
  if (r.Int() != static_cast<quint32>(kFormatVersion)) throw EQvError(kInvalidFormat);
  r.String(); // the schema id is not used
  const quint32 count = r.Int();
  if (count > static_cast<quint64>(r.Remaining() / kMinArchiveBytes))
    throw EQvError(kInvalidFormat);
  std::vector<std::unique_ptr<TArchive>> list;
  list.reserve(count);
  for (quint32 i = 0; i < count; ++i) {
    auto a = std::make_unique<TArchive>();
    a->FDate = r.String();
    a->FVersion = r.String();
    a->FDescription = r.String();
    a->FModelData = r.String();
    a->FModelVersion = static_cast<int32_t>(r.Int());
    list.push_back(std::move(a));
  }
  if (r.Remaining() != 0) throw EQvError(kInvalidFormat);
  FList = std::move(list);
  FIndex = 0;
}

void TArchiveList::LoadFromFile(const QString& FileName) {
  FromBytes(ReadWholeFile(FileName));
}

void TArchiveList::SaveToFile(const QString& FileName) const {
  WriteFileAtomic(FileName, ToBytes());
}

void TArchiveList::ChangeAndSave(const QString& FileName,
                                 const std::function<void(TArchiveList&)>& Change) {
  // Copies of the archives share their (large) texts: cheap to keep.
  std::vector<TArchive> before;
  before.reserve(FList.size());
  for (const auto& a : FList)
    before.push_back(*a);
  try {
    Change(*this);
    SaveToFile(FileName);
  } catch (...) {
    FList.clear();
    for (TArchive& a : before)
      FList.push_back(std::make_unique<TArchive>(std::move(a)));
    FIndex = 0;
    throw;
  }
}

std::unique_ptr<TArchive> TArchiveList::TakeSnapshot(TModelHolder& Model) {
  auto a = std::make_unique<TArchive>();
  a->FDate = TArchive::DateText(QDate::currentDate());
  a->FVersion = Model.Model()->FVersion;
  a->FModelData = Model.GetModelXML();
  a->FModelVersion = kModelFileVersion;
  return a;
}

TArchiveModelFile::TArchiveModelFile(const TArchive& Archive, const QString& BaseName) {
  if (!FDir.isValid())
    throw EQvError(QStringLiteral("Cannot create a temporary folder: %1").arg(FDir.errorString()));
  TXMLDocument doc;
  doc.SetXML(Archive.FModelData);
  if (!doc.Root()) throw EQvError(QStringLiteral("Model information missing."));
  doc.Root()->WriteInteger(QStringLiteral("VERSION"), Archive.FModelVersion);
  FFileName = QDir(FDir.path()).filePath(BaseName);
  doc.SaveToFile(FFileName);
}

void RestoreArchive(TModelHolder& Model, const TArchive& Archive) {
  TArchiveModelFile file(Archive, QStringLiteral("qvm_restore.xml"));
  Model.RestoreVersion(file.FileName());
}

QString ArchiveCompareName(const TArchive& Archive, const QString& DisplayedDate) {
  return QStringLiteral("Archive: %1 [%2]").arg(Archive.FVersion, DisplayedDate);
}

void CompareWithArchive(const TArchive& Archive,
                        const std::function<void(const QString& ModelFile)>& Compare) {
  TArchiveModelFile file(Archive, QStringLiteral("qvm_compare.xml"));
  Compare(file.FileName());
}
