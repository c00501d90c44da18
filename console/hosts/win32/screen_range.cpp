// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/win32/screen_range.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "console/model/paste_text.h"
#include "console/model/picture.h"
#include "console/model/screen_text.h"

namespace console::win32 {

namespace {

// Asked of a range that a reader hands back, to find the range of this program behind it; no
// other object answers it.
constexpr IID iid_screen_range = {
    0x6c1f2a57, 0x0d3e, 0x4b8a, {0x9e, 0x41, 0x27, 0xc5, 0x8d, 0x13, 0xa6, 0x02}};

// The text pattern's error for what a single selection cannot do (UIA_E_INVALIDOPERATION).
const HRESULT invalid_operation = static_cast<HRESULT>(0x80131509);

// The range of this program behind `range`, a reference of its own; null for another's.
ScreenRange* ours(uia::ITextRangeProvider* range) {
    void* found = nullptr;
    if (!range || FAILED(range->QueryInterface(iid_screen_range, &found))) return nullptr;
    return static_cast<ScreenRange*>(found);
}

std::u32string folded(std::u32string text) {
    for (char32_t& c : text)
        if (c < 0x10000) c = static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
    return text;
}

}  // namespace

TextUnit unit_of(uia::TextUnit unit) {
    switch (unit) {
        case uia::TextUnit_Character:
            return TextUnit::character;
        case uia::TextUnit_Format:
        case uia::TextUnit_Word:
            return TextUnit::word;
        case uia::TextUnit_Line:
        case uia::TextUnit_Paragraph:
            return TextUnit::line;
        case uia::TextUnit_Page:
        case uia::TextUnit_Document:
            break;
    }
    return TextUnit::document;
}

SAFEARRAY* range_array(std::initializer_list<uia::ITextRangeProvider*> ranges) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(ranges.size()));
    if (!array) return nullptr;
    LONG index = 0;
    for (uia::ITextRangeProvider* range : ranges) {
        // The array takes a reference of its own.
        if (FAILED(SafeArrayPutElement(array, &index, static_cast<IUnknown*>(range)))) {
            SafeArrayDestroy(array);
            return nullptr;
        }
        ++index;
    }
    return array;
}

ScreenRange* ScreenRange::create(ScreenProvider* provider, std::size_t start, std::size_t end) {
    return new ScreenRange(provider, start, end);
}

ScreenRange::ScreenRange(ScreenProvider* provider, std::size_t start, std::size_t end)
    : provider_(provider), start_(std::min(start, end)), end_(std::max(start, end)) {
    provider_->AddRef();
}

ScreenRange::~ScreenRange() {
    provider_->Release();
}

