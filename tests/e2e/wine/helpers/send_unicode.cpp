// SPDX-License-Identifier: GPL-2.0-or-later
// Types characters into the window that has the keyboard, from inside the Wine prefix, as a
// keyboard of another language would. Usage: send_unicode HEX... (code points, e.g. e9).
#include <windows.h>

#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    std::vector<INPUT> inputs;
    for (int i = 1; i < argc; ++i) {
        const auto code_point = static_cast<WORD>(std::strtoul(argv[i], nullptr, 16));
        for (const DWORD flags :
             {DWORD{KEYEVENTF_UNICODE}, DWORD{KEYEVENTF_UNICODE | KEYEVENTF_KEYUP}}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = code_point;
            input.ki.dwFlags = flags;
            inputs.push_back(input);
        }
    }
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    return sent == inputs.size() ? 0 : 1;
}
