// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows program as a Windows desktop meets it, under Wine: the .exe's own icon, version
// and manifest; the window's icon; a denser screen; log-offs that go on or are cancelled; a
// page name that names a device; and a Ctrl+Alt key that types nothing.
#include <X11/Xatom.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "console/model/picture.h"
#include "support/skip.h"
#include "tests/e2e/wine/prefix_density.h"
#include "tests/e2e/wine/wine_run.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

using namespace program_texts;

class WineDesktop : public testing::Test {
protected:
    void SetUp() override {
        if (windows_program().empty() || wine_prefix().empty())
            SKIP_OR_FAIL_IN_CI("scripts/test-windows names the .exe and the Wine prefix");
    }
};

// Whether the build machine has the tools that read the .exe's resources.
std::string missing_tools() {
    for (const char* tool : {"wrestool", "icotool", "xmllint"}) {
        Child which({"sh", "-c", std::string("command -v ") + tool}, {}, "/");
        if (which.wait_exit() != 0) return tool;
    }
    return {};
}

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// What a command of the build machine printed, and whether it succeeded.
struct Output {
    bool ok = false;
    std::string text;
};

Output run_tool(const std::string& command, const TempFolder& scratch) {
    const auto out = scratch.path() / "tool-output";
    Child child({"sh", "-c", command + " >" + quoted(out.string())}, {}, scratch.path(),
                scratch.path() / "tool-errors");
    const auto code = child.wait_exit();
    return {code == 0, read_file(out)};
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The value of the version resource's string `key`: its UTF-16 name, the padding, its value.
std::string version_string(const std::string& resource, const std::string& key) {
    std::u16string units(resource.size() / 2, u'\0');
    std::memcpy(units.data(), resource.data(), units.size() * 2);
    const std::u16string name(key.begin(), key.end());
    auto at = units.find(name + u'\0');
    if (at == std::u16string::npos) return "(no " + key + ")";
    at += name.size() + 1;
    while (at < units.size() && units[at] == u'\0') ++at;
    std::string value;
    for (; at < units.size() && units[at] != u'\0'; ++at) value += static_cast<char>(units[at]);
    return value;
}

// The fixed part's file version, "major.minor.patch.build".
std::string fixed_file_version(const std::string& resource) {
    const std::string signature("\xBD\x04\xEF\xFE", 4);
    const auto at = resource.find(signature);
    if (at == std::string::npos || at + 16 > resource.size()) return "(no fixed part)";
    const auto word = [&](std::size_t offset) {
        std::uint32_t value = 0;
        std::memcpy(&value, resource.data() + at + offset, 4);
        return value;
    };
    const std::uint32_t high = word(8), low = word(12);
    return std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." +
           std::to_string(low >> 16) + "." + std::to_string(low & 0xFFFF);
}

TEST_F(WineDesktop, TheExeCarriesItsIconVersionAndManifest) {
    if (const std::string tool = missing_tools(); !tool.empty())
        SKIP_OR_FAIL_IN_CI("no " + tool + " to read the .exe's resources");
    TempFolder scratch;
    const std::string exe = quoted(windows_program().string());

    // The icon group, with the six sizes that Windows shows
    const auto icons = scratch.path() / "icons";
    std::filesystem::create_directory(icons);
    ASSERT_TRUE(run_tool("wrestool -x -t 14 -o " + quoted(icons.string()) + " " + exe, scratch).ok);
    const auto files = entries(icons);
    ASSERT_EQ(files.size(), 1u) << "one icon group";
    const Output listed = run_tool("icotool -l " + quoted((icons / files[0]).string()), scratch);
    ASSERT_TRUE(listed.ok);
    std::set<int> sizes;
    std::istringstream lines(listed.text);
    for (std::string line; std::getline(lines, line);) {
        const auto width = line.find("--width=");
        const auto height = line.find("--height=");
        ASSERT_NE(width, std::string::npos) << line;
        ASSERT_NE(height, std::string::npos) << line;
        EXPECT_EQ(std::stoi(line.substr(width + 8)), std::stoi(line.substr(height + 9))) << line;
        sizes.insert(std::stoi(line.substr(width + 8)));
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64, 256})) << listed.text;

    // The version, the project's, with the product's names and the licence's copyright line
    const Output version = run_tool("wrestool -x --raw -t 16 " + exe, scratch);
    ASSERT_TRUE(version.ok);
    EXPECT_EQ(fixed_file_version(version.text), std::string(PROJECT_VERSION) + ".0");
    EXPECT_EQ(version_string(version.text, "FileVersion"), PROJECT_VERSION);
    EXPECT_EQ(version_string(version.text, "ProductVersion"), PROJECT_VERSION);
    EXPECT_EQ(version_string(version.text, "ProductName"), "Personal Page");
    EXPECT_EQ(version_string(version.text, "OriginalFilename"), "personal_page.exe");
    EXPECT_EQ(version_string(version.text, "LegalCopyright"),
              "Copyright 2026 Personal Page maintainers");
    EXPECT_NE(version_string(version.text, "FileDescription").find("Personal Page"),
              std::string::npos);

    // The manifest: XML, with the entries that decide how Windows runs the program
    const auto manifest = scratch.path() / "manifest.xml";
    const Output manifest_text = run_tool("wrestool -x --raw -t 24 " + exe, scratch);
    ASSERT_TRUE(manifest_text.ok);
    std::ofstream(manifest, std::ios::binary) << manifest_text.text;
    ASSERT_TRUE(run_tool("xmllint --noout " + quoted(manifest.string()), scratch).ok)
        << read_file(manifest);
    const auto value = [&](const std::string& xpath) {
        return trimmed(
            run_tool("xmllint --xpath " + quoted(xpath) + " " + quoted(manifest.string()), scratch)
                .text);
    };
    const auto element = [](const std::string& name) { return "//*[local-name()='" + name + "']"; };
    EXPECT_EQ(value("string(" + element("requestedExecutionLevel") + "/@level)"), "asInvoker");
    EXPECT_EQ(value("count(" + element("supportedOS") +
                    "[@Id='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'])"),
              "1")
        << "Windows 10 and 11";
    const std::string controls =
        element("dependentAssembly") + "/*[local-name()='assemblyIdentity']";
    EXPECT_EQ(value("string(" + controls + "/@name)"), "Microsoft.Windows.Common-Controls");
    EXPECT_EQ(value("string(" + controls + "/@version)"), "6.0.0.0");
    EXPECT_EQ(value("string(" + element("dpiAwareness") + ")"), "PerMonitorV2, PerMonitor");
    EXPECT_EQ(value("namespace-uri(" + element("dpiAwareness") + ")"),
              "http://schemas.microsoft.com/SMI/2016/WindowsSettings");
    EXPECT_EQ(value("string(" + element("dpiAware") + ")"), "true/pm");
    EXPECT_EQ(value("namespace-uri(" + element("dpiAware") + ")"),
              "http://schemas.microsoft.com/SMI/2005/WindowsSettings");
}

