// Level files and input scripts from anywhere: what the TOML library or the
// reader could choke on is refused first, with the file, the line and the
// reason, and only regular files of a sane size are read at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "content/input_script.h"
#include "content/level_file.h"
#include "content/text_file.h"
#include "support/temp_dir.h"

using content::ParseLevel;

namespace {

// Joins n copies of part; zero or less gives an empty string. It builds the inputs that are too
// long to write out.
std::string Repeat(const std::string& part, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += part;
    return out;
}

}  // namespace

// Each text must fail in three ways at once: no level comes back, the error names the expected
// line, and its reason contains the expected words.
TEST(UntrustedLevelText, WhatTheTomlLibraryCouldChokeOnIsRefusedFirst) {
    struct Case {
        const char* name;
        std::string text;
        // Counted from 1; 0 is for a text refused as a whole, as with the size limit.
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"a key of 40,000 dotted parts", "a" + Repeat(".a", 40000) + " = 1\n", 1, "dotted parts"},
        {"a header of many dotted parts", "[[segment]]\n[x" + Repeat(".x", 100) + "]\n", 2, "dotted parts"},
        {"deeply nested arrays", "[[segment]]\nx = " + Repeat("[", 5000) + Repeat("]", 5000) + "\n", 2, "nested"},
        {"nested inline tables", "x = " + Repeat("{a = ", 500) + "1" + Repeat("}", 500) + "\n", 1, "nested"},
        {"a lone letter beyond ASCII", "\xC6\x9C", 1, "beyond ASCII"},
        {"a bare key beyond ASCII", "[[segment]]\nl\xC3\xA9ngth = 3\n", 2, "beyond ASCII"},
        {"invalid UTF-8 in a string", "[level]\nname = \"\xff\xfe\"\n[[segment]]\n", 2, "UTF-8"},
        {"a cut-off UTF-8 sequence", "[level]\nname = \"\xe2\x82\"\n", 2, "UTF-8"},
        {"an overlong encoding", "# \xc0\xaf\n", 1, "UTF-8"},
        {"a text over the size limit", "[[segment]]\n" + std::string(content::kMaxTextFileBytes, '#'), 0, "larger"},
    };
    for (const Case& c : cases) {
        content::LevelLoad load = ParseLevel(c.text, "bad.toml");
        EXPECT_FALSE(load.level) << c.name;
        // The message is cut to 200 characters so that a failure on one of the huge texts stays
        // readable.
        EXPECT_EQ(load.error.line, c.line) << c.name << ": " << load.error.Describe().substr(0, 200);
        EXPECT_NE(load.error.reason.find(c.reason), std::string::npos)
            << c.name << ": " << load.error.Describe().substr(0, 200);
    }
}

// The counterpart to the refusals: brackets, braces, dotted names and letters beyond ASCII are
// fine inside a string or a comment, and a curve may nest arrays two deep. The name must come back
// byte for byte.
TEST(UntrustedLevelText, OrdinaryTomlStillReads) {
    const std::string text =
        "[level]\n"
        "name = \"Caf\xC3\xA9 run \xF0\x9F\x9B\xB9 [a.b.c.d.e.f.g.h.i] {}\"  # comment: \xC3\xA9 a.b.c.d.e.f.g.h.i\n"
        "[rider]\nflip_curve = [[0, 0], [0.5, 1.5], [1, 1]]\n"
        "[[segment]]\nlength = 1.5e1\n";
    content::LevelLoad load = ParseLevel(text, "good.toml");
    ASSERT_TRUE(load.level) << load.error.Describe();
    EXPECT_EQ(load.level->name, "Caf\xC3\xA9 run \xF0\x9F\x9B\xB9 [a.b.c.d.e.f.g.h.i] {}");
}

TEST(UntrustedLevelText, ControlCharactersInMessagesAreEscaped) {
    // Control characters arrive by two roads: raw in the file name, and as TOML escapes that turn
    // into control characters only once the value is parsed. Screening the raw level text alone
    // would miss both.
    content::LevelLoad load = ParseLevel("[rider]\nvehicle = \"\\u001b[2J\\u0007\"\n[[segment]]\n", "bad\x1b.toml");
    ASSERT_FALSE(load.level);
    const std::string message = load.error.Describe();
    EXPECT_EQ(message.find('\x1b'), std::string::npos) << message;
    EXPECT_EQ(message.find('\x07'), std::string::npos) << message;
    // The doubled backslashes make this search for visible text, a backslash followed by x1b, not
    // for the control character itself.
    EXPECT_NE(message.find("\\x1b[2J\\x07"), std::string::npos) << message;
}

// The level reader and the script reader get the same paths and must give the same reasons.
TEST(UntrustedFiles, OnlyRegularFilesOfASaneSizeAreRead) {
    test::TempDir dir;
    const auto fifo = dir.path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto big = dir.path() / "big.toml";
    {
        // The inner block closes the stream, so the whole file is on disk before a reader looks at
        // its size.
        std::ofstream out(big);
        out << "[[segment]]\n" << std::string(content::kMaxTextFileBytes, '#');
    }
    struct Case {
        std::filesystem::path path;
        const char* reason;
    };
    const Case cases[] = {
        {dir.path(), "is a directory"},
        {"/dev/zero", "not a regular file"},
        {fifo, "not a regular file"},  // would wait for a writer forever
        {big, "larger than 1024 KiB"},
        {dir.path() / "missing.toml", "cannot open"},
    };
    for (const Case& c : cases) {
        content::LevelLoad level = content::LoadLevelFile(c.path);
        EXPECT_FALSE(level.level) << c.path;
        EXPECT_NE(level.error.Describe().find(c.reason), std::string::npos) << level.error.Describe();
        content::ScriptLoad script = content::LoadInputScript(c.path);
        EXPECT_FALSE(script.script) << c.path;
        EXPECT_NE(script.error.Describe().find(c.reason), std::string::npos) << script.error.Describe();
    }
}
