#include "shell/ModelWindow.h"

#include "model/ERObject.h"
#include "model/ModelFile.h"
#include "shell/PageView.h"
#include "shell/ShellSupport.h"

#include <QFileInfo>
#include <QTabBar>
#include <QVBoxLayout>

TModelWindow::TModelWindow(int DesignerId, TConfig& Config, QWidget* Parent)
    : QWidget(Parent), FHolder(std::make_unique<TModelHolder>()), FView(new TPageView(this)),
      FPageTabs(new QTabBar(this)) {
  FView->setObjectName(QStringLiteral("DESIGNER%1").arg(DesignerId));
  FPageTabs->setObjectName(QStringLiteral("tabPages"));
  FPageTabs->setShape(QTabBar::RoundedSouth);
  FPageTabs->setExpanding(false);
  FPageTabs->setDocumentMode(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FView, 1);
  layout->addWidget(FPageTabs);

  ApplyDefaultModelOptions(Config, *FHolder);
  FHolder->SetListener(this);
  connect(FPageTabs, &QTabBar::currentChanged, this, [this](int Index) {
    if (FUpdatingTabs || Index < 0) return;
    SetActivePage(FHolder->Pages()->GetPage(FPageTabs->tabData(Index).toInt()));
  });
  connect(FView, &TPageView::zoomChanged, this, &TModelWindow::zoomChanged);
  RefreshPages();
}

TModelWindow::~TModelWindow() {
  FView->Reset();
  FHolder->SetListener(nullptr);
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
  FView->Reset();
  // A reloaded window starts clean; loading marks an upgraded file itself.
  FHolder->SetModified(false);
  FHolder->LoadFromFile(FileName);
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
  FHolder->SetActivePage(Page);
  FView->SetPage(Page);
  FUpdatingTabs = true;
  for (int i = 0; i < FPageTabs->count(); ++i)
    if (FPageTabs->tabData(i).toInt() == Page->PageID()) FPageTabs->setCurrentIndex(i);
  FUpdatingTabs = false;
  emit changed();
}

void TModelWindow::RefreshPages() {
  FUpdatingTabs = true;
  while (FPageTabs->count() > 0)
    FPageTabs->removeTab(0);
  TDesignPages* pages = FHolder->Pages();
  for (int i = 0; i < pages->Count(); ++i) {
    const int index = FPageTabs->addTab(pages->Items(i)->Name());
    FPageTabs->setTabData(index, pages->Items(i)->PageID());
  }
  FUpdatingTabs = false;
  SetActivePage(FHolder->ActivePage());
}

void TModelWindow::ModelReplaced(int PageID) {
  FView->Reset();
  TDesignPage* page = FHolder->Pages()->GetPage(PageID);
  FHolder->SetActivePage(page ? page : FHolder->Pages()->MainPage());
  RefreshPages();
}

void TModelWindow::ModelChanged() {
  // A read-only picture: every change is drawn afresh, and a page that went
  // away (undo of a page operation) gives way to the main page.
  TDesignPage* page = FView->Page();
  if (page && FHolder->Pages()->IndexOf(page) < 0) {
    ModelReplaced(0);
  } else {
    FView->Painter().Clear();
    FView->ModelChanged();
  }
  SetModified(FHolder->Modified());
  emit changed();
}

void TModelWindow::SelectAll() {
  TDesignPage* page = ActivePage();
  TDesignObjectList* list = page->ObjectList();
  for (int i = 0; i < list->Count(); ++i)
    page->Select(list->Items(i), true);
  ModelChanged();
}

void TModelWindow::DeleteSelection() {
  TDesignPage* page = ActivePage();
  if (page->SelCount() == 0) return;
  FHolder->SaveUndo(QStringLiteral("Delete"));
  page->SelectDelete(false);
  FHolder->Pages()->UpdateAll();
  FHolder->SetModified(true);
  ModelChanged();
}

void TModelWindow::Undo() {
  if (!FHolder->CanUndo()) return;
  const int pageID = ActivePage()->PageID();
  FView->Reset();
  FHolder->RestoreUndo();
  ModelReplaced(pageID);
  SetModified(true);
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
  ModelChanged();
}
