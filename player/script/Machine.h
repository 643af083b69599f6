#pragma once
// The ActionScript 1/2 machine (AVM1) of one movie: its heap, its global
// object and built-ins, the conversions and property rules of the movie's
// version, and the interpreter that runs action records. Free of Win32 and of
// the display list's classes (it sees clips through ClipObject and Host).

#include "player/script/Clip.h"
#include "player/script/Function.h"
#include "player/script/Heap.h"
#include "player/script/Host.h"
#include "player/script/Object.h"
#include "player/script/Value.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace player::script {

// A script's `throw`, travelling through C++ frames (natives included) to the
// nearest try block, or to the runtime, which drops it.
struct ScriptThrow {
    Value value;
};

// A script stopped by a limit (stack, recursion, time): the action block that
// hit it ends; the movie goes on.
struct ScriptAbort {
    const char* reason;
};

// The prototypes and constructors of the built-in classes, made once per
// machine. Each built-in's install function fills its own.
struct Builtins {
    Object* objectPrototype = nullptr;
    Object* functionPrototype = nullptr;
    Object* arrayPrototype = nullptr;
    Object* stringPrototype = nullptr;
    Object* numberPrototype = nullptr;
    Object* booleanPrototype = nullptr;
    Object* datePrototype = nullptr;
    Object* errorPrototype = nullptr;
    Object* movieClipPrototype = nullptr;
    Object* buttonPrototype = nullptr;
    Object* textFieldPrototype = nullptr;
    Object* objectConstructor = nullptr;
    Object* functionConstructor = nullptr;
    // Makes an Array (set by the Array built-in); without it newArray makes
    // a plain object with indexed properties and a length.
    Object* (*makeArray)(Machine&, std::vector<Value> items) = nullptr;
    Object* xmlNodePrototype = nullptr;
    Object* pointPrototype = nullptr;
    Object* rectanglePrototype = nullptr;
    Object* matrixPrototype = nullptr;
    Object* colorTransformPrototype = nullptr;
    Object* textFormatPrototype = nullptr;
    Object* bitmapDataPrototype = nullptr;
    // The natives ASnative can make again, by their nativeId.
    std::vector<std::pair<std::uint32_t, NativeFunction::Code>> natives;
};

enum class Hint { None, Number, String };

// A name as properties are keyed (Machine::key), made without a string of
// its own when the name is its own key: from version 7 on, and before it
// when the name has no capital letter (nearly every name a script uses).
// Views the name it was made from, which must outlive it.
class NameKey {
public:
    NameKey(int swfVersion, std::string_view name) : name_(name) {
        if (swfVersion >= 7) return;
        for (char c : name)
            if (c >= 'A' && c <= 'Z') {
                fold();
                return;
            }
    }
    NameKey(const NameKey&) = delete;
    NameKey& operator=(const NameKey&) = delete;
    std::string_view view() const { return folded_.empty() ? name_ : std::string_view(folded_); }
    operator std::string_view() const { return view(); }

private:
    void fold();
    std::string_view name_;
    std::string folded_;  // only when folding changed the name
};

class Machine {
public:
    Machine(Host& host, int swfVersion);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    int version() const { return version_; }
    Host& host() { return host_; }
    Heap& heap() { return heap_; }
    Object* global() { return global_; }  // _global
    Builtins& builtins() { return builtins_; }

    // ---------------------------------------------------------------- running code
    // Runs a block of action records (frame actions, a clip event's or a
    // button's actions) with clip as this, the target and the end of the scope
    // chain. Throws nothing: an uncaught throw or a limit ends the block.
    void run(std::span<const std::uint8_t> code, ClipObject* clip);
    // Blocks run one after another share one stack: what a block leaves on it
    // the next one can pop. The runtime empties it when its queue is done.
    void clearStack();
    // A throw no try block caught, which ended a block or handler: the
    // reference player writes it to the trace output.
    void reportUncaught(const Value& thrown);
    // One line of trace output, as UTF-8 whatever the movie's version holds.
    void trace(std::string_view line);
    // Calls a function value (an event handler); undefined when it is none.
    // A script's throw comes out as ScriptThrow.
    Value call(const Value& function, const Value& self, Arguments args);
    Value callMethod(const Value& object, std::string_view name, Arguments args);
    Value construct(const Value& constructor, Arguments args);
    // The clip a target path names ("/a/b", "a.b", "_root.a", "../x",
    // "_level1"), from base; nullptr when none.
    Object* resolveTarget(Object* base, std::string_view path);
    // A variable as a text field's binding or a getVariable names it: a plain
    // name, or a path with its last part the variable ("a.b.x", "/a/b:x").
    Value getVariable(Object* base, std::string_view path);
    void setVariable(Object* base, std::string_view path, const Value& value);
    // Stops a runaway script: the action block running longer ends.
    void setTimeLimit(double seconds) { timeLimit_ = seconds; }
    double timeLimit() const { return timeLimit_; }
    // Script function calls nested deeper than this end the block.
    void setRecursionLimit(int calls) { recursionLimit_ = calls; }
    int recursionLimit() const { return recursionLimit_; }
    // The limits a movie may ask for (its ScriptLimits tag): tighter ones
    // are taken, looser ones held to these, so that a runaway script never
    // keeps the window from answering longer than usual, nor recursion
    // goes deeper than the native stack has room for. 0 keeps the default.
    static constexpr double kDefaultTimeLimit = 10;
    static constexpr int kDefaultRecursionLimit = 256;
    void applyMovieLimits(int recursionLimit, int seconds);

