// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A span of the screen's reader text as UI Automation's text pattern moves and reads it; its
// ends are offsets into the text, kept within it as the screen changes.
#include <atomic>
#include <cstddef>

#include "console/hosts/win32/screen_provider.h"
#include "console/model/text_units.h"

namespace console::win32 {

class ScreenRange final : public uia::ITextRangeProvider {
public:
    // A new range of `provider`'s text, its one reference the caller's.
    static ScreenRange* create(ScreenProvider* provider, std::size_t start, std::size_t end);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // ITextRangeProvider
    HRESULT STDMETHODCALLTYPE Clone(uia::ITextRangeProvider** result) override;
    HRESULT STDMETHODCALLTYPE Compare(uia::ITextRangeProvider* range, BOOL* result) override;
    HRESULT STDMETHODCALLTYPE CompareEndpoints(uia::TextPatternRangeEndpoint endpoint,
                                               uia::ITextRangeProvider* target,
                                               uia::TextPatternRangeEndpoint target_endpoint,
                                               int* result) override;
    HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(uia::TextUnit unit) override;
    HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value, BOOL backward,
                                            uia::ITextRangeProvider** result) override;
    HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignore_case,
                                       uia::ITextRangeProvider** result) override;
    HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute,
                                                VARIANT* result) override;
    HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** result) override;
    HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** result) override;
    HRESULT STDMETHODCALLTYPE GetText(int most, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE Move(uia::TextUnit unit, int count, int* moved) override;
    HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(uia::TextPatternRangeEndpoint endpoint,
                                                 uia::TextUnit unit, int count,
                                                 int* moved) override;
    HRESULT STDMETHODCALLTYPE
    MoveEndpointByRange(uia::TextPatternRangeEndpoint endpoint, uia::ITextRangeProvider* target,
                        uia::TextPatternRangeEndpoint target_endpoint) override;
    HRESULT STDMETHODCALLTYPE Select() override;
    HRESULT STDMETHODCALLTYPE AddToSelection() override;
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override;
    HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL align_to_top) override;
    HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** result) override;

private:
    ScreenRange(ScreenProvider* provider, std::size_t start, std::size_t end);
    ~ScreenRange();
    // The ends kept within `size`, the text's length now.
    void keep_within(std::size_t size);
    std::size_t& end_of(uia::TextPatternRangeEndpoint endpoint) {
        return endpoint == uia::TextPatternRangeEndpoint_Start ? start_ : end_;
    }

    std::atomic<ULONG> references_{1};
    ScreenProvider* provider_;
    std::size_t start_;
    std::size_t end_;
};

// The text unit that a reader's unit is read by here: a unit the screen has no such thing as
// is the next larger one it has (a format run is a word, a paragraph a line, a page the whole).
TextUnit unit_of(uia::TextUnit unit);

// An array of ranges, as the text pattern returns them; null when there is no memory.
SAFEARRAY* range_array(std::initializer_list<uia::ITextRangeProvider*> ranges);

}  // namespace console::win32
