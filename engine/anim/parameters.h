// The named float parameters of an animator, which clips may read (a blend
// weight, a pedalling cadence, a lean). Part of engine/anim/anim.h.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine::anim {

class Parameters {
public:
    // The value last set, or 0 for a parameter never set.
    float Get(std::string_view name) const {
        auto it = values_.find(name);
        return it == values_.end() ? 0.0f : it->second;
    }
    void Set(std::string_view name, float value) {
        auto it = values_.find(name);
        if (it == values_.end())
            values_.emplace(std::string(name), value);
        else
            it->second = value;
    }
    bool Has(std::string_view name) const { return values_.find(name) != values_.end(); }

private:
    std::map<std::string, float, std::less<>> values_;
};

}  // namespace engine::anim
