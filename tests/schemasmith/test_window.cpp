#include "EditFixtures.h"
#include "editors/PropertyEditor.h"
#include "foundation/Errors.h"
#include "schemasmith/AdoTypeEditor.h"
#include "schemasmith/DataTypeDefEdit.h"
#include "schemasmith/DataTypeDefTest.h"
#include "schemasmith/DataTypeMappingCompare.h"
#include "schemasmith/DataTypeMappingEditor.h"
#include "schemasmith/EditorPrompts.h"
#include "schemasmith/InputFieldEditor.h"
#include "schemasmith/Main.h"
#include "schemasmith/Pages.h"
#include "schemasmith/SelectDefaultInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <iostream>

using namespace SchemaEdit;

namespace {

const QString kData = QStringLiteral(QV_SOURCE_DATA_DIR);

struct TFakeEditorPrompts : TEditorPrompts {
  std::deque<bool> Confirms;
  std::deque<QString> Files;
  std::deque<std::optional<QString>> Inputs;
  QStringList Questions, Informed, Opened, Folders;
  std::function<bool(QDialog*)> Driver;

  bool Confirm(QWidget*, const QString& Text) override {
    Questions << Text;
    if (Confirms.empty()) return false;
    const bool a = Confirms.front();
    Confirms.pop_front();
    return a;
  }
  QString Next() {
    if (Files.empty()) return {};
    QString f = Files.front();
    Files.pop_front();
    return f;
  }
  QString OpenFile(QWidget*, const QString&, const QString&) override { return Next(); }
  QString SaveFile(QWidget*, const QString&, const QString&) override { return Next(); }
  QString Folder(QWidget*, const QString& Title, const QString&) override {
    Folders << Title;
    return Next();
  }
  std::optional<QString> Input(QWidget*, const QString&, const QString&) override {
    if (Inputs.empty()) return std::nullopt;
    auto a = Inputs.front();
    Inputs.pop_front();
    return a;
  }
  void Inform(QWidget*, const QString& Text) override { Informed << Text; }
  void OpenDocument(const QString& Path) override { Opened << Path; }
  bool Run(QDialog* Dialog) override { return Driver ? Driver(Dialog) : false; }
};

class EditorWindow : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Tmp.isValid());
    auto prompts = std::make_unique<TFakeEditorPrompts>();
    Prompts = prompts.get();
    SetEditorPrompts(std::move(prompts));
    SetErrorReporter([this](const QString& m) { Errors << m; });
    Bases.UserData = Tmp.filePath("data");
    Bases.UserConfig = Tmp.filePath("cfg");
    Bases.CommonData = Tmp.filePath("share");
    Bases.ProgramData = Tmp.filePath("prog");
    for (const char* d : {"data", "cfg", "share/schema", "share/template", "share/help", "prog"})
      QDir().mkpath(Tmp.filePath(d));
    QFile::copy(kData + "/help/schemasmith.html", Tmp.filePath("share/help/schemasmith.html"));
    WriteText(Tmp.filePath("share/schemasmith.inputs"), "Length:I1040\nScale:I00\n");
    for (const char* t : {"ORACLE11G.tpl", "SQLITE3.tpl"})
      QFile::copy(kData + "/template/" + t, Tmp.filePath(QStringLiteral("share/template/") + t));
    File = Tmp.filePath("share/schema/small.ini");
    WriteText(File, kSmallDefinition);
  }
  void TearDown() override {
    Window.reset();
    SetEditorPrompts(nullptr);
    SetErrorReporter(nullptr);
  }
  TfrmMain& Open(const QStringList& Args) {
    Window = std::make_unique<TfrmMain>(Bases, Args);
    Window->show();
    Window->activateWindow();
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return QGuiApplication::focusWindow() == Window->windowHandle(); }, 2000));
    return *Window;
  }
  template <typename T> T* Find(const char* Name) {
    T* w = Window->findChild<T*>(QString::fromLatin1(Name));
    EXPECT_TRUE(w) << Name;
    return w;
  }
  QString Saved(const QString& Path) { return QString::fromUtf8(ReadText(Path)); }

  QTemporaryDir Tmp;
  TFolderBases Bases;
  QString File;
  TFakeEditorPrompts* Prompts = nullptr;
  QStringList Errors;
  std::unique_ptr<TfrmMain> Window;
};

} // namespace

