// The editors of relationships, views, routine groups, routines and
// annotations, driven through the model's Edit: a confirmed editor is one
// undo step that undo reverses exactly, a cancelled one leaves the model as
// it was, byte for byte, with no step on the list.

#include "EditorFixture.h"
#include "editors/AnnotationEditors.h"
#include "editors/RelationEditor.h"
#include "editors/RoutineEditor.h"
#include "editors/ViewEditor.h"
#include "model/Annotations.h"
#include "model/DbRoutine.h"
#include "model/DbView.h"
#include "model/Undo.h"
#include "schema/Schema2.h"
#include "script/Templates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <Qsci/qsciscintilla.h>

namespace {
// Collects the texts of a combo box in display order, so a test can compare the whole offered list
// with one QStringList at once.
QStringList Items(const QComboBox* Box) {
  QStringList l;
  for (int i = 0; i < Box->count(); ++i)
    l.append(Box->itemText(i));
  return l;
}

// Selects the entry with exactly this text. If the box does not offer the text, findText gives -1
// and the assertion fails. That fatal failure returns only from this helper, not from the calling
// test.
void Choose(QComboBox* Box, const QString& Text) {
  const int i = Box->findText(Text);
  ASSERT_GE(i, 0) << Text.toStdString();
  Box->setCurrentIndex(i);
}
} // namespace

// Fixture for every editor test. It routes the model's EditObject to the object editors and keeps
// the two tables that CustomerOrders builds.
class ObjectEditorTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    // With this hook, M.EditObject reaches EditOtherObject, and the hook returns that function's
    // result. The handled flag is read nowhere here.
    SetEditHook([](TInterfaceObject* Object, int Format) {
      bool handled = false;
      return EditOtherObject(Object, Format, nullptr, handled);
    });
  }
  // Removes the hook before the base fixture tears down, the reverse of the order in SetUp.
  void TearDown() override {
    SetEditHook(nullptr);
    EditorTest::TearDown();
  }

  // The next editor of kind D that opens is filled in by Body, then
  // confirmed or cancelled; an editor of another kind fails the test.
  template <typename D> void Drive(std::function<void(D&)> Body, bool Confirm) {
    // The driver runs later, when the editor opens inside EditObject, after Drive has returned.
    // Body and Confirm are therefore captured by value, not by reference.
    SetDialogDriver([Body, Confirm](QDialog* Dialog) {
      auto* editor = qobject_cast<D*>(Dialog);
      // Any other dialog records a non-fatal failure and is rejected, so the edit still ends and
      // the test can report what went wrong.
      if (!editor) {
        ADD_FAILURE() << "unexpected dialog " << Dialog->objectName().toStdString();
        Dialog->reject();
        return;
      }
      // Body runs before accept or reject, so the values it sets are the ones the editor's accept
      // reads.
      Body(*editor);
      if (Confirm)
        editor->accept();
      else
        editor->reject();
    });
  }

  // Edits Object through the model; on confirmation checks the one step and
  // that undo gives back the text from before, then redoes nothing: the
  // caller looks at the model after the commit through Check.
  template <typename D>
  void ExpectCommitUndone(TDesignObject* Object, const QString& Step, std::function<void(D&)> Body,
                          const std::function<void(TDesignObject*)>& Check) {
    // The whole model's XML is the yardstick, so a change to any object shows up, not only a
    // change to the edited one.
    const QString before = M.GetModelXML();
    const int steps = M.UndoList()->Count();
    Drive<D>(Body, true);
    // Check reads the object through current, the pointer handed to EditObject, rather than
    // through Object.
    TDesignObject* current = Object;
    ASSERT_TRUE(M.EditObject(current, 0));
    // The confirmed edit must add exactly one step, and UndoAction must carry its caption, for
    // example "Edit Relationship".
    EXPECT_EQ(M.UndoList()->Count(), steps + 1);
    EXPECT_EQ(M.UndoAction(), Step);
    EXPECT_TRUE(M.Modified());
    EXPECT_NE(M.GetModelXML(), before);
    Check(current);
    // After undo the model must match the snapshot exactly. Object and current may no longer be
    // valid here, which is why callers look objects up again afterwards.
    M.RestoreUndo();
    EXPECT_EQ(M.GetModelXML(), before);
  }

  // Opens an editor on Object through the model and cancels it after Body has changed its fields.
  // The model's XML, the undo step count and the modified flag must all be as before.
  template <typename D>
  void ExpectCancelChangesNothing(TDesignObject* Object, std::function<void(D&)> Body) {
    const QString before = M.GetModelXML();
    const int steps = M.UndoList()->Count();
    // Clears the flag first, so the check at the end can tell that the cancel itself did not set
    // it.
    M.SetModified(false);
    Drive<D>(Body, false);
    TDesignObject* current = Object;
    // A cancelled editor makes EditObject return false.
    EXPECT_FALSE(M.EditObject(current, 0));
    EXPECT_EQ(M.GetModelXML(), before);
    EXPECT_EQ(M.UndoList()->Count(), steps);
    EXPECT_FALSE(M.Modified());
    EXPECT_NE(current, nullptr);
  }

  // Builds CUSTOMER(ID, CODE) and ORDERS(NO, CUST) and connects them. Tests later look the
  // relation up by its default name, FK_ORDERS_CUSTOMER.
  TDbRelation* CustomerOrders() {
    Cust = AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID"), QStringLiteral("CODE")});
    Ord = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*NO"), QStringLiteral("CUST")});
    return Connect(Cust, Ord);
  }

  // Set by CustomerOrders or directly by a test. After an undo they may point into the old model
  // until a test refreshes them, as the parent-key test does with Cust.
  TDbTable* Cust = nullptr;
  TDbTable* Ord = nullptr;
};

// ---------------------------------------------------------------- relationship

