#pragma once
// The version archive of a model: labelled snapshots listed, taken, edited,
// compared with the model, restored into it and deleted.

#include "model/Archive.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TModelHolder;
class TShellPrompts;

// The label and description of one archive.
class TfrmVersionEditor : public QDialog {
  Q_OBJECT

public:
  TfrmVersionEditor(QWidget* Parent, const TArchive& Archive);
  QLineEdit* LabelEdit() const { return FLabel; }
  QLineEdit* DescriptionEdit() const { return FDescription; }
  // The texts as typed (the label untrimmed).
  QString Label() const;
  QString Description() const;
  void accept() override;

private:
  QLineEdit* FLabel;
  QLineEdit* FDescription;
};

class TfrmVersionControl : public QDialog {
  Q_OBJECT

public:
  // ArchiveName need not exist yet; an existing file that is not an archive
  // throws before the window opens.
  TfrmVersionControl(QWidget* Parent, TShellPrompts& Prompts, TModelHolder* Holder,
                     const QString& ArchiveName);

  // The model window compares with a revision's model file (revision mode).
  std::function<void(const QString& ModelFile, const QString& DestName)> FOnCompare;
  // The model was marked modified (archive changes) or replaced (restore).
  std::function<void(bool Replaced)> FOnModelChanged;
  // The label and description of an archive; the version editor by default.
  std::function<bool(TArchive& Archive)> FEditArchive;

  TArchiveList& Archives() { return FArchiveList; }
  QTreeWidget* List() const { return FList; }
  QLabel* StatusLine() const { return FStatus; }
  const QString& ArchiveName() const { return FArchiveName; }
  TArchive* Selected() const;
  void Select(int Index);
  // The displayed date of an archive: the user's short format, or nothing.
  static QString DisplayDate(const TArchive& Archive);

  // The five commands; Compare, Restore and Delete act on the selected row.
  void ArchiveVersion();
  void EditSelected();
  void Compare();
  void Restore();
  void Delete();

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  void FillList(const TArchive* Select);
  void ShowStatus();
  void ModelChanged(bool Replaced);
  void EnableRowButtons();

  TShellPrompts& FPrompts;
  TModelHolder* FHolder;
  QString FArchiveName;
  TArchiveList FArchiveList;
  QTreeWidget* FList;
  QLabel* FStatus;
  std::array<QPushButton*, 3> FRowButtons{}; // Compare, Restore, Delete
};
