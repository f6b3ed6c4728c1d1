#pragma once
// Undo snapshots cut into pieces: the model-wide part, and every definition
// and every design object written alone in the model file form. Pieces of
// what a step did not change are shared with the steps before it, taking a
// step re-writes only what changed since the last one, and undoing reads back
// only the pieces that differ from the model as it is.

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TModelHolder;
class TDesignObject;
class TXMLNode;

struct TUndoPiece {
  QString Key;  // identifier of the definition or design object
  QString Text; // its element
};

struct TUndoPage {
  int PageID = 0;
  QString Info; // the PAGEINFO element
  std::vector<TUndoPiece> Objects;
};

class TUndoPieces {
public:
  static constexpr int kLists = 4; // tables, relationships, views, routine groups

  // Version, model options, target, domains and sequences.
  QString Head;
  QString ListTags[kLists];
  std::vector<TUndoPiece> Lists[kLists];
  std::vector<TUndoPage> Pages;
  QString Tail; // the to-do list

  // The whole model text, as the file form writes it.
  QString Text() const;
};

// The pieces of the model as it is now, kept between steps. They hold while
// every change since they were written is known: a step that names the
// objects it changes keeps them (those objects and what depends on them are
// written again next time); any other step, a restore or a read makes the
// next snapshot write everything. Objects made or removed since the last
// snapshot count as changed, named or not, and so does what they were or are
// tied to: a step need only name the objects it changes in place.
class TUndoPieceCache {
public:
  // The model as it is now.
  std::shared_ptr<const TUndoPieces> Take(TModelHolder& Holder);
  void Invalidate() { FValid = false; }
  // Before a change of Objects: they, their copies on every page and the
  // objects tied to them by relationships are written again next time.
  void WillChange(TModelHolder& Holder, const QList<TDesignObject*>& Objects);
  // Turns the model, whose pieces are Now, into Target by replacing only the
  // objects whose pieces differ. False, with the model possibly half changed,
  // when the difference cannot be patched; the caller then reads Target whole.
  bool Patch(TModelHolder& Holder, const TUndoPieces& Now, const TUndoPieces& Target);
  // After Patch: the model-wide update for the objects it read and those tied to them.
  void UpdateChanged(TModelHolder& Holder);

private:
  struct TEntry {
    QString Key;
    QString Text;
    // A line's ends, for when it is gone.
    QString Source, Target;
    bool Relationship = false;
    uint64_t Seen = 0; // the last snapshot that found the object
  };
  struct TLine {
    QString ID, Source, Target;
    bool Relationship;
  };
  static std::vector<TLine> Lines(TModelHolder& Holder);
  // Identifiers of the objects that depend on those of Ids, added to Ids.
  static void Dependents(TModelHolder& Holder, QSet<QString>& Ids);
  static void Dependents(TModelHolder& Holder, const std::vector<TLine>& Lines, QSet<QString>& Ids);
  // Adds to FChanged the objects made or gone since the last snapshot and,
  // for a relationship gone, everything below it.
  void MadeOrGone(TModelHolder& Holder, const std::vector<TLine>& Lines);
  QString Piece(const void* Object, const QString& Key, QHash<const void*, TEntry>& Next,
                const std::function<void(TXMLNode*)>& Write);

  QHash<const void*, TEntry> FEntries; // by object
  QSet<QString> FChanged;              // identifiers written again next time
  std::shared_ptr<const TUndoPieces> FLast;
  uint64_t FStamp = 0;
  bool FValid = false;
};
