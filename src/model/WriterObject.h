#pragma once
// Where validation and conversion report what they find. The validation and
// search writers build on this with their own lists and output.

#include <QString>
#include <QStringList>

class TInterfaceObject;

class TWriterObject {
public:
  virtual ~TWriterObject() = default;
  // Identifies the object the following messages are about.
  virtual void SetObjectName(const QString& Value) { FObjectName = Value; }
  const QString& ObjectName() const { return FObjectName; }
  virtual void RegisterDesignObject(TInterfaceObject*) {}
  // The page the following objects are found on; -1 for none.
  virtual void RegisterPage(int ID, const QString& Name) {
    FPageID = ID;
    FPageName = Name;
    FShowPage = true;
  }
  // A message of the conversion/validation message table by number.
  virtual void WriteMessage(int Index, const QStringList& Args) = 0;

protected:
  QString FObjectName;
  int FPageID = -1;
  QString FPageName;
  bool FShowPage = false;
};
