#pragma once

// How many of a picture fingerprint's 64 bits may differ for two pictures to count as the same
// picture, at the three settings the program offers. A user may give any distance 0..64.
// Measured on wallpapers with their resized, recompressed, converted, re-tagged, turned and
// cropped copies: up to 8 no two different pictures met, not even the light and dark
// versions of one design; at 12 those versions began to; copies cropped by 5 % were mostly
// within 8 and all but two within 12.
inline constexpr int kSimilarityStrict = 4;
inline constexpr int kSimilarityNormal = 8;
inline constexpr int kSimilarityLoose = 12;
inline constexpr int kSimilarityMost = 64;
