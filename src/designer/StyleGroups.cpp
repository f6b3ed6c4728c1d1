#include "designer/StyleGroups.h"

#include "foundation/Errors.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"

#include <QFileInfo>

namespace {
bool IsGroup(const TXMLNode* Node) {
  return Node->Name().compare(QLatin1String("ITEM"), Qt::CaseInsensitive) == 0;
}

void CopyChildren(const TXMLNode* Source, TXMLNode* Dest) {
  for (int i = 0; i < Source->Count(); ++i) {
    const TXMLNode* s = Source->Items(i);
    TXMLNode* d = Dest->AddChild(s->Name());
    d->SetValue(s->Value());
    CopyChildren(s, d);
  }
}
} // namespace

TStyleManager::TStyleManager(QString FileName) : FFileName(std::move(FileName)) {}

void TStyleManager::Open() {
  FCurrent = nullptr;
  FDocument.Root()->ClearChildren();
  if (QFileInfo::exists(FFileName)) {
    try {
      FDocument.LoadFromFile(FFileName);
    } catch (const std::exception&) {
      // An unreadable file is as good as none; saving writes a new one.
      FDocument.SetXML(QString());
    }
    // Another document under that name is not ours either.
    if (!FDocument.Root() ||
        FDocument.Root()->Name().compare(QLatin1String("STYLES"), Qt::CaseInsensitive) != 0)
      FDocument.SetXML(QString());
  }
  if (FDocument.Root()->Name().isEmpty()) FDocument.Root()->SetName(QStringLiteral("STYLES"));
  for (int i = 0; i < GroupCount() && !FCurrent; ++i)
    if (Group(i)->ReadBoolean(u"USERDEFAULT", false)) FCurrent = Group(i);
  EnsureGroup();
}

void TStyleManager::EnsureGroup() {
  if (GroupCount() == 0) {
    TXMLNode* g = FDocument.Root()->AddChild(QStringLiteral("ITEM"));
    g->WriteString(QStringLiteral("NAME"), DefaultGroupName());
    FCurrent = g;
  }
  if (!FCurrent) FCurrent = Group(0);
}

void TStyleManager::Save() {
  for (int i = 0; i < GroupCount(); ++i)
    Group(i)->WriteBoolean(QStringLiteral("USERDEFAULT"), Group(i) == FCurrent);
  FDocument.SaveToFile(FFileName);
}

int TStyleManager::GroupCount() const {
  int n = 0;
  const TXMLNode* root = FDocument.Root();
  for (int i = 0; root && i < root->Count(); ++i)
    if (IsGroup(root->Items(i))) ++n;
  return n;
}

TXMLNode* TStyleManager::Group(int Index) const {
  const TXMLNode* root = FDocument.Root();
  for (int i = 0; root && i < root->Count(); ++i)
    if (IsGroup(root->Items(i)) && Index-- == 0) return root->Items(i);
  return nullptr;
}

QStringList TStyleManager::GroupNames() const {
  QStringList names;
  for (int i = 0; i < GroupCount(); ++i) {
    const QString name = Group(i)->ReadString(u"NAME", QString());
    names << (name.isEmpty() ? QStringLiteral("*no name*") : name);
  }
  return names;
}

int TStyleManager::CurrentIndex() const {
  for (int i = 0; i < GroupCount(); ++i)
    if (Group(i) == FCurrent) return i;
  return -1;
}

void TStyleManager::SetCurrentIndex(int Index) {
  if (TXMLNode* g = Group(Index)) FCurrent = g;
}

QString TStyleManager::CurrentStyle() const {
  return FCurrent ? FCurrent->ReadString(u"NAME", QString()) : QStringLiteral("*no style*");
}

void TStyleManager::NewGroup(const QString& Name) {
  TXMLNode* g = FDocument.Root()->AddChild(QStringLiteral("ITEM"));
  g->WriteString(QStringLiteral("NAME"), Name);
  FCurrent = g;
}

void TStyleManager::RenameGroup(const QString& Name) {
  if (!FCurrent) return;
  FCurrent->WriteString(QStringLiteral("NAME"),
                        Name.trimmed().isEmpty() ? QStringLiteral("No name") : Name);
}

void TStyleManager::DeleteGroup() {
  if (!FCurrent) return;
  FDocument.Root()->DestroyNode(FCurrent);
  FCurrent = nullptr;
  EnsureGroup();
}

void TStyleManager::SaveFormatXML(TDesignObject* Object) {
  if (!Object) return;
  EnsureGroup();
  TXMLNode* kind = FCurrent->AddUnique(Object->TypeName());
  Object->WriteFormatXML(kind);
}

void TStyleManager::ApplyFormatXML(TDesignObject* Object) {
  if (!Object) return;
  TXMLNode* kind = FCurrent ? FCurrent->Find(Object->TypeName()) : nullptr;
  if (kind)
    Object->ReadFormatXML(kind);
  else
    Object->SetDefaultStyle();
}

QString TStyleManager::FormatFor(const TDesignObject* Object) const {
  const TXMLNode* kind = FCurrent && Object ? FCurrent->Find(Object->TypeName()) : nullptr;
  if (!kind || kind->Count() == 0) return {};
  // The same text GetFormatXML gives: a FORMAT element holding the values.
  TXMLDocument doc(QStringLiteral("FORMAT"));
  CopyChildren(kind, doc.Root());
  return doc.GetXML();
}

void TStyleManager::SaveSelection(TDesignPage* Page) {
  if (!Page) return;
  for (TDesignObject* o : Page->SelectedObjects())
    SaveFormatXML(o);
}

void TStyleManager::ApplySelection(TModelHolder& Holder, TDesignPage* Page) {
  if (!Page || Page->SelCount() == 0) return;
  Holder.SaveUndo(QStringLiteral("Change style"));
  // The list may change while objects take their styles; work on a copy.
  const QList<TDesignObject*> selected = Page->SelectedObjects();
  for (TDesignObject* o : selected)
    ApplyFormatXML(o);
  Holder.SetModified(true);
}