TEST_F(ObjectEditorTest, RelationshipEditorOffersTheDefinitionsListsAndShowsItsValues) {
  TDbRelation* r = CustomerOrders();
  // The rule is stored before the editor opens, so the update-rule box must show the stored value,
  // not the default.
  r->RelationData()->FUpdateRule = QStringLiteral("CASCADE");
  TfrmRelationEditor editor(r, 0, nullptr);
  // The default name is built as FK_<child>_<parent>, here FK_ORDERS_CUSTOMER.
  EXPECT_EQ(editor.NameEdit()->text(), QStringLiteral("FK_ORDERS_CUSTOMER"));
  EXPECT_EQ(Items(editor.UpdateRuleBox()), (QStringList{"-- NONE --", "NO ACTION", "RESTRICT",
                                                        "CASCADE", "SET NULL", "SET DEFAULT"}));
  EXPECT_EQ(editor.UpdateRuleBox()->currentText(), QStringLiteral("CASCADE"));
  // No delete rule was stored, so its box shows "-- NONE --", the first entry of the list checked
  // for the update rule.
  EXPECT_EQ(editor.DeleteRuleBox()->currentText(), QStringLiteral("-- NONE --"));
  EXPECT_EQ(Items(editor.CardinalityBox()),
            (QStringList{"Zero, one or more", "One or more", "Zero or one", "Exactly one"}));
  EXPECT_EQ(editor.ParentKeyBox()->currentText(), QStringLiteral("PRIMARY KEY"));
  EXPECT_EQ(editor.IdentifyingLabel()->text(), QStringLiteral("Non-identifying"));
  ASSERT_EQ(editor.PairGrid()->rowCount(), 1);
  EXPECT_EQ(editor.PairGrid()->item(0, 0)->text(), QStringLiteral("ID"));
  // The pair grid's only row pairs the parent's ID with the ID column that Connect put into
  // ORDERS, and that column is preselected.
  EXPECT_EQ(editor.ChildColumnBox(0)->currentText(), QStringLiteral("ID"));
  // "-- GENERATE --" comes first, followed by the columns of ORDERS: NO, CUST, and the ID that
  // Connect added.
  EXPECT_EQ(Items(editor.ChildColumnBox(0)), (QStringList{"-- GENERATE --", "NO", "CUST", "ID"}));
}

TEST_F(ObjectEditorTest, IdentifyingRelationshipIsShownSo) {
  Cust = AddTable(QStringLiteral("CUSTOMER"), {QStringLiteral("*ID")});
  Ord = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*NO")});
  TDbRelation* r = Connect(Cust, Ord);
  // The foreign-key column joins the child's primary key.
  Ord->Columns()->ColumnByName(QStringLiteral("ID"))->SetPrimaryKey(true);
  // The key constraint and the pages are refreshed before the relation is asked whether it is
  // identifying.
  Ord->UpdatePrimaryKeyConstraint();
  M.Pages()->UpdateAll();
  ASSERT_TRUE(r->Identifying());
  TfrmRelationEditor editor(r, 0, nullptr);
  EXPECT_EQ(editor.IdentifyingLabel()->text(), QStringLiteral("Identifying"));
  // The label follows the child column chosen.
  Choose(editor.ChildColumnBox(0), QStringLiteral("-- GENERATE --"));
  EXPECT_EQ(editor.IdentifyingLabel()->text(), QStringLiteral("Non-identifying"));
  Choose(editor.ChildColumnBox(0), QStringLiteral("NO"));
  EXPECT_EQ(editor.IdentifyingLabel()->text(), QStringLiteral("Identifying"));
}

TEST_F(ObjectEditorTest, RelationshipCommitStoresEveryValueAndIsOneUndoStep) {
  TDbRelation* r = CustomerOrders();
  // A non-zero caption offset gives the reset-labels box something to clear. The check below
  // expects QPoint() afterwards.
  r->FCaption.Offset = QPoint(5, 6);
  ExpectCommitUndone<TfrmRelationEditor>(
      r, QStringLiteral("Edit Relationship"),
      [](TfrmRelationEditor& e) {
        e.NameEdit()->setText(QStringLiteral("FK_CUST"));
        e.CaptionEdit()->setText(QStringLiteral("places"));
        // Index 3 is "Exactly one" in the cardinality list, and it is stored as FCardinality 3.
        e.CardinalityBox()->setCurrentIndex(3);
        e.MandatoryBox()->setChecked(false);
        // Pointing the pair at CUST makes the stored columns ID on the parent side and CUST on the
        // child side.
        Choose(e.ChildColumnBox(0), QStringLiteral("CUST"));
        e.FKIndexBox()->setChecked(true);
        e.ParentRoleEdit()->setText(QStringLiteral("buyer"));
        e.ChildRoleEdit()->setText(QStringLiteral("order"));
        Choose(e.UpdateRuleBox(), QStringLiteral("CASCADE"));
        Choose(e.DeleteRuleBox(), QStringLiteral("SET NULL"));
        e.CommentEdit()->setPlainText(QStringLiteral("who ordered"));
        e.GenerateBox()->setChecked(false);
        e.TextColorButton()->SetColor(RGBColor(1, 2, 3));
        e.LineColorButton()->SetColor(RGBColor(4, 5, 6));
        e.ResetLabelsBox()->setChecked(true);
      },
      [this](TDesignObject* o) {
        auto* rel = static_cast<TDbRelation*>(o);
        TRelationshipData* d = rel->RelationData();
        EXPECT_EQ(rel->Name(), QStringLiteral("FK_CUST"));
        EXPECT_EQ(d->FCaptionText, QStringLiteral("places"));
        EXPECT_EQ(d->FCardinality, 3);
        EXPECT_FALSE(d->FParentMandatory);
        EXPECT_EQ(d->FSourceColumns, QStringList{QStringLiteral("ID")});
        EXPECT_EQ(d->FTargetColumns, QStringList{QStringLiteral("CUST")});
        EXPECT_TRUE(d->FFKAutoIndex);
        EXPECT_EQ(d->FParentRole, QStringLiteral("buyer"));
        EXPECT_EQ(d->FChildRole, QStringLiteral("order"));
        EXPECT_EQ(d->FUpdateRule, QStringLiteral("CASCADE"));
        EXPECT_EQ(d->FDeleteRule, QStringLiteral("SET NULL"));
        EXPECT_EQ(d->Comment(), QStringLiteral("who ordered"));
        EXPECT_FALSE(rel->GenerateDB());
        EXPECT_EQ(rel->TextColor(), RGBColor(1, 2, 3));
        EXPECT_EQ(rel->LineColor(), RGBColor(4, 5, 6));
        EXPECT_EQ(rel->FCaption.Offset, QPoint());
        // The mandatory flag reached the chosen child column.
        TDbTable* ord = rel->TargetTable();
        ASSERT_NE(ord, nullptr);
        EXPECT_FALSE(ord->Columns()->ColumnByName(QStringLiteral("CUST"))->Required());
        // No error message may be raised while every value is committed.
        EXPECT_EQ(Errors, QStringList());
      });
}

