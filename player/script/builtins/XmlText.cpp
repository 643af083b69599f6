/*
 * Parses XML text into a flat list of nodes in one forward pass, and converts between
 * entity-escaped and plain text. parse wraps the input in a Parser whose run loop moves a single
 * cursor, pos_, through the text. At each step it hands anything starting with '<' to markup and
 * everything else to characters, stopping at the end or at the first error status. Open elements
 * are kept as a stack of indices into the output list, so each new node's parent is the innermost
 * open element, and a matching end tag pops it. decodeEntities serves both text runs and attribute
 * values, and escape goes the other way for output.
 */
#include "player/script/builtins/XmlText.h"

#include <cstdint>
#include <cstdlib>

namespace player::script::xml {

namespace {

// Only these four characters count as white space; any other control character is content.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Empty text also counts as all space.
bool allSpace(std::string_view text) {
    for (char c : text)
        if (!isSpace(c)) return false;
    return true;
}

// Writes the code point as one to four bytes, chosen by its range. For example, 0xE9 falls below
// 0x800 and becomes 0xC3 0xA9. The only caller passes codes from 1 to 0x10FFFF.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A numeric character reference's code ("#65", "#x41"); 0 when it is none.
std::uint32_t numericReference(std::string_view body) {
    // Needs the '#' and at least one more character, so "#" alone and "" are rejected.
    if (body.size() < 2 || body[0] != '#') return 0;
    bool hex = body[1] == 'x' || body[1] == 'X';
    std::string_view digits = body.substr(hex ? 2 : 1);
    // Capping the digits at eight keeps the sum inside 32 bits: the largest values are 0xFFFFFFFF
    // in hex and 99,999,999 in decimal.
    if (digits.empty() || digits.size() > 8) return 0;
    std::uint32_t code = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return 0;
        // For "#x41" the digits are "41", giving 4*16+1 = 65.
        code = code * (hex ? 16 : 10) + d;
    }
    // Codes above 0x10FFFF come back as 0, which callers read as "not a reference". So "&#0;" also
    // stays as written, because 0 doubles as the failure value.
    return code <= 0x10FFFF ? code : 0;
}

class Parser {
public:
    Parser(std::string_view text, bool ignoreWhite) : text_(text), ignoreWhite_(ignoreWhite) {}

    // Every node parsed before the first error stays in the result.
    ParsedDocument run() {
        while (pos_ < text_.size() && doc_.status == status::Ok) {
            if (text_[pos_] == '<') markup();
            else characters();
        }
        // Elements still open at the end of the input count as unclosed, but only when no earlier
        // error was recorded.
        if (doc_.status == status::Ok && !open_.empty()) doc_.status = status::StartWithoutEnd;
        return std::move(doc_);
    }

private:
    // substr clamps at the end of the text, so a pattern longer than what remains simply fails to
    // match.
    bool at(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }
    int parent() const { return open_.empty() ? -1 : open_.back(); }

    void addText(std::string value) {
        ParsedNode node;
        node.element = false;
        node.value = std::move(value);
        node.parent = parent();
        doc_.nodes.push_back(std::move(node));
    }

    // A run always holds at least one character, because run sends a '<' to markup. The run goes
    // up to the next '<' or to the end of the input.
    void characters() {
        std::size_t end = text_.find('<', pos_);
        if (end == std::string_view::npos) end = text_.size();
        std::string_view raw = text_.substr(pos_, end - pos_);
        pos_ = end;
        // Only runs made entirely of white space are dropped; mixed runs keep their spaces as
        // written.
        if (ignoreWhite_ && allSpace(raw)) return;
        addText(decodeEntities(raw));
    }

    // Skips to just past `close`; false (and the status) when it never comes.
    bool skipPast(std::string_view close, int failure) {
        std::size_t end = text_.find(close, pos_);
        if (end == std::string_view::npos) {
            doc_.status = failure;
            return false;
        }
        pos_ = end + close.size();
        return true;
    }

    // The order of these tests matters. "<!--" and "<![CDATA[" must be checked before the bare
    // "<!", or comments and CDATA sections would be read as a DOCTYPE.
    void markup() {
        std::size_t start = pos_;
        if (at("<!--")) {
            pos_ += 4;
            skipPast("-->", status::CommentNotClosed);
        } else if (at("<![CDATA[")) {
            pos_ += 9;
            std::size_t body = pos_;
            // The body stops three characters before pos_, which leaves out "]]>". It is kept raw
            // with no entity decoding, so "<![CDATA[a&amp;]]>" gives the text "a&amp;".
            if (skipPast("]]>", status::CdataNotClosed)) addText(std::string(text_.substr(body, pos_ - 3 - body)));
        } else if (at("<!")) {
            docType(start);
        } else if (at("<?")) {
            pos_ += 2;
            // Every "<?...?>" counts as the declaration. A later one replaces the earlier one, and
            // the delimiters are kept.
            if (skipPast("?>", status::DeclarationNotClosed)) {
                doc_.hasXmlDecl = true;
                doc_.xmlDecl = text_.substr(start, pos_ - start);
            }
        } else if (at("</")) {
            endTag();
        } else {
            startTag();
        }
    }

