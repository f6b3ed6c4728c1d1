/*
 * Table-driven checks of the shell's pure helpers: naming untitled models, parsing and formatting
 * open-request lines, the zoom caption table and the name shown for a model file. Each case prints
 * its input on failure.
 */
#include "shell/ShellSupport.h"

#include <gtest/gtest.h>

TEST(ShellSupport, UntitledNameTakesSmallestFreeNumber) {
  struct TCase {
    QStringList Used;
    QString Expected;
  };
  // No names in use gives 1. Names 1 and 3 in use give the gap, 2. The match ignores both the
  // folder and letter case, so "new model 1.QVM" holds 1. A longer suffix such as ".bak" is a
  // different name and holds nothing.
  const TCase cases[] = {
      {{}, QStringLiteral("New Model 1.qvm")},
      {{QStringLiteral("New Model 1.qvm"), QStringLiteral("New Model 3.qvm")},
       QStringLiteral("New Model 2.qvm")},
      // A saved model of that name in any folder holds the number as well.
      {{QStringLiteral("/home/u/new model 1.QVM")}, QStringLiteral("New Model 2.qvm")},
      {{QStringLiteral("/home/u/New Model 1.qvm.bak")}, QStringLiteral("New Model 1.qvm")},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(UntitledModelName(c.Used), c.Expected) << c.Used.join(',').toStdString();
}

TEST(ShellSupport, OpenRequestLines) {
  struct TCase {
    QString Line;
    std::optional<QString> Expected;
  };
  // The parser is lenient about the end of the line: a missing closing quote and bracket still
  // yield the path. An unquoted argument yields an empty string, which is distinct from no result.
  // Any other verb, or a leading space, yields nullopt.
  const TCase cases[] = {
      {QStringLiteral("[Open(\"/tmp/a b.qvm\")]"), QStringLiteral("/tmp/a b.qvm")},
      {QStringLiteral("[Open(\"/tmp/unterminated.qvm"), QStringLiteral("/tmp/unterminated.qvm")},
      {QStringLiteral("[Open(/tmp/noquote.qvm)]"), QString()},
      {QStringLiteral("[Print(\"/tmp/a.qvm\")]"), std::nullopt},
      {QStringLiteral(" [Open(\"/tmp/a.qvm\")]"), std::nullopt},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ParseOpenRequest(c.Line), c.Expected) << c.Line.toStdString();
  // Whatever FormatOpenRequest writes, ParseOpenRequest must read back to the same path.
  EXPECT_EQ(ParseOpenRequest(FormatOpenRequest(QStringLiteral("/x/y.qvm"))),
            QStringLiteral("/x/y.qvm"));
}

TEST(ShellSupport, ZoomCaptionsFollowTheZoomTable) {
  const QStringList captions = ZoomCaptions();
  // There are 19 captions, from 300% down to 10%. Index 3 is 225%, so the first steps are 25
  // points apart: 300, 275, 250, 225.
  ASSERT_EQ(captions.size(), 19);
  EXPECT_EQ(captions.first(), QStringLiteral("300%"));
  EXPECT_EQ(captions.at(3), QStringLiteral("225%"));
  EXPECT_EQ(kDefaultZoomIndex, kZoom100Index) << "new views open at the home level";
  EXPECT_EQ(captions.at(kZoom100Index), QStringLiteral("100%"));
  EXPECT_EQ(captions.last(), QStringLiteral("10%"));
}

TEST(ShellSupport, DisplayNameDropsFolderAndExtension) {
  // Only the last extension goes, so "my.model.qvm" keeps "my.model".
  EXPECT_EQ(ModelDisplayName(QStringLiteral("/a/b/my.model.qvm")), QStringLiteral("my.model"));
  EXPECT_EQ(ModelDisplayName(QStringLiteral("New Model 4.qvm")), QStringLiteral("New Model 4"));
}
