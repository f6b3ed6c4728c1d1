/*
 * Shows the archives stored in one archive file as a list beside the model, and provides a small
 * editor for an archive's label and description. The window loads the file when it is built and
 * shows one row per archive, in list order. Every button and the double click go through Guarded,
 * so errors raised by a command never leave the Qt slot. Each change to the list goes through
 * ChangeAndSave on the archive file. ModelChanged then marks the model as modified or reports it
 * as replaced, and FillList rebuilds the rows and reselects the archive that was touched.
 */
#include "shell/VersionControl.h"

#include "foundation/Errors.h"
#include "model/InterfaceControl.h"
#include "shell/Prompts.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Wraps a command for use as a slot. EAbort means the user cancelled, so it is dropped without a
// message. EQvError is shown through ReportError. Other exception types are not caught here.
template <class Fn> auto Guarded(Fn Work) {
  return [Work] {
    try {
      Work();
    } catch (const EAbort&) {
    } catch (const EQvError& e) {
      ReportError(e.Message());
    }
  };
}
} // namespace

// ---------------------------------------------------------------- editor

TfrmVersionEditor::TfrmVersionEditor(QWidget* Parent, const TArchive& Archive) : QDialog(Parent) {
  setObjectName(QStringLiteral("frmVersionEditor"));
  setWindowTitle(QStringLiteral("Version Properties"));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral(" Archive ID "), this);
  auto* form = new QFormLayout(group);
  // Both edits start from the archive's current texts, so the dialog opens with whatever label and
  // description the archive already holds.
  FLabel = new QLineEdit(Archive.FVersion, group);
  FLabel->setObjectName(QStringLiteral("edtVersion"));
  FDescription = new QLineEdit(Archive.FDescription, group);
  FDescription->setObjectName(QStringLiteral("edtDescription"));
  form->addRow(QStringLiteral("Version Label"), FLabel);
  form->addRow(QStringLiteral("Description"), FDescription);
  layout->addWidget(group);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmVersionEditor::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TfrmVersionEditor::reject);
  layout->addWidget(buttons);
}

QString TfrmVersionEditor::Label() const {
  return FLabel->text();
}

QString TfrmVersionEditor::Description() const {
  return FDescription->text();
}

void TfrmVersionEditor::accept() {
  // Only the label is required, and only a label that is empty after trimming counts as missing.
  // For example, "  " is refused, while " v2 " passes and Label() returns it untrimmed.
  if (FLabel->text().trimmed().isEmpty()) {
    FLabel->setFocus();
    ReportError(QStringLiteral("Version label is required"));
    // Returning without calling QDialog::accept keeps the dialog open, with focus on the label, so
    // the user can correct it.
    return;
  }
  QDialog::accept();
}

// ---------------------------------------------------------------- window

TfrmVersionControl::TfrmVersionControl(QWidget* Parent, TShellPrompts& Prompts,
                                       TModelHolder* Holder, const QString& ArchiveName)
    : QDialog(Parent), FPrompts(Prompts), FHolder(Holder), FArchiveName(ArchiveName) {
  setObjectName(QStringLiteral("frmVersionControl"));
  setWindowTitle(QStringLiteral("Version Control"));
  resize(640, 380);
  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("lvwArchives"));
  FList->setRootIsDecorated(false);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setHeaderLabels(
      {QStringLiteral("Date"), QStringLiteral("Version"), QStringLiteral("Description")});
  body->addWidget(FList, 1);
  auto* buttons = new QVBoxLayout;
  // Builds one command button and wraps its handler with Guarded. autoDefault is off, so no
  // command button becomes the dialog's default button.
  const auto button = [&](const char* Name, const char* Text, auto Work) {
    auto* b = new QPushButton(QString::fromLatin1(Text), this);
    b->setObjectName(QString::fromLatin1(Name));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, Guarded(Work));
    buttons->addWidget(b);
    return b;
  };
  button("btnArchive", "Archive Version", [this] { ArchiveVersion(); });
  // Compare, Restore and Delete are kept in this fixed order so that EnableRowButtons can switch
  // all three together.
  FRowButtons = {button("btnCompare", "Compare", [this] { Compare(); }),
                 button("btnRestore", "Restore", [this] { Restore(); }),
                 button("btnDelete", "Delete", [this] { Delete(); })};
  buttons->addStretch();
  button("btnClose", "Close", [this] { accept(); });
  body->addLayout(buttons);
  layout->addLayout(body, 1);
  FStatus = new QLabel(this);
  FStatus->setObjectName(QStringLiteral("lblArchiveFile"));
  // A minimum width of one lets the label shrink below the width of its text, because ShowStatus
  // elides the path to fit.
  FStatus->setMinimumWidth(1);
  layout->addWidget(FStatus);
  // A double click on a row edits that archive's label and description.
  connect(FList, &QTreeWidget::itemDoubleClicked, this, Guarded([this] { EditSelected(); }));
  // The row commands do nothing without a row: offer them only with one.
  connect(FList, &QTreeWidget::itemSelectionChanged, this, [this] { EnableRowButtons(); });

  // The default editor copies the label and description back only when the user presses OK, so a
  // cancelled editor leaves the archive untouched. Callers may assign a different FEditArchive.
  FEditArchive = [this](TArchive& Archive) {
    TfrmVersionEditor editor(this, Archive);
    if (editor.exec() != QDialog::Accepted) return false;
    Archive.FVersion = editor.Label();
    Archive.FDescription = editor.Description();
    return true;
  };
  // When the file does not exist, the list simply starts empty.
  if (QFileInfo::exists(FArchiveName)) FArchiveList.LoadFromFile(FArchiveName);
  ShowStatus();
  FillList(nullptr);
  // No row is selected after the first fill, so the three row buttons start disabled.
  EnableRowButtons();
}

