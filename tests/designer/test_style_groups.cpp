// Style groups: the groups' file, the current group, saving and applying
// object appearances, and the undo step of applying.

#include "DrawFixture.h"
#include "designer/StyleGroups.h"
#include "foundation/XML.h"
#include "model/DbView.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
class StyleTest : public DrawTest {
protected:
  QString File() const { return Dir.filePath(QStringLiteral("Styles.xml")); }
  TDbTable* Table(const QString& Name) { return Main()->GetTableByName(Name); }
  QTemporaryDir Dir;
};
} // namespace

TEST_F(StyleTest, GroupsSurviveTheFileWithTheCurrentOne) {
  TDbTable* red = AddTable(QStringLiteral("RED"), {QStringLiteral("*ID")});
  TDbTable* blue = AddTable(QStringLiteral("BLUE"), {QStringLiteral("*ID")}, 300);
  TDbTable* plain = AddTable(QStringLiteral("PLAIN"), {QStringLiteral("*ID")}, 600);
  red->FBackgroundColor = RGBColor(255, 0, 0);
  blue->FBackgroundColor = RGBColor(0, 0, 255);
  blue->FBorderColor = RGBColor(0, 128, 0);
  const TColor plainColor = plain->FBackgroundColor;
  {
    TStyleManager styles(File());
    styles.Open();
    EXPECT_EQ(styles.GroupNames(), QStringList{TStyleManager::DefaultGroupName()});
    styles.SaveFormatXML(red);
    styles.NewGroup(QStringLiteral("Blue <&> \"group\""));
    styles.SaveFormatXML(blue);
    styles.NewGroup(QString());
    styles.SetCurrentIndex(1);
    styles.Save();
  }
  TXMLDocument doc;
  doc.LoadFromFile(File());
  EXPECT_EQ(doc.Root()->Name(), QStringLiteral("STYLES"));
  ASSERT_EQ(doc.Root()->Count(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(doc.Root()->Items(i)->ReadBoolean(u"USERDEFAULT", false), i == 1) << i;
  EXPECT_NE(doc.Root()->Items(1)->Find(u"Table"), nullptr);

  TStyleManager styles(File());
  styles.Open();
  EXPECT_EQ(styles.GroupNames(),
            (QStringList{TStyleManager::DefaultGroupName(), QStringLiteral("Blue <&> \"group\""),
                         QStringLiteral("*no name*")}));
  EXPECT_EQ(styles.CurrentStyle(), QStringLiteral("Blue <&> \"group\""));
  styles.ApplyFormatXML(plain);
  EXPECT_EQ(plain->FBackgroundColor, RGBColor(0, 0, 255));
  EXPECT_EQ(plain->FBorderColor, RGBColor(0, 128, 0));
  // New objects of the kind take the stored appearance as their format.
  auto* fresh = new TDbTable(Main()->ObjectList());
  fresh->SetFormatXML(styles.FormatFor(fresh));
  EXPECT_EQ(fresh->FBackgroundColor, RGBColor(0, 0, 255));
  styles.SetCurrentIndex(0);
  styles.ApplyFormatXML(plain);
  EXPECT_EQ(plain->FBackgroundColor, RGBColor(255, 0, 0));
  // The third group stores nothing for tables: the kind's default.
  styles.SetCurrentIndex(2);
  styles.ApplyFormatXML(plain);
  EXPECT_EQ(plain->FBackgroundColor, plainColor);
  EXPECT_TRUE(styles.FormatFor(plain).isEmpty());
}

TEST_F(StyleTest, GroupCommandsAndUnreadableFile) {
  for (const char* junk :
       {"\x01\x02 not a document <<", "<OTHER><ITEM><NAME>x</NAME></ITEM></OTHER>"}) {
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(junk);
    f.close();
    TStyleManager styles(File());
    styles.Open();
    EXPECT_EQ(styles.GroupNames(), QStringList{TStyleManager::DefaultGroupName()}) << junk;
  }
  TStyleManager styles(File());
  styles.Open();
  styles.RenameGroup(QStringLiteral("   "));
  EXPECT_EQ(styles.CurrentStyle(), QStringLiteral("No name"));
  styles.NewGroup(QStringLiteral("Second"));
  EXPECT_EQ(styles.CurrentIndex(), 1);
  styles.DeleteGroup();
  EXPECT_EQ(styles.GroupNames(), QStringList{QStringLiteral("No name")});
  EXPECT_EQ(styles.CurrentIndex(), 0);
  // Deleting the only group brings the default group back.
  styles.DeleteGroup();
  EXPECT_EQ(styles.GroupNames(), QStringList{TStyleManager::DefaultGroupName()});
  EXPECT_EQ(styles.CurrentStyle(), TStyleManager::DefaultGroupName());
  styles.Save();
  TStyleManager again(File());
  again.Open();
  EXPECT_EQ(again.GroupNames(), QStringList{TStyleManager::DefaultGroupName()});
}

TEST_F(StyleTest, LastOfTwoTablesWinsAndViewsWithoutEntryTakeTheirDefault) {
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("*ID")});
  TDbTable* b = AddTable(QStringLiteral("B"), {QStringLiteral("*ID")}, 300);
  a->FBackgroundColor = RGBColor(1, 2, 3);
  b->FBackgroundColor = RGBColor(4, 5, 6);
  auto* view = new TDbView(Main()->ObjectList());
  view->SetName(QStringLiteral("V"));
  view->SetBoundsRect(QRect(600, 0, 100, 60));
  const TColor viewDefault = view->FFillColor;
  view->FFillColor = RGBColor(9, 9, 9);
  Main()->Select(a, true);
  Main()->Select(b, true);
  TStyleManager styles(File());
  styles.Open();
  styles.SaveSelection(Main());
  styles.Save();
  TXMLDocument doc;
  doc.LoadFromFile(File());
  const TXMLNode* group = doc.Root()->Items(0);
  int tables = 0;
  for (int i = 0; i < group->Count(); ++i)
    if (group->Items(i)->Name().compare(QLatin1String("Table"), Qt::CaseInsensitive) == 0) ++tables;
  EXPECT_EQ(tables, 1);
  EXPECT_EQ(group->Find(u"Table")->ReadColor(u"BACKCOLOR", 0), RGBColor(4, 5, 6));
  EXPECT_EQ(group->Find(u"View"), nullptr);
  styles.ApplyFormatXML(view);
  EXPECT_EQ(view->FFillColor, viewDefault);
}

