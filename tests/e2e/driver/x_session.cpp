// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/driver/x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace e2e {

namespace {

// The windows the tests look at come and go (a message box closes under a capture, say); a
// failed request is a miss that the next event tries again, never the end of the test process.
int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

// Where the server offers no DAMAGE, nothing reports a drawing: the waits then look again
// this often.
constexpr auto slow_poll = 100ms;

constexpr long listened =
    StructureNotifyMask | SubstructureNotifyMask | PropertyChangeMask | FocusChangeMask;

}  // namespace

XSession::XSession(const std::string& display) {
    XSetErrorHandler(ignore_x_error);
    display_ = XOpenDisplay(display.c_str());
    if (!display_) throw std::runtime_error("cannot connect to " + display);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTest");
    damage_ = DamageWatch::available(display_);
    // The root first: a window created from now on is reported, and heard of in turn.
    listen(DefaultRootWindow(display_));
    XSync(display_, False);
    listen_below(DefaultRootWindow(display_));
    XSync(display_, False);
}

XSession::~XSession() {
    drawings_.clear();
    XCloseDisplay(display_);
}

void XSession::listen(Window window) {
    long mask = listened;
    if (key_presses_.count(window)) mask |= KeyPressMask;
    XSelectInput(display_, window, mask);
}

void XSession::listen_below(Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
        listen(children[i]);
        listen_below(children[i]);
    }
    if (children) XFree(children);
}

void XSession::handle(const XEvent& event) {
    switch (event.type) {
        case CreateNotify:
            listen(event.xcreatewindow.window);
            break;
        case ReparentNotify:
            listen(event.xreparent.window);
            break;
        case ConfigureNotify:
            configured_[event.xconfigure.window].push_back(
                {event.xconfigure.width, event.xconfigure.height});
            break;
        case KeyPress:
            if (const auto counted = key_presses_.find(event.xkey.window);
                counted != key_presses_.end())
                ++counted->second;
            break;
        default:
            break;
    }
}

void XSession::read_events() {
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        handle(event);
    }
}

bool XSession::await(const std::function<bool()>& done, Clock::time_point deadline,
                     const std::vector<int>& ends) {
    std::vector<int> fds = {ConnectionNumber(display_)};
    fds.insert(fds.end(), ends.begin(), ends.end());
    for (;;) {
        // One look per batch of events: whatever came while the last look was taken is in
        // Xlib's queue or on the connection now.
        read_events();
        if (done()) return true;
        if (XQLength(display_) > 0) continue;
        for (const int fd : ends)
            if (readable_now(fd)) return done();
        const auto until = damage_ ? deadline : std::min(deadline, Clock::now() + slow_poll);
        if (!wait_readable(fds, until) && Clock::now() >= deadline) return done();
    }
}

void XSession::watch_drawing(Window window) {
    if (!damage_ || drawings_.count(window)) return;
    drawings_[window] = std::make_unique<DamageWatch>(display_, window);
}

void XSession::forget_drawing(Window window) {
    drawings_.erase(window);
}

int XSession::key_presses(Window window) {
    if (!key_presses_.count(window)) {
        key_presses_[window] = 0;
        listen(window);
        XSync(display_, False);
    }
    read_events();
    return key_presses_[window];
}

std::string XSession::name_of(Window window) {
    // Read raw: a message box's WM_NAME may have the property type "UTF-8", which the usual
    // text-property calls refuse.
    for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const Atom atom = XInternAtom(display_, property, False);
        if (XGetWindowProperty(display_, window, atom, 0, 1024, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            data) {
            std::string name(reinterpret_cast<char*>(data), format == 8 ? count : 0);
            XFree(data);
            if (!name.empty()) return name;
        }
    }
    return {};
}

bool XSession::exists(Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display_, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

XWindowAttributes XSession::attributes(Window window) {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    return attributes;
}

bool XSession::has_size(Window window, int width, int height) {
    const XWindowAttributes a = attributes(window);
    return a.width == width && a.height == height;
}

std::optional<Window> XSession::search(Window under, const std::string& name) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, under, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        if (exists(children[i]) && name_of(children[i]) == name)
            found = children[i];
        else
            found = search(children[i], name);
    }
    if (children) XFree(children);
    return found;
}

std::optional<Window> XSession::find_window(const std::string& name) {
    return search(DefaultRootWindow(display_), name);
}

Window XSession::wait_window(const std::string& name, Clock::time_point deadline,
                             const std::vector<int>& ends) {
    std::optional<Window> found;
    if (!await([&] { return (found = find_window(name)).has_value(); }, deadline, ends))
        throw std::runtime_error("no window named \"" + name + "\" appeared");
    return *found;
}

