// SPDX-License-Identifier: MIT
#include "skin/qt/first_frame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace orvel {
namespace {

// Sees the window's first paint event, which comes before its painting, and queues the work
// behind it: the frame is drawn and flushed before the event loop turns again.
class FirstFrameWatch final : public QObject {
  public:
    FirstFrameWatch(QWidget* window, std::function<void()> work)
        : QObject(window), window_(window), work_(std::move(work)) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint && work_) {
            window_->removeEventFilter(this);
            QTimer::singleShot(0, window_, std::exchange(work_, {}));
            deleteLater();
        }
        return false;
    }

  private:
    QWidget* window_;
    std::function<void()> work_;
};

}  // namespace

void RunAfterFirstFrame(QWidget* window, std::function<void()> work) {
    new FirstFrameWatch(window, std::move(work));
}

}  // namespace orvel
