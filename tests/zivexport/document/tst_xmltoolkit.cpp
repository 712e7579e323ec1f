/*
 * Tests the XML layer on its own: the tag text constants, the FormatXML indenter and its Latin-1
 * twin, element creation and path lookup in XmlToolkit, escaping and Latin-1 conversion, and the
 * file writer. XmlToolkit keeps a document, a root node and a current node. Cases build through it
 * and check either the compact serialization or the bytes written to a temporary folder. The write
 * cases cover a missing folder, a read-only folder, a file-size limit and the case with no
 * document. Each expects one Info message, the old file unchanged and no stray file left behind.
 */
#include "DocumentTestSupport.h"
#include "common/MessageSink.h"
#include "support/TestMain.h"
#include "zivexport/document/XmlIndenter.h"
#include "zivexport/document/XmlSerializer.h"
#include "zivexport/document/XmlTags.h"
#include "zivexport/document/XmlToolkit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace fluxport::zivexport;
using namespace fluxport::zivexport::testing;
using fluxport::common::RecordingMessageSink;

namespace {

// Serializes the toolkit's document without indentation. It returns an empty QString when the
// toolkit holds no document, as after xml_write.
QString compact(const XmlToolkit& xml)
{
    return xml.myxmlDoc() ? serializeCompact(*xml.myxmlDoc()) : QString();
}

// A compact document body without the declaration line.
QString body(const XmlToolkit& xml)
{
    QString s = compact(xml);
    // The declaration and its CRLF always open the compact output, as
    // elementOperationsWithoutRootAddNothing shows.
    s.remove(QStringLiteral("<?xml version=\"1.0\"?>\r\n"));
    // The compact output ends with CRLF, and chop(2) drops it. For example, "<?xml
    // version=\"1.0\"?>\r\n<R></R>\r\n" becomes "<R></R>".
    s.chop(2);
    return s;
}

} // namespace

class TestXmlToolkit : public QObject
{
    Q_OBJECT

private slots:
    void tagTexts_data();
    void tagTexts();

    void formatXml_data();
    void formatXml();

    void createElementTrimsNameAndValue();
    void createElementAttributesOnlyWhereBothListsHaveEntries();
    void createRootKeepsValuesUnchanged();
    void elementOperationsWithoutRootAddNothing();

    void getNode_data();
    void getNode();

    void insert_data();
    void insert();

    void escapesTextsAndAttributes_data();
    void escapesTextsAndAttributes();
    void compactBytesOfNamesOutsideLatin1();
    void latin1BytesReplaceWhatTheyCannotHold();

    void writesTheFileLayout();
    void lineBreakInValueIsCopied();
    void writeDropsTheDocumentButKeepsTheNodes();
    void writeIntoMissingFolderFails();
    void writeIntoReadOnlyFolderKeepsOldFile();
    void failedWriteOverFileSizeLimitKeepsOldFile();
    void writeWithoutDocumentFails();

private:
    // One sink serves every slot of this object, so the write tests that count messages clear it
    // first.
    RecordingMessageSink m_messages;
};

void TestXmlToolkit::tagTexts_data()
{
    QTest::addColumn<QString>("constant");
    QTest::addColumn<QString>("text");
    // The texts the office software expects, odd spellings included.
    QTest::newRow("fetch root") << XML_DEVICE_TO_PC << QStringLiteral("InstrumentToPc");
    QTest::newRow("namespace") << XML_NS_ATTRIBUT_VALUE << QStringLiteral("urn:ZIV-schema");
    QTest::newRow("version is an element") << XML_VERSION << QStringLiteral("Version");
    QTest::newRow("burner maker without n")
        << XML_BOILER_BURNER_MAN << QStringLiteral("BurnerMaufacturer");
    QTest::newRow("brown coal under an oil name")
        << XML_FUEL_ID_TYPE_BROWN_OIL << QStringLiteral("FUEL_BROWN_COAL");
    QTest::newRow("max testers") << XML_INSTR_MAXTTESTER << QStringLiteral("MaxNumTesters");
    QTest::newRow("fuel name") << XML_FUEL_NAME << QStringLiteral("Name");
    QTest::newRow("4 Pa date") << XML_4PA_MEASURE_DATE << QStringLiteral("Date");
    QTest::newRow("heating check time") << XML_HEATING_CHECK_TIME << QStringLiteral("Time");
    QTest::newRow("water content") << XML_FUEL_M_H2O << QStringLiteral("M_H2o");
    QTest::newRow("last property") << XML_PROP_CUST_DB << QStringLiteral("PROP_CUST_DB");
}