TEST_F(StyleTest, ApplyingIsOneUndoStep) {
  TDbTable* a = AddTable(QStringLiteral("A"), {QStringLiteral("*ID")});
  TDbTable* b = AddTable(QStringLiteral("B"), {QStringLiteral("*ID")}, 300);
  AddTable(QStringLiteral("C"), {QStringLiteral("*ID")}, 600)->FBackgroundColor = RGBColor(7, 7, 7);
  a->FBackgroundColor = RGBColor(200, 10, 10);
  const TColor before = b->FBackgroundColor;
  TStyleManager styles(File());
  styles.Open();
  styles.SaveFormatXML(a);
  M.SetActivePage(Main());
  M.ClearUndoList();
  M.SetModified(false);
  // Nothing selected: nothing to do, no step.
  styles.ApplySelection(M, Main());
  EXPECT_FALSE(M.CanUndo());
  Main()->Select(b, true);
  styles.ApplySelection(M, Main());
  EXPECT_EQ(b->FBackgroundColor, RGBColor(200, 10, 10));
  EXPECT_TRUE(M.Modified());
  ASSERT_TRUE(M.CanUndo());
  EXPECT_EQ(M.UndoAction(), QStringLiteral("Change style"));
  M.RestoreUndo();
  EXPECT_EQ(Table(QStringLiteral("B"))->FBackgroundColor, before);
  EXPECT_EQ(Table(QStringLiteral("C"))->FBackgroundColor, RGBColor(7, 7, 7));
  EXPECT_FALSE(M.CanUndo());
}
