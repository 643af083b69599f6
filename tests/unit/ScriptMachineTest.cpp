// The script machine against small hand-written action blocks: what they
// trace, by the movie's version, with a fake host and a tiny clip tree.

#include "player/script/Machine.h"
#include "player/script/builtins/Install.h"
#include "unit/ScriptCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace player::script;
using avm::Code;
using avm::Null;
using avm::Reg;
using avm::Undefined;

// A clip with named children and a timeline that records what it was told.
class FakeClip : public ClipObject {
public:
    // A clip with no parent stands for the root. The name is used in paths and reported as _name.
    FakeClip(Object* prototype, FakeClip* parent, std::string name)
        : ClipObject(prototype), parent_(parent), name_(std::move(name)) {}
    // No display object stands behind the fake, so whatever asks for one gets null.
    player::display::DisplayObject* displayObject() override { return nullptr; }
    ClipObject* parentClip() override { return parent_; }
    // Looks children up by exact name; a missing name gives null.
    ClipObject* childClip(std::string_view name) override {
        auto it = children.find(std::string(name));
        return it == children.end() ? nullptr : it->second;
    }
    // The root is "/" or "_level0". The check on "/" keeps a child of the root from getting a
    // double slash, so child a is "/a" or "_level0.a".
    std::string path(bool slash) override {
        if (!parent_) return slash ? "/" : "_level0";
        std::string up = parent_->path(slash);
        return slash ? (up == "/" ? "/" : up + "/") + name_ : up + "." + name_;
    }
    // Child names are answered before _name, so a child called _name would hide it. Returning
    // false leaves every other name to the ordinary properties.
    bool getSpecial(Machine& m, std::string_view name, Value& out) override {
        if (ClipObject* child = childClip(name)) {
            out = Value(static_cast<Object*>(child));
            return true;
        }
        if (name == "_name") {
            out = Value(name_);
            return true;
        }
        (void)m;
        return false;
    }
    // Marks the children so that a collection keeps clips reachable only through this map.
    void markReferences(Marker& marker) override {
        for (auto& [name, child] : children) marker.mark(child);
    }
    // Each timeline call appends one line to log, which tests compare whole. gotoLabel adds the
    // bias only when it is nonzero and always reports the label as found.
    void gotoFrame(int frame, bool play) override { log.push_back("goto " + std::to_string(frame) + (play ? " play" : "")); }
    bool gotoLabel(std::string_view label, bool play, int bias) override {
        log.push_back("label " + std::string(label) + (bias ? " +" + std::to_string(bias) : "") + (play ? " play" : ""));
        return true;
    }
    void play() override { log.push_back("play"); }
    void stop() override { log.push_back("stop"); }
    void nextFrame() override {}
    void prevFrame() override {}
    // A single loaded frame that is always current.
    int currentFrame() override { return 1; }
    int framesLoaded() override { return 1; }

    std::map<std::string, FakeClip*> children;
    std::vector<std::string> log;

private:
    FakeClip* parent_;
    std::string name_;
};

// Sends traces and getURL requests to one list, so their order across runs can be checked. Only
// level 0 exists, and the timer is fixed.
class FakeHost : public Host {
public:
    ClipObject* root() override { return rootClip; }
    ClipObject* level(int n) override { return n == 0 ? rootClip : nullptr; }
    void trace(std::string_view line) override { lines.emplace_back(line); }
    double timer() override { return 1234.5; }
    void getURL(std::string_view url, std::string_view target, int) override {
        lines.push_back("url " + std::string(url) + " " + std::string(target));
    }
    FakeClip* rootClip = nullptr;
    std::vector<std::string> lines;
};

// One machine of a version with _root and its child "a".
struct Movie {
    // host is declared before machine, and members are built in declaration order, so host exists
    // when machine is built with it. The root and its child a are made on the machine's heap with
    // the plain Object prototype, and the host gets the root last.
    explicit Movie(int version) : machine(host, version) {
        installBuiltins(machine);
        root = machine.heap().make<FakeClip>(machine.builtins().objectPrototype, nullptr, "");
        child = machine.heap().make<FakeClip>(machine.builtins().objectPrototype, root, "a");
        root->children["a"] = child;
        host.rootClip = root;
    }
    // Runs with the root as the target. Lines gather across runs, so a later run also returns the
    // traces of earlier ones.
    std::vector<std::string> run(const Code& code) {
        auto bytes = code.bytes();
        machine.run(bytes, root);
        return host.lines;
    }
    FakeHost host;
    Machine machine;
    FakeClip* root;
    FakeClip* child;
};

