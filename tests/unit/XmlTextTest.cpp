// The XML class's parser and escaping, without a script machine: documents
// written as a compact outline, name[attr=value](children) and "text".

#include "player/script/builtins/XmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace xml = player::script::xml;

namespace {

// Nodes lie in one flat vector, each naming its parent's index, with -1 for top level. Each level
// rescans the whole vector and keeps vector order. Text is quoted, an element is its name plus
// [name=value] attributes plus its children in parentheses.
std::string outline(const xml::ParsedDocument& doc, int parent = -1) {
    std::string out;
    for (std::size_t i = 0; i < doc.nodes.size(); ++i) {
        const auto& node = doc.nodes[i];
        if (node.parent != parent) continue;
        if (!out.empty()) out += ' ';
        if (!node.element) {
            out += '"' + node.value + '"';
            continue;
        }
        out += node.name;
        for (const auto& [name, value] : node.attributes) out += '[' + name + '=' + value + ']';
        // This recursion goes as deep as the nesting, which is why the deep-nesting test checks
        // parents directly.
        std::string children = outline(doc, static_cast<int>(i));
        if (!children.empty()) out += '(' + children + ')';
    }
    return out;
}

struct Case {
    const char* text;
    bool ignoreWhite;
    // 0 means the whole text parsed.
    int status;
    const char* outline;
};

// Named and numeric references are decoded, but "&bogus;" and a bare "&amp" are left as they are.
// Comments vanish, CDATA keeps its content raw, and ignoreWhite drops only text that is all
// blanks, keeping " x " whole.
TEST(XmlText, ParsesTreesAttributesAndCharacterData) {
    const Case cases[] = {
        {"<a x=\"1\" y='2'>t<b/></a><c />", false, 0, "a[x=1][y=2](\"t\" b) c"},
        {"<a v=\"&lt;&amp;&#65;&#x42;&bogus;\">&quot;&apos;&gt; &amp</a>", false, 0,
         "a[v=<&AB&bogus;](\"\"'> &amp\")"},
        {"<a><!-- <b/> --><![CDATA[<b>&amp;]]></a>", false, 0, "a(\"<b>&amp;\")"},
        {"<a> <b/>\n</a>", false, 0, "a(\" \" b \"\n\")"},
        {"<a> <b/>\n</a>", true, 0, "a(b)"},
        {"<a> x </a>", true, 0, "a(\" x \")"},
        {"<a\n  b = \"1\"\t/><p:q xmlns:p='u'></p:q >", false, 0, "a[b=1] p:q[xmlns:p=u]"},
    };
    for (const Case& c : cases) {
        xml::ParsedDocument doc = xml::parse(c.text, c.ignoreWhite);
        EXPECT_EQ(doc.status, c.status) << c.text;
        EXPECT_EQ(outline(doc), c.outline) << c.text;
    }
}

// A mismatched end tag is reported as StartWithoutEnd and parsing stops there, so "c" is never
// reached. Unquoted or valueless attributes count as malformed.
TEST(XmlText, ReportsTheFirstErrorAndKeepsWhatParsedBeforeIt) {
    const Case cases[] = {
        {"<a><b></b>", false, xml::status::StartWithoutEnd, "a(b)"},
        {"<a/></a>", false, xml::status::EndWithoutStart, "a"},
        {"<a></b><c/>", false, xml::status::StartWithoutEnd, "a"},
        {"<a/><!-- open", false, xml::status::CommentNotClosed, "a"},
        {"<![CDATA[x", false, xml::status::CdataNotClosed, ""},
        {"<?xml version='1.0'", false, xml::status::DeclarationNotClosed, ""},
        {"<!DOCTYPE x [ <!ENTITY e '>'> ", false, xml::status::DoctypeNotClosed, ""},
        {"<a b='1>", false, xml::status::AttributeNotClosed, ""},
        {"<a b>", false, xml::status::MalformedElement, ""},
        {"<a b=1>", false, xml::status::MalformedElement, ""},
        {"<>", false, xml::status::MalformedElement, ""},
        {"<a", false, xml::status::MalformedElement, ""},
    };
    for (const Case& c : cases) {
        xml::ParsedDocument doc = xml::parse(c.text, c.ignoreWhite);
        EXPECT_EQ(doc.status, c.status) << c.text;
        EXPECT_EQ(outline(doc), c.outline) << c.text;
    }
}

// Both declarations are stored as exact text, not as nodes, so the outline holds only x.
TEST(XmlText, KeepsDeclarationsVerbatim) {
    xml::ParsedDocument doc =
        xml::parse("<?xml version='1.0' ?><!DOCTYPE x [<!ENTITY e \"v\">]><x/>", false);
    EXPECT_EQ(doc.status, 0);
    EXPECT_TRUE(doc.hasXmlDecl);
    EXPECT_EQ(doc.xmlDecl, "<?xml version='1.0' ?>");
    EXPECT_TRUE(doc.hasDocType);
    EXPECT_EQ(doc.docTypeDecl, "<!DOCTYPE x [<!ENTITY e \"v\">]>");
    EXPECT_EQ(outline(doc), "x");
    EXPECT_FALSE(xml::parse("<x/>", false).hasXmlDecl);
}

TEST(XmlText, NestsDeeplyWithoutRecursing) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "<a>";
    xml::ParsedDocument doc = xml::parse(text, false);
    EXPECT_EQ(doc.status, xml::status::StartWithoutEnd);
    ASSERT_EQ(doc.nodes.size(), 200000u);
    // Each "<a>" becomes a child of the one before, so the last node, 199999, has parent 199998.
    EXPECT_EQ(doc.nodes.back().parent, 199998);
}

TEST(XmlText, EscapesTheFiveMarkupCharacters) {
    EXPECT_EQ(xml::escape("a<b>&\"'c"), "a&lt;b&gt;&amp;&quot;&apos;c");
    // Escaping then decoding gives back the original text.
    EXPECT_EQ(xml::decodeEntities(xml::escape("<&'\">")), "<&'\">");
}

}  // namespace
