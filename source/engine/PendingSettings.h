#pragma once

#include "EngineSettings.h"

#include <atomic>
#include <cstdint>

// Settings written from any thread (host automation, the editor, a state restore) and taken up by
// the audio thread at the start of the next block: one atomic per setting, and the changes they
// call for as flags, so that only the audio thread ever touches the processing stages themselves.
class PendingSettings
{
public:
    void store (EngineSetting s, float value) noexcept
    {
        values[index (s)].store (value, std::memory_order_relaxed);
        raise (settingChanges[index (s)]); // releases the value with the flag
    }
    float operator[] (EngineSetting s) const noexcept { return values[index (s)].load (std::memory_order_relaxed); }
    bool isOn (EngineSetting s) const noexcept { return (*this)[s] > 0.5f; }
    int choice (EngineSetting s) const noexcept { return static_cast<int> ((*this)[s] + 0.5f); }

    void raise (std::uint32_t change) noexcept { changes.fetch_or (change, std::memory_order_release); }
    std::uint32_t take() noexcept { return changes.exchange (0, std::memory_order_acquire); }

    std::atomic<bool> bypassed {};
    std::atomic<float> restoredAutoGain {};
    std::atomic<bool> restoredAutoGainSettled { true };

private:
    static constexpr std::size_t index (EngineSetting s) noexcept { return static_cast<std::size_t> (s); }

    std::array<std::atomic<float>, static_cast<std::size_t> (EngineSetting::count)> values {};
    std::atomic<std::uint32_t> changes { 0 };
};
