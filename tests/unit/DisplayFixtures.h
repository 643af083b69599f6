/*
 * These helpers build movies from records in memory, so display tests need no file. A test
 * typically wraps one or more timeline frames in movie, adds rectangles, sprites or buttons to its
 * dictionary by character id, then hands it to a MoviePlayer with a NoPlatform and, where
 * callbacks matter, a RecordingHost. The tag helpers return PlaceObject values by copy, so named,
 * mask and similar wrappers compose around place, moveTo or replaceWith. describe turns the
 * resulting display list into one string that tests compare whole.
 */
#pragma once
// Movies for the display list's tests, built in memory from the records.

#include "player/display/Button.h"
#include "player/display/MovieClip.h"
#include "player/display/MoviePlayer.h"
#include "player/display/Platform.h"
#include "player/format/Records.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace fixtures {

namespace format = player::format;

// A rectangle filled with one colour, traced so the fill lies on each edge's
// right (fill 1) in the format's y-down coordinates.
inline format::Shape rectangle(int xMin, int yMin, int xMax, int yMax, format::Rgba colour) {
    // Rectangles here are initialised as xMin, xMax, yMin, yMax. The start record moves the pen to
    // the top-left corner and selects fill 1, the first entry of fills.
    format::Shape shape;
    shape.bounds = shape.edgeBounds = {xMin, xMax, yMin, yMax};
    format::FillStyle fill;
    fill.color = colour;
    shape.fills.push_back(fill);
    format::StyleChange start;
    start.moveX = xMin;
    start.moveY = yMin;
    start.fill1 = 1;
    shape.records.push_back(start);
    // The corners run top-right, bottom-right, bottom-left, then back to the start, closing the
    // outline.
    const int corners[][2] = {{xMax, yMin}, {xMax, yMax}, {xMin, yMax}, {xMin, yMin}};
    int x = xMin, y = yMin;
    for (const auto& corner : corners) {
        format::Edge edge;
        edge.fromX = x;
        edge.fromY = y;
        // The chained assignments move x and y to this corner, so the next edge starts where this
        // one ends.
        edge.toX = x = corner[0];
        edge.toY = y = corner[1];
        // With the control point at the midpoint, each quadratic edge is straight. Integer
        // division truncates, so from 0 to 201 the control sits at 100, not 100.5.
        edge.controlX = (edge.fromX + edge.toX) / 2;
        edge.controlY = (edge.fromY + edge.toY) / 2;
        shape.records.push_back(edge);
    }
    return shape;
}

// A new placement carries a character and no move flag. The matrix has unit scale and moves the
// object by x, y, which describe reports. The list tests show that placing on a taken depth
// changes nothing.
inline format::PlaceObject place(int depth, format::CharacterId id, double x = 0, double y = 0) {
    format::PlaceObject tag;
    tag.version = 2;
    tag.depth = static_cast<format::Depth>(depth);
    tag.characterId = id;
    tag.matrix = format::Matrix{1, 0, 0, 1, x, y};
    return tag;
}

inline format::PlaceObject named(format::PlaceObject tag, std::string name) {
    tag.name = std::move(name);
    return tag;
}

inline format::PlaceObject mask(format::PlaceObject tag, int clipDepth) {
    tag.clipDepth = static_cast<format::Depth>(clipDepth);
    return tag;
}

// The move flag with no character only changes the object at that depth; if the depth is empty,
// nothing is placed.
inline format::PlaceObject moveTo(int depth, double x, double y) {
    format::PlaceObject tag;
    tag.version = 2;
    tag.move = true;
    tag.depth = static_cast<format::Depth>(depth);
    tag.matrix = format::Matrix{1, 0, 0, 1, x, y};
    return tag;
}

// With no matrix set, the list tests show the object keeping its old position and name. On a
// sprite, even the character stays.
inline format::PlaceObject replaceWith(int depth, format::CharacterId id) {
    format::PlaceObject tag;
    tag.version = 2;
    tag.move = true;
    tag.depth = static_cast<format::Depth>(depth);
    tag.characterId = id;
    return tag;
}

