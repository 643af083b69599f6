// The built-in classes (Array, String, Number, Boolean, Math, Date,
// AsBroadcaster) called from C++ through the machine, as a script's calls
// reach them: tables of calls against what the reference player answers.

#include "player/script/Machine.h"
#include "player/script/builtins/ArrayObject.h"
#include "player/script/builtins/Install.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace player::script;

// A host with no movie: root and every level are null, trace output is dropped, the timer stays at
// 0 and getURL does nothing, so the tests reach only the built-in classes.
class NoMovie : public Host {
public:
    ClipObject* root() override { return nullptr; }
    ClipObject* level(int) override { return nullptr; }
    void trace(std::string_view) override {}
    double timer() override { return 0; }
    void getURL(std::string_view, std::string_view, int) override {}
};

// A machine of one movie version with the built-ins installed, plus helpers that make calls the
// way a script would. host is declared before machine, so it is built first and is ready when
// machine is constructed with it.
struct Script {
    explicit Script(int version) : machine(host, version) { installBuiltins(machine); }

    Value global(const char* name) { return machine.get(machine.global(), name); }
    Value call(const Value& self, const char* method, std::vector<Value> args = {}) {
        return machine.callMethod(self, method, args);
    }
    // Looks the constructor up on the global object by name, then runs it as new would with args.
    Value construct(const char* name, std::vector<Value> args = {}) { return machine.construct(global(name), args); }
    Value array(std::vector<Value> items) { return Value(machine.newArray(std::move(items))); }
    // Converts the way the machine does for text, so arrays print their elements joined by commas
    // and holes print as undefined.
    std::string text(const Value& v) { return machine.toString(v); }

    NoMovie host;
    Machine machine;
};

// Turns a brace list of mixed literals into a vector of Values, each literal going through a Value
// constructor, as in items({1, "a"}).
std::vector<Value> items(std::initializer_list<Value> values) { return values; }

// ------------------------------------------------------------------ Array

TEST(ScriptArray, LengthFollowsTheElementsBothWays) {
    Script s(7);
    Value a = s.array({});
    // Setting index 5 of an empty array makes the length 6, one past the highest index.
    s.machine.set(a.object(), "5", Value("x"));
    EXPECT_EQ(s.text(s.machine.get(a, "length")), "6");
    // Shrinking length to 2 drops the element at index 5.
    s.machine.set(a.object(), "length", Value(2));
    EXPECT_EQ(s.text(s.machine.get(a, "5")), "undefined");
    // Growing it back to 4 leaves four slots, none of them set, each printing as undefined.
    s.machine.set(a.object(), "length", Value(4));
    EXPECT_EQ(s.text(a), "undefined,undefined,undefined,undefined");
    // Before version 7 names ignore case, length too.
    Script v6(6);
    Value b = v6.array(items({1, 2, 3}));
    EXPECT_EQ(v6.text(v6.machine.get(b, "LENGTH")), "3");
    // new Array(n) has n empty slots; new Array(x) for another x holds it.
    EXPECT_EQ(s.text(s.machine.get(s.construct("Array", {Value(3)}), "length")), "3");
    // The string "3" becomes one element, so the array prints as 3 rather than as three empty
    // slots.
    EXPECT_EQ(s.text(s.construct("Array", {Value("3")})), "3");
}

// One row of the array table: the array before, the method and its arguments, then the expected
// answer and the array afterwards, both as text.
struct ArrayCase {
    const char* what;
    std::vector<Value> before;
    const char* method;
    std::vector<Value> args;
    const char* returned;  // as text
    const char* after;     // the array as text
};

