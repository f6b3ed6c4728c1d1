#pragma once
// The query tools live in their own library above the shell; the program
// plugs them in here, so the shell's windows can offer them without linking
// them.

#include <QString>

#include <functional>

class QWidget;
class TConfig;
class TModelWindow;
class TShellPrompts;

struct TQueryToolHooks {
  // "Execute SQL" of a model window, with the script to start with (may be
  // empty).
  std::function<void(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts, TModelWindow* Window,
                     const QString& Script)>
      ExecuteSql;
  std::function<void(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                     TModelWindow* Window)>
      QueryBuilder;
  std::function<void(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                     TModelWindow* Window)>
      TableEditor;
};

void SetQueryToolHooks(TQueryToolHooks Hooks);
const TQueryToolHooks& QueryToolHooks();
