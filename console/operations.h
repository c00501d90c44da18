// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The program's whole interface to the console: its operations, each taking the console the
// program runs on. The program sees nothing else of the runtime.
#include "console/model/text.h"

namespace console {

class Console;

// The operations the program calls, each doing nothing while an error is pending.
void console_clear(Console& console);
void console_set_colour(Console& console, int foreground);
void console_fit_line(Console& console, const Text& text);
void console_print(Console& console, const Text& text, bool end_line);
void console_sleep(Console& console, int seconds);
void console_input(Console& console, Text& variable);
[[noreturn]] void console_end(Console& console);
void statement_check(Console& console, unsigned statement);

void file_open_output(Console& console, const Text& name, int file_number);
void file_print(Console& console, int file_number, const Text& text, bool end_record);
void file_close(Console& console, int file_number);

// Where a file name lands, its full path as the screen shows it, in the system's code page.
Text file_location(Console& console, const Text& name);
// Whether the last open on the file number succeeded and every write to its channel since.
bool file_written_whole(Console& console, int file_number);

}  // namespace console
