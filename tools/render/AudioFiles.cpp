/*
 * Reads and writes audio through libsndfile in blocks. InputFile::open checks the file, rejects a
 * data chunk cut short by reading libsndfile's log, and reopens a WAV whose header gives a data
 * size of 0 as raw samples starting at its data chunk. InputFile::read then deinterleaves frames
 * into a buffer and fails when fewer come back than were asked for. OutputFile is used in the
 * order open, write per block, close, verify, commit: samples go to a hidden temporary file beside
 * the destination, each sample as it will read back is folded into a SampleDigest, and the closed
 * file is read back and its digest compared before it is renamed over the destination. A failure
 * at any step calls abandon, which closes the handle and deletes the temporary file.
 */
#include "AudioFiles.h"
#include "LoudnessScan.h"
#include "TempFiles.h"

#include <sndfile.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <unistd.h>

namespace
{
// Every error message starts with the full path, so the file at fault is always named.
juce::String quoted (const juce::File& f) { return f.getFullPathName(); }

// Where a RIFF WAV's data chunk starts, from its chunk headers; 0 if there is none.
juce::int64 dataChunkOffset (const juce::File& file)
{
    juce::FileInputStream in (file);
    char id[4] {};
    if (! in.openedOk() || in.read (id, 4) != 4 || std::memcmp (id, "RIFF", 4) != 0)
        return 0;
    // Skips the 12-byte RIFF header (ID, size, form type) to the first chunk; each chunk then
    // starts with a 4-byte ID and a little-endian 32-bit size.
    in.setPosition (12);
    while (in.read (id, 4) == 4)
    {
        const auto size = static_cast<juce::uint32> (in.readInt());
        if (std::memcmp (id, "data", 4) == 0)
            return in.getPosition();
        // Chunks are padded to an even length, so an odd size skips one byte more: a 15-byte chunk
        // moves on 16. A seek that fails ends the search with 0.
        if (! in.setPosition (in.getPosition() + size + (size & 1)))
            break;
    }
    return 0;
}
// Bytes a sample takes in the plain formats a WAV holds; 0 for the others (compressed).
int sampleBytes (int subformat)
{
    // For example, stereo 24-bit gives 3 bytes per sample and so 6-byte frames in open; the 0 for
    // compressed subformats stops the raw reopening there.
    return subformat == SF_FORMAT_PCM_U8 ? 1 : subformat == SF_FORMAT_PCM_16 ? 2 : subformat == SF_FORMAT_PCM_24 ? 3
         : subformat == SF_FORMAT_PCM_32 || subformat == SF_FORMAT_FLOAT ? 4 : subformat == SF_FORMAT_DOUBLE ? 8 : 0;
}
} // namespace

InputFile::~InputFile()
{
    // The handle is null when open failed before sf_open or its raw reopen failed, so only an open
    // handle is closed.
    if (handle != nullptr)
        sf_close (handle);
}

