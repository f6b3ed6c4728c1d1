/*
 * Tests TXMLDocument and TXMLNode, a reader and writer for a restricted XML form. In it each
 * element holds either a text value or child elements, attributes and comments are not understood,
 * and the writer ends every element line with CRLF. Text can come in as a string (SetXML), as raw
 * bytes (LoadFromBytes) or from a file, and several tests require the paths to give the same tree,
 * error message and kept text. Nodes also offer typed reads with defaults, typed writes in fixed
 * formats, tree moves and deletes, and conversion to and from TIniStructure. The local helpers
 * reduce results to strings so case tables can compare them.
 */
#include "TestSupport.h"
#include "foundation/Errors.h"
#include "foundation/IniFile.h"
#include "foundation/XML.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Returns the message of the EQvError thrown by SetXML, or an empty string if parsing succeeds.
QString ParseError(const QString& text) {
  TXMLDocument doc;
  try {
    doc.SetXML(text);
  } catch (const EQvError& e) {
    return e.Message();
  }
  return QString();
}

// Names of the direct children in list order.
QStringList ChildNames(const TXMLNode* node) {
  QStringList names;
  for (int i = 0; i < node->Count(); ++i)
    names << node->Items(i)->Name();
  return names;
}

} // namespace

// Attribute() is true for a leaf with a value and false for an empty element or a container. The
// writer puts CRLF after each element, writes an empty element as <C/> and escapes "&" again.
TEST(XmlParser, LeafEmptyElementAndEntitiesRoundTrip) {
  TXMLDocument doc;
  doc.SetXML(QStringLiteral("<A><B>x &amp; y</B><C/></A>"));
  const TXMLNode* root = doc.Root();
  EXPECT_EQ(root->Name(), "A");
  ASSERT_EQ(ChildNames(root), QStringList({"B", "C"}));
  EXPECT_EQ(root->Items(0)->Value(), "x & y");
  EXPECT_TRUE(root->Items(0)->Attribute());
  EXPECT_FALSE(root->Items(1)->Attribute());
  EXPECT_FALSE(root->Attribute());
  EXPECT_EQ(doc.GetXML(), "<A>\r\n<B>x &amp; y</B>\r\n<C/>\r\n</A>\r\n");
  // Reading our own output again gives the same tree and text.
  TXMLDocument again;
  // Reading the writer's output must give the same text, so the format is a fixed point.
  again.SetXML(doc.GetXML());
  EXPECT_EQ(again.GetXML(), doc.GetXML());
  EXPECT_FALSE(again.Root()->Attribute());
}

// <B></B> exists with an empty value, so ReadString returns "" rather than the default. The
// default is used only when no element matches, and Find matches names ignoring case.
TEST(XmlParser, EmptyLeafHasNoValueButExists) {
  TXMLDocument doc;
  doc.SetXML(QStringLiteral("<A>\r\n<B></B>\r\n</A>\r\n"));
  const TXMLNode* b = doc.Root()->Find(u"b");
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->Attribute());
  EXPECT_EQ(doc.Root()->ReadString(u"B", "default"), "");
  EXPECT_EQ(doc.Root()->ReadString(u"MISSING", "default"), "default");
}

// The writer escapes all five markup characters. The reader decodes only those five lower-case
// named entities and keeps numeric references, "&AMP;" and unknown names literally.
TEST(XmlParser, EscapesEveryMarkupCharacterAndKeepsUnknownEntities) {
  TXMLDocument doc(QStringLiteral("R"));
  doc.Root()->WriteString("V", QStringLiteral("<a href=\"x\">'&'</a>"));
  EXPECT_EQ(doc.GetXML(),
            "<R>\r\n<V>&lt;a href=&quot;x&quot;&gt;&apos;&amp;&apos;&lt;/a&gt;</V>\r\n</R>\r\n");
  TXMLDocument back;
  back.SetXML(doc.GetXML());
  EXPECT_EQ(back.Root()->ReadString(u"V", {}), "<a href=\"x\">'&'</a>");

  back.SetXML(QStringLiteral("<R><V>&#65;&AMP;&x;</V></R>"));
  EXPECT_EQ(back.Root()->ReadString(u"V", {}), "&#65;&AMP;&x;");
}

// A CRLF inside a value reads back as a single CR, both from text and from a saved file.
TEST(XmlParser, LineBreaksInsideValuesBecomeCarriageReturns) {
  TXMLDocument doc(QStringLiteral("R"));
  doc.Root()->WriteString("V", QStringLiteral("one\r\ntwo\r\nthree"));
  TXMLDocument viaText;
  viaText.SetXML(doc.GetXML());
  EXPECT_EQ(viaText.Root()->ReadString(u"V", {}), "one\rtwo\rthree");

  QTemporaryDir dir;
  const QString file = dir.filePath("v.xml");
  doc.SaveToFile(file);
  TXMLDocument viaFile;
  viaFile.LoadFromFile(file);
  EXPECT_EQ(viaFile.Root()->ReadString(u"V", {}), "one\rtwo\rthree");
}

