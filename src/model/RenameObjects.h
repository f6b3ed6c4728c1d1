#pragma once
// Renaming many objects of one kind by a text rule: the objects whose name
// contains a search text, each with the name the rule proposes, checked so
// that no two objects end up with one name, and renamed as one undo step.

#include <QList>
#include <QString>

class TDbTable;
class TInterfaceObject;
class TModelHolder;
class TSchema2;

enum class TRenameKind {
  Domain,
  Generator,
  Sequence,
  Table,
  TableColumn,
  Relationship,
  View,
  Routine
};
enum class TRenameAction { Replace, Prefix, Append };

// "Domain", "Generator", "Sequence", "Table", "Table Column", "Relationship",
// "View", "Routine".
QString RenameKindName(TRenameKind Kind);
// The kinds a target offers, in that order: generators, sequences and
// routines only where the definition uses them.
QList<TRenameKind> RenameKinds(const TSchema2* Schema);

struct TRenameRule {
  TRenameKind Kind = TRenameKind::Domain;
  QString Search;   // "Contains"
  QString NewValue; // "New value"
  TRenameAction Action = TRenameAction::Replace;
  bool CaseSensitive = false;
};

// Whether Name contains the search text (both upper-cased unless the rule is
// case-sensitive).
bool RenameMatches(const QString& Name, const TRenameRule& Rule);
// The proposed name. "Replace" replaces every occurrence of the search text,
// matched as the rule's case choice says; "Prefix" and "Append" add the new value.
QString ProposeName(const QString& Name, const TRenameRule& Rule);

struct TRenameRow {
  QString Source;  // shown: the name, for a column "table -> column"
  QString Name;    // the current name
  QString Preview; // the proposed name
  bool Checked = true;
  TInterfaceObject* Object = nullptr;
  TDbTable* Table = nullptr; // the owner of a column
};

// The matching objects of the rule's kind. Raises "No search value specified"
// for a blank search text.
QList<TRenameRow> FindRenameObjects(const TModelHolder& Holder, const TRenameRule& Rule);

// The first refusal for the ticked rows, or empty when they may be renamed:
// an empty proposed name, a name that some other object of the kind (of the
// same table, for columns) would also bear after the renaming (ignoring
// case), or no ticked row at all.
QString ValidateRenames(const TModelHolder& Holder, TRenameKind Kind,
                        const QList<TRenameRow>& Rows);

// Renames the ticked rows under the undo step "Rename <kind> objects": columns
// through their table, so that keys, scripts and relationships follow; a
// renamed table regenerates its relationships' names. Raises the refusal of
// ValidateRenames before changing anything. Answers the number renamed.
int ApplyRenames(TModelHolder& Holder, TRenameKind Kind, const QList<TRenameRow>& Rows);
