#pragma once
// The "Model Script Editor": the begin ("Header") and end ("Footer") texts of
// the model's create or drop script, with the model-script templates beside.

#include <QDialog>
#include <QString>

class QTabWidget;
class QsciScintilla;
class TConfig;
class TModelHolder;
class TShellPrompts;
class TScriptTemplateList;
class TTemplateManager;

class TfrmModelScriptEditor : public QDialog {
  Q_OBJECT

public:
  enum TScriptKind { skCreate, skDrop };

  TfrmModelScriptEditor(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                        const TModelHolder* Holder, TScriptKind Kind,
                        TTemplateManager* Manager = nullptr);

  QTabWidget* Tabs() const { return FTabs; }
  QsciScintilla* Header() const { return FHeader; }
  QsciScintilla* Footer() const { return FFooter; }
  TScriptTemplateList* Templates() const { return FTemplates; }

private:
  QTabWidget* FTabs = nullptr;
  QsciScintilla* FHeader = nullptr;
  QsciScintilla* FFooter = nullptr;
  TScriptTemplateList* FTemplates = nullptr;
};

// The undo step of a confirmed edit.
inline constexpr const char* kModelCreateScriptUndo = "Model Create Script";
inline constexpr const char* kModelDropScriptUndo = "Model Drop Script";

// Opens the editor; on confirmation both texts are stored under one undo step
// and the model counts as modified. Answers whether the model was changed.
bool EditModelScript(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts, TModelHolder* Holder,
                     TfrmModelScriptEditor::TScriptKind Kind);