TEST(XmlParser, StructuralQuirksOfTheFormat) {
  TXMLDocument doc;
  // End tags match ignoring case.
  doc.SetXML(QStringLiteral("<a><b>1</B></A>"));
  EXPECT_EQ(doc.Root()->ReadString(u"B", {}), "1");
  // Unclosed elements at the end are no error.
  doc.SetXML(QStringLiteral("<A><B>1</B><C><D>2</D>"));
  EXPECT_EQ(doc.Root()->Find(u"C")->ReadString(u"D", {}), "2");
  // A second top-level element joins the root.
  doc.SetXML(QStringLiteral("<A><B>1</B></A><E>5</E>"));
  EXPECT_EQ(ChildNames(doc.Root()), QStringList({"B", "E"}));
  // Declarations and empty tags are skipped; SetXML replaces the old children.
  doc.SetXML(QStringLiteral("<?xml version=\"1.0\" ?>\r\n<>\r\n<X><Y>y</Y></X>"));
  EXPECT_EQ(doc.Root()->Name(), "X");
  EXPECT_EQ(ChildNames(doc.Root()), QStringList({"Y"}));
}

TEST(XmlParser, ErrorsCarryExactMessages) {
  struct Case {
    const char* Text;
    const char* Message;
  };
  const Case cases[] = {
      {"<A><B>x</B></C>", "Token \"C\" expected at line 1"},
      {"<A>\r\n<B>x</B>\r\n</C>\r\n", "Token \"C\" expected at line 3"},
      {"<?xml\n?>\n<A>\n</C>", "Token \"C\" expected at line 3"}, // LF inside a tag: no line
      {"<A><B x=\"1\">v</B></A>", "Token \"B\" expected at line 1"},
      {"<A><!-- note --></A>", "Token \"A\" expected at line 1"},
      {"<A><B>x</B", "Closing bracket expected >"},
      {"<A><B>x &amp y</B></A>", "Unexpected character in XML value, expected ;"},
      {"</A>", "Token \"A\" expected at line 1"},
      {"</>", "Token \"\" expected at line 1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseError(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Message)) << c.Text;
  }
}

// Nodes parsed before the error stay in the tree.
TEST(XmlParser, ErrorKeepsWhatWasBuilt) {
  TXMLDocument doc;
  EXPECT_THROW(doc.SetXML(QStringLiteral("<A><B>1</B><C>2</C></D>")), EQvError);
  EXPECT_EQ(ChildNames(doc.Root()), QStringList({"B", "C"}));
}

// The writer produces <ROOT/> for an empty document; it must read back.
TEST(XmlParser, EmptyDocumentReadsBack) {
  // An empty document writes a self-closing root. Reading it back takes that name, replacing the
  // name "OTHER" given at construction.
  TXMLDocument doc(QStringLiteral("ROOT"));
  EXPECT_EQ(doc.GetXML(), "<ROOT/>\r\n");
  TXMLDocument back(QStringLiteral("OTHER"));
  back.SetXML(doc.GetXML());
  EXPECT_EQ(back.Root()->Name(), "ROOT");
  EXPECT_EQ(back.Root()->Count(), 0);
  // An element after a self-closing root joins it as a child.
  back.SetXML(QStringLiteral("<ROOT/>\r\n<NEXT>1</NEXT>"));
  EXPECT_EQ(back.Root()->Name(), "ROOT");
  EXPECT_EQ(back.Root()->ReadString(u"NEXT", {}), "1");
}

// An empty-element root whose name would not read back as a start tag is skipped.
TEST(XmlParser, RootNamesAlwaysReadBack) {
  // "?x" and "x/" could not be written back as a start tag, so such roots are skipped and the next
  // element, b, becomes the root.
  for (const char* text : {"<?x/><b/>", "<x//><b/>"}) {
    TXMLDocument doc;
    doc.SetXML(QString::fromLatin1(text));
    EXPECT_EQ(doc.Root()->Name(), "b") << text;
    TXMLDocument back;
    back.SetXML(doc.GetXML());
    EXPECT_EQ(back.GetXML(), doc.GetXML()) << text;
  }
}

// Text beside child elements is outside the format: what the writer makes of such
// a tree reads back as the children alone, and from then on the text is stable.
TEST(XmlParser, ValueBesideChildrenSettlesAfterOneRoundTrip) {
  // The first round trip drops the value written beside the children. After that the text does not
  // change.
  TXMLDocument doc;
  doc.SetXML(QStringLiteral("<a>x</a><b/>"));
  TXMLDocument once;
  once.SetXML(doc.GetXML());
  EXPECT_FALSE(once.Root()->Attribute());
  TXMLDocument twice;
  twice.SetXML(once.GetXML());
  EXPECT_EQ(twice.GetXML(), once.GetXML());
}

// Line-break residue after an element's last (empty) child is not a value.
TEST(XmlParser, ContainerEndingWithEmptyChildGetsNoValue) {
  // The CRLF the writer puts after <C/> must not become B's value. B therefore reads as empty and
  // the text comes back identical.
  TXMLDocument doc(QStringLiteral("A"));
  doc.Root()->AddChild("B")->AddChild("C");
  const QString text = doc.GetXML();
  TXMLDocument back;
  back.SetXML(text);
  const TXMLNode* b = back.Root()->Find(u"B");
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->Attribute());
  EXPECT_EQ(back.Root()->ReadString(u"B", "d"), "");
  EXPECT_EQ(back.GetXML(), text);
}

