// SPDX-License-Identifier: MIT
#include "skin/qt/skin_builder.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <array>
#include <future>
#include <thread>

#include "skin/qt/bitmap_btn.h"
#include "skin/qt/bmp_edit.h"
#include "skin/qt/bmp_static.h"
#include "skin/qt/shipped_skins.h"
#include "skin/qt/window_shape.h"

namespace orvel {

// Over, Down and Disable of one window, decoded on threads of their own once the window is
// on the screen (or at once, when something needs them sooner). Disable and Down may be needed
// by the first frame, Over not: it is decoded only once the whole set is asked for. Used from
// the GUI thread.
class LateStateImages {
  public:
    LateStateImages(QImage normal, std::array<std::filesystem::path, 3> paths, double ratio)
        : paths_(std::move(paths)), ratio_(ratio) {
        states_.normal = std::move(normal);
    }
    // Starts decoding; `then` runs on the GUI thread once the images are there.
    void WhenDecoded(std::function<void()> then) {
        if (done_.valid()) {
            then();  // already under way for an earlier need: wait for it here
            return;
        }
        Start(std::move(then));
    }
    const StateImages& Get() {
        if (!done_.valid()) Start({});
        done_.wait();
        return states_;
    }
    // All but the Over picture, without waiting for it: what a first frame shows of keys
    // that are disabled, pressed or checked.
    StateImages GetWithoutOver() {
        StartShown();
        shown_.wait();
        StateImages states;
        states.normal = states_.normal;
        states.down = states_.down;
        states.disable = states_.disable;
        return states;
    }

  private:
    void StartShown() {
        if (shown_.valid()) return;
        shown_ = std::async(std::launch::async, [this] {
            // Disable first: a page whose keys cannot react shows it in its first frame.
            states_.disable = LoadSkinImageFor(paths_[2], ratio_);
            states_.down = LoadSkinImageFor(paths_[1], ratio_);
        });
    }
    void Start(std::function<void()> then) {
        StartShown();
        done_ = std::async(std::launch::async, [this, then = std::move(then)]() mutable {
            states_.over = LoadSkinImageFor(paths_[0], ratio_);
            shown_.wait();
            // The application outlives every window, so it is there to take the call.
            if (then) QMetaObject::invokeMethod(qApp, std::move(then), Qt::QueuedConnection);
        });
    }

    std::array<std::filesystem::path, 3> paths_;
    double ratio_;
    StateImages states_;
    // Last, in this order: their ends wait for the decoding, before states_ goes.
    std::future<void> shown_;  // Disable and Down
    std::future<void> done_;   // Over, once Disable and Down are in as well
};

SkinBuilder::SkinBuilder(QWidget* window, const std::filesystem::path& skinFolder,
                         std::string_view fileName)
    : window_(window),
      file_(SkinFile::Load(skinFolder, fileName)),
      shipped_(SkinFile::Parse(skinFolder, ShippedSkinText(fileName))) {
    LoadImages();
    window_->setAttribute(Qt::WA_OpaquePaintEvent, !face_.background.isNull());
    window_->move(0, 0);
    // A child page stays at its parent's origin until its owner moves it, and a top-level
    // window at the corner of the screen; a dialog that has not been moved since is centred
    // over its owner when it is shown, as the platform's dialog handling does.
    if (qobject_cast<QDialog*>(window_)) window_->setAttribute(Qt::WA_Moved, false);
    if (face_.background.isNull()) return;
    // A window is as big as its skin and no other size: said as minimum = maximum, a tiling
    // compositor floats it whole instead of cutting it to a tile. A page inside a window is
    // sized by the rectangle its owner gives it. A 2x picture is as big as its 1x one on screen.
    const QSize size = face_.background.deviceIndependentSize().toSize();
    if (window_->isWindow())
        window_->setFixedSize(size);
    else
        window_->resize(size);
}

void SkinBuilder::LoadImages() {
    // The two pictures the window needs to appear are decoded side by side, and the window's
    // shape is made from the mask on the same thread; the background is
    // the Normal image itself (QImage shares it), not a second decode of the same file.
    // The paths are looked up here: the skin file is read by one thread at a time.
    // The shape always comes from the 1x mask: a widget's mask is in its own pixels, so the
    // click areas are the same on every screen; the pictures follow the screen's density.
    const std::filesystem::path maskPath = file_.ImagePath(SkinImage::Mask);
    const double ratio = window_->devicePixelRatioF();
    {
        std::jthread mask([this, &maskPath] {
            face_.mask = LoadSkinImage(maskPath);
            face_.region = RegionFromMask(face_.mask);
        });
        face_.background = LoadSkinImageFor(file_.ImagePath(SkinImage::Normal), ratio);
    }
    late_ = std::make_shared<LateStateImages>(
        face_.background,
        std::array{file_.ImagePath(SkinImage::Over), file_.ImagePath(SkinImage::Down),
                   file_.ImagePath(SkinImage::Disable)},
        ratio);
}

const StateImages& SkinBuilder::states() const { return late_->Get(); }

QRect SkinBuilder::Rect(int key) const {
    const SkinFile& from = file_.HasPosition(key) ? file_ : shipped_;
    return ToQRect(from.Rect(key));
}

CBitmapBtn* SkinBuilder::AddButton(int key, const std::u16string& caption, double captionSize,
                                   int mode) {
    auto* b = new CBitmapBtn(window_);
    QRect r = Rect(key);
    b->setGeometry(r);
    b->SetImages(
        CutImage(face_.background, r), [late = late_, r] { return late->Get().Cut(r); },
        [late = late_, r] { return late->GetWithoutOver().Cut(r); });
    buttons_.push_back(b);
    b->SetCaption(QString::fromStdU16String(caption));
    b->SetCaptionSize(captionSize);
    b->SetAlignmentMode(mode);
    return b;
}

CBmpStatic* SkinBuilder::AddStatic(int key, const std::u16string& text, double textSize,
                                   int alignment) {
    auto* s = new CBmpStatic(window_);
    QRect r = Rect(key);
    s->setGeometry(r);
    s->SetBackground(CutImage(face_.background, r));
    s->SetText(QString::fromStdU16String(text));
    s->SetTextSize(textSize);
    s->SetAlignment(alignment);
    return s;
}

CBmpEdit* SkinBuilder::AddEdit(int key, int controlId, int maxLength) {
    auto* e = new CBmpEdit(window_);
    e->setGeometry(Rect(key));
    e->setObjectName(QString::number(controlId));
    e->setMaxLength(maxLength);
    return e;
}

void SkinBuilder::Place(QWidget* child, int key) const {
    child->setGeometry(Rect(key));
}

SkinFace SkinBuilder::Finish() {
    std::vector<QPointer<CBitmapBtn>> buttons(buttons_.begin(), buttons_.end());
    face_.completeStates = [late = late_, buttons = std::move(buttons)] {
        late->WhenDecoded([buttons] {
            for (const auto& b : buttons) {
                if (b) b->Images();
            }
        });
    };
    late_.reset();
    ShapeWindow(window_, face_.region);
    return std::move(face_);
}

void PaintSkinBackground(QWidget* window, const SkinFace& face) {
    QPainter p(window);
    if (face.background.isNull()) return;
    // A top-level window's mask cuts only what the X server shows; on a translucent surface
    // (ShapeWindow) the cut-off corners must be left clear by the painting itself.
    if (window->testAttribute(Qt::WA_TranslucentBackground) && !window->mask().isEmpty())
        p.setClipRegion(window->mask());
    DrawSkinImage(p, {0, 0}, face.background);
}

}  // namespace orvel
