// SPDX-License-Identifier: MIT
#pragma once
// The strip's pixels, the same on every surface that shows them.

#include <QFont>
#include <QImage>
#include <cstdint>

#include "osd/osd_core.h"

namespace orvel {

// Background, then the text, then one constant alpha over all of it, as a compositor applies
// a window's opacity. Premultiplied ARGB: in memory the byte order of Wayland's ARGB8888.
QImage PaintNotice(QSize size, const QFont& font, const OsdFrame& frame, uint8_t alpha);

}  // namespace orvel
