#pragma once
// The leaves of the display tree drawn onto a canvas and hit-tested, through
// the renderer and the library's shapes, glyphs and bitmaps.

#include "player/display/Library.h"
#include "player/display/Walk.h"
#include "player/render/Canvas.h"

namespace player::display {

class TextField;

class CanvasPainter : public Painter {
public:
    CanvasPainter(render::Canvas& canvas, Library& library) : canvas_(canvas), library_(library) {}

    void drawLeaf(const DisplayObject& leaf, const Matrix& matrix, const ColorTransform& colour) override;
    void beginMask() override { canvas_.beginMask(); }
    void endMask() override { canvas_.endMask(); }
    void popMask() override { canvas_.endMasked(); }
    void beginLayer() override { canvas_.beginLayer(); }
    void endLayer(format::BlendMode mode) override;
    void endFilteredLayer(const std::vector<render::Filter>& filters, double filterScale,
                          format::BlendMode mode) override;
    void fillRect(const render::Rect& box, const Matrix& matrix, const ColorTransform& colour,
                  format::Rgba fill) override;

private:
    // The border and background a field has, under its text.
    void drawBox(const TextField& text, const Matrix& matrix, const ColorTransform& colour);
    void drawStaticText(const format::StaticText& text, const Matrix& matrix, const ColorTransform& colour);
    void drawDeviceRecord(const format::TextRecord& record, const format::Font& font, const Matrix& matrix,
                          const ColorTransform& colour);
    // A picture the platform drew, stretched over box (in the space matrix maps).
    void drawPicture(const Image& image, const format::Rect& box, const Matrix& matrix, const ColorTransform& colour);
    void drawEditText(const TextField& text, const Matrix& matrix, const ColorTransform& colour);
    void drawFieldText(const TextField& text, const Matrix& matrix, const ColorTransform& colour);
    void drawSelection(const TextField& text, const Matrix& matrix, const ColorTransform& colour);
    void drawCaret(const TextField& text, const Matrix& matrix, const ColorTransform& colour);
    void drawRuns(const TextField& text, const format::Font& fieldFont, const Matrix& matrix,
                  const ColorTransform& colour);

    render::Canvas& canvas_;
    Library& library_;
};

class LibraryHitTest : public LeafHitTest {
public:
    explicit LibraryHitTest(Library& library) : library_(library) {}
    bool contains(const DisplayObject& leaf, const Matrix& matrix, double x, double y) const override;

private:
    Library& library_;
};

}  // namespace player::display
