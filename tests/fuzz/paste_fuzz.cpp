// SPDX-License-Identifier: GPL-2.0-or-later
// A paste as another program sends it: any bytes, in any of the encodings the program reads
// (UTF-8, Latin-1, UTF-16), cut into pieces as INCR or a pipe delivers them, then typed into an
// answer through the line rules among typed keys. The text read in pieces types what the whole
// text in one piece types (the one-piece decoding, cut as a paste is), and what any other
// cutting of it types; the reading stops at the first piece that makes one answer's worth and
// not before, and never past most_paste_bytes; every byte it types is text (a tab or a
// printable character, never Enter nor another key of the line rules); and in the running
// program the answer holds the keys typed before the paste, the paste, then the keys typed
// after it, none lost, the screen as a fresh typing of that line shows it.
//
// Input: the encoding, the size of the second cutting's pieces (a third cuts every byte), up to
// eight pieces (each a
// length, its bytes and how often it repeats, so that a text can pass 64 KiB), then the keys: a
// byte is a key, 0 introduces a two-byte key, 0xFD delivers the paste and 0xFE presses Pause.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"
#include "console/model/code_page.h"
#include "console/model/line_editor.h"
#include "console/model/paste_text.h"
#include "console/operations.h"
#include "console/runtime/console.h"
#include "fuzz/fuzz_input.h"
#include "support/temp_folder.h"
#include "support/test_clock.h"

namespace {

using console::Key;
using console::PasteEncoding;
using console::PasteReader;

constexpr std::uint8_t deliver_paste = 0xFD;
constexpr std::uint8_t press_pause = 0xFE;
constexpr std::uint8_t press_keyless = 0xFC;  // Shift alone: it ends a Pause and types nothing.

// What the whole text types, read in one go: decoded as a whole, as far as a paste reads, and
// cut as a paste is.
std::u32string typed_whole(PasteEncoding encoding, std::string_view bytes) {
    bytes = bytes.substr(0, console::most_paste_bytes);
    switch (encoding) {
        case PasteEncoding::utf8:
            return console::pasted_characters(console::decode_utf8(bytes));
        case PasteEncoding::latin1:
            return console::pasted_characters(console::decode_latin1(bytes));
        case PasteEncoding::utf16:
            break;
    }
    std::u16string units;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2)
        units += static_cast<char16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                       static_cast<std::uint8_t>(bytes[at + 1]) << 8);
    return console::pasted_characters(console::decode_utf16(units));
}

// What could follow a text and change what it types, while it is not complete: a letter, a
// line end, and the bytes that could complete a character cut short: in UTF-8 a first
// continuation byte of each range some lead byte needs, then more; in UTF-16 a unit's other
// byte and a low surrogate.
std::vector<std::string> continuations(PasteEncoding encoding) {
    if (encoding == PasteEncoding::utf16)
        return {std::string("x\0", 2), std::string("\n\0", 2), std::string("\0\xDC", 2),
                std::string("\0", 1), std::string("\xDC", 1)};
    std::vector<std::string> more = {"x", "\n"};
    for (const char* first : {"\x80", "\x90", "\xA0"})
        for (const char* rest : {"", "\x80", "\x80\x80"}) more.push_back(std::string(first) + rest);
    return more;
}

// Whether a text is complete: nothing that could follow it changes what it types.
bool complete(PasteEncoding encoding, const std::string& text) {
    const std::u32string typed = typed_whole(encoding, text);
    for (const std::string& more : continuations(encoding))
        if (typed_whole(encoding, text + more) != typed) return false;
    return true;
}

struct Piece {
    std::string bytes;
    int times = 1;
};