void TestXmlToolkit::tagTexts()
{
    QFETCH(QString, constant);
    QFETCH(QString, text);
    QCOMPARE(constant, text);
}

// Each element that opens starts a new line: CRLF, then one blank plus depth blanks per level.
// With depth 2, level 0 gets 1 blank and level 1 gets 3; with depth 4, level 1 gets 5. A closing
// tag that follows text stays on the same line. A closing tag that follows a closed child goes to
// a new line at its own level.
void TestXmlToolkit::formatXml_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QString() << 2 << false << QString();
    // The declaration opens a level, so R is indented as level 1. The input's own CRLFs are
    // copied, which is why blank lines appear around it.
    QTest::newRow("declaration counts as opened, leaf on one line")
        << QStringLiteral("<?xml version=\"1.0\"?>\r\n<R><V>3.00</V></R>\r\n") << 2 << false
        << QStringLiteral("\r\n <?xml version=\"1.0\"?>\r\n\r\n   <R>\r\n     <V>3.00</V>\r\n"
                          "   </R>\r\n");
    QTest::newRow("empty element keeps start and end tag on one line")
        << QStringLiteral("<R><E></E></R>") << 2 << false
        << QStringLiteral("\r\n <R>\r\n   <E></E>\r\n </R>");
    QTest::newRow("AB closed after inner A stays on the line")
        << QStringLiteral("<R><AB><A></A></AB></R>") << 2 << false
        << QStringLiteral("\r\n <R>\r\n   <AB>\r\n     <A></A></AB>\r\n </R>");
    QTest::newRow("line break in a value is copied")
        << QStringLiteral("<R><T>a\r\nb</T></R>") << 2 << false
        << QStringLiteral("\r\n <R>\r\n   <T>a\r\nb</T>\r\n </R>");
    QTest::newRow("attributes: blank ends the name, quoted slash ignored")
        << QStringLiteral("<R a=\"x/y\"><V b=\"1\">t</V></R>") << 2 << false
        << QStringLiteral("\r\n <R a=\"x/y\">\r\n   <V b=\"1\">t</V>\r\n </R>");
    QTest::newRow("empty-element tag opens no level")
        << QStringLiteral("<R><E/><F></F></R>") << 2 << false
        << QStringLiteral("\r\n <R>\r\n   <E/>\r\n   <F></F>\r\n </R>");
    // With highlighting on, a closing tag after text also starts a new line, indented like its
    // start tag.
    QTest::newRow("highlighted closing tags start new lines")
        << QStringLiteral("<R><V>1</V></R>") << 2 << true
        << QStringLiteral("\r\n <R>\r\n   <V>1\r\n   </V>\r\n </R>");
    QTest::newRow("depth 4") << QStringLiteral("<R><V>1</V></R>") << 4 << false
                             << QStringLiteral("\r\n <R>\r\n     <V>1</V>\r\n </R>");
    // The stray closing tag drops the level below zero. The next start tag is indented as level 0,
    // not less.
    QTest::newRow("negative level is clamped at the next indent")
        << QStringLiteral("</X><Y></Y>") << 2 << false << QStringLiteral("</X>\r\n <Y></Y>");
}

void TestXmlToolkit::formatXml()
{
    QFETCH(QString, input);
    QFETCH(int, depth);
    QFETCH(bool, highlight);
    QFETCH(QString, expected);
    QCOMPARE(FormatXML(input, depth, highlight), expected);
    // Both the QString and the byte versions must produce the same text. All inputs are ASCII, so
    // toLatin1 loses nothing.
    QCOMPARE(FormatXMLLatin1(input.toLatin1(), depth, highlight), expected.toLatin1());
}

// Whitespace around element names and values is trimmed. A blank-only value gives an element with
// an empty start and end tag, and each new element becomes the current node.
void TestXmlToolkit::createElementTrimsNameAndValue()
{
    XmlToolkit xml(m_messages);
    xml.xml_new_document();
    XmlElement* root = xml.xml_create_root(QStringLiteral("R"));
    XmlElement* e =
        xml.xml_create_element(root, QStringLiteral(" \t Name \r\n"), QStringLiteral("  Wert\t "));
    QVERIFY(e);
    QCOMPARE(xml.xmlCurrentNode(), e);
    QCOMPARE(e->name(), QStringLiteral("Name"));
    QCOMPARE(e->text(), QStringLiteral("Wert"));
    xml.xml_create_element(root, QStringLiteral("Leer"), QStringLiteral("   "));
    QCOMPARE(body(xml), QStringLiteral("<R><Name>Wert</Name><Leer></Leer></R>"));
}

