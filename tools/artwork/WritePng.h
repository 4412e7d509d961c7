#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdio>

// Writes a picture as a PNG file, replacing one already there; says what it wrote, or on
// standard error what it could not.
inline bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (! out.openedOk() || ! png.writeImageToStream (image, out))
    {
        std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
        return false;
    }
    std::printf ("wrote %s\n", file.getFullPathName().toRawUTF8());
    return true;
}
