#pragma once
// Views: the shared view definition (its SELECT statement and the columns read
// from it) and the view's box on a page.

#include "model/ERObject.h"

#include <memory>

class TDbViewColumn : public TDataObject {
  QV_INTERFACE_CLASS(TDbViewColumn)
public:
  explicit TDbViewColumn(TInterfaceCollection* AOwner) : TDataObject(AOwner) {}
  QString TypeName() const override { return QStringLiteral("View Column"); }
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;

  QString FComment;
};

class TDbViewColumns : public TDataCollection {
public:
  explicit TDbViewColumns(TInterfaceControl* ADesigner)
      : TDataCollection(ADesigner, QStringLiteral("COLUMNS"), TDbViewColumn::ClassType()) {}
  TDbViewColumn* Items(int Index) const {
    return static_cast<TDbViewColumn*>(TInterfaceCollection::Items(Index));
  }
  TDbViewColumn* AddColumn(const QString& AName, const QString& AComment);
};

class TViewData : public TObjectData {
public:
  explicit TViewData(TObjectDataList* AOwner);
  ~TViewData() override;
  static TObjectData* Create(TObjectDataList* AOwner) { return new TViewData(AOwner); }

  void ReadXML(TXMLNode* Node, bool ReadID) override;
  void WriteXML(TXMLNode* Node) override;

  TDbViewColumns* Columns() const { return FColumns.get(); }
  // Rebuilds the columns from the select list of FSQL. Never fails: what it
  // cannot read ends the list where it got to.
  void SQLExtractColumns();

  QString FSQL;

private:
  std::unique_ptr<TDbViewColumns> FColumns;
};

// The items of the select list of a statement, as SQLExtractColumns reads them.
QStringList ExtractSelectColumns(const QString& SQL);

class TDbView : public THeaderBoxObject {
  QV_INTERFACE_CLASS(TDbView)
public:
  explicit TDbView(TDesignObjectList* AOwner);

  QString TypeName() const override { return QStringLiteral("View"); }
  QString ScriptValue(const QString& Tag) override;
  TObjectDataList* DataList() const override;
  void SetDefaultStyle() override;
  bool CompareName(TDesignObject* AObject) const override;
  TInterfaceObject* CopyInstance(TInterfaceCollection* AOwner) override;
  void Translate(TSchema2* Dest, TWriterObject* Writer) override;
  void ReadXML(TXMLNode* Node) override;
  void WriteXML(TXMLNode* Node) override;

  TViewData* ViewData() const { return static_cast<TViewData*>(FObjectData); }

  bool FGenerateDB = true;
};

// View code moved between definitions whose create-view templates disagree on
// who ends the statement: the code gains a %TERM% marker or loses its own
// terminator, so that the statement ends exactly once on the new target.
QString AdaptViewTerminator(const QString& Code, const TSchema2& From, const TSchema2& To);
