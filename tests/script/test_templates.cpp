// Script-template catalogues: reading the shipped files, defaults of missing
// elements, saving, importing and the catalogue lookup of the editors.

#include "foundation/XML.h"
#include "script/Templates.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Templates, ShippedFileReadsInDocumentOrder) {
  TTemplateManager m;
  m.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/template/ORACLE11G.tpl"));
  ASSERT_GE(m.Count(), 1);
  EXPECT_EQ(m.Items(0)->Name(), QStringLiteral("INDEX_STORAGE"));
  TTemplateCatalog* c = m.GetCatalog(QStringLiteral("index_storage"));
  EXPECT_EQ(c, m.Items(0));
  QList<QPair<QString, TTemplate*>> list;
  c->GetTemplates(list);
  ASSERT_FALSE(list.isEmpty());
  EXPECT_EQ(list.first().first, QStringLiteral("Tablespace"));
  EXPECT_EQ(list.first().second->Body, QStringLiteral("TABLESPACE users"));
}

TEST(Templates, MissingPartsDefaultsSavingAndImport) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("in.tpl"));
  {
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<SCRIPT><VIEWS><TEMPLATE>"
            "<BODY>SELECT 1</BODY></TEMPLATE><TEMPLATE><DESCRIPTION>Empty</DESCRIPTION>"
            "</TEMPLATE></VIEWS></SCRIPT>");
  }
  const QString target = dir.filePath(QStringLiteral("out.tpl"));
  TTemplateManager m;
  // A file that does not exist gives empty catalogues; asking creates one.
  m.LoadFromFile(target);
  EXPECT_EQ(m.Count(), 0);
  TTemplateCatalog* routines = m.GetCatalog(QStringLiteral("ROUTINES"));
  EXPECT_EQ(m.Count(), 1);
  routines->AddTemplate(QStringLiteral("New Template"), QString());
  routines->SaveToFile();
  EXPECT_TRUE(QFile::exists(target));

  m.ImportFile(source);
  EXPECT_EQ(m.FileName(), target);
  ASSERT_EQ(m.Count(), 1);
  TTemplateCatalog* views = m.GetCatalog(QStringLiteral("VIEWS"));
  ASSERT_EQ(views->Count(), 2);
  EXPECT_EQ(views->Items(0)->Description, QStringLiteral("<no description>"));
  EXPECT_EQ(views->Items(1)->Body, QStringLiteral("<?>"));
  views->DeleteTemplate(views->Items(1));

  // The imported catalogues were saved under the remembered name.
  TTemplateManager again;
  again.LoadFromFile(target);
  ASSERT_EQ(again.Count(), 1);
  EXPECT_EQ(again.Items(0)->Name(), QStringLiteral("VIEWS"));
  EXPECT_EQ(again.Items(0)->Count(), 2);
  views->SaveToFile();
  again.LoadFromFile(target);
  EXPECT_EQ(again.Items(0)->Count(), 1);
  EXPECT_EQ(again.Items(0)->Items(0)->Body, QStringLiteral("SELECT 1"));

  // Editors open a catalogue through the folder and file name; the file is
  // read again only when it is another one.
  TTemplateCatalog* c =
      again.OpenCatalog(dir.path(), QStringLiteral("out.tpl"), QStringLiteral("VIEWS"));
  EXPECT_EQ(c->Count(), 1);
  c->AddTemplate(QStringLiteral("unsaved"), QString());
  EXPECT_EQ(again.OpenCatalog(dir.path(), QStringLiteral("out.tpl"), QStringLiteral("VIEWS")), c);
  EXPECT_EQ(c->Count(), 2);
  again.Clear();
  EXPECT_TRUE(again.FileName().isEmpty());
  EXPECT_EQ(again.Count(), 0);
}
