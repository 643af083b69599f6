/*
 * Gives each test a script machine of a chosen movie version on a host with no movie, with the
 * built-in classes installed and helpers to construct, call, read, write and print values. host is
 * declared before machine, so it is built first and is ready when machine is constructed with it.
 */
#pragma once
// A machine with no movie around it, for testing built-in classes through
// the calls a script makes: new, method calls, property reads and writes.

#include "player/script/Machine.h"
#include "player/script/builtins/Install.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace script_classes {

using player::script::Machine;
using player::script::Object;
using player::script::Value;

// Like a silent host, except that trace appends each line to lines, so a test can check what a
// script traced.
class NoMovie : public player::script::Host {
public:
    player::script::ClipObject* root() override { return nullptr; }
    player::script::ClipObject* level(int) override { return nullptr; }
    void trace(std::string_view line) override { lines.emplace_back(line); }
    double timer() override { return 0; }
    void getURL(std::string_view, std::string_view, int) override {}
    std::vector<std::string> lines;
};

class ClassTest : public ::testing::Test {
protected:
    // The version defaults to 8, and the built-ins are installed before any test body runs.
    explicit ClassTest(int version = 8) : machine(host, version) { installBuiltins(machine); }

    // new _global.<dotted path>(args)
    Value make(std::string_view path, std::initializer_list<Value> args = {}) {
        Value at(machine.global());
        while (!path.empty()) {
            std::size_t dot = path.find('.');
            at = machine.get(at, path.substr(0, dot));
            path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
        }
        std::vector<Value> list(args);
        return machine.construct(at, list);
    }
    Value call(const Value& object, std::string_view method, std::initializer_list<Value> args = {}) {
        std::vector<Value> list(args);
        return machine.callMethod(object, method, list);
    }
    Value get(const Value& object, std::string_view name) { return machine.get(object, name); }
    void set(const Value& object, std::string_view name, const Value& value) {
        machine.set(object.asObject(), name, value);
    }
    // As trace shows a value.
    std::string text(const Value& value) { return machine.toString(value); }

    NoMovie host;
    Machine machine;
};

}  // namespace script_classes
