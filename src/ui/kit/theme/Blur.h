// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QImage;

// A Gaussian blur of standard deviation `sigma` pixels, approximated by three box blurs,
// in place on a premultiplied ARGB image. Everything outside the image counts as transparent.
void gaussianBlur(QImage& image, double sigma);