TEST_F(EditorWindow, PagesCommandsAndCaptions) {
  TfrmMain& w = Open({"target=" + File});
  ASSERT_EQ(w.Pages()->count(), 9);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(w.Pages()->tabText(i), PageCaptions()[i]);
  EXPECT_EQ(w.Pages()->currentIndex(), 0);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Quorvane7 - schemasmith - small.ini  [ TEMPLATE ]"));
  EXPECT_FALSE(Find<QPushButton>("btnRebuildGlobalDtm")->isVisible());
  EXPECT_EQ(Find<QComboBox>("cbTemplateFile")->count(), 2);
  EXPECT_EQ(Find<QLineEdit>("edtSchemaName")->text(), QStringLiteral("Small"));
  EXPECT_TRUE(Find<QCheckBox>("chkFunctions")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>("chkProcedures")->isChecked());
  EXPECT_EQ(Find<QPlainTextEdit>("memAutoIncrementTriggerCode")->toPlainText(),
            QStringLiteral("BEGIN\n  x;\nEND;"));
  EXPECT_EQ(w.Scripts()->Grid()->rowCount(), 41);
  EXPECT_EQ(w.AdoTypes()->Grid()->rowCount(), 37);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();

  struct Case {
    QString Switch;
    bool Open, Save, SaveAs;
  };
  for (const Case& c : {Case{"switch=S", false, true, false}, Case{"switch=soa", true, true, true},
                        Case{"x=1", true, true, true}}) {
    Open({"target=" + File, c.Switch});
    EXPECT_EQ(Find<QPushButton>("btnOpen")->isEnabled(), c.Open) << c.Switch.toStdString();
    EXPECT_EQ(Find<QPushButton>("btnSave")->isEnabled(), c.Save);
    EXPECT_EQ(Find<QPushButton>("btnSaveAs")->isEnabled(), c.SaveAs);
    EXPECT_TRUE(Find<QPushButton>("btnImport")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>("btnHelp")->isEnabled());
  }

  // Linked: the caption names the model.
  Open({"target=" + File, "model=Shop.qvm", "handle=4711", "switch=SOA"});
  EXPECT_EQ(Window->windowTitle(), QStringLiteral("Quorvane7 - schemasmith - Shop.qvm"));
}

TEST_F(EditorWindow, GlobalsFieldsFollowTheirRules) {
  TfrmMain& w = Open({"target=" + File});
  auto* tmpl = Find<QComboBox>("cbTemplateFile");
  tmpl->lineEdit()->setFocus();
  tmpl->lineEdit()->selectAll();
  QTest::keyClicks(tmpl->lineEdit(), "oracle");
  Find<QLineEdit>("edtSchemaName")->setFocus();
  EXPECT_EQ(tmpl->currentText(), QStringLiteral("oracle.tpl"));

  auto* onUpdate = Find<QPlainTextEdit>("memRefIntOnUpdate");
  onUpdate->setFocus();
  onUpdate->selectAll();
  QTest::keyClicks(onUpdate, "cascade");
  QTest::keyClick(onUpdate, Qt::Key_Return);
  QTest::keyClick(onUpdate, Qt::Key_Return);
  QTest::keyClicks(onUpdate, "set null");
  EXPECT_EQ(onUpdate->toPlainText(), QStringLiteral("CASCADE\n\nSET NULL"));

  auto* length = Find<QLineEdit>("edtMaxNameLength");
  length->setFocus();
  length->selectAll();
  QTest::keyClicks(length, "4x2");
  EXPECT_EQ(length->text(), QStringLiteral("42"));

  // Choices of the default type are the current type names.
  auto* defaultType = Find<QComboBox>("cbDefaultDataType");
  EXPECT_EQ(defaultType->count(), 4);
  EXPECT_EQ(defaultType->itemText(3), QStringLiteral("VARCHAR2"));

  ASSERT_TRUE(w.SaveCommand()) << Errors.join('\n').toStdString();
  const QString text = Saved(File);
  EXPECT_TRUE(text.contains("\r\ntemplate_file=oracle.tpl\r\n"));
  EXPECT_TRUE(text.contains("\r\nref_int_onupdate=CASCADE;SET NULL\r\n"));
  EXPECT_TRUE(text.contains("\r\nmax_name_length=42\r\n"));
  EXPECT_TRUE(text.contains("\r\nroutine_types=FUNCTION;TRIGGER\r\n"));
}

