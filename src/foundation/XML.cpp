#include "foundation/XML.h"

#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "foundation/IniFile.h"
#include "foundation/Strings.h"
#include "foundation/Utf8Out.h"
#include "foundation/XmlStream.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

// ---------------------------------------------------------------------------
// Parse blocks

namespace {
// A parse puts its nodes and child lists into blocks aligned to their size, so
// that the block of any of them is found from its address. A block counts what
// is still alive in it and goes back to the heap when that reaches zero: a tree
// freed as it is read gives its memory back a block at a time.
constexpr size_t kBlockSize = size_t(1) << 21;

struct TBlockHead {
  // Allocations not yet given back, less the hold of the parse filling it.
  std::atomic<int64_t> Live;
};
constexpr size_t kBlockHead = (sizeof(TBlockHead) + 15) / 16 * 16;

TBlockHead* BlockOf(const void* p) {
  return reinterpret_cast<TBlockHead*>(reinterpret_cast<uintptr_t>(p) & ~(kBlockSize - 1));
}

// From the heap, so that leak checkers see into it. No large-page advice:
// measured, it saved page faults but no processor time, and on a busy machine
// the kernel's compaction for such pages added system time at random.
void* NewBlock() {
  void* block = std::aligned_alloc(kBlockSize, kBlockSize);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void FreeBlock(TBlockHead* block) {
  block->~TBlockHead();
  std::free(block);
}

void GiveBack(const void* p) {
  TBlockHead* block = BlockOf(p);
  if (block->Live.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeBlock(block);
}

// One stream of blocks of a parse; counts are settled when a block is left.
class TBlockStream {
public:
  TBlockStream() = default;
  TBlockStream(const TBlockStream&) = delete;
  TBlockStream& operator=(const TBlockStream&) = delete;
  ~TBlockStream() { Leave(); }

  // Bytes: a multiple of 8, well below the block size.
  void* Take(size_t bytes) {
    if (FBlock == nullptr || kBlockSize - FUsed < bytes) Enter();
    void* p = reinterpret_cast<char*>(FBlock) + FUsed;
    FUsed += bytes;
    ++FTaken;
    return p;
  }

private:
  void Enter() {
    Leave();
    FBlock = new (NewBlock()) TBlockHead{};
    // The hold of this stream keeps the block while it is filled, however
    // many of its nodes are freed meanwhile.
    FBlock->Live.store(kHold, std::memory_order_relaxed);
    FUsed = kBlockHead;
    FTaken = 0;
  }
  void Leave() {
    if (FBlock == nullptr) return;
    TBlockHead* block = FBlock;
    FBlock = nullptr;
    // Nodes freed before now have already counted down from the hold.
    const int64_t before = block->Live.fetch_add(FTaken - kHold, std::memory_order_acq_rel);
    if (before + FTaken - kHold == 0) FreeBlock(block);
  }

  static constexpr int64_t kHold = int64_t(1) << 48;
  TBlockHead* FBlock = nullptr;
  size_t FUsed = 0;
  int64_t FTaken = 0;
};

// Child lists longer than this are not worth a block's room.
constexpr int kBlockKidsMax = 2048;
} // namespace

// ---------------------------------------------------------------------------
// TXMLNode

void TXMLNode::operator delete(TXMLNode* node, std::destroying_delete_t) {
  const bool inBlock = node->FInArena;
  node->~TXMLNode();
  if (inBlock)
    GiveBack(node);
  else
    ::operator delete(node);
}

TXMLNode::TXMLNode(TXMLNode* AOwner) : FOwner(AOwner) {
  if (AOwner != nullptr) AOwner->AppendKid(this);
}

TXMLNode::TXMLNode(TXMLNode* AOwner, const QString& name, RawTag) : FName(name), FOwner(AOwner) {}

TXMLNode::~TXMLNode() {
  if (FOwner != nullptr) {
    // Deleted directly by a caller: leave the owner's list first.
    const int index = FOwner->IndexOf(this);
    if (index >= 0) FOwner->EraseKid(index);
    FOwner = nullptr;
  }
  Clear();
}

void TXMLNode::OutOfRange() {
  throw std::out_of_range("TXMLNode::Items: index out of range");
}

void TXMLNode::AppendKid(TXMLNode* node) {
  if (FCount == FCapacity || FCapacity == 0) {
    // A list in a parse block is never grown in place.
    const int capacity = std::max(4, FCount * 2);
    auto* kids =
        static_cast<TXMLNode**>(std::malloc(sizeof(TXMLNode*) * static_cast<size_t>(capacity)));
    if (kids == nullptr) throw std::bad_alloc();
    if (FCount > 0) std::memcpy(kids, FKids, sizeof(TXMLNode*) * static_cast<size_t>(FCount));
    TXMLNode** old = FKids;
    const bool oldInBlock = FCapacity == 0;
    FKids = kids;
    FCapacity = capacity;
    if (old != nullptr) {
      if (oldInBlock)
        GiveBack(old);
      else
        std::free(old);
    }
  }
  FKids[FCount++] = node;
}

void TXMLNode::EraseKid(int index) {
  std::memmove(FKids + index, FKids + index + 1,
               sizeof(TXMLNode*) * static_cast<size_t>(FCount - index - 1));
  --FCount;
}

void TXMLNode::ReleaseKids() {
  if (FKids != nullptr) {
    if (FCapacity == 0)
      GiveBack(FKids);
    else
      std::free(FKids);
  }
  FKids = nullptr;
  FCount = 0;
  FCapacity = 0;
}

void TXMLNode::Clear() {
  if (FKids == nullptr) return;
  // Iterative so that a very deep tree cannot exhaust the stack.
  std::vector<TXMLNode*> pending(FKids, FKids + FCount);
  ReleaseKids();
  while (!pending.empty()) {
    TXMLNode* node = pending.back();
    pending.pop_back();
    node->FOwner = nullptr;
    if (node->FCount > 0) pending.insert(pending.end(), node->FKids, node->FKids + node->FCount);
    node->ReleaseKids();
    delete node;
  }
}

void TXMLNode::ClearChildren() {
  for (int i = 0; i < FCount; ++i)
    FKids[i]->FOwner = nullptr;
  ReleaseKids();
}

int TXMLNode::IndexOf(const TXMLNode* node) const {
  for (int i = 0; i < FCount; ++i) {
    if (FKids[i] == node) return i;
  }
  return -1;
}

bool TXMLNode::IsValidName(QStringView name) {
  if (name.isEmpty()) return false;
  if (name.front() == u'/' || name.front() == u'?' || name.back() == u'/') return false;
  for (QChar c : name) {
    if (c == u'<' || c == u'>' || c == u'&' || c.unicode() < 0x20) return false;
  }
  return true;
}

namespace {
void CheckName(QStringView name) {
  if (!TXMLNode::IsValidName(name)) {
    throw EQvError(QStringLiteral("Invalid XML element name \"%1\".").arg(name.toString()));
  }
}

bool IsInside(const TXMLNode* node, const TXMLNode* ancestor) {
  for (const TXMLNode* p = node; p != nullptr; p = p->Owner()) {
    if (p == ancestor) return true;
  }
  return false;
}
} // namespace

void TXMLNode::SetName(const QString& name) {
  CheckName(name);
  FName = name;
}

void TXMLNode::SetValue(const QString& value) {
  if (FStreamed) return static_cast<TXMLStreamNode*>(this)->StreamSetValue(value);
  FValue = value;
  FAttribute = true;
}

std::unique_ptr<TXMLNode> TXMLNode::Detach(TXMLNode* node) {
  const int index = IndexOf(node);
  if (index < 0) return nullptr;
  EraseKid(index);
  node->FOwner = nullptr;
  return std::unique_ptr<TXMLNode>(node);
}

void TXMLNode::SetOwner(TXMLNode* newOwner) {
  if (newOwner == FOwner) return;
  if (newOwner != nullptr && IsInside(newOwner, this)) {
    throw EQvError(QStringLiteral("An XML element cannot be moved into itself."));
  }
  std::unique_ptr<TXMLNode> owned;
  if (FOwner != nullptr) owned = FOwner->Detach(this);
  (void)owned.release(); // a node without a parent belongs to the caller
  if (newOwner == nullptr) return;
  newOwner->AppendKid(this);
  FOwner = newOwner;
}

TXMLNode* TXMLNode::AddRawChild(const QString& name) {
  auto child = std::unique_ptr<TXMLNode>(new TXMLNode(this, name, RawTag{}));
  AppendKid(child.get());
  return child.release();
}

namespace {
// Find runs for every value a model object reads, over all its siblings: reject
// most other names by length and first letter before comparing ignoring case.
inline bool SameName(const QString& name, QStringView tag) {
  const qsizetype n = name.size();
  if (n != tag.size()) return false;
  const char16_t* a = reinterpret_cast<const char16_t*>(name.constData());
  const char16_t* b = tag.utf16();
  qsizetype i = 0;
  while (i < n && a[i] == b[i])
    ++i;
  if (i == n) return true;
  // Two ASCII characters that differ beyond case settle it; anything else is
  // left to the full comparison.
  if (a[i] < 0x80 && b[i] < 0x80 && (a[i] | 0x20) != (b[i] | 0x20)) return false;
  return QStringView(name).compare(tag, Qt::CaseInsensitive) == 0;
}
} // namespace

TXMLNode* TXMLNode::Find(QStringView tag) const {
  for (int i = 0; i < FCount; ++i) {
    if (SameName(FKids[i]->FName, tag)) return FKids[i];
  }
  return nullptr;
}

namespace {
// Every element written asks PlainUpperName: one table look-up per character.
constexpr std::array<bool, 128> kPlainUpper = [] {
  std::array<bool, 128> t{};
  for (char16_t c = 0x20; c < 0x80; ++c)
    t[c] = !(c >= u'a' && c <= u'z') && c != u'<' && c != u'>' && c != u'&';
  return t;
}();

// Upper-case ASCII without markup characters, as the model's own names are:
// valid and upper case as it stands, found in one pass.
bool PlainUpperName(QStringView name) {
  if (name.isEmpty() || name.front() == u'/' || name.front() == u'?' || name.back() == u'/')
    return false;
  const char16_t* p = name.utf16();
  const char16_t* end = p + name.size();
  for (; p != end; ++p)
    if (*p >= 0x80 || !kPlainUpper[*p]) return false;
  return true;
}
} // namespace

bool TXMLNode::SameElementName(const QString& name, QStringView tag) {
  return SameName(name, tag);
}

QString TXMLNode::ElementName(const QString& tag) {
  if (PlainUpperName(tag)) return tag;
  QString name = UpperCase(tag);
  CheckName(name);
  return name;
}

TXMLNode* TXMLNode::AddChild(const QString& tag) {
  if (FStreamed) return static_cast<TXMLStreamNode*>(this)->StreamAddChild(tag);
  return AddRawChild(ElementName(tag));
}

TXMLNode* TXMLNode::AddUnique(const QString& tag) {
  if (FStreamed) return static_cast<TXMLStreamNode*>(this)->StreamAddUnique(tag);
  if (TXMLNode* found = Find(tag)) return found;
  return AddChild(tag);
}

void TXMLNode::CopyAttr(const TXMLNode* source) {
  if (source == nullptr) return;
  // Index-based: source may be this node itself.
  const int count = source->FCount;
  for (int i = 0; i < count; ++i) {
    const TXMLNode* child = source->FKids[i];
    if (!child->FAttribute) continue;
    TXMLNode* copy = AddRawChild(child->FName);
    copy->SetValue(child->FValue);
  }
}

void TXMLNode::MoveNode(QStringView name, TXMLNode* dest) {
  if (dest == nullptr) return;
  if (TXMLNode* node = Find(name)) node->SetOwner(dest);
}

void TXMLNode::MoveChildren(TXMLNode* dest) {
  if (dest == nullptr) return;
  if (dest == this) {
    // Taking each child from the last to the first and appending it here again
    // reverses the list.
    std::reverse(FKids, FKids + FCount);
    return;
  }
  if (IsInside(dest, this)) {
    throw EQvError(QStringLiteral("An XML element cannot be moved into itself."));
  }
  while (FCount > 0) {
    TXMLNode* child = FKids[FCount - 1];
    dest->AppendKid(child);
    --FCount;
    child->FOwner = dest;
  }
  ReleaseKids();
}

void TXMLNode::RenameNode(QStringView oldName, const QString& newName) {
  if (TXMLNode* node = Find(oldName)) node->SetName(newName);
}

void TXMLNode::DeleteNode(QStringView name) {
  if (TXMLNode* node = Find(name)) DestroyNode(node);
}

void TXMLNode::DestroyNode(TXMLNode* node) {
  std::unique_ptr<TXMLNode> owned = Detach(node);
  // freed when owned goes out of scope
}

QString TXMLNode::ReadString(QStringView tag, const QString& def) const {
  const TXMLNode* node = Find(tag);
  return node != nullptr ? node->FValue : def;
}

int32_t TXMLNode::ReadInteger(QStringView tag, int32_t def) const {
  const TXMLNode* node = Find(tag);
  return node != nullptr ? StrToIntDef(node->FValue, def) : def;
}

bool TXMLNode::ReadBoolean(QStringView tag, bool def) const {
  return ReadInteger(tag, def ? 1 : 0) == 1;
}

TColor TXMLNode::ReadColor(QStringView tag, TColor def) const {
  const TXMLNode* node = Find(tag);
  if (node == nullptr) return def;
  TColor color = def;
  return TryTextToColor(node->FValue, color) ? color : def;
}

double TXMLNode::ReadFloat(QStringView tag, double def) const {
  const TXMLNode* node = Find(tag);
  if (node == nullptr) return def;
  double value = def;
  return TryStrToFloat(node->FValue, value) ? value : def;
}

void TXMLNode::WriteString(const QString& tag, const QString& value) {
  if (FStreamed) return static_cast<TXMLStreamNode*>(this)->StreamLeaf(tag, value);
  TXMLNode* node = Find(tag);
  if (node == nullptr) node = AddChild(tag);
  node->SetValue(value);
}

void TXMLNode::WriteInteger(const QString& tag, int32_t value) {
  if (FStreamed) return static_cast<TXMLStreamNode*>(this)->StreamLeaf(tag, value);
  WriteString(tag, QString::number(value));
}

void TXMLNode::WriteBoolean(const QString& tag, bool value) {
  if (FStreamed) return static_cast<TXMLStreamNode*>(this)->StreamLeaf(tag, value ? 1 : 0);
  WriteString(tag, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TXMLNode::WriteColor(const QString& tag, TColor value) {
  if (FStreamed) {
    char text[kColorTextMax];
    const int size = ColorToChars(value, text);
    return static_cast<TXMLStreamNode*>(this)->StreamLeafAscii(tag, text, size);
  }
  WriteString(tag, ColorToText(value));
}

void TXMLNode::WriteFloat(const QString& tag, double value) {
  WriteString(tag, FormatFloat4(value));
}

void TXMLNode::WriteIniFile(const QString& tag, const TIniStructure& iniFile) {
  if (FStreamed) return static_cast<TXMLStreamNode*>(this)->StreamIniFile(tag, iniFile);
  // Refuse the whole structure before adding anything when one name could not
  // be read back.
  CheckName(UpperCase(tag));
  for (const TIniSection& section : iniFile.Sections()) {
    CheckName(UpperCase(section.Name));
    for (const TIniEntry& entry : section.Entries)
      CheckName(UpperCase(entry.Name));
  }
  TXMLNode* top = AddChild(tag);
  for (const TIniSection& section : iniFile.Sections()) {
    TXMLNode* sectionNode = top->AddChild(section.Name);
    for (const TIniEntry& entry : section.Entries)
      sectionNode->WriteString(entry.Name, entry.Value);
  }
}

void TXMLNode::ReadIniFile(QStringView tag, TIniStructure& iniFile) const {
  iniFile.Clear();
  const TXMLNode* top = Find(tag);
  if (top == nullptr) return;
  for (int i = 0; i < top->FCount; ++i) {
    const TXMLNode* section = top->FKids[i];
    for (int j = 0; j < section->FCount; ++j) {
      const TXMLNode* entry = section->FKids[j];
      iniFile.WriteString(section->FName, entry->FName, entry->FValue);
    }
  }
}

// ---------------------------------------------------------------------------
// Writer

namespace {

// The entity for a character the writer escapes, or none.
inline const char* EntityOf(char16_t C) {
  switch (C) {
  case u'"':
    return "&quot;";
  case u'&':
    return "&amp;";
  case u'\'':
    return "&apos;";
  case u'<':
    return "&lt;";
  case u'>':
    return "&gt;";
  default:
    return nullptr;
  }
}

// Writes a value with its entities. With Breaks, every CR, LF or CR LF of it
// becomes CR LF, as the file's line breaks are normalised: a value always
// ends before a '<', so the value alone decides each of its breaks.
template <class TSink> void PutValue(TSink& Out, const QString& Value, bool Breaks) {
  const QChar* p = Value.constData();
  const QChar* end = p + Value.size();
  const QChar* run = p;
  for (; p != end; ++p) {
    const char16_t c = p->unicode();
    if (c > u'>') continue;
    const char* entity = EntityOf(c);
    if (!entity) {
      if (!Breaks || (c != u'\r' && c != u'\n')) continue;
      if (c == u'\r' && p + 1 != end && p[1] == u'\n') {
        ++p;
        continue;
      }
      entity = "\r\n";
    }
    Out.Put(run, p - run);
    Out.Put(entity);
    run = p + 1;
  }
  Out.Put(run, end - run);
}

// Writes into a QString through a raw pointer: the tree turns into millions of
// short pieces, and QString::append's checks per piece cost more than copying.
class TTextSink {
public:
  explicit TTextSink(QString& AOut) : FOut(AOut) {
    FOut.resize(std::max<qsizetype>(FOut.capacity(), 4096));
    FBegin = reinterpret_cast<char16_t*>(FOut.data());
    FPos = FBegin;
    FEnd = FBegin + FOut.size();
  }
  void Finish() { FOut.resize(FPos - FBegin); }

  void Put(const QChar* Data, qsizetype N) {
    Room(N);
    std::memcpy(FPos, Data, static_cast<size_t>(N) * sizeof(char16_t));
    FPos += N;
  }
  void Put(const QString& S) { Put(S.constData(), S.size()); }
  void Put(char16_t C) {
    Room(1);
    *FPos++ = C;
  }
  void Put(const char* Ascii) {
    const qsizetype n = static_cast<qsizetype>(std::strlen(Ascii));
    Room(n);
    for (qsizetype i = 0; i < n; ++i)
      *FPos++ = static_cast<char16_t>(Ascii[i]);
  }

  void PutEscaped(const QString& Value) { PutValue(*this, Value, false); }

private:
  void Room(qsizetype N) {
    if (FEnd - FPos >= N) return;
    const qsizetype used = FPos - FBegin;
    FOut.resize(std::max(FOut.size() * 2, used + N + 4096));
    FBegin = reinterpret_cast<char16_t*>(FOut.data());
    FPos = FBegin + used;
    FEnd = FBegin + FOut.size();
  }

  QString& FOut;
  char16_t* FBegin;
  char16_t* FPos;
  char16_t* FEnd;
};

// File bytes straight from the tree: the pieces are staged as UTF-16 and
// encoded to UTF-8 a block at a time, so no copy of the whole text is made.
// The encoding is QString::toUtf8's, an unpaired surrogate becoming "?".
class TUtf8Sink {
public:
  explicit TUtf8Sink(QByteArray& AOut) : FOut(AOut), FStage(kStage + 1) {}

  void Put(const QChar* Data, qsizetype N) {
    while (N > 0) {
      const qsizetype n = std::min(N, kStage - FUsed);
      std::memcpy(FStage.data() + FUsed, Data, static_cast<size_t>(n) * sizeof(char16_t));
      FUsed += n;
      Data += n;
      N -= n;
      if (FUsed == kStage) Flush(false);
    }
  }
  void Put(const QString& S) { Put(S.constData(), S.size()); }
  void Put(char16_t C) {
    if (FUsed == kStage) Flush(false);
    FStage[static_cast<size_t>(FUsed++)] = C;
  }
  void Put(const char* Ascii) {
    for (; *Ascii; ++Ascii)
      Put(static_cast<char16_t>(*Ascii));
  }
  void PutEscaped(const QString& Value) { PutValue(*this, Value, true); }
  void Finish() { Flush(true); }

private:
  // A high surrogate that ends a block waits for the next one, unless Last.
  void Flush(bool Last) {
    qsizetype count = FUsed;
    if (!Last && count > 0 && QChar::isHighSurrogate(FStage[static_cast<size_t>(count - 1)]))
      --count;
    const qsizetype used = FOut.size();
    const qsizetype need = count * 3;
    if (FOut.capacity() - used < need) FOut.reserve(std::max(FOut.capacity() * 2, used + need));
    FOut.resize(used + need);
    auto* out = reinterpret_cast<unsigned char*>(FOut.data() + used);
    const char16_t* p = FStage.data();
    const char16_t* end = p + count;
    while (p != end)
      out = PutUtf8(p, end, out);
    FOut.resize(reinterpret_cast<char*>(out) - FOut.constData());
    // The waiting surrogate starts the next block.
    if (count < FUsed) FStage[0] = FStage[static_cast<size_t>(count)];
    FUsed -= count;
  }

  static constexpr qsizetype kStage = 32768;
  QByteArray& FOut;
  std::vector<char16_t> FStage;
  qsizetype FUsed = 0;
};

template <class TSink> void WriteTree(TSink& out, const TXMLNode* root) {
  struct Frame {
    const TXMLNode* Node;
    int Next;
  };
  std::vector<Frame> stack;
  auto open = [&](const TXMLNode* node) {
    if (node->Name().isEmpty()) {
      stack.push_back({node, 0});
      return;
    }
    if (node->Count() == 0 && !node->Attribute()) {
      out.Put(u'<');
      out.Put(node->Name());
      out.Put("/>\r\n");
      return;
    }
    out.Put(u'<');
    out.Put(node->Name());
    out.Put(u'>');
    if (node->Attribute()) {
      out.PutEscaped(node->Value());
    } else {
      out.Put("\r\n");
    }
    stack.push_back({node, 0});
  };
  open(root);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.Next < top.Node->Count()) {
      const TXMLNode* child = top.Node->Items(top.Next++);
      open(child);
      continue;
    }
    const TXMLNode* node = top.Node;
    stack.pop_back();
    if (!node->Name().isEmpty()) {
      out.Put("</");
      out.Put(node->Name());
      out.Put(u'>');
      out.Put("\r\n");
    }
  }
}

} // namespace

// ---------------------------------------------------------------------------
// Parser

namespace {
// A name of the byte form as the decoded text holds it: each CR, LF or CR LF
// of it is CR LF there.
QString NameFromUtf8(QByteArrayView raw) {
  QString name = QString::fromUtf8(raw);
  if (std::memchr(raw.data(), '\r', static_cast<size_t>(raw.size())) == nullptr &&
      std::memchr(raw.data(), '\n', static_cast<size_t>(raw.size())) == nullptr)
    return name;
  QString out;
  out.reserve(name.size() + 8);
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    if (c == u'\r' || c == u'\n') {
      out.append(u"\r\n");
      if (c == u'\r' && i + 1 < name.size() && name[i + 1] == u'\n') ++i;
    } else {
      out.append(c);
    }
  }
  return out;
}

// Element names stay for the life of the process: a few hundred serve every
// document, and a copy of one shares its text without a reference count. Past
// the pool's limit a name is a string of its own.
QString PooledName(const QString& name) {
  const auto n = static_cast<size_t>(name.size());
  if (n == 0) return name;
  static std::mutex lock;
  static auto* pool = new std::unordered_map<std::u16string_view, QString>();
  static size_t units = 0;
  const std::u16string_view key(reinterpret_cast<const char16_t*>(name.constData()), n);
  const std::lock_guard<std::mutex> guard(lock);
  if (auto it = pool->find(key); it != pool->end()) return it->second;
  if (pool->size() >= 8192 || units + n > (size_t(1) << 20)) return name;
  auto* text = new char16_t[n + 1];
  std::memcpy(text, key.data(), n * sizeof(char16_t));
  text[n] = 0;
  units += n + 1;
  const QString pooled = QString::fromRawData(reinterpret_cast<const QChar*>(text), name.size());
  pool->emplace(std::u16string_view(text, n), pooled);
  return pooled;
}

// Whether raw, a name of the byte form, is exactly text; plain ASCII only, the
// rest is left to the full comparison.
bool SameAsciiName(QByteArrayView raw, const QString& text) {
  if (raw.size() != text.size()) return false;
  const QChar* t = text.constData();
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const auto c = static_cast<unsigned char>(raw[i]);
    if (c >= 0x80 || c == '\r' || c == '\n' || t[i].unicode() != c) return false;
  }
  return true;
}
} // namespace

