#pragma once

#include <QtGlobal>

// Posted by the search worker to its message target; wParam is the phase.
constexpr quint32 WM_SEARCHPROGRESS = 0x0DA2;

enum TSearchPhase : quint32
{
    psCollectStart = 1, // lParam 0
    psCollectDone = 2,  // candidates left after the size prune
    psHashStart = 3,    // files to digest
    psHashFile = 4,     // one per file; Value = its size; the text is its full path, or
                        // empty within a moment of the last message with one
    psHashDone = 5,     // lParam 0
    psGroupStart = 6,   // lParam 0
    psGroupDone = 7,    // records left in the candidate list
    psFolderDone = 8,   // candidates collected so far
    psSearchStart = 9,  // lParam 0
    psSearchDone = 10,  // lParam 0
};