// Every line ends with a newline, so no lines give an empty string and each expected text ends
// with one.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

// One scripted case. It runs in a new movie of the given version and passes when its joined traces
// equal expected.
struct Case {
    const char* name;
    int version;
    Code code;
    const char* expected;
};

// push a, b; <op>; trace
Code binary(avm::Item a, avm::Item b, std::uint8_t op) { return Code().push({a, b}).op(op).trace(); }

// Number formatting is checked apart from arithmetic. At most 15 significant digits show, so one
// third traces as 0.333333333333333 and 123456789012345678 as 1.23456789012346e+17. 1e21 and
// 0.00001 trace in exponent form, and negative zero traces as 0. Behaviours that change with the
// version, such as how undefined shows in a string and what comparisons yield, are run once on
// each side of the change.
std::vector<Case> valueCases() {
    return {
        {"numbers format as the reference player", 7,
         Code()
             .push({0.1, 0.2}).op(0x47).trace()
             .push({1, 3}).op(0x0D).trace()
             .push({1e21}).trace()
             .push({0.00001}).trace()
             .push({123456789012345678.0}).trace()
             .push({-0.0}).trace()
             .push({1, 0}).op(0x0D).trace()
             .push({0, 0}).op(0x0D).trace(),
         "0.3\n0.333333333333333\n1e+21\n1e-5\n1.23456789012346e+17\n0\nInfinity\nNaN\n"},
        {"add2 joins strings, adds numbers", 6,
         binary("a", 1.5, 0x47).push({2, true}).op(0x47).trace().push({"3", 4}).op(0x0B).trace(),
         "a1.5\n3\n-1\n"},
        {"undefined is empty in strings before version 7", 6,
         Code().push({"x", Undefined{}}).op(0x47).trace().push({Undefined{}, 1}).op(0x47).trace(), "x\n1\n"},
        {"undefined is a word and NaN in numbers from version 7", 7,
         Code().push({"x", Undefined{}}).op(0x47).trace().push({Undefined{}, 1}).op(0x47).trace(),
         "xundefined\nNaN\n"},
        {"version 4 comparisons give numbers", 4, binary(1, 2, 0x0F).push({"a", "a"}).op(0x13).trace(), "1\n1\n"},
        {"version 5 comparisons give booleans", 5, binary(1, 2, 0x0F).push({1, "x"}).op(0x48).trace(),
         "true\nundefined\n"},
        {"abstract and strict equality", 6,
         binary(Null{}, Undefined{}, 0x49)
             .push({"1", 1}).op(0x49).trace()
             .push({"1", 1}).op(0x66).trace()
             .push({true, 1}).op(0x49).trace()
             .push({"abc", "abd"}).op(0x48).trace()
             .push({"10", "9"}).op(0x48).trace(),
         "true\ntrue\nfalse\ntrue\ntrue\ntrue\n"},
        {"strings are true by their number before version 7", 6,
         Code().push({"abc"}).op(0x12).trace().push({"1"}).op(0x12).trace(), "true\nfalse\n"},
        {"non-empty strings are true from version 7", 7, Code().push({"abc"}).op(0x12).trace(), "false\n"},
        {"conversions", 7,
         Code()
             .push({" 12"}).op(0x4A).trace()
             .push({"0x1F"}).op(0x4A).trace()
             .push({"12px"}).op(0x4A).trace()
             .push({-7.9}).op(0x18).trace()
             .push({5, -1}).op(0x65).trace()
             .push({Null{}}).op(0x44).trace(),
         "12\n31\nNaN\n-7\n0\nnull\n"},
        {"strings become numbers by the version's rules", 4,
         Code().push({"12.5px", 2}).op(0x0C).trace().push({"abc", 1}).op(0x0A).trace().push({1, 0}).op(0x0D).trace(),
         "25\n1\n#ERROR#\n"},
        {"hexadecimal and octal strings from version 6; NaN equals itself, not a failed conversion", 6,
         Code()
             .push({"0x10", 16}).op(0x49).trace()
             .push({"010", 8}).op(0x49).trace()
             .push({"NaN"}).getVariable().push({"NaN"}).getVariable().op(0x49).trace()
             .push({"x"}).push({"NaN"}).getVariable().op(0x49).trace(),
         "true\ntrue\ntrue\nfalse\n"},
        {"multibyte strings count characters", 6,
         Code()
             .push({"h\xC3\xA9llo"}).op(0x31).trace()
             .push({"h\xC3\xA9llo", 2, 2}).op(0x35).trace()
             .push({233}).op(0x37).op(0x36).trace(),
         "5\n\xC3\xA9l\n233\n"},
    };
}

