// Array: the constructor, its sort flags and every method of its prototype.
// The methods work on any object through get/set of "length" and the index
// names, as the reference player's do (a class that extends Array, an
// object given as this through call).

#include "player/script/Machine.h"
#include "player/script/builtins/ArrayObject.h"
#include "player/script/builtins/Text.h"
#include "player/text/Utf8.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_set>

namespace player::script {

namespace {

bool isLengthName(Machine& machine, std::string_view name) {
    if (name.size() != 6) return false;
    return name == "length" || (machine.version() < 7 && machine.key(name) == machine.key("length"));
}

std::string indexName(std::uint32_t i) { return std::to_string(i); }

}  // namespace

std::optional<std::uint32_t> arrayIndex(std::string_view name) {
    if (name.empty() || name.size() > 10 || (name.size() > 1 && name[0] == '0')) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (n >= 0xFFFFFFFFull) return std::nullopt;
    return static_cast<std::uint32_t>(n);
}

void ArrayObject::setLength(Machine& machine, std::uint32_t length) {
    if (length < length_) {
        std::vector<std::string> doomed;
        properties().forEach([&](const Property& p) {
            if (auto i = arrayIndex(p.name); i && *i >= length) doomed.push_back(p.name);
        });
        for (const auto& name : doomed) properties().remove(machine.key(name));
    }
    length_ = length;
}

void ArrayObject::put(Machine& machine, std::uint32_t index, const Value& value) {
    std::string name = indexName(index);
    properties().add(machine.key(name), name).value = value;
    if (index >= length_) length_ = index + 1;
}

// addProperty may put a getter and setter over length, which then answer for it.
bool ArrayObject::lengthIsAccessor(Machine& machine, std::string_view name) const {
    const Property* p = properties().find(machine.key(name));
    return p && (p->getter || p->setter);
}

bool ArrayObject::getSpecial(Machine& machine, std::string_view name, Value& out) {
    if (!isLengthName(machine, name) || lengthIsAccessor(machine, name)) return false;
    out = Value(static_cast<double>(length_));
    return true;
}

bool ArrayObject::setSpecial(Machine& machine, std::string_view name, const Value& value) {
    if (isLengthName(machine, name)) {
        if (lengthIsAccessor(machine, name)) return false;
        double n = machine.toNumber(value);
        // A length that is no count leaves the array as it is.
        if (std::isnan(n) || n < 0) return true;
        setLength(machine, n >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(n));
        return true;
    }
    if (auto i = arrayIndex(name); i && *i >= length_) length_ = *i + 1;
    return false;
}

ArrayObject* makeArray(Machine& machine, std::vector<Value> items) {
    auto* array = machine.heap().make<ArrayObject>(machine.builtins().arrayPrototype);
    for (std::uint32_t i = 0; i < items.size(); ++i) array->put(machine, i, items[i]);
    return array;
}

namespace {

namespace sort_flag {
constexpr int CaseInsensitive = 1, Descending = 2, UniqueSort = 4, ReturnIndexedArray = 8, Numeric = 16;
}

// ------------------------------------------------------------------ element access on any object

std::uint32_t lengthOf(Machine& m, Object* o) {
    if (auto* a = dynamic_cast<ArrayObject*>(o)) return a->length();
    double n = m.toNumber(m.get(o, "length"));
    if (std::isnan(n) || n <= 0) return 0;
    return n >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(n);
}

// An array's methods see its elements as stored: an element given a getter
// and setter by addProperty gives the value it holds, not the getter's.
Value element(Machine& m, Object* o, std::uint32_t i) {
    const std::string name = indexName(i);
    if (dynamic_cast<ArrayObject*>(o))
        if (const Property* p = o->properties().find(m.key(name)); p && (p->getter || p->setter)) return p->value;
    return m.get(o, name);
}

std::vector<Value> elements(Machine& m, Object* o) {
    std::uint32_t n = lengthOf(m, o);
    std::vector<Value> out;
    out.reserve(std::min<std::uint32_t>(n, 1u << 16));
    for (std::uint32_t i = 0; i < n; ++i) out.push_back(element(m, o, i));
    return out;
}

void setLength(Machine& m, Object* o, std::uint32_t n) {
    if (auto* a = dynamic_cast<ArrayObject*>(o))
        a->setLength(m, n);
    else
        m.set(o, "length", Value(static_cast<double>(n)));
}

// Deletes an element unless it is protected from deletion.
void removeElement(Machine& m, Object* o, std::uint32_t i) {
    std::string k = m.key(indexName(i));
    const Property* p = o->properties().find(k);
    if (p && !(p->flags & property_flag::DontDelete)) o->properties().remove(k);
}

// Writes an element as a new property, after whatever the object holds: the
// reference player rebuilds the elements it moves, which for..in shows. An
// element that may not be deleted is written where it is (unless it is also
// read-only); read-only ones that may be deleted are rebuilt like the others.
void rewrite(Machine& m, Object* o, std::uint32_t i, const Value& v) {
    std::string name = indexName(i);
    std::string k = m.key(name);
    if (Property* p = o->properties().find(k)) {
        if (p->flags & property_flag::DontDelete) {
            if (!(p->flags & property_flag::ReadOnly)) p->value = v;
            return;
        }
        o->properties().remove(k);
    }
    if (auto* a = dynamic_cast<ArrayObject*>(o))
        a->put(m, i, v);
    else
        m.set(o, name, v);
}

// Replaces every element (holes become undefined elements).
void replaceAll(Machine& m, Object* o, std::uint32_t oldLength, const std::vector<Value>& items) {
    for (std::uint32_t i = 0; i < oldLength; ++i) removeElement(m, o, i);
    for (std::uint32_t i = 0; i < items.size(); ++i) rewrite(m, o, i, items[i]);
    setLength(m, o, static_cast<std::uint32_t>(items.size()));
}

// A relative position (negative counts from the end) clamped to [0, length].
std::uint32_t clampIndex(Machine& m, const Value& v, std::uint32_t length) {
    double n = m.toNumber(v);
    if (std::isnan(n)) return 0;
    n = std::trunc(n);
    if (n < 0) n = std::max(0.0, n + length);
    return static_cast<std::uint32_t>(std::min(n, static_cast<double>(length)));
}

// Arrays that are being turned into text, so that one holding itself ends.
std::unordered_set<Object*>& joining() {
    static std::unordered_set<Object*> active;
    return active;
}

std::string joinElements(Machine& m, Object* o, std::string_view separator) {
    if (!joining().insert(o).second) return "";
    std::string out;
    try {
        std::uint32_t n = lengthOf(m, o);
        for (std::uint32_t i = 0; i < n; ++i) {
            if (i) out += separator;
            Value v = element(m, o, i);
            out += v.isUndefined() ? std::string("undefined") : m.toString(v);
        }
    } catch (...) {
        joining().erase(o);
        throw;
    }
    joining().erase(o);
    return out;
}

// ------------------------------------------------------------------ sorting

// The reference player's quicksort, comparison for comparison (a script's
// compare function sees the same calls in the same order, and equal values
// end in the same places): the first element is the pivot and always the
// first argument; the scans stay within the range whatever the comparison
// answers, so an inconsistent or throwing compare function is harmless.
// Ranges wait on a stack of their own, the left one first, as recursion
// would take them.
void quickSort(std::vector<std::uint32_t>& a, const std::function<int(std::uint32_t, std::uint32_t)>& compare) {
    if (a.size() < 2) return;
    std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, a.size() - 1}};
    while (!ranges.empty()) {
        auto [lo, hi] = ranges.back();
        ranges.pop_back();
        if (hi <= lo) continue;
        std::uint32_t pivot = a[lo];
        std::size_t i = lo + 1, j = hi;
        for (;;) {
            while (i < j && compare(pivot, a[i]) > 0) ++i;
            while (j > lo && compare(pivot, a[j]) <= 0) --j;
            if (i >= j) break;
            std::swap(a[i], a[j]);
        }
        std::swap(a[lo], a[j]);
        ranges.emplace_back(j + 1, hi);
        if (j > lo) ranges.emplace_back(lo, j - 1);
    }
}

