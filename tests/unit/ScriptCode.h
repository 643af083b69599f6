/*
 * Builds byte sequences of script action records for tests. Each builder method appends to bytes_
 * and returns the Code, so calls chain. A record with a payload carries a code byte, a two-byte
 * little-endian length and the payload, while op writes the code byte alone. Jumps are written
 * with a zero offset and remembered in branches_; bytes() copies the buffer and patches each one
 * from labels_, so a label may come before or after the jump that uses it. Block records resolve
 * their body's bytes first and place them right after the record, outside its stated length.
 */
#pragma once
// Action records written by hand for the script machine's tests: pushes,
// plain records, jumps to labels, and the block records (functions, with,
// try) with their bodies. Labels are local to the Code they are placed in.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace avm {

using Bytes = std::vector<std::uint8_t>;

struct Null {};
struct Undefined {};
struct Reg {
    std::uint8_t n;
};

// One pushed value: a string, a double, an integer, a boolean, null,
// undefined or a register.
struct Item {
    // The constructor picked by the literal's type sets the kind: push({1}) writes an Int,
    // push({1.0}) a Double and push({"x"}) a String. Bool and Register keep their value in number.
    enum Kind { String, Double, Int, Bool, NullValue, UndefinedValue, Register } kind;
    std::string text;
    double number = 0;
    Item(const char* s) : kind(String), text(s) {}
    Item(std::string s) : kind(String), text(std::move(s)) {}
    Item(double d) : kind(Double), number(d) {}
    Item(int i) : kind(Int), number(i) {}
    Item(bool b) : kind(Bool), number(b) {}
    Item(Null) : kind(NullValue) {}
    Item(Undefined) : kind(UndefinedValue) {}
    Item(Reg r) : kind(Register), number(r.n) {}
};

