/*
 * Links colour classes to their slots in a ColorScheme, to their names and, through Palette, to
 * colours. Each scheme or name-table index goes through checkedEntry, so an out-of-range class
 * value falls back to Text.
 */
#include "ColourClass.h"

#include <array>

namespace {

// A value cast from outside the enumeration never indexes past the scheme.
int checkedEntry(ColourClass colourClass) {
    // The round trip clamps: a class cast from 25 becomes Text, entry 1; a valid class gives its
    // own entry back.
    return schemeEntry(colourClassOfEntry(schemeEntry(colourClass)));
}

} // namespace

ColourClass colourClassOfEntry(int entry) {
    return entry >= 1 && entry <= ColourClassCount ? static_cast<ColourClass>(entry) : ColourClass::Text;
}

QByteArray colourClassName(ColourClass colourClass) {
    static constexpr std::array<const char*, ColourClassCount> kNames = {
        "Text",  "OtherText", "Action",       "CTCP",         "Invite",       "Join",
        "Kick",  "Mode",      "Nick",         "Notice",       "Part",         "Quit",
        "Topic", "Highlight", "000-199-Code", "200-299-Code", "300-399-Code", ">400-Code",
    };
    // Entries run 1..18 while the table starts at 0.
    return kNames[checkedEntry(colourClass) - 1];
}

QByteArray schemeEntryText(const ColorScheme& scheme, ColourClass colourClass) {
    return scheme[checkedEntry(colourClass)];
}

Rgb schemeColour(const ColorScheme& scheme, ColourClass colourClass) {
    return Palette::entryColour(schemeEntryText(scheme, colourClass));
}

Rgb schemeBackground(const ColorScheme& scheme) {
    return Palette::entryColour(scheme[SchemeBackgroundEntry]);
}
