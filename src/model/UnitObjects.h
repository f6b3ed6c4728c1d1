#pragma once
// Small helpers shared by the model classes: qualified names, name masks,
// bracketed column references and the lookup index kept beside ordered lists.

#include "foundation/Strings.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>

// "schema.object" is split at its first full stop.
QString SchemaPartOf(const QString& Name);
QString ObjectPartOf(const QString& Name);
// "schema.object" when the trimmed schema is not blank and the object name has
// no full stop; otherwise the object name alone.
QString JoinSchemaName(const QString& Schema, const QString& Name);

// Applies a mask modifier ("L3", "R2", "M2,3") to a value.
QString ApplyMaskModifier(const QString& Value, const QString& Modifier);

// Expands %VAR% and %VAR:modifier% references in one pass over the template:
// Lookup answers false for names it does not know, and such references are
// copied back with their percent signs. An unpaired "%" and the rest are
// dropped. Values are never scanned again, so a "%" inside a value survives.
using TMaskLookup = std::function<bool(const QString& Var, QString& Value)>;
QString ExpandMask(const QString& Source, const TMaskLookup& Lookup);
// One variable: ExpandMask with a lookup that knows only Var.
QString SubstituteMaskVar(const QString& Source, const QString& Var, const QString& Value);

// Trailing CR, LF and blanks removed, then trimmed.
QString TrimScriptText(const QString& Source);

// Bracketed column references in trigger code, check conditions and scripts.
bool ContainsColumnRef(const QString& Text, const QString& Column);
QString RenameColumnRef(const QString& Text, const QString& OldName, const QString& NewName);
QString RemoveColumnRef(const QString& Text, const QString& Column);
inline const QString kInvalidColumnRef = QStringLiteral("[???]");

// Replaces every occurrence of What, ignoring case.
QString ReplaceTextIgnoreCase(const QString& Text, const QString& What, const QString& With);

// Equal as sets: both sorted ignoring case, their texts equal ignoring case.
bool SameColumnSet(QStringList A, QStringList B);

// Key.toCaseFolded(), without the table look-ups for plain ASCII and without
// a copy when nothing changes: every name of a large model is folded on load.
QString FoldLookupKey(const QString& Key);

// Index beside an ordered list: key -> the objects bearing it. Lookups that must
// answer the first match in list order pick among the (usually one) candidates.
template <typename T> class TLookupIndex {
public:
  static QString Fold(const QString& Key) { return FoldLookupKey(Key); }
  void Add(const QString& Key, T* Obj) { FMap[Key].append(Obj); }
  void Remove(const QString& Key, T* Obj) {
    auto it = FMap.find(Key);
    if (it == FMap.end()) return;
    it->removeOne(Obj);
    if (it->isEmpty()) FMap.erase(it);
  }
  const QList<T*>* Find(const QString& Key) const {
    auto it = FMap.constFind(Key);
    return it == FMap.constEnd() ? nullptr : &*it;
  }
  void Clear() { FMap.clear(); }

private:
  QHash<QString, QList<T*>> FMap;
};
