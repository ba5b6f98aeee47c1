// Records the GL calls made through libepoxy's entry points while a piece of code runs, and
// issues them again directly: the same GL work without the layer that chose it.
#pragma once

#include <functional>
#include <vector>

class GlCallTape {
public:
    // Runs `work` with every drawing-time entry point recorded (each call also goes through).
    // The entry points must be resolved already: run the work once before recording it.
    void record(const std::function<void()>& work);
    void replay() const;
    size_t size() const { return calls.size(); }

    std::vector<std::function<void()>> calls;
};
