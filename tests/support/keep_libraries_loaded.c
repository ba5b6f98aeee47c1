/* Preloaded into the tests of sanitizer builds: libraries are never unloaded, so memory that
   a graphics driver still holds at exit stays reachable to the leak checker instead of being
   reported as leaked from an unknown module. */
int dlclose(void* handle) {
    (void)handle;
    return 0;
}