// Attributes pair names and values by index, and only up to the shorter list. Three names with two
// values give z and a; one name with two values gives only x. Element attribute values are
// trimmed, so " 1 " becomes 1.
void TestXmlToolkit::createElementAttributesOnlyWhereBothListsHaveEntries()
{
    XmlToolkit xml(m_messages);
    xml.xml_new_document();
    XmlElement* root = xml.xml_create_root(QStringLiteral("R"));
    xml.xml_create_element(root, QStringLiteral("A"), QString(),
                           {QStringLiteral("z"), QStringLiteral("a"), QStringLiteral("m")},
                           {QStringLiteral(" 1 "), QStringLiteral("2")});
    xml.xml_create_element(root, QStringLiteral("B"), QString(), {QStringLiteral("x")},
                           {QStringLiteral("1"), QStringLiteral("2")});
    QCOMPARE(body(xml), QStringLiteral("<R><A z=\"1\" a=\"2\"></A><B x=\"1\"></B></R>"));
}

// Unlike xml_create_element, the root keeps attribute values untrimmed, so " a " stays as it is.
void TestXmlToolkit::createRootKeepsValuesUnchanged()
{
    XmlToolkit xml(m_messages);
    xml.xml_new_document();
    XmlElement* root = xml.xml_create_root(QStringLiteral("Root"), QString(),
                                           {QStringLiteral("xmlns"), QStringLiteral("Id")},
                                           {QStringLiteral("urn:x"), QStringLiteral(" a ")});
    QCOMPARE(xml.xmlRootNode(), root);
    QCOMPARE(xml.xmlCurrentNode(), root);
    QCOMPARE(body(xml), QStringLiteral("<Root xmlns=\"urn:x\" Id=\" a \"></Root>"));
    // A document has one root.
    QVERIFY(!xml.xml_create_root(QStringLiteral("Second")));
    QCOMPARE(xml.xmlRootNode(), root);
}

// With no document, xml_create_root returns null. With a document but no root, element creation,
// lookup and insertion all add nothing, and the current node stays null.
void TestXmlToolkit::elementOperationsWithoutRootAddNothing()
{
    XmlToolkit xml(m_messages);
    QVERIFY(!xml.xml_create_root(QStringLiteral("R"))); // no document yet
    xml.xml_new_document();
    QVERIFY(!xml.xml_create_element(xml.xmlRootNode(), QStringLiteral("A"), QString()));
    QVERIFY(!xml.xml_get_node(QStringLiteral("A")));
    xml.xml_insert(QStringLiteral("/R/A"), QStringLiteral("1"));
    QCOMPARE(compact(xml), QStringLiteral("<?xml version=\"1.0\"?>\r\n"));
    QVERIFY(!xml.xmlCurrentNode());
}

// A path with a leading slash must start with the root's name. A path without one starts at the
// root's children, so "Doc" alone fails. Empty steps, a trailing slash and an empty path match
// nothing. The search continues past elements that lead nowhere: the first Customer has no Name,
// so "Customer/Name" finds the second Customer's Name.
void TestXmlToolkit::getNode_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expectedText"); // text of the element found; "-" for none

    QTest::newRow("relative") << QStringLiteral("Instrument") << QStringLiteral("i");
    QTest::newRow("relative two steps") << QStringLiteral("Instrument/Type") << QStringLiteral("t");
    QTest::newRow("absolute") << QStringLiteral("/Doc/Instrument/Type") << QStringLiteral("t");
    QTest::newRow("absolute root") << QStringLiteral("/Doc") << QStringLiteral("d");
    QTest::newRow("first match in document order")
        << QStringLiteral("Customer/Name") << QStringLiteral("second customer's name");
    QTest::newRow("wrong root") << QStringLiteral("/Other/Instrument") << QStringLiteral("-");
    QTest::newRow("root name is not a child") << QStringLiteral("Doc") << QStringLiteral("-");
    QTest::newRow("no match") << QStringLiteral("Instrument/Missing") << QStringLiteral("-");
    QTest::newRow("empty step") << QStringLiteral("Instrument//Type") << QStringLiteral("-");
    QTest::newRow("trailing slash") << QStringLiteral("Instrument/") << QStringLiteral("-");
    QTest::newRow("empty") << QString() << QStringLiteral("-");
}

