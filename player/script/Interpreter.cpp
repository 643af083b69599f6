// The interpreter: runs one block or function call at a time on the
// machine's stack, within the time and depth limits; the loop, calls and
// names have files of their own (InterpreterLoop, InterpreterCalls,
// InterpreterNames).

#include "player/script/InterpreterParts.h"

#include <algorithm>

namespace player::script {

Interpreter::Interpreter(Machine& machine) : m_(machine), globalRegisters_(4) { stack_.reserve(kStackLimit); }

void Interpreter::markRoots(Marker& marker) {
    for (const auto& v : globalRegisters_) marker.mark(v);
    for (const auto& v : stack_) marker.mark(v);
    for (auto& [prototype, interfaces] : interfaces_) {
        marker.mark(prototype);
        for (Object* i : interfaces) marker.mark(i);
    }
}

void Interpreter::checkLimits() {
    if ((++ticks_ & 0xFFF) != 0) return;
    if (std::chrono::steady_clock::now() > deadline_) throw ScriptAbort{"script time limit"};
}

void Interpreter::startClock() {
    running_ = true;
    ticks_ = 0;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(m_.timeLimit()));
}

void Interpreter::runBlock(std::span<const std::uint8_t> code, ClipObject* clip) {
    bool outermost = !running_;
    if (outermost) startClock();
    Activation act;
    act.code = blockProgram(code);
    // On the heap: a function the block defines keeps this scope and is
    // called after the block has returned (handlers, timers, listeners).
    act.scope = std::make_shared<Scope>(Scope{clip, nullptr, true});
    act.target = act.original = clip;
    act.originalLive = clip && !clip->detached();
    act.self = Value(static_cast<Object*>(clip));
    // The four global registers start empty in every block.
    if (outermost) std::fill(globalRegisters_.begin(), globalRegisters_.end(), Value());
    // One left by a conversion outside any block's action is dropped.
    if (outermost && m_.throwPending()) m_.takePendingThrow();
    if (outermost) discardedThrow_ = false;
    act.registers = &globalRegisters_;
    // A block run from outside any script sees what the blocks before it left
    // on the stack; one nested in a script sees only its own values.
    act.stackBase = outermost ? 0 : stack_.size();
    int savedDepth = depth_, savedNesting = nesting_;
    try {
        Counter level(depth_);
        execute(act, 0, code.size());
        if (!outermost) stack_.resize(std::min(stack_.size(), act.stackBase));
    } catch (const ScriptThrow& thrown) {
        stack_.resize(std::min(stack_.size(), act.stackBase));
        m_.reportUncaught(thrown.value);
    } catch (const ScriptAbort&) {
        stack_.resize(std::min(stack_.size(), act.stackBase));
        if (!outermost) throw;  // a limit ends the whole script, not only this nested block
    }
    depth_ = savedDepth;
    nesting_ = savedNesting;
    if (outermost) running_ = false;
}

// Only between scripts: a running one holds arguments that point into the stack.
void Interpreter::clearStack() {
    if (!running_) stack_.clear();
}

CodeRef Interpreter::blockProgram(std::span<const std::uint8_t> code) {
    // Kept within bounds: damaged or generated code may come in many shapes.
    constexpr std::size_t kKeptBytes = 4 << 20, kKeptBlocks = 1024;
    const BlockKey key{code.data(), code.size()};
    if (auto it = blocks_.find(key); it != blocks_.end()) {
        const auto& kept = it->second->bytes();
        if (std::equal(kept.begin(), kept.end(), code.begin())) return it->second;
        blockBytes_ -= kept.size();
        blocks_.erase(it);
    }
    auto program = std::make_shared<Program>(code);
    if (code.size() > kKeptBytes / 4) return program;
    if (blockBytes_ + code.size() > kKeptBytes || blocks_.size() >= kKeptBlocks) {
        blocks_.clear();
        blockBytes_ = 0;
    }
    blocks_.emplace(key, program);
    blockBytes_ += code.size();
    return program;
}


}  // namespace player::script
