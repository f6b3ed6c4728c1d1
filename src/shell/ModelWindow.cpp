#include "shell/ModelWindow.h"

#include "dbaccess/Catalog.h"
#include "dbaccess/Connection.h"
#include "designer/DbDesigner.h"
#include "designer/DesignerWindow.h"
#include "foundation/UnitConfig.h"
#include "model/ERObject.h"
#include "model/Model.h"
#include "model/ModelFile.h"
#include "shell/PageProperties.h"
#include "shell/ResultList.h"
#include "shell/ShellSupport.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

TModelWindow::TModelWindow(int DesignerId, TConfig& Config, QWidget* Parent)
    : QWidget(Parent), FHolder(std::make_unique<TModelHolder>()),
      FDesignerWindow(new TfrmDesigner(FHolder.get(), this)), FPageTabs(new QTabBar(this)),
      FConnectionStatus(new QLabel(QStringLiteral("Not connected"), this)) {
  FConnectionStatus->setObjectName(QStringLiteral("lblConnection"));
  View()->setObjectName(QStringLiteral("DESIGNER%1").arg(DesignerId));
  FPageTabs->setObjectName(QStringLiteral("tabPages"));
  FPageTabs->setShape(QTabBar::RoundedSouth);
  FPageTabs->setExpanding(false);
  FPageTabs->setDocumentMode(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FDesignerWindow, 1);
  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(0, 0, 6, 0);
  bottom->addWidget(FPageTabs, 1);
  bottom->addWidget(FConnectionStatus);
  layout->addLayout(bottom);

  ApplyDefaultModelOptions(Config, *FHolder);
  // The defaults keep the dates of the model they were taken from; a new model
  // is made today (an opened one reads its own).
  FHolder->Model()->FDateCreated = FHolder->Model()->FDateModified = QDateTime::currentDateTime();
  // Every script of the window (editor DDL tabs, Table SQL, model scripts)
  // follows the stored generate options, not only a generate run.
  FHolder->GenerateOptions().ReadConfig(Config.FGenerateDatabase);
  FHolder->SetListener(this);
  connect(FPageTabs, &QTabBar::currentChanged, this, [this](int Index) {
    if (FUpdatingTabs || Index < 0) return;
    SetActivePage(FHolder->Pages()->GetPage(FPageTabs->tabData(Index).toInt()));
  });
  TDbDesigner* d = View();
  d->OnZoomFactIndexChanged = [this] { emit zoomChanged(View()->ZoomIndex()); };
  d->OnModified = [this] {
    SetModified(FHolder->Modified());
    emit edited();
  };
  d->OnPageChanged = [this] {
    SyncPageTabs();
    emit changed();
  };
  d->OnEditNewPage = [this](TDesignPage* Page) {
    TfrmPageProperties dialog(this, *Page);
    if (dialog.exec() != QDialog::Accepted) return false;
    dialog.Apply(*Page);
    return true;
  };
  FDesignerEvent.OnSelectionChanged = [this](QObject*) {
    if (!FNoticeAtEnd) emit changed();
  };
  d->RegisterEvent(&FDesignerEvent);
  ApplySettings(Config);
  d->ModelReplaced();
  RefreshPages();
}

TModelWindow::~TModelWindow() {
  View()->UnregisterEvent(&FDesignerEvent);
  FHolder->SetListener(nullptr);
}

void TModelWindow::SetConnection(std::unique_ptr<TConnection> Value) {
  FConnection = std::move(Value);
  // The name and the reader only: the string may hold a password.
  FConnectionStatus->setText(
      FConnection && FConnection->Connected()
          ? QStringLiteral("Connected: %1 (%2)")
                .arg(FConnection->Name(), CatalogName(FConnection->Catalog()))
          : QStringLiteral("Not connected"));
  emit changed();
}

TDbDesigner* TModelWindow::View() const {
  return FDesignerWindow->Designer();
}

void TModelWindow::ApplySettings(TConfig& Config) {
  TDesignerSettings& s = View()->Settings();
  s.SnapToGrid = Config.FSnapToGrid;
  s.GridSizeX = Config.FGridSizeX;
  s.GridSizeY = Config.FGridSizeY;
  s.GridStyle = Config.FGridStyle;
  s.PagePreview = Config.FPagePreview;
  s.ObjectHintThreshold = Config.FObjectHintThreshold;
  s.ShiftMouseScroll = Config.FShiftMouseScroll;
  s.FKHighlight = Config.FFKHighlight;
  s.SelectGroupBoxObjects = Config.FSelectGroupBoxObjects;
  s.ConfirmDelete = Config.FConfirmDelete;
  View()->SetMouseWheelStyle(Config.FMouseWheel == 1 ? mwsScroll : mwsZoom);
  View()->InvalidateControl();
}

void TModelWindow::SetFileName(const QString& Value) {
  FHolder->SetFileName(Value);
  emit fileNameChanged();
}

bool TModelWindow::HasFolder() const {
  const QString name = FileName();
  return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
}

QString TModelWindow::DisplayName() const {
  return ModelDisplayName(FileName());
}