// Reads either decoded text (QChar) or the bytes of a valid UTF-8 file (char).
// The byte form gives exactly the tree of its decoded text with the line breaks
// normalised, without making that text: each line break of it reads as the
// text's CR LF would.
template <class Ch> class TXMLParser {
  static constexpr bool kBytes = std::is_same_v<Ch, char>;
  using View = std::conditional_t<kBytes, QByteArrayView, QStringView>;
  using Buffer = std::conditional_t<kBytes, QByteArray, QString>;

public:
  TXMLParser(View text, TXMLNode* root) : FText(text), FRoot(root) {}

  // Gives the pages of the text already read back to the system while the rest
  // is read; only for a buffer nothing else reads. Error messages then need
  // the text again (line numbers count from its start).
  void ReleaseBehind() { FReleaseBehind = true; }

  void Run() {
    try {
      Scan();
    } catch (...) {
      // The tree keeps what was built: the open elements take their children.
      FinishFrames();
      throw;
    }
    FinishFrames();
  }

private:
  void Scan() {
    const qsizetype n = FText.size();
    const Ch* data = FText.data();
    qsizetype pos = 0;
    while (pos < n) {
      if (FReleaseBehind && pos - FReleased >= kReleaseStep)
        Release(std::min(FSegStart >= 0 ? FSegStart : pos,
                         FOpenRaw.isEmpty() ? pos : FOpenRaw.data() - data));
      // Plain loops: the spans between markup are short, and a library search
      // costs more to set up than it saves there.
      qsizetype lt = pos;
      while (lt < n && data[lt] != u'<')
        ++lt;
      AddText(pos, lt);
      if (lt >= n) break;
      qsizetype gt = lt + 1;
      while (gt < n && data[gt] != u'>')
        ++gt;
      if (gt >= n) throw EQvError(QStringLiteral("Closing bracket expected >"));
      pos = gt + 1;
      const View tag = FText.sliced(lt + 1, gt - lt - 1);
      if (tag.isEmpty()) continue;
      if (tag.front() == u'/') {
        EndTag(tag.sliced(1), lt);
      } else if (tag.back() == u'/') {
        EmptyElement(tag.chopped(1));
      } else if (tag.front() == u'?') {
        continue;
      } else {
        StartTag(tag);
      }
    }
  }

  // Text outside tags: line feeds are dropped, everything else is kept. In the
  // byte form a line feed without its CR stands for CR LF: it leaves a CR.
  void AddText(qsizetype from, qsizetype to) {
    const Ch* data = FText.data();
    qsizetype start = from;
    for (qsizetype i = from; i < to; ++i) {
      if (data[i] == u'\n') {
        AddSegment(start, i);
        if constexpr (kBytes) {
          if (i == from || data[i - 1] != u'\r') {
            Buffered();
            FPending.append('\r');
          }
        }
        start = i + 1;
      }
    }
    AddSegment(start, to);
  }

  // From here on the pending text is kept in FPending.
  void Buffered() {
    if (FPendingInBuffer) return;
    FPending = Own(Pending());
    FPendingInBuffer = true;
  }

  void AddSegment(qsizetype from, qsizetype to) {
    if (from >= to) return;
    if (!FPendingInBuffer && FSegStart < 0) {
      FSegStart = from;
      FSegEnd = to;
      return;
    }
    Buffered();
    FPending.append(FText.sliced(from, to - from));
  }

  View Pending() const {
    if (FPendingInBuffer) return FPending;
    if (FSegStart < 0) return {};
    return FText.sliced(FSegStart, FSegEnd - FSegStart);
  }

  void ClearPending() {
    FSegStart = FSegEnd = -1;
    if (FPendingInBuffer) {
      FPending.clear();
      FPendingInBuffer = false;
    }
  }

  static size_t Unit(Ch c) {
    if constexpr (kBytes)
      return static_cast<unsigned char>(c);
    else
      return c.unicode();
  }

  static Buffer Own(View v) {
    if constexpr (kBytes)
      return v.toByteArray();
    else
      return v.toString();
  }

  static QString NameText(View name) {
    if constexpr (kBytes)
      return NameFromUtf8(name);
    else
      return name.toString();
  }

  // Whether a name read here is text, ignoring case as the end tags do.
  static bool SameName(View name, const QString& text) {
    if constexpr (kBytes) {
      if (SameAsciiName(name, text)) return true;
      const QString decoded = NameFromUtf8(name);
      return decoded == text || SameText(decoded, text);
    } else {
      return name == text || SameText(name, text);
    }
  }

  QString Intern(View name) {
    // A model file repeats a few dozen element names a million times: a small
    // direct-mapped cache with a cheap key answers most before the hash table.
    const qsizetype n = name.size();
    const auto unit = [&](qsizetype i) { return Unit(name[i]); };
    const size_t slot =
        n == 0 ? 0
               : (static_cast<size_t>(n) * 31u + unit(0) * 7u + unit(n - 1) * 131u + unit(n / 2)) %
                     kRecentSlots;
    Recent& recent = FRecent[slot];
    if (recent.Raw.size() == n && View(recent.Raw) == name) return recent.Name;
    const Buffer key = Buffer::fromRawData(name.data(), name.size());
    auto it = FNames.constFind(key);
    if (it != FNames.constEnd()) {
      recent = {it.key(), it.value()};
      return recent.Name;
    }
    const Buffer raw = Own(name);
    const QString owned = PooledName(NameText(name));
    if (FNames.size() < 4096) FNames.insert(raw, owned);
    recent = {raw, owned};
    return owned;
  }

  TXMLNode* ParentOf(TXMLNode* node) const {
    return node->Owner() != nullptr ? node->Owner() : FRoot;
  }

  // Children of the open elements wait on one stack; each element takes its
  // list into a block once it ends.
  struct Frame {
    TXMLNode* Node;
    size_t Start;
  };

  size_t OpenKids() const { return FKids.size() - FFrames.back().Start; }

  TXMLNode* NewNode(TBlockStream& stream, TXMLNode* owner, const QString& name) {
    auto* node = new (stream.Take(sizeof(TXMLNode))) TXMLNode(owner, name, TXMLNode::RawTag{});
    node->FInArena = true;
    return node;
  }

  TXMLNode* AddKid(const QString& name) {
    // Leaves, most of the tree, share blocks only with leaves: an element
    // whose children are freed once read then frees whole blocks. An element
    // moves to the other blocks when its first child comes.
    if (OpenKids() == 0 && FCurrent != FRoot) {
      Frame& frame = FFrames.back();
      TXMLNode* old = FCurrent;
      TXMLNode* moved = NewNode(FInner, old->FOwner, old->FName);
      old->FOwner = nullptr;
      delete old;
      FKids[frame.Start - 1] = moved;
      frame.Node = moved;
      FCurrent = moved;
    }
    TXMLNode* node = NewNode(FLeaves, FCurrent, name);
    FKids.push_back(node);
    return node;
  }

  void Open(TXMLNode* node) {
    FCurrent = node;
    FFrames.push_back({node, FKids.size()});
  }

  // The element of the last frame ends; the root never does, since elements
  // after it become its children.
  void Close() {
    if (FCurrent == FRoot) return;
    FinishFrame();
    FCurrent = ParentOf(FCurrent);
  }

  void FinishFrame() {
    const Frame frame = FFrames.back();
    FFrames.pop_back();
    TXMLNode* node = frame.Node;
    const size_t count = FKids.size() - frame.Start;
    if (count == 0) return;
    TXMLNode* const* kids = FKids.data() + frame.Start;
    if (node->FKids != nullptr || count > static_cast<size_t>(kBlockKidsMax)) {
      for (size_t i = 0; i < count; ++i)
        node->AppendKid(kids[i]);
    } else {
      auto* list = static_cast<TXMLNode**>(FInner.Take(sizeof(TXMLNode*) * count));
      std::memcpy(list, kids, sizeof(TXMLNode*) * count);
      node->FKids = list;
      node->FCount = static_cast<int>(count);
      node->FCapacity = 0;
    }
    FKids.resize(frame.Start);
  }

  void FinishFrames() {
    while (!FFrames.empty())
      FinishFrame();
  }

  void EndTag(View name, qsizetype tagStart) {
    // Names nearly always match exactly; the case-insensitive test is the fallback.
    // The start tag's own bytes answer the common case at once.
    const bool same = !FOpenRaw.isEmpty() && name.size() == FOpenRaw.size() &&
                      std::equal(name.data(), name.data() + name.size(), FOpenRaw.data());
    if (FCurrent != nullptr && (same || SameName(name, FOpenName))) {
      const View text = Pending();
      // Only a leaf takes the text: after an element's last child there is
      // nothing but line-break residue.
      if (!text.isEmpty() && OpenKids() == 0) {
        FCurrent->FValue = ShortValue(text);
        FCurrent->FAttribute = true;
      }
      FOpenName.clear();
      FOpenRaw = View();
      ClearPending();
      Close();
    } else if (FCurrent != nullptr && SameName(name, FCurrent->Name())) {
      Close();
    } else {
      throw EQvError(QStringLiteral("Token \"%1\" expected at line %2")
                         .arg(NameText(name))
                         .arg(LineAt(tagStart)));
    }
  }

  void EmptyElement(View name) {
    if (FCurrent == nullptr) {
      // An empty document: the first element is the root itself, unless its name
      // could not be written back as a start tag ("<?x/>", "<x//>").
      if (name.startsWith(Ch(u'?')) || name.endsWith(Ch(u'/'))) return;
      FRoot->FName = Intern(name);
      Open(FRoot);
    } else {
      AddKid(Intern(name));
    }
    FOpenName = FCurrent->Name();
    FOpenRaw = View();
    ClearPending();
  }

  void StartTag(View name) {
    ClearPending();
    const QString interned = Intern(name);
    if (FCurrent != nullptr) {
      Open(AddKid(interned));
    } else {
      FRoot->FName = interned;
      Open(FRoot);
    }
    FOpenName = interned;
    FOpenRaw = name;
  }

  // Short values ("0", "1", sizes, type names) come back again and again: one
  // shared text each spares an allocation per element, in the tree and in
  // the model objects that keep the value.
  QString ShortValue(View value) {
    const qsizetype n = value.size();
    if (n > kShortValue) return ValueText(value);
    size_t key = static_cast<size_t>(n);
    for (qsizetype i = 0; i < n; ++i)
      key = key * 33u + Unit(value[i]);
    ValueSlot& slot = FValues[key % kValueSlots];
    if (slot.Size == n && std::equal(value.data(), value.data() + n, slot.Raw)) return slot.Text;
    slot.Text = ValueText(value);
    std::copy(value.data(), value.data() + n, slot.Raw);
    slot.Size = n;
    return slot.Text;
  }

  static QString ValueText(View value) {
    if constexpr (kBytes) {
      // Entities are ASCII: decoding first leaves them as they are.
      const QString text = QString::fromUtf8(value);
      if (std::memchr(value.data(), '&', static_cast<size_t>(value.size())) == nullptr) return text;
      return Unescape(text);
    } else {
      return Unescape(value);
    }
  }

  static QString Unescape(QStringView value) {
    const qsizetype amp = value.indexOf(u'&');
    if (amp < 0) return value.toString();
    QString out;
    out.reserve(value.size());
    out.append(value.left(amp));
    qsizetype p = amp;
    const qsizetype n = value.size();
    while (p < n) {
      const QChar c = value[p];
      if (c != u'&') {
        out.append(c);
        ++p;
        continue;
      }
      const qsizetype semi = value.indexOf(u';', p + 1);
      if (semi < 0) throw EQvError(QStringLiteral("Unexpected character in XML value, expected ;"));
      const QStringView entity = value.mid(p + 1, semi - p - 1);
      if (entity == u"amp") {
        out.append(u'&');
      } else if (entity == u"lt") {
        out.append(u'<');
      } else if (entity == u"gt") {
        out.append(u'>');
      } else if (entity == u"quot") {
        out.append(u'"');
      } else if (entity == u"apos") {
        out.append(u'\'');
      } else {
        out.append(value.mid(p, semi - p + 1));
      }
      p = semi + 1;
    }
    return out;
  }

  // Line feeds outside tags up to a position, counted only when an error needs
  // it. In the byte form every CR, LF or CR LF is one.
  int LineAt(qsizetype position) const {
    int line = 1;
    bool inTag = false;
    for (qsizetype i = 0; i < position; ++i) {
      const Ch c = FText[i];
      if (inTag) {
        if (c == u'>') inTag = false;
      } else if (c == u'<') {
        inTag = true;
      } else if (c == u'\n') {
        if (!kBytes || i == 0 || FText[i - 1] != u'\r') ++line;
      } else if (kBytes && c == u'\r') {
        ++line;
      }
    }
    return line;
  }

  // Nothing before upTo is looked at again: the pending text starts later.
  void Release(qsizetype upTo) {
#ifdef __linux__
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto base = reinterpret_cast<uintptr_t>(FText.data());
    const uintptr_t from = (base + static_cast<uintptr_t>(FReleased) + page - 1) / page * page;
    const uintptr_t to = (base + static_cast<uintptr_t>(upTo)) / page * page;
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
#endif
    FReleased = upTo;
  }

  struct Recent {
    Buffer Raw;
    QString Name;
  };

  static constexpr qsizetype kReleaseStep = qsizetype(1) << 20;
  View FText;
  bool FReleaseBehind = false;
  qsizetype FReleased = 0;
  TXMLNode* FRoot;
  TXMLNode* FCurrent = nullptr;
  std::vector<Frame> FFrames;
  std::vector<TXMLNode*> FKids;
  TBlockStream FLeaves;
  TBlockStream FInner;
  QString FOpenName;
  // The name as the open leaf's start tag has it, kept from release.
  View FOpenRaw;
  qsizetype FSegStart = -1;
  qsizetype FSegEnd = -1;
  bool FPendingInBuffer = false;
  Buffer FPending;
  QHash<Buffer, QString> FNames;
  static constexpr size_t kRecentSlots = 251;
  std::array<Recent, kRecentSlots> FRecent;
  static constexpr qsizetype kShortValue = 16;
  struct ValueSlot {
    Ch Raw[kShortValue];
    qsizetype Size = -1;
    QString Text;
  };
  static constexpr size_t kValueSlots = 509;
  std::array<ValueSlot, kValueSlots> FValues;
};

