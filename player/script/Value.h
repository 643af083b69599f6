#pragma once
// A script value: undefined, null, a boolean, a number (an IEEE double), a
// string (bytes: UTF-8 from version 6 on, the movie's code page before) or an
// object. Values are small and cheap to copy; strings share their bytes.
// Objects live on the machine's heap (see Heap.h); a value only points at one.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace player::script {

class Object;

// A number used as a frame, a depth, an index or a count: truncated, NaN as 0,
// and held well inside int so that adding an offset cannot overflow.
inline int clampedInt(double n) {
    constexpr double limit = 1 << 30;
    if (std::isnan(n)) return 0;
    return static_cast<int>(std::trunc(n < -limit ? -limit : n > limit ? limit : n));
}

enum class Type : std::uint8_t { Undefined, Null, Boolean, Number, String, Object };

class Value {
public:
    Value() = default;  // undefined
    static Value null() {
        Value v;
        v.type_ = Type::Null;
        return v;
    }
    Value(bool b) : type_(Type::Boolean), boolean_(b) {}
    Value(double n) : type_(Type::Number), number_(n) {}
    Value(int n) : type_(Type::Number), number_(n) {}
    Value(std::string s) : type_(Type::String), string_(std::make_shared<const std::string>(std::move(s))) {}
    Value(const char* s) : Value(std::string(s)) {}
    Value(std::string_view s) : Value(std::string(s)) {}
    // Shares bytes already made (a constant pool's strings): no copy.
    Value(std::shared_ptr<const std::string> s) : type_(Type::String), string_(std::move(s)) {}
    Value(Object* o) : type_(o ? Type::Object : Type::Null), object_(o) {}

    Type type() const { return type_; }
    bool isUndefined() const { return type_ == Type::Undefined; }
    bool isNull() const { return type_ == Type::Null; }
    bool isNullish() const { return type_ == Type::Undefined || type_ == Type::Null; }
    bool isBoolean() const { return type_ == Type::Boolean; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isString() const { return type_ == Type::String; }
    bool isObject() const { return type_ == Type::Object; }

    // Only for the matching type.
    bool boolean() const { return boolean_; }
    double number() const { return number_; }
    const std::string& string() const { return *string_; }
    const std::shared_ptr<const std::string>& sharedString() const { return string_; }
    Object* object() const { return object_; }
    // The object, or nullptr for any other type.
    Object* asObject() const { return type_ == Type::Object ? object_ : nullptr; }

private:
    Type type_ = Type::Undefined;
    bool boolean_ = false;
    double number_ = 0;
    std::shared_ptr<const std::string> string_;
    Object* object_ = nullptr;
};

}  // namespace player::script
