// flash.display.BitmapData: a bitmap in memory that scripts read, write and
// combine. The reference player's conventions are kept: a method that lacks
// its arguments or runs on a disposed bitmap answers -1, a bad argument
// answers -2 for the first, -3 for the second and so on, and the methods
// with nothing to answer give -1 too. Rectangles, points and colour
// transforms may be any objects with the right fields (duck typing), except
// where a real ColorTransform is needed.

#include "player/script/builtins/BitmapData.h"

#include "player/script/builtins/ClassSupport.h"
#include "player/script/builtins/ColorTransform.h"
#include "player/script/builtins/Install.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>

namespace player::script {

namespace argb {

std::uint32_t premultiply(std::uint32_t colour) {
    std::uint32_t a = colour >> 24;
    if (a == 0xFF) return colour;
    if (a == 0) return 0;
    auto scale = [&](int shift) { return (((colour >> shift) & 0xFF) * a + 127) / 255 << shift; };
    return a << 24 | scale(16) | scale(8) | scale(0);
}

std::uint32_t unpremultiply(std::uint32_t pixel) {
    std::uint32_t a = pixel >> 24;
    if (a == 0xFF) return pixel;
    if (a == 0) return 0;
    // Rounded to nearest with halves down: the reference player reads 0xAABBCCDD
    // back as 0xAABBCCDC, and every colour at alpha 0xFE unchanged.
    auto scale = [&](int shift) {
        return std::min<std::uint32_t>((((pixel >> shift) & 0xFF) * 510 + a - 1) / (2 * a), 255) << shift;
    };
    return a << 24 | scale(16) | scale(8) | scale(0);
}

}  // namespace argb

BitmapDataObject::BitmapDataObject(Object* prototype, int width, int height, bool transparent, std::uint32_t fill)
    : Object(prototype), width(width), height(height), transparent(transparent) {
    if (!transparent) fill |= 0xFF000000;
    pixels.assign(static_cast<std::size_t>(width) * height, argb::premultiply(fill));
}

void BitmapDataObject::set(int x, int y, std::uint32_t colour) {
    if (!transparent) colour |= 0xFF000000;
    pixels[index(x, y)] = argb::premultiply(colour);
}

void BitmapDataObject::dispose() {
    disposed = true;
    width = height = 0;
    pixels.clear();
    pixels.shrink_to_fit();
}

namespace {

constexpr double Void = -1;  // what a method with nothing to answer gives
// Channel bits, as copyChannel takes them.
constexpr int Red = 1, Green = 2, Blue = 4, Alpha = 8;

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

BitmapDataObject* bitmapOf(const Value& value) { return dynamic_cast<BitmapDataObject*>(value.asObject()); }
BitmapDataObject* liveBitmap(const Value& value) {
    BitmapDataObject* bitmap = bitmapOf(value);
    return bitmap && bitmap->live() ? bitmap : nullptr;
}

int whole(Machine& machine, const Value& value) { return machine.toInt32(value); }
std::uint32_t colourOf(Machine& machine, const Value& value) {
    return static_cast<std::uint32_t>(machine.toInt32(value));
}

// An object with all the named fields as its own, as whole numbers; fields
// it only inherits do not count.
template <std::size_t N>
bool fields(Machine& machine, const Value& value, const char* const (&names)[N], int (&out)[N]) {
    Object* object = value.asObject();
    if (!object) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (!object->properties().find(machine.key(names[i]))) return false;
        out[i] = whole(machine, machine.get(object, names[i]));
    }
    return true;
}

bool readBox(Machine& machine, const Value& value, Box& box) {
    static const char* const names[] = {"x", "y", "width", "height"};
    int v[4];
    if (!fields(machine, value, names, v)) return false;
    box = {v[0], v[1], v[2], v[3]};
    return true;
}

bool readPoint(Machine& machine, const Value& value, int& x, int& y) {
    static const char* const names[] = {"x", "y"};
    int v[2];
    if (!fields(machine, value, names, v)) return false;
    x = v[0];
    y = v[1];
    return true;
}

// The part of box inside a width × height bitmap.
Box clip(Box box, int width, int height) {
    int left = std::max(box.x, 0), top = std::max(box.y, 0);
    int right = std::min(box.x + std::max(box.width, 0), width),
        bottom = std::min(box.y + std::max(box.height, 0), height);
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// The source bitmap of copyChannel, copyPixels, threshold: -2 when it is
// none, -3 when it is disposed, 0 when it serves.
int readSource(const Value& value, BitmapDataObject*& source) {
    source = bitmapOf(value);
    if (!source) return -2;
    return source->live() ? 0 : -3;
}

// Where a copy lands: a missing or partial point counts as its zeros.
void readDestination(Machine& machine, const Value& value, int& x, int& y) {
    Object* object = value.asObject();
    x = object ? whole(machine, machine.get(object, "x")) : 0;
    y = object ? whole(machine, machine.get(object, "y")) : 0;
}

Object* newBitmap(Machine& machine, int width, int height, bool transparent, std::uint32_t fill) {
    return machine.heap().make<BitmapDataObject>(machine.builtins().bitmapDataPrototype, width, height, transparent,
                                                 fill);
}

// Straight colour through a colour transform's multipliers and offsets.
std::uint32_t transformed(std::uint32_t colour, const std::array<double, 8>& v) {
    // Alpha, red, green, blue: multiplier and offset indices.
    const int channels[4][3] = {{24, 3, 7}, {16, 0, 4}, {8, 1, 5}, {0, 2, 6}};
    std::uint32_t out = 0;
    for (const auto& [shift, mul, add] : channels) {
        double c = ((colour >> shift) & 0xFF) * v[mul] + v[add];
        out |= static_cast<std::uint32_t>(std::clamp(std::isnan(c) ? 0.0 : std::trunc(c), 0.0, 255.0)) << shift;
    }
    return out;
}

// Premultiplied source over premultiplied destination.
std::uint32_t over(std::uint32_t top, std::uint32_t under) {
    std::uint32_t inverse = 255 - (top >> 24), out = 0;
    for (int shift : {24, 16, 8, 0})
        out |= std::min<std::uint32_t>(((top >> shift) & 0xFF) + (((under >> shift) & 0xFF) * inverse + 127) / 255, 255)
               << shift;
    return out;
}

// ---------------------------------------------------------------- making one

bool sizeAllowed(Machine& machine, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (machine.version() < 10) return width <= 2880 && height <= 2880;
    return width <= 8191 && height <= 8191 && static_cast<long long>(width) * height <= 16777215;
}

Value construct(Machine& machine, const Value& self, Arguments args) {
    if (args.size() < 2) return {};
    int width = whole(machine, args[0]), height = whole(machine, args[1]);
    if (!sizeAllowed(machine, width, height)) return {};
    bool transparent = args.size() > 2 ? machine.toBoolean(args[2]) : true;
    std::uint32_t fill = args.size() > 3 ? colourOf(machine, args[3]) : 0xFFFFFFFF;
    auto* bitmap = static_cast<BitmapDataObject*>(newBitmap(machine, width, height, transparent, fill));
    adoptInstance(machine, self.asObject(), bitmap);
    return Value(static_cast<Object*>(bitmap));
}

Value nothing(Machine&, const Value&, Arguments) { return {}; }

// BitmapData.loadBitmap(name): a new bitmap with the pixels of the bitmap the
// movie exports under that name.
Value loadBitmap(Machine& machine, const Value&, Arguments args) {
    if (args.empty()) return {};
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    if (!machine.host().exportedBitmap(machine.toString(args[0]), width, height, pixels) || width <= 0 || height <= 0)
        return {};
    auto* bitmap = static_cast<BitmapDataObject*>(newBitmap(machine, width, height, true, 0));
    bitmap->pixels = std::move(pixels);
    return Value(static_cast<Object*>(bitmap));
}

// ---------------------------------------------------------------- size

Value getWidth(Machine&, const Value& self, Arguments) {
    BitmapDataObject* bitmap = liveBitmap(self);
    return bitmap ? Value(bitmap->width) : Value(Void);
}

Value getHeight(Machine&, const Value& self, Arguments) {
    BitmapDataObject* bitmap = liveBitmap(self);
    return bitmap ? Value(bitmap->height) : Value(Void);
}

Value getTransparent(Machine&, const Value& self, Arguments) {
    BitmapDataObject* bitmap = liveBitmap(self);
    return bitmap ? Value(bitmap->transparent) : Value(Void);
}

Value getRectangle(Machine& machine, const Value& self, Arguments) {
    BitmapDataObject* bitmap = liveBitmap(self);
    if (!bitmap) return Value(Void);
    Value rectangleClass = machine.get(package(machine, "flash.geom"), "Rectangle");
    Value args[] = {0, 0, bitmap->width, bitmap->height};
    return machine.construct(rectangleClass, args);
}

// ---------------------------------------------------------------- pixels

Value getPixelWith(Machine& machine, const Value& self, Arguments args, bool withAlpha) {
    BitmapDataObject* bitmap = liveBitmap(self);
    if (!bitmap || args.size() < 2) return Value(Void);
    int x = whole(machine, args[0]), y = whole(machine, args[1]);
    if (!bitmap->contains(x, y)) return Value(0);
    std::uint32_t colour = bitmap->get(x, y);
    return withAlpha ? Value(static_cast<std::int32_t>(colour)) : Value(static_cast<int>(colour & 0xFFFFFF));
}

Value getPixel(Machine& machine, const Value& self, Arguments args) { return getPixelWith(machine, self, args, false); }
Value getPixel32(Machine& machine, const Value& self, Arguments args) {
    return getPixelWith(machine, self, args, true);
}

Value setPixelWith(Machine& machine, const Value& self, Arguments args, bool withAlpha) {
    BitmapDataObject* bitmap = liveBitmap(self);
    if (!bitmap || args.size() < 3) return Value(Void);
    int x = whole(machine, args[0]), y = whole(machine, args[1]);
    std::uint32_t colour = colourOf(machine, args[2]);
    if (!bitmap->contains(x, y)) return Value(Void);
    if (!withAlpha) colour = (bitmap->get(x, y) & 0xFF000000) | (colour & 0xFFFFFF);
    bitmap->set(x, y, colour);
    return Value(Void);
}

Value setPixel(Machine& machine, const Value& self, Arguments args) { return setPixelWith(machine, self, args, false); }
Value setPixel32(Machine& machine, const Value& self, Arguments args) {
    return setPixelWith(machine, self, args, true);
}

Value fillRect(Machine& machine, const Value& self, Arguments args) {
    BitmapDataObject* bitmap = liveBitmap(self);
    if (!bitmap || args.size() < 2) return Value(Void);
    Box box;
    if (!readBox(machine, args[0], box)) return Value(-2);
    std::uint32_t colour = colourOf(machine, args[1]);
    box = clip(box, bitmap->width, bitmap->height);
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) bitmap->set(x, y, colour);
    return Value(Void);
}

Value dispose(Machine&, const Value& self, Arguments) {
    if (BitmapDataObject* bitmap = liveBitmap(self)) bitmap->dispose();
    return Value(Void);
}

Value clone(Machine& machine, const Value& self, Arguments) {
    BitmapDataObject* bitmap = liveBitmap(self);
    if (!bitmap) return Value(Void);
    auto* copy =
        static_cast<BitmapDataObject*>(newBitmap(machine, bitmap->width, bitmap->height, bitmap->transparent, 0));
    copy->pixels = bitmap->pixels;
    return Value(static_cast<Object*>(copy));
}

// 0 when the two are alike; otherwise a bitmap of their differences: the
// colour difference with full alpha where the colours differ, else white
// with the alpha difference.
Value compare(Machine& machine, const Value& self, Arguments args) {
    BitmapDataObject* bitmap = liveBitmap(self);
    if (!bitmap || args.empty()) return Value(Void);
    BitmapDataObject* other = liveBitmap(args[0]);
    if (!other) return Value(-2);
    if (other == bitmap) return Value(0);
    if (other->width != bitmap->width) return Value(-3);
    if (other->height != bitmap->height) return Value(-4);
    auto* result = static_cast<BitmapDataObject*>(newBitmap(machine, bitmap->width, bitmap->height, true, 0));
    bool differs = false;
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x) {
            std::uint32_t a = bitmap->get(x, y), b = other->get(x, y), out = 0;
            if ((a & 0xFFFFFF) != (b & 0xFFFFFF)) {
                out = 0xFF000000;
                for (int shift : {16, 8, 0}) out |= (((a >> shift) - (b >> shift)) & 0xFF) << shift;
            } else if ((a >> 24) != (b >> 24)) {
                out = (((a >> 24) - (b >> 24)) & 0xFF) << 24 | 0xFFFFFF;
            }
            if (out) differs = true;
            result->set(x, y, out);
        }
    return differs ? Value(static_cast<Object*>(result)) : Value(0);
}