int compareStrings(const std::string& a, const std::string& b, bool caseInsensitive) {
    if (!caseInsensitive) return a < b ? -1 : a > b ? 1 : 0;
    std::u16string la = text::toLower(utf8::toUtf16(a)), lb = text::toLower(utf8::toUtf16(b));
    return la < lb ? -1 : la > lb ? 1 : 0;
}

// The comparison of sort's flags: numbers by value when both are numbers
// (NaN after every other), everything else as text.
int compareValues(Machine& m, const Value& a, const Value& b, int flags) {
    if ((flags & sort_flag::Numeric) && a.isNumber() && b.isNumber()) {
        double x = a.number(), y = b.number();
        if (std::isnan(x) || std::isnan(y)) return std::isnan(x) == std::isnan(y) ? 0 : std::isnan(x) ? 1 : -1;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return compareStrings(a.isUndefined() ? std::string("undefined") : m.toString(a),
                          b.isUndefined() ? std::string("undefined") : m.toString(b),
                          flags & sort_flag::CaseInsensitive);
}

// Sorts the values by compare and applies the flags that are not about the
// comparison: a unique sort that meets two equal values returns 0 and leaves
// the array; an indexed sort returns the order and leaves the array.
Value finishSort(Machine& m, Object* o, const std::vector<Value>& values, int flags,
                 const std::function<int(std::uint32_t, std::uint32_t)>& compare) {
    std::vector<std::uint32_t> order(values.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    auto directed = [&](std::uint32_t a, std::uint32_t b) {
        int c = compare(a, b);
        return (flags & sort_flag::Descending) ? -c : c;
    };
    quickSort(order, directed);
    if (flags & sort_flag::UniqueSort)
        for (std::size_t i = 1; i < order.size(); ++i)
            if (compare(order[i - 1], order[i]) == 0) return Value(0);
    if (flags & sort_flag::ReturnIndexedArray) {
        std::vector<Value> indices;
        for (auto i : order) indices.emplace_back(static_cast<double>(i));
        return makeArray(m, std::move(indices));
    }
    std::vector<Value> sorted;
    for (auto i : order) sorted.push_back(values[i]);
    for (std::uint32_t i = 0; i < sorted.size(); ++i) m.set(o, indexName(i), sorted[i]);
    return o;
}

int flagsOf(Machine& m, const Value& v) {
    double n = m.toNumber(v);
    return std::isnan(n) ? 0 : m.toInt32(v);
}

Value sort(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o) return {};
    Value compareFunction;
    int flags = 0;
    if (!args.empty()) {
        const Value& first = args[0];
        if (first.isObject()) {
            if (first.object()->asFunction()) compareFunction = first;
            if (args.size() > 1) flags = flagsOf(m, args[1]);
        } else if (first.isNumber()) {
            // sort(flags) or, with a second number, the second one.
            flags = args.size() > 1 && args[1].isNumber() ? flagsOf(m, args[1]) : flagsOf(m, first);
        } else {
            return {};
        }
    }
    std::vector<Value> values = elements(m, o);
    if (!compareFunction.isUndefined()) {
        return finishSort(m, o, values, flags, [&](std::uint32_t a, std::uint32_t b) {
            Value pair[] = {values[a], values[b]};
            double r = m.toNumber(m.call(compareFunction, Value(), pair));
            return r < 0 ? -1 : r > 0 ? 1 : 0;
        });
    }
    return finishSort(m, o, values, flags,
                      [&](std::uint32_t a, std::uint32_t b) { return compareValues(m, values[a], values[b], flags); });
}

Value ownField(Machine& m, Object* o, const std::string& name) {
    Value out;
    if (o->getSpecial(m, name, out)) return out;
    const Property* p = o->properties().find(m.key(name));
    return p && !p->getter ? p->value : Value();
}

Value sortOn(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o || args.empty()) return {};
    std::vector<std::string> fields;
    if (auto* list = dynamic_cast<ArrayObject*>(args[0].asObject())) {
        for (const auto& v : elements(m, list)) fields.push_back(m.toString(v));
        if (fields.empty()) return o;
    } else if (args[0].isUndefined()) {
        return o;
    } else {
        fields.push_back(m.toString(args[0]));
    }
    // One flag word per field, or one for all; a list of the wrong length counts as none.
    std::vector<int> fieldFlags(fields.size(), 0);
    if (args.size() > 1) {
        if (auto* list = dynamic_cast<ArrayObject*>(args[1].asObject())) {
            if (list->length() == fields.size())
                for (std::uint32_t i = 0; i < fields.size(); ++i) fieldFlags[i] = flagsOf(m, element(m, list, i));
        } else {
            std::fill(fieldFlags.begin(), fieldFlags.end(), flagsOf(m, args[1]));
        }
    }
    std::vector<Value> values = elements(m, o);
    std::vector<std::vector<Value>> keys(values.size(), std::vector<Value>(fields.size()));
    // An object's own fields are its keys (not inherited ones, and a getter's
    // field holds nothing: the reference player calls no script here); a
    // primitive is its own key.
    for (std::size_t i = 0; i < values.size(); ++i) {
        Object* item = values[i].asObject();
        for (std::size_t f = 0; f < fields.size(); ++f) keys[i][f] = item ? ownField(m, item, fields[f]) : values[i];
    }
    int flags = fieldFlags[0] & ~sort_flag::Descending;
    return finishSort(m, o, values, flags, [&](std::uint32_t a, std::uint32_t b) {
        for (std::size_t f = 0; f < fields.size(); ++f) {
            int c = compareValues(m, keys[a][f], keys[b][f], fieldFlags[f]);
            if (c) return (fieldFlags[f] & sort_flag::Descending) ? -c : c;
        }
        return 0;
    });
}

