// The floor for deep trees under wine: opens a chain of single folders one
// level at a time, each relative to its parent's handle, and nothing else.
// Whatever a program does per level, it opens each folder at least once.
//   depth_probe.exe FOLDER LEVELS
#include <windows.h>
#include <winternl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string root(argv[1]);
    const std::wstring path = L"\\\\?\\" + std::wstring(root.begin(), root.end());
    HANDLE h = ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE, 7, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    const long levels = std::strtol(argv[2], nullptr, 10);
    wchar_t name[] = L"d";
    for (long i = 0; i < levels; ++i) {
        UNICODE_STRING us{2, 2, name};
        OBJECT_ATTRIBUTES oa;
        InitializeObjectAttributes(&oa, &us, OBJ_CASE_INSENSITIVE, h, nullptr);
        IO_STATUS_BLOCK io{};
        HANDLE child = INVALID_HANDLE_VALUE;
        const NTSTATUS s = ::NtCreateFile(
            &child, FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE, &oa, &io, nullptr, 0, 7,
            FILE_OPEN, FILE_DIRECTORY_FILE | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
        if (s < 0) {
            std::fprintf(stderr, "level %ld: status %lx\n", i + 1, static_cast<unsigned long>(s));
            return 1;
        }
        ::CloseHandle(h);
        h = child;
    }
    ::CloseHandle(h);
    return 0;
}
