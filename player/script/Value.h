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
    Value(bool b) : type_(Type::Boolean) { boolean_ = b; }
    Value(double n) : type_(Type::Number) { number_ = n; }
    Value(int n) : type_(Type::Number) { number_ = n; }
    Value(std::string s) : type_(Type::String) { string_ = new Text{std::move(s)}; }
    Value(const char* s) : Value(std::string(s)) {}
    Value(std::string_view s) : Value(std::string(s)) {}
    Value(Object* o) : type_(o ? Type::Object : Type::Null) { object_ = o; }

    // Copies share a string's bytes (counted without atomics: the machine
    // runs on one thread); a moved-from value is undefined.
    Value(const Value& other) : type_(other.type_), bits_(other.bits_) {
        if (type_ == Type::String) ++string_->refs;
    }
    Value(Value&& other) noexcept : type_(other.type_), bits_(other.bits_) { other.type_ = Type::Undefined; }
    Value& operator=(const Value& other) {
        if (other.type_ == Type::String) ++other.string_->refs;
        release();
        type_ = other.type_;
        bits_ = other.bits_;
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        if (this != &other) {
            release();
            type_ = other.type_;
            bits_ = other.bits_;
            other.type_ = Type::Undefined;
        }
        return *this;
    }
    ~Value() { release(); }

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
    const std::string& string() const { return string_->text; }
    Object* object() const { return object_; }
    // The object, or nullptr for any other type.
    Object* asObject() const { return type_ == Type::Object ? object_ : nullptr; }

private:
    struct Text {
        std::string text;
        std::uint32_t refs = 1;
    };
    void release() {
        if (type_ == Type::String && --string_->refs == 0) delete string_;
    }

    Type type_ = Type::Undefined;
    union {
        bool boolean_;
        double number_;
        Object* object_;
        Text* string_;
        std::uint64_t bits_ = 0;
    };
};

}  // namespace player::script