Value colorTransform(Machine& machine, const Value& self, Arguments args) {
    BitmapDataObject* bitmap = liveBitmap(self);
    if (!bitmap || args.size() < 2) return Value(Void);
    Box box;
    if (!readBox(machine, args[0], box)) return Value(-2);
    const ColorTransformObject* transform = asColorTransform(args[1]);
    if (!transform) return Value(-3);
    box = clip(box, bitmap->width, bitmap->height);
    const auto& v = transform->values;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) {
            bitmap->set(x, y, transformed(bitmap->get(x, y), v));
        }
    return Value(Void);
}

int channelShift(int channel) {
    switch (channel) {
    case Red: return 16;
    case Green: return 8;
    case Blue: return 0;
    case Alpha: return 24;
    default: return -1;
    }
}

// What the copying methods share: this bitmap, the source, the source's
// rectangle and the point where it lands.
struct CopyArea {
    BitmapDataObject* bitmap = nullptr;
    BitmapDataObject* source = nullptr;
    Box box;
    int px = 0, py = 0;

    // visit(sx, sy, dx, dy) for each pixel that lies inside both bitmaps.
    template <class Visit>
    void forEach(Visit&& visit) const {
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x) {
                const int sx = box.x + x, sy = box.y + y, dx = px + x, dy = py + y;
                if (source->contains(sx, sy) && bitmap->contains(dx, dy)) visit(sx, sy, dx, dy);
            }
    }
};

