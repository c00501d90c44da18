// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's own screen reader, Orca, on the Linux program as a blind user meets it: what it
// says of the window, each question, each typed and erased letter, the closing lines and the
// error box, and that its own commands stay its own. Each step waits for what Orca says of the
// one before, as its user listens before the next key.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/driver/orca_session.h"
#include "tests/e2e/every_kind/every_kind.h"

namespace e2e {
namespace {

using namespace program_texts;

// A question as Orca reads it: its prompt without the blank after it.
std::string spoken(std::size_t question) {
    std::string prompt = question_prompt(question);
    prompt.pop_back();
    return prompt;
}

std::string trimmed(const std::string& line) {
    return line.substr(line.find_first_not_of(' '));
}

// How many utterances were `text` and nothing more, and how many held `part`.
long times_said(const OrcaSession& orca, const std::string& text) {
    const std::vector<Utterance> all = orca.said();
    return std::count_if(all.begin(), all.end(),
                         [&](const Utterance& one) { return one.text == text; });
}
long times_heard(const OrcaSession& orca, const std::string& part) {
    const std::vector<Utterance> all = orca.said();
    return std::count_if(all.begin(), all.end(), [&](const Utterance& one) {
        return one.text.find(part) != std::string::npos;
    });
}

// Orca running when the program starts.
struct ReaderFirst {
    std::unique_ptr<OrcaSession> orca;
    RunOptions options() {
        return {.before_program = [this](const std::string& display) {
            orca = std::make_unique<OrcaSession>(display);
            orca->set_accessibility(true);
            orca->start_reader();
            return orca->environment();
        }};
    }
};

TEST_P(EveryKindWithOrca, AReaderRunningFirstHearsTheWindowEachQuestionOnceAndEachLetter) {
    // Given Orca running when the program starts: it hears the window and the first question
    ReaderFirst reader;
    auto run = start(reader.options());
    OrcaSession& orca = *reader.orca;
    ASSERT_EQ("", run->await_question(0));
    ASSERT_EQ("", orca.await_said("Untitled frame"));
    ASSERT_EQ("", orca.await_said(spoken(0), true));

    // When a name is typed, each letter heard before the next, then its last letter erased
    for (const char letter : std::string("Ann")) {
        ASSERT_EQ("", run->type_answer(std::string(1, letter)));
        ASSERT_EQ("", orca.await_said(std::string(1, letter), true)) << orca.all_said();
    }
    run->key("BackSpace");
    run->expected().erase();
    ASSERT_EQ("", run->await());
    ASSERT_EQ("", orca.await_said("backspace", true));
    ASSERT_EQ("", orca.await_said("n", true)) << "the letter erased";

    // and Enter brings the next question
    run->enter();
    ASSERT_EQ("", run->await_question(1));
    ASSERT_EQ("", orca.await_said("return", true));
    ASSERT_EQ("", orca.await_said(spoken(1), true));

    // Then the reader's own commands are its own: KP_8 reads the current line, KP_Enter says
    // where the focus is, and neither reaches the answer, which the letters after them make
    // "Blue" on the second question
    run->key("KP_Up");
    ASSERT_EQ("", orca.await_said(spoken(1), true)) << "the current line";
    ASSERT_EQ("", run->type_answer("B"));
    ASSERT_EQ("", orca.await_said("B", true));
    run->key("KP_Enter");
    ASSERT_EQ("", orca.await_said("terminal"));
    ASSERT_EQ("", run->type_answer("lue"));

    // and after an empty answer the next question is said alone, not with the one before
    run->enter();
    ASSERT_EQ("", run->await_question(2));
    ASSERT_EQ("", orca.await_said(spoken(2), true));
    run->enter();
    ASSERT_EQ("", run->await_question(3));
    ASSERT_EQ("", orca.await_said(spoken(3), true));
    run->close();
    EXPECT_EQ(0, run->exit_code()) << run->errors();
    orca.stop_reader();
    for (const std::size_t question : {0u, 2u, 3u})
        EXPECT_EQ(1, times_said(orca, spoken(question))) << question << "\n" << orca.all_said();
    EXPECT_EQ(0, times_heard(orca, spoken(2) + "\n")) << orca.all_said();
    EXPECT_EQ(std::vector<std::string>{}, run->new_files());
}

TEST_P(EveryKindWithOrca, APasteStillPastesItsInsertIsTheReadersAndTheClosingLinesAreSaid) {
    // Given Orca running, the first question, and the clipboard holding a line
    ReaderFirst reader;
    auto run = start(reader.options());
    OrcaSession& orca = *reader.orca;
    ASSERT_EQ("", run->await_question(0));
    ASSERT_EQ("", orca.await_said(spoken(0), true));
    const std::string pasted(200, 'y');
    ASSERT_EQ("", run->set_clipboard(pasted));

    // When Shift+Insert is pressed (Insert is the reader's modifier), then a letter typed and
    // erased
    run->key("Shift_L+Insert");
    ASSERT_EQ("", run->type_answer("x"));
    ASSERT_EQ("", orca.await_said("x", true));
    run->key("BackSpace");
    run->expected().erase();
    ASSERT_EQ("", run->await());
    ASSERT_EQ("", orca.await_said("backspace", true));

    // Then the first pasted nothing, and Ctrl+Shift+V pastes
    run->key("Control_L+Shift_L+v");
    run->expected().type(pasted);
    ASSERT_EQ("", run->await());

    // and when answers long enough to fill the screen are pasted, the last question scrolls
    // it and is said alone, and the closing lines and the end prompt are said, each once
    for (int question = 1; question < 7; ++question) {
        run->enter();
        ASSERT_EQ("", run->await_question(question));
        ASSERT_EQ("", orca.await_said(spoken(static_cast<std::size_t>(question)), true))
            << question;
        if (question == 6) break;
        // Two pastes: the second only as far as the answer's 255 characters.
        run->key("Control_L+Shift_L+v");
        run->expected().type(pasted);
        ASSERT_EQ("", run->await());
        run->key("Control_L+Shift_L+v");
        run->expected().type(pasted.substr(0, 55));
        ASSERT_EQ("", run->await());
    }
    ASSERT_EQ("", run->type_answer("z"));
    ASSERT_EQ("", orca.await_said("z", true));
    run->enter();
    ASSERT_EQ("", run->await_closing(1, "", false));
    ASSERT_EQ("", orca.await_said(trimmed(closing_line)));
    const std::string location = run->location_line(pasted, true);
    ASSERT_EQ("", run->await_closing(2, location, true));
    ASSERT_EQ("", orca.await_said("Page will be found in"));
    ASSERT_EQ("", orca.await_said(end_prompt));
    run->type("q");
    EXPECT_EQ(0, run->exit_code()) << run->errors();
    orca.stop_reader();
    EXPECT_EQ(1, times_said(orca, spoken(6))) << orca.all_said();
    EXPECT_EQ(1, times_heard(orca, spoken(5))) << "the rows that moved are not read again\n"
                                               << orca.all_said();
    EXPECT_EQ(1, times_heard(orca, trimmed(closing_line))) << orca.all_said();
    EXPECT_EQ(1, times_heard(orca, end_prompt)) << orca.all_said();
}

TEST_P(EveryKindWithOrca, TheReaderSaysTheBoxItsButtonsAndItsNoEndsTheProgram) {
    // Given Orca running, and the program at the report of a page that cannot be created
    ReaderFirst reader;
    auto run = start(reader.options());
    OrcaSession& orca = *reader.orca;
    ASSERT_EQ("", run->answer({"nofolder\\x", "z", "z", "z", "z", "z", "z"}));

    // When the box has the keyboard, the reader says its title, its text and its first button
    ASSERT_EQ("", run->focus_report(path_not_found()));
    ASSERT_EQ("", orca.await_said(path_not_found().title() + " dialog"));
    const std::vector<Utterance> said = orca.said();
    ASSERT_EQ("", orca.await_said("Yes push button"));

    // and Tab moves to No, which N answers
    run->key("Tab");
    ASSERT_EQ("", orca.await_said("No push button"));
    run->key("n");
    EXPECT_EQ(0, run->exit_code()) << run->errors();
    orca.stop_reader();
    const std::string box = path_not_found().title() + " dialog";
    const auto told = std::find_if(said.begin(), said.end(), [&](const Utterance& one) {
        return one.text.find(box) != std::string::npos;
    });
    ASSERT_NE(told, said.end());
    for (const std::string& line : path_not_found().lines())
        EXPECT_NE(std::string::npos, told->text.find(line)) << told->text;
    EXPECT_EQ(std::vector<std::string>{}, run->new_files());
}

TEST_P(EveryKindWithOrca, AReaderStartedWhileTheProgramRunsHearsTheWindowAndTheQuestion) {
    // Given the program asking its first question, the desktop's accessibility off
    std::unique_ptr<OrcaSession> orca;
    auto run = start({.before_program = [&orca](const std::string& display) {
        orca = std::make_unique<OrcaSession>(display);
        return orca->environment();
    }});
    ASSERT_EQ("", run->await_question(0));

    // When the reader starts, as it turns accessibility on
    orca->set_accessibility(true);
    orca->start_reader();

    // Then it hears the window, the question, and a letter typed
    ASSERT_EQ("", orca->await_said("Untitled frame"));
    ASSERT_EQ("", orca->await_said(spoken(0)));
    ASSERT_EQ("", run->type_answer("x"));
    ASSERT_EQ("", orca->await_said("x", true));
    run->close();
    EXPECT_EQ(0, run->exit_code()) << run->errors();
}

TEST_P(EveryKindWithOrca, AReaderHearsAWindowThatHadTheKeyboardBeforeTheProgramRegistered) {
    // Given Orca running, the desktop's accessibility off, and the program asking its first
    // question with the keyboard on its window
    std::unique_ptr<OrcaSession> orca;
    auto run = start({.before_program = [&orca](const std::string& display) {
        orca = std::make_unique<OrcaSession>(display);
        orca->start_reader();
        return orca->environment();
    }});
    ASSERT_EQ("", run->await_question(0));

    // When accessibility comes on, and the program registers with the keyboard already there
    orca->set_accessibility(true);

    // Then it says so as a window just activated does, and the reader hears the window and the
    // question, and a letter typed
    ASSERT_EQ("", orca->await_said("Untitled frame"));
    ASSERT_EQ("", orca->await_said(spoken(0)));
    ASSERT_EQ("", run->type_answer("x"));
    ASSERT_EQ("", orca->await_said("x", true));
    run->close();
    EXPECT_EQ(0, run->exit_code()) << run->errors();
}

}  // namespace
}  // namespace e2e