TEST_F(ObjectEditorTest, RelationshipParentKeyChoiceRebuildsThePairs) {
  TDbRelation* r = CustomerOrders();
  // A unique constraint on CODE gives the parent-key box a second key to offer besides the primary
  // key.
  TIndexKey* uk = Cust->IndexKeys()->CreateIndex();
  uk->FUnique = true;
  uk->FConstraint = true;
  uk->AddColumn(QStringLiteral("CODE"), false);
  // The key's name is read once, here, because the loop's cases compare the stored key against it.
  const QString ukName = uk->Name();
  M.Pages()->UpdateAll();
  // Key is the text chosen in the box, and Stored is the expected FParentKey. Parents is both the
  // expected grid rows and the stored source columns; Children is the stored target columns.
  struct Case {
    QString Key;
    QString Stored;
    QStringList Parents;
    QStringList Children;
  };
  // The unique key's column has no child column: "-- GENERATE --" is stored
  // empty and synchronising creates the foreign-key column.
  const QList<Case> cases{
      {ukName, ukName, {"CODE"}, {"CODE"}},
      {QStringLiteral("-- UNDEFINED --"), QString(), {}, {}},
  };
  // Each case starts from the original model, because ExpectCommitUndone undoes its commit before
  // the next case runs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key.toStdString());
    ExpectCommitUndone<TfrmRelationEditor>(
        r, QStringLiteral("Edit Relationship"),
        [&c](TfrmRelationEditor& e) {
          Choose(e.ParentKeyBox(), c.Key);
          // Choosing a key rebuilds the grid with one row per key column: one row for the unique
          // key on CODE, none for "-- UNDEFINED --".
          ASSERT_EQ(e.PairGrid()->rowCount(), c.Parents.size());
          for (int row = 0; row < c.Parents.size(); ++row) {
            EXPECT_EQ(e.PairGrid()->item(row, 0)->text(), c.Parents.at(row));
            EXPECT_EQ(e.ChildColumnBox(row)->currentText(), QStringLiteral("-- GENERATE --"));
          }
        },
        [&c](TDesignObject* o) {
          TRelationshipData* d = static_cast<TDbRelation*>(o)->RelationData();
          EXPECT_EQ(d->FParentKey, c.Stored);
          EXPECT_EQ(d->FSourceColumns, c.Parents);
          EXPECT_EQ(d->FTargetColumns, c.Children);
        });
    // Undo rebuilt the model: find the objects again.
    r = static_cast<TDbRelation*>(
        Main()->GetObjectByName(QStringLiteral("FK_ORDERS_CUSTOMER"), dotRelationship));
    ASSERT_NE(r, nullptr);
    // Cust is refreshed as well, so it points into the rebuilt model.
    Cust = r->SourceTable();
  }
}

TEST_F(ObjectEditorTest, RelationshipCancelChangesNothing) {
  TDbRelation* r = CustomerOrders();
  // The fields changed here cover the name, the parent key, a rule and the label reset, and none
  // of them may reach the model.
  ExpectCancelChangesNothing<TfrmRelationEditor>(r, [](TfrmRelationEditor& e) {
    e.NameEdit()->setText(QStringLiteral("CHANGED"));
    Choose(e.ParentKeyBox(), QStringLiteral("-- UNDEFINED --"));
    Choose(e.DeleteRuleBox(), QStringLiteral("CASCADE"));
    e.ResetLabelsBox()->setChecked(true);
  });
}

// ---------------------------------------------------------------- view

class ViewEditorTest : public ObjectEditorTest {
protected:
  // V_ORDERS reads its columns from its own statement, so Items(1) exists for the tests, and it is
  // registered on the main page before the pages are refreshed.
  void SetUp() override {
    ObjectEditorTest::SetUp();
    View = new TDbView(Main()->ObjectList());
    View->SetName(QStringLiteral("V_ORDERS"));
    View->ViewData()->FSQL = QStringLiteral("SELECT NO, CUST FROM ORDERS");
    View->ViewData()->SQLExtractColumns();
    Main()->RegisterObject(View);
    M.Pages()->UpdateAll();
  }
  TDbView* View = nullptr;
};

TEST_F(ViewEditorTest, CommitReadsColumnsFromTheStatementAndKeepsTheirComments) {
  // A comment on the second column, CUST, is set before the editor opens. The new statement's
  // "cust" must pick it up, so the old and new names are matched without regard to case.
  View->ViewData()->Columns()->Items(1)->FComment = QStringLiteral("buyer");
  ExpectCommitUndone<TfrmViewEditor>(
      View, QStringLiteral("Edit View"),
      [](TfrmViewEditor& e) {
        e.NameEdit()->setText(QStringLiteral("V_SALES"));
        e.SQLEdit()->setText(QStringLiteral("SELECT DISTINCT a, cust, b AS x FROM t"));
        // Changing the statement refills the grid with three columns: a, cust, and x, the alias of
        // b.
        ASSERT_EQ(e.ColumnGrid()->rowCount(), 3);
        EXPECT_EQ(e.ColumnGrid()->item(1, 1)->text(), QStringLiteral("buyer"));
        // Column 1 of the grid holds the comments, and this one is written into the third column,
        // x.
        e.ColumnGrid()->item(2, 1)->setText(QStringLiteral("the x"));
        e.CommentEdit()->setPlainText(QStringLiteral("sales"));
        e.GenerateBox()->setChecked(false);
      },
      [](TDesignObject* o) {
        auto* v = static_cast<TDbView*>(o);
        EXPECT_EQ(v->Name(), QStringLiteral("V_SALES"));
        EXPECT_EQ(v->ViewData()->FSQL, QStringLiteral("SELECT DISTINCT a, cust, b AS x FROM t"));
        EXPECT_EQ(v->ViewData()->Comment(), QStringLiteral("sales"));
        EXPECT_FALSE(v->FGenerateDB);
        TDbViewColumns* cols = v->ViewData()->Columns();
        ASSERT_EQ(cols->Count(), 3);
        EXPECT_EQ(cols->Items(0)->Name(), QStringLiteral("a"));
        EXPECT_EQ(cols->Items(1)->FComment, QStringLiteral("buyer"));
        EXPECT_EQ(cols->Items(2)->Name(), QStringLiteral("x"));
        EXPECT_EQ(cols->Items(2)->FComment, QStringLiteral("the x"));
      });
}

