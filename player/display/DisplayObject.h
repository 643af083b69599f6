#pragma once
// A placed instance and the depth-ordered list that holds a timeline's
// instances.

#include "player/display/Context.h"
#include "player/display/Transforms.h"
#include "player/render/Shape.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace player::display {

class MovieClip;

// The depth at which scripts' numbering starts (their depth 0): below it lie
// the depths the timeline's tags place at, which a rewind rebuilds.
inline constexpr int kScriptDepthBase = 16384;

// Which timeline tag created an instance: a goto keeps an instance only when
// the target frame's state still holds the same placement at its depth.
struct Origin {
    int frame = -1;  // index into the timeline's frames; -1 for an instance a script made
    int tag = -1;    // index into the frame's tags (a button's record index)
    bool fromTimeline() const { return frame >= 0; }
    bool operator==(const Origin&) const = default;
};

class DisplayObject {
public:
    DisplayObject(Context& context, CharacterKind kind, std::uint16_t character, int depth);
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    CharacterKind kind() const { return kind_; }
    Context& context() const { return context_; }

    std::uint16_t character;
    int depth;
    Matrix matrix;
    ColorTransform colour;
    std::uint16_t ratio = 0;
    std::string name;
    std::uint16_t clipDepth = 0;  // non-zero: a mask over depths up to this one
    std::uint8_t blendMode = 0;
    bool cacheAsBitmap = false;
    bool visible = true;
    // Drawn as a picture of its own, then through these in turn.
    std::vector<render::Filter> filters;
    // A rectangle of this colour filling the object's box, behind it.
    std::optional<format::Rgba> opaqueBackground;
    // Shows only this rectangle of its own space, moved to its origin (twips).
    std::optional<render::Rect> scrollRect;
    Origin origin;
    // The tag that placed it, for its clip actions and class name; null for a
    // script's instance and a button's characters.
    const format::PlaceObject* placement = nullptr;
    // Set by a script that moves, scales or rotates the instance: from then on
    // the timeline's moves leave its matrix alone.
    bool scriptTransformed = false;
    // Made by a script (attachMovie, duplicateMovieClip...), not by a tag.
    bool madeByScript = false;
    MovieClip* parent = nullptr;
    // The frame tick in which it was made: it does not step in that tick.
    std::uint64_t bornTick = 0;
    // Counts instances in the order they were made (a parent before the
    // children its first frame places): scripts run newest first.
    std::uint64_t serial = 0;

    // A mask a script set (setMask): the object shows only where the mask's
    // shapes cover, and the mask itself is no longer drawn. The link goes
    // when either object goes.
    DisplayObject* scriptMask() const { return scriptMask_; }
    void setScriptMask(DisplayObject* mask);
    bool isScriptMask() const { return !maskedByThis_.empty(); }

private:
    Context& context_;
    CharacterKind kind_;
    DisplayObject* scriptMask_ = nullptr;
    std::vector<DisplayObject*> maskedByThis_;
};

class DisplayList {
public:
    using Map = std::map<int, std::unique_ptr<DisplayObject>>;

    DisplayObject* at(int depth) const;
    // Puts the object at its depth, returning what was there.
    std::unique_ptr<DisplayObject> put(std::unique_ptr<DisplayObject> object);
    std::unique_ptr<DisplayObject> take(int depth);
    // The first instance (lowest depth) with this name.
    DisplayObject* findByName(std::string_view name, bool caseSensitive) const;
    bool empty() const { return objects_.empty(); }

    Map::const_iterator begin() const { return objects_.begin(); }
    Map::const_iterator end() const { return objects_.end(); }
    Map::const_reverse_iterator rbegin() const { return objects_.rbegin(); }
    Map::const_reverse_iterator rend() const { return objects_.rend(); }

private:
    Map objects_;
};

}  // namespace player::display
