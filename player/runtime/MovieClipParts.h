#pragma once
// The MovieClip family's parts (MovieClipDrawing, MovieClipGeometry, ...):
// each puts its methods on MovieClip.prototype. installMovieClip
// (MovieClipClass) calls them, in the order their names were first defined.

namespace player::script {
class Machine;
}

namespace player::script::stage {

void installMovieClipTextField(Machine& machine);
void installMovieClipDrawing(Machine& machine);
void installMovieClipGeometry(Machine& machine);
void installMovieClipEffects(Machine& machine);
void installMovieClipFilters(Machine& machine);

}  // namespace player::script::stage

namespace player::script::runtime {

// Hides the methods of later players from older movies; after the others.
void hideLaterClipMethods(Machine& machine);

}  // namespace player::script::runtime
