// The classes that reach outside the movie, as far as a standalone player
// without a network peer, a browser or a file dialog goes:
// - LocalConnection: names are taken and given back within this movie;
//   send checks what it is given and answers as the reference player does
//   before it looks for a receiver.
// - flash.external.ExternalInterface: not available (no container).
// - flash.net.FileReference and FileReferenceList: no file is ever chosen,
//   so browse, download and upload answer false and the fields stay
//   undefined.

#include "player/script/builtins/ClassSupport.h"
#include "player/script/builtins/Install.h"
#include "player/script/Heap.h"

#include <map>
#include <string>

namespace player::script {

namespace {

constexpr std::uint16_t kMethodFlags =
    property_flag::DontEnum | property_flag::DontDelete | property_flag::OnlyVersion6;

Value nothing(Machine&, const Value&, Arguments) { return {}; }
Value no(Machine&, const Value&, Arguments) { return Value(false); }

// ---------------------------------------------------------------- LocalConnection

// LocalConnection.prototype, which also keeps the names its connections hold.
class ConnectionNames : public Object {
public:
    using Object::Object;
    std::map<std::string, Object*> held;
    void markReferences(Marker& marker) override {
        for (auto& [name, connection] : held) marker.mark(connection);
    }
};

ConnectionNames* namesOf(Object* connection) {
    for (Object* o = connection ? connection->prototype() : nullptr; o; o = o->prototype())
        if (auto* names = dynamic_cast<ConnectionNames*>(o)) return names;
    return nullptr;
}

// The reference player keeps names without regard to case.
std::string connectionKey(const std::string& name) {
    std::string key = name;
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return key;
}

bool holdsName(ConnectionNames& names, Object* connection) {
    for (auto& [name, holder] : names.held)
        if (holder == connection) return true;
    return false;
}

// A name given as text, not yet held, by a connection that holds none.
Value connect(Machine&, const Value& self, Arguments args) {
    Object* connection = self.asObject();
    ConnectionNames* names = namesOf(connection);
    const Value name = argument(args, 0);
    if (!names || !name.isString() || name.string().empty() || name.string().find(':') != std::string::npos)
        return Value(false);
    const std::string key = connectionKey(name.string());
    if (names->held.count(key) || holdsName(*names, connection)) return Value(false);
    names->held[key] = connection;
    return Value(true);
}

Value close(Machine&, const Value& self, Arguments) {
    Object* connection = self.asObject();
    if (ConnectionNames* names = namesOf(connection))
        for (auto it = names->held.begin(); it != names->held.end(); ++it)
            if (it->second == connection) {
                names->held.erase(it);
                break;
            }
    return {};
}

// A connection's name and a method name, both text; the methods of
// LocalConnection itself cannot be called from afar.
Value send(Machine& m, const Value&, Arguments args) {
    const Value name = argument(args, 0), method = argument(args, 1);
    if (!name.isString() || !method.isString() || name.string().empty() || method.string().empty())
        return Value(false);
    for (const char* own : {"send", "connect", "close", "domain", "allowDomain", "allowInsecureDomain", "onStatus"})
        if (m.key(method.string()) == m.key(own)) return Value(false);
    return Value(true);
}

// A movie played from a file is of the local host.
Value domain(Machine&, const Value&, Arguments) { return Value("localhost"); }

void installLocalConnection(Machine& m) {
    auto* prototype = m.heap().make<ConnectionNames>(m.builtins().objectPrototype);
    NativeFunction* constructor = m.newClass(prototype, nothing);
    defineMethod(m, prototype, "close", close, kMethodFlags);
    defineMethod(m, prototype, "connect", connect, kMethodFlags);
    defineMethod(m, prototype, "domain", domain, kMethodFlags);
    defineMethod(m, prototype, "send", send, kMethodFlags);
    m.define(m.global(), "LocalConnection", Value(static_cast<Object*>(constructor)));
}

// ---------------------------------------------------------------- ExternalInterface

Value unavailable(Machine&, const Value&, Arguments) { return Value(false); }
Value noAnswer(Machine&, const Value&, Arguments) { return Value::null(); }

void installExternalInterface(Machine& m) {
    constexpr std::uint16_t flags = property_flag::DontEnum | property_flag::DontDelete | property_flag::ReadOnly;
    NativeFunction* external = m.newClass(m.newObject(), nothing);
    defineMethod(m, external, "addCallback", unavailable, flags);
    defineMethod(m, external, "call", noAnswer, flags);
    defineAccessor(m, external, "available", unavailable, nullptr, property_flag::DontEnum | property_flag::DontDelete);
    m.define(package(m, "flash.external"), "ExternalInterface", Value(static_cast<Object*>(external)),
             property_flag::DontEnum | property_flag::OnlyVersion8);
}

// ---------------------------------------------------------------- FileReference, FileReferenceList

constexpr const char* kFileFields[] = {"creationDate", "creator", "modificationDate", "name", "size", "type"};

Value constructFile(Machine& m, const Value& self, Arguments) {
    Object* file = self.asObject();
    if (!file) return {};
    for (const char* field : kFileFields) defineAccessor(m, file, field, nothing, nothing, 0);
    m.set(file, "postData", Value(m.toString(Value())));
    return {};
}

Value constructFileList(Machine& m, const Value& self, Arguments) {
    Object* list = self.asObject();
    if (!list) return {};
    m.set(list, "_listeners", Value(m.newArray()));
    m.set(list, "fileList", m.construct(m.get(m.global(), "Array"), {}));
    return {};
}

void installFileReference(Machine& m) {
    constexpr std::uint16_t hidden = property_flag::DontEnum | property_flag::DontDelete;
    Object* filePrototype = m.newObject();
    NativeFunction* file = m.newClass(filePrototype, constructFile);
    initializeBroadcaster(m, filePrototype);
    for (const char* method : {"browse", "download", "upload"}) defineMethod(m, filePrototype, method, no, hidden);
    defineMethod(m, filePrototype, "cancel", nothing, hidden);
    m.define(package(m, "flash.net"), "FileReference", Value(static_cast<Object*>(file)));

    Object* listPrototype = m.newObject();
    NativeFunction* list = m.newClass(listPrototype, constructFileList);
    initializeBroadcaster(m, listPrototype);
    defineMethod(m, listPrototype, "browse", no, hidden | property_flag::OnlyVersion8);
    m.define(package(m, "flash.net"), "FileReferenceList", Value(static_cast<Object*>(list)));
}

}  // namespace

void installConnections(Machine& m) {
    installLocalConnection(m);
    installExternalInterface(m);
    installFileReference(m);
}

}  // namespace player::script
