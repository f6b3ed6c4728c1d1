// The data dictionary: the reportgen program on the example models and on a
// model whose names and texts are hostile, read back by a real HTML parser.

#include "foundation/IniFile.h"
#include "model/DbRelation.h"
#include "model/DbTable.h"
#include "model/DbView.h"
#include "model/ERObject.h"
#include "model/InterfaceControl.h"
#include "model/Model.h"
#include "reportgen/DataDictionary.h"
#include "schema/Schema2.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
struct TRun {
  int Exit = -1;
  QString Out;
};

TRun RunProgram(const QString& Program, const QStringList& Args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(Program, Args);
  EXPECT_TRUE(p.waitForFinished(120000)) << Program.toStdString();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          QString::fromLocal8Bit(p.readAll())};
}

// The checker's verdict on a report; table names and texts that must appear.
TRun Check(const QString& Html, const QStringList& Tables, const QStringList& Texts = {}) {
  QStringList args{QStringLiteral(QV_CHECK_REPORT), Html};
  for (const QString& t : Tables)
    args << QStringLiteral("--table") << t;
  for (const QString& t : Texts)
    args << QStringLiteral("--text") << t;
  return RunProgram(QStringLiteral("/usr/bin/python3"), args);
}

QStringList TableNames(TModelHolder& M) {
  QStringList names;
  for (int i = 0; i < M.TableList()->Count(); ++i)
    names << M.TableList()->Items(i)->Name();
  return names;
}

const QString kHostile =
    QStringLiteral("<script>alert(\"x\")</script> it's \"quoted\" & <b>bold</b> &amp; ]]>");

class ReportTest : public ::testing::Test {
protected:
  void SetUp() override {
    M.Schema2()->LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/schema/POSTGRESQL9.ini"));
  }
  TDesignPage* Main() { return M.Pages()->MainPage(); }
  TDbTable* AddTable(const QString& Name, int X) {
    auto* t = new TDbTable(Main()->ObjectList());
    t->SetName(Name);
    TColumn* id = t->Columns()->Add(QStringLiteral("ID"), QStringLiteral("INTEGER"));
    id->SetPrimaryKey(true);
    t->UpdatePrimaryKeyConstraint();
    t->SetBoundsRect(QRect(X, 40, 120, 80));
    return t;
  }
  // A parent and a child table joined by a foreign key, and hostile texts
  // wherever the model keeps text.
  void BuildHostile() {
    M.Model()->FTitle = kHostile;
    M.Model()->FComments = kHostile;
    Main()->SetName(QStringLiteral("Page <i>1</i>"));
    TDbTable* parent = AddTable(QStringLiteral("PARENT\"<x>"), 40);
    TDbTable* child = AddTable(QStringLiteral("CHILD&'"), 400);
    parent->TableData()->SetComment(kHostile);
    TColumn* c = parent->Columns()->Add(QStringLiteral("NOTE"), QStringLiteral("VARCHAR"));
    c->SetDescription(kHostile);
    auto* r = new TDbRelation(Main()->ObjectList());
    r->MaskName(parent, child);
    r->Link(parent, child);
    r->SynchronizeParentKey();
    Main()->RegisterObject(r);
    auto* view = new TDbView(Main()->ObjectList());
    view->SetName(QStringLiteral("V</pre>"));
    view->ViewData()->FSQL = QStringLiteral("SELECT 1 AS \"</pre><script>x()</script>\"");
    view->SetBoundsRect(QRect(700, 40, 100, 60));
    M.Pages()->UpdateAll();
  }
  TModelHolder M;
};
} // namespace

TEST(HtmlText, EscapesMarkupAndDropsControls) {
  struct Case {
    QString In, Out;
  };
  for (const Case& c : {
           Case{QStringLiteral("a<b>&\"c'"), QStringLiteral("a&lt;b&gt;&amp;&quot;c&#39;")},
           Case{QStringLiteral("&amp;"), QStringLiteral("&amp;amp;")},
           Case{QStringLiteral("tab\there\r\nline"), QStringLiteral("tab\there\r\nline")},
           Case{QString::fromUtf16(u"x\u0001\u0008\u007f\u0085y\uffff"), QStringLiteral("xy")},
           Case{QString::fromUtf16(u"Größe €"), QString::fromUtf16(u"Größe €")},
       })
    EXPECT_EQ(HtmlText(c.In), c.Out) << c.In.toStdString();
}

