#pragma once

#include <QString>
#include <QStringList>

struct TAppConfig;

// A size bound as the ribbon shows it: a whole number in the largest unit that still leaves a
// non-zero number. A bound is a byte count, -1 meaning none.
struct TSizeControls
{
    qint64 Value = -1; // the spinner
    int Unit = 0;      // index into SizeUnitNames(): 0 "Byte" ... 4 "TB"
};

// "Byte", "KB", "MB", "GB", "TB": the items of both unit lists.
QStringList SizeUnitNames();
// What sizes the spinners and the unit lists.
inline constexpr const char* kSizeSpinnerRepresentative = "10240";
inline constexpr const char* kSizeUnitRepresentative = "Byte ";

// The spinner value and unit that show a stored bound.
TSizeControls SizeControlsOf(qint64 bound);
// The bound a spinner and its unit list give; -1 for a negative value or no unit chosen.
qint64 SizeFromControls(double value, int unit);
// Both bounds from both spinners, as every change of one of the four controls stores them.
void ApplySizeControls(TAppConfig& config, double minValue, int minUnit, double maxValue,
                       int maxUnit);