// The editor is opened directly, without the model, so accept writes straight into View.
TEST_F(ViewEditorTest, AnUnchangedStatementKeepsTheColumnsItHas) {
  // Columns named otherwise than the statement reads, as reverse engineering
  // may leave them.
  View->ViewData()->Columns()->Clear();
  View->ViewData()->Columns()->AddColumn(QStringLiteral("ORDER_NO"), QString());
  TfrmViewEditor editor(View, 0, nullptr);
  // Because the statement is unchanged, the stored column ORDER_NO is kept rather than re-read as
  // NO and CUST, and the comment typed into the grid is still saved.
  editor.ColumnGrid()->item(0, 1)->setText(QStringLiteral("number"));
  editor.accept();
  ASSERT_EQ(View->ViewData()->Columns()->Count(), 1);
  EXPECT_EQ(View->ViewData()->Columns()->Items(0)->Name(), QStringLiteral("ORDER_NO"));
  EXPECT_EQ(View->ViewData()->Columns()->Items(0)->FComment, QStringLiteral("number"));
}

TEST_F(ViewEditorTest, DDLTabShowsTheEditedViewAndCancelChangesNothing) {
  ExpectCancelChangesNothing<TfrmViewEditor>(View, [](TfrmViewEditor& e) {
    e.NameEdit()->setText(QStringLiteral("V_DRAFT"));
    // %VIEW_NAME% in the statement must come out as the unsaved name V_DRAFT on the DDL tab. This
    // shows the DDL is built from the fields being edited.
    e.SQLEdit()->setText(QStringLiteral("CREATE VIEW %VIEW_NAME% AS SELECT 1 AS one"));
    e.CommentEdit()->setPlainText(QStringLiteral("draft"));
    e.Tabs()->setCurrentWidget(e.DDLView());
    const QString ddl = e.DDLView()->text();
    EXPECT_TRUE(ddl.contains(QStringLiteral("SELECT 1 AS one"))) << ddl.toStdString();
    EXPECT_TRUE(ddl.contains(QStringLiteral("V_DRAFT"))) << ddl.toStdString();
    EXPECT_TRUE(e.DDLView()->isReadOnly());
  });
}

// The editor's template list must mirror the VIEWS catalogue opened from the source tree's
// template folder with the schema's template file, both in count and in descriptions.
TEST_F(ViewEditorTest, TemplatesOfTheViewsCatalogueInsertWithRealLineBreaks) {
  TfrmViewEditor editor(View, 0, nullptr);
  TTemplateCatalog* views = TTemplateManager::Instance().OpenCatalog(
      QStringLiteral(QV_SOURCE_DATA_DIR "/template"), M.Schema2()->TemplateFile(),
      QStringLiteral("VIEWS"));
  ASSERT_GT(views->Count(), 0);
  ASSERT_EQ(editor.Templates()->List()->count(), views->Count());
  EXPECT_EQ(editor.Templates()->List()->item(0)->text(), views->Items(0)->Description);
  editor.SQLEdit()->clear();
  // The text is inserted into an emptied editor, so the editor holds only the template's body,
  // with its stored line-break codes already decoded.
  ASSERT_TRUE(editor.Templates()->InsertTemplate(0));
  const QString text = editor.SQLEdit()->text();
  EXPECT_FALSE(text.contains(QStringLiteral("#13"))) << text.toStdString();
  EXPECT_EQ(text, SchemaText::DecodeLineBreaks(views->Items(0)->Body));
}

// ---------------------------------------------------------------- routines

class RoutineEditorTest : public ObjectEditorTest {
protected:
  void SetUp() override {
    ObjectEditorTest::SetUp();
    // CALC holds the routines being edited. MISC holds TAKEN, so a name clash across groups can be
    // tested.
    Group = AddGroup(QStringLiteral("CALC"), {QStringLiteral("ADD_ONE"), QStringLiteral("TWICE")});
    Other = AddGroup(QStringLiteral("MISC"), {QStringLiteral("TAKEN")});
    M.Pages()->UpdateAll();
  }
  // Creates a group on the main page and gives it one routine per name, in the given order.
  TDbRoutineGroup* AddGroup(const QString& Name, const QStringList& Routines) {
    auto* g = new TDbRoutineGroup(Main()->ObjectList());
    g->SetName(Name);
    for (const QString& r : Routines)
      g->Routines()->NewItem()->SetName(r);
    Main()->RegisterObject(g);
    return g;
  }
  // Lists a routine collection's names in order, for comparison with one QStringList.
  static QStringList Names(TRoutines* Routines) {
    QStringList l;
    for (int i = 0; i < Routines->Count(); ++i)
      l.append(Routines->Items(i)->Name());
    return l;
  }
  // Drives a group editor, and inside it the routine editors it opens.
  void DriveGroup(std::function<void(TfrmRoutineGroupEditor&)> Body,
                  std::function<bool(TfrmRoutineEditor&)> RoutineBody, bool Confirm) {
    // Everything is captured by value, because the driver outlives this call.
    SetDialogDriver([=](QDialog* Dialog) {
      if (auto* r = qobject_cast<TfrmRoutineEditor*>(Dialog)) {
        if (RoutineBody && RoutineBody(*r))
          r->accept();
        else
          r->reject();
        return;
      }
      auto* g = qobject_cast<TfrmRoutineGroupEditor*>(Dialog);
      ASSERT_NE(g, nullptr);
      Body(*g);
      if (Confirm)
        g->accept();
      else
        g->reject();
    });
  }
  TDbRoutineGroup* Group = nullptr;
  TDbRoutineGroup* Other = nullptr;
};