// Reads the source, rectangle and point arguments; when they make no area,
// the answer the method gives the script instead.
std::optional<Value> readCopyArea(Machine& machine, const Value& self, Arguments args, std::size_t needed,
                                  CopyArea& area) {
    area.bitmap = liveBitmap(self);
    if (!area.bitmap || args.size() < needed) return Value(Void);
    if (int error = readSource(args[0], area.source)) return Value(error);
    if (!readBox(machine, args[1], area.box)) return Value(-4);
    readDestination(machine, args[2], area.px, area.py);
    return std::nullopt;
}

Value copyChannel(Machine& machine, const Value& self, Arguments args) {
    CopyArea area;
    if (auto answer = readCopyArea(machine, self, args, 5, area)) return *answer;
    BitmapDataObject *bitmap = area.bitmap, *source = area.source;
    const Box& box = area.box;
    const int px = area.px, py = area.py;
    // A source that is not one channel gives zeros; a destination that is
    // not one is left alone.
    int from = channelShift(whole(machine, args[3])), to = channelShift(whole(machine, args[4]));
    if (to < 0) return Value(Void);
    if (to == 24 && !bitmap->transparent) return Value(Void);
    std::vector<std::uint32_t> read;  // the source as it was, should it be this bitmap
    area.forEach([&](int sx, int sy, int, int) {
        read.push_back(static_cast<std::uint32_t>(sx) << 16 | static_cast<std::uint32_t>(sy));
    });
    std::vector<std::uint32_t> values;
    values.reserve(read.size());
    for (std::uint32_t at : read) values.push_back(from < 0 ? 0 : (source->get(at >> 16, at & 0xFFFF) >> from) & 0xFF);
    for (std::size_t i = 0; i < read.size(); ++i) {
        int sx = read[i] >> 16, sy = read[i] & 0xFFFF;
        int dx = px + sx - box.x, dy = py + sy - box.y;
        std::uint32_t colour = bitmap->get(dx, dy);
        colour = (colour & ~(0xFFu << to)) | values[i] << to;
        bitmap->set(dx, dy, colour);
    }
    return Value(Void);
}