TEST_F(ReportTest, ForeignKeysAndDiagramLinkToTheEntries) {
  BuildHostile();
  const QString html = QString::fromUtf8(WriteDataDictionary(M, QStringLiteral("m.qvm")));
  const auto anchorOf = [&](const QString& Name) {
    const QRegularExpression re(QStringLiteral("<article class=\"entry\" id=\"([a-z0-9-]+)\" "
                                               "data-name=\"%1\">")
                                    .arg(QRegularExpression::escape(HtmlText(Name))));
    return re.match(html).captured(1);
  };
  const QString parent = anchorOf(QStringLiteral("PARENT\"<x>"));
  const QString child = anchorOf(QStringLiteral("CHILD&'"));
  ASSERT_FALSE(parent.isEmpty());
  ASSERT_FALSE(child.isEmpty());
  const qsizetype childAt = html.indexOf(QStringLiteral("id=\"%1\"").arg(child));
  const qsizetype childEnd = html.indexOf(QStringLiteral("</article>"), childAt);
  const QString childEntry = html.mid(childAt, childEnd - childAt);
  // The child names its parent with a link, and its key column carries FK.
  EXPECT_TRUE(childEntry.contains(QStringLiteral("<h4>Foreign keys</h4>")));
  EXPECT_TRUE(
      childEntry.contains(QStringLiteral("<a href=\"#%1\">PARENT&quot;&lt;x&gt;</a>").arg(parent)));
  EXPECT_TRUE(childEntry.contains(QStringLiteral("<td class=\"key\">PK FK</td>")) ||
              childEntry.contains(QStringLiteral("<td class=\"key\">FK</td>")));
  const qsizetype parentAt = html.indexOf(QStringLiteral("id=\"%1\"").arg(parent));
  const QString parentEntry =
      html.mid(parentAt, html.indexOf(QStringLiteral("</article>"), parentAt) - parentAt);
  EXPECT_TRUE(parentEntry.contains(QStringLiteral("<h4>Referenced by</h4>")));
  EXPECT_TRUE(
      parentEntry.contains(QStringLiteral("<a href=\"#%1\">CHILD&amp;&#39;</a>").arg(child)));
  // Each table's box in the diagram is a link to its entry.
  const qsizetype svgAt = html.indexOf(QStringLiteral("<div class=\"diagram\"><svg"));
  ASSERT_GE(svgAt, 0);
  const QString svg = html.mid(svgAt, html.indexOf(QStringLiteral("</svg></div>"), svgAt) - svgAt);
  for (const QString& id : {parent, child})
    EXPECT_TRUE(svg.contains(QStringLiteral("<a href=\"#%1\"><title>").arg(id)))
        << id.toStdString();
}

TEST_F(ReportTest, HostileTextsComeOutAsText) {
  BuildHostile();
  QTemporaryDir dir;
  const QString model = dir.filePath(QStringLiteral("hostile.qvm"));
  M.SaveToFile(model);
  // The settings-file form, with the quotes a command line would carry.
  const QString ini = dir.filePath(QStringLiteral("reportgen.ini"));
  const QString html = dir.filePath(QStringLiteral("out dir/report.html"));
  QDir().mkpath(dir.filePath(QStringLiteral("out dir")));
  TIniStructure settings;
  settings.WriteString(QStringLiteral("REPORTGEN"), QStringLiteral("SOURCE"), model);
  settings.WriteString(QStringLiteral("REPORTGEN"), QStringLiteral("OUTPUT"), html);
  settings.SaveToFile(ini);
  const TRun run =
      RunProgram(QStringLiteral(QV_REPORTGEN), {QStringLiteral("\"CONFIG=%1\"").arg(ini)});
  ASSERT_EQ(run.Exit, 0) << run.Out.toStdString();
  const TRun check = Check(html, TableNames(M),
                           {kHostile, QStringLiteral("SELECT 1 AS \"</pre><script>x()</script>\""),
                            QStringLiteral("Page <i>1</i>")});
  EXPECT_EQ(check.Exit, 0) << check.Out.toStdString();
}

