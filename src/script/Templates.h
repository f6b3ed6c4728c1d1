#pragma once
// Script-template catalogues: ready-made code that editors insert, kept per
// target in one XML file of catalogues ("SCRIPT" root, one element per
// catalogue, "TEMPLATE" elements with "DESCRIPTION" and "BODY").

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

class TXMLNode;
class TTemplateCatalog;
class TTemplateManager;

class TTemplate {
public:
  // Adds itself to ACatalog, which owns it.
  explicit TTemplate(TTemplateCatalog* ACatalog);
  TTemplateCatalog* Owner() const { return FOwner; }

  void ReadXML(TXMLNode* Node);
  void WriteXML(TXMLNode* Node) const;

  QString Description = QStringLiteral("<no description>");
  QString Body = QStringLiteral("<?>");

private:
  TTemplateCatalog* FOwner;
};

class TTemplateCatalog {
public:
  // Adds itself to AManager, which owns it.
  TTemplateCatalog(TTemplateManager* AManager, const QString& AName);
  ~TTemplateCatalog();
  TTemplateCatalog(const TTemplateCatalog&) = delete;
  TTemplateCatalog& operator=(const TTemplateCatalog&) = delete;

  const QString& Name() const { return FName; }
  TTemplateManager* Manager() const { return FManager; }
  int Count() const { return static_cast<int>(FTemplates.size()); }
  TTemplate* Items(int Index) const { return FTemplates.at(static_cast<size_t>(Index)).get(); }
  TTemplate* AddTemplate(const QString& Description, const QString& Body);
  void DeleteTemplate(TTemplate* ATemplate);
  // Descriptions paired with their templates, in order.
  void GetTemplates(QList<QPair<QString, TTemplate*>>& StrList) const;
  // Saves the whole manager.
  void SaveToFile();

  // The catalogue's templates from its element (replacing the present ones).
  void ReadXML(TXMLNode* Node);
  // Writes under Root as the child of its name, reusing a present one.
  void WriteXML(TXMLNode* Root) const;

private:
  friend class TTemplate;
  TTemplateManager* FManager;
  QString FName;
  std::vector<std::unique_ptr<TTemplate>> FTemplates;
};

class TTemplateManager {
public:
  TTemplateManager() = default;
  ~TTemplateManager();
  TTemplateManager(const TTemplateManager&) = delete;
  TTemplateManager& operator=(const TTemplateManager&) = delete;

  // The one manager of the application.
  static TTemplateManager& Instance();

  const QString& FileName() const { return FFileName; }
  int Count() const { return static_cast<int>(FCatalogs.size()); }
  TTemplateCatalog* Items(int Index) const {
    return FCatalogs.at(static_cast<size_t>(Index)).get();
  }

  // Clears, remembers FileName and reads every catalogue of an existing file.
  void LoadFromFile(const QString& FileName);
  void SaveToFile();
  // The catalogue of that name (ignoring case), created when missing.
  TTemplateCatalog* GetCatalog(const QString& CatName);
  // All catalogues replaced by those of FileName, then saved under the
  // remembered file name.
  void ImportFile(const QString& FileName);
  void Clear();
  // The catalogue for an editor: the template file of the folder, loaded when
  // it is not the one held.
  TTemplateCatalog* OpenCatalog(const QString& TemplateFolder, const QString& TemplateFile,
                                const QString& CatName);

private:
  friend class TTemplateCatalog;
  void ReadCatalogs(const QString& FileName);
  QString FFileName;
  std::vector<std::unique_ptr<TTemplateCatalog>> FCatalogs;
};