// ---------------------------------------------------------------------------
// TXMLDocument

TXMLDocument::TXMLDocument(const QString& AName) : FRoot(std::make_unique<TXMLNode>()) {
  FRoot->FName = AName;
}

namespace {
std::atomic<bool> gLeaveTreesToExit{false};
} // namespace

TXMLDocument::~TXMLDocument() {
  if (gLeaveTreesToExit.load(std::memory_order_relaxed)) (void)FRoot.release();
}

void TXMLDocument::LeaveTreesToExit() {
  gLeaveTreesToExit.store(true, std::memory_order_relaxed);
}

QString TXMLDocument::GetXML() {
  // The last text's size is a good guess for this one.
  const qsizetype guess = FXML.size();
  FXML = QString();
  FXML.reserve(guess + guess / 8 + 64);
  TTextSink out(FXML);
  WriteTree(out, FRoot.get());
  out.Finish();
  return FXML;
}

void TXMLDocument::SetXML(const QString& value) {
  FRoot->Clear();
  FXML = value;
  TXMLParser<QChar> parser(FXML, FRoot.get());
  parser.Run();
}

namespace {

// Windows-1252 for 0x80..0x9F; the rest of the 8-bit range is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeCp1252(const QByteArray& bytes) {
  QString out(bytes.size(), Qt::Uninitialized);
  QChar* dst = out.data();
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    *dst++ = QChar((b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : char16_t(b));
  }
  return out;
}

