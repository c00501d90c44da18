// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/hosts/win32/screen_accessible.h"

#include <utility>

#include "console/model/screen_text.h"

namespace console::win32 {

namespace {

// The object itself, the only one there is: it has no children.
bool is_self(const VARIANT& child) {
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

HRESULT no_text(BSTR* text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    return S_FALSE;
}

// The system's object for the window's client area does this, or the call has nothing to say.
template <typename Call>
HRESULT standard_or(IAccessible* standard, HRESULT otherwise, Call call) {
    return standard ? call(standard) : otherwise;
}

}  // namespace

ScreenAccessible* ScreenAccessible::create(std::shared_ptr<const ReaderSource> source) {
    return new ScreenAccessible(std::move(source));
}

ScreenAccessible::ScreenAccessible(std::shared_ptr<const ReaderSource> source)
    : source_(std::move(source)) {
    if (source_->window)
        CreateStdAccessibleObject(source_->window, OBJID_CLIENT, iid_accessible,
                                  reinterpret_cast<void**>(&standard_));
}

ScreenAccessible::~ScreenAccessible() {
    if (standard_) standard_->Release();
}

bool ScreenAccessible::focused() const {
    return source_->window && GetFocus() == source_->window;
}

HRESULT ScreenAccessible::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, iid_accessible)) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ScreenAccessible::AddRef() {
    return ++references_;
}

ULONG ScreenAccessible::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT ScreenAccessible::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT ScreenAccessible::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return E_NOTIMPL;
}

HRESULT ScreenAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT ScreenAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                 UINT*) {
    return E_NOTIMPL;
}

HRESULT ScreenAccessible::get_accParent(IDispatch** parent) {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    return standard_or(standard_, S_FALSE,
                       [&](IAccessible* s) { return s->get_accParent(parent); });
}

HRESULT ScreenAccessible::get_accChildCount(long* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT ScreenAccessible::get_accChild(VARIANT, IDispatch** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    return E_INVALIDARG;
}

HRESULT ScreenAccessible::get_accName(VARIANT child, BSTR* name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    if (!is_self(child)) return E_INVALIDARG;
    *name = SysAllocString(reader_name);
    return *name ? S_OK : E_OUTOFMEMORY;
}

HRESULT ScreenAccessible::get_accValue(VARIANT child, BSTR* value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (!is_self(child)) return E_INVALIDARG;
    if (source_->gone()) return CO_E_OBJNOTCONNECTED;
    const std::u16string text = utf16_of(source_->text());
    *value = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                               static_cast<UINT>(text.size()));
    return *value ? S_OK : E_OUTOFMEMORY;
}

HRESULT ScreenAccessible::get_accDescription(VARIANT, BSTR* description) {
    return no_text(description);
}

HRESULT ScreenAccessible::get_accRole(VARIANT child, VARIANT* role) {
    if (!role) return E_POINTER;
    VariantInit(role);
    if (!is_self(child)) return E_INVALIDARG;
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_TEXT;
    return S_OK;
}

HRESULT ScreenAccessible::get_accState(VARIANT child, VARIANT* state) {
    if (!state) return E_POINTER;
    VariantInit(state);
    if (!is_self(child)) return E_INVALIDARG;
    // The answers are typed as keys, not edited in the text: a reader reads it as it stands.
    state->vt = VT_I4;
    state->lVal =
        STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSABLE | (focused() ? STATE_SYSTEM_FOCUSED : 0);
    return S_OK;
}

HRESULT ScreenAccessible::get_accHelp(VARIANT, BSTR* help) {
    return no_text(help);
}

HRESULT ScreenAccessible::get_accHelpTopic(BSTR* file, VARIANT, long* topic) {
    if (topic) *topic = 0;
    return no_text(file);
}

HRESULT ScreenAccessible::get_accKeyboardShortcut(VARIANT, BSTR* shortcut) {
    return no_text(shortcut);
}

HRESULT ScreenAccessible::get_accFocus(VARIANT* focus) {
    if (!focus) return E_POINTER;
    VariantInit(focus);
    if (!focused()) return S_FALSE;
    focus->vt = VT_I4;
    focus->lVal = CHILDID_SELF;
    return S_OK;
}

HRESULT ScreenAccessible::get_accSelection(VARIANT* selection) {
    if (!selection) return E_POINTER;
    VariantInit(selection);
    return S_FALSE;
}

HRESULT ScreenAccessible::get_accDefaultAction(VARIANT, BSTR* action) {
    return no_text(action);
}

HRESULT ScreenAccessible::accSelect(long flags, VARIANT child) {
    return standard_or(standard_, S_FALSE,
                       [&](IAccessible* s) { return s->accSelect(flags, child); });
}

HRESULT ScreenAccessible::accLocation(long* left, long* top, long* width, long* height,
                                      VARIANT child) {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    return standard_or(standard_, S_FALSE, [&](IAccessible* s) {
        return s->accLocation(left, top, width, height, child);
    });
}

HRESULT ScreenAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
    if (!end) return E_POINTER;
    VariantInit(end);
    return standard_or(standard_, S_FALSE,
                       [&](IAccessible* s) { return s->accNavigate(direction, start, end); });
}

HRESULT ScreenAccessible::accHitTest(long left, long top, VARIANT* child) {
    if (!child) return E_POINTER;
    VariantInit(child);
    return standard_or(standard_, S_FALSE,
                       [&](IAccessible* s) { return s->accHitTest(left, top, child); });
}

HRESULT ScreenAccessible::accDoDefaultAction(VARIANT) {
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT ScreenAccessible::put_accName(VARIANT, BSTR) {
    return E_NOTIMPL;
}

HRESULT ScreenAccessible::put_accValue(VARIANT, BSTR) {
    return E_NOTIMPL;
}

}  // namespace console::win32
