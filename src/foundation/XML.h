#pragma once
// The one XML model of the system: nested elements whose leaves carry text. It
// reads and writes exactly the subset the system produces; no attributes,
// comments or character references.

#include "foundation/Colors.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

class TIniStructure;

class TXMLNode {
public:
  explicit TXMLNode(TXMLNode* AOwner = nullptr);
  ~TXMLNode();
  TXMLNode(const TXMLNode&) = delete;
  TXMLNode& operator=(const TXMLNode&) = delete;

  // Nodes a parse made live in its blocks: deleting one gives its place back
  // there, and a block goes once all of its nodes have.
  static void operator delete(TXMLNode* node, std::destroying_delete_t);

  // Children
  int Count() const { return FCount; }
  TXMLNode* Items(int index) const {
    if (index < 0 || index >= FCount) OutOfRange();
    return FKids[index];
  }
  TXMLNode* operator[](int index) const { return Items(index); }
  int IndexOf(const TXMLNode* node) const;

  const QString& Name() const { return FName; }
  // Raises EQvError for a name the writer could not write back safely.
  void SetName(const QString& name);
  const QString& Value() const { return FValue; }
  void SetValue(const QString& value);
  bool Attribute() const { return FAttribute; }
  TXMLNode* Owner() const { return FOwner; }
  // Detaches from the old owner and appends as the new owner's last child.
  void SetOwner(TXMLNode* newOwner);

  void Clear();
  // Empties the list without freeing: the caller has taken the children over.
  void ClearChildren();

  TXMLNode* Find(QStringView tag) const;
  TXMLNode* AddChild(const QString& tag);
  TXMLNode* AddUnique(const QString& tag);
  void CopyAttr(const TXMLNode* source);
  void MoveNode(QStringView name, TXMLNode* dest);
  void MoveChildren(TXMLNode* dest);
  void RenameNode(QStringView oldName, const QString& newName);
  void DeleteNode(QStringView name);
  void DestroyNode(TXMLNode* node);

  QString ReadString(QStringView tag, const QString& def) const;
  int32_t ReadInteger(QStringView tag, int32_t def) const;
  bool ReadBoolean(QStringView tag, bool def) const;
  TColor ReadColor(QStringView tag, TColor def) const;
  double ReadFloat(QStringView tag, double def) const;

  void WriteString(const QString& tag, const QString& value);
  void WriteInteger(const QString& tag, int32_t value);
  void WriteBoolean(const QString& tag, bool value);
  void WriteColor(const QString& tag, TColor value);
  void WriteFloat(const QString& tag, double value);

  void WriteIniFile(const QString& tag, const TIniStructure& iniFile);
  void ReadIniFile(QStringView tag, TIniStructure& iniFile) const;

  // True when the writer can write the name and the parser reads it back as the
  // same element name. The empty name is allowed: the writer then writes the
  // children only.
  static bool IsValidName(QStringView name);
  // The element name AddChild gives tag (upper case); raises EQvError as
  // AddChild does for a name it cannot write.
  static QString ElementName(const QString& tag);
  // Whether Find(tag) takes an element of that name.
  static bool SameElementName(const QString& name, QStringView tag);

private:
  friend class TXMLDocument;
  friend class TXMLStreamNode;
  template <class> friend class TXMLParser;
  struct RawTag {};
  TXMLNode(TXMLNode* AOwner, const QString& name, RawTag);
  TXMLNode* AddRawChild(const QString& name);
  std::unique_ptr<TXMLNode> Detach(TXMLNode* node);
  [[noreturn]] static void OutOfRange();
  void AppendKid(TXMLNode* node);
  void EraseKid(int index);
  // Forgets the children without touching them.
  void ReleaseKids();

  QString FName;
  QString FValue;
  TXMLNode* FOwner = nullptr;
  // The children; a parse leaves them in one of its blocks (FCapacity 0),
  // the first change moves them to the heap.
  TXMLNode** FKids = nullptr;
  int FCount = 0;
  int FCapacity = 0;
  bool FAttribute = false;
  bool FInArena = false;
  // A node of a TXMLStream (XmlStream.h): what is written to it goes straight
  // to the stream's output instead of into children.
  bool FStreamed = false;
};

class TXMLDocument {
public:
  explicit TXMLDocument(const QString& AName = QString());
  ~TXMLDocument();
  TXMLDocument(const TXMLDocument&) = delete;
  TXMLDocument& operator=(const TXMLDocument&) = delete;

  TXMLNode* Root() const { return FRoot.get(); }
  const QString& XML() const { return FXML; }

  QString GetXML();
  // Raises EQvError with the parser's message; the tree keeps what was built.
  void SetXML(const QString& value);
  // Raises EQvError when the file cannot be read, or with the parser's message.
  void LoadFromFile(const QString& fileName);
  // The same for the bytes of a file: the tree SetXML builds from
  // DecodeFileText(bytes).
  void LoadFromBytes(QByteArray bytes);
  // On failure the error is reported once (ReportError) and EAbort is raised.
  void SaveToFile(const QString& fileName);

  // The file text as SaveToFile writes it, without writing it.
  QByteArray SaveToBytes();

  // For a process that ends right after its work: the trees of documents
  // destroyed from then on are left for the exit to give back at once rather
  // than freed node by node.
  static void LeaveTreesToExit();

  // Decodes file bytes as LoadFromFile does: byte-order mark, else strict UTF-8,
  // else Windows-1252; then every line ends with CR LF.
  static QString DecodeFileText(const QByteArray& bytes);
  // Each CR, LF or CR LF ends a line; every line, the last included, gets CR LF.
  static QString NormalizeLineBreaks(const QString& text);

private:
  // ReleaseBehind: bytes is a buffer of its own that the reader may give back
  // as it goes; an error is then raised without the text kept.
  void LoadBytes(QByteArray bytes, bool releaseBehind);

  QString FXML;
  std::unique_ptr<TXMLNode> FRoot;
};