HRESULT ScreenRange::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, uia::iid_text_range_provider) ||
        IsEqualIID(iid, iid_screen_range)) {
        *object = this;
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ScreenRange::AddRef() {
    return ++references_;
}

ULONG ScreenRange::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

void ScreenRange::keep_within(std::size_t size) {
    start_ = std::min(start_, size);
    end_ = std::min(end_, size);
}

HRESULT ScreenRange::Clone(uia::ITextRangeProvider** result) {
    if (!result) return E_POINTER;
    *result = create(provider_, start_, end_);
    return S_OK;
}

HRESULT ScreenRange::Compare(uia::ITextRangeProvider* range, BOOL* result) {
    if (!result) return E_POINTER;
    ScreenRange* other = ours(range);
    *result = other && other->start_ == start_ && other->end_ == end_;
    if (other) other->Release();
    return S_OK;
}

HRESULT ScreenRange::CompareEndpoints(uia::TextPatternRangeEndpoint endpoint,
                                      uia::ITextRangeProvider* target,
                                      uia::TextPatternRangeEndpoint target_endpoint, int* result) {
    if (!result) return E_POINTER;
    ScreenRange* other = ours(target);
    if (!other) return E_INVALIDARG;
    const std::size_t here = end_of(endpoint), there = other->end_of(target_endpoint);
    *result = here < there ? -1 : here > there ? 1 : 0;
    other->Release();
    return S_OK;
}

HRESULT ScreenRange::ExpandToEnclosingUnit(uia::TextUnit unit) {
    if (provider_->source().gone()) return element_gone;
    const std::u32string text = provider_->source().text();
    keep_within(text.size());
    const TextSpan span = enclosing_unit(text, start_, unit_of(unit));
    start_ = span.start;
    end_ = span.end;
    return S_OK;
}

HRESULT ScreenRange::FindAttribute(TEXTATTRIBUTEID, VARIANT, BOOL,
                                   uia::ITextRangeProvider** result) {
    if (!result) return E_POINTER;
    *result = nullptr;  // The screen's text carries no attributes a reader asks for.
    return S_OK;
}

HRESULT ScreenRange::FindText(BSTR text, BOOL backward, BOOL ignore_case,
                              uia::ITextRangeProvider** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!text) return E_INVALIDARG;
    if (provider_->source().gone()) return element_gone;
    const std::u32string whole = provider_->source().text();
    keep_within(whole.size());
    std::u32string here = whole.substr(start_, end_ - start_);
    std::u32string sought = decode_utf16(
        std::u16string_view(reinterpret_cast<const char16_t*>(text), SysStringLen(text)));
    if (sought.empty()) return S_OK;
    if (ignore_case) {
        here = folded(std::move(here));
        sought = folded(std::move(sought));
    }
    const std::size_t found = backward ? here.rfind(sought) : here.find(sought);
    if (found != std::u32string::npos)
        *result = create(provider_, start_ + found, start_ + found + sought.size());
    return S_OK;
}

HRESULT ScreenRange::GetAttributeValue(TEXTATTRIBUTEID, VARIANT* result) {
    if (!result) return E_POINTER;
    VariantInit(result);
    // No attribute is one the screen's text has: the value that says so, where the system has
    // it.
    if (const auto not_supported = uia::functions().reserved_not_supported_value) {
        IUnknown* value = nullptr;
        if (SUCCEEDED(not_supported(&value)) && value) {
            result->vt = VT_UNKNOWN;
            result->punkVal = value;
        }
    }
    return S_OK;
}

HRESULT ScreenRange::GetBoundingRectangles(SAFEARRAY** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    const ReaderSource& source = provider_->source();
    if (source.gone()) return element_gone;
    const std::u32string text = source.text();
    keep_within(text.size());
    // Each row's part of the range, where the window shows it on the desktop; a caret is a
    // rectangle of no width before its cell.
    std::vector<double> sides;
    POINT origin{0, 0};
    if (source.window) ClientToScreen(source.window, &origin);
    const int factor = source.placement.factor;
    const auto add = [&](TextCell first, int columns) {
        sides.push_back(origin.x + source.placement.left +
                        (first.column - 1) * cell_width * factor);
        sides.push_back(origin.y + source.placement.top + (first.row - 1) * cell_height * factor);
        sides.push_back(columns * cell_width * factor);
        sides.push_back(cell_height * factor);
    };
    if (source.window && start_ == end_) {
        add(cell_of_offset(text, start_), 0);
    } else if (source.window) {
        for (std::size_t at = start_; at < end_;) {
            const std::size_t feed = text.find(U'\n', at);
            const std::size_t line_end =
                std::min(feed == std::u32string::npos ? text.size() : feed, end_);
            if (line_end > at) add(cell_of_offset(text, at), static_cast<int>(line_end - at));
            at = line_end + 1;
        }
    }
    SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(sides.size()));
    if (!array) return E_OUTOFMEMORY;
    for (LONG index = 0; index < static_cast<LONG>(sides.size()); ++index)
        SafeArrayPutElement(array, &index, &sides[static_cast<std::size_t>(index)]);
    *result = array;
    return S_OK;
}

