#pragma once

struct TAppConfig;

// Whether a toggle starts checked, from the setting it shows; false for any other command.
bool InitiallyChecked(const TAppConfig& config, unsigned id);