    // ---------------------------------------------------------------- properties
    // The name as properties are keyed: case-folded before version 7.
    std::string key(std::string_view name) const;
    // Through the prototype chain, getters, getSpecial and __resolve.
    Value get(Object* object, std::string_view name);
    // A primitive's properties come from its prototype (length of a string...).
    Value get(const Value& target, std::string_view name);
    // Through setters, setSpecial and watchers; read-only ones keep their value.
    void set(Object* object, std::string_view name, const Value& value);
    bool has(Object* object, std::string_view name);
    // Like get, without __resolve: false when nothing has the name. key is key(name).
    bool lookup(Object* object, std::string_view key, std::string_view name, Value& out);
    // Whether the movie's version sees the property (ASSetPropFlags' version bits).
    bool visible(const Property& property) const;
    // delete: false for a missing or DontDelete property.
    bool remove(Object* object, std::string_view name);
    // What for..in lists: the names of the furthest prototype first, each object's newest first.
    void enumerableNames(Object* object, std::vector<std::string>& out);
    // An own property, made or overwritten directly (no setters), with flags:
    // how the built-ins define their methods and constants.
    void define(Object* object, std::string_view name, const Value& value, std::uint16_t flags = property_flag::DontEnum);
    // A native method (DontEnum).
    NativeFunction* defineMethod(Object* object, std::string_view name, NativeFunction::Code code);
    // Numbers a built-in as the reference player's table of natives does,
    // so that ASnative(table, index) makes it again.
    void numberNative(NativeFunction* function, int table, int index);
    // ASnative(table, index): a new function running that built-in; nullptr
    // for a number no built-in has.
    NativeFunction* makeNative(int table, int index);

    // ---------------------------------------------------------------- conversions, by the movie's version's rules
    double toNumber(const Value& value);
    std::string toString(const Value& value);
    bool toBoolean(const Value& value) const;
    std::int32_t toInt32(const Value& value);
    Value toPrimitive(const Value& value, Hint hint = Hint::None);
    // a + b as Add2 gives it: text when either side's primitive is text.
    Value add(const Value& a, const Value& b);
    // Boxes a primitive; nullptr for undefined and null.
    Object* toObject(const Value& value);
    // The reference player's number formatting (15 significant digits, its
    // exponent forms).
    static std::string numberToString(double n);
    // typeof's word.
    std::string_view typeOf(const Value& value) const;
    // == (abstract, by the movie's version), === and instanceof.
    bool looseEquals(const Value& a, const Value& b);
    static bool strictEquals(const Value& a, const Value& b);
    bool instanceOf(const Value& value, Object* constructor);
    // a < b as Less2 gives it: true, false, or undefined when a number is NaN.
    Value lessThan(const Value& a, const Value& b);

    // ---------------------------------------------------------------- making objects
    Object* newObject();  // an Object with Object.prototype
    Object* newArray(std::vector<Value> items = {});
    NativeFunction* newNative(NativeFunction::Code call, NativeFunction::Code construct = nullptr);
    // A constructor with its prototype object linked both ways (prototype, constructor).
    NativeFunction* newClass(Object* prototype, NativeFunction::Code call, NativeFunction::Code construct = nullptr);

    // ---------------------------------------------------------------- the runtime's roots
    // Objects the collector must keep beyond the global object (clips, timers,
    // listeners): the runtime marks them when it collects.
    void collect(const std::function<void(Marker&)>& markRoots);

    // Object.registerClass: the constructor a library symbol's instances get.
    void registerClass(std::string_view symbol, Object* constructor);
    Object* registeredClass(std::string_view symbol) const;

    // A throw from a getter a conversion asked for its method: the conversion
    // goes on without the method and the action finishes (a trace still
    // writes its line), then the interpreter throws it.
    bool throwPending() const { return pendingThrow_.has_value(); }
    Value takePendingThrow();

    // The interpreter's state (Interpreter.h); for the script functions it runs.
    class Interpreter& interpreter() { return *interpreter_; }

private:
    bool hasPrimitiveMethod(Object* object);
    Value conversionMethod(Object* object, std::string_view name);
    // A getter, setter or watcher that runs into its own property again (a
    // setter setting what it guards, two setters setting each other's) is
    // called again up to this many times at once; deeper, the property is
    // read and written as the plain value it also keeps.
    static constexpr int kAccessorDepthLimit = 65;
    enum AccessKind : int { kGet = 1, kSet = 2 };
    struct Accessing {
        Object* object;
        std::string key;
        int gets = 0;
        int sets = 0;
    };
    class AccessScope;
    // The calls of one property's accessors running now, by kind.
    std::vector<Accessing> accessing_;
    // The value a property holds itself, found up the prototype chain without
    // calling getters or asking the object's own kinds of property.
    Value plainValue(Object* object, std::string_view key);
    // Writes past the watchers: through a setter or into the map.
    void assign(Object* object, std::string_view key, std::string_view name, const Value& value);
    Host& host_;
    int version_;
    Heap heap_;
    Object* global_ = nullptr;
    Builtins builtins_;
    double timeLimit_ = kDefaultTimeLimit;
    int recursionLimit_ = kDefaultRecursionLimit;
    std::unordered_map<std::string, Object*> registeredClasses_;
    std::unique_ptr<class Interpreter> interpreter_;
    std::optional<Value> pendingThrow_;
};

}  // namespace player::script
