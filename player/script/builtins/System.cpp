// System (its capabilities and security) and Accessibility, as a
// standalone player of version 8 on Windows answers them. The player has no
// screen reader, printer, camera or microphone, so those capabilities are
// false; the screen figures are those of a common desktop, since the
// script machine does not see the display.

#include "player/script/builtins/ClassSupport.h"
#include "player/script/builtins/Install.h"

#include <string>

namespace player::script {

namespace {

Value nothing(Machine&, const Value&, Arguments) { return {}; }
Value no(Machine&, const Value&, Arguments) { return Value(false); }

// The version this player answers for, as the reference player writes it.
constexpr char kPlayerVersion[] = "WIN 8,0,0,0";

struct Capability {
    const char* name;
    const char* code;  // its name in serverString
    Value value;
};

void installCapabilities(Machine& m, Object* system) {
    const Capability capabilities[] = {
        {"avHardwareDisable", "AVD", Value(false)},  {"hasAccessibility", "ACC", Value(false)},
        {"hasAudio", "A", Value(true)},              {"hasAudioEncoder", "AE", Value(false)},
        {"hasEmbeddedVideo", "EV", Value(false)},    {"hasIME", "IME", Value(false)},
        {"hasMP3", "MP3", Value(true)},              {"hasPrinting", "PR", Value(false)},
        {"hasScreenBroadcast", "SB", Value(false)},  {"hasScreenPlayback", "SP", Value(false)},
        {"hasStreamingAudio", "SA", Value(true)},    {"hasStreamingVideo", "SV", Value(false)},
        {"hasVideoEncoder", "VE", Value(false)},     {"isDebugger", "DEB", Value(false)},
        {"language", "L", Value("en")},              {"localFileReadDisable", "LFD", Value(false)},
        {"manufacturer", "M", Value("Macromedia Windows")}, {"os", "OS", Value("Windows XP")},
        {"pixelAspectRatio", "AR", Value(1)},        {"playerType", "PT", Value("StandAlone")},
        {"screenColor", "COL", Value("color")},      {"screenDPI", "DP", Value(72)},
        {"screenResolutionX", "R", Value(1024)},     {"screenResolutionY", "", Value(768)},
        {"version", "V", Value(kPlayerVersion)},
    };
    Object* object = m.newObject();
    std::string server;
    const auto add = [&](const std::string& code, const std::string& value) {
        if (!server.empty()) server += '&';
        server += code + '=' + value;
    };
    for (const Capability& c : capabilities) {
        m.define(object, c.name, c.value, property_flag::DontDelete | property_flag::ReadOnly);
        if (!*c.code) continue;
        if (c.value.isBoolean()) {
            add(c.code, c.value.boolean() ? "t" : "f");
        } else if (std::string(c.code) == "R") {
            add("R", "1024x768");
        } else {
            // serverString is URL-encoded, as escape writes text.
            Value text[] = {Value(m.toString(c.value))};
            add(c.code, m.toString(m.callMethod(Value(m.global()), "escape", text)));
        }
    }
    m.define(object, "serverString", Value(server), property_flag::DontDelete | property_flag::ReadOnly);
    m.define(system, "capabilities", Value(object), property_flag::DontEnum | property_flag::DontDelete);
}

// A movie played from a file is trusted with local files.
void installSecurity(Machine& m, Object* system) {
    Object* security = m.newObject();
    m.defineMethod(security, "allowDomain", nothing);
    m.defineMethod(security, "allowInsecureDomain", nothing);
    defineMethod(m, security, "loadPolicyFile", nothing, property_flag::DontEnum | property_flag::OnlyVersion8);
    m.define(security, "sandboxType", Value("localTrusted"), property_flag::DontEnum | property_flag::OnlyVersion8);
    m.define(system, "security", Value(security), property_flag::DontEnum | property_flag::DontDelete);
}

void installAccessibility(Machine& m) {
    constexpr std::uint16_t flags = property_flag::DontDelete | property_flag::ReadOnly | property_flag::OnlyVersion6;
    Object* accessibility = m.newObject();
    defineMethod(m, accessibility, "isActive", no, flags);
    defineMethod(m, accessibility, "sendEvent", nothing, flags);
    defineMethod(m, accessibility, "updateProperties", nothing, flags);
    m.define(m.global(), "Accessibility", Value(accessibility));
}

}  // namespace

void installSystem(Machine& m) {
    Object* system = m.newObject();
    installCapabilities(m, system);
    installSecurity(m, system);
    m.define(system, "useCodepage", Value(false), 0);
    m.define(system, "exactSettings", Value(true), property_flag::OnlyVersion8);
    m.defineMethod(system, "setClipboard", no);
    m.defineMethod(system, "showSettings", nothing);
    m.define(m.global(), "System", Value(system));
    installAccessibility(m);
}

}  // namespace player::script
