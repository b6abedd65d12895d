// The settings file: any bytes as the file, loaded, saved, loaded and saved
// again. A second round must change nothing, or every start of the program
// would drift the user's settings a little further; and the folders named
// in the file must be made below the program folder, never beside it.
#include "FolderListing.h"
#include "FuzzApplication.h"
#include "FuzzInput.h"
#include "FuzzRules.h"
#include "config/SettingsPaths.h"
#include "config/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <limits>

namespace {

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool insideList(int index, qsizetype size) {
    return size == 0 ? index == 0 : index >= 0 && index < size;
}

void checkLoaded(const Settings& s, const QString& programFolder) {
    FUZZ_RULE(insideList(s.activeServer, s.servers.size()), "the active server lies inside the server list");
    FUZZ_RULE(insideList(s.activeChannel, s.channels.size()), "the active channel lies inside the channel list");
    FUZZ_RULE(s.colorSchemeList.size() == s.colorSchemeCount, "every counted colour scheme is there");
    FUZZ_RULE(s.colorSchemeActive >= 0 && s.colorSchemeActive < s.colorSchemeList.size() &&
                  s.activeScheme == s.colorSchemeList.at(s.colorSchemeActive),
              "the active scheme is one of the list");
    struct Range {
        const char* rule;
        int value;
        int low;
        int high;
    };
    const Range ranges[] = {
        {"Encoding is one of the wire encodings", s.encoding, 0, 5},
        {"SoundVolume is 0..100", s.soundVolume, 0, 100},
        {"ForeColor is -1..15", s.foreColor, -1, 15},
        {"BackColor is -1..15", s.backColor, -1, 15},
        {"HintDelay is 1..99", s.hintDelay, 1, 99},
        {"DefaultPort is a port", s.defaultPort, 1, 65535},
        {"PacketSize is 0..4", s.packetSize, 0, 4},
        {"ReconnectTime is at least 1", s.reconnectTime, 1, std::numeric_limits<int>::max()},
    };
    for (const Range& range : ranges)
        FUZZ_RULE(range.value >= range.low && range.value <= range.high, range.rule);
    FUZZ_RULE(int(s.popupNever) + int(s.popupAlways) + int(s.popupTrayOnly) + int(s.popupNoFocus) <= 1,
              "at most one popup-when item is selected");
    FUZZ_RULE(int(s.popupAll) + int(s.popupActive) + int(s.popupInactive) + int(s.popupPrivateOnly) <= 1,
              "at most one popup-which item is selected");
    const QString prefix = QDir(programFolder).absolutePath() + u'/';
    for (const QByteArray& stored : {s.logPath, s.pluginPath}) {
        const QString folder = QDir(SettingsPaths::folderBelow(programFolder, stored)).absolutePath() + u'/';
        FUZZ_RULE_DETAIL(folder.startsWith(prefix), "LogPath and PluginPath name folders below the program folder",
                         stored);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzApplication::ensure();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const QByteArray text = input.rest();

    QTemporaryDir root(FuzzApplication::temporaryRoot() + QStringLiteral("/settings-XXXXXX"));
    FUZZ_RULE(root.isValid(), "the fuzzer has a folder to work in");
    const QString program = root.filePath(QStringLiteral("program"));
    const QString file = program + QStringLiteral("/quorvel.ini");
    FUZZ_RULE(QDir().mkpath(program) && writeFile(file, text), "the fuzzer can write the settings file");

    SettingsEnvironment environment;
    environment.programFolder = program;
    environment.computerName = [] { return QByteArray("FUZZHOST"); };
    environment.defaultFCharset = 1;

    const Settings first = SettingsStore::load(file, environment);
    checkLoaded(first, program);
    FUZZ_RULE(SettingsStore::save(file, first), "a settings file that was read can be written back");
    const QByteArray savedOnce = readFile(file);

    const Settings second = SettingsStore::load(file, environment);
    checkLoaded(second, program);
    FUZZ_RULE(SettingsStore::save(file, second), "a saved settings file can be written again");
    const QByteArray savedTwice = readFile(file);
    FUZZ_RULE_DETAIL(savedTwice == savedOnce, "load, save, load, save changes nothing the second time", text);

    for (const QString& entry : listTree(root.path())) {
        FUZZ_RULE_DETAIL(entry.startsWith(u"program/"), "nothing is made outside the program folder", entry.toUtf8());
        FUZZ_RULE_DETAIL(entry.endsWith(u'/') || entry == u"program/quorvel.ini",
                         "saving leaves no file behind but the settings file", entry.toUtf8());
    }
    return 0;
}
