/*
 * Tests for TfrmTableEditor. SetUp builds PARENT with the key ID and a NAME column, plus CHILD,
 * connected by one relationship. PARENT also gets a trigger, a check constraint and an
 * after-create script, each referring to ID. Tests reach the editor in three ways: EditTable with
 * a driver set by SetDialogDriver, EditThroughModel with a callback and a commit flag, or a dialog
 * built directly for keystrokes. Results are judged by comparing GetModelXML before and after, and
 * by the undo list, the relationship's key columns and the collected Errors.
 */
#include "EditorFixture.h"
#include "editors/AnnotationEditors.h"
#include "editors/PropertyEditor.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/Undo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <Qsci/qsciscintilla.h>

#include <cctype>
#include <string>
#include <tuple>

namespace {

class TableEditorTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    Parent = AddTable(QStringLiteral("PARENT"), {QStringLiteral("*ID"), QStringLiteral("NAME")});
    Child = AddTable(QStringLiteral("CHILD"), {QStringLiteral("*CID")});
    // Connecting gives CHILD a foreign-key column ID; the first test checks that its ForeignKeyCnt
    // is 1.
    Rel = Connect(Parent, Child);
    auto* trigger = static_cast<TTrigger*>(Parent->TableData()->Triggers()->NewItem());
    trigger->SetNameMask(QStringLiteral("TR_%TABLE_NP%"));
    // ParentNameChanged builds the name from the mask right away, so the mask TR_%TABLE_NP% on
    // PARENT yields TR_PARENT, as the trigger page test expects.
    trigger->ParentNameChanged();
    // The code writes the column once as [ID] and once as [id]. The rename test expects both to
    // become [PID], so references are matched regardless of case.
    trigger->FCode = QStringLiteral("SET NEW.[ID] = NEW.[id] + 1;");
    auto* check =
        static_cast<TCheckConstraint*>(Parent->TableData()->CheckConstraints()->NewItem());
    check->SetNameMask(QStringLiteral("CC_%TABLE_NP%"));
    check->ParentNameChanged();
    check->FCondition = QStringLiteral("[ID] > 0");
    // The after-create script also mentions [ID], so the rename and delete tests can check that
    // scripts follow the column.
    Parent->TableData()->FScriptAfterCreate = QStringLiteral("GRANT SELECT ([ID]) ON PARENT;");
  }
  TDbTable* Table(const QString& Name) { return Main()->GetTableByName(Name); }
  // The one relationship, as it is after the model was put back or changed.
  TDbRelation* Relation() {
    // The relationship is found by type, not through Rel, because commit and undo may replace it.
    // Null for zero or several relationships makes ASSERT_NE catch a lost or duplicated one.
    QList<TDesignObject*> list;
    Main()->ObjectList()->GetObjectType(list, TypeBit(dotRelationship));
    return list.size() == 1 ? static_cast<TDbRelation*>(list.first()) : nullptr;
  }
  // Linear scan by the model column's name, returning -1 when no row has that name; rows are found
  // by name because adds, moves and deletes shift them.
  static int RowOf(TfrmTableEditor& E, const QString& Column) {
    for (int r = 0; r < E.ColumnGrid()->rowCount(); ++r)
      if (E.ColumnAt(r)->Name() == Column) return r;
    return -1;
  }
  // Changes of every page of the editor.
  void ChangeEverything(TfrmTableEditor& E) {
    // Changes are made on every page, including the appearance page. Renaming ID to MID also
    // renames the key: the commit test expects PK_MASTER on sales.MASTER.
    E.NameEdit()->setText(QStringLiteral("MASTER"));
    E.SchemaEdit()->setText(QStringLiteral("sales"));
    E.CommentEdit()->setPlainText(QStringLiteral("the masters"));
    EXPECT_TRUE(E.SetColumnText(RowOf(E, QStringLiteral("ID")), TfrmTableEditor::cfName,
                                QStringLiteral("MID")));
    E.SetColumnCheck(RowOf(E, QStringLiteral("NAME")), TfrmTableEditor::cfRequired, true);
    EXPECT_TRUE(E.SetColumnText(RowOf(E, QStringLiteral("NAME")), TfrmTableEditor::cfDataType,
                                QStringLiteral("VARCHAR(80)")));
    // AddColumn appends at row 2 (rows are MID, NAME, new), and MoveColumn(2, -1) then lifts the
    // new column to row 1, ahead of NAME.
    E.AddColumn();
    E.MoveColumn(2, -1);
    E.AddIndex();
    EXPECT_TRUE(E.AddKeyColumn(QStringLiteral("NAME")));
    E.AddTrigger()->FCode = QStringLiteral("-- nothing");
    E.AddCheck()->FCondition = QStringLiteral("[NAME] <> ''");
    E.BeforeScriptEdit()->setText(QStringLiteral("-- before"));
    E.StorageEdit()->setText(QStringLiteral("TABLESPACE fast"));
    // The commit test reads this colour back as FBorderColor, and the "iu" style typed below as
    // FHeaderTextStyle "IU".
    E.SetAppearanceColor(3, QColor(10, 20, 30));
    E.AppearancePage()->findChild<QCheckBox*>(QStringLiteral("cbGenerateDB"))->setChecked(false);
    E.AppearancePage()
        ->findChild<QLineEdit*>(QStringLiteral("edStyle0"))
        ->setText(QStringLiteral("iu"));
    E.Tabs()->setCurrentWidget(E.DDLView()); // stores the fields to show them
  }
  TDbTable* Parent = nullptr;
  TDbTable* Child = nullptr;
  TDbRelation* Rel = nullptr;
};

TEST_F(TableEditorTest, CancelLeavesTheModelByteIdentical) {
  // Pages are brought up to date before the baseline text is read, so a later difference comes
  // from the editor alone.
  M.Pages()->UpdateAll();
  const QString before = M.GetModelXML();
  ASSERT_EQ(Child->Columns()->ColumnByName(QStringLiteral("ID"))->ForeignKeyCnt(), 1);
  SetDialogDriver([this, &before](QDialog* Dialog) {
    auto& e = *qobject_cast<TfrmTableEditor*>(Dialog);
    ChangeEverything(e);
    EXPECT_NE(M.GetModelXML(), before); // the editor works on the table itself
    e.reject();
  });
  // EditTable returns false when the dialog is rejected, and the whole model text must then match
  // the baseline.
  EXPECT_FALSE(EditTable(Parent, 0, nullptr));
  EXPECT_EQ(M.GetModelXML(), before);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();

  // And the child's editor, whose foreign-key column counts are not in the text.
  SetDialogDriver([](QDialog* Dialog) {
    auto& e = *qobject_cast<TfrmTableEditor*>(Dialog);
    // Deleting a child column and rejecting must also restore ForeignKeyCnt, which the XML
    // comparison cannot see and is checked separately below.
    e.DeleteColumn(0);
    e.reject();
  });
  EXPECT_FALSE(EditTable(Child, 0, nullptr));
  EXPECT_EQ(M.GetModelXML(), before);
  EXPECT_EQ(Child->Columns()->ColumnByName(QStringLiteral("ID"))->ForeignKeyCnt(), 1);
}

