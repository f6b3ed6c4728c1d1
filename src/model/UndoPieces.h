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
#include <memory>
#include <vector>

class TModelHolder;
class TDesignObject;
class TDesignPage;
class TObjectData;
class TXMLNode;

struct TUndoPiece {
  QString Key;  // identifier of the definition or design object
  QString Text; // its element
};

// A run of pieces kept in blocks that snapshots share: a snapshot made from
// the last one copies the blocks' handles, and a changed piece copies its block.
class TPieceRun {
public:
  static constexpr size_t kBlock = 256;

  size_t size() const { return FSize; }
  bool empty() const { return FSize == 0; }
  const TUndoPiece& operator[](size_t Index) const {
    return (*FBlocks[Index / kBlock])[Index % kBlock];
  }
  TUndoPiece& Edit(size_t Index);
  void push_back(TUndoPiece Piece);
  // Both hold the same block there: the same pieces, without a look at them.
  bool SharesBlock(const TPieceRun& Other, size_t Index) const {
    const size_t b = Index / kBlock;
    return b < FBlocks.size() && b < Other.FBlocks.size() && FBlocks[b] == Other.FBlocks[b];
  }

  class const_iterator {
  public:
    const_iterator(const TPieceRun* ARun, size_t AIndex) : FRun(ARun), FIndex(AIndex) {}
    const TUndoPiece& operator*() const { return (*FRun)[FIndex]; }
    const_iterator& operator++() {
      ++FIndex;
      return *this;
    }
    bool operator!=(const const_iterator& Other) const { return FIndex != Other.FIndex; }

  private:
    const TPieceRun* FRun;
    size_t FIndex;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, FSize}; }

private:
  std::vector<std::shared_ptr<std::vector<TUndoPiece>>> FBlocks;
  size_t FSize = 0;
};

struct TUndoPage {
  int PageID = 0;
  QString Info; // the PAGEINFO element
  TPieceRun Objects;
};

class TUndoPieces {
public:
  static constexpr int kLists = 4; // tables, relationships, views, routine groups

  // Version, model options, target, domains and sequences.
  QString Head;
  QString ListTags[kLists];
  TPieceRun Lists[kLists];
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
// While no object was made or removed, a snapshot costs what changed plus one
// pass over the object addresses: the unchanged pieces are those of the last.
class TUndoPieceCache {
public:
  // The model as it is now.
  std::shared_ptr<const TUndoPieces> Take(TModelHolder& Holder);
  void Invalidate() {
    FValid = false;
    FBuild.reset();
  }
  // Lets Prepare write the pieces of the model as it is now ahead of the next
  // snapshot: from here on every change is announced (a snapshot, Moved, or
  // Invalidate, which stops it).
  void Arm();
  // Writes pieces for about Milliseconds; true while some are left. The next
  // snapshot writes what is left at once, and again what moved meanwhile.
  bool Prepare(TModelHolder& Holder, int Milliseconds);
  bool Preparing() const { return FBuild != nullptr; }
  // Before a change of Objects: they, their copies on every page and the
  // objects tied to them by relationships are written again next time.
  void WillChange(TModelHolder& Holder, const QList<TDesignObject*>& Objects);
  // Before Objects move or change size and nothing else: only they are
  // written again (geometry reaches nothing through keys).
  void Moved(const QList<TDesignObject*>& Objects);
  // Turns the model, whose pieces are Now, into Target by replacing only the
  // objects whose pieces differ. False, with the model possibly half changed,
  // when the difference cannot be patched; the caller then reads Target whole.
  bool Patch(TModelHolder& Holder, const TUndoPieces& Now, const TUndoPieces& Target);
  // After Patch: the model-wide update for the objects it read and those tied
  // to them. The model is Target then, which the next snapshot starts from.
  // Answers the identifiers of the objects read anew or removed and of those
  // the update reached.
  QSet<QString> UpdateChanged(TModelHolder& Holder, std::shared_ptr<const TUndoPieces> Target);

private:
  struct TLine {
    QString ID, Source, Target;
    bool Relationship = false;
    bool Gone = false;
  };
  // The lines between objects, found by their identifier or either end.
  class TTies {
  public:
    void Add(const TLine& Line);
    // Marks the lines of that identifier gone.
    void Remove(const QString& ID);
    const std::vector<int>* At(const QString& ID) const;
    const TLine& Line(int Index) const { return FLines[static_cast<size_t>(Index)]; }
    void Clear();

  private:
    std::vector<TLine> FLines;
    QHash<QString, std::vector<int>> FAt;
    size_t FGone = 0;
  };
  // Identifiers of the objects that depend on those of Ids, added to Ids.
  static void Dependents(TModelHolder& Holder, const TTies& Ties, QSet<QString>& Ids);
  // The lines of the model as it is now.
  static void TieAll(TModelHolder& Holder, TTies& Ties);
  // The lines of the objects of these identifiers read again from the model.
  static void Retie(TModelHolder& Holder, TTies& Ties, const QSet<QString>& Ids);
  // Every list and page still holds the objects of the last snapshot, in its order.
  bool Unmoved(TModelHolder& Holder) const;
  std::shared_ptr<TUndoPieces> TakeChanged(TModelHolder& Holder);
  // Objects were made or removed in a few short runs: they are found in one
  // walk beside the last snapshot's objects; none when that does not serve.
  std::shared_ptr<TUndoPieces> TakeSpliced(TModelHolder& Holder);
  std::shared_ptr<TUndoPieces> TakeAll(TModelHolder& Holder);
  // A piece of the last snapshot is gone: it and the ends of its lines change,
  // and a relationship's child is put in Below and Grow to follow downwards.
  void PieceGone(const QString& Key, QSet<QString>& Below, std::vector<QString>& Grow);
  // The model-wide part, the pages' settings and the to-do list.
  void TakeModelWide(TModelHolder& Holder, TUndoPieces& Pieces) const;
  // The object addresses of the model, in the order of its pieces.
  void Place(TModelHolder& Holder);

  // A snapshot written a piece at a time: where it has got to.
  struct TBuild {
    std::shared_ptr<TUndoPieces> Pieces = std::make_shared<TUndoPieces>();
    int List = 0; // a definition list below kLists, then the pages
    int Page = 0;
    int Index = 0;
    bool Started = false; // a piece written: geometry changes from now on count
    // The objects written, as FObjects, FPages and FPageObjects hold them.
    std::vector<TObjectData*> Objects[TUndoPieces::kLists];
    std::vector<TDesignPage*> Pages;
    std::vector<std::vector<TDesignObject*>> PageObjects;
  };
  // Done with FBuild: it becomes the last snapshot.
  void Built(TModelHolder& Holder);

  std::unique_ptr<TBuild> FBuild;
  std::shared_ptr<const TUndoPieces> FLast;
  // The objects FLast's pieces were written from, piece by piece.
  std::vector<TObjectData*> FObjects[TUndoPieces::kLists];
  std::vector<TDesignPage*> FPages;
  std::vector<std::vector<TDesignObject*>> FPageObjects;
  TTies FTies;            // the lines of FLast's model while FValid
  QSet<QString> FChanged; // identifiers written again next time
  bool FValid = false;
};