// ------------------------------------------------------------------ the other methods

Value push(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o) return {};
    std::uint32_t n = lengthOf(m, o);
    for (const auto& v : args) m.set(o, indexName(n++), v);
    setLength(m, o, n);
    return Value(static_cast<double>(n));
}

Value pop(Machine& m, const Value& self, Arguments) {
    Object* o = self.asObject();
    if (!o) return {};
    std::uint32_t n = lengthOf(m, o);
    if (n == 0) return {};
    Value last = element(m, o, n - 1);
    removeElement(m, o, n - 1);
    setLength(m, o, n - 1);
    return last;
}

Value shift(Machine& m, const Value& self, Arguments) {
    Object* o = self.asObject();
    if (!o) return {};
    std::vector<Value> values = elements(m, o);
    if (values.empty()) return {};
    Value first = values.front();
    std::uint32_t oldLength = static_cast<std::uint32_t>(values.size());
    values.erase(values.begin());
    replaceAll(m, o, oldLength, values);
    return first;
}

Value unshift(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o) return {};
    std::vector<Value> values = elements(m, o);
    std::uint32_t oldLength = static_cast<std::uint32_t>(values.size()), k = static_cast<std::uint32_t>(args.size());
    for (std::uint32_t i = 0; i < oldLength; ++i) removeElement(m, o, i);
    // The moved elements from the last down, then the new ones in order.
    for (std::uint32_t i = oldLength; i-- > 0;) rewrite(m, o, i + k, values[i]);
    for (std::uint32_t i = 0; i < k; ++i) rewrite(m, o, i, args[i]);
    setLength(m, o, oldLength + k);
    return Value(static_cast<double>(oldLength + k));
}

