#pragma once
// Anti-aliased scan conversion by exact-area coverage accumulation: every line
// adds, to the cells of each row it crosses, the signed area it sweeps to its
// right; a running sum along the row then gives each pixel's winding number
// weighted by how much of the pixel it covers. Several fills go through one
// pass, so a caller can resolve the fills of one pixel together.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "player/render/Matrix.h"
#include "player/render/Shape.h"

namespace render {

class Rasterizer {
public:
    // Pixels outside [0, width) × [0, height) are never visited.
    void reset(int width, int height);
    void addLine(int fill, Point a, Point b);
    // Flattened to a fraction of a pixel.
    void addQuad(int fill, Point a, Point control, Point b);
    bool empty() const { return segments_.empty(); }

    // For every row, for every fill that covers part of it, from the highest
    // fill number to the lowest: span(y, fill, x0, x1, coverage, alone) with
    // the coverage of pixels x0..x1-1 in 0..1 (coverage[0] is pixel x0), alone
    // when no other fill covers part of the row; then, unless the fill was
    // alone, rowDone(y, x0, x1) with the union of that row's spans.
    template <typename Span, typename RowDone>
    void sweep(FillRule rule, Span&& span, RowDone&& rowDone);

private:
    struct Segment {
        float x0, y0, x1, y1;  // y0 < y1
        float dir;             // +1 when the line ran downwards, −1 upwards
        int fill;
    };
    struct Slot {
        int fill;
        int minCell, maxCell;
    };

    void addClippedX(int fill, Point a, Point b);
    void pushSegment(int fill, Point a, Point b);
    int slotFor(int fill);
    void accumulate(float* cells, float xa, float xb, float d, Slot& slot);

    int width_ = 0, height_ = 0, cellsWidth_ = -1;
    std::vector<Segment> segments_;
    std::vector<Segment*> active_;
    std::vector<float> cells_;          // one row of width + 2 cells per slot
    std::vector<Slot> slots_;           // the fills touched in the current row
    std::vector<int> slotOfFill_;       // −1 when the fill has no slot in this row
};

template <typename Span, typename RowDone>
void Rasterizer::sweep(FillRule rule, Span&& span, RowDone&& rowDone) {
    if (segments_.empty()) return;
    std::sort(segments_.begin(), segments_.end(), [](const Segment& a, const Segment& b) { return a.y0 < b.y0; });
    int maxFill = 0;
    for (const Segment& s : segments_) maxFill = std::max(maxFill, s.fill);
    slotOfFill_.assign(std::size_t(maxFill) + 1, -1);
    const int stride = width_ + 2;

    std::size_t next = 0;
    active_.clear();
    int y = int(segments_.front().y0);
    while (y < height_ && (next < segments_.size() || !active_.empty())) {
        if (active_.empty() && next < segments_.size()) y = std::max(y, int(segments_[next].y0));
        const float top = float(y), bottom = float(y + 1);
        while (next < segments_.size() && segments_[next].y0 < bottom) active_.push_back(&segments_[next++]);

        for (std::size_t i = 0; i < active_.size();) {
            Segment& s = *active_[i];
            if (s.y1 <= top) {
                active_[i] = active_.back();
                active_.pop_back();
                continue;
            }
            ++i;
            float ya = std::max(s.y0, top), yb = std::min(s.y1, bottom);
            if (yb <= ya) continue;
            float slope = (s.x1 - s.x0) / (s.y1 - s.y0);
            // Rounding must not carry a point past the borders the line was clipped to.
            float xa = std::clamp(s.x0 + (ya - s.y0) * slope, 0.0f, float(width_));
            float xb = std::clamp(s.x0 + (yb - s.y0) * slope, 0.0f, float(width_));
            int slot = slotFor(s.fill);
            accumulate(&cells_[std::size_t(slot) * stride], xa, xb, (yb - ya) * s.dir, slots_[slot]);
        }

        if (!slots_.empty()) {
            std::sort(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) { return a.fill > b.fill; });
            // Sorting moved the slots away from their rows of cells: find each by its fill.
            int rowMin = width_, rowMax = 0;
            const bool alone = slots_.size() == 1;
            for (const Slot& slot : slots_) {
                float* cells = &cells_[std::size_t(slotOfFill_[slot.fill]) * stride];
                int x0 = slot.minCell, x1 = std::min(slot.maxCell + 1, width_);
                float sum = 0;
                for (int x = x0; x < x1; ++x) {
                    sum += cells[x];
                    float c = std::abs(sum);
                    if (c > 1) {
                        if (rule == FillRule::EvenOdd) {
                            c -= 2 * std::floor(c * 0.5f);
                            if (c > 1) c = 2 - c;
                        } else {
                            c = 1;
                        }
                    }
                    cells[x] = c;
                }
                if (x1 > x0) {
                    span(y, slot.fill, x0, x1, cells + x0, alone);
                    rowMin = std::min(rowMin, x0);
                    rowMax = std::max(rowMax, x1);
                }
                std::fill(cells + slot.minCell, cells + slot.maxCell + 1, 0.0f);
                slotOfFill_[slot.fill] = -1;
            }
            slots_.clear();
            if (!alone && rowMax > rowMin) rowDone(y, rowMin, rowMax);
        }
        ++y;
    }
    segments_.clear();
}

}  // namespace render
