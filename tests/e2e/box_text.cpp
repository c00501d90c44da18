// SPDX-License-Identifier: GPL-2.0-or-later
#include "tests/e2e/box_text.h"

#include <X11/Xutil.h>

#include <clocale>
#include <stdexcept>
#include <string>

namespace e2e {

namespace {

// The pattern by which the message boxes choose their font set.
constexpr const char* box_fonts = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";

}  // namespace

BoxReader::BoxReader(XSession& x) : x_(x) {
    // The box picks its fonts in the locale of the environment; so does this reader, which
    // passes the same environment to the program.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "");
    char** missing = nullptr;
    int missing_count = 0;
    char* fallback = nullptr;
    fonts_ = XCreateFontSet(x_.display(), box_fonts, &missing, &missing_count, &fallback);
    if (missing) XFreeStringList(missing);
    std::setlocale(LC_ALL, before.c_str());
    if (!fonts_) throw std::runtime_error("no font set for message boxes (xfonts-base missing?)");
}

BoxReader::~BoxReader() {
    if (fonts_) XFreeFontSet(x_.display(), fonts_);
}

BoxReader::Mask BoxReader::draw(const std::string& text) {
    Display* d = x_.display();
    XRectangle ink{}, logical{};
    Xutf8TextExtents(fonts_, text.c_str(), static_cast<int>(text.size()), &ink, &logical);
    const int width = logical.width + 4, height = logical.height + 4;
    const Window root = DefaultRootWindow(d);
    const Pixmap pixmap =
        XCreatePixmap(d, root, static_cast<unsigned>(width), static_cast<unsigned>(height),
                      static_cast<unsigned>(DefaultDepth(d, DefaultScreen(d))));
    const GC gc = XCreateGC(d, pixmap, 0, nullptr);
    XSetForeground(d, gc, 0);
    XFillRectangle(d, pixmap, gc, 0, 0, static_cast<unsigned>(width),
                   static_cast<unsigned>(height));
    XSetForeground(d, gc, 0xFFFFFF);
    Xutf8DrawString(d, pixmap, fonts_, gc, 2, 2 - logical.y, text.c_str(),
                    static_cast<int>(text.size()));
    XImage* image = XGetImage(d, pixmap, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // Only the lit part counts, so that a neighbouring line never falls inside the mask.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (XGetPixel(image, x, y) != 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    Mask mask;
    if (right >= 0) {
        mask.width = right - left + 1;
        mask.height = bottom - top + 1;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) mask.ink.push_back(XGetPixel(image, x, y) != 0);
    }
    XDestroyImage(image);
    XFreeGC(d, gc);
    XFreePixmap(d, pixmap);
    return mask;
}

std::optional<Point> BoxReader::find(const Image& box, const std::string& text) {
    const Mask mask = draw(text);
    if (mask.width == 0) return std::nullopt;
    for (int top = 0; top + mask.height <= box.height; ++top) {
        for (int left = 0; left + mask.width <= box.width; ++left) {
            std::uint32_t ink = 0, paper = 0;
            bool have_ink = false, have_paper = false, fits = true;
            for (int y = 0; y < mask.height && fits; ++y) {
                for (int x = 0; x < mask.width && fits; ++x) {
                    const std::uint32_t pixel = box.at(left + x, top + y);
                    const bool lit = mask.ink[static_cast<std::size_t>(y * mask.width + x)];
                    std::uint32_t& colour = lit ? ink : paper;
                    bool& have = lit ? have_ink : have_paper;
                    if (!have) colour = pixel, have = true;
                    fits = pixel == colour && !(have_ink && have_paper && ink == paper);
                }
            }
            if (fits) return Point{left + mask.width / 2, top + mask.height / 2};
        }
    }
    return std::nullopt;
}

bool BoxReader::shows(Window box, const std::vector<std::string>& lines) {
    return wait_until(
        [&] {
            const Image image = x_.capture(box);
            int above = -1;
            for (const std::string& line : lines) {
                const auto at = find(image, line);
                if (!at || at->y <= above) return false;
                above = at->y;
            }
            return true;
        },
        patience);
}

std::string answer_box(XSession& x, const std::string& title, const std::vector<std::string>& lines,
                       bool yes) {
    std::optional<Window> box;
    if (!wait_until([&] { return (box = x.find_window(title)).has_value(); }))
        return "no box titled \"" + title + "\" appeared";
    BoxReader reader(x);
    if (!reader.shows(*box, lines)) {
        std::string text;
        for (const std::string& line : lines) text += "\n  " + line;
        return "the box \"" + title + "\" does not show:" + text;
    }
    if (yes) {
        // The box does not take the focus by itself.
        x.focus(*box);
        x.key("Return");
    } else {
        const auto no = reader.find(x.capture(*box), "No");
        if (!no) return "the box \"" + title + "\" has no No button";
        x.click(*box, no->x, no->y);
    }
    if (!wait_until([&] { return !x.exists(*box); }))
        return "the box \"" + title + "\" stayed open after its answer";
    return {};
}

}  // namespace e2e
