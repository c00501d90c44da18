// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/win32/uia_declarations.h"

namespace console::win32::uia {

namespace {

template <typename Function>
void look_up(HMODULE library, const char* name, Function& function) {
    function =
        library ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)))
                : nullptr;
}

Functions load() {
    const HMODULE library = LoadLibraryA("uiautomationcore.dll");
    Functions found;
    look_up(library, "UiaReturnRawElementProvider", found.return_raw_element_provider);
    look_up(library, "UiaHostProviderFromHwnd", found.host_provider_from_hwnd);
    look_up(library, "UiaClientsAreListening", found.clients_are_listening);
    look_up(library, "UiaRaiseAutomationEvent", found.raise_automation_event);
    look_up(library, "UiaRaiseNotificationEvent", found.raise_notification_event);
    look_up(library, "UiaDisconnectProvider", found.disconnect_provider);
    look_up(library, "UiaGetReservedNotSupportedValue", found.reserved_not_supported_value);
    return found;
}

}  // namespace

const Functions& functions() {
    static const Functions loaded = load();
    return loaded;
}

}  // namespace console::win32::uia
