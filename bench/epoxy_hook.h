// Puts a function of ours in one of libepoxy's entry-point pointers, so that every call the
// program makes through it passes `Wrapper::around` first. An entry point must be resolved
// before it is hooked: libepoxy resolves each at its first call and writes the result into the
// pointer, over any hook put there earlier.
#pragma once

template <typename Wrapper, auto* Slot>
struct EpoxyHook;

template <typename Wrapper, typename R, typename... Args, R (**Slot)(Args...)>
struct EpoxyHook<Wrapper, Slot> {
    static inline R (*real)(Args...) = nullptr;

    static R call(Args... args) { return Wrapper::template around<Slot>(real, args...); }
    static void install() {
        real = *Slot;
        *Slot = &call;
    }
    static void remove() { *Slot = real; }
    // Whether something else has been written over the hook since it was installed.
    static bool replaced() { return *Slot != &call; }
};

template <typename... Hooks>
struct EpoxyHookSet {
    static void install() { (Hooks::install(), ...); }
    static void remove() { (Hooks::remove(), ...); }
    static int replaced() { return (int(Hooks::replaced()) + ...); }
};
