#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#if defined(__x86_64__) || defined(__SSE__)
#include <xmmintrin.h>
#endif

// Denormals flushed to zero for a scope, as juce::ScopedNoDenormals does, except that the control
// register is written only when it does not flush already (the processor sets it for each block,
// and many hosts do for the whole audio thread): each write costs tens of cycles, and at small
// host blocks the guards of every stage add up.
class FlushDenormals
{
public:
#if defined(__x86_64__) || defined(__SSE__)
    FlushDenormals() noexcept : saved (_mm_getcsr())
    {
        constexpr unsigned flush = 0x8040; // flush to zero, denormals are zero
        changed = (saved & flush) != flush;
        if (changed)
            _mm_setcsr (saved | flush);
    }
    ~FlushDenormals() noexcept
    {
        if (changed)
            _mm_setcsr (saved);
    }
    FlushDenormals (const FlushDenormals&) = delete;
    FlushDenormals& operator= (const FlushDenormals&) = delete;

private:
    unsigned saved;
    bool changed;
#else
private:
    juce::ScopedNoDenormals guard;
#endif
};