Value copyPixels(Machine& machine, const Value& self, Arguments args) {
    CopyArea area;
    if (auto answer = readCopyArea(machine, self, args, 3, area)) return *answer;
    BitmapDataObject *bitmap = area.bitmap, *source = area.source;
    bool merge = args.size() > 5 && machine.toBoolean(args[5]);
    std::vector<std::uint32_t> copied = source->pixels;
    area.forEach([&](int sx, int sy, int dx, int dy) {
        std::uint32_t colour = argb::unpremultiply(copied[source->index(sx, sy)]);
        if (!source->transparent) colour |= 0xFF000000;
        if (merge && bitmap->transparent) {
            std::uint32_t& under = bitmap->pixels[bitmap->index(dx, dy)];
            under = over(copied[source->index(sx, sy)], under);
        } else {
            bitmap->set(dx, dy, colour);
        }
    });
    return Value(Void);
}

// draw with another bitmap as the source: each pixel of this bitmap (inside
// the clip rectangle) whose centre the matrix maps from inside the source
// takes the source's nearest pixel, colour-transformed, over what it holds.
void drawBitmap(Machine& machine, BitmapDataObject& bitmap, const BitmapDataObject& source, Arguments args) {
    double m[6] = {1, 0, 0, 1, 0, 0};
    if (Object* matrix = args.size() > 1 ? args[1].asObject() : nullptr) {
        const char* names[6] = {"a", "b", "c", "d", "tx", "ty"};
        for (int i = 0; i < 6; ++i) m[i] = machine.toNumber(machine.get(matrix, names[i]));
    }
    const ColorTransformObject* transform = args.size() > 2 ? asColorTransform(args[2]) : nullptr;
    Box area{0, 0, bitmap.width, bitmap.height};
    Box given;
    if (args.size() > 4 && readBox(machine, args[4], given)) area = clip(given, bitmap.width, bitmap.height);
    const double determinant = m[0] * m[3] - m[1] * m[2];
    if (determinant == 0 || !std::isfinite(determinant)) return;
    // The inverse: from this bitmap's pixels back to the source's.
    const double ia = m[3] / determinant, ib = -m[1] / determinant, ic = -m[2] / determinant, id = m[0] / determinant;
    const std::vector<std::uint32_t> copied = source.pixels;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            const double px = x + 0.5 - m[4], py = y + 0.5 - m[5];
            const double sx = std::floor(ia * px + ic * py), sy = std::floor(ib * px + id * py);
            if (!(sx >= 0 && sy >= 0 && sx < source.width && sy < source.height)) continue;
            std::uint32_t top = copied[source.index(static_cast<int>(sx), static_cast<int>(sy))];
            if (transform)
                top = argb::premultiply(
                    transformed(source.transparent ? argb::unpremultiply(top) : top, transform->values));
            std::uint32_t& under = bitmap.pixels[bitmap.index(x, y)];
            under = over(top, under);
            if (!bitmap.transparent) under |= 0xFF000000;
        }
}

