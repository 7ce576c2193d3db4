/*
 * Resizes an image in two passes, rows first and then columns, so each pixel costs the sum of the
 * two filter widths and not their product. A table worked out once per axis says which inputs an
 * output position reads and with what weights; the passes then only multiply and add. Values stay
 * unrounded between the passes, so rounding to 8 bits happens once, at the end.
 */
#include "lanczos.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace parvello {
namespace {

constexpr double lobes = 3.0;

double lanczos(double x) {
    x = std::abs(x);
    // The formula below would divide zero by zero here; its limit is 1.
    if (x < 1e-9) return 1.0;
    if (x >= lobes) return 0.0;
    const double px = std::numbers::pi * x;
    return lobes * std::sin(px) * std::sin(px / lobes) / (px * px);
}

// For each output position along one axis: the first input index and the
// normalised weights of the inputs it reads.
struct Taps {
    std::vector<int> first;
    // weights[o][k] belongs to input first[o] + k, so both lists have one entry per output
    // position.
    std::vector<std::vector<double>> weights;
};

Taps taps(int in, int out) {
    Taps t;
    const double scale = static_cast<double>(in) / out;
    // Shrinking 100 to 50 gives scale 2 and support 6, so every input still counts towards some
    // output and fine detail is averaged, not skipped.
    const double support = scale > 1.0 ? lobes * scale : lobes;  // widen when shrinking
    const double stretch = scale > 1.0 ? scale : 1.0;
    for (int o = 0; o < out; ++o) {
        // Pixel centres lie at half steps, hence the two 0.5. With scale 2, output 20 has its
        // centre at 20.5 * 2 - 0.5 = 40.5 and reads inputs 35 to 46.
        const double centre = (o + 0.5) * scale - 0.5;
        int lo = static_cast<int>(std::floor(centre - support)) + 1;
        int hi = static_cast<int>(std::floor(centre + support));
        lo = std::max(lo, 0);
        hi = std::min(hi, in - 1);
        std::vector<double> w;
        double sum = 0.0;
        for (int i = lo; i <= hi; ++i) {
            double v = lanczos((i - centre) / stretch);
            w.push_back(v);
            sum += v;
        }
        // Makes the weights add up to 1, also where the image's edge cut some off, so a flat
        // colour stays the same.
        for (double& v : w) v /= sum;
        t.first.push_back(lo);
        t.weights.push_back(std::move(w));
    }
    return t;
}

}  // namespace

QImage lanczos_resize(const QImage& source, int width, int height) {
    // An empty result for a null image or an empty size; this also keeps taps() from dividing by
    // zero.
    if (source.isNull() || width <= 0 || height <= 0) return {};
    const QImage src = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int sw = src.width();
    const int sh = src.height();
    const Taps across = taps(sw, width);
    const Taps down = taps(sh, height);

    // Horizontal pass into floating point, four channels per pixel.
    std::vector<double> mid(static_cast<std::size_t>(width) * sh * 4, 0.0);
    for (int y = 0; y < sh; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            double acc[4] = {0, 0, 0, 0};
            const auto& w = across.weights[static_cast<std::size_t>(x)];
            for (std::size_t k = 0; k < w.size(); ++k) {
                QRgb p = row[across.first[static_cast<std::size_t>(x)] + static_cast<int>(k)];
                acc[0] += w[k] * qRed(p);
                acc[1] += w[k] * qGreen(p);
                acc[2] += w[k] * qBlue(p);
                acc[3] += w[k] * qAlpha(p);
            }
            std::copy(acc, acc + 4, &mid[(static_cast<std::size_t>(y) * width + x) * 4]);
        }
    }

    // Vertical pass, then clamp: the filter's negative lobes overshoot, and
    // no colour may exceed its (premultiplied) alpha.
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        const auto& w = down.weights[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            double acc[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < w.size(); ++k) {
                const double* p =
                    &mid[(static_cast<std::size_t>(down.first[static_cast<std::size_t>(y)] +
                                                   static_cast<int>(k)) *
                              width +
                          x) *
                         4];
                for (int c = 0; c < 4; ++c) acc[c] += w[k] * p[c];
            }
            // Alpha is rounded first because it is the ceiling for the colours: with alpha 100, a
            // red of 103.2 becomes 100.
            const int a = std::clamp(static_cast<int>(std::lround(acc[3])), 0, 255);
            auto channel = [a](double v) {
                return std::clamp(static_cast<int>(std::lround(v)), 0, a);
            };
            row[x] = qRgba(channel(acc[0]), channel(acc[1]), channel(acc[2]), a);
        }
    }
    return out;
}

}  // namespace parvello
