/*
 * Writes files through hidden, exclusively created temporary names beside their destination, and
 * cleans up those left behind. create builds a name from the destination's file name, this
 * process's PID and six random characters, and replace uses it to write all the data, close the
 * file and rename it over the destination. ownerOf reads the PID back out of such a name, and
 * removeStale relies on it to delete only the files whose owning process no longer exists.
 */
#include "TempFiles.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace TempFiles
{
int create (const juce::File& destination, juce::File& created, juce::String& error)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random { std::random_device {}() };
    // The upper bound drops the terminating NUL, so the indices run over the 62 letters and
    // digits.
    std::uniform_int_distribution<int> pick (0, (int) sizeof (letters) - 2);
    const auto folder = destination.getParentDirectory();
    // Only EEXIST leads to a new random name; any other failure stops at once, and errno from that
    // open goes into the error.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        juce::String suffix;
        for (int i = 0; i < 6; ++i)
            suffix += juce::String::charToString ((juce::juce_wchar) letters[pick (random)]);
        const auto candidate = folder.getChildFile ("." + destination.getFileName() + "." + juce::String ((int) getpid()) + "." + suffix + ".part");
        // O_EXCL: the name is ours only if this call made the file.
        const int fd = ::open (candidate.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return created = candidate, fd;
        if (errno != EEXIST)
            break;
    }
    error = destination.getFullPathName() + ": cannot write in " + folder.getFullPathName() + " (" + juce::String (std::strerror (errno)) + ")";
    return -1;
}

bool replace (const juce::File& destination, const juce::MemoryBlock& data, juce::String& error)
{
    juce::File temp;
    const int fd = create (destination, temp, error);
    if (fd < 0)
        return false;
    const auto* bytes = static_cast<const char*> (data.getData());
    size_t done = 0;
    while (done < data.getSize())
    {
        const auto n = ::write (fd, bytes + done, data.getSize() - done);
        // EINTR retries the same write; partial writes advance 'done' until every byte is out.
        if (n <= 0 && errno != EINTR)
            break;
        done += n > 0 ? (size_t) n : 0;
    }
    // The cause of a short write is captured here, because close or rename could overwrite errno.
    const juce::String cause = done < data.getSize() ? juce::String (std::strerror (errno)) : juce::String();
    // Short-circuiting means the rename is tried only after a successful close of a complete file.
    if (::close (fd) != 0 || done < data.getSize()
        || std::rename (temp.getFullPathName().toRawUTF8(), destination.getFullPathName().toRawUTF8()) != 0)
    {
        error = destination.getFullPathName() + ": cannot write it (" + (cause.isNotEmpty() ? cause : juce::String (std::strerror (errno))) + ")";
        temp.deleteFile();
        return false;
    }
    return true;
}

int ownerOf (const juce::String& name)
{
    // The name must start with a dot; the PID has 1 to 9 digits, so std::stoi cannot overflow, and
    // the random suffix is optional.
    static const std::regex pattern (R"(^\..+\.([0-9]{1,9})(\.[A-Za-z0-9]{6})?\.part$)");
    std::smatch match;
    const auto text = name.toStdString();
    return std::regex_match (text, match, pattern) ? std::stoi (match[1].str()) : 0;
}

juce::StringArray removeStale (const juce::File& folder)
{
    juce::StringArray removed;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, ".*.part", juce::File::FollowSymlinks::no))
    {
        const int pid = ownerOf (f.getFileName());
        struct stat st {};
        // Only plain files of a process that is gone (ESRCH), never one that still writes its own.
        if (pid <= 0 || pid == (int) getpid() || ::lstat (f.getFullPathName().toRawUTF8(), &st) != 0 || ! S_ISREG (st.st_mode))
            continue;
        // Signal 0 only probes the PID; EPERM means the process exists under another user, so its
        // file is kept.
        if (::kill (pid, 0) != 0 && errno == ESRCH && f.deleteFile())
            removed.add (f.getFullPathName());
    }
    return removed;
}
} // namespace TempFiles
