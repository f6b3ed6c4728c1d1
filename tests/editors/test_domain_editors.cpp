// The domain, sequence and generator editors: a confirmed editor is one undo
// step that undo reverses exactly, a cancelled one leaves the model as it
// was, byte for byte, with no step on the list.

#include "EditorFixture.h"
#include "editors/DomainEditors.h"
#include "editors/PropertyEditor.h"
#include "model/Domains.h"
#include "model/Undo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <Qsci/qsciscintilla.h>

#include <functional>
#include <memory>

namespace {

class DomainEditorTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    Money = M.Domains()->Add(QStringLiteral("MONEY"), QStringLiteral("NUMERIC"));
    Money->DataTypeDefValues().Write(QStringLiteral("Length"), QStringLiteral("12"));
    Money->DataTypeDefValues().Write(QStringLiteral("Decimals"), QStringLiteral("2"));
    M.Domains()->Add(QStringLiteral("RATE"), QStringLiteral("REAL"));
    TDbTable* orders = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*NO")});
    orders->Columns()->Add(QStringLiteral("TOTAL"), QStringLiteral("@MONEY"));
    AddTable(QStringLiteral("INVOICE"), {QStringLiteral("*ID")})
        ->Columns()
        ->Add(QStringLiteral("AMOUNT"), QStringLiteral("@MONEY"));
    Seq = M.Sequences()->Add(QStringLiteral("SEQ_ORDERS"), aitSequence);
    M.Sequences()->Add(QStringLiteral("SEQ_OTHER"), aitSequence);
    auto* ai = static_cast<TTrigger*>(orders->TableData()->Triggers()->NewItem());
    ai->SetNameMask(QStringLiteral("TR_AI_%TABLE_NP%"));
    ai->ParentNameChanged();
    ai->FAI_Enabled = true;
    ai->FAI_Column = QStringLiteral("NO");
    ai->FAI_Sequence = QStringLiteral("SEQ_ORDERS");
    M.Pages()->UpdateAll();
  }

  // The next dialog of kind D is filled in by Body, then confirmed or
  // cancelled; a dialog of another kind fails the test.
  template <typename D> void Drive(std::function<void(D&)> Body, bool Confirm) {
    SetDialogDriver([Body, Confirm](QDialog* Dialog) {
      auto* editor = qobject_cast<D*>(Dialog);
      if (!editor) {
        ADD_FAILURE() << "unexpected dialog " << Dialog->objectName().toStdString();
        Dialog->reject();
        return;
      }
      Body(*editor);
      if (Confirm)
        editor->accept();
      else
        editor->reject();
    });
  }

  // The whole model text against an earlier one; a difference is shown by
  // its first line rather than by two model texts.
  void ExpectModel(const QString& Before) {
    const QStringList a = Before.split(QStringLiteral("\r\n"));
    const QStringList b = M.GetModelXML().split(QStringLiteral("\r\n"));
    for (int i = 0; i < qMin(a.size(), b.size()); ++i)
      if (a.at(i) != b.at(i)) {
        ADD_FAILURE() << "model differs at line " << i + 1 << ": " << a.at(i).toStdString()
                      << " became " << b.at(i).toStdString();
        return;
      }
    EXPECT_EQ(a.size(), b.size());
  }

  TDomain* Domain(const QString& Name) {
    return static_cast<TDomain*>(M.Domains()->LocateName(Name));
  }
  QString ColumnType(const QString& Table, const QString& Column) {
    return Main()->GetTableByName(Table)->Columns()->ColumnByName(Column)->DataTypeDef();
  }
  QStringList DomainNames() {
    QStringList l;
    for (int i = 0; i < M.Domains()->Count(); ++i)
      l.append(M.Domains()->Items(i)->Name());
    return l;
  }

  TDomain* Money = nullptr;
  TSequence* Seq = nullptr;
};

// ---------------------------------------------------------------- domains

