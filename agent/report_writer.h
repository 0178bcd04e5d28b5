// SPDX-License-Identifier: MIT
#pragma once
// Fills one feature report front to back. A write past the end of the report is refused and
// remembered instead of overflowing, so an encoder that miscounts fails visibly in tests.

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvel {

class ReportWriter {
  public:
    explicit ReportWriter(std::span<uint8_t> report) : report_(report) {}

    bool Put(uint8_t byte) {
        if (pos_ >= report_.size()) {
            overflowed_ = true;
            return false;
        }
        report_[pos_++] = byte;
        return true;
    }
    bool Put(std::span<const uint8_t> bytes) {
        if (bytes.size() > remaining()) {
            overflowed_ = true;
            return false;
        }
        for (uint8_t b : bytes) report_[pos_++] = b;
        return true;
    }
    // Moves to an absolute offset (never backwards past what was written is allowed too:
    // the next writes overwrite). Offsets past the end are refused.
    bool Seek(std::size_t offset) {
        if (offset > report_.size()) {
            overflowed_ = true;
            return false;
        }
        pos_ = offset;
        return true;
    }

    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return report_.size() - pos_; }
    bool overflowed() const { return overflowed_; }

  private:
    std::span<uint8_t> report_;
    std::size_t pos_ = 0;
    bool overflowed_ = false;
};

}  // namespace orvel
