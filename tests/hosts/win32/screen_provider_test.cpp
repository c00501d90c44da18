// SPDX-License-Identifier: GPL-2.0-or-later
// The text screen as a screen reader reads it on Windows, through the providers' own
// interfaces, over a screen given without a window: the UI Automation element's name, type
// and text pattern, its ranges by character, word and line, the caret at the cursor; and the
// MSAA object's name, role and value.
#include "console/hosts/win32/screen_provider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "console/hosts/win32/screen_accessible.h"
#include "console/hosts/win32/screen_range.h"
#include "console/model/code_page.h"

namespace {

using console::TextScreen;
using console::win32::element_gone;
using console::win32::ReaderSource;
using console::win32::ScreenAccessible;
using console::win32::ScreenProvider;
namespace uia = console::win32::uia;

std::u16string taken(BSTR text) {
    std::u16string out =
        text ? std::u16string(reinterpret_cast<const char16_t*>(text), SysStringLen(text))
             : std::u16string();
    SysFreeString(text);
    return out;
}

std::u16string text_of(uia::ITextRangeProvider* range) {
    BSTR text = nullptr;
    EXPECT_EQ(range->GetText(-1, &text), S_OK);
    return taken(text);
}

// A reference released when it goes.
template <typename Interface>
class Held {
public:
    Held() = default;
    explicit Held(Interface* object) : object_(object) {}
    ~Held() {
        if (object_) object_->Release();
    }
    Held(Held&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    void reset() {
        if (object_) object_->Release();
        object_ = nullptr;
    }
    Interface* operator->() const { return object_; }
    Interface* get() const { return object_; }
    Interface** put() { return &object_; }

private:
    Interface* object_ = nullptr;
};

// The first question with "Ann Lee" typed, the cursor after it.
class ScreenProviderTest : public testing::Test {
protected:
    ScreenProviderTest() {
        screen_.print("Please enter your name? Ann Lee", false);
        screen_.show_cursor(true);
        source_->screen = &screen_;
        source_->page = &console::windows_1252_page();
    }

    Held<uia::ITextProvider> text_pattern() {
        Held<IUnknown> pattern;
        EXPECT_EQ(provider_->GetPatternProvider(UIA_TextPatternId, pattern.put()), S_OK);
        Held<uia::ITextProvider> text;
        EXPECT_NE(pattern.get(), nullptr);
        if (pattern.get()) {
            EXPECT_EQ(pattern->QueryInterface(uia::iid_text_provider,
                                              reinterpret_cast<void**>(text.put())),
                      S_OK);
        }
        return text;
    }
    // A caret at the text's start.
    Held<uia::ITextRangeProvider> at_start() {
        Held<uia::ITextProvider> text = text_pattern();
        uia::ITextRangeProvider* range = nullptr;
        EXPECT_EQ(text->get_DocumentRange(&range), S_OK);
        EXPECT_EQ(range->MoveEndpointByRange(uia::TextPatternRangeEndpoint_End, range,
                                             uia::TextPatternRangeEndpoint_Start),
                  S_OK);
        return Held<uia::ITextRangeProvider>(range);
    }

