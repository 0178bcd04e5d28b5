// SPDX-License-Identifier: MIT
// Built without the tests' Wayland window: only the X11 figures.
namespace orvel {
void RegisterDesktopBenchmarks() {}
}  // namespace orvel
