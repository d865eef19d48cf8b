#pragma once

// Quiets the media libraries' own console output: a preview reports failures by its results,
// and a damaged file must not fill the terminal.
void SilenceMediaLog();