    TextScreen screen_;
    std::shared_ptr<ReaderSource> source_ = std::make_shared<ReaderSource>();
    Held<ScreenProvider> provider_{ScreenProvider::create(source_)};
    const std::u16string row_1 = u"Please enter your name? Ann Lee";
    const std::u16string whole = row_1 + std::u16string(24, u'\n');
};

TEST_F(ScreenProviderTest, TheElementIsADocumentNamedLikeTheWindowWithTheTextPattern) {
    VARIANT name, type;
    ASSERT_EQ(provider_->GetPropertyValue(UIA_NamePropertyId, &name), S_OK);
    ASSERT_EQ(name.vt, VT_BSTR);
    EXPECT_EQ(taken(name.bstrVal), u"Untitled");
    ASSERT_EQ(provider_->GetPropertyValue(UIA_ControlTypePropertyId, &type), S_OK);
    ASSERT_EQ(type.vt, VT_I4);
    EXPECT_EQ(type.lVal, 50030) << "UIA_DocumentControlTypeId";

    ProviderOptions options{};
    ASSERT_EQ(provider_->get_ProviderOptions(&options), S_OK);
    EXPECT_TRUE(options & ProviderOptions_ServerSideProvider);
    EXPECT_TRUE(options & ProviderOptions_UseComThreading);

    EXPECT_NE(text_pattern().get(), nullptr);
    Held<IUnknown> other;
    EXPECT_EQ(provider_->GetPatternProvider(UIA_ValuePatternId, other.put()), S_OK);
    EXPECT_EQ(other.get(), nullptr) << "no pattern but the text";
    void* none = &other;
    EXPECT_EQ(provider_->QueryInterface(IID_IDispatch, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
}

TEST_F(ScreenProviderTest, TheDocumentRangeIsTheReaderTextAndTheCaretIsAtTheCursor) {
    Held<uia::ITextProvider> text = text_pattern();
    Held<uia::ITextRangeProvider> document;
    ASSERT_EQ(text->get_DocumentRange(document.put()), S_OK);
    EXPECT_EQ(text_of(document.get()), whole);

    SAFEARRAY* selection = nullptr;
    ASSERT_EQ(text->GetSelection(&selection), S_OK);
    ASSERT_EQ(selection->rgsabound[0].cElements, 1u);
    LONG index = 0;
    IUnknown* element = nullptr;
    ASSERT_EQ(SafeArrayGetElement(selection, &index, &element), S_OK);
    SafeArrayDestroy(selection);
    Held<uia::ITextRangeProvider> caret;
    ASSERT_EQ(element->QueryInterface(uia::iid_text_range_provider,
                                      reinterpret_cast<void**>(caret.put())),
              S_OK);
    element->Release();
    EXPECT_EQ(text_of(caret.get()), u"") << "a caret spans no text";

    // The text before the caret is the first row's: the caret's offset is 31.
    ASSERT_EQ(document->MoveEndpointByRange(uia::TextPatternRangeEndpoint_End, caret.get(),
                                            uia::TextPatternRangeEndpoint_Start),
              S_OK);
    EXPECT_EQ(text_of(document.get()), row_1);
    int order = 0;
    ASSERT_EQ(caret->CompareEndpoints(uia::TextPatternRangeEndpoint_Start, document.get(),
                                      uia::TextPatternRangeEndpoint_End, &order),
              S_OK);
    EXPECT_EQ(order, 0);
}

TEST_F(ScreenProviderTest, ARangeMovesAndExpandsByCharacterWordAndLine) {
    struct Row {
        const char* what;
        uia::TextUnit unit;
        int moves;
        int moved;
        std::u16string expected;
    };
    const Row rows[] = {
        {"the eighth character", uia::TextUnit_Character, 7, 7, u"e"},
        {"the first word with its blank", uia::TextUnit_Word, 0, 0, u"Please "},
        {"the answer's first word", uia::TextUnit_Word, 4, 4, u"Ann "},
        {"the row's last word with its line feed", uia::TextUnit_Word, 5, 5, u"Lee\n"},
        {"the first row", uia::TextUnit_Line, 0, 0, row_1 + u"\n"},
        {"the second row, empty", uia::TextUnit_Line, 1, 1, u"\n"},
        {"a paragraph is a row", uia::TextUnit_Paragraph, 0, 0, row_1 + u"\n"},
        {"a format run is a word", uia::TextUnit_Format, 1, 1, u"enter "},
        {"a page is the whole screen", uia::TextUnit_Page, 0, 0, whole},
        {"25 rows: 24 moves to the last", uia::TextUnit_Line, 30, 24, u"\n"},
    };
    for (const Row& row : rows) {
        Held<uia::ITextRangeProvider> range = at_start();
        int moved = -1;
        ASSERT_EQ(range->Move(row.unit, row.moves, &moved), S_OK) << row.what;
        EXPECT_EQ(moved, row.moved) << row.what;
        ASSERT_EQ(range->ExpandToEnclosingUnit(row.unit), S_OK) << row.what;
        EXPECT_EQ(text_of(range.get()), row.expected) << row.what;
    }
}

TEST_F(ScreenProviderTest, AWordRangeMovesBackAndItsEndsMoveByUnits) {
    Held<uia::ITextRangeProvider> range = at_start();
    int moved = 0;
    ASSERT_EQ(range->Move(uia::TextUnit_Word, 4, &moved), S_OK);
    ASSERT_EQ(range->ExpandToEnclosingUnit(uia::TextUnit_Word), S_OK);
    ASSERT_EQ(range->Move(uia::TextUnit_Word, -1, &moved), S_OK);
    EXPECT_EQ(moved, -1);
    EXPECT_EQ(text_of(range.get()), u"name? ");
    ASSERT_EQ(
        range->MoveEndpointByUnit(uia::TextPatternRangeEndpoint_End, uia::TextUnit_Word, 2, &moved),
        S_OK);
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(text_of(range.get()), u"name? Ann Lee\n");
    // A start moved past the end takes the end along.
    ASSERT_EQ(range->MoveEndpointByUnit(uia::TextPatternRangeEndpoint_Start, uia::TextUnit_Line, 2,
                                        &moved),
              S_OK);
    EXPECT_EQ(text_of(range.get()), u"");
}

TEST_F(ScreenProviderTest, FindTextFindsTheAnswerWhateverItsCase) {
    Held<uia::ITextProvider> text = text_pattern();
    Held<uia::ITextRangeProvider> document;
    ASSERT_EQ(text->get_DocumentRange(document.put()), S_OK);
    const BSTR sought = SysAllocString(L"ann");
    Held<uia::ITextRangeProvider> found, exact;
    ASSERT_EQ(document->FindText(sought, FALSE, TRUE, found.put()), S_OK);
    ASSERT_EQ(document->FindText(sought, FALSE, FALSE, exact.put()), S_OK);
    SysFreeString(sought);
    ASSERT_NE(found.get(), nullptr);
    EXPECT_EQ(text_of(found.get()), u"Ann");
    EXPECT_EQ(exact.get(), nullptr) << "with case, there is no \"ann\"";
}

TEST_F(ScreenProviderTest, ARangeFollowsTheScreenAndAGoneWindowsElementIsNotThere) {
    // Given a range over the whole of the first row
    Held<uia::ITextRangeProvider> range = at_start();
    ASSERT_EQ(range->ExpandToEnclosingUnit(uia::TextUnit_Line), S_OK);

    // When the screen is cleared, then when the window is gone
    screen_ = TextScreen();
    const std::u16string cleared = text_of(range.get());
    source_->screen = nullptr;
    BSTR text = nullptr;
    const HRESULT after = range->GetText(-1, &text);

    // Then the range holds what is left of the text, and then nothing is there
    EXPECT_EQ(cleared, u"\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
    EXPECT_EQ(after, element_gone);
    EXPECT_EQ(text, nullptr);
    VARIANT name;
    EXPECT_EQ(provider_->GetPropertyValue(UIA_NamePropertyId, &name), element_gone);
}

TEST_F(ScreenProviderTest, RangesHoldTheirProviderUntilTheyGo) {
    // Given the provider's own reference and one more
    EXPECT_EQ(provider_->AddRef(), 2u);

    // When a range is made and let go
    Held<uia::ITextProvider> text = text_pattern();
    uia::ITextRangeProvider* range = nullptr;
    ASSERT_EQ(text->get_DocumentRange(&range), S_OK);
    const ULONG with_range = provider_->AddRef();
    provider_->Release();
    EXPECT_EQ(range->Release(), 0u);

    // Then the pattern held one reference and the range another, and both are given back
    EXPECT_EQ(with_range, 5u);
    text.reset();
    EXPECT_EQ(provider_->Release(), 1u);
}

TEST_F(ScreenProviderTest, TheMsaaObjectIsAReadOnlyTextWhoseValueIsTheScreen) {
    Held<ScreenAccessible> accessible(ScreenAccessible::create(source_));
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr, value = nullptr;
    ASSERT_EQ(accessible->get_accName(self, &name), S_OK);
    EXPECT_EQ(taken(name), u"Untitled");
    ASSERT_EQ(accessible->get_accValue(self, &value), S_OK);
    EXPECT_EQ(taken(value), whole);
    VARIANT role, state;
    ASSERT_EQ(accessible->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);
    ASSERT_EQ(accessible->get_accState(self, &state), S_OK);
    EXPECT_TRUE(state.lVal & STATE_SYSTEM_READONLY);
    EXPECT_FALSE(state.lVal & STATE_SYSTEM_FOCUSED) << "no window, no focus";
    long children = -1;
    ASSERT_EQ(accessible->get_accChildCount(&children), S_OK);
    EXPECT_EQ(children, 0);
    VARIANT child;
    child.vt = VT_I4;
    child.lVal = 1;
    EXPECT_EQ(accessible->get_accName(child, &name), E_INVALIDARG);
}

}  // namespace