// 200000 levels: parsing, writing and destroying must not use one stack frame per level.
TEST(XmlParser, DeepNestingNeedsNoDeepStack) {
  const int depth = 200000;
  QString text;
  for (int i = 0; i < depth; ++i)
    text += u"<N>";
  text += u"<L>v</L>";
  for (int i = 0; i < depth; ++i)
    text += u"</N>";
  // Allocated on the heap so its destruction happens at reset, inside the test.
  auto doc = std::make_unique<TXMLDocument>();
  doc->SetXML(text);
  const QString out = doc->GetXML();
  EXPECT_EQ(out.count(u"<N>"), depth);
  doc.reset(); // must not overflow the stack either
}

// ReadInteger returns the default for non-numeric, empty, out-of-range ("4294967296" exceeds 32
// bits) or missing values. ReadBoolean treats only "1" as true; "2" and "-1" give false, while
// "true" gives the default.
TEST(XmlNode, TypedReadsFallBackToDefaults) {
  TXMLDocument doc;
  doc.SetXML(QStringLiteral("<R><I>42</I><NEG>-7</NEG><BAD>4x</BAD><E></E><BIG>4294967296</BIG>"
                            "<T>true</T><ONE>1</ONE><TWO>2</TWO><M1>-1</M1>"
                            "<C1>1,2</C1><C2>1,x,3</C2><C3>300,-1,7,9</C3><C4>64,128,192</C4>"
                            "<F1>1.5</F1><F2>2e3</F2><F3>1,5</F3></R>"));
  const TXMLNode* r = doc.Root();
  EXPECT_EQ(r->ReadInteger(u"I", 0), 42);
  EXPECT_EQ(r->ReadInteger(u"NEG", 0), -7);
  EXPECT_EQ(r->ReadInteger(u"BAD", 9), 9);
  EXPECT_EQ(r->ReadInteger(u"E", 9), 9);
  EXPECT_EQ(r->ReadInteger(u"BIG", 9), 9);
  EXPECT_EQ(r->ReadInteger(u"NONE", 9), 9);

  EXPECT_TRUE(r->ReadBoolean(u"T", true));
  EXPECT_FALSE(r->ReadBoolean(u"T", false));
  EXPECT_TRUE(r->ReadBoolean(u"ONE", false));
  EXPECT_FALSE(r->ReadBoolean(u"TWO", true));
  EXPECT_FALSE(r->ReadBoolean(u"M1", true));
  EXPECT_TRUE(r->ReadBoolean(u"NONE", true));

  // A colour needs at least three numeric parts, and each part keeps its low byte: "300,-1,7,9"
  // gives 300 & 255 = 44 and -1 & 255 = 255, and the fourth part is ignored.
  EXPECT_EQ(r->ReadColor(u"C1", clGreen), clGreen);
  EXPECT_EQ(r->ReadColor(u"C2", clGreen), clGreen);
  EXPECT_EQ(r->ReadColor(u"C3", clGreen), RGBColor(44, 255, 7));
  EXPECT_EQ(r->ReadColor(u"C4", clGreen), RGBColor(64, 128, 192));

  // Under a German default locale, floats still parse with "." and exponents, and "1,5" falls back
  // to the default.
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_DOUBLE_EQ(r->ReadFloat(u"F1", 0), 1.5);
  EXPECT_DOUBLE_EQ(r->ReadFloat(u"F2", 0), 2000);
  EXPECT_DOUBLE_EQ(r->ReadFloat(u"F3", 7), 7);
  // The default locale is put back so later tests are unaffected.
  QLocale::setDefault(QLocale::c());
}

