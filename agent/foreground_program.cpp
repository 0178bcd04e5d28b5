// SPDX-License-Identifier: MIT
#include "agent/foreground_program.h"

namespace orvel {

ForegroundProgramReader::ForegroundProgramReader(NamesReader names, EnvironmentReader environment,
                                                 StartTimeReader startTime)
    : names_(std::move(names)),
      environment_(std::move(environment)),
      startTime_(std::move(startTime)) {}

std::optional<ForegroundProgram> ForegroundProgramReader::Read(const ForegroundWindow& window) {
    ForegroundProgram program;
    program.appId = window.appId;
    if (window.pid <= 0) return program;
    if (focusChanged_ || !front_ || front_->pid != window.pid) {
        const std::optional<uint64_t> started = startTime_(window.pid);
        if (!started) {
            front_.reset();
            return std::nullopt;
        }
        if (!front_ || front_->pid != window.pid || front_->startTime != *started) {
            std::optional<ProcessNames> names = names_(window.pid);
            if (!names) {
                front_.reset();
                return std::nullopt;
            }
            front_ = Front{window.pid, *started, std::move(*names)};
        }
        environmentValues_ = environment_(window.pid);
        focusChanged_ = false;
    }
    program.process = front_->names;
    program.environment = environmentValues_;
    return program;
}

}  // namespace orvel
