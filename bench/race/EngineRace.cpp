// Times builds of the layer engine against each other, round by round.
//
// Each round renders the same second of audio through every build, in a fresh
// order, each time with a fresh engine: constructed at a random offset, its
// buffers placed behind a heap spacer of random size, prepared, played past its
// first ramps, then timed (CPU time of this thread). Each build comes as several
// modules whose code sits at different offsets; round r uses placement r mod K of
// every build. The figure per build is the ratio of its time to the first build's
// in the same round, so slow drifts of the machine cancel.
//
// Usage: EngineRace --scenario NAME [--rounds N] [--seed S] --build NAME=MODULE[,MODULE...] ...
// Scenarios: default48, default96 (program 0 at 48 or 96 kHz), heaviest (program
// 10 at 48 kHz, freeze flipping every half second). Stereo, blocks of 512.
#include "FactoryPrograms.h"
#include "RaceEngineApi.h"

#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace
{
    constexpr int blockSize = 512;
    constexpr double warmUpSeconds = 0.25, timedSeconds = 1.0;
    constexpr double twoPi = 6.283185307179586;

    struct Scenario
    {
        std::string name;
        int program;
        double sampleRate;
        double freezeFlipSeconds; // 0: freeze as the program sets it
    };

    const Scenario scenarios[] = {
        { "default48", 0, 48000.0, 0.0 },
        { "default96", 0, 96000.0, 0.0 },
        { "heaviest", 10, 48000.0, 0.5 },
    };

    struct Build
    {
        std::string name;
        std::vector<const RaceEngineApi*> placements;
        std::vector<double> seconds; // per round
    };

    [[noreturn]] void fail (const std::string& message)
    {
        std::fprintf (stderr, "EngineRace: %s\n", message.c_str());
        std::exit (2);
    }

    const RaceEngineApi* loadModule (const std::string& path)
    {
        // RTLD_LOCAL: the builds' classes share names and must not meet.
        auto* handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            fail (dlerror());
        auto entry = reinterpret_cast<RaceEngineEntry> (dlsym (handle, HALCYNE_RACE_ENTRY));
        if (entry == nullptr)
            fail (path + " has no " HALCYNE_RACE_ENTRY);
        return entry();
    }

    double threadSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

    // Two detuned partials and a little noise, like the engine tests' signal.
    std::vector<float> makeInput (int channel, int numSamples, double sampleRate)
    {
        std::mt19937 random (17u + (unsigned) channel);
        std::uniform_real_distribution<double> noise (-1.0, 1.0);
        std::vector<float> v ((size_t) numSamples);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (double) i / sampleRate;
            v[(size_t) i] = 0.3f * (float) (std::sin (twoPi * (220.0 + 3.0 * channel) * t)
                                            + 0.5 * std::sin (twoPi * 331.0 * t + channel) + 0.2 * noise (random));
        }
        return v;
    }

    // One fresh engine through warm-up and the timed second; returns the timed CPU seconds.
    double timeOneEngine (const RaceEngineApi& api, const Scenario& s, const std::vector<float> (&input)[2], std::mt19937& random)
    {
        const auto arenaSlack = (size_t) 4096;
        auto* arena = static_cast<char*> (std::aligned_alloc (64, ((api.size + arenaSlack + 63) / 64) * 64));
        const auto alignment = std::max<size_t> (api.alignment, 16);
        auto* memory = arena + alignment * std::uniform_int_distribution<size_t> (0, arenaSlack / alignment - 1) (random);
        auto* spacer = std::malloc (16 * std::uniform_int_distribution<size_t> (1, 4096) (random));

        api.construct (memory);
        api.prepare (memory, s.sampleRate);

        const auto& program = factoryPrograms[(size_t) s.program];
        float targets[9];
        std::copy (program.knobValues.begin(), program.knobValues.end(), targets);
        std::vector<float> work[2] = { std::vector<float> (blockSize), std::vector<float> (blockSize) };
        float* channels[2] = { work[0].data(), work[1].data() };

        const auto warmUpBlocks = (int) (warmUpSeconds * s.sampleRate / blockSize);
        const auto timedBlocks = (int) (timedSeconds * s.sampleRate / blockSize);
        const auto flipBlocks = s.freezeFlipSeconds > 0.0 ? std::max (1, (int) (s.freezeFlipSeconds * s.sampleRate / blockSize)) : 0;
        double started = 0.0;
        for (int block = 0; block < warmUpBlocks + timedBlocks; ++block)
        {
            if (block == warmUpBlocks)
                started = threadSeconds();
            auto freeze = program.freeze;
            if (flipBlocks > 0 && (block / flipBlocks) % 2 == 1)
                freeze = ! freeze;
            targets[8] = freeze ? 1.0f : 0.0f;
            const auto offset = (size_t) block * blockSize;
            for (int ch = 0; ch < 2; ++ch)
                std::memcpy (channels[ch], input[ch].data() + offset, sizeof (float) * blockSize);
            api.setTargets (memory, targets);
            api.process (memory, channels, 2, blockSize);
        }
        const auto elapsed = threadSeconds() - started;

        api.destroy (memory);
        std::free (spacer);
        std::free (arena);
        return elapsed;
    }

    double quantile (std::vector<double> v, double q)
    {
        std::sort (v.begin(), v.end());
        const auto pos = q * (double) (v.size() - 1);
        const auto i = (size_t) pos;
        return i + 1 < v.size() ? v[i] + (v[i + 1] - v[i]) * (pos - (double) i) : v[i];
    }
}

