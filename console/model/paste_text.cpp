// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/paste_text.h"

#include <cstdint>

#include "console/model/code_page.h"

namespace console {

namespace {

// The character of the UTF-16 units at `at`: a surrogate pair, one unit, or "?" for a lone
// surrogate; cut short when a high surrogate is the last unit, whose pair may follow.
struct Utf16Sequence {
    char32_t character = 0;
    std::size_t length = 1;
    bool cut_short = false;
};

bool high_surrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool low_surrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

Utf16Sequence utf16_sequence_at(std::u16string_view units, std::size_t at) {
    const char16_t unit = units[at];
    if (high_surrogate(unit) && at + 1 < units.size() && low_surrogate(units[at + 1]))
        return {0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                    (static_cast<char32_t>(units[at + 1]) - 0xDC00),
                2};
    if (high_surrogate(unit) || low_surrogate(unit))
        return {U'?', 1, high_surrogate(unit) && at + 1 == units.size()};
    return {unit, 1};
}

// One character of a paste's text into what the paste types: a line end ends the paste, a
// control character but Tab is dropped. False once the paste has ended: at its line end, or
// with an answer's worth typed.
bool type_pasted(std::u32string& typed, char32_t c) {
    if (c == U'\r' || c == U'\n') return false;
    const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    if (!control || c == U'\t') typed += c;
    return typed.size() < most_pasted_characters;
}

}  // namespace

std::u32string decode_utf8(std::string_view bytes) {
    std::u32string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // A sequence that does not decode is one "?", however many bytes it reaches over.
        const Utf8Sequence sequence = utf8_sequence_at(bytes, i);
        out += sequence.valid ? sequence.character : U'?';
        i += sequence.length;
    }
    return out;
}

std::u32string decode_latin1(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    for (const char b : bytes) out += static_cast<std::uint8_t>(b);
    return out;
}

std::u32string decode_utf16(std::u16string_view units) {
    std::u32string out;
    for (std::size_t i = 0; i < units.size();) {
        const Utf16Sequence sequence = utf16_sequence_at(units, i);
        out += sequence.character;
        i += sequence.length;
    }
    return out;
}

std::u32string pasted_characters(std::u32string_view text) {
    std::u32string out;
    for (const char32_t c : text)
        if (!type_pasted(out, c)) break;
    return out;
}

bool PasteReader::take(std::string_view piece) {
    const std::string_view taken = piece.substr(0, room());
    read_ += taken.size();
    pending_.append(taken);
    decode(false);
    return enough();
}

std::u32string PasteReader::characters() const {
    // The end as it stands: whatever is pending decodes now, as at the text's end.
    PasteReader ended = *this;
    ended.decode(true);
    return ended.characters_;
}

void PasteReader::decoded(char32_t c) {
    if (!ended_) ended_ = !type_pasted(characters_, c);
}

void PasteReader::decode(bool at_end) {
    std::size_t at = 0;
    switch (encoding_) {
        case PasteEncoding::latin1:
            for (; at < pending_.size() && !ended_; ++at)
                decoded(static_cast<std::uint8_t>(pending_[at]));
            break;
        case PasteEncoding::utf8:
            while (at < pending_.size() && !ended_) {
                if (skipped_ > 0 && (static_cast<std::uint8_t>(pending_[at]) >> 6) == 2) {
                    --skipped_;
                    ++at;
                    continue;
                }
                skipped_ = 0;
                const Utf8Sequence sequence = utf8_sequence_at(pending_, at);
                // A sequence the piece's end cut short waits for the next piece, unless no byte
                // could make it a character: then it is one "?" now, whatever follows, and the
                // continuation bytes still to come are its own.
                if (sequence.missing > 0 && !at_end) {
                    if (sequence.may_be_valid) break;
                    skipped_ = sequence.missing;
                }
                decoded(sequence.valid ? sequence.character : U'?');
                at += sequence.length;
            }
            break;
        case PasteEncoding::utf16: {
            // The whole units as they lie in memory, low byte first; a lone byte waits for its
            // other half, and at the text's end is no unit at all.
            std::u16string units;
            for (std::size_t byte = 0; byte + 1 < pending_.size(); byte += 2)
                units += static_cast<char16_t>(static_cast<std::uint8_t>(pending_[byte]) |
                                               static_cast<std::uint8_t>(pending_[byte + 1]) << 8);
            std::size_t unit = 0;
            while (unit < units.size() && !ended_) {
                const Utf16Sequence sequence = utf16_sequence_at(units, unit);
                // A high surrogate at the piece's end waits for the unit after it.
                if (sequence.cut_short && !at_end) break;
                decoded(sequence.character);
                unit += sequence.length;
            }
            at = at_end ? pending_.size() : 2 * unit;
            break;
        }
    }
    pending_.erase(0, at);
    if (ended_) pending_.clear();
}

std::string pasted_windows_1252(std::u32string_view text) {
    std::string bytes;
    for (const char32_t c : pasted_characters(text)) bytes += static_cast<char>(to_windows_1252(c));
    return bytes;
}

}  // namespace console
