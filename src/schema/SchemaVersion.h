#pragma once
// The catalogue of installed definitions: one entry per ".ini" file of the
// schema folder, named by the file's schema_name.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class TSchemaList;

class TSchemaFile {
public:
  // The entry appends itself to AOwner, which then owns it.
  explicit TSchemaFile(TSchemaList* AOwner = nullptr);
  // Leaves the owner's list.
  ~TSchemaFile();
  TSchemaFile(const TSchemaFile&) = delete;
  TSchemaFile& operator=(const TSchemaFile&) = delete;

  // Reads only [HEADER] schema_name; raises EQvError for a file that cannot be
  // read or is not a definition text (binary data, no section at all).
  void LoadFromFile(const QString& FileName);
  QString ShortFileName() const;

  const QString& Name() const { return FName; }
  const QString& SourceFile() const { return FSourceFile; }
  TSchemaList* Owner() const { return FOwner; }

private:
  friend class TSchemaList;
  QString FName;
  QString FSourceFile;
  TSchemaList* FOwner = nullptr;
};

class TSchemaList {
public:
  TSchemaList() = default;
  ~TSchemaList();
  TSchemaList(const TSchemaList&) = delete;
  TSchemaList& operator=(const TSchemaList&) = delete;

  int Count() const { return static_cast<int>(FItems.size()); }
  TSchemaFile* Items(int index) const { return FItems.at(static_cast<size_t>(index)); }

  void Clear();
  // Appends an entry per "*.ini" file (extension ignoring case) in file-name
  // order; files that cannot be loaded are skipped. The list is not cleared.
  void ScanFolder(const QString& TargetFolder);
  void GetObjects(std::vector<std::pair<QString, TSchemaFile*>>& Strings) const;
  void GetShortFileNames(QStringList& Strings) const;
  // Every data type name of every entry's definition, sorted, each name once
  // (ignoring case). Fails on the first definition that cannot be loaded.
  void GetUniqueDataTypes(QStringList& StrList) const;

private:
  friend class TSchemaFile;
  void Add(TSchemaFile* item) { FItems.push_back(item); }
  void Extract(TSchemaFile* item);
  std::vector<TSchemaFile*> FItems;
};

// The name listed for a file without schema_name.
inline constexpr const char* kUnknownSchemaName = "<UNKOWN>";