bool InputFile::open (const juce::File& file, juce::String& error)
{
    path = file;
    // These checks come before libsndfile is asked, so the message gives the specific reason
    // rather than libsndfile's generic one.
    if (! file.exists())
        return error = quoted (file) + ": no such file", false;
    if (file.isDirectory())
        return error = quoted (file) + ": is a folder", false;
    if (! file.hasReadAccess())
        return error = quoted (file) + ": permission denied", false;

    SF_INFO info {};
    handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &info);
    if (handle == nullptr)
        return error = quoted (file) + ": not a readable audio file (" + juce::String (sf_strerror (nullptr)) + ")", false;

    // libsndfile reads a WAV or AIFF whose data chunk was cut short as a shorter file and notes
    // it in its log ("data : 264600 (should be 99896)"); a cut file is an error here, not a
    // silently shorter render. A size of 0xFFFFFFFF is not a cut file but a streaming writer's
    // "unknown": libsndfile reads to the end of the file.
    char log[4096] {};
    // The buffer starts zeroed, so the log is terminated text even when it is shorter than the
    // buffer.
    sf_command (handle, SFC_GET_LOG_INFO, log, sizeof (log));
    const auto lines = juce::StringArray::fromLines (log);
    // Only a "data" (WAV) or "SSND" (AIFF) line with "(should be" counts. The announced size is
    // taken from between the colon and the parenthesis, and the size actually present from after
    // "should be".
    for (auto line : lines)
        if ((line.startsWith ("data") || line.startsWith ("SSND")) && line.contains ("(should be") && ! line.contains ("4294967295"))
            return error = quoted (file) + ": truncated or corrupt: the header announces "
                           + line.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf ("(", false, false).trim()
                           + " bytes of audio, the file holds " + line.fromFirstOccurrenceOf ("should be", false, false).upToFirstOccurrenceOf (")", false, false).trim(), false;

    // A streaming writer that never came back to its header leaves the data size at 0, with the
    // audio after it: read from the data chunk to the file's end as headerless samples.
    const auto major = info.format & SF_FORMAT_TYPEMASK;
    // The data chunk is located only for a WAV with zero frames whose log shows a size of exactly
    // 0. Otherwise the offset stays 0 and the file is read as libsndfile opened it.
    const auto offset = info.frames == 0 && (major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) && lines.contains ("data : 0") ? dataChunkOffset (file) : 0;
    const int frameBytes = info.channels * sampleBytes (info.format & SF_FORMAT_SUBMASK);
    // Reopening needs a plain sample format (frameBytes above 0) and at least one byte after the
    // data header.
    if (offset > 0 && frameBytes > 0 && file.getSize() > offset)
    {
        sf_close (handle);
        // A raw open needs rate, channels and sample format given up front. They are taken from
        // the header libsndfile did parse, little-endian as WAV stores them.
        SF_INFO raw { 0, info.samplerate, info.channels, SF_FORMAT_RAW | (info.format & SF_FORMAT_SUBMASK) | SF_ENDIAN_LITTLE, 0, 0 };
        handle = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &raw);
        sf_count_t start = offset;
        // The offset takes effect from the next seek.
        if (handle == nullptr || sf_command (handle, SFC_SET_RAW_START_OFFSET, &start, sizeof (start)) != 0 || sf_seek (handle, 0, SEEK_SET) != 0)
            return error = quoted (file) + ": not a readable audio file (its header gives no size and the samples cannot be read)", false;
        // Only whole frames count: 100001 bytes of stereo 16-bit (4-byte frames) give 25000, and
        // the trailing byte is ignored.
        info.frames = (file.getSize() - offset) / frameBytes;
    }

    numChannels = info.channels;
    rate = info.samplerate;
    frames = info.frames;
    const int minor = info.format & SF_FORMAT_SUBMASK;
    extension = major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64 ? "wav"
              : major == SF_FORMAT_AIFF ? "aiff" : major == SF_FORMAT_FLAC ? "flac" : major == SF_FORMAT_OGG ? "ogg" : "other";
    // Only 24-bit PCM reports 24; 8- and 16-bit PCM report 16, and every other subformat (float
    // and lossy included) reports 32.
    bits = minor == SF_FORMAT_PCM_16 || minor == SF_FORMAT_PCM_S8 || minor == SF_FORMAT_PCM_U8 ? 16
         : minor == SF_FORMAT_PCM_24 ? 24 : 32;

    // On these failures the handle stays open, and the destructor closes it.
    if (numChannels < 1 || numChannels > 2)
        return error = quoted (file) + ": " + juce::String (numChannels) + " channels; Vantorel takes mono or stereo", false;
    if (rate < 8000.0 || rate > 384000.0)
        return error = quoted (file) + ": sample rate " + juce::String (info.samplerate) + " Hz is outside 8000 to 384000 Hz", false;
    if (frames <= 0)
        return error = quoted (file) + ": holds no audio", false;
    return true;
}

bool InputFile::read (juce::AudioBuffer<float>& block, int n, juce::String& error)
{
    // The scratch vector is reused across calls. 'block' must already have numChannels channels
    // and at least n samples.
    interleaved.resize (static_cast<size_t> (n * numChannels));
    const auto got = sf_readf_float (handle, interleaved.data(), n);
    // Any short read fails. With a header of 1000 frames, 900 present and a read of 1000 at
    // position 0, the message reads "ends after 900 of the 1000 frames".
    if (got != n)
    {
        const juce::String cause = sf_error (handle) != SF_ERR_NO_ERROR ? juce::String (sf_strerror (handle))
                                   : "the file ends after " + juce::String (position + got) + " of the "
                                         + juce::String (frames) + " frames its header announces";
        return error = quoted (path) + ": truncated or corrupt: " + cause, false;
    }
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* out = block.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            out[i] = interleaved[static_cast<size_t> (i * numChannels + ch)];
    }
    position += n;
    return true;
}

