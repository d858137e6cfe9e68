#pragma once
// The least time the QV link protocol allows for what a run put on the wire:
// the transcript's bytes, each taking 10 bit times (start, 8 data, stop) at
// its line speed, and the pauses the protocol prescribes, with a camera that
// answers at once and a host that computes nothing. A byte on the line while
// the host sleeps costs nothing extra, so the least time is the line time
// plus the pauses minus the line time that runs during pauses, found by
// playing the exchange on two lines (one each way) and the host's clock.
//
// Prescribed pauses: a probe (ENQ answered alone) waits 100 ms before its
// ENQ, 100 ms after it and 100 ms after reading the answer; a command waits
// 1 ms after its ENQ and 1 ms before and after each of its bytes; a block
// transfer waits 10 ms after its DC2; a NAK to a command's ENQ costs 100 ms.

#include "tools/qvsim/qvsim.h"

#include <vector>

namespace lumvane::bench {

struct LinkMinimum {
    double lineSeconds = 0;     // every byte at its speed, both ways, one after the other
    double pauseSeconds = 0;    // the prescribed pauses
    double overlapSeconds = 0;  // line time that runs during the pauses
    double seconds = 0;         // the least time: line + pauses - overlap
    int probes = 0;
    int commands = 0;
    int transfers = 0;
    int unmatchedBytes = 0;     // bytes outside the protocol's pattern (counted as line time only)
};

LinkMinimum leastLinkTime(const std::vector<qvsim::TranscriptEntry>& transcript);

} // namespace lumvane::bench