// The pixels of a PNG that the build's own writer made (8-bit RGB, no filter), 0x00RRGGBB.
Image read_png(const std::filesystem::path& file) {
    const std::string bytes = read_file(file);
    const auto be32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) << 24 |
                                          static_cast<unsigned char>(bytes[at + 1]) << 16 |
                                          static_cast<unsigned char>(bytes[at + 2]) << 8 |
                                          static_cast<unsigned char>(bytes[at + 3]));
    };
    Image image;
    std::string deflated;
    for (std::size_t at = 8; at + 8 <= bytes.size();) {
        const std::uint32_t length = be32(at);
        const std::string type = bytes.substr(at + 4, 4);
        if (type == "IHDR") {
            image.width = static_cast<int>(be32(at + 8));
            image.height = static_cast<int>(be32(at + 12));
            if (bytes[at + 16] != 8 || bytes[at + 17] != 2) return {};
        } else if (type == "IDAT") {
            deflated += bytes.substr(at + 8, length);
        }
        at += 12 + length;
    }
    const std::size_t row = 1 + 3 * static_cast<std::size_t>(image.width);
    std::string raw(row * static_cast<std::size_t>(image.height), '\0');
    uLongf size = raw.size();
    if (image.width <= 0 ||
        uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                   reinterpret_cast<const Bytef*>(deflated.data()), deflated.size()) != Z_OK ||
        size != raw.size())
        return {};
    for (int y = 0; y < image.height; ++y) {
        const char* line = raw.data() + static_cast<std::size_t>(y) * row;
        if (line[0] != 0) return {};
        for (int x = 0; x < image.width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(line + 1 + 3 * x);
            image.pixels.push_back(static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
        }
    }
    return image;
}