Value splice(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o || args.empty() || args[0].isUndefined()) return {};
    std::vector<Value> values = elements(m, o);
    std::uint32_t length = static_cast<std::uint32_t>(values.size());
    std::uint32_t start = clampIndex(m, args[0], length);
    std::uint32_t count = length - start;
    if (args.size() > 1) {
        if (args[1].isUndefined()) return {};
        double n = m.toNumber(args[1]);
        if (n < 0) return {};
        if (!std::isnan(n)) count = static_cast<std::uint32_t>(std::min<double>(std::trunc(n), count));
        else
            count = 0;
    }
    std::vector<Value> removed(values.begin() + start, values.begin() + start + count);
    std::vector<Value> result(values.begin(), values.begin() + start);
    for (std::size_t i = 2; i < args.size(); ++i) result.push_back(args[i]);
    result.insert(result.end(), values.begin() + start + count, values.end());
    if (count != 0 || args.size() > 2) replaceAll(m, o, length, result);
    return makeArray(m, std::move(removed));
}

Value slice(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o) return {};
    std::uint32_t length = lengthOf(m, o);
    std::uint32_t start = args.empty() ? 0 : clampIndex(m, args[0], length);
    std::uint32_t end = args.size() < 2 || args[1].isUndefined() ? length : clampIndex(m, args[1], length);
    std::vector<Value> items;
    for (std::uint32_t i = start; i < end; ++i) items.push_back(element(m, o, i));
    return makeArray(m, std::move(items));
}

