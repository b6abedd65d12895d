#include "SoundErrors.h"

#include <array>

namespace SoundErrors {

QByteArray text(int code) {
    static const std::array<const char*, 43> kTexts = {
        "All is OK",
        "Memory error",
        "Can't open the file",
        "Can't find a free sound driver",
        "The sample buffer was lost",
        "Invalid handle",
        "Unsupported sample format",
        "Invalid playback position",
        "BASS_Init has not been successfully called",
        "BASS_Start has not been successfully called",
        "Can't initialize CD",
        "BASS_CDInit has not been successfully called",
        "No CD in drive",
        "Can't play the selected CD track",
        "Already initialized",
        "CD has no volume control",
        "Not paused",
        "Not an audio track",
        "Can't get a free channel",
        "An illegal type was specified",
        "An illegal parameter was specified",
        "No 3D support",
        "No EAX support",
        "Illegal device number",
        "Not playing",
        "Illegal sample rate",
        "Unknown error",
        "The stream is not a file stream",
        "Unknown error",
        "No hardware voices available",
        "Unknown error",
        "The MOD music has no sequence data",
        "No internet connection could be opened",
        "couldn't create the file",
        "Effects are not enabled",
        "The channel is playing",
        "Unknown error",
        "Requested data is not available",
        "The channel is a \"decoding channel\"",
        "A sufficient DirectX version is not installed",
        "Connection timedout",
        "Unsupported file format",
        "Unavailable speaker",
    };
    if (code < 0 || code >= int(kTexts.size()))
        code = Unknown;
    return kTexts[size_t(code)];
}

} // namespace SoundErrors
