// SPDX-License-Identifier: MIT
#include "platform/kwin/kwin_source.h"

namespace orvel {

// Plasma 6 names the active window workspace.activeWindow and its signal windowActivated;
// Plasma 5 says activeClient and clientActivated. Plasma 5 hands the class over as bytes.
const char* KWinScriptText() {
    return R"js(
function text(value) {
    if (value === undefined || value === null) return "";
    if (typeof value === "string") return value;
    if (value instanceof ArrayBuffer) {
        var bytes = new Uint8Array(value), out = "";
        for (var i = 0; i < bytes.length; ++i) out += String.fromCharCode(bytes[i]);
        return out;
    }
    return String(value);
}
function report(window) {
    if (!window) return;
    callDBus("org.orvel.Agent", "/org/orvel/Agent", "org.orvel.Agent", "ActiveWindowChanged",
             window.pid || 0, text(window.caption), text(window.resourceClass));
}
if (workspace.windowActivated !== undefined) {
    workspace.windowActivated.connect(report);
    report(workspace.activeWindow);
} else {
    workspace.clientActivated.connect(report);
    report(workspace.activeClient);
}
)js";
}

}  // namespace orvel
