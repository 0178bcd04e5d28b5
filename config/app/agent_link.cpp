// SPDX-License-Identifier: MIT
#include "config/app/agent_link.h"

#include "platform/endpoint.h"
#include "platform/window_messages.h"
#include "settings/save_failure.h"
#include "settings/settings_file.h"

namespace orvel {

bool EndpointAgent::PostApplySettings(uint32_t argument) {
    return PostMessageTo(kAgentWindowTitle, WM_APPLY_SETTINGS, argument, 0);
}

bool EndpointAgent::IsRunning() const {
    return FindWindowByTitle(kAgentWindowTitle).has_value();
}

bool EndpointAgent::PostKeyboardStateQuery() {
    return PostMessageTo(kAgentWindowTitle, WM_QUERY_KEYBOARD_STATE, 0, 0);
}

void ProgramSettingsFile::Read(SettingsRecord& record) {
    ReadSettingsFile(record, strings_);
}

bool ProgramSettingsFile::Write(const SettingsRecord& record) {
    int error = 0;
    if (WriteSettingsFile(record, SettingsFilePath(), &error)) return true;
    ReportSaveFailure(kSavedSettingsFile, SettingsFilePath(), error);
    return false;
}

}  // namespace orvel
