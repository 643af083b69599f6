/*
 * Shows a display-list object to scripts as a clip object. Reads and writes of underscore names go
 * through getSpecial and setSpecial, which map them onto the display object's position, scale,
 * frames, name and player settings; other names lead to children. An object made for a display
 * object that has since gone keeps the dot path it was born at: successor() looks up whatever clip
 * now lives there, and reads, writes and paths forward to it. Frame moves settle the runtime
 * afterwards.
 */
#include "player/runtime/DisplayClip.h"

#include "player/Units.h"
#include "player/display/Button.h"
#include "player/display/MovieClip.h"
#include "player/display/Properties.h"
#include "player/display/TextField.h"
#include "player/runtime/Bounds.h"
#include "player/runtime/Runtime.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace player::script::runtime {

namespace {


std::string lower(std::string_view name) {
    std::string folded(name);
    // Folds ASCII letters only; the cast keeps bytes above 127 valid for tolower.
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// The level number of "_levelN", or -1.
int levelNumber(std::string_view folded) {
    constexpr std::string_view prefix = "_level";
    // The prefix needs at least one character after it: "_level12" gives 12, while "_level" and
    // "_levelx" give −1.
    if (folded.size() <= prefix.size() || folded.substr(0, prefix.size()) != prefix) return -1;
    int n = 0;
    for (char c : folded.substr(prefix.size())) {
        // Past 100000 the name is no level, which also keeps n from overflowing.
        if (c < '0' || c > '9' || n > 100000) return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}


// What holds an instance as scripts see it: a button for the characters of
// its faces (which the display list hangs on the button's own parent).
display::DisplayObject* holderOf(const display::DisplayObject& object) {
    display::MovieClip* parent = object.parent;
    // When the parent's child at the object's depth is the object itself, the parent holds it;
    // otherwise the button among the parent's children that shows the object at that depth does.
    if (!parent || parent->children().at(object.depth) == &object) return parent;
    for (const auto& [depth, child] : parent->children())
        if (child->kind() == display::CharacterKind::Button &&
            static_cast<const display::Button&>(*child).shown().at(object.depth) == &object)
            return child.get();
    return parent;
}

display::Matrix globalMatrix(const display::DisplayObject& object) {
    display::Matrix m = object.matrix;
    // Each ancestor's matrix is applied after the child's, so the product maps the object's twips
    // up to the root.
    for (const display::MovieClip* p = object.parent; p; p = p->parent) m = p->matrix * m;
    return m;
}

}  // namespace

bool scriptable(display::CharacterKind kind) {
    using K = display::CharacterKind;
    // Only these get clip objects; a shape or static text found by name leads to its holder
    // instead.
    return kind == K::Sprite || kind == K::Button || kind == K::EditText;
}

DisplayClip::DisplayClip(Runtime& runtime, display::DisplayObject& object, Object* prototype)
    : ClipObject(prototype), runtime_(runtime), object_(&object), bornPath_(path(false)) {}

DisplayClip* DisplayClip::successor() {
    // A live clip never forwards; nor does one born without a path.
    if (object_ || bornPath_.empty()) return nullptr;
    auto* live = dynamic_cast<DisplayClip*>(runtime_.machine().resolveTarget(runtime_.root(), bornPath_));
    // The clip found must be another one, with a display object of its own, or forwarding could
    // loop back here.
    return live && live != this && live->object_ ? live : nullptr;
}

display::MovieClip* DisplayClip::movieClip() {
    if (!object_ || object_->kind() != display::CharacterKind::Sprite) return nullptr;
    return static_cast<display::MovieClip*>(object_);
}

std::string_view DisplayClip::typeOf() const {
    // Buttons and text fields show as "object"; sprites, and clips whose display object is gone,
    // as "movieclip".
    if (object_ && object_->kind() != display::CharacterKind::Sprite) return "object";
    return "movieclip";
}

ClipObject* DisplayClip::parentClip() {
    display::DisplayObject* holder = object_ ? holderOf(*object_) : nullptr;
    return holder ? runtime_.objectFor(*holder) : nullptr;
}

ClipObject* DisplayClip::childClip(std::string_view name) {
    if (!object_) return nullptr;
    display::DisplayObject* child = nullptr;
    if (display::MovieClip* clip = movieClip())
        child = clip->childByName(name);
    else if (object_->kind() == display::CharacterKind::Button)
        child = static_cast<display::Button*>(object_)->shown().findByName(
            name, object_->context().namesCaseSensitive());
    if (!child) return nullptr;
    // A shape or static text has no object of its own: its name leads to
    // the clip that holds it.
    if (!scriptable(child->kind())) return this;
    return runtime_.objectFor(*child);
}

std::string DisplayClip::pathName() {
    if (!object_) return {};
    return object_->name;
}

std::string DisplayClip::path(bool slashForm) {
    if (!object_) {
        DisplayClip* live = successor();
        return live ? live->path(slashForm) : std::string();
    }
    std::vector<const display::DisplayObject*> chain;
    // The root, which has no parent, adds no name. Example: root → a → b gives "_level0.a.b", or
    // "/a/b" in slash form; the root alone gives "_level0" or "/".
    for (const display::DisplayObject* o = object_; o->parent; o = holderOf(*o)) chain.push_back(o);
    std::string text = slashForm ? "" : "_level0";
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        text += slashForm ? "/" : ".";
        text += (*it)->name;
    }
    if (slashForm && text.empty()) text = "/";
    return text;
}

void DisplayClip::gotoFrame(int frame, bool play) {
    display::MovieClip* clip = movieClip();
    // A frame before the first is no goto, and leaves the clip playing or not.
    if (!clip || frame < 1) return;
    // The play state is set before the move, so the frame's scripts, run while the runtime
    // settles, see it and may change it.
    if (play)
        clip->play();
    else
        clip->stop();
    clip->gotoFrame(frame);
    runtime_.settle();
}

bool DisplayClip::gotoLabel(std::string_view label, bool play, int bias) {
    display::MovieClip* clip = movieClip();
    if (!clip) return false;
    const int frame = display::frameOfLabel(clip->timeline(), label);
    if (frame == 0) return false;
    // bias offsets the label's frame: a label on frame 5 with bias 1 goes to 6. A label that is
    // not found leaves the clip alone.
    gotoFrame(frame + bias, play);
    return true;
}

void DisplayClip::play() {
    if (display::MovieClip* clip = movieClip()) clip->play();
}

void DisplayClip::stop() {
    if (display::MovieClip* clip = movieClip()) clip->stop();
}

void DisplayClip::nextFrame() {
    if (display::MovieClip* clip = movieClip()) {
        clip->nextFrame();
        // Settling runs whatever the frame change set off before the caller goes on.
        runtime_.settle();
    }
}

void DisplayClip::prevFrame() {
    if (display::MovieClip* clip = movieClip()) {
        clip->prevFrame();
        runtime_.settle();
    }
}

int DisplayClip::currentFrame() {
    display::MovieClip* clip = movieClip();
    return clip ? clip->currentFrame() : 0;
}

int DisplayClip::framesLoaded() {
    display::MovieClip* clip = movieClip();
    return clip ? clip->frameCount() : 0;
}

void DisplayClip::callFrame(Machine& machine, std::string_view frame) {
    DisplayClip* target = this;
    // "path:frame" splits at the last colon and resolves the path from this clip: "/a:3" runs
    // frame 3 of the clip at /a.
    if (const std::size_t colon = frame.rfind(':'); colon != std::string_view::npos) {
        target = dynamic_cast<DisplayClip*>(machine.resolveTarget(this, frame.substr(0, colon)));
        frame = frame.substr(colon + 1);
    }
    display::MovieClip* clip = target ? target->movieClip() : nullptr;
    if (!clip) return;
    // A label is tried first; only when none matches is the text read as a frame number, which
    // must lie within 1..frameCount.
    int number = display::frameOfLabel(clip->timeline(), frame);
    if (number == 0) {
        const double n = machine.toNumber(Value(frame));
        if (!std::isfinite(n) || n < 1 || n > clip->frameCount()) return;
        number = static_cast<int>(n);
    }
    // The frame's actions run with the target as their clip, without moving its playhead.
    for (const auto& tag : clip->timeline().frames[number - 1].tags)
        if (const auto* action = std::get_if<format::DoAction>(&tag)) machine.run(action->actions.bytes(), target);
}

bool DisplayClip::specialsAreOwn() const {
    // Only a live text field answers its own properties itself.
    return !object_ || object_->kind() != display::CharacterKind::EditText;
}

bool DisplayClip::getSpecial(Machine& machine, std::string_view name, Value& out) {
    if (name.empty()) return false;
    if (!object_) {
        DisplayClip* live = successor();
        // With no successor, a gone clip reads every name as undefined and reports it handled, so
        // stale variables never show through.
        out = live ? machine.get(live, name) : Value();
        return true;
    }
    if (name[0] != '_') {
        // A variable of the clip's own shadows a child of the same name (the
        // reference player's order): a game that keeps a cell's state in a
        // variable named after the cell's button reads back its number.
        if (properties().find(NameKey(machine.version(), name))) return false;
        ClipObject* child = childClip(name);
        if (!child) return false;
        out = Value(static_cast<Object*>(child));
        return true;
    }
    const std::string key = lower(name);
    // The names of other clips give way to a variable a script set under them.
    const bool reference = key == "_root" || key == "_global" || key == "_parent" || levelNumber(key) >= 0;
    // _root, _global, _parent and _levelN give way to a variable a script has set under that name.
    if (reference && properties().find(machine.key(name))) return false;
    if (key == "_root" || key == "_level0") {
        out = Value(static_cast<Object*>(runtime_.root()));
        return true;
    }
    // Before version 6, _global is no special name and falls through to the lookups below.
    if (key == "_global" && machine.version() >= 6) {
        out = Value(machine.global());
        return true;
    }
    // Only level 0 exists here; every other level reads as undefined.
    if (const int level = levelNumber(key); level > 0) {
        out = Value();
        return true;
    }
    if (!object_) return false;
    display::DisplayObject& o = *object_;
    display::MovieClip* clip = movieClip();
    const auto number = [&out](double n) {
        out = Value(n);
        return true;
    };
    if (key == "_x") return number(display::xOf(o));
    if (key == "_y") return number(display::yOf(o));
    if (key == "_xscale") return number(display::xScaleOf(o));
    if (key == "_yscale") return number(display::yScaleOf(o));
    if (key == "_rotation") return number(display::rotationOf(o));
    if (key == "_alpha") return number(display::alphaOf(o));
    if (key == "_visible") {
        out = Value(o.visible);
        return true;
    }
    if (key == "_width" || key == "_height") {
        // The box is taken in the parent's space, so the clip's own scale and rotation count, and
        // is rounded to whole pixels.
        const auto box = boundsOf(o, o.matrix);
        if (!box) return number(0);
        const double twips = key == "_width" ? box->xMax - box->xMin : box->yMax - box->yMin;
        return number(units::twipsRoundedToPixels(twips));
    }
    // A button or text field has no timeline and reports frame 1 of 1.
    if (key == "_currentframe") return number(clip ? clip->currentFrame() : 1);
    if (key == "_totalframes" || key == "_framesloaded") return number(clip ? clip->frameCount() : 1);
    if (key == "_name") {
        out = Value(o.name);
        return true;
    }
    if (key == "_target") {
        out = Value(path(true));
        return true;
    }
    if (key == "_parent") {
        ClipObject* parent = parentClip();
        out = parent ? Value(static_cast<Object*>(parent)) : Value();
        return true;
    }
    if (key == "_xmouse" || key == "_ymouse") {
        // The pointer is mapped back through every ancestor's matrix into the object's own twips,
        // then given in pixels.
        const render::Point local = globalMatrix(o).inverse().apply(runtime_.pointer());
        return number(units::twipsRoundedToPixels(key == "_xmouse" ? local.x : local.y));
    }
    if (key == "_droptarget") {
        out = Value(dropTarget_);
        return true;
    }
    if (key == "_url") {
        out = Value(runtime_.url());
        return true;
    }
    if (key == "_quality") {
        out = Value(std::string(runtime_.quality()));
        return true;
    }
    // LOW gives 0, BEST 2, and MEDIUM or HIGH 1.
    if (key == "_highquality") return number(runtime_.quality() == "LOW" ? 0 : runtime_.quality() == "BEST" ? 2 : 1);
    // The root's is the movie's; another object's its own once set, else the movie's.
    if (key == "_focusrect") return number(runtime_.textInput().focusRect(o.parent ? &o : nullptr) ? 1 : 0);
    if (key == "_soundbuftime") return number(5);
    (void)machine;
    // Any other name, underscore or not, may name a child.
    ClipObject* child = childClip(name);
    // No child of that name: the name stays an ordinary variable.
    if (!child) return false;
    out = Value(static_cast<Object*>(child));
    return true;
}

bool DisplayClip::setSpecial(Machine& machine, std::string_view name, const Value& value) {
    // A gone clip with a successor hands every write over, names without an underscore included.
    if (DisplayClip* live = successor()) {
        machine.set(live, name, value);
        return true;
    }
    if (name.empty() || name[0] != '_') return false;
    const std::string key = lower(name);
    // _parent is not among them: a script's value set under it stays a variable.
    static const char* const kKnown[] = {"_x",      "_y",           "_xscale",      "_yscale",   "_rotation",
                                         "_alpha",  "_visible",     "_width",       "_height",   "_name",
                                         "_quality", "_highquality", "_focusrect",  "_soundbuftime",
                                         "_currentframe", "_totalframes", "_framesloaded", "_target",
                                         "_xmouse", "_ymouse", "_droptarget", "_url"};
    // Unknown underscore names return false and so become ordinary variables.
    if (std::find(std::begin(kKnown), std::end(kKnown), key) == std::end(kKnown)) return false;
    // A gone clip with no successor swallows writes to the known names.
    if (!object_) return true;
    display::DisplayObject& o = *object_;
    if (key == "_name") {
        o.name = machine.toString(value);
        return true;
    }
    if (key == "_visible") {
        o.visible = machine.toBoolean(value);
        return true;
    }
    if (key == "_quality") {
        // The value is upper-cased so that "low" or "Best" is accepted; anything else is ignored.
        std::string quality = lower(machine.toString(value));
        for (char& c : quality) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (quality == "LOW" || quality == "MEDIUM" || quality == "HIGH" || quality == "BEST")
            runtime_.setQuality(quality);
        return true;
    }
    if (key == "_focusrect") {
        runtime_.textInput().setFocusRect(o.parent ? &o : nullptr, machine.toBoolean(value));
        return true;
    }
    if (key == "_highquality") {
        const double n = machine.toNumber(value);
        // Values between 0 and 2 give HIGH: 1.5 does.
        runtime_.setQuality(n <= 0 ? "LOW" : n >= 2 ? "BEST" : "HIGH");
        return true;
    }
    const double n = machine.toNumber(value);
    // Infinite or NaN values change nothing. Read-only names such as _currentframe also end here,
    // changing nothing, so they never turn into variables.
    if (!std::isfinite(n)) return true;
    // Pixels are truncated to whole twips.
    if (key == "_x") display::setX(o, units::pixelsTruncatedToTwips(n));
    else if (key == "_y") display::setY(o, units::pixelsTruncatedToTwips(n));
    else if (key == "_xscale") display::setXScale(o, n);
    else if (key == "_yscale") display::setYScale(o, n);
    else if (key == "_rotation") display::setRotation(o, std::remainder(n, 360.0));
    else if (key == "_alpha") display::setAlpha(o, n);
    else if (key == "_width" || key == "_height") {
        const auto box = boundsOf(o, o.matrix);
        if (!box) return true;
        const bool width = key == "_width";
        const double now = units::twipsToPixels(width ? box->xMax - box->xMin : box->yMax - box->yMin);
        // An object with no width, or no height, cannot be scaled to a size.
        if (now <= 0) return true;
        // A text field keeps its scale: its box takes the size in its own
        // space, so a field scaled up shows wider than it was told.
        if (o.kind() == display::CharacterKind::EditText) {
            auto& bounds = static_cast<display::TextField&>(o).field.bounds;
            const auto size = std::int32_t(std::clamp(units::pixelsToTwips(n), 0.0, 1e9));  // whole twips, cut
            (width ? bounds.xMax : bounds.yMax) = (width ? bounds.xMin : bounds.yMin) + size;
            return true;
        }
        if (width)
            display::setXScale(o, display::xScaleOf(o) * n / now);
        else
            display::setYScale(o, display::yScaleOf(o) * n / now);
    }
    return true;
}

void DisplayClip::specialNames(Machine&, std::vector<std::string>& out) {
    display::MovieClip* clip = movieClip();
    if (!clip) return;
    // Named children of a movie clip take part in enumeration alongside its variables; other
    // objects add none.
    for (const auto& [depth, child] : clip->children())
        if (!child->name.empty()) out.push_back(child->name);
}

}  // namespace player::script::runtime
