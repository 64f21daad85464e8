// The text check of an outbox row, alike for every form of the uploader.
#include "engine/services/analytics_uploader.h"

namespace engine {

bool AnalyticsUploader::ValidText(const std::string& text) {
    if (text.size() > 4096) return false;
    // Well-formed UTF-8 without control characters.
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
        if (extra < 0 || (extra == 0 && c < 0x20) || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0))
            return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) >> 6) != 0x2) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

}  // namespace engine
