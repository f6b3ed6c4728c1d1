#pragma once
// Writing a document without building its tree. The writer function gets a
// root node as the tree route would; what it writes to that node and to the
// nodes AddChild gives goes straight into one buffer, in the exact text the
// tree would give. Each element is written whole before its next sibling
// starts, as the objects' WriteXML code does: a node takes writes while it is
// the last one opened under its parent. Where the function does what a stream
// cannot follow (a second value for a name already written, a value after
// children, a node written to after a later sibling), the document is written
// again through the tree, so the result never differs.
//
// Only the writing side of TXMLNode works on these nodes: AddChild, AddUnique,
// SetValue, WriteString/Integer/Boolean/Color/Float and WriteIniFile. They
// have no children to find or read back.

#include "foundation/XML.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

using TXMLWriteFunc = std::function<void(TXMLNode* Root)>;

// The text TXMLDocument(RootName).GetXML() gives once Write has filled the
// root. With no root name the text holds the root's elements only.
QString WriteXMLText(const TXMLWriteFunc& Write, const QString& RootName = QString());
// The file bytes TXMLDocument(RootName).SaveToBytes() gives once Write has
// filled the root.
QByteArray WriteXMLFileBytes(const TXMLWriteFunc& Write, const QString& RootName);
// Writes Bytes to the file atomically; on failure the error is reported once
// (ReportError) and EAbort is raised, as TXMLDocument::SaveToFile does.
void SaveXMLFileBytes(const QString& FileName, const QByteArray& Bytes);
// How often, since the process started, a write went through the tree after
// all (for the tests: the model's own writers never need it).
int XMLStreamFallbacks();

class TXMLStreamBase;

// The node the stream hands out; TXMLNode's writing methods pass on to it.
class TXMLStreamNode final : public TXMLNode {
public:
  TXMLStreamNode(TXMLStreamBase* Stream, int Depth);

  TXMLNode* StreamAddChild(const QString& tag);
  TXMLNode* StreamAddUnique(const QString& tag);
  void StreamSetValue(const QString& value);
  void StreamLeaf(const QString& tag, const QString& value);
  void StreamLeaf(const QString& tag, int32_t value);
  // A value that is plain ASCII without characters to escape.
  void StreamLeafAscii(const QString& tag, const char* value, int size);
  void StreamIniFile(const QString& tag, const TIniStructure& iniFile);

  int Depth() const { return FDepth; }

  // A plain deallocation, so that deleting runs this class's destructor: the
  // base's destroying delete knows only nodes of its own.
  static void operator delete(void* Node) { ::operator delete(Node); }

private:
  TXMLStreamBase* FStream;
  int FDepth;
};
