// SPDX-License-Identifier: MIT
#include "featlink/feature_link.h"

#include <span>

namespace orvel::featlink {

FeatureLink::FeatureLink(std::unique_ptr<DeviceBackend> backend) : backend_(std::move(backend)) {}

FeatureLink::~FeatureLink() {
    CloseMonitor();
    CloseDevice();
}

bool FeatureLink::OpenMonitor(const FeatlinkPostTarget& target, uint32_t eventMessage,
                              uint32_t presenceMessage) {
    std::lock_guard lock(monitorLock_);
    if (monitoring_ || !target.post) return false;
    {
        std::lock_guard post(postLock_);
        target_ = target;
        eventMessage_ = eventMessage;
        presenceMessage_ = presenceMessage;
        posting_ = true;
    }
    monitoring_ = backend_->StartMonitor(*this);
    if (!monitoring_) {
        std::lock_guard post(postLock_);
        posting_ = false;
    }
    return monitoring_;
}

void FeatureLink::CloseMonitor() {
    std::lock_guard lock(monitorLock_);
    if (!monitoring_) return;
    // Stop posting first: the caller may free the target as soon as this returns, and the
    // backend's thread may be in the middle of a post.
    {
        std::lock_guard post(postLock_);
        posting_ = false;
    }
    backend_->StopMonitor();
    monitoring_ = false;
}

bool FeatureLink::OpenDevice() {
    std::lock_guard lock(deviceLock_);
    if (open_) backend_->Close();
    open_ = backend_->Open();
    return open_;
}

void FeatureLink::CloseDevice() {
    std::lock_guard lock(deviceLock_);
    if (open_) backend_->Close();
    open_ = false;
}

int FeatureLink::SetFeature(const uint8_t* buffer, uint32_t length) {
    if (!buffer || length == 0 || length > kMaxFeatureReport) return 0;
    std::lock_guard lock(deviceLock_);
    if (!open_) return 0;
    return backend_->SetFeature(std::span(buffer, length)) ? 1 : 0;
}

int FeatureLink::GetFeature(uint8_t* buffer, uint32_t length) {
    if (!buffer || length == 0 || length > kMaxFeatureReport) return 0;
    std::lock_guard lock(deviceLock_);
    if (!open_) return 0;
    return backend_->GetFeature(std::span(buffer, length)) ? 1 : 0;
}

void FeatureLink::OnDeviceEvent(uint16_t code, uint16_t value) {
    Post(eventMessage_, code, value);
}

void FeatureLink::OnPresence(bool arrived) {
    Post(presenceMessage_, arrived ? 1 : 0, 0);
}

void FeatureLink::Post(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    std::lock_guard lock(postLock_);
    if (posting_) target_.post(target_.ctx, msg, wParam, lParam);
}

}  // namespace orvel::featlink
