#pragma once
// The version archive of a model: labelled snapshots of the whole model text,
// kept in a binary file beside the model.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

class TModelHolder;

struct TArchive {
  QString FDate; // "YYYYMMDD"
  QString FVersion;
  QString FDescription;
  QString FModelData;
  int32_t FModelVersion = 24;

  // FDate as a date: parts that are not numbers fall back to 2000, 1 and 1;
  // an empty FDate is an invalid date.
  class QDate Date() const;
  static QString DateText(const class QDate& Date);
};

class TArchiveList {
public:
  static constexpr quint32 kSignature = 0x0551F195;
  static constexpr qint32 kFormatVersion = 1;

  int Count() const { return static_cast<int>(FList.size()); }
  TArchive* Items(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  int IndexOf(const TArchive* AObject) const;
  bool IsEmpty() const { return FList.empty(); }
  void Clear();
  TArchive* Add(std::unique_ptr<TArchive> AObject);
  // Takes AObject out of the list; freed unless the caller takes it back.
  std::unique_ptr<TArchive> Remove(TArchive* AObject);
  // Cursor walk; nullptr past the end.
  TArchive* First();
  TArchive* NextObject();

  // The file layout. FromBytes checks every count and length against what
  // remains before reading or allocating, and leaves the list untouched when
  // the data is not an archive file ("Invalid archive file format.").
  QByteArray ToBytes() const;
  void FromBytes(const QByteArray& Data);
  void LoadFromFile(const QString& FileName);
  // Written through a temporary file: a failed save keeps the old file.
  void SaveToFile(const QString& FileName) const;
  // Change, then save; when the save fails the list is put back as it was
  // (and so stays as the file is) and the error is raised.
  void ChangeAndSave(const QString& FileName, const std::function<void(TArchiveList&)>& Change);

  // A snapshot of Model as it is now, dated today, labelled with the model's
  // version property.
  static std::unique_ptr<TArchive> TakeSnapshot(TModelHolder& Model);

private:
  std::vector<std::unique_ptr<TArchive>> FList;
  int FIndex = 0;
  QString FSchemaID = QStringLiteral("<reserved");
};

// The model of an archive as a model file, in a private temporary folder that
// is removed with this object: the compare window or a restore reads it.
class TArchiveModelFile {
public:
  explicit TArchiveModelFile(const TArchive& Archive, const QString& BaseName);
  const QString& FileName() const { return FFileName; }

private:
  QTemporaryDir FDir;
  QString FFileName;
};

// Replaces the model by the archive's model (upgraded when older); the model
// is then at the current format and marked modified. A model text that does
// not load leaves the model as it was.
void RestoreArchive(TModelHolder& Model, const TArchive& Archive);

// The compare window's name of an archive: "Archive: <label> [<date>]".
QString ArchiveCompareName(const TArchive& Archive, const QString& DisplayedDate);
// Hands the archive's model file to a compare function (the compare window
// in revision mode); the file exists only during the call.
void CompareWithArchive(const TArchive& Archive,
                        const std::function<void(const QString& ModelFile)>& Compare);
