/*
 * Builds synthetic 4:2:0 pictures whose planes shift with the picture number and packs them into
 * contiguous I420, YV12, NV12 or NV21 buffers, top-down or bottom-up, for comparison with an
 * encoder's input. Psnr compares two equally sized planes.
 */
#include "testpictures.h"

#include <cmath>
#include <cstring>

extern "C" {
#include <x264.h>
}

namespace videotest {

PlanarPicture MakePicture(int width, int height, int number)
{
    PlanarPicture p;
    p.width = width;
    p.height = height;
    p.y.resize(size_t(width) * height);
    p.u.resize(size_t(width / 2) * (height / 2));
    p.v.resize(p.u.size());
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            // The texture moves 4 columns per picture, and the ramp adds almost 60 from top to
            // bottom, so luma stays between 50 and 210.
            double texture = 50 * std::sin((col + 4.0 * number) / 9.0) * std::cos(row / 7.0);
            double ramp = 60.0 * row / height;
            p.y[size_t(row) * width + col] = uint8_t(std::lround(100 + texture + ramp));
        }
    for (int row = 0; row < height / 2; ++row)
        for (int col = 0; col < width / 2; ++col) {
            size_t at = size_t(row) * (width / 2) + col;
            // U and V use different waves, with ramps along different axes, so swapped chroma or
            // flipped rows change the samples.
            p.u[at] = uint8_t(std::lround(128 + 50 * std::sin((col - 2.0 * number) / 13.0) + 20.0 * row / height));
            p.v[at] = uint8_t(std::lround(110 + 40 * std::cos((row + 1.0 * number) / 11.0) + 40.0 * col / width));
        }
    return p;
}

namespace {

// Appends a plane of rows of rowBytes, in storage order.
void AppendRows(std::vector<uint8_t>& out, const uint8_t* plane, int rowBytes, int rows, bool flip)
{
    for (int r = 0; r < rows; ++r) {
        int source = flip ? rows - 1 - r : r;
        out.insert(out.end(), plane + size_t(source) * rowBytes, plane + size_t(source + 1) * rowBytes);
    }
}

} // namespace

std::vector<uint8_t> PackPicture(const PlanarPicture& p, int csp, bool flip)
{
    std::vector<uint8_t> out;
    // Reserves room for luma plus half as much chroma, the size of a 4:2:0 picture.
    out.reserve(p.y.size() * 3 / 2);
    AppendRows(out, p.y.data(), p.width, p.height, flip);
    const int cw = p.width / 2, ch = p.height / 2;
    switch (csp) {
    case X264_CSP_I420:
        AppendRows(out, p.u.data(), cw, ch, flip);
        AppendRows(out, p.v.data(), cw, ch, flip);
        break;
    case X264_CSP_YV12:
        AppendRows(out, p.v.data(), cw, ch, flip);
        AppendRows(out, p.u.data(), cw, ch, flip);
        break;
    case X264_CSP_NV12:
    case X264_CSP_NV21: {
        std::vector<uint8_t> pairs(size_t(cw) * 2 * ch);
        for (size_t i = 0; i < p.u.size(); ++i) {
            pairs[2 * i] = csp == X264_CSP_NV12 ? p.u[i] : p.v[i];
            pairs[2 * i + 1] = csp == X264_CSP_NV12 ? p.v[i] : p.u[i];
        }
        AppendRows(out, pairs.data(), cw * 2, ch, flip);
        break;
    }
    default:
        // Any other colour space gives an empty buffer, which compares equal to no real picture.
        out.clear();
    }
    return out;
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // Unequal sizes or empty planes give 0.
    if (a.size() != b.size() || a.empty())
        return 0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        double d = double(a[i]) - b[i];
        sum += d * d;
    }
    if (sum == 0)
        return 99;
    double mse = sum / a.size();
    return 10 * std::log10(255.0 * 255.0 / mse);
}

} // namespace videotest
