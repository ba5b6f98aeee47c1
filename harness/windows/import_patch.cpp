// Walking the executable's import descriptors and rewriting one slot of its address table.
#include "import_patch.h"

#include <windows.h>

#include <cstring>
#include <strings.h>

namespace {

// Finds one named function among the running executable's imports and replaces the address it is
// called through. patchImport goes from the DOS header through the NT headers to the import
// directory, looks for the DLL's descriptor and then steps through its name and address tables
// side by side. The bound address goes to the caller before writeSlot overwrites it. Only the
// executable's own table changes, so calls made inside other DLLs still reach the real function.
template <typename T>
T* atOffset(BYTE* base, DWORD offset) {
    return reinterpret_cast<T*>(base + offset);
}

bool writeSlot(ULONG_PTR* slot, void* replacement) {
    DWORD oldProtection;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &oldProtection)) return false;
    *slot = reinterpret_cast<ULONG_PTR>(replacement);
    VirtualProtect(slot, sizeof *slot, oldProtection, &oldProtection);
    return true;
}

}  // namespace

bool patchImport(const char* module, const char* function, void* replacement, void** original) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = atOffset<const IMAGE_NT_HEADERS>(base, static_cast<DWORD>(dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return false;
    // The descriptor list carries no count; an entry with a zero Name ends it.
    for (auto* descriptor = atOffset<IMAGE_IMPORT_DESCRIPTOR>(base, imports.VirtualAddress);
         descriptor->Name != 0; ++descriptor) {
        if (strcasecmp(atOffset<const char>(base, descriptor->Name), module) != 0) continue;
        // The name table stays as linked; the address table holds what the loader bound.
        auto* names = atOffset<IMAGE_THUNK_DATA>(base, descriptor->OriginalFirstThunk);
        auto* addresses = atOffset<IMAGE_THUNK_DATA>(base, descriptor->FirstThunk);
        // Entry n of both tables describes the same function, so the two pointers must advance
        // together.
        for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
            // An import by ordinal has no name to compare, and its value is not an offset to
            // follow.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName = atOffset<const IMAGE_IMPORT_BY_NAME>(
                base, static_cast<DWORD>(names->u1.AddressOfData));
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
            *original = reinterpret_cast<void*>(addresses->u1.Function);
            return writeSlot(reinterpret_cast<ULONG_PTR*>(&addresses->u1.Function), replacement);
        }
    }
    return false;
}
