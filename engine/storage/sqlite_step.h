// Small pieces every SQLite user in the engine needs around a prepared
// statement: text read from a column (embedded NULs and all), text bound
// without a copy, and a scope that resets the statement and drops its
// bindings when a step is over, so bound text never outlives its call.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace engine::sqlite {

inline std::string ColumnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, column)));
}

// The text must stay alive until the statement is reset (see StepScope).
inline int BindText(sqlite3_stmt* s, int index, std::string_view text) {
    return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

class StepScope {
public:
    explicit StepScope(sqlite3_stmt* s) : s_(s) {}
    ~StepScope() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

private:
    sqlite3_stmt* s_;
};

}  // namespace engine::sqlite