// A version 6 movie finds Score when asked for SCORE, and a version 7 movie does not. In the path
// case, the last line _level0.a is the child's dot path as FakeClip::path builds it.
std::vector<Case> variableCases() {
    return {
        {"names ignore case before version 7", 6,
         Code().push({"Score", 3}).setVariable().traceVariable("SCORE"), "3\n"},
        {"names keep case from version 7", 7,
         Code().push({"Score", 3}).setVariable().traceVariable("SCORE").traceVariable("Score"), "undefined\n3\n"},
        {"slash and dot paths reach clips and their variables", 6,
         Code()
             .push({"/a:x", 1}).setVariable()
             .push({"_root.a.y", 2}).setVariable()
             .traceVariable("a.x")
             .traceVariable("/a:y")
             .push({"a"}).getVariable().push({"_name"}).getMember().trace()
             .push({"/a"}).getVariable().op(0x45).trace(),
         "1\n2\na\n_level0.a\n"},
        {"a dotted path is read from the first scope that has all of it", 6,
         Code()
             .push({"_global"}).getVariable().push({"p", "q", "r", "global", 1}).op(0x43).push({1}).op(0x43).setMember()
             .push({"p", "q", "local", 1}).op(0x43).setVariable()
             .traceVariable("p.q.r")
             .traceVariable("p.q"),
         "global\nlocal\n"},
        {"setTarget runs timeline actions and variables on the target", 6,
         Code().record(0x8B, {'a', 0}).push({"v", 5}).setVariable().op(0x07).record(0x8B, {0}).traceVariable("a.v"),
         "5\n"},
        {"registers and the constant pool", 7,
         Code()
             .record(0x88, {2, 0, 'h', 'i', 0, 'y', 'o', 0})
             .record(0x96, {8, 1})
             .record(0x87, {2})
             .pop()
             .push({Reg{2}})
             .trace(),
         "yo\n"},
    };
}

std::vector<Case> functionCases() {
    // fact calls itself by name through callFunction. The traced 3628800 is 10!, which only the
    // whole chain of calls builds.
    Code fact = Code()
                    .push({"n"}).getVariable().push({1}).op(0x67).ifTrue("recurse")
                    .push({1}).ret()
                    .label("recurse")
                    .push({"n"}).getVariable()
                    .push({"n"}).getVariable().push({1}).op(0x0B).push({1, "fact"}).callFunction()
                    .op(0x0C).ret();
    // counter declares count in makeCounter's activation and returns an inner function that raises
    // count and returns it. Two calls trace 2, and count stays undefined at the top level.
    Code counter = Code()
                       .push({"count", 0}).op(0x3C)
                       .function("", {}, Code()
                                             .push({"count"}).push({"count"}).getVariable().op(0x50).setVariable()
                                             .push({"count"}).getVariable().ret())
                       .ret();
    return {
        {"recursion through a named function", 6,
         Code().function("fact", {"n"}, fact).push({10, 1, "fact"}).callFunction().trace(), "3628800\n"},
        {"closures keep their activation", 6,
         Code()
             .push({"next"}).push({0, "makeCounter"}).function("makeCounter", {}, counter).callFunction().setVariable()
             .push({0, "next"}).callFunction().pop()
             .push({0, "next"}).callFunction().trace()
             .traceVariable("count"),
         "2\nundefined\n"},
        {"defineFunction2 preloads this, arguments and parameters into registers", 7,
         Code()
             .function2("f", 4, 0x0001 | 0x0004, {{3, "x"}},
                        Code()
                            .push({Reg{1}}).push({"tag"}).getMember().trace()
                            .push({Reg{2}}).push({"length"}).getMember().trace()
                            .push({Reg{3}}).trace())
             .push({"o", "tag", "me", 1}).op(0x43).setVariable()
             .push({"o"}).getVariable().push({"f"}).push({"f"}).getVariable().setMember()
             // Arguments are pushed last first: this calls o.f("q", "p").
             .push({"p", "q", 2}).push({"o"}).getVariable().push({"f"}).callMethod().pop(),
         "me\n2\nq\n"},
        {"apply and call set this and the arguments", 6,
         Code()
             .function("show", {"a"}, Code().push({"this"}).getVariable().push({"k"}).getMember().push({"a"}).getVariable().op(0x47).trace())
             .push({"o", "k", "K", 1}).op(0x43).setVariable()
             .push({"x", 1}).op(0x42).push({"o"}).getVariable().push({2}).push({"show"}).getVariable().push({"apply"}).callMethod().pop()
             .push({"y"}).push({"o"}).getVariable().push({2}).push({"show"}).getVariable().push({"call"}).callMethod().pop(),
         "Kx\nKy\n"},
    };
}

