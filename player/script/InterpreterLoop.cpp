// The dispatch loop: runs action records of one activation, and the
// pieces of it that are not calls or names.

#include "player/script/InterpreterParts.h"

#include "player/script/Actions.h"
#include "player/script/Strings.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace player::script {

namespace {

// GetProperty and SetProperty index this table: 0 is _x and 21 is _ymouse.
const char* const kPropertyNames[] = {
    "_x",         "_y",        "_xscale",    "_yscale",   "_currentframe", "_totalframes",  "_alpha",
    "_visible",   "_width",    "_height",    "_rotation", "_target",       "_framesloaded", "_name",
    "_droptarget", "_url",     "_highquality", "_focusrect", "_soundbuftime", "_quality",    "_xmouse",
    "_ymouse",
};

}  // namespace

// ---------------------------------------------------------------- variables

// A register of the activation; a DefineFunction2 body's registers past its
// own count are the global ones. nullptr for none.
Value* Interpreter::registerSlot(Activation& act, unsigned reg) {
    // A function that is not DefineFunction2, or a block with no function, has exactly its own
    // registers. Any higher number has no slot.
    if (reg < act.registers->size()) return &(*act.registers)[reg];
    if (act.callee && act.callee->version2 && reg < globalRegisters_.size()) return &globalRegisters_[reg];
    return nullptr;
}

// A call that returns to a block whose own clip has meanwhile left the
// display list ends the block (or function), as in the reference player.
std::size_t Interpreter::halt(Activation& act) {
    // kStop ends every execute level of this activation. Each level returns it at once, and With
    // and Try pass it on.
    act.result = Value();
    act.returned = true;
    return kStop;
}

// ---------------------------------------------------------------- helpers

// A property's number; -1 (none) for what is not a number.
int Interpreter::propertyIndex(const Value& index) {
    // "3" gives 3 (_yscale); text that reads as NaN gives -1, which both accessors treat as no
    // property.
    const double n = m_.toNumber(index);
    return std::isnan(n) ? -1 : clampedInt(n);
}

Value Interpreter::getProperty(Activation& act, Object* clip, int index) {
    (void)act;
    // An index outside the table or a missing clip reads undefined. A valid index reads the
    // property by name through an ordinary get.
    if (!clip || index < 0 || index >= static_cast<int>(std::size(kPropertyNames))) return {};
    return m_.get(clip, kPropertyNames[index]);
}

void Interpreter::setProperty(Activation& act, Object* clip, int index, const Value& value) {
    (void)act;
    if (!clip || index < 0 || index >= static_cast<int>(std::size(kPropertyNames))) return;
    m_.set(clip, kPropertyNames[index], value);
}

void Interpreter::enumerate(Activation& act, const Value& target, bool) {
    (void)act;
    // The null pushed first marks the end of the names for the enumerating loop. A non-object
    // enumerates nothing but still leaves that marker.
    push(Value::null());
    Object* object = target.asObject();
    if (!object) return;
    std::vector<std::string> names;
    m_.enumerableNames(object, names);
    // The loop pops them: the last pushed comes out first.
    for (auto it = names.rbegin(); it != names.rend(); ++it) push(Value(std::move(*it)));
}