Value draw(Machine& machine, const Value& self, Arguments args) {
    BitmapDataObject* bitmap = liveBitmap(self);
    if (!bitmap || args.empty()) return Value(Void);
    if (BitmapDataObject* source = liveBitmap(args[0])) drawBitmap(machine, *bitmap, *source, args);
    return Value(Void);
}

// Dissolves part of the rectangle (as it lands in this bitmap) to the fill
// colour, or to the source's pixels when the source is another bitmap. The
// pixels are visited in a fixed scattered order that covers the area once;
// the seed says where in that order a call starts, and the call answers
// where the next one starts. Each call dissolves the pixel at its start and
// numPixels more, so a run of calls overwrites numPixels new pixels a call.
// The fill goes in as given, alpha and all, as the reference player stores it.
Value pixelDissolve(Machine& machine, const Value& self, Arguments args) {
    CopyArea area;
    area.bitmap = liveBitmap(self);
    if (!area.bitmap || args.size() < 3) return Value(Void);
    area.source = liveBitmap(args[0]);
    if (!area.source) return Value(Void);
    if (!readBox(machine, args[1], area.box)) return Value(-4);
    readDestination(machine, args[2], area.px, area.py);
    std::vector<std::uint32_t> at;  // (sx, sy, dx, dy) of each pixel of the area, packed
    area.forEach([&](int sx, int sy, int dx, int dy) {
        at.push_back(static_cast<std::uint32_t>(sx));
        at.push_back(static_cast<std::uint32_t>(sy));
        at.push_back(static_cast<std::uint32_t>(dx));
        at.push_back(static_cast<std::uint32_t>(dy));
    });
    const long long count = static_cast<long long>(at.size() / 4);
    const long long seed = args.size() > 3 ? whole(machine, args[3]) : 0;
    if (count == 0) return Value(static_cast<double>(seed));
    const long long pixels = args.size() > 4 ? std::max(whole(machine, args[4]), 0) : count / 30;
    const std::uint32_t fill = args.size() > 5 ? colourOf(machine, args[5]) : 0;
    // A step with no factor in common with the count visits every pixel once.
    long long step = count * 618 / 1000 | 1;
    while (std::gcd(step, count) != 1) ++step;
    const long long start = ((seed % count) + count) % count;
    const std::vector<std::uint32_t> copied = area.source->pixels;
    const bool fromSelf = area.source == area.bitmap;
    for (long long k = 0; k <= std::min(pixels, count - 1); ++k) {
        const std::size_t i = static_cast<std::size_t>((start + k) % count * step % count) * 4;
        const std::size_t to = area.bitmap->index(static_cast<int>(at[i + 2]), static_cast<int>(at[i + 3]));
        if (fromSelf)
            area.bitmap->pixels[to] = argb::premultiply(fill);
        else
            area.bitmap->pixels[to] = copied[area.source->index(static_cast<int>(at[i]), static_cast<int>(at[i + 1]))];
    }
    return Value(static_cast<double>((start + pixels) % count));
}