// The window's icon image of `size` pixels from its _NET_WM_ICON, 0xAARRGGBB; empty if none.
std::vector<std::uint32_t> window_icon(XSession& x, Window window, int size) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom icon = XInternAtom(x.display(), "_NET_WM_ICON", False);
    if (XGetWindowProperty(x.display(), window, icon, 0, 1 << 20, False, XA_CARDINAL, &type,
                           &format, &count, &left, &data) != Success ||
        !data)
        return {};
    // Format 32 comes as longs, whatever their size.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    std::vector<std::uint32_t> found;
    for (unsigned long at = 0; at + 2 <= count;) {
        const unsigned long width = values[at], height = values[at + 1];
        if (at + 2 + width * height > count) break;
        if (width == static_cast<unsigned long>(size) && height == width)
            for (unsigned long i = 0; i < width * height; ++i)
                found.push_back(static_cast<std::uint32_t>(values[at + 2 + i]));
        at += 2 + width * height;
    }
    XFree(data);
    return found;
}

TEST_F(WineDesktop, TheWindowShowsTheProgramsIconAsTheLinuxBuildDrawsIt) {
    // Given the Linux build's icon of 32 pixels
    const Image drawn = read_png(LINUX_ICON_32);
    ASSERT_EQ(drawn.width, 32) << LINUX_ICON_32;
    ASSERT_EQ(drawn.height, 32);

    // When the program's window is shown
    WineRun run;
    ASSERT_EQ("", run.await_title());

    // Then its 32 pixel icon has those pixels, opaque
    const auto icon = window_icon(run.x(), run.window(), 32);
    ASSERT_EQ(icon.size(), drawn.pixels.size()) << "no 32 px icon on the window";
    int differing = 0;
    for (std::size_t i = 0; i < icon.size(); ++i)
        if (icon[i] != (0xFF000000u | drawn.pixels[i])) ++differing;
    EXPECT_EQ(differing, 0) << "pixels of 1024 differ";
    run.close();
    EXPECT_EQ(0, run.exit_code());
}

TEST_F(WineDesktop, AtTwiceTheDensityTheClientAreaIs1280By800AndEveryPixelDoubled) {
    // Given a desktop at 192 dpi (200 %)
    const PrefixDensity density(192);
    ASSERT_TRUE(density.set());

    // When the program shows its first question, an answer begun
    WineRun run({.factor = 2});
    ASSERT_EQ("", run.answer({}, 0));
    ASSERT_EQ("", run.type_answer("Ann"));

    // Then the system reports a client area of 1280x800, the X window holds it inside Wine's
    // frame, and the capture shows the screen with each pixel a block of four
    const auto size_file = run.scratch_folder() / "client";
    ASSERT_EQ(0, run.run_helper("window_command", {"client", run.windows_path(size_file)}));
    EXPECT_EQ(read_file(size_file), "1280 800\n");
    const XWindowAttributes a = run.x().attributes(run.window());
    EXPECT_GE(a.width, 1280);
    EXPECT_EQ((a.width - 1280) % 2, 0) << a.width;
    EXPECT_GE(a.height, 800 + (a.width - 1280) / 2);
    EXPECT_EQ("", run.await());
    run.close();
    EXPECT_EQ(0, run.exit_code());
}