TEST_F(TableEditorTest, CancelThroughTheModelLeavesNoUndoStep) {
  M.Pages()->UpdateAll();
  const QString before = M.GetModelXML();
  // With the commit flag false, EditThroughModel cancels: the text is restored, and no undo step
  // may be recorded for the discarded edit.
  EXPECT_FALSE(EditThroughModel(
      Parent, [this](TfrmTableEditor& E) { ChangeEverything(E); }, false));
  EXPECT_EQ(M.GetModelXML(), before);
  EXPECT_FALSE(M.CanUndo());
}

TEST_F(TableEditorTest, CommitIsOneUndoStepThatUndoReverses) {
  M.Pages()->UpdateAll();
  const QString before = M.GetModelXML();
  EXPECT_TRUE(EditThroughModel(
      Parent, [this](TfrmTableEditor& E) { ChangeEverything(E); }, true));
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
  // The table is looked up as "sales.MASTER" because the schema edit and the name edit were both
  // committed.
  TDbTable* t = Table(QStringLiteral("sales.MASTER"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->TableData()->Comment(), QStringLiteral("the masters"));
  EXPECT_EQ(t->TableData()->FStorage, QStringLiteral("TABLESPACE fast"));
  EXPECT_EQ(t->TableData()->FScriptBeforeCreate, QStringLiteral("-- before"));
  EXPECT_EQ(t->TableData()->IndexKeys()->LocatePrimaryKey()->Name(), QStringLiteral("PK_MASTER"));
  // The counts are 2 because ChangeEverything added one trigger and one check to those created in
  // SetUp.
  EXPECT_EQ(t->TableData()->Triggers()->Count(), 2);
  EXPECT_EQ(t->TableData()->CheckConstraints()->Count(), 2);
  EXPECT_TRUE(t->Columns()->ColumnByName(QStringLiteral("NAME"))->Required());
  EXPECT_EQ(t->FBorderColor, RGBColor(10, 20, 30));
  EXPECT_FALSE(t->FGenerateDB);
  EXPECT_EQ(t->FHeaderTextStyle, QStringLiteral("IU"));
  // The whole dialog session is one undo step named "Edit Table", and RestoreUndo puts the text
  // back exactly.
  EXPECT_EQ(M.UndoList()->Count(), 1);
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Edit Table"));
  M.RestoreUndo();
  EXPECT_EQ(M.GetModelXML(), before);
  EXPECT_FALSE(M.CanUndo());
}

TEST_F(TableEditorTest, ColumnRenameReachesTriggersChecksScriptsKeysAndForeignKeys) {
  // Both settings of FCascadeRenameFK are run. With cascade, CHILD's foreign-key column is renamed
  // ID to PID as well; without it, CHILD keeps ID while the relationship's source becomes PID.
  for (const bool cascade : {false, true}) {
    SCOPED_TRACE(cascade ? "cascade" : "no cascade");
    M.Model()->FCascadeRenameFK = cascade;
    const QString start = M.GetModelXML();
    // PARENT is looked up by name on each pass because the model is put back by RestoreUndo
    // between passes.
    EXPECT_TRUE(EditThroughModel(
        Table(QStringLiteral("PARENT")),
        [](TfrmTableEditor& E) {
          EXPECT_TRUE(E.SetColumnText(RowOf(E, QStringLiteral("ID")), TfrmTableEditor::cfName,
                                      QStringLiteral("PID")));
          // The pages that show references follow at once.
          EXPECT_EQ(E.AfterScriptEdit()->text(), QStringLiteral("GRANT SELECT ([PID]) ON PARENT;"));
          EXPECT_EQ(E.TriggerCodeEdit()->text(), QStringLiteral("SET NEW.[PID] = NEW.[PID] + 1;"));
        },
        true));
    TTableData* p = Table(QStringLiteral("PARENT"))->TableData();
    EXPECT_EQ(p->Triggers()->Items(0)->FCode, QStringLiteral("SET NEW.[PID] = NEW.[PID] + 1;"));
    EXPECT_EQ(p->CheckConstraints()->Items(0)->FCondition, QStringLiteral("[PID] > 0"));
    EXPECT_EQ(p->FScriptAfterCreate, QStringLiteral("GRANT SELECT ([PID]) ON PARENT;"));
    EXPECT_EQ(p->IndexKeys()->LocatePrimaryKey()->FColumns, QStringList{QStringLiteral("PID")});
    TDbRelation* rel = Relation();
    ASSERT_NE(rel, nullptr);
    EXPECT_EQ(rel->RelationData()->FSourceColumns, QStringList{QStringLiteral("PID")});
    const QString childColumn = cascade ? QStringLiteral("PID") : QStringLiteral("ID");
    EXPECT_EQ(rel->RelationData()->FTargetColumns, QStringList{childColumn});
    EXPECT_NE(Table(QStringLiteral("CHILD"))->Columns()->ColumnByName(childColumn), nullptr);
    // Undoing each pass makes the second pass start from the same model as the first.
    M.RestoreUndo();
    EXPECT_EQ(M.GetModelXML(), start);
  }
}

TEST_F(TableEditorTest, ColumnsThatTradeNamesKeepTheirForeignKeys) {
  EXPECT_TRUE(EditThroughModel(
      Parent,
      [](TfrmTableEditor& E) {
        const int id = RowOf(E, QStringLiteral("ID"));
        const int name = RowOf(E, QStringLiteral("NAME"));
        // The names are swapped through TMP: ID becomes TMP, NAME becomes ID, then TMP becomes
        // NAME. The relationship follows the column object, not the name it had, so the source
        // column ends as NAME.
        EXPECT_TRUE(E.SetColumnText(id, TfrmTableEditor::cfName, QStringLiteral("TMP")));
        EXPECT_TRUE(E.SetColumnText(name, TfrmTableEditor::cfName, QStringLiteral("ID")));
        EXPECT_TRUE(E.SetColumnText(id, TfrmTableEditor::cfName, QStringLiteral("NAME")));
      },
      true));
  TDbRelation* rel = Relation();
  ASSERT_NE(rel, nullptr);
  // The key column (formerly ID) is now called NAME.
  EXPECT_EQ(rel->RelationData()->FSourceColumns, QStringList{QStringLiteral("NAME")});
}

TEST_F(TableEditorTest, RefusedColumnNamesLeaveTheCell) {
  SetDialogDriver([this](QDialog* Dialog) {
    auto& e = *qobject_cast<TfrmTableEditor*>(Dialog);
    const int row = RowOf(e, QStringLiteral("NAME"));
    // "id" differs from the existing ID only in case and is refused, as is a blank name. Each
    // refusal reports once, so two errors are expected.
    EXPECT_FALSE(e.SetColumnText(row, TfrmTableEditor::cfName, QStringLiteral("id")));
    EXPECT_FALSE(e.SetColumnText(row, TfrmTableEditor::cfName, QStringLiteral("  ")));
    EXPECT_EQ(e.ColumnGrid()->item(row, TfrmTableEditor::cfName)->text(), QStringLiteral("NAME"));
    EXPECT_EQ(e.ColumnAt(row)->Name(), QStringLiteral("NAME"));
    e.reject();
  });
  EditTable(Parent, 0, nullptr);
  EXPECT_EQ(Errors.size(), 2);
}

// One typed data-type entry with the database target to load, and the property row and value the
// editor must show afterwards.
struct TypedCase {
  const char* Target;
  const char* Typed;
  const char* Shown; // empty: refused, the type stays
  const char* Property;
  const char* Value;
};

// Built on EditorTest alone, so none of the PARENT and CHILD setup applies; each case builds its
// own table T after loading its target.
class TypedDataTypeTest : public EditorTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedDataTypeTest, TypedTextSetsTypeAndProperties) {
  const TypedCase& c = GetParam();
  LoadTarget(QString::fromLatin1(c.Target));
  TDbTable* t = AddTable(QStringLiteral("T"), {QStringLiteral("A")});
  // The column starts as VARCHAR, so a refused entry can be shown to leave VARCHAR in place.
  t->Columns()->Items(0)->SetDataTypeDef(QStringLiteral("VARCHAR"));
  const QString shownBefore = t->Columns()->Items(0)->DataTypeText(true);
  EXPECT_TRUE(EditThroughModel(
      t,
      [&c, &shownBefore](TfrmTableEditor& E) {
        E.SelectColumn(0);
        const bool accepted =
            E.SetColumnText(0, TfrmTableEditor::cfDataType, QString::fromLatin1(c.Typed));
        const QString shown = E.ColumnGrid()->item(0, TfrmTableEditor::cfDataType)->text();
        // A non-empty Shown marks an accepted case.
        if (*c.Shown) {
          EXPECT_EQ(shown, QString::fromLatin1(c.Shown));
          EXPECT_TRUE(accepted);
          // The property editor shows the selected column's new values.
          TPropertyEditor* props = E.ColumnProperties();
          // The property editor must show the property parsed from the typed text, for example
          // "Decimals" = "2" for "DECIMAL(10,2)".
          const int row = props->RowOf(QString::fromLatin1(c.Property));
          ASSERT_GE(row, 0);
          EXPECT_EQ(props->RowText(row), QString::fromLatin1(c.Value));
        } else {
          EXPECT_FALSE(accepted);
          EXPECT_EQ(shown, shownBefore);
        }
      },
      true));
  // After commit the model column must hold the normalised text and the same property value that
  // the editor showed.
  TColumn* col = Main()->GetTableByName(QStringLiteral("T"))->Columns()->Items(0);
  if (*c.Shown) {
    EXPECT_EQ(col->DataTypeText(true), QString::fromLatin1(c.Shown));
    EXPECT_EQ(col->DataTypeDefValues().GetValue(QString::fromLatin1(c.Property)),
              QString::fromLatin1(c.Value));
  } else {
    EXPECT_EQ(col->DataTypeDef(), QStringLiteral("VARCHAR"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedDataTypeTest,
    ::testing::Values(TypedCase{"MYSQL5", "DECIMAL(10,2)", "DECIMAL(10,2)", "Decimals", "2"},
                      TypedCase{"MYSQL5", "decimal(12)", "DECIMAL(12)", "Length", "12"},
                      TypedCase{"POSTGRESQL9", "INTEGER[3]", "INTEGER[3]", "Dimension", "3"},
                      TypedCase{"POSTGRESQL9", "NUMERIC(8 3)[2]", "NUMERIC(8,3)[2]", "Decimals",
                                "3"},
                      TypedCase{"POSTGRESQL9", "INTEGER", "INTEGER", "Dimension", ""},
                      TypedCase{"POSTGRESQL9", "NOSUCHTYPE(3)", "", "", ""}),
    [](const ::testing::TestParamInfo<TypedCase>& Info) {
      // Parameter names may only hold letters, digits and underscores, so "MYSQL5" and
      // "DECIMAL(10,2)" become "MYSQL5_DECIMAL_10_2_".
      std::string name = std::string(Info.param.Target) + "_" + Info.param.Typed;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(TableEditorTest, RefusedColumnPropertyKeepsTheValue) {
  // NAME is set to VARCHAR so that it has a Length property to edit.
  Parent->Columns()
      ->ColumnByName(QStringLiteral("NAME"))
      ->SetDataTypeDef(QStringLiteral("VARCHAR"));
  EXPECT_TRUE(EditThroughModel(
      Parent,
      [](TfrmTableEditor& E) {
        E.SelectColumn(RowOf(E, QStringLiteral("NAME")));
        TPropertyEditor* props = E.ColumnProperties();
        const int length = props->RowOf(QStringLiteral("Length"));
        ASSERT_GE(length, 0);
        // Length 25 is accepted and the grid shows "VARCHAR(25)". Then "2.5" is refused with one
        // error and the value stays 25, both in the grid and after commit.
        EXPECT_TRUE(props->CommitEntry(length, QStringLiteral("25")));
        EXPECT_FALSE(props->CommitEntry(length, QStringLiteral("2.5")));
        EXPECT_EQ(E.ColumnGrid()
                      ->item(RowOf(E, QStringLiteral("NAME")), TfrmTableEditor::cfDataType)
                      ->text(),
                  QStringLiteral("VARCHAR(25)"));
      },
      true));
  EXPECT_EQ(Errors, QStringList{QStringLiteral("Invalid property value")});
  EXPECT_EQ(Table(QStringLiteral("PARENT"))
                ->Columns()
                ->ColumnByName(QStringLiteral("NAME"))
                ->DataTypeText(true),
            QStringLiteral("VARCHAR(25)"));
}

TEST_F(TableEditorTest, PastedColumnsAreNewColumns) {
  TColumn* id = Parent->Columns()->ColumnByName(QStringLiteral("ID"));
  id->SetDescription(QStringLiteral("key"));
  const QString idOID = id->ObjectID();
  EXPECT_TRUE(EditThroughModel(
      Parent,
      [](TfrmTableEditor& E) {
        // Rows 0 and 1 (ID and NAME) are copied and pasted after the selected row 0. The copies
        // take free names by suffix, ID1 and NAME1, and land between ID and NAME.
        E.CopyColumns({0, 1});
        E.SelectColumn(0);
        E.PasteColumns();
      },
      true));
  // The copied columns stay available after the dialog closed, since CanPasteColumns is static.
  EXPECT_EQ(TfrmTableEditor::CanPasteColumns(), true);
  TColumns* cols = Table(QStringLiteral("PARENT"))->Columns();
  ASSERT_EQ(cols->Count(), 4);
  EXPECT_EQ(cols->Items(1)->Name(), QStringLiteral("ID1"));
  EXPECT_EQ(cols->Items(2)->Name(), QStringLiteral("NAME1"));
  EXPECT_EQ(cols->Items(1)->Description(), QStringLiteral("key"));
  // A pasted column keeps properties such as the description but gets its own ObjectID, distinct
  // from the original and from NAME's.
  EXPECT_NE(cols->Items(1)->ObjectID(), idOID);
  EXPECT_NE(cols->Items(2)->ObjectID(), cols->Items(3)->ObjectID());
  EXPECT_EQ(cols->Items(0)->ObjectID(), idOID);
  // The copied primary key flag joins the constraint.
  EXPECT_EQ(Table(QStringLiteral("PARENT"))->IndexKeys()->LocatePrimaryKey()->FColumns,
            (QStringList{QStringLiteral("ID"), QStringLiteral("ID1")}));
}

TEST_F(TableEditorTest, PrimaryKeyFlagsAndConstraintStayInStep) {
  EXPECT_TRUE(EditThroughModel(
      Parent,
      [](TfrmTableEditor& E) {
        // Checking NAME's key flag appends NAME to the primary key constraint after ID.
        E.SetColumnCheck(RowOf(E, QStringLiteral("NAME")), TfrmTableEditor::cfPrimaryKey, true);
        TIndexKey* pk = E.Table()->IndexKeys()->LocatePrimaryKey();
        EXPECT_EQ(pk->FColumns, (QStringList{QStringLiteral("ID"), QStringLiteral("NAME")}));
        // Through the key page: the constraint decides the flags.
        E.SelectKey(E.Table()->IndexKeys()->IndexOf(pk));
        // Removing key column 0 (ID) from the constraint clears ID's flag in the model and the
        // check box in the grid.
        E.RemoveKeyColumn(0);
        EXPECT_FALSE(E.Table()->Columns()->ColumnByName(QStringLiteral("ID"))->PrimaryKey());
        EXPECT_EQ(E.ColumnGrid()
                      ->item(RowOf(E, QStringLiteral("ID")), TfrmTableEditor::cfPrimaryKey)
                      ->checkState(),
                  Qt::Unchecked);
      },
      true));
  // The relationship follows the new primary key at commit.
  TDbRelation* rel = Relation();
  // At commit the relationship takes the new primary key, so its source is NAME alone.
  ASSERT_NE(rel, nullptr);
  EXPECT_EQ(rel->RelationData()->FSourceColumns, QStringList{QStringLiteral("NAME")});
}

TEST_F(TableEditorTest, RequiredChildColumnsSetTheMandatoryFlag) {
  // The relationship starts as not mandatory, so that making the child's foreign-key column ID
  // required can be seen to set the flag.
  Rel->RelationData()->FParentMandatory = false;
  Rel->ApplyMandatoryFlag();
  EXPECT_TRUE(EditThroughModel(
      Child,
      [](TfrmTableEditor& E) {
        E.SetColumnCheck(RowOf(E, QStringLiteral("ID")), TfrmTableEditor::cfRequired, true);
      },
      true));
  TDbRelation* rel = Relation();
  ASSERT_NE(rel, nullptr);
  EXPECT_TRUE(rel->RelationData()->FParentMandatory);
}

TEST_F(TableEditorTest, RenamedUniqueKeyStaysTheParentKey) {
  // The new unique key gets the name IX_PARENT1, and the relationship is pointed at it instead of
  // the primary key.
  TIndexKey* uq = Parent->IndexKeys()->CreateIndex();
  uq->FUnique = true;
  uq->FConstraint = true;
  uq->AddColumn(QStringLiteral("NAME"), false);
  Rel->RelationData()->FParentKey = uq->Name();
  Rel->SynchronizeParentKey();
  M.Model()->FRegenerateNameFK = true;
  EXPECT_TRUE(EditThroughModel(
      Parent,
      [](TfrmTableEditor& E) {
        TIndexKey* k = E.Table()->IndexKeys()->LocateKey(QStringLiteral("IX_PARENT1"));
        ASSERT_NE(k, nullptr);
        E.SelectKey(E.Table()->IndexKeys()->IndexOf(k));
        // The key mask "UQ_%TABLE_NP%_NAME" combined with the table rename to BOSS gives the key
        // "UQ_BOSS_NAME".
        E.SetKeyMask(QStringLiteral("UQ_%TABLE_NP%_NAME"));
        E.NameEdit()->setText(QStringLiteral("BOSS"));
      },
      true));
  TDbRelation* rel = Relation();
  ASSERT_NE(rel, nullptr);
  // The relationship still refers to the renamed key. With FRegenerateNameFK set, its own name
  // follows the table: FK_CHILD_BOSS.
  EXPECT_EQ(rel->RelationData()->FParentKey, QStringLiteral("UQ_BOSS_NAME"));
  EXPECT_EQ(rel->Name(), QStringLiteral("FK_CHILD_BOSS"));
}

TEST_F(TableEditorTest, KeyColumnOrderAndLengthAsTheTargetAllows) {
  struct Case {
    const char* Target;
    bool Order;
    bool Length;
  };
  // Both targets show the order column; only MYSQL5 shows the length column. Entries are checked
  // in both cases.
  for (const Case& c : {Case{"POSTGRESQL9", true, false}, Case{"MYSQL5", true, true}}) {
    SCOPED_TRACE(c.Target);
    LoadTarget(QString::fromLatin1(c.Target));
    SetDialogDriver([&c](QDialog* Dialog) {
      auto& e = *qobject_cast<TfrmTableEditor*>(Dialog);
      TIndexKey* k = e.AddIndex();
      e.AddKeyColumn(QStringLiteral("NAME"));
      // "desc" is accepted and stored upper-cased as "DESC", while "UP" is refused and leaves it.
      EXPECT_EQ(e.SetKeyColumnText(0, TfrmTableEditor::kcOrder, QStringLiteral("desc")), true);
      EXPECT_FALSE(e.SetKeyColumnText(0, TfrmTableEditor::kcOrder, QStringLiteral("UP")));
      EXPECT_EQ(k->FKeyOrder, QStringList{QStringLiteral("DESC")});
      EXPECT_FALSE(e.SetKeyColumnText(0, TfrmTableEditor::kcLength, QStringLiteral("x")));
      // "x" is refused and "10" accepted even on the target that hides the length column.
      EXPECT_TRUE(e.SetKeyColumnText(0, TfrmTableEditor::kcLength, QStringLiteral("10")));
      EXPECT_EQ(e.KeyColumnGrid()->isColumnHidden(TfrmTableEditor::kcOrder), !c.Order);
      EXPECT_EQ(e.KeyColumnGrid()->isColumnHidden(TfrmTableEditor::kcLength), !c.Length);
      // Index properties of the target, with their checks.
      TPropertyEditor* props = e.IndexProperties();
      // The index property editor has one row per index property of the table's designer schema.
      EXPECT_EQ(props->Rows(), e.Table()->DesignerSchema()->IndexProperties().Count());
      e.reject();
    });
    EditTable(Parent, 0, nullptr);
  }
}

TEST_F(TableEditorTest, TriggerPageMarksAutoIncrementTriggersAndInsertsTemplates) {
  // A second trigger is marked as auto-increment on ID; the list must show it with its suffix,
  // after the trigger from SetUp.
  auto* ai = static_cast<TTrigger*>(Parent->TableData()->Triggers()->NewItem());
  ai->SetNameMask(QStringLiteral("TR_AI_%TABLE_NP%"));
  ai->ParentNameChanged();
  ai->FAI_Enabled = true;
  ai->FAI_Column = QStringLiteral("ID");
  SetDialogDriver([](QDialog* Dialog) {
    auto& e = *qobject_cast<TfrmTableEditor*>(Dialog);
    ASSERT_EQ(e.TriggerList()->count(), 2);
    EXPECT_EQ(e.TriggerList()->item(0)->text(), QStringLiteral("TR_PARENT"));
    EXPECT_EQ(e.TriggerList()->item(1)->text(), QStringLiteral("TR_AI_PARENT (auto-increment)"));
    TTrigger* t = e.AddTrigger();
    // TR_PARENT is taken, so the new trigger from the same mask is numbered TR_PARENT1.
    EXPECT_EQ(t->Name(), QStringLiteral("TR_PARENT1"));
    TTemplateList* templates = e.TriggerTemplates();
    ASSERT_GT(templates->List()->count(), 0);
    EXPECT_TRUE(templates->InsertTemplate(0));
    // Line-break codes of the template file become line breaks.
    EXPECT_FALSE(t->FCode.isEmpty());
    EXPECT_FALSE(t->FCode.contains(QStringLiteral("#13")));
    EXPECT_TRUE(t->FCode.contains(QStringLiteral("\r\n")));
    e.reject();
  });
  EditTable(Parent, 0, nullptr);
}

TEST_F(TableEditorTest, DDLPageShowsTheEditedTable) {
  SetDialogDriver([](QDialog* Dialog) {
    auto& e = *qobject_cast<TfrmTableEditor*>(Dialog);
    e.NameEdit()->setText(QStringLiteral("RENAMED"));
    e.SetColumnText(RowOf(e, QStringLiteral("NAME")), TfrmTableEditor::cfName,
                    QStringLiteral("TITLE"));
    e.Tabs()->setCurrentWidget(e.DDLView());
    // Switching to the DDL tab generates text from the edited table, so it shows RENAMED and TITLE
    // before any commit. The model name stays PARENT after reject.
    const QString ddl = e.DDLView()->text();
    EXPECT_TRUE(ddl.contains(QStringLiteral("RENAMED"))) << ddl.toStdString();
    EXPECT_TRUE(ddl.contains(QStringLiteral("TITLE"))) << ddl.toStdString();
    EXPECT_TRUE(e.DDLView()->isReadOnly());
    e.reject();
  });
  EditTable(Parent, 0, nullptr);
  EXPECT_EQ(Parent->Name(), QStringLiteral("PARENT"));
}

TEST_F(TableEditorTest, VariablesAreStoredOnCommit) {
  Parent->TableData()->FVariables = {QStringLiteral("OWNER=dba")};
  EXPECT_TRUE(EditThroughModel(
      Parent,
      [](TfrmTableEditor& E) {
        QTableWidget* grid = E.VariableGrid();
        ASSERT_EQ(grid->rowCount(), 1);
        // Column 0 of the grid holds a variable's name and column 1 its value, taken from the
        // stored "OWNER=dba".
        EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("dba"));
        grid->item(0, 1)->setText(QStringLiteral("admin"));
        grid->insertRow(1);
        grid->setItem(1, 0, new QTableWidgetItem(QStringLiteral("AREA")));
        // Only the first "=" separates the name, so the value "a=b" is stored as "AREA=a=b".
        grid->setItem(1, 1, new QTableWidgetItem(QStringLiteral("a=b")));
      },
      true));
  EXPECT_EQ(Table(QStringLiteral("PARENT"))->TableData()->FVariables,
            (QStringList{QStringLiteral("OWNER=admin"), QStringLiteral("AREA=a=b")}));
}

} // namespace

namespace {

TEST_F(TableEditorTest, DataTypeCellOffersTypesAndDomainsAndTakesTypedText) {
  // Money is added as a domain, so the type list must offer "@Money" next to the target's types.
  M.Domains()->Add(QStringLiteral("Money"), QStringLiteral("NUMERIC"));
  SetDialogDriver([](QDialog* Dialog) {
    auto& e = *qobject_cast<TfrmTableEditor*>(Dialog);
    e.show();
    QTableWidget* grid = e.ColumnGrid();
    const int row = RowOf(e, QStringLiteral("NAME"));
    grid->setCurrentCell(row, TfrmTableEditor::cfDataType);
    grid->editItem(grid->item(row, TfrmTableEditor::cfDataType));
    // The cell editor opened by editItem is a combo box living in the grid's viewport.
    auto* box = grid->viewport()->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->findText(QStringLiteral("TIMESTAMP WITH TIME ZONE")), 0);
    EXPECT_GE(box->findText(QStringLiteral("@Money")), 0);
    box->lineEdit()->selectAll();
    // Typed text in the cell editor is upper-cased on Return: "varchar(12)[2]" becomes
    // "VARCHAR(12)[2]".
    QTest::keyClicks(box->lineEdit(), QStringLiteral("varchar(12)[2]"));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(grid->item(row, TfrmTableEditor::cfDataType)->text(),
              QStringLiteral("VARCHAR(12)[2]"));

    // A domain column shows the domain's properties and does not edit them.
    EXPECT_FALSE(e.SetColumnText(row, TfrmTableEditor::cfDataType, QStringLiteral("@cash")));
    EXPECT_EQ(e.ColumnAt(row)->DataTypeDef(), QStringLiteral("VARCHAR"));
    EXPECT_TRUE(e.SetColumnText(row, TfrmTableEditor::cfDataType, QStringLiteral("@money")));
    EXPECT_EQ(e.ColumnAt(row)->DataTypeDef(), QStringLiteral("@Money"));
    // A domain column shows the domain's properties read-only, and its default cell is not
    // editable.
    e.SelectColumn(row);
    EXPECT_TRUE(e.ColumnProperties()->ReadOnly());
    EXPECT_GT(e.ColumnProperties()->Rows(), 0);
    EXPECT_FALSE(grid->item(row, TfrmTableEditor::cfDefault)->flags() & Qt::ItemIsEditable);
    e.reject();
  });
  EditTable(Parent, 0, nullptr);
  // The unknown domain was refused aloud, once.
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors.first().startsWith(QStringLiteral("\"@cash\" is not a data type")));
}

TEST_F(TableEditorTest, MovedAndDeletedColumns) {
  EXPECT_TRUE(EditThroughModel(
      Parent,
      [](TfrmTableEditor& E) {
        TColumn* added = E.AddColumn();
        EXPECT_EQ(added->Name(), QStringLiteral("NEW_COLUMN"));
        EXPECT_EQ(E.AddColumn()->Name(), QStringLiteral("NEW_COLUMN1"));
        // Rows start as ID, NAME, NEW_COLUMN, NEW_COLUMN1. Moving row 2 up by two gives
        // NEW_COLUMN, ID, NAME, NEW_COLUMN1, and deleting NAME leaves the expected three.
        E.MoveColumn(2, -2);
        E.MoveColumn(0, -1); // already first: nothing happens
        E.DeleteColumn(RowOf(E, QStringLiteral("NAME")));
      },
      true));
  TTableData* p = Table(QStringLiteral("PARENT"))->TableData();
  QStringList names;
  for (int i = 0; i < p->Columns()->Count(); ++i)
    names << p->Columns()->Items(i)->Name();
  EXPECT_EQ(names, (QStringList{QStringLiteral("NEW_COLUMN"), QStringLiteral("ID"),
                                QStringLiteral("NEW_COLUMN1")}));
}

TEST_F(TableEditorTest, DeletedColumnMarksItsReferences) {
  EXPECT_TRUE(EditThroughModel(
      Parent, [](TfrmTableEditor& E) { E.DeleteColumn(RowOf(E, QStringLiteral("ID"))); }, true));
  TTableData* p = Table(QStringLiteral("PARENT"))->TableData();
  EXPECT_EQ(p->Triggers()->Items(0)->FCode, QStringLiteral("SET NEW.[???] = NEW.[???] + 1;"));
  EXPECT_EQ(p->CheckConstraints()->Items(0)->FCondition, QStringLiteral("[???] > 0"));
  EXPECT_EQ(p->FScriptAfterCreate, QStringLiteral("GRANT SELECT ([???]) ON PARENT;"));
  EXPECT_TRUE(p->IndexKeys()->LocatePrimaryKey()->FColumns.isEmpty());
}

} // namespace

namespace {

// A key of the child that happens to bear the name of the parent key the
// relationship refers to is not that key: renaming it leaves the relationship.
TEST_F(TableEditorTest, RenamingAChildKeyLeavesTheParentKeyOfTheRelationship) {
  // PARENT gets a unique key UQ_NAME on NAME, the relationship is pointed at it, and CHILD gets a
  // key with the same name.
  TIndexKey* uq = Parent->IndexKeys()->CreateIndex();
  uq->FUnique = true;
  uq->FConstraint = true;
  uq->SetNameMask(QStringLiteral("UQ_NAME"));
  uq->ParentNameChanged();
  uq->AddColumn(QStringLiteral("NAME"), false);
  Rel->RelationData()->FParentKey = QStringLiteral("UQ_NAME");
  Rel->SynchronizeParentKey();
  ASSERT_EQ(Rel->RelationData()->FSourceColumns, QStringList{QStringLiteral("NAME")});
  TIndexKey* twin = Child->IndexKeys()->CreateIndex();
  twin->SetNameMask(QStringLiteral("UQ_NAME"));
  twin->ParentNameChanged();
  const QStringList childColumns = Rel->RelationData()->FTargetColumns;
  EXPECT_TRUE(EditThroughModel(
      Child,
      [](TfrmTableEditor& E) {
        E.SelectKey(E.Table()->IndexKeys()->IndexOf(
            E.Table()->IndexKeys()->LocateKey(QStringLiteral("UQ_NAME"))));
        // Only CHILD's key is renamed; the relationship's parent key, source and target columns
        // must all stay as they were.
        E.SetKeyMask(QStringLiteral("UQ_OTHER"));
      },
      true));
  TDbRelation* rel = Relation();
  ASSERT_NE(rel, nullptr);
  EXPECT_EQ(rel->RelationData()->FParentKey, QStringLiteral("UQ_NAME"));
  EXPECT_EQ(rel->RelationData()->FSourceColumns, QStringList{QStringLiteral("NAME")});
  EXPECT_EQ(rel->RelationData()->FTargetColumns, childColumns);
}

} // namespace

namespace {

TEST_F(TableEditorTest, IndexTypesOfTheTargetAndUniqueFlags) {
  // The index type box offers the target's index types, so MYSQL5 is loaded for FULLTEXT.
  LoadTarget(QStringLiteral("MYSQL5"));
  EXPECT_TRUE(EditThroughModel(
      Parent,
      [](TfrmTableEditor& E) {
        TIndexKey* ix = E.AddIndex();
        QComboBox* types = E.IndexTypeBox();
        EXPECT_TRUE(types->isEnabled());
        ASSERT_GE(types->findText(QStringLiteral("FULLTEXT")), 0);
        types->setCurrentText(QStringLiteral("FULLTEXT"));
        EXPECT_EQ(ix->KeyType(), QStringLiteral("FULLTEXT INDEX"));
        TIndexKey* uq = E.AddUniqueConstraint();
        EXPECT_EQ(uq->KeyType(), QStringLiteral("UNIQUE CONSTRAINT"));
        // A unique constraint disables the type box; selecting the index again restores FULLTEXT
        // to the box.
        EXPECT_FALSE(types->isEnabled()); // constraints have no index type
        E.SelectKey(E.Table()->IndexKeys()->IndexOf(ix));
        EXPECT_EQ(types->currentText(), QStringLiteral("FULLTEXT"));
        // The primary key constraint cannot be deleted here.
        const int pk = E.Table()->IndexKeys()->IndexOf(E.Table()->IndexKeys()->LocatePrimaryKey());
        // Deleting the primary key is ignored, while deleting the unique constraint works, leaving
        // the primary key and the FULLTEXT index.
        E.DeleteKey(pk);
        EXPECT_NE(E.Table()->IndexKeys()->LocatePrimaryKey(), nullptr);
        E.DeleteKey(E.Table()->IndexKeys()->IndexOf(uq));
        EXPECT_EQ(E.KeyList()->count(), 2);
      },
      true));
  TIndexKeys* keys = Table(QStringLiteral("PARENT"))->IndexKeys();
  ASSERT_EQ(keys->Count(), 2);
  EXPECT_EQ(keys->Items(1)->FIndexType, QStringLiteral("FULLTEXT"));
  EXPECT_EQ(keys->Items(1)->Name(), QStringLiteral("IX_PARENT1"));
}

TEST_F(TableEditorTest, ScriptStorageAndCheckPagesStoreWhatIsEdited) {
  EXPECT_TRUE(EditThroughModel(
      Parent,
      [](TfrmTableEditor& E) {
        auto* templates = E.findChild<TTemplateList*>(QStringLiteral("tplTABLE_SCRIPT"));
        ASSERT_NE(templates, nullptr);
        ASSERT_GT(templates->List()->count(), 0);
        // The template list named tplTABLE_SCRIPT is aimed at the before-create script, and
        // inserting its first entry fills that script.
        templates->SetTarget(E.BeforeScriptEdit());
        EXPECT_TRUE(templates->InsertTemplate(0));
        E.StorageEdit()->setText(QStringLiteral("WITH (fillfactor=70)"));
        // The condition edit writes into the selected check, so check 0 is selected first.
        E.SelectCheck(0);
        E.CheckConditionEdit()->setPlainText(QStringLiteral("[ID] BETWEEN 1 AND 9"));
      },
      true));
  TTableData* p = Table(QStringLiteral("PARENT"))->TableData();
  EXPECT_TRUE(p->FScriptBeforeCreate.startsWith(QStringLiteral("GRANT SELECT ON %TABLE_NAME%")))
      << p->FScriptBeforeCreate.toStdString();
  EXPECT_EQ(p->FStorage, QStringLiteral("WITH (fillfactor=70)"));
  EXPECT_EQ(p->CheckConstraints()->Items(0)->FCondition, QStringLiteral("[ID] BETWEEN 1 AND 9"));
}

} // namespace

namespace {

TEST_F(TableEditorTest, PrimaryKeyColumnsMoveToTheFrontWhenTheModelAsksForIt) {
  // A primary key column placed after an ordinary one comes first only when asked.
  for (const bool order : {false, true}) {
    // The key moves from ID to NAME. NAME is moved in front of ID only when FOrderPrimaryKey is
    // set, and each pass is undone so both passes start alike.
    M.Model()->FOrderPrimaryKey = order;
    EXPECT_TRUE(EditThroughModel(
        Table(QStringLiteral("PARENT")),
        [](TfrmTableEditor& E) {
          E.SetColumnCheck(RowOf(E, QStringLiteral("ID")), TfrmTableEditor::cfPrimaryKey, false);
          E.SetColumnCheck(RowOf(E, QStringLiteral("NAME")), TfrmTableEditor::cfPrimaryKey, true);
        },
        true));
    TColumns* cols = Table(QStringLiteral("PARENT"))->Columns();
    EXPECT_EQ(cols->Items(0)->Name(), order ? QStringLiteral("NAME") : QStringLiteral("ID"));
    M.RestoreUndo();
  }
}

TEST_F(TableEditorTest, AutoIncrementOnlyWhereTheTypeAllowsIt) {
  struct Case {
    const char* Target;
    const char* Type;
    bool Editable;
    bool Checked;
  };
  for (const Case& c :
       {Case{"POSTGRESQL9", "SERIAL", false, true}, Case{"POSTGRESQL9", "INTEGER", false, false},
        Case{"MYSQL5", "INTEGER", true, false}}) {
    SCOPED_TRACE(std::string(c.Target) + " " + c.Type);
    LoadTarget(QString::fromLatin1(c.Target));
    TColumn* col = Parent->Columns()->ColumnByName(QStringLiteral("NAME"));
    col->SetDataTypeDef(QStringLiteral("VARCHAR"));
    col->SetDataTypeDef(QString::fromLatin1(c.Type));
    SetDialogDriver([&c](QDialog* Dialog) {
      auto& e = *qobject_cast<TfrmTableEditor*>(Dialog);
      const int row = RowOf(e, QStringLiteral("NAME"));
      QTableWidgetItem* item = e.ColumnGrid()->item(row, TfrmTableEditor::cfAutoIncrement);
      EXPECT_EQ(bool(item->flags() & Qt::ItemIsUserCheckable), c.Editable);
      EXPECT_EQ(item->checkState() == Qt::Checked, c.Checked);
      e.SetColumnCheck(row, TfrmTableEditor::cfAutoIncrement, true);
      // The result is Editable || Checked because setting a check box the user cannot check
      // changes nothing.
      EXPECT_EQ(e.ColumnAt(row)->AutoIncrement(), c.Editable || c.Checked);
      e.reject();
    });
    EditTable(Parent, 0, nullptr);
  }
}

} // namespace

namespace {

TEST_F(TableEditorTest, OkButtonCommitsAndEscapeCancels) {
  M.Pages()->UpdateAll();
  const QString before = M.GetModelXML();
  struct Case {
    bool Ok;
  };
  // Escape is tried first and answered Yes, so the model is unchanged for the OK pass that
  // follows.
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.Ok ? "OK" : "Escape");
    const bool result = EditThroughModel(
        Table(QStringLiteral("PARENT")),
        [&c](TfrmTableEditor& E) {
          E.show();
          E.NameEdit()->setText(QStringLiteral("CLICKED"));
          if (c.Ok) {
            auto* box = E.findChild<QDialogButtonBox*>();
            ASSERT_NE(box, nullptr);
            QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
          } else {
            // A changed table is thrown away only when that is confirmed.
            QTimer::singleShot(0, [] {
              if (auto* ask = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                ask->button(QMessageBox::Yes)->click();
            });
            QTest::keyClick(&E, Qt::Key_Escape);
          }
          EXPECT_FALSE(E.isVisible());
        },
        false); // the fixture's own reject comes after the dialog closed and changes nothing
    EXPECT_EQ(result, c.Ok);
    // A table named CLICKED exists only after the OK pass.
    EXPECT_EQ(Table(QStringLiteral("CLICKED")) != nullptr, c.Ok);
    if (!c.Ok) {
      EXPECT_EQ(M.GetModelXML(), before);
    }
  }
}

} // namespace