// In the watcher case, old is undefined on the first set and 1 on the next. A watcher that throws
// leaves v undefined. A watcher on a getter property is shown undefined, yet the getter still
// answers.
std::vector<Case> objectCases() {
    // Static storage keeps finallyBlock alive for as long as the pointer given to tryCatch may be
    // used.
    static const Code finallyBlock = Code().push({"finally"}).trace();
    // makePoint copies the parameter v into this.x and serves as the body of Point.
    Code makePoint = Code().push({"this"}).getVariable().push({"x"}).push({"v"}).getVariable().setMember();
    return {
        {"constructors, prototypes and instanceof", 6,
         Code()
             .function("Point", {"v"}, makePoint)
             .push({"Point"}).getVariable().push({"prototype"}).getMember()
             .push({"twice"}).function("", {}, Code().push({"this"}).getVariable().push({"x"}).getMember().push({2}).op(0x0C).ret())
             .setMember()
             .push({"p"}).push({21, 1, "Point"}).newObject().setVariable()
             .push({0}).push({"p"}).getVariable().push({"twice"}).callMethod().trace()
             .push({"p"}).getVariable().push({"Point"}).getVariable().op(0x54).trace()
             .push({"p"}).getVariable().push({"Object"}).getVariable().op(0x54).trace()
             .push({"p"}).getVariable().trace(),
         "42\ntrue\ntrue\n[object Object]\n"},
        {"extends and super call the superclass", 6,
         Code()
             .function("A", {}, Code().push({"made by A"}).trace())
             .push({"A"}).getVariable().push({"prototype"}).getMember()
             .push({"hi"}).function("", {}, Code().push({"A.hi"}).trace()).setMember()
             .function2("B", 3, 0x0010, {}, Code().push({0}).push({Reg{1}}).push({Undefined{}}).callMethod().pop())
             .push({"B"}).getVariable().push({"A"}).getVariable().op(0x69)
             .push({"b"}).push({0, "B"}).newObject().setVariable()
             .push({0}).push({"b"}).getVariable().push({"hi"}).callMethod().pop()
             .push({"b"}).getVariable().push({"A"}).getVariable().op(0x54).trace(),
         "made by A\nA.hi\ntrue\n"},
        {"addProperty getters and setters, watch", 6,
         Code()
             .push({"o"}).push({0, "Object"}).newObject().setVariable()
             .function("get", {}, Code().push({"got"}).ret())
             .function("set", {"v"}, Code().push({"set "}).push({"v"}).getVariable().op(0x47).trace())
             .push({"set"}).getVariable().push({"get"}).getVariable().push({"p", 3}).push({"o"}).getVariable()
             .push({"addProperty"}).callMethod().pop()
             .push({"o"}).getVariable().push({"p", 7}).setMember()
             .push({"o"}).getVariable().push({"p"}).getMember().trace()
             .function("w", {"name", "old", "now"}, Code().push({"now"}).getVariable().push({1}).op(0x47).ret())
             .push({"w"}).getVariable().push({"q", 2}).push({"o"}).getVariable().push({"watch"}).callMethod().pop()
             .push({"o"}).getVariable().push({"q", 1}).setMember()
             .push({"o"}).getVariable().push({"q"}).getMember().trace(),
         "set 7\ngot\n2\n"},
        {"a watcher sees the value the property holds, not its getter's; its throw leaves undefined", 7,
         Code()
             .push({"o"}).push({0, "Object"}).newObject().setVariable()
             .function("w", {"name", "old", "now"},
                       Code().traceVariable("old")
                           .push({"now"}).getVariable().push({"bad"}).op(0x49).ifTrue("refuse")
                           .push({"now"}).getVariable().ret()
                           .label("refuse").push({"refused"}).op(0x2A))
             .push({"w"}).getVariable().push({"v", 2}).push({"o"}).getVariable().push({"watch"}).callMethod().pop()
             .push({"o"}).getVariable().push({"v", 1}).setMember()
             .tryCatch(Code().push({"o"}).getVariable().push({"v", "bad"}).setMember(), "e", Code().traceVariable("e"), nullptr)
             .push({"o"}).getVariable().push({"v"}).getMember().trace()
             .push({Null{}}).function("", {}, Code().push({"from getter"}).ret())
             .push({"g", 3}).push({"o"}).getVariable().push({"addProperty"}).callMethod().pop()
             .push({"w"}).getVariable().push({"g", 2}).push({"o"}).getVariable().push({"watch"}).callMethod().pop()
             .push({"o"}).getVariable().push({"g", 2}).setMember()
             .push({"o"}).getVariable().push({"g"}).getMember().trace(),
         "undefined\n1\nrefused\nundefined\nundefined\nfrom getter\n"},
        {"an array's own getter answers for length and its elements, its methods see what is stored", 7,
         Code()
             .function("ten", {}, Code().push({10}).ret())
             .push({"arr"}).push({3, 1, "Array"}).newObject().setVariable()
             .push({Null{}}).push({"ten"}).getVariable().push({"length", 3}).push({"arr"}).getVariable()
             .push({"addProperty"}).callMethod().pop()
             .push({"arr"}).getVariable().push({"length"}).getMember().trace()
             .push({1, 1}).push({"arr"}).getVariable().push({"push"}).callMethod().trace()
             .push({"b"}).push({3, 2, 1, 3}).op(0x42).setVariable()
             .push({Null{}}).push({"ten"}).getVariable().push({"2", 3}).push({"b"}).getVariable()
             .push({"addProperty"}).callMethod().pop()
             .push({"b"}).getVariable().push({"2"}).getMember().trace()
             .push({0}).push({"b"}).getVariable().push({"pop"}).callMethod().trace(),
         "10\n4\n10\n3\n"},
        {"isPropertyEnumerable follows ASSetPropFlags, whose names may be an object's text", 6,
         Code()
             .push({"o", "a", 1, "b", 2, 2}).op(0x43).setVariable()
             .push({"a", 1}).push({"o"}).getVariable().push({"isPropertyEnumerable"}).callMethod().trace()
             .push({1, "a"}).push({"o"}).getVariable().push({3, "ASSetPropFlags"}).callFunction().pop()
             .push({"a", 1}).push({"o"}).getVariable().push({"isPropertyEnumerable"}).callMethod().trace()
             .push({"a", 1}).push({"o"}).getVariable().push({"hasOwnProperty"}).callMethod().trace()
             .push({"names", "toString"}).function("", {}, Code().push({"b"}).ret()).push({1}).op(0x43).setVariable()
             .push({1}).push({"names"}).getVariable().push({"o"}).getVariable().push({3, "ASSetPropFlags"}).callFunction().pop()
             .push({"b", 1}).push({"o"}).getVariable().push({"isPropertyEnumerable"}).callMethod().trace(),
         "true\nfalse\ntrue\nfalse\n"},
        {"conversions ask no __resolve; a getter's throw waits until the trace is written", 7,
         Code()
             .push({"o"}).push({0, "Object"}).newObject().setVariable()
             .push({"o"}).getVariable().push({"__proto__"}).push({Undefined{}}).setMember()
             .push({"o"}).getVariable().push({"__resolve"})
             .function("", {"n"}, Code().push({"resolved "}).push({"n"}).getVariable().op(0x47).trace())
             .setMember()
             .push({"o"}).getVariable().trace()
             .push({"p"}).push({0, "Object"}).newObject().setVariable()
             .push({Null{}}).function("", {}, Code().push({"boom"}).op(0x2A))
             .push({"toString", 3}).push({"p"}).getVariable().push({"addProperty"}).callMethod().pop()
             .tryCatch(Code().push({"p"}).getVariable().trace(), "e",
                       Code().push({"caught "}).push({"e"}).getVariable().op(0x47).trace(), nullptr),
         "[type Object]\n[type Object]\ncaught boom\n"},
        {"try, catch and finally; a throw from a called function", 7,
         Code()
             .function("boom", {}, Code().push({"from boom"}).op(0x2A))
             .tryCatch(Code().push({0, "boom"}).callFunction().push({"not reached"}).trace(), "e",
                       Code().traceVariable("e"), nullptr)
             .tryCatch(Code().push({"in try"}).trace(), "", Code(), &finallyBlock)
             .push({"after"}).trace(),
         "from boom\nin try\nfinally\nafter\n"},
        {"with puts an object first in the scope", 6,
         Code()
             .push({"o", "k", 1, 1}).op(0x43).setVariable()
             .push({"o"}).getVariable()
             .with(Code().push({"k", 2}).setVariable().traceVariable("k"))
             .push({"o"}).getVariable().push({"k"}).getMember().trace()
             .traceVariable("k"),
         "2\n2\nundefined\n"},
    };
}

