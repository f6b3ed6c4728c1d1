#include "foundation/XmlStream.h"

#include "foundation/AtomicFile.h"
#include "foundation/Errors.h"
#include "foundation/IniFile.h"
#include "foundation/Utf8Out.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::atomic<int> gFallbacks{0};

// Raised inside the stream when the writer function does what only the tree
// can follow; the document is then written through the tree.
struct TStreamFallback {};

// Characters a value is looked at for: the escaped ones and line breaks.
constexpr std::array<bool, 64> kSpecial = [] {
  std::array<bool, 64> t{};
  for (char c : {'"', '&', '\'', '<', '>', '\r', '\n'})
    t[static_cast<size_t>(c)] = true;
  return t;
}();

inline bool Special(char16_t c) {
  return c < 64 && kSpecial[c];
}

// UTF-8 file bytes, written through a raw pointer: a model file is millions
// of short pieces. Unpaired surrogates become "?", as QString::toUtf8 has it;
// a pair never spans two pieces (each piece of a value ends before markup).
class TUtf8Out {
public:
  TUtf8Out() {
    FBuf.resize(1 << 16);
    FPos = FBuf.data();
    FEnd = FPos + FBuf.size();
  }

  void Ascii(const char* S, qsizetype N) {
    Room(N);
    std::memcpy(FPos, S, static_cast<size_t>(N));
    FPos += N;
  }
  template <size_t N> void Ascii(const char (&S)[N]) { Ascii(S, N - 1); }

  void Name(const QString& S) {
    Room(3 * S.size());
    const auto* p = reinterpret_cast<const char16_t*>(S.constData());
    const char16_t* end = p + S.size();
    while (p != end)
      Encode(p, end);
  }

  // Escaped, and every CR, LF or CR LF written as CR LF, as the file's line
  // breaks are normalised.
  void Value(const QString& S) {
    Room(6 * S.size());
    const auto* p = reinterpret_cast<const char16_t*>(S.constData());
    const char16_t* end = p + S.size();
    while (p != end) {
      const char16_t c = *p;
      if (c >= 0x80) {
        Encode(p, end);
        continue;
      }
      ++p;
      if (!Special(c)) {
        *FPos++ = static_cast<char>(c);
        continue;
      }
      switch (c) {
      case u'"':
        Put("&quot;", 6);
        break;
      case u'&':
        Put("&amp;", 5);
        break;
      case u'\'':
        Put("&apos;", 6);
        break;
      case u'<':
        Put("&lt;", 4);
        break;
      case u'>':
        Put("&gt;", 4);
        break;
      default: // CR or LF
        if (c == u'\r' && p != end && *p == u'\n') ++p;
        Put("\r\n", 2);
        break;
      }
    }
  }

  QByteArray Take() {
    FBuf.resize(FPos - FBuf.constData());
    return std::move(FBuf);
  }

  // A name as Name writes it, kept to be written again by Raw.
  using Encoded = QByteArray;
  static QByteArray Encode(const QString& S) {
    QByteArray out(3 * S.size(), Qt::Uninitialized);
    auto* begin = reinterpret_cast<unsigned char*>(out.data());
    auto* o = begin;
    const auto* p = reinterpret_cast<const char16_t*>(S.constData());
    const char16_t* end = p + S.size();
    while (p != end)
      o = PutUtf8(p, end, o);
    out.truncate(o - begin);
    return out;
  }
  void Raw(const QByteArray& S) { Ascii(S.constData(), S.size()); }

private:
  void Put(const char* S, size_t N) {
    std::memcpy(FPos, S, N);
    FPos += N;
  }

  // One character (a surrogate pair counts as one) from p, which moves on.
  void Encode(const char16_t*& p, const char16_t* end) {
    FPos = reinterpret_cast<char*>(PutUtf8(p, end, reinterpret_cast<unsigned char*>(FPos)));
  }

  void Room(qsizetype N) {
    if (FEnd - FPos >= N) return;
    const qsizetype used = FPos - FBuf.constData();
    FBuf.resize(std::max(FBuf.size() * 2, used + N + 4096));
    FPos = FBuf.data() + used;
    FEnd = FBuf.data() + FBuf.size();
  }

  QByteArray FBuf;
  char* FPos;
  char* FEnd;
};

// GetXML's text: UTF-16, escaped, line breaks kept as they are.
class TTextOut {
public:
  TTextOut() {
    FBuf.resize(1024);
    FPos = reinterpret_cast<char16_t*>(FBuf.data());
    FEnd = FPos + FBuf.size();
  }

  void Ascii(const char* S, qsizetype N) {
    Room(N);
    for (qsizetype i = 0; i < N; ++i)
      *FPos++ = static_cast<char16_t>(S[i]);
  }
  template <size_t N> void Ascii(const char (&S)[N]) { Ascii(S, N - 1); }

