// An SDL window event pushed from another thread after a delay, as a window manager's event
// arrives while the program sleeps; cancelled and joined when it goes out of scope.
#pragma once

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class LateWindowEvent {
public:
    LateWindowEvent(SDL_Window* window, Uint8 event, std::chrono::milliseconds delay)
        : worker([this, id = SDL_GetWindowID(window), event, delay] {
              std::unique_lock<std::mutex> lock(mutex);
              if (wake.wait_for(lock, delay, [this] { return cancelled; })) return;
              SDL_Event late{};
              late.type = SDL_WINDOWEVENT;
              late.window.windowID = id;
              late.window.event = event;
              SDL_PushEvent(&late);
              pushed = true;
          }) {}
    LateWindowEvent(const LateWindowEvent&) = delete;
    LateWindowEvent& operator=(const LateWindowEvent&) = delete;
    ~LateWindowEvent() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            cancelled = true;
        }
        wake.notify_all();
        worker.join();
    }

    bool wasPushed() {
        std::lock_guard<std::mutex> lock(mutex);
        return pushed;
    }

private:
    std::mutex mutex;
    std::condition_variable wake;
    bool cancelled = false;
    bool pushed = false;
    std::thread worker;  // last: it starts once the members above exist
};
