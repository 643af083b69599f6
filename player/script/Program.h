#pragma once
// A block's or function body's action records, each decoded once: the first
// time execution reaches a record's offset its fields are read (with every
// length checked, as Actions.h does) and kept, so a loop's later turns only
// look them up. A jump may land anywhere, even inside a record: what is
// decoded at an offset depends only on the bytes and that offset, so any
// offset gives what decoding there afresh would.

#include "player/script/Actions.h"
#include "player/script/Value.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace player::script {

using ConstantPool = std::shared_ptr<const std::vector<Value>>;

// One value of a Push record: made once when it is a constant; a register or
// a constant pool entry is read when the record runs.
struct PushItem {
    enum Kind : std::uint8_t { Constant, Register, Pool };
    Kind kind = Constant;
    std::uint16_t index = 0;
    Value value;
};

class Program;

struct Instruction {
    Action action;  // code, payload, where the next record starts
    // Jump and If: the branch; StoreRegister: the register. failed: the
    // payload was too short for it (the block ends, or the record does nothing).
    std::int16_t offset = 0;
    std::uint8_t reg = 0;
    bool failed = false;
    // Push: the values up to the first that cannot be read.
    std::vector<PushItem> pushes;
    // ConstantPool: its strings.
    ConstantPool pool;
    // DefineFunction and DefineFunction2: the body, made when first defined.
    std::shared_ptr<Program> body;
};

class Program {
public:
    // A program of its own copy of the bytes.
    explicit Program(std::span<const std::uint8_t> bytes);
    // A part of another program's bytes (a function body), sharing them.
    Program(std::shared_ptr<const std::vector<std::uint8_t>> owner, std::span<const std::uint8_t> bytes);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    std::span<const std::uint8_t> bytes() const { return bytes_; }
    const std::shared_ptr<const std::vector<std::uint8_t>>& owner() const { return owner_; }

    // The record at offset; nullptr when the bytes end before it does.
    // Records stay where they are while the program lives.
    Instruction* at(std::size_t offset) {
        if (offset >= index_.size()) return nullptr;
        if (Instruction* in = index_[offset]) return in == &none_ ? nullptr : in;
        return decode(offset);
    }

    // Whether the code defines functions (closures may keep its scope).
    bool definesFunctions();

private:
    Instruction* decode(std::size_t offset);

    std::shared_ptr<const std::vector<std::uint8_t>> owner_;
    std::span<const std::uint8_t> bytes_;
    // Per offset: its record; null when not yet decoded, &none_ when there is none.
    std::vector<Instruction*> index_;
    std::deque<Instruction> instructions_;
    Instruction none_;
    int definesFunctions_ = -1;
};

}  // namespace player::script