// ---------------------------------------------------------------- whole bitmap

// The pixels joined to (x, y) left, right, up and down that have its colour
// take the new one.
Value floodFill(Machine& machine, const Value& self, Arguments args) {
    BitmapDataObject* bitmap = liveBitmap(self);
    if (!bitmap || args.size() < 3) return Value(Void);
    const int x = whole(machine, args[0]), y = whole(machine, args[1]);
    std::uint32_t colour = colourOf(machine, args[2]);
    if (!bitmap->contains(x, y)) return Value(Void);
    if (!bitmap->transparent) colour |= 0xFF000000;
    const std::uint32_t from = bitmap->pixels[bitmap->index(x, y)], to = argb::premultiply(colour);
    if (from == to) return Value(Void);
    std::vector<std::pair<int, int>> pending{{x, y}};
    while (!pending.empty()) {
        auto [px, py] = pending.back();
        pending.pop_back();
        if (!bitmap->contains(px, py) || bitmap->pixels[bitmap->index(px, py)] != from) continue;
        bitmap->pixels[bitmap->index(px, py)] = to;
        pending.insert(pending.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
    }
    return Value(Void);
}

// Moves the picture by (x, y); what it uncovers keeps its old pixels.
Value scroll(Machine& machine, const Value& self, Arguments args) {
    BitmapDataObject* bitmap = liveBitmap(self);
    if (!bitmap || args.size() < 2) return Value(Void);
    const int dx = whole(machine, args[0]), dy = whole(machine, args[1]);
    const std::vector<std::uint32_t> was = bitmap->pixels;
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x)
            if (bitmap->contains(x - dx, y - dy))
                bitmap->pixels[bitmap->index(x, y)] = was[bitmap->index(x - dx, y - dy)];
    return Value(Void);
}

