// SPDX-License-Identifier: MIT
#pragma once
// Building a skinned window, in this order: read its skin file, load Mask, Normal, Over, Down
// and Disable (Normal is also the background); move the window to (0, 0) and size it
// to the background; create the controls at their rectangles; release the state images; shape
// the window by the region made from the Mask.
//
// Only Mask and Normal are needed for the window to appear. Over, Down and Disable are decoded
// on a thread of their own after the window's first frame, so that they do not take the
// processor from its start; then every button takes its pictures and the whole state images
// are let go. A button that needs another picture sooner (a page shown with its keys dimmed)
// has them decoded at once and waits for them.
//
//   SkinBuilder b(this, ProgramSkinFolder(), kSkinConfig);
//   ok_ = b.AddButton(4, strings.LoadString(str::kOk), 15);
//   ...
//   face_ = b.Finish();
//
// and paintEvent draws face_.background (SkinnedWidget does both for QWidget and QDialog).
// A top-level skinned window also wants Qt::FramelessWindowHint: its skin is its frame.

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "skin/qt/skin_image.h"
#include "skin/skin_file.h"

namespace orvel {

class CBitmapBtn;
class CBmpEdit;
class CBmpStatic;
class LateStateImages;

// What a skinned window keeps for its life.
struct SkinFace {
    QImage background;
    QImage mask;
    QRegion region;
    // Decodes the other pictures and then gives every button its own; run once, after the
    // first frame.
    std::function<void()> completeStates;
};

class SkinBuilder {
  public:
    SkinBuilder(QWidget* window, const std::filesystem::path& skinFolder,
                std::string_view fileName);

    const SkinFile& file() const { return file_; }
    // `key`'s rectangle in the window's skin file; where that has none, in the shipped one
    // (ShippedSkinText), else the empty rectangle.
    QRect Rect(int key) const;
    // The four state images (waits for the late ones); valid until Finish.
    const StateImages& states() const;

    // A skinned button at `key`'s rectangle with its five pictures, caption, caption size
    // and caption mode.
    CBitmapBtn* AddButton(int key, const std::u16string& caption = {}, double captionSize = 13.0,
                          int mode = 0);
    // A static text over its piece of Normal.
    CBmpStatic* AddStatic(int key, const std::u16string& text, double textSize = 13.0,
                          int alignment = 1);
    // An edit field: its rectangle, object name from the control id, and text limit.
    CBmpEdit* AddEdit(int key, int controlId, int maxLength);
    // Moves any other child (a grid, an embedded page) to `key`'s rectangle.
    void Place(QWidget* child, int key) const;

    // Releases the state images and shapes the window. A Mask that gives an empty region
    // (missing, or all white) leaves the window rectangular: Qt cannot show a window with no
    // pixels, and a skin without a mask should still be usable.
    SkinFace Finish();

  private:
    void LoadImages();

    QWidget* window_;
    SkinFile file_;
    SkinFile shipped_;
    std::shared_ptr<LateStateImages> late_;
    std::vector<CBitmapBtn*> buttons_;
    SkinFace face_;
};

// Draws a skinned window's background. The window paints it whole on every paint event;
// nothing is erased first.
void PaintSkinBackground(QWidget* window, const SkinFace& face);

// A QWidget or QDialog that paints its skin's background.
template <class Base>
class SkinnedWidget : public Base {
  public:
    using Base::Base;

    const SkinFace& face() const { return face_; }

  protected:
    void SetFace(SkinFace face) {
        face_ = std::move(face);
        this->update();
    }
    void paintEvent(QPaintEvent*) override {
        PaintSkinBackground(this, face_);
        if (face_.completeStates) QTimer::singleShot(0, this, std::exchange(face_.completeStates, {}));
    }

  private:
    SkinFace face_;
};

}  // namespace orvel