// A new Movie per case keeps variables, heap and trace lines from leaking between cases, and a
// failure prints the case's name.
void runCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        Movie movie(c.version);
        EXPECT_EQ(joined(movie.run(c.code)), c.expected) << c.name;
    }
}

TEST(ScriptMachine, ValuesAndConversions) { runCases(valueCases()); }
TEST(ScriptMachine, Variables) { runCases(variableCases()); }
TEST(ScriptMachine, Functions) { runCases(functionCases()); }
TEST(ScriptMachine, ObjectsAndExceptions) { runCases(objectCases()); }

// The object gets first, then second through set, and hidden through define. Enumeration must list
// second before first and leave hidden out; the loop traces each name it is given until the
// enumeration ends.
TEST(ScriptMachine, EnumerationListsNewestFirstWithoutHiddenOnes) {
    Movie movie(6);
    Object* o = movie.machine.newObject();
    movie.machine.set(o, "first", Value(1));
    movie.machine.set(o, "second", Value(2));
    movie.machine.define(o, "hidden", Value(3));
    movie.machine.set(movie.root, "o", Value(o));
    Code code = Code()
                    .push({"o"}).op(0x46)
                    .label("next")
                    .record(0x87, {0}).push({Null{}}).op(0x49).ifTrue("done")
                    .push({Reg{0}}).trace().jump("next")
                    .label("done");
    EXPECT_EQ(joined(movie.run(code)), "second\nfirst\n");
}

