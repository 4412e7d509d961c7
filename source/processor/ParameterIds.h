#pragma once

// The parameter IDs: host automation keys, keys of the saved state and of every preset file.
// Defined once here and used by the processor, the editor and the presets.
namespace ParamIDs
{
inline constexpr const char* input = "INPUT";
inline constexpr const char* mix = "MIX";
inline constexpr const char* target = "TARGET";
inline constexpr const char* range = "RANGE";
inline constexpr const char* attack = "ATTACK";
inline constexpr const char* release = "RELEASE";
inline constexpr const char* detectorMode = "DETMODE";
inline constexpr const char* upwardRatio = "UPWRATIO";
inline constexpr const char* upwardKnee = "UPWKNEE";
inline constexpr const char* downwardRatio = "DOWNRATIO";
inline constexpr const char* downwardKnee = "DOWNKNEE";
inline constexpr const char* makeup = "MAKEUP";
inline constexpr const char* clipMode = "CLIPMODE";
inline constexpr const char* autoGain = "AUTOGAIN";
inline constexpr const char* bypass = "BYPASS";
inline constexpr const char* lookahead = "LOOKAHEAD";
inline constexpr const char* lfBias = "LFBIAS";
inline constexpr const char* oversampling = "OVERSAMPLING";

inline constexpr int count = 18;

// In the order the host lists them; a parameter's version hint is its position here plus one.
inline constexpr const char* all[count] = {
    input,        mix,          target,        range,        attack, release,
    detectorMode, upwardRatio,  upwardKnee,    downwardRatio, downwardKnee,
    makeup,       clipMode,     autoGain,      bypass,       lookahead, lfBias, oversampling
};
} // namespace ParamIDs
