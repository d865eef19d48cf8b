#pragma once

#include "search/SearchResult.h"

// Removes a ticked folder that a deletion left empty, with the empty subfolders the scan
// listed in it, deepest first. Each is reached again from the scanned folder down, never
// through a link, and compared with what the scan saw. When anything else is in it (a file, a
// link, a folder the scan did not list), nothing is removed and the result is false.
bool RemoveEmptiedFolder(const TSearchResult& result, const TFolderEntry& folder);