// Reads the pieces as a host does, checking where it stops when asked to (two cuttings are
// enough for that: it costs a dozen decodings of the text); what it types.
std::u32string read_as_a_host(PasteEncoding encoding, const std::vector<std::string>& pieces,
                              bool check_stop) {
    PasteReader reader(encoding);
    std::string offered;  // The text up to the end of the piece last offered.
    for (const std::string& piece : pieces) {
        const std::size_t room = reader.room();
        const std::size_t read_before = reader.read();
        const bool enough = reader.take(piece);
        offered += piece;
        if (reader.read() - read_before != std::min(room, piece.size()))
            fuzzing::fail("a piece was not taken as far as there was room");
        if (reader.read() > console::most_paste_bytes) fuzzing::fail("read past the most");
        if (enough != reader.enough()) fuzzing::fail("take and enough disagree");
        if (enough && check_stop) {
            // The text so far decides the paste, and did not before this piece (once decided,
            // it stays so: the reading stopped at the first piece that decided it).
            if (!complete(encoding, offered.substr(0, reader.read())))
                fuzzing::fail("stopped reading before the paste was decided");
            if (complete(encoding, offered.substr(0, read_before)))
                fuzzing::fail("read a piece after the paste was decided");
        }
        if (enough) break;
        if (reader.read() >= console::most_paste_bytes) fuzzing::fail("read the most, not enough");
    }
    if (!reader.enough() && reader.room() == 0) fuzzing::fail("no room, yet not enough");
    return reader.characters();
}

// A program with one question, on a clock that stands still: a key waiting at a full key
// buffer waits for room for as long as the answer is read.
class OneAnswer final : public console::Host {
public:
    void screen_changed() override {}
    console::BoxAnswer show_message_box(const console::MessageBox&) override {
        return console::BoxAnswer::yes;
    }
    void program_ended() override { clock.program_ended(); }

    testing_support::TestClock clock{testing_support::TestClock::Time::manual};
};

struct Typing {
    std::vector<std::uint8_t> steps;  // Keys, deliver_paste and press_pause, in order.
    std::vector<Key> keys;            // The keys, one for each key step.
};

// Types the keys and delivers the paste into the answer of a running program, then Enter;
// the answer and the screen it ends with.
std::pair<console::Text, console::TextScreen> run_program(const Typing& typing,
                                                          const std::string& pasted) {
    static const testing_support::TempFolder drive_c;
    OneAnswer host;
    console::Text answer;
    console::TextScreen shown;
    {
        console::ProgramThread program(host, drive_c.path(), host.clock);
        program.start([&](console::Console& c) {
            console::console_print(c, "? ", false);
            console::console_input(c, answer);
        });
        // The answer is being read once the program waits for its first key.
        if (!host.clock.wait_until_parked()) fuzzing::fail("the program never read its answer");
        console::WindowSide& window = program.window();
        std::size_t key = 0;
        for (const std::uint8_t step : typing.steps) {
            if (step == deliver_paste)
                window.paste(window.paste_ticket(), pasted);
            else if (step == press_pause)
                window.press_pause();
            else if (step == press_keyless)
                window.press_keyless();
            else if (!window.press_key(typing.keys[key++]))
                fuzzing::fail("a key typed while the answer is read was lost");
        }
        if (!window.press_key(Key::byte(13)))
            fuzzing::fail("the Enter that ends the answer was lost");
        program.join();
        std::uint64_t generation = 0;
        window.published_screen(shown, generation);
    }
    return {answer, shown};
}

