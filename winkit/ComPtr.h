#pragma once

namespace winkit {

// Owns one reference to a COM interface and releases it once.
template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (pointer_) pointer_->Release();
    }
    Interface* operator->() const { return pointer_; }
    Interface* get() const { return pointer_; }
    // Where a call that hands out a reference puts it.
    Interface** out() { return &pointer_; }

private:
    Interface* pointer_ = nullptr;
};

}  // namespace winkit
