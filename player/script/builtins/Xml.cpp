// XMLNode and XML: a tree of nodes as C++ objects, seen by scripts through
// accessor properties on XMLNode.prototype (firstChild, nodeName...), as the
// reference player shows them: they are not own properties of the nodes, so
// a node's expandos are all that for..in lists.
//
// Walks over the tree (toString, cloneNode) keep their own stacks rather
// than recursing, so a deeply nested document cannot exhaust the C++ stack.

#include "player/script/builtins/ClassSupport.h"
#include "player/script/builtins/Install.h"
#include "player/script/builtins/XmlText.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace player::script {

namespace {

// Node types as nodeType reports them. Only ElementNode is tested below, so a node of any other
// type number is stored, written and read like a text node.
constexpr int ElementNode = 1, TextNode = 3;

// One tree node. insert and detach keep parent and children in step, and childList caches the
// script array until either of them changes. A document is an element whose name is null and whose
// document flag is set.
class XmlNode : public Object {
public:
    XmlNode(Object* prototype, Object* attributes) : Object(prototype), attributes(attributes) {}

    int type = ElementNode;
    Value name = Value::null();   // elements: a string; null for a document
    Value value = Value::null();  // text: a string
    XmlNode* parent = nullptr;
    std::vector<XmlNode*> children;
    // The script object whose enumerable properties are the attributes. setAttributes may swap in
    // any object.
    Object* attributes;
    Object* childList = nullptr;  // what childNodes gave; made again once the children change
    bool document = false;        // an XML object: toString adds its declarations

    // Both parent and children are marked, so every node of a connected tree is reported from any
    // one of its nodes.
    void markReferences(Marker& marker) override {
        marker.mark(parent);
        for (XmlNode* child : children) marker.mark(child);
        marker.mark(attributes);
        marker.mark(childList);
    }

    // Walks up from node through its parents. It also answers true when node is this node itself,
    // which lets appendChild and insertBefore refuse to put a node inside itself.
    bool isAncestorOf(const XmlNode* node) const {
        for (; node; node = node->parent)
            if (node == this) return true;
        return false;
    }

    // A root has nothing to leave. Otherwise the find relies on this node being in its parent's
    // children. Dropping the parent's childList makes the next childNodes read build a fresh
    // array.
    void detach() {
        if (!parent) return;
        auto& siblings = parent->children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
        parent->childList = nullptr;
        parent = nullptr;
    }

    // child is neither this node nor one of its ancestors.
    void insert(XmlNode* child, std::size_t at) {
        // Detaching first makes a node already under this parent move rather than appear twice,
        // and at is clamped afterwards. Example: children a,b,c and insert(a, 3): detach leaves
        // b,c, then min(3, 2) = 2 puts a at the end.
        child->detach();
        children.insert(children.begin() + static_cast<std::ptrdiff_t>(std::min(at, children.size())), child);
        child->parent = this;
        childList = nullptr;
    }

