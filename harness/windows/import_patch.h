// Redirecting the program's own imports: the executable calls every system function through
// its import address table, so a deterministic run can stand in for a few of them without the
// program knowing.
#pragma once

// Points the executable's import of `function` from `module` (a DLL name, any case) at
// `replacement`; the function it called before goes to `original`. False when the executable
// does not import it.
bool patchImport(const char* module, const char* function, void* replacement, void** original);
