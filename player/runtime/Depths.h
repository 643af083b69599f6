#pragma once
// Depths as scripts number them: the timeline's depths (1 and up in the
// records) show as negative numbers from -16383, and what scripts make lives
// at 0 and above. The display list keeps the records' numbers.

#include "player/display/DisplayObject.h"

namespace player::script::runtime {

inline constexpr int kTimelineDepthOffset = display::kScriptDepthBase;

inline int toScriptDepth(int displayDepth) { return displayDepth - kTimelineDepthOffset; }
inline int toDisplayDepth(int scriptDepth) { return scriptDepth + kTimelineDepthOffset; }
// Where a script may put an instance (attachMovie, duplicateMovieClip...).
inline bool isPlaceableDepth(int scriptDepth) { return scriptDepth >= -16384 && scriptDepth <= 2130690044; }
// removeMovieClip removes only what lives in the scripts' range.
inline bool isScriptDepth(int displayDepth) {
    const int depth = toScriptDepth(displayDepth);
    return depth >= 0 && depth < 2130690045;
}

}  // namespace player::script::runtime