inline format::RemoveObject removeAt(int depth) { return format::RemoveObject{static_cast<format::Depth>(depth), {}}; }

inline format::FrameLabel label(std::string name) { return format::FrameLabel{std::move(name), false}; }

// Each inner vector is one frame's tags, in order, and the declared count is set to match the
// frames given.
inline format::Timeline timeline(std::initializer_list<std::vector<format::ControlTag>> frames) {
    format::Timeline result;
    for (const auto& tags : frames) result.frames.push_back(format::Frame{tags});
    result.declaredFrameCount = static_cast<std::uint16_t>(result.frames.size());
    return result;
}

inline format::Movie movie(format::Timeline root, std::uint8_t version = 8) {
    format::Movie result;
    result.header.version = version;
    // The frame rectangle is 4000 twips square, which matches the 200 by 200 canvas the tests
    // render into.
    result.header.frameRect = {0, 4000, 0, 4000};  // 200 x 200 pixels
    // 12 << 8 is 3072, putting 12 in the upper byte of the rate.
    result.header.frameRate = 12 << 8;
    result.header.frameCount = static_cast<std::uint16_t>(root.frames.size());
    result.root = std::move(root);
    return result;
}

inline format::Sprite sprite(format::Timeline frames) { return format::Sprite{std::move(frames)}; }

// A button with one character per face: up, over, down, and a hit area.
inline format::Button button(format::CharacterId up, format::CharacterId over, format::CharacterId down,
                             format::CharacterId hit) {
    // All four records sit at depth 1, and each is shown in exactly one state, so each face shows
    // just its own character.
    format::Button result;
    result.version = 2;
    const auto record = [](format::CharacterId id, bool u, bool o, bool d, bool h) {
        format::ButtonRecord r;
        r.up = u;
        r.over = o;
        r.down = d;
        r.hitTest = h;
        r.characterId = id;
        r.depth = 1;
        return r;
    };
    result.records = {record(up, true, false, false, false), record(over, false, true, false, false),
                      record(down, false, false, true, false), record(hit, false, false, false, true)};
    return result;
}

// Writes down what the display list tells a script machine.
class RecordingHost : public player::display::ScriptHost {
public:
    // Events are appended in the order the player calls them, so tests compare whole sequences.
    // The root reports character 0, as in "frame 0:1".
    std::vector<std::string> events;

    void frameEntered(player::display::MovieClip& clip, int frame) override {
        events.push_back("frame " + std::to_string(clip.character) + ":" + std::to_string(frame));
    }
    void placed(player::display::DisplayObject& object) override {
        events.push_back("placed " + std::to_string(object.character));
    }
    void removing(player::display::DisplayObject& object) override {
        events.push_back("removing " + std::to_string(object.character));
    }
    void buttonTransition(player::display::Button&, std::uint16_t condition) override {
        events.push_back("button " + std::to_string(condition));
    }
};

// No decoder and no system fonts.
class NoPlatform : public player::display::Platform {
public:
    // Both calls return nothing, so images and text draw nothing. Tests that need text subclass
    // this and override drawText.
    std::optional<player::display::Image> decodeImage(std::span<const std::uint8_t>) override { return std::nullopt; }
    std::optional<player::display::Image> drawText(const player::display::TextRequest&) override {
        return std::nullopt;
    }
};

// A display list as "depth:character@x,y" in depth order, with 'name' when
// it has one.
inline std::string describe(const player::display::DisplayList& list) {
    // Entries follow the list's iteration order, which the tests expect to be depth order, and are
    // separated by single spaces. Positions are cut to whole twips by the int cast, giving for
    // instance "1:10@5,5'a'".
    std::string out;
    for (const auto& [depth, object] : list) {
        if (!out.empty()) out += ' ';
        out += std::to_string(depth) + ":" + std::to_string(object->character) + "@" +
               std::to_string(int(object->matrix.tx)) + "," + std::to_string(int(object->matrix.ty));
        if (!object->name.empty()) out += "'" + object->name + "'";
    }
    return out;
}

}  // namespace fixtures
