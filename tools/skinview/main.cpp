// SPDX-License-Identifier: MIT
// skinview: builds the product's windows from the bundle's skins and language module the way
// the programs do, with sample contents, and shows them or draws them into PNG files.
//
//   skinview [--lang lan-de.dll] [--grab <png-dir>]
//
// For skin authors and translators: it shows whether captions fit and states read well.
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/program_folder.h"
#include "skin/language_module.h"
#include "skin/qt/bitmap_btn.h"
#include "skin/qt/bmp_edit.h"
#include "skin/qt/bmp_static.h"
#include "skin/qt/skin_builder.h"
#include "skin/skin_file.h"
#include "skin/string_ids.h"
#include "platform/file_size_signal.h"

using namespace orvel;

namespace {

// What one control of a sample window is.
struct Item {
    enum Kind { Button, Tab, Toggle, Static, Edit, Child } kind;
    int key;
    int text = 0;  // language string, 0 = none
    double size = 13;
    int mode = 0;  // caption mode of a button, alignment of a static
    bool checked = false;
};

class Sample : public SkinnedWidget<QWidget> {
  public:
    Sample(const std::filesystem::path& skins, const char* file, const std::vector<Item>& items,
           const LanguageStrings& strings, const std::function<QWidget*(QWidget*)>& child = {}) {
        setWindowFlag(Qt::FramelessWindowHint);  // the skin is the frame
        SkinBuilder b(this, skins, file);
        for (const Item& i : items) {
            std::u16string text = i.text ? strings.LoadString(i.text) : std::u16string();
            switch (i.kind) {
                case Item::Button:
                case Item::Tab:
                case Item::Toggle: {
                    CBitmapBtn* button = b.AddButton(i.key, text, i.size, i.mode);
                    button->SetToggle(i.kind != Item::Button);
                    button->SetChecked(i.checked);
                    break;
                }
                case Item::Static:
                    b.AddStatic(i.key, text, i.size, i.mode);
                    break;
                case Item::Edit: {
                    CBmpEdit* e = b.AddEdit(i.key, 4011, 50);
                    e->SetBackgroundColor(0xFFFFFF);
                    e->SetTextColor(0);
                    e->SetFontSize(i.size > 0 ? int(i.size) : 100);
                    e->setText(QString::fromStdU16String(text));
                    break;
                }
                case Item::Child:
                    if (child) b.Place(child(this), i.key);
                    break;
            }
        }
        SetFace(b.Finish());
    }
};

void Grab(QWidget& w, const QString& path) {
    // At the screen's device pixel ratio: on a 2x screen the picture has twice the window's
    // size in each direction, as the screen shows it.
    QImage shot = w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const qreal ratio = shot.devicePixelRatio();
    // Outside the window's shape the desktop shows: transparent in the picture. The shape is
    // in the window's own units, a picture pixel is 1/ratio of one.
    if (!w.mask().isEmpty()) {
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (!w.mask().contains(QPoint(int(x / ratio), int(y / ratio))))
                    shot.setPixel(x, y, 0);
    }
    if (!shot.save(path)) std::fprintf(stderr, "skinview: cannot write %s\n", qPrintable(path));
}

}  // namespace

