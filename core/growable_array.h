// GrowableArray: an ordered array of plain records held by value. Appends at the end,
// empties without giving back its storage, and moves its records bytewise when it grows,
// so records may own memory through raw pointers without being deep-copied.
#pragma once

#include <cstdlib>
#include <cstring>
#include <type_traits>

template <typename T>
class GrowableArray {
    static_assert(std::is_trivially_copyable_v<T>, "records are copied bytewise");

public:
    GrowableArray() = default;
    GrowableArray(const GrowableArray&) = delete;
    GrowableArray& operator=(const GrowableArray&) = delete;
    ~GrowableArray() { std::free(items); }

    int size() const { return count; }
    bool empty() const { return count == 0; }
    T* data() { return items; }
    const T* data() const { return items; }
    T& operator[](int i) { return items[i]; }
    const T& operator[](int i) const { return items[i]; }
    T* begin() { return items; }
    T* end() { return items + count; }
    const T* begin() const { return items; }
    const T* end() const { return items + count; }
    T& back() { return items[count - 1]; }

    // False when memory runs out; the array is then unchanged.
    bool append(const T& item) {
        if (count == capacity && !reserve(capacity ? capacity * 2 : 8)) return false;
        std::memcpy(static_cast<void*>(items + count), &item, sizeof(T));
        ++count;
        return true;
    }

    bool reserve(int wanted) {
        if (wanted <= capacity) return true;
        void* grown = std::realloc(items, static_cast<size_t>(wanted) * sizeof(T));
        if (!grown) return false;
        items = static_cast<T*>(grown);
        capacity = wanted;
        return true;
    }

    // Removes entry i; the following entries move up one place, keeping their order.
    void removeAt(int i) {
        std::memmove(static_cast<void*>(items + i), items + i + 1,
                     static_cast<size_t>(count - i - 1) * sizeof(T));
        --count;
    }

    // Empties the array and keeps its storage for the next fill.
    void clear() { count = 0; }

    // Gives the storage back as well.
    void release() {
        std::free(items);
        items = nullptr;
        count = capacity = 0;
    }

private:
    T* items = nullptr;
    int count = 0;
    int capacity = 0;
};