  void Name(const QString& S) {
    Room(S.size());
    std::memcpy(FPos, S.constData(), static_cast<size_t>(S.size()) * sizeof(char16_t));
    FPos += S.size();
  }

  void Value(const QString& S) {
    Room(6 * S.size());
    const auto* p = reinterpret_cast<const char16_t*>(S.constData());
    const char16_t* end = p + S.size();
    for (; p != end; ++p) {
      const char16_t c = *p;
      if (!Special(c) || c == u'\r' || c == u'\n') {
        *FPos++ = c;
        continue;
      }
      switch (c) {
      case u'"':
        Put(u"&quot;", 6);
        break;
      case u'&':
        Put(u"&amp;", 5);
        break;
      case u'\'':
        Put(u"&apos;", 6);
        break;
      case u'<':
        Put(u"&lt;", 4);
        break;
      default:
        Put(u"&gt;", 4);
        break;
      }
    }
  }

  QString Take() {
    FBuf.resize(FPos - reinterpret_cast<const char16_t*>(FBuf.constData()));
    return std::move(FBuf);
  }

  using Encoded = QString;
  static QString Encode(const QString& S) { return S; }
  void Raw(const QString& S) { Name(S); }

private:
  void Put(const char16_t* S, size_t N) {
    std::memcpy(FPos, S, N * sizeof(char16_t));
    FPos += N;
  }

  void Room(qsizetype N) {
    if (FEnd - FPos >= N) return;
    const qsizetype used = FPos - reinterpret_cast<const char16_t*>(FBuf.constData());
    FBuf.resize(std::max(FBuf.size() * 2, used + N + 1024));
    FPos = reinterpret_cast<char16_t*>(FBuf.data()) + used;
    FEnd = reinterpret_cast<char16_t*>(FBuf.data()) + FBuf.size();
  }

  QString FBuf;
  char16_t* FPos;
  char16_t* FEnd;
};

} // namespace

// The element order of the tree route: "<N/>" for an element with nothing,
// "<N>value</N>" for a value, "<N>" and a line break before the children of
// an element without a value (after the value when it has one), "</N>" after
// them; every element ends its line. A root without a name writes its
// children only.
class TXMLStreamBase {
public:
  virtual ~TXMLStreamBase() = default;
  virtual TXMLNode* AddChild(TXMLStreamNode* Node, const QString& Tag) = 0;
  virtual TXMLNode* AddUnique(TXMLStreamNode* Node, const QString& Tag) = 0;
  virtual void SetValue(TXMLStreamNode* Node, const QString& Value) = 0;
  virtual void Leaf(TXMLStreamNode* Node, const QString& Tag, const QString& Value) = 0;
  virtual void Leaf(TXMLStreamNode* Node, const QString& Tag, int32_t Value) = 0;
  virtual void LeafAscii(TXMLStreamNode* Node, const QString& Tag, const char* Value, int Size) = 0;
  virtual void IniFile(TXMLStreamNode* Node, const QString& Tag, const TIniStructure& Ini) = 0;
};

namespace {

template <class TOut> class TXMLStream final : public TXMLStreamBase {
public:
  TXMLStream(TOut& Out, const QString& RootName) : FOut(Out) {
    FOpen.push_back({NodeAt(0), RootName, kEmpty, 0, 0});
    if (!RootName.isEmpty()) {
      FOut.Ascii("<");
      FOut.Name(RootName);
    }
  }

  TXMLNode* Root() { return FOpen.front().Node; }

  void Finish() {
    while (!FOpen.empty())
      Close();
  }

  TXMLNode* AddChild(TXMLStreamNode* Node, const QString& Tag) override {
    const TTagSlot& tag = TagOf(Tag);
    const int depth = Node->Depth() + 1;
    TLevel& parent = Open(Node);
    StartChild(parent);
    FOut.Ascii("<");
    FOut.Raw(tag.Form);
    NameWritten(parent, tag.Name);
    TXMLStreamNode* child = NodeAt(depth);
    FOpen.push_back({child, tag.Name, kEmpty, FNames.size(), 0});
    return child;
  }

  TXMLNode* AddUnique(TXMLStreamNode* Node, const QString& Tag) override {
    if (Written(Open(Node), Tag)) throw TStreamFallback{};
    return AddChild(Node, Tag);
  }

  void SetValue(TXMLStreamNode* Node, const QString& Value) override {
    TLevel& level = Open(Node);
    // The root without a name writes its children only.
    if (level.Name.isEmpty()) return;
    if (level.State != kEmpty) throw TStreamFallback{};
    FOut.Ascii(">");
    FOut.Value(Value);
    level.State = kValued;
  }

  void Leaf(TXMLStreamNode* Node, const QString& Tag, const QString& Value) override {
    const TTagSlot& tag = StartLeaf(Node, Tag);
    FOut.Value(Value);
    EndLeaf(tag);
  }

  void Leaf(TXMLStreamNode* Node, const QString& Tag, int32_t Value) override {
    const TTagSlot& tag = StartLeaf(Node, Tag);
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, Value).ptr;
    FOut.Ascii(digits, end - digits);
    EndLeaf(tag);
  }

