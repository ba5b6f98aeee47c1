#!/usr/bin/env python3
"""Writes a host program that prints, for every name our Win32 and Direct3D 8 headers declare
(constants, enumerators, function-like macros on sample arguments, type sizes and field offsets,
and the types of the functions), a check of its value that the Windows build compiles against the
cross-compiler's own headers.

Usage: list_header_names.py <output.cpp> <header>...
"""
import re
import sys

# Names whose definitions are not values: calling conventions, declaration helpers and macros
# that expand to statements or aliases.
NOT_VALUES = {
    "WINAPI", "CALLBACK", "APIENTRY", "STDMETHODCALLTYPE", "STDMETHOD", "STDMETHOD_", "PURE",
    "DECLARE_HANDLE", "ZeroMemory", "CopyMemory", "FillMemory", "MAKEINTRESOURCE",
}
SAMPLE_ARGUMENTS = ["3", "5", "7", "11"]

DEFINE = re.compile(r"^#define\s+(\w+)(\(([^)]*)\))?\s*(.*)$")
ENUM_START = re.compile(r"^\s*typedef\s+enum\s+\w*\s*\{")
ENUMERATOR = re.compile(r"^\s*([A-Z_][A-Z0-9_x]*)\s*(=|,|$)")
STRUCT_START = re.compile(r"^\s*typedef\s+(struct|union)\s+\w*\s*\{")
STRUCT_END = re.compile(r"^\s*\}\s*(\w+)")
FIELD = re.compile(r"^\s*[\w\s\*]+?[\s\*]+(\w+)\s*(\[[^\]]+\])?\s*;")
FUNCTION = re.compile(r"^\s*([\w][\w\s\*]*?)\s*\bWINAPI\s+(\w+)\s*\(([^)]*)\)\s*;")
PLAIN_TYPEDEF = re.compile(r"^\s*typedef\s+[\w\s\*]+?[\s\*](\w+)\s*;")


def names_of(path):
    values, macros, types = [], [], []
    lines = open(path, encoding="utf-8").read().replace("\\\n", " ").splitlines()
    in_enum = False
    struct_depth = 0
    fields = []
    for line in lines:
        line = line.split("//")[0]
        if struct_depth:
            struct_depth += line.count("{") - line.count("}")
            if struct_depth == 1 and not line.strip().startswith("}"):
                match = FIELD.match(line)
                if match and "(" not in line:
                    fields.append(match.group(1))
            if struct_depth == 0:
                end = STRUCT_END.match(line)
                if end:
                    types.append((end.group(1), fields))
            continue
        if in_enum:
            if "}" in line:
                in_enum = False
                continue
            match = ENUMERATOR.match(line)
            if match:
                values.append(match.group(1))
            continue
        if ENUM_START.match(line):
            in_enum = True
            continue
        if STRUCT_START.match(line):
            struct_depth = 1 + line.count("{") - 1 - line.count("}")
            fields = []
            continue
        match = DEFINE.match(line)
        if match:
            name, has_parameters, parameters, body = match.groups()
            if name in NOT_VALUES or not body.strip():
                continue
            if has_parameters is not None:
                count = len([p for p in parameters.split(",") if p.strip()])
                macros.append((name, SAMPLE_ARGUMENTS[:count]))
            else:
                values.append(name)
            continue
        match = PLAIN_TYPEDEF.match(line)
        # An opaque structure and void have no size to compare.
        if match and "(" not in line and not re.match(r"^\s*typedef\s+(struct|union|void)\b", line):
            types.append((match.group(1), []))
    return values, macros, types


def functions_of(path):
    """(name, result, parameters) of each WINAPI function, declarations over several lines joined."""
    functions, pending = [], ""
    for line in open(path, encoding="utf-8").read().splitlines():
        line = line.split("//")[0]
        if not pending and (" WINAPI " not in line or line.lstrip().startswith("#")):
            continue
        pending += " " + line.strip()
        if ";" not in pending:
            continue
        match = FUNCTION.match(pending)
        if match:
            result, name, parameters = match.groups()
            functions.append((name, result.strip(), " ".join(parameters.split())))
        pending = ""
    return functions


def main():
    output, headers = sys.argv[1], sys.argv[2:]
    # Values are checked inside the written program's main (pointers only at run time), type
    # layouts after it.
    value_checks, layout_checks = [], []
    for header in headers:
        values, macros, types = names_of(header)
        value_checks += [f'    value("{name}", {name});' for name in values]
        value_checks += [f'    value("{name}({", ".join(args)})", {name}({", ".join(args)}));'
                         for name, args in macros]
        for name, fields in types:
            layout_checks.append(f'    size("{name}", sizeof({name}));')
            layout_checks += [f'    offset("{name}", "{field}", offsetof({name}, {field}));'
                              for field in fields]
        # Read against the real headers, the same names must make the same function type.
        for name, result, parameters in functions_of(header):
            check = (f'static_assert(std::is_same_v<decltype(&{name}), {result} (WINAPI*)({parameters})>, '
                     f'"{name}");')
            literal = check.replace("\\", "\\\\").replace('"', '\\"')
            layout_checks.append(f'    std::printf("%s\\n", "{literal}");')
    includes = "".join(f'#include <{h.rsplit("/", 1)[-1]}>\n' for h in headers)
    program = f"""// Written by list_header_names.py: prints the checks of our headers' values.
{includes}#include <cstddef>
#include <cstdio>
#include <type_traits>

// A name the real headers lack fails the build as a differing value does.
template <typename T>
void value(const char* name, T v) {{
    if constexpr (std::is_pointer_v<T>) {{
        std::printf("    runtime(\\"%s\\", (unsigned long long)(ULONG_PTR)(%s), %lluULL);\\n", name,
                    name, (unsigned long long)(ULONG_PTR)v);
    }} else if constexpr (std::is_floating_point_v<T>) {{
        std::printf("static_assert((%s) == %a, \\"%s\\");\\n", name, (double)v, name);
    }} else {{
        std::printf("static_assert(sizeof(%s) == %zu && (unsigned long long)(%s) == %lluULL, \\"%s\\");\\n",
                    name, sizeof v, name, (unsigned long long)v, name);
    }}
}}

void size(const char* name, size_t bytes) {{
    std::printf("static_assert(sizeof(%s) == %zu, \\"%s\\");\\n", name, bytes, name);
}}

void offset(const char* type, const char* field, size_t bytes) {{
    std::printf("static_assert(offsetof(%s, %s) == %zu, \\"%s::%s\\");\\n", type, field, bytes, type, field);
}}

int main() {{
    std::printf("// Written by the header-value lister from our headers: each of their names with the\\n"
                "// value, size or offset it has there, checked against the real headers.\\n"
                "#include <windows.h>\\n#include <d3d8.h>\\n#include <cstddef>\\n#include <cstdio>\\n"
                "#include <type_traits>\\n\\n"
                "static int mismatches = 0;\\n"
                "static void runtime(const char* name, unsigned long long real, unsigned long long ours) {{\\n"
                "    if (real != ours) {{ std::printf(\\"%%s: %%llu, ours %%llu\\\\n\\", name, real, ours); ++mismatches; }}\\n"
                "}}\\n\\nint main() {{\\n");
{chr(10).join(value_checks)}
    std::printf("    std::printf(\\"%%s\\\\n\\", mismatches ? \\"values differ\\" : \\"every value agrees\\");\\n"
                "    return mismatches ? 1 : 0;\\n}}\\n");
{chr(10).join(layout_checks)}
}}
"""
    open(output, "w", encoding="utf-8").write(program)


if __name__ == "__main__":
    main()
