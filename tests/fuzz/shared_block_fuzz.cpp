// SPDX-License-Identifier: MIT
// Any bytes as the shared block's file while someone holds it (a block left by another build,
// a damaged or planted file): opening takes it only when its header says it is a ready block
// of the asked size, and the agent's side then either re-uses it or replaces it with a fresh
// one, which opens.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/runtime_dir.h"
#include "platform/shared_block.h"
#include "tests/fuzz/fuzz_scratch.h"

using namespace orvel;

namespace {

constexpr std::size_t kData = 64;
constexpr std::size_t kFile = 128 + kData;  // header, then the data

std::filesystem::path BlockPath() {
    static const std::filesystem::path path = [] {
        setenv("XDG_RUNTIME_DIR", fuzz::ScratchFolder("block").c_str(), 1);
        return *RuntimeDir() / RuntimeObjectFileName("shm", "Fuzz");
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto path = BlockPath();
    // An even first byte makes the file exactly a block's size, so that the header is what
    // decides; otherwise the bytes are the file as they stand.
    std::vector<uint8_t> bytes(data, data + size);
    if (size > 0 && data[0] % 2 == 0) bytes.resize(kFile);
    int holder = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (holder < 0 || (!bytes.empty() && write(holder, bytes.data(), bytes.size()) != ssize_t(bytes.size())))
        __builtin_trap();
    flock(holder, LOCK_SH);  // a live holder: the file is not cleared away as abandoned

    SharedBlockOpen outcome;
    auto opened = SharedBlock::Open("Fuzz", kData, &outcome);
    if (opened && (bytes.size() != kFile || opened->bytes().size() != kData)) __builtin_trap();
    if ((opened != nullptr) != (outcome == SharedBlockOpen::Opened)) __builtin_trap();
    opened.reset();

    auto created = SharedBlock::Create("Fuzz", kData);
    if (!created || created->bytes().size() != kData) __builtin_trap();
    if (!SharedBlock::Open("Fuzz", kData)) __builtin_trap();
    created.reset();
    close(holder);
    unlink(path.c_str());
    return 0;
}