void TfrmVersionControl::EnableRowButtons() {
  const bool row = Selected() != nullptr;
  for (QPushButton* b : FRowButtons)
    b->setEnabled(row);
}

QString TfrmVersionControl::DisplayDate(const TArchive& Archive) {
  // An archive with no stored date text gets an empty cell instead of a converted empty date.
  if (Archive.FDate.isEmpty()) return QString();
  return QLocale().toString(Archive.Date(), QLocale::ShortFormat);
}

// Rows are rebuilt in list order, so a row's index equals its archive's index; Selected and Select
// depend on that. Select is compared by address, so nullptr, or an archive not in the list, leaves
// no row current.
void TfrmVersionControl::FillList(const TArchive* Select) {
  FList->clear();
  for (int i = 0; i < FArchiveList.Count(); ++i) {
    const TArchive* a = FArchiveList.Items(i);
    auto* row = new QTreeWidgetItem({DisplayDate(*a), a->FVersion, a->FDescription});
    FList->addTopLevelItem(row);
    if (a == Select) {
      FList->setCurrentItem(row);
      FList->scrollToItem(row);
    }
  }
}

TArchive* TfrmVersionControl::Selected() const {
  QTreeWidgetItem* row = FList->currentItem();
  // The current item can stay set after the selection has been cleared, so both conditions must
  // hold before a row counts as selected.
  if (!row || !row->isSelected()) return nullptr;
  const int index = FList->indexOfTopLevelItem(row);
  return index >= 0 && index < FArchiveList.Count() ? FArchiveList.Items(index) : nullptr;
}

void TfrmVersionControl::Select(int Index) {
  // Indexes out of range are ignored. For example, Select(-1) on a list of three rows leaves the
  // current row unchanged.
  if (Index >= 0 && Index < FList->topLevelItemCount())
    FList->setCurrentItem(FList->topLevelItem(Index));
}

void TfrmVersionControl::ShowStatus() {
  const QString text = QLatin1Char(' ') + FArchiveName;
  FStatus->setToolTip(FArchiveName);
  // The path is elided in the middle to the label's width, but never to less than 40 pixels, so a
  // label that has not been laid out yet still shows part of the path.
  FStatus->setText(
      FStatus->fontMetrics().elidedText(text, Qt::ElideMiddle, qMax(40, FStatus->width())));
}

void TfrmVersionControl::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  // The elided text depends on the width, so it is rebuilt after every resize.
  ShowStatus();
}

void TfrmVersionControl::ModelChanged(bool Replaced) {
  // Archive edits only mark the model as modified. A restore replaced the model itself, so the
  // holder is not marked and listeners receive Replaced as true.
  if (!Replaced) FHolder->SetModified(true);
  if (FOnModelChanged) FOnModelChanged(Replaced);
}

void TfrmVersionControl::ArchiveVersion() {
  std::unique_ptr<TArchive> archive = TArchiveList::TakeSnapshot(*FHolder);
  // When the editor is cancelled, the snapshot is freed and the archive file is not opened.
  if (!FEditArchive(*archive)) return;
  TArchive* added = nullptr;
  // A failed save leaves the list as the file is, without the new archive.
  FArchiveList.ChangeAndSave(FArchiveName,
                             [&](TArchiveList& List) { added = List.Add(std::move(archive)); });
  // If ChangeAndSave throws, Guarded reports the error and both ModelChanged and FillList are
  // skipped.
  ModelChanged(false);
  FillList(added);
}

void TfrmVersionControl::EditSelected() {
  TArchive* archive = Selected();
  if (!archive) return;
  // The archive is edited through a copy, so a cancelled editor changes nothing in the list.
  TArchive edited = *archive;
  if (!FEditArchive(edited)) return;
  // The same index is used to apply the change inside ChangeAndSave and to pick the row to select
  // afterwards.
  const int index = FArchiveList.IndexOf(archive);
  FArchiveList.ChangeAndSave(FArchiveName, [&](TArchiveList& List) {
    List.Items(index)->FVersion = edited.FVersion;
    List.Items(index)->FDescription = edited.FDescription;
  });
  ModelChanged(false);
  FillList(FArchiveList.Items(index));
}

void TfrmVersionControl::Compare() {
  TArchive* archive = Selected();
  // Without an FOnCompare handler set, the command does nothing.
  if (!archive || !FOnCompare) return;
  const QString name = ArchiveCompareName(*archive, DisplayDate(*archive));
  CompareWithArchive(*archive, [&](const QString& File) { FOnCompare(File, name); });
}

void TfrmVersionControl::Restore() {
  TArchive* archive = Selected();
  if (!archive) return;
  if (FPrompts.Ask(this, QStringLiteral("Restore archive \"%1\"?").arg(archive->FVersion), false) !=
      TShellPrompts::Yes)
    return;
  // After the restore, listeners are told the model was replaced, and then the window closes.
  RestoreArchive(*FHolder, *archive);
  ModelChanged(true);
  accept();
}

void TfrmVersionControl::Delete() {
  TArchive* archive = Selected();
  if (!archive) return;
  if (FPrompts.Ask(
          this,
          QStringLiteral("Delete archive \"%1\"? This can not be undone.").arg(archive->FVersion),
          false) != TShellPrompts::Yes)
    return;
  FArchiveList.ChangeAndSave(FArchiveName, [&](TArchiveList& List) { List.Remove(archive); });
  ModelChanged(false);
  // After a delete the first archive is selected, or no row when the list is now empty.
  FillList(FArchiveList.IsEmpty() ? nullptr : FArchiveList.Items(0));
}
