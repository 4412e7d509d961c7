/*
 * Turns the options into the list of files a run reads and writes, before anything is rendered.
 * Folders given as inputs expand to their audio files, sorted, and each input gets an output name
 * and, with --png, a picture name. An item whose output would land on an earlier output or on any
 * input is kept but carries a refusal reason, which main reports as that file's error. A report
 * path (JSON or picture) that collides with a file of the run or cannot be written fails the whole
 * plan instead. Every comparison goes through sameFile, and writability is tested by making a file
 * with TempFiles::create.
 */
#include "RenderPlan.h"
#include "AudioFiles.h"
#include "TempFiles.h"

#include <filesystem>
#include <unistd.h>

// When both paths exist, equivalent catches hard links and symlinks. Otherwise weakly_canonical
// compares names, which also works for outputs not yet written. The error_code overloads keep the
// filesystem calls from throwing.
bool sameFile (const juce::File& a, const juce::File& b)
{
    std::error_code ec;
    const std::filesystem::path pa (a.getFullPathName().toStdString()), pb (b.getFullPathName().toStdString());
    if (std::filesystem::exists (pa, ec) && std::filesystem::exists (pb, ec) && std::filesystem::equivalent (pa, pb, ec))
        return true;
    return std::filesystem::weakly_canonical (pa, ec) == std::filesystem::weakly_canonical (pb, ec);
}

namespace
{
// An explicit --format wins. Otherwise the input's own extension is used, lower-cased (".AIF"
// gives "aif"). Any other input, such as .ogg, gives wav.
juce::String outputExtension (const RenderOptions& options, const juce::File& input)
{
    if (options.format.isNotEmpty())
        return options.format;
    if (input.hasFileExtension ("wav;aiff;aif;flac"))
        return input.getFileExtension().substring (1).toLowerCase();
    return "wav";
}

// Empty when a file can be made in 'file's folder (tried, as permissions alone do not tell, e.g.
// for root or a read-only mount), otherwise why not.
juce::String unwritable (const juce::File& file)
{
    // A folder at the path could not be replaced by a file.
    if (file.isDirectory())
        return "is a folder";
    if (! file.getParentDirectory().isDirectory())
        return "the folder " + file.getParentDirectory().getFullPathName() + " does not exist";
    juce::File probe;
    juce::String error;
    // A real file is created and removed again. On failure, the part of the message before ": " is
    // dropped so that only the reason remains.
    const int fd = TempFiles::create (file, probe, error);
    if (fd < 0)
        return error.fromFirstOccurrenceOf (": ", false, false);
    ::close (fd);
    probe.deleteFile();
    return {};
}
} // namespace

juce::String RenderPlan::make (const RenderOptions& options, RenderPlan& plan)
{
    std::vector<juce::File> inputs;
    for (const auto& given : options.inputs)
    {
        if (! given.isDirectory())
        {
            inputs.push_back (given);
            continue;
        }
        // Only the folder's own files are taken, not its subfolders. They are sorted so that the
        // batch order and the earlier-output rule below are predictable.
        auto found = given.findChildFiles (juce::File::findFiles, false, "*.wav;*.aif;*.aiff;*.flac;*.ogg");
        found.sort();
        for (const auto& f : found)
            inputs.push_back (f);
    }

    // In a folder, each picture is named after its output file (NAME.EXT.png): the outputs are
    // distinct, so the pictures are.
    const bool pictures = options.png != juce::File();
    for (const auto& in : inputs)
    {
        Item item;
        item.input = in;
        // In a folder, inputs that differ only in extension can meet. For example, a.wav and a.ogg
        // both map to a.wav without --format, so the second is refused below.
        item.output = options.outputIsFolder ? options.output.getChildFile (in.getFileNameWithoutExtension() + "." + outputExtension (options, in))
                                             : options.output;
        if (pictures)
            item.picture = options.outputIsFolder ? options.png.getChildFile (item.output.getFileName() + ".png") : options.png;
        // An earlier item counts here even if it was itself refused.
        for (const auto& earlier : plan.items)
            if (sameFile (earlier.output, item.output))
                item.refused = item.output.getFullPathName() + ": written by an earlier input of this batch; refused";
        plan.items.push_back (item);
    }
    // This runs as a second pass, after every item exists, so an output landing on a later input
    // is caught too. The first reason found for an item is kept.
    for (auto& item : plan.items)
        for (const auto& other : plan.items)
            if (item.refused.isEmpty() && sameFile (item.output, other.input))
                item.refused = item.output.getFullPathName() + (&other == &item ? ": the output would overwrite its input; refused"
                                                                                : ": the output would overwrite the input " + other.input.getFullPathName() + "; refused");

    // Reports: never onto a file the run reads or writes, and writable before any rendering.
    struct Report { juce::File file; const char* option; };
    std::vector<Report> reports;
    if (options.json != juce::File())
        reports.push_back ({ options.json, "--json" });
    // The picture folder is made now, so that the writability probe below can create a file inside
    // it.
    if (pictures && options.outputIsFolder && ! options.png.isDirectory() && ! options.png.createDirectory())
        return "--png " + options.png.getFullPathName() + ": cannot make the folder";
    for (const auto& item : plan.items)
        if (pictures)
            reports.push_back ({ item.picture, "--png" });
    // Each report is checked against every input and output, against earlier reports, and for
    // writability. Its first problem stops the whole plan as a usage error.
    for (size_t k = 0; k < reports.size(); ++k)
    {
        const auto& r = reports[k];
        const auto refuse = [&] (const juce::String& what) { return juce::String (r.option) + " " + r.file.getFullPathName() + " would overwrite " + what + "; refused"; };
        for (const auto& item : plan.items)
        {
            if (sameFile (r.file, item.input))
                return refuse ("the input " + item.input.getFullPathName());
            if (sameFile (r.file, item.output))
                return refuse ("the output " + item.output.getFullPathName());
        }
        for (size_t other = 0; other < k; ++other)
            if (sameFile (r.file, reports[other].file))
                return refuse ("the " + juce::String (reports[other].option).substring (2) + " report " + reports[other].file.getFullPathName());
        if (const auto why = unwritable (r.file); why.isNotEmpty())
            return juce::String (r.option) + " " + r.file.getFullPathName() + ": " + why;
    }
    return {};
}

// Collects the parent folders of outputs, pictures and the JSON file, each listed once.
juce::Array<juce::File> RenderPlan::folders (const RenderOptions& options) const
{
    juce::Array<juce::File> result;
    for (const auto& item : items)
    {
        result.addIfNotAlreadyThere (item.output.getParentDirectory());
        if (item.picture != juce::File())
            result.addIfNotAlreadyThere (item.picture.getParentDirectory());
    }
    if (options.json != juce::File())
        result.addIfNotAlreadyThere (options.json.getParentDirectory());
    return result;
}