TEST(ScriptArray, MethodsAnswerAndChangeTheArrayAsTheReferencePlayer) {
    // The sort flags are bits that can be added together. Each table row passes one, and when two
    // flag arguments are given only the second applies.
    const int descending = 2, unique = 4, indexed = 8, numeric = 16, caseless = 1;
    // For example, sort with no flags compares text, so 22 lands before 3 because "2" sorts before
    // "3"; with numeric it moves after 4. splice(1, 1, "x", "y") removes and returns the 2 at
    // index 1 and inserts both strings there.
    const std::vector<ArrayCase> cases = {
        {"push gives the new length", items({1}), "push", items({2, 3}), "3", "1,2,3"},
        {"pop of nothing", {}, "pop", {}, "undefined", ""},
        {"shift", items({"a", "b"}), "shift", {}, "a", "b"},
        {"unshift", items({3}), "unshift", items({1, 2}), "3", "1,2,3"},
        {"splice without arguments does nothing", items({1, 2}), "splice", {}, "undefined", "1,2"},
        {"splice from a negative start", items({1, 2, 3}), "splice", items({-2}), "2,3", "1"},
        {"splice replaces, an inserted array stays one element", items({1, 2, 3}), "splice",
         {Value(1), Value(1), Value("x"), Value("y")}, "2", "1,x,y,3"},
        {"splice with a negative count does nothing", items({1, 2}), "splice", items({0, -1}), "undefined", "1,2"},
        {"splice with an undefined count does nothing", items({1, 2}), "splice", {Value(0), Value()}, "undefined",
         "1,2"},
        {"slice counts from the end", items({1, 2, 3, 4}), "slice", items({-3, -1}), "2,3", "1,2,3,4"},
        {"slice to null is empty", items({1, 2}), "slice", {Value(0), Value::null()}, "", "1,2"},
        {"concat opens arrays one level", items({1}), "concat", {Value(2)}, "1,2", "1"},
        {"join with a separator, holes as undefined", {Value(1), Value(), Value(3)}, "join", items({"-"}),
         "1-undefined-3", "1,undefined,3"},
        {"reverse", items({1, 2, 3}), "reverse", {}, "3,2,1", "3,2,1"},
        {"sort compares text by default", items({4, 1, 22, 3}), "sort", {}, "1,22,3,4", "1,22,3,4"},
        {"sort numeric", items({4, 1, 22, 3}), "sort", items({numeric}), "1,3,4,22", "1,3,4,22"},
        {"sort numeric puts NaN last", {Value(2), Value(std::nan("")), Value(1)}, "sort", items({numeric}),
         "1,2,NaN", "1,2,NaN"},
        {"sort descending", items({"b", "c", "a"}), "sort", items({descending}), "c,b,a", "c,b,a"},
        {"sort of equals with unique gives 0 and leaves the array", items({2, 1, 2}), "sort", items({unique}), "0",
         "2,1,2"},
        {"sort with indexes leaves the array", items({"d", "c", "a", "b"}), "sort", items({indexed}), "2,3,1,0",
         "d,c,a,b"},
        {"sort without case: equals land as the reference's quicksort puts them",
         items({"TeSt", "h\xC3\xABllo", "H\xC3\x8BLLO", "test"}), "sort", items({caseless}), "",
         "H\xC3\x8BLLO,h\xC3\xABllo,TeSt,test"},
        {"sort(undefined) sorts nothing", items({2, 1}), "sort", {Value()}, "undefined", "2,1"},
        {"sort(flags, flags): the second counts", items({2, 3, 1}), "sort", items({descending, numeric}), "1,2,3",
         "1,2,3"},
    };
    for (const auto& c : cases) {
        // A fresh machine for each case, so no case sees another's changes.
        Script s(8);
        Value a = s.array(c.before);
        Value r = s.call(a, c.method, c.args);
        // The answer is checked unless the row gives an empty answer and the method returned an
        // object; in that case only the array afterwards is compared.
        if (std::string(c.returned) != "" || !r.isObject()) {
            EXPECT_EQ(s.text(r), c.returned) << c.what;
        }
        EXPECT_EQ(s.text(a), c.after) << c.what;
    }
}

// Filled by recordingCompare during a sort. It lives across tests, so it is cleared before each
// use.
std::vector<std::string> comparisons;

// A compare function for sort: it records each pair as "a?b" and orders the pair by number,
// answering -1, 0 or 1.
Value recordingCompare(Machine& m, const Value&, Arguments args) {
    comparisons.push_back(m.toString(args[0]) + "?" + m.toString(args[1]));
    double a = m.toNumber(args[0]), b = m.toNumber(args[1]);
    return Value(a < b ? -1 : a > b ? 1 : 0);
}

// Answers -1, 0 or 1 from rng() % 3 − 1. The generator is static with a fixed seed, so every run
// repeats the same answers, and it carries on across calls.
Value randomCompare(Machine&, const Value&, Arguments) {
    static std::mt19937 rng(7);
    return Value(static_cast<int>(rng() % 3) - 1);
}