QString DecodeUtf16(const QByteArray& bytes, bool littleEndian) {
  const qsizetype count = bytes.size() / 2;
  QString out(count, Qt::Uninitialized);
  QChar* dst = out.data();
  const auto* src = reinterpret_cast<const unsigned char*>(bytes.constData());
  for (qsizetype i = 0; i < count; ++i) {
    const unsigned a = src[2 * i];
    const unsigned b = src[2 * i + 1];
    dst[i] = QChar(static_cast<char16_t>(littleEndian ? (a | (b << 8)) : ((a << 8) | b)));
  }
  // Unpaired surrogates cannot be stored as UTF-8; they become U+FFFD here rather
  // than "?" on the next save.
  for (qsizetype i = 0; i < count; ++i) {
    if (!dst[i].isSurrogate()) continue;
    if (dst[i].isHighSurrogate() && i + 1 < count && dst[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    dst[i] = QChar(QChar::ReplacementCharacter);
  }
  return out;
}

} // namespace

QString TXMLDocument::DecodeFileText(const QByteArray& bytes) {
  QString text;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
  } else if (bytes.startsWith("\xFF\xFE")) {
    text = DecodeUtf16(bytes.mid(2), true);
  } else if (bytes.startsWith("\xFE\xFF")) {
    text = DecodeUtf16(bytes.mid(2), false);
  } else {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8.decode(bytes);
    if (utf8.hasError()) text = DecodeCp1252(bytes);
  }
  return NormalizeLineBreaks(text);
}

