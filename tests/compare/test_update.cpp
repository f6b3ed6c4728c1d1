// The model update: the model takes what the other side has, under one undo
// step, with its saved options as they were.

#include "CompareFixture.h"
#include "model/Model.h"

TEST_F(CompareTest, UpdateModelMakesTheModelLikeTheOtherSideUnderOneUndoStep) {
  TDbTable* sp = AddTable(S, QStringLiteral("P"), {"*ID"});
  TDbTable* old = AddTable(S, QStringLiteral("OLD"), {"*ID", "P_ID"});
  Connect(S, sp, old);
  AddTable(S, QStringLiteral("A"), {"*ID", "X VARCHAR(10)", "GONE"});
  TDbTable* tp = AddTable(T, QStringLiteral("P"), {"*ID"});
  TDbTable* ta = AddTable(T, QStringLiteral("A"), {"*ID", "X VARCHAR(30)", "P_ID"});
  Connect(T, tp, ta);
  AddTable(T, QStringLiteral("NEWT"), {"*ID", "NAME VARCHAR(5)"});
  S.Model()->FAutoDeleteFK = true;
  const QString before = S.GetModelXML();

  TCompareList list(&S, &T, false);
  list.Compare();
  list.MarkAllDifferences();
  list.UpdateModel();

  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(S.Model()->FAutoDeleteFK);
  EXPECT_FALSE(S.FDesignerState.Contains(dsClipboard));
  EXPECT_FALSE(T.FDesignerState.Contains(dsClipboard));
  EXPECT_TRUE(S.Modified());
  ASSERT_TRUE(S.CanUndo());
  EXPECT_EQ(S.UndoAction(), QStringLiteral("Update Model"));

  list.Compare();
  for (int i = 0; i < list.Count(); ++i)
    EXPECT_EQ(list.Items(i)->CompareResult(), QStringLiteral("="))
        << list.Items(i)->TypeName().toStdString() << " " << list.Items(i)->Caption().toStdString();
  EXPECT_TRUE(Find(list, QStringLiteral("Table"), QStringLiteral("NEWT")));
  EXPECT_FALSE(Find(list, QStringLiteral("Table"), QStringLiteral("OLD")));
  EXPECT_TRUE(
      Find(list, QStringLiteral("Foreign Key"), tp->GetPrimaryKeyRelations().first()->Name()));

  // One undo puts the whole update back.
  list.Clear();
  S.RestoreUndo();
  EXPECT_EQ(S.GetModelXML(), before);
}
