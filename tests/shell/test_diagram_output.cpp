// The report generator link and the commands that take diagrams out.

#include "ShellFixture.h"
#include "designer/StyleGroups.h"
#include "foundation/IniFile.h"
#include "model/DbTable.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "shell/DiagramOutput.h"

#include <QAction>
#include <QFileInfo>
#include <QTest>

namespace {
class ReportLinkTest : public ShellTest {
protected:
  TIniStructure Settings() {
    TIniStructure ini;
    ini.LoadFromFile(Config->UserConfigFile(QStringLiteral("reportgen.ini")));
    return ini;
  }
};
} // namespace

TEST_F(ReportLinkTest, SettingsNameTheCopyAndTheReportFile) {
  // Entries of the settings file that are not ours stay.
  const QString iniFile = Config->UserConfigFile(QStringLiteral("reportgen.ini"));
  TIniStructure before;
  before.WriteString(QStringLiteral("REPORTGEN"), QStringLiteral("STYLE"), QStringLiteral("dark"));
  before.WriteString(QStringLiteral("REPORTGEN"), QStringLiteral("SOURCE"), QStringLiteral("old"));
  before.SaveToFile(iniFile);
  const QString file = CopyExample(QStringLiteral("Example1.qvm"));
  ASSERT_TRUE(Main->OpenModel(file));
  TModelWindow* w = Main->CurrentWindow();
  w->Holder()->Model()->FTitle = QStringLiteral("Changed, not saved");
  w->SetModified(true);
  QTemporaryDir temp;
  const DiagramOutput::TReportJob job = DiagramOutput::PrepareReport(w, *Config, temp.path());
  EXPECT_EQ(QFileInfo(job.ModelCopy).fileName(), QStringLiteral("Example1.$$$"));
  EXPECT_EQ(job.Output,
            QDir(Config->FFolder.GetReportOutputPath()).filePath(QStringLiteral("Example1.html")));
  EXPECT_EQ(job.SettingsFile, iniFile);
  EXPECT_EQ(job.Argument, QStringLiteral("CONFIG=") + iniFile);
  EXPECT_EQ(QFileInfo(job.Program).fileName(), QStringLiteral("reportgen"));
  const TIniStructure ini = Settings();
  EXPECT_EQ(ini.ReadString(u"REPORTGEN", u"SOURCE", QString()), job.ModelCopy);
  EXPECT_EQ(ini.ReadString(u"REPORTGEN", u"OUTPUT", QString()), job.Output);
  EXPECT_EQ(ini.ReadString(u"REPORTGEN", u"STYLE", QString()), QStringLiteral("dark"));
  // The copy is the model as it is now, unsaved changes included.
  TModelHolder copy;
  copy.LoadFromFile(job.ModelCopy);
  EXPECT_EQ(copy.Model()->FTitle, QStringLiteral("Changed, not saved"));
  // A quick copy is no save: the model still waits to be saved.
  EXPECT_TRUE(w->Modified());
  EXPECT_EQ(w->FileName(), file);

  // A model never saved reports to "reportgen.html".
  ASSERT_TRUE(Main->NewModel());
  const DiagramOutput::TReportJob fresh =
      DiagramOutput::PrepareReport(Main->CurrentWindow(), *Config, temp.path());
  EXPECT_EQ(QFileInfo(fresh.Output).fileName(), QStringLiteral("reportgen.html"));
  EXPECT_TRUE(QFileInfo::exists(fresh.ModelCopy));
}

TEST_F(ReportLinkTest, ReportProgramRunsWithoutBlockingAndTheResultIsOpened) {
  const QString file = CopyExample(QStringLiteral("Example2.qvm"));
  ASSERT_TRUE(Main->OpenModel(file));
  auto temp = std::make_shared<QTemporaryDir>();
  DiagramOutput::TReportJob job =
      DiagramOutput::PrepareReport(Main->CurrentWindow(), *Config, temp->path());
  job.Program = QStringLiteral(QV_REPORTGEN);
  QString opened;
  DiagramOutput::StartReport(job, Main.get(), temp, [&](const QString& Out) { opened = Out; });
  // Started, not waited for: nothing is open yet.
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 60000));
  EXPECT_EQ(opened, job.Output);
  QFile html(job.Output);
  ASSERT_TRUE(html.open(QIODevice::ReadOnly));
  EXPECT_TRUE(html.readAll().startsWith("<!DOCTYPE html>"));
  EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();

  // A program that fails is reported, nothing is opened.
  opened.clear();
  job.Program = QStringLiteral("/bin/false");
  DiagramOutput::StartReport(job, Main.get(), nullptr, [&](const QString& Out) { opened = Out; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Errors.isEmpty(); }, 20000));
  EXPECT_EQ(Errors, QStringList{QStringLiteral("The report could not be written.")});
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ReportLinkTest, CommandsAreEnabledWithAModel) {
  const QStringList names{QStringLiteral("actSaveImage"), QStringLiteral("actPrint"),
                          QStringLiteral("actStyleManager"), QStringLiteral("actHtmlReport")};
  for (const QString& n : names) {
    ASSERT_NE(Main->Action(n), nullptr) << n.toStdString();
    EXPECT_FALSE(Main->Action(n)->isEnabled()) << n.toStdString();
  }
  ASSERT_TRUE(Main->NewModel());
  for (const QString& n : names)
    EXPECT_TRUE(Main->Action(n)->isEnabled()) << n.toStdString();
  EXPECT_EQ(Main->Action(QStringLiteral("actStyleManager"))->shortcut(), QKeySequence(Qt::Key_F4));
  EXPECT_EQ(Main->Action(QStringLiteral("actPrint"))->shortcut(),
            QKeySequence(QKeySequence::Print));
}

TEST_F(ReportLinkTest, NewObjectsTakeTheCurrentStyleGroup) {
  ASSERT_TRUE(Main->NewModel());
  TModelHolder* holder = Main->CurrentWindow()->Holder();
  TDesignPage* page = holder->Pages()->MainPage();
  auto* styled = new TDbTable(page->ObjectList());
  styled->FBackgroundColor = RGBColor(1, 99, 3);
  TStyleManager& styles = DiagramOutput::Styles(*Config);
  EXPECT_EQ(styles.FileName(), Config->UserConfigFile(QStringLiteral("Styles.xml")));
  ASSERT_TRUE(holder->OnDefaultFormat);
  auto* plain = new TDbTable(page->ObjectList());
  EXPECT_TRUE(holder->OnDefaultFormat(plain).isEmpty());
  styles.SaveFormatXML(styled);
  // The hook of a window opened before the style was saved sees it as well.
  auto* fresh = new TDbTable(page->ObjectList());
  fresh->SetFormatXML(holder->OnDefaultFormat(fresh));
  EXPECT_EQ(fresh->FBackgroundColor, RGBColor(1, 99, 3));
}
