// SPDX-License-Identifier: GPL-2.0-or-later
// The floor of the bench: the least an X client can do to echo a key. One thread, no toolkit;
// per key press one read of the X connection, one drawing request (a block in the key's cell
// of an 80x25 grid of 8x16 cells) and a flush. Enter moves to the next row. Its window is
// named "floor"; its first frame is a block in the last cell, drawn when the window is first
// exposed.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int columns = 80;
constexpr int rows = 25;
constexpr xcb_keysym_t return_keysym = 0xFF0D;

// The keycode whose first keysym is Return, read once before any key comes.
xcb_keycode_t return_key(xcb_connection_t* c, const xcb_setup_t* setup) {
    xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
        c,
        xcb_get_keyboard_mapping(
            c, setup->min_keycode,
            static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
        nullptr);
    xcb_keycode_t found = 0;
    if (mapping) {
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
        for (int key = setup->min_keycode; key <= setup->max_keycode && !found; ++key)
            if (symbols[(key - setup->min_keycode) * mapping->keysyms_per_keycode] == return_keysym)
                found = static_cast<xcb_keycode_t>(key);
        std::free(mapping);
    }
    return found;
}

// The block that stands for a character in its cell: not the whole cell, so that the cell
// shows two colours as a glyph does.
xcb_rectangle_t block(int row, int column) {
    return {static_cast<std::int16_t>((column - 1) * 8 + 1),
            static_cast<std::int16_t>((row - 1) * 16 + 2), 6, 10};
}

}  // namespace

int main() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "floor_client: no X server\n");
        return 1;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t window_values[] = {screen->black_pixel,
                                           XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, columns * 8, rows * 16,
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, window_values);
    const char name[] = "floor";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof name - 1, name);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    const std::uint32_t gc_values[] = {0xAAAAAA, 0};
    xcb_create_gc(c, gc, window, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, gc_values);
    xcb_map_window(c, window);
    const xcb_keycode_t enter = return_key(c, setup);

    int row = 1, column = 1;
    bool shown = false;
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const std::uint8_t type = event->response_type & 0x7F;
        if (type == XCB_EXPOSE && !shown) {
            shown = true;
            const xcb_rectangle_t last = block(rows, columns);
            xcb_poly_fill_rectangle(c, window, gc, 1, &last);
            xcb_flush(c);
        } else if (type == XCB_KEY_PRESS) {
            const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
            if (key->detail == enter) {
                row = row % (rows - 1) + 1;
                column = 1;
            } else {
                const xcb_rectangle_t cell = block(row, column);
                xcb_poly_fill_rectangle(c, window, gc, 1, &cell);
                xcb_flush(c);
                column = column % columns + 1;
            }
        }
        std::free(event);
    }
    xcb_disconnect(c);
    return 0;
}
