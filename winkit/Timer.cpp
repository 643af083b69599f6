/*
 * Every setter goes through Update, which first kills a running timer so that a new interval
 * restarts the count, then sets it again under the same id on the owner's window.
 */
#include "winkit/Timer.h"

#include "winkit/Form.h"

namespace winkit {

TTimer::TTimer(TForm* owner) : owner_(owner), id_(owner->NextTimerId()) {}

TTimer::~TTimer() {
    if (running_) ::KillTimer(owner_->Handle(), id_);
}

void TTimer::Update() {
    if (running_) ::KillTimer(owner_->Handle(), id_);
    running_ = enabled_ && interval_ > 0 && onTimer_;
    if (running_) ::SetTimer(owner_->Handle(), id_, interval_, nullptr);
}

}  // namespace winkit
