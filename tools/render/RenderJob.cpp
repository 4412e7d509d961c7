/*
 * Renders one audio file through one plug-in instance and records everything measured in result.
 * start() opens the input, loads the plug-in, applies the preset and then each --param, opens an
 * optional key, and prepares the plug-in. run() then streams blocks through the plug-in, drops the
 * latency from the front, and writes the output while scanning input and output loudness. When an
 * engine copy is present, run() also follows its gain readouts per 100 ms. With a loudness target,
 * run() writes a float file first and then applies one static gain in a second pass, checking the
 * result before it is kept.
 */
#include "RenderJob.h"
#include "host/PluginHost.h"
#include "parameters/ParameterTable.h"

namespace
{
// How far the file written may differ from what the gain was to give: the meter's own rounding
// at the ceiling, and the word's dither in the loudness.
constexpr double ceilingToleranceDb = 0.001, loudnessToleranceLu = 0.05;

// A choice or switch as its index, so that the host's text conversion is not involved.
juce::String valueForHost (const juce::String& id, const juce::String& text)
{
    // An unknown ID or a plain number passes through unchanged. A switch is "1" only for "on" (any
    // case) or "1", so "off" or "yes" both give "0". A choice name found among the spec's names
    // becomes its index; any other text passes through for the host to read.
    const auto* spec = Parameters::find (id);
    if (spec == nullptr || spec->kind == Parameters::Kind::number)
        return text;
    if (spec->kind == Parameters::Kind::toggle)
        return text.equalsIgnoreCase ("on") || text == "1" ? "1" : "0";
    for (int k = 0; k < spec->choices.count; ++k)
        if (text.equalsIgnoreCase (spec->choices.names[k]))
            return juce::String (k);
    return text;
}
// A preset's value as the editor would apply it: brought into the range, choices by index.
juce::String presetValueForHost (const juce::String& id, const juce::String& text)
{
    const auto* spec = Parameters::find (id);
    if (spec == nullptr)
        return text;
    // For example, a choice stored as 2.6 in a range of 0 to 3 becomes "3", and 5 is first held to
    // 3.
    const double value = juce::jlimit ((double) spec->minimum, (double) spec->maximum, text.getDoubleValue());
    if (spec->kind != Parameters::Kind::number)
        return juce::String (juce::roundToInt (value));
    return juce::String (value);
}
} // namespace

// options is kept by reference, so the RenderOptions must outlive the job.
RenderJob::RenderJob (const RenderOptions& o, const juce::File& input, const juce::File& output)
    : options (o)
{
    result.input = input;
    result.output = output;
    result.blockSize = o.blockSize;
}

// Once finish() has run, plugin is null and this second call does nothing.
RenderJob::~RenderJob() { finish(); }

// It returns false so that callers can write return fail(...).
bool RenderJob::fail (const juce::String& message)
{
    result.ok = false;
    result.error = message;
    return false;
}

