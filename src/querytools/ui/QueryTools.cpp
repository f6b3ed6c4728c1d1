/*
 * Connects the model windows to the query tools. RegisterQueryTools installs hooks that open the
 * SQL tool, the query builder or the table data editor for a model window. The SQL tool and the
 * table editor first need the window's connection, which ModelWindowConnection returns or obtains
 * through ConnectWindow. The query builder gets the active page's tables as candidates from
 * PageCandidates, and each statement it produces goes to OpenSqlTool and runs at once. Table lists
 * for the page come from PageTables, sorted by name without regard to case.
 */
#include "querytools/ui/QueryTools.h"

#include "dbaccess/Connection.h"
#include "foundation/Errors.h"
#include "foundation/UnitConfig.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/ERObject.h"
#include "querytools/SQLToolSettings.h"
#include "querytools/TableEditModel.h"
#include "querytools/ui/SQLTool.h"
#include "querytools/ui/TableDataEditor.h"
#include "schema/Schema2.h"
#include "shell/ConnectionWindows.h"
#include "shell/ModelWindow.h"
#include "shell/QueryToolsLink.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>

#include <algorithm>

namespace {
// A null page gives an empty list. The stable sort keeps page order between names that differ only
// in case, such as "Orders" and "orders".
QList<TDbTable*> PageTables(TDesignPage* Page) {
  QList<TDbTable*> tables;
  if (!Page) return tables;
  QList<TDesignObject*> objects;
  Page->ObjectList()->GetObjectType(objects, TypeBit(dotTable));
  for (TDesignObject* o : objects)
    tables.append(static_cast<TDbTable*>(o));
  std::stable_sort(tables.begin(), tables.end(), [](TDbTable* a, TDbTable* b) {
    return a->Name().compare(b->Name(), Qt::CaseInsensitive) < 0;
  });
  return tables;
}

void OpenQueryBuilder(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                      TModelWindow* Window) {
  if (!Window) return;
  // The schema may be absent; both identifier quotes then fall back to a double quote.
  const TSchema2* schema = Window->Holder()->Schema2();
  auto* builder =
      new TfrmQueryBuilder(Parent, Config, Prompts, PageCandidates(Window->ActivePage()),
                           schema ? schema->IdentQuoteStart() : QStringLiteral("\""),
                           schema ? schema->IdentQuoteEnd() : QStringLiteral("\""),
                           [Parent, &Config, &Prompts, Window](const QString& Text) {
                             // Run is true here, so the builder's statement executes as soon as
                             // the tool window opens.
                             OpenSqlTool(Parent, Config, Prompts, Window, Text, true);
                           });
  // Closing the builder frees it; nothing else keeps the pointer.
  builder->setAttribute(Qt::WA_DeleteOnClose);
  // The builder goes when its model window goes.
  QObject::connect(Window, &QObject::destroyed, builder, &QObject::deleteLater);
  builder->show();
}

void OpenTableEditor(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                     TModelWindow* Window) {
  if (!Window) return;
  TDesignPage* page = Window->ActivePage();
  TDbTable* table = nullptr;
  // A single selected table is used directly. If the selection is not a table, dynamic_cast yields
  // null and the user is asked to choose one.
  if (page && page->SelCount() == 1)
    table = dynamic_cast<TDbTable*>(page->SelectedObjects().first());
  if (!table) {
    const QList<TDbTable*> tables = PageTables(page);
    if (tables.isEmpty()) {
      ReportError(QStringLiteral("The page holds no table."));
      return;
    }
    QStringList names;
    for (TDbTable* t : tables)
      names << t->Name();
    bool ok = false;
    // The list is not editable, so an accepted name is always one of the entries.
    const QString name = QInputDialog::getItem(Parent, QStringLiteral("Table Editor"),
                                               QStringLiteral("Table:"), names, 0, false, &ok);
    if (!ok) return;
    // indexOf returns the first match, so if two tables share a name, the first in sorted order is
    // opened.
    table = tables[names.indexOf(name)];
  }
  // The connection is sought only after a table is chosen, so cancelling the choice never prompts
  // to connect.
  TConnection* connection = ModelWindowConnection(Parent, Config, Prompts, Window);
  if (!connection) return;
  TTableEditSource source;
  source.TableName = table->Name();
  // Key columns come from the primary key. They stay empty when the table has no column list.
  if (table->Columns()) source.KeyColumns = table->Columns()->GetPrimaryKeyStrings();
  if (const TSchema2* schema = Window->Holder()->Schema2()) {
    source.BQuote = schema->IdentQuoteStart();
    source.EQuote = schema->IdentQuoteEnd();
  }
  // The editor lives on the stack and exec() blocks until it closes.
  TfrmTableDataEditor editor(Parent, connection->ConnectionObject(), source);
  editor.exec();
}
} // namespace

std::vector<TQBCandidate> PageCandidates(TDesignPage* Page) {
  std::vector<TQBCandidate> list;
  for (TDbTable* t : PageTables(Page)) {
    TQBCandidate c;
    c.Name = t->Name();
    if (TColumns* cols = t->Columns())
      for (int i = 0; i < cols->Count(); ++i)
        c.Columns << cols->Items(i)->Name();
    // Relations lacking either table or their relation data are skipped. Each remaining relation
    // records both table names and both column lists.
    for (TDbConnector* connector : t->GetRelations(grALL)) {
      auto* r = dynamic_cast<TDbRelation*>(connector);
      if (!r || !r->SourceTable() || !r->TargetTable() || !r->RelationData()) continue;
      c.Relations.push_back({r->SourceTable()->Name(), r->TargetTable()->Name(),
                             r->RelationData()->FSourceColumns, r->RelationData()->FTargetColumns});
    }
    list.push_back(std::move(c));
  }
  return list;
}

TConnection* ModelWindowConnection(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                                   TModelWindow* Window) {
  if (!Window) return nullptr;
  // An already open connection is reused without prompting.
  if (Window->Connection() && Window->Connection()->Connected()) return Window->Connection();
  // Not connected yet: "connect" first, as the model window's command does.
  if (!ConnectWindow(Parent, Config, Prompts, Window)) return nullptr;
  TConnection* connection = Window->Connection();
  // Null unless a connection is actually open after the connect step.
  return connection && connection->Connected() ? connection : nullptr;
}

TfrmSQLTool* OpenSqlTool(QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                         TModelWindow* Window, const QString& Script, bool Run) {
  TConnection* connection = ModelWindowConnection(Parent, Config, Prompts, Window);
  if (!connection) return nullptr;
  // From a modal window (the DDL viewer, Table SQL) the tool must belong to it
  // to take input at all; it then closes with it.
  QWidget* modal = QApplication::activeModalWidget();
  // Without an active modal window, the tool is parented to Parent.
  auto* tool = new TfrmSQLTool(modal ? modal : Parent, Config, Prompts, connection->Text(), Script);
  tool->setAttribute(Qt::WA_DeleteOnClose);
  tool->show();
  // Execute runs after show(), so the window is visible while the worker starts.
  if (Run) tool->Execute();
  return tool;
}

void RegisterQueryTools() {
  TQueryToolHooks hooks;
  hooks.ExecuteSql = [](QWidget* Parent, TConfig& Config, TShellPrompts& Prompts,
                        TModelWindow* Window, const QString& Script) {
    // Run defaults to false here, so the script is loaded into the editor but not executed.
    OpenSqlTool(Parent, Config, Prompts, Window, Script);
  };
  hooks.QueryBuilder = OpenQueryBuilder;
  hooks.TableEditor = OpenTableEditor;
  SetQueryToolHooks(std::move(hooks));
}
