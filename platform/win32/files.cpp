// Files: the attributes of a path.
#include <windows.h>

#include <sys/stat.h>
#include <unistd.h>

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
    struct stat status;
    if (!lpFileName || stat(lpFileName, &status) != 0) return INVALID_FILE_ATTRIBUTES;
    if (S_ISDIR(status.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    // A file with no other attribute says so with the one that stands alone.
    return access(lpFileName, W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}