// After the record come three blocks in a row: try, catch, finally. With the body at 50 and sizes
// 10, 5 and 8, try is [50,60), catch is [60,65) and finally is [65,73). The return value is where
// execution continues, or kStop.
std::size_t Interpreter::runTry(Activation& act, std::span<const std::uint8_t> payload, std::size_t bodyStart) {
    PayloadReader r(payload);
    std::uint8_t flags = r.u8();
    std::size_t trySize = r.u16(), catchSize = r.u16(), finallySize = r.u16();
    // Flag bits: 1 is catch, 2 is finally, 4 is catch variable in a register.
    bool catchInRegister = flags & 4, hasFinally = flags & 2, hasCatch = flags & 1;
    // A block the flags leave out takes no room, whatever its size says:
    // the next block starts where it would have.
    if (!hasCatch) catchSize = 0;
    if (!hasFinally) finallySize = 0;
    std::string_view catchName;
    std::uint8_t catchRegister = 0;
    if (catchInRegister)
        catchRegister = r.u8();
    else
        catchName = r.string();
    const std::size_t size = act.code->bytes().size();
    std::size_t tryStart = std::min(bodyStart, size), tryEnd = std::min(tryStart + trySize, size);
    std::size_t catchEnd = std::min(tryEnd + catchSize, size), finallyEnd = std::min(catchEnd + finallySize, size);

    std::size_t pos = kStop;
    bool pending = false;
    ScriptThrow thrown;
    // Binds the caught value to a register, a local, or (in a block without locals) a variable. A
    // throw from the catch block is held for the finally block if there is one. Reaching the catch
    // block's end is recorded as finallyEnd, which the code below reads as an ordinary finish.
    auto runCatch = [&](const Value& value) {
        if (catchInRegister) {
            if (Value* slot = registerSlot(act, catchRegister)) *slot = value;
        } else if (act.locals) {
            act.locals->properties().add(m_.key(catchName), catchName).value = value;
        } else {
            setVariable(act, catchName, value);
        }
        try {
            pos = execute(act, tryEnd, catchEnd);
        } catch (ScriptThrow& again) {
            if (!hasFinally) throw;
            pending = true;
            thrown = again;
        }
        if (pos == catchEnd) pos = finallyEnd;
    };
    try {
        pos = execute(act, tryStart, tryEnd);
        // A call in the block whose finally returned over a throw: the
        // throw's mark outlives it, and the block's end takes it for one
        // with no value.
        if (pos == tryEnd && discardedThrow_ && hasCatch) {
            discardedThrow_ = false;
            runCatch(Value());
        } else if (pos == tryEnd) {
            pos = finallyEnd;
        }
    } catch (ScriptThrow& t) {
        // Without a catch block, the throw waits for the finally block and is raised again after
        // it.
        if (hasCatch) {
            runCatch(t.value);
        } else {
            pending = true;
            thrown = t;
        }
    }
    // A jump out of the try or catch block leaves the statement there,
    // without its finally block.
    if (!pending && !act.returned && pos != finallyEnd) return pos;
    if (hasFinally) {
        // The finally block runs with returned cleared so that a return inside it can be seen.
        // Otherwise the earlier return state and result are put back.
        bool returned = act.returned;
        Value result = act.result;
        act.returned = false;
        std::size_t after = execute(act, catchEnd, finallyEnd);
        if (act.returned) {  // a return in finally wins
            if (pending) discardedThrow_ = true;
            return kStop;
        }
        act.returned = returned;
        act.result = result;
        if (pending) throw thrown;
        // A jump out of the finally block continues at its target.
        if (after != finallyEnd) return after;
    } else if (pending) {
        throw thrown;
    }
    if (act.returned) return kStop;
    return finallyEnd;
}

// ---------------------------------------------------------------- the loop