TEST_F(EditorWindow, ScriptRowsAndTriggerCodeAreSavedAsEdited) {
  TfrmMain& w = Open({"target=" + File});
  QTableWidget* rows = w.Scripts()->Grid();
  ASSERT_EQ(rows->item(2, 0)->text(), QStringLiteral("CREATE_GENERATOR"));
  EXPECT_FALSE(rows->item(2, 0)->flags() & Qt::ItemIsEditable);
  rows->item(2, 1)->setText("CREATE GENERATOR %GENERATOR_NAME%#13#10%TERM%");
  // Untouched, the code keeps its line breaks exactly.
  ASSERT_TRUE(w.SaveCommand()) << Errors.join('\n').toStdString();
  QString text = Saved(File);
  EXPECT_TRUE(
      text.contains("\r\nCREATE_GENERATOR=CREATE GENERATOR %GENERATOR_NAME%#13#10%TERM%\r\n"));
  EXPECT_TRUE(text.contains("\r\nauto_increment_trigger_code=BEGIN#13#10  x;#13#10END;\r\n"));

  auto* code = Find<QPlainTextEdit>("memAutoIncrementTriggerCode");
  code->setPlainText("BEGIN\n  y;\nEND;");
  Find<QLineEdit>("edtTerm")->setText("#13#10/");
  Find<QPlainTextEdit>("memCompareIgnoreTags")
      ->setPlainText("create_table.storage\ncreate_index.storage");
  ASSERT_TRUE(w.SaveCommand());
  text = Saved(File);
  EXPECT_TRUE(text.contains("\r\nauto_increment_trigger_code=BEGIN#13#10  y;#13#10END;\r\n"));
  EXPECT_TRUE(text.contains("\r\nterm=#13#10/\r\n"));
  EXPECT_TRUE(text.contains(
      "[COMPARE_IGNORE_TAGS]\r\nn0=create_table.storage\r\nn1=create_index.storage\r\n\r\n"));
}

