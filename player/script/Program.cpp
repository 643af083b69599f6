/*
 * Decodes action records lazily and caches them by byte offset: at() looks in index_ and calls
 * decode on a miss, which reads the record with decodeAction and then the fields of Push, Jump,
 * If, StoreRegister and ConstantPool. Decoded instructions live in a deque, so the pointers kept
 * in index_ stay valid as more are added. An offset where no record can be read points at none_,
 * so it is not decoded again. definesFunctions scans the body once and keeps its answer.
 */
#include "player/script/Program.h"

#include <string>

namespace player::script {

namespace {

// What a Push record pushes, as far as it can be read: a value cut short
// ends the list; an unknown type pushes undefined and ends it.
std::vector<PushItem> decodePush(std::span<const std::uint8_t> payload) {
    std::vector<PushItem> items;
    PayloadReader r(payload);
    while (!r.atEnd()) {
        std::uint8_t type = r.u8();
        PushItem item;
        switch (type) {
        case 0: item.value = Value(r.string()); break;
        // Type 1 is a 32-bit float widened to a double.
        case 1: item.value = Value(static_cast<double>(r.f32())); break;
        case 2: item.value = Value::null(); break;
        // Type 3 keeps the default, undefined.
        case 3: break;
        case 4:
            item.kind = PushItem::Register;
            item.index = r.u8();
            break;
        case 5: item.value = Value(r.u8() != 0); break;
        case 6: item.value = Value(r.f64()); break;
        // The 32-bit value is read as signed: 0xFFFFFFFF pushes -1.
        case 7: item.value = Value(static_cast<double>(static_cast<std::int32_t>(r.u32()))); break;
        case 8:
        case 9:
            item.kind = PushItem::Pool;
            // Type 8 reads a one-byte pool index and type 9 a two-byte one; the string itself is
            // looked up when the record runs.
            item.index = type == 8 ? r.u8() : r.u16();
            break;
        default:
            // The unknown type's undefined item is kept, and reading stops there.
            items.push_back(std::move(item));
            return items;
        }
        // A field cut short drops this item and ends the list, so only values that were read in
        // full are pushed.
        if (r.failed()) return items;
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

// The delegated constructor gets an empty span because the new copy cannot be named in the same
// argument list; bytes_ and index_ are then set from the copy.
Program::Program(std::span<const std::uint8_t> bytes)
    : Program(std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()), {}) {
    bytes_ = std::span<const std::uint8_t>(*owner_);
    index_.assign(bytes_.size(), nullptr);
}

Program::Program(std::shared_ptr<const std::vector<std::uint8_t>> owner, std::span<const std::uint8_t> bytes)
    : owner_(std::move(owner)), bytes_(bytes), index_(bytes.size(), nullptr) {}

Instruction* Program::decode(std::size_t offset) {
    // Only offsets inside the bytes reach here (at() answers the rest).
    Instruction in;
    // Marking the offset with none_ makes at() return nullptr for it from now on, without decoding
    // again.
    if (!decodeAction(bytes_, offset, in.action)) {
        index_[offset] = &none_;
        return nullptr;
    }
    switch (in.action.code) {
    case action::Push: in.pushes = decodePush(in.action.payload); break;
    case action::Jump:
    case action::If: {
        PayloadReader r(in.action.payload);
        in.offset = r.s16();
        // failed is set when the payload is too short for the 16-bit branch offset.
        in.failed = r.failed();
        break;
    }
    case action::StoreRegister: {
        PayloadReader r(in.action.payload);
        in.reg = r.u8();
        in.failed = r.failed();
        break;
    }
    case action::ConstantPool: {
        PayloadReader r(in.action.payload);
        std::uint16_t count = r.u16();
        auto pool = std::make_shared<std::vector<Value>>();
        // count comes from the bytes; the loop stops at the first failed read, so a short payload
        // gives a shorter pool.
        pool->reserve(count);
        for (int i = 0; i < count && !r.failed(); ++i) pool->push_back(Value(r.string()));
        in.pool = std::move(pool);
        break;
    }
    default: break;
    }
    // A deque never moves its earlier elements when it grows, which the pointers in index_ and
    // those at() returns rely on.
    Instruction& kept = instructions_.emplace_back(std::move(in));
    index_[offset] = &kept;
    return &kept;
}

bool Program::definesFunctions() {
    // -1 means not yet scanned; 0 and 1 are the kept answer.
    if (definesFunctions_ < 0) {
        definesFunctions_ = 0;
        Action a;
        // Walks the records from offset 0 along each one's next, stopping at the first that cannot
        // be decoded.
        for (std::size_t at = 0; decodeAction(bytes_, at, a); at = a.next)
            if (a.code == action::DefineFunction || a.code == action::DefineFunction2) {
                definesFunctions_ = 1;
                break;
            }
    }
    return definesFunctions_ == 1;
}

}  // namespace player::script
