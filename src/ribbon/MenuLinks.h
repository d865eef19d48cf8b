#pragma once

#include <QString>

struct TAppConfig;

// The tags of the application menu's web links.
inline constexpr int kMenuLinkHelp = 1;
inline constexpr int kMenuLinkForum = 2;
inline constexpr int kMenuLinkWebsite = 3;

// The address a web link of the application menu opens; `regional` sends help and the website
// to RegionalHost, the forum stays the same. Empty (the entry disabled) for an unknown tag, a
// missing host or a host setting that is more than a host name with an optional port.
QString MenuLinkAddress(const TAppConfig& config, bool regional, int tag);
