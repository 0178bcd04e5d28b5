// SPDX-License-Identifier: MIT
// Any 105076 bytes as the settings record (a settings file or shared block someone else
// wrote): the agent encodes every report from it and config builds the keyboard picture of
// every profile. Each report keeps its fixed length whatever the record holds.
#include <cstdint>
#include <cstring>
#include <memory>

#include "agent/reports.h"
#include "config/core/main_page_model.h"
#include "settings/settings_record.h"

using namespace orvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto record = std::make_unique<SettingsRecord>();
    // A shorter input is repeated to fill the record, so that every profile gets varied
    // contents from inputs of a size the fuzzer mutates quickly.
    auto* bytes = reinterpret_cast<uint8_t*>(record.get());
    if (size == 0) {
        std::memset(bytes, 0, sizeof *record);
    } else {
        std::size_t filled = std::min(size, sizeof *record);
        std::memcpy(bytes, data, filled);
        for (; filled < sizeof *record; filled *= 2)  // doubling: a few copies, not thousands
            std::memcpy(bytes + filled, bytes, std::min(filled, sizeof *record - filled));
    }
    const SettingsRecord& r = *record;

    auto expectLength = [](const Report& report, int length) {
        if (report.size() != std::size_t(length)) __builtin_trap();
    };
    expectLength(EncodeSyncBegin(r), kSyncBeginLength);
    expectLength(EncodeProfileSelect(r), kProfileSelectLength);
    for (int p = 0; p < kProfileCount; ++p) {
        expectLength(EncodeKeyMap(r, p), kKeyMapLength);
        expectLength(EncodeKeyFunctions(r, p), kKeyFunctionLength);
        for (int j = 0; j < kProgrammableKeyCount; ++j) {
            Report macro = EncodeMacro(r, p, j);
            if (!macro.empty()) expectLength(macro, kMacroLength);
        }
        MainPageView view = MakeMainPageView(r.profiles[p]);
        for (const auto& caption : view.captions)
            if (caption.size() > sizeof(KeyEntry)) __builtin_trap();
        for (int key = 0; key < kProgrammableKeyCount; ++key)
            (void)AcceptsKeyAssignment(r.profiles[p].keys[key], key);
    }
    return 0;
}
