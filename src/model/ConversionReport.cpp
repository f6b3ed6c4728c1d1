#include "model/ConversionReport.h"

#include "model/InterfaceObject.h"

void TConversionReport::RegisterDesignObject(TInterfaceObject* AObject) {
  FObjectID = AObject ? AObject->GetID() : QString();
}

void TConversionReport::WriteMessage(int Index, const QStringList& Args) {
  TConversionReportItem item;
  item.Index = Index;
  item.ObjectName = FObjectName;
  item.ObjectID = FObjectID;
  item.PageID = FPageID;
  item.PageName = FPageName;
  if (const TConversionMessage* m = FindConversionMessage(Index)) {
    item.Severity = m->Severity;
    item.Text = FormatConversionMessage(Index, Args);
  } else {
    item.Severity = csError;
    item.Text = QStringLiteral("Unknown error");
  }
  ++FCounts[item.Severity];
  FItems.append(item);
}

void TConversionReport::Clear() {
  FItems.clear();
  FCounts[csHint] = FCounts[csWarning] = FCounts[csError] = 0;
}

QString TConversionReport::SeverityName(TConversionSeverity Severity) {
  switch (Severity) {
  case csHint:
    return QStringLiteral("hint");
  case csWarning:
    return QStringLiteral("warning");
  case csError:
    return QStringLiteral("error");
  }
  return QString();
}

namespace {
// Names and arguments come from the model: a line break or tab inside one
// must not split an entry or shift its fields.
QString OneLine(QString S) {
  for (QChar& c : S)
    if (c == u'\r' || c == u'\n' || c == u'\t') c = u' ';
  return S;
}
} // namespace

QStringList TConversionReport::Lines() const {
  QStringList lines;
  for (const TConversionReportItem& item : FItems)
    lines.append(SeverityName(item.Severity) + QLatin1Char('\t') + QString::number(item.Index) +
                 QLatin1Char('\t') + OneLine(item.ObjectName) + QLatin1Char('\t') +
                 OneLine(item.Text));
  return lines;
}
