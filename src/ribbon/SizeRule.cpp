#include "SizeRule.h"

#include "config/AppConfig.h"

#include <cmath>
#include <limits>

namespace {

constexpr int kLargestUnit = 4;

} // namespace

QStringList SizeUnitNames()
{
    return {QStringLiteral("Byte"), QStringLiteral("KB"), QStringLiteral("MB"),
            QStringLiteral("GB"), QStringLiteral("TB")};
}

TSizeControls SizeControlsOf(qint64 bound)
{
    if (bound < 0)
        return {-1, 0};
    TSizeControls controls{bound, 0};
    // Stops at TB: the unit lists end there, and a larger bound still shows as a count of TB.
    while (controls.Unit < kLargestUnit && controls.Value / 1024 != 0) {
        controls.Value /= 1024;
        ++controls.Unit;
    }
    return controls;
}

qint64 SizeFromControls(double value, int unit)
{
    if (value < 0 || unit < 0 || unit > kLargestUnit || std::isnan(value))
        return -1;
    // The power is exact in single precision; the product is taken in double.
    const float power = std::pow(1024.0f, static_cast<float>(unit));
    const double bytes = std::trunc(value * static_cast<double>(power));
    // A number typed past the range of a byte count means "as large as it gets".
    constexpr double kLimit = 9223372036854774784.0; // the largest double below 2^63
    if (!(bytes <= kLimit))
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(bytes);
}

void ApplySizeControls(TAppConfig& config, double minValue, int minUnit, double maxValue,
                       int maxUnit)
{
    config.MinSize = SizeFromControls(minValue, minUnit);
    config.MaxSize = SizeFromControls(maxValue, maxUnit);
}
