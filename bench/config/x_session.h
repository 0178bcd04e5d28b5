// SPDX-License-Identifier: MIT
#pragma once
// A private X server for measurements: Xvfb on a display number it picks itself.

#include <sys/types.h>

#include <string>
#include <vector>

namespace orvel::bench {

class XvfbServer {
  public:
    XvfbServer();  // starts Xvfb -displayfd; display() is empty when that failed
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    const std::string& display() const { return display_; }

  private:
    std::string StartOne();

    pid_t pid_ = -1;
    std::string display_;
};

struct StartFigures {
    bool ok = false;
    double milliseconds = 0;  // fork to the first MapNotify of the window with the title
    // fork to the end of the program's first drawing into that window, as the X server's
    // damage reports tell it; the background the server itself paints on mapping left out
    double drawnMilliseconds = 0;
    long residentKb = 0;      // the program's VmRSS once its window is up
};

// Starts `argv` on `display`, on the processors `cpus` when not empty, and times it to the
// mapping of its top-level window titled `title` and to its first drawing; then ends it.
StartFigures TimeColdStart(const std::string& display, const char* const* argv,
                           const std::string& title, const std::vector<int>& cpus = {});

}  // namespace orvel::bench
