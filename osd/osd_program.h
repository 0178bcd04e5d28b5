// SPDX-License-Identifier: MIT
#pragma once
// The osd program's shell: the endpoint other programs post to, Qt timers, and the notice
// window, all driving OsdCore.

#include <QObject>
#include <QTimer>
#include <filesystem>
#include <map>
#include <memory>

#include "osd/notice_window.h"
#include "osd/osd_core.h"

namespace orvel {

class MessageQueue;
struct EndpointMessage;

class QtOsdTimers final : public OsdTimers {
  public:
    explicit QtOsdTimers(std::function<void(int)> fire) : fire_(std::move(fire)) {}
    void Start(int id, int periodMs) override;
    void Kill(int id) override;

  private:
    std::function<void(int)> fire_;
    std::map<int, std::unique_ptr<QTimer>> timers_;
};

// The surface that shows the notices and how it measures the screen.
struct NoticeBackend {
    std::unique_ptr<OsdNoticeWindow> window;
    std::function<OsdSize()> screenSize;
    std::function<OsdRect()> freeArea;
};

class OsdProgram : public QObject {
  public:
    // `settingsFile`: osd.data. `queue` listens on the notice window's endpoint.
    OsdProgram(std::unique_ptr<MessageQueue> queue, std::filesystem::path settingsFile,
               NoticeBackend backend);
    ~OsdProgram() override;

    void Dispatch(const EndpointMessage& message);
    OsdCore& core() { return core_; }
    OsdNoticeWindow& window() { return *backend_.window; }

  private:
    void Close();

    std::unique_ptr<MessageQueue> queue_;
    std::filesystem::path settingsFile_;
    NoticeBackend backend_;
    QtOsdTimers timers_;
    OsdCore core_;
};

// The primary screen as Qt sees it now, relative to its top-left corner: its size, and the
// part its panels leave free (read again at each call, so panels that came later count).
OsdSize PrimaryScreenSize();
OsdRect PrimaryScreenFreeArea();

}  // namespace orvel
