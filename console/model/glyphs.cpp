// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/model/glyphs.h"

#include <algorithm>

namespace console {

const Glyph* glyph_of(char32_t character) {
    const auto found = std::lower_bound(
        character_glyphs.begin(), character_glyphs.end(), character,
        [](const CharacterGlyph& entry, char32_t wanted) { return entry.character < wanted; });
    if (character < 0x80 || found == character_glyphs.end() || found->character != character)
        return nullptr;
    return &found->glyph;
}

ScreenGlyphs::ScreenGlyphs(const CodePage& page) : table_(glyphs) {
    for (std::size_t byte = 0x80; byte < table_.size(); ++byte)
        if (const Glyph* glyph = glyph_of(page[byte])) table_[byte] = *glyph;
}

const ScreenGlyphs& ScreenGlyphs::windows_1252() {
    static const ScreenGlyphs table(windows_1252_page());
    return table;
}

}  // namespace console
