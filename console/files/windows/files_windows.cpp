// SPDX-License-Identifier: GPL-2.0-or-later
// The file channels' system calls on Windows, where drive C is the real drive C: the page path
// goes to the system as the program gives it, in the system's ANSI code page; a page that the
// root of drive C refuses goes to the user's Documents folder (documents_page.h).
#include <windows.h>
// After windows.h, which they build on.
#include <knownfolders.h>
#include <shlobj.h>

#include <optional>
#include <string>

#include "console/files/file_channels.h"
#include "console/files/os_files.h"
#include "console/files/windows/disk_names.h"
#include "console/files/windows/documents_page.h"
#include "console/files/windows/windows_failures.h"

namespace console {

namespace {

HANDLE handle_of(os_files::Handle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

unsigned failed_open(DWORD error_code) {
    return open_error(open_failure_of_windows_error(error_code));
}

// The full path of `name` as the system names it; empty when the system makes none.
std::string full_path_of(const std::string& name) {
    std::string full(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetFullPathNameA(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return {};
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

// Makes a freshly opened file ready for writing from its start; `opened` is the system's
// code after the open, which says whether the file was there before.
unsigned made_ready(HANDLE file, DWORD opened, os_files::Handle& handle) {
    if (GetFileType(file) != FILE_TYPE_DISK) {
        // Whatever the name, what opened is no disk file.
        CloseHandle(file);
        return open_error(OpenFailure::invalid_name);
    }
    if (opened == ERROR_ALREADY_EXISTS) {
        // The system refuses a read-only file already, but not for every user on every
        // system (Wine run by root opens it): the attribute decides before anything is lost.
        BY_HANDLE_FILE_INFORMATION information{};
        if (GetFileInformationByHandle(file, &information) &&
            (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) {
            CloseHandle(file);
            return open_error(OpenFailure::read_only_file);
        }
        if (!SetEndOfFile(file)) {
            const DWORD error_code = GetLastError();
            CloseHandle(file);
            return failed_open(error_code);
        }
    }
    handle = reinterpret_cast<os_files::Handle>(file);
    return 0;
}

// Whether anything is at `full_path`, a file or a folder; a path the system cannot look at
// counts as taken.
bool name_taken(const std::string& full_path) {
    if (GetFileAttributesA(full_path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const DWORD error_code = GetLastError();
    return error_code != ERROR_FILE_NOT_FOUND && error_code != ERROR_PATH_NOT_FOUND;
}

// The user's Documents folder as the system names it; none when it has none to give.
std::optional<std::wstring> documents_folder() {
    PWSTR path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path);
    std::optional<std::wstring> folder;
    if (SUCCEEDED(result) && path) folder = path;
    CoTaskMemFree(path);
    return folder;
}

}  // namespace

std::filesystem::path start_folder() {
    // Drive C is no folder here; the start folder only matters to relative names, which the
    // system resolves itself.
    return {};
}

namespace os_files {

unsigned open_output(const std::filesystem::path&, const Text& name, Handle& handle, Text& placed) {
    // The system would stop reading the name at a NUL byte and open another file.
    if (name.find('\0') != Text::npos) return open_error(OpenFailure::invalid_name);
    // A device or another file's stream would take the page and report it written: "nul"
    // swallows every byte, "COM1" may block for ever. Such a name is no file name here.
    const std::string full = full_path_of(name);
    if (!names_disk_file(name, full)) return open_error(OpenFailure::invalid_name);
    // Sharing reading and writing, as a file opened for output always has. OPEN_ALWAYS keeps
    // an existing file's bytes until the open has succeeded; a file with the read-only
    // attribute fails the open itself and stays as it is.
    const HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return made_ready(file, GetLastError(), handle);
    const DWORD refusal = GetLastError();
    const std::optional<std::wstring> instead =
        documents_page(full, name_taken(full), refusal, documents_folder());
    if (!instead) return failed_open(refusal);
    // Whatever keeps the page out of Documents too, the user asked for the root, which refused.
    const HANDLE moved =
        CreateFileW(instead->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (moved == INVALID_HANDLE_VALUE || made_ready(moved, GetLastError(), handle) != 0)
        return failed_open(refusal);
    placed = ansi_text(*instead);
    return 0;
}

unsigned write_all(Handle handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle_of(handle), bytes.data(), wanted, &written, nullptr))
            return write_error(write_failure_of_windows_error(GetLastError()));
        if (written == 0) return write_error(WriteFailure::short_write);
        bytes.remove_prefix(written);
    }
    return 0;
}

bool close(Handle handle) {
    return CloseHandle(handle_of(handle)) != 0;
}

Text location(const std::filesystem::path&, const Text& name) {
    const std::string path(name.c_str());
    const std::string full = full_path_of(path);
    return full.empty() ? path : full;
}

}  // namespace os_files

}  // namespace console
