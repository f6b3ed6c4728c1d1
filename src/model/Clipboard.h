#pragma once
// Program-wide copy-and-paste stores of XML text, shared by every open model:
// one for design objects, one for domains, one for sequences and generators.

#include "model/WriterObject.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TXMLDocument;

class TClipboard {
public:
  void Clear() { FXML.clear(); }
  bool IsEmpty() const { return FXML.isEmpty(); }
  // A new document parsed from the text; raises the parser's error.
  std::unique_ptr<TXMLDocument> GetDocument() const;

  QString FXML;
};

// The three stores; they live for the whole run.
TClipboard& DesignObjectClipboard();
TClipboard& DomainClipboard();
TClipboard& SequenceClipboard();

// A fresh conversion report: what converting pasted objects had to change.
class TReportWriter : public TWriterObject {
public:
  struct TEntry {
    QString ObjectName;
    int Index = 0;
    QStringList Args;
  };
  void WriteMessage(int Index, const QStringList& Args) override {
    FEntries.append({FObjectName, Index, Args});
  }
  int Count() const { return FEntries.size(); }
  const QList<TEntry>& Entries() const { return FEntries; }

private:
  QList<TEntry> FEntries;
};