    // The node's index among its parent's children plus offset, or null past either end or for a
    // root. Example: with children a,b,c, b.sibling(-1) is a and c.sibling(1) is null.
    XmlNode* sibling(int offset) const {
        if (!parent) return nullptr;
        auto& siblings = parent->children;
        auto at = std::find(siblings.begin(), siblings.end(), this) - siblings.begin() + offset;
        return at >= 0 && at < static_cast<std::ptrdiff_t>(siblings.size()) ? siblings[at] : nullptr;
    }
};

// nullptr for any value that is no XmlNode, so every method below does nothing, or answers
// undefined, when this is some other object.
XmlNode* nodeOf(const Value& value) { return dynamic_cast<XmlNode*>(value.asObject()); }
// Null rather than undefined for a missing node, as parentNode, firstChild and the sibling getters
// report it.
Value valueOf(Object* node) { return node ? Value(node) : Value::null(); }

Object* nodePrototype(Machine& machine) { return machine.builtins().xmlNodePrototype; }

// Each node gets a fresh, empty attributes object. nameOrValue becomes the name of an element and
// the value of every other type.
XmlNode* newNode(Machine& machine, Object* prototype, int type, const Value& nameOrValue) {
    auto* node = machine.heap().make<XmlNode>(prototype, machine.newObject());
    node->type = type;
    if (type == ElementNode) node->name = nameOrValue;
    else node->value = nameOrValue;
    return node;
}

// Attributes as toString writes them and namespaces find them: the
// enumerable properties of the attributes object, in the order they were made.
template <class F>
void forEachAttribute(Machine& machine, XmlNode* node, F&& f) {
    // Each value goes through toString, so an attribute stored as a number or object is written as
    // its text form.
    node->attributes->properties().forEach([&](const Property& property) {
        if (!(property.flags & property_flag::DontEnum)) f(property.name, machine.toString(property.value));
    });
}

// ---------------------------------------------------------------- toString

void openTag(Machine& machine, XmlNode* node, std::string& out) {
    // A childless element closes itself here, so serialize writes no end tag for it. Example: br
    // with attribute a set to 1 gives <br a="1" />.
    out += '<';
    out += machine.toString(node->name);
    forEachAttribute(machine, node, [&](const std::string& name, const std::string& value) {
        out += ' ';
        out += name;
        out += "=\"";
        out += xml::escape(value);
        out += '"';
    });
    out += node->children.empty() ? " />" : ">";
}

// A depth-first walk with an explicit stack of (node, next child). Entering an element writes its
// open tag, and the element is pushed only when it has children or no name. Popping it after its
// last child writes the end tag when it is named, so a document writes only its children.
std::string serialize(Machine& machine, XmlNode* root) {
    std::string out;
    struct Step {
        XmlNode* node;
        std::size_t next;  // the child to write next
    };
    std::vector<Step> stack;
    auto enter = [&](XmlNode* node) {
        if (node->type != ElementNode) {
            if (!node->value.isNullish()) out += xml::escape(machine.toString(node->value));
            return;
        }
        // A nameless element writes no tags, but it is still pushed so that its children get
        // written.
        bool named = !node->name.isNullish();
        if (named) openTag(machine, node, out);
        if (!named || !node->children.empty()) stack.push_back({node, 0});
    };
    enter(root);
    while (!stack.empty()) {
        // step refers into stack, and the push in enter may move it. The child index is read and
        // advanced before the call, and step is not touched after the call returns.
        Step& step = stack.back();
        if (step.next < step.node->children.size()) {
            enter(step.node->children[step.next++]);
            continue;
        }
        XmlNode* node = step.node;
        stack.pop_back();
        if (!node->name.isNullish()) out += "</" + machine.toString(node->name) + ">";
    }
    return out;
}

// ---------------------------------------------------------------- namespaces

// The namespace attributes are those whose names begin with "xmlns"; what
// follows "xmlns:" is the prefix they declare (none for "xmlns" itself and,
// as the reference player reads them, for any other spelling).
bool declaredPrefix(const std::string& attribute, std::string& prefix) {
    // Only the first five characters are compared, so any name beginning xmlns counts. Examples:
    // xmlns:a declares a, while xmlns and xmlnsx both declare the empty prefix.
    if (attribute.compare(0, 5, "xmlns") != 0) return false;
    prefix = attribute.size() > 5 && attribute[5] == ':' ? attribute.substr(6) : std::string();
    return true;
}

// From the node up through its ancestors, the first declaration that matches.
Value findNamespace(Machine& machine, XmlNode* node, bool byPrefix, const std::string& wanted) {
    // By prefix the answer is the matching declaration's URI, otherwise the prefix declared for
    // the wanted URI. The nearest node wins. Once found leaves undefined, later attributes on the
    // same node are skipped, so the first match in creation order counts. The answer is null when
    // no node up to the root matches.
    for (; node; node = node->parent) {
        Value found;
        forEachAttribute(machine, node, [&](const std::string& name, const std::string& value) {
            std::string prefix;
            if (!found.isUndefined() || !declaredPrefix(name, prefix)) return;
            if (byPrefix && prefix == wanted) found = Value(value);
            if (!byPrefix && value == wanted) found = Value(prefix);
        });
        if (!found.isUndefined()) return found;
    }
    return Value::null();
}

// local asks for the part after the first colon, otherwise for the part before it. Example: a:b:c
// has prefix a and localName b:c. A name with no colon is its own localName with an empty prefix.
// Text nodes and documents give null.
Value prefixOf(Machine& machine, XmlNode* node, bool local) {
    if (node->type != ElementNode || node->name.isNullish()) return Value::null();
    std::string name = machine.toString(node->name);
    std::size_t colon = name.find(':');
    if (colon == std::string::npos) return local ? Value(name) : Value("");
    return local ? Value(name.substr(colon + 1)) : Value(name.substr(0, colon));
}

// ---------------------------------------------------------------- building from text

void fill(Machine& machine, XmlNode* document, const xml::ParsedDocument& parsed) {
    // made[parent] holds only nodes already built, so each parsed node's parent index must be
    // below its own. An index below zero means the document itself.
    Object* prototype = nodePrototype(machine);
    // From version 8, the idMap that xmlConstruct defined gets each node with an id attribute,
    // keyed by that id. A later node with the same id replaces the earlier one.
    Object* idMap = machine.version() >= 8 ? machine.get(document, "idMap").asObject() : nullptr;
    std::vector<XmlNode*> made;
    made.reserve(parsed.nodes.size());
    for (const auto& node : parsed.nodes) {
        XmlNode* parent = node.parent < 0 ? document : made[static_cast<std::size_t>(node.parent)];
        XmlNode* child = newNode(machine, prototype, node.element ? ElementNode : TextNode,
                                 Value(node.element ? node.name : node.value));
        for (const auto& [name, value] : node.attributes) {
            machine.define(child->attributes, name, Value(value), 0);
            if (idMap && name == "id") machine.set(idMap, value, Value(static_cast<Object*>(child)));
        }
        // New nodes have no parent to leave, so they are linked directly rather than through
        // insert. The document's cached childList is reset once after the loop.
        parent->children.push_back(child);
        child->parent = parent;
        made.push_back(child);
    }
    document->childList = nullptr;
    // These properties are set only when the text has the declaration, so a reparse without one
    // leaves the property from before untouched.
    if (parsed.hasXmlDecl) machine.set(document, "xmlDecl", Value(parsed.xmlDecl));
    if (parsed.hasDocType) machine.set(document, "docTypeDecl", Value(parsed.docTypeDecl));
}

void parseInto(Machine& machine, XmlNode* document, const Value& source) {
    // Old children get their parent reset before the list is cleared. Nodes a script still holds
    // then become roots instead of pointing back at this document.
    for (XmlNode* child : document->children) child->parent = nullptr;
    document->children.clear();
    document->childList = nullptr;
    // Read through get, so XML.prototype.ignoreWhite applies unless the document has its own
    // value.
    bool ignoreWhite = machine.toBoolean(machine.get(document, "ignoreWhite"));
    xml::ParsedDocument parsed = xml::parse(machine.toString(source), ignoreWhite);
    fill(machine, document, parsed);
    machine.set(document, "status", Value(parsed.status));
}

// copy carries over name, value and every attribute property without a getter, flags kept. A deep
// clone then walks a stack of (source, copy) pairs. Children are appended in source order before
// they are pushed, so order is kept even though subtrees are visited last-first. The clone has no
// parent and no document flag, and only attributes, not the node's other properties, are copied.
XmlNode* cloneTree(Machine& machine, XmlNode* source, bool deep) {
    auto copy = [&](XmlNode* from) {
        auto* node = newNode(machine, nodePrototype(machine), from->type, Value());
        node->name = from->name;
        node->value = from->value;
        from->attributes->properties().forEach([&](const Property& property) {
            if (!property.getter) machine.define(node->attributes, property.name, property.value, property.flags);
        });
        return node;
    };
    XmlNode* root = copy(source);
    if (!deep) return root;
    std::vector<std::pair<XmlNode*, XmlNode*>> pending{{source, root}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        for (XmlNode* child : from->children) {
            XmlNode* made = copy(child);
            made->parent = to;
            to->children.push_back(made);
            pending.emplace_back(child, made);
        }
    }
    return root;
}

// ---------------------------------------------------------------- XMLNode

Value nodeConstruct(Machine& machine, const Value& self, Arguments args) {
    // new XMLNode(type, text): type defaults to element. text becomes the name of an element and
    // the value of any other type, and is null when missing, null or undefined.
    int type = args.empty() ? ElementNode : machine.toInt32(args[0]);
    Value text = args.size() > 1 && !args[1].isNullish() ? Value(machine.toString(args[1])) : Value::null();
    XmlNode* node = newNode(machine, nodePrototype(machine), type, text);
    adoptInstance(machine, self.asObject(), node);
    return Value(static_cast<Object*>(node));
}

// Calling XMLNode or XML without new makes nothing.
Value nothing(Machine&, const Value&, Arguments) { return {}; }

// Each getter answers undefined when this is no XmlNode. The void cast keeps getters that never
// use machine free of an unused-parameter warning.
#define NODE_GETTER(fn, expr)                                               \
    Value fn(Machine& machine, const Value& self, Arguments) {              \
        XmlNode* node = nodeOf(self);                                       \
        (void)machine;                                                      \
        return node ? (expr) : Value();                                     \
    }

NODE_GETTER(getNodeType, Value(node->type))
NODE_GETTER(getNodeName, node->type == ElementNode ? node->name : Value::null())
NODE_GETTER(getNodeValue, node->type == ElementNode ? Value::null() : node->value)
NODE_GETTER(getParentNode, valueOf(node->parent))
NODE_GETTER(getFirstChild, valueOf(node->children.empty() ? nullptr : node->children.front()))
NODE_GETTER(getLastChild, valueOf(node->children.empty() ? nullptr : node->children.back()))
NODE_GETTER(getNextSibling, valueOf(node->sibling(1)))
NODE_GETTER(getPreviousSibling, valueOf(node->sibling(-1)))
NODE_GETTER(getAttributes, Value(node->attributes))
NODE_GETTER(getPrefix, prefixOf(machine, node, false))
NODE_GETTER(getLocalName, prefixOf(machine, node, true))
#undef NODE_GETTER

Value setNodeName(Machine& machine, const Value& self, Arguments args) {
    // The name is stored as a string or null for any node type, though nodeName shows it only on
    // elements.
    if (XmlNode* node = nodeOf(self))
        node->name = argument(args, 0).isNullish() ? Value::null() : Value(machine.toString(args[0]));
    return {};
}

Value setNodeValue(Machine& machine, const Value& self, Arguments args) {
    if (XmlNode* node = nodeOf(self))
        node->value = argument(args, 0).isNullish() ? Value::null() : Value(machine.toString(args[0]));
    return {};
}

// Only an object replaces the attributes, and other values are ignored. The object is kept by
// reference, so later changes to it show in the node's attributes and toString.
Value setAttributes(Machine&, const Value& self, Arguments args) {
    XmlNode* node = nodeOf(self);
    if (Object* object = argument(args, 0).asObject(); node && object) node->attributes = object;
    return {};
}

// Cached, so repeated reads return the same array. insert, detach, fill and parseInto clear the
// cache, so a held array is a snapshot that stays as it was, and the next read after a change
// builds a new one.
Value getChildNodes(Machine& machine, const Value& self, Arguments) {
    XmlNode* node = nodeOf(self);
    if (!node) return {};
    if (!node->childList)
        node->childList = machine.newArray(std::vector<Value>(node->children.begin(), node->children.end()));
    return Value(node->childList);
}

// The name's prefix, empty when there is none, is looked up through the declarations. An
// unprefixed element therefore finds the nearest plain xmlns declaration. Text nodes and documents
// give null.
Value getNamespaceURI(Machine& machine, const Value& self, Arguments) {
    XmlNode* node = nodeOf(self);
    if (!node) return {};
    Value prefix = prefixOf(machine, node, false);
    return prefix.isNull() ? prefix : findNamespace(machine, node, true, prefix.string());
}

Value getNamespaceForPrefix(Machine& machine, const Value& self, Arguments args) {
    XmlNode* node = nodeOf(self);
    return node ? findNamespace(machine, node, true, machine.toString(argument(args, 0))) : Value();
}

Value getPrefixForNamespace(Machine& machine, const Value& self, Arguments args) {
    XmlNode* node = nodeOf(self);
    return node ? findNamespace(machine, node, false, machine.toString(argument(args, 0))) : Value();
}

// Refused when child is node itself or one of its ancestors, since that would make a cycle.
// Appending a node that is already a child moves it to the end.
Value appendChild(Machine&, const Value& self, Arguments args) {
    XmlNode* node = nodeOf(self);
    XmlNode* child = nodeOf(argument(args, 0));
    if (node && child && !child->isAncestorOf(node)) node->insert(child, node->children.size());
    return {};
}

// before must be a child of node. Detaching child before the index is taken matters: when child
// sat earlier in the same list, before's index drops by one. Example: children c,x,b with
// insertBefore(c, b): after detaching, b is at 1, giving x,c,b.
Value insertBefore(Machine&, const Value& self, Arguments args) {
    XmlNode* node = nodeOf(self);
    XmlNode* child = nodeOf(argument(args, 0));
    XmlNode* before = nodeOf(argument(args, 1));
    if (!node || !child || !before || child == before || before->parent != node || child->isAncestorOf(node))
        return {};
    child->detach();
    auto at = std::find(node->children.begin(), node->children.end(), before) - node->children.begin();
    node->insert(child, static_cast<std::size_t>(at));
    return {};
}

// The removed node keeps its own subtree and becomes a root.
Value removeNode(Machine&, const Value& self, Arguments) {
    if (XmlNode* node = nodeOf(self)) node->detach();
    return {};
}

// A missing argument converts to false, which gives a shallow copy without children.
Value cloneNode(Machine& machine, const Value& self, Arguments args) {
    XmlNode* node = nodeOf(self);
    if (!node) return {};
    return Value(static_cast<Object*>(cloneTree(machine, node, machine.toBoolean(argument(args, 0)))));
}

Value hasChildNodes(Machine&, const Value& self, Arguments) {
    XmlNode* node = nodeOf(self);
    return node ? Value(!node->children.empty()) : Value();
}

// A document first writes its xmlDecl and docTypeDecl properties, read through get so they may
// come from the prototype chain, then the serialized tree.
Value nodeToString(Machine& machine, const Value& self, Arguments) {
    XmlNode* node = nodeOf(self);
    if (!node) return Value("");
    std::string out;
    if (node->document) {
        for (const char* declaration : {"xmlDecl", "docTypeDecl"}) {
            Value text = machine.get(node, declaration);
            if (!text.isNullish()) out += machine.toString(text);
        }
    }
    return Value(out + serialize(machine, node));
}

// ---------------------------------------------------------------- XML

Value xmlConstruct(Machine& machine, const Value& self, Arguments args) {
    // An XML object is a nameless element with the document flag set, so serialize writes only its
    // children.
    XmlNode* document = newNode(machine, nodePrototype(machine), ElementNode, Value::null());
    document->document = true;
    adoptInstance(machine, self.asObject(), document);
    // idMap is defined before parsing, so fill finds it. Without a source the status is Ok and
    // there are no children.
    if (machine.version() >= 8) machine.define(document, "idMap", Value(machine.newObject()));
    Value source = argument(args, 0);
    if (source.isNullish()) machine.set(document, "status", Value(xml::status::Ok));
    else parseInto(machine, document, source);
    return Value(static_cast<Object*>(document));
}

Value parseXML(Machine& machine, const Value& self, Arguments args) {
    if (XmlNode* document = nodeOf(self)) parseInto(machine, document, argument(args, 0));
    return {};
}

Value createElement(Machine& machine, const Value&, Arguments args) {
    return Value(static_cast<Object*>(
        newNode(machine, nodePrototype(machine), ElementNode, Value(machine.toString(argument(args, 0))))));
}

Value createTextNode(Machine& machine, const Value&, Arguments args) {
    return Value(static_cast<Object*>(
        newNode(machine, nodePrototype(machine), TextNode, Value(machine.toString(argument(args, 0))))));
}

// This player has no network: a load fails at once, through onData as a
// finished download with nothing in it would, so a movie's onLoad sees false.
Value loadFails(Machine& machine, const Value& self, Arguments) {
    // Sets loaded to false, then calls this's onData with undefined. The built-in onData takes
    // that as a failure and passes false to onLoad, and any onData the movie defined is called
    // instead.
    if (Object* object = self.asObject()) {
        machine.set(object, "loaded", Value(false));
        Value none;
        machine.callMethod(self, "onData", Arguments(&none, 1));
    }
    return Value(false);
}

Value sendFails(Machine&, const Value&, Arguments) { return Value(false); }

// The reference player's onData: parse what came, or report the failure.
Value onData(Machine& machine, const Value& self, Arguments args) {
    Object* object = self.asObject();
    if (!object) return {};
    Value source = argument(args, 0);
    // Only undefined counts as failure. Any other value, even empty text, is parsed through this's
    // parseXML, so an override applies, and loaded becomes true. onLoad gets the outcome either
    // way.
    bool ok = !source.isUndefined();
    if (ok) {
        Value text[] = {source};
        machine.callMethod(self, "parseXML", text);
        machine.set(object, "loaded", Value(true));
    }
    Value result = Value(ok);
    machine.callMethod(self, "onLoad", Arguments(&result, 1));
    return {};
}

// getBytesLoaded and getBytesTotal answer undefined, as nothing is ever downloaded.
Value noBytes(Machine&, const Value&, Arguments) { return {}; }

}  // namespace