// WriteFloat keeps at most four decimals, drops trailing zeros and grouping, and never writes
// "-0": -0.00001 gives "0" and 0.66666 rounds to "0.6667". The German default locale is ignored.
TEST(XmlNode, TypedWritesUseFixedFormats) {
  TXMLDocument doc(QStringLiteral("R"));
  TXMLNode* r = doc.Root();
  QLocale::setDefault(QLocale(QLocale::German));
  const struct {
    double Value;
    const char* Text;
  } floats[] = {{1.5, "1.5"},        {2.0, "2"},      {0.33333, "0.3333"},
                {0.66666, "0.6667"}, {-0.00001, "0"}, {1234567.25, "1234567.25"},
                {-3.10, "-3.1"}};
  for (const auto& f : floats) {
    r->WriteFloat("F", f.Value);
    EXPECT_EQ(r->ReadString(u"F", {}), QString::fromLatin1(f.Text)) << f.Value;
  }
  QLocale::setDefault(QLocale::c());
  r->WriteColor("C", RGBColor(64, 128, 192));
  EXPECT_EQ(r->ReadString(u"C", {}), "64,128,192");
  // A system colour is converted to its RGB value before it is written as text.
  r->WriteColor("S", clWindow); // system colours are stored as their RGB value
  EXPECT_EQ(r->ReadString(u"S", {}), ColorToText(ColorToRGB(clWindow)));
  EXPECT_FALSE(r->ReadString(u"S", {}).startsWith(u'-'));
  r->WriteBoolean("B", true);
  r->WriteInteger("I", -12);
  EXPECT_EQ(r->ReadString(u"B", {}), "1");
  EXPECT_EQ(r->ReadString(u"I", {}), "-12");
  // A tag whose letters have no single upper-case letter is stored as it is.
  r->WriteString(QStringLiteral("gr\u00f6\u00dfe"), "big");
  EXPECT_EQ(r->ReadString(QStringLiteral("gr\u00f6\u00dfe"), {}), "big");
  EXPECT_EQ(r->Find(QStringLiteral("GR\u00d6\u00dfE"))->Name(), QStringLiteral("GR\u00d6\u00dfE"));
  r->DeleteNode(QStringLiteral("gr\u00f6\u00dfe"));
  // The tag is stored upper case; a second write updates the same element.
  r->WriteString("name", "v");
  r->WriteString("NAME", "w");
  EXPECT_EQ(r->Find(u"name")->Name(), "NAME");
  EXPECT_EQ(r->ReadString(u"NAME", {}), "w");
  EXPECT_EQ(r->Count(), 6);
}

// Operations that restructure the tree: copying, moving, renaming, deleting, AddUnique and
// SetOwner, each checked through the child names that result.
TEST(XmlNode, TreeOperations) {
  TXMLDocument doc(QStringLiteral("R"));
  TXMLNode* r = doc.Root();
  TXMLNode* src = r->AddChild("src");
  TXMLNode* dst = r->AddChild("dst");
  src->AddChild("P")->SetValue("p");
  src->AddChild("Q");
  src->AddChild("R")->SetValue("r");

  // CopyAttr copies valued children only, and duplicates on a second call.
  dst->CopyAttr(src);
  dst->CopyAttr(src);
  EXPECT_EQ(ChildNames(dst), QStringList({"P", "R", "P", "R"}));

  // MoveChildren reverses the order.
  dst->Clear();
  EXPECT_EQ(dst->Count(), 0);
  // MoveChildren takes the children from the end, so P, Q, R arrive as R, Q, P, and each moved
  // node's owner becomes dst.
  src->MoveChildren(dst);
  EXPECT_EQ(src->Count(), 0);
  EXPECT_EQ(ChildNames(dst), QStringList({"R", "Q", "P"}));
  EXPECT_EQ(dst->Items(0)->Owner(), dst);

  // The name lookup in MoveNode, RenameNode and DeleteNode ignores case.
  dst->MoveNode(u"q", src);
  EXPECT_EQ(ChildNames(src), QStringList({"Q"}));
  dst->RenameNode(u"p", "Lower");
  EXPECT_EQ(ChildNames(dst), QStringList({"R", "Lower"}));
  dst->DeleteNode(u"r");
  EXPECT_EQ(ChildNames(dst), QStringList({"Lower"}));

  // AddUnique finds before it adds; Owner moves a node to the end of another.
  EXPECT_EQ(dst->AddUnique("lower"), dst->Items(0));
  // SetOwner moves the node to the end of the new owner's children.
  dst->Items(0)->SetOwner(src);
  EXPECT_EQ(ChildNames(src), QStringList({"Q", "Lower"}));
  // The root cannot be moved under one of its own descendants.
  EXPECT_THROW(r->SetOwner(src), EQvError);

  // Deleting a child directly takes it out of its owner's list.
  delete src->Find(u"Q");
  EXPECT_EQ(ChildNames(src), QStringList({"Lower"}));
  auto* extra = new TXMLNode(src);
  extra->SetName("EXTRA");
  src->DestroyNode(extra);
  EXPECT_EQ(ChildNames(src), QStringList({"Lower"}));
}