TEST_F(EditorWindow, MissingTargetSavesThroughTheDialogAndEndsLinkedMode) {
  int replies = 0;
  TfrmMain& w = Open({"target=" + Tmp.filePath("none.ini"), "handle=99", "switch=SOA"});
  w.Document().SetReply([&](const QString&, const QString&) { return ++replies, true; });
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Quorvane7 - schemasmith"));
  Find<QLineEdit>("edtSchemaName")->setText("Mine");
  Find<QComboBox>("cbTemplateFile")->setEditText("mine.tpl");
  Find<QComboBox>("cbDefaultDataType")->setEditText("NEW_DATATYPE");
  w.Pages()->setCurrentIndex(pgDataTypes);
  QTest::mouseClick(Find<QPushButton>("btnTypeInsert"), Qt::LeftButton);
  const QString chosen = Tmp.filePath("chosen.ini");
  Prompts->Files.push_back(chosen);
  EXPECT_TRUE(w.SaveCommand()) << Errors.join('\n').toStdString();
  EXPECT_EQ(replies, 0);
  EXPECT_FALSE(w.Document().Linked());
  EXPECT_TRUE(Saved(chosen).contains("\r\nN0=NEW_DATATYPE;NEW_DATATYPE;"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Quorvane7 - schemasmith - chosen.ini  [ TEMPLATE ]"));
}

TEST_F(EditorWindow, FailedCheckShowsItsPageAndFocusesTheField) {
  TfrmMain& w = Open({"target=" + File});
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  const QByteArray before = ReadText(File);
  Find<QLineEdit>("edtAutoIncrementCount")->clear();
  EXPECT_FALSE(w.SaveCommand());
  EXPECT_EQ(Errors, QStringList({"Invalid auto-increment count value."}));
  EXPECT_EQ(w.Pages()->currentIndex(), pgAutoIncrement);
  EXPECT_TRUE(Find<QLineEdit>("edtAutoIncrementCount")->hasFocus());
  EXPECT_EQ(ReadText(File), before);

  Errors.clear();
  Find<QLineEdit>("edtAutoIncrementCount")->setText("1");
  w.AdoTypes()->Grid()->item(0, 1)->setText("NOSUCHTYPE");
  EXPECT_FALSE(w.SaveCommand());
  EXPECT_EQ(
      Errors,
      QStringList({"ADO data type \"adBigInt\" is mapped to an unknown database data type."}));
  EXPECT_EQ(w.Pages()->currentIndex(), pgAdoTypes);
  EXPECT_EQ(w.AdoTypes()->Grid()->item(0, 1)->foreground().color(), QColor(Qt::red));
}

// Ctrl+S does not move the focus: what is still being typed must be saved.
TEST_F(EditorWindow, ShortcutSaveTakesWhatIsBeingTyped) {
  TfrmMain& w = Open({"target=" + File});
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.Pages()->setCurrentIndex(pgDataTypes);
  QListWidget* list = Find<QListWidget>("lstDataTypes");
  list->setCurrentRow(list->row(list->findItems("VARCHAR2", Qt::MatchExactly).first()));
  QLineEdit* tmpl = Find<QLineEdit>("edtTemplate");
  tmpl->setFocus();
  tmpl->selectAll();
  QTest::keyClicks(tmpl, "VARCHAR2(%LENGTH% CHAR)");
  QLineEdit* name = Find<QLineEdit>("edtDataType");
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, "vc3");
  // The list follows every keystroke, already in sorted position.
  EXPECT_EQ(list->currentItem()->text(), QStringLiteral("VC3"));
  ASSERT_TRUE(name->hasFocus());
  QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
  const QString text = Saved(File);
  EXPECT_TRUE(text.contains("=VC3;VARCHAR2(%LENGTH% CHAR);;;Length:I1040;VC3;INTEGER\r\n"));
  EXPECT_TRUE(text.contains("\r\ndefault_datatype=VC3\r\n"));
  EXPECT_TRUE(text.contains("\r\nadVarChar=VC3\r\n"));
  EXPECT_TRUE(text.contains("\r\nMYTYPE=VC3\r\n"));
  EXPECT_FALSE(text.contains("VARCHAR2;"));
  EXPECT_EQ(Find<QComboBox>("cbDefaultDataType")->currentText(), QStringLiteral("VC3"));
}

TEST_F(EditorWindow, DataTypesPageOperationsAndTestWindow) {
  TfrmMain& w = Open({"target=" + File});
  TfrmDataTypeDefEditor* page = w.DataTypes();
  QListWidget* list = page->List();
  EXPECT_EQ(list->count(), 4);
  EXPECT_FALSE(Find<QPushButton>("btnTypeCopy")->isEnabled());
  list->setCurrentRow(3); // VARCHAR2
  ASSERT_EQ(page->Current()->Name(), QStringLiteral("VARCHAR2"));
  EXPECT_EQ(Find<QLineEdit>("edtTemplate")->text(), QStringLiteral("VARCHAR2(%LENGTH%)"));
  EXPECT_EQ(page->InputFieldEditor()->List()->topLevelItemCount(), 1);
  QTest::mouseClick(Find<QPushButton>("btnTypeCopy"), Qt::LeftButton);
  EXPECT_EQ(page->Current()->Name(), QStringLiteral("VARCHAR2_2"));
  EXPECT_EQ(list->currentItem()->text(), QStringLiteral("VARCHAR2_2"));
  Prompts->Confirms = {false, true};
  QTest::mouseClick(Find<QPushButton>("btnTypeDelete"), Qt::LeftButton);
  EXPECT_EQ(list->count(), 5);
  QTest::mouseClick(Find<QPushButton>("btnTypeDelete"), Qt::LeftButton);
  EXPECT_EQ(list->count(), 4);
  EXPECT_EQ(Prompts->Questions, QStringList({"Delete data type?", "Delete data type?"}));
  EXPECT_FALSE(page->Current());

  list->setCurrentRow(3);
  Prompts->Driver = [](QDialog* d) {
    auto* test = static_cast<TfrmDataTypeDefTest*>(d);
    EXPECT_EQ(test->windowTitle(), QStringLiteral("Testing: VARCHAR2"));
    EXPECT_EQ(test->Editor()->RowText(0), QStringLiteral("40"));
    test->Editor()->CommitEntry(0, "12");
    QTest::mouseClick(test->findChild<QPushButton*>("btnTest"), Qt::LeftButton);
    return false;
  };
  QTest::mouseClick(Find<QPushButton>("btnTypeTest"), Qt::LeftButton);
  EXPECT_EQ(Prompts->Informed, QStringList({"VARCHAR2(12)"}));
}

TEST_F(EditorWindow, DescriptorEditorRulesAndItsLibrary) {
  TfrmMain& w = Open({"target=" + File});
  w.Pages()->setCurrentIndex(pgIndexes);
  TfrmInputFieldEditor* editor = w.Indexes()->InputFieldEditor();
  QPushButton* insert = editor->findChild<QPushButton*>("btnInputInsert");
  QTest::mouseClick(insert, Qt::LeftButton);
  ASSERT_TRUE(editor->Current());
  EXPECT_EQ(editor->Current()->AsTemplate(), QStringLiteral("NEW_INPUT:T00"));
  auto* name = editor->findChild<QLineEdit*>("edtInputName");
  auto* type = editor->findChild<QComboBox*>("cbInputType");
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, "Com press"); // a blank cannot be typed
  EXPECT_EQ(name->text(), QStringLiteral("Compress"));
  type->setCurrentIndex(ipBoolean);
  EXPECT_TRUE(editor->findChild<QCheckBox*>("chkRequired")->isChecked());
  EXPECT_TRUE(editor->findChild<QCheckBox*>("chkReadOnly")->isChecked());
  editor->findChild<QPlainTextEdit*>("memPickList")->setPlainText("0=\n1=COMPRESS");
  ASSERT_TRUE(editor->ApplyDetails());
  EXPECT_EQ(editor->Current()->AsTemplate(), QStringLiteral("Compress:B11:0=|1=COMPRESS"));

  // A failing detail keeps the descriptor as it was. The message takes the
  // focus away, as a message box does; that is reported once, not again.
  SetErrorReporter([&](const QString& m) {
    Errors << m;
    editor->List()->setFocus();
  });
  name->clear();
  QTest::keyClicks(name, "X");
  name->clear();
  EXPECT_FALSE(editor->ApplyDetails());
  EXPECT_EQ(Errors, QStringList({"Empty input name is not allowed"}));
  name->setFocus();
  EXPECT_EQ(editor->Current()->Name(), QStringLiteral("Compress"));
  QTest::keyClicks(name, "Compress");
  type->setCurrentIndex(ipUnknown);
  EXPECT_FALSE(editor->ApplyDetails());
  EXPECT_EQ(Errors.last(), QStringLiteral("Unknown input type is not allowed"));
  type->setCurrentIndex(ipBoolean);
  ASSERT_TRUE(editor->ApplyDetails());

  // "As Default" goes to the user's copy; the installed library stays.
  QTest::mouseClick(editor->findChild<QPushButton*>("btnInputAsDefault"), Qt::LeftButton);
  EXPECT_EQ(ReadText(Tmp.filePath("share/schemasmith.inputs")),
            QByteArray("Length:I1040\nScale:I00\n"));
  EXPECT_EQ(ReadText(w.InputsFile()),
            QByteArray("Length:I1040\nScale:I00\nCompress:B11:0=|1=COMPRESS\n"));
  Prompts->Driver = [](QDialog* d) {
    auto* select = static_cast<TfrmSelectDefaultInput*>(d);
    EXPECT_EQ(select->List()->count(), 3);
    EXPECT_EQ(select->List()->item(0)->text(), QStringLiteral("Compress:B11:0=|1=COMPRESS"));
    select->List()->item(1)->setCheckState(Qt::Checked);
    select->List()->item(2)->setCheckState(Qt::Checked);
    return true;
  };
  QTest::mouseClick(editor->findChild<QPushButton*>("btnInputSelect"), Qt::LeftButton);
  EXPECT_EQ(w.Document().Schema().IndexProperties().Encode(),
            QStringLiteral("Compress:B11:0=|1=COMPRESS&Length:I1040&Scale:I00"));
  EXPECT_EQ(editor->Current()->Name(), QStringLiteral("Scale"));
  QTest::mouseClick(editor->findChild<QPushButton*>("btnInputDelete"), Qt::LeftButton);
  EXPECT_EQ(w.Document().Schema().IndexProperties().Count(), 2);
  EXPECT_FALSE(editor->Current());

  // The sequence page switches between the two lists.
  w.Pages()->setCurrentIndex(pgSequences);
  TfrmInputFieldEditor* seq = w.Sequences()->InputFieldEditor();
  EXPECT_EQ(seq->Fields(), &w.Document().Schema().SequenceProperties());
  w.Sequences()->Kind()->setCurrentIndex(1);
  EXPECT_EQ(seq->Fields(), &w.Document().Schema().GeneratorProperties());
}

