// SPDX-License-Identifier: GPL-3.0-or-later
#include "Blur.h"

#include <QImage>

#include <array>
#include <cmath>
#include <vector>

namespace {

// Box widths whose three passes together have the variance of the wanted Gaussian.
std::array<int, 3> boxRadii(double sigma) {
    const int n = 3;
    // The ideal width is seldom an odd whole number, so the passes mix the odd widths on either
    // side of it. For sigma 2 it is about 4.12, giving 3 and 5; `m` is 1.5, rounded to 2, so the
    // widths are 3, 3, 5 and the radii 1, 1, 2.
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = int(std::floor(ideal));
    // An odd width gives the box a centre pixel, so the picture does not shift.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4 * lower - 4);
    const int small = int(std::lround(m));
    std::array<int, 3> radii{};
    for (int i = 0; i < n; ++i)
        radii[i] = ((i < small ? lower : upper) - 1) / 2;
    return radii;
}

// One box pass along a line of `count` pixels spaced `stride` apart.
void boxLine(quint32* line, int count, int stride, int radius, std::vector<quint32>& scratch) {
    scratch.resize(count);
    // The results overwrite the line, while the sliding sum still needs the old pixels.
    for (int i = 0; i < count; ++i)
        scratch[i] = line[i * stride];
    const int width = 2 * radius + 1;
    int sum[4] = {0, 0, 0, 0};
    auto add = [&](int index, int sign) {
        if (index < 0 || index >= count)
            return;
        const quint32 p = scratch[index];
        sum[0] += sign * int(p & 0xff);
        sum[1] += sign * int((p >> 8) & 0xff);
        sum[2] += sign * int((p >> 16) & 0xff);
        sum[3] += sign * int(p >> 24);
    };
    // Fills the first pixel's window except for its right end, which the loop below adds.
    for (int i = -radius; i < radius; ++i)
        add(i, 1);
    for (int i = 0; i < count; ++i) {
        add(i + radius, 1);
        quint32 out = 0;
        // Half the width is added to round to nearest: 13 over 5 gives 3. The divisor stays the
        // full width at the ends too, so pixels beyond them weigh in as zero.
        for (int c = 0; c < 4; ++c)
            out |= quint32((sum[c] + width / 2) / width) << (8 * c);
        line[i * stride] = out;
        add(i - radius, -1);
    }
}

} // namespace

void gaussianBlur(QImage& image, double sigma) {
    if (sigma < 0.5 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width();
    const int h = image.height();
    const int stride = int(image.bytesPerLine() / 4);
    // `bits` detaches the image from copies sharing its data, so they are not blurred along with
    // it.
    auto* bits = reinterpret_cast<quint32*>(image.bits());
    std::vector<quint32> scratch;
    for (const int radius : boxRadii(sigma)) {
        if (radius <= 0)
            continue;
        // Rows, then columns: two one-dimensional passes equal one square box at far less work.
        for (int y = 0; y < h; ++y)
            boxLine(bits + y * stride, w, 1, radius, scratch);
        for (int x = 0; x < w; ++x)
            boxLine(bits + x, h, stride, radius, scratch);
    }
}
