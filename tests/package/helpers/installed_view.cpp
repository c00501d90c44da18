// SPDX-License-Identifier: GPL-2.0-or-later
// What the system knows of an installed program, read from inside the Wine prefix as Windows'
// own shell and its installed apps read it. Usage: installed_view COMMAND ARGUMENT FILE, each
// writing lines of "name=value" into FILE:
//   shortcut LNK         the shortcut's target, working folder and icon (path,index)
//   product UPGRADE_CODE for each product of that upgrade code, as Windows Installer has it:
//                        "product=CODE", then its name, version, publisher and icon; then
//                        each entry of the installed apps (the Uninstall keys of the user and
//                        of the machine) named "Personal Page", as "entry=ROOT" with its
//                        version and publisher; then the user's key Software\Personal Page as
//                        "key_values=N", or "key=none"
// Exits with 0, or 2 for wrong arguments, 3 when the shortcut cannot be read, 6 when FILE
// cannot be written.
#include <windows.h>
// After windows.h, which they build on.
#include <msi.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string narrow(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return {};
    std::string out(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), length, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(length - 1));
    return out;
}

std::wstring wide(const char* text) {
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), length);
    out.resize(out.size() - 1);
    return out;
}

bool read_shortcut(const char* file, std::string& out) {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return false;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    IPersistFile* persisted = nullptr;
    bool read = false;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persisted)))) {
        if (SUCCEEDED(persisted->Load(wide(file).c_str(), STGM_READ))) {
            wchar_t target[MAX_PATH] = {}, working[MAX_PATH] = {}, icon[MAX_PATH] = {};
            int icon_index = -1;
            link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
            link->GetWorkingDirectory(working, MAX_PATH);
            link->GetIconLocation(icon, MAX_PATH, &icon_index);
            out += "target=" + narrow(target) + "\n";
            out += "working=" + narrow(working) + "\n";
            out += "icon=" + narrow(icon) + "," + std::to_string(icon_index) + "\n";
            read = true;
        }
        persisted->Release();
    }
    link->Release();
    return read;
}

std::string product_property(const wchar_t* product, const wchar_t* property) {
    wchar_t value[1024] = {};
    DWORD size = 1024;
    if (MsiGetProductInfoW(product, property, value, &size) != ERROR_SUCCESS) return "(none)";
    return narrow(value);
}

std::string string_value(HKEY key, const wchar_t* name) {
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return "(none)";
    return narrow(value);
}

// The installed apps' entries named "Personal Page" under one root's Uninstall key.
void add_entries(HKEY root, const char* root_name, std::string& out) {
    HKEY uninstall = nullptr;
    if (RegOpenKeyExW(root, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0, KEY_READ,
                      &uninstall) != ERROR_SUCCESS)
        return;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (RegEnumKeyExW(uninstall, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        HKEY entry = nullptr;
        if (RegOpenKeyExW(uninstall, name, 0, KEY_READ, &entry) != ERROR_SUCCESS) continue;
        if (string_value(entry, L"DisplayName") == "Personal Page") {
            out += std::string("entry=") + root_name + "\n";
            out += "entry_version=" + string_value(entry, L"DisplayVersion") + "\n";
            out += "entry_publisher=" + string_value(entry, L"Publisher") + "\n";
        }
        RegCloseKey(entry);
    }
    RegCloseKey(uninstall);
}

void read_products(const char* upgrade_code, std::string& out) {
    const std::wstring code = wide(upgrade_code);
    wchar_t product[39] = {};
    for (DWORD index = 0; MsiEnumRelatedProductsW(code.c_str(), 0, index, product) == ERROR_SUCCESS;
         ++index) {
        out += "product=" + narrow(product) + "\n";
        out += "name=" + product_property(product, L"InstalledProductName") + "\n";
        out += "version=" + product_property(product, L"VersionString") + "\n";
        out += "publisher=" + product_property(product, L"Publisher") + "\n";
        out += "icon=" + product_property(product, L"ProductIcon") + "\n";
    }
    add_entries(HKEY_CURRENT_USER, "HKCU", out);
    add_entries(HKEY_LOCAL_MACHINE, "HKLM", out);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Personal Page", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        DWORD values = 0;
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                         nullptr, nullptr, nullptr, nullptr);
        out += "key_values=" + std::to_string(values) + "\n";
        RegCloseKey(key);
    } else {
        out += "key=none\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    std::string out;
    if (std::strcmp(argv[1], "shortcut") == 0) {
        if (!read_shortcut(argv[2], out)) return 3;
    } else if (std::strcmp(argv[1], "product") == 0) {
        read_products(argv[2], out);
    } else {
        return 2;
    }
    FILE* file = std::fopen(argv[3], "wb");
    if (!file) return 6;
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
    return 0;
}