TEST_F(EditorWindow, MappingPageColoursRowsAndTestsBothWays) {
  QFile::copy(kData + "/schema/POSTGRESQL9.ini", Tmp.filePath("share/schema/pg.ini"));
  TfrmMain& w = Open({"target=" + File});
  w.Pages()->setCurrentIndex(pgTypeMapping);
  TfrmDataTypeMappingEditor* page = w.TypeMapping();
  QTableWidget* grid = page->Grid();
  const auto rowOf = [grid](const char* key) {
    for (int r = 0; r < grid->rowCount(); ++r)
      if (grid->item(r, 0)->text() == QLatin1String(key)) return r;
    return -1;
  };
  const int mine = rowOf("MYTYPE"), integer = rowOf("INTEGER"), date = rowOf("DATE");
  ASSERT_GE(mine, 0);
  ASSERT_GE(integer, 0);
  EXPECT_EQ(grid->item(mine, 0)->foreground().color(), QColor(Qt::blue));
  EXPECT_EQ(grid->item(integer, 0)->background().color(), QColor(228, 228, 228));
  EXPECT_EQ(grid->item(integer, 1)->background().color(), QColor(228, 228, 228));
  grid->item(date, 1)->setText("NOPE");
  EXPECT_EQ(grid->item(date, 1)->foreground().color(), QColor(Qt::red));
  grid->item(date, 1)->setText("");

  grid->setCurrentCell(integer, 0);
  EXPECT_FALSE(page->DeleteButton()->isEnabled());
  grid->setCurrentCell(mine, 0);
  ASSERT_TRUE(page->DeleteButton()->isEnabled());
  Prompts->Confirms = {true};
  QTest::mouseClick(page->DeleteButton(), Qt::LeftButton);
  EXPECT_EQ(Prompts->Questions.last(), QStringLiteral("Delete mapping \"MYTYPE\""));
  EXPECT_EQ(rowOf("MYTYPE"), -1);

  Prompts->Inputs = {QStringLiteral(" nvarchar(max) "), QStringLiteral("geo")};
  QTest::mouseClick(Find<QPushButton>("btnMappingNew"), Qt::LeftButton);
  EXPECT_EQ(Errors, QStringList({"Mapping \"NVARCHAR(MAX)\" already exists."}));
  QTest::mouseClick(Find<QPushButton>("btnMappingNew"), Qt::LeftButton);
  EXPECT_EQ(grid->item(grid->rowCount() - 1, 0)->text(), QStringLiteral("GEO"));
  EXPECT_EQ(grid->currentRow(), grid->rowCount() - 1);

  // The test dialog: a bad file changes nothing, a good one fills both ways.
  const QString bad = Tmp.filePath("bad.ini");
  WriteText(bad, "[DATATYPES]\r\nN0=;\r\n");
  Prompts->Files = {bad, Tmp.filePath("share/schema/pg.ini")};
  Prompts->Driver = [&](QDialog* d) {
    auto* test = static_cast<TfrmDTMCompare*>(d);
    test->SelectFile();
    EXPECT_FALSE(test->SwitchButton()->isEnabled());
    EXPECT_EQ(test->FileLabel()->text(), QStringLiteral("<Filename>"));
    test->SelectFile();
    EXPECT_TRUE(test->SwitchButton()->isEnabled());
    QTableWidget* g = test->Grid();
    EXPECT_EQ(g->horizontalHeaderItem(1)->text(), QStringLiteral("Small (current)"));
    bool box = false;
    for (int r = 0; r < g->rowCount(); ++r)
      if (g->item(r, 0)->text() == "BOX") box = g->item(r, 1)->text() == "VARCHAR2";
    EXPECT_TRUE(box);
    test->Switch();
    EXPECT_EQ(g->horizontalHeaderItem(0)->text(), QStringLiteral("Small (current)"));
    EXPECT_EQ(g->rowCount(), 4);
    return false;
  };
  QTest::mouseClick(Find<QPushButton>("btnMappingTest"), Qt::LeftButton);
  EXPECT_EQ(Errors.size(), 2);
  // "Test..." committed the grid into the definition.
  EXPECT_TRUE(w.Document().Schema().DataTypeMapping().Contains(u"GEO"));
}

