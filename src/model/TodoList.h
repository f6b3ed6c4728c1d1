#pragma once
// The model's to-do list: plain items the designer keeps with the model.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TXMLNode;

struct TTodoItem {
  QString FOwner;
  QString FCategory;
  int FPriority = 0;
  QString FDescription;
  QString FComments;
  bool FCompleted = false;

  void ReadXML(const TXMLNode* Node);
  void WriteXML(TXMLNode* Node) const;
};

class TTodoList {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TTodoItem* Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }
  TTodoItem* Add();
  void Delete(int Index);
  void Clear() { FItems.clear(); }
  // Every distinct owner (category) in item order, skipping values already in Strings.
  void GetOwners(QStringList& Strings) const;
  void GetCategories(QStringList& Strings) const;
  void ReadXML(const TXMLNode* Node);
  void WriteXML(TXMLNode* Node) const;

private:
  std::vector<std::unique_ptr<TTodoItem>> FItems;
};