TEST_F(DomainEditorTest, DomainCommitIsOneUndoStepThatUndoReverses) {
  const QString before = M.GetModelXML();
  Drive<TfrmDomainEditor>(
      [](TfrmDomainEditor& e) {
        EXPECT_EQ(e.DataTypeBox()->currentText(), QStringLiteral("NUMERIC(12,2)"));
        e.NameEdit()->setText(QStringLiteral(" AMOUNT "));
        EXPECT_TRUE(e.SetDataTypeText(QStringLiteral("NUMERIC(10,3)")));
        e.DescriptionEdit()->setPlainText(QStringLiteral("money amounts"));
        e.CommentEdit()->setPlainText(QStringLiteral("three places"));
        e.GenerateBox()->setChecked(false);
      },
      true);
  ASSERT_TRUE(EditDomain(&M, Money, nullptr));
  EXPECT_EQ(M.UndoList()->Count(), 1);
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Edit Domain"));
  EXPECT_TRUE(M.Modified());
  TDomain* d = Domain(QStringLiteral("AMOUNT"));
  ASSERT_EQ(d, Money);
  EXPECT_EQ(d->DataTypeDef(), QStringLiteral("NUMERIC"));
  EXPECT_EQ(d->DisplayText(), QStringLiteral("NUMERIC(10,3)"));
  EXPECT_EQ(d->FDescription, QStringLiteral("money amounts"));
  EXPECT_EQ(d->FComments, QStringLiteral("three places"));
  EXPECT_FALSE(d->FGenerateDB);
  // The rename reached the columns of both tables; the list stays sorted.
  EXPECT_EQ(ColumnType(QStringLiteral("ORDERS"), QStringLiteral("TOTAL")),
            QStringLiteral("@AMOUNT"));
  EXPECT_EQ(ColumnType(QStringLiteral("INVOICE"), QStringLiteral("AMOUNT")),
            QStringLiteral("@AMOUNT"));
  EXPECT_EQ(M.CountDomainUsage(d), 2);
  EXPECT_EQ(DomainNames(), (QStringList{"AMOUNT", "RATE"}));
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
  M.RestoreUndo();
  ExpectModel(before);
  EXPECT_EQ(ColumnType(QStringLiteral("ORDERS"), QStringLiteral("TOTAL")),
            QStringLiteral("@MONEY"));
}

TEST_F(DomainEditorTest, DomainCancelAndUnchangedOkLeaveTheModelAlone) {
  const QString before = M.GetModelXML();
  M.SetModified(false);
  struct Case {
    bool Confirm;
    bool Change;
  };
  // Cancelled with every field changed, and confirmed without a change.
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.Confirm);
    Drive<TfrmDomainEditor>(
        [&c](TfrmDomainEditor& e) {
          if (!c.Change) return;
          e.NameEdit()->setText(QStringLiteral("CHANGED"));
          EXPECT_TRUE(e.SetDataTypeText(QStringLiteral("INTEGER[3]")));
          EXPECT_TRUE(e.Properties()->CommitEntry(e.Properties()->RowOf(QStringLiteral("Check")),
                                                  QStringLiteral("VALUE > 0")));
          e.DescriptionEdit()->setPlainText(QStringLiteral("changed"));
          e.CommentEdit()->setPlainText(QStringLiteral("changed"));
          e.GenerateBox()->setChecked(false);
        },
        c.Confirm);
    EXPECT_FALSE(EditDomain(&M, Money, nullptr));
    ExpectModel(before);
    EXPECT_FALSE(M.CanUndo());
    EXPECT_FALSE(M.Modified());
  }
}