// The smallest rectangle around the pixels whose masked colour is the colour
// (or, with findColor false, is not); an empty one when there are none.
Value getColorBoundsRect(Machine& machine, const Value& self, Arguments args) {
    BitmapDataObject* bitmap = liveBitmap(self);
    if (!bitmap || args.size() < 2) return Value(Void);
    const std::uint32_t mask = colourOf(machine, args[0]), colour = colourOf(machine, args[1]);
    const bool find = args.size() < 3 || machine.toBoolean(args[2]);
    int left = bitmap->width, top = bitmap->height, right = -1, bottom = -1;
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x)
            if (((bitmap->get(x, y) & mask) == (colour & mask)) == find) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) left = top = 0, right = bottom = -1;
    Value rectangleClass = machine.get(package(machine, "flash.geom"), "Rectangle");
    Value box[] = {left, top, right - left + 1, bottom - top + 1};
    return machine.construct(rectangleClass, box);
}

// Random channel values between low and high from the seed, the same for
// the same seed; the channels left out are 0, alpha 0xFF.
Value noise(Machine& machine, const Value& self, Arguments args) {
    BitmapDataObject* bitmap = liveBitmap(self);
    if (!bitmap || args.empty()) return Value(Void);
    std::uint32_t state = static_cast<std::uint32_t>(whole(machine, args[0]));
    const int low = args.size() > 1 ? std::clamp(whole(machine, args[1]), 0, 255) : 0;
    const int high = args.size() > 2 ? std::clamp(whole(machine, args[2]), 0, 255) : 255;
    const int channels = args.size() > 3 ? whole(machine, args[3]) : Red | Green | Blue;
    const bool grey = args.size() > 4 && machine.toBoolean(args[4]);
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        const int span = std::max(high - low, 0) + 1;
        return static_cast<std::uint32_t>(low + static_cast<int>((state >> 16) % span));
    };
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x) {
            std::uint32_t colour = 0;
            if (grey) {
                const std::uint32_t v = next();
                colour = v << 16 | v << 8 | v;
            } else {
                for (auto [bit, shift] : {std::pair{Red, 16}, {Green, 8}, {Blue, 0}})
                    if (channels & bit) colour |= next() << shift;
            }
            colour |= (channels & Alpha ? next() : 0xFFu) << 24;
            bitmap->set(x, y, colour);
        }
    return Value(Void);
}

// ---------------------------------------------------------------- tests

bool passes(std::uint32_t value, const std::string& operation, std::uint32_t threshold) {
    if (operation == "<") return value < threshold;
    if (operation == "<=") return value <= threshold;
    if (operation == ">") return value > threshold;
    if (operation == ">=") return value >= threshold;
    if (operation == "==") return value == threshold;
    if (operation == "!=") return value != threshold;
    return value < threshold;  // what an unknown operation does in the reference player
}

// Pixels of the source whose masked colour passes the test take the colour;
// the others are copied from the source when asked. Answers how many passed.
// Both go in as given, alpha and all, even into an opaque bitmap.
Value threshold(Machine& machine, const Value& self, Arguments args) {
    CopyArea area;
    if (auto answer = readCopyArea(machine, self, args, 5, area)) return *answer;
    BitmapDataObject *bitmap = area.bitmap, *source = area.source;
    std::string operation = machine.toString(args[3]);
    std::uint32_t limit = colourOf(machine, args[4]);
    std::uint32_t colour = args.size() > 5 ? colourOf(machine, args[5]) : 0;
    std::uint32_t mask = args.size() > 6 ? colourOf(machine, args[6]) : 0xFFFFFFFF;
    bool copySource = args.size() > 7 && machine.toBoolean(args[7]);
    std::vector<std::uint32_t> copied = source->pixels;
    int count = 0;
    area.forEach([&](int sx, int sy, int dx, int dy) {
        // The test sees the pixel as stored, premultiplied.
        std::uint32_t stored = copied[source->index(sx, sy)];
        if (passes(stored & mask, operation, limit & mask)) {
            bitmap->pixels[bitmap->index(dx, dy)] = argb::premultiply(colour);
            ++count;
        } else if (copySource) {
            bitmap->pixels[bitmap->index(dx, dy)] = stored;
        }
    });
    return Value(count);
}

