// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/errors.h"

#include <cstdio>

namespace console {

std::string_view error_message(unsigned number) {
    switch (number) {
        case error_illegal_function_call:
            return "Illegal function call";
        case error_bad_file_number:
            return "Bad file name or number";
        case error_file_not_found:
            return "File not found";
        case error_file_already_open:
            return "File already open";
        case error_device_unavailable:
            return "Device unavailable";
        case error_permission_denied:
            return "Permission denied";
        case error_path_file_access:
            return "Path/File access error";
        case error_path_not_found:
            return "Path not found";
        default:
            return {};
    }
}

namespace {

template <typename... Args>
std::string format(const char* pattern, Args... args) {
    const int size = std::snprintf(nullptr, 0, pattern, args...);
    std::string out(static_cast<std::size_t>(size), '\0');
    std::snprintf(out.data(), out.size() + 1, pattern, args...);
    return out;
}

}  // namespace

std::string report_title(unsigned number) {
    return format("%s%u", "Unhandled Error #", number);
}

std::string report_text(unsigned statement, unsigned number) {
    std::string message(error_message(number));
    if (message.empty()) message = "Unprintable error";
    return format("Line: %u (in %s)\n%s%s", statement, "main module", message.c_str(),
                  "\nContinue?");
}

std::string out_of_memory_title(unsigned allocation) {
    return format("%s%u", "Critical Error #", allocation);
}

}  // namespace console
