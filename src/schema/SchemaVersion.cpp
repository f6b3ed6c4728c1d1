#include "schema/SchemaVersion.h"

#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "foundation/IniFile.h"
#include "foundation/Strings.h"
#include "foundation/XML.h"
#include "schema/SchemaDefs.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <memory>

TSchemaFile::TSchemaFile(TSchemaList* AOwner) : FOwner(AOwner) {
  if (FOwner) FOwner->Add(this);
}

TSchemaFile::~TSchemaFile() {
  if (FOwner) FOwner->Extract(this);
}

void TSchemaFile::LoadFromFile(const QString& FileName) {
  FSourceFile = FileName;
  const QString text = TXMLDocument::DecodeFileText(ReadWholeFile(FileName));
  if (text.contains(QChar(u'\0')))
    throw EQvError(QStringLiteral("\"%1\" is not a schema definition.").arg(FileName));
  TIniStructure ini;
  SchemaText::ParseLines(SchemaText::SplitLines(text), ini);
  if (ini.IsEmpty())
    throw EQvError(QStringLiteral("\"%1\" is not a schema definition.").arg(FileName));
  const TIniSection* header = ini.FindSection(u"HEADER");
  const TIniEntry* name = header ? header->Find(u"schema_name") : nullptr;
  FName = name ? name->Value : QString::fromLatin1(kUnknownSchemaName);
}

QString TSchemaFile::ShortFileName() const {
  return QFileInfo(FSourceFile).completeBaseName();
}

TSchemaList::~TSchemaList() {
  Clear();
}

void TSchemaList::Clear() {
  std::vector<TSchemaFile*> items;
  items.swap(FItems);
  for (TSchemaFile* item : items) {
    item->FOwner = nullptr;
    delete item;
  }
}

void TSchemaList::Extract(TSchemaFile* item) {
  const auto it = std::find(FItems.begin(), FItems.end(), item);
  if (it != FItems.end()) FItems.erase(it);
}

void TSchemaList::ScanFolder(const QString& TargetFolder) {
  QString folder = TargetFolder;
  if (!folder.endsWith(u'/') && !folder.endsWith(QDir::separator())) folder += u'/';
  QStringList names;
  const QStringList entries = QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
  for (const QString& entry : entries)
    if (entry.endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive)) names.append(entry);
  // File-name order, so the list never depends on how the file system enumerates.
  SortNames(names);
  for (const QString& name : names) {
    auto* item = new TSchemaFile(this);
    try {
      item->LoadFromFile(folder + name);
    } catch (const std::exception&) {
      delete item;
    }
  }
}

void TSchemaList::GetObjects(std::vector<std::pair<QString, TSchemaFile*>>& Strings) const {
  Strings.clear();
  for (TSchemaFile* item : FItems)
    Strings.emplace_back(item->ShortFileName(), item);
}

void TSchemaList::GetShortFileNames(QStringList& Strings) const {
  Strings.clear();
  for (const TSchemaFile* item : FItems)
    Strings.append(item->ShortFileName());
}

void TSchemaList::GetUniqueDataTypes(QStringList& StrList) const {
  QStringList names;
  QSet<QString> seen;
  for (const TSchemaFile* item : FItems) {
    TSchema schema;
    schema.LoadFromFile(item->SourceFile());
    QStringList types;
    schema.GetDataTypeDefs(types);
    for (const QString& type : types) {
      const QString key = type.toCaseFolded();
      if (seen.contains(key)) continue;
      seen.insert(key);
      names.append(type);
    }
  }
  SortNames(names);
  StrList = names;
}
