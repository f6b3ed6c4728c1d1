#include "model/Conversion.h"

#include "model/Domains.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "model/WriterObject.h"
#include "schema/Schema2.h"

#include <QDate>
#include <QDateTime>

namespace {
// The copy still holds its old definition here: every object is handed Dest.
void TranslateObjects(TModelHolder& Model, TSchema2& Dest, TWriterObject* Writer) {
  Model.Domains()->Translate(&Dest, Writer);
  // The sequence messages are about the model, not the last domain.
  if (Writer) Writer->RegisterDesignObject(nullptr);
  Model.Sequences()->Translate(&Dest, Writer);
  TDesignPage* main = Model.Pages()->MainPage();
  if (!main) return;
  if (Writer) Writer->RegisterPage(main->PageID(), main->Name());
  TDesignObjectList* list = main->ObjectList();
  for (int i = 0; i < list->Count(); ++i)
    list->Items(i)->Translate(&Dest, Writer);
}
} // namespace

void TranslateModel(TModelHolder& Designer, TSchema2& Dest, TWriterObject* Writer) {
  const QString before = Designer.GetModelXML();
  QString after;
  {
    TModelHolder copy;
    copy.SetModelXML(before);
    TranslateObjects(copy, Dest, Writer);
    copy.Schema2()->Assign(Dest);
    // Foreign keys and indexes are brought in step under the new definition.
    copy.Pages()->UpdateAll();
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    copy.Model()->FDateCreated = today;
    copy.Model()->FDateModified = today;
    after = copy.GetModelXML();
  }
  // The views of the pages are kept, as when an undo step is restored.
  TDesignPages* pages = Designer.Pages();
  const int pageID = Designer.ActivePage() ? Designer.ActivePage()->PageID() : 0;
  pages->SavePageInfo();
  try {
    Designer.SetModelXML(after);
  } catch (...) {
    // Our own text of a model just read: this fails only when resources run
    // out, and the model is put back as it was.
    try {
      Designer.SetModelXML(before);
      pages->RestorePageInfo();
      Designer.SetActivePage(pages->GetPage(pageID));
    } catch (...) {
    }
    throw;
  }
  pages->RestorePageInfo();
  Designer.SetActivePage(pages->MainPage());
  Designer.SetModified(true);
  Designer.NotifyChanged();
}
