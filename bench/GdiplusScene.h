#pragma once
// The benchmark's scenes drawn with GDI+, the platform's 2D library, for
// comparison: each fill of a shape becomes a path of its linked edges and a
// brush, each line style a pen. Built once, like our shapes.
#include <windows.h>
// GDI+ needs what the lean Windows headers leave out.
#include <objidl.h>

#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>

#include <memory>
#include <vector>

#include "bench/RenderScene.h"

namespace bench {

class GdiplusScene {
public:
    explicit GdiplusScene(const Scene& scene);
    ~GdiplusScene();
    void draw(Gdiplus::Graphics& graphics) const;

private:
    struct Item {
        std::unique_ptr<Gdiplus::GraphicsPath> path;
        std::unique_ptr<Gdiplus::Brush> brush;  // a fill
        std::unique_ptr<Gdiplus::Pen> pen;      // or a stroke
        Gdiplus::Matrix* matrix;                // owned by matrices_
    };
    const Scene& scene_;
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
    std::vector<std::unique_ptr<Gdiplus::Matrix>> matrices_;
    std::vector<Item> items_;
};

}  // namespace bench
