#pragma once
// The panel's projection: 4 picture pixels per millimetre, panel y
// foreshortened by the tilt's cosine and heights lifted by its sine. The
// canvas is half the picture, so canvas pixels are picture pixels / 2.

#include <cmath>

namespace panelgen {

inline constexpr double kTheta = 8.0;                    // tilt, degrees
inline const double kCosT = std::cos(kTheta * M_PI / 180.0);
inline const double kSinT = std::sin(kTheta * M_PI / 180.0);
inline constexpr int kPxmm = 4;
inline constexpr int kWidth = 3600;
inline constexpr int kHeight = 4318;
inline constexpr double kPlugTopZ = 26.5;

// Picture pixels of a panel point (x, y) seen at height z.
inline double picX(double x) { return x * kPxmm; }
inline double picY(double y, double z = 0.0) { return (y * kCosT - z * kSinT) * kPxmm; }

// Canvas pixels, computed in single precision as the editor does.
inline float canvasX(float x) { return x * (static_cast<float>(kPxmm) * 0.5f); }
inline float canvasY(float y, float z)
{
    return (y * static_cast<float>(kCosT) - z * static_cast<float>(kSinT)) * (static_cast<float>(kPxmm) * 0.5f);
}

} // namespace panelgen