QString TXMLDocument::NormalizeLineBreaks(const QString& text) {
  const qsizetype n = text.size();
  const QChar* data = text.constData();
  // One pass to find the first place that needs a change; most texts have none.
  qsizetype i = 0;
  for (; i < n; ++i) {
    const char16_t c = data[i].unicode();
    if (c == u'\r') {
      if (i + 1 < n && data[i + 1] == u'\n') {
        ++i;
        continue;
      }
      break;
    }
    if (c == u'\n') break;
  }
  if (i == n) {
    // Only CR LF pairs so far: at most the last line's break is missing.
    if (n == 0 || data[n - 1] == u'\n') return text;
    return text + QStringLiteral("\r\n");
  }

  QString out;
  out.reserve(n + n / 16 + 2);
  out.append(data, i);
  qsizetype lineStart = i;
  while (i < n) {
    const char16_t c = data[i].unicode();
    if (c == u'\r' || c == u'\n') {
      out.append(data + lineStart, i - lineStart);
      out.append(u"\r\n");
      i += (c == u'\r' && i + 1 < n && data[i + 1] == u'\n') ? 2 : 1;
      lineStart = i;
    } else {
      ++i;
    }
  }
  if (lineStart < n) {
    out.append(data + lineStart, n - lineStart);
    out.append(u"\r\n");
  }
  return out;
}