std::size_t Interpreter::execute(Activation& act, std::size_t start, std::size_t end) {
    // Each nested block (With, Try, this loop) counts against kNestingLimit while it runs.
    if (nesting_ >= kNestingLimit) throw ScriptAbort{"blocks nested too deeply"};
    Counter nested(nesting_);
    Program& program = *act.code;
    const auto code = program.bytes();
    const int version = m_.version();
    std::size_t pos = start;
    // The loop runs while pos stays inside [start, end). A jump outside that range ends this level
    // and returns the target, so the enclosing With or Try resumes there.
    while (pos >= start && pos < end) {
        Instruction* in = program.at(pos);
        // A missing record or an End record stops the whole activation.
        if (!in || in->action.code == action::End) return kStop;
        const Action& a = in->action;
        checkLimits();
        // By default the next record is the one right after this one. Jumps, skips and block
        // actions change next.
        std::size_t next = a.next;
        switch (a.code) {
        // ------------------------------------------------ timeline
        case action::NextFrame:
            if (auto* c = asClip(timeline(act))) c->nextFrame();
            break;
        case action::PrevFrame:
            if (auto* c = asClip(timeline(act))) c->prevFrame();
            break;
        case action::Play:
            if (auto* c = asClip(timeline(act))) c->play();
            break;
        case action::Stop:
            if (auto* c = asClip(timeline(act))) c->stop();
            break;
        case action::ToggleQuality:
            m_.host().toggleQuality();
            break;
        case action::StopSounds:
            m_.host().stopSounds();
            break;
        case action::GotoFrame: {
            PayloadReader r(a.payload);
            int frame = r.u16();
            // The payload's frame counts from 0 while gotoFrame counts from 1, so 0 goes to frame
            // 1.
            if (auto* c = asClip(timeline(act))) c->gotoFrame(frame + 1, false);
            break;
        }
        case action::GotoLabel: {
            PayloadReader r(a.payload);
            std::string_view label = r.string();
            if (auto* c = asClip(timeline(act))) c->gotoLabel(label, false, 0);
            break;
        }
        case action::GotoFrame2: {
            PayloadReader r(a.payload);
            std::uint8_t flags = r.u8();
            // Flag bit 1 means play after the jump; bit 2 means a 16-bit bias follows.
            int bias = (flags & 2) ? r.u16() : 0;
            bool play = flags & 1;
            Value frame = pop(act);
            gotoFrameValue(act, frame, bias, play);
            break;
        }
        case action::WaitForFrame: {
            PayloadReader r(a.payload);
            int frame = r.u16();
            int skip = r.u8();
            auto* c = asClip(timeline(act));
            // The frame counts from 0, so waiting for frame 9 needs 10 frames loaded. Until then,
            // the next skip records are jumped over.
            if (c && frame + 1 > c->framesLoaded()) next = skipActions(code, next, skip);
            break;
        }
        case action::WaitForFrame2: {
            PayloadReader r(a.payload);
            int skip = r.u8();
            Value frame = pop(act);
            auto* c = asClip(timeline(act));
            // Only a number is compared, without the +1 adjustment. Any other value never skips.
            if (c && frame.isNumber() && number(frame) > c->framesLoaded())
                next = skipActions(code, next, skip);
            break;
        }
        case action::SetTarget: {
            PayloadReader r(a.payload);
            setTarget(act, r.string());
            break;
        }
        case action::SetTarget2: {
            // A clip is found again by its path (the first clip of its name
            // there); anything else names one by its text.
            Value t = pop(act);
            if (auto* clip = asClip(t.asObject())) {
                std::string path = clip->path(false);
                act.target = path.empty() ? nullptr : targetFromPath(act, path);
            } else {
                setTarget(act, m_.toString(t));
            }
            break;
        }
        case action::GetURL: {
            PayloadReader r(a.payload);
            std::string_view url = r.string();
            std::string_view target = r.string();
            m_.host().getURL(url, target, 0);
            break;
        }
        case action::GetURL2: {
            PayloadReader r(a.payload);
            std::uint8_t flags = r.u8();
            std::string target = m_.toString(pop(act));
            std::string url = m_.toString(pop(act));
            // The top two bits of the flags go to getURL as its third argument.
            m_.host().getURL(url, target, flags >> 6);
            break;
        }
        case action::FSCommand2: {
            // Pops the count and then up to that many arguments, never below this frame's base.
            // Nothing else is done with them.
            int count = clampedInt(number(pop(act)));
            for (int i = 0; i < count && stack_.size() > act.stackBase; ++i) pop(act);
            break;
        }
        case action::Call: {
            Value frame = pop(act);
            std::string text = m_.toString(frame);
            Object* clip = timeline(act);
            std::string_view f = text;
            // "/a/b:5" calls frame "5" of the clip at /a/b. Without a colon, the current
            // timeline's frame is called.
            std::size_t colon = f.rfind(':');
            if (colon != std::string_view::npos) {
                clip = targetFromPath(act, f.substr(0, colon));
                f = f.substr(colon + 1);
            }
            if (auto* c = asClip(clip)) c->callFrame(m_, f);
            if (originalRemoved(act)) return halt(act);
            break;
        }

        // ------------------------------------------------ stack and values
        case action::Push:
            pushValues(act, *in);
            break;
        case action::Pop:
            pop(act);
            break;
        case action::PushDuplicate: {
            // On an empty frame stack this pushes undefined.
            Value v = stack_.size() > act.stackBase ? stack_.back() : Value();
            push(v);
            break;
        }
        case action::StackSwap: {
            Value a1 = pop(act), a2 = pop(act);
            push(std::move(a1));
            push(std::move(a2));
            break;
        }
        case action::ConstantPool:
            // Pool pushes after this record index into the new pool.
            act.pool = in->pool;
            break;
        case action::StoreRegister: {
            // The top value is copied, not popped. A record that failed to decode, or a register
            // with no slot, stores nothing.
            Value* slot = in->failed ? nullptr : registerSlot(act, in->reg);
            if (slot) *slot = stack_.size() > act.stackBase ? stack_.back() : Value();
            break;
        }

        // ------------------------------------------------ arithmetic (version 4)
        case action::Add: {
            // The left operand converts first (valueOf calls show the order).
            Value right = pop(act);
            // The right operand is popped first but converted second.
            double a1 = number(pop(act)), b = number(right);
            push(Value(a1 + b));
            break;
        }
        case action::Subtract: {
            double b = number(pop(act)), a1 = number(pop(act));
            push(Value(a1 - b));
            break;
        }
        case action::Multiply: {
            double b = number(pop(act)), a1 = number(pop(act));
            push(Value(a1 * b));
            break;
        }
        case action::Divide: {
            double b = number(pop(act)), a1 = number(pop(act));
            // Before version 5, dividing by zero gives the text "#ERROR#". From version 5 on, it
            // gives an infinity or NaN as double division does.
            if (b == 0 && version < 5)
                push(Value("#ERROR#"));
            else
                push(Value(a1 / b));
            break;
        }
        case action::Modulo: {
            double b = number(pop(act)), a1 = number(pop(act));
            // fmod keeps the dividend's sign: -7 % 3 is -1.
            push(Value(std::fmod(a1, b)));
            break;
        }
        case action::Equals: {
            double b = number(pop(act)), a1 = number(pop(act));
            // logical gives 1 or 0 before version 5 and a boolean from version 5 on.
            push(logical(a1 == b));
            break;
        }
        case action::Less: {
            Value right = pop(act);
            double a1 = number(pop(act)), b = number(right);
            push(logical(a1 < b));
            break;
        }
        case action::And: {
            // Both operands were already evaluated by earlier records, so nothing short-circuits
            // here.
            bool b = m_.toBoolean(pop(act)), a1 = m_.toBoolean(pop(act));
            push(logical(a1 && b));
            break;
        }
        case action::Or: {
            bool b = m_.toBoolean(pop(act)), a1 = m_.toBoolean(pop(act));
            push(logical(a1 || b));
            break;
        }
        case action::Not:
            push(logical(!m_.toBoolean(pop(act))));
            break;
        case action::ToInteger:
            // A 32-bit integer: infinities and NaN are 0, 2^31 wraps.
            push(Value(m_.toInt32(pop(act))));
            break;

        // ------------------------------------------------ strings (version 4)
        case action::StringEquals: {
            // Strings compare byte by byte, as std::string does.
            std::string b = m_.toString(pop(act)), a1 = m_.toString(pop(act));
            push(logical(a1 == b));
            break;
        }
        case action::StringLess: {
            std::string b = m_.toString(pop(act)), a1 = m_.toString(pop(act));
            push(logical(a1 < b));
            break;
        }
        case action::StringGreater: {
            std::string b = m_.toString(pop(act)), a1 = m_.toString(pop(act));
            push(logical(a1 > b));
            break;
        }
        case action::StringAdd: {
            std::string b = m_.toString(pop(act)), a1 = m_.toString(pop(act));
            push(Value(a1 + b));
            break;
        }
        // Before version 6 text is bytes of the system's code page, whose
        // characters (Latin-1's) are single bytes: the multibyte actions count
        // bytes as the others do.
        case action::StringLength:
        case action::MBStringLength: {
            std::string s = m_.toString(pop(act));
            bool chars = version >= 6;
            // From version 6 on, characters are counted with strings::length. Before that, bytes
            // are counted.
            push(Value(static_cast<double>(chars ? strings::length(s) : s.size())));
            break;
        }
        case action::StringExtract:
        case action::MBStringExtract: {
            // Pop order: count on top, then index, then the string.
            double count = number(pop(act)), index = number(pop(act));
            std::string s = m_.toString(pop(act));
            bool chars = version >= 6;
            push(Value(strings::extract(s, index, count, chars)));
            break;
        }
        case action::CharToAscii:
        case action::MBCharToAscii: {
            std::string s = m_.toString(pop(act));
            bool chars = version >= 6;
            if (s.empty())
                push(Value(0));
            else
                push(Value(static_cast<double>(chars ? strings::firstCodePoint(s) : static_cast<unsigned char>(s[0]))));
            break;
        }
        case action::AsciiToChar:
        case action::MBAsciiToChar: {
            double n = number(pop(act));
            // The number is truncated toward zero and wraps to 32 bits; a non-finite number gives
            // 0. From version 6 on, the low 16 bits are a code point. Before that, only the low
            // byte counts, so 321 gives the same character as 65.
            std::uint32_t code = std::isfinite(n) ? static_cast<std::uint32_t>(static_cast<std::int64_t>(n)) : 0;
            bool chars = version >= 6;
            // A zero byte ends a string: chr(0) is empty.
            const char byte = static_cast<char>(code & 0xFF);
            push(Value(chars ? strings::fromCodePoint(code & 0xFFFF) : byte ? std::string(1, byte) : std::string()));
            break;
        }

        // ------------------------------------------------ variables and properties
        case action::GetVariable: {
            Value name = pop(act);
            std::string converted;
            // nameOf avoids copying a name that is already a string.
            Value value = getVariable(act, nameOf(name, converted));
            // Before version 5 a clip is no value a variable can give.
            if (m_.version() < 5 && asClip(value.asObject())) value = Value();
            push(std::move(value));
            break;
        }
        case action::SetVariable: {
            Value value = pop(act);
            Value nameValue = pop(act);
            std::string converted;
            setVariable(act, nameOf(nameValue, converted), value);
            break;
        }
        case action::GetProperty: {
            int index = propertyIndex(pop(act));
            Value t = pop(act);
            // The target is an object as given, or text resolved as a clip path.
            Object* clip = t.isObject() ? t.object() : targetFromPath(act, m_.toString(t));
            push(getProperty(act, clip, index));
            break;
        }
        case action::SetProperty: {
            Value value = pop(act);
            int index = propertyIndex(pop(act));
            Value t = pop(act);
            Object* clip = t.isObject() ? t.object() : targetFromPath(act, m_.toString(t));
            setProperty(act, clip, index, value);
            break;
        }
        case action::TargetPath: {
            Value v = pop(act);
            auto* c = asClip(v.asObject());
            // Anything that is not a clip has no path and gives undefined.
            push(c ? Value(c->path(false)) : Value());
            break;
        }
        case action::CloneSprite: {
            Value depth = pop(act);
            std::string name = m_.toString(pop(act));
            Value source = pop(act);
            auto* clip = asClip(source.isObject() ? source.object() : targetFromPath(act, m_.toString(source)));
            // The action's depths count from 16384 (where placed instances end); scripts count from 0.
            // Taken as a 32-bit integer, so that the far ends of the scripts'
            // range (up to 2130690044) stay distinct from what lies beyond it.
            const std::int64_t scriptDepth = std::int64_t{m_.toInt32(depth)} - 16384;
            if (clip)
                m_.host().cloneSprite(*clip, name, static_cast<int>(std::max<std::int64_t>(scriptDepth, INT_MIN)));
            break;
        }
        case action::RemoveSprite: {
            Value t = pop(act);
            auto* clip = asClip(t.isObject() ? t.object() : targetFromPath(act, m_.toString(t)));
            if (clip) m_.host().removeSprite(*clip);
            break;
        }
        case action::StartDrag: {
            Value t = pop(act);
            bool lock = m_.toBoolean(pop(act));
            bool constrain = m_.toBoolean(pop(act));
            double box[4] = {};
            // The four box numbers are on the stack only when constrain is set. They are popped
            // from box[3] down to box[0].
            if (constrain) {
                box[3] = number(pop(act));
                box[2] = number(pop(act));
                box[1] = number(pop(act));
                box[0] = number(pop(act));
            }
            auto* clip = asClip(t.isObject() ? t.object() : targetFromPath(act, m_.toString(t)));
            if (clip) m_.host().startDrag(*clip, lock, constrain ? box : nullptr);
            break;
        }
        case action::EndDrag:
            m_.host().endDrag();
            break;
        case action::Trace: {
            Value v = pop(act);
            m_.trace(v.isUndefined() ? std::string("undefined") : m_.toString(v));
            break;
        }
        case action::RandomNumber: {
            double max = number(pop(act));
            // The maximum is truncated: 5.9 gives a whole number from 0 to 4. A maximum that is
            // not positive, or not finite, gives 0.
            int n = std::isfinite(max) && max > 0 ? static_cast<int>(max) : 0;
            push(Value(n > 0 ? static_cast<double>(std::uniform_int_distribution<int>(0, n - 1)(random_)) : 0.0));
            break;
        }
        case action::GetTime:
            // The host timer is floored to a whole number.
            push(Value(std::floor(m_.host().timer())));
            break;

        // ------------------------------------------------ version 5
        case action::Add2: {
            Value b = pop(act), a1 = pop(act);
            // Two numbers are added directly. Any other pair goes through the machine's add.
            if (a1.isNumber() && b.isNumber()) {
                push(Value(a1.number() + b.number()));
                break;
            }
            push(m_.add(a1, b));
            break;
        }
        case action::Less2: {
            Value b = pop(act), a1 = pop(act);
            if (a1.isNumber() && b.isNumber()) {
                const double x = a1.number(), y = b.number();
                // A NaN on either side gives undefined instead of false.
                push(std::isnan(x) || std::isnan(y) ? Value() : Value(x < y));
                break;
            }
            push(m_.lessThan(a1, b));
            break;
        }
        case action::Greater: {
            Value b = pop(act), a1 = pop(act);
            // a > b is computed as b < a.
            push(m_.lessThan(b, a1));
            break;
        }
        case action::Equals2: {
            Value b = pop(act), a1 = pop(act);
            push(Value(m_.looseEquals(a1, b)));
            break;
        }
        case action::StrictEquals: {
            Value b = pop(act), a1 = pop(act);
            push(Value(Machine::strictEquals(a1, b)));
            break;
        }
        case action::ToNumber:
            push(Value(number(pop(act))));
            break;
        case action::ToString:
            push(Value(m_.toString(pop(act))));
            break;
        case action::Increment:
            push(Value(number(pop(act)) + 1));
            break;
        case action::Decrement:
            push(Value(number(pop(act)) - 1));
            break;
        case action::BitAnd:
        case action::BitOr:
        case action::BitXor:
        case action::BitLShift:
        case action::BitRShift:
        case action::BitURShift: {
            // Shift counts use only their low 5 bits, so shifting by 33 shifts by 1.
            std::int32_t b = m_.toInt32(pop(act)), a1 = m_.toInt32(pop(act));
            double r = 0;
            switch (a.code) {
            case action::BitAnd: r = a1 & b; break;
            case action::BitOr: r = a1 | b; break;
            case action::BitXor: r = a1 ^ b; break;
            case action::BitLShift: r = static_cast<std::int32_t>(static_cast<std::uint32_t>(a1) << (b & 31)); break;
            case action::BitRShift: r = a1 >> (b & 31); break;
            // Up to version 8 a shift by nothing leaves the value signed.
            default:
                // -1 >>> 0 stays -1 up to version 8 and becomes 4294967295 from version 9 on.
                r = (b & 31) || version > 8 ? static_cast<double>(static_cast<std::uint32_t>(a1) >> (b & 31)) : a1;
                break;
            }
            push(Value(r));
            break;
        }
        case action::TypeOf:
            push(Value(std::string(m_.typeOf(pop(act)))));
            break;
        case action::DefineLocal: {
            Value value = pop(act);
            Value nameValue = pop(act);
            std::string converted;
            const std::string_view name = nameOf(nameValue, converted);
            // Inside a function the name becomes a local. In a block without locals, it is set as
            // a variable.
            if (act.locals)
                act.locals->properties().add(NameKey(version, name), name).value = value;
            else
                setVariable(act, name, value);
            break;
        }
        case action::DefineLocal2: {
            std::string name = m_.toString(pop(act));
            // Declares without assigning. On a timeline, the name is set to undefined only if
            // lookup finds nothing, so an existing value survives.
            if (act.locals) {
                act.locals->properties().add(m_.key(name), name);
            } else if (Object* target = timeline(act)) {
                Value ignored;
                if (!m_.lookup(target, m_.key(name), name, ignored)) m_.set(target, name, Value());
            }
            break;
        }
        case action::Delete: {
            std::string name = m_.toString(pop(act));
            Value object = pop(act);
            // Deleting from a non-object gives false.
            push(Value(object.isObject() && m_.remove(object.object(), name)));
            break;
        }
        case action::Delete2: {
            std::string name = m_.toString(pop(act));
            std::string key = m_.key(name);
            bool removed = false;
            Object* owner;
            std::string_view variable;
            // A name containing ':' or '.' is resolved as a path to its owner. Any other name is
            // removed from the first scope object that has it. Entries that stand for the timeline
            // use the current timeline. If no scope object has the name, _global is tried last.
            if (name.find_first_of(":.") != std::string::npos) {
                push(Value(resolvePath(act, name, owner, variable, false) && m_.remove(owner, variable)));
                break;
            }
            for (const Scope* s = act.scope.get(); s && !removed; s = s->next.get()) {
                Object* object = s->timeline ? timeline(act) : s->object;
                Value ignored;
                if (object && m_.lookup(object, key, name, ignored)) {
                    removed = m_.remove(object, name);
                    break;
                }
            }
            if (!removed && m_.global()->properties().find(key)) removed = m_.remove(m_.global(), name);
            push(Value(removed));
            break;
        }
        case action::GetMember: {
            Value name = pop(act);
            Value object = pop(act);
            push(getMember(object, name));
            break;
        }
        case action::SetMember: {
            Value value = pop(act);
            Value name = pop(act);
            Value object = pop(act);
            std::string converted;
            // Setting a member of a primitive does nothing.
            if (Object* o = object.asObject()) m_.set(o, nameOf(name, converted), value);
            break;
        }
        case action::InitArray: {
            // The first value popped becomes element 0. If the frame runs out, the remaining
            // elements are undefined: a count of 3 with two values gives [a, b, undefined].
            int count = static_cast<int>(std::max(0.0, std::min(number(pop(act)), 1e9)));
            std::vector<Value> items;
            items.reserve(std::min<std::size_t>(count, stack_.size() - std::min(stack_.size(), act.stackBase)));
            for (int i = 0; i < count; ++i) {
                if (stack_.size() <= act.stackBase) {
                    items.resize(count);
                    break;
                }
                items.push_back(pop(act));
            }
            push(Value(m_.newArray(std::move(items))));
            break;
        }
        case action::InitObject: {
            int count = static_cast<int>(std::max(0.0, std::min(number(pop(act)), 1e9)));
            Object* object = m_.newObject();
            // Each pair is a value on top and its name below. Stops early when the frame's stack
            // is empty.
            for (int i = 0; i < count && stack_.size() > act.stackBase; ++i) {
                Value value = pop(act);
                std::string name = m_.toString(pop(act));
                m_.set(object, name, value);
            }
            push(Value(object));
            break;
        }
        case action::CallFunction: {
            Value nameValue = pop(act);
            std::string converted;
            const std::string_view name = nameOf(nameValue, converted);
            Arguments args = popArguments(act);
            // A function found in a with block's object is called on it.
            Object* holder = nullptr;
            bool found;
            // Path names go through getVariable. Plain names go through lookupName, which also
            // reports a with block's object that holds the function.
            const bool path = name.find_first_of(":/.") != std::string_view::npos;
            Value function = path ? getVariable(act, name) : lookupName(act, name, found, true, &holder);
            // this is that with object, else the current target, else undefined.
            Value self = holder ? Value(holder) : act.target ? Value(act.target) : Value();
            // super(...) by name: the superclass's constructor on this.
            Value result = dynamic_cast<SuperObject*>(function.asObject())
                               ? callMethodValue(function, Value(), args)
                               : callValue(function, self, args);
            // The arguments are dropped before the result is pushed. If the defining clip has been
            // removed meanwhile, the activation stops.
            dropArguments(act, args);
            push(std::move(result));
            if (originalRemoved(act)) return halt(act);
            break;
        }
        case action::CallMethod: {
            Value name = pop(act);
            Value object = pop(act);
            Arguments args = popArguments(act);
            Value result = callMethodValue(object, name, args);
            dropArguments(act, args);
            push(std::move(result));
            // A call on null or undefined skips the removal check.
            if (!object.isNullish() && originalRemoved(act)) return halt(act);
            break;
        }
        case action::NewObject: {
            std::string name = m_.toString(pop(act));
            Arguments args = popArguments(act);
            Value constructor = getVariable(act, name);
            Value result = m_.construct(constructor, args);
            dropArguments(act, args);
            push(std::move(result));
            if (originalRemoved(act)) return halt(act);
            break;
        }
        case action::NewMethod: {
            Value name = pop(act);
            Value object = pop(act);
            Arguments args = popArguments(act);
            bool noName = name.isUndefined() || (name.isString() && name.string().empty());
            // With no name, the object on the stack is itself the constructor.
            Value constructor = noName ? object : getMember(object, name);
            Value result = m_.construct(constructor, args);
            dropArguments(act, args);
            push(std::move(result));
            if (!object.isNullish() && originalRemoved(act)) return halt(act);
            break;
        }
        case action::Return:
            // The popped value becomes the result, and kStop unwinds every nested block of the
            // activation.
            act.result = pop(act);
            act.returned = true;
            return kStop;
        case action::Enumerate: {
            std::string name = m_.toString(pop(act));
            // Enumerate finds the object by variable name. Enumerate2 takes it from the stack.
            enumerate(act, getVariable(act, name), false);
            break;
        }
        case action::Enumerate2:
            enumerate(act, pop(act), true);
            break;
        case action::InstanceOf: {
            Value constructor = pop(act);
            Value value = pop(act);
            push(Value(m_.instanceOf(value, constructor.asObject())));
            break;
        }
        case action::Extends: {
            Value superclass = pop(act);
            Value subclass = pop(act);
            Object* sub = subclass.asObject();
            Object* super = superclass.asObject();
            if (sub && super) {
                // The new prototype inherits from the superclass's prototype. Its __constructor__
                // is the superclass, which callMethodValue looks up for a super(...) call.
                Object* prototype = m_.newObject();
                prototype->setPrototype(m_.get(super, "prototype").asObject());
                m_.define(prototype, "__constructor__", Value(super));
                m_.set(sub, "prototype", Value(prototype));
            }
            break;
        }
        case action::ImplementsOp: {
            Value constructor = pop(act);
            // The count is capped at 1e6, and non-objects are skipped. The list is stored under
            // the constructor's prototype and replaces any earlier list for it.
            int count = static_cast<int>(std::max(0.0, std::min(number(pop(act)), 1e6)));
            std::vector<Object*> list;
            for (int i = 0; i < count && stack_.size() > act.stackBase; ++i)
                if (Object* o = pop(act).asObject()) list.push_back(o);
            if (Object* c = constructor.asObject())
                if (Object* prototype = m_.get(c, "prototype").asObject()) interfaces_[prototype] = std::move(list);
            break;
        }
        case action::CastOp: {
            Value object = pop(act);
            Value constructor = pop(act);
            // A value that fails the instanceOf test gives null. One that passes is pushed back
            // unchanged.
            push(m_.instanceOf(object, constructor.asObject()) ? object : Value::null());
            break;
        }
        case action::Throw:
            // runTry catches this, or the caller's blocks do.
            throw ScriptThrow{pop(act)};

        // ------------------------------------------------ control
        case action::Jump: {
            if (in->failed) return kStop;
            // The offset counts from the end of this record. A target before the code's start or
            // past its end, or a record that failed to decode, stops the activation. A target
            // equal to the code's size simply ends it.
            std::int64_t target = static_cast<std::int64_t>(next) + in->offset;
            if (target < 0 || target > static_cast<std::int64_t>(code.size())) return kStop;
            next = static_cast<std::size_t>(target);
            break;
        }
        case action::If: {
            if (in->failed) return kStop;
            // The condition is always popped; the branch is taken only when it is true.
            if (m_.toBoolean(pop(act))) {
                std::int64_t target = static_cast<std::int64_t>(next) + in->offset;
                if (target < 0 || target > static_cast<std::int64_t>(code.size())) return kStop;
                next = static_cast<std::size_t>(target);
            }
            break;
        }
        case action::DefineFunction:
        case action::DefineFunction2:
            // defineFunction moves next past the function's body.
            defineFunction(act, *in, a.code == action::DefineFunction2, next);
            break;
        case action::With: {
            PayloadReader r(a.payload);
            std::size_t size = r.u16();
            Object* object = m_.toObject(pop(act));
            // The body is the next size bytes, clamped to the code's end.
            std::size_t bodyEnd = std::min(next + size, code.size());
            if (!object) {  // with (undefined) and with (null) skip their body
                next = bodyEnd;
                break;
            }
            ScopeChain saved = act.scope;
            // The object goes in front of the current scope chain only while the body runs, and
            // the saved chain is restored even if the body throws.
            act.scope = std::make_shared<Scope>(Scope{object, saved, false, true});
            std::size_t left;
            try {
                left = execute(act, next, bodyEnd);
            } catch (...) {
                act.scope = saved;
                throw;
            }
            act.scope = saved;
            // kStop ends this activation too. Otherwise the loop continues at the body's end or at
            // the place a jump left it.
            if (left == kStop) return kStop;
            next = left;
            break;
        }
        case action::Try: {
            std::size_t left = runTry(act, a.payload, next);
            if (left == kStop) return kStop;
            next = left;
            break;
        }
        default:
            break;  // unknown records are skipped, as the reference player does
        }
        // Native code called during the action can leave a throw pending; it is raised here as a
        // script throw.
        if (m_.throwPending()) [[unlikely]]
            throw ScriptThrow{m_.takePendingThrow()};
        pos = next;
    }
    // pos is the first position outside [start, end): the end after a normal finish, or a jump
    // target.
    return pos;
}