bool RenderJob::start()
{
    juce::String error;
    if (! reader.open (result.input, error))
        return fail (error);

    result.channels = reader.channels();
    result.sampleRate = reader.sampleRate();
    result.frames = reader.lengthInFrames();
    result.inputBits = reader.bitsPerSample();
    result.inputFormat = reader.formatName();
    // The output format is the explicit option, else the one the output file's extension implies,
    // else "wav".
    result.outputFormat = options.format.isNotEmpty() ? options.format : OutputFile::formatOfExtension (result.output);
    if (result.outputFormat.isEmpty())
        result.outputFormat = "wav";
    // Any bits option other than the three named keeps the input's depth.
    result.outputBits = options.bits == SampleFormat::pcm16 ? 16 : options.bits == SampleFormat::pcm24 ? 24
                      : options.bits == SampleFormat::float32 ? 32 : result.inputBits;
    if (result.outputFormat == "flac" && result.outputBits == 32)
        result.outputBits = 24; // FLAC holds integers only
    // Dither is applied only when the output is an integer word shorter than the input's. For
    // example, 24-bit to 16-bit is dithered, while 16-bit to 24-bit and any float output are not.
    result.dithered = result.outputBits < 32 && result.outputBits < result.inputBits;

    plugin = options.pluginUri.isNotEmpty() ? PluginHost::loadLv2Uri (options.pluginUri, result.sampleRate, options.blockSize, error)
                                            : PluginHost::load (options.plugin, result.sampleRate, options.blockSize, error);
    if (plugin == nullptr)
        return fail (error);

    // A preset first, then --param on top of it, as a user would in the editor.
    for (const auto& id : options.preset.values.getAllKeys())
        if (auto* param = PluginHost::findParameter (*plugin, id))
            if (! PluginHost::setParameterFromText (*param, presetValueForHost (id, options.preset.values[id])))
                return fail ("the plug-in did not take " + id + "=" + options.preset.values[id] + " of preset " + options.presetName);

    // Parameters are set in the order given on the command line, so a later value for the same ID
    // wins.
    for (const auto& id : options.parameterOrder)
    {
        auto* param = PluginHost::findParameter (*plugin, id);
        if (param == nullptr || ! PluginHost::setParameterFromText (*param, valueForHost (id, options.parameters[id])))
            return fail ("the plug-in did not take " + id + "=" + options.parameters[id]);
    }
    if (options.key != juce::File())
    {
        if (! keyReader.open (options.key, error))
            return fail (error);
        // The key must have the input's sample rate, since both are fed to the plug-in frame for
        // frame.
        if (! juce::approximatelyEqual (keyReader.sampleRate(), result.sampleRate))
            return fail (options.key.getFullPathName() + ": the key runs at " + juce::String (juce::roundToInt (keyReader.sampleRate()))
                         + " Hz and " + result.input.getFileName() + " at " + juce::String (juce::roundToInt (result.sampleRate))
                         + " Hz; a key must have the input's rate");
        if (keyReader.channels() > 2)
            return fail (options.key.getFullPathName() + ": a key has one or two channels, this one " + juce::String (keyReader.channels()));
        result.key = options.key;
        result.keyChannels = keyReader.channels();
        result.keyFrames = keyReader.lengthInFrames();
    }
    // The key's channels, if any, are prepared as extra inputs after the main ones.
    if (! PluginHost::prepare (*plugin, result.sampleRate, options.blockSize, result.channels, result.keyChannels))
        return fail (result.input.getFullPathName() + ": the plug-in refused a " + (result.channels == 1 ? "mono" : "stereo") + " layout");
    // Pending messages on the message thread get 20 ms to be delivered before the latency is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    result.latency = plugin->getLatencySamples();

    const auto description = plugin->getPluginDescription();
    result.pluginName = options.pluginUri.isNotEmpty() ? options.pluginUri : options.plugin.getFullPathName();
    result.pluginFormat = description.pluginFormatName;
    result.pluginVersion = description.version;
    result.presetName = options.presetName;
    result.presetOrigin = options.preset.origin;
    // Settings are read back from the plug-in after every value has been set, as the plug-in shows
    // them.
    for (auto* id : Parameters::ids)
        if (auto* p = PluginHost::findParameter (*plugin, id))
            result.settings.set (id, p->getCurrentValueAsText());
    return true;
}