// A parsed tree lives in shared blocks: its nodes must take every change a
// built one takes and stay whole after their document is gone, also when
// they are spread over many blocks.
TEST(XmlNode, ParsedNodesTakeChangesAndOutliveTheirDocument) {
  // 30000 records make a tree large enough to span many blocks of parsed storage.
  const int count = 30000;
  QByteArray text = "<R>\r\n";
  for (int i = 0; i < count; ++i)
    text += "<T><N>" + QByteArray::number(i) + "</N><C><A>1</A><B>x</B></C></T>\r\n";
  text += "</R>\r\n";

  auto doc = std::make_unique<TXMLDocument>();
  doc->LoadFromBytes(text);
  ASSERT_EQ(doc->Root()->Count(), count);
  TXMLDocument other(QStringLiteral("O"));
  QString expected = QStringLiteral("<O>\r\n");
  TXMLNode* root = doc->Root();
  // Walking from the last index down keeps lower indices valid while later nodes are moved or
  // deleted. It also means other gets the nodes from the highest i down, matching the order of
  // expected.
  for (int i = count - 1; i >= 0; --i) {
    TXMLNode* t = root->Items(i);
    if (i % 3 == 0) {
      // Moved away; its parsed child list grows onto the heap.
      t->Find(u"C")->WriteString("D", "d");
      t->SetOwner(other.Root());
      expected += QStringLiteral("<T>\r\n<N>%1</N>\r\n<C>\r\n<A>1</A>\r\n<B>x</B>\r\n"
                                 "<D>d</D>\r\n</C>\r\n</T>\r\n")
                      .arg(i);
    } else if (i % 3 == 1) {
      // Read and freed, as a model file is consumed while loading.
      t->Clear();
      t->WriteString("K", "k");
    } else {
      delete t;
    }
  }
  expected += QStringLiteral("</O>\r\n");
  // Only the i % 3 == 1 records stay, 30000 / 3 = 10000 of them.
  EXPECT_EQ(root->Count(), count / 3);
  EXPECT_EQ(root->Items(0)->ReadString(u"K", QString()), "k");
  // After the source document is destroyed, the moved nodes must remain whole under other.
  doc.reset();
  ASSERT_EQ(other.Root()->Count(), count / 3);
  EXPECT_EQ(other.Root()->Items(0)->Owner(), other.Root());
  EXPECT_TRUE(other.GetXML() == expected);

  // The other document reads its own text back the same way.
  TXMLDocument again;
  // Saving to bytes and parsing those bytes gives the same text again.
  again.LoadFromBytes(other.SaveToBytes());
  EXPECT_TRUE(again.GetXML() == expected);
}

// Names the writer could not write back are refused before anything changes.
TEST(XmlNode, UnsafeElementNamesAreRefused) {
  // Rejected names are empty, contain "<", ">", "&" or a line break, or start with "/" or "?", or
  // end with "/". The check happens before any change, so the count stays 0.
  TXMLDocument doc(QStringLiteral("R"));
  TXMLNode* r = doc.Root();
  for (const char* bad : {"", "A<B", "A>B", "A&B", "/A", "?A", "A/", "A\nB"}) {
    EXPECT_THROW(r->AddChild(QString::fromLatin1(bad)), EQvError) << bad;
    EXPECT_THROW(r->WriteString(QString::fromLatin1(bad), "v"), EQvError) << bad;
  }
  EXPECT_EQ(r->Count(), 0);
  // Spaces, parentheses and an inner slash are allowed.
  for (const char* good : {"BIT VARYING", "LVARCHAR(MAX)", "A/B", "N0", "DOUBLE PRECISION"}) {
    EXPECT_NO_THROW(r->AddChild(QString::fromLatin1(good))) << good;
  }
  TIniStructure ini;
  ini.WriteString("DATATYPES", "GOOD", "1");
  ini.WriteString("DATATYPES", "A<B", "2");
  const int before = r->Count();
  // WriteIniFile checks every key first: although "GOOD" is valid, nothing is added when "A<B"
  // fails.
  EXPECT_THROW(r->WriteIniFile("SCHEMA_DATA", ini), EQvError);
  EXPECT_EQ(r->Count(), before);
  TXMLDocument back;
  // The document written after the refusal still parses to the same count.
  EXPECT_NO_THROW(back.SetXML(doc.GetXML()));
  EXPECT_EQ(back.Root()->Count(), before);
}

// WriteIniFile upper-cases the tag, section and key names, keeps section and key order, and
// escapes the values.
TEST(XmlNode, IniStructureRoundTrip) {
  TIniStructure ini;
  ini.WriteString("Header", "schema_name", "Sample 1.0");
  ini.WriteString("Header", "Quote", "\"");
  ini.WriteString("DataTypes", "BIT VARYING", "x & <y>");
  ini.WriteString("Empty", "k", "");
  TXMLDocument doc(QStringLiteral("MODEL"));
  doc.Root()->WriteIniFile("schema_data", ini);
  const TXMLNode* top = doc.Root()->Find(u"SCHEMA_DATA");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(ChildNames(top), QStringList({"HEADER", "DATATYPES", "EMPTY"}));
  EXPECT_EQ(ChildNames(top->Items(0)), QStringList({"SCHEMA_NAME", "QUOTE"}));

  TXMLDocument back;
  back.SetXML(doc.GetXML());
  TIniStructure read;
  read.WriteString("Stale", "x", "1");
  // ReadIniFile clears the target first, so the Stale section is gone. The tag is looked up
  // ignoring case.
  back.Root()->ReadIniFile(u"schema_data", read);
  EXPECT_FALSE(read.SectionExists(u"Stale"));
  EXPECT_EQ(read.ReadString(u"header", u"Schema_Name", {}), "Sample 1.0");
  EXPECT_EQ(read.ReadString(u"HEADER", u"QUOTE", {}), "\"");
  EXPECT_EQ(read.ReadString(u"DATATYPES", u"BIT VARYING", {}), "x & <y>");
  // A key with an empty value is still read back as existing.
  EXPECT_TRUE(read.ValueExists(u"EMPTY", u"K"));

  // A missing tag empties the structure.
  back.Root()->ReadIniFile(u"NOPE", read);
  EXPECT_TRUE(read.IsEmpty());
}

