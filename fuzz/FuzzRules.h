#pragma once

#include <QByteArray>

// A rule the program promises has been broken: prints which one and where,
// then aborts, so the fuzzer keeps the input and the replay test fails.
[[noreturn]] void ruleBroken(const char* rule, const char* file, int line, const QByteArray& detail = {});

#define FUZZ_RULE(condition, rule)                                                                                     \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ruleBroken(rule, __FILE__, __LINE__);                                                                      \
    } while (false)

#define FUZZ_RULE_DETAIL(condition, rule, detail)                                                                      \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ruleBroken(rule, __FILE__, __LINE__, detail);                                                              \
    } while (false)

// The rules of a line handed to the connection's writer, checked on the bytes
// the writer puts on the wire for it: one CR LF at the end and nowhere else,
// no NUL, at most 512 bytes in all, and nothing there that was not in the line.
void checkWireLine(const QByteArray& line);
