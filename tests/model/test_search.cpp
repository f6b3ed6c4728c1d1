// Text search: line matching (whole words, case), one result per text, the
// order of the walk and the scope switches (active page, object kinds).

#include "ModelFixture.h"
#include "model/Annotations.h"
#include "model/Domains.h"
#include "model/Search.h"

#include <gtest/gtest.h>

namespace {

// Each case runs one Find on one text. Whole-word mode splits at blanks only, so "name," is one
// word and does not equal "name". A match reports only the first matching line, trimmed: the "\r"
// and the blanks around "a key here" are removed, and the later "second key" line is not reported.
TEST(SearchFind, WholeWordsCaseAndFirstMatchingLineOnly) {
  const struct {
    const char* Text;
    bool Case;
    bool Whole;
    const char* Argument;
    const char* Expected; // nullptr: no result
  } cases[] = {
      {"name", false, true, "tablename here", nullptr},
      {"name", false, false, "tablename here", "tablename here"},
      {"name", false, true, "the NAME here", "the NAME here"},
      {"name", true, true, "the NAME here", nullptr},
      {"name", false, true, "name,", nullptr}, // words are split at blanks only
      {"key", false, false, "first line\n  a key here  \r\nsecond key", "a key here"},
      {"x", false, false, "", nullptr},
  };
  // A fresh search object per case keeps the results of one case out of the next.
  for (const auto& c : cases) {
    TSearchObject s;
    s.FText = QString::fromLatin1(c.Text);
    s.FCaseSensitive = c.Case;
    s.FWholeWordsOnly = c.Whole;
    s.Find(QStringLiteral("Note.text"), QString::fromLatin1(c.Argument));
    if (!c.Expected) {
      EXPECT_TRUE(s.Items().isEmpty()) << c.Argument;
    } else {
      // One text gives at most one result, which carries the category passed to Find.
      ASSERT_EQ(s.Items().size(), 1) << c.Argument;
      EXPECT_EQ(s.Items()[0].Argument, QString::fromLatin1(c.Expected));
      EXPECT_EQ(s.Items()[0].Category, QStringLiteral("Note.text"));
    }
  }
}

// Builds one searchable model. It has a title, a domain and a sequence at model level; ORDERS and
// ITEMS joined by a relationship, plus a note, on the main page; and ORDER_ARCHIVE on a second
// page. Each of these holds "order" in some case.
class SearchTest : public ModelTest {
protected:
  void SetUp() override {
    // The base SetUp runs first so the model exists before anything is added.
    ModelTest::SetUp();
    M.Model()->FTitle = QStringLiteral("Order model");
    M.Domains()->Add(QStringLiteral("ORDER_NO"), QStringLiteral("INTEGER"));
    M.Sequences()->Add(QStringLiteral("SEQ_ORDER"), aitSequence);
    TDbTable* orders = AddTable(QStringLiteral("ORDERS"), {QStringLiteral("*ID")});
    Connect(orders, AddTable(QStringLiteral("ITEMS"), {QStringLiteral("*ID")}));
    auto* note = new TDbNote(Main()->ObjectList());
    note->SetName(QStringLiteral("NOTE1"));
    note->FText = QStringLiteral("about orders\nnothing\nmore orders");
    Second = M.Pages()->CreatePage();
    AddTable(QStringLiteral("ORDER_ARCHIVE"), {QStringLiteral("*ID")}, Second);
  }
  // "page category object" of every result, joined by "|".
  std::string Run(bool ActiveOnly, TDesignObjectTypes Mask = 0) {
    TSearchObject s;
    s.FText = QStringLiteral("order");
    s.FActivePageOnly = ActiveOnly;
    s.FObjectMask = Mask;
    // Walks the model with the settings above and fills the search object's items.
    SearchObjects(M, s);
    QStringList l;
    for (const TWriterItem& item : s.Items())
      l.append(QStringLiteral("%1 %2 %3").arg(item.PageID).arg(item.Category, item.ID));
    return l.join(u'|').toStdString();
  }
  TDesignPage* Second = nullptr;
};

// The walk reports the model's own texts first, then the main page (page 0) in creation order,
// then the second page. Matching ignores case and whole words by default, since "order" matches
// "ORDERS". ITEMS does not match.
TEST_F(SearchTest, AllPagesBeginWithModelDomainsAndSequences) {
  // The primary keys are named after their tables and match as well; the
  // note's second matching line is not reported.
  const std::string second = std::to_string(Second->PageID());
  EXPECT_EQ(Run(false), "-1 Model.title |-1 Domain.name ORDER_NO|-1 Sequence.name SEQ_ORDER|"
                        "0 Table.name ORDERS|0 Table.key.name ORDERS|"
                        "0 Relationship.name FK_ITEMS_ORDERS|0 Note.text NOTE1|" +
                            second + " Table.name ORDER_ARCHIVE|" + second +
                            " Table.key.name ORDER_ARCHIVE");
}

TEST_F(SearchTest, ActivePageOnlyAndObjectMaskNarrowTheWalk) {
  // Only the active second page is searched, and the model-level texts are left out as well.
  M.SetActivePage(Second);
  const std::string second = std::to_string(Second->PageID());
  EXPECT_EQ(Run(true),
            second + " Table.name ORDER_ARCHIVE|" + second + " Table.key.name ORDER_ARCHIVE");
  // A mask leaves out the model's own texts as well.
  EXPECT_EQ(Run(false, TypeBit(dotRelationship)), "0 Relationship.name FK_ITEMS_ORDERS");
}

// The mask keeps only notes. "ORDERS" matches "about orders" without regard to case, and only that
// first line is returned.
TEST_F(SearchTest, NoteReportsItsFirstMatchingLineTrimmed) {
  TSearchObject s;
  s.FText = QStringLiteral("ORDERS");
  s.FObjectMask = TypeBit(dotNote);
  SearchObjects(M, s);
  ASSERT_EQ(s.Items().size(), 1);
  EXPECT_EQ(s.Items()[0].Argument, QStringLiteral("about orders"));
  EXPECT_EQ(s.Items()[0].WriterObjectType, wtDesignObject);
}

// Each property is searched as one "NAME=value" line, and the matching line is reported as the
// result's argument.
TEST_F(SearchTest, PropertyValuesAreSearchedAsNameValueLines) {
  // Names alone do not match "archive_ts": only the property lines can.
  M.Domains()->Items(0)->DataTypeDefValues().Write(QStringLiteral("COLLATE"),
                                                   QStringLiteral("archive_ts"));
  M.Sequences()->Items(0)->FProperties.Write(QStringLiteral("CACHE"), QStringLiteral("archive_ts"));
  TDbTable* orders = Main()->GetTableByName(QStringLiteral("ORDERS"));
  ASSERT_NE(orders, nullptr);
  orders->TableData()->IndexKeys()->Items(0)->FProperties.Write(QStringLiteral("TABLESPACE"),
                                                                QStringLiteral("archive_ts"));
  TSearchObject s;
  s.FText = QStringLiteral("archive_ts");
  SearchObjects(M, s);
  QStringList found;
  for (const TWriterItem& item : s.Items())
    found << item.Category + u' ' + item.Argument;
  EXPECT_EQ(found, QStringList({QStringLiteral("Domain.property COLLATE=archive_ts"),
                                QStringLiteral("Sequence.property CACHE=archive_ts"),
                                QStringLiteral("Table.key.property TABLESPACE=archive_ts")}));
}

} // namespace