HRESULT ScreenRange::GetEnclosingElement(IRawElementProviderSimple** result) {
    if (!result) return E_POINTER;
    *result = provider_;
    provider_->AddRef();
    return S_OK;
}

HRESULT ScreenRange::GetText(int most, BSTR* result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (provider_->source().gone()) return element_gone;
    const std::u32string text = provider_->source().text();
    keep_within(text.size());
    std::u16string units = utf16_of(std::u32string_view(text).substr(start_, end_ - start_));
    if (most >= 0 && units.size() > static_cast<std::size_t>(most))
        units.resize(static_cast<std::size_t>(most));
    *result = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(units.data()),
                                static_cast<UINT>(units.size()));
    return *result ? S_OK : E_OUTOFMEMORY;
}

HRESULT ScreenRange::Move(uia::TextUnit unit, int count, int* moved) {
    if (!moved) return E_POINTER;
    *moved = 0;
    if (provider_->source().gone()) return element_gone;
    const std::u32string text = provider_->source().text();
    keep_within(text.size());
    const TextUnit by = unit_of(unit);
    const bool degenerate = start_ == end_;
    // A range that spans text moves as the unit that holds its start; a caret moves alone,
    // and may come to rest at the text's end.
    std::size_t at = degenerate ? start_ : enclosing_unit(text, start_, by).start;
    for (; *moved < count; ++*moved) {
        const std::size_t next = next_boundary(text, at, by);
        if (next == at || (!degenerate && next >= text.size())) break;
        at = next;
    }
    for (; *moved > count && at > 0; --*moved) at = previous_boundary(text, at, by);
    start_ = at;
    end_ = degenerate ? at : next_boundary(text, at, by);
    return S_OK;
}

HRESULT ScreenRange::MoveEndpointByUnit(uia::TextPatternRangeEndpoint endpoint, uia::TextUnit unit,
                                        int count, int* moved) {
    if (!moved) return E_POINTER;
    *moved = 0;
    if (provider_->source().gone()) return element_gone;
    const std::u32string text = provider_->source().text();
    keep_within(text.size());
    const TextUnit by = unit_of(unit);
    std::size_t& end = end_of(endpoint);
    for (; *moved < count && end < text.size(); ++*moved) end = next_boundary(text, end, by);
    for (; *moved > count && end > 0; --*moved) end = previous_boundary(text, end, by);
    // An end moved past the other takes it along.
    if (start_ > end_) (endpoint == uia::TextPatternRangeEndpoint_Start ? end_ : start_) = end;
    return S_OK;
}

HRESULT ScreenRange::MoveEndpointByRange(uia::TextPatternRangeEndpoint endpoint,
                                         uia::ITextRangeProvider* target,
                                         uia::TextPatternRangeEndpoint target_endpoint) {
    ScreenRange* other = ours(target);
    if (!other) return E_INVALIDARG;
    std::size_t& end = end_of(endpoint);
    end = other->end_of(target_endpoint);
    other->Release();
    if (start_ > end_) (endpoint == uia::TextPatternRangeEndpoint_Start ? end_ : start_) = end;
    return S_OK;
}

HRESULT ScreenRange::Select() {
    // The caret is the program's, where its cursor waits: a reader cannot move it, and the
    // screen has no other selection to give it.
    return S_OK;
}

HRESULT ScreenRange::AddToSelection() {
    return invalid_operation;
}

HRESULT ScreenRange::RemoveFromSelection() {
    return invalid_operation;
}

HRESULT ScreenRange::ScrollIntoView(BOOL) {
    return S_OK;  // The whole screen is always in view.
}

HRESULT ScreenRange::GetChildren(SAFEARRAY** result) {
    if (!result) return E_POINTER;
    *result = range_array({});
    return *result ? S_OK : E_OUTOFMEMORY;
}

}  // namespace console::win32