bool XSession::root_has_window_manager() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    const bool present =
        XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        count == 1;
    if (data) XFree(data);
    return present;
}

std::vector<std::string> XSession::atom_names(Window window, const std::string& property) {
    std::vector<std::string> names;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, property.c_str(), False), 0,
                           1024, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long n = 0; n < count; ++n) {
            char* name = XGetAtomName(display_, atoms[n]);
            if (name) {
                names.emplace_back(name);
                XFree(name);
            }
        }
    }
    if (data) XFree(data);
    return names;
}

std::string XSession::property_bytes(Window window, const std::string& property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string bytes;
    if (XGetWindowProperty(display_, window, XInternAtom(display_, property.c_str(), False), 0,
                           1024, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        bytes.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    return bytes;
}

std::vector<long> XSession::cardinals(Window window, const std::string& property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    // Xlib hands 32-bit properties over as longs.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, property.c_str(), False), 0,
                           1 << 20, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32)
        values.assign(reinterpret_cast<const long*>(data),
                      reinterpret_cast<const long*>(data) + count);
    if (data) XFree(data);
    return values;
}

std::string XSession::describe_windows() {
    std::string text;
    const std::function<void(Window, int)> walk = [&](Window under, int depth) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, under, &root, &parent, &children, &count)) return;
        for (unsigned i = 0; i < count; ++i) {
            const XWindowAttributes a = attributes(children[i]);
            text += '\n';
            text += std::string(static_cast<std::size_t>(depth) * 2, ' ') +
                    std::to_string(children[i]) + " \"" + name_of(children[i]) + "\" " +
                    std::to_string(a.width) + "x" + std::to_string(a.height) +
                    (a.map_state == IsViewable   ? " viewable"
                     : a.map_state == IsUnmapped ? " unmapped"
                                                 : " unviewable");
            walk(children[i], depth + 1);
        }
        if (children) XFree(children);
    };
    walk(DefaultRootWindow(display_), 0);
    return text;
}

Window XSession::input_focus() {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus;
}

Point XSession::on_screen(Window window) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y};
}

bool XSession::focus(Window window) {
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
    // The server reports the change to every client that listens, the program among them,
    // in the order of its other events: FocusIn on the window.
    return await([&] { return input_focus() == window; });
}

bool XSession::focus_nowhere() {
    XSetInputFocus(display_, None, RevertToNone, CurrentTime);
    XSync(display_, False);
    return await([&] { return input_focus() == None; });
}

void XSession::hold(const std::string& key_name, bool down) {
    const KeySym symbol = XStringToKeysym(key_name.c_str());
    const unsigned code = symbol == NoSymbol ? 0u : XKeysymToKeycode(display_, symbol);
    if (code == 0) throw std::runtime_error("no key for " + key_name);
    press(code, down);
}

void XSession::press(unsigned keycode, bool down, bool synced) {
    XTestFakeKeyEvent(display_, keycode, down ? True : False, CurrentTime);
    if (synced) XSync(display_, False);
}

void XSession::stroke(const std::vector<unsigned>& modifiers, unsigned keycode, bool synced) {
    for (const unsigned modifier : modifiers) press(modifier, true, synced);
    press(keycode, true, synced);
    press(keycode, false, synced);
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) press(*m, false, synced);
}

void XSession::type(const std::string& text) {
    type(text, true);
}

void XSession::flood(const std::string& text) {
    type(text, false);
    XSync(display_, False);
}

void XSession::type(const std::string& text, bool synced) {
    for (const char c : text) {
        const KeySym symbol = c == '\t'   ? XK_Tab
                              : c == '\r' ? XK_Return
                                          : static_cast<KeySym>(static_cast<unsigned char>(c));
        if (!type_symbol(symbol, synced))
            throw std::runtime_error(std::string("no key of the layout types ") + c);
    }
}

bool XSession::type_letter(char32_t letter) {
    // The letter's keysym as the layouts name it: Latin-1's own, an older keysym of its own
    // (EuroSign for the euro), else the Unicode range.
    return type_symbol(xkb_utf32_to_keysym(static_cast<std::uint32_t>(letter)), true);
}

bool XSession::type_symbol(KeySym symbol, bool synced) {
    const unsigned shift = XKeysymToKeycode(display_, XK_Shift_L);
    const unsigned level3 = XKeysymToKeycode(display_, XK_ISO_Level3_Shift);
    const KeyCode code = XKeysymToKeycode(display_, symbol);
    if (code == 0) return false;
    int level = 0;
    while (level < 4 && XkbKeycodeToKeysym(display_, code, 0, level) != symbol) ++level;
    if (level == 4) return false;
    std::vector<unsigned> modifiers;
    if (level == 1 || level == 3) modifiers.push_back(shift);
    if (level >= 2) modifiers.push_back(level3);
    stroke(modifiers, code, synced);
    return true;
}