void installXml(Machine& machine) {
    using property_flag::DontEnum;
    using property_flag::OnlyVersion8;

    // XMLNode.prototype holds the node accessors and methods, and XML.prototype inherits from it.
    // Accessors without a setter get nullptr, and members only version 8 shows carry OnlyVersion8.
    Object* nodeProto = machine.newObject();
    machine.builtins().xmlNodePrototype = nodeProto;
    NativeFunction* nodeClass = machine.newClass(nodeProto, nothing, nodeConstruct);
    defineAccessor(machine, nodeProto, "nodeType", getNodeType, nullptr);
    defineAccessor(machine, nodeProto, "nodeName", getNodeName, setNodeName);
    defineAccessor(machine, nodeProto, "nodeValue", getNodeValue, setNodeValue);
    defineAccessor(machine, nodeProto, "parentNode", getParentNode, nullptr);
    defineAccessor(machine, nodeProto, "childNodes", getChildNodes, nullptr);
    defineAccessor(machine, nodeProto, "firstChild", getFirstChild, nullptr);
    defineAccessor(machine, nodeProto, "lastChild", getLastChild, nullptr);
    defineAccessor(machine, nodeProto, "nextSibling", getNextSibling, nullptr);
    defineAccessor(machine, nodeProto, "previousSibling", getPreviousSibling, nullptr);
    defineAccessor(machine, nodeProto, "attributes", getAttributes, setAttributes);
    defineAccessor(machine, nodeProto, "prefix", getPrefix, nullptr, DontEnum | OnlyVersion8);
    defineAccessor(machine, nodeProto, "localName", getLocalName, nullptr, DontEnum | OnlyVersion8);
    defineAccessor(machine, nodeProto, "namespaceURI", getNamespaceURI, nullptr, DontEnum | OnlyVersion8);
    machine.defineMethod(nodeProto, "appendChild", appendChild);
    machine.defineMethod(nodeProto, "insertBefore", insertBefore);
    machine.defineMethod(nodeProto, "removeNode", removeNode);
    machine.defineMethod(nodeProto, "cloneNode", cloneNode);
    machine.defineMethod(nodeProto, "hasChildNodes", hasChildNodes);
    machine.defineMethod(nodeProto, "toString", nodeToString);
    machine.defineMethod(nodeProto, "getNamespaceForPrefix", getNamespaceForPrefix);
    machine.defineMethod(nodeProto, "getPrefixForNamespace", getPrefixForNamespace);
    // defineMethod takes no flags, so the two namespace methods receive OnlyVersion8 afterwards
    // through their properties, which the calls just above made.
    for (const char* name : {"getNamespaceForPrefix", "getPrefixForNamespace"})
        nodeProto->properties().find(machine.key(name))->flags |= OnlyVersion8;
    machine.define(machine.global(), "XMLNode", Value(static_cast<Object*>(nodeClass)));

    Object* xmlProto = machine.newObject();
    // XML documents reach every node accessor and method through this link, which is why nodeOf
    // accepts them.
    xmlProto->setPrototype(nodeProto);
    NativeFunction* xmlClass = machine.newClass(xmlProto, nothing, xmlConstruct);
    machine.defineMethod(xmlProto, "parseXML", parseXML);
    machine.defineMethod(xmlProto, "createElement", createElement);
    machine.defineMethod(xmlProto, "createTextNode", createTextNode);
    machine.defineMethod(xmlProto, "load", loadFails);
    machine.defineMethod(xmlProto, "sendAndLoad", loadFails);
    machine.defineMethod(xmlProto, "send", sendFails);
    machine.defineMethod(xmlProto, "onData", onData);
    machine.defineMethod(xmlProto, "onLoad", nothing);
    machine.defineMethod(xmlProto, "addRequestHeader", nothing);
    machine.defineMethod(xmlProto, "getBytesLoaded", noBytes);
    machine.defineMethod(xmlProto, "getBytesTotal", noBytes);
    // On the prototype, so that `XML.prototype.ignoreWhite = true` serves every document.
    machine.define(xmlProto, "ignoreWhite", Value(false));
    machine.define(xmlProto, "contentType", Value("application/x-www-form-urlencoded"));
    machine.define(machine.global(), "XML", Value(static_cast<Object*>(xmlClass)));
}

}  // namespace player::script