void TestXmlToolkit::getNode()
{
    QFETCH(QString, path);
    QFETCH(QString, expectedText);

    XmlToolkit xml(m_messages);
    xml.xml_new_document();
    XmlElement* root = xml.xml_create_root(QStringLiteral("Doc"), QStringLiteral("d"));
    XmlElement* instrument =
        xml.xml_create_element(root, QStringLiteral("Instrument"), QStringLiteral("i"));
    xml.xml_create_element(instrument, QStringLiteral("Type"), QStringLiteral("t"));
    xml.xml_create_element(root, QStringLiteral("Customer"), QString());
    XmlElement* second = xml.xml_create_element(root, QStringLiteral("Customer"), QString());
    xml.xml_create_element(second, QStringLiteral("Name"),
                           QStringLiteral("second customer's name"));

    XmlElement* found = xml.xml_get_node(path);
    QCOMPARE(found ? found->text() : QStringLiteral("-"), expectedText);
}

// The rows show that the new element goes under the deepest element the key's leading steps reach.
// Repeating a key therefore nests the second N inside the first. An absolute key with a missing
// middle step lands under the root, while a wrong root, or a relative key whose first step matches
// nothing, adds nothing.
void TestXmlToolkit::insert_data()
{
    QTest::addColumn<QString>("rootName");
    QTest::addColumn<QStringList>("keys"); // each inserted with the value "v<index>"
    QTest::addColumn<QString>("expected");

    QTest::newRow("under the existing parent")
        << QStringLiteral("InstrumentToPc")
        << QStringList{QStringLiteral("/InstrumentToPc/Instrument/NumCustomers")}
        << QStringLiteral("<InstrumentToPc><Instrument><NumCustomers>v0</NumCustomers>"
                          "</Instrument></InstrumentToPc>");
    QTest::newRow("other root: nothing")
        << QStringLiteral("InstrumentInfo")
        << QStringList{QStringLiteral("/InstrumentToPc/Instrument/NumCustomers")}
        << QStringLiteral("<InstrumentInfo><Instrument></Instrument></InstrumentInfo>");
    QTest::newRow("same path twice nests")
        << QStringLiteral("InstrumentToPc")
        << QStringList{QStringLiteral("/InstrumentToPc/Instrument/N"),
                       QStringLiteral("/InstrumentToPc/Instrument/N")}
        << QStringLiteral("<InstrumentToPc><Instrument><N>v0<N>v1</N></N></Instrument>"
                          "</InstrumentToPc>");
    QTest::newRow("missing middle element: under the root")
        << QStringLiteral("InstrumentToPc")
        << QStringList{QStringLiteral("/InstrumentToPc/Missing/N")}
        << QStringLiteral("<InstrumentToPc><Instrument></Instrument><N>v0</N></InstrumentToPc>");
    QTest::newRow("relative path")
        << QStringLiteral("InstrumentToPc") << QStringList{QStringLiteral("Instrument/N")}
        << QStringLiteral("<InstrumentToPc><Instrument><N>v0</N></Instrument></InstrumentToPc>");
    QTest::newRow("relative path with a missing one-letter first step: nothing")
        << QStringLiteral("InstrumentToPc") << QStringList{QStringLiteral("X/N")}
        << QStringLiteral("<InstrumentToPc><Instrument></Instrument></InstrumentToPc>");
    QTest::newRow("relative path with a missing first step: nothing")
        << QStringLiteral("InstrumentToPc") << QStringList{QStringLiteral("Missing/N")}
        << QStringLiteral("<InstrumentToPc><Instrument></Instrument></InstrumentToPc>");
    QTest::newRow("no slash, no such child: nothing")
        << QStringLiteral("InstrumentToPc") << QStringList{QStringLiteral("N")}
        << QStringLiteral("<InstrumentToPc><Instrument></Instrument></InstrumentToPc>");
    QTest::newRow("empty key: nothing")
        << QStringLiteral("InstrumentToPc") << QStringList{QString()}
        << QStringLiteral("<InstrumentToPc><Instrument></Instrument></InstrumentToPc>");
}