class Code {
public:
    Code& op(std::uint8_t code) {
        bytes_.push_back(code);
        return *this;
    }
    // The length is the payload's size, and only its low 16 bits are written.
    Code& record(std::uint8_t code, const Bytes& payload) {
        bytes_.push_back(code);
        u16(payload.size());
        bytes_.insert(bytes_.end(), payload.begin(), payload.end());
        return *this;
    }
    // All items go into one record, each starting with its kind's tag byte; strings end with a
    // zero byte.
    Code& push(std::initializer_list<Item> items) {
        Bytes p;
        for (const Item& item : items) {
            switch (item.kind) {
            case Item::String:
                p.push_back(0);
                p.insert(p.end(), item.text.begin(), item.text.end());
                p.push_back(0);
                break;
            case Item::Double: {
                p.push_back(6);
                std::uint64_t bits;
                // The double's bits are written high word first, each word little-endian. For
                // example, 1.0 (bits 0x3FF0000000000000) becomes 00 00 F0 3F 00 00 00 00.
                std::memcpy(&bits, &item.number, 8);
                appendU32(p, static_cast<std::uint32_t>(bits >> 32));
                appendU32(p, static_cast<std::uint32_t>(bits));
                break;
            }
            case Item::Int:
                p.push_back(7);
                // The value is truncated to 32 bits and written little-endian, so -1 becomes FF FF
                // FF FF.
                appendU32(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(item.number)));
                break;
            case Item::Bool: p.insert(p.end(), {5, static_cast<std::uint8_t>(item.number)}); break;
            case Item::NullValue: p.push_back(2); break;
            case Item::UndefinedValue: p.push_back(3); break;
            case Item::Register: p.insert(p.end(), {4, static_cast<std::uint8_t>(item.number)}); break;
            }
        }
        return record(0x96, p);
    }
    Code& label(const std::string& name) {
        // Marks the position where the next record will start. Placing the same name again
        // replaces it.
        labels_[name] = bytes_.size();
        return *this;
    }
    Code& jump(const std::string& to) { return branch(0x99, to); }
    Code& ifTrue(const std::string& to) { return branch(0x9D, to); }

    // DefineFunction: the body follows the record.
    Code& function(const std::string& name, const std::vector<std::string>& params, const Code& body) {
        // The payload holds the name, the parameter count, the zero-terminated names and the
        // body's size. The body itself follows the record.
        Bytes p = str(name);
        appendU16(p, params.size());
        for (const auto& param : params) append(p, str(param));
        Bytes b = body.bytes();
        appendU16(p, b.size());
        record(0x9B, p);
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    // DefineFunction2: params are (register, name); register 0 keeps it a variable.
    Code& function2(const std::string& name, std::uint8_t registers, std::uint16_t flags,
                    const std::vector<std::pair<std::uint8_t, std::string>>& params, const Code& body) {
        // The layout matches function, plus the register count and flags before the parameters,
        // and a register byte before each name.
        Bytes p = str(name);
        appendU16(p, params.size());
        p.push_back(registers);
        appendU16(p, flags);
        for (const auto& [reg, param] : params) {
            p.push_back(reg);
            append(p, str(param));
        }
        Bytes b = body.bytes();
        appendU16(p, b.size());
        record(0x8E, p);
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    Code& with(const Code& body) {
        Bytes b = body.bytes();
        // The only payload is the body's size.
        Bytes p;
        appendU16(p, b.size());
        record(0x94, p);
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    // Try with a catch into a variable (empty name: no catch block) and an
    // optional finally block.
    Code& tryCatch(const Code& body, const std::string& catchName, const Code& catchBody, const Code* finallyBody) {
        Bytes t = body.bytes(), c = catchBody.bytes(), f = finallyBody ? finallyBody->bytes() : Bytes();
        Bytes p;
        // Bit 0 is set when a catch name is given and bit 1 when a finally body is given, so
        // catching into "e" with a finally gives 3. The catch body's bytes are written and counted
        // even when the name is empty.
        p.push_back(static_cast<std::uint8_t>((catchName.empty() ? 0 : 1) | (finallyBody ? 2 : 0)));
        appendU16(p, t.size());
        appendU16(p, c.size());
        appendU16(p, f.size());
        append(p, str(catchName));
        record(0x8F, p);
        for (const Bytes* part : {&t, &c, &f}) bytes_.insert(bytes_.end(), part->begin(), part->end());
        return *this;
    }

    // Shorthands for the common records.
    Code& trace() { return op(0x26); }
    Code& getVariable() { return op(0x1C); }
    Code& setVariable() { return op(0x1D); }
    Code& getMember() { return op(0x4E); }
    Code& setMember() { return op(0x4F); }
    Code& callFunction() { return op(0x3D); }
    Code& callMethod() { return op(0x52); }
    Code& newObject() { return op(0x40); }
    Code& pop() { return op(0x17); }
    Code& ret() { return op(0x3E); }
    // Another piece's records after these (its branches stay within it).
    Code& append(const Code& piece) {
        // piece.bytes() resolves the piece's own labels first. Because offsets are relative, its
        // jumps stay correct wherever the piece lands, but they cannot reach this Code's labels.
        Bytes b = piece.bytes();
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    // push name; getVariable; trace
    Code& traceVariable(const std::string& name) { return push({name}).getVariable().trace(); }

    Bytes bytes() const {
        Bytes out = bytes_;
        // Each offset counts from the end of the 5-byte branch record (code byte, length, two
        // offset bytes). A branch at 10 to a label at 30 gets 30 − 15 = 15, written 0F 00; a label
        // at 4 gives −11, written F5 FF. A name with no label aims at position 0x7FFF.
        for (const auto& [at, name] : branches_) {
            auto it = labels_.find(name);
            long target = it == labels_.end() ? 0x7FFF : static_cast<long>(it->second);
            long offset = target - static_cast<long>(at + 5);
            out[at + 3] = static_cast<std::uint8_t>(offset);
            out[at + 4] = static_cast<std::uint8_t>(offset >> 8);
        }
        return out;
    }

private:
    Code& branch(std::uint8_t code, const std::string& to) {
        // The position is taken before writing, so it points at the code byte and the offset lands
        // at +3 and +4.
        branches_.emplace_back(bytes_.size(), to);
        return record(code, {0, 0});
    }
    void u16(std::size_t v) { appendU16(bytes_, v); }
    // Little-endian; only the low 16 bits are kept.
    static void appendU16(Bytes& b, std::size_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    static void appendU32(Bytes& b, std::uint32_t v) {
        // Little-endian, lowest byte first.
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    static void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
    static Bytes str(const std::string& s) {
        Bytes b(s.begin(), s.end());
        b.push_back(0);
        return b;
    }

    Bytes bytes_;
    // Maps each label name to a byte position within this Code only.
    std::map<std::string, std::size_t> labels_;
    // Holds the position of each branch record with the label it targets.
    std::vector<std::pair<std::size_t, std::string>> branches_;
};

}  // namespace avm
