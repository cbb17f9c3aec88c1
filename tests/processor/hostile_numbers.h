#pragma once
// JSON number texts that the framework's reader would read as another value
// (integers beyond 64 bits, which it sums in a 64-bit integer, exponents
// beyond 32 bits, digits it drops and counts into an exponent of three
// digits, zero under a large exponent), beside ordinary ones: each with the
// value it is read as, and the value the VCF-1 cutoff (0 to 1) takes from a
// preset that gives it that number.

#include <limits>
#include <string>
#include <vector>

namespace testing_support {

struct HostileNumber {
    std::string text;
    double value;
    float cutoff;
};

inline std::vector<HostileNumber> hostileNumbers()
{
    const double infinity = std::numeric_limits<double>::infinity();
    const std::string nines(100000, '9');
    const auto negative = [](const std::string& text) { return std::string("-").append(text); };
    return {
        {"9999999999999999999", 1e19, 1.0f},
        {"99999999999999999999", 1e20, 1.0f},
        {nines, infinity, 1.0f},
        {"-9999999999999999999", -1e19, 0.0f},
        {"-99999999999999999999", -1e20, 0.0f},
        {negative(nines), -infinity, 0.0f},
        {"9223372036854775807", 9223372036854775807.0, 1.0f},
        {"9223372036854775808", 9223372036854775808.0, 1.0f},
        {"-9223372036854775808", -9223372036854775808.0, 0.0f},
        {"-9223372036854775809", -9223372036854775809.0, 0.0f},
        {"000000000000000000000000000001", 1.0, 1.0f}, // leading zeros are no digits of its value
        {"1e4294967295", infinity, 1.0f},
        {"1e-4294967295", 0.0, 0.0f},
        {"-1e-4294967295", -0.0, 0.0f},
        {"0.75e-00000000000000000000", 0.75, 0.75f},
        {"1e400", infinity, 1.0f},
        {"-1e400", -infinity, 0.0f},
        {"0e400", 0.0, 0.0f},
        {"0.000e4294967295", 0.0, 0.0f},
        {"12345678901234567890123.5", 12345678901234567890123.5, 1.0f},
        {std::string(1100, '9') + ".5", infinity, 1.0f},
        {negative(std::string(1100, '9') + ".5"), -infinity, 0.0f},
        {"0.5", 0.5, 0.5f},
        {"1", 1.0, 1.0f},
        {"0", 0.0, 0.0f},
    };
}

} // namespace testing_support
