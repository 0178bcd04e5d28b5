// SPDX-License-Identifier: MIT
// Pictures decoded on a thread before the program's QApplication exists, as config decodes
// its first pictures: Qt takes the first thread that makes a QObject for the program's main
// thread, so that decoding must make none, or the application is not on its main thread.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <thread>
#include <vector>

#include "skin/qt/skin_image.h"
#include "skin/skin_file.h"

namespace orvel {
namespace {

std::filesystem::path g_path;
QImage g_decodedBeforeTheApplication;
std::vector<QString> g_messages;

void Collect(QtMsgType, const QMessageLogContext&, const QString& message) {
    g_messages.push_back(message);
}

TEST(PicturesBeforeTheApplication, ADecodeOnAnotherThreadLeavesTheApplicationItsMainThread) {
    ASSERT_FALSE(g_decodedBeforeTheApplication.isNull()) << g_path;
    EXPECT_EQ(g_decodedBeforeTheApplication, DecodeSkinImageFile(g_path));
    for (const QString& message : g_messages)
        EXPECT_FALSE(message.contains("main() thread")) << message.toStdString();
}

}  // namespace
}  // namespace orvel

int main(int argc, char** argv) {
    using namespace orvel;
    qInstallMessageHandler(Collect);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const char* bundle = std::getenv("ORVEL_BUNDLE_DIR");
    const std::filesystem::path skins =
        std::filesystem::path(bundle ? bundle : ORVEL_BUNDLE_DIR) / "skins";
    g_path = SkinFile::Load(skins, kSkinConfig).ImagePath(SkinImage::Normal);
    // The thread is still there when the application is made, as config's decoding thread is.
    std::latch decoded(1), applicationMade(1);
    std::thread decoding([&] {
        g_decodedBeforeTheApplication = DecodePngFileWithoutQObjects(g_path);
        decoded.count_down();
        applicationMade.wait();
    });
    decoded.wait();
    QGuiApplication app(argc, argv);
    applicationMade.count_down();
    decoding.join();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
