#pragma once
// The conversion report: what converting a model to another target changed or
// could not keep, one entry per message, stamped with the reporting object.

#include "model/WriterObject.h"
#include "schema/DatatypeConversion.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TConversionReportItem {
  TConversionSeverity Severity = csHint;
  int Index = 0;
  QString ObjectName; // as the object identified itself ("TABLE.COLUMN")
  QString ObjectID;   // identifier of the registered object; empty for none
  int PageID = -1;
  QString PageName;
  QString Text; // the formatted message
};

class TConversionReport : public TWriterObject {
public:
  // None clears the registration, for messages about the model as a whole.
  void RegisterDesignObject(TInterfaceObject* AObject) override;
  // A number the conversion table lacks is kept as the error "Unknown error".
  void WriteMessage(int Index, const QStringList& Args) override;

  bool IsEmpty() const { return FItems.isEmpty(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  const QList<TConversionReportItem>& Items() const { return FItems; }
  int Hints() const { return FCounts[csHint]; }
  int Warnings() const { return FCounts[csWarning]; }
  int Errors() const { return FCounts[csError]; }
  void Clear();

  // "hint", "warning" or "error".
  static QString SeverityName(TConversionSeverity Severity);
  // One line per entry: severity, number, object and text, separated by tabs.
  QStringList Lines() const;

private:
  QList<TConversionReportItem> FItems;
  QString FObjectID;
  int FCounts[3] = {0, 0, 0};
};