namespace {

TEST_F(TableEditorTest, FormatOpensTheAppearancePage) {
  // Format 0 opens the default page, while kTableAppearanceFormat opens the appearance page.
  for (const int format : {0, kTableAppearanceFormat}) {
    SetDialogDriver([format](QDialog* Dialog) {
      auto& e = *qobject_cast<TfrmTableEditor*>(Dialog);
      EXPECT_EQ(e.Tabs()->currentWidget() == e.AppearancePage(), format != 0);
      const QColor before = e.AppearanceColor(0);
      e.SetAppearanceColor(0, QColor(1, 2, 3));
      EXPECT_EQ(e.AppearanceColor(0), QColor(1, 2, 3));
      EXPECT_NE(before, QColor(1, 2, 3));
      e.reject();
    });
    EditTable(Parent, format, nullptr);
    // The colour set in the rejected editor must not reach the table, whose caption text colour
    // still reads (128, 0, 0).
    EXPECT_EQ(Parent->FCaptionTextColor, RGBColor(128, 0, 0));
  }
}

} // namespace

namespace {

// The table and its relationship also on a second page share their
// definitions; a key named directly (as an import names it) has a name its
// mask does not give. Cancelled editors leave all of it as it was.
TEST_F(TableEditorTest, CancelKeepsSharedDefinitionsAndDirectlyNamedKeys) {
  int copied = 0;
  // PARENT, CHILD and the relationship are also copied onto a second page, and all three must be
  // copied.
  M.Pages()->CreatePage()->CopyFromList({Parent, Child, Rel}, copied);
  ASSERT_EQ(copied, 3);
  // A view selecting from PARENT and a key named by SetName instead of by mask add more objects
  // that a cancel could disturb.
  auto* view = new TDbView(Main()->ObjectList());
  view->ViewData()->FSQL = QStringLiteral("SELECT ID FROM PARENT");
  view->ViewData()->SQLExtractColumns();
  Main()->RegisterObject(view);
  TIndexKey* ix = Parent->IndexKeys()->CreateIndex();
  ix->AddColumn(QStringLiteral("NAME"), false);
  ix->SetName(QStringLiteral("IX_BY_HAND"));
  M.Pages()->UpdateAll();
  const QString before = M.GetModelXML();
  SetDialogDriver([this](QDialog* Dialog) {
    if (auto* e = qobject_cast<TfrmTableEditor*>(Dialog)) ChangeEverything(*e);
    // Every line edit of every editor opened is set to "changed" before the reject, whatever kind
    // of object the dialog edits.
    for (QLineEdit* e : Dialog->findChildren<QLineEdit*>())
      e->setText(QStringLiteral("changed"));
    Dialog->reject();
  });
  EXPECT_FALSE(EditTable(Parent, 0, nullptr));
  // The keys were read back as new objects: the old pointer is gone.
  EXPECT_NE(Parent->IndexKeys()->LocateName(QStringLiteral("IX_BY_HAND")), nullptr);
  EXPECT_TRUE(M.GetModelXML() == before);
  bool handled = false;
  for (TDesignObject* o : std::initializer_list<TDesignObject*>{Rel, view}) {
    // EditOtherObject must handle the relationship and the view, return false on reject, and leave
    // the text as it was.
    EXPECT_FALSE(EditOtherObject(o, 0, nullptr, handled));
    EXPECT_TRUE(handled);
    EXPECT_TRUE(M.GetModelXML() == before) << o->TypeName().toStdString();
  }
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
}

// Through the model the whole text is put back, definitions in their order.
TEST_F(TableEditorTest, SharedDefinitionsSurviveCancelAndUndoThroughTheModel) {
  int copied = 0;
  M.Pages()->CreatePage()->CopyFromList({Parent, Child, Rel}, copied);
  ASSERT_EQ(copied, 3);
  M.Pages()->UpdateAll();
  const QString before = M.GetModelXML();
  // One pass cancels and one commits and is then undone. Both must end on the baseline text with
  // nothing left to undo.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    EXPECT_EQ(EditThroughModel(
                  Table(QStringLiteral("PARENT")),
                  [this](TfrmTableEditor& E) { ChangeEverything(E); }, confirm),
              confirm);
    if (confirm) M.RestoreUndo();
    EXPECT_TRUE(M.GetModelXML() == before);
    EXPECT_FALSE(M.CanUndo());
  }
}

} // namespace

