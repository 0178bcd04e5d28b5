// SPDX-License-Identifier: MIT
#pragma once
// The fixture of the agent's end-to-end tests: one AgentWorld, and the reports the keyboard
// should get, computed by the encoders from the record the agent holds.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "agent/reports.h"
#include "agent_harness.h"
#include "platform/window_messages.h"
#include "settings/change_flags.h"
#include "settings/record_defaults.h"
#include "settings/shared_channel.h"
#include "skin/language_module.h"

namespace orvel::e2e {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

class NoNotice final : public MapViewFailureNotice {
  public:
    void ShowMapViewFailed() override {}
};

class AgentE2eTest : public ::testing::Test {
  protected:
    std::unique_ptr<SettingsRecord> DefaultRecord() {
        auto r = std::make_unique<SettingsRecord>();
        std::memset(r.get(), 0, sizeof *r);
        MakeDefaultRecord(*r, LanguageModule::Load(world_.bundle() / "lan.dll"));
        return r;
    }
    // The reports of a full send of everything `record` holds; `macroKeys` are the keys
    // (profile * 20 + key) that hold a macro.
    static Lines FullSend(const SettingsRecord& record, std::initializer_list<int> macroKeys = {}) {
        Lines lines{HexLine(EncodeSyncBegin(record)), HexLine(EncodeProfileSelect(record))};
        for (int p = 0; p < kProfileCount; ++p) lines.push_back(HexLine(EncodeKeyMap(record, p)));
        for (int p = 0; p < kProfileCount; ++p) {
            lines.push_back(HexLine(EncodeKeyFunctions(record, p)));
        }
        for (int pj : macroKeys) lines.push_back(HexLine(EncodeMacro(record, pj / 20, pj % 20)));
        lines.push_back(HexLine(EncodeLinkState(kLinkStateSynced)));
        return lines;
    }
    std::unique_ptr<SettingsRecord> ReadFile() {
        auto r = std::make_unique<SettingsRecord>();
        std::ifstream in(world_.settingsFile(), std::ios::binary);
        in.read(reinterpret_cast<char*>(r.get()), sizeof *r);
        return in.gcount() == sizeof *r ? std::move(r) : nullptr;
    }
    std::unique_ptr<SettingsRecord> ReadBlock(SharedChannel& channel) {
        auto r = std::make_unique<SettingsRecord>();
        return ReadSharedBlock(channel, *r) == SharedCopy::Copied ? std::move(r) : nullptr;
    }
    Lines SetsFrom(std::size_t first) {
        Lines all = world_.SetLines();
        return first < all.size() ? Lines(all.begin() + long(first), all.end()) : Lines{};
    }
    static std::size_t IndexOf(const Lines& lines, const std::string& line) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == line) return i;
        }
        return lines.size();
    }
    void StartAll(bool headless) {
        world_.StartKeyboard();
        world_.StartConfigStandIn();
        world_.StartOsdStandIn();
        world_.StartAgent(headless);
    }

    AgentWorld world_;
    NoNotice notice_;
};

}  // namespace orvel::e2e
