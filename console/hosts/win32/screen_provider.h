// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The text screen as UI Automation offers it to a screen reader: one element, a document named
// like the window, with the text pattern over the screen's reader text, by character, word and
// line, the caret at the cursor while an answer is read. COM objects of the window thread (the
// thread's apartment makes UI Automation call them there), reading the screen the window shows.
#include <atomic>
#include <memory>
#include <string>

#include "console/hosts/win32/uia_declarations.h"
#include "console/model/code_page.h"
#include "console/model/geometry.h"
#include "console/model/text_screen.h"

namespace console::win32 {

// What the screen's readers read, kept up to date by the host on the window thread: the screen
// the window shows and its bytes' code page, the window and where its picture stands in the
// client area. A provider that a reader still holds once the window is gone finds no screen
// and says its element is no longer there. A test gives a screen without a window.
struct ReaderSource {
    const TextScreen* screen = nullptr;
    const CodePage* page = nullptr;
    HWND window = nullptr;
    Placement placement;

    bool gone() const { return !screen || !page; }
    std::u32string text() const;
};

// The element's name: the window's title.
inline constexpr wchar_t reader_name[] = L"Untitled";

class ScreenProvider final : public IRawElementProviderSimple, public uia::ITextProvider {
public:
    // A new provider, its one reference the caller's.
    static ScreenProvider* create(std::shared_ptr<const ReaderSource> source);
    const ReaderSource& source() const { return *source_; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override;
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** result) override;
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* result) override;
    HRESULT STDMETHODCALLTYPE
    get_HostRawElementProvider(IRawElementProviderSimple** result) override;

    // ITextProvider
    HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** result) override;
    HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** result) override;
    HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple* child,
                                             uia::ITextRangeProvider** result) override;
    HRESULT STDMETHODCALLTYPE RangeFromPoint(uia::UiaPoint point,
                                             uia::ITextRangeProvider** result) override;
    HRESULT STDMETHODCALLTYPE get_DocumentRange(uia::ITextRangeProvider** result) override;
    HRESULT STDMETHODCALLTYPE
    get_SupportedTextSelection(uia::SupportedTextSelection* result) override;

private:
    explicit ScreenProvider(std::shared_ptr<const ReaderSource> source);
    ~ScreenProvider() = default;

    std::atomic<ULONG> references_{1};
    std::shared_ptr<const ReaderSource> source_;
};

// The error of an element whose window is gone (UIA_E_ELEMENTNOTAVAILABLE).
inline const HRESULT element_gone = static_cast<HRESULT>(0x80040201);

}  // namespace console::win32
