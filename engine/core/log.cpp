/*
 * Sends each line to the live LogCapture objects, then to one spdlog logger on standard error.
 * gMutex guards both the list of captures and the lines they hold.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace engine {

namespace {

std::mutex gMutex;
std::vector<LogCapture*> gCaptures;

spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = std::make_shared<spdlog::logger>(
            "tumbleroll", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        l->set_pattern("[%l] %v");
        return l;
    }();
    return *logger;
}

}  // namespace

void Log::Write(bool error, std::string_view line) {
    {
        std::lock_guard lock(gMutex);
        // Captures are served before the logger's level applies, so SetQuiet does not hide
        // information lines from them.
        for (LogCapture* c : gCaptures) c->Record(error, line);
    }
    // The line is passed as an argument, so braces in it are not read as format fields.
    if (error)
        Logger().error("{}", line);
    else
        Logger().info("{}", line);
}

void Log::SetQuiet(bool quiet) {
    Logger().set_level(quiet ? spdlog::level::err : spdlog::level::info);
}

LogCapture::LogCapture() {
    std::lock_guard lock(gMutex);
    gCaptures.push_back(this);
}

LogCapture::~LogCapture() {
    // The lock keeps Write from recording into a capture while it is being removed.
    std::lock_guard lock(gMutex);
    gCaptures.erase(std::remove(gCaptures.begin(), gCaptures.end(), this), gCaptures.end());
}

// Takes no lock because Write already holds gMutex, which is not recursive.
void LogCapture::Record(bool error, std::string_view text) { lines_.push_back({error, std::string(text)}); }

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard lock(gMutex);
    return lines_;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(gMutex);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Line& l) { return l.text.find(text) != std::string::npos; });
}

}  // namespace engine
