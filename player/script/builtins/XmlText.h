#pragma once
// The text side of ActionScript's XML class: a lenient parser in the manner
// of the reference player (comments dropped, CDATA kept as text, the XML
// declaration and DOCTYPE kept verbatim, a status code for the first error)
// and the escaping its toString uses. No script objects here: the parser
// gives a flat list of nodes in document order, so neither parsing nor
// building the objects recurses, however deep the input nests.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace player::script::xml {

// XML.status, as the reference player numbers its errors.
namespace status {
inline constexpr int Ok = 0, CdataNotClosed = -2, DeclarationNotClosed = -3, DoctypeNotClosed = -4,
                     CommentNotClosed = -5, MalformedElement = -6, AttributeNotClosed = -8, StartWithoutEnd = -9,
                     EndWithoutStart = -10;
}

struct ParsedNode {
    bool element = true;  // otherwise text (character data or CDATA)
    std::string name;     // elements only
    std::string value;    // text only, entities decoded
    std::vector<std::pair<std::string, std::string>> attributes;  // in document order, values decoded
    int parent = -1;  // index of the enclosing element in ParsedDocument::nodes; -1 at the top level
};

struct ParsedDocument {
    int status = status::Ok;
    // Parents come before their children; siblings keep their order.
    std::vector<ParsedNode> nodes;
    bool hasXmlDecl = false, hasDocType = false;
    std::string xmlDecl, docTypeDecl;
};

// What parsed before the first error stays in the document, as it does in
// the reference player.
ParsedDocument parse(std::string_view text, bool ignoreWhite);

// &lt; &gt; &amp; &quot; &apos; and numeric references; others kept as written.
std::string decodeEntities(std::string_view text);
// The five characters toString escapes, in text and attribute values alike.
std::string escape(std::string_view text);

}  // namespace player::script::xml
