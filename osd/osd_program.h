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

class QSocketNotifier;

namespace orvel {

class Endpoint;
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

class OsdProgram : public QObject {
  public:
    // `settingsFile`: osd.data; `panelHeight` is taken once, at start-up.
    OsdProgram(std::unique_ptr<Endpoint> endpoint, std::filesystem::path settingsFile,
               int panelHeight);
    ~OsdProgram() override;

    void Dispatch(const EndpointMessage& message);
    OsdCore& core() { return core_; }
    QtNoticeWindow& window() { return window_; }

  private:
    void OnReadable();
    void Close();

    std::unique_ptr<Endpoint> endpoint_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::filesystem::path settingsFile_;
    QtNoticeWindow window_;
    QtOsdTimers timers_;
    OsdCore core_;
};

// How much of the primary screen's bottom the desktop's panels take.
int BottomPanelHeight();

}  // namespace orvel
