// The classes of the player's surroundings (context menu, devices, local
// connections, the system's capabilities) as a script sees them when none
// of the surroundings is there: the fields their constructors set, what
// their methods answer, and which versions see them.

#include "ScriptClassFixture.h"

namespace script_classes {
namespace {

// Each test runs against a machine made for movie version 8 unless a subclass passes another;
// OlderMovie passes 5 to check which members an older movie lacks.
class Services : public ClassTest {
protected:
    explicit Services(int version = 8) : ClassTest(version) {}
    // The fields of an object, "name=value" each, in the order asked.
    std::string fields(const Value& object, std::initializer_list<const char*> names) {
        std::string out;
        // Joins the pairs with single spaces and no leading one, so names {"a","b"} with a=1 and b
        // never set read "a=1 b=undefined".
        for (const char* name : names) out += std::string(out.empty() ? "" : " ") + name + "=" + text(get(object, name));
        return out;
    }
    // Reads a name off the machine's global object through the same get as any field, so tests
    // reach constructors such as ContextMenuItem and objects such as System.
    Value global(std::string_view name) { return get(Value(machine.global()), name); }
};

class OlderMovie : public Services {
protected:
    OlderMovie() : Services(5) {}
};

// Listed in the ContextMenuItem constructor's argument order, so each case's given values line up
// with the fields they fill.
const std::initializer_list<const char*> kItemFields = {"caption", "onSelect", "separatorBefore", "enabled", "visible"};
const std::initializer_list<const char*> kBuiltIns = {"forward_back", "loop",   "play", "print",
                                                      "quality",      "rewind", "save", "zoom"};

TEST_F(Services, ContextMenuItemKeepsWhatItIsGivenAndDefaultsOnlyWhatIsLeftOut) {
    // The cases show that given values are kept unconverted (123 stays 123, enabled=0 stays 0). An
    // explicit undefined for separatorBefore still reads false, and the omitted visible reads
    // true.
    struct Case {
        std::vector<Value> given;
        const char* fields;
    } cases[] = {
        {{}, "caption=undefined onSelect=undefined separatorBefore=false enabled=true visible=true"},
        {{"Go", 1, true, false, false}, "caption=Go onSelect=1 separatorBefore=true enabled=false visible=false"},
        {{123, 123, 123, 123, 123}, "caption=123 onSelect=123 separatorBefore=123 enabled=123 visible=123"},
        {{"x", Value(), Value(), 0}, "caption=x onSelect=undefined separatorBefore=false enabled=0 visible=true"},
    };
    for (const Case& c : cases) {
        Value item = machine.construct(global("ContextMenuItem"), c.given);
        EXPECT_EQ(fields(item, kItemFields), c.fields);
        // The copy must be a new object with all five fields equal to the original's.
        Value copy = call(item, "copy");
        EXPECT_NE(copy.asObject(), item.asObject());
        EXPECT_EQ(fields(copy, kItemFields), c.fields);
    }
}

TEST_F(Services, ContextMenuCopiesItsCustomItemsAndSharesItsBuiltInItems) {
    Value menu = make("ContextMenu", {7});
    Value builtIn = get(menu, "builtInItems");
    for (const char* name : kBuiltIns) EXPECT_EQ(text(get(builtIn, name)), "true") << name;
    EXPECT_EQ(text(get(menu, "onSelect")), "7");
    EXPECT_EQ(text(get(get(menu, "customItems"), "length")), "0");

    // After one push the menu is copied. Its custom item comes back as a separate object, and the
    // later push of "b" leaves the copy's list at length 1, so customItems is copied item by item.
    call(get(menu, "customItems"), "push", {make("ContextMenuItem", {"a"})});
    Value copy = call(menu, "copy");
    EXPECT_EQ(text(get(copy, "onSelect")), "7");
    Value copiedItem = get(get(copy, "customItems"), "0");
    EXPECT_EQ(text(get(copiedItem, "caption")), "a");
    EXPECT_NE(copiedItem.asObject(), get(get(menu, "customItems"), "0").asObject());
    call(get(menu, "customItems"), "push", {make("ContextMenuItem", {"b"})});
    EXPECT_EQ(text(get(get(copy, "customItems"), "length")), "1");

    // builtInItems, by contrast, is the same object in both menus, so hiding the original's
    // built-in items turns every flag in the copy false too.
    EXPECT_EQ(get(copy, "builtInItems").asObject(), builtIn.asObject());
    call(menu, "hideBuiltInItems");
    for (const char* name : kBuiltIns) EXPECT_EQ(text(get(get(copy, "builtInItems"), name)), "false") << name;
}

// A version 5 movie gets the menu's data fields but none of the methods that version 8 adds, and
// LocalConnection has a prototype without connect.
TEST_F(OlderMovie, SeesTheMenusFieldsButNotTheirMethods) {
    Value menu = make("ContextMenu");
    EXPECT_EQ(text(get(get(menu, "builtInItems"), "zoom")), "true");
    EXPECT_TRUE(get(menu, "copy").isUndefined());
    EXPECT_TRUE(get(menu, "hideBuiltInItems").isUndefined());
    EXPECT_TRUE(get(make("ContextMenuItem", {"a"}), "copy").isUndefined());
    EXPECT_TRUE(get(global("Accessibility"), "isActive").isUndefined());
    EXPECT_TRUE(get(global("LocalConnection"), "prototype").isObject());
    EXPECT_TRUE(get(get(global("LocalConnection"), "prototype"), "connect").isUndefined());
}

TEST_F(Services, DevicesAreNoneAndAPrintJobCannotStart) {
    for (const char* device : {"Camera", "Microphone"})
        EXPECT_TRUE(call(global(device), "get").isNull()) << device;
    Value prototype = get(global("PrintJob"), "prototype");
    // The PrintJob prototype has no pageWidth until the first PrintJob is constructed; making one
    // adds it.
    EXPECT_FALSE(machine.has(prototype.asObject(), "pageWidth"));
    Value job = make("PrintJob");
    EXPECT_TRUE(machine.has(prototype.asObject(), "pageWidth"));
    // start answers false, so addPage fails and the page fields stay undefined.
    EXPECT_EQ(text(call(job, "start")), "false");
    EXPECT_EQ(text(call(job, "addPage", {Value("_root")})), "false");
    EXPECT_EQ(fields(job, {"orientation", "pageWidth", "paperHeight"}),
              "orientation=undefined pageWidth=undefined paperHeight=undefined");
}

// The steps share state across both connections and must run in this order. A missing name, a
// non-string name or one with a colon is refused, and "LC" is held by "lc" until first closes.
// send refuses a call with no method name, a method named connect or a non-string method, and
// succeeds with a name plus extra arguments.
TEST_F(Services, LocalConnectionNamesAreHeldOnceWithinTheMovie) {
    Value first = make("LocalConnection"), second = make("LocalConnection");
    struct Step {
        Value* connection;
        const char* method;
        std::vector<Value> args;
        const char* answer;
    } steps[] = {
        {&first, "connect", {}, "false"},
        {&first, "connect", {5}, "false"},
        {&first, "connect", {"a:b"}, "false"},
        {&first, "connect", {"lc"}, "true"},
        {&first, "connect", {"other"}, "false"},  // one name a connection
        {&second, "connect", {"LC"}, "false"},    // names ignore case
        {&first, "close", {}, "undefined"},
        {&second, "connect", {"LC"}, "true"},
        {&first, "send", {"lc"}, "false"},
        {&first, "send", {"lc", "connect"}, "false"},
        {&first, "send", {"lc", 1}, "false"},
        {&first, "send", {"lc", "hello", 1, 2}, "true"},
        {&first, "domain", {}, "localhost"},
    };
    // The method and its first argument are streamed so a failing step names itself.
    for (const Step& s : steps)
        EXPECT_EQ(text(machine.callMethod(*s.connection, s.method, s.args)), s.answer)
            << s.method << " " << (s.args.empty() ? "" : text(s.args[0]));
}

TEST_F(Services, TheSystemAnswersAsAStandalonePlayer) {
    Value capabilities = get(global("System"), "capabilities");
    EXPECT_EQ(fields(capabilities, {"playerType", "version", "hasPrinting", "hasAccessibility"}),
              "playerType=StandAlone version=WIN 8,0,0,0 hasPrinting=false hasAccessibility=false");
    const std::string server = text(get(capabilities, "serverString"));
    EXPECT_NE(server.find("PT=StandAlone"), std::string::npos) << server;
    // serverString carries the version URL-encoded: "WIN 8,0,0,0" becomes "WIN%208%2C0%2C0%2C0",
    // with the space as %20 and each comma as %2C.
    EXPECT_NE(server.find("V=WIN%208%2C0%2C0%2C0"), std::string::npos) << server;
    EXPECT_NE(server.find("R=1024x768"), std::string::npos) << server;
    set(capabilities, "version", "changed");
    // The assignment above is ignored, so version reads back unchanged.
    EXPECT_EQ(text(get(capabilities, "version")), "WIN 8,0,0,0");
    EXPECT_EQ(text(get(get(global("System"), "security"), "sandboxType")), "localTrusted");
    EXPECT_EQ(text(call(global("Accessibility"), "isActive")), "false");
}

// With no hosting container, ExternalInterface is unavailable and both file browsers refuse to
// open, leaving no file data.
TEST_F(Services, NoContainerAndNoChosenFile) {
    Value external = get(get(get(global("flash"), "external"), "ExternalInterface"), "available");
    EXPECT_EQ(text(external), "false");
    Value file = make("flash.net.FileReference");
    EXPECT_EQ(fields(file, {"name", "size", "postData"}), "name=undefined size=undefined postData=undefined");
    EXPECT_EQ(text(call(file, "browse")), "false");
    Value list = make("flash.net.FileReferenceList");
    EXPECT_EQ(text(get(get(list, "fileList"), "length")), "0");
    EXPECT_EQ(text(call(list, "browse")), "false");
}

TEST_F(Services, EachBroadcasterHasABroadcastMessageOfItsOwn) {
    Value a(machine.newObject()), b(machine.newObject());
    // initialize gives each target its own broadcastMessage function but the very addListener
    // function AsBroadcaster holds. Removing _listeners answers false.
    for (const Value& target : {a, b}) call(global("AsBroadcaster"), "initialize", {target});
    EXPECT_NE(get(a, "broadcastMessage").asObject(), get(b, "broadcastMessage").asObject());
    EXPECT_EQ(get(a, "addListener").asObject(), get(global("AsBroadcaster"), "addListener").asObject());
    EXPECT_FALSE(machine.remove(a.asObject(), "_listeners"));
}

}  // namespace
}  // namespace script_classes