TEST(ScriptArray, CompareFunctionsSeeThePivotFirstAndCannotBreakTheSort) {
    Script s(7);
    Value a = s.array(items({3, 1, 2, 5, 4}));
    comparisons.clear();
    // newNative wraps the C++ function as a script function, which sort receives as its one
    // argument and calls for each comparison.
    s.call(a, "sort", {Value(s.machine.newNative(recordingCompare))});
    EXPECT_EQ(s.text(a), "1,2,3,4,5");
    // The reference player's order of calls: the first element is the pivot.
    const std::vector<std::string> expected = {"3?1", "3?2", "3?5", "3?4", "3?5", "3?2", "2?1", "5?4"};
    EXPECT_EQ(comparisons, expected);

    // A compare function that answers at random still sorts every element.
    std::vector<Value> many;
    // The values 0 to 299, each once.
    for (int i = 0; i < 300; ++i) many.emplace_back(i);
    Value b = s.array(many);
    s.call(b, "sort", {Value(s.machine.newNative(randomCompare))});
    std::vector<bool> seen(300);
    // Each element's value marks its own slot in seen. A lost or doubled element leaves some slot
    // unmarked, so a count of 300 means the array is still a reordering of 0..299.
    for (int i = 0; i < 300; ++i) seen[static_cast<int>(s.machine.toNumber(s.machine.get(b, std::to_string(i))))] = true;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 300);
}

TEST(ScriptArray, SortOnReadsOwnFieldsWithFlagsPerField) {
    Script s(7);
    // Makes an object with the own fields n (text) and b (number).
    auto record = [&](const char* n, double b) {
        Object* o = s.machine.newObject();
        s.machine.set(o, "n", Value(n));
        s.machine.set(o, "b", Value(b));
        return Value(o);
    };
    Value a = s.array({record("foo", 2), record("BAR", 22), record("bar", 3), record("foo", 1)});
    // Field n sorts without case (flag 1), and ties fall to b, sorted as numbers (flag 16). bar
    // and BAR tie on n, so b puts bar:3 before BAR:22, and foo:1 before foo:2.
    s.call(a, "sortOn", {s.array(items({"n", "b"})), s.array(items({1, 16}))});
    std::string order;
    for (int i = 0; i < 4; ++i) {
        Value o = s.machine.get(a, std::to_string(i));
        order += s.text(s.machine.get(o, "n")) + ":" + s.text(s.machine.get(o, "b")) + " ";
    }
    EXPECT_EQ(order, "bar:3 BAR:22 foo:1 foo:2 ");

    // An inherited field is no field: nothing moves.
    Object* proto1 = s.machine.newObject();
    s.machine.set(proto1, "k", Value(2));
    Object* proto2 = s.machine.newObject();
    s.machine.set(proto2, "k", Value(1));
    Object* o1 = s.machine.newObject();
    o1->setPrototype(proto1);
    Object* o2 = s.machine.newObject();
    o2->setPrototype(proto2);
    Value b = s.array({Value(o1), Value(o2)});
    s.call(b, "sortOn", {Value("k"), Value(16)});
    // If the inherited k counted, o1 (k 2) would move after o2 (k 1).
    EXPECT_EQ(s.machine.get(b, "0").asObject(), o1);
}

// ------------------------------------------------------------------ String

struct StringCase {
    // The machine's movie version, which changes results: charCodeAt(1) on the emoji string gives
    // 55357 at 8 but 240 at 5.
    int version;
    const char* self;
    const char* method;
    std::vector<Value> args;
    const char* expected;
};

