#include "skin/qt/skin_builder.h"

#include "skin/qt/bitmap_btn.h"
#include "skin/qt/bmp_edit.h"
#include "skin/qt/bmp_static.h"

namespace orvel {

SkinBuilder::SkinBuilder(QWidget* window, const std::filesystem::path& skinFolder,
                         std::string_view fileName)
    : window_(window), file_(SkinFile::Load(skinFolder, fileName)) {
    face_.mask = LoadSkinImage(file_.ImagePath(SkinImage::Mask));
    states_.normal = LoadSkinImage(file_.ImagePath(SkinImage::Normal));
    states_.over = LoadSkinImage(file_.ImagePath(SkinImage::Over));
    states_.down = LoadSkinImage(file_.ImagePath(SkinImage::Down));
    states_.disable = LoadSkinImage(file_.ImagePath(SkinImage::Disable));
    face_.background = LoadSkinImage(file_.ImagePath(SkinImage::Normal));
    window_->setAttribute(Qt::WA_OpaquePaintEvent, !face_.background.isNull());
    window_->move(0, 0);
    if (!face_.background.isNull()) window_->resize(face_.background.size());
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
