// SPDX-License-Identifier: GPL-2.0-or-later
// The page that the root of drive C refuses, created in the user's Documents folder instead.
#include "console/files/windows/documents_page.h"

#include <windows.h>

namespace console {

std::optional<Text> file_in_root_of_c(const Text& full_path) {
    if (full_path.size() < 4 || (full_path[0] != 'c' && full_path[0] != 'C') ||
        full_path.compare(1, 2, ":\\") != 0)
        return std::nullopt;
    Text file = full_path.substr(3);
    if (file.find('\\') != Text::npos) return std::nullopt;
    return file;
}

std::optional<std::wstring> documents_page(const Text& full_path, bool name_taken,
                                           unsigned long error_code,
                                           const std::optional<std::wstring>& documents) {
    if (error_code != ERROR_ACCESS_DENIED || name_taken || !documents || documents->empty())
        return std::nullopt;
    const std::optional<Text> file = file_in_root_of_c(full_path);
    if (!file) return std::nullopt;
    // The name's bytes read as the system read them for the root: in the ANSI code page.
    const int length =
        MultiByteToWideChar(CP_ACP, 0, file->data(), static_cast<int>(file->size()), nullptr, 0);
    if (length <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, file->data(), static_cast<int>(file->size()), wide.data(),
                        length);
    std::wstring page = *documents;
    if (page.back() != L'\\') page += L'\\';
    return page + wide;
}

Text ansi_text(const std::wstring& path) {
    if (path.empty()) return {};
    // A UTF-8 code page has every character, and takes neither flags nor a default one.
    const UINT code_page = GetACP();
    const bool utf8 = code_page == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const char* fallback = utf8 ? nullptr : "?";
    const int size = static_cast<int>(path.size());
    const int length =
        WideCharToMultiByte(code_page, flags, path.data(), size, nullptr, 0, fallback, nullptr);
    if (length <= 0) return {};
    Text text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(code_page, flags, path.data(), size, text.data(), length, fallback,
                        nullptr);
    return text;
}

}  // namespace console