  void LeafAscii(TXMLStreamNode* Node, const QString& Tag, const char* Value, int Size) override {
    const TTagSlot& tag = StartLeaf(Node, Tag);
    FOut.Ascii(Value, Size);
    EndLeaf(tag);
  }

  void IniFile(TXMLStreamNode* Node, const QString& Tag, const TIniStructure& Ini) override {
    // A settings structure is small: the tree gives it the names and values it
    // keeps (a repeated entry name keeps one element), and it is copied out.
    TXMLNode tree;
    tree.WriteIniFile(Tag, Ini);
    for (int i = 0; i < tree.Count(); ++i)
      Copy(Node, tree.Items(i));
  }

private:
  enum TState { kEmpty, kValued, kParent };
  struct TLevel {
    TXMLStreamNode* Node;
    QString Name;
    TState State;
    size_t FirstName;     // where its children's names start in FNames
    uint64_t Lengths = 0; // a bit for each length of those names, modulo 64
  };

  static uint64_t LengthBit(qsizetype Size) { return uint64_t(1) << (Size & 63); }

  void NameWritten(TLevel& Level, const QString& Name) {
    FNames.push_back(Name);
    Level.Lengths |= LengthBit(Name.size());
  }

  // The node's element, open, with the elements under it closed.
  TLevel& Open(TXMLStreamNode* Node) {
    const auto depth = static_cast<size_t>(Node->Depth());
    if (depth >= FOpen.size() || FOpen[depth].Node != Node) throw TStreamFallback{};
    while (FOpen.size() > depth + 1)
      Close();
    return FOpen.back();
  }

  void StartChild(TLevel& Level) {
    if (Level.State == kEmpty && !Level.Name.isEmpty()) FOut.Ascii(">\r\n");
    Level.State = kParent;
  }

  // Whether a child of Level is already the element Find(Tag) would take.
  bool Written(const TLevel& Level, const QString& Tag) const {
    // A name of another length is never the same: most tags end here.
    if (!(Level.Lengths & LengthBit(Tag.size()))) return false;
    for (size_t i = Level.FirstName; i < FNames.size(); ++i)
      if (TXMLNode::SameElementName(FNames[i], Tag)) return true;
    return false;
  }

  // The writers pass the same few tags again and again, nearly all of them
  // literals: a tag's element name and its written form are kept. The set of
  // slots is picked by the tag's address, a slot taken only for the same
  // text; a set keeps the tags it met last, first the latest. One slot per
  // address missed on every column when two of its tags shared a slot.
  struct TTagSlot {
    QString Tag;
    QString Name;
    typename TOut::Encoded Form;
  };

