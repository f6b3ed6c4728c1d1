#pragma once
// Script templates beside the editors: the list of one catalogue that inserts
// a template into its editor, the template editor, and the "Script Templates"
// window that browses every template file of the template folder.

#include <QDialog>
#include <QString>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QsciScintilla;
class TConfig;
class TSchema2;
class TShellPrompts;
class TTemplate;
class TTemplateCatalog;
class TTemplateManager;

// The template file of a definition: the template folder and its template_file;
// empty when the definition names none.
QString TemplateFilePath(const TConfig& Config, const TSchema2* Schema);

// Edits the description and body of one template; the body is shown with its
// line-break codes decoded and stored encoded again.
class TfrmTemplateEditor : public QDialog {
  Q_OBJECT

public:
  TfrmTemplateEditor(QWidget* Parent, const TConfig& Config, TTemplate* ATemplate);

  QLineEdit* Description() const { return FDescription; }
  QsciScintilla* Body() const { return FBody; }
  // Takes the edits into the template unless the description is blank.
  void accept() override;

private:
  TTemplate* FTemplate;
  QLineEdit* FDescription = nullptr;
  QsciScintilla* FBody = nullptr;
};

// The templates of one catalogue by description. Double-clicking one inserts
// its body into the editor; every confirmed change saves the template file.
class TScriptTemplateList : public QWidget {
  Q_OBJECT

public:
  TScriptTemplateList(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                      const QString& CatalogName, TTemplateManager* Manager = nullptr);

  // Reads the catalogue from FileName (when the manager holds another file);
  // an unreadable file leaves the list empty and unchangeable.
  void Open(const QString& FileName);
  // Where templates are inserted and whose text "Save as Template" takes.
  void SetEditor(QsciScintilla* Editor) { FEditor = Editor; }
  QsciScintilla* Editor() const { return FEditor; }

  QListWidget* List() const { return FList; }
  QAction* Action(const QString& Name) const;
  // The catalogue shown; null while no file could be read.
  TTemplateCatalog* Catalog() const;
  TTemplate* Selected() const;

  // The commands; each answers whether it changed the editor or the file.
  bool InsertTemplate(int Row);
  bool NewTemplate();
  bool EditTemplate();
  bool DeleteTemplate();
  bool SaveAsTemplate();

private:
  // Opens the template editor for a template that is not in the file yet;
  // cancelling takes it out again.
  bool EditNew(TTemplate* ATemplate);
  TTemplate* TemplateAt(int Row) const;
  bool SaveFile();
  void Fill(TTemplate* Current = nullptr);
  void UpdateActions();

  TConfig& FConfig;
  TShellPrompts& FPrompts;
  TTemplateManager& FManager;
  QString FCatalogName;
  QString FFileName;
  bool FReadable = false;
  QsciScintilla* FEditor = nullptr;
  QListWidget* FList = nullptr;
};

// The "Script Templates" window.
class TfrmTemplateExplorer : public QDialog {
  Q_OBJECT

public:
  // ModelTemplateFile: the current model's template_file, preselected; may be empty.
  TfrmTemplateExplorer(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                       const QString& ModelTemplateFile, TTemplateManager* Manager = nullptr);

  // The catalogues shown, in this order.
  static const QStringList& CatalogNames();

  QComboBox* Files() const { return FFiles; }
  QTreeWidget* Tree() const { return FTree; }
  QLineEdit* Description() const { return FDescription; }
  QsciScintilla* Body() const { return FBody; }
  QString StatusText() const;
  QAction* Action(const QString& Name) const;
  // The full path of the chosen file.
  QString FileName() const;
  TTemplate* Selected() const;
  TTemplateCatalog* SelectedCatalog() const;
  // Selects the template in the tree.
  void Select(TTemplate* ATemplate);

  bool Save();
  bool NewTemplate();
  bool DeleteTemplate();
  bool ImportTemplateFile();

private:
  void LoadFile();
  void FillTree(TTemplate* Current = nullptr);
  void ShowSelected();
  bool SaveFile();
  QAction* AddCommand(const QString& Name, const QString& Text, const QKeySequence& Shortcut);

  TConfig& FConfig;
  TShellPrompts& FPrompts;
  TTemplateManager& FManager;
  bool FReadable = false;
  QComboBox* FFiles = nullptr;
  QTreeWidget* FTree = nullptr;
  QLineEdit* FDescription = nullptr;
  QsciScintilla* FBody = nullptr;
  QLabel* FStatus = nullptr;
};
