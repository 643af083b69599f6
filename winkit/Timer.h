#pragma once
// A timer that ticks on its form's window, on the user-interface thread.
// It runs only while enabled with a positive interval and a handler.
#include <windows.h>

#include "winkit/Object.h"

namespace winkit {

class TForm;

class TTimer : public TObject {
public:
    explicit TTimer(TForm* owner);
    ~TTimer() override;

    void SetInterval(UINT milliseconds) {
        interval_ = milliseconds;
        Update();
    }
    void SetEnabled(bool enabled) {
        enabled_ = enabled;
        Update();
    }
    void SetOnTimer(TNotifyEvent handler) {
        onTimer_ = std::move(handler);
        Update();
    }
    bool Running() const { return running_; }

    UINT_PTR Id() const { return id_; }
    void Tick() {
        if (onTimer_) onTimer_(this);
    }

private:
    void Update();

    TForm* owner_;
    UINT_PTR id_;
    UINT interval_ = 1000;
    bool enabled_ = true;
    bool running_ = false;
    TNotifyEvent onTimer_;
};

}  // namespace winkit