TEST(ScriptString, MethodsByTheMovieVersion) {
    const char* emoji = "f\xF0\x9F\x98\x8Bo";  // f, U+1F60B (two UTF-16 units), o
    // For example, substring(6, 3) takes the span 3 to 6 of "HELLOhello", giving "LOh". split(",",
    // 2) keeps the first two pieces, "A" and an empty one, which print as "A,". indexOf("test",
    // -1) searches from the start and finds 2.
    const std::vector<StringCase> cases = {
        {8, emoji, "charAt", items({3}), "o"},
        {8, emoji, "charAt", items({1}), "\xEF\xBF\xBD"},  // half a pair shows as U+FFFD
        {8, emoji, "charCodeAt", items({1}), "55357"},
        {8, emoji, "charCodeAt", items({9}), "NaN"},
        {5, "abc", "charCodeAt", items({9}), "0"},
        {8, emoji, "substr", items({-1}), "o"},
        {5, emoji, "substr", items({-1}), "o"},
        {5, emoji, "charCodeAt", items({1}), "240"},  // bytes before version 6
        {8, "HELLOhello", "substr", {Value(3), Value::null()}, ""},
        {8, "HELLOhello", "substring", items({6, 3}), "LOh"},
        {8, "HELLOhello", "substring", {Value(4294967296.0), Value(-4294967294.0)}, "HE"},
        {8, "Hello1234", "slice", items({-3, -1}), "23"},
        {8, "Hello", "slice", {}, "undefined"},
        {8, "a test b test", "indexOf", items({"test", -1}), "2"},
        {8, "a test b test", "lastIndexOf", items({"test", 4294967300.0}), "2"},
        {8, "a test b test", "lastIndexOf", {Value("test"), Value::null()}, "-1"},
        {8, "abc", "indexOf", items({"", 100}), "-1"},
        {8, "A,,b,", "split", items({","}), "A,,b,"},
        {8, "A,,b,", "split", items({",", 2}), "A,"},
        {8, "A,,b,", "split", {Value(","), Value::null()}, ""},
        {8, "abc", "split", {}, "abc"},
        {8, "abc", "split", items({""}), "a,b,c"},
        {5, "A,b", "split", {}, "A,b"},
        {5, "abc", "split", items({""}), "abc"},
        {8, "te\xC3\x9F" "\xC3\xA9\xE1\x82\xA0", "toUpperCase", {}, "TE\xC3\x9F\xC3\x89\xE1\x82\xA0"},
        {8, "\xE1\x82\xA0\xCE\xA3", "toLowerCase", {}, "\xE1\x83\x90\xCF\x83"},  // Georgian capital lowers as the reference does
        {7, "foo", "concat", {Value::null(), Value(1), Value(true)}, "foonull1true"},
    };
    for (const auto& c : cases) {
        // Each case gets a machine of its own version.
        Script s(c.version);
        Value r = s.call(Value(c.self), c.method, c.args);
        EXPECT_EQ(s.text(r), c.expected) << "v" << c.version << " \"" << c.self << "\"." << c.method;
    }
}

TEST(ScriptString, ConstructorsAndFromCharCode) {
    Script s(7);
    // 65616 answers as 80 (65616 − 65536), and nothing appears for the 0 or after it, so the
    // result is two Ps.
    EXPECT_EQ(s.text(s.call(s.global("String"), "fromCharCode", items({80, 65616, 0, 82}))), "PP");
    Value boxed = s.construct("String", {Value("blah")});
    // new String gives an object wrapping the text, with a length property of its own.
    EXPECT_TRUE(boxed.isObject());
    EXPECT_EQ(s.text(s.machine.get(boxed, "length")), "4");
    // length is the object's own, writable and not enumerable.
    s.machine.set(boxed.object(), "length", Value("hmm"));
    EXPECT_EQ(s.text(s.machine.get(boxed, "length")), "hmm");
    EXPECT_EQ(s.text(s.call(boxed, "toUpperCase")), "BLAH");
    // Called without new and with no arguments, String gives a plain string, not an object.
    EXPECT_TRUE(s.machine.call(s.global("String"), Value(), {}).isString());
}

// ------------------------------------------------------------------ Number, Boolean, Math

TEST(ScriptNumber, RadixConstantsAndBooleans) {
    Script s(8);
    struct {
        double n;
        int radix;
        const char* expected;
    } radixes[] = {
        {4123, 16, "101b"}, {4123, 36, "36j"}, {-123.1, 12, "-a3"}, {4123, 37, "4123"},
        {-2147483647.9, 32, "-1vvvvvv"}, {std::nan(""), 2, "-/0000000000000000000000000000000"}, {-123.1, 10, "-123.1"},
    };
    // In radix 16, 4123 = 1·4096 + 0·256 + 1·16 + 11, which prints as "101b". Radix 37 is out of
    // range and falls back to decimal. In radix 12, −123.1 loses its fraction and 123 = 10·12 + 3
    // gives "-a3"; radix 10 keeps the fraction.
    for (const auto& r : radixes) EXPECT_EQ(s.text(s.call(Value(r.n), "toString", items({r.radix}))), r.expected);
    Value number = s.global("Number");
    // Numbers print with 15 significant digits, as MIN_VALUE here and PI below show.
    EXPECT_EQ(s.text(s.machine.get(number, "MIN_VALUE")), "4.94065645841247e-324");
    EXPECT_EQ(s.text(s.machine.get(number, "NEGATIVE_INFINITY")), "-Infinity");
    // Number called with no argument gives 0.
    EXPECT_EQ(s.text(s.machine.call(number, Value(), {})), "0");
    // Boolean() is undefined; new Boolean() false in an object.
    EXPECT_TRUE(s.machine.call(s.global("Boolean"), Value(), {}).isUndefined());
    Value b = s.construct("Boolean");
    EXPECT_TRUE(b.isObject());
    // The boxed false comes back through valueOf.
    EXPECT_EQ(s.text(s.call(b, "valueOf")), "false");
}