void TModelWindow::SetModified(bool Value) {
  FHolder->SetModified(Value);
  if (FLastModified != Value) {
    FLastModified = Value;
    emit modifiedChanged();
  }
}

void TModelWindow::LoadFromFile(const QString& FileName) {
  // A reloaded window starts clean; loading marks an upgraded file itself.
  FHolder->SetModified(false);
  // The holder's notice at the end of the load is not followed: the whole
  // model is shown once, below.
  FLoading = true;
  try {
    FHolder->LoadFromFile(FileName);
  } catch (...) {
    FLoading = false;
    throw;
  }
  FLoading = false;
  FHolder->SetFileName(QFileInfo(FileName).absoluteFilePath());
  ModelReplaced(FHolder->ActivePage()->PageID());
  FLastModified = !FHolder->Modified();
  SetModified(FHolder->Modified());
  emit fileNameChanged();
}

void TModelWindow::SaveToFile(const QString& FileName) {
  FHolder->SaveToFile(FileName);
  SetFileName(QFileInfo(FileName).absoluteFilePath());
  SetModified(false);
}

TDesignPage* TModelWindow::ActivePage() const {
  return FHolder->ActivePage();
}

void TModelWindow::SetActivePage(TDesignPage* Page) {
  if (!Page) Page = FHolder->Pages()->MainPage();
  if (Page != FHolder->ActivePage()) View()->SelectPage(Page);
  SyncPageTabs();
  emit changed();
}

void TModelWindow::SyncPageTabs() {
  TDesignPage* page = FHolder->ActivePage();
  // A page made or removed by the designer shows its tab at once.
  TDesignPages* pages = FHolder->Pages();
  bool same = FPageTabs->count() == pages->Count();
  for (int i = 0; same && i < pages->Count(); ++i)
    same = FPageTabs->tabData(i).toInt() == pages->Items(i)->PageID() &&
           FPageTabs->tabText(i) == pages->Items(i)->Name();
  if (!same) RebuildPageTabs();
  FUpdatingTabs = true;
  for (int i = 0; page && i < FPageTabs->count(); ++i)
    if (FPageTabs->tabData(i).toInt() == page->PageID()) FPageTabs->setCurrentIndex(i);
  FUpdatingTabs = false;
  FDesignerWindow->RefreshPageList();
}

void TModelWindow::RefreshPages() {
  RebuildPageTabs();
  SetActivePage(FHolder->ActivePage());
}

void TModelWindow::RebuildPageTabs() {
  FUpdatingTabs = true;
  while (FPageTabs->count() > 0)
    FPageTabs->removeTab(0);
  TDesignPages* pages = FHolder->Pages();
  for (int i = 0; i < pages->Count(); ++i) {
    const int index = FPageTabs->addTab(pages->Items(i)->Name());
    FPageTabs->setTabData(index, pages->Items(i)->PageID());
  }
  FUpdatingTabs = false;
}

void TModelWindow::ModelReplaced(int PageID) {
  TDesignPage* page = FHolder->Pages()->GetPage(PageID);
  FHolder->SetActivePage(page ? page : FHolder->Pages()->MainPage());
  View()->ModelReplaced();
  RefreshPages();
}

void TModelWindow::ModelChanged() {
  if (FLoading || FRestoring) return;
  // A page that went away (undo of a page operation) gives way to the main page.
  TDesignPage* page = FHolder->ActivePage();
  if (!page || FHolder->Pages()->IndexOf(page) < 0) {
    ModelReplaced(0);
  } else {
    View()->ModelChanged();
  }
  SetModified(FHolder->Modified());
  emit changed();
}

void TModelWindow::DeferToolsUntilPainted() {
  if (!View()->viewport()->isVisible()) return;
  FToolsDeferred = true;
  View()->viewport()->installEventFilter(this);
}

bool TModelWindow::eventFilter(QObject* Watched, QEvent* Event) {
  if (FToolsDeferred && Watched == View()->viewport() && Event->type() == QEvent::Paint) {
    View()->viewport()->removeEventFilter(this);
    // Queued: the paint itself is done before the tool windows start.
    QTimer::singleShot(0, this, [this] {
      FToolsDeferred = false;
      emit changed();
    });
  }
  return QWidget::eventFilter(Watched, Event);
}

void TModelWindow::ModelEdited(bool Redraw) {
  SetModified(true);
  if (Redraw)
    ModelChanged();
  else
    emit changed();
}

void TModelWindow::ModelConverted() {
  ModelReplaced(ActivePage() ? ActivePage()->PageID() : 0);
  SetModified(true);
  emit changed();
}

void TModelWindow::EditSelected() {
  FDesignerWindow->EditSelected();
  emit changed();
}

void TModelWindow::SelectAll() {
  View()->SelectAll();
  emit changed();
}

