// SPDX-License-Identifier: GPL-2.0-or-later
// Holds a file the way another program may, until told to let go: open for writing, sharing
// nothing; or ("map") open with sharing and mapped into memory, as an editor or a viewer
// maps what it shows. Usage: hold_file PATH READY_EVENT RELEASE_EVENT [map] (named events
// that the test created).
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) return 2;
    const bool map = argc == 5 && std::strcmp(argv[4], "map") == 0;
    const DWORD access = map ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
    const DWORD sharing = map ? FILE_SHARE_READ | FILE_SHARE_WRITE : 0;
    const HANDLE file =
        CreateFileA(argv[1], access, sharing, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    HANDLE mapping = nullptr;
    void* view = nullptr;
    if (map) {
        mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, 0, nullptr);
        view = mapping ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0) : nullptr;
        if (!view) return 5;
    }
    const HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
    const HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, argv[3]);
    if (!ready || !release) return 4;
    SetEvent(ready);
    WaitForSingleObject(release, 60000);
    if (view) UnmapViewOfFile(view);
    if (mapping) CloseHandle(mapping);
    CloseHandle(file);
    return 0;
}
