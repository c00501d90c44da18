// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/win32/screen_provider.h"

#include <utility>

#include "console/hosts/win32/screen_range.h"
#include "console/model/reader_text.h"
#include "console/model/text_units.h"

namespace console::win32 {

std::u32string ReaderSource::text() const {
    return gone() ? std::u32string() : reader_text(*screen, *page);
}

ScreenProvider* ScreenProvider::create(std::shared_ptr<const ReaderSource> source) {
    return new ScreenProvider(std::move(source));
}

ScreenProvider::ScreenProvider(std::shared_ptr<const ReaderSource> source)
    : source_(std::move(source)) {}

HRESULT ScreenProvider::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IRawElementProviderSimple))
        *object = static_cast<IRawElementProviderSimple*>(this);
    else if (IsEqualIID(iid, uia::iid_text_provider))
        *object = static_cast<uia::ITextProvider*>(this);
    else
        *object = nullptr;
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG ScreenProvider::AddRef() {
    return ++references_;
}

ULONG ScreenProvider::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT ScreenProvider::get_ProviderOptions(ProviderOptions* options) {
    if (!options) return E_POINTER;
    // Called by COM's rules: in the window thread's apartment, on the window thread, where the
    // screen it reads is kept.
    *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider |
                                            ProviderOptions_UseComThreading);
    return S_OK;
}

HRESULT ScreenProvider::GetPatternProvider(PATTERNID pattern, IUnknown** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (source_->gone()) return element_gone;
    if (pattern == UIA_TextPatternId) {
        *result = static_cast<uia::ITextProvider*>(this);
        AddRef();
    }
    return S_OK;
}

HRESULT ScreenProvider::GetPropertyValue(PROPERTYID property, VARIANT* result) {
    if (!result) return E_POINTER;
    VariantInit(result);
    if (source_->gone()) return element_gone;
    switch (property) {
        case UIA_ControlTypePropertyId:
            result->vt = VT_I4;
            result->lVal = uia::document_control_type;
            break;
        case UIA_NamePropertyId:
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocString(reader_name);
            break;
        case UIA_HasKeyboardFocusPropertyId:
            // The screen has the keyboard whenever its window has it.
            result->vt = VT_BOOL;
            result->boolVal =
                source_->window && GetFocus() == source_->window ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case UIA_IsKeyboardFocusablePropertyId:
        case UIA_IsTextPatternAvailablePropertyId:
            result->vt = VT_BOOL;
            result->boolVal = VARIANT_TRUE;
            break;
        default:
            break;
    }
    return S_OK;
}

HRESULT ScreenProvider::get_HostRawElementProvider(IRawElementProviderSimple** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    // The window's own element, which gives the element its place and size on the desktop.
    const auto host = uia::functions().host_provider_from_hwnd;
    if (source_->window && host) return host(source_->window, result);
    return S_OK;
}

HRESULT ScreenProvider::GetSelection(SAFEARRAY** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (source_->gone()) return element_gone;
    // The selection a reader sees is the caret, where the cursor waits for the answer's keys;
    // without a cursor there is none.
    const std::optional<std::size_t> caret = caret_offset(*source_->screen, *source_->page);
    if (!caret) {
        *result = range_array({});
    } else {
        ScreenRange* range = ScreenRange::create(this, *caret, *caret);
        *result = range_array({range});
        range->Release();
    }
    return *result ? S_OK : E_OUTOFMEMORY;
}

HRESULT ScreenProvider::GetVisibleRanges(SAFEARRAY** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (source_->gone()) return element_gone;
    // The whole screen is always in view.
    ScreenRange* range = ScreenRange::create(this, 0, source_->text().size());
    *result = range_array({range});
    range->Release();
    return *result ? S_OK : E_OUTOFMEMORY;
}

HRESULT ScreenProvider::RangeFromChild(IRawElementProviderSimple*,
                                       uia::ITextRangeProvider** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    return E_INVALIDARG;  // The screen has no elements inside it.
}

HRESULT ScreenProvider::RangeFromPoint(uia::UiaPoint point, uia::ITextRangeProvider** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (source_->gone() || !source_->window) return element_gone;
    POINT client{static_cast<LONG>(point.x), static_cast<LONG>(point.y)};
    ScreenToClient(source_->window, &client);
    const std::u32string text = source_->text();
    std::size_t at = 0;
    if (const std::optional<CellPoint> cell = cell_at(source_->placement, client.x, client.y))
        at = offset_of_cell(text, cell->row, cell->column);
    else if (client.y >= source_->placement.top)
        at = text.size();  // Below or beside the picture: the nearest end.
    *result = ScreenRange::create(this, at, at);
    return S_OK;
}

HRESULT ScreenProvider::get_DocumentRange(uia::ITextRangeProvider** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (source_->gone()) return element_gone;
    *result = ScreenRange::create(this, 0, source_->text().size());
    return S_OK;
}

HRESULT ScreenProvider::get_SupportedTextSelection(uia::SupportedTextSelection* result) {
    if (!result) return E_POINTER;
    *result = uia::SupportedTextSelection_Single;
    return S_OK;
}

}  // namespace console::win32
