#pragma once

#include <QtGlobal>

// The perceptual fingerprint of a picture from its grey levels, reduced to kPictureHashSide
// squared samples row by row: the 64 lowest frequencies of its cosine transform but the mean,
// taken in zigzag order so that both directions count alike, each set where it lies above
// their median. Resizing, recompression and conversion move the high frequencies, which it
// leaves out; a crop of a few percent moves the low ones little. Grey levels run from 0 to 255;
// a picture of one even colour has no frequencies to speak of and is told by its brightness.
inline constexpr int kPictureHashSide = 32;
quint64 PerceptualHash(const float* grey);
