#pragma once
// A small model on a headless holder, the editors' error reports collected,
// and dialogs driven without a modal loop.

#include "editors/EditorSupport.h"
#include "editors/TableEditor.h"
#include "foundation/Errors.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "schema/Schema2.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

class EditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    LoadTarget(QStringLiteral("POSTGRESQL9"));
    SetScriptTemplateFolder(QStringLiteral(QV_SOURCE_DATA_DIR "/template"));
    SetErrorReporter([this](const QString& Message) { Errors << Message; });
  }
  void TearDown() override {
    SetDialogDriver(nullptr);
    SetErrorReporter(nullptr);
  }
  void LoadTarget(const QString& ShortName) {
    M.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/") + ShortName +
                              QStringLiteral(".ini"));
  }
  TDesignPage* Main() { return M.Pages()->MainPage(); }

  // A table with the given columns; "*" before a name makes it a primary key column.
  TDbTable* AddTable(const QString& Name, const QStringList& Columns) {
    auto* t = new TDbTable(Main()->ObjectList());
    t->SetName(Name);
    for (QString c : Columns) {
      const bool pk = c.startsWith(QLatin1Char('*'));
      if (pk) c = c.mid(1);
      t->Columns()->Add(c, QStringLiteral("INTEGER"))->SetPrimaryKey(pk);
    }
    t->UpdatePrimaryKeyConstraint();
    Main()->RegisterObject(t);
    return t;
  }
  TDbRelation* Connect(TDbTable* Parent, TDbTable* Child) {
    auto* r = new TDbRelation(Main()->ObjectList());
    r->MaskName(Parent, Child);
    r->Link(Parent, Child);
    r->SynchronizeParentKey();
    Main()->RegisterObject(r);
    M.Pages()->UpdateAll();
    return r;
  }

  // Opens the table editor through the model's Edit, lets Body fill it in and
  // confirms (or cancels); answers what the model's Edit answered.
  bool EditThroughModel(TDbTable* Table, const std::function<void(TfrmTableEditor&)>& Body,
                        bool Confirm) {
    SetDialogDriver([&](QDialog* Dialog) {
      auto* editor = qobject_cast<TfrmTableEditor*>(Dialog);
      ASSERT_NE(editor, nullptr);
      Body(*editor);
      if (Confirm)
        editor->accept();
      else
        editor->reject();
    });
    InstallObjectEditors();
    TDesignObject* object = Table;
    const bool result = M.EditObject(object, 0);
    SetEditHook(nullptr);
    return result;
  }

  TModelHolder M;
  QStringList Errors;
};
