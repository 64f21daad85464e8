#include "content/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace content {

namespace {

// Closes the descriptor when the read is over, however it ends.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

TextFile ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; the file type
    // is checked on the open descriptor, so it cannot change in between.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) return {std::nullopt, std::string("cannot open the file: ") + std::strerror(errno)};
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return {std::nullopt, std::string("cannot read the file: ") + std::strerror(errno)};
    if (S_ISDIR(info.st_mode)) return {std::nullopt, "is a directory, not a file"};
    if (!S_ISREG(info.st_mode)) return {std::nullopt, "is not a regular file (a device, pipe or socket)"};
    const std::string limit = std::to_string(maxBytes / 1024) + " KiB";
    if (static_cast<std::size_t>(info.st_size) > maxBytes)
        return {std::nullopt, "is larger than " + limit + "; no level or script is that large"};
    // Room for the size the file has now and a byte more, to see it grow; a
    // file that grows while it is read gets more, up to a byte over the limit.
    std::string text;
    text.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            if (text.size() > maxBytes) break;
            text.resize(std::min(text.size() * 2, maxBytes + 1));
        }
        ssize_t n = ::read(file.fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return {std::nullopt, std::string("cannot read the file: ") + std::strerror(errno)};
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) return {std::nullopt, "is larger than " + limit + "; no level or script is that large"};
    text.resize(got);
    return {std::move(text), {}};
}

std::string EscapeControls(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace content