// proto holds a, b and c; o holds d and then a. The furthest prototype comes first, newest first,
// giving c and b. proto's own a is dropped because o shadows it, and o then lists a before d.
TEST(ScriptMachine, EnumerationListsTheFurthestPrototypeFirst) {
    Movie movie(6);
    Object* proto = movie.machine.newObject();
    for (const char* name : {"a", "b", "c"}) movie.machine.set(proto, name, Value(1));
    Object* o = movie.machine.newObject();
    o->setPrototype(proto);
    movie.machine.set(o, "d", Value(2));
    movie.machine.set(o, "a", Value(2));
    movie.machine.set(movie.root, "o", Value(o));
    Code code = Code()
                    .push({"o"}).op(0x46)
                    .label("next")
                    .record(0x87, {0}).push({Null{}}).op(0x49).ifTrue("done")
                    .push({Reg{0}}).trace().jump("next")
                    .label("done");
    EXPECT_EQ(joined(movie.run(code)), "c\nb\na\nd\n") << "a is listed with the object that shadows it";
}

// o.addProperty(name, getter, setter) with script functions that count their calls.
Code countingAccessor(const std::string& name, const Code& getBody, const Code& setBody) {
    // The setter is pushed before the getter, and the name and the count of 3 go last. Since
    // arguments are taken last first, addProperty receives name, getter and setter in that order.
    return Code()
        .function("", {"v"}, setBody)
        .function("", {}, getBody)
        .push({name, 3}).push({"o"}).getVariable().push({"addProperty"}).callMethod().pop();
}

// Raises the named counter by one; each accessor run counts once.
Code countUp(const std::string& counter) {
    return Code().push({counter}).push({counter}).getVariable().push({1}).op(0x47).setVariable();
}

// Leaves this and the member name pushed, for the caller to finish with getMember or setMember.
Code thisMember(const std::string& name) { return Code().push({"this"}).getVariable().push({name}); }

