#pragma once
// Plugs the query builder, the SQL tool and the table data editor into the
// model windows, and finds what they need there: the window's connection and
// the tables of the active page.

#include "querytools/ui/QueryBuilderWindow.h"

#include <vector>

class QWidget;
class TConfig;
class TConnection;
class TDesignPage;
class TModelWindow;
class TShellPrompts;
class TfrmSQLTool;

void RegisterQueryTools();

// The window's open connection; without one the connection browser is
// offered ("connect"). Null when cancelled or when it cannot be opened.
TConnection* ModelWindowConnection(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                                   TModelWindow* Window);

// The tables of a page with their columns and relationships, by name.
std::vector<TQBCandidate> PageCandidates(TDesignPage* Page);

// "Execute SQL" of a model window: a new SQL tool window on its connection,
// running Script at once when Run is set (a statement of the query builder).
TfrmSQLTool* OpenSqlTool(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                         TModelWindow* Window, const QString& Script, bool Run = false);
