// SPDX-License-Identifier: MIT
#include "palette.h"

#include <QHash>
#include <QVector>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace orvel::skingen {
namespace {

int Distance(QRgb a, QRgb b) {
    int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

QVector<QRgb> MostFrequent(const QHash<QRgb, int>& counts) {
    std::vector<std::pair<int, QRgb>> byCount;
    for (auto it = counts.begin(); it != counts.end(); ++it) byCount.push_back({it.value(), it.key()});
    // Ties in colour order, so that the same picture always gives the same file.
    std::sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QVector<QRgb> palette;
    for (std::size_t i = 0; i < byCount.size() && i < 256; ++i) palette.push_back(byCount[i].second);
    std::sort(palette.begin(), palette.end());
    return palette;
}

}  // namespace

QImage ToPalettedImage(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) ++counts[line[x] | 0xFF000000u];
    }
    const QVector<QRgb> palette = MostFrequent(counts);
    QHash<QRgb, uchar> index;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        int best = 0, bestDistance = INT_MAX;
        for (int i = 0; i < palette.size() && bestDistance > 0; ++i) {
            int d = Distance(it.key(), palette[i]);
            if (d < bestDistance) bestDistance = d, best = i;
        }
        index.insert(it.key(), uchar(best));
    }
    QImage out(image.size(), QImage::Format_Indexed8);
    out.setColorTable(palette);
    for (int y = 0; y < image.height(); ++y) {
        auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* line = out.scanLine(y);
        for (int x = 0; x < image.width(); ++x) line[x] = index.value(in[x] | 0xFF000000u);
    }
    return out;
}

}  // namespace orvel::skingen
