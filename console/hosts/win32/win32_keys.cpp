// SPDX-License-Identifier: GPL-2.0-or-later
// The one place where Windows' virtual keys become the PC keyboard's keys.
#include "console/hosts/win32/win32_keys.h"

#include <windows.h>

namespace console::win32 {

namespace {

struct Named {
    unsigned virtual_key;
    PcKey key;
};

// clang-format off
constexpr Named names[] = {
    {VK_RETURN, PcKey::enter},      {VK_BACK, PcKey::backspace},   {VK_TAB, PcKey::tab},
    {VK_ESCAPE, PcKey::escape},     {VK_SPACE, PcKey::space},
    {VK_F1, PcKey::f1},   {VK_F2, PcKey::f2},   {VK_F3, PcKey::f3},   {VK_F4, PcKey::f4},
    {VK_F5, PcKey::f5},   {VK_F6, PcKey::f6},   {VK_F7, PcKey::f7},   {VK_F8, PcKey::f8},
    {VK_F9, PcKey::f9},   {VK_F10, PcKey::f10}, {VK_F11, PcKey::f11}, {VK_F12, PcKey::f12},
    {VK_HOME, PcKey::home},         {VK_UP, PcKey::up},            {VK_PRIOR, PcKey::page_up},
    {VK_LEFT, PcKey::left},         {VK_RIGHT, PcKey::right},      {VK_END, PcKey::end},
    {VK_DOWN, PcKey::down},         {VK_NEXT, PcKey::page_down},   {VK_INSERT, PcKey::insert},
    {VK_DELETE, PcKey::del},        {VK_PAUSE, PcKey::pause},      {VK_SCROLL, PcKey::scroll_lock},
    {'A', PcKey::a}, {'B', PcKey::b}, {'C', PcKey::c}, {'D', PcKey::d}, {'E', PcKey::e},
    {'F', PcKey::f}, {'G', PcKey::g}, {'H', PcKey::h}, {'I', PcKey::i}, {'J', PcKey::j},
    {'K', PcKey::k}, {'L', PcKey::l}, {'M', PcKey::m}, {'N', PcKey::n}, {'O', PcKey::o},
    {'P', PcKey::p}, {'Q', PcKey::q}, {'R', PcKey::r}, {'S', PcKey::s}, {'T', PcKey::t},
    {'U', PcKey::u}, {'V', PcKey::v}, {'W', PcKey::w}, {'X', PcKey::x}, {'Y', PcKey::y},
    {'Z', PcKey::z},
    {'1', PcKey::digit_1}, {'2', PcKey::digit_2}, {'3', PcKey::digit_3}, {'4', PcKey::digit_4},
    {'5', PcKey::digit_5}, {'6', PcKey::digit_6}, {'7', PcKey::digit_7}, {'8', PcKey::digit_8},
    {'9', PcKey::digit_9}, {'0', PcKey::digit_0},
    {VK_OEM_MINUS, PcKey::minus},   {VK_OEM_PLUS, PcKey::equals},
    {VK_OEM_4, PcKey::left_bracket}, {VK_OEM_6, PcKey::right_bracket},
    {VK_OEM_5, PcKey::backslash},   {VK_OEM_1, PcKey::semicolon},  {VK_OEM_7, PcKey::quote},
    {VK_OEM_3, PcKey::backquote},   {VK_OEM_COMMA, PcKey::comma},  {VK_OEM_PERIOD, PcKey::period},
    {VK_OEM_2, PcKey::slash},
};
// clang-format on

}  // namespace

std::optional<PcKey> pc_key_of(unsigned virtual_key) {
    for (const Named& name : names)
        if (name.virtual_key == virtual_key) return name.key;
    return std::nullopt;
}

}  // namespace console::win32