void TestXmlToolkit::insert()
{
    QFETCH(QString, rootName);
    QFETCH(QStringList, keys);
    QFETCH(QString, expected);

    XmlToolkit xml(m_messages);
    xml.xml_new_document();
    XmlElement* root = xml.xml_create_root(rootName);
    xml.xml_create_element(root, QStringLiteral("Instrument"), QString());
    for (int i = 0; i < keys.size(); ++i)
        xml.xml_insert(keys.at(i), u'v' + QString::number(i));
    QCOMPARE(body(xml), expected);
}

// Text escapes &, < and > but leaves both quote marks alone. Attributes also escape the double
// quote, and turn tab, CR and LF into numeric references. Latin-1 characters stay as they are, and
// anything beyond them becomes a decimal reference, with a surrogate pair forming one reference.
void TestXmlToolkit::escapesTextsAndAttributes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("asText");
    QTest::addColumn<QString>("asAttribute");

    QTest::newRow("markup") << QStringLiteral("a&b<c>d\"e'f")
                            << QStringLiteral("a&amp;b&lt;c&gt;d\"e'f")
                            << QStringLiteral("a&amp;b&lt;c&gt;d&quot;e'f");
    QTest::newRow("latin-1 stays")
        << QStringLiteral("Müller ß ÿ \u00a0") << QStringLiteral("Müller ß ÿ \u00a0")
        << QStringLiteral("Müller ß ÿ \u00a0");
    QTest::newRow("beyond latin-1 as references")
        << QStringLiteral("5 € – Ł") << QStringLiteral("5 &#8364; &#8211; &#321;")
        << QStringLiteral("5 &#8364; &#8211; &#321;");
    QTest::newRow("surrogate pair is one reference")
        << QString::fromUtf8("x\xF0\x9F\x98\x80y") << QStringLiteral("x&#128512;y")
        << QStringLiteral("x&#128512;y");
    // 0x01, 0x1F, 0xFFFE, 0xFFFF and a lone 0xD800 give five ?, then b, then the lone 0xDC00 gives
    // one more.
    QTest::newRow("characters XML cannot carry become ?")
        << (QStringLiteral("a") + QChar(0x01) + QChar(0x1F) + QChar(0xFFFE) + QChar(0xFFFF) +
            QChar(0xD800) + u'b' + QChar(0xDC00))
        << QStringLiteral("a?????b?") << QStringLiteral("a?????b?");
    QTest::newRow("tab and line breaks")
        << QStringLiteral("a\tb\r\nc") << QStringLiteral("a\tb\r\nc")
        << QStringLiteral("a&#9;b&#13;&#10;c");
}

void TestXmlToolkit::escapesTextsAndAttributes()
{
    QFETCH(QString, value);
    QFETCH(QString, asText);
    QFETCH(QString, asAttribute);
    QCOMPARE(escapeXmlText(value), asText);
    QCOMPARE(escapeXmlAttribute(value), asAttribute);

    // The file's bytes come out escaped the same way.
    XmlDocument doc;
    XmlElement* root = doc.createRoot(QStringLiteral("R"));
    root->setAttribute(QStringLiteral("a"), value);
    root->setText(value);
    QCOMPARE(serializeCompactLatin1(doc), "<?xml version=\"1.0\"?>\r\n<R a=\"" +
                                              asAttribute.toLatin1() + "\">" + asText.toLatin1() +
                                              "</R>\r\n");
}

// Element names are not escaped. Each character outside Latin-1 becomes one ?, and a surrogate
// pair counts as one character. Text in the same document still gets references, and ä becomes the
// single byte E4.
void TestXmlToolkit::compactBytesOfNamesOutsideLatin1()
{
    XmlDocument doc;
    XmlElement* root = doc.createRoot(QStringLiteral("R€"));
    root->appendChild(QString::fromUtf8("\xF0\x9F\x98\x80x"))->setText(QStringLiteral("ä€"));
    QCOMPARE(serializeCompactLatin1(doc), QByteArray("<?xml version=\"1.0\"?>\r\n<R?><?x>\xE4"
                                                     "&#8364;</?x></R?>\r\n"));
}

void TestXmlToolkit::latin1BytesReplaceWhatTheyCannotHold()
{
    const QString text = QStringLiteral("äÿ€") + QString::fromUtf8("\xF0\x9F\x98\x80") + u'!';
    // The euro sign and the surrogate pair each become one ?, while ä and ÿ keep their single
    // Latin-1 bytes.
    QCOMPARE(toLatin1Bytes(text), QByteArray("\xE4\xFF?"
                                             "?!"));
}