TEST_F(RoutineEditorTest, GroupCommitTakesTheEditedRoutinesAsOneUndoStep) {
  const QString before = M.GetModelXML();
  DriveGroup(
      [](TfrmRoutineGroupEditor& e) {
        e.NameEdit()->setText(QStringLiteral("CALCULATIONS"));
        e.CommentEdit()->setPlainText(QStringLiteral("arithmetic"));
        e.GenerateBox()->setChecked(false);
        e.CollapsedBox()->setChecked(true);
        e.ExportIndexBox()->setValue(7);
        // NewRoutine runs the routine editor through RoutineBody and appends the result. The list
        // becomes ADD_ONE, TWICE, NEW_ROUTINE1. MoveRoutine(2, -2) puts the new routine first, and
        // DeleteRoutine(2) then drops TWICE, which leaves the two routines checked below.
        ASSERT_NE(e.NewRoutine(), nullptr);
        e.MoveRoutine(2, -2);
        e.DeleteRoutine(2);
        EXPECT_EQ(e.RoutineList()->count(), 2);
      },
      [this](TfrmRoutineEditor& r) {
        EXPECT_EQ(r.NameEdit()->text(), QStringLiteral("NEW_ROUTINE1"));
        // The definition's kinds, and the routine's own kind that it lacks.
        EXPECT_EQ(Items(r.TypeBox()), M.Schema2()->RoutineTypes() + QStringList{"PROCEDURE"});
        // FUNCTION must be one of the schema's routine types, otherwise Choose fails.
        Choose(r.TypeBox(), QStringLiteral("FUNCTION"));
        // Scope index 1 is stored as rsGlobal.
        r.ScopeBox()->setCurrentIndex(1);
        r.ExportBox()->setChecked(false);
        r.CodeEdit()->setText(QStringLiteral("CREATE FUNCTION f() ..."));
        r.DescriptionEdit()->setPlainText(QStringLiteral("new one"));
        r.CommentEdit()->setPlainText(QStringLiteral("remark"));
        return true;
      },
      true);
  TDesignObject* current = Group;
  ASSERT_TRUE(M.EditObject(current, 0));
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Edit RoutineGroup"));
  // The whole group edit, nested routine editor included, is a single step on an undo list that
  // starts empty.
  EXPECT_EQ(M.UndoList()->Count(), 1);
  auto* g = static_cast<TDbRoutineGroup*>(current);
  EXPECT_EQ(g->Name(), QStringLiteral("CALCULATIONS"));
  EXPECT_EQ(g->GroupData()->Comment(), QStringLiteral("arithmetic"));
  EXPECT_FALSE(g->FGenerateDB);
  EXPECT_TRUE(g->FCollapsed);
  EXPECT_EQ(g->GroupData()->FExportIndex, 7);
  EXPECT_EQ(Names(g->Routines()), (QStringList{"NEW_ROUTINE1", "ADD_ONE"}));
  const TRoutine* r = g->Routines()->Items(0);
  EXPECT_EQ(r->FRoutineType, QStringLiteral("FUNCTION"));
  EXPECT_EQ(r->FScope, rsGlobal);
  EXPECT_FALSE(r->FExportScript);
  EXPECT_EQ(r->FCreateScript, QStringLiteral("CREATE FUNCTION f() ..."));
  EXPECT_EQ(r->FDescription, QStringLiteral("new one"));
  EXPECT_EQ(r->FComments, QStringLiteral("remark"));
  M.RestoreUndo();
  EXPECT_EQ(M.GetModelXML(), before);
}

TEST_F(RoutineEditorTest, GroupCancelLeavesTheRoutinesAlone) {
  const QString routine = Group->Routines()->Items(0)->GetObjectXML();
  // First, a group editor cancelled with no changes. Then one that adds, edits and deletes
  // routines, with the nested routine editor accepted, before the group itself is cancelled.
  ExpectCancelChangesNothing<TfrmRoutineGroupEditor>(Group, [](TfrmRoutineGroupEditor&) {});
  DriveGroup(
      [](TfrmRoutineGroupEditor& e) {
        e.NameEdit()->setText(QStringLiteral("X"));
        e.NewRoutine();
        // The accepted routine edit changes only the group editor's copy. Because the group is
        // cancelled, the first routine's XML must equal the copy taken at the start.
        e.EditRoutine(0);
        e.DeleteRoutine(1);
      },
      [](TfrmRoutineEditor& r) {
        r.CodeEdit()->setText(QStringLiteral("changed"));
        return true;
      },
      false);
  const QString before = M.GetModelXML();
  TDesignObject* current =
      M.Pages()->MainPage()->GetObjectByName(QStringLiteral("CALC"), dotRoutineGroup);
  ASSERT_NE(current, nullptr);
  EXPECT_FALSE(M.EditObject(current, 0));
  EXPECT_EQ(M.GetModelXML(), before);
  // Neither cancelled edit may leave a step that could be undone.
  EXPECT_FALSE(M.CanUndo());
  EXPECT_EQ(static_cast<TDbRoutineGroup*>(current)->Routines()->Items(0)->GetObjectXML(), routine);
}

TEST_F(RoutineEditorTest, ACancelledNewRoutineIsDroppedAgain) {
  TfrmRoutineGroupEditor editor(Group, 0, nullptr);
  // Every dialog is rejected, so the routine editor that NewRoutine opens is cancelled. NewRoutine
  // then returns null and must not leave the new routine in the list.
  SetDialogDriver([](QDialog* Dialog) { Dialog->reject(); });
  EXPECT_EQ(editor.NewRoutine(), nullptr);
  EXPECT_EQ(Names(editor.Routines()), (QStringList{"ADD_ONE", "TWICE"}));
  EXPECT_EQ(editor.RoutineList()->count(), 2);
}