// Hashes the bit pattern, not the value, so 0.0 and -0.0 differ. The four bytes go in low byte
// first, each XORed in and then multiplied. 'count' counts samples, not frames.
void SampleDigest::add (float sample) noexcept
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &sample, sizeof (bits));
    for (int i = 0; i < 4; ++i, bits >>= 8)
        value = (value ^ (bits & 0xffu)) * 1099511628211ull;
    ++count;
}

// Goes frame by frame, all channels of a frame before the next, in the order a file interleaves
// them. That way blocks added here and single samples added while writing give the same digest.
void SampleDigest::add (const juce::AudioBuffer<float>& block, int start, int n) noexcept
{
    for (int i = start; i < start + n; ++i)
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            add (block.getSample (ch, i));
}

juce::String OutputFile::formatOfExtension (const juce::File& file)
{
    if (file.hasFileExtension ("wav"))
        return "wav";
    if (file.hasFileExtension ("aiff;aif"))
        return "aiff";
    if (file.hasFileExtension ("flac"))
        return "flac";
    return {};
}

OutputFile::~OutputFile()
{
    abandon();
}

// Nulls the handle and forgets the temporary file once deleted, so calling it again (or the
// destructor after a failure or a commit) does nothing more.
void OutputFile::abandon()
{
    if (handle != nullptr)
        sf_close (handle);
    handle = nullptr;
    if (temp != juce::File())
        temp.deleteFile();
    temp = juce::File();
}

bool OutputFile::open (const juce::File& destination, const juce::String& format, int wordBits, bool dither,
                       std::uint32_t seed, int channels, double sampleRate, juce::String& error)
{
    target = destination;
    numChannels = channels;
    bits = wordBits;
    dithered = dither && bits < 32;
    // Seeded for each file, so the same seed gives the same dither noise, and so the same output
    // bits and digest on every run.
    random.seed (seed);

    const auto folder = destination.getParentDirectory();
    if (! folder.isDirectory())
        return error = quoted (destination) + ": the folder " + quoted (folder) + " does not exist", false;
    if (destination.isDirectory())
        return error = quoted (destination) + ": is a folder", false;

    SF_INFO info {};
    info.channels = channels;
    info.samplerate = static_cast<int> (std::lround (sampleRate));
    const int major = format == "flac" ? SF_FORMAT_FLAC : format == "aiff" ? SF_FORMAT_AIFF : SF_FORMAT_WAV;
    // Any value of 'bits' other than 16 or 24 selects float. sf_format_check runs before any file
    // is made, so a combination it rejects leaves nothing on disk.
    const int minor = bits == 16 ? SF_FORMAT_PCM_16 : bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT;
    info.format = major | minor;
    if (! sf_format_check (&info))
        return error = quoted (destination) + ": " + format + " cannot hold " + (bits == 32 ? "32-bit float" : juce::String (bits) + "-bit") + " samples", false;

    // TempFiles has already filled 'error' on failure; temp is cleared so that abandon deletes
    // nothing.
    const int fd = TempFiles::create (destination, temp, error);
    if (fd < 0)
        return temp = juce::File(), false;
    // Cleared so that a leftover errno is not reported as this call's cause.
    errno = 0;
    handle = sf_open_fd (fd, SFM_WRITE, &info, SF_TRUE);
    if (handle == nullptr)
    {
        const juce::String cause = errno != 0 ? juce::String (std::strerror (errno)) : juce::String (sf_strerror (nullptr));
        abandon(); // libsndfile has closed the descriptor
        return error = quoted (destination) + ": cannot write in " + quoted (folder) + " (" + cause + ")", false;
    }
    // Integer words are made here (with dither); libsndfile only packs them.
    return true;
}