int main(int argc, char** argv) {
    orvel::IgnoreFileSizeLimitSignal();
    std::string lang, grab;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--lang")
            lang = argv[i + 1];
        else if (a == "--grab")
            grab = argv[i + 1];
    }
    if (!grab.empty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LanguageModule strings =
        lang.empty() ? LoadProgramLanguageModule() : LanguageModule::Load(lang);
    const std::filesystem::path skins = ProgramSkinFolder();

    using I = Item;
    std::vector<Item> mainKeys;
    for (int k = 0; k < 20; ++k)
        mainKeys.push_back({I::Button, k + 1, str::kDefaultKeyCaption + k});
    for (int i = 0; i < 104; ++i) mainKeys.push_back({I::Button, 40 + i});
    auto mainPage = [&](QWidget* parent) {
        auto* page = new Sample(skins, kSkinMain, mainKeys, strings);
        page->setParent(parent);
        // A remapped key rests on its pressed picture; show two.
        for (CBitmapBtn* b : page->findChildren<CBitmapBtn*>()) {
            if (b->geometry() == ToQRect(SkinFile::Load(skins, kSkinMain).Rect(40 + 47)) ||
                b->geometry() == ToQRect(SkinFile::Load(skins, kSkinMain).Rect(40 + 60))) {
                ButtonImages images = b->Images();
                images.normal = images.pressed;  // as StateImages::CutPressedAtRest
                b->SetImages(images);
            }
        }
        return page;
    };
    auto mediaPage = [&](QWidget* parent) {
        auto* page =
            new Sample(skins, kSkinMedia, {{I::Button, 1, str::kMediaFirst + 5, 15}}, strings);
        page->setParent(parent);
        return page;
    };
    auto comboPage = [&](QWidget* parent) {
        auto* page = new Sample(skins, kSkinShortcut,
                                {{I::Button, 1, str::kComboClear, 13},
                                 {I::Edit, 2, 0, 130},
                                 {I::Button, 3, str::kSpecialFirst, 15},
                                 {I::Static, 4, str::kComboHint, 15, 1},
                                 {I::Static, 5, str::kComboSpecial, 15, 1}},
                                strings);
        page->setParent(parent);
        return page;
    };

    std::vector<std::pair<QString, std::unique_ptr<QWidget>>> windows;
    windows.emplace_back(
        "config",
        std::make_unique<Sample>(skins, kSkinConfig,
                                 std::vector<Item>{{I::Button, 1},
                                                   {I::Button, 2},
                                                   {I::Button, 3},
                                                   {I::Button, 4, str::kOk, 15},
                                                   {I::Button, 5, str::kCancel, 15},
                                                   {I::Button, 6, str::kApply, 15},
                                                   {I::Button, 7, str::kRestoreDefaults, 15},
                                                   {I::Button, 8, str::kResetProfile, 15},
                                                   {I::Toggle, 9, str::kProfile1, 15, 0, true},
                                                   {I::Toggle, 10, str::kProfile2, 15},
                                                   {I::Toggle, 11, str::kProfile3, 15},
                                                   {I::Toggle, 12, str::kProfile4, 15},
                                                   {I::Toggle, 13, str::kProfile5, 15},
                                                   {I::Button, 14, str::kMacroManager, 15},
                                                   {I::Button, 18},
                                                   {I::Static, 19, str::kProfile5, 13, 2},
                                                   {I::Child, 20}},
                                 strings, mainPage));
    for (bool normalKey : {false, true}) {
        std::vector<Item> items = {{I::Button, 1},
                                   {I::Button, 2},
                                   {I::Button, 3, str::kPageOk, 15},
                                   {I::Button, 4, str::kPageCancel, 15},
                                   {I::Tab, 5, str::kTabSingleKey, 15},
                                   {I::Tab, 7, str::kTabMedia, 15, 0, normalKey},
                                   {I::Child, 9}};
        if (!normalKey) {
            items.push_back({I::Tab, 6, str::kTabMacro, 15});
            items.push_back({I::Tab, 8, str::kTabCombination, 15, 0, true});
        }
        auto* w = new Sample(skins, normalKey ? kSkinNkeyFunction : kSkinFunction, items, strings,
                             normalKey ? std::function<QWidget*(QWidget*)>(mediaPage) : comboPage);
        windows.emplace_back(normalKey ? "nkey_function" : "function", std::unique_ptr<QWidget>(w));
    }
    windows.emplace_back(
        "macro2",
        std::make_unique<Sample>(skins, kSkinMacro2,
                                 std::vector<Item>{{I::Toggle, 4, str::kRecord, 13},
                                                   {I::Button, 5, str::kDeleteEvent, 13},
                                                   {I::Button, 6, str::kClearEvents, 13},
                                                   {I::Button, 7, str::kMoveTop, 13},
                                                   {I::Button, 8, str::kMoveUp, 13},
                                                   {I::Button, 9, str::kMoveDown, 13},
                                                   {I::Button, 10, str::kMoveBottom, 13},
                                                   {I::Button, 2},
                                                   {I::Button, 3},
                                                   {I::Button, 11},
                                                   {I::Toggle, 12, 0, 13, 0, true},
                                                   {I::Edit, 13, 0, 100},
                                                   {I::Button, 14, str::kPageOk, 15},
                                                   {I::Button, 15, str::kPageCancel, 15},
                                                   {I::Button, 17},
                                                   {I::Static, 18, str::kMacroTitle, 18, 1},
                                                   {I::Static, 19, str::kMacroEvents, 15, 0},
                                                   {I::Static, 20, str::kMacroRepeat, 14, 2},
                                                   {I::Static, 21, str::kRecordDelays, 11, 1},
                                                   {I::Static, 22, str::kMacroName, 11, 1},
                                                   {I::Button, 23, str::kNewMacroBase, 13, 1}},
                                 strings));
    windows[0].second->setWindowTitle("Orvel");

    if (!grab.empty()) {
        QDir().mkpath(QString::fromStdString(grab));
        for (auto& [name, w] : windows)
            Grab(*w, QString::fromStdString(grab) + "/" + name + ".png");
        return 0;
    }
    windows[0].second->show();
    return app.exec();
}
