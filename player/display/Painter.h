#pragma once
// The leaves of the display tree drawn onto a canvas and hit-tested, through
// the renderer and the library's shapes, glyphs and bitmaps.

#include "player/display/Library.h"
#include "player/display/Walk.h"
#include "player/render/Canvas.h"

#include <memory>
#include <vector>

namespace player::display {

class CanvasPainter : public Painter {
public:
    CanvasPainter(render::Canvas& canvas, Library& library) : base_(canvas), library_(library) {}

    void drawLeaf(const DisplayObject& leaf, const Matrix& matrix, const ColorTransform& colour) override;
    void beginMask() override { canvas().beginMask(); }
    void endMask() override { canvas().endMask(); }
    void popMask() override { canvas().endMasked(); }
    void beginLayer() override;
    void endLayer(format::BlendMode mode) override;

private:
    void drawBorder(const format::Rect& bounds, const Matrix& matrix, const ColorTransform& colour);
    void drawStaticText(const format::StaticText& text, const Matrix& matrix, const ColorTransform& colour);
    void drawEditText(const DisplayObject& leaf, const format::EditText& field, const Matrix& matrix,
                      const ColorTransform& colour);

    // Where drawing goes now: the topmost layer, or the canvas.
    render::Canvas& canvas() { return layers_.empty() ? base_ : *layers_.back(); }

    render::Canvas& base_;
    Library& library_;
    std::vector<std::unique_ptr<render::Canvas>> layers_;
};

class LibraryHitTest : public LeafHitTest {
public:
    explicit LibraryHitTest(Library& library) : library_(library) {}
    bool contains(const DisplayObject& leaf, const Matrix& matrix, double x, double y) const override;

private:
    Library& library_;
};

}  // namespace player::display