TEST_F(WineDesktop, ACancelledLogOffLeavesTheProgramAskingItsQuestion) {
    // Given the first question with "Ann" typed
    WineRun run;
    ASSERT_EQ("", run.answer({}, 0));
    ASSERT_EQ("", run.type_answer("Ann"));

    // When a log-off is asked for and then cancelled
    ASSERT_EQ(0, run.run_helper("window_command", {"cancelled_session"}));

    // Then the program goes on with the answer, and a close request still ends it with 0
    ASSERT_EQ("", run.type_answer(" Lee"));
    EXPECT_TRUE(run.process().running());
    run.close();
    EXPECT_EQ(0, run.exit_code());
}

TEST_F(WineDesktop, TheSessionsEndWhileAReportWaitsIsAnsweredAndTheProgramEnds) {
    // Given the report of a failed open waiting for its answer
    WineRun run;
    ASSERT_EQ("", run.answer({"nofolder\\x", "a", "a", "a", "a", "a", "a"}));
    run.x().wait_window(path_not_found().title());

    // When the session ends
    const std::string told = run.end_session();

    // Then the window answered the system, and the program has ended with 0 and no page
    EXPECT_EQ("", told);
    EXPECT_EQ(0, run.exit_code());
    EXPECT_FALSE(std::filesystem::exists(run.drive_c() / "nofolder"));
}

TEST_F(WineDesktop, ThePageNameNulIsAnInvalidNameNotTheNullDevice) {
    // Given the name "nul", which Windows turns into its null device
    WineRun run;
    ASSERT_EQ("", run.answer({"nul", "navy", "ivory", "Courier", "n@x.org", "7", "a"}));

    // When every report is answered Yes
    // Then the open reports 53, each record 52, and the closing lines say the page failed
    ASSERT_EQ("", run.answer_box(open_report(53, "File not found"), BoxReply::enter));
    for (unsigned statement = 14; statement <= 20; ++statement)
        ASSERT_EQ("", run.answer_box(write_report(statement), BoxReply::enter))
            << "statement " << statement;
    ASSERT_EQ("", run.await_closing(2, location_line("\\\\.\\nul", false), true));
    run.type(" ");
    EXPECT_EQ(0, run.exit_code());
    EXPECT_FALSE(std::filesystem::exists(run.drive_c() / "nul.html"));
}

TEST_F(WineDesktop, CtrlAltWithAKeyThatTypesNothingAnswersTheEndPrompt) {
    // Given the end prompt after a whole road
    std::filesystem::remove(wine_prefix() / "drive_c" / "Keys.html");
    WineRun run;
    ASSERT_EQ("", run.answer({"Keys", "navy", "ivory", "Courier", "k@x.org", "7", "a"}));
    ASSERT_EQ("", run.await_closing(2, run.location_line("Keys", true), true));

    // When Ctrl+Alt+A is pressed, which types nothing on a US keyboard
    run.key("Control_L+Alt_L+a");

    // Then it is Alt+A's key, and the program ends with 0
    EXPECT_EQ(0, run.exit_code());
}

TEST_F(WineDesktop, AWindowMinimisedAndRestoredKeepsItsSizeAndScreen) {
    // Given the first question with "Min" typed
    WineRun run;
    ASSERT_EQ("", run.answer({}, 0));
    ASSERT_EQ("", run.type_answer("Min"));

    // When the window is minimised and restored
    ASSERT_EQ(0, run.run_helper("window_command", {"minimise"}));
    ASSERT_EQ(0, run.run_helper("window_command", {"restore"}));

    // Then it is framed at 640x400 as before, showing the answer, which goes on
    EXPECT_TRUE(run.x().await([&] {
        const XWindowAttributes a = run.x().attributes(run.window());
        return a.map_state == IsViewable && a.width == 646 && a.height == 425;
    })) << run.x().attributes(run.window()).width
        << "x" << run.x().attributes(run.window()).height;
    EXPECT_EQ("", run.await());
    ASSERT_EQ("", run.type_answer("a"));
    run.close();
    EXPECT_EQ(0, run.exit_code());
}

}  // namespace
}  // namespace e2e
