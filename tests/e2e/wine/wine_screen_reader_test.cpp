// SPDX-License-Identifier: GPL-2.0-or-later
// The Windows program as a screen reader finds it under Wine, read from inside the prefix: the
// window's MSAA object is a text named like the window whose value is the screen, the question
// and then the typed answer; its UI Automation element is a document of that name. (Wine's
// UI Automation has no text pattern to ask and no notification event: the in-process suite
// reads those through the provider's own interfaces.)
#include <gtest/gtest.h>

#include <string>

#include "support/skip.h"
#include "tests/e2e/wine/wine_run.h"

namespace e2e {
namespace {

using namespace program_texts;

class WineScreenReader : public testing::Test {
protected:
    void SetUp() override {
        if (windows_program().empty() || wine_prefix().empty())
            SKIP_OR_FAIL_IN_CI("scripts/test-windows names the .exe and the Wine prefix");
    }

    // What the helper read of the window, one item a line; empty when it could not.
    static std::string read(WineRun& run, const std::string& kind) {
        const auto file = run.scratch_folder() / ("reader-" + kind);
        std::filesystem::remove(file);
        if (run.run_helper("screen_reader_view", {kind, run.windows_path(file)}) != 0) return {};
        return read_file(file);
    }
};

TEST_F(WineScreenReader, TheWindowsTextIsTheScreenAndItsElementADocument) {
    // Given the first question
    WineRun run;
    ASSERT_EQ("", run.answer({}, 0));

    // Then the MSAA object is a text (ROLE_SYSTEM_TEXT) named Untitled whose value begins with
    // the question, the blank before the cursor kept, and goes on with the empty rows
    const std::string asked = "Untitled\n42\n" + question_prompt(0) + std::string(24, '\n');
    EXPECT_EQ(read(run, "msaa"), asked);

    // When an answer is typed
    ASSERT_EQ("", run.type_answer("Ann"));

    // Then the value holds it after the question
    EXPECT_EQ(read(run, "msaa"),
              "Untitled\n42\n" + question_prompt(0) + "Ann" + std::string(24, '\n'));

    // And the UI Automation element is a document (UIA_DocumentControlTypeId) named Untitled
    EXPECT_EQ(read(run, "uia"), "Untitled\n50030");
    run.close();
    EXPECT_EQ(0, run.exit_code());
}

}  // namespace
}  // namespace e2e
