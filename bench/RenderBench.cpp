// Our renderer against GDI+ drawing the same scenes at the stand-in movies'
// stage size (550 × 400): time per frame, alternated, and how many pixels of
// a seam between two fills let the background through. The stand-in movies'
// goal is a frame under 25 % of its time budget (1/12 s at 12 frames a second).
// Pictures of both land in the working folder for a person to compare.
#include <windows.h>

#include <cstdio>
#include <fstream>

#include "bench/Figures.h"
#include "bench/GdiplusScene.h"
#include "bench/RenderScene.h"
#include "player/render/Png.h"

namespace {

constexpr int Runs = 40;

struct GdiplusSession {
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    }
    ~GdiplusSession() { Gdiplus::GdiplusShutdown(token); }
    ULONG_PTR token = 0;
};

// GDI+'s picture in our canvas, for the PNG and the seam count.
render::Canvas toCanvas(Gdiplus::Bitmap& bitmap) {
    const int w = int(bitmap.GetWidth()), h = int(bitmap.GetHeight());
    render::Canvas canvas(w, h);
    Gdiplus::BitmapData data;
    Gdiplus::Rect all(0, 0, w, h);
    bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = static_cast<const uint32_t*>(data.Scan0)[y * data.Stride / 4 + x];
            canvas.row(y)[x] = (p & 0xff00ff00u) | (p & 0xff) << 16 | (p >> 16 & 0xff);
        }
    bitmap.UnlockBits(&data);
    return canvas;
}

void savePng(const render::Canvas& canvas, const char* name) {
    std::vector<uint8_t> png = render::encodePng(canvas);
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

struct Renderers {
    render::Canvas ours{550, 400};
    Gdiplus::Bitmap bitmap{550, 400, PixelFormat32bppPARGB};
    Gdiplus::Graphics graphics{&bitmap};
    Renderers() {
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        graphics.SetInterpolationMode(Gdiplus::InterpolationModeBilinear);
    }
};

struct SeamCount {
    int leaks = 0;  // pixels where the green background shows
    int mixed = 0;  // pixels of both red and blue: the seam drawn anti-aliased
};

// Inside the seam scene's square, away from its outer border.
SeamCount countSeam(const render::Canvas& c) {
    SeamCount n;
    for (int y = 16; y < 300; ++y)
        for (int x = 16; x < 340; ++x) {
            double bottom = 11.7 + 315 + 35.0 * (x - 13.3) / 350;  // the square's slanted lower edge
            if (y + 3 > bottom) continue;
            render::Rgba p = render::unpackPremultiplied(c.row(y)[x]);
            if (p.g > 8) ++n.leaks;
            if (p.r > 16 && p.b > 16) ++n.mixed;
        }
    return n;
}

void timeScene(const char* label, bench::Scene (*make)(float), Renderers& r, const char* oursPng, const char* gdipPng) {
    std::vector<double> ours, gdip;
    for (int run = 0; run < Runs + 2; ++run) {
        // A new phase each frame, as a movie moves; the shapes are built outside the timing.
        bench::Scene scene = make(run * 0.05f);
        bench::GdiplusScene gdiplusScene(scene);
        bench::Stopwatch a;
        bench::drawWithOurs(scene, r.ours);
        double oursMs = a.ElapsedMs();
        bench::Stopwatch b;
        gdiplusScene.draw(r.graphics);
        r.graphics.Flush(Gdiplus::FlushIntentionSync);
        double gdipMs = b.ElapsedMs();
        if (run < 2) continue;  // warm-up
        ours.push_back(oursMs);
        gdip.push_back(gdipMs);
    }
    std::printf("%s\n", label);
    bench::PrintTimeRow("  ours (coverage rasterizer)", ours);
    bench::PrintTimeRow("  GDI+ (anti-aliased paths)", gdip);
    bench::PrintRatio("  ours / GDI+", ours, gdip, 0);
    const bench::Summary s = bench::Summarise(ours);
    std::printf("  ours: %.1f %% of a 12 fps frame, %.1f %% of a 24 fps frame\n", s.median / (1000.0 / 12) * 100,
                s.median / (1000.0 / 24) * 100);
    savePng(r.ours, oursPng);
    savePng(toCanvas(r.bitmap), gdipPng);
}

}  // namespace

int main() {
    GdiplusSession session;
    Renderers r;
    bench::PrintTimeHeader("scene at 550 x 400");
    timeScene("title card (gradients, bitmap, curves, strokes, 24 glyphs)", bench::titleCard, r, "ours_title.png",
              "gdiplus_title.png");
    timeScene("busy frame (300 translucent curved shapes, 100 strokes)", bench::busyFrame, r, "ours_busy.png",
              "gdiplus_busy.png");

    bench::Scene seam = bench::seam();
    bench::GdiplusScene gdiplusSeam(seam);
    bench::drawWithOurs(seam, r.ours);
    gdiplusSeam.draw(r.graphics);
    r.graphics.Flush(Gdiplus::FlushIntentionSync);
    render::Canvas gdip = toCanvas(r.bitmap);
    const SeamCount ours = countSeam(r.ours), theirs = countSeam(gdip);
    std::printf("\ntwo fills sharing a slanted edge over green (350 px long)\n");
    std::printf("  pixels where green shows through: ours %d, GDI+ %d\n", ours.leaks, theirs.leaks);
    std::printf("  pixels of both fills (an anti-aliased seam): ours %d, GDI+ %d\n", ours.mixed, theirs.mixed);
    savePng(r.ours, "ours_seam.png");
    savePng(gdip, "gdiplus_seam.png");
    return 0;
}
