// SPDX-License-Identifier: GPL-2.0-or-later
// Reads the program's window from inside the Wine prefix as a screen reader would, and writes
// what it found to FILE in UTF-8, one item a line. Usage: screen_reader_view KIND FILE
//   msaa   the window's client object (AccessibleObjectFromWindow): its name, its role, and
//          its value (the rest of the file, line feeds and all)
//   uia    the window's UI Automation element (UiaNodeFromHandle): its name and control type
// Returns 3 without the window, 5 when the system gives no object.
#include <oleacc.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// IID_IAccessible, as published: liboleacc.a's is an import thunk, not the identifier.
constexpr IID iid_accessible = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

std::string utf8(const wchar_t* text, std::size_t length) {
    std::string out(length * 4, '\0');
    const int made = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(),
                                         static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(made > 0 ? static_cast<std::size_t>(made) : 0);
    return out;
}

std::string taken(BSTR text) {
    std::string out = text ? utf8(text, SysStringLen(text)) : std::string("(none)");
    SysFreeString(text);
    return out;
}

int write(const char* file, const std::string& text) {
    FILE* out = std::fopen(file, "wb");
    if (!out) return 6;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    return 0;
}

int read_msaa(HWND window, const char* file) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), iid_accessible,
                                          reinterpret_cast<void**>(&object))) ||
        !object)
        return 5;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr, value = nullptr;
    VARIANT role;
    VariantInit(&role);
    object->get_accName(self, &name);
    object->get_accRole(self, &role);
    object->get_accValue(self, &value);
    object->Release();
    const std::string text = taken(name) + "\n" +
                             (role.vt == VT_I4 ? std::to_string(role.lVal) : "(none)") + "\n" +
                             taken(value);
    return write(file, text);
}

int read_uia(HWND window, const char* file) {
    // Debian's mingw-w64 has no import library for it: looked up as the program does.
    const HMODULE library = LoadLibraryA("uiautomationcore.dll");
    if (!library) return 5;
    using Node = void*;
    using FromHandle = HRESULT(WINAPI*)(HWND, Node*);
    using GetProperty = HRESULT(WINAPI*)(Node, int, VARIANT*);
    using Release = BOOL(WINAPI*)(Node);
    const auto from_handle = reinterpret_cast<FromHandle>(
        reinterpret_cast<void*>(GetProcAddress(library, "UiaNodeFromHandle")));
    const auto get_property = reinterpret_cast<GetProperty>(
        reinterpret_cast<void*>(GetProcAddress(library, "UiaGetPropertyValue")));
    const auto release = reinterpret_cast<Release>(
        reinterpret_cast<void*>(GetProcAddress(library, "UiaNodeRelease")));
    Node node = nullptr;
    if (!from_handle || !get_property || !release || FAILED(from_handle(window, &node)) || !node)
        return 5;
    VARIANT name, type;
    VariantInit(&name);
    VariantInit(&type);
    get_property(node, 30005, &name);  // UIA_NamePropertyId
    get_property(node, 30003, &type);  // UIA_ControlTypePropertyId
    release(node);
    const std::string text = (name.vt == VT_BSTR ? taken(name.bstrVal) : std::string("(none)")) +
                             "\n" + (type.vt == VT_I4 ? std::to_string(type.lVal) : "(none)");
    return write(file, text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const HWND window = FindWindowA(nullptr, "Untitled");
    if (!window) return 3;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    int result = 2;
    if (std::strcmp(argv[1], "msaa") == 0) result = read_msaa(window, argv[2]);
    if (std::strcmp(argv[1], "uia") == 0) result = read_uia(window, argv[2]);
    CoUninitialize();
    return result;
}