void TXMLDocument::LoadFromFile(const QString& fileName) {
  QByteArray bytes = ReadWholeFile(fileName);
  try {
    LoadBytes(std::move(bytes), true);
  } catch (const EQvError&) {
    // The pages read were given back: the message and XML() need the bytes again.
    bytes = QByteArray();
    LoadBytes(ReadWholeFile(fileName), false);
  }
}

void TXMLDocument::LoadFromBytes(QByteArray bytes) {
  LoadBytes(std::move(bytes), false);
}

void TXMLDocument::LoadBytes(QByteArray bytes, bool releaseBehind) {
  // UTF-8, the form every saved file has, is read straight from the bytes: the
  // decoded text would take twice their size, on top of them, while the tree
  // is built. A byte-order mark followed by another one is left to the text.
  QByteArrayView body(bytes);
  if (body.startsWith("\xEF\xBB\xBF")) body = body.sliced(3);
  if (!body.startsWith("\xEF\xBB\xBF") && body.isValidUtf8()) {
    FRoot->Clear();
    FXML = QString();
    TXMLParser<char> parser(body, FRoot.get());
    // Only a buffer of its own, and one large enough for it to matter.
    if (releaseBehind && bytes.isDetached() && bytes.size() >= (qsizetype(2) << 20))
      parser.ReleaseBehind();
    else
      releaseBehind = false;
    try {
      parser.Run();
    } catch (const EQvError&) {
      // As after a failed SetXML, XML() shows the text that was read.
      if (!releaseBehind) FXML = DecodeFileText(bytes);
      throw;
    }
    return;
  }
  // The bytes go as soon as they are decoded, and the text once the tree is
  // built from it.
  QString text = DecodeFileText(bytes);
  bytes = QByteArray();
  SetXML(text);
  text = QString();
  FXML = QString();
}

QByteArray TXMLDocument::SaveToBytes() {
  // The same bytes as the UTF-8 of the declaration and GetXML's text with its
  // line breaks normalised, written in one pass into one buffer.
  QByteArray bytes;
  bytes.reserve(1 << 16);
  bytes.append("\xEF\xBB\xBF");
  TUtf8Sink out(bytes);
  out.Put("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n");
  WriteTree(out, FRoot.get());
  out.Finish();
  return bytes;
}

void TXMLDocument::SaveToFile(const QString& fileName) {
  SaveXMLFileBytes(fileName, SaveToBytes());
}
