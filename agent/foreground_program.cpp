// SPDX-License-Identifier: MIT
#include "agent/foreground_program.h"

namespace orvel {

ForegroundProgramReader::ForegroundProgramReader(NamesReader names, EnvironmentReader environment)
    : names_(std::move(names)), environment_(std::move(environment)) {}

std::optional<ForegroundProgram> ForegroundProgramReader::Read(const ForegroundWindow& window) {
    ForegroundProgram program;
    program.appId = window.appId;
    if (window.pid <= 0) return program;
    program.process = names_(window.pid);
    if (!program.process) return std::nullopt;
    if (focusChanged_ || window.pid != environmentPid_) {
        environmentValues_ = environment_(window.pid);
        environmentPid_ = window.pid;
        focusChanged_ = false;
    }
    program.environment = environmentValues_;
    return program;
}

}  // namespace orvel
