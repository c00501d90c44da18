// SPDX-License-Identifier: GPL-2.0-or-later
// Creates a file for writing as a program would, and removes it again: the system's own answer
// to whether this user may create it there. Usage: create_file PATH; exits with 0 when it
// could, else with the system's error code (GetLastError: 5 access denied, 80 the file is
// there already), 255 for a code beyond what an exit code holds.
#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 2) return 255;
    const HANDLE file = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error < 255 ? static_cast<int>(error) : 255;
    }
    CloseHandle(file);
    return 0;
}
