/*
 * Tests for TPropertyEditor. Each test decodes a descriptor string into TInputFields and fills
 * TInputFieldValues with the fields' defaults. It loads both into the editor, then drives a row
 * through CommitEntry or through keystrokes. Finally it checks the row text, the messages sent to
 * the error reporter, and what Save writes back. The fixture routes every reported error into
 * Errors, so a test can count refusals.
 */
#include "editors/PropertyEditor.h"
#include "foundation/Errors.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PropertyEditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The lambda captures this, so TearDown must reset the reporter before the fixture is
    // destroyed, or a later report would write into a dead object.
    SetErrorReporter([this](const QString& Message) { Errors << Message; });
  }
  void TearDown() override { SetErrorReporter(nullptr); }
  // Decode must run before GetDefaultValues, and both before Editor.Load, because the editor is
  // loaded from the decoded fields and their default values.
  void Load(const QString& Descriptors) {
    Fields.Decode(Descriptors);
    Fields.GetDefaultValues(Values);
    Editor.Load(Fields, Values);
  }
  TInputFields Fields;
  TInputFieldValues Values;
  TPropertyEditor Editor;
  QStringList Errors;
};

TEST_F(PropertyEditorTest, EntriesAreCheckedAgainstTheirDescriptor) {
  struct Case {
    const char* Descriptor;
    const char* Entry;
    bool Accepted;
    const char* Stored; // the stored value afterwards
  };
  // For example, "abc" and "" are both refused for Length, and Save still yields the default "40".
  // For the B fields, "yes" is saved as the text after "1=" ("CYCLE"), and "No" as the text after
  // "0=" ("NOT LOGGED").
  const Case cases[] = {
      {"Length:I1040", "abc", false, "40"},
      {"Length:I1040", "", false, "40"},
      {"Length:I1040", "12", true, "12"},
      {"Length:I00", "", true, ""},
      {"Ratio:F00", "1,5", false, ""},
      {"Ratio:F00", "1.5", true, "1.5"},
      {"Using:T01:|BTREE|HASH", "GIST", false, ""},
      {"Using:T01:|BTREE|HASH", "hash", true, "hash"},
      {"Cycle:B11:0=|1=CYCLE", "maybe", false, ""},
      {"Cycle:B11:0=|1=CYCLE", "yes", true, "CYCLE"},
      {"Logged:B11:0=NOT LOGGED|1=", "No", true, "NOT LOGGED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Descriptor) + " <- " + c.Entry);
    // Errors is cleared per case, so a refused entry is compared against exactly one message.
    Errors.clear();
    Load(QString::fromLatin1(c.Descriptor));
    // The row text is captured before the commit, so a refusal can be shown to restore it.
    const QString shown = Editor.RowText(0);
    EXPECT_EQ(Editor.CommitEntry(0, QString::fromLatin1(c.Entry)), c.Accepted);
    if (c.Accepted) {
      EXPECT_TRUE(Errors.isEmpty());
    } else {
      EXPECT_EQ(Errors, QStringList{QStringLiteral("Invalid property value")});
      // The previous value is back in the row and in its editor.
      EXPECT_EQ(Editor.RowText(0), shown);
      EXPECT_EQ(Editor.RowEditor(0)->currentText(), shown);
    }
    // Save goes into a copy of the loaded values, so the check reads what the editor itself holds
    // after the entry.
    TInputFieldValues saved = Values;
    Editor.Save(saved);
    EXPECT_EQ(saved.GetValue(Fields.Items(0)->Name()), QString::fromLatin1(c.Stored));
  }
}

TEST_F(PropertyEditorTest, BooleansShowAsNoAndYes) {
  Load(QStringLiteral("Cycle:B11:0=|1=CYCLE&Logged:B11:0=NOT LOGGED|1="));
  // A new object's empty Logged value is the true text.
  EXPECT_EQ(Editor.RowText(Editor.RowOf(QStringLiteral("Logged"))), QStringLiteral("Yes"));
  EXPECT_EQ(Editor.RowText(Editor.RowOf(QStringLiteral("Cycle"))), QStringLiteral("No"));
  // The boolean row's editor is a fixed, non-editable choice of exactly two entries.
  QComboBox* box = Editor.RowEditor(Editor.RowOf(QStringLiteral("Logged")));
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isEditable());
  EXPECT_EQ(box->count(), 2);
}

TEST_F(PropertyEditorTest, TypedEntryConfirmedByEnterIsRefusedAndPutBack) {
  Load(QStringLiteral("Length:I1040"));
  Editor.show();
  // Key events only reach the focused combo box once the window is active, hence the wait before
  // typing.
  QApplication::setActiveWindow(&Editor);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Editor));
  QComboBox* box = Editor.RowEditor(0);
  box->setFocus();
  ASSERT_TRUE(box && box->isEditable());
  int changes = 0;
  // changes counts ValueChanged emissions, so the refused entry can be shown to emit none.
  QObject::connect(&Editor, &TPropertyEditor::ValueChanged, [&changes] { ++changes; });
  box->lineEdit()->selectAll();
  QTest::keyClicks(box->lineEdit(), QStringLiteral("x1"));
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(Errors, QStringList{QStringLiteral("Invalid property value")});
  EXPECT_EQ(box->currentText(), QStringLiteral("40"));
  EXPECT_EQ(changes, 0);
  QApplication::processEvents();
  EXPECT_TRUE(box->hasFocus()); // the editor keeps the focus

  box->lineEdit()->selectAll();
  QTest::keyClicks(box->lineEdit(), QStringLiteral("64"));
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(Editor.RowText(0), QStringLiteral("64"));
  EXPECT_EQ(changes, 1);
  // The accepted entry adds no message, so the count is still the single refusal from "x1".
  EXPECT_EQ(Errors.size(), 1);
}

TEST_F(PropertyEditorTest, ReadOnlyEditorTakesNoEntries) {
  Load(QStringLiteral("Length:I1040"));
  Editor.SetReadOnly(true);
  // In read-only mode CommitEntry refuses even a valid entry, the row keeps "40", and the row
  // editor is disabled.
  EXPECT_FALSE(Editor.CommitEntry(0, QStringLiteral("12")));
  EXPECT_EQ(Editor.RowText(0), QStringLiteral("40"));
  EXPECT_FALSE(Editor.RowEditor(0)->isEnabled());
}

} // namespace