// Types picked or typed: another type re-bases the values, so a length
// carries over; typed values are applied on top.
TEST_F(DomainEditorTest, TypedDataTypesSetTypeAndValues) {
  struct Case {
    QString Text;
    bool Taken;
    QString Type;
    QString Shown;
    QString Property;
    QString Value;
  };
  const QList<Case> cases{
      {"NUMERIC(10,2)", true, "NUMERIC", "NUMERIC(10,2)", "Length", "10"},
      {"numeric(8)", true, "NUMERIC", "NUMERIC(8,2)", "Decimals", "2"},
      {"integer[3]", true, "INTEGER", "INTEGER[3]", "Dimension", "3"},
      {"VARCHAR", true, "VARCHAR", "VARCHAR(12)", "Length", "12"},
      {"NOSUCHTYPE(3)", false, "NUMERIC", "NUMERIC(12,2)", "Length", "12"},
      {"  ", false, "NUMERIC", "NUMERIC(12,2)", "Length", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    Errors.clear();
    TfrmDomainEditor e(Money, nullptr);
    EXPECT_EQ(e.SetDataTypeText(c.Text), c.Taken);
    EXPECT_EQ(Errors.size(), c.Taken ? 0 : 1);
    EXPECT_EQ(e.DataType(), c.Type);
    EXPECT_EQ(e.DataTypeBox()->currentText(), c.Shown);
    EXPECT_EQ(e.Values().GetValue(c.Property), c.Value);
    const int row = e.Properties()->RowOf(c.Property);
    ASSERT_GE(row, 0);
    EXPECT_EQ(e.Properties()->RowText(row), c.Value);
  }
  // The model's domain changes only on OK.
  EXPECT_EQ(Money->DisplayText(), QStringLiteral("NUMERIC(12,2)"));

  // A text typed into the box and not yet confirmed is read on OK.
  Drive<TfrmDomainEditor>(
      [](TfrmDomainEditor& e) { e.DataTypeBox()->setEditText(QStringLiteral("INTEGER[3]")); },
      true);
  ASSERT_TRUE(EditDomain(&M, Money, nullptr));
  EXPECT_EQ(Money->DataTypeDef(), QStringLiteral("INTEGER"));
  EXPECT_EQ(Money->DisplayText(), QStringLiteral("INTEGER[3]"));
  EXPECT_EQ(Money->DataTypeDefValues().GetValue(u"DIMENSION"), QStringLiteral("3"));
}

TEST_F(DomainEditorTest, RefusedPropertyValueKeepsThePreviousOne) {
  TfrmDomainEditor e(Money, nullptr);
  const int row = e.Properties()->RowOf(QStringLiteral("Length"));
  ASSERT_GE(row, 0);
  EXPECT_FALSE(e.Properties()->CommitEntry(row, QStringLiteral("abc")));
  EXPECT_EQ(Errors, QStringList{QStringLiteral("Invalid property value")});
  EXPECT_EQ(e.Properties()->RowText(row), QStringLiteral("12"));
  EXPECT_EQ(e.Values().GetValue(u"Length"), QStringLiteral("12"));
  EXPECT_TRUE(e.Properties()->CommitEntry(row, QStringLiteral("14")));
  EXPECT_EQ(e.DataTypeBox()->currentText(), QStringLiteral("NUMERIC(14,2)"));
  e.accept();
  EXPECT_EQ(e.result(), QDialog::Accepted);
  EXPECT_EQ(Money->DisplayText(), QStringLiteral("NUMERIC(14,2)"));
}

TEST_F(DomainEditorTest, NamesMustBeFilledAndFreeInTheirList) {
  struct Case {
    QString Name;
    bool Accepted;
  };
  const QList<Case> cases{
      {"  ", false},
      {"rate", false},  // another domain's, ignoring case
      {"money", true},  // its own, in other letters
      {"ORDERS", true}, // a table's name: domains have a list of their own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name.toStdString());
    Errors.clear();
    TfrmDomainEditor e(Money, nullptr);
    e.NameEdit()->setText(c.Name);
    e.accept();
    EXPECT_EQ(e.result() == QDialog::Accepted, c.Accepted);
    EXPECT_EQ(Errors.size(), c.Accepted ? 0 : 1);
  }
  EXPECT_EQ(Money->Name(), QStringLiteral("ORDERS"));
  // A refused name keeps the editor open: the next OK with a free name commits.
  Errors.clear();
  TfrmSequenceEditor s(Seq, nullptr);
  s.NameEdit()->setText(QStringLiteral("seq_other"));
  s.accept();
  EXPECT_NE(s.result(), QDialog::Accepted);
  ASSERT_EQ(Errors.size(), 1);
  EXPECT_EQ(Errors.first(),
            QStringLiteral("A sequence or generator named \"seq_other\" already exists."));
  s.NameEdit()->setText(QStringLiteral("SEQ_NEXT"));
  s.accept();
  EXPECT_EQ(s.result(), QDialog::Accepted);
  EXPECT_EQ(Seq->Name(), QStringLiteral("SEQ_NEXT"));
}

TEST_F(DomainEditorTest, CreateDomainIsOneStepAndCancelRemovesIt) {
  const QString before = M.GetModelXML();
  Drive<TfrmDomainEditor>(
      [](TfrmDomainEditor& e) {
        EXPECT_EQ(e.NameEdit()->text(), QStringLiteral("NEW_DOMAIN1"));
        EXPECT_EQ(e.DataType(), QStringLiteral("VARCHAR"));
        e.NameEdit()->setText(QStringLiteral("CODE"));
      },
      false);
  EXPECT_EQ(CreateDomain(&M, nullptr), nullptr);
  ExpectModel(before);
  EXPECT_FALSE(M.CanUndo());

  // Confirmed as offered: the template's name, the target's default type.
  Drive<TfrmDomainEditor>([](TfrmDomainEditor&) {}, true);
  TDomain* d = CreateDomain(&M, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Name(), QStringLiteral("NEW_DOMAIN1"));
  EXPECT_EQ(d->DisplayText(), QStringLiteral("VARCHAR(40)"));
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Create Domain"));
  EXPECT_EQ(M.UndoList()->Count(), 1);
  const QString afterFirst = M.GetModelXML();
  Drive<TfrmDomainEditor>(
      [](TfrmDomainEditor& e) {
        EXPECT_EQ(e.NameEdit()->text(), QStringLiteral("NEW_DOMAIN2"));
        e.NameEdit()->setText(QStringLiteral("CODE"));
        EXPECT_TRUE(e.SetDataTypeText(QStringLiteral("CHAR(3)")));
      },
      true);
  d = CreateDomain(&M, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->DisplayText(), QStringLiteral("CHAR(3)"));
  EXPECT_EQ(DomainNames(), (QStringList{"CODE", "MONEY", "NEW_DOMAIN1", "RATE"}));
  EXPECT_EQ(M.UndoList()->Count(), 2);
  M.RestoreUndo();
  ExpectModel(afterFirst);
  M.RestoreUndo();
  ExpectModel(before);
}

// ---------------------------------------------------------------- sequences

TEST_F(DomainEditorTest, SequenceCommitRenamesItsTriggersAndUndoReverses) {
  const QString before = M.GetModelXML();
  Drive<TfrmSequenceEditor>(
      [](TfrmSequenceEditor& e) {
        EXPECT_EQ(e.KindLabel()->text(), QStringLiteral("Sequence"));
        TPropertyEditor* p = e.Properties();
        EXPECT_EQ(p->Rows(), 6);
        e.NameEdit()->setText(QStringLiteral("SEQ_ORDER_NO"));
        EXPECT_TRUE(p->CommitEntry(p->RowOf(QStringLiteral("Increment")), QStringLiteral("5")));
        EXPECT_TRUE(p->CommitEntry(p->RowOf(QStringLiteral("Cycle")), QStringLiteral("Yes")));
        EXPECT_FALSE(p->CommitEntry(p->RowOf(QStringLiteral("StartWith")), QStringLiteral("x")));
        e.DescriptionEdit()->setPlainText(QStringLiteral("order numbers"));
        e.CommentEdit()->setPlainText(QStringLiteral("by fives"));
        e.GenerateBox()->setChecked(false);
      },
      true);
  ASSERT_TRUE(EditSequence(&M, Seq, nullptr));
  EXPECT_EQ(Errors, QStringList{QStringLiteral("Invalid property value")});
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Edit Sequence"));
  EXPECT_EQ(M.UndoList()->Count(), 1);
  EXPECT_EQ(Seq->Name(), QStringLiteral("SEQ_ORDER_NO"));
  EXPECT_EQ(Seq->FProperties.GetValue(u"Increment"), QStringLiteral("5"));
  EXPECT_EQ(Seq->FProperties.GetValue(u"Cycle"), QStringLiteral("CYCLE"));
  EXPECT_EQ(Seq->FProperties.GetValue(u"StartWith"), QString());
  EXPECT_EQ(Seq->FDescription, QStringLiteral("order numbers"));
  EXPECT_EQ(Seq->FComments, QStringLiteral("by fives"));
  EXPECT_FALSE(Seq->FGenerateDB);
  int uses = 0;
  M.CountSequenceUsage(QStringLiteral("SEQ_ORDER_NO"), uses);
  EXPECT_EQ(uses, 1);
  M.RestoreUndo();
  ExpectModel(before);
}

TEST_F(DomainEditorTest, SequenceCancelChangesNothing) {
  const QString before = M.GetModelXML();
  Drive<TfrmSequenceEditor>(
      [](TfrmSequenceEditor& e) {
        e.NameEdit()->setText(QStringLiteral("CHANGED"));
        EXPECT_TRUE(e.Properties()->CommitEntry(e.Properties()->RowOf(QStringLiteral("Cache")),
                                                QStringLiteral("20")));
        e.DescriptionEdit()->setPlainText(QStringLiteral("changed"));
        e.GenerateBox()->setChecked(false);
      },
      false);
  EXPECT_FALSE(EditSequence(&M, Seq, nullptr));
  ExpectModel(before);
  EXPECT_FALSE(M.CanUndo());
}

// A target with generators, and nothing in the model made for another one.
class GeneratorEditorTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    LoadTarget(QStringLiteral("FIREBIRD2"));
  }
};

