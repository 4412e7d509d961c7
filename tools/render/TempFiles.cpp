#include "TempFiles.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace TempFiles
{
int create (const juce::File& destination, juce::File& created, juce::String& error)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random { std::random_device {}() };
    std::uniform_int_distribution<int> pick (0, (int) sizeof (letters) - 2);
    const auto folder = destination.getParentDirectory();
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
} // namespace TempFiles
