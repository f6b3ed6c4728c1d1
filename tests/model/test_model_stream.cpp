// The model written without a document tree: the file bytes and the text of
// each object (what undo keeps) must be the tree route's to the byte, for the
// example models, which hold every kind of object, and for a model of names
// and texts that need escapes, line breaks and non-ASCII.

#include "ModelFixture.h"
#include "foundation/XML.h"
#include "foundation/XmlStream.h"
#include "model/Annotations.h"
#include "model/DbRoutine.h"
#include "model/DbView.h"
#include "model/Domains.h"
#include "model/TodoList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

QString TreeText(const TXMLWriteFunc& Write) {
  TXMLDocument doc;
  Write(doc.Root());
  return doc.GetXML();
}

// Every design object on every page and every definition of the four lists,
// each written alone into the text, compared with the tree's text.
void ExpectObjectTextsAsTheTree(TModelHolder& M) {
  int objects = 0;
  for (int p = 0; p < M.Pages()->Count(); ++p) {
    TDesignPage* page = M.Pages()->Items(p);
    for (int i = 0; i < page->ObjectList()->Count(); ++i) {
      TDesignObject* o = page->ObjectList()->Items(i);
      const TXMLWriteFunc write = [o](TXMLNode* n) { o->WriteXML(n); };
      ASSERT_EQ(WriteXMLText(write), TreeText(write)) << o->Name().toStdString();
      ++objects;
    }
    const TXMLWriteFunc info = [page](TXMLNode* n) { page->WriteInfoXML(n); };
    EXPECT_EQ(WriteXMLText(info), TreeText(info));
  }
  for (TObjectDataList* list :
       {M.TableList(), M.RelationList(), M.ViewList(), M.RoutineGroupList()})
    for (int i = 0; i < list->Count(); ++i) {
      TObjectData* d = list->Items(i);
      const TXMLWriteFunc write = [d](TXMLNode* n) { d->WriteXML(n); };
      ASSERT_EQ(WriteXMLText(write), TreeText(write)) << d->Name().toStdString();
    }
  EXPECT_GT(objects, 0);
}

void ExpectFileBytesAsTheTree(TModelHolder& M) {
  TXMLDocument doc(QStringLiteral("QUORVANE"));
  M.WriteModelFile(doc.Root());
  const QByteArray tree = doc.SaveToBytes();
  const QByteArray streamed = M.ModelFileBytes();
  ASSERT_EQ(streamed.size(), tree.size());
  EXPECT_TRUE(streamed == tree);
}

class ExampleStream : public ::testing::TestWithParam<const char*> {};

TEST_P(ExampleStream, FileBytesAndObjectTextsAreTheTrees) {
  TModelHolder M;
  M.LoadFromFile(QStringLiteral(QV_SOURCE_DATA_DIR "/examples/") + QString::fromLatin1(GetParam()));
  const int before = XMLStreamFallbacks();
  ExpectFileBytesAsTheTree(M);
  ExpectObjectTextsAsTheTree(M);
  // The model's writers follow the stream's order: nothing went through the tree.
  EXPECT_EQ(XMLStreamFallbacks(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleStream,
    ::testing::Values("Example1.qvm", "Example2.qvm", "GradingExample.qvm", "AdventureWorks.qvm"),
    [](const ::testing::TestParamInfo<const char*>& Info) {
      return QString::fromLatin1(Info.param).section(QLatin1Char('.'), 0, 0).toStdString();
    });

class ModelStreamTest : public ModelTest {};

TEST_F(ModelStreamTest, OddNamesAndTextsAreWrittenAsTheTreeWritesThem) {
  const QString odd = QStringLiteral("a<b>&\"c'\r\nd\re\nf \u00e9\u4e2d") + QChar(0xD83D) +
                      QChar(0xDE00) + QChar(0xD800) + QStringLiteral("\r");
  M.Model()->FTitle = odd;
  M.Model()->FComments = QStringLiteral("line 1\rline 2\n\nline 4");
  M.Model()->FBeginScript = QString();
  std::vector<TDbTable*> tables;
  for (int t = 0; t < 12; ++t) {
    TDbTable* table =
        AddTable(t % 3 == 0 ? QStringLiteral("T%1 <&>").arg(t) : QStringLiteral("t\u00fc%1").arg(t),
                 {QStringLiteral("*ID%1").arg(t), QStringLiteral("NAME \"%1\"").arg(t)});
    table->SetBoundsRect(QRect(t * 40, -t * 30, 120 + t, 80));
    table->TableData()->SetComment(t % 2 ? odd : QString());
    table->Columns()->Items(1)->SetDescription(QStringLiteral("x\r\ny"));
    if (!tables.empty()) Connect(tables[static_cast<size_t>(t) / 2], table);
    tables.push_back(table);
  }
  TDesignPage* page = M.Pages()->CreatePage();
  page->SetName(QStringLiteral("P\u00e4ge & <2>"));
  int count = 0;
  page->CopyFromList({tables[0], tables[3]}, count);
  auto* note = new TDbNote(page->ObjectList());
  note->SetName(QStringLiteral("N"));
  note->SetBoundsRect(QRect(5, 400, 120, 60));
  TTodoItem* todo = M.TodoList()->Add();
  todo->FDescription = odd;
  M.Pages()->UpdateAll();

  const int before = XMLStreamFallbacks();
  ExpectFileBytesAsTheTree(M);
  ExpectObjectTextsAsTheTree(M);
  EXPECT_EQ(XMLStreamFallbacks(), before);
}

} // namespace