TEST_F(GeneratorEditorTest, GeneratorIsEditedOnTheGeneratorProperties) {
  TSequence* gen = M.Sequences()->Add(QStringLiteral("GEN_ORDERS"), aitGenerator);
  const QString before = M.GetModelXML();
  SetDialogDriver([](QDialog* Dialog) {
    auto* e = qobject_cast<TfrmSequenceEditor*>(Dialog);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Generator"));
    ASSERT_EQ(e->Properties()->Rows(), 1);
    EXPECT_TRUE(e->Properties()->CommitEntry(0, QStringLiteral("100")));
    e->accept();
  });
  ASSERT_TRUE(EditSequence(&M, gen, nullptr));
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Edit Generator"));
  EXPECT_EQ(gen->FProperties.GetValue(u"InitialValue"), QStringLiteral("100"));
  M.RestoreUndo();
  EXPECT_EQ(M.GetModelXML(), before);
}

TEST_F(DomainEditorTest, InstalledEditorsOpenForDomainsAndSequences) {
  InstallObjectEditors();
  QStringList opened;
  SetDialogDriver([&opened](QDialog* Dialog) {
    opened.append(Dialog->objectName());
    Dialog->reject();
  });
  EXPECT_FALSE(Money->Edit(0));
  EXPECT_FALSE(Seq->Edit(0));
  SetEditHook(nullptr);
  EXPECT_EQ(opened, (QStringList{"frmDomainEditor", "frmSequenceEditor"}));
}