TEST_F(RoutineEditorTest, RoutineNamesMustBeFilledAndFree) {
  TfrmRoutineGroupEditor group(Group, 0, nullptr);
  // This is the group editor's working copy of ADD_ONE, not the model's routine.
  TRoutine* first = group.Routines()->Items(0);
  struct Case {
    QString Name;
    bool Accepted;
  };
  // A blank name is refused. TAKEN clashes with MISC even in lower case, and TWICE clashes with
  // this group. The routine's own name is allowed, because the check is told to skip first.
  const QList<Case> cases{
      {QStringLiteral("  "), false},
      {QStringLiteral("taken"), false},  // another group's, ignoring case
      {QStringLiteral("twice"), false},  // another routine of this group
      {QStringLiteral("ADD_ONE"), true}, // its own name
      {QStringLiteral("INCREMENT"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name.toStdString());
    // Errors is cleared for each case, so every refused accept must raise exactly one message.
    Errors.clear();
    TfrmRoutineEditor editor(first, 0, nullptr, [&group, first](const QString& Name) {
      return group.RoutineNameTaken(first, Name);
    });
    editor.NameEdit()->setText(c.Name);
    editor.accept();
    // A refused name leaves the dialog's result at something other than Accepted. Each accepted
    // case renames first, so the last one, INCREMENT, is the name that stays.
    EXPECT_EQ(editor.result() == QDialog::Accepted, c.Accepted);
    EXPECT_EQ(Errors.size(), c.Accepted ? 0 : 1);
  }
  EXPECT_EQ(first->Name(), QStringLiteral("INCREMENT"));
  // The model's routine is untouched until the group is committed.
  EXPECT_EQ(Group->Routines()->Items(0)->Name(), QStringLiteral("ADD_ONE"));
}

TEST_F(RoutineEditorTest, RoutineEditorOutsideAGroupEditsTheRoutineAndShowsItsDDL) {
  // The second routine, TWICE, is edited with the free EditRoutine. No group editor is involved,
  // yet the name check still applies.
  TRoutine* r = Group->Routines()->Items(1);
  r->FRoutineType = QStringLiteral("FUNCTION");
  SetDialogDriver([](QDialog* Dialog) {
    auto* e = qobject_cast<TfrmRoutineEditor*>(Dialog);
    ASSERT_NE(e, nullptr);
    // On the DDL tab, %ROUTINE_NAME% becomes TWICE and %MODEL_TITLE% becomes Orders. The title is
    // set before EditRoutine runs this driver, and no percent sign may be left.
    e->CodeEdit()->setText(QStringLiteral("CREATE FUNCTION %ROUTINE_NAME%() -- %MODEL_TITLE%"));
    e->Tabs()->setCurrentWidget(e->DDLView());
    const QString ddl = e->DDLView()->text();
    EXPECT_TRUE(ddl.contains(QStringLiteral("TWICE")) &&
                ddl.contains(QStringLiteral("() -- Orders")))
        << ddl.toStdString();
    EXPECT_FALSE(ddl.contains(QStringLiteral("%"))) << ddl.toStdString();
    e->NameEdit()->setText(QStringLiteral("TAKEN"));
    e->accept(); // refused: another group's routine
    EXPECT_EQ(e->result(), QDialog::Rejected);
    e->NameEdit()->setText(QStringLiteral("DOUBLE"));
    // After the refused TAKEN, a second accept with a free name succeeds.
    e->accept();
  });
  M.Model()->FTitle = QStringLiteral("Orders");
  EXPECT_TRUE(EditRoutine(r, 0, nullptr));
  EXPECT_EQ(r->Name(), QStringLiteral("DOUBLE"));
  // Placeholders are replaced only in the DDL view; the stored script keeps them as typed.
  EXPECT_EQ(r->FCreateScript, QStringLiteral("CREATE FUNCTION %ROUTINE_NAME%() -- %MODEL_TITLE%"));
}

// ---------------------------------------------------------------- annotations

class AnnotationEditorTest : public ObjectEditorTest {
protected:
  // Creates an annotation of kind T on the second page and registers it there.
  template <typename T> T* Add() {
    auto* o = new T(Page()->ObjectList());
    Page()->RegisterObject(o);
    return o;
  }
  // A second page, active: annotations belong to one page. Undo rebuilds the
  // pages, so the page is always looked up anew.
  TDesignPage* Page() {
    // The page is created only once, and made active. Later calls reuse index 1.
    if (M.Pages()->Count() < 2) M.SetActivePage(M.Pages()->CreatePage());
    return M.Pages()->GetPage(1);
  }
  // Annotations are found again by object ID, because an ID still matches after undo has rebuilt
  // the page and old pointers have not.
  TDesignObject* Find(const QString& ID) { return Page()->ObjectList()->GetObjectID(ID); }
};

TEST_F(AnnotationEditorTest, NoteAndGroupBoxCommitTheirTextAndAppearance) {
  auto* note = Add<TDbNote>();
  // Only the box's ID is kept, because the undo after the note's edit rebuilds the page. The box
  // is then found again with Find.
  const QString boxID = Add<TDbGroupBox>()->ObjectID();
  ExpectCommitUndone<TfrmNoteEditor>(
      note, QStringLiteral("Edit Note"),
      [](TfrmNoteEditor& e) {
        e.NameEdit()->setText(QStringLiteral("Remark"));
        // The placeholder is stored as typed; the editor does not expand it.
        e.TextEdit()->setPlainText(QStringLiteral("line 1\nline 2 %PAGENAME%"));
        e.LayoutBox()->setCurrentIndex(2);
        e.AlignmentBox()->setCurrentIndex(0);
        e.TransparentBox()->setChecked(true);
        e.BorderBox()->setChecked(false);
        e.FillColorButton()->SetColor(RGBColor(9, 8, 7));
        e.TextColorButton()->SetColor(RGBColor(6, 5, 4));
        e.BorderColorButton()->SetColor(RGBColor(3, 2, 1));
        e.FontButton()->SetFontData(QStringLiteral("Arial,10,B,0,0,-13,clNone"));
      },
      [](TDesignObject* o) {
        auto* n = static_cast<TDbNote*>(o);
        EXPECT_EQ(n->FName, QStringLiteral("Remark"));
        EXPECT_EQ(n->FText, QStringLiteral("line 1\nline 2 %PAGENAME%"));
        EXPECT_EQ(n->FLayout, 2);
        EXPECT_EQ(n->FAlignment, 0);
        EXPECT_TRUE(n->FTransparent);
        EXPECT_FALSE(n->FBorderVisible);
        EXPECT_EQ(n->FFillColor, RGBColor(9, 8, 7));
        EXPECT_EQ(n->FTextColor, RGBColor(6, 5, 4));
        EXPECT_EQ(n->FBorderColor, RGBColor(3, 2, 1));
        EXPECT_EQ(n->FontData(), QStringLiteral("Arial,10,B,0,0,-13,clNone"));
      });
  ExpectCommitUndone<TfrmGroupBoxEditor>(
      Find(boxID), QStringLiteral("Edit Groupbox"),
      [](TfrmGroupBoxEditor& e) {
        e.TextEdit()->setPlainText(QStringLiteral("Sales"));
        e.RoundRectBox()->setChecked(false);
        e.LayoutBox()->setCurrentIndex(1);
      },
      [](TDesignObject* o) {
        auto* b = static_cast<TDbGroupBox*>(o);
        EXPECT_EQ(b->FText, QStringLiteral("Sales"));
        EXPECT_FALSE(b->FRoundRect);
        EXPECT_EQ(b->FLayout, 1);
      });
}

TEST_F(AnnotationEditorTest, StampMaskKeepsItsOrderUntilTheRowsChange) {
  auto* stamp = Add<TDbStamp>();
  // The mask lists row digits in the order stored, here 7 before 3, so rows 3 and 7 are ticked.
  stamp->FDisplayMask = QStringLiteral("73");
  TfrmStampEditor editor(stamp, nullptr);
  for (int digit = 1; digit <= 7; ++digit)
    EXPECT_EQ(editor.RowBox(digit)->isChecked(), digit == 3 || digit == 7) << digit;
  // While no box changes, the mask keeps its stored order, "73". Once a box is toggled, the mask
  // is rebuilt in ascending order: ticking 1 gives "137", and clearing 1 and 7 leaves "3".
  EXPECT_EQ(editor.DisplayMask(), QStringLiteral("73"));
  editor.RowBox(1)->setChecked(true);
  EXPECT_EQ(editor.DisplayMask(), QStringLiteral("137"));
  editor.RowBox(1)->setChecked(false);
  editor.RowBox(7)->setChecked(false);
  EXPECT_EQ(editor.DisplayMask(), QStringLiteral("3"));
  // The stamp editor is built without the model and writes into the stamp only on accept.
  EXPECT_EQ(editor.RowSpacingBox()->maximum(), 25);
  editor.RowSpacingBox()->setValue(9);
  editor.RowLineBox()->setChecked(true);
  editor.accept();
  EXPECT_EQ(stamp->FDisplayMask, QStringLiteral("3"));
  EXPECT_EQ(stamp->FRowSpacing, 9);
  EXPECT_TRUE(stamp->FRowLineVisible);
}

TEST_F(AnnotationEditorTest, ShapeAndBezierCommitThroughTheModel) {
  auto* shape = Add<TDbShape>();
  auto* line = Add<TDbBezierLine>();
  // Linking (0,0) to (100,0) and moving the second control point down by 40 bends the line. The
  // kept case expects that point at (75,40).
  line->SetDisableCurves(false);
  line->Link(QPoint(0, 0), QPoint(100, 0));
  line->TargetPtB()->MoveDelta(0, 40); // a curve
  const QString lineID = line->ObjectID();
  ExpectCommitUndone<TfrmShapeEditor>(
      shape, QStringLiteral("Edit Shape"),
      [](TfrmShapeEditor& e) {
        // The shape box offers 8 kinds in the order of the enumeration, so stArrowDown serves
        // directly as its index.
        EXPECT_EQ(e.ShapeTypeBox()->count(), 8);
        EXPECT_EQ(e.LineWidthBox()->maximum(), 9);
        e.ShapeTypeBox()->setCurrentIndex(stArrowDown);
        e.LineWidthBox()->setValue(4);
        e.BorderBox()->setChecked(false);
      },
      [](TDesignObject* o) {
        auto* s = static_cast<TDbShape*>(o);
        EXPECT_EQ(s->FShapeType, stArrowDown);
        EXPECT_EQ(s->FLineWidth, 4);
        EXPECT_FALSE(s->FBorderVisible);
      });
  // Leaving "No curves" alone keeps the curve; switching it on straightens.
  struct Case {
    bool NoCurves;
    QPoint EndControl;
  };
  // Each case starts from the curved line again, because the previous commit was undone. The line
  // is found by ID for the same reason.
  for (const Case& c : {Case{false, QPoint(75, 40)}, Case{true, QPoint(75, 0)}}) {
    SCOPED_TRACE(c.NoCurves);
    ExpectCommitUndone<TfrmBezierEditor>(
        Find(lineID), QStringLiteral("Edit Bezier"),
        [&c](TfrmBezierEditor& e) {
          EXPECT_EQ(e.LineWidthBox()->maximum(), 3);
          e.Arrow1Box()->setChecked(false);
          e.Arrow2Box()->setChecked(true);
          e.LineWidthBox()->setValue(3);
          // Switching "No curves" on pulls the control point back onto the line, from (75,40) to
          // (75,0). Leaving it off keeps the curve.
          e.NoCurvesBox()->setChecked(c.NoCurves);
        },
        [&c](TDesignObject* o) {
          auto* b = static_cast<TDbBezierLine*>(o);
          EXPECT_FALSE(b->FArrow1);
          EXPECT_TRUE(b->FArrow2);
          EXPECT_EQ(b->FLineWidth, 3);
          EXPECT_EQ(b->FDisableCurves, c.NoCurves);
          EXPECT_EQ(b->TargetPtB()->XY(), c.EndControl);
        });
  }
}

TEST_F(AnnotationEditorTest, ImageTakesALoadedBitmapAsJpeg) {
  auto* image = Add<TDbImage>();
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  // A 30 by 20 red picture saved as BMP is the valid input; broken.jpg holds only text.
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QString bmp = tmp.filePath(QStringLiteral("red.bmp"));
  ASSERT_TRUE(picture.save(bmp, "BMP"));
  const QString bad = tmp.filePath(QStringLiteral("broken.jpg"));
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
  }
  ExpectCommitUndone<TfrmImageEditor>(
      image, QStringLiteral("Edit Image"),
      [&](TfrmImageEditor& e) {
        // A file that is not a picture is refused with one error message and leaves the picture
        // unchanged. The valid bitmap is then accepted.
        EXPECT_FALSE(e.LoadPicture(bad));
        EXPECT_EQ(Errors.size(), 1);
        EXPECT_FALSE(e.PictureChanged());
        EXPECT_TRUE(e.LoadPicture(bmp));
      },
      [](TDesignObject* o) {
        auto* i = static_cast<TDbImage*>(o);
        // The image takes the picture's size, and its hex-encoded data decodes to JPEG bytes of
        // the same 30 by 20 picture.
        EXPECT_EQ(i->Width(), 30);
        EXPECT_EQ(i->Height(), 20);
        const QByteArray bytes = TDbImage::DecodeHex(i->FImageData);
        // JPEG start-of-image marker.
        ASSERT_GE(bytes.size(), 2);
        EXPECT_EQ(static_cast<unsigned char>(bytes.at(0)), 0xFF);
        EXPECT_EQ(static_cast<unsigned char>(bytes.at(1)), 0xD8);
        EXPECT_EQ(QImage::fromData(bytes).size(), QSize(30, 20));
      });
}