// The file holds the declaration with the ISO-8859-1 encoding, a blank line, and the indented
// document, where the root sits at level 1. A blank line follows, then a fixed library comment and
// the application text as a comment. Characters outside Latin-1 become references in text but ? in
// the application comment.
void TestXmlToolkit::writesTheFileLayout()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("out.xml"));

    XmlToolkit xml(m_messages);
    xml.set_xml_tool_application(QStringLiteral("App: Version:1 €"));
    xml.xml_new_document();
    XmlElement* root = xml.xml_create_root(QStringLiteral("Doc"), QString(),
                                           {QStringLiteral("xmlns"), QStringLiteral("Id")},
                                           {QStringLiteral("urn:ZIV-schema"), QStringLiteral("7")});
    xml.xml_create_element(root, QStringLiteral("Version"), QStringLiteral("3.00"));
    XmlElement* inner = xml.xml_create_element(root, QStringLiteral("Inner"), QString());
    xml.xml_create_element(inner, QStringLiteral("Name"), QStringLiteral("Jörg <€>"));
    xml.xml_create_element(inner, QStringLiteral("Empty"), QString());
    QVERIFY(xml.xml_write(file));

    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                                "\r\n"
                                "   <Doc xmlns=\"urn:ZIV-schema\" Id=\"7\">\r\n"
                                "     <Version>3.00</Version>\r\n"
                                "     <Inner>\r\n"
                                "       <Name>J\xF6rg &lt;&#8364;&gt;</Name>\r\n"
                                "       <Empty></Empty>\r\n"
                                "     </Inner>\r\n"
                                "   </Doc>\r\n"
                                "\r\n"
                                "<!-- Corvana VKM XML Library V1.00, 22.01.2013 -->\r\n"
                                "<!-- App: Version:1 ? -->\r\n";
    QVERIFY(sameBytes(readBytes(file), expected));
    // A successful write reports nothing to the sink.
    QVERIFY(m_messages.entries().isEmpty());
}

// Line breaks inside a value are copied unchanged, whether CRLF or a bare LF. The text and byte
// formatters agree.
void TestXmlToolkit::lineBreakInValueIsCopied()
{
    XmlToolkit xml(m_messages);
    xml.xml_new_document();
    XmlElement* root = xml.xml_create_root(QStringLiteral("D"));
    xml.xml_create_element(root, QStringLiteral("Remarks"), QStringLiteral("eins\r\nzwei\ndrei"));
    const QString expected =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n\r\n"
                       "   <D>\r\n"
                       "     <Remarks>eins\r\nzwei\ndrei</Remarks>\r\n"
                       "   </D>\r\n\r\n"
                       "<!-- Corvana VKM XML Library V1.00, 22.01.2013 -->\r\n"
                       "<!-- x -->\r\n");
    QCOMPARE(formatDocumentText(*xml.myxmlDoc(), QStringLiteral("x")), expected);
    QCOMPARE(formatDocumentBytes(*xml.myxmlDoc(), QStringLiteral("x")), expected.toLatin1());
}

// xml_write releases the document but keeps the nodes, which stay reachable through xmlRootNode
// and xmlCurrentNode. xml_new_document clears both.
void TestXmlToolkit::writeDropsTheDocumentButKeepsTheNodes()
{
    QTemporaryDir dir;
    XmlToolkit xml(m_messages);
    xml.xml_new_document();
    XmlElement* root = xml.xml_create_root(QStringLiteral("D"));
    XmlElement* last = xml.xml_create_element(root, QStringLiteral("A"), QStringLiteral("1"));
    QVERIFY(xml.xml_write(dir.filePath(QStringLiteral("a.xml"))));
    QVERIFY(!xml.myxmlDoc());
    QCOMPARE(xml.xmlRootNode(), root);
    QCOMPARE(xml.xmlCurrentNode(), last);
    QCOMPARE(xml.xmlRootNode()->name(), QStringLiteral("D"));
    xml.xml_new_document();
    QVERIFY(!xml.xmlRootNode());
    QVERIFY(!xml.xmlCurrentNode());
}