void XSession::key(const std::string& chord) {
    std::vector<unsigned> codes;
    std::size_t start = 0;
    while (start <= chord.size()) {
        const std::size_t plus = chord.find('+', start + 1);
        const std::string name =
            chord.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        const KeySym symbol = XStringToKeysym(name.c_str());
        const unsigned code = name == "AltGr"      ? keycode_named("RALT")
                              : symbol == NoSymbol ? 0u
                                                   : XKeysymToKeycode(display_, symbol);
        if (code == 0) throw std::runtime_error("no key for " + name);
        codes.push_back(code);
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    const unsigned last = codes.back();
    codes.pop_back();
    stroke(codes, last, true);
}

unsigned XSession::keycode_named(const char* key_name) {
    XkbDescPtr keyboard = XkbGetMap(display_, 0, XkbUseCoreKbd);
    if (keyboard && XkbGetNames(display_, XkbKeyNamesMask, keyboard) != Success) {
        XkbFreeKeyboard(keyboard, 0, True);
        keyboard = nullptr;
    }
    unsigned found = 0;
    if (keyboard && keyboard->names && keyboard->names->keys) {
        for (unsigned code = keyboard->min_key_code; code <= keyboard->max_key_code && !found;
             ++code)
            if (std::strncmp(keyboard->names->keys[code].name, key_name, XkbKeyNameLength) == 0)
                found = code;
    }
    if (keyboard) XkbFreeKeyboard(keyboard, 0, True);
    return found;
}

void XSession::point_at(Window window, int x, int y) {
    int root_x = 0, root_y = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &root_x, &root_y,
                          &child);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), root_x, root_y, CurrentTime);
    XSync(display_, False);
}

void XSession::click(Window window, int x, int y, int button) {
    point_at(window, x, y);
    press_button(button, true);
    press_button(button, false);
}

void XSession::press_button(int button, bool down) {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), down ? True : False, CurrentTime);
    XSync(display_, False);
}

void XSession::request_close(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

void XSession::kill_client(Window window) {
    XKillClient(display_, window);
    XSync(display_, False);
}

void XSession::leave_full_screen(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 0;  // Remove.
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[3] = 2;  // From a pager.
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display_, False);
}

bool XSession::was_sized(Window window, int width, int height) {
    read_events();
    const auto sizes = configured_.find(window);
    return sizes != configured_.end() && std::find(sizes->second.begin(), sizes->second.end(),
                                                   Point{width, height}) != sizes->second.end();
}

void XSession::forget_sizes(Window window) {
    read_events();
    configured_.erase(window);
}

bool XSession::resize(Window window, int width, int height) {
    forget_sizes(window);
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(display_, False);
    // The size asked for shows in a ConfigureNotify, however soon the program sets it back.
    return await([&] { return was_sized(window, width, height); });
}

void XSession::expose(int x, int y, int width, int height) {
    XSetWindowAttributes over{};
    over.override_redirect = True;
    over.background_pixel = WhitePixel(display_, DefaultScreen(display_));
    const Window cover =
        XCreateWindow(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect | CWBackPixel, &over);
    XMapRaised(display_, cover);
    XSync(display_, False);
    XDestroyWindow(display_, cover);
    XSync(display_, False);
}

Image XSession::capture(Window window) {
    Image image;
    const XWindowAttributes a = attributes(window);
    if (a.width <= 0 || a.map_state != IsViewable) return image;
    XImage* x = XGetImage(display_, window, 0, 0, static_cast<unsigned>(a.width),
                          static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!x) return image;
    image.width = a.width;
    image.height = a.height;
    image.pixels.resize(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
    const bool direct = x->bits_per_pixel == 32 && x->byte_order == LSBFirst &&
                        x->red_mask == 0xFF0000 && x->green_mask == 0xFF00 && x->blue_mask == 0xFF;
    for (int y = 0; y < a.height; ++y) {
        for (int px = 0; px < a.width; ++px) {
            std::uint32_t value = 0;
            if (direct)
                std::memcpy(&value, x->data + y * x->bytes_per_line + px * 4, 4);
            else
                value = static_cast<std::uint32_t>(XGetPixel(x, px, y));
            image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) +
                         static_cast<std::size_t>(px)] = value & 0xFFFFFF;
        }
    }
    XDestroyImage(x);
    return image;
}

}  // namespace e2e
