#pragma once
// The script object of a display object: a movie clip, a button, or a shape
// or text a script names. Its display properties (_x, _name, _currentframe...)
// and its children by instance name live in the display list; what a script
// stores on it stays in its own properties for as long as the object lives.
// Once the instance leaves the display list the object is detached: its
// display properties read as undefined and its timeline methods do nothing.

#include "player/display/DisplayObject.h"
#include "player/script/Clip.h"
#include "player/script/Heap.h"

namespace player::display {
class MovieClip;
}

namespace player::script::runtime {

class Runtime;

// Whether instances of this kind have objects and names of their own (clips,
// buttons, edit texts); shapes and static texts have neither.
bool scriptable(display::CharacterKind kind);

class DisplayClip : public ClipObject {
public:
    DisplayClip(Runtime& runtime, display::DisplayObject& object, Object* prototype);

    display::DisplayObject* displayObject() override { return object_; }
    // nullptr for anything but a live movie clip.
    display::MovieClip* movieClip();
    // When the instance leaves the display list. A reference to a removed
    // clip reaches the clip that later takes the path this one was made at
    // (a rename since does not count), and nothing else: while there is no
    // such clip, every property of the reference reads as undefined.
    void detach() { object_ = nullptr; }
    bool detached() const override { return object_ == nullptr; }
    std::string_view typeOf() const override;

    ClipObject* parentClip() override;
    ClipObject* childClip(std::string_view name) override;
    std::string path(bool slashForm) override;

    void gotoFrame(int frame, bool play) override;
    bool gotoLabel(std::string_view label, bool play, int bias) override;
    void play() override;
    void stop() override;
    void nextFrame() override;
    void prevFrame() override;
    int currentFrame() override;
    int framesLoaded() override;
    void callFrame(Machine& machine, std::string_view frame) override;

    bool getSpecial(Machine& machine, std::string_view name, Value& out) override;
    // A text field's display properties are not its own.
    bool specialsAreOwn() const override;
    bool setSpecial(Machine& machine, std::string_view name, const Value& value) override;
    void specialNames(Machine& machine, std::vector<std::string>& out) override;

    // The name as _target and the paths give it: the instance name, or the
    // level's for a root.
    std::string pathName();

    // _droptarget: where the clip was last dragged over (a slash path), ""
    // when over nothing or never dragged.
    void setDropTarget(std::string path) { dropTarget_ = std::move(path); }

    // The filters a script last gave the clip, as copies in an array, which
    // its filters property hands out again; null until a script sets them.
    Object* scriptFilters = nullptr;
    void markReferences(Marker& marker) override {
        if (scriptFilters) marker.mark(scriptFilters);
    }

private:
    // Once detached: the live clip now at the path this one had, or nullptr.
    DisplayClip* successor();

    Runtime& runtime_;
    display::DisplayObject* object_;
    std::string bornPath_;
    std::string dropTarget_;
};

}  // namespace player::script::runtime