    // <!DOCTYPE ...>, whose internal subset in brackets may hold '>'.
    void docType(std::size_t start) {
        // A '>' inside brackets is ignored: in "<!DOCTYPE r [<!ELEMENT r ANY>]>" the inner '>' is
        // met at depth 1, and only the last one ends the declaration. A ']' at depth 0 is skipped.
        int depth = 0;
        for (pos_ += 2; pos_ < text_.size(); ++pos_) {
            char c = text_[pos_];
            if (c == '[') ++depth;
            else if (c == ']' && depth > 0) --depth;
            else if (c == '>' && depth == 0) {
                ++pos_;
                doc_.hasDocType = true;
                doc_.docTypeDecl = text_.substr(start, pos_ - start);
                return;
            }
        }
        doc_.status = status::DoctypeNotClosed;
    }

    // Stops at white space, '>', '/', '=' or the end of the text, so the result may be empty, for
    // example at "<>" or "< a>".
    std::string_view name() {
        std::size_t start = pos_;
        while (pos_ < text_.size() && !isSpace(text_[pos_]) && text_[pos_] != '>' && text_[pos_] != '/' &&
               text_[pos_] != '=')
            ++pos_;
        return text_.substr(start, pos_ - start);
    }

    void skipSpace() {
        while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
    }

    void endTag() {
        pos_ += 2;
        std::size_t end = text_.find('>', pos_);
        if (end == std::string_view::npos) {
            doc_.status = status::MalformedElement;
            return;
        }
        std::string_view closing = text_.substr(pos_, end - pos_);
        while (!closing.empty() && isSpace(closing.back())) closing.remove_suffix(1);
        pos_ = end + 1;
        if (open_.empty()) {
            doc_.status = status::EndWithoutStart;
        } else if (doc_.nodes[open_.back()].name != closing) {
            doc_.status = status::StartWithoutEnd;
        } else {
            open_.pop_back();
        }
    }

    void startTag() {
        ++pos_;
        ParsedNode node;
        node.name = name();
        // The parent is taken before this node is pushed, so it is the enclosing element, never
        // the node itself.
        node.parent = parent();
        if (node.name.empty()) {
            doc_.status = status::MalformedElement;
            return;
        }
        for (;;) {
            skipSpace();
            if (pos_ >= text_.size()) break;
            if (text_[pos_] == '>') {
                ++pos_;
                // The index is taken before push_back, so it equals the slot the node is about to
                // fill.
                open_.push_back(static_cast<int>(doc_.nodes.size()));
                doc_.nodes.push_back(std::move(node));
                return;
            }
            // A self-closing element is never put on the open stack, so it needs no end tag.
            if (at("/>")) {
                pos_ += 2;
                doc_.nodes.push_back(std::move(node));
                return;
            }
            std::string_view attribute = name();
            skipSpace();
            // An attribute with no "=value", such as "<a b>", makes the element malformed.
            if (attribute.empty() || pos_ >= text_.size() || text_[pos_] != '=') break;
            ++pos_;
            skipSpace();
            if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\'')) break;
            // Either kind of quote may be used. The value ends at the next quote of the same kind,
            // so the other kind may appear inside it.
            char quote = text_[pos_++];
            std::size_t end = text_.find(quote, pos_);
            if (end == std::string_view::npos) {
                doc_.status = status::AttributeNotClosed;
                return;
            }
            // Duplicate attribute names are all kept, in document order.
            node.attributes.emplace_back(attribute, decodeEntities(text_.substr(pos_, end - pos_)));
            pos_ = end + 1;
        }
        // Reached through break when the input ends inside the tag or an attribute is not in
        // name="value" form.
        doc_.status = status::MalformedElement;
    }

    std::string_view text_;
    bool ignoreWhite_;
    std::size_t pos_ = 0;
    std::vector<int> open_;  // the elements not yet closed, innermost last
    ParsedDocument doc_;
};

}  // namespace

ParsedDocument parse(std::string_view text, bool ignoreWhite) { return Parser(text, ignoreWhite).run(); }

std::string decodeEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t semicolon;
        // A '&' is treated as a reference only when a ';' follows within 12 characters, which
        // allows a body of up to 11 characters. Any other '&' is copied as is.
        if (text[i] != '&' || (semicolon = text.find(';', i)) == std::string_view::npos || semicolon - i > 12) {
            out += text[i];
            continue;
        }
        std::string_view body = text.substr(i + 1, semicolon - i - 1);
        // Decoding takes one pass, so "&amp;lt;" becomes "&lt;" and is not decoded again.
        if (body == "lt") out += '<';
        else if (body == "gt") out += '>';
        else if (body == "amp") out += '&';
        else if (body == "quot") out += '"';
        else if (body == "apos") out += '\'';
        else if (std::uint32_t code = numericReference(body)) appendUtf8(out, code);
        else {
            // For an unknown name such as "&nbsp;", only the '&' is emitted here. Scanning resumes
            // right after it, so the rest of the name is copied verbatim.
            out += '&';
            continue;
        }
        // The loop's ++i then steps past the ';'.
        i = semicolon;
    }
    return out;
}

// Works byte by byte, so the bytes of multi-byte UTF-8 characters pass through unchanged.
std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace player::script::xml
