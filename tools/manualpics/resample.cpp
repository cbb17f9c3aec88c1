/*
 * Scales a rectangle of a source image to a given pixel size by box averaging. Each output column
 * and each output row gets a footprint: the run of source indices that its span covers, weighted
 * by how much of each index is covered. Each output pixel is then the sum, over the source pixels
 * under it, of its column weight times its row weight times the source colour. The x and y
 * footprints are computed once and reused for every pixel, so the cost per pixel is the
 * footprint's width times its height.
 */
#include "resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace manualpics {

namespace {

// Source indices and weights covering [a, b) along one axis.
struct Footprint {
    // Index of the first source pixel covered; weights[i] belongs to source index first + i.
    int first = 0;
    std::vector<double> weights;
};

// Output cell i covers [start + i*step, start + (i+1)*step) in source pixels. Example: start 0,
// step 2.5, cell 1 covers [2.5, 5): indices 2, 3 and 4 overlap by 0.5, 1 and 1, which normalise to
// 0.2, 0.4 and 0.4.
std::vector<Footprint> footprints(double start, double step, int count, int limit)
{
    std::vector<Footprint> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double a = start + step * i, b = a + step;
        auto& f = out[static_cast<std::size_t>(i)];
        // Indices are clamped into the image, so an area reaching past an edge repeats the edge
        // pixels; last is never below first, so every footprint holds at least one weight.
        f.first = std::clamp(static_cast<int>(std::floor(a)), 0, limit - 1);
        const int last = std::clamp(static_cast<int>(std::ceil(b)) - 1, f.first, limit - 1);
        for (int k = f.first; k <= last; ++k)
            f.weights.push_back(std::max(0.0, std::min(b, k + 1.0) - std::max(a, static_cast<double>(k))));
        double sum = 0;
        for (double w : f.weights)
            sum += w;
        for (double& w : f.weights)
            w = sum > 0 ? w / sum : 1.0 / static_cast<double>(f.weights.size());
    }
    return out;
}

} // namespace

juce::Image resampleArea(const juce::Image& source, juce::Rectangle<double> area, int width, int height)
{
    // Reading in RGB means alpha plays no part; the result is RGB as well.
    const juce::Image src = source.convertedToFormat(juce::Image::RGB);
    const juce::Image::BitmapData in(src, juce::Image::BitmapData::readOnly);
    // The step is source pixels per output pixel, so width and height divide here and must be
    // above zero.
    const auto xs = footprints(area.getX(), area.getWidth() / width, width, src.getWidth());
    const auto ys = footprints(area.getY(), area.getHeight() / height, height, src.getHeight());

    juce::Image out(juce::Image::RGB, width, height, false);
    juce::Image::BitmapData o(out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y) {
        const auto& fy = ys[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const auto& fx = xs[static_cast<std::size_t>(x)];
            double r = 0, g = 0, b = 0;
            for (std::size_t j = 0; j < fy.weights.size(); ++j)
                for (std::size_t i = 0; i < fx.weights.size(); ++i) {
                    const double w = fy.weights[j] * fx.weights[i];
                    // Each axis's weights sum to 1, so their products sum to 1 and each channel
                    // stays within 0..255 before it is rounded to a byte.
                    const auto c = in.getPixelColour(fx.first + static_cast<int>(i), fy.first + static_cast<int>(j));
                    r += w * c.getRed();
                    g += w * c.getGreen();
                    b += w * c.getBlue();
                }
            o.setPixelColour(x, y,
                             juce::Colour(static_cast<juce::uint8>(std::lround(r)),
                                          static_cast<juce::uint8>(std::lround(g)),
                                          static_cast<juce::uint8>(std::lround(b))));
        }
    }
    return out;
}

} // namespace manualpics
