// Flags of deterministic runs, read from the process arguments. Without flags the program
// runs as it always does.
#pragma once

struct RunFlags {
    // --frames N: after N frames the run ends as if Escape were held; 0 = no limit.
    int frameLimit;
};

extern RunFlags runFlags;

// Unknown arguments are left alone; a malformed value is reported on stderr and ignored.
void readRunFlags(int argc, char** argv);