int main (int argc, char** argv)
{
    std::string scenarioName;
    int rounds = 151;
    unsigned seed = (unsigned) std::random_device {}();
    std::vector<Build> builds;

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string { if (i + 1 >= argc) fail ("missing value after " + arg); return argv[++i]; };
        if (arg == "--scenario")
            scenarioName = value();
        else if (arg == "--rounds")
            rounds = std::max (1, std::atoi (value().c_str()));
        else if (arg == "--seed")
            seed = (unsigned) std::strtoul (value().c_str(), nullptr, 10);
        else if (arg == "--build")
        {
            const auto buildArgument = value();
            const auto eq = buildArgument.find ('=');
            if (eq == std::string::npos)
                fail ("--build takes NAME=MODULE[,MODULE...]");
            Build b;
            b.name = buildArgument.substr (0, eq);
            for (size_t start = eq + 1; start <= buildArgument.size();)
            {
                const auto comma = std::min (buildArgument.find (',', start), buildArgument.size());
                b.placements.push_back (loadModule (buildArgument.substr (start, comma - start)));
                start = comma + 1;
            }
            builds.push_back (std::move (b));
        }
        else
            fail ("unknown argument " + arg);
    }

    const auto* scenario = std::find_if (std::begin (scenarios), std::end (scenarios), [&] (const Scenario& s) { return s.name == scenarioName; });
    if (scenario == std::end (scenarios))
        fail ("--scenario must be default48, default96 or heaviest");
    if (builds.size() < 2)
        fail ("give at least two builds");

    // Every buffer from the heap, where the spacer moves it, and none handed back mid-run.
    mallopt (M_MMAP_THRESHOLD, 256 << 20);
    mallopt (M_TRIM_THRESHOLD, 512 << 20);

    const auto totalSamples = (int) ((warmUpSeconds + timedSeconds) * scenario->sampleRate) + blockSize;
    const std::vector<float> input[2] = { makeInput (0, totalSamples, scenario->sampleRate), makeInput (1, totalSamples, scenario->sampleRate) };

    std::mt19937 random (seed);
    std::vector<size_t> order (builds.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;

    for (int round = 0; round < rounds; ++round)
    {
        std::shuffle (order.begin(), order.end(), random);
        for (const auto b : order)
        {
            auto& build = builds[b];
            const auto& api = *build.placements[(size_t) round % build.placements.size()];
            build.seconds.push_back (timeOneEngine (api, *scenario, input, random));
        }
    }

    // One line per build after the first: its per-round time ratios to the first
    // build, as median, a 95 % bootstrap interval of the median, and quartiles.
    std::printf ("scenario\tbuild\tmedian\tci_low\tci_high\tq1\tq3\tms_per_second\n");
    std::printf ("%s\t%s\t1\t1\t1\t1\t1\t%.3f\n", scenario->name.c_str(), builds[0].name.c_str(), 1000.0 * quantile (builds[0].seconds, 0.5));
    for (size_t b = 1; b < builds.size(); ++b)
    {
        std::vector<double> ratios ((size_t) rounds);
        for (size_t r = 0; r < ratios.size(); ++r)
            ratios[r] = builds[b].seconds[r] / builds[0].seconds[r];

        std::vector<double> medians;
        std::vector<double> resample (ratios.size());
        std::uniform_int_distribution<size_t> pick (0, ratios.size() - 1);
        for (int i = 0; i < 2000; ++i)
        {
            for (auto& x : resample)
                x = ratios[pick (random)];
            medians.push_back (quantile (resample, 0.5));
        }
        std::printf ("%s\t%s\t%.4f\t%.4f\t%.4f\t%.4f\t%.4f\t%.3f\n", scenario->name.c_str(), builds[b].name.c_str(),
                     quantile (ratios, 0.5), quantile (medians, 0.025), quantile (medians, 0.975),
                     quantile (ratios, 0.25), quantile (ratios, 0.75), 1000.0 * quantile (builds[b].seconds, 0.5));
    }
    return 0;
}
