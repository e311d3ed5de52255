// A small JACK client for end-to-end tests: plays a test signal into the
// app's inputs and records the app's outputs (and what it played) to a file.
//
// usage: halcyne_jack_probe <app client name> <signal> <frequency Hz> <amplitude>
//                           <play seconds> <total seconds> <output file>
// signal: "sine" or "silence". The output file holds interleaved 32-bit floats,
// four per frame: played left, played right, recorded left, recorded right.

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
    // Shared by main and the JACK process callback: main fills it before activation, the callback
    // then writes frames and framesDone, and main polls framesDone while waiting and reads frames
    // only after deactivation.
    struct ProbeState
    {
        jack_port_t* playPorts[2] {};
        jack_port_t* recordPorts[2] {};
        // Sized once in main before activation, so the real-time callback only writes into it and
        // never allocates.
        std::vector<float> frames; // 4 floats per frame
        // Atomic because main polls it from another thread; only the callback advances it.
        std::atomic<size_t> framesDone { 0 };
        size_t totalFrames = 0;
        // playFrames limits how long the signal plays and totalFrames how long recording lasts, so
        // when playFrames is smaller the tail records the app's response to silence.
        size_t playFrames = 0;
        bool sine = true;
        double phaseIncrement = 0.0;
        double phase = 0.0;
        float amplitude = 0.0f;
        // Set by main once the connections settle; until then the callback outputs silence and
        // records nothing.
        std::atomic<bool> started { false };
    };

    int process (jack_nframes_t numFrames, void* arg)
    {
        auto& state = *static_cast<ProbeState*> (arg);
        float* play[2];
        const float* record[2];
        for (int c = 0; c < 2; ++c)
        {
            play[c] = static_cast<float*> (jack_port_get_buffer (state.playPorts[c], numFrames));
            record[c] = static_cast<const float*> (jack_port_get_buffer (state.recordPorts[c], numFrames));
        }

        // Counts in a local and publishes once per block, so main never sees a frame counted
        // before it is written.
        size_t done = state.framesDone.load();
        for (jack_nframes_t n = 0; n < numFrames; ++n)
        {
            float sample = 0.0f;
            // For "silence", or once playFrames frames have passed, sample stays 0.
            if (state.started && done < state.playFrames && state.sine)
            {
                sample = state.amplitude * (float) std::sin (state.phase);
                state.phase += state.phaseIncrement;
                // Wrapping keeps the phase small so std::sin stays precise over long runs.
                if (state.phase > 2.0 * M_PI)
                    state.phase -= 2.0 * M_PI;
            }
            play[0][n] = sample;
            play[1][n] = sample;

            if (state.started && done < state.totalFrames)
            {
                // Each frame holds played left, played right, recorded left, recorded right; both
                // played values are the sample just sent to the two outputs.
                auto* frame = &state.frames[done * 4];
                frame[0] = sample;
                frame[1] = sample;
                frame[2] = record[0][n];
                frame[3] = record[1][n];
                ++done;
            }
        }
        state.framesDone.store (done);
        return 0;
    }
}

int main (int argc, char** argv)
{
    // Exit code 2 signals bad usage; every later failure returns 1.
    if (argc != 8)
    {
        std::fprintf (stderr, "usage: %s <app client> <sine|silence> <Hz> <amplitude> <play s> <total s> <out file>\n", argv[0]);
        return 2;
    }

    const std::string appClient = argv[1];
    ProbeState state;
    state.sine = std::string (argv[2]) == "sine";
    const double frequency = std::atof (argv[3]);
    state.amplitude = (float) std::atof (argv[4]);
    const double playSeconds = std::atof (argv[5]);
    const double totalSeconds = std::atof (argv[6]);
    const std::string outFile = argv[7];

    jack_status_t status {};
    // JackNoStartServer makes opening fail instead of launching a server when none is running.
    jack_client_t* client = jack_client_open ("halcyne_probe", JackNoStartServer, &status);
    if (client == nullptr)
    {
        std::fprintf (stderr, "cannot connect to the JACK server (status 0x%x)\n", (unsigned) status);
        return 1;
    }

    const double sampleRate = jack_get_sample_rate (client);
    // Example: 1000 Hz at 48000 Hz gives about 0.131 radians per sample, and 1.5 play seconds give
    // 72000 play frames.
    state.phaseIncrement = 2.0 * M_PI * frequency / sampleRate;
    state.playFrames = (size_t) (playSeconds * sampleRate);
    state.totalFrames = (size_t) (totalSeconds * sampleRate);
    state.frames.assign (state.totalFrames * 4, 0.0f);

    for (int c = 0; c < 2; ++c)
    {
        const auto index = std::to_string (c + 1);
        state.playPorts[c] = jack_port_register (client, ("play_" + index).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        state.recordPorts[c] = jack_port_register (client, ("record_" + index).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }

    jack_set_process_callback (client, process, &state);
    if (jack_activate (client) != 0)
    {
        std::fprintf (stderr, "cannot activate the JACK client\n");
        return 1;
    }

    int failures = 0;
    for (int c = 0; c < 2; ++c)
    {
        const auto index = std::to_string (c + 1);
        // Each failed connection adds one; the app's ports must be named in_1, in_2, out_1 and
        // out_2.
        failures += jack_connect (client, jack_port_name (state.playPorts[c]), (appClient + ":in_" + index).c_str()) != 0;
        failures += jack_connect (client, (appClient + ":out_" + index).c_str(), jack_port_name (state.recordPorts[c])) != 0;
    }
    if (failures != 0)
    {
        std::fprintf (stderr, "cannot connect to the ports of %s\n", appClient.c_str());
        jack_client_close (client);
        return 1;
    }

    // Let the connections settle before the first played sample.
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    state.started = true;

    // Allows three times the recording length plus 5 seconds, e.g. 11 seconds for 2, so a stalled
    // server ends the run instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (totalSeconds * 3.0 + 5.0);
    while (state.framesDone.load() < state.totalFrames && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));

    // Deactivating first stops the callback, so frames no longer changes while it is written out.
    jack_deactivate (client);
    jack_client_close (client);

    const size_t recorded = state.framesDone.load();
    if (recorded < state.totalFrames)
    {
        std::fprintf (stderr, "recorded only %zu of %zu frames\n", recorded, state.totalFrames);
        return 1;
    }

    FILE* file = std::fopen (outFile.c_str(), "wb");
    if (file == nullptr)
        return 1;
    // Writes totalFrames × 4 raw floats in the host's byte order; a short write fails the run.
    const size_t written = std::fwrite (state.frames.data(), sizeof (float), state.frames.size(), file);
    std::fclose (file);
    return written == state.frames.size() ? 0 : 1;
}