TEST_F(EditorWindow, ImportSavesAndRepliesOnlyWhenLinked) {
  const QString part = Tmp.filePath("part.ini");
  WriteText(part, "[HEADER]\r\nschema_name=Imported\r\n[DATATYPES]\r\nN0=VARCHAR2;VARCHAR2\r\n");
  QStringList replies;
  for (const bool linked : {true, false}) {
    WriteText(File, kSmallDefinition);
    TfrmMain& w = Open(linked ? QStringList{"target=" + File, "handle=77", "model=m.qvm"}
                              : QStringList{"target=" + File});
    w.Document().SetReply([&](const QString& Token, const QString&) {
      replies << Token;
      return true;
    });
    Prompts->Files = {part};
    Prompts->Confirms = {true};
    EXPECT_TRUE(w.ImportCommand()) << Errors.join(u'\n').toStdString();
    EXPECT_EQ(Prompts->Questions.last(),
              QStringLiteral("This will overwrite your existing schema settings. Continue?"));
    EXPECT_EQ(Find<QLineEdit>("edtSchemaName")->text(), QStringLiteral("Imported"));
    EXPECT_EQ(Saved(File).contains("schema_name=Imported"), linked);
  }
  EXPECT_EQ(replies, QStringList({"77"}));
}

TEST_F(EditorWindow, WordsHelpAndGlobalDtm) {
  TfrmMain& w = Open({"target=" + File});
  const QString words = Tmp.filePath("words.txt");
  WriteText(words, "select\nSelect\n\nFROM\n");
  Prompts->Files = {words};
  QTest::mouseClick(Find<QPushButton>("btnMerge"), Qt::LeftButton);
  EXPECT_EQ(w.ReservedWords()->Text(), QStringLiteral("FROM\nSELECT"));

  QTest::mouseClick(Find<QPushButton>("btnHelp"), Qt::LeftButton);
  EXPECT_EQ(Prompts->Opened, QStringList({Tmp.filePath("share/help/schemasmith.html")}));

  QFile::copy(kData + "/schema/SQLITE3.ini", Tmp.filePath("share/schema/SQLITE3.ini"));
  Prompts->Files = {Tmp.filePath("share/schema")};
  ASSERT_TRUE(w.RebuildGlobalDtmCommand()) << Errors.join('\n').toStdString();
  EXPECT_EQ(Prompts->Folders, QStringList({"Schema Folder"}));
  EXPECT_EQ(w.DtmFile(), Tmp.filePath("data/schemasmith.dtm"));
  EXPECT_TRUE(QString::fromUtf8(ReadText(w.DtmFile())).contains("\nVARCHAR2\n"));
}
