/*
 * Turns a level file into either a complete LevelData or a LevelError, not both. LoadLevelFile
 * fetches the text and passes it to ParseLevel, which checks size and characters, parses the TOML,
 * lets each registered kind read its part and tests the limits last. Readers report a fault by
 * throwing LevelFault, which ParseLevel turns into the error result.
 */
#include "content/level_file.h"

#include <sstream>

#include "content/level_items.h"
#include "content/level_limits.h"
#include "content/level_reader.h"
#include "content/text_file.h"
#include "content/toml_check.h"

namespace content {

std::string LevelError::Describe() const {
    std::ostringstream out;
    out << file;
    if (line > 0) out << ":" << line;
    out << ": " << reason;
    // Escaping covers the whole message, since a reason can quote text from the level file, such
    // as an unknown theme name.
    return EscapeControls(out.str());
}

namespace {

// Each kind of table reads its own part of the file, in the kinds' order.
LevelData Read(const toml::table& root, const std::string& file) {
    LevelData level;
    level.file = file;
    std::vector<std::string> tables;
    for (const ItemKind& k : ItemKinds()) tables.push_back(k.table);
    // This reader is not used again; it is given the root and every registered table name before
    // the first kind reads.
    TableReader top(root, "the file", tables);
    for (const ItemKind& k : ItemKinds()) k.read(root, level);
    return level;
}

}  // namespace

LevelLoad ParseLevel(std::string_view text, const std::string& name) {
    LevelLoad out;
    // The size is tested first, so neither the text check nor the parser has to work through an
    // oversized input.
    if (text.size() > kMaxTextFileBytes) {
        out.error = {name, 0, "the level is larger than " + std::to_string(kMaxTextFileBytes / 1024) + " KiB"};
        return out;
    }
    if (std::optional<TextFault> fault = CheckTomlText(text)) {
        out.error = {name, fault->line, fault->reason};
        return out;
    }
    try {
        toml::table root = toml::parse(text, name);
        out.level = Read(root, name);
        if (std::optional<std::string> broken = BrokenLimit(*out.level)) {
            // The level is already stored at this point and must be cleared, or the result would
            // hold both a level and an error.
            out.level.reset();
            out.error = {name, 0, *broken};
        }
    } catch (const toml::parse_error& e) {
        out.error = {name, static_cast<int>(e.source().begin.line), std::string(e.description())};
    } catch (const LevelFault& f) {
        out.error = {name, f.line, f.reason};
    }
    return out;
}

LevelLoad LoadLevelFile(const std::filesystem::path& path) {
    TextFile file = ReadTextFile(path);
    if (!file.text) return {std::nullopt, {path.string(), 0, file.error}};
    return ParseLevel(*file.text, path.string());
}

}  // namespace content
