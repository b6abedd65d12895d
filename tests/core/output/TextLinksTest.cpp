/*
 * Tests the link and search helpers in TextLinks: findAddress picks an address out of a printed
 * word, openableAddress decides which addresses may be opened and in what form, wordAt,
 * isBracketed, bracketName and targetName read nicks and channels from text, and find searches a
 * LineStore forward. Several tests chain findAddress into openableAddress, so the two must agree
 * on where an address ends. Only the folder test touches the disk, through a temporary directory,
 * and the name test builds a WindowRegistry whose channel nick list gives bracketName something to
 * match.
 */
#include "output/TextLinks.h"
#include "config/Settings.h"
#include "output/WindowRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

TEST(TextLinks, AddressesInWords) {
    struct Case {
        QByteArray word, address;
    };
    const Case cases[] = {
        {"http://example.org/a", "http://example.org/a"},
        {"(see:https://x.org/p?q=1)", "https://x.org/p?q=1"},
        {"WWW.example.org)", "HTTP://WWW.example.org"},
        // The last "." is an address character: bracket and stop both stay.
        {"www.example.org).", "HTTP://www.example.org)."},
        {"ftp.example.org", "FTP://ftp.example.org"},
        // Mended: digits 2 to 9 and letters beyond ASCII end an address too.
        {"http://example.org/page7", "http://example.org/page7"},
        {"http://example.org/привет!", "http://example.org/привет"},
        {"http://example.org/Ωμέγα", "http://example.org/Ωμέγα"},
        // Punctuation beyond ASCII is no part of the address.
        {"«http://example.org/»", "http://example.org/"},
        {"http://example.org/a…", "http://example.org/a"},
        {"“http://example.org/a”", "http://example.org/a"},
        {"bob@example.org", "mailto:bob@example.org"},
        {"file:///home/me/Downloads,", "file:///home/me/Downloads"},
        {"FILE:///tmp/My%20Files", "FILE:///tmp/My%20Files"},
        {"a@b@example.org", ""},
        {"bob@localhost", ""},
        {"hello", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextLinks::findAddress(c.word), c.address) << c.word.constData();
}

TEST(TextLinks, OnlyWebAndMailAddressesAreOpened) {
    struct Case {
        QByteArray address, opened;
    };
    // Only web, ftp and mail schemes come back; mailto loses everything from the question mark on,
    // while a file address, an unknown scheme, a line break, a space, an empty host or a path of
    // 2100 extra characters each yield an empty result.
    const Case cases[] = {
        {"http://example.org/", "http://example.org/"},
        {"HTTPS://example.org/", "HTTPS://example.org/"},
        {"ftp://example.org/f", "ftp://example.org/f"},
        {"mailto:bob@example.org?attach=/home/me/.ssh/id_rsa", "mailto:bob@example.org"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"http://example.org/\nrm -rf", ""},
        {"http://exa mple.org", ""},
        {"http://", ""},
        {"http://example.org/" + QByteArray(2100, 'a'), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextLinks::openableAddress(c.address), c.opened) << c.address.left(60).constData();
}

TEST(TextLinks, NoBlankControlOrInvisibleCharacterIsOpened) {
    struct Case {
        const char* name;
        QByteArray inside; // UTF-8, put in the middle of an address
        bool opened;
    };
    const Case cases[] = {
        {"C1 control U+0080", "\xC2\x80", false},
        {"C1 control U+0098", "\xC2\x98", false},
        {"C1 control U+009F", "\xC2\x9F", false},
        {"next line U+0085", "\xC2\x85", false},
        {"no-break space U+00A0", "\xC2\xA0", false},
        {"en quad U+2000", "\xE2\x80\x80", false},
        {"hair space U+200A", "\xE2\x80\x8A", false},
        {"zero-width space U+200B", "\xE2\x80\x8B", false},
        {"right-to-left override U+202E", "\xE2\x80\xAE", false},
        {"line separator U+2028", "\xE2\x80\xA8", false},
        {"narrow no-break space U+202F", "\xE2\x80\xAF", false},
        {"medium mathematical space U+205F", "\xE2\x81\x9F", false},
        {"ideographic space U+3000", "\xE3\x80\x80", false},
        {"byte order mark U+FEFF", "\xEF\xBB\xBF", false},
        {"tab", "\t", false},
        {"delete", "\x7F", false},
        {"a lone byte 0x98", "\x98", false},
        {"a lone byte 0xA0", "\xA0", false},
        // Letters and signs beyond ASCII are no reason to refuse.
        {"Cyrillic", "\xD0\xBF\xD1\x83\xD1\x82\xD1\x8C", true},
        {"e acute U+00E9", "\xC3\xA9", true},
        {"inverted question mark U+00BF", "\xC2\xBF", true},
        {"emoji", "\xF0\x9F\x98\x80", true},
        {"ideograph U+3001 beside the space", "\xE3\x80\x81", true},
    };
    for (const Case& c : cases) {
        // The trailing b keeps the tested character from being the last one, so it cannot be
        // dropped as trailing punctuation.
        const QByteArray address = "http://example.org/a" + c.inside + "b";
        // A refused character must empty the whole result; an address cut short just before the
        // character would fail these checks as well.
        EXPECT_EQ(TextLinks::openableAddress(address), c.opened ? address : QByteArray()) << c.name;
        // As a line prints it: the word is found, then opened.
        EXPECT_EQ(TextLinks::openableAddress(TextLinks::findAddress("see:" + address)),
                  c.opened ? address : QByteArray())
            << c.name;
    }
}

TEST(TextLinks, ALocalFolderOpensButNoFileInItOrElsewhere) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The space in the folder name makes its file URL percent-encoded, so the accepted form below
    // is the encoded one.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Down loads"));
    const QString folder = dir.filePath("Down loads");
    // This file exists inside the folder that opens, yet is expected to be refused, so existing on
    // disk is not enough.
    QFile program(QDir(folder).filePath("run.desktop"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    const QByteArray folderUrl = QUrl::fromLocalFile(folder).toEncoded();
    const QByteArray fileUrl = QUrl::fromLocalFile(program.fileName()).toEncoded();
    struct Case {
        QByteArray address;
        bool opened;
    };
    // Only the folder itself opens; a missing child, a host other than the local one, a query or a
    // fragment each empties the result.
    const Case cases[] = {
        {folderUrl, true},
        {fileUrl, false},
        {folderUrl + "/missing", false},
        {"file://remote.example" + QUrl::fromLocalFile(folder).path(QUrl::FullyEncoded).toLatin1(), false},
        {folderUrl + "?x=1", false},
        {folderUrl + "#top", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextLinks::openableAddress(c.address), c.opened ? c.address : QByteArray()) << c.address.constData();
    // As a line prints it: the word is found, then opened.
    EXPECT_EQ(TextLinks::openableAddress(TextLinks::findAddress(folderUrl + ",")), folderUrl);
}

TEST(TextLinks, WordsNamesAndTargets) {
    // Position 8 falls inside <bob>, which spans 6 to 10, and 12 is the first letter of hi; words
    // end at spaces and keep their brackets.
    EXPECT_EQ(TextLinks::wordAt("12:00 <bob> hi there", 8), "<bob>");
    EXPECT_EQ(TextLinks::wordAt("12:00 <bob> hi there", 12), "hi");
    // A position equal to the text length still returns the last word.
    EXPECT_EQ(TextLinks::wordAt("abc", 3), "abc");

    Settings settings;
    WindowRegistry windows(settings);
    windows.createServerWindow("irc");
    windows.createWindow("#chat");
    // The channel at index 1 lists @[op], which makes [op] a listed nick for the bracketName check
    // below.
    windows.window(1)->nickList()->addMany({"@[op]", "bob"});
    EXPECT_TRUE(TextLinks::isBracketed("<bob>"));
    EXPECT_TRUE(TextLinks::isBracketed("[#chat]"));
    EXPECT_FALSE(TextLinks::isBracketed("<bob"));
    EXPECT_EQ(TextLinks::bracketName(windows, "<bob>"), "bob");
    EXPECT_EQ(TextLinks::bracketName(windows, "[#chat]"), "#chat");
    EXPECT_EQ(TextLinks::bracketName(windows, "[op]"), "[op]") << "a listed nick keeps its brackets";
    // Leading @, +, : and % and a trailing colon are stripped from these names.
    EXPECT_EQ(TextLinks::targetName("@+bob:"), "bob");
    EXPECT_EQ(TextLinks::targetName(":%#chat"), "#chat");
}

TEST(TextLinks, FindGoesForwardWithItsOptions) {
    LineStore lines;
    // The last line mixes guillemets, Cyrillic in three cases and an emoji, so its byte positions
    // differ from character counts.
    for (const QByteArray text : {"The cat sat", "concatenate CAT", "a cat again", "«Кот» котёл КОТ 😀кот"})
        lines.append(OutputLine{text, {}, {}});
    struct Case {
        qsizetype line;
        int column;
        QByteArray text;
        bool matchCase, wholeWord;
        qsizetype foundLine;
        int foundAt;
    };
    const Case cases[] = {
        {0, 0, "cat", false, false, 0, 4},
        {0, 5, "cat", false, false, 1, 3},
        {0, 5, "cat", false, true, 1, 12},
        {0, 5, "cat", true, true, 2, 2},
        {2, 3, "cat", false, false, -1, 0},
        {0, 0, "", false, false, -1, 0},
        // Beyond ASCII: positions in bytes, case folded, words bounded by letters of any script.
        {3, 0, "кот", false, false, 3, 2},
        {3, 3, "кот", false, false, 3, 11},
        {3, 3, "кот", false, true, 3, 22},
        {3, 0, "Кот", true, false, 3, 2},
        {3, 3, "кот", true, true, 3, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << ":" << c.column << " " << c.text.constData());
        const auto match = TextLinks::find(lines, c.line, c.column, c.text, c.matchCase, c.wholeWord);
        if (c.foundLine < 0) {
            EXPECT_FALSE(match.has_value());
            continue;
        }
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(match->line, c.foundLine);
        EXPECT_EQ(match->start, c.foundAt);
        // Length is the byte size of the searched text, also where the match differs from it in
        // case.
        EXPECT_EQ(match->length, int(c.text.size()));
    }
}

} // namespace
