#pragma once

class TOrbSkinManager;

// The pictures of the online windows' caption bars, at the indexes named here.
enum TBuiltInSkin : int
{
    bsCloseButton, // 46 x 30: normal, hover, pressed
    bsLogo,        // 16 x 16
};

// Puts the pictures into `manager` in the order above, and the steps they are drawn for
// (100 %, 150 % and 200 %) into its DPISet.
void AddBuiltInSkins(TOrbSkinManager& manager);
