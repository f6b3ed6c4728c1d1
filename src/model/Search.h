#pragma once
// Text search over a model: every object text that contains the search
// string gives one result, its first matching line.

#include "model/ERObject.h"
#include "model/Validation.h"

class TSearchObject : public TWriterObject {
public:
  QString FText;
  bool FCaseSensitive = false;
  bool FActivePageOnly = false;
  bool FWholeWordsOnly = false;
  TDesignObjectTypes FObjectMask = 0; // none: every kind

  void RegisterObject(TInterfaceObject* AObject, TWriterObjectType Type);
  void WriteMessage(int, const QStringList&) override {}
  // Argument may hold several lines; only the first matching one is kept.
  void Find(const QString& Category, const QString& Argument);
  const QList<TWriterItem>& Items() const { return FItems; }

private:
  QList<TWriterItem> FItems;
  QString FObjectID;
  TWriterObjectType FType = wtNone;
};

// Model properties, domains and sequences first (only when searching every
// page of every kind), then the pages, each registered before its objects.
void SearchObjects(TModelHolder& Model, TSearchObject& Search);
