#pragma once

// How many of a picture fingerprint's 64 bits may differ for two pictures to count as the same
// picture, at the three settings the program offers. A user may give any distance 0..64.
inline constexpr int kSimilarityStrict = 4;
inline constexpr int kSimilarityNormal = 10;
inline constexpr int kSimilarityLoose = 18;
inline constexpr int kSimilarityMost = 64;
