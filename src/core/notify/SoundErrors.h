#pragma once

#include <QByteArray>

// The texts of the sound player's failure codes. They are shown nowhere; a
// failure is dropped, but it keeps the text that says what went wrong.
namespace SoundErrors {

enum Code : int {
    Ok = 0,
    Memory = 1,
    FileOpen = 2,
    Driver = 3,
    Handle = 5,
    Format = 6,
    Init = 8,
    Start = 9,
    NotPlaying = 24,
    Unknown = 26,
    FileFormat = 41,
};

// A code above 42 (or below 0) gives entry 26.
QByteArray text(int code);

} // namespace SoundErrors
