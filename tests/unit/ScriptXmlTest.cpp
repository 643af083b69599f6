// XML and XMLNode as scripts use them: parsing through the constructor and
// parseXML, walking and editing the tree, toString, namespaces, and loads
// that fail at once in a player without a network.

#include "ScriptClassFixture.h"

namespace script_classes {
namespace {

// XmlClass adds nothing to ClassTest; make, get, call, set, text and machine come from that
// fixture or its header.
class XmlClass : public ClassTest {};

// Element a has three children: b, the text "t" and c. The checks follow the sibling links b to t
// to c, which end in null at both sides, and check that the document itself is node type 1 with a
// null nodeName.
TEST_F(XmlClass, WalksTheParsedTree) {
    Value doc = make("XML", {"<a x='1'><b/>t<c/></a>"});
    EXPECT_EQ(text(get(doc, "status")), "0");
    EXPECT_EQ(text(get(doc, "nodeType")), "1");
    EXPECT_TRUE(get(doc, "nodeName").isNull());
    Value a = get(doc, "firstChild");
    EXPECT_EQ(text(get(a, "nodeName")), "a");
    EXPECT_EQ(text(get(get(a, "attributes"), "x")), "1");
    // A top-level element's parentNode is the document object itself, compared by identity through
    // asObject.
    EXPECT_EQ((get(a, "parentNode")).asObject(), doc.asObject());
    Value children = get(a, "childNodes");
    EXPECT_EQ(text(get(children, "length")), "3");
    Value b = get(children, "0"), t = get(children, "1"), c = get(children, "2");
    EXPECT_EQ((get(a, "firstChild")).asObject(), b.asObject());
    EXPECT_EQ((get(a, "lastChild")).asObject(), c.asObject());
    EXPECT_EQ((get(b, "nextSibling")).asObject(), t.asObject());
    EXPECT_EQ((get(c, "previousSibling")).asObject(), t.asObject());
    EXPECT_TRUE(get(b, "previousSibling").isNull());
    EXPECT_TRUE(get(c, "nextSibling").isNull());
    EXPECT_TRUE(get(b, "firstChild").isNull());
    // A text node is type 3; its text is in nodeValue and its nodeName is null, while an element
    // has the opposite: a name and a null nodeValue.
    EXPECT_EQ(text(get(t, "nodeType")), "3");
    EXPECT_EQ(text(get(t, "nodeValue")), "t");
    EXPECT_TRUE(get(t, "nodeName").isNull());
    EXPECT_TRUE(get(a, "nodeValue").isNull());
    EXPECT_EQ(text(call(a, "hasChildNodes")), "true");
    EXPECT_EQ(text(call(b, "hasChildNodes")), "false");
}

// Each case pairs a source with what toString writes. Empty elements come out as "<b />",
// attributes get double quotes, an apostrophe in text becomes &apos;, comments are dropped and
// CDATA content is escaped as ordinary text. Declarations are written back as they came, single
// quotes kept.
TEST_F(XmlClass, WritesItselfBackAsTheReferencePlayerDoes) {
    struct Case {
        const char* source;
        const char* written;
    } cases[] = {
        {"<a><b/></a><c></c>", "<a><b /></a><c />"},
        {"<a v=\"&quot;&lt;\" w='x'>x &amp; y's</a>", "<a v=\"&quot;&lt;\" w=\"x\">x &amp; y&apos;s</a>"},
        {"<t><!-- dropped -->kept<![CDATA[<raw>]]></t>", "<t>kept&lt;raw&gt;</t>"},
        {"<?xml version='1.0'?><!DOCTYPE d><d/>", "<?xml version='1.0'?><!DOCTYPE d><d />"},
        {"just text", "just text"},
    };
    // Streaming c.source makes a failing case name its own input.
    for (const Case& c : cases) EXPECT_EQ(text(make("XML", {c.source})), c.written) << c.source;
}

// Without declarations both properties read undefined, not null or empty. When present they hold
// the declaration text as written, here in DOCTYPE-first order.
TEST_F(XmlClass, DeclarationsAreUndefinedUntilADocumentHasThem) {
    Value plain = make("XML", {"<a/>"});
    EXPECT_TRUE(get(plain, "xmlDecl").isUndefined());
    EXPECT_TRUE(get(plain, "docTypeDecl").isUndefined());
    Value declared = make("XML", {"<!DOCTYPE x><?xml version='1.1' ?>"});
    EXPECT_EQ(text(get(declared, "docTypeDecl")), "<!DOCTYPE x>");
    EXPECT_EQ(text(get(declared, "xmlDecl")), "<?xml version='1.1' ?>");
}

// parseXML detaches the old children, so old's parentNode becomes null. An unclosed element sets
// status -9 yet stays in the tree and is written as empty.
TEST_F(XmlClass, ParseXmlReplacesTheChildrenAndReportsErrors) {
    Value doc = make("XML", {"<old/>"});
    Value old = get(doc, "firstChild");
    call(doc, "parseXML", {"<new/><unclosed>"});
    EXPECT_TRUE(get(old, "parentNode").isNull());
    EXPECT_EQ(text(get(doc, "status")), "-9");
    EXPECT_EQ(text(doc), "<new /><unclosed />");
    // Each parse sets status anew: a lone end tag gives -10.
    call(doc, "parseXML", {"</stray>"});
    EXPECT_EQ(text(get(doc, "status")), "-10");
}

// Without ignoreWhite, a's children are whitespace text, b and whitespace text, three in all. Once
// the flag is set on XML.prototype, documents made afterwards drop whitespace-only text, but " x "
// keeps its spaces because it holds other characters.
TEST_F(XmlClass, IgnoreWhiteCanBeSetForEveryDocumentOnThePrototype) {
    const char* source = "<a>\n  <b> x </b>\n</a>";
    EXPECT_EQ(text(get(get(get(make("XML", {source}), "firstChild"), "childNodes"), "length")), "3");
    set(get(get(machine.global(), "XML"), "prototype"), "ignoreWhite", true);
    Value a = get(make("XML", {source}), "firstChild");
    EXPECT_EQ(text(get(get(a, "childNodes"), "length")), "1");
    EXPECT_EQ(text(get(get(get(a, "firstChild"), "firstChild"), "nodeValue")), " x ");
}

// appendChild and insertBefore move a node that already has a parent: b leaves a first. An append
// that would put a node inside itself or its own descendant is refused, and the tree stays "<b><c
// /></b><a />".
TEST_F(XmlClass, MovesNodesButNeverIntoThemselves) {
    Value doc = make("XML", {"<a><b/></a><c/>"});
    Value a = get(doc, "firstChild"), b = get(a, "firstChild"), c = get(doc, "lastChild");
    call(doc, "appendChild", {b});
    EXPECT_EQ(text(doc), "<a /><c /><b />");
    call(doc, "insertBefore", {b, a});
    EXPECT_EQ(text(doc), "<b /><a /><c />");
    call(b, "appendChild", {c});
    call(c, "appendChild", {b});  // b holds c: refused
    call(c, "appendChild", {c});
    EXPECT_EQ(text(doc), "<b><c /></b><a />");
    // removeNode detaches c from b and clears its parentNode.
    call(c, "removeNode");
    EXPECT_TRUE(get(c, "parentNode").isNull());
    EXPECT_EQ(text(doc), "<b /><a />");
    Value other = make("XML", {"<x/>"});
    call(other, "insertBefore", {a, b});  // b is not other's child: nothing moves
    EXPECT_EQ(text(other), "<x />");
}

// With no source, make gives an empty document. Text from createTextNode is escaped on output
// ("<1>" becomes "&lt;1&gt;"), and the XMLNode constructor takes a node type (3, text) and a
// value.
TEST_F(XmlClass, MakesNodesByConstructorAndFactoryMethods) {
    Value doc = make("XML");
    Value element = call(doc, "createElement", {"item"});
    call(element, "appendChild", {call(doc, "createTextNode", {"<1>"})});
    call(doc, "appendChild", {element});
    call(doc, "appendChild", {make("XMLNode", {3, "tail"})});
    set(get(element, "attributes"), "n", 2);
    EXPECT_EQ(text(doc), "<item n=\"2\">&lt;1&gt;</item>tail");
    set(element, "nodeName", "renamed");
    EXPECT_EQ(text(element), "<renamed n=\"2\">&lt;1&gt;</renamed>");
}

// cloneNode(false) copies the attributes but no children, and cloneNode(true) copies the subtree.
// Neither copies the expando, a clone's parentNode is null, and its attributes object is separate,
// so changing k on the clone leaves "v" on a.
TEST_F(XmlClass, ClonesCopyTheTreeButNotExpandos) {
    Value doc = make("XML", {"<a k='v'><b/></a>"});
    Value a = get(doc, "firstChild");
    set(a, "expando", 1);
    Value shallow = call(a, "cloneNode", {false});
    Value deep = call(a, "cloneNode", {true});
    EXPECT_EQ(text(shallow), "<a k=\"v\" />");
    EXPECT_EQ(text(deep), "<a k=\"v\"><b /></a>");
    EXPECT_TRUE(get(deep, "expando").isUndefined());
    EXPECT_TRUE(get(deep, "parentNode").isNull());
    set(get(deep, "attributes"), "k", "changed");
    EXPECT_EQ(text(get(get(a, "attributes"), "k")), "v");
    // cloneNode with no argument acts as shallow: the cloned document has no children.
    EXPECT_EQ(text(get(get(call(doc, "cloneNode"), "childNodes"), "length")), "0");
}

// The prefix p resolves through a's own xmlns:p, and b takes the default xmlns from a. The q on c
// is declared only on its sibling b, not on an ancestor, so c's namespaceURI is null. A lookup on
// b finds q on b itself and p on a, and the default namespace maps to an empty prefix. a cannot
// see q, which is declared below it.
TEST_F(XmlClass, ResolvesNamespacesThroughTheAncestors) {
    Value doc = make("XML", {"<p:a xmlns:p='urn:p' xmlns='urn:d'><b xmlns:q='urn:q'/><q:c/></p:a>"});
    Value a = get(doc, "firstChild"), b = get(a, "firstChild"), c = get(a, "lastChild");
    struct Case {
        Value node;
        const char *prefix, *localName, *uri;
    } cases[] = {{a, "p", "a", "urn:p"}, {b, "", "b", "urn:d"}, {c, "q", "c", "null"}};
    for (const Case& k : cases) {
        EXPECT_EQ(text(get(k.node, "prefix")), k.prefix);
        EXPECT_EQ(text(get(k.node, "localName")), k.localName);
        EXPECT_EQ(text(get(k.node, "namespaceURI")), k.uri);
    }
    EXPECT_EQ(text(call(b, "getNamespaceForPrefix", {"q"})), "urn:q");
    EXPECT_EQ(text(call(b, "getNamespaceForPrefix", {"p"})), "urn:p");
    EXPECT_EQ(text(call(b, "getPrefixForNamespace", {"urn:d"})), "");
    EXPECT_TRUE(call(a, "getPrefixForNamespace", {"urn:q"}).isNull());
    EXPECT_TRUE(get(doc, "prefix").isNull());
}

// onLoad's native handler stores its first argument here; the test resets it before loading, so a
// stale value cannot satisfy the checks.
Value lastLoadResult;
// Native-function signature: machine, this value, arguments. It returns an empty Value.
Value rememberLoad(Machine&, const Value&, player::script::Arguments args) {
    lastLoadResult = player::script::argument(args, 0);
    return {};
}

// load returns false at once and calls onLoad with false before returning; loaded stays false.
// Calling onData with a string parses it into the document and calls onLoad with true.
TEST_F(XmlClass, LoadsFailAtOnce) {
    Value doc = make("XML");
    set(doc, "onLoad", Value(static_cast<Object*>(machine.newNative(rememberLoad))));
    lastLoadResult = Value();
    EXPECT_EQ(text(call(doc, "load", {"levels.xml"})), "false");
    EXPECT_EQ(text(lastLoadResult), "false");
    EXPECT_EQ(text(get(doc, "loaded")), "false");
    // A movie that feeds onData itself gets its document parsed.
    call(doc, "onData", {"<ok/>"});
    EXPECT_EQ(text(lastLoadResult), "true");
    EXPECT_EQ(text(doc), "<ok />");
}

}  // namespace
}  // namespace script_classes