TEST(ReportProgram, EveryExampleModelIsValidAndComplete) {
  QTemporaryDir dir;
  const QStringList models =
      QDir(QStringLiteral(QV_SOURCE_DATA_DIR "/examples")).entryList({QStringLiteral("*.qvm")});
  ASSERT_FALSE(models.isEmpty());
  for (const QString& name : models) {
    const QString model = QStringLiteral(QV_SOURCE_DATA_DIR "/examples/") + name;
    const QString html = dir.filePath(name + QStringLiteral(".html"));
    const TRun run = RunProgram(QStringLiteral(QV_REPORTGEN), {model, QStringLiteral("-o"), html});
    ASSERT_EQ(run.Exit, 0) << name.toStdString() << run.Out.toStdString();
    TModelHolder m;
    m.LoadFromFile(model);
    const QStringList tables = TableNames(m);
    ASSERT_FALSE(tables.isEmpty()) << name.toStdString();
    const TRun check = Check(html, tables);
    EXPECT_EQ(check.Exit, 0) << name.toStdString() << "\n" << check.Out.toStdString();
  }
}

TEST(ReportProgram, BadCommandLinesFailWithoutOutput) {
  QTemporaryDir dir;
  const QString out = dir.filePath(QStringLiteral("r.html"));
  const QString emptyIni = dir.filePath(QStringLiteral("empty.ini"));
  QFile f(emptyIni);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[REPORTGEN]\nSOURCE=\n");
  f.close();
  QFile junk(dir.filePath(QStringLiteral("junk.qvm")));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("<QUORVANE><not a model");
  junk.close();
  struct Case {
    QStringList Args;
    int Exit;
    const char* Message;
  };
  for (const Case& c : {
           Case{{}, 2, "usage"},
           Case{{QStringLiteral("only.qvm")}, 2, "usage"},
           Case{{QStringLiteral("a.qvm"), QStringLiteral("-o")}, 2, "usage"},
           Case{{QStringLiteral("CONFIG=") + dir.filePath(QStringLiteral("none.ini"))},
                1,
                "does not exist"},
           Case{{QStringLiteral("CONFIG=") + emptyIni}, 1, "names no SOURCE and OUTPUT"},
           Case{{dir.filePath(QStringLiteral("missing.qvm")), QStringLiteral("-o"), out}, 1, ""},
           Case{{junk.fileName(), QStringLiteral("-o"), out}, 1, ""},
       }) {
    const TRun run = RunProgram(QStringLiteral(QV_REPORTGEN), c.Args);
    EXPECT_EQ(run.Exit, c.Exit) << c.Args.join(' ').toStdString() << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains(QLatin1String(c.Message))) << run.Out.toStdString();
    EXPECT_FALSE(run.Out.trimmed().isEmpty()) << c.Args.join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(out)) << c.Args.join(' ').toStdString();
  }
}

TEST_F(ReportTest, HugePageIsAnOverviewWithScaledLinks) {
  TDbTable* near = AddTable(QStringLiteral("NEAR"), 40);
  TDbTable* far = AddTable(QStringLiteral("FAR"), 40);
  far->SetBoundsRect(QRect(6000, 4000, 120, 80));
  M.Pages()->UpdateAll();
  const QString html = QString::fromUtf8(WriteDataDictionary(M, QStringLiteral("m.qvm")));
  // About 6,100 x 4,100 units: drawn at 20 %, text left out.
  const QRegularExpression root(
      QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 (\\d+) (\\d+)\""));
  const auto m = root.match(html);
  ASSERT_TRUE(m.hasMatch());
  const QRect area(near->Left() - 30, near->Top() - 30,
                   far->Left() + far->Width() - near->Left() + 60,
                   far->Top() + far->Height() - near->Top() + 60);
  EXPECT_EQ(m.captured(1).toInt(), area.width() / 5);
  EXPECT_EQ(m.captured(2).toInt(), area.height() / 5);
  EXPECT_TRUE(html.contains(QStringLiteral("An overview of a large page")));
  EXPECT_TRUE(html.contains(QStringLiteral("<title>FAR</title><rect x=\"%1\" y=\"%2\" width=\"%3\" "
                                           "height=\"%4\"/>")
                                .arg((far->Left() - area.left()) / 5)
                                .arg((far->Top() - area.top()) / 5)
                                .arg(far->Width() / 5)
                                .arg(far->Height() / 5)))
      << html.mid(html.indexOf(QStringLiteral("<title>FAR")), 120).toStdString();
  const qsizetype svgAt = html.indexOf(QStringLiteral("<div class=\"diagram\">"));
  const QString svg = html.mid(svgAt, html.indexOf(QStringLiteral("</svg></div>")) - svgAt);
  EXPECT_FALSE(svg.contains(QStringLiteral("<text"))) << "text drawn in the overview";
  EXPECT_TRUE(svg.contains(QStringLiteral("<title>NEAR</title>")));
}
