// SPDX-License-Identifier: MIT
#include "agent/customizer.h"

#include "platform/debug_output.h"
#include "platform/window_messages.h"

namespace orvel {

void OnCustomizer(const CustomizerServices& services, const std::filesystem::path& agentFolder) {
    DebugOutput("CMonitorWnd OnCustomizer\n");
    if (services.windowExists(kConfigWindowTitle)) {
        DebugOutput("CMonitorWnd OnCustomizer hWnd!=NULL\n");
        services.post(kConfigWindowTitle, WM_RAISE_WINDOW, 0, 0);
        return;
    }
    DebugOutput("CMonitorWnd OnCustomizer hWnd==NULL\n");
    // Nobody is told when the program cannot be started; the user can click again.
    services.spawn(agentFolder / "config");
}

}  // namespace orvel
