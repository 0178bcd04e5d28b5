// SPDX-License-Identifier: MIT
#include "skin/qt/font_preload.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace orvel {

void PreloadFontConfiguration() {
    // Detached: it touches only the font library's own configuration, which is made once per
    // process however many threads ask for it; should the toolkit ask first, it simply loads
    // the configuration itself.
    std::thread([] { FcInit(); }).detach();
}

}  // namespace orvel
