// SPDX-License-Identifier: GPL-2.0-or-later
// The Win32 host's side of a screen reader: the window answers WM_GETOBJECT with its UI
// Automation provider and its MSAA object, and tells them of each new screen: the text's
// change, the caret's move, and the echoed characters and printed lines read out.
#include <oleacc.h>

#include "console/hosts/win32/screen_accessible.h"
#include "console/hosts/win32/screen_provider.h"
#include "console/hosts/win32/uia_declarations.h"
#include "console/hosts/win32/win32_host.h"
#include "console/model/screen_text.h"

namespace console::win32 {

namespace {

// A BSTR of the caller's, freed when it goes.
class OwnedText {
public:
    explicit OwnedText(std::u32string_view text) {
        const std::u16string units = utf16_of(text);
        text_ = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(units.data()),
                                  static_cast<UINT>(units.size()));
    }
    ~OwnedText() { SysFreeString(text_); }
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;
    BSTR get() const { return text_; }

private:
    BSTR text_ = nullptr;
};

// One screen's events: MSAA's value change always (a WinEvent reaches only those who hook it),
// UI Automation's only while a client listens, and its notifications where the system has them
// (Windows 10 1709 and later).
class ScreenEvents final : public ReaderEvents::Sink {
public:
    ScreenEvents(HWND window, IRawElementProviderSimple* provider)
        : window_(window), provider_(provider) {
        const uia::Functions& uia = uia::functions();
        listening_ = provider_ && uia.clients_are_listening && uia.clients_are_listening();
    }

    void text_changed(const TextChange&) override {
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
        raise(uia::text_changed_event);
    }
    void caret_moved(std::size_t) override { raise(uia::text_selection_changed_event); }
    void announce(const Announcement& announcement) override {
        const auto notify = uia::functions().raise_notification_event;
        if (!listening_ || !notify) return;
        const bool added = announcement.kind == Announcement::Kind::added;
        const OwnedText text(announcement.text);
        const OwnedText activity(added ? U"PersonalPage.TextAdded" : U"PersonalPage.TextRemoved");
        // Every one in its order: an echo is not to be dropped for the next key's.
        notify(provider_,
               added ? uia::NotificationKind_ItemAdded : uia::NotificationKind_ItemRemoved,
               uia::NotificationProcessing_ImportantAll, text.get(), activity.get());
    }

private:
    void raise(EVENTID event) {
        if (listening_) uia::functions().raise_automation_event(provider_, event);
    }

    HWND window_;
    IRawElementProviderSimple* provider_;
    bool listening_ = false;
};

}  // namespace

void Win32Host::open_reader() {
    // The readers' objects live in the window thread's apartment, so that COM calls them on
    // this thread, where the screen they read is kept.
    com_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    reader_source_ = std::make_shared<ReaderSource>();
    reader_source_->screen = &view_.published();
    reader_source_->page = &page_;
    reader_source_->window = window_;
    reader_source_->placement = {layout_.factor, layout_.picture.x, layout_.picture.y};
    provider_ = ScreenProvider::create(reader_source_);
    accessible_ = ScreenAccessible::create(reader_source_);
}

void Win32Host::close_reader() {
    if (!reader_source_) return;
    // A reader that still holds an object finds its element gone.
    reader_source_->screen = nullptr;
    reader_source_->page = nullptr;
    reader_source_->window = nullptr;
    const uia::Functions& uia = uia::functions();
    if (provider_handed_out_ && uia.return_raw_element_provider)
        uia.return_raw_element_provider(window_, 0, 0, nullptr);
    if (uia.disconnect_provider) uia.disconnect_provider(provider_);
    provider_->Release();
    accessible_->Release();
    provider_ = nullptr;
    accessible_ = nullptr;
    if (com_) CoUninitialize();
}

void Win32Host::place_reader(const Layout& layout) {
    if (reader_source_)
        reader_source_->placement = {layout.factor, layout.picture.x, layout.picture.y};
}

void Win32Host::tell_readers() {
    ScreenEvents events(window_, provider_);
    reader_events_.show(view_.published(), page_, events);
}

Win32Host::Reply Win32Host::on_get_object(WPARAM w, LPARAM l) {
    if (!provider_) return std::nullopt;
    const LONG object = static_cast<LONG>(static_cast<DWORD>(l));
    const uia::Functions& uia = uia::functions();
    if (object == uia::root_object_id && uia.return_raw_element_provider) {
        provider_handed_out_ = true;
        return uia.return_raw_element_provider(window_, w, l, provider_);
    }
    if (object == OBJID_CLIENT) return LresultFromObject(iid_accessible, w, accessible_);
    return std::nullopt;
}

}  // namespace console::win32
