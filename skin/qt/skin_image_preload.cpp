// SPDX-License-Identifier: MIT
#include "skin/qt/skin_image_preload.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "skin/qt/skin_image.h"
#include "skin/skin_file.h"

namespace orvel {
namespace {

struct Entry {
    enum State { kWaiting, kDecoding, kDone } state = kWaiting;
    QImage image;
};

class Preloads {
  public:
    void Start(std::deque<std::filesystem::path> paths) {
        std::lock_guard lock(mutex_);
        for (const auto& p : paths) entries_.try_emplace(p);
        queue_.insert(queue_.end(), paths.begin(), paths.end());
        // Detached: it ends when the queue is empty, and only touches this object, which
        // lives as long as the program.
        std::thread([this] { Work(); }).detach();
    }

    std::optional<QImage> Take(const std::filesystem::path& path) {
        std::unique_lock lock(mutex_);
        auto it = entries_.find(path);
        if (it == entries_.end()) return std::nullopt;
        if (it->second.state == Entry::kWaiting) {
            // Not begun yet: decoding it here is sooner than waiting for the queue.
            entries_.erase(it);
            lock.unlock();
            return DecodeSkinImageFile(path);
        }
        // Looked up again after the wait: another taker of the same picture may have been first.
        done_.wait(lock, [&] {
            it = entries_.find(path);
            return it == entries_.end() || it->second.state == Entry::kDone;
        });
        if (it == entries_.end()) return std::nullopt;
        QImage image = std::move(it->second.image);
        entries_.erase(it);
        // Not a PNG file this decoder takes: the asker reads it through Qt's readers.
        if (image.isNull()) return std::nullopt;
        return image;
    }

  private:
    void Work() {
        std::unique_lock lock(mutex_);
        while (!queue_.empty()) {
            const std::filesystem::path path = std::move(queue_.front());
            queue_.pop_front();
            auto it = entries_.find(path);
            if (it == entries_.end() || it->second.state != Entry::kWaiting) continue;
            it->second.state = Entry::kDecoding;
            lock.unlock();
            // No QObject may be made here: this thread may run before the QApplication.
            QImage image = DecodePngFileWithoutQObjects(path);
            lock.lock();
            // std::map keeps `it` valid: Take erases only entries waiting or done.
            it->second.image = std::move(image);
            it->second.state = Entry::kDone;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable done_;
    std::map<std::filesystem::path, Entry> entries_;
    std::deque<std::filesystem::path> queue_;
};

Preloads& ThePreloads() {
    static Preloads* preloads = new Preloads;  // never destroyed: a detached thread uses it
    return *preloads;
}

}  // namespace

void PreloadSkinWindows(const std::filesystem::path& skinFolder,
                        std::initializer_list<std::string_view> skinFiles) {
    std::deque<std::filesystem::path> paths;
    std::vector<SkinFile> files;
    for (std::string_view name : skinFiles) files.push_back(SkinFile::Load(skinFolder, name));
    // What each window needs to appear comes first; then the pictures its first frame shows
    // of disabled and pressed or checked keys, decoded while the toolkit still comes up
    // instead of while the first frame waits for them. Over waits until after that frame.
    auto queue = [&](std::initializer_list<SkinImage> images) {
        for (const SkinFile& file : files) {
            for (SkinImage image : images) {
                std::filesystem::path path = file.ImagePath(image);
                if (!path.empty()) paths.push_back(std::move(path));
            }
        }
    };
    queue({SkinImage::Normal, SkinImage::Mask});
    queue({SkinImage::Disable, SkinImage::Down});
    ThePreloads().Start(std::move(paths));
}

std::optional<QImage> TakePreloadedSkinImage(const std::filesystem::path& path) {
    return ThePreloads().Take(path);
}

}  // namespace orvel