// A setter or getter reaching its own property calls itself again, to a
// depth; past it the property's own value is read and written. Properties
// count apart: two setters setting each other go that deep each.
TEST(ScriptMachine, AccessorsReachingTheirOwnPropertyStopAtADepth) {
    Movie movie(7);
    // setP counts and then sets this.p, which reaches itself again; getP counts and reads this.p
    // the same way.
    Code setP = countUp("sets").append(thisMember("p")).push({"v"}).getVariable().setMember();
    Code getP = countUp("gets").append(thisMember("p")).getMember().ret();
    // setQ sets p through its setter and then q through itself, so each of its levels starts a
    // whole new chain of p setters.
    Code setQ = countUp("qsets").append(thisMember("p")).push({"v"}).getVariable().setMember()
                    .append(thisMember("q")).push({"v"}).getVariable().setMember();
    Code code = Code()
                    .push({"o"}).push({0, "Object"}).newObject().setVariable()
                    .push({"sets", 0, "gets", 0, "qsets", 0}).setVariable().setVariable().setVariable()
                    .append(countingAccessor("p", getP, setP))
                    .append(countingAccessor("q", Code().push({"q"}).ret(), setQ))
                    .push({"o"}).getVariable().push({"p", "first"}).setMember()
                    .traceVariable("sets")
                    .push({"o"}).getVariable().push({"p"}).getMember().trace()
                    .traceVariable("gets")
                    .push({"sets", 0}).setVariable()
                    .push({"o"}).getVariable().push({"q", "second"}).setMember()
                    .traceVariable("qsets")
                    .traceVariable("sets");
    // Each accessor runs 65 times before the plain value is used, so "first" is stored and read
    // back. The q setter also runs 65 times, and each of those runs sets p, whose setter goes 65
    // deep afresh: 65·65 = 4225.
    EXPECT_EQ(joined(movie.run(code)), "65\nfirst\n65\n65\n4225\n");
}

TEST(ScriptMachine, TimelineActionsReachTheClip) {
    // The logs show where each action went. The "a:7" target sends child a to frame 7 and playing,
    // the other actions act on the root, and the URL request reaches the host as a line.
    Movie movie(5);
    Code code = Code()
                    .record(0x81, {4, 0})
                    .op(0x06)
                    .push({"a:7"}).record(0x9F, {1})
                    .record(0x8C, {'e', 'n', 'd', 0})
                    .record(0x83, {'h', 't', 't', 'p', ':', '/', '/', 'x', 0, '_', 'b', 'l', 'a', 'n', 'k', 0});
    movie.run(code);
    EXPECT_EQ(movie.root->log, (std::vector<std::string>{"goto 5", "play", "label end"}));
    EXPECT_EQ(movie.child->log, (std::vector<std::string>{"goto 7 play"}));
    EXPECT_EQ(movie.host.lines, (std::vector<std::string>{"url http://x _blank"}));
}

// gotoFrame2 takes only a number as a frame number as it is; anything else
// reads as text, so undefined and false name labels. A scene's bias moves a
// label's frame as it moves a number's.
TEST(ScriptMachine, GotoFrame2ReadsOtherValuesAsText) {
    // Undefined and false log as label names. 3 with a scene bias of 13 logs goto 16, and "4" and
    // 4.5 together leave a single goto 4.
    Movie movie(7);
    Code code = Code()
                    .push({Undefined{}}).record(0x9F, {0})
                    .push({false}).record(0x9F, {0})
                    .push({"SomeFrame"}).record(0x9F, {3, 13, 0})
                    .push({3}).record(0x9F, {2, 13, 0})
                    .push({"4"}).record(0x9F, {0})
                    .push({4.5}).record(0x9F, {0});
    movie.run(code);
    EXPECT_EQ(movie.root->log,
              (std::vector<std::string>{"label undefined", "label false", "label SomeFrame +13 play", "goto 16", "goto 4"}));
}

