// SPDX-License-Identifier: MIT
#pragma once
// CTesselDlg on Qt: owns the agent's endpoint (its window title), the loaded library and
// language module, the timers, and hands every message to the core on the Qt loop.

#include <QObject>
#include <memory>

#include "agent/agent_control.h"
#include "agent/shell/control_bus.h"
#include "agent/shell/featlink_library.h"
#include "agent/shell/foreground_sources.h"
#include "agent/shell/launcher.h"
#include "agent/shell/real_clock.h"
#include "agent/shell/record_store.h"
#include "agent/shell/shell_services.h"
#include "agent/tessel_core.h"
#include "featlink/featlink_post.h"
#include "platform/qt/message_queue.h"
#include "skin/language_module.h"

class QWidget;

namespace orvel {

class TesselShell final : public QObject, public StartupHost, public MainWindowControl {
    Q_OBJECT
  public:
    // `withWindows`: a display is there (the hidden main window can be shown on request).
    explicit TesselShell(bool withWindows);
    ~TesselShell() override;

    bool Start(bool openConfigAtStart);
    // Why Start returned false.
    std::string Refusal() const { return refusal_.empty() ? store_.Refusal() : refusal_; }
    // The shutdown, once, from WM_CLOSE, the tray's exit command or a signal; then the loop
    // ends.
    void Close();

    // StartupHost
    bool SetWindowTitle() override;
    std::filesystem::path AgentFolder() override;
    void LoadLanguageModule(const std::filesystem::path& path) override;
    DeviceFunctions LoadDeviceLibrary(const std::filesystem::path& path) override;
    void* DeviceWindowHandle() override { return &postTarget_; }
    void UnloadDeviceLibrary() override { library_.Unload(); }
    void UnloadLanguageModule() override { language_ = LanguageModule(); }

    // MainWindowControl
    void ShowInCorner() override;
    void Hide() override;

  private:
    void OnMessage(quint32 msg, quint64 wParam, qint64 lParam);
    // The control interface, where the session has a bus.
    void OfferControlBus();

    bool withWindows_;
    MessageQueue queue_;
    FeatlinkPostTarget postTarget_{};
    FeatlinkLibrary library_;
    LanguageModule language_;
    AgentRecordStore store_{language_};
    std::string refusal_;
    EndpointPoster poster_;
    RealClock clock_;
    QtTimers timers_;
    AgentTray tray_;
    AgentCustomizer customizer_;
    ForegroundSources foreground_;
    ProcessLauncher launcher_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<TesselCore> core_;
    std::unique_ptr<AgentControl> control_;
    std::unique_ptr<ControlBus> controlBus_;
    bool started_ = false;
    bool closed_ = false;
};

}  // namespace orvel
