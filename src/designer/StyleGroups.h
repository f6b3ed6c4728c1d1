#pragma once
// Named groups of object styles, kept per user in "Styles.xml": a group holds
// one stored appearance (format XML) per kind of design object. One group is
// the current one; saving and applying styles work on it.

#include "foundation/XML.h"

#include <QString>
#include <QStringList>

class TDesignObject;
class TDesignPage;
class TModelHolder;

class TStyleManager {
public:
  // FileName: the groups' file, usually "Styles.xml" in the user configuration folder.
  explicit TStyleManager(QString FileName);

  const QString& FileName() const { return FFileName; }
  // Loads the file when it exists; an unreadable file leaves no groups. The
  // current group is the one marked as the user's default, else the first;
  // without any group a default group is made.
  void Open();
  // Marks the current group as the user's default and writes the file.
  void Save();

  int GroupCount() const;
  // The groups' names in file order, "*no name*" for a group without one.
  QStringList GroupNames() const;
  int CurrentIndex() const;
  void SetCurrentIndex(int Index);
  // The current group's name, or "*no style*".
  QString CurrentStyle() const;

  // A new group, made current.
  void NewGroup(const QString& Name);
  // Renames the current group; a blank name becomes "No name".
  void RenameGroup(const QString& Name);
  // Removes the current group; the first remaining one (or a new default
  // group) becomes current.
  void DeleteGroup();

  // The object's appearance stored under its kind in the current group
  // (replacing what an earlier object of that kind left there).
  void SaveFormatXML(TDesignObject* Object);
  // The appearance stored for the object's kind, or the kind's default style.
  void ApplyFormatXML(TDesignObject* Object);
  // The stored appearance for the object's kind as text; empty when none.
  QString FormatFor(const TDesignObject* Object) const;

  // For every selected object of Page, in selection order. Applying records
  // the undo step "Change style" first and marks the model modified.
  void SaveSelection(TDesignPage* Page);
  void ApplySelection(TModelHolder& Holder, TDesignPage* Page);

  static QString DefaultGroupName() { return QStringLiteral("* Default Style Group"); }

private:
  void EnsureGroup();
  TXMLNode* Group(int Index) const;

  QString FFileName;
  TXMLDocument FDocument{QStringLiteral("STYLES")};
  TXMLNode* FCurrent = nullptr;
};