int alphaAt(const BitmapDataObject& bitmap, int x, int y) { return static_cast<int>(bitmap.get(x, y) >> 24); }

Value hitTest(Machine& machine, const Value& self, Arguments args) {
    BitmapDataObject* bitmap = liveBitmap(self);
    if (!bitmap || args.size() < 3) return Value(Void);
    int fx, fy;
    if (!readPoint(machine, args[0], fx, fy)) return Value(-2);
    int firstThreshold = whole(machine, args[1]);
    auto hits = [&](int x, int y) { return bitmap->contains(x, y) && alphaAt(*bitmap, x, y) >= firstThreshold; };

    if (BitmapDataObject* other = bitmapOf(args[2])) {
        if (!other->live()) return Value(-3);
        int sx = 0, sy = 0;
        if (args.size() > 3 && !readPoint(machine, args[3], sx, sy)) return Value(-4);
        int secondThreshold = args.size() > 4 ? whole(machine, args[4]) : 1;
        // Over the overlap of the two, in this bitmap's coordinates.
        int left = std::max(fx, sx), top = std::max(fy, sy);
        int right = std::min(fx + bitmap->width, sx + other->width);
        int bottom = std::min(fy + bitmap->height, sy + other->height);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (alphaAt(*bitmap, x - fx, y - fy) >= firstThreshold &&
                    alphaAt(*other, x - sx, y - sy) >= secondThreshold)
                    return Value(true);
        return Value(false);
    }
    Box box;
    if (readBox(machine, args[2], box)) {
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x)
                if (hits(x - fx, y - fy)) return Value(true);
        return Value(false);
    }
    int x, y;
    if (readPoint(machine, args[2], x, y)) return Value(hits(x - fx, y - fy));
    return Value(-3);
}

}  // namespace

void installBitmapData(Machine& machine) {
    Object* proto = machine.newObject();
    machine.builtins().bitmapDataPrototype = proto;
    NativeFunction* bitmapData = machine.newClass(proto, nothing, construct);
    bitmapData->answerNewWithResult();
    defineAccessor(machine, proto, "width", getWidth, nullptr, 0);
    defineAccessor(machine, proto, "height", getHeight, nullptr, 0);
    defineAccessor(machine, proto, "transparent", getTransparent, nullptr, 0);
    defineAccessor(machine, proto, "rectangle", getRectangle, nullptr, 0);
    machine.defineMethod(proto, "getPixel", getPixel);
    machine.defineMethod(proto, "getPixel32", getPixel32);
    machine.defineMethod(proto, "setPixel", setPixel);
    machine.defineMethod(proto, "setPixel32", setPixel32);
    machine.defineMethod(proto, "fillRect", fillRect);
    machine.defineMethod(proto, "dispose", dispose);
    machine.defineMethod(proto, "clone", clone);
    machine.defineMethod(proto, "compare", compare);
    machine.defineMethod(proto, "colorTransform", colorTransform);
    machine.defineMethod(proto, "copyChannel", copyChannel);
    machine.defineMethod(proto, "copyPixels", copyPixels);
    machine.defineMethod(proto, "threshold", threshold);
    machine.defineMethod(proto, "hitTest", hitTest);
    machine.defineMethod(proto, "draw", draw);
    machine.defineMethod(proto, "pixelDissolve", pixelDissolve);
    machine.defineMethod(proto, "floodFill", floodFill);
    machine.defineMethod(proto, "scroll", scroll);
    machine.defineMethod(proto, "getColorBoundsRect", getColorBoundsRect);
    machine.defineMethod(proto, "noise", noise);
    machine.defineMethod(bitmapData, "loadBitmap", loadBitmap);
    for (auto [name, value] :
         {std::pair{"RED_CHANNEL", Red}, {"GREEN_CHANNEL", Green}, {"BLUE_CHANNEL", Blue}, {"ALPHA_CHANNEL", Alpha}})
        machine.define(bitmapData, name, Value(value), 0);
    machine.define(package(machine, "flash.display"), "BitmapData", Value(static_cast<Object*>(bitmapData)));
}

}  // namespace player::script