  const TTagSlot& TagOf(const QString& Tag) {
    const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(Tag.constData()));
    const auto set = static_cast<size_t>(
        ((address ^ static_cast<uint64_t>(Tag.size())) * 0x9E3779B97F4A7C15ull) >> kSetShift);
    TTagSlot* ways = &FTags[set * kTagWays];
    for (size_t i = 0; i < kTagWays; ++i) {
      const TTagSlot& slot = ways[i];
      // An element name is never empty: an empty slot holds nothing yet.
      if (slot.Name.isEmpty()) break;
      if (slot.Tag.size() == Tag.size() && QStringView(slot.Tag) == QStringView(Tag)) {
        if (i > 0) std::rotate(ways, ways + i, ways + i + 1);
        return ways[0];
      }
    }
    // The slot met longest ago makes room in front.
    std::rotate(ways, ways + kTagWays - 1, ways + kTagWays);
    TTagSlot& slot = ways[0];
    // Copies of its own: a tag over raw data may change after the call.
    QString tag(Tag.constData(), Tag.size());
    QString name = TXMLNode::ElementName(tag);
    slot.Form = TOut::Encode(name);
    slot.Name = std::move(name);
    slot.Tag = std::move(tag);
    return slot;
  }

  // The slot stays as it is until EndLeaf: only the value is written between.
  const TTagSlot& StartLeaf(TXMLStreamNode* Node, const QString& Tag) {
    TLevel& level = Open(Node);
    // The tree would give the element already written its new value.
    if (Written(level, Tag)) throw TStreamFallback{};
    const TTagSlot& tag = TagOf(Tag);
    StartChild(level);
    FOut.Ascii("<");
    FOut.Raw(tag.Form);
    FOut.Ascii(">");
    NameWritten(level, tag.Name);
    return tag;
  }

  void EndLeaf(const TTagSlot& Tag) {
    FOut.Ascii("</");
    FOut.Raw(Tag.Form);
    FOut.Ascii(">\r\n");
  }

  void Close() {
    const TLevel& level = FOpen.back();
    if (!level.Name.isEmpty()) {
      if (level.State == kEmpty) {
        FOut.Ascii("/>\r\n");
      } else {
        FOut.Ascii("</");
        FOut.Name(level.Name);
        FOut.Ascii(">\r\n");
      }
    }
    FNames.resize(level.FirstName);
    FOpen.pop_back();
  }

  void Copy(TXMLStreamNode* Parent, const TXMLNode* Source) {
    auto* node = static_cast<TXMLStreamNode*>(AddChild(Parent, Source->Name()));
    if (Source->Attribute()) SetValue(node, Source->Value());
    for (int i = 0; i < Source->Count(); ++i)
      Copy(node, Source->Items(i));
  }

  // Two nodes take turns at each depth, so that a write to the sibling before
  // the open one is seen for what it is.
  TXMLStreamNode* NodeAt(int Depth) {
    const auto d = static_cast<size_t>(Depth);
    if (FTurn.size() <= d) {
      FTurn.resize(d + 1, 0);
      FNodes.resize(2 * (d + 1));
    }
    auto& slot = FNodes[2 * d + FTurn[d]];
    FTurn[d] ^= 1;
    if (!slot) slot = std::make_unique<TXMLStreamNode>(this, Depth);
    return slot.get();
  }

  static constexpr size_t kTagWays = 4;
  static constexpr int kSetBits = 7;
  static constexpr int kSetShift = 64 - kSetBits;
  TOut& FOut;
  std::array<TTagSlot, (size_t(1) << kSetBits) * kTagWays> FTags;
  std::vector<TLevel> FOpen;
  std::vector<QString> FNames;
  std::vector<std::unique_ptr<TXMLStreamNode>> FNodes;
  std::vector<unsigned char> FTurn;
};

template <class TOut> void Stream(TOut& Out, const TXMLWriteFunc& Write, const QString& RootName) {
  TXMLStream<TOut> stream(Out, RootName);
  Write(stream.Root());
  stream.Finish();
}

} // namespace

TXMLStreamNode::TXMLStreamNode(TXMLStreamBase* Stream, int Depth) : FStream(Stream), FDepth(Depth) {
  FStreamed = true;
}

TXMLNode* TXMLStreamNode::StreamAddChild(const QString& tag) {
  return FStream->AddChild(this, tag);
}

TXMLNode* TXMLStreamNode::StreamAddUnique(const QString& tag) {
  return FStream->AddUnique(this, tag);
}

void TXMLStreamNode::StreamSetValue(const QString& value) {
  FStream->SetValue(this, value);
}

void TXMLStreamNode::StreamLeaf(const QString& tag, const QString& value) {
  FStream->Leaf(this, tag, value);
}

void TXMLStreamNode::StreamLeaf(const QString& tag, int32_t value) {
  FStream->Leaf(this, tag, value);
}

void TXMLStreamNode::StreamLeafAscii(const QString& tag, const char* value, int size) {
  FStream->LeafAscii(this, tag, value, size);
}

void TXMLStreamNode::StreamIniFile(const QString& tag, const TIniStructure& iniFile) {
  FStream->IniFile(this, tag, iniFile);
}

namespace {
// The stream's result, or the tree's where the writer went out of order.
template <class TOut, class TFromTree>
auto StreamOrTree(TOut& Out, const TXMLWriteFunc& Write, const QString& RootName,
                  TFromTree FromTree) {
  try {
    Stream(Out, Write, RootName);
    return Out.Take();
  } catch (const TStreamFallback&) {
    gFallbacks.fetch_add(1, std::memory_order_relaxed);
  }
  TXMLDocument doc(RootName);
  Write(doc.Root());
  return FromTree(doc);
}
} // namespace

QString WriteXMLText(const TXMLWriteFunc& Write, const QString& RootName) {
  TTextOut out;
  return StreamOrTree(out, Write, RootName, [](TXMLDocument& Doc) { return Doc.GetXML(); });
}

QByteArray WriteXMLFileBytes(const TXMLWriteFunc& Write, const QString& RootName) {
  TUtf8Out out;
  out.Ascii("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n");
  return StreamOrTree(out, Write, RootName, [](TXMLDocument& Doc) { return Doc.SaveToBytes(); });
}

void SaveXMLFileBytes(const QString& FileName, const QByteArray& Bytes) {
  try {
    WriteFileAtomic(FileName, Bytes);
  } catch (const EQvError& e) {
    ReportError(e.Message());
    Abort();
  }
}

int XMLStreamFallbacks() {
  return gFallbacks.load(std::memory_order_relaxed);
}