// ---------------------------------------------------------------- pieces of the loop

Value Interpreter::logical(bool b) const { return m_.version() < 5 ? Value(b ? 1.0 : 0.0) : Value(b); }

// A register with no slot, or a pool index with no pool or past its end, pushes undefined.
void Interpreter::pushValues(Activation& act, const Instruction& in) {
    for (const PushItem& item : in.pushes) {
        switch (item.kind) {
        case PushItem::Constant: push(item.value); break;
        case PushItem::Register: {
            const Value* slot = registerSlot(act, item.index);
            push(slot ? *slot : Value());
            break;
        }
        case PushItem::Pool: push(act.pool && item.index < act.pool->size() ? (*act.pool)[item.index] : Value()); break;
        }
    }
}

std::string Interpreter::memberName(const Value& name) {
    return name.isString() ? name.string() : m_.toString(name);
}

// The view points into the string value or into converted, so both must outlive its use.
std::string_view Interpreter::nameOf(const Value& name, std::string& converted) {
    if (name.isString()) return name.string();
    converted = m_.toString(name);
    return converted;
}

Value Interpreter::getMember(const Value& object, const Value& name) {
    if (name.isString()) return m_.get(object, name.string());
    return m_.get(object, m_.toString(name));
}

// "clip:3" goes to frame 3 of that clip, and "intro" goes to the label intro. The bias is added to
// a number and passed along with a label.
void Interpreter::gotoFrameValue(Activation& act, const Value& frame, int bias, bool play) {
    Object* clip = timeline(act);
    // Only a number is a frame number as it is; anything else is read as
    // text, a frame number or a label ("undefined" and "false" are labels).
    if (!frame.isNumber() && !frame.isObject()) {
        const std::string label = m_.toString(frame);
        std::string_view text = label;
        std::size_t colon = text.rfind(':');
        if (colon != std::string_view::npos) {
            clip = targetFromPath(act, text.substr(0, colon));
            text = text.substr(colon + 1);
        }
        auto* c = asClip(clip);
        if (!c) return;
        double n = m_.toNumber(Value(std::string(text)));
        if (std::isfinite(n))
            c->gotoFrame(clampedInt(n) + bias, play);
        else
            c->gotoLabel(text, play, bias);
        return;
    }
    auto* c = asClip(clip);
    if (!c) return;
    // A number with a fraction names no frame; a whole one wraps as a 32-bit
    // integer does (2^32 + 5 is frame 5).
    double n = m_.toNumber(frame);
    // A number with a fraction does nothing: 3.5 goes nowhere.
    if (std::isfinite(n) && n == std::trunc(n)) c->gotoFrame(clampedInt(m_.toInt32(Value(n))) + bias, play);
}

std::size_t Interpreter::skipActions(std::span<const std::uint8_t> code, std::size_t at, int count) {
    Action a;
    for (int i = 0; i < count; ++i) {
        // A record that cannot be decoded ends the skip at the code's end, so the loop stops.
        if (!decodeAction(code, at, a)) return code.size();
        at = a.next;
    }
    return at;
}


}  // namespace player::script