// The "DDL" page of each editor on an example model's object: shown, it is the
// object's create script for the model's target; shown again after edits, it
// follows the edited values, while the object itself stays as it was until OK.
TEST(ObjectDDLPage, FollowsTheEditsOfExampleObjects) {
  struct Case {
    const char* File;
    int Kind; // 0 a domain, else the counter type
    // Changes a value besides the name; what the script must then show.
    std::function<void(QDialog*)> Edit;
    QString Shows;
  };
  const Case cases[] = {
      {"Example1.qvm", 0,
       [](QDialog* D) {
         EXPECT_TRUE(static_cast<TfrmDomainEditor*>(D)->SetDataTypeText("NUMERIC(14,3)"));
       },
       QStringLiteral("NUMERIC(14,3)")},
      {"Example1.qvm", aitSequence,
       [](QDialog* D) {
         TPropertyEditor* p = static_cast<TfrmSequenceEditor*>(D)->Properties();
         EXPECT_TRUE(p->CommitEntry(p->RowOf(QStringLiteral("StartWith")), QStringLiteral("500")));
       },
       QStringLiteral("START WITH 500")},
      {"Example2.qvm", aitGenerator,
       [](QDialog* D) {
         TPropertyEditor* p = static_cast<TfrmSequenceEditor*>(D)->Properties();
         EXPECT_TRUE(
             p->CommitEntry(p->RowOf(QStringLiteral("InitialValue")), QStringLiteral("500")));
       },
       QStringLiteral("TO 500")},
  };
  SetErrorReporter([](const QString& Message) { ADD_FAILURE() << Message.toStdString(); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    TModelHolder m;
    m.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/examples/") + QString::fromLatin1(c.File));
    TDataObject* object = nullptr;
    if (c.Kind == 0) {
      ASSERT_GT(m.Domains()->Count(), 0);
      object = m.Domains()->Items(0);
    } else {
      for (int i = 0; i < m.Sequences()->Count() && !object; ++i)
        if (m.Sequences()->Items(i)->CounterType() == c.Kind) object = m.Sequences()->Items(i);
      ASSERT_NE(object, nullptr);
    }
    const QString name = object->Name();
    const QString before = m.GetModelXML();
    std::unique_ptr<TObjectEditorDialog> dialog;
    if (c.Kind == 0)
      dialog = std::make_unique<TfrmDomainEditor>(static_cast<TDomain*>(object), nullptr);
    else
      dialog = std::make_unique<TfrmSequenceEditor>(static_cast<TSequence*>(object), nullptr);
    auto* tabs = dialog->findChild<QTabWidget*>();
    auto* ddl = dialog->findChild<QsciScintilla*>(QStringLiteral("edDDL"));
    ASSERT_TRUE(tabs && ddl);
    EXPECT_EQ(tabs->tabText(tabs->indexOf(ddl)), QStringLiteral("DDL"));
    tabs->setCurrentWidget(ddl);
    EXPECT_TRUE(ddl->text().contains(QStringLiteral("CREATE ")) && ddl->text().contains(name))
        << ddl->text().toStdString();

    tabs->setCurrentIndex(0);
    dialog->findChild<QLineEdit*>(QStringLiteral("edName"))->setText(QStringLiteral("RENAMED_ONE"));
    c.Edit(dialog.get());
    tabs->setCurrentWidget(ddl);
    const QString text = ddl->text();
    EXPECT_TRUE(text.contains(QStringLiteral("RENAMED_ONE")) && !text.contains(name))
        << text.toStdString();
    EXPECT_TRUE(text.contains(c.Shows)) << text.toStdString();
    EXPECT_EQ(object->Name(), name);
    EXPECT_EQ(m.GetModelXML(), before);
    dialog->reject();
  }
  SetErrorReporter(nullptr);
}

} // namespace