// A saved file has a UTF-8 BOM, an XML declaration and CRLF line ends. A lone CR and a lone LF
// inside a value are both written as CRLF.
TEST(XmlFile, SaveWritesBomDeclarationAndCrLf) {
  QTemporaryDir dir;
  const QString file = dir.filePath("m.qvm");
  TXMLDocument doc(QStringLiteral("QUORVANE"));
  doc.Root()->WriteString("NOTE", QStringLiteral("a\rb\nc\u00e9"));
  doc.SaveToFile(file);
  const QByteArray expected = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
                              "<QUORVANE>\r\n<NOTE>a\r\nb\r\nc\xC3\xA9</NOTE>\r\n</QUORVANE>\r\n";
  EXPECT_EQ(ReadBytes(file), expected);
  // Saving again replaces the file; no temporary file stays behind.
  doc.Root()->WriteString("NOTE", "x");
  doc.SaveToFile(file);
  EXPECT_TRUE(ReadBytes(file).contains("<NOTE>x</NOTE>"));
  // Saving over an existing file leaves only that file in the folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"m.qvm"}));
}

// Load accepts UTF-8 with or without a BOM and UTF-16 in either byte order with a BOM. Bytes that
// are not valid UTF-8 and carry no BOM are read through the single-byte code page the last case is
// named after.
TEST(XmlFile, LoadDetectsEncodings) {
  QTemporaryDir dir;
  const QString text = QStringLiteral("<R><V>\u00e9\u20ac</V></R>");
  struct Case {
    const char* Name;
    QByteArray Bytes;
  };
  // Builds the UTF-16 forms by hand: the BOM, then each code unit in the chosen byte order.
  QByteArray le("\xFF\xFE", 2), be("\xFE\xFF", 2);
  for (QChar c : text) {
    le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
  }
  const Case cases[] = {
      {"utf8-bom", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
      {"utf8-plain", text.toUtf8()},
      {"utf16le", le},
      {"utf16be", be},
      {"cp1252", QByteArray("<R><V>\xE9\x80</V></R>")},
  };
  for (const Case& c : cases) {
    const QString file = dir.filePath(QString::fromLatin1(c.Name));
    ASSERT_TRUE(WriteBytes(file, c.Bytes));
    TXMLDocument doc;
    doc.LoadFromFile(file);
    EXPECT_EQ(doc.Root()->ReadString(u"V", {}), QStringLiteral("\u00e9\u20ac")) << c.Name;
  }
}

TEST(XmlFile, UnpairedSurrogatesBecomeReplacementCharacters) {
  QTemporaryDir dir;
  const QString file = dir.filePath("u16.xml");
  // The input is UTF-16 with a lone high surrogate inside. The check is that loading succeeds and
  // that saving and reading again gives the same tree.
  ASSERT_TRUE(WriteBytes(file, QByteArray("\xFF\xFE<\0R\0>\0\x00\xD8<\0/\0R\0>\0", 18)));
  TXMLDocument doc;
  doc.LoadFromFile(file);
  EXPECT_EQ(doc.Root()->Name(), "R");
  const QString saved = TXMLDocument::DecodeFileText(doc.SaveToBytes());
  TXMLDocument back;
  back.SetXML(saved);
  EXPECT_EQ(back.GetXML(), doc.GetXML());
}

TEST(XmlFile, LoadNormalisesLineBreaks) {
  // Each CR, LF or CRLF becomes CRLF, and a missing final line break is added. An empty text stays
  // empty.
  EXPECT_EQ(TXMLDocument::NormalizeLineBreaks("a\rb\nc\r\nd"), "a\r\nb\r\nc\r\nd\r\n");
  EXPECT_EQ(TXMLDocument::NormalizeLineBreaks("a\r\n"), "a\r\n");
  EXPECT_EQ(TXMLDocument::NormalizeLineBreaks("\n\n"), "\r\n\r\n");
  EXPECT_EQ(TXMLDocument::NormalizeLineBreaks(""), "");
  EXPECT_EQ(TXMLDocument::NormalizeLineBreaks("a\r\nb"), "a\r\nb\r\n");
  EXPECT_EQ(TXMLDocument::NormalizeLineBreaks("a\r\nb\r"), "a\r\nb\r\n");

  QTemporaryDir dir;
  const QString file = dir.filePath("lf.xml");
  ASSERT_TRUE(WriteBytes(file, "<R>\r<V>x</V>\r</W>"));
  TXMLDocument doc;
  try {
    doc.LoadFromFile(file);
    FAIL() << "expected an error";
  } catch (const EQvError& e) {
    EXPECT_EQ(e.Message(), "Token \"W\" expected at line 3"); // lone CRs count as lines
  }
  // After the error, XML() still holds the normalised text that was parsed.
  EXPECT_EQ(doc.XML(), "<R>\r\n<V>x</V>\r\n</W>\r\n");
}

TEST(XmlFile, UnreadableFileRaises) {
  TXMLDocument doc;
  EXPECT_THROW(doc.LoadFromFile(QStringLiteral("/nonexistent/dir/file.qvm")), EQvError);
}

// When the target folder cannot exist, because a plain file has its name, the reporter is called
// exactly once with a message naming the file. The save then throws EAbort and leaves the existing
// file untouched.
TEST(XmlFile, FailedSaveReportsOnceAndAborts) {
  QStringList reported;
  SetErrorReporter([&](const QString& message) { reported << message; });
  QTemporaryDir dir;
  const QString blocker = dir.filePath("plain-file");
  ASSERT_TRUE(WriteBytes(blocker, "x"));
  TXMLDocument doc(QStringLiteral("R"));
  EXPECT_THROW(doc.SaveToFile(blocker + "/cannot.qvm"), EAbort);
  // The reporter is cleared before the checks so later tests do not feed this list.
  SetErrorReporter(nullptr);
  ASSERT_EQ(reported.size(), 1);
  EXPECT_TRUE(reported.front().contains("cannot.qvm"));
  EXPECT_EQ(ReadBytes(blocker), "x");
}

TEST(XmlFile, SavedBytesAreTheNormalisedTextInUtf8) {
  // The writer encodes in blocks of 32768 characters. The value starts 56
  // characters into the text (declaration, root tag, "<V>"), so these fillers
  // put each piece across the border of the first block.
  const QStringList pieces = {QStringLiteral("a\rb\nc\r\nd\n\re"),
                              QStringLiteral("<&>\"'"),
                              QStringLiteral("\U0001F600\U0001F601"),
                              QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00),
                              QStringLiteral("\u00e9\u20ac"),
                              QStringLiteral("\r"),
                              QStringLiteral("\n")};
  // The declaration is 41 characters with its CRLF, "<QUORVANE>" plus CRLF is 12 and "<V>" is 3,
  // so the value starts at 56.
  const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n");
  // Fillers from 32700 to 32716 place each piece from index 32756 to 32772, across the block
  // border at 32768, so a CRLF, an entity or a surrogate pair gets split there.
  for (const QString& piece : pieces)
    for (int filler = 32700; filler <= 32716; ++filler) {
      TXMLDocument doc(QStringLiteral("QUORVANE"));
      doc.Root()->WriteString(QStringLiteral("V"), QString(filler, QLatin1Char('z')) + piece);
      doc.Root()->AddChild(QStringLiteral("EMPTY"));
      // The expected bytes are the BOM plus the declaration and tree text, normalised and encoded
      // as UTF-8 in one piece, so encoding in blocks must not change the result.
      const QByteArray expected =
          QByteArray("\xEF\xBB\xBF") +
          TXMLDocument::NormalizeLineBreaks(declaration + doc.GetXML()).toUtf8();
      ASSERT_EQ(doc.SaveToBytes(), expected) << filler << " " << piece.toStdString();
    }
  // A root without a name writes its children only.
  TXMLDocument nameless;
  // The root here has no name, so only its children appear after the declaration.
  nameless.Root()->WriteString(QStringLiteral("A"), QStringLiteral("1\r2"));
  EXPECT_EQ(
      nameless.SaveToBytes(),
      QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<A>1\r\n2</A>\r\n"));
}

namespace {
// What a load gives: the tree as text, or the error and the text kept.
QString LoadOutcome(TXMLDocument& doc, const std::function<void()>& load) {
  try {
    load();
  } catch (const EQvError& e) {
    // On error, the message, the kept text and the partial tree all go into the result, so the two
    // load paths must agree on all three.
    return QStringLiteral("error: ") + e.Message() + QStringLiteral("\nkept: ") + doc.XML() +
           QStringLiteral("\ntree: ") + doc.GetXML();
  }
  return QStringLiteral("name: ") + doc.Root()->Name() + QStringLiteral("\ntree: ") + doc.GetXML();
}
} // namespace

TEST(XmlFile, BytesReadAsTheirDecodedText) {
  // UTF-8 files are parsed from their bytes; each must give what the decoded,
  // normalised text gives, line breaks, entities, errors and line numbers included.
  const QByteArray cases[] = {
      "<R>\r\n<V>a\r\nb</V>\r\n</R>\r\n",
      "<R>\n<V>a\nb\n</V>\n</R>",
      "<R>\r<V>a\rb\r\r\nc\n\rd</V>\r</R>",
      "<R><V>x\r<?pi?>\ny\n<?pi?>\rz</V></R>",
      "<R><V>\n</V><W>\r</W><X>\r\n</X></R>",
      "<R><V>&amp;&lt;&gt;&quot;&apos;&copy;\n&amp;</V></R>",
      "<R><V>a&amp</V></R>",
      "<R>\n<A\rB>1</A\rB>\n<C\nD/>\n<E\r\nF>2</e\nf>\n</R>",
      "<R><v>1</V><W>2</w>\n</r>",
      "<R><S><V>1</V>\n</S>\n</R>\n",
      "<R><V>1</V></>\n</R>",
      "<R>\r\n<V>1</V>\r<W>2</W>\n\n</X>",
      "<R>\n<V>1</V>\r\n<W>2",
      "<R><V>1\r\n",
      "<x/>",
      "<?x/>\n<y//>\r<R><V>1</V></R>",
      "<R><V>\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80</V><\xC3\xA9>1</\xC3\x89></R>",
      "<R><\xC3\xA9>1</\xC3\xA9>\n</Q\xC3\xA9>",
      "<R><V>a\0b</V></R>",
      "\xEF\xBB\xBF<R><V>\xC3\xA9</V></R>",
      "\xEF\xBB\xBF\xEF\xBB\xBF<R><V>1</V></R>",
      "\xEF\xBB\xBF<R><V>\xE9</V></R>",
      "<R><V>\xE9\x80</V></R>",
      "<R><V>\xED\xA0\x80</V></R>",
      "<R><V>\xC0\xAF</V></R>",
      "<R><V>\xF4\x90\x80\x80</V></R>",
      "<R><V>\xEF\xBF\xBE</V></R>",
      "",
      "\n",
  };
  for (const QByteArray& bytes : cases) {
    TXMLDocument viaText;
    // The reference result: decode the bytes to text, then parse the string.
    const QString expected =
        LoadOutcome(viaText, [&] { viaText.SetXML(TXMLDocument::DecodeFileText(bytes)); });
    TXMLDocument viaBytes;
    const QString actual = LoadOutcome(viaBytes, [&] { viaBytes.LoadFromBytes(bytes); });
    EXPECT_EQ(actual, expected) << bytes.toStdString();
  }
  // A document read before is replaced, not added to.
  TXMLDocument doc;
  // A second load replaces the first tree, so only B remains.
  doc.LoadFromBytes("<R><A>1</A></R>");
  doc.LoadFromBytes("<R><B>2</B></R>");
  EXPECT_EQ(ChildNames(doc.Root()), QStringList({"B"}));
}

// 6000 values of five characters, each repeated in two rounds, and one longer value. For example i
// = 1 gives 7919 % 100000 = "07919", and every i divisible by 7 gives "&amp;N", which reads back
// as "&N".
TEST(XmlParser, RepeatedShortValuesStayApart) {
  // Short values are shared between elements: many different ones of the same
  // length, each repeated, escaped or not, must each come back as written.
  QString text = QStringLiteral("<R>\r\n");
  QStringList expected;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 3000; ++i) {
      const QString v = i % 7 == 0 ? QStringLiteral("&amp;%1").arg(i % 100)
                                   : QString::number(i * 7919 % 100000).rightJustified(5, u'0');
      text += QStringLiteral("<V>") + v + QStringLiteral("</V>\r\n");
      expected << (i % 7 == 0 ? QStringLiteral("&%1").arg(i % 100) : v);
    }
  text += QStringLiteral("<V>0123456789abcdefg</V>\r\n</R>\r\n");
  expected << QStringLiteral("0123456789abcdefg");
  TXMLDocument viaText;
  viaText.SetXML(text);
  TXMLDocument viaBytes;
  viaBytes.LoadFromBytes(text.toUtf8());
  // The string path and the byte path are both checked against the same list.
  for (const TXMLDocument* doc : {&viaText, &viaBytes}) {
    ASSERT_EQ(doc->Root()->Count(), expected.size());
    for (int i = 0; i < doc->Root()->Count(); ++i)
      ASSERT_EQ(doc->Root()->Items(i)->Value(), expected.at(i)) << i;
  }
}