void TModelWindow::DeleteSelection() {
  TDesignPage* page = ActivePage();
  // What the delete can change: the objects, what goes with them, and what
  // their update reaches.
  const QSet<QString> reached = page && page->SelCount() > 0
                                    ? FHolder->Pages()->Reached(page->SelectedObjects())
                                    : QSet<QString>();
  {
    const QScopedValueRollback<const QSet<QString>*> hint(FChangedObjects, &reached);
    const QScopedValueRollback<bool> once(FNoticeAtEnd, true);
    FDesignerWindow->DeleteSelectionCommand(&reached);
  }
  SetModified(FHolder->Modified());
  EmitChanged(&reached);
}

void TModelWindow::NewPage() {
  if (View()->NewPage()) FDesignerWindow->RefreshPageList();
  emit changed();
}

void TModelWindow::DeletePage() {
  FDesignerWindow->DeletePageCommand();
  emit changed();
}

void TModelWindow::Undo() {
  if (!FHolder->CanUndo()) return;
  if (View()->Dragging()) return;
  View()->StoreActiveView();
  const QScopedValueRollback<bool> once(FNoticeAtEnd, true);
  try {
    const QScopedValueRollback<bool> restoring(FRestoring, true);
    FHolder->RestoreUndo();
  } catch (...) {
    ModelReplaced(0);
    emit changed();
    throw;
  }
  // The holder shows the page of the change again.
  Restored(FHolder->ActivePage() ? FHolder->ActivePage()->PageID() : 0);
}

void TModelWindow::Redo() {
  if (!FHolder->CanRedo()) return;
  if (View()->Dragging()) return;
  View()->StoreActiveView();
  const int pageID = ActivePage()->PageID();
  const QScopedValueRollback<bool> once(FNoticeAtEnd, true);
  try {
    const QScopedValueRollback<bool> restoring(FRestoring, true);
    FHolder->RestoreRedo();
  } catch (...) {
    ModelReplaced(0);
    emit changed();
    throw;
  }
  // Redo stays on the page shown.
  if (FHolder->LastRestored().InPlace)
    if (TDesignPage* page = FHolder->Pages()->GetPage(pageID)) FHolder->SetActivePage(page);
  Restored(pageID);
}

void TModelWindow::Restored(int PageID) {
  const TModelHolder::TRestoreNote& note = FHolder->LastRestored();
  SetModified(true);
  if (!note.InPlace) {
    ModelReplaced(PageID);
    EmitChanged(nullptr);
    return;
  }
  // The objects not read anew are those shown before: the views keep what
  // they know of them. Another page than the one shown is shown afresh.
  View()->ObjectsRestored();
  SyncPageTabs();
  // The model's own settings put back may change how any object shows.
  EmitChanged(note.GeometryOnly || note.ModelWide ? nullptr : &note.Objects);
}

void TModelWindow::EmitChanged(const QSet<QString>* Objects) {
  const QScopedValueRollback<const QSet<QString>*> hint(FChangedObjects, Objects);
  // This is the notice a command gives at its end.
  const QScopedValueRollback<bool> told(FNoticeAtEnd, false);
  emit changed();
}

TResultList* TModelWindow::Results() {
  if (!FResults) {
    FResults = new TResultList(this);
    FResults->setMaximumHeight(220);
    // Between the diagram and the page tabs.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, FResults);
    FResults->OnLocate = [this](const TWriterItem& Item) { LocateResult(Item); };
  }
  return FResults;
}

void TModelWindow::LocateResult(const TWriterItem& Item) {
  if (Item.WriterObjectType == wtDomain || Item.WriterObjectType == wtSequence) {
    emit showListObject(Item.WriterObjectType, Item.ObjectID);
    return;
  }
  if (Item.WriterObjectType != wtDesignObject || Item.ObjectID.isEmpty()) return;
  TDesignPages* pages = FHolder->Pages();
  TDesignPage* page = pages->GetPage(Item.PageID);
  TDesignObject* object = page ? page->ObjectList()->GetObjectID(Item.ObjectID) : nullptr;
  if (!object) {
    // The page went away since (undo, a deleted page): any page showing it.
    object = pages->GetObjectByID(Item.ObjectID);
    page = object ? pages->GetObjectPage(object) : nullptr;
  }
  if (!object || !page) return;
  SetActivePage(page);
  View()->FocusObject(object);
  emit changed();
}

void TModelWindow::Cut() {
  FHolder->CutToClipboard();
}

void TModelWindow::Copy() {
  FHolder->CopyToClipboard();
}

void TModelWindow::Paste() {
  FHolder->PasteFromClipboard();
  // Copies from elsewhere (another model, a far part of the page) land in the
  // visible area instead of at their originals' place out of sight.
  TDesignPage* page = ActivePage();
  QRect bounds;
  for (TDesignObject* o : page->SelectedObjects())
    bounds = bounds.united(o->GetBoundsRect());
  const QRect view = View()->GetViewPort();
  if (!bounds.isEmpty() && !view.isEmpty() && !view.contains(bounds)) {
    constexpr int kMargin = 20;
    const int dx = view.left() + kMargin - bounds.left();
    const int dy = view.top() + kMargin - bounds.top();
    for (TDesignObject* o : page->SelectedObjects())
      o->MoveOffset(dx, dy);
  }
  ModelChanged();
}
