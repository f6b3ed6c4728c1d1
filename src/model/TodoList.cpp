#include "model/TodoList.h"

#include "foundation/XML.h"

void TTodoItem::ReadXML(const TXMLNode* Node) {
  FOwner = Node->ReadString(u"OWNER", FOwner);
  FCategory = Node->ReadString(u"CATEGORY", FCategory);
  FPriority = Node->ReadInteger(u"PRIORITY", FPriority);
  FDescription = Node->ReadString(u"DESCRIPTION", FDescription);
  FComments = Node->ReadString(u"COMMENTS", FComments);
  FCompleted = Node->ReadBoolean(u"COMPLETED", FCompleted);
}

void TTodoItem::WriteXML(TXMLNode* Node) const {
  TXMLNode* e = Node->AddChild(QStringLiteral("TODO"));
  e->WriteString(QStringLiteral("OWNER"), FOwner);
  e->WriteString(QStringLiteral("CATEGORY"), FCategory);
  e->WriteInteger(QStringLiteral("PRIORITY"), FPriority);
  e->WriteString(QStringLiteral("DESCRIPTION"), FDescription);
  e->WriteString(QStringLiteral("COMMENTS"), FComments);
  e->WriteBoolean(QStringLiteral("COMPLETED"), FCompleted);
}

TTodoItem* TTodoList::Add() {
  FItems.push_back(std::make_unique<TTodoItem>());
  return FItems.back().get();
}

void TTodoList::Delete(int Index) {
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

void TTodoList::GetOwners(QStringList& Strings) const {
  for (const auto& i : FItems)
    if (!Strings.contains(i->FOwner)) Strings.append(i->FOwner);
}

void TTodoList::GetCategories(QStringList& Strings) const {
  for (const auto& i : FItems)
    if (!Strings.contains(i->FCategory)) Strings.append(i->FCategory);
}

void TTodoList::ReadXML(const TXMLNode* Node) {
  Clear();
  const TXMLNode* list = Node ? Node->Find(u"TODOLIST") : nullptr;
  if (!list) return;
  for (int i = 0; i < list->Count(); ++i)
    Add()->ReadXML(list->Items(i));
}

void TTodoList::WriteXML(TXMLNode* Node) const {
  if (FItems.empty()) return;
  TXMLNode* list = Node->AddChild(QStringLiteral("TODOLIST"));
  for (const auto& i : FItems)
    i->WriteXML(list);
}