// The writer creates no folders. A failure keeps the document, sets lastWriteError and reports one
// Info message, and a later successful write clears lastWriteError.
void TestXmlToolkit::writeIntoMissingFolderFails()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("missing/out.xml"));
    m_messages.clear();

    XmlToolkit xml(m_messages);
    xml.xml_new_document();
    xml.xml_create_root(QStringLiteral("D"));
    QVERIFY(!xml.xml_write(file));
    QCOMPARE(m_messages.texts(RecordingMessageSink::Kind::Info),
             QStringList{QStringLiteral("Kann Datei nicht schreiben: ") + file});
    QVERIFY(!xml.lastWriteError().isEmpty());
    QVERIFY(!QFile::exists(file));
    QVERIFY(!QDir(dir.filePath(QStringLiteral("missing"))).exists());

    // The document is kept and can still be written elsewhere.
    QVERIFY(xml.myxmlDoc());
    const QString other = dir.filePath(QStringLiteral("out.xml"));
    QVERIFY(xml.xml_write(other));
    QVERIFY(xml.lastWriteError().isEmpty());
    QVERIFY(readBytes(other).contains("<D></D>"));
}

// Root ignores folder permissions, so a test run as root drops to an
// unprivileged user id for the write.
void TestXmlToolkit::writeIntoReadOnlyFolderKeepsOldFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.xml"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("OLD CONTENT");
    }
    // Owner and others may read and enter the folder but not write to it, so no file in it can be
    // created, renamed or replaced.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::ExeOther));
    m_messages.clear();

    XmlToolkit xml(m_messages);
    xml.xml_new_document();
    xml.xml_create_root(QStringLiteral("D"));

    const bool asRoot = ::geteuid() == 0;
    // seteuid changes only the effective id, so the real id stays root and seteuid(0) can switch
    // back afterwards.
    constexpr uid_t kNobody = 65534;
    if (asRoot && ::seteuid(kNobody) != 0)
        QSKIP("running as root and cannot drop to an unprivileged user id");
    const bool written = xml.xml_write(file);
    if (asRoot)
        QCOMPARE(::seteuid(0), 0);
    // Write permission is given back before any check, because a failed check returns early and
    // QTemporaryDir must still be able to remove the folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(!written);
    QCOMPARE(m_messages.texts(RecordingMessageSink::Kind::Info),
             QStringList{QStringLiteral("Kann Datei nicht schreiben: ") + file});
    QCOMPARE(readBytes(file), QByteArray("OLD CONTENT"));
    // Listing hidden files as well catches a temporary file the writer might leave next to the
    // target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("old.xml")});
}

// A write that the file system cuts short (here: a file-size limit below the
// document's size, which also binds root) must leave the old file as it was
// and no temporary file behind.
void TestXmlToolkit::failedWriteOverFileSizeLimitKeepsOldFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.xml"));
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("OLD CONTENT");
    }
    m_messages.clear();

    XmlToolkit xml(m_messages);
    xml.xml_new_document();
    XmlElement* root = xml.xml_create_root(QStringLiteral("D"));
    // 8000 characters put the document well above the 1024-byte limit set below.
    xml.xml_create_element(root, QStringLiteral("Big"), QString(8000, u'x'));

    struct rlimit saved
    {
    };
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit limited = saved;
    limited.rlim_cur = 1024;
    // By default a write beyond RLIMIT_FSIZE raises SIGXFSZ, which ends the process. Ignoring the
    // signal makes the write fail with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = xml.xml_write(file);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!written);
    QCOMPARE(m_messages.texts(RecordingMessageSink::Kind::Info),
             QStringList{QStringLiteral("Kann Datei nicht schreiben: ") + file});
    QVERIFY(!xml.lastWriteError().isEmpty());
    QCOMPARE(readBytes(file), QByteArray("OLD CONTENT"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("old.xml")});
    QVERIFY(xml.myxmlDoc());
}

// Without xml_new_document there is no document. The write fails with the same message and creates
// no file.
void TestXmlToolkit::writeWithoutDocumentFails()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("none.xml"));
    m_messages.clear();
    XmlToolkit xml(m_messages);
    QVERIFY(!xml.xml_write(file));
    QCOMPARE(m_messages.texts(RecordingMessageSink::Kind::Info),
             QStringList{QStringLiteral("Kann Datei nicht schreiben: ") + file});
    QVERIFY(!QFile::exists(file));
}

FLUXPORT_TEST_MAIN(TestXmlToolkit)
#include "tst_xmltoolkit.moc"
