// The classes for devices this player has none of: Camera and Microphone
// (get finds no device and answers null), Video (nothing to attach), and
// PrintJob (a job that cannot start: start answers false, and so does
// addPage). Their methods are there, hidden from version 5 movies as the
// reference player hides them, and accept their arguments.

#include "player/script/builtins/ClassSupport.h"
#include "player/script/builtins/Install.h"

namespace player::script {

namespace {

constexpr std::uint16_t kMethodFlags =
    property_flag::DontEnum | property_flag::DontDelete | property_flag::OnlyVersion6;

Value nothing(Machine&, const Value&, Arguments) { return {}; }
Value no(Machine&, const Value&, Arguments) { return Value(false); }
Value noDevice(Machine&, const Value&, Arguments) { return Value::null(); }

// A class whose methods all do nothing, with a get that finds no device
// when it has one.
NativeFunction* deviceClass(Machine& m, std::string_view name, std::initializer_list<const char*> methods,
                            bool hasGet) {
    Object* prototype = m.newObject();
    NativeFunction* constructor = m.newClass(prototype, nothing);
    for (const char* method : methods) defineMethod(m, prototype, method, nothing, kMethodFlags);
    if (hasGet) m.define(constructor, "get", Value(static_cast<Object*>(m.newClass(m.newObject(), noDevice))), 0);
    m.define(m.global(), name, Value(static_cast<Object*>(constructor)));
    return constructor;
}

// The page and paper sizes and the orientation are known once a job has
// started, which here never happens: they read as undefined.
constexpr const char* kJobFields[] = {"orientation", "pageHeight", "pageWidth", "paperHeight", "paperWidth"};

// The fields come onto the prototype when the first job is made.
Value constructJob(Machine& m, const Value& self, Arguments) {
    Object* job = self.asObject();
    Object* prototype = job ? job->prototype() : nullptr;
    if (!prototype) return {};
    for (const char* field : kJobFields)
        if (!prototype->properties().find(m.key(field))) defineAccessor(m, prototype, field, nothing, nothing, 0);
    return {};
}

}  // namespace

void installDevices(Machine& m) {
    deviceClass(m, "Camera", {"setKeyFrameInterval", "setLoopback", "setMode", "setMotionLevel", "setQuality"}, true);
    deviceClass(m, "Microphone", {"setGain", "setRate", "setSilenceLevel", "setUseEchoSuppression"}, true);
    deviceClass(m, "Video", {"attachVideo", "clear"}, false);

    Object* jobPrototype = m.newObject();
    NativeFunction* job = m.newClass(jobPrototype, constructJob);
    defineMethod(m, jobPrototype, "addPage", no, kMethodFlags);
    defineMethod(m, jobPrototype, "send", nothing, kMethodFlags);
    defineMethod(m, jobPrototype, "start", no, kMethodFlags);
    // A class of version 7 players: older movies do not see it.
    m.define(m.global(), "PrintJob", Value(static_cast<Object*>(job)), property_flag::DontEnum | property_flag::OnlyVersion7);
}

}  // namespace player::script