// Values the lists do not offer, system colours, a mask in its own order,
// a curve and columns that differ from the statement all survive an OK that
// changed nothing.
TEST_F(AnnotationEditorTest, ConfirmingWithoutChangesLeavesEveryObjectAsItWas) {
  TDbRelation* r = CustomerOrders();
  // The rule, the routine kind, the column name A_COL that differs from the statement, the mask
  // "73" and the curve are all values an unchanged OK must leave alone.
  r->RelationData()->FUpdateRule = QStringLiteral("NOT OFFERED");
  auto* view = new TDbView(Main()->ObjectList());
  view->ViewData()->FSQL = QStringLiteral("SELECT a FROM t");
  view->ViewData()->Columns()->AddColumn(QStringLiteral("A_COL"), QStringLiteral("kept"));
  Main()->RegisterObject(view);
  auto* group = new TDbRoutineGroup(Main()->ObjectList());
  group->Routines()->NewItem()->SetName(QStringLiteral("R1"));
  group->Routines()->Items(0)->FRoutineType = QStringLiteral("NOT_OFFERED");
  Main()->RegisterObject(group);
  auto* box = Add<TDbGroupBox>();
  Add<TDbStamp>()->FDisplayMask = QStringLiteral("73");
  auto* line = Add<TDbBezierLine>();
  line->SetDisableCurves(false);
  line->Link(QPoint(0, 0), QPoint(100, 0));
  line->TargetPtB()->MoveDelta(0, 40);
  Add<TDbNote>();
  Add<TDbShape>();
  Add<TDbImage>();
  M.Pages()->UpdateAll();
  // The relation, view and routine group sit on the main page, and every annotation on the second
  // page is appended after them.
  QList<TDesignObject*> objects{r, view, group};
  for (int i = 0; i < Page()->ObjectList()->Count(); ++i)
    objects.append(Page()->ObjectList()->Items(i));
  // Every editor is confirmed without a change. EditOtherObject is called directly, so the
  // comparison is per object and no undo step is involved.
  SetDialogDriver([](QDialog* Dialog) { Dialog->accept(); });
  for (TDesignObject* o : objects) {
    SCOPED_TRACE(o->TypeName().toStdString());
    const QString before = o->GetObjectXML();
    bool handled = false;
    EXPECT_TRUE(EditOtherObject(o, 0, nullptr, handled));
    EXPECT_TRUE(handled);
    EXPECT_EQ(o->GetObjectXML(), before);
  }
  // The group box's default fill, the system colour clInfoBk, survives the round trip through the
  // editor.
  EXPECT_EQ(box->FFillColor, clInfoBk);
  EXPECT_EQ(Errors, QStringList());
}