namespace {

TEST_F(TableEditorTest, ATableIsTypedWithTheKeyboardAlone) {
  // Name first, then Insert for each column: name, Tab, type, Tab, Space for
  // the key; Return confirms the dialog.
  TDbTable* t = AddTable(QStringLiteral("NEW_TABLE"), {});
  // The editor is built directly so that real key events reach it; the new table starts without
  // columns.
  TfrmTableEditor editor(t, nullptr, 0);
  editor.show();
  editor.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
  ASSERT_EQ(QApplication::focusWidget(), editor.NameEdit());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("department"));
  const auto type = [](const QString& Text) {
    QTest::keyClicks(QApplication::focusWidget(), Text);
  };
  const auto key = [](Qt::Key Key) { QTest::keyClick(QApplication::focusWidget(), Key); };
  QTest::keyClick(editor.NameEdit(), Qt::Key_Tab); // to the tab bar, then the grid
  editor.ColumnGrid()->setFocus();
  for (const auto& [name, typeText, pk] :
       {std::tuple{"department_id", "INT", true}, std::tuple{"code", "VARCHAR(10)", false},
        std::tuple{"name", "VARCHAR(100)", false}}) {
    // Each round inserts a column, then Ctrl+A selects the cell text so the typed name replaces
    // the default.
    key(Qt::Key_Insert);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    type(QString::fromLatin1(name));
    key(Qt::Key_Tab);
    type(QString::fromLatin1(typeText));
    key(Qt::Key_Tab); // into the key column
    // Space toggles the key check box, so only department_id becomes a primary key column.
    if (pk) key(Qt::Key_Space);
  }
  // Return outside a cell editor is the dialog's OK.
  ASSERT_EQ(QApplication::focusWidget(), editor.ColumnGrid());
  // Focus must be on the grid itself and not on a cell editor for Return to confirm the dialog.
  key(Qt::Key_Return);
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  ASSERT_EQ(t->Name(), QStringLiteral("department"));
  TColumns* cols = t->Columns();
  ASSERT_EQ(cols->Count(), 3);
  EXPECT_EQ(cols->Items(0)->Name(), QStringLiteral("department_id"));
  EXPECT_TRUE(cols->Items(0)->PrimaryKey());
  // "INT" is no type of this target: it is refused aloud, not completed to
  // a longer name such as INT8.
  EXPECT_EQ(cols->Items(0)->DataTypeDef(), t->DesignerSchema()->DefaultDataType());
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_TRUE(Errors.first().startsWith(QStringLiteral("\"INT\" is not a data type")))
      << Errors.first().toStdString();
  EXPECT_EQ(cols->Items(1)->Name(), QStringLiteral("code"));
  EXPECT_EQ(cols->Items(1)->DataTypeText(true), QStringLiteral("VARCHAR(10)"));
  EXPECT_EQ(cols->Items(2)->DataTypeText(true), QStringLiteral("VARCHAR(100)"));
  EXPECT_FALSE(cols->Items(2)->PrimaryKey());
}

} // namespace

namespace {

TEST_F(TableEditorTest, EscapeAsksBeforeThrowingAwayChanges) {
  TfrmTableEditor editor(Parent, nullptr, 0);
  editor.show();
  editor.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
  // Unchanged, Escape simply closes.
  QTest::keyClick(&editor, Qt::Key_Escape);
  EXPECT_FALSE(editor.isVisible());

  TfrmTableEditor changed(Parent, nullptr, 0);
  changed.show();
  changed.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&changed));
  changed.AddColumn();
  // With the added column, "No" keeps the dialog open and "Yes" closes it. The timer checks that
  // the question was actually shown each time.
  for (auto answer : {QMessageBox::No, QMessageBox::Yes}) {
    bool asked = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      asked = true;
      box->button(answer)->click();
    });
    QTest::keyClick(&changed, Qt::Key_Escape);
    EXPECT_TRUE(asked);
    EXPECT_EQ(changed.isVisible(), answer == QMessageBox::No);
  }
  // PARENT still has its two columns, since the added column was discarded with the cancel.
  EXPECT_EQ(Parent->Columns()->Count(), 2) << "the added column went with the cancel";
}

} // namespace