TEST(ScriptMath, MinMaxAndRounding) {
    Script s(8);
    Value math = s.global("Math");
    struct {
        const char* f;
        std::vector<Value> args;
        const char* expected;
    } cases[] = {
        {"min", {}, "Infinity"},
        {"max", {}, "-Infinity"},
        {"min", items({1}), "NaN"},
        {"min", items({"10", "2"}), "2"},
        {"max", {Value(1), Value(std::nan(""))}, "NaN"},
        {"round", items({-2.5}), "-2"},
        {"round", items({2.5}), "3"},
        {"pow", items({2, 10}), "1024"},
        {"abs", {}, "NaN"},
    };
    // Rows worth noting: min with no arguments is Infinity and max is -Infinity. min("10", "2")
    // converts the strings and gives 2. round takes halves upward, so -2.5 gives -2 and 2.5 gives
    // 3. A NaN argument makes max NaN.
    for (const auto& c : cases) EXPECT_EQ(s.text(s.call(math, c.f, c.args)), c.expected) << c.f;
    double r = s.machine.toNumber(s.call(math, "random"));
    // random lies in [0, 1).
    EXPECT_TRUE(r >= 0 && r < 1);
    EXPECT_EQ(s.text(s.machine.get(math, "PI")), "3.14159265358979");
}

// ------------------------------------------------------------------ Date

TEST(ScriptDate, FieldsInUtcCarryOverAndPrint) {
    Script s(8);
    Value d = s.construct("Date", {Value(981152406000.0)});  // 2001-02-02 22:20:06 UTC
    struct {
        const char* getter;
        const char* expected;
    } fields[] = {
        {"getUTCFullYear", "2001"}, {"getUTCYear", "101"}, {"getUTCMonth", "1"},  {"getUTCDate", "2"},
        {"getUTCDay", "5"},         {"getUTCHours", "22"}, {"getUTCMinutes", "20"}, {"getUTCSeconds", "6"},
    };
    // getUTCYear counts from 1900 (2001 gives 101). Months count from 0, so February is 1, and
    // getUTCDay gives the weekday, 5.
    for (const auto& f : fields) EXPECT_EQ(s.text(s.call(d, f.getter)), f.expected) << f.getter;
    // Month 14 is February of the next year.
    s.call(d, "setUTCMonth", items({14}));
    EXPECT_EQ(s.text(s.call(d, "getUTCFullYear")), "2002");
    EXPECT_EQ(s.text(s.call(d, "getUTCMonth")), "2");
    // Year 70 is read as 1970, so this is one second after the epoch, 1000 milliseconds.
    EXPECT_EQ(s.text(s.call(s.global("Date"), "UTC", items({70, 0, 1, 0, 0, 1}))), "1000");
    // setTime answers with the new time. NaN makes the date invalid, and toString then says so.
    EXPECT_EQ(s.text(s.call(d, "setTime", {Value(std::nan(""))})), "NaN");
    EXPECT_EQ(s.text(s.call(d, "toString")), "Invalid Date");
    // Local time: what the computer's zone says, in the reference player's form.
    Value now = s.construct("Date");
    std::string text = s.text(s.call(now, "toString"));
    // Only the shape is checked, since the text depends on the computer's zone.
    EXPECT_TRUE(text.size() > 28 && text.find(" GMT") != std::string::npos) << text;
    double local = s.machine.toNumber(s.call(now, "getHours")) * 60 + s.machine.toNumber(s.call(now, "getMinutes"));
    double utc = s.machine.toNumber(s.call(now, "getUTCHours")) * 60 + s.machine.toNumber(s.call(now, "getUTCMinutes"));
    double offset = s.machine.toNumber(s.call(now, "getTimezoneOffset"));
    // In minutes since midnight, UTC minus local equals the offset modulo a day. Adding 2880 (two
    // days) keeps fmod's argument positive, 1440 being one day. For example, in UTC+2 with offset
    // −120, UTC 23:00 (1380) and local 01:00 (60) give 1380 − 60 + 120 + 2880 = 4320, and 4320 mod
    // 1440 = 0.
    EXPECT_EQ(std::fmod(utc - local - offset + 2880, 1440), 0);
}