// The same typing on the line rules alone: the answer and the screen.
std::pair<console::Text, console::TextScreen> typed_alone(const Typing& typing,
                                                          const std::string& pasted) {
    console::TextScreen screen;
    screen.print("? ", false);
    console::LineEditor editor(screen);
    bool paused = false;
    std::size_t key = 0;
    for (const std::uint8_t step : typing.steps) {
        if (step == deliver_paste) {
            for (const char byte : pasted)
                if (editor.take(Key::byte(static_cast<std::uint8_t>(byte))) !=
                    console::LineEditor::Step::more)
                    fuzzing::fail("a pasted byte ended the answer or paused it");
        } else if (step == press_pause) {
            paused = true;
        } else if (step == press_keyless) {
            paused = false;
        } else if (paused) {
            paused = false;  // The key after Pause is discarded.
            ++key;
        } else {
            editor.take(typing.keys[key++]);
        }
    }
    if (paused) fuzzing::fail("the typing leaves a Pause to take the Enter");
    editor.take(Key::byte(13));
    screen.show_cursor(false);
    return {editor.answer(), screen};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input input(data, size);
    const auto encoding = static_cast<PasteEncoding>(input.byte() % 3);
    // Small pieces as often as large ones: 1 to 16 bytes, or 16 to 4096.
    const std::uint8_t cut = input.byte();
    const std::size_t chunk = cut < 128 ? 1u + cut % 16 : std::size_t{16} << (cut % 9);
    std::vector<Piece> pieces(input.byte() % 8 + 1);
    std::size_t total = 0;
    for (Piece& piece : pieces) {
        piece.bytes = input.bytes(input.byte());
        // Repeated far enough that a text can pass the most a paste reads, and no further.
        const std::size_t budget = console::most_paste_bytes + 4096 - total;
        const std::size_t times = input.byte() + 1u;
        piece.times = static_cast<int>(
            std::min(times, budget / std::max<std::size_t>(piece.bytes.size(), 1)));
        total += piece.bytes.size() * static_cast<std::size_t>(piece.times);
    }
    std::vector<std::string> as_sent;
    std::string whole;
    for (const Piece& piece : pieces)
        for (int n = 0; n < piece.times; ++n) {
            as_sent.push_back(piece.bytes);
            whole += piece.bytes;
        }
    std::vector<std::string> in_chunks;
    for (std::size_t at = 0; at < whole.size(); at += chunk)
        in_chunks.push_back(whole.substr(at, chunk));

    const std::u32string typed = typed_whole(encoding, whole);
    if (read_as_a_host(encoding, as_sent, true) != typed)
        fuzzing::fail("the pieces as sent type otherwise than the whole text");
    if (read_as_a_host(encoding, in_chunks, false) != typed)
        fuzzing::fail("the text in pieces of " + std::to_string(chunk) + " types otherwise");
    if (read_as_a_host(encoding, {whole}, false) != typed)
        fuzzing::fail("the text in one piece types otherwise than the whole text");
    if (whole.size() <= 4096) {
        std::vector<std::string> bytes;
        for (const char byte : whole) bytes.emplace_back(1, byte);
        if (read_as_a_host(encoding, bytes, true) != typed)
            fuzzing::fail("the text a byte a piece types otherwise than the whole text");
    }

    const std::string pasted = console::pasted_windows_1252(typed);
    if (pasted.size() > console::most_pasted_characters) fuzzing::fail("more than an answer");
    for (const char byte : pasted) {
        const char32_t c = console::from_windows_1252(static_cast<std::uint8_t>(byte));
        if (c != U'\t' && (c < 0x20 || (c >= 0x7F && c < 0xA0)))
            fuzzing::fail("a paste types the key " +
                          std::to_string(static_cast<std::uint8_t>(byte)));
    }

    Typing typing;
    bool delivered = false;
    bool paused = false;
    while (!input.empty()) {
        const std::uint8_t step = input.byte();
        // Enter ends the answer and comes last; Ctrl+G pauses on a clock that stands still.
        if (step == 13 || step == 7) continue;
        typing.steps.push_back(step);
        if (step == deliver_paste || step == press_pause || step == press_keyless) {
            delivered = delivered || step == deliver_paste;
            paused = step == press_pause || (paused && step == deliver_paste);
            continue;
        }
        paused = false;
        typing.keys.push_back(step == 0 ? Key::extended(input.byte()) : Key::byte(step));
    }
    if (!delivered) typing.steps.insert(typing.steps.begin(), deliver_paste);
    // The Enter at the end must reach the answer: a Pause still waiting for its key takes a
    // Shift first.
    if (paused) typing.steps.push_back(press_keyless);

    const auto [answer, shown] = run_program(typing, pasted);
    const auto [expected_answer, expected_screen] = typed_alone(typing, pasted);
    if (answer != expected_answer)
        fuzzing::fail("the answer is not the keys and the paste in their order: " + answer);
    if (!(shown == expected_screen))
        fuzzing::fail("the screen differs from a fresh typing\nexpected:\n" +
                      console::to_string(expected_screen) + "shown:\n" + console::to_string(shown));
    return 0;
}