// Every editor, with every field changed and then cancelled, leaves the whole
// model as it was: without the model's undo step behind it.
TEST_F(AnnotationEditorTest, EveryEditorCancelsWithoutAChange) {
  TDbRelation* r = CustomerOrders();
  auto* view = new TDbView(Main()->ObjectList());
  view->ViewData()->FSQL = QStringLiteral("SELECT a FROM t");
  view->ViewData()->SQLExtractColumns();
  Main()->RegisterObject(view);
  auto* group = new TDbRoutineGroup(Main()->ObjectList());
  group->Routines()->NewItem()->SetName(QStringLiteral("R1"));
  Main()->RegisterObject(group);
  Add<TDbNote>();
  Add<TDbGroupBox>();
  Add<TDbStamp>();
  Add<TDbImage>();
  Add<TDbShape>();
  Add<TDbBezierLine>();
  M.Pages()->UpdateAll();
  QList<TDesignObject*> objects{r, view, group};
  for (int i = 0; i < Page()->ObjectList()->Count(); ++i)
    objects.append(Page()->ObjectList()->Items(i));
  QStringList opened;
  // The driver changes every kind of field it finds: it flips each checkbox, picks each combo's
  // last entry, rewrites each text, and sets each spin box to its maximum. It also deletes a
  // routine and refreshes the view's DDL, then cancels.
  SetDialogDriver([&opened](QDialog* Dialog) {
    opened.append(Dialog->objectName());
    for (QCheckBox* b : Dialog->findChildren<QCheckBox*>())
      b->setChecked(!b->isChecked());
    for (QComboBox* b : Dialog->findChildren<QComboBox*>())
      b->setCurrentIndex(b->count() - 1);
    for (QLineEdit* e : Dialog->findChildren<QLineEdit*>())
      e->setText(QStringLiteral("changed"));
    for (QPlainTextEdit* e : Dialog->findChildren<QPlainTextEdit*>())
      e->setPlainText(QStringLiteral("changed"));
    for (QsciScintilla* e : Dialog->findChildren<QsciScintilla*>())
      e->setText(QStringLiteral("SELECT changed FROM x"));
    for (QSpinBox* b : Dialog->findChildren<QSpinBox*>())
      b->setValue(b->maximum());
    if (auto* g = qobject_cast<TfrmRoutineGroupEditor*>(Dialog)) g->DeleteRoutine(0);
    if (auto* v = qobject_cast<TfrmViewEditor*>(Dialog)) v->RefreshDDL();
    Dialog->reject();
  });
  const QString before = M.GetModelXML();
  // The whole model is compared after each object, so a change leaking from any single editor is
  // caught at that object.
  for (TDesignObject* o : objects) {
    bool handled = false;
    EXPECT_FALSE(EditOtherObject(o, 0, nullptr, handled)) << o->TypeName().toStdString();
    EXPECT_EQ(M.GetModelXML(), before) << o->TypeName().toStdString();
  }
  // Objects are visited in list order: relation, view and group first, then the page's annotations
  // in the order they were added. Deleting a routine opens no routine editor.
  EXPECT_EQ(opened, (QStringList{"frmRelationEditor", "frmViewEditor", "frmRoutineGroupEditor",
                                 "frmNoteEditor", "frmGroupBoxEditor", "frmStampEditor",
                                 "frmImageEditor", "frmShapeEditor", "frmBezierEditor"}));
  // Through the model's Edit no step is left behind either.
  TDesignObject* note = Page()->ObjectList()->Items(0);
  ExpectCancelChangesNothing<TfrmNoteEditor>(
      note, [](TfrmNoteEditor& e) { e.TextEdit()->setPlainText(QStringLiteral("draft")); });
}

TEST_F(ObjectEditorTest, InstalledEditorsRouteEveryKindToItsDialog) {
  CustomerOrders();
  auto* view = new TDbView(Main()->ObjectList());
  Main()->RegisterObject(view);
  auto* group = new TDbRoutineGroup(Main()->ObjectList());
  Main()->RegisterObject(group);
  TDesignPage* page = M.Pages()->CreatePage();
  auto* note = new TDbNote(page->ObjectList());
  page->RegisterObject(note);
  M.Pages()->UpdateAll();
  // Once the editors are installed, each object's own Edit opens its dialog. Even a routine that
  // was just created outside any group editor gets the routine editor.
  InstallObjectEditors();
  QStringList opened;
  SetDialogDriver([&opened](QDialog* Dialog) {
    opened.append(Dialog->objectName());
    Dialog->reject();
  });
  for (TInterfaceObject* o : std::initializer_list<TInterfaceObject*>{
           Main()->GetObjectByName(QStringLiteral("FK_ORDERS_CUSTOMER"), dotRelationship), view,
           group, group->Routines()->NewItem(), note})
    EXPECT_FALSE(o->Edit(0));
  // Every dialog is rejected, so each Edit returns false. The list records one dialog per object,
  // in call order.
  EXPECT_EQ(opened, (QStringList{"frmRelationEditor", "frmViewEditor", "frmRoutineGroupEditor",
                                 "frmRoutineEditor", "frmNoteEditor"}));
}