Value concat(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o) return {};
    std::vector<Value> items = elements(m, o);
    for (const auto& v : args) {
        if (auto* a = dynamic_cast<ArrayObject*>(v.asObject())) {
            auto more = elements(m, a);
            items.insert(items.end(), more.begin(), more.end());
        } else {
            items.push_back(v);
        }
    }
    return makeArray(m, std::move(items));
}

Value join(Machine& m, const Value& self, Arguments args) {
    Object* o = self.asObject();
    if (!o) return {};
    std::string separator = args.empty() || args[0].isUndefined() ? std::string(",") : m.toString(args[0]);
    return Value(joinElements(m, o, separator));
}

Value toString(Machine& m, const Value& self, Arguments) {
    Object* o = self.asObject();
    if (!o) return {};
    return Value(joinElements(m, o, ","));
}

Value reverse(Machine& m, const Value& self, Arguments) {
    Object* o = self.asObject();
    if (!o) return {};
    std::uint32_t n = lengthOf(m, o);
    for (std::uint32_t i = 0, j = n ? n - 1 : 0; n && i < j; ++i, --j) {
        Value a = element(m, o, i), b = element(m, o, j);
        rewrite(m, o, i, b);
        rewrite(m, o, j, a);
    }
    return o;
}

// Array(n) makes n empty slots; Array(a, b...) or Array(x) for a non-number
// holds its arguments. Called without new it does the same.
Value construct(Machine& m, const Value&, Arguments args) {
    if (args.size() == 1 && args[0].isNumber()) {
        auto* array = makeArray(m);
        double n = args[0].number();
        if (n >= 0 && n < 4294967295.0) array->setLength(m, static_cast<std::uint32_t>(n));
        return array;
    }
    return makeArray(m, std::vector<Value>(args.begin(), args.end()));
}

}  // namespace

void installArray(Machine& m) {
    auto* prototype = m.heap().make<ArrayObject>(m.builtins().objectPrototype);
    m.builtins().arrayPrototype = prototype;
    m.builtins().makeArray = [](Machine& machine, std::vector<Value> items) -> Object* {
        return makeArray(machine, std::move(items));
    };
    NativeFunction* array = m.newClass(prototype, construct, construct);
    const std::uint16_t constant = property_flag::DontEnum | property_flag::DontDelete | property_flag::ReadOnly;
    m.define(array, "CASEINSENSITIVE", Value(sort_flag::CaseInsensitive), constant);
    m.define(array, "DESCENDING", Value(sort_flag::Descending), constant);
    m.define(array, "UNIQUESORT", Value(sort_flag::UniqueSort), constant);
    m.define(array, "RETURNINDEXEDARRAY", Value(sort_flag::ReturnIndexedArray), constant);
    m.define(array, "NUMERIC", Value(sort_flag::Numeric), constant);
    m.defineMethod(prototype, "push", push);
    m.defineMethod(prototype, "pop", pop);
    m.defineMethod(prototype, "shift", shift);
    m.defineMethod(prototype, "unshift", unshift);
    m.defineMethod(prototype, "splice", splice);
    m.defineMethod(prototype, "slice", slice);
    m.defineMethod(prototype, "concat", concat);
    m.defineMethod(prototype, "join", join);
    m.defineMethod(prototype, "toString", toString);
    m.defineMethod(prototype, "reverse", reverse);
    m.defineMethod(prototype, "sort", sort);
    m.defineMethod(prototype, "sortOn", sortOn);
    m.define(m.global(), "Array", array);
}

}  // namespace player::script
