#include "skin/qt/skin_builder.h"

#include <QDialog>
#include <array>
#include <thread>

#include "skin/qt/bitmap_btn.h"
#include "skin/qt/bmp_edit.h"
#include "skin/qt/bmp_static.h"

namespace orvel {

SkinBuilder::SkinBuilder(QWidget* window, const std::filesystem::path& skinFolder,
                         std::string_view fileName)
    : window_(window), file_(SkinFile::Load(skinFolder, fileName)) {
    LoadImages();
    window_->setAttribute(Qt::WA_OpaquePaintEvent, !face_.background.isNull());
    window_->move(0, 0);
    // A child page stays at its parent's origin until its owner moves it, and a top-level
    // window at the corner of the screen; a dialog that has not been moved since is centred
    // over its owner when it is shown, as the platform's dialog handling does.
    if (qobject_cast<QDialog*>(window_)) window_->setAttribute(Qt::WA_Moved, false);
    if (!face_.background.isNull()) window_->resize(face_.background.size());
}

void SkinBuilder::LoadImages() {
    // Decoding the five images is most of a window's start-up, and each is independent of
    // the others: they are decoded side by side, one on this thread. The background is the
    // Normal image itself (QImage shares it), not a second decode of the same file.
    const std::array<std::filesystem::path, 5> paths = {
        file_.ImagePath(SkinImage::Mask), file_.ImagePath(SkinImage::Normal),
        file_.ImagePath(SkinImage::Over), file_.ImagePath(SkinImage::Down),
        file_.ImagePath(SkinImage::Disable)};
    std::array<QImage, 5> images;
    {
        std::array<std::jthread, 4> helpers;
        for (std::size_t i = 1; i < paths.size(); ++i) {
            helpers[i - 1] = std::jthread([&, i] { images[i] = LoadSkinImage(paths[i]); });
        }
        images[0] = LoadSkinImage(paths[0]);
    }  // the helpers are joined here
    face_.mask = std::move(images[0]);
    states_ = {images[1], std::move(images[2]), std::move(images[3]), std::move(images[4])};
    face_.background = std::move(images[1]);
}

CBitmapBtn* SkinBuilder::AddButton(int key, const std::u16string& caption, double captionSize,
                                   int mode) {
    auto* b = new CBitmapBtn(window_);
    QRect r = Rect(key);
    b->setGeometry(r);
    b->SetImages(states_.Cut(r));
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
    s->SetBackground(CutImage(states_.normal, r));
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
    states_ = {};
    face_.region = RegionFromMask(face_.mask);
    if (face_.region.isEmpty())
        window_->clearMask();
    else
        window_->setMask(face_.region);
    return std::move(face_);
}

void PaintSkinBackground(QWidget* window, const SkinFace& face) {
    QPainter p(window);
    if (face.background.isNull()) return;
    p.drawImage(0, 0, face.background);
}

}  // namespace orvel