bool OutputFile::write (const juce::AudioBuffer<float>& block, int start, int n, juce::String& error)
{
    const auto count = static_cast<size_t> (n * numChannels);
    sf_count_t done = 0;
    errno = 0;
    if (bits == 32)
    {
        // Floats are interleaved and digested unchanged, because 32-bit float reads back bit for
        // bit.
        floats.resize (count);
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < n; ++i)
                floats[static_cast<size_t> (i * numChannels + ch)] = block.getSample (ch, start + i);
        written.add (block, start, n);
        done = sf_writef_float (handle, floats.data(), n);
    }
    else
    {
        // To 'bits'-bit integers, left-aligned in 32 bits as libsndfile takes them. Triangular
        // dither of +-1 LSB (two uniform draws) makes the rounding error independent of the signal.
        ints.resize (count);
        // For 16 bits, scale is 32768 and top is 32767. 0.5 becomes 16384; 1.0 becomes 32768,
        // clamped to 32767; -1.0 stays -32768.
        const double scale = std::ldexp (1.0, bits - 1), top = scale - 1.0;
        const int shift = 32 - bits;
        // Each draw spans one LSB, so the sum spans -1 to +1 LSB with a triangular shape. Draws
        // are taken in frame order from the seeded generator.
        std::uniform_real_distribution<double> uniform (-0.5, 0.5);
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < numChannels; ++ch)
            {
                double x = static_cast<double> (block.getSample (ch, start + i)) * scale;
                if (dithered)
                    x += uniform (random) + uniform (random);
                // Rounds to nearest by flooring x + 0.5, so ties go up.
                const double q = juce::jlimit (-scale, top, std::floor (x + 0.5));
                // Puts the word in the top bits: for 24 bits, 8388607 becomes 8388607 * 256.
                ints[static_cast<size_t> (i * numChannels + ch)] = static_cast<int> (q) * (1 << shift);
                written.add (static_cast<float> (q / scale)); // as it reads back: exact for 16 and 24 bits
            }
        done = sf_writef_int (handle, ints.data(), n);
    }
    // After a short write the handle is null and the temporary file is gone.
    if (done != n)
    {
        const juce::String cause = errno != 0 ? juce::String (std::strerror (errno)) : juce::String (sf_strerror (handle));
        abandon();
        return error = quoted (target) + ": write failed (" + cause + "); nothing was left behind", false;
    }
    return true;
}

bool OutputFile::close (juce::String& error)
{
    errno = 0;
    // sf_close finishes the header, so a failure here (a full disk, say) means an incomplete file.
    // sf_error_number gives the text when no system error was set.
    const int closed = sf_close (handle);
    handle = nullptr;
    if (closed != 0)
    {
        const juce::String cause = errno != 0 ? juce::String (std::strerror (errno)) : juce::String (sf_error_number (closed));
        abandon();
        return error = quoted (target) + ": could not finish writing (" + cause + "); nothing was left behind", false;
    }
    return true;
}

bool OutputFile::verify (LoudnessScan* measure, juce::String& error)
{
    InputFile back;
    SampleDigest read;
    juce::String problem;
    // Channels and frame count must match the digest before anything is read. Otherwise the digest
    // of what was read stays empty and differs from one of written samples.
    if (back.open (temp, problem) && back.channels() == numChannels && back.lengthInFrames() == written.count / numChannels)
    {
        // Blocks of 4096 frames keep memory fixed: 10000 frames are read as 4096, 4096 and 1808.
        juce::AudioBuffer<float> block (numChannels, 4096);
        for (juce::int64 at = 0; at < back.lengthInFrames(); at += block.getNumSamples())
        {
            const int n = static_cast<int> (std::min<juce::int64> (block.getNumSamples(), back.lengthInFrames() - at));
            // A failed read ends the loop; the partial digest then differs, and 'problem' carries
            // the read error into the message.
            if (! back.read (block, n, problem))
                break;
            read.add (block, 0, n);
            // Loudness is measured on the file as it reads back, so quantisation and dither are
            // included.
            if (measure != nullptr)
                measure->add (block, 0, n);
        }
    }
    if (read == written)
        return true;
    abandon();
    return error = quoted (target) + ": the file read back is not what was written" + (problem.isNotEmpty() ? " (" + problem + ")" : juce::String())
                   + "; nothing was left behind", false;
}

bool OutputFile::commit (juce::String& error)
{
    // Must follow close and verify. The temporary file sits beside the destination, so the rename
    // replaces an existing file as a whole.
    if (std::rename (temp.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        const juce::String cause (std::strerror (errno));
        abandon();
        return error = quoted (target) + ": cannot replace it (" + cause + ")", false;
    }
    // Forgetting temp stops abandon and the destructor from deleting the file now in place.
    temp = juce::File();
    return true;
}
