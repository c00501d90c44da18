// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace console {

// The error numbers that the console and file operations raise.
enum ErrorNumber : unsigned {
    error_none = 0,
    error_illegal_function_call = 5,
    error_bad_file_number = 52,
    error_file_not_found = 53,
    error_file_already_open = 55,
    error_device_unavailable = 68,
    error_permission_denied = 70,
    error_path_file_access = 75,
    error_path_not_found = 76,
};

// The message of an error number; empty for a number that has none.
std::string_view error_message(unsigned number);

// The error report's box title and three-line text for an error raised in a statement.
std::string report_title(unsigned number);
std::string report_text(unsigned statement, unsigned number);

// The box shown when memory runs out, titled with the number that names the allocation.
std::string out_of_memory_title(unsigned allocation);
inline constexpr std::string_view out_of_memory_text = "Out of memory";

}  // namespace console