TEST(ScriptDate, InfiniteMomentsHaveTheReferencePlayersOverflowedFields) {
    Script s(8);
    const double inf = std::numeric_limits<double>::infinity();
    // An infinite day or time of day makes an infinite moment; an infinite month none.
    const Value made[] = {s.construct("Date", {Value(inf)}), s.construct("Date", {Value(-inf)}),
                          s.construct("Date", items({0, 0, inf})), s.construct("Date", items({0, 0, 0, 0, -inf}))};
    for (const Value& d : made) {
        EXPECT_TRUE(std::isinf(s.machine.toNumber(s.call(d, "getTime"))));
        EXPECT_EQ(s.text(s.call(d, "toString")), "Invalid Date");
        EXPECT_EQ(s.text(s.call(d, "getTimezoneOffset")), "NaN");
        // The same field values are expected for all four moments, whether they run to +∞ or to
        // −∞.
        const std::pair<const char*, const char*> fields[] = {
            {"getFullYear", "-2147481678"},  {"getUTCYear", "-2147483578"},    {"getMonth", "0"},
            {"getDate", "-2147483647"},      {"getUTCDay", "-2147483641"},     {"getHours", "-2147483624"},
            {"getUTCMinutes", "-2147483588"}, {"getSeconds", "-2147483588"}, {"getMilliseconds", "-2147482648"},
        };
        for (const auto& [getter, expected] : fields) EXPECT_EQ(s.text(s.call(d, getter)), expected) << getter;
    }
    // An infinite month gives no moment at all: NaN, not ±∞.
    EXPECT_EQ(s.text(s.call(s.construct("Date", items({0, inf, 1})), "getTime")), "NaN");
    EXPECT_EQ(s.text(s.call(s.construct("Date", {Value(std::nan(""))}), "getTimezoneOffset")), "NaN");
    // Past what a calendar of whole days holds: no fault, the same fields.
    const Value far = s.construct("Date", {Value(1e300)});
    // 1e300 milliseconds gives the same month field, 0, as the infinite moments.
    EXPECT_EQ(s.text(s.call(far, "getMonth")), "0");
    EXPECT_EQ(s.text(s.call(far, "toString")), "Invalid Date");
}

// ------------------------------------------------------------------ AsBroadcaster

std::vector<std::string> heard;

// A listener method: it records the name of the object it was called on and its first argument, as
// in "b:5", and returns an empty Value.
Value onPing(Machine& m, const Value& self, Arguments args) {
    heard.push_back(m.toString(m.get(self, "name")) + ":" + m.toString(argument(args, 0)));
    return {};
}

TEST(ScriptAsBroadcaster, ListenersAreToldOnceEach) {
    Script s(7);
    Object* source = s.machine.newObject();
    // initialize gives source the addListener, removeListener and broadcastMessage methods and the
    // _listeners array used below.
    s.call(s.global("AsBroadcaster"), "initialize", {Value(source)});
    auto listener = [&](const char* name) {
        Object* o = s.machine.newObject();
        s.machine.set(o, "name", Value(name));
        s.machine.set(o, "onPing", Value(s.machine.newNative(onPing)));
        return Value(o);
    };
    Value a = listener("a"), b = listener("b");
    s.call(Value(source), "addListener", {a});
    s.call(Value(source), "addListener", {b});
    s.call(Value(source), "addListener", {a});  // moves a to the end, once
    heard.clear();
    // broadcastMessage calls onPing on each listener in list order, passing the remaining
    // arguments, and answers true.
    EXPECT_EQ(s.text(s.call(Value(source), "broadcastMessage", items({"onPing", 5}))), "true");
    EXPECT_EQ(heard, (std::vector<std::string>{"b:5", "a:5"}));
    EXPECT_EQ(s.text(s.call(Value(source), "removeListener", {b})), "true");
    // b is gone after the first removal, so the second finds nothing.
    EXPECT_EQ(s.text(s.call(Value(source), "removeListener", {b})), "false");
    // Only a is left, and as a single entry although it was added twice.
    EXPECT_EQ(s.text(s.machine.get(s.machine.get(Value(source), "_listeners"), "length")), "1");
}

}  // namespace
