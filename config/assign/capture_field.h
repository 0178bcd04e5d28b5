// SPDX-License-Identifier: MIT
#pragma once
// The read-out field of a capturing page. Keys are captured only once the user activates the
// field (a click, Space or Enter on it), and no longer when the keys pressed since have all
// been released or the field has lost the focus: so a keyboard user can both assign Tab,
// Escape or Enter and leave the page with them. The field says which of the two it is doing.

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

#include "config/assign/core/held_keys.h"

namespace orvel {

class CaptureTarget;
class CBmpEdit;

class CaptureField final : public QObject {
  public:
    struct Texts {
        QString idle;       // how to start
        QString listening;  // that keys are being taken
    };
    // `started` runs each time a capture starts, before the first key; `shown` each time the
    // field starts or stops listening, for the page to say so where it can be seen.
    CaptureField(CBmpEdit* field, CaptureTarget* target, Texts texts,
                 std::function<void()> started = {}, std::function<void()> shown = {});

    // The page is (or no longer is) the one whose field may capture; disarming ends a
    // capture that runs.
    void SetArmed(bool armed);
    bool Armed() const { return armed_; }
    bool Listening() const { return listening_; }
    // What the field shows about itself now.
    const QString& StateText() const { return listening_ ? texts_.listening : texts_.idle; }

    void Start();
    void Stop();
    // For each capture report: true when the page takes it. The release that ends the
    // combination is taken, and the capture ends.
    bool Take(uint64_t virtualKey, int64_t flags);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowState();

    CBmpEdit* field_;
    CaptureTarget* target_;
    Texts texts_;
    std::function<void()> started_;
    std::function<void()> shown_;
    HeldKeys held_;
    bool armed_ = false;
    bool listening_ = false;
};

}  // namespace orvel