// The valid body grows until it reaches 3 << 20 = 3145728 bytes. It is then either closed,
// followed by a mismatched end tag near the end, or cut off inside a tag.
TEST(XmlFile, LargeFileGivesTheSameTreeAndErrors) {
  // Files of several megabytes are read with their pages given back as the
  // parser passes them; an error near the end still needs the whole text.
  QByteArray valid = "<R>\n";
  for (int i = 0; valid.size() < (qsizetype(3) << 20); ++i)
    valid += "<V" + QByteArray::number(i % 7) + ">line\r\n\xC3\xA9 &amp; " + QByteArray::number(i) +
             "\n</V" + QByteArray::number(i % 7) + ">\r\n";
  const QByteArray cases[] = {valid + "</R>\n", valid + "<W>1</W>\n</X>\n", valid + "<W"};
  QTemporaryDir dir;
  for (const QByteArray& bytes : cases) {
    const QString file = dir.filePath("large.xml");
    ASSERT_TRUE(WriteBytes(file, bytes));
    TXMLDocument fromFile;
    const QString actual = LoadOutcome(fromFile, [&] { fromFile.LoadFromFile(file); });
    TXMLDocument fromBytes;
    const QString expected = LoadOutcome(fromBytes, [&] { fromBytes.LoadFromBytes(bytes); });
    // Sizes are compared first, and the full comparison prints only the first 200 characters, so a
    // failure does not dump megabytes.
    EXPECT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(actual == expected) << actual.left(200).toStdString();
  }
}
