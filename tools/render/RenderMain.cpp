// vantorel-render: renders audio files through the built plug-in, loaded from disk like a host
// does, with the reported latency removed so that the output lines up with the input; several
// files at once, one plug-in instance per file, and an EBU R128 report of input and output.

#include "BatchProgress.h"
#include "LoudnessPicture.h"
#include "RenderJob.h"
#include "RenderOptions.h"
#include "RenderPlan.h"
#include "Report.h"
#include "TempFiles.h"

#include <csignal>
#include <cstdio>
#include <map>
#include <thread>

namespace
{
std::atomic<bool> interrupted { false };

void onSignal (int) { interrupted.store (true); }

struct Running
{
    RenderJob* job;
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
};
} // namespace

int main (int argc, char** argv)
{
    RenderOptions options;
    if (const int code = RenderOptions::parse (argc, argv, options); code >= 0)
        return code;

    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juceInit;

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigaction (SIGINT, &action, nullptr);
    sigaction (SIGTERM, &action, nullptr);
    sigaction (SIGHUP, &action, nullptr);
    // Past a file-size limit a write fails like one on a full disk (rather than the process being
    // killed with its partial files left behind).
    std::signal (SIGXFSZ, SIG_IGN);

    RenderPlan plan;
    if (const auto problem = RenderPlan::make (options, plan); problem.isNotEmpty())
    {
        std::fprintf (stderr, "vantorel-render: %s\nRun with --help for the options.\n", problem.toRawUTF8());
        return 2;
    }
    if (plan.items.empty())
    {
        std::fprintf (stderr, "vantorel-render: no audio files (.wav .aif .aiff .flac .ogg) in the folders given\n");
        return 1;
    }
    if (options.outputIsFolder)
        options.output.createDirectory();
    // A render killed outright (SIGKILL, a crash) could not remove its hidden files.
    for (const auto& folder : plan.folders (options))
        for (const auto& stale : TempFiles::removeStale (folder))
            if (! options.quiet)
                std::printf ("removed %s, left by a render that no longer runs\n", stale.toRawUTF8());

    std::vector<std::unique_ptr<RenderJob>> jobs;
    std::map<const RenderJob*, juce::File> pictures;
    for (const auto& item : plan.items)
    {
        jobs.push_back (std::make_unique<RenderJob> (options, item.input, item.output));
        jobs.back()->result.error = item.refused;
        pictures[jobs.back().get()] = item.picture;
    }

    BatchProgress progress (options.quiet, (int) jobs.size());
    std::vector<Running> running;
    size_t next = 0;
    const bool printEach = ! options.quiet;

    auto report = [&] (RenderJob& job)
    {
        const auto& r = job.result;
        const auto png = pictures[&job];
        if (r.ok && png != juce::File())
        {
            juce::String error;
            if (! LoudnessPicture::write (r, options.ceiling, png, error))
                job.result.ok = false, job.result.error = error;
        }
        if (! r.ok)
            progress.print (stderr, "vantorel-render: " + r.error + "\n");
        else if (printEach)
            progress.print (stdout, Report::forFile (r, options.benchmark));
        progress.fileDone (r.input.getFileName(), r.ok);
    };

    while ((next < jobs.size() && ! interrupted.load()) || ! running.empty())
    {
        while (running.size() < (size_t) options.jobs && next < jobs.size() && ! interrupted.load())
        {
            auto& job = *jobs[next++];
            if (job.result.error.isNotEmpty() || ! job.start())
            {
                job.finish();
                report (job);
                continue;
            }
            auto finished = std::make_shared<std::atomic<bool>> (false);
            running.push_back ({ &job, std::thread ([&job, finished] { job.run (interrupted); finished->store (true); }), finished });
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (40);

        for (auto it = running.begin(); it != running.end();)
        {
            if (! it->finished->load())
            {
                ++it;
                continue;
            }
            it->thread.join();
            it->job->finish();
            report (*it->job);
            it = running.erase (it);
        }

        std::vector<std::pair<juce::String, double>> active;
        for (auto& r : running)
            active.emplace_back (r.job->result.input.getFileName(), r.job->progress());
        progress.show (active);
    }
    progress.clear();

    std::vector<const FileResult*> results;
    for (size_t i = 0; i < next; ++i)
        results.push_back (&jobs[i]->result);

    if (jobs.size() > 1 || options.quiet)
        std::printf ("%s", Report::summaryTable (results).toRawUTF8());

    int code = 0;
    for (auto* r : results)
        if (! r->ok)
            code = 1;

    if (options.json != juce::File())
    {
        juce::String error;
        if (! Report::writeJson (options.json, results, error))
        {
            std::fprintf (stderr, "vantorel-render: %s\n", error.toRawUTF8());
            code = 1;
        }
    }

    if (interrupted.load())
    {
        std::fprintf (stderr, "vantorel-render: interrupted; %d of %d files were not rendered, none left half-written\n",
                      (int) (jobs.size() - results.size()) + (int) std::count_if (results.begin(), results.end(), [] (auto* r) { return ! r->ok; }),
                      (int) jobs.size());
        return 130;
    }
    return code;
}