// Runaway and damaged code ends its block; the next block runs as usual.
TEST(ScriptMachine, LimitsEndTheBlockAndTheMovieGoesOn) {
    Movie movie(7);
    // The time limit is lowered so the endless loop ends soon. All the runs below share one
    // machine, so each one must leave it usable for the next.
    movie.machine.setTimeLimit(0.2);
    Code forever = Code().label("top").push({"spin"}).pop().jump("top");
    Code recurse = Code().function("f", {}, Code().push({0, "f"}).callFunction()).push({0, "f"}).callFunction();
    Code deepStack = Code().label("top").push({1}).jump("top");
    // unfinished traces before and then ends in bytes that do not form a whole action, which ends
    // the block.
    Code unfinished = Code().push({"before"}).trace().op(0x96).op(0x20).op(0x00).op(0x00);
    // after never shows, so the block ends at the jump before its trace.
    Code wildJump = Code().record(0x99, {0x00, 0x40}).push({"after"}).trace();
    // Property numbers, frames and depths that are no int: NaN, and far out of range.
    Code oddNumbers = Code()
                          .op(0x23)
                          .push({"a", 1e300}).op(0x22).pop()
                          .push({"a", -1e300, 5}).op(0x23)
                          .push({1e300}).record(0x9F, {1})
                          .push({"a", "b", -1e300}).op(0x24);
    // Only before, from the unfinished block, may reach the host; the final block proves the
    // machine still runs.
    for (const Code* code : {&forever, &recurse, &deepStack, &unfinished, &wildJump, &oddNumbers}) movie.run(*code);
    movie.run(Code().push({"still running"}).trace());
    EXPECT_EQ(joined(movie.host.lines), "before\nstill running\n");
}

// A movie may tighten the limits, never loosen them past the player's own.
TEST(ScriptMachine, MovieLimitsTightenButNeverLoosen) {
    Movie movie(7);
    // A movie asking for 4 and 1 gets a time limit of 1. The 4 is the recursion limit, which the
    // countdown below runs into.
    movie.machine.applyMovieLimits(4, 1);
    EXPECT_EQ(movie.machine.timeLimit(), 1);
    // f traces n and calls itself with n one lower, as the traces 5, 4, 3 show, until the limit of
    // 4 ends the block.
    Code countdown = Code()
                         .function("f", {"n"}, Code().push({"n"}).getVariable().trace()
                                                  .push({"n"}).getVariable().op(0x51)
                                                  .push({1, "f"}).callFunction().pop())
                         .push({5, 1, "f"}).callFunction();
    movie.run(countdown);
    EXPECT_EQ(joined(movie.host.lines), "5\n4\n3\n") << "the block and three calls deep, then the block ends";

    // Values beyond the player's own are cut to the defaults, and zero asks for the defaults
    // again.
    movie.machine.applyMovieLimits(60000, 60000);
    EXPECT_EQ(movie.machine.recursionLimit(), Machine::kDefaultRecursionLimit);
    EXPECT_EQ(movie.machine.timeLimit(), Machine::kDefaultTimeLimit);
    movie.machine.applyMovieLimits(0, 0);  // the player's own, as they were
    EXPECT_EQ(movie.machine.recursionLimit(), Machine::kDefaultRecursionLimit);
}

// The machine keeps the strings a block pushes for its next run; bytes
// changed in place (code freed and other code loaded where it was) push
// their own strings.
TEST(ScriptMachine, PushedStringsFollowTheBytes) {
    Movie movie(6);
    // The bytes are kept in a local so the same buffer can be run, changed and run again.
    auto bytes = Code().push({"north"}).trace().bytes();
    movie.machine.run(bytes, movie.root);
    const std::string_view north = "north", south = "south";
    // Finds north byte by byte, and the assertion keeps the copy from writing at end() when it is
    // missing. south has the same length, so only the string's bytes change and the block's layout
    // stays the same.
    auto at = std::search(bytes.begin(), bytes.end(), north.begin(), north.end(),
                          [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); });
    ASSERT_NE(at, bytes.end());
    std::copy(south.begin(), south.end(), at);
    // The changed buffer must trace south, so a string kept from the first run must not be reused
    // once its bytes differ.
    movie.machine.run(bytes, movie.root);
    EXPECT_EQ(joined(movie.host.lines), "north\nsouth\n");
}

TEST(ScriptMachine, CollectionKeepsReachableObjectsOnly) {
    Movie movie(6);
    // kept is stored as a root variable. The second object is popped at once, and nothing refers
    // to it.
    movie.run(Code()
                  .push({"kept", 0, "Object"}).newObject().setVariable()
                  .push({0, "Object"}).newObject().pop());
    std::size_t before = movie.machine.heap().size();
    // Only root is marked from outside, so everything else must be reached from it. The heap then
    // loses exactly one object, the popped one, and kept still reads back afterwards.
    movie.machine.collect([&](Marker& marker) { marker.mark(movie.root); });
    EXPECT_EQ(movie.machine.heap().size(), before - 1);
    movie.run(Code().push({"kept"}).getVariable().trace());
    EXPECT_EQ(movie.host.lines.back(), "[object Object]");
}

}  // namespace
