/*
 * Records the window game's input as a text file of changes per frame, and reads such a file back
 * to feed the same changes to the game. RecordingInput wraps the window's source, compares each
 * polled state with the one before and writes only the differences. ParseWindowReplay checks the
 * text and builds a WindowReplay, which ReplayedInput then applies frame by frame. Writer and
 * parser share one line format, and the order of lines within a frame carries meaning, so a change
 * to one side needs the same change in the other.
 */
#include "content/input_recording.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "content/replay.h"
#include "content/text_file.h"

namespace content {

namespace {

bool Has(const std::vector<engine::Key>& keys, engine::Key k) {
    return std::find(keys.begin(), keys.end(), k) != keys.end();
}

std::string Number(float v) {
    // Nine digits bring a float back exactly.
    char text[32];
    // The longest result, such as -1.17549435e-38, has 15 characters, so 32 bytes are plenty.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

}  // namespace

// ------------------------------------------------------------ recording

RecordingInput::RecordingInput(std::unique_ptr<engine::InputSource> window, const std::filesystem::path& file,
                               const WindowReplay& header)
    : window_(std::move(window)), out_(file, std::ios::binary | std::ios::trunc) {
    // The window line has to come before any input line, because the parser refuses input without
    // it. Binary mode keeps the line ends the same on every platform.
    out_ << "# tumbleroll replay of the window game\n"
         << "window " << header.width << "x" << header.height << "\n"
         << "seed " << header.seed << "\n";
    if (!header.level.empty()) out_ << "level " << EscapeControls(header.level) << "\n";
    if (!header.scenes.empty()) out_ << "scenes " << EscapeControls(header.scenes) << "\n";
    // Puts the header on disk before the first frame, so even a game that stops at once leaves it
    // behind.
    out_.flush();
}

RecordingInput::~RecordingInput() {
    // A stream that failed to open or write gets no end line.
    if (!out_) return;
    out_ << frame_ << " end\n";
    out_.flush();
}

void RecordingInput::Poll(engine::InputState& state, long long frame, double time) {
    // The window fills the state first; what follows only reads it, so the game gets the same
    // input with or without a recording.
    if (window_) window_->Poll(state, frame, time);
    frame_ = frame;
    // A failed file stops the writing, not the game: the input has already been passed on.
    if (!out_) return;
    const std::string f = std::to_string(frame) + " ";
    // The first frame writes screen and pointer even if they equal the defaults, so playback
    // starts from known values.
    if (first_ || state.screenWidth != last_.screenWidth || state.screenHeight != last_.screenHeight)
        out_ << f << "screen " << state.screenWidth << " " << state.screenHeight << "\n";
    if (first_ || state.pointer.x != last_.pointer.x || state.pointer.y != last_.pointer.y)
        out_ << f << "pointer " << Number(state.pointer.x) << " " << Number(state.pointer.y) << "\n";
    // Down and up in one frame: the order that leaves the pointer as it is.
    if (state.pointerHeld) {
        // A pointer released and pressed again within a frame ends held, so "up" then "down" is
        // written. A quick tap ends released and gives "down" then "up". The other order would
        // leave the replay in the wrong state.
        if (state.pointerUp) out_ << f << "up\n";
        if (state.pointerDown) out_ << f << "down\n";
    } else {
        if (state.pointerDown) out_ << f << "down\n";
        if (state.pointerUp) out_ << f << "up\n";
    }
    // A release before the press of a key pressed again in this frame (held
    // before, down now), a release after it for a key down and up in it.
    for (engine::Key k : last_.keysHeld)
        if (!Has(state.keysHeld, k) || Has(state.keysDown, k)) out_ << f << "release " << KeyName(k) << "\n";
    // A key tapped within one frame gives "key F" then "release F". One held before and pressed
    // again gives "release F" from the loop above, then "key F" here.
    for (engine::Key k : state.keysDown) {
        out_ << f << "key " << KeyName(k) << "\n";
        if (!Has(state.keysHeld, k)) out_ << f << "release " << KeyName(k) << "\n";
    }
    // Has to come after all comparisons, since they need the state of the frame before.
    last_ = state;
    first_ = false;
    // At 60 frames a second, a game that is killed loses about the last second at most.
    if (frame % 60 == 0) out_.flush();
}

// ------------------------------------------------------------ playing back

ReplayedInput::ReplayedInput(std::shared_ptr<const WindowReplay> replay, std::unique_ptr<engine::InputSource> window)
    : replay_(std::move(replay)), window_(std::move(window)) {}

void ReplayedInput::Poll(engine::InputState& state, long long frame, double time) {
    if (window_) {
        // The window writes into a copy, so its events are handled while the real state is changed
        // by the recording alone.
        engine::InputState ignored = state;
        window_->Poll(ignored, frame, time);
    }
    using Kind = WindowReplay::Change::Kind;
    const std::vector<WindowReplay::Change>& changes = replay_->changes;
    // Applies everything up to this frame, in file order. Changes of a skipped frame are caught up
    // rather than lost, and the index never goes back, so an object plays its recording once.
    while (next_ < changes.size() && changes[next_].frame <= frame) {
        const WindowReplay::Change& c = changes[next_++];
        switch (c.kind) {
            case Kind::Pointer: state.pointer = c.at; break;
            case Kind::Down: state.PressPointer(); break;
            case Kind::Up: state.ReleasePointer(); break;
            case Kind::Key: state.Press(c.key); break;
            case Kind::Release: state.Release(c.key); break;
            case Kind::Screen:
                // The parser limits these to 1 to 8192, so the conversion to int cannot overflow.
                state.screenWidth = static_cast<int>(c.at.x);
                state.screenHeight = static_cast<int>(c.at.y);
                break;
        }
    }
}

// ------------------------------------------------------------ the file

WindowReplayLoad ParseWindowReplay(std::string_view text, const std::string& name) {
    WindowReplay r;
    bool window = false, seed = false;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    long long last = 0;
    // Captures the line number by reference, so each error names the line being read at that
    // moment.
    auto fail = [&](const std::string& reason) { return WindowReplayLoad{std::nullopt, {name, number, reason}}; };
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string first;
        // Blank lines and comments are skipped after they are counted, so error lines match what
        // an editor shows.
        if (!(words >> first) || first[0] == '#') continue;
        if (first == "window") {
            std::string size;
            char x = 0;
            // Reads "540x960" as 540, the letter x and 960. A missing size becomes an empty text,
            // which fails the same check and gives the same message.
            std::istringstream wh(words >> size ? size : "");
            if (!(wh >> r.width >> x >> r.height) || x != 'x' || r.width < 1 || r.height < 1 || r.width > 8192 ||
                r.height > 8192)
                return fail("window needs a size WIDTHxHEIGHT, for example 540x960");
            window = true;
        } else if (first == "seed") {
            std::string value;
            // Only digits may pass, because stoull would accept "-1" and wrap it to a huge number.
            if (!(words >> value) || value.find_first_not_of("0123456789") != std::string::npos)
                return fail("seed needs a whole number 0 or more");
            try {
                // With digits alone, the one error left to catch is a number beyond 64 bits.
                r.seed = std::stoull(value);
            } catch (const std::exception&) {
                return fail("seed " + value + " is too large");
            }
            seed = true;
        } else if (first == "level" || first == "scenes") {
            std::string path;
            // Takes the rest of the line, so a path may contain spaces.
            std::getline(words >> std::ws, path);
            if (path.empty()) return fail(first + " needs a file");
            (first == "level" ? r.level : r.scenes) = path;
        } else {
            if (!window) return fail("no 'window WxH' line before the input: this is not a window replay (a replay "
                                                "recorded by sim plays with tumbleroll sim LEVEL --replay FILE)");
            char* end = nullptr;
            // The end pointer shows where reading stopped: for "12a" it points to the a, and the
            // line is refused.
            long long frame = std::strtoll(first.c_str(), &end, 10);
            if (*end != '\0' || frame < 1) return fail("'" + first + "' is not a frame number (1 or more)");
            // Equal frame numbers are fine, since one frame can have several changes.
            // ReplayedInput walks the list once and depends on this order.
            if (frame < last) return fail("frames must be in order; this one comes before the one above");
            last = frame;
            std::string verb;
            words >> verb;
            WindowReplay::Change c;
            c.frame = frame;
            using Kind = WindowReplay::Change::Kind;
            if (verb == "end") {
                // The end line passes the frame checks but is no change to play, so it is kept
                // apart from the list.
                r.frames = frame;
                continue;
            } else if (verb == "pointer" || verb == "screen") {
                c.kind = verb == "pointer" ? Kind::Pointer : Kind::Screen;
                if (!(words >> c.at.x >> c.at.y) || !std::isfinite(c.at.x) || !std::isfinite(c.at.y))
                    return fail(verb + " needs two numbers");
                // The same limits as in the window line, as a resize sets the same kind of size.
                if (c.kind == Kind::Screen && (c.at.x < 1 || c.at.y < 1 || c.at.x > 8192 || c.at.y > 8192))
                    return fail("screen needs a width and a height from 1 to 8192");
            } else if (verb == "down" || verb == "up") {
                c.kind = verb == "down" ? Kind::Down : Kind::Up;
            } else if (verb == "key" || verb == "release") {
                c.kind = verb == "key" ? Kind::Key : Kind::Release;
                std::string keyName;
                words >> keyName;
                c.key = KeyFromName(keyName);
                // A missing name is refused here as well, provided the lookup does not know an
                // empty one.
                if (c.key == engine::Key::Unknown) return fail("unknown key '" + keyName + "'");
            } else {
                return fail("unknown change '" + verb + "': use pointer, down, up, key, release, screen or end");
            }
            r.changes.push_back(c);
        }
    }
    number = 0;
    if (!window) return fail("no 'window WxH' line: this is not a window replay (record one with --record)");
    if (!seed) return fail("no 'seed N' line");
    // The two are equal when both are given or both are absent; exactly one has to be named.
    if (r.level.empty() == r.scenes.empty()) return fail("a window replay names one 'level FILE' or 'scenes FILE'");
    return {r, {}};
}

WindowReplayLoad LoadWindowReplay(const std::filesystem::path& path) {
    TextFile file = ReadTextFile(path, kMaxReplayBytes);
    if (!file.text) return {std::nullopt, {path.string(), 0, file.error}};
    return ParseWindowReplay(*file.text, path.string());
}

}  // namespace content
