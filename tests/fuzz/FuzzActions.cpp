// The input run as a block of action records by the script machine, as a
// movie of version 5 and of version 7 would: decoding and running damaged
// code must end the block, never read out of bounds, overflow or hang.

#include "player/script/Machine.h"
#include "player/script/builtins/Install.h"

#include <span>

namespace {

using namespace player::script;

class Clip : public ClipObject {
public:
    using ClipObject::ClipObject;
    player::display::DisplayObject* displayObject() override { return nullptr; }
    ClipObject* parentClip() override { return nullptr; }
    ClipObject* childClip(std::string_view) override { return nullptr; }
    std::string path(bool slash) override { return slash ? "/" : "_level0"; }
    void gotoFrame(int, bool) override {}
    bool gotoLabel(std::string_view, bool, int) override { return false; }
    void play() override {}
    void stop() override {}
    void nextFrame() override {}
    void prevFrame() override {}
    int currentFrame() override { return 1; }
    int framesLoaded() override { return 1; }
};

class QuietHost : public Host {
public:
    ClipObject* root() override { return clip; }
    ClipObject* level(int n) override { return n == 0 ? clip : nullptr; }
    void trace(std::string_view) override {}
    double timer() override { return 0; }
    void getURL(std::string_view, std::string_view, int) override {}
    ClipObject* clip = nullptr;
};

}  // namespace

void fuzzActions(std::span<const std::uint8_t> code) {
    for (int version : {5, 7}) {
        QuietHost host;
        Machine machine(host, version);
        installBuiltins(machine);
        // Loops are ended by the time limit: keep each input's share short.
        machine.setTimeLimit(0.02);
        host.clip = machine.heap().make<Clip>(machine.builtins().objectPrototype);
        machine.run(code, host.clip);
        machine.run(code, host.clip);  // again, with what the first run left behind
        machine.collect([&](Marker& marker) { marker.mark(host.clip); });
    }
}