void RenderJob::run (const std::atomic<bool>& stop)
{
    const int channels = result.channels, blockSize = options.blockSize;
    const juce::int64 frames = result.frames;
    const bool toTarget = options.targetLufs.has_value();
    juce::String error;

    // With a loudness target the plug-in's output goes first to a float file of its own beside the
    // destination (the writer's hidden file); the static gain is known only once all of it has
    // been measured.
    OutputFile writer;
    // The dither seed comes from the input file's name, so rendering the same name gives the same
    // dither.
    const auto seed = static_cast<std::uint32_t> (result.input.getFileName().hashCode64());
    // With a target, this pass writes an undithered 32-bit float WAV. Its digest and hidden file
    // feed the second pass.
    const bool opened = toTarget ? writer.open (result.output, "wav", 32, false, 0, channels, result.sampleRate, error)
                                 : writer.open (result.output, result.outputFormat, result.outputBits, result.dithered, seed,
                                                channels, result.sampleRate, error);
    if (! opened)
        return (void) fail (error);

    // Gain readouts need the engine copy, which exists only when the plug-in was loaded from a
    // file rather than an LV2 URI.
    std::unique_ptr<EngineMirror> mirror;
    if (options.pluginUri.isEmpty())
        mirror = std::make_unique<EngineMirror> (*plugin, result.sampleRate, blockSize, channels);

    LoudnessScan inScan (channels, result.sampleRate), outScan (channels, result.sampleRate);
    juce::AudioBuffer<float> block (channels, blockSize), given (channels, blockSize);
    // The host's buffer: the input's channels, then the key's.
    const int keyChannels = result.keyChannels;
    // The key buffer has at least one channel, so it can be built and passed even when there is no
    // key.
    juce::AudioBuffer<float> hostBlock (channels + keyChannels, blockSize), key (juce::jmax (1, keyChannels), blockSize);
    juce::int64 keyRead = 0;
    juce::MidiBuffer midi;
    juce::int64 readPosition = 0, written = 0, processed = 0;
    // For example, with latency 300 and blocks of 512, the first block writes 212 samples taken
    // from offset 300.
    int skip = result.latency; // the first 'latency' output samples come before the input's first
    const auto started = juce::Time::getHighResolutionTicks();
    const auto hop = static_cast<juce::int64> (std::lround (result.sampleRate / 10.0));
    const double passes = toTarget ? 2.0 : 1.0;
    const auto interruptedMessage = result.output.getFullPathName() + ": interrupted; nothing was written";

    // The loop runs on past the input's end, feeding silence until the latency's tail has come
    // out. For example, with frames 1000, a block size of 512 and latency 300, the blocks write
    // 212, 512 and then 276 frames.
    while (written < frames)
    {
        if (stop.load (std::memory_order_relaxed))
            return (void) fail (interruptedMessage);

        // Once the input is used up, fresh is zero, and the whole block is cleared below.
        const int fresh = static_cast<int> (std::min<juce::int64> (blockSize, frames - readPosition));
        if (fresh > 0 && ! reader.read (block, fresh, error))
            return (void) fail (error);
        // After a short final read, the rest of the block is cleared so the plug-in sees silence,
        // not the previous block's audio.
        for (int ch = 0; ch < channels; ++ch)
            block.clear (ch, std::max (fresh, 0), blockSize - std::max (fresh, 0));
        if (fresh > 0)
        {
            inScan.add (block, 0, fresh);
            readPosition += fresh;
        }
        // The engine copy needs the unprocessed input, since processBlock works in place.
        if (mirror != nullptr)
            given.makeCopyOf (block, true);

        if (keyChannels > 0)
        {
            // A key shorter than the input runs out first and is followed by silence; keyFresh
            // stays within 0 to blockSize.
            const int keyFresh = static_cast<int> (std::clamp<juce::int64> (result.keyFrames - keyRead, 0, blockSize));
            if (keyFresh > 0 && ! keyReader.read (key, keyFresh, error))
                return (void) fail (error);
            for (int ch = 0; ch < keyChannels; ++ch)
                key.clear (ch, keyFresh, blockSize - keyFresh);
            keyRead += keyFresh;
            // Only the main channels are copied back after processing; the key channels are input
            // only.
            for (int ch = 0; ch < channels; ++ch)
                hostBlock.copyFrom (ch, 0, block, ch, 0, blockSize);
            for (int ch = 0; ch < keyChannels; ++ch)
                hostBlock.copyFrom (channels + ch, 0, key, ch, 0, blockSize);
            plugin->processBlock (hostBlock, midi);
            for (int ch = 0; ch < channels; ++ch)
                block.copyFrom (ch, 0, hostBlock, ch, 0, blockSize);
        }
        else
            plugin->processBlock (block, midi);
        if (mirror != nullptr)
        {
            mirror->process (given, block, blockSize, keyChannels > 0 ? &key : nullptr);
            // The gains of this block act on the output from 'latency' samples earlier.
            const auto atOutput = processed - result.latency;
            if (atOutput + blockSize > 0 && atOutput < frames)
            {
                const auto bin = static_cast<size_t> (std::max<juce::int64> (0, atOutput) / hop);
                if (result.reductionHistory.size() <= bin)
                {
                    result.reductionHistory.resize (bin + 1, 0.0f);
                    result.increaseHistory.resize (bin + 1, 0.0f);
                }
                result.reductionHistory[bin] = std::max (result.reductionHistory[bin], mirror->lastReductionDb());
                result.increaseHistory[bin] = std::max (result.increaseHistory[bin], mirror->lastIncreaseDb());
            }
        }

        processed += blockSize;

        const int skipped = std::min (skip, blockSize);
        skip -= skipped;
        const int keep = static_cast<int> (std::min<juce::int64> (blockSize - skipped, frames - written));
        if (keep > 0)
        {
            if (! writer.write (block, skipped, keep, error))
                return (void) fail (error);
            outScan.add (block, skipped, keep);
            written += keep;
        }
        // With a target, this pass fills only the first half of the progress bar.
        done.store ((double) written / (double) frames / passes, std::memory_order_relaxed);
    }
    if (stop.load())
        return (void) fail (interruptedMessage);
    if (! writer.close (error))
        return (void) fail (error);
    // Without a target, the file is verified and moved into place here. With one, the float file
    // stays hidden for the second pass.
    if (! toTarget && ! (writer.verify (nullptr, error) && writer.commit (error)))
        return (void) fail (error);
    result.in = inScan.figures();
    result.out = outScan.figures();

    if (toTarget)
    {
        // One static gain: as far as the target, but never past the true-peak ceiling.
        auto& t = result.target;
        t.lufs = *options.targetLufs;
        t.ceiling = options.ceiling;
        t.beforeLufs = result.out.integrated;
        t.beforeTruePeak = result.out.truePeak;
        // Quantising to an integer word (with dither) moves each sample by at most 1.5 LSB; the
        // gain leaves room for twice that at the ceiling so the file written stays within it.
        const double roomDb = result.outputBits < 32 ? -20.0 * std::log10 (1.0 - 3.0 / std::ldexp (1.0, result.outputBits - 1)
                                                                               / juce::Decibels::decibelsToGain (t.ceiling))
                                                     : 0.0;
        // For a silent output, integrated loudness is -inf and no gain is asked for.
        const double wanted = std::isfinite (result.out.integrated) ? t.lufs - result.out.integrated : 0.0;
        // For example, a -14 LUFS target on -20 LUFS output asks for +6 dB. With a true peak of -4
        // dBTP and a -1 dBTP ceiling, only about +3 dB fits, so gainDb is 3 and shortByLu is 3.
        const double headroom = std::isfinite (result.out.truePeak) ? t.ceiling - roomDb - result.out.truePeak : wanted;
        t.gainDb = std::min (wanted, headroom);
        t.shortByLu = wanted - t.gainDb;

        InputFile staged;
        OutputFile final;
        SampleDigest stagedDigest;
        LoudnessScan finalScan (channels, result.sampleRate);
        if (! staged.open (writer.hiddenFile(), error)
            || ! final.open (result.output, result.outputFormat, result.outputBits, result.dithered, seed, channels, result.sampleRate, error))
            return (void) fail (error);
        // A gain below -1000 dB becomes 0.
        const auto gain = static_cast<float> (juce::Decibels::decibelsToGain (t.gainDb, -1000.0));
        for (juce::int64 position = 0; position < frames; position += blockSize)
        {
            if (stop.load (std::memory_order_relaxed))
                return (void) fail (interruptedMessage);
            const int n = static_cast<int> (std::min<juce::int64> (blockSize, frames - position));
            if (! staged.read (block, n, error))
                return (void) fail (error);
            // The float file read back is digested so it can be compared with what the first pass
            // wrote.
            stagedDigest.add (block, 0, n);
            block.applyGain (0, n, gain);
            if (! final.write (block, 0, n, error))
                return (void) fail (error);
            // The second pass fills the progress from 0.5 to 1.
            done.store (0.5 + 0.5 * (double) (position + n) / (double) frames, std::memory_order_relaxed);
        }
        if (! (stagedDigest == writer.digest()))
            return (void) fail (result.output.getFullPathName() + ": the plug-in's output read back is not what was written; nothing was written");
        // The figures reported are the file's own, read back before it is moved into place; a
        // file past the ceiling, or away from the loudness the gain was to give, is not kept.
        if (! final.close (error) || ! final.verify (&finalScan, error))
            return (void) fail (error);
        const auto measured = finalScan.figures();
        const double expected = t.beforeLufs + t.gainDb;
        if (measured.truePeak > t.ceiling + ceilingToleranceDb)
            return (void) fail (result.output.getFullPathName() + ": its true peak would be " + juce::String (measured.truePeak, 2)
                                + " dBTP, past the ceiling of " + juce::String (t.ceiling, 1) + " dBTP; not written");
        // The loudness check is skipped when expected is not finite, as for a silent input.
        if (std::isfinite (expected) && std::abs (measured.integrated - expected) > loudnessToleranceLu)
            return (void) fail (result.output.getFullPathName() + ": its loudness would be " + juce::String (measured.integrated, 2)
                                + " LUFS instead of " + juce::String (expected, 2) + " LUFS; not written");
        if (! final.commit (error))
            return (void) fail (error);
        // Only the output figures are replaced; result.in still describes the input.
        result.out = measured;
        result.shortTermOut = finalScan.shortTermHistory();
    }
    else
        result.shortTermOut = outScan.shortTermHistory();
    result.shortTermIn = inScan.shortTermHistory();
    result.renderSeconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started);

    // Each case sets a note; the largest readouts are kept only when the engine copy ran, was not
    // bypassed and matched the plug-in sample for sample.
    if (mirror == nullptr)
        result.readoutNote = "no gain readouts: not a Vantorel bundle";
    else if (mirror->isBypassed())
        result.bypassed = true, result.readoutNote = "bypassed";
    else if (! mirror->matchesPlugin())
        result.readoutNote = "no gain readouts: the engine copy's output differed from the plug-in's at sample "
                             + juce::String (mirror->firstMismatchSample());
    if (! mirror || mirror->isBypassed() || ! mirror->matchesPlugin())
        result.reductionHistory.clear(), result.increaseHistory.clear();
    else
    {
        result.readouts = true;
        result.largestReductionDb = mirror->largestReductionDb();
        result.largestIncreaseDb = mirror->largestIncreaseDb();
        result.readoutNote = "engine copy, its output identical to the plug-in's in every sample";
    }
    // Every earlier return goes through fail(), so ok is true only when the whole run got this
    // far.
    result.ok = true;
}

void RenderJob::finish()
{
    // The plug-in is released before it is destroyed; with plugin already null, both steps do
    // nothing.
    if (plugin != nullptr)
        plugin->releaseResources();
    plugin.reset();
}
