#pragma once
// A display object as scripts see it: a movie clip (or button, text field)
// of the display list. The runtime binding the display list implements it;
// the interpreter runs timeline actions and resolves target paths through it.
// Its properties (_x, _name, children by instance name...) come through
// Object::getSpecial/setSpecial.

#include "player/script/Object.h"

#include <string>
#include <string_view>

namespace player::display {
class DisplayObject;
}

namespace player::script {

class Machine;

class ClipObject : public Object {
public:
    using Object::Object;
    std::string_view typeOf() const override { return "movieclip"; }

    // nullptr once the instance has left the display list.
    virtual display::DisplayObject* displayObject() = 0;

    virtual ClipObject* parentClip() = 0;
    // A child by instance name (by the movie's case rule); nullptr when none.
    virtual ClipObject* childClip(std::string_view name) = 0;
    // "_level0.a.b", as _target gives it in dot form ("/a/b" for slash form).
    virtual std::string path(bool slashForm) = 0;

    // Timeline actions. Frames are 1-based; a frame beyond the end is clamped
    // by the display list.
    virtual void gotoFrame(int frame, bool play) = 0;
    // bias: frames added to the label's (a scene's start, for a label in it).
    virtual bool gotoLabel(std::string_view label, bool play, int bias) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void nextFrame() = 0;
    virtual void prevFrame() = 0;
    virtual int currentFrame() = 0;
    virtual int framesLoaded() = 0;
    // The call action: runs a frame's actions (a number or a label) now,
    // without going there.
    virtual void callFrame(Machine& /*machine*/, std::string_view /*frame*/) {}
};

}  // namespace player::script
